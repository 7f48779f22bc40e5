#include "tools/mediagen/mission2013_01media.h"

#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/fe179particles.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/towndistricts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr float kHpPi = 3.14159265f;
constexpr uint32_t kHpWall = 0xD8CDB0, kHpBand = 0xB4A88E, kHpGlass = 0x26364A, kHpRoof = 0x5E5E60,
                   kHpSign = 0xA83030, kHpCore = 0x8A8478;
constexpr const char* kHpPuff = "base:/textures/particles/puff01.dds";
constexpr const char* kDrillPlatformModel = "Models/Objects/Mission2013_01/drillplatform01.MODEL";

// One floor of the hotel in world units, its front (the side the square lies on) towards -y.
constexpr float kHpFloor = 110, kHpHalfWidth = 240, kHpHalfDepth = 140;

struct HotelPart {
    int floors;
    // The floor from which the upper storeys break away.
    int breakFloor;
    // How far they tip forwards (radians) and sink as they come down.
    float tip, sink;
};
constexpr HotelPart kHotelParts[4] = {
    {9, 4, 0.55f, 300}, {6, 3, 0.40f, 180}, {6, 2, 0.65f, 150}, {9, 5, 0.45f, 330}};

float HpEase(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u;
}

// Walls, a band and windows on front and back per floor from `from` to `to`, tied to `bone`.
void HpStoreys(MeshKit& k, int from, int to, int bone) {
    const float w = kHpHalfWidth, d = kHpHalfDepth;
    for (int f = from; f < to; ++f) {
        const float z0 = float(f) * kHpFloor, z1 = z0 + kHpFloor;
        k.Box(kHpWall, -w, -d, z0, w, d, z1 - 8, bone);
        k.Box(kHpBand, -w - 3, -d - 3, z1 - 8, w + 3, d + 3, z1, bone);
        for (int i = 0; i < 6; ++i) {
            const float x0 = -w + 20 + float(i) * 75;
            for (float y : {-d - 2.0f, d}) k.Box(kHpGlass, x0, y, z0 + 30, x0 + 45, y + 2, z0 + 85, bone);
        }
    }
}

// The part standing: the lower storeys on the ground (bone 0) and the upper ones above
// them (bone 1, whose pivot is the front edge of the floor they break away from), with a
// roof and the hotel's red sign on top.
GlbModel HotelPartModel(const HotelPart& part) {
    MeshKit k;
    const float split = float(part.breakFloor) * kHpFloor, top = float(part.floors) * kHpFloor;
    k.bones = {{"hotel_base", -1}, {"hotel_upper", 0}};
    for (int i = 0; i < 3; ++i) k.bones[1].translation[i] = 0;
    k.bones[1].translation[1] = -kHpHalfDepth;
    k.bones[1].translation[2] = split;
    HpStoreys(k, 0, part.breakFloor, 0);
    // The broken core shows where the upper storeys tore away.
    k.Box(kHpCore, -kHpHalfWidth + 30, -kHpHalfDepth + 30, split - 4, kHpHalfWidth - 30, kHpHalfDepth - 30,
          split + 2, 0);
    HpStoreys(k, part.breakFloor, part.floors, 1);
    k.Box(kHpRoof, -kHpHalfWidth - 6, -kHpHalfDepth - 6, top, kHpHalfWidth + 6, kHpHalfDepth + 6, top + 14,
          1);
    k.Box(kHpSign, -90, -kHpHalfDepth - 8, top - 60, 90, -kHpHalfDepth - 2, top - 20, 1);
    const float box[6] = {-kHpHalfWidth, -kHpHalfDepth, 0, kHpHalfWidth, kHpHalfDepth, top + 14};
    GlbModel m = k.Finish(box);
    // The upper storeys' pose at u (0 standing, 1 lying where they came down).
    const auto key = [&](GlbTrack& t, float time, float u) {
        const float e = HpEase(u), angle = part.tip * e;
        t.times.push_back(time);
        t.rotations.insert(t.rotations.end(), {std::sin(angle / 2), 0.0f, 0.0f, std::cos(angle / 2)});
        t.translations.insert(t.translations.end(), {0.0f, -kHpHalfDepth, split - part.sink * e});
    };
    // "action": they lean forwards, faster and faster, and drop onto the square's side.
    GlbTrack fall;
    fall.bone = 1;
    constexpr int kKeys = 10;
    constexpr float kFallSeconds = 2.5f;
    for (int i = 0; i <= kKeys; ++i) key(fall, kFallSeconds * float(i) / kKeys, float(i) / kKeys);
    m.animations.push_back({"action", {fall}});
    // "after": held where they came down.
    GlbTrack lying;
    lying.bone = 1;
    key(lying, 0.0f, 1.0f);
    key(lying, 1.0f, 1.0f);
    m.animations.push_back({"after", {lying}});
    return m;
}

// The drilling platform off the shore: a deck on four legs that stand in the sea, a
// derrick at one corner, a crane and a landing pad, and the fire point on its deck.
constexpr uint32_t kDpSteel = 0x7A7E84, kDpDeck = 0x4A4E54, kDpRed = 0xB03020, kDpWhite = 0xE8E8E4,
                   kDpYellow = 0xE0C020;
constexpr float kDpHalfX = 340, kDpHalfY = 240, kDpDeckZ = 230;

