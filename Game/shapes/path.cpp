/*
 * Derives two lanes from an editable centre line, answers nearest-point and queue queries on them,
 * and turns them into curved routes. Lane offsets are kept per point identifier and belong to the
 * segment that starts at that point. The lanes are never stored: they are rebuilt whenever points,
 * offsets or type change through the methods here, while direct edits of the centre line need a
 * call to Refresh. Lane points keep the order and number of the centre points, whichever way
 * traffic runs. Loading fills local values first, then replaces the members and rebuilds the
 * lanes.
 */
#include "Game/shapes/path.h"

#include "Game/shapes/markermesh.h"

#include "Game/scene/gameobjectbase.h"
#include "Game/scene/routerpath.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/state/Helpers.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/mapstream.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

EPath::EditorListSink gPathEditorList = nullptr;

// Start value of the minimum searches and also the answer for "nothing found"; comparisons with it
// are strict, so a result of kFar never wins.
constexpr float kFar = 1e30f;
constexpr float kDefaultLaneOffset = 200.0f;
constexpr float kLongestSegment = 4000.0f;

VisVector_cl Unit(const VisVector_cl& v) {
    return v.GetNormalized();
}

VisVector_cl Midpoint(const VisVector_cl& a, const VisVector_cl& b) {
    return VisVector_cl((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
}

// The middle argument is the control point. With the midpoint of a and c as control, the curve is
// the straight line between them, which is how straight route pieces are made below.
ECurve Quadratic(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c) {
    ECurve curve;
    curve.SetQuadratic(a, b, c);
    return curve;
}

float Distance2D(const VisVector_cl& a, const VisVector_cl& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Copies a polygon read from a stored form into target: points (with their
// identifiers), closed flag, colour and next identifier.
void TakePolygon(EPolygon& target, const EPolygon& source) {
    // The identifiers must survive the copy, because mLaneOffsets is keyed by them.
    target.CopyPoints(source);
    target.mClosed = source.mClosed;
    target.mColor = source.mColor;
    target.mNextPointID = source.mNextPointID;
}

} // namespace

EPath::EPath() : Actor(kActorPath) {
    mPoints.mClosed = false;
    mLeftLane.mClosed = false;
    mRightLane.mClosed = false;
    // The lanes are derived data, rebuilt from the centre line, so their changes are kept out of
    // undo.
    mLeftLane.mRecordUndo = false;
    mRightLane.mRecordUndo = false;
    // Any value the centre line does not have makes the first Refresh rebuild.
    mLastPointsChange = mPoints.GetChangeCount() - 1;
}

EPath::~EPath() {
    mLeftLane.Clear();
    mRightLane.Clear();
}

// ---- lanes ----

EPolygon& EPath::GetNodeSet() {
    // The lane on the driving side: left for left-hand traffic, right otherwise. The traffic side
    // is asked on each call, so the answer follows the router's setting.
    return GetRouter().IsLeftHandTraffic() ? mLeftLane : mRightLane;
}

EPolygon& EPath::GetOtherNodeSet() {
    return GetRouter().IsLeftHandTraffic() ? mRightLane : mLeftLane;
}

// A backward path swaps the meaning of the direction: with kBackward, forward = true picks the
// other node set. Only the choice of lane changes; the order of its points does not.
EPolygon& EPath::GetNodeSetForDirection(bool forward) {
    if (mPathType == kBackward) forward = !forward;
    return forward ? GetNodeSet() : GetOtherNodeSet();
}

bool EPath::HasLaneOffset(const EPolygonPoint* point) const {
    return FindPointValue(mLaneOffsets, point) != nullptr;
}

float EPath::GetLaneOffset(const EPolygonPoint* point) const {
    if (!point) return 0.0f;
    // The last point of an open path starts no segment, so it borrows the offset of the point
    // before it. With points A, B, C, asking for C gives B's offset; on a loop C starts the
    // closing segment and has its own.
    if (mPathType != kLoop) {
        auto* tail = mPoints.mPointList.GetTail();
        if (tail && tail->value == point && tail->prev) point = tail->prev->value;
    }
    return GetPointValue(mLaneOffsets, point);
}

void EPath::SetLaneOffset(const EPolygonPoint* point, float offset) {
    if (!point) return;
    mLaneOffsets[point->mPointID] = offset;
    // The offsets are not part of the centre line, so its change count does not reveal this edit
    // to Refresh; the lanes have to be rebuilt here.
    RebuildNodeSets();
}

// The array holds the polygon's own points, not copies. It must not be used after points of that
// polygon were removed or replaced.
std::vector<EPolygonPoint*> EPath::GetPointArray(const EPolygon& polygon) {
    std::vector<EPolygonPoint*> points;
    points.reserve(size_t(polygon.GetPointCount()));
    for (auto* node = polygon.mPointList.GetHead(); node; node = node->next) points.push_back(node->value);
    return points;
}

// Null means an open end. The size check keeps a loop of one point from becoming its own
// neighbour.
EPolygonPoint* EPath::GetPredecessor(const std::vector<EPolygonPoint*>& points, size_t index) const {
    if (index > 0) return points[index - 1];
    return mPathType == kLoop && points.size() > 1 ? points.back() : nullptr;
}

EPolygonPoint* EPath::GetSuccessor(const std::vector<EPolygonPoint*>& points, size_t index) const {
    if (index + 1 < points.size()) return points[index + 1];
    return mPathType == kLoop && points.size() > 1 ? points.front() : nullptr;
}

// Shifts each centre point to both sides by the lane offset. Corners use the intersection of the
// shifted neighbouring segments, so the lanes keep their distance on both sides of the bend. Fewer
// than two points leave both lanes empty, since there is no direction to shift across.
void EPath::RebuildNodeSets() {
    mLeftLane.Clear();
    mRightLane.Clear();
    const std::vector<EPolygonPoint*> points = GetPointArray(mPoints);
    if (points.size() < 2) return;
    const bool sideOfRoad = GetRouter().IsLeftHandTraffic();
    for (size_t index = 0; index < points.size(); ++index) {
        const EPolygonPoint* p = points[index];
        const EPolygonPoint* q = GetPredecessor(points, index);
        const EPolygonPoint* r = GetSuccessor(points, index);
        const VisVector_cl P = p->GetPosition();
        // At an open end the one existing segment supplies both directions. With at least two
        // points, q and r are never both null, so the fallback can be dereferenced.
        const VisVector_cl dIn = q ? Unit(P - q->GetPosition()) : Unit(r->GetPosition() - P);
        const VisVector_cl dOut = r ? Unit(r->GetPosition() - P) : Unit(P - q->GetPosition());
        // The incoming segment starts at q, so its offset is stored there; the outgoing one uses
        // p's own. The two may differ.
        const float wIn = GetLaneOffset(q ? q : p);
        const float wOut = GetLaneOffset(p);
        // These normals point left of the travel direction: direction (1, 0) with offset 200 gives
        // (0, 200), so for P at the origin the right lane lies at (0, -200) and the left at (0,
        // 200).
        const VisVector_cl nIn(-dIn.y * wIn, dIn.x * wIn, 0.0f);
        const VisVector_cl nOut(-dOut.y * wOut, dOut.x * wOut, 0.0f);

        VisVector_cl right = P - nOut;
        VisVector_cl left = P + nOut;
        // A corner needs both neighbours; at the open ends the directions agree anyway.
        if (q && r && dIn.Dot(dOut) < 0.98f) {
            // Below 0.98 the bend is more than about 11 degrees; for flatter ones the shifted
            // lines are nearly parallel and their intersection is unreliable, so the plain shift
            // stays. Example: (-1000, 0), (0, 0), (0, 1000) with offset 200 shifts the lines to y
            // = -200 and x = 200 on the right, giving (200, -200), and gives (-200, 200) on the
            // left.
            const VisVector_cl Q = q->GetPosition(), R = r->GetPosition();
            double x = 0.0, y = 0.0;
            if (IntersectLines2D(Q.x - nIn.x, Q.y - nIn.y, P.x - nIn.x, P.y - nIn.y, P.x - nOut.x,
                                 P.y - nOut.y, R.x - nOut.x, R.y - nOut.y, &x, &y))
                right.Set(float(x), float(y), 0.0f);
            if (IntersectLines2D(Q.x + nIn.x, Q.y + nIn.y, P.x + nIn.x, P.y + nIn.y, P.x + nOut.x,
                                 P.y + nOut.y, R.x + nOut.x, R.y + nOut.y, &x, &y))
                left.Set(float(x), float(y), 0.0f);
        }
        // The intersection is flat and sets z to 0, so the height is taken from the centre point.
        right.z = P.z;
        left.z = P.z;
        mRightLane.AddPoint(right, sideOfRoad);
        mLeftLane.AddPoint(left, !sideOfRoad);
    }
}

// Rebuilds only when the centre line's change count moved or the caller forces it, and gives
// segments without an offset one. Force it after changes the count does not cover, such as a new
// path type.
void EPath::Refresh(bool force) {
    if (mPoints.GetChangeCount() == mLastPointsChange && !force) return;
    mLastPointsChange = mPoints.GetChangeCount();
    RebuildNodeSets();
    const std::vector<EPolygonPoint*> points = GetPointArray(mPoints);
    // Number of segments, and so of points needing an offset: four points give three on an open
    // path and four on a loop.
    const size_t starts = mPathType == kLoop ? points.size() : (points.empty() ? 0 : points.size() - 1);
    bool added = false;
    for (size_t i = 0; i < starts; ++i) {
        // As SetLaneOffset, with the lanes rebuilt once for all new entries.
        if (FillPointValue(mLaneOffsets, points[i], GetPredecessor(points, i), GetSuccessor(points, i),
                           kDefaultLaneOffset))
            added = true;
    }
    // The lanes above were built before the new offsets existed, so they are built again once
    // these are in.
    if (added) RebuildNodeSets();
    mLastPointsChange = mPoints.GetChangeCount();
}

void EPath::SetPathType(int type) {
    mPathType = type;
    // Only Loop paths are closed; keeping the flag with the type spares callers outside
    // the editor from setting it themselves.
    mPoints.mClosed = type == kLoop;
    // The type decides the neighbours of the end points and whether the last point needs an
    // offset. The points themselves may be unchanged, hence the forced refresh.
    Refresh(true);
}

// Rebuilds the lanes at once but adds no default offsets for new points; that is left to Refresh.
void EPath::SetPoints(const EPolygon& points) {
    mPoints.CopyPoints(points);
    RebuildNodeSets();
}

// ---- points of the travel lane ----

VisVector_cl EPath::GetStartPoint() {
    // For a backward path this is the first point of the other lane, still in centre line order.
    // An empty lane gives the origin.
    const EPolygon& lane = GetNodeSetForDirection(true);
    const EPolygonPoint* p = lane.GetPoint(0);
    return p ? p->GetPosition() : VisVector_cl(0, 0, 0);
}

VisVector_cl EPath::GetEndPoint() {
    const EPolygon& lane = GetNodeSetForDirection(true);
    const EPolygonPoint* p = lane.GetPoint(lane.GetPointCount() - 1);
    return p ? p->GetPosition() : VisVector_cl(0, 0, 0);
}

VisVector_cl EPath::GetPointAt(int n) {
    const EPolygon& lane = GetNodeSetForDirection(true);
    const int count = lane.GetPointCount();
    // n counts from 1 and is clamped at the upper end: with three points, 1 gives the first, 3 and
    // 9 both give the third, and 0 gives the origin.
    if (n < 1 || count == 0) return VisVector_cl(0, 0, 0);
    return lane.GetPoint(std::min(n, count) - 1)->GetPosition();
}

// ---- nearest queries ----

int EPath::GetNearestPointIndex(const VisVector_cl& point) {
    // Compares the centre line's points, not its segments, and returns an index from 0. On equal
    // distances the earlier point stays; -1 means the path is empty.
    int best = -1;
    float bestDistance = 0.0f;
    int index = 0;
    for (auto* node = mPoints.mPointList.GetHead(); node; node = node->next, ++index) {
        const float d = node->value->GetPosition().GetDistanceTo(point);
        if (best < 0 || d < bestDistance) {
            best = index;
            bestDistance = d;
        }
    }
    if (best < 0) ConPrintAndLog("path \"%s\" has no points.", GetNarrowName().GetText());
    return best;
}

// Measures against segments. direction becomes the nearest segment's unnormalised vector and node
// the index of its end point. Both stay untouched when nothing is found: with an empty list, or
// with a single point on an open path, which has no segment.
float EPath::GetDistanceToNodeList(const EPolygon& list, const VisVector_cl& point, VisVector_cl& direction,
                                   int& node) {
    const int n = list.GetPointCount();
    if (n == 0) {
        ConPrintAndLog("path \"%s\" has no points.", GetNarrowName().GetText());
        return kFar;
    }
    float best = kFar;
    const std::vector<EPolygonPoint*> points = GetPointArray(list);
    const int segments = mPathType == kLoop ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        // The remainder matters only for a loop's closing segment: with four points, i = 3 gives j
        // = 0, so node is then 0.
        const int j = (i + 1) % n;
        const VisVector_cl a = points[size_t(i)]->GetPosition();
        const VisVector_cl b = points[size_t(j)]->GetPosition();
        const float d = ClosestPointOnSegment(point, a, b).GetDistanceTo(point);
        if (d < best) {
            best = d;
            direction = b - a;
            node = j;
        }
    }
    return best;
}

VisVector_cl EPath::NearestOnList(const EPolygon& list, const VisVector_cl& point) {
    const int n = list.GetPointCount();
    if (n == 0) {
        ConPrintAndLog("path \"%s\" has no points.", GetNarrowName().GetText());
        return VisVector_cl(0, 0, 0);
    }
    const std::vector<EPolygonPoint*> points = GetPointArray(list);
    // Starting from the first point gives an open list of one point an answer although the loop
    // below does not run.
    VisVector_cl nearest = points[0]->GetPosition();
    float best = kFar;
    const int segments = mPathType == kLoop ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
        const VisVector_cl c = ClosestPointOnSegment(point, points[size_t(i)]->GetPosition(),
                                                     points[size_t((i + 1) % n)]->GetPosition());
        const float d = c.GetDistanceTo(point);
        if (d < best) {
            best = d;
            nearest = c;
        }
    }
    return nearest;
}

VisVector_cl EPath::GetNearestCentrePoint(const VisVector_cl& point) {
    return NearestOnList(mPoints, point);
}

VisVector_cl EPath::GetNearestNodeSetPoint(const VisVector_cl& point, bool forward) {
    return NearestOnList(GetNodeSetForDirection(forward), point);
}

VisVector_cl EPath::GetClosestPoint(const VisVector_cl& point, bool otherDirection) {
    // Unlike GetNearestNodeSetPoint, this chooses the lane by traffic side alone and does not swap
    // for a backward path.
    VisVector_cl nearest = NearestOnList(otherDirection ? GetOtherNodeSet() : GetNodeSet(), point);
    nearest.w = 1.0f;
    return nearest;
}

// An unknown kind returns kFar and leaves direction and node as the caller set them, so check the
// distance before using them.
float EPath::FindNearestPoint(const VisVector_cl& point, int kind, VisVector_cl& direction, int& node) {
    switch (kind) {
        case kCentreLine: return GetDistanceToNodeList(mPoints, point, direction, node);
        case kOtherNodeSet: return GetDistanceToNodeList(GetOtherNodeSet(), point, direction, node);
        case kNodeSet: return GetDistanceToNodeList(GetNodeSet(), point, direction, node);
        default: return kFar;
    }
}

namespace {

// Shared search of both FindNearestPath forms; matches decides which paths take part. Distance is
// measured to the centre line, and on a tie the path met first stays.
template <class Matches>
EPath* FindNearestPathImpl(const VisVector_cl& position, Matches matches) {
    EScene* scene = GetScene();
    EPath* best = nullptr;
    float bestDistance = kFar;
    if (scene) {
        EScene::ActorMap& paths = scene->mPaths;
        for (auto* n = paths.First(); n; n = paths.Next(n)) {
            auto* path = static_cast<EPath*>(n->GetValue());
            if (!matches(*path)) continue;
            VisVector_cl direction;
            int node = 0;
            // The check avoids the "has no points" message for empty paths. Their kFar cannot beat
            // the start value, so they are never returned.
            const float d = path->mPoints.GetPointCount() > 0
                                ? path->GetDistanceToNodeList(path->mPoints, position, direction, node)
                                : kFar;
            if (d < bestDistance) {
                bestDistance = d;
                best = path;
            }
        }
    }
    if (!best) ConPrintAndLog("?FindNearestPath: No nearest path found.");
    return best;
}

} // namespace

EPath* FindNearestPath(const BLWString& name, const VisVector_cl& position, bool prefix) {
    return FindNearestPathImpl(position, [&](EPath& path) {
        return path.GetName() == name || (prefix && path.GetName().StartsWith(name.GetText()));
    });
}

EPath* FindNearestPath(const char* name, const VisVector_cl& position, bool prefix) {
    // A null name is searched as an empty one.
    const BLString wanted(name ? name : "");
    return FindNearestPathImpl(position, [&](EPath& path) {
        const BLString& own = path.GetNarrowName();
        return own == wanted || (prefix && own.StartsWith(wanted.GetText()));
    });
}

// Counts the vehicles of the longest queue on this path and writes the position of its head. It
// gathers queued vehicles around each segment of the driving-side lane, links each to the one
// ahead, and groups them by the front end of their chain. position keeps its old value when no
// vehicle is queued, or when there is just one and the type is neither kForward nor kBackward.
int EPath::FindVehicleQueue(VisVector_cl& position) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    ESceneGrid& grid = scene->GetGrid();
    const std::vector<EPolygonPoint*> lane = GetPointArray(GetNodeSet());
    std::vector<EGameObjectBase*> queue;
    for (size_t i = 0; i + 1 < lane.size(); ++i) {
        const VisVector_cl a = lane[i]->GetPosition();
        const VisVector_cl b = lane[i + 1]->GetPosition();
        const VisVector_cl mid = Midpoint(a, b);
        // The square is centred on the segment's midpoint and reaches past its ends, to catch
        // vehicles beside the lane or in a rounded corner. A segment of 1000 with a mBezierOffset
        // of 100 gives 500 + 200 + 100 = 800.
        const float half = a.GetDistanceTo(b) * 0.5f + 200.0f + mBezierOffset;
        grid.FindActorsInSquare(mid.x, mid.y, mid.z, half, kActorVehicle);
        // The grid's result list is shared: copy before looking at the vehicles.
        const std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
        for (Actor* actor : found) {
            if (!actor || !actor->IsQueuedOnPath(this)) continue;
            auto* vehicle = static_cast<EGameObjectBase*>(actor);
            // The squares of neighbouring segments overlap, so one vehicle can be found repeatedly
            // and must be counted once.
            if (std::find(queue.begin(), queue.end(), vehicle) == queue.end()) queue.push_back(vehicle);
        }
    }
    // This is the final answer for a single vehicle; with two or more, the head found below
    // overwrites it.
    if (!queue.empty() && (mPathType == kForward || mPathType == kBackward)) queue[0]->GetPosition(position);
    const int count = int(queue.size());
    if (count < 2) return count;

    // Each vehicle's front neighbour: the first other vehicle near the point just ahead.
    std::vector<int> front(size_t(count), -1);
    for (int i = 0; i < count; ++i) {
        VisVector_cl p;
        queue[size_t(i)]->GetPosition(p);
        // The probe point lies along the first column of the vehicle's rotation, 250 beyond its
        // bounding radius. Another vehicle within 400 of it counts as the one ahead; the first
        // match is taken, not the nearest.
        const VisVector_cl ahead =
            p + queue[size_t(i)]->mRotation.GetColumn(0) * (queue[size_t(i)]->GetBoundingRadius() + 250.0f);
        for (int j = 0; j < count; ++j) {
            if (j == i) continue;
            VisVector_cl other;
            queue[size_t(j)]->GetPosition(other);
            if (other.GetDistanceTo(ahead) < 400.0f) {
                front[size_t(i)] = j;
                break;
            }
        }
    }
    // Every vehicle counts for the head of its chain; the head with most wins.
    std::vector<int> heads, counts;
    for (int i = 0; i < count; ++i) {
        int head = i;
        // Links can form a ring, for instance when two vehicles each find the other ahead, so the
        // walk is capped at 100 steps. Without a ring it ends at a vehicle with front -1: links 2
        // to 1 and 1 to 0 give head 0 for all three, a count of 3.
        for (int step = 0; step < 100 && front[size_t(head)] >= 0; ++step) head = front[size_t(head)];
        auto it = std::find(heads.begin(), heads.end(), head);
        if (it == heads.end()) {
            heads.push_back(head);
            counts.push_back(1);
        } else {
            ++counts[size_t(it - heads.begin())];
        }
    }
    size_t best = 0;
    // The strict comparison keeps the head found earlier when two queues are equally long.
    for (size_t k = 1; k < heads.size(); ++k)
        if (counts[k] > counts[best]) best = k;
    queue[size_t(heads[best])]->GetPosition(position);
    return counts[best];
}

