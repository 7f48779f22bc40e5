/*
 * Holds an outline as an ordered list of heap points it owns, and answers questions about it by
 * walking the list edge by edge, joining the last point back to the first where the closing edge
 * counts. Steps that add a point record undo before the list changes and widen the bounds, which
 * only grow until they are measured anew. Adding, clearing, copying and reading points raise the
 * change count, so that users of the outline can notice. Containment and crossings use x and y
 * alone; the point searches and edge insertion measure in 3-D.
 */
#include "Game/scene/polygon.h"

#include "Game/common/archive.h"
#include "Game/state/Helpers.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vprofiling.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/mapstream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Stands in for infinity in empty bounds and in distances without an edge. Because the empty
// minimum lies above the empty maximum, the first point always replaces both.
constexpr float kHugeBounds = 1e30f;
constexpr float kPolygonLargestFloat = 3.4028235e38f;

// One recorder for all polygons of the process; null until one is installed.
EPolygonUndoRecorder gUndoRecorder = nullptr;

// The two profiling elements are registered once per process, under the next ids no
// other element uses.
void RegisterProfilingElements() {
    // The constructor runs this for each polygon, so the flag lets only the first one register.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The id is not reset between the names: the search for the second goes on from where the
    // first ended.
    int id = 1;
    for (const char* name : {"Polygon collision check", "Polygon orientation check"}) {
        while (VisProfiling_cl::GetElement(id)) ++id;
        VisProfiling_cl::AddElement(id, name, 1);
    }
}

// One 3-D debug line with the four colour bytes and a width.
void DrawLine3DCoords(float x1, float y1, float z1, float x2, float y2, float z2, VColorRef colour,
                      float width) {
    Vision::Game.DrawSingleLine(x1, y1, z1, x2, y2, z2, colour, width);
}

float PolygonDistance2D(float ax, float ay, float bx, float by) {
    const float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

float DistanceSquared3D(const EPolygonPoint& p, const VisVector_cl& q) {
    const float dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    return dx * dx + dy * dy + dz * dz;
}

// Squared 3-D distance from p to the segment a-b, the parameter found in 3-D.
float SegmentDistanceSquared3D(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& p) {
    // The division waits until both ends are ruled out. Two equal points give f = 0 and leave at
    // the first test, so f / h never divides by zero. For a = (0, 0, 0), b = (10, 0, 10), p = (5,
    // 0, 0): f = 50, h = 200, the foot is a quarter along and the result is 12.5.
    const VisVector_cl ab = b - a;
    const float f = ab.Dot(p - a);
    if (f <= 0.0f) return (p - a).GetLengthSquared();
    const float h = ab.GetLengthSquared();
    if (f >= h) return (p - b).GetLengthSquared();
    return (p - a - ab * (f / h)).GetLengthSquared();
}

} // namespace

void EPolygon::SetUndoRecorder(EPolygonUndoRecorder recorder) {
    gUndoRecorder = recorder;
}

EPolygonUndoRecorder EPolygon::GetUndoRecorder() {
    return gUndoRecorder;
}

EPolygon::EPolygon() {
    ResetBounds();
    RegisterProfilingElements();
}

EPolygon::~EPolygon() {
    // Undo entries are dealt with first, while the points still exist.
    ForgetUndoEntries();
    ReleasePoints();
}

// Has to run before the point list changes, so that the recorder sees the outline as it was. An
// installed recorder takes precedence, whether or not the editor runs; with recording switched off
// neither path is taken.
void EPolygon::RecordUndo(const char* action) {
    if (!mRecordUndo) return;
    if (gUndoRecorder)
        gUndoRecorder(this, action);
    else if (IsEditorRunning())
        PushUndoEntry(action);
}

// The list holds bare pointers, so the points are deleted first and the nodes after them; n->next
// stays readable because only the value is gone. Pointers to points kept elsewhere dangle
// afterwards. Bounds and change count are left to the caller.
void EPolygon::ReleasePoints() {
    for (auto* n = mPointList.GetHead(); n; n = n->next) delete n->value;
    mPointList.Clear();
}

void EPolygon::ResetBounds() {
    mBoundsMin = VisVector_cl(kHugeBounds, kHugeBounds, kHugeBounds, 1.0f);
    mBoundsMax = VisVector_cl(-kHugeBounds, -kHugeBounds, -kHugeBounds, 1.0f);
}

// Grows the box to take in p and never shrinks it; after points were removed or moved inwards only
// UpdateBounds gives a tight box.
void EPolygon::WidenBounds(const EPolygonPoint& p) {
    const float v[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
        // Two separate tests, not an else: after a reset the first point must set both ends. A
        // lone x of 7 makes the minimum and the maximum 7.
        if (v[k] < mBoundsMin[k]) mBoundsMin[k] = v[k];
        if (v[k] > mBoundsMax[k]) mBoundsMax[k] = v[k];
    }
}

