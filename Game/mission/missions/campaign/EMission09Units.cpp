/*
 * Answers mission events with voice hints, reserve vehicles and a new objective. Losses of
 * vehicles and persons count down the mSupplyCount fields, and a count that runs out goes through
 * Reserve, which plays a hint and brings in a vehicle. The handlers for wrecked vehicles and
 * injured persons share the reserve-sent flags for the decontamination vehicle and the command
 * car, so whichever loss comes first uses up that reserve for both. Further flags keep one-time
 * hints from repeating.
 */
#include "Game/mission/EObjectiveList.h"
#include "Game/mission/missions/campaign/EMission09.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"

#include <cstring>
#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;

namespace m09u {

// Exact match of the whole text; a null text gives false instead of reaching BLString.
bool Is09u(const char* text, const char* name) {
    return text && BLString(text).Compare(name) == 0;
}

} // namespace m09u

using namespace m09u;

void EMission09::Reserve(const char16_t* hint, int32_t type) {
    PlayHintVoice(hint);
    BringInVehicleOfType(type);
}

// --- Timers ----------------------------------------------------------------------------------

void EMission09::OnTimer(const char* name, float /*seconds*/) {
    // The comparisons below read the name, so a timer without one is dropped here.
    if (!name) return;
    // The length test comes first because name[6] is read below. "Cloud03" passes with its first
    // six characters and hands '3' to StartCloud as a character, not as a number.
    if (std::strlen(name) >= 7 && BLString(std::string(name, 6).c_str()).Compare("Cloud0") == 0) {
        StartCloud(name[6]);
    } else if (Is09u(name, "Hint04Time")) {
        PlayHintVoice(u"HINT_M09_04");
        GetMissionScriptDisplay()->SetMusicLevel(0.0f);
    } else if (Is09u(name, "Hint08Time")) {
        // This timer is not cancelled when the work gets done; the flag is tested when it fires,
        // so a late reminder stays silent. The timers for hints 11, 12 and 13 work the same way.
        if (!mDecontaminationDone) PlayHintVoice(u"HINT_M09_08");
    } else if (Is09u(name, "Hint11Time")) {
        if (!mBoatRescueDone) PlayHintVoice(u"HINT_M09_11");
    } else if (Is09u(name, "LKWIsCrashed_WaitAWhile_Time")) {
        // The state is cleared before EndTruckCutscene runs, so that call already finds no
        // cutscene active.
        mCutsceneState = kNoCutscene;
        EndTruckCutscene();
    } else if (Is09u(name, "NoInjuredDockworkerThreaded_Time")) {
        if (!mDockworkerTreated) PlayHintVoice(u"HINT_M09_12");
    } else if (Is09u(name, "NoExtinguishCommandGiven_Time")) {
        if (!mExtinguishGiven) PlayHintVoice(u"HINT_M09_13");
    } else if (Is09u(name, "SparkleHouseStartsBurning_Time")) {
        IgniteSparkingPart();
    }
}

// Introduces the new unit after the first cutscene that ends; the flag keeps later cutscenes from
// repeating it.
void EMission09::OnCutsceneEnded() {
    if (mNewUnitHintPlayed) return;
    // Only the German voice set speaks the one long message; the test is exact.
    if (std::strcmp(s_language.GetString().GetText(), "de") == 0) {
        PlaySupervisorMessage(u"HINT_M09_NEW_UNIT_01");
    } else {
        PlayHintVoice(u"HINT_M09_NEW_UNIT_01");
        PlayHintVoice(u"HINT_M09_NEW_UNIT_02");
    }
    mNewUnitHintPlayed = true;
}

// --- Vehicles ------------------------------------------------------------------------------

void EMission09::OnVehicleArrived(EVehicle* vehicle) {
    // The base class handles the arrival first; the code below only adds the hint. Vehicles named
    // "brand" are left out of it, the same name MayIgnite uses to pick the vehicles it calls.
    EMission::OnVehicleArrived(vehicle);
    // A reserve: it waited for the mission, or the mission brought it in.
    if (vehicle && (vehicle->mWaitForMission || vehicle->mBroughtIn) && !NameIs(vehicle, "brand"))
        PlayHintVoice(u"HINT_M09_SUPPLY_10");
}

// Plays the first-loss hint, then charges the wreck to the supply count of its vehicle type. The
// two parts are independent, so the first wreck can cause both a hint and a reserve.
void EMission09::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (!mWreckHintPlayed && !vehicle->IsCivilVehicle()) {
        mWreckHintPlayed = true;
        PlayHintVoice(u"HINT_M09_01");
    }
    // One line of the supply table: which count a wrecked type uses up, and what is sent when it
    // is gone. count and sent point into the mission itself, so changes made through them last
    // beyond this call.
    struct Rule {
        int32_t* count;
        int32_t type;
        // Null when no other kind of loss can send this reserve; the count alone then stops a
        // second one.
        bool* sent;
        const char16_t* hint;
        // Type of the vehicle brought in, which need not be the type that was lost.
        int32_t reserve;
    };
    const Rule rules[] = {
        {&mSupplyCountNEF, 21, nullptr, u"HINT_M09_SUPPLY_01", 21},
        {&mSupplyCountRTW, 24, nullptr, u"HINT_M09_SUPPLY_02", 24},
        {&mSupplyCountDEKONP, kDecontaminationType, &mDecontaminationReserveSent, u"HINT_M09_SUPPLY_03",
         kDecontaminationType},
        {&mSupplyCountSTW, kCommandCarType, &mCommandCarReserveSent, u"HINT_M09_SUPPLY_04", kCommandCarType},
        {&mSupplyCountTLF, 8, nullptr, u"HINT_M09_SUPPLY_05", 8},
        {&mSupplyCountGTF, 200, nullptr, u"HINT_M09_SUPPLY_06", 200},
        // A wrecked boat brings its transporter, which carries the new boat.
        {&mSupplyCountFMB, kBoatType, nullptr, u"HINT_M09_SUPPLY_11", kBoatTransporterType},
    };
    const int32_t type = vehicle->GetVehicleType();
    for (const Rule& rule : rules) {
        // A count already at zero or below is spent, or was never set, and sends nothing. A
        // reserve that an injured person has already triggered is skipped too.
        if (*rule.count <= 0 || rule.type != type || (rule.sent && *rule.sent)) continue;
        // With a count of 2, the first wreck leaves 1 and sends nothing, the second leaves 0 and
        // sends the reserve, and a third is stopped by the test above.
        if (--*rule.count > 0) continue;
        if (rule.sent) *rule.sent = true;
        Reserve(rule.hint, rule.reserve);
        return;
    }
}

