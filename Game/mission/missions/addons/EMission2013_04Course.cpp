/*
 * Drives the two camera sequences and the delayed events around them. Each sequence is a chain:
 * the end of a camera path arrives in OnCameraPathEnded, which looks at mCutsceneState and either
 * goes straight on or starts a timer, and OnTimer then takes the next step by the timer's name.
 * The intro chain ends in EndIntro, which creates the objectives. The magma chain starts in
 * StartPoolApproach, raises mMagmaPhase in the middle and turns the pool aggressive only in
 * EndMagmaCutscene, so the pool does no harm while the camera still flies.
 */
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/missions/addons/EMission2013_04.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "platform/os/random.h"

#include <algorithm>
#include <cstring>

using missionkit::Resolve;

namespace m1304course {

// Paired by position with mActionEffectIds: the timer at index i shows the effect list at index i.
constexpr const char* kEffectTimers[5] = {"action1", "action2", "action3", "action4", "action5"};
constexpr const char* kSoundTimers[4] = {"actionsound1", "actionsound2", "actionsound3", "actionsound4"};
constexpr const char16_t* kSounds[4] = {
    u"mod:Audio/FX/destruction/mission_tunnel_breakdown.wav", u"mod:Audio/FX/misc/earthquake.wav",
    u"mod:Audio/FX/destruction/magmapool_crash.wav", u"mod:Audio/FX/destruction/cologne01.wav"};

void Start(EMission& mission, const char* timer) {
    mission.GetTimers().StartTimer(BLString(timer));
}

} // namespace m1304course

using namespace m1304course;

// The intro flight and the pool flight hand over to a timer, which lets the camera rest at the end
// of the path; the other two continue at once.
void EMission2013_04::OnCameraPathEnded() {
    switch (mCutsceneState) {
        case kIntroFlight: Start(*this, "CameraWatchAtDrillTower"); break;
        case kDrillTowerFlight: EndIntro(); break;
        case kToPoolFlight: StartMagmaSequence(); break;
        case kPoolFlight: Start(*this, "CutsceneMagmapool_camerawait"); break;
        default: break;
    }
}

void EMission2013_04::OnCameraPathStep(ESceneCamera* camera) {
    // A shake length of zero or less ends here, before the division by it below.
    if (!camera || !(mShakeDuration > 0.0f)) return;
    const float elapsed = GameState::GetAppTime() - mShakeStartTime;
    if (!(elapsed < mShakeDuration)) return;
    // The shake fades out evenly. With a duration of 0.1 and a power of 20 it starts at 20, is 10
    // after 0.05 seconds and reaches 0 at the end.
    const float amplitude = (mShakeDuration - elapsed) * mShakePower / mShakeDuration;
    float r[3];
    // Maps a draw of 0 to -1 and one of 32767 to 1, separately for each axis.
    for (float& value : r) value = float(os::rand()) * 2.0f / 32767.0f - 1.0f;
    camera->MoveRelative(r[0] * amplitude, r[1] * amplitude, r[2] * amplitude);
}

void EMission2013_04::EndIntro() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = kNoCutscene;
    // The objectives take their starting counts at this moment, so whoever is hurt or trapped when
    // the intro ends makes up the baseline.
    AddObjectives();
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
}

void EMission2013_04::StartPoolApproach() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    mCameraPaths[kPathToPool].Play(true);
    // CheckResult starts the approach only while no cutscene is on; this state keeps its next call
    // from starting it a second time.
    mCutsceneState = kToPoolFlight;
}

void EMission2013_04::StartMagmaSequence() {
    mCameraPaths[kPathPool].Play(false);
    mCutsceneState = kPoolFlight;
    // The phase begins while the cutscene is still running. Update therefore also asks for
    // kNoCutscene before it lets the pool work, whereas the runaway timer is served from here on.
    mMagmaPhase = true;
    if (auto* crack = Resolve<EGenericObject>(mEarthCrackId)) {
        crack->PushActionWait(kPushAppend, mTimeStartAction);
        crack->PushActionSwitchAnim(kPushAppend, "action", true);
        crack->PushActionSwitchAnim(kPushAppend, "after", true);
    }
    for (const char* timer : kEffectTimers) Start(*this, timer);
    // Only the first runaway waits mCivilRunStart; Update registers the timer anew with a random
    // delay for those that follow.
    GetTimers().AddTimer(BLString("runaway"), 1, mCivilRunStart);
    Start(*this, "runaway");
    Start(*this, "camerashaketimer");
    Start(*this, "CutsceneMagmapool_Startfountain");
    for (const char* timer : kSoundTimers) Start(*this, timer);
    GetMissionScriptDisplay()->SetMusicLevel(0.1f);
}

