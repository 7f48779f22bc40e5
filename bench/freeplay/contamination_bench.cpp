// The flu's spread: a hundred infected persons, each asking the scene grid for the persons
// around it every freeplay tick, in a crowd of a thousand.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/observers/EFPContaminationObservers.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_FluSpread(benchmark::State& state) {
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
        auto flu = std::make_unique<EFPFluEpidemic>();
        flu->mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        flu->mAreaMax = VisVector_cl(100000, 100000, 0, 1);
        flu->SetRunning();
        const int32_t number = flu->GetSequenceNumber();
        freeplay.mEvents.push_back(std::move(flu));
        // A crowd on a 50-unit raster; every tenth person has the flu. Identifiers ending in
        // 50..99 never catch this flu (chance 50), and those below are immune already, so
        // the crowd stays as it is from tick to tick.
        for (int i = 0; i < 1000; ++i) {
            auto* person = new EPerson(proto.get(), false);
            person->mID = 10000 + i;
            const float x = float(i % 40) * 50.0f, y = float(i / 40) * 50.0f;
            person->mPosition = VisVector_cl(x, y, 0, 1);
            person->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
            person->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 180, 1);
            if (i % 100 < 50) person->mResistance[EPerson::kReasonBiological] = 1.0f;
            scene->AddActor(person, false);
            scene->GetGrid().AddActor(person);
            persons.push_back(person);
            if (i % 10 == 0) {
                person->Contaminate(2);
                person->mSavedInts[0] = number;
                freeplay.AddObserver(new EFPObserverFlu(number, person->GetID(), 300.0f, 50));
            }
        }
        for (auto _ : state) freeplay.UpdateObservers();
        state.counters["observers"] = double(freeplay.mObservers.size());
        freeplay.mObservers.clear();
    }
    for (EPerson* person : persons) scene->GetGrid().RemoveActor(person, true);
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_FluSpread)->Unit(benchmark::kMicrosecond);

} // namespace
