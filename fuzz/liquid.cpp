// Liquids: any map chunk or save form reads or is refused, and what is read builds a
// surface whose vertex count matches its kind and never holds a NaN.
#include "fuzz/forms.h"

#include "Game/world/liquid.h"
#include "platform/engine/vmeshbuffer.h"

#include <cmath>
#include <cstdlib>

namespace {

// Makes a right triangle with two sides of 300. Rebuild comes last, after the kind and points it
// works from. The caller owns the result and deletes it.
ELiquid* Seed(int kind) {
    auto* l = new ELiquid();
    l->SetKind(kind);
    l->mPoints.AddPoint(0, 0, 0, false);
    l->mPoints.AddPoint(300, 0, 0, false);
    l->mPoints.AddPoint(300, 300, 0, false);
    l->SetFullbright(true);
    l->Rebuild();
    return l;
}

std::vector<unsigned char> MapChunk(ELiquid& l) {
    const std::string path = q4fuzz::TempFolder() + "/seed.map";
    BLFile* f = BLFileSystem::Open(BLWString(path.c_str()), BLFM_WRITE, false, 0);
    if (f) l.WriteMapChunk(f);
    BLFileSystem::Close(&f);
    std::vector<unsigned char> bytes = q4fuzz::ReadFile(path);
    // The leading 1 is part of the harness input, not of the chunk, as in the map seed for generic
    // objects.
    bytes.insert(bytes.begin(), 1);
    return bytes;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    ELiquid* area = Seed(0);
    ELiquid* river = Seed(1);
    q4fuzz::Seeds seeds = {
        {"save.bin", q4fuzz::SaveForm(*area)}, {"map.bin", MapChunk(*area)}, {"river.bin", MapChunk(*river)}};
    delete area;
    delete river;
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ELiquid l;
    // The results are ignored on purpose: a liquid whose read was refused must pass the checks
    // below too.
    q4fuzz::ReadForms(
        data, size, [&](EArchive& a) { l.SerializeFrom(a); }, [&](BLFile* f) { l.ReadMapChunk(f); });
    const int vertices = l.GetVertexCount();
    // The surface is a list of triangles, three vertices each.
    if (vertices % 3 != 0) std::abort();
    const int points = l.mPoints.GetPointCount();
    // A liquid of kind 1 has a fixed count for each stretch between neighbouring points: 12
    // vertices, or 24 with a border. Three points make two stretches, so 24 or 48 vertices. Other
    // kinds are only held to whole triangles.
    if (l.GetKind() == 1 && l.IsActivated() && points >= 2 &&
        vertices != (points - 1) * (l.mBorderWidth > 0 ? 24 : 12))
        std::abort();
    // Degenerate outlines never write NaN; finite points give finite vertices.
    bool finiteInput = std::isfinite(l.mWidth) && std::isfinite(l.mBorderWidth);
    for (int i = 0; i < points && finiteInput; ++i) {
        const VisVector_cl p = l.mPoints.GetPoint(i)->GetPosition();
        // The loop stops at the first point that fails, so plain assignment can't overwrite an
        // earlier false. The limit of 1e15 keeps squares near 1e30, well inside a float's range of
        // about 3.4e38; larger finite input could overflow to infinity without the surface code
        // being at fault.
        finiteInput = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                      std::fabs(p.x) < 1e15f && std::fabs(p.y) < 1e15f && std::fabs(p.z) < 1e15f &&
                      std::fabs(l.mWidth) < 1e15f && std::fabs(l.mBorderWidth) < 1e15f;
    }
    // May be null when there is no surface, which the loop condition tests before any vertex is
    // touched.
    const ELiquidVertex* v = l.GetVertices();
    for (int i = 0; finiteInput && v && i < vertices; ++i)
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || !std::isfinite(v[i].nx) ||
            !std::isfinite(v[i].u))
            std::abort();
    return 0;
}
