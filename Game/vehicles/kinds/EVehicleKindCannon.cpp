// The water-cannon engines (codes 8, 10, 11, 30) and the police water-cannon truck (18):
// their cannon parts, the aiming steps, the jets, the automatic searches and the stored
// and network forms; the historic engine's firefighter, horse and hose.

#include "Game/common/Rotation.h"
#include "Game/effects/EFireObject.h"
#include "Game/effects/EWaterJet.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/objectupdatestats.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/os/text.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

// The cannon's stored form has two shapes: the save game's carries the cannon's turn, the
// network copy's leaves it out. The writer writes the short one while the scene makes the
// copy (its copy flag alone: the scene raises its other flag while it reads a save game
// too), and only the copy itself reads it, so a save game written whole is read whole.
bool CannonWritingNetCopy() {
    // Without a scene the answer is false, so the long form with the cannon's rotation is written.
    EScene* scene = GetScene();
    return scene && scene->mMakingNetCopyFx;
}

bool CannonIsNetCopy(const EVehicle* vehicle) {
    return vehicle && vehicle->mIsNetCopy;
}

// The yaw (degrees, -180..180) of a direction in the ground plane.
float CannonHeadingDegrees(const VisVector_cl& direction) {
    // The factor 360 / 2π turns radians into degrees before the wrap: a heading of 3π/2 becomes
    // 270 and comes back as -90, which can be compared directly with the yaw of a cannon's
    // rotation.
    return NormalizeAngle180(HeadingFromVector(direction) * 360.0f *
                             (1.0f / (2.0f * std::numbers::pi_v<float>)));
}

float CannonDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Height (top - bottom) and length (front - back along x) of the part's model; a part
// without a model measures nothing.
void CannonPartMeasures(const EObject* part, float& height, float& length) {
    // Both results are cleared first, so each early return leaves zeros and a caller that goes on
    // with them puts the nozzle near the mount. The box is the model's local one, so the figures
    // don't change as the part turns.
    height = length = 0.0f;
    if (!part || !part->mEntity) return;
    const VisBoundingBox_cl box = part->mEntity->GetLocalBoundingBox();
    if (!box.IsValid()) return;
    height = box.m_vMax.z - box.m_vMin.z;
    length = box.m_vMax.x - box.m_vMin.x;
}

// The rotation the mounted parts follow: the stored one, or the body's while it nods.
VisMatrix3x3_cl CannonBaseRotation(const EVehicle* vehicle) {
    if (vehicle->mNodding && vehicle->mEntity) return vehicle->mEntity->GetRotationMatrix();
    return vehicle->mRotation;
}

// The offset is given in the vehicle's own axes, so it has to be turned before the position is
// added. With the vehicle at (100, 0, 0) after a half turn and an offset of (20, 0, 60), the mount
// is at (80, 0, 60).
VisVector_cl CannonMountPoint(const EVehicle* vehicle, const VisMatrix3x3_cl& base,
                              const VisVector_cl& offset) {
    const VisVector_cl turned = base * VisVector_cl(offset.x, offset.y, offset.z);
    return VisVector_cl(vehicle->mPosition.x + turned.x, vehicle->mPosition.y + turned.y,
                        vehicle->mPosition.z + turned.z, 1.0f);
}

// A part object made from a child record: not in the scene's lists or grid, its model
// owned by the vehicle (traces and picks that meet it find the vehicle), turned like it.
EObject* CannonMakePart(EVehicle* vehicle, EPrototypeChild& child, bool turnLikeVehicle) {
    // A record whose prototype can't be resolved gives null, and callers carry on without the
    // part. A part that is returned belongs to the caller, who enters it in mAttachedObjects and
    // later frees it with CannonDeletePart.
    if (!child.ResolvePrototype() || !child.mPrototype) return nullptr;
    auto* part = new EObject(child.mPrototype, false);
    // The id, the grid flag and the position are set before OnAddedToScene, so the part is already
    // marked as standing outside the grid when it is added. The entity is looked at only
    // afterwards.
    part->mID = -1;
    part->mInSceneGrid = false;
    part->mPosition = CannonMountPoint(vehicle, vehicle->mRotation, child.mPosition);
    part->OnAddedToScene();
    if (part->mEntity) {
        part->mEntity->SetUserData(vehicle);
        part->mEntity->SetUserType(vehicle->mType);
    }
    if (turnLikeVehicle) part->SetRotation(vehicle->mRotation);
    return part;
}

void CannonDeletePart(EVehicleKind& kind, EObject*& part) {
    // Takes the pointer by reference and nulls it, so a repeated call does nothing;
    // ReleaseResources relies on this because it can run from OnDestroyed and again from the
    // destructor. The grid and the attached list drop the part before the delete, so neither is
    // left holding a dead pointer.
    if (!part) return;
    if (EScene* scene = GetScene()) scene->GetGrid().RemoveActor(part, false);
    auto& list = kind.mAttachedObjects;
    list.erase(std::remove(list.begin(), list.end(), part), list.end());
    delete part;
    part = nullptr;
}

bool CannonReadRotation(EArchive& archive, EObject* part) {
    // The matrix is read before the part is tested, so the archive moves on by the same amount
    // whether or not there is a part to turn.
    VisMatrix3x3_cl rotation;
    if (archive.Read(rotation) <= 0) return false;
    if (part) part->SetRotation(rotation);
    return true;
}

bool CannonIsBurnableType(uint32_t type) {
    return type == kActorObject || type == kActorHouse || type == kActorVehicle || type == kActorPerson ||
           type == kActorOpenHouse;
}

} // namespace

// ---- EVehicleKindCannon: construction and parts ------------------------------------------

// A multiplayer state copy only keeps values to compare with: it gets no jet of its own.
EVehicleKindCannon::EVehicleKindCannon(EVehicle* vehicle, int32_t code)
    : EVehicleKind(vehicle, code), mWaterJet(CannonIsNetCopy(vehicle) ? nullptr : new EWaterJet(vehicle)) {}

EVehicleKindCannon::~EVehicleKindCannon() {
    // A virtual call made in a destructor runs this class's own version. Parts that a derived kind
    // adds have to be freed in that kind's destructor, as the historic engine does with its horse
    // and hose.
    ReleaseResources();
}

bool EVehicleKindCannon::Init() {
    return true;
}

bool EVehicleKindTLF::Init() {
    mRange = 1250.0f;
    mExtinguishStrength = 25.0f;
    // The result is ignored on purpose of the return value: a vehicle whose prototype has no such
    // child still initialises, so the other methods have to cope with a null mCannon.
    CreateCannonPart("cannon");
    return true;
}

bool EVehicleKindFLB::Init() {
    // Distances are in units of 2 cm, so 3500 is 70 m, against 25 m for the kinds with 1250.
    mRange = 3500.0f;
    mExtinguishStrength = 30.0f;
    CreateCannonPart("cannon");
    return true;
}

EVehicleKindLPF::EVehicleKindLPF(EVehicle* vehicle, int32_t code) : EVehicleKindCannon(vehicle, code) {
    mRange = 1250.0f;
    mExtinguishStrength = 25.0f;
}

bool EVehicleKindLPF::Init() {
    // The jet is null for a network state copy, which still runs through the rest of Init.
    if (mWaterJet) {
        mWaterJet->SetStartWidth(40.0f);
        mWaterJet->SetWidthGrowth(250.0f);
    }
    CreateCannonPart("cannon");
    return true;
}

