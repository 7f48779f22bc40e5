// Every test ends with the variables back at their defaults, the engine's entity classes
// made by name, the shader libraries loaded, no effects manager of its own, the file
// devices, the current folder and the main view (its camera, size, angle and depth) as the
// test found them. A test that changes one
// and does not put it back would otherwise change the tests that run after it in the same
// process, in whatever order they run:
// - the game speed, a detail level, a cheat;
// - the game's entity classes, with which the world's objects get engine entities of their
//   own;
// - a library read while the test's own files were there: a later test finds its effects
//   without their sources and builds passes from them that cannot draw;
// - the effects manager's templates, and the "base" device a started engine leaves: a later
//   test's muzzle flash is then a real effect from the media that nothing ages, where
//   without them it is a stand-in that ends at once;
// - the camera a picture was taken with.
#include "Game/particles/ParticleManager.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtypes.h"
#include "platform/os/folders.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class VariableReset : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        const VTypeManager& types = Vision::GetTypeManager();
        mTypes.clear();
        for (int i = 0; i < types.GetTypeCount(); ++i) mTypes.push_back(types.GetType(i));
        mParticles = ParticleManager::Exists();
        mDevices.clear();
        for (int i = 0; i < BLFileSystem::GetDeviceCount(); ++i) {
            const BLDevice* d = BLFileSystem::GetDevice(i);
            Device device{d->GetName(), d->GetFolder(), {}};
            for (int m = 0; m < d->GetMountCount(); ++m) device.mounts.push_back(d->GetMount(m));
            mDevices.push_back(std::move(device));
        }
        mRoot = BLFileSystem::GetRootPath();
        mFolder = os::GetCurrentDirectory();
        mLibraries.clear();
        for (int i = 1; i < Vision::Shaders.GetLibraryCount(); ++i)
            mLibraries.push_back(Vision::Shaders.GetLibraryKey(i));
        mMain = Vision::Contexts.GetMainRenderContext();
        if (mMain) {
            mCameraObject = mMain->GetCamera();
            mCamera = *mCameraObject;
            mMain->GetSize(mWidth, mHeight);
            mMain->GetFOV(mFovX, mFovY);
            mMain->GetClipPlanes(mNear, mFar);
        }
    }
    void OnTestEnd(const testing::TestInfo&) override {
        GetVariableManager()->ForEach([](BLVariable* v) {
            if (v && !v->IsReadOnly() && !v->IsOverridden() && v->DiffersFrom(v->GetDefault().GetText()))
                v->ResetToDefault();
        });
        VTypeManager& types = Vision::GetTypeManager();
        std::vector<const VType*> added;
        // Only the entity classes, which the game registers at each start: others (the
        // renderer's pass classes) are registered once for the whole process.
        for (int i = 0; i < types.GetTypeCount(); ++i)
            if (const VType* t = types.GetType(i);
                t->IsDerivedFrom(&VisBaseEntity_cl::classVisBaseEntity_cl) &&
                std::find(mTypes.begin(), mTypes.end(), t) == mTypes.end())
                added.push_back(t);
        for (const VType* t : added) types.UnregisterType(t);
        for (const VType* t : mTypes) types.RegisterType(t);
        if (!mParticles && ParticleManager::Exists()) ParticleManager::DestroyInstance();
        BLFileSystem::RemoveAllDevices();
        for (const Device& d : mDevices) BLFileSystem::AddDevice(d.name, d.folder);
        for (const Device& d : mDevices)
            for (const BLWString& m : d.mounts) BLFileSystem::AddMount(d.name, m);
        BLFileSystem::SetRootPath(mRoot);
        if (os::GetCurrentDirectory() != mFolder) os::SetCurrentDirectory(mFolder);
        std::vector<std::string> loaded;
        for (int i = 1; i < Vision::Shaders.GetLibraryCount(); ++i)
            loaded.push_back(Vision::Shaders.GetLibraryKey(i));
        for (const std::string& key : loaded)
            if (std::find(mLibraries.begin(), mLibraries.end(), key) == mLibraries.end())
                Vision::Shaders.UnloadShaderLibrary(key.c_str());
        if (mMain && mMain == Vision::Contexts.GetMainRenderContext()) {
            mMain->SetCamera(mCameraObject);
            *mCameraObject = mCamera;
            mMain->SetSize(mWidth, mHeight);
            mMain->SetFOV(mFovX, mFovY);
            mMain->SetClipPlanes(mNear, mFar);
        }
    }
    std::vector<const VType*> mTypes;
    std::vector<std::string> mLibraries;
    bool mParticles = false;
    struct Device {
        BLWString name, folder;
        std::vector<BLWString> mounts;
    };
    std::vector<Device> mDevices;
    BLWString mRoot;
    std::string mFolder;
    VisRenderContext_cl* mMain = nullptr;
    VisContextCamera_cl* mCameraObject = nullptr;
    VisContextCamera_cl mCamera;
    int mWidth = 0, mHeight = 0;
    float mFovX = 0.0f, mFovY = 0.0f, mNear = 0.0f, mFar = 0.0f;
};

const bool g_variableResetInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new VariableReset);
    return true;
}();

} // namespace
