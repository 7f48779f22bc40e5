/*
 * Turns the game's reports of orders, actions, fires, wrecks and hurt persons into the mission's
 * flags and counts, playing hints and calling reserves on the way. A laboratory and its terminal
 * share one slot, so a laboratory burning out is judged by the terminal at the same index. The
 * flag kLabRunningFlag on the terminal links the fire hooks: it is set, cleared and tested in
 * different methods, so a change to one touches the others. HintOnce keeps each hint to a single
 * playing, and CountDownSupply is shared by wrecked vehicles and injured persons.
 */
#include "Game/mission/missions/addons/EMissionD01.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/mission/missions/common/MissionKit.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/baselib.h"

using missionkit::NameBegins;
using missionkit::Resolve;

namespace md01e {

// A null text matches nothing, which lets AfterPlayerCommand pass its command on without a check
// of its own.
bool Named(const char* text, const char* name) {
    return text && BLString(text).Compare(name) == 0;
}

// The cast of a null unit gives null, so an order without a unit simply counts as not given to an
// engineer.
bool IsEngineer(EGenericObject* unit) {
    auto* person = dynamic_cast<EPerson*>(unit);
    return person && person->CanRepair();
}

// An open house whose name begins with "labor".
bool IsLaboratory(EGenericObject* object) {
    return object && object->GetType() == kActorOpenHouse && NameBegins(object, "labor");
}

} // namespace md01e

// --- Orders and actions -------------------------------------------------------------------

void EMissionD01::AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) {
    if (md01e::Named(command, "PickSendFirePlanePosition")) {
        // The order counts as the task done even when the plane is not ready. The timer starts
        // only on the change from ready to not ready, so repeating the order during the wait does
        // not start it anew.
        mFirePlaneSent = true;
        if (mFirePlaneReady) {
            mFirePlaneReady = false;
            GetTimers().StartTimer(BLString("IsFirePlaneReadyTime"));
        }
    } else if (md01e::Named(command, "EnterHouse") && md01e::IsEngineer(unit) &&
               md01e::IsLaboratory(target)) {
        // Set when the order is given, not when the engineer arrives.
        mLabEntered = true;
    }
}

// Returns 1 in two cases, an engineer entering a burning laboratory and anyone using a burning
// terminal, even when the hint has been played before. Other actions return 0.
int EMissionD01::OnActionStart(const char* action, EActionInfo* info) {
    if (!action || !info) return 0;
    EGenericObject* owner = info->Owner;
    const int32_t targetId = info->Data0.GetInt();
    if (md01e::Named(action, "EActionEnterHouse")) {
        auto* house = Resolve<EGenericObject>(targetId);
        // The order of the tests matters: IsLaboratory is false for a null house, so the fire test
        // is reached only with a house that exists.
        if (!md01e::IsEngineer(owner) || !md01e::IsLaboratory(house) || !house->IsAnyFireChildBurning())
            return 0;
        HintOnce(mBurningLabHintGiven, u"HINT_M01D_05");
        return 1;
    }
    if (md01e::Named(action, "EActionUse")) {
        auto* object = Resolve<EGenericObject>(targetId);
        if (!object || !NameBegins(object, "terminal")) return 0;
        if (object->IsAnyFireChildBurning()) {
            HintOnce(mBurningTerminalHintGiven, u"HINT_M01D_06");
            return 1;
        }
        // Data2 carries a pointer to the action's duration, so the mission's value is written
        // straight into it, 20 seconds unless mTerminalUseTime was changed. Without a pointer the
        // duration stays as it was.
        if (auto* duration = info->Data2.GetPointerAs<float>()) *duration = mTerminalUseTime;
        return 0;
    }
    if (md01e::Named(action, "EActionUseEquipment")) {
        auto* person = dynamic_cast<EPerson*>(owner);
        auto* object = Resolve<EGenericObject>(targetId);
        if (person && person->mEquipment == kChainsawEquipment && object &&
            (object->mObjectFlags & kSawableFlag))
            mEquipmentUsed = true;
        return 0;
    }
    if (md01e::Named(action, "EActionLiftWithRope")) {
        auto* helicopter = dynamic_cast<EVehicle*>(owner);
        auto* person = Resolve<EPerson>(targetId);
        // Only a person in the injured state counts; lifting anyone else leaves the task open.
        if (helicopter && helicopter->GetVehicleType() == kRopeHelicopterType && person &&
            person->mLifeState == EPerson::kInjured)
            mRopeRescueDone = true;
    }
    return 0;
}