// Uses up one identifier and hands back a point that is in no list yet; the caller must link it,
// or it is never released.
EPolygonPoint* EPolygon::MakePoint(const VisVector_cl& position) {
    auto* p = new EPolygonPoint;
    p->x = position.x;
    p->y = position.y;
    p->z = position.z;
    p->mSelected = false;
    p->mPointID = mNextPointID++;
    return p;
}

EPolygonPoint* EPolygon::GetPoint(int index) const {
    auto* n = mPointList.GetNth(index);
    return n ? n->value : nullptr;
}

// Walks the points rather than reading the bounds, so it is right even when points were moved
// without an update.
float EPolygon::GetHighestZ() const {
    float top = -kHugeBounds;
    for (auto* n = mPointList.GetHead(); n; n = n->next)
        if (n->value->z > top) top = n->value->z;
    return top;
}

void EPolygon::Clear() {
    ReleasePoints();
    ++mChangeCount;
}

void EPolygon::CopyPoints(const EPolygon& source) {
    // Copy first: source may be this polygon.
    std::vector<EPolygonPoint> copies;
    // Clearing this polygon would otherwise destroy the points still to be copied when source is
    // the same object.
    copies.reserve(size_t(source.GetPointCount()));
    for (auto* n = source.mPointList.GetHead(); n; n = n->next) copies.push_back(*n->value);
    const VisVector_cl bmin = source.mBoundsMin, bmax = source.mBoundsMax;
    ReleasePoints();
    ++mChangeCount;
    // Copying the whole record keeps each identifier and selection mark. No undo step is recorded
    // here, and the points do not pass through AddPoint.
    for (const EPolygonPoint& p : copies) mPointList.Append(new EPolygonPoint(p));
    mBoundsMin = bmin;
    mBoundsMax = bmax;
    ++mChangeCount;
}

void EPolygon::SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    mColor = VColorRef(r, g, b, a);
}

void EPolygon::SetPointSelected(EPolygonPoint* point, bool selected) {
    if (point) point->mSelected = selected;
}

void EPolygon::ClearPointMarks() {
    for (auto* n = mPointList.GetHead(); n; n = n->next) n->value->mSelected = false;
}

// Forwards to the virtual vector form, so a subclass that overrides that one sees both kinds of
// call.
EPolygonPoint* EPolygon::AddPoint(float x, float y, float z, bool atFront) {
    return AddPoint(VisVector_cl(x, y, z, 1.0f), atFront);
}

// The returned point belongs to the polygon. Undo is recorded before the point is made, so the
// recorder still sees the old list and the old next identifier.
EPolygonPoint* EPolygon::AddPoint(const VisVector_cl& position, bool atFront) {
    ++mChangeCount;
    RecordUndo("Add point");
    EPolygonPoint* p = MakePoint(position);
    WidenBounds(*p);
    if (atFront)
        mPointList.Prepend(p);
    else
        mPointList.Append(p);
    return p;
}

EPolygonPoint* EPolygon::InsertPointAfter(EPolygonPoint* after, float x, float y, float z) {
    return InsertPointAfter(after, VisVector_cl(x, y, z, 1.0f));
}

EPolygonPoint* EPolygon::InsertPointAfter(EPolygonPoint* after, const VisVector_cl& position) {
    // The count rises even when the insertion is then refused, so a raised count does not prove
    // that the outline changed.
    ++mChangeCount;
    auto* node = mPointList.Find(after);
    // Refusal comes before the undo step and before a point is made, so neither an empty step nor
    // an unowned point is left behind.
    if (!node || !after) return nullptr;
    RecordUndo("Insert point");
    EPolygonPoint* p = MakePoint(position);
    WidenBounds(*p);
    mPointList.InsertAfter(node, p);
    return p;
}

EPolygonPoint* EPolygon::InsertPoint(float x, float y, float z) {
    return InsertPoint(VisVector_cl(x, y, z, 1.0f));
}

