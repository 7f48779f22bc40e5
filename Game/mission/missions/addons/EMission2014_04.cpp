/*
 * Sets up the mission: it registers flags and fails, reads the parameter file, adds the timers and
 * sorts the map's objects into id lists by name. OnMapLoaded fixes the order, since AddTimers
 * needs the durations from ReadParameters and the opening flight needs the camera paths set there.
 * PlayFlight starts a camera flight and reports its end at once when there is nothing to fly.
 * OnSaveLoaded picks up an interrupted flight by the cutscene state and the running timers.
 */
#include "Game/mission/missions/addons/EMission2014_04.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/console/console.h"

#include <cstdio>
#include <cstring>

namespace m1404 {

// The constructor adds these ids in this order, so moving one would give saved flags to the wrong
// entries.
constexpr const char16_t* kRocketLaunchFlags[] = {
    u"M04_sw2014_hint00",        u"M04_sw2014_hint01",        u"M04_sw2014_hint02",
    u"M04_sw2014_hint03",        u"M04_sw2014_hint04",        u"M04_sw2014_hint05",
    u"M04_sw2014_hint06",        u"M04_sw2014_hint07",        u"M04_sw2014_hint08",
    u"M04_sw2014_hint09",        u"M04_sw2014_hint10",        u"M04_sw2014_hint11",
    u"M04_sw2014_hint12",        u"M04_sw2014_hint_supply00", u"M04_sw2014_hint_supply01",
    u"M04_sw2014_hint_supply02", u"M04_sw2014_hint_supply03", u"M04_sw2014_hint_supply04",
    u"M04_sw2014_hint_supply05", u"M04_sw2014_hint_supply06", u"M04_sw2014_hint_supply07"};

// The thirteen release steps, in the order their timers are read and started.
constexpr const char* kSpawnSuffixes[13] = {"1a", "2a", "2b", "3a", "3b", "4a", "4b",
                                            "4c", "4d", "5a", "5b", "5c", "5d"};

// The test for a contained text: the narrow name, letter case kept.
bool Has1404(Actor* actor, const char* text) {
    // A match at any position counts, so _gate is found in gateexplosion1_gate but not in
    // gateexplosion1.
    return actor && text && std::strstr(actor->GetNarrowName().GetText(), text) != nullptr;
}

// The whole wide name, letter case ignored.
bool Is1404(Actor* actor, const char16_t* text) {
    return actor && text && actor->GetName().Compare(text) == 0;
}

int32_t IdOf1404(Actor* actor) {
    return actor ? actor->GetID() : -1;
}

} // namespace m1404

using namespace m1404;

EMission2014_04::EMission2014_04() {
    SetMissionIndex(kMissionIndex);
    // A save holds these entries' flags in this order.
    GetFlagList().Clear();
    for (const char16_t* id : kRocketLaunchFlags) GetFlagList().Add(id, 1);
    GetFailList().Clear();
    // Each pair holds a fail's id and the supervisor message that goes with it; fails 02 to 05
    // share one message.
    const char16_t* fails[8][2] = {{u"M04_sw2014_fail01", u"M04_sw2014_superv_fail01"},
                                   {u"M04_sw2014_fail02", u"M04_sw2014_superv_fail02"},
                                   {u"M04_sw2014_fail03", u"M04_sw2014_superv_fail02"},
                                   {u"M04_sw2014_fail04", u"M04_sw2014_superv_fail02"},
                                   {u"M04_sw2014_fail05", u"M04_sw2014_superv_fail02"},
                                   {u"M04_sw2014_fail06", u"M04_sw2014_superv_fail03"},
                                   {u"M04_sw2014_fail07", u"M04_sw2014_superv_fail04"},
                                   {u"M04_sw2014_fail08", u"M04_sw2014_superv_fail05"}};
    for (const auto& fail : fails) GetFailList().Add(fail[0], fail[1], 1);
    GetReinforcementRequests().clear();
}

EMission2014_04::~EMission2014_04() = default;

// --- Set-up -----------------------------------------------------------------------------

