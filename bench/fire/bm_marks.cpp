// The ground marks' share of a frame: 2,000 blood spots and 2,000 prints on open ground
// written through the quad batcher (their step, the view test and their vertices), all in
// front of the camera. And the fire drone's scan: its three meshes and 200 signs.

#include "Game/effects/DroneScanEffect.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/EBloodSpot.h"
#include "Game/scene/EPrint.h"
#include "Game/scene/quadbatcher.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vcontext.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Two benchmarks that each build a scene by hand, make it the current one with SetScene and take
// it down after the loop, with the setup outside the timed part. The first steps every blood spot
// and print and then calls the batcher's Rebuild, so one iteration is one frame's work on the
// marks. The second moves a drone scan on by a sixtieth of a second and hands its sweep angle to
// every sign. In both, the marks, signs and scan go before the scene does.
void BM_MarksRebuild(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    VisContextCamera_cl* camera = Vision::Contexts.GetMainRenderContext()
                                      ? Vision::Contexts.GetMainRenderContext()->GetCamera()
                                      : nullptr;
    VisVector_cl oldPosition;
    VisMatrix3x3_cl oldRotation;
    // The camera belongs to the main render context, not to this scene, so its position and
    // rotation are saved here and put back after the loop. Without a main context both steps are
    // skipped.
    if (camera) {
        oldPosition = camera->GetPosition();
        oldRotation = camera->GetRotationMatrix();
        camera->SetPosition(VisVector_cl(-500, 2000, 2000));
        camera->SetRotationMatrix(VisMatrix3x3_cl());
    }
    std::vector<std::unique_ptr<EBloodSpot>> spots;
    std::vector<std::unique_ptr<EPrint>> prints;
    for (int i = 0; i < 2000; ++i) {
        // Forty marks to a row, 100 units apart: i = 85 is column 5, row 2, so the spot lies at
        // (500, 200) and the print runs from (550, 200) to (614, 200).
        const float x = 100.0f * float(i % 40), y = 100.0f * float(i / 40);
        spots.push_back(std::make_unique<EBloodSpot>());
        spots.back()->Init(nullptr, VisVector_cl(x, y, 0, 1), 32.0f, 60.0f, true);
        prints.push_back(std::make_unique<EPrint>());
        prints.back()->Init(VisVector_cl(x + 50, y, 0), VisVector_cl(x + 114, y, 0), 8.0f, "footsteps.dds",
                            1e6f, i % 2 == 0);
    }
    EQuadBatcher& batcher = *scene->GetQuadBatcher();
    batcher.SetEnabled(true);
    for (auto _ : state) {
        for (auto& spot : spots) spot->Update();
        for (auto& print : prints) print->Update();
        batcher.Rebuild();
    }
    state.counters["marks"] = double(spots.size() + prints.size());
    // The marks are destroyed while their scene is still the current one.
    spots.clear();
    prints.clear();
    if (camera) {
        camera->SetPosition(oldPosition);
        camera->SetRotationMatrix(oldRotation);
    }
    SetScene(nullptr);
    scene.reset();
}
BENCHMARK(BM_MarksRebuild)->Unit(benchmark::kMicrosecond);

void BM_DroneScanUpdate(benchmark::State& state) {
    auto scene = std::make_unique<EScene>();
    SetScene(scene.get());
    auto* drone = new EVehicle;
    drone->mID = 1;
    drone->mPosition = VisVector_cl(0, 0, 800, 1);
    scene->AddActor(drone, false);
    std::vector<std::unique_ptr<DroneScanSign>> signs;
    for (int i = 0; i < 200; ++i) {
        auto* object = new EGenericObject(kActorObject);
        object->mID = 10 + i;
        // Ten rows of twenty below the drone, from (-500, -250) to (450, 200): i = 45 is column 5,
        // row 2, at (-250, -150).
        object->mPosition = VisVector_cl(50.0f * float(i % 20) - 500, 50.0f * float(i / 20) - 250, 0, 1);
        scene->AddActor(object, false);
        signs.push_back(std::make_unique<DroneScanSign>(object, drone->mPosition));
    }
    {
        // The inner block ends the scan before the signs and the scene go, since it was given a
        // pointer to the drone.
        DroneScanEffect scan(drone);
        scan.Activate();
        for (auto _ : state) {
            // The scan steps first, so the signs get this step's angle and not the last one's.
            scan.Update(1.0f / 60);
            for (auto& sign : signs) sign->Update(scan.GetSweepAngle());
        }
        state.counters["signs"] = double(signs.size());
    }
    signs.clear();
    SetScene(nullptr);
    scene.reset();
}
BENCHMARK(BM_DroneScanUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
