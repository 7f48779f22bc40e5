// The equipment that changes the world instead of working for a time: the fire hose is
// coupled to (or taken off) a hydrant or a hose truck's connector, a roadblock or a barrier
// tape is rolled out, a jump pad is laid in front of an open house.

#include "Game/actions/PushAction.h"
#include "Game/actions/equipment/EquipmentKinds.h"
#include "Game/actions/equipment/Jumppad.h"
#include "Game/actions/equipment/UseEquipment.h"
#include "Game/actions/rescue/Extinguish.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/effects/EFireHose.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/scene/scene.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

namespace {

constexpr const char16_t kLayingRoadblock[] = u"mod:Prototypes/Objects/Equipment/roadblock02.q4p";
constexpr const char16_t kLayingRoadblockRollOut[] = u"mod:Prototypes/Objects/Equipment/roadblock.q4p";
constexpr const char16_t kLayingTape[] = u"mod:Prototypes/Objects/Equipment/barrier_tape2.q4p";
constexpr const char16_t kLayingRollSound[] = u"mod:/Audio/FX/equipment/Roadblock01.wav";
constexpr const char16_t kLayingCoupling[] = u"mod:Audio/FX/equipment/hosecoupling.wav";
// Gloves: what a person holds after laying the pad.
constexpr int32_t kLayingGloves = 0x200000;

EGenericObject* LayingFind(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

void LayingPlay(EGenericObject* object, const char* name) {
    object->PlayAnimation(BLString(name), true, false, false);
}

// Gives null for anything but a vehicle whose kind has type code 200 and really is an
// EVehicleKindGTF, so callers can pass any object and test just the result.
EVehicleKindGTF* LayingHoseTruck(EGenericObject* object) {
    EVehicle* vehicle = Actor::AsVehicle(object);
    if (!vehicle || !vehicle->GetKind() || vehicle->GetKind()->GetTypeCode() != 200) return nullptr;
    return dynamic_cast<EVehicleKindGTF*>(vehicle->GetKind());
}

// A connection point nobody uses: its user is 0 or less and nothing encloses it.
bool LayingFreePoint(const EGenericObject* object) {
    // Both values left behind by this code count as free: 0 after an uncoupling and -1 after a
    // released claim. A positive identifier marks the point as taken, even before a hose hangs on
    // it.
    return object->mIsHydrant && object->mHoseConnected <= 0 && !object->mHasEnclosedPerson;
}

float LayingLength(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.x - b.x, a.y - b.y, a.z - b.z).GetLength();
}

VisVector_cl LayingAt(const EGenericObject* owner, const VisVector_cl& offset) {
    VisVector_cl at = owner->mRotation * VisVector_cl(offset.x, offset.y, offset.z);
    at += VisVector_cl(owner->mPosition.x, owner->mPosition.y, owner->mPosition.z);
    at.w = 1.0f;
    return at;
}

// A plain object of the prototype, in the scene; null when the prototype is missing.
EObject* LayingMake(const char16_t* path) {
    EPrototypeManager* manager = GetPrototypeManager();
    EScene* scene = GetScene();
    // Asks for the prototype only when both the manager and the scene exist, so the scene can be
    // used below without another test.
    EPrototype* prototype = manager && scene ? manager->GetPrototype(BLWString(path)) : nullptr;
    if (!prototype) return nullptr;
    auto* object = new EObject(prototype, false);
    // Starts without an identifier; callers read mID from the returned object, after AddActor has
    // run.
    object->mID = -1;
    return static_cast<EObject*>(scene->AddActor(object, false));
}

// The placing of a laid object: mode 2 on the terrain at the point, the rotation given.
void LayingPlace(EGenericObject* object, const VisVector_cl& at, const VisMatrix3x3_cl& rotation) {
    object->SetPlacementMode(2);
    object->SetTransformAndPlace(at, rotation);
    // Laid objects start hidden. LayingSteps shows the rolling one when the owner's animation is
    // over and the lasting one when the rolling has ended.
    object->Hide();
}

void LayingIdle(EGenericObject* owner) {
    if (EPerson* person = Actor::AsPerson(owner)) person->PlayIdleAnimation();
}

} // namespace

