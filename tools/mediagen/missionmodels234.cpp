#include "tools/mediagen/missionmodels234.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/persons.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/towndistricts.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr float kMmPi = 3.14159265f;

constexpr uint32_t kWolfCoat = 0x6E6A64, kWolfBack = 0x4A4640, kWolfBelly = 0xBDB5A8, kWolfNose = 0x141414,
                   kWolfEye = 0xD8A020;
constexpr uint32_t kSnowWhite = 0xF4F6FA, kSnowShade = 0xD6DEE8;
constexpr uint32_t kWheelSteel = 0x9AA2AA, kWheelSpoke = 0x6A7078, kWheelCabin = 0xD8A020,
                   kWheelStand = 0x5A5E62, kLauncherOlive = 0x4A5A2A;
constexpr uint32_t kStretcherCanvas = 0xE07020, kStretcherBlanket = 0x5A6A8A, kStretcherFace = 0xD9A57F,
                   kStretcherHair = 0x3A2A1C;
constexpr uint32_t kMmNavy = 0x1A2A5A, kMmWhite = 0xF2F2EE, kMmGlass = 0x22303C, kMmChassis = 0x2A2A2A,
                   kMmSilver = 0xB8BCC2, kMmBlue = 0x1F5FE0, kMmLamp = 0xFFF4C0, kMmBrake = 0xB01010,
                   kMmRed = 0xC81E1E, kMmYellow = 0xF2C81E;
constexpr uint32_t kConvoyOrange = 0xE06A10, kConvoyAmber = 0xF0A020, kConvoyBed = 0x5A4A3A,
                   kConvoyPipe = 0x7A5A3A, kConvoySoot = 0x1E1C1A, kConvoyAsh = 0x3A3632,
                   kCableBlue = 0x2A5A8A;

// The persons' bones by index (the order of kPersonBones).
enum MmBone {
    kMmPelvis,
    kMmSpine,
    kMmChest,
    kMmNeck,
    kMmHead,
    kMmUpperArmL,
    kMmLowerArmL,
    kMmHandL,
    kMmUpperArmR,
    kMmLowerArmR,
    kMmHandR,
    kMmThighL,
    kMmCalfL,
    kMmFootL,
    kMmThighR,
    kMmCalfR,
    kMmFootR
};

// Where each bone of the wolf sits relative to its parent: the hips stay where the persons'
// are (the shared moves keep them there), the back runs forward from them, the front legs
// hang from the chest and the hind legs from the hips.
constexpr float kWolfRest[kPersonBoneCount][3] = {
    {0, 0, 47},  {-6, 0, -15}, {18, 0, 0},     {16, 0, 8},  {8, 0, 10},  {8, 6, -1},
    {0, 0, -14}, {0, 0, -13},  {8, -6, -1},    {0, 0, -14}, {0, 0, -13}, {-24, 6, -13},
    {0, 0, -15}, {0, 0, -15},  {-24, -6, -13}, {0, 0, -15}, {0, 0, -15},
};
constexpr int kWolfParents[kPersonBoneCount] = {
    -1,           kMmPelvis,    kMmSpine,  kMmChest,     kMmNeck,      kMmChest,
    kMmUpperArmL, kMmLowerArmL, kMmChest,  kMmUpperArmR, kMmLowerArmR, kMmPelvis,
    kMmThighL,    kMmCalfL,     kMmPelvis, kMmThighR,    kMmCalfR};

std::vector<GlbBone> WolfSkeleton() {
    std::vector<GlbBone> bones;
    for (int i = 0; i < kPersonBoneCount; ++i) {
        GlbBone b;
        b.name = kPersonBones[i];
        b.parent = kWolfParents[i];
        for (int k = 0; k < 3; ++k) b.translation[k] = kWolfRest[i][k];
        bones.push_back(b);
    }
    return bones;
}

// A pose: per bone a forward swing in degrees (a hanging leg's foot forwards, a forward
// part's tip upwards), a roll about the forward axis for the hips only, and the hips'
// offset from their rest place.
struct WolfPose {
    float fwd[kPersonBoneCount] = {};
    float roll = 0;
    float lift[3] = {0, 0, 0};
};

float MmSmooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

// The legs of a pair swing together; the lower leg folds back while the leg comes forward.
void WolfLeg(WolfPose& p, int upper, int lower, float swing, float fold) {
    p.fwd[upper] = swing;
    p.fwd[lower] = -fold * std::max(0.0f, swing);
}

WolfPose WolfPoseOf(const std::string& move, float u) {
    WolfPose p;
    const float s = std::sin(2 * kMmPi * u), c = std::cos(2 * kMmPi * u);
    if (move == "walk") {
        // Diagonal pairs: the left hind leg with the right front leg.
        WolfLeg(p, kMmThighL, kMmCalfL, 22 * s, 0.9f);
        WolfLeg(p, kMmUpperArmR, kMmLowerArmR, 22 * s, 1.1f);
        WolfLeg(p, kMmThighR, kMmCalfR, -22 * s, 0.9f);
        WolfLeg(p, kMmUpperArmL, kMmLowerArmL, -22 * s, 1.1f);
        p.fwd[kMmNeck] = 3 * c;
        p.lift[2] = -1.0f * std::fabs(s);
    } else if (move == "run") {
        // A gallop: the hind legs together, the front legs against them, the back flexing.
        for (auto [upper, lower] : {std::pair{kMmThighL, kMmCalfL}, {kMmThighR, kMmCalfR}})
            WolfLeg(p, upper, lower, 35 * s, 0.8f);
        for (auto [upper, lower] : {std::pair{kMmUpperArmL, kMmLowerArmL}, {kMmUpperArmR, kMmLowerArmR}})
            WolfLeg(p, upper, lower, -35 * s, 1.2f);
        p.fwd[kMmSpine] = 6 * s;
        p.fwd[kMmNeck] = -8 + 4 * c;
        p.lift[2] = 4 * std::fabs(c) - 2;
    } else if (move == "howl") {
        // Muzzle to the sky.
        p.fwd[kMmNeck] = 40 + 2 * s;
        p.fwd[kMmHead] = 25 + 4 * s;
        p.fwd[kMmThighL] = p.fwd[kMmThighR] = -10;
    } else if (move == "attack") {
        // Lunging and snapping: the body forward, the head low, the front legs off the ground.
        const float lunge = std::max(0.0f, s);
        p.lift[0] = 8 * lunge;
        p.fwd[kMmNeck] = -20 + 15 * s;
        p.fwd[kMmHead] = -10 * lunge;
        p.fwd[kMmUpperArmL] = p.fwd[kMmUpperArmR] = 25 * lunge;
        p.fwd[kMmLowerArmL] = p.fwd[kMmLowerArmR] = -30 * lunge;
        p.fwd[kMmThighL] = p.fwd[kMmThighR] = -15 * lunge;
        p.fwd[kMmSpine] = 5 * lunge;
    } else if (move == "die" || move == "dead") {
        // Down onto the side: the whole body rolls about the hips, which come down to lie
        // at the body's half breadth above the ground.
        const float e = move == "die" ? MmSmooth(u) : 1.0f;
        p.roll = 90 * e;
        p.lift[2] = -37 * e;
        p.fwd[kMmThighL] = p.fwd[kMmThighR] = 20 * e;
        p.fwd[kMmUpperArmL] = p.fwd[kMmUpperArmR] = -15 * e;
        p.fwd[kMmNeck] = -10 * e;
    } else { // idle: looking about, breathing
        p.fwd[kMmNeck] = 3 * s;
        p.fwd[kMmHead] = 2 * c;
        p.lift[2] = 0.4f * s;
    }
    return p;
}

