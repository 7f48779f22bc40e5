/*
 * Plans a helicopter's flight as a chain of curves at cruise height from the start to the target,
 * bending round the outlines of obstacles. Compute runs the whole plan in one call: curves are
 * taken from a queue, and a blocked one is replaced by detours over the corners of the obstacle,
 * while a clear one is followed to its successors until the target is reached. BuildPath then
 * follows the parent links back to the start and fits in a climb and a descent, which are sampled
 * for collisions. Curve heights are measured above the top of the ground, not in world
 * coordinates. Nodes, curves, parents and queue are working state shared by these steps and
 * emptied by Finish, so whatever must outlast it has to be copied first.
 */
#include "Game/routefinder/helisearch.h"

#include "Game/common/archive.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routerobject.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Node numbers of every helicopter search together.
int32_t sLastHeliNode = 0;

constexpr int32_t kHeliQueryFlags = ERouterGrid::kIgnoreMoving | ERouterGrid::kFlightMode;
constexpr int32_t kTransitionCollisionFlags = 34;

float Distance2D(const VisVector_cl& a, const VisVector_cl& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A zero vector stays zero instead of dividing by zero; control points built from it then simply
// fall on the curve's end point.
VisVector_cl Unit2D(const VisVector_cl& v) {
    const float l = std::hypot(v.x, v.y);
    return l > 0.0f ? VisVector_cl(v.x / l, v.y / l, 0.0f, 0.0f) : VisVector_cl(0, 0, 0, 0);
}

VisVector_cl At(const VisVector_cl& p, float z) {
    return VisVector_cl(p.x, p.y, z, 1.0f);
}

VisVector_cl Heading2D(float heading) {
    const VisVector_cl h = VectorFromHeading(heading);
    return VisVector_cl(h.x, h.y, 0.0f, 0.0f);
}

float TopHeight(const VisVector_cl& p) {
    EScene* scene = GetScene();
    return scene ? scene->GetGrid().GetTopHeight(p) : 0.0f;
}

// The area is known by the name of its virtual object alone. The name affects what GetPath reports
// after a failure, while as an obstacle the volume is treated like any other.
bool IsNoFlightArea(const ECollisionObject* shape) {
    Actor* owner = shape->GetOwner();
    if (!owner || owner->GetType() != kActorVirtualObject) return false;
    return owner->GetName().Compare(u"noflight") == 0;
}

// From the point to the nearest point of the outline in the ground plane; zero inside.
VisVector_cl ExcessVector(const ERouterOutline& outline, const VisVector_cl& point) {
    if (outline.GetPointCount() == 0 || outline.ContainsPoint(point)) return VisVector_cl(0, 0, 0, 0);
    VisVector_cl closest;
    outline.DistanceTo2D(point, &closest);
    return VisVector_cl(point.x - closest.x, point.y - closest.y, 0.0f, 0.0f);
}

// The box of the curve's control points and whether an outline box lies clearly more than
// the margin away from it in x or y. The control polygon stays inside that box, so its
// distance to the outline is no smaller than the gap: such an obstacle cannot block the
// curve, and a look at its box spares the look at each of its edges. The gap must exceed
// the margin by a little more than rounding could take off the full test.
struct CurveBox {
    float minX, minY, maxX, maxY;
};

CurveBox ControlBox(const ECurve& curve) {
    CurveBox b{curve.mPoints[0].x, curve.mPoints[0].y, curve.mPoints[0].x, curve.mPoints[0].y};
    // A curve of degree n has n + 1 control points, hence the inclusive bound.
    for (int k = 1; k <= curve.GetDegree(); ++k) {
        b.minX = std::min(b.minX, curve.mPoints[k].x), b.maxX = std::max(b.maxX, curve.mPoints[k].x);
        b.minY = std::min(b.minY, curve.mPoints[k].y), b.maxY = std::max(b.maxY, curve.mPoints[k].y);
    }
    return b;
}

template <class Box>
bool ClearlyApart(const CurveBox& a, const Box& b, float margin) {
    // The largest of the four signed separations is positive if the boxes are apart on at least
    // one axis. Boxes covering x from 0 to 100 and from 150 to 200 give 50, even when their y
    // ranges overlap.
    const float gap = std::max({b.minX - a.maxX, a.minX - b.maxX, b.minY - a.maxY, a.minY - b.maxY});
    const float scale =
        std::max({std::fabs(a.minX), std::fabs(a.maxX), std::fabs(a.minY), std::fabs(a.maxY),
                  std::fabs(b.minX), std::fabs(b.maxX), std::fabs(b.minY), std::fabs(b.maxY)});
    // Written so that a not-a-number anywhere means "look closer".
    return gap > margin + 1.0f + 1.0e-4f * scale;
}

} // namespace

