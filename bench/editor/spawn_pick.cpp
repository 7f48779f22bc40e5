// The spawn points tool's click in the view over a map of 1,000 spawn points: the ground
// under the mouse and the walk over every point (a click that hits none, the longest walk).

#include "Game/scene/scene.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/state/camera.h"
#include "editor/framework/editor.h"
#include "editor/tools/spawnpointtool.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_SpawnPick(benchmark::State& state) {
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    DestroyNamedCameras();
    EScene::SetEditorRunning(true);
    {
        auto scene = std::make_unique<EScene>();
        SetScene(scene.get());
        for (int i = 0; i < 1000; ++i) {
            ESpawnPoint* point = scene->CreateSpawnPoint();
            point->mPosition =
                VisVector_cl(float(i % 40) * 500.0f + 5000.0f, float(i / 40) * 500.0f + 5000.0f, 0, 1);
        }
        {
            ESpawnPointTool tool;
            tool.Select(nullptr);
            const XEvent press = XEvent::Floats(XN_ACTIVATED, g_pXDesktop, 1.0f, 1.0f);
            for (auto _ : state) benchmark::DoNotOptimize(tool.OnEvent(&press));
            if (tool.GetCurrent()) state.SkipWithError("the click hit a point");
        }
        SetScene(nullptr);
    }
    EScene::SetEditorRunning(false);
    EEditor::SetDialogFolder(EEditor::kDialogFolder);
    delete g_pXDesktop;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
}
BENCHMARK(BM_SpawnPick)->Unit(benchmark::kMicrosecond);

} // namespace
