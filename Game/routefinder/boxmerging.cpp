// Merging of neighbouring static boxes into fewer, larger ones: fewer shapes per cell
// and fewer corners for the searches to walk around, at little added empty volume.

#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routerobject.h"
#include "re_dodeziz/enginehelpers.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// The local axis with the largest half extent (x, then y, then z on ties) as a world
// vector of the box's full length along it.
VisVector_cl MainAxis(const EOrientedBox& box) {
    // With half extents 2, 5, 5 the x test fails and y wins its tie with z, giving the y column at
    // length 10.
    const VisVector_cl& e = box.mExtents;
    const int axis = e.x >= e.y && e.x >= e.z ? 0 : e.y >= e.z ? 1 : 2;
    return box.mOrientation.GetColumn(axis) * (2.0f * e[axis]);
}

// Chooses the axes of the box that is to enclose both: the longer main axis first, then two
// directions perpendicular to it, with the third also perpendicular to the other box's main axis.
VisMatrix3x3_cl MergeFrame(const EOrientedBox& a, const EOrientedBox& b) {
    const VisVector_cl ma = MainAxis(a), mb = MainAxis(b);
    const VisVector_cl u = ma.GetNormalized(), v = mb.GetNormalized();
    const float la = ma.GetLength(), lb = mb.GetLength();
    // Main axes within about a quarter of a degree, pointing the same or opposite ways, count as
    // parallel. Their cross product would be too short to give a dependable direction, so the
    // longer box's own orientation serves instead.
    if (std::fabs(u.Dot(v)) > 0.99999f) return la > lb ? a.mOrientation : b.mOrientation;
    const VisVector_cl first = (la >= lb ? ma : mb).GetNormalized();
    const VisVector_cl third = ma.Cross(mb).GetNormalized();
    const VisVector_cl second = first.Cross(third);
    VisMatrix3x3_cl frame;
    frame.SetColumns(first, second, third);
    return frame;
}

// Per frame axis the smallest and largest projection of both boxes' corners.
void ProjectCorners(const EOrientedBox& a, const EOrientedBox& b, const VisMatrix3x3_cl& frame, float lo[3],
                    float hi[3]) {
    for (int k = 0; k < 3; ++k) {
        lo[k] = 1e30f;
        hi[k] = -1e30f;
    }
    for (const EOrientedBox* box : {&a, &b}) {
        for (int i = 0; i < 8; ++i) {
            const VisVector_cl c = box->GetCorner(i);
            for (int k = 0; k < 3; ++k) {
                // Projections are measured from the world origin, which lets MergeBoxes rebuild
                // the world centre from the middles of lo and hi.
                const float p = c.Dot(frame.GetColumn(k));
                lo[k] = std::min(lo[k], p);
                hi[k] = std::max(hi[k], p);
            }
        }
    }
}

// The extents are half lengths, so each of the three contributes a factor of 2.
float BoxVolume(const EOrientedBox& box) {
    return 8.0f * box.mExtents.x * box.mExtents.y * box.mExtents.z;
}

} // namespace

// Works out the size of the merged box without creating it, so candidates can be judged cheaply.
// It has to use the same frame and projection as MergeBoxes, or the box judged would differ from
// the box built.
float MergedBoxVolume(const ECollisionBox& a, const ECollisionBox& b, VisVector_cl& halfExtents,
                      float& footprint) {
    const VisMatrix3x3_cl frame = MergeFrame(a.mBox, b.mBox);
    float lo[3], hi[3];
    ProjectCorners(a.mBox, b.mBox, frame, lo, hi);
    halfExtents = VisVector_cl((hi[0] - lo[0]) / 2.0f, (hi[1] - lo[1]) / 2.0f, (hi[2] - lo[2]) / 2.0f, 1.0f);
    const float x = halfExtents.x, y = halfExtents.y, z = halfExtents.z;
    // The upward face decides which two axes span the ground area; with x and y that is 2x times
    // 2y. A result outside 0 to 5 leaves footprint as the caller set it, so the caller must
    // initialise it.
    switch (ClassifyUpFace(frame, 0.0f)) {
        case 0:
        case 5: footprint = std::fabs(4.0f * x * y); break;
        case 1:
        case 3: footprint = std::fabs(4.0f * x * z); break;
        case 2:
        case 4: footprint = std::fabs(4.0f * y * z); break;
        default: break;
    }
    return 8.0f * x * y * z;
}

