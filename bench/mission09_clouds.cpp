// The harbour's clouds in one step: six clouds over a quarter of 2,000 persons (those in
// reach already contaminated, as they are after the first steps) and 200 cars on their
// routes, each already tested, against one square query of the scene's grid per cloud.

#include "Game/mission/missions/campaign/EMission09.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_Mission09Clouds(benchmark::State& state) {
    EScene scene;
    SetScene(&scene);
    int32_t id = 100;
    // Gives the object its id, a box of 40 by 40 around its position and a height of 180. The grid
    // entry comes last, when position and box are set.
    auto place = [&](EGenericObject* object, float x, float y) {
        object->mID = id++;
        scene.AddActor(object, false);
        object->SetPosition(x, y, 0.0f);
        object->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
        object->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
        scene.GetGrid().AddActor(object);
    };
    // Built without the helper, so it has no box and no grid entry. It must have its points before
    // the cars are set on it.
    auto* route = new EPath();
    route->mID = id++;
    route->SetName(BLWString(u"contAuto01"));
    scene.AddActor(route, false);
    EPolygon points;
    points.AddPoint(-4000, 0, 0, false);
    points.AddPoint(4000, 0, 0, false);
    route->SetPoints(points);
    route->Refresh(true);
    for (int i = 0; i < 2000; ++i) {
        auto* person = new EPerson();
        person->mRole = std::make_unique<PersonRoleInfo>(person, EPerson::kRoleCivilian);
        // Only 20 different names, each shared by 100 persons.
        person->SetName(BLWString(("civil" + std::to_string(i % 20)).c_str()));
        // 50 columns 160 apart and 40 rows 200 apart: person 1234 stands at (1440, 800).
        place(person, -4000.0f + float(i % 50) * 160.0f, -4000.0f + float(i / 50) * 200.0f);
    }
    std::vector<int32_t> cars;
    for (int i = 0; i < 200; ++i) {
        auto* car = new EVehicle();
        car->SetName(BLWString(("car" + std::to_string(i)).c_str()));
        place(car, -4000.0f + float(i % 20) * 400.0f, -4000.0f + float(i / 20) * 800.0f);
        car->SetPath(route, true, 8.0f, false);
        // The id is read after place, which assigns it; the same order holds for the clouds below.
        cars.push_back(car->GetID());
    }
    {
        EMission09 mission;
        SetRunningMission(&mission);
        mission.OnMapLoaded();
        // Set after OnMapLoaded, so that the loading cannot overwrite this state.
        mission.mShipJumpDone = true;
        mission.mRainFinished = true;
        mission.mCheckedCarIds = cars;
        for (int c = 0; c < EMission09::kClouds; ++c) {
            auto* cloud = new EObject();
            // The clouds stand in a row along the route, 1200 apart, starting at x = -3000; the
            // sixth is at 3000.
            place(cloud, -3000.0f + 1200.0f * float(c), 0.0f);
            mission.mCloudObjectIds.push_back(cloud->GetID());
        }
        // One step outside the measurement takes the work that only the first step has, such as
        // the first contaminations, so that the loop times the settled state.
        mission.Update();
        for (auto _ : state) mission.Update();
        benchmark::DoNotOptimize(mission.mContaminatedCount);
        SetRunningMission(nullptr);
    }
    SetScene(nullptr);
}
BENCHMARK(BM_Mission09Clouds)->Unit(benchmark::kMicrosecond);

} // namespace
