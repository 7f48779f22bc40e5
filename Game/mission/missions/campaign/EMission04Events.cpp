/*
 * Reacts to what happens while the mission runs: triggers entered, snowbanks levelled, actions
 * started or finished, people hurt or unloaded. Most handlers adjust a counter or id list kept in
 * the mission object or speak a hint, and flags in mGuards keep one-time hints and deliveries from
 * repeating. An injury passes through OnPersonInjured, which updates the counts and then hands the
 * person to Supply, where losses in a role bring replacement vehicles. A levelled snowbank passes
 * through OnBushBulldozed to OpenArea and FreeArea. Wolf and dog events are handed on to
 * OnSafeArea, ArmPathWolf and PairDogs.
 */
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission04.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cstring>
#include <string>

using missionkit::NameBegins;
using missionkit::NameIs;
using missionkit::Resolve;

namespace m04e {

// A null text matches nothing, so callers may pass an action name they have not checked.
bool IsName04(const char* text, const char* name) {
    return text && BLString(text).Compare(name) == 0;
}

// Takes out at most one entry; an id that is not in the list changes nothing, so callers need not
// look first.
void RemoveFirst04(std::vector<int32_t>& list, int32_t id) {
    auto it = std::find(list.begin(), list.end(), id);
    if (it != list.end()) list.erase(it);
}

bool Contains04(const std::vector<int32_t>& list, int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Either sign is enough: the flag, or a transporting vehicle's id, where a negative id means none.
bool InVehicle04(const EPerson* person) {
    return person->mInVehicle || person->mTransportVehicleId >= 0;
}

// Which no-selection areas levelling a snowbank opens.
struct SnowbankRule {
    const char* snowbank;
    // A bank that opens a single area fills the second slot with nullptr, which OnBushBulldozed
    // skips.
    const char* areas[2];
};
// Two areas can be reached from more than one bank: snowbank02 opens only noSelection01,
// snowbank03 only noSelection02, and snowbank01 both.
constexpr SnowbankRule kSnowbankRules[] = {
    {"snowbank01", {"noSelection01", "noSelection02"}},
    {"snowbank02", {"noSelection01", nullptr}},
    {"snowbank03", {"noSelection02", nullptr}},
    {"snowbank04", {"noSelection03", nullptr}},
};

} // namespace m04e

using namespace m04e;

// --- Cutscenes -------------------------------------------------------------------------------

void EMission04::OnCameraPathEnded() {
    // mCutsceneState tells which camera flight has just ended; in any other state the call does
    // nothing.
    if (mCutsceneState == kOpeningFlight) {
        EndLetterbox(0.0f);
        if (ECutscene* cutscene = GetCutscene()) cutscene->End(false, 0.0f);
        AddObjectives();
        GetMissionScriptDisplay()->CloseUnitBarsAnimated();
        mCutsceneState = kNoCutscene;
    } else if (mCutsceneState == kWolfMove) {
        // The wolf scene is not closed here, only its waiting time starts. Clearing the state
        // right after keeps another path end from starting the timer again.
        missionkit::StartTimer(*this, "Timer_Cutscene01Waiting", mWaitingTime);
        mCutsceneState = kNoCutscene;
    }
}

void EMission04::OnCutsceneEnded() {
    // The guard lets the new-unit message through once, so the end of a later cutscene stays
    // silent.
    if (mGuards[kNewUnitGiven]) return;
    mGuards[kNewUnitGiven] = true;
    // Only the German voice set speaks the one long message; the test is exact.
    if (std::strcmp(s_language.GetString().GetText(), "de") == 0) {
        PlaySupervisorMessage(u"HINT_M04_NEW_UNIT_01");
    } else {
        PlayHintVoice(u"HINT_M04_NEW_UNIT_01");
        PlayHintVoice(u"HINT_M04_NEW_UNIT_02");
    }
}

// --- Triggers --------------------------------------------------------------------------------

void EMission04::OnObjectInTrigger(const char* triggerName, EGenericObject* object) {
    if (!object || !triggerName) return;
    // The id is removed without asking what the object is, because an unlisted id changes nothing.
    // OnSafeArea then acts only if the object is one of the recorded wolves.
    if (IsName04(triggerName, "nowolf")) {
        RemoveFirst04(mDanger, object->GetID());
        OnSafeArea(object);
        return;
    }
    auto* person = dynamic_cast<EPerson*>(object);
    if (IsName04(triggerName, "dangerousAreaBegins") && person && !InVehicle04(person)) {
        const int32_t role = person->GetRoleType();
        // Civilians are exposed in any condition, squad members only from kInjured upward, so a
        // healthy squad member walking in is not listed.
        const bool exposed = role == EPerson::kRoleCivilian ||
                             (role == EPerson::kRoleSquad && person->mLifeState >= EPerson::kInjured);
        // RemoveFirst04 takes out a single entry, so someone who enters the area again must not be
        // listed a second time here.
        if (exposed && !Contains04(mDanger, person->GetID())) mDanger.push_back(person->GetID());
    }
    // The number in the trigger's name is the one-based point: TW3 calls ArmPathWolf with 3, which
    // uses index 2 of its arrays.
    for (int i = 1; i <= kWolfPoints; ++i)
        if (IsName04(triggerName, ("TW" + std::to_string(i)).c_str())) ArmPathWolf(i, object);
}

// --- Snowbanks -------------------------------------------------------------------------------

void EMission04::OpenArea(const char* area) {
    EScene* scene = GetScene();
    auto* virtualObject =
        scene ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName(area)) : nullptr;
    // A name without a virtual object in the scene is passed over quietly.
    if (!virtualObject) return;
    virtualObject->SetTerrainType("Freely accessible");
    // The route finder has to take in the area again after its terrain type changed; otherwise
    // routes would still follow the old terrain.
    ERouteFinder::Get().UpdateObjectAreas(virtualObject);
}

