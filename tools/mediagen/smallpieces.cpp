#include "tools/mediagen/smallpieces.h"

#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "tools/mediagen/fe179particles.h"
#include "tools/mediagen/glbwriter.h"
#include "tools/mediagen/meshkit.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/prototypefiles.h"
#include "tools/mediagen/towndistricts.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr uint32_t kBark = 0x6A4626, kWood = 0xB08850, kLeaf = 0x3A6A2A, kDryLeaf = 0x6A6A2A;

BLWString SmallWide(const std::string& s) {
    return BLWString(s.c_str());
}

bool SmallFail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// The trunk of a felled tree, lying along x with its cut ends showing.
GlbModel SmallLog() {
    MeshKit k;
    k.Cylinder(kBark, 'x', 0, 0, 18, 18, 300, 12);
    k.Cylinder(kWood, 'x', 151, 0, 18, 16, 2, 12);
    k.Cylinder(kWood, 'x', -151, 0, 18, 16, 2, 12);
    return k.Finish();
}

// A bush cut down to its stumps, its branches and leaves heaped around them.
GlbModel SmallDestroyedBush() {
    MeshKit k;
    for (float x : {-20.0f, 5.0f, 22.0f}) k.Cylinder(kBark, 'z', x, x * 0.4f, 10, 3, 20, 6);
    k.Box(kDryLeaf, -45, -35, 0, 45, 35, 6);
    k.Box(kLeaf, -35, -25, 6, 15, 20, 16);
    k.Box(kDryLeaf, 5, -15, 6, 35, 25, 12);
    return k.Finish();
}

// A medal standing on its ribbon, for the award screen's turning picture.
GlbModel SmallMedal(uint32_t metal) {
    MeshKit k;
    k.Box(0x1F5FE0, -6, -1, 40, 6, 1, 70);
    k.Box(0xF2F2EE, -2, -1.2f, 40, 2, 1.2f, 70);
    k.Cylinder(metal, 'y', 0, 0, 24, 18, 4, 20);
    k.Cylinder(0xF2E6B0, 'y', 0, -2.2f, 24, 8, 0.5f, 12);
    return k.Finish();
}

GlbModel SmallLaptop() {
    MeshKit k;
    k.Box(0x2A2A2A, -18, -12, 0, 18, 12, 3);
    k.Box(0x2A2A2A, -18, 10, 3, 18, 12, 25);
    k.Box(0x22303C, -16, 9.8f, 5, 16, 10, 23);
    return k.Finish();
}

GlbModel SmallFlag() {
    MeshKit k;
    k.Box(0xB8BCC2, -1, -1, 0, 1, 1, 90);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 5; ++col)
            k.Box((row + col) % 2 ? 0x141414 : 0xF2F2EE, -0.4f, 1 + float(col) * 8, 60 + float(row) * 8, 0.4f,
                  1 + float(col + 1) * 8, 68 + float(row) * 8);
    return k.Finish();
}

// The buoy a diver leaves over what he found: a red float with a white band and a pole.
GlbModel SmallBuoy() {
    MeshKit k;
    k.Cylinder(0xC81E1E, 'z', 0, 0, 10, 14, 20, 12);
    k.Cylinder(0xF2F2EE, 'z', 0, 0, 24, 12, 8, 12);
    k.Cylinder(0xC81E1E, 'z', 0, 0, 34, 8, 12, 10);
    k.Box(0x141414, -1, -1, 40, 1, 1, 70);
    return k.Finish();
}

// An object prototype showing a model of its own.
bool SmallObject(MediaOut& out, const std::string& relative, const std::string& model, unsigned flags,
                 bool collision) {
    auto p = NewPrototype(out, EPrototype::kObject, relative);
    if (!p) return false;
    p->mModelName = SmallWide("mod:" + model);
    p->mFlags = flags;
    p->mCollision = collision;
    return SavePrototype(out, *p, relative);
}

// An invisible object carrying one light: the lamps a trigger sets along its outline and
// those an open house lights in its rooms at night.
bool SmallLight(MediaOut& out, const std::string& relative, uint32_t colour, float height, float corona) {
    auto p = NewPrototype(out, EPrototype::kObject, relative);
    if (!p) return false;
    p->mModelName = SmallWide("mod:Models/Objects/Misc/empty.MODEL");
    p->mCastShadow = p->mReceiveShadow = p->mCollision = false;
    ELightDefinition* light = p->AddLight(nullptr);
    light->mLightType = ELightDefinition::kStandard;
    light->mOffset = VisVector_cl(0, 0, height);
    light->mColor = colour;
    light->mCoronaSize = corona;
    light->mVisibility = 1; // at night
    return SavePrototype(out, *p, relative);
}