// One hook is shared by all searches and is empty until set. It receives the search itself and may
// alter it, so the code after each call looks up curves and parents afresh.
std::function<void(ERouterHeliSearch&, ERouterHeliSearch::Stage)>& ERouterHeliSearch::TestHook() {
    static std::function<void(ERouterHeliSearch&, Stage)> hook;
    return hook;
}

ERouterHeliSearch::ERouterHeliSearch() : ERouterSearch(kHeli) {}

ERouterHeliSearch::ERouterHeliSearch(ERouterObject* owner, const VisVector_cl& startPosition,
                                     const VisMatrix3x3_cl& startRotation, const ERouterTarget* target,
                                     int32_t flags, float arrivalHeading)
    : ERouterSearch(kHeli, owner, startPosition, startRotation, target, flags) {
    mStart = At(startPosition, startPosition.z);
    mStartHeading = HeadingFromMatrix(startRotation);
    // A heading that is not a number is taken as none, like a negative one.
    mArrivalHeading = std::isfinite(arrivalHeading) ? arrivalHeading : -1.0f;
    // Detour corners are pushed out by this clearance, which grows with the owner's radius.
    mClearance = 1.3f * (owner ? owner->GetRadius() : 0.0f);
    // The flag alone is not enough: a negative heading, which also replaces one that is not
    // finite, switches the arrival heading and with it the descent off.
    mArrivalWanted = (flags & kArrivalHeading) != 0 && mArrivalHeading >= 0.0f;
    // Height above the top of the ground, not world height: a start at z = 1500 over ground at 300
    // gives 1200. BuildPath decides by it whether a climb is needed.
    mStartHeight = mStart.z - TopHeight(mStart);
    mNoFlightSeen = false;
}

// The distance is that of the control polygon, not of the curve itself. An outline without points
// leaves the initial 1e30, far above any margin.
float ERouterHeliSearch::CurveToOutlineDistance(const ECurve& curve, const ERouterOutline& outline) {
    const int degree = curve.GetDegree();
    const int n = outline.GetPointCount();
    // The last control point is left out: if it is inside while the one before is not, the last
    // segment crosses an edge, and the loop over the edges looks at that segment.
    for (int k = 0; k < degree; ++k)
        if (outline.ContainsPoint(curve.mPoints[k])) return 0.0f;
    float best = 1e30f;
    for (int k = 0; k < degree; ++k)
        for (int i = 0; i < n; ++i)
            best =
                std::min(best, router::SegmentDistance2D(curve.mPoints[k], curve.mPoints[k + 1],
                                                         outline.GetPoint(i), outline.GetPoint((i + 1) % n)));
    return best;
}

// The numbers run on across searches and are not reset by Finish. The reference points into
// mNodes, so it must not be used once Finish has emptied it.
ERouterHeliNode& ERouterHeliSearch::NewNode(const VisVector_cl& position, float heading,
                                            const ECollisionObject* shape, int32_t vertex) {
    ERouterHeliNode node;
    node.mId = ++sLastHeliNode;
    node.mPosition = position;
    node.mHeading = heading;
    node.mShape = shape;
    node.mVertex = vertex;
    return mNodes.emplace(node.mId, node).first->second;
}

int32_t ERouterHeliSearch::AddCurve(const ECurve& curve) {
    const int32_t number = mNextCurve++;
    mCurves[number] = curve;
    return number;
}

// Plan also calls this with kComputing to start from empty working state. The path, the chain and
// the no-flight flag are left alone, so GetPath can still answer afterwards.
void ERouterHeliSearch::Finish(int32_t state) {
    mState = state;
    mNodes.clear();
    mCurves.clear();
    mParents.clear();
    mQueue.clear();
    mUsedCorners.clear();
    mObstacles.clear();
    mObstacleBoxes.clear();
}

