// The turntable ladder's controller: its parts and their chain, the basket person, the
// basket cannon and its jet, the idle search for fires, and the stored and network forms.

#include "Game/vehicles/kinds/EVehicleKindDLK.h"

#include "Game/effects/EFireObject.h"
#include "Game/effects/EWaterJet.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "platform/os/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Builds a ladder vehicle's separate part models from its prototype and places them afresh on each
// update. The pose is kept twice, as plain numbers and as matrices and joint offsets, and Elevate,
// Turn and Extend change both together. An update makes a Frame, PlaceParts walks the chain from
// base to basket and stores the basket point in it, and the person and the cannon are then placed
// from that point. House and person are held by identifier and looked up when needed. Init has to
// make the parts before a stored form is read, and each reader takes its fields in the order its
// writer put them.
constexpr const char* kDlkPartNames[7] = {"basket", "l1", "l2", "l3", "l4", "base", "cannon"};

// Sets w to 1 whatever came in, since the difference of two points need not carry the w of a
// point.
VisVector_cl DlkPoint(const VisVector_cl& v) {
    return VisVector_cl(v.x, v.y, v.z, 1.0f);
}

VisVector_cl DlkAdd(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.x + b.x, a.y + b.y, a.z + b.z, 1.0f);
}

// Only x, y and z go in, so the vector turns about the origin and is never moved. DlkAdd then
// makes a point of the result.
VisVector_cl DlkTurned(const VisMatrix3x3_cl& m, const VisVector_cl& v) {
    return m * VisVector_cl(v.x, v.y, v.z);
}

VisMatrix3x3_cl DlkAboutZ(float degrees) {
    return VisMath_cl::EulerToMatrix(degrees, 0.0f, 0.0f);
}

// The x extent of the part model's collision box (0 without a model).
float DlkPartLength(const EGenericObject* part) {
    if (!part || !part->mEntity) return 0.0f;
    const VisBoundingBox_cl box = part->mEntity->GetLocalBoundingBox();
    return box.IsValid() ? box.m_vMax.x - box.m_vMin.x : 0.0f;
}

// An animation that has run out but is still the current one counts as not animating.
bool DlkPartAnimating(EGenericObject* part) {
    return part && part->mCurrentAnimation && !part->IsAnimationFinished();
}

// A part object made from a child record: no actor of the scene, its model owned by the
// vehicle (traces and picks that meet it find the vehicle), never picked by itself.
EObject* DlkMakePart(EVehicle* vehicle, EPrototypeChild& child) {
    // Null tells Init to leave this part out; the placing code checks each part pointer before it
    // uses it.
    if (!child.ResolvePrototype() || !child.mPrototype) return nullptr;
    auto* part = new EObject(child.mPrototype, false);
    // Identifier and grid flag are set before OnAddedToScene, so that they already hold while the
    // part is being added. The model is looked at only after that call.
    part->mID = -1;
    part->mInSceneGrid = false;
    // The child's position is relative to the vehicle, so it is turned with the vehicle before it
    // is added to the vehicle's place.
    part->mPosition = DlkAdd(vehicle->mPosition, DlkTurned(vehicle->mRotation, child.mPosition));
    part->OnAddedToScene();
    if (part->mEntity) {
        part->mEntity->SetUserData(vehicle);
        part->mEntity->SetUserType(vehicle->mType);
    }
    part->SetRotation(vehicle->mRotation * child.mRotation);
    return part;
}

void DlkDeletePart(EGenericObject*& part) {
    if (!part) return;
    // The grid must let go of the part before it is deleted, or it would keep a pointer to freed
    // memory. The parameter is a reference to the caller's pointer, so the member itself becomes
    // null and a second call does nothing.
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(part, false);
    delete part;
    part = nullptr;
}

bool DlkIsAction(const EVehicle* vehicle, const char* name) {
    return vehicle && vehicle->IsCurrentAction(name);
}

bool DlkWritingNetCopy() {
    EScene* scene = GetScene();
    return scene && scene->mMakingNetCopyFx;
}

// Puts a person that leaves the basket on free ground near where it is.
void DlkPutOnGround(EGenericObject& person, float heightOffset, bool setHeight) {
    // The position passes through placement and the search for a free spot before it is set on the
    // person. The route finder is updated last, when the person already stands at the final place.
    person.SetPlacementMode(6);
    VisVector_cl at = person.GetLogicalPosition();
    VisMatrix3x3_cl rotation = person.GetRotation();
    person.ApplyPlacement(at, rotation);
    ERouteFinder& router = ERouteFinder::Get();
    router.FindFreePosition(&person, at, 100.0f, 0.5f);
    if (setHeight) person.SetHeightOffset(heightOffset);
    person.SetPositionVector(at);
    router.UpdateObject(&person);
}

EVehicleKindDLK* DlkNetReference(EVehicle* vehicle) {
    // The type is checked before the static_cast, which would be undefined for another kind of
    // actor. The dynamic_cast then gives null if the copy has no controller or one of another
    // class, so callers need only one null test.
    if (!vehicle || !vehicle->mNetCopy || vehicle->mNetCopy->mType != kActorVehicle) return nullptr;
    return dynamic_cast<EVehicleKindDLK*>(static_cast<EVehicle*>(vehicle->mNetCopy)->GetKind());
}

} // namespace

// The parts' frame of one update: the vehicle's rotation R and position, the ladder frame
// B (only the heading while the ladder stands on its supports), and R x T x P.
struct EVehicleKindDLK::Frame {
    VisVector_cl at;
    VisMatrix3x3_cl vehicle;
    VisMatrix3x3_cl ladder;
    VisMatrix3x3_cl segments;
    // Left unset by MakeFrame. PlaceParts fills it, so it must run before PlaceBasketPerson or
    // UpdateCannon gets the frame.
    VisVector_cl basket;
};