// Measures each edge in 3-D and puts the new point behind the start of the nearest one; at equal
// distances the earlier edge wins. The walk runs before the point is linked, so the point is never
// measured against itself.
EPolygonPoint* EPolygon::InsertPoint(const VisVector_cl& position) {
    if (mPointList.GetCount() < 2) return AddPoint(position, false);
    RecordUndo("Insert point");
    EPolygonPoint* p = MakePoint(position);
    WidenBounds(*p);
    BLListNode<EPolygonPoint*>* bestNode = nullptr;
    float best = kPolygonLargestFloat;
    for (auto* n = mPointList.GetHead(); n; n = n->next) {
        auto* next = n->next;
        if (!next) {
            if (!mClosed) break;
            // The closing edge starts at the tail, so a point nearest to it lands at the back. In
            // a closed square (0, 0), (100, 0), (100, 100), (0, 100), the position (-5, 50)
            // becomes index 4.
            next = mPointList.GetHead();
        }
        const float d =
            SegmentDistanceSquared3D(n->value->GetPosition(), next->value->GetPosition(), position);
        if (d < best) {
            best = d;
            bestNode = n;
        }
    }
    if (bestNode)
        mPointList.InsertAfter(bestNode, p);
    else
        mPointList.Prepend(p);
    ++mChangeCount;
    return p;
}

namespace {

// Where the edge from a to b crosses the line at y, if it does: the lower end counts, the
// upper does not, so a vertex on the line is crossed once.
bool PolygonEdgeCrossing(const EPolygonPoint& a, const EPolygonPoint& b, float y, float& x) {
    // A horizontal edge fails both ranges, so the division below never has a zero height. An edge
    // from (0, 0) to (10, 20) crosses y = 5 at x = 2.5.
    if (!((a.y <= y && y < b.y) || (b.y <= y && y < a.y))) return false;
    x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
    return true;
}

} // namespace

// Counts the crossings to the right of the point and flips the answer at each. In the square from
// 0 to 10, the point (0, 5) has only the crossing at 10 beyond it and is inside; (10, 5) has none
// and is outside, as the comparison is strict.
bool EPolygon::ContainsPoint(float x, float y) const {
    if (!mClosed || !mPointList.GetHead()) return false;
    bool inside = false;
    for (auto* n = mPointList.GetHead(); n; n = n->next) {
        const EPolygonPoint& a = *n->value;
        const EPolygonPoint& b = *(n->next ? n->next : mPointList.GetHead())->value;
        float xc;
        if (PolygonEdgeCrossing(a, b, y, xc) && xc > x) inside = !inside;
    }
    return inside;
}

// Replaces what out held, so one vector can serve row after row. A closed outline crosses a row an
// even number of times, so the sorted values pair up into inside spans: the square from 0 to 10
// gives 0 and 10 at y = 5.
void EPolygon::RowCrossings(float y, std::vector<float>& out) const {
    out.clear();
    if (!mClosed || !mPointList.GetHead()) return;
    for (auto* n = mPointList.GetHead(); n; n = n->next) {
        const EPolygonPoint& a = *n->value;
        const EPolygonPoint& b = *(n->next ? n->next : mPointList.GetHead())->value;
        float xc;
        if (PolygonEdgeCrossing(a, b, y, xc)) out.push_back(xc);
    }
    std::sort(out.begin(), out.end());
}

float EPolygon::GetDistance(const VisVector_cl& position, bool outlineOnly, VisVector_cl* nearest) const {
    // Inside the area the answer is 0 and nearest is left untouched; a caller that needs the
    // outline point must ask with outlineOnly. Without points nearest stays untouched too, and the
    // result is 1e30.
    if (!outlineOnly && ContainsPoint(position.x, position.y)) return 0.0f;
    float best = kHugeBounds;
    const float px = position.x, py = position.y;
    for (auto* n = mPointList.GetHead(); n; n = n->next) {
        const EPolygonPoint& a = *n->value;
        const EPolygonPoint& b = *(n->next ? n->next : mPointList.GetHead())->value;
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float len2 = ex * ex + ey * ey;
        float d, cx, cy;
        // A zero-length edge gets t = 2, which leads to the last branch and measures to b, the
        // same place as a. This also covers an outline of one point, whose only edge runs from the
        // point to itself.
        const float t = len2 > 0.0f ? ((px - a.x) * ex + (py - a.y) * ey) / len2 : 2.0f;
        if (len2 > 0.0f && t >= 0.0f && t <= 1.0f) {
            cx = a.x + t * ex;
            cy = a.y + t * ey;
            d = PolygonDistance2D(px, py, cx, cy);
        } else if (t < 0.0f) {
            cx = a.x, cy = a.y;
            d = PolygonDistance2D(px, py, a.x, a.y);
        } else {
            cx = b.x, cy = b.y;
            d = PolygonDistance2D(px, py, b.x, b.y);
        }
        if (d < best) {
            best = d;
            if (nearest) *nearest = VisVector_cl(cx, cy, 0.0f, 1.0f);
        }
    }
    return best;
}