// The budget is ignored because the search is not divided into slices; once it has ended, further
// calls cost nothing.
int64_t ERouterHeliSearch::Compute(int64_t /*budget*/) {
    if (mState != kComputing) return 0;
    Plan();
    return kWholeSearchWork;
}

void ERouterHeliSearch::Plan() {
    EScene* scene = GetScene();
    // The owner may have been removed since the search was created, so its pointer is compared
    // with what the scene finds under its number before it is used.
    if (!mOwner || !scene || scene->FindGameObject(mOwnerId) != mOwner || !mTarget) {
        Finish(mTarget ? kCanceled : kFailed);
        return;
    }
    Finish(kComputing);
    mChain.clear();
    mCurvesTaken = mBlockings = 0;
    mNoFlightSeen = false;
    const float A = GetCruiseHeight();
    const float radius = mOwner->GetRadius();
    if (mTarget->GetKind() == ERouterTarget::kObject)
        mT = static_cast<const EObjectTarget*>(mTarget.get())->GetApproachPoint(mStart, radius);
    else if (mTarget->GetKind() == ERouterTarget::kObjectSight)
        mT = static_cast<const EObjectSightTarget*>(mTarget.get())->GetApproachPoint(mOwner, mStart, radius);
    else
        mT = mTarget->GetPoint(0);
    // From here on the target's height is the cruise height above ground, whatever the height of
    // the real target.
    mT = At(mT, A);
    const VisVector_cl S = At(mStart, mStartHeight);
    if (!std::isfinite(S.x) || !std::isfinite(S.y) || !std::isfinite(S.z) || !std::isfinite(mT.x) ||
        !std::isfinite(mT.y)) {
        Finish(kFailed);
        return;
    }
    const float D = Distance2D(S, mT);
    // A target less than one unit away needs no flight: the search succeeds with an empty path.
    // The negated comparison also catches a distance that is not a number.
    if (!(D >= 1.0f)) {
        mPath.Reset(ERouterPath::kCurved);
        Finish(kSuccess);
        return;
    }

    // The flight obstacles in the box of start and target.
    mMargin = radius + 0.5f;
    ECollisionSet found;
    // The query spans all heights, so the plan is made in the ground plane. The loop below tests
    // its curves against this one set.
    ERouteFinder::Get().QueryObstacles(
        VisVector_cl(std::min(S.x, mT.x) - mMargin, std::min(S.y, mT.y) - mMargin, -1e6f, 1.0f),
        VisVector_cl(std::max(S.x, mT.x) + mMargin, std::max(S.y, mT.y) + mMargin, 1e6f, 1.0f), found,
        kHeliQueryFlags);
    if (!(mFlags & kNoObstacles)) {
        for (ECollisionObject* shape : found) {
            if (shape->GetKind() == ECollisionObject::kVolume) {
                if (IsNoFlightArea(shape)) mNoFlightSeen = true;
                mObstacles.push_back(shape);
            } else if (shape->GetOwner() != mOwner) {
                mObstacles.push_back(shape);
            }
        }
    }

    // One box is stored for every obstacle, even an empty one, since mObstacleBoxes and mObstacles
    // are read with the same index.
    for (ECollisionObject* shape : mObstacles) {
        const ERouterOutline& outline = shape->GetOutline();
        OutlineBox b{0.0f, 0.0f, 0.0f, 0.0f, outline.GetPointCount() == 0, false, 0.0f};
        for (int i = 0; i < outline.GetPointCount(); ++i) {
            const VisVector_cl& p = outline.GetPoint(i);
            if (i == 0) b.minX = b.maxX = p.x, b.minY = b.maxY = p.y;
            b.minX = std::min(b.minX, p.x), b.maxX = std::max(b.maxX, p.x);
            b.minY = std::min(b.minY, p.y), b.maxY = std::max(b.maxY, p.y);
        }
        mObstacleBoxes.push_back(b);
    }

    // The first curve, straight at the target or swinging round to it.
    const float K = std::min(D / 2.0f, 400.0f);
    const VisVector_cl h = Heading2D(mStartHeading);
    const VisVector_cl w(-h.y, h.x, 0.0f, 0.0f);
    ERouterHeliNode& start = NewNode(S, mStartHeading, nullptr, -1);
    const int32_t startId = start.mId;
    const int32_t targetId = NewNode(mT, mArrivalWanted ? mArrivalHeading : 0.0f, nullptr, -1).mId;
    const VisVector_cl toT = mT - S;
    const bool behind = toT.x * h.x + toT.y * h.y < 0.0f;
    // The turn goes to the side on which the target lies; a target exactly behind gives a cross
    // product of zero and takes the -1 side.
    const float side = Cross2D(S, S + h, mT) > 0.0f ? 1.0f : -1.0f;
    ECurve first;
    int32_t firstTo = targetId;
    if (!mArrivalWanted) {
        if (!behind)
            first.SetQuadratic(S, S + h * K, mT);
        else
            first.SetCubic(S, S + h * K, S + w * (side * K), mT);
    } else {
        const VisVector_cl a = Heading2D(mArrivalHeading);
        if (!behind) {
            // The third control point lies behind the target along the arrival heading, which
            // makes the curve end in that heading.
            first.SetCubic(S, S + h * K, mT - a * K, mT);
        } else {
            // A swing to the target's side ending beside the start, then on to the target
            // from there as a curve of its own.
            const VisVector_cl swing = S + h * K + w * (side * K);
            // With the start at (0, 0), heading (1, 0), K = 400 and side 1, the control points are
            // (400, 0) and (400, 400) and the curve ends at (0, 800), already pointing diagonally
            // back.
            const VisVector_cl B = S + w * (2.0f * side * K);
            first.SetCubic(S, S + h * K, swing, B);
            const float bHeading = HeadingFromVector(first.GetDerivative(1.0f));
            ERouterHeliNode& b = NewNode(At(B, A), bHeading, nullptr, -1);
            b.mSuccessors.insert(targetId);
            firstTo = b.mId;
        }
    }
    // The link is recorded so that AddDetours can remove it should the curve prove blocked.
    mNodes[startId].mSuccessors.insert(firstTo);
    mQueue.push_back({startId, firstTo, AddCurve(first), -1});

    if (auto& hook = TestHook()) hook(*this, kBeforeLoop);
    // Entries are taken in the order they were added, and the first clear curve that reaches the
    // target ends the search; lengths are not compared.
    while (!mQueue.empty()) {
        const QueueEntry e = mQueue.front();
        mQueue.pop_front();
        auto found = mCurves.find(e.mCurve);
        if (found == mCurves.end()) {
            ConPrint("?ERouterHeliSearch::Compute: error gettting curve");
            Finish(kFailed);
            return;
        }
        const ECurve curve = found->second;
        bool blocked = false, given = false;
        ++mCurvesTaken;
        const CurveBox box = ControlBox(curve);
        for (size_t i = 0; i < mObstacles.size(); ++i) {
            ECollisionObject* shape = mObstacles[i];
            // An empty outline has a box of zeros that says nothing about its place, so it must go
            // to the full test.
            if (!mObstacleBoxes[i].empty && ClearlyApart(box, mObstacleBoxes[i], mMargin)) continue;
            if (CurveToOutlineDistance(curve, shape->GetOutline()) >= mMargin) continue;
            ++mBlockings;
            // The target's distance from an obstacle is the same for every curve it blocks.
            OutlineBox& known = mObstacleBoxes[i];
            if (!known.targetKnown) {
                const VisVector_cl toTarget = ExcessVector(shape->GetOutline(), mT);
                known.targetDistance = std::hypot(toTarget.x, toTarget.y);
                known.targetKnown = true;
            }
            // An obstacle this close to the target cannot be flown round to reach it. If another
            // obstacle has already blocked the curve, its detours are in the queue and this curve
            // is merely dropped; otherwise the flight ends short of the target.
            if (known.targetDistance < mMargin) {
                if (blocked) {
                    given = true;
                    break;
                }
                // The target lies at this obstacle: end as near to it as is clear.
                const VisVector_cl P0 = curve.mPoints[0];
                const VisVector_cl v = ExcessVector(shape->GetOutline(), P0);
                const float lv = std::hypot(v.x, v.y);
                if (lv > 1.2f * mMargin) {
                    ECurve last;
                    // The end point lies on the line from P0 to the nearest point of the outline,
                    // 1.2 margins before it. With a margin of 10 and a distance of 112 the curve
                    // covers 100 units and stops 12 away.
                    const VisVector_cl end = At(P0 - v * ((lv - 1.2f * mMargin) / lv), P0.z);
                    last.SetQuadratic(P0, P0 + curve.GetDerivative(0.0f), end);
                    const int32_t number = AddCurve(last);
                    // BuildPath looks up each curve's parent, so the new curve has to be entered
                    // before the call.
                    mParents[number] = e.mParent;
                    BuildPath(number);
                } else if (e.mParent == -1) {
                    Finish(kFailed);
                } else {
                    // P0 is already as near as allowed, so the flight ends with the curve that led
                    // there. Without such a curve there is nothing to fly, and the search fails.
                    BuildPath(e.mParent);
                }
                return;
            }
            // The loop goes on after this, so further obstacles in the way of the same curve can
            // add their own detours.
            AddDetours(e, shape);
            blocked = true;
        }
        if (blocked || given) continue;
        // Clear curves get a parent here and blocked ones do not, so the chain is made of curves
        // that passed the test.
        mParents[e.mCurve] = e.mParent;
        if (e.mTo == targetId) {
            BuildPath(e.mCurve);
            return;
        }
        const ERouterHeliNode node = mNodes[e.mTo];
        for (int32_t m : node.mSuccessors) {
            auto next = mNodes.find(m);
            if (next == mNodes.end()) continue;
            const float d = Distance2D(node.mPosition, next->second.mPosition);
            ECurve c;
            // The curve leaves in the heading with which the node was reached, so that the pieces
            // join without a kink.
            c.SetQuadratic(node.mPosition,
                           node.mPosition + Heading2D(node.mHeading) * std::min(d / 2.0f, 400.0f),
                           next->second.mPosition);
            mQueue.push_back({node.mId, m, AddCurve(c), e.mCurve});
        }
    }
    Finish(kFailed);
}

