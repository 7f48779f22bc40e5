/*
 * Builds the persons' media from code and small tables: a skeleton of 17 bones, models made of
 * boxes, keyed animations and a ragdoll. A table row becomes a PersonAnimation in
 * ParsePersonAnimations; MakePersonAnimSet samples PersonsPoseOf along its length, PersonsQuat
 * turns the angles into bone rotations, and WritePersonAnimations stores the set with its playing
 * settings. Models, animations and ragdoll share the bone order of PersonsBone and the rest
 * positions of kPersonsBones, so a change there reaches all three. The ragdoll depends on no
 * animation, and failures are reported as false, with the text in the output where this code finds
 * them itself.
 */
#include "tools/mediagen/persons.h"

#include "Game/physics/PhysicsObjectDesc.h"
#include "re_dodeziz/document.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/families.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace mediagen {
namespace {

// These values index kPersonBones, kPersonsBones, kPersonsBodies and the pose arrays, so their
// order must match all of them. A parent comes before its children, because world positions are
// summed in one forward pass.
enum PersonsBone {
    kPelvis,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kUpperArmL,
    kLowerArmL,
    kHandL,
    kUpperArmR,
    kLowerArmR,
    kHandR,
    kThighL,
    kCalfL,
    kFootL,
    kThighR,
    kCalfR,
    kFootR
};

// One bone at rest. The rest pose has no rotations, so a bone's place in the model is the plain
// sum of the offsets up to the root: the foot's root is at 47 - 3 - 21 - 20 = 3.
struct PersonsBoneDef {
    // Index of the parent bone, or -1 for the pelvis, the one root.
    int parent;
    float x, y, z; // rest position relative to the parent
};

// 1.8 m tall at 50 units a metre: the hips at 47, the shoulders at 75, the crown at 92.
const PersonsBoneDef kPersonsBones[kPersonBoneCount] = {
    {-1, 0, 0, 47},       {kPelvis, 0, 0, 6},      {kSpine, 0, 0, 12},      {kChest, 0, 0, 12},
    {kNeck, 0, 0, 4},     {kChest, 0, 10, 10},     {kUpperArmL, 0, 0, -15}, {kLowerArmL, 0, 0, -13},
    {kChest, 0, -10, 10}, {kUpperArmR, 0, 0, -15}, {kLowerArmR, 0, 0, -13}, {kPelvis, 0, 5, -3},
    {kThighL, 0, 0, -21}, {kCalfL, 0, 0, -20},     {kPelvis, 0, -5, -3},    {kThighR, 0, 0, -21},
    {kCalfR, 0, 0, -20},
};

constexpr float kPersonsPi = 3.14159265f;

// One pose: per bone a swing forward about the left axis (y), a roll about the forward
// axis (x) and a twist about z, in degrees, and the hips' offset from their rest place.
struct PersonsPose {
    // Unset bones stay at zero, the rest pose. A positive fwd brings a hanging limb forward; on a
    // bone that points up, the same sign moves its upper end the other way. A positive roll moves
    // a hanging limb toward +y, the left side, so mirrored arms need opposite signs.
    float fwd[kPersonBoneCount] = {}, roll[kPersonBoneCount] = {}, twist[kPersonBoneCount] = {};
    // In skeleton units, added to the pelvis' rest place when the keys are made.
    float lift[3] = {0, 0, 0};
};

// Eases from 0 to 1 with no speed at either end: 0.25 gives 0.0625 * 2.5 = 0.156. The clamp
// matters to the callers, which pass phases outside 0 .. 1 so that a part of a motion holds its
// start before its turn comes and its end afterwards.
float PersonsSmooth(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3 - 2 * u);
}

// Forward swing of a limb is a turn by minus the angle about y (z up, x forward).
void PersonsStride(PersonsPose& p, float s, float legs, float knees, float arms) {
    // s runs from -1 to 1 over the cycle: at 1 the left thigh is fully forward and the right one
    // fully back.
    p.fwd[kThighL] = legs * s, p.fwd[kThighR] = -legs * s;
    // The knee of the leg that is behind bends, while the other keeps a slight 5 degrees. Walking
    // with knees = 35 at s = 1 gives -40 on the right calf and -5 on the left.
    p.fwd[kCalfL] = -knees * std::max(0.0f, -s) - 5, p.fwd[kCalfR] = -knees * std::max(0.0f, s) - 5;
    // Each arm swings against the leg of its own side. This writes both upper arms even when arms
    // is 0, so a motion with its own arm pose must set it after this call.
    p.fwd[kUpperArmL] = -arms * s, p.fwd[kUpperArmR] = arms * s;
    // The hips sink as the legs spread, in proportion to the stride: at full swing by 1.5 for a
    // walk of 25 degrees and by about 2.5 for a run of 42.
    p.lift[2] = -1.5f * std::fabs(s) * legs / 25;
}