// Builds a part for each child record with this name, compared without regard to case. The last
// one made becomes mCannon and the earlier ones move to mExtraCannons, while mCannonOffset and
// mCannonRotation are those of the last record.
bool EVehicleKindCannon::CreateCannonPart(const char* childName) {
    // A wreck counts as success without a cannon, and parts that already exist are left alone.
    if (!mVehicle || mVehicle->mWreck) return true;
    // A second Init makes the parts again instead of leaving the first ones behind.
    for (EObject*& extra : mExtraCannons) CannonDeletePart(*this, extra);
    mExtraCannons.clear();
    CannonDeletePart(*this, mCannon);
    if (!mVehicle->mPrototype) return false;
    for (const auto& child : mVehicle->mPrototype->mChildren) {
        if (!child || os::stricmp(child->mName.ToNarrow().GetText(), childName) != 0) continue;
        EObject* part = CannonMakePart(mVehicle, *child, true);
        if (!part) continue;
        mCannonOffset = VisVector_cl(child->mPosition.x, child->mPosition.y, child->mPosition.z, 1.0f);
        mCannonRotation = child->mRotation;
        mAttachedObjects.push_back(part);
        // With three matching records A, B and C, A and then B are moved to the extras and C ends
        // as mCannon. All three are also in mAttachedObjects, which is why they are deleted
        // through CannonDeletePart.
        if (mCannon) mExtraCannons.push_back(mCannon);
        mCannon = part;
    }
    return mCannon != nullptr;
}

void EVehicleKindCannon::ReleaseResources() {
    for (EObject*& extra : mExtraCannons) CannonDeletePart(*this, extra);
    mExtraCannons.clear();
    CannonDeletePart(*this, mCannon);
    delete mWaterJet;
    mWaterJet = nullptr;
}

void EVehicleKindCannon::OnDestroyed() {
    // The parts have to be freed while they can still be found through mCannon and mExtraCannons.
    // Clearing the list afterwards deletes nothing; it only drops the pointers that remain, such
    // as the historic engine's horse and hose, which their own members still hold.
    ReleaseResources();
    mAttachedObjects.clear();
}

// Moves only the engine entities to follow the body as it is drawn. The parts' stored position and
// rotation stay as they are, so aiming goes on from the stored values and is not disturbed by the
// body's sway.
bool EVehicleKindCannon::UpdateChildTransforms(const VisVector_cl& /*motion*/) {
    if (!mVehicle || !mVehicle->mEntity) return true;
    const VisBaseEntity_cl* body = mVehicle->mEntity;
    const VisMatrix3x3_cl bodyRotation = body->GetRotationMatrix();
    const VisVector_cl bodyAt = body->GetPosition();
    // The cannon keeps its turn against the vehicle (none: the body's rotation).
    const VisMatrix3x3_cl relative = mVehicle->mRotation.GetTransposed();
    auto place = [&](EObject* part) {
        if (!part || !part->mEntity) return;
        const VisVector_cl turned =
            bodyRotation * VisVector_cl(mCannonOffset.x, mCannonOffset.y, mCannonOffset.z);
        part->mEntity->SetPosition(
            VisVector_cl(bodyAt.x + turned.x, bodyAt.y + turned.y, bodyAt.z + turned.z));
        // The transposed vehicle rotation times the part's rotation leaves the part's turn
        // relative to the vehicle, which is then put on the drawn body. With the vehicle at yaw 30
        // and the cannon at 50, the cannon stands 20 off the body, however the body is drawn.
        part->mEntity->SetRotationMatrix(bodyRotation * (relative * part->mRotation));
    };
    place(mCannon);
    for (EObject* extra : mExtraCannons) place(extra);
    return true;
}

// ---- aiming ------------------------------------------------------------------------------

void EVehicleKindCannon::SetCannonAngles(float yaw, float pitch) {
    if (!mCannon || !mVehicle) return;
    // Yaw and pitch are world angles given by the caller; only the roll is taken from the vehicle,
    // so the cannon leans sideways with it.
    const VisVector_cl vehicle = VisMath_cl::MatrixToEuler(mVehicle->mRotation);
    mCannon->SetRotation(VisMath_cl::EulerToMatrix(yaw, pitch, vehicle.z));
}

// Makes one limited turning step per call and reports whether the aim has been reached.
// UpdateCannon calls it on each update while there is a target, and the jet stays off until it
// returns true.
bool EVehicleKindCannon::AimAt(const VisVector_cl& point) {
    if (!mCannon) return true;
    const float targetYaw = CannonHeadingDegrees(point - mCannon->mPosition);
    const VisVector_cl current = VisMath_cl::MatrixToEuler(mCannon->mRotation);
    const float yawStep = std::clamp(AngleDifference(current.x, targetYaw), -kYawStep, kYawStep);
    // A raised cannon has a negative pitch here, hence the minus sign: an elevation of 40 is aimed
    // for as a pitch of -40.
    const float pitchStep = std::clamp(AngleDifference(current.y, -mElevation), -kPitchStep, kPitchStep);
    SetCannonAngles(current.x + yawStep, current.y + pitchStep);
    // A step that was cut to its limit means more turning may be left. A smaller step was the
    // whole remaining difference and has just been applied, so true means the cannon now stands at
    // the wanted angles.
    return std::fabs(yawStep) < kYawStep && std::fabs(pitchStep) < kPitchStep;
}

VisVector_cl& EVehicleKindCannon::GetNozzlePoint(VisVector_cl& out) {
    // The plain cannon has no point of its own to offer. UpdateCannon asks this method only for
    // code 30 and works out the nozzle from the model's measures for the other codes.
    out = VisVector_cl(0, 0, 0, 0);
    return out;
}

Actor* EVehicleKindCannon::CheckedTarget() {
    if (!mTarget) return nullptr;
    EScene* scene = GetScene();
    // The stored pointer may belong to an actor that is already deleted, so it is only compared
    // with what the scene finds under the id and not followed. Code that uses mTarget should go
    // through this method first.
    if (scene && scene->FindActor(mTargetActorId) != mTarget) {
        // The scene deleted it: as if the action had ended.
        mTarget = nullptr;
        mTargetActorId = -1;
    }
    return mTarget;
}

