// The handle's orders: the standard moves and the push family that wraps the unit's
// push methods. Targets are looked up again in the scene by identifier before use, so
// an order naming a unit or building that has gone is dropped instead of reaching a
// freed object.

#include "Game/facade/GameObject.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionTag.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/pendingpush.h"
#include "Game/effects/EFireHose.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/bridgeinstallpoint.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"

namespace {

// What a target column of the push family looks the target up as.
enum GameObjectOrdersLookup { kOrdersObject, kOrdersPerson, kOrdersVehicle, kOrdersOpenHouse };

// The target found again in the scene by its identifier; null for a missing or invalid
// handle, a failed lookup or (typeBit not 0) an actor of another type.
EGenericObject* GameObjectOrdersFind(const EActorRef* target, GameObjectOrdersLookup lookup,
                                     uint32_t typeBit = 0) {
    // The handle serves only to supply an identifier here. The actor pointer stored in it is not
    // used for the result, so the caller gets whatever the scene holds under that identifier now.
    if (!target || !target->IsValid()) return nullptr;
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    const int32_t id = target->GetID();
    Actor* found = nullptr;
    // The lookup decides which scene search runs. A value without a case would leave found null
    // and be treated like a target that has gone, so a new enumerator needs its own case here.
    switch (lookup) {
        case kOrdersObject: found = scene->FindObject(id); break;
        case kOrdersPerson: found = scene->FindPerson(id); break;
        case kOrdersVehicle: found = scene->FindVehicle(id); break;
        case kOrdersOpenHouse: found = scene->FindOpenHouse(id); break;
    }
    // typeBit is compared for equality, not tested as a mask, so two type bits joined together
    // would match neither type. With kActorVehicle, an identifier that now belongs to a person
    // gives null, while 0 skips the test and lets any type through.
    if (!found || (typeBit && found->GetType() != typeBit)) return nullptr;
    // The scene's result is held as an Actor, and the push methods take an EGenericObject. The
    // dynamic_cast turns an actor that is no EGenericObject into null, so callers have a single
    // null test for every way the lookup can fail.
    return dynamic_cast<EGenericObject*>(found);
}

// Serves the orders that get a bare number instead of a handle. There is no type test here, so a
// caller that needs a certain type has to narrow the result itself.
EGenericObject* GameObjectOrdersFindById(int32_t id) {
    EScene* scene = GetScene();
    return scene ? scene->FindObject(id) : nullptr;
}

// The game object under the point: a trace from 50 above to 100 below that ignores the
// unit's own model.
EGenericObject* GameObjectOrdersObjectAt(const VisVector_cl& point, const EGenericObject* unit) {
    // The unit's mEntity is read for the trace below, so unit must not be null. MoveTo meets this
    // by checking IsValid first.
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    // TraceRay takes both values by address, which is why they are named locals and not literals
    // in the call.
    const int32_t flags = TRACE_ENGINE, filter = -1;
    TraceHitRecord hit;
    // For a point at height 10 the ray runs from 60 down to -90, so it still meets a floor that
    // lies somewhat above or below the point. Leaving out the unit's entity matters when the point
    // is at or under the unit, as the ray could otherwise stop at the unit itself. hit.object is
    // read only after the trace has reported a hit.
    if (!TraceRay(VisVector_cl(point.x, point.y, point.z + 50.0f),
                  VisVector_cl(point.x, point.y, point.z - 100.0f), &flags, &hit, &filter, unit->mEntity) ||
        !hit.object)
        return nullptr;
    // The trace knows engine entities only, so the scene is asked which game object belongs to the
    // one that was hit.
    return scene->FindObjectByEntity(hit.object);
}

// Holds a fire hose: the hose's identifier is above 0.
bool GameObjectOrdersHoldsHose(const EGenericObject* unit) {
    // A non-null mHose is not enough: a hose whose identifier is 0 or negative counts as no hose.
    // Unit itself is not tested, so callers check the handle's validity first.
    return unit->mHose && unit->mHose->GetID() > 0;
}

} // namespace