// Kneels on the right knee, with e from 0 (standing) to 1 (down). Swings add up along the leg, so
// the left shin ends upright (90 - 90) and the right one level behind (5 - 95 = -90). The drop of
// 21 is the thigh's length: with the left thigh level, its hip and knee come to 23 and the ankle
// stays at 3, where it stands at rest.
void PersonsKneel(PersonsPose& p, float e) {
    p.fwd[kThighL] = 90 * e, p.fwd[kCalfL] = -90 * e;
    p.fwd[kThighR] = 5 * e, p.fwd[kCalfR] = -95 * e, p.fwd[kFootR] = 30 * e;
    p.lift[2] = -21 * e;
    p.fwd[kSpine] = 10 * e;
}

// Turns the pelvis, and with it all the other bones, by up to 90 degrees, and lowers the hips from
// 47 to 9 at e = 1. Face down the head points along +x, on the back along -x.
void PersonsLie(PersonsPose& p, float e, bool onTheBack) {
    p.fwd[kPelvis] = (onTheBack ? -90.0f : 90.0f) * -e; // the whole body turns about the hips
    p.lift[2] = -38 * e;
    p.lift[0] = (onTheBack ? 0.0f : 10.0f) * e;
}

// The pose of a motion at the phase (0 .. 1 of its length).
PersonsPose PersonsPoseOf(const std::string& m, float u) {
    // A name without a branch below falls through to the rest pose with the arms slightly out.
    // ParsePersonAnimations keeps such names out of a table, so a new motion needs both a branch
    // here and an entry in PersonMotions.
    PersonsPose p;
    // Both have the same value at phase 0 and 1, so a motion made of them alone ends in its first
    // pose and loops without a jump.
    const float s = std::sin(2 * kPersonsPi * u), c = std::cos(2 * kPersonsPi * u);
    const float bump = std::sin(kPersonsPi * u); // 0 -> 1 -> 0 over a one-shot
    // Holds the arms a little off the body. Branches that set these rolls replace the values
    // rather than add to them.
    p.roll[kUpperArmL] = 4, p.roll[kUpperArmR] = -4;
    if (m == "idle") {
        p.fwd[kSpine] = 2 * s, p.twist[kHead] = 10 * std::sin(2 * kPersonsPi * u + 1);
        p.fwd[kUpperArmL] = 3 * s, p.fwd[kUpperArmR] = -3 * s;
    } else if (m == "idleinjured") {
        p.fwd[kSpine] = 18 + 3 * s, p.fwd[kHead] = 10;
        p.fwd[kUpperArmL] = p.fwd[kUpperArmR] = 35, p.fwd[kLowerArmL] = p.fwd[kLowerArmR] = 70;
    } else if (m == "walk") {
        PersonsStride(p, s, 25, 35, 20);
        p.fwd[kLowerArmL] = p.fwd[kLowerArmR] = 12;
    } else if (m == "run") {
        PersonsStride(p, s, 42, 70, 40);
        p.fwd[kLowerArmL] = p.fwd[kLowerArmR] = 80, p.fwd[kSpine] = 12;
    } else if (m == "swim") {
        PersonsLie(p, 1, false);
        // Must follow PersonsLie, which has just set -38: a swimmer's hips ride 5 units higher
        // than those of someone lying.
        p.lift[2] = -33;
        // The arms turn a full circle in each cycle, half a turn apart. A turn of 360 degrees is
        // the same rotation as 0, so the loop closes.
        p.fwd[kUpperArmL] = 360 * u, p.fwd[kUpperArmR] = 360 * u + 180;
        p.fwd[kThighL] = 15 * s, p.fwd[kThighR] = -15 * s;
    } else if (m == "swimidle") {
        p.lift[2] = -38;
        p.roll[kUpperArmL] = 35 + 20 * s, p.roll[kUpperArmR] = -35 - 20 * s;
        p.fwd[kThighL] = 20 * s, p.fwd[kThighR] = -20 * s, p.fwd[kCalfL] = p.fwd[kCalfR] = -20;
    } else if (m == "kneel" || m == "standup") {
        // Standing up is the kneel run backwards, so the two join at the kneeling pose.
        PersonsKneel(p, PersonsSmooth(m == "kneel" ? u : 1 - u));
    } else if (m == "kneelidle" || m == "kneelwork") {
        // Holds the pose in which the kneel ends; the spine set below replaces the one from
        // PersonsKneel, and kneelidle sways about the same 10 degrees.
        PersonsKneel(p, 1);
        const bool work = m == "kneelwork";
        p.fwd[kSpine] = work ? 30 + 4 * s : 10 + 2 * s;
        p.fwd[kUpperArmL] = work ? 55 + 12 * s : 20, p.fwd[kUpperArmR] = work ? 55 - 12 * s : 20;
        p.fwd[kLowerArmL] = p.fwd[kLowerArmR] = work ? 30 : 40;
    } else if (m == "usearms") {
        p.fwd[kUpperArmR] = 60 + 4 * s, p.fwd[kLowerArmR] = 30, p.fwd[kUpperArmL] = 50 - 4 * s,
        p.fwd[kLowerArmL] = 45;
        p.twist[kSpine] = 8 * s, p.fwd[kThighL] = 10, p.fwd[kThighR] = -8;
    } else if (m == "pickup") {
        // All the bends follow bump, so the body is upright again at the end of the motion.
        p.fwd[kSpine] = 55 * bump, p.fwd[kChest] = 10 * bump;
        p.fwd[kThighL] = p.fwd[kThighR] = 35 * bump, p.fwd[kCalfL] = p.fwd[kCalfR] = -55 * bump;
        p.lift[2] = -9 * bump;
        p.fwd[kUpperArmL] = p.fwd[kUpperArmR] = 60 * bump;
    } else if (m == "chop") {
        // The arms rise until phase 0.55, drop by 0.75 and then stay down, since PersonsSmooth
        // clamps. Halfway down, at 0.65, up is 0.5 and the upper arms stand at 30 + 65 = 95
        // degrees.
        const float up = u < 0.55f ? PersonsSmooth(u / 0.55f) : 1 - PersonsSmooth((u - 0.55f) / 0.2f);
        p.fwd[kUpperArmL] = p.fwd[kUpperArmR] = 30 + 130 * up;
        p.fwd[kLowerArmL] = p.fwd[kLowerArmR] = 20;
        // The second term is held off during the lift, because 1 - up is also 1 at the start and
        // would bend the spine before the blow. It enters at up = 1, where it is zero, so nothing
        // jumps.
        p.fwd[kSpine] = -8 * up + 20 * (1 - up) * (u > 0.55f ? 1.0f : 0.0f);
        p.fwd[kThighL] = 15, p.fwd[kThighR] = -10;
    } else if (m == "carry" || m == "drag") {
        const bool drag = m == "drag";
        // Negating the sine gives drag the same gait half a cycle away from that of carry, with
        // the right leg going forward first.
        PersonsStride(p, drag ? -s : s, 20, 30, 0);
        p.fwd[kUpperArmL] = p.fwd[kUpperArmR] = drag ? 70 : 45;
        p.fwd[kLowerArmL] = p.fwd[kLowerArmR] = drag ? 10 : 45;
        p.fwd[kSpine] = drag ? 25 : 5;
    } else if (m == "throw") {
        // Three parts in a row: drawing back until 0.5, swinging until 0.75, then settling. The
        // right upper arm passes -70 at 0.5 and 120 at 0.75, and ends at 40; the spine's twist
        // goes 25, -20, 0.
        const float back = PersonsSmooth(u / 0.5f), swing = PersonsSmooth((u - 0.5f) / 0.25f);
        p.fwd[kUpperArmR] = -70 * back + 190 * swing - 80 * PersonsSmooth((u - 0.75f) / 0.25f);
        p.fwd[kLowerArmR] = 40 * back * (1 - swing);
        p.twist[kSpine] = 25 * back - 45 * swing + 20 * PersonsSmooth((u - 0.75f) / 0.25f);
        p.fwd[kThighL] = 20 * swing, p.fwd[kUpperArmL] = 30 * back;
    } else if (m == "shoot") {
        // Raised during the first quarter, held, and lowered from 0.8 on. The product works
        // because one factor is 1 whenever the other is changing.
        const float aim = PersonsSmooth(u / 0.25f) * (1 - PersonsSmooth((u - 0.8f) / 0.2f));
        // The recoil is a step, so it appears where a key falls strictly between 0.35 and 0.5. At
        // one second the keys are twelfths apart and 5/12 is the one that shows it.
        const float kick = u > 0.35f && u < 0.5f ? 8.0f : 0.0f;
        p.fwd[kUpperArmR] = 88 * aim + kick, p.fwd[kUpperArmL] = 80 * aim + kick;
        p.roll[kUpperArmL] = -20 * aim, p.roll[kUpperArmR] = 10 * aim, p.fwd[kLowerArmL] = 10 * aim;
        p.fwd[kSpine] = -kick / 2;
    } else if (m == "lie") {
        PersonsLie(p, 1, true);
        p.fwd[kSpine] = 1.5f * s, p.roll[kUpperArmL] = 25, p.roll[kUpperArmR] = -25;
        p.fwd[kThighL] = 10, p.fwd[kCalfL] = -20, p.twist[kHead] = 20;
    } else if (m == "die") {
        const float e = PersonsSmooth(u);
        // Ends with the hips and the body's turn where "lie" holds them, so that motion can
        // follow. The knees and thighs bend halfway through and are straight again at the end.
        PersonsLie(p, e, true);
        p.fwd[kCalfL] = p.fwd[kCalfR] = -60 * bump, p.fwd[kThighL] = p.fwd[kThighR] = 40 * bump;
        p.roll[kUpperArmL] = 4 + 30 * e, p.roll[kUpperArmR] = -4 - 30 * e;
    } else if (m == "fall") {
        const float e = PersonsSmooth(u);
        PersonsLie(p, e, false);
        p.fwd[kUpperArmL] = p.fwd[kUpperArmR] = 150 * e, p.fwd[kThighL] = 15 * bump;
    } else if (m == "wave") {
        p.roll[kUpperArmR] = -150, p.roll[kLowerArmR] = -25 * s;
        p.roll[kUpperArmL] = 20 + 10 * s, p.twist[kHead] = 10 * s;
    } else if (m == "talk") {
        p.fwd[kUpperArmR] = 30 + 15 * s, p.fwd[kLowerArmR] = 55, p.fwd[kUpperArmL] = 15 - 10 * c;
        p.fwd[kLowerArmL] = 30, p.fwd[kHead] = 6 * s;
    } else if (m == "arrest") {
        const float e = PersonsSmooth(u / 0.6f);
        p.fwd[kUpperArmL] = p.fwd[kUpperArmR] = 65 * e, p.fwd[kLowerArmL] = p.fwd[kLowerArmR] = 20 * e;
        p.fwd[kSpine] = 12 * e, p.fwd[kThighL] = 20 * bump;
    } else if (m == "fight") {
        // The punch fills the first half of the cycle; in the second the sine is negative and the
        // guard is held. At full reach the right elbow opens from 110 to 10 degrees.
        const float punch = std::max(0.0f, s);
        p.fwd[kUpperArmL] = 60, p.fwd[kLowerArmL] = 110;
        p.fwd[kUpperArmR] = 55 + 35 * punch, p.fwd[kLowerArmR] = 110 - 100 * punch;
        p.twist[kSpine] = -15 * punch, p.fwd[kThighL] = 15, p.fwd[kThighR] = -15;
    } else if (m == "sway") {
        p.roll[kSpine] = 10 * s, p.roll[kUpperArmL] = 20 - 10 * s, p.roll[kUpperArmR] = -20 - 10 * s;
    }
    return p;
}

