// The 2013 pack's fourth mission's step with the pool out and aggressive beside a busy
// site: 300 persons of whom 40 stand injured in the pool's arena (the healthy ones there
// would be burnt once and then lie injured too), 20 vehicles of which 8 have been wrecked
// in it, 12 lava objects with their cooldowns, and one Update and one CheckResult: the
// arena's refresh, the units' current actions, the lava's timers, the pool's state and the
// result check's statistics.

#include "Game/mission/missions/addons/EMission2013_04.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"

#include "bench/benchscene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_MissionStep2013_04Pool(benchmark::State& state) {
    BenchScene scene;
    scene.File(new EObject(), "magmapool", 0.0f, 0.0f);
    auto* arena = new EVirtualObject();
    arena->mID = scene.NextId();
    arena->SetName(BLWString(u"magmapoolarena"));
    scene.Get().AddActor(arena, false);
    EPolygon square;
    for (auto [x, y] : {std::pair{-500.0f, -500.0f}, {500.0f, -500.0f}, {500.0f, 500.0f}, {-500.0f, 500.0f}})
        square.AddPoint(x, y, 0, false);
    arena->SetPoints(square);
    arena->UpdateShape();
    for (int i = 0; i < 12; ++i)
        scene.File(new EObject(), "obj_magma", float(i % 4) * 200.0f - 300.0f, 600.0f);
    for (int i = 0; i < 300; ++i) {
        auto* person = new EPerson();
        person->mRole =
            std::make_unique<PersonRoleInfo>(person, i < 20 ? EPerson::kRoleSquad : EPerson::kRoleCivilian);
        const bool inArena = i >= 20 && i < 60;
        if (inArena) {
            person->mLifeState = EPerson::kInjured;
            person->mLife = 0.5f * person->mMaxLife;
        }
        const float x = inArena ? float(i % 8) * 100.0f - 400.0f : float(i % 20) * 100.0f - 1000.0f;
        const float y = inArena ? float(i / 8) * 50.0f - 400.0f : 1000.0f + float(i / 20) * 100.0f;
        scene.File(person, "worker" + std::to_string(i), x, y);
    }
    for (int i = 0; i < 20; ++i) {
        auto* vehicle = new EVehicle();
        vehicle->SetVehicleType(8);
        vehicle->mDefective = i < 8;
        scene.File(vehicle, "squad" + std::to_string(i),
                   i < 8 ? float(i) * 100.0f - 400.0f : float(i) * 150.0f, i < 8 ? 300.0f : -1500.0f);
    }
    {
        EMission2013_04 mission;
        SetRunningMission(&mission);
        mission.OnMapLoaded();
        mission.mCutsceneState = EMission2013_04::kNoCutscene;
        mission.mMagmaPhase = true;
        mission.mPoolAggressive = true;
        mission.mTimeAggressiveToWeak = 1e9f;
        mission.mIgniteCooldown = 1e9f;
        for (auto _ : state) {
            mission.Update();
            benchmark::DoNotOptimize(mission.CheckResult());
        }
        SetRunningMission(nullptr);
    }
}
BENCHMARK(BM_MissionStep2013_04Pool)->Unit(benchmark::kMicrosecond);

} // namespace
