#pragma once
// The supervisor message player: the hints (a text with its spoken voice) and the
// supervisor's video messages that missions and the freeplay give the player. Messages
// wait in a queue; a cutscene holds the player so that they wait until it ends. One
// player for the whole program.
//
// For now it keeps the queue, the hold and the handle of the voice playing; the
// supervisor window plays the entries once the in-game interface exists.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <vector>

struct SupervisorMessage {
    // 0 hint voice, 1 message by name, 2 message with its own text.
    int32_t mKind = 0;
    BLWString mName;
    BLWString mVoiceFile;
    BLWString mVideoFile;
    BLString mText;
    int32_t mValue = 0;
};

class Supervisor {
public:
    // Queues the message of that id: video "lang:Supervisor/<id>.ogv" and voice
    // "lang:Audio/FX/voices/Supervisor/<id>.wav". An empty id is ignored.
    static void QueueMessage(const char16_t* id);
    static void QueueMessage(const char* id);
    static void QueueVideoMessage(const char16_t* id) { QueueMessage(id); }
    // The message step with its video and voice files as they are (the host's step on a
    // client): queued like any message; an empty video is ignored.
    static void PlayMessage(const BLWString& video, const BLWString& voice);
    // A hint: its text id (empty: only the voice is heard) and its voice file.
    static void ShowHint(const char16_t* textId, const char16_t* voicePath);

    // While held, queued messages wait; Release ends the hold after the delay.
    static void Hold();
    static void Release(float seconds);
    static bool IsHeld();
    static float GetReleaseDelay();

    // Stops the message or hint playing now.
    static void StopMessage();
    // The handle of the voice playing, negative when none.
    static int GetVoiceHandle();
    static void SetVoiceHandle(int handle);

    static const std::vector<SupervisorMessage>& GetQueue();
    // Empties the queue, stops the voice and ends any hold.
    static void Clear();
};
