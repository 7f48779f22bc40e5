// The 2013 pack's first mission's step mid-course: the drilling platform's map content
// (its manifest's actors and areas) beside 200 persons, after the opening flight, with
// the platform's fires burning: one Update and one CheckResult, as the game runs them
// once per simulation step.

#include "Game/mission/missions/addons/EMission2013_01.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "tools/mediagen/pack2013_01manifest.h"

#include "bench/benchscene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_Mission2013_01Step(benchmark::State& state) {
    BenchScene scene;
    const mediagen::MissionManifest& manifest = mediagen::Pack2013Mission01Manifest();
    for (const mediagen::ManifestActor& a : manifest.actors) {
        if (a.kind == mediagen::ManifestActor::kVehicle) {
            auto* vehicle = new EVehicle();
            vehicle->SetVehicleType(a.type);
            scene.File(vehicle, a.name, a.x, a.y);
        } else if (a.kind == mediagen::ManifestActor::kPerson) {
            auto* person = new EPerson();
            person->mRole = std::make_unique<PersonRoleInfo>(person, 1);
            scene.File(person, a.name, a.x, a.y);
        } else {
            scene.File(new EObject(), a.name, a.x, a.y);
        }
    }
    for (const mediagen::ManifestArea& a : manifest.areas) scene.File(new EVirtualObject(), a.name, a.x, a.y);
    for (int i = 0; i < 200; ++i) {
        auto* person = new EPerson();
        person->mRole = std::make_unique<PersonRoleInfo>(person, 1);
        scene.File(person, "civil" + std::to_string(i), float(i % 20) * 100.0f, float(i / 20) * 100.0f);
    }
    {
        EMission2013_01 mission;
        SetRunningMission(&mission);
        mission.OnMapLoaded();
        mission.OnCameraPathEnded();
        mission.AddStatistic("Burning Objects", 2);
        for (auto _ : state) {
            mission.Update();
            benchmark::DoNotOptimize(mission.CheckResult());
        }
        SetRunningMission(nullptr);
    }
}
BENCHMARK(BM_Mission2013_01Step)->Unit(benchmark::kMicrosecond);

} // namespace
