#pragma once
// A ground for the physics rays (TraceRay flag 2) given by a height function of world
// x and y: vertical rays hit it at that height, with the normal of the surface there.
// Rays over places where the function answers false hit nothing. Every ray's start and
// end (world units) are kept.

#include "re_dodeziz/enginehelpers.h"

#include <cmath>
#include <functional>
#include <vector>

namespace groundworld {

using HeightFn = std::function<bool(float x, float y, float& z)>;

struct Ray {
    VisVector_cl start, end;
};

inline HeightFn& Height() {
    static HeightFn fn;
    return fn;
}

inline std::vector<Ray>& Rays() {
    static std::vector<Ray> rays;
    return rays;
}

inline bool Raycast(const VisVector_cl& startM, const VisVector_cl& endM, int32_t, VisVector_cl& pointM,
                    VisVector_cl& normal, float& distanceM) {
    const VisVector_cl start = startM * 50.0f, end = endM * 50.0f;
    Rays().push_back({start, end});
    float z = 0.0f;
    if (!Height() || !Height()(start.x, start.y, z)) return false;
    // The normal from the slope one unit either side.
    float zx0 = z, zx1 = z, zy0 = z, zy1 = z;
    Height()(start.x - 1, start.y, zx0);
    Height()(start.x + 1, start.y, zx1);
    Height()(start.x, start.y - 1, zy0);
    Height()(start.x, start.y + 1, zy1);
    VisVector_cl n(-(zx1 - zx0) * 0.5f, -(zy1 - zy0) * 0.5f, 1.0f);
    n.Normalize();
    normal = n;
    pointM = VisVector_cl(startM.x, startM.y, z / 50.0f);
    distanceM = startM.z - z / 50.0f;
    return true;
}

// Installs the ground for the scope of a test.
class ScopedGround {
public:
    explicit ScopedGround(HeightFn fn) {
        Height() = std::move(fn);
        Rays().clear();
        SetPhysicsRaycast(&Raycast);
    }
    ~ScopedGround() {
        SetPhysicsRaycast(nullptr);
        Height() = nullptr;
        Rays().clear();
    }
    ScopedGround(const ScopedGround&) = delete;
    ScopedGround& operator=(const ScopedGround&) = delete;
};

inline HeightFn Flat(float z) {
    return [z](float, float, float& out) {
        out = z;
        return true;
    };
}

} // namespace groundworld
