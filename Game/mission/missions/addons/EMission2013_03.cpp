/*
 * Prepares the mission when its map is loaded and then drives it by updates and timers. Set-up
 * reads the parameter file, sorts the map's objects by name into lists of identifiers, hides what
 * later scenes will show, and creates the timers before the opening flight begins. The parameters
 * must be read before the timers are added, because the timers take their durations from them.
 * From then on Update chooses how the extremists act, while OnTimer sends each expired timer by
 * its name to the bomb phase, the hints, the attack, the rocket scene or the convoy.
 */
#include "Game/mission/missions/addons/EMission2013_03.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/string.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace m1303 {

// The wide name folded to narrow lower case, for the tests of a name's parts.
std::string LowerName(Actor* actor) {
    // A null actor gives an empty name, which matches none of the name rules.
    std::string name = actor ? actor->GetNarrowName().GetText() : "";
    // Folds only the letters A to Z; other bytes stay as they are.
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return name;
}

// Compares the case as it stands, unlike the tests on LowerName: "Obj_Fire_Camp" does not contain
// "obj_fire_camp".
bool NarrowNameContains(Actor* actor, const char* part) {
    return actor && std::strstr(actor->GetNarrowName().GetText(), part) != nullptr;
}

} // namespace m1303

// Goes by the prototype's name, not the object's own, so a worker renamed in the map still counts.
// The whole name must match: a new variant needs its own entry in the list.
bool EMission2013_03::IsCivilWorker(const EGenericObject* object) {
    if (!object || !object->mPrototype) return false;
    const BLWString& name = object->mPrototype->GetName();
    for (const char16_t* worker :
         {u"Civil Worker 01", u"Civil Worker 02", u"Civil Worker 02_a", u"Civil Worker 03"})
        if (name.Compare(worker) == 0) return true;
    return false;
}

namespace m1303 {

// The path the map gave the object, -1 when none: the one it follows, else the one named
// as its standard path, else the path that carries its own name (as our maps give a
// person his way).
int32_t MapPathId(EGenericObject* object) {
    if (!object) return -1;
    if (object->mPath) return object->mPath->GetID();
    EScene* scene = GetScene();
    if (!scene) return -1;
    auto* person = dynamic_cast<EPerson*>(object);
    // A standard path that is named but not found in the scene does not end the search; the
    // object's own name is still tried below.
    if (person && person->mStandardPathName.GetLength() > 0)
        if (Actor* path = scene->FindPathByNameA(person->mStandardPathName.ToNarrow().GetText()))
            return path->GetID();
    Actor* own = scene->FindPathByNameA(object->GetNarrowName().GetText());
    return own ? own->GetID() : -1;
}

} // namespace m1303

using namespace m1303;

EMission2013_03::EMission2013_03() {
    SetMissionIndex(kMissionIndex);
}

EMission2013_03::~EMission2013_03() = default;

// Sets the flag without testing it, so a caller that wants the hint once must ask first. OnTimer
// passes mUseOrdered and mDroneSent here too, so after the spoken hint these read as if the player
// had acted.
void EMission2013_03::Hint(bool& flag, const char16_t* id) {
    flag = true;
    PlayHintVoice(id);
}

// Zero is a valid identifier here; a negative one means no vehicle. A null person is outside.
bool EMission2013_03::IsInsideVehicle(const EPerson* person) {
    return person && person->mTransportVehicleId >= 0;
}

// The sum is not held to 100 here, so the amounts the callers add must fit together. A negative
// amount lowers it.
void EMission2013_03::AddProgress(int32_t percent) {
    mProgressPercent += percent;
    GetMissionScriptDisplay()->SetDerrickPercent(mProgressPercent);
}

// --- Set-up ----------------------------------------------------------------------------