// A multiplayer state copy only keeps values to compare with: it gets no jet of its own.
EVehicleKindDLK::EVehicleKindDLK(EVehicle* vehicle, int32_t code)
    : EVehicleKind(vehicle, code),
      mWaterJet(vehicle && vehicle->mIsNetCopy ? nullptr : new EWaterJet(vehicle)) {}

EVehicleKindDLK::~EVehicleKindDLK() {
    ReleaseResources();
}

// ---- parts -------------------------------------------------------------------------------

bool EVehicleKindDLK::Init() {
    // A wreck gets no parts and still counts as a success; the updates skip wrecks for the same
    // reason.
    if (!mVehicle || mVehicle->mWreck) return true;
    EScene* scene = GetScene();
    // While a state copy is being made the parts are created, but pose, offsets, lengths and flags
    // keep the values they have.
    const bool restoring = scene && scene->mMakingNetCopy;
    if (!restoring) mElevation = mTurntableAngle = mExtension = 0.0f;
    // A second Init makes the parts again instead of leaving the first ones behind.
    EGenericObject** parts[7] = {&mBasket,      &mSegments[0], &mSegments[1], &mSegments[2],
                                 &mSegments[3], &mBase,        &mCannon};
    for (EGenericObject** part : parts) {
        // The list entry has to go first: DlkDeletePart sets the pointer to null, and there would
        // be nothing left to search for.
        std::erase(mAttachedObjects, *part);
        DlkDeletePart(*part);
    }
    mNozzle = nullptr;
    if (!mVehicle->mPrototype) return true;
    // Indexed like kDlkPartNames and parts: 0 is the basket, 1 to 4 the segments, 5 the base and 6
    // the cannon. A part the prototype does not name keeps the default value here.
    VisVector_cl childAt[7];
    for (const auto& child : mVehicle->mPrototype->mChildren) {
        if (!child) continue;
        const BLString name = child->mName.ToNarrow();
        for (int i = 0; i < 7; ++i) {
            // Names are compared without regard to case, and children with other names are passed
            // over.
            if (os::stricmp(name.GetText(), kDlkPartNames[i]) != 0) continue;
            EObject* part = DlkMakePart(mVehicle, *child);
            if (!part) break;
            DlkDeletePart(*parts[i]);
            std::erase(mAttachedObjects, *parts[i]);
            *parts[i] = part;
            mAttachedObjects.push_back(part);
            childAt[i] = DlkPoint(child->mPosition);
            if (restoring) break;
            if (i == 0) {
                mBasketRestPosition = childAt[0];
                mBasketRotation = child->mRotation;
            } else if (i == 5) {
                mBaseOffset = childAt[5];
                mTurntableRotation = child->mRotation;
            } else if (i == 6) {
                mCannonRotation = child->mRotation;
            }
            break;
        }
    }
    if (mBasket && mBasket->mEntity) {
        // The basket is traced by its box, so the jet and the picks meet the basket itself.
        mBasket->mEntity->SetTraceAccuracy(2);
        const VisBoundingBox_cl box = mBasket->mEntity->GetLocalBoundingBox();
        if (box.IsValid()) mBasket->mEntity->SetCustomTraceBBox(&box);
    }
    mNozzle = mCannon;
    if (restoring) return true;
    for (int i = 0; i < 4; ++i) mSegmentLengths[i] = DlkPartLength(mSegments[i]);
    // Each joint is the step from one part to the next, not a place on the vehicle. With the base
    // at x 50, l1 at 60 and l2 at 75, joint 0 has x 10 and joint 1 has x 15. PlaceParts adds these
    // steps up again.
    mJoints[0] = DlkPoint(childAt[1] - childAt[5]);
    for (int i = 1; i < 4; ++i) mJoints[i] = DlkPoint(childAt[i + 1] - childAt[i]);
    // Measured from the tip of the last segment, where the chain puts the basket.
    mBasketOffset = DlkPoint(childAt[0] - (childAt[4] + VisVector_cl(mSegmentLengths[3], 0, 0)));
    mCannonOffset = DlkPoint(childAt[6] - childAt[0]);
    // The vehicle starts with the ladder stowed. SerializeFrom fills the same flags and offsets,
    // so an ordinary Init after it would wipe out what was read.
    mInstalled = mBasketUp = mBasketMoving = mCannonOn = mPersonLeadsSomeone = false;
    return true;
}

// Called by both OnDestroyed and the destructor, so it must bear a second run: each pointer is
// null after the first. From then on mWaterJet is null too, which is why its users test it.
void EVehicleKindDLK::ReleaseResources() {
    EGenericObject** parts[7] = {&mBasket,      &mSegments[0], &mSegments[1], &mSegments[2],
                                 &mSegments[3], &mBase,        &mCannon};
    for (EGenericObject** part : parts) {
        std::erase(mAttachedObjects, *part);
        DlkDeletePart(*part);
    }
    mNozzle = nullptr;
    delete mWaterJet;
    mWaterJet = nullptr;
}

// Basket and cannon are separate models and must fold together, so both start the same animation.
// UpdateCannon watches the cannon's animation to shift nozzle and mount while it runs.
void EVehicleKindDLK::PlayBasketAnimation(const BLString& name) {
    if (mBasket) mBasket->PlayAnimation(name, true, false, false);
    if (mCannon) mCannon->PlayAnimation(name, true, false, false);
}

// ---- the pose ----------------------------------------------------------------------------

void EVehicleKindDLK::Elevate(float degrees) {
    // The matrix turns the parts, the number is what gets compared, sent and interpolated.
    // Changing only one would make the shown ladder differ from the reported one. No limit is
    // applied here, so callers must keep the range.
    mElevationRotation = mElevationRotation * VisMath_cl::EulerToMatrix(0.0f, degrees, 0.0f);
    mElevation += degrees;
}