void EMission2014_04::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // These speeds serve when the file cannot be read. Index 0 is the opening, 1 both bomb
    // flights, 2 the rocket approach and 3 the launch.
    float start[4] = {50.0f, 50.0f, 50.0f, 50.0f}, end[4] = {200.0f, 200.0f, 200.0f, 200.0f};
    Durations& d = mDurations;
    // Reset first, so that a file that cannot be loaded leaves default durations and not those of
    // an earlier read.
    d = Durations();
    if (info.Load(kParameterFile)) {
        const auto f = [&](const char* key) { return info.GetFloat(key); };
        start[0] = f("CS_StartSpeed");
        end[0] = f("CS_EndSpeed");
        start[1] = f("CS_BombStartSpeed");
        end[1] = f("CS_BombEndSpeed");
        // The keys count from 1 and the array from 0: i = 0 reads CS_BombWave1 into bombWave[0].
        for (int i = 0; i < 4; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "CS_BombWave%d", i + 1);
            d.bombWave[i] = f(key);
        }
        d.bombHalfBurned = f("CS_Bombhalfburnedtime");
        d.bombFullBurned = f("CS_Bombfullburnedtime");
        d.bombWait = f("CS_BombWaitAfterFinish");
        start[2] = f("CS_Rocket_Goto_StartSpeed");
        end[2] = f("CS_Rocket_Goto_EndSpeed");
        start[3] = f("CS_RocketStartSpeed");
        end[3] = f("CS_RocketEndSpeed");
        mRocketAcceleration = f("CS_RocketStartAcceleration");
        d.rocketWaitAfterGoto = f("CS_RocketWaitAfterGoto");
        d.rocketPhase1 = f("CS_RocketPhase1");
        d.rocketPhase2 = f("CS_RocketPhase2");
        mShakeDelay = f("CS_Rocket_shake_start");
        mShakeDuration = f("CS_Rocket_shake_duration");
        mShakeStrength = f("CS_Rocket_shake_strenght");
        for (int i = 0; i < 3; ++i) {
            char key[24];
            std::snprintf(key, sizeof key, "CS_RocketSound%d", i + 1);
            d.rocketSound[i] = f(key);
        }
        d.rocketWaitAfterFinish = f("CS_RocketWaiterAfterFinish");
        mSupplyInjuredFF = info.GetInt("SupplyInjuredFF");
        mSupplyInjuredShooter = info.GetInt("SupplyInjuredShooter");
        mSupplyInjuredSharpShooter = info.GetInt("SupplyInjuredSharpShooter");
        mCountdown = f("Counter_till_mission_fail");
        d.hint04 = f("Hint04_warning");
        d.videoMessage = f("Video_message");
        d.hint05 = f("Hint05_warning");
        d.hint06 = f("Hint06_warning");
        mSlowMotionSpeed = f("CutSceneSlowMotionSpeed");
        d.fence = f("Time_ExplosionFence");
        d.wave2 = f("start_wave2");
        d.hint07 = f("Hint07_time");
        for (int i = 0; i < 13; ++i) {
            char key[24];
            // With i = 2 the key is Fanatic_Spawn_2b. AddTimers goes through the same suffix table
            // and gives this value to spawn_fanaticer_2b.
            std::snprintf(key, sizeof key, "Fanatic_Spawn_%s", kSpawnSuffixes[i]);
            d.spawn[i] = f(key);
        }
        mFanaticMoveSpeed = f("Fanatic_MoveSpeed");
        mFanaticMessageInterval = f("Fanatic_TimeBetweenToTriggerMsg");
        d.newUnit = f("FireHeliShowHintTime");
        mFireHeliReadyTime = f("FireHeliReadyTime");
    } else {
        // The failure is only printed. The mission goes on with the speeds above and default
        // durations, while the members read inside the branch keep what they held.
        ConPrint("?Mission parameters: cannot read %s", kParameterFile);
    }
    // Set outside the branch, so that the paths are ready with or without the file. The end speed
    // is passed before the start speed.
    mCameraPaths[kOpeningFlight].Set("cutscene", end[0], start[0]);
    mCameraPaths[kBombOneFlight].Set("rocketexplosion1", end[1], start[1]);
    mCameraPaths[kBombTwoFlight].Set("rocketexplosion2", end[1], start[1]);
    mCameraPaths[kApproachFlight].Set("rocketstart1", end[2], start[2]);
    mCameraPaths[kLaunchFlight].Set("rocketstart", end[3], start[3]);
}

