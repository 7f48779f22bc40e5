/*
 * Gives action classes small numeric ids and finds their factories by id or by name, ignoring
 * case. Register takes a factory's id from the name table, or a free one above it, and notes it
 * twice: in mFactories under the id and in a hash bucket under the name. FindTypeId then leads
 * from name to id and GetFactory from id to factory, with 0 standing for no id. CreateByName
 * builds actions through the separate factory map, and RegisterActionClasses enters the game's
 * classes once.
 */
#include "Game/objects/ActionRegistry.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionLeaveCar.h"
#include "Game/actions/EActionLeaveHouseByJumppad.h"
#include "Game/actions/EActionTag.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/entering/EActionArrestPerson.h"
#include "Game/actions/entering/EActionEnterCar.h"
#include "Game/actions/entering/EActionEnterHouse.h"
#include "Game/actions/entering/EActionGetDog.h"
#include "Game/actions/entering/EActionLeaveHouse.h"
#include "Game/actions/entering/EActionLinkPerson.h"
#include "Game/actions/equipment/Doors.h"
#include "Game/actions/equipment/Felling.h"
#include "Game/actions/equipment/Jumppad.h"
#include "Game/actions/equipment/LightMast.h"
#include "Game/actions/equipment/PickUp.h"
#include "Game/actions/equipment/Pull.h"
#include "Game/actions/equipment/TakeEquipment.h"
#include "Game/actions/equipment/UseEquipment.h"
#include "Game/actions/equipment/UseObject.h"
#include "Game/actions/person/Aim.h"
#include "Game/actions/person/Attacks.h"
#include "Game/actions/person/Bombing.h"
#include "Game/actions/person/Brawl.h"
#include "Game/actions/person/Contamination.h"
#include "Game/actions/person/Jump.h"
#include "Game/actions/person/Leading.h"
#include "Game/actions/person/Questioning.h"
#include "Game/actions/person/Shoot.h"
#include "Game/actions/person/StateChanges.h"
#include "Game/actions/person/Throw.h"
#include "Game/actions/rescue/Boats.h"
#include "Game/actions/rescue/Care.h"
#include "Game/actions/rescue/Crane.h"
#include "Game/actions/rescue/Dogs.h"
#include "Game/actions/rescue/Evacuation.h"
#include "Game/actions/rescue/Extinguish.h"
#include "Game/actions/rescue/HoseMoves.h"
#include "Game/actions/rescue/Install.h"
#include "Game/actions/rescue/LadderAim.h"
#include "Game/actions/rescue/LadderRescue.h"
#include "Game/actions/rescue/Lift.h"
#include "Game/actions/rescue/Loading.h"
#include "Game/actions/rescue/Ropes.h"
#include "Game/actions/rescue/Switches.h"
#include "Game/actions/rescue/Transport.h"
#include "Game/actions/rescue/Unload.h"
#include "Game/actions/units/Arrival.h"
#include "Game/actions/units/Basket.h"
#include "Game/actions/units/DroneActions.h"
#include "Game/actions/units/EActionFlyTo.h"
#include "Game/actions/units/EActionMove.h"
#include "Game/actions/units/FindGangster.h"
#include "Game/actions/units/Flash.h"
#include "Game/actions/units/FlightStart.h"
#include "Game/actions/units/Paths.h"
#include "Game/actions/units/Redirect.h"
#include "Game/actions/units/Scripted.h"
#include "Game/actions/units/ScriptedEffects.h"
#include "Game/actions/units/ShowHide.h"
#include "Game/objects/EAction.h"
#include "platform/os/text.h"

namespace {

// A name's id is its position in this array. The macro drops the id argument, so the lines of the
// include must stand in id order, starting at 1 and without gaps; the null entry at 0 makes the
// first name number 1. kTableSize must match the number of lines: more names than that do not
// compile, and fewer leave null entries that FindTableId would hand to the comparison.
constexpr const char* kTableNames[EActionTypeRegistry::kTableSize + 1] = {
    nullptr,
#define Q4_ACTION_TYPE(id, name) #name,
#include "Game/actions/ActionTypeTable.inc"
#undef Q4_ACTION_TYPE
};

// Changes only A to Z, whatever the locale: 'Q' is 16 past 'A' and becomes 'q', while digits,
// underscores and bytes above 127 stay as they are.
char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// FNV-1a over the letters folded to lower case, so that the hash ignores case as the
// comparisons do.
uint32_t HashNoCase(const char* text) {
    uint32_t h = 2166136261u;
    for (const char* p = text; *p; ++p) {
        // Without the cast to uint8_t a negative char would be sign-extended and flip the upper 24
        // bits as well, so the hash would depend on whether char is signed. The multiplication
        // below may overflow; unsigned arithmetic simply wraps.
        h ^= uint8_t(FoldAscii(*p));
        h *= 16777619u;
    }
    return h;
}

// Has to agree with FoldAscii: two names that are equal here must also hash alike, or FindTypeId
// would start at the wrong bucket and miss a registered name.
bool EqualsNoCase(const char* a, const char* b) {
    return os::stricmp(a, b) == 0;
}

} // namespace

