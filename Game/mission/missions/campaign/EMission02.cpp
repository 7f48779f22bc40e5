/*
 * Runs the second campaign mission from set-up to result. Loading the map reads the tuning values,
 * files vehicles, persons and named objects by id, hides what the story shows later and starts the
 * timers. From then on, event hooks keep the counts of roles, vehicles and contaminated persons up
 * to date, play one-off hints and call in replacements from limited supplies. CheckResult turns
 * those counts and the game statistics into objective progress and a verdict, and the text methods
 * translate the stored failure reason. Objects are kept as ids and resolved at each use, since
 * they may be gone by then.
 */
#include "Game/mission/missions/campaign/EMission02.h"

#include "Game/mission/EMissionInfo.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
#include <string>

using missionkit::NameIs;
using missionkit::Resolve;

namespace m02 {

// An object that has left the scene or was never there: nothing is hidden.
constexpr uint32_t kScriptHiddenFlag = 0x80000000u;

// The result is the slot in mVehicles, which runs parallel to kCountedTypes; the loop bound of 8
// has to match that table. A type outside the table gives -1, so callers must test for i >= 0
// before indexing.
int TypeIndex(int32_t type) {
    for (int i = 0; i < 8; ++i)
        if (EMission02::kCountedTypes[i] == type) return i;
    return -1;
}

// An id that resolves to no object is passed over, so callers can hand in ids without checking
// them first.
void HideActor(int32_t id) {
    if (auto* object = Resolve<EGenericObject>(id)) object->Hide();
}

} // namespace m02

using namespace m02;

EMission02::EMission02() {
    SetMissionIndex(kMissionIndex);
}

EMission02::~EMission02() = default;

// --- Set-up -----------------------------------------------------------------------------

