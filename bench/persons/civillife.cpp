// The civil life's searches: 1,000 civilians asking their waiting points (200 points on
// the map, none of them ever taken: probability 0), 200 gangsters running attack scan A
// over persons and vehicles within 900, and a zombie's victim search within 2500 where
// only the last candidate qualifies.

#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/Game.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times three searches that persons run: civilians looking for waiting points, gangsters scanning
// for targets and a zombie looking for a victim. Each run builds its own scene and game, fills
// them with persons laid out on a regular grid, and gathers the roles before timing starts. State
// that a search may leave behind is reset inside the loop where needed, so passes start alike.
EPerson* CivilLifePerson(EScene& scene, int32_t id, int32_t role, float x, float y) {
    auto* p = new EPerson(false);
    p->mID = id;
    p->SetRole(role, false);
    scene.AddActor(p, false);
    p->SetPosition(x, y, 0);
    p->mBoxMin = VisVector_cl(x - 20, y - 20, 0);
    p->mBoxMax = VisVector_cl(x + 20, y + 20, 180);
    // The box corners are written directly, so the empty flag is cleared by hand before the person
    // enters the grid.
    p->mBoxEmpty = false;
    scene.GetGrid().AddActor(p);
    return p;
}

struct CivilLifeScene {
    // Members are initialised in declaration order, so the scene and then the game exist before
    // this body installs the scene.
    CivilLifeScene() : scene(std::make_unique<EScene>()) { SetScene(scene.get()); }
    ~CivilLifeScene() {
        // The game goes first, while its scene is still installed; the global pointer is then
        // cleared before the scene is freed, so it never dangles.
        game.reset();
        SetScene(nullptr);
        scene.reset();
    }
    std::unique_ptr<EScene> scene;
    std::unique_ptr<Game> game = std::make_unique<Game>();
};

void BM_UseWaitingPoints(benchmark::State& state) {
    CivilLifeScene s;
    for (int i = 0; i < 200; ++i) {
        auto* point = new EWaitingPoint();
        point->mID = 5000 + i;
        point->mProbability = 0.0f;
        point->mRadius = 300.0f;
        s.scene->AddActor(point, false);
        // Twenty points to a row, 400 apart: point 199 lands at column 19, row 9, which is (8100,
        // 4100).
        point->SetPosition(VisVector_cl(500.0f + 400.0f * float(i % 20), 500.0f + 400.0f * float(i / 20), 0));
    }
    std::vector<PersonRoleInfo*> roles;
    for (int i = 0; i < 1000; ++i) {
        EPerson* p = CivilLifePerson(*s.scene, 10 + i, EPerson::kRoleCivilian,
                                     500.0f + 160.0f * float(i % 50), 500.0f + 200.0f * float(i / 50));
        roles.push_back(p->GetRole());
    }
    for (auto _ : state)
        for (PersonRoleInfo* role : roles) {
            // Forgets any point chosen in the pass before and puts the return position far outside
            // the area of the points, so each call starts from the same state.
            role->mWaitingPointId = -1;
            role->mReturnPosition = VisVector_cl(-9000, -9000, 0, 1);
            benchmark::DoNotOptimize(role->UseWaitingPoints(0));
        }
    state.counters["civilians"] = 1000;
}
BENCHMARK(BM_UseWaitingPoints)->Unit(benchmark::kMillisecond);

void BM_GangsterScanA(benchmark::State& state) {
    CivilLifeScene s;
    std::vector<PersonRoleGangster*> gangsters;
    for (int i = 0; i < 200; ++i) {
        EPerson* g = CivilLifePerson(*s.scene, 10 + i, EPerson::kRoleGangster,
                                     500.0f + 300.0f * float(i % 20), 500.0f + 300.0f * float(i / 20));
        auto* role = static_cast<PersonRoleGangster*>(g->GetRole());
        role->SetBehaviour(PersonRoleGangster::kAttackAll);
        role->mShootRange = 18.0f; // 900 units
        role->mCivilsFleeRange = 0.0f;
        gangsters.push_back(role);
    }
    for (auto _ : state)
        for (PersonRoleGangster* role : gangsters) {
            // Drops actions left from the previous pass, so the update starts with none queued.
            role->mPerson->ClearActions();
            role->Update();
        }
    state.counters["gangsters"] = 200;
}
BENCHMARK(BM_GangsterScanA)->Unit(benchmark::kMillisecond);

void BM_ZombieVictimSearch(benchmark::State& state) {
    CivilLifeScene s;
    EPerson* zombie = CivilLifePerson(*s.scene, 1, EPerson::kRoleCivilian, 5000, 5000);
    auto* role = static_cast<PersonRoleCivilian*>(zombie->GetRole());
    role->SetBehaviour(PersonRoleCivilian::kZombie);
    // 600 persons within 2500, all injured but the last one placed.
    for (int i = 0; i < 600; ++i) {
        EPerson* p = CivilLifePerson(*s.scene, 10 + i, EPerson::kRoleCivilian,
                                     3000.0f + 160.0f * float(i % 25), 3000.0f + 160.0f * float(i / 25));
        // Person 599 stays healthy at column 24, row 23, which is (6840, 6680): about 2492 from
        // the zombie at (5000, 5000), just inside the range.
        if (i < 599) p->mLifeState = EPerson::kInjured;
    }
    for (auto _ : state) benchmark::DoNotOptimize(role->FindZombieVictim());
    // The 600 candidates plus the zombie itself.
    state.counters["persons"] = 601;
}
BENCHMARK(BM_ZombieVictimSearch)->Unit(benchmark::kMicrosecond);

} // namespace