// The moves the wolf has of its own, with the lengths of the shared table's rows.
struct WolfMove {
    const char* name;
    float seconds;
};
constexpr WolfMove kWolfMoves[] = {{"idle", 2.0f},   {"walk", 1.0f}, {"run", 0.6f}, {"howl", 1.0f},
                                   {"attack", 0.8f}, {"die", 1.2f},  {"dead", 2.0f}};

GlbAnimation WolfAnimation(const WolfMove& move) {
    GlbAnimation a;
    a.name = move.name;
    const int keys = std::max(2, int(std::lround(move.seconds * 12)) + 1);
    std::vector<GlbTrack> tracks(kPersonBoneCount);
    for (int b = 0; b < kPersonBoneCount; ++b) tracks[size_t(b)].bone = b;
    for (int k = 0; k < keys; ++k) {
        const float u = float(k) / float(keys - 1);
        const WolfPose pose = WolfPoseOf(move.name, u);
        for (int b = 0; b < kPersonBoneCount; ++b) {
            GlbTrack& t = tracks[size_t(b)];
            t.times.push_back(u * move.seconds);
            // A forward swing turns about y by minus its angle; the hips' roll about x.
            const float half = -pose.fwd[b] * kMmPi / 360.0f;
            if (b == kMmPelvis && pose.roll != 0) {
                const float r = pose.roll * kMmPi / 360.0f;
                // roll (x) after the swing (y): q = qy * qx
                const float ys = std::sin(half), yc = std::cos(half), xs = std::sin(r), xc = std::cos(r);
                t.rotations.insert(t.rotations.end(), {yc * xs, ys * xc, -ys * xs, yc * xc});
            } else {
                t.rotations.insert(t.rotations.end(), {0.0f, std::sin(half), 0.0f, std::cos(half)});
            }
            if (b == kMmPelvis)
                for (int i = 0; i < 3; ++i) t.translations.push_back(kWolfRest[0][i] + pose.lift[i]);
        }
    }
    a.tracks = std::move(tracks);
    return a;
}

} // namespace

GlbModel MissionWolf() {
    MeshKit k;
    k.bones = WolfSkeleton();
    float world[kPersonBoneCount][3];
    for (int i = 0; i < kPersonBoneCount; ++i)
        for (int a = 0; a < 3; ++a)
            world[i][a] = kWolfRest[i][a] + (kWolfParents[i] >= 0 ? world[kWolfParents[i]][a] : 0);
    // Boxes in model space, each tied to a bone.
    auto box = [&](uint32_t colour, int bone, float x0, float y0, float z0, float x1, float y1, float z1) {
        k.Box(colour, x0, y0, z0, x1, y1, z1, bone);
    };
    // Hindquarters and the bushy tail, hanging a little.
    box(kWolfCoat, kMmPelvis, -34, -9, 24, -6, 9, 40);
    box(kWolfBack, kMmPelvis, -34, -7, 40, -6, 7, 42);
    box(kWolfCoat, kMmPelvis, -50, -3.5f, 26, -34, 3.5f, 35);
    box(kWolfBelly, kMmPelvis, -58, -2.5f, 24, -50, 2.5f, 31);
    // The middle of the body and the deeper chest with its pale underside.
    box(kWolfCoat, kMmSpine, -8, -9.5f, 25, 14, 9.5f, 41);
    box(kWolfBack, kMmSpine, -8, -7, 41, 14, 7, 43);
    box(kWolfBelly, kMmSpine, -6, -7, 23, 12, 7, 25);
    box(kWolfCoat, kMmChest, 10, -10, 23, 30, 10, 44);
    box(kWolfBelly, kMmChest, 12, -8, 20, 30, 8, 23);
    box(kWolfBelly, kMmChest, 26, -7, 24, 32, 7, 40);
    // Neck, head, ears, muzzle, nose and eyes.
    box(kWolfCoat, kMmNeck, 24, -6.5f, 35, 38, 6.5f, 50);
    box(kWolfCoat, kMmHead, 32, -7, 43, 46, 7, 56);
    for (float side : {-1.0f, 1.0f}) {
        box(kWolfBack, kMmHead, 34, side > 0 ? 2.5f : -6, 56, 39, side > 0 ? 6 : -2.5f, 62);
        box(kWolfEye, kMmHead, 45.5f, side > 0 ? 2.5f : -4.5f, 50, 46.5f, side > 0 ? 4.5f : -2.5f, 52);
    }
    box(kWolfBelly, kMmHead, 46, -3.5f, 43, 56, 3.5f, 49);
    box(kWolfNose, kMmHead, 56, -2, 46, 58, 2, 49);
    // The legs: upper, lower and paw; the front ones under the chest, the hind ones under the
    // hips.
    for (int side = 0; side < 2; ++side) {
        const float y = side ? -6.0f : 6.0f;
        const int upperArm = side ? kMmUpperArmR : kMmUpperArmL,
                  lowerArm = side ? kMmLowerArmR : kMmLowerArmL, hand = side ? kMmHandR : kMmHandL,
                  thigh = side ? kMmThighR : kMmThighL, calf = side ? kMmCalfR : kMmCalfL,
                  foot = side ? kMmFootR : kMmFootL;
        const float fx = world[upperArm][0], hx = world[thigh][0];
        box(kWolfCoat, upperArm, fx - 4.5f, y - 3.5f, 17, fx + 4.5f, y + 3.5f, 34);
        box(kWolfCoat, lowerArm, fx - 3, y - 2.5f, 4, fx + 3, y + 2.5f, 17);
        box(kWolfBack, hand, fx - 3, y - 3, 0, fx + 6, y + 3, 4);
        box(kWolfCoat, thigh, hx - 7, y - 3.5f, 19, hx + 6, y + 3.5f, 37);
        box(kWolfCoat, calf, hx - 3, y - 2.5f, 4, hx + 3, y + 2.5f, 19);
        box(kWolfBack, foot, hx - 3, y - 3, 0, hx + 6, y + 3, 4);
    }
    const float collision[6] = {-50, -12, 0, 58, 12, 62};
    GlbModel m = k.Finish(collision);
    for (const WolfMove& move : kWolfMoves) m.animations.push_back(WolfAnimation(move));
    return m;
}

