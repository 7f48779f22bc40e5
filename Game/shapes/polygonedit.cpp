// The editor's steps on a polygon (remove, move, rotate, subdivide, optimise, heights,
// flatten) and the undo entry they record.

#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/polygonundo.h"
#include "platform/engine/vcollision.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Node = BLListNode<EPolygonPoint*>;

// Undo entries alive, so that a polygon being deleted can be forgotten by its entries.
std::vector<EPolygonUndoEntry*>& LiveEntries() {
    // A function-local static is built on first use, so entries made while other globals are still
    // being constructed find a ready list.
    static std::vector<EPolygonUndoEntry*> entries;
    return entries;
}

VisVector_cl Position(const Node* n) {
    return VisVector_cl(n->value->x, n->value->y, n->value->z);
}

// Squared 3-D distance of m from the segment a-c.
float SegmentDistanceSquared(const VisVector_cl& a, const VisVector_cl& c, const VisVector_cl& m) {
    const VisVector_cl ac = c - a;
    // f is the projection of m onto a-c, not yet divided by the length, so the two end cases need
    // no division. With a = (0,0,0), c = (10,0,0) and m = (4,3,0), f is 40 and h is 100; the foot
    // lies at 0.4 of the segment and the result is 9. When a and c coincide, f is 0 and the
    // distance to a is returned.
    const float f = ac.Dot(m - a);
    if (f <= 0.0f) return (m - a).GetLengthSquared();
    const float h = ac.GetLengthSquared();
    if (f >= h) return (m - c).GetLengthSquared();
    if (h > 0.0f) return (m - a - ac * (f / h)).GetLengthSquared();
    return 0.0f;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Undo entry

EPolygonUndoEntry::EPolygonUndoEntry(EPolygon* polygon, const char* action)
    : mSnapshot(new EPolygon), mEditedPolygon(polygon) {
    const bool named = action != nullptr;
    mDescription.Format("Edit Polygon%s%s", named ? ": " : "", named ? action : "");
    // Set before the copy: the snapshot is a polygon too and must not record undo steps of its
    // own.
    mSnapshot->mRecordUndo = false;
    if (polygon) mSnapshot->CopyPoints(*polygon);
    LiveEntries().push_back(this);
}

EPolygonUndoEntry::~EPolygonUndoEntry() {
    auto& live = LiveEntries();
    // The entry leaves the list before it dies, otherwise a later ForgetPolygon would write into
    // freed memory.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    delete mSnapshot;
}

int EPolygonUndoEntry::GetSize() const {
    return 20 * mSnapshot->GetPointCount() + 96;
}

// The current points are saved before the snapshot overwrites them, and the old snapshot is freed
// only after it has been copied back. Each call therefore leaves the opposite state stored, ready
// for the next undo or redo.
void EPolygonUndoEntry::Swap() {
    if (!mEditedPolygon) return;
    auto* now = new EPolygon;
    now->mRecordUndo = false;
    now->CopyPoints(*mEditedPolygon);
    mEditedPolygon->CopyPoints(*mSnapshot);
    delete mSnapshot;
    mSnapshot = now;
}

// Matches by address only, so it must run before that memory can be reused by another polygon. The
// entries stay in the history; only their pointer is cleared.
void EPolygonUndoEntry::ForgetPolygon(const EPolygon* polygon) {
    for (EPolygonUndoEntry* e : LiveEntries())
        if (e->mEditedPolygon == polygon) e->mEditedPolygon = nullptr;
}

void EPolygon::ForgetUndoEntries() {
    if (!LiveEntries().empty()) EPolygonUndoEntry::ForgetPolygon(this);
}

void EPolygon::PushUndoEntry(const char* action) {
    // The entry copies the points in its constructor, so this has to happen before the edit
    // touches them.
    EUndoDialog::Push(std::make_unique<EPolygonUndoEntry>(this, action));
}

bool EPolygon::IsEditorRunning() {
    return EScene::IsEditorRunning();
}

// ---------------------------------------------------------------------------------------
// Steps

void EPolygon::UnlinkPoint(BLListNode<EPolygonPoint*>* node) {
    // The list holds raw pointers, so the point is freed here. Callers must not use the point
    // afterwards.
    delete node->value;
    mPointList.RemoveNode(node);
}

void EPolygon::RemovePoint(EPolygonPoint* point) {
    if (Node* node = point ? mPointList.Find(point) : nullptr) {
        RecordUndo("Remove point");
        UnlinkPoint(node);
    }
    ++mChangeCount;
}

void EPolygon::RemovePointNear(float x, float y, float z) {
    RemovePointNear(VisVector_cl(x, y, z, 1.0f));
}

void EPolygon::RemovePointNear(const VisVector_cl& position) {
    Node* best = nullptr;
    float bestD = 0.0f;
    for (Node* n = mPointList.GetHead(); n; n = n->next) {
        const float d = (Position(n) - position).GetLengthSquared();
        if (!best || d < bestD) best = n, bestD = d;
    }
    // The limit is squared: a point must be closer than 20 units, and one at exactly 20 stays.
    // Among equally near points the first in the list goes.
    if (!best || !(bestD < 400.0f)) return;
    RecordUndo("Remove point");
    UnlinkPoint(best);
    ++mChangeCount;
}

void EPolygon::Move(float dx, float dy, float dz) {
    RecordUndo("Move");
    for (Node* n = mPointList.GetHead(); n; n = n->next)
        n->value->x += dx, n->value->y += dy, n->value->z += dz;
    // A shift moves the box by the same amount, so no recomputation from the points is needed.
    for (VisVector_cl* b : {&mBoundsMin, &mBoundsMax}) b->x += dx, b->y += dy, b->z += dz;
    ++mChangeCount;
}

void EPolygon::Rotate(float degrees) {
    RecordUndo("Rotate");
    VisVector_cl c;
    GetCenter(c);
    const float a = degrees * 3.1415927f / 180.0f;
    const float cs = std::cos(a), sn = std::sin(a);
    for (Node* n = mPointList.GetHead(); n; n = n->next) {
        // Both offsets are taken before x is overwritten, because the new y needs the old x too.
        // At 90 degrees an offset of (1, 0) becomes (0, 1); z is untouched.
        const float px = n->value->x - c.x, py = n->value->y - c.y;
        n->value->x = c.x + cs * px - sn * py;
        n->value->y = c.y + sn * px + cs * py;
    }
    UpdateBounds();
    ++mChangeCount;
}

void EPolygon::MovePoint(EPolygonPoint* point, float dx, float dy, float dz) {
    if (!point) return;
    RecordUndo("Move point");
    point->x += dx, point->y += dy, point->z += dz;
    UpdateBounds();
    ++mChangeCount;
}

void EPolygon::Subdivide(bool smooth) {
    if (mPointList.GetCount() < 2) return;
    RecordUndo("Subdivide");
    ++mChangeCount;
    // The edges that exist now; midpoints go in as the walk passes.
    std::vector<Node*> nodes;
    for (Node* n = mPointList.GetHead(); n; n = n->next) nodes.push_back(n);
    const size_t count = nodes.size();
    // A closed polygon has one edge more, from the last point back to the first: four points give
    // four edges, or three when open.
    const size_t edges = mClosed ? count : count - 1;
    for (size_t i = 0; i < edges; ++i) {
        Node* qa = nodes[i];
        Node* qb = nodes[(i + 1) % count];
        const VisVector_cl a = Position(qa), b = Position(qb);
        VisVector_cl m = (a + b) * 0.5f;
        if (smooth) {
            // The neighbours as the list holds them now: midpoints already inserted count.
            const VisVector_cl p = Position(qa->prev ? qa->prev : mPointList.GetTail());
            const VisVector_cl n = Position(qb->next ? qb->next : mPointList.GetHead());
            const VisVector_cl d0 = a - p, d1 = b - a, d2 = n - b;
            const float l0 = d0.GetLength(), l1 = d1.GetLength(), l2 = d2.GetLength();
            // Coincident neighbours give no direction to bend in: the plain midpoint stays.
            if (l0 > 0.0f && l1 > 0.0f && l2 > 0.0f) {
                // Each cross product, divided by the lengths, is the sine of the turn at one end
                // of the edge, so a straight run gets no bend. For the edge (0,0) to (10,0) with
                // neighbours (0,10) and (10,10), w is (0,0,-2) and the midpoint (5,0) moves
                // outward to (5,-2.5).
                const VisVector_cl w = d1.Cross(d0) / (l0 * l1) + d2.Cross(d1) / (l1 * l2);
                m += w.Cross(d1) * 0.125f;
            }
        }
        mPointList.InsertAfter(qa, MakePoint(VisVector_cl(m.x, m.y, m.z, 1.0f)));
    }
}

void EPolygon::Optimize() {
    if (mPointList.GetCount() < 3) return;
    RecordUndo("Optimize");
    ++mChangeCount;
    Node* q = mPointList.GetHead();
    for (;;) {
        Node* m = q->next;
        if (!m) break;
        Node* c = m->next;
        bool last = false;
        if (!c) {
            if (!mClosed) break;
            c = mPointList.GetHead();
            last = true;
        }
        // Squared again, so about 5.5 units. Between (0,0) and (100,0), a point at (50,5) gives 25
        // and goes, while (50,6) gives 36 and stays. Points dropped earlier are not measured again
        // against the longer segment. The head is never a candidate, nor is the tail of an open
        // polygon.
        if (SegmentDistanceSquared(Position(q), Position(c), Position(m)) < 30.0f) {
            UnlinkPoint(m); // q is examined again with its new successor
            continue;
        }
        if (last) break;
        q = m;
    }
}

void EPolygon::WidenBoundsZ(float z) {
    if (z < mBoundsMin.z) mBoundsMin.z = z;
    if (z > mBoundsMax.z) mBoundsMax.z = z;
}

void EPolygon::ToFloor(float offset) {
    EScene* scene = GetScene();
    // Checked before recording, so that a polygon without a scene leaves no undo step that changes
    // nothing.
    if (!scene) return; // no grid to ask
    RecordUndo("To Floor");
    for (Node* n = mPointList.GetHead(); n; n = n->next) {
        EPolygonPoint* p = n->value;
        // The query starts at height 32000 whatever the point's own z, so the old height has no
        // influence on the result.
        p->z = scene->GetGrid().GetFloorHeight(VisVector_cl(p->x, p->y, 32000.0f)) + offset;
        WidenBoundsZ(p->z);
    }
    ++mChangeCount;
}

void EPolygon::ToGround(float offset) {
    RecordUndo("To Floor");
    for (Node* n = mPointList.GetHead(); n; n = n->next) {
        EPolygonPoint* p = n->value;
        VisTraceLineInfo_t info;
        const bool free = Vision::CollisionToolkit.TraceLine(VisVector_cl(p->x, p->y, p->z + 32000.0f),
                                                             VisVector_cl(p->x, p->y, p->z - 32000.0f),
                                                             0xFFFFFFFFu, 0, nullptr, &info);
        // Nothing was hit within 32000 units above or below the point, so it keeps its height.
        if (free) continue;
        p->z = info.touchPoint.z + offset;
        WidenBoundsZ(p->z);
    }
    ++mChangeCount;
}

void EPolygon::Flatten() {
    RecordUndo("Flatten");
    VisVector_cl c;
    GetCenter(c);
    for (Node* n = mPointList.GetHead(); n; n = n->next) n->value->z = c.z;
    // Every point now has the same z, so the box can be set flat directly.
    mBoundsMin.z = mBoundsMax.z = c.z;
    ++mChangeCount;
}
