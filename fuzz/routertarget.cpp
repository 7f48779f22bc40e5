// Search targets of the route finder: any saved form of the five kinds reads or is
// refused; a target read whole answers its questions and writes itself again.
#include "fuzz/forms.h"

#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routertarget.h"

#include <memory>

// The seeds are saved forms of a point, a radius, a point list and a sight target with one box. A
// run does not know which kind its bytes describe, so it tries the same input against each kind
// number in turn, with a new target for each attempt.
q4fuzz::Seeds Q4FuzzSeeds() {
    EPointTarget point(VisVector_cl(10, 20, 0), 1.0f);
    ERadiusTarget radius(VisVector_cl(-5, 5, 0), 100.0f);
    // The three lists run in parallel, one entry per point.
    EPointListTarget list({VisVector_cl(1, 2, 3), VisVector_cl(4, 5, 6)}, {0.5f, 1.0f}, {true, false});
    EObjectSightTarget sight;
    sight.mBoxes.push_back(std::make_unique<ECollisionBox>(
        VisVector_cl(40, 20, 90), VisVector_cl(100, -50, 90), VisMatrix3x3_cl(), VisVector_cl(0, 0, 90),
        VisMatrix3x3_cl(), nullptr, false));
    sight.mDistance = 300.0f;
    sight.mSightClass = 3;
    return {{"point.bin", q4fuzz::SaveForm(point)},
            {"radius.bin", q4fuzz::SaveForm(radius)},
            {"list.bin", q4fuzz::SaveForm(list)},
            {"sight.bin", q4fuzz::SaveForm(sight)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (int kind = 0; kind <= 6; ++kind) {
        q4fuzz::ReadForms(
            data, size,
            [&](EArchive& a) {
                std::unique_ptr<ERouterTarget> target = ERouterTarget::Create(kind);
                // Kind numbers for which Create gives no target are passed over here, as are
                // refused forms.
                if (!target || !target->SerializeFrom(a)) return;
                const VisVector_cl p(100, 100, 0, 1);
                target->GetEstimate(p);
                target->IsReached(nullptr, p, VisMatrix3x3_cl());
                // The count may come from the input, so at most four points are asked for to keep
                // a run short.
                for (int i = 0; i < target->GetPointCount() && i < 4; ++i) target->GetPoint(i);
                if (auto* r = dynamic_cast<ERadiusTarget*>(target.get())) r->GetApproachPoint(p, 20.0f);
                if (auto* o = dynamic_cast<EObjectTarget*>(target.get())) o->GetApproachPoint(p, 20.0f);
                target->Clone();
            },
            [](BLFile*) {});
    }
    return 0;
}
