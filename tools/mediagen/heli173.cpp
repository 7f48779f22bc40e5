#include "tools/mediagen/heli173.h"

#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/formats.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/output.h"

#include <memory>

namespace mediagen {
namespace {

constexpr uint32_t kHeliGlass = 0x22303C, kHeliDark = 0x2A2A2A, kHeliSilver = 0xB8BCC2,
                   kHeliOrange = 0xF07A1E, kHeliWhite = 0xF2F2EE, kHeliSkin = 0xE0B090,
                   kHeliYellow = 0xF2C81E;

BLWString HeliW(const std::string& s) {
    return BLWString(s.c_str());
}

GlbModel HeliStretcher(bool full) {
    MeshKit k;
    k.Box(kHeliOrange, -50, -16, 0, 50, 16, 5);
    for (float y : {-16.0f, 14.0f}) k.Box(kHeliSilver, -52, y, 0, 52, y + 2, 9);
    // The four ropes up to the hook.
    for (float x : {-46.0f, 44.0f})
        for (float y : {-14.0f, 12.0f}) k.Box(kHeliDark, x, y, 5, x + 2, y + 2, 40);
    if (full) {
        k.Box(kHeliYellow, -40, -12, 5, 30, 12, 16);
        k.Box(kHeliSkin, 30, -7, 5, 44, 7, 18);
    }
    return k.Finish();
}

GlbModel HeliStrap() {
    MeshKit k;
    k.Box(kHeliOrange, -12, -3, -30, 12, 3, 0);
    k.Box(kHeliSilver, -3, -3, 0, 3, 3, 8);
    return k.Finish();
}

GlbModel HeliLiftArm() {
    MeshKit k;
    k.Box(kHeliSilver, -4, -4, 0, 4, 4, 30);
    k.Box(kHeliSilver, -4, 0, 26, 4, 45, 32);
    k.Cylinder(kHeliDark, 'x', 0, 42, 22, 5, 10, 8);
    return k.Finish();
}

std::unique_ptr<EPrototype> HeliPrototype(MediaOut& out, int classCode, const std::string& relative) {
    const std::string file = "Prototypes/" + relative + ".q4p";
    std::string disk;
    if (!out.MakeFolders(file.substr(0, file.rfind('/')), disk)) return nullptr;
    const std::string folder = relative.substr(0, relative.rfind('/'));
    const std::string name = relative.substr(relative.rfind('/') + 1);
    std::unique_ptr<EPrototype> p(CreatePrototypeObject(
        classCode, HeliW(folder.substr(folder.rfind('/') + 1)), HeliW(name), HeliW("mod:" + file)));
    if (!p) out.SetError("no prototype of class " + std::to_string(classCode));
    return p;
}

bool HeliSave(MediaOut& out, EPrototype& p, const std::string& relative) {
    const std::string file = "Prototypes/" + relative + ".q4p";
    if (!p.Save()) {
        out.SetError("cannot save the prototype " + file);
        return false;
    }
    return out.Record(file);
}

} // namespace

GlbModel HeliBody(uint32_t colour, uint32_t stripe, bool winch) {
    MeshKit k;
    // Cabin, nose glass and engine hump.
    k.Box(colour, -110, -60, 40, 120, 60, 150);
    k.Wedge(kHeliGlass, 120, -55, 60, 175, 55, 140, 135);
    k.Box(stripe, -110, -61, 80, 120, 61, 95);
    k.Box(colour, -80, -35, 150, 70, 35, 180);
    // Tail boom with its fin and rotor.
    k.Box(colour, -380, -14, 110, -110, 14, 140);
    k.Box(stripe, -400, -4, 110, -360, 4, 220);
    k.Cylinder(kHeliDark, 'y', -385, 12, 190, 40, 4, 12);
    // Skids.
    for (float y : {-55.0f, 51.0f}) {
        k.Box(kHeliDark, -120, y, 0, 130, y + 4, 6);
        for (float x : {-70.0f, 60.0f}) k.Box(kHeliDark, x, y, 6, x + 4, y + 4, 40);
    }
    // Rotor head and two long blades.
    k.Cylinder(kHeliDark, 'z', 0, 0, 180, 10, 20, 10);
    k.Box(kHeliDark, -330, -8, 198, 330, 8, 202);
    k.Box(kHeliDark, -8, -330, 198, 8, 330, 202);
    if (winch) k.Box(kHeliSilver, -20, 60, 130, 10, 90, 140);
    return k.Finish();
}

GlbModel HeliDrone(uint32_t colour) {
    MeshKit k;
    k.Box(colour, -12, -12, 6, 12, 12, 16);
    k.Box(kHeliGlass, 10, -5, 7, 14, 5, 12);
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            k.Box(kHeliDark, sx * 10 - 2, sy * 10 - 2, 12, sx * 26 + 2, sy * 26 + 2, 15);
            k.Cylinder(kHeliDark, 'z', sx * 26, sy * 26, 15, 12, 1, 10);
        }
    for (float x : {-10.0f, 8.0f}) k.Box(kHeliDark, x, -10, 0, x + 2, 10, 6);
    return k.Finish();
}

std::vector<NamedModel> HeliPartModels() {
    const std::string children = "Models/Objects/ObjectChildren/";
    return {{children + "rhc_stretcher_empty.MODEL", HeliStretcher(false)},
            {children + "rhc_stretcher_full.MODEL", HeliStretcher(true)},
            {children + "fgr_t_stretcher01.MODEL", HeliStretcher(false)},
            {children + "fgr_t_stretcher02.MODEL", HeliStretcher(true)},
            {children + "fgr_t_strap01.MODEL", HeliStrap()},
            {children + "heli_liftarm.MODEL", HeliLiftArm()}};
}