// Writes the owner's identifier into a free hydrant or, failing that, into the first free
// connector of a hose truck. At most one point is claimed. If none is free the use still goes
// ahead, and HoseFirstStep looks for a connector itself.
void EActionUseEquipment::ReserveConnectionPoint(EGenericObject* owner, EGenericObject* target) {
    if (LayingFreePoint(target)) {
        target->mHoseConnected = owner->mID;
        return;
    }
    EVehicleKindGTF* truck = LayingHoseTruck(target);
    if (!truck || !truck->HasFreeConnector()) return;
    for (int i = 0; i < EVehicleKindGTF::kConnectors; ++i) {
        EGenericObject* connector = truck->GetConnector(i);
        if (connector && connector->mHoseConnected < 1) {
            connector->mHoseConnected = owner->mID;
            return;
        }
    }
}

// Searches the whole scene instead of remembering the claimed point, so it also works when that
// object is gone. Points with a hose on them keep their user: they are coupled and no longer just
// claimed.
void EActionUseEquipment::ReleaseReservations() {
    EScene* scene = GetScene();
    // A scene that ends takes its points along.
    if (!scene || scene->mClearing || !mOwner) return;
    const int32_t me = mOwner->mID;
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = static_cast<EGenericObject*>(n->GetValue());
        if (object && object->mIsHydrant && object->mHoseConnected == me && !object->mHose)
            object->mHoseConnected = -1;
    }
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        EVehicleKindGTF* truck = LayingHoseTruck(static_cast<EGenericObject*>(n->GetValue()));
        if (!truck) continue;
        for (int i = 0; i < EVehicleKindGTF::kConnectors; ++i) {
            EGenericObject* connector = truck->GetConnector(i);
            if (connector && connector->mHoseConnected == me && !connector->mHose) {
                connector->mHoseConnected = -1;
                // Leaves only the loop over this truck's connectors; the remaining vehicles are
                // still searched. One per truck is enough, as a claim takes a single connector.
                break;
            }
        }
    }
}

// Settles the hose use in one call: every branch finishes or clears the list, none continues. A
// plain object is treated as a hydrant-like point and a vehicle must be a hose truck. A use at a
// point has no target and clears the list.
int32_t EActionUseEquipment::HoseFirstStep(EGenericObject* target) {
    EScene* scene = GetScene();
    EPerson* person = Actor::AsPerson(mOwner);
    if (!target || !scene) return kActionClearList;
    if (target->GetType() == kActorObject) {
        if (EFireHose* hose = target->mHose) {
            if (mOwner->GetDistanceTo(target) > kHoseReach) return kActionClearList;
            // A target that carries the owner's own hose means uncoupling: the point is set free
            // and the hose removed. If the hose belongs to someone else, Redirect looks for
            // another point.
            if (hose == mOwner->mHose) {
                target->mHoseConnected = 0;
                scene->RemoveHose(hose->GetID());
                return kActionFinished;
            }
            return Redirect();
        }
        if (mOwner->GetDistanceTo(target) > kHydrantReach) return kActionClearList;
        if (EFireHose* hose = scene->AddHose(person, target, -1)) hose->mCentreAnchor = mDoor >= 0;
        return kActionFinished;
    }
    if (target->GetType() == kActorVehicle) {
        EVehicleKindGTF* truck = LayingHoseTruck(target);
        if (!truck) return kActionClearList;
        // An owner who already has a hose uses the truck to take it off. The distance is measured
        // to the object the hose ends at, not to the truck, so the reach of 500 applies there.
        if (EFireHose* held = mOwner->mHose) {
            EGenericObject* end = held->GetEndObject();
            if (!end || mOwner->GetDistanceTo(end) > kHoseReach) return kActionClearList;
            scene->RemoveHose(held->GetID());
            return kActionFinished;
        }
        int index = -1;
        // The connector claimed at Init comes first. Only without a claim is the nearest free one
        // taken, so two persons sent to the same truck keep to their own connectors.
        for (int i = 0; i < EVehicleKindGTF::kConnectors && index < 0; ++i) {
            EGenericObject* connector = truck->GetConnector(i);
            if (connector && connector->mHoseConnected == mOwner->mID) index = i;
        }
        if (index < 0) index = truck->FindNearestFreeConnector(mOwner->mPosition);
        EGenericObject* connector = index >= 0 ? truck->GetConnector(index) : nullptr;
        if (connector && mOwner->GetDistanceTo(connector) <= kConnectorReach) {
            // The truck's own actions are cleared before the hose is attached to its connector.
            target->ClearActions();
            if (EFireHose* hose = scene->AddHose(person, connector, -1)) hose->mCentreAnchor = false;
            const VisVector_cl& at = mOwner->mPosition;
            ESoundPlayer::PlaySample3d(BLWString(kLayingCoupling), at.x, at.y, at.z, false);
            return kActionFinished;
        }
        // No connector, or one more than 250 away: the owner is sent to whichever point suits the
        // fire best.
        return Redirect();
    }
    return kActionFinished;
}