void ERouterHeliSearch::AddDetours(const QueueEntry& entry, ECollisionObject* shape) {
    ERouterHeliNode& from = mNodes[entry.mFrom];
    from.mSuccessors.erase(entry.mTo);
    // A curve leaving a corner of this same obstacle gets no further detours round it. Its link
    // has already been removed, so this branch of the search ends here.
    if (from.mShape == shape) return;
    const ERouterOutline& outline = shape->GetOutline();
    const int n = outline.GetPointCount();
    const VisVector_cl F = from.mPosition;
    const float fromHeading = from.mHeading;
    const int32_t fromId = from.mId;
    // The sign tells on which side of the edge from a to b the start point F lies; the magnitude
    // is near zero when the edge points at F.
    auto sideOf = [&](const VisVector_cl& a, const VisVector_cl& b) {
        return (a.x - F.x) * (b.y - a.y) - (a.y - F.y) * (b.x - a.x);
    };
    for (int i = 0; i < n; ++i) {
        const VisVector_cl& before = outline.GetPoint((i + n - 1) % n);
        const VisVector_cl& at = outline.GetPoint(i);
        const VisVector_cl& after = outline.GetPoint((i + 1) % n);
        const float sPrev = sideOf(before, at), sHere = sideOf(at, after);
        // A corner is on the silhouette where the sign changes between its two edges. Seen from
        // (-10, 5), a square from (0, 0) to (10, 10) yields the corners (0, 0) and (0, 10), the
        // outermost ones in view.
        const bool silhouette = (sPrev > 0.001f && sHere < -0.001f) || (sPrev < -0.001f && sHere > 0.001f);
        // A corner is used once per search, whichever node asks first. This bounds the number of
        // detours and lets the queue run empty.
        if (!silhouette || !mUsedCorners.insert({shape->GetID(), i}).second) continue;
        const VisVector_cl Q = At(outline.GetOffsetVertex(i, mClearance, true), GetCruiseHeight());
        ECurve c;
        c.SetQuadratic(F, F + Heading2D(fromHeading) * mClearance, Q);
        const int32_t number = AddCurve(c);
        ERouterHeliNode& corner = NewNode(Q, HeadingFromVector(c.GetDerivative(1.0f)), shape, i);
        // From the corner the flight makes for the node that the blocked curve was meant to reach.
        corner.mSuccessors.insert(entry.mTo);
        const int32_t cornerId = corner.mId;
        mNodes[fromId].mSuccessors.insert(cornerId);
        // The detour starts at the same node as the blocked curve, so it takes over that curve's
        // parent.
        mQueue.push_back({fromId, cornerId, number, entry.mParent});
    }
}

