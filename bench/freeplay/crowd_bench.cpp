// The crowd observers' per-tick work: a complete demonstration of 19 walked every tick
// with 500 civilians standing within its attraction radius, and a riot mob of 15 whose
// growth asks the grid around every member over 300 civilians that may not join.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPCrowdEvents.h"
#include "Game/freeplay/observers/EFPCrowdObservers.h"
#include "Game/objects/EAction.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times the Update of two crowd observers, each in a small world built by hand. CrowdBenchWorld
// makes a scene current, its helpers put persons and areas into it, and its destructor takes
// everything down in a fixed order. Each benchmark enters an event from its own stack in the
// freeplay's slot, readies an observer and calls Update once per iteration. The slot is set back
// to null at the end, because the event is destroyed before the world that holds the freeplay.
struct CrowdBenchWorld {
    CrowdBenchWorld() {
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
        game = std::make_unique<Game>();
        proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = EPerson::kRoleCivilian;
    }
    // The persons leave the grid first, while the scene that provides it still exists. The
    // prototype is a member, destroyed only after this body has run, so it outlasts the scene
    // holding the persons built from it.
    ~CrowdBenchWorld() {
        freeplay.reset();
        for (EPerson* p : persons) scene->GetGrid().RemoveActor(p, true);
        scene.reset();
        game.reset();
        SetScene(nullptr);
    }
    EPerson* Person(float x, float y) {
        auto* person = new EPerson(proto.get(), false);
        // One counter, starting at 1000, numbers the persons and the demonstration's target, so no
        // two of them share an id.
        person->mID = nextId++;
        person->mPosition = VisVector_cl(x, y, 0, 1);
        person->mBoxMin = VisVector_cl(x - 10, y - 10, 0, 1);
        person->mBoxMax = VisVector_cl(x + 10, y + 10, 100, 1);
        scene->AddActor(person, false);
        scene->GetGrid().AddActor(person);
        persons.push_back(person);
        return person;
    }
    // A square of 1000 units a side centred on (x, y). All four corners are added before
    // UpdateShape is called.
    EVirtualObject* Area(float x, float y) {
        EVirtualObject* area = scene->CreateVirtualObject();
        for (const VisVector_cl& p : {VisVector_cl(x - 500, y - 500, 0), VisVector_cl(x + 500, y - 500, 0),
                                      VisVector_cl(x + 500, y + 500, 0), VisVector_cl(x - 500, y + 500, 0)})
            area->mPolygon.AddPoint(p, false);
        area->UpdateShape();
        return area;
    }
    static void OpenArea(EFPEvent& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }

    std::unique_ptr<EScene> scene;
    std::unique_ptr<Game> game;
    std::unique_ptr<EPrototypePerson> proto;
    // The initialiser runs before the constructor's body, so the freeplay exists before the scene
    // is made current.
    std::unique_ptr<EFreeplay> freeplay = std::make_unique<EFreeplay>();
    std::vector<EPerson*> persons;
    int32_t nextId = 1000;
};

void BM_DemonstrationTick(benchmark::State& state) {
    CrowdBenchWorld world;
    EFPDemonstration event;
    world.freeplay->mEventMembers[int(EFPEventSlot::EFPDemonstration)] = &event;
    event.mMaxAttractRadius = 5000.0f;
    event.mMaxDemonstrants = 20;
    EPerson* leader = world.Person(0, 0);
    EVirtualObject* area = world.Area(0, 0);
    auto* target = new EGenericObject(kActorObject);
    target->mID = world.nextId++;
    world.scene->AddActor(target, false);
    // Starts the random sequence from the same point on every call of the benchmark.
    os::srand(3);
    // Twenty rows of 25, 150 units apart. The farthest, i = 0 at (-1800, -1500), is about 2343
    // units from the leader at the origin, well inside the radius of 5000; i = 262 (column 12, row
    // 10) stands exactly on the leader's spot.
    for (int i = 0; i < 500; ++i)
        world.Person(float(i % 25) * 150.0f - 1800.0f, float(i / 25) * 150.0f - 1500.0f);
    EFPObserverDemonstration observer(leader, target->GetID(), area->GetID());
    EActionInfo arrived;
    arrived.Owner = leader;
    // No path is walked here: the observer is told directly that the leader's path action has
    // finished, and one Update runs before the timing starts.
    observer.OnActionFinished("EActionFindPath", &arrived);
    observer.Update();
    for (auto _ : state) benchmark::DoNotOptimize(observer.Update());
    state.counters["crowd"] = observer.GetCrowdSize();
    world.freeplay->mEventMembers[int(EFPEventSlot::EFPDemonstration)] = nullptr;
}
BENCHMARK(BM_DemonstrationTick)->Unit(benchmark::kMicrosecond);

void BM_RiotMobGrowth(benchmark::State& state) {
    CrowdBenchWorld world;
    EFPRiotMob mob;
    world.OpenArea(mob);
    world.freeplay->mEventMembers[int(EFPEventSlot::EFPRiotMob)] = &mob;
    mob.mMaxMobSize = 1000; // the walk visits every member
    EVirtualObject* area = world.Area(0, 0);
    EPerson* first = world.Person(0, 0);
    EFPObserverRiotMob observer(first, area->GetID());
    // Fourteen more persons in a line up to x = 1400, entered in the member list by id without
    // going through the observer's own growth.
    for (int i = 1; i < 15; ++i) observer.mMembers.push_back(world.Person(float(i) * 100.0f, 0)->GetID());
    // Bystanders in range that another observer drives: every query finds them, none joins.
    for (int i = 0; i < 300; ++i) {
        // Fifteen rows of twenty, from (-200, -200) to (1320, 220), on both sides of the members'
        // line at y = 0.
        EPerson* p = world.Person(float(i % 20) * 80.0f - 200.0f, float(i / 20) * 30.0f - 200.0f);
        p->mObserverType = 6;
    }
    for (auto _ : state) benchmark::DoNotOptimize(observer.Update());
    // Read after the loop, so a mob that had grown during the timing would show in this number.
    state.counters["members"] = double(observer.mMembers.size());
    world.freeplay->mEventMembers[int(EFPEventSlot::EFPRiotMob)] = nullptr;
}
BENCHMARK(BM_RiotMobGrowth)->Unit(benchmark::kMicrosecond);

} // namespace