// Finds the fire from the owner's queued actions, picks the cheapest free point for it and queues
// a walk there followed by a new hose use. This action then finishes and the new one does the
// coupling.
int32_t EActionUseEquipment::Redirect() {
    EScene* scene = GetScene();
    int32_t fireId = -1;
    // Stops at the first extinguish or cool action with a positive target; those without one are
    // passed over.
    for (const EActionList::Node* n = mOwner->GetActionList()->GetHead(); n && fireId <= 0; n = n->next) {
        if (const auto* extinguish = dynamic_cast<const EActionExtinguish*>(n->value))
            fireId = extinguish->mTargetId > 0 ? extinguish->mTargetId : -1;
        else if (const auto* cool = dynamic_cast<const EActionCool*>(n->value))
            fireId = cool->mTargetId > 0 ? cool->mTargetId : -1;
    }
    if (fireId <= 0) return kActionClearList;
    EGenericObject* fire = LayingFind(fireId);
    if (!fire || !scene) return kActionClearList;

    EGenericObject* best = nullptr;
    float bestCost = 0.0f;
    auto consider = [&](EGenericObject* candidate) {
        // Distance to the fire counts double. A point 100 from the fire and 300 from the owner
        // costs 500, while one 300 from the fire and 50 from the owner costs 650, so the first
        // wins although its plain sum is larger. On equal cost the earlier candidate stays, and
        // objects are looked at before vehicles.
        const float cost = 2.0f * LayingLength(fire->mPosition, candidate->mPosition) +
                           LayingLength(candidate->mPosition, mOwner->mPosition);
        if (!best || cost < bestCost) {
            best = candidate;
            bestCost = cost;
        }
    };
    for (auto* n = scene->mObjects.First(); n; n = scene->mObjects.Next(n)) {
        auto* object = static_cast<EGenericObject*>(n->GetValue());
        if (object && LayingFreePoint(object)) consider(object);
    }
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* vehicle = static_cast<EGenericObject*>(n->GetValue());
        EVehicleKindGTF* truck = LayingHoseTruck(vehicle);
        // The truck stands in for its connectors: it is weighed by its own position, and the new
        // use picks the connector on arrival.
        if (truck && truck->HasFreeConnector()) consider(vehicle);
    }
    if (!best) return kActionClearList;
    // A hose and an object share no counter: the point the held hose ends at is what must
    // not be chosen again.
    const EGenericObject* heldEnd = mOwner->mHose ? mOwner->mHose->GetEndObject() : nullptr;
    if (heldEnd == best) return kActionClearList;
    const VisVector_cl at = best->mPosition;
    // The use is pushed first and the walk second. Both are to run first, so the later push comes
    // ahead and the owner walks before coupling. The duration of 1 isn't waited out, since a hose
    // use ends in its first Update.
    mOwner->PushActionUseEquipmentOnObject(kPushRunFirst, best, mDoor, 1.0f);
    mOwner->MoveToPosition(kPushRunFirst, at, false);
    return kActionFinished;
}

