#pragma once
// A convex volume bounded by up to 32 planes, each facing outwards: a point lies outside
// a plane when n . p - d > 0. The application keeps the current view as one of these, and
// the terrain tests its tiles against it.

#include "platform/engine/vmath.h"

class EPlaneVolume {
public:
    static constexpr int kMaxPlanes = 32;

    struct Plane {
        VisVector_cl mNormal;
        float mDist = 0.0f;
        // Positive outside, negative inside.
        float Distance(const VisVector_cl& p) const { return mNormal.Dot(p) - mDist; }
    };

    EPlaneVolume() = default;
    // More than kMaxPlanes planes are refused: the volume then holds none and is not valid.
    EPlaneVolume(const Plane* planes, int count);

    bool IsValid() const { return mValid; }
    int GetPlaneCount() const { return mCount; }
    const Plane& GetPlane(int i) const { return mPlanes[i]; }
    void Clear() {
        mCount = 0;
        mValid = true;
    }
    // False when the volume is full.
    bool AddPlane(const Plane& p);
    // The view frustum (inward planes) turned into this volume's outward planes.
    void SetFromFrustum(const VisFrustum_cl& frustum);

    // False only when all eight corners of the box lie on the positive side of one plane;
    // true without planes.
    bool OverlapsBox(const VisBoundingBox_cl& box) const;

private:
    Plane mPlanes[kMaxPlanes];
    int mCount = 0;
    bool mValid = true;
};
