#pragma once
// The voice-command interpreter: one queue of word tokens that grows into sentences. The
// console commands ("selecttoken", "postoken", ... ; a speech front end would call them)
// each make one or two tokens and push them; after every push the tokens judge the
// sentence, and a finished or refused one empties the queue. There is no time-out: an
// unfinished sentence waits for its next word. Spoken answers are local 2-D samples.

#include "GUI/voice/voicetokens.h"
#include "re_dodeziz/list.h"

#include <memory>

class BLVariable;
class EVoicePanels;

// While on, a place named with nothing selected turns the camera towards it.
extern BLVariable q4_voicecamctrl;

class EVoiceInterpreter {
public:
    // The one interpreter, made on first use (the game's start makes it); Destroy deletes
    // it with the tokens still queued.
    static EVoiceInterpreter& Instance();
    static EVoiceInterpreter* GetInstance();
    static void Destroy();

    EVoiceInterpreter();
    virtual ~EVoiceInterpreter();
    EVoiceInterpreter(const EVoiceInterpreter&) = delete;
    EVoiceInterpreter& operator=(const EVoiceInterpreter&) = delete;

    // No sentence has more words: a token that would make the queue longer refuses the
    // sentence (tokens pushed without the console could otherwise pile up).
    static constexpr int kMaxTokens = 3;

    // Takes the token and judges the sentence; a null token is ignored.
    void Push(EVoiceToken* token);
    // As Push, at the head and without asking the token's push mode.
    void PushFront(EVoiceToken* token);
    void Clear();
    EVoiceToken* GetToken(int index) const;
    int GetCount() const { return mTokens.GetCount(); }

    // What the tokens reach; the real panels unless replaced (tests).
    EVoicePanels& GetPanels() { return *mPanels; }
    void SetPanels(std::unique_ptr<EVoicePanels> panels);

    // The console's number rule: leading blanks, an optional sign and the digits after
    // it; no digits give 0 (values beyond 32 bits stop at its limits).
    static int32_t ReadNumber(const char* text);

private:
    void Judge(EVoiceToken* token);

    BLList<EVoiceToken*> mTokens;
    std::unique_ptr<EVoicePanels> mPanels;
    // Set while Clear deletes tokens, whose destructors may reach the game.
    bool mClearing = false;
};