void EVehicleKindCannon::UpdateCannon() {
    if (!mVehicle) return;
    Actor* target = CheckedTarget();
    if (mCannon) {
        const VisMatrix3x3_cl base = CannonBaseRotation(mVehicle);
        const VisVector_cl mount = CannonMountPoint(mVehicle, base, mCannonOffset);
        // The cannon is moved before anything is measured from it: the nozzle point and the aiming
        // below both start from its place in this update. Extra cannons share the mount point but
        // are not turned here.
        mCannon->SetPositionVector(mount);
        for (EObject* extra : mExtraCannons) extra->SetPositionVector(mount);
        if (mTypeCode == 30) {
            GetNozzlePoint(mNozzlePoint);
        } else {
            float height = 0.0f, length = 0.0f;
            CannonPartMeasures(mCannon, height, length);
            // The pivot lies at a share of the model's height above the mount, and the nozzle at
            // the model's length less a cut along the barrel. For code 10 with a model 100 high
            // and 200 long, the pivot is 55 up and the nozzle 165 forward.
            const float factor = mTypeCode == 10 ? 0.55f : mTypeCode == 11 ? 0.37f : 0.8f;
            const VisVector_cl lift = base * VisVector_cl(0, 0, height * factor);
            const VisVector_cl pivot(mount.x + lift.x, mount.y + lift.y, mount.z + lift.z, 1.0f);
            const bool standing = !mVehicle->mKinematic && mVehicle->mPhysicsSettled && !mVehicle->mNodding;
            // Without a target the cannon follows the body while the vehicle moves, settles or
            // nods. Once the vehicle stands still it keeps its last direction, so it doesn't snap
            // back when an action ends.
            if (!target && !standing) mCannon->SetRotation(base);
            const float cut = mTypeCode == 8 || mTypeCode == 30 ? 30.0f
                              : mTypeCode == 10                 ? 35.0f
                              : mTypeCode == 11                 ? 62.0f
                                                                : 0.0f;
            const VisVector_cl forward = mCannon->mRotation.GetColumn(0) * (length - cut);
            mNozzlePoint = VisVector_cl(pivot.x + forward.x, pivot.y + forward.y, pivot.z + forward.z, 1.0f);
        }
    }

    if (target && mWaterJet) {
        // The aim starts as the target's position and is replaced for a burning object by its
        // approach position, or for a burning fire object by the fire's own target point. A target
        // that no longer burns is still aimed at by its position.
        VisVector_cl aim;
        target->GetPosition(aim);
        aim.w = 1.0f;
        if (CannonIsBurnableType(target->GetType()) && target->mBurning) {
            if (auto* object = dynamic_cast<EGenericObject*>(target))
                object->GetApproachPosition(aim, mVehicle, 28, nullptr);
        } else if (auto* fire = dynamic_cast<EFireObject*>(target); fire && fire->IsBurning()) {
            aim = fire->GetTargetPoint(mVehicle, 28);
        }
        const VisVector_cl& nozzle = mNozzlePoint;
        mWaterJet->SetStartPoint(nozzle.x, nozzle.y, nozzle.z, 1.0f);
        mWaterJet->SetOrientation(VisMath_cl::LookAt(nozzle, aim));
        // The start point and orientation are given to the jet even while the cannon is still
        // turning, so the jet already has current values in the update in which mAligned lets it
        // start.
        mAligned = AimAt(aim);
        mWaterJet->SetEndPoint(aim.x, aim.y, aim.z, 1.0f);
        mWaterJet->SetArcAngle(mElevation);
        mWaterJet->SetActive(mAligned);
        mWaterJet->Update();

        const EGenericObject* hit = mWaterJet->GetHitObject();
        // The path counts as blocked when the jet can't reach the end point or meets an object
        // other than the one in mTargetTag. For a fire, that tag is the object id passed to
        // SetTargetFire rather than the fire's own id.
        const bool blocked = mWaterJet->IsTargetUnreachable() || (hit && hit->mID != mTargetTag);
        auto trace = [this](bool on) {
            // The jet is marked dirty only when the test really changes, so an update that leaves
            // the setting alone doesn't mark it again.
            if (mWaterJet->GetCollisionTest() == on) return;
            mWaterJet->SetCollisionTest(on);
            mWaterJet->SetDirty();
        };
        if (blocked) {
            // A blocked jet is raised by one degree per update, with the collision test on, to
            // look for an arc over the obstacle. At the maximum there is nothing higher to try, so
            // the test is switched off and the jet is no longer held back by what it meets.
            if (mElevation < kMaxElevation) {
                mElevation += 1.0f;
                trace(true);
            } else {
                trace(false);
            }
        } else if (mElevation < kMaxElevation) {
            // Below the maximum a free path keeps the test on, so a new obstacle is noticed. At
            // the maximum a free path changes nothing; switching the test on again there would
            // find the same obstacle and flip the setting back and forth.
            trace(true);
        }
    } else if (!target && mWaterJet && mWaterJet->IsActive()) {
        // When the target is gone, the jet is stopped once and its collision test restored,
        // because the last target may have left it off at the maximum elevation and the next one
        // has to begin with it on.
        mWaterJet->SetActive(false);
        if (!mWaterJet->GetCollisionTest()) {
            mWaterJet->SetCollisionTest(true);
            mWaterJet->SetDirty();
        }
    }
}

void EVehicleKindCannon::AutoExtinguish() {
    EVehicle* v = mVehicle;
    EScene* scene = GetScene();
    // Any running action, wreck, smoke or health at or below a tenth stops the search: with a
    // maximum of 500 the vehicle no longer acts by itself at 50. The action test also keeps a new
    // order from being pushed over one in progress.
    if (!v || !scene || v->HasActions() || v->mWreck || v->mSmoking || v->mHealth <= 0.1f * v->mMaxHealth)
        return;
    const VisVector_cl from = mCannon ? mCannon->mPosition : v->mPosition;
    ESceneGrid& grid = scene->GetGrid();
    grid.FindActorsInSquare(from.x, from.y, from.z, mRange, kSearchTypes);
    // The mission's answers may search the grid again: work on a copy of the results.
    std::vector<EGenericObject*> found;
    for (int i = 0; i < grid.GetResultCount(); ++i)
        if (auto* object = dynamic_cast<EGenericObject*>(grid.GetResult(i)); object && object != v)
            found.push_back(object);
    EMission* mission = GetRunningMission();
    EGenericObject* best = nullptr;
    // The grid searches a square, whose corners lie farther out than the range. Starting the best
    // distance at mRange cuts the result to a true radius, and from then on it only shrinks toward
    // the nearest object.
    float bestDistance = mRange;
    for (EGenericObject* object : found) {
        // Objects inside a house are passed over, as are those whose mSaveValue equals a positive
        // mTargetGroup; a group of 0 or less excludes nothing.
        if (!object->mBurning || object->mContainingHouseId != -1) continue;
        if (mTargetGroup > 0 && object->mSaveValue == mTargetGroup) continue;
        if (object->mObjectFlags & 0xC0000000u) continue;
        if (mission && !mission->MayUnitRunCommand("Extinguish", v, object)) continue;
        VisVector_cl approach;
        object->GetApproachPosition(approach, v, 0, nullptr);
        // The distance is taken to the point the object gives for this vehicle, not to its centre,
        // so a large building is judged by that point. On a tie the object found first stays
        // chosen.
        const float d = CannonDistance(approach, from);
        if (d >= bestDistance) continue;
        best = object;
        bestDistance = d;
    }
    // The order goes through the action list and does not set mTarget here. While the vehicle's
    // physics are active nothing is pushed, and the search runs again on the next update.
    if (best && !v->mPhysicsActive) v->PushActionExtinguish(kPushInterrupt, best, mExtinguishStrength);
}

bool EVehicleKindCannon::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    UpdateCannon();
    if (mAutoFire) AutoExtinguish();
    return true;
}

bool EVehicleKindCannon::UpdateOnClient() {
    // A client aims and draws the jet but does not search for fires by itself.
    if (mVehicle && !mVehicle->mWreck) UpdateCannon();
    return true;
}

// ---- targets -----------------------------------------------------------------------------