void EMission04::FreeArea(const char* area) {
    OpenArea(area);
    const BLWString name(area);
    // The index moves on only when nothing was erased, because erase shifts the next record into
    // slot i. With two matching records in slots 0 and 1, both are removed while i stays 0.
    for (size_t i = 0; i < mNoSelection.size();) {
        EGenericObject* actor = Resolve<EGenericObject>(mNoSelection[i].mActor);
        // The records of actors that have gone stay.
        if (mNoSelection[i].mArea.Compare(name.GetText()) == 0 && actor) {
            actor->RemoveFlags(kFlagNoSelection);
            mNoSelection.erase(mNoSelection.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
}

void EMission04::OnBushBulldozing(EGenericObject* bush, EGenericObject* /*loader*/) {
    if (bush) bush->PlayAnimation(BLString("idle"), true, false, false);
}

// Returns true for a bush that is no snowbank and leaves it untouched; returns false for a
// snowbank, which is dealt with completely here.
bool EMission04::OnBushBulldozed(EGenericObject* bush, EGenericObject* /*loader*/) {
    if (!bush || !NameBegins(bush, "snowbank")) return true;
    // The bank's own name serves as an area name too, so a virtual object called like the bank is
    // opened even if no rule lists it.
    OpenArea(bush->GetNarrowName().GetText());
    mSnowbankCleared = true;
    for (const SnowbankRule& rule : kSnowbankRules)
        if (NameIs(bush, rule.snowbank))
            for (const char* area : rule.areas)
                if (area) FreeArea(area);
    // Taken out of the route finder so that routes no longer treat the levelled bank as an
    // obstacle.
    ERouteFinder::Get().RemoveObject(bush);
    bush->mTerrainClass = 10;
    return false;
}

// --- Action hooks ----------------------------------------------------------------------------

int EMission04::OnActionStart(const char* action, EActionInfo* info) {
    if (!info || !IsName04(action, "EActionWolfAttack")) return 0;
    // For a wolf attack, Data0 carries the id of the person attacked.
    auto* target = Resolve<EPerson>(info->Data0.GetInt());
    if (!target) return 0;
    // The bark test comes before the role test, so a dog can only bring hint 09 and never the
    // civilian's hint 15. Each hint is spoken once.
    if (target->CanBark()) {
        if (!mGuards[kHint09]) {
            mGuards[kHint09] = true;
            PlayHintVoice(u"HINT_M04_09");
        }
    } else if (target->GetRoleType() == EPerson::kRoleCivilian && !mGuards[kHint15]) {
        mGuards[kHint15] = true;
        PlayHintVoice(u"HINT_M04_15");
        GetMissionScriptDisplay()->SetMusicLevel(0.2f);
    }
    return 0;
}

void EMission04::OnVehicleUnloaded(EVehicle* vehicle) {
    GiveWorkEffect(vehicle);
}

void EMission04::OnPersonLetDownByRope(EPerson* person) {
    if (person) person->mSaveValue = kLetDownMode;
}

int EMission04::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info) return 0;
    auto* owner = dynamic_cast<EPerson*>(info->Owner);
    // What Data0 names depends on the action: the vehicle for EActionLeaveCar, the linked person
    // for EActionLinkPerson. PairDogs tells them apart by the action name.
    const int32_t target = info->Data0.GetInt();
    if (IsName04(action, "EActionLeaveCar")) {
        PairDogs(action, owner, target);
    } else if (IsName04(action, "EActionLetDownOnRope")) {
    } else if (IsName04(action, "EActionUnlinkPerson") && owner && owner->CanCallDog() && !mDogUnleashed) {
        mDogUnleashed = true;
    } else if (IsName04(action, "EActionDogDig") && owner && owner->CanBark()) {
        if (!mGuards[kHint12]) {
            mGuards[kHint12] = true;
            PlayHintVoice(u"HINT_M04_12");
        }
    } else if (IsName04(action, "EActionLinkPerson")) {
        PairDogs(action, owner, target);
    }
    return 0;
}

// --- Persons and vehicles --------------------------------------------------------------------

void EMission04::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    // Only the replacements the mission brought in tell of their arrival, not the squad
    // driving in at the start.
    if (vehicle && vehicle->mBroughtIn) PlayHintVoice(u"HINT_M04_SUPPLY_04");
}