// Returns a new box that the caller owns. The order of the arguments matters: owner, factors and
// terrain name come from a, while b contributes only its corners.
ECollisionBox* MergeBoxes(const ECollisionBox& a, const ECollisionBox& b) {
    auto* merged = new ECollisionBox();
    const VisMatrix3x3_cl frame = MergeFrame(a.mBox, b.mBox);
    float lo[3], hi[3];
    ProjectCorners(a.mBox, b.mBox, frame, lo, hi);
    merged->Touch();
    merged->mBox.SetExtents(
        VisVector_cl((hi[0] - lo[0]) / 2.0f, (hi[1] - lo[1]) / 2.0f, (hi[2] - lo[2]) / 2.0f, 1.0f));
    merged->mOutlineDirty = true;
    merged->mID = ECollisionObject::NextID();

    VisMatrix3x3_cl ownerRotation;
    VisVector_cl ownerPosition(0, 0, 0, 1);
    Actor* owner = a.GetOwner();
    if (owner &&
        (owner->GetType() & (kActorObject | kActorHouse | kActorVehicle | kActorPerson | kActorOpenHouse))) {
        const auto* object = static_cast<const ERouterObject*>(owner);
        ownerRotation = object->mRotation;
        ownerPosition = object->mPosition;
    }
    // The transpose of a rotation is its inverse. The local pose is the world pose seen from the
    // owner, so that placing the box with the owner's pose gives this world box again: for an
    // unrotated owner at x = 100, a centre at x = 130 becomes offset 30.
    const VisMatrix3x3_cl ownerInverse = ownerRotation.GetTransposed();
    merged->SetLocalRotation(ownerInverse * frame, false);
    VisVector_cl centre(0, 0, 0, 1);
    for (int k = 0; k < 3; ++k) centre += frame.GetColumn(k) * (0.5f * (lo[k] + hi[k]));
    merged->SetLocalOffset(ownerInverse * (centre - ownerPosition), false);

    merged->Touch();
    // SetLocalRotation and SetLocalOffset also move the world box, so its centre and orientation
    // are set after them, and the outline is rebuilt last.
    merged->mBox.SetCenter(centre);
    merged->Touch();
    merged->mBox.SetOrientation(frame);
    merged->mOutlineDirty = true;
    merged->RefreshOutline();

    merged->mOwner = owner;
    for (int i = 0; i < ECollisionObject::kFactorCount; ++i) merged->mFactors[i] = a.mFactors[i];
    merged->mTerrainTypeName = a.mTerrainTypeName;
    // The kind depends on the owner, so mOwner must be set by now.
    merged->UpdateKind();
    merged->Touch();
    return merged;
}

// Returns the first acceptable partner, not the best one. The result is a position in a cell's
// list, valid only until that list changes.
bool ERouterGrid::FindMergePartner(ECollisionBox& shape, int32_t& cellIndex, int32_t& indexInCell) {
    CellRange r = GetCellRange(shape.GetBoundsMin(), shape.GetBoundsMax());
    // One extra cell on each side finds neighbours that don't share a cell with the shape; the
    // limits keep the range inside the grid.
    r.x0 = std::max(r.x0 - 1, 0);
    r.y0 = std::max(r.y0 - 1, 0);
    r.x1 = std::min(r.x1 + 1, kWidth - 1);
    r.y1 = std::min(r.y1 + 1, kHeight - 1);
    std::unordered_set<const ECollisionObject*> visited;
    // Half the box's diagonal, the radius of a sphere around it.
    const float rS = shape.mBox.mExtents.GetLength();
    const float volumeS = BoxVolume(shape.mBox);
    const float areaS = shape.mBox.GetFootprintArea(0.9f);
    // True when the underside is less than 50 above the ground at the centre. With ground at 0, an
    // underside at 30 passes (0 > -20) and one at 60 doesn't (0 > 10).
    const bool groundS = GetGroundHeight(shape.mBox.mCenter) > shape.GetBoundsMin().z - 50.0f;
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            const BLArray<ECollisionObject*>& cell = CellAt(x, y);
            for (int k = 0; k < cell.GetCount(); ++k) {
                ECollisionObject* c = cell[k];
                // A shape can lie in several cells; visited spares testing it again. Volumes are
                // skipped because the cast below is only right for boxes.
                if (c == &shape || c->GetKind() == ECollisionObject::kVolume || visited.count(c)) continue;
                if (!c->IsMergeable() || !ECollisionObject::HasSameFactors(*c, shape)) {
                    visited.insert(c);
                    continue;
                }
                auto& box = static_cast<ECollisionBox&>(*c);
                const float rC = box.mBox.mExtents.GetLength();
                // A quick rejection: if the enclosing spheres are more than 40 apart, so are the
                // boxes.
                if (box.mBox.mCenter.GetDistanceTo(shape.mBox.mCenter) > rC + rS + 40.0f) {
                    visited.insert(c);
                    continue;
                }
                // Overlapping space counts twice here, so the merged volume can be smaller than
                // the sum.
                const float sum = BoxVolume(box.mBox) + volumeS;
                VisVector_cl half;
                float footprint = 0.0f;
                const float m = MergedBoxVolume(shape, box, half, footprint);
                const float areaC = box.mBox.GetFootprintArea(0.9f);
                // For two boxes near the ground only the added ground area matters, not the added
                // volume; it must stay below 4900, such as 70 by 70.
                const bool flat = areaS > 0.0f && areaC > 0.0f && groundS &&
                                  GetGroundHeight(box.mBox.mCenter) > box.GetBoundsMin().z - 50.0f &&
                                  footprint - (areaS + areaC) < 4900.0f;
                // A sum of 10,000,000 merged into 11,000,000 passes the first test with ratio
                // 1.10. A sum of 1,000,000 merged into 1,300,000 fails that ratio but passes the
                // second, adding only 300,000. The lower limit on sum also keeps the division from
                // meeting zero.
                if (sum > 1.0f && sum < 1.25e8f && m > 1.0f &&
                    ((m / sum < 1.15f && m - sum < 3000000.0f) || m - sum < 400000.0f || flat)) {
                    cellIndex = x + y * kWidth;
                    indexInCell = k;
                    return true;
                }
                visited.insert(c);
            }
        }
    }
    return false;
}

