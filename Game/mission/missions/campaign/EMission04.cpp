/*
 * Sets up the winter mission, steps it, decides its result and answers its timers. OnMapLoaded
 * reads the parameters, sorts the map's actors into id lists and counters, starts the timers and
 * then the opening flight. From then on the parts talk through shared state: mDanger decides
 * whether the cold still threatens anyone, mRescue and mBuriedFound drive the objectives, and
 * mUnits tells whether the squad can go on. OnTimer merely sets flags such as mFrozen, Update
 * handles the wolves, the evacuation and the snow, and CheckResult turns the state into victory or
 * failure.
 */
#include "Game/mission/missions/campaign/EMission04.h"

#include "Game/mission/EAchievements.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/EMissionDisplay.h"
#include "Game/mission/EMissionInfo.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "re_dodeziz/geometry.h"
#include "render/ViewHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace m04 {

// Entry i fills mFreezePart[i]. The four times start Timer_Hint03 to Timer_Hint06, and the last is
// also the deadline on display.
constexpr const char* kFreezeKeys[4] = {"CountdownPersonsFreezePart1", "CountdownPersonsFreezePart2",
                                        "CountdownPersonsFreezePart3", "CountdownPersonsFreezePart4"};
// The order must follow the Supply enum, because ReadParameters stores the value of key i in
// mSupply[i].
constexpr const char* kSupplyKeys[EMission04::kSupplyCounters] = {
    "SupplyCountDoctor1",  "SupplyCountDoctor2",  "SupplyCountParamedicTeam1", "SupplyCountParamedicTeam2",
    "SupplyCountShooter1", "SupplyCountShooter2", "SupplyCountSharpshooter1",  "SupplyCountSharpshooter2"};
constexpr const char* kNoSelectionAreas[3] = {"noSelection01", "noSelection02", "noSelection03"};

// The first ability a person has, as its unit counter; -1 for none.
int UnitKindOf(const EPerson* person) {
    // The order of the tests matters, since a person counts once: someone who can use flash
    // grenades and also heal is a shooter and adds nothing to the healers.
    if (person->CanGetFlashgrenade()) return EMission04::kShooter;
    if (person->CanAimedShot()) return EMission04::kSharpshooter;
    if (person->CanHeal()) return EMission04::kHealer;
    if (person->IsStretcherBearer()) return EMission04::kBearer;
    if (person->CanCallDog()) return EMission04::kDogLeader;
    return -1;
}

} // namespace m04

using namespace m04;

EMission04::EMission04() {
    SetMissionIndex(kMissionIndex);
}

EMission04::~EMission04() = default;

// --- Set-up -----------------------------------------------------------------------------

void EMission04::ReadParameters() {
    EMissionInfo& info = GetInfo();
    // Without the file the mission runs on the defaults set in the header.
    if (!info.Load(kParameterFile)) return;
    using missionkit::ReadFloat;
    for (int i = 0; i < 4; ++i) ReadFloat(info, kFreezeKeys[i], mFreezePart[i]);
    ReadFloat(info, "Hint07Time", mHint07Time);
    ReadFloat(info, "Hint08Time", mHint08Time);
    ReadFloat(info, "Hint10Time", mHint10Time);
    ReadFloat(info, "Hint11Time", mHint11Time);
    ReadFloat(info, "IntroCutscene_CameraSpeedInMeters", mIntroCameraSpeed);
    ReadFloat(info, "TimeCutsceneTransitionTime", mTransitionTime);
    ReadFloat(info, "TimeCutsceneWaitingTime", mWaitingTime);
    ReadFloat(info, "DisappearTimeForDeadWolf", mDisappearTime);
    // The radii are turned into units here, once. The camera speed above stays in metres and is
    // converted in StartOpeningFlight, so neither may be converted again.
    mAttackRadiusWolf = MetersToUnits(info.GetFloat("AttackRadiusWolf"));
    mAttackRadiusSharpShooter = MetersToUnits(info.GetFloat("AttackRadiusSharpShooter"));
    mBarkOnVehicleRadius = MetersToUnits(info.GetFloat("BarkOnVehicleRadius"));
    ReadFloat(info, "HurtFactorWolf", mHurtFactorWolf);
    ReadFloat(info, "ShootPowerIfShooterShootOnWolf", mShootPower);
    for (int i = 0; i < kSupplyCounters; ++i) mSupply[i] = info.GetInt(kSupplyKeys[i]);
    mMaxDeadCivilian = info.GetInt("MaxDeadCivilian");
    mHint17Count = info.GetInt("Hint17Count");
    ReadFloat(info, "TimeSnowDuration", mSnowDuration);
}

