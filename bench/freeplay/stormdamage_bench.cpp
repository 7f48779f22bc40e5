// The traffic chaos's preparation, which pairs every traffic light of the map with the
// triggers its name points to (500 lights, 50 triggers), and the flood's start, which
// floods four prepared areas of eight diver spots each and puts them back dry between
// rounds.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPOverflowAfterRain.h"
#include "Game/freeplay/events/EFPTrafficChaos.h"
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The freeplay and the events live in the inner block, so they are destroyed while the scene and
// the game still exist; the scene must be set before any of them is built.
void BM_TrafficChaosPrepare(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    {
        EFreeplay freeplay;
        const int lights = int(state.range(0));
        for (int i = 0; i < lights; ++i) {
            auto* light = static_cast<EGenericObject*>(scene->AddActor(new EObject(), false));
            // The number in the name wraps at 60 while only traffic0 to traffic49 exist as
            // triggers. Light 75 becomes ampel_a_15_x, like lights 15, 135 and so on, and the 80
            // lights numbered 50 to 59 have no trigger of their number.
            light->SetName(BLWString(("ampel_a_" + std::to_string(i % 60) + "_x").c_str()));
            light->mTrafficGroup = 1;
            // Rows of 50 lights, 100 apart: light 123 stands at (2300, 200).
            light->mPosition = VisVector_cl(float(i % 50) * 100.0f, float(i / 50) * 100.0f, 0, 1);
        }
        for (int i = 0; i < 50; ++i)
            scene->CreateTrigger()->SetName(BLWString(("traffic" + std::to_string(i)).c_str()));
        for (auto _ : state) {
            // A new event each round, so that Prepare starts with no pairs left from the round
            // before. Its construction and destruction are therefore part of the measured time.
            EFPTrafficChaos event;
            event.Prepare();
            benchmark::DoNotOptimize(event.mLightPairs.size());
        }
    }
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_TrafficChaosPrepare)->Arg(500)->Unit(benchmark::kMicrosecond);

// The map is built once and used by all rounds, so whatever Start changes has to be undone before
// the next round, with the clock stopped.
void BM_FloodStart(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    // The persons are made from a raw pointer to this prototype. It is freed at the end of the
    // function, after scene.reset(), and so outlives the scene.
    auto proto =
        std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                           BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
    proto->mRole = EPerson::kRoleCivilian;
    {
        EFreeplay freeplay;
        const int areas = int(state.range(0)), spots = int(state.range(1));
        // Adds the four corners around (x, y), half a side away in each direction, and closes the
        // polygon. Only the first corner names std::pair; the loop takes the type of the other
        // three from it.
        auto square = [](EPolygon& polygon, float x, float y, float half) {
            for (const auto& [dx, dy] : {std::pair{-half, -half}, {half, -half}, {half, half}, {-half, half}})
                polygon.AddPoint(x + dx, y + dy, 0.0f, false);
            polygon.SetClosed(true);
        };
        // Areas and spots count from 1, and the names tie them together: spot 5 of area 3 has the
        // suffix 3_5 on its diver, person, wreck and landing stage.
        for (int a = 1; a <= areas; ++a) {
            const std::string n = std::to_string(a);
            const float x = -3000.0f * float(a);
            scene->CreateLiquid()->SetName(BLWString(("OverAfterRain_Liquid" + n).c_str()));
            EVirtualObject* ground = scene->CreateVirtualObject();
            ground->SetName(BLWString(("OverAfterRain_VirtualObj" + n).c_str()));
            square(ground->mPolygon, x, 0.0f, 1000.0f);
            ground->UpdateShape();
            for (int s = 1; s <= spots; ++s) {
                const std::string suffix = n + "_" + std::to_string(s);
                EVirtualObject* diver = scene->CreateVirtualObject();
                diver->SetName(BLWString(("OverAfterRain_Diver" + suffix).c_str()));
                // Area 1 is centred on x = -3000 and its ground reaches from -4000 to -2000. Its
                // diver squares are 80 wide and centred from -2900 to -2200, so all eight lie on
                // the ground without touching each other.
                square(diver->mPolygon, x + 100.0f * float(s), 300.0f, 40.0f);
                diver->UpdateShape();
                auto* person = new EPerson(proto.get(), false);
                scene->AddActor(person, true);
                person->SetName(BLWString(("OverAfterRain_Person" + suffix).c_str()));
                auto* car = static_cast<EVehicle*>(scene->AddActor(new EVehicle(false), true));
                car->SetName(BLWString(("OverAfterRain_CarWreck" + suffix).c_str()));
                auto* stage = static_cast<EGenericObject*>(scene->AddActor(new EObject(), true));
                stage->SetName(BLWString(("OverAfterRain_LandingStage" + suffix).c_str()));
            }
        }
        EFPOverflowAfterRain event;
        // Runs after all named objects are in the scene, and once only: the rounds below reuse the
        // areas it left in mFloodAreas.
        event.Prepare();
        event.mNumberOfFloodedAreas = -1;
        os::srand(1);
        for (auto _ : state) {
            VisVector_cl at(0, 0, 0, 1);
            EGenericObject* focus = nullptr;
            benchmark::DoNotOptimize(event.Start(at, focus, false));
            // Dry again: the copies go, the water hides, the event is idle.
            state.PauseTiming();
            for (auto& [number, area] : event.mFloodAreas) {
                if (Actor* liquid = scene->FindLiquid(area.liquid)) liquid->Hide();
                for (auto& spot : area.spots) {
                    // An id of -1 means no copy and skips the lookup; an id that the scene no
                    // longer finds is passed over too. Both ids go back to -1 afterwards, so that
                    // no spot keeps the id of a removed copy.
                    for (int32_t id : {spot.personCopy, spot.carCopy})
                        if (EGenericObject* copy = id >= 0 ? scene->FindObject(id) : nullptr)
                            scene->RemoveActor(copy);
                    spot.personCopy = spot.carCopy = -1;
                }
            }
            // Emptied every round, so that observers cannot pile up and make later rounds differ
            // from the first.
            freeplay.mObservers.clear();
            event.Finish(true, false);
            state.ResumeTiming();
        }
    }
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
// Four areas of eight spots make 32 persons, 32 wrecks and 32 landing stages.
BENCHMARK(BM_FloodStart)->Args({4, 8})->Unit(benchmark::kMicrosecond);

} // namespace
