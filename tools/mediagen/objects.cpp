#include "tools/mediagen/objects.h"
#include "tools/mediagen/boats175.h"
#include "tools/mediagen/doors234.h"
#include "tools/mediagen/ed212.h"
#include "tools/mediagen/fe179particles.h"
#include "tools/mediagen/fe181.h"
#include "tools/mediagen/px183.h"

#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/families.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/formats.h"
#include "tools/mediagen/gui186.h"
#include "tools/mediagen/heli173.h"
#include "tools/mediagen/ladder174.h"
#include "tools/mediagen/lettering.h"
#include "tools/mediagen/maps170.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/missionmodels234.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/p177.h"
#include "tools/mediagen/painter.h"
#include "tools/mediagen/persons.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/rv184.h"
#include "tools/mediagen/support176.h"
#include "tools/mediagen/v173.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace mediagen {
namespace {

// The vehicle types of the boats and the route finder's terrain classes they move by.
constexpr int kObjMotorBoatType = 12, kObjFireBoatType = 10;
constexpr int kObjBoatTerrainClass = 5, kObjShipTerrainClass = 6;

// ---- Colours ----------------------------------------------------------------------------

constexpr uint32_t kObjRed = 0xC81E1E, kObjDarkRed = 0x8A1212, kObjWhite = 0xF2F2EE, kObjGlass = 0x22303C,
                   kObjTyre = 0x1A1A1A, kObjRim = 0x9A9A9A, kObjChassis = 0x2A2A2A, kObjBlue = 0x1F5FE0,
                   kObjYellow = 0xF2C81E, kObjOrange = 0xF07A1E, kObjGrey = 0x7C7C7C, kObjSilver = 0xB8BCC2,
                   kObjNavy = 0x1A2A5A, kObjGreen = 0x2E7A32, kObjBrown = 0x6A4626, kObjBlack = 0x141414,
                   kObjSoot = 0x2A2622, kObjLamp = 0xFFF4C0, kObjBrake = 0xB01010, kObjSkin = 0xE0B090,
                   kObjSkinDark = 0x8A5A3A, kObjGetawayGrey = 0x5E6268;

// ---- Vehicles ----------------------------------------------------------------------------

// The measures of a road vehicle with a cab at the front (+x), in engine units.
struct ObjVehicleShape {
    float length, width, height, cabLength, wheelRadius, ground;
};

// Body, cab, glass, bumpers and lamps of a vehicle; the wheels are parts of their own.
void ObjVehicleBody(MeshKit& k, const ObjVehicleShape& s, uint32_t body, uint32_t cab, bool boxBody) {
    const float hx = s.length / 2, hy = s.width / 2, z0 = s.ground, top = s.height;
    k.Box(kObjChassis, -hx + 10, -hy + 8, s.wheelRadius * 0.6f, hx - 10, hy - 8, z0 + 4);
    if (boxBody) {
        k.Box(body, -hx, -hy, z0, hx - s.cabLength, hy, top);
        k.Box(cab, hx - s.cabLength, -hy, z0, hx - 8, hy, top * 0.82f);
        k.Wedge(kObjGlass, hx - 30, -hy + 4, top * 0.5f, hx - 4, hy - 4, top * 0.8f, hx - 12);
    } else {
        // A car: low body, cabin with sloping glass.
        const float belt = z0 + (top - z0) * 0.5f;
        k.Box(body, -hx, -hy, z0, hx, hy, belt);
        k.Wedge(kObjGlass, -hx * 0.55f, -hy + 5, belt, hx * 0.35f, hy - 5, top, hx * 0.1f);
        k.Box(cab, -hx * 0.5f, -hy + 6, top - 2, hx * 0.08f, hy - 6, top + 1);
    }
    // Bumpers, headlights and brake lights.
    k.Box(kObjChassis, hx - 4, -hy, z0 - 4, hx + 3, hy, z0 + 8);
    k.Box(kObjChassis, -hx - 3, -hy, z0 - 4, -hx + 4, hy, z0 + 8);
    for (float y : {-hy + 12, hy - 12}) {
        k.Box(kObjLamp, hx - 1, y - 7, z0 + 10, hx + 2, y + 7, z0 + 17);
        k.Box(kObjBrake, -hx - 2, y - 6, z0 + 10, -hx + 1, y + 6, z0 + 18);
    }
}

// A light bar across the roof at x: blue lamps at both ends.
void ObjLightBar(MeshKit& k, float x, float halfWidth, float z) {
    k.Box(kObjChassis, x - 8, -halfWidth, z, x + 8, halfWidth, z + 3);
    k.Box(kObjBlue, x - 7, -halfWidth + 1, z + 3, x + 7, -halfWidth * 0.3f, z + 10);
    k.Box(kObjBlue, x - 7, halfWidth * 0.3f, z + 3, x + 7, halfWidth - 1, z + 10);
    k.Box(kObjWhite, x - 6, -halfWidth * 0.3f, z + 3, x + 6, halfWidth * 0.3f, z + 8);
}

GlbModel ObjWheel(float radius, float width) {
    MeshKit k;
    k.Cylinder(kObjTyre, 'y', 0, 0, 0, radius, width, 14);
    k.Cylinder(kObjRim, 'y', 0, 0, 0, radius * 0.55f, width + 1, 10);
    return k.Finish();
}

// A door leaf in the vehicle's side plane (y = 0 its outer face), hinged at its front edge.
GlbModel ObjVehicleDoor(float length, float height, uint32_t colour) {
    MeshKit k;
    k.Box(colour, -length, -1.5f, 0, 0, 1.5f, height * 0.55f);
    k.Box(kObjGlass, -length + 4, -1, height * 0.55f, -4, 1, height);
    return k.Finish();
}

GlbModel ObjFireTruck() {
    MeshKit k;
    const ObjVehicleShape s{420, 125, 160, 95, 26, 28};
    ObjVehicleBody(k, s, kObjRed, kObjRed, true);
    // Lockers along the sides (deep red inside, a shelf across; their roller shutters are
    // doors: doors234.cpp), a white band, a ladder and the light bar on the cab.
    for (int i = 0; i < 3; ++i) {
        const float x0 = -205 + float(i) * 95;
        for (float y : {-63.5f, 61.5f}) {
            k.Box(0x9C1010, x0 + 6, y, 55, x0 + 88, y + 2, 130);
            k.Box(kObjSilver, x0 + 6, y < 0 ? y - 0.3f : y + 0.5f, 90, x0 + 88, y < 0 ? y + 1.5f : y + 2.3f,
                  93);
        }
    }
    k.Box(kObjWhite, -210, -63.8f, 40, 115, 63.8f, 48);
    // A shorter ladder at the back leaves a deck at the front of the roof.
    k.Box(kObjSilver, -200, -25, 160, -40, -18, 168);
    k.Box(kObjSilver, -200, 18, 160, -40, 25, 168);
    for (int i = 0; i < 6; ++i)
        k.Box(kObjSilver, -195 + float(i) * 29, -18, 162, -191 + float(i) * 29, 18, 166);
    k.Box(kObjSilver, -30, -45, 160, 60, 45, 164);
    ObjLightBar(k, 150, 50, 131);
    return k.Finish();
}

// The tank engine: the fire truck's body with a flat roof deck for its water cannon.
GlbModel ObjTankEngine() {
    MeshKit k;
    const ObjVehicleShape s{420, 125, 160, 95, 26, 28};
    ObjVehicleBody(k, s, kObjRed, kObjRed, true);
    for (int i = 0; i < 3; ++i) {
        const float x0 = -205 + float(i) * 95;
        for (float y : {-63.5f, 61.5f}) k.Box(0xA81818, x0 + 6, y, 55, x0 + 88, y + 2, 130);
    }
    k.Box(kObjWhite, -210, -63.8f, 40, 115, 63.8f, 48);
    k.Box(kObjSilver, -120, -45, 160, 60, 45, 164);
    ObjLightBar(k, 150, 50, 131);
    return k.Finish();
}

// The roof cannon, its mount at the origin: a turret and a barrel along +x.
GlbModel ObjWaterCannon() {
    MeshKit k;
    k.Box(kObjSilver, -15, -15, 0, 15, 15, 14);
    k.Box(kObjChassis, -12, -12, 14, 12, 12, 22);
    k.Box(kObjSilver, 0, -5, 14, 80, 5, 22);
    k.Box(kObjRed, 70, -6, 13, 80, 6, 23);
    return k.Finish();
}

GlbModel ObjAmbulance() {
    MeshKit k;
    const ObjVehicleShape s{320, 110, 145, 80, 22, 24};
    ObjVehicleBody(k, s, kObjWhite, kObjWhite, true);
    // An orange band around the box and a red cross on both sides and the back.
    k.Box(kObjOrange, -161, -55.8f, 62, 81, 55.8f, 74);
    for (float y : {-56.2f, 54.2f}) {
        k.Box(kObjRed, -80, y, 85, -40, y + 2, 97);
        k.Box(kObjRed, -66, y, 71, -54, y + 2, 111);
    }
    k.Box(kObjRed, -162.5f, -20, 95, -160.5f, 20, 107);
    k.Box(kObjRed, -162.5f, -6, 81, -160.5f, 6, 121);
    ObjLightBar(k, 110, 45, 119);
    // The kerb side's cab door is drawn on; behind the cab the compartment's dark doorway,
    // which its sliding door covers (doors234.cpp).
    k.Box(kObjGlass, 86, -55.6f, 84, 146, -54.5f, 116);
    k.Box(kObjChassis, 20, -56, 32, 76, -54, 110);
    k.Box(kObjBlue, -150, -50, 145, -140, -38, 152);
    k.Box(kObjBlue, -150, 38, 145, -140, 50, 152);
    return k.Finish();
}

// The intensive-care ambulance: a longer, taller box than the ambulance's, for a patient
// who is cared for on the way; a red band, a green line under it and the crosses.
GlbModel ObjIntensiveCare() {
    MeshKit k;
    const ObjVehicleShape s{380, 116, 160, 85, 24, 26};
    ObjVehicleBody(k, s, kObjWhite, kObjWhite, true);
    k.Box(kObjRed, -191, -58.8f, 68, 106, 58.8f, 82);
    k.Box(kObjGreen, -191, -58.8f, 56, 106, 58.8f, 62);
    for (float y : {-59.2f, 57.2f}) {
        k.Box(kObjRed, -90, y, 106, -50, y + 2, 118);
        k.Box(kObjRed, -76, y, 92, -64, y + 2, 132);
    }
    k.Box(kObjRed, -192.5f, -20, 108, -190.5f, 20, 120);
    k.Box(kObjRed, -192.5f, -6, 94, -190.5f, 6, 134);
    ObjLightBar(k, 140, 48, 131);
    k.Box(kObjGlass, 111, -58.6f, 88, 181, -57.5f, 128); // the kerb side's cab door, drawn on
    k.Box(kObjChassis, 41, -59, 34, 101, -57, 122);      // the sliding door's doorway
    k.Box(kObjBlue, -180, -53, 160, -170, -41, 167);
    k.Box(kObjBlue, -180, 41, 160, -170, 53, 167);
    return k.Finish();
}

GlbModel ObjPatrolCar() {
    MeshKit k;
    const ObjVehicleShape s{235, 92, 78, 0, 17, 18};
    // Dark blue with a white band under a yellow line.
    ObjVehicleBody(k, s, kObjNavy, kObjNavy, false);
    k.Box(kObjWhite, -118.5f, -46.5f, 30, 118.5f, 46.5f, 38);
    k.Box(kObjYellow, -118.8f, -46.8f, 38, 118.8f, 46.8f, 41);
    ObjLightBar(k, -20, 36, 79);
    return k.Finish();
}

GlbModel ObjCivilCar(uint32_t colour) {
    MeshKit k;
    const ObjVehicleShape s{220, 88, 72, 0, 16, 17};
    ObjVehicleBody(k, s, colour, colour, false);
    return k.Finish();
}

GlbModel ObjWreck() {
    MeshKit k;
    const ObjVehicleShape s{220, 88, 62, 0, 8, 10};
    ObjVehicleBody(k, s, kObjSoot, kObjBlack, false);
    k.Box(kObjChassis, -100, -40, 0, 100, 40, 10);
    return k.Finish();
}

// ---- Houses ------------------------------------------------------------------------------

// A house of a palette: walls, a gable roof, a door and windows on every side, floors of
// 150 units. burn 0 whole, 1 half burnt (soot, a part of the roof gone), 2 burnt out
// (black walls, no roof, empty windows).
struct ObjHousePalette {
    uint32_t wall, roof, trim, door;
};

GlbModel ObjHouse(float sx, float sy, int floors, const ObjHousePalette& p, int burn) {
    MeshKit k;
    const float hx = sx / 2, hy = sy / 2, h = float(floors) * 150;
    const uint32_t wall = burn == 2 ? kObjSoot : p.wall, window = burn == 2 ? kObjBlack : kObjGlass;
    k.Box(wall, -hx, -hy, 0, hx, hy, h);
    k.Box(burn ? kObjSoot : p.trim, -hx - 3, -hy - 3, 0, hx + 3, hy + 3, 18);
    if (burn == 0) {
        k.Box(p.trim, -hx - 8, -hy - 8, h, hx + 8, hy + 8, h + 6);
        k.Gable(p.roof, -hx - 10, -hy - 12, hx + 10, hy + 12, h + 6, sy * 0.35f);
    } else if (burn == 1) {
        k.Box(kObjSoot, -hx - 8, -hy - 8, h, hx + 8, hy + 8, h + 6);
        k.Gable(kObjSoot, -hx - 10, -hy - 12, 0, hy + 12, h + 6, sy * 0.35f);
        k.Box(kObjSoot, -hx * 0.6f, -hy - 1, h - 60, hx * 0.2f, hy + 1, h);
    }
    // The door at the front (+x) and windows on all four sides.
    k.Box(burn == 2 ? kObjBlack : p.door, hx - 1, -25, 0, hx + 3, 25, 110);
    for (int f = 0; f < floors; ++f) {
        const float z0 = float(f) * 150 + 55, z1 = z0 + 60;
        for (float t = -hx + 70; t <= hx - 70; t += 140) {
            k.Box(window, t - 25, -hy - 2, z0, t + 25, -hy + 1, z1);
            k.Box(window, t - 25, hy - 1, z0, t + 25, hy + 2, z1);
        }
        for (float t = -hy + 70; t <= hy - 70; t += 140) {
            if (f == 0 && std::fabs(t) < 60) continue; // the door's place
            k.Box(window, hx - 1, t - 25, z0, hx + 2, t + 25, z1);
            k.Box(window, -hx - 2, t - 25, z0, -hx + 1, t + 25, z1);
        }
    }
    return k.Finish();
}

GlbModel ObjFireStation() {
    MeshKit k;
    k.Box(0xB04A36, -400, -300, 0, 400, 300, 320);
    k.Box(kObjGrey, -405, -305, 320, 405, 305, 334);
    // Three bays with red doors at the front, a tower with a clock face at the back.
    for (int i = 0; i < 3; ++i) {
        const float y = -200 + float(i) * 200;
        k.Box(kObjRed, 399, y - 80, 0, 403, y + 80, 220);
        k.Box(kObjWhite, 403, y - 80, 222, 405, y + 80, 232);
    }
    k.Box(0xB04A36, -390, -290, 0, -250, -150, 620);
    k.Gable(kObjGrey, -395, -295, -245, -145, 620, 60);
    k.Box(kObjWhite, -249, -240, 520, -246, -200, 560);
    for (float x = -200; x <= 300; x += 120) {
        k.Box(kObjGlass, x - 30, -302, 240, x + 30, -299, 300);
        k.Box(kObjGlass, x - 30, 299, 240, x + 30, 302, 300);
    }
    return k.Finish();
}

// ---- Trees and street furniture ------------------------------------------------------------

// The broad-leaved tree's and the conifer's height.
constexpr float kObjTreeHeight = 450, kObjConiferHeight = 550;
// Where a tree's body has its crown: above the roof of the tallest vehicle that drives on
// the ground (the evacuation transporter's, 300 up).
constexpr float kObjCrownFloor = 320;

GlbModel ObjTree(bool conifer, float height) {
    MeshKit k;
    k.Cylinder(kObjBrown, 'z', 0, 0, height * 0.2f, height * 0.05f, height * 0.4f, 8);
    if (conifer) {
        k.Cone(0x1F5A28, 0, 0, height * 0.25f, height * 0.28f, height * 0.5f, 10);
        k.Cone(0x246A2E, 0, 0, height * 0.5f, height * 0.2f, height * 0.5f, 10);
    } else {
        k.Box(kObjGreen, -height * 0.25f, -height * 0.25f, height * 0.35f, height * 0.25f, height * 0.25f,
              height * 0.85f);
        k.Box(0x3A8A3A, -height * 0.18f, -height * 0.3f, height * 0.5f, height * 0.2f, height * 0.3f, height);
    }
    return k.Finish();
}

GlbModel ObjBench() {
    MeshKit k;
    k.Box(kObjBrown, -60, -18, 20, 60, 18, 24);
    k.Box(kObjBrown, -60, 14, 24, 60, 18, 45);
    for (float x : {-52.0f, 48.0f}) k.Box(kObjChassis, x, -16, 0, x + 4, 16, 20);
    return k.Finish();
}

GlbModel ObjBin() {
    MeshKit k;
    k.Cylinder(kObjGreen, 'z', 0, 0, 22, 12, 44, 12);
    k.Cylinder(kObjChassis, 'z', 0, 0, 45, 13, 2, 12);
    return k.Finish();
}

// A work camp's canvas tent of four by three metres on its poles; burnt, the frame has
// given way and the charred canvas lies low over what is left of it.
GlbModel ObjTent(bool burnt) {
    MeshKit k;
    if (!burnt) {
        k.Gable(0xB8A878, -100, -75, 100, 75, 0, 150);
        for (float x : {-104.0f, 100.0f}) k.Box(kObjChassis, x, -3, 0, x + 4, 3, 152);
        k.Box(0x3A3020, 99, -30, 0, 101, 30, 110);
    } else {
        k.Gable(kObjSoot, -95, -80, 90, 70, 0, 45);
        k.Box(kObjChassis, -104, -3, 0, -100, 3, 95);
        k.Box(kObjBlack, -40, -105, 0, 70, -78, 6);
        k.Box(0x5A4A30, 60, 40, 0, 115, 90, 10);
    }
    return k.Finish();
}

// What a storm throws down: a broken slab of a wall with its bricks, and roof beams.
GlbModel ObjDebrisSlab() {
    MeshKit k;
    k.Box(kObjGrey, -70, -45, 0, 70, 45, 14);
    k.Box(kObjDarkRed, -60, -40, 14, -10, 0, 30);
    k.Box(kObjDarkRed, 5, 5, 14, 55, 38, 26);
    return k.Finish();
}

GlbModel ObjDebrisBeams() {
    MeshKit k;
    k.Box(kObjBrown, -90, -40, 0, 90, -22, 16);
    k.Box(kObjBrown, -80, 10, 0, 85, 28, 16);
    k.Box(kObjBrown, -20, -50, 16, 2, 50, 32);
    return k.Finish();
}

// What offenders carry: a pistol, a bottle for a fire bomb, a brick to throw and a
// demonstrator's sign on its pole.
GlbModel ObjGun() {
    MeshKit k;
    k.Box(kObjBlack, 0, -1.5f, 0, 12, 1.5f, 3);
    k.Box(kObjBlack, 0, -1.5f, -6, 3, 1.5f, 0);
    return k.Finish();
}

GlbModel ObjBottle() {
    MeshKit k;
    k.Cylinder(kObjGreen, 'z', 0, 0, 0, 3, 16, 8);
    k.Cylinder(kObjWhite, 'z', 0, 0, 16, 1.5f, 5, 6);
    return k.Finish();
}

GlbModel ObjBrick() {
    MeshKit k;
    k.Box(kObjDarkRed, -5, -2.5f, 0, 5, 2.5f, 3);
    return k.Finish();
}

GlbModel ObjDemoSign() {
    MeshKit k;
    k.Box(kObjBrown, -1.5f, -1.5f, 0, 1.5f, 1.5f, 90);
    k.Box(kObjWhite, -1, -30, 70, 1, 30, 110);
    return k.Finish();
}

// The grey box a crossing's traffic lights are switched from.
GlbModel ObjControlBox() {
    MeshKit k;
    k.Box(kObjGrey, -20, -12, 0, 20, 12, 70);
    k.Box(kObjSilver, -21, -8, 50, -20, 8, 65);
    return k.Finish();
}

// A bomb left on a sidewalk: a bag with a box and its timer on top.
GlbModel ObjBomb() {
    MeshKit k;
    k.Box(kObjNavy, -20, -12, 0, 20, 12, 22);
    k.Box(kObjBlack, -10, -8, 22, 10, 8, 30);
    k.Box(kObjRed, -4, -4, 30, 4, 4, 33);
    return k.Finish();
}

GlbModel ObjHydrant() {
    MeshKit k;
    k.Cylinder(kObjRed, 'z', 0, 0, 20, 7, 40, 10);
    k.Cone(kObjRed, 0, 0, 40, 8, 8, 10);
    k.Cylinder(kObjSilver, 'y', 0, 0, 28, 3, 22, 8);
    return k.Finish();
}

GlbModel ObjStreetLamp() {
    MeshKit k;
    k.Cylinder(kObjChassis, 'z', 0, 0, 150, 4, 300, 8);
    k.Box(kObjChassis, 0, -3, 292, 60, 3, 298);
    k.Box(kObjLamp, 45, -10, 284, 75, 10, 292);
    return k.Finish();
}

GlbModel ObjTrafficLight() {
    MeshKit k;
    k.Cylinder(kObjChassis, 'z', 0, 0, 110, 4, 220, 8);
    k.Box(kObjBlack, -6, -12, 180, 6, 12, 250);
    k.Box(0x20C040, 6, -7, 186, 8, 7, 200);
    k.Box(kObjYellow, 6, -7, 208, 8, 7, 222);
    k.Box(kObjBrake, 6, -7, 230, 8, 7, 244);
    return k.Finish();
}

// ---- Equipment ----------------------------------------------------------------------------

GlbModel ObjExtinguisher() {
    MeshKit k;
    k.Cylinder(kObjRed, 'z', 0, 0, 14, 5, 26, 10);
    k.Cylinder(kObjBlack, 'z', 0, 0, 29, 2, 4, 6);
    k.Box(kObjBlack, 0, -1, 28, 10, 1, 30);
    return k.Finish();
}

GlbModel ObjHoseReel() {
    MeshKit k;
    k.Cylinder(0xD8C8A0, 'y', 0, 0, 14, 14, 10, 14);
    k.Cylinder(kObjSilver, 'x', 18, 0, 14, 2, 12, 6);
    return k.Finish();
}

GlbModel ObjAxe() {
    MeshKit k;
    k.Box(kObjBrown, -1.5f, -1.5f, 0, 1.5f, 1.5f, 45);
    k.Wedge(kObjRed, -1.5f, -2, 38, 12, 2, 46, 4);
    return k.Finish();
}

GlbModel ObjCase(uint32_t colour, uint32_t mark) {
    MeshKit k;
    k.Box(colour, -14, -6, 0, 14, 6, 20);
    k.Box(mark, -4, -6.5f, 6, 4, 6.5f, 14);
    k.Box(kObjBlack, -5, -1, 20, 5, 1, 24);
    return k.Finish();
}

GlbModel ObjStretcher() {
    MeshKit k;
    k.Box(kObjOrange, -50, -15, 20, 50, 15, 24);
    for (float x : {-45.0f, 40.0f})
        for (float y : {-13.0f, 10.0f}) k.Box(kObjSilver, x, y, 0, x + 4, y + 3, 20);
    return k.Finish();
}

GlbModel ObjRoadBlock() {
    MeshKit k;
    k.Box(kObjWhite, -60, -3, 40, 60, 3, 55);
    for (int i = 0; i < 4; ++i) k.Box(kObjRed, -55 + float(i) * 30, -3.5f, 40, -40 + float(i) * 30, 3.5f, 55);
    for (float x : {-55.0f, 50.0f}) k.Box(kObjChassis, x, -15, 0, x + 5, 15, 40);
    return k.Finish();
}

GlbModel ObjBarrierTape() {
    MeshKit k;
    k.Cylinder(kObjRed, 'z', 0, 0, 25, 2, 50, 6);
    k.Box(kObjWhite, -1, -0.3f, 40, 1, 0.3f, 44);
    return k.Finish();
}

// The placement preview of the tape: two posts and the band between them in one colour.
GlbModel ObjBarrierTapePreview(uint32_t colour) {
    MeshKit k;
    for (float y : {-100.0f, 100.0f}) k.Cylinder(colour, 'z', 0, y, 25, 2, 50, 6);
    k.Box(colour, -0.5f, -100, 40, 0.5f, 100, 46);
    return k.Finish();
}

GlbModel ObjConnector() {
    MeshKit k;
    k.Cylinder(kObjSilver, 'x', 0, 0, 0, 3, 10, 8);
    return k.Finish();
}

// What persons hold in their hands besides: tools held out towards the work stand along
// z, as the axe does; things carried in one hand lie along x, as the pistol does.
GlbModel ObjJaws() {
    MeshKit k;
    k.Cylinder(kObjGrey, 'z', 0, 0, 15, 4, 30, 10);
    k.Box(kObjBlack, -6, -1.5f, 4, 6, 1.5f, 8);
    for (float y : {-2.5f, 0.5f}) k.Box(kObjYellow, -1.5f, y, 30, 1.5f, y + 2, 44);
    return k.Finish();
}

GlbModel ObjChainsaw() {
    MeshKit k;
    k.Box(kObjOrange, -5, -4, 0, 5, 4, 14);
    k.Box(kObjBlack, -6, -1, 8, -5, 1, 16);
    k.Box(kObjSilver, -1, -1.5f, 14, 1, 1.5f, 50);
    return k.Finish();
}

GlbModel ObjFlashGrenade() {
    MeshKit k;
    k.Cylinder(kObjGreen, 'x', 4, 0, 0, 2.5f, 8, 8);
    k.Box(kObjSilver, 8, -0.5f, -0.5f, 10, 0.5f, 0.5f);
    return k.Finish();
}

GlbModel ObjRifle() {
    MeshKit k;
    k.Box(kObjBrown, -1.5f, -2, 0, 1.5f, 2, 22);
    k.Box(kObjBlack, -1, -1, 22, 1, 1, 75);
    k.Box(kObjBlack, -1, -3, 30, 1, -1, 36);
    return k.Finish();
}

GlbModel ObjStarterFlag() {
    MeshKit k;
    k.Box(kObjSilver, -0.7f, -0.7f, 0, 0.7f, 0.7f, 60);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            k.Box((row + col) % 2 ? kObjBlack : kObjWhite, -0.3f, 0.7f + float(col) * 6, 44 + float(row) * 8,
                  0.3f, 0.7f + float(col + 1) * 6, 52 + float(row) * 8);
    return k.Finish();
}

GlbModel ObjScoop() {
    MeshKit k;
    k.Box(kObjBrown, 0, -1.2f, -1.2f, 45, 1.2f, 1.2f);
    k.Box(kObjSilver, 45, -7, -1, 60, 7, 1);
    k.Box(kObjSilver, 45, -7, 1, 60, -6, 4);
    k.Box(kObjSilver, 45, 6, 1, 60, 7, 4);
    return k.Finish();
}

GlbModel ObjReliefBag() {
    MeshKit k;
    k.Box(kObjBlue, -12, -6, 0, 12, 6, 16);
    k.Box(kObjWhite, -4, -6.5f, 5, 4, 6.5f, 11);
    k.Box(kObjBlack, -6, -1, 16, 6, 1, 20);
    return k.Finish();
}

GlbModel ObjMegaphone() {
    MeshKit k;
    k.Cylinder(kObjWhite, 'x', 3, 0, 0, 2.5f, 6, 8);
    k.Cylinder(kObjWhite, 'x', 9, 0, 0, 4.5f, 6, 10);
    k.Cylinder(kObjRed, 'x', 14, 0, 0, 6.5f, 4, 12);
    k.Box(kObjBlack, 2, -1, -6, 5, 1, -2);
    return k.Finish();
}

GlbModel ObjJackhammer() {
    MeshKit k;
    k.Cylinder(kObjSilver, 'z', 0, 0, 6, 1.5f, 12, 6);
    k.Cylinder(kObjGrey, 'z', 0, 0, 30, 5, 36, 10);
    k.Box(kObjBlack, -1.5f, -12, 46, 1.5f, 12, 50);
    return k.Finish();
}

GlbModel ObjLaptop() {
    MeshKit k;
    k.Box(kObjChassis, -12, -8, 0, 12, 8, 2);
    k.Box(kObjChassis, -12, 7, 2, 12, 8, 17);
    k.Box(kObjGlass, -11, 6.8f, 3, 11, 7, 16);
    return k.Finish();
}

GlbModel ObjTvCamera() {
    MeshKit k;
    k.Box(kObjChassis, -12, -5, 0, 12, 5, 12);
    k.Cylinder(kObjBlack, 'x', 16, 0, 6, 3.5f, 8, 10);
    k.Box(kObjBlack, -8, -1, 12, 4, 1, 15);
    return k.Finish();
}

// The old-time crew's brass extinguisher and long-handled axe.
GlbModel ObjOldExtinguisher() {
    MeshKit k;
    k.Cylinder(0xB08A3A, 'z', 0, 0, 16, 6, 30, 12);
    k.Cone(0xB08A3A, 0, 0, 31, 6, 5, 12);
    k.Box(kObjBlack, 0, -1, 32, 12, 1, 34);
    return k.Finish();
}

GlbModel ObjOldAxe() {
    MeshKit k;
    k.Box(0x8A6A3A, -1.5f, -1.5f, 0, 1.5f, 1.5f, 55);
    k.Wedge(kObjGrey, -1.5f, -2, 46, 12, 2, 56, 4);
    k.Box(kObjGrey, -7, -1.5f, 49, -1.5f, 1.5f, 53);
    return k.Finish();
}

GlbModel ObjWeldingGrip() {
    MeshKit k;
    k.Box(kObjGrey, 0, -1.5f, -1.5f, 18, 1.5f, 1.5f);
    k.Box(kObjBlue, 18, -1, -1, 26, 1, 1);
    k.Box(kObjYellow, 26, -0.5f, -0.5f, 28, 0.5f, 0.5f);
    return k.Finish();
}

// ---- Persons ------------------------------------------------------------------------------

struct ObjPersonKind {
    const char* model;     // below Models/Persons/
    const char* prototype; // below Prototypes/Persons/
    PersonLook look;
    int role, gender, voice; // role: 1 civilian, 2 squad (EPerson's role codes)
};

const std::vector<ObjPersonKind>& ObjPersons() {
    static const std::vector<ObjPersonKind> persons = {
        {"Fire Department/firefighter",
         "Fire Department/firefighter",
         {0xB89A5A, 0x8A7448, kObjSkin, 0x3A2A1A, kObjBlack, 0xE6E030, kObjRed, false, false},
         2,
         0,
         0},
        // The firefighter in the suit against chemicals: his fellows' look, without the cutter.
        {"Fire Department/firefighter",
         "Fire Department/firefighterabc",
         {0xB89A5A, 0x8A7448, kObjSkin, 0x3A2A1A, kObjBlack, 0xE6E030, kObjRed, false, false},
         2,
         0,
         0},
        {"Ambulance/paramedic",
         "Ambulance/paramedic",
         {kObjOrange, 0x1A3A8A, kObjSkin, 0x5A3A1A, kObjBlack, kObjWhite, 0, false, false},
         2,
         0,
         0},
        {"Police/officer",
         "Police/officer",
         {kObjNavy, 0x202838, kObjSkinDark, 0x1A1A1A, kObjBlack, 0xE6E030, kObjNavy, false, true},
         2,
         0,
         0},
        // The negotiator: an officer in a light blue shirt under his navy jacket, without
        // a cap, who talks a hostage taker or a person in despair round.
        {"Police/negotiator",
         "Police/negotiator",
         {0x6A8AC8, 0x202838, kObjSkin, 0x3A2A1A, kObjBlack, 0xE6E030, 0, false, false},
         2,
         0,
         1},
        {"Civil/civilman01_white",
         "Civil/civilman01_white",
         {kObjWhite, 0x3A4A6A, kObjSkin, 0x4A2A10, 0x5A3A1A, 0, 0, false, false},
         1,
         0,
         0},
        {"Civil/civilman01_red",
         "Civil/civilman01_red",
         {0xB02A2A, 0x2A2A2A, kObjSkinDark, 0x101010, kObjBlack, 0, 0, false, false},
         1,
         0,
         1},
        {"Civil/civilwoman03_blue",
         "Civil/civilwoman03_blue",
         {0x3A7AC8, 0x2A2A40, kObjSkin, 0xC89A3A, 0x6A2A2A, 0, 0, true, false},
         1,
         1,
         0},
        {"Civil/civilwoman06_red",
         "Civil/civilwoman06_red",
         {0xC83A5A, 0x6A6A6A, kObjSkinDark, 0x2A1A10, kObjBlack, 0, 0, true, false},
         1,
         1,
         1},
        {"Civil/civilmother01_green",
         "Civil/civilmother01_green",
         {0x4A9A4A, 0x5A4A3A, kObjSkin, 0x8A4A20, 0x3A2A1A, 0, 0, true, false},
         1,
         1,
         2},
        {"Civil/civildeliveryman",
         "Civil/civildeliveryman",
         {kObjYellow, 0x4A3A2A, kObjSkin, 0x2A1A10, kObjBlack, 0, 0xC8A020, false, true},
         1,
         0,
         2},
        // The fire service's diver in a black suit with yellow seams and no helmet: he goes
        // into the water where the others may not, dives for the drowning and for what
        // lies on the bottom, and marks it for the crane.
        {"Fire Department/diver",
         "Fire Department/diver",
         {0x1A1C24, 0x1A1C24, kObjSkin, 0x3A2A1A, kObjBlack, 0xE6E030, 0, false, false},
         2,
         0,
         0},
        // A rough-looking walker in a black leather jacket, dark trousers and a flat cap: a
        // passer-by like the others (role 1) until a sniper's incident takes him for its
        // gunman, who is looked for among the gangster-looking people of the town.
        {"Civil/gangster02",
         "Civil/gangster02",
         {0x1A1A1C, 0x2A2A30, kObjSkin, 0x101010, kObjBlack, 0, 0x2A2A2A, false, true},
         1,
         0,
         1},
        // The street dog the dog incidents let loose (role 5: an animal), all in browns.
        {"Animals/dog01",
         "Animals/Dog 01",
         {0x8A5A2A, 0x6A4A2A, 0x8A5A2A, 0x4A2A10, 0x3A2A1A, 0, 0, false, false},
         5,
         0,
         0},
        // The civilians a window incident may put at a house's window, each of his own look
        // and build; nobody else brings them onto the streets.
        {"Civil/civildocker01",
         "Civil/civildocker01",
         {0x2A4A7A, 0x2A4A7A, kObjSkin, 0x3A2A1A, kObjBlack, 0, 0x8A2A2A, false, true, 1.15f},
         1,
         0,
         2},
        {"Civil/civilman01",
         "Civil/civilman01",
         {0x7A7A7A, 0x2A2A3A, kObjSkin, 0x5A3A1A, kObjBlack, 0, 0, false, false, 1.0f},
         1,
         0,
         0},
        {"Civil/civiliman01_red",
         "Civil/civiliman01_red",
         {0xA82A2A, 0x3A4A7A, kObjSkinDark, 0x101010, kObjBlack, 0, 0, false, false, 0.95f},
         1,
         0,
         1},
        {"Civil/civiliman01_white",
         "Civil/civiliman01_white",
         {0xE8E8E8, 0x8A7A5A, kObjSkin, 0xC8A050, 0x5A3A1A, 0, 0, false, false, 1.05f},
         1,
         0,
         0},
        {"Civil/civiliman01_white2",
         "Civil/civiliman01_white2",
         {0xD8D8C8, 0x1A1A1A, kObjSkin, 0x8A8A8A, kObjBlack, 0, 0, false, false, 1.1f},
         1,
         0,
         2},
        {"Civil/civiliman02_blue",
         "Civil/civiliman02_blue",
         {0x2A5AB0, 0x5A5A5A, kObjSkin, 0x3A2210, 0x3A2A1A, 0, 0, false, false, 0.9f},
         1,
         0,
         1},
        {"Civil/civiliman02_silver",
         "Civil/civiliman02_silver",
         {0xB0B4B8, 0x1A2A4A, kObjSkinDark, 0x101010, kObjBlack, 0, 0, false, false, 1.0f},
         1,
         0,
         0},
        {"Civil/civiliman03_green",
         "Civil/civiliman03_green",
         {0x3A7A3A, 0x5A3A1A, kObjSkin, 0x9A4A1A, 0x3A2A1A, 0, 0, false, false, 1.2f},
         1,
         0,
         2},
        {"Civil/civiliman03_grey",
         "Civil/civiliman03_grey",
         {0x5A5A60, 0x3A3A40, kObjSkin, 0xD0D0D0, kObjBlack, 0, 0, false, false, 1.1f},
         1,
         0,
         1},
        {"Civil/civiliman03_red",
         "Civil/civiliman03_red",
         {0x7A1A1A, 0xB0A080, kObjSkin, 0x6A3A1A, 0x5A3A1A, 0, 0, false, false, 0.95f},
         1,
         0,
         0},
        {"Civil/civiliman04",
         "Civil/civiliman04",
         {0x6A4A2A, 0x2A3A6A, kObjSkin, 0x1A1A1A, kObjBlack, 0, 0x4A4A4A, false, true, 1.0f},
         1,
         0,
         1},
        {"Civil/civilwoman03_grey",
         "Civil/civilwoman03_grey",
         {0x8A8A90, 0x2A2A3A, kObjSkin, 0xD8B060, 0x6A2A2A, 0, 0, true, false, 1.0f},
         1,
         1,
         0},
        {"Civil/civilwoman03_red",
         "Civil/civilwoman03_red",
         {0xC03030, 0x1A1A1A, kObjSkinDark, 0x101010, kObjBlack, 0, 0, true, false, 0.9f},
         1,
         1,
         1},
        {"Civil/civilwoman03_white",
         "Civil/civilwoman03_white",
         {0xF0F0F0, 0x3A5A9A, kObjSkin, 0x6A3A1A, 0x3A2A1A, 0, 0, true, false, 0.95f},
         1,
         1,
         2},
        {"Civil/civilwoman06_yellow",
         "Civil/civilwoman06_yellow",
         {0xE0C030, 0x6A6A6A, kObjSkin, 0x9A3A10, kObjBlack, 0, 0, true, false, 1.1f},
         1,
         1,
         0},
        {"Civil/civilworker01",
         "Civil/civilworker01",
         {0xE07A1A, 0x3A3A3A, kObjSkin, 0x3A2A1A, kObjBlack, 0xE6E030, 0xE6E030, false, false, 1.15f},
         1,
         0,
         2},
        {"Civil/streetracer02",
         "Civil/streetracer02",
         {0x1A1A1A, 0x2A3A6A, kObjSkin, 0x101010, kObjBlack, 0xC02020, 0, false, false, 0.95f},
         1,
         0,
         1},
        {"Civil/civilminister01",
         "Civil/civilminister01",
         {0x1A1A2A, 0x1A1A2A, kObjSkin, 0x9A9A9A, kObjBlack, 0, 0, false, false, 1.05f},
         1,
         0,
         0},
        {"Civil/civilwoman02_red",
         "Civil/civilwoman02_red",
         {0x9A1A2A, 0x4A3A3A, kObjSkin, 0xC89A3A, 0x3A2A1A, 0, 0, true, false, 1.0f},
         1,
         1,
         1},
    };
    return persons;
}

// ---- The catalogue of models ----------------------------------------------------------------

constexpr int kObjHouseCount = 6;
const ObjHousePalette kObjHousePalettes[] = {
    {0xD8C8A8, 0x8A3A2A, kObjWhite, 0x5A3A1A},
    {0xA8B8C8, 0x3A3A4A, kObjWhite, 0x2A4A6A},
    {0xC8A878, 0x6A4A2A, 0xE8E0D0, 0x6A2A1A},
    {0xE8E0C8, 0x2A5A3A, 0xC8C0A8, 0x3A5A3A},
};
struct ObjHouseSize {
    float sx, sy;
    int floors;
};
// Four plain houses and two tall ones.
const ObjHouseSize kObjHouseSizes[kObjHouseCount] = {{600, 500, 2}, {700, 600, 3}, {500, 500, 2},
                                                     {800, 650, 4}, {650, 600, 8}, {750, 550, 6}};

// Vehicles: name below Vehicles/<dept>, task type, the body and wheel measures. The
// ambulance takes the file name the route finder's test commands drive.
struct ObjVehicleKind {
    const char* dept;
    const char* name;
    int taskType;
    std::function<GlbModel()> make;
    float wheelRadius, wheelWidth, wheelX, wheelY, doorX, doorLength, doorHeight;
    uint32_t doorColour;
    int passengers, transports;
    float barX, barZ, barY; // the light bar (0 length: none)
    // The crew fetches its extinguisher, hose and axe from this vehicle.
    bool equipmentStore = false;
};

const std::vector<ObjVehicleKind>& ObjVehicles() {
    static const std::vector<ObjVehicleKind> vehicles = {
        // The fire truck: the crew's equipment truck (type 7, with its light mast), which its
        // firefighters board again, and the store of their extinguisher, hose and axe. A
        // cannon engine (type 8) would put out by itself what its crew is there to fight.
        {"Fire Department", "firetruck", 7, ObjFireTruck, 26, 22, 150, 52, 200, 80, 110, kObjRed, 4, 0, 150,
         141, 40, true},
        {"Fire Department", "tlf", 8, ObjTankEngine, 26, 22, 150, 52, 200, 80, 110, kObjRed, 2, 0, 150, 141,
         40},
        {"Ambulance", "rtw", 24, ObjAmbulance, 22, 18, 105, 46, 150, 70, 100, kObjWhite, 2, 1, 110, 129, 35},
        // The intensive-care ambulance (type 20): its patient recovers on the way.
        {"Ambulance", "itw", 20, ObjIntensiveCare, 24, 20, 125, 48, 170, 75, 110, kObjWhite, 2, 1, 140, 141,
         35},
        {"Police", "patrolcar", 17, ObjPatrolCar, 17, 14, 75, 38, 50, 60, 45, kObjNavy, 2, 0, -20, 89, 28},
        // The negotiator's car: a patrol car's body and type, which takes him aboard.
        {"Police", "negotiatorcar", 17, ObjPatrolCar, 17, 14, 75, 38, 50, 60, 45, kObjNavy, 2, 0, -20, 89,
         28},
        // The getaway car a hostage taker demands (type 19): a plain car the police bring
        // and leave for him, without a light bar.
        {"Police", "getawaycar", 19, [] { return ObjCivilCar(kObjGetawayGrey); }, 16, 14, 70, 37, 45, 60, 42,
         kObjGetawayGrey, 1, 0, 0, 0, 0},
        {"Police", "sekdf", 302, Rv184DroneVan, 18, 14, 85, 40, 60, 60, 60, kObjNavy, 2, 0, 68, 128, 25},
        {"Civil", "civilcar01", 0, [] { return ObjCivilCar(0xD8B020); }, 16, 14, 70, 37, 45, 60, 42, 0xD8B020,
         1, 0, 0, 0, 0},
        {"Civil", "civilcar02", 0, [] { return ObjCivilCar(0x2A7A5A); }, 16, 14, 70, 37, 45, 60, 42, 0x2A7A5A,
         1, 0, 0, 0, 0},
        {"Civil", "civilcar03", 0, [] { return ObjCivilCar(0x8A90A0); }, 16, 14, 70, 37, 45, 60, 42, 0x8A90A0,
         1, 0, 0, 0, 0},
        {"Civil - Trucks", "ventilationtruck_fp", 0, Fe181VentilationTruck, 22, 18, 120, 46, 165, 50, 80,
         0xC8C4B8, 2, 0, 0, 0, 0},
        // The oil field's convoy (missionmodels234.cpp): the flat bed with drill pipes and
        // the tanker.
        {"Civil - Trucks", "convoytruck01", 0, [] { return MissionConvoyTruck(false); }, 26, 22, 124, 48, 150,
         60, 90, kObjWhite, 1, 0, 0, 0, 0},
        {"Civil - Trucks", "convoytanker01", 0, [] { return MissionConvoyTruck(true); }, 26, 22, 124, 48, 150,
         60, 90, kObjWhite, 1, 0, 0, 0, 0},
        // The turntable ladder: its parts come from ladder174.cpp.
        {"Fire Department", "dlk", 6, L174LadderBody, 26, 22, 150, 52, 200, 80, 110, kObjRed, 2, 0, 150, 141,
         40},
        // The equipment truck the free play's training has the player order and crew (the
        // unit "rw", vehicle type 7), its body from missionmodels234.cpp.
        {"Fire Department", "rw", 7, MissionEquipmentTruck, 26, 22, 150, 52, 200, 80, 110, kObjRed, 6, 0, 150,
         141, 40},
        // The prisoner transport (type 300) of the eighth campaign mission: its hold behind
        // the back door takes the arrested persons the officers lead to it.
        {"Police", "gtw", 300, MissionPrisonerTransport, 19, 16, 95, 44, 135, 50, 60, kObjNavy, 2, 6, 110,
         122, 25},
        // The support vehicles: decontamination, hose connectors, the fire plane and the
        // evacuation transporter (parts in support176.cpp).
        {"Fire Department", "dekon", 5, SupportDekonTruck, 26, 22, 150, 52, 200, 80, 110, kObjRed, 2, 4, 168,
         142, 32},
        {"Fire Department", "gtf", 200, SupportHoseTruck, 26, 22, 150, 52, 200, 80, 110, kObjRed, 2, 0, 163,
         134, 32},
        {"Fire Department", "lf", 9, SupportFirePlane, 14, 10, 120, 40, 200, 60, 50, kObjRed, 1, 0, -20, 132,
         500},
        {"Fire Department", "transevac", 400, SupportTransEvac, 20, 16, 200, 60, 260, 80, 100, 0x5A6A3A, 2, 0,
         0, 232, 60},
        // The crane truck of the technical relief (vehicle type 1), its boom from ladder174.cpp.
        {"TEC", "bkf", 1, L174CraneBody, 26, 22, 150, 52, 200, 80, 110, 0x1F5FE0, 2, 0, 150, 141, 40},
        // The aircraft: helicopters on skids (their wheels small and hidden in them) and drones.
        {"Ambulance", "rhc", 22, [] { return HeliBody(kObjWhite, kObjRed, true); }, 3, 3, 60, 53, 40, 70, 80,
         kObjWhite, 2, 1, -60, 182, 30},
        // The training's rescue helicopter: the same machine, crewed by its doctor and the
        // paramedic with the stretcher.
        {"Ambulance", "rhct", 22, [] { return HeliBody(kObjWhite, kObjRed, true); }, 3, 3, 60, 53, 40, 70, 80,
         kObjWhite, 2, 1, -60, 182, 30},
        {"Police", "phc", 16, [] { return HeliBody(kObjNavy, kObjWhite, false); }, 3, 3, 60, 53, 40, 70, 80,
         kObjNavy, 2, 0, -60, 182, 30},
        {"Fire Department", "bh", 102, [] { return HeliBody(kObjRed, kObjWhite, true); }, 3, 3, 60, 53, 40,
         70, 80, kObjRed, 4, 1, -60, 182, 30},
        {"Police", "sekhc", 301, [] { return HeliBody(kObjBlack, kObjNavy, true); }, 3, 3, 60, 53, 40, 70, 80,
         kObjBlack, 6, 0, -60, 182, 30},
        {"Police", "sekd", 303, [] { return HeliDrone(kObjNavy); }, 1, 1, 8, 8, 0, 4, 4, kObjNavy, 0, 0, 0,
         17, 8},
        {"Fire Department", "FWD", 411, [] { return HeliDrone(kObjRed); }, 1, 1, 8, 8, 0, 4, 4, kObjRed, 0, 0,
         0, 17, 8},
        // Boats, the wheel loader, their transporters and the bridge layer (the boat's and the
        // loader's "_anim"/"dozer" twins are the models their transporters carry); the boats'
        // wheels stay inside the hull.
        {"Fire Department", "fmb", 12, Boats175MotorBoat, 4, 4, 100, 40, 0, 60, 50, kObjRed, 4, 2, -40, 150,
         30},
        {"Fire Department", "fmb_anim", 0, Boats175MotorBoat, 4, 4, 100, 40, 0, 60, 50, kObjRed, 0, 0, 0, 0,
         0},
        {"Fire Department", "flb", 10, Boats175FireBoat, 4, 4, 200, 80, 0, 60, 50, kObjRed, 4, 0, -160, 310,
         40},
        {"Fire Department", "tfmb", 13, Boats175BoatTransporter, 26, 22, 150, 52, 200, 80, 110, kObjRed, 2, 0,
         210, 141, 40},
        {"TEC", "rl", 100, Boats175WheelLoader, 40, 30, 110, 70, 0, 70, 90, 0xF2C81E, 1, 2, -50, 245, 40},
        {"TEC", "fgr_rb_dozer", 0, Boats175WheelLoader, 40, 30, 110, 70, 0, 70, 90, 0xF2C81E, 0, 0, 0, 0, 0},
        {"TEC", "trl", 101, Boats175LoaderTransporter, 26, 22, 250, 52, 340, 80, 110, 0x1F3F9A, 2, 0, 360,
         141, 40},
        {"TEC", "blf", 2, Boats175BridgeLayer, 26, 22, 250, 52, 330, 80, 110, 0x1F3F9A, 2, 0, 350, 141, 40},
        // The horse-drawn engine: a carriage on big wheels without blue lights; its
        // firefighter, horse and hose come from p177.cpp.
        {"Fire Department", "tlf_historic", 30, P177CarriageBody, 40, 8, 90, 50, 0, 40, 40, kObjDarkRed, 1, 0,
         0, 0, 0},
        // The command car that calls the fire-fighting aircraft (support176.cpp) and the
        // fire-fighting helicopter with its water tank.
        {"Fire Department", "lfkf", 201, V173CommandCar, 16, 14, 75, 38, 50, 60, 45, kObjRed, 1, 0, -20, 89,
         28},
        {"Fire Department", "lhkf", 202, V173AirCommandCar, 18, 14, 85, 42, 70, 60, 60, kObjRed, 2, 0, 77,
         126, 25},
        {"Fire Department", "lhf", 203, [] { return HeliBody(kObjRed, kObjWhite, false); }, 3, 3, 60, 53, 40,
         70, 80, kObjRed, 1, 0, -60, 182, 30},
        // The fire brigade's drone van, which brings the fire drone (heli173.cpp).
        {"Fire Department", "fwdf", 410, HeliFireDroneVan, 18, 14, 85, 40, 60, 60, 60, kObjRed, 2, 0, 68, 128,
         25},
        // The towns' civil traffic beyond the cars: the bus (26) and the taxi (25) of the stops
        // and stands, and the railway's train (maps170.cpp).
        {"Civil", "bus01", 26, Maps170Bus, 22, 16, 190, 48, 170, 60, 120, 0x2E8A4E, 12, 0, 0, 0, 0},
        {"Civil", "taxi01", 25, Maps170Taxi, 16, 14, 70, 37, 45, 60, 42, 0xF2E6B0, 3, 0, 0, 0, 0},
        {"Civil", "train01", 0, Maps170Train, 20, 12, 110, 50, 60, 60, 120, 0xB8262A, 0, 0, 0, 0, 0},
        {"Civil", "train01_coach", 0, Maps170Coach, 20, 12, 160, 50, 100, 60, 120, 0x9AA2AA, 0, 0, 0, 0, 0},
        // The cable car of the third extra mission, intact and with its doors cut open
        // (missionmodels234.cpp); its wheels are the grip's, inside the hanger.
        {"Wrecks_sliceable", "m03d_tram01b", 0, [] { return MissionCableCar(false); }, 4, 4, 45, 4, 0, 60,
         120, 0x2A5A8A, 0, 0, 0, 0, 0},
        {"Wrecks_sliceable", "m03d_tram_01d", 0, [] { return MissionCableCar(true); }, 4, 4, 45, 4, 0, 60,
         120, 0x2A5A8A, 0, 0, 0, 0, 0},
    };
    return vehicles;
}

bool ObjIsTownCar(const ObjVehicleKind& v) {
    const std::string name = v.name;
    return std::string(v.dept) == "Civil" && (name.rfind("civilcar", 0) == 0 || name == "taxi01");
}

// The door in the back of a vehicle of the kind, through which those it carries come and
// go: on a body that ends by its rear wheels it lies across the back face, hinged on the
// left and swinging out behind (else its leaf stood out behind the body lengthways); a
// helicopter's tail or a boat's stern keeps it behind the rear wheels.
void ObjPlaceBackDoor(const ObjVehicleKind& v, EPrototypeDoor& d) {
    d.mPosition = VisVector_cl(-v.wheelX * 1.45f - 20, 0, v.wheelRadius + 10);
    d.mRotation = VisMatrix3x3_cl();
    d.mAxis = VisVector_cl(0, 0, 1);
    d.mOpenAngle = 90.0f;
    const float rear = v.make().collisionBox[0];
    if (std::fabs(rear - d.mPosition.x) < 60.0f) {
        d.mPosition = VisVector_cl(rear - 1.6f, v.doorLength / 2, v.wheelRadius + 10);
        d.mRotation = VisMath_cl::EulerToMatrix(90.0f, 0.0f, 0.0f);
        d.mOpenAngle = -90.0f;
    }
    d.mName = BLWString(u"door_back");
    d.mActionType = 3;
}

std::string ObjHouseName(int i, int burn) {
    return "Models/Houses/Residential/house0" + std::to_string(i + 1) +
           (burn == 1   ? "_hbrnd"
            : burn == 2 ? "_fbrnd"
                        : "") +
           ".MODEL";
}

// Equipment: model and prototype name below .../Objects/Equipment/, flags.
struct ObjEquipmentKind {
    const char* model;
    const char* prototype;
    std::function<GlbModel()> make;
    unsigned flags;
};

const std::vector<ObjEquipmentKind>& ObjEquipment() {
    static const std::vector<ObjEquipmentKind> items = {
        {"fireextinguisher", "fireextinguisher", ObjExtinguisher, EPrototype::kFireExtinguisher},
        {"firehose01", "firehose01", ObjHoseReel, EPrototype::kFirehose},
        {"firehose02", "", ObjHoseReel, 0},
        {"fireaxe", "fireaxe", ObjAxe, EPrototype::kFireaxe},
        {"emcase", "emcase", [] { return ObjCase(kObjOrange, kObjWhite); }, 0},
        // The same case under the name the person's equipment table and the patient's care
        // use.
        {"swcase", "swcase", [] { return ObjCase(kObjOrange, kObjWhite); }, 0},
        {"defib", "", [] { return ObjCase(kObjYellow, kObjRed); }, 0},
        {"stretcher", "stretcher", ObjStretcher, 0},
        {"roadblock", "roadblock", ObjRoadBlock, EPrototype::kRoadblock},
        {"barriertape_01", "barrier_tape2", ObjBarrierTape, 0},
        {"firehose_connector01", "", ObjConnector, 0},
        {"firehose_connector02", "", ObjConnector, 0},
        // The placement previews of the tape (free, blocked) and of the roadblock.
        {"barriertape_preview_green", "barrier_tape2_green", [] { return ObjBarrierTapePreview(kObjGreen); },
         0},
        {"barriertape_preview_red", "barrier_tape2_red", [] { return ObjBarrierTapePreview(kObjRed); }, 0},
        {"roadblock_preview", "roadblock02", ObjRoadBlock, 0},
        {"gun", "gun", ObjGun, 0},
        {"bottle", "bottle", ObjBottle, 0},
        {"demonstr_brick01", "demonstr_brick01", ObjBrick, 0},
        // The rest of what the persons' equipment shows in their hands; what is put down
        // on the ground has its prototype.
        {"jawsoflife", "jawsoflife", ObjJaws, EPrototype::kJawsOfLife},
        {"chainsaw", "chainsaw", ObjChainsaw, EPrototype::kChainsaw},
        {"flashgrenade", "flashgrenade", ObjFlashGrenade, EPrototype::kFlashGrenade},
        {"rifle", "rifle", ObjRifle, 0},
        {"starterflag", "", ObjStarterFlag, 0},
        {"scoop", "", ObjScoop, 0},
        {"thwbag", "thwbag", ObjReliefBag, 0},
        {"megaphone", "", ObjMegaphone, 0},
        {"jackhammer", "", ObjJackhammer, 0},
        {"scoutlaptop01", "", ObjLaptop, 0},
        {"dealerbag", "", [] { return ObjCase(kObjBlack, kObjBrown); }, 0},
        {"tvcamera", "", ObjTvCamera, 0},
        {"m04_welding_grip_01", "", ObjWeldingGrip, 0},
        {"m01_extinguisher01", "", ObjOldExtinguisher, 0},
        {"m01_axe01", "", ObjOldAxe, 0},
    };
    return items;
}

// Plain objects: model below Models/Objects/, prototype below Prototypes/Objects/.
struct ObjPropKind {
    const char* model;
    const char* prototype;
    std::function<GlbModel()> make;
    bool fire; // has a fire child (burns)
};

const std::vector<ObjPropKind>& ObjProps() {
    static const std::vector<ObjPropKind> props = {
        {"Trees/tree01", "Trees/tree01", [] { return ObjTree(false, kObjTreeHeight); }, true},
        {"Trees/tree02", "Trees/tree02", [] { return ObjTree(true, kObjConiferHeight); }, true},
        {"Misc/bench01", "Misc/bench01", ObjBench, false},
        {"Misc/bin01", "Misc/bin01", ObjBin, false},
        {"Misc/hydrant01", "Misc/hydrant01", ObjHydrant, false},
        {"Misc/streetlamp01", "Misc/streetlamp01", ObjStreetLamp, false},
        {"Misc/trafficlight01", "Misc/trafficlight01", ObjTrafficLight, false},
        {"Misc/bomb01", "Misc/bomb01", ObjBomb, false},
        {"Misc/controlbox01", "Misc/controlbox01", ObjControlBox, false},
        {"Misc/tent01", "Misc/tent01", [] { return ObjTent(false); }, false},
        {"Misc/tent01_burnt", "Misc/tent01_burnt", [] { return ObjTent(true); }, false},
        // The oil field's lead truck burnt out where the rocket struck it.
        {"Wrecks/convoytruck01_wreck", "Wrecks/convoytruck01_wreck", MissionConvoyTruckWreck, false},
        {"Debris/debris01", "Debris/debris01", ObjDebrisSlab, false},
        {"Debris/debris02", "Debris/debris02", ObjDebrisBeams, false},
        {"Misc/3dcursor", "Misc/3dcursor", EditorTagMarker, false},
    };
    return props;
}

} // namespace

