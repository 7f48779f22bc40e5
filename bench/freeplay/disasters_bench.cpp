// The blackout's preparation over a lit town (2,000 objects with two lights each, 200 of
// them traffic lights of 100 crossings with their triggers), and the meteor shower's
// choice of a car and a person to strike among 2,000 parked cars and 2,000 passers-by.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPBlackout.h"
#include "Game/freeplay/events/EFPDisasterEvents.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/lightsource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Measures the blackout's Prepare and the meteor shower's candidate checks, each over a scene
// filled by hand with thousands of objects on a raster. The blackout takes its area from the map's
// inner boundary, which is replaced by a wide square, while the shower is given its area through
// OpenArea. Both benchmarks make the scene current before they add to it, and reset it explicitly
// after the loop.
void OpenArea(EFPEvent& event) {
    event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
    event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
}

void BM_BlackoutPrepare(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    // Every light is given the address of one of these two. They are declared after the scene and
    // would be destroyed before it at the function's end, so the explicit scene.reset() below has
    // to stay.
    ELightDefinition lamp, signal;
    signal.mId = 2;
    for (int i = 0; i < 2000; ++i) {
        auto* object = new EGenericObject(kActorObject);
        object->mID = 1000 + i;
        object->mPosition = VisVector_cl(float(i % 50) * 100.0f, float(i / 50) * 100.0f, 0, 1);
        object->mLights.push_back(new ELightSource(object, &lamp));
        object->mLights.push_back(new ELightSource(object, &signal));
        // Two neighbouring objects share a crossing: i = 14 and i = 15 both become
        // "traffic_7_1_20" with group 7, and the last pair has group 99.
        if (i < 200) {
            std::u16string name = u"traffic_";
            for (char c : std::to_string(i / 2)) name.push_back(char16_t(c));
            name += u"_1_20";
            object->mName = name.c_str();
            object->mTrafficGroup = i / 2;
        }
        scene->AddActor(object, false);
    }
    for (int crossing = 0; crossing < 100; ++crossing) {
        ETrigger* trigger = scene->CreateTrigger();
        // The trigger's name has no underscore: crossing 7 gives "traffic7". The digits are
        // widened one by one because std::to_string returns narrow characters.
        std::u16string name = u"traffic";
        for (char c : std::to_string(crossing)) name.push_back(char16_t(c));
        trigger->SetName(BLWString(name.c_str()));
    }
    // A wide map: the preparation takes its area from the boundary.
    EPolygon& wide = *scene->mMapInnerBoundaries;
    // Clear drops any points already there, so the four corners below are the whole boundary. They
    // reach 90000 units each way, while the objects cover only 0 to 4900 by 0 to 3900.
    wide.Clear();
    for (const auto& [x, y] : {std::pair{-90000.0f, -90000.0f},
                               {90000.0f, -90000.0f},
                               {90000.0f, 90000.0f},
                               {-90000.0f, 90000.0f}})
        wide.AddPoint(x, y, 0, false);
    EFPBlackout blackout;
    for (auto _ : state) {
        // The same blackout is prepared again in each iteration, so every pass but the first
        // starts from one that has been prepared before.
        blackout.Prepare();
        benchmark::DoNotOptimize(blackout.mTrafficPairs.size());
    }
    state.counters["records"] = double(blackout.mLightRecords.size());
    state.counters["pairs"] = double(blackout.mTrafficPairs.size());
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_BlackoutPrepare)->Unit(benchmark::kMicrosecond);

void BM_MeteorImpact(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto game = std::make_unique<Game>();
    auto proto =
        std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                           BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
    proto->mRole = EPerson::kRoleCivilian;
    for (int i = 0; i < 2000; ++i) {
        auto* car = new EVehicle(false);
        // Cars take the ids 10000 to 11999 and persons 20000 to 21999, so the two ranges never
        // meet.
        car->mID = 10000 + i;
        scene->AddActor(car, false);
        car->SetVehicleType(0);
        car->mPosition = VisVector_cl(float(i % 50) * 100.0f, float(i / 50) * 100.0f, 0, 1);
        auto* person = new EPerson(proto.get(), false);
        person->mID = 20000 + i;
        person->mName = u"Unnamed";
        // Half a raster step beside the car of the same index: i = 123 puts the car at (2300, 200)
        // and the person at (2350, 200).
        person->mPosition = VisVector_cl(float(i % 50) * 100.0f + 50.0f, float(i / 50) * 100.0f, 0, 1);
        scene->AddActor(person, false);
    }
    EFPMeteorShower shower;
    OpenArea(shower);
    // The walks of one impact: every car and every person offered to the candidate rule.
    for (auto _ : state) {
        int cars = 0, persons = 0;
        // No shower is run: the loops only call the two checks and add up their results. Passing
        // the sum to DoNotOptimize keeps the compiler from dropping the walks.
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
            cars += shower.IsCarCandidate(Actor::AsVehicle(n->GetValue()));
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            persons += shower.IsPersonCandidate(Actor::AsPerson(n->GetValue()));
        benchmark::DoNotOptimize(cars + persons);
    }
    // The prototype is declared after the scene, so without this reset it would be destroyed
    // first, while the scene still held the persons built from it.
    scene.reset();
    game.reset();
    SetScene(nullptr);
}
BENCHMARK(BM_MeteorImpact)->Unit(benchmark::kMicrosecond);

} // namespace
