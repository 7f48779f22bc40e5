/*
 * Turns what happens to persons, vehicles and fires into objectives, hints, fails and the
 * mission's result. The event handlers and MayIgnite change counters, flags and the fail list;
 * CheckResult reads these with the statistics, settles the objectives and returns 2 for failure, 1
 * for success or 0 to go on. A new injury or ignition reopens an objective already done. Spark
 * groups are tied together by name: an object named after the group with _start sets off the
 * chain, a timer with _timer passes it on in OnTimer, and MayBeDestroyed breaks it.
 */
#include "Game/mission/EAchievements.h"
#include "Game/mission/EMissionTimers.h"
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMission2014_03.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/sound/Supervisor.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

using missionkit::Resolve;

namespace m1403events {

const BLString kObjectiveTrapped("M2014_03_OBJECTIVE_01");
const BLString kObjectiveInjured("M2014_03_OBJECTIVE_02");
const BLString kObjectiveFires("M2014_03_OBJECTIVE_03");

bool SameName1403(const std::string& a, const char* b) {
    return b && strcasecmp(a.c_str(), b) == 0;
}

bool SupervisorBusy1403() {
    return Supervisor::IsBusy();
}

// The spark effects shown with their effects started, or hidden with them stopped.
void ShowSparks1403(const std::vector<int32_t>& ids, bool show) {
    for (EGenericObject* spark : missionkit::ResolveAll<EGenericObject>(ids)) {
        if (show) {
            spark->Show();
            spark->StartParticleEffect(false);
        } else {
            spark->StopParticleEffect();
            spark->Hide();
        }
    }
}

} // namespace m1403events

using namespace m1403events;

// --- Objectives and result --------------------------------------------------------------

void EMission2014_03::SetupObjectives() {
    EObjectiveList& objectives = GetObjectives();
    // The figures are counted anew at each call. AfterLoad and the end of the opening flight both
    // call this, so the trapped numbers and mInitialInjured describe the map at the latest call.
    mBlockedTotal = mBlockedRemaining = missionkit::CountTrappedInjured(*this);
    objectives.AddWithCounts(kObjectiveTrapped, 0, mBlockedTotal);
    objectives.Add(kObjectiveFires);
    objectives.AddWithCounts(kObjectiveInjured, 0, GetStatistic("Injured Persons"));
    mInitialInjured = GetStatistic("Injured Persons");
}

void EMission2014_03::AfterLoad() {
    SetupObjectives();
    // MayIgnite ignores ignitions and CheckResult withholds a new success until this is set, so it
    // follows the set-up.
    mObjectivesSet = true;
}