bool HeliWritePrototypes(MediaOut& out) {
    auto strap = HeliPrototype(out, EPrototype::kObject, "Objects/ObjectChildren/fgr_t_strap01");
    if (!strap) return false;
    strap->mModelName = HeliW("mod:Models/Objects/ObjectChildren/fgr_t_strap01.MODEL");
    strap->mCollision = false;
    if (!HeliSave(out, *strap, "Objects/ObjectChildren/fgr_t_strap01")) return false;
    // The rope: a dark braid whose strands repeat along it (once per metre on the ribbon).
    Image rope(16, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = rope.At(x, y);
            const bool strand = ((x + y) / 4) % 2 == 0;
            const uint8_t v = uint8_t(strand ? 150 : 105);
            p[0] = v, p[1] = uint8_t(v * 0.9f), p[2] = uint8_t(v * 0.7f);
            p[3] = x == 0 || x == 15 ? 0 : 255;
        }
    return out.Write("Textures/helirope.dds", WriteDds(rope, DdsFormat::Bgra8));
}

GlbModel HeliFireDroneVan() {
    MeshKit k;
    // Body and cab in red, a white band, the windscreen.
    k.Box(0xC81E1E, -130, -46, 18, 95, 46, 120);
    k.Wedge(0xC81E1E, 95, -46, 18, 135, 46, 90, 120);
    k.Box(kHeliWhite, -130.5f, -46.5f, 45, 95.5f, 46.5f, 55);
    k.Box(kHeliGlass, 100, -40, 70, 122, 40, 100);
    // The landing pad with its yellow frame on the roof, the blue lights in front of it.
    k.Box(kHeliYellow, -110, -40, 120, 40, 40, 122);
    k.Box(kHeliDark, -105, -35, 122, 35, 35, 123);
    k.Box(0x2060FF, 60, -30, 120, 75, 30, 128);
    return k.Finish();
}

bool HeliAddParts(MediaOut& out, EPrototype& vehicle, int taskType) {
    if (taskType == 410) {
        // The drone rides on the pad until it is sent; the record shows it there.
        static std::unique_ptr<EPrototype> mount;
        const std::string part = "Objects/Vehicle Parts/fwdf_drone";
        mount = HeliPrototype(out, EPrototype::kObject, part);
        if (!mount) return false;
        mount->mModelName = HeliW("mod:Models/Vehicles/Fire Department/FWD.MODEL");
        mount->mCollision = false;
        if (!HeliSave(out, *mount, part)) return false;
        EPrototypeChild* c = vehicle.AddChild(mount.get());
        c->mName = BLWString(u"drone");
        c->mPosition = VisVector_cl(-35, 0, 123);
        vehicle.AddCommand("SendDroneFW");
        vehicle.AddCommand("CallDroneFW");
        return true;
    }
    // The rope work each helicopter offers.
    if (taskType == 22 || taskType == 102)
        for (const char* c : {"LiftWithRope", "LetDownOnRope", "PickLetDownOnRopePosition"})
            vehicle.AddCommand(c);
    if (taskType == 102)
        for (const char* c : {"LetDownEngineer", "UnfastenPerson"}) vehicle.AddCommand(c);
    if (taskType == 16) vehicle.AddCommand("Follow");
    // The rescue helicopter lands where its doctor is needed: a click on open ground.
    if (taskType == 22) vehicle.AddCommand("FlyToLanding");
    if (taskType == 16 || taskType == 22 || taskType == 102) {
        // The searchlight under the nose, switched with the special lights. Its lamp is the
        // corona; its spot is a fixed quad lying flat that the controller moves to where
        // the light looks (100 over the floor there, so the corners sit just above it).
        ELightDefinition* light = vehicle.AddLight(nullptr);
        light->mLightType = ELightDefinition::kSpecialLight;
        light->mOffset = VisVector_cl(150, 0, 40);
        light->mColor = 0xFFFFFBE8u;
        light->mCoronaSize = 120;
        light->mBillboard = false;
        const float r = 170.0f;
        light->mCorners[0] = VisVector_cl(-r, -r, -95, 1);
        light->mCorners[1] = VisVector_cl(r, -r, -95, 1);
        light->mCorners[2] = VisVector_cl(r, r, -95, 1);
        light->mCorners[3] = VisVector_cl(-r, r, -95, 1);
        vehicle.AddCommand("SearchLightOn");
        vehicle.AddCommand("SearchLightOff");
    }
    if (taskType == 301)
        for (const char* c : {"LetDownPolice", "PickLetDownPolicePosition"}) vehicle.AddCommand(c);
    if (taskType != 102 && taskType != 301) return true;
    // One part for both helicopters; the records point at it until the vehicles are saved,
    // so the run keeps it.
    static std::unique_ptr<EPrototype> arm;
    if (!arm) {
        const std::string part = "Objects/Vehicle Parts/heli_liftarm";
        arm = HeliPrototype(out, EPrototype::kObject, part);
        if (!arm) return false;
        arm->mModelName = HeliW("mod:Models/Objects/ObjectChildren/heli_liftarm.MODEL");
        arm->mCollision = false;
        if (!HeliSave(out, *arm, part)) return false;
    }
    EPrototypeChild* c = vehicle.AddChild(arm.get());
    c->mName = BLWString(u"liftarm");
    c->mPosition = VisVector_cl(-5, 60, 140);
    return true;
}

} // namespace mediagen
