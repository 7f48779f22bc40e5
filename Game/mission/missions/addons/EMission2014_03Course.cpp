/*
 * Drives the meteor sequence through named timers and camera flights: a warning with a running
 * countdown, an approach flight, a close-up flight and the strike on the map. OnTimer turns an
 * expired timer into the next step, and OnCameraPathEnded does the same for a flight that has
 * ended. mCutsceneState tells which flight is under way, so it has to be set before the flight is
 * played. The flags mMeteorWarningGiven, mMeteorApproachStarted and mMeteorStruck keep a step from
 * happening twice, and OnSaveLoaded uses the state and the running timers to resume a flight.
 */
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/missions/addons/EMission2014_03.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"

#include <cstdio>
#include <strings.h>

using missionkit::Resolve;

namespace m1403course {

// OnTimer uses one index for both tables, so entry i here must stay the sound for entry i of
// kMeteorSoundTimers.
constexpr const char16_t* kShowerMeteorSounds[3] = {u"mod:Audio/FX/destruction/meteorsound01.wav",
                                                    u"mod:Audio/FX/destruction/meteorsound02.wav",
                                                    u"mod:Audio/FX/destruction/meteorsound03.wav"};
// The sounds' timers bear their paths' names.
constexpr const char* kMeteorSoundTimers[3] = {"mod:Audio/FX/destruction/meteorsound01.wav",
                                               "mod:Audio/FX/destruction/meteorsound02.wav",
                                               "mod:Audio/FX/destruction/meteorsound03.wav"};

bool TimerIs1403(const char* name, const char* timer) {
    return strcasecmp(name, timer) == 0;
}

bool TimerRuns1403(EMission& mission, const char* timer) {
    const EMissionTimer* found = mission.GetTimers().Find(BLString(timer));
    return found && found->mRunning;
}

void StartTimer1403(EMission& mission, const char* timer) {
    mission.GetTimers().StartTimer(BLString(timer));
}

// The object, if there is one, shown with its effect started, or hidden with it stopped.
void ShowWithEffect1403(int32_t id, bool show) {
    auto* object = Resolve<EGenericObject>(id);
    if (!object) return;
    if (show) {
        object->Show();
        object->StartParticleEffect(false);
    } else {
        object->Hide();
        object->StopParticleEffect();
    }
}

} // namespace m1403course

using namespace m1403course;

void EMission2014_03::ShowCountdown(float seconds) {
    // Fractions are cut off and anything not above zero shows 00:00; 125.7 seconds become 125,
    // which splits into 2 and 5 and reads 02:05.
    const int whole = seconds > 0.0f ? int(seconds) : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    GetMissionDisplay()->SetCountdownText(text);
}

// The approach goes on to the close-up through the meteor_goto_wait timer, and the close-up starts
// meteor_explosion_wait, whose expiry calls EndMeteorCutscene.
void EMission2014_03::OnCameraPathEnded() {
    switch (mCutsceneState) {
        case kOpeningFlight: EndOpeningCutscene(); break;
        case kApproachFlight: OnMeteorApproachEnd(); break;
        case kCloseUpFlight: StartTimer1403(*this, "meteor_explosion_wait"); break;
        default: break;
    }
}

void EMission2014_03::OnCutsceneEnded() {
    // The opening resets its own state in EndOpeningCutscene, so only the close-up is cleared
    // here.
    if (mCutsceneState == kCloseUpFlight) mCutsceneState = kNoCutscene;
}

void EMission2014_03::CollectRadarSpecials(std::vector<EGenericObject*>& objects) {
    if (auto* warning = Resolve<EGenericObject>(mMeteorWarningId)) objects.push_back(warning);
}

void EMission2014_03::EndOpeningCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = kNoCutscene;
    mCutsceneRunning = false;
    SetupObjectives();
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
    for (const char* timer : {"hint_resureDog", "hint_bkf", "meteor_warning"}) StartTimer1403(*this, timer);
    // This group starts without a fire at its _start object. Its timer is spark01a_timer, which
    // OnTimer matches later; a disabled group is left alone.
    EMissionObjectGroup& first = mSparkGroups.FindOrAdd("spark01a");
    if (first.mEnabled) StartSparkGroup(first);
}

