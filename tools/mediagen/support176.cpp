/*
 * Builds the models of support vehicles and a light mast out of boxes, wedges and cylinders, and
 * adds separate parts, commands and animations to prototypes. The separate parts need two steps
 * that must agree: AppendSupportPartModels hands over their models under fixed paths, and
 * WriteSupportVehicleParts writes object prototypes that name the same paths. The mast is tied
 * together in the same way, by animation names that stand both in its model and in
 * AddSupportMastAnimations. In the vehicle models x runs forward, y across and z up.
 */
#include "tools/mediagen/support176.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/v173.h"

#include <memory>

namespace mediagen {
namespace {

// Colours are 0xRRGGBB.
constexpr uint32_t kRed = 0xC81E1E, kWhite = 0xF2F2EE, kGlass = 0x22303C, kChassis = 0x2A2A2A,
                   kSilver = 0xB8BCC2, kYellow = 0xF2C81E, kBlue = 0x1F5FE0, kOlive = 0x5A6A3A,
                   kBrass = 0xC8A040, kLamp = 0xFFF4C0;

// Where the hose connector truck's couplings sit: two on each side, low at the back.
constexpr float kConnectorSeats[4][3] = {{-150, -66, 55}, {-80, -66, 55}, {-150, 66, 55}, {-80, 66, 55}};

// A truck's cab at the front and a box body behind it, lamps and bumpers.
void SupportTruckBody(MeshKit& k, uint32_t body, uint32_t cab, float length, float width, float height) {
    // Everything is measured from the half length and half width, with the vehicle's middle at x =
    // 0. A length of 440 gives hx = 220: the body runs from -220 to 125 and the cab from 125 to
    // 212.
    const float hx = length / 2, hy = width / 2, z0 = 28;
    k.Box(kChassis, -hx + 10, -hy + 8, 16, hx - 10, hy - 8, z0 + 4);
    k.Box(body, -hx, -hy, z0, hx - 95, hy, height);
    // The lights on the cab roof below start from this same 0.82 of the height, so the two must
    // change together. With a height of 170 the roof lies at 139.4.
    k.Box(cab, hx - 95, -hy, z0, hx - 8, hy, height * 0.82f);
    k.Wedge(kGlass, hx - 30, -hy + 4, height * 0.5f, hx - 4, hy - 4, height * 0.8f, hx - 12);
    k.Box(kChassis, hx - 4, -hy, z0 - 4, hx + 3, hy, z0 + 8);
    k.Box(kChassis, -hx - 3, -hy, z0 - 4, -hx + 4, hy, z0 + 8);
    for (float y : {-hy + 12, hy - 12}) k.Box(kLamp, hx - 1, y - 7, z0 + 10, hx + 2, y + 7, z0 + 17);
    // The blue lights on the cab roof.
    k.Box(kChassis, hx - 60, -45, height * 0.82f, hx - 44, 45, height * 0.82f + 3);
    k.Box(kBlue, hx - 59, -44, height * 0.82f + 3, hx - 45, -20, height * 0.82f + 10);
    k.Box(kBlue, hx - 59, 20, height * 0.82f + 3, hx - 45, 44, height * 0.82f + 10);
}

// The plate's back lies at y = 0 and the brass coupling points towards -y, so the child's position
// is where the back of the plate sits.
GlbModel SupportConnector() {
    MeshKit k;
    k.Box(kChassis, -8, -4, -8, 8, 0, 8);
    k.Cylinder(kBrass, 'y', 0, -6, 0, 5, 8, 10);
    return k.Finish();
}

// Two crossed bars of 440 make four blades. The origin lies on the hub's axis, so a turn about z
// leaves the hub in place.
GlbModel SupportTurbine() {
    MeshKit k;
    k.Cylinder(kSilver, 'z', 0, 0, 0, 10, 20, 10);
    for (int i = 0; i < 2; ++i)
        i ? k.Box(kChassis, -220, -10, 18, 220, 10, 24) : k.Box(kChassis, -10, -220, 18, 10, 220, 24);
    return k.Finish();
}

BLWString W(const std::string& s) {
    return BLWString(s.c_str());
}

// An object prototype for a part below Prototypes/<relative>.q4p showing the model.
bool WritePart(MediaOut& out, const std::string& relative, const std::string& model,
               std::unique_ptr<EPrototype>& made) {
    // For "Objects/Vehicle Parts/gtf_connector" the file is "Prototypes/Objects/Vehicle
    // Parts/gtf_connector.q4p", the folder name passed on is "Vehicle Parts" and the prototype's
    // name "gtf_connector".
    const std::string file = "Prototypes/" + relative + ".q4p";
    std::string disk;
    if (!out.MakeFolders(file.substr(0, file.rfind('/')), disk)) return false;
    const std::string folder = relative.substr(0, relative.rfind('/'));
    made.reset(CreatePrototypeObject(EPrototype::kObject, W(folder.substr(folder.rfind('/') + 1)),
                                     W(relative.substr(relative.rfind('/') + 1)), W("mod:" + file)));
    if (!made) {
        out.SetError("no object prototype for " + file);
        return false;
    }
    made->mModelName = W("mod:" + model);
    made->mCollision = false;
    if (!made->Save()) {
        out.SetError("cannot save the prototype " + file);
        return false;
    }
    // The file is recorded only after it has been saved, so a failed save leaves no entry for it.
    return out.Record(file);
}

EPrototypeChild* AddPart(EPrototype& p, EPrototype* part, const char16_t* name, float x, float y, float z) {
    EPrototypeChild* c = p.AddChild(part);
    c->mName = BLWString(name);
    c->mPosition = VisVector_cl(x, y, z);
    return c;
}

} // namespace

// The band's half width of 63.8 is a little more than the body's 62.5; with equal sizes the faces
// would coincide and flicker. It also ends at x = 126, just past the body's end at 125.
GlbModel SupportDekonTruck() {
    MeshKit k;
    SupportTruckBody(k, kWhite, kRed, 440, 125, 170);
    // The yellow warning band and the shower frame on the roof.
    k.Box(kYellow, -221, -63.8f, 60, 126, 63.8f, 76);
    // The posts are 6 thick, so the last ones end at x = -34 and y = 55, flush with the edges of
    // the plate laid on them at z = 200.
    for (float x : {-200.0f, -40.0f})
        for (float y : {-55.0f, 49.0f}) k.Box(kSilver, x, y, 170, x + 6, y + 6, 200);
    k.Box(kSilver, -200, -55, 200, -34, 55, 206);
    return k.Finish();
}

GlbModel SupportHoseTruck() {
    MeshKit k;
    SupportTruckBody(k, kRed, kRed, 430, 125, 160);
    // Hose reels on the roof and a white band.
    k.Box(kWhite, -216, -63.8f, 40, 120, 63.8f, 48);
    // The reels' centres are at z = 180 with a radius of 22, so they sink 2 into the roof at 160
    // and do not seem to float.
    for (float x : {-170.0f, -90.0f, -10.0f}) k.Cylinder(kChassis, 'y', x, 0, 180, 22, 90, 12);
    return k.Finish();
}

GlbModel SupportFirePlane() {
    MeshKit k;
    // The fuselage along +x, the wings across, the tail fin and the water tank below.
    k.Box(kRed, -320, -40, 60, 300, 40, 140);
    k.Wedge(kGlass, 230, -34, 110, 330, 34, 145, 300);
    k.Box(kYellow, -100, -520, 120, 60, 520, 132);
    k.Box(kRed, -340, -140, 120, -270, 140, 128);
    k.Box(kRed, -340, -6, 128, -280, 6, 240);
    k.Box(kWhite, -150, -30, 40, 150, 30, 60);
    // The engines reach from x = 50 to 110, so they overlap the wing, whose front edge is at 60,
    // by 10 and stand out 50 before it.
    for (float y : {-260.0f, 260.0f}) k.Cylinder(kSilver, 'x', 80, y, 118, 22, 60, 10);
    return k.Finish();
}

GlbModel SupportTransEvac() {
    MeshKit k;
    // A heavy transport helicopter: a long hull with a loading ramp at the back.
    k.Box(kOlive, -360, -90, 40, 300, 90, 230);
    k.Wedge(kGlass, 250, -80, 140, 360, 80, 225, 300);
    k.Box(kChassis, -420, -70, 40, -360, 70, 60);
    k.Box(kOlive, -520, -20, 150, -360, 20, 200);
    k.Box(kOlive, -540, -6, 150, -500, 6, 300);
    // This post carries the rotor, which is not part of this model: SupportTurbine draws it, and
    // WriteSupportVehicleParts hangs it at z = 262, just over the post's top at 260.
    k.Box(kSilver, -40, -30, 230, 40, 30, 260);
    return k.Finish();
}

GlbModel SupportLightMast() {
    MeshKit k;
    // Each bone names its parent by index, so the top hangs on the middle and the middle on the
    // base. The last argument of the boxes below is the bone they move with.
    k.bones = {{"mast_base", -1}, {"mast_middle", 0}, {"mast_top", 1}};
    // Folded: three pole segments inside each other; each upper one rises by 50.
    k.Box(kChassis, -10, -10, 0, 10, 10, 12, 0);
    k.Box(kSilver, -5, -5, 12, 5, 5, 62, 0);
    k.Box(kSilver, -4, -4, 14, 4, 4, 64, 1);
    k.Box(kSilver, -3, -3, 16, 3, 3, 60, 2);
    k.Box(kChassis, -6, -40, 60, 6, 40, 66, 2);
    for (float y : {-34.0f, -12.0f, 12.0f, 34.0f}) k.Box(kWhite, -5, y - 8, 66, 7, y + 8, 80, 2);
    GlbModel m = k.Finish();
    for (bool up : {true, false}) {
        GlbAnimation a;
        a.name = up ? "Light_on" : "Light_off";
        // The base stays still. Both upper bones move 50 against their parents, and as the top
        // also rides on the middle, the lamps rise 100 in all, from z = 66 to 166.
        for (int bone : {1, 2}) {
            GlbTrack t;
            t.bone = bone;
            t.times = {0.0f, 2.0f};
            // Two keys of x, y and z, one for each time: Light_on goes from 0 to 50 in two
            // seconds, and Light_off starts at 50 and comes back, so it fits only a mast that is
            // already up.
            t.translations = {0, 0, up ? 0.0f : 50.0f, 0, 0, up ? 50.0f : 0.0f};
            a.tracks.push_back(t);
        }
        m.animations.push_back(a);
    }
    return m;
}

// The names must match the animations SupportLightMast puts into the model. An entry of the same
// name already in the prototype is replaced.
void AddSupportMastAnimations(EPrototype& mast) {
    for (const char* name : {"Light_on", "Light_off"}) {
        auto info = std::make_unique<EAnimationInfo>();
        info->mName = BLString(name);
        info->mMode = EAnimationInfo::kSingle;
        mast.mAnimations[info->mName] = std::move(info);
    }
}

// The paths are repeated in WriteSupportVehicleParts; if one changes there alone, the part's
// prototype names a model that is not written under that path.
void AppendSupportPartModels(std::vector<NamedModel>& models) {
    models.push_back({"Models/Vehicles/Fire Department/gtf_connector.MODEL", SupportConnector()});
    models.push_back({"Models/Vehicles/Fire Department/transevac_turbine.MODEL", SupportTurbine()});
}

// Changes p in memory but does not save it, so the caller has to save it after this call. False
// means that a part's prototype could not be written; p has then gained no children. Task types
// without a case leave p as it is and succeed.
bool WriteSupportVehicleParts(MediaOut& out, EPrototype& p, int taskType) {
    std::unique_ptr<EPrototype> part;
    switch (taskType) {
        case 200: {
            // One connector prototype; each record makes its own scene object from it.
            if (!WritePart(out, "Objects/Vehicle Parts/gtf_connector",
                           "Models/Vehicles/Fire Department/gtf_connector.MODEL", part))
                return false;
            // The names go with the rows of kConnectorSeats by index. The seats' y of 66 lies 3.5
            // outside the side wall of a truck 125 wide.
            const char16_t* names[4] = {u"connector0", u"connector1", u"connector2", u"connector3"};
            for (int i = 0; i < 4; ++i)
                AddPart(p, part.get(), names[i], kConnectorSeats[i][0], kConnectorSeats[i][1],
                        kConnectorSeats[i][2]);
            return true;
        }
        case 400:
            if (!WritePart(out, "Objects/Vehicle Parts/transevac_turbine",
                           "Models/Vehicles/Fire Department/transevac_turbine.MODEL", part))
                return false;
            AddPart(p, part.get(), u"turbine", 0, 0, 262);
            return true;
        case 201:
        case 202:
            // The command vehicles call the fire-fighting aircraft over a picked point and
            // raise their masts meanwhile.
            V173AddCommandAnimations(p);
            p.AddCommand("SendFirePlane");
            p.AddCommand("PickSendFirePlanePosition");
            return true;
        default: return true;
    }
}

} // namespace mediagen