GlbModel MissionSnowbank() {
    MeshKit k;
    k.bones = {{"bank_base", -1}, {"bank_crown", 0}};
    // A heap across a road of about six by three metres, piled in uneven layers.
    k.Box(kSnowShade, -150, -75, 0, 150, 75, 12, 0);
    k.Box(kSnowWhite, -140, -70, 12, 145, 68, 30, 0);
    k.Box(kSnowWhite, -120, -58, 30, 118, 60, 52, 1);
    k.Box(kSnowShade, -95, -46, 52, 70, 44, 66, 1);
    k.Box(kSnowWhite, -60, -34, 66, 40, 30, 76, 1);
    k.Box(kSnowWhite, 70, -30, 52, 110, 25, 60, 1);
    k.Box(kSnowShade, -135, 20, 30, -110, 55, 42, 1);
    GlbModel m = k.Finish();
    // Pushed by the loader's blade: the crown sinks into the foot of the heap and stays.
    GlbTrack t;
    t.bone = 1;
    t.times = {0.0f, 0.4f, 0.8f, 1.0f};
    t.translations = {0, 0, 0, 10, 0, -20, 25, 0, -40, 30, 0, -46};
    m.animations.push_back({"idle", {t}});
    return m;
}

GlbModel MissionPrisonerTransport() {
    MeshKit k;
    const float hx = 150, hy = 55, z0 = 22, top = 136, cabX = 82;
    k.Box(kMmChassis, -hx + 10, -hy + 8, 12, hx - 10, hy - 8, z0 + 4);
    // The hold: a windowless navy box but for narrow barred slits high on each side.
    k.Box(kMmNavy, -hx, -hy, z0, cabX, hy, top);
    k.Box(kMmWhite, -hx - 0.5f, -hy - 0.5f, 58, cabX, hy + 0.5f, 68);
    for (float y : {-hy - 1, hy - 1})
        for (float x : {-120.0f, -70.0f, -20.0f, 30.0f}) {
            k.Box(kMmGlass, x, y, 100, x + 34, y + 2, 116);
            for (int bar = 0; bar < 4; ++bar)
                k.Box(kMmSilver, x + 3 + float(bar) * 9, y - 0.5f, 100, x + 5 + float(bar) * 9, y + 2.5f,
                      116);
        }
    // The back door with its handle and its barred window.
    k.Box(kMmNavy, -hx - 2, -40, z0 + 6, -hx, 40, top - 8);
    k.Box(kMmGlass, -hx - 3, -20, 96, -hx - 2, 20, 118);
    for (float y : {-14.0f, -4.0f, 6.0f, 16.0f})
        k.Box(kMmSilver, -hx - 3.5f, y - 1, 96, -hx - 2.5f, y + 1, 118);
    k.Box(kMmSilver, -hx - 4, 22, 70, -hx - 2, 32, 74);
    // The cab: lower than the hold, with its windscreen and side windows.
    k.Box(kMmNavy, cabX, -hy + 1, z0, hx - 6, hy - 1, 112);
    k.Wedge(kMmGlass, cabX + 22, -hy + 4, 74, hx - 2, hy - 4, 110, hx - 20);
    for (float y : {-hy - 0.5f, hy - 1.5f}) k.Box(kMmGlass, cabX + 6, y, 74, cabX + 40, y + 2, 106);
    k.Box(kMmWhite, cabX, -hy + 0.5f, 58, hx - 5, hy - 0.5f, 68);
    // The light bar on the cab's roof and two blue lamps at the hold's back corners.
    k.Box(kMmChassis, 102, -32, 112, 118, 32, 115);
    k.Box(kMmBlue, 103, -31, 115, 117, -9, 122);
    k.Box(kMmBlue, 103, 9, 115, 117, 31, 122);
    k.Box(kMmWhite, 104, -9, 115, 116, 9, 120);
    for (float y : {-hy + 4, hy - 14}) k.Box(kMmBlue, -hx + 2, y, top, -hx + 12, y + 10, top + 7);
    // Bumpers, headlights and brake lights.
    k.Box(kMmChassis, hx - 6, -hy, z0 - 4, hx + 3, hy, z0 + 10);
    k.Box(kMmChassis, -hx - 3, -hy, z0 - 4, -hx + 4, hy, z0 + 8);
    for (float y : {-hy + 12, hy - 12}) {
        k.Box(kMmLamp, hx - 1, y - 7, z0 + 14, hx + 2, y + 7, z0 + 22);
        k.Box(kMmBrake, -hx - 3, y - 6, z0 + 12, -hx - 1, y + 6, z0 + 22);
    }
    return k.Finish();
}