// A person prototype copied from another under a name of its own, with its commands or
// without.
bool SmallPersonCopy(MediaOut& out, const char* from, const std::string& relative, bool commands) {
    auto* source = dynamic_cast<EPrototypePerson*>(GetPrototypeManager()->GetPrototype(SmallWide(from)));
    if (!source) return SmallFail(out, std::string("the small pieces need ") + from);
    auto proto = NewPrototype(out, EPrototype::kPerson, relative);
    if (!proto) return false;
    auto* person = static_cast<EPrototypePerson*>(proto.get());
    const BLWString name = person->mName, folder = person->mFolderName, file = person->mFilePath;
    person->CopyFrom(*source);
    person->mName = name, person->mFolderName = folder, person->mFilePath = file;
    if (!commands) person->mCommands.clear();
    return SavePrototype(out, *person, relative);
}

} // namespace

bool WriteSmallPieces(MediaOut& out) {
    if (!TownWriteModels(out, {{"Models/Objects/Trees/log01.MODEL", SmallLog()},
                               {"Models/Objects/Bushes/destroyedbush.MODEL", SmallDestroyedBush()},
                               {"Models/Objects/Misc/medal_gold.MODEL", SmallMedal(0xE8B830)},
                               {"Models/Objects/Misc/medal_silver.MODEL", SmallMedal(0xC8CCD2)},
                               {"Models/Objects/Misc/medal_bronze.MODEL", SmallMedal(0xB0703A)},
                               {"Models/Objects/Equipment/scoutlaptop01_open.MODEL", SmallLaptop()},
                               {"Models/Objects/Equipment/starterflag_stand.MODEL", SmallFlag()},
                               {"Models/Objects/Misc/buoy01.MODEL", SmallBuoy()}}))
        return false;
    // The felled tree's trunk the wheel loader clears away, and a cut bush.
    if (!SmallObject(out, "Objects/Trees/log01", "Models/Objects/Trees/log01.MODEL",
                     EPrototype::kCleanedByRL | EPrototype::kCarriedByRL, true) ||
        !SmallObject(out, "Objects/Bushes/destroyedbush", "Models/Objects/Bushes/destroyedbush.MODEL", 0,
                     false))
        return false;
    // What the police put down: the scout's laptop opened on the ground, the race marshal's flag.
    if (!SmallObject(out, "Objects/Equipment/scoutlaptop01",
                     "Models/Objects/Equipment/scoutlaptop01_open.MODEL", 0, false) ||
        !SmallObject(out, "Objects/Equipment/starterflag", "Models/Objects/Equipment/starterflag_stand.MODEL",
                     0, false))
        return false;
    if (!SmallObject(out, "Objects/Misc/buoy01", "Models/Objects/Misc/buoy01.MODEL", EPrototype::kFlotsam,
                     false))
        return false;
    if (!SmallLight(out, "Objects/Dummy/arealight", 0xFFFFE0A0u, 60, 96) ||
        !SmallLight(out, "Objects/Dummy/houselight", 0xFFFFD890u, 150, 160) ||
        !SmallLight(out, "Objects/Dummy/houselight2", 0xFFFFF0C8u, 150, 128))
        return false;
    // A flash of lightning in the sky where it strikes, a brighter one with sparks where it
    // hits, and the gas a leaking car gives off.
    const char* kSpark = "base:/textures/particles/puff01.dds";
    if (!WriteParticleEffect(
            out, "lightning01",
            {{kSpark, false, 400, 0.15f, 80, 12, 0.02f, 6000, 6000, 0, 60, 20, 220, 230, 255, 1.0f, 0.0f}}) ||
        !WriteParticleEffect(
            out, "lightning02",
            {{kSpark, false, 500, 0.15f, 100, 12, 0.02f, 6000, 6000, 0, 80, 20, 230, 235, 255, 1.0f, 0.0f},
             {kSpark, false, 120, 0.6f, 60, 30, 1.2f, 300, 60, 500, 14, 4, 255, 220, 120, 1.0f, 0.0f}}) ||
        !WriteParticleEffect(
            out, "gas01",
            {{kSpark, true, 5, 5, 40, 60, 0.8f, 30, 8, -2, 80, 260, 190, 200, 90, 0.45f, 0.0f}}))
        return false;
    if (!WriteParticlePrototype(out, "Objects/Particles/lightning01", "lightning01") ||
        !WriteParticlePrototype(out, "Objects/Particles/lightning02", "lightning02") ||
        !WriteParticlePrototype(out, "Objects/Particles/gas01", "gas01"))
        return false;
    // The stand-in a motor boat carries for the person it pulled out of the water.
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    // The old-time crew's firefighter of the historic look, who works as today's does.
    const bool copied = SmallPersonCopy(out, "mod:Prototypes/Persons/Civil/civilman01_white.q4p",
                                        "Persons/Civil/fmb_dummy", false) &&
                        SmallPersonCopy(out, "mod:Prototypes/Persons/Fire Department/firefighter.q4p",
                                        "Persons/Fire Department/firefighter_historic", true);
    EPrototypeManager::DestroyInstance();
    return copied;
}

} // namespace mediagen
