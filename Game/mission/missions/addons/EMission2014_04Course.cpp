// The timed course outside the result: the countdown, the warning hints, the video
// message, the fence explosion, the fanatics' release and their messages, the fire
// helicopter; the bomb and launch cutscenes and the rocket's climb.
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2014_04.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/Supervisor.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/random.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using missionkit::Resolve;

namespace m1404c {

constexpr uint32_t kMaskInArea = 26;
constexpr float kFireResistance = 10000.0f;
constexpr int32_t kSquadTerrainClass = 1;
constexpr int32_t kFanaticBehaviour = 14;

// The comparison takes the whole name, so an object whose name merely starts with the same text
// does not match. A null actor matches nothing.
bool Named1404(Actor* actor, const char16_t* name) {
    return actor && actor->GetName().Compare(name) == 0;
}

// Effect objects shown with their particle effects started.
void ShowWithEffects1404(const std::vector<int32_t>& ids) {
    for (EGenericObject* object : missionkit::ResolveAll<EGenericObject>(ids)) {
        object->Show();
        object->StartParticleEffect(false);
    }
}

// Every fire of the object with fuel left that does not burn is lit (each ignition asks
// the mission).
void IgniteAll1404(EGenericObject* object) {
    if (!object) return;
    // Burnt-out fires have no fuel left and stay out; fires already burning are not started a
    // second time.
    for (EFireObject* fire : object->mFireChildren)
        if (fire && fire->mFuel > 0.0f && !fire->IsBurning()) fire->Ignite();
}

void PlaySample1404(const char16_t* file) {
    GetMissionScriptDisplay()->PlaySample2d(file);
}

} // namespace m1404c

using namespace m1404c;

// --- Per step ---------------------------------------------------------------------------

void EMission2014_04::Update() {
    EMission::Update();
    // The condition is tested again in each update, so the help page waits until the voice started
    // by newUnitTimer has finished. The variable is switched off along with the mission's own
    // flag, so either one alone keeps the page from opening again.
    if (mNewUnitAnnounced && !mFireHeliHelpShown && !IsHintPlaying() && q4_showFireHelicopterHint.GetBool()) {
        q4_showFireHelicopterHint.SetBool(false);
        mFireHeliHelpShown = true;
        GetMissionScriptDisplay()->ShowUnitHelp(kFireHeliHelp);
    }
    UpdateRocketLaunch(missionkit::StepSeconds());
}

// Takes the elapsed seconds off and clamps at zero, so the display never shows a negative time.
// The fraction is cut, not rounded: 125.9 left gives 125 whole seconds and the text 02:05. With
// 0.4 left the player already reads 00:00, but the failure is raised only once the value itself
// reaches zero.
void EMission2014_04::CountdownStep(float seconds) {
    mCountdown = std::max(0.0f, mCountdown - seconds);
    const int whole = int(mCountdown);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    GetMissionDisplay()->SetCountdownText(text);
    if (mCountdown <= 0.0f) GetFailList().Raise(u"M04_sw2014_fail08");
}

// --- Timers -----------------------------------------------------------------------------

