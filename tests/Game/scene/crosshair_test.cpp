// The aiming crosshair: its quad in clip space around the cursor, its textures and
// technique with and without the renderer's screen, and its place in the weather pass.
#include "Game/scene/crosshair.h"
#include "Game/scene/weathercomponent.h"
#include "Game/scene/weatherlayers.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvideo.h"

#include "tests/Game/scene/scenefixture.h"
#include "tests/render/renderer_fixture.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Serves the project's shader library from the source media folder.
class SourceMediaStreams : public IVFileStreamManager {
public:
    // Turns an engine path into one below the source media folder: the device prefix is dropped,
    // backslashes become slashes and leading slashes go, so \shaders\x becomes shaders/x. Success
    // means that bytes arrived, so an empty file is reported as a failure.
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        std::string key = VisFile_cl::StripDevice(name);
        for (char& c : key)
            if (c == '\\') c = '/';
        while (!key.empty() && key[0] == '/') key.erase(0, 1);
        std::ifstream f(std::string(Q4_SOURCE_MEDIA) + "/" + key, std::ios::binary);
        AssignStream(out, f);
        return !out.empty();
    }
    // Reads the whole file to answer, so this agrees with ReadFile: an empty file does not exist.
    bool Exists(const char* name) override {
        std::vector<uint8_t> d;
        return ReadFile(name, d);
    }
};

class CrosshairTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        Vision::File.SetStreamManager(&streams);
        // Any copy that is already loaded is dropped first, so that the load below goes through
        // the stream manager set just above.
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/MapElements"));
        // The old resolution is kept for TearDown. The expected clip space numbers hold for 800 x
        // 600 only.
        width = VVideo::GetXRes();
        height = VVideo::GetYRes();
        VVideo::SetResolution(800, 600);
    }
    // The stream manager is a member of this fixture, so the engine must let go of it before the
    // fixture is destroyed. The base class is taken down last, as it was set up first.
    void TearDown() override {
        VVideo::SetResolution(width, height);
        Vision::Shaders.UnloadShaderLibrary("shaders/MapElements");
        Vision::File.SetStreamManager(nullptr);
        RendererTest::TearDown();
    }
    static std::vector<ECrosshair::Vertex> Vertices(const ECrosshair& c) {
        const VisMeshBuffer_cl* mesh = c.GetMesh();
        // The raw copy relies on the mesh using exactly the layout of the vertex struct, 28 bytes
        // each: three floats of position and two pairs of texture coordinates, which therefore
        // begin at 12 and 20.
        std::vector<ECrosshair::Vertex> out(size_t(mesh->GetVertexCount()));
        std::memcpy(out.data(), mesh->GetVertexData(), out.size() * sizeof(ECrosshair::Vertex));
        return out;
    }
    static const char* TechniqueName(const ECrosshair& c) {
        auto* technique = static_cast<VCompiledTechnique*>(c.GetMesh()->GetDefaultTechnique());
        // Without a technique the name is empty, which matches neither of the names expected
        // below.
        return technique ? technique->GetName() : "";
    }
    SourceMediaStreams streams;
    int width = 0, height = 0;
};