void EMission2013_03::ReadParameters() {
    // Back to the defaults first, so a second reading cannot keep durations from an earlier one.
    mTimerKeys = TimerKeys();
    EMissionInfo& info = GetInfo();
    // Without the file the members keep the values of the header, such as 600 seconds until the
    // bombs go off, and the camera paths below are not given their names.
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    ReadFloat(info, "Hint02TimeDefuseBombs", mHint02Time);
    ReadFloat(info, "Hint03TimeDefuseBombs2", mHint03Time);
    ReadFloat(info, "Hint04TimeDefuseBombs3", mHint04Time);
    ReadFloat(info, "Hint05SendSEKDrone", mHint05Time);
    // The integers are assigned outright, so whatever GetInt returns replaces the header's
    // default.
    mHint09InjuredWorkers = info.GetInt("Hint09NumInjuredWorker");
    ReadFloat(info, "Hint10TimeConvoyBlockedBeforeHint", mTimerKeys.mHint10);
    ReadFloat(info, "Hint11UseCrane", mHint11Time);
    ReadFloat(info, "Hint12HealWithDoc", mHint12Time);
    ReadFloat(info, "Hint16StartExtinguish", mHint16Time);
    mHint17CampFires = info.GetInt("Hint17NumFireObjects");
    mHint19DrillingFires = info.GetInt("Hint19NumFireDrillObjects");
    ReadFloat(info, "BombPartFailTime", mBombFailTime);
    ReadFloat(info, "BombDefuseTime", mBombDefuseTime);
    ReadFloat(info, "BombShowExplosionTime", mTimerKeys.mShowExplosion);
    ReadFloat(info, "RocketShooterIdleTime", mShooterIdleHintTime);
    ReadFloat(info, "CutSceneScene2_ShooterIdle", mShooterIdleTime);
    ReadFloat(info, "CutSceneScene2_ShooterAming", mShooterAimTime);
    ReadFloat(info, "TimeAttackerStartAttack", mAttackerStartTime);
    mAttackersToStop = info.GetInt("NumKilledAttacker");
    ReadFloat(info, "DamageAgainstWorker", mDamageAgainstWorker);
    const float startSpeed = info.GetFloat("CutSceneStart_CameraSpeedInMeters");
    mCameraPaths[kPathStart].Set("start", startSpeed, 0.0f);
    const float wheelSpeed = info.GetFloat("CutSceneScene2_CameraSpeedInMeters");
    mCameraPaths[kPathWheel].Set("wheel", wheelSpeed, wheelSpeed);
    const float rocketSpeed = info.GetFloat("CutSceneScene2_Goto_CSIM");
    mCameraPaths[kPathRocket].Set("rocket", rocketSpeed, rocketSpeed);
    ReadFloat(info, "CutSceneSlowMotionSpeed", mSlowMotionSpeed);
    ReadFloat(info, "CutSceneScene2_SlowMotionSpeed", mWheelSlowMotionSpeed);
    ReadFloat(info, "CutSceneScene2_ShowShooterTime", mTimerKeys.mShowShooter);
    ReadFloat(info, "CutSceneScene2_WaitAfterTime", mTimerKeys.mWaitAfter);
    ReadFloat(info, "CutSceneScene2_blackscreen", mBlackScreenTime);
    // Keys count from 1 and the array from 0: "CutSceneScene2_effect3" fills mEffects[2], which
    // times "action03", whose objects FileObject puts into mEffectIds[2]. The three must keep the
    // same numbering.
    for (int i = 0; i < 7; ++i) {
        const std::string key = "CutSceneScene2_effect" + std::to_string(i + 1);
        ReadFloat(info, key.c_str(), mTimerKeys.mEffects[i]);
    }
    ReadFloat(info, "CutSceneScene2_StartBurning", mTimerKeys.mStartFire);
    ReadFloat(info, "CutSceneScene2_ActionWorkerFleeTime", mTimerKeys.mWorkerFlee);
    ReadFloat(info, "CutSceneScene2_DelayActionWheelAnimation", mWheelAnimationDelay);
    ReadFloat(info, "CutSceneScene2_DelayActionHouseAnimation", mHouseAnimationDelay);
    ReadFloat(info, "CutSceneScene2_Sound_ConvoyHitWheel", mTimerKeys.mConvoyHitWheel);
    ReadFloat(info, "CutSceneScene2_Sound_WheelOnGround", mTimerKeys.mWheelOnGround);
    ReadFloat(info, "CutSceneScene2_CamShake_starttime", mTimerKeys.mShakeStart);
    ReadFloat(info, "CutSceneScene2_CamShake_Strength", mShakePower);
    ReadFloat(info, "CutSceneScene2_CamShake_Duration", mShakeDuration);
    mFailedInjuredWorkers = info.GetInt("FailedInjuredWorker");
    mMaxBurningCampFires = info.GetInt("NumMaxBurningFireObjects");
    mMaxBurningDrillingFires = info.GetInt("NumMaxBurningFireDrillObjects");
    mFailedInjuredCivil = info.GetInt("FailedInjuredCivil");
}

