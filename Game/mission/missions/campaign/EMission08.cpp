/*
 * Sets up the mission when the map is loaded, runs the opening flight and decides whether the
 * mission is won, lost or still open. OnMapLoaded reads the parameters, files houses, persons and
 * vehicles into records and counters, starts the timers and then the flight. The event hooks
 * change those counters and records during play, and CheckResult weighs them against the limits
 * and the statistics. The reason it stores for a loss picks the texts returned by the failure
 * methods.
 */
#include "Game/mission/missions/campaign/EMission08.h"

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/sound/Supervisor.h"
#include "Game/vehicles/EVehicle.h"
#include "render/ViewHelper.h"

#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;

namespace m08 {

// The two tables belong together by index: the person at place i lives in the house at place i, so
// "house03person" goes with "bighouse03". Entries must be added or moved in both.
constexpr const char* kBigHouseNames[EMission08::kBigHouses] = {"bighouse01", "bighouse02", "bighouse03",
                                                                "bighouse04", "bighouse05"};
constexpr const char* kHousePersonNames[EMission08::kBigHouses] = {
    "house01person", "house02person", "house03person", "house04person", "house05person"};

// The object name ends with the text (ignoring case).
bool NameEnds08(Actor* actor, const char* suffix) {
    if (!actor) return false;
    const std::string name = actor->GetNarrowName().GetText();
    const std::string end = suffix;
    // The length test comes first because the subtraction is unsigned: a name of 4 letters minus
    // the 7 of "_sparks" would wrap to a huge start position.
    return name.size() >= end.size() &&
           BLString(name.substr(name.size() - end.size()).c_str()).Compare(suffix) == 0;
}

} // namespace m08

using namespace m08;

EMission08::EMission08() {
    SetMissionIndex(kMissionIndex);
}

EMission08::~EMission08() = default;

// --- Set-up -----------------------------------------------------------------------------

void EMission08::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // When the file can't be loaded, the defaults from the class stay in force, and with them the
    // failure limits of 0 that switch their tests off.
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    ReadFloat(info, "Hint04Time", mHint04Time);
    ReadFloat(info, "Hint13Time", mHint13Time);
    ReadFloat(info, "Hint14Time", mHint14Time);
    ReadFloat(info, "Hint17Time", mHint17Time);
    ReadFloat(info, "TimeIsFirePlaneReady", mFirePlaneReadyTime);
    ReadFloat(info, "TimeFireJump", mFireJumpTime);
    mSupplyCountNEF = info.GetInt("SupplyCountNEF");
    mSupplyCountRTW = info.GetInt("SupplyCountRTW");
    mSupplyCountDLK = info.GetInt("SupplyCountDLK");
    mSupplyCountLFKF = info.GetInt("SupplyCountLFKF");
    mSupplyCountRW = info.GetInt("SupplyCountRW");
    mSupplyCountTLF = info.GetInt("SupplyCountTLF");
    mSupplyCountGTW = info.GetInt("SupplyCountGTW");
    mSupplyCountGTF = info.GetInt("SupplyCountGTF");
    mSupplyCountBH = info.GetInt("SupplyCountBH");
    mSupplyCountDoctor = info.GetInt("SupplyCountDoctor");
    mSupplyCountParamedicTeam = info.GetInt("SupplyCountParamedicTeam");
    mSupplyCountFirefighter = info.GetInt("SupplyCountFirefighter");
    mSupplyCountPolice = info.GetInt("SupplyCountPolice");
    mHint11BurntHouses = info.GetInt("NumberOfBurntHousesToPlayHint11");
    mHint12BurntHouses = info.GetInt("NumberOfBurntHousesToPlayHint12");
    mHint16Deaths = info.GetInt("NumberOfDeadPersonToPlayHint16");
    mMaxDeadCivilian = info.GetInt("MaxDeadCivilian");
    mMaxDeadSquads = info.GetInt("MaxDeadSquads");
    mMaxBurntHouses = info.GetInt("MaxBurntHouses");
    ReadFloat(info, "Cutscene01_CameraSpeedinMeters", mCutsceneCameraSpeed);
}

void EMission08::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("8", 0.0f);
    // The parameters must be read before the timers and the flight below, which take their lengths
    // and speed from them.
    ReadParameters();
    FileActors();
    missionkit::StartTimer(*this, "Hint13Time", mHint13Time);
    missionkit::StartTimer(*this, "Hint14Time", mHint14Time);
    missionkit::StartTimer(*this, "Hint17Time", mHint17Time);
    // The plane can be called from the start, as mFirePlaneReady begins true; this first run ends
    // with the ready message. AfterPlayerCommand later starts the same timer by name alone,
    // passing no length.
    missionkit::StartTimer(*this, "IsFirePlaneReadyTime", mFirePlaneReadyTime);
    StartOpeningFlight();
}

