// Collision shapes of the route finder: any save form of a box, a volume or an outline
// reads or is refused, and a box read whole can be tested and redrawn.
#include "fuzz/forms.h"

#include "Game/routefinder/collisionshapes.h"

q4fuzz::Seeds Q4FuzzSeeds() {
    ECollisionBox box(VisVector_cl(40, 20, 90), VisVector_cl(100, -50, 90), VisMatrix3x3_cl(),
                      VisVector_cl(0, 0, 90), VisMatrix3x3_cl(), nullptr, false);
    box.mOutline.SetLimit(2, 5.0f);
    ECollisionVObject volume;
    volume.mOutline.AddPoint(VisVector_cl(0, 0, 0));
    volume.mOutline.AddPoint(VisVector_cl(100, 0, 0));
    volume.mOutline.AddPoint(VisVector_cl(0, 100, 0));
    volume.mBoundsMax = VisVector_cl(100, 100, 50);
    return {{"box.bin", q4fuzz::SaveForm(box)}, {"volume.bin", q4fuzz::SaveForm(volume)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::ReadForms(
        data, size,
        [&](EArchive& a) {
            ECollisionBox box;
            if (box.SerializeFrom(a)) {
                ECollisionBox other = box;
                other.SetPlacementFast(VisVector_cl(1, 2, 3), VisMatrix3x3_cl());
                box.Intersects(other);
                box.GetOutline().ContainsPoint(VisVector_cl(0, 0, 0));
            }
        },
        [](BLFile*) {});
    q4fuzz::ReadForms(
        data, size,
        [&](EArchive& a) {
            ECollisionVObject volume;
            if (volume.SerializeFrom(a))
                volume.IntersectSegment(VisVector_cl(-1e4f, 0, 0), VisVector_cl(1e4f, 1, 0), nullptr);
        },
        [](BLFile*) {});
    return 0;
}