// Picks one of three ways to move, in a fixed order: with the hose, straight to the point, or over
// planned legs. Nothing is returned, so a caller cannot tell from this call whether an order was
// queued.
void GameObject::MoveTo(int mode, const VisVector_cl& point, bool planLegs) {
    if (!IsValid()) return;
    // The hose test comes before planLegs is looked at, so a unit holding a hose takes the hose
    // move even when the caller asked for planned legs.
    if (GameObjectOrdersHoldsHose(mObject)) {
        mObject->PushActionMoveWithHose(mode, point.x, point.y, point.z);
        return;
    }
    // The point is rebuilt with a fourth component of 1, whatever the caller's vector carried
    // there. Both the direct move and the planner get this copy.
    const VisVector_cl target(point.x, point.y, point.z, 1.0f);
    if (!planLegs) {
        mObject->MoveToPosition(mode, target, false);
        return;
    }
    // The unit's leg planner starts from where the queued path finding ends (mode 0)
    // and pushes the legs so that they end up in plan order. What stands at the point
    // (an open house's floor) tells the planner the region the point lies in.
    ERouteLegList legs;
    // The planner fills the local list through the pointer. Its first argument may be null, which
    // is what the trace gives when it hits nothing under the point.
    mObject->PlanRoute(GameObjectOrdersObjectAt(target, mObject), target, mode, &legs);
    // An empty list means there is nothing to push, and the call then ends without giving the unit
    // any order. There is no fallback to the direct move.
    if (!legs.empty()) mObject->PushRouteLegsDefault(legs, mode, false);
}

// Works on the object held by the target handle without a new lookup by identifier, so both
// handles have to be valid at the time of the call. The last parameter has no name and no effect;
// it is there so that callers can pass four arguments.
void GameObject::MoveToObject(int mode, const GameObject* target, int kind, int) {
    if (!IsValid() || !target || !target->IsValid()) return;
    EGenericObject* object = target->mObject;
    // The same hose rule as in MoveTo, with the push that follows an object. That push takes no
    // kind, so kind has no influence while a hose is held.
    if (GameObjectOrdersHoldsHose(mObject)) {
        mObject->PushActionMoveWithHoseToObject(mode, object);
        return;
    }
    // The three numbers are fixed for this order. A caller that needs its own last two values can
    // use PushActionFindPathToObject, which takes them as parameters.
    mObject->MoveToObject(mode, object, kind, 0.0f, 50.0f, 200.0f);
}

// Turns the identifier into a temporary handle and hands over to MoveToObject, so the hose rule
// and the fixed numbers there hold for this order too. An identifier the scene does not know ends
// the call without an order.
void GameObject::MoveToObjectByID(int mode, int targetId, int kind, int unused) {
    if (!IsValid()) return;
    EScene* scene = GetScene();
    Actor* actor = scene ? scene->FindActor(targetId) : nullptr;
    if (!actor) return;
    // The braces matter. With round brackets the line would be read as the declaration of a
    // function taking an EActorRef named actor, and no handle would be made. The handle is a
    // local, which is enough because MoveToObject only uses it during the call.
    const GameObject target{EActorRef(actor)};
    MoveToObject(mode, &target, kind, unused);
}

EAction* GameObject::PushActionFindPathToObject(int mode, const EActorRef* target, float stopDistance,
                                                float warnDistance) {
    if (!IsValid() || !target || !target->IsValid()) return nullptr;
    // Goes by the actor stored in the handle, not by a scene lookup. The cast yields null for an
    // actor that is no EGenericObject, and the order is then dropped.
    auto* object = dynamic_cast<EGenericObject*>(target->mActor);
    if (!object) return nullptr;
    // 25 and 0 are fixed here, and the caller's two distances go in as the last two arguments, in
    // the same order as in this method's own signature.
    return mObject->PushActionFindPathToObject(mode, object, 25, 0.0f, stopDistance, warnDistance);
}

// ---- the push family ---------------------------------------------------------------------

EAction* GameObject::PushActionNOP(int mode) {
    return IsValid() ? mObject->PushActionNOP(mode) : nullptr;
}

// The time is handed on without a range check, so zero or a negative number reaches the unit's
// method unchanged.
EAction* GameObject::PushActionWait(int mode, float seconds) {
    return IsValid() ? mObject->PushActionWait(mode, seconds) : nullptr;
}

// The animation name is not checked either: a null or empty string goes on to the unit as given.
EAction* GameObject::PushActionSwitchAnim(int mode, const char* animation) {
    return IsValid() ? mObject->PushActionSwitchAnim(mode, animation) : nullptr;
}

EAction* GameObject::PushActionShowHide(int mode, bool hide) {
    return IsValid() ? mObject->PushActionShowHide(mode, hide) : nullptr;
}

EAction* GameObject::PushActionTag(int mode, const char* tag) {
    return IsValid() ? mObject->PushActionTag(mode, tag) : nullptr;
}

// The target is searched among all objects and then has to be of type kActorVehicle. If it has
// gone or is of another type, null is returned and nothing is pushed.
EAction* GameObject::PushActionEnterCar(int mode, const EActorRef* vehicle) {
    if (!IsValid()) return nullptr;
    EGenericObject* car = GameObjectOrdersFind(vehicle, kOrdersObject, kActorVehicle);
    return car ? mObject->PushActionEnterCar(mode, car) : nullptr;
}

