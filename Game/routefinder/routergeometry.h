#pragma once
// The plane geometry the route finder's parts share, and ERouterOutline, the footprint
// polygon every collision shape carries and that the searches walk around. World units
// (50 a metre) on four-float vectors; "ground plane" means x and y, with z ignored or
// interpolated as each function says.
//
// The free functions live in the namespace `router` because the base library already has
// a ClosestPointOnSegment that clamps in 3-D; the route finder's clamps in the ground
// plane and carries the height along.
//
// Outline saved form: int32 n | n x (x, y, z) | int32 m | m x float offset limits.

#include "platform/engine/vmath.h"
#include "re_dodeziz/array.h"

class Actor;
class EArchive;

namespace router {

// Crossing of segments a0-a1 and b0-b1 in the ground plane: 0 (none, or only within
// 0.001 of an end), 1 (one point; onA and onB carry their own segment's height) or 2
// (collinear overlap; onA and onB are the overlap's ends).
int IntersectSegments(const VisVector_cl& a0, const VisVector_cl& a1, const VisVector_cl& b0,
                      const VisVector_cl& b1, VisVector_cl& onA, VisVector_cl& onB);
// The point lies within 0.01 (3-D) of the segment's start or end.
bool IsSegmentEndPoint(const VisVector_cl& s0, const VisVector_cl& s1, const VisVector_cl& point);
// Least ground-plane distance between the segments a0-a1 and b0-b1.
float SegmentDistance2D(const VisVector_cl& a0, const VisVector_cl& a1, const VisVector_cl& b0,
                        const VisVector_cl& b1);
// The nearest point of s0-s1 to p by the ground-plane parameter; the ends come back whole
// (their w too), inner points with the height interpolated and w 1.
VisVector_cl ClosestPointOnSegment(const VisVector_cl& p, const VisVector_cl& s0, const VisVector_cl& s1);
// The angle at a between b and c exceeds 90 degrees (3-D).
bool IsObtuseAt(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c);
// Raises the point by lift, then puts it on the floor under that raised point (the scene
// grid's floor height: terrain or the highest floor below). Without a scene only the lift
// is applied.
void PlaceOnFloor(VisVector_cl& point, float lift);
// Moves each corner by amount along the sum of the unit vectors pointing to it from the
// other two corners; a negative amount shrinks the triangle.
void GrowTriangle(VisVector_cl& a, VisVector_cl& b, VisVector_cl& c, float amount);
// The pose at position turned by heading (radians) about z, adjusted by the object's
// placement rule when it is a vehicle (other objects keep the pose).
void GetPlacedPose(Actor* object, const VisVector_cl& position, float heading, VisVector_cl& outPosition,
                   VisMatrix3x3_cl& outRotation);
// Convex hull of at most eight points in the ground plane, counter-clockwise from the
// point with the greatest y; points closer than 3 in both x and y to a later point are
// dropped first. Returns the hull's point count (0 for no points).
int ConvexHull2D(const VisVector_cl* points, int count, VisVector_cl* hull);
// The hull's sort order: a before b when b lies left of pivot->a.
bool PolarAngleLess(const VisVector_cl& pivot, const VisVector_cl& a, const VisVector_cl& b);

} // namespace router

class ERouterOutline {
public:
    ERouterOutline() = default;

    void Clear();
    // Replaces the points; edges and area follow, every offset limit becomes 0.
    void SetPoints(const BLArray<VisVector_cl>& points);
    void SetPoints(const VisVector_cl* points, int count);
    // Appends a corner: the closing edge now ends at it and a new one runs back to point 0.
    void AddPoint(const VisVector_cl& point);
    void SetLimit(int index, float limit);

    // Winding number in the ground plane; a point on a lower edge is in, on an upper out.
    bool ContainsPoint(const VisVector_cl& point) const;
    // 3-D distance to the nearest edge point, 0 inside; 1e30 without edges.
    float DistanceTo(const VisVector_cl& point, VisVector_cl* closest) const;
    // The same with the point moved to point 0's height (0 for an empty outline).
    float DistanceTo2D(const VisVector_cl& point, VisVector_cl* closest) const;
    int NearestEdge(const VisVector_cl& point) const;
    int NearestVertex(const VisVector_cl& point) const;
    // The first edge crossed by the segment (ends of both included), with the crossing.
    bool IntersectsSegment(float x1, float y1, float x2, float y2, float* x, float* y) const;
    // Corner i moved outward by d (right of both adjacent edges), d held to the corner's
    // limit when useLimit and the limit is set.
    VisVector_cl GetOffsetVertex(int index, float d, bool useLimit) const;
    // Moves every corner outward along its bisector by d (or its limit).
    void Grow(float d, bool useLimits);
    bool IsRightTurnAt(int index) const;
    // More than three corners and at least one right turn.
    bool IsConcave() const;

    bool SerializeTo(EArchive& archive) const;
    // False when the archive ends early or a count is negative or larger than what is
    // left; the outline then is empty.
    bool SerializeFrom(EArchive& archive);

    int GetPointCount() const { return mPoints.GetCount(); }
    const VisVector_cl& GetPoint(int i) const { return mPoints[i]; }
    const BLArray<VisVector_cl>& GetPoints() const { return mPoints; }
    const BLArray<VisVector_cl>& GetEdges() const { return mEdges; }
    const BLArray<float>& GetLimits() const { return mLimits; }
    float GetArea() const { return mArea; }

private:
    void Recompute();
    // Closest point of edge i to p as DistanceTo takes it.
    VisVector_cl ClosestOnEdge(int i, const VisVector_cl& p) const;

    BLArray<VisVector_cl> mPoints;
    BLArray<VisVector_cl> mEdges;
    BLArray<float> mLimits;
    float mArea = 0.0f;
};
