// The winter rescue's wolves in one step: three packs of three wolves among 500 persons
// that the wolves may not hunt, so that every wolf collects and sorts its neighbours each
// step without starting an attack; the packs' and the path wolves' updates.

#include "Game/mission/missions/campaign/EMission04.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_Mission04Wolves(benchmark::State& state) {
    EScene scene;
    SetScene(&scene);
    int32_t id = 100;
    auto file = [&](EPerson* person, const std::string& name, float x, float y) {
        person->mID = id++;
        person->SetName(BLWString(name.c_str()));
        scene.AddActor(person, false);
        person->SetPosition(x, y, 0.0f);
        person->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
        person->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
        scene.GetGrid().RemoveActor(person, true);
        scene.GetGrid().AddActor(person);
    };
    for (int i = 0; i < 500; ++i) {
        auto* person = new EPerson();
        person->mRole = std::make_unique<PersonRoleInfo>(person, 1);
        person->mObjectFlags |= EMission04::kFlagNeverTarget;
        file(person, "civil" + std::to_string(i), float(i % 25) * 80.0f, float(i / 25) * 80.0f);
    }
    for (int i = 0; i < 9; ++i) {
        auto* wolf = new EPerson();
        wolf->mRole = std::make_unique<PersonRoleAnimal>(wolf, false);
        file(wolf, "WR" + std::to_string(i / 3 + 1), 300.0f + float(i) * 150.0f, 700.0f);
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
    SetScene(nullptr);
}
BENCHMARK(BM_Mission04Wolves)->Unit(benchmark::kMicrosecond);

} // namespace
