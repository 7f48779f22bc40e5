/*
 * Divides the map into square cells that list the actors over them, with nodes at the cell corners
 * that hold ground height, normal and flags. AddActor files an actor by its box and records the
 * cell range, which RemoveActor needs unchanged to find it again. Queries share one result list,
 * so each new one discards the last, and stamp actors with a counter so that one lying in several
 * cells is listed once. Ground heights marked stale are cast again when next asked for. Walkable
 * triangles are kept apart, owned per actor and looked up through buckets.
 */
#include "Game/scene/scenegrid.h"

#include "Game/common/archive.h"
#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Helpers.h"
#include "Game/world/liquid.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Within this distance of a virtual floor's edge its obstacle height ramps up from the
// outline's top, so that the camera glides onto the floor instead of jumping.
BLVariable gSmoothCamFloorDist("q4_smooth_Camfloor_dist", 1000.0f, 0);

// One source shared by all grids. While it is null, AddFloors registers nothing.
EFloorTriangleSource gFloorSource = nullptr;

// Far below any ground, so that std::max drops it wherever a node has no obstacle or a point has
// no floor.
constexpr float kNoObstacle = -1e30f;
// One more node than cells per side, because each cell needs its four corners: 4 by 4 cells would
// take 5 by 5 nodes.
constexpr int kNodeCount = (ESceneGrid::W + 1) * (ESceneGrid::W + 1);
constexpr int kCellCount = ESceneGrid::W * ESceneGrid::W;
// Floor buckets: 128 units, one per node position.
constexpr int kBuckets = ESceneGrid::W + 1;

// Moves every corner 2.5 units away from the triangle along the sum of the unit
// directions away from its two neighbours, so that a walker on the edge stays on it.
void EnlargeTriangle(VisVector_cl (&p)[3], float amount) {
    // The new corners are gathered here and copied back at the end; written in place, the second
    // corner would be worked out from the first one's moved position.
    VisVector_cl moved[3];
    for (int k = 0; k < 3; ++k) {
        const VisVector_cl& c = p[k];
        VisVector_cl a = c - p[(k + 1) % 3];
        VisVector_cl b = c - p[(k + 2) % 3];
        a.Normalize();
        b.Normalize();
        // With the corner at (0, 0, 0) and neighbours at (10, 0, 0) and (0, 10, 0), the unit
        // directions are (-1, 0, 0) and (0, -1, 0), and an amount of 2.5 moves the corner to about
        // (-1.77, -1.77, 0). The shift lies in the triangle's plane, so the slope is kept.
        VisVector_cl dir = a + b;
        dir.Normalize();
        moved[k] = c + dir * amount;
    }
    for (int k = 0; k < 3; ++k) p[k] = moved[k];
}

// Height at (u, v) inside a cell from its corner heights (h10 is one node along x).
float Bilerp(float u, float v, float h00, float h10, float h01, float h11) {
    // Blends along x on both rows, then along y. Corners 0, 10, 20 and 30 at u = v = 0.5 give 5
    // and 25 for the rows, and 15 in all.
    return (u * h10 + (1 - u) * h00) * (1 - v) + v * (u * h11 + (1 - u) * h01);
}

} // namespace

void ESceneGrid::SetFloorTriangleSource(EFloorTriangleSource source) {
    gFloorSource = source;
}

EFloorTriangleSource ESceneGrid::GetFloorTriangleSource() {
    return gFloorSource;
}

// make_unique value-initialises its arrays, so the ambient masks and areas start at 0 and the
// nodes at their type's defaults.
ESceneGrid::ESceneGrid()
    : mCells(std::make_unique<BLList<Actor*>[]>(kCellCount)), mNodes(std::make_unique<Node[]>(kNodeCount)),
      mAmbientBits(std::make_unique<uint32_t[]>(kCellCount)), mAreas(std::make_unique<uint8_t[]>(kCellCount)),
      mFloorBuckets(size_t(kBuckets) * kBuckets), mFillStack(std::make_unique<int[]>(kCellCount)) {
    mResults.Reserve(512);
    for (VisVector_cl& p : mVisibleQuad) p = VisVector_cl(0, 0, 0);
}

ESceneGrid::~ESceneGrid() = default;

bool ESceneGrid::GetCellRange(float minX, float minY, float maxX, float maxY, CellRange& out) {
    out.minCol = ToIndex(minX);
    out.minRow = ToIndex(minY);
    out.maxCol = ToIndex(maxX);
    out.maxRow = ToIndex(maxY);
    // The outside test must come before the clamping, which would otherwise pull a far box onto
    // the edge cells. Columns -3..2 become 0..2, while -5..-2 return false with out left unclamped
    // and not fit for use.
    if (out.minCol >= W || out.minRow >= W || out.maxCol < 0 || out.maxRow < 0) return false;
    out.minCol = std::max(out.minCol, 0);
    out.minRow = std::max(out.minRow, 0);
    out.maxCol = std::min(out.maxCol, W - 1);
    out.maxRow = std::min(out.maxRow, W - 1);
    return true;
}

// ---- registration ---------------------------------------------------------------