TEST_F(CrosshairTest, AQuadOfTwoHundredPixelsAroundThePositionInClipSpace) {
    ECrosshair c;
    EXPECT_FALSE(c.IsShown()) << "hidden until a person aims";
    const VisMeshBuffer_cl* mesh = c.GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 4);
    EXPECT_EQ(mesh->GetVertexDescriptor().m_iStride, 28);
    EXPECT_EQ(mesh->GetVertexDescriptor().m_iTexCoordOfs[0], 12);
    EXPECT_EQ(mesh->GetVertexDescriptor().m_iTexCoordOfs[1], 20);
    EXPECT_EQ(mesh->GetPrimitiveType(), MB_PRIMTYPE_TRISTRIP);
    EXPECT_EQ(mesh->GetPrimitiveCount(), 2);
    EXPECT_EQ(c.GetMeshObject()->GetOrder(), 0x10000000u);
    EXPECT_EQ(c.GetMeshObject()->GetVisibleBitmask(), weather::kVisibleBit);

    // In clip space x is 400 / 800 * 2 - 1 = 0, and 100 pixels to each side are 0.25. With y
    // pointing up, the top edge at pixel 50 is 1 - 100 / 600 and the bottom edge at pixel 250 is 1
    // - 500 / 600.
    c.SetPosition(400.0f, 150.0f);
    EXPECT_EQ(c.GetX(), 400.0f);
    EXPECT_EQ(c.GetY(), 150.0f);
    const std::vector<ECrosshair::Vertex> v = Vertices(c);
    // Corners (u, v) in the order (0, 0), (0, 1), (1, 0), (1, 1) on an 800 x 600 screen.
    struct Expect {
        float x, y, u, v;
    } expected[] = {{-0.25f, 1.0f - 100.0f / 600.0f, 0, 0},
                    {-0.25f, 1.0f - 500.0f / 600.0f, 0, 1},
                    {0.25f, 1.0f - 100.0f / 600.0f, 1, 0},
                    {0.25f, 1.0f - 500.0f / 600.0f, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v[size_t(i)].x, expected[i].x, 1e-5f);
        EXPECT_NEAR(v[size_t(i)].y, expected[i].y, 1e-5f);
        EXPECT_EQ(v[size_t(i)].z, 0.0f);
        EXPECT_EQ(v[size_t(i)].u0, expected[i].u);
        EXPECT_EQ(v[size_t(i)].v0, expected[i].v);
        // The second pair is the same at all four corners: the position as a fraction of the
        // screen, 400 / 800 and 150 / 600.
        EXPECT_NEAR(v[size_t(i)].u1, 0.5f, 1e-6f);
        EXPECT_NEAR(v[size_t(i)].v1, 0.25f, 1e-6f);
    }
    // Showing changes nothing of the quad.
    c.Show();
    EXPECT_TRUE(c.IsShown());
    const std::vector<ECrosshair::Vertex> again = Vertices(c);
    EXPECT_EQ(std::memcmp(again.data(), v.data(), v.size() * sizeof(ECrosshair::Vertex)), 0);
}

TEST_F(CrosshairTest, WithoutAScreenTextureItDrawsTheSimpleTechnique) {
    // The texture is registered under the crosshair's file name before the crosshair is made, so
    // the crosshair picks up this very object. The extra reference keeps it alive until the
    // crosshair is gone.
    VTextureObject* picture =
        Vision::TextureManager.Create2DTextureObject("base:textures/crosshair.dds", 4, 4, 1, VTF_R8G8B8A8, 0);
    picture->AddRef();
    {
        ECrosshair c;
        EXPECT_EQ(c.GetMesh()->GetChannelTexture(0), nullptr);
        EXPECT_EQ(c.GetMesh()->GetChannelTexture(1), picture);
        EXPECT_STREQ(TechniqueName(c), "crosshair_simple");
    }
    picture->Release();
}

TEST_F(CrosshairTest, WithTheRenderersScreenInChannelZeroItDrawsTheFullTechnique) {
    // The renderer has to exist before the crosshair is built, because its accumulation target is
    // what the crosshair puts into channel 0.
    Make();
    ECrosshair c;
    EXPECT_EQ(c.GetMesh()->GetChannelTexture(0), renderer->GetAccumulationTarget());
    EXPECT_STREQ(TechniqueName(c), "crosshair");
}

TEST_F(CrosshairTest, TheWeatherPassGathersAShownCrosshairAfterTheLayers) {
    Make();
    scenetest::ScopedScene scene;
    EWeatherComponent* weather = scene->mWeather;
    ASSERT_NE(weather, nullptr);
    // A storm with some intensity is gathered, so the single entry counted before the crosshair
    // appears is the storm.
    scene->mStorm->SetIntensity(0.5f);
    weather->Execute();
    EXPECT_EQ(weather->GetCollection()->GetNumEntries(), 1) << "no crosshair yet";

    ECrosshair* crosshair = scene->CreateCrosshair();
    // The pass gathers afresh on every run: the count stays at 1 here instead of adding up.
    weather->Execute();
    EXPECT_EQ(weather->GetCollection()->GetNumEntries(), 1) << "a hidden crosshair stays out";
    crosshair->Show();
    weather->Execute();
    ASSERT_EQ(weather->GetCollection()->GetNumEntries(), 2);
    EXPECT_EQ(weather->GetCollection()->GetEntry(0), scene->mStorm->GetMeshObject());
    EXPECT_EQ(weather->GetCollection()->GetEntry(1), crosshair->GetMeshObject());
    // Without intensity the storm drops out and the crosshair moves up to entry 0, so it is
    // gathered even when no layer is.
    scene->mStorm->SetIntensity(0.0f);
    weather->Execute();
    ASSERT_EQ(weather->GetCollection()->GetNumEntries(), 1);
    EXPECT_EQ(weather->GetCollection()->GetEntry(0), crosshair->GetMeshObject());
}

} // namespace