// The curve leaves or joins the given one at an arc length counted from its start for a climb and
// from its end for a descent. At that point it is level and runs in the same direction, which the
// joins in BuildPath depend on.
ECurve ERouterHeliSearch::MakeTransitionCurve(const ECurve& on, bool takeOff, float length) const {
    const float A = GetCruiseHeight();
    ECurve out;
    if (takeOff) {
        const VisVector_cl P0 = At(mStart, mStartHeight);
        const float t = on.GetParameterAtLength(length);
        const VisVector_cl P3 = At(on.GetPoint(t), A);
        const VisVector_cl t3 = Unit2D(on.GetDerivative(t));
        const float L = std::min(0.4f * Distance2D(P0, P3), 400.0f);
        const VisVector_cl h = Heading2D(mStartHeading);
        // The first arm points along the start heading and rises by 30 percent of the way to
        // cruise height: from 0 with a cruise height of 1000 it ends at 300.
        out.SetCubic(P0, At(P0 + h * L, 0.3f * A + 0.7f * mStartHeight), At(P3 - t3 * L, A), P3);
    } else {
        const float t = on.GetParameterAtLength(on.GetLength() - length);
        const VisVector_cl P0 = At(on.GetPoint(t), A);
        const VisVector_cl t0 = Unit2D(on.GetDerivative(t));
        const VisVector_cl P3 = At(on.GetPoint(1.0f), 0.0f);
        const VisVector_cl t3 = Unit2D(on.GetDerivative(1.0f));
        const float L = std::min(0.4f * Distance2D(P0, P3), 400.0f);
        // The last arm is short and high, so the descent ends steeply. With L = 400 and a cruise
        // height of 1000 it begins 80 units before the end at height 300, and the curve comes down
        // to height 0.
        out.SetCubic(P0, At(P0 + t0 * L, A), At(P3 - t3 * (0.2f * L), 0.3f * A), P3);
    }
    return out;
}

