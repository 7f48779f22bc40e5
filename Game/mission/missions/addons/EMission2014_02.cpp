/*
 * Prepares the mission's map and then governs how its objects come into play. OnMapLoaded fills in
 * the parameters, sorts the scene's objects by name into waves, stages, action steps, clouds and
 * spark groups, and starts the opening flight. The lists of ids built there are what the later
 * callbacks work on: AfterLoad sends the first wave to its entry point, and MayShowObject holds
 * back the second wave and one special vehicle until they are released. The parameters must be
 * read before the objects are sorted, because the number of action steps comes from the file.
 */
#include "Game/mission/missions/addons/EMission2014_02.h"

#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/trigger.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/console/console.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace m1402 {

constexpr const char16_t* kFlags1402[] = {
    u"M02_sw2014_hint00",        u"M02_sw2014_hint01",        u"M02_sw2014_hint02",
    u"M02_sw2014_hint03",        u"M02_sw2014_hint04",        u"M02_sw2014_hint05",
    u"M02_sw2014_hint06",        u"M02_sw2014_hint07",        u"M02_sw2014_hint08",
    u"M02_sw2014_hint09",        u"M02_sw2014_hint10",        u"M02_sw2014_hint_supply00",
    u"M02_sw2014_hint_supply01", u"M02_sw2014_hint_supply02", u"M02_sw2014_hint_supply03",
    u"M02_sw2014_hint_supply04", u"M02_sw2014_hint_supply05", u"M02_sw2014_hint_supply06",
    u"M02_sw2014_hint_supply07"};

// Finds the part anywhere in the name, with regard to case; null gives false.
bool Contains1402(const char* text, const char* part) {
    return text && part && std::strstr(text, part) != nullptr;
}

// The name up to its first "_" (the whole name without one).
std::string Head1402(const char* name) {
    // "cloud2_smoke" becomes "cloud2", which lets many objects share one group. The name must not
    // be null.
    const char* cut = std::strchr(name, '_');
    return cut ? std::string(name, size_t(cut - name)) : std::string(name);
}

} // namespace m1402

using namespace m1402;
using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::ReadFloat;
using missionkit::Resolve;

EMission2014_02::EMission2014_02() {
    SetMissionIndex(kMissionIndex);
    // Part of the saved form: a save holds these entries' flags in this order.
    GetFlagList().Clear();
    for (const char16_t* id : kFlags1402) GetFlagList().Add(id, 1);
    GetFailList().Clear();
    // Each failure has a supervisor text of its own with the same number.
    GetFailList().Add(u"M02_sw2014_fail01", u"M02_sw2014_superv_fail01", 1);
    GetFailList().Add(u"M02_sw2014_fail02", u"M02_sw2014_superv_fail02", 1);
    GetFailList().Add(u"M02_sw2014_fail03", u"M02_sw2014_superv_fail03", 1);
    GetFailList().Add(u"M02_sw2014_fail04", u"M02_sw2014_superv_fail04", 1);
    // The map's load builds the supply entries again before the mission's hints go in.
    GetReinforcementRequests().clear();
}

EMission2014_02::~EMission2014_02() = default;

// --- Set-up -----------------------------------------------------------------------------

EMission2014_02::EMissionToxicCloud& EMission2014_02::FindOrAddCloud(const std::string& name) {
    // Parameters, map objects and triggers all arrive here with a name, and whichever comes first
    // creates the cloud. The others then fill in their part of the same entry.
    for (EMissionToxicCloud& cloud : mClouds)
        if (cloud.mName == name) return cloud;
    // The start time and the trigger id begin at -1, meaning not yet known. Callers use the
    // returned reference at once and do not keep it.
    mClouds.push_back(EMissionToxicCloud{name, {}, -1.0f, -1});
    return mClouds.back();
}

