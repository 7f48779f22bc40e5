/*
 * Messages go into one shared queue and leave it one at a time through the frame step, Update,
 * which either speaks a hint and shows its text or hands a message to PlayNext for the window. The
 * queue, the hold, the release delay, the voice handle and the window pointer sit in a single
 * state object that the static methods share. An entry leaves the queue only when there is a
 * window, nothing is held or delayed, and the last voice has ended. Voices are started as local
 * sounds, so the sound layer does not send them on; a host passes its messages to the clients
 * through the share hook instead.
 */
#include "Game/sound/Supervisor.h"

#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/SessionType.h"
#include "audio/helper.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"
#include "ui/core/UIScreen.h"

namespace {

struct SupervisorState {
    std::vector<SupervisorMessage> queue;
    bool held = false;
    float releaseDelay = 0.0f;
    int voiceHandle = -1;
    SupervisorView* view = nullptr;
};

// Made on first use. Clear assigns a new value into the same object, so a reference taken earlier
// stays valid.
SupervisorState& State() {
    static SupervisorState state;
    return state;
}

// Kept apart from the state, which Clear empties.
Supervisor::ShareHook& ShareHookSlot() {
    static Supervisor::ShareHook hook = nullptr;
    return hook;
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
    // The temporary wide string lives until the call returns, and the wide overload copies the
    // text into the message, so nothing points at it afterwards.
    QueueMessage(BLWString(id).GetText());
}

void Supervisor::PlayMessage(const BLWString& video, const BLWString& voice) {
    if (video.IsEmpty()) return;
    SupervisorMessage message;
    message.mKind = 1;
    // There is no id here, so the video path doubles as the name. An empty voice is accepted;
    // PlayNext then has nothing to speak if the video does not play.
    message.mName = video;
    message.mVideoFile = video;
    message.mVoiceFile = voice;
    State().queue.push_back(message);
}

// Null arguments become empty strings, and kind 0 sends the entry down the hint branch of Update.
// Unlike the message methods this one refuses nothing, so a hint with neither text nor voice still
// takes a turn in the queue.
void Supervisor::ShowHint(const char16_t* textId, const char16_t* voicePath) {
    SupervisorMessage hint;
    hint.mKind = 0;
    hint.mName = textId ? textId : u"";
    hint.mVoiceFile = voicePath ? voicePath : u"";
    State().queue.push_back(hint);
}

void Supervisor::Hold() {
    State().held = true;
}

// The new delay replaces one still running. Zero or less lets the queue go on with the next
// Update.
void Supervisor::Release(float seconds) {
    State().held = false;
    State().releaseDelay = seconds;
}

bool Supervisor::IsHeld() {
    return State().held;
}

// The voice handle and the hold are not looked at: a hint taken from the queue does not count by
// itself while its voice plays.
bool Supervisor::IsBusy() {
    // A waiting message counts without a window too: the queue waits for one to come.
    const SupervisorView* view = GetView();
    return !GetQueue().empty() || (view && (view->IsActive() || view->IsVideoPlaying()));
}

float Supervisor::GetReleaseDelay() {
    return State().releaseDelay;
}

void Supervisor::StopMessage() {
    SupervisorState& state = State();
    // Only handles above 0 stand for a sound that started. The queue is left alone, so the next
    // waiting entry can follow on a later Update.
    if (state.voiceHandle > 0) ESoundPlayer::StopSampleLocal(state.voiceHandle);
    state.voiceHandle = -1;
    if (state.view) state.view->StopMessage();
}

void Supervisor::SetView(SupervisorView* view) {
    State().view = view;
}

SupervisorView* Supervisor::GetView() {
    return State().view;
}

BLWString Supervisor::SubstituteVideo(int n) {
    return BLWString(u"base:../media/video/international_0%d.ogv", n);
}

void Supervisor::PlayNext(const BLWString& video, const BLWString& voice) {
    SupervisorState& state = State();
    if (!state.view) return;
    ConPrintAndLog("supervisor message %S", video.GetText());
    state.view->PlayMessage(video, 0);
    const Game* game = Game::Current();
    const bool historic = game && game->IsHistoricMode();
    // The window is asked only after it was given the video, because its answer tells whether that
    // video really started.
    if ((!state.view->IsVideoPlaying() || historic) && !voice.IsEmpty()) {
        const int handle = ESoundPlayer::PlaySample2dLocal(voice, false);
        if (handle > 0) {
            state.voiceHandle = handle;
            // The remainder 0..2 plus 1 picks film 1, 2 or 3. The film starts only once the voice
            // has a handle, since that handle times it.
            state.view->PlayMessage(SubstituteVideo(os::rand() % 3 + 1), handle);
        }
    }
    // The host's messages are every player's: an incident's alert reaches each screen of
    // the match, the clients' own players play it from their queues.
    if (game && state.view->IsActive() && IsHostingType(game->GetSessionType()) && ShareHookSlot())
        ShareHookSlot()(video, voice);
}

void Supervisor::SetShareHook(ShareHook hook) {
    ShareHookSlot() = hook;
}

void Supervisor::Update(float frameTime) {
    SupervisorState& state = State();
    // The delay runs down even while held, and a negative frame time counts as 0. After
    // Release(1.0) with frames of 0.25 s the fourth Update reaches 0 and may already play.
    if (state.releaseDelay > 0.0f) state.releaseDelay -= frameTime > 0.0f ? frameTime : 0.0f;
    if (state.voiceHandle >= 0) {
        AHelper* helper = AHelper::GetInstance();
        // Without the sound helper the handle is dropped too; otherwise it would block the queue
        // for good.
        if (!helper || !helper->IsSamplePlaying(state.voiceHandle)) state.voiceHandle = -1;
    }
    if (state.held || state.releaseDelay > 0.0f || state.queue.empty() || !state.view) return;
    if (state.voiceHandle >= 0 || state.view->IsActive()) return;
    const Game* game = Game::Current();
    if (game && game->IsPaused()) return;
    // A copy, because the erase on the next line destroys the entry.
    const SupervisorMessage message = state.queue.front();
    state.queue.erase(state.queue.begin());
    if (message.mKind == 0) {
        // A hint with a text shows it in the tutorial's instruction box, centred on the
        // interface's width (more than 1024 on a wide screen) and at the box's own height;
        // the box goes once the voice has ended.
        EGameDisplay* display = GetGameDisplay();
        if (!message.mName.IsEmpty()) display->CloseTutorialInstruction();
        if (!message.mVoiceFile.IsEmpty()) {
            const int handle = ESoundPlayer::PlaySample2dLocal(message.mVoiceFile, false);
            if (handle > 0) state.voiceHandle = handle;
        }
        if (!message.mName.IsEmpty())
            display->ShowTutorialInstruction(message.mName, ui::GetScreenWidth() * 0.5f - 310.0f, -1.0f);
        return;
    }
    PlayNext(message.mVideoFile, message.mVoiceFile);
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

// The window pointer is carried over the reset; without it the queue would wait until SetView is
// called again.
void Supervisor::Clear() {
    SupervisorView* view = State().view;
    State() = SupervisorState();
    State().view = view;
}