// Writes edgeStart, leftSide and edgeIndex only when an edge becomes the nearest so far. They keep
// the caller's values when the point is inside (result 0) or when there is no edge (result 1e30).
float EPolygon::GetEdgeDistance(const float* position, VisVector_cl& edgeStart, bool& leftSide,
                                bool outlineOnly, bool wrap, unsigned* edgeIndex) const {
    const float px = position[0], py = position[1];
    if (!outlineOnly && ContainsPoint(px, py)) return 0.0f;
    const int n = mPointList.GetCount();
    float best = kHugeBounds;
    unsigned index = 0;
    for (auto* node = mPointList.GetHead(); node; node = node->next, ++index) {
        auto* next = node->next;
        if (!next) {
            if (!wrap) break;
            next = mPointList.GetHead();
        }
        const EPolygonPoint& a = *node->value;
        const EPolygonPoint& b = *next->value;
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float len2 = ex * ex + ey * ey;
        float d;
        // A zero-length edge has no parameter: it is neither inside nor beyond an end.
        const bool hasT = len2 > 0.0f;
        const float t = hasT ? ((px - a.x) * ex + (py - a.y) * ey) / len2 : 0.0f;
        if (hasT && t > 0.0f && t < 1.0f) {
            d = PolygonDistance2D(px, py, a.x + t * ex, a.y + t * ey);
        } else if (!wrap && hasT && ((t < 0.0f && index == 0) || (t > 1.0f && int(index) == n - 2))) {
            d = 1000000.0f;
        } else {
            const float da = PolygonDistance2D(px, py, a.x, a.y), db = PolygonDistance2D(px, py, b.x, b.y);
            d = da < db ? da : db;
        }
        // Strictly less, so when a shared corner is the nearest place the earlier edge is
        // reported, and the side is judged against that edge.
        if (d < best) {
            best = d;
            edgeStart = VisVector_cl(a.x, a.y, 0.0f, 1.0f);
            // The sign of the 2-D cross product of the edge and the vector to the position; a
            // position exactly on the edge's line counts as left.
            leftSide = ex * (py - a.y) - ey * (px - a.x) >= 0.0f;
            if (edgeIndex) *edgeIndex = index;
        }
    }
    return best;
}

namespace {

// Distance from p to the edge a-b: the parameter found in x-y, the distance in 3-D.
float EdgeDistance3D(const EPolygonPoint& a, const EPolygonPoint& b, const VisVector_cl& p) {
    // The foot is found on the ground plan and then lifted to the edge's height there, so on
    // sloping edges this can exceed the true 3-D distance. For an edge from (0, 0, 0) to (10, 0,
    // 10) and p = (5, 0, 0) the foot is (5, 0, 5) and the result 5, not about 3.54. A vertical
    // edge has no ground length and is measured to a.
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float len2 = ex * ex + ey * ey;
    const float s = len2 > 0.0f ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / len2 : 0.0f;
    if (s <= 0.0f) return std::sqrt(DistanceSquared3D(a, p));
    if (s >= 1.0f) return std::sqrt(DistanceSquared3D(b, p));
    const VisVector_cl q(a.x + s * ex, a.y + s * ey, a.z + s * (b.z - a.z));
    return q.GetDistanceTo(p);
}

// The two points are borrowed from the polygon's list and are valid only while that list stays
// unchanged; the callers copy them out at once.
struct EdgeHit {
    const EPolygonPoint* first = nullptr;
    const EPolygonPoint* second = nullptr;
    int index = 0;
    float distance = 0.0f;
};

// The edge nearest position, the closing edge included when the outline is
// closed; stops early at an edge nearer than within. False when there is no edge.
bool NearestEdge(const BLList<EPolygonPoint*>& points, bool closed, const VisVector_cl& position,
                 float within, EdgeHit& hit) {
    if (points.GetCount() < 2) return false;
    float best = kPolygonLargestFloat;
    bool found = false;
    int i = 0;
    for (auto* n = points.GetHead(); n; n = n->next, ++i) {
        auto* next = n->next;
        if (!next) {
            if (!closed) break;
            next = points.GetHead();
        }
        const float d = EdgeDistance3D(*n->value, *next->value, position);
        if (d < best) {
            best = d;
            hit = {n->value, next->value, i, d};
            found = true;
            // Every edge passed so far was at least within away, so the first edge below the limit
            // is also the nearest so far. With distances 30, 8, 2 and a limit of 10 the answer is
            // the edge at 8.
            if (d < within) return true;
        }
    }
    return found;
}

} // namespace

bool EPolygon::FindEdgeWithin(const VisVector_cl& position, EPolygonPoint& first, EPolygonPoint& second,
                              float within) const {
    EdgeHit hit;
    if (!NearestEdge(mPointList, mClosed, position, within, hit)) return false;
    // Hands out copies, so changing them does not move the polygon's points. On failure both
    // outputs stay as they were.
    first = *hit.first;
    second = *hit.second;
    return true;
}