// ---- route paths ----

void EPath::GetRoutePath(ERouterPath& routePath, int kind) {
    // Whether the route closes is asked of the centre line, because both lanes are marked open
    // even on a loop.
    switch (kind) {
        case kCentreLine: BuildCurvePath(routePath, mPoints, false, mPoints.IsClosed(), false); break;
        case kOtherNodeSet:
            BuildCurvePath(routePath, GetOtherNodeSet(), false, mPoints.IsClosed(), false);
            break;
        case kNodeSet: BuildCurvePath(routePath, GetNodeSet(), false, mPoints.IsClosed(), false); break;
        default: routePath.Clear(); break;
    }
}

// Builds a route that starts at position and follows the chosen lane to its end, or around to the
// first node on a closed path. A temporary point list is made first and then handed to
// BuildCurvePath. A lane with fewer than two nodes gives an empty route.
void EPath::GetRoutePathFrom(ERouterPath& routePath, const VisVector_cl& position, bool forward) {
    const EPolygon& lane = GetNodeSetForDirection(forward);
    const int n = lane.GetPointCount();
    if (n < 2) {
        routePath.Clear();
        return;
    }
    int first = 0, start = 1;
    // start is the lane node the walk heads for first; if no edge is found it falls back to the
    // second node.
    if (!lane.FindNearestEdgeIndex(position, first, start, 0.0f)) start = 1;
    const float near = mBezierOffset + 10.0f;
    const bool closed = mPoints.IsClosed();
    // Standing at the last node of a closed path, the walk continues with node 0 instead of aiming
    // at the node already reached.
    if (closed && start == n - 1 && Distance2D(lane.GetPoint(n - 1)->GetPosition(), position) < near)
        start = 0;
    // The first-corner form takes the list's second-to-last point as the corner's
    // predecessor, which only fits a walk that starts at the lane's first node; any other
    // start begins with a plain straight piece.
    bool firstCorner = false;
    if (Distance2D(lane.GetPoint(0)->GetPosition(), position) < near) {
        start = 0;
        firstCorner = true;
    }
    EPolygon list;
    list.mClosed = false;
    list.mRecordUndo = false;
    list.AddPoint(position, false);
    VisVector_cl last = position;
    const std::vector<EPolygonPoint*> points = GetPointArray(lane);
    for (size_t i = size_t(start); i < points.size(); ++i) {
        const VisVector_cl p = points[i]->GetPosition();
        // A point with the same x and y as the previous one would make a segment without a ground
        // direction, so it is left out.
        if (p.x == last.x && p.y == last.y) continue;
        list.AddPoint(p, false);
        last = p;
    }
    bool stopBeforeEnd = false;
    if (closed) {
        // The first node is added again as the final corner, but the route stops at the entry to
        // it, leaving the corner itself to whatever continues the round.
        list.AddPoint(lane.GetPoint(0)->GetPosition(), false);
        stopBeforeEnd = true;
    }
    BuildCurvePath(routePath, list, stopBeforeEnd, false, firstCorner);
}