void EMission04::OnMapLoaded() {
    EMission::OnMapLoaded();
    GetMissionScriptDisplay()->PlaySoundtrack("4", 0.0f);
    // The parameters have to be in place before the timers below take their lengths from them.
    // ReadParameters does not touch mHint14Time, which keeps its header value of 240 seconds.
    ReadParameters();
    FileActors();
    missionkit::StartTimer(*this, "Timer_Hint03", mFreezePart[0]);
    missionkit::StartTimer(*this, "Timer_Hint04", mFreezePart[1]);
    missionkit::StartTimer(*this, "Timer_Hint05", mFreezePart[2]);
    missionkit::StartTimer(*this, "Timer_Hint06", mFreezePart[3]);
    missionkit::StartTimer(*this, "Timer_Hint07", mHint07Time);
    missionkit::StartTimer(*this, "Timer_Hint10", mHint10Time);
    missionkit::StartTimer(*this, "Timer_Hint14", mHint14Time);
    GetTimers().AddTimer(BLString("Timer_Countdown"), 0, 1.0f);
    GetTimers().StartTimer(BLString("Timer_Countdown"));
    // The display and the deadline run separately: Timer_Countdown counts this value down for the
    // player, while Timer_Hint06 sets mFrozen. Both start from mFreezePart[3], so they agree; by
    // default that is 1800 seconds, or 30:00.
    mCountdown = mFreezePart[3];
    // The flight may end within this call, so the parameters, actor lists and timers are set up
    // before it.
    StartOpeningFlight();
    EScene* scene = GetScene();
    // StepSnow scales down from this starting intensity. Without a snow layer it is 0, and the
    // fade is over at the first step.
    mSnowStart = mSnowCurrent = scene && scene->mSnow ? scene->mSnow->GetIntensity() : 0.0f;
}

void EMission04::OnVehicleBroughtIn(EVehicle* vehicle) {
    // Adds the crew that FileActors left out while their vehicle was waiting, so nobody is counted
    // twice. Occupants without a counted ability are passed over.
    for (EPerson* crew : missionkit::Occupants(vehicle))
        if (const int kind = UnitKindOf(crew); kind >= 0) ++mUnits[kind];
}

void EMission04::GiveWorkEffect(EVehicle* vehicle) {
    // A null vehicle is accepted because FileActors hands over the result of its cast unchecked.
    if (!vehicle || vehicle->GetVehicleType() != kWheelLoaderType) return;
    if (auto* loader = dynamic_cast<EVehicleKindRL*>(vehicle->GetKind()))
        loader->SetDustEffect(kWheelLoaderEffect);
}

void EMission04::FileActors() {
    EScene* scene = GetScene();
    // Everything below appends or counts up without clearing first, so a second run on the same
    // mission would double the lists and totals. Three buried persons, two on the house and one
    // unnamed civilian give mDangerCount 5, mRescueTotal 6, mBuriedTotal 3 and mEvacuationCount 3.
    if (!scene) return;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        GiveWorkEffect(dynamic_cast<EVehicle*>(n->value));
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        auto* person = dynamic_cast<EPerson*>(n->value);
        if (!person) continue;
        const int32_t id = person->GetID();
        // The crew of a replacement waiting at the edge counts once it is called in.
        if (const int kind = UnitKindOf(person); kind >= 0 && !missionkit::WaitsToBeBroughtIn(person))
            ++mUnits[kind];
        if (person->CanBark()) person->mResistance[kColdReason] = kDogColdResistance;
        if (NameIs(person, "WR1") || NameIs(person, "WR2") || NameIs(person, "WR3") ||
            NameIs(person, "WR4")) {
            person->SetBehaviour(kWolfBehaviour);
            person->AddFlags(kFlagShootable);
            PackWolf wolf;
            wolf.mWolf = id;
            wolf.mName = person->GetName();
            // The home is the place where the map put the wolf, so it is taken before any step can
            // move it.
            person->GetPosition(wolf.mHome);
            mPackWolves.push_back(wolf);
        }
        // Buried persons are in danger and to be rescued, but they are not added to
        // mEvacuationCount here; the evacuation can finish without waiting for them.
        if (NameBegins(person, "Versch")) {
            mDanger.push_back(id);
            ++mDangerCount;
            mRescue.push_back(id);
            ++mRescueTotal;
            ++mBuriedTotal;
            person->AddFlags(kFlagBuried);
        }
        if (NameIs(person, "pOnHouse") || NameIs(person, "T")) {
            mDanger.push_back(id);
            ++mDangerCount;
            mRescue.push_back(id);
            ++mRescueTotal;
            ++mEvacuationCount;
        }
        // These civilians are not put into mDanger, so they do not count when Timer_Hint06 looks
        // for people left in the cold. The mission still can't be won while they are in mRescue.
        if (person->GetRoleType() == EPerson::kRoleCivilian && NameIs(person, "Unnamed")) {
            mRescue.push_back(id);
            ++mRescueTotal;
            ++mEvacuationCount;
        }
    }
    for (const char* name : kNoSelectionAreas) {
        auto* area = dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName(name));
        if (!area) continue;
        // The area's contents are brought up to date before mInside is read.
        area->Refresh(26u);
        for (Actor* actor : area->mInside) {
            auto* object = dynamic_cast<EGenericObject*>(actor);
            if (!object) continue;
            object->AddFlags(kFlagNoSelection);
            // The area's name is kept with the id, so the entries of one area can be told from the
            // others in the shared list. An object inside two areas gets two entries.
            mNoSelection.push_back({object->GetID(), BLWString(name)});
        }
    }
    for (int i = 0; i < kWolfPoints; ++i) {
        // Index 0 looks for WS1 and index 4 for WS5. A point the map lacks keeps the id -1; one
        // that is found is switched off for now.
        const std::string name = "WS" + std::to_string(i + 1);
        if (auto* point = dynamic_cast<ESpawnPoint*>(scene->FindSpawnPointByName(name.c_str()))) {
            point->SetActive(false, true);
            mSpawnPoints[i] = point->GetID();
        }
    }
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n))
        if (auto* object = dynamic_cast<EGenericObject*>(n->value); object && NameBegins(object, "snowbank"))
            object->RemoveFlags(kFlagPullable | kFlagCarryable);
}

