/*
 * Collects supervisor messages and hints in one process-wide state, which also records the hold,
 * the release delay and the voice handle. The queueing calls append at the back whether or not a
 * hold is on; the getters expose the queue and the hold for whoever plays the entries.
 */
#include "Game/state/Supervisor.h"

namespace {

struct SupervisorState {
    std::vector<SupervisorMessage> queue;
    bool held = false;
    float releaseDelay = 0.0f;
    int voiceHandle = -1;
};

SupervisorState& State() {
    // Built on the first call, so code running during static initialisation elsewhere finds it
    // ready.
    static SupervisorState state;
    return state;
}

} // namespace

void Supervisor::QueueMessage(const char16_t* id) {
    if (!id || !*id) return;
    SupervisorMessage message;
    message.mKind = 1;
    message.mName = id;
    message.mVideoFile = BLWString(u"lang:Supervisor/%s.ogv", id);
    message.mVoiceFile = BLWString(u"lang:Audio/FX/voices/Supervisor/%s.wav", id);
    State().queue.push_back(message);
}

void Supervisor::QueueMessage(const char* id) {
    if (!id || !*id) return;
    QueueMessage(BLWString(id).GetText());
}

void Supervisor::PlayMessage(const BLWString& video, const BLWString& voice) {
    if (video.IsEmpty()) return;
    SupervisorMessage message;
    message.mKind = 1;
    message.mName = video;
    message.mVideoFile = video;
    message.mVoiceFile = voice;
    State().queue.push_back(message);
}

void Supervisor::ShowHint(const char16_t* textId, const char16_t* voicePath) {
    // Unlike a message, a hint is queued even when both arguments are null; they become empty
    // strings.
    SupervisorMessage hint;
    hint.mKind = 0;
    hint.mName = textId ? textId : u"";
    hint.mVoiceFile = voicePath ? voicePath : u"";
    State().queue.push_back(hint);
}

void Supervisor::Hold() {
    State().held = true;
}

void Supervisor::Release(float seconds) {
    // The hold is a flag, not a count: one Release ends any number of Hold calls.
    State().held = false;
    State().releaseDelay = seconds;
}

bool Supervisor::IsHeld() {
    return State().held;
}

float Supervisor::GetReleaseDelay() {
    return State().releaseDelay;
}

void Supervisor::StopMessage() {
    State().voiceHandle = -1;
}

int Supervisor::GetVoiceHandle() {
    return State().voiceHandle;
}

void Supervisor::SetVoiceHandle(int handle) {
    State().voiceHandle = handle;
}

const std::vector<SupervisorMessage>& Supervisor::GetQueue() {
    return State().queue;
}

void Supervisor::Clear() {
    // A fresh state also puts the release delay back to 0 and the voice handle to -1.
    State() = SupervisorState();
}
