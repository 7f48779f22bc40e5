#include "tools/mediagen/boats175.h"

#include "Game/prototypes/EFireChild.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "platform/engine/vstockmedia.h"
#include "tools/mediagen/fireeffects.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/output.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

namespace mediagen {

namespace {

constexpr uint32_t kBoatRed = 0xC81E1E, kBoatWhite = 0xF2F2EE, kBoatGlass = 0x22303C, kBoatChassis = 0x2A2A2A,
                   kBoatSilver = 0xB8BCC2, kBoatOrange = 0xF07A1E, kBoatTecBlue = 0x1F3F9A,
                   kBoatYellow = 0xF2C81E, kBoatGrey = 0x7C7C7C, kBoatBlack = 0x141414;

// A hull along x: a flat bottom rising to a bow at +x, the deck at the given height.
void Hull(MeshKit& k, uint32_t colour, float length, float width, float deck, uint32_t stripe = kBoatWhite) {
    const float h = length / 2, w = width / 2;
    k.Wedge(colour, -h, -w, 0, h * 0.55f, w, deck, h * 0.55f);
    k.Wedge(colour, h * 0.55f, -w * 0.7f, deck * 0.3f, h, w * 0.7f, deck, h * 0.8f);
    k.Box(stripe, -h, -w - 1, deck - 8, h * 0.6f, w + 1, deck - 4);
}

// The colours of a burnt-out boat: soot where it was painted, a rusty stripe.
constexpr uint32_t kBoatSoot = 0x2A2624, kBoatAsh = 0x4A4440, kBoatRust = 0x5A3422;

// A boat burnt out: its hull and the blackened stump of its cabin (the length, beam and
// deck of the boat it was; the cabin from x0 to x1, as high as `cabin`).
GlbModel BoatWreck(float length, float width, float deck, float x0, float x1, float cabin) {
    MeshKit k;
    Hull(k, kBoatSoot, length, width, deck, kBoatRust);
    const float w = width / 2 - 20;
    k.Box(kBoatAsh, x0, -w, deck, x1, w, deck + cabin * 0.5f);
    k.Box(kBoatSoot, x0 + 10, -w + 10, deck + cabin * 0.5f, x0 + (x1 - x0) * 0.6f, w - 10,
          deck + cabin * 0.7f);
    return k.Finish();
}

// The wreck prototype of a boat of that task type (12 motor boat, 10 fire boat), below
// Prototypes/Objects/Wrecks/: what the boat leaves when it explodes or burns out.
const char* BoatWreckName(int taskType) {
    return taskType == 12 ? "Objects/Wrecks/fmb_wreck" : "Objects/Wrecks/flb_wreck";
}

// A truck cab at the front (+x) over the chassis, in the body colour.
void Cab(MeshKit& k, uint32_t colour, float x0, float x1, float width) {
    const float w = width / 2;
    k.Box(kBoatChassis, x0 - 260, -w + 10, 22, x1, w - 10, 45);
    k.Wedge(colour, x0, -w, 45, x1, w, 165, x1 - 20);
    k.Box(kBoatGlass, x1 - 22, -w + 8, 110, x1 - 4, w - 8, 155);
    k.Box(kBoatOrange, x0 + 20, -20, 165, x0 + 50, 20, 175);
}

std::unique_ptr<EPrototype> PartPrototype(MediaOut& out, Boats175New make, Boats175Save save,
                                          const std::string& part, const std::string& model, bool& ok,
                                          std::initializer_list<const char*> animations = {}) {
    auto p = make(out, EPrototype::kObject, part);
    if (!p) {
        ok = false;
        return nullptr;
    }
    p->mModelName = BLWString(("mod:" + model).c_str());
    p->mCollision = false;
    for (const char* name : animations) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = BLString(name);
        info->mMode = EAnimationInfo::kSingle;
        p->mAnimations[info->mName] = std::move(info);
    }
    ok = save(out, *p, part);
    return p;
}

bool AddRecord(EPrototypeVehicle& p, EPrototype* part, const char16_t* name, const VisVector_cl& at) {
    if (!part) return false;
    EPrototypeChild* c = p.AddChild(part);
    c->mName = BLWString(name);
    c->mPosition = at;
    return true;
}

} // namespace

