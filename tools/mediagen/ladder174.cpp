// The turntable ladder's and the crane truck's bodies and moving parts.

#include "tools/mediagen/ladder174.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/meshkit.h"

#include <array>

namespace mediagen {

namespace {

constexpr uint32_t kL174Red = 0xC81E1E, kL174DarkRed = 0x8A1212, kL174White = 0xF2F2EE, kL174Glass = 0x22303C,
                   kL174Chassis = 0x2A2A2A, kL174Silver = 0xB8BCC2, kL174Grey = 0x7C7C7C,
                   kL174Blue = 0x1F5FE0, kL174Yellow = 0xF2C81E, kL174Black = 0x141414, kL174Lamp = 0x4AA8FF;

// A truck: chassis, cab at the front with its windscreen, the body behind, the blue bar.
void L174Truck(MeshKit& k, uint32_t colour, uint32_t trim) {
    k.Box(kL174Chassis, -210, -60, 24, 210, 60, 40);
    k.Wedge(colour, 110, -62, 40, 210, 62, 150, 185);
    k.Box(kL174Glass, 186, -56, 105, 206, 56, 140);
    k.Box(colour, -210, -62, 40, 108, 62, 150);
    k.Box(trim, -210, -62.5f, 60, 108, 62.5f, 70);
    k.Box(kL174Lamp, 140, -45, 150, 170, 45, 160);
}

// A ladder segment of the length along +x from its origin: two rails and rungs.
GlbModel L174Segment(float length, float halfWidth, uint32_t colour) {
    MeshKit k;
    for (float y : {-halfWidth, halfWidth - 4}) k.Box(colour, 0, y, 0, length, y + 4, 12);
    for (float x = 10; x < length - 4; x += 24)
        k.Box(kL174Silver, x, -halfWidth + 4, 4, x + 3, halfWidth - 4, 8);
    return k.Finish();
}

GlbModel L174Turntable() {
    MeshKit k;
    k.Cylinder(kL174Grey, 'z', 0, 0, 0, 45, 20, 16);
    k.Box(kL174DarkRed, -30, -30, 20, 30, 30, 32);
    return k.Finish();
}

// A bone's keys: its shift from the rest pose at each time (the bones rest at the
// model's origin, so a key is the shift itself).
GlbTrack L174Shift(int bone, const std::vector<float>& times,
                   const std::vector<std::array<float, 3>>& shifts) {
    GlbTrack t;
    t.bone = bone;
    t.times = times;
    for (const auto& s : shifts) t.translations.insert(t.translations.end(), s.begin(), s.end());
    return t;
}

// The basket and its cannon drop by the basket's fall to the ground in front of the cab
// ("dlk_basket_down", when the ladder is set up) and come back up for the drive
// ("dlk_basket_up").
void L174BasketAnimations(GlbModel& m) {
    for (bool down : {true, false}) {
        GlbAnimation a;
        a.name = down ? "dlk_basket_down" : "dlk_basket_up";
        const std::array<float, 3> up = {0, 0, 0}, low = {0, 0, -kL174BasketDrop};
        a.tracks.push_back(L174Shift(0, {0, kL174BasketSeconds}, {down ? up : low, down ? low : up}));
        m.animations.push_back(a);
    }
}

GlbModel L174Basket() {
    MeshKit k;
    k.bones = {{"basket", -1}};
    k.Box(kL174Silver, -30, -40, 0, 30, 40, 5);
    for (float y : {-40.0f, 37.0f}) k.Box(kL174Red, -30, y, 5, 30, y + 3, 50);
    for (float x : {-30.0f, 27.0f}) k.Box(kL174Red, x, -40, 5, x + 3, 40, 50);
    GlbModel m = k.Finish();
    L174BasketAnimations(m);
    return m;
}

GlbModel L174BasketCannon() {
    MeshKit k;
    k.bones = {{"cannon", -1}};
    k.Box(kL174Grey, -6, -6, 0, 6, 6, 10);
    k.Cylinder(kL174Silver, 'x', 18, 0, 12, 4, 36, 10);
    GlbModel m = k.Finish();
    L174BasketAnimations(m);
    return m;
}

GlbModel L174Arm(float length, float half, uint32_t colour) {
    MeshKit k;
    k.Box(colour, 0, -half, 0, length, half, 2 * half);
    k.Box(kL174Black, length - 6, -half - 0.5f, 0, length, half + 0.5f, 2 * half);
    return k.Finish();
}

GlbModel L174CraneBase() {
    MeshKit k;
    k.Cylinder(kL174Grey, 'z', 0, 0, 0, 55, 16, 16);
    k.Box(kL174Yellow, -45, -40, 16, 45, 40, 40);
    k.Box(kL174Glass, 20, 22, 24, 44, 40, 38);
    return k.Finish();
}

GlbModel L174Hook() {
    MeshKit k;
    k.Box(kL174Yellow, -10, -8, -6, 10, 8, 14);
    k.Cylinder(kL174Silver, 'z', 0, 0, -26, 3, 20, 8);
    k.Box(kL174Silver, -2, -8, -30, 2, 0, -26);
    return k.Finish();
}

} // namespace

namespace {

// A truck whose four support legs, folded at the corners of the body, swing out sideways
// and press down onto the ground with the out animation and come back with the in one.
// Bone 0 carries the body, bones 1 to 4 a leg each.
GlbModel L174SupportedTruck(uint32_t colour, uint32_t legColour, float frontX, float backX, const char* out,
                            const char* in) {
    MeshKit k;
    k.bones = {{"body", -1}, {"leg_fl", 0}, {"leg_fr", 0}, {"leg_bl", 0}, {"leg_br", 0}};
    L174Truck(k, colour, kL174White);
    int bone = 1;
    std::vector<float> sides;
    for (float x : {frontX, backX})
        for (float y : {-66.0f, 60.0f}) {
            k.Box(legColour, x, y, 30, x + 14, y + 6, 60, bone);
            // The foot plate under the leg.
            k.Box(kL174Grey, x - 3, y - 3, 26, x + 17, y + 9, 30, bone);
            sides.push_back(y < 0 ? -1.0f : 1.0f);
            ++bone;
        }
    GlbModel m = k.Finish();
    for (bool outward : {true, false}) {
        GlbAnimation a;
        a.name = outward ? out : in;
        for (int leg = 0; leg < 4; ++leg) {
            const std::array<float, 3> folded = {0, 0, 0},
                                       set = {0, sides[size_t(leg)] * kL174LegReach, -kL174LegDrop};
            a.tracks.push_back(
                L174Shift(leg + 1, {0, kL174LegSeconds}, {outward ? folded : set, outward ? set : folded}));
        }
        m.animations.push_back(a);
    }
    return m;
}

} // namespace

GlbModel L174LadderBody() {
    return L174SupportedTruck(kL174Red, kL174Silver, 90, -190, "dlk_support_out", "dlk_support_in");
}

GlbModel L174CraneBody() {
    return L174SupportedTruck(kL174Blue, kL174Yellow, 80, -200, "supports_out", "supports_in");
}

void L174AddAnimations(EPrototype& prototype, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = BLString(name);
        info->mMode = EAnimationInfo::kSingle;
        prototype.mAnimations[info->mName] = std::move(info);
    }
}

