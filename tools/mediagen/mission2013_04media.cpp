#include "tools/mediagen/mission2013_04media.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/towndistricts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mediagen {
namespace {

constexpr float kMgPi = 3.14159265f;
constexpr uint32_t kMgGround = 0x5A524A, kMgGroundTop = 0x6E665C, kMgRock = 0x2A2220, kMgGlow = 0xE8501A,
                   kMgLava = 0xFF8A20, kMgBright = 0xFFD060;
constexpr const char* kEarthCrackModel = "Models/Objects/Mission2013_04/earthcrack01.MODEL";
constexpr const char* kMagmaPoolModel = "Models/Objects/Mission2013_04/magmapool01.MODEL";

float MgSmooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

GlbTrack MgTrack(int bone) {
    GlbTrack t;
    t.bone = bone;
    return t;
}

void MgKey(GlbTrack& t, float time, float angleX, const float (&at)[3]) {
    t.times.push_back(time);
    t.rotations.insert(t.rotations.end(), {std::sin(angleX / 2), 0.0f, 0.0f, std::cos(angleX / 2)});
    t.translations.insert(t.translations.end(), {at[0], at[1], at[2]});
}

// The crack runs along x. The glowing rock lies under the ground (bone 0); each slab of
// ground (bones 1 and 2) hinges on its outer edge, so that breaking it lifts its inner edge
// and opens the crack between them.
constexpr float kCrackHalfLength = 360, kSlabWidth = 170, kSlabThick = 14;
constexpr float kSlabLift = 0.42f; // radians, how far each slab tilts up

GlbModel EarthCrackModel() {
    MeshKit k;
    k.bones = {{"crack_rock", -1}, {"crack_slab_n", 0}, {"crack_slab_s", 0}};
    k.bones[1].translation[1] = kSlabWidth;
    k.bones[2].translation[1] = -kSlabWidth;
    const float L = kCrackHalfLength;
    // The rock and the lava showing in the crack.
    k.Box(kMgRock, -L, -60, -30, L, 60, 2, 0);
    for (int i = 0; i < 6; ++i) {
        const float x0 = -L + 20 + float(i) * 120, y = (i % 2 ? 8.0f : -8.0f);
        k.Box(i % 3 ? kMgGlow : kMgLava, x0, y - 14, -4, x0 + 90, y + 14, 4, 0);
    }
    for (int side = 0; side < 2; ++side) {
        const float s = side ? -1.0f : 1.0f, y0 = s * 2, y1 = s * kSlabWidth;
        const int bone = side ? 2 : 1;
        k.Box(kMgGround, -L, std::min(y0, y1), 0, L, std::max(y0, y1), kSlabThick, bone);
        k.Box(kMgGroundTop, -L + 10, std::min(y0, y1) + 6, kSlabThick, L - 10, std::max(y0, y1) - 6,
              kSlabThick + 2, bone);
        // The torn inner edge glows where the rock shows through.
        k.Box(kMgGlow, -L + 30, std::min(y0, s * 10), 2, L - 30, std::max(y0, s * 10), kSlabThick - 2, bone);
    }
    const float box[6] = {-L, -kSlabWidth, -30, L, kSlabWidth, kSlabThick + 2};
    GlbModel m = k.Finish(box);
    // "action": the slabs shudder, then break up along the crack; "after": they stay tilted.
    GlbAnimation action{"action", {}}, after{"after", {}};
    for (int side = 0; side < 2; ++side) {
        const int bone = side ? 2 : 1;
        const float s = side ? -1.0f : 1.0f;
        const float at[3] = {0, s * kSlabWidth, 0};
        GlbTrack open = MgTrack(bone), held = MgTrack(bone);
        constexpr int kKeys = 12;
        constexpr float kSeconds = 2.4f;
        for (int i = 0; i <= kKeys; ++i) {
            const float u = float(i) / kKeys;
            // The first third only shakes, then the slab tips up its inner edge.
            const float shake = u < 0.35f ? 0.02f * std::sin(u * 40) : 0.0f;
            const float lift = kSlabLift * MgSmooth((u - 0.35f) / 0.65f);
            // Lifting the inner edge (towards the crack, -s in y) turns about x by -s.
            MgKey(open, kSeconds * u, -s * (lift + shake), at);
        }
        MgKey(held, 0.0f, -s * kSlabLift, at);
        MgKey(held, 1.0f, -s * kSlabLift, at);
        action.tracks.push_back(std::move(open));
        after.tracks.push_back(std::move(held));
    }
    m.animations.push_back(std::move(action));
    m.animations.push_back(std::move(after));
    return m;
}

// The pool: a rim of black rock around the glowing lava (bone 0), its crust (bone 1), and
// the fountain (bone 2), a column of lava that waits under the surface and shoots up.
constexpr float kPoolRadius = 420, kFountainHeight = 640;

GlbModel MagmaPoolModel() {
    MeshKit k;
    k.bones = {{"pool", -1}, {"pool_crust", 0}, {"pool_fountain", 0}};
    k.bones[2].translation[2] = -kFountainHeight - 40;
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kMgPi * float(i) / 16, x = kPoolRadius * std::cos(a),
                    y = kPoolRadius * std::sin(a);
        k.Box(kMgRock, x - 70, y - 70, 0, x + 70, y + 70, 24 + float(i % 3) * 8, 0);
    }
    k.Cylinder(kMgGlow, 'z', 0, 0, 4, kPoolRadius - 20, 8, 16, 0);
    // Floating crust in the lava.
    for (int i = 0; i < 7; ++i) {
        const float a = 2 * kMgPi * float(i) / 7 + 0.3f, r = 90 + float(i % 3) * 90;
        const float x = r * std::cos(a), y = r * std::sin(a);
        k.Box(kMgRock, x - 35, y - 25, 6, x + 35, y + 25, 12, 1);
    }
    // The fountain, modelled standing on the surface; its bone keeps it under the ground
    // until it rises.
    const float base = -kFountainHeight - 40;
    k.Cylinder(kMgLava, 'z', 0, 0, base + 0.3f * kFountainHeight, 70, 0.6f * kFountainHeight, 12, 2);
    k.Cone(kMgBright, 0, 0, base + 0.6f * kFountainHeight, 90, 0.4f * kFountainHeight, 12, 2);
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kMgPi * float(i) / 6, x = 110 * std::cos(a), y = 110 * std::sin(a);
        k.Box(kMgGlow, x - 18, y - 18, base + 0.5f * kFountainHeight, x + 18, y + 18,
              base + 0.5f * kFountainHeight + 36, 2);
    }
    const float box[6] = {-kPoolRadius - 70, -kPoolRadius - 70, 0, kPoolRadius + 70, kPoolRadius + 70, 40};
    GlbModel m = k.Finish(box);
    const float rest[3] = {0, 0, 0};
    // "fountain": the column shoots up out of the lava, surges and falls back.
    GlbTrack rise = MgTrack(2);
    const float times[] = {0.0f, 0.5f, 1.0f, 1.6f, 2.2f, 3.0f};
    const float heights[] = {base, 0.0f, 60.0f, -20.0f, 40.0f, base};
    for (int i = 0; i < 6; ++i) {
        const float at[3] = {0, 0, heights[i]};
        MgKey(rise, times[i], 0.0f, at);
    }
    GlbTrack heave = MgTrack(1);
    for (int i = 0; i <= 6; ++i) {
        const float at[3] = {0, 0, 6.0f * std::sin(float(i) * kMgPi / 3)};
        MgKey(heave, 0.5f * float(i), 0.0f, at);
    }
    m.animations.push_back({"fountain", {rise, heave}});
    // "idle": the fountain below, the crust rising and sinking slowly on the lava.
    GlbTrack below = MgTrack(2), drift = MgTrack(1);
    const float under[3] = {0, 0, base};
    MgKey(below, 0.0f, 0.0f, under);
    MgKey(below, 4.0f, 0.0f, under);
    for (int i = 0; i <= 4; ++i) {
        const float at[3] = {0, 0, rest[2] + 3.0f * std::sin(float(i) * kMgPi / 2)};
        MgKey(drift, float(i), 0.0f, at);
    }
    m.animations.push_back({"idle", {below, drift}});
    return m;
}

