// The data-driven part of the target test: what a command declares in its type mask and
// its two requirement words, tested on the raw scene objects before any handle is made.

#include "Game/objects/ECommand.h"

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

namespace {

// Object flags the rules read.
constexpr uint32_t kObjPullable = 0x20;
constexpr uint32_t kObjFlotsam = 0x1000;
constexpr uint32_t kObjBulldozerCarryable = 0x8000;
// Imposed by the object and not asked for by a command: such a target is refused unless the unit
// is a helicopter.
constexpr uint32_t kObjHelicopterOnly = 0x40000000;
constexpr uint32_t kObjBlocked = 0x80000000;

// Requirement bit of mTargetFlags -> the object flag it asks for.
struct ECommandTargetsFlagRule {
    // Requirement bits and object flags are numbered separately, so one must not be tested against
    // the other without this table.
    uint32_t requirement;
    uint32_t objectFlag;
};
// Each requested bit must find its flag, so several requirements add up. LoadUp sets mTargetFlags
// to 8, which the row {0x8, 0x10} turns into a demand for object flag 0x10, transportable.
// Requirement 0x800 has no row because it is answered from the vehicle's state.
constexpr ECommandTargetsFlagRule kECommandTargetsFlagRules[] = {
    {0x1, 0x2},          // locked
    {0x2, 0x4},          // usable
    {0x4, 0x8},          // bulldozable
    {0x8, 0x10},         // transportable
    {0x10, 0x40},        // accessible
    {0x20, 0x80},        // coolable
    {0x40, 0x100},       // shootable
    {0x80, 0x200},       // cutable
    {0x100, 0x400},      // usable with megaphone
    {0x200, 0x800},      // recoverable
    {0x400, 0x1000},     // flotsam
    {0x1000, 0x8000},    // carryable by bulldozer
    {0x2000, 0x10000},   // extinguisher source
    {0x4000, 0x20000},   // shears source
    {0x8000, 0x40000},   // chainsaw source
    {0x10000, 0x100000}, // jump pad source
    {0x20000, 0x200000}, // road block source
    {0x40000, 0x400000}, // flash grenade source
    {0x80000, 0x800000}, // fire axe source
    {0x200000, kObjPullable},
};

// The requirements from here on are answered from the state of the object, not from its flag word,
// and each has its own test in PassesTargetRules.
constexpr uint32_t kReqVehicleIntact = 0x800;
constexpr uint32_t kReqBurning = 0x400000;
constexpr uint32_t kReqNotBurning = 0x800000;
constexpr uint32_t kReqLeads = 0x1000000;
constexpr uint32_t kReqLeadsNobody = 0x2000000;
constexpr uint32_t kReqPersonHurt = 0x4000000;
constexpr uint32_t kReqPersonHealthy = 0x8000000;
constexpr uint32_t kReqPersonInVehicle = 0x10000000;
constexpr uint32_t kReqPersonNotInVehicle = 0x20000000;
constexpr uint32_t kReqNoAction = 0x40000000;
constexpr uint32_t kReqSelf = 0x80000000;

constexpr uint32_t kReq2HoseSource = 0x1;
constexpr uint32_t kReq2HoseSourceOrSelf = 0x2;
constexpr uint32_t kReq2PickUp = 0x4;

// A hose connector truck carries the type code 200.
constexpr int32_t kHoseConnectorTruck = 200;

// The object must not be null; PassesTargetRules calls this only after its own null checks.
bool ECommandTargetsIsHoseSource(EGenericObject* object) {
    if (object->mIsHydrant) return true;
    return object->GetType() == kActorVehicle &&
           static_cast<EVehicle*>(object)->GetVehicleType() == kHoseConnectorTruck;
}

// Narrows only plain objects and persons. A drowning person qualifies at once, an animal only when
// dead and pullable; other types pass and are left to the command's own test.
bool ECommandTargetsCanBePickedUp(EGenericObject* object) {
    const uint32_t flags = object->mObjectFlags;
    switch (object->GetType()) {
        case kActorObject:
            return object->mIsRoadBlock || object->mIsJumpPad || object->mIsBarrierTape ||
                   (flags & (kObjFlotsam | kObjBulldozerCarryable)) != 0;
        case kActorPerson: {
            auto* person = static_cast<EPerson*>(object);
            if (person->IsDrowning()) return true;
            return person->IsAnimal() && person->mLifeState == EPerson::kDead && (flags & kObjPullable);
        }
        default: return true;
    }
}

} // namespace