// z twist, then y swing, then x roll: x, y, z, w.
void PersonsQuat(float fwdDeg, float rollDeg, float twistDeg, float* q) {
    // A quaternion takes half the angle, hence 360 rather than 180 under pi.
    auto half = [](float d) { return d * kPersonsPi / 360.0f; };
    // The sign is turned here and nowhere else, which is what makes a positive fwd a forward swing
    // for hanging limbs.
    const float ys = std::sin(half(-fwdDeg)), yc = std::cos(half(-fwdDeg));
    const float xs = std::sin(half(rollDeg)), xc = std::cos(half(rollDeg));
    const float zs = std::sin(half(twistDeg)), zc = std::cos(half(twistDeg));
    // qz * qy
    const float a[4] = {-zs * ys, zc * ys, zs * yc, zc * yc};
    // (qz * qy) * qx
    q[0] = a[3] * xs + a[0] * xc;
    q[1] = a[1] * xc + a[2] * xs;
    q[2] = a[2] * xc - a[1] * xs;
    q[3] = a[3] * xc - a[0] * xs;
}

// The skeleton at rest. The female one differs in the shoulders alone, at 8.5 from the middle
// instead of 10, and has the same names, order and parents, so animation tracks fit both by bone
// index.
std::vector<GlbBone> PersonsSkeleton(bool female) {
    std::vector<GlbBone> bones;
    for (int i = 0; i < kPersonBoneCount; ++i) {
        GlbBone b;
        b.name = kPersonBones[i];
        b.parent = kPersonsBones[i].parent;
        const float narrow = female && (i == kUpperArmL || i == kUpperArmR) ? 0.85f : 1.0f;
        b.translation[0] = kPersonsBones[i].x, b.translation[1] = kPersonsBones[i].y * narrow,
        b.translation[2] = kPersonsBones[i].z;
        bones.push_back(b);
    }
    return bones;
}

} // namespace