// Uses the same vehicle test as PushActionEnterCar. The vehicle has to be named by the caller; it
// is not worked out from where the unit is now.
EAction* GameObject::PushActionLeaveCar(int mode, const EActorRef* vehicle, int value1, int value2) {
    if (!IsValid()) return nullptr;
    EGenericObject* car = GameObjectOrdersFind(vehicle, kOrdersObject, kActorVehicle);
    return car ? mObject->PushActionLeaveCar(mode, car, value1, value2) : nullptr;
}

EAction* GameObject::PushActionPull(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    // No type is asked for, so any EGenericObject the scene finds under the identifier gets
    // through. Whether it can be pulled is not decided here.
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject);
    return object ? mObject->PushActionPull(mode, object) : nullptr;
}

EAction* GameObject::PushActionStopPulling(int mode) {
    return IsValid() ? mObject->PushActionStopPulling(mode) : nullptr;
}

EAction* GameObject::PushActionPickUp(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject);
    return object ? mObject->PushActionPickUp(mode, object) : nullptr;
}

EAction* GameObject::PushActionDrop(int mode) {
    return IsValid() ? mObject->PushActionDrop(mode) : nullptr;
}

// Unlike most targeted orders, this one is not dropped when its source cannot be found. It then
// becomes the push without a source, so a null handle and a handle to an object that has gone lead
// to the same order.
EAction* GameObject::PushActionGetEquipment(int mode, const EActorRef* source, int equipment) {
    if (!IsValid()) return nullptr;
    if (EGenericObject* object = GameObjectOrdersFind(source, kOrdersObject))
        return mObject->PushActionGetEquipmentFromObject(mode, object, equipment);
    return mObject->PushActionGetEquipment(mode, equipment);
}

// Does two things at different times: a held hose is taken out of the scene during this call,
// while the removal of equipment is an action pushed to the unit.
EAction* GameObject::PushActionRemoveEquipment(int mode) {
    if (!IsValid()) return nullptr;
    // The hose test has to come first, because the call below reads mHose to get the identifier.
    // Without a hose, or without a scene, this step is skipped and the push still takes place.
    if (GameObjectOrdersHoldsHose(mObject))
        if (EScene* scene = GetScene()) scene->RemoveHose(mObject->mHose->GetID());
    return mObject->PushActionRemoveEquipment(mode);
}

EAction* GameObject::PushActionExtinguish(int mode, const EActorRef* target, float strength) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject);
    return object ? mObject->PushActionExtinguish(mode, object, strength) : nullptr;
}

EAction* GameObject::PushActionCool(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject);
    return object ? mObject->PushActionCool(mode, object) : nullptr;
}

// Strength and keepTarget are passed on unchanged. The plain PushActionExtinguish has no
// keepTarget, so a caller that needs to set it has to use this order.
EAction* GameObject::PushActionCannonExtinguish(int mode, const EActorRef* target, float strength,
                                                bool keepTarget) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject);
    return object ? mObject->PushActionCannonExtinguish(mode, object, strength, keepTarget) : nullptr;
}

EAction* GameObject::PushActionTurnBase(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject);
    return object ? mObject->PushActionTurnBase(mode, object) : nullptr;
}

EAction* GameObject::PushActionUseCannon(int mode) {
    return IsValid() ? mObject->PushActionUseCannon(mode) : nullptr;
}

EAction* GameObject::PushActionStopUseCannon(int mode) {
    return IsValid() ? mObject->PushActionStopUseCannon(mode) : nullptr;
}

EAction* GameObject::PushActionWaterOn(int mode) {
    return IsValid() ? mObject->PushActionWaterOn(mode) : nullptr;
}

EAction* GameObject::PushActionWaterOff(int mode) {
    return IsValid() ? mObject->PushActionWaterOff(mode) : nullptr;
}

EAction* GameObject::PushActionUseEquipmentOnObject(int mode, const EActorRef* target, int part,
                                                    float value) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject);
    return object ? mObject->PushActionUseEquipmentOnObject(mode, object, part, value) : nullptr;
}

// The unit's method takes a whole vector here, so the point is rebuilt with a fourth component of
// 1. Orders whose unit method takes x, y and z one by one do not need this.
EAction* GameObject::PushActionUseEquipmentAtPoint(int mode, const VisVector_cl& point, float value) {
    if (!IsValid()) return nullptr;
    return mObject->PushActionUseEquipmentAtPoint(mode, VisVector_cl(point.x, point.y, point.z, 1.0f), value);
}

EAction* GameObject::PushActionTurnToObject(int mode, const EActorRef* target, float turnTime) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject);
    return object ? mObject->PushActionTurnToObject(mode, object, turnTime) : nullptr;
}

EAction* GameObject::PushActionTurnToPoint(int mode, const VisVector_cl& point, float turnTime) {
    return IsValid() ? mObject->PushActionTurnToPoint(mode, point.x, point.y, point.z, turnTime) : nullptr;
}

