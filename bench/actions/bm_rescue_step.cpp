// The extinguishing actions' per-step cost: crews of 200 fire fighters (all with
// extinguishers, or all with hoses), each crew on a block of its own whose 50 fire objects
// all burn, one simulation step of every action (the fire choice scans the block's 50 each
// step), for 200, 800 and 3,200 fire fighters; and the ladder cannon's search for its next
// burning object among n objects around its basket. Both should grow linearly: 200 x 50
// per crew and step, n per search.

#include "Game/actions/rescue/Extinguish.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include "bench/smoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

struct RescueWorld {
    RescueWorld() {
        RegisterActionClasses();
        SetScene(&scene);
    }
    ~RescueWorld() { SetScene(nullptr); }
    EScene scene;
};

// An object at (x, y) with count burning fire objects spread over it.
EGenericObject* RescueBurningBlock(EScene& scene, int32_t& nextId, float x, float y, int count) {
    auto* block = new EGenericObject(kActorObject);
    block->mID = nextId++;
    scene.AddActor(block, false);
    block->mPosition = VisVector_cl(x, y, 0, 1);
    block->mBoundsCentre = block->mPosition;
    block->ExtendBoundingBox(VisVector_cl(x - 200, y - 200, 0), VisVector_cl(x + 200, y + 200, 300));
    for (int i = 0; i < count; ++i) {
        auto* fire = new EFireObject();
        fire->mID = nextId++;
        fire->mPosition = VisVector_cl(x - 200.0f + 8.0f * float(i), y + float(i % 5) * 40.0f, 50.0f, 1.0f);
        fire->mBurning = true;
        fire->mParent = block;
        scene.AddActor(fire, false);
        block->mFireChildren.push_back(fire);
    }
    return block;
}

// A step of crews of 200 firefighters, each crew around a burning block of its own, the
// blocks far enough apart that no crew meets another. With extinguishers each of them turns
// to its aim and asks the route finder for room every step (a turn may push the body into a
// neighbour's), so in this crowd, packed closer than a body's width, every one of the 25 spots
// around each of them is tried against each neighbour: that search, not the fire, is the
// extinguisher's cost over the hose's (about 50 times), and it grows with the crowd around
// one person (a tighter crowd costs more per person), not with the number of persons, which
// the three sizes show: the time per firefighter ("items_per_second") stays about the same
// with extinguishers. With hoses a step is little more than a read of the person, the action
// and the fire, and at 3,200 those come from memory rather than the caches: its time per
// firefighter about doubles there.
void ExtinguishStep(benchmark::State& state) {
    const int32_t equipment = int32_t(state.range(0));
    // The smoke run under the sanitizers takes at most four crews: the same paths.
    const int crews = std::min(int(state.range(1)) / 200, BenchSmoke() ? 4 : 1 << 20);
    RescueWorld world;
    int32_t nextId = 10;
    EPrototypePerson prototype(BLWString(u""), BLWString(u"ff"), BLWString(u"mod:Prototypes/Persons/ff.q4p"),
                               EPrototype::New{});
    prototype.mRole = EPerson::kRoleSquad;
    EFireHose hose(-1);
    std::vector<EActionExtinguish*> actions;
    std::vector<EPerson*> persons;
    for (int crew = 0; crew < crews; ++crew) {
        const float cx = 2000.0f * float(crew % 8), cy = 2000.0f * float(crew / 8);
        EGenericObject* block = RescueBurningBlock(world.scene, nextId, cx, cy, 50);
        for (int i = 0; i < 200; ++i) {
            auto* person = new EPerson(&prototype, false);
            person->mID = nextId++;
            world.scene.AddActor(person, false);
            const float angle = float(i) * 0.0314f;
            person->mPosition =
                VisVector_cl(cx + 260.0f * std::cos(angle), cy + 260.0f * std::sin(angle), 0, 1);
            person->mBoundsCentre = person->mPosition;
            person->mEquipment = equipment;
            if (equipment == rescue::kEquipmentHose) person->mHose = &hose;
            auto* action = static_cast<EActionExtinguish*>(person->PushActionExtinguish(0, block, 1e-6f));
            action->mMovedAway = true; // the hose users stay where they stand
            actions.push_back(action);
            persons.push_back(person);
        }
    }
    for (auto _ : state)
        for (EActionExtinguish* action : actions) benchmark::DoNotOptimize(action->Update());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(actions.size()));
    for (EPerson* person : persons) person->mHose = nullptr;
}
BENCHMARK(ExtinguishStep)
    ->ArgsProduct({{rescue::kEquipmentExtinguisher, rescue::kEquipmentHose}, {200, 800, 3200}})
    ->ArgNames({"equipment", "firefighters"})
    ->Unit(benchmark::kMillisecond);

void CannonFindNewTarget(benchmark::State& state) {
    RescueWorld world;
    int32_t nextId = 10;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        EGenericObject* o = RescueBurningBlock(world.scene, nextId, -700.0f + float(i % 16) * 90.0f,
                                               -700.0f + float(i / 16) * 90.0f, 1);
        world.scene.GetGrid().AddActor(o);
    }
    auto* ladder = new EVehicle();
    ladder->mID = nextId++;
    world.scene.AddActor(ladder, false);
    ladder->SetVehicleType(6);
    ladder->mPosition = VisVector_cl(0, 0, 0, 1);
    EActionCannonExtinguish action;
    action.Init(ladder, ladder, 10.0f, false);
    action.FindNewTarget();
    if (action.mTargetId < 0) state.SkipWithError("the search found no burning object");
    for (auto _ : state) {
        action.FindNewTarget();
        benchmark::DoNotOptimize(action.mTargetId);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(CannonFindNewTarget)->Arg(16)->Arg(64)->Arg(256);

} // namespace
