// The person traits dialog opened on one of 2,000 persons in a scene with 200 paths (both
// path lists filled and sorted, the message pools and every control filled), and the
// object dialog of a house over the same persons (its two person lists filled).

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/camera.h"
#include "editor/framework/editor.h"
#include "editor/prototypes/objecttraitseditors.h"
#include "editor/prototypes/persontraitseditor.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XPaint.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// The toolkit and a scene of 2,000 named persons (every third injured) and 200 paths.
template <class Body>
void WithCrowd(Body body) {
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    g_pXGraphics = new XGraphics();
    g_pXSkin = new XSkin();
    new XDesktop();
    EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
    DestroyNamedCameras();
    EScene::SetEditorRunning(true);
    {
        auto scene = std::make_unique<EScene>();
        SetScene(scene.get());
        EPerson* first = nullptr;
        for (int i = 0; i < 2000; ++i) {
            auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(false), false));
            person->SetName(BLWString(("Person " + std::to_string((i * 7919) % 2000)).c_str()));
            if (i % 3 == 0) person->mLifeState = EPerson::kInjured;
            if (!first) first = person;
        }
        for (int i = 0; i < 200; ++i)
            scene->CreatePath()->SetName(BLWString(("Path " + std::to_string((i * 37) % 200)).c_str()));
        body(*scene, first);
        SetScene(nullptr);
    }
    EScene::SetEditorRunning(false);
    delete g_pXDesktop;
    delete g_pXSkin;
    g_pXSkin = nullptr;
    delete g_pXGraphics;
    g_pXGraphics = nullptr;
    EEditor::SetDialogFolder(EEditor::kDialogFolder);
}

void BM_PersonTraitsOpen(benchmark::State& state) {
    WithCrowd([&](EScene&, EPerson* person) {
        EPersonTraitsEditor dialog;
        for (auto _ : state) {
            dialog.Open(person);
            benchmark::DoNotOptimize(dialog.GetPerson());
            dialog.Close();
        }
    });
}
BENCHMARK(BM_PersonTraitsOpen)->Unit(benchmark::kMillisecond);

void BM_ObjectTraitsOpenOnAHouse(benchmark::State& state) {
    WithCrowd([&](EScene& scene, EPerson*) {
        auto* house = new EGenericObject(kActorHouse);
        scene.AddActor(house, false);
        EObjectTraitsEditor dialog;
        for (auto _ : state) {
            dialog.Open(house);
            benchmark::DoNotOptimize(dialog.GetObject());
            dialog.Close();
        }
    });
}
BENCHMARK(BM_ObjectTraitsOpenOnAHouse)->Unit(benchmark::kMillisecond);

} // namespace
