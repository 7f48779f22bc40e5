// The replace-missing-prototype walk after a map load: 5,000 placed objects, none of them
// missing its prototype, walked without a question (the cost every load pays).

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/state/camera.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/replaceprototypedialog.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The toolkit, a scene of objects that share one prototype, and the dialog that walks them. The
// benchmark does the setup once through this and times nothing but the walk.
struct WalkBench {
    explicit WalkBench(int objects) {
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        g_pXGraphics = new XGraphics();
        g_pXSkin = new XSkin();
        new XDesktop();
        EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
        DestroyNamedCameras();
        EScene::SetEditorRunning(true);
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
        // One prototype serves all the objects. It is owned here and not by the prototype manager,
        // and since it is handed to each object directly, none of them counts as missing it.
        kind = std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u"Misc"), BLWString(u"crate"),
                                            BLWString(u"mod:crate.q4p"), EPrototype::New{});
        for (int i = 0; i < objects; ++i)
            scene->AddActor(scene->CreateObjectFromPrototype(kind.get(), -1), false);
        dialog = std::make_unique<EReplacePrototypeDialog>();
    }
    // The dialog goes first, then the global scene pointer is cleared before the scene is
    // destroyed, and the prototype follows once no object uses it. Only then is the toolkit
    // deleted, from the desktop down to the graphics.
    ~WalkBench() {
        dialog.reset();
        SetScene(nullptr);
        scene.reset();
        kind.reset();
        EScene::SetEditorRunning(false);
        delete g_pXDesktop;
        delete g_pXSkin;
        g_pXSkin = nullptr;
        delete g_pXGraphics;
        g_pXGraphics = nullptr;
    }
    // Declared before the scene, because members are destroyed in reverse and the scene's objects
    // must not outlive their prototype.
    std::unique_ptr<EPrototype> kind;
    std::unique_ptr<EScene> scene;
    std::unique_ptr<EReplacePrototypeDialog> dialog;
};

void BM_ReplaceWalk(benchmark::State& state) {
    WalkBench bench(5000);
    for (auto _ : state) {
        // With nothing to replace, the walk changes no object, so repeated starts go over the same
        // 5,000 and the passes can be compared. Reading the visibility afterwards keeps the result
        // in use.
        bench.dialog->Start();
        benchmark::DoNotOptimize(bench.dialog->IsVisible());
    }
}
BENCHMARK(BM_ReplaceWalk)->Unit(benchmark::kMillisecond);

} // namespace
