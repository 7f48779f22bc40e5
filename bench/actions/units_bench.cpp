// The bus stop's wait with n persons in the 500-square around the stop (the grid query,
// the copy of its results and one area test per person, every step), and a step of a
// vehicle's straight move over open ground (route position, placement, look-ahead
// queries).

#include "Game/actions/ActionRegistry.h"
#include "Game/actions/EActionList.h"
#include "Game/actions/units/Arrival.h"
#include "Game/actions/units/EActionMove.h"
#include "Game/objects/prototypetypes.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/vehicles/EVehicle.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct UnitsWorld {
    UnitsWorld() {
        RegisterActionClasses();
        SetScene(&scene);
    }
    ~UnitsWorld() { SetScene(nullptr); }
    EScene scene;
};

void BusWaitStep(benchmark::State& state) {
    const int n = int(state.range(0));
    UnitsWorld world;
    auto* stop = new EStoppingPoint();
    stop->mID = 5;
    world.scene.AddActor(stop, false);
    stop->SetPosition(VisVector_cl(3000, 3000, 0));
    EPrototypeVehicle busPrototype(BLWString(u""), BLWString(u"bus"), BLWString(u"mod:bus.q4p"),
                                   EPrototype::New{});
    busPrototype.mTaskType = 26;
    auto* bus = new EVehicle(&busPrototype, false);
    bus->mID = 6;
    bus->mPosition = VisVector_cl(3000, 2750, 0, 1);
    world.scene.AddActor(bus, false);
    // Everyone stands in the square but outside the area, so each one is tested.
    for (int i = 0; i < n; ++i) {
        auto* p = new EPerson();
        p->mID = 100 + i;
        p->mPosition = VisVector_cl(2600.0f + float(i % 10) * 80.0f, 3100.0f + float(i / 10) * 30.0f, 0, 1);
        world.scene.AddActor(p, false);
        p->UpdateBounds();
        world.scene.GetGrid().AddActor(p);
    }
    EActionBusWait wait;
    wait.Init(bus, stop);
    for (auto _ : state) benchmark::DoNotOptimize(wait.Update());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BusWaitStep)->Arg(10)->Arg(100);

void StraightMoveStep(benchmark::State& state) {
    UnitsWorld world;
    EPrototypeVehicle carPrototype(BLWString(u""), BLWString(u"car"), BLWString(u"mod:car.q4p"),
                                   EPrototype::New{});
    carPrototype.mTaskType = 7;
    auto* car = new EVehicle(&carPrototype, false);
    car->mID = 6;
    world.scene.AddActor(car, false);
    car->SetSpeed(10.0f);
    for (auto _ : state) {
        state.PauseTiming();
        car->GetActionList()->Clear();
        car->mPosition = VisVector_cl(0, 0, 0, 1);
        car->PushActionMove(kPushAppend, VisVector_cl(1.0e6f, 0, 0), -1, 0);
        car->GetActionList()->Update(); // the start
        state.ResumeTiming();
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(car->GetActionList()->Update());
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(StraightMoveStep);

} // namespace
