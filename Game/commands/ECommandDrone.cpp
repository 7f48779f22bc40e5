/*
 * Launches drones from their carrier vehicles and calls them back, with one pair of orders for
 * police drones and one for fire service drones. A carrier's load is its list of attached ids: a
 * carrier with an entry can send, one without can call. The police launch is done here step by
 * step, from the mount's position to detaching, placing and starting the search, while the fire
 * service launch is left to a pushed action. Both recalls look for the nearest suitable partner
 * and push the loading onto the drone. Pushes first pass DroneMayPush, so a simulated or
 * uninterruptible object gets no new action.
 */
#include "Game/commands/ECommandDrone.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/units/FindGangster.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"

#include <string_view>

namespace {

constexpr int kDronePolice = 303;
constexpr int kDroneFireCarrier = 410;
constexpr int kDroneFire = 411;

// Null gives -1, which matches none of the drone types, so callers can compare without a null
// check.
int DroneType(const EVehicle* v) {
    return v ? v->GetVehicleType() : -1;
}

// Nothing holds it and it sits on no carrier.
bool DroneIsFree(const EVehicle* v) {
    // The two fields mark "none" differently: -1 for the holder, 0 for the carrier.
    return v && v->mHolderId == -1 && v->mAttachedToId == 0;
}

// Looks at the first attached object only; null also when that object is no vehicle. The send
// orders judge a carrier by this one load.
EVehicle* DroneFirstLoad(const EGenericObject* carrier) {
    EScene* scene = GetScene();
    if (!scene || !carrier || carrier->mAttachedIds.empty()) return nullptr;
    return Actor::AsVehicle(scene->FindObject(carrier->mAttachedIds.front()));
}

bool DroneHasLoads(const EGenericObject* o) {
    return o && !o->mAttachedIds.empty();
}

// Pushes of the methods that refuse a simulated object or a first action that may not be
// interrupted themselves; these checks say why nothing was pushed.
bool DroneMayPush(const EGenericObject* o) {
    if (!o || o->mPhysicsActive) return false;
    const EActionList* list = o->GetActionList();
    // No list or an empty one leaves nothing to interrupt. GetFirst is read only after that has
    // been ruled out.
    return !list || list->IsEmpty() || list->GetFirst()->mInterruptible;
}

// The carrier's child state of its "drone" mount; null without such a child.
EChildState* DroneMount(EGenericObject& carrier, bool& found) {
    // Tells two null results apart: true with null is a mount in the prototype that has no child
    // model on this carrier, false is a carrier without a usable mount.
    found = false;
    if (!carrier.mPrototype) return nullptr;
    for (const auto& child : carrier.mPrototype->mChildren) {
        if (!child || os::CompareNoCase(std::u16string_view(child->mName.View()), u"drone") != 0) continue;
        // The first child of that name decides; with a negative id the search ends and no later
        // child is tried.
        if (child->mId < 0) return nullptr;
        found = true;
        auto it = carrier.mChildModels.find(child->mId);
        return it == carrier.mChildModels.end() ? nullptr : &it->second;
    }
    return nullptr;
}

bool DronePoliceCandidate(EVehicle* v) {
    if (!DroneIsFree(v)) return false;
    // A police drone that can be controlled or still has its mission flag is not called back. The
    // launch clears that flag.
    if (DroneType(v) == kDronePolice) return !v->IsControllable() && !v->mMissionFlag;
    return DroneType(v) == kDroneFire;
}

bool DroneFreeFireDrone(EVehicle* v) {
    return DroneType(v) == kDroneFire && DroneIsFree(v);
}

bool DroneEmptyFireCarrier(EVehicle* v) {
    // The type check comes first and also rules out null, which DroneHasLoads would report as
    // having no load.
    return DroneType(v) == kDroneFireCarrier && !DroneHasLoads(v);
}

bool DroneEmptyIntactFireCarrier(EVehicle* v) {
    return DroneEmptyFireCarrier(v) && !v->mWreck;
}

// Stops at the first match. An entry that is no vehicle reaches the test as null, so a test passed
// in here must cope with null.
bool DroneExists(bool (*accept)(EVehicle*)) {
    EScene* scene = GetScene();
    if (!scene) return false;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (accept(Actor::AsVehicle(n->GetValue()))) return true;
    return false;
}

// The drone flies back to the carrier and is taken on board.
void DroneLoadInto(EGenericObject* drone, EGenericObject* carrier) {
    if (DroneMayPush(drone)) drone->PushActionLoadUpIntoVehicle(kPushInterrupt, carrier);
}

// Brings the drone near the carrier without loading it, for a carrier whose place is already
// taken.
void DroneFlyToward(EGenericObject* drone, EGenericObject* carrier) {
    if (DroneMayPush(drone))
        drone->PushActionFindPathToObject(kPushInterrupt, carrier, 25, 0.0f, 10.0f, 250.0f);
}

} // namespace

