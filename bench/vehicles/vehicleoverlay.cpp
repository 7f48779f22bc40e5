// Per-vehicle work of every sync pass and every frame: the change rank of a vehicle that
// has not changed since its last record (the pass asks each object), and the badge and
// health bar of a selected, numbered vehicle, which projects the four top corners of its
// box to find its anchor (headless main context).

#include "Game/BaseGameEntity.h"
#include "Game/common/memoryarchive.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vvideo.h"
#include "re_dodeziz/enginehelpers.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<EPrototypeVehicle> MakePrototype() {
    auto p = std::make_unique<EPrototypeVehicle>(BLWString(u""), BLWString(u"truck"),
                                                 BLWString(u"mod:Prototypes/Vehicles/truck.q4p"),
                                                 EPrototype::New{});
    p->mTaskType = 6;
    p->mNumPassengers = 6;
    return p;
}

struct World {
    World() {
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        SetScene(&scene);
        prototype = MakePrototype();
    }
    ~World() {
        copy.reset();
        vehicle.reset();
        SetScene(nullptr);
    }
    EVehicle* Make(const VisVector_cl& at) {
        vehicle = std::make_unique<EVehicle>(prototype.get(), false);
        vehicle->mID = 7;
        vehicle->mPosition = VisVector_cl(at.x, at.y, at.z, 1);
        vehicle->mEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", at);
        vehicle->mEntity->SetLocalBoundingBox(
            VisBoundingBox_cl(VisVector_cl(-200, -100, 0), VisVector_cl(200, 100, 150)));
        vehicle->UpdateBounds();
        return vehicle.get();
    }
    EScene scene;
    std::unique_ptr<EPrototypeVehicle> prototype;
    std::unique_ptr<EVehicle> vehicle;
    std::unique_ptr<EVehicle> copy;
};

void BM_VehicleWriteNetState_Mode0(benchmark::State& state) {
    World world;
    EVehicle* v = world.Make(VisVector_cl(0, 0, 0));
    v->SetVoiceNumber(12);
    v->mHealth = 4200.0f;
    world.copy = std::make_unique<EVehicle>(world.prototype.get(), false);
    v->mNetCopy = world.copy.get();
    {
        // One full record makes the copy what the clients know.
        EMemoryArchive record;
        v->WriteNetState(record, 1);
    }
    EMemoryArchive probe;
    if (v->WriteNetState(probe, 0) != 0) {
        state.SkipWithError("the vehicle still reports a change");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(v->WriteNetState(probe, 0));
    v->mNetCopy = nullptr;
}
BENCHMARK(BM_VehicleWriteNetState_Mode0)->Unit(benchmark::kNanosecond);

// A ground point the main camera shows with room around it.
bool FindOnScreen(VisVector_cl& out) {
    auto on = [](const VisVector_cl& p) {
        float x = 0, y = 0;
        return Vision::Game.Project2D(p, x, y) && x >= 60 && y >= 60 && x < float(VVideo::GetXRes()) - 60 &&
               y < float(VVideo::GetYRes()) - 60;
    };
    for (float x = -4000; x <= 4000; x += 250)
        for (float y = -4000; y <= 4000; y += 250)
            if (on(VisVector_cl(x, y, 0)) && on(VisVector_cl(x, y, 300))) {
                out = VisVector_cl(x, y, 0, 1);
                return true;
            }
    return false;
}

void BM_VehicleDrawOverlay(benchmark::State& state) {
    World world;
    Game game;
    VisVector_cl at;
    if (!FindOnScreen(at)) {
        state.SkipWithError("no ground point in view");
        return;
    }
    EVehicle* v = world.Make(at);
    v->mSelectionMask = 0xFFFFFFFFu;
    v->SetVoiceNumber(42);
    v->mHealth = 3000.0f;
    v->DrawOverlay();
    if (!v->GetHealthBar()) {
        state.SkipWithError("the overlay was not drawn");
        return;
    }
    for (auto _ : state) v->DrawOverlay();
}
BENCHMARK(BM_VehicleDrawOverlay)->Unit(benchmark::kNanosecond);

} // namespace
