// The water cannons' per-update work: an idle fire boat's search for fires in its square of
// half side 3500 over 2,000 objects (none of them burning, so every one is looked at and
// nothing is pushed), and one aiming and jet step of a tank engine's cannon at a burning
// object 800 away.

#include "Game/effects/EWaterJet.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds a scene holding one vehicle with a cannon part, then times single steps of that cannon.
// The constructor's code goes into the vehicle prototype as its type; the rest of the fixture is
// the same for both benchmarks. Each benchmark places its objects before timing and calls the
// cannon directly, and a counter read after the loop shows which outcome was measured.
struct CannonBench {
    CannonBench(int code) {
        SetScene(scene.get());
        game = std::make_unique<Game>();
        part = std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(u"cannon"),
                                            BLWString(u"mod:Prototypes/cannon.q4p"), EPrototype::New{});
        proto = std::make_unique<EPrototypeVehicle>(
            BLWString(u""), BLWString(u"engine"), BLWString(u"mod:Prototypes/engine.q4p"), EPrototype::New{});
        proto->mTaskType = code;
        auto child = std::make_unique<EPrototypeChild>();
        child->mName = u"cannon";
        // A raw pointer, so part must outlive proto. It does: members are destroyed in reverse
        // order of declaration, and part is declared first.
        child->mPrototype = part.get();
        child->mPosition = VisVector_cl(20, 0, 160);
        proto->mChildren.push_back(std::move(child));
        vehicle = new EVehicle(proto.get(), false);
        vehicle->mID = 1;
        scene->AddActor(vehicle, false);
        vehicle->SetPosition(0, 0, 0);
        vehicle->GetKind()->Init();
        // Null when the vehicle's kind is not a cannon. The benchmarks use the pointer unchecked,
        // so the code passed in must give one.
        cannon = dynamic_cast<EVehicleKindCannon*>(vehicle->GetKind());
    }
    ~CannonBench() {
        // The scene goes first, while the game and the prototypes behind its vehicle still exist.
        scene.reset();
        game.reset();
        SetScene(nullptr);
    }
    EGenericObject* AddObject(int32_t id, float x, float y) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        scene->AddActor(o, false);
        o->SetPosition(x, y, 0);
        o->mBoxMin = VisVector_cl(x - 20, y - 20, 0);
        o->mBoxMax = VisVector_cl(x + 20, y + 20, 100);
        scene->GetGrid().AddActor(o);
        return o;
    }

    std::unique_ptr<EScene> scene = std::make_unique<EScene>();
    std::unique_ptr<Game> game;
    std::unique_ptr<EPrototype> part;
    std::unique_ptr<EPrototypeVehicle> proto;
    EVehicle* vehicle = nullptr;
    EVehicleKindCannon* cannon = nullptr;
};

void BM_AutoExtinguish_FLB(benchmark::State& state) {
    CannonBench bench(10);
    // Rows of 45, spaced 152: columns run from -3400 to -3400 + 44 * 152 = 3288, and i = 1999
    // lands in row 44, column 19, so every object's centre lies inside the searched square. Ids
    // start at 10, clear of the vehicle's 1.
    for (int i = 0; i < 2000; ++i)
        bench.AddObject(10 + i, -3400.0f + 152.0f * float(i % 45), -3400.0f + 152.0f * float(i / 45));
    for (auto _ : state) bench.cannon->AutoExtinguish();
    state.counters["pushed"] = bench.vehicle->HasActions() ? 1 : 0;
}
BENCHMARK(BM_AutoExtinguish_FLB)->Unit(benchmark::kMicrosecond);

void BM_UpdateCannon(benchmark::State& state) {
    CannonBench bench(8);
    EGenericObject* target = bench.AddObject(10, 800, 300);
    target->mBurning = true;
    bench.cannon->SetTarget(target);
    // All steps share one cannon, so its state carries over from pass to pass; "aligned" tells how
    // it stood after the last one.
    for (auto _ : state) bench.cannon->UpdateCannon();
    state.counters["aligned"] = bench.cannon->mAligned ? 1 : 0;
}
BENCHMARK(BM_UpdateCannon)->Unit(benchmark::kMicrosecond);

} // namespace
