#pragma once
// One Bezier segment of degree 2, 3 or 4 with its arc length in the ground plane. The
// route finder builds the smooth parts of its paths from such segments, the movement
// actions follow them, and the map's paths use them. A plain value: copied as it is,
// owns no memory.

#include "platform/engine/vmath.h"

#include <cstdint>
#include <initializer_list>

class EArchive;

class ECurve {
public:
    static constexpr int kMaxDegree = 4;

    void SetQuadratic(const VisVector_cl& p0, const VisVector_cl& p1, const VisVector_cl& p2);
    void SetCubic(const VisVector_cl& p0, const VisVector_cl& p1, const VisVector_cl& p2,
                  const VisVector_cl& p3);
    void SetQuartic(const VisVector_cl& p0, const VisVector_cl& p1, const VisVector_cl& p2,
                    const VisVector_cl& p3, const VisVector_cl& p4);

    // The Bernstein form of the degree; the zero vector for any other degree.
    VisVector_cl GetPoint(float t) const;
    // degree * sum of the Bernstein (degree - 1) weights times the deltas.
    VisVector_cl GetDerivative(float t) const;
    // Arc length from 0 to t in the x-y plane (10-point Gauss-Legendre).
    float GetLengthTo(float t) const;
    // The parameter at arc length s: 0 for s <= 0, 1 from the length on, else by
    // bisection to within 0.2 units.
    float GetParameterAtLength(float s) const;
    float GetLength() const { return mLength; }
    int GetDegree() const { return mDegree; }

    // Equal degrees and equal x, y, z of the first degree + 1 points.
    bool operator==(const ECurve& other) const;
    bool operator!=(const ECurve& other) const { return !(*this == other); }

    // "deg: %d", then "x: %.1f y: %.1f z: %.1f" for each point, on the console.
    void Print() const;

    // The degree as a char, then (unless it is negative) the degree + 1 points as
    // packed positions: whole units within -32767..32767. A stored degree above 4
    // cannot be held and fails the read.
    bool SerializeTo(EArchive& archive) const;
    bool SerializeFrom(EArchive& archive);

    int8_t mDegree = 0;
    VisVector_cl mPoints[5];
    VisVector_cl mDeltas[4];
    float mLength = 0.0f;

private:
    void ClearPoints();
    // Three to five control points; the degree is one less.
    void SetControlPoints(std::initializer_list<VisVector_cl> points);
    void ComputeDeltas();
};