// The words the table may use, each with its branch in PersonsPoseOf.
const std::vector<std::string>& PersonMotions() {
    static const std::vector<std::string> motions = {
        "idle",    "idleinjured", "walk",   "run",  "swim",   "swimidle", "kneel", "kneelidle", "kneelwork",
        "standup", "usearms",     "pickup", "chop", "carry",  "drag",     "throw", "shoot",     "lie",
        "die",     "fall",        "wave",   "talk", "arrest", "fight",    "sway"};
    return motions;
}

// Appends to out without clearing it: when a row fails, the good rows before it are already there.
// Names are checked against each other within this one call.
bool ParsePersonAnimations(const std::string& file, const std::string& text,
                           std::vector<PersonAnimation>& out, std::string& error) {
    std::vector<TableRow> rows;
    if (!ParseTable(file, text, 4, 4, rows, error)) return false;
    const std::vector<std::string>& motions = PersonMotions();
    std::set<std::string> names;
    for (const TableRow& row : rows) {
        const std::string where = file + ":" + std::to_string(row.line) + ": ";
        PersonAnimation a;
        a.name = row.cells[0], a.motion = row.cells[1];
        std::string lower = a.name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char ch) { return char(std::tolower(ch)); });
        // The set holds lower-case names, so "Walk" and "walk" clash, while the animation keeps
        // its own spelling. An empty name is refused here too.
        if (a.name.empty() || !names.insert(lower).second) {
            error = where + "the animation \"" + a.name + "\" is given twice";
            return false;
        }
        if (std::find(motions.begin(), motions.end(), a.motion) == motions.end()) {
            error = where + "unknown motion \"" + a.motion + "\"";
            return false;
        }
        char* end = nullptr;
        a.seconds = std::strtof(row.cells[2].c_str(), &end);
        // An empty cell needs its own test, as strtof then leaves end on the terminator just as
        // after a good number. Text after the number, as in "1.5s", fails on *end. The range is
        // written as a negation so that a NaN, which fails both comparisons, is refused too.
        if (row.cells[2].empty() || *end || !(a.seconds >= 0.1f && a.seconds <= 30)) {
            error = where + "the length \"" + row.cells[2] + "\" is not 0.1 to 30 seconds";
            return false;
        }
        if (row.cells[3] != "loop" && row.cells[3] != "once") {
            error = where + "the mode \"" + row.cells[3] + "\" is neither loop nor once";
            return false;
        }
        a.loop = row.cells[3] == "loop";
        out.push_back(a);
    }
    return true;
}