void EMission04::StartOpeningFlight() {
    missionkit::BeginCutscene(*this, true, true, false);
    // The state is set before the path starts, because OnCameraPathEnded may be called a few lines
    // below, before this method returns.
    mCutsceneState = kOpeningFlight;
    EScene* scene = GetScene();
    const float speed = MetersToUnits(mIntroCameraSpeed);
    // A map without the flight's course would hold the cutscene, and with it every
    // timer, for ever: the flight ends at once instead.
    if (!scene || scene->StartCameraPath("cutscene", speed, speed) == 0) OnCameraPathEnded();
}

void EMission04::AddObjectives() {
    EObjectiveList& objectives = GetObjectives();
    objectives.AddWithCounts(BLString("M04_OBJECTIVE_01"), mBuriedFound, mBuriedTotal);
    // The count shown is the number already rescued: with a total of 12 and 9 ids left in the list
    // it is 3. The cast keeps the subtraction signed.
    objectives.AddWithCounts(BLString("M04_OBJECTIVE_03"), mRescueTotal - int32_t(mRescue.size()),
                             mRescueTotal);
}

// --- The step ---------------------------------------------------------------------------

void EMission04::Update() {
    EMission::Update();
    UpdatePackWolves();
    UpdatePathWolves();
    // The count reaches 0 once and FinishEvacuation then moves it to -1, so the vehicles are sent
    // off a single time. If FileActors counted nobody, this happens at the first step.
    if (mEvacuationCount == 0) FinishEvacuation();
    StepSnow();
}

void EMission04::FinishEvacuation() {
    mGuards[kEvacuationFinished] = true;
    // Set before the scene is looked up, so a missing scene does not bring Update back here at
    // each step.
    mEvacuationCount = -1;
    EScene* scene = GetScene();
    if (!scene) return;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* v = dynamic_cast<EVehicle*>(n->value);
        // Evacuation vehicles with a transport count below 1 stay where they are and keep their
        // orders.
        if (!v || v->GetVehicleType() != kEvacuationType || v->GetTransportCount() < 1) continue;
        // The old orders go first and the player's commands are shut out, so nothing breaks the
        // chain. The return to base interrupts, while the wait and the way back are appended and
        // follow in that order.
        v->ClearActions();
        v->SetCommandsEnabled(false);
        v->PushActionReturnToBase(kPushInterrupt);
        v->PushActionWait(kPushAppend, v->mArrivalDelay);
        const float heading = HeadingFromMatrix(v->mHomeRotation);
        const VisVector_cl& to = v->GetDestination();
        // The helicopter's order takes the heading in degrees, the road order in radians: 1.5708
        // becomes about 90 for the flight and is passed on unchanged for the drive.
        if (v->IsHelicopter())
            v->PushActionFlyTo(kPushAppend, to.x, to.y, to.z, true, heading * 360.0f / 6.2831855f);
        else
            v->PushActionFindPathToPointWithHeading(kPushAppend, to.x, to.y, to.z, heading);
    }
}