void EMission2013_04::EndMagmaCutscene() {
    missionkit::EndCutscene(*this, true);
    mCutsceneState = kNoCutscene;
    Start(*this, "M04_sw2013_hint05");
    Start(*this, "M04_sw2013_hint11");
    // Together with mMagmaPhase this makes IsPoolAggressive true, and the next Update begins to
    // harm what stands in the arena.
    mPoolAggressive = true;
    if (auto* pool = Resolve<EGenericObject>(mMagmaPoolId); pool && pool->mEntity)
        pool->mEntity->SetTraceAccuracy(2);
    SetPoolAmbience(true, true);
    if (auto* crack = Resolve<EGenericObject>(mEarthCrackId); crack && crack->mEntity)
        crack->mEntity->SetTraceAccuracy(0);
    PlaySupervisorMessage(u"M04_sw2013_superv_obj03");
}

// One call sends off at most one person. Update keeps the timer coming back until the list is
// empty.
void EMission2013_04::MakeRunawayFlee() {
    if (mRunawayIds.empty()) return;
    const size_t pick = RandomIndex(mRunawayIds.size());
    // A person the scene no longer knows keeps its entry: the next draw may meet it again.
    if (auto* person = Resolve<EPerson>(mRunawayIds[pick])) {
        person->SetFleeing(true, true, true);
        mRunawayIds.erase(mRunawayIds.begin() + std::ptrdiff_t(pick));
    }
}

void EMission2013_04::OnTimer(const char* name, float /*seconds*/) {
    if (!name) return;
    const auto is = [name](const char* timer) { return std::strcmp(name, timer) == 0; };
    EMissionTimers& timers = GetTimers();
    if (is("M04_sw2013_hint02")) {
        // AfterPlayerCommand sets the same flag when the player sends the dog unprompted, and then
        // this hint stays silent. The crane and rope hints work the same way.
        HintOnce(mSendDogDone, u"M04_sw2013_hint02");
    } else if (is("M04_sw2013_hint03")) {
        HintOnce(mLiftWithCraneDone, u"M04_sw2013_hint03");
    } else if (is("M04_sw2013_hint05")) {
        // Called as the timer runs out (the registry has stopped it by then).
        const BLString timer(name);
        // The flag stays set until UpdatePoolState sees a unit cooling the pool and clears it, so
        // the hint does not repeat while nobody has cooled in between.
        if (mCoolingHintGiven) return;
        HintOnce(mCoolingHintGiven, u"M04_sw2013_hint05");
        // From now on the hint waits its later delay, started by the pool's coolers.
        timers.RemoveTimer(timer);
        timers.AddTimer(timer, 1, mTimeMagmaCooling);
    } else if (is("M04_sw2013_hint11")) {
        HintOnce(mLiftWithRopeDone, u"M04_sw2013_hint11");
    } else if (is("startparticlehigh")) {
        StartRandomEruption();
    } else if (is("runaway")) {
        MakeRunawayFlee();
    } else if (is("camerashaketimer")) {
        // OnCameraPathStep measures the fading of its shake from this time.
        mShakeStartTime = GameState::GetAppTime();
        if (ECutscene* cutscene = GetCutscene())
            cutscene->StartCameraShake(mShakeDuration, mShakePower, false);
    } else if (is("CutsceneMagmapool_camerawait")) {
        EndMagmaCutscene();
    } else if (is("CutsceneMagmapool_Startfountain")) {
        if (auto* pool = Resolve<EGenericObject>(mMagmaPoolId)) {
            pool->PlayAnimation(BLString("fountain"), true, false, true);
            pool->PushActionSwitchAnim(kPushAppend, "idle");
        }
    } else if (is("CameraWatchAtDrillTower")) {
        if (ECutscene* cutscene = GetCutscene()) cutscene->Start(false, false);
        mCameraPaths[kPathDrillTower].Play(false);
        mCutsceneState = kDrillTowerFlight;
    } else {
        // Names not matched above are looked up in the two tables, whose index selects the effects
        // or the sound.
        for (int i = 0; i < 5; ++i)
            if (is(kEffectTimers[i])) ShowEffectObjects(mActionEffectIds[i], true);
        for (int i = 0; i < 4; ++i)
            if (is(kSoundTimers[i])) GetMissionScriptDisplay()->PlaySample2d(kSounds[i]);
    }
}

bool EMission2013_04::MayShowObject(int32_t objectId) {
    const auto held = std::find(mDelayedVehicleIds.begin(), mDelayedVehicleIds.end(), objectId);
    if (held == mDelayedVehicleIds.end()) return true;
    // A held vehicle stays out of sight until the magma cutscene is over.
    if (!mMagmaPhase || mCutsceneState != kNoCutscene) return false;
    // The reserve waits its own arrival delay first and then comes into view.
    if (auto* vehicle = Resolve<EVehicle>(objectId))
        vehicle->PushActionWait(kPushRunFirst, vehicle->mArrivalDelay);
    // Leaving the list is what releases the vehicle: this call still answers false, the next one
    // for the same identifier finds no entry and answers true.
    mDelayedVehicleIds.erase(held);
    return false;
}