// Turns a point list into straight pieces joined by curves that cut each corner. An open list A,
// B, C becomes a node at A, then pieces to the entry of B, to the exit of B, to the entry of C and
// to C. One point gives a lone node and two give a single straight piece, whatever the flags say;
// the code after that relies on at least three points.
void EPath::BuildCurvePath(ERouterPath& routePath, const EPolygon& list, bool stopBeforeEnd, bool closed,
                           bool firstCorner) {
    routePath.Reset(ERouterPath::kCurved);
    const int count = list.GetPointCount();
    if (count == 0) return;
    std::vector<VisVector_cl> P;
    P.reserve(size_t(count));
    for (auto* node = list.mPointList.GetHead(); node; node = node->next)
        P.push_back(node->value->GetPosition());
    if (count == 1) {
        routePath.AddNode(P[0], 0.0f, 0);
        return;
    }
    if (count == 2) {
        routePath.AddNode(P[0], HeadingFromVector(P[1] - P[0]), 0);
        routePath.AddCurve(P[1], Quadratic(P[0], Midpoint(P[0], P[1]), P[1]), 1);
        return;
    }

    const size_t last = size_t(count - 1);
    auto cut = [this](const VisVector_cl& a, const VisVector_cl& b) {
        // The cut is at most 40 percent of the segment, so cuts at both of its ends leave at least
        // a fifth of it straight. With mBezierOffset 100, a segment of 1000 is cut by 100 and one
        // of 200 by 80.
        return std::min(0.4f * a.GetDistanceTo(b), mBezierOffset);
    };
    // Entry into and exit out of the corner at b, coming from a / going to c.
    auto entry = [&](const VisVector_cl& a, const VisVector_cl& b) { return b - Unit(b - a) * cut(a, b); };
    auto exit = [&](const VisVector_cl& b, const VisVector_cl& c) { return b + Unit(c - b) * cut(b, c); };
    // E(i) needs a point before i and X(i) one after it, so E(0) and X(last) are out of range; the
    // closed case calls entry and exit directly for these.
    auto E = [&](size_t i) { return entry(P[i - 1], P[i]); };
    auto X = [&](size_t i) { return exit(P[i], P[i + 1]); };

    // The straight piece towards the next corner, computed but not yet added. Each branch below
    // must set both values, as the loop begins by adding them.
    ECurve pending;
    VisVector_cl pendingEnd;
    size_t next = 1; // the first corner still to add
    if (firstCorner) {
        const VisVector_cl& T = P[last - 1];
        const VisVector_cl x1 = X(1);
        // The route begins inside the corner at P[1]: its first curve runs from P[0] to that
        // corner's exit, and the heading is that of the segment from T to P[1]. The loop therefore
        // continues with corner 2.
        routePath.AddNode(P[0], HeadingFromVector(P[1] - T), 0);
        routePath.AddCurve(x1, Quadratic(P[0], P[1], x1), 1);
        pending = Quadratic(x1, Midpoint(P[1], P[2]), E(2));
        pendingEnd = E(2);
        next = 2;
    } else if (closed) {
        // A closed route starts at the entry of corner 0 rather than at P[0]. The end of this
        // method computes the same entry point again, so the route ends exactly where it began.
        const VisVector_cl e0 = entry(P[last], P[0]);
        const VisVector_cl x0 = X(0);
        routePath.AddNode(e0, HeadingFromVector(P[0] - P[last]), 0);
        routePath.AddCurve(x0, Quadratic(e0, P[0], x0), 1);
        pending = Quadratic(x0, Midpoint(P[0], P[1]), E(1));
        pendingEnd = E(1);
    } else {
        routePath.AddNode(P[0], HeadingFromVector(P[1] - P[0]), 0);
        pending = Quadratic(P[0], Midpoint(P[0], P[1]), E(1));
        pendingEnd = E(1);
    }
    for (size_t i = next; i < last; ++i) {
        routePath.AddCurve(pendingEnd, pending, 1);
        const VisVector_cl ei = E(i), xi = X(i);
        routePath.AddCurve(xi, Quadratic(ei, P[i], xi), 1);
        pendingEnd = E(i + 1);
        pending = Quadratic(xi, Midpoint(P[i], P[i + 1]), pendingEnd);
    }
    // Adds the piece that ends at the entry of the last point; with stopBeforeEnd this is the
    // route's end.
    routePath.AddCurve(pendingEnd, pending, 1);

    const VisVector_cl en = E(last);
    if (stopBeforeEnd) return;
    if (closed) {
        // Rounds the last corner and runs the closing segment back to the start.
        const VisVector_cl xn = exit(P[last], P[0]);
        const VisVector_cl e0 = entry(P[last], P[0]);
        routePath.AddCurve(xn, Quadratic(en, P[last], xn), 1);
        routePath.AddCurve(e0, Quadratic(xn, Midpoint(P[last], P[0]), e0), 1);
    } else {
        // The last point of an open route is no corner, so the remaining cut is filled with a
        // straight piece.
        routePath.AddCurve(P[last], Quadratic(en, Midpoint(en, P[last]), P[last]), 1);
    }
}

