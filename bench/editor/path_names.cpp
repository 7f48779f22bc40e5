// The paths tool's check for two paths of one name over a map of 2,000 paths, all names
// different (the longest check: every name is compared).

#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/camera.h"
#include "editor/framework/editor.h"
#include "editor/tools/pathtool.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_PathNameCheck(benchmark::State& state) {
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    DestroyNamedCameras();
    EScene::SetEditorRunning(true);
    {
        auto scene = std::make_unique<EScene>();
        SetScene(scene.get());
        for (int i = 0; i < 2000; ++i) scene->CreatePath()->SetName(BLWString(u"Path %d", (i * 7919) % 2000));
        {
            EPathTool tool;
            for (auto _ : state) benchmark::DoNotOptimize(tool.CheckUniqueNames());
            if (!tool.CheckUniqueNames()) state.SkipWithError("the names were taken as equal");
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
BENCHMARK(BM_PathNameCheck)->Unit(benchmark::kMicrosecond);

} // namespace