// Does not test whether the unit holds a hose. MoveTo makes that test before it picks the same
// push, so a direct caller has to know that the order fits.
EAction* GameObject::PushActionMoveWithHose(int mode, const VisVector_cl& point) {
    return IsValid() ? mObject->PushActionMoveWithHose(mode, point.x, point.y, point.z) : nullptr;
}

// A missing target does not stop this order, so a null result from the unit's method is not the
// same as a null for a lost target in the other orders.
EAction* GameObject::PushActionCheckFreeConnector(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    // A target that is not found is passed as none.
    return mObject->PushActionCheckFreeConnector(mode, GameObjectOrdersFind(target, kOrdersObject));
}

EAction* GameObject::PushActionEnterHouse(int mode, const EActorRef* house) {
    if (!IsValid()) return nullptr;
    // The lookup accepts any type and AsOpenHouse does the narrowing, since the unit's method
    // needs an EOpenHouse pointer. A null from it drops the order.
    EOpenHouse* open = Actor::AsOpenHouse(GameObjectOrdersFind(house, kOrdersObject));
    return open ? mObject->PushActionEnterHouse(mode, open) : nullptr;
}

// The same order as PushActionEnterHouse for callers that hold a number instead of a handle. Both
// end in the same push, so a change to one check usually belongs in the other as well.
EAction* GameObject::PushActionEnterHouseByID(int mode, int houseId) {
    if (!IsValid()) return nullptr;
    EOpenHouse* open = Actor::AsOpenHouse(GameObjectOrdersFindById(houseId));
    return open ? mObject->PushActionEnterHouse(mode, open) : nullptr;
}

// The house to leave is named by the caller and checked in the same way as for entering. The
// unit's present whereabouts are not compared with it.
EAction* GameObject::PushActionLeaveHouse(int mode, const EActorRef* house) {
    if (!IsValid()) return nullptr;
    EOpenHouse* open = Actor::AsOpenHouse(GameObjectOrdersFind(house, kOrdersObject));
    return open ? mObject->PushActionLeaveHouse(mode, open) : nullptr;
}

EAction* GameObject::PushActionCrossBridge(int mode, int bridgePointId) {
    if (!IsValid()) return nullptr;
    EScene* scene = GetScene();
    // Bridge points have their own search in the scene. A missing scene, an unknown identifier or
    // an actor of another class all end in null, and then nothing is pushed.
    auto* bridge =
        scene ? dynamic_cast<EBridgeInstallPoint*>(scene->FindBridgeInstallPoint(bridgePointId)) : nullptr;
    return bridge ? mObject->PushActionCrossBridge(mode, bridge) : nullptr;
}

EAction* GameObject::PushActionUnloadPerson(int mode) {
    return IsValid() ? mObject->PushActionUnloadPerson(mode) : nullptr;
}

EAction* GameObject::PushActionTreatPerson(int mode, const EActorRef* person, bool firstAidOnly) {
    if (!IsValid()) return nullptr;
    // The type test keeps out an identifier that belongs to something other than a person, such as
    // a vehicle. The patient is still passed on as an EGenericObject.
    EGenericObject* patient = GameObjectOrdersFind(person, kOrdersObject, kActorPerson);
    return patient ? mObject->PushActionTreatPerson(mode, patient, firstAidOnly) : nullptr;
}

// Needs no target, because the unit itself remembers whom it leads in mLedObjectId, where -1
// stands for nobody.
EAction* GameObject::PushActionUnlinkPerson(int mode) {
    if (!IsValid() || mObject->mLedObjectId == -1) return nullptr;
    EScene* scene = GetScene();
    // The led person is looked up again by identifier, as he may have left the scene since he was
    // linked. In that case null is returned, nothing is pushed and mLedObjectId is left as it was
    // by this method.
    EPerson* led = scene ? Actor::AsPerson(scene->FindPerson(mObject->mLedObjectId)) : nullptr;
    if (!led) return nullptr;
    // This changes the led person during the call, before the unlink action is even pushed. It
    // comes after all the checks, so a dropped order leaves the person untouched.
    led->SetInVehicle(false, nullptr);
    return mObject->PushActionUnlinkPerson(mode);
}

// There are three outcomes: an evacuation without a target, one with the target found, or no
// action. The difference between an empty handle and a lost target is what keeps an order for a
// vanished object from turning into a general evacuation.
EAction* GameObject::PushActionEvacuate(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    // An empty handle: an evacuation without a target. A handle that named an object the
    // scene has lost by now: nothing.
    if (!target || (!target->mActor && target->mID == 0)) return mObject->PushActionEvacuate(mode, nullptr);
    // A handle with no actor but with identifier 7, say, gets this far because it once named
    // something. If the lookup fails, null is returned and not the push without a target.
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject);
    return object ? mObject->PushActionEvacuate(mode, object) : nullptr;
}