bool ObjGiveTreeBody(EPrototype& p, const std::string& model) {
    const bool conifer = model == "Trees/tree02";
    if (!conifer && model != "Trees/tree01") return false;
    const float h = conifer ? kObjConiferHeight : kObjTreeHeight;
    // The trunk stands in the way on the ground, up to the crown; the crown's box covers
    // the leaves above the floor (the broad tree's two blocks, the conifer's upper cone
    // there). Without a body of its own the tree took its model's box: the whole crown
    // down to the ground, which held walkers and vehicles off all the ground under it.
    // Only the trunk is the route finder's obstacle: nothing that moves on the ground meets
    // the crown, and a game's merging of neighbouring boxes takes a box with another under
    // it for one standing on the ground, so it made the crown and the trunk one box down
    // to the ground.
    const float trunk = h * 0.1f;
    const VisVector_cl crown = conifer ? VisVector_cl(h * 0.34f, h * 0.34f, h - kObjCrownFloor, 1)
                                       : VisVector_cl(h * 0.5f, h * 0.6f, h - kObjCrownFloor, 1);
    EPhysicsObjectDesc& physics = p.GetPhysics();
    physics.mLoaded = physics.mEnabled = true;
    physics.mStatic = true;
    EPhysicsBodyDesc* body = physics.AddBody();
    for (const auto& [size, z] :
         {std::pair{VisVector_cl(trunk, trunk, kObjCrownFloor, 1), kObjCrownFloor / 2},
          std::pair{crown, (kObjCrownFloor + h) / 2}}) {
        auto box = std::make_unique<EPhysicsGeomDesc>();
        box->mClass = PHYS_GEOM_BOX;
        box->mSize = size;
        box->mPosition = VisVector_cl(0, 0, z, 1);
        body->AddGeom(std::move(box));
    }
    physics.SetRouterCollision(0, 1, false);
    return true;
}