void EMission02::ReadParameters() {
    // If the file cannot be loaded, every tuning member keeps the value it already had, and the
    // clamp at the end is skipped as well.
    EMissionInfo& info = GetInfo();
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    const char* hints[] = {"Hint03Time", "Hint04Time", "Hint09Time", "Hint10Time",
                           "Hint13Time", "Hint14Time", "Hint24Time"};
    // Runs parallel to the names above: entry i of one belongs to entry i of the other. A new hint
    // time needs a line in both and a higher loop bound.
    float* hintFields[] = {&mHint03Time, &mHint04Time, &mHint09Time, &mHint10Time,
                           &mHint13Time, &mHint14Time, &mHint24Time};
    for (int i = 0; i < 7; ++i) ReadFloat(info, hints[i], *hintFields[i]);
    ReadFloat(info, "Jumper01WaitingTime", mJumper01WaitingTime);
    ReadFloat(info, "Jumper02WaitingTime", mJumper02WaitingTime);
    ReadFloat(info, "HangingPersonRescueTime", mHangingPersonRescueTime);
    ReadFloat(info, "HangingPersonFallDownTime", mHangingPersonFallDownTime);
    // The position of a name is its index in mSupply, so the list must follow the order of the
    // kSupply constants that the loss hooks use.
    const char* supplies[kSupplyCount] = {"SupplyCountPoliceSirenworkUnitsHurts",
                                          "SupplyCountDoctorUnitsHurts",
                                          "SupplyCountParamedicTeamUnitsHurts",
                                          "SupplyCountFiremanSirenworkUnitsHurts",
                                          "SupplyCountDestroyedRTW",
                                          "SupplyCountDestroyedDLK",
                                          "SupplyCounterRW",
                                          "SupplyCountDestroyedPHC",
                                          "SupplyCountDestroyedASF",
                                          "SupplyCounterBH"};
    for (int i = 0; i < kSupplyCount; ++i) mSupply[i] = info.GetInt(supplies[i]);
    mMaxDeadCivilians = info.GetInt("MaxDeadCivilianToMissionFail");
    mMaxDeadSquads = info.GetInt("MaxDeadSquadsToMissionFail");
    ReadFloat(info, "Cutscene_Intro_CameraSpeed", mIntroCameraSpeed);
    ReadFloat(info, "Cutscene_Station9_CameraTransitionTime", mStation9TransitionTime);
    ReadFloat(info, "Cutscene_Station9_WaitingTime", mStation9WaitingTime);
    ReadFloat(info, "Cutscene_Station9_PersonWillBeVisibleTime", mStation9VisibleTime);
    ReadFloat(info, "Cutscene_FinalCutscene_CameraTransitionTime", mFinalTransitionTime);
    ReadFloat(info, "CatMeowsTimeInterval", mCatMeowsInterval);
    mCountPeopleInEvakHouse = info.GetInt("CountPeopleInEvakHouse");
    ReadFloat(info, "MinContaminationTime", mMinContaminationTime);
    ReadFloat(info, "MaxContaminationTime", mMaxContaminationTime);
    const char* sparks[kSparkSources] = {"Spark01Time", "Spark03Time", "Spark04Time", "Spark06Time",
                                         "Spark07Time", "Spark08Time", "Spark09Time", "Spark10Time"};
    for (int i = 0; i < kSparkSources; ++i) ReadFloat(info, sparks[i], mSparkTime[i]);
    ReadFloat(info, "MissionFinishedTime", mMissionFinishedTime);
    mTrucksToPlayHint = info.GetInt("NumberOfArrivedTrucksToPlayHint");
    mTrucksToFadeOut = info.GetInt("NumberOfArrivedTrucksToFadeOutCutscene");
    ReadFloat(info, "Cutscene_ExplodingHouse_CameraTransitionTime", mExplodingTransitionTime);
    ReadFloat(info, "Cutscene_ExplodingHouse_WaitingTime", mExplodingWaitingTime);
    ReadFloat(info, "Cutscene_ExplodingHouse_BlackScreenDurationTime", mExplodingBlackTime);
    ReadFloat(info, "IllPersonContaminationLifeDrain", mIllLifeDrain);
    // A negative drain is raised to 0, for example -2 becomes 0. FilePerson copies the result into
    // each ill person, so the clamp has to happen before persons are filed.
    mIllLifeDrain = std::max(0.0f, mIllLifeDrain);
}

void EMission02::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("2", 0.0f);
    EScene* scene = GetScene();
    if (scene) {
        scene->SetTimeOfDay(11, 0, 0);
        scene->SetTimeSpeed(12);
    }
    // Has to run before the filing and the timers below: FilePerson uses the life drain read here,
    // and the timers take their lengths from it.
    ReadParameters();
    if (scene) {
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            if (auto* vehicle = dynamic_cast<EVehicle*>(n->value)) FileVehicle(vehicle);
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* person = dynamic_cast<EPerson*>(n->value)) FilePerson(person);
        // Comes after the persons because it gives each entry in mRoof its house, and those
        // entries are made by FilePerson.
        FileOthers();
    }
    missionkit::StartTimer(*this, "Timer_Hint03", mHint03Time);
    missionkit::StartTimer(*this, "Timer_Hint09", mHint09Time);
    missionkit::StartTimer(*this, "Timer_Hint14", mHint14Time);
    missionkit::StartTimer(*this, "Timer_Hint24", mHint24Time);
    for (auto [name, seconds] : {std::pair{"Timer_CatMeowsTimer", mCatMeowsInterval},
                                 std::pair{"Timer_PersonBecomeIllTimer", mMinContaminationTime}}) {
        GetTimers().AddTimer(BLString(name), 0, seconds);
        GetTimers().StartTimer(BLString(name));
    }
    StartOpeningFlight();
}

