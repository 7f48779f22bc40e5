// The map objects window: its tree made anew over 5,000 placed objects of 300 prototypes
// (as after a map load or a grouping switch), and the prototype list written for a map
// that uses 300 prototypes.

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/state/camera.h"
#include "editor/framework/editor.h"
#include "editor/framework/objectoverview.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XPaint.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A scene of `objects` objects spread over `prototypes` prototypes, with a shown overview.
struct OverviewBench {
    // Brings up the toolkit, then the scene, prototypes, objects and overview, in that order,
    // since the later steps use the earlier ones. Objects take prototypes in turn: with 300
    // prototypes and 5,000 objects, the first 200 prototypes get 17 objects and the other 100 get
    // 16.
    OverviewBench(int prototypes, int objects) {
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        g_pXGraphics = new XGraphics();
        g_pXSkin = new XSkin();
        // The pointer isn't kept here; the destructor frees the desktop through g_pXDesktop.
        new XDesktop();
        EEditor::SetDialogFolder(Q4_SOURCE_MEDIA "/xgui/dialogs/");
        DestroyNamedCameras();
        EScene::SetEditorRunning(true);
        scene = std::make_unique<EScene>();
        SetScene(scene.get());
        for (int i = 0; i < prototypes; ++i) {
            const std::string number = std::to_string(i);
            // Decimal digits are plain ASCII, so widening them character by character gives valid
            // UTF-16.
            const std::u16string name = u"kind" + std::u16string(number.begin(), number.end());
            // The prototypes are built in memory and owned by kinds, not by the prototype manager.
            // The objects are created from raw pointers to them, so kinds has to outlive the
            // scene.
            kinds.push_back(std::make_unique<EPrototype>(
                EPrototype::kObject, BLWString(u"Misc"), BLWString(name.c_str()),
                BLWString((u"mod:" + name + u".q4p").c_str()), EPrototype::New{}));
            kinds.back()->mModelName = BLWString((u"models/" + name + u".model").c_str());
        }
        for (int i = 0; i < objects; ++i) {
            EGenericObject* object =
                scene->CreateObjectFromPrototype(kinds[size_t(i % prototypes)].get(), -1);
            object->mName = BLWString(u"object");
            scene->AddActor(object, false);
        }
        overview = std::make_unique<EObjectOverview>();
        overview->GetHolder()->GetDialog()->SetVisible(true);
    }
    // Takes things down from the user to the used: the overview, the global scene pointer, the
    // scene, and then the prototypes its objects were made from. The toolkit goes last, in the
    // reverse of the order it was made.
    ~OverviewBench() {
        overview.reset();
        SetScene(nullptr);
        scene.reset();
        kinds.clear();
        EScene::SetEditorRunning(false);
        delete g_pXDesktop;
        delete g_pXSkin;
        g_pXSkin = nullptr;
        delete g_pXGraphics;
        g_pXGraphics = nullptr;
    }
    // Declared in order of dependence, so the members' own destruction, which runs backwards,
    // would also drop the overview first and the prototypes last.
    std::vector<std::unique_ptr<EPrototype>> kinds;
    std::unique_ptr<EScene> scene;
    std::unique_ptr<EObjectOverview> overview;
};

// The scene is set up once, outside the loop. The rebuild leaves the objects as they are, so the
// iterations work on the same 5,000.
void BM_OverviewRebuild(benchmark::State& state) {
    OverviewBench bench(300, 5000);
    for (auto _ : state) {
        bench.overview->Rebuild();
        benchmark::DoNotOptimize(bench.overview->GetCount(EObjectOverview::kObjects));
    }
}
BENCHMARK(BM_OverviewRebuild)->Unit(benchmark::kMillisecond);

void BM_InfoDump(benchmark::State& state) {
    // As many objects as prototypes: object i uses prototype i, so all 300 are in use with the
    // smallest possible scene.
    OverviewBench bench(300, 300);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "q4_bench_infodump";
    std::filesystem::create_directories(folder);
    // The variable is a global setting. It points into the temporary folder for the run and is
    // reset before that folder is deleted, so it doesn't go on naming a folder that is gone.
    fs_execdir.SetString((folder.string() + "/").c_str());
    for (auto _ : state) benchmark::DoNotOptimize(bench.overview->DumpInfo());
    fs_execdir.ResetToDefault();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_InfoDump)->Unit(benchmark::kMillisecond);

} // namespace