void EMission08::FileActors() {
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* v = dynamic_cast<EVehicle*>(n->value);
        // OnVehicleArrived compares its own count with this one to tell when the starting force is
        // complete, so civil cars, vehicles held back as reserves and the fire plane are left out.
        if (v && !v->IsCivilVehicle() && !v->mWaitForMission && v->GetVehicleType() != kFirePlaneType)
            ++mStartVehicleCount;
    }
    for (auto* n = scene->mOpenHouses.First(); n; n = scene->mOpenHouses.Next(n)) {
        auto* house = dynamic_cast<EOpenHouse*>(n->value);
        if (!house) continue;
        for (const char* name : kBigHouseNames) {
            if (!NameIs(house, name)) continue;
            EMission08HouseRecord record;
            record.mHouseId = house->GetID();
            record.mHouseName = house->GetName();
            // Only these two houses set off the rescue hint and the Hint04Time timer when they
            // catch fire.
            record.mHintHouse = NameIs(house, "bighouse02") || NameIs(house, "bighouse04");
            mHouses.push_back(record);
            // OnBurningStarted lifts this block when the house catches fire, and knows it by the
            // placeholder value.
            house->mJumppadState = EOpenHouse::kJumppadBlown;
            house->mJumppadObject = kPlaceholderPad;
            break;
        }
    }
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->value);
        if (!person) continue;
        // Each person is counted under the first kind that fits. OnPersonInjured takes persons off
        // again with the same tests in the same order; if the two chains differed, an injury would
        // lower the wrong counter.
        if (person->IsFirefighter())
            ++mFirefighterCount;
        else if (person->CanHeal())
            ++mDoctorCount;
        else if (person->IsStretcherBearer())
            ++mStretcherBearerCount;
        else if (person->CanUseRoadBlock())
            ++mPoliceCount;
        // This needs the house records, so the houses are filed before the persons. A house person
        // is hidden only if a record for the house exists; otherwise the person stays visible and
        // belongs to no house.
        for (int i = 0; i < kBigHouses; ++i) {
            if (!NameIs(person, kHousePersonNames[i])) continue;
            for (EMission08HouseRecord& record : mHouses) {
                if (record.mHouseName.Compare(BLWString(kBigHouseNames[i]).GetText()) != 0) continue;
                record.mPersonId = person->GetID();
                person->Hide();
            }
        }
        // The value is odd, which OnPersonFleeing relies on: 5 & 1 is 1, so the first change of
        // leader turns the state into 2.
        if (NameIs(person, "tourist")) person->mEvacuationState = 5;
    }
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = dynamic_cast<EGenericObject*>(n->value);
        // The sparks start switched off, because OnTimer takes a running effect as the sign that
        // its house is burning.
        if (object && NameBegins(object, "firejump") && NameEnds08(object, "_sparks"))
            object->StopParticleEffect();
    }
}

void EMission08::StartOpeningFlight() {
    if (ECutscene* cutscene = GetCutscene()) cutscene->Start(true, true);
    BeginLetterbox(0.0f);
    // The state must be 1 before the path is started, since OnCameraPathEnded does nothing
    // otherwise and the fallback below calls it directly.
    mCutsceneState = 1;
    EScene* scene = GetScene();
    // A map without the flight's course would hold the cutscene for ever: the flight ends
    // at once instead.
    if (!scene || scene->StartCameraPath("cutscene", MetersToUnits(mCutsceneCameraSpeed), 0.0f) == 0)
        OnCameraPathEnded();
}

void EMission08::OnCameraPathEnded() {
    // The end of some other camera path, or a second call, must not close a letterbox and cutscene
    // that this flight doesn't hold.
    if (mCutsceneState != 1) return;
    EndLetterbox(0.0f);
    if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
    mCutsceneState = 0;
}

void EMission08::SetupObjectives() {
    // Kept as the base for CheckResult, which adds the injuries counted later to it.
    mInitialInjured = GetStatistic("Injured Persons");
    GetObjectives().AddWithCounts(BLString("M08_OBJECTIVE_01"), 0, GetStatistic("Injured Persons"));
    GetObjectives().Add(BLString("M08_OBJECTIVE_02"));
}

// --- The result -------------------------------------------------------------------------

