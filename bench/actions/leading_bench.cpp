// An officer's halting step and a leader's following step with n persons around it (the
// grid query with the owner's margin, the copy of its results and, per person, the
// ahead test and stop request, or the follower test). Everyone already follows the
// leader, so the follow step measures the scan alone, as in a running game.

#include "Game/actions/person/Leading.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"

#include <benchmark/benchmark.h>

namespace {

struct LeadingWorld {
    LeadingWorld()
        : prototype(BLWString(u""), BLWString(u"person"), BLWString(u"mod:person.q4p"), EPrototype::New{}) {
        RegisterActionClasses();
        SetScene(&scene);
        prototype.mRole = EPerson::kRoleCivilian;
    }
    ~LeadingWorld() { SetScene(nullptr); }
    EPerson* Add(int32_t id, float x, float y) {
        auto* p = new EPerson(&prototype, false);
        p->mID = id;
        p->mPosition = VisVector_cl(x, y, 0, 1);
        scene.AddActor(p, false);
        p->mBoxMin = p->mPosition - VisVector_cl(20, 20, 0);
        p->mBoxMax = p->mPosition + VisVector_cl(20, 20, 180);
        scene.GetGrid().AddActor(p);
        return p;
    }
    // n persons on a grid in front of the owner at the origin, within 250.
    void Crowd(int n, int32_t leader) {
        for (int i = 0; i < n; ++i) {
            EPerson* p = Add(100 + i, 20.0f + float(i % 20) * 11.0f, -110.0f + float(i / 20) * 22.0f);
            p->SetFollowTarget(leader);
        }
    }
    EScene scene;
    EPrototypePerson prototype;
};

void HaltStep(benchmark::State& state) {
    const int n = int(state.range(0));
    LeadingWorld world;
    EPerson* officer = world.Add(1, 0, 0);
    world.Crowd(n, -1);
    EActionHalt halt;
    halt.Init(officer, 250.0f, EActionHalt::kHaltPersons);
    for (auto _ : state) benchmark::DoNotOptimize(halt.Update());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(HaltStep)->Arg(200);

void FollowStep(benchmark::State& state) {
    const int n = int(state.range(0));
    LeadingWorld world;
    EPerson* leader = world.Add(1, 0, 0);
    world.Crowd(n, leader->mID);
    EActionFollow follow;
    follow.Init(leader);
    for (auto _ : state) benchmark::DoNotOptimize(follow.Update());
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(FollowStep)->Arg(200);

} // namespace