void EVehicleKindDLK::Turn(float degrees) {
    // The matrix starts from the base's own rotation in the prototype, so it is not simply the
    // angle turned into a matrix. The angle is not wrapped: 350 plus 20 gives 370, and differences
    // between two angles stay true to the path turned.
    mTurntableRotation = mTurntableRotation * DlkAboutZ(degrees);
    mTurntableAngle += degrees;
}

void EVehicleKindDLK::Extend(float amount) {
    // The segments run out one after another, each for 0.8 of a length. With three lengths of 500,
    // an extension below 400 moves joint 1, below 800 joint 2 and below 1200 joint 3. The choice
    // rests on the extension before the step, and the whole amount goes to that one joint: a step
    // of 2 from 399 ends at 401, all of it on joint 1.
    const float l1 = mSegmentLengths[0], l2 = mSegmentLengths[1], l3 = mSegmentLengths[2];
    const float e = mExtension;
    int joint = -1;
    if (0.8f * l1 > e)
        joint = 1;
    else if (e < 0.8f * (l1 + l2))
        joint = 2;
    else if (e < 0.8f * (l1 + l2 + l3))
        joint = 3;
    if (joint < 0) {
        // Fully out: no further, and a retraction here moves no segment.
        if (amount > 0.0f) return;
        mExtension += amount;
        return;
    }
    // Later segments hang on this joint in the chain, so they and the basket move out with it.
    mJoints[joint].x += amount;
    mExtension += amount;
}

void EVehicleKindDLK::SetRescueHouse(EGenericObject* house) {
    // Null ends the work at a house. Keeping the identifier rather than the pointer lets OnLoaded
    // and OnDestroyed look the house up and cope with one that is gone.
    mHouseId = house ? house->mID : -1;
    // The jet traces its hits only while the basket works at no house: at a window it
    // must reach the rooms behind the wall.
    if (mWaterJet && mWaterJet->GetCollisionTest() != (house == nullptr)) {
        // Reached only when the setting really changes, so repeated calls with a house do not mark
        // the jet dirty each time.
        mWaterJet->SetCollisionTest(house == nullptr);
        mWaterJet->SetDirty();
    }
}

// ---- placing the parts -------------------------------------------------------------------

EVehicleKindDLK::Frame EVehicleKindDLK::MakeFrame() const {
    Frame f;
    f.at = DlkPoint(mVehicle->mPosition);
    // While the body nods, the rotation comes from the model instead of the vehicle's own value,
    // so the parts follow the visible movement.
    f.vehicle = mVehicle->mNodding && mVehicle->mEntity ? mVehicle->mEntity->GetRotationMatrix()
                                                        : mVehicle->mRotation;
    // On its supports the ladder stands level whatever the ground does to the body.
    f.ladder = mInstalled && (mBasketUp || mBasketMoving)
                   ? DlkAboutZ(VisMath_cl::MatrixToEuler(mVehicle->mRotation).x)
                   : f.vehicle;
    // Turntable before pitch: the ladder is raised about an axis that has already turned with the
    // base. Swapping the two would tip it about the vehicle's axis instead.
    f.segments = f.vehicle * mTurntableRotation * mElevationRotation;
    return f;
}

// Moves only the positions of the four segments. Their rotations, the basket, the base and the
// cannon stay as they were until UpdateLadder or UpdateChildTransforms runs.
void EVehicleKindDLK::PlaceLadder() {
    if (!mVehicle) return;
    const Frame f = MakeFrame();
    VisVector_cl at =
        DlkAdd(f.at, DlkTurned(f.vehicle, DlkTurned(mTurntableRotation * mElevationRotation, mJoints[0]) +
                                              VisVector_cl(mBaseOffset.x, mBaseOffset.y, mBaseOffset.z)));
    for (int i = 0; i < 4; ++i) {
        if (i > 0) at = DlkAdd(at, DlkTurned(f.segments, mJoints[i]));
        if (mSegments[i]) mSegments[i]->SetPositionVector(at);
    }
}

void EVehicleKindDLK::PlaceParts(Frame& f) {
    VisVector_cl at =
        DlkAdd(f.at, DlkTurned(f.vehicle, DlkTurned(mTurntableRotation * mElevationRotation, mJoints[0]) +
                                              VisVector_cl(mBaseOffset.x, mBaseOffset.y, mBaseOffset.z)));
    for (int i = 0; i < 4; ++i) {
        // Each place builds on the one before, so 10 more on joint 1 carries segments 2 to 4 and
        // the basket 10 further along the ladder. The sum goes on across a missing segment, which
        // keeps the parts after it in place.
        if (i > 0) at = DlkAdd(at, DlkTurned(f.segments, mJoints[i]));
        if (mSegments[i]) {
            mSegments[i]->SetPositionVector(at);
            mSegments[i]->SetRotation(f.segments);
        }
    }
    // The last segment's position is its near end, so its length is added to reach the tip.
    // mBasketOffset was measured from that tip in Init.
    const VisVector_cl tip = DlkAdd(at, DlkTurned(f.segments, VisVector_cl(mSegmentLengths[3], 0, 0)));
    f.basket = DlkAdd(tip, DlkTurned(mTurntableRotation * f.ladder, mBasketOffset));
    if (mBasket) {
        mBasket->SetPositionVector(f.basket);
        // The pitch matrix is left out, so the basket turns with the base but does not tip as the
        // ladder rises.
        mBasket->SetRotation(f.ladder * mTurntableRotation * mBasketRotation);
    }
    if (mBase) {
        mBase->SetPositionVector(DlkAdd(f.at, DlkTurned(f.vehicle, mBaseOffset)));
        mBase->SetRotation(f.vehicle * mTurntableRotation);
    }
}