EAction* GameObject::PushActionReturnToBase(int mode) {
    return IsValid() ? mObject->PushActionReturnToBase(mode) : nullptr;
}

EAction* GameObject::PushActionInstall(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject);
    return object ? mObject->PushActionInstall(mode, object) : nullptr;
}

// Places more conditions on the unit than the other orders do: the unit itself has to be a
// vehicle, and its GetVehicleType has to be 2. Any other unit gets null before the scene is
// searched.
EAction* GameObject::PushActionInstallAtBridgePoint(int mode, int bridgePointId) {
    if (!IsValid()) return nullptr;
    EVehicle* vehicle = Actor::AsVehicle(mObject);
    if (!vehicle || vehicle->GetVehicleType() != 2) return nullptr;
    EScene* scene = GetScene();
    auto* point =
        scene ? static_cast<EBridgeInstallPoint*>(scene->FindBridgeInstallPoint(bridgePointId)) : nullptr;
    return point ? mObject->PushActionInstallAtBridgePoint(mode, point) : nullptr;
}

EAction* GameObject::PushActionDeinstall(int mode) {
    return IsValid() ? mObject->PushActionDeinstall(mode) : nullptr;
}

EAction* GameObject::PushActionBasketDown(int mode, const VisVector_cl& point) {
    return IsValid() ? mObject->PushActionBasketDown(mode, point.x, point.y, point.z) : nullptr;
}

EAction* GameObject::PushActionBasketUp(int mode) {
    return IsValid() ? mObject->PushActionBasketUp(mode) : nullptr;
}

EAction* GameObject::PushActionLightOn(int mode, bool on) {
    return IsValid() ? mObject->PushActionLightOn(mode, on) : nullptr;
}

// Radius is not checked here, and the point gets a fourth component of 1 because the unit's method
// takes a whole vector.
EAction* GameObject::PushActionSendPeople(int mode, float radius, const VisVector_cl& point) {
    if (!IsValid()) return nullptr;
    return mObject->PushActionSendPeople(mode, radius, VisVector_cl(point.x, point.y, point.z, 1.0f));
}

EAction* GameObject::PushActionLoadUp(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    // The explicit 0 is the same as the default of the last parameter, so no type is asked for.
    // The other orders that write it out behave alike.
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionLoadUp(mode, object) : nullptr;
}

EAction* GameObject::PushActionUnload(int mode, int value) {
    return IsValid() ? mObject->PushActionUnload(mode, value) : nullptr;
}

EAction* GameObject::PushActionMoveBucket(int mode, const EActorRef* target, bool flag) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionMoveBucket(mode, object, flag) : nullptr;
}

EAction* GameObject::PushActionPlanate(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionPlanate(mode, object) : nullptr;
}

EAction* GameObject::PushActionArrestPerson(int mode, const EActorRef* target, bool flag) {
    if (!IsValid()) return nullptr;
    // Uses the scene's person search instead of the general search with a type test.
    // PushActionAskPerson takes the second way; in both cases an identifier the search does not
    // accept drops the order.
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersPerson, 0);
    return object ? mObject->PushActionArrestPerson(mode, object, flag) : nullptr;
}

EAction* GameObject::PushActionAskPerson(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, kActorPerson);
    return object ? mObject->PushActionAskPerson(mode, object) : nullptr;
}

EAction* GameObject::PushActionAim(int mode, const EActorRef* target, float value) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionAim(mode, object, value) : nullptr;
}

EAction* GameObject::PushActionPrepareAim(int mode) {
    return IsValid() ? mObject->PushActionPrepareAim(mode) : nullptr;
}

EAction* GameObject::PushActionAimEnd(int mode) {
    return IsValid() ? mObject->PushActionAimEnd(mode) : nullptr;
}

EAction* GameObject::PushActionThrow(int mode, const VisVector_cl& point) {
    return IsValid() ? mObject->PushActionThrow(mode, point.x, point.y, point.z) : nullptr;
}

EAction* GameObject::PushActionEquipWeapon(int mode, bool draw) {
    return IsValid() ? mObject->PushActionEquipWeapon(mode, draw) : nullptr;
}

// Takes a handle, while PushActionShootAtID takes a plain identifier. Both push the same shoot
// action on the unit.
EAction* GameObject::PushActionShoot(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionShoot(mode, object) : nullptr;
}

EAction* GameObject::PushActionRedirect(int mode) {
    return IsValid() ? mObject->PushActionRedirect(mode) : nullptr;
}

EAction* GameObject::PushActionRedirectCar(int mode, bool flag1, bool flag2) {
    return IsValid() ? mObject->PushActionRedirectCar(mode, flag1, flag2) : nullptr;
}