void EMission04::OnObjectFound(EGenericObject* object) {
    if (dynamic_cast<EPerson*>(object) && NameBegins(object, "Versch")) ++mBuriedFound;
}

float EMission04::GetShotStrength(EGenericObject* shooter, EPerson* person) {
    auto* gunner = dynamic_cast<EPerson*>(shooter);
    return gunner && person && gunner->CanGetFlashgrenade() ? mShootPower : 0.0f;
}

float EMission04::GetCommandRange(EGenericObject* unit, EGenericObject* /*target*/) {
    auto* person = dynamic_cast<EPerson*>(unit);
    return person && person->CanAimedShot() ? mAttackRadiusSharpShooter : 0.0f;
}

void EMission04::OnPersonUnloaded(EVehicle* /*vehicle*/, EPerson* person) {
    if (!person) return;
    // Whoever has been carried off leaves both lists, while the totals mDangerCount and
    // mRescueTotal stay as they are.
    RemoveFirst04(mDanger, person->GetID());
    RemoveFirst04(mRescue, person->GetID());
}

void EMission04::OnFollowerPutInCar(EPerson* /*person*/) {
    --mEvacuationCount;
}

void EMission04::OnPersonInjuredBy(EPerson* person, int reason) {
    // Injuries with another reason or role return before the guard is set, so the hint still waits
    // for the first squad member hurt by cold.
    if (!person || mGuards[kHint00] || reason != kColdReason || person->GetRoleType() != EPerson::kRoleSquad)
        return;
    mGuards[kHint00] = true;
    PlayHintVoice(u"HINT_M04_00");
    GetMissionScriptDisplay()->SetMusicLevel(0.2f);
}

bool EMission04::ShowAsVictimOnRadar(EPerson* person) {
    if (!person) return false;
    const int32_t role = person->GetRoleType();
    // Only healthy people in the open pass, and either of the two flags is enough to keep someone
    // out.
    return role != EPerson::kRoleAnimal && role != EPerson::kRoleSquad &&
           person->mLifeState == EPerson::kHealthy && !InVehicle04(person) && !person->mHidden &&
           (person->mObjectFlags & (kFlagBuried | kFlagNoCommands)) == 0;
}

// --- Injuries and supply ---------------------------------------------------------------------

