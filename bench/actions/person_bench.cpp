// A police pistol shot whose trace meets ten entities (nine injured colleagues it passes,
// then the target) with fifty persons in the noise square around the shooter; and one
// step of a contamination cloud with a hundred persons under its box (the obstacle
// query's answer, one distance test and one contamination try per person).

#include "Game/actions/person/Contamination.h"
#include "Game/actions/person/Shoot.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "platform/engine/ventity.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Holds the scene by pointer so that the destructor can choose when it goes, ahead of the engine
// entities and the particle manager.
struct PersonWorld {
    PersonWorld() {
        // Person() creates its entities by this class's name, so the type is registered before
        // anything else.
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
        RegisterActionClasses();
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
    }
    ~PersonWorld() {
        SetScene(nullptr);
        scene.reset();
        // The scene is already gone here and may have taken entities with it, so each one is
        // checked before it is removed.
        for (VisBaseEntity_cl* e : entities)
            if (Vision::Game.IsEntityAlive(e)) Vision::Game.RemoveEntity(e);
        ParticleManager::DestroyInstance();
    }
    // Places a person in the scene and the grid. Only a traced person gets an engine entity with a
    // trace box; the others can be found through the grid but give a trace nothing to hit.
    EPerson* Person(int32_t id, int role, float x, float y, bool traced) {
        auto* p = new EPerson();
        p->mID = id;
        scene->AddActor(p, false);
        p->SetRole(role, false);
        p->SetPosition(x, y, 0);
        if (traced) {
            VisBaseEntity_cl* e = Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(x, y, 0));
            // This box is relative to the entity, whereas mBoxMin and mBoxMax below are in world
            // coordinates and are set before the person enters the grid.
            const VisBoundingBox_cl box({-20, -20, -20}, {20, 20, 180});
            e->SetCustomTraceBBox(&box);
            entities.push_back(e);
            p->mEntity = e;
        }
        p->mBoxMin = p->mPosition - VisVector_cl(20, 20, 0);
        p->mBoxMax = p->mPosition + VisVector_cl(20, 20, 180);
        scene->GetGrid().AddActor(p);
        return p;
    }
    std::unique_ptr<EScene> scene;
    std::vector<VisBaseEntity_cl*> entities;
};

// The shooting only: every other step of the action is the same for all shots.
class LockedMission : public EMission {
public:
    bool IsInputLocked() override { return true; }
};

// Everyone the trace should meet stands on the line y = 3000: the officer at x = 3000, the nine
// colleagues from 3100 to 3500 and the target at 3700.
void PistolShot(benchmark::State& state) {
    PersonWorld world;
    LockedMission mission;
    SetRunningMission(&mission);
    EPerson* officer = world.Person(1, EPerson::kRoleSquad, 3000, 3000, true);
    officer->mEquipment = EActionShoot::kPistol;
    officer->SetUpgradeLevel(2);
    for (int i = 0; i < 9; ++i) {
        EPerson* colleague =
            world.Person(10 + i, EPerson::kRoleSquad, 3100.0f + 50.0f * float(i), 3000, true);
        colleague->mLifeState = EPerson::kInjured;
    }
    EPerson* target = world.Person(2, EPerson::kRoleGangster, 3700, 3000, true);
    target->mObjectFlags |= 0x100;
    // Five rows of ten, x from 2700 to 3240 and y from 3100 to 3300, off the line of fire and
    // without entities, so they add to the noise work and not to the trace.
    for (int i = 0; i < 50; ++i)
        world.Person(100 + i, EPerson::kRoleCivilian, 2700.0f + float(i % 10) * 60.0f,
                     3100.0f + float(i / 10) * 50.0f, false);
    EActionShoot shot;
    shot.Init(officer, target, -1.0f);
    for (auto _ : state) {
        // The timer and the target's health are put back before each update, so that every pass
        // starts from the same state and not from the result of the previous shot.
        shot.mShotTimer = 2.0f;
        target->mLifeState = EPerson::kHealthy;
        benchmark::DoNotOptimize(shot.Update());
    }
    // Turns a run whose shots miss into an error, as its time would be that of a different and
    // probably shorter path.
    if (target->mLastHurtKind != 2) state.SkipWithError("the shot did not reach the target");
    SetRunningMission(nullptr);
}
BENCHMARK(PistolShot);

// Stands in for the obstacle queries: it reports no first hit and appends all its persons whatever
// box is asked for, so the number of persons tested per step is fixed.
class Crowd : public ERouteFinder::ObstacleQueries {
public:
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int, int, uint32_t, Actor**, VisVector_cl*,
                      Actor*, Actor*) override {
        return false;
    }
    void QueryObstacles(const VisVector_cl&, const VisVector_cl&, std::vector<Actor*>& owners) override {
        owners.insert(owners.end(), persons.begin(), persons.end());
    }
    std::vector<Actor*> persons;
};

// The hundred persons stand 40 apart in a square from 2800 to 3160 on both axes, with the cloud
// inside it at (3000, 3000).
void ContaminationCloudStep(benchmark::State& state) {
    PersonWorld world;
    Crowd crowd;
    ERouteFinder::Get().SetObstacleQueries(&crowd);
    for (int i = 0; i < 100; ++i) {
        EPerson* p = world.Person(100 + i, EPerson::kRoleCivilian, 2800.0f + float(i % 10) * 40.0f,
                                  2800.0f + float(i / 10) * 40.0f, false);
        // Resistant: tried in every step, never contaminated.
        for (float& r : p->mResistance) r = 1.0f;
        crowd.persons.push_back(p);
    }
    auto* cloud = new EObject();
    cloud->mID = 5;
    world.scene->AddActor(cloud, false);
    cloud->SetPosition(3000, 3000, 0);
    EActionContaminationByObject action;
    action.Init(cloud, nullptr, 1, 250.0f);
    for (auto _ : state) benchmark::DoNotOptimize(action.Update());
    state.SetItemsProcessed(state.iterations() * 100);
    // The route finder outlives this function and keeps a pointer to the local crowd, so the
    // pointer must be cleared before returning.
    ERouteFinder::Get().SetObstacleQueries(nullptr);
}
BENCHMARK(ContaminationCloudStep);

} // namespace