GlbModel MakePersonModel(const PersonLook& look) {
    MeshKit kit;
    kit.bones = PersonsSkeleton(look.female);
    // Rest position of every bone in model space; one pass is enough because parents come first.
    float world[kPersonBoneCount][3];
    for (int i = 0; i < kPersonBoneCount; ++i) {
        const GlbBone& b = kit.bones[size_t(i)];
        for (int k = 0; k < 3; ++k) world[i][k] = b.translation[k] + (b.parent >= 0 ? world[b.parent][k] : 0);
    }
    // w scales the breadth (y) and d the depth (x). Heights stay as they are, so the boxes keep
    // meeting at the joints whatever the build.
    const float w = (look.female ? 0.85f : 1.0f) * look.build, d = look.build;
    // Places a box given relative to the bone's root and ties it to that one bone, so it moves
    // rigidly with it.
    auto box = [&](uint32_t colour, int bone, float x0, float y0, float z0, float x1, float y1, float z1) {
        const float* o = world[bone];
        kit.Box(colour, o[0] + x0, o[1] + y0, o[2] + z0, o[0] + x1, o[1] + y1, o[2] + z1, bone);
    };
    box(look.trousers, kPelvis, -6 * d, -9 * w, -4, 6 * d, 9 * w, 6);
    box(look.jacket, kSpine, -5.5f * d, -8.5f * w, 0, 5.5f * d, 8.5f * w, 12);
    box(look.jacket, kChest, -6.5f * d, -10 * w, 0, 6.5f * d, 10 * w, 12);
    // Colour 0 stands for no stripe, and likewise for no headwear, so neither can be pure black.
    if (look.stripe) {
        // The bands are a few tenths wider than the boxes beneath them, so their faces do not
        // coincide. Those on the calves have fixed sizes because the calves ignore the build.
        box(look.stripe, kSpine, -5.8f * d, -8.8f * w, 5, 5.8f * d, 8.8f * w, 7);
        box(look.stripe, kCalfL, -3.2f, -3.2f, -12, 3.2f, 3.2f, -10);
        box(look.stripe, kCalfR, -3.2f, -3.2f, -12, 3.2f, 3.2f, -10);
    }
    box(look.skin, kNeck, -2.5f, -2.5f, 0, 2.5f, 2.5f, 4);
    box(look.skin, kHead, -4.5f, -4, 0, 5, 4, 10);
    // Stops at x = 3 while the head reaches 5, which leaves the face uncovered.
    box(look.hair, kHead, -5, -4.3f, 6, 3, 4.3f, 11);
    if (look.headwear) {
        if (look.cap) {
            box(look.headwear, kHead, -5.2f, -4.6f, 9, 5.2f, 4.6f, 12);
            box(look.headwear, kHead, 3, -4, 9, 8, 4, 9.8f);
        } else {
            // The helmet's top is at 81 + 13 = 94, still inside the collision box that ends at 95.
            box(look.headwear, kHead, -6, -5.5f, 7.5f, 6, 5.5f, 13);
            box(look.headwear, kHead, -7, -5, 6.5f, -4, 5, 9);
        }
    }
    for (int side = 0; side < 2; ++side) {
        const int upper = side ? kUpperArmR : kUpperArmL, lower = side ? kLowerArmR : kLowerArmL,
                  hand = side ? kHandR : kHandL, thigh = side ? kThighR : kThighL,
                  calf = side ? kCalfR : kCalfL, foot = side ? kFootR : kFootL;
        box(look.jacket, upper, -3, -3, -15, 3, 3, 1);
        box(look.jacket, lower, -2.5f, -2.5f, -13, 2.5f, 2.5f, 0);
        box(look.skin, hand, -2, -1.8f, -6, 2, 1.8f, 0);
        box(look.trousers, thigh, -3.5f, -3.5f * w, -21, 3.5f, 3.5f * w, 0);
        box(look.trousers, calf, -3, -3, -20, 3, 3, 0);
        // The foot's root is 3 above the ground, so the sole of this box lies exactly at 0.
        box(look.shoes, foot, -3, -2.8f, -3, 8, 2.8f, 2);
    }
    // Standing room of one person, a little above the crown.
    const float collision[6] = {-12, -14, 0, 12, 14, 95};
    GlbModel m = kit.Finish(collision);
    // Borrows just the animations of a set made for this purpose. Its tracks name bones by index,
    // which works because this model's skeleton has the same order.
    m.animations = MakePersonAnimSet({kArmsLiftMove}).animations;
    return m;
}

