// Decals: any map chunk or save form reads or is refused, and what is read never indexes
// past its vertices.
#include "fuzz/forms.h"

#include "Game/world/decal.h"
#include "platform/engine/vmeshbuffer.h"

#include <cstdlib>

namespace {

std::vector<unsigned char> MapChunk(EDecal& d) {
    const std::string path = q4fuzz::TempFolder() + "/seed.map";
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, false, 0);
    if (f) d.WriteMapChunk(f);
    BLFileSystem::Close(&f);
    std::vector<unsigned char> bytes = q4fuzz::ReadFile(path);
    bytes.insert(bytes.begin(), 1);
    return bytes;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    // Without a ground every ray misses: the grid stays flat at height 0.
    EDecal d;
    d.SetWidth(150.0f);
    d.SetHeight(70.0f);
    d.SetPosition(VisVector_cl(100, 200, 0));
    d.SetPaintOrder(3);
    d.Build();
    return {{"save.bin", q4fuzz::SaveForm(d)}, {"map.bin", MapChunk(d)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EDecal d;
    q4fuzz::ReadForms(
        data, size, [&](EArchive& a) { d.SerializeFrom(a); }, [&](BLFile* f) { d.ReadMapChunk(f); });
    const VisMeshBuffer_cl* mesh = d.GetMeshBuffer();
    for (int i = 0; i < mesh->GetIndexCount(); ++i)
        if (mesh->GetIndexData()[i] >= mesh->GetVertexCount()) std::abort();
    return 0;
}
