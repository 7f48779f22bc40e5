// The scene's step with many actors: 1,000 to 10,000 of them, a third each civilians,
// cars and plain named objects (the scene walks all of them as moving objects), a tenth
// moved to a new place before every step. Reported per step, with the time per actor.

#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

uint32_t gNowMs = 1000;

void BM_SceneStep(benchmark::State& state) {
    const int count = int(state.range(0));
    EScene::SetGameTimer([] { return gNowMs; });
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    EMission mission;
    SetRunningMission(&mission);
    os::srand(17);
    std::vector<EGenericObject*> actors;
    const int side = 100;
    for (int i = 0; i < count; ++i) {
        const float x = float(i % side) * 120.0f, y = float(i / side) * 120.0f;
        EGenericObject* a = nullptr;
        if (i % 3 == 0) {
            auto* p = new EPerson(false);
            p->SetRole(EPerson::kRoleCivilian, true);
            a = p;
        } else if (i % 3 == 1) {
            auto* v = new EVehicle();
            v->SetVehicleType(20);
            a = v;
        } else {
            a = new EGenericObject(kActorObject);
            a->SetName(BLWString(u"crate"));
        }
        a->mID = 1000 + i;
        a->mPosition = VisVector_cl(x, y, 0, 1);
        scene->AddActor(a, false);
        actors.push_back(a);
    }
    scene->Update(); // the first step starts the frame timer
    size_t next = 0;
    for (auto _ : state) {
        // A tenth of the actors move before each step, each by a metre.
        for (int k = 0; k < count / 10; ++k) {
            EGenericObject* a = actors[next];
            next = (next + 7) % actors.size();
            a->SetPosition(a->mPosition.x + 50.0f * float(os::rand() % 3 - 1),
                           a->mPosition.y + 50.0f * float(os::rand() % 3 - 1), a->mPosition.z);
        }
        gNowMs += 33;
        scene->Update();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_actor"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    SetRunningMission(nullptr);
    game.reset();
    scene.reset();
    SetScene(nullptr);
    EScene::SetGameTimer(nullptr);
}
BENCHMARK(BM_SceneStep)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
