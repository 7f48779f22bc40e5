// How a generic object stands on the ground: its placement mode, the height offset and
// the placement that recomputes z (and for the aligned and sampled modes the tilt) from
// the scene grid's heights whenever the transform changed.

#include "Game/objects/EGenericObject.h"

#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The local box corners (x, y, z each from min 0 or max 1) and the faces as corner
// indices; each face's first three corners give its outward normal.
constexpr int kCorners[8][3] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1},
                                {0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
// The order is top, bottom, lowest x, highest x, highest y, lowest y; FaceCorrection and Tilt go
// by these numbers. Corners run around the face, so 1 and 3 are neighbours of 0 and 2 lies
// opposite. For the bottom face the edges (0,1,0) and (1,1,0) have the cross product (0,0,-1),
// which points down and so outward.
constexpr int kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {4, 0, 3, 5},
                              {7, 6, 2, 1}, {5, 3, 2, 6}, {4, 7, 1, 0}};

// Above this z of the ground normal the object tilts to the ground.
constexpr float kSteepness = 0.71f;
// An object placed again where it already stands would creep by rounding (the corner
// placements start from the tilt they found last time): a result this close to the
// current transform leaves it as it is, so that a map read and written again is the same.
constexpr float kSettledHeight = 0.01f;
constexpr float kSettledTurn = 1e-4f;

// Compares z and the nine matrix entries but not x and y, which UpdatePlacement does not write
// back. A height difference of 0.005 counts as settled; 0.01 no longer does.
bool PlacementSettled(const VisVector_cl& a, const VisMatrix3x3_cl& ra, const VisVector_cl& b,
                      const VisMatrix3x3_cl& rb) {
    if (std::abs(a.z - b.z) >= kSettledHeight) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::abs(ra(r, c) - rb(r, c)) >= kSettledTurn) return false;
    return true;
}
// The share of the angle that one Tilt turns: 20 degrees off the ground becomes a turn of 18, and
// 2 remain for the next placement.
constexpr float kTiltFactor = 0.9f;
// In radians; a smaller turn is left out.
constexpr float kMinAngle = 0.001f;

// A vector without length gives zero instead of a division by zero. Callers test for that as the
// sign that there is no direction.
VisVector_cl Normalised(const VisVector_cl& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? VisVector_cl(v.x / length, v.y / length, v.z / length) : VisVector_cl(0, 0, 0);
}

VisVector_cl Sub(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl(a.x - b.x, a.y - b.y, a.z - b.z);
}

// True only if the box has no extent on any axis, which stands for a box not known yet. A box that
// is flat on one axis still gets placed.
bool IsDegenerate(const Actor& actor) {
    return actor.mBoxMin.x == actor.mBoxMax.x && actor.mBoxMin.y == actor.mBoxMax.y &&
           actor.mBoxMin.z == actor.mBoxMax.z;
}

// Fill local with EntityBox before calling Build. The corners are world positions for one rotation
// and position, so they are stale once either changes and must be built again.
struct Box {
    VisBoundingBox_cl local;
    VisVector_cl corners[8];

    void Build(const VisMatrix3x3_cl& rotation, const VisVector_cl& position) {
        for (int i = 0; i < 8; ++i) {
            const VisVector_cl c(kCorners[i][0] ? local.m_vMax.x : local.m_vMin.x,
                                 kCorners[i][1] ? local.m_vMax.y : local.m_vMin.y,
                                 kCorners[i][2] ? local.m_vMax.z : local.m_vMin.z);
            const VisVector_cl w = rotation * c;
            corners[i] = VisVector_cl(w.x + position.x, w.y + position.y, w.z + position.z);
        }
    }
    // The face whose outward normal points down the most; face 1 (the bottom, with a
    // straight-down normal) when none points down.
    int LowestFace(VisVector_cl& normal) const {
        int best = -1;
        float lowest = 0.0f;
        normal = VisVector_cl(0, 0, -1);
        for (int f = 0; f < 6; ++f) {
            const VisVector_cl& c0 = corners[kFaces[f][0]];
            const VisVector_cl n =
                Normalised(Sub(corners[kFaces[f][1]], c0).Cross(Sub(corners[kFaces[f][2]], c0)));
            // The strict comparison keeps the earlier face on a tie. A face without area has a
            // zero normal and is never chosen.
            if (n.z < lowest) lowest = n.z, best = f, normal = n;
        }
        return best < 0 ? 1 : best;
    }
    // z of the face's correction for a face normal turned up by s.
    float FaceCorrection(int face, float s) const {
        // Lifts the origin by its distance from the face the object lies on: with the lowest x at
        // -30, lying on that side and s = 1, the result is 30. The bottom face gives 0, which
        // takes the origin to be at the height of the bottom.
        switch (face) {
            case 0: return s * local.m_vMax.z;
            case 2: return -s * local.m_vMin.x;
            case 3: return s * local.m_vMax.x;
            case 4: return s * local.m_vMax.y;
            case 5: return -s * local.m_vMin.y;
            default: return 0.0f;
        }
    }
};

