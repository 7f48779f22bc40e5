#include "tools/mediagen/jumppad170.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/objects.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/towndistricts.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr uint32_t kPadRed = 0xC8281E, kPadYellow = 0xF0C81E, kPadGrey = 0x505458;

// A track moving a bone up and down through the heights (one key a step apart).
GlbTrack JumppadLift(int bone, float step, std::initializer_list<float> heights) {
    GlbTrack t;
    t.bone = bone;
    float time = 0;
    for (float z : heights) {
        t.times.push_back(time);
        t.translations.insert(t.translations.end(), {0, 0, z});
        time += step;
    }
    return t;
}

// Packed: a red bundle with two yellow straps and the compressed-air bottle at its end.
// Its blow-up lifts the bundle's top as the cushion unfolds out of it.
GlbModel JumppadPacked() {
    MeshKit k;
    k.bones = {{"pad_base", -1}, {"pad_top", 0}};
    k.Box(kPadRed, -25, -15, 0, 25, 15, 12, 0);
    k.Box(kPadRed, -25, -15, 12, 25, 15, 22, 1);
    for (float x : {-14.0f, 10.0f}) k.Box(kPadYellow, x, -16, 0, x + 4, 16, 23, 0);
    k.Cylinder(kPadGrey, 'x', 30, 0, 10, 6, 12, 8, 0);
    GlbModel m = k.Finish();
    m.animations.push_back({"blowup", {JumppadLift(1, 0.5f, {0, 20, 45, 70})}});
    return m;
}

// Inflated: a cushion of 3.5 by 3.5 metres, red sides, a yellow top with a red cross to aim
// at. A person landing on it presses the top down; it springs back.
GlbModel JumppadInflated() {
    MeshKit k;
    k.bones = {{"cushion_base", -1}, {"cushion_top", 0}};
    const float h = 87.5f;
    k.Box(kPadRed, -h, -h, 0, h, h, 55, 0);
    k.Box(kPadYellow, -h + 4, -h + 4, 55, h - 4, h - 4, 75, 1);
    k.Box(kPadRed, -8, -50, 75, 8, 50, 76, 1);
    k.Box(kPadRed, -50, -8, 75, 50, 8, 76, 1);
    GlbModel m = k.Finish();
    m.animations.push_back({"none", {JumppadLift(1, 0.1f, {0})}});
    m.animations.push_back({"fall", {JumppadLift(1, 0.15f, {0, -30, -12, 0})}});
    return m;
}

// The name is what the game knows the inflated pad by (picking it up, the route finder).
bool JumppadPrototype(MediaOut& out, const std::string& name, const char16_t* shown,
                      std::initializer_list<const char*> animations, uint32_t flags) {
    const std::string rel = "Objects/Equipment/" + name;
    auto p = NewPrototype(out, EPrototype::kObject, rel);
    if (!p) return false;
    p->mModelName = BLWString(("mod:Models/Objects/Equipment/" + name + ".MODEL").c_str());
    p->mName = BLWString(shown);
    p->mFlags = flags;
    p->mCastShadow = false;
    for (const char* a : animations) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = BLString(a);
        info->mMode = EAnimationInfo::kSingle;
        p->mAnimations[info->mName] = std::move(info);
    }
    return SavePrototype(out, *p, rel);
}

} // namespace

bool WriteJumppadMedia(MediaOut& out) {
    return TownWriteModels(out, {{"Models/Objects/Equipment/jumppad01.MODEL", JumppadPacked()},
                                 {"Models/Objects/Equipment/jumppad02.MODEL", JumppadInflated()}}) &&
           JumppadPrototype(out, "jumppad01", u"Jump Pad 01", {"blowup"},
                            EPrototype::kJumppad | EPrototype::kUseable) &&
           JumppadPrototype(out, "jumppad02", u"Jump Pad 02", {"none", "fall"}, 0);
}

} // namespace mediagen