void EMission2013_03::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("2013_03", 0.0f);
    GetMissionScriptDisplay()->SetDerrickPercent(mProgressPercent);
    // Comes before AddTimers, which copies these durations into the timers; a value read later
    // would not reach them.
    ReadParameters();
    FileActors();
    SetSupplyHints();
    AddTimers();
    GetMissionScriptDisplay()->SetDerrickPercent(mProgressPercent);
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    // Set before the flight starts, because IsCameraPathHeld answers from this state and treats
    // the opening flight differently from the others.
    mCutsceneState = kOpeningFlight;
    // A map without the opening course would hold the cutscene for ever: it ends at once.
    if (mCameraPaths[kPathStart].Play(true) == 0) EndOpeningCutscene();
}

// Files one object by its lower-case name. The long chain stops at the first rule that fits, so
// its order matters, while the tests after it run for each object: one object can be a scene fire,
// a member of scene two and a camp fire at once. Lists keep identifiers, not pointers, and are
// filled in the order of the scene walk.
void EMission2013_03::FileObject(EGenericObject* object) {
    const int32_t id = object->GetID();
    const std::string name = LowerName(object);
    auto* person = dynamic_cast<EPerson*>(object);
    // The stronger way of hiding, with flag 0x2000 added, is used for the extremists, the shooter,
    // the launcher and the objects of scene two; the others are just hidden.
    const auto hideFlagged = [&] {
        object->Hide();
        object->AddFlags(0x2000);
    };
    RocketSceneObjects& r = mRocketScene;
    if (name == "w1") {
        mW1Ids.push_back(id);
    } else if (name == "w2") {
        mW2VehicleIds.push_back(id);
    } else if (name == "w3") {
        mW3VehicleIds.push_back(id);
    } else if (name.rfind("konvoi", 0) == 0) {
        // Gathered in the order of the walk; FileActors sorts the list once all objects are filed.
        mConvoyIds.push_back(id);
        object->Hide();
    } else if (name == "scene2_burn" ||
               (name.size() == 14 && name.compare(3, std::string::npos, "scene2_burn") == 0)) {
        // Either the bare name or any three characters before it, 3 + 11 = 14 in all.
        // "s2_scene2_burn" is taken here and again by the "s2" rule below, which hides it.
        mSceneTwoFireIds.push_back(id);
    } else if (name.size() == 6 && name.rfind("bomb0", 0) == 0 && name[5] >= '1' && name[5] <= '4') {
        // The digit picks the slot, so "bomb03" goes to index 2. A second object of the same name
        // would replace the first.
        mBombIds[name[5] - '1'] = id;
        object->RemoveFlags(EGenericObject::kFlagNotSelectable);
    } else if (name.size() == 11 && name.rfind("extremist0", 0) == 0 && name[10] >= '1' && name[10] <= '4') {
        // The path is looked up before the null path is set below, since MapPathId asks first for
        // the path the object holds. Unlike the bombs, the extremists stand in the order of the
        // walk, not by their digit.
        mAttackers.push_back(AttackerRecord{id, 0.0f, MapPathId(object), false});
        hideFlagged();
        if (person) person->SetBehaviour(13);
        object->SetPath(nullptr, true, 0.0f, false);
    } else if (name.size() > 6 && (name.compare(6, std::string::npos, "_pfx01") == 0 ||
                                   name.compare(6, std::string::npos, "_pfx02") == 0)) {
        // Any six characters may stand before the ending, as in "bomb01_pfx01". The length test
        // keeps compare from starting beyond the end of a short name, which would throw.
        object->Hide();
    } else if (name == "cutscene_terrorist") {
        r.mShooterId = id;
        hideFlagged();
        r.mShooterPathId = MapPathId(object);
        if (person) person->SetRole(EPerson::kRoleCivilian, false);
    } else if (name == "cutscene_rocket") {
        r.mRocketId = id;
        object->Hide();
    } else if (name == "cutscene_rocketlauncher") {
        r.mLauncherId = id;
        hideFlagged();
    } else if (name == "cutscene_rockettrail") {
        r.mTrailIds.push_back(id);
        object->Hide();
    } else if (name == "cutscene_rockettrail2") {
        r.mSecondTrailIds.push_back(id);
        object->Hide();
    } else if (name == "cutscene_rockettargetexplosion") {
        r.mTargetExplosionIds.push_back(id);
        object->Hide();
    } else if (name == "wheel_before") {
        // Of the wheel, car and tree sets, the objects marked "before" stay visible at the start;
        // those marked "action" or "after" are hidden.
        r.mWheelBeforeIds.push_back(id);
    } else if (name == "wheel_action") {
        r.mWheelActionIds.push_back(id);
        // Paused as well as hidden, so the animation does not run on unseen before the scene needs
        // it.
        object->PauseAnimations();
        object->Hide();
    } else if (name == "wheel_after") {
        r.mWheelAfterIds.push_back(id);
        object->Hide();
    } else if (name == "house_action") {
        r.mHouseActionId = id;
    } else if (name == "car_action") {
        r.mCarActionIds.push_back(id);
        object->PauseAnimations();
        object->Hide();
    } else if (name == "car_after") {
        r.mCarAfterIds.push_back(id);
        object->Hide();
    } else if (name == "tree_before") {
        r.mTreeBeforeIds.push_back(id);
    } else if (name == "tree_action") {
        r.mTreeActionIds.push_back(id);
        object->Hide();
    } else if (name.rfind("action_worker", 0) == 0) {
        r.mFleeingWorkerIds.push_back(id);
        object->Hide();
    } else if (name.size() == 8 && name.rfind("action0", 0) == 0 && name[7] >= '1' && name[7] <= '7') {
        // "action03" goes to index 2. Several objects may share a number and then belong to the
        // same effect.
        r.mEffectIds[name[7] - '1'].push_back(id);
        object->StopParticleEmission();
        object->Hide();
    } else if (name == "rocketdebris") {
        r.mDebrisIds.push_back(id);
        object->Hide();
    } else if (person && person->CanRepair()) {
        // The first two persons able to repair fill the two slots; further ones are not recorded.
        // A technician whose name fits an earlier rule does not get here.
        for (int32_t& slot : mTechnicianIds)
            if (slot < 0) {
                slot = id;
                break;
            }
    }
    // Whatever rule applied above.
    if (NarrowNameContains(object, "obj_fire_camp")) mCampFireIds.push_back(id);
    if (NarrowNameContains(object, "obj_fire_drilling")) mDrillingFireIds.push_back(id);
    // Only the first two letters count, so "s1" and "s2" take in whatever follows them.
    if (name.rfind("s1", 0) == 0) {
        mSceneOneIds.push_back(id);
    } else if (name.rfind("s2", 0) == 0) {
        mSceneTwoIds.push_back(id);
        hideFlagged();
        if (person) {
            // The drain is set to zero so that the injured of scene two lose no life while hidden.
            // The old value is kept with the identifier, because it could not be recovered from
            // the person afterwards.
            mSuspendedLifeLoss.emplace_back(id, person->mInjuredLifeDrain);
            person->mInjuredLifeDrain = 0.0f;
        }
    }
    // Asked of each object whatever its name, so a worker hidden for scene two is in this list as
    // well.
    if (IsCivilWorker(object)) mCivilWorkerIds.push_back(id);
}

