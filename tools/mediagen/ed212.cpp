#include "tools/mediagen/ed212.h"

#include "tools/mediagen/meshkit.h"

namespace mediagen {

GlbModel EditorTagMarker() {
    MeshKit k;
    // The head: a cone whose tip points down, made of rings narrowing to the origin.
    constexpr uint32_t kYellow = 0xF0D020u;
    for (int i = 0; i < 6; ++i) {
        const float z = float(i) * 6.0f;
        const float r = 4.0f + float(i) * 3.0f;
        k.Cylinder(kYellow, 'z', 0, 0, z + 3.0f, r, 6.0f, 10);
    }
    // The shaft above it.
    k.Cylinder(kYellow, 'z', 0, 0, 56.0f, 5.0f, 40.0f, 10);
    return k.Finish();
}

} // namespace mediagen
