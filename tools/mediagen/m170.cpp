#include "tools/mediagen/m170.h"

#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/fe179particles.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/towndistricts.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr float kHousePi = 3.14159265f;
// Walls are this thick; the doorway in the front wall is this wide and the door this high.
constexpr float kWallThickness = 20, kDoorway = 140, kDoorHeight = 220;
// The jump pad's middle lies this far out from the front wall, beside the doorway, where
// the persons inside jump down from the entrance; its half side.
constexpr float kJumppadOffset = 110, kJumppadHalf = 87.5f;

BLWString HouseW(const std::string& s) {
    return BLWString(s.c_str());
}

bool HouseFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// A new prototype of the class below Prototypes/<relative>.q4p showing the model.
std::unique_ptr<EPrototype> HousePrototype(MediaOut& out, int classCode, const std::string& relative,
                                           const std::string& model) {
    std::unique_ptr<EPrototype> p = NewPrototype(out, classCode, relative);
    if (p) p->mModelName = HouseW("mod:" + model);
    return p;
}

VisMatrix3x3_cl HouseYaw(float radians) {
    VisMatrix3x3_cl m;
    const float c = std::cos(radians), s = std::sin(radians);
    m.SetColumns(VisVector_cl(c, s, 0), VisVector_cl(-s, c, 0), VisVector_cl(0, 0, 1));
    return m;
}

struct HouseLook {
    const char* folder; // below Models/OpenHouses and Prototypes/OpenHouses
    const char* stem;
    OpenHouseKind kind;
    uint32_t wall, floor, roof, counter, sign; // counter and sign 0: none
    // The front piece on the -y side of the doorway (where the jump pad goes down) has a
    // window where a person inside shows.
    bool window;
    // The jump pad goes down north of the doorway (+y) instead of south of it.
    bool padNorth = false;
};

const HouseLook kHouseLooks[] = {
    {"Shopping", "shop01", kTownShop, 0xD8C8A8, 0x8A7A66, 0x5A4E44, 0xB05A2A, 0x2A8AD0, false},
    {"Shopping", "bank01", kTownBank, 0xC8CCD0, 0x6E7278, 0x3E4248, 0x7A6A58, 0xD0A82A, false},
    {"Shopping", "shop02", kTownCornerShop, 0xD8C4A0, 0x8A7A66, 0x5A4E44, 0xB05A2A, 0x2A8AD0, false, true},
    {"Shopping", "bank02", kTownCornerBank, 0xC4C8C0, 0x6E7278, 0x3E4A48, 0x7A6A58, 0xD0A82A, false, true},
    {"Shopping", "flat01", kTownFlat, 0xE0D4C0, 0x9A8468, 0x6A3A2E, 0x7A5A3A, 0x4A7A4A, false},
    {"Residential", "townhouse01", kTownWindowHouse, 0xC8A890, 0x7A6A5A, 0x6A3A2A, 0, 0, true},
};

// The window's opening in its front piece (along the piece, from its middle) and its sill
// and lintel heights.
constexpr float kWindowHalf = 25, kWindowSill = 90, kWindowTop = 190;

} // namespace