bool ERouterHeliSearch::CheckTransitionCurve(const ECurve& curve, bool takeOff) {
    const float length = curve.GetLength();
    if (length == 0.0f) return true;
    const float V = mOwner->GetSpeed();
    float v = takeOff ? 0.0f : V;
    float previous = takeOff ? 0.0f : GetCruiseHeight();
    // A point every 20 units, the last at the end. A curve too long to sample (from a
    // damaged save, say) cannot be checked and so does not fit.
    if (!std::isfinite(length) || length > 20.0f * 100000.0f) return false;
    // A length of 50 gives three samples, at 20, 40 and 50.
    const int samples = std::max(1, int(std::ceil(length / 20.0f)));
    for (int k = 1; k <= samples; ++k) {
        const float t = curve.GetParameterAtLength(std::min(20.0f * float(k), length));
        const VisVector_cl p = curve.GetPoint(t);
        // The speed follows the height of the previous sample, from 30 percent at the ground to
        // full speed at 1000. At 500 it is 65 percent, which makes the pitch below 9.75 of at most
        // 15 degrees. Above 1000 the last value is kept.
        if (previous < 1000.0f) v = V * (0.3f + 0.7f * std::max(previous, 0.0f) / 1000.0f);
        const float pitch = V > 0.0f ? 15.0f * v / V : 0.0f;
        const float heading = HeadingFromVector(curve.GetDerivative(t));
        const VisMatrix3x3_cl rotation =
            VisMath_cl::EulerToMatrix(VisMath_cl::RadToDeg(heading), pitch, 0.0f);
        // Curve heights are relative to the ground, so its top height is added to get the world
        // position that HasCollision needs.
        const VisVector_cl pose = At(p, p.z + TopHeight(p));
        if (ERouteFinder::Get().HasCollision(mOwner, pose, rotation, kTransitionCollisionFlags, 5.0f))
            return false;
        previous = p.z;
    }
    return true;
}