// ---- editor drawing ----

void EPath::Draw(bool selected) {
    if (selected) {
        mPoints.SetColor(255, 255, 255, 255);
        mPoints.DebugRender(false);
    }
    const uint8_t r = selected ? 128 : 60, g = selected ? 255 : 160, b = selected ? 128 : 160;
    if (mLeftLane.GetPointCount() > 0) {
        // Both lanes are drawn through the curve builder, so the editor shows the rounded route
        // and not the raw lane points.
        ERouterPath route;
        GetRoutePath(route, kOtherNodeSet);
        route.DebugDraw(r, g, b, true, false, false, 0, false);
    }
    if (mRightLane.GetPointCount() > 0) {
        ERouterPath route;
        GetRoutePath(route, kNodeSet);
        route.DebugDraw(r, g, b, true, false, false, 0, true);
    }
    if (!selected) return;
    const std::vector<EPolygonPoint*> points = GetPointArray(mRightLane);
    // Boxes mark the points that start a segment and so carry their own offset; on an open path
    // the last one is left out.
    const size_t marked = mPathType == kLoop || points.empty() ? points.size() : points.size() - 1;
    for (size_t i = 0; i < marked; ++i) {
        const VisVector_cl p = points[i]->GetPosition();
        Vision::Game.DrawBoundingBox(
            VisBoundingBox_cl(p - VisVector_cl(10, 10, 10), p + VisVector_cl(10, 10, 10)),
            VColorRef(128, 255, 128, 255), 2.0f);
    }
}

