// One flight step of 30 helicopters flying their paths side by side: the path position
// and direction twice, the top height under the nose twice, the two obstacle tests and
// the smoothed placement, per helicopter and step.

#include "Game/actions/units/EActionFlyTo.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void FlyFollowPathStep(benchmark::State& state) {
    constexpr int kHelicopters = 30;
    RegisterActionClasses();
    EScene scene;
    SetScene(&scene);
    EPrototypeVehicle prototype(BLWString(u""), BLWString(u"heli"), BLWString(u"mod:heli.q4p"),
                                EPrototype::New{});
    prototype.mTaskType = 16;
    std::vector<EActionFlyTo*> flights;
    for (int i = 0; i < kHelicopters; ++i) {
        auto* heli = new EVehicle(&prototype, false);
        heli->mID = 100 + i;
        const float y = float(i) * 600.0f;
        heli->mPosition = VisVector_cl(0, y, 1000, 1);
        heli->mHeightOffset = 1000.0f;
        scene.AddActor(heli, false);
        heli->SetVehicleType(16);
        heli->SetSpeed(20.0f);
        auto* flight = static_cast<EActionFlyTo*>(heli->PushActionFlyTo(kPushAppend, 1.0e6f, y, 0, false, 0));
        flight->mPath.Reset(ERouterPath::kStraight);
        flight->mPath.AddNode(VisVector_cl(0, y, 1000), 0.0f, 0);
        flight->mPath.AddNode(VisVector_cl(1.0e6f, y, 1000), 0.0f, 1);
        flight->mState = EActionFlyTo::kFlying;
        flight->mHeightAboveTop = 1000.0f;
        heli->SetMoving(true);
        flights.push_back(flight);
    }
    for (auto _ : state)
        for (EActionFlyTo* flight : flights) benchmark::DoNotOptimize(flight->FollowPath());
    state.SetItemsProcessed(state.iterations() * kHelicopters);
    SetScene(nullptr);
}
BENCHMARK(FlyFollowPathStep);

} // namespace