void EActionUseEquipment::PlaceRoadblock() {
    if (mAtPoint) {
        const VisMatrix3x3_cl old = mOwner->mRotation;
        // The heading runs from the owner to the target point. For a point straight along +y it is
        // pi/2, which gives c = 0 and s = 1.
        const float heading =
            std::atan2(mTargetPoint.y - mOwner->mPosition.y, mTargetPoint.x - mOwner->mPosition.x);
        const float c = std::cos(heading), s = std::sin(heading);
        mOwner->SetRotation(VisMatrix3x3_cl(c, -s, 0, s, c, 0, 0, 0, 1));
        VisVector_cl at = mOwner->mPosition;
        // A probe only: it asks whether the turned owner still fits within 10 of its place. The
        // position found is dropped, and on failure the old rotation comes back.
        if (!ERouteFinder::Get().FindFreePosition(mOwner, at, 10.0f, 0.5f, 0)) {
            ConPrint("?Could not rotate owner to face against path dir");
            mOwner->SetRotation(old);
        }
    } else {
        ConPrint("?no path found for roadblock use.");
    }
    // Taken after the turn, so both objects lie in front of the owner in its new direction. An
    // unrotated owner at the origin puts them at (20, 0, 50).
    const VisVector_cl at = LayingAt(mOwner, VisVector_cl(20, 0, 50));
    if (EObject* placed = LayingMake(kLayingRoadblock)) {
        placed->SetPlacementMode(2);
        placed->SetHeightOffset(10.0f);
        placed->SetTransformAndPlace(at, mOwner->mRotation);
        placed->SetLedObject(mOwner->mID);
        placed->Hide();
        mPlacedObjectId = placed->mID;
    }
    if (EObject* rollOut = LayingMake(kLayingRoadblockRollOut)) {
        LayingPlace(rollOut, at, mOwner->mRotation);
        mRollOutObjectId = rollOut->mID;
    }
    // Set even if an object could not be made. LayingSteps then misses it and finishes, and the
    // destructor removes the other one.
    mPlacingState = 1;
}

void EActionUseEquipment::PlaceBarrierTape() {
    // Turns the owner by a quarter turn relative to its present rotation. This must come before
    // the position is worked out, because LayingAt uses the new rotation and the tape takes it
    // over too.
    mOwner->SetRotation(mOwner->mRotation * VisMath_cl::RadEulerToMatrix(-1.5707964f, 0.0f, 0.0f));
    const VisVector_cl at = LayingAt(mOwner, VisVector_cl(0, 20, 50));
    if (EObject* rollOut = LayingMake(kLayingTape)) {
        LayingPlace(rollOut, at, mOwner->mRotation);
        mRollOutObjectId = rollOut->mID;
    }
    // Rolling and lasting tape come from the same prototype and share one place, so showing the
    // second and deleting the first leaves the tape where it unrolled.
    if (EObject* placed = LayingMake(kLayingTape)) {
        LayingPlace(placed, at, mOwner->mRotation);
        placed->SetLedObject(mOwner->mID);
        mPlacedObjectId = placed->mID;
    }
    mPlacingState = 1;
}

// Goes through the states 1, 3 and 4: start the owner's animation, wait for it and start the
// roll-out, then wait for that and swap the objects. The state and both identifiers are saved, so
// a loaded game goes on from the same step.
int32_t EActionUseEquipment::LayingSteps(bool tape) {
    EGenericObject* rollOut = LayingFind(mRollOutObjectId);
    EGenericObject* placed = LayingFind(mPlacedObjectId);
    // The scene may have removed either object. The laying then ends, and the destructor deletes
    // the one that is left.
    if (!rollOut || !placed) return kActionFinished;
    switch (mPlacingState) {
        case 1:
            LayingPlay(mOwner, "putobj03");
            mPlacingState = 3;
            return kActionContinue;
        case 3: {
            if (!mOwner->IsAnimationFinished()) return kActionContinue;
            if (EPerson* person = Actor::AsPerson(mOwner)) {
                // From now on the owner no longer holds the equipment, and Update recognises the
                // laying by the placed object and mKind.
                person->RemoveEquipment();
                if (tape)
                    person->PlayMoveAnimation(false);
                else
                    person->PlayIdleAnimation();
            }
            rollOut->Show();
            LayingPlay(rollOut, tape ? "role_out" : "rollout");
            const VisVector_cl& at = mOwner->mPosition;
            ESoundPlayer::PlaySample3d(BLWString(kLayingRollSound), at.x, at.y, at.z, false);
            mPlacingState = 4;
            // With the equipment already out of the owner's hands, the rest of the laying can't be
            // interrupted.
            mInterruptible = false;
            return kActionContinue;
        }
        case 4: {
            if (rollOut->IsAnimationFinished()) {
                placed->Show();
                if (EScene* scene = GetScene()) scene->DeleteActor(rollOut);
                // Clearing both identifiers hands the placed object over to the scene; with its
                // identifier still set, the destructor would delete it.
                mRollOutObjectId = mPlacedObjectId = -1;
                if (tape) LayingIdle(mOwner);
                return kActionFinished;
            }
            if (!tape) return kActionContinue;
            // The person walks along with the unrolling tape.
            const float length = rollOut->GetAnimationLength();
            // The share of the roll-out already played, or 0 for an animation without length.
            // Halfway through, f is 0.5 and the person stands 150 of the 300 along the tape's
            // direction.
            const float f = length > 0.0f ? rollOut->GetAnimationTime() / length : 0.0f;
            const VisVector_cl direction = rollOut->GetDirection();
            VisVector_cl at = rollOut->mPosition + direction * (kTapeLength * f) + VisVector_cl(-25, 0, 50);
            at.w = 1.0f;
            mOwner->SetHeightOffset(10.0f);
            mOwner->SetTransformAndPlace(at, rollOut->mRotation);
            return kActionContinue;
        }
        default: return kActionContinue;
    }
}

