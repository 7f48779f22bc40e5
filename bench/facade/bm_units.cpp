// The nearby-unit scan the "MoveTo" checks run for each unit they move: a person asks
// whether a squad unit stands near it, among 2,000 persons and 300 vehicles of a town.

#include "Game/facade/PersonObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

float BmUnitsRandom(float lo, float hi) {
    return lo + (hi - lo) * float(os::rand()) / float(os::RAND_MAX_MS);
}

struct BmUnitsScene {
    BmUnitsScene() { SetScene(&scene); }
    ~BmUnitsScene() { SetScene(nullptr); }
    EScene scene;
};

// Files the object in the grid with a box of the size about (x, y).
void BmUnitsPlace(EScene& scene, EGenericObject* o, float x, float y, float half) {
    o->ResetBoundingBox();
    o->ExtendBoundingBox(VisVector_cl(x - half, y - half, 0), VisVector_cl(x + half, y + half, 180));
    o->mPosition = o->mBoundsCentre = VisVector_cl(x, y, 0, 1);
    scene.GetGrid().AddActor(o);
}

void BM_NearbyScans(benchmark::State& state) {
    BmUnitsScene world;
    os::srand(127);
    // One person in ten is a squad member, one vehicle in five a squad vehicle: most
    // scans walk a good part of their cells before they find one.
    std::vector<EPerson*> persons;
    for (int i = 0; i < 2000; ++i) {
        auto* p = new EPerson();
        world.scene.AddActor(p, false);
        p->SetRole(i % 10 == 0 ? EPerson::kRoleSquad : EPerson::kRoleCivilian, false);
        BmUnitsPlace(world.scene, p, BmUnitsRandom(-10000, 10000), BmUnitsRandom(-10000, 10000), 20.0f);
        persons.push_back(p);
    }
    for (int i = 0; i < 300; ++i) {
        auto* v = new EVehicle();
        world.scene.AddActor(v, false);
        v->SetVehicleType(i % 5 == 0 ? 9 : 26);
        BmUnitsPlace(world.scene, v, BmUnitsRandom(-10000, 10000), BmUnitsRandom(-10000, 10000), 200.0f);
    }
    size_t next = 0;
    int near = 0;
    for (auto _ : state) {
        PersonObject unit{EActorRef(persons[next])};
        near += unit.IsSquadUnitNear(1000.0f) ? 1 : 0;
        next = (next + 1) % persons.size();
    }
    benchmark::DoNotOptimize(near);
    state.counters["near"] = benchmark::Counter(double(near) / double(state.iterations()));
}
BENCHMARK(BM_NearbyScans);

} // namespace