std::vector<NamedModel> MakeObjectModels() {
    std::vector<NamedModel> models;
    for (const ObjVehicleKind& v : ObjVehicles()) {
        const std::string base = std::string("Models/Vehicles/") + v.dept + "/" + v.name;
        GlbModel body = v.make();
        AddLetteringPanels(v.dept, v.name, body);
        models.push_back({base + ".MODEL", std::move(body)});
        models.push_back({base + "_wheel.MODEL", ObjWheel(v.wheelRadius, v.wheelWidth)});
        models.push_back({base + "_door.MODEL", ObjVehicleDoor(v.doorLength, v.doorHeight, v.doorColour)});
        DoorsAddModels(models, v.name, base);
        if (v.taskType == 8) models.push_back({base + "_cannon.MODEL", ObjWaterCannon()});
        if (v.taskType == 7) models.push_back({base + "_mast.MODEL", SupportLightMast()});
        L174AddPartModels(models, v.taskType, base);
        P177AddPartModels(models, v.taskType, base);
    }
    AppendSupportPartModels(models);
    for (NamedModel& m : HeliPartModels()) models.push_back(std::move(m));
    for (NamedModel& m : Boats175PartModels()) models.push_back(std::move(m));
    for (NamedModel& m : ThreatModels()) models.push_back(std::move(m));
    for (NamedModel& m : SeasonalModels()) models.push_back(std::move(m));
    models.push_back({"Models/Objects/Wrecks/wreck01.MODEL", ObjWreck()});
    models.push_back(Rv184PreviewPlane());
    for (int i = 0; i < kObjHouseCount; ++i)
        for (int burn = 0; burn < 3; ++burn)
            models.push_back(
                {ObjHouseName(i, burn), ObjHouse(kObjHouseSizes[i].sx, kObjHouseSizes[i].sy,
                                                 kObjHouseSizes[i].floors, kObjHousePalettes[i % 4], burn)});
    models.push_back({"Models/Houses/Public/firestation01.MODEL", ObjFireStation()});
    for (const ObjPropKind& p : ObjProps())
        models.push_back({std::string("Models/Objects/") + p.model + ".MODEL", p.make()});
    for (const ObjEquipmentKind& e : ObjEquipment())
        models.push_back({std::string("Models/Objects/Equipment/") + e.model + ".MODEL", e.make()});
    // The sign a demonstration's leader holds up, under the name the crowd asks for.
    models.push_back({"Models/Objects/Equipment/demosign02.q4p", ObjDemoSign()});
    // A kind that wears another's look (the chemical suit's firefighter) shares its model.
    std::set<std::string> personModels;
    for (const ObjPersonKind& p : ObjPersons())
        if (personModels.insert(p.model).second)
            models.push_back({std::string("Models/Persons/") + p.model + ".MODEL", MakePersonModel(p.look)});
    return models;
}

