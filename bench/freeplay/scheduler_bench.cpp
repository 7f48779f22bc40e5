// The freeplay's scheduler and observer passes at their busiest: 90 enabled events drawn
// every tick with a fixed seed (none of them takes the start), and 200 observers hearing
// 1,000 finished actions a tick; and the statistics recount over a crowded scene.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/objects/EAction.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Calls single passes of an EFreeplay directly, one per benchmark: drawing events, passing on
// finished actions, recounting statistics and walking the destruction markers. The event and
// observer subclasses do next to nothing, which leaves the cost in the freeplay's own loops.
// Fields of the freeplay are set by hand before the loop, or inside it where a pass would change
// them, to keep the load steady. The freeplay ends with its inner block, before the game is reset
// and the current scene is cleared.
class SchedulerBenchEvent : public EFPEvent {
public:
    SchedulerBenchEvent() : EFPEvent(BLWString(u"EFPBench")) {
        mEnabled = true;
        mMayAppearAsFirstEvent = true;
        mWorth = 1.0f;
    }
    float GetFrequency() override { return 3.0f; }
    // Refuses the start with 0 and leaves both output references untouched, so the events stay
    // available to be drawn on the next tick.
    int Start(VisVector_cl&, EGenericObject*&, bool) override { return 0; }
    void Update() override {}
};

class SchedulerBenchObserver : public EFPObserver {
public:
    explicit SchedulerBenchObserver(int32_t type) : EFPObserver(type, 0) {}
    int Update() override { return 0; }
    // The increment binds tighter than the mask, so the count goes up and the result is still 0:
    // from 41 it becomes 42, and 42 & 0 gives 0.
    int OnActionFinished(const char*, EActionInfo*) override { return ++mHeard & 0; }
    int mHeard = 0;
};

void BM_FreeplayUpdateEvents(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    {
        EFreeplay freeplay;
        freeplay.StartSession(0, u"2012_fp1.q4m");
        freeplay.mEvents.clear();
        // Clearing the list destroyed the session's events, so the separate member pointers are
        // emptied too and none is left pointing at a destroyed event.
        std::fill(std::begin(freeplay.mEventMembers), std::end(freeplay.mEventMembers), nullptr);
        for (int i = 0; i < 90; ++i) freeplay.mEvents.emplace_back(new SchedulerBenchEvent());
        // Seeded after StartSession, so random numbers drawn while the session was set up do not
        // shift the sequence in the loop.
        freeplay.mRandom.Seed(1234);
        freeplay.mTickCount = 1000;
        freeplay.mMaxRunningEvents = 4;
        for (auto _ : state) freeplay.UpdateEvents();
        benchmark::DoNotOptimize(freeplay.mStartAttempts);
    }
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_FreeplayUpdateEvents);

void BM_ObserverPasses(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    {
        EFreeplay freeplay;
        // Types run from 0 to 44. With 200 observers, types 0 to 19 occur five times and the rest
        // four times.
        for (int i = 0; i < 200; ++i) freeplay.AddObserver(new SchedulerBenchObserver(i % 45));
        EActionInfo info;
        for (auto _ : state) {
            // With 200 observers hearing each action, one round makes 200,000 calls before the
            // single update pass.
            for (int i = 0; i < 1000; ++i) freeplay.OnActionFinished("EActionMove", &info);
            freeplay.UpdateObservers();
        }
    }
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_ObserverPasses)->Unit(benchmark::kMicrosecond);

void BM_FreeplayStatisticsRecount(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    {
        for (int i = 0; i < 3000; ++i) {
            auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
            // Spreads the persons evenly over the values 0 to 3, 750 of each.
            person->mLifeState = i % 4;
        }
        EFreeplay freeplay;
        // Tied to the freeplay's own limit, so the fire list is filled exactly and the benchmark
        // follows if the limit changes.
        for (int i = 0; i < EFreeplay::kFireListLimit; ++i) {
            auto* fire = new EFireObject();
            // Fuel cycles through 0, 0.5 and 1, so about a third of the fires have none left.
            fire->mFuel = float(i % 3) * 0.5f;
            scene->AddActor(fire, false);
            // The id is read only after AddActor, as none is set by hand here. The groups run from
            // 0 to 63.
            freeplay.SetFireGroup(fire->GetID(), i % 64);
        }
        for (auto _ : state) {
            // Set back before each call, so that a pass which waits between recounts finds its
            // interval over and does the full work every round.
            freeplay.mLastStatisticsTime = -10.0f;
            freeplay.UpdateStatistics();
        }
        benchmark::DoNotOptimize(freeplay.mStatistics[0]);
    }
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_FreeplayStatisticsRecount)->Unit(benchmark::kMillisecond);

// 2,000 markers of which none is due (the walk stops at the first), and 200 due ones
// whose spots are tested for view every cycle (they stay in view and keep waiting).
void BM_MarkerCycle(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    {
        EFreeplay freeplay;
        freeplay.AfterLoad();
        const bool due = state.range(0) != 0;
        const int count = due ? 200 : 2000;
        for (int i = 0; i < count; ++i) {
            auto* marker = new EFPDestructionMarker(VisVector_cl(float(i), 0, 0), i, 1);
            if (due) {
                // Shifted first, because the next line builds on the new value. A marker created
                // at time 0 moves to -1000 and counts as last unseen at -100, long after its
                // creation.
                marker->mCreationTime -= 1000.0f;
                marker->mLastUnseen = marker->mCreationTime + 900.0f;
                marker->mRadius = 10.0f; // seen whenever a point projects
            }
            freeplay.AddDestructionMarker(marker);
        }
        for (auto _ : state) freeplay.UpdateMarkers();
        benchmark::DoNotOptimize(freeplay.GetMarkerCount());
    }
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_MarkerCycle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