void EVehicleKindCannon::SetTarget(Actor* target) {
    // Setting the same target again returns early, so a caller may repeat it without losing the
    // alignment or the elevation already found. A new target starts unaligned and at the default
    // elevation.
    if (target == mTarget) return;
    mTarget = target;
    mTargetActorId = target ? target->mID : -1;
    mAligned = false;
    mElevation = kDefaultElevation;
    mTargetTag = target ? target->mID : -1;
}

void EVehicleKindCannon::SetTargetFire(EFireObject* fire, int32_t objectId) {
    if (fire == mTarget) return;
    mTarget = fire;
    mTargetActorId = fire ? fire->mID : -1;
    mAligned = false;
    mElevation = kDefaultElevation;
    mTargetTag = objectId;
}

void EVehicleKindCannon::ClearTarget() {
    mTarget = nullptr;
    mTargetActorId = -1;
    mAligned = false;
    mElevation = kDefaultElevation;
    mTargetTag = -1;
}

// ---- stored form -------------------------------------------------------------------------

bool EVehicleKindCannon::SerializeTo(EArchive& archive) {
    // Drops a deleted target before its id is written. The order of the fields below has to match
    // SerializeFrom exactly, since nothing in the archive names them.
    CheckedTarget();
    archive.Write(mRange);
    archive.Write(mExtinguishStrength);
    archive.Write(mCannonOffset);
    archive.Write(mCannonRotation);
    archive.Write(mNozzlePoint);
    archive.Write(int32_t(mTarget ? mTargetActorId : -1));
    archive.Write(mAutoFire);
    archive.Write(mAligned);
    archive.Write(mTargetGroup);
    archive.Write(mElevation);
    archive.Write(mTargetTag);
    // The rotation is present only when a cannon exists, and the reader likewise expects it only
    // when it has one. Both sides must therefore have made their parts from the same prototype
    // before this runs.
    if (!CannonWritingNetCopy() && mCannon) archive.Write(mCannon->mRotation);
    if (archive.GetVersion() >= kPartValuesVersion) {
        archive.Write(mPartValueA);
        archive.Write(mPartValueB);
    }
    return true;
}

bool EVehicleKindCannon::SerializeFrom(EArchive& archive) {
    int32_t targetId = -1;
    if (archive.Read(mRange) <= 0 || archive.Read(mExtinguishStrength) <= 0 ||
        archive.Read(mCannonOffset) <= 0 || archive.Read(mCannonRotation) <= 0 ||
        archive.Read(mNozzlePoint) <= 0 || archive.Read(targetId) <= 0 || archive.Read(mAutoFire) <= 0 ||
        archive.Read(mAligned) <= 0 || archive.Read(mTargetGroup) <= 0 || archive.Read(mElevation) <= 0 ||
        archive.Read(mTargetTag) <= 0)
        return false;
    mCannonOffset.w = mNozzlePoint.w = 1.0f;
    EScene* scene = GetScene();
    // The id is kept even when the scene doesn't find the actor, so that OnLoaded can look it up
    // again; only a negative id is reduced to -1.
    mTargetActorId = targetId;
    mTarget = targetId >= 0 && scene ? scene->FindActor(targetId) : nullptr;
    if (targetId < 0) mTargetActorId = -1;
    // Both elevations start equal, so InterpolateNetState has nothing to do until an update
    // arrives.
    mReceivedElevation = mElevation;
    if (!CannonIsNetCopy(mVehicle) && mCannon && archive.GetVersion() > kLastArchiveWithoutRotation &&
        !CannonReadRotation(archive, mCannon))
        return false;
    // The two values are cleared first because older archives end before them; for those the
    // method finishes with zeros.
    mPartValueA = mPartValueB = 0.0f;
    if (archive.GetVersion() >= kPartValuesVersion)
        return archive.Read(mPartValueA) > 0 && archive.Read(mPartValueB) > 0;
    return true;
}

void EVehicleKindCannon::OnLoaded() {
    // A target stored after the vehicle is known only once the whole game is read.
    if (mTarget || mTargetActorId < 0) return;
    EScene* scene = GetScene();
    mTarget = scene ? scene->FindActor(mTargetActorId) : nullptr;
    if (!mTarget) mTargetActorId = -1;
}

// ---- network state -----------------------------------------------------------------------

namespace {

template <class Kind>
Kind* CannonReference(EVehicle* vehicle) {
    // Finds the kind inside the vehicle's network copy, which holds what was last written. The
    // result is null without a copy, for a copy that is no vehicle or for one of another kind, and
    // the callers then compare with fixed defaults.
    if (!vehicle || !vehicle->mNetCopy || vehicle->mNetCopy->mType != kActorVehicle) return nullptr;
    return dynamic_cast<Kind*>(static_cast<EVehicle*>(vehicle->mNetCopy)->GetKind());
}

} // namespace

// Compares the target and elevation with the network copy. Mode 0 only answers whether a send is
// due and writes nothing; other modes write the changes and bring the copy up to date, so the same
// change isn't sent twice.
int EVehicleKindCannon::WriteNetState(EArchive& archive, int mode) {
    CheckedTarget();
    const int32_t targetId = mTarget ? mTargetActorId : -1;
    EVehicleKindCannon* ref = CannonReference<EVehicleKindCannon>(mVehicle);
    const int32_t refTarget = ref ? (ref->mTarget ? ref->mTargetActorId : -1) : -1;
    const float refElevation = ref ? ref->mElevation : kDefaultElevation;
    const bool targetChanged = targetId != refTarget;
    // The difference must exceed one degree. A single raise by UpdateCannon, say from 45 to 46, is
    // not sent; at 47 the difference is 2 and the value goes out.
    const bool elevationChanged = std::fabs(mElevation - refElevation) > 1.0f;
    if (mode == 0) return targetChanged || elevationChanged ? 1 : 0;

    archive.Write(targetChanged);
    if (targetChanged) {
        // The tag follows only a real target. ReadNetState reads it only for an id of 0 or more,
        // so writing it after -1 would shift the rest of the archive.
        if (mTarget) {
            archive.Write(targetId);
            archive.Write(mTargetTag);
        } else {
            archive.Write(int32_t(-1));
        }
        if (ref) {
            ref->mTarget = mTarget;
            ref->mTargetActorId = targetId;
        }
        mVehicle->mNetWaitCount = 0;
    }
    archive.Write(elevationChanged);
    CountObjectUpdate(elevationChanged);
    if (elevationChanged) {
        archive.Write(mElevation);
        if (ref) ref->mElevation = mElevation;
        mVehicle->mNetWaitCount = 0;
    }
    return targetChanged || elevationChanged ? 1 : 0;
}

// Reads in the order WriteNetState writes: a flag and the target, then a flag and the elevation.
// Each value is read only if its flag is set and the archive is undamaged.
void EVehicleKindCannon::ReadNetState(EArchive& archive) {
    bool changed = false;
    archive.Read(changed);
    if (changed && !archive.IsDamaged()) {
        int32_t id = -1;
        archive.Read(id);
        if (id >= 0) {
            int32_t tag = -1;
            archive.Read(tag);
            EScene* scene = GetScene();
            Actor* found = scene ? scene->FindActor(id) : nullptr;
            // A target that is already set keeps its elevation and alignment. An id the scene
            // doesn't know leaves no target.
            if (found != mTarget) {
                mTarget = found;
                mTargetActorId = found ? id : -1;
                mTargetTag = tag;
                mElevation = kDefaultElevation;
                mAligned = false;
            }
        } else if (mTarget) {
            ClearTarget();
        }
    }
    changed = false;
    archive.Read(changed);
    if (changed && !archive.IsDamaged()) {
        float elevation = mReceivedElevation;
        archive.Read(elevation);
        // The value received before becomes the starting point and the new one the goal, so
        // InterpolateNetState moves between the two. After 45 and then 50, the elevation starts at
        // 45 and runs toward 50.
        mElevation = mReceivedElevation;
        mReceivedElevation = elevation;
    }
}

