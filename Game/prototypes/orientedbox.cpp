/*
 * Answers overlap, containment, distance and segment questions about a rotated box, and stores or
 * loads it. Point and segment queries first move their input into the box's own axes, where the
 * box is simply plus or minus its extents, and rotate results back to the world. That step uses
 * the transposed matrix as the inverse, so the orientation must be a pure rotation. The radii
 * follow the extents at once, while the world bounds are only marked stale by a change and wait
 * for UpdateBounds. The queries here work from centre, extents and orientation and don't need the
 * bounds to be current.
 */
#include "Game/prototypes/orientedbox.h"

#include "Game/state/Helpers.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/mapstream.h"

#include <cmath>

namespace {

constexpr float kLargestFloat = 3.4028235e38f;

// Corner signs in the order of the bounds and the drawing.
constexpr float kCornerSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                      {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

} // namespace

EOrientedBox::EOrientedBox()
    : mExtents(0, 0, 0), mCenter(0, 0, 0), mBoundsMin(0, 0, 0), mBoundsMax(0, 0, 0) {}

EOrientedBox::EOrientedBox(const VisVector_cl& extents, const VisVector_cl& centre,
                           const VisMatrix3x3_cl& orientation)
    : mExtents(extents), mCenter(centre), mOrientation(orientation), mBoundsMin(0, 0, 0),
      mBoundsMax(0, 0, 0) {
    ComputeRadii();
    UpdateBounds();
}

// Half diagonals of the box in space and in its first two axes: extents 3, 4, 12 give 13 and 5.
// Neither depends on the pose, so moving or turning the box leaves them alone.
void EOrientedBox::ComputeRadii() {
    const float x = mExtents.x, y = mExtents.y, z = mExtents.z;
    mBoundingRadius = std::sqrt(x * x + y * y + z * z);
    mBoundingRadiusXY = std::sqrt(x * x + y * y);
}

void EOrientedBox::SetCenter(const VisVector_cl& centre) {
    mCenter = centre;
    mBoundsValid = false;
}

void EOrientedBox::SetOrientation(const VisMatrix3x3_cl& orientation) {
    mOrientation = orientation;
    mBoundsValid = false;
}

void EOrientedBox::SetPose(const VisVector_cl& centre, const VisMatrix3x3_cl& orientation) {
    mCenter = centre;
    mOrientation = orientation;
    mBoundsValid = false;
}

void EOrientedBox::SetExtents(const VisVector_cl& extents) {
    mExtents = extents;
    ComputeRadii();
    mBoundsValid = false;
}

bool EOrientedBox::Intersects(const EOrientedBox& other) const {
    const VisVector_cl d = other.mCenter - mCenter;
    const float radii = mBoundingRadius + other.mBoundingRadius;
    // Comparing squares avoids a square root. Boxes whose enclosing spheres are apart can't meet,
    // which settles distant pairs before the fifteen axis tests.
    if (d.GetLengthSquared() > radii * radii) return false;

    VisVector_cl a[3], b[3];
    float ea[3], eb[3], t[3], r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        a[i] = mOrientation.GetColumn(i);
        b[i] = other.mOrientation.GetColumn(i);
        ea[i] = mExtents[i];
        eb[i] = other.mExtents[i];
    }
    for (int i = 0; i < 3; ++i) {
        t[i] = d.Dot(a[i]);
        for (int j = 0; j < 3; ++j) {
            // r holds this box's axes against the other's, so each later projection is a sum of
            // table entries.
            r[i][j] = a[i].Dot(b[j]);
            absR[i][j] = std::fabs(r[i][j]);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        // The boxes are apart along an axis when the centre distance exceeds the sum of both half
        // widths there. Two boxes of half size 1 with centres 2 apart give 2 > 2, which is false,
        // so touching ones still overlap.
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::fabs(d.Dot(b[j])) > eb[j] + ra) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The remaining nine axes are the cross products of one edge direction from each box;
            // they catch boxes that pass each other edge to edge. For exactly parallel edges both
            // sides are 0, and the axis separates nothing.
            const float lhs = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            const float rhs =
                ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j] + eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (lhs > rhs) return false;
        }
    }
    return true;
}

