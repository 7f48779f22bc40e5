// The aircraft's per-update scans: the camera icon's search for a helicopter just above
// the view over 500 vehicles of which 5 are helicopters (each helicopter's update scans
// once, so one step of the five is five scans), and the fire drone's scan over 2,000
// objects and houses of the scanned mask, half of them burning, many within its radius.

#include "Game/effects/DroneScanEffect.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/planevolume.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindDrone.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct AircraftBench {
    AircraftBench() {
        SetScene(scene.get());
        game = std::make_unique<Game>();
    }
    ~AircraftBench() {
        scene.reset();
        game.reset();
        SetScene(nullptr);
    }
    EVehicle* AddVehicle(int code, int32_t id, const VisVector_cl& at) {
        protos.push_back(std::make_unique<EPrototypeVehicle>(
            BLWString(u""), BLWString(u"v"), BLWString(u"mod:Prototypes/v.q4p"), EPrototype::New{}));
        protos.back()->mTaskType = code;
        auto* v = new EVehicle(protos.back().get(), false);
        v->mID = id;
        scene->AddActor(v, false);
        v->SetPosition(at.x, at.y, at.z);
        v->mBoxMin = VisVector_cl(at.x - 50, at.y - 50, at.z);
        v->mBoxMax = VisVector_cl(at.x + 50, at.y + 50, at.z + 100);
        return v;
    }

    std::unique_ptr<EScene> scene = std::make_unique<EScene>();
    std::unique_ptr<Game> game;
    std::vector<std::unique_ptr<EPrototypeVehicle>> protos;
};

void BM_FindCameraIconHelicopter(benchmark::State& state) {
    AircraftBench bench;
    for (int i = 0; i < 500; ++i) {
        const bool heli = i % 100 == 0;
        bench.AddVehicle(
            heli ? 16 : 0, 10 + i,
            VisVector_cl(-5000.0f + 20.0f * float(i), float(i % 7) * 300.0f, heli ? 1000.0f : 0.0f));
    }
    // Everything below 500 is in view.
    EPlaneVolume::Plane plane;
    plane.mNormal = VisVector_cl(0, 0, 1, 0);
    plane.mDist = 500.0f;
    const EPlaneVolume view(&plane, 1);
    const VisVector_cl camera(0, 0, 400, 1);
    int32_t found = -1;
    for (auto _ : state)
        for (int h = 0; h < 5; ++h)
            benchmark::DoNotOptimize(
                found = EVehicleKindHelicopter::FindCameraIconHelicopter(*bench.scene, view, camera));
    state.counters["found"] = float(found);
}
BENCHMARK(BM_FindCameraIconHelicopter)->Unit(benchmark::kMicrosecond);

void BM_FWDScan(benchmark::State& state) {
    AircraftBench bench;
    DroneScanSettings::Reset();
    DroneScanSettings::Get().radarRadius = 1000.0f;
    DroneScanSettings::Get().loaded = true;
    EVehicle* drone = bench.AddVehicle(411, 1, VisVector_cl(0, 0, 400));
    auto* kind = dynamic_cast<EVehicleKindFWD*>(drone->GetKind());
    // Plain objects and houses (the generic kinds of the scanned mask), half of them burning.
    for (int i = 0; i < 2000; ++i) {
        auto* o = new EGenericObject(i % 2 ? kActorObject : kActorHouse);
        o->mID = 100 + i;
        const float x = -1500.0f + 67.0f * float(i % 45), y = -1500.0f + 67.0f * float(i / 45);
        bench.scene->AddActor(o, false);
        o->SetPosition(x, y, 0);
        o->mBoxMin = VisVector_cl(x - 20, y - 20, 0);
        o->mBoxMax = VisVector_cl(x + 20, y + 20, 100);
        o->mBurning = i % 4 < 2;
        bench.scene->GetGrid().AddActor(o);
    }
    kind->mScanning = true;
    for (auto _ : state) kind->Scan();
    state.counters["markers"] = float(kind->mMarkers.size());
    DroneScanSettings::Reset();
}
BENCHMARK(BM_FWDScan)->Unit(benchmark::kMicrosecond);

} // namespace
