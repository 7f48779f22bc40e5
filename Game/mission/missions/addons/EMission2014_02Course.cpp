// The time line of the meteor mission: the opening flight, the meteor's two flights with
// their timed steps, the switch to the second scene with the impact's damage, the end of
// the meteor cutscene and the rain's fade-out.

#include "Game/mission/missions/addons/EMission2014_02.h"

#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace m1402course {

// Two kinds of event drive the time line: the end of a camera flight, told apart by
// mCutsceneState, and named timers, told apart by OnTimer. A flight's end starts timers, and a
// timer starts the next flight or runs a step, so the meteor goes from the approach over
// "meteor_goto_wait" to the close-up and over "meteor_wait" to its end. mCutsceneState must be set
// before a flight is played, because a flight that returns 0 has its end handled at once. The rain
// runs apart from this: a timer sets its flag and Update steps it.
constexpr const char16_t* kImpactMeteorSounds[3] = {u"mod:Audio/FX/destruction/meteorsound01.wav",
                                                    u"mod:Audio/FX/destruction/meteorsound02.wav",
                                                    u"mod:Audio/FX/destruction/meteorsound03.wav"};

bool NoCaseCourse1402(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

} // namespace m1402course

using namespace m1402course;
using missionkit::Resolve;
using missionkit::ResolveAll;

// Both cutscene ends come through here. With mCutsceneState back at kNoCutscene, CheckResult
// judges objectives and failures again, and MayBeDestroyed may start the meteor if it has not
// started yet.
void EMission2014_02::CloseCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = kNoCutscene;
    mCutsceneRunning = false;
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
}

void EMission2014_02::ShowEffectObjects(const std::vector<int32_t>& ids, bool show) {
    if (EScene* scene = GetScene()) scene->SetParticleEffectsById(ids, show);
}

void EMission2014_02::EndOpeningCutscene() {
    CloseCutscene();
    GetTimers().StartTimer(BLString("rain_fadeout"));
}

// Also called directly for a close-up that could not be played, so "meteor_wait" starts on that
// way too.
void EMission2014_02::OnCameraPathEnded() {
    switch (mCutsceneState) {
        case kOpeningFlight: EndOpeningCutscene(); break;
        case kApproachFlight: OnMeteorApproachEnd(); break;
        case kCloseUpFlight: missionkit::StartTimer(*this, "meteor_wait", mMeteor.mWaitTime); break;
        default: break;
    }
}

void EMission2014_02::OnSaveLoaded() {
    if (mCutsceneState == kNoCutscene) return;
    // The second argument is true for the opening flight alone, matching the false that
    // StartMeteor passes.
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, mCutsceneState == kOpeningFlight);
    mCutsceneRunning = true;
    switch (mCutsceneState) {
        case kOpeningFlight:
            if (mCameraPaths[kPathOpening].Play(true) == 0) EndOpeningCutscene();
            break;
        case kApproachFlight:
            // Once the approach has ended its timers run: the close-up flight follows them.
            if (!GetTimers().Find(BLString("meteor_goto_wait")) &&
                mCameraPaths[kPathApproach].Play(true) == 0)
                OnMeteorApproachEnd();
            break;
        case kCloseUpFlight:
            // An existing "meteor_wait" means the close-up had ended before the save. Flying it
            // again would bring a second end and start the wait anew.
            if (!GetTimers().Find(BLString("meteor_wait")) && mCameraPaths[kPathCloseUp].Play(false) == 0)
                OnCameraPathEnded();
            break;
        default: break;
    }
}

void EMission2014_02::StartMeteor() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    mCutsceneState = kApproachFlight;
    mCutsceneRunning = true;
    mMeteorStarted = true;
    // Without its locations the flight would never end: its end follows at once.
    if (mCameraPaths[kPathApproach].Play(true) == 0) OnMeteorApproachEnd();
}

void EMission2014_02::OnMeteorApproachEnd() {
    using missionkit::StartTimer;
    // All these timers start at the same moment, so each time counts from the end of the approach
    // and not from the step before. With the default values the shake starts after 1 second and
    // lasts until second 3.
    StartTimer(*this, "meteor_goto_wait", mMeteor.mGotoWaitTime);
    StartTimer(*this, "meteor_show_scene2", mMeteor.mShowStageTwoTime);
    // The place in the list becomes part of the timer's name: "meteor_action2" makes OnTimer show
    // the objects in mActionObjectIds[2].
    for (size_t i = 0; i < mMeteor.mActionTimes.size(); ++i)
        StartTimer(*this, ("meteor_action" + std::to_string(i)).c_str(), mMeteor.mActionTimes[i]);
    StartTimer(*this, "camera_shake", mMeteor.mShakeStart);
    const float soundTimes[3] = {mMeteor.mSound1Time, mMeteor.mSound2Time, mMeteor.mSound3Time};
    for (int i = 0; i < 3; ++i)
        StartTimer(*this, BLWString(kImpactMeteorSounds[i]).ToNarrow().GetText(), soundTimes[i]);
    StartTimer(*this, "meteor_firestarter", mMeteor.mBurnStartTime);
    GetMissionScriptDisplay()->SetMusicLevel(0.3f);
    for (EPerson* runner : ResolveAll<EPerson>(mMeteor.mRunnerIds)) {
        runner->Show();
        runner->ClearActions();
        // Set before Flee is called; a runner without a path keeps the escape path name it had.
        if (runner->mPath) runner->mEscapePathName = runner->mPath->GetName();
        runner->Flee();
    }
}