void EMission2014_04::OnTimer(const char* name, float seconds) {
    // Timers reach the mission by name alone, so the names tested here must match those given to
    // StartTimer letter for letter. A name without a branch is ignored.
    if (!name) return;
    const BLString timer(name);
    const auto is = [&](const char* text) { return timer.Compare(text) == 0; };
    EMissionFlagList& flags = GetFlagList();
    if (is("mission_countdown")) {
        CountdownStep(seconds);
    } else if (is("isFireHeliReady")) {
        mFireHeliReady = true;
        PlayHintVoice(u"HINT_FIREFIGHTINGHELICOPTER_ON");
    } else if (is("newUnitTimer")) {
        // A repeated expiry must not play the voice again. The flag also opens the way for the
        // help page in Update.
        if (mNewUnitAnnounced) return;
        mNewUnitAnnounced = true;
        PlayHintVoice(u"M04_sw2014_hint_NEW_UNIT_01");
    } else if (is("countdown_hint04")) {
        flags.GiveHintOnce(u"M04_sw2014_hint04");
    } else if (is("video_message")) {
        GiveFanaticWarning();
    } else if (is("countdown_hint05")) {
        flags.GiveHintOnce(u"M04_sw2014_hint05");
    } else if (is("countdown_hint06")) {
        flags.GiveHintOnce(u"M04_sw2014_hint06");
    } else if (is("vm_explosionOnFence")) {
        ExplodeGates();
    } else if (is("start_wave2")) {
        mWaveTwoReleased = true;
    } else if (is("hint07_time")) {
        flags.GiveHintOnce(u"M04_sw2014_hint07");
    } else if (std::strstr(name, "spawn_fanaticer")) {
        const size_t length = std::strlen(name);
        // The last two characters pick the person: spawn_fanaticer_3b gives 3b, and the first
        // fanatic in mFanaticIds whose name contains 3b is released. The loop stops there, so one
        // timer frees at most one person. Names on the map must therefore contain the suffix of
        // just one timer, or the wrong fanatic may come.
        const char* suffix = name + (length >= 2 ? length - 2 : 0);
        for (int32_t id : mFanaticIds) {
            EScene* scene = GetScene();
            auto* person = scene ? dynamic_cast<EPerson*>(scene->FindPerson(id)) : nullptr;
            if (person && std::strstr(person->GetNarrowName().GetText(), suffix)) {
                ReleaseFanatic(person);
                break;
            }
        }
    } else if (is("bomb_wave1") || is("bomb_wave2") || is("bomb_wave3") || is("bomb_wave4")) {
        // The last digit becomes a zero-based index, so bomb_wave3 shows mWaveIds[2].
        ShowWave(name[std::strlen(name) - 1] - '1');
    } else if (is("bomb_explosionwait")) {
        EndBombCutscene();
    } else if (is("releasewarningtrigger")) {
        mFanaticMessageArmed = true;
    } else if (is("rocket_startcameramovement")) {
        // The state moves on before the second flight starts. If it still read kRocketApproach
        // when that flight ended, OnCameraPathEnded would start all the launch timers again.
        mCutsceneState = kRocketLaunch;
        mCameraPaths[kLaunchFlight].Play(false);
    } else if (is("rocketstart_launchwait_phase1")) {
        // Only flags are set here; the next UpdateRocketLaunch does the ignition.
        mRocketLaunchActive = true;
        mRocketIgnitionPending = true;
    } else if (is("rocketstart_launchwait_phase2")) {
        mRocketRising = true;
    } else if (is("rocketstart_wait")) {
        EndCutscene();
    } else if (is("bomb_halfburned") || is("bomb_fullburned")) {
        // The bomb burns the standing rocket of stage one. The launch works on the stage two
        // objects instead, which StartRocketFlight puts in its place.
        const int32_t state = is("bomb_halfburned") ? 2 : 4;
        for (EGenericObject* object : missionkit::ResolveAll<EGenericObject>(mStageOneIds))
            if (Named1404(object, u"s1_rocket")) {
                object->SetBurnState(state, true);
                break;
            }
    } else if (is("camera_shake")) {
        if (ECutscene* cutscene = GetCutscene())
            cutscene->StartCameraShake(mShakeDuration, mShakeStrength, false);
    }
}

// --- The opening and the fanatics -------------------------------------------------------

void EMission2014_04::EndOpeningCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    // Until the state is back at kNoCutscene, OnObjectInTrigger ignores the bomb sites and
    // StartRocketFlight refuses to begin.
    mCutsceneState = kNoCutscene;
    GetTimers().StartTimer(BLString("newUnitTimer"));
    SetupObjectives();
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
}

void EMission2014_04::GiveFanaticWarning() {
    // A second call would add the fanatics' objective again and restart the timers for the fence
    // and the second wave.
    if (mFanaticWarningGiven) return;
    PlaySupervisorMessage(u"M04_sw2014_superv_obj01");
    // The fanatics' own voice, heard through the supervisor's window between the two
    // messages.
    Supervisor::ShowHint(u"", u"lang:Audio/FX/voices/Supervisor/M04_sw2014_fanatic01.wav");
    PlaySupervisorMessage(u"M04_sw2014_superv_obj02");
    GetTimers().StartTimer(BLString("vm_explosionOnFence"));
    GetTimers().StartTimer(BLString("start_wave2"));
    // The count starts at zero of all the fanatics listed in mFanaticIds, so that list must be
    // filled before the warning is given.
    GetObjectives().AddWithCounts(BLString(kObjectiveFanatics), 0, int32_t(mFanaticIds.size()));
    mFanaticWarningGiven = true;
}