// The engine's box of the entity's model; false when there is none.
bool EntityBox(VisBaseEntity_cl* entity, VisBoundingBox_cl& box) {
    // Emptied first, so that a missing entity leaves a box that the test below turns down.
    box.SetEmpty();
    if (entity) VisPhysics_cl::GetEntityBoundingBox(entity, box);
    return box.m_vMin.x <= 3e38f && box.IsValid();
}

// Turns rotation toward the ground normal t (most of the way). The heading angle stays
// unless the object lies on one of its x faces.
void Tilt(VisMatrix3x3_cl& rotation, const VisVector_cl& up, const VisVector_cl& t, int face) {
    // The axis is perpendicular to both directions. When they are parallel the product is zero and
    // there is nothing to turn about.
    const VisVector_cl axis = Normalised(up.Cross(t));
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) return;
    // Rounding can push the dot product just past 1, where acos would give NaN; hence the clamp.
    const float angle = std::acos(std::clamp(up.Dot(t), -1.0f, 1.0f)) * kTiltFactor;
    if (std::fabs(angle) <= kMinAngle) return;
    // The axis is in world space but the turn is multiplied on the right, in the object's own
    // space, so it is first taken there with the transposed rotation.
    const VisMatrix3x3_cl turned = rotation * MatrixFromAxisAngle(rotation.TransformTransposed(axis), angle);
    const VisVector_cl before = VisMath_cl::MatrixToEuler(rotation);
    const VisVector_cl after = VisMath_cl::MatrixToEuler(turned);
    rotation = face == 2 || face == 3 ? VisMath_cl::EulerToMatrix(after.x, after.y, after.z)
                                      : VisMath_cl::EulerToMatrix(before.x, after.y, after.z);
}

} // namespace

// ---- mode and offset ----------------------------------------------------------------

void EGenericObject::SetPlacementMode(int mode) {
    // A hidden object is measured at the place it had before it was hidden.
    const VisVector_cl& p = mHidden ? mPositionBeforeHide : mPosition;
    if (mPlacementMode != kPlaceNone && mode == kPlaceNone) {
        // The offset changes meaning with the mode: a world height in kPlaceNone, a height above
        // ground in the others. On a floor at 120, an object at z 150 stores 150 here, and leaving
        // kPlaceNone turns that into 30. Switching between two other modes leaves the offset
        // alone.
        mHeightOffset = p.z;
    } else if (mPlacementMode == kPlaceNone && mode != kPlaceNone) {
        if (EScene* scene = GetScene()) mHeightOffset -= scene->GetGrid().GetFloorHeight(p);
    }
    mPlacementMode = mode;
    UpdatePlacement();
    if (mode == kPlacePhysics)
        EnablePhysics();
    else
        ERouteFinder::Get().UpdateObject(this);
}

void EGenericObject::SetHeightOffset(float offset) {
    // Taken before the offset is overwritten. The contents move by the difference and keep their
    // own heights: going from 10 to 25 takes an object inside from 40 to 55.
    const float change = offset - mHeightOffset;
    mHeightOffset = offset;
    ERouteFinder::Get().UpdateObject(this);
    InitChildren();
    // This object is only marked and gets placed later, by PlaceIfMoved for instance; the contents
    // below are placed at once.
    mTransformDirty = true;
    if (mType == kActorOpenHouse && EScene::IsEditorRunning())
        if (EScene* scene = GetScene())
            for (int32_t id : std::vector<int32_t>(mContainedIds)) {
                EGenericObject* inside = scene->FindObject(id);
                // Contents that the current player has selected are left out of the shift.
                if (!inside || inside->IsSelectedBy(GameState::CurrentPlayerIndex())) continue;
                inside->mHeightOffset += change;
                inside->mTransformDirty = true;
                inside->UpdatePlacement();
            }
}

void EGenericObject::PlaceIfMoved() {
    if (mTransformDirty) UpdatePlacement();
}

// ---- placement ----------------------------------------------------------------------

