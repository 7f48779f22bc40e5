// Oriented boxes: any save form or map form reads or is refused.
#include "fuzz/forms.h"

#include "Game/prototypes/orientedbox.h"
#include "platform/engine/vmath.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EOrientedBox box(VisVector_cl(1.5f, 2.5f, 3.5f), VisVector_cl(-100, 200, 7),
                     VisMath_cl::EulerToMatrix(30, 10, 5));
    return {{"save.bin", q4fuzz::SaveForm(box)}, {"map.bin", q4fuzz::MapForm(box)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EOrientedBox box;
    q4fuzz::ReadForms(
        data, size, [&](EArchive& a) { box.SerializeFrom(a); }, [&](BLFile* f) { box.ReadFromFile(f); });
    return 0;
}