bool EPolygon::FindNearestEdgeIndex(const VisVector_cl& position, int& first, int& second,
                                    float within) const {
    EdgeHit hit;
    if (!NearestEdge(mPointList, mClosed, position, within, hit)) return false;
    first = hit.index;
    // Not wrapped round: the closing edge of a four-point outline gives 3 and 4, where 4 is the
    // point count and no valid index.
    second = hit.index + 1;
    return true;
}

bool EPolygon::FindNearestEdge(const VisVector_cl& position, float& distance, EPolygonPoint& first,
                               EPolygonPoint& second) const {
    // Distances are never negative: no early stop.
    EdgeHit hit;
    if (!NearestEdge(mPointList, mClosed, position, 0.0f, hit)) return false;
    first = *hit.first;
    second = *hit.second;
    distance = hit.distance;
    return true;
}

// Measures each point against the segment, with the foot clamped to its ends, so points behind
// from or beyond to count by their distance to that end. Equal ends reduce the segment to a single
// position. The limit itself still counts as a hit.
EPolygonPoint* EPolygon::PickPoint(const VisVector_cl& from, const VisVector_cl& to,
                                   float maxDistance) const {
    const VisVector_cl dir = to - from;
    const float len2 = dir.GetLengthSquared();
    EPolygonPoint* best = nullptr;
    float bestD = 0.0f;
    for (auto* n = mPointList.GetHead(); n; n = n->next) {
        const VisVector_cl p = n->value->GetPosition();
        float t = len2 > 0.0f ? (p - from).Dot(dir) / len2 : 0.0f;
        if (t < 0.0f) t = 0.0f;
        if (t > 1.0f) t = 1.0f;
        const float d = (from + dir * t - p).GetLength();
        if (d <= maxDistance && (!best || d < bestD)) {
            best = n->value;
            bestD = d;
        }
    }
    return best;
}

EPolygonPoint* EPolygon::FindNearestPointExcept(const VisVector_cl& position,
                                                const EPolygonPoint* skip) const {
    return FindNearestPointExcept(position, skip, skip);
}

// Compares squared distances, which keep the order without a square root. Null skips exclude
// nothing; the result is null when no point is left to compare.
EPolygonPoint* EPolygon::FindNearestPointExcept(const VisVector_cl& position, const EPolygonPoint* skip1,
                                                const EPolygonPoint* skip2) const {
    EPolygonPoint* best = nullptr;
    float bestD = 0.0f;
    for (auto* n = mPointList.GetHead(); n; n = n->next) {
        if (n->value == skip1 || n->value == skip2) continue;
        const float d = DistanceSquared3D(*n->value, position);
        if (!best || d < bestD) {
            best = n->value;
            bestD = d;
        }
    }
    return best;
}

EPolygonPoint* EPolygon::FindPointNear(float x, float y, float z) const {
    EPolygonPoint* best = FindNearestPointExcept(VisVector_cl(x, y, z), nullptr, nullptr);
    // 400 is 20 squared, to match the squared distance; a point exactly 20 units away is still
    // found.
    if (best && DistanceSquared3D(*best, VisVector_cl(x, y, z)) <= 400.0f) return best;
    return nullptr;
}

bool EPolygon::FindFirstEdgeCrossing(float x1, float y1, float x2, float y2, float& t, int& edge) const {
    edge = -1;
    // Starts above any parameter on the segment, so the first hit always replaces it. Without a
    // crossing the caller gets t = 100 and edge = -1.
    t = 100.0f;
    int i = 0;
    for (auto* n = mPointList.GetHead(); n; n = n->next, ++i) {
        const EPolygonPoint& a = *n->value;
        const EPolygonPoint& b = *(n->next ? n->next : mPointList.GetHead())->value;
        double u;
        // Strictly less: a segment through a corner shared by two edges reports the one that comes
        // first in the list when both give the same parameter.
        if (IntersectSegments2D(x1, y1, x2, y2, a.x, a.y, b.x, b.y, &u, nullptr, nullptr) && float(u) < t) {
            t = float(u);
            edge = i;
        }
    }
    return edge >= 0;
}

