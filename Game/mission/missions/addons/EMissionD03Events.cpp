/*
 * Reacts to what the game reports and turns it into hints, reinforcements, rescues and the
 * mission's result. Orders and finished actions set flags, which silence timed hints, mark
 * endangered persons as rescued or change how the cable car behaves. CheckResult reads the rescue
 * flags together with the statistics and mFailReason, updates the objectives and answers 0 to go
 * on, 1 for success or 2 for failure. Injuries and wrecks go through Reinforce, which lets each
 * kind of help come once. Nothing is judged until AddObjectives has run.
 */
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/addons/EMissionD03.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "re_dodeziz/baselib.h"

#include <algorithm>
#include <string>

using missionkit::NameIs;
using missionkit::Resolve;

namespace md03e {

constexpr int32_t kShears = 2;

bool CommandIs(const char* command, const char* name) {
    return command && BLString(command).Compare(name) == 0;
}

// Gives -1 for null and for an object that is no vehicle, so callers can compare the type without
// checking first.
int32_t TypeOf(const EGenericObject* object) {
    const auto* vehicle = dynamic_cast<const EVehicle*>(object);
    return vehicle ? vehicle->GetVehicleType() : -1;
}

bool Lists(const std::vector<int32_t>& ids, const EGenericObject* object) {
    return object && std::find(ids.begin(), ids.end(), object->GetID()) != ids.end();
}

bool HasShears(const EGenericObject* unit) {
    const auto* person = dynamic_cast<const EPerson*>(unit);
    return person && person->mEquipment == kShears;
}

bool CanDive(const EGenericObject* unit) {
    const auto* person = dynamic_cast<const EPerson*>(unit);
    return person && person->CanDive();
}

// Accepts a null vehicle, which lets callers pass the result of a cast directly. A negative person
// id is refused before the list is searched.
bool Transports(const EVehicle* vehicle, int32_t personId) {
    return vehicle && personId >= 0 && vehicle->GetTransportCount() > 0 &&
           std::find(vehicle->mTransports.begin(), vehicle->mTransports.end(), personId) !=
               vehicle->mTransports.end();
}

// A reserve: one waiting hidden for its call, or one the mission brought in.
bool IsReserve(const EVehicle* vehicle) {
    return vehicle->mWaitForMission || vehicle->mBroughtIn;
}

// The vehicle must not be null. A vehicle whose kind is not a loading transporter counts as not
// loaded.
bool IsLoadedTransporter(EVehicle* vehicle) {
    auto* kind = dynamic_cast<EVehicleKindLoadingTransporter*>(vehicle->GetKind());
    return kind && kind->IsLoaded();
}

// The length is compared first, because the unsigned subtraction would wrap for a shorter text and
// substr would throw. For W01Splash and Splash, 9 - 6 = 3, and the text from position 3 matches.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           BLString(text.substr(text.size() - end.size()).c_str()).Compare(end.c_str()) == 0;
}

} // namespace md03e

// Plays the hint and brings the vehicle once per flag. The flag is set before either, so a loss
// reported in the meantime cannot order a second one.
void EMissionD03::Reinforce(bool& flag, const char16_t* hint, int32_t type) {
    if (flag) return;
    flag = true;
    PlayHintVoice(hint);
    BringInVehicleOfType(type);
}

// --- Objectives and the result ----------------------------------------------------------

void EMissionD03::AddObjectives() {
    // Read when the opening ends, not at mission load. This count is the base from which
    // CheckResult works out the total of injured persons.
    mInjuredAtStart = GetStatistic("Injured Persons");
    EObjectiveList& objectives = GetObjectives();
    objectives.AddWithCounts(BLString("M03D_OBJECTIVE_01"), 0, mInjuredAtStart);
    objectives.Add(BLString("M03D_OBJECTIVE_02"));
    objectives.AddWithCounts(BLString("M03D_OBJECTIVE_03"), 0, 3);
    mObjectivesAdded = true;
}