GlbModel DrillPlatformModel() {
    MeshKit k;
    for (float x : {-kDpHalfX + 40, kDpHalfX - 40})
        for (float y : {-kDpHalfY + 40, kDpHalfY - 40})
            k.Cylinder(kDpSteel, 'z', x, y, kDpDeckZ / 2 - 40, 28, kDpDeckZ + 80);
    k.Box(kDpDeck, -kDpHalfX, -kDpHalfY, kDpDeckZ, kDpHalfX, kDpHalfY, kDpDeckZ + 24);
    k.Box(kDpSteel, -kDpHalfX, -kDpHalfY, kDpDeckZ + 24, kDpHalfX, -kDpHalfY + 6, kDpDeckZ + 60);
    k.Box(kDpSteel, -kDpHalfX, kDpHalfY - 6, kDpDeckZ + 24, kDpHalfX, kDpHalfY, kDpDeckZ + 60);
    // The derrick: four corner posts leaning in, bands of red and white.
    const float dx = kDpHalfX - 170, dy = kDpHalfY - 150, top = kDpDeckZ + 640;
    for (int band = 0; band < 6; ++band) {
        const float z0 = kDpDeckZ + 24 + float(band) * 100, inset = float(band) * 8;
        const uint32_t c = band % 2 ? kDpWhite : kDpRed;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const float x = dx + sx * (60 - inset), y = dy + sy * (60 - inset);
                k.Box(c, x - 6, y - 6, z0, x + 6, y + 6, z0 + 100);
            }
        k.Box(kDpSteel, dx - 60 + inset, dy - 60 + inset, z0 + 94, dx + 60 - inset, dy + 60 - inset,
              z0 + 100);
    }
    k.Box(kDpRed, dx - 20, dy - 20, top - 16, dx + 20, dy + 20, top + 10);
    // The crane on the other corner and the landing pad between.
    k.Box(kDpYellow, -kDpHalfX + 40, kDpHalfY - 110, kDpDeckZ + 24, -kDpHalfX + 100, kDpHalfY - 50,
          kDpDeckZ + 200);
    k.Box(kDpYellow, -kDpHalfX + 60, kDpHalfY - 90, kDpDeckZ + 190, kDpHalfX - 260, kDpHalfY - 70,
          kDpDeckZ + 206);
    k.Box(kDpYellow, -kDpHalfX + 60, -kDpHalfY + 40, kDpDeckZ + 24, -kDpHalfX + 240, -kDpHalfY + 220,
          kDpDeckZ + 28);
    const float box[6] = {-kDpHalfX, -kDpHalfY, 0, kDpHalfX, kDpHalfY, top + 10};
    return k.Finish(box);
}

std::string HpRelative(const char* prototype) {
    const std::string f = prototype;
    return f.substr(11, f.size() - 15); // below "Prototypes/", without ".q4p"
}

std::string HpModel(int i) {
    return "Models/Objects/Mission2013_01/hotelpart0" + std::to_string(i + 1) + ".MODEL";
}

} // namespace

bool WriteMission2013_01Media(MediaOut& out) {
    std::vector<NamedModel> models;
    for (int i = 0; i < 4; ++i) models.push_back({HpModel(i), HotelPartModel(kHotelParts[i])});
    if (!TownWriteModels(out, models)) return false;
    for (int i = 0; i < 4; ++i) {
        const std::string relative = HpRelative(kHotelPartPrototypes[i]);
        auto p = NewPrototype(out, EPrototype::kObject, relative);
        if (!p) return false;
        p->mModelName = BLWString(("mod:" + HpModel(i)).c_str());
        for (const auto& [name, looped] : {std::pair{"action", false}, {"after", true}}) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = BLString(name);
            info->mMode = looped ? EAnimationInfo::kLooped : EAnimationInfo::kSingle;
            p->mAnimations[info->mName] = std::move(info);
        }
        if (!SavePrototype(out, *p, relative)) return false;
    }
    if (!TownWriteModels(out, {{kDrillPlatformModel, DrillPlatformModel()}})) return false;
    auto platform = NewPrototype(out, EPrototype::kObject, HpRelative(kDrillPlatformPrototype));
    if (!platform) return false;
    platform->mModelName = BLWString((std::string("mod:") + kDrillPlatformModel).c_str());
    platform->mFlags = EPrototype::kCoolable;
    auto* fire = new EFireChild;
    fire->mPosition = VisVector_cl(0, 0, kDpDeckZ + 30);
    fire->mOuterRadius = 260.0f;
    fire->mInnerRadius = 80.0f;
    fire->mMaterial = BLString("forest");
    fire->mSmallFires.push_back({BLString(kSmallFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
    fire->mLargeFires.push_back({BLString(kLargeFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
    platform->AddFireChild(fire);
    if (!SavePrototype(out, *platform, HpRelative(kDrillPlatformPrototype))) return false;
    // The hotel's breaking: a wide cloud of grey-brown dust rolling out and up, and
    // pieces of wall thrown out that fall back. Over the hotel: thick black smoke rising
    // high and spreading as it goes.
    if (!WriteParticleEffect(
            out, kHotelDustEffect,
            {{kHpPuff, true, 16, 4.0f, 80, 160, 0.9f, 150, 20, -6, 120, 440, 150, 140, 124, 0.8f, 0.0f},
             {kHpPuff, true, 24, 1.6f, 48, 80, 0.6f, 340, 60, 420, 16, 10, 72, 64, 56, 1.0f, 0.6f}}) ||
        !WriteParticleEffect(
            out, kBlackSmokeEffect,
            {{kHpPuff, true, 8, 9.0f, 90, 60, 0.12f, 170, 60, -10, 120, 720, 22, 20, 20, 0.85f, 0.0f}}))
        return false;
    return WriteParticlePrototype(out, HpRelative(kHotelDustPrototype), kHotelDustEffect) &&
           WriteParticlePrototype(out, HpRelative(kBlackSmokePrototype), kBlackSmokeEffect);
}

} // namespace mediagen
