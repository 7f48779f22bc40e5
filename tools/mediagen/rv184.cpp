#include "tools/mediagen/rv184.h"

#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/meshkit.h"

namespace mediagen {

namespace {

constexpr uint32_t kRvNavy = 0x1A2A5A, kRvWhite = 0xF2F2EE, kRvGlass = 0x22303C, kRvPad = 0x3A3A3A,
                   kRvYellow = 0xE6C020, kRvBlue = 0x2060FF;

} // namespace

NamedModel Rv184PreviewPlane() {
    MeshKit k;
    k.Box(0x3A4048, -200, -200, -2, 200, 200, 0);
    return {"Models/Misc/plane.MODEL", k.Finish()};
}

GlbModel Rv184DroneVan() {
    MeshKit k;
    // Body and cab, a white band, the windscreen.
    k.Box(kRvNavy, -130, -46, 18, 95, 46, 120);
    k.Wedge(kRvNavy, 95, -46, 18, 135, 46, 90, 120);
    k.Box(kRvWhite, -130.5f, -46.5f, 45, 95.5f, 46.5f, 55);
    k.Box(kRvGlass, 100, -40, 70, 122, 40, 100);
    // The landing pad with its yellow frame on the roof, and the blue lights in front of it.
    k.Box(kRvYellow, -110, -40, 120, 40, 40, 122);
    k.Box(kRvPad, -105, -35, 122, 35, 35, 123);
    k.Box(kRvBlue, 60, -30, 120, 75, 30, 128);
    return k.Finish();
}

bool Rv184VehicleParts(MediaOut& out, EPrototypeVehicle& p, int taskType, Boats175New make,
                       Boats175Save save) {
    if (taskType != 302) return true;
    // Alive until the carrier that names it is written.
    static std::unique_ptr<EPrototype> mount;
    const std::string part = "Objects/Vehicle Parts/sekdf_drone";
    mount = make(out, EPrototype::kObject, part);
    if (!mount) return false;
    mount->mModelName = BLWString(u"mod:Models/Vehicles/Police/sekd.MODEL");
    mount->mCollision = false;
    if (!save(out, *mount, part)) return false;
    EPrototypeChild* c = p.AddChild(mount.get());
    c->mName = BLWString(u"drone");
    c->mPosition = VisVector_cl(-35, 0, 123);
    p.AddCommand("SendDrone");
    p.AddCommand("CallDrone");
    return true;
}

} // namespace mediagen