bool PlaceBackDoorOf(const std::string& vehicle, EPrototypeDoor& door) {
    for (const ObjVehicleKind& v : ObjVehicles())
        if (vehicle == v.name) {
            ObjPlaceBackDoor(v, door);
            return true;
        }
    return false;
}

std::vector<HouseKind> HouseKinds() {
    std::vector<HouseKind> kinds;
    for (int i = 0; i < kObjHouseCount; ++i)
        kinds.push_back({"Prototypes/Houses/Residential/house0" + std::to_string(i + 1) + ".q4p",
                         kObjHouseSizes[i].sx, kObjHouseSizes[i].sy, float(kObjHouseSizes[i].floors) * 150});
    kinds.push_back({"Prototypes/Houses/Public/firestation01.q4p", 800, 600, 334});
    return kinds;
}

namespace {

BLWString ObjW(const std::string& s) {
    return BLWString(s.c_str());
}

bool ObjFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

void ObjCommands(EPrototype& p, std::initializer_list<const char*> names) {
    for (const char* n : names) p.AddCommand(n);
}

ELightDefinition* ObjLight(EPrototype& p, int type, float x, float y, float z, uint32_t colour, float flash,
                           float flashOffset, float size) {
    ELightDefinition* l = p.AddLight(nullptr);
    l->mLightType = type;
    l->mOffset = VisVector_cl(x, y, z);
    l->mColor = colour;
    l->mFlashFrequency = flash;
    l->mFlashOffset = flashOffset;
    l->mCoronaSize = size;
    return l;
}

// The flames and smoke stand at `flames` from the fire's point: a house's fire burns inside
// and shows out of the window in its wall.
EFireChild* ObjFireChild(float x, float y, float z, float outer, const char* material, bool inHouse,
                         const VisVector_cl& flames = VisVector_cl(0, 0, 0)) {
    auto* f = new EFireChild;
    f->mPosition = VisVector_cl(x, y, z);
    f->mInnerRadius = outer * 0.3f;
    f->mOuterRadius = outer;
    f->mMaterial = BLString(material);
    f->mInHouse = inHouse;
    // Flames and smoke at the point itself: the small ones while it starts, the large
    // ones once it burns fully.
    f->mSmallFires.push_back({BLString(kSmallFireEffect), flames, VisVector_cl(0, 0, 0)});
    f->mLargeFires.push_back({BLString(kLargeFireEffect), flames, VisVector_cl(0, 0, 0)});
    return f;
}

bool ObjWritePersons(MediaOut& out, const std::vector<PersonAnimation>& animations) {
    for (const ObjPersonKind& k : ObjPersons()) {
        auto proto = NewPrototype(out, EPrototype::kPerson, std::string("Persons/") + k.prototype);
        if (!proto) return false;
        auto* p = static_cast<EPrototypePerson*>(proto.get());
        // The town's grown-up civilians carry names of the civilian kinds the freeplay
        // incidents recognise (crimes take their culprits, a demonstration, a riot or a
        // brawl their people only from those), the rough-looking walker the name of a
        // gangster kind (the sniper's gunman); the child and every other person keep
        // their file's name.
        static const std::pair<const char*, const char16_t*> kCivilNames[] = {
            {"Civil/civilman01_white", u"Civil Man 01 White"},
            {"Civil/civilman01_red", u"Civil Man 03 Red"},
            {"Civil/civilwoman03_blue", u"Civil Woman 03 Blue"},
            {"Civil/civilwoman06_red", u"Civil Woman 06 Red"},
            {"Civil/civilmother01_green", u"Civil Woman 02 Red"},
            {"Civil/civildeliveryman", u"Civil Worker 01"},
            {"Civil/gangster02", u"Gangster 02"},
        };
        for (const auto& [file, name] : kCivilNames)
            if (std::string(k.prototype) == file) p->mName = BLWString(name);
        p->mModelName = ObjW(std::string("mod:Models/Persons/") + k.model + ".MODEL");
        p->mDefaultAnimation = BLString("idle");
        p->mRole = k.role, p->mGender = k.gender, p->mVoice = k.voice;
        p->mFlags = EPrototype::kShootable | EPrototype::kTransportable;
        // Each animation's playing mode goes with the person, so that a one-shot ends (and
        // what waits for it goes on) whichever scene table is loaded.
        std::vector<PersonAnimation> moves = animations;
        moves.push_back(kArmsLiftMove); // the model's own
        for (const PersonAnimation& a : moves) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = BLString(a.name.c_str());
            info->mMode = a.loop ? EAnimationInfo::kLooped : EAnimationInfo::kSingle;
            info->mAnimateAlways = info->mForceUnique = true;
            p->mAnimations[info->mName] = std::move(info);
        }
        const std::string dept = std::string(k.prototype).substr(0, std::string(k.prototype).find('/'));
        ObjCommands(*p, {"MoveTo", "Stop", "EnterCar"});
        // A squad member's department: what he may board and how he moves follow from it
        // (without it he counts as no one's and may enter no vehicle).
        if (k.role == 2)
            p->mSquadType = dept == "Fire Department" ? PersonRoleSquad::kFireFighter
                            : dept == "Ambulance"     ? PersonRoleSquad::kRescue
                            : dept == "Police"        ? PersonRoleSquad::kPolice
                                                      : PersonRoleSquad::kNone;
        if (std::string(k.prototype) == "Fire Department/diver")
            ObjCommands(*p, {"Dive", "Lift", "PickUp", "Drop"});
        else if (dept == "Fire Department") {
            ObjCommands(*p, {"EnterHouse",  "Extinguish",     "Cool",       "GetExtinguisher",
                             "GetFirehose", "AttachFireHose", "GetAxe",     "UseAxe",
                             "PickUp",      "Drop",           "Evacuate",   "RemoveEquipment",
                             "Use",         "Pull",           "StopPull",   "WaterOn",
                             "WaterOff",    "GetJumppad",     "UseJumppad", "Lift",
                             "UnloadPerson"});
            // The standard firefighter cuts trapped people free. The one in the chemical
            // suit crews the decontamination truck: he cuts nobody free and lays no hose
            // (a hose hand boards that truck only contaminated), but takes persons away
            // from the contaminated place and boards it with them.
            if (std::string(k.prototype) == "Fire Department/firefighter")
                ObjCommands(*p, {"GetShears", "UseShears"});
            else if (std::string(k.prototype) == "Fire Department/firefighterabc") {
                p->RemoveCommand("GetFirehose");
                p->RemoveCommand("AttachFireHose");
                ObjCommands(*p, {"DriveAwayPerson"});
            }
        } else if (dept == "Ambulance")
            // The crews walk into the houses where someone collapsed: the house opens once a
            // rescuer stands inside, and only then shows who lies there.
            ObjCommands(*p, {"Heal", "CheckVictim", "EvacuatePerson", "PickUp", "Drop", "PutInCar", "Lift",
                             "UnloadPerson", "EnterHouse"});
        else if (std::string(k.prototype) == "Police/negotiator")
            // He carries no weapon, so a gangster does not take him for a target.
            ObjCommands(*p, {"Negotiate", "AskPerson", "PickUp", "Drop"});
        else if (dept == "Police")
            ObjCommands(*p, {"Arrest", "GetHandcuffs", "AskPerson", "GetRoadBlock", "UseRoadBlock",
                             "PickUseRoadblockPosition", "Halt", "HaltVehicle", "LeadAway", "DrawWeapon",
                             "HolsterWeapon", "Shoot", "PickUp", "Drop"});
        else
            p->mCommands.clear();
        if (!SavePrototype(out, *p, std::string("Persons/") + k.prototype)) return false;
    }
    return true;
}