bool EOrientedBox::Contains(const VisVector_cl& point) const {
    const VisVector_cl l = ToLocal(point);
    for (int i = 0; i < 3; ++i)
        if (std::fabs(l[i]) - 0.0001f > mExtents[i]) return false;
    return true;
}

bool EOrientedBox::ContainsXY(const VisVector_cl& point) const {
    const VisVector_cl l = ToLocal(point);
    for (int i = 0; i < 2; ++i)
        if (std::fabs(l[i]) - 0.0001f > mExtents[i]) return false;
    return true;
}

bool EOrientedBox::IsOnSurface(const VisVector_cl& point) const {
    const VisVector_cl l = ToLocal(point);
    for (int i = 0; i < 3; ++i) {
        // Near the plane of either face on this axis; the other two coordinates must then lie
        // within that face's rectangle. With extents 1, 1, 1 the local point 1.005, 0.5, 0 passes.
        if (std::fabs(std::fabs(l[i]) - mExtents[i]) >= 0.01f) continue;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        if (std::fabs(l[j]) <= mExtents[j] + 0.01f && std::fabs(l[k]) <= mExtents[k] + 0.01f) return true;
    }
    return false;
}

float EOrientedBox::GetDistance(const VisVector_cl& point) const {
    const VisVector_cl l = ToLocal(point);
    float sum = 0.0f, single = 0.0f;
    int outside = 0;
    for (int i = 0; i < 3; ++i) {
        // Positive only beyond the face. With extents 1, 1, 1 the local point 4, 5, 0 exceeds by 3
        // and 4, giving a distance of 5.
        const float q = std::fabs(l[i]) - mExtents[i];
        if (q > 0.0f) {
            sum += q * q;
            single = q;
            ++outside;
        }
    }
    if (outside == 0) return 0.0f;
    // A single outside axis gives its distance exactly, without the square root's rounding.
    if (outside == 1) return single;
    return std::sqrt(sum);
}

VisVector_cl& EOrientedBox::GetOutsideOffset(VisVector_cl& out, const VisVector_cl& point) const {
    const VisVector_cl l = ToLocal(point);
    VisVector_cl o(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        // Keeps the sign of the excess: at half size 2, a coordinate of -5 gives -3, and one
        // within the box gives 0.
        if (l[i] < -mExtents[i])
            o[i] = l[i] + mExtents[i];
        else if (l[i] > mExtents[i])
            o[i] = l[i] - mExtents[i];
    }
    // Rotated but not moved by the centre, because this is an offset and not a position.
    out = mOrientation * o;
    out.w = 1.0f;
    return out;
}

bool SegmentPlaneCrossing(float distanceA, float distanceB, VisVector_cl a, VisVector_cl b,
                          VisVector_cl* out) {
    // A product of 0 or more means both ends are on one side or one lies on the plane.
    if (distanceA * distanceB >= 0.0f || distanceA == distanceB) return false;
    // The fraction of the way from a to b: distances 2 and -6 give 0.25.
    const float t = -distanceA / (distanceB - distanceA);
    if (out) {
        *out = a + (b - a) * t;
        out->w = 1.0f;
    }
    return true;
}