void ESceneGrid::AddActor(Actor* a) {
    if (!a) return;
    CellRange r;
    // An actor wholly outside the grid is not filed, and its recorded range stays as it was.
    if (!GetCellRange(a->mBoxMin.x, a->mBoxMin.y, a->mBoxMax.x, a->mBoxMax.y, r)) return;
    // The clamped range is the only record of where the actor is listed; RemoveActor walks exactly
    // these cells.
    a->mCellMinX = r.minCol;
    a->mCellMinY = r.minRow;
    a->mCellMaxX = r.maxCol;
    a->mCellMaxY = r.maxRow;
    auto* liquid = a->mType == kActorLiquid ? static_cast<ELiquid*>(a) : nullptr;
    auto* vobject = a->mType == kActorVirtualObject ? static_cast<EVirtualObject*>(a) : nullptr;
    const float smooth = gSmoothCamFloorDist.GetFloat();
    const bool floor = vobject && vobject->IsVirtualFloor();
    const float floorTop = floor ? vobject->mPolygon.GetHighestZ() : 0.0f;
    for (int row = r.minRow; row <= r.maxRow; ++row) {
        for (int col = r.minCol; col <= r.maxCol; ++col) {
            // A cell is judged by the node at its low corner. Liquids and virtual objects are
            // tested at this one point, not over the cell's whole area.
            const float x = NodeCoord(col), y = NodeCoord(row);
            Node& node = GetNode(col, row);
            if (liquid) {
                // The skip also passes over the Append below, so a liquid is listed only in cells
                // whose node it covers, not in its whole box.
                if (!liquid->CoversPoint(x, y)) continue;
                // Only ever raises the ground: with the surface at 95, a node at 100 goes to 105
                // and one at 120 stays.
                if (liquid->RaisesGround())
                    node.surfaceHeight = std::max(node.surfaceHeight, liquid->GetSurfaceZ() + 10.0f);
            } else if (vobject) {
                if (!vobject->mPolygon.ContainsPoint(x, y)) continue;
                if (vobject->mFootPrint) node.flags |= kFootprint;
                if (vobject->mDustEffects) node.flags |= kDust;
                if (floor) {
                    const float d = vobject->mPolygon.GetDistance(VisVector_cl(x, y, 0), true, nullptr);
                    const float h = vobject->mHeight;
                    // With a top of 300, a height of 200 and a smoothing distance of 1000, a node
                    // 250 inside the edge gets 300 + 50 = 350, and from 1000 on it gets 500. A
                    // smoothing distance of 0 fails the comparison for distances of 0 or more, so
                    // it is not divided by. The value is assigned, so the floor filed last
                    // decides.
                    node.obstacleHeight = floorTop + (d < smooth ? d * h / smooth : h);
                }
            }
            mCells[CellIndex(col, row)].Append(a);
        }
    }
    // Queries raise the counter before they compare stamps, so 0 marks an actor that none has
    // listed yet.
    a->mQueryStamp = 0;
    if (a->mType == kActorOpenHouse || a->mType == kActorObject) AddFloors(a);
}

bool ESceneGrid::RemoveActor(Actor* a, bool force) {
    if (!a) return true;
    // An actor without a valid range counts as already removed. True therefore means the actor is
    // no longer filed, false that it was left in place.
    if (a->mCellMinX < 0 || a->mCellMinY < 0 || a->mCellMaxX < 0 || a->mCellMaxY < 0 || a->mCellMinX >= W ||
        a->mCellMinY >= W || a->mCellMaxX >= W || a->mCellMaxY >= W)
        return true;
    // Unless forced, an actor still spanning the same cells stays, which spares small moves the
    // refiling. The fresh indices are not clamped, so one overhanging the edge, -1 against a
    // stored 0, is taken out.
    if (!force && ToIndex(a->mBoxMin.x) == a->mCellMinX && ToIndex(a->mBoxMin.y) == a->mCellMinY &&
        ToIndex(a->mBoxMax.x) == a->mCellMaxX && ToIndex(a->mBoxMax.y) == a->mCellMaxY)
        return false;
    auto* vobject = a->mType == kActorVirtualObject ? static_cast<EVirtualObject*>(a) : nullptr;
    for (int row = a->mCellMinY; row <= a->mCellMaxY; ++row) {
        for (int col = a->mCellMinX; col <= a->mCellMaxX; ++col) {
            // Liquids and virtual objects are missing from cells whose node they did not cover;
            // the nodes there must be left alone.
            if (!mCells[CellIndex(col, row)].Remove(a)) continue;
            Node& node = GetNode(col, row);
            if (vobject) {
                if (vobject->mFootPrint) node.flags &= uint8_t(~kFootprint);
                if (vobject->mDustEffects) node.flags &= uint8_t(~kDust);
                if (vobject->IsVirtualFloor()) node.obstacleHeight = kNoObstacle;
            } else if (a->mType == kActorLiquid) {
                node.flags &= uint8_t(~kStale);
                // AddActor may have raised this node and kept no earlier height, so the ground has
                // to be cast again.
                CastNode(col, row);
            }
        }
    }
    if (a->mType == kActorOpenHouse || a->mType == kActorObject) RemoveFloors(a);
    // Marks the actor as unfiled, so a second removal ends at the range test above.
    a->mCellMinX = a->mCellMinY = a->mCellMaxX = a->mCellMaxY = -1;
    return true;
}

// ---- queries ---------------------------------------------------------------------

void ESceneGrid::BeginQuery() {
    // Emptied before a query checks its range, so a query that fails leaves no results of an
    // earlier one behind.
    mResults.RemoveAll();
    mResultCount = 0;
}

void ESceneGrid::AppendResult(Actor* a) {
    mResults.Add(a);
    mResultCount = mResults.GetCount();
}

