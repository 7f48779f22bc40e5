// The planning of a move order, made for every selected unit on each right click: a
// person in one open house sent to another (the planner's longest branch), and the
// water source a hose carrier is coupled to, chosen among 50 hydrants and 10 hose
// connector trucks.

#include "Game/commands/ECommandFireFighting.h"
#include "Game/facade/MoveToPlan.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include <benchmark/benchmark.h>

namespace {

EOpenHouse* BmMoveToHouse(EScene& scene, float x) {
    auto* house = new EOpenHouse();
    scene.AddActor(house, false);
    house->mPosition = VisVector_cl(x, 0, 0, 1);
    house->mShownOpen = true;
    return house;
}

void BM_PlanMoveTo(benchmark::State& state) {
    EScene scene;
    SetScene(&scene);
    EOpenHouse* from = BmMoveToHouse(scene, 0.0f);
    EOpenHouse* to = BmMoveToHouse(scene, 3000.0f);
    auto* person = new EPerson();
    scene.AddActor(person, false);
    person->mContainingHouseLink = from->mID;
    GameObject unit(person);
    EActorRef target(to);
    int kinds = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) kinds += Game::PlanMoveTo(&unit, &target, 0).mKind;
    }
    benchmark::DoNotOptimize(kinds);
    state.SetItemsProcessed(state.iterations() * 1000);
    // 3: out of the one house and into the other.
    state.counters["kind"] = double(kinds) / double(state.iterations() * 1000);
    SetScene(nullptr);
}
BENCHMARK(BM_PlanMoveTo)->Unit(benchmark::kMicrosecond);

void BM_WaterSource(benchmark::State& state) {
    EScene scene;
    SetScene(&scene);
    for (int i = 0; i < 50; ++i) {
        auto* hydrant = new EGenericObject(kActorObject);
        scene.AddActor(hydrant, false);
        hydrant->mIsHydrant = true;
        hydrant->mPosition = VisVector_cl(float(i % 10) * 700.0f, float(i / 10) * 700.0f, 0, 1);
    }
    for (int i = 0; i < 10; ++i) {
        auto* truck = new EVehicle();
        scene.AddActor(truck, false);
        truck->SetVehicleType(200);
        truck->mPosition = VisVector_cl(float(i) * 650.0f, 3600.0f, 0, 1);
        auto* connector = new EGenericObject(kActorObject);
        scene.AddActor(connector, false);
        if (auto* kind = dynamic_cast<EVehicleKindGTF*>(truck->GetKind())) kind->mConnectors[0] = connector;
    }
    auto* person = new EPerson();
    scene.AddActor(person, false);
    auto* fire = new EGenericObject(kActorObject);
    scene.AddActor(fire, false);
    fire->mPosition = VisVector_cl(3100, 2900, 0, 1);
    int found = 0;
    for (auto _ : state) found += ECommandWaterOrder::FindWaterSource(person, fire) ? 1 : 0;
    benchmark::DoNotOptimize(found);
    SetScene(nullptr);
}
BENCHMARK(BM_WaterSource)->Unit(benchmark::kMicrosecond);

} // namespace