void EMission04::StepSnow() {
    if (mSnowFinished) return;
    mSnowElapsed += missionkit::StepSeconds();
    // A fade of no length is over at once (it would divide by zero).
    if (mSnowDuration <= 0.0f) {
        mSnowCurrent = 0.0f;
    } else {
        // The fade is linear. With a duration of 90, a start of 0.8 and 45 seconds gone, half is
        // left and the intensity is 0.4. The lower bound keeps a step past the end from giving a
        // negative value.
        const float left = std::max(0.0f, mSnowDuration - mSnowElapsed);
        mSnowCurrent = (left * 100.0f / mSnowDuration) * mSnowStart / 100.0f;
    }
    // The method goes on after setting the flag, so this last step still writes 0 to the layer and
    // hides it; later steps return at the top.
    if (mSnowCurrent <= 0.0f) {
        mSnowCurrent = 0.0f;
        mSnowFinished = true;
    }
    EScene* scene = GetScene();
    if (!scene || !scene->mSnow) return;
    const float value = std::clamp(mSnowCurrent, 0.0f, 1.0f);
    scene->mSnow->SetIntensity(value);
    scene->mSnow->SetVisible(value > 0.01f);
}

// --- The result -------------------------------------------------------------------------

int EMission04::CheckResult() {
    // Returns 0 while the mission runs, 1 when it is won and 2 when it has failed. The objectives
    // are brought up to date first, so they are right in the step that ends the mission too.
    EObjectiveList& objectives = GetObjectives();
    const BLString one("M04_OBJECTIVE_01");
    objectives.SetCount(one, mBuriedFound);
    objectives.SetTotal(one, mBuriedTotal);
    // The done mark also keeps the supervisor's message from playing again. With nobody buried the
    // counts are equal at 0, and the objective is done at the first check.
    if (objectives.Find(one) && !objectives.IsDone(one) && mBuriedFound == mBuriedTotal) {
        PlaySupervisorMessage(u"HINT_M04_OBJ_01");
        objectives.SetDone(one, true);
    }
    const BLString three("M04_OBJECTIVE_03");
    objectives.SetCount(three, mRescueTotal - int32_t(mRescue.size()));
    objectives.SetTotal(three, mRescueTotal);
    // Unlike the first objective, this one can be reopened: if somebody is put back into mRescue,
    // the done mark is taken away.
    if (objectives.Find(three)) {
        if (!objectives.IsDone(three) && mRescue.empty())
            objectives.SetDone(three, true);
        else if (objectives.IsDone(three) && !mRescue.empty())
            objectives.SetDone(three, false);
    }
    int reason = kNotFailed;
    // A counter that two injuries in one step take below 0 still fails the mission.
    const bool unitsLost = mUnits[kShooter] <= 0 || mUnits[kSharpshooter] <= 0 || mUnits[kHealer] <= 0 ||
                           mUnits[kBearer] <= 0 || (mUnits[kDogLeader] <= 0 && mBuriedFound < mBuriedTotal);
    // The first reason that applies wins, so freezing hides lost units and deaths. Dog leaders
    // matter just until the last buried person is found. With the default limit of 8, seven dead
    // civilians are accepted and the eighth fails the mission.
    if (mFrozen)
        reason = kFrozen;
    else if (unitsLost)
        reason = kUnitsLost;
    else if (GetStatistic("Civil deaths") >= mMaxDeadCivilian)
        reason = kTooManyDied;
    if (reason != kNotFailed) {
        // Kept because the two failure text methods below choose by it.
        mFailReason = reason;
        GetMissionScriptDisplay()->SetMusicLevel(0.5f);
        return 2;
    }
    // Failure has been ruled out by now, so a mission that meets both conditions in one step is
    // lost. Both lists must be empty, as they do not hold the same persons.
    if (!mDanger.empty() || !mRescue.empty()) return 0;
    if (mAchievementGiven && !mAchievementWindowClosed && !GetMissionScriptDisplay()->IsAchievementShowing())
        mAchievementWindowClosed = true;
    // Either hint guard ends the mission without the award. Otherwise the first check gives it and
    // returns 0, and victory waits until a later check finds its window closed.
    if (mGuards[kHint16] || mGuards[kHint01] || mAchievementWindowClosed) {
        GetMissionScriptDisplay()->SetMusicLevel(0.6f);
        return 1;
    }
    EAchievements* achievements = GetAchievements();
    if (!mAchievementGiven) {
        // With no achievements, or with this one already earned, there is no window to wait for
        // and the mission is won at once.
        if (!achievements || achievements->IsAchieved(kAchievement)) {
            GetMissionScriptDisplay()->SetMusicLevel(0.6f);
            return 1;
        }
        mAchievementGiven = true;
        missionkit::AwardOnce(kAchievement);
    }
    return 0;
}