GlbModel MissionEquipmentTruck() {
    MeshKit k;
    const float hx = 210, hy = 62.5f, z0 = 28, top = 150, cabX = 115;
    k.Box(kMmChassis, -hx + 10, -hy + 8, 16, hx - 10, hy - 8, z0 + 4);
    // The equipment body: red, its sides four bays dark inside with two shelves (their roller
    // shutters are doors of the truck: doors234.cpp), a yellow-and-red band under them.
    k.Box(kMmRed, -hx, -hy, z0, cabX, hy, top);
    for (int bay = 0; bay < 4; ++bay) {
        const float x0 = -hx + 8 + float(bay) * 80;
        for (float y : {-hy - 1.5f, hy - 0.5f}) {
            k.Box(kMmChassis, x0, y, 52, x0 + 72, y + 2, 140);
            for (float z : {80.0f, 110.0f})
                k.Box(kMmSilver, x0, y < 0 ? y - 0.3f : y + 0.5f, z, x0 + 72, y < 0 ? y + 1.5f : y + 2.3f,
                      z + 3);
        }
    }
    for (int i = 0; i < 13; ++i)
        k.Box(i % 2 ? kMmYellow : kMmRed, -hx + float(i) * 25, -hy - 0.8f, 38, -hx + float(i + 1) * 25,
              hy + 0.8f, 48);
    // Roof: a rack with the ladder and boxes over the front half; the back stays clear for
    // the light mast.
    k.Box(kMmSilver, -90, -50, top, 110, -46, top + 10);
    k.Box(kMmSilver, -90, 46, top, 110, 50, top + 10);
    k.Box(kMmChassis, -60, -40, top, 20, 40, top + 14);
    k.Box(kMmSilver, 30, -30, top, 100, -22, top + 6);
    k.Box(kMmSilver, 30, 22, top, 100, 30, top + 6);
    // The cab with its windscreen, side windows and light bar; the winch in the bumper.
    k.Box(kMmRed, cabX, -hy, z0, hx - 8, hy, 128);
    k.Wedge(kMmGlass, hx - 30, -hy + 4, 76, hx - 4, hy - 4, 124, hx - 12);
    for (float y : {-hy - 0.5f, hy - 1.5f}) k.Box(kMmGlass, cabX + 12, y, 84, cabX + 60, y + 2, 118);
    k.Box(kMmWhite, cabX, -hy - 0.5f, 40, hx - 8, hy + 0.5f, 48);
    k.Box(kMmChassis, 142, -50, 128, 158, 50, 131);
    k.Box(kMmBlue, 143, -49, 131, 157, -15, 138);
    k.Box(kMmBlue, 143, 15, 131, 157, 49, 138);
    k.Box(kMmWhite, 144, -15, 131, 156, 15, 136);
    k.Box(kMmChassis, hx - 4, -hy, z0 - 4, hx + 4, hy, z0 + 10);
    k.Cylinder(kMmSilver, 'y', hx + 6, 0, z0 + 3, 6, 40, 10);
    k.Box(kMmChassis, -hx - 3, -hy, z0 - 4, -hx + 4, hy, z0 + 8);
    for (float y : {-hy + 12, hy - 12}) {
        k.Box(kMmLamp, hx - 1, y - 7, z0 + 14, hx + 2, y + 7, z0 + 22);
        k.Box(kMmBrake, -hx - 2, y - 6, z0 + 12, -hx + 1, y + 6, z0 + 22);
    }
    return k.Finish();
}

GlbModel MissionConvoyTruck(bool tanker) {
    MeshKit k;
    // Eight metres long: the cab ahead of the front axle, the load over the rear one (the
    // measures of the truck's record: wheels 124 from the middle, lamps at the ends).
    const float hx = kConvoyTruckHalfLength, hy = 60, z0 = 30, cabX = 92, cabTop = 150;
    k.Box(kMmChassis, -hx + 8, -hy + 10, 16, hx - 8, hy - 10, z0 + 6);
    // The cab: white with an orange band, a tall windscreen, side windows, a sun visor and
    // two amber beacons on its roof.
    k.Box(kMmWhite, cabX, -hy, z0, hx - 6, hy, cabTop);
    k.Wedge(kMmGlass, hx - 26, -hy + 4, 84, hx - 4, hy - 4, cabTop - 6, hx - 10);
    for (float y : {-hy - 0.5f, hy - 1.5f}) k.Box(kMmGlass, cabX + 40, y, 88, hx - 30, y + 2, cabTop - 10);
    k.Box(kConvoyOrange, cabX, -hy - 0.5f, 52, hx - 6, hy + 0.5f, 62);
    k.Box(kMmChassis, hx - 18, -hy, cabTop, hx - 4, hy, cabTop + 5);
    for (float y : {-hy + 10, hy - 24})
        k.Box(kConvoyAmber, cabX + 20, y, cabTop, cabX + 34, y + 14, cabTop + 10);
    // Bumpers, headlights and brake lights.
    k.Box(kMmChassis, hx - 6, -hy, z0 - 6, hx + 3, hy, z0 + 12);
    k.Box(kMmChassis, -hx - 3, -hy, z0 - 6, -hx + 4, hy, z0 + 8);
    for (float y : {-hy + 14, hy - 14}) {
        k.Box(kMmLamp, hx + 1, y - 8, z0 + 16, hx + 4, y + 8, z0 + 26);
        k.Box(kMmBrake, -hx - 4, y - 6, z0 + 12, -hx - 2, y + 6, z0 + 22);
    }
    if (tanker) {
        // The tank: a silver drum on its cradles with a walkway and a ladder at the back,
        // a red band for its load.
        const float tankX0 = -hx + 6, tankX1 = cabX - 8, r = 52;
        for (float x : {tankX0 + 20, (tankX0 + tankX1) / 2, tankX1 - 20})
            k.Box(kMmChassis, x - 10, -hy + 12, z0 + 6, x + 10, hy - 12, z0 + 24);
        k.Cylinder(kMmSilver, 'x', (tankX0 + tankX1) / 2, 0, z0 + 24 + r, r, tankX1 - tankX0, 16);
        k.Cylinder(kMmRed, 'x', (tankX0 + tankX1) / 2, 0, z0 + 24 + r, r + 1, 20, 16);
        k.Box(kMmChassis, tankX0 + 30, -14, z0 + 24 + 2 * r, tankX1 - 30, 14, z0 + 28 + 2 * r);
        for (float z = z0 + 30; z < z0 + 24 + 2 * r; z += 14)
            k.Box(kMmSilver, tankX0 - 4, -12, z, tankX0 - 2, 12, z + 2);
    } else {
        // The flat bed with its stakes, loaded with drill pipes in three layers, strapped.
        const float bedX1 = cabX - 6;
        k.Box(kConvoyBed, -hx, -hy, z0 + 6, bedX1, hy, z0 + 18);
        for (float x = -hx + 10; x < bedX1; x += 70)
            for (float y : {-hy, hy - 5}) k.Box(kMmChassis, x, y, z0 + 18, x + 5, y + 5, z0 + 60);
        const float pipe = 11, length = bedX1 + hx - 16, mid = (bedX1 - hx) / 2;
        for (int layer = 0; layer < 3; ++layer)
            for (int i = 0; i < 5 - layer; ++i) {
                const float y = (float(i) - float(4 - layer) / 2) * 2 * pipe;
                k.Cylinder(kConvoyPipe, 'x', mid, y, z0 + 18 + pipe + float(layer) * 2 * pipe * 0.87f, pipe,
                           length, 8);
            }
        for (float x : {mid - 100, mid + 100})
            k.Box(kConvoyOrange, x - 3, -hy - 1, z0 + 18, x + 3, hy + 1, z0 + 76);
    }
    return k.Finish();
}