void EMission2014_03::GiveMeteorWarning() {
    if (mMeteorWarningGiven) return;
    PlaySupervisorMessage(u"M03_sw2014_superv_obj01");
    ShowWithEffect1403(mMeteorWarningId, true);
    // These timers run side by side: meteor_countdown only updates the shown time, while
    // meteor_impact starts the approach flight. Their times have to agree if the display is to
    // reach zero at that moment.
    for (const char* timer : {"meteor_impact", "meteor_countdown", "meteor_impact_warning1",
                              "meteor_impact_warning2", "meteor_impact_warning3"})
        StartTimer1403(*this, timer);
    ShowCountdown(mMeteorCountdown);
    GetMissionScriptDisplay()->SetMusicLevel(0.1f);
    mMeteorWarningGiven = true;
}

void EMission2014_03::StartMeteorApproachFlight() {
    // One chance: the timer does not run again, so an impact time that meets another
    // cutscene ends the meteor's course there.
    if (mCutsceneState != kNoCutscene || mMeteorApproachStarted) return;
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    // OnCameraPathEnded picks its step by this state, so it is set before Play.
    mCutsceneState = kApproachFlight;
    mCutsceneRunning = true;
    mMeteorApproachStarted = true;
    // When Play returns 0 no end of the flight is awaited, and the step that follows it is taken
    // directly.
    if (mCameraPaths[kPathApproach].Play(true) == 0) OnMeteorApproachEnd();
}

// From here meteor_goto_wait leads to the close-up and meteor_start_explosion to StrikeMeteor,
// independently of each other, so their intervals decide where in the cutscene the strike falls.
void EMission2014_03::OnMeteorApproachEnd() {
    GetMissionScriptDisplay()->SetMusicLevel(0.3f);
    ShowWithEffect1403(mMeteorImpactId, true);
    for (const char* timer : {"meteor_goto_wait", "meteor_start_explosion", "camera_shake"})
        StartTimer1403(*this, timer);
    for (const char* timer : kMeteorSoundTimers) StartTimer1403(*this, timer);
}

void EMission2014_03::StartMeteorCloseUpFlight() {
    mCutsceneState = kCloseUpFlight;
    mCutsceneRunning = true;
    // A result of 0 is treated as a flight already over, so the wait that follows it starts here;
    // otherwise nothing would lead on to EndMeteorCutscene.
    if (mCameraPaths[kPathCloseUp].Play(false) == 0) StartTimer1403(*this, "meteor_explosion_wait");
}

void EMission2014_03::StrikeMeteor() {
    if (mMeteorStruck) return;
    ShowWithEffect1403(mMeteorWarningId, false);
    ShowWithEffect1403(mMeteorSmokeId, true);
    EScene* scene = GetScene();
    if (scene) {
        scene->ShowObjectsById(mStageOneIds, false, false);
        scene->ShowObjectsById(mStageTwoIds, true, true);
    }
    if (auto* area = Resolve<EVirtualObject>(mMeteorBlockAreaId)) {
        area->Refresh(kStrikeMask);
        // The list is the area's own and changes as persons die: a copy is struck.
        const std::vector<Actor*> inside = area->mInside;
        // The fail is raised for whatever the area holds, before the loop tells persons from
        // vehicles. A raised fail also silences the supervisor message further down.
        if (!inside.empty()) GetFailList().Raise(u"M03_sw2014_fail04");
        for (Actor* actor : inside) {
            if (auto* person = dynamic_cast<EPerson*>(actor)) {
                if (person->mLifeState == EPerson::kHealthy) person->Kill(1, true, -1);
            } else if (auto* vehicle = dynamic_cast<EVehicle*>(actor)) {
                if (!vehicle->mDefective && !vehicle->mWreck) vehicle->ChangeHealth(kStrikeDamage, 1);
            }
        }
    }
    if (auto* block = Resolve<EVirtualObject>(mMeteorBlockId)) {
        // The terrain type is changed first, so that the route finder's update finds the barricade
        // and not the old ground.
        block->SetTerrainType("Barricade");
        ERouteFinder::Get().UpdateObjectAreas(block);
    }
    for (EGenericObject* starter : missionkit::ResolveAll<EGenericObject>(mFireStarterIds))
        starter->IgniteFireChildren();
    if (!GetFailList().IsAnyRaised()) PlaySupervisorMessage(u"M03_sw2014_superv_obj02");
    mMeteorStruck = true;
}