// The length is halved after each failure, for example 1100, 550, 275, which makes the climb or
// descent steeper and keeps it closer to its end. After ten failures the result is false, and out
// still holds the last curve tried.
bool ERouterHeliSearch::FitTransitionCurve(const ECurve& on, bool takeOff, float length, ECurve& out) {
    float x = std::min(length, 1100.0f);
    for (int attempt = 1; attempt <= 10; ++attempt) {
        out = MakeTransitionCurve(on, takeOff, x);
        if (takeOff) mTakeOffTries = attempt;
        if (CheckTransitionCurve(out, takeOff)) return true;
        x /= 2.0f;
    }
    return false;
}

bool ERouterHeliSearch::BuildPath(int32_t last) {
    if (auto& hook = TestHook()) hook(*this, kBeforeChain);
    std::vector<int32_t> chain;
    for (int32_t c = last; c != -1;) {
        auto parent = mParents.find(c);
        // A chain longer than the number of known parents must contain a loop; without this check
        // the walk would not end.
        if (parent == mParents.end() || chain.size() > mParents.size()) {
            ConPrint("?ERouterHeliSearch::Compute: error while retrieving heli path");
            Finish(kFailed);
            return false;
        }
        chain.push_back(c);
        c = parent->second;
    }
    std::reverse(chain.begin(), chain.end());
    mChain = chain;
    if (auto& hook = TestHook()) hook(*this, kBeforeBuild);

    std::vector<ECurve> curves;
    for (size_t i = 0; i < chain.size(); ++i) {
        auto it = mCurves.find(chain[i]);
        if (it == mCurves.end()) {
            ConPrint(i == 0 || i + 1 == chain.size()
                         ? "?error getting curve"
                         : "?ERouterHeliSearch::Compute: error while building path");
            Finish(kFailed);
            return false;
        }
        curves.push_back(it->second);
    }
    const bool ground = mStartHeight <= 990.0f;
    const size_t n = curves.size();
    std::vector<ECurve> flight;
    ECurve takeOff, landing;
    // Replaces the last curve: it starts where that one did and in the same direction, and meets
    // the descent at its beginning, level and in line.
    auto landingJoin = [](const ECurve& lastCurve, const ECurve& land) {
        const VisVector_cl C0 = lastCurve.mPoints[0];
        const VisVector_cl h = Unit2D(lastCurve.GetDerivative(0.0f));
        const VisVector_cl W = land.mPoints[0];
        const VisVector_cl nDir = Unit2D(land.GetDerivative(0.0f));
        const float L = std::min(Distance2D(W, C0) / 2.0f, 400.0f);
        ECurve join;
        join.SetCubic(C0, C0 + h * L, W - nDir * L, W);
        return join;
    };
    // Leads from the top of the climb to the end of the first curve. With raise set, that end is
    // lifted if it lies lower than the top of the climb.
    auto takeOffJoin = [](const ECurve& up, const VisVector_cl& end, bool raise) {
        const VisVector_cl O = up.mPoints[up.GetDegree()];
        const VisVector_cl t = Unit2D(up.GetDerivative(1.0f));
        VisVector_cl E = end;
        if (raise && E.z < O.z) E.z = O.z;
        const float L = std::min(Distance2D(E, O) / 2.0f, 400.0f);
        ECurve join;
        join.SetQuadratic(O, O + t * L, E);
        return join;
    };
    if (!ground && !mArrivalWanted) {
        flight = curves;
    } else if (!ground) {
        if (!FitTransitionCurve(curves[n - 1], false, 0.95f * curves[n - 1].GetLength(), landing)) {
            Finish(kFailed);
            return false;
        }
        flight.assign(curves.begin(), curves.end() - 1);
        flight.push_back(landingJoin(curves[n - 1], landing));
        flight.push_back(landing);
    } else if (!mArrivalWanted) {
        if (!FitTransitionCurve(curves[0], true, 0.95f * curves[0].GetLength(), takeOff)) {
            Finish(kFailed);
            return false;
        }
        flight.push_back(takeOff);
        flight.push_back(takeOffJoin(takeOff, curves[0].mPoints[curves[0].GetDegree()], true));
        flight.insert(flight.end(), curves.begin() + 1, curves.end());
    } else {
        // A single curve has to hold both climb and descent. At 45 percent each they cannot
        // overlap: a curve of 2000 units gives them at most 900 each and leaves 200 between them
        // for the join.
        const float f = n == 1 ? 0.45f : 0.95f;
        if (!FitTransitionCurve(curves[0], true, f * curves[0].GetLength(), takeOff) ||
            !FitTransitionCurve(curves[n - 1], false, f * curves[n - 1].GetLength(), landing)) {
            Finish(kFailed);
            return false;
        }
        flight.push_back(takeOff);
        if (n == 1) {
            // One join from the top of the climb to the start of the descent.
            const VisVector_cl O = takeOff.mPoints[takeOff.GetDegree()];
            const VisVector_cl t = Unit2D(takeOff.GetDerivative(1.0f));
            const VisVector_cl W = landing.mPoints[0];
            const VisVector_cl nDir = Unit2D(landing.GetDerivative(0.0f));
            const float L = std::min(Distance2D(W, O) / 2.0f, 400.0f);
            ECurve join;
            join.SetCubic(O, O + t * L, W - nDir * L, W);
            flight.push_back(join);
        } else {
            flight.push_back(takeOffJoin(takeOff, curves[0].mPoints[curves[0].GetDegree()], false));
            // The first and last curves are left out because the joins on either side take their
            // place; with two curves this range is empty.
            flight.insert(flight.end(), curves.begin() + 1, curves.end() - 1);
            flight.push_back(landingJoin(curves[n - 1], landing));
        }
        flight.push_back(landing);
    }

    mPath.Reset(ERouterPath::kCurved);
    mPath.AddNode(mStart, mStartHeading, 0);
    // Each curve adds a node at its own end point, which is where the next curve begins.
    for (const ECurve& c : flight) mPath.AddCurve(c.mPoints[c.GetDegree()], c, 1);
    mChain = chain;
    Finish(kSuccess);
    return true;
}