bool ESceneGrid::QueryRange(const CellRange& r, uint32_t mask) {
    for (int row = r.minRow; row <= r.maxRow; ++row) {
        for (int col = r.minCol; col <= r.maxCol; ++col) {
            for (auto* n = mCells[CellIndex(col, row)].GetHead(); n; n = n->next) {
                Actor* a = n->value;
                // An actor over four cells is added at the first and skipped at the other three,
                // because its stamp then equals the counter. Actor types are single bits, so a
                // mask can ask for several kinds at once.
                if (a->mQueryStamp != mQueryCounter && (a->mType & mask)) {
                    AppendResult(a);
                    a->mQueryStamp = mQueryCounter;
                }
            }
        }
    }
    return mResultCount > 0;
}

bool ESceneGrid::FindActorsNearActor(Actor* a, float margin, uint32_t mask) {
    BeginQuery();
    if (!a) return false;
    CellRange r;
    if (!GetCellRange(a->mBoxMin.x - margin, a->mBoxMin.y - margin, a->mBoxMax.x + margin,
                      a->mBoxMax.y + margin, r))
        return false;
    ++mQueryCounter;
    // Stamping the actor itself first keeps it out of its own results.
    a->mQueryStamp = mQueryCounter;
    return QueryRange(r, mask);
}

bool ESceneGrid::FindAreaDustEffect(const VisVector_cl& position, BLString& effectFile) {
    effectFile = BLString();
    // True says that a virtual object lies near, not that an effect was found; effectFile may
    // still be empty. This uses the shared result list, so a caller's earlier results are gone.
    if (!FindActorsInSquare(position.x, position.y, position.z, 10.0f, kActorVirtualObject)) return false;
    for (int i = 0; i < GetResultCount() && effectFile.IsEmpty(); ++i) {
        auto* area = dynamic_cast<EVirtualObject*>(GetResult(i));
        if (area && area->mDustEffects && !area->mDustEffectFile.IsEmpty())
            effectFile = area->mDustEffectFile;
    }
    return true;
}

// Works by whole cells: an actor sharing a touched cell is returned even if it lies beyond r.
// Height plays no part, so callers needing more must test it themselves.
bool ESceneGrid::FindActorsInSquare(float x, float y, float /*z*/, float r, uint32_t mask) {
    BeginQuery();
    CellRange range;
    if (!GetCellRange(x - r, y - r, x + r, y + r, range)) return false;
    ++mQueryCounter;
    return QueryRange(range, mask);
}

bool ESceneGrid::FindActorsInRect(float x, float y, float width, float height, uint32_t mask) {
    BeginQuery();
    CellRange range;
    // Less one unit, so that a rectangle ending on a cell line does not take in the next cell: 128
    // wide from a cell line ends 127 units in.
    if (!GetCellRange(x, y, x + width - 1.0f, y + height - 1.0f, range)) return false;
    ++mQueryCounter;
    return QueryRange(range, mask);
}

bool ESceneGrid::FindVisibleActors(uint32_t mask) {
    BeginQuery();
    // Raised once for the whole visible area. Raising it for each cell would list an actor again
    // in every cell it spans.
    ++mQueryCounter;
    for (int row = std::max(mVisibleMinRow, 0); row <= std::min(mVisibleMaxRow, W - 1); ++row) {
        for (int col = std::max(mVisibleMinCol, 0); col <= std::min(mVisibleMaxCol, W - 1); ++col) {
            if (!(GetNode(col, row).flags & kVisible)) continue;
            const CellRange one{col, row, col, row};
            QueryRange(one, mask);
        }
    }
    return mResultCount > 0;
}

// Touches neither the results nor the stamps, so it can be called while walking the results of
// another query.
bool ESceneGrid::FindFirstActorInSquare(float x, float y, float /*z*/, float r, uint32_t mask) {
    CellRange range;
    if (!GetCellRange(x - r, y - r, x + r, y + r, range)) return false;
    for (int row = range.minRow; row <= range.maxRow; ++row)
        for (int col = range.minCol; col <= range.maxCol; ++col)
            for (auto* n = mCells[CellIndex(col, row)].GetHead(); n; n = n->next)
                if (n->value->mType & mask) return true;
    return false;
}

// ---- ground ----------------------------------------------------------------------

void ESceneGrid::CastNode(int col, int row) {
    Node& node = GetNode(col, row);
    const float x = NodeCoord(col), y = NodeCoord(row);
    TraceHitRecord hit;
    // The ground under vehicles and persons, not their roofs and heads: the heights are
    // cast again where a liquid goes, and a car standing there would stay a bump.
    if (TraceRay(VisVector_cl(x, y, 32000.0f), VisVector_cl(x, y, -32000.0f), TRACE_PHYSICS | TRACE_GROUND,
                 hit)) {
        VisVector_cl n = hit.normal;
        n.Normalize();
        node.normal = VisVector_cl(n.x, n.y, n.z, 1.0f);
        // Replaces the height whatever it was, a liquid's raise included, and leaves
        // obstacleHeight as it is.
        node.surfaceHeight = hit.point.z;
    } else {
        // Nothing under the node: the cast's empty result, height 0 and an upward normal.
        node.normal = VisVector_cl(0, 0, 1, 1);
        node.surfaceHeight = 0.0f;
    }
    // Without this, RefreshCell would cast the same node at every lookup.
    node.flags &= uint8_t(~kStale);
}