void EVehicleKindCannon::InterpolateNetState() {
    if (mElevation == mReceivedElevation) return;
    if (Game* game = Game::Current()) mElevation = game->InterpolateTick(mElevation, mReceivedElevation);
}

// ---- EVehicleKindTLFHistoric ------------------------------------------------------------

namespace {

void HistoricPlay(EGenericObject* part, const char* name) {
    if (part) part->PlayAnimation(BLString(name), true, false, false);
}

bool HistoricIsPlaying(const EGenericObject* part, const char* name) {
    return part && part->mCurrentAnimation && part->mCurrentAnimation->mName == BLString(name);
}

// The body's place and turn: its engine entity's, else the stored ones.
void HistoricBody(const EVehicle* vehicle, VisVector_cl& at, VisMatrix3x3_cl& rotation) {
    // The entity's pose is preferred because parts placed from it stay on the body as it is drawn,
    // even where that differs from the stored position.
    if (vehicle->mEntity) {
        at = vehicle->mEntity->GetPosition();
        rotation = vehicle->mEntity->GetRotationMatrix();
    } else {
        at = vehicle->mPosition;
        rotation = vehicle->mRotation;
    }
}

VisVector_cl HistoricOnBody(const VisVector_cl& at, const VisMatrix3x3_cl& rotation,
                            const VisVector_cl& offset) {
    const VisVector_cl turned = rotation * VisVector_cl(offset.x, offset.y, offset.z);
    return VisVector_cl(at.x + turned.x, at.y + turned.y, at.z + turned.z, 1.0f);
}

// A collapsed part ends in its lying animation once whatever it plays has run out.
void HistoricHoldDown(EObject* part, const char* name) {
    if (part && part->IsAnimationFinished() && !HistoricIsPlaying(part, name)) HistoricPlay(part, name);
}

} // namespace

EVehicleKindTLFHistoric::EVehicleKindTLFHistoric(EVehicle* vehicle, int32_t code)
    : EVehicleKindCannon(vehicle, code) {
    // Horses pull the carriage: its wheels never steer.
    if (vehicle) vehicle->mMaxSteerAngle = 0.0f;
}

EVehicleKindTLFHistoric::~EVehicleKindTLFHistoric() {
    // These parts belong to this class, so they are freed here. The base destructor runs
    // afterwards and frees the firefighter and the jet.
    CannonDeletePart(*this, mHorse);
    CannonDeletePart(*this, mHose);
}

bool EVehicleKindTLFHistoric::Init() {
    mRange = 1250.0f; // 25 m
    mExtinguishStrength = 25.0f;
    // The firefighter takes the cannon's role: mCannon is the figure, so the target, elevation and
    // jet handling of the base class work on him through the overridden aiming methods.
    CreateCannonPart("firefighter");
    CreateHorse("horse");
    CreateHose("firehose");
    HistoricPlay(mCannon, "sit");
    mPose = kSeated;
    return true;
}

EObject* EVehicleKindTLFHistoric::CreatePartFromRecord(EPrototypeChild& record) {
    if (!mVehicle) return nullptr;
    EObject* part = CannonMakePart(mVehicle, record, true);
    if (part) mAttachedObjects.push_back(part);
    return part;
}

// Uses only the first record with the name, unlike CreateCannonPart, which makes a part for each.
// The new part is made before the old one is deleted, so a failed creation leaves the old one in
// place.
bool EVehicleKindTLFHistoric::CreateNamedPart(const char* childName, EObject*& part,
                                              const EPrototypeChild*& record) {
    if (!mVehicle || mVehicle->mWreck) return true;
    record = nullptr;
    if (!mVehicle->mPrototype) return part != nullptr;
    for (const auto& child : mVehicle->mPrototype->mChildren) {
        if (!child || os::stricmp(child->mName.ToNarrow().GetText(), childName) != 0) continue;
        // A plain pointer into the prototype's children. PlaceParts reads the horse's offset
        // through it, so the prototype has to outlive this kind's use of it.
        record = child.get();
        // A second Init replaces the part instead of leaving the first one behind.
        if (EObject* made = CreatePartFromRecord(*child)) {
            CannonDeletePart(*this, part);
            part = made;
        }
        break;
    }
    return part != nullptr;
}

bool EVehicleKindTLFHistoric::CreateHorse(const char* childName) {
    return CreateNamedPart(childName, mHorse, mHorseRecord);
}

bool EVehicleKindTLFHistoric::CreateHose(const char* childName) {
    return CreateNamedPart(childName, mHose, mHoseRecord);
}

void EVehicleKindTLFHistoric::SetCannonAngles(float yaw, float /*pitch*/) {
    if (!mCannon || !mVehicle) return;
    VisVector_cl at;
    VisMatrix3x3_cl body;
    HistoricBody(mVehicle, at, body);
    // The figure is put back on the body each time it is turned, so it rides along with the
    // carriage. The pitch is left out and the roll is zero, which keeps him upright even on a
    // slope.
    mCannon->SetPositionVector(HistoricOnBody(at, body, mCannonOffset));
    mCannon->SetRotation(VisMath_cl::EulerToMatrix(yaw, 0.0f, 0.0f));
}

// Turns the figure one limited step toward an angle that is either absolute or relative to the
// carriage, and returns true once the remaining difference was smaller than a step. Relative 0, 0
// brings him back to face forward.
bool EVehicleKindTLFHistoric::TurnFirefighter(float yaw, float pitch, bool relative) {
    if (!mVehicle) return true;
    const VisVector_cl vehicle = VisMath_cl::MatrixToEuler(mVehicle->mRotation);
    const float currentYaw = vehicle.x + mYawOffset;
    const float currentPitch = vehicle.y + mPitchOffset;
    const float wantedYaw = relative ? vehicle.x + yaw : yaw;
    const float wantedPitch = relative ? vehicle.y + pitch : pitch;
    const float yawStep = std::clamp(AngleDifference(currentYaw, wantedYaw), -kTurnYawStep, kTurnYawStep);
    const float pitchStep =
        std::clamp(AngleDifference(currentPitch, wantedPitch), -kTurnPitchStep, kTurnPitchStep);
    const float newYaw = currentYaw + yawStep;
    const float newPitch = currentPitch + pitchStep;
    // The turn is stored as an offset from the vehicle, so it stays right when the carriage itself
    // turns. Wrapping keeps it within half a turn: an offset that reaches 181 is stored as -179.
    mYawOffset = NormalizeAngle180(newYaw - vehicle.x);
    mPitchOffset = NormalizeAngle180(newPitch - vehicle.y);
    SetCannonAngles(newYaw, newPitch);
    return std::fabs(yawStep) < kTurnYawStep && std::fabs(pitchStep) < kTurnPitchStep;
}

