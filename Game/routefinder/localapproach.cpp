// Growing the local search's graph where simple moves fail: approach points just outside
// the corners of an obstacle that blocked a move, points inside the water for boats whose
// box left it, and door points for every connection into or out of a zone box.

#include "Game/prototypes/orientedbox.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routergeometry.h"
#include "Game/routefinder/routergrid.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

float ApproachDistance2D(const VisVector_cl& a, const VisVector_cl& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

// The angle between two directions in the ground plane, 0..pi.
float AngleBetween(const VisVector_cl& a, const VisVector_cl& b) {
    const float la = std::sqrt(a.x * a.x + a.y * a.y), lb = std::sqrt(b.x * b.x + b.y * b.y);
    // A direction without ground-plane length has no angle and gives 0, which also avoids dividing
    // by zero. The clamp below matters because rounding can push the cosine just past 1, where
    // acos returns NaN.
    if (la <= 0.0f || lb <= 0.0f) return 0.0f;
    const float c = std::clamp((a.x * b.x + a.y * b.y) / (la * lb), -1.0f, 1.0f);
    return std::acos(c);
}

// The % operator keeps the sign of i, hence the second step: for n = 5, -1 gives 4 and 5 gives 0.
// An empty ring gives 0, which is not a valid index, so callers check n before using the result.
int Wrap(int i, int n) {
    return n > 0 ? ((i % n) + n) % n : 0;
}

// A zone box's local coordinates of p: along its first and second axes.
void ToLocal(const EOrientedBox& zone, const VisVector_cl& p, float& x, float& y) {
    // The columns of the orientation are the box's axes, so each coordinate is the offset's dot
    // product with one column. The z terms keep this right for a tilted box.
    const VisMatrix3x3_cl& r = zone.GetOrientation();
    const VisVector_cl d = p - zone.GetCenter();
    x = d.x * r(0, 0) + d.y * r(1, 0) + d.z * r(2, 0);
    y = d.x * r(0, 1) + d.y * r(1, 1) + d.z * r(2, 1);
}

// The inverse of ToLocal for a point on the plane through the box's centre: the third local
// coordinate is taken as 0, so the height is that of this plane and not of the floor.
VisVector_cl FromLocal(const EOrientedBox& zone, float x, float y) {
    const VisMatrix3x3_cl& r = zone.GetOrientation();
    const VisVector_cl& c = zone.GetCenter();
    return VisVector_cl(c.x + r(0, 0) * x + r(0, 1) * y, c.y + r(1, 0) * x + r(1, 1) * y,
                        c.z + r(2, 0) * x + r(2, 1) * y, 1.0f);
}

// Where the line a-b crosses local x = face, with y held to -limit..limit.
VisVector_cl DoorOnFace(const EOrientedBox& zone, const VisVector_cl& a, const VisVector_cl& b, float face,
                        float limit) {
    // The crossing is taken on the endless line, so t may lie outside 0..1. With a at local (0,
    // 0), b at (20, 10), face 11 and limit 5, t is 0.55 and y is 5.5, held to 5. A line parallel
    // to the face has no crossing and takes -limit. The std::max calls keep the clamp's bounds in
    // order when the limit is negative, as for a box narrower than the clearance.
    float ax, ay, bx, by;
    ToLocal(zone, a, ax, ay);
    ToLocal(zone, b, bx, by);
    float y = -limit;
    if (bx != ax) {
        const float t = (face - ax) / (bx - ax);
        y = std::clamp(ay + t * (by - ay), -std::max(limit, 0.0f), std::max(limit, 0.0f));
    }
    return FromLocal(zone, face, y);
}

} // namespace

// True only the first time this pose asks for this corner of this shape, which stops a blocked
// move from growing the same nodes again. The attempt counts even if the caller then rejects the
// point, so a corner that fails the map rule is not tried again from that pose. No shape counts as
// id 0.
bool ERouterLocalSearch::ProbeOnce(const SearchPose& pose, const ECollisionObject* shape, int32_t index) {
    CornerProbeKey key;
    key.mPosition = pose.mPosition;
    key.mHeading = pose.mHeading;
    key.mShapeId = shape ? shape->GetID() : 0;
    key.mIndex = index;
    key.mVehicle = IsVehicle();
    return mCornerProbes.insert(key).second;
}