void EMission2013_03::FileActors() {
    EScene* scene = GetScene();
    if (!scene) return;
    // Copied first: filing hides objects, which must not disturb the walk.
    std::vector<EGenericObject*> objects;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->value)) objects.push_back(object);
    // Filing appends to the lists, so a second run over the same scene would enter the objects
    // twice.
    for (EGenericObject* object : objects) FileObject(object);
    // The convoy in the byte order of the narrow names: "konvoi10" comes before "konvoi2".
    const auto narrow = [&](int32_t id) {
        // An identifier that no longer finds its object gives an empty name and sorts to the
        // front.
        Actor* actor = scene->FindObject(id);
        return std::string(actor ? actor->GetNarrowName().GetText() : "");
    };
    // The order decides which vehicle leads, as the lead is the first of the list. Case is not
    // folded here: "Konvoi2" comes before "konvoi1", since capitals have the lower byte values.
    // Equal names keep the order of the walk.
    std::stable_sort(mConvoyIds.begin(), mConvoyIds.end(),
                     [&](int32_t a, int32_t b) { return narrow(a) < narrow(b); });
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        Actor* v = n->value;
        if (!v) continue;
        // If several carry a teleport name, the last one found is kept, while the two wheel names
        // below collect all their bearers.
        if (NameIs(v, "teleport_away")) mTeleportAwayId = v->GetID();
        if (NameIs(v, "teleport_to")) mTeleportToId = v->GetID();
        if (NameIs(v, "b_wheel_s1")) mFreeAccessIds.push_back(v->GetID());
        if (NameIs(v, "b_wheel_s2")) mBarricadeIds.push_back(v->GetID());
    }
    // A trigger missing from the map leaves its identifier at -1.
    if (Actor* t = scene->FindTriggerByName("startcutscene")) mStartCutsceneTriggerId = t->GetID();
    if (Actor* t = scene->FindTriggerByName("escape")) mEscapeTriggerId = t->GetID();
    // The cast also covers a missing path: mRocketPathId then stays -1 and no collision mode is
    // set.
    if (auto* path = dynamic_cast<EPath*>(scene->FindPathByNameA("rocketpath"))) {
        mRocketScene.mRocketPathId = path->GetID();
        path->mCollisionMode = EPath::kCollisionIgnore;
    }
}