// Acts only when the cargo is a person at least injured, the vehicle is of the intensive care type
// and the statistic shows nobody injured any more.
void EMission09::OnTransportAdded(EVehicle* vehicle, EGenericObject* cargo) {
    auto* person = Actor::AsPerson(cargo);
    if (!vehicle || !person || person->mLifeState < EPerson::kInjured ||
        vehicle->GetVehicleType() != kIntensiveCareType || vehicle->GetTransportCapacity() < 1 ||
        GetStatistic("Injured Persons") != 0)
        return;
    // The ambulance that takes the last injured person drives home.
    vehicle->ClearActions();
    // The player loses control of the vehicle here, so a new order can't interrupt the drive home.
    vehicle->SetCommandsEnabled(false);
    if (!vehicle->mPhysicsActive && vehicle->IsIdle()) vehicle->PushActionReturnToBase(4);
}

// Permission is always given; the call serves as the signal that a fire is about to start. The
// first one adds the fire objective and calls in the waiting "brand" vehicles, and later ones
// change nothing.
bool EMission09::MayIgnite(EGenericObject* /*parent*/, EFireObject* /*fire*/) {
    if (!mObjective05Set) {
        mObjective05Set = true;
        GetObjectives().Add(BLString("M09_OBJECTIVE_05"));
        mObjective05Fresh = true;
    }
    if (!mFireUnitsCalled) {
        mFireUnitsCalled = true;
        if (EScene* scene = GetScene()) {
            // The vehicles are collected first and brought in afterwards, so the scene's list is
            // not being walked while BringInVehicle works.
            std::vector<EVehicle*> called;
            for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
                if (auto* v = dynamic_cast<EVehicle*>(n->value); v && NameIs(v, "brand")) called.push_back(v);
            for (EVehicle* v : called) BringInVehicle(v);
        }
    }
    return true;
}

// --- Persons ---------------------------------------------------------------------------------

void EMission09::OnPersonInjured(EPerson* person) {
    // Plays the one-time hints, then charges the loss to the reserves. Sending the decontamination
    // or medic reserve ends the call, so one injury brings at most one reserve.
    if (!person) return;
    if (!mSquadInjuredHintPlayed && person->GetRoleType() == EPerson::kRoleSquad) {
        mSquadInjuredHintPlayed = true;
        PlayHintVoice(u"HINT_M09_00");
    }
    if (!mHint10Played && person->mInjuryReason == EPerson::kReasonAtomic && !NameBegins(person, "schiff")) {
        mHint10Played = true;
        PlayHintVoice(u"HINT_M09_10");
    }
    if (!mDecontaminationReserveSent && mSupplyCountABCFirefighter > 0 &&
        person->IsFirefighterWithoutShears()) {
        // Shares its flag with the wreck table: once either path has sent the decontamination
        // vehicle, neither sends it again.
        if (--mSupplyCountABCFirefighter <= 0) {
            Reserve(u"HINT_M09_SUPPLY_07", kDecontaminationType);
            mDecontaminationReserveSent = true;
            return;
        }
    }
    if (!mMedicReserveSent) {
        // Each loss lowers two counts at once: the first of each pair is for mixed losses, the
        // second for losses of one profession alone.
        if (person->CanHeal()) {
            --mSupplyCountDoctor1;
            --mSupplyCountDoctor2;
        } else if (person->IsStretcherBearer()) {
            --mSupplyCountParamedicTeam1;
            --mSupplyCountParamedicTeam2;
        }
        // With first counts of 1 and second counts of 3, one doctor plus one stretcher bearer is
        // enough, and so are three doctors with no bearer lost.
        if (mSupplyCountDoctor2 <= 0 || mSupplyCountParamedicTeam2 <= 0 ||
            (mSupplyCountDoctor1 <= 0 && mSupplyCountParamedicTeam1 <= 0)) {
            mSupplyCountDoctor1 = mSupplyCountDoctor2 = mSupplyCountParamedicTeam1 =
                mSupplyCountParamedicTeam2 = 0;
            mMedicReserveSent = true;
            Reserve(u"HINT_M09_SUPPLY_08", kMedicReserveType);
            return;
        }
    }
    if (!mCommandCarReserveSent && mSupplyCountPolicemen > 0 && person->CanUseRoadBlock()) {
        if (--mSupplyCountPolicemen <= 0) {
            Reserve(u"HINT_M09_SUPPLY_09", kCommandCarType);
            mCommandCarReserveSent = true;
        }
    }
}
