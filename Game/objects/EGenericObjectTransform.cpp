// The logical transform of a generic object: its setters, the handler after every
// change, the push to the engine entity, the smoothed move that lets the entity glide
// to a new transform, and a client's following of the server's state.

#include "Game/effects/Emitter.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"

#include "Game/objects/EOpenHouse.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmeshbuffer.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the logical transform, mPosition and mRotation, in step with the engine entity, the
// bounds, the scene grid and the route finder. The setters that jump to a new position first end a
// running glide, then store the values and push them on, through UpdateEntityTransform,
// OnTransformChanged or UpdatePlacement. SetTransformSmoothed changes the logical transform at
// once but puts the entity back where it was shown; UpdateSmoothedTransform then moves the entity
// along, with mSmoothing as the shared state, until EndSmoothedMove snaps it to the logical
// transform. InterpolateNetState chooses between gliding and jumping for each received or
// path-driven change.
bool PositionDiffers(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

float TransformRotationDifference(const VisMatrix3x3_cl& a, const VisMatrix3x3_cl& b) {
    float sum = 0.0f;
    for (int k = 0; k < 9; ++k) sum += std::fabs(a[k] - b[k]);
    return sum;
}

// The length of the present simulation step; objects step with it.
float StepTime() {
    const GameState* game = GameState::Current();
    return game ? game->GetStepTime() : 0.0f;
}

// What one unit of smoothing progress stands for.
float UpdateInterval() {
    const GameState* game = GameState::Current();
    return game ? game->GetUpdateInterval() : 0.05f;
}

// The comparison is exact and needs all three axes to be empty; a box that is flat in one axis
// only is not degenerate.
bool IsDegenerateActor(const Actor& actor) {
    return actor.mBoxMin.x == actor.mBoxMax.x && actor.mBoxMin.y == actor.mBoxMax.y &&
           actor.mBoxMin.z == actor.mBoxMax.z;
}

// What an open house carries along in the editor: the objects registered inside it
// and the persons of its two lists.
std::vector<int32_t> CarriedAlong(EGenericObject& object) {
    // Works on a copy, so callers can walk the result even if OnTransformChanged edits the house's
    // mContainedIds meanwhile. Persons already in the list are not added again, since a second
    // entry would move them by the offset twice.
    std::vector<int32_t> ids(object.mContainedIds);
    if (EOpenHouse* house = Actor::AsOpenHouse(&object)) {
        for (const std::vector<int32_t>* list : {&house->mSquadPersons, &house->mOtherPersons})
            for (int32_t id : *list)
                if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    return ids;
}

} // namespace

// ---- setters ------------------------------------------------------------------------

void EGenericObject::SetPosition(float x, float y, float z) {
    // Without this, UpdateSmoothedTransform would go on pulling the entity along the line of the
    // earlier glide.
    EndSmoothedMove();
    const VisVector_cl old = mPosition;
    mPosition.x = x;
    mPosition.y = y;
    mPosition.z = z;
    UpdateEntityTransform();
    mTransformDirty = true;
    RegisterInSceneGrid();
    // In the editor an open house carries what stands inside it, unless the player has
    // taken that in hand himself.
    if (mType == kActorOpenHouse && EScene::IsEditorRunning())
        if (EScene* scene = GetScene()) {
            // Contents move by the same offset as the house, so their places relative to it stay
            // the same: a house going from x = 100 to x = 130 shifts each of them by 30.
            const VisVector_cl delta = mPosition - old;
            for (int32_t id : CarriedAlong(*this)) {
                EGenericObject* inside = scene->FindObject(id);
                if (!inside || inside->IsSelectedBy(GameState::CurrentPlayerIndex())) continue;
                const VisVector_cl& p = inside->mPosition;
                inside->SetPosition(p.x + delta.x, p.y + delta.y, p.z + delta.z);
                inside->UpdatePlacement();
            }
        }
}

void EGenericObject::SetRotation(const VisMatrix3x3_cl& rotation) {
    const VisMatrix3x3_cl old = mRotation;
    mRotation = rotation;
    UpdateEntityTransform();
    mTransformDirty = true;
    RegisterInSceneGrid();
    if (mType == kActorOpenHouse && EScene::IsEditorRunning())
        if (EScene* scene = GetScene()) {
            // The transpose of a rotation matrix is its inverse, so combining it with the new
            // rotation leaves only the change. A house going from 30 to 90 degrees about the
            // vertical turns its contents by 60 degrees around mPosition, not by 90.
            const VisMatrix3x3_cl oldT = old.GetTransposed();
            for (int32_t id : CarriedAlong(*this)) {
                EGenericObject* inside = scene->FindObject(id);
                if (!inside || inside->IsSelectedBy(GameState::CurrentPlayerIndex())) continue;
                const VisVector_cl d = inside->mPosition - mPosition;
                const VisVector_cl turned = oldT * (rotation * d);
                inside->SetPosition(mPosition.x + turned.x, mPosition.y + turned.y, mPosition.z + turned.z);
                inside->SetRotation(inside->mRotation * rotation * oldT);
                inside->UpdatePlacement();
            }
        }
}

// Leaves the transform marked dirty and does not run OnTransformChanged, so house membership and
// the shadow are not refreshed here. Unlike SetPosition, it does not carry the contents of an open
// house along.
void EGenericObject::SetTransform(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    EndSmoothedMove();
    mPosition = position;
    mRotation = rotation;
    UpdateEntityTransform();
    mTransformDirty = true;
    RegisterInSceneGrid();
}

void EGenericObject::SetTransformAndUpdate(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    EndSmoothedMove();
    mPosition = position;
    mRotation = rotation;
    OnTransformChanged();
}

void EGenericObject::SetTransformAndPlace(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    EndSmoothedMove();
    mPosition = position;
    mRotation = rotation;
    mTransformDirty = true;
    UpdatePlacement();
}

void EGenericObject::RegisterInSceneGrid() {
    if (!PrototypeInGrid() || IsParticlePrototype()) return;
    EScene* scene = GetScene();
    if (!scene) return;
    // Unregistered, or its cells changed: (re)registered. An object of the scene is first
    // filed in the grid here, when its place is first set (a map's objects as they are
    // read, a bought vehicle as it arrives), so that the searches of an area find it and
    // an open house's floors count. One outside the scene (a preview) stays out of it.
    const bool registered = mCellMinX >= 0;
    // Compares the pointer, not just the id, so an object that merely shares its id with an actor
    // of the scene is not filed.
    if (!registered && scene->FindActor(mID) != this) return;
    if (scene->GetGrid().RemoveActor(this, false)) scene->GetGrid().AddActor(this);
}

// ---- after a change -----------------------------------------------------------------

void EGenericObject::OnTransformChanged() {
    // UpdateEntityTransform recalculates the bounds, so it has to run before the grid registration
    // and the degenerate-box test that rely on them.
    UpdateInWater();
    UpdateEntityTransform();
    RegisterInSceneGrid();
    // Placement keeps retrying while the box is not known.
    mTransformDirty = IsDegenerateActor(*this);
    EScene* scene = GetScene();
    if (!mTransformDirty && EScene::IsEditorRunning() && scene && !scene->mReadingMap &&
        (mType == kActorObject || mType == kActorPerson)) {
        EOpenHouse* house = FindContainingOpenHouse();
        EGenericObject* houseObject = house;
        const int32_t houseId = houseObject ? houseObject->mID : -1;
        // Lists are touched only when the house changes. The push_back below does not look for
        // duplicates, so repeating it on every move would file the same id again and again.
        if (houseId != mContainingHouseId) {
            if (mType == kActorPerson) {
                // Persons are filed in the house's own lists.
                SetContainingHouse(house);
            } else {
                if (mContainingHouseId != -1)
                    if (EGenericObject* old = scene->FindObject(mContainingHouseId)) {
                        auto& ids = old->mContainedIds;
                        ids.erase(std::remove(ids.begin(), ids.end(), mID), ids.end());
                    }
                if (houseObject) houseObject->mContainedIds.push_back(mID);
            }
            // Recorded last, because the old id is still needed above to find the house that must
            // drop this object.
            mContainingHouseId = houseId;
        }
    }
    // Only refreshes a shadow that already has a mesh object; a mere move does not give an object
    // its first one.
    if (!mTransformDirty && (mFakeShadow[0] || mFakeShadow[1]) && scene) {
        const float floor =
            scene->GetGrid().GetFloorHeight(VisVector_cl(mPosition.x, mPosition.y, mPosition.z + 10));
        const float d = mPosition.z - floor;
        ApplyFakeShadow(1.0f - d / 128.0f);
        const bool shown = !(d < 0 && -d > mBoxMax.z - mBoxMin.z);
        for (VisMeshBufferObject_cl* mesh : mFakeShadow)
            if (mesh) {
                mesh->SetVisibleBitmask(shown ? 0xFFFFFFFFu : 0u);
                mesh->SetPosition(mPosition.x, mPosition.y, mPosition.z + 0.2f);
            }
    }
    if (EScene::IsEditorRunning() && mPlacementMode != kPlacePhysics) mPhysicsPlaced = false;
}

// While physics is active on a non-static object that has not settled, the entity is left alone,
// so the logical transform does not overwrite the simulated one. The route finder, children and
// marker are still updated in that case.
void EGenericObject::UpdateEntityTransform() {
    if (mEntity && (mPhysicsStatic || !mPhysicsActive || mPhysicsSettled)) {
        mEntity->SetPosition(mPosition);
        mEntity->SetRotationMatrix(mRotation);
        mEntity->UpdateEntityChangedStatus();
        // An emitter's effect does not follow its entity by itself.
        if (ParticleEffect* effect = GetEmitterEffect()) {
            effect->SetPosition(VisVector_cl(mPosition.x, mPosition.y, mPosition.z));
            effect->SetOrientation(mRotation);
        }
    }
    ERouteFinder::Get().UpdateObject(this);
    UpdateBounds();
    InitChildren();
    UpdateMarkerEntity();
}

void EGenericObject::UpdateBounds() {
    if (!mEntity) return;
    VisBoundingBox_cl box = mEntity->GetLocalBoundingBox();
    const bool point = box.IsValid() && box.m_vMin.x == box.m_vMax.x && box.m_vMin.y == box.m_vMax.y &&
                       box.m_vMin.z == box.m_vMax.z;
    // An entity without a model, or with an invalid or point-sized box, gets its box expanded by
    // 64, so that it still has an extent in the world.
    if (!mEntity->HasModel() || !box.IsValid() || point) {
        if (!box.IsValid()) box.Set(VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        box.Expand(64.0f);
    }
    const VisBoundingBox_cl world = box.Transformed(mRotation, mPosition);
    ResetBoundingBox();
    ExtendBoundingBox(world.m_vMin, world.m_vMax);
    // With mRouteFinderSphere set, the box is renewed but the sphere keeps its present values.
    if (mRouteFinderSphere) return;
    const VisVector_cl size = world.GetSize();
    // The radii are half the diagonals in space and on the ground: a world box of 60 by 80 by 240
    // gives a radius of 130, a flat radius of 50 and a height of 240.
    SetBoundingSphere(world.GetCenter(), 0.5f * size.GetLength(),
                      0.5f * std::sqrt(size.x * size.x + size.y * size.y), size.z);
}

void EGenericObject::SetBoundingSphere(const VisVector_cl& centre, float radius, float radius2D,
                                       float height) {
    mBoundsHeight = height;
    mBoundsCentre = VisVector_cl(centre.x, centre.y, centre.z, 1.0f);
    mBoundingRadius = radius;
    mRadius = radius2D;
}

// ---- smoothed moves -----------------------------------------------------------------

void EGenericObject::EndSmoothedMove() {
    // Start and target both become the current transform and the length becomes 0, so no remainder
    // of the old glide can leak into the next one.
    Smoothing& s = mSmoothing;
    if (!s.mActive) return;
    s.mLength = 0.0f;
    s.mStartPosition = mPosition;
    s.mStartRotation = VisQuaternion_cl(mRotation);
    s.mTargetRotation = s.mStartRotation;
    s.mProgress = 0.0f;
    s.mActive = false;
    if (mEntity) {
        mEntity->SetPosition(mPosition);
        mEntity->SetRotationMatrix(mRotation);
    }
}

void EGenericObject::SetTransformSmoothed(const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                                          bool place) {
    Smoothing& s = mSmoothing;
    s.mActive = true;
    s.mPositionUnchanged = false;
    // For an unchanged position the earlier start is kept, so a glide still under way holds its
    // line. The flag lets UpdateSmoothedTransform finish at progress 1 instead of running past it.
    if (PositionDiffers(position, mPosition))
        s.mStartPosition = mPosition;
    else
        s.mPositionUnchanged = true;
    s.mStartRotation = VisQuaternion_cl(mRotation);
    // Progress 1 means the previous target was reached, and the surplus or shortfall carries over.
    // An entity at 0.6 starts the new glide at -0.4, still short of the new start point; 1.2
    // becomes 0.2. Below -0.5 it restarts at 0, so 0.3 gives 0, and 1.8 is capped at 0.5.
    s.mProgress -= 1.0f;
    if (s.mProgress < -0.5f) s.mProgress = 0.0f;
    s.mProgress = std::min(s.mProgress, 0.5f);

    VisVector_cl shownPosition;
    VisMatrix3x3_cl shownRotation;
    // Must be read before the update below, which can push the entity straight to the new
    // transform.
    if (mEntity) {
        shownPosition = mEntity->GetPosition();
        shownRotation = mEntity->GetRotationMatrix();
    }
    mPosition = position;
    mRotation = rotation;
    if (place) {
        mTransformDirty = true;
        UpdatePlacement();
    } else {
        OnTransformChanged();
    }
    // Taken from the members rather than the arguments, so the glide ends at whatever transform
    // the update above has left.
    s.mTargetRotation = VisQuaternion_cl(mRotation);
    VisVector_cl move = mPosition - s.mStartPosition;
    move.w = 0.0f;
    s.mLength = VisVector_cl(move.x, move.y, move.z).GetLength();
    s.mDirection =
        s.mLength > 0.0f ? VisVector_cl(move.x, move.y, move.z) * (1.0f / s.mLength) : VisVector_cl(0, 0, 0);
    // The entity still shows the old transform and glides from there.
    if (mEntity) {
        mEntity->SetPosition(shownPosition);
        mEntity->SetRotationMatrix(shownRotation);
        mEntity->UpdateEntityChangedStatus();
    }
}

void EGenericObject::UpdateSmoothedTransform(float frameTime) {
    Smoothing& s = mSmoothing;
    if (!s.mActive || mPhysicsActive) return;
    // One update interval adds 1: with an interval of 0.05 s, a frame of 0.01 s adds 0.2.
    s.mProgress += frameTime / UpdateInterval();
    // Above 1 the position runs on past the target along the same line, for up to one more
    // interval, which bridges a late update. The rotation below is capped at 1 and does not
    // overshoot.
    const float t = std::min(s.mProgress, 2.0f);
    VisVector_cl delta(0, 0, 0);
    bool changed = false;
    if (mEntity) {
        const VisVector_cl old = mEntity->GetPosition();
        if (PositionDiffers(old, mPosition)) {
            const VisVector_cl now = s.mStartPosition + s.mDirection * (s.mLength * t);
            mEntity->SetPosition(VisVector_cl(now.x, now.y, now.z));
            delta = VisVector_cl(now.x - old.x, now.y - old.y, now.z - old.z);
            changed = true;
        }
        if (TransformRotationDifference(mRotation, mEntity->GetRotationMatrix()) > 0.001f) {
            mEntity->SetRotationMatrix(
                VisQuaternion_cl::Slerp(s.mStartRotation, s.mTargetRotation, std::min(t, 1.0f)).ToMatrix());
            changed = true;
        }
    }
    // A glide that gets no successor ends after two intervals and snaps back to the logical
    // position. One that only turns has nothing to extrapolate and ends after one.
    if (s.mProgress > 2.0f || (s.mPositionUnchanged && s.mProgress >= 1.0f)) {
        EndSmoothedMove();
        delta = VisVector_cl(0, 0, 0);
        changed = true;
    }
    if (changed) {
        UpdateChildTransforms(delta);
        if (mEntity) mEntity->UpdateEntityChangedStatus();
    }
}

// ---- clients ------------------------------------------------------------------------

void EGenericObject::InterpolateNetState() {
    // The cast gives null when there is no copy or it is of another type. Path following works
    // without it; the branch after it does not.
    auto* received = dynamic_cast<EGenericObject*>(mNetCopy);
    if (mKinematic && mRouterPath && mRouterPath->GetNodeCount() > 0) {
        VisRenderContext_cl* context = Vision::Contexts.GetMainRenderContext();
        const bool inView =
            context && context->GetViewFrustum().Overlaps(mBoundsCentre, mBoundingRadius + 500.0f);
        // Out of view, two calls are skipped and the third does the work. The elapsed time below
        // then covers three steps, so no distance is lost.
        if (!inView && mNetUpdateSkips <= 1) {
            ++mNetUpdateSkips;
            return;
        }
        const float elapsed = StepTime() * float(mNetUpdateSkips + 1);
        mLocalPathDistance =
            std::clamp(mLocalPathDistance, mNetPathDistance - 1000.0f, mNetPathDistance + 1000.0f);
        // The factor grows while mNetPathDistance is ahead and is then drawn back towards 1.
        // Starting at 1, with a lead of 100 and 0.05 s elapsed, it rises to 1.01 and settles at
        // 1.00975.
        float f = mPathSpeedFactor + (mNetPathDistance - mLocalPathDistance) * 0.002f * elapsed;
        f += elapsed * (1.0f - f) * 0.5f;
        mPathSpeedFactor = f = std::clamp(f, 0.5f, 2.0f);
        const float step = elapsed * mCurrentSpeed * 50.0f * f;
        mLocalPathDistance += step;
        mNetPathDistance += step;
        VisVector_cl position;
        float heading = 0.0f;
        mRouterPath->GetPositionAndDirectionAt(mLocalPathDistance, position, heading);
        // The path supplies the ground position, while the object keeps its own height unless the
        // two are 2000 or more apart.
        if (std::fabs(position.z - mPosition.z) < 2000.0f) position.z = mPosition.z;
        position.w = 1.0f;
        const VisMatrix3x3_cl rotation = VisMath_cl::RadEulerToMatrix(heading, 0.0f, 0.0f);
        if (mType == kActorVehicle && (GetVehicleType() == 303 || GetVehicleType() == 411))
            mHeightOffset = position.z;
        // Gliding suits a single step; after skipped calls the change spans several steps and is
        // applied at once. The counter is therefore reset only after this test.
        if (mNetUpdateSkips < 1)
            SetTransformSmoothed(position, rotation, true);
        else
            SetTransformAndUpdate(position, rotation);
        mNetUpdateSkips = 0;
        LayGroundMark(rotation.GetColumn(0), position);
        if (AsVehicle(this)) {
            const float ahead = VisMath_cl::RadToDeg(mRouterPath->GetDirectionAt(mNetPathDistance + step));
            // Wrapped so that the wheels turn the short way: a path direction of -170 against a
            // heading of 170 gives -340, which becomes 20 degrees.
            float steer = ahead - VisMath_cl::RadToDeg(heading);
            while (steer > 180.0f) steer -= 360.0f;
            while (steer < -180.0f) steer += 360.0f;
            mSteerAngle = steer;
        }
        // Writing the result back keeps the comparison with the copy further down from seeing path
        // movement as a difference once the path is gone.
        if (received) {
            received->mPosition = mPosition;
            received->mRotation = mRotation;
        }
        return;
    }
    if (mPhysicsActive || !received) return;
    const bool moved = PositionDiffers(mPosition, received->mPosition);
    const bool turned = TransformRotationDifference(mRotation, received->mRotation) > 0.001f;
    if (!moved && !turned) return;
    VisVector_cl target = mPosition;
    VisMatrix3x3_cl rotation = mRotation;
    if (moved) {
        const VisVector_cl d = received->mPosition - mPosition;
        const float distance = VisVector_cl(d.x, d.y, d.z).GetLength();
        const float step = StepTime() * mCurrentSpeed * 50.0f;
        // Jumps to the received position when the object is hardly moving, would arrive within
        // this step, or is more than 500 away. The mark position follows, since no ground mark is
        // laid for the jump.
        if (mCurrentSpeed < 0.01f || step >= distance || distance > 500.0f) {
            target = received->mPosition;
            mLastMarkPosition = target;
        } else {
            const float horizontal = std::sqrt(d.x * d.x + d.y * d.y);
            const bool vertical = std::fabs(d.x) < 0.01f && std::fabs(d.y) < 0.01f;
            // Dividing by the horizontal length makes step a distance over the ground, with height
            // following the slope: an offset of (30, 40, 10) gives (0.6, 0.8, 0.2), so a step of 5
            // climbs 1. A nearly vertical offset uses the full distance, as the horizontal one
            // could be zero.
            const VisVector_cl direction =
                VisVector_cl(d.x, d.y, d.z) * (1.0f / (vertical ? distance : horizontal));
            target = mPosition + direction * step;
            target.w = mPosition.w;
            LayGroundMark(direction, target);
        }
    }
    if (turned) {
        const GameState* game = GameState::Current();
        // Turns by the share of the sync period that has passed: with 0.75 left, a quarter of the
        // remaining turn is made. Without a game the whole turn is made at once.
        const float t = game ? 1.0f - game->GetSyncFractionLeft() : 1.0f;
        VisQuaternion_cl q =
            VisQuaternion_cl::Slerp(VisQuaternion_cl(mRotation), VisQuaternion_cl(received->mRotation), t);
        q.Normalize();
        rotation = q.ToMatrix();
    }
    // A pure turn or a moving object glides, while an object that moved with almost no speed
    // jumps. Passing false sends the glide through OnTransformChanged rather than UpdatePlacement.
    if (!moved || mCurrentSpeed > 0.01f)
        SetTransformSmoothed(target, rotation, false);
    else
        SetTransformAndUpdate(target, rotation);
}