void EMission2013_03::SetSupplyHints() {
    struct Row {
        int32_t type;
        const char16_t* hint;
        int32_t threshold;
        int32_t replacement;
    };
    // Each row gives a vehicle type its hint, its threshold and the type sent in its place. Type
    // 22 is the one row with a different replacement: it gets 24 and shares that type's hint.
    static const Row rows[] = {
        {8, u"M03_sw2013_hint_nachschub_00", 2, 8},   {200, u"M03_sw2013_hint_nachschub_00", -1, 200},
        {7, u"M03_sw2013_hint_nachschub_01", 0, 7},   {24, u"M03_sw2013_hint_nachschub_02", 0, 24},
        {22, u"M03_sw2013_hint_nachschub_02", 0, 24}, {1, u"M03_sw2013_hint_nachschub_03", 0, 1},
    };
    for (const Row& row : rows) {
        SetReinforcementHint(row.type, BLWString(row.hint));
        SetReinforcementThreshold(row.type, row.threshold);
        SetReinforcementVehicle(row.type, row.replacement);
    }
}

// Registers the timers under the names that OnTimer and its helpers compare, so a name changed
// here must be changed there too. Those added with false are only made known and wait for a later
// StartTimer.
void EMission2013_03::AddTimers() {
    EMissionTimers& timers = GetTimers();
    const auto add = [&](const char* name, int32_t mode, float seconds, bool start) {
        timers.AddTimer(BLString(name), mode, seconds);
        if (start) timers.StartTimer(BLString(name));
    };
    constexpr int32_t kOnce = 1, kRepeat = 0;
    add("Hint02TimeDefuseBombs", kOnce, mHint02Time, true);
    add("Hint03TimeDefuseBombs2", kOnce, mHint03Time, true);
    add("Hint04TimeDefuseBombs3", kOnce, mHint04Time, true);
    add("Timer_Countdown", kRepeat, 1.0f, true);
    // The shown countdown and the "bombfail" timer run separately over the same time, so both must
    // take mBombFailTime. The display only counts down; it is "bombfail" that ends the wait.
    mCountdownLeft = mBombFailTime;
    add("showbombexplosiontimer", kOnce, mTimerKeys.mShowExplosion, false);
    add("Hint05SendSEKDrone", kOnce, mHint05Time, false);
    add("Hint10BlockedConvoi", kOnce, mTimerKeys.mHint10, false);
    add("Hint11UseCrane", kOnce, mHint11Time, false);
    add("Hint12HealWithDoc", kOnce, mHint12Time, false);
    add("Hint16StartExtinguish", kOnce, mHint16Time, false);
    add("BombDefuseTimer", kOnce, 1.0f, false);
    add("bombfail", kOnce, mBombFailTime, true);
    add("TimeAttackerStartAttack", kOnce, mAttackerStartTime, false);
    add("RocketShooterIdleTime", kOnce, mShooterIdleHintTime, false);
    add("RocketShooterIdleCutsineTimer", kOnce, mShooterIdleTime, false);
    for (int i = 0; i < 7; ++i) {
        // Counts from 1 like the parameter keys, so index 0 becomes "action01".
        const std::string name = "action0" + std::to_string(i + 1);
        add(name.c_str(), kOnce, mTimerKeys.mEffects[i], false);
    }
    add("startfire", kOnce, mTimerKeys.mStartFire, false);
    add("action_worker", kOnce, mTimerKeys.mWorkerFlee, false);
    add("CamShakeStartTime", kOnce, mTimerKeys.mShakeStart, false);
    add("mod:Audio/FX/destruction/explosion05.wav", kOnce, mTimerKeys.mConvoyHitWheel, false);
    add("mod:Audio/FX/destruction/traincrash02.wav", kOnce, mTimerKeys.mWheelOnGround, false);
    add("camerawait", kOnce, mTimerKeys.mShowShooter, false);
    // Fires two seconds before the black screen time is over: 5 seconds give 3. At 2 or less it
    // falls back to 1 second, so the duration is never zero or negative.
    add("blackbars", kOnce, mBlackScreenTime > 2.0f ? mBlackScreenTime - 2.0f : 1.0f, false);
    add("camerawaitafter", kOnce, mTimerKeys.mWaitAfter, false);
}