void EMissionD01::OnEquipmentUsed(EGenericObject* /*user*/, EGenericObject* object) {
    if (!object || object->GetType() != kActorObject || object->IsAnyFireChildBurning() ||
        !NameBegins(object, "terminal"))
        return;
    // A slot already used is skipped, so using the same terminal twice raises mTerminalsUsed once,
    // and the count stays equal to the number of set entries in mTerminalUsed.
    for (int k = 0; k < kLabCount; ++k) {
        if (mTerminalUsed[k] || mTerminalIds[k] != object->GetID()) continue;
        mTerminalUsed[k] = true;
        ++mTerminalsUsed;
        // The laboratory is shut down.
        object->RemoveFlags(kLabRunningFlag);
        return;
    }
}

// --- Fire and explosions ------------------------------------------------------------------

void EMissionD01::OnBurntOut(EGenericObject* object) {
    if (!object) return;
    const int32_t id = object->GetID();
    // A terminal that was used in time may burn out without failing the mission.
    if (!mTerminalExploded && NameBegins(object, "terminal")) {
        const int slot = TerminalSlot(id);
        if (slot >= 0 && !mTerminalUsed[slot]) mTerminalExploded = true;
    }
    if (!mLabExploded && NameBegins(object, "labor")) {
        const int slot = LabSlot(id);
        // The laboratory is judged by the flag on its terminal, not by mTerminalUsed: for slot 1
        // the object behind mTerminalIds[1] is asked. A terminal that can't be resolved causes no
        // failure.
        auto* terminal = slot >= 0 ? Resolve<EGenericObject>(mTerminalIds[slot]) : nullptr;
        if (terminal && (terminal->mObjectFlags & kLabRunningFlag)) mLabExploded = true;
    }
}

// The answer is true for every object; the call serves to put the running flag back on an unused
// terminal that is not fully ablaze, after OnBurningStarted took it off.
bool EMissionD01::MayBeDestroyed(EGenericObject* object) {
    const int slot = object ? TerminalSlot(object->GetID()) : -1;
    if (slot >= 0 && !mTerminalUsed[slot] && object->mBurnState != EGenericObject::kBurnFull &&
        !(object->mObjectFlags & kLabRunningFlag))
        object->AddFlags(kLabRunningFlag);
    return true;
}

void EMissionD01::OnBurningStarted(EGenericObject* object) {
    if (!object) return;
    if (TerminalSlot(object->GetID()) >= 0) {
        object->RemoveFlags(kLabRunningFlag);
        HintOnce(mTerminalHintGiven, u"HINT_M01D_18");
    } else if (LabSlot(object->GetID()) >= 0 && HintOnce(mLabHintGiven, u"HINT_M01D_09")) {
        GetMissionScriptDisplay()->SetMusicLevel(0.1f);
    }
}

// --- Reserves -----------------------------------------------------------------------------

bool EMissionD01::CountDownSupply(int32_t& count, const char16_t* hintId, int32_t vehicleType) {
    if (count <= 0) return false;
    // With a count of 2 the first loss lowers it to 1 and returns false, the second reaches 0 and
    // calls the reserve, and a third stops at the test above, so each count brings one vehicle at
    // most.
    if (--count > 0) return false;
    PlayHintVoice(hintId);
    BringInVehicleOfType(vehicleType);
    return true;
}

void EMissionD01::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (!vehicle->IsCivilVehicle()) HintOnce(mVehicleWreckedHintGiven, u"HINT_M01D_12");
    switch (vehicle->GetVehicleType()) {
        case 24:
            // The flag is shared with the stretcher bearers in OnPersonInjured: whichever count
            // runs out first brings the type 24 vehicle, and from then on neither is lowered. Type
            // 5 is shared in the same way with the firefighters without shears.
            if (!mAmbulanceSupplyDone && CountDownSupply(mSupplyCountRtw, u"HINT_M01D_SUPPLY_01", 24))
                mAmbulanceSupplyDone = true;
            break;
        case 201: CountDownSupply(mSupplyCountLfkf, u"HINT_M01D_SUPPLY_02", 201); break;
        case 8: CountDownSupply(mSupplyCountTlf, u"HINT_M01D_SUPPLY_03", 8); break;
        case 11: CountDownSupply(mSupplyCountLpf, u"HINT_M01D_SUPPLY_04", 11); break;
        case 5:
            if (!mDekonSupplyDone && CountDownSupply(mSupplyCountDekonp, u"HINT_M01D_SUPPLY_05", 5))
                mDekonSupplyDone = true;
            break;
        default: break;
    }
}