GlbModel MissionConvoyTruckStruck() {
    GlbModel m = MissionConvoyTruck(false);
    m.bones = {{"truck_body", -1}};
    for (GlbPart& p : m.parts) {
        p.joints.assign(p.positions.size() / 3 * 4, 0);
        p.weights.assign(p.positions.size() / 3 * 4, 0.0f);
        for (size_t i = 0; i < p.weights.size(); i += 4) p.weights[i] = 1.0f;
    }
    // Its one move ("idle", which the scene resumes when it shows the truck): thrown up by
    // the blast and rolled over its left side towards the wheel beside the road.
    GlbTrack thrown;
    thrown.bone = 0;
    const float lift[] = {0, 90, 120, 60}, aside[] = {0, 40, 80, 120}, roll[] = {0, -30, -60, -90};
    for (int i = 0; i < 4; ++i) {
        thrown.times.push_back(i < 3 ? 0.25f * float(i) : 1.0f);
        const float angle = roll[i] * kMmPi / 180;
        thrown.rotations.insert(thrown.rotations.end(),
                                {std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2)});
        thrown.translations.insert(thrown.translations.end(), {0.0f, aside[i], lift[i]});
    }
    m.animations.push_back({"idle", {thrown}});
    return m;
}

GlbModel MissionConvoyTruckWreck() {
    MeshKit k;
    const float hx = kConvoyTruckHalfLength, hy = 60, cabX = 92;
    // Burnt out on its rims: the chassis low on the road, the cab black without glass, its
    // roof pushed in, the bed torn and its pipes thrown across the road beside it.
    k.Box(kConvoySoot, -hx + 8, -hy + 10, 4, hx - 8, hy - 10, 20);
    for (float x : {-124.0f, 124.0f})
        for (float y : {-48.0f, 48.0f}) k.Cylinder(kMmChassis, 'y', x, y, 14, 14, 18, 10);
    k.Box(kConvoySoot, cabX, -hy, 20, hx - 6, hy, 112);
    k.Box(kConvoyAsh, cabX + 4, -hy + 6, 112, hx - 12, hy - 6, 120);
    k.Box(kMmChassis, hx - 6, -hy + 4, 60, hx - 4, hy - 4, 104);
    k.Box(kConvoySoot, -hx, -hy, 20, cabX - 6, hy, 30);
    k.Wedge(kConvoyAsh, -hx + 20, -hy + 10, 30, cabX - 30, hy - 20, 44, cabX - 80);
    const float pipe = 11;
    for (int i = 0; i < 4; ++i) {
        const float y = -hy - 30 - float(i) * 26, x = -60 + float(i % 2) * 50;
        k.Cylinder(kConvoyPipe, 'x', x, y, pipe, pipe, 300 - float(i) * 30, 8);
    }
    k.Cylinder(kConvoyPipe, 'x', -40, 10, 44 + pipe, pipe, 260, 8);
    return k.Finish();
}

GlbModel MissionCableCar(bool cutOpen) {
    MeshKit k;
    // The cabin hangs from its grip on the rope: the grip is the pivot it sways and falls
    // about; the sliding door on its right side is a bone of its own.
    const float hx = 190, hy = 95, floor = 10, roof = 230, grip = 380;
    GlbBone cabin, door;
    cabin.name = "cabin", cabin.parent = 0, cabin.translation[2] = grip;
    door.name = "door", door.parent = 1;
    k.bones = {{"cable_car", -1}, cabin, door};
    k.Box(kCableBlue, -hx, -hy, floor, hx, hy, 90, 1);
    k.Box(kMmWhite, -hx, -hy, 90, hx, hy, roof, 1);
    k.Box(kCableBlue, -hx - 4, -hy - 4, roof, hx + 4, hy + 4, roof + 12, 1);
    k.Box(kMmChassis, -hx + 10, -hy + 10, 0, hx - 10, hy - 10, floor, 1);
    // Windows all round, the door's opening on the right (-y) side.
    for (float y : {-hy - 1.0f, hy - 1.0f})
        for (float x = -hx + 20; x < hx - 40; x += 80) {
            if (y < 0 && x > -40 && x < 60) continue;
            k.Box(kMmGlass, x, y, 110, x + 60, y + 2, 200, 1);
        }
    for (float x : {-hx - 1.0f, hx - 1.0f}) k.Box(kMmGlass, x, -hy + 15, 110, x + 2, hy - 15, 200, 1);
    // The door: closed in its opening, or cut open and pushed back along the side.
    const float doorX = cutOpen ? 70.0f : -30.0f;
    k.Box(kCableBlue, doorX, -hy - 3, floor + 4, doorX + 80, -hy - 1, roof - 6, 2);
    k.Box(kMmGlass, doorX + 10, -hy - 4, 120, doorX + 70, -hy - 3, 200, 2);
    if (cutOpen) k.Box(kConvoySoot, -34, -hy - 2, floor + 4, -28, -hy, roof - 6, 1);
    // The hanger from the roof to the grip with its wheels on the rope.
    k.Box(kMmSilver, -8, -8, roof + 12, 8, 8, grip - 20, 1);
    k.Box(kMmSilver, -60, -10, grip - 24, 60, 10, grip - 12, 1);
    for (float x : {-45.0f, 45.0f}) k.Cylinder(kMmChassis, 'y', x, 0, grip - 4, 12, 14, 10, 1);
    GlbModel m = k.Finish();
    // Swaying on the rope, with the door shut or slid open; and falling from the rope into
    // the water below, tipping forward as it goes.
    // The sliding door stands shut, or pushed back where it opens and was not cut open.
    const auto doorTrack = [&](bool open) {
        GlbTrack d;
        d.bone = 2;
        d.times = {0.0f};
        d.translations = {open && !cutOpen ? 100.0f : 0.0f, 0.0f, 0.0f};
        return d;
    };
    const auto sway = [&](const char* name, bool open) {
        GlbAnimation a;
        a.name = name;
        GlbTrack t;
        t.bone = 1;
        for (int i = 0; i <= 4; ++i) {
            const float angle = (i % 2 ? (i == 1 ? 5.0f : -5.0f) : 0.0f) * kMmPi / 180;
            t.times.push_back(float(i));
            t.rotations.insert(t.rotations.end(), {std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2)});
        }
        a.tracks.push_back(t);
        a.tracks.push_back(doorTrack(open));
        return a;
    };
    const auto fall = [&](const char* name, bool open) {
        GlbAnimation a;
        a.name = name;
        GlbTrack t;
        t.bone = 1;
        for (int i = 0; i <= 6; ++i) {
            const float u = float(i) / 6, angle = -18.0f * u * kMmPi / 180;
            t.times.push_back(2.0f * u);
            t.rotations.insert(t.rotations.end(), {0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)});
            t.translations.insert(t.translations.end(), {0.0f, 0.0f, grip - 260 * u * u});
        }
        a.tracks.push_back(t);
        a.tracks.push_back(doorTrack(open));
        return a;
    };
    m.animations = {sway("doorclosedsway", false), sway("dooropensway", true), fall("doorclosedfall", false),
                    fall("dooropenfall", true)};
    return m;
}