void EGenericObject::UpdatePlacement() {
    // A hidden object keeps its mark, so the placement is made up for once it is shown. Without an
    // entity the mark is dropped instead.
    if (!mTransformDirty || mHidden) return;
    if (!mEntity) {
        mTransformDirty = false;
        return;
    }
    // The mark stays set: placement is tried again once the box is known.
    if (IsDegenerate(*this)) return;
    // Placement works on copies, so that the result can be compared with the current transform
    // before anything is stored.
    VisVector_cl position = mPosition;
    VisMatrix3x3_cl rotation = mRotation;
    PlaceTransform(mPlacementMode, position, rotation, true);
    // Of the position only z is taken over: placement never shifts an object sideways.
    if (!PlacementSettled(position, rotation, mPosition, mRotation)) {
        mPosition.z = position.z;
        mRotation = rotation;
    }
    // Runs even if the old transform was kept.
    OnTransformChanged();
}

// Places a pose handed in by the caller and does not store it in the object's transform. Passing
// false for forObject means that a rotation set by hand does not hold the placement back. In
// kPlaceNone, kPlaceFloorCorners and kPlacePhysics the pose comes back unchanged.
void EGenericObject::ComputePlacement(VisVector_cl& position, VisMatrix3x3_cl& rotation) {
    if (IsDegenerate(*this)) return;
    switch (mPlacementMode) {
        case kPlaceAxisAligned:
        case kPlaceBoxEdges:
        case kPlaceAlignedCorners:
        case kPlaceSampled:
        case kPlaceCustom: PlaceTransform(mPlacementMode, position, rotation, false); break;
        default: break;
    }
}