void EMission2014_02::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // These locals start at 0 and are copied over all three paths below, so once the file is
    // loaded the speeds from OnMapLoaded no longer count.
    float openingStart = 0.0f, openingEnd = 0.0f, approachStart = 0.0f, approachEnd = 0.0f;
    float closeStart = 0.0f, closeEnd = 0.0f;
    ReadFloat(info, "CS_StartSpeed", openingStart);
    ReadFloat(info, "CS_EndSpeed", openingEnd);
    ReadFloat(info, "CS_MeteorGoto_CameraSpeed_Start", approachStart);
    ReadFloat(info, "CS_MeteorGoto_CameraSpeed_End", approachEnd);
    ReadFloat(info, "CS_Meteor_CameraSpeed_Start", closeStart);
    ReadFloat(info, "CS_Meteor_CameraSpeed_End", closeEnd);
    mCameraPaths[kPathOpening].mStartSpeed = openingStart;
    mCameraPaths[kPathOpening].mSpeed = openingEnd;
    mCameraPaths[kPathApproach].mStartSpeed = approachStart;
    mCameraPaths[kPathApproach].mSpeed = approachEnd;
    mCameraPaths[kPathCloseUp].mStartSpeed = closeStart;
    mCameraPaths[kPathCloseUp].mSpeed = closeEnd;
    ReadFloat(info, "CS_MeteorGoto_WaitTime", mMeteor.mGotoWaitTime);
    ReadFloat(info, "CS_MeteorGoto_ShowS2Objects", mMeteor.mShowStageTwoTime);
    // The action steps run while their keys hold a time above 0.
    mMeteor.mActionTimes.clear();
    // Numbering starts at 1 and the first gap ends it: with times 2 and 3.5 for action1 and
    // action2 and nothing above 0 for action3, there are two steps, even if action4 has a time.
    for (int n = 1;; ++n) {
        const float seconds = info.GetFloat(("CS_Meteor_action" + std::to_string(n)).c_str());
        if (!(seconds > 0.0f)) break;
        mMeteor.mActionTimes.push_back(seconds);
    }
    // One list of objects for each step. ClassifyMapObjects indexes into these lists, so the size
    // has to be settled before it runs.
    mMeteor.mActionObjectIds.resize(mMeteor.mActionTimes.size());
    ReadFloat(info, "CS_Meteor_shake_start", mMeteor.mShakeStart);
    ReadFloat(info, "CS_Meteor_shake_duration", mMeteor.mShakeDuration);
    ReadFloat(info, "CS_Meteor_shake_strenght", mMeteor.mShakeStrength);
    ReadFloat(info, "CS_Meteor_WaitTIme", mMeteor.mWaitTime);
    ReadFloat(info, "CS_Meteor_Sound1", mMeteor.mSound1Time);
    ReadFloat(info, "CS_Meteor_Sound2", mMeteor.mSound2Time);
    ReadFloat(info, "CS_Meteor_Sound3", mMeteor.mSound3Time);
    ReadFloat(info, "CS_Meteor_TimerStartBurning", mMeteor.mBurnStartTime);
    mSupplyInjuredFF = info.GetInt("SupplyInjuredFF");
    mSupplyInjuredFFABC = info.GetInt("SupplyInjuredFFABC");
    for (const char* group : {"spark01a", "spark01b", "spark02a", "spark02b"}) {
        // Adding 5 skips the letters "spark", so "spark01a" reads the key "Time_Spark01a".
        const std::string key = std::string("Time_Spark") + (group + 5);
        mSparkGroups.FindOrAdd(group).mDelay = info.GetFloat(key.c_str());
    }
    mHint03BurningObjects = info.GetInt("Hint03_BurningObjects");
    mHint04BurningObjects = info.GetInt("Hint04_BurningObjects");
    mMaxBurningObjects = info.GetInt("Fail_MaxBurnObj");
    mMaxSquadCarsLost = info.GetInt("Fail_MaxSquadCarsDestroyed");
    mStageTwoTrigger = info.GetInt("BurningObjectsToStartMissionState2");
    mImpactLifePercentPersons = info.GetInt("LifeForSquadPersonsInImpactZone");
    mImpactLifePercentVehicles = info.GetInt("LifeForSquadVehiclesInImpactZone");
    ReadFloat(info, "ToxicCloud_Time_grow", mCloudGrowTime);
    ReadFloat(info, "ToxicCloud_Time_shrink", mCloudShrinkTime);
    // Counts like the action steps. "ToxicCloud1" sets the start time of "cloud1"; a cloud
    // numbered beyond the first gap gets no start time here.
    for (int n = 1;; ++n) {
        const std::string number = std::to_string(n);
        const float seconds = info.GetFloat(("ToxicCloud" + number).c_str());
        if (!(seconds > 0.0f)) break;
        FindOrAddCloud("cloud" + number).mStartTime = seconds;
    }
    ReadFloat(info, "PersonContaminationLifeDrain", mContaminationLifeDrain);
    ReadFloat(info, "Time_ToxicHint07", mToxicHintTime);
}

