#pragma once
// Render tests: the engine's test media in memory (see media_fixture.h) plus the
// program's shader libraries from the source media folder, an application object for
// the shader provider, and the render recorder switched on.

#include "platform/engine/media_fixture.h"

#include "platform/engine/vapp.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vshader.h"
#include "tests/support/filebytes.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rendertest {

inline std::vector<uint8_t> ReadSource(const std::string& relative) {
    std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + relative, std::ios::binary);
    return ReadStreamAs<std::vector<uint8_t>>(f);
}

// Every library of the render pipeline the tests may load.
inline const char* const kLibraries[] = {"DeferredShading",
                                         "BaseShaders",
                                         "DeferredShadingLights",
                                         "Shadow",
                                         "vmFullbright",
                                         "vmDiffuse",
                                         "vmBumpDiffuse",
                                         "vmSpecular",
                                         "vmBumpSpecular",
                                         "vmBumpSpecularMap",
                                         "vmBumpSpecularMapParallax"};

inline void UnloadLibraries() {
    for (const char* l : kLibraries)
        Vision::Shaders.UnloadShaderLibrary((std::string("\\shaders\\") + l).c_str());
}

// A 1 x 1 uncompressed 32-bit TGA of one colour.
inline std::vector<uint8_t> SolidTga(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = 1, t[14] = 1;
    t[16] = 32, t[17] = 8;
    t.insert(t.end(), {b, g, r, a});
    return t;
}

} // namespace rendertest

class RenderTest : public MediaTest {
protected:
    VisionApp_cl app;
    void SetUp() override {
        MediaTest::SetUp();
        Vision::SetApplication(&app);
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(Q4_SOURCE_MEDIA) + "/shaders/glsl"))
            streams.Put(("shaders/glsl/" + entry.path().filename().string()).c_str(),
                        rendertest::ReadSource("shaders/glsl/" + entry.path().filename().string()));
        for (const char* l : rendertest::kLibraries) {
            const std::string name = std::string("shaders/") + l + ".ShaderLib";
            streams.Put(name.c_str(), rendertest::ReadSource(name));
        }
        rendertest::UnloadLibraries();
        Vision::Shaders.GetGlobalTechniqueConfig()->SetInclusionTags("");
        Vision::Recorder.Clear();
        Vision::Recorder.SetEnabled(true);
    }
    void TearDown() override {
        Vision::Recorder.SetEnabled(false);
        Vision::Recorder.Clear();
        rendertest::UnloadLibraries();
        app.SetShaderProvider(nullptr);
        Vision::SetApplication(nullptr);
        MediaTest::TearDown();
    }
    static std::vector<uint8_t> Bytes(const char* text) {
        return std::vector<uint8_t>(text, text + std::char_traits<char>::length(text));
    }
    // Makes a library unreadable (the next load of it fails).
    void Hide(const char* library) {
        streams.files.erase(VisFile_cl::MakeKey((std::string("shaders/") + library + ".ShaderLib").c_str()));
    }
};
