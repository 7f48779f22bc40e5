// The placed incidents' per-step and start costs: the broken hydrant's puddle level each
// step, the cadaver's seen test of its groups through the screen projection, and the
// missing person's start over fifty templates, each asking the route finder for a
// collision.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/events/EFPInstallationEvents.h"
#include "Game/freeplay/events/EFPMissingPerson.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/world/liquid.h"
#include "platform/engine/vcontext.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

template <class T>
void PlacedOpenArea(T& event) {
    event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
    event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
}

void BM_HydrantUpdate(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    {
        EFreeplay freeplay;
        EFPHydrantDamaged event;
        auto* hydrant = new EObject();
        hydrant->mID = 500;
        scene->AddActor(hydrant, false);
        ELiquid* liquid = scene->CreateLiquid();
        event.mHydrantId = hydrant->GetID();
        event.mPuddleLiquidId = liquid->GetID();
        event.SetRunning();
        // Still broken: the level climbs to its maximum and stays there.
        for (auto _ : state) {
            event.Update();
            benchmark::DoNotOptimize(liquid->GetFactor());
        }
        event.mHydrantId = -1;
    }
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_HydrantUpdate);

void BM_CadaverSeenTest(benchmark::State& state) {
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    if (main) {
        main->SetSize(1000, 1000);
        main->SetFOV(90, 90);
        main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    }
    // Four groups' first carcasses: two on the screen, one beside it, one behind the camera.
    const VisVector_cl firsts[4] = {VisVector_cl(1000, 0, 0, 1), VisVector_cl(2000, 300, 0, 1),
                                    VisVector_cl(1000, 1300, 0, 1), VisVector_cl(-1000, 0, 0, 1)};
    for (auto _ : state) {
        int seen = 0;
        for (const VisVector_cl& p : firsts) seen += EFPAnimalCadaver::IsPositionSeen(p) ? 1 : 0;
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_CadaverSeenTest);

void BM_MissingPersonStart(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    auto proto =
        std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                           BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
    proto->mRole = EPerson::kRoleCivilian;
    {
        EFreeplay freeplay;
        for (int i = 0; i < 50; ++i) {
            auto* person = new EPerson(proto.get(), false);
            person->mID = 10000 + i;
            person->mName = i < 10 ? BLWString((u"missing0" + std::u16string(1, char16_t(u'0' + i))).c_str())
                                   : BLWString(u"missing50");
            person->mPosition = VisVector_cl(float(i) * 300.0f, 0, 0, 1);
            scene->AddActor(person, false);
        }
        EFPMissingPerson event;
        event.Prepare();
        PlacedOpenArea(event);
        for (auto _ : state) {
            VisVector_cl position(0, 0, 0, 1);
            EGenericObject* focus = nullptr;
            benchmark::DoNotOptimize(event.Start(position, focus, false));
            // Back to idle for the next start; the placed person goes again.
            if (Actor* placed = scene->FindPerson(event.mMissingPersonId)) scene->RemoveActor(placed);
            event.mMissingPersonId = -1;
            event.Finish(true, false);
        }
        freeplay.mObservers.clear();
    }
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_MissingPersonStart)->Unit(benchmark::kMicrosecond);

} // namespace
