#include "Game/routefinder/streetsearch.h"

#include "Game/objects/EGenericObject.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/routefinder/routertarget.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/scene/archive.h"
#include "Game/scene/scene.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <tuple>

// How the street point at an inner node of a street path is placed (0-3; others: on the
// centre line).
BLVariable q4_rf_streetmode("q4_rf_streetmode", 0);

namespace {

VisVector_cl Normalised(const VisVector_cl& v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? VisVector_cl(v.x / l, v.y / l, v.z / l, 0.0f) : VisVector_cl(0, 0, 0, 0);
}

float Distance3D(const VisVector_cl& a, const VisVector_cl& b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

VisVector_cl StreetsearchPoint(const VisVector_cl& v) {
    return VisVector_cl(v.x, v.y, v.z, 1.0f);
}

bool SamePosition(const VisVector_cl& a, const VisVector_cl& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

ERouterStreetSearch::ERouterStreetSearch() : ERouterSearch(kStreet) {}

ERouterStreetSearch::ERouterStreetSearch(EGenericObject* owner, const VisVector_cl& startPosition,
                                         const VisMatrix3x3_cl& startRotation, const ERouterTarget* target,
                                         int32_t flags, int32_t graphKind, int32_t costMode)
    : ERouterSearch(kStreet, owner, startPosition, startRotation, target, flags), mGraphKind(graphKind),
      mCostMode(costMode) {
    const ERouterStreetGraph& graph = ERouteFinder::Get().GetStreetGraph(graphKind);
    mStart = AttachToGraph(graph, startPosition);
    if (mStart.mKind == kNone) {
        mState = kFailed;
        return;
    }
    if (!mTarget) {
        mState = kFailed;
        return;
    }
    mTargetPlace = AttachToGraph(graph, mTarget->GetPoint(0));
    if (mTargetPlace.mKind == kNone) mState = kFailed;
}

ERouterStreetSearch::Place ERouterStreetSearch::AttachToGraph(const ERouterStreetGraph& graph,
                                                              const VisVector_cl& point) {
    Place best;
    float bestScore = 0.0f;
    const VisVector_cl p = StreetsearchPoint(point);
    // A point that is not a number is near nothing.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return best;
    for (int i = 0; i < graph.GetNodeCount(); ++i) {
        const ERouterStreetNode& node = graph.GetNode(i);
        for (const ERouterStreetEdge& edge : node.mEdges) {
            if (edge.mTarget < 0 || edge.mTarget >= graph.GetNodeCount()) continue;
            const VisVector_cl& to = graph.GetNode(edge.mTarget).mPosition;
            const VisVector_cl c = router::ClosestPointOnSegment(p, node.mPosition, to);
            const float d = Distance3D(p, c);
            const float h = std::fabs(p.z - c.z);
            const float score = h > 100.0f ? d + 10.0f * h : d;
            if (best.mKind != kNone && !(score < bestScore)) continue;
            bestScore = score;
            if (SamePosition(c, node.mPosition))
                best = {kAtNode, i, -1};
            else if (!SamePosition(c, to))
                best = {kOnEdge, i, edge.mTarget};
            else
                best = {kAtNode, edge.mTarget, -1};
        }
    }
    return best;
}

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
            if (differ && s1.x * s2.x + s1.y * s2.y < 0.9f) {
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
            const float D = d2.y * d1.x - d1.y * d2.x;
            if (std::fabs(D) < 0.1f) return o1;
            const float G = (q.x + o1.x) - (p.x + o2.x);
            const float H = (q.y + o1.y) - (p.y + o2.y);
            const float F = (d1.x * H - d1.y * G) / D;
            return o2 + d2 * F;
        }
        case 2: return Side(d1 + d2) * ((widthIn + widthOut) / 2.0f);
        case 3: return Side(d2) * widthOut;
        default: return VisVector_cl(0, 0, 0, 0);
    }
}

float ERouterStreetSearch::EdgeWidth(const ERouterStreetGraph& graph, int32_t a, int32_t b) const {
    for (const ERouterStreetEdge& edge : graph.GetNode(a).mEdges)
        if (edge.mTarget == b) return edge.mWidth;
    ConPrint("?no street segment found between nodes %d and %d", a, b);
    return 0.0f;
}

bool ERouterStreetSearch::FindChain(const ERouterStreetGraph& graph) {
    // Lowest cost first; equal costs in the order they were queued.
    using Entry = std::tuple<float, int64_t, int32_t, int32_t>; // cost, order, node, predecessor
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    std::vector<int32_t> settled(size_t(graph.GetNodeCount()), -2);
    int64_t order = 0;
    queue.emplace(0.0f, order++, mStart.mA, -1);
    if (mStart.mKind == kOnEdge) queue.emplace(0.0f, order++, mStart.mB, -1);
    int32_t reached = -1;
    while (!queue.empty()) {
        const auto [cost, seq, node, predecessor] = queue.top();
        queue.pop();
        if (settled[size_t(node)] != -2) continue;
        settled[size_t(node)] = predecessor;
        if (node == mTargetPlace.mA || (mTargetPlace.mKind == kOnEdge && node == mTargetPlace.mB)) {
            reached = node;
            break;
        }
        for (const ERouterStreetEdge& edge : graph.GetNode(node).mEdges) {
            if (edge.mTarget < 0 || edge.mTarget >= graph.GetNodeCount()) continue;
            if (!edge.IsPassable(mTerrainClass)) continue;
            const float step = mCostMode == 1 ? edge.GetTravelTime(mTerrainClass) : edge.GetLength();
            queue.emplace(cost + step, order++, edge.mTarget, node);
        }
    }
    if (reached < 0) return false;
    mChain.clear();
    for (int32_t n = reached; n != -1; n = settled[size_t(n)]) mChain.push_back(n);
    std::reverse(mChain.begin(), mChain.end());
    return mChain.size() > 1;
}

void ERouterStreetSearch::MakePoints(const ERouterStreetGraph& graph) {
    const size_t n = mChain.size();
    const int mode = q4_rf_streetmode.GetInt();
    mPoints.clear();
    if (mFlags & kExactEnds) mPoints.push_back(StreetsearchPoint(mStartPosition));
    for (size_t k = 0; k < n; ++k) {
        const VisVector_cl& P = graph.GetNode(mChain[k]).mPosition;
        VisVector_cl point;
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
    const VisVector_cl& p0 = mPoints[0];
    mPath.AddNode(p0, HeadingFromVector(mPoints[1] - p0), 0);
    ECurve curve;
    if (m == 2) {
        curve.SetQuadratic(p0, (p0 + mPoints[1]) * 0.5f, mPoints[1]);
        mPath.AddCurve(mPoints[1], curve, 1);
        return;
    }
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
        const VisVector_cl a = StreetsearchPoint(pi - dir * allow);
        const VisVector_cl b = StreetsearchPoint(pi + out * outAllow);
        curve.SetQuadratic(a, pi, b);
        mPath.AddCurve(b, curve, 1);
        const VisVector_cl c = StreetsearchPoint(next - out * outAllow);
        curve.SetQuadratic(b, mid(pi, next), c);
        mPath.AddCurve(c, curve, 1);
        dir = out;
        allow = outAllow;
    }
}

void ERouterStreetSearch::Compute(double /*budget*/) {
    if (mState != kComputing) return;
    EScene* scene = GetScene();
    if (!mOwner || !scene || scene->FindObject(mOwnerId) != mOwner) {
        mState = kCanceled;
        return;
    }
    const bool startEdge = mStart.mKind == kOnEdge, targetEdge = mTargetPlace.mKind == kOnEdge;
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
    int32_t* fields[] = {&mStart.mKind,    &mStart.mA,       &mStart.mB,  &mTargetPlace.mKind,
                         &mTargetPlace.mA, &mTargetPlace.mB, &mGraphKind, &mCostMode};
    // A form cut short is damaged: the searches after it could not be read either.
    for (int32_t* f : fields)
        if (archive.Read(*f) != 4) return false;
    return archive.Read(mPathCost) == 4;
}