// ---- stored forms ----

bool EPath::WriteMapChunk(BLFile* file) {
    // The order of the fields is the format, and ReadOwnChunk has to follow it step by step. After
    // the first failed write, ok blocks the later ones.
    if (!Actor::WriteMapChunk(file)) return false;
    bool ok = WriteI32ToFile(file, kMapChunkVersion);
    ok = ok && mPoints.WriteToFile(file);
    ok = ok && WriteI32ToFile(file, mPathType);
    const std::vector<EPolygonPoint*> points = GetPointArray(mPoints);
    for (size_t i = 0; ok && i + 1 < points.size(); ++i)
        ok = WriteF32ToFile(file, GetPointValue(mLaneOffsets, points[i]));
    ok = ok && WriteF32ToFile(file, mTravelSpeed);
    // The offset of a loop's closing segment stands apart from the others, after the speed: a loop
    // of four points writes three offsets, the speed, then the fourth offset. The reader expects
    // it there.
    if (ok && mPathType == kLoop && !points.empty())
        ok = WriteF32ToFile(file, GetPointValue(mLaneOffsets, points.back()));
    const uint8_t deleteAtEnd = mDeleteAtEnd ? 1 : 0;
    ok = ok && file->Write(&deleteAtEnd, 1) == 1;
    ok = ok && WriteF32ToFile(file, mBezierOffset);
    ok = ok && WriteI32ToFile(file, mCollisionMode);
    return ok;
}