GlbModel MissionStretcherCarrying(const PersonLook& look, const std::vector<PersonAnimation>& moves) {
    GlbModel m = MakePersonModel(look);
    MeshKit k;
    k.bones = m.bones;
    // The stretcher: two poles with their handles at his hands, the canvas between them.
    for (float y : {-15.0f, 13.0f}) k.Box(kMmSilver, 6, y, 37, 112, y + 2, 39, kMmPelvis);
    k.Box(kStretcherCanvas, 14, -13, 38, 104, 13, 40, kMmPelvis);
    for (float x : {20.0f, 98.0f})
        for (float y : {-14.0f, 12.0f}) k.Box(kMmSilver, x, y, 30, x + 2, y + 2, 37, kMmPelvis);
    // The patient on his back under a blanket, his head at the far end.
    k.Box(kStretcherBlanket, 22, -11, 40, 88, 11, 48, kMmPelvis);
    k.Box(kStretcherFace, 89, -5, 40, 99, 5, 49, kMmPelvis);
    k.Box(kStretcherHair, 96, -5.5f, 40, 101, 5.5f, 50, kMmPelvis);
    GlbModel parts = k.Finish();
    const int base = int(m.surfaces.size());
    for (GlbSurface& surface : parts.surfaces) m.surfaces.push_back(surface);
    for (GlbPart& part : parts.parts) {
        part.surface += base;
        m.parts.push_back(std::move(part));
    }
    // Room for the bearer and the stretcher before him.
    const float collision[6] = {-12, -16, 0, 114, 16, 95};
    m.hasCollisionBox = true;
    std::copy(std::begin(collision), std::end(collision), m.collisionBox);
    m.animations = MakePersonAnimSet(moves).animations;
    return m;
}

GlbModel MissionBigWheel(bool fallen) {
    MeshKit k;
    k.bones = {{"wheel_stand", -1}, {"wheel_ring", 0}};
    const float r = 220, hub = r + 20;
    // Lying, the ring rests flat on the road beside its broken stand.
    auto ring = [&](float cx, float cz, int bone) {
        for (int i = 0; i < 16; ++i) {
            const float a = 2 * kMmPi * float(i) / 16, b = 2 * kMmPi * float(i + 1) / 16;
            const float x0 = cx + r * std::cos(a), z0 = cz + r * std::sin(a);
            const float x1 = cx + r * std::cos(b), z1 = cz + r * std::sin(b);
            k.Box(kWheelSteel, std::min(x0, x1) - 6, -10, std::min(z0, z1) - 6, std::max(x0, x1) + 6, 10,
                  std::max(z0, z1) + 6, bone);
            if (i % 2 == 0) {
                const float sx = cx + 0.5f * r * std::cos(a), sz = cz + 0.5f * r * std::sin(a);
                k.Box(kWheelSpoke, sx - 4, -4, sz - 4, sx + 4, 4, sz + 4, bone);
                k.Box(kWheelSpoke, cx + 0.85f * r * std::cos(a) - 3, -3, cz + 0.85f * r * std::sin(a) - 3,
                      cx + 0.85f * r * std::cos(a) + 3, 3, cz + 0.85f * r * std::sin(a) + 3, bone);
                // A gondola hanging from every other spoke's end.
                k.Box(kWheelCabin, x0 - 14, -16, z0 - 34, x0 + 14, 16, z0 - 8, bone);
            }
        }
        k.Cylinder(kWheelSpoke, 'y', cx, 0, cz, 18, 30, 10, bone);
    };
    if (!fallen) {
        // The stand: two legs in an A either side, the axle at the top.
        for (float y : {-24.0f, 20.0f}) {
            k.Box(kWheelStand, -90, y, 0, -70, y + 4, 20, 0);
            k.Box(kWheelStand, 70, y, 0, 90, y + 4, 20, 0);
            k.Wedge(kWheelStand, -80, y, 20, 80, y + 4, hub, 10, 0);
        }
        ring(0, hub, 1);
    } else {
        k.Box(kWheelStand, -90, -24, 0, 90, 24, 18);
        // The ring lies on the road where the fall brings it, its hub the stand's height
        // away towards -y.
        for (int i = 0; i < 16; ++i) {
            const float a = 2 * kMmPi * float(i) / 16, b = 2 * kMmPi * float(i + 1) / 16;
            const float x0 = r * std::cos(a), y0 = -hub + r * std::sin(a), x1 = r * std::cos(b),
                        y1 = -hub + r * std::sin(b);
            k.Box(kWheelSteel, std::min(x0, x1) - 6, std::min(y0, y1) - 6, 0, std::max(x0, x1) + 6,
                  std::max(y0, y1) + 6, 20);
            if (i % 2 == 0) k.Box(kWheelCabin, x0 - 14, y0 - 14, 0, x0 + 14, y0 + 14, 26);
        }
        k.Cylinder(kWheelSpoke, 'z', 0, -hub, 10, 18, 20, 10);
    }
    GlbModel m = k.Finish();
    if (!fallen) {
        // "none": standing; "action": the ring tips over sideways about its foot, faster and
        // faster, and comes to lie on the road.
        GlbTrack still;
        still.bone = 1;
        still.times = {0.0f};
        still.rotations = {0, 0, 0, 1};
        m.animations.push_back({"none", {still}});
        GlbTrack fall;
        fall.bone = 1;
        for (int i = 0; i <= 8; ++i) {
            const float u = float(i) / 8, angle = 0.5f * kMmPi * u * u;
            fall.times.push_back(2.0f * u);
            fall.rotations.insert(fall.rotations.end(),
                                  {std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2)});
        }
        m.animations.push_back({"action", {fall}});
    }
    return m;
}