bool EVehicleKindTLFHistoric::AimAt(const VisVector_cl& point) {
    if (!mCannon) return true;
    // A fainted firefighter stays down: nothing is aimed and the jet stays off.
    if (mCollapsed) return false;
    // The figure passes from seated to standing up to aiming over several calls, and each stage
    // before the last returns false, which keeps the water off. The else matters: the end of the
    // stand-up animation is first asked for on a later call than the one that starts it.
    if (mPose == kSeated || mPose == kSittingDown) {
        HistoricPlay(mCannon, "standup2");
        mPose = kStandingUp;
        HistoricPlay(mVehicle, "pumping");
    } else if (mPose == kStandingUp && mCannon->IsAnimationFinished()) {
        HistoricPlay(mCannon, "idle");
        mPose = kAiming;
    }
    if (mPose != kAiming) return false;
    const float targetYaw = CannonHeadingDegrees(point - mCannon->mPosition);
    // The pitch counts toward being aligned although the figure isn't tilted, so a higher
    // elevation can delay the water even when he already faces the target.
    if (!TurnFirefighter(targetYaw, -mElevation, false)) return false;
    HistoricPlay(mCannon, "usehose");
    return true;
}

VisVector_cl& EVehicleKindTLFHistoric::GetHosePoint(VisVector_cl& out, VisMatrix3x3_cl* rotation) {
    // Finds the hand from the current animation and falls back step by step: to the vehicle
    // without a figure, to the figure's stored place without a model, and to its entity's place
    // without the bone or a pose.
    EObject* figure = mCannon;
    if (!figure) {
        out = mVehicle ? mVehicle->mPosition : VisVector_cl(0, 0, 0, 1);
        if (rotation) *rotation = mVehicle ? mVehicle->mRotation : VisMatrix3x3_cl();
        return out;
    }
    VisModel_cl* model = figure->mEntity ? figure->mEntity->GetMesh() : nullptr;
    if (!model) {
        out = figure->mPosition;
        if (rotation) *rotation = figure->mRotation;
        return out;
    }
    const VisSkeleton_cl* skeleton = model->GetSkeleton();
    const int bone = skeleton ? skeleton->GetBoneIndexByName("hand_r") : -1;
    VisAnimConfig_cl* config = figure->mEntity->GetAnimConfig();
    VisVector_cl t;
    VisQuaternion_cl q;
    if (bone >= 0 && config && config->GetFinalResult() &&
        config->GetFinalResult()->GetBoneObjectSpace(bone, t, q)) {
        const VisMatrix3x3_cl boneRotation = q.ToMatrix();
        VisVector_cl along = boneRotation.GetColumn(0);
        // A bone axis of zero length is left as it is, since normalising it would divide by zero.
        if (along.GetLength() > 0.0f) along.Normalize();
        // The point lies 10 units beyond the hand along the bone. A hand at (20, 0, 150) pointing
        // along x gives (30, 0, 150), and with an unturned figure at (1000, 500, 0) the result is
        // (1030, 500, 150).
        VisVector_cl local = t + along * 10.0f;
        local.w = 0.0f;
        out = figure->mRotation * local + figure->mPosition;
        out.w = 1.0f;
        if (rotation) *rotation = figure->mRotation * boneRotation;
        return out;
    }
    out = figure->mEntity->GetPosition();
    out.w = 1.0f;
    if (rotation) *rotation = figure->mEntity->GetRotationMatrix();
    return out;
}

VisVector_cl& EVehicleKindTLFHistoric::GetNozzlePoint(VisVector_cl& out) {
    if (mHose) {
        // The hose is moved by PlaceParts, which Update calls after UpdateCannon, so within Update
        // the jet starts from where the hose was last placed.
        out = mHose->mPosition;
        out.w = 1.0f;
        return out;
    }
    // Without a hose part the water leaves the firefighter's hand.
    return GetHosePoint(out, nullptr);
}

// The order matters: the firefighter is placed first, because the hose is then put into his hand
// and takes over his rotation. The horse depends only on the body.
void EVehicleKindTLFHistoric::PlaceParts() {
    if (!mVehicle) return;
    if (mCannon) {
        const VisVector_cl vehicle = VisMath_cl::MatrixToEuler(mVehicle->mRotation);
        SetCannonAngles(mYawOffset + vehicle.x, mPitchOffset + vehicle.y);
    }
    if (mHorse && mHorseRecord) {
        VisVector_cl at;
        VisMatrix3x3_cl body;
        HistoricBody(mVehicle, at, body);
        mHorse->SetPositionVector(HistoricOnBody(at, body, mHorseRecord->mPosition));
        mHorse->SetRotation(body);
    }
    if (mHose) {
        VisVector_cl hand;
        GetHosePoint(hand, nullptr);
        mHose->SetPositionVector(hand);
        if (mCannon) mHose->SetRotation(mCannon->mRotation);
    }
}

bool EVehicleKindTLFHistoric::UpdateChildTransforms(const VisVector_cl& motion) {
    const bool placed = EVehicleKindCannon::UpdateChildTransforms(motion);
    if (placed) PlaceParts();
    return placed;
}

const char* EVehicleKindTLFHistoric::HorseAnimation(bool reversing, float speed, float steering) {
    // Reversing is decided before speed and steering. At speed 3 a steering of -1 gives
    // "run_right", while exactly -0.75 still gives "run" because the limits themselves are not
    // included.
    if (reversing) return "walk_backwards";
    if (speed < 0.5f) return "idle";
    if (steering < -0.75f) return "run_right";
    if (steering > 0.75f) return "run_left";
    return "run";
}

float EVehicleKindTLFHistoric::CarriageSpeed() const {
    // A carriage that stands has no speed, whatever its last drive left in the value.
    return mVehicle->IsMoving() ? mVehicle->mCurrentSpeed : 0.0f;
}

bool EVehicleKindTLFHistoric::Update() {
    if (!mVehicle) return true;
    if (!mVehicle->mWreck) {
        UpdateCannon();
        if (mAutoFire) AutoExtinguish();
    }
    // After a collapse the parts are no longer placed or posed by the code below; only the lying
    // animations are held. UpdateCannon has still run above, and AimAt's false answer switches the
    // jet off.
    if (mCollapsed) {
        HistoricHoldDown(mHorse, "death");
        HistoricHoldDown(mCannon, "unconscious02");
        return true;
    }
    PlaceParts();
    if (mHorse)
        HistoricPlay(mHorse, HorseAnimation(mVehicle->mReversing, CarriageSpeed(), mVehicle->mSteerAngle));
    // Without a target, or as soon as the carriage moves, the figure goes back through the poses
    // in reverse. He turns to face forward first and sits down only then, so the seated pose fits
    // the seat.
    if (mCannon && (!CheckedTarget() || mVehicle->IsMoving())) {
        if (mPose == kStandingUp || mPose == kAiming) {
            if (TurnFirefighter(0.0f, 0.0f, true)) {
                HistoricPlay(mCannon, "sitdown");
                mPose = kSittingDown;
                HistoricPlay(mVehicle, "none");
            }
        } else if (mPose == kSittingDown && mCannon->IsAnimationFinished()) {
            HistoricPlay(mCannon, "sit");
            mPose = kSeated;
        }
    }
    return true;
}

