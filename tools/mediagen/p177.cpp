// The horse-drawn engine's carriage, firefighter, horse and hose.

#include "tools/mediagen/p177.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/persons.h"

#include <cmath>

namespace mediagen {

namespace {

constexpr uint32_t kP177Red = 0xB01818, kP177Wood = 0x6A4524, kP177DarkWood = 0x3E2812, kP177Brass = 0xC8A040,
                   kP177Iron = 0x2A2A2A, kP177Coat = 0x1C2A58, kP177Trousers = 0x1A1A2A, kP177Skin = 0xE0B090,
                   kP177Hair = 0x3A2A1A, kP177Black = 0x141414, kP177Horse = 0x6A3E1E, kP177Mane = 0x24160A,
                   kP177Canvas = 0xB8A888;
constexpr float kP177Pi = 3.14159265f;

// The horse's bones: the body carries the neck with the head, the four legs and the tail.
enum P177HorseBone { kBody, kNeck, kLegFL, kLegFR, kLegBL, kLegBR, kTail, kHorseBoneCount };
struct P177BoneDef {
    const char* name;
    int parent;
    float x, y, z;
};
const P177BoneDef kP177HorseBones[kHorseBoneCount] = {
    {"body", -1, 0, 0, 100},         {"neck", kBody, 55, 0, 15},      {"leg_fl", kBody, 45, 16, -12},
    {"leg_fr", kBody, 45, -16, -12}, {"leg_bl", kBody, -45, 16, -12}, {"leg_br", kBody, -45, -16, -12},
    {"tail", kBody, -60, 0, 8},
};

// A rotation of degrees about the axis ('x', 'y' or 'z') as x, y, z, w.
void P177Quat(char axis, float degrees, float* q) {
    const float h = degrees * kP177Pi / 360.0f;
    q[0] = axis == 'x' ? std::sin(h) : 0.0f;
    q[1] = axis == 'y' ? std::sin(h) : 0.0f;
    q[2] = axis == 'z' ? std::sin(h) : 0.0f;
    q[3] = std::cos(h);
}

// One bone's keys: a rotation about one axis per key time, and the body's height.
GlbTrack P177Track(int bone, char axis, const std::vector<float>& times, const std::vector<float>& degrees,
                   const std::vector<float>& heights = {}) {
    GlbTrack t;
    t.bone = bone;
    t.times = times;
    for (float d : degrees) {
        float q[4];
        P177Quat(axis, d, q);
        t.rotations.insert(t.rotations.end(), q, q + 4);
    }
    for (float z : heights) t.translations.insert(t.translations.end(), {0.0f, 0.0f, z});
    return t;
}

// The legs' stride: the front left and back right leg swing together, the other two
// against them; swing degrees each way, back to the start after seconds.
std::vector<GlbTrack> P177Stride(float seconds, float swing) {
    const std::vector<float> times = {0, seconds / 2, seconds};
    return {P177Track(kLegFL, 'y', times, {swing, -swing, swing}),
            P177Track(kLegBR, 'y', times, {swing, -swing, swing}),
            P177Track(kLegFR, 'y', times, {-swing, swing, -swing}),
            P177Track(kLegBL, 'y', times, {-swing, swing, -swing})};
}

GlbAnimation P177HorseRun(const char* name, float seconds, float swing, float turn) {
    GlbAnimation a;
    a.name = name;
    a.tracks = P177Stride(seconds, swing);
    const std::vector<float> times = {0, seconds / 2, seconds};
    // The body rises with each stride and leans into a turn; the head looks where it goes.
    a.tracks.push_back(P177Track(kBody, 'x', times, {-turn / 4, -turn / 4, -turn / 4}, {100, 104, 100}));
    a.tracks.push_back(P177Track(kNeck, 'z', times, {turn, turn, turn}));
    return a;
}

} // namespace

GlbModel P177CarriageBody() {
    MeshKit k;
    // The carriage stands still; the pump's levers rock about their pivot beside the boiler.
    GlbBone levers;
    levers.name = "pump_levers";
    levers.parent = 0;
    levers.translation[0] = -60, levers.translation[2] = 98;
    k.bones = {{"carriage", -1}, levers};
    // The frame on its two axles and the shafts reaching forward along the horse.
    k.Box(kP177DarkWood, -150, -42, 46, 110, 42, 58);
    for (float y : {-30.0f, 26.0f}) k.Box(kP177Wood, 110, y, 52, 270, y + 4, 57);
    k.Box(kP177Wood, 255, -30, 52, 260, 30, 57);
    // The water box behind, the pump's brass boiler with its chimney in the middle, the
    // driver's box at the front with the footboard.
    k.Box(kP177Red, -150, -44, 58, -30, 44, 102);
    k.Box(kP177Brass, -152, -46, 98, -28, 46, 103);
    k.Cylinder(kP177Brass, 'z', -70, 0, 105, 28, 94, 16);
    k.Cylinder(kP177Iron, 'z', -70, 0, 164, 9, 26, 10);
    k.Box(kP177Brass, -80, -10, 172, -60, 10, 176);
    k.Box(kP177Red, 30, -40, 58, 100, 40, 92);
    k.Box(kP177Wood, 100, -40, 58, 120, 40, 66);
    k.Box(kP177Canvas, 45, -36, 92, 95, 36, 96);
    // The rolled hose on the water box and the pump's levers along the sides.
    k.Cylinder(kP177Canvas, 'y', -110, 0, 118, 14, 70, 12);
    for (float y : {-48.0f, 44.0f}) k.Box(kP177Iron, -120, y, 96, 0, y + 4, 100, 1);
    GlbModel m = k.Finish();
    // "pumping": the levers go up and down while the crew pumps; "none": they rest level.
    for (const P177Animation& a : P177CarriageAnimations()) {
        GlbAnimation move;
        move.name = a.name;
        const bool pumping = std::string(a.name) == "pumping";
        move.tracks.push_back(
            P177Track(1, 'y', {0, a.seconds / 2, a.seconds},
                      pumping ? std::vector<float>{-12, 12, -12} : std::vector<float>{0, 0, 0}));
        m.animations.push_back(move);
    }
    return m;
}

const std::vector<P177Animation>& P177CarriageAnimations() {
    static const std::vector<P177Animation> animations = {{"pumping", 1.0f, true}, {"none", 1.0f, true}};
    return animations;
}

const std::vector<P177Animation>& P177FirefighterAnimations() {
    static const std::vector<P177Animation> animations = {
        {"sit", 2.0f, true},           {"standup2", 1.0f, false}, {"idle", 2.0f, true},
        {"usehose", 1.0f, true},       {"sitdown", 1.0f, false},  {"becomeunconsc", 1.5f, false},
        {"unconscious02", 2.0f, true},
    };
    return animations;
}

const std::vector<P177Animation>& P177HorseAnimations() {
    static const std::vector<P177Animation> animations = {
        {"idle", 2.0f, true},           {"run", 0.6f, true},
        {"run_left", 0.6f, true},       {"run_right", 0.6f, true},
        {"walk_backwards", 1.2f, true}, {"die02", 1.5f, false},
        {"death", 2.0f, true},
    };
    return animations;
}

GlbModel P177Firefighter() {
    // A fire fighter of the old days: dark blue coat, brass helmet.
    GlbModel m = MakePersonModel(
        PersonLook{kP177Coat, kP177Trousers, kP177Skin, kP177Hair, kP177Black, kP177Brass, kP177Brass});
    // The person motions the figure's poses are made of.
    const std::pair<const char*, const char*> motions[] = {
        {"sit", "kneelidle"}, {"standup2", "standup"},  {"idle", "idle"},         {"usehose", "usearms"},
        {"sitdown", "kneel"}, {"becomeunconsc", "die"}, {"unconscious02", "lie"},
    };
    std::vector<PersonAnimation> set;
    for (const P177Animation& a : P177FirefighterAnimations())
        for (const auto& [name, motion] : motions)
            if (std::string(name) == a.name) set.push_back({a.name, motion, a.seconds, a.loop});
    // Beside his own arms' lift.
    for (GlbAnimation& a : MakePersonAnimSet(set).animations) m.animations.push_back(std::move(a));
    return m;
}

GlbModel P177Horse() {
    MeshKit k;
    float world[kHorseBoneCount][3];
    for (int i = 0; i < kHorseBoneCount; ++i) {
        const P177BoneDef& d = kP177HorseBones[i];
        GlbBone b;
        b.name = d.name;
        b.parent = d.parent;
        b.translation[0] = d.x, b.translation[1] = d.y, b.translation[2] = d.z;
        k.bones.push_back(b);
        const float* parent = d.parent >= 0 ? world[d.parent] : nullptr;
        world[i][0] = d.x + (parent ? parent[0] : 0);
        world[i][1] = d.y + (parent ? parent[1] : 0);
        world[i][2] = d.z + (parent ? parent[2] : 0);
    }
    auto box = [&](uint32_t colour, int bone, float x0, float y0, float z0, float x1, float y1, float z1) {
        const float* o = world[bone];
        k.Box(colour, o[0] + x0, o[1] + y0, o[2] + z0, o[0] + x1, o[1] + y1, o[2] + z1, bone);
    };
    box(kP177Horse, kBody, -62, -19, -22, 62, 19, 24);
    // The neck rising forward, the head with its muzzle and the mane.
    box(kP177Horse, kNeck, -6, -9, -6, 20, 9, 38);
    box(kP177Horse, kNeck, 8, -8, 28, 46, 8, 46);
    box(kP177Mane, kNeck, -10, -3, 10, 10, 3, 44);
    box(kP177Black, kNeck, 40, -7, 30, 47, 7, 40);
    for (int leg : {kLegFL, kLegFR, kLegBL, kLegBR}) {
        box(kP177Horse, leg, -6, -5, -80, 6, 5, 4);
        box(kP177Black, leg, -7, -6, -88, 7, 6, -80);
    }
    box(kP177Mane, kTail, -16, -3, -40, -2, 3, 2);
    // The collar and the traces to the shafts.
    box(kP177Black, kBody, 46, -21, -6, 54, 21, 26);
    box(kP177Black, kBody, -40, -20.5f, 4, 46, -19.5f, 8);
    box(kP177Black, kBody, -40, 19.5f, 4, 46, 20.5f, 8);
    GlbModel m = k.Finish();

    GlbAnimation idle;
    idle.name = "idle";
    idle.tracks.push_back(P177Track(kNeck, 'y', {0, 1, 2}, {0, 10, 0}));
    idle.tracks.push_back(P177Track(kTail, 'z', {0, 1, 2}, {-10, 10, -10}));
    m.animations.push_back(idle);
    m.animations.push_back(P177HorseRun("run", 0.6f, 30, 0));
    m.animations.push_back(P177HorseRun("run_left", 0.6f, 30, 20));
    m.animations.push_back(P177HorseRun("run_right", 0.6f, 30, -20));
    GlbAnimation back;
    back.name = "walk_backwards";
    back.tracks = P177Stride(1.2f, -15);
    m.animations.push_back(back);
    // Falling on its side, and lying there.
    GlbAnimation fall;
    fall.name = "die02";
    fall.tracks.push_back(P177Track(kBody, 'x', {0, 0.75f, 1.5f}, {0, 30, 90}, {100, 80, 26}));
    fall.tracks.push_back(P177Track(kNeck, 'y', {0, 1.5f}, {0, 50}));
    m.animations.push_back(fall);
    GlbAnimation dead;
    dead.name = "death";
    dead.tracks.push_back(P177Track(kBody, 'x', {0, 2}, {90, 90}, {26, 26}));
    dead.tracks.push_back(P177Track(kNeck, 'y', {0, 2}, {50, 50}));
    m.animations.push_back(dead);
    return m;
}

GlbModel P177Hose() {
    MeshKit k;
    k.Cylinder(kP177Canvas, 'x', 0, 0, 0, 3, 20, 8);
    k.Cylinder(kP177Brass, 'x', 16, 0, 0, 2, 12, 8);
    return k.Finish();
}

namespace {

struct P177Part {
    const char* child;
    float x, y, z;
    GlbModel (*model)();
    const std::vector<P177Animation>* animations;
    const char* defaultAnimation;
};

const std::vector<P177Part>& P177Parts(int taskType) {
    // The firefighter on the driver's box, the horse between the shafts, the hose in his
    // hand (placed there each step).
    static const std::vector<P177Part> parts = {
        {"firefighter", 70, 0, 96, P177Firefighter, &P177FirefighterAnimations(), "sit"},
        {"horse", 200, 0, 0, P177Horse, &P177HorseAnimations(), "idle"},
        {"firehose", 80, -20, 130, P177Hose, nullptr, nullptr},
    };
    static const std::vector<P177Part> none;
    return taskType == 30 ? parts : none;
}

} // namespace

void P177AddPartModels(std::vector<NamedModel>& models, int taskType, const std::string& modelBase) {
    for (const P177Part& part : P177Parts(taskType))
        models.push_back({modelBase + "_" + part.child + ".MODEL", part.model()});
}

bool P177WriteParts(EPrototypeVehicle& vehicle, int taskType, const std::string& name,
                    const std::string& modelBase, const P177NewPrototype& make,
                    const P177SavePrototype& save) {
    for (const P177Part& part : P177Parts(taskType)) {
        const std::string relative = std::string("Objects/Vehicle Parts/") + name + "_" + part.child;
        std::unique_ptr<EPrototype> proto = make(EPrototype::kObject, relative);
        if (!proto) return false;
        const std::string model = modelBase + "_" + part.child + ".MODEL";
        proto->mModelName = BLWString(model.c_str());
        proto->mCollision = false;
        // The one-shot animations must end for the engine to go on (standing up, sitting
        // down, falling): their playing modes are the prototype's.
        if (part.animations)
            for (const P177Animation& a : *part.animations) {
                auto info = std::make_unique<EAnimationInfo>();
                info->mName = BLString(a.name);
                info->mMode = a.loop ? EAnimationInfo::kLooped : EAnimationInfo::kSingle;
                proto->mAnimations[info->mName] = std::move(info);
            }
        if (part.defaultAnimation) proto->mDefaultAnimation = BLString(part.defaultAnimation);
        if (!save(*proto, relative)) return false;
        EPrototypeChild* child = vehicle.AddChild(proto.get());
        child->mName = BLWString(part.child);
        child->mPosition = VisVector_cl(part.x, part.y, part.z);
    }
    if (taskType == 30) {
        // The carriage's own moves, which the engine's controller plays while it pumps.
        for (const P177Animation& a : P177CarriageAnimations()) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = BLString(a.name);
            info->mMode = a.loop ? EAnimationInfo::kLooped : EAnimationInfo::kSingle;
            vehicle.mAnimations[info->mName] = std::move(info);
        }
        vehicle.AddCommand("Extinguish");
        vehicle.AddCommand("Cool");
    }
    return true;
}

} // namespace mediagen