// Refreshes the objectives on each call and then decides. Failure is tested before success, so a
// mission that meets both at once is lost.
int EMissionD03::CheckResult() {
    if (!mObjectivesAdded) return 0;
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    // The music calmed down again once nobody is near death any more.
    if (display->GetMusicLevel() == 0.2f) {
        bool nearDeath = false;
        if (EScene* scene = GetScene())
            for (auto* n = scene->mPersons.First(); n && !nearDeath; n = scene->mPersons.Next(n))
                if (auto* person = dynamic_cast<EPerson*>(n->value))
                    nearDeath = person->mLife < 0.5f * person->mMaxLife;
        if (!nearDeath) display->SetMusicLevel(0.0f);
    }
    EObjectiveList& objectives = GetObjectives();
    const BLString persons("M03D_OBJECTIVE_01");
    const BLString fires("M03D_OBJECTIVE_02");
    const BLString endangered("M03D_OBJECTIVE_03");
    // Burning objects and houses must both be gone. Once done, this objective is not reopened by a
    // later fire.
    if (!objectives.IsDone(fires) && GetStatistic("Burning Objects") + GetStatistic("Burning Houses") <= 0) {
        PlaySupervisorMessage(u"HINT_M03D_OBJ_02");
        objectives.SetDone(fires, true);
    }
    // Deaths leave the total and new injuries join it. With 10 at the start, 1 death and 2
    // injuries the total is 11; if 4 are counted as injured and 1 of them as dead, 3 remain and
    // the display shows 8 of 11.
    const int total = mInjuredAtStart - GetStatistic("Person deaths") + GetStatistic("Person injuries");
    const int remaining = std::max(0, GetStatistic("Injured Persons") - GetStatistic("Dead Persons"));
    objectives.SetCount(persons, total - remaining);
    objectives.SetTotal(persons, total);
    if (!objectives.IsDone(persons) && remaining == 0) {
        PlaySupervisorMessage(u"HINT_M03D_OBJ_01A");
        // This objective can go back: a new injury after it was done makes remaining positive, and
        // the branch below reopens it with its own message.
        objectives.SetDone(persons, true);
    } else if (objectives.IsDone(persons) && remaining > 0) {
        PlaySupervisorMessage(u"HINT_M03D_OBJ_01B");
        objectives.SetDone(persons, false);
    }
    // The three rescue flags are added as 0 or 1, so two persons brought away show as 2 of 3.
    const int safe = int(mW01Rescued) + int(mW02Rescued) + int(mW03Rescued);
    objectives.SetCount(endangered, safe);
    objectives.SetTotal(endangered, 3);
    if (!objectives.IsDone(endangered) && safe == 3) {
        PlaySupervisorMessage(u"HINT_M03D_OBJ_03");
        objectives.SetDone(endangered, true);
    }
    if (mFailReason > kNotFailed) {
        display->SetMusicLevel(0.4f);
        return 2;
    }
    // Completing the objectives does not end the mission by itself. The answer stays 0, with the
    // progress display shown, until mProgressConfirmed is set.
    if (mProgressConfirmed) return 1;
    if (objectives.AreAllDone()) {
        display->SetMusicLevel(0.5f);
        display->ShowObjectivesView();
        display->ShowEditionProgress(kProgressStage);
    }
    return 0;
}