// Makes a skeleton without any boxes and samples every animation at evenly spaced keys. Each bone
// gets one track, with four rotation values per key.
GlbModel MakePersonAnimSet(const std::vector<PersonAnimation>& animations) {
    GlbModel m;
    m.bones = PersonsSkeleton(false);
    for (const PersonAnimation& a : animations) {
        GlbAnimation anim;
        anim.name = a.name;
        // About twelve keys a second with both ends included: 0.8 s gives lround(9.6) + 1 = 11
        // keys, 0.08 s apart. At least two are needed, since the phase divides by keys - 1.
        const int keys = std::max(2, int(std::lround(a.seconds * 12)) + 1);
        std::vector<GlbTrack> tracks(kPersonBoneCount);
        for (int b = 0; b < kPersonBoneCount; ++b) tracks[size_t(b)].bone = b;
        for (int k = 0; k < keys; ++k) {
            const float u = float(k) / float(keys - 1);
            const PersonsPose pose = PersonsPoseOf(a.motion, u);
            for (int b = 0; b < kPersonBoneCount; ++b) {
                GlbTrack& t = tracks[size_t(b)];
                t.times.push_back(u * a.seconds);
                float q[4];
                PersonsQuat(pose.fwd[b], pose.roll[b], pose.twist[b], q);
                t.rotations.insert(t.rotations.end(), q, q + 4);
                // Only the pelvis is moved, and by its full place rather than an offset: a
                // finished kneel stores z = 47 - 21 = 26. Other bones get no translations, so the
                // set carries no shoulder width that would go against the narrower female
                // skeleton.
                if (b == kPelvis)
                    for (int i = 0; i < 3; ++i)
                        t.translations.push_back(m.bones[0].translation[i] + pose.lift[i]);
            }
        }
        anim.tracks = std::move(tracks);
        m.animations.push_back(std::move(anim));
    }
    return m;
}

bool ReadPersonAnimations(MediaOut& out, const std::string& tableFile,
                          std::vector<PersonAnimation>& animations) {
    std::string text, error;
    if (!ReadFile(tableFile, text)) {
        out.SetError(tableFile + ": cannot read the file");
        return false;
    }
    if (!ParsePersonAnimations(tableFile, text, animations, error)) {
        out.SetError(error);
        return false;
    }
    return true;
}

bool WritePersonAnimations(MediaOut& out, const std::vector<PersonAnimation>& animations) {
    std::string error;
    // An empty result is the sign of failure, with the reason in error.
    const std::vector<uint8_t> set = WriteGlb(MakePersonAnimSet(animations), error);
    if (set.empty()) {
        out.SetError(std::string(kPersonAnimSet) + ": " + error);
        return false;
    }
    if (!out.Write(kPersonAnimSet, set)) return false;
    // Every one-shot plays once and stops at its end, so that what waits for it goes on;
    // the rest loop.
    BLXmlDocument doc;
    auto* root = new BLXmlElement("animationinfo");
    doc.LinkEndChild(root);
    auto* adult = new BLXmlElement("adultset");
    root->LinkEndChild(adult);
    for (const PersonAnimation& a : animations) {
        auto* e = new BLXmlElement("animation");
        e->SetAttribute("name", a.name.c_str());
        // The settings use 1 for a loop and 0 for a single run.
        e->SetAttribute("mode", a.loop ? 1 : 0);
        e->SetAttribute("speed", "1.0");
        e->SetAttribute("animatealways", 1);
        e->SetAttribute("forceunique", 1);
        adult->LinkEndChild(e);
    }
    std::string disk;
    // The folder has to exist before SaveFile writes into it.
    if (!out.MakeFolders("Specs", disk)) return false;
    const std::string name = std::string("mod:") + kAnimationInfoFile;
    // The name is widened character by character, which is enough for the plain ASCII path.
    if (!doc.SaveFile(std::u16string(name.begin(), name.end()).c_str())) {
        out.SetError(std::string(kAnimationInfoFile) + ": cannot write the file");
        return false;
    }
    // The settings were saved through the document and not through out.Write, so the output is
    // told of the file here.
    return out.Record(kAnimationInfoFile);
}