// A new fail reason needs a case here and in GetFailureSupervisorId, or the player gets UNKNOWN.
BLWString EMission04::GetFailureTextId() {
    switch (mFailReason) {
        case kFrozen: return BLWString(u"M04_TOO_MANY_FROSTBITTEN");
        case kUnitsLost: return BLWString(u"TOO_MANY_UNITS_INJURED");
        case kTooManyDied: return BLWString(u"TOO_MANY_DIED");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission04::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kFrozen: return BLWString(u"SUPERV_M04_FAIL01");
        case kUnitsLost: return BLWString(u"SUPERV_M04_FAIL02");
        case kTooManyDied: return BLWString(u"SUPERV_M04_FAIL03");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMission04::GetSuccessSupervisorId(const EMissionScore& score) {
    // The deaths are tested before the score: 0.95 with five dead gives RES02, while 0.9 with four
    // dead gives RES01. Lower scores fall back to the common texts.
    if (GetStatistic("Person deaths") >= 5) return BLWString(u"SUPERV_M04_RES02");
    if (score.mScore >= 0.9f) return BLWString(u"SUPERV_M04_RES01");
    return GetSupervisorResultId(score.mScore);
}

// --- Timers -----------------------------------------------------------------------------

void EMission04::OnTimer(const char* name, float seconds) {
    // A null name becomes an empty string, which matches none of the branches.
    const BLString timer(name ? name : "");
    auto is = [&](const char* n) { return timer.Compare(n) == 0; };
    if (is("Timer_Countdown")) {
        mCountdown = std::max(0.0f, mCountdown - seconds);
        // Fractions are cut off, so 1799.5 seconds show as 29:59. The bound above holds the
        // display at 00:00 after the deadline.
        const int whole = int(mCountdown);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
        GetMissionDisplay()->SetCountdownText(text);
    } else if (is("Timer_Hint03")) {
        if (mGuards[kHint03]) return;
        // The guard is set even when nobody is in danger, so the hint is used up either way. Hints
        // 04 and 05 work alike.
        mGuards[kHint03] = true;
        if (!mDanger.empty()) PlayHintVoice(u"HINT_M04_03");
    } else if (is("Timer_Hint04")) {
        if (mGuards[kHint04]) return;
        mGuards[kHint04] = true;
        if (!mDanger.empty()) {
            GetMissionScriptDisplay()->SetMusicLevel(0.1f);
            PlayHintVoice(u"HINT_M04_04");
        }
    } else if (is("Timer_Hint05")) {
        if (mGuards[kHint05]) return;
        mGuards[kHint05] = true;
        if (!mDanger.empty()) PlayHintVoice(u"HINT_M04_05");
    } else if (is("Timer_Hint06")) {
        // This just raises the flag; CheckResult turns it into the failure when it is next called.
        if (!mDanger.empty()) mFrozen = true;
    } else if (is("Timer_Hint07")) {
        // Clearing a snowbank in time ends the chain, as the second reminder is started from here.
        // By default the hints come after 60 and 105 seconds. The dog hints 10 and 11 are chained
        // in the same way.
        if (mSnowbankCleared) return;
        PlayHintVoice(u"HINT_M04_07");
        missionkit::StartTimer(*this, "Timer_Hint08", mHint08Time);
    } else if (is("Timer_Hint08")) {
        if (!mSnowbankCleared) PlayHintVoice(u"HINT_M04_08");
    } else if (is("Timer_Hint10")) {
        if (mDogUnleashed) return;
        PlayHintVoice(u"HINT_M04_10");
        missionkit::StartTimer(*this, "Timer_Hint11", mHint11Time);
    } else if (is("Timer_Hint11")) {
        if (!mDogUnleashed) PlayHintVoice(u"HINT_M04_11");
    } else if (is("Timer_Hint14")) {
        // The hint plays while the list is still as long as the count, which means the danger list
        // has not shrunk.
        if (int32_t(mDanger.size()) == mDangerCount) PlayHintVoice(u"HINT_M04_14");
    } else if (is("Timer_Cutscene01Waiting")) {
        EndLetterbox(0.0f);
        // The cutscene may already be gone; the state moves on to kWolfShown regardless.
        if (ECutscene* cutscene = GetCutscene()) cutscene->End(true, mTransitionTime);
        mCutsceneState = kWolfShown;
    }
}