void EMission2014_04::AddTimers() {
    EMissionTimers& timers = GetTimers();
    const Durations& d = mDurations;
    // Adding a timer does not start it. Only mission_countdown and the four timers of the last
    // loop begin to run in this method; the others wait for the step that needs them.
    const auto add = [&](const char* name, float seconds) { timers.AddTimer(BLString(name), 1, seconds); };
    add("vm_explosionOnFence", d.fence);
    add("hint07_time", d.hint07);
    for (int i = 0; i < 4; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "bomb_wave%d", i + 1);
        add(name, d.bombWave[i]);
    }
    add("bomb_halfburned", d.bombHalfBurned);
    add("bomb_fullburned", d.bombFullBurned);
    add("bomb_explosionwait", d.bombWait);
    add("rocketstart_launchwait_phase1", d.rocketPhase1);
    add("rocketstart_launchwait_phase2", d.rocketPhase2);
    for (int i = 0; i < 3; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "rocketstart_sound_%d", i + 1);
        add(name, d.rocketSound[i]);
    }
    add("rocket_startcameramovement", d.rocketWaitAfterGoto);
    add("rocketstart_wait", d.rocketWaitAfterFinish);
    add("camera_shake", mShakeDelay);
    add("newUnitTimer", d.newUnit);
    add("start_wave2", d.wave2);
    for (int i = 0; i < 13; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "spawn_fanaticer_%s", kSpawnSuffixes[i]);
        add(name, d.spawn[i]);
    }
    // Added directly, because the helper above passes 1 as the second argument and this timer
    // takes 0.
    timers.AddTimer(BLString("mission_countdown"), 0, 1.0f);
    timers.StartTimer(BLString("mission_countdown"));
    // The first entry names the pair type, from which the type of the whole braced list is
    // deduced; the entries after it can do without.
    for (const auto& [name, seconds] : {std::pair<const char*, float>{"countdown_hint04", d.hint04},
                                        {"video_message", d.videoMessage},
                                        {"countdown_hint05", d.hint05},
                                        {"countdown_hint06", d.hint06}}) {
        add(name, seconds);
        timers.StartTimer(BLString(name));
    }
    add("isFireHeliReady", mFireHeliReadyTime);
}

void EMission2014_04::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("2014_04", 0.0f);
    GetMissionScriptDisplay()->SetMusicLevel(0.0f);
    ReadParameters();
    AddTimers();
    ClassifyMapObjects();
    SetupSupplyHints();
    // The opening comes last: if its path gives nothing to fly, OnCameraPathEnded runs before this
    // call returns, and by then the timers, lists and hints must be in place.
    StartOpeningCutscene();
}

void EMission2014_04::StartOpeningCutscene() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    // Set before PlayFlight, which may call OnCameraPathEnded at once.
    mCutsceneState = kOpening;
    PlayFlight(kOpeningFlight, true);
}

// A result of 0 is taken to mean that no end of flight will follow, so the end is reported here;
// without this the mission would wait in the cutscene.
void EMission2014_04::PlayFlight(Flight flight, bool letterbox) {
    if (mCameraPaths[flight].Play(letterbox) == 0) OnCameraPathEnded();
}

// The first test in the chain that fits decides an object's role. The firestarter test stands
// outside the chain, so a fire starter can have another role as well.
void EMission2014_04::ClassifyMapObjects() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        const int32_t id = object->GetID();
        const BLString narrowName = object->GetNarrowName();
        // The pointer leads into narrowName, which therefore has to live as long as the pointer is
        // used.
        const char* narrow = narrowName.GetText();
        if (Is1404(object, u"wave1")) {
            mWaveOneIds.push_back(id);
        } else if (Is1404(object, u"wave2")) {
            mWaveTwoIds.push_back(id);
        } else if (missionkit::NameBegins(object, "s1")) {
            mStageOneIds.push_back(id);
        } else if (missionkit::NameBegins(object, "s2")) {
            mStageTwoIds.push_back(id);
            // Stage two starts hidden with its effect stopped, while stage one is left as the map
            // has it.
            object->Hide();
            object->StopParticleEffect();
            object->AddFlags(kFlagRevealLater);
        } else if (Is1404(object, u"mtw_shooter")) {
            mShooterVehicleId = id;
        } else if (Is1404(object, u"mtw_sharpshooter")) {
            mSharpShooterVehicleId = id;
        } else if (Has1404(object, "gateexplosion")) {
            const char* underscore = std::strchr(narrow, '_');
            // The text before the first underscore names the group, so gateexplosion1_debris and
            // gateexplosion1_gate both go to gateexplosion1. Without an underscore the whole name
            // is the group's.
            const std::string group = underscore ? std::string(narrow, underscore) : std::string(narrow);
            AssignGateObject(FindOrAddGateGroup(BLString(group.c_str())), object);
        } else if (Has1404(object, "terrorist")) {
            object->Hide();
            object->AddFlags(kFlagRevealLater);
            mFanaticIds.push_back(id);
        } else if (Has1404(object, "rocketexplosion1") || Has1404(object, "rocketexplosion2")) {
            // For rocketexplosion2_wave3 the site is mBombSites[1], and the marker _wave3 puts the
            // id into mWaveIds[2].
            BombSite& site = mBombSites[Has1404(object, "rocketexplosion1") ? 0 : 1];
            object->Hide();
            object->StopParticleEffect();
            for (int wave = 0; wave < 4; ++wave) {
                char marker[8];
                std::snprintf(marker, sizeof marker, "_wave%d", wave + 1);
                if (Has1404(object, marker)) site.mWaveIds[wave].push_back(id);
            }
        } else if (std::strcmp(narrow, "rocket_tower") == 0) {
            mRocketTowerId = id;
        }
        if (Has1404(object, "firestarter")) mFireStarterIds.push_back(id);
    }
    // A map without one of these leaves its identifier at -1, and what needs it is skipped.
    mFanaticWarningTriggerId = IdOf1404(scene->FindTriggerByName("terrorist_warning"));
    mBombSites[0].mTriggerId = IdOf1404(scene->FindTriggerByName("rocketexplosion1"));
    mBombSites[1].mTriggerId = IdOf1404(scene->FindTriggerByName("rocketexplosion2"));
    mExplosionAreaId = IdOf1404(scene->FindVirtualObjectByName("explosion"));
    mRocketLaunchAreaId = IdOf1404(scene->FindVirtualObjectByName("rocketlaunch_area"));
}

