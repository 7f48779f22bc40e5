// The oil field's step in its second phase: four hidden extremists lurking among 200
// civilians and 8 unit members out of their sight, so that each of them, ready every step,
// asks the scene's grid around his hiding place and finds nobody to shoot; then one
// Update and one CheckResult (which counts the extremists for the second objective).

#include "Game/mission/EMissionTimers.h"
#include "Game/mission/missions/addons/EMission2013_03.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_MissionStep2013_03(benchmark::State& state) {
    EScene scene;
    SetScene(&scene);
    int32_t id = 100;
    auto file = [&](EPerson* person, const std::string& name, float x, float y, int role) {
        person->mID = id++;
        person->SetName(BLWString(name.c_str()));
        if (role == EPerson::kRoleGangster)
            person->mRole = std::make_unique<PersonRoleGangster>(person);
        else
            person->mRole = std::make_unique<PersonRoleInfo>(person, role);
        scene.AddActor(person, false);
        person->SetPosition(x, y, 0.0f);
        person->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
        person->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
        scene.GetGrid().RemoveActor(person, true);
        scene.GetGrid().AddActor(person);
    };
    for (int i = 0; i < 200; ++i)
        file(new EPerson(), "civil" + std::to_string(i), float(i % 20) * 100.0f, float(i / 20) * 100.0f,
             EPerson::kRoleCivilian);
    for (int i = 0; i < 8; ++i)
        file(new EPerson(), "squad_officer", 3000.0f + float(i) * 60.0f, 3000.0f, EPerson::kRoleSquad);
    for (int i = 1; i <= 4; ++i)
        file(new EPerson(), "extremist0" + std::to_string(i), float(i) * 400.0f, 500.0f,
             EPerson::kRoleGangster);
    {
        EMission2013_03 mission;
        SetRunningMission(&mission);
        mission.OnMapLoaded();
        mission.BeginSecondPhase();
        // Lurking only: the attack's timer (0 s without a parameter file) is taken away.
        mission.GetTimers().RemoveTimer(BLString("TimeAttackerStartAttack"));
        for (auto _ : state) {
            for (EMission2013_03::AttackerRecord& record : mission.mAttackers) record.mWaitTime = 3.0f;
            mission.Update();
            benchmark::DoNotOptimize(mission.CheckResult());
        }
        SetRunningMission(nullptr);
    }
    SetScene(nullptr);
}
BENCHMARK(BM_MissionStep2013_03)->Unit(benchmark::kMicrosecond);

} // namespace