bool EPath::ReadMapChunk(BLFile* file) {
    SerializeScope scope("Path");
    if (!Actor::ReadMapChunk(file)) return false;
    if (!ReadOwnChunk(file)) {
        ConPrintAndLog("?Path chunk damaged in '%S'", file->GetName().GetText());
        return false;
    }
    RebuildNodeSets();
    // Segments are split only in a running game, so the editor keeps the points as stored. The
    // forced Refresh gives the inserted points their offsets and rebuilds the lanes.
    if (InGame() && SplitLongSegments()) Refresh(true);
    // The sink is called last, when points, offsets and lanes are complete.
    if (gPathEditorList) gPathEditorList(this);
    return true;
}

void EPath::SetEditorListSink(EditorListSink sink) {
    gPathEditorList = sink;
}

// Reads the fields that the chunk's version contains and changes no member until the last read
// succeeded. Version 259, for example, ends after the speed: the delete flag and bezier offset
// keep their current values, while the collision mode becomes kCollisionUnknown.
bool EPath::ReadOwnChunk(BLFile* file) {
    int32_t version = 0;
    if (!ReadI32FromFile(file, version)) return false;
    EPolygon points;
    points.mClosed = mPoints.mClosed; // old polygon forms do not store the flag
    if (!points.ReadFromFile(file)) return false;
    int32_t type = kForward;
    if (version >= 257 && !ReadI32FromFile(file, type)) return false;
    const std::vector<EPolygonPoint*> read = GetPointArray(points);
    std::map<int, float> offsets;
    if (version >= 258) {
        for (size_t i = 0; i + 1 < read.size(); ++i) {
            float offset = 0.0f;
            if (!ReadF32FromFile(file, offset)) return false;
            // Offsets are filed under the identifiers just read, which TakePolygon later carries
            // over into mPoints.
            offsets[read[i]->mPointID] = offset;
        }
    }
    float speed = mTravelSpeed;
    if (version >= 259 && !ReadF32FromFile(file, speed)) return false;
    if (version >= 260 && type == kLoop && !read.empty()) {
        float offset = 0.0f;
        if (!ReadF32FromFile(file, offset)) return false;
        offsets[read.back()->mPointID] = offset;
    }
    uint8_t deleteAtEnd = mDeleteAtEnd ? 1 : 0;
    if (version >= 261 && file->Read(&deleteAtEnd, 1) != 1) return false;
    float bezier = mBezierOffset;
    if (version >= 262 && !ReadF32FromFile(file, bezier)) return false;
    int32_t collision = kCollisionUnknown;
    if (version >= 263 && !ReadI32FromFile(file, collision)) return false;

    TakePolygon(mPoints, points);
    mPathType = type;
    mLaneOffsets = std::move(offsets);
    mTravelSpeed = speed;
    mDeleteAtEnd = deleteAtEnd != 0;
    mBezierOffset = bezier;
    mCollisionMode = collision;
    return true;
}

