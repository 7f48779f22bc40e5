// How the local search connects two nodes: the manoeuvres offered from a pose to a
// neighbour (straight, one curve, two curves with a change of gear, probes, turns on the
// spot), their costs and priorities, and the target points as nodes.

#include "Game/common/Rotation.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routerobject.h"
#include "Game/routefinder/routertarget.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>

// Turns a pose and a neighbouring node into moves on the open queue. Connect first lets a door
// route take over, then compares the pose's heading with the direction to the node and hands on to
// one of three builders, for a goal in front, behind or to the side. The builders lay out curves
// from control points and pass them to the Push methods, which add up cost and priority and end in
// PushItem, where the item goes on the mOpen heap. Compute pops the items, validates them and
// calls Connect again from the pose reached.
extern BLVariable q4_rf_mad;
extern BLVariable q4_rf_htp;
extern BLVariable q4_rf_tef;
extern BLVariable q4_rf_tdtf;
extern BLVariable q4_rf_backfactor;
extern BLVariable q4_rf_changepenalty;

namespace {

constexpr float kPi = 3.14159265358979f;
// A bit above the two gears, 1 for forward and 2 for backward, so it can be joined to either: 2 |
// 4 gives 6, and masking the 4 off gives 2 back.
constexpr uint8_t kProbeGear = 4;

// Unit vector of a heading in radians, with 0 along +x. The fourth component is 0 for a direction,
// where Point sets 1 for a position.
VisVector_cl Dir(float heading) {
    return VisVector_cl(std::cos(heading), std::sin(heading), 0.0f, 0.0f);
}

// Turned by +90 degrees in the ground plane.
VisVector_cl Perp(const VisVector_cl& v) {
    return VisVector_cl(-v.y, v.x, v.z, 0.0f);
}

// Sets w back to 1 after vector sums, in which the w parts of the operands may have added up to
// something else.
VisVector_cl Point(const VisVector_cl& p) {
    return VisVector_cl(p.x, p.y, p.z, 1.0f);
}

// As the inner control point of a quadratic, the midpoint turns the leg into a straight line that
// is still stored as a curve.
VisVector_cl Mid(const VisVector_cl& a, const VisVector_cl& b) {
    return Point((a + b) * 0.5f);
}

// v scaled to length h (the zero vector stays zero).
VisVector_cl Scaled(const VisVector_cl& v, float h) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? VisVector_cl(v.x / l * h, v.y / l * h, v.z / l * h, 0.0f) : VisVector_cl(0, 0, 0, 0);
}