BLWString EMissionD03::GetFailureTextId() {
    switch (mFailReason) {
        case kEndangeredPersonDied: return BLWString(u"HINT_M03D_FAIL01");
        case kTooManyDied: return BLWString(u"HINT_M03D_FAIL02");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMissionD03::GetFailureSupervisorId() {
    switch (mFailReason) {
        case kEndangeredPersonDied: return BLWString(u"SUPERV_M03D_FAIL01");
        case kTooManyDied: return BLWString(u"SUPERV_M03D_FAIL02");
        default: return BLWString(u"UNKNOWN");
    }
}

BLWString EMissionD03::GetSuccessSupervisorId(const EMissionScore& /*score*/) {
    return BLWString(u"SUPERV_M03D_RES01");
}

// --- Orders -----------------------------------------------------------------------------

void EMissionD03::AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) {
    using md03e::CommandIs;
    auto set = [](bool& flag) { flag = true; };
    // The motor boat and a diver are both accepted for W01. A diver silences hint 03 as well as
    // hint 18, because with W01 picked up neither is needed.
    if (target && NameIs(target, "W01") && CommandIs(command, "PickUp")) {
        if (md03e::TypeOf(unit) == kMotorBoatType) set(mW01PickUpDone);
        if (md03e::CanDive(unit)) {
            set(mDiverPickUpDone);
            set(mW01PickUpDone);
        }
    }
    // An order to extinguish anything silences hint 14, but hint 04 needs a target among the
    // scientist houses. The outer test skips the list search once both flags are set.
    if ((!mScientistFireFought || !mExtinguishDone) && CommandIs(command, "Extinguish")) {
        if (md03e::Lists(mScientistHouseIds, target)) set(mScientistFireFought);
        set(mExtinguishDone);
    }
    if (target && target->GetID() == mW02OpenHouseId && CommandIs(command, "UseJumppad")) set(mJumpPadUsed);
    if (md03e::TypeOf(unit) == kEngineerType && CommandIs(command, "Install")) set(mInstallDone);
    if (target && target->GetID() == mS01DummyId && CommandIs(command, "Pickup")) set(mS01DummyPickedUp);
    if (CommandIs(command, "SendDog")) set(mSendDogDone);
    if (target && target->GetType() == kActorObject && target->GetEnclosedPerson() &&
        CommandIs(command, "LiftWithCrane"))
        set(mLiftWithCraneDone);
    // Shears used on the car and shears used elsewhere belong to different hints, 17 and 12, so
    // one order never silences both.
    if (!IsTram(target) && CommandIs(command, "UseShears")) set(mShearsUsed);
    if (CommandIs(command, "LiftWithRope") && md03e::Lists(mHePersonIds, target)) set(mLiftWithRopeDone);
    if (IsTram(target) && CommandIs(command, "UseShears")) set(mTramShearsUsed);
    if (md03e::CanDive(unit) && CommandIs(command, "PickUp")) set(mDiverPickUpDone);
    if (dynamic_cast<EPerson*>(unit) && CommandIs(command, "Dive")) set(mDiveDone);
}

void EMissionD03::BeforePlayerCommand(const char* command, EGenericObject* /*unit*/, EGenericObject* target) {
    // The wreck form is put on before the order runs, so the firefighter already works on that
    // model. If it is shown already, the swap is skipped.
    if (IsTram(target) && !mTramWreckModel && md03e::CommandIs(command, "UseShears")) SetTramModel(true);
}

bool EMissionD03::MayUnitRunCommand(const char* /*command*/, EGenericObject* unit, EGenericObject* target) {
    // Refuses one combination alone: a unit with shears ordered to the car after its fall. Other
    // units and other targets pass.
    return !(mTramFallen && IsTram(target) && md03e::HasShears(unit));
}

// --- Actions ----------------------------------------------------------------------------

int EMissionD03::OnActionStart(const char* action, EActionInfo* info) {
    // Watches for shears work on the car. Other actions get 0, which lets them go on.
    if (!action || !info || BLString(action).Compare("EActionUseEquipment") != 0) return 0;
    auto* owner = dynamic_cast<EPerson*>(info->Owner);
    EScene* scene = GetScene();
    EGenericObject* target = scene ? scene->FindObject(info->Data0.GetInt()) : nullptr;
    if (!owner || !owner->IsFirefighter() || !IsTram(target)) return 0;
    // Work on the fallen car never begins: the whole list of the firefighter is cleared.
    if (mTramFallen) return 2;
    // Holds off the swaying in OnTimer until the work is interrupted or finished; both handlers
    // clear the flag.
    mTramCutInProgress = true;
    return 0;
}

int EMissionD03::OnActionInterrupted(const char* action, EActionInfo* info) {
    if (!action || !info || BLString(action).Compare("EActionUseEquipment") != 0) return 0;
    EScene* scene = GetScene();
    EGenericObject* target = scene ? scene->FindObject(info->Data0.GetInt()) : nullptr;
    // The same unit and target are checked as at the start, so an interruption elsewhere does not
    // let the car sway under someone still cutting it.
    if (md03e::HasShears(info->Owner) && IsTram(target)) mTramCutInProgress = false;
    return 0;
}

// Rescues are credited here, at most one for each finished action, because the helper's result is
// returned at once. The remaining branches handle installing, the rope, the shears and diving.
int EMissionD03::OnActionFinished(const char* action, EActionInfo* info) {
    if (!action || !info) return 0;
    const BLString name(action);
    EScene* scene = GetScene();
    EGenericObject* owner = info->Owner;
    const int32_t targetId = info->Data0.GetInt();
    auto* ownerVehicle = dynamic_cast<EVehicle*>(owner);
    auto rescued = [&](bool& flag) {
        flag = true;
        PlayHintVoice(u"HINT_M03D_07");
        return 0;
    };
    if (name.Compare("EActionReturnToBase") == 0) {
        // Arriving at base counts as a rescue for W01 or W03 if the vehicle has that person
        // aboard. The flag is tested first, so the hint is not repeated for someone already
        // credited.
        if (!mW01Rescued && md03e::Transports(ownerVehicle, mW01PersonId)) return rescued(mW01Rescued);
        if (!mW03Rescued && md03e::Transports(ownerVehicle, mW03PersonId)) return rescued(mW03Rescued);
    }
    if (name.Compare("EActionEnterCar") == 0) {
        // Here the vehicle is the action's target, not its owner: the owner is the one who got in.
        // A person aboard counts as rescued without waiting for the drive to base.
        auto* car = scene ? dynamic_cast<EVehicle*>(scene->FindVehicle(targetId)) : nullptr;
        if (!mW03Rescued && md03e::Transports(car, mW03PersonId)) return rescued(mW03Rescued);
        if (!mW01Rescued && md03e::Transports(car, mW01PersonId)) return rescued(mW01Rescued);
    }
    // W02 must make the jump himself. Setting mJumpPadRescueDone as well keeps hint 06 from asking
    // for something already done.
    if (!mW02Rescued && owner && owner->GetID() == mW02PersonId && mW02PersonId >= 0 &&
        name.Compare("EActionJumpOnPad") == 0) {
        mJumpPadRescueDone = true;
        return rescued(mW02Rescued);
    }
    if (name.Compare("EActionInstall") == 0) {
        // The engineers open site 2 whenever they install there: tied to the hint's flag, a
        // barrier picked up first would have kept the site shut for good.
        if (md03e::TypeOf(owner) == kEngineerType) SetSiteOpen(2, true);
        // The hint about the barrier starts counting from the install, as there is no use for it
        // earlier. If the barrier was dealt with first, no timer is started.
        if (!mS01DummyPickedUp) {
            missionkit::StartTimer(*this, "hint09Timer", mHint09Time);
            return 0;
        }
    }
    if (name.Compare("EActionLetDownOnRope") == 0) UpdateHePersons();
    if (name.Compare("EActionUseEquipment") == 0 && md03e::HasShears(owner) && scene &&
        IsTram(scene->FindObject(targetId))) {
        // From now on the clips with open doors are used, and SetTramModel no longer puts the
        // person back inside when it changes the form.
        mTramDoorsOpen = true;
        if (GetMissionScriptDisplay()->GetMusicLevel() != 0.0f)
            GetMissionScriptDisplay()->SetMusicLevel(0.0f);
        mTramCutInProgress = false;
    }
    if (name.Compare("EActionDive") == 0 && scene) {
        // Clears away what marked the diving place: first the area named by the action, then the
        // object that belongs to the person who was found.
        if (Actor* area = scene->FindVirtualObject(info->Data2.GetInt())) scene->RemoveActor(area);
        auto* diver = dynamic_cast<EPerson*>(scene->FindPerson(targetId));
        // The first three letters tie a person to a splash object: a name starting with W01
        // matches W01Splash. A person's name shorter than three letters matches nothing.
        const std::string prefix = diver ? std::string(diver->GetNarrowName().GetText()).substr(0, 3) : "";
        if (diver) {
            for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
                Actor* object = n->value;
                if (!object) continue;
                const std::string objectName = object->GetNarrowName().GetText();
                if (!md03e::EndsWith(objectName, "Splash") || objectName.size() < 3 ||
                    BLString(objectName.substr(0, 3).c_str()).Compare(prefix.c_str()) != 0)
                    continue;
                // The search stops with the first match, so it never steps on from an entry whose
                // object has just been removed.
                scene->RemoveActor(object);
                break;
            }
        }
    }
    return 0;
}