// The height comes from the search's own collision box and not from the outline, and is set before
// the point is placed on the floor.
VisVector_cl ERouterLocalSearch::CornerPoint(ECollisionObject* shape, int32_t corner, float distance) const {
    VisVector_cl q = shape->GetOutline().GetOffsetVertex(corner, distance, true);
    q.z = mCollisionBox.mBox.GetCenter().z;
    q.w = 1.0f;
    router::PlaceOnFloor(q, 150.0f);
    return q;
}

// A point outside the map boundary is refused only when both the node and the owner's start lie
// inside it, so an owner that starts outside can still find its way in. Without a scene, a
// boundary with points or an owner, nothing is refused.
bool ERouterLocalSearch::InsideMapRule(const VisVector_cl& point, const VisVector_cl& node) const {
    EScene* scene = GetScene();
    const EPolygon* boundary = scene ? scene->mMapOuterBoundaries.get() : nullptr;
    if (!boundary || boundary->GetPointCount() == 0 || !mOwner) return true;
    if (boundary->ContainsPoint(point.x, point.y)) return true;
    return !(boundary->ContainsPoint(node.x, node.y) &&
             boundary->ContainsPoint(mOwnerStart.x, mOwnerStart.y));
}

void ERouterLocalSearch::AddApproachPoints(const SearchItem& item, ECollisionObject* shape) {
    if (mFlags & kNoDetours) return;
    SearchNode* A = item.mStart;
    SearchNode* B = item.mTarget;
    // The direct link has just proved blocked, so it goes even if no corner is found below. With
    // detours switched off the function has already returned and the link stays.
    A->mNeighbours.erase(B->mId);
    const ERouterOutline& outline = shape->GetOutline();
    const int n = outline.GetPointCount();
    if (n == 0) return;
    const VisVector_cl& p = item.mPose.mPosition;

    // Walking round the obstacle: on to the next corner, until the whole outline is done.
    if (A->mShape == shape) {
        // The walk count bounds the circuit: on an outline of four corners, a node with count 3
        // goes no further. The side fixes the direction, true stepping down through the indices
        // and false up, so a walk never turns back on itself.
        if (A->mWalkCount == n - 1) return;
        const int c = Wrap(A->mSide ? A->mIndex - 1 : A->mIndex + 1, n);
        if (!ProbeOnce(item.mPose, shape, c)) return;
        const VisVector_cl q = CornerPoint(shape, c, mCornerClearance);
        if (!InsideMapRule(q, B->mPosition)) return;
        LinkApproachNode(item, NewWalkedNode(shape, A->mSide, c, A->mWalkCount + 1, q), A, B);
        return;
    }

    // The silhouette corners seen from the pose, one per side.
    const BLArray<VisVector_cl>& edges = outline.GetEdges();
    int chosen[2] = {-1, -1};
    for (int i = 0; i < n && edges.GetCount() >= n; ++i) {
        const VisVector_cl& ci = outline.GetPoint(i);
        const float rx = ci.x - p.x, ry = ci.y - p.y;
        const VisVector_cl& e = edges[i];
        const VisVector_cl& ep = edges[Wrap(i - 1, n)];
        // These are the cross products of the pose-to-corner vector with the edges leaving and
        // reaching the corner; opposite signs mean one edge faces the pose and the other faces
        // away. For the square (0,0), (10,0), (10,10), (0,10) seen from (5,-5), corner 0 has sp 50
        // and si -50, so side 1; corner 1 has sp -50 and si 50, so side 0; the far corners do not
        // change sign. Values within 0.001 of zero, with the pose on an edge's line, choose
        // nothing.
        const float si = e.y * rx - e.x * ry;
        const float sp = ep.y * rx - ep.x * ry;
        int side = -1;
        if (sp < -0.001f && si > 0.001f) side = 0;
        if (sp > 0.001f && si < -0.001f) side = 1;
        if (side < 0) continue;
        if (chosen[side] < 0) {
            chosen[side] = i;
            continue;
        }
        // A concave outline can have several such corners on one side. The cross product tells
        // whether corner i lies further out than the chosen one as seen from the pose; only then,
        // and only if it is not a right turn, does it take over.
        const VisVector_cl& ct = outline.GetPoint(chosen[side]);
        const float cross = (ct.x - p.x) * ry - (ct.y - p.y) * rx;
        if (!outline.IsRightTurnAt(i) && (side == 0 ? cross < 0.0f : cross > 0.0f)) chosen[side] = i;
    }
    struct Choice {
        int corner;
        bool side;
    };
    std::vector<Choice> choices;
    for (int side = 0; side < 2; ++side)
        if (chosen[side] >= 0) choices.push_back({chosen[side], side == 1});
    if (choices.empty()) {
        // No silhouette: the two corners behind the pose (seen towards B) farthest from B.
        int first = -1, second = -1;
        float d1 = -1.0f, d2 = -1.0f;
        for (int i = 0; i < n; ++i) {
            const VisVector_cl& c = outline.GetPoint(i);
            if (!router::IsObtuseAt(p, c, B->mPosition)) continue;
            const float d = ApproachDistance2D(c, B->mPosition);
            // The former best moves down to second place. Distances 5, 9, 7 leave 9 first and 7
            // second. The two get opposite sides, so walks from them go round in opposite
            // directions.
            if (d > d1) {
                second = first;
                d2 = d1;
                first = i;
                d1 = d;
            } else if (d > d2) {
                second = i;
                d2 = d;
            }
        }
        if (first >= 0) choices.push_back({first, false});
        if (second >= 0) choices.push_back({second, true});
    }

    for (size_t k = 0; k < choices.size(); ++k) {
        const int c = choices[k].corner;
        const bool s = choices[k].side;
        if (!ProbeOnce(item.mPose, shape, c)) continue;
        const VisVector_cl q = CornerPoint(shape, c, mCornerClearance);
        if (!InsideMapRule(q, B->mPosition)) continue;
        if (choices.size() == 2) {
            // A corner between the two that lies on the line to this one is gone round first.
            const int other = choices[1 - k].corner;
            // The scan runs from c towards the other corner, against the direction in which side s
            // walks, so a node put at i leads back towards c. Only the first corner close to the
            // line is added, and c is still linked afterwards. The test against c ends the loop
            // after one full turn.
            for (int i = Wrap(s ? c + 1 : c - 1, n); i != other && i != c; i = Wrap(s ? i + 1 : i - 1, n)) {
                if (DistancePointToLine(outline.GetPoint(i), q, p) < mCornerTolerance) {
                    LinkApproachNode(
                        item, NewCornerNode(shape, s, i, CornerPoint(shape, i, mCornerClearance)), A, B);
                    break;
                }
            }
        }
        LinkApproachNode(item, NewCornerNode(shape, s, c, q), A, B);
    }

    // A concave area: the two corners of the edge nearest to the pose as well.
    if (shape->GetKind() == ECollisionObject::kVolume && outline.IsConcave()) {
        // Corners already used for the silhouette are dropped by ProbeOnce. The first corner gets
        // side true and the second false, so their walks lead away from the edge in opposite
        // directions.
        const int i = outline.NearestEdge(p);
        if (i >= 0) {
            const int corners[2] = {i, Wrap(i + 1, n)};
            for (int k = 0; k < 2; ++k) {
                if (!ProbeOnce(item.mPose, shape, corners[k])) continue;
                const VisVector_cl q = CornerPoint(shape, corners[k], mCornerClearance);
                if (!InsideMapRule(q, B->mPosition)) continue;
                LinkApproachNode(item, NewCornerNode(shape, k == 0, corners[k], q), A, B);
            }
        }
    }
}