GlbModel Boats175MotorBoat() {
    MeshKit k;
    Hull(k, kBoatRed, 480, 180, 70);
    k.Box(kBoatWhite, -120, -60, 70, 40, 60, 140);
    k.Box(kBoatGlass, 38, -55, 100, 42, 55, 135);
    k.Box(kBoatSilver, -235, -20, 20, -210, 20, 90); // the outboard motor
    k.Box(kBoatOrange, -40, -62, 140, 0, 62, 146);
    return k.Finish();
}

GlbModel Boats175FireBoat() {
    MeshKit k;
    Hull(k, kBoatRed, 900, 280, 110);
    k.Box(kBoatWhite, -300, -110, 110, 0, 110, 230);
    k.Box(kBoatGlass, -4, -100, 170, 2, 100, 220);
    k.Box(kBoatRed, -260, -90, 230, -60, 90, 300);
    k.Cylinder(kBoatSilver, 'z', -160, 0, 300, 12, 80);
    return k.Finish();
}

GlbModel Boats175BoatTransporter() {
    MeshKit k;
    // Ten metres from bumper to stern: short enough to back up to a landing stage on a quay
    // with its cab clear of the street's lanes and the crew's boarding place free behind it.
    Cab(k, kBoatRed, 150, 250, 240);
    // The flat bed with its winch frame at the back.
    k.Box(kBoatGrey, -250, -115, 45, 145, 115, 60);
    k.Box(kBoatSilver, -250, -110, 60, -230, -95, 150);
    k.Box(kBoatSilver, -250, 95, 60, -230, 110, 150);
    k.Box(kBoatSilver, -250, -110, 140, -230, 110, 150);
    k.Box(kBoatBlack, 95, -40, 60, 140, 40, 100); // the winch drum
    return k.Finish();
}

GlbModel Boats175WheelLoader() {
    MeshKit k;
    k.Box(kBoatYellow, -160, -90, 40, 80, 90, 130);
    k.Box(kBoatYellow, -120, -70, 130, 10, 70, 240);
    k.Box(kBoatGlass, 8, -60, 150, 12, 60, 230);
    k.Box(kBoatChassis, 80, -20, 60, 150, 20, 80); // the arm
    k.Wedge(kBoatGrey, 150, -110, 10, 230, 110, 110, 200);
    return k.Finish();
}

GlbModel Boats175LoaderTransporter() {
    MeshKit k;
    Cab(k, kBoatTecBlue, 300, 410, 240);
    // The low bed: behind the cab, near the ground, with ramps at the back.
    k.Box(kBoatGrey, -420, -120, 30, 290, 120, 45);
    for (float y : {-100.0f, 60.0f}) k.Wedge(kBoatSilver, -480, y, 10, -420, y + 40, 45, -440);
    return k.Finish();
}

namespace {

// The bridge layer's arm: a turntable at the rear end of the bed, the inner arm that
// pitches on it and the outer arm ("bone05") that slides out of it; the hook hangs 110
// along the outer arm from its joint.
enum { kBlfBody = 0, kBlfTurret = 1, kBlfArm = 2, kBlfOuter = 3 };

// The arm's pose: the turntable's turn and the arm's raise (degrees), the outer arm's run-out.
struct BlfArmPose {
    float turn, raise, runOut;
};

// One animation through the poses, evenly spaced over the support's time.
GlbAnimation BlfArmAnimation(const char* name, std::initializer_list<BlfArmPose> poses) {
    GlbAnimation a;
    a.name = name;
    GlbTrack turret, arm, outer;
    turret.bone = kBlfTurret, arm.bone = kBlfArm, outer.bone = kBlfOuter;
    const float step = kBoats175SupportSeconds / float(poses.size() - 1);
    float t = 0.0f;
    for (const BlfArmPose& p : poses) {
        const float turn = p.turn * 3.14159265f / 360.0f, raise = -p.raise * 3.14159265f / 360.0f;
        for (GlbTrack* track : {&turret, &arm, &outer}) track->times.push_back(t);
        turret.rotations.insert(turret.rotations.end(), {0.0f, 0.0f, std::sin(turn), std::cos(turn)});
        // A turn about y by a negative angle lifts the forward-pointing arm's end.
        arm.rotations.insert(arm.rotations.end(), {0.0f, std::sin(raise), 0.0f, std::cos(raise)});
        outer.translations.insert(outer.translations.end(), {kBoats175ArmJoint + p.runOut, 0.0f, 0.0f});
        t += step;
    }
    a.tracks = {turret, arm, outer};
    return a;
}

} // namespace

