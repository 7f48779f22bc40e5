#pragma once
// A scene installed as the process-wide one for a test, over a temporary modification
// folder mounted as "mod:", and actors that count their destruction.

#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/state/camera.h"
#include "platform/os/files.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/string.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace scenetest {

// A temporary folder mounted as "mod:" while the object lives.
class TempMod {
public:
    TempMod() {
        static int counter = 0;
        mRoot = std::filesystem::temp_directory_path() /
                ("q4mod_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mRoot / "Specs");
        BLFileSystem::RemoveDevice(u"mod");
        BLFileSystem::AddDevice(u"mod", BLWString((mRoot.string() + "/").c_str()));
        os::InvalidatePathCache();
    }
    ~TempMod() {
        BLFileSystem::RemoveDevice(u"mod");
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
        os::InvalidatePathCache();
    }
    // Writes text (UTF-8) to a path below the folder.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream out(mRoot / relative, std::ios::binary);
        out << text;
        out.close();
        os::InvalidatePathCache();
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(mRoot / relative); }
    std::filesystem::path Path(const std::string& relative) const { return mRoot / relative; }

private:
    std::filesystem::path mRoot;
};

// Installs a new scene as the process-wide one and removes it again.
class ScopedScene {
public:
    ScopedScene() {
        // A camera left filed by an earlier scene would keep the name "SceneCamera".
        DestroyNamedCameras();
        mScene = std::make_unique<EScene>();
        SetScene(mScene.get());
    }
    ~ScopedScene() {
        SetScene(nullptr);
        mScene.reset();
        // Each test's scene files its own camera.
        DestroyNamedCameras();
    }
    EScene* operator->() const { return mScene.get(); }
    EScene& operator*() const { return *mScene; }
    EScene* get() const { return mScene.get(); }
    void Destroy() {
        SetScene(nullptr);
        mScene.reset();
    }

private:
    std::unique_ptr<EScene> mScene;
};

// A plain actor of any type bit that counts how many of its kind were destroyed.
class CountedActor : public Actor {
public:
    explicit CountedActor(uint32_t type, int32_t id = -1) : Actor(type) { mID = id; }
    ~CountedActor() override { ++sDestroyed; }
    static inline int sDestroyed = 0;
};

} // namespace scenetest