bool EOrientedBox::IntersectSegment(const VisVector_cl& from, const VisVector_cl& to,
                                    VisVector_cl* hit) const {
    const VisVector_cl la = ToLocal(from);
    const VisVector_cl lb = ToLocal(to);
    // Midpoint and half vector of the segment turn it into a thin box for a separating-axis test:
    // first the three box axes, then the cross products of these with the segment's direction.
    const VisVector_cl m = (la + lb) * 0.5f;
    const VisVector_cl h = (lb - la) * 0.5f;
    const VisVector_cl& e = mExtents;
    const float hx = std::fabs(h.x), hy = std::fabs(h.y), hz = std::fabs(h.z);
    if (std::fabs(m.x) > e.x + hx || std::fabs(m.y) > e.y + hy || std::fabs(m.z) > e.z + hz) return false;
    if (std::fabs(m.y * h.z - m.z * h.y) > e.y * hz + e.z * hy) return false;
    if (std::fabs(m.z * h.x - m.x * h.z) > e.x * hz + e.z * hx) return false;
    if (std::fabs(m.x * h.y - m.y * h.x) > e.x * hy + e.y * hx) return false;
    // Without hit, touching an edge or ending on a face already counts. With hit, a face must be
    // properly crossed or the start lie strictly inside, so the two forms can differ in such
    // border cases.
    if (!hit) return true;

    if (std::fabs(la.x) < e.x && std::fabs(la.y) < e.y && std::fabs(la.z) < e.z) {
        *hit = mCenter + mOrientation * la;
        hit->w = 1.0f;
        return true;
    }
    float best = kLargestFloat;
    bool found = false;
    VisVector_cl nearest;
    // Up to two faces can be crossed, and the one nearest the start wins. With extents 1, a
    // segment along x from -3 to 3 crosses at -1 and 1, at distances 2 and 4, so -1 is taken.
    for (int face = 0; face < 6; ++face) {
        const int axis = face % 3;
        const float side = face < 3 ? -1.0f : 1.0f;
        // Signed distances from the plane local[axis] = side * e[axis].
        const float dA = la[axis] - side * e[axis];
        const float dB = lb[axis] - side * e[axis];
        VisVector_cl crossing;
        if (!SegmentPlaneCrossing(dA, dB, la, lb, &crossing)) continue;
        const int j = (axis + 1) % 3, k = (axis + 2) % 3;
        if (!(std::fabs(crossing[j]) < e[j] && std::fabs(crossing[k]) < e[k])) continue;
        const float dist = crossing.GetDistanceTo(la);
        if (dist < best) {
            best = dist;
            nearest = crossing;
            found = true;
        }
    }
    if (!found) return false;
    *hit = mCenter + mOrientation * nearest;
    hit->w = 1.0f;
    return true;
}

VisVector_cl EOrientedBox::GetCorner(int i) const {
    // The mask wraps the index into the table, so 8 gives corner 0.
    const float* s = kCornerSigns[i & 7];
    VisVector_cl c =
        mCenter + mOrientation * VisVector_cl(s[0] * mExtents.x, s[1] * mExtents.y, s[2] * mExtents.z);
    c.w = 1.0f;
    return c;
}

void EOrientedBox::UpdateBounds() {
    for (int i = 0; i < 8; ++i) {
        const VisVector_cl c = GetCorner(i);
        // The first corner seeds both bounds; starting from zero would wrongly pull the origin
        // into a box that lies away from it.
        if (i == 0) {
            mBoundsMin = c;
            mBoundsMax = c;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            if (c[k] < mBoundsMin[k]) mBoundsMin[k] = c[k];
            if (c[k] > mBoundsMax[k]) mBoundsMax[k] = c[k];
        }
    }
    mBoundsMin.w = mBoundsMax.w = 1.0f;
    mBoundsValid = true;
}

int ClassifyUpFace(const VisMatrix3x3_cl& m, float threshold) {
    // The bottom row holds the world z of each box axis.
    const float z0 = m(2, 0), z1 = m(2, 1), z2 = m(2, 2);
    const float a0 = std::fabs(z0), a1 = std::fabs(z1), a2 = std::fabs(z2);
    // Opposite faces pair up as 2 and 4, 1 and 3, 0 and 5; GetUpFaceArea depends on these pairs.
    // An unrotated box with threshold 0.7 has z2 = 1 and gives 0.
    if (a0 >= a1 && a0 >= a2 && a0 > threshold) return z0 < 0.0f ? 2 : 4;
    if (a1 >= a0 && a1 >= a2 && a1 > threshold) return z1 > 0.0f ? 1 : 3;
    if (a2 >= a0 && a2 >= a1 && a2 > threshold) return z2 > 0.0f ? 0 : 5;
    return -1;
}