// Swaps each intact fence group for its explosion and debris, lights the objects meant to burn,
// then starts one release timer per fanatic. The fanatics come in one by one as those timers
// expire in OnTimer, not at the moment of the blast.
void EMission2014_04::ExplodeGates() {
    if (mGatesExploded) return;
    mGatesExploded = true;
    EScene* scene = GetScene();
    for (const GateGroup& group : mGateGroups) {
        ShowWithEffects1404(group.mExplosionIds);
        if (scene) {
            scene->ShowObjectsById(group.mDebrisIds, true, false);
            scene->ShowObjectsById(group.mGateIds, false, false);
        }
        for (EGenericObject* object : missionkit::ResolveAll<EGenericObject>(group.mBurnIds))
            IgniteAll1404(object);
    }
    PlaySample1404(u"mod:Audio/FX/destruction/explosion03.wav");
    EMissionTimers& timers = GetTimers();
    timers.StartTimer(BLString("hint07_time"));
    // Each suffix must stay exactly two characters long, as OnTimer cuts the last two from the
    // timer's name to find the person. A new fanatic needs an entry here, a timer of that name and
    // a person whose name contains the suffix.
    for (const char* suffix :
         {"1a", "2a", "2b", "3a", "3b", "4a", "4b", "4c", "4d", "5a", "5b", "5c", "5d"}) {
        char name[32];
        std::snprintf(name, sizeof name, "spawn_fanaticer_%s", suffix);
        timers.StartTimer(BLString(name));
    }
}

// Turns a hidden, waiting person into an attacker. Someone without a path is still shown and given
// the behaviour, just without a walking speed.
void EMission2014_04::ReleaseFanatic(EPerson* person) {
    if (!person) return;
    person->Show();
    person->RemoveFlags(kFlagRevealLater);
    if (person->mPath) person->mPath->mTravelSpeed = mFanaticMoveSpeed;
    person->SetBehaviour(kFanaticBehaviour);
    person->mResistance[1] = kFireResistance;
    person->mTerrainClass = kSquadTerrainClass;
    // When several fanatics are released close together only the first brings a message; the
    // others stay silent until releasewarningtrigger arms it again. The warning trigger shares
    // this flag, so its hints keep the same pause.
    if (mFanaticMessageArmed)
        GiveFanaticMessage({u"M04_sw2014_hint08", u"M04_sw2014_hint09", u"M04_sw2014_hint10"});
}

// Does not test mFanaticMessageArmed itself; both callers do so first. The list must hold at least
// one hint, since one is always picked.
void EMission2014_04::GiveFanaticMessage(std::initializer_list<const char16_t*> hints) {
    BLRandom random;
    random.SeedFromTime();
    const char16_t* hint = *(hints.begin() + random.NextBelow(uint32_t(hints.size())));
    if (EMissionFlag* flag = GetFlagList().Find(hint)) flag->mSet = true;
    PlayHintVoice(hint);
    mFanaticMessageArmed = false;
    // The timer is added anew for each message with the current interval, and its expiry in
    // OnTimer sets mFanaticMessageArmed again.
    GetTimers().AddTimer(BLString("releasewarningtrigger"), 1, mFanaticMessageInterval);
    GetTimers().StartTimer(BLString("releasewarningtrigger"));
}

EPerson* EMission2014_04::FreeFanatic(EGenericObject* object) {
    auto* person = dynamic_cast<EPerson*>(object);
    if (!person || person->GetRoleType() != EPerson::kRoleGangster) return nullptr;
    // An id of -1 means none: a fanatic inside a vehicle or held by someone is under control and
    // must not set off a warning or a bomb.
    if (person->mTransportVehicleId != -1 || person->mHolderId != -1) return nullptr;
    // Life states are ordered, so everything below kInjured counts as unhurt. A null object is
    // fine too, as the cast above then gives null.
    return person->mLifeState < EPerson::kInjured ? person : nullptr;
}

