// The river disaster's whirl in one step: 30 boats and 20 divers in its outer ring,
// drifting towards it without reaching its core, and the steps of the boats it took.

#include "Game/mission/missions/campaign/EMission05.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

void BM_Mission05Whirl(benchmark::State& state) {
    EScene scene;
    SetScene(&scene);
    // Shared with the lambda below, which counts it on: the whirl gets 100, the boats 101 to 130
    // and the divers 131 to 150.
    int32_t id = 100;
    auto* whirl = new EVirtualObject();
    whirl->mID = id++;
    whirl->SetName(BLWString(u"strudel"));
    scene.AddActor(whirl, false);
    for (const auto& [x, y] :
         {std::pair{-100.0f, -100.0f}, {100.0f, -100.0f}, {100.0f, 100.0f}, {-100.0f, 100.0f}})
        whirl->mPolygon.AddPoint(x, y, 0.0f, false);
    // Spreads count objects evenly on a circle of radius 1200 around the whirl's centre. Boat 15
    // of 30 lands at about (-1200, 0), diver 5 of 20 at about (0, 1200). Every third boat shares
    // its spot with a diver.
    auto place = [&](EGenericObject* object, int i, int count) {
        const float angle = 6.2831853f * float(i) / float(count);
        object->mID = id++;
        scene.AddActor(object, false);
        object->SetPosition(1200.0f * std::cos(angle), 1200.0f * std::sin(angle), 0.0f);
        object->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
    };
    for (int i = 0; i < 30; ++i) {
        auto* boat = new EVehicle();
        boat->SetVehicleType(EMission05::kMotorBoatType);
        boat->SetName(BLWString(("boat" + std::to_string(i)).c_str()));
        place(boat, i, 30);
    }
    for (int i = 0; i < 20; ++i) {
        auto* diver = new EPerson();
        diver->mRole = std::make_unique<PersonRoleInfo>(diver, EPerson::kRoleSquad);
        diver->mRole->mCanDive = true;
        diver->SetName(BLWString(("diver" + std::to_string(i)).c_str()));
        place(diver, i, 20);
    }
    {
        EMission05 mission;
        SetRunningMission(&mission);
        // Runs when all boats and divers are in the scene and the mission is set as the running
        // one.
        mission.OnMapLoaded();
        // Nothing is put back between rounds: each step goes on from the positions and lists that
        // the one before left.
        for (auto _ : state) {
            mission.StepWhirlBoats();
            mission.StepWhirlDivers();
            mission.StepLostBoats();
        }
        benchmark::DoNotOptimize(mission.mMapVehicles.size());
        // Cleared before the mission's block ends, as the pointer would otherwise outlive the
        // object; the same goes for the scene on the stack below.
        SetRunningMission(nullptr);
    }
    SetScene(nullptr);
}
BENCHMARK(BM_Mission05Whirl)->Unit(benchmark::kMicrosecond);

} // namespace
