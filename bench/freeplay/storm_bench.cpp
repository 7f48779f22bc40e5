// The storm disaster's bury: a walk over every person of the map to pick one unnamed free
// passer-by, ten thousand of them, most already named by earlier storms.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPStormEvents.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_StormBury(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    auto proto =
        std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                           BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
    proto->mRole = EPerson::kRoleCivilian;
    {
        EFreeplay freeplay;
        const int count = int(state.range(0));
        for (int i = 0; i < count; ++i) {
            auto* person = new EPerson(proto.get(), false);
            person->mID = 1000 + i;
            // Every fourth passer-by is still unnamed.
            person->mName = i % 4 ? u"Named" : u"Unnamed";
            person->mPosition = VisVector_cl(float(i % 100) * 100.0f, float(i / 100) * 100.0f, 0, 1);
            scene->AddActor(person, false);
        }
        EFPStormDisaster event;
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
        event.mSequenceNumber = 1;
        os::srand(1);
        for (auto _ : state) {
            EGenericObject* debris = nullptr;
            EPerson* buried = event.BuryOne(false, debris);
            benchmark::DoNotOptimize(buried);
            // Up again and unnamed for the next round.
            if (buried) {
                buried->mLifeState = EPerson::kHealthy;
                buried->mName = u"Unnamed";
                buried->mSavedInts[0] = -1;
            }
        }
    }
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_StormBury)->Arg(10000);

} // namespace