// Vehicles of types 6, 7 and 8 lose their extinguishing and cooling commands and their cannon for
// this mission. Separately, a vehicle of a counted type raises its slot in mVehicles, which
// OnVehicleWrecked lowers again and CheckResult tests for 0.
void EMission02::FileVehicle(EVehicle* v) {
    const int32_t type = v->GetVehicleType();
    if (type == 6 || type == 7 || type == 8) {
        for (const char* command : {"Extinguish", "Cool"})
            if (v->HasCommand(command)) v->RemoveCommand(command);
        v->SetCannonEnabled(false);
    }
    if (const int i = TypeIndex(type); i >= 0) ++mVehicles[i];
}

// The first test that passes decides, so a person who can heal counts as a medic whatever else
// they can do. Persons without any of the four abilities give -1 and are left out of mRoles.
int EMission02::RoleOf(EPerson* person) const {
    if (person->CanHeal()) return kMedic;
    if (person->IsStretcherBearer()) return kBearer;
    if (person->CanUseRoadBlock()) return kPolice;
    if (person->IsFirefighter()) return kFirefighter;
    return -1;
}

// Sorts one person into the mission's tables. The general counts come first, then the named parts
// in the story, whose ids are kept so that later steps can find them again. Several of these
// persons are hidden until the story needs them.
void EMission02::FilePerson(EPerson* p) {
    const int32_t id = p->GetID();
    if (!p->IsHealthy()) ++mInjuredAtStart;
    if (p->IsFirefighter() && p->HasCommand("Cool")) p->RemoveCommand("Cool");
    if (p->IsContaminated()) ++mContaminatedCount;
    if (NameIs(p, "ill")) {
        // The contamination state at this moment is stored next to the id, so the entry records
        // how the person started out.
        mIll.push_back({id, p->IsContaminated()});
        p->mContaminationLifeDrain = mIllLifeDrain;
    }
    for (int i = 0; i < 2; ++i)
        if (NameIs(p, i == 0 ? "06_persononroof01" : "06_persononroof02")) {
            // The house stays open here because house ids are not known yet; FileOthers fills it
            // in.
            mRoof.push_back({id, p->GetName(), -1});
            p->mScriptValueA = 1;
        }
    if (const int role = RoleOf(p); role >= 0) ++mRoles[role];
    if (NameIs(p, "02_cat")) {
        mCat = id;
        p->PushActionNOP(4);
    } else if (NameIs(p, "04_injured")) {
        mInjured04 = id;
        p->Hide();
    } else if (NameIs(p, "09_hangingperson01") || NameIs(p, "09_hangingperson02")) {
        mHanging[NameIs(p, "09_hangingperson01") ? 0 : 1] = id;
        p->Hide();
        p->AddFlags(kScriptHiddenFlag);
    } else if (NameIs(p, "s2_08_victim01") || NameIs(p, "s2_victim02")) {
        mHiddenVictim[NameIs(p, "s2_08_victim01") ? 0 : 1] = id;
        p->Hide();
        // Takes back the count made at the top of this method: a victim hidden at the start must
        // not show up in the total of injured persons. The health test mirrors the earlier one, so
        // a healthy victim changes nothing.
        if (!p->IsHealthy()) --mInjuredAtStart;
    }
}

namespace m02 {

// Ties an object name to the mission member that receives the id of the object found under it.
struct NamedSlot {
    const char* name;
    int32_t* slot;
};

} // namespace m02