// Refuses at the first rule that fails. A null target passes, since an order given to a bare point
// has no object to test; such commands check the position themselves.
bool ECommand::PassesTargetRules(EGenericObject* unit, Actor* target) const {
    if (!target) return true;
    const uint32_t requirements = uint32_t(mTargetFlags);
    const uint32_t requirements2 = uint32_t(mTargetFlags2);
    // One shared bit is enough: a mask of 26 is 16 + 8 + 2 and accepts a target of any of these
    // three types.
    if ((target->GetType() & uint32_t(mTargetTypes)) == 0) return false;
    const bool gameObject = IsGameObjectType(target->GetType());
    auto* object = gameObject ? static_cast<EGenericObject*>(target) : nullptr;
    if (object) {
        if (object->mObjectFlags & kObjBlocked) return false;
        if (object->mObjectFlags & kObjHelicopterOnly) {
            const bool helicopter =
                unit && unit->GetType() == kActorVehicle && static_cast<EVehicle*>(unit)->IsHelicopter();
            if (!helicopter) return false;
        }
    }
    if ((requirements & kReqSelf) && target != unit) return false;
    // Stands before the early return below, so that an actor which is not a game object is refused
    // here instead of passing.
    if (requirements2 & kReq2HoseSourceOrSelf) {
        if (!object) return false;
        if (object != unit && !ECommandTargetsIsHoseSource(object)) return false;
    }
    // The remaining rules read game object fields, so other actors pass without them.
    if (!object) return true;

    // The properties of the game object.
    const bool isVehicle = object->GetType() == kActorVehicle;
    if (requirements & kReqBurning) {
        const bool burning =
            isVehicle ? static_cast<EVehicle*>(object)->IsBurning() || object->mBurning : object->mBurning;
        if (!burning) return false;
    }
    // For a vehicle only IsBurning counts here, while kReqBurning above also accepts mBurning.
    if (requirements & kReqNotBurning) {
        const bool burning = isVehicle ? static_cast<EVehicle*>(object)->IsBurning() : object->mBurning;
        if (burning) return false;
    }
    for (const ECommandTargetsFlagRule& rule : kECommandTargetsFlagRules)
        if ((requirements & rule.requirement) && !(object->mObjectFlags & rule.objectFlag)) return false;
    // Identifiers from 1 up mean someone is led; 0 and -1 both mean nobody, which makes this test
    // and the next exact opposites.
    if ((requirements & kReqLeads) && object->mLedObjectId < 1) return false;
    if ((requirements & kReqLeadsNobody) && object->mLedObjectId > 0) return false;
    if ((requirements & kReqNoAction) && !object->HasNoActions()) return false;
    if ((requirements2 & kReq2HoseSource) && !ECommandTargetsIsHoseSource(object)) return false;
    if ((requirements2 & kReq2PickUp) && !ECommandTargetsCanBePickedUp(object)) return false;
    // Person requirements are ignored for other types, so kReqPersonHurt alone does not keep a
    // vehicle out.
    if (object->GetType() == kActorPerson) {
        auto* person = static_cast<EPerson*>(object);
        // Relies on the order of the life states: everything from kInjured upwards counts as hurt,
        // so a new state must be placed with this comparison in mind.
        if ((requirements & kReqPersonHurt) && person->mLifeState < EPerson::kInjured) return false;
        if ((requirements & kReqPersonHealthy) && person->mLifeState != EPerson::kHealthy) return false;
        if ((requirements & kReqPersonInVehicle) && !person->IsSeatedInVehicle()) return false;
        if ((requirements & kReqPersonNotInVehicle) && person->IsSeatedInVehicle()) return false;
    } else if (isVehicle && (requirements & kReqVehicleIntact)) {
        auto* vehicle = static_cast<EVehicle*>(object);
        if (vehicle->mWreck || vehicle->mDefective) return false;
    }
    return true;
}