bool WriteOpenHouseMedia(MediaOut& out) {
    const std::string doorModel = "Models/OpenHouses/Shopping/door01.MODEL";
    const std::string doorPart = "OpenHouses/Shopping/shopping_door01";
    std::vector<NamedModel> made;
    // The door: hinged at its origin, swinging about z, closing the doorway along its y; its
    // x looks out of the house (the points before and behind a door lie along it).
    {
        MeshKit k;
        k.Box(0x6A4A2A, -4, 0, 0, 4, kDoorway, kDoorHeight);
        k.Box(0xC8B040, -6, kDoorway - 20, 100, 6, kDoorway - 10, 110);
        made.push_back({doorModel, k.Finish()});
    }
    for (const HouseLook& look : kHouseLooks) {
        const float hx = look.kind.sizeX / 2, hy = look.kind.sizeY / 2, h = look.kind.height;
        const std::string stem = std::string("Models/OpenHouses/") + look.folder + "/" + look.stem;
        MeshKit floor;
        floor.Box(look.floor, -hx, -hy, 0, hx, hy, 6);
        // A counter across the back half, where the staff stand.
        if (look.counter)
            floor.Box(look.counter, -hx * 0.5f - 30, -hy * 0.6f, 0, -hx * 0.5f + 30, hy * 0.6f, 100);
        made.push_back({stem + "_floor.MODEL", floor.Finish()});
        // The walls along x (the sides), along y (the back) and the front's two pieces.
        const float side = hy - kDoorway / 2;
        const struct {
            const char* name;
            float length;
        } walls[] = {{"_wallx", look.kind.sizeX}, {"_wally", look.kind.sizeY}, {"_wallfront", side}};
        for (const auto& w : walls) {
            MeshKit k;
            k.Box(look.wall, -w.length / 2, -kWallThickness / 2, 0, w.length / 2, kWallThickness / 2, h);
            made.push_back({stem + w.name + ".MODEL", k.Finish()});
        }
        if (look.window) {
            // The front piece with its window: posts either side, the sill below, the wall above.
            MeshKit k;
            const float l = side / 2, t = kWallThickness / 2;
            k.Box(look.wall, -l, -t, 0, -kWindowHalf, t, h);
            k.Box(look.wall, kWindowHalf, -t, 0, l, t, h);
            k.Box(look.wall, -kWindowHalf, -t, 0, kWindowHalf, t, kWindowSill);
            k.Box(look.wall, -kWindowHalf, -t, kWindowTop, kWindowHalf, t, h);
            k.Box(look.roof, -kWindowHalf, -t - 4, kWindowSill - 4, kWindowHalf, t + 4, kWindowSill);
            made.push_back({stem + "_wallwindow.MODEL", k.Finish()});
        }
        MeshKit roof;
        roof.Box(look.roof, -hx - 15, -hy - 15, h, hx + 15, hy + 15, h + 30);
        // The sign above the doorway.
        if (look.sign) roof.Box(look.sign, hx + 15, -hy * 0.6f, h - 70, hx + 25, hy * 0.6f, h + 10);
        made.push_back({stem + "_roof.MODEL", roof.Finish()});
    }
    if (!TownWriteModels(out, made)) return false;

    // The parts are found beside their houses by their names' endings.
    auto door = HousePrototype(out, EPrototype::kOpenHousePart, doorPart, doorModel);
    if (!door || !SavePrototype(out, *door, doorPart)) return false;
    for (const HouseLook& look : kHouseLooks) {
        const float hx = look.kind.sizeX / 2, hy = look.kind.sizeY / 2;
        const std::string folder = std::string("OpenHouses/") + look.folder + "/";
        const std::string stem = "Models/" + folder + look.stem, part = folder + look.stem;
        std::vector<std::unique_ptr<EPrototype>> keep;
        for (const auto& [name, model] : {std::pair{"_wallx", "_wallx"},
                                          {"_wally", "_wally"},
                                          {"_wallfront", "_wallfront"},
                                          {"_ceiling", "_roof"},
                                          {"_wallwindow", "_wallwindow"}}) {
            if (!look.window && std::string(name) == "_wallwindow") continue;
            auto p = HousePrototype(out, EPrototype::kOpenHousePart, part + name, stem + model + ".MODEL");
            if (!p || !SavePrototype(out, *p, part + name)) return false;
            keep.push_back(std::move(p));
        }
        const std::string relative = folder + look.stem + "_floor";
        auto made = HousePrototype(out, EPrototype::kOpenHouse, relative, stem + "_floor.MODEL");
        auto* house = dynamic_cast<EPrototypeHouse*>(made.get());
        if (!house) return HouseFail(out, "the open house " + relative + " is no house prototype");
        // Every box of an open house takes the house's terrain factors, and the house has no
        // terrain type: its walls and its closed door stand in every mover's way.
        // The window house's floor is its physics geometry, which the route finder leaves
        // out: persons walk and stand on it freely.
        if (look.window) {
            EPhysicsObjectDesc& physics = house->GetPhysics();
            physics.mLoaded = true;
            physics.mEnabled = false;
            physics.mStatic = true;
            auto slab = std::make_unique<EPhysicsGeomDesc>();
            slab->mClass = PHYS_GEOM_BOX;
            slab->mSize = VisVector_cl(look.kind.sizeX, look.kind.sizeY, 6, 1);
            slab->mPosition = VisVector_cl(0, 0, 3, 1);
            physics.AddBody()->AddGeom(std::move(slab));
            physics.SetRouterCollision(0, 0, false);
        } else {
            // Of the shops' and the flat's floor model only the counter is in the way:
            // without a body of its own the route finder would take the whole model's box,
            // counter high, and nobody could step in.
            EPhysicsObjectDesc& physics = house->GetPhysics();
            physics.mLoaded = physics.mEnabled = true;
            physics.mStatic = true;
            auto counter = std::make_unique<EPhysicsGeomDesc>();
            counter->mClass = PHYS_GEOM_BOX;
            counter->mSize = VisVector_cl(60, hy * 1.2f, 100, 1);
            counter->mPosition = VisVector_cl(-hx * 0.5f, 0, 50, 1);
            physics.AddBody()->AddGeom(std::move(counter));
        }
        int id = 1;
        const auto wall = [&](EPrototype* p, float x, float y, float yaw) {
            EPrototypeChild* c = house->AddWall(p);
            c->mId = id++;
            c->mPosition = VisVector_cl(x, y, 0);
            c->mRotation = HouseYaw(yaw);
        };
        const float t = kWallThickness / 2;
        wall(keep[0].get(), 0, -hy + t, 0);
        wall(keep[0].get(), 0, hy - t, 0);
        wall(keep[1].get(), -hx + t, 0, kHousePi / 2);
        const float piece = (hy - kDoorway / 2) / 2;
        wall(keep[look.window ? 4 : 2].get(), hx - t, -hy + piece, kHousePi / 2);
        wall(keep[2].get(), hx - t, hy - piece, kHousePi / 2);
        // The entrance in the middle of the front, hinged at its southern post.
        auto* entrance = static_cast<EPrototypeDoor*>(house->AddDoor(door.get()));
        entrance->mId = id++;
        entrance->mPosition = VisVector_cl(hx - t, -kDoorway / 2, 0);
        entrance->mEntrance = true;
        house->SetCeiling(keep[3].get());
        house->mCeiling->mId = id++;
        // The jump pad goes down in front, south of the doorway and clear of it: the persons
        // inside jump onto it from the entrance, and the firefighter who laid it steps off
        // to the south-east, away from the door. The window house's window looks out over it.
        const float padY = kDoorway / 2 + kJumppadHalf + 10;
        house->SetJumppadTarget(VisVector_cl(hx + kJumppadOffset, look.padNorth ? padY : -padY, 0, 1),
                                HouseYaw(0));
        if (!SavePrototype(out, *house, relative)) return false;
    }
    return true;
}

bool WriteSunkenCarMedia(MediaOut& out) {
    // Small pale bubbles rising from the car's outline to the surface, slowing as they
    // near it, and a faint froth spreading where they break.
    const std::vector<IncidentParticles> layers = {
        {"base:/textures/particles/droplet01.dds", true, 24, 1.4f, 50, 70, 0.12f, 70, 25, -15, 5, 12, 215,
         235, 250, 0.85f, 0.1f},
        {"base:/textures/particles/puff01.dds", true, 3, 2.5f, 10, 80, 0.6f, 6, 2, 0, 40, 110, 235, 245, 250,
         0.3f, 0.0f},
    };
    return WriteParticleEffect(out, kBubblesEffect, layers) &&
           WriteParticlePrototype(out, "Objects/Particles/bubbles01", kBubblesEffect);
}

} // namespace mediagen