// Finds the named houses, objects and spawn points and stores their ids, then links roof persons
// to houses and hides or stops what must not be seen yet. The order matters: the links and the
// hiding both read slots that the search fills. A name found nowhere leaves its slot as it was.
void EMission02::FileOthers() {
    EScene* scene = GetScene();
    // One object may fill several roles; every table is asked for each.
    const NamedSlot slots[] = {
        {"02_op_dlkonly", &mCatHouse},
        {"04_building", &mBuilding04},
        {"09_oh01_dlkandjumppad", &mHangingHouse[0]},
        {"09_oh02_dlkandjumppad", &mHangingHouse[1]},
        {"08_letsburn", &mLetsBurn},
        {"bank", &mBank},
        {"sparks09b_house", &mRoofHouse[0]},
        {"sparks01b_house", &mRoofHouse[1]},
        {"maxlib2", &mMaxlib2},
        {"maxlib", &mMaxlib},
        {"s2_08_after", &mAfter},
        {"sparks09a_09_building01", &mStation9House[0]},
        {"09_building02", &mStation9House[1]},
        {"evak01", &mEvakHouse[0]},
        {"sparks04a_evak02", &mEvakHouse[1]},
        {"evak03", &mEvakHouse[2]},
        {"evak05", &mEvakHouse[3]},
        {"sparks01a", &mSparkSource[0]},
        {"sparks03a", &mSparkSource[1]},
        {"sparks04a_evak02", &mSparkSource[2]},
        {"sparks06a", &mSparkSource[3]},
        {"sparks07a", &mSparkSource[4]},
        {"sparks08a", &mSparkSource[5]},
        {"sparks09a_09_building01", &mSparkSource[6]},
        {"sparks10a", &mSparkSource[7]},
        {"sparks01b_house", &mSparkTarget[0]},
        {"sparks03b", &mSparkTarget[1]},
        {"sparks04b", &mSparkTarget[2]},
        {"spark06b", &mSparkTarget[3]},
        {"spark07b", &mSparkTarget[4]},
        {"sparks08b", &mSparkTarget[5]},
        {"sparks09b_house", &mSparkTarget[6]},
        {"sparks10b", &mSparkTarget[7]},
        {"02_tree", &mTree},
        {"09_explosion01", &mStation9Explosion[0]},
        {"09_explosion02", &mStation9Explosion[1]},
        {"sparks01_1", &mSparkEmitter[0]},
        {"sparks01_2", &mSparkEmitter[1]},
        {"sparks03", &mSparkEmitter[2]},
        {"sparks04", &mSparkEmitter[3]},
        {"sparks06", &mSparkEmitter[4]},
        {"sparks07", &mSparkEmitter[5]},
        {"sparks08", &mSparkEmitter[6]},
        {"sparks09", &mSparkEmitter[7]},
        {"sparks10_1", &mSparkEmitter[8]},
        {"sparks10_2", &mSparkEmitter[9]},
        {"s1_glas", &mGlass1},
        {"s2_glas", &mGlass2},
        {"08_explosion01", &mExplosion08[0]},
        {"08_explosion02", &mExplosion08[1]},
        {"08_explosion03", &mExplosion08[2]},
        {"08_explosion04", &mExplosion08[3]},
        {"08_explosion05", &mExplosion08[4]},
    };
    // Shared by all three maps, so "first" means first in the order open houses, houses, objects.
    // With matches 10, 11 and 12, mBefore gets 10, and mBeforeSecond gets 11 and then 12.
    int beforeSeen = 0;
    for (EScene::ActorMap* map : {&scene->mOpenHouses, &scene->mHouses, &scene->mObjects})
        for (auto* n = map->First(); n; n = map->Next(n)) {
            Actor* actor = n->value;
            if (!actor) continue;
            // There is no break, because a name may be listed twice: "sparks04a_evak02" fills both
            // mEvakHouse[1] and mSparkSource[2]. If two actors match the same name, the later one
            // replaces the earlier.
            for (const NamedSlot& s : slots)
                if (NameIs(actor, s.name)) *s.slot = actor->GetID();
            // The intact house's first entry is the house that explodes; a second one
            // is the part whose fire stops the illnesses.
            if (NameIs(actor, "s1_08_before")) (beforeSeen++ == 0 ? mBefore : mBeforeSecond) = actor->GetID();
            // Intact and ruined parts may be many, so they are collected in lists instead of
            // single slots. The ruined ones are hidden further down.
            if (NameIs(actor, "s1")) mIntactParts.push_back(actor->GetID());
            if (NameIs(actor, "s2") || NameIs(actor, "s2_08_block01") || NameIs(actor, "s2_08_block02"))
                mRuinParts.push_back(actor->GetID());
        }
    const char* spawns[4] = {"evak01_spawn", "evak02_spawn", "evak03_spawn", "evak05_spawn"};
    for (int i = 0; i < 4; ++i)
        if (Actor* point = scene->FindSpawnPointByName(spawns[i])) mEvakSpawn[i] = point->GetID();
    if (Actor* point = scene->FindSpawnPointByName("convoy01")) mConvoySpawn = point->GetID();
    if (Actor* area = scene->FindVirtualObjectByName("s2_08_tobarricade")) mToBarricade = area->GetID();
    // The person's name picks the house: the first roof person gets mRoofHouse[0], and any other
    // entry gets mRoofHouse[1].
    for (RoofEntry& entry : mRoof)
        entry.mHouse =
            NameIs(Resolve<Actor>(entry.mPerson), "06_persononroof01") ? mRoofHouse[0] : mRoofHouse[1];

    // What the story shows later.
    for (int32_t id : {mAfter, mGlass2}) HideActor(id);
    for (int32_t id : mRuinParts) HideActor(id);
    for (int i = 0; i < 2; ++i)
        if (auto* house = Resolve<EGenericObject>(mHangingHouse[i])) {
            house->Hide();
            house->HideModel();
        }
    if (auto* house = Resolve<EGenericObject>(mCatHouse)) house->HideModel();
    // Gathers the spark emitters and both sets of explosions into one list so that a single loop
    // can silence them. Their effects would otherwise be able to play from the start of the map.
    std::vector<int32_t> emitters(std::begin(mSparkEmitter), std::end(mSparkEmitter));
    emitters.insert(emitters.end(), {mStation9Explosion[0], mStation9Explosion[1]});
    emitters.insert(emitters.end(), std::begin(mExplosion08), std::end(mExplosion08));
    for (int32_t id : emitters)
        if (auto* object = Resolve<EGenericObject>(id)) object->StopParticleEffect();
}

