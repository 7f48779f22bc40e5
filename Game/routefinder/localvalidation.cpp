// Validating a move of the local search: the owner's grown box is swept along the move in
// small steps, piece by piece, against the obstacles near each piece. A move that passes
// becomes one (two for a change of gear) validated moves.

#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/routerobject.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// No move on any map is longer (the scene's world is 32,768 units across). A longer one,
// from a damaged saved search, would overflow the piece count and, once the sample step
// is lost in a float that large, sample for ever.
constexpr float kMaxMoveLength = 1.0e6f;

// One total for all search objects, raised once per TestPose call. This code never resets it, so a
// single search is measured by the difference between two readings.
int64_t sPlacements = 0;

float ValidationLength3(const VisVector_cl& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// A gear with bit 2 set drives against the direction of travel, so the box faces half a turn away
// from it. For a heading from 0 to 2 pi the result stays in that range: 1.5 pi gives 0.5 pi, and
// exactly pi gives 2 pi, not 0.
float TurnForGear(float heading, uint8_t gear) {
    if (!(gear & 2)) return heading;
    return heading <= VisMath_cl::kPi ? heading + VisMath_cl::kPi : heading - VisMath_cl::kPi;
}

// Ground-plane distance from p to the segment a-b (the foot clamped to the ends).
float DistanceToPiece2D(const VisVector_cl& p, const VisVector_cl& a, const VisVector_cl& b) {
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float ll = ex * ex + ey * ey;
    // A segment of no length uses t = 0, the distance to a, instead of dividing by zero. With a
    // (0,0), b (10,0) and p (14,3), t is 1.4, clamped to 1, and the distance is 5.
    float t = ll > 0.0f ? ((p.x - a.x) * ex + (p.y - a.y) * ey) / ll : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = a.x + t * ex - p.x, dy = a.y + t * ey - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

int64_t ERouterLocalSearch::GetPlacementCount() {
    return sPlacements;
}

// Sorts a shape for GatherPiece: 1 is ignored, 0 is kept only if it lies near the move, 2 is kept
// without that distance test. The first matching rule decides, so the owner's own shapes drop out
// before their terrain factor or kind is looked at.
int ERouterLocalSearch::ClassifyObstacle(ECollisionObject* shape) const {
    Actor* owner = shape->GetOwner();
    if (owner && owner == mOwner) return 1;
    if (shape->GetFactor(mTerrainClass) > 0.0f) {
        // Water can be passable and still has to reach CheckWaterArea through the kept list, so it
        // must not be dropped like other passable shapes.
        if (shape->GetKind() == ECollisionObject::kVolume && mWaterArea && ERouterGrid::IsWaterVolume(*shape))
            return 2;
        return 1;
    }
    if (const ERouterObject* person = ERouterObject::OfKind(owner, kActorPerson);
        person && person->IsSeatedInVehicle())
        return 1;
    if (shape->GetID() == mBlockingShape) return 1;
    return shape->GetKind() == ECollisionObject::kVolume ? 2 : 0;
}

// Returns 0 for a move that fails, otherwise what AddMove returns for the last move added. The
// sweeps work on copies of the pose, so end is written only after the whole move has passed.
int32_t ERouterLocalSearch::ValidateMove(const SearchItem& item, SearchPose& end) {
    switch (item.mType) {
        case SearchItem::kStraight: return ValidateStraight(item, end, false);
        case SearchItem::kProbe: return ValidateStraight(item, end, true);
        case SearchItem::kOneCurve: {
            SearchPose pose = item.mPose;
            pose.mGear = item.mGear;
            if (!SweepCurve(item, item.mCurve1, item.mGear, pose)) return 0;
            end = pose;
            SearchMove move;
            move.mGear = item.mGear;
            move.mCurve = item.mCurve1;
            move.mStart = item.mPose;
            move.mEnd = pose;
            return AddMove(item.mParent, move);
        }
        case SearchItem::kTwoCurves: {
            SearchPose middle = item.mPose;
            middle.mGear = item.mGear;
            if (!SweepCurve(item, item.mCurve1, item.mGear, middle)) return 0;
            const uint8_t other = item.mGear == 1 ? 2 : 1;
            // The second curve starts from the pose the first sweep ended with, including any
            // shift from placing the box, so the two moves join without a gap.
            SearchPose last = middle;
            last.mGear = other;
            // Both curves are swept before either move is added. Adding the first one earlier
            // would leave half a manoeuvre among the moves when the second curve is blocked.
            if (!SweepCurve(item, item.mCurve2, other, last)) return 0;
            SearchMove first;
            first.mGear = item.mGear;
            first.mCurve = item.mCurve1;
            first.mStart = item.mPose;
            first.mEnd = middle;
            const int32_t firstId = AddMove(item.mParent, first);
            SearchMove second;
            second.mGear = other;
            second.mCurve = item.mCurve2;
            second.mStart = middle;
            second.mEnd = last;
            end = last;
            // The first move is the parent of the second, so following the parents back from the
            // returned id passes through both.
            return AddMove(firstId, second);
        }
        default: return 0;
    }
}

// Fills kept with the shapes to test along the piece a-b. Only the query box is cut to the piece;
// the finer distance test runs against the whole straight (segA to segB) or the whole curve.
// Callers pass one or the other, and for an empty result they skip sampling the piece altogether.
void ERouterLocalSearch::GatherPiece(const VisVector_cl& a, const VisVector_cl& b, float reach,
                                     const VisVector_cl* segA, const VisVector_cl* segB, const ECurve* curve,
                                     std::vector<ECollisionObject*>& kept) {
    kept.clear();
    ++mWork;
    const float grow = mBoxRadius + reach;
    const VisVector_cl lo(std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow, std::min(a.z, b.z) - grow,
                          1.0f);
    const VisVector_cl hi(std::max(a.x, b.x) + grow, std::max(a.y, b.y) + grow, std::max(a.z, b.z) + grow,
                          1.0f);
    ECollisionSet found;
    ERouteFinder::Get().QueryObstacles(lo, hi, found, mFlags);
    for (ECollisionObject* shape : found) {
        const int c = ClassifyObstacle(shape);
        if (c == 1) continue;
        if (c == 0) {
            if (segA) {
                if (shape->DistanceToSegment(*segA, *segB) > mBoxRadius) continue;
            } else if (curve) {
                auto* box = dynamic_cast<ECollisionBox*>(shape);
                const VisVector_cl centre =
                    box ? box->mBox.GetCenter() : (shape->GetBoundsMin() + shape->GetBoundsMax()) * 0.5f;
                // The curve test compares circles: a box gives its own bounding radius, any other
                // shape half the diagonal of its bounds. Distances are taken in the ground plane,
                // so a difference in height does not drop a shape at this point.
                const float radius =
                    box ? box->mBox.GetBoundingRadius()
                        : 0.5f * ValidationLength3(shape->GetBoundsMax() - shape->GetBoundsMin());
                const float limit = radius + mBoxRadius;
                // The curve is followed as chords, one per 20 units of length and one more: a
                // length of 70 gives 4 chords, a length of 0 still gives 1.
                const int steps = 1 + int(0.05f * curve->GetLength());
                bool near = false;
                VisVector_cl last = curve->GetPoint(0.0f);
                for (int k = 1; k <= steps && !near; ++k) {
                    const VisVector_cl p = curve->GetPoint(float(k) / float(steps));
                    near = DistanceToPiece2D(centre, last, p) <= limit;
                    last = p;
                }
                if (!near) continue;
            }
        }
        kept.push_back(shape);
    }
}

// Places the box at the pose and returns whether it is free. The placed position is written back
// into pose, even when the test then fails, so the caller carries on from where the box really
// stands; the heading is left as given.
bool ERouterLocalSearch::TestPose(const SearchItem& item, SearchPose& pose,
                                  const std::vector<ECollisionObject*>& kept, bool probe) {
    VisVector_cl placed;
    VisMatrix3x3_cl rotation;
    ++sPlacements;
    ++mWork;
    router::GetPlacedPose(mOwner, pose.mPosition, pose.mHeading, placed, rotation);
    // A placement that is not a number fails the move rather than the search.
    if (!std::isfinite(placed.x) || !std::isfinite(placed.y) || !std::isfinite(placed.z)) return false;
    pose.mPosition = VisVector_cl(placed.x, placed.y, placed.z, 1.0f);
    mCollisionBox.SetPlacementFast(placed, rotation);
    // This needs the box already moved to the new placement, and gets the full list because the
    // loop below skips the passable water volumes.
    if (mWaterArea && !CheckWaterArea(item, mCollisionBox, kept)) return false;
    bool hit = false;
    for (ECollisionObject* shape : kept) {
        if (shape->GetFactor(mTerrainClass) > 0.0f) continue;
        if (!mCollisionBox.Intersects(*shape)) continue;
        // A probe only asks whether the way is free, so it stops at the first hit and adds no
        // approach points. A real move goes through every shape, so that each one hit gets its
        // points.
        if (probe) return false;
        AddApproachPoints(item, shape);
        hit = true;
    }
    return !hit;
}

// Walks the box from the item's pose to its target with the heading unchanged. s is the distance
// covered and runs on across the pieces.
int32_t ERouterLocalSearch::ValidateStraight(const SearchItem& item, SearchPose& end, bool probe) {
    SearchPose pose = item.mPose;
    pose.mGear = item.mGear;
    const VisVector_cl start = pose.mPosition;
    const VisVector_cl target = item.mTarget->mPosition;
    const VisVector_cl D = target - start;
    const float L = ValidationLength3(D);
    // Written as a negated comparison so that a length that is not a number fails too; L >
    // kMaxMoveLength would let it through.
    if (!(L <= kMaxMoveLength)) return 0;
    const int pieces = int(std::floor(L / mChunkLength)) + 1;
    const float reach = std::min(mManoeuvreLength, L) / 2.0f;
    // When this is false, the sampled steps leave z alone and the height that TestPose wrote back
    // carries over to the next sample.
    const bool followZ = !mOwner || mOwner->GetPlacementMode() == 0;
    std::vector<ECollisionObject*> kept;
    float s = 0.0f;
    for (int k = 0; k < pieces; ++k) {
        const float endDistance = L * float(k + 1) / float(pieces);
        // A piece starts where sampling really stopped, which can be past the end of the piece
        // before: with a piece end at 83 and a step of 10, s has reached 90. The last piece ends
        // on the target itself, free of rounding.
        const VisVector_cl a = L > 0.0f ? start + D * (s / L) : start;
        const VisVector_cl b = k + 1 == pieces ? target : start + D * (endDistance / L);
        GatherPiece(a, b, reach, &start, &target, nullptr, kept);
        if (kept.empty()) {
            pose.mPosition = VisVector_cl(b.x, b.y, b.z, 1.0f);
            s = endDistance;
            continue;
        }
        while (s < endDistance) {
            // The step comes before the test, so the start pose is not sampled. With L = 25 and a
            // step of 10 the samples lie at 10, 20 and then the target, never beyond it.
            s += mSampleStep;
            if (s < L) {
                const VisVector_cl move = D * (mSampleStep / L);
                pose.mPosition.x += move.x;
                pose.mPosition.y += move.y;
                if (followZ) pose.mPosition.z += move.z;
            } else {
                pose.mPosition.x = target.x;
                pose.mPosition.y = target.y;
                if (followZ) pose.mPosition.z = target.z;
            }
            if (!TestPose(item, pose, kept, probe)) return 0;
        }
    }
    end = pose;
    SearchMove move;
    move.mGear = item.mGear;
    // A quadratic whose middle point lies halfway is a straight line, so straight moves are stored
    // in the same form as curves. It ends at the placed position rather than the target, matching
    // mEnd.
    move.mCurve.SetQuadratic(start, (start + pose.mPosition) * 0.5f, pose.mPosition);
    move.mStart = item.mPose;
    move.mEnd = pose;
    return AddMove(item.mParent, move);
}

// Sweeps the box along one curve, with t running from 0 to 1, and leaves the final pose in pose.
// On failure pose holds the blocked sample, so callers pass a copy. It adds no move itself.
bool ERouterLocalSearch::SweepCurve(const SearchItem& item, const ECurve& curve, uint8_t gear,
                                    SearchPose& pose) {
    const float L = curve.GetLength();
    if (!(L <= kMaxMoveLength)) return false;
    const int pieces = int(std::floor(L / mChunkLength)) + 1;
    const float distance = ValidationLength3(item.mTarget->mPosition - item.mPose.mPosition);
    const float reach = std::min(mManoeuvreLength, distance) / 2.0f;
    const bool vehicle = IsVehicle();
    // Bounds on the squared distance between samples: 8 to 40 units for a vehicle, 2 to 10 for
    // others.
    const float lower = vehicle ? 64.0f : 4.0f, upper = vehicle ? 1600.0f : 100.0f;
    const bool followZ = !mOwner || mOwner->GetPlacementMode() == 0;
    auto headingAt = [&](float t) { return TurnForGear(HeadingFromVector(curve.GetDerivative(t)), gear); };
    std::vector<ECollisionObject*> kept;
    float t = 0.0f;
    // Only a first guess: equal steps of t need not cover equal lengths of the curve, so the loop
    // below adapts step, and the adapted value serves the next sample too.
    float step = L > 0.0f ? mSampleStep / L : 1.0f;
    VisVector_cl last = curve.GetPoint(0.0f);
    for (int k = 0; k < pieces; ++k) {
        const float t1 = float(k + 1) / float(pieces);
        GatherPiece(curve.GetPoint(t), curve.GetPoint(t1), reach, nullptr, nullptr, &curve, kept);
        if (kept.empty()) {
            const VisVector_cl p = curve.GetPoint(t1);
            pose.mPosition = VisVector_cl(p.x, p.y, p.z, 1.0f);
            pose.mHeading = headingAt(t1);
            last = p;
            t = t1;
            continue;
        }
        while (t < t1) {
            // Once the step has been halved for this sample, a short distance is accepted. Without
            // this flag, doubling and halving could alternate for ever.
            bool halved = false;
            float next = t + step;
            VisVector_cl p;
            for (;;) {
                // Halving ends here at the latest: with so small a step the point is taken
                // whatever its distance, held between t and the piece's end.
                if (step < 1e-6f) {
                    next = std::min(std::max(next, t), t1);
                    p = curve.GetPoint(next);
                    break;
                }
                const bool pieceEnd = next >= t1;
                p = curve.GetPoint(pieceEnd ? t1 : next);
                const VisVector_cl d = p - last;
                const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
                // The piece's end is taken only within the upper bound: a step grown where
                // the curve runs slowly would else leap over whatever lies in the piece.
                if (pieceEnd) {
                    if (d2 <= upper) {
                        next = t1;
                        break;
                    }
                    step *= 0.5f;
                    next = t + step;
                    halved = true;
                } else if (d2 < lower && !halved) {
                    // next stays equal to t + step through each change. From t = 0.2 with step
                    // 0.1, doubling moves next from 0.3 to 0.4 and step to 0.2; halving that again
                    // brings back 0.3 and 0.1.
                    next += step;
                    step *= 2.0f;
                } else if (d2 > upper) {
                    step *= 0.5f;
                    next -= step;
                    halved = true;
                } else {
                    break;
                }
            }
            t = next;
            last = p;
            // x and y come fresh from the curve each time, so unlike in the straight walk a shift
            // made by placing the box does not add up over the samples.
            pose.mPosition.x = p.x;
            pose.mPosition.y = p.y;
            if (followZ) pose.mPosition.z = p.z;
            pose.mHeading = headingAt(t);
            if (!TestPose(item, pose, kept, false)) return false;
        }
    }
    return true;
}
