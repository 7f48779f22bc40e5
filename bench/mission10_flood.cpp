// The valley's flood wave once: the scene change with 1,000 persons (every second one
// injured, so that half drown and half are lost) and 200 squad vehicles of the flood-proof
// type in the unsafe area, made anew for each run.

#include "Game/mission/missions/campaign/EMission10.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"

#include "bench/benchscene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_Mission10FloodWave(benchmark::State& state) {
    // Scene and mission are built anew in every round because the wave changes the persons and
    // vehicles for good.
    for (auto _ : state) {
        state.PauseTiming();
        BenchScene scene;
        auto* area = new EVirtualObject();
        scene.File(area, "s2_unsavearea", 0, 0);
        // A square with sides of 6000 around the origin. The grids below stay inside it: the last
        // person stands at (2660, 2480), the last vehicle at (2520, 1800).
        for (const auto& [x, y] :
             {std::pair{-3000.0f, -3000.0f}, {3000.0f, -3000.0f}, {3000.0f, 3000.0f}, {-3000.0f, 3000.0f}})
            area->mPolygon.AddPoint(x, y, 0.0f, false);
        area->UpdateShape();
        for (int i = 0; i < 1000; ++i) {
            auto* person = new EPerson();
            person->mRole = std::make_unique<PersonRoleCivilian>(person, PersonRoleCivilian::kNormal);
            // Persons with an odd number, 500 in all.
            if (i % 2) person->mLifeState = EPerson::kInjured;
            scene.File(person, "civil" + std::to_string(i), float(i % 40) * 140.0f - 2800.0f,
                       float(i / 40) * 220.0f - 2800.0f);
        }
        for (int i = 0; i < 200; ++i) {
            auto* vehicle = new EVehicle();
            vehicle->SetVehicleType(EMission10::kFloodProofType);
            scene.File(vehicle, "squad" + std::to_string(i), float(i % 20) * 280.0f - 2800.0f,
                       float(i / 20) * 500.0f - 2700.0f);
        }
        {
            EMission10 mission;
            SetRunningMission(&mission);
            state.ResumeTiming();
            // Calls the timer handler directly with the timer's name, so the wave comes at once
            // and no mission time has to pass.
            mission.OnTimer("CUALS2", 2.0f);
            state.PauseTiming();
            benchmark::DoNotOptimize(mission.mFloodDeaths);
            SetRunningMission(nullptr);
        }
        // The clock has to run again at the end of the body, since the next round begins by
        // pausing it.
        state.ResumeTiming();
    }
}
// A fixed count of three rounds. Left to itself the library repeats until enough measured time has
// passed, and each repeat would also cost the unmeasured building of 1,200 objects.
BENCHMARK(BM_Mission10FloodWave)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