bool ObjWriteVehicles(MediaOut& out) {
    for (const ObjVehicleKind& v : ObjVehicles()) {
        const std::string base = std::string("Vehicles/") + v.dept + "/" + v.name;
        // The parts first: the vehicle's records name their files.
        auto wheel = NewPrototype(out, EPrototype::kVehiclePart, base + "_wheel");
        auto door = NewPrototype(out, EPrototype::kVehiclePart, base + "_door");
        if (!wheel || !door) return false;
        wheel->mModelName = ObjW("mod:Models/" + base + "_wheel.MODEL");
        door->mModelName = ObjW("mod:Models/" + base + "_door.MODEL");
        wheel->mCollision = door->mCollision = false;
        if (!SavePrototype(out, *wheel, base + "_wheel") || !SavePrototype(out, *door, base + "_door"))
            return false;
        auto proto = NewPrototype(out, EPrototype::kVehicle, base);
        if (!proto) return false;
        auto* p = static_cast<EPrototypeVehicle*>(proto.get());
        p->mModelName = ObjW("mod:Models/" + base + ".MODEL");
        p->mTaskType = v.taskType;
        // The boats keep to the water: the motor boat by the route finder's boat class, the
        // fire boat by its ship class (the vehicles' default class is the car's, which the
        // water refuses).
        if (v.taskType == kObjMotorBoatType) p->mTerrainClass = kObjBoatTerrainClass;
        if (v.taskType == kObjFireBoatType) p->mTerrainClass = kObjShipTerrainClass;
        p->mNumPassengers = v.passengers, p->mNumTransports = v.transports;
        p->mMaterial = BLString("Vehicle");
        // A vehicle answers its orders in the voice its sound number names: each
        // department's crews speak with a voice of their own.
        const std::string department = v.dept;
        p->mGender = department == "Ambulance" ? 1 : 0;
        p->mSound = department == "Police"                                         ? 1
                    : department == "Fire Department" || department == "Ambulance" ? 0
                                                                                   : 2;
        p->mWreck = ObjW("mod:Prototypes/Objects/Wrecks/wreck01.q4p");
        p->mFlags = EPrototype::kShootable | EPrototype::kCoolable;
        // Firefighters fetch their extinguisher, hose and axe from the fire truck, and the shears
        // they cut the trapped free with (the first campaign mission's engine is the only fire
        // vehicle there).
        if (v.equipmentStore)
            p->mFlags |= EPrototype::kFireExtinguisher | EPrototype::kFirehose | EPrototype::kFireaxe |
                         EPrototype::kJawsOfLife;
        // The equipment truck's crew fetches the jump pad and the hydraulic cutter from it.
        if (std::string(v.name) == "rw") p->mFlags |= EPrototype::kJumppad | EPrototype::kJawsOfLife;
        // The cable car's moves on its rope and down into the water.
        if (std::string(v.dept) == "Wrecks_sliceable" && std::string(v.name).rfind("m03d_tram", 0) == 0)
            for (const auto& [move, looped] : {std::pair{"doorclosedsway", true},
                                               {"dooropensway", true},
                                               {"doorclosedfall", false},
                                               {"dooropenfall", false}}) {
                auto info = std::make_unique<EAnimationInfo>();
                info->mName = BLString(move);
                info->mMode = looped ? EAnimationInfo::kLooped : EAnimationInfo::kSingle;
                p->mAnimations[info->mName] = std::move(info);
            }
        // The patrol car's officers take their road blocks from its boot.
        if (std::string(v.name) == "patrolcar") p->mFlags |= EPrototype::kRoadblock;
        // The town's cars can be towed and lifted away: a crane clears a burnt-out or crashed
        // car, one that went into the water, or a parked one in the way (the lift and tow
        // orders still refuse a car that is driving); a storm's tree across a car takes
        // these away until the tree is off it.
        if (ObjIsTownCar(v)) p->mFlags |= EPrototype::kTransportable | EPrototype::kRecoverable;
        for (int side = 0; side < 2; ++side)
            for (int axle = 0; axle < 2; ++axle) {
                EPrototypeChild* w = p->AddWheel(wheel.get());
                w->mPosition =
                    VisVector_cl(axle ? v.wheelX : -v.wheelX, side ? v.wheelY : -v.wheelY, v.wheelRadius);
                static_cast<EPrototypeVehicleWheel*>(w)->mSteering = axle == 1;
                w->mName =
                    BLWString(axle ? (side ? u"wheel_fl" : u"wheel_fr") : (side ? u"wheel_rl" : u"wheel_rr"));
            }
        const float halfWidth = v.wheelY + v.wheelWidth / 2 + 4;
        for (int side = 0; side < 2; ++side) {
            auto* d = static_cast<EPrototypeDoor*>(p->AddDoor(door.get()));
            d->mPosition = VisVector_cl(v.doorX, side ? halfWidth : -halfWidth, v.wheelRadius + 10);
            d->mAxis = VisVector_cl(0, 0, 1);
            d->mOpenAngle = side ? -70.0f : 70.0f;
            d->mName = BLWString(side ? u"door_left" : u"door_right");
            // The crew gets in and out on the right; equipment comes out on the left (but for
            // a body with lockers, whose shutters take it: doors234.cpp).
            d->mActionType = side ? 1 : 2;
        }
        // A vehicle that carries patients takes them in at a door in its back; the boat's
        // and the loader's transporters open theirs while the winch runs, the evacuation
        // transporter its hatch while it unloads.
        if (v.transports > 0 || v.taskType == 13 || v.taskType == 101 || v.taskType == 400)
            ObjPlaceBackDoor(v, *static_cast<EPrototypeDoor*>(p->AddDoor(door.get())));
        std::vector<std::unique_ptr<EPrototype>> doorParts; // until the vehicle is saved
        if (!DoorsAddRecords(out, *p, v.name, base, doorParts)) return false;
        // Headlights and brake lights at the ends; the blue lights flash in turn.
        const float hx = v.wheelX * 1.45f + 20;
        for (float y : {-halfWidth + 12, halfWidth - 12}) {
            ObjLight(*p, ELightDefinition::kHeadlight, hx, y, v.wheelRadius + 20, 0xFFFFF4D0u, 0, 0, 64);
            ObjLight(*p, ELightDefinition::kBrakeLight, -hx, y, v.wheelRadius + 20, 0xFFFF2020u, 0, 0, 48);
        }
        if (v.barZ > 0)
            for (int i = 0; i < 2; ++i)
                ObjLight(*p, ELightDefinition::kBlueLight, v.barX, i ? v.barY : -v.barY, v.barZ, 0xFF2060FFu,
                         2.0f, i * 0.5f, 96);
        // The units' orders; civil traffic takes none.
        if (v.taskType && std::string(v.dept) != "Civil")
            ObjCommands(*p, {"MoveTo", "Stop", "EmptyCar", "Unload", "GoHomeButton", "LightOn", "LightOff"});
        if (v.taskType == 24) p->AddCommand("UnloadPerson");
        if (v.taskType == 6) ObjCommands(*p, {"Install", "Deinstall", "BasketUp", "BasketDown", "Save"});
        // The tank engine's water cannon: an object of its own on the roof, which the
        // engine's controller makes from the record named "cannon".
        if (v.taskType == 8) {
            const std::string part = std::string("Objects/Vehicle Parts/") + v.name + "_cannon";
            auto cannon = NewPrototype(out, EPrototype::kObject, part);
            if (!cannon) return false;
            cannon->mModelName = ObjW("mod:Models/" + base + "_cannon.MODEL");
            cannon->mCollision = false;
            if (!SavePrototype(out, *cannon, part)) return false;
            EPrototypeChild* c = p->AddChild(cannon.get());
            c->mName = BLWString(u"cannon");
            c->mPosition = VisVector_cl(20, 0, 164);
            ObjCommands(*p, {"Extinguish", "Cool"});
        }
        // The equipment truck's light mast: an object of its own at the back of the roof,
        // which the truck's controller makes from the record named "spotlight". Its lamps
        // are the truck's special lights.
        if (v.taskType == 7) {
            const std::string part = std::string("Objects/Vehicle Parts/") + v.name + "_mast";
            auto mast = NewPrototype(out, EPrototype::kObject, part);
            if (!mast) return false;
            mast->mModelName = ObjW("mod:Models/" + base + "_mast.MODEL");
            mast->mCollision = false;
            for (float y : {-34.0f, -12.0f, 12.0f, 34.0f})
                ObjLight(*mast, ELightDefinition::kSpecialLight, 1, y, 173, 0xFFFFFBE8u, 0, 0, 160);
            AddSupportMastAnimations(*mast);
            if (!SavePrototype(out, *mast, part)) return false;
            EPrototypeChild* c = p->AddChild(mast.get());
            c->mName = BLWString(u"spotlight");
            c->mPosition = VisVector_cl(-150, 0, 150);
        }
        if (!WriteSupportVehicleParts(out, *p, v.taskType)) return false;
        if (!L174WriteParts(
                *p, v.taskType, v.name, "mod:Models/" + base,
                [&](int c, const std::string& r) { return NewPrototype(out, c, r); },
                [&](EPrototype& e, const std::string& r) { return SavePrototype(out, e, r); }))
            return false;
        if (!HeliAddParts(out, *p, v.taskType)) return false;
        if (!Rv184VehicleParts(out, *p, v.taskType, NewPrototype, SavePrototype)) return false;
        if (!Boats175VehicleParts(out, *p, v.taskType, v.name, NewPrototype, SavePrototype)) return false;
        if (!P177WriteParts(
                *p, v.taskType, v.name, "mod:Models/" + base,
                [&](int c, const std::string& r) { return NewPrototype(out, c, r); },
                [&](EPrototype& e, const std::string& r) { return SavePrototype(out, e, r); }))
            return false;
        if (!SavePrototype(out, *p, base)) return false;
    }
    // The wreck every vehicle leaves when it burns out.
    auto wreck = NewPrototype(out, EPrototype::kObject, "Objects/Wrecks/wreck01");
    if (!wreck) return false;
    wreck->mModelName = ObjW("mod:Models/Objects/Wrecks/wreck01.MODEL");
    // A crane clears a burnt-out wreck off the street.
    wreck->mFlags = EPrototype::kRecoverable;
    return SavePrototype(out, *wreck, "Objects/Wrecks/wreck01");
}