EAction* GameObject::PushActionNegotiate(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionNegotiate(mode, object) : nullptr;
}

EAction* GameObject::PushActionRepair(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionRepair(mode, object) : nullptr;
}

// The path is given by name and handed on as text, so this method cannot tell whether such a path
// exists. PushActionFlyToObject takes a handle to a path instead.
EAction* GameObject::PushActionUsePath(int mode, const char* path, float speed, bool flag) {
    return IsValid() ? mObject->PushActionUsePath(mode, path, speed, flag) : nullptr;
}

// Heading is passed on whether or not land is set; this method does not tie the two together.
EAction* GameObject::PushActionFlyTo(int mode, const VisVector_cl& point, bool land, float heading) {
    return IsValid() ? mObject->PushActionFlyTo(mode, point.x, point.y, point.z, land, heading) : nullptr;
}

EAction* GameObject::PushActionDeleteOwner(int mode) {
    return IsValid() ? mObject->PushActionDeleteOwner(mode) : nullptr;
}

EAction* GameObject::PushActionEmitParticles(int mode, const char* effect, float seconds) {
    return IsValid() ? mObject->PushActionEmitParticles(mode, effect, seconds) : nullptr;
}

EAction* GameObject::PushActionMoveWithDog(int mode, const VisVector_cl& point) {
    return IsValid() ? mObject->PushActionMoveWithDog(mode, point.x, point.y, point.z) : nullptr;
}

EAction* GameObject::PushActionPutInCar(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionPutInCar(mode, object) : nullptr;
}

EAction* GameObject::PushActionOpenDoor(int mode, const EActorRef* target, int value) {
    if (!IsValid()) return nullptr;
    // Only an object of type kActorOpenHouse gets through. The result stays an EGenericObject, as
    // the unit's method takes it in that form, unlike the enter and leave orders for houses.
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, kActorOpenHouse);
    return object ? mObject->PushActionOpenDoor(mode, object, value) : nullptr;
}

EAction* GameObject::PushActionEnterBasket(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    // The basket's target goes through the vehicle search, so no type test is added after it.
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersVehicle, 0);
    return object ? mObject->PushActionEnterBasket(mode, object) : nullptr;
}

EAction* GameObject::PushActionHalt(int mode, float radius, int haltMode) {
    return IsValid() ? mObject->PushActionHalt(mode, radius, haltMode) : nullptr;
}

EAction* GameObject::PushActionDive(int mode, float value) {
    return IsValid() ? mObject->PushActionDive(mode, value) : nullptr;
}

EAction* GameObject::PushActionInterruptAnim(int mode, const char* animation) {
    return IsValid() ? mObject->PushActionInterruptAnim(mode, animation) : nullptr;
}

EAction* GameObject::PushActionInterruptAnimWithTime(int mode, const char* animation, float seconds,
                                                     bool flag) {
    return IsValid() ? mObject->PushActionInterruptAnimWithTime(mode, animation, seconds, flag) : nullptr;
}

EAction* GameObject::PushActionLiftWithRope(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    // Limited to persons by the type test. PushActionLiftWithCrane has no such limit and accepts
    // any object that is found.
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, kActorPerson);
    return object ? mObject->PushActionLiftWithRope(mode, object) : nullptr;
}

EAction* GameObject::PushActionLetDownOnRope(int mode, const VisVector_cl& point) {
    return IsValid() ? mObject->PushActionLetDownOnRope(mode, point.x, point.y, point.z) : nullptr;
}

EAction* GameObject::PushActionLiftWithCrane(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionLiftWithCrane(mode, object) : nullptr;
}

EAction* GameObject::PushActionDropWithCrane(int mode, const VisVector_cl& point) {
    return IsValid() ? mObject->PushActionDropWithCrane(mode, point.x, point.y, point.z) : nullptr;
}

EAction* GameObject::PushActionUse(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionUse(mode, object) : nullptr;
}

// The four numbers are passed on in the order given, without any check or conversion.
EAction* GameObject::PushActionRotateTarget(int mode, const EActorRef* target, float a, float b, float c,
                                            float d) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionRotateTarget(mode, object, a, b, c, d) : nullptr;
}

EAction* GameObject::PushActionHeliFollow(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionHeliFollow(mode, object) : nullptr;
}

EAction* GameObject::PushActionThrowStone(int mode, const VisVector_cl& point, float stay) {
    return IsValid() ? mObject->PushActionThrowStone(mode, point.x, point.y, point.z, stay) : nullptr;
}

EAction* GameObject::PushActionDogDig(int mode, float seconds) {
    return IsValid() ? mObject->PushActionDogDig(mode, seconds) : nullptr;
}