void EMission04::OnPersonInjured(EPerson* person) {
    if (!person) return;
    int kind = -1;
    // The first ability that fits decides, so one injury lowers one unit count at most. Supply
    // tests its abilities within each group in the same order.
    if (person->CanGetFlashgrenade())
        kind = kShooter;
    else if (person->CanAimedShot())
        kind = kSharpshooter;
    else if (person->CanHeal())
        kind = kHealer;
    else if (person->IsStretcherBearer())
        kind = kBearer;
    else if (person->CanCallDog())
        kind = kDogLeader;
    if (kind >= 0) --mUnits[kind];
    const int32_t role = person->GetRoleType();
    // These are whole names, not prefixes: a civilian called T2 leaves the evacuation count alone.
    if (role == EPerson::kRoleCivilian &&
        (NameIs(person, "pOnHouse") || NameIs(person, "T") || NameIs(person, "Unnamed")))
        --mEvacuationCount;
    // People with this prefix stop here, without hints, list entries or supply; the counts above
    // have already been lowered for them.
    if (NameBegins(person, "WR")) {
        person->ClearActions();
        return;
    }
    // When a leader is hurt, the paired dog loses its resistance to cold. A dog that has gone is
    // skipped.
    if (person->CanCallDog())
        for (const DogPair& pair : mDogPairs)
            if (pair.mLeader == person->GetID())
                if (auto* dog = Resolve<EPerson>(pair.mDog)) dog->mResistance[kColdReason] = 0.0f;
    if (role == EPerson::kRoleSquad) {
        mDanger.push_back(person->GetID());
        ++mDangerCount;
        mRescue.push_back(person->GetID());
        ++mRescueTotal;
    }
    if (role == EPerson::kRoleCivilian) {
        if (!mGuards[kHint16]) {
            mGuards[kHint16] = true;
            PlayHintVoice(u"HINT_M04_16");
        }
        ++mCiviliansInjured;
        // The counter rises by one per injury, so the equality cannot be stepped over: with
        // mHint17Count at 3 the hint comes when the count goes from 2 to 3.
        if (mCiviliansInjured == mHint17Count && !mGuards[kHint17]) {
            mGuards[kHint17] = true;
            PlayHintVoice(u"HINT_M04_17");
        }
    }
    if (role == EPerson::kRoleSquad) {
        // The voice is chosen before the guard is set, so the first squad injury speaks hint 01
        // and each later one hint 02.
        PlayHintVoice(mGuards[kHint01] ? u"HINT_M04_02" : u"HINT_M04_01");
        mGuards[kHint01] = true;
    }
    Supply(person);
}

// Lowers the counters for the injured person's role and brings in replacements when they run out.
// The groups are tried in the order medical, police, dog, and a delivery ends the call, so one
// injury sends at most one vehicle type.
void EMission04::Supply(EPerson* person) {
    auto sent = [&](bool& guard, const char16_t* hint, int32_t type) {
        guard = true;
        PlayHintVoice(hint);
        GetMissionScriptDisplay()->SetMusicLevel(0.3f);
        BringInVehicleOfType(type);
    };
    int32_t* s = mSupply;
    // The tests run for everybody injured, so a counter shipped at 0 or below sends its
    // vehicles with the first injury of anybody.
    if (!mGuards[kMedicalSent]) {
        if (person->CanHeal()) {
            --s[kDoctor1];
            --s[kDoctor2];
        } else if (person->IsStretcherBearer()) {
            --s[kParamedic1];
            --s[kParamedic2];
        }
        // A role's second counter is enough alone, its first only together with the other role's
        // first. With the first counters at 1 and the second at 2, one doctor sends nothing, but a
        // second doctor or one stretcher bearer after him does.
        if (s[kDoctor2] <= 0 || s[kParamedic2] <= 0 || (s[kDoctor1] <= 0 && s[kParamedic1] <= 0)) {
            s[kDoctor1] = s[kDoctor2] = s[kParamedic1] = s[kParamedic2] = 0;
            sent(mGuards[kMedicalSent], u"HINT_M04_SUPPLY_01", kMedicalSupplyType);
            return;
        }
    }
    if (!mGuards[kPoliceSent]) {
        if (person->CanGetFlashgrenade()) {
            --s[kShooter1];
            --s[kShooter2];
        } else if (person->CanAimedShot()) {
            --s[kSharpshooter1];
            --s[kSharpshooter2];
        }
        // The same rule as for the medical group, with shooters and sharpshooters as the two
        // roles.
        if (s[kShooter2] <= 0 || s[kSharpshooter2] <= 0 || (s[kShooter1] <= 0 && s[kSharpshooter1] <= 0)) {
            s[kShooter1] = s[kShooter2] = s[kSharpshooter1] = s[kSharpshooter2] = 0;
            sent(mGuards[kPoliceSent], u"HINT_M04_SUPPLY_02", kPoliceSupplyType);
            return;
        }
    }
    // Dog leaders have no counters: the first one injured is enough.
    if (!mGuards[kDogSent] && person->CanCallDog())
        sent(mGuards[kDogSent], u"HINT_M04_SUPPLY_03", kDogSupplyType);
}
