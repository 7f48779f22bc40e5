/*
 * Turns rotation matrices into quaternions, blends those and turns them back, with small helpers
 * for angles and random fractions. The conversion from a matrix normalises its result, while the
 * blend and the conversion back rely on unit input and do not check it. Apart from the random
 * draw, results depend on the arguments alone.
 */
#include "Game/common/Rotation.h"

#include "platform/os/random.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kLinearDot = 0.9999f;
} // namespace

void QuaternionNormalize(VisQuaternion_cl& q) {
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Written as a negated test so that a NaN length also leaves q untouched.
    if (!(lengthSquared > 0.0f)) return;
    const float scale = 1.0f / std::sqrt(lengthSquared);
    q.x *= scale, q.y *= scale, q.z *= scale, q.w *= scale;
}

VisQuaternion_cl QuaternionFromMatrix(const VisMatrix3x3_cl& r) {
    VisQuaternion_cl q;
    const float trace = r(0, 0) + r(1, 1) + r(2, 2);
    // For a rotation the trace is 4w² - 1, so here root is at least 1 and the division is
    // harmless. The identity has trace 3: root 2, w 1.
    if (trace + 1.0f >= 1.0f) {
        const float root = std::sqrt(trace + 1.0f);
        q.w = root * 0.5f;
        const float s = 0.5f / root;
        q.x = (r(2, 1) - r(1, 2)) * s;
        q.y = (r(0, 2) - r(2, 0)) * s;
        q.z = (r(1, 0) - r(0, 1)) * s;
    } else {
        // From the largest diagonal element i, with j and k the next axes in turn.
        int i = 0;
        if (r(1, 1) > r(0, 0)) i = 1;
        if (r(2, 2) > r(i, i)) i = 2;
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        // A half turn about x has the diagonal 1, -1, -1: i is 0, root is 2 and v[0] becomes 1.
        const float root = std::sqrt(r(i, i) - r(j, j) - r(k, k) + 1.0f);
        float v[3];
        v[i] = root * 0.5f;
        const float s = root > 0.0f ? 0.5f / root : 0.0f;
        q.w = (r(k, j) - r(j, k)) * s;
        v[j] = (r(j, i) + r(i, j)) * s;
        v[k] = (r(k, i) + r(i, k)) * s;
        q.x = v[0], q.y = v[1], q.z = v[2];
    }
    QuaternionNormalize(q);
    return q;
}

VisMatrix3x3_cl QuaternionToMatrix(const VisQuaternion_cl& q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {1 - 2 * (yy + zz), 2 * (xy - wz),     2 * (xz + wy), //
            2 * (xy + wz),     1 - 2 * (xx + zz), 2 * (yz - wx), //
            2 * (xz - wy),     2 * (yz + wx),     1 - 2 * (xx + yy)};
}

VisQuaternion_cl QuaternionSlerp(const VisQuaternion_cl& a, const VisQuaternion_cl& bIn, float t) {
    VisQuaternion_cl b = bIn;
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping one keeps theta within a quarter turn.
    if (dot < 0.0f) {
        dot = -dot;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa = 1.0f - t, wb = t;
    // Also keeps a dot rounded above 1 out of acos, and sinTheta away from 0.
    if (dot < kLinearDot) {
        const float theta = std::acos(dot);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

void NormalizeMatrix(VisMatrix3x3_cl& rotation) {
    // Columns are scaled separately, so skew between them remains.
    for (int c = 0; c < 3; ++c) {
        VisVector_cl column = rotation.GetColumn(c);
        column.Normalize();
        rotation.SetColumn(c, column);
    }
}

float AbsAngleDifference(float a, float b) {
    float d = std::fabs(a - b);
    // Angles 3 and -3 differ by 6, which folds to about 0.283.
    if (d > kPi) d = 2.0f * kPi - d;
    return d;
}

float GetRandomFraction() {
    return float(os::rand()) / float(os::RAND_MAX_MS);
}