EMission2014_04::GateGroup& EMission2014_04::FindOrAddGateGroup(const BLString& name) {
    for (GateGroup& group : mGateGroups)
        if (std::strcmp(group.mName.GetText(), name.GetText()) == 0) return group;
    // Adding a group may move the ones already stored, so the returned reference is for use at
    // once, as ClassifyMapObjects does.
    mGateGroups.push_back(GateGroup{name, {}, {}, {}, {}});
    return mGateGroups.back();
}

void EMission2014_04::AssignGateObject(GateGroup& group, EGenericObject* object) {
    if (!object) return;
    const int32_t id = object->GetID();
    // The underscore is a needed part of each marker: the names that come here contain
    // gateexplosion, so a bare gate or expl would match them all. Gates and burning parts stay as
    // they are, while debris and explosion objects start hidden.
    if (Has1404(object, "_gate")) {
        group.mGateIds.push_back(id);
    } else if (Has1404(object, "_debris")) {
        object->Hide();
        group.mDebrisIds.push_back(id);
    } else if (Has1404(object, "_burn")) {
        group.mBurnIds.push_back(id);
    } else if (Has1404(object, "_expl")) {
        group.mExplosionIds.push_back(id);
        object->Hide();
        object->StopParticleEffect();
    }
}

void EMission2014_04::SetupSupplyHints() {
    SetReinforcementHint(202, BLWString(u"M04_sw2014_hint_supply00"));
    SetReinforcementHint(8, BLWString(u"M04_sw2014_hint_supply01"));
    SetReinforcementThreshold(8, 2);
    SetReinforcementHint(200, BLWString(u"M04_sw2014_hint_supply02"));
    SetReinforcementHint(7, BLWString(u"M04_sw2014_hint_supply03"));
    SetReinforcementHint(22, BLWString(u"M04_sw2014_hint_supply04"));
}

void EMission2014_04::AfterLoad() {
    SetupObjectives();
    mObjectivesSet = true;
}

void EMission2014_04::OnSaveLoaded() {
    // Outside these states no cutscene has to be resumed. The test also bounds the index into the
    // flights table further down.
    if (mCutsceneState < kOpening || mCutsceneState > kRocketLaunch) return;
    // The second argument is true for the opening alone, which matches the call in
    // StartOpeningCutscene.
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, mCutsceneState == kOpening);
    EMissionTimers& timers = GetTimers();
    // A flight that had ended before the save runs on by its timers and is not flown again.
    if ((mCutsceneState == kBombFlightOne || mCutsceneState == kBombFlightTwo) &&
        timers.IsRunning(BLString("bomb_explosionwait")))
        return;
    if (mCutsceneState == kRocketApproach && timers.IsRunning(BLString("rocket_startcameramovement"))) return;
    // The state's value is the index, so the order must follow the cutscene states. The launch
    // does not use its entry: Play is called directly there, and a result of 0 then brings no
    // OnCameraPathEnded.
    const Flight flights[] = {kOpeningFlight, kOpeningFlight,  kBombOneFlight,
                              kBombTwoFlight, kApproachFlight, kLaunchFlight};
    // The launch flight ends by its timer, not by its course.
    if (mCutsceneState == kRocketLaunch)
        mCameraPaths[kLaunchFlight].Play(false);
    else
        PlayFlight(flights[mCutsceneState], true);
}