void EMission2014_02::ShowStageTwo() {
    for (EGenericObject* object : ResolveAll<EGenericObject>(mStageOneIds)) object->Hide();
    // An id that no longer resolves is skipped. The life loss of second-scene persons was held
    // back in mHeldLifeLoss as pairs of id and rate and is handed over here, so they lose no life
    // by it while hidden. A negative rate becomes 0.
    for (int32_t id : mStageTwoIds) {
        auto* object = Resolve<EGenericObject>(id);
        if (!object) continue;
        object->Show();
        object->RemoveFlags(kFlagHiddenUntilShown);
        if (auto* person = dynamic_cast<EPerson*>(object))
            for (const auto& [heldId, rate] : mHeldLifeLoss)
                if (heldId == id) person->mInjuredLifeDrain = rate < 0.0f ? 0.0f : rate;
    }
    DamageImpactZone();
    // Opens the objective again for the injured of the second scene. CheckResult leaves it open
    // until the cutscene is over and then counts afresh.
    GetObjectives().SetDone(BLString(kObjectiveInjured), false);
}

// Life and health are capped, not reduced by an amount, so nobody gains and a weak unit loses
// nothing more. With 10 percent and a maximum life of 100 the limit is 10: a person at 60 drops to
// 10, one at 8 stays at 8. Actors outside the squad are passed over.
void EMission2014_02::DamageImpactZone() {
    EScene* scene = GetScene();
    auto* zone = scene && mImpactZoneId >= 0
                     ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(mImpactZoneId))
                     : nullptr;
    if (!zone) return;
    // Must come before the loop, which reads the zone's mInside list.
    zone->Refresh(kImpactMask);
    for (Actor* actor : zone->mInside) {
        if (auto* person = dynamic_cast<EPerson*>(actor)) {
            const float limit = float(mImpactLifePercentPersons) * person->mMaxLife / 100.0f;
            // Persons whose state is kInjured or beyond keep their life as it is.
            if (person->IsSquadUnit() && person->mLifeState < EPerson::kInjured && person->mLife > limit)
                person->mLife = limit;
        } else if (auto* vehicle = dynamic_cast<EVehicle*>(actor)) {
            const float limit = float(mImpactLifePercentVehicles) * vehicle->mMaxHealth / 100.0f;
            if (vehicle->IsSquadUnit() && vehicle->mHealth > limit) vehicle->mHealth = limit;
        }
    }
}

void EMission2014_02::EndMeteorCutscene() {
    CloseCutscene();
    mMeteorDone = true;
    StartToxicClouds();
    // The persons of the second scene join the base that CheckResult adds to the injuries counted
    // during play.
    mInitialInjured += mStageTwoPersons;
    mWaveTwoReleased = true;
    GetObjectives().AddWithCounts(BLString(kObjectiveContaminated), 0, GetStatistic("Contaminated Persons"));
    PlaySupervisorMessage(u"M02_sw2014_superv_obj03a");
}

// Each cloud has its own timer for showing, while one pair of timers serves them all:
// "toxicCloud_raise" runs first and starts "toxicCloud_shrink" when it ends. With 60 and 90
// seconds the clouds vanish 150 seconds after this call.
void EMission2014_02::StartToxicClouds() {
    for (const EMissionToxicCloud& cloud : mClouds)
        missionkit::StartTimer(*this, ("toxicCloud_" + cloud.mName + "_timer").c_str(), cloud.mStartTime);
    missionkit::StartTimer(*this, "toxicCloud_raise", mCloudGrowTime);
    missionkit::StartTimer(*this, "toxicCloud_hint", mToxicHintTime);
    mCloudsGrowing = true;
    mCloudsStarted = true;
}

void EMission2014_02::Update() {
    EMission::Update();
    StepRainFade(missionkit::StepSeconds());
}

// The intensity falls in a straight line from the value read when the fade began. With a start of
// 0.8 and a duration of 60 seconds, 15 seconds leave 45, which is 75 percent and gives 0.6.
void EMission2014_02::StepRainFade(float seconds) {
    if (!mRainFading || mRainFadeDone) return;
    mRainFadeElapsed += seconds;
    float remaining = mRainFadeDuration - mRainFadeElapsed;
    if (!(remaining > 0.0f)) remaining = 0.0f;
    // A duration of 0 or less would divide by zero: the rain stops at once.
    const float percent = mRainFadeDuration > 0.0f ? remaining * 100.0f / mRainFadeDuration : 0.0f;
    mRainIntensity = percent * mRainStartIntensity / 100.0f;
    if (mRainIntensity >= 0.0f) {
        missionkit::SetWeatherIntensity(missionkit::Weather::kRain, mRainIntensity);
        // The flag is set after the weather has received the 0, so the last step really switches
        // the rain off and later calls return early.
        if (mRainIntensity <= 0.0f) mRainFadeDone = true;
    }
}