int EMission08::CheckResult() {
    EObjectiveList& objectives = GetObjectives();
    const BLString fires("M08_OBJECTIVE_02");
    const int burning = GetStatistic("Burning Houses") + GetStatistic("Burning Objects");
    if (objectives.Find(fires)) {
        if (!objectives.IsDone(fires) && burning == 0) {
            PlaySupervisorMessage(u"HINT_M08_OBJ_02");
            objectives.SetDone(fires, true);
            GetMissionScriptDisplay()->SetMusicLevel(0.0f);
        } else if (objectives.IsDone(fires) && burning > 0) {
            // A fire that breaks out later opens the objective again, so the win needs no fire
            // burning at the time of the check, not just once before.
            objectives.SetDone(fires, false);
        }
    }
    const BLString injured("M08_OBJECTIVE_01");
    // The total is the injured at the start plus later injuries, less the persons lost in
    // exploding houses. With 4 at the start, 3 later and 1 lost it is 6; if 2 are still injured,
    // the objective shows 4 of 6.
    const int injuries = GetStatistic("Person injuries") + mInitialInjured - mLostInHouses;
    const int open = GetStatistic("Injured Persons");
    if (objectives.Find(injured)) {
        objectives.SetCount(injured, injuries - open);
        objectives.SetTotal(injured, injuries);
        if (!objectives.IsDone(injured) && open == 0) {
            PlaySupervisorMessage(u"HINT_M08_OBJ_01a");
            objectives.SetDone(injured, true);
        } else if (objectives.IsDone(injured) && open > 0) {
            PlaySupervisorMessage(u"HINT_M08_OBJ_01b");
            objectives.SetDone(injured, false);
        }
    }
    // A limit of 0 or less (a missing key) leaves its test out; a unit counter that two
    // injuries in one step take below 0 still fails the mission.
    int reason = kNotFailed;
    // The limits are reached, not passed: a limit of 3 loses the mission at the third death. The
    // first test that applies gives the reason, so deaths come before burnt houses and those
    // before lost units. A kind with no unit on the map at set-up also counts as lost.
    if (mMaxDeadCivilian > 0 && GetStatistic("Civil deaths") >= mMaxDeadCivilian)
        reason = kTooManyDied;
    else if (mMaxDeadSquads > 0 && GetStatistic("Squad deaths") >= mMaxDeadSquads)
        reason = kTooManyDied;
    else if (mMaxBurntHouses > 0 && GetStatistic("Burnt Houses") >= mMaxBurntHouses)
        reason = kTooManyBurnt;
    else if (mFirefighterCount <= 0 || mDoctorCount <= 0 || mStretcherBearerCount <= 0 || mPoliceCount <= 0)
        reason = kUnitsLost;
    if (reason != kNotFailed) {
        mFailReason = reason;
        GetMissionScriptDisplay()->SetMusicLevel(0.6f);
        return 2;
    }
    if (!objectives.Find(fires) || !objectives.IsDone(fires) || !objectives.Find(injured) ||
        !objectives.IsDone(injured))
        return 0;
    // The win waits until a supervisor video has ended; later checks come back here.
    if (SupervisorView* view = Supervisor::GetView(); view && view->IsVideoPlaying()) return 0;
    // The pop-up this mission opened has gone (the display tells, or the window's hook).
    if (mAchievementShown && !mAchievementWindowClosed && !GetMissionScriptDisplay()->IsAchievementShowing())
        mAchievementWindowClosed = true;
    // With a burnt house the mission is won at once. Without one, the win may first pass through
    // the achievement: one check awards it and returns 0, the following ones return 0 while its
    // window is open, and the check after it has closed returns 1.
    if (GetStatistic("Burnt Houses") > 0 || mAchievementWindowClosed) {
        GetMissionScriptDisplay()->SetMusicLevel(0.7f);
        return 1;
    }
    if (mAchievementShown) return 0;
    EAchievements* achievements = GetAchievements();
    // An achievement already held brings no window to wait for, so the win is given directly.
    if (!achievements || achievements->IsAchieved(kAchievement)) {
        GetMissionScriptDisplay()->SetMusicLevel(0.7f);
        return 1;
    }
    // Set together with the award so that later checks wait for the window and do not award again.
    mAchievementShown = true;
    missionkit::AwardOnce(kAchievement);
    return 0;
}

BLWString EMission08::GetFailureTextId() {
    // The reason is stored by CheckResult just before it returns 2; until then the default text is
    // given.
    switch (mFailReason) {
        case kTooManyDied: return BLWString(u"TOO_MANY_DIED");
        case kTooManyBurnt: return BLWString(u"TOO_MANY_FIRES");
        case kUnitsLost: return BLWString(u"TOO_MANY_UNITS_INJURED");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission08::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kTooManyDied: return BLWString(u"SUPERV_M08_FAIL01");
        case kTooManyBurnt: return BLWString(u"SUPERV_M08_FAIL02");
        case kUnitsLost: return BLWString(u"SUPERV_M08_FAIL03");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission08::GetSuccessSupervisorId(const EMissionScore& score) {
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M08_RES01");
    // Both conditions must hold: a score of 0.6 with 4 burnt houses gets this message, while 0.6
    // with 3 falls through to the common choice by score.
    if (score.mScore <= 0.7f && GetStatistic("Burnt Houses") > 3) return BLWString(u"SUPERV_M08_RES02");
    return GetSupervisorResultId(score.mScore);
}
