#pragma once
// Helpers of the particle tests: a temporary "base:" folder with effect files, the
// manager cleared around each test, the main camera placed, frame steps with a chosen
// frame time and game speed, the console's lines and the random generator's reference.

#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/particles/ParticleLayer.h"
#include "Game/particles/ParticleManager.h"
#include "Game/particles/RendererParticleHooks.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vstockmedia.h"
#include "platform/os/files.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fxtest {

// The C runtime's generator, written out here so that expected draws are computed from
// the algorithm and not copied from the code under test.
struct MsvcLcg {
    uint32_t state = 1;
    int Next() {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    }
    float Unit() { return float(Next()) / 32767.0f; }
    float Signed() { return float(Next()) / 16383.5f - 1.0f; }
};

// The console's lines as printed (channel character first), without empty slots.
inline std::vector<std::string> ConsoleLines() {
    std::vector<std::string> out;
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (lines[i]) out.emplace_back(lines[i]->GetText());
    return out;
}

inline int CountConsoleLines(const std::string& text) {
    int n = 0;
    for (const std::string& line : ConsoleLines()) n += line == text;
    return n;
}

// Media for the engine: every texture it asks for exists (a small DDS, or a one-pixel TGA
// for ".tga" names), so that a loaded texture carries the name it was asked for.
class AnyTextureStreams : public IVFileStreamManager {
public:
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        const std::string n = name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".tga") == 0) {
            out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 8, 255, 255, 255, 255};
            return true;
        }
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".dds") == 0) {
            out = VisStockMedia::MakeBoxTexture();
            return true;
        }
        return Vision::File.GetDiskManager().ReadFile(name, out);
    }
    bool Exists(const char* name) override {
        std::vector<uint8_t> bytes;
        return ReadFile(name, bytes);
    }
};

// A renderer with a deferred particle component and a distortion pass.
class FullRenderer : public RendererParticleHooks {
public:
    VisMeshBufferObjectCollection_cl particles, distortion;
    VisMeshBufferObjectCollection_cl* GetParticleCollection() override { return &particles; }
    VisMeshBufferObjectCollection_cl* GetDistortionCollection() override { return &distortion; }
};

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        mRoot = std::filesystem::temp_directory_path() /
                ("q4fx_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(mRoot / "Emitters");
        os::InvalidatePathCache();
        BLFileSystem::AddDevice(u"base", BLWString((mRoot.string() + "/").c_str()));
        GetConsole()->Clear();
        Vision::File.SetStreamManager(&mStreams);
        ParticleManager::DestroyInstance();
        ParticleManager& m = ParticleManager::Instance();
        m.SetGameMode(true);
        m.SetFrameTime(0.01f, 1.0f);
        m.GetRandom().Seed(1);
        // The camera stands at -1000 on x and looks along +x, so effects placed near the
        // origin are in view.
        VisContextCamera_cl* camera = Vision::GetMainCamera();
        mOldCameraPos = camera->GetPosition();
        mOldCameraRot = camera->GetRotationMatrix();
        camera->Set(VisMatrix3x3_cl(), VisVector_cl(-1000, 0, 0));
    }
    void TearDown() override {
        ParticleManager::DestroyInstance();
        Vision::File.SetStreamManager(nullptr);
        RendererParticleHooks::Install(nullptr);
        Vision::GetMainCamera()->Set(mOldCameraRot, mOldCameraPos);
        BLFileSystem::RemoveDevice(u"base");
        std::error_code ec;
        std::filesystem::remove_all(mRoot, ec);
        os::InvalidatePathCache();
    }

    ParticleManager& Manager() { return ParticleManager::Instance(); }

    // An effect file of that name in "base:Emitters/", from ASCII XML stored as UTF-16.
    void WriteEffect(const std::string& name, const std::string& xml) {
        std::vector<uint8_t> bytes = {0xFF, 0xFE};
        for (char c : xml) bytes.push_back(uint8_t(c)), bytes.push_back(0);
        std::ofstream out(mRoot / "Emitters" / (name + ".xml"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        os::InvalidatePathCache();
    }
    // One layer whose children are the given XML.
    void WriteLayer(const std::string& name, const std::string& layerXml) {
        WriteEffect(name, "<effect soft=\"0\"><layer>" + layerXml + "</layer></effect>");
    }
    std::string Disk(const std::string& relative) const { return (mRoot / relative).string(); }

    // Runs n frames of frameTime seconds at the game speed through the manager.
    void Frames(int n, float frameTime = 0.01f, float speed = 1.0f) {
        Manager().SetFrameTime(frameTime, speed);
        for (int i = 0; i < n; ++i) Manager().Update();
    }

    AnyTextureStreams mStreams;
    std::filesystem::path mRoot;
    VisVector_cl mOldCameraPos;
    VisMatrix3x3_cl mOldCameraRot;
};

} // namespace fxtest