GlbModel Boats175BridgeLayer() {
    MeshKit k;
    constexpr float turretX = -390, turretZ = 70, armZ = 85;
    k.bones = {{"body", -1},
               {"turret", kBlfBody, {turretX, 0, turretZ}},
               {"arm", kBlfTurret, {0, 0, armZ}},
               {"bone05", kBlfArm, {kBoats175ArmJoint, 0, 0}}};
    Cab(k, kBoatTecBlue, 280, 390, 250);
    k.Box(kBoatGrey, -400, -120, 45, 270, 120, 70);
    // The arm lies along the bed over the pontoon at rest, its hook above the boat.
    const float z = turretZ + armZ, outerX = turretX + kBoats175ArmJoint;
    k.Cylinder(kBoatChassis, 'z', turretX, 0, turretZ + 20, 35, 40, 12, kBlfTurret);
    k.Box(kBoatChassis, turretX - 12, -14, turretZ + 40, turretX + 12, 14, z, kBlfTurret);
    k.Box(kBoatYellow, turretX - 15, -12, z - 10, outerX + 15, 12, z + 12, kBlfArm);
    k.Box(kBoatYellow, outerX, -9, z - 8, outerX + kBoats175HookReach + 10, 9, z + 9, kBlfOuter);
    const float hookX = outerX + kBoats175HookReach;
    k.Box(kBoatBlack, hookX - 5, -4, z - 30, hookX + 5, 4, z - 8, kBlfOuter); // the hook block
    GlbModel m = k.Finish();
    // "out" raises the arm and runs it out, "put" swings it round over the rear and reaches
    // down behind the truck where the load goes into the water, "reset" swings it back over
    // the bed and "in" lays it down again.
    const BlfArmPose rest{0, 0, 0}, raised{0, 25, 60}, half{90, 18, 105}, over{180, 10, 150};
    m.animations.push_back(BlfArmAnimation("out", {rest, raised}));
    m.animations.push_back(BlfArmAnimation("put", {raised, half, over}));
    m.animations.push_back(BlfArmAnimation("reset", {over, half, raised}));
    m.animations.push_back(BlfArmAnimation("in", {raised, rest}));
    return m;
}