void EVehicleKindDLK::PlaceBasketPerson(const Frame& f) {
    EPerson* person = GetBasketPerson();
    if (!person) return;
    const bool leads = person->mLedObjectId != -1;
    // The person moves sideways to the cannon's side while it is in use or while another person is
    // being led, and otherwise stands in the middle.
    const float y = mCannonOn || mPersonLeadsSomeone || leads ? mCannonOffset.y : 0.0f;
    VisVector_cl at =
        DlkAdd(f.basket, DlkTurned(f.ladder * mTurntableRotation, VisVector_cl(20.0f, y, 0.0f)));
    at.z -= kBasketPersonDrop;
    person->SetHeightOffset(at.z);
    VisMatrix3x3_cl rotation = f.ladder * mTurntableRotation;
    if (mCannonOn) rotation = rotation * mCannonRotation;
    const bool idle = person->mCurrentAnimation && person->mCurrentAnimation->mName.Compare("idle") == 0;
    // While leading someone the person is turned a quarter round, except during the "idle"
    // animation.
    if (leads && !idle) rotation = rotation * VisMath_cl::EulerToMatrix(-90.0f, 0.0f, 0.0f);
    person->SetTransform(at, rotation);
    // Tested after the transform is set, because the drop starts looking for free ground at the
    // person's current position. Clients leave the decision to the host and only show the result.
    if (person->mLifeState > EPerson::kHealthy && !GameState::IsClient()) DropBasketPerson();
}

void EVehicleKindDLK::DropBasketPerson() {
    // The person must be fetched before the identifier is cleared, as GetBasketPerson looks it up
    // by that. If the person no longer exists, clearing the state is all there is to do.
    EPerson* person = GetBasketPerson();
    mBasketPersonId = -1;
    mCannonOn = false;
    if (!person) return;
    EScene* scene = GetScene();
    DlkPutOnGround(*person, 0.0f, false);
    if (person->mLedObjectId != -1) {
        EPerson* led = scene ? Actor::AsPerson(scene->FindPerson(person->mLedObjectId)) : nullptr;
        // The link is cut on both sides, so neither person goes on pointing at the other after the
        // fall.
        person->SetLedObject(-1);
        if (led) {
            DlkPutOnGround(*led, 0.0f, false);
            led->mLinkedPersonId = -1;
            led->mTransportVehicleId = -1;
            led->Kill(3, true, 0);
        }
    }
    if (person->mCarriedPersonId != -1) {
        EPerson* carried = scene ? Actor::AsPerson(scene->FindPerson(person->mCarriedPersonId)) : nullptr;
        person->mCarriedPersonId = -1;
        if (carried) {
            // The carried person's height offset is set back to 0 here; for the other two it is
            // left alone.
            DlkPutOnGround(*carried, 0.0f, true);
            person->DetachObject(carried);
            carried->mHolderId = -1;
            carried->Kill(3, true, 0);
            carried->PlayInjuredAnimation();
        }
    }
    // The tie to the vehicle is cut before Kill, so the person is already outside when it runs.
    person->mTransportVehicleId = -1;
    person->Kill(3, true, 0);
}

void EVehicleKindDLK::UpdateCannon(const Frame& f) {
    VisVector_cl cannonAt = DlkAdd(f.basket, DlkTurned(mTurntableRotation * f.ladder, mCannonOffset));
    const bool animating = DlkPartAnimating(mCannon);
    const float length = DlkPartLength(mCannon);
    // The nozzle lies 15 short of the barrel's end and 5 to the side: a cannon 100 long has it at
    // x 85, y -5. The turn used is the last aim, since AimCannonAt sets the new one further down.
    mNozzlePoint = DlkAdd(cannonAt, DlkTurned(f.vehicle * mTurntableRotation * mCannonRotation,
                                              VisVector_cl(length - 15.0f, -5.0f, 0.0f)));
    if (animating) mNozzlePoint.z -= 112.0f;

    // This check has to come before any use of the target: it turns the pointer to null if the
    // scene has deleted the actor.
    Actor* target = CheckedCannonTarget();
    if (!target) {
        // Without a target the cannon points straight along the ladder and the jet is shut off.
        mCannonRotation.SetIdentity();
        if (mWaterJet && mWaterJet->IsActive()) mWaterJet->SetActive(false);
    } else if (mWaterJet) {
        VisVector_cl aim;
        // The actor's own position is only the starting value. A burning object replaces it with
        // its approach position and a burning fire with its target point; other targets keep it.
        target->GetPosition(aim);
        aim.w = 1.0f;
        const uint32_t type = target->GetType();
        const bool burnable = type == kActorObject || type == kActorHouse || type == kActorVehicle ||
                              type == kActorPerson || type == kActorOpenHouse;
        if (burnable && target->mBurning) {
            if (auto* object = dynamic_cast<EGenericObject*>(target))
                object->GetApproachPosition(aim, mVehicle, 28, nullptr);
        } else if (auto* fire = dynamic_cast<EFireObject*>(target); fire && fire->IsBurning()) {
            aim = fire->GetTargetPoint(mVehicle, 28);
        }
        const VisVector_cl& nozzle = mNozzlePoint;
        mWaterJet->SetOrientation(VisMath_cl::LookAt(nozzle, aim));
        mWaterJet->SetStartPoint(nozzle.x, nozzle.y, nozzle.z, 1.0f);
        // The cannon is aimed from its mount, while the jet runs from the nozzle point.
        AimCannonAt(aim - cannonAt);
        mWaterJet->SetEndPoint(aim.x, aim.y, aim.z, 1.0f);
        VisVector_cl d = aim - nozzle;
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // A target exactly at the nozzle has no direction and would divide by zero. The vector
        // then stays zero and the arc comes out as 90, the same as for a jet straight up.
        if (len > 0.0f) d = d * (1.0f / len);
        // Exactly as computed: 0 for a level jet, 90 straight up, 60 at 45 degrees.
        mJetArc = std::acos(std::clamp(d.x * d.x + d.y * d.y, -1.0f, 1.0f)) * 57.29578f;
        mWaterJet->SetArcAngle(mJetArc);
        // Start, end and arc are all in place before the jet is marked dirty and updated, so
        // Update works on one consistent set of values.
        mWaterJet->SetDirty();
        mWaterJet->SetActive(true);
        mWaterJet->Update();
    }

    if (mCannon) {
        const VisMatrix3x3_cl frame = f.ladder * mTurntableRotation;
        const VisMatrix3x3_cl aimed = frame * mCannonRotation;
        // Runs with or without a target, so an idle cannon still follows the basket.
        mCannon->SetRotation(aimed);
        if (animating) {
            // Folding, the cannon pivots about its mount rather than its origin.
            cannonAt = cannonAt - frame.GetColumn(1) * 107.0f + aimed.GetColumn(1) * 107.0f;
            cannonAt.w = 1.0f;
        }
        mCannon->SetPositionVector(cannonAt);
    }
}