void EMission2014_04::OnObjectInTrigger(const char* triggerName, EGenericObject* object) {
    if (!triggerName) return;
    EPerson* fanatic = FreeFanatic(object);
    if (!fanatic) return;
    if (std::strcmp(triggerName, "terrorist_warning") == 0) {
        if (mFanaticMessageArmed) GiveFanaticMessage({u"M04_sw2014_hint11", u"M04_sw2014_hint12"});
        return;
    }
    const bool first = std::strcmp(triggerName, "rocketexplosion1") == 0;
    if (!first && std::strcmp(triggerName, "rocketexplosion2") != 0) return;
    // Only one bomb can ever go off. A second fanatic reaching either site is ignored, as is one
    // who arrives while the opening or a rocket flight is running, and TriggeredSite relies on at
    // most one site being set.
    if (mCutsceneState != kNoCutscene || mBombSites[0].mTriggered || mBombSites[1].mTriggered) return;
    mBombSites[first ? 0 : 1].mTriggered = true;
    // The id is kept rather than the pointer, because the carrier is looked up again after the
    // flight and may no longer exist by then.
    mBombCarrierId = fanatic->GetID();
    GetFailList().Raise(u"M04_sw2014_fail07");
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    // The slow motion lasts for the flight only; EndBombFlight sets the speed back to 1.
    SetGameSpeed(mSlowMotionSpeed);
    GetMissionScriptDisplay()->UpdateSpeedButtons();
    // All listed fanatics drop what they were doing, so they do not carry on with their tasks
    // behind the cutscene.
    for (EPerson* other : missionkit::ResolveAll<EPerson>(mFanaticIds)) other->ClearActions();
    mCutsceneState = first ? kBombFlightOne : kBombFlightTwo;
    PlayFlight(first ? kBombOneFlight : kBombTwoFlight, true);
}

void EMission2014_04::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/,
                                         EGenericObject* /*target*/) {
    // Only the order that picks the fire helicopter's target uses it up. MaySendFirePlane returns
    // the same flag, so the helicopter stays barred until isFireHeliReady expires.
    if (!command || BLString(command).Compare("PickSendFirePlanePosition") != 0 || !mFireHeliReady) return;
    mFireHeliReady = false;
    GetTimers().StartTimer(BLString("isFireHeliReady"));
}

// --- Cutscenes --------------------------------------------------------------------------

void EMission2014_04::OnCameraPathEnded() {
    // All flights end through this one call, so the state tells which one it was. The end of the
    // launch flight falls to the default and does nothing: the timer rocketstart_wait closes that
    // cutscene.
    switch (mCutsceneState) {
        case kOpening: EndOpeningCutscene(); break;
        case kBombFlightOne:
        case kBombFlightTwo: EndBombFlight(); break;
        case kRocketApproach: {
            EMissionTimers& timers = GetTimers();
            // All start at the same moment, so each duration counts from the end of the approach,
            // not from the timer before it. Phase 1 should be shorter than phase 2: mRocketRising
            // has no effect until phase 1 has set mRocketLaunchActive.
            for (const char* name :
                 {"rocket_startcameramovement", "rocketstart_launchwait_phase1",
                  "rocketstart_launchwait_phase2", "rocketstart_sound_1", "rocketstart_sound_2",
                  "rocketstart_sound_3", "camera_shake", "rocketstart_wait"})
                timers.StartTimer(BLString(name));
            break;
        }
        default: break;
    }
}

// The opening and the approach are left alone on purpose of their own flow: EndOpeningCutscene
// clears the first itself, and the second passes into kRocketLaunch by timer. A second call finds
// kNoCutscene and changes nothing.
void EMission2014_04::OnCutsceneEnded() {
    if (mCutsceneState == kBombFlightOne || mCutsceneState == kBombFlightTwo ||
        mCutsceneState == kRocketLaunch)
        mCutsceneState = kNoCutscene;
}

// Runs when the camera reaches the bomb: normal speed returns, the people in the explosion area
// die and the blast is handed to timers. The state stays at the bomb flight until EndBombCutscene,
// which keeps the rocket flight from starting in between.
void EMission2014_04::EndBombFlight() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    SetGameSpeed(1.0f);
    GetMissionScriptDisplay()->UpdateSpeedButtons();
    BombSite& site = TriggeredSite();
    auto* carrier = Resolve<EPerson>(mBombCarrierId);
    // The first object of the first wave is moved to where the carrier stands, before bomb_wave1
    // makes that wave visible. That entry must therefore stay at the front of its list. Without a
    // carrier it keeps its place on the map.
    if (carrier && !site.mWaveIds[0].empty())
        if (auto* bomb = Resolve<EGenericObject>(site.mWaveIds[0].front()))
            bomb->SetPositionVector(carrier->mPosition);
    if (auto* area = Resolve<EVirtualObject>(mExplosionAreaId)) {
        // Brings the list of what the area holds up to date before it is read. Other actors in it,
        // such as vehicles, are passed over by the cast below.
        area->Refresh(kMaskInArea);
        // A copy: a death may change what the area holds.
        const std::vector<Actor*> inside = area->mInside;
        for (Actor* actor : inside)
            if (auto* person = dynamic_cast<EPerson*>(actor)) person->Kill(1, true, -1);
    }
    // These run side by side from this moment, so bomb_explosionwait has to be longer than the
    // others, or the cutscene closes before the last wave is seen.
    EMissionTimers& timers = GetTimers();
    for (const char* name : {"bomb_wave1", "bomb_wave2", "bomb_wave3", "bomb_wave4", "bomb_halfburned",
                             "bomb_fullburned", "bomb_explosionwait"})
        timers.StartTimer(BLString(name));
}

