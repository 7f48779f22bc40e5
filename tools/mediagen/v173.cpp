#include "tools/mediagen/v173.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "tools/mediagen/meshkit.h"

#include <cmath>
#include <memory>

namespace mediagen {
namespace {

constexpr uint32_t kV173Red = 0xC81E1E, kV173White = 0xF2F2EE, kV173Glass = 0x22303C, kV173Chassis = 0x2A2A2A,
                   kV173Silver = 0xB8BCC2, kV173Yellow = 0xF2C81E, kV173Blue = 0x2060FF, kV173Grey = 0x7C7C7C;

// Bone 0 carries the body, bone 1 the mast (its rest place is the foot of the mast).
enum { kV173Body = 0, kV173Mast = 1, kV173Radar = 2 };

// One bone's keys: its place (x, y, z) at each time.
GlbTrack V173Slide(int bone, float x, float y, const std::vector<float>& times, const std::vector<float>& z) {
    GlbTrack t;
    t.bone = bone;
    t.times = times;
    for (float h : z) t.translations.insert(t.translations.end(), {x, y, h});
    return t;
}

// The mast's three animations: from its rest height up by the rise, held, and down again.
void V173MastAnimations(GlbModel& m, float x, float z, const GlbTrack* idleExtra) {
    const float top = z + kV173MastRise;
    GlbAnimation up, idle, down;
    up.name = "up";
    up.tracks.push_back(V173Slide(kV173Mast, x, 0, {0, kV173MastSeconds}, {z, top}));
    idle.name = "idle";
    idle.tracks.push_back(V173Slide(kV173Mast, x, 0, {0, 4}, {top, top}));
    if (idleExtra) idle.tracks.push_back(*idleExtra);
    down.name = "down";
    down.tracks.push_back(V173Slide(kV173Mast, x, 0, {0, kV173MastSeconds}, {top, z}));
    m.animations.push_back(up);
    m.animations.push_back(idle);
    m.animations.push_back(down);
}

} // namespace

GlbModel V173CommandCar() {
    MeshKit k;
    constexpr float mastX = -98, mastZ = 118;
    k.bones = {{"body", -1}, {"mast", kV173Body, {mastX, 0, mastZ}}};
    // Chassis, body and cab glass, the chequered band along the side, the light bar.
    k.Box(kV173Chassis, -110, -40, 14, 110, 40, 26);
    k.Box(kV173Red, -110, -42, 26, 110, 42, 80);
    k.Wedge(kV173Red, 40, -42, 80, 110, 42, 112, 60);
    k.Box(kV173Red, -110, -42, 80, 40, 42, 118);
    k.Box(kV173Glass, 42, -38, 84, 70, 38, 108);
    for (int i = 0; i < 8; ++i)
        k.Box(i % 2 ? kV173Yellow : kV173White, -105 + 25.0f * i, -42.5f, 50, -80 + 25.0f * i, 42.5f, 62);
    k.Box(kV173Blue, 0, -30, 118, 20, 30, 126);
    // The radio mast at the back with its cross bar and the red tip.
    k.Box(kV173Grey, -104, -6, 118, -92, 6, 124);
    k.Box(kV173Silver, -100, -2, 118, -96, 2, 200, kV173Mast);
    k.Box(kV173Silver, -99.5f, -16, 190, -96.5f, 16, 193, kV173Mast);
    k.Box(kV173Red, -101, -3, 200, -95, 3, 206, kV173Mast);
    GlbModel m = k.Finish();
    V173MastAnimations(m, mastX, mastZ, nullptr);
    return m;
}

GlbModel V173AirCommandCar() {
    MeshKit k;
    constexpr float mastX = -60, mastZ = 150, radarZ = 62;
    k.bones = {{"body", -1}, {"mast", kV173Body, {mastX, 0, mastZ}}, {"radar", kV173Mast, {0, 0, radarZ}}};
    // A box van: chassis, the white box with its red band, the cab with its windscreen.
    k.Box(kV173Chassis, -125, -44, 16, 125, 44, 30);
    k.Box(kV173White, -130, -48, 30, 60, 48, 150);
    k.Box(kV173Red, -130, -48.5f, 70, 60, 48.5f, 95);
    k.Wedge(kV173Red, 60, -48, 30, 130, 48, 118, 100);
    k.Box(kV173Glass, 98, -42, 80, 122, 42, 112);
    // Blue lights on the cab, the yellow landing light at the front of the box's roof.
    k.Box(kV173Blue, 70, -36, 118, 84, -14, 126);
    k.Box(kV173Blue, 70, 14, 118, 84, 36, 126);
    k.Box(kV173Yellow, 30, -20, 150, 50, 20, 158);
    // The mast: a socket on the roof, the pole and, on top, the radar bar.
    k.Cylinder(kV173Grey, 'z', mastX, 0, mastZ + 4, 12, 8, 12);
    k.Cylinder(kV173Silver, 'z', mastX, 0, mastZ + 31, 5, 62, 10, kV173Mast);
    k.Box(kV173Grey, mastX - 6, -6, mastZ + radarZ - 4, mastX + 6, 6, mastZ + radarZ + 4, kV173Radar);
    k.Box(kV173Silver, mastX - 4, -38, mastZ + radarZ + 4, mastX + 4, 38, mastZ + radarZ + 16, kV173Radar);
    k.Box(kV173Red, mastX + 4, -6, mastZ + radarZ + 6, mastX + 8, 6, mastZ + radarZ + 14, kV173Radar);
    GlbModel m = k.Finish();
    // While the mast stands the radar turns once every four seconds.
    GlbTrack turn;
    turn.bone = kV173Radar;
    for (int i = 0; i <= 4; ++i) {
        const float half = float(i) * 0.25f * 3.14159265f; // a quarter turn per key
        turn.times.push_back(float(i));
        turn.rotations.insert(turn.rotations.end(), {0.0f, 0.0f, std::sin(half), std::cos(half)});
    }
    V173MastAnimations(m, mastX, mastZ, &turn);
    return m;
}

void V173AddCommandAnimations(EPrototype& vehicle) {
    const struct {
        const char* name;
        int mode;
    } records[] = {{"up", EAnimationInfo::kSingle},
                   {"idle", EAnimationInfo::kLooped},
                   {"down", EAnimationInfo::kSingle}};
    for (const auto& r : records) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = BLString(r.name);
        info->mMode = r.mode;
        vehicle.mAnimations[info->mName] = std::move(info);
    }
}

} // namespace mediagen