void EVehicleKindDLK::AimCannonAt(const VisVector_cl& direction) {
    const float vehicleYaw = mVehicle ? VisMath_cl::MatrixToEuler(mVehicle->mRotation).x : 0.0f;
    VisVector_cl ladder =
        DlkTurned(DlkAboutZ(vehicleYaw), DlkTurned(mTurntableRotation, VisVector_cl(1, 0, 0)));
    VisVector_cl wanted(direction.x, direction.y, direction.z);
    EMission* mission = GetRunningMission();
    // Height counts only in missions with the special ladder aim. In others both directions are
    // laid flat, so just the heading is compared and the pitch difference is 0.
    if (!mission || !mission->IsSpecialLadderAim()) ladder.z = wanted.z = 0.0f;
    const WholeAngles to = DirectionToAngles(wanted);
    const WholeAngles from = DirectionToAngles(ladder);
    float pitch = std::clamp(float(to.pitch - from.pitch), -60.0f, 0.0f);
    if (mWaterJet) pitch = -mJetArc;
    // The yaw difference needs no wrapping, because it only goes into a rotation matrix: 170 minus
    // -170 gives 340, which turns the cannon just as -20 does.
    mCannonRotation = VisMath_cl::EulerToMatrix(float(to.yaw - from.yaw), pitch, 0.0f);
}

void EVehicleKindDLK::UpdateLadder() {
    if (!mVehicle) return;
    // PlaceParts has to come first, as the other two calls work from the basket point it writes
    // into the frame.
    Frame f = MakeFrame();
    PlaceParts(f);
    PlaceBasketPerson(f);
    UpdateCannon(f);
}

// Moves the parts along with the vehicle but does not look at the target, the jet or the person.
// The cannon keeps its last aim, and the next UpdateLadder does the rest.
bool EVehicleKindDLK::UpdateChildTransforms(const VisVector_cl& /*motion*/) {
    if (!mVehicle) return true;
    Frame f = MakeFrame();
    PlaceParts(f);
    if (mCannon) {
        const VisVector_cl cannonAt =
            DlkAdd(f.basket, DlkTurned(mTurntableRotation * f.ladder, mCannonOffset));
        mCannon->SetRotation(f.ladder * mTurntableRotation * mCannonRotation);
        mCannon->SetPositionVector(cannonAt);
    }
    return true;
}

bool EVehicleKindDLK::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    UpdateLadder();
    // The search is for a stowed ladder only. With the ladder set up or working at a house, the
    // cannon waits for an order.
    if (mAutoCannon && !mInstalled && !mBasketUp && mHouseId < 0) AutoExtinguish();
    return true;
}

bool EVehicleKindDLK::UpdateOnClient() {
    // Clients place the parts but never start the search for fires, which would give the vehicle
    // actions of its own.
    if (mVehicle && !mVehicle->mWreck) UpdateLadder();
    return true;
}

EPerson* EVehicleKindDLK::GetBasketPerson() const {
    EScene* scene = GetScene();
    return scene && mBasketPersonId >= 0 ? Actor::AsPerson(scene->FindPerson(mBasketPersonId)) : nullptr;
}

// ---- the idle search ---------------------------------------------------------------------

