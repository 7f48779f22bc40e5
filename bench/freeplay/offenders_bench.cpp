// The pickpocket's start: the walk over every person of the map with a grid query for a
// victim around each candidate (the query per candidate is what could grow with the map).

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPCrimeEvents.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Persons on a square lattice over the town's 8000 x 8000 units, each filed in the grid.
std::vector<EPerson*> OffendersBenchPersons(EScene& scene, EPrototypePerson* proto, int count) {
    std::vector<EPerson*> persons;
    int side = 1;
    while (side * side < count) ++side;
    const float step = 8000.0f / float(side);
    for (int i = 0; i < count; ++i) {
        auto* person = new EPerson(proto, false);
        person->mID = 1000 + i;
        person->SetRole(EPerson::kRoleCivilian, false);
        const float x = -4000.0f + float(i % side) * step, y = -4000.0f + float(i / side) * step;
        person->mPosition = VisVector_cl(x, y, 0, 1);
        person->mBoundsCentre = person->mPosition;
        person->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
        person->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
        scene.AddActor(person, false);
        scene.GetGrid().AddActor(person);
        persons.push_back(person);
    }
    return persons;
}

void BM_PickpocketStart(benchmark::State& state) {
    RegisterActionClasses();
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    auto proto =
        std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                           BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
    proto->mRole = EPerson::kRoleCivilian;
    std::vector<EPerson*> persons;
    {
        EFreeplay freeplay;
        persons = OffendersBenchPersons(*scene, proto.get(), int(state.range(0)));
        EFPPickpocketing event;
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
        event.mMaxDistance = float(state.range(1));
        os::srand(1);
        for (auto _ : state) {
            VisVector_cl at;
            EGenericObject* focus = nullptr;
            benchmark::DoNotOptimize(event.Start(at, focus, false));
            // The thief back to an ordinary passer-by for the next round.
            if (focus) {
                focus->ClearActions();
                focus->mSavedInts[0] = -1;
            }
            delete freeplay.RemoveObserver(0);
            event.mCulpritId = -1;
        }
    }
    for (EPerson* person : persons) scene->GetGrid().RemoveActor(person, true);
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
// 2,000 persons; the search radius of the default (2500 units) and of the town's file (1500).
BENCHMARK(BM_PickpocketStart)->Args({2000, 2500})->Args({2000, 1500})->Unit(benchmark::kMillisecond);

} // namespace
