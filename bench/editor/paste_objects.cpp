// The object clipboard: 500 copied objects, each with a child model, pasted as new
// objects in one undo step.

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/scene/undo.h"
#include "Game/state/camera.h"
#include "editor/framework/objectclipboard.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A temporary modification with a crate and its lid, mounted as "mod:" while it lives.
class PasteMod {
public:
    // Writes the two prototypes before mounting the folder. The crate's child entry names lid.q4p
    // by its "mod:" path, so it can be resolved only once the device is mounted. The process id
    // keeps simultaneous runs apart.
    PasteMod() {
        mRoot = std::filesystem::temp_directory_path() / ("q4benchpaste_" + std::to_string(::getpid()));
        Write("crate", "<Prototype Name=\"crate\"><Children><Child Type=\"0\" ID=\"5\" "
                       "Filename=\"mod:Prototypes/Objects/Misc/lid.q4p\"/></Children></Prototype>");
        Write("lid", "<Prototype Name=\"lid\"></Prototype>");
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"mod", BLWString((mRoot.string() + "/").c_str()));
    }
    // Unmounts before deleting, and takes a removal error in ec so that it doesn't throw from the
    // destructor.
    ~PasteMod() {
        BLFileSystem::RemoveDevice(u"mod");
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
        os::InvalidatePathCache();
    }

private:
    // Writes xml as UTF-16 little-endian: the byte order mark FF FE, then each byte followed by
    // zero. That is correct for ASCII text only, since a multi-byte UTF-8 character would be split
    // into separate units.
    void Write(const char* name, const std::string& xml) {
        const std::filesystem::path file = mRoot / "Prototypes/Objects/Misc" / (std::string(name) + ".q4p");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.put(char(0xFF)).put(char(0xFE));
        for (char c : xml) out.put(c).put(0);
    }
    std::filesystem::path mRoot;
};

void BM_PasteObjects(benchmark::State& state) {
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    PasteMod mod;
    EPrototypeManager::DestroyInstance();
    // Has to come after the mount, since the prototypes to be found are the files on "mod:".
    GetPrototypeManager()->Rescan();
    DestroyNamedCameras();
    // As in the editor: the scene keeps removed objects for the undo steps that hold them.
    EScene::SetEditorRunning(true);
    {
        auto scene = std::make_unique<EScene>();
        SetScene(scene.get());
        EPrototype* crate =
            GetPrototypeManager()->GetPrototype(BLWString(u"mod:Prototypes/Objects/Misc/crate.q4p"));
        // Objects stand 25 to a row, 100 units apart, so number 60 is at x = 1000, y = 200. A
        // missing crate prototype or an object of another type ends the loop early; the count
        // check below then catches it.
        for (int i = 0; crate && i < 500; ++i) {
            auto* object = dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(crate, -1));
            if (!object) break;
            object->SetPositionVector(VisVector_cl(float(i % 25) * 100.0f, float(i / 25) * 100.0f, 0));
            scene->Select(object, false);
        }
        EObjectClipboard clipboard;
        clipboard.Copy();
        // An error raised before the loop keeps its body from running, so a short copy is never
        // measured as if it were the full 500.
        if (clipboard.GetCount() != 500) state.SkipWithError("the objects were not copied");
        for (auto _ : state) {
            clipboard.Paste();
            benchmark::DoNotOptimize(scene->mGameObjects.GetCount());
            state.PauseTiming();
            // The new objects leave with their step.
            EUndoDialog::Undo();
            // The undone step still holds the pasted objects. Clearing the history lets go of
            // them, so each pass starts with the 500 originals and an empty history, and memory
            // doesn't grow with the passes.
            ClearUndoHistory();
            state.ResumeTiming();
        }
        // The undo steps refer to objects of this scene, so the history is emptied before the
        // scene is cleared and destroyed.
        ClearUndoHistory();
        scene->Clear();
        SetScene(nullptr);
    }
    // The flag governs how the scene treats removed objects, so it stays on until the scene is
    // gone.
    EScene::SetEditorRunning(false);
    DestroyNamedCameras();
    EPrototypeManager::DestroyInstance();
}
BENCHMARK(BM_PasteObjects)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