bool ObjWriteHouses(MediaOut& out) {
    for (int i = 0; i < kObjHouseCount; ++i) {
        const std::string rel = "Houses/Residential/house0" + std::to_string(i + 1);
        auto p = NewPrototype(out, EPrototype::kHouse, rel);
        if (!p) return false;
        p->mModelName = ObjW("mod:" + ObjHouseName(i, 0));
        p->mHalfBurnedModelName = ObjW("mod:" + ObjHouseName(i, 1));
        p->mFullBurnedModelName = ObjW("mod:" + ObjHouseName(i, 2));
        p->mFlags = EPrototype::kCoolable;
        // Two to four fires inside, at the windows of the floors.
        const ObjHouseSize& s = kObjHouseSizes[i];
        const int fires = 2 + i % 3;
        for (int f = 0; f < fires; ++f) {
            const float x = (f % 2 ? 0.25f : -0.25f) * s.sx, y = (f / 2 ? 0.25f : -0.25f) * s.sy;
            const float z = float(f % s.floors) * 150 + 70;
            // Not in the house's inside (a plain house has none to walk into), so that a fire
            // can start at any of them and the crews reach it from the street; its flames
            // come out of the window in the nearer end wall, where the player sees them.
            const VisVector_cl flames((x > 0 ? 1.0f : -1.0f) * (0.25f * s.sx + 15), 0, 0);
            p->AddFireChild(ObjFireChild(x, y, z, std::min(s.sx, s.sy) * 0.45f, "Wood", false, flames));
        }
        if (!SavePrototype(out, *p, rel)) return false;
    }
    auto station = NewPrototype(out, EPrototype::kHouse, "Houses/Public/firestation01");
    if (!station) return false;
    station->mModelName = ObjW("mod:Models/Houses/Public/firestation01.MODEL");
    return SavePrototype(out, *station, "Houses/Public/firestation01");
}

bool ObjWriteObjects(MediaOut& out) {
    for (const ObjPropKind& k : ObjProps()) {
        const std::string rel = std::string("Objects/") + k.prototype;
        auto p = NewPrototype(out, EPrototype::kObject, rel);
        if (!p) return false;
        p->mModelName = ObjW(std::string("mod:Models/Objects/") + k.model + ".MODEL");
        if (k.fire) {
            p->mFlags = EPrototype::kCoolable;
            p->AddFireChild(ObjFireChild(0, 0, 250, 150, "Wood", false));
        }
        ObjGiveTreeBody(*p, k.model);
        const std::string name = k.prototype;
        // A crane lifts a wreck off the road.
        if (name.rfind("Wrecks/", 0) == 0) p->mFlags |= EPrototype::kRecoverable;
        if (name.find("streetlamp") != std::string::npos) {
            ELightDefinition* l =
                ObjLight(*p, ELightDefinition::kStandard, 60, 0, 280, 0xFFFFE8B0u, 0, 0, 96);
            l->mVisibility = 1;
            // The pole stands in the way, the arm only high up: without a body the route
            // finder took the whole model's box, down to the ground under the arm, and a
            // wide truck in the lane by the kerb was held by the air under the lamp.
            EPhysicsObjectDesc& physics = p->GetPhysics();
            physics.mLoaded = physics.mEnabled = true;
            physics.mStatic = true;
            EPhysicsBodyDesc* body = physics.AddBody();
            auto pole = std::make_unique<EPhysicsGeomDesc>();
            pole->mClass = PHYS_GEOM_BOX;
            pole->mSize = VisVector_cl(8, 8, 300, 1);
            pole->mPosition = VisVector_cl(0, 0, 150, 1);
            body->AddGeom(std::move(pole));
            auto arm = std::make_unique<EPhysicsGeomDesc>();
            arm->mClass = PHYS_GEOM_BOX;
            arm->mSize = VisVector_cl(75, 20, 14, 1);
            arm->mPosition = VisVector_cl(37.5f, 0, 291, 1);
            body->AddGeom(std::move(arm));
        } else if (name.find("trafficlight") != std::string::npos) {
            ObjLight(*p, ELightDefinition::kTrafficGreen, 9, 0, 193, 0xFF20FF40u, 0, 0, 32);
            ObjLight(*p, ELightDefinition::kTrafficYellow, 9, 0, 215, 0xFFFFD020u, 0, 0, 32);
            ObjLight(*p, ELightDefinition::kTrafficRed, 9, 0, 237, 0xFFFF2020u, 0, 0, 32);
        }
        if (!SavePrototype(out, *p, rel)) return false;
    }
    for (const ObjEquipmentKind& k : ObjEquipment()) {
        if (!*k.prototype) continue;
        const std::string rel = std::string("Objects/Equipment/") + k.prototype;
        auto p = NewPrototype(out, EPrototype::kObject, rel);
        if (!p) return false;
        p->mModelName = ObjW(std::string("mod:Models/Objects/Equipment/") + k.model + ".MODEL");
        p->mFlags = k.flags | EPrototype::kUseable;
        p->mCastShadow = false;
        // What is thrown flies on a moving body of its own: a box of its model's size (a
        // prototype without a body gets a still one when it is placed).
        if (std::string(k.prototype) == "bottle" || std::string(k.prototype) == "demonstr_brick01") {
            const bool bottle = std::string(k.prototype) == "bottle";
            EPhysicsObjectDesc& physics = p->GetPhysics();
            physics.mLoaded = physics.mEnabled = true;
            physics.mStatic = false;
            auto box = std::make_unique<EPhysicsGeomDesc>();
            box->mClass = PHYS_GEOM_BOX;
            box->mSize = bottle ? VisVector_cl(6, 6, 21, 1) : VisVector_cl(10, 5, 3, 1);
            box->mPosition = VisVector_cl(0, 0, bottle ? 10.5f : 1.5f, 1);
            box->mMass = bottle ? 1.0f : 2.0f;
            physics.AddBody()->AddGeom(std::move(box));
        }
        if (!SavePrototype(out, *p, rel)) return false;
    }
    return true;
}

// ---- Units ------------------------------------------------------------------------------

