// Object lights' save forms: whatever the bytes, reading fails cleanly or gives a light
// whose own form reads back; from the second writing on the form stays the same bytes.
// fuzz-link: q4_Game
#include "fuzz/forms.h"

#include "Game/prototypes/lightdefinition.h"
#include "Game/world/lightsource.h"

#include <cstdlib>

namespace {

// The light is written to a file and read back as bytes, since EArchive works on paths here. The
// inner block ends the archive's life before the file is read.
std::vector<unsigned char> Save(const ELightSource& light) {
    const std::string path = q4fuzz::TempFolder() + "/again.sav";
    {
        EArchive out;
        if (!out.OpenWrite(path.c_str(), nullptr, 0)) std::abort();
        out.SetVersion(q4fuzz::kArchiveVersion);
        if (!light.SerializeTo(out)) std::abort();
    }
    return q4fuzz::ReadFile(path);
}

// Returns false on a refusal; the caller aborts, because these bytes always come from Save.
bool Load(const std::vector<unsigned char>& bytes, ELightSource& light) {
    const std::string path = q4fuzz::WriteTemp("again_in.sav", bytes.data(), bytes.size());
    EArchive in;
    if (!in.OpenRead(path.c_str(), nullptr)) return false;
    in.SetVersion(q4fuzz::kArchiveVersion);
    return light.SerializeFrom(in);
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    ELightDefinition definition;
    definition.mLightType = ELightDefinition::kBlinkerLeft;
    definition.mPolygonsOn = true;
    definition.mPolygons.resize(2);
    // One polygon has points and the other only a texture, so the seed covers an empty point list
    // as well.
    definition.mPolygons[0].mPoints = {VisVector_cl(1, 2, 3), VisVector_cl(4, 5, 6), VisVector_cl(7, 8, 9)};
    definition.mPolygons[1].mTexture = "pane.tga";
    ELightSource light(nullptr, &definition);
    light.mBlinkerState = 3;
    light.SetPosition(VisVector_cl(10, 20, 30));
    // A light without a definition, for the shortest path through the form.
    ELightSource bare(nullptr);
    return {{"light.sav", q4fuzz::SaveForm(light)}, {"bare.sav", q4fuzz::SaveForm(bare)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The whole check sits in the save form callback, where the archive is at hand. The map chunk
    // callback is empty, so input that reaches it tests nothing.
    q4fuzz::ReadForms(
        data, size,
        [](EArchive& in) {
            ELightSource first(nullptr);
            if (!first.SerializeFrom(in)) return;
            // As a is only required to load, the first writing may differ from the second; b and
            // the third light's form must match byte for byte.
            const std::vector<unsigned char> a = Save(first);
            ELightSource second(nullptr);
            if (!Load(a, second)) std::abort();
            const std::vector<unsigned char> b = Save(second);
            ELightSource third(nullptr);
            if (!Load(b, third) || Save(third) != b) std::abort();
        },
        [](BLFile*) {});
    return 0;
}