// --- Persons and vehicles ---------------------------------------------------------------

void EMissionD03::OnPersonInjured(EPerson* person) {
    if (!person) return;
    // The tests below are independent, so one injured person may lower several counters. With a
    // counter of 2, the first injury leaves 1 and the second brings the vehicle.
    if (person->GetRoleType() == EPerson::kRoleSquad) HintOnce(mSquadInjuredHintGiven, u"HINT_M03D_00");
    // Each counter is lowered before it is asked: one that starts at 0 or below never
    // meets 0 and never brings its reinforcement.
    if (!mDoctorSupplyGiven && person->CanHeal() && --mNumDoctorsInjuredCounterToCallSupply == 0)
        Reinforce(mDoctorSupplyGiven, u"HINT_M03D_SUPPLY_07", 21);
    if (!mParamedicSupplyGiven && person->IsStretcherBearer() &&
        --mNumParamedicsInjuredCounterToCallSupply == 0)
        Reinforce(mParamedicSupplyGiven, u"HINT_M03D_SUPPLY_08", 24);
    if (!mDogSupplyGiven && (person->CanCallDog() || person->CanBark()))
        Reinforce(mDogSupplyGiven, u"HINT_M03D_SUPPLY_09", 23);
    if (!mFirefighterSupplyGiven && person->IsFirefighter() &&
        --mNumFirefightersInjuredCounterToCallSupply == 0)
        Reinforce(mFirefighterSupplyGiven, u"HINT_M03D_SUPPLY_10", 7);
    if (!mDiverSupplyGiven && md03e::CanDive(person)) {
        Reinforce(mDiverSupplyGiven, u"HINT_M03D_SUPPLY_11", kDiverVanType);
        // Asks GetVehicleCrew to treat the next van of this type specially: a reserve van then
        // brings a diver alone.
        mDiverCrewPending = true;
    }
}

