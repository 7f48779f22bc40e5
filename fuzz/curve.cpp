// Curves: any save form reads or is refused.
#include "fuzz/forms.h"

#include "Game/scene/curve.h"

// Saves one quadratic curve as the seed and reads each input into a fresh curve; the map callback
// given to ReadForms does nothing.
q4fuzz::Seeds Q4FuzzSeeds() {
    ECurve c;
    c.SetQuadratic(VisVector_cl(0, 0, 0), VisVector_cl(50, 100, 0), VisVector_cl(200, 100, 10));
    return {{"save.bin", q4fuzz::SaveForm(c)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ECurve c;
    q4fuzz::ReadForms(
        data, size, [&](EArchive& a) { c.SerializeFrom(a); }, [](BLFile*) {});
    return 0;
}