std::vector<NamedModel> Boats175PartModels() {
    std::vector<NamedModel> models;
    {
        // The bridge layer's pontoon boat, the way it rides on the truck.
        MeshKit k;
        Hull(k, kBoatTecBlue, 300, 150, 50);
        k.Box(kBoatSilver, -150, -15, 20, -130, 15, 70);
        models.push_back({"Models/Objects/Vehicle Parts/blf_boat.MODEL", k.Finish()});
    }
    {
        // A side support, folded up at rest: "out" lowers its foot onto the ground, "in"
        // takes it up again (once each).
        MeshKit k;
        k.bones = {{"support", -1}};
        k.Box(kBoatYellow, -15, -10, -40 + kBoats175SupportDrop, 15, 10, 40 + kBoats175SupportDrop);
        k.Box(kBoatChassis, -25, -20, -50 + kBoats175SupportDrop, 25, 20, -40 + kBoats175SupportDrop);
        GlbModel m = k.Finish();
        for (bool out : {true, false}) {
            GlbAnimation a;
            a.name = out ? "out" : "in";
            GlbTrack t;
            t.bone = 0;
            t.times = {0, kBoats175SupportSeconds};
            const float folded = 0.0f, set = -kBoats175SupportDrop;
            t.translations = {0, 0, out ? folded : set, 0, 0, out ? set : folded};
            a.tracks.push_back(t);
            m.animations.push_back(a);
        }
        models.push_back({"Models/Objects/Vehicle Parts/blf_support.MODEL", m});
    }
    {
        // The floating bridge segment: a deck on two floats.
        MeshKit k;
        k.Box(kBoatGrey, -300, -180, 20, 300, 180, 40);
        for (float y : {-150.0f, 110.0f}) k.Box(kBoatTecBlue, -300, y, 0, 300, y + 40, 20);
        k.Box(kBoatYellow, -300, -180, 40, 300, -170, 50);
        k.Box(kBoatYellow, -300, 170, 40, 300, 180, 50);
        models.push_back({"Models/Vehicles/TEC/fgrb_ponton_super.MODEL", k.Finish()});
    }
    {
        // The editor's pontoon dummy, laid end to end to preview a bridge over an install
        // point: as long along y as a segment is along x, so that its step (the length
        // less the 12 the segments overlap) is the segments' own.
        MeshKit k;
        k.Box(kBoatTecBlue, -300, -300, 0, 300, 300, 20);
        k.Box(kBoatYellow, -300, -300, 20, 300, -290, 50);
        k.Box(kBoatYellow, -300, 290, 20, 300, 300, 50);
        models.push_back({"Models/Vehicles/TEC/fgrb_ponton_dummy_super.MODEL", k.Finish()});
    }
    // The burnt-out motor boat and fire boat.
    models.push_back({"Models/Objects/Wrecks/fmb_wreck.MODEL", BoatWreck(480, 180, 70, -120, 40, 70)});
    models.push_back({"Models/Objects/Wrecks/flb_wreck.MODEL", BoatWreck(900, 280, 110, -300, 0, 190)});
    {
        // The fire boat's water cannon, its mount at the origin.
        MeshKit k;
        k.Box(kBoatSilver, -15, -15, 0, 15, 15, 14);
        k.Box(kBoatSilver, 0, -5, 14, 90, 5, 22);
        k.Box(kBoatRed, 80, -6, 13, 90, 6, 23);
        models.push_back({"Models/Objects/Vehicle Parts/flb_cannon.MODEL", k.Finish()});
    }
    return models;
}

