#include "tools/mediagen/doors234.h"

#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace mediagen {
namespace {

constexpr uint32_t kDoorsSlats = 0xB8BCC2, kDoorsRed = 0xC81E1E, kDoorsWhite = 0xF2F2EE,
                   kDoorsGlass = 0x22303C;
constexpr int kDoorsSlatCount = 8;
// The housing's height: the rolled-up curtain disappears behind it.
constexpr float kDoorsHousing = 11.0f;

// The lockers of a truck's body: their count per side, the first one's front edge and the
// step between them, their width, sill and height, and the body's half width.
struct DoorsLockers {
    const char* vehicle;
    int count;
    float firstX, step, width, sill, height, halfWidth;
};

// The fire truck's three lockers a side and the equipment truck's four bays (their bodies
// leave the lockers open and dark behind where the shutters hang: objects.cpp,
// missionmodels234.cpp).
constexpr DoorsLockers kDoorsLockers[] = {
    {"firetruck", 3, -199, 95, 82, 55, 75, 62.5f},
    {"rw", 4, -202, 80, 72, 52, 88, 62.5f},
};

// The ambulances' sliding door on the kerb side of the patient compartment: its front edge,
// length, sill and height (below the lettering), and the body's half width. The bodies show
// a dark doorway behind it (objects.cpp).
struct DoorsSliding {
    const char* vehicle;
    float frontX, length, sill, height, halfWidth;
};

constexpr DoorsSliding kDoorsSliding[] = {
    {"rtw", 76, 56, 32, 78, 55},
    {"itw", 101, 60, 34, 88, 58},
};

const DoorsLockers* LockersOf(const std::string& name) {
    for (const DoorsLockers& l : kDoorsLockers)
        if (name == l.vehicle) return &l;
    return nullptr;
}

const DoorsSliding* SlidingOf(const std::string& name) {
    for (const DoorsSliding& s : kDoorsSliding)
        if (name == s.vehicle) return &s;
    return nullptr;
}

BLWString DoorsW(const std::string& s) {
    return BLWString(s.c_str());
}

// One bone's translation keys along one axis (0 x, 2 z).
GlbTrack DoorsTrack(int bone, int axis, std::initializer_list<std::pair<float, float>> keys) {
    GlbTrack t;
    t.bone = bone;
    for (const auto& [time, offset] : keys) {
        t.times.push_back(time);
        float v[3] = {0, 0, 0};
        v[axis] = offset;
        t.translations.insert(t.translations.end(), v, v + 3);
    }
    return t;
}

// The part prototype of a door model, written below the vehicle's own; null with the
// output's error when it cannot be written.
std::unique_ptr<EPrototype> DoorsWritePart(MediaOut& out, const std::string& base, const char* kind) {
    const std::string relative = base + "_" + kind;
    auto part = NewPrototype(out, EPrototype::kVehiclePart, relative);
    if (!part) return nullptr;
    part->mModelName = DoorsW("mod:Models/" + relative + ".MODEL");
    part->mCollision = false;
    if (!SavePrototype(out, *part, relative)) return nullptr;
    return part;
}

} // namespace

GlbModel DoorsRollerShutter(float width, float height, uint32_t slatColour, uint32_t housingColour) {
    MeshKit k;
    k.bones.push_back({"housing", -1});
    for (int i = 0; i < kDoorsSlatCount; ++i) k.bones.push_back({"slat" + std::to_string(i + 1), 0});
    const float hx = width / 2, curtain = height - kDoorsHousing + 3, slat = curtain / kDoorsSlatCount;
    // The housing stands out on both faces, so the one model serves both sides of a body.
    k.Box(housingColour, -hx - 2, -2.5f, height - kDoorsHousing, hx + 2, 2.5f, height + 1, 0);
    for (int i = 0; i < kDoorsSlatCount; ++i) {
        const float z0 = float(i) * slat;
        k.Box(slatColour, -hx, -1, z0, hx, 1, z0 + slat - 0.8f, i + 1);
    }
    GlbModel m = k.Finish();
    // The whole curtain rises at one speed; each slat stops once it is behind the housing, the
    // bottom one last.
    const float top = height - kDoorsHousing + 0.5f, T = kDoorsShutterSeconds;
    const float speed = top / T;
    GlbAnimation open{"open", {}}, close{"close", {}}, closed{"closed", {}};
    for (int i = 0; i < kDoorsSlatCount; ++i) {
        const float rise = top - float(i) * slat, stop = std::min(T, rise / speed);
        open.tracks.push_back(DoorsTrack(i + 1, 2, {{0, 0}, {stop, rise}, {T, rise}}));
        close.tracks.push_back(DoorsTrack(i + 1, 2, {{0, rise}, {T - stop, rise}, {T, 0}}));
        closed.tracks.push_back(DoorsTrack(i + 1, 2, {{0, 0}}));
    }
    m.animations = {open, close, closed};
    return m;
}