void EVehicleKindTLFHistoric::Disable() {
    // Works once: a second call would restart the falling animations on parts that are already
    // lying down.
    if (mCollapsed) return;
    mCollapsed = true;
    HistoricPlay(mHorse, "die02");
    HistoricPlay(mCannon, "becomeunconsc");
}

// ---- EVehicleKindWaW -----------------------------------------------------------------------

EVehicleKindWaW::EVehicleKindWaW(EVehicle* vehicle, int32_t code)
    : EVehicleKind(vehicle, code), mWaterJet(CannonIsNetCopy(vehicle) ? nullptr : new EWaterJet(vehicle)) {}

EVehicleKindWaW::~EVehicleKindWaW() {
    ReleaseResources();
}

bool EVehicleKindWaW::Init() {
    // Unlike the engines' Init, this one reports failure when there is no cannon and none could be
    // made.
    return CreateCannonPart("cannon");
}

bool EVehicleKindWaW::CreateCannonPart(const char* childName) {
    if (!mVehicle || !mVehicle->mPrototype) return mCannon != nullptr;
    for (const auto& child : mVehicle->mPrototype->mChildren) {
        if (!child || os::stricmp(child->mName.ToNarrow().GetText(), childName) != 0) continue;
        // The part isn't turned like the vehicle here; PlaceCannon and Spray give it its
        // direction. The search ends at the first record that yields a part, and the old cannon is
        // deleted only once the new one exists.
        EObject* part = CannonMakePart(mVehicle, *child, false);
        if (!part) continue;
        CannonDeletePart(*this, mCannon);
        mCannonOffset = VisVector_cl(child->mPosition.x, child->mPosition.y, child->mPosition.z, 1.0f);
        mCannonRotation = child->mRotation;
        mAttachedObjects.push_back(part);
        mCannon = part;
        return true;
    }
    return mCannon != nullptr;
}

void EVehicleKindWaW::ReleaseResources() {
    delete mWaterJet;
    mWaterJet = nullptr;
    mTarget = nullptr;
    mTargetId = 0;
    CannonDeletePart(*this, mCannon);
    // The loop has to be stopped here, because the number in mSprayLoop is the only hold on the
    // running sound and is cleared next.
    if (mSprayLoop > 0) ESoundPlayer::StopSample(mSprayLoop);
    mSprayLoop = 0;
}

void EVehicleKindWaW::OnDestroyed() {
    ReleaseResources();
    mAttachedObjects.clear();
}

void EVehicleKindWaW::PlaceCannon() {
    if (!mCannon || !mVehicle) return;
    const VisMatrix3x3_cl base = CannonBaseRotation(mVehicle);
    const VisVector_cl mount = CannonMountPoint(mVehicle, base, mCannonOffset);
    // Only an id of 0, the state after ReleaseResources, lines the cannon up with the body.
    // FindTarget and Update use -1 for no target; the cannon then keeps its own rotation and Spray
    // swings it forward step by step.
    if (mTargetId == 0) mCannon->SetRotation(base);
    float height = 0.0f, length = 0.0f;
    CannonPartMeasures(mCannon, height, length);
    const VisVector_cl forward = mCannon->mRotation.GetColumn(0) * length;
    mNozzlePoint = VisVector_cl(mount.x + forward.x, mount.y + forward.y, mount.z + forward.z, 1.0f);
    mCannon->SetPositionVector(mount);
}

// Chooses the nearest suitable person afresh on each call, so the target can change as people
// move. Squad members, animals and people who are not healthy, sit in a vehicle or are held by
// something are passed over.
void EVehicleKindWaW::FindTarget() {
    mTarget = nullptr;
    mTargetId = -1;
    EScene* scene = GetScene();
    if (!scene || !mVehicle) return;
    float best = mRange;
    const VisVector_cl from = mCannon ? mCannon->mPosition : mVehicle->mPosition;
    ESceneGrid& grid = scene->GetGrid();
    grid.FindActorsInSquare(from.x, from.y, from.z, mRange, kActorPerson);
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        EPerson* p = Actor::AsPerson(grid.GetResult(i));
        if (!p) continue;
        const float d = CannonDistance(p->mPosition, from);
        if (d >= best) continue;
        const int32_t role = p->GetRoleType();
        if (role == EPerson::kRoleSquad || role == EPerson::kRoleAnimal) continue;
        if (p->mLifeState != EPerson::kHealthy || p->mInVehicle || p->mHolderId != -1) continue;
        mTarget = p;
        mTargetId = p->mID;
        best = d;
    }
}

bool EVehicleKindWaW::AimAt(const VisVector_cl& point) {
    if (!mCannon) return true;
    const float targetYaw = CannonHeadingDegrees(point - mCannon->mPosition);
    const float currentYaw = VisMath_cl::MatrixToEuler(mCannon->mRotation).x;
    const float step = std::clamp(AngleDifference(currentYaw, targetYaw), -kYawStep, kYawStep);
    TurnCannon(step, 0.0f);
    // The limit for being aligned is a separate constant from the turning step. Only the yaw is
    // considered, since the height of the target is handled by the jet's arc.
    return std::fabs(step) < kAlignedStep;
}

void EVehicleKindWaW::TurnCannon(float yawStep, float pitchStep) {
    if (!mCannon) return;
    // Multiplying on the right turns the cannon about its own axes. The product builds on the last
    // rotation each time, so it is normalised to keep rounding errors from slowly distorting the
    // matrix.
    VisMatrix3x3_cl rotation = mCannon->mRotation * VisMath_cl::EulerToMatrix(yawStep, pitchStep, 0.0f);
    NormalizeMatrix(rotation);
    mCannon->SetRotation(rotation);
}

float EVehicleKindWaW::ArcAngleFor(float elevation) {
    // Rounds up to one of three steps: 10 gives 25, exactly 25 gives 50, and 60 gives 75. A target
    // below the nozzle has a negative elevation and also gets 25.
    if (elevation < 25.0f) return 25.0f;
    if (elevation < 50.0f) return 50.0f;
    return 75.0f;
}