bool EPolygon::CollectEdgeCrossings(float x1, float y1, float x2, float y2, BLArray<float>& params,
                                    BLArray<int>& edges) const {
    // The arrays may already hold entries from other calls; the answer tells whether this call
    // added some, not whether they are empty.
    const int before = edges.GetCount();
    int i = 0;
    for (auto* n = mPointList.GetHead(); n; n = n->next, ++i) {
        const EPolygonPoint& a = *n->value;
        const EPolygonPoint& b = *(n->next ? n->next : mPointList.GetHead())->value;
        double u;
        if (IntersectSegments2D(x1, y1, x2, y2, a.x, a.y, b.x, b.y, &u, nullptr, nullptr)) {
            params.Add(float(u));
            edges.Add(i);
        }
    }
    // Exchange sort of both arrays together; equal parameters keep their order.
    const int count = params.GetCount() < edges.GetCount() ? params.GetCount() : edges.GetCount();
    // Runs over old and new entries alike and swaps both arrays in step, so that edges[k] keeps
    // belonging to params[k]: parameters 0.7, 0.2 with edges 0, 2 become 0.2, 0.7 with 2, 0.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int k = 0; k + 1 < count; ++k) {
            if (params[k + 1] < params[k]) {
                std::swap(params[k], params[k + 1]);
                std::swap(edges[k], edges[k + 1]);
                swapped = true;
            }
        }
    }
    return edges.GetCount() > before;
}

// UpdateBounds alone does not raise the change count; code that moves points through their
// pointers should come here.
void EPolygon::Update() {
    UpdateBounds();
    ++mChangeCount;
}

// The mean of the corner points, not the centroid of the area: several points close together pull
// it towards them. Without points it is the origin.
VisVector_cl& EPolygon::GetCenter(VisVector_cl& out) const {
    out = VisVector_cl(0, 0, 0, 1.0f);
    const int n = mPointList.GetCount();
    if (n == 0) return out;
    for (auto* p = mPointList.GetHead(); p; p = p->next) out += p->value->GetPosition();
    if (n > 1) out *= 1.0f / float(n);
    // Summing and scaling positions may have touched w, so it is set back to 1.
    out.w = 1.0f;
    return out;
}

bool EPolygon::IsCounterClockwise() const {
    const int n = mPointList.GetCount();
    if (n < 2) return false;
    std::vector<const EPolygonPoint*> pts;
    pts.reserve(size_t(n));
    for (auto* p = mPointList.GetHead(); p; p = p->next) pts.push_back(p->value);
    const EPolygonPoint& last = *pts[size_t(n - 1)];
    // Sums the cross products of neighbouring points, which gives twice the signed area; this
    // first term is the closing edge, counted even for an open line. The points (0, 0), (1, 0),
    // (1, 1) give 1, so counter-clockwise. An outline without area gives false.
    float s = last.x * pts[0]->y - last.y * pts[0]->x;
    for (size_t i = 0; i + 1 < size_t(n); ++i) s += pts[i]->x * pts[i + 1]->y - pts[i]->y * pts[i + 1]->x;
    return s > 0.0f;
}

float EPolygon::GetLength() const {
    float length = 0.0f;
    for (auto* p = mPointList.GetHead(); p && p->next; p = p->next)
        length += p->value->GetPosition().GetDistanceTo(p->next->value->GetPosition());
    return length;
}

// Measures the points directly, so stale bounds do not matter, and answers zero for an empty
// outline instead of the difference of the starting values.
void EPolygon::GetExtentXY(float& width, float& depth) const {
    float minX = kPolygonLargestFloat, minY = kPolygonLargestFloat, maxX = -kPolygonLargestFloat,
          maxY = -kPolygonLargestFloat;
    for (auto* p = mPointList.GetHead(); p; p = p->next) {
        const EPolygonPoint& q = *p->value;
        if (q.x < minX) minX = q.x;
        if (q.x > maxX) maxX = q.x;
        if (q.y < minY) minY = q.y;
        if (q.y > maxY) maxY = q.y;
    }
    if (!mPointList.GetHead()) {
        width = depth = 0.0f;
        return;
    }
    width = maxX - minX;
    depth = maxY - minY;
}

void EPolygon::UpdateBounds() {
    ResetBounds();
    for (auto* p = mPointList.GetHead(); p; p = p->next) WidenBounds(*p->value);
}