GlbModel DoorsSlidingDoor(float length, float height, uint32_t colour) {
    MeshKit k;
    k.bones.push_back({"door", -1});
    k.Box(colour, -length, -1.5f, 0, 0, 1.5f, height * 0.55f, 0);
    k.Box(kDoorsGlass, -length + 4, -1, height * 0.55f, -4, 1, height, 0);
    k.Box(kDoorsSlats, -12, -2, height * 0.45f, -4, 2, height * 0.45f + 3, 0); // the handle
    GlbModel m = k.Finish();
    // It eases off its seat, runs back and comes softly to its stop.
    const float run = -0.9f * length, T = kDoorsSlidingSeconds;
    m.animations.push_back(
        {"open", {DoorsTrack(0, 0, {{0, 0}, {0.2f * T, 0.08f * run}, {0.8f * T, 0.92f * run}, {T, run}})}});
    m.animations.push_back(
        {"close", {DoorsTrack(0, 0, {{0, run}, {0.2f * T, 0.92f * run}, {0.8f * T, 0.08f * run}, {T, 0}})}});
    m.animations.push_back({"closed", {DoorsTrack(0, 0, {{0, 0}})}});
    return m;
}

void DoorsAddModels(std::vector<NamedModel>& models, const std::string& name, const std::string& base) {
    if (const DoorsLockers* l = LockersOf(name))
        models.push_back(
            {base + "_doorshutter.MODEL", DoorsRollerShutter(l->width, l->height, kDoorsSlats, kDoorsRed)});
    if (const DoorsSliding* s = SlidingOf(name))
        models.push_back({base + "_doorsliding.MODEL", DoorsSlidingDoor(s->length, s->height, kDoorsWhite)});
}

bool DoorsAddRecords(MediaOut& out, EPrototypeVehicle& vehicle, const std::string& name,
                     const std::string& base, std::vector<std::unique_ptr<EPrototype>>& parts) {
    if (const DoorsLockers* l = LockersOf(name)) {
        std::unique_ptr<EPrototype> part = DoorsWritePart(out, base, "doorshutter");
        if (!part) return false;
        // The lockers hold the kit: a firefighter who fetches it opens the shutter nearest to
        // him, and the cab's doors on both sides are the crew's, for getting in and out (the
        // crew's own doors come first, so leaving keeps the kerb side's).
        for (auto& record : vehicle.mDoors) {
            auto* d = static_cast<EPrototypeDoor*>(record.get());
            if (d->mName.Compare(u"door_left") == 0) d->mActionType = 2;
        }
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < l->count; ++i) {
                auto* d = static_cast<EPrototypeDoor*>(vehicle.AddDoor(part.get()));
                const float y = l->halfWidth + 2.1f;
                d->mPosition =
                    VisVector_cl(l->firstX + float(i) * l->step + l->width / 2, side ? y : -y, l->sill);
                d->mDoorType = 1;
                d->mActionType = 1;
                d->mOpenAngle = 0.0f;
                d->mName =
                    DoorsW(std::string(side ? "shutter_left" : "shutter_right") + std::to_string(i + 1));
            }
        parts.push_back(std::move(part));
    }
    if (const DoorsSliding* s = SlidingOf(name)) {
        std::unique_ptr<EPrototype> part = DoorsWritePart(out, base, "doorsliding");
        if (!part) return false;
        // The kerb side's door is the compartment's sliding door (the cab keeps its door
        // drawn on the body).
        for (auto& record : vehicle.mDoors) {
            auto* d = static_cast<EPrototypeDoor*>(record.get());
            if (d->mName.Compare(u"door_right") != 0) continue;
            d->SetPrototype(part.get());
            d->mPosition = VisVector_cl(s->frontX, -(s->halfWidth + 1.6f), s->sill);
            d->mDoorType = 1;
            d->mOpenAngle = 0.0f;
        }
        parts.push_back(std::move(part));
    }
    return true;
}

} // namespace mediagen
