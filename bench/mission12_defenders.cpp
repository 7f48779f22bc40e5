// The gangster estate's defenders in one step: 20 hidden gunmen, 15 guards and 6 dogs of
// an open pound among 300 civilians, whom none of them attacks, so that every gunman shows
// himself, collects his neighbours and hides again, every guard collects his and every dog
// its candidates, each step, without an attack starting.

#include "Game/mission/missions/campaign/EMission12.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"

#include "bench/benchscene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_Mission12Defenders(benchmark::State& state) {
    BenchScene scene;
    for (int i = 0; i < 300; ++i) {
        auto* person = new EPerson();
        person->mRole = std::make_unique<PersonRoleInfo>(person, EPerson::kRoleCivilian);
        scene.File(person, "civil" + std::to_string(i), float(i % 20) * 100.0f, float(i / 20) * 100.0f);
    }
    const auto gangster = [&](const std::string& name, float x, float y) {
        auto* person = new EPerson();
        person->mRole = std::make_unique<PersonRoleGangster>(person);
        scene.File(person, name, x, y);
    };
    for (int i = 0; i < 20; ++i) gangster("WW" + std::to_string(i), float(i) * 95.0f, 300.0f);
    for (int i = 0; i < 15; ++i) gangster("WV" + std::to_string(i), float(i) * 120.0f, 900.0f);
    for (int i = 0; i < 6; ++i) {
        auto* dog = new EPerson();
        dog->mRole = std::make_unique<PersonRoleInfo>(dog, EPerson::kRoleAnimal);
        scene.File(dog, "dog", 200.0f + float(i) * 50.0f, 1200.0f);
    }
    {
        EMission12 mission;
        SetRunningMission(&mission);
        mission.OnMapLoaded();
        mission.mDogDoorOpened = true;
        // 0: the whole step; 1-3 the gunmen, the guards, the dogs alone.
        const int64_t part = state.range(0);
        for (auto _ : state) {
            if (part == 0 || part == 1) mission.UpdateHiddenShooters();
            if (part == 0 || part == 2) mission.UpdateGuardsAlert();
            if (part == 0 || part == 3) mission.UpdateDogs();
        }
        benchmark::DoNotOptimize(mission.mHiddenShooters.size());
        SetRunningMission(nullptr);
    }
}
BENCHMARK(BM_Mission12Defenders)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace
