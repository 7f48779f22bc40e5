// Polygons: any save form or map form reads or is refused.
#include "fuzz/forms.h"

#include "Game/scene/polygon.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EPolygon p;
    p.AddPoint(0, 0, 0, false);
    p.AddPoint(100, 0, 5, false);
    p.AddPoint(100, 250, 5, false);
    return {{"save.bin", q4fuzz::SaveForm(p)}, {"map.bin", q4fuzz::MapForm(p)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EPolygon p;
    q4fuzz::ReadForms(
        data, size, [&](EArchive& a) { p.SerializeFrom(a); }, [&](BLFile* f) { p.ReadFromFile(f); });
    return 0;
}