// A picture of a unit: a panel in the department's colour with a short label.
bool ObjPicture(MediaOut& out, const std::string& file, int w, int h, uint32_t colour,
                const std::string& label, int state) {
    const Colour fill{float(colour >> 16 & 255) / 255, float(colour >> 8 & 255) / 255,
                      float(colour & 255) / 255};
    const Colour ink{1, 1, 1};
    const float shade = state == 1 ? 1.15f : state == 2 ? 0.8f : state == 3 ? 0.5f : 1.0f;
    Image img =
        DrawPicture(w, h, "panel", {Scale(fill, shade), state == 3 ? Grey(ink) : ink}, {1, 1}, label, 0);
    return out.Write(file, WriteDds(img, DdsFormat::Bgra8));
}

struct ObjUnitPerson {
    const char* dept; // folder below Personnel/
    const char* dir;
    const char* id;
    const char* prototype;
    const char* big;
    uint32_t colour;
    int price;
};

struct ObjUnitVehicle {
    const char* dept;
    const char* dir;
    const char* id;
    const char* prototype;
    uint32_t colour;
    int price, space, loadspace, speed;
    std::vector<std::pair<const char*, int>> crew;
    std::vector<const char*> equipment;
    // Not in the order menus (a vehicle that comes with its transporter).
    bool hidden = false;
};

struct ObjUnitItem {
    const char* dir;
    const char* id;
    const char* prototype;
};

const ObjUnitItem kObjItems[] = {
    {"fireextinguisher", "FIREEXTINGUISHER", "mod:Prototypes/Objects/Equipment/fireextinguisher.q4p"},
    {"firehose", "FIREHOSE", "mod:Prototypes/Objects/Equipment/firehose01.q4p"},
    {"fireaxe", "FIREAXE", "mod:Prototypes/Objects/Equipment/fireaxe.q4p"},
    {"emcase", "EMCASE", "mod:Prototypes/Objects/Equipment/emcase.q4p"},
    {"stretcher", "STRETCHER", "mod:Prototypes/Objects/Equipment/stretcher.q4p"},
    {"roadblock", "ROADBLOCK", "mod:Prototypes/Objects/Equipment/roadblock.q4p"},
    {"barriertape", "BARRIERTAPE", "mod:Prototypes/Objects/Equipment/barrier_tape2.q4p"},
};

const ObjUnitPerson kObjPersonnel[] = {
    {"Fire Department", "Firefighter", "Firefighter",
     "mod:Prototypes/Persons/Fire Department/firefighter.q4p", "ff", kObjRed, 100},
    {"Ambulance", "Paramedic", "Paramedic", "mod:Prototypes/Persons/Ambulance/paramedic.q4p", "pm", 0xE07020,
     100},
    {"Police", "Officer", "Officer", "mod:Prototypes/Persons/Police/officer.q4p", "po", kObjBlue, 100},
    // The paramedic with the stretcher (his prototype, with its moves, comes with the fourth
    // mission's media): he lifts a treated patient onto it and carries him aboard.
    {"Ambulance", "StretcherBearer", "StretcherBearer",
     "mod:Prototypes/Persons/Ambulance/stretcherbearer_m04.q4p", "pm", 0xE07020, 100},
    // The firefighter under breathing apparatus the training's engine carries; he looks
    // like his fellows until he has a model of his own.
    {"Fire Department", "FirefighterMask", "FirefighterMask",
     "mod:Prototypes/Persons/Fire Department/firefighter.q4p", "ff", kObjRed, 100},
    // The firefighter in the suit against chemicals (the meteor mission's rescue truck
    // brings two): he puts out fires and goes into poison unharmed, and carries no shears;
    // he looks like his fellows.
    {"Fire Department", "FirefighterABC", "FirefighterABC",
     "mod:Prototypes/Persons/Fire Department/firefighterabc.q4p", "ff", kObjRed, 100},
    // The diver rides in the boat's transporter, in a seat its crew gives up for him.
    {"Fire Department", "Diver", "Diver", "mod:Prototypes/Persons/Fire Department/diver.q4p", "dv", kObjRed,
     150},
    // The crews of the replacements the third and fourth campaign missions call in: the
    // engineer who works switches and repairs, and the dog handler who leads a rescue dog
    // (his vehicle brings the dog along). Their prototypes come with those missions' media.
    {"TEC", "Engineer", "Engineer", "mod:Prototypes/Persons/TEC/engineer_m03.q4p", "en", kObjBlue, 120},
    {"Police", "DogLeader", "DogLeader", "mod:Prototypes/Persons/Police/dogleader_m04.q4p", "dl", kObjBlue,
     130},
    // The officers the fourth campaign mission's team van brings when its own are hurt:
    // one who throws flash grenades and one who takes the aimed shot.
    {"Police", "FlashGrenadeShooter", "FlashGrenadeShooter",
     "mod:Prototypes/Persons/Police/flashgrenadeshooter_m04.q4p", "fg", kObjBlue, 120},
    {"Police", "SharpShooter", "SharpShooter", "mod:Prototypes/Persons/Police/sharpshooter_m04.q4p", "ss",
     kObjBlue, 130},
    {"Police", "Negotiator", "Negotiator", "mod:Prototypes/Persons/Police/negotiator.q4p", "ng", kObjBlue,
     150},
};

const std::vector<ObjUnitVehicle>& ObjUnitVehicles() {
    static const std::vector<ObjUnitVehicle> v = {
        {"Fire Department",
         "FireTruck",
         "FireTruck",
         "mod:Prototypes/Vehicles/Fire Department/firetruck.q4p",
         kObjRed,
         1200,
         4,
         0,
         90,
         {{"Firefighter", 4}},
         {"FIREEXTINGUISHER", "FIREHOSE", "FIREAXE", "BARRIERTAPE"}},
        {"Fire Department",
         "TankEngine",
         "TankEngine",
         "mod:Prototypes/Vehicles/Fire Department/tlf.q4p",
         kObjRed,
         1500,
         2,
         0,
         90,
         {{"Firefighter", 2}},
         {"FIREEXTINGUISHER"}},
        // The ambulance brings the stretcher bearers, who carry a treated patient aboard and
        // board it again; the paramedics who heal come in the intensive-care ambulance (in
        // the campaign also in the doctor's car).
        {"Ambulance",
         "AmbulanceCar",
         "AmbulanceCar",
         "mod:Prototypes/Vehicles/Ambulance/rtw.q4p",
         0xE07020,
         800,
         2,
         1,
         100,
         {{"StretcherBearer", 2}},
         {"EMCASE", "STRETCHER"}},
        {"Ambulance",
         "IntensiveCare",
         "IntensiveCare",
         "mod:Prototypes/Vehicles/Ambulance/itw.q4p",
         0xC03030,
         1100,
         2,
         1,
         90,
         {{"Paramedic", 2}},
         {"EMCASE", "STRETCHER"}},
        {"Police",
         "PatrolCar",
         "PatrolCar",
         "mod:Prototypes/Vehicles/Police/patrolcar.q4p",
         kObjBlue,
         600,
         2,
         0,
         120,
         {{"Officer", 2}},
         {"ROADBLOCK", "BARRIERTAPE"}},
        {"Fire Department",
         "Ladder",
         "Ladder",
         "mod:Prototypes/Vehicles/Fire Department/dlk.q4p",
         kObjRed,
         2000,
         2,
         0,
         80,
         {{"Firefighter", 2}},
         {}},
        {"Fire Department",
         "rw",
         "rw",
         "mod:Prototypes/Vehicles/Fire Department/rw.q4p",
         kObjRed,
         1200,
         6,
         0,
         90,
         {{"Firefighter", 6}},
         {"FIREAXE"}},
        // The support vehicles a player orders: decontamination and hose connectors. Their
        // folders sort after the fire truck's, which heads the fire department's browser.
        // The decontamination truck is crewed by firefighters in chemical suits.
        {"Fire Department",
         "HazmatTruck",
         "DekonTruck",
         "mod:Prototypes/Vehicles/Fire Department/dekon.q4p",
         kObjRed,
         1400,
         2,
         4,
         90,
         {{"FirefighterABC", 2}},
         {}},
        {"Fire Department",
         "HoseTruck",
         "HoseTruck",
         "mod:Prototypes/Vehicles/Fire Department/gtf.q4p",
         kObjRed,
         1000,
         2,
         0,
         90,
         {{"Firefighter", 2}},
         {"FIREHOSE"}},
        // The fire plane flies in over its target, drops its water once and flies home.
        {"Fire Department",
         "WaterBomber",
         "FirePlane",
         "mod:Prototypes/Vehicles/Fire Department/lf.q4p",
         kObjRed,
         2500,
         1,
         0,
         200,
         {{"Firefighter", 1}},
         {}},
        // The crane truck, worked by two firefighters until the relief has personnel of its own.
        {"TEC",
         "Crane",
         "Crane",
         "mod:Prototypes/Vehicles/TEC/bkf.q4p",
         0x1F5FE0,
         2500,
         2,
         0,
         70,
         {{"Firefighter", 2}},
         {}},
        // The boat transporter with its motor boat, the fire boat, the wheel-loader
        // transporter with its loader and the bridge layer; the boat and the loader come
        // with their transporters only.
        {"Fire Department",
         "FMB",
         "FMB",
         "mod:Prototypes/Vehicles/Fire Department/fmb.q4p",
         kObjRed,
         900,
         4,
         2,
         90,
         {{"Firefighter", 4}},
         {},
         true},
        {"TEC",
         "RL",
         "RL",
         "mod:Prototypes/Vehicles/TEC/rl.q4p",
         0xF2C81E,
         900,
         1,
         0,
         45,
         {{"Firefighter", 1}},
         {},
         true},
        {"Fire Department",
         "TFMB",
         "TFMB",
         "mod:Prototypes/Vehicles/Fire Department/tfmb.q4p",
         kObjRed,
         1800,
         2,
         0,
         80,
         {{"Firefighter", 2}, {"Diver", 0}},
         {}},
        {"Fire Department",
         "FLB",
         "FLB",
         "mod:Prototypes/Vehicles/Fire Department/flb.q4p",
         kObjRed,
         2500,
         2,
         0,
         60,
         {{"Firefighter", 2}},
         {"FIREEXTINGUISHER"}},
        {"TEC",
         "TRL",
         "TRL",
         "mod:Prototypes/Vehicles/TEC/trl.q4p",
         0x1F3F9A,
         1600,
         1,
         0,
         70,
         {{"Firefighter", 1}},
         {}},
        {"TEC",
         "BLF",
         "BLF",
         "mod:Prototypes/Vehicles/TEC/blf.q4p",
         0x1F3F9A,
         2200,
         2,
         0,
         70,
         {{"Firefighter", 2}},
         {}},
        // The negotiator's car, whose one seat is his (its folder after the patrol car's,
        // which heads the police browser).
        {"Police",
         "PoliceNegotiator",
         "PoliceNegotiator",
         "mod:Prototypes/Vehicles/Police/negotiatorcar.q4p",
         kObjBlue,
         700,
         1,
         0,
         120,
         {{"Negotiator", 1}},
         {}},
        // The getaway car the hostage taker demands, driven in by a negotiator who leaves it
        // for him: he carries no weapon, so the taker lets him come and go (its folder after
        // the patrol car's, which heads the police browser).
        {"Police",
         "PoliceGetawayCar",
         "PoliceGetawayCar",
         "mod:Prototypes/Vehicles/Police/getawaycar.q4p",
         kObjGetawayGrey,
         500,
         1,
         0,
         120,
         {{"Negotiator", 1}},
         {}},
        // The van that brings the police drone and its thermal camera.
        {"Police",
         "SEKDF",
         "SEKDF",
         "mod:Prototypes/Vehicles/Police/sekdf.q4p",
         kObjNavy,
         1800,
         2,
         0,
         100,
         {{"Officer", 2}},
         {}},
        // The training's helicopter, which no order menu offers.
        {"Ambulance",
         "TrainingHelicopter",
         "TrainingHelicopter",
         "mod:Prototypes/Vehicles/Ambulance/rhct.q4p",
         0xE07020,
         2500,
         2,
         1,
         160,
         {{"Paramedic", 1}, {"StretcherBearer", 1}},
         {"EMCASE"},
         true},
        // The helicopters a free play can call.
        {"Ambulance",
         "RescueHelicopter",
         "RescueHelicopter",
         "mod:Prototypes/Vehicles/Ambulance/rhc.q4p",
         0xE07020,
         2500,
         2,
         1,
         160,
         {{"Paramedic", 2}},
         {"EMCASE"}},
        {"Police",
         "PoliceHelicopter",
         "PoliceHelicopter",
         "mod:Prototypes/Vehicles/Police/phc.q4p",
         kObjBlue,
         2200,
         2,
         0,
         170,
         {{"Officer", 2}},
         {}},
        // The rope rescue helicopter is the technical relief's: its engineers are the ones it
        // lets down on its rope, and the ones who board it again.
        {"Fire Department",
         "RopeHelicopter",
         "RopeHelicopter",
         "mod:Prototypes/Vehicles/Fire Department/bh.q4p",
         kObjRed,
         3000,
         2,
         1,
         150,
         {{"Engineer", 2}},
         {}},
        // The horse-drawn engine, with its driver; its firefighter rides on the box.
        {"Fire Department",
         "HorseEngine",
         "HorseEngine",
         "mod:Prototypes/Vehicles/Fire Department/tlf_historic.q4p",
         0x8A1212,
         900,
         1,
         0,
         50,
         {{"Firefighter", 1}},
         {}},
        // The special police helicopter with the officers it lets down on its rope, and the
        // fire brigade's drone van with its drone (its folder after the fire truck's, which
        // heads the browser).
        {"Police",
         "SpecialPoliceHelicopter",
         "SpecialPoliceHelicopter",
         "mod:Prototypes/Vehicles/Police/sekhc.q4p",
         kObjNavy,
         3200,
         4,
         0,
         170,
         {{"Officer", 4}},
         {}},
        {"Fire Department",
         "lfkf",
         "CommandCar",
         "mod:Prototypes/Vehicles/Fire Department/lfkf.q4p",
         kObjRed,
         1200,
         1,
         0,
         130,
         {{"Firefighter", 1}},
         {}},
        {"Fire Department",
         "lhkf",
         "AirCommandCar",
         "mod:Prototypes/Vehicles/Fire Department/lhkf.q4p",
         kObjRed,
         1600,
         2,
         0,
         110,
         {{"Firefighter", 2}},
         {}},
        {"Fire Department",
         "lhf",
         "FireHelicopter",
         "mod:Prototypes/Vehicles/Fire Department/lhf.q4p",
         kObjRed,
         3500,
         1,
         0,
         160,
         {{"Firefighter", 1}},
         {}},
        {"Fire Department",
         "FWDF",
         "FireDroneVan",
         "mod:Prototypes/Vehicles/Fire Department/fwdf.q4p",
         kObjRed,
         1800,
         2,
         0,
         100,
         {{"Firefighter", 2}},
         {}},
        // The doctor's car of the campaign's maps (its body comes with the second mission's
        // media): it brings the paramedic who heals, beside the ambulance whose stretcher
        // bearers carry the treated away. Missions park it or call it in; nobody orders it.
        {"Ambulance",
         "nef",
         "nef",
         "mod:Prototypes/Vehicles/Ambulance/nef.q4p",
         0xE07020,
         700,
         2,
         0,
         110,
         {{"Paramedic", 2}},
         {"EMCASE"},
         true},
        // The replacements the third and fourth campaign missions call in, with their crews:
        // the engineers' vehicle, the dog handlers' car and the police's team van. Missions bring them;
        // nobody orders them.
        {"TEC",
         "ekw",
         "ekw",
         "mod:Prototypes/Vehicles/TEC/ekw.q4p",
         kObjBlue,
         1500,
         1,
         0,
         90,
         {{"Engineer", 1}},
         {},
         true},
        {"Police",
         "rhf",
         "rhf",
         "mod:Prototypes/Vehicles/Police/rhf.q4p",
         kObjBlue,
         1300,
         1,
         1,
         110,
         {{"DogLeader", 1}},
         {},
         true},
        {"Police",
         "sw",
         "sw",
         "mod:Prototypes/Vehicles/Police/sw.q4p",
         kObjBlue,
         1200,
         2,
         0,
         110,
         {{"FlashGrenadeShooter", 1}, {"SharpShooter", 1}},
         {},
         true},
    };
    return v;
}

