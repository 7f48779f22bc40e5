// The bus stop's wait with n persons in the 500-square around the stop (the grid query,
// the copy of its results and one area test per person, every step), and a step of a
// vehicle's straight move over open ground (route position, placement, look-ahead
// queries); the officer's redirect step with n vehicles in its area (the trigger's count
// and one set lookup per vehicle, every vehicle already handled).

#include "Game/actions/units/Arrival.h"
#include "Game/actions/units/EActionMove.h"
#include "Game/actions/units/Redirect.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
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
    bus->SetVehicleType(26);
    // Everyone stands in the square but outside the area, so each one is tested.
    for (int i = 0; i < n; ++i) {
        auto* p = new EPerson();
        p->mID = 100 + i;
        p->mPosition = VisVector_cl(2600.0f + float(i % 10) * 80.0f, 3100.0f + float(i / 10) * 30.0f, 0, 1);
        world.scene.AddActor(p, false);
        p->mBoxMin = p->mPosition - VisVector_cl(20, 20, 0);
        p->mBoxMax = p->mPosition + VisVector_cl(20, 20, 180);
        world.scene.GetGrid().AddActor(p);
    }
    EActionBusWait wait;
    wait.Init(bus, stop);
    if (wait.Update() != kActionFinished) state.SkipWithError("someone stands in the stop's area");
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

void RedirectStep(benchmark::State& state) {
    const int n = int(state.range(0));
    UnitsWorld world;
    auto* road = new EPath();
    road->mID = 5;
    road->mTravelSpeed = 8.0f;
    for (int i = 0; i < 5; ++i) {
        road->mPoints.AddPoint(1000.0f + 1000.0f * float(i), 3000.0f, 0.0f, false);
        road->GetNodeSet().AddPoint(1000.0f + 1000.0f * float(i), 2900.0f, 0.0f, false);
        road->GetOtherNodeSet().AddPoint(5000.0f - 1000.0f * float(i), 3100.0f, 0.0f, false);
    }
    world.scene.AddActor(road, false);
    // An officer that is no person keeps its rotation (facing +x): no free-position search.
    auto* officer = new EGenericObject(kActorObject);
    officer->mID = 6;
    officer->mPosition = VisVector_cl(3000, 2700, 0, 1);
    world.scene.AddActor(officer, false);
    EPrototypeVehicle carPrototype(BLWString(u""), BLWString(u"car"), BLWString(u"mod:car.q4p"),
                                   EPrototype::New{});
    for (int i = 0; i < n; ++i) {
        auto* car = new EVehicle(&carPrototype, false);
        car->mID = 100 + i;
        car->mPosition =
            VisVector_cl(3120.0f + float(i % 10) * 16.0f, 2400.0f + float(i / 10) * 120.0f, 0, 1);
        world.scene.AddActor(car, false);
        car->mBoxMin = car->mPosition - VisVector_cl(5, 5, 0);
        car->mBoxMax = car->mPosition + VisVector_cl(5, 5, 150);
        world.scene.GetGrid().AddActor(car);
        car->mPath = road;
        car->mPathForward = true;
    }
    auto* redirect = static_cast<EActionRedirect*>(officer->PushActionRedirect(kPushAppend));
    officer->GetActionList()->Update(); // the set-up and the first hand-out
    for (auto _ : state) benchmark::DoNotOptimize(redirect->Update());
    state.counters["handled"] = double(redirect->mRedirected.size());
    if (redirect->mRedirected.size() != size_t(n)) state.SkipWithError("not every vehicle was in the area");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(RedirectStep)->Arg(50);

} // namespace