void EMission2014_02::OnMapLoaded() {
    EMission::OnMapLoaded();
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    display->PlaySoundtrack("2014_02", 0.0f);
    display->SetMusicLevel(0.0f);
    // Without the file the flights and the rain keep these values.
    mCameraPaths[kPathOpening].mStartSpeed = 50.0f;
    mCameraPaths[kPathOpening].mSpeed = 200.0f;
    mCameraPaths[kPathApproach].mStartSpeed = 0.0f;
    mCameraPaths[kPathApproach].mSpeed = 50.0f;
    mCameraPaths[kPathCloseUp].mStartSpeed = 10.0f;
    mCameraPaths[kPathCloseUp].mSpeed = 50.0f;
    // Used when the file cannot be loaded; otherwise the value from the file replaces it.
    float rainStart = 300.0f;
    if (GetInfo().Load(kParameterFile)) {
        ReadParameters();
        rainStart = GetInfo().GetFloat("TimeRainFadeOut_Start");
        mRainFadeDuration = GetInfo().GetFloat("TimeRainFadeOut_Duration");
    } else {
        ConPrint("?Mission parameters: cannot read %s", kParameterFile);
    }
    // Started when the opening flight ends.
    GetTimers().AddTimer(BLString("rain_fadeout"), 1, rainStart);
    const char* names[] = {"cutscene", "meteorite_start", "meteorite"};
    // Entry i names the flight of path i, so the order of the names must match the path indices.
    // The speeds must be final by now, as Set receives them.
    for (int i = 0; i < 3; ++i)
        mCameraPaths[i].Set(names[i], mCameraPaths[i].mSpeed, mCameraPaths[i].mStartSpeed);
    // Needs what ReadParameters has set up. Without action steps, objects named "action" find no
    // list and are left as they stand.
    ClassifyMapObjects();
    SetupSupplyHints();
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    // State and running flag come before Play, so that ending the cutscene at once finds them set
    // and can clear them.
    mCutsceneState = kOpeningFlight;
    mCutsceneRunning = true;
    // A map without the flight's locations would hold the cutscene for ever.
    if (mCameraPaths[kPathOpening].Play(true) == 0) EndOpeningCutscene();
}