void EVehicleKindDLK::AutoExtinguish() {
    EVehicle* v = mVehicle;
    EScene* scene = GetScene();
    // Only an idle and sound vehicle searches. At a maximum health of 1000 it stops from 100
    // downward.
    if (!v || !scene || v->HasActions() || v->mWreck || v->mSmoking || v->mHealth <= 0.1f * v->mMaxHealth)
        return;
    // Without a basket model, distances are measured from the vehicle itself.
    const VisVector_cl from = mBasket ? mBasket->mPosition : v->mPosition;
    ESceneGrid& grid = scene->GetGrid();
    grid.FindActorsInSquare(from.x, from.y, from.z, kAutoRange, kSearchTypes);
    // The mission's answers may search the grid again: work on a copy of the results.
    std::vector<EGenericObject*> found;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (auto* object = dynamic_cast<EGenericObject*>(grid.GetResult(i)); object && object != v)
            found.push_back(object);
    EMission* mission = GetRunningMission();
    const bool limited = mission && mission->IsSpecialLadderAim();
    // The cooling range bounds the choice only in missions with the special ladder aim; elsewhere
    // the reach is not used.
    const float reach = limited ? std::fabs(mission->GetCoolingRange()) : 0.0f;
    EGenericObject* best = nullptr;
    bool bestNeedsLadder = false;
    // Starts at the range itself, so a goal outside the circle is refused even if the square
    // search found its object.
    float bestDistance = kAutoRange;
    for (EGenericObject* object : found) {
        // Objects inside a house or held by something are passed over, even if they burn.
        if (!object->mBurning || object->mContainingHouseId != -1 || object->mHolderId != -1) continue;
        if (object->mObjectFlags & 0xC0000000u) continue;
        if (mission && !mission->MayUnitRunCommand("Extinguish", v, object)) continue;
        VisVector_cl goal;
        object->GetApproachPosition(goal, v, 28, nullptr);
        bool needsLadder = false;
        if (limited) {
            // The mission's reach is measured from the vehicle, while the choice of the nearest
            // below is measured from the basket.
            const VisVector_cl d = goal - v->mPosition;
            if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > reach) continue;
            needsLadder = true;
        }
        const VisVector_cl d = goal - from;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Of two goals equally far away, the one found first stays.
        if (distance >= bestDistance) continue;
        best = object;
        bestNeedsLadder = needsLadder;
        bestDistance = distance;
    }
    if (!best) return;
    v->ClearActions();
    if (bestNeedsLadder) {
        // The ladder must be set up and turned before the cannon can work from it, hence install,
        // turn, extinguish in this order. Outside such missions the extinguish action alone is
        // enough.
        if (!mInstalled) v->PushActionInstall(0, best);
        v->PushActionTurnBase(0, best);
    }
    v->PushActionCannonExtinguish(0, best, kAutoStrength, false);
}

// ---- destruction -------------------------------------------------------------------------

void EVehicleKindDLK::OnDestroyed() {
    // The person leaves first, so nobody stays tied to a vehicle that is being destroyed.
    DropBasketPerson();
    EScene* scene = GetScene();
    if (auto* house =
            scene && mHouseId >= 0 ? dynamic_cast<EOpenHouse*>(scene->FindObject(mHouseId)) : nullptr) {
        // The house keeps its own record of the ladder. Without this reset it would still count as
        // occupied by a vehicle that no longer exists.
        house->mLadderInstalled = false;
        house->mBasketAtHouse = false;
        house->mLadderVehicle = -1;
    }
    ReleaseResources();
    mAttachedObjects.clear();
}

// ---- stored form -------------------------------------------------------------------------

void EVehicleKindDLK::OnLoaded() {
    EScene* scene = GetScene();
    if (!scene) return;
    // The target may have been absent while the vehicle was being read, so the search is repeated
    // now. A target already found is kept.
    if (mPendingTargetId >= 0 && !mCannonTarget) mCannonTarget = scene->FindActor(mPendingTargetId);
    mPendingTargetId = -1;
    // An identifier with nothing behind it is dropped, so that later tests for 0 or above mean
    // that a house was really there on loading.
    if (mHouseId >= 0 && !scene->FindObject(mHouseId)) mHouseId = -1;
    if (mBasketPersonId >= 0 && !Actor::AsPerson(scene->FindPerson(mBasketPersonId))) mBasketPersonId = -1;
}

int32_t EVehicleKindDLK::CannonTargetId() const {
    if (!mCannonTarget) return -1;
    // For a target already known the remembered identifier is returned. The object is read only if
    // it was set since the last check, which avoids touching a deleted one.
    return mCannonTarget == mKnownTarget ? mKnownTargetId : mCannonTarget->mID;
}

// The actions set the target; its identifier is taken while it is new, so that a target the
// scene deleted since is noticed without touching it.
Actor* EVehicleKindDLK::CheckedCannonTarget() {
    // A new target is only noted here; whether it still exists is checked from the next call on.
    if (mCannonTarget != mKnownTarget) {
        mKnownTarget = mCannonTarget;
        mKnownTargetId = mCannonTarget ? mCannonTarget->mID : -1;
    } else if (mCannonTarget) {
        EScene* scene = GetScene();
        // The pointers are compared, not just the identifier looked up, so an identifier now used
        // by another actor also counts as a lost target.
        if (scene && scene->FindActor(mKnownTargetId) != mCannonTarget) {
            mCannonTarget = mKnownTarget = nullptr;
            mKnownTargetId = -1;
        }
    }
    return mCannonTarget;
}

bool EVehicleKindDLK::SerializeTo(EArchive& archive) {
    // Run first, so that a target deleted since is stored as -1.
    CheckedCannonTarget();
    // Joint 0 comes last, not beside the other joints. SerializeFrom uses the same order, and
    // changing one list alone would swap offsets without any read failing.
    for (const VisVector_cl* v : {&mBasketOffset, &mBasketRestPosition, &mJoints[1], &mJoints[2], &mJoints[3],
                                  &mBaseOffset, &mCannonOffset, &mJoints[0]})
        archive.Write(*v);
    for (const VisMatrix3x3_cl* m :
         {&mBasketRotation, &mElevationRotation, &mTurntableRotation, &mCannonRotation})
        archive.Write(*m);
    for (float f : mSegmentLengths) archive.Write(f);
    archive.Write(mElevation);
    archive.Write(mTurntableAngle);
    archive.Write(mExtension);
    archive.Write(mInstalled);
    archive.Write(mBasketUp);
    archive.Write(mBasketMoving);
    archive.Write(mCannonOn);
    archive.Write(mNozzlePoint);
    archive.Write(mAutoCannon);
    archive.Write(mHouseId);
    archive.Write(CannonTargetId());
    // A person who no longer exists is stored as -1 instead of a stale identifier.
    archive.Write(GetBasketPerson() ? mBasketPersonId : int32_t(-1));
    if (!DlkWritingNetCopy() && mVehicle && !mVehicle->mWreck &&
        (mInstalled || DlkIsAction(mVehicle, "EActionInstall") ||
         DlkIsAction(mVehicle, "EActionDeinstall"))) {
        // A missing part still writes a 0, so the number of values does not depend on which models
        // exist.
        archive.Write(mBasket ? mBasket->GetAnimationTime() : 0.0f);
        archive.Write(mCannon ? mCannon->GetAnimationTime() : 0.0f);
        archive.Write(mVehicle->GetAnimationTime());
    }
    return true;
}

