// The route finder's obstacle world on a town-sized field: the console benchmarks' work
// (speed factors, collision tests and collision lists of a car at 100000 seeded
// placements), first hits, free positions, shape building and the map-load pass. The
// inputs follow the console commands: seed 100, each value r / 32767 x 8000 - 4000, the
// heading from the third value.

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/environment.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/geometry.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Each call takes one draw from the shared generator: a draw of 0 gives -4000 and 32767 gives
// 4000. How many calls are made, and in which order, therefore decides the whole layout and every
// input.
float Value() {
    return float(os::rand()) / 32767.0f * 8000.0f - 4000.0f;
}

struct Placement {
    VisVector_cl position;
    VisMatrix3x3_cl rotation;
};

// A town of props and houses with a river area, the car of the console benchmarks and
// the seeded inputs.
struct Town {
    // The terrain types get their factors first, because the prototypes built next keep the
    // address of solid. Objects get their prototype and transform before they are handed to env.
    Town() {
        solid.SetFactor(ETerrainType::kAnything, 0.0f);
        water = ETerrainType("Water");
        water.SetFactor(ETerrainType::kBoat, 1.0f);
        slow = ETerrainType("Shallow");
        for (int c = 0; c < ETerrainType::kClassCount; ++c) slow.SetFactor(c, 0.5f);
        propProto = Proto(40, 40, 40, &solid);
        houseProto = Proto(300, 250, 400, &solid);
        carProto = Proto(240, 100, 120, &solid);
        // The layout has a seed of its own. The inputs are drawn after reseeding with 100 below,
        // so changing the number of objects leaves the placements as they are.
        os::srand(7);
        int32_t id = 1;
        for (int i = 0; i < 2500; ++i) {
            // Indices 0, 10, 20 and so on are houses: 250 houses and 2250 props. objects[1] is
            // thus a prop, which BM_BuildShapes relies on.
            const bool house = i % 10 == 0;
            auto o = std::make_unique<EGenericObject>(house ? kActorHouse : kActorObject);
            o->mID = id++;
            o->mPrototype = house ? houseProto.get() : propProto.get();
            VisMatrix3x3_cl r;
            SetRotationMatrixZ(r, float(os::rand()) / 32767.0f * 6.2831853f);
            o->SetTransform(VisVector_cl(Value(), Value(), 0), r);
            // env gets the bare pointer while objects keeps the ownership. Moving the unique_ptr
            // into the vector does not move the object, so the pointer stays valid.
            env.AddObject(o.get());
            objects.push_back(std::move(o));
        }
        for (int i = 0; i < 8; ++i) {
            auto v = std::make_unique<EVirtualObject>();
            v->mID = id++;
            // Strips 600 wide start every 1000 units and run the full depth of the field: i = 0
            // covers x -4000 to -3400, i = 7 covers 3000 to 3600. Even strips are slow and odd
            // ones water, with 400 units of open ground after each.
            const float x = -4000.0f + float(i) * 1000.0f;
            for (const VisVector_cl& p : {VisVector_cl(x, -4000, -100), VisVector_cl(x + 600, -4000, -100),
                                          VisVector_cl(x + 600, 4000, -100), VisVector_cl(x, 4000, -100)})
                v->mPolygon.AddPoint(p, false);
            v->mHeight = 300.0f;
            v->mTerrainType = i % 2 ? water : slow;
            env.AddVirtualObject(v.get());
            areas.push_back(std::move(v));
        }
        car = std::make_unique<EVehicle>();
        car->mID = id++;
        car->mPrototype = carProto.get();
        car->SetVehicleType(20);
        car->SetTransform(VisVector_cl(0, 0, -780), VisMatrix3x3_cl());
        env.AddObject(car.get());
        person = std::make_unique<EPerson>();
        person->mID = id++;
        person->mPrototype = propProto.get();
        person->SetTransform(VisVector_cl(100, 100, 0), VisMatrix3x3_cl());
        os::srand(100);
        for (int i = 0; i < 100000; ++i) {
            Placement p;
            // The declarators are evaluated in order, so x takes the first draw, y the second and
            // the heading below the third, as the console commands do.
            const float x = Value(), y = Value();
            // Maps the draw to the range -pi to pi; the matrix below is the rotation by that angle
            // about z, written out.
            const float a = float(os::rand()) / 32767.0f * 6.2831853f - 3.1415927f;
            p.position = VisVector_cl(x, y, -780.0f, 1.0f);
            p.rotation = VisMatrix3x3_cl(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
            inputs.push_back(p);
        }
    }
    // The actors are declared after env and so are destroyed before it. Clearing first keeps env
    // from holding pointers to actors that are already gone.
    ~Town() { env.Clear(); }

    // Takes half extents and stores full sizes: the car's 240, 100, 120 becomes a box of 480 x 200
    // x 240. Each terrain slot gets the same bare pointer, so the type has to outlive the
    // prototype.
    static std::unique_ptr<EPrototype> Proto(float x, float y, float z, ETerrainType* type) {
        auto p = std::make_unique<EPrototype>(EPrototype::kObject, u"", u"bench", u"mod:Prototypes/bench.q4p",
                                              EPrototype::New{});
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(2 * x, 2 * y, 2 * z);
        p->GetPhysics().AddBody()->AddGeom(std::move(g));
        for (auto& t : p->mTerrainTypes) t = type;
        return p;
    }

    // Declared first and so destroyed last, after the prototypes that point to it.
    ETerrainType solid{"Solid"};
    ETerrainType water, slow;
    std::unique_ptr<EPrototype> propProto, houseProto, carProto;
    ERouterEnvironment env;
    std::vector<std::unique_ptr<EGenericObject>> objects;
    std::vector<std::unique_ptr<EVirtualObject>> areas;
    std::unique_ptr<EVehicle> car;
    std::unique_ptr<EPerson> person;
    std::vector<Placement> inputs;
};

// Built on the first call and then shared by the benchmarks here until the program ends. They
// fetch it before their timing loop, so the building is not measured.
Town& TheTown() {
    static Town town;
    return town;
}

void BM_GetSpeedFactor(benchmark::State& state) {
    Town& t = TheTown();
    const bool sameCell = state.range(0) != 0;
    size_t i = 0;
    for (auto _ : state) {
        // With cache_hit 1 the index stays at 0 and i does not advance, so the same point is asked
        // for again and again. Otherwise the inputs are walked in order and start over after
        // 100000.
        const VisVector_cl& p = t.inputs[sameCell ? 0 : i++ % t.inputs.size()].position;
        benchmark::DoNotOptimize(t.env.GetAreaGrid().GetSpeedFactor(t.car.get(), p));
    }
}
BENCHMARK(BM_GetSpeedFactor)->ArgName("cache_hit")->Arg(1)->Arg(0);

void BM_HasCollision(benchmark::State& state) {
    Town& t = TheTown();
    size_t i = 0;
    for (auto _ : state) {
        const Placement& p = t.inputs[i++ % t.inputs.size()];
        benchmark::DoNotOptimize(t.env.HasCollision(t.car.get(), p.position, p.rotation, 0, 0.0f, false, 0));
    }
}
BENCHMARK(BM_HasCollision);

void BM_FindCollisions(benchmark::State& state) {
    Town& t = TheTown();
    size_t i = 0;
    for (auto _ : state) {
        const Placement& p = t.inputs[i++ % t.inputs.size()];
        // A new set for each query, so results do not pile up; its construction and destruction
        // are part of the measured time.
        ECollisionSet result;
        benchmark::DoNotOptimize(t.env.FindCollisions(t.car.get(), p.position, p.rotation, result, 0, 0.0f));
    }
}
BENCHMARK(BM_FindCollisions);

void BM_FindFirstHit(benchmark::State& state) {
    Town& t = TheTown();
    size_t i = 0;
    for (auto _ : state) {
        // Two inputs make one segment. Their number is even, so the pairing survives the wrap and
        // the same 50000 segments repeat. The inputs' height of -780 is replaced by 50 at both
        // ends.
        const VisVector_cl& a = t.inputs[i++ % t.inputs.size()].position;
        const VisVector_cl& b = t.inputs[i++ % t.inputs.size()].position;
        benchmark::DoNotOptimize(t.env.FindFirstHit(VisVector_cl(a.x, a.y, 50), VisVector_cl(b.x, b.y, 50), 1,
                                                    0, 0xFFFFFFFFu, nullptr, nullptr, nullptr, nullptr));
    }
}
BENCHMARK(BM_FindFirstHit);

void BM_FindFreePosition(benchmark::State& state) {
    Town& t = TheTown();
    size_t i = 0;
    const bool near = state.range(0) != 0;
    for (auto _ : state) {
        // A copy, because the height is changed to 0 and the inputs are shared with the other
        // benchmarks.
        VisVector_cl p = t.inputs[i++ % t.inputs.size()].position;
        p.z = 0.0f;
        benchmark::DoNotOptimize(near ? t.env.FindFreePositionNear(t.car.get(), p, p, 200.0f, 0)
                                      : t.env.FindFreePosition(t.car.get(), p, 200.0f, 8.0f, 0, nullptr));
    }
}
BENCHMARK(BM_FindFreePosition)->ArgName("near")->Arg(0)->Arg(1);

void BM_BuildShapes(benchmark::State& state) {
    Town& t = TheTown();
    // 0 a prop (one geometry), 1 a vehicle (merged box), 2 a person (upright box).
    Actor* const kinds[] = {t.objects[1].get(), t.car.get(), t.person.get()};
    Actor* which = kinds[state.range(0)];
    std::vector<ECollisionBox*> out;
    for (auto _ : state) {
        // The pointers left from the previous round were deleted below, so they are dropped before
        // BuildShapes fills the list again. The boxes belong to the caller, and deleting them
        // counts towards the time.
        out.clear();
        t.env.BuildShapes(which, out);
        for (ECollisionBox* b : out) delete b;
    }
}
BENCHMARK(BM_BuildShapes)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2);

void BM_FinishMapLoad(benchmark::State& state) {
    Town& t = TheTown();
    // Town's constructor does not run the pass, so the first iteration meets a fresh world and
    // later ones repeat it on a world already finished.
    for (auto _ : state) t.env.FinishMapLoad();
}
BENCHMARK(BM_FinishMapLoad)->Unit(benchmark::kMillisecond);

} // namespace