// Puts V between A and B. Where going on along the outline suits the move better than turning to B
// at once, the next corner W is added too, giving A-V-W-B. False means V was already a neighbour
// of A or already reached, and nothing was linked.
bool ERouterLocalSearch::LinkApproachNode(const SearchItem& item, SearchNode* V, SearchNode* A,
                                          SearchNode* B) {
    if (A->mNeighbours.count(V->mId) || mReached.count(KeyOf(*V))) return false;
    A->mNeighbours.insert(V->mId);
    bool walked = false;
    if (V->mShape && V->mShape != mWaterArea) {
        const ERouterOutline& outline = V->mShape->GetOutline();
        const int n = outline.GetPointCount();
        if (n > 0) {
            const int e = Wrap(V->mSide ? V->mIndex - 1 : V->mIndex + 1, n);
            const VisVector_cl R = CornerPoint(V->mShape, e, mCornerClearance);
            const VisVector_cl& S = item.mStart->mPosition;
            // W is added if B is farther from V than R is, and if going on to R bends the move
            // less than turning to B. With S (0,0), V (10,0), R (20,5) and B (10,30), the angles
            // at V against the way back are about 153 degrees for R and 90 for B, so the walk goes
            // on.
            if (InsideMapRule(R, B->mPosition) &&
                ApproachDistance2D(B->mPosition, V->mPosition) > ApproachDistance2D(R, V->mPosition) &&
                AngleBetween(R - V->mPosition, S - V->mPosition) >
                    AngleBetween(B->mPosition - V->mPosition, S - V->mPosition)) {
                SearchNode* W = NewWalkedNode(V->mShape, V->mSide, e, V->mWalkCount + 1, R);
                mApproachPoints[KeyOf(*W)] = W;
                if (V->mShape->GetKind() != ECollisionObject::kVolume && V->mIndex >= 0 && V->mIndex < n) {
                    // The pair is moved off the edge V-R by the sine of the turn at V: the node
                    // on the side the move comes from.
                    const VisVector_cl& prev = outline.GetPoint(Wrap(V->mIndex - 1, n));
                    const VisVector_cl& here = outline.GetPoint(V->mIndex);
                    const VisVector_cl& next = outline.GetPoint(Wrap(V->mIndex + 1, n));
                    // The sine makes the shift largest at a right-angled corner and nothing on a
                    // straight one. A 90 degree turn with a manoeuvre length of 200 and an edge of
                    // 100 gives 1 * 100 / 4 = 25.
                    const float turn = AngleBetween(here - prev, next - here);
                    const VisVector_cl edge = R - V->mPosition;
                    const float len = std::sqrt(edge.x * edge.x + edge.y * edge.y);
                    if (len > 0.0f) {
                        // Always away from the obstacle, so that the shifted node keeps its
                        // clearance.
                        const float shift =
                            std::fabs(std::sin(turn)) * std::min(mManoeuvreLength, len) / 4.0f;
                        VisVector_cl normal(-edge.y / len, edge.x / len, 0.0f, 0.0f);
                        VisVector_cl centre(0, 0, 0, 0);
                        for (int i = 0; i < n; ++i) centre = centre + outline.GetPoint(i);
                        centre = centre * (1.0f / float(n));
                        if (normal.x * (centre.x - V->mPosition.x) + normal.y * (centre.y - V->mPosition.y) >
                            0.0f)
                            normal = normal * -1.0f;
                        // W moves when the move comes from the obstacle's side of the
                        // edge's line, V when it comes from beyond it.
                        const bool outside =
                            normal.x * (S.x - V->mPosition.x) + normal.y * (S.y - V->mPosition.y) > 0.0f;
                        SearchNode* moved = outside ? V : W;
                        moved->mPosition.x += normal.x * shift;
                        moved->mPosition.y += normal.y * shift;
                    }
                }
                V->mNeighbours.insert(W->mId);
                AddTargetNodes(W, false);
                W->mNeighbours.insert(B->mId);
                walked = true;
            }
        }
    }
    // Without W, V itself must lead on to B, or it would be a dead end.
    if (!walked) {
        AddTargetNodes(V, false);
        V->mNeighbours.insert(B->mId);
    }
    // The move to V is connected last, once V's position and onward links are settled.
    Connect(A, V, item.mPose, item.mParent, item.mDepth, item.mCostBefore, false);
    mApproachPoints[KeyOf(*V)] = V;
    return true;
}