namespace {

GlbModel MmRocketLauncher() {
    MeshKit k;
    k.bones = {{"launcher", -1}};
    // A tube on a short tripod, aimed a little upwards along +x.
    k.Cylinder(kLauncherOlive, 'x', 0, 0, 40, 7, 90, 10, 0);
    k.Box(kMmChassis, -10, -6, 28, 10, 6, 36, 0);
    for (float y : {-14.0f, 14.0f}) k.Box(kMmChassis, -3, y - 2, 0, 3, y + 2, 32, 0);
    GlbModel m = k.Finish();
    GlbTrack t;
    t.bone = 0;
    t.times = {0.0f, 1.0f, 2.0f};
    t.rotations = {0, 0, 0, 1, 0, -0.03f, 0, 0.99955f, 0, 0, 0, 1};
    m.animations.push_back({"idle", {t}});
    return m;
}

GlbModel MmRocket() {
    MeshKit k;
    k.Cylinder(kLauncherOlive, 'x', 0, 0, 6, 5, 50, 10);
    k.Box(kMmChassis, -28, -9, 1, -20, 9, 11);
    k.Box(kMmRed, 25, -3, 3, 32, 3, 9);
    return k.Finish();
}

GlbModel MmRocketDebris() {
    MeshKit k;
    // Broken concrete and twisted steel where the rocket struck.
    k.Box(0x8A8A84, -60, -40, 0, 40, 30, 18);
    k.Box(0x6E6E68, -30, -20, 18, 30, 25, 34);
    k.Box(kWheelSteel, -70, 10, 0, 60, 16, 8);
    k.Box(kMmChassis, 10, -50, 0, 50, -30, 12);
    return k.Finish();
}

} // namespace

bool WriteWheelScene2013Media(MediaOut& out) {
    // The shooter: a rough-looking man with the launcher on his shoulder, kneeling with it
    // and aiming.
    GlbModel shooter =
        MakePersonModel({0x3A4A2A, 0x2A2A30, 0xE0B090, 0x101010, 0x141414, 0, 0x2A2A2A, false, true});
    {
        MeshKit k;
        k.bones = shooter.bones;
        k.Cylinder(kLauncherOlive, 'x', 5, -12, 82, 5, 60, 10, kMmChest);
        GlbModel tube = k.Finish();
        const int base = int(shooter.surfaces.size());
        for (GlbSurface& surface : tube.surfaces) shooter.surfaces.push_back(surface);
        for (GlbPart& part : tube.parts) {
            part.surface += base;
            shooter.parts.push_back(std::move(part));
        }
        shooter.animations = MakePersonAnimSet({kArmsLiftMove,
                                                {"rocketlauncher_idle", "kneelidle", 2.0f, true},
                                                {"rocketlauncher_aming", "shoot", 1.5f, false}})
                                 .animations;
    }
    const std::string shooterModel = "Models/Persons/Civil/rocketshooter01.MODEL";
    if (!TownWriteModels(out, {{"Models/Objects/Misc/bigwheel01.MODEL", MissionBigWheel(false)},
                               {"Models/Objects/Misc/bigwheel01_down.MODEL", MissionBigWheel(true)},
                               {"Models/Objects/Misc/rocketlauncher01.MODEL", MmRocketLauncher()},
                               {"Models/Objects/Misc/rocket01.MODEL", MmRocket()},
                               {"Models/Objects/Misc/rocketdebris01.MODEL", MmRocketDebris()},
                               {"Models/Objects/Misc/convoytruck01_struck.MODEL", MissionConvoyTruckStruck()},
                               {shooterModel, shooter}}))
        return false;
    const auto relative = [](const char* file) {
        const std::string f = file;
        return f.substr(11, f.size() - 15);
    };
    struct Piece {
        const char* prototype;
        const char* model;
        std::vector<std::pair<const char*, bool>> moves; // name, looped
    };
    const Piece pieces[] = {
        {kBigWheelPrototype, "bigwheel01", {{"none", true}, {"action", false}}},
        {kBigWheelDownPrototype, "bigwheel01_down", {}},
        {kLauncherPrototype, "rocketlauncher01", {{"idle", true}}},
        {kRocketPrototype, "rocket01", {}},
        {kRocketDebrisPrototype, "rocketdebris01", {}},
        {kConvoyStruckPrototype, "convoytruck01_struck", {{"idle", false}}},
    };
    for (const Piece& piece : pieces) {
        auto p = NewPrototype(out, EPrototype::kObject, relative(piece.prototype));
        if (!p) return false;
        p->mModelName = BLWString((std::string("mod:Models/Objects/Misc/") + piece.model + ".MODEL").c_str());
        // The struck truck is in its throw from the start: the scene pauses it at once and
        // resumes it when the truck is shown.
        if (std::string(piece.prototype) == kConvoyStruckPrototype) p->mDefaultAnimation = BLString("idle");
        for (const auto& [name, looped] : piece.moves) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = BLString(name);
            info->mMode = looped ? EAnimationInfo::kLooped : EAnimationInfo::kSingle;
            p->mAnimations[info->mName] = std::move(info);
        }
        if (!SavePrototype(out, *p, relative(piece.prototype))) return false;
    }
    const char* const walkerFile = "mod:Prototypes/Persons/Civil/civilman01_red.q4p";
    auto* walker =
        dynamic_cast<EPrototypePerson*>(GetPrototypeManager()->GetPrototype(BLWString(walkerFile)));
    if (!walker) {
        out.SetError(std::string("the rocket shooter is made from ") + (walkerFile + 4) +
                     ", which is missing");
        return false;
    }
    auto made = NewPrototype(out, EPrototype::kPerson, relative(kRocketShooterPrototype));
    auto* person = dynamic_cast<EPrototypePerson*>(made.get());
    if (!person) return false;
    const BLWString folder = person->mFolderName, name = person->mName, path = person->mFilePath;
    person->CopyFrom(*walker);
    person->mFolderName = folder, person->mName = name, person->mFilePath = path;
    person->mModelName = BLWString(("mod:" + shooterModel).c_str());
    for (const auto& [move, looped] :
         {std::pair{"rocketlauncher_idle", true}, {"rocketlauncher_aming", false}}) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = BLString(move);
        info->mMode = looped ? EAnimationInfo::kLooped : EAnimationInfo::kSingle;
        info->mAnimateAlways = info->mForceUnique = true;
        person->mAnimations[info->mName] = std::move(info);
    }
    return SavePrototype(out, *person, relative(kRocketShooterPrototype));
}

