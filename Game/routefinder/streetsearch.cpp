/*
 * Plans a way over a street graph in two stages. The constructor attaches the start and the target
 * to the graph; the first Compute then turns those two places into a path. Within that run
 * FindChain fills mChain with node numbers, MakePoints turns them into mPoints beside the centre
 * line, and BuildPath turns the points into mPath, so the three must run in this order. mState
 * steers all of it: work is done only while it reads kComputing, and the path is handed out only
 * after success.
 */
#include "Game/routefinder/streetsearch.h"

#include "Game/common/archive.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/routefinder/routerobject.h"
#include "Game/routefinder/routertarget.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/scene/scene.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <tuple>

// How the street point at an inner node of a street path is placed (0-3; others: on the
// centre line).
BLVariable q4_rf_streetmode("q4_rf_streetmode", 0);

namespace {

// A vector without length gives the zero vector instead of a division by zero, so two points in
// the same place simply yield no direction and no side offset.
VisVector_cl Normalised(const VisVector_cl& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? VisVector_cl(v.x / l, v.y / l, v.z / l, 0.0f) : VisVector_cl(0, 0, 0, 0);
}

float Distance3D(const VisVector_cl& a, const VisVector_cl& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// Gives a point w = 1, whatever w the vector arithmetic before it left.
VisVector_cl StreetsearchPoint(const VisVector_cl& v) {
    return VisVector_cl(v.x, v.y, v.z, 1.0f);
}

// Compares exactly, without a tolerance: a point a hair away from a node still counts as lying on
// the edge.
bool SamePosition(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

ERouterStreetSearch::ERouterStreetSearch() : ERouterSearch(kStreet) {}

ERouterStreetSearch::ERouterStreetSearch(ERouterObject* owner, const VisVector_cl& startPosition,
                                         const VisMatrix3x3_cl& startRotation, const ERouterTarget* target,
                                         int32_t flags, int32_t graphKind, int32_t costMode)
    : ERouterSearch(kStreet, owner, startPosition, startRotation, target, flags), mGraphKind(graphKind),
      mCostMode(costMode) {
    const ERouterStreetGraph& graph = ERouteFinder::Get().GetStreetGraph(graphKind);
    mStart = AttachToGraph(graph, startPosition);
    // A search that fails here never reaches Search, because Compute returns at once for any state
    // but kComputing.
    if (mStart.mKind == kNone) {
        mState = kFailed;
        return;
    }
    if (!mTarget) {
        mState = kFailed;
        return;
    }
    // The target is attached once, here. Search only compares and checks the node numbers kept in
    // mTargetPlace and does not attach again.
    mTargetPlace = AttachToGraph(graph, mTarget->GetPoint(0));
    if (mTargetPlace.mKind == kNone) mState = kFailed;
}

// Works over edges, not nodes, so a node that no edge touches can't be found. The result is kNone
// for a point that is not finite or when the grid yields no edge.
ERouterStreetSearch::Place ERouterStreetSearch::AttachToGraph(const ERouterStreetGraph& graph,
                                                              const VisVector_cl& point) {
    Place best;
    const VisVector_cl p = StreetsearchPoint(point);
    // A point that is not a number is near nothing.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return best;
    // The least score wins, the first edge in node and edge order among equals. The edge
    // grid hands out the edges ring by ring around the point; a score is never below the
    // distance in the ground plane, so once a ring lies further off than the best score
    // (with a margin for rounding) nothing beyond it can win or tie.
    float bestScore = 0.0f;
    // While bestNode is -1 nothing has been found and bestScore means nothing; that is why each
    // comparison with the score tests bestNode first.
    int32_t bestNode = -1, bestEdge = -1;
    VisVector_cl bestPoint;
    int cx = 0, cy = 0;
    float margin = 0.0f;
    graph.GetEdgeCell(p, cx, cy, margin);
    const float cell = graph.GetEdgeCellSize();
    const int nx = graph.GetEdgeCellsX(), ny = graph.GetEdgeCellsY();
    // The rings run past the borders of the grid, so this is also called for cells outside it and
    // relies on GetCellEdges giving an empty range there.
    auto visit = [&](int x, int y) {
        const auto [first, last] = graph.GetCellEdges(x, y);
        for (const auto* e = first; e != last; ++e) {
            const auto [i, k] = *e;
            const ERouterStreetNode& node = graph.GetNode(i);
            const VisVector_cl& from = node.mPosition;
            const VisVector_cl& to = graph.GetNode(node.mEdges[size_t(k)].mTarget).mPosition;
            if (bestNode >= 0) {
                // Further off in x or y than the best score: neither wins nor ties.
                const float gx = std::max({std::min(from.x, to.x) - p.x, p.x - std::max(from.x, to.x), 0.0f});
                const float gy = std::max({std::min(from.y, to.y) - p.y, p.y - std::max(from.y, to.y), 0.0f});
                // The larger gap to the edge's bounding box can't exceed the true distance, so
                // this saves the closest point calculation. With an edge from x 500 to 900, a
                // point at x 100 and a best score of 300, the gap of 400 is above 301.03 and the
                // edge is passed over.
                if (std::max(gx, gy) > bestScore * 1.0001f + 1.0f) continue;
            }
            const VisVector_cl c = router::ClosestPointOnSegment(p, from, to);
            const float d = Distance3D(p, c);
            const float h = std::fabs(p.z - c.z);
            // The penalty keeps a point off streets far above or below it. An edge 120 straight
            // below scores 120 + 1200 = 1320 and loses to one 1000 away at the same height; at a
            // height difference of exactly 100 there is no penalty yet.
            const float score = h > 100.0f ? d + 10.0f * h : d;
            // Equal scores go to the lower pair of node and edge number, (3, 1) before (5, 0),
            // which makes the result independent of the order in which the cells are visited. An
            // edge met a second time ties with itself and changes nothing.
            if (bestNode >= 0 && !(score < bestScore) &&
                !(score == bestScore && std::tie(i, k) < std::tie(bestNode, bestEdge)))
                continue;
            bestScore = score, bestNode = i, bestEdge = k, bestPoint = c;
        }
    };
    for (int r = 0;; ++r) {
        // Ring r - 1 reached every border of the grid: nothing lies further out.
        if (r > 0 && cx - r < 0 && cy - r < 0 && cx + r >= nx && cy + r >= ny) break;
        // Ring r counts as starting (r - 1) * cell + margin away. With a cell size of 1000 and a
        // margin of 200, ring 2 starts at 1200, so a best score of 1100 ends the walk there.
        if (bestNode >= 0 && r > 0 && float(r - 1) * cell + margin > bestScore * 1.0001f + 1.0f) break;
        if (r == 0) {
            visit(cx, cy);
            continue;
        }
        // The two full rows hold the corners, so the columns below leave them out and each cell of
        // the ring is visited once: for r = 1 that is 3 + 3 + 1 + 1 = 8 cells.
        for (int x = cx - r; x <= cx + r; ++x) visit(x, cy - r), visit(x, cy + r);
        for (int y = cy - r + 1; y <= cy + r - 1; ++y) visit(cx - r, y), visit(cx + r, y);
    }
    if (bestNode < 0) return best;
    const ERouterStreetNode& node = graph.GetNode(bestNode);
    const int32_t target = node.mEdges[size_t(bestEdge)].mTarget;
    // A closest point at an end of the edge becomes that node alone. Only a point truly between
    // the ends is kOnEdge, which later lets the search begin or finish at either end.
    if (SamePosition(bestPoint, node.mPosition))
        best = {kAtNode, bestNode, -1};
    else if (!SamePosition(bestPoint, graph.GetNode(target).mPosition))
        best = {kOnEdge, bestNode, target};
    else
        best = {kAtNode, target, -1};
    return best;
}

// Turns the direction by 90 degrees in the ground plane: (1, 0) becomes (0, -1) with right-hand
// traffic and (0, 1) with left-hand traffic. On a slope the result also has a z part, which a
// caller wanting a flat offset must clear.
VisVector_cl ERouterStreetSearch::Side(const VisVector_cl& direction) const {
    const VisVector_cl d = Normalised(direction);
    return mLeftHandTraffic ? VisVector_cl(-d.y, d.x, d.z, 0.0f) : VisVector_cl(d.y, -d.x, -d.z, 0.0f);
}

VisVector_cl ERouterStreetSearch::GetCornerOffset(int mode, const VisVector_cl& q, const VisVector_cl& p,
                                                  const VisVector_cl& r, float widthIn, float widthOut,
                                                  float widthNext) const {
    const VisVector_cl d1 = Normalised(p - q);
    const VisVector_cl d2 = Normalised(r - p);
    switch (mode) {
        case 0: {
            VisVector_cl s1 = Side(d1), s2 = Side(d2);
            s1.z = s2.z = 0.0f;
            VisVector_cl corner = p + s1 * widthOut;
            const bool differ = s1.x != s2.x || s1.y != s2.y;
            // A dot product of 0.9 is a turn of about 26 degrees. On gentler bends the offset
            // lines run nearly parallel and could cross far from P, so the point stays beside P on
            // the incoming side.
            if (differ && s1.x * s2.x + s1.y * s2.y < 0.9f) {
                // Each line runs from the width at its one end to the width at its other. For Q
                // (0, 0), P (100, 0), R (100, 100), right-hand traffic and widths of 10, the lines
                // are y = -10 and x = 110; they cross at (110, -10), an offset of (10, -10).
                const VisVector_cl a = q + s1 * widthIn, b = p + s1 * widthOut;
                const VisVector_cl c = p + s2 * widthOut, d = r + s2 * widthNext;
                double x = 0.0, y = 0.0;
                // Parallel offset lines keep the corner beside P.
                if (IntersectLines2D(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, &x, &y) != 0)
                    corner = VisVector_cl(float(x), float(y), p.z, 1.0f);
            }
            return VisVector_cl(corner.x - p.x, corner.y - p.y, 0.0f, 0.0f);
        }
        case 1: {
            const VisVector_cl o1 = Side(d1) * widthIn;
            const VisVector_cl o2 = Side(d2) * widthOut;
            // D is the sine of the turn on level ground. Below 0.1, about 6 degrees from straight
            // on or straight back, dividing by it would throw the point far away, so the incoming
            // offset is used alone.
            const float D = d2.y * d1.x - d1.y * d2.x;
            if (std::fabs(D) < 0.1f) return o1;
            const float G = (q.x + o1.x) - (p.x + o2.x);
            const float H = (q.y + o1.y) - (p.y + o2.y);
            // F is how far along d2 the crossing lies from P's outgoing offset. In the example of
            // mode 0, D = 1, G = -110 and H = -10 give F = -10, and (10, 0) + (0, 1) * -10 is
            // again (10, -10).
            const float F = (d1.x * H - d1.y * G) / D;
            return o2 + d2 * F;
        }
        // On a turn straight back the two directions cancel out, and the point stays on the centre
        // line.
        case 2: return Side(d1 + d2) * ((widthIn + widthOut) / 2.0f);
        case 3: return Side(d2) * widthOut;
        default: return VisVector_cl(0, 0, 0, 0);
    }
}

// Looks only at edges leaving a, so the order of the two nodes matters; the first edge to b
// counts.
float ERouterStreetSearch::EdgeWidth(const ERouterStreetGraph& graph, int32_t a, int32_t b) const {
    for (const ERouterStreetEdge& edge : graph.GetNode(a).mEdges)
        if (edge.mTarget == b) return edge.mWidth;
    ConPrint("?no street segment found between nodes %d and %d", a, b);
    return 0.0f;
}

// Dijkstra's algorithm over the packed steps of the graph. On success mChain holds the node
// numbers from start to target, at least two of them, which MakePoints relies on.
bool ERouterStreetSearch::FindChain(const ERouterStreetGraph& graph) {
    const std::vector<ERouterStreetStep>* steps = graph.GetSteps(mTerrainClass, mCostMode);
    // A class outside the classes passes no street: only the start could be reached, and
    // the start is never the target here.
    if (!steps) return false;
    // Lowest cost first; equal costs in the order they were queued. A step that does not
    // beat what is already queued for its node is left out: it would come out after that
    // entry and find the node settled.
    struct Entry {
        float cost;
        uint32_t order;
        int32_t node, predecessor;
    };
    // The standard heap functions keep the largest entry in front, so the comparison is turned
    // round to bring out the lowest cost.
    auto later = [](const Entry& a, const Entry& b) {
        return std::tie(a.cost, a.order) > std::tie(b.cost, b.order);
    };
    struct NodeState {
        float queued;        // the least cost queued so far; not a number before the first
        int32_t predecessor; // -2 until settled
    };
    // Kept from search to search: the states and the queue only ever grow.
    thread_local std::vector<NodeState> nodes;
    thread_local std::vector<Entry> queue;
    // Both containers still hold the last search of this thread, so every state has to be reset
    // before the first push.
    nodes.assign(size_t(graph.GetNodeCount()), NodeState{std::numeric_limits<float>::quiet_NaN(), -2});
    queue.clear();
    uint32_t order = 0;
    auto push = [&](float cost, int32_t node, int32_t predecessor) {
        float& best = nodes[size_t(node)].queued;
        // A comparison with not-a-number is false, so the first cost offered for a node always
        // gets through.
        if (cost >= best) return;
        best = cost;
        queue.push_back({cost, order++, node, predecessor});
        std::push_heap(queue.begin(), queue.end(), later);
    };
    push(0.0f, mStart.mA, -1);
    // Either end of the start edge may begin the chain, both at cost 0: the stretch from the start
    // to the end is not counted. The predecessor -1 marks the beginning of a chain, unlike -2 for
    // a node not yet settled.
    if (mStart.mKind == kOnEdge) push(0.0f, mStart.mB, -1);
    int32_t reached = -1;
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end(), later);
        const Entry e = queue.back();
        queue.pop_back();
        NodeState& state = nodes[size_t(e.node)];
        // A node can be queued several times at falling costs. Queued at 50 and then at 30, it is
        // settled by the 30, and the 50 is dropped here when it comes out.
        if (state.predecessor != -2) continue;
        state.predecessor = e.predecessor;
        // The target is tested when it is settled, not when it is queued, because only then is its
        // cost final.
        if (e.node == mTargetPlace.mA || (mTargetPlace.mKind == kOnEdge && e.node == mTargetPlace.mB)) {
            reached = e.node;
            break;
        }
        // The steps of all nodes lie in one array, and a node's steps end where the next node's
        // begin. GetFirstStep must therefore also answer for the number one past the last node.
        const int32_t last = graph.GetFirstStep(e.node + 1);
        for (int32_t s = graph.GetFirstStep(e.node); s < last; ++s) {
            const ERouterStreetStep& step = (*steps)[size_t(s)];
            if (step.mTarget < 0 || nodes[size_t(step.mTarget)].predecessor != -2) continue;
            // A closed lane is made very dear instead of being left out, so it is still taken when
            // no other way leads to the target. The geometry test runs only when there are
            // closures at all.
            const float closed =
                !mClosures.empty() && IsClosed(graph, e.node, step.mTarget) ? kClosedLaneCost : 0.0f;
            push(e.cost + step.mCost + closed, step.mTarget, e.node);
        }
    }
    if (reached < 0) return false;
    mChain.clear();
    // The predecessors lead from the target back to the start: the first walk counts them for the
    // reserve, the second collects them, and the reversal puts the start in front.
    size_t length = 0;
    for (int32_t n = reached; n != -1; n = nodes[size_t(n)].predecessor) ++length;
    mChain.reserve(length);
    for (int32_t n = reached; n != -1; n = nodes[size_t(n)].predecessor) mChain.push_back(n);
    std::reverse(mChain.begin(), mChain.end());
    return mChain.size() > 1;
}

bool ERouterStreetSearch::IsClosed(const ERouterStreetGraph& graph, int32_t from, int32_t to) const {
    const VisVector_cl& a = graph.GetNode(from).mPosition;
    const VisVector_cl& b = graph.GetNode(to).mPosition;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // An edge without length in the ground plane has no heading to compare, and the test below
    // would divide by zero.
    if (!(length > 0.0f)) return false;
    float width = 0.0f;
    for (const ERouterStreetEdge& edge : graph.GetNode(from).mEdges)
        if (edge.mTarget == to) width = edge.mWidth;
    for (const EStreetClosure& closure : mClosures) {
        // The quotient is the cosine of the angle between edge and closure, with the heading in
        // radians. For heading 0 an edge along +x gives 1 and goes on to the distance test; the
        // lane back gives -1 and stays open.
        if ((dx * std::cos(closure.mHeading) + dy * std::sin(closure.mHeading)) / length < 0.7071f) continue;
        // The lanes reach the width beyond the lane on either side of the centre line.
        const VisVector_cl c = router::ClosestPointOnSegment(closure.mPosition, a, b);
        // Measured in the ground plane only, so height plays no part. With a lane width of 150 a
        // closure up to 300 from the centre line counts.
        if (std::hypot(closure.mPosition.x - c.x, closure.mPosition.y - c.y) <= 2.0f * width) return true;
    }
    return false;
}

void ERouterStreetSearch::MakePoints(const ERouterStreetGraph& graph) {
    const size_t n = mChain.size();
    // Read anew for every search, so a change of the variable shows in the next path.
    const int mode = q4_rf_streetmode.GetInt();
    mPoints.clear();
    mPoints.reserve(n + 2);
    if (mFlags & kExactEnds) mPoints.push_back(StreetsearchPoint(mStartPosition));
    for (size_t k = 0; k < n; ++k) {
        const VisVector_cl& P = graph.GetNode(mChain[k]).mPosition;
        VisVector_cl point;
        // The first and last nodes have only one edge to take a side and a width from, so they are
        // set straight beside the node and the street mode has no say there.
        if (k == 0) {
            const VisVector_cl& R = graph.GetNode(mChain[1]).mPosition;
            point = P + Side(R - P) * EdgeWidth(graph, mChain[0], mChain[1]);
        } else if (k == n - 1) {
            const VisVector_cl& Q = graph.GetNode(mChain[k - 1]).mPosition;
            point = P + Side(P - Q) * EdgeWidth(graph, mChain[k - 1], mChain[k]);
        } else {
            const VisVector_cl& Q = graph.GetNode(mChain[k - 1]).mPosition;
            const VisVector_cl& R = graph.GetNode(mChain[k + 1]).mPosition;
            const float in = EdgeWidth(graph, mChain[k - 1], mChain[k]);
            const float out = EdgeWidth(graph, mChain[k], mChain[k + 1]);
            // At the last inner node no edge follows R, so the outgoing width stands in. In a
            // chain of 4 nodes that is the case at k = 2.
            const float next = k + 2 < n ? EdgeWidth(graph, mChain[k + 1], mChain[k + 2]) : out;
            point = P + GetCornerOffset(mode, Q, P, R, in, out, next);
        }
        point.w = 1.0f;
        router::PlaceOnFloor(point, 150.0f);
        mPoints.push_back(point);
    }
    if (mFlags & kExactEnds) mPoints.push_back(StreetsearchPoint(mTarget->GetPoint(0)));
}

void ERouterStreetSearch::BuildPath() {
    const size_t m = mPoints.size();
    if (m < 2) return;
    mPath.Reset(ERouterPath::kCurvedStreet);
    // The first node, then two curves per inner point and one to the end.
    mPath.Reserve(int(2 * m));
    const VisVector_cl& p0 = mPoints[0];
    mPath.AddNode(p0, HeadingFromVector(mPoints[1] - p0), 0);
    ECurve curve;
    // Two points have no corner to round. A control point halfway between the ends makes the
    // quadratic curve a straight line, a trick used for the straight pieces below as well.
    if (m == 2) {
        curve.SetQuadratic(p0, (p0 + mPoints[1]) * 0.5f, mPoints[1]);
        mPath.AddCurve(mPoints[1], curve, 1);
        return;
    }
    // At most 40 percent of a piece goes to the corner at each end, so neighbouring corners can't
    // overlap: a piece of 100 gives 40 to each and keeps 20 straight, one of 1000 gives 200 to
    // each and keeps 600.
    auto allowance = [](float length) { return std::min(0.4f * length, 200.0f); };
    auto mid = [](const VisVector_cl& a, const VisVector_cl& b) { return StreetsearchPoint((a + b) * 0.5f); };
    VisVector_cl dir = Normalised(mPoints[1] - p0);
    float allow = allowance(Distance3D(mPoints[1], p0));
    VisVector_cl end = StreetsearchPoint(mPoints[1] - dir * allow);
    curve.SetQuadratic(p0, mid(p0, mPoints[1]), end);
    mPath.AddCurve(end, curve, 1);
    for (size_t i = 1; i + 1 < m; ++i) {
        const VisVector_cl& pi = mPoints[i];
        const VisVector_cl& next = mPoints[i + 1];
        const VisVector_cl out = Normalised(next - pi);
        const float outAllow = allowance(Distance3D(next, pi));
        // The same point the previous straight piece ended at, since dir and allow were carried
        // over from it; without that the path would have a gap.
        const VisVector_cl a = StreetsearchPoint(pi - dir * allow);
        const VisVector_cl b = StreetsearchPoint(pi + out * outAllow);
        // With the corner point itself as control point, the curve leaves a along the incoming
        // piece and arrives at b along the outgoing one, so the heading has no kink.
        curve.SetQuadratic(a, pi, b);
        mPath.AddCurve(b, curve, 1);
        const VisVector_cl c = StreetsearchPoint(next - out * outAllow);
        curve.SetQuadratic(b, mid(pi, next), c);
        mPath.AddCurve(c, curve, 1);
        dir = out;
        allow = outAllow;
    }
}

int64_t ERouterStreetSearch::Compute(int64_t /*budget*/) {
    if (mState != kComputing) return 0;
    Search();
    return kWholeSearchWork;
}

void ERouterStreetSearch::Search() {
    EScene* scene = GetScene();
    // The owner is looked up by its number and only the pointers are compared, so an owner that
    // has left the scene cancels the search without being touched.
    if (!mOwner || !scene || scene->FindGameObject(mOwnerId) != mOwner) {
        mState = kCanceled;
        return;
    }
    const bool startEdge = mStart.mKind == kOnEdge, targetEdge = mTargetPlace.mKind == kOnEdge;
    // Places that share a node leave no chain of two nodes to build. A start on the edge from 4 to
    // 7 with a target at node 7 therefore fails instead of giving an empty path.
    if (mStart.mA == mTargetPlace.mA || (targetEdge && mStart.mA == mTargetPlace.mB) ||
        (startEdge && mStart.mB == mTargetPlace.mA) ||
        (startEdge && targetEdge && mStart.mB == mTargetPlace.mB)) {
        mState = kFailed;
        return;
    }
    ERouteFinder& router = ERouteFinder::Get();
    const ERouterStreetGraph& graph = router.GetStreetGraph(mGraphKind);
    // Node numbers from before a rebuild (or from a save game) may no longer exist.
    const int32_t count = graph.GetNodeCount();
    auto valid = [count](int32_t n) { return n >= 0 && n < count; };
    if (!mTarget || !valid(mStart.mA) || !valid(mTargetPlace.mA) || (startEdge && !valid(mStart.mB)) ||
        (targetEdge && !valid(mTargetPlace.mB))) {
        mState = kFailed;
        return;
    }
    // Has to be set before MakePoints, because Side reads it for every offset.
    mLeftHandTraffic = router.IsLeftHandTraffic();
    if (!FindChain(graph)) {
        mState = kFailed;
        return;
    }
    MakePoints(graph);
    if (mFlags & kPathCost) {
        mPathCost = 0.0f;
        for (size_t k = 0; k + 1 < mChain.size(); ++k) {
            bool found = false;
            for (const ERouterStreetEdge& edge : graph.GetNode(mChain[k]).mEdges) {
                if (edge.mTarget != mChain[k + 1]) continue;
                // Adds the plain travel time of the edge; the extra cost of closed lanes steers
                // the choice of the chain but does not appear in the path cost.
                mPathCost += edge.GetTravelTime(mTerrainClass);
                found = true;
                break;
            }
            if (!found)
                ConPrint("?no street segment found between nodes %d and %d", mChain[k], mChain[k + 1]);
        }
        if (mFlags & kExactEnds) {
            const size_t m = mPoints.size();
            mPathCost += Distance3D(mPoints[0], mPoints[1]) + Distance3D(mPoints[m - 2], mPoints[m - 1]);
        }
    }
    BuildPath();
    mState = kSuccess;
}

// Without success the caller's path is left as it was, so the returned state must be checked
// before it is used.
int32_t ERouterStreetSearch::GetPath(ERouterPath& out) {
    if (mState == kSuccess || mState == kSuccessWithLimit) out = mPath;
    return mState;
}

void ERouterStreetSearch::DebugDraw() {
    mPath.DebugDraw(255, 255, 0, false, false, false, 1, false);
    const char* text = StateText(mState);
    if (*text) Vision::Game.DrawMessage3D(text, mStartPosition);
}

bool ERouterStreetSearch::SerializeTo(EArchive& archive) {
    const bool ok = ERouterSearch::SerializeTo(archive);
    // The order must match the field list in SerializeFrom. Chain, points and driving side are not
    // written: Search works them out again, and a search loaded after it finished has an empty
    // chain.
    for (int32_t v : {mStart.mKind, mStart.mA, mStart.mB, mTargetPlace.mKind, mTargetPlace.mA,
                      mTargetPlace.mB, mGraphKind, mCostMode})
        archive.Write(v);
    archive.Write(mPathCost);
    return ok;
}

bool ERouterStreetSearch::SerializeFrom(EArchive& archive) {
    if (!ERouterSearch::SerializeFrom(archive)) {
        ConPrintAndLog("ERouterStreetSearch::SerializeFrom failed ");
        return false;
    }
    // Node numbers are taken over unchecked against the graph at this point; Search tests their
    // range before using them.
    int32_t* fields[] = {&mStart.mKind,    &mStart.mA,       &mStart.mB,  &mTargetPlace.mKind,
                         &mTargetPlace.mA, &mTargetPlace.mB, &mGraphKind, &mCostMode};
    // A form cut short is damaged: the searches after it could not be read either.
    for (int32_t* f : fields)
        if (archive.Read(*f) != 4) return false;
    return archive.Read(mPathCost) == 4;
}