// ---- Ragdoll ---------------------------------------------------------------------------

namespace {

// Per bone: its mass (kg), the shape (capsule along the bone, box or sphere), the shape's
// thickness (radius, or the box's width and depth) and, for the leaves, how far the shape
// reaches past the bone's root. Knees and elbows are hinges; the rest turn on two axes.
struct PersonsBodyDef {
    float mass;
    int shape;
    // For an upright box thick is its width (y) and depth its extent along x; for a foot, which
    // lies along x, depth is its height.
    float thick, depth;
    // Read for the bones without children: head, hands and feet. MakePersonPhysics replaces it for
    // all others.
    float reach[3];
    bool hinge;
};

const PersonsBodyDef kPersonsBodies[kPersonBoneCount] = {
    {11, PHYS_GEOM_BOX, 16, 9, {0, 0, 3}, false},        // pelvis
    {8, PHYS_GEOM_BOX, 15, 8, {0, 0, 0}, false},         // spine
    {14, PHYS_GEOM_BOX, 20, 10, {0, 0, 0}, false},       // chest
    {1, PHYS_GEOM_SPHERE, 2.5f, 0, {0, 0, 0}, false},    // neck
    {5, PHYS_GEOM_SPHERE, 5.5f, 0, {0, 0, 5}, false},    // head
    {2, PHYS_GEOM_CAPSULE, 3, 0, {0, 0, 0}, false},      // upperarm_l
    {1.5f, PHYS_GEOM_CAPSULE, 2.5f, 0, {0, 0, 0}, true}, // lowerarm_l
    {0.5f, PHYS_GEOM_BOX, 3, 5, {0, 0, -8}, false},      // hand_l
    {2, PHYS_GEOM_CAPSULE, 3, 0, {0, 0, 0}, false},      // upperarm_r
    {1.5f, PHYS_GEOM_CAPSULE, 2.5f, 0, {0, 0, 0}, true}, // lowerarm_r
    {0.5f, PHYS_GEOM_BOX, 3, 5, {0, 0, -8}, false},      // hand_r
    {8, PHYS_GEOM_CAPSULE, 4.5f, 0, {0, 0, 0}, false},   // thigh_l
    {4, PHYS_GEOM_CAPSULE, 3.5f, 0, {0, 0, 0}, true},    // calf_l
    {1, PHYS_GEOM_BOX, 5, 3, {12, 0, -3}, false},        // foot_l
    {8, PHYS_GEOM_CAPSULE, 4.5f, 0, {0, 0, 0}, false},   // thigh_r
    {4, PHYS_GEOM_CAPSULE, 3.5f, 0, {0, 0, 0}, true},    // calf_r
    {1, PHYS_GEOM_BOX, 5, 3, {12, 0, -3}, false},        // foot_r
};

constexpr float kPersonsDeg = kPersonsPi / 180;

} // namespace

