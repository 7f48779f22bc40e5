// The editor's map file with 5,000 objects of three prototypes and 200 paths: one save
// through the editor's writer and one load through its reader.

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/run/MapFile.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/state/camera.h"
#include "platform/os/files.h"
#include "re_dodeziz/file.h"
#include "re_dodeziz/filesystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// A temporary modification with three prototypes, mounted as "mod:" while it lives.
class BenchMod {
public:
    // Builds a folder that carries the process id, so two runs at the same time don't write into
    // each other's files, then fills it and mounts it. The files must exist before the prototype
    // manager scans the device.
    BenchMod() {
        mRoot = std::filesystem::temp_directory_path() / ("q4benchmap_" + std::to_string(::getpid()));
        for (const char* name : {"crate", "bench", "lamp"}) {
            const std::filesystem::path file =
                mRoot / "Prototypes/Objects/Misc" / (std::string(name) + ".q4p");
            std::filesystem::create_directories(file.parent_path());
            std::ofstream out(file, std::ios::binary);
            const std::string xml = std::string("<Prototype Name=\"") + name + "\"></Prototype>";
            // The files are UTF-16 little-endian. FF FE is the byte order mark, and the loop then
            // gives each ASCII character a zero high byte, so '<' is written as 3C 00.
            out.put(char(0xFF)).put(char(0xFE));
            for (char c : xml) out.put(c).put(0);
        }
        // The files were written through the standard library and not through the os layer, so its
        // cached paths are dropped before the device is used.
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"mod", BLWString((mRoot.string() + "/").c_str()));
    }
    // Unmounts the device before its folder is deleted. The error_code overload reports a failed
    // removal in ec where the other overload would throw out of a destructor.
    ~BenchMod() {
        BLFileSystem::RemoveDevice(u"mod");
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
        os::InvalidatePathCache();
    }
    std::string File(const char* name) const { return (mRoot / name).string(); }

private:
    std::filesystem::path mRoot;
};

// Places the objects in rows of 100, 150 units apart, cycling through the three prototypes. Object
// 250 gets names[1] and stands at x = 50 * 150 = 7500, y = 2 * 150 = 300. A null prototype ends
// the fill at once, before the paths are made.
void Fill(EScene& scene) {
    const char16_t* names[] = {u"mod:Prototypes/Objects/Misc/crate.q4p",
                               u"mod:Prototypes/Objects/Misc/bench.q4p",
                               u"mod:Prototypes/Objects/Misc/lamp.q4p"};
    for (int i = 0; i < 5000; ++i) {
        EPrototype* prototype = GetPrototypeManager()->GetPrototype(BLWString(names[i % 3]));
        if (!prototype) return;
        EGenericObject* object = scene.CreateObjectFromPrototype(prototype, -1);
        object->LoadModel(nullptr);
        object->mPosition = VisVector_cl(float(i % 100) * 150.0f, float(i / 100) * 150.0f, 0, 1);
        scene.AddActor(object, false);
    }
    // Two-point paths side by side: route i runs from y = 0 to y = 500 at x = i * 50, so the last
    // one, route199, lies at x = 9950.
    for (int i = 0; i < 200; ++i) {
        EPath* path = scene.CreatePath();
        path->SetName(BLWString(("route" + std::to_string(i)).c_str()));
        path->mPoints.AddPoint(VisVector_cl(float(i) * 50.0f, 0, 0), false);
        path->mPoints.AddPoint(VisVector_cl(float(i) * 50.0f, 500, 0), false);
    }
}

void BM_MapSaveLoad(benchmark::State& state) {
    // The type manager is shared by the whole program, so the entity type is registered only when
    // no earlier benchmark has done it.
    if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
        Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
    BenchMod mod;
    // The manager is made anew after the device is mounted, so the scan starts without prototypes
    // left by an earlier benchmark.
    EPrototypeManager::DestroyInstance();
    GetPrototypeManager()->Rescan();
    DestroyNamedCameras();
    {
        // The scene lives in its own block, so it is gone before the cameras and the prototype
        // manager are torn down below.
        auto scene = std::make_unique<EScene>();
        SetScene(scene.get());
        Fill(*scene);
        const BLWString path(mod.File("bench.q4m").c_str());
        for (auto _ : state) {
            BLFile* out = BLFileSystem::Open(path, BLFM_WRITE, true, 0);
            const bool written = out && WriteMapFile(out, *scene);
            BLFileSystem::Close(&out);
            // The writer has been closed by now, so the reader opens a finished file. The load
            // goes into the scene that was just saved, which means a later iteration saves what
            // the previous load left there.
            BLFile* in = BLFileSystem::Open(path, BLFM_READ, true, 0);
            const bool read = in && ReadMapFile(in, *scene);
            BLFileSystem::Close(&in);
            // A file that didn't open counts as a failure too, through the null tests above. The
            // error ends the loop after the current pass.
            if (!written || !read) state.SkipWithError("the map did not save and load");
            benchmark::DoNotOptimize(scene->mGameObjects.GetCount());
        }
        // Clears the global scene pointer before the unique_ptr destroys the scene, so it never
        // points at freed memory.
        SetScene(nullptr);
    }
    DestroyNamedCameras();
    // The manager goes while "mod:" is still mounted, since the BenchMod is destroyed when the
    // function returns.
    EPrototypeManager::DestroyInstance();
}
BENCHMARK(BM_MapSaveLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