bool EVehicleKindDLK::SerializeFrom(EArchive& archive) {
    for (VisVector_cl* v : {&mBasketOffset, &mBasketRestPosition, &mJoints[1], &mJoints[2], &mJoints[3],
                            &mBaseOffset, &mCannonOffset, &mJoints[0]}) {
        // A failed read ends at once, and the fields read so far keep their new values. The caller
        // must not go on with this controller as if it were loaded.
        if (archive.Read(*v) <= 0) return false;
        v->w = 1.0f;
    }
    for (VisMatrix3x3_cl* m : {&mBasketRotation, &mElevationRotation, &mTurntableRotation, &mCannonRotation})
        if (archive.Read(*m) <= 0) return false;
    for (float& f : mSegmentLengths)
        if (archive.Read(f) <= 0) return false;
    int32_t houseId = -1, targetId = -1, personId = -1;
    if (archive.Read(mElevation) <= 0 || archive.Read(mTurntableAngle) <= 0 ||
        archive.Read(mExtension) <= 0 || archive.Read(mInstalled) <= 0 || archive.Read(mBasketUp) <= 0 ||
        archive.Read(mBasketMoving) <= 0 || archive.Read(mCannonOn) <= 0 || archive.Read(mNozzlePoint) <= 0 ||
        archive.Read(mAutoCannon) <= 0 || archive.Read(houseId) <= 0 || archive.Read(targetId) <= 0 ||
        archive.Read(personId) <= 0)
        return false;
    mNozzlePoint.w = 1.0f;
    // A save game may hold the house, the target and the person after the vehicle: they are
    // looked up once the whole game is read.
    mHouseId = houseId < 0 ? -1 : houseId;
    mBasketPersonId = personId < 0 ? -1 : personId;
    mPendingTargetId = targetId < 0 ? -1 : targetId;
    EScene* scene = GetScene();
    // A first try that works if the target was read earlier. The pending identifier stays for
    // OnLoaded in case it was not.
    mCannonTarget = scene && mPendingTargetId >= 0 ? scene->FindActor(mPendingTargetId) : nullptr;
    // Depends on the vehicle's current action, so its actions must already be restored here.
    // SerializeTo decided by the same test whether the times follow; if the answers differ, all
    // later reads are out of step.
    const bool deinstalling = DlkIsAction(mVehicle, "EActionDeinstall");
    // The animation times are not written for a state copy, so none may be read for one.
    if (mVehicle && mVehicle->mIsNetCopy) return true;
    if (!mVehicle || mVehicle->mWreck ||
        !(mInstalled || DlkIsAction(mVehicle, "EActionInstall") || deinstalling))
        return true;
    float basketTime = 0.0f, cannonTime = 0.0f, vehicleTime = 0.0f;
    // Older archives hold the basket and cannon times only for an installed ladder and never the
    // vehicle's time. Newer ones hold all three, also while the ladder is being set up or folded.
    if (archive.GetVersion() > kLastArchiveWithoutTimes || mInstalled)
        if (archive.Read(basketTime) <= 0 || archive.Read(cannonTime) <= 0) return false;
    if (archive.GetVersion() > kLastArchiveWithoutTimes && archive.Read(vehicleTime) <= 0) return false;
    const BLString name(deinstalling ? "dlk_basket_up" : "dlk_basket_down");
    if (mBasket) mBasket->PlayAnimation(name, false, false, false);
    if (mCannon) mCannon->PlayAnimation(name, false, false, false);
    // The times are set after PlayAnimation, since starting an animation would otherwise decide
    // where it stands.
    if (mBasket) mBasket->SetAnimationTime(basketTime - 0.01f, false);
    if (mCannon) mCannon->SetAnimationTime(cannonTime - 0.01f, false);
    mVehicle->SetAnimationTime(vehicleTime - 0.01f, false);
    // The basket stands where its animation puts it, 110 below its origin.
    VisBoundingBox_cl box;
    if (mBasket && mBasket->mEntity && mBasket->mEntity->GetCustomTraceBBox(box)) {
        // The shift is added to the trace box in place, which Init took from the model. It must be
        // made once per Init, or the box would sink further each time.
        box.m_vMin.z -= kBasketPersonDrop;
        box.m_vMax.z -= kBasketPersonDrop;
        mBasket->mEntity->SetCustomTraceBBox(&box);
    }
    return true;
}

// ---- network state -----------------------------------------------------------------------