// Moves each corner by distance along the bisector of its two edges, not each edge by that much.
// Shrinking a square by 10 takes the corner (0, 0) to about (7.07, 7.07), so its sides move in by
// 7.07.
void EPolygon::OffsetInto(float distance, bool shrink, EPolygon* target) const {
    if (!target) return;
    std::vector<EPolygonPoint> pts;
    for (auto* p = mPointList.GetHead(); p; p = p->next) pts.push_back(*p->value);
    const size_t n = pts.size();
    std::vector<VisVector_cl> moved;
    moved.reserve(n);
    // All new positions are worked out before target is emptied: target may be this polygon, and
    // ContainsPoint must see the unmoved outline throughout.
    for (size_t i = 0; i < n; ++i) {
        const EPolygonPoint& p = pts[i];
        // Adding n before the remainder keeps the unsigned index from wrapping below zero: for i =
        // 0 of four points this is index 3.
        const EPolygonPoint& prev = pts[(i + n - 1) % n];
        const EPolygonPoint& next = pts[(i + 1) % n];
        VisVector_cl u(prev.x - p.x, prev.y - p.y, 0.0f);
        VisVector_cl v(next.x - p.x, next.y - p.y, 0.0f);
        u.Normalize();
        v.Normalize();
        VisVector_cl b = u + v;
        b.Normalize();
        const VisVector_cl pos(p.x, p.y, p.z);
        VisVector_cl c;
        if (shrink) {
            c = pos + b * distance;
            // At an inward-pointing corner the bisector leads out of the area, so the side is
            // chosen by testing the moved point and taking the opposite direction if it landed
            // outside.
            if (!ContainsPoint(c.x, c.y)) c = pos - b * distance;
        } else {
            c = pos - b * distance;
            if (ContainsPoint(c.x, c.y)) c = pos + b * distance;
        }
        moved.push_back(VisVector_cl(c.x, c.y, p.z));
    }
    target->ReleasePoints();
    ++target->mChangeCount;
    // The refill goes through target's own AddPoint, so the points get fresh identifiers from
    // target and widen its bounds.
    for (const VisVector_cl& m : moved) target->AddPoint(m.x, m.y, m.z, false);
}

void EPolygon::ShrinkInto(float distance, EPolygon* target) const {
    OffsetInto(distance, true, target);
}

void EPolygon::GrowInto(float distance, EPolygon* target) const {
    OffsetInto(distance, false, target);
}

void EPolygon::DebugRender(bool markers) {
    if (!mPointList.GetHead()) return;
    int index = 0;
    for (auto* p = mPointList.GetHead(); p; p = p->next, ++index) {
        char text[16];
        std::snprintf(text, sizeof text, "%i", index);
        const EPolygonPoint& q = *p->value;
        Vision::Message.DrawMessage3D(text, q.GetPosition(), 1);
        if (markers) {
            const VisVector_cl half(20, 20, 20);
            const bool sel = q.mSelected;
            Vision::Game.DrawBoundingBox(VisBoundingBox_cl(q.GetPosition() - half, q.GetPosition() + half),
                                         sel ? VColorRef(100, 100, 255, 255) : VColorRef(255, 255, 255, 255),
                                         sel ? 10.0f : 1.0f);
        }
    }
    for (auto* p = mPointList.GetHead(); p && p->next; p = p->next) {
        const EPolygonPoint& a = *p->value;
        const EPolygonPoint& b = *p->next->value;
        // Lines run 1 unit above the points and the closing edge 2 units; an outline of a single
        // point draws no line.
        DrawLine3DCoords(a.x, a.y, a.z + 1.0f, b.x, b.y, b.z + 1.0f, mColor, 1.0f);
    }
    const EPolygonPoint* first = mPointList.GetHead()->value;
    const EPolygonPoint* last = mPointList.GetTail()->value;
    if (mClosed && first != last)
        DrawLine3DCoords(first->x, first->y, first->z + 2.0f, last->x, last->y, last->z + 2.0f, mColor, 1.0f);
}

bool EPolygon::WriteToFile(BLFile* file) {
    if (!file) return false;
    // The stored bounds must match the points written, even when those were moved without an
    // update. For an empty outline the inverted 1e30 bounds go out.
    UpdateBounds();
    bool ok = file->WriteU32(kFileVersion) && file->WriteU32(uint32_t(mPointList.GetCount()));
    for (auto* p = mPointList.GetHead(); ok && p; p = p->next) {
        const float xyz[3] = {p->value->x, p->value->y, p->value->z};
        ok = WriteFloatsToFile(file, xyz, 3);
    }
    // Alpha is not part of the stored form, so reading leaves the polygon's alpha as it was.
    const uint8_t tail[4] = {uint8_t(mClosed ? 1 : 0), mColor.r, mColor.g, mColor.b};
    ok = ok && file->Write(tail, 4) == 4 && WriteVectorToFile(file, mBoundsMin) &&
         WriteVectorToFile(file, mBoundsMax);
    return ok;
}

