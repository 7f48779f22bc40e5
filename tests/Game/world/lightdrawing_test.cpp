// Where the batches of lights and rings are drawn in a frame of the deferred renderer: the
// lights' batch in the translucency loop's stage 32768 (after the hook of stage 2048, before
// its own), the ring's in the final output pass after the picture, once.

#include "Game/world/highlightring.h"
#include "app/EngineApp.h"
#include "platform/engine/media_fixture.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vshader.h"
#include "platform/os/files.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "tests/Game/world/lighttestkit.h"
#include "tests/support/filebytes.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> LightdrawingSourceMedia(const char* name) {
    std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + name, std::ios::binary);
    return ReadStreamAs<std::vector<uint8_t>>(f);
}

class LightDrawingTest : public lighttest::LightTest {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("q4_lightdraw_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        os::InvalidatePathCache();
        EngineAppOptions options;
        options.savedDataFolder = folder.string();
        options.moduleName = "q4lightdrawtest";
        options.changeDirectory = false;
        options.frameSleepMs = 0;
        options.headless = true;
        ASSERT_EQ(app.Init(options), EngineApp::kInitOk);
        for (const char* f :
             {"shaders/MapElements.ShaderLib", "shaders/glsl/terrain.vert", "shaders/glsl/terrain.frag",
              "shaders/glsl/fakelight.vert", "shaders/glsl/fakelight.frag", "shaders/glsl/highlighting.vert"})
            streams.Put(f, LightdrawingSourceMedia(f));
        Vision::File.SetStreamManager(&streams);
        // Read afresh: a library loaded by another test without these files is kept
        // with passes that cannot draw.
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/MapElements"));
        LightTest::SetUp();
        camera->SetPosition(VisVector_cl(0, 0, 0));
        camera->SetRotationMatrix(VisMatrix3x3_cl());
        // What the view takes in, whatever an earlier test left.
        for (VisRenderContext_cl* c :
             {Vision::Contexts.GetMainRenderContext(), app.GetRenderer()->GetGBufferContext()}) {
            float n, f;
            c->GetClipPlanes(n, f);
            clips.push_back({c, n, f});
            c->SetClipPlanes(10.0f, 50000.0f);
        }
    }
    void TearDown() override {
        for (const Clip& c : clips) c.context->SetClipPlanes(c.nearClip, c.farClip);
        LightTest::TearDown();
        Vision::Recorder.SetEnabled(false);
        Vision::Recorder.Clear();
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        Vision::File.SetStreamManager(nullptr);
        app.DeInit();
        fs::remove_all(folder);
    }

    struct Clip {
        VisRenderContext_cl* context;
        float nearClip, farClip;
    };
    std::vector<Clip> clips;
    MemoryStreams streams;
    EngineApp app;
    fs::path folder;
};

TEST_F(LightDrawingTest, LightsDrawInStage32768AndRingsOnceInTheFinalPass) {
    scene->SetTimeOfDay(22, 0, 0);
    Batcher().SetEnabled(true);
    ELightDefinition& d = Def();
    d.mRadiate = true;
    ELightSource& a = Light(d);
    ELightSource& b = Light(d);
    a.SetPosition(VisVector_cl(1000, 0, 0));
    b.SetPosition(VisVector_cl(1000, 300, 0));
    a.Update();
    b.Update();
    EHighlightRing ring;
    ring.Show();
    ring.mOpacity = 1.0f;
    ring.mScreenX = ring.mScreenY = 10.0f;
    // A frame lets the G-buffer view take in the camera; the batches are rebuilt as the
    // scene's render preparation does, then the next frame is recorded.
    ASSERT_TRUE(app.RunFrame());
    Batcher().Rebuild();

    Vision::Recorder.Clear();
    Vision::Recorder.SetEnabled(true);
    ASSERT_TRUE(app.RunFrame());
    Vision::Recorder.SetEnabled(false);
    const std::vector<std::string> lines = Vision::Recorder.GetLines();
    auto find = [&](const std::string& line, size_t from = 0) {
        return size_t(std::find(lines.begin() + long(from), lines.end(), line) - lines.begin());
    };
    const size_t lights = find("draw 'fakelight'#0 triangles 4");
    std::string draws;
    for (const std::string& line : lines)
        if (line.rfind("draw", 0) == 0 || line.rfind("hook", 0) == 0 || line.rfind("context", 0) == 0)
            draws += line + "\n";
    ASSERT_LT(lights, lines.size()) << "two lights, one draw\n" << draws;
    EXPECT_EQ(find("draw 'fakelight'#0 triangles 4", lights + 1), lines.size()) << "drawn once";
    EXPECT_LT(find("hook 2048"), lights);
    EXPECT_GT(find("hook 32768"), lights);
    const size_t rings = find("draw 'highlighting'#0 triangles 2");
    ASSERT_LT(rings, lines.size());
    EXPECT_GT(rings, lights) << "after the scene, in the final pass";
    EXPECT_EQ(find("draw 'highlighting'#0 triangles 2", rings + 1), lines.size()) << "drawn once";
}

} // namespace
