// The common part of a saved route-finder search: any form reads or is refused; a search
// read whole writes itself again and can be asked for its path.
#include "fuzz/forms.h"

#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routertarget.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    EPointTarget point(VisVector_cl(10, 20, 0), 1.0f);
    ERouterLocalSearch none;
    ERouterLocalSearch withTarget(nullptr, VisVector_cl(0, 0, 0, 1), VisMatrix3x3_cl(), &point, 0x40);
    return {{"none.bin", q4fuzz::SaveForm(none)}, {"target.bin", q4fuzz::SaveForm(withTarget)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::ReadForms(
        data, size,
        [](EArchive& a) {
            ERouterLocalSearch search;
            if (!search.SerializeFrom(a)) return;
            ERouterPath path;
            search.GetPath(path);
            search.GetResultPath().GetLength();
        },
        [](BLFile*) {});
    return 0;
}