bool WriteStretcherCarryingMedia(MediaOut& out) {
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    // Each team's look and stretcher moves as its own body has them.
    struct Team {
        const char* relative; // the team's prototype below Prototypes/
        PersonLook look;
        const char* motion; // of "paramedicget"
        float seconds;
    };
    const PersonLook white{0xF2F2EE, 0x1A3A8A, 0xE0B090, 0x5A3A1A, 0x141414, 0xF07A1E, 0};
    const Team teams[] = {
        {"Persons/Ambulance/paramedicteam",
         {0xF07A1E, 0x1A3A8A, 0xE0B090, 0x5A3A1A, 0x141414, 0xF2F2EE, 0},
         "pickup",
         1.0f},
        {"Persons/Ambulance/stretcherbearer_m03", white, "kneel", 1.2f},
        {"Persons/Ambulance/stretcherbearer_m04", white, "kneel", 1.2f},
    };
    for (const Team& team : teams) {
        const std::string from = std::string("mod:Prototypes/") + team.relative + ".q4p";
        auto* source =
            dynamic_cast<EPrototypePerson*>(GetPrototypeManager()->GetPrototype(BLWString(from.c_str())));
        if (!source) {
            out.SetError("the carrying stretcher team is made from " + from.substr(4) + ", which is missing");
            return false;
        }
        const std::string relative = std::string(team.relative) + "injured";
        const std::string model = "Models/" + relative + ".MODEL";
        const float seconds = team.seconds;
        if (!TownWriteModels(out, {{model, MissionStretcherCarrying(
                                               team.look, {{"paramedicget", team.motion, seconds, false},
                                                           {"paramedicput", "kneel", seconds, false}})}}))
            return false;
        auto made = NewPrototype(out, EPrototype::kPerson, relative);
        auto* carrying = dynamic_cast<EPrototypePerson*>(made.get());
        if (!carrying) return false;
        const BLWString folder = carrying->mFolderName, name = carrying->mName, path = carrying->mFilePath;
        carrying->CopyFrom(*source);
        carrying->mFolderName = folder, carrying->mName = name, carrying->mFilePath = path;
        carrying->mModelName = BLWString(("mod:" + model).c_str());
        if (!SavePrototype(out, *carrying, relative)) return false;
    }
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    return true;
}

bool WriteMissionModels234(MediaOut& out) {
    if (!TownWriteModels(out, {{kWolfModel, MissionWolf()}, {kSnowbankModel, MissionSnowbank()}}))
        return false;
    // The wolf: the street dog's prototype (an animal with every shared move's record) in
    // the wolf's body and of the wolf's kind; no bark, so that nothing takes it for a dog.
    const char* const dogFile = "mod:Prototypes/Persons/Animals/Dog 01.q4p";
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    auto* dog = dynamic_cast<EPrototypePerson*>(GetPrototypeManager()->GetPrototype(BLWString(dogFile)));
    if (!dog) {
        out.SetError(std::string("the wolf is made from ") + (dogFile + 4) + ", which is missing");
        return false;
    }
    const std::string wolfRel =
        std::string(kWolfPrototype).substr(11, std::string(kWolfPrototype).size() - 15);
    auto made = NewPrototype(out, EPrototype::kPerson, wolfRel);
    auto* wolf = dynamic_cast<EPrototypePerson*>(made.get());
    if (!wolf) return false;
    const BLWString folder = wolf->mFolderName, path = wolf->mFilePath;
    wolf->CopyFrom(*dog);
    wolf->mFolderName = folder, wolf->mFilePath = path;
    wolf->mName = BLWString(u"Wolf 01");
    wolf->mModelName = BLWString((std::string("mod:") + kWolfModel).c_str());
    wolf->mAnimalRole = 4;
    wolf->mAnimations.erase(BLString("bark"));
    wolf->mAnimations.erase(BLString(kArmsLiftMove.name.c_str()));
    if (!SavePrototype(out, *wolf, wolfRel)) return false;
    // The snowbank: an object the wheel loader levels (bulldozable), its push the "idle".
    const std::string bankRel =
        std::string(kSnowbankPrototype).substr(11, std::string(kSnowbankPrototype).size() - 15);
    auto bank = NewPrototype(out, EPrototype::kObject, bankRel);
    if (!bank) return false;
    bank->mModelName = BLWString((std::string("mod:") + kSnowbankModel).c_str());
    bank->mName = BLWString(u"Snowbank 01");
    bank->mFlags = EPrototype::kCleanedByRL;
    auto info = std::make_unique<EAnimationInfo>();
    info->mName = BLString("idle");
    info->mMode = EAnimationInfo::kSingle;
    bank->mAnimations[info->mName] = std::move(info);
    if (!SavePrototype(out, *bank, bankRel)) return false;
    if (!WriteWheelScene2013Media(out)) return false;
    // The fire-fighting helicopter unit of type 202 whose help page the missions show: the
    // air command car that calls the fire-fighting helicopter (and whose type's texts the
    // page reads), under the name the missions ask for.
    if (!WriteVehicleCopy(out, "Vehicles/Fire Department/lhkf", kFireHelicopterRelative, 202)) return false;
    // The new files join what the manager knows.
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    return true;
}

} // namespace mediagen