const std::vector<L174Part>& L174Parts(int taskType) {
    // The ladder folded along the roof toward the cab; each segment starts a little further
    // forward and higher than the one it slides on.
    static const std::vector<L174Part> ladder = {
        {"base", -150, 0, 150, L174Turntable},
        {"l1", -165, 0, 182, [] { return L174Segment(330, 24, kL174Silver); }},
        {"l2", -155, 0, 186, [] { return L174Segment(300, 20, kL174Silver); }},
        {"l3", -145, 0, 190, [] { return L174Segment(270, 16, kL174Silver); }},
        {"l4", -135, 0, 194, [] { return L174Segment(240, 12, kL174Silver); }},
        {"basket", 140, 0, 170, L174Basket},
        {"cannon", 155, 0, 220, L174BasketCannon},
    };
    static const std::vector<L174Part> crane = {
        {"base", -120, 0, 150, L174CraneBase},
        {"arm", -110, 0, 180, [] { return L174Arm(330, 14, kL174Yellow); }},
        {"arm2", -100, 0, 183, [] { return L174Arm(300, 11, kL174Yellow); }},
        {"arm3", -90, 0, 185, [] { return L174Arm(280, 9, kL174Yellow); }},
        {"arm4", -80, 0, 187, [] { return L174Arm(260, 7, kL174Yellow); }},
        {"hook", 190, 0, 150, L174Hook},
    };
    static const std::vector<L174Part> none;
    return taskType == 6 ? ladder : taskType == 1 ? crane : none;
}

void L174AddPartModels(std::vector<NamedModel>& models, int taskType, const std::string& modelBase) {
    for (const L174Part& part : L174Parts(taskType))
        models.push_back({modelBase + "_" + part.child + ".MODEL", part.model()});
}

bool L174WriteParts(EPrototypeVehicle& vehicle, int taskType, const std::string& name,
                    const std::string& modelBase, const L174NewPrototype& make,
                    const L174SavePrototype& save) {
    for (const L174Part& part : L174Parts(taskType)) {
        const std::string relative = std::string("Objects/Vehicle Parts/") + name + "_" + part.child;
        std::unique_ptr<EPrototype> proto = make(EPrototype::kObject, relative);
        if (!proto) return false;
        const std::string model = modelBase + "_" + part.child + ".MODEL";
        proto->mModelName = BLWString(model.c_str());
        proto->mCollision = false;
        if (std::string(part.child) == "basket" || std::string(part.child) == "cannon")
            L174AddAnimations(*proto, {"dlk_basket_down", "dlk_basket_up"});
        if (!save(*proto, relative)) return false;
        EPrototypeChild* child = vehicle.AddChild(proto.get());
        const std::string childName = part.child;
        child->mName = BLWString(childName.c_str());
        child->mPosition = VisVector_cl(part.x, part.y, part.z);
    }
    if (taskType == 6) L174AddAnimations(vehicle, {"dlk_support_out", "dlk_support_in"});
    if (taskType == 1) {
        L174AddAnimations(vehicle, {"supports_out", "supports_in"});
        vehicle.AddCommand("LiftWithCrane");
        vehicle.AddCommand("DropWithCrane");
    }
    return true;
}

} // namespace mediagen
