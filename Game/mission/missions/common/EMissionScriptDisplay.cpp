#include "Game/mission/missions/common/EMissionScriptDisplay.h"

#include "Game/effects/ParticleEffect.h"
#include "Game/effects/ParticleManager.h"
#include "Game/objects/prototypetypes.h"
#include "Game/persons/EPerson.h"
#include "Game/sound/soundplayer.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/Helpers.h"
#include "audio/musicplayer.h"
#include "re_dodeziz/string.h"

namespace {

EMissionScriptDisplay g_standIn;
EMissionScriptDisplay* g_display = nullptr;

} // namespace

EMissionScriptDisplay* GetMissionScriptDisplay() {
    return g_display ? g_display : &g_standIn;
}

void SetMissionScriptDisplay(EMissionScriptDisplay* display) {
    g_display = display;
}

void EMissionScriptDisplay::PlaySoundtrack(const char* name, float level) {
    if (MusicPlayer* music = MusicPlayer::GetInstance())
        music->PlaySoundtrack(BLString(name ? name : ""), level);
}

void EMissionScriptDisplay::SetMusicLevel(float level) {
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->SetLevel(level);
}

void EMissionScriptDisplay::PlaySample3d(const char16_t* file, const VisVector_cl& at) {
    if (file && *file) ESoundPlayer::PlaySample3d(BLWString(file), at.x, at.y, at.z, false);
}

int32_t EMissionScriptDisplay::PlayLoopingSample3d(const char16_t* file, const VisVector_cl& at) {
    if (!file || !*file) return -1;
    return ESoundPlayer::PlaySample3d(BLWString(file), at.x, at.y, at.z, true);
}

void EMissionScriptDisplay::StopSample(int32_t handle) {
    if (handle >= 0) ESoundPlayer::StopSample(handle);
}

void EMissionScriptDisplay::PlaySample2d(const char16_t* file) {
    if (file && *file) ESoundPlayer::PlaySample2d(BLWString(file), false);
}

void EMissionScriptDisplay::PlayScream(EPerson* person, const char* reason) {
    if (!person || !reason) return;
    const EPrototype* base = person->mPrototype;
    const auto* prototype = base && base->GetClassCode() == EPrototype::kPerson
                                ? static_cast<const EPrototypePerson*>(base)
                                : nullptr;
    const VisVector_cl& at = person->mPosition;
    VoiceSamples::PlayScream(reason, GetGenderName(prototype ? prototype->mGender : 0),
                             prototype ? prototype->mVoice : 0, at.x, at.y, at.z);
}

void EMissionScriptDisplay::StartEffect(const char* name, const VisVector_cl& at) {
    if (!name || !*name) return;
    if (ParticleEffect* effect = ParticleManager::Instance().CreateEffect(BLString(name)))
        effect->SetPosition(VisVector_cl(at.x, at.y, at.z, 1.0f));
}