// True when more of the box's corners lie in usable water than out of it; a tie, such as two and
// two, fails. On failure, the water areas that still hold a corner supply points to steer back to.
// With every corner dry there is no such area and nothing is added.
bool ERouterLocalSearch::CheckWaterArea(const SearchItem& item, ECollisionBox& box,
                                        const std::vector<ECollisionObject*>& shapes) {
    box.RefreshOutline();
    const ERouterOutline& outline = box.GetOutline();
    int wet = 0, dry = 0;
    std::vector<ECollisionObject*> areas;
    for (int i = 0; i < outline.GetPointCount(); ++i) {
        const VisVector_cl& corner = outline.GetPoint(i);
        ECollisionObject* found = nullptr;
        for (ECollisionObject* shape : shapes) {
            // Water whose factor for this terrain class is not above zero counts as dry.
            if (shape->GetKind() != ECollisionObject::kVolume || !ERouterGrid::IsWaterVolume(*shape) ||
                !(shape->GetFactor(mTerrainClass) > 0.0f) || !shape->GetOutline().ContainsPoint(corner))
                continue;
            found = shape;
            break;
        }
        if (found) {
            ++wet;
            if (std::find(areas.begin(), areas.end(), found) == areas.end()) areas.push_back(found);
        } else {
            ++dry;
        }
    }
    if (dry < wet) return true;
    if (mFlags & kNoDetours) return false;
    SearchNode* from = item.mStart;
    const VisVector_cl centre = box.mBox.GetCenter();
    for (ECollisionObject* area : areas) {
        const ERouterOutline& ring = area->GetOutline();
        const int n = ring.GetPointCount();
        const int nearest = ring.NearestVertex(centre);
        if (nearest < 0 || n == 0) continue;
        // On a ring of one or two points the neighbours coincide with each other or with the
        // nearest vertex; ProbeOnce drops the repeats.
        for (int c : {nearest, Wrap(nearest + 1, n), Wrap(nearest - 1, n)}) {
            if (!ProbeOnce(item.mPose, area, c)) continue;
            // The negative distance moves the point into the water area, where CornerPoint would
            // move it out of an obstacle.
            VisVector_cl q = ring.GetOffsetVertex(c, -mCornerClearance, false);
            q.z = box.mBox.GetCenter().z;
            q.w = 1.0f;
            router::PlaceOnFloor(q, 150.0f);
            if (!InsideMapRule(q, item.mTarget->mPosition)) continue;
            LinkApproachNode(item, NewWalkedNode(area, from->mSide, c, from->mWalkCount + 1, q), from,
                             item.mTarget);
        }
    }
    return false;
}

