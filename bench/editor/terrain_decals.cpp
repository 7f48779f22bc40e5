// The terrain brushes and the decals tool in the editor over a scene of its own: one raise
// step of the largest brush (513 x 513 cells: the whole grid) at the grid's centre, one of
// size 20 beside the whole grid's refresh it replaces, one soften step of size 256, and a
// rubber band over 2,000 listed decals.

#include "Game/scene/scene.h"
#include "Game/scene/undo.h"
#include "Game/state/camera.h"
#include "Game/world/decal.h"
#include "editor/framework/editor.h"
#include "editor/tools/decaltool.h"
#include "editor/tools/terraindialog.h"
#include "editor/tools/terraintool.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XPaint.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The editor with every tool over an empty scene, a soft 64 x 64 brush in a temporary
// modification.
class BenchEditor {
public:
    BenchEditor() {
        mRoot = std::filesystem::temp_directory_path() / ("q4benchterrain_" + std::to_string(::getpid()));
        const std::filesystem::path brush = mRoot / "Textures/Brushes/soft.tga";
        std::filesystem::create_directories(brush.parent_path());
        std::ofstream out(brush, std::ios::binary);
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 64, 0, 24, 0};
        out.write(reinterpret_cast<const char*>(header), 18);
        for (int i = 0; i < 64 * 64; ++i)
            for (int c = 0; c < 3; ++c) out.put(char((i * 7) % 256));
        out.close();
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"mod", BLWString((mRoot.string() + "/").c_str()));
        g_pXGraphics = new XGraphics();
        g_pXSkin = new XSkin();
        new XDesktop();
        CreateXFrame();
        EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
        DestroyNamedCameras();
        mScene = std::make_unique<EScene>();
        SetScene(mScene.get());
        mEditor = std::make_unique<EEditor>();
        mEditor->CreateTools();
    }
    ~BenchEditor() {
        ClearUndoHistory();
        mEditor.reset();
        mScene->Clear();
        SetScene(nullptr);
        mScene.reset();
        DestroyNamedCameras();
        delete g_pXFrame;
        delete g_pXDesktop;
        delete g_pXSkin;
        g_pXSkin = nullptr;
        delete g_pXGraphics;
        g_pXGraphics = nullptr;
        EEditor::SetDialogFolder(EEditor::kDialogFolder);
        BLFileSystem::RemoveDevice(u"mod");
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
        os::InvalidatePathCache();
    }
    EEditor& Editor() { return *mEditor; }
    EScene& Scene() { return *mScene; }

private:
    std::filesystem::path mRoot;
    std::unique_ptr<EScene> mScene;
    std::unique_ptr<EEditor> mEditor;
};

void BrushSteps(benchmark::State& state, int mode, int size) {
    BenchEditor bench;
    ETerrainTool* tool = bench.Editor().GetTerrainTool();
    ETerrainDialog* dialog = tool->GetDialog();
    if (!dialog->GetBrush() || !dialog->GetBrush()->HasWeights()) {
        state.SkipWithError("no brush");
        return;
    }
    dialog->SetMode(mode);
    dialog->SetSize(size);
    dialog->SetStrength(mode == ETerrainTool::kSoften ? 30000 : 1);
    int steps = 0;
    for (auto _ : state) {
        tool->ApplyBrush(256, 256);
        benchmark::DoNotOptimize(bench.Scene().mHeights[256 * 513 + 256]);
        // Each step's entry holds the square it changed: the history is emptied now and then.
        if (++steps % 16 == 0) {
            state.PauseTiming();
            ClearUndoHistory();
            state.ResumeTiming();
        }
    }
}

void BM_TerrainBrushStep(benchmark::State& state) {
    BrushSteps(state, ETerrainTool::kRaise, 512);
}
BENCHMARK(BM_TerrainBrushStep)->Unit(benchmark::kMillisecond);

// A brush of size 20: the tiles it touches are rebuilt, not the whole grid's 256.
void BM_TerrainSmallBrushStep(benchmark::State& state) {
    BrushSteps(state, ETerrainTool::kRaise, 20);
}
BENCHMARK(BM_TerrainSmallBrushStep)->Unit(benchmark::kMillisecond);

// What every step cost when each one handed the whole grid to the terrain.
void BM_TerrainWholeGridRefresh(benchmark::State& state) {
    BenchEditor bench;
    for (auto _ : state) bench.Scene().ApplyHeightsToTerrain();
}
BENCHMARK(BM_TerrainWholeGridRefresh)->Unit(benchmark::kMillisecond);

void BM_SoftenStep(benchmark::State& state) {
    BrushSteps(state, ETerrainTool::kSoften, 256);
}
BENCHMARK(BM_SoftenStep)->Unit(benchmark::kMillisecond);

void BM_DecalRectSelect(benchmark::State& state) {
    BenchEditor bench;
    auto* tool = dynamic_cast<EDecalTool*>(bench.Editor().GetModeTool(EEditor::kModeDecals));
    for (int i = 0; tool && i < 2000; ++i) {
        EDecal* decal = bench.Scene().CreateDecal();
        decal->SetPosition(
            VisVector_cl(float(i % 50) * 100.0f - 2500.0f, float(i / 50) * 100.0f - 2000.0f, 0));
        decal->SetWidth(64);
        decal->SetHeight(64);
        tool->AddRow(decal);
    }
    for (auto _ : state) {
        if (tool) tool->SelectInRectangle(0, 0, 1024, 768);
        benchmark::DoNotOptimize(tool ? tool->GetSelected().size() : 0);
    }
}
BENCHMARK(BM_DecalRectSelect)->Unit(benchmark::kMillisecond);

} // namespace