// The ids given here are the keys CheckResult looks up, so a renamed objective has to change in
// both places. The first two start at 0 of the number present now; CheckResult recomputes both
// figures later.
void EMission02::AfterLoad() {
    EObjectiveList& objectives = GetObjectives();
    objectives.AddWithCounts(BLString("M02_OBJECTIVE_01"), 0, GetStatistic("Contaminated Persons"));
    objectives.AddWithCounts(BLString("M02_OBJECTIVE_02"), 0, GetStatistic("Injured Persons"));
    objectives.Add(BLString("M02_OBJECTIVE_03"));
}

// Firefighters who join with a vehicle's crew lose "Cool" here, as those already on the map did in
// FilePerson.
void EMission02::OnCrewMemberAdded(EPerson* person, EVehicle* /*vehicle*/) {
    if (person && person->IsFirefighter() && person->HasCommand("Cool")) person->RemoveCommand("Cool");
}

// Refuses just "GetFirehose". Every other command is allowed, and so is a null one, which is
// tested before the string is built.
bool EMission02::MayTakeEquipment(const char* command, EGenericObject* /*unit*/) {
    return !(command && BLString(command).Compare("GetFirehose") == 0);
}

// --- Result -------------------------------------------------------------------------------

int EMission02::CheckResult() {
    // Returns 0 while the mission runs, 1 when it is won and 2 when it is lost. Objectives are
    // refreshed first, then failure is tested, then success, so a loss found in the same pass as a
    // victory wins.
    EObjectiveList& objectives = GetObjectives();
    const BLString two("M02_OBJECTIVE_02");
    // The total grows with each new injury. With 3 injured at the start, 5 injuries since and 2
    // still injured, the objective reads 6 of 8. The count is held at 0 or above in case more are
    // injured than the total accounts for.
    const int total = GetStatistic("Person injuries") + mInjuredAtStart;
    const int left = GetStatistic("Injured Persons");
    objectives.SetCount(two, std::max(0, total - left));
    objectives.SetTotal(two, total);
    if (objectives.Find(two)) {
        // The objective can go back and forth: it is done when nobody is left injured and opens
        // again on the next injury. Testing IsDone first makes each message play on the change and
        // not on every check.
        if (!objectives.IsDone(two) && left == 0) {
            PlaySupervisorMessage(u"HINT_M02_OBJ_03");
            objectives.SetDone(two, true);
        } else if (objectives.IsDone(two) && left > 0) {
            PlaySupervisorMessage(u"HINT_M02_OBJ_04");
            objectives.SetDone(two, false);
        }
    }
    const BLString three("M02_OBJECTIVE_03");
    if (objectives.Find(three) && !objectives.IsDone(three) && mMaxlibBurns) {
        PlaySupervisorMessage(u"HINT_M02_OBJ_05");
        objectives.SetDone(three, true);
    }
    // A contamination hook runs before the person's own flag is set, so the count and the
    // statistic may disagree for a moment. This pass just clears the mark and leaves the first
    // objective alone; the next pass without a new change updates it.
    if (mContaminationChanged) {
        mContaminationChanged = false;
    } else {
        const BLString one("M02_OBJECTIVE_01");
        const int v = GetStatistic("Contaminated Persons");
        // Shows how many are cured: with 6 counted and 2 still contaminated, it reads 4 of 6.
        objectives.SetCount(one, mContaminatedCount - v);
        objectives.SetTotal(one, mContaminatedCount);
        if (objectives.Find(one)) {
            if (!objectives.IsDone(one) && v == 0) {
                PlaySupervisorMessage(u"HINT_M02_OBJ_01");
                objectives.SetDone(one, true);
            } else if (objectives.IsDone(one) && v != 0) {
                PlaySupervisorMessage(u"HINT_M02_OBJ_02");
                objectives.SetDone(one, false);
            }
        }
    }
    // The first matching reason is kept: a lost role, then deaths, then a lost vehicle type. A
    // count of exactly 0 means lost, so the filing must have found at least one person of each
    // role and one vehicle of each counted type before the first check. The death limits are
    // inclusive: a limit of 5 fails at the fifth death.
    int reason = kNotFailed;
    if (std::find(std::begin(mRoles), std::end(mRoles), 0) != std::end(mRoles))
        reason = kUnitsInjured;
    else if (GetStatistic("Civil deaths") >= mMaxDeadCivilians ||
             GetStatistic("Squad deaths") >= mMaxDeadSquads)
        reason = kTooManyDied;
    else if (std::find(std::begin(mVehicles), std::end(mVehicles), 0) != std::end(mVehicles))
        reason = kVehiclesLost;
    if (reason != kNotFailed) {
        // Kept in a member because the failure texts are fetched by separate calls that switch on
        // it.
        mFailReason = reason;
        GetMissionScriptDisplay()->SetMusicLevel(0.5f);
        return 2;
    }
    // Finishing the objectives does not win at once; it starts the final cutscene, a single time
    // thanks to mFinalStarted. The win is reported when mMissionFinished is set. The count test
    // keeps an empty objective list from passing as complete.
    if (objectives.GetCount() > 0 && objectives.AreAllDone() && !mFinalStarted) StartFinalCutscene();
    if (mMissionFinished) {
        GetMissionScriptDisplay()->SetMusicLevel(0.6f);
        return 1;
    }
    return 0;
}