// Halves segments longer than 4000 until none is left, and tells whether points were added. A
// segment of 10000 becomes two of 5000 in the first pass and four of 2500 in the second; a third
// pass finds nothing and ends the loop. The lanes are not touched, so the caller has to refresh
// them.
bool EPath::SplitLongSegments() {
    bool inserted = false;
    for (;;) {
        bool any = false;
        for (auto* node = mPoints.mPointList.GetHead(); node && node->next; node = node->next) {
            const VisVector_cl a = node->value->GetPosition();
            const VisVector_cl b = node->next->value->GetPosition();
            if (a.GetDistanceTo(b) <= kLongestSegment) continue;
            mPoints.InsertPointAfter(node->value, Midpoint(a, b));
            node = node->next; // the new point; its second half waits for the next pass
            any = true;
        }
        if (!any) return inserted;
        inserted = true;
    }
}

// The save form carries no version of its own here and differs from the map chunk: the collision
// mode comes before the bezier offset, and mPreferred is added. SerializeFrom must keep the same
// order.
bool EPath::SerializeTo(EArchive& archive) {
    if (!Actor::SerializeTo(archive)) return false;
    if (!mPoints.SerializeTo(archive)) return false;
    archive.Write(mPathType);
    const std::vector<EPolygonPoint*> points = GetPointArray(mPoints);
    for (size_t i = 0; i + 1 < points.size(); ++i) archive.Write(GetPointValue(mLaneOffsets, points[i]));
    archive.Write(mTravelSpeed);
    if (mPathType == kLoop && !points.empty()) archive.Write(GetPointValue(mLaneOffsets, points.back()));
    archive.Write(mDeleteAtEnd);
    archive.Write(mCollisionMode);
    archive.Write(mBezierOffset);
    archive.Write(mPreferred);
    return true;
}

