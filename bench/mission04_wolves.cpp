// The winter rescue's wolves in one step: three packs of three wolves among 500 persons
// that the wolves may not hunt, so that every wolf collects and sorts its neighbours each
// step without starting an attack; the packs' and the path wolves' updates.

#include "Game/mission/missions/campaign/EMission04.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"

#include "bench/benchscene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_Mission04Wolves(benchmark::State& state) {
    BenchScene scene;
    for (int i = 0; i < 500; ++i) {
        auto* person = new EPerson();
        person->mRole = std::make_unique<PersonRoleInfo>(person, 1);
        person->mObjectFlags |= EMission04::kFlagNeverTarget;
        scene.File(person, "civil" + std::to_string(i), float(i % 25) * 80.0f, float(i / 25) * 80.0f);
    }
    for (int i = 0; i < 9; ++i) {
        auto* wolf = new EPerson();
        wolf->mRole = std::make_unique<PersonRoleAnimal>(wolf, false);
        scene.File(wolf, "WR" + std::to_string(i / 3 + 1), 300.0f + float(i) * 150.0f, 700.0f);
    }
    {
        EMission04 mission;
        SetRunningMission(&mission);
        mission.OnMapLoaded();
        for (auto _ : state) {
            mission.UpdatePackWolves();
            mission.UpdatePathWolves();
        }
        benchmark::DoNotOptimize(mission.mPackWolves.size());
        SetRunningMission(nullptr);
    }
}
BENCHMARK(BM_Mission04Wolves)->Unit(benchmark::kMicrosecond);

} // namespace