BLWString EMission02::GetFailureTextId() {
    switch (mFailReason) {
        case kUnitsInjured: return BLWString(u"TOO_MANY_UNITS_INJURED");
        case kTooManyDied: return BLWString(u"TOO_MANY_DIED");
        case kVehiclesLost: return BLWString(u"TOO_MANY_SQUAD_VEHICLES_DESTROYED");
    }
    return BLWString(u"UNKNOWN");
}

BLWString EMission02::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kUnitsInjured:
        case kTooManyDied: return BLWString(u"SUPERV_M02_FAIL01");
        case kVehiclesLost: return BLWString(u"SUPERV_M02_FAIL02");
    }
    return BLWString(u"UNKNOWN");
}

// Deaths outrank the score: with 3 dead, even a score of 0.95 gets the RES02 text. With up to 2
// dead, 0.9 or more earns RES01, and lower scores use the common result texts.
BLWString EMission02::GetSuccessSupervisorId(const EMissionScore& score) {
    if (GetStatistic("Person deaths") > 2) return BLWString(u"SUPERV_M02_RES02");
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M02_RES01");
    return GetSupervisorResultId(score.mScore);
}

// --- Losses and replacements -----------------------------------------------------------------

// Counts a supply counter down while it is above 0; true at the step that reaches 0.
bool EMission02::HasSupplyReachedZero(int supply) {
    // With a supply of 2, the first loss gives 1 and false, the second gives 0 and true, and later
    // ones give false. A replacement therefore comes once per counter, and a counter configured as
    // 0 never brings one.
    if (mSupply[supply] <= 0) return false;
    return --mSupply[supply] == 0;
}