void EMissionD03::OnPersonDied(EPerson* person) {
    // The death count is read once and used for both limits, the warning hint and the failure.
    const int deaths = GetStatistic("Person deaths");
    if (!mDeathsHintGiven && deaths >= mHint16NumOfPersonsKilled) HintOnce(mDeathsHintGiven, u"HINT_M03D_16");
    if (deaths >= mFailedNumDeadPersons) mFailReason = kTooManyDied;
    // If W03 dies by any other cause, his shot is still played, and its timer records the failure.
    if (person && mW03PersonId >= 0 && person->GetID() == mW03PersonId) StartW03Shot();
}

void EMissionD03::OnPersonLifeBelow10(EPerson* /*person*/) {
    if (mLifeLowHintGiven) return;
    HintOnce(mLifeLowHintGiven, u"HINT_M03D_15");
    // Reached the first time only. CheckResult lowers the music again, and later cases of low life
    // do not raise it.
    GetMissionScriptDisplay()->SetMusicLevel(0.2f);
}

void EMissionD03::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    if (mArrivalHintGiven) return;
    // Counts the starting vehicles down and gives the hint with the last of them: with 3 vehicles,
    // the third arrival reaches 0.
    if (--mStartVehicleCount == 0) HintOnce(mArrivalHintGiven, u"HINT_M03D_02");
}

void EMissionD03::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (!vehicle->IsCivilVehicle()) HintOnce(mWreckHintGiven, u"HINT_M03D_01");
    const int32_t type = vehicle->GetVehicleType();
    if (type == 20) Reinforce(mSupply01Given, u"HINT_M03D_SUPPLY_01", 20);
    if (type == kDiverVanType) Reinforce(mSupply02Given, u"HINT_M03D_SUPPLY_02", kDiverVanType);
    if (type == 8) Reinforce(mSupply03Given, u"HINT_M03D_SUPPLY_03", 8);
    // A transporter counts here only while loaded, since its load is lost with it. The boat and
    // its transporter share one flag, so losing both still brings a single replacement.
    if (type == kMotorBoatType || (type == kBoatTransporterType && md03e::IsLoadedTransporter(vehicle)))
        Reinforce(mSupply04Given, u"HINT_M03D_SUPPLY_04", kBoatTransporterType);
    if (type == 100 || (type == kLoaderType && md03e::IsLoadedTransporter(vehicle)))
        Reinforce(mSupply05Given, u"HINT_M03D_SUPPLY_05", kLoaderType);
    if (type == 1) Reinforce(mSupply06Given, u"HINT_M03D_SUPPLY_06", 1);
}

bool EMissionD03::MayIgnite(EGenericObject* /*parent*/, EFireObject* /*fire*/) {
    // Used as a signal, not as a permission: the answer is true either way. Waiting for the
    // objectives keeps early fires from starting the shot during the opening.
    if (mObjectivesAdded && AreScientistHousesBurning()) StartW03Shot();
    return true;
}

bool EMissionD03::OnBushBulldozed(EGenericObject* object, EGenericObject* /*loader*/) {
    // Clearing this one barrier opens sites 1 and 3 together; site 2 is opened by the engineers'
    // install.
    if (object && mS01DummyId >= 0 && object->GetID() == mS01DummyId) {
        SetSiteOpen(1, true);
        SetSiteOpen(3, true);
    }
    return true;
}

// Chooses the crew for vans of the diver type and leaves crew untouched for other vehicles.
// Normally a reserve van also keeps what it was given, while a regular one gets two firefighters
// and a diver.
void EMissionD03::GetVehicleCrew(EVehicle* vehicle, BLString& crew) {
    if (!vehicle || vehicle->GetVehicleType() != kDiverVanType) return;
    if (!mDiverCrewPending) {
        if (!md03e::IsReserve(vehicle)) crew = BLString("FIREFIGHTER,FIREFIGHTER,DIVER");
        return;
    }
    // The request is used up by the first van asked about, even if it is no reserve; that one gets
    // an empty crew.
    crew = BLString(md03e::IsReserve(vehicle) ? "DIVER" : "");
    mDiverCrewPending = false;
}