EActionTypeRegistry::EActionTypeRegistry() = default;

// Covers the table only. An id that Register gave out above kTableSize has no name here, even
// while a factory holds it; that name comes from the factory.
const char* EActionTypeRegistry::GetTableName(int id) {
    return id >= 1 && id <= kTableSize ? kTableNames[id] : nullptr;
}

// Scans the table itself and needs no registration, so a name can have an id here while FindTypeId
// still answers 0 for it.
uint8_t EActionTypeRegistry::FindTableId(const char* name) {
    if (!name || !*name) return 0;
    for (int id = 1; id <= kTableSize; ++id)
        if (EqualsNoCase(kTableNames[id], name)) return uint8_t(id);
    return 0;
}

// Answers the factory's id, or 0 if the factory is null, its name belongs to another factory or no
// id is left. Calling it again with the same factory changes nothing.
uint8_t EActionTypeRegistry::Register(BLFactory* factory) {
    if (!factory) return 0;
    const char* name = factory->GetName().GetText();
    // One factory per name: the same factory answers its id again, another one of that
    // name is refused.
    if (const uint8_t known = FindTypeId(name)) return mFactories[known] == factory ? known : 0;

    // A name in the table gets the same id in every run, no matter when its class registers.
    int id = FindTableId(name);
    if (id == 0) {
        // Names outside the table take the lowest free id above it: the first gets kTableSize + 1,
        // the next kTableSize + 2, up to kMaxId. These ids therefore depend on the order of
        // registration. The test of id in the loop condition stops the search at the first free
        // slot.
        for (int i = kTableSize + 1; i <= kMaxId && id == 0; ++i)
            if (!mFactories[i]) id = i;
    }
    // An id still 0 means that every slot above the table is taken. The second test keeps a slot's
    // present factory from being overwritten.
    if (id == 0 || (mFactories[id] && mFactories[id] != factory)) return 0;
    // A name that hashes like another keeps looking in the next buckets.
    const uint32_t hash = HashNoCase(name);
    // Linear probing that wraps round: if the hash leads to the last bucket, kBuckets - 1, and
    // that is taken, the next one tried is bucket 0. FindTypeId must walk the buckets in exactly
    // this order to find the entry again.
    for (int i = 0; i < kBuckets; ++i) {
        Bucket& b = mBuckets[(hash + uint32_t(i)) % kBuckets];
        if (b.id == 0) {
            b.hash = hash;
            b.id = uint8_t(id);
            break;
        }
    }
    // The slot has to be filled along with the bucket, since FindTypeId follows a bucket's id into
    // mFactories and uses the factory there without a null check.
    mFactories[id] = factory;
    return uint8_t(id);
}

// Follows the probe path that Register took for the same name. The loop is bounded by kBuckets, so
// it also ends when no bucket is empty.
uint8_t EActionTypeRegistry::FindTypeId(const char* name) const {
    if (!name || !*name) return 0;
    const uint32_t hash = HashNoCase(name);
    for (int i = 0; i < kBuckets; ++i) {
        const Bucket& b = mBuckets[(hash + uint32_t(i)) % kBuckets];
        // An empty bucket proves the name absent, because Register would have used it. For the
        // same reason a bucket must not be cleared on its own: names placed beyond it would no
        // longer be found.
        if (b.id == 0) return 0;
        // Different names can share a hash, so the name decides; comparing the stored hash first
        // spares most string comparisons along the path.
        if (b.hash == hash && EqualsNoCase(mFactories[b.id]->GetName().GetText(), name)) return b.id;
    }
    return 0;
}

// The 0 of a failed lookup can be passed straight in and gives null, as does any id above kMaxId.
BLFactory* EActionTypeRegistry::GetFactory(int id) const {
    return id >= 1 && id <= kMaxId ? mFactories[id] : nullptr;
}

// Being a static inside the function, the registry is built on the first call, so code that
// registers during static initialisation finds it ready whatever the order of the source files.
EActionTypeRegistry& GetActionTypeRegistry() {
    static EActionTypeRegistry registry;
    return registry;
}