// Sorts by name in a chain where the first match wins, so an object whose name begins with "s2"
// goes to stage two even if "cloud" or "action" occurs later in it.
void EMission2014_02::ClassifyMapObjects() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        if (!object) continue;
        const BLString narrow = object->GetNarrowName();
        const char* name = narrow.GetText();
        const int32_t id = object->GetID();
        // Hides the object and marks it, so that the flag tells it apart from objects hidden for
        // other reasons.
        auto holdHidden = [object] {
            object->Hide();
            object->AddFlags(kFlagHiddenUntilShown);
        };
        if (NameIs(object, "wave1")) {
            mWaveOneIds.push_back(id);
        } else if (NameIs(object, "wave2")) {
            mWaveTwoIds.push_back(id);
        } else if (NameIs(object, "special_rw")) {
            mSpecialRwId = id;
        } else if (NameBegins(object, "s1")) {
            mStageOneIds.push_back(id);
        } else if (NameBegins(object, "s2")) {
            mStageTwoIds.push_back(id);
            holdHidden();
            if (auto* person = dynamic_cast<EPerson*>(object)) {
                // The drain is put aside together with the person's id and then set to 0, so that
                // an injured person does not lose life while still hidden. The stored pair allows
                // the value to be given back later.
                mHeldLifeLoss.emplace_back(id, person->mInjuredLifeDrain);
                person->mInjuredLifeDrain = 0.0f;
                ++mStageTwoPersons;
            }
        } else if (Contains1402(name, "action")) {
            // The number is read from the seventh character on and made zero-based: "action3"
            // gives step 2. A bare "action" gives -1, and so does a name without digits at that
            // place, since strtol then returns 0.
            const long step = std::strlen(name) > 6 ? std::strtol(name + 6, nullptr, 10) - 1 : -1;
            // Steps without a time in the file have no list, so their objects stay visible and
            // untouched.
            if (step >= 0 && size_t(step) < mMeteor.mActionObjectIds.size()) {
                mMeteor.mActionObjectIds[size_t(step)].push_back(id);
                holdHidden();
                object->StopParticleEffect();
            }
        } else if (Contains1402(name, "cloud")) {
            // The part before the "_" names the cloud, so "cloud2_a" and "cloud2_b" become members
            // of "cloud2", the entry that already holds the start time from the file.
            FindOrAddCloud(Head1402(name)).mMemberIds.push_back(id);
            object->StopParticleEmission();
            object->Hide();
            object->StopParticleEffect();
        } else if (Contains1402(name, "spark")) {
            // The same shortened name was used in ReadParameters, so the object joins the group
            // that already has its delay.
            EMissionObjectGroup& group = mSparkGroups.FindOrAdd(Head1402(name).c_str());
            mSparkGroups.AssignObject(group, object, -1.0f);
        } else if (NameIs(object, "cutscene_runner")) {
            mMeteor.mRunnerIds.push_back(id);
            holdHidden();
        }
        // These two tests stand outside the chain because their objects may belong to a group as
        // well: "s2_factory" is hidden with stage two and is also remembered as the factory that
        // OnPathAssigned looks towards.
        if (Contains1402(name, "firestarter")) mMeteor.mFireStarterIds.push_back(id);
        if (Contains1402(name, "s2_factory")) mFactoryId = id;
    }
    for (auto* n = scene->mTriggers.First(); n; n = scene->mTriggers.Next(n)) {
        auto* trigger = dynamic_cast<ETrigger*>(n->value);
        if (!trigger) continue;
        // A trigger is matched by its full name, without cutting at the "_", so it must be called
        // exactly like its cloud. One with another name makes an entry of its own, with no start
        // time.
        FindOrAddCloud(trigger->GetNarrowName().GetText()).mTriggerId = trigger->GetID();
        // Every trigger found here starts switched off.
        trigger->mActive = false;
    }
    if (Actor* zone = scene->FindVirtualObjectByName("s2_impactzone")) mImpactZoneId = zone->GetID();
    if (Actor* zone = scene->FindVirtualObjectByName("toxic_zone")) mToxicZoneId = zone->GetID();
}

void EMission2014_02::SetupSupplyHints() {
    const std::pair<int32_t, const char16_t*> hints[] = {
        {8, u"M02_sw2014_hint_supply00"},  {200, u"M02_sw2014_hint_supply01"},
        {7, u"M02_sw2014_hint_supply02"},  {24, u"M02_sw2014_hint_supply03"},
        {22, u"M02_sw2014_hint_supply03"}, {5, u"M02_sw2014_hint_supply04"}};
    // Types 24 and 22 are given the same hint text.
    for (const auto& [type, hint] : hints) SetReinforcementHint(type, BLWString(hint));
    // A lost small ambulance is made good by a large one.
    SetReinforcementVehicle(22, 24);
}

