// The persons' own searches: a rescue dog's step over every person of the map (2,000
// persons, a tenth of them injured, none hidden), and a medic's search for the nearest
// patient in its square of half side 1333 (500 persons within it, half of them injured).

#include "Game/mission/EMission.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

EPerson* BenchPerson(EScene& scene, int32_t id, int32_t role, float x, float y, bool injured) {
    auto* p = new EPerson(false);
    p->mID = id;
    p->SetRole(role, false);
    scene.AddActor(p, false);
    p->SetPosition(x, y, 0);
    p->mBoxMin = VisVector_cl(x - 20, y - 20, 0);
    p->mBoxMax = VisVector_cl(x + 20, y + 20, 180);
    scene.GetGrid().AddActor(p);
    if (injured) p->mLifeState = EPerson::kInjured;
    return p;
}

void BM_FindDogTarget(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    {
        Game game;
        EPerson* dog = BenchPerson(*scene, 1, EPerson::kRoleSquad, 0, 0, false);
        for (int i = 0; i < 2000; ++i)
            BenchPerson(*scene, 10 + i, EPerson::kRoleCivilian, 500.0f + 60.0f * float(i % 50),
                        500.0f + 60.0f * float(i / 50), i % 10 == 0);
        auto* role = static_cast<PersonRoleSquad*>(dog->GetRole());
        for (auto _ : state) benchmark::DoNotOptimize(role->FindDogTarget());
        state.counters["persons"] = 2001;
    }
    SetScene(nullptr);
    scene.reset();
}
BENCHMARK(BM_FindDogTarget)->Unit(benchmark::kMicrosecond);

void BM_FindNearestPatient(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    {
        Game game;
        EMission mission;
        mission.AddStatistic("Injured Persons", 1);
        SetRunningMission(&mission);
        EPerson* medic = BenchPerson(*scene, 1, EPerson::kRoleSquad, 2000, 2000, false);
        // 500 persons on a grid inside the square around the medic, none nearer than 100.
        int placed = 0;
        for (int i = 0; placed < 500; ++i) {
            const float x = 800.0f + 105.0f * float(i % 23), y = 800.0f + 105.0f * float(i / 23);
            if (std::abs(x - 2000.0f) < 100.0f && std::abs(y - 2000.0f) < 100.0f) continue;
            BenchPerson(*scene, 10 + placed, EPerson::kRoleCivilian, x, y, placed % 2 == 0);
            ++placed;
        }
        EPerson* found = nullptr;
        for (auto _ : state) {
            found = medic->FindNearestPatient(false);
            benchmark::DoNotOptimize(found);
        }
        state.counters["found"] = found ? 1 : 0;
        SetRunningMission(nullptr);
    }
    SetScene(nullptr);
    scene.reset();
}
BENCHMARK(BM_FindNearestPatient)->Unit(benchmark::kMicrosecond);

} // namespace