BLXmlElement* ObjValue(BLXmlElement* parent, const char* name, int value) {
    auto* e = new BLXmlElement(name);
    e->SetAttribute("value", value);
    parent->LinkEndChild(e);
    return e;
}

bool ObjSaveXml(MediaOut& out, BLXmlDocument& doc, const std::string& relative) {
    std::string disk;
    if (!out.MakeFolders(relative.substr(0, relative.rfind('/')), disk)) return false;
    const std::string name = "mod:" + relative;
    if (!doc.SaveFile(std::u16string(name.begin(), name.end()).c_str()))
        return ObjFail(out, relative + ": cannot write the file");
    return out.Record(relative);
}

BLXmlElement* ObjFreeplayEntry(BLXmlDocument& doc, const char* id) {
    auto* unit = new BLXmlElement("unit");
    unit->SetAttribute("id", id);
    doc.LinkEndChild(unit);
    auto* fp = new BLXmlElement("freeplay");
    unit->LinkEndChild(fp);
    auto* missions = new BLXmlElement("missions");
    missions->SetAttribute("value", "0");
    fp->LinkEndChild(missions);
    return missions;
}

// The campaign's missions offer a unit as free play does (one entry, index 0, for every
// mission) until a mission's own list says otherwise: a mission's vehicles find their crews.
void ObjCampaignAsFreeplay(BLXmlDocument& doc, const BLXmlElement* missions) {
    auto* campaign = new BLXmlElement("campaign");
    doc.RootElement()->LinkEndChild(campaign);
    auto* own = static_cast<BLXmlElement*>(missions->Clone());
    // The transevac missions name themselves: their transport menus list the units a
    // mission names.
    std::string value = "0";
    for (const TransaidMission& m : TransaidMissions())
        if (m.index != 0) value.append(" ").append(std::to_string(m.index));
    own->SetAttribute("value", value.c_str());
    campaign->LinkEndChild(own);
}

bool ObjWriteUnits(MediaOut& out) {
    for (const ObjUnitItem& e : kObjItems) {
        const std::string folder = std::string("Units/Equipment/") + e.dir + "/";
        BLXmlDocument doc;
        auto* unit = new BLXmlElement("unit");
        unit->SetAttribute("id", e.id);
        unit->SetAttribute("prototype", e.prototype);
        doc.LinkEndChild(unit);
        if (!ObjSaveXml(out, doc, folder + "unit.xml")) return false;
        // The buttons show the pictures at their own size (the vehicle info panel's
        // equipment buttons are 42 x 42): a larger picture would be cut, not scaled.
        for (const char* pic : {"icon", "icon_active", "icon_down", "unit"}) {
            const int size = std::string(pic) == "unit" ? 64 : 42;
            if (!ObjPicture(out, folder + pic + ".dds", size, size, 0x3A4A5A, std::string(e.id).substr(0, 2),
                            std::string(pic) == "icon_down" ? 2 : 0))
                return false;
        }
    }
    for (const ObjUnitPerson& u : kObjPersonnel) {
        const std::string folder = std::string("Units/Personnel/") + u.dept + "/" + u.dir + "/";
        BLXmlDocument doc;
        BLXmlElement* entry = ObjFreeplayEntry(doc, u.id);
        auto* proto = new BLXmlElement("prototype");
        proto->SetAttribute("name", u.prototype);
        entry->LinkEndChild(proto);
        ObjValue(entry, "price", u.price);
        ObjValue(entry, "space", 1);
        ObjCampaignAsFreeplay(doc, entry);
        if (!ObjSaveXml(out, doc, folder + "unit.xml")) return false;
        const std::string big = u.big, label = std::string(u.id).substr(0, 2);
        struct Pic {
            std::string name;
            int w, h, state;
        };
        std::vector<Pic> pics = {
            {"icon", 64, 64, 0}, {"unit", 128, 128, 0}, {"big_" + big, 64, 80, 0}, {"big_order", 64, 80, 0}};
        for (auto [suffix, state] : {std::pair{"on", 0}, {"ov", 1}, {"cl", 2}, {"dis", 3}})
            pics.push_back({"browser_" + big + "_" + suffix, 96, 64, state});
        for (auto [suffix, state] : {std::pair{"on", 0}, {"ov", 1}, {"cl", 2}, {"inactive", 3}})
            pics.push_back({"icon_" + big + "_" + suffix, 48, 48, state});
        for (auto [suffix, state] : {std::pair{"on", 0}, {"ov", 1}, {"cl", 2}})
            pics.push_back(
                {std::string("icon_infobar_") + suffix, 36, 28, state}); // a seat of the unit panel
        for (const Pic& p : pics)
            if (!ObjPicture(out, folder + p.name + ".dds", p.w, p.h, u.colour, label, p.state)) return false;
    }
    for (const ObjUnitVehicle& v : ObjUnitVehicles()) {
        const std::string folder = std::string("Units/Vehicles/") + v.dept + "/" + v.dir + "/";
        BLXmlDocument doc;
        BLXmlElement* entry = ObjFreeplayEntry(doc, v.id);
        auto* proto = new BLXmlElement("prototype");
        proto->SetAttribute("name", v.prototype);
        entry->LinkEndChild(proto);
        ObjValue(entry, "price", v.price);
        ObjValue(entry, "space", v.space);
        ObjValue(entry, "loadspace", v.loadspace);
        ObjValue(entry, "speed", v.speed);
        if (v.hidden) ObjValue(entry, "hidden", 1);
        auto writeCrew = [](BLXmlElement* block, const std::vector<std::pair<const char*, int>>& list) {
            auto* crew = new BLXmlElement("personnel");
            block->LinkEndChild(crew);
            for (const auto& [id, count] : list) {
                auto* c = new BLXmlElement("unit");
                c->SetAttribute("id", id);
                ObjValue(c, "defaultcount", count);
                crew->LinkEndChild(c);
            }
        };
        writeCrew(entry, v.crew);
        auto* items = new BLXmlElement("equipment");
        entry->LinkEndChild(items);
        for (const char* id : v.equipment) {
            auto* c = new BLXmlElement("unit");
            c->SetAttribute("id", id);
            items->LinkEndChild(c);
        }
        ObjCampaignAsFreeplay(doc, entry);
        if (!ObjSaveXml(out, doc, folder + "unit.xml")) return false;
        const std::string label = std::string(v.id).substr(0, 2);
        struct Pic {
            std::string name;
            int w, h, state;
        };
        std::vector<Pic> pics = {
            {"icon", 64, 64, 0}, {"unit", 128, 128, 0}, {"info", 128, 96, 0}, {"big", 64, 80, 0}};
        for (auto [suffix, state] : {std::pair{"on", 0}, {"dis", 3}, {"ov", 1}, {"cl", 2}})
            pics.push_back({std::string("browser_") + suffix, 128, 64, state});
        for (auto [suffix, state] : {std::pair{"on", 0}, {"ov", 1}, {"cl", 2}})
            pics.push_back({std::string("icon_") + suffix, 48, 48, state});
        for (const Pic& p : pics)
            if (!ObjPicture(out, folder + p.name + ".dds", p.w, p.h, v.colour, label, p.state)) return false;
    }
    // The freeplay base: what a new shift finds at the base. Every unit is listed (a unit
    // the base does not list cannot be had in free play); the first response stands ready
    // (a fire truck, a tank engine, an equipment truck, an ambulance with its stretcher
    // bearers, an intensive-care ambulance whose paramedics heal, and a patrol car) and the
    // rest is bought: the six leave room in the 30 parking places for one of every unit
    // besides. Every free-play map, single and multiplayer.
    auto startCount = [](const std::string& prototype) {
        static const char* const ready[] = {"Fire Department/firetruck.q4p",
                                            "Fire Department/tlf.q4p",
                                            "Fire Department/rw.q4p",
                                            "Ambulance/rtw.q4p",
                                            "Ambulance/itw.q4p",
                                            "Police/patrolcar.q4p"};
        for (const char* file : ready)
            if (prototype == std::string("mod:Prototypes/Vehicles/") + file) return 1;
        return 0;
    };
    for (const std::string file :
         {"1", "1_mp", "2", "2_mp", "3", "3_mp", "4", "4_mp", "5", "5_mp", "6", "6_mp"}) {
        BLXmlDocument doc;
        auto* root = new BLXmlElement("freeplaybase");
        doc.LinkEndChild(root);
        for (const ObjUnitVehicle& v : ObjUnitVehicles()) {
            if (v.hidden) continue;
            auto* e = new BLXmlElement("vehicle");
            e->SetAttribute("prototype", v.prototype);
            e->SetAttribute("count", startCount(v.prototype));
            root->LinkEndChild(e);
        }
        if (!ObjSaveXml(out, doc, "Specs/freeplaybase_map" + file + ".xml")) return false;
    }
    return true;
}

// The lights' pictures the light records name by default: the glow around a lamp
// (corona), the pool a lamp throws (light map) and the lit window pane.
bool ObjWriteLightPictures(MediaOut& out) {
    auto soft = [](int size, float roundness) {
        Image img(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float dx = std::fabs((float(x) + 0.5f) / float(size) * 2 - 1),
                            dy = std::fabs((float(y) + 0.5f) / float(size) * 2 - 1);
                // roundness 1: a disc; 0: a square with soft edges.
                const float r = roundness * std::sqrt(dx * dx + dy * dy) + (1 - roundness) * std::max(dx, dy);
                const float v = std::clamp(1 - r, 0.0f, 1.0f);
                uint8_t* p = img.At(x, y);
                p[0] = p[1] = p[2] = 255, p[3] = uint8_t(std::lround(v * v * 255));
            }
        return img;
    };
    return out.Write("Textures/Coronas/corona0.tga", WriteTga(soft(64, 1))) &&
           out.Write("Textures/lightmaps/lightmap0_nos3tc.tga", WriteTga(soft(64, 1))) &&
           out.Write("Textures/lightmaps/rectangle2.tga", WriteTga(soft(32, 0.2f)));
}

// What a vehicle that burns out leaves behind as it blows up (the vehicles' own default
// effect names): one batch of fire balls and a slower column of smoke.
bool ObjWriteExplosions(MediaOut& out) {
    std::string folder;
    if (!out.MakeFolders("Emitters", folder)) return false;
    for (const char* name : {"explosioncar01", "explosioncar02"}) {
        ParticleEffectTemplate effect{BLString(name)};
        ParticleLayerSettings* fire = effect.AddLayer();
        fire->mEmissionType = 0;
        fire->mMaxParticles = fire->mBirthRate = 30;
        fire->mLifetime = 0.8f, fire->mLifetimeVariation = 0.3f;
        fire->mSpeedStart = 300, fire->mSpeedEnd = 40, fire->mSpeedVariation = 100;
        fire->mDirectionVariation = VisVector_cl(1, 1, 0.5f);
        fire->mSizeStart = 80, fire->mSizeEnd = 220;
        fire->mBlending = 1;
        fire->mRed.Set(255.0f, {1.0f, 1.0f});
        fire->mGreen.Set(255.0f, {0.7f, 0.2f});
        fire->mBlue.Set(255.0f, {0.2f, 0.0f});
        fire->mAlpha.Set(255.0f, {1.0f, 0.0f});
        SizeAndSpeedCurves(*fire);
        ParticleLayerSettings* smoke = effect.AddLayer();
        smoke->mEmissionType = 0;
        smoke->mMaxParticles = smoke->mBirthRate = 20;
        smoke->mLifetime = 4, smoke->mLifetimeVariation = 1;
        smoke->mSpeedStart = 80, smoke->mSpeedEnd = 20;
        smoke->mSizeStart = 150, smoke->mSizeEnd = 500;
        smoke->mRed.Set(255.0f, {0.25f, 0.4f});
        smoke->mGreen.Set(255.0f, {0.25f, 0.4f});
        smoke->mBlue.Set(255.0f, {0.25f, 0.4f});
        smoke->mAlpha.Set(255.0f, {0.8f, 0.0f});
        smoke->mStartColor[3] = 204;
        SizeAndSpeedCurves(*smoke);
        const std::string file = std::string("Emitters/") + name + ".xml";
        if (!effect.Save(BLString(("base:" + file).c_str())) || !out.Record(file))
            return ObjFail(out, "cannot save the effect " + file);
    }
    return true;
}

} // namespace

bool WriteObjects(MediaOut& out, const std::vector<PersonAnimation>& animations) {
    std::set<uint32_t> colours, written;
    std::string error;
    for (const NamedModel& m : MakeObjectModels()) {
        const std::vector<uint8_t> bytes = WriteGlb(m.model, error);
        if (bytes.empty()) return ObjFail(out, m.file + ": " + error);
        if (!out.Write(m.file, bytes)) return false;
        CollectColours(m.model, colours);
    }
    return WriteColourTextures(out, colours, written) && ObjWritePersons(out, animations) &&
           ObjWriteVehicles(out) && ObjWriteHouses(out) && ObjWriteObjects(out) && ObjWriteUnits(out) &&
           ObjWriteExplosions(out) && ObjWriteLightPictures(out) && HeliWritePrototypes(out);
}

} // namespace mediagen