// Clears desc and fills it anew. Lengths grow with the scale and masses with its cube: at 0.7 a
// thigh of 8 kg becomes 8 * 0.343 = 2.74 kg.
void MakePersonPhysics(EPhysicsObjectDesc& desc, float scale) {
    desc.Clear();
    desc.mLoaded = desc.mEnabled = true;
    desc.mUseAlwaysPhysicsGeometry = true;
    desc.mStatic = false;
    desc.mName = BLString("PersonPhysics");
    desc.mRefBody = 0;
    VisVector_cl world[kPersonBoneCount];
    for (int i = 0; i < kPersonBoneCount; ++i) {
        const PersonsBoneDef& b = kPersonsBones[i];
        world[i] = VisVector_cl(b.x * scale, b.y * scale, b.z * scale);
        if (b.parent >= 0) world[i] = world[i] + world[b.parent];
    }
    for (int i = 0; i < kPersonBoneCount; ++i) {
        // The shape runs from the bone's root to its first child (or as far as the leaf
        // reaches), in the bone's own frame.
        VisVector_cl reach(kPersonsBodies[i].reach[0], kPersonsBodies[i].reach[1],
                           kPersonsBodies[i].reach[2]);
        // Children have higher indices than their parent, so the search can start after i.
        for (int c = i + 1; c < kPersonBoneCount; ++c)
            if (kPersonsBones[c].parent == i) {
                reach = VisVector_cl(kPersonsBones[c].x, kPersonsBones[c].y, kPersonsBones[c].z);
                if (i == kChest) reach = VisVector_cl(0, 0, 12); // up to the neck, not an arm
                if (i == kPelvis) reach = VisVector_cl(0, 0, 3);
                break;
            }
        reach = VisVector_cl(reach.x * scale, reach.y * scale, reach.z * scale);
        // A copy, so that scaling leaves the shared table as it is for the next call.
        PersonsBodyDef def = kPersonsBodies[i];
        def.thick *= scale, def.depth *= scale, def.mass *= scale * scale * scale;
        EPhysicsBodyDesc* body = desc.AddBody();
        body->mName = BLString(kPersonBones[i]);
        body->mPosition = world[i];
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mClass = def.shape;
        g->mMass = def.mass;
        g->mFriction = 0.8f;
        g->mBounce = 0.05f;
        // The shape is centred halfway along the reach, as the body itself sits at the bone's
        // root.
        g->mPosition = VisVector_cl(reach.x / 2, reach.y / 2, reach.z / 2);
        const float length = std::sqrt(reach.x * reach.x + reach.y * reach.y + reach.z * reach.z);
        if (def.shape == PHYS_GEOM_CAPSULE) {
            g->mRadius = def.thick;
            // The straight part without the two round ends, so the capsule as a whole spans the
            // bone: a thigh of 21 with radius 4.5 gets 12. The floor keeps a short bone from a
            // zero or negative length.
            g->mLength = std::max(1.0f, length - 2 * def.thick);
        } else if (def.shape == PHYS_GEOM_SPHERE) {
            g->mRadius = def.thick;
        } else if (std::fabs(reach.x) > std::fabs(reach.z)) { // a foot lies along x
            g->mSize = VisVector_cl(std::fabs(reach.x), def.thick, def.depth);
            // Overrides the halfway height set above, so the foot's box is centred the full 3
            // units below its root.
            g->mPosition.z = reach.z;
        } else {
            g->mSize = VisVector_cl(def.depth, def.thick, std::max(1.0f, std::fabs(reach.z)));
        }
        body->AddGeom(std::move(g));
        body->mRollFriction = body->mTotalMass / 40.0f;
        const int parent = kPersonsBones[i].parent;
        // The pelvis has nothing to hang from, so 17 bodies get 16 joints.
        if (parent < 0) continue;
        // The joint sits on the parent's body and names the child's.
        auto j = std::make_unique<EPhysicsJointDesc>();
        // Works as an index because AddBody runs once per bone in skeleton order. For the same
        // reason the parent's body already exists when the joint is attached to it below.
        j->mBody = i;
        j->mAnchor = world[i];
        j->mAnchor0 = world[i] - world[parent];
        // Zero, because the child's body has its origin at the joint.
        j->mAnchor1 = VisVector_cl(0, 0, 0);
        if (def.hinge) {
            j->mClass = PHYS_JOINT_HINGE;
            j->mAxis1 = VisVector_cl(0, 1, 0);
            // Knees bend backwards, elbows forwards.
            const bool knee = i == kCalfL || i == kCalfR;
            // In radians, 140 degrees being about 2.44. Zero is the straight limb, so neither
            // joint can bend past it the wrong way. A positive turn about y carries a hanging limb
            // back, the reverse of fwd in PersonsPose.
            j->mStopLo = knee ? 0 : -140 * kPersonsDeg;
            j->mStopHi = knee ? 140 * kPersonsDeg : 0;
        } else {
            j->mClass = PHYS_JOINT_TWOAXIS;
            j->mAxis1 = VisVector_cl(0, 1, 0);
            j->mAxis2 = VisVector_cl(1, 0, 0);
            // The shoulders swing much further than the remaining two-axis joints, hips included;
            // the sideways limit of 30 degrees is the same for all of them.
            const float swing = i == kUpperArmL || i == kUpperArmR ? 120.0f : 45.0f;
            j->mStopLo = -swing * kPersonsDeg, j->mStopHi = swing * kPersonsDeg;
            j->mStopLo2 = -30 * kPersonsDeg, j->mStopHi2 = 30 * kPersonsDeg;
        }
        desc.GetBody(parent)->mJoints.push_back(std::move(j));
    }
}

bool WritePersonPhysics(MediaOut& out) {
    // Writes the adult first, then the child, from the same tables. It stops at the first failure,
    // so the adult's file may already be written when the child's fails.
    for (const bool child : {false, true}) {
        EPhysicsObjectDesc desc;
        MakePersonPhysics(desc, child ? kPersonChildScale : 1.0f);
        BLBinXmlDocument doc;
        desc.WriteBinary(doc.AddChild("Prototype"));
        const std::vector<unsigned char> bytes = doc.SaveToMemory();
        if (!out.Write(child ? kPersonChildPhysicsFile : kPersonPhysicsFile,
                       std::vector<uint8_t>(bytes.begin(), bytes.end())))
            return false;
    }
    return true;
}

} // namespace mediagen