void EMission2014_02::AfterLoad() {
    EObjectiveList& objectives = GetObjectives();
    // Counted once at the start. With five injured the objective begins at 0 of 5, and
    // mInitialInjured keeps the 5.
    const int injured = GetStatistic("Injured Persons");
    objectives.Add(BLString(kObjectiveFires));
    objectives.AddWithCounts(BLString(kObjectiveInjured), 0, injured);
    mInitialInjured = injured;
    if (EScene* scene = GetScene())
        if (Actor* entry = scene->FindStartEntryPointByName("entry01"))
            for (EVehicle* vehicle : missionkit::ResolveAll<EVehicle>(mWaveOneIds))
                vehicle->mStartEntryPointId = entry->GetID();
    mObjectivesSet = true;
}

// --- Map objects as they come -----------------------------------------------------------

void EMission2014_02::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    if (vehicle) vehicle->RemoveFlags(EGenericObject::kFlagNotSelectable);
}

void EMission2014_02::OnPersonSpawned(EPerson* person, const char* pathName) {
    // Only paths with "worker_sup" in their name matter; other spawned persons are left alone.
    if (!person || !Contains1402(pathName, "worker_sup")) return;
    // The spawn point is looked up by the person's own narrow name, so the two must share it. The
    // point is then switched off.
    if (EScene* scene = GetScene())
        if (auto* point =
                dynamic_cast<ESpawnPoint*>(scene->FindSpawnPointByName(person->GetNarrowName().GetText())))
            point->SetActive(false, true);
}

// Turns a worker towards the factory as soon as the path is assigned, without moving the person
// from the spot.
void EMission2014_02::OnPathAssigned(EGenericObject* object, EPath* path) {
    auto* person = dynamic_cast<EPerson*>(object);
    if (!person || !path || !Contains1402(path->GetNarrowName().GetText(), "worker_sup")) return;
    auto* factory = Resolve<EGenericObject>(mFactoryId);
    if (!factory) return;
    const VisVector_cl from = person->mPosition;
    // Only the ground plane counts; a difference in height is left out, so the person stays
    // upright.
    float dx = factory->mPosition.x - from.x, dy = factory->mPosition.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Standing on the factory's own spot there is nowhere to look.
    if (length <= 0.0f) return;
    // Brings the direction to length 1: an offset of 3 and 4 has length 5 and becomes 0.6 and 0.8.
    dx /= length;
    dy /= length;
    VisMatrix3x3_cl facing;
    // The first column points at the factory, the second is the same direction turned by 90
    // degrees and the third is straight up. For 0.6 and 0.8 the second column is -0.8 and 0.6.
    facing.SetColumns(VisVector_cl(dx, dy, 0), VisVector_cl(-dy, dx, 0), VisVector_cl(0, 0, 1));
    person->SetTransformAndPlace(from, facing);
}

bool EMission2014_02::MayShowObject(int32_t objectId) {
    // A second-wave vehicle stays hidden until the wave is released and no cutscene runs. The
    // query that finds both true still answers no, but it queues the arrival delay and drops the
    // id, so a later query gets past this loop.
    for (auto held = mWaveTwoIds.begin(); held != mWaveTwoIds.end(); ++held) {
        if (*held != objectId) continue;
        if (mWaveTwoReleased && mCutsceneState == kNoCutscene) {
            // The vehicle waits its own arrival delay and comes at a later query.
            if (auto* vehicle = Resolve<EVehicle>(objectId))
                vehicle->PushActionWait(0, vehicle->mArrivalDelay);
            mWaveTwoIds.erase(held);
        }
        // Leaving at once also means that the iterator is not used again after the erase.
        return false;
    }
    // This id is not dropped on release as those of the wave are; the released field alone
    // decides. The test against 0 keeps a negative id from being held back.
    if (objectId == mSpecialRwId && objectId >= 0 && !mSpecialRwReleased) return false;
    return true;
}

void EMission2014_02::GetVehicleCrew(EVehicle* vehicle, BLString& crew) {
    // Vehicles with neither name keep the crew text that the caller passed in.
    if (!vehicle) return;
    if (NameIs(vehicle, "wave1"))
        crew = BLString();
    else if (NameIs(vehicle, "special_rw"))
        crew = BLString("FIREFIGHTERABC,FIREFIGHTERABC");
}
