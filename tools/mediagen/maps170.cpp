#include "tools/mediagen/maps170.h"

#include "Game/prototypes/prototype.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/towndistricts.h"

namespace mediagen {
namespace {

constexpr uint32_t kCivicWhite = 0xECEEEA, kCivicGlass = 0x2A3E52, kCivicRed = 0xD01E24,
                   kCivicGrey = 0x8A9096, kCivicBlue = 0x1E3C8A, kCivicDark = 0x202428, kCivicRoof = 0x5A5E64,
                   kBusGreen = 0x2E8A4E, kTaxiCream = 0xF2E6B0, kTrainRed = 0xB8262A, kTrainGrey = 0x9AA2AA;

// Rows of windows along both long sides and the front of a block of the size.
void CivicWindows(MeshKit& k, float hx, float hy, float height, float floor) {
    for (float z = floor * 0.4f; z + 60 < height; z += floor) {
        for (float y = -hy + 60; y + 60 < hy; y += 130) {
            k.Box(kCivicGlass, hx, y, z, hx + 2, y + 70, z + 60);
            k.Box(kCivicGlass, -hx - 2, y, z, -hx, y + 70, z + 60);
        }
        for (float x = -hx + 60; x + 60 < hx; x += 130) {
            k.Box(kCivicGlass, x, -hy - 2, z, x + 70, -hy, z + 60);
            k.Box(kCivicGlass, x, hy, z, x + 70, hy + 2, z + 60);
        }
    }
}

// The hospital: a white block of three floors, a red cross on the front above the
// ambulance entrance and its canopy, a red cross on the flat roof for the helicopters.
GlbModel Maps170Hospital() {
    MeshKit k;
    const float hx = kTownHospitalSize[0] / 2, hy = kTownHospitalSize[1] / 2, h = kTownHospitalSize[2];
    k.Box(kCivicWhite, -hx, -hy, 0, hx, hy, h);
    k.Box(kCivicGrey, -hx - 4, -hy - 4, h, hx + 4, hy + 4, h + 12);
    CivicWindows(k, hx, hy, h, 150);
    // The entrance: doors, the canopy on two posts, and the cross over it.
    k.Box(kCivicGlass, hx, -90, 0, hx + 3, 90, 110);
    k.Box(kCivicGrey, hx, -160, 120, hx + 150, 160, 134);
    for (float y : {-150.0f, 140.0f}) k.Box(kCivicGrey, hx + 130, y, 0, hx + 140, y + 10, 120);
    k.Box(kCivicRed, hx + 2, -20, 300, hx + 6, 20, 400);
    k.Box(kCivicRed, hx + 2, -50, 330, hx + 6, 50, 370);
    // The roof's cross.
    k.Box(kCivicRed, -30, -120, h + 12, 30, 120, h + 14);
    k.Box(kCivicRed, -120, -30, h + 12, 120, 30, h + 14);
    return k.Finish();
}

// The police station: a grey block of four floors with a blue band round it, a blue lamp
// over the door and the garage doors for the patrol cars beside it.
GlbModel Maps170PoliceStation() {
    MeshKit k;
    const float hx = kTownPoliceStationSize[0] / 2, hy = kTownPoliceStationSize[1] / 2,
                h = kTownPoliceStationSize[2];
    k.Box(0xB8BCC0, -hx, -hy, 0, hx, hy, h);
    k.Box(kCivicBlue, -hx - 3, -hy - 3, h - 60, hx + 3, hy + 3, h - 30);
    k.Gable(kCivicRoof, -hx - 10, -hy - 10, hx + 10, hy + 10, h, 70);
    CivicWindows(k, hx, hy, h - 60, 120);
    k.Box(kCivicDark, hx, -40, 0, hx + 3, 40, 110);
    k.Box(kCivicBlue, hx + 3, -25, 120, hx + 20, 25, 150);
    for (float y : {-hy + 40, hy - 240}) k.Box(kCivicGrey, hx, y, 0, hx + 3, y + 200, 130);
    return k.Finish();
}

} // namespace

// The city bus: a long green box on low wheels, a window band, the doors on its right.
GlbModel Maps170Bus() {
    MeshKit k;
    k.Box(kBusGreen, -280, -60, 22, 280, 60, 160);
    k.Box(kCivicWhite, -280, -61, 22, 280, 61, 50);
    k.Box(kCivicGlass, -250, -62, 95, 250, 62, 145);
    k.Box(kCivicGlass, 280, -50, 70, 282, 50, 150);
    for (float x : {-120.0f, 170.0f}) k.Box(kCivicDark, x, -62, 25, x + 60, -61, 145);
    k.Box(kCivicRoof, -200, -45, 160, 120, 45, 172);
    return k.Finish();
}

// The taxi: a cream saloon with its lit sign on the roof.
GlbModel Maps170Taxi() {
    MeshKit k;
    k.Box(kTaxiCream, -112, -44, 16, 112, 44, 50);
    k.Wedge(kTaxiCream, -70, -42, 50, 60, 42, 84, 30);
    k.Box(kCivicGlass, -68, -43, 54, 28, 43, 80);
    k.Box(0xF8D020, -14, -16, 84, 14, 16, 98);
    k.Box(kCivicDark, -6, -17, 86, 6, 17, 94);
    return k.Finish();
}

// The train's locomotive, red, facing +x, its middle at the origin.
GlbModel Maps170Train() {
    MeshKit k;
    k.Box(kCivicDark, -180, -60, 10, 120, 60, 30);
    k.Box(kTrainRed, -180, -70, 30, 120, 70, 210);
    k.Wedge(kTrainRed, 120, -70, 30, 180, 70, 170, 140);
    k.Box(kCivicGlass, 110, -60, 150, 142, 60, 200);
    return k.Finish();
}

// A grey coach with its window band, its middle at the origin.
GlbModel Maps170Coach() {
    MeshKit k;
    const float h = kTownCoachLength / 2;
    k.Box(kCivicDark, -h + 10, -60, 10, h - 10, 60, 30);
    k.Box(kTrainGrey, -h, -70, 30, h, 70, 220);
    k.Box(kCivicGlass, -h + 20, -72, 120, h - 20, 72, 180);
    k.Box(kTrainRed, -h, -72, 40, h, 72, 60);
    return k.Finish();
}

bool WriteMaps170Houses(MediaOut& out) {
    const std::string hospital = "Models/Houses/Public/hospital01.MODEL",
                      police = "Models/Houses/Public/policestation01.MODEL";
    const float hx = kTownHospitalSize[0] / 2, px = kTownPoliceStationSize[0] / 2;
    // Both are as large as the plain house whose place they took in the first town and burn
    // where it burned (two points, low and high, along one side, reaching as far), so that a
    // fire there starts and is fought from the same street; the flames show at the nearer
    // end wall.
    return TownWriteModels(out, {{hospital, Maps170Hospital()}, {police, Maps170PoliceStation()}}) &&
           TownWritePrototype(
               out, EPrototype::kHouse, kTownHospital, hospital,
               {{-150, -125, 70, 225, -(hx - 150 + 15)}, {150, -125, 220, 225, hx - 150 + 15}}) &&
           TownWritePrototype(
               out, EPrototype::kHouse, kTownPoliceStation, police,
               {{-200, -162.5f, 70, 292.5f, -(px - 200 + 15)}, {200, -162.5f, 220, 292.5f, px - 200 + 15}});
}

} // namespace mediagen