void ESceneGrid::RefreshCell(int col, int row) {
    const int cols[4] = {col, col + 1, col, col + 1};
    const int rows[4] = {row, row, row + 1, row + 1};
    bool stale = false;
    // One stale corner is enough to cast all four, since a height inside the cell is blended from
    // them all. When none is stale, a lookup costs only these flag tests.
    for (int k = 0; k < 4; ++k) stale = stale || (GetNode(cols[k], rows[k]).flags & kStale);
    if (!stale) return;
    for (int k = 0; k < 4; ++k) CastNode(cols[k], rows[k]);
}

float ESceneGrid::GetSurfaceHeight(float x, float y) {
    // 0.0078125 is 1/128, the cell size inverted. A point 320 units from the grid's low edge gives
    // 2.5: cell 2, halfway across.
    const float fx = (x + kHalfWorld) * 0.0078125f, fy = (y + kHalfWorld) * 0.0078125f;
    const int i = TruncateIndex(fx), j = TruncateIndex(fy);
    // Indices stop at W - 1 so that the corner nodes at i + 1 and j + 1 exist. Outside points get
    // the same height that GetNodeAt gives them.
    if (i < 0 || i >= W || j < 0 || j >= W) return -780.0f;
    RefreshCell(i, j);
    const float u = fx - float(i), v = fy - float(j);
    const float h00 = GetNode(i, j).surfaceHeight, h10 = GetNode(i + 1, j).surfaceHeight;
    const float h01 = GetNode(i, j + 1).surfaceHeight, h11 = GetNode(i + 1, j + 1).surfaceHeight;
    return Bilerp(u, v, h00, h10, h01, h11);
}

float ESceneGrid::GetObstacleHeight(float x, float y) {
    const float fx = (x + kHalfWorld) * 0.0078125f, fy = (y + kHalfWorld) * 0.0078125f;
    const int i = TruncateIndex(fx), j = TruncateIndex(fy);
    if (i < 0 || i >= W || j < 0 || j >= W) return -780.0f;
    RefreshCell(i, j);
    const float u = fx - float(i), v = fy - float(j);
    // The higher value is taken at each corner before blending; blending raw obstacle heights
    // would let kNoObstacle drag the result down. With ground at 100 and one corner's obstacle at
    // 300, the cell's centre is at 150.
    auto top = [this](int c, int r) {
        const Node& n = GetNode(c, r);
        return std::max(n.surfaceHeight, n.obstacleHeight);
    };
    const float h00 = top(i, j), h10 = top(i + 1, j), h01 = top(i, j + 1), h11 = top(i + 1, j + 1);
    return Bilerp(u, v, h00, h10, h01, h11);
}

float ESceneGrid::GetTopHeight(const VisVector_cl& p) {
    return std::max(GetSurfaceHeight(p.x, p.y), GetObstacleHeight(p.x, p.y));
}

float ESceneGrid::GetFloorHeight(const VisVector_cl& p) {
    // Registered floors count only up to p.z, so a floor overhead does not lift someone beneath
    // it. The ground counts even when it lies above p.z. Where no floor is found, kNoObstacle
    // loses to the ground.
    return std::max(GetSurfaceHeight(p.x, p.y), GetRegisteredFloorHeight(p.x, p.y, p.z));
}

const ESceneGrid::Node& ESceneGrid::GetNodeAt(float x, float y) {
    static const Node kOutside{VisVector_cl(0, 0, 1, 1), -780.0f, kNoObstacle, 0};
    const int i = ToIndex(x), j = ToIndex(y);
    if (!InGrid(i, j)) return kOutside;
    RefreshCell(i, j);
    // The cell's low-corner node itself, not a blend. The reference points into the grid, so later
    // casts and flag changes show through it.
    return GetNode(i, j);
}

uint8_t ESceneGrid::GetNodeFlags(float x, float y) const {
    const int i = ToIndex(x), j = ToIndex(y);
    if (!InGrid(i, j)) return 0;
    // Read as stored, without casting stale heights; that keeps the method const.
    return mNodes[NodeIndex(i, j)].flags;
}

bool ESceneGrid::IsVisibleAt(const VisVector_cl& p) const {
    // A point off the grid takes the state of the nearest edge cell, whereas GetNodeFlags answers
    // 0 for it.
    const int i = std::clamp(ToIndex(p.x), 0, W - 1), j = std::clamp(ToIndex(p.y), 0, W - 1);
    return (mNodes[NodeIndex(i, j)].flags & kVisible) != 0;
}

bool ESceneGrid::InvalidateHeights(float x, float y, float /*z*/, float r) {
    CellRange range;
    if (!GetCellRange(x - r, y - r, x + r, y + r, range)) return false;
    // One node beyond the cells on the high side, because cells 3..4 have corners 3..5. Nothing is
    // cast here; RefreshCell does that on the next height lookup.
    for (int row = range.minRow; row <= range.maxRow + 1; ++row)
        for (int col = range.minCol; col <= range.maxCol + 1; ++col) GetNode(col, row).flags |= kStale;
    return true;
}

void ESceneGrid::RecomputeHeights() {
    RecomputeHeightsInCells(0, 0, W, W);
}

void ESceneGrid::RecomputeHeightsInSquare(float x, float y, float /*z*/, float r) {
    CellRange range;
    if (!GetCellRange(x - r, y - r, x + r, y + r, range)) return;
    RecomputeHeightsInCells(range.minCol, range.minRow, range.maxCol + 1, range.maxRow + 1);
}

void ESceneGrid::RecomputeHeightsInCells(int minCol, int minRow, int maxCol, int maxRow) {
    minCol = std::max(minCol, 0), minRow = std::max(minRow, 0);
    // The limits are inclusive node indices, so they run to W and not to W - 1 as cells do.
    maxCol = std::min(maxCol, W), maxRow = std::min(maxRow, W);
    for (int row = minRow; row <= maxRow; ++row)
        for (int col = minCol; col <= maxCol; ++col) CastNode(col, row);
}

