// The 2013 pack's second mission in its gas phase: twelve toxic clouds over 300 persons,
// each cloud asking the scene grid for the persons in its square every step. The persons
// are already hurt, so that nobody is struck and every step does the same work; one Update
// and one CheckResult per iteration.

#include "Game/mission/missions/addons/EMission2013_02.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"

#include "bench/benchscene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

void BM_Mission2013_02Clouds(benchmark::State& state) {
    BenchScene scene;
    for (int i = 0; i < 300; ++i) {
        auto* person = new EPerson();
        person->mRole = std::make_unique<PersonRoleInfo>(person, EPerson::kRoleCivilian);
        person->mLifeState = EPerson::kInjured;
        scene.File(person, "civil" + std::to_string(i), float(i % 20) * 100.0f, float(i / 20) * 100.0f);
    }
    {
        EMission2013_02 mission;
        SetRunningMission(&mission);
        mission.OnMapLoaded();
        mission.OnCameraPathEnded();
        for (int k = 0; k < 12; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "gasfountain%02d_cloud", k + 1);
            auto* cloud = new EObject();
            scene.File(cloud, name, float(k % 4) * 500.0f, float(k / 4) * 500.0f);
            mission.mClouds.push_back({cloud->GetID(), -1});
        }
        mission.mPhase = 1;
        mission.mCloudDistance = 300.0f;
        for (auto _ : state) {
            mission.Update();
            benchmark::DoNotOptimize(mission.CheckResult());
        }
        SetRunningMission(nullptr);
    }
}
BENCHMARK(BM_Mission2013_02Clouds)->Unit(benchmark::kMicrosecond);

} // namespace