std::string MgRelative(const char* prototype) {
    const std::string f = prototype;
    return f.substr(11, f.size() - 15); // below "Prototypes/", without ".q4p"
}

void MgAnimations(EPrototype& p, std::initializer_list<std::pair<const char*, bool>> moves) {
    for (const auto& [name, looped] : moves) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = BLString(name);
        info->mMode = looped ? EAnimationInfo::kLooped : EAnimationInfo::kSingle;
        p.mAnimations[info->mName] = std::move(info);
    }
}

} // namespace

bool WriteMission2013_04Media(MediaOut& out) {
    if (!TownWriteModels(out, {{kEarthCrackModel, EarthCrackModel()}, {kMagmaPoolModel, MagmaPoolModel()}}))
        return false;
    auto crack = NewPrototype(out, EPrototype::kObject, MgRelative(kEarthCrackPrototype));
    if (!crack) return false;
    crack->mModelName = BLWString((std::string("mod:") + kEarthCrackModel).c_str());
    MgAnimations(*crack, {{"action", false}, {"after", true}});
    if (!SavePrototype(out, *crack, MgRelative(kEarthCrackPrototype))) return false;
    // The pool burns and is cooled as the tank it replaces on the map was.
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    EPrototype* tank =
        GetPrototypeManager()->GetPrototype(BLWString((std::string("mod:") + kTownTank).c_str()));
    if (!tank) {
        out.SetError(std::string("the magma pool is made from ") + kTownTank + ", which is missing");
        return false;
    }
    auto pool = NewPrototype(out, EPrototype::kObject, MgRelative(kMagmaPoolPrototype));
    if (!pool) return false;
    const BLWString name = pool->mName, file = pool->mFilePath, folder = pool->mFolderName;
    pool->CopyFrom(*tank);
    pool->mName = name, pool->mFilePath = file, pool->mFolderName = folder;
    pool->mModelName = BLWString((std::string("mod:") + kMagmaPoolModel).c_str());
    MgAnimations(*pool, {{"fountain", false}, {"idle", true}});
    const bool saved = SavePrototype(out, *pool, MgRelative(kMagmaPoolPrototype));
    EPrototypeManager::DestroyInstance();
    return saved;
}

} // namespace mediagen