// Lowers the count of the person's role, plays hints that are each due once, and then decides on a
// replacement. A null person changes nothing.
void EMission02::OnPersonInjured(EPerson* person) {
    if (!person) return;
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    // The role lost, asked in the order the replacements are decided.
    int role = -1;
    if (person->IsFirefighter())
        role = kFirefighter;
    else if (person->CanHeal())
        role = kMedic;
    else if (person->IsStretcherBearer())
        role = kBearer;
    else if (person->CanUseRoadBlock())
        role = kPolice;
    if (role >= 0) --mRoles[role];

    // Compares for equality at the moment of an injury. The flag stops a repeat when squad members
    // are hurt while the civilian number stays the same.
    if (!mCivilInjuryHint && GetStatistic("Civil injuries") == mCivilInjuryHintAt) {
        mCivilInjuryHint = true;
        PlayHintVoice(u"HINT_M02_07");
        display->SetMusicLevel(0.1f);
    }
    if (!mSquadInjuryHint && person->IsSquadUnit()) {
        mSquadInjuryHint = true;
        PlayHintVoice(u"HINT_M02_00");
        display->SetMusicLevel(0.2f);
    }
    if (!mContaminationHint && person->IsContaminated()) {
        mContaminationHint = true;
        PlayHintVoice(u"HINT_M02_06");
        display->SetMusicLevel(0.3f);
    }
    if (role == kPolice && mSupply[kSupplyPolice] > 0) {
        if (HasSupplyReachedZero(kSupplyPolice)) {
            PlayHintVoice(u"HINT_M02_SUPPLY_01");
            BringInVehicleOfType(17);
            return;
        }
    }
    // Medics and stretcher bearers share one replacement. With supplies of 2 and 3, the second
    // injured medic brings the doctor counter to 0; both are then set to 0, so this block is not
    // entered again and the bearers' remaining 3 lapse.
    if (mSupply[kSupplyDoctor] > 0 || mSupply[kSupplyParamedic] > 0) {
        if (role == kMedic) --mSupply[kSupplyDoctor];
        if (role == kBearer) --mSupply[kSupplyParamedic];
        if (mSupply[kSupplyDoctor] < 1 || mSupply[kSupplyParamedic] < 1) {
            mSupply[kSupplyDoctor] = mSupply[kSupplyParamedic] = 0;
            PlayHintVoice(u"HINT_M02_SUPPLY_02");
            BringInVehicleOfType(21);
            // OnVehicleWrecked uses the same flag, so the two hooks together send at most one
            // vehicle of type 24.
            if (!mType24Sent) {
                BringInVehicleOfType(24);
                mType24Sent = true;
                return;
            }
        }
    }
    if (role == kFirefighter && HasSupplyReachedZero(kSupplyFireman)) {
        PlayHintVoice(u"HINT_M02_SUPPLY_03");
        BringInVehicleOfType(7);
    }
}

