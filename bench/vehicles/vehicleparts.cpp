// Vehicle parts per step: placing 4 doors and 4 steering, spinning wheels after a move
// (one vehicle, and 500 of them as a busy map has), and the terrain placement of a
// vehicle from three floor samples on an analytic tilted plane.

#include "Game/BaseGameEntity.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A plane rising by 0.1 per unit of x, in the physics ray's metres.
bool PlaneRay(const VisVector_cl& start, const VisVector_cl&, int32_t, VisVector_cl& point,
              VisVector_cl& normal, float& distance) {
    // The hit lies straight below or above the start and the ray's end is ignored, so every ray
    // hits. A start at (20, 10, 5) gives a point at z = 2 and a distance of 3; a start beneath the
    // plane gives a negative distance.
    point = VisVector_cl(start.x, start.y, 0.1f * start.x);
    // The plane z = 0.1 x climbs along x, so its upward normal leans back along x; its length of
    // about 1.005 has to be brought to 1.
    normal = VisVector_cl(-0.1f, 0, 1);
    normal.Normalize();
    distance = start.z - point.z;
    return true;
}

std::unique_ptr<EPrototypeVehicle> MakePartsPrototype() {
    auto p = std::make_unique<EPrototypeVehicle>(BLWString(u""), BLWString(u"truck"),
                                                 BLWString(u"mod:Prototypes/Vehicles/truck.q4p"),
                                                 EPrototype::New{});
    p->mTaskType = 6;
    const float doors[4][2] = {{150, -100}, {-150, -100}, {150, 100}, {-150, 100}};
    const float wheels[4][2] = {{120, -60}, {-120, -60}, {120, 60}, {-120, 60}};
    for (int i = 0; i < 4; ++i) {
        auto door = std::make_unique<EPrototypeDoor>();
        // Doors take the ids 1 to 4 and wheels 10 to 13, so no two parts of the prototype share
        // one.
        door->mId = 1 + i;
        door->mPosition = VisVector_cl(doors[i][0], doors[i][1], 50);
        p->mDoors.push_back(std::move(door));
        auto wheel = std::make_unique<EPrototypeVehicleWheel>();
        wheel->mId = 10 + i;
        wheel->mPosition = VisVector_cl(wheels[i][0], wheels[i][1], 0);
        p->mWheels.push_back(std::move(wheel));
    }
    return p;
}

struct PartsWorld {
    PartsWorld() {
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        SetScene(&scene);
        SetPhysicsRaycast(&PlaneRay);
        prototype = MakePartsPrototype();
    }
    ~PartsWorld() {
        // The vehicles go first, while the scene and the ray function are still in place; left to
        // the member destructors they would outlive both settings.
        vehicles.clear();
        SetPhysicsRaycast(nullptr);
        SetScene(nullptr);
    }
    // The vehicles all stand at the origin. The vector owns them, and the returned pointer stays
    // good as the vector grows, since only the unique_ptr moves.
    EVehicle* Add() {
        auto v = std::make_unique<EVehicle>(prototype.get(), false);
        v->mPosition = VisVector_cl(0, 0, 0, 1);
        v->mEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0));
        v->mEntity->SetLocalBoundingBox(
            VisBoundingBox_cl(VisVector_cl(-200, -100, 0), VisVector_cl(200, 100, 150)));
        v->UpdateBounds();
        v->RefreshChildStates();
        v->PlaceWheels();
        v->mSteerAngle = 3.0f;
        vehicles.push_back(std::move(v));
        return vehicles.back().get();
    }
    EScene scene;
    std::unique_ptr<EPrototypeVehicle> prototype;
    std::vector<std::unique_ptr<EVehicle>> vehicles;
};

void BM_VehicleUpdateChildTransforms(benchmark::State& state) {
    PartsWorld world;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) world.Add();
    const VisVector_cl move(12, 5, 0);
    for (auto _ : state)
        for (auto& v : world.vehicles) v->UpdateChildTransforms(move);
    // One iteration is a pass over all the vehicles, so the time is for the whole set while the
    // item rate counts single vehicles: 500 a pass in the larger run.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_VehicleUpdateChildTransforms)->Arg(1)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_VehicleApplyPlacement(benchmark::State& state) {
    PartsWorld world;
    EVehicle* v = world.Add();
    v->SetPlacementMode(EGenericObject::kPlaceCustom);
    for (auto _ : state) {
        // Both are made anew inside the loop, so no step starts from a placement the last one left
        // in them.
        VisVector_cl at(1000, 500, 0, 1);
        VisMatrix3x3_cl rotation;
        v->ApplyPlacement(at, rotation);
        benchmark::DoNotOptimize(at);
    }
}
BENCHMARK(BM_VehicleApplyPlacement)->Unit(benchmark::kNanosecond);

} // namespace
