/*
 * Builds a bounded set of outward planes from an array, singly or from a view frustum, and tests
 * boxes against them with one corner per plane. The box test is conservative: it can answer true
 * for a box outside the volume when no single plane separates the two.
 */
#include "Game/scene/planevolume.h"

EPlaneVolume::EPlaneVolume(const Plane* planes, int count) {
    if (count < 0 || count > kMaxPlanes || (count > 0 && !planes)) {
        mValid = false;
        return;
    }
    for (int i = 0; i < count; ++i) mPlanes[i] = planes[i];
    mCount = count;
}

bool EPlaneVolume::AddPlane(const Plane& p) {
    if (mCount >= kMaxPlanes) return false;
    mPlanes[mCount++] = p;
    return true;
}

void EPlaneVolume::SetFromFrustum(const VisFrustum_cl& frustum) {
    Clear();
    for (int i = 0; i < frustum.m_iPlaneCount && i < VisFrustum_cl::kMaxPlanes; ++i) {
        const VisPlane_cl& in = frustum.m_planes[i];
        // Negating normal and distance together keeps the plane and swaps its sides: inward n = 1,
        // d = 5 gives -2 at x = 3, the outward form +2.
        AddPlane(Plane{in.m_vNormal * -1.0f, -in.m_fDist});
    }
}

bool EPlaneVolume::OverlapsBox(const VisBoundingBox_cl& box) const {
    for (int i = 0; i < mCount; ++i) {
        const Plane& p = mPlanes[i];
        // The corner nearest the inside: when even it is outside, all eight are.
        const VisVector_cl nearest(p.mNormal.x >= 0 ? box.m_vMin.x : box.m_vMax.x,
                                   p.mNormal.y >= 0 ? box.m_vMin.y : box.m_vMax.y,
                                   p.mNormal.z >= 0 ? box.m_vMin.z : box.m_vMax.z);
        if (p.Distance(nearest) > 0.0f) return false;
    }
    return true;
}
