// The host's side of a client's input: a big selection, and camera reports that walk
// every actor.
#include "Game/common/memoryarchive.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "net/game/mpeventtable.h"
#include "net/game/mpinputevents.h"
#include "net/mpsceneevents.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// A selection of 16,384 identifiers, half of them the sender's own units.
void BM_SelectionEvent(benchmark::State& state) {
    Game game;
    game.MakeCurrent();
    game.SetSessionType(session::Host);
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    std::vector<int32_t> ids;
    for (int i = 0; i < 8192; ++i) {
        auto* unit = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
        // Player 1 is also the sender set on the event below, which makes these units the sender's
        // own.
        unit->mOwnerPlayer = 1;
        unit->mIsSquadUnit = true;
        // The id is read only after AddActor. Known and unknown ids alternate in the list, so hits
        // and misses are spread evenly.
        ids.push_back(unit->mID);
        ids.push_back(100000 + i); // missing
    }
    for (auto _ : state) {
        // The event is built inside the loop, so the time includes constructing it from the full
        // id list.
        MPSelectionChangedEvent event(ids);
        event.SetSender(1);
        event.Execute();
        benchmark::DoNotOptimize(scene->GetPlayerSelection(1)->GetCount());
    }
    // The global scene pointer is cleared before the scene is destroyed, so it never points at a
    // dead object.
    SetScene(nullptr);
    scene.reset();
}
BENCHMARK(BM_SelectionEvent)->Unit(benchmark::kMillisecond);

// One camera report applied over 10,000 actors' masks.
void BM_CameraMoved(benchmark::State& state) {
    Game game;
    game.MakeCurrent();
    game.SetSessionType(session::Host);
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    for (int i = 0; i < 10000; ++i) {
        auto* actor = new Actor(kActorUnknown);
        actor->mID = i + 1;
        // The actors form a 100 by 100 grid with 200 units between them: i = 250 gives x = 10000
        // and y = 400, with a box from 9990 to 10010 and from 390 to 410.
        const float x = float(i % 100) * 200.0f, y = float(i / 100) * 200.0f;
        actor->ExtendBoundingBox(VisVector_cl(x - 10, y - 10, 0), VisVector_cl(x + 10, y + 10, 20));
        scene->AddActor(actor, false);
    }
    float x = 0.0f;
    for (auto _ : state) {
        game.OnCameraMovedEvent(2, VisVector_cl(x, 5000.0f, 0.0f));
        game.ApplyCameraReports();
        // The camera moves on by 1000 each time, so consecutive reports differ. The test precedes
        // the step, so x still reaches 21000 before it returns to 0, which makes 22 positions.
        x = x > 20000.0f ? 0.0f : x + 1000.0f;
    }
    SetScene(nullptr);
    scene.reset();
}
BENCHMARK(BM_CameraMoved)->Unit(benchmark::kMicrosecond);

} // namespace