// Splits the connection at a zone box's face into from-door-to. False leaves the connection as it
// was; true means the door case applied, even if the map rule turned down the doors. A target that
// already carries a zone id is not split.
bool ERouterLocalSearch::RouteThroughDoor(SearchNode* from, SearchNode* to, const SearchPose& pose,
                                          int32_t parent, int32_t depth, float cost) {
    if ((mFlags & kNoDetours) || to->mZoneId != -1) return false;
    ERouteFinder& router = ERouteFinder::Get();
    Actor* poseZone = router.FindZoneAt(pose.mPosition);
    Actor* toZone = router.FindZoneAt(to->mPosition);
    // Inside one zone the way is direct. Two different zones are handled as leaving the first.
    // With no zone at either end, the box may still lie under or over the target in plan, which is
    // the first case below.
    if (poseZone == toZone && poseZone) return false;

    struct Door {
        float x, y;
        int32_t kind;
        bool ground;
    };
    std::vector<Door> doors;
    Actor* zoneObject = nullptr;
    const EOrientedBox* zone = nullptr;
    float clr = mCornerClearance;
    if (!poseZone && !toZone) {
        zoneObject = router.FindZoneAt2D(to->mPosition);
        zone = zoneObject ? router.GetZone(zoneObject) : nullptr;
        if (!zone) return false;
        const float ex = zone->GetExtents().x, ey = zone->GetExtents().y;
        float px, py;
        ToLocal(*zone, pose.mPosition, px, py);
        if (ex <= 0.0f || (px / ex >= -1.0f && px / ex <= 1.0f)) return false;
        const float face = px > 0.0f ? ex : -ex;
        VisVector_cl onA, onB;
        // The move must cross the face widened by the clearance, and the doors are the two ends of
        // that widened face. With extents 100 and 50, clearance 20 and the pose at local x 150,
        // they are (100, 70) and (100, -70), kinds 20 and 21.
        if (router::IntersectSegments(from->mPosition, to->mPosition, FromLocal(*zone, face, -(ey + clr)),
                                      FromLocal(*zone, face, ey + clr), onA, onB) == 0)
            return false;
        const int32_t base = px > 0.0f ? 20 : 22;
        doors = {{face, ey + clr, base, true}, {face, -(ey + clr), base + 1, true}};
    } else {
        const bool leaving = poseZone != nullptr;
        zoneObject = leaving ? poseZone : toZone;
        zone = router.GetZone(zoneObject);
        if (!zone) return false;
        const float ex = zone->GetExtents().x, ey = zone->GetExtents().y;
        // Leaving: decided by where the to node lies; entering: by where the pose lies.
        float qx, qy;
        ToLocal(*zone, leaving ? to->mPosition : pose.mPosition, qx, qy);
        // The door lies one unit past the face, outside when leaving and inside when entering, so
        // the leg after it starts on the far side of the face. With extent 100 and the deciding
        // point at x 150, leaving gives a door at x 101 of kind 0, entering one at 99 of kind 10.
        const float faceX = leaving ? ex + 1.0f : ex - 1.0f;
        const int32_t base = leaving ? 0 : 10;
        const float limit = ey - clr;
        const float u = ex > 0.0f ? qx / ex : 0.0f;
        if (u > 1.0f || u < -1.0f) {
            const float face = u > 1.0f ? faceX : -faceX;
            float fx, fy;
            const VisVector_cl at = DoorOnFace(*zone, from->mPosition, to->mPosition, face, limit);
            ToLocal(*zone, at, fx, fy);
            doors = {{face, fy, base + (u > 1.0f ? 0 : 1), false}};
        } else if (qy >= 0.0f) {
            doors = {{faceX, limit, base + 2, false}, {faceX, -limit, base + 3, false}};
        } else {
            doors = {{-faceX, limit, base + 4, false}, {-faceX, -limit, base + 5, false}};
        }
    }

    for (size_t k = 0; k < doors.size(); ++k) {
        VisVector_cl at = FromLocal(*zone, doors[k].x, doors[k].y);
        // Other doors keep the height of the box's centre plane that FromLocal gave them.
        if (doors[k].ground) at.z = GetGroundHeight(at.x, at.y);
        if (!InsideMapRule(at, to->mPosition)) {
            if (k + 1 == doors.size()) return true;
            continue;
        }
        SearchNode* door = NewDoorNode(at, doors[k].kind, zoneObject);
        // The direct link is given up only once a door has passed the map rule. With two doors
        // both stay linked as alternatives, and the second erase finds nothing to remove.
        from->mNeighbours.erase(to->mId);
        from->mNeighbours.insert(door->mId);
        door->mNeighbours.insert(to->mId);
        Connect(from, door, pose, parent, depth, cost, false);
    }
    return true;
}