void EVehicleKindWaW::Spray(EGenericObject* target) {
    if (!mVehicle) return;
    VisVector_cl aim;
    if (target) {
        aim = target->mPosition;
    } else {
        // Without a target the cannon aims at a point 500 ahead of the vehicle, which turns it
        // back to the front over several updates while the jet is off.
        const VisVector_cl ahead = mVehicle->mRotation * VisVector_cl(500, 0, 0);
        aim = mVehicle->mPosition + ahead;
    }
    aim.w = 1.0f;
    const bool aligned = AimAt(aim);
    const bool client = GameState::IsClient();
    // Water needs the switch, a target and a finished turn together. If one is missing, the code
    // after this block stops both the jet and its sound.
    if (mWaterJet && mWaterOn && target && aligned) {
        VisVector_cl nozzle = mCannon ? mCannon->mPosition : mVehicle->mPosition;
        if (mCannon) {
            float height = 0.0f, length = 0.0f;
            CannonPartMeasures(mCannon, height, length);
            // The jet starts 27 short of the model's full length along the barrel and 13 higher: a
            // cannon 127 long puts the start 100 forward of its position. This is worked out
            // separately from mNozzlePoint.
            nozzle = nozzle + mCannon->mRotation.GetColumn(0) * (length - 27.0f);
        }
        nozzle.z += 13.0f;
        nozzle.w = 1.0f;
        mWaterJet->SetStartPoint(nozzle.x, nozzle.y, nozzle.z, 1.0f);
        mWaterJet->SetOrientation(VisMath_cl::LookAt(nozzle, aim));
        const float dx = aim.x - nozzle.x, dy = aim.y - nozzle.y, dz = aim.z - nozzle.z;
        // The angle above the horizontal, with the constant the truck has always used.
        const float elevation = std::atan2(dz, std::sqrt(dx * dx + dy * dy)) * 180.0f / 3.141f;
        mWaterJet->SetArcAngle(ArcAngleFor(elevation));
        mWaterJet->SetEndPoint(aim.x, aim.y, aim.z, 1.0f);
        mWaterJet->SetActive(true);
        mWaterJet->Update();
        // The sound starts only when none is running, otherwise each update would add another
        // loop. It is given the vehicle's position at that moment.
        if (mSprayLoop == 0 && !client)
            mSprayLoop = ESoundPlayer::PlaySample3d(BLWString(kSprayLoop), mVehicle->mPosition.x,
                                                    mVehicle->mPosition.y, mVehicle->mPosition.z, true);
        // Clients only show the jet. The effect on the target is applied elsewhere than on a
        // client, and on each update while the aim holds, so it isn't counted twice.
        if (!client) {
            if (EPerson* person = Actor::AsPerson(target))
                person->ReactToDanger(3, mHitStrength, mVehicle);
            else
                target->ApplyEffect(3, mHitStrength, mVehicle);
        }
        return;
    }
    if (mWaterJet && mWaterJet->IsActive()) mWaterJet->SetActive(false);
    // Also a loop restarted by a loaded game while the jet was still off ends here.
    if (mSprayLoop > 0) ESoundPlayer::StopSample(mSprayLoop);
    mSprayLoop = 0;
}

bool EVehicleKindWaW::Update() {
    if (!mVehicle || mVehicle->mWreck) return true;
    // Smoke or a holder switches the water off for good: the flag stays false after the cause is
    // gone until something sets it again. A running action below only pauses the spraying and
    // leaves the switch alone.
    if (mVehicle->mSmoking || mVehicle->mHolderId >= 0) mWaterOn = false;
    PlaceCannon();
    // The target is cleared before Spray(nullptr), so the network state reports none while the
    // cannon turns back.
    if (!mWaterOn || mVehicle->HasActions()) {
        mTarget = nullptr;
        mTargetId = -1;
        Spray(nullptr);
    } else {
        FindTarget();
        Spray(mTarget);
    }
    return true;
}

bool EVehicleKindWaW::UpdateOnClient() {
    if (!mVehicle || mVehicle->mWreck) return true;
    PlaceCannon();
    EScene* scene = GetScene();
    // The target of a client comes from ReadNetState and may have been deleted since. It is only
    // compared with what the scene finds under the id, and dropped if they differ.
    if (mTarget && (!scene || scene->FindObject(mTargetId) != mTarget)) mTarget = nullptr;
    Spray(mTarget);
    return true;
}

bool EVehicleKindWaW::SerializeTo(EArchive& archive) {
    archive.Write(mWaterOn);
    archive.Write(mTargetId);
    archive.Write(mRange);
    archive.Write(mHitStrength);
    archive.Write(mCannonOffset);
    archive.Write(mCannonRotation);
    archive.Write(mNozzlePoint);
    // The target goes in twice: mTargetId as it stands near the start, and here the id of the
    // object actually held, or -1. The reader takes the pointer from this second one.
    archive.Write(int32_t(mTarget ? mTarget->mID : -1));
    archive.Write(mSprayLoop);
    if (!CannonWritingNetCopy() && mCannon) archive.Write(mCannon->mRotation);
    return true;
}

bool EVehicleKindWaW::SerializeFrom(EArchive& archive) {
    int32_t targetId = -1;
    int32_t sound = 0;
    if (archive.Read(mWaterOn) <= 0 || archive.Read(mTargetId) <= 0 || archive.Read(mRange) <= 0 ||
        archive.Read(mHitStrength) <= 0 || archive.Read(mCannonOffset) <= 0 ||
        archive.Read(mCannonRotation) <= 0 || archive.Read(mNozzlePoint) <= 0 ||
        archive.Read(targetId) <= 0 || archive.Read(sound) <= 0)
        return false;
    mCannonOffset.w = mNozzlePoint.w = 1.0f;
    EScene* scene = GetScene();
    mTarget = targetId >= 0 && scene ? scene->FindObject(targetId) : nullptr;
    const bool copying = CannonIsNetCopy(mVehicle);
    // A loop already running is stopped before mSprayLoop is overwritten, otherwise its number
    // would be lost and it would play on.
    if (mSprayLoop > 0 && !copying) ESoundPlayer::StopSample(mSprayLoop);
    if (!copying) {
        // The stored number is no use as a sound in this session; being above 0 it only tells that
        // the loop was running, and a new one is started. A network copy just keeps the number and
        // makes no sound.
        mSprayLoop = sound > 0 && mVehicle
                         ? ESoundPlayer::PlaySample3d(BLWString(kSprayLoop), mVehicle->mPosition.x,
                                                      mVehicle->mPosition.y, mVehicle->mPosition.z, true)
                         : 0;
    } else {
        mSprayLoop = sound;
    }
    if (!copying && mCannon && archive.GetVersion() > EVehicleKindCannon::kLastArchiveWithoutRotation)
        return CannonReadRotation(archive, mCannon);
    return true;
}

int EVehicleKindWaW::WriteNetState(EArchive& archive, int mode) {
    EVehicleKindWaW* ref = CannonReference<EVehicleKindWaW>(mVehicle);
    // Without a network copy the comparison runs against 0 and off, so a truck with an id of -1
    // counts as changed.
    const int32_t refId = ref ? ref->mTargetId : 0;
    const bool refOn = ref ? ref->mWaterOn : false;
    const bool idChanged = mTargetId != refId;
    const bool onChanged = mWaterOn != refOn;
    // Mode 0 writes nothing and rates a change as 2, where the cannon engines answer 1. The other
    // modes write and return 1 for a change.
    if (mode == 0) return idChanged || onChanged ? 2 : 0;
    archive.Write(idChanged);
    CountObjectUpdate(idChanged);
    if (idChanged) {
        archive.Write(mTargetId);
        if (ref) ref->mTargetId = mTargetId;
        mVehicle->mNetWaitCount = 0;
    }
    archive.Write(onChanged);
    CountObjectUpdate(onChanged);
    if (onChanged) {
        archive.Write(mWaterOn);
        if (ref) ref->mWaterOn = mWaterOn;
        mVehicle->mNetWaitCount = 0;
    }
    return idChanged || onChanged ? 1 : 0;
}

void EVehicleKindWaW::ReadNetState(EArchive& archive) {
    bool changed = false;
    archive.Read(changed);
    if (changed && !archive.IsDamaged()) {
        // The id is stored even if the scene doesn't find the object. The client then has no
        // target to spray at, and the flag that follows is still read from the right place.
        archive.Read(mTargetId);
        EScene* scene = GetScene();
        mTarget = mTargetId >= 0 && scene ? scene->FindObject(mTargetId) : nullptr;
    }
    changed = false;
    archive.Read(changed);
    if (changed && !archive.IsDamaged()) archive.Read(mWaterOn);
}
