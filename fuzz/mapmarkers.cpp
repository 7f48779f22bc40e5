// Map chunks and save forms of paths, streets, virtual objects and ambient polygons. The
// first byte picks the kind (bits 0-1) and the form (bit 2: save form); the rest is the
// stored form. Whatever reads must write back a form that reads again and then writes
// exactly the same bytes.
// fuzz-link: q4_Game
#include "fuzz/storedforms.h"

#include "Game/common/archive.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/path.h"
#include "Game/shapes/street.h"
#include "Game/shapes/virtualobject.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<Actor> Make(int kind) {
    switch (kind & 3) {
        case 0: return std::make_unique<EPath>();
        case 1: return std::make_unique<EStreet>();
        case 2: return std::make_unique<EVirtualObject>();
        default: return std::make_unique<EAmbientPolygon>();
    }
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::MountTemp();
    EPath path;
    path.SetName(u"Bus line");
    path.mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    path.mPoints.AddPoint(VisVector_cl(1000, 0, 0), false);
    path.mPoints.AddPoint(VisVector_cl(1000, 800, 0), false);
    path.SetPathType(EPath::kLoop);

    EStreet street;
    street.SetName(u"Main");
    street.mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    street.mPoints.AddPoint(VisVector_cl(500, 0, 0), false);
    street.Refresh();

    EVirtualObject area;
    area.mPolygon.AddPoint(VisVector_cl(0, 0, 0), false);
    area.mPolygon.AddPoint(VisVector_cl(300, 0, 0), false);
    area.mPolygon.AddPoint(VisVector_cl(300, 300, 0), false);
    area.mDustEffectFile = "dust";
    area.UpdateShape();

    EAmbientPolygon sound;
    sound.mPolygon.AddPoint(VisVector_cl(0, 0, 0), false);
    sound.mPolygon.AddPoint(VisVector_cl(90, 0, 0), false);
    sound.mPolygon.AddPoint(VisVector_cl(90, 90, 0), false);
    sound.mSoundName = u"birds.wav";

    Actor* actors[4] = {&path, &street, &area, &sound};
    const char* names[4] = {"path", "street", "area", "sound"};
    q4fuzz::Seeds seeds;
    for (int kind = 0; kind < 4; ++kind) {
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
    std::unique_ptr<Actor> actor = Make(kind);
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
    std::unique_ptr<Actor> first = Make(kind);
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