void EMission2014_02::OnTimer(const char* name, float /*seconds*/) {
    if (!name) return;
    // Spark groups jump to their receivers.
    for (EMissionObjectGroup& group : mSparkGroups.GetGroups()) {
        // A group's timer is started by MayIgnite under the name "<group>_timer" and is taken away
        // by MayBeDestroyed if the fire goes out first.
        if (!NoCaseCourse1402(name, (std::string(group.mName.GetText()) + "_timer").c_str())) continue;
        if (auto* receiver = Resolve<EGenericObject>(group.mReceiverId))
            for (EFireObject* fire : receiver->mFireChildren)
                if (fire && !fire->IsBurning()) fire->Ignite();
        // A group jumps once: MayIgnite passes over disabled groups, so a new fire at the start
        // object begins no second countdown.
        group.mEnabled = false;
        if (std::strstr(name, "02")) GetFlagList().GiveHintOnce(u"M02_sw2014_hint05");
        return;
    }
    // A cloud shows.
    for (EMissionToxicCloud& cloud : mClouds) {
        if (!NoCaseCourse1402(name, ("toxicCloud_" + cloud.mName + "_timer").c_str())) continue;
        ShowEffectObjects(cloud.mMemberIds, true);
        // From here on OnObjectInTrigger can be reached through this cloud's trigger; effect and
        // contamination begin together.
        if (auto* trigger = Resolve<ETrigger>(cloud.mTriggerId)) trigger->mActive = true;
        return;
    }
    if (NoCaseCourse1402(name, "meteor_goto_wait")) {
        // Set before the flight is played, since OnCameraPathEnded chooses its case by this state.
        mCutsceneState = kCloseUpFlight;
        // Without its locations the close-up flight would never end: its end follows at once.
        if (mCameraPaths[kPathCloseUp].Play(false) == 0) OnCameraPathEnded();
    } else if (NoCaseCourse1402(name, "meteor_wait")) {
        EndMeteorCutscene();
    } else if (NoCaseCourse1402(name, "meteor_show_scene2")) {
        ShowStageTwo();
    } else if (NoCaseCourse1402(name, "meteor_firestarter")) {
        for (EGenericObject* starter : ResolveAll<EGenericObject>(mMeteor.mFireStarterIds))
            for (EFireObject* fire : starter->mFireChildren)
                if (fire && !fire->IsBurning()) fire->Ignite();
    } else if (const char* step = std::strstr(name, "meteor_action")) {
        // The digits after the prefix are the index, and a name without digits reads as 0. The
        // test below guards against more action times than object lists.
        const long index = std::strtol(step + std::strlen("meteor_action"), nullptr, 10);
        if (index >= 0 && size_t(index) < mMeteor.mActionObjectIds.size())
            ShowEffectObjects(mMeteor.mActionObjectIds[size_t(index)], true);
    } else if (NoCaseCourse1402(name, "camera_shake")) {
        if (ECutscene* cutscene = GetCutscene())
            cutscene->StartCameraShake(mMeteor.mShakeDuration, mMeteor.mShakeStrength, false);
    }
    if (NoCaseCourse1402(name, "toxicCloud_raise")) {
        missionkit::StartTimer(*this, "toxicCloud_shrink", mCloudShrinkTime);
        mCloudsGrowing = false;
        mCloudsShrinking = true;
        GetFlagList().GiveHintOnce(u"M02_sw2014_hint09");
    } else if (NoCaseCourse1402(name, "toxicCloud_shrink")) {
        // Effects and triggers go off together for all clouds. Persons already contaminated stay
        // so and still have to be treated.
        for (EMissionToxicCloud& cloud : mClouds) {
            ShowEffectObjects(cloud.mMemberIds, false);
            if (auto* trigger = Resolve<ETrigger>(cloud.mTriggerId)) trigger->mActive = false;
        }
        mCloudsShrinking = false;
        GetFlagList().GiveHintOnce(u"M02_sw2014_hint10");
    } else if (NoCaseCourse1402(name, "toxicCloud_hint")) {
        GetFlagList().GiveHintOnce(u"M02_sw2014_hint07");
    } else if (NoCaseCourse1402(name, "rain_fadeout")) {
        mRainFading = true;
        // Read when the fade begins and not at map start, so the rain sinks from its present
        // strength without a jump.
        mRainStartIntensity = missionkit::GetWeatherIntensity(missionkit::Weather::kRain);
    }
    // The sound timers bear the samples' paths (ASCII, so the narrow test is the wide one).
    for (const char16_t* sound : kImpactMeteorSounds)
        if (NoCaseCourse1402(name, BLWString(sound).ToNarrow().GetText()))
            GetMissionScriptDisplay()->PlaySample2d(sound);
}