bool Boats175VehicleParts(MediaOut& out, EPrototypeVehicle& p, int taskType, const std::string& /*name*/,
                          Boats175New make, Boats175Save save) {
    // The part prototypes stay alive until the vehicle that names them is written (the
    // next vehicle of the kind replaces them).
    bool ok = true;
    if (taskType == 12 || taskType == 10) {
        // A boat that explodes or burns out leaves its own burnt hull, not a car's wreck.
        const std::string wreck = BoatWreckName(taskType);
        auto made = make(out, EPrototype::kObject, wreck);
        if (!made) return false;
        made->mModelName = BLWString(("mod:Models/" + wreck + ".MODEL").c_str());
        if (!save(out, *made, wreck)) return false;
        p.mWreck = BLWString(("mod:Prototypes/" + wreck + ".q4p").c_str());
        // A fire point amidships at the fuel tank, so that a boat set alight (rammed,
        // caught by a fire beside it) explodes and burns on with flames of its own.
        if (p.mFireChildren.empty()) {
            auto* fire = new EFireChild;
            fire->mPosition = VisVector_cl(0, 0, 70);
            fire->mInnerRadius = 30;
            fire->mOuterRadius = 100;
            fire->mMaterial = BLString("Fuel");
            fire->mSmallFires.push_back(
                {BLString(kSmallFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
            fire->mLargeFires.push_back(
                {BLString(kLargeFireEffect), VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0)});
            p.AddFireChild(fire);
        }
    }
    if (taskType == 13 || taskType == 101) {
        // The carried place and the two winch points: records without a model of their
        // own (the carried model is a vehicle the controller makes).
        // One marker serves both transporters (written once into each output).
        static std::unique_ptr<EPrototype> marker;
        static std::string writtenTo;
        if (!marker || writtenTo != out.Root()) {
            writtenTo = out.Root();
            marker = PartPrototype(out, make, save, "Objects/Vehicle Parts/winchpoint",
                                   VisStockMedia::kEmptyModel, ok);
        }
        if (!ok) return false;
        const bool boat = taskType == 13;
        const char16_t* names[3] = {boat ? u"FMB" : u"RL", boat ? u"FMB1" : u"RL1", boat ? u"FMB2" : u"RL2"};
        const VisVector_cl places[3] = {boat ? VisVector_cl(-90, 0, 60) : VisVector_cl(-60, 0, 45),
                                        boat ? VisVector_cl(-260, 0, 80) : VisVector_cl(-420, 0, 45),
                                        boat ? VisVector_cl(-480, 0, -10) : VisVector_cl(-560, 0, 0)};
        for (int i = 0; i < 3; ++i)
            if (!AddRecord(p, marker.get(), names[i], places[i])) return false;
        static const char* const kCommands[2][2] = {{"ShipDropWater", "ShipUpWater"},
                                                    {"UnloadVehicle", "UploadVehicle"}};
        for (const char* command : kCommands[boat ? 0 : 1]) p.AddCommand(command);
        return true;
    }
    if (taskType == 12 || taskType == 100) {
        // The boat goes back onto its transporter, fishes the drowning and flotsam out of
        // the water and lies to at a landing stage to land whom it carries; the loader
        // drives up its ramps and clears rubble with its bucket.
        p.AddCommand(taskType == 12 ? "ShipUpWater" : "UploadVehicle");
        p.AddCommand("PickUp");
        if (taskType == 12) p.AddCommand("ShipAnchor");
        return true;
    }
    if (taskType == 10) {
        static std::unique_ptr<EPrototype> cannon;
        cannon = PartPrototype(out, make, save, "Objects/Vehicle Parts/flb_cannon",
                               "Models/Objects/Vehicle Parts/flb_cannon.MODEL", ok);
        if (!ok || !AddRecord(p, cannon.get(), u"cannon", VisVector_cl(-160, 0, 380))) return false;
        p.AddCommand("Extinguish");
        p.AddCommand("Cool");
        return true;
    }
    if (taskType == 2) {
        static std::unique_ptr<EPrototype> boat, support;
        boat = PartPrototype(out, make, save, "Objects/Vehicle Parts/blf_boat",
                             "Models/Objects/Vehicle Parts/blf_boat.MODEL", ok);
        if (!ok) return false;
        support = PartPrototype(out, make, save, "Objects/Vehicle Parts/blf_support",
                                "Models/Objects/Vehicle Parts/blf_support.MODEL", ok, {"out", "in"});
        if (!ok) return false;
        // The arm's four movements, played on the truck by the setting up.
        for (const char* name : {"out", "put", "reset", "in"}) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = BLString(name);
            info->mMode = EAnimationInfo::kSingle;
            p.mAnimations[info->mName] = std::move(info);
        }
        if (!AddRecord(p, boat.get(), u"boat", VisVector_cl(-180, 0, 70)) ||
            !AddRecord(p, support.get(), u"support1", VisVector_cl(150, -135, 60)) ||
            !AddRecord(p, support.get(), u"support2", VisVector_cl(150, 135, 60)))
            return false;
        p.AddCommand("Install");
        // The segment the layer builds, under the name its controller asks for.
        auto segment = make(out, EPrototype::kObject, "Vehicles/TEC/fgrb_ponton_super");
        if (!segment) return false;
        segment->mModelName = BLWString("mod:Models/Vehicles/TEC/fgrb_ponton_super.MODEL");
        if (!save(out, *segment, "Vehicles/TEC/fgrb_ponton_super")) return false;
        auto dummy = make(out, EPrototype::kObject, "Vehicles/TEC/fgrb_ponton_dummy_super");
        if (!dummy) return false;
        dummy->mModelName = BLWString("mod:Models/Vehicles/TEC/fgrb_ponton_dummy_super.MODEL");
        return save(out, *dummy, "Vehicles/TEC/fgrb_ponton_dummy_super");
    }
    return true;
}

} // namespace mediagen