int EVehicleKindDLK::WriteNetState(EArchive& archive, int mode) {
    // Makes sure that a deleted target is compared and sent as -1, as GetNetValues does not check
    // it itself.
    CheckedCannonTarget();
    EVehicleKindDLK* ref = DlkNetReference(mVehicle);
    // Without a copy to compare with, everything counts as changed from a ladder at rest.
    NetValues last;
    if (ref) last = ref->GetNetValues();
    const NetValues now = GetNetValues();
    const bool flags[3] = {now.installed != last.installed, now.basketUp != last.basketUp,
                           now.basketMoving != last.basketMoving};
    // Small movements are held back but not lost, because the copy changes only when a value is
    // sent. Turning 0.4 a tick gives differences of 0.4, 0.8 and then 1.2, so the third tick sends
    // it.
    const bool elevation = std::fabs(now.elevation - last.elevation) > 1.0f;
    const bool turn = std::fabs(now.turn - last.turn) > 1.0f;
    const bool extension = std::fabs(now.extension - last.extension) > 0.1f;
    const bool person = now.person != last.person;
    const bool target = now.target != last.target;
    // Mode 0 only asks and writes nothing: 2 for a change of one of the three flags, 1 for other
    // changes, 0 for none.
    if (mode == 0) {
        if (flags[0] || flags[1] || flags[2]) return 2;
        return person || target || elevation || turn || extension ? 1 : 0;
    }
    bool any = false;
    auto item = [&](bool changed, bool counted) {
        // The mark is written for unchanged values too, since ReadNetState expects one for each
        // item and reads a value only after a set mark.
        archive.Write(changed);
        if (counted) CountObjectUpdate(changed);
        any = any || changed;
        return changed;
    };
    if (item(flags[0], true)) archive.Write(now.installed);
    if (item(flags[1], true)) archive.Write(now.basketUp);
    if (item(flags[2], true)) archive.Write(now.basketMoving);
    if (item(elevation, true)) archive.Write(now.elevation);
    if (item(turn, true)) archive.Write(now.turn);
    if (item(extension, true)) archive.Write(now.extension);
    if (item(person, false) && mode == 1) archive.Write(now.person);
    if (item(target, false) && mode == 1) archive.Write(now.target);
    if (ref) {
        // Only the items marked as changed go into the copy, which then holds the values last
        // reported. Copying the rest would swallow small movements still adding up.
        if (flags[0]) ref->mInstalled = mInstalled;
        if (flags[1]) ref->mBasketUp = mBasketUp;
        if (flags[2]) ref->mBasketMoving = mBasketMoving;
        if (elevation) ref->mElevation = mElevation;
        if (turn) ref->mTurntableAngle = mTurntableAngle;
        if (extension) ref->mExtension = mExtension;
        if (person) ref->mBasketPersonId = now.person;
        if (target) {
            // Pointer, known pointer and identifier are set together, so the copy answers
            // CannonTargetId from the remembered identifier without touching the target.
            ref->mCannonTarget = ref->mKnownTarget = mCannonTarget;
            ref->mKnownTargetId = now.target;
        }
    }
    if (any && mVehicle) mVehicle->mNetWaitCount = 0;
    return any ? 1 : 0;
}

EVehicleKindDLK::NetValues EVehicleKindDLK::GetNetValues() const {
    NetValues v;
    v.installed = mInstalled;
    v.basketUp = mBasketUp;
    v.basketMoving = mBasketMoving;
    v.elevation = mElevation;
    v.turn = mTurntableAngle;
    v.extension = mExtension;
    v.person = mBasketPersonId;
    v.target = CannonTargetId();
    return v;
}

void EVehicleKindDLK::ApplyPoseDifference(float elevation, float turn, float extension) {
    // Goes through the step methods so that matrices and joints follow the numbers. Assigning the
    // numbers alone would leave the visible parts where they were.
    if (elevation != mElevation) Elevate(elevation - mElevation);
    if (turn != mTurntableAngle) Turn(turn - mTurntableAngle);
    if (extension != mExtension) Extend(extension - mExtension);
}

void EVehicleKindDLK::ReadNetState(EArchive& archive) {
    auto changed = [&] { return ReadChangedMark(archive); };
    for (bool* flag : {&mInstalled, &mBasketUp, &mBasketMoving})
        if (changed()) archive.Read(*flag);
    // The shown pose first catches up with the last value received, then the new one is
    // kept to move toward.
    EVehicleKindDLK* ref = DlkNetReference(mVehicle);
    float* received[3] = {ref ? &ref->mElevation : nullptr, ref ? &ref->mTurntableAngle : nullptr,
                          ref ? &ref->mExtension : nullptr};
    // Must come before the new values are stored in the copy, which until then still holds the
    // last ones received.
    if (ref) ApplyPoseDifference(ref->mElevation, ref->mTurntableAngle, ref->mExtension);
    for (int i = 0; i < 3; ++i) {
        if (!changed()) continue;
        float read = 0.0f;
        archive.Read(read);
        // A damaged value is dropped and the old one stays, but the loop goes on through the
        // remaining marks.
        if (archive.IsDamaged()) continue;
        if (received[i]) {
            *received[i] = read;
            continue;
        }
        // No copy to move toward: the value is taken at once.
        float pose[3] = {mElevation, mTurntableAngle, mExtension};
        pose[i] = read;
        ApplyPoseDifference(pose[0], pose[1], pose[2]);
    }
    EScene* scene = GetScene();
    if (changed()) {
        int32_t id = -1;
        archive.Read(id);
        if (!archive.IsDamaged())
            mBasketPersonId = id >= 0 && scene && Actor::AsPerson(scene->FindPerson(id)) ? id : -1;
    }
    if (changed()) {
        int32_t id = -1;
        archive.Read(id);
        if (!archive.IsDamaged()) mCannonTarget = id >= 0 && scene ? scene->FindActor(id) : nullptr;
    }
}

void EVehicleKindDLK::InterpolateNetState() {
    EVehicleKindDLK* ref = DlkNetReference(mVehicle);
    Game* game = Game::Current();
    if (!ref || !game) return;
    // Each call moves the shown pose from where it is toward the values received last. Without a
    // copy there is nothing to do, as ReadNetState has already applied them.
    ApplyPoseDifference(game->InterpolateTick(mElevation, ref->mElevation),
                        game->InterpolateTick(mTurntableAngle, ref->mTurntableAngle),
                        game->InterpolateTick(mExtension, ref->mExtension));
}
