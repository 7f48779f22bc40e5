// Map chunks and save forms of force fields, force volumes and bridge install points. The
// first byte picks the kind (bits 0-1, 3 counts as 0) and the form (bit 2: save form);
// the rest is the stored form. Whatever reads must write back a form that reads again and
// then writes exactly the same bytes.
// fuzz-link: q4_Game
#include "fuzz/storedforms.h"

#include "Game/common/archive.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/forcefield.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<Actor> WorldMarkersMake(int kind) {
    switch (kind & 3) {
        case 1: return std::make_unique<EForceVolume>();
        case 2: return std::make_unique<EBridgeInstallPoint>();
        default: return std::make_unique<EForceField>();
    }
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    EForceField field(VisVector_cl(100, 200, 0), 800.0f, 100000.0f);
    field.mType = 1;
    field.mForceType = EForceField::kFalloffLinear;
    field.mForceVolumeName = u"Storm";
    field.mVisualised = true;

    EForceVolume volume;
    EPolygon outline;
    outline.AddPoint(VisVector_cl(0, 0, 0), false);
    outline.AddPoint(VisVector_cl(300, 0, 0), false);
    outline.AddPoint(VisVector_cl(300, 300, 0), false);
    volume.SetPolygon(outline);
    volume.SetForce(40.0f);

    EBridgeInstallPoint bridge;
    bridge.SetBox(EOrientedBox(VisVector_cl(300, 100, 50), VisVector_cl(10, 20, 0), VisMatrix3x3_cl()));
    bridge.Rotate(30.0f);
    bridge.mBankAreaA = 2;

    Actor* actors[3] = {&field, &volume, &bridge};
    const char* names[3] = {"field", "volume", "bridge"};
    q4fuzz::Seeds seeds;
    for (int kind = 0; kind < 3; ++kind) {
        seeds.push_back({std::string(names[kind]) + ".chunk",
                         q4fuzz::WithSelector(kind, q4fuzz::WriteChunk(*actors[kind], "seed"))});
        seeds.push_back({std::string(names[kind]) + ".save",
                         q4fuzz::WithSelector(4 | kind, q4fuzz::WriteSave(*actors[kind], "seed"))});
    }
    return seeds;
}

namespace {

// Reads the form into a new actor of the kind and writes it back; aborts when our
// own written form does not read.
std::vector<unsigned char> Reread(int kind, bool save, const std::vector<unsigned char>& form,
                                  const char* name) {
    std::unique_ptr<Actor> actor = WorldMarkersMake(kind);
    if (!q4fuzz::ReadForm(*actor, save, q4fuzz::WriteTemp("reread", form.data(), form.size()))) std::abort();
    return q4fuzz::WriteForm(*actor, save, name);
}

void ExpectEqual(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    if (a == b) return;
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    std::fprintf(stderr, "written forms differ: %zu and %zu bytes, first at %zu\n", a.size(), b.size(), at);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    q4fuzz::MountTemp();
    const int kind = data[0] & 3;
    const bool save = (data[0] & 4) != 0;
    std::unique_ptr<Actor> first = WorldMarkersMake(kind);
    if (!q4fuzz::ReadForm(*first, save, q4fuzz::WriteTemp("input", data + 1, size - 1))) return 0;
    const std::vector<unsigned char> once = q4fuzz::WriteForm(*first, save, "once");
    const std::vector<unsigned char> twice = Reread(kind, save, once, "twice");
    if (!save) {
        ExpectEqual(once, twice);
        return 0;
    }
    // In the save form an empty text reads as "unchanged", so an empty name comes back as
    // the default one: the form settles one round later.
    ExpectEqual(twice, Reread(kind, save, twice, "thrice"));
    return 0;
}
