// The detail polygons tool's Shift-click over a map of 500 detail polygons (250 closed
// areas, 250 open strips) at a pixel that hits none: the walk over every one.

#include "Game/scene/scene.h"
#include "Game/state/camera.h"
#include "Game/world/detailpolygon.h"
#include "editor/framework/editor.h"
#include "editor/tools/detailpolygontool.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds the map once, then times only PickAt with a single tool. The polygons stand in a far
// corner of the map, so each iteration repeats the same missing click and leaves nothing to reset
// in between.
void BM_DetailPolyPick(benchmark::State& state) {
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    DestroyNamedCameras();
    EScene::SetEditorRunning(true);
    {
        auto scene = std::make_unique<EScene>();
        SetScene(scene.get());
        for (int i = 0; i < 500; ++i) {
            EDetailPolygon* polygon = scene->CreateDetailPolygon();
            // Set before the first AddPoint, so the flag already holds for all eight points.
            polygon->mOutline.mRecordUndo = false;
            // A grid of 25 columns and 20 rows: polygon 0 starts at (50000, 50000) and polygon 499
            // at (74000, 69000).
            const float x = float(i % 25) * 1000.0f + 50000.0f, y = float(i / 25) * 1000.0f + 50000.0f;
            // Two rows of four points, both running left to right, cover 300 x 300 units and leave
            // 700 free before the next polygon.
            for (int k = 0; k < 8; ++k)
                polygon->mOutline.AddPoint(x + float(k % 4) * 100.0f, y + float(k / 4) * 300.0f, 0.0f, false);
            // Even polygons get mode 0 and a closed outline, odd ones mode 1 and an open one.
            polygon->mMode = i % 2;
            polygon->mOutline.mClosed = polygon->mMode == 0;
        }
        {
            EDetailPolygonTool tool;
            for (auto _ : state) benchmark::DoNotOptimize(tool.PickAt(1.0f, 1.0f));
            // A selection would mean that the walk may have ended early, so the run is reported as
            // an error instead of a time.
            if (tool.GetSelected()) state.SkipWithError("the click hit a polygon");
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
BENCHMARK(BM_DetailPolyPick)->Unit(benchmark::kMicrosecond);

} // namespace