EAction* GameObject::PushActionJumpOnPad(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject, 0);
    return object ? mObject->PushActionJumpOnPad(mode, object) : nullptr;
}

EAction* GameObject::PushActionExamineVehicle(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    // Searched among the vehicles, as in PushActionEnterBasket, so an identifier that search does
    // not know gives null.
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersVehicle, 0);
    return object ? mObject->PushActionExamineVehicle(mode, object) : nullptr;
}

EAction* GameObject::PushActionJump(int mode, const VisVector_cl& point, bool freeSpot) {
    return IsValid() ? mObject->PushActionJump(mode, point.x, point.y, point.z, freeSpot) : nullptr;
}

EAction* GameObject::PushActionDisappear(int mode, float duration, float delay, bool fade) {
    return IsValid() ? mObject->PushActionDisappear(mode, duration, delay, fade) : nullptr;
}

EAction* GameObject::PushActionPutInBase(int mode) {
    return IsValid() ? mObject->PushActionPutInBase(mode) : nullptr;
}

// The command is given by name and passed on unchecked. For a command aimed at an object there is
// PushActionExecuteCommand, which takes a handle.
EAction* GameObject::PushActionExecuteCommandAtPoint(int mode, const char* command,
                                                     const VisVector_cl& point) {
    return IsValid() ? mObject->PushActionExecuteCommandAtPoint(mode, command,
                                                                VisVector_cl(point.x, point.y, point.z, 1.0f))
                     : nullptr;
}

EAction* GameObject::PushActionScout(int mode) {
    return IsValid() ? mObject->PushActionScout(mode) : nullptr;
}

// The target comes from the open house search, yet the push used is the unit's
// PushActionScoutObject. PushActionScout is the form without a target.
EAction* GameObject::PushActionScoutHouse(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersOpenHouse, 0);
    return object ? mObject->PushActionScoutObject(mode, object) : nullptr;
}

// Names one person by handle, found through the person search. Unlike PushActionEvacuate, an empty
// handle has no special meaning here and gives null.
EAction* GameObject::PushActionEvacuatePerson(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersPerson, 0);
    return object ? mObject->PushActionEvacuatePerson(mode, object) : nullptr;
}

EAction* GameObject::PushActionLetDownEngineer(int mode) {
    return IsValid() ? mObject->PushActionLetDownEngineer(mode) : nullptr;
}

EAction* GameObject::PushActionUnfastenPerson(int mode) {
    return IsValid() ? mObject->PushActionUnfastenPerson(mode) : nullptr;
}

EAction* GameObject::PushActionUnloadTransEvac(int mode) {
    return IsValid() ? mObject->PushActionUnloadTransEvac(mode) : nullptr;
}

EAction* GameObject::PushActionLiftDown(int mode, float a, float b, bool flag) {
    return IsValid() ? mObject->PushActionLiftDown(mode, a, b, flag) : nullptr;
}

EAction* GameObject::PushActionAppear(int mode, float value) {
    return IsValid() ? mObject->PushActionAppear(mode, value) : nullptr;
}

// Heat and radius go on unchanged; only the point is rebuilt, with a fourth component of 1.
EAction* GameObject::PushActionThrowMolotov(int mode, const VisVector_cl& point, float heat, float radius) {
    return IsValid() ? mObject->PushActionThrowMolotov(mode, VisVector_cl(point.x, point.y, point.z, 1.0f),
                                                       heat, radius)
                     : nullptr;
}

// ---- the further pushes: objects, persons and paths named by handles ----

namespace {

// The target's own object, without a lookup ("direct" in the push table); null for a
// missing or invalid handle.
EGenericObject* GameObjectOrdersDirect(const EActorRef* target) {
    // Relies on IsValid for the stored pointer, because the scene is not asked again. It therefore
    // also works without a scene, but unlike GameObjectOrdersFind it gives the actor held by the
    // handle and not the one now found under its identifier.
    return target && target->IsValid() ? dynamic_cast<EGenericObject*>(target->mActor) : nullptr;
}

} // namespace

EAction* GameObject::PushActionPush(int mode, const EActorRef* target, float value) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(target, kOrdersObject);
    return object ? mObject->PushActionPush(mode, object, value) : nullptr;
}

EAction* GameObject::PushActionLiftPerson(int mode, const EActorRef* person) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(person, kOrdersObject, kActorPerson);
    return object ? mObject->PushActionLiftPerson(mode, object) : nullptr;
}

// The number is looked up with the general object search and no type is asked for, so the target
// may be a person, a vehicle or another object.
EAction* GameObject::PushActionShootAtID(int mode, int targetId) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFindById(targetId);
    return object ? mObject->PushActionShoot(mode, object) : nullptr;
}