// The output is written on success only. A failed search reports the no-flight zone if such an
// area was among the obstacles, whether or not it was what blocked the way.
int32_t ERouterHeliSearch::GetPath(ERouterPath& out) {
    if (mState == kSuccess) out = mPath;
    if (mState == kFailed && mNoFlightSeen) return kNoFlightZone;
    return mState;
}

// SerializeFrom reads the same fields in the same order, so the two must be changed together. The
// working state is not written here, as Plan builds it anew.
bool ERouterHeliSearch::SerializeTo(EArchive& archive) {
    const bool ok = ERouterSearch::SerializeTo(archive);
    archive.Write(mStart);
    archive.Write(mStartHeading);
    archive.Write(mArrivalHeading);
    archive.Write(mClearance);
    archive.Write(mArrivalWanted);
    archive.Write(mStartHeight);
    archive.Write(mNoFlightSeen);
    return ok;
}

bool ERouterHeliSearch::SerializeFrom(EArchive& archive) {
    if (!ERouterSearch::SerializeFrom(archive)) {
        ConPrintAndLog("ERouterHeliSearch::SerializeFrom failed");
        return false;
    }
    VisVector_cl start(0, 0, 0, 1);
    // Twelve bytes are the three coordinates of the start; its fourth component is not read, and
    // At sets it to 1 afterwards. If a later read falls short, the fields before it have already
    // been overwritten.
    if (archive.Read(start) != 12 || archive.Read(mStartHeading) != 4 || archive.Read(mArrivalHeading) != 4 ||
        archive.Read(mClearance) != 4 || archive.Read(mArrivalWanted) != 1 ||
        archive.Read(mStartHeight) != 4 || archive.Read(mNoFlightSeen) != 1)
        return false;
    mStart = At(start, start.z);
    return true;
}