int ESceneGrid::GetWaterState(float x, float y, float r) {
    CellRange range;
    if (!GetCellRange(x - r, y - r, x + r, y + r, range)) return 0;
    int cells = 0, wet = 0;
    for (int row = range.minRow; row <= range.maxRow; ++row) {
        for (int col = range.minCol; col <= range.maxCol; ++col) {
            // More than one listed actor makes the answer 2 at once, wet or not. So 2 means that
            // the flags alone cannot settle it, 1 that all cells are wet and 0 that none is.
            if (mCells[CellIndex(col, row)].GetCount() > 1) return 2;
            ++cells;
            if (GetNode(col, row).flags & kWater) ++wet;
        }
    }
    if (wet == 0) return 0;
    return wet == cells ? 1 : 2;
}

bool ESceneGrid::IsInsideVirtualObject(float x, float y, float z, bool ignoreHeight) {
    // A cheap way out before the polygon tests. It relies on water flags that match the objects
    // filed, so these have to be set first.
    if (GetWaterState(x, y, 0.0f) == 0) return false;
    if (!FindActorsInSquare(x, y, z, 1.0f, kActorVirtualObject)) return false;
    // The flag stands for the length of the loop. The loop has no return inside, which is what
    // guarantees that the flag is cleared again.
    mTestingVirtualObjects = true;
    bool inside = false;
    for (int k = 0; k < mResultCount && !inside; ++k) {
        // The query's mask let only virtual objects through, so the static cast holds.
        auto* vo = static_cast<EVirtualObject*>(mResults[k]);
        if (!vo->IsWater() || vo->mPolygon.GetPointCount() == 0) continue;
        if (!vo->mPolygon.ContainsPoint(x, y)) continue;
        if (ignoreHeight || (z > vo->mBoxMin.z && z < vo->mBoxMax.z)) inside = true;
    }
    mTestingVirtualObjects = false;
    return inside;
}

// Only adds flags, testing each cell at its low-corner node; the last row and column of nodes
// belong to no cell and are not visited.
void ESceneGrid::MarkWater() {
    for (int row = 0; row < W; ++row) {
        for (int col = 0; col < W; ++col) {
            const float x = NodeCoord(col), y = NodeCoord(row);
            for (auto* n = mCells[CellIndex(col, row)].GetHead(); n; n = n->next) {
                if (n->value->mType != kActorVirtualObject) continue;
                auto* vo = static_cast<EVirtualObject*>(n->value);
                if (vo->IsWater() && vo->mPolygon.ContainsPoint(x, y)) {
                    GetNode(col, row).flags |= kWater;
                    break;
                }
            }
        }
    }
}

void ESceneGrid::RefreshWaterFlags() {
    // Cleared first, because MarkWater would leave the flags of water that has since gone.
    for (int k = 0; k < kNodeCount; ++k) mNodes[k].flags &= uint8_t(~kWater);
    MarkWater();
}

void ESceneGrid::MarkWaterFlags() {
    MarkWater();
}

// ---- visible area ----------------------------------------------------------------

int ESceneGrid::SetVisibleArea(const VisVector_cl& p1, const VisVector_cl& p2, const VisVector_cl& p3,
                               const VisVector_cl& p4) {
    const VisVector_cl pts[4] = {p1, p2, p3, p4};
    bool moved = false;
    for (int k = 0; k < 4; ++k)
        if (pts[k].GetDistanceTo(mVisibleQuad[k]) > 128.0f) moved = true;
    if (!moved) return 0;

    // The old flags are cleared by the old limits, so this has to run before the limits are
    // replaced below.
    for (int row = std::max(mVisibleMinRow, 0); row <= std::min(mVisibleMaxRow, W); ++row)
        for (int col = std::max(mVisibleMinCol, 0); col <= std::min(mVisibleMaxCol, W); ++col)
            GetNode(col, row).flags &= uint8_t(~kVisible);

    for (int k = 0; k < 4; ++k) mVisibleQuad[k] = pts[k];
    // Staying within 1..W - 2 leaves room for the fill below, which reaches one node beyond the
    // outline on every side.
    auto clampIndex = [](int v) { return std::clamp(v, 1, W - 2); };
    int minCol = W, minRow = W, maxCol = -1, maxRow = -1;
    for (int k = 0; k < 4; ++k) {
        const VisVector_cl& p = pts[k];
        const VisVector_cl& q = pts[(k + 1) % 4];
        // The edge starts one index below its first corner and ends one above its second. The four
        // points must come in order around the area, as each is joined to the next.
        const int x0 = clampIndex(ToIndex(p.x) - 1), y0 = clampIndex(ToIndex(p.y) - 1);
        const int x1 = clampIndex(ToIndex(q.x) + 1), y1 = clampIndex(ToIndex(q.y) + 1);
        minCol = std::min({minCol, x0, x1}), maxCol = std::max({maxCol, x0, x1});
        minRow = std::min({minRow, y0, y1}), maxRow = std::max({maxRow, y0, y1});
        // Integer line from (x0, y0) to (x1, y1): steps along x when the slope lies within
        // -1..1, else along y.
        const int dx = x1 - x0, dy = y1 - y0;
        if (std::abs(dy) <= std::abs(dx)) {
            const int step = dx >= 0 ? 1 : -1;
            for (int i = 0; i <= std::abs(dx); ++i) {
                const int x = x0 + i * step;
                // From (2, 3) to (6, 5) the nodes are (2, 3), (3, 4), (4, 4), (5, 5) and (6, 5).
                // In this branch dx is 0 only when dy is 0 too, a single node, and the test then
                // avoids dividing by zero.
                const int y = dx == 0 ? y0 : y0 + int(std::lround(double(dy) * i / std::abs(dx)));
                GetNode(x, y).flags |= kVisible;
            }
        } else {
            const int step = dy >= 0 ? 1 : -1;
            for (int i = 0; i <= std::abs(dy); ++i) {
                const int y = y0 + i * step;
                // dy is larger than dx in size here, so the divisor cannot be 0.
                const int x = x0 + int(std::lround(double(dx) * i / std::abs(dy)));
                GetNode(x, y).flags |= kVisible;
            }
        }
    }
    mVisibleMinCol = minCol, mVisibleMinRow = minRow, mVisibleMaxCol = maxCol, mVisibleMaxRow = maxRow;

    // Fill between the outline's runs, row by row.
    for (int row = minRow - 1; row <= maxRow + 1; ++row) {
        bool inSpan = false, passingOpening = false;
        for (int col = minCol - 1; col <= maxCol + 1; ++col) {
            Node& node = GetNode(col, row);
            const bool visible = (node.flags & kVisible) != 0;
            if (!inSpan) {
                if (visible) inSpan = passingOpening = true;
            } else if (passingOpening) {
                if (!visible) {
                    passingOpening = false;
                    node.flags |= kVisible;
                }
            } else if (visible) {
                inSpan = false;
            } else {
                node.flags |= kVisible;
            }
        }
    }
    return 1;
}