int EMission2014_03::CheckResult() {
    EObjectiveList& objectives = GetObjectives();
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    // While a flight is on, no objective is settled and neither a failure nor a new success is
    // reported; the first call after it catches up.
    const bool calm = mCutsceneState == kNoCutscene;
    if (objectives.Find(kObjectiveTrapped) && !objectives.IsDone(kObjectiveTrapped) && calm) {
        objectives.SetCount(kObjectiveTrapped, mBlockedTotal - mBlockedRemaining);
        if (mBlockedRemaining <= 0) {
            objectives.SetDone(kObjectiveTrapped, true);
            PlaySupervisorMessage(u"M03_sw2014_superv_obj03");
        }
    }
    const int burning =
        GetStatistic("Burning Vehicles") + GetStatistic("Burning Houses") + GetStatistic("Burning Objects");
    if (objectives.Find(kObjectiveFires) && !objectives.IsDone(kObjectiveFires) && burning == 0 && calm) {
        objectives.SetDone(kObjectiveFires, true);
        if (!objectives.AreAllDone()) PlaySupervisorMessage(u"M03_sw2014_superv_obj05a");
    }
    if (objectives.Find(kObjectiveInjured) && !objectives.IsDone(kObjectiveInjured) && calm) {
        // The total grows with the injuries: 4 injured at set-up and 3 injuries since make 7, and
        // with 2 still injured the count shown is 5.
        const int total = GetStatistic("Person injuries") + mInitialInjured;
        const int open = GetStatistic("Injured Persons");
        objectives.SetCount(kObjectiveInjured, total - open);
        objectives.SetTotal(kObjectiveInjured, total);
        if (open == 0) {
            objectives.SetDone(kObjectiveInjured, true);
            if (!objectives.AreAllDone()) PlaySupervisorMessage(u"M03_sw2014_superv_obj04a");
        }
    }
    // A raised fail is looked at before success, so a mission with all its objectives done can
    // still fail.
    if (GetFailList().IsAnyRaised() && calm) {
        display->SetMusicLevel(0.5f);
        return 2;
    }
    if (mSucceeded) return 1;
    // Before the objectives exist there is nothing to have done.
    if (mObjectivesSet && objectives.AreAllDone() && !SupervisorBusy1403() && calm) {
        EAchievements* achievements = GetAchievements();
        // OnPersonLifeBelow10 clears mNoPersonCritical, so a single person falling that low is
        // enough to lose the award.
        if (mNoPersonCritical && achievements && !achievements->IsAchieved(kAchievement))
            missionkit::AwardOnce(kAchievement);
        // The progress window waits until the achievement's window has closed.
        if (display->IsAchievementShowing()) return 0;
        display->SetMusicLevel(0.6f);
        display->ShowObjectivesView();
        display->ShowProgress2014(1);
    }
    return 0;
}

// The first match wins. A high score passes over both remarks; after that the hint about burning
// houses, given in MayIgnite, comes before the one about a person near death, set in
// OnPersonLifeBelow10.
BLWString EMission2014_03::GetSuccessSupervisorId(const EMissionScore& score) {
    if (float(score.mScore) >= 0.9f) return BLWString(u"M03_sw2014_superv_end01");
    if (GetFlagList().IsSet(u"M03_sw2014_hint03")) return BLWString(u"M03_sw2014_superv_end02");
    if (GetFlagList().IsSet(u"M03_sw2014_hint06")) return BLWString(u"M03_sw2014_superv_end03");
    return GetSupervisorResultId(float(score.mScore));
}

// --- Persons ----------------------------------------------------------------------------

void EMission2014_03::OnPersonDied(EPerson* person) {
    if (!person) return;
    GetFailList().Raise(person->IsSquadUnit() ? u"M03_sw2014_fail02" : u"M03_sw2014_fail01");
}

void EMission2014_03::OnPersonInjured(EPerson* person) {
    if (!person) return;
    EMissionFlagList& flags = GetFlagList();
    if (person->IsSquadUnit()) {
        flags.GiveHintOnce(u"M03_sw2014_hint00");
        if (person->IsFirefighter()) {
            ++mInjuredFirefighters;
            // Injuries are counted, not persons, so a firefighter hurt twice counts twice. With
            // mSupplyInjuredFF at 3 the third injury brings the vehicle, and the flag set below
            // keeps the fourth from bringing another.
            if (mInjuredFirefighters >= mSupplyInjuredFF && !flags.IsSet(u"M03_sw2014_hint_supply05")) {
                BringInVehicleOfType(kRescueVehicleType);
                if (EMissionFlag* flag = flags.Find(u"M03_sw2014_hint_supply05")) flag->mSet = true;
                PlayHintVoice(u"M03_sw2014_hint_supply05");
            }
        }
        // No count is needed here: the first healer or stretcher bearer to be hurt is enough, and
        // the flag again limits the help to one delivery.
        if ((person->CanHeal() || person->IsStretcherBearer()) && !flags.IsSet(u"M03_sw2014_hint_supply06")) {
            BringInVehicleOfType(kRescueHelicopterType);
            if (EMissionFlag* flag = flags.Find(u"M03_sw2014_hint_supply06")) flag->mSet = true;
            PlayHintVoice(u"M03_sw2014_hint_supply06");
        }
    }
    EObjectiveList& objectives = GetObjectives();
    // A new injury reopens the finished objective, and CheckResult settles it again once nobody is
    // injured.
    if (objectives.Find(kObjectiveInjured) && objectives.IsDone(kObjectiveInjured)) {
        objectives.SetDone(kObjectiveInjured, false);
        PlaySupervisorMessage(u"M03_sw2014_superv_obj04b");
    }
}