void EMission2014_03::EndMeteorCutscene() {
    // The cutscene's end brings the state back to none (OnCutsceneEnded).
    missionkit::EndCutscene(*this, true);
    mCutsceneRunning = false;
    // Covers the case that ending the cutscene has not led to OnCutsceneEnded; if it has, the
    // state is already none and nothing changes.
    if (mCutsceneState == kCloseUpFlight) mCutsceneState = kNoCutscene;
}

void EMission2014_03::OnTimer(const char* name, float seconds) {
    if (!name) return;
    if (TimerIs1403(name, "meteor_countdown")) {
        // The elapsed time is taken off the stored countdown, which also goes into the save, and
        // the clamp keeps it from becoming negative.
        mMeteorCountdown -= seconds;
        if (mMeteorCountdown < 0.0f) mMeteorCountdown = 0.0f;
        ShowCountdown(mMeteorCountdown);
        return;
    }
    // For group spark01a the name tried is spark01a_timer. The receiver's fires are lit and the
    // group is then disabled, so MayIgnite will not start the same chain again.
    for (EMissionObjectGroup& group : mSparkGroups.GetGroups()) {
        const std::string timer = std::string(group.mName.GetText()) + "_timer";
        if (!TimerIs1403(name, timer.c_str())) continue;
        if (auto* receiver = Resolve<EGenericObject>(group.mReceiverId)) receiver->IgniteFireChildren();
        group.mEnabled = false;
        return;
    }
    EMissionFlagList& flags = GetFlagList();
    if (TimerIs1403(name, "hint_resureDog")) flags.GiveHintOnce(u"M03_sw2014_hint04");
    if (TimerIs1403(name, "hint_bkf")) flags.GiveHintOnce(u"M03_sw2014_hint05");
    if (TimerIs1403(name, "meteor_warning")) {
        GiveMeteorWarning();
    } else if (TimerIs1403(name, "meteor_impact_warning1")) {
        flags.GiveHintOnce(u"M03_sw2014_hint07");
    } else if (TimerIs1403(name, "meteor_impact_warning2")) {
        flags.GiveHintOnce(u"M03_sw2014_hint08");
    } else if (TimerIs1403(name, "meteor_impact_warning3")) {
        flags.GiveHintOnce(u"M03_sw2014_hint09");
    } else if (TimerIs1403(name, "meteor_goto_wait")) {
        StartMeteorCloseUpFlight();
    } else if (TimerIs1403(name, "meteor_impact")) {
        StartMeteorApproachFlight();
    } else if (TimerIs1403(name, "meteor_start_explosion")) {
        StrikeMeteor();
    } else if (TimerIs1403(name, "meteor_explosion_wait")) {
        EndMeteorCutscene();
    }
    if (TimerIs1403(name, "camera_shake"))
        if (ECutscene* cutscene = GetCutscene())
            cutscene->StartCameraShake(mShakeDuration, mShakeStrength, false);
    for (int i = 0; i < 3; ++i)
        if (TimerIs1403(name, kMeteorSoundTimers[i]))
            GetMissionScriptDisplay()->PlaySample2d(kShowerMeteorSounds[i]);
}

void EMission2014_03::OnSaveLoaded() {
    if (auto* warning = Resolve<EGenericObject>(mMeteorWarningId)) {
        warning->StopParticleEffect();
        warning->StartParticleEffect(true);
    }
    // The camera's flight is not saved: one that was under way flies again, unless the
    // timer that follows its end already runs.
    ECutscene* cutscene = GetCutscene();
    if (mCutsceneState == kOpeningFlight) {
        StartOpeningCutscene();
    } else if (mCutsceneState == kApproachFlight && !TimerRuns1403(*this, "meteor_goto_wait")) {
        // StartMeteorApproachFlight would return at once here, because the state is not none and
        // mMeteorApproachStarted is already true after the approach began. Its cutscene start and
        // flight are therefore repeated.
        if (cutscene) cutscene->Start(true, false);
        if (mCameraPaths[kPathApproach].Play(true) == 0) OnMeteorApproachEnd();
    } else if (mCutsceneState == kCloseUpFlight && !TimerRuns1403(*this, "meteor_explosion_wait")) {
        if (cutscene) cutscene->Start(true, false);
        if (mCameraPaths[kPathCloseUp].Play(false) == 0) StartTimer1403(*this, "meteor_explosion_wait");
    }
}
