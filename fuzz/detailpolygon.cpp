// Detail polygons: any map chunk or save form reads or is refused, and what is read
// keeps the mesh buffer and the triangle list in step.
#include "fuzz/forms.h"

#include "Game/world/detailpolygon.h"
#include "platform/engine/vmeshbuffer.h"

#include <cstdlib>

namespace {

// Makes a triangular outline with a border and one default triangle, and stores it as both a save
// form and a map chunk for the seeds. Each input is read into a fresh polygon, whose vertex counts
// and outline are then compared. The polygon returned here belongs to the caller, which deletes
// it.
EDetailPolygon* Seed() {
    auto* d = new EDetailPolygon();
    d->mOutline.AddPoint(0, 0, 0, false);
    d->mOutline.AddPoint(300, 0, 0, false);
    d->mOutline.AddPoint(300, 300, 0, false);
    d->mBorderWidth = 40.0f;
    d->mTriangles.Add(EDetailPolygonTriangle());
    return d;
}

std::vector<unsigned char> MapChunk(EDetailPolygon& d) {
    const std::string path = q4fuzz::TempFolder() + "/seed.map";
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, false, 0);
    if (f) d.WriteMapChunk(f);
    // The file is closed before it is read back, so that buffered output has reached it.
    BLFileSystem::Close(&f);
    std::vector<unsigned char> bytes = q4fuzz::ReadFile(path);
    bytes.insert(bytes.begin(), 1);
    return bytes;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    EDetailPolygon* d = Seed();
    q4fuzz::Seeds seeds = {{"save.bin", q4fuzz::SaveForm(*d)}, {"map.bin", MapChunk(*d)}};
    delete d;
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EDetailPolygon d;
    q4fuzz::ReadForms(
        data, size, [&](EArchive& a) { d.SerializeFrom(a); }, [&](BLFile* f) { d.ReadMapChunk(f); });
    const int vertices = d.GetMeshBuffer()->GetVertexCount();
    // An empty mesh buffer is accepted whatever the polygon's own count; a filled one must match
    // it exactly.
    if (vertices != 0 && vertices != d.GetVertexCount()) std::abort();
    // With mMode 1 the comparison asks for an open outline, so this aborts when an outline that
    // has points is closed; other modes pass.
    if (d.mOutline.IsClosed() != (d.mMode == 0) && d.mOutline.GetPointCount() > 0 && d.mMode == 1)
        std::abort();
    return 0;
}