// Null means an empty name, a name the factory map cannot create or an object that is no action.
// Otherwise the caller owns the new action, as ActionRecord shows by deleting it when it cannot be
// pushed.
EAction* EActionFactoryMap::CreateByName(const char* name) {
    if (!name || !*name) return nullptr;
    BLObject* object = GetActionFactoryMap().Create(name);
    if (!object) return nullptr;
    EAction* action = dynamic_cast<EAction*>(object);
    // Save games and recordings are outside data: a name of another kind of class must
    // not turn into an action.
    if (!action) delete object;
    return action;
}

// Later calls return at once. The flag is set before the work starts, so a call made from within
// the registration returns too instead of starting the list again.
void RegisterActionClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    // Set under the same flag, so the reader is handed over once, ahead of the classes.
    EVehicleKindSEKD::SetActionReader(&ReadDroneActions);
    // The action classes join here in table order as they are built.
    RegisterActionClass<EActionArrestPerson>();
    // For a name in the table, Register takes the id from there and not from the position in this
    // list; the order counts only for names outside it. Recordings do not depend on the order
    // either, as ActionRecord writes the action's name and no id. Renaming a class is different: a
    // recording that holds the old name then reads as kUnknown.
    RegisterActionClass<EActionBasketDown>();
    RegisterActionClass<EActionBasketUp>();
    RegisterActionClass<EActionBusWait>();
    RegisterActionClass<EActionCannonExtinguish>();
    RegisterActionClass<EActionCheckFreeConnector>();
    RegisterActionClass<EActionCheckSeat>();
    RegisterActionClass<EActionCheckVictim>();
    RegisterActionClass<EActionCool>();
    RegisterActionClass<EActionCrossBridge>();
    RegisterActionClass<EActionDeleteOwner>();
    RegisterActionClass<EActionDisappear>();
    RegisterActionClass<EActionDoorSplinter>();
    RegisterActionClass<EActionEnterCar>();
    RegisterActionClass<EActionEnterHouse>();
    RegisterActionClass<EActionEvade>();
    RegisterActionClass<EActionEquipmentToObject>();
    RegisterActionClass<EActionExtinguish>();
    RegisterActionClass<EActionFindGangster>();
    RegisterActionClass<EActionFindPath>();
    RegisterActionClass<EActionFistFight>();
    RegisterActionClass<EActionFlashExplosion>();
    RegisterActionClass<EActionGetDog>();
    RegisterActionClass<EActionGetEquipment>();
    RegisterActionClass<EActionLeaveCar>();
    RegisterActionClass<EActionLeaveHouse>();
    RegisterActionClass<EActionLinkPerson>();
    RegisterActionClass<EActionLeaveHouseByJumppad>();
    RegisterActionClass<EActionJumppadBlowup>();
    RegisterActionClass<EActionJumpOnPad>();
    RegisterActionClass<EActionPickUp>();
    RegisterActionClass<EActionPull>();
    RegisterActionClass<EActionStopPulling>();
    RegisterActionClass<EActionPush>();
    RegisterActionClass<EActionUse>();
    RegisterActionClass<EActionRepair>();
    RegisterActionClass<EActionLightOn>();
    RegisterActionClass<EActionMove>();
    RegisterActionClass<EActionMoveToPoint>();
    RegisterActionClass<EActionMoveWithHose>();
    RegisterActionClass<EActionNOP>();
    RegisterActionClass<EActionOpenDoor>();
    RegisterActionClass<EActionPlanate>();
    RegisterActionClass<EActionPutInBase>();
    RegisterActionClass<EActionPutFollowerInCar>();
    RegisterActionClass<EActionPutInCar>();
    RegisterActionClass<EActionRemoveEquipment>();
    RegisterActionClass<EActionRedirect>();
    RegisterActionClass<EActionRedirectCar>();
    RegisterActionClass<EActionReturnToBase>();
    RegisterActionClass<EActionSetStunned>();
    RegisterActionClass<EActionStopUseCannon>();
    RegisterActionClass<EActionSwitchAnim>();
    RegisterActionClass<EActionTag>();
    RegisterActionClass<EActionTreatPerson>();
    RegisterActionClass<EActionTreeChopped>();
    RegisterActionClass<EActionTurnTo>();
    RegisterActionClass<EActionUnfastenPerson>();
    RegisterActionClass<EActionUnitArrived>();
    RegisterActionClass<EActionUnlinkPerson>();
    RegisterActionClass<EActionUnloadPerson>();
    RegisterActionClass<EActionUnloadTransEvac>();
    RegisterActionClass<EActionEvacuatePerson>();
    RegisterActionClass<EActionLiftPerson>();
    RegisterActionClass<EActionUpdateEnteredHouse>();
    RegisterActionClass<EActionUseCannon>();
    RegisterActionClass<EActionUseEquipment>();
    RegisterActionClass<EActionUsePath>();
    RegisterActionClass<EActionWait>();
    RegisterActionClass<EActionWaterOff>();
    RegisterActionClass<EActionWaterOn>();
    RegisterActionClass<EActionFlyTo>();
    RegisterActionClass<EActionHeliFollow>();
    RegisterActionClass<EActionShowHide>();
    RegisterActionClass<EActionShowIfNotColliding>();
    RegisterActionClass<EActionStandUp>();
    RegisterActionClass<EActionShoot>();
    RegisterActionClass<EActionPrepareAim>();
    RegisterActionClass<EActionAim>();
    RegisterActionClass<EActionAimEnd>();
    RegisterActionClass<EActionThrowStone>();
    RegisterActionClass<EActionThrowMolotov>();
    RegisterActionClass<EActionThrow>();
    RegisterActionClass<EActionCheckMolotov>();
    RegisterActionClass<EActionInterruptAnim>();
    RegisterActionClass<EActionJump>();
    RegisterActionClass<EActionContaminationByObject>();
    RegisterActionClass<EActionContaminationByVehicle>();
    RegisterActionClass<EActionInstall>();
    RegisterActionClass<EActionDeinstall>();
    RegisterActionClass<EActionLiftDown>();
    RegisterActionClass<EActionInstallAndSaveWithDLK>();
    RegisterActionClass<EActionEnterBasket>();
    RegisterActionClass<EActionLoadUp>();
    RegisterActionClass<EActionUnload>();
    RegisterActionClass<EActionLoadUpIntoVehicle>();
    RegisterActionClass<EActionTurnBase>();
    RegisterActionClass<EActionMoveBucket>();
    RegisterActionClass<EActionCallDog>();
    RegisterActionClass<EActionMoveWithDog>();
    RegisterActionClass<EActionDogDig>();
    RegisterActionClass<EActionEmptyBoat>();
    RegisterActionClass<EActionDive>();
    RegisterActionClass<EActionLiftWithCrane>();
    RegisterActionClass<EActionDropWithCrane>();
    RegisterActionClass<EActionDrop>();
    RegisterActionClass<EActionLetDownOnRope>();
    RegisterActionClass<EActionLiftWithRope>();
    RegisterActionClass<EActionLetDownEngineer>();
    RegisterActionClass<EActionLetDownPolice>();
    RegisterActionClass<EActionFollow>();
    RegisterActionClass<EActionHalt>();
    RegisterActionClass<EActionScout>();
    RegisterActionClass<EActionSendPeople>();
    RegisterActionClass<EActionAskPerson>();
    RegisterActionClass<EActionWaveHelp>();
    RegisterActionClass<EActionFightPerson>();
    RegisterActionClass<EActionBecomeInjured>();
    RegisterActionClass<EActionBecomeDead>();
    RegisterActionClass<EActionBecomeGangster>();
    RegisterActionClass<EActionAppear>();
    RegisterActionClass<EActionPlantBomb>();
    RegisterActionClass<EActionBomb>();
    RegisterActionClass<EActionPickpocketing>();
    RegisterActionClass<EActionBeeAttack>();
    RegisterActionClass<EActionWolfAttack>();
    RegisterActionClass<EActionWolfpackWait>();
    RegisterActionClass<EActionZombieBite>();
    RegisterActionClass<EActionChopperCrash>();
    RegisterActionClass<EActionDroneFlyUp>();
    RegisterActionClass<EActionStartFWDrone>();
    RegisterActionClass<EActionStartFlightWithCar>();
    RegisterActionClass<EActionEvacuate>();
    RegisterActionClass<EActionEquipWeapon>();
    RegisterActionClass<EActionRotateTarget>();
    RegisterActionClass<EActionExecuteCommand>();
    RegisterActionClass<EActionExamineVehicle>();
    RegisterActionClass<EActionNegotiate>();
    RegisterActionClass<EActionEmitParticles>();
    RegisterActionClass<EActionEnablePhysXActor>();
    RegisterActionClass<EActionSetInitialPosition>();
    RegisterActionClass<EActionSetPlacement>();
    // Names are compared whole, so a class without the usual EAction prefix is registered and
    // found like the others.
    RegisterActionClass<SetPositionAndRotationAndInterpolate>();
    RegisterActionClass<EActionShootRocket>();
}