bool EPath::SerializeFrom(EArchive& archive) {
    if (!Actor::SerializeFrom(archive)) return false;
    // Damage is checked once after the reads instead of after each. An archive already damaged on
    // entry is not reported as this path's failure.
    const bool damagedBefore = archive.IsDamaged();
    EPolygon points;
    if (!points.SerializeFrom(archive)) {
        ConPrintAndLog("?Path::SerializeFrom failed");
        return false;
    }
    int32_t type = kForward;
    archive.Read(type);
    const std::vector<EPolygonPoint*> read = GetPointArray(points);
    std::map<int, float> offsets;
    for (size_t i = 0; i + 1 < read.size(); ++i) {
        float offset = 0.0f;
        archive.Read(offset);
        offsets[read[i]->mPointID] = offset;
    }
    float speed = mTravelSpeed;
    archive.Read(speed);
    if (type == kLoop && !read.empty()) {
        float offset = 0.0f;
        archive.Read(offset);
        offsets[read.back()->mPointID] = offset;
    }
    bool deleteAtEnd = mDeleteAtEnd, preferred = mPreferred;
    int32_t collision = mCollisionMode;
    float bezier = mBezierOffset;
    archive.Read(deleteAtEnd);
    archive.Read(collision);
    archive.Read(bezier);
    archive.Read(preferred);
    if (!damagedBefore && archive.IsDamaged()) {
        ConPrintAndLog("?Path::SerializeFrom failed");
        return false;
    }
    // From here on nothing can fail, so the path takes either the complete saved state or none of
    // these fields.
    TakePolygon(mPoints, points);
    mPathType = type;
    mLaneOffsets = std::move(offsets);
    mTravelSpeed = speed;
    mDeleteAtEnd = deleteAtEnd;
    mCollisionMode = collision;
    mBezierOffset = bezier;
    mPreferred = preferred;
    // The lanes are not in the archive; they need the points, type and offsets just assigned, so
    // they are rebuilt last.
    RebuildNodeSets();
    return true;
}
