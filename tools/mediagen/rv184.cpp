#include "tools/mediagen/rv184.h"

#include "tools/mediagen/meshkit.h"

namespace mediagen {

NamedModel Rv184PreviewPlane() {
    MeshKit k;
    k.Box(0x3A4048, -200, -200, -2, 200, 200, 0);
    return {"Models/Misc/plane.MODEL", k.Finish()};
}

} // namespace mediagen
