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

} // namespace mpwire
