// The object properties dialog opened on a placed object with 100 child models, 16 lights
// and 20 commands, as Ctrl+P does.

#include "Game/BaseGameEntity.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/scene.h"
#include "Game/state/camera.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/childactivator.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Times the dialog's Open alone: the toolkit, scene, prototypes and object are built once before
// the loop, and one dialog is reopened on the same object in each iteration, so its construction
// stays out of the figure.
void BM_ChildActivatorOpen(benchmark::State& state) {
    // The library may call this function several times in one process while it settles the
    // iteration count, so the type is registered only if a lookup does not find it.
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    DestroyNamedCameras();
    EScene::SetEditorRunning(true);
    ECommandManager::CreateInstance();
    for (int i = 0; i < 20; ++i) (new ECommand(("command" + std::to_string(i)).c_str()))->Init();
    {
        // Declared before the prototypes, so it is destroyed after them, and after
        // SetScene(nullptr) has dropped the global pointer to it.
        auto scene = std::make_unique<EScene>();
        SetScene(scene.get());
        EPrototype part(EPrototype::kObject, u"Misc", u"part", u"mod:part.q4p", EPrototype::New{});
        EPrototype crate(EPrototype::kObject, u"Misc", u"crate", u"mod:crate.q4p", EPrototype::New{});
        // Burn statuses cycle through 1 to 7: child 0 gets 1, child 6 gets 7 and child 7 gets 1
        // again.
        for (int i = 0; i < 100; ++i) crate.AddChild(&part)->mBurnStatus = 1 + i % 7;
        for (int i = 0; i < 16; ++i) crate.AddLight(nullptr);
        EGenericObject* object = scene->CreateObjectFromPrototype(&crate, -1);
        scene->AddActor(object, false);
        for (const auto& light : crate.mLights) object->mLightStates[light->mId] = 1;
        // The names must match those given to the commands above, command0 to command19.
        for (int i = 0; i < 20; ++i) object->AssignCommand(("command" + std::to_string(i)).c_str(), true);
        {
            // This inner block ends the dialog's life while the scene, the object and the toolkit
            // still exist.
            EChildActivator dialog;
            for (auto _ : state) {
                dialog.Open(object);
                benchmark::DoNotOptimize(dialog.GetObject());
            }
            dialog.Open(nullptr);
        }
        SetScene(nullptr);
    }
    ECommandManager::DestroyInstance();
    EScene::SetEditorRunning(false);
    delete g_pXDesktop;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
    EEditor::SetDialogFolder(EEditor::kDialogFolder);
}
BENCHMARK(BM_ChildActivatorOpen)->Unit(benchmark::kMicrosecond);

} // namespace
