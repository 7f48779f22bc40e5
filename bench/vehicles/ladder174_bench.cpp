// The turntable ladder's and the crane's per-step costs: one ladder update (the chain of
// seven parts, the basket person and the basket cannon's jet at a target), one pose of
// the crane's six parts, and the crane's search for a standing place by a target, cold
// (the shared answer forgotten before each search) and answered again from the cache.

#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindDLK.h"

#include "bench/smoke.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

struct L174World {
    L174World() {
        RegisterActionClasses();
        SetScene(&scene);
        part = std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(u"part"),
                                            BLWString(u"mod:part.q4p"), EPrototype::New{});
    }
    ~L174World() {
        ERouteFinder::Get().Clear();
        SetScene(nullptr);
    }
    // A vehicle of the type with child records of those names, its controller set up.
    EVehicle* Vehicle(int type, std::initializer_list<const char16_t*> children) {
        auto proto = std::make_unique<EPrototypeVehicle>(BLWString(u""), BLWString(u"v"),
                                                         BLWString(u"mod:v.q4p"), EPrototype::New{});
        proto->mTaskType = type;
        float x = -150.0f;
        for (const char16_t* name : children) {
            auto child = std::make_unique<EPrototypeChild>();
            child->mName = name;
            child->mPrototype = part.get();
            child->mPosition = VisVector_cl(x, 0, 180);
            proto->mChildren.push_back(std::move(child));
            x += 10.0f;
        }
        auto* v = new EVehicle(proto.get(), false);
        v->mID = nextId++;
        scene.AddActor(v, false);
        v->SetVehicleType(type);
        v->GetKind()->Init();
        prototypes.push_back(std::move(proto));
        return v;
    }
    EScene scene;
    std::unique_ptr<EPrototype> part;
    std::vector<std::unique_ptr<EPrototypeVehicle>> prototypes;
    int32_t nextId = 100;
};

void BM_DLKUpdateLadder(benchmark::State& state) {
    L174World world;
    EVehicle* truck = world.Vehicle(6, {u"base", u"l1", u"l2", u"l3", u"l4", u"basket", u"cannon"});
    auto* ladder = static_cast<EVehicleKindDLK*>(truck->GetKind());
    for (float& length : ladder->mSegmentLengths) length = 300.0f;
    ladder->mInstalled = ladder->mBasketUp = true;
    ladder->Elevate(-40.0f);
    ladder->Turn(30.0f);
    auto* target = new EGenericObject(kActorObject);
    target->mID = world.nextId++;
    world.scene.AddActor(target, false);
    target->SetPosition(900.0f, 400.0f, 300.0f);
    ladder->mCannonTarget = target;
    for (auto _ : state) {
        ladder->UpdateLadder();
        benchmark::DoNotOptimize(ladder->mNozzlePoint);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DLKUpdateLadder);

void BM_CraneComputePose(benchmark::State& state) {
    L174World world;
    EVehicle* truck = world.Vehicle(1, {u"base", u"arm", u"arm2", u"arm3", u"arm4", u"hook"});
    auto* crane = static_cast<EVehicleKindBKF*>(truck->GetKind());
    for (float& length : crane->mLengths) length = 300.0f;
    crane->Elevate(-30.0f);
    crane->Turn(45.0f);
    crane->Extend(200.0f);
    crane->MoveHook(-300.0f);
    ECranePose pose;
    for (auto _ : state) {
        crane->ComputePose(pose);
        benchmark::DoNotOptimize(pose.position[EVehicleKindBKF::kHookPart]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CraneComputePose);

// A target with a solid box for the route finder, 1500 ahead of a crane.
void BM_FindCranePosition(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    L174World world;
    EVehicle* truck = world.Vehicle(1, {u"base", u"arm", u"arm2", u"arm3", u"arm4", u"hook"});
    auto* crane = static_cast<EVehicleKindBKF*>(truck->GetKind());
    // A boom as long as the town's crane's: the first candidate already reaches the target.
    for (float& length : crane->mLengths) length = 300.0f;
    ETerrainType solid("Solid");
    for (int c = 0; c < ETerrainType::kClassCount; ++c) solid.SetFactor(c, 0.0f);
    EPrototype shape(EPrototype::kObject, u"", u"wreck", u"mod:wreck.q4p", EPrototype::New{});
    shape.mTerrainTypes[0] = shape.mTerrainTypes[1] = shape.mTerrainTypes[2] = &solid;
    auto geom = std::make_unique<EPhysicsGeomDesc>();
    geom->mClass = 1;
    geom->mSize = VisVector_cl(100, 100, 80);
    shape.GetPhysics().AddBody()->AddGeom(std::move(geom));
    auto* target = new EGenericObject(kActorObject);
    target->mID = world.nextId++;
    target->mPrototype = &shape;
    target->mRadius = 100.0f;
    world.scene.AddActor(target, false);
    target->SetPosition(1500.0f, 0.0f, 0.0f);
    ERouteFinder::Get().AddObject(target);
    EVehicleKindBKF::ForgetLastCraneQuery();
    for (auto _ : state) {
        if (!cached) EVehicleKindBKF::ForgetLastCraneQuery();
        VisVector_cl position(0.0f, 0.0f, 0.0f, 1.0f);
        benchmark::DoNotOptimize(crane->FindCranePosition(position, *target));
    }
    state.SetItemsProcessed(state.iterations());
    EVehicleKindBKF::ForgetLastCraneQuery();
    ERouteFinder::Get().RemoveObject(target);
    target->mPrototype = nullptr;
}
BENCHMARK(BM_FindCranePosition)->Arg(0)->Arg(1)->ArgName("cached");

} // namespace