// --- Persons ------------------------------------------------------------------------------

int32_t* EMissionD01::CountOfKind(EPerson* person) {
    // The result points into the mission's own fields, so the caller can lower the count directly.
    // OnPersonInjured asks in another order for the reserves, with CanHeal first.
    if (!person) return nullptr;
    if (person->IsStandardFirefighter()) return &mFirefighterCount;
    if (person->IsFirefighterWithoutShears()) return &mAbcFirefighterCount;
    if (person->CanHeal()) return &mHealerCount;
    if (person->IsStretcherBearer()) return &mStretcherBearerCount;
    if (person->CanRepair()) return &mEngineerCount;
    return nullptr;
}

void EMissionD01::OnPersonInjured(EPerson* person) {
    if (!person) return;
    // The count stops at 0 and is separate from the reserve counts lowered below.
    if (int32_t* count = CountOfKind(person); count && *count > 0) --*count;
    if (person->IsSquadUnit()) HintOnce(mSquadInjuredHintGiven, u"HINT_M01D_00");
    if (person->mInjuryReason == EPerson::kReasonChemical)
        HintOnce(mChemicalInjuryHintGiven, u"HINT_M01D_04");
    if (person->CanHeal()) {
        CountDownSupply(mSupplyCountDoctors, u"HINT_M01D_SUPPLY_06", 21);
    } else if (person->IsStretcherBearer()) {
        if (!mAmbulanceSupplyDone && CountDownSupply(mSupplyCountParamedicTeams, u"HINT_M01D_SUPPLY_07", 24))
            mAmbulanceSupplyDone = true;
    } else if (person->IsStandardFirefighter() || person->IsFireResistantFirefighter()) {
        // The fire-resistant firefighters draw on this reserve too, while CountOfKind has no test
        // for them.
        CountDownSupply(mSupplyCountFirefighters, u"HINT_M01D_SUPPLY_08", 7);
    } else if (person->IsFirefighterWithoutShears()) {
        if (!mDekonSupplyDone && CountDownSupply(mSupplyCountAbcFirefighters, u"HINT_M01D_SUPPLY_09", 5))
            mDekonSupplyDone = true;
    } else if (person->CanRepair()) {
        CountDownSupply(mSupplyCountEngineers, u"HINT_M01D_SUPPLY_10", 3);
    }
}

void EMissionD01::OnPersonDied(EPerson* person) {
    // The flag is tested here as well as in HintOnce, as otherwise each later death would set the
    // music level again. With a threshold of 2, nothing happens while the statistic is below 2.
    if (!person || mDeathsHintGiven || GetStatistic("Person deaths") < mDeathsForHint17) return;
    HintOnce(mDeathsHintGiven, u"HINT_M01D_17");
    GetMissionScriptDisplay()->SetMusicLevel(0.2f);
}

void EMissionD01::OnPersonLifeBelow10(EPerson* person) {
    if (person) HintOnce(mLowLifeHintGiven, u"HINT_M01D_16");
}

void EMissionD01::OnPersonContaminated(EPerson* person, int kind) {
    // Only chemical contamination is counted, and not on the firefighters without shears:
    // the game reports no decontamination of theirs, so the third objective would wait for
    // them for ever.
    if (!person || kind != kChemical || person->IsFirefighterWithoutShears()) return;
    // Someone already marked is not counted twice. This relies on the mark still being clear when
    // the hook is called for a new contamination.
    if (person->mContaminated[kChemical]) return;
    ++mContaminatedCount;
    if (person->IsSquadUnit()) HintOnce(mContaminationHintGiven, u"HINT_M01D_03");
}

void EMissionD01::OnPersonDecontaminated(EPerson* person, int kind) {
    if (!person || kind != kChemical) return;
    ++mDecontaminatedCount;
    mDecontaminationDone = true;
}