// Compares squared distances, which gives the same order without a root: offsets (3, 4, 0) make 25
// and win over (6, 0, 0) with 36. Height counts too. The unit itself is left out, at equal
// distance the first one found stays, and null means that nothing was accepted.
EVehicle* CommandNearestVehicle(EGenericObject* unit, bool (*accept)(EVehicle*)) {
    EScene* scene = GetScene();
    if (!scene || !unit) return nullptr;
    EVehicle* best = nullptr;
    float bestDistance = 1e30f;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        EVehicle* v = Actor::AsVehicle(n->GetValue());
        if (!v || v == unit || !accept(v)) continue;
        const float dx = v->mPosition.x - unit->mPosition.x, dy = v->mPosition.y - unit->mPosition.y,
                    dz = v->mPosition.z - unit->mPosition.z;
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < bestDistance) best = v, bestDistance = d;
    }
    return best;
}

// ---- "SendDrone" ----

ECommandSendDrone::ECommandSendDrone() : ECommand("SendDrone") {
    mTargetTypes = kActorVehicle;
    mTargetFlags = int32_t(0x80000000u);
    mPriority = 700;
    SetCursor(u"senddrone");
}

// Any load is enough to offer the order; which kind of drone it is gets checked only in the target
// test.
bool ECommandSendDrone::IsAvailableFor(EGenericObject* unit) {
    return Actor::AsVehicle(unit) && DroneHasLoads(unit);
}

bool ECommandSendDrone::CheckTarget(EGenericObject* unit, Actor* target, int) {
    if (!mCheckTargetEnabled || !unit || target != unit || !Actor::AsVehicle(unit)) return false;
    // Without a load the type is -1, so an empty carrier fails here as well.
    return DroneType(DroneFirstLoad(unit)) == kDronePolice;
}

// Reads the mount and the drone while the drone is still attached, then frees it, gives it its
// state and place, and starts the search last.
void ECommandSendDrone::Execute(EGenericObject* unit, Actor*, int) {
    EVehicle* carrier = Actor::AsVehicle(unit);
    if (!mExecuteEnabled || !carrier || !DroneHasLoads(carrier)) return;
    bool found = false;
    EChildState* mount = DroneMount(*carrier, found);
    // A carrier model without its drone mount cannot launch.
    if (!found) return;
    // Stays zero when the mount has no child model; the drone then starts at the carrier's own
    // position.
    VisVector_cl local(0, 0, 0);
    if (mount) {
        local = mount->mPosition;
        // The model on the mount disappears as the real drone takes its place.
        if (mount->mEntity) mount->SetVisible(false);
    }
    // Must be fetched before the detaching, since it is found through the carrier's list of loads.
    EVehicle* drone = DroneFirstLoad(carrier);
    if (DroneType(drone) != kDronePolice) return;

    if (DroneMayPush(carrier)) carrier->PushActionUnload(kPushInterrupt, -1);
    // The carrier waits for its drone; only the recall is left to it.
    carrier->DisableCommandsExceptOne("CallDrone");

    carrier->DetachObject(drone);
    // The drone takes the carrier's owner, but its own commands are switched off: it searches by
    // itself and is not ordered about.
    drone->SetOwnerPlayer(carrier->mOwnerPlayer);
    drone->mMissionFlag = false;
    drone->SetCommandsEnabled(false);
    drone->SetPlacementMode(0);
    drone->SetInSceneGrid(false);
    if (drone->mHidden) drone->Show();

    const VisMatrix3x3_cl rotation = carrier->GetRotation();
    // The mount's position is relative to the carrier and is turned with it: for a carrier at (10,
    // 10, 0) after a quarter turn to the left, an offset of (2, 0, 1) becomes (0, 2, 1) and the
    // drone starts at (10, 12, 1).
    VisVector_cl at = rotation * local + carrier->mPosition;
    at.w = 1.0f;
    drone->SetHeightOffset(at.z);
    drone->SetTransformAndPlace(at, rotation);

    if (DroneMayPush(drone)) PushActionOf<EActionFindGangster>(*drone, kPushInterrupt, PushPhysics::kRefuse);
    // The flag is set only on a vehicle whose kind really is a drone; for others the cast gives
    // null.
    if (auto* kind = dynamic_cast<EVehicleKindDrone*>(drone->GetKind())) kind->mFlying = true;
}

// ---- "CallDrone" ----

ECommandCallDrone::ECommandCallDrone() : ECommand("CallDrone") {
    mTargetTypes = kActorVehicle;
    mTargetFlags = int32_t(0x80000000u);
    mPriority = 700;
    SetCursor(u"calldrone");
}

// The exact opposite of the send order's condition, so a carrier offers one of the two and never
// both.
bool ECommandCallDrone::IsAvailableFor(EGenericObject* unit) {
    return Actor::AsVehicle(unit) && !DroneHasLoads(unit);
}