bool EActionUseEquipment::TestJumppadPlacement(EOpenHouse* house) {
    // Builds a hidden trial pad at the owner's place, asks the route finder what it touches and
    // removes it again whatever the answer. A missing prototype counts as no room, and FirstStep
    // then clears the list.
    const VisMatrix3x3_cl rotation = house->GetJumppadTargetRotation();
    EObject* test = LayingMake(EActionJumppadBlowup::kInflatedPad);
    if (!test) return false;
    test->Hide();
    test->mTerrainClass = 10;
    test->SetPlacementMode(0);
    test->SetRotation(rotation);
    test->SetPositionVector(mOwner->mPosition);
    test->SetHeightOffset(mOwner->mPosition.z);
    ERouteFinder& router = ERouteFinder::Get();
    // The route finder is told about the trial pad only after its rotation, position and height
    // are set, so the query below works with the final placing.
    router.UpdateObject(test);
    ECollisionSet collisions;
    router.FindCollisions(test, test->mPosition, rotation, collisions, 0, 0.0f);
    bool free = true;
    for (ECollisionObject* shape : collisions)
        if (shape && shape->GetOwner() != mOwner && shape->GetOwner() != test) free = false;
    if (EScene* scene = GetScene()) scene->RemoveActor(test);
    return free;
}

// Runs once the owner's animation is over, and every path finishes the action. The pad's
// identifier is not stored in mPlacedObjectId, so the destructor leaves the pad in the scene.
int32_t EActionUseEquipment::LayJumppad(EGenericObject* target) {
    EPerson* person = Actor::AsPerson(mOwner);
    if (person) person->RemoveEquipment();
    EOpenHouse* house =
        target && target->GetType() == kActorOpenHouse ? static_cast<EOpenHouse*>(target) : nullptr;
    if (!house) return kActionFinished;
    EObject* pad = LayingMake(EActionJumppadBlowup::kPackedPad);
    if (!pad) return kActionFinished;
    pad->SetPlacementMode(0);
    pad->SetRotation(house->GetJumppadTargetRotation());
    pad->SetPositionVector(mOwner->mPosition);
    pad->SetHeightOffset(mOwner->mPosition.z);
    // Takes the packed pad out of the route finder, so it is no obstacle there while it lies in
    // front of the house.
    ERouteFinder::Get().RemoveObject(pad);
    if (person) person->SetEquipment(kLayingGloves);
    if (pad->mPhysicsActive) return kActionFinished;
    // The blow-up is pushed on the pad and not on the owner, so it runs on after this action has
    // ended and the person is free for other work.
    PushActionWith<EActionJumppadBlowup>(*pad, kPushInterrupt, PushPhysics::kAllow,
                                         [&](EActionJumppadBlowup& a) { return a.Init(pad, house); });
    return kActionFinished;
}
