// The mission's per-step work: the game recounts about 100 world counters every step by
// name; missions run a few dozen named timers; the pre-update reports the objects inside
// every active trigger.

#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts what the pre-update reports, so that the work cannot be skipped.
class CountingMission : public EMission {
public:
    void OnObjectInTrigger(const char*, EGenericObject*) override { ++reports; }
    void OnTimer(const char*, float) override { ++firings; }
    int64_t reports = 0;
    int64_t firings = 0;
};

void BM_MissionSetWorldCounters(benchmark::State& state) {
    CountingMission mission;
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("World counter " + std::to_string(i));
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) mission.SetStatistic(names[size_t(i)].c_str(), step + i);
        ++step;
    }
    benchmark::DoNotOptimize(mission.GetStatistic("World counter 7"));
}
BENCHMARK(BM_MissionSetWorldCounters);

void BM_MissionTimersUpdate(benchmark::State& state) {
    CountingMission mission;
    EMissionTimers& timers = mission.GetTimers();
    for (int i = 0; i < 64; ++i) {
        const BLString name("Timer %d", i);
        // Repeating timers of 0.5 to 6.8 s: a few fire in any given step.
        timers.AddTimer(name, 0, 0.5f + 0.1f * float(i));
        timers.StartTimer(name);
    }
    for (auto _ : state) timers.Update(&mission, 50);
    benchmark::DoNotOptimize(mission.firings);
}
BENCHMARK(BM_MissionTimersUpdate);

// 200 active triggers in a 20 x 10 field of 1000-unit squares, 20 objects in each.
void BM_MissionPreUpdate(benchmark::State& state) {
    EScene scene;
    SetScene(&scene);
    for (int t = 0; t < 200; ++t) {
        const float x0 = float(t % 20) * 1000.0f, y0 = float(t / 20) * 1000.0f;
        ETrigger* trigger = scene.CreateTrigger();
        trigger->SetName(BLWString(u"trigger%d", t));
        trigger->mFlags = ETrigger::kObjects;
        trigger->mPolygon.AddPoint(x0, y0, 0, false);
        trigger->mPolygon.AddPoint(x0 + 1000, y0, 0, false);
        trigger->mPolygon.AddPoint(x0 + 1000, y0 + 1000, 0, false);
        trigger->mPolygon.AddPoint(x0, y0 + 1000, 0, false);
        for (int i = 0; i < 20; ++i) {
            auto* object = new EGenericObject(kActorObject);
            const VisVector_cl at(x0 + 25.0f + 45.0f * float(i), y0 + 500.0f, 0);
            object->mBoxMin = at;
            object->mBoxMax = VisVector_cl(at.x + 40.0f, at.y + 40.0f, 200.0f);
            scene.AddActor(object, false);
        }
    }
    {
        CountingMission mission;
        for (auto _ : state) mission.PreUpdate();
        benchmark::DoNotOptimize(mission.reports);
    }
    SetScene(nullptr);
}
BENCHMARK(BM_MissionPreUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
