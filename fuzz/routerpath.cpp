// Router paths: any save form reads or is refused.
#include "fuzz/forms.h"

#include "Game/scene/curve.h"
#include "Game/scene/routerpath.h"

// The seed is a path of node, curve and node, and each input is read into a fresh path, so nothing
// carries over between runs.
q4fuzz::Seeds Q4FuzzSeeds() {
    ERouterPath path;
    path.AddNode(VisVector_cl(0, 0, 0), 90.0f, 1);
    ECurve c;
    c.SetQuadratic(VisVector_cl(0, 0, 0), VisVector_cl(50, 100, 0), VisVector_cl(200, 100, 10));
    // The node position repeats the curve's last control point, so the path joins up there.
    path.AddCurve(VisVector_cl(200, 100, 10), c, 2);
    path.AddNode(VisVector_cl(300, 100, 10), 0.0f, 0);
    return {{"save.bin", q4fuzz::SaveForm(path)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ERouterPath path;
    q4fuzz::ReadForms(
        data, size, [&](EArchive& a) { path.SerializeFrom(a); }, [](BLFile*) {});
    return 0;
}