void EMission2014_04::ShowWave(int wave) {
    if (wave < 0 || wave > 3) return;
    ShowWithEffects1404(TriggeredSite().mWaveIds[wave]);
    // The carrier vanishes together with the first burst, not earlier, so he is still in view
    // until the explosion covers him.
    if (wave == 0)
        if (auto* carrier = Resolve<EPerson>(mBombCarrierId)) carrier->Hide();
    const char16_t* samples[4] = {u"mod:Audio/FX/destruction/m04_explosion_wave01.wav",
                                  u"mod:Audio/FX/destruction/m04_explosion_wave02.wav",
                                  u"mod:Audio/FX/destruction/m04_explosion_wave03.wav",
                                  u"mod:Audio/FX/destruction/m04_explosion_wave04.wav"};
    PlaySample1404(samples[wave]);
}

void EMission2014_04::EndCutscene() {
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    // Without a running cutscene controller the end notice does not come.
    OnCutsceneEnded();
    GetMissionScriptDisplay()->CloseUnitBarsAnimated();
    GetMissionDisplay()->ShowCursor();
}

void EMission2014_04::EndBombCutscene() {
    EndCutscene();
    // The same reason was raised when the fanatic entered the trigger; it is raised again here
    // once the cutscene is over.
    GetFailList().Raise(u"M04_sw2014_fail07");
}

void EMission2014_04::StartRocketFlight() {
    if (mCutsceneState != kNoCutscene) return;
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, false);
    mCutsceneState = kRocketApproach;
    if (EScene* scene = GetScene()) {
        // The two stages are the same site before and during the launch, so one must go as the
        // other appears. UpdateRocketLaunch later finds its rocket and trail among the stage two
        // objects.
        scene->ShowObjectsById(mStageOneIds, false, false);
        scene->ShowObjectsById(mStageTwoIds, true, false);
    }
    PlayFlight(kApproachFlight, true);
}

// Called from every Update and idle until phase 1. The first active step ignites, the following
// ones wait with the engines running, and the climb begins once phase 2 has set mRocketRising.
void EMission2014_04::UpdateRocketLaunch(float seconds) {
    if (!mRocketLaunchActive) return;
    if (mRocketIgnitionPending) {
        // Cleared at once so that the effects, the clamps and the sound start a single time. The
        // return below keeps the climb out of this step even if phase 2 has already come.
        mRocketIgnitionPending = false;
        for (EGenericObject* object : missionkit::ResolveAll<EGenericObject>(mStageTwoIds))
            if (Named1404(object, u"s2_rockettrail") || Named1404(object, u"s2_rocket") ||
                Named1404(object, u"s2_bigeffects")) {
                object->StartParticleEffect(false);
                object->SetPlacementMode(5);
            }
        if (auto* tower = Resolve<EGenericObject>(mRocketTowerId))
            tower->PushActionSwitchAnim(1, "open_clamps_animation");
        mRocketRiseTime = 0.0f;
        PlaySample1404(u"mod:Audio/FX/destruction/m04_bigrocketlaunch.wav");
        return;
    }
    if (!mRocketRising) return;
    mRocketRiseTime += seconds;
    for (EGenericObject* object : missionkit::ResolveAll<EGenericObject>(mStageTwoIds))
        if (Named1404(object, u"s2_rockettrail") || Named1404(object, u"s2_rocket")) {
            VisVector_cl at = object->mPosition;
            at.z += mRocketAcceleration * mRocketRiseTime;
            object->SetPositionVector(at);
        }
}
