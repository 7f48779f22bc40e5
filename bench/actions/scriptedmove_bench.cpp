// One step of 500 scripted movers driving straight side by side: each takes its route
// position, placement and the look-ahead collision queries (three points ahead).

#include "Game/actions/units/EActionMove.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

void ScriptedMoversStep(benchmark::State& state) {
    const int n = int(state.range(0));
    RegisterActionClasses();
    EScene scene;
    SetScene(&scene);
    EPrototypeVehicle prototype(BLWString(u""), BLWString(u"car"), BLWString(u"mod:car.q4p"),
                                EPrototype::New{});
    prototype.mTaskType = 7;
    std::vector<EVehicle*> cars;
    for (int i = 0; i < n; ++i) {
        auto* car = new EVehicle(&prototype, false);
        car->mID = 100 + i;
        const float y = float(i) * 400.0f;
        car->mPosition = VisVector_cl(0, y, 0, 1);
        scene.AddActor(car, false);
        car->SetSpeed(10.0f);
        car->PushActionMove(kPushAppend, VisVector_cl(1.0e7f, y, 0), -1, 0);
        car->GetActionList()->Update(); // the start
        cars.push_back(car);
    }
    for (auto _ : state)
        for (EVehicle* car : cars) benchmark::DoNotOptimize(car->GetActionList()->Update());
    state.SetItemsProcessed(state.iterations() * n);
    SetScene(nullptr);
}
BENCHMARK(ScriptedMoversStep)->Arg(500);

} // namespace
