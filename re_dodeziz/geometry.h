#pragma once
// Engine-free math and geometry helpers over the engine's value types. Angles
// are radians unless a name says degrees; headings run from 0 to 2*pi, measured
// from +x towards +y (z up).

#include "platform/engine/vmath.h"
#include "re_dodeziz/array.h"

// atan2(y, x) brought into 0..2*pi.
float HeadingFromVector(const VisVector_cl& v);
// Heading of the matrix's first column (the facing direction); 0 when that
// column's length in the ground plane is below 0.0001.
float HeadingFromMatrix(const VisMatrix3x3_cl& m);
// (cos a, sin a, 0), w = 1.
VisVector_cl VectorFromHeading(float radians);
// Rotation about z: cos, -sin / sin, cos in the upper left, 1 in the last cell.
void SetRotationMatrixZ(VisMatrix3x3_cl& out, float radians);
void SetRotationMatrixZDeg(VisMatrix3x3_cl& out, float degrees);
// Brought into -180..180 by adding or subtracting 360.
float NormalizeAngle180(float degrees);

// z of (b - a) x (c - a) in the ground plane: positive when c lies left of a->b.
float Cross2D(const VisVector_cl& a, const VisVector_cl& b, const VisVector_cl& c);
// Distance of p from the infinite line through a and b, |(p - a) x normalise(b - a)|;
// the distance to a when a and b coincide.
float DistancePointToLine(const VisVector_cl& p, const VisVector_cl& a, const VisVector_cl& b);

// Crossing of the infinite lines through (x1,y1)-(x2,y2) and (x3,y3)-(x4,y4) in
// slope-intercept form (a vertical line has slope 1e10): 1 with *x, *y written,
// or 0 for equal slopes with the outputs untouched.
int IntersectLines2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                     double* x, double* y);
// True only for a proper crossing of segment 1-2 with segment 3-4: each pair lies
// strictly on both sides of the other's line, so touching, end points on the
// other segment and collinear overlaps give false. Then *t in (0, 1) is the
// parameter along 1-2 and (*x, *y) = p1 + t (p2 - p1). Outputs may be null.
bool IntersectSegments2D(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                         double y4, double* t, double* x, double* y);

// The point of the segment nearest to point, clamped to the end points.
void ClosestPointOnSegment(VisVector_cl& out, const VisVector_cl& start, const VisVector_cl& end,
                           const VisVector_cl& point);
VisVector_cl ClosestPointOnSegment(const VisVector_cl& point, const VisVector_cl& start,
                                   const VisVector_cl& end);

// Ear clipping in the XY plane. The points are taken counter-clockwise whatever
// their orientation; three points (x, y, z, w as given) per triangle are
// appended to out. False when there are fewer than three points or no ear is
// found within twice the number of remaining points.
bool TriangulatePolygon(const VisVector_cl* points, int count, BLArray<VisVector_cl>& out);
bool TriangulatePolygon(const BLArray<VisVector_cl>& points, BLArray<VisVector_cl>& out);

// Scales (x, y, z) to unit length unless the length is below 0.000001; the length.
float NormalizeVector(float& x, float& y, float& z);
// out = a x b.
void CrossProduct(const VisVector_cl& a, VisVector_cl& out, const VisVector_cl& b);

// Fills out with 6 * segments points: per segment a base triangle and a side
// triangle of a cone with base radius 0.2 * length and its tip at length along
// local z (the base winding flips when length <= 0), rotated so that local z
// points along dir.
void BuildArrowCone(const VisVector_cl& dir, float length, int segments, BLArray<VisVector_cl>& out);

// Rotation by radians about axis (normalised here).
VisMatrix3x3_cl MatrixFromAxisAngle(const VisVector_cl& axis, float radians);

// Plane a*x + b*y + c*z + d = 0 and the line origin + s * dir, in double
// precision: false when the line runs parallel to the plane, else true and
// out = origin - dir * o / e with o = (a,b,c).origin + d, e = (a,b,c).dir.
bool IntersectPlaneLine(const double plane[4], const VisVector_cl& origin, const VisVector_cl& dir,
                        VisVector_cl& out);

// The far point under a view-relative screen point (x, y) of a w x h view:
// eye + 32000 * normalise(rotation * (w / 320 * focalWidth, w / 2 - x, h / 2 - y)).
VisVector_cl ScreenPointToFarPoint(float w, float h, float x, float y, float focalWidth,
                                   const VisMatrix3x3_cl& rotation, const VisVector_cl& eye);
// Where the ray through the screen point meets the plane at height z: false when
// the ray runs nearly level (|d.z| < 0.0001).
bool ScreenPointToHeightPlane(float w, float h, float x, float y, float focalWidth,
                              const VisMatrix3x3_cl& rotation, const VisVector_cl& eye, float z,
                              VisVector_cl& out);
