// The freeplay events' hot paths: a medical incident's walk over every person of the map to
// pick its victim, the count of an event's burning fire objects over every fire object,
// and a freeplay step with the whole event list updated while ten events run.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPFireStarts.h"
#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Each benchmark builds an EScene, makes it current with SetScene, creates a Game and only then,
// in an inner block, an EFreeplay, so the freeplay and its events are destroyed before the scene
// and the game. The helpers fill the scene with persons and open an event's area wide enough to
// hold them. The timed loops then call Start, RecountFireGroups or Update on that prepared world.
// The person prototype is declared outside the inner block and lives until the function returns,
// so it outlasts the scene's reset.
std::unique_ptr<EPrototypePerson> EventsBenchPrototype() {
    auto proto =
        std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                           BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
    proto->mRole = EPerson::kRoleCivilian;
    return proto;
}

// Persons spread over the map; every fourth one is free, the others already claimed.
void EventsBenchPersons(EScene& scene, EPrototypePerson* proto, int count) {
    for (int i = 0; i < count; ++i) {
        auto* person = new EPerson(proto, false);
        // Ids start at 1000, so 400 persons take 1000 to 1399, clear of the objects from 50000 and
        // the fires from 60000 that share a scene with them in the update benchmark.
        person->mID = 1000 + i;
        person->mName = u"Unnamed";
        // Rows of 100 persons, 100 units apart: person 250 stands at x 5000, y 200.
        person->mPosition = VisVector_cl(float(i % 100) * 100.0f, float(i / 100) * 100.0f, 0, 1);
        // The remainder is zero for 0, 4, 8 and so on, so a count of 200 leaves 50 persons with
        // slot 0 as the constructor set it.
        if (i % 4) person->mSavedInts[0] = 5;
        scene.AddActor(person, false);
    }
}

void EventsBenchOpenArea(EFPEvent& event) {
    // The largest crowd, 10,000 persons, reaches only x 9900 and y 9900, so the area rules nobody
    // out and the cost depends on the count alone.
    event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
    event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
}

void BM_MedicalStart(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    auto proto = EventsBenchPrototype();
    {
        EFreeplay freeplay;
        EventsBenchPersons(*scene, proto.get(), int(state.range(0)));
        EFPEventFall event;
        EventsBenchOpenArea(event);
        // Seeded once per call of the benchmark, outside the timed loop, so runs start from the
        // same random sequence.
        os::srand(1);
        for (auto _ : state) {
            VisVector_cl at;
            EGenericObject* focus = nullptr;
            benchmark::DoNotOptimize(event.Start(at, focus, false));
            // Back on its feet for the next round.
            if (auto* victim = Actor::AsPerson(scene->FindPerson(event.mVictimId))) {
                victim->mLifeState = EPerson::kHealthy;
                victim->mSavedInts[0] = -1;
            }
            event.Finish(true, false);
        }
    }
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_MedicalStart)->Arg(200)->Arg(2000)->Arg(10000);

void BM_FireTally(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    {
        EFreeplay freeplay;
        for (int i = 0; i < int(state.range(0)); ++i) {
            auto* fire = new EFireObject();
            fire->mID = 100000 + i;
            // Tag and burning state come from different divisors, so group 7 holds both kinds. Of
            // 1,000 fires 63 carry tag 7, and 21 of those burn: 39, 87, 135 and on in steps of 48.
            fire->mIncidentTag = i % 16;
            fire->mBurning = i % 3 == 0;
            scene->AddActor(fire, false);
        }
        for (auto _ : state) {
            freeplay.RecountFireGroups();
            benchmark::DoNotOptimize(freeplay.GetBurningFireCount(7));
        }
    }
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_FireTally)->Arg(1000)->Arg(16384);

void BM_UpdateAllEvents(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    auto proto = EventsBenchPrototype();
    {
        EFreeplay freeplay;
        freeplay.StartSession(0, u"2012_fp1.q4m");
        EventsBenchPersons(*scene, proto.get(), 400);
        for (int i = 0; i < 4; ++i) {
            auto* object = new EGenericObject(kActorObject);
            object->mID = 50000 + i;
            object->mPosition = VisVector_cl(float(i) * 500.0f, 3000.0f, 0, 1);
            // The offsets have a w of 0, so the corners keep the position's w of 1. Object 2, at x
            // 1000 and y 3000, gets a box from 990, 2990, 0 to 1010, 3010, 100. The box is set
            // before the object is filed in the grid.
            object->mBoxMin = object->mPosition - VisVector_cl(10, 10, 0, 0);
            object->mBoxMax = object->mPosition + VisVector_cl(10, 10, 100, 0);
            scene->AddActor(object, false);
            scene->GetGrid().AddActor(object);
            auto* fire = new EFireObject();
            fire->mID = 60000 + i;
            // The link is made by hand in both directions: the parent here, the object's list of
            // fire children below.
            fire->mParent = object;
            scene->AddActor(fire, false);
            object->mFireChildren.push_back(fire);
        }
        // Every built class runs: six watch their victims, four their fires.
        int running = 0;
        for (int i = 0; i < freeplay.GetEventCount(); ++i) {
            EFPEvent* event = freeplay.GetEvent(i);
            // A dynamic_cast of a null pointer gives null, so an empty entry would be passed over
            // like an event of another class.
            if (!dynamic_cast<EFPMedicalEvent*>(event) && !dynamic_cast<EFPFireStartEvent*>(event)) continue;
            EventsBenchOpenArea(*event);
            VisVector_cl at;
            EGenericObject* focus = nullptr;
            if (event->Start(at, focus, false) == 2) ++running;
        }
        // Shows in the results how many events took the start. A lower number means the timing
        // below covers less work, so compare timings only at equal counts.
        state.counters["running"] = running;
        // Nothing is put back between rounds, so the running events carry their state on from one
        // update to the next.
        for (auto _ : state) freeplay.Update();
        benchmark::DoNotOptimize(freeplay.mTickCount);
    }
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_UpdateAllEvents);

} // namespace
