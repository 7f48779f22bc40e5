#pragma once
// Whether numbers a host sent are usable: an honest host never sends a value that is
// not finite, so a record carrying one is not run.

#include "platform/engine/vmath.h"

#include <cmath>

namespace mpwire {

inline bool Finite(float v) {
    return std::isfinite(v);
}

inline bool Finite(const VisVector_cl& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline bool Finite(const VisQuaternion_cl& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// A rotation as an honest host writes it: finite and of about unit length ((0, 0, 0, 0)
// would read as no turn at all, longer ones would stretch the object).
inline bool IsRotation(const VisQuaternion_cl& q) {
    if (!Finite(q)) return false;
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    return lengthSquared >= 0.5f && lengthSquared <= 2.0f;
}

} // namespace mpwire