int EOrientedBox::GetUpFace(float threshold) const {
    return ClassifyUpFace(mOrientation, threshold);
}

float EOrientedBox::GetUpFaceArea(float threshold) const {
    const float e0 = mExtents.x, e1 = mExtents.y, e2 = mExtents.z;
    switch (GetUpFace(threshold)) {
        case 0:
        // Extents are half sizes, so the face measures 2 e0 by 2 e1: 2 and 3 give 24.
        case 5: return std::fabs(4.0f * e0 * e1);
        case 1:
        case 3: return std::fabs(4.0f * e0 * e2);
        case 2:
        case 4: return std::fabs(4.0f * e1 * e2);
        default: return -1.0f;
    }
}

void EOrientedBox::DebugRender(int red, int green, int blue, float width) const {
    // Four edges around the low third-axis face, four around the high one, then four joining them;
    // the pairs index GetCorner's order.
    static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                          {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    VisVector_cl c[8];
    for (int i = 0; i < 8; ++i) c[i] = GetCorner(i);
    const VColorRef colour(uint8_t(red), uint8_t(green), uint8_t(blue), 255);
    for (const auto& edge : kEdges) Vision::Game.DrawSingleLine(c[edge[0]], c[edge[1]], colour, width);
}

// The field order must match SerializeFrom. The flat radius isn't stored, since the reader derives
// it from the extents.
bool EOrientedBox::SerializeTo(EArchive& archive) {
    archive.Write(mExtents);
    archive.Write(mCenter);
    archive.Write(mOrientation);
    archive.Write(mBoundsMin);
    archive.Write(mBoundsMax);
    archive.Write(mBoundingRadius);
    return true;
}

bool EOrientedBox::SerializeFrom(EArchive& archive) {
    // Reading stops at the first field that fails, and later members keep their old values.
    const bool ok = archive.Read(mExtents) > 0 && archive.Read(mCenter) > 0 &&
                    archive.Read(mOrientation) > 0 && archive.Read(mBoundsMin) > 0 &&
                    archive.Read(mBoundsMax) > 0 && archive.Read(mBoundingRadius) > 0;
    mBoundingRadiusXY = std::sqrt(mExtents.x * mExtents.x + mExtents.y * mExtents.y);
    // The stored bounds may have been stale when written, so they are not taken as current.
    mBoundsValid = false;
    return ok;
}

bool EOrientedBox::WriteToFile(BLFile* file) {
    if (!file) return false;
    const bool ok = WriteVectorToFile(file, mExtents) && WriteVectorToFile(file, mCenter) &&
                    WriteMatrixToFile(file, mOrientation) && WriteVectorToFile(file, mBoundsMin) &&
                    WriteVectorToFile(file, mBoundsMax) && WriteFloatsToFile(file, &mBoundingRadius, 1);
    return ok;
}

bool EOrientedBox::ReadFromFile(BLFile* file) {
    // Begin and end stay paired even for a null file, because failure is only returned after the
    // scope is closed.
    SerializeScopeBegin("OrientedBox");
    const bool ok = file && ReadVectorFromFile(file, mExtents) && ReadVectorFromFile(file, mCenter) &&
                    ReadMatrixFromFile(file, mOrientation) && ReadVectorFromFile(file, mBoundsMin) &&
                    ReadVectorFromFile(file, mBoundsMax) && ReadFloatsFromFile(file, &mBoundingRadius, 1);
    mBoundingRadiusXY = std::sqrt(mExtents.x * mExtents.x + mExtents.y * mExtents.y);
    mBoundsValid = false;
    SerializeScopeEnd("OrientedBox");
    return ok;
}