// The handle has to name an EPath, whatever the method's name suggests; the cast gives null for
// any other actor and the order is dropped. Reverse is a number turned into a yes or no, so 0
// gives false and both 1 and -1 give true.
EAction* GameObject::PushActionFlyToObject(int mode, const EActorRef* path, int reverse) {
    if (!IsValid() || !path || !path->IsValid()) return nullptr;
    auto* route = dynamic_cast<EPath*>(path->mActor);
    return route ? mObject->PushActionFlyToObject(mode, route, reverse != 0) : nullptr;
}

EAction* GameObject::PushActionCallDog(int mode, const EActorRef* dog) {
    if (!IsValid()) return nullptr;
    // The dog is found through the person search, so that is where a dog has to be known for this
    // order to work.
    EGenericObject* object = GameObjectOrdersFind(dog, kOrdersPerson);
    return object ? mObject->PushActionCallDog(mode, object) : nullptr;
}

// The last parameter is accepted but has no effect on the fight.
EAction* GameObject::PushActionFistFight(int mode, const EActorRef* opponent, int /*value*/) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersFind(opponent, kOrdersObject);
    return object ? mObject->PushActionFistFight(mode, object) : nullptr;
}

EAction* GameObject::PushActionEmptyBoat(int mode) {
    return IsValid() ? mObject->PushActionEmptyBoat(mode) : nullptr;
}

// The area is passed on as a plain Actor, without a lookup or a cast. It need not be an
// EGenericObject, so GameObjectOrdersDirect would be too strict here.
EAction* GameObject::PushActionWolfpackWait(int mode, const EActorRef* area, int value) {
    if (!IsValid() || !area || !area->IsValid()) return nullptr;
    return mObject->PushActionWolfpackWait(mode, area->mActor, value);
}

EAction* GameObject::PushActionExecuteCommand(int mode, const char* command, const EActorRef* target,
                                              int value, int check) {
    if (!IsValid()) return nullptr;
    // The target is optional: a missing or invalid handle becomes null and the command is still
    // pushed. Check is turned into a bool, so any number other than 0 counts as true.
    return mObject->PushActionExecuteCommand(mode, command, GameObjectOrdersDirect(target), value,
                                             check != 0);
}

EAction* GameObject::PushActionEquipmentToObject(int mode, const EActorRef* target) {
    if (!IsValid()) return nullptr;
    // Takes the handle's own object, but in contrast to PushActionExecuteCommand a missing one
    // drops the order.
    EGenericObject* object = GameObjectOrdersDirect(target);
    return object ? mObject->PushActionEquipmentToObject(mode, object) : nullptr;
}

EAction* GameObject::PushActionContaminationByObject(int mode, const EActorRef* source, int value,
                                                     float amount) {
    if (!IsValid()) return nullptr;
    // The source may be null here. When it is missing or has gone the push still takes place, with
    // value and amount unchanged.
    return mObject->PushActionContaminationByObject(mode, GameObjectOrdersFind(source, kOrdersObject), value,
                                                    amount);
}

// Takes the object straight from the handle and asks for no type. The matching
// PushActionUnlinkPerson works from the identifier stored in the unit and does look the person up
// again.
EAction* GameObject::PushActionLinkPerson(int mode, const EActorRef* person) {
    if (!IsValid()) return nullptr;
    EGenericObject* object = GameObjectOrdersDirect(person);
    return object ? mObject->PushActionLinkPerson(mode, object) : nullptr;
}

// The marker supplies both the place and the rotation. They are read during this call, so the
// marker's state at the time of the order is what the push receives.
EAction* GameObject::PushActionMoveToPoint(int mode, const EActorRef* marker, float endSpeed,
                                           float duration) {
    if (!IsValid()) return nullptr;
    EGenericObject* point = GameObjectOrdersDirect(marker);
    if (!point) return nullptr;
    // Read from the marker's own state, which a hidden marker keeps as well.
    VisVector_cl at = point->mPosition;
    // In placement mode 0 the stored height offset takes the place of the position's height. A
    // marker at (10, 20, 5) with an offset of 1.5 gives (10, 20, 1.5); in another mode the height
    // stays 5. The change is made to the local copy, so the marker does not move.
    if (point->GetPlacementMode() == 0) at.z = point->mHeightOffset;
    // Set after the copy, since the marker's position may carry another fourth component.
    at.w = 1.0f;
    return mObject->PushActionMoveToPoint(mode, at, point->mRotation, endSpeed, duration);
}

EAction* GameObject::PushActionCheckVictim(int mode, const EActorRef* victim, float duration) {
    if (!IsValid()) return nullptr;
    // The victim is taken from the handle without a type test, so an object that is no person is
    // passed on as well.
    EGenericObject* object = GameObjectOrdersDirect(victim);
    return object ? mObject->PushActionCheckVictim(mode, object, duration) : nullptr;
}