// Lowers the count of a counted type, plays the loss hints and works down one supply counter for
// the type. Civilian vehicles do not trigger the general loss hint, but one with a person enclosed
// has its own, which is spoken each time while the music level is set just once.
void EMission02::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    const int32_t type = vehicle->GetVehicleType();
    if (const int i = TypeIndex(type); i >= 0) --mVehicles[i];
    if (!mVehicleLossHint && !vehicle->IsCivilVehicle()) {
        mVehicleLossHint = true;
        PlayHintVoice(u"HINT_M02_01");
        display->SetMusicLevel(0.2f);
    }
    if (vehicle->IsCivilVehicle() && vehicle->HasEnclosedPerson()) {
        PlayHintVoice(u"HINT_M02_11");
        if (!mLinkedPersonMusic) {
            mLinkedPersonMusic = true;
            display->SetMusicLevel(0.3f);
        }
    }
    // Type 24 is handled apart from the table because its replacement may already have been sent
    // for injured medics or bearers. In that case the counter is no longer touched.
    if (type == 24 && mSupply[kSupplyRTW] > 0 && !mType24Sent) {
        if (HasSupplyReachedZero(kSupplyRTW)) {
            PlayHintVoice(u"HINT_M02_SUPPLY_04");
            BringInVehicleOfType(24);
            mType24Sent = true;
        }
        return;
    }
    // Links a wrecked type to its supply counter and to the hint spoken when the replacement, of
    // the same type, is called.
    struct Replacement {
        int32_t type;
        int supply;
        const char16_t* hint;
    };
    static constexpr Replacement kTable[] = {{6, kSupplyDLK, u"HINT_M02_SUPPLY_05"},
                                             {7, kSupplyRW, u"HINT_M02_SUPPLY_06"},
                                             {16, kSupplyPHC, u"HINT_M02_SUPPLY_07"},
                                             {4, kSupplyASF, u"HINT_M02_SUPPLY_08"},
                                             {102, kSupplyBH, u"HINT_M02_SUPPLY_09"}};
    // Each type appears once, so a wreck lowers at most one counter. With a supply of 2 for type
    // 6, the first wreck passes silently, the second brings a new vehicle, and further ones find
    // the counter at 0 and are skipped.
    for (const Replacement& r : kTable) {
        if (type != r.type || mSupply[r.supply] <= 0) continue;
        if (HasSupplyReachedZero(r.supply)) {
            PlayHintVoice(r.hint);
            BringInVehicleOfType(r.type);
        }
        return;
    }
}

void EMission02::OnPersonDied(EPerson* person) {
    if (!mCivilDeathHint && GetStatistic("Civil deaths") == mCivilDeathHintAt) {
        mCivilDeathHint = true;
        PlayHintVoice(u"HINT_M02_08");
        GetMissionScriptDisplay()->SetMusicLevel(0.1f);
    }
    if (person && person->IsContaminated()) {
        // Someone who dies contaminated leaves the total, so the objective can still be completed:
        // 5 counted with one such death becomes 4. The mark makes the next check wait a pass
        // before comparing with the statistic again.
        --mContaminatedCount;
        mContaminationChanged = true;
    }
}

void EMission02::OnPersonContaminated(EPerson* person, int kind) {
    // The hook comes before the person's own flag is set: a person not yet contaminated
    // counts once.
    if (person && kind == 2 && !person->IsContaminated()) ++mContaminatedCount;
    // Set for every kind of contamination, even when the count did not change, so the next check
    // skips the first objective once.
    mContaminationChanged = true;
}

void EMission02::OnPersonLifeBelow10(EPerson* /*person*/) {
    if (mLifeHint) return;
    mLifeHint = true;
    PlayHintVoice(u"HINT_M02_05");
}