// --- The course ------------------------------------------------------------------------

void EMission2013_03::Update() {
    EMission::Update();
    // The attack, once started, is updated in either phase. The extremists strike from cover only
    // in the second phase and only until the attack begins.
    if (mSecondPhase) {
        if (mAttackStarted)
            UpdateAttack();
        else
            UpdateLurkingAttackers();
    } else if (mAttackStarted) {
        UpdateAttack();
    }
    // The window opens again should it have been closed; it shows the progress.
    GetMissionScriptDisplay()->SetDerrickPercent(mProgressPercent);
}

// The first matching name wins. Hints test their condition when the timer fires, not when it
// starts, so a player who has acted in the meantime does not hear them.
void EMission2013_03::OnTimer(const char* name, float seconds) {
    if (!name) return;
    const BLString timer(name);
    const auto is = [&](const char* other) { return timer.Compare(other) == 0; };
    if (is("Timer_Countdown")) {
        // Ticks once a second while fewer than four bombs are defused and stops at zero. From 600
        // the first tick shows "09:59"; 125 seconds read "02:05". After the fourth bomb the next
        // tick clears the text and removes the repeating timer, which would otherwise go on.
        if (mDefusedBombs <= 3) {
            mCountdownLeft = std::max(0.0f, mCountdownLeft - 1.0f);
            const int whole = int(mCountdownLeft);
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
            GetMissionDisplay()->SetCountdownText(text);
        } else {
            GetMissionDisplay()->SetCountdownText("");
            GetTimers().RemoveTimer(timer);
        }
    } else if (is("bombfail")) {
        // This timer is not stopped when the last bomb is defused, so the count is tested here;
        // without that the explosion would follow a success.
        if (mDefusedBombs < 4) StartBombFlight();
    } else if (is("showbombexplosiontimer")) {
        EndBombExplosion();
    } else if (is("Hint02TimeDefuseBombs")) {
        if (!mUseOrdered) Hint(mUseOrdered, u"M03_sw2013_hint02");
    } else if (is("Hint03TimeDefuseBombs2")) {
        if (mDefusedBombs < 4) Hint(mHint03Given, u"M03_sw2013_hint03");
    } else if (is("Hint04TimeDefuseBombs3")) {
        if (mDefusedBombs < 4) Hint(mHint04Given, u"M03_sw2013_hint04");
    } else if (is("BombDefuseTimer")) {
        // Cleared before the voice plays, so one request gives one hint. The timer running out
        // without a request does nothing.
        if (mHint20Pending) {
            mHint20Pending = false;
            PlayHintVoice(u"M03_sw2013_hint20");
        }
    } else if (is("Hint05SendSEKDrone")) {
        if (!mDroneSent) Hint(mDroneSent, u"M03_sw2013_hint05");
    } else if (is("TimeAttackerStartAttack")) {
        // Null because no single person set off this attack; it is skipped when the attack has
        // already begun some other way.
        if (!mAttackStarted) StartAttack(nullptr);
    } else if (!OnRocketTimer(timer)) {
        // Reached by names that OnRocketTimer has declined with false. The result is not used, so
        // a name unknown to both passes without effect.
        OnConvoyHintTimer(timer);
    }
    (void)seconds;
}
