/*
 * Turns hint ids into voice file paths and hands text and voice to the Supervisor, which also
 * holds the playing state.
 */
#include "Game/mission/EMission.h"

#include "Game/sound/Supervisor.h"

namespace {

// The id "FIRE" gives "lang:Audio/FX/Voices/Hints/FIRE.wav".
BLWString HintVoicePath(const char16_t* textId) {
    return BLWString(u"lang:Audio/FX/Voices/Hints/%s.wav", textId ? textId : u"");
}

} // namespace

void PlayHintVoice(const char16_t* textId) {
    Supervisor::ShowHint(textId, HintVoicePath(textId).GetText());
}

void PlayHintWithVoice(const char16_t* textId, const char16_t* voiceFile) {
    Supervisor::ShowHint(textId, voiceFile);
}

void EMission::PlayHintVoiceOnly(const char16_t* textId) {
    // The empty text id leaves the voice path as the only content passed on.
    Supervisor::ShowHint(u"", HintVoicePath(textId).GetText());
}

void EMission::PlaySupervisorMessage(const char16_t* id) {
    Supervisor::QueueMessage(id);
    // The message waits for the end of the running cutscene, which releases the hold.
    if (mCutsceneRunning) Supervisor::Hold();
}

bool EMission::IsHintPlaying() const {
    // Handle 0 counts as playing; only negative values mean no voice.
    return Supervisor::GetVoiceHandle() >= 0;
}
