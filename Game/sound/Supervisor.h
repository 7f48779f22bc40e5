#pragma once
// The supervisor message player: the hints (a text with its spoken voice) and the
// supervisor's video messages that missions and the freeplay give the player. Messages
// wait in a queue; a cutscene holds the player so that they wait until it ends. One
// player for the whole program.
//
// The in-game interface's supervisor window shows the messages (SupervisorView); without
// a window the queue waits. The window's update runs the player's frame step.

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

// What the player asks of the window that shows the messages.
class SupervisorView {
public:
    virtual ~SupervisorView() = default;
    // The video of a message; a voice handle above 0 times it (the voice plays apart).
    virtual void PlayMessage(const BLWString& video, int voiceHandle) = 0;
    virtual bool IsVideoPlaying() const = 0;
    // Opening, closing, a voice or a video playing.
    virtual bool IsActive() const = 0;
    virtual void StopMessage() = 0;
};

class Supervisor {
public:
    // The window that plays the queue (null: none; the queue waits).
    static void SetView(SupervisorView* view);
    static SupervisorView* GetView();
    // One frame: the release delay runs down; a finished voice lets its handle go; while
    // nothing is held, the game is not paused and the window is idle, the first entry
    // of the queue plays.
    static void Update(float frameTime);
    // A message's video in the window; when it does not play (and always in the historic
    // look) the voice plays here and a substitute film runs for as long as it lasts.
    static void PlayNext(const BLWString& video, const BLWString& voice);
    // How a hosting game's message step reaches its clients (the rooms above the game view
    // install it, Game/run/gamerooms.cpp): called with the message's video and voice
    // once the window shows it; null, the host keeps its messages to itself.
    using ShareHook = void (*)(const BLWString& video, const BLWString& voice);
    static void SetShareHook(ShareHook hook);
    // "base:../media/video/international_0<n>.ogv" for n in 1..3.
    static BLWString SubstituteVideo(int n);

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
    // Busy: a message waiting, or the window open or its video playing.
    static bool IsBusy();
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