void ESceneGrid::CountVisible(int* counts, int& visibleCells, int& burningCells) const {
    // The two totals start afresh, but counts is added to, so the caller clears it. It may be
    // null, else it needs 32 entries: a mask of 20, bits 2 and 4, raises counts[2] and counts[4].
    visibleCells = burningCells = 0;
    for (int row = std::max(mVisibleMinRow, 0); row <= std::min(mVisibleMaxRow, W - 1); ++row) {
        for (int col = std::max(mVisibleMinCol, 0); col <= std::min(mVisibleMaxCol, W - 1); ++col) {
            if (!(mNodes[NodeIndex(col, row)].flags & kVisible)) continue;
            ++visibleCells;
            for (auto* n = mCells[CellIndex(col, row)].GetHead(); n; n = n->next) {
                if (n->value->mType == kActorFireObject && n->value->mBurning) {
                    ++burningCells;
                    // Several fires in a cell still make one burning cell.
                    break;
                }
            }
            // Only the bits that are set: a cell carries a few sounds of the 32.
            if (counts)
                for (uint32_t bits = mAmbientBits[CellIndex(col, row)]; bits; bits &= bits - 1)
                    ++counts[std::countr_zero(bits)];
        }
    }
}

// ---- ambient masks ---------------------------------------------------------------

void ESceneGrid::ClearAmbientBits() {
    std::fill(mAmbientBits.get(), mAmbientBits.get() + kCellCount, 0u);
}

void ESceneGrid::ApplyAmbient(const EPolygon& polygon, uint32_t bits, bool add) {
    if (polygon.GetPointCount() == 0) return;
    CellRange r;
    if (!GetCellRange(polygon.mBoundsMin.x, polygon.mBoundsMin.y, polygon.mBoundsMax.x, polygon.mBoundsMax.y,
                      r))
        return;
    for (int row = r.minRow; row <= r.maxRow; ++row) {
        for (int col = r.minCol; col <= r.maxCol; ++col) {
            if (!polygon.ContainsPoint(NodeCoord(col), NodeCoord(row))) continue;
            uint32_t& mask = mAmbientBits[CellIndex(col, row)];
            // Adding 2 to a mask of 5 gives 7, and removing it gives 5 again. A bit is either set
            // or clear, with no count of the polygons behind it.
            mask = add ? (mask | bits) : (mask & ~bits);
        }
    }
}

void ESceneGrid::AddAmbientPolygon(const EPolygon& polygon, uint32_t bits) {
    ApplyAmbient(polygon, bits, true);
}

void ESceneGrid::RemoveAmbientPolygon(const EPolygon& polygon, uint32_t bits) {
    ApplyAmbient(polygon, bits, false);
}

// ---- floors ----------------------------------------------------------------------

int ESceneGrid::BucketIndex(float v) {
    // Written as a negated range so that NaN is caught too and lands in bucket 0. It also keeps
    // huge values from the conversion to int, which is undefined when the result does not fit.
    if (!(v > -kWorldSize && v < kWorldSize)) return v > 0 ? kBuckets - 1 : 0;
    // The shift divides by 128: a sum of 300 gives bucket 2. Points beyond the edge share the edge
    // bucket, for filing and lookup alike.
    return std::clamp((int(v) + int(kHalfWorld)) >> 7, 0, kBuckets - 1);
}

bool ESceneGrid::HasFloors(Actor* actor) const {
    for (const FloorEntry& e : mFloorEntries)
        if (e.actor == actor) return true;
    return false;
}

std::vector<ESceneGrid::FloorTriangle> ESceneGrid::GetFloorTriangles(Actor* actor) const {
    std::vector<FloorTriangle> out;
    for (const FloorEntry& e : mFloorEntries)
        if (e.actor == actor)
            for (const auto& tri : e.triangles) out.push_back(*tri);
    return out;
}