bool EPolygon::ReadFromFile(BLFile* file) {
    SerializeScope scope("Polygon");
    if (!file) return false;
    uint32_t version = 0;
    if (!file->ReadU32(version)) {
        ConPrintAndLog("?Polygon in '%S' is cut short", file->GetName().GetText());
        return false;
    }
    if (version > kFileVersion) {
        ConPrintAndLog("Invalid polygon version");
        return false;
    }
    uint32_t count = 0;
    const bool countRead = file->ReadU32(count);
    const long long remaining = (long long)file->GetLength() - file->GetPosition();
    // Each point takes 12 bytes, so the count is checked against the rest of the file before
    // anything is allocated: with 30 bytes left, 2 points pass and 3 are refused. The product is
    // formed in 64 bits so that a large count cannot wrap.
    if (!countRead || int32_t(count) < 0 || 12LL * count > remaining) {
        ConPrintAndLog("?Polygon in '%S' has an invalid point count %i", file->GetName().GetText(),
                       int(count));
        return false;
    }
    const int n = int(count);
    for (int i = 0; i < n; ++i) {
        float xyz[3];
        if (!ReadFloatsFromFile(file, xyz, 3)) return false; // cannot happen: the count was checked
        auto* p = new EPolygonPoint;
        p->x = xyz[0];
        p->y = xyz[1];
        p->z = xyz[2];
        p->mSelected = false;
        // Identifiers start at 0 for the points read; they are unique within the polygon only if
        // its list was empty before the call.
        p->mPointID = i;
        mPointList.Append(p);
    }
    bool ok = true;
    // Versions without the closed byte leave the flag at its present value.
    if (version >= 258) {
        uint8_t closed = 0;
        ok = file->Read(&closed, 1) == 1;
        if (ok) mClosed = closed != 0;
    }
    uint8_t rgb[3];
    ok = ok && file->Read(rgb, 3) == 3;
    if (ok) mColor.r = rgb[0], mColor.g = rgb[1], mColor.b = rgb[2];
    if (version >= 257) {
        ok = ok && ReadVectorFromFile(file, mBoundsMin) && ReadVectorFromFile(file, mBoundsMax);
    } else {
        // Older forms carry no bounds, so they are measured over the whole list, points from
        // before the call included.
        ResetBounds();
        for (auto* p = mPointList.GetHead(); p; p = p->next) {
            p->value->mSelected = false;
            WidenBounds(*p->value);
        }
    }
    // Also done after a short tail: the points already read stay in the list although the answer
    // is false.
    ++mChangeCount;
    mNextPointID = n;
    if (!ok) ConPrintAndLog("?Polygon in '%S' is cut short", file->GetName().GetText());
    return ok;
}

bool EPolygon::SerializeTo(EArchive& archive) {
    // Carries no version number, so the order and the types here must match SerializeFrom exactly.
    // The bounds go out as they stand, without the fresh measurement WriteToFile makes.
    archive.Write(uint32_t(mPointList.GetCount()));
    for (auto* p = mPointList.GetHead(); p; p = p->next) {
        archive.Write(p->value->x);
        archive.Write(p->value->y);
        archive.Write(p->value->z);
    }
    archive.Write(mClosed);
    archive.Write((unsigned char)mColor.r);
    archive.Write((unsigned char)mColor.g);
    archive.Write((unsigned char)mColor.b);
    archive.Write(mBoundsMin);
    archive.Write(mBoundsMax);
    return true;
}

bool EPolygon::SerializeFrom(EArchive& archive) {
    uint32_t count = 0;
    if (archive.Read(count) <= 0) return false;
    // Points are made only as their values arrive, so a damaged count cannot make the
    // reader allocate more than the archive holds.
    uint32_t i = 0;
    bool ok = true;
    for (; i < count; ++i) {
        float x, y, z;
        if (archive.Read(x) <= 0 || archive.Read(y) <= 0 || archive.Read(z) <= 0) {
            ok = false;
            break;
        }
        auto* p = new EPolygonPoint;
        p->x = x;
        p->y = y;
        p->z = z;
        p->mSelected = false;
        p->mPointID = int(i);
        mPointList.Append(p);
    }
    unsigned char r = 0, g = 0, b = 0;
    // The chain stops at the first value that fails, so later reads are not tried; the colour is
    // taken only when all three parts arrived.
    ok = ok && archive.Read(mClosed) > 0 && archive.Read(r) > 0 && archive.Read(g) > 0 && archive.Read(b) > 0;
    if (ok) mColor.r = r, mColor.g = g, mColor.b = b;
    ok = ok && archive.Read(mBoundsMin) > 0 && archive.Read(mBoundsMax) > 0;
    ++mChangeCount;
    // Here i is the number of points actually read, which is below count when the archive ended
    // early.
    mNextPointID = int(i);
    return ok;
}

// The huge value for a missing point makes it lose any search for the nearest.
float PointDistance(const VisVector_cl* a, const VisVector_cl* b) {
    if (!a || !b) return 1e30f;
    return a->GetDistanceTo(*b);
}

bool IsPointLeftOfLine(const float* a, const float* b, const float* c) {
    if (!a || !b || !c) return false;
    // Reads only the first two floats of each pointer. For a = (0, 0), b = (10, 0), c = (5, 3) the
    // product is 30, so c is left; swapping a and b turns the sign.
    return (c[1] - a[1]) * (b[0] - a[0]) - (b[1] - a[1]) * (c[0] - a[0]) >= 0.0f;
}
