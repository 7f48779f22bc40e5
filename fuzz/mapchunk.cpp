// Map chunks: the actor part of every element's map form (for an actor of each kind) and
// its save form, read from any bytes; a chunk of another kind is refused.
#include "fuzz/forms.h"

#include "Game/scene/actor.h"

#include <cstdlib>

namespace {
// The actor kind is taken from the input's second byte.
uint32_t Kind(const uint8_t* data, size_t size) {
    return 1u << (size > 1 ? data[1] % 22 : 1);
}
} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    Actor a(kActorObject);
    a.mID = 7;
    a.SetName(u"Feuerwehrhaus");
    a.ExtendBoundingBox(VisVector_cl(0, 0, 0), VisVector_cl(100, 200, 300));
    const std::string path = q4fuzz::TempFolder() + "/chunk.map";
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, false, 0);
    if (f) a.WriteMapChunk(f);
    BLFileSystem::Close(&f);
    std::vector<unsigned char> map = q4fuzz::ReadFile(path), save = q4fuzz::SaveForm(a);
    map.insert(map.begin(), 1);
    // The kind byte (1: kActorObject is bit 1), then the chunk.
    map.insert(map.begin() + 1, 1);
    save.insert(save.begin() + 1, 1);
    return {{"map.bin", map}, {"save.bin", save}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint32_t kind = Kind(data, size);
    Actor a(kind);
    uint8_t head = data[0];
    std::vector<uint8_t> rest(data + 2, data + size);
    rest.insert(rest.begin(), head);
    q4fuzz::ReadForms(
        rest.data(), rest.size(), [&](EArchive& in) { a.SerializeFrom(in); },
        [&](BLFile* f) { a.ReadMapChunk(f); });
    if (a.GetType() != kind) std::abort(); // no read may change what the object is
    return 0;
}