float Length3(const VisVector_cl& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Leaves height out, so a slope costs as much as flat ground of the same plan length.
float LocalmanoeuvresDistance2D(const VisVector_cl& a, const VisVector_cl& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

ECurve Quadratic(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c) {
    ECurve curve;
    curve.SetQuadratic(Point(a), Point(b), Point(c));
    return curve;
}

ECurve Cubic(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c, const VisVector_cl& d) {
    ECurve curve;
    curve.SetCubic(Point(a), Point(b), Point(c), Point(d));
    return curve;
}

ECurve Quartic(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c, const VisVector_cl& d,
               const VisVector_cl& e) {
    ECurve curve;
    curve.SetQuartic(Point(a), Point(b), Point(c), Point(d), Point(e));
    return curve;
}

// The caller's pose stays as it is. The copy keeps the gear, so NewItem still judges the change
// penalty against the gear driven so far.
SearchPose WithHeading(const SearchPose& pose, float heading) {
    SearchPose p = pose;
    p.mHeading = heading;
    return p;
}

} // namespace

// Makes a node for each point of the target and links it to the given node. Without an owner the
// radius counts as 0.
void ERouterLocalSearch::AddTargetNodes(SearchNode* node, bool connect) {
    const int32_t kind = mTarget->GetKind();
    const float radius = mOwner ? mOwner->GetRadius() : 0.0f;
    for (int32_t i = 0; i < mTarget->GetPointCount(); ++i) {
        SearchNode* n = nullptr;
        // For these kinds the place to stand depends on where the route comes from, so the
        // approach point is worked out from node's position and the new nodes cannot be shared
        // between source nodes.
        if (kind == ERouterTarget::kRadius || kind == ERouterTarget::kObject ||
            kind == ERouterTarget::kObjectSight) {
            VisVector_cl at;
            if (kind == ERouterTarget::kRadius)
                at = static_cast<ERadiusTarget*>(mTarget.get())->GetApproachPoint(node->mPosition, radius);
            else if (kind == ERouterTarget::kObject)
                at = static_cast<EObjectTarget*>(mTarget.get())->GetApproachPoint(node->mPosition, radius);
            else
                at = static_cast<EObjectSightTarget*>(mTarget.get())
                         ->GetApproachPoint(mOwner, node->mPosition, radius);
            const VisVector_cl point = mTarget->GetPoint(i);
            // Mode 1 arrives facing the point, mode 2 with the back to it, others at any heading.
            // With at = (100, 0) and the point at the origin, mode 1 takes the heading of (-100,
            // 0) and mode 2 that of (100, 0).
            switch (mTarget->GetApproachMode(i)) {
                case 1: n = NewNode(at, HeadingFromVector(point - at)); break;
                case 2: n = NewNode(at, HeadingFromVector(at - point)); break;
                default: n = NewNode(at); break;
            }
        } else if (mTarget->HasHeading(i)) {
            n = NewNode(mTarget->GetPoint(i), mTarget->GetHeading(i));
        } else {
            n = NewNode(mTarget->GetPoint(i));
        }
        node->mNeighbours.insert(n->mId);
        // Start pose, parent 0 and cost 0 fit a search that is just beginning, so connect may be
        // true only for the start node. SideStepProbes passes false, and Compute follows the links
        // once the node has been reached.
        if (connect) Connect(node, n, mStartPose, 0, 1, 0.0f, false);
    }
}

void ERouterLocalSearch::PushItem(SearchItem& item) {
    // A probe carries the value 4 in its gear while it is built.
    if (item.mGear & kProbeGear) {
        item.mGear &= uint8_t(~kProbeGear);
        item.mType = SearchItem::kProbe;
        // Sends probes far back in the queue while leaving mCost alone: a priority of 500 becomes
        // (500 + 10000) * 4 = 42000.
        item.mPriority = (item.mPriority + 10000.0f) * 4.0f;
    }
    mOpen.push_back(item);
    // The greater-than comparison brings the lowest priority to the front. Compute pops with the
    // same comparison, and the two must stay alike or the heap order breaks.
    std::push_heap(mOpen.begin(), mOpen.end(),
                   [](const SearchItem& a, const SearchItem& b) { return a.mPriority > b.mPriority; });
}

// Fills the parts common to the three kinds of move. The gear must come without the probe bit,
// since it is compared with the gear of the pose.
SearchItem ERouterLocalSearch::NewItem(int32_t type, SearchNode* from, SearchNode* to, const SearchPose& pose,
                                       int32_t parent, int32_t depth, float cost, uint8_t gear) {
    SearchItem item;
    item.mType = type;
    item.mPose = pose;
    item.mParent = parent;
    item.mStart = from;
    item.mTarget = to;
    item.mDepth = depth;
    item.mCostBefore = cost;
    item.mGear = gear;
    // The penalty for changing gear goes into mCost, while mCostBefore keeps the cost without it.
    item.mCost = cost + (gear != pose.mGear ? q4_rf_changepenalty.GetFloat() : 0.0f);
    return item;
}

void ERouterLocalSearch::PushStraight(SearchNode* from, SearchNode* to, const SearchPose& pose,
                                      int32_t parent, int32_t depth, float cost, uint8_t gear, bool probe) {
    SearchItem item = NewItem(SearchItem::kStraight, from, to, pose, parent, depth, cost, gear);
    // The probe bit is added after NewItem has compared the gears; set earlier, it would make each
    // probe look like a change of gear.
    item.mGear = uint8_t(gear | (probe ? kProbeGear : 0));
    float g = item.mCost;
    // With the default settings, 300 units backward after a forward move cost 1000 for the change
    // plus 300 * 2, so 1600 on top of the cost so far.
    g += LocalmanoeuvresDistance2D(from->mPosition, to->mPosition) *
         (gear == 1 ? 1.0f : q4_rf_backfactor.GetFloat());
    item.mCost = g;
    // The estimate is weighted, by 1.5 as a default, which pulls the search towards the target at
    // the price of perhaps missing the cheapest route. A cost of 1600 and an estimate of 400 give
    // 2200.
    item.mPriority = g + q4_rf_tef.GetFloat() * mTarget->GetEstimate(to->mPosition);
    PushItem(item);
}

void ERouterLocalSearch::PushOneCurve(SearchNode* from, SearchNode* to, const SearchPose& pose,
                                      int32_t parent, int32_t depth, float cost, uint8_t gear,
                                      const ECurve& curve) {
    SearchItem item = NewItem(SearchItem::kOneCurve, from, to, pose, parent, depth, cost, gear);
    item.mCurve1 = curve;
    float g = item.mCost;
    g += curve.GetLength() * (gear == 1 ? 1.0f : q4_rf_backfactor.GetFloat());
    item.mCost = g;
    item.mPriority = g + q4_rf_tef.GetFloat() * mTarget->GetEstimate(to->mPosition);
    PushItem(item);
}

// The gear given is that of the first curve; the second is driven in the opposite one.
void ERouterLocalSearch::PushTwoCurves(SearchNode* from, SearchNode* to, const SearchPose& pose,
                                       int32_t parent, int32_t depth, float cost, uint8_t gear,
                                       const ECurve& first, const ECurve& second) {
    SearchItem item = NewItem(SearchItem::kTwoCurves, from, to, pose, parent, depth, cost, gear);
    item.mCurve1 = first;
    item.mCurve2 = second;
    const float back = q4_rf_backfactor.GetFloat();
    float g = item.mCost;
    // Adds the change between the curves to the one NewItem may have charged at the start. Driving
    // 200 forward and 100 back from forward gear costs 200 + 1000 + 100 * 2 = 1400.
    g += first.GetLength() * (gear == 1 ? 1.0f : back) + q4_rf_changepenalty.GetFloat() +
         second.GetLength() * (gear == 1 ? back : 1.0f);
    item.mCost = g;
    // The factor 4 holds these moves back behind simpler ones of similar cost. It touches the
    // priority alone, so moves that follow build on the true cost.
    item.mPriority = 4.0f * (g + q4_rf_tef.GetFloat() * mTarget->GetEstimate(to->mPosition));
    PushItem(item);
}

void ERouterLocalSearch::Connect(SearchNode* from, SearchNode* to, const SearchPose& pose, int32_t parent,
                                 int32_t depth, float cost, bool probe) {
    if (RouteThroughDoor(from, to, pose, parent, depth, cost)) return;
    const float a = HeadingFromVector(to->mPosition - from->mPosition);
    float delta = std::fabs(pose.mHeading - a);
    // Folds the difference into 0 to pi, provided the two headings lie within one full turn of
    // each other: 0.1 and 6.2 differ by 6.1, which becomes about 0.18.
    if (delta > kPi) delta = 2.0f * kPi - delta;
    const float mad = q4_rf_mad.GetFloat();
    // The default tolerance is about 3 degrees, so the forward and backward cases are narrow cones
    // and the remaining directions go to ConnectTurning.
    if (delta < mad)
        ConnectForward(from, to, pose, parent, depth, cost, probe, a);
    else if (std::fabs(kPi - delta) < mad)
        ConnectBackward(from, to, pose, parent, depth, cost, probe, a);
    else
        ConnectTurning(from, to, pose, parent, depth, cost, probe, a, delta);
}

void ERouterLocalSearch::ConnectForward(SearchNode* from, SearchNode* to, const SearchPose& pose,
                                        int32_t parent, int32_t depth, float cost, bool probe, float a) {
    const VisVector_cl& P = pose.mPosition;
    const VisVector_cl& N = to->mPosition;
    // Half the distance, capped by half the manoeuvre length, sets how far the control points
    // stand off. At a length of 250, a goal 300 away gives h = 125 and one 100 away gives h = 50.
    // A goal at the pose itself gives 0 and pushes nothing.
    const float h = std::min(mManoeuvreLength, Length3(N - P)) / 2.0f;
    if (!(h > 0.0f)) return;
    const int32_t d = depth + 1;
    const bool twoCurves = mTwoCurves && !probe;
    const float theta = pose.mHeading;
    if (!to->mHasArrivalHeading) {
        // The heading is set to the exact direction of the goal, dropping the small deviation that
        // Connect let through.
        PushStraight(from, to, WithHeading(pose, a), parent, d, cost, 1);
        return;
    }
    const float theta2 = to->mArrivalHeading;
    const float diff = AbsAngleDifference(theta, theta2);
    if (diff < q4_rf_mad.GetFloat()) {
        PushStraight(from, to, pose, parent, d, cost, 1);
        return;
    }
    const VisVector_cl dt = Dir(theta), dt2 = Dir(theta2);
    // By default the limit is 0.6 * pi, about 108 degrees. Below it one curve leaves along the
    // current heading and comes in along the wanted one, since N - dt2 * h lies just before the
    // goal.
    if (diff < q4_rf_tdtf.GetFloat() * kPi || (mFlags & kNoDetours)) {
        PushOneCurve(from, to, pose, parent, d, cost, 1, Cubic(P, P + dt * h, N - dt2 * h, N));
        if (twoCurves) {
            // The alternative overshoots the goal by h along the arrival heading and then backs
            // straight onto it, which leaves the vehicle more room to line up.
            const VisVector_cl beyond = N + dt2 * h;
            PushTwoCurves(from, to, pose, parent, d, cost, 1, Cubic(P, P + dt * h, N, beyond),
                          Quadratic(beyond, Mid(beyond, N), N));
        }
        return;
    }
    // A wide turn is offered here solely as two curves, so with those switched off, or after a
    // probe, no move to the goal is pushed.
    if (!twoCurves) return;
    const float s = Cross2D(P, N, N + dt2 * h) >= 0.0f ? 1.0f : -1.0f;
    // Swings forward to the side that the arrival heading points to, runs on away from the goal
    // and reverses to it. From (0, 0) with heading 0, h = 125, s = 1 and N = (300, 0), T is (125,
    // 125) and the gear changes at about (23, 198).
    const VisVector_cl T = P + dt * h + Perp(dt) * (s * h);
    const VisVector_cl u = Scaled(N - T, h);
    PushTwoCurves(from, to, pose, parent, d, cost, 1, Cubic(P, P + dt * h, T, T - u),
                  Quadratic(T - u, Mid(T - u, N), N));
}

// Serves a goal straight behind. Owners with a turning model reverse to it; the others have to
// come round by a curve or a turn on the spot.
void ERouterLocalSearch::ConnectBackward(SearchNode* from, SearchNode* to, const SearchPose& pose,
                                         int32_t parent, int32_t depth, float cost, bool probe, float a) {
    const VisVector_cl& P = pose.mPosition;
    const VisVector_cl& N = to->mPosition;
    const float h = std::min(mManoeuvreLength, Length3(N - P)) / 2.0f;
    if (!(h > 0.0f)) return;
    const int32_t d = depth + 1;
    const bool twoCurves = mTwoCurves && !probe;
    const float theta = pose.mHeading;
    const VisVector_cl dt = Dir(theta);
    if (mTurningModel) {
        if (to->mHasArrivalHeading) {
            const float theta2 = to->mArrivalHeading;
            const VisVector_cl dt2 = Dir(theta2);
            const float diff = AbsAngleDifference(theta, theta2);
            if (diff < q4_rf_mad.GetFloat()) {
                PushStraight(from, to, WithHeading(pose, a), parent, d, cost, 2);
            } else if (diff < q4_rf_tdtf.GetFloat() * kPi) {
                // Reversing into N brings the vehicle in from its front side, so the last control
                // point is N + dt2 * h, the mirror image of the forward case.
                PushOneCurve(from, to, pose, parent, d, cost, 2, Cubic(P, P - dt * h, N + dt2 * h, N));
                if (twoCurves) {
                    const VisVector_cl beyond = N - dt2 * h;
                    PushTwoCurves(from, to, pose, parent, d, cost, 2, Cubic(P, P - dt * h, N, beyond),
                                  Quadratic(beyond, Mid(beyond, N), N));
                }
            } else if (twoCurves) {
                const float s = Cross2D(P, N, N + dt2 * h) >= 0.0f ? -1.0f : 1.0f;
                const VisVector_cl T = P - dt * h + Perp(dt) * (s * h);
                const VisVector_cl u = Scaled(N - T, h);
                PushTwoCurves(from, to, pose, parent, d, cost, 1, Cubic(P, P - dt * h, T, T - u),
                              Quadratic(T - u, Mid(T - u, N), N));
            }
            return;
        }
        PushStraight(from, to, WithHeading(pose, a), parent, d, cost, 2);
        if (twoCurves) {
            // With the goal straight behind neither side is nearer, so both are tried: back out
            // sideways, then drive forward to the goal. For heading 0, h = 125, side 1 and N =
            // (-300, 0) the gear changes at about (-23, 198).
            for (float side : {1.0f, -1.0f}) {
                const VisVector_cl T = P - dt * h + Perp(dt) * (side * h);
                const VisVector_cl u = Scaled(N - T, h);
                PushTwoCurves(from, to, pose, parent, d, cost, 2, Cubic(P, P - dt * h, T, T - u),
                              Quadratic(T - u, Mid(T - u, N), N));
            }
        }
        return;
    }
    if (mUsesCurves) {
        const VisVector_cl G = P + dt * h;
        for (float side : {1.0f, -1.0f})
            PushOneCurve(from, to, pose, parent, d, cost, 1, Cubic(P, G, G - Perp(dt) * (side * h), N));
    }
    // The turn itself is paid for through the cost passed in, and the move then runs straight in
    // the new heading.
    if (mTurnsOnSpot) PushStraight(from, to, WithHeading(pose, a), parent, d, cost + q4_rf_htp.GetFloat(), 1);
}

// Serves a goal off to one side. With an arrival heading the choice follows the change of heading
// and whether the goal is ahead; without one, several moves compete in the queue and their
// priorities decide.
void ERouterLocalSearch::ConnectTurning(SearchNode* from, SearchNode* to, const SearchPose& pose,
                                        int32_t parent, int32_t depth, float cost, bool probe, float a,
                                        float delta) {
    const VisVector_cl& P = pose.mPosition;
    const VisVector_cl& N = to->mPosition;
    const float h = std::min(mManoeuvreLength, Length3(N - P)) / 2.0f;
    if (!(h > 0.0f)) return;
    const int32_t d = depth + 1;
    const bool twoCurves = mTwoCurves && !probe;
    const float theta = pose.mHeading;
    const VisVector_cl dt = Dir(theta);
    const VisVector_cl G = P + dt * h;
    const VisVector_cl B = P - dt * h;
    const bool left = Cross2D(P, G, N) >= 0.0f;
    // The same side test against an axis pointing right, whose left side is the front. With dt =
    // (1, 0) the axis is (0, -1), and N = (1, 0) counts as ahead.
    const bool ahead = Cross2D(P, P - Perp(dt) * h, N) >= 0.0f;
    const float s = left ? 1.0f : -1.0f;
    const float tdtf = q4_rf_tdtf.GetFloat() * kPi;
    const float spotCost = cost + q4_rf_htp.GetFloat();

    if (to->mHasArrivalHeading) {
        const float theta2 = to->mArrivalHeading;
        const VisVector_cl dt2 = Dir(theta2);
        const float diff = AbsAngleDifference(theta, theta2);
        if (diff >= tdtf) {
            // The extra control point pulls the curve to the goal's side before it lines up with
            // the arrival heading.
            PushOneCurve(from, to, pose, parent, d, cost, 1,
                         Quartic(P, G, G + Perp(dt) * (s * h), N - dt2 * h, N));
            if (mTurningModel)
                PushOneCurve(from, to, pose, parent, d, cost, 2,
                             Quartic(P, B, N + dt2 * h + Perp(dt2) * (s * h), N + dt2 * h, N));
            if (twoCurves) {
                const uint8_t gear = ahead ? 1 : 2;
                const VisVector_cl T = ahead ? G - Perp(dt2) * (s * h) : B + Perp(dt2) * (s * h);
                const ECurve first = Quadratic(P, ahead ? G : B, T);
                // Measured again from T, because the way left after the first curve differs from
                // the way the move began with.
                const float h2 = std::min(mManoeuvreLength, Length3(N - T)) / 2.0f;
                // The second curve must leave T against the direction in which the first arrived;
                // otherwise the heading would jump where the gear changes.
                const VisVector_cl u = Scaled(first.GetDerivative(1.0f), h2);
                PushTwoCurves(from, to, pose, parent, d, cost, gear, first, Cubic(T, T - u, N + dt2 * h2, N));
            }
            return;
        }
        if (ahead) {
            PushOneCurve(from, to, pose, parent, d, cost, 1, Cubic(P, G, N - dt2 * h, N));
            if (twoCurves) {
                const VisVector_cl beyond = N + dt2 * h;
                PushTwoCurves(from, to, pose, parent, d, cost, 1, Cubic(P, G, N, beyond),
                              Quadratic(beyond, Mid(beyond, N), N));
            }
        } else if (mTurningModel) {
            PushOneCurve(from, to, pose, parent, d, cost, 2, Cubic(P, B, N + dt2 * h, N));
            if (twoCurves) {
                const VisVector_cl beyond = N - dt2 * h;
                PushTwoCurves(from, to, pose, parent, d, cost, 2, Cubic(P, B, N, beyond),
                              Quadratic(beyond, Mid(beyond, N), N));
            }
        } else if (mTurnsOnSpot) {
            PushStraight(from, to, WithHeading(pose, a), parent, d, spotCost, 1);
        }
        return;
    }

    if (mUsesCurves) {
        if (ahead)
            PushOneCurve(from, to, pose, parent, d, cost, 1, Quadratic(P, G, N));
        else
            PushOneCurve(from, to, pose, parent, d, cost, 1, Cubic(P, G, G + Perp(dt) * (s * h), N));
        if (mTurningModel) {
            if (!ahead)
                PushOneCurve(from, to, pose, parent, d, cost, 2, Quadratic(P, B, N));
            else if (delta > 0.5235988f)
                PushOneCurve(from, to, pose, parent, d, cost, 2, Cubic(P, B, B + Perp(dt) * (s * h), N));
        }
        if (mTurningModel && twoCurves) {
            // Drives forward and away from the goal's side first, so that the reverse leg from T1
            // - u1 leads straight to the goal.
            const VisVector_cl T1 = G - Perp(dt) * (s * h);
            const VisVector_cl u1 = Scaled(N - T1, h);
            PushTwoCurves(from, to, pose, parent, d, cost, 1, Cubic(P, G, T1, T1 - u1),
                          Quadratic(T1 - u1, Mid(T1 - u1, N), N));
            // G2 lies on the line from N through B, h further on, so the forward leg passes B
            // again. With heading 0, h = 125 and N = (0, 300), B is (-125, 0), N - B is 325 long
            // and G2 is about (-173, -115).
            const VisVector_cl G2 = B - Scaled(N - B, h);
            PushTwoCurves(from, to, pose, parent, d, cost, 2, Quadratic(P, B, G2),
                          Quadratic(G2, Mid(G2, N), N));
            if (!mTurnsOnSpot) SideStepProbes(from, to, pose, parent, d, cost, h);
        }
    }
    if (mTurnsOnSpot) PushStraight(from, to, WithHeading(pose, a), parent, d, spotCost, 1);
}

// Offers a short step forward and one backward, for an owner that cannot turn on the spot beside
// an obstacle. The depth is already that of the new move and is not raised again.
void ERouterLocalSearch::SideStepProbes(SearchNode* from, SearchNode* to, const SearchPose& pose,
                                        int32_t parent, int32_t depth, float cost, float h) {
    ECollisionObject* shape = to->mShape;
    if (shape) {
        const VisVector_cl& p = from->mPosition;
        // A goal node with a shape is worth a step aside only when the start is close to that
        // shape. Without a shape the test is skipped.
        bool near;
        if (shape->GetKind() == ECollisionObject::kVolume) {
            near = shape->GetOutline().DistanceTo2D(p, nullptr) <= mCornerClearance;
        } else {
            auto* box = static_cast<ECollisionBox*>(shape);
            const VisVector_cl c = box->mBox.GetCenter();
            near = LocalmanoeuvresDistance2D(p, c) <= box->mBox.GetBoundingRadiusXY() + mCornerClearance;
        }
        if (!near) return;
    }
    const int32_t count = shape ? shape->GetOutline().GetPointCount() : 0;
    const VisVector_cl dt = Dir(pose.mHeading);
    for (int k = 0; k < 2; ++k) {
        const bool forward = k == 0;
        // Gives the two directions indices of their own, apart from each other and from the corner
        // numbers. Corner 1 of 4 gives 5 forward and 9 backward; without a shape -2 and -3 are
        // used.
        const int32_t index =
            shape ? (forward ? count + to->mIndex : to->mIndex + 2 * count) : (forward ? -2 : -3);
        if (!ProbeOnce(pose, shape, index)) continue;
        const VisVector_cl at = Point(forward ? pose.mPosition + dt * h : pose.mPosition - dt * h);
        // The new node takes over the shape, side, corner and walk count of the goal node, so the
        // search goes on from it as if from there, but at the shifted position.
        SearchNode* node = NewWalkedNode(shape, to->mSide, to->mIndex, to->mWalkCount, at);
        if (!from->mNeighbours.count(node->mId)) {
            // A goal node without neighbours has nothing to hand on, so the target is linked
            // directly. The links wait until the step has been validated.
            if (to->mNeighbours.empty())
                AddTargetNodes(node, false);
            else
                node->mNeighbours = to->mNeighbours;
            // The probe mark reaches Connect again through Compute and turns two-curve moves off
            // there. As these steps are offered only along with two-curve moves, one probe does
            // not directly lead to the next.
            PushStraight(from, node, pose, parent, depth, cost, forward ? 1 : 2, true);
        }
    }
}
