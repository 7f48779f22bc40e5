// The fire objects tool's Shift+click walk over a map of 2,000 fire objects (a ray that
// reaches none, the longest walk) and the materials table filled from 1,000 materials.

#include "Game/effects/EFireObject.h"
#include "Game/scene/material.h"
#include "Game/scene/scene.h"
#include "Game/state/camera.h"
#include "editor/framework/editor.h"
#include "editor/tools/fireobjecttool.h"
#include "editor/tools/materialseditor.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The toolkit and an editor scene around one benchmark.
template <class Body>
void InEditorScene(benchmark::State& state, Body body) {
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    // The pointer is not kept here; the teardown reaches the desktop through g_pXDesktop.
    new XDesktop();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    DestroyNamedCameras();
    EScene::SetEditorRunning(true);
    {
        auto scene = std::make_unique<EScene>();
        SetScene(scene.get());
        // The body runs while its scene is the current one, and its locals, such as an editor
        // window, are gone before the scene is unset and the toolkit deleted.
        body(state, *scene);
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

void BM_FireObjectPick(benchmark::State& state) {
    InEditorScene(state, [](benchmark::State& st, EScene& scene) {
        for (int i = 0; i < 2000; ++i) {
            EFireObject* fire = scene.CreateFireObject(false);
            // Rows of 50, 400 units apart: fire 0 is at (5000, 0) and fire 1999 at (24600, 15600),
            // so x never drops below 5000.
            fire->mPosition = VisVector_cl(float(i % 50) * 400.0f + 5000.0f, float(i / 50) * 400.0f, 0, 1);
        }
        // A vertical ray far away from every fire.
        const VisVector_cl start(-100000, -100000, 5000, 1), end(-100000, -100000, -5000, 1);
        for (auto _ : st) benchmark::DoNotOptimize(EFireObjectTool::Pick(start, end));
        // The same pick once more, outside the timing, proves that the ray misses; a hit would
        // void the result.
        if (EFireObjectTool::Pick(start, end)) st.SkipWithError("the ray reached a fire");
    });
}
BENCHMARK(BM_FireObjectPick)->Unit(benchmark::kMicrosecond);

void BM_MaterialsTableFill(benchmark::State& state) {
    InEditorScene(state, [](benchmark::State& st, EScene& scene) {
        // The materials go in before the editor is made, each under its own name, material0 to
        // material999.
        for (int i = 0; i < 1000; ++i)
            scene.InsertMaterial(new EMaterial(("material" + std::to_string(i)).c_str()));
        EMaterialsEditor editor;
        // One editor is shown again and again, so every pass after the first measures filling a
        // table that was filled before.
        for (auto _ : st) editor.Show();
        // Compared with the scene's own count rather than with 1,000. Rows piling up from one Show
        // to the next would also fail here: two passes would leave 2,000 rows for 1,000 materials.
        if (!editor.GetList() || editor.GetList()->GetRowCount() != scene.mMaterials.GetCount())
            st.SkipWithError("the table does not hold every material");
    });
}
BENCHMARK(BM_MaterialsTableFill)->Unit(benchmark::kMillisecond);

} // namespace