bool ECommandCallDrone::CheckTarget(EGenericObject* unit, Actor* target, int) {
    return mCheckTargetEnabled && unit && target == unit && Actor::AsVehicle(unit) && !DroneHasLoads(unit);
}

void ECommandCallDrone::Execute(EGenericObject* unit, Actor*, int) {
    if (!mExecuteEnabled || !unit) return;
    EVehicle* drone = CommandNearestVehicle(unit, DronePoliceCandidate);
    if (!drone) return;
    // The target test asks for an empty carrier, so this branch covers one that has been loaded
    // since; the drone then only comes near.
    if (DroneHasLoads(unit))
        DroneFlyToward(drone, unit);
    else
        DroneLoadInto(drone, unit);
}

// ---- "SendDroneFW" ----

ECommandSendDroneFW::ECommandSendDroneFW() : ECommand("SendDroneFW") {
    mTargetTypes = kActorVehicle;
    mTargetFlags = int32_t(0x80000000u);
    mPriority = 700;
    SetCursor(u"senddronefw");
}

bool ECommandSendDroneFW::IsAvailableFor(EGenericObject* unit) {
    return Actor::AsVehicle(unit) && DroneHasLoads(unit);
}

bool ECommandSendDroneFW::CheckTarget(EGenericObject* unit, Actor* target, int) {
    if (!mCheckTargetEnabled || !unit || target != unit || !Actor::AsVehicle(unit)) return false;
    // The only difference from the police target test: the first load must be a fire service
    // drone.
    return DroneType(DroneFirstLoad(unit)) == kDroneFire;
}

// Checks only that the carrier can take an action; the whole launch is up to that action.
void ECommandSendDroneFW::Execute(EGenericObject* unit, Actor*, int) {
    if (!mExecuteEnabled || !Actor::AsVehicle(unit) || !DroneMayPush(unit)) return;
    unit->PushActionStartFWDrone(kPushInterrupt);
}

// ---- "CallDroneFW" ----

ECommandCallDroneFW::ECommandCallDroneFW() : ECommand("CallDroneFW") {
    mTargetTypes = kActorVehicle;
    mTargetFlags = int32_t(0x80000000u);
    mPriority = 700;
    SetCursor(u"calldronefw");
}

// Can be ordered from either end, by the drone itself or by an empty carrier.
bool ECommandCallDroneFW::IsAvailableFor(EGenericObject* unit) {
    EVehicle* v = Actor::AsVehicle(unit);
    return DroneType(v) == kDroneFire || DroneEmptyFireCarrier(v);
}

bool ECommandCallDroneFW::CheckTarget(EGenericObject* unit, Actor* target, int) {
    if (!mCheckTargetEnabled || !unit || !target) return false;
    EVehicle* self = Actor::AsVehicle(unit);
    if (target == unit) {
        if (DroneType(self) == kDroneFireCarrier) return true;
        // A drone ordered on itself needs a pair in the scene: some free drone and some empty
        // carrier that is not a wreck. A carrier ordered on itself has already been accepted
        // above.
        return DroneExists(DroneFreeFireDrone) && DroneExists(DroneEmptyIntactFireCarrier);
    }
    EVehicle* other = Actor::AsVehicle(target);
    if (!self || !other) return false;
    // With another vehicle as target, one side must be an empty carrier and the other a drone;
    // which of them is the unit does not matter, but the target must not be a wreck.
    if (DroneEmptyFireCarrier(self) && DroneType(other) == kDroneFire && !other->mWreck) return true;
    return DroneType(self) == kDroneFire && DroneEmptyIntactFireCarrier(other);
}

// Settles the partner first, either the vehicle clicked on or the nearest one of the opposite
// kind, and then who loads into whom.
void ECommandCallDroneFW::Execute(EGenericObject* unit, Actor* target, int) {
    EVehicle* self = Actor::AsVehicle(unit);
    if (!mExecuteEnabled || !self) return;
    EGenericObject* partner = nullptr;
    if (target && target != unit)
        partner = dynamic_cast<EGenericObject*>(target);
    else if (DroneType(self) == kDroneFireCarrier)
        partner = CommandNearestVehicle(self, DroneFreeFireDrone);
    else if (DroneType(self) == kDroneFire)
        partner = CommandNearestVehicle(self, DroneEmptyFireCarrier);
    // Leaving here keeps the unit's commands enabled, as no loading will follow that could give
    // them back.
    if (!partner) return;
    // The drone is the one that gets the action, so partner and unit change places between this
    // branch and the next. A carrier that already has a load only draws the drone near.
    if (DroneType(self) == kDroneFireCarrier && !DroneHasLoads(self))
        DroneLoadInto(partner, self);
    else if (DroneType(self) == kDroneFire)
        DroneLoadInto(self, partner);
    else
        DroneFlyToward(partner, self);
    // Both wait for the loading, which gives the commands back when it ends.
    partner->SetCommandsEnabled(false);
    self->SetCommandsEnabled(false);
}