void EGenericObject::PlaceTransform(int mode, VisVector_cl& position, VisMatrix3x3_cl& rotation,
                                    bool forObject) {
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    // For an object turned by hand, the corner, sampled and custom modes leave both the tilt and
    // the height alone.
    const bool handTurned = forObject && mManualRotation;
    switch (mode) {
        case kPlaceNone: position.z = mHeightOffset; break;
        case kPlaceAxisAligned: {
            position.z = grid.GetSurfaceHeight(position.x, position.y) + mHeightOffset;
            // Keeps the heading and drops the tilt: an x axis of (0.6, 0, 0.8) becomes (1, 0, 0),
            // with y at (0, 1, 0). If the x axis stands upright there is no heading to keep, and
            // the rotation stays.
            const VisVector_cl a = Normalised(VisVector_cl(rotation(0, 0), rotation(1, 0), 0));
            if (a.x != 0.0f || a.y != 0.0f)
                rotation.SetColumns(a, VisVector_cl(-a.y, a.x, 0), VisVector_cl(0, 0, 1));
            break;
        }
        case kPlaceBoxEdges: {
            Box box;
            if (!EntityBox(mEntity, box.local)) break;
            float d = 20000.0f;
            for (int i = 0; i < 8; ++i) {
                const VisVector_cl local((i & 1) ? box.local.m_vMin.x : box.local.m_vMax.x,
                                         (i & 2) ? box.local.m_vMin.y : box.local.m_vMax.y,
                                         (i & 4) ? box.local.m_vMin.z : box.local.m_vMax.z);
                const VisVector_cl w = rotation * local;
                const VisVector_cl corner(w.x + position.x, w.y + position.y, w.z + position.z);
                // Finds the smallest clearance of the eight corners. At z 100 with the lowest
                // corner 12 above the floor, d is 12 and the object drops to 88 plus the offset; a
                // corner 5 below the floor gives -5 and lifts it. The rotation stays as it is.
                d = std::min(d, corner.z - grid.GetFloorHeight(corner));
            }
            position.z = position.z - d + mHeightOffset;
            break;
        }
        case kPlaceAlignedCorners:
        case kPlaceFloorCorners: {
            if (handTurned) break;
            Box box;
            if (!EntityBox(mEntity, box.local)) break;
            const bool floors = mode == kPlaceFloorCorners;
            auto ground = [&](const VisVector_cl& c) {
                return floors ? grid.GetFloorHeight(c) : grid.GetSurfaceHeight(c.x, c.y);
            };
            box.Build(rotation, position);
            if (!floors) grid.GetNodeAt(position.x, position.y);
            VisVector_cl normal;
            const int face = box.LowestFace(normal);
            VisVector_cl q[4];
            for (int k = 0; k < 4; ++k) {
                q[k] = box.corners[kFaces[face][k]];
                // Drops the corner straight onto the ground, so the four points describe the
                // ground beneath the face.
                q[k].z = ground(q[k]);
            }
            const VisVector_cl up(-normal.x, -normal.y, -normal.z);
            // Four ground points need not lie in one plane, so the normals of the two triangles
            // are added. The products are taken in the reverse of the face's own order, which
            // makes the result point up.
            const VisVector_cl t =
                Normalised(Sub(q[2], q[0]).Cross(Sub(q[1], q[0])) + Sub(q[3], q[0]).Cross(Sub(q[2], q[0])));
            // A z of 0.71 is a slope of about 45 degrees; on steeper ground the object keeps its
            // rotation.
            if (t.z > kSteepness) Tilt(rotation, up, t, face);
            // The tilt has moved the corners sideways, so their ground heights are read again.
            box.Build(rotation, position);
            float h[4];
            for (int k = 0; k < 4; ++k) h[k] = ground(box.corners[kFaces[face][k]]);
            const float sum = h[0] + h[1] + h[2] + h[3];
            // On gentle ground the height is the mean of the four, on steep ground halfway between
            // the mean and the highest. Heights of 0, 0, 100 and 100 give 50 in the first case and
            // (200 + 400) / 8 = 75 in the second.
            if (t.z > kSteepness)
                position.z = sum * 0.25f + mHeightOffset;
            else
                position.z = (sum + 4.0f * std::max(std::max(h[0], h[1]), std::max(h[2], h[3]))) * 0.125f +
                             mHeightOffset;
            position.z += box.FaceCorrection(face, up.z);
            break;
        }
        case kPlaceSampled: {
            if (handTurned) break;
            Box box;
            if (!EntityBox(mEntity, box.local)) break;
            box.Build(rotation, position);
            VisVector_cl normal;
            const int face = box.LowestFace(normal);
            const VisVector_cl& a = box.corners[kFaces[face][0]];
            const VisVector_cl e1 = Sub(box.corners[kFaces[face][1]], a);
            const VisVector_cl e2 = Sub(box.corners[kFaces[face][3]], a);
            // Samples lie 64 units apart, starting at corner a. An edge of 150 gives 3 of them, at
            // 0, 64 and 128, and a short edge still gives one.
            const int k1 = 1 + int(e1.GetLength() / 64.0f), k2 = 1 + int(e2.GetLength() / 64.0f);
            const VisVector_cl n1 = Normalised(e1), n2 = Normalised(e2);
            float hmax = -32000.0f;
            VisVector_cl sum(0, 0, 0);
            for (int j = 0; j < k2; ++j)
                for (int i = 0; i < k1; ++i) {
                    const float x = a.x + 64.0f * (float(i) * n1.x + float(j) * n2.x);
                    const float y = a.y + 64.0f * (float(i) * n1.y + float(j) * n2.y);
                    // The highest sample decides the height, so a bump under the middle of a large
                    // object counts, which the four corners would miss.
                    hmax = std::max(hmax, grid.GetSurfaceHeight(x, y));
                    const VisVector_cl& n = grid.GetNodeAt(x, y).normal;
                    sum = VisVector_cl(sum.x + n.x, sum.y + n.y, sum.z + n.z);
                }
            const VisVector_cl up(-normal.x, -normal.y, -normal.z);
            // The sum needs no division by the number of samples, since only its direction is
            // used.
            const VisVector_cl t = Normalised(sum);
            if (t.z > kSteepness) Tilt(rotation, up, t, face);
            position.z = hmax + box.FaceCorrection(face, up.z);
            break;
        }
        case kPlacePhysics: {
            // Applies only to the object itself, with its physics active and no game state
            // present; otherwise the simulated height stands.
            if (!forObject || GameState::Current() || !mPhysicsActive) break;
            // The first placement only starts the count and drops the offset. Later ones add the
            // offset to z and then clear it, so each change acts once: offsets of 5 and then 3
            // raise the object by 8 in all, and mPhysicsHeightAccum holds 8.
            if (mPhysicsPlaced) {
                position.z += mHeightOffset;
                mPhysicsHeightAccum += mHeightOffset;
            } else {
                mPhysicsHeightAccum = 0.0f;
            }
            mHeightOffset = 0.0f;
            mPhysicsPlaced = true;
            break;
        }
        case kPlaceCustom: {
            if (handTurned) break;
            // In the editor the height starts from the offset before ApplyPlacement works on the
            // pose; a pose from ComputePlacement keeps the caller's z as its start.
            if (forObject && EScene::IsEditorRunning()) position.z = mHeightOffset;
            ApplyPlacement(position, rotation);
            break;
        }
        default: break;
    }
}