void EMission2014_03::OnPersonLifeBelow10(EPerson* /*person*/) {
    EMissionFlagList& flags = GetFlagList();
    // The flag lets the voice and the music change happen for the first such person only;
    // GetSuccessSupervisorId reads it again at the end.
    if (flags.IsSet(u"M03_sw2014_hint06")) return;
    if (EMissionFlag* flag = flags.Find(u"M03_sw2014_hint06")) flag->mSet = true;
    PlayHintVoice(u"M03_sw2014_hint06");
    mNoPersonCritical = false;
    GetMissionScriptDisplay()->SetMusicLevel(0.3f);
}

void EMission2014_03::OnLoadLiftedByCrane(EGenericObject* load) {
    if (!load || !load->mHasEnclosedPerson) return;
    EPerson* person = load->GetEnclosedPerson();
    if (!person) return;
    // CheckResult derives the trapped count from this number and settles the objective when it
    // reaches zero. Loads without a person have returned above and do not lower it.
    --mBlockedRemaining;
    person->RemoveFlags(kFlagHiddenUntilShown);
    person->Show();
}

// --- Vehicles ---------------------------------------------------------------------------

BLString EMission2014_03::GetWreckEffectName(EVehicle* vehicle) {
    // The loss of a vehicle is recorded here as a side effect; the name returned is empty on each
    // path.
    if (!vehicle) return BLString();
    NotifyReinforcement(vehicle->GetVehicleType());
    if (vehicle->IsSquadUnit()) {
        GetFlagList().GiveHintOnce(u"M03_sw2014_hint01");
        // The loss is added before the comparison, so with mMaxSquadCarsLost at 3 the third squad
        // vehicle raises the fail.
        if (++mSquadCarsLost >= mMaxSquadCarsLost) GetFailList().Raise(u"M03_sw2014_fail03");
    }
    return BLString();
}

bool EMission2014_03::MayShowObject(int32_t objectId) {
    return std::find(mWaveTwoIds.begin(), mWaveTwoIds.end(), objectId) == mWaveTwoIds.end();
}

void EMission2014_03::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    if (!vehicle) return;
    vehicle->RemoveFlags(EGenericObject::kFlagNotSelectable);
    if (vehicle->IsHelicopter()) return;
    EScene* scene = GetScene();
    if (!scene) return;
    // The crew of a ground vehicle gets out at once; the push itself refuses a person
    // under physics or busy with an action that may not be interrupted.
    const std::vector<int32_t> seats = vehicle->mPassengers;
    // The loop runs over a copy of the ids, since leaving the vehicle may change mPassengers.
    for (int32_t id : seats)
        if (auto* person = dynamic_cast<EPerson*>(scene->FindPerson(id)); person && !person->mPhysicsActive)
            person->PushActionLeaveCar(kPushInterrupt, vehicle, -1, -1);
}

// The result is 0 on every path. What matters is the side effect: a ground vehicle returning to
// base gets a fitting entry point to leave by.
int EMission2014_03::OnActionStart(const char* action, EActionInfo* info) {
    if (!action || !info || std::strcmp(action, "EActionReturnToBase") != 0) return 0;
    auto* vehicle = dynamic_cast<EVehicle*>(info->Owner);
    EScene* scene = GetScene();
    if (!vehicle || vehicle->IsHelicopter() || !scene) return 0;
    Actor* point = nullptr;
    Actor* out = scene->FindStartEntryPointByName("vehicle_driveout");
    // A vehicle outside the map bounds, or a map without vehicle_driveout, uses vehicle_drivein;
    // with neither point the vehicle keeps the one it has.
    if (out && vehicle->IsInsideMapBounds())
        point = out;
    else
        point = scene->FindStartEntryPointByName("vehicle_drivein");
    if (point) {
        vehicle->mStartEntryPoint = point;
        vehicle->mStartEntryPointId = point->GetID();
    }
    return 0;
}

