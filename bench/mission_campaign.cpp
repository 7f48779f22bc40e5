// A campaign mission's step mid-course beside a busy street: mission 01 active after the
// squad's arrival, with 200 persons in the scene (every step counts the stabilised
// injured and looks up the panic persons), one Update, one CheckResult and the trigger
// scan of the pre-update.

#include "Game/mission/missions/campaign/EMission01.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

#include "bench/benchscene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_MissionStep(benchmark::State& state) {
    BenchScene scene;
    for (const char* name : {"c1_burning", "tv_car_enter", "tv_car_smash", "tv_car_slice",
                             "RKLAmbulanceSmall", "RKLAmbulance", "RKLFiredepartment"})
        scene.File(new EVehicle(), name, 0.0f, 0.0f);
    for (int i = 0; i < 200; ++i) {
        auto* person = new EPerson();
        person->mRole = std::make_unique<PersonRoleInfo>(person, 1);
        const std::string name = i == 0   ? "o1"
                                 : i == 1 ? "tv_guy"
                                 : i < 20 ? "panic" + std::to_string(i)
                                          : "civil" + std::to_string(i);
        // Every tenth lies injured, half of them treated.
        if (i % 10 == 0) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
            person->mTreated = i % 20 == 0;
        }
        scene.File(person, name, float(i % 20) * 100.0f, float(i / 20) * 100.0f);
    }
    {
        EMission01 mission;
        SetRunningMission(&mission);
        mission.OnMapLoaded();
        mission.mActive = true;
        mission.mAllArrived = true;
        for (auto _ : state) {
            mission.PreUpdate();
            mission.Update();
            benchmark::DoNotOptimize(mission.CheckResult());
        }
        SetRunningMission(nullptr);
    }
}
BENCHMARK(BM_MissionStep)->Unit(benchmark::kMicrosecond);

} // namespace