// Merges pairs until no starting box finds a partner, keeping grid, owner lists and id map in
// step. The merged originals are deleted here, so other holders of their pointers must let go when
// released is called.
void ERouterGrid::OptimizeBoxes(ERouterOwnerMap& owners, ERouterShapeIdMap& shapeIds,
                                const std::function<void(ECollisionObject*)>& released) {
    // A grid that never held a shape has no cells yet: a map without obstacles.
    if (!mBlocks) return;
    std::unordered_set<const ECollisionObject*> visited;
    // The callback runs first, while the shape is still whole, and the delete comes last. Dropping
    // the address from visited matters because a later box may be allocated there and would
    // otherwise be skipped.
    auto forget = [&](ECollisionObject* shape) {
        if (released) released(shape);
        Remove(shape);
        auto id = shapeIds.find(shape->GetID());
        // The entry goes only if it really points to this shape.
        if (id != shapeIds.end() && id->second == shape) shapeIds.erase(id);
        visited.erase(shape);
        delete shape;
    };
    for (int row = 0; row < kHeight; ++row) {
        for (int column = 0; column < kWidth; ++column) {
            BLArray<ECollisionObject*>* existing = ExistingCell(column, row);
            if (!existing) continue;
            BLArray<ECollisionObject*>& cell = *existing;
            for (int i = 0; i < cell.GetCount(); ++i) {
                ECollisionObject* o = cell[i];
                if (visited.count(o) || o->GetKind() == ECollisionObject::kVolume) continue;
                int32_t partnerCell = 0, partnerIndex = 0;
                if (!o->IsMergeable() ||
                    !FindMergePartner(static_cast<ECollisionBox&>(*o), partnerCell, partnerIndex)) {
                    visited.insert(o);
                    continue;
                }
                // The partner is fetched at once, before inserting and removing change the cell
                // that the index refers to.
                ECollisionObject* w = CellAt(partnerCell)[partnerIndex];
                ECollisionBox* n =
                    MergeBoxes(static_cast<ECollisionBox&>(*o), static_cast<ECollisionBox&>(*w));

                // The merged box takes o's place with o's owner; w's owner loses w and,
                // with nothing left, its entry.
                std::vector<ECollisionObject*>& mine = owners[o->GetOwner()];
                // Overwriting o's slot keeps the order of the owner's list.
                auto at = std::find(mine.begin(), mine.end(), o);
                if (at != mine.end())
                    *at = n;
                else
                    mine.push_back(n);
                auto theirs = owners.find(w->GetOwner());
                // If o and w share an owner, this is the same list; it already holds n, so it
                // can't become empty here.
                if (theirs != owners.end()) {
                    std::vector<ECollisionObject*>& list = theirs->second;
                    list.erase(std::remove(list.begin(), list.end(), w), list.end());
                    if (list.empty()) owners.erase(theirs);
                }
                Insert(n);
                shapeIds.emplace(n->GetID(), n);
                forget(o);
                forget(w);
                // The cell's list has changed, so the scan restarts at index 0 after the
                // increment. The new box isn't in visited and can merge again. This ends because
                // each merge turns two shapes into one.
                i = -1;
            }
        }
    }
}