void ESceneGrid::AddFloors(Actor* actor) {
    // An actor has at most one entry. RemoveFloors drops only the first it meets, so a second
    // would stay behind.
    if (!gFloorSource || HasFloors(actor)) return;
    std::vector<VisVector_cl> corners;
    if (!gFloorSource(actor, corners)) return;
    FloorEntry entry{actor, {}};
    // Three corners make a triangle and an incomplete rest is ignored: 7 corners give two
    // triangles.
    for (size_t k = 0; k + 2 < corners.size(); k += 3) {
        VisVector_cl p[3] = {corners[k], corners[k + 1], corners[k + 2]};
        VisVector_cl normal = (p[2] - p[0]).Cross(p[1] - p[0]);
        // At unit length, z is the cosine of the slope, so the bound of 0.8 lets through faces
        // tilted by less than about 37 degrees.
        normal.Normalize();
        // Either winding counts as long as the face is level enough to walk on.
        if (std::fabs(normal.z) <= 0.8f) continue;
        EnlargeTriangle(p, 2.5f);
        // Allocated one by one because the buckets keep plain pointers: the triangle's address
        // must survive the growth of the vector and the move of the entry.
        auto tri = std::make_unique<FloorTriangle>();
        for (int c = 0; c < 3; ++c) tri->p[c] = p[c];
        entry.triangles.push_back(std::move(tri));
    }
    for (const auto& tri : entry.triangles) {
        float minX = tri->p[0].x, maxX = minX, minY = tri->p[0].y, maxY = minY;
        for (int c = 1; c < 3; ++c) {
            minX = std::min(minX, tri->p[c].x), maxX = std::max(maxX, tri->p[c].x);
            minY = std::min(minY, tri->p[c].y), maxY = std::max(maxY, tri->p[c].y);
        }
        // Filed in every bucket that the enlarged triangle's box touches, so a lookup needs to
        // search only the one bucket of its point. RemoveFloors works out the same range from the
        // same corners, so they must not change while registered.
        for (int by = BucketIndex(minY); by <= BucketIndex(maxY); ++by)
            for (int bx = BucketIndex(minX); bx <= BucketIndex(maxX); ++bx)
                mFloorBuckets[size_t(bx + by * kBuckets)].push_back(tri.get());
    }
    mFloorEntries.push_back(std::move(entry));
}

void ESceneGrid::RemoveFloors(Actor* actor) {
    for (auto it = mFloorEntries.begin(); it != mFloorEntries.end(); ++it) {
        if (it->actor != actor) continue;
        for (const auto& tri : it->triangles) {
            float minX = tri->p[0].x, maxX = minX, minY = tri->p[0].y, maxY = minY;
            for (int c = 1; c < 3; ++c) {
                minX = std::min(minX, tri->p[c].x), maxX = std::max(maxX, tri->p[c].x);
                minY = std::min(minY, tri->p[c].y), maxY = std::max(maxY, tri->p[c].y);
            }
            for (int by = BucketIndex(minY); by <= BucketIndex(maxY); ++by) {
                for (int bx = BucketIndex(minX); bx <= BucketIndex(maxX); ++bx) {
                    auto& bucket = mFloorBuckets[size_t(bx + by * kBuckets)];
                    // The pointers must leave the buckets before the entry is erased, since that
                    // frees the triangles and a later height lookup would follow them.
                    bucket.erase(std::remove(bucket.begin(), bucket.end(), tri.get()), bucket.end());
                }
            }
        }
        mFloorEntries.erase(it);
        // erase has made the iterator invalid, so the loop must not go on.
        return;
    }
}

float ESceneGrid::GetRegisteredFloorHeight(float x, float y, float z) const {
    float best = kNoObstacle;
    const auto& bucket = mFloorBuckets[size_t(BucketIndex(x) + BucketIndex(y) * kBuckets)];
    for (const FloorTriangle* tri : bucket) {
        const VisVector_cl* p = tri->p;
        bool candidate = false;
        for (int c = 0; c < 3; ++c)
            if (p[c].z <= z && p[c].z > best) candidate = true;
        if (!candidate) continue;
        // Inside in x-y, edges included; the sign follows the triangle's winding.
        float s[3];
        // Each value tells on which side of an edge the point lies. For (0, 0), (10, 0), (0, 10)
        // and the point (2, 2) they are 20, 60 and 20, all of one sign, so the point is inside.
        for (int k = 0; k < 3; ++k) {
            const VisVector_cl& a = p[k];
            const VisVector_cl& b = p[(k + 1) % 3];
            s[k] = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        }
        const bool inside = (s[0] >= 0 && s[1] >= 0 && s[2] >= 0) || (s[0] <= 0 && s[1] <= 0 && s[2] <= 0);
        if (!inside) continue;
        const VisVector_cl n = (p[1] - p[0]).Cross(p[2] - p[0]);
        // An upright triangle has no single height at a point, and the next line would divide by
        // zero.
        if (n.z == 0.0f) continue;
        // Solves the triangle's plane for z. Corners (0, 0, 100), (10, 0, 110) and (0, 10, 100)
        // give the normal (-100, 0, 100), so at (2, 2) the height is 100 + 200 / 100 = 102.
        const float h = p[0].z - (n.x * (x - p[0].x) + n.y * (y - p[0].y)) / n.z;
        // Keeps the highest floor not above z: with level floors at 0 and 300, a z of 250 finds 0.
        if (h <= z && h > best) best = h;
    }
    return best;
}

