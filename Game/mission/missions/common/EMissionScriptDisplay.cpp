#include "Game/mission/missions/common/EMissionScriptDisplay.h"

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/sound/soundplayer.h"
#include "Game/sound/voicesamples.h"
#include "Game/state/Helpers.h"
#include "audio/musicplayer.h"
#include "re_dodeziz/string.h"

#include <iterator>
#include <map>

namespace {

EMissionScriptDisplay g_standIn;
EMissionScriptDisplay* g_display = nullptr;
// The held effects by their handles; the particle manager says whether one still exists.
std::map<int32_t, ParticleEffect*> g_heldEffects;
int32_t g_nextHeldEffect = 1;

} // namespace

EMissionScriptDisplay* GetMissionScriptDisplay() {
    return g_display ? g_display : &g_standIn;
}

void SetMissionScriptDisplay(EMissionScriptDisplay* display) {
    // Only the pointer is kept, so the display must outlive its installation; set null before
    // destroying it.
    g_display = display;
}

void EMissionScriptDisplay::PlaySoundtrack(const char* name, float level) {
    if (MusicPlayer* music = MusicPlayer::GetInstance())
        music->PlaySoundtrack(BLString(name ? name : ""), level);
}

void EMissionScriptDisplay::SetMusicLevel(float level) {
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->SetLevel(level);
}

float EMissionScriptDisplay::GetMusicLevel() {
    const MusicPlayer* music = MusicPlayer::GetInstance();
    // Without a music player the level reads as 0.
    return music ? music->GetCurrentLevel() : 0.0f;
}

void EMissionScriptDisplay::PlaySample3d(const char16_t* file, const VisVector_cl& at) {
    if (file && *file) ESoundPlayer::PlaySample3d(BLWString(file), at.x, at.y, at.z, false);
}

int32_t EMissionScriptDisplay::PlayLoopingSample3d(const char16_t* file, const VisVector_cl& at) {
    if (!file || !*file) return -1;
    return ESoundPlayer::PlaySample3d(BLWString(file), at.x, at.y, at.z, true);
}

void EMissionScriptDisplay::StopSample(int32_t handle) {
    // Negative handles are ignored, so the -1 of a loop that never started can be passed in as it
    // is.
    if (handle >= 0) ESoundPlayer::StopSample(handle);
}

void EMissionScriptDisplay::PlaySample2d(const char16_t* file) {
    if (file && *file) ESoundPlayer::PlaySample2d(BLWString(file), false);
}

void EMissionScriptDisplay::PlayScream(EPerson* person, const char* reason) {
    if (!person || !reason) return;
    const EPrototype* base = person->mPrototype;
    // The cast is made only after the class code confirms a person's prototype. Otherwise the
    // scream still plays, with gender 0 and voice 0.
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

int32_t EMissionScriptDisplay::StartHeldEffect(const char* name, const VisVector_cl& at) {
    if (!name || !*name) return -1;
    ParticleEffect* effect = ParticleManager::Instance().CreateEffect(BLString(name));
    // No handle is used up when no effect was made.
    if (!effect) return -1;
    effect->SetPosition(VisVector_cl(at.x, at.y, at.z, 1.0f));
    // Handles of effects the manager has let go are forgotten as new ones come.
    for (auto it = g_heldEffects.begin(); it != g_heldEffects.end();)
        it = ParticleManager::Instance().HoldsEffect(it->second) ? std::next(it) : g_heldEffects.erase(it);
    g_heldEffects[g_nextHeldEffect] = effect;
    // Answers the number just stored and then moves on: the first effect gets 1, the next 2, and
    // ended ones are not handed out again.
    return g_nextHeldEffect++;
}

void EMissionScriptDisplay::FinishEffect(int32_t handle) {
    auto found = g_heldEffects.find(handle);
    if (found == g_heldEffects.end()) return;
    // The effect may have ended by itself, so its pointer is followed only if the manager still
    // exists and still holds it.
    if (ParticleManager::Exists() && ParticleManager::Instance().HoldsEffect(found->second))
        found->second->SetFinished();
    // Forgotten in either case, so a second call with the same handle finds nothing and returns
    // early.
    g_heldEffects.erase(found);
}