// --- Fires and spark groups -------------------------------------------------------------

void EMission2014_03::StartSparkGroup(EMissionObjectGroup& group) {
    // Group spark01a gets the timer spark01a_timer. OnTimer and MayBeDestroyed build the same
    // name, so the suffix must stay equal in all three.
    const BLString timer((std::string(group.mName.GetText()) + "_timer").c_str());
    GetTimers().AddTimer(timer, 1, group.mDelay);
    GetTimers().StartTimer(timer);
    ShowSparks1403(group.mMemberIds, true);
}

bool EMission2014_03::MayIgnite(EGenericObject* parent, EFireObject* /*fire*/) {
    // Ignition is not refused on any path. Fires lit before the objectives are set up do not count
    // towards hints, fails or spark groups.
    if (!parent || !mObjectivesSet) return true;
    const BLString narrowName = parent->GetNarrowName();
    // A std::string must not be built from a null pointer, hence the empty text.
    const std::string name = narrowName.GetText() ? narrowName.GetText() : "";
    EMissionFlagList& flags = GetFlagList();
    if (SameName1403(name, "firelose")) GetFailList().Raise(u"M03_sw2014_fail05");
    if (name == "firewarning" && !mFireWarningGiven) {
        mFireWarningGiven = true;
        PlayHintVoice(u"M03_sw2014_hint02");
    }
    // One is added for the ignition being asked about: with 4 houses burning the figure is 5, and
    // a limit of 5 raises the fail now.
    const int houses = GetStatistic("Burning Houses") + 1;
    if (houses >= mHint02BurningHouses) flags.GiveHintOnce(u"M03_sw2014_hint02");
    if (houses >= mHint03BurningHouses && flags.GiveHintOnce(u"M03_sw2014_hint03"))
        GetMissionScriptDisplay()->SetMusicLevel(0.2f);
    if (houses >= mMaxBurningHouses) GetFailList().Raise(u"M03_sw2014_fail05");
    for (EMissionObjectGroup& group : mSparkGroups.GetGroups()) {
        if (!SameName1403(name, (std::string(group.mName.GetText()) + "_start").c_str())) continue;
        // OnTimer clears mEnabled once it has lit the receiver, so a chain that has done its work
        // is not set off again.
        if (!group.mEnabled) continue;
        if (!mSparkHintGiven) {
            mSparkHintGiven = true;
            PlayHintVoice(u"M03_sw2014_hint03");
        }
        StartSparkGroup(group);
        break;
    }
    EObjectiveList& objectives = GetObjectives();
    if (objectives.Find(kObjectiveFires) && objectives.IsDone(kObjectiveFires)) {
        objectives.SetDone(kObjectiveFires, false);
        PlaySupervisorMessage(u"M03_sw2014_superv_obj05b");
    }
    return true;
}

bool EMission2014_03::MayBeDestroyed(EGenericObject* object) {
    if (!object) return true;
    const BLString narrowName = object->GetNarrowName();
    const std::string name = narrowName.GetText() ? narrowName.GetText() : "";
    for (EMissionObjectGroup& group : mSparkGroups.GetGroups()) {
        if (!SameName1403(name, (std::string(group.mName.GetText()) + "_start").c_str())) continue;
        const BLString timer((std::string(group.mName.GetText()) + "_timer").c_str());
        // Destroying the _start object before the timer expires cuts the chain: the receiver is
        // not lit by it and the sparks disappear.
        GetTimers().PauseTimer(timer);
        GetTimers().RemoveTimer(timer);
        ShowSparks1403(group.mMemberIds, false);
        break;
    }
    return true;
}