// ---- stored forms ----------------------------------------------------------------

bool ESceneGrid::WriteMapChunk(BLFile* file) {
    if (!file) return false;
    // The writes stop at the first failure. ReadMapChunk expects the same order: version, width,
    // areas.
    return file->WriteU32(kMapChunkVersion) && file->WriteU32(uint32_t(W)) &&
           file->Write(mAreas.get(), kCellCount) == kCellCount;
}

bool ESceneGrid::ReadMapChunk(BLFile* file) {
    SerializeScope scope("SceneGrid");
    if (!file) return false;
    uint32_t version = 0, width = 0;
    if (!file->ReadU32(version)) {
        ConPrintAndLog("?Scene grid in '%S' is cut short", file->GetName().GetText());
        return false;
    }
    // Only newer versions are refused; older ones are read in the same form.
    if (version > kMapChunkVersion) {
        ConPrintAndLog("?Invalid grid version.");
        return false;
    }
    if (!file->ReadU32(width)) {
        ConPrintAndLog("?Scene grid in '%S' is cut short", file->GetName().GetText());
        return false;
    }
    // The areas have a fixed size, so another width would put every row after the first in the
    // wrong place.
    if (width != uint32_t(W)) {
        ConPrintAndLog("?Invalid grid size.");
        return false;
    }
    // Read into a copy first so that a short file leaves the areas unchanged.
    std::vector<uint8_t> areas(kCellCount);
    if (file->Read(areas.data(), kCellCount) != kCellCount) {
        ConPrintAndLog("?Scene grid in '%S' is cut short", file->GetName().GetText());
        return false;
    }
    std::copy(areas.begin(), areas.end(), mAreas.get());
    return true;
}

bool ESceneGrid::SerializeTo(EArchive& archive) {
    archive.Write(int32_t(W));
    archive.Write(mAreas.get(), kCellCount);
    // The query count is the running grid's own (the actors' stamps are saved as 0): the
    // form keeps its place, with 0, so that a game read back saves the same again.
    archive.Write(int32_t(0));
    return true;
}

bool ESceneGrid::SerializeFrom(EArchive& archive) {
    int32_t width = 0;
    if (archive.Read(width) <= 0) return false;
    if (width != W) {
        ConPrintAndLog("?Invalid grid size: %i", width);
        return false;
    }
    std::vector<uint8_t> areas(kCellCount);
    // This read reports four more than the bytes of the areas, so comparing with kCellCount alone
    // would refuse a complete block.
    if (archive.Read(areas.data(), kCellCount) != 4 + kCellCount) {
        ConPrintAndLog("?Invalid grid size: %i", width);
        return false;
    }
    int32_t counter = 0;
    // Read only to move the archive past the field; the value is dropped. The areas are copied
    // after this last read, so a save that ends early leaves them unchanged.
    if (archive.Read(counter) <= 0) return false;
    std::copy(areas.begin(), areas.end(), mAreas.get());
    // The count goes on from the queries made while the game was read, which stamped the
    // actors already read: a stored count could meet one of those stamps.
    return true;
}

void ESceneGrid::ResetNodes() {
    for (int k = 0; k < kNodeCount; ++k) mNodes[k] = Node();
}

void ESceneGrid::Reset() {
    // Empties the lists without touching the actors, which keep the cell ranges recorded in them.
    for (int k = 0; k < kCellCount; ++k) mCells[k].Clear();
    ClearAmbientBits();
    std::fill(mAreas.get(), mAreas.get() + kCellCount, uint8_t(0));
    mFillTop = 0;
    ResetNodes();
    // The buckets' plain pointers go before the entries that own the triangles.
    for (auto& bucket : mFloorBuckets) bucket.clear();
    mFloorEntries.clear();
    mQueryCounter = 0;
    mVisibleMinRow = mVisibleMinCol = mVisibleMaxRow = mVisibleMaxCol = 0;
    mTestingVirtualObjects = false;
    for (VisVector_cl& p : mVisibleQuad) p = kUnsetPosition;
    mResults.RemoveAll();
    mResultCount = 0;
}

bool ESceneGrid::PushFill(int value) {
    // Holds at most kCellCount - 1 values. The caller must heed false, because the value is then
    // not stored.
    if (mFillTop >= kCellCount - 1) return false;
    mFillStack[mFillTop++] = value;
    return true;
}

bool ESceneGrid::PopFill(int& value) {
    if (mFillTop <= 0) return false;
    // The last value pushed comes out first: after 3 and 7, 7 is returned. On an empty stack,
    // value is left as it was.
    value = mFillStack[--mFillTop];
    return true;
}

void ESceneGrid::DrawDebug() const {
    const VColorRef magenta(255, 0, 255, 255), yellow(255, 255, 0, 255);
    for (int row = 0; row <= W; ++row) {
        for (int col = 0; col <= W; ++col) {
            const float x = NodeCoord(col), y = NodeCoord(row);
            // Heights are drawn as stored: the method is const and casts nothing, so a stale node
            // shows its old height.
            Vision::Game.DrawSingleLine(x, y, -800.0f, x, y, mNodes[NodeIndex(col, row)].surfaceHeight,
                                        magenta, 2.0f);
        }
    }
    for (const FloorEntry& e : mFloorEntries) {
        for (const auto& tri : e.triangles)
            for (int c = 0; c < 3; ++c)
                Vision::Game.DrawSingleLine(tri->p[c], tri->p[(c + 1) % 3], yellow, 2.0f);
    }
}
