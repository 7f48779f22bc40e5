// A scene built in code: a textured box and an animated figure, drawn by the forward
// loop in a real GL context (SDL's offscreen driver with Mesa's software renderer) and
// read back where Project2D says they are; and the same scene headless.

#include "../os/tempdir.h"
#include "media_fixture.h"

#include "platform/engine/vanim.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vforward.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vmeshbuffer.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vscreenmask.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSize = 128;

class SceneApp : public VisionApp_cl {
public:
    std::vector<uint8_t> pixels;
    bool readOk = false;
    void OnFinishScene() override { readOk = VVideo::ReadPixels(0, 0, kSize, kSize, pixels); }
    // r, g, b of a pixel (top-left origin).
    void At(float fx, float fy, int& r, int& g, int& b) const {
        const int x = int(fx), y = int(fy);
        const size_t i = (size_t(y) * kSize + size_t(x)) * 4;
        r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
    }
};

using ostest::ScopedEnv;

class ForwardScene : public MediaTest {
protected:
    VisForwardRenderLoop_cl loop;
    VisBaseEntity_cl* box = nullptr;
    VisBaseEntity_cl* figure = nullptr;
    VisAnimConfig_cl* cfg = nullptr;

    // Camera at the origin looking along +x; the box to the left, the figure to the right.
    void Build() {
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetClearColor(VColorRef(0, 0, 255));
        main->SetFOV(60, 0);
        main->SetSize(kSize, kSize);
        main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
        loop.Install(main);
        box = Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(500, 110, -50),
                                        VisStockMedia::kBoxModel);
        figure = Vision::Game.CreateEntity("VisBaseEntity_cl", VisVector_cl(450, -110, -45),
                                           VisStockMedia::kFigureModel);
        // The figure faces the camera and walks.
        figure->SetRotationMatrix(VisMath_cl::EulerToMatrix(180, 0, 0));
        cfg = VisAnimConfig_cl::CreateSkeletalConfig(figure->GetMesh());
        cfg->AddRef();
        cfg->SetSkeletalAnimInput(VisSkeletalAnimControl_cl::Create(figure->GetMesh()->GetSkeleton(),
                                                                    figure->GetMesh()->GetSequence("walk"),
                                                                    VANIMCTRL_LOOP, 1.0f, true));
        figure->SetAnimConfig(cfg);
    }
    void TearDown() override {
        loop.Uninstall(Vision::Contexts.GetMainRenderContext());
        if (figure && Vision::Game.IsEntityAlive(figure)) figure->SetAnimConfig(nullptr);
        if (cfg) cfg->Release();
        Vision::Game.RemoveAllEntities();
        MediaTest::TearDown();
    }
};

TEST_F(ForwardScene, BoxAndFigureAppearWhereProjectionPutsThem) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ScopedEnv headless("Q4_HEADLESS", nullptr);
    SceneApp app;
    VisAppConfig c;
    c.video.width = kSize, c.video.height = kSize, c.video.vsync = false;
    c.workerThreads = 0, c.sleepMs = 0;
    ASSERT_TRUE(app.InitEngine(c));
    if (VVideo::IsHeadless()) {
        app.DeInitEngine();
        GTEST_SKIP() << "no GL context could be made: " << VVideo::GetHeadlessReason();
    }
    Build();
    ASSERT_TRUE(app.RunFrame());
    ASSERT_TRUE(app.RunFrame());
    ASSERT_TRUE(app.readOk);
    EXPECT_EQ(loop.GetDrawnEntityCount(), 2);

    float bx, by, fx, fy;
    ASSERT_TRUE(Vision::Game.Project2D(box->GetPosition() + VisVector_cl(-50, 0, 50), bx, by));
    ASSERT_TRUE(Vision::Game.Project2D(figure->GetPosition() + VisVector_cl(0, 0, 60), fx, fy));
    ASSERT_LT(bx, kSize / 2.0f); // left half
    ASSERT_GT(fx, kSize / 2.0f); // right half
    int r, g, b;
    // The box's front face: its texture is red and green, lit; no blue background.
    app.At(bx, by, r, g, b);
    EXPECT_GT(r + g, 100) << r << "," << g << "," << b;
    EXPECT_LT(b, 40);
    // The figure's chest: white surface, lit grey.
    app.At(fx, fy, r, g, b);
    EXPECT_GT(r, 80) << r << "," << g << "," << b;
    EXPECT_GT(g, 80);
    EXPECT_LT(std::abs(r - b), 30);
    // Between them and above: the clear colour.
    app.At(kSize / 2.0f, 4, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(b, 255);
    // The walk moved on by two frames' time.
    EXPECT_GT(cfg->GetSkeletalControl()->GetCurrentSequenceTime(), 0.0f);

    // A mesh-buffer quad (unlit, vertex colour in BGRA order) above the middle.
    {
        VisMBVertexDescriptor_t d;
        d.m_iStride = 16, d.m_iPosOfs = 0, d.m_iColorOfs = 12, d.m_bColorBGRA = true;
        auto* mb = new VisMeshBuffer_cl(d, 4, MB_PRIMTYPE_TRISTRIP);
        auto* v = static_cast<uint8_t*>(mb->LockVertices(1));
        const float corners[4][3] = {{0, 15, -15}, {0, -15, -15}, {0, 15, 15}, {0, -15, 15}};
        for (int i = 0; i < 4; ++i) {
            std::memcpy(v + i * 16, corners[i], 12);
            const uint8_t bgra[4] = {0, 0, 255, 255};
            std::memcpy(v + i * 16 + 12, bgra, 4);
        }
        mb->UnLockVertices();
        VisMeshBufferObject_cl quad(mb);
        quad.SetPosition(VisVector_cl(400, 0, 60));
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(loop.GetDrawnMeshObjectCount(), 1);
        float qx, qy;
        ASSERT_TRUE(Vision::Game.Project2D(quad.GetPosition(), qx, qy));
        app.At(qx, qy, r, g, b);
        EXPECT_GT(r, 200) << r << "," << g << "," << b;
        EXPECT_LT(g, 40);
        EXPECT_LT(b, 40);
    }

    // A screen mask in the top left corner: plain white tinted green, opaque.
    {
        VisScreenMask_cl mask;
        mask.AddRef();
        mask.SetPos(8, 8);
        mask.SetTargetSize(16, 16);
        mask.SetColor(VColorRef(0, 255, 0));
        mask.SetTransparency(0);
        ASSERT_TRUE(app.RunFrame());
        EXPECT_EQ(loop.GetDrawnScreenMaskCount(), 1);
        app.At(16, 16, r, g, b);
        EXPECT_EQ(r, 0);
        EXPECT_GT(g, 240);
        app.At(30, 16, r, g, b); // right of it
        EXPECT_LT(g, 10);
    }

    // A directional light shining straight at the box's front face brightens it; once
    // switched off the loop's own light is back.
    {
        app.At(bx, by, r, g, b);
        const int before = r + g;
        VisLightSource_cl* sun = VisLightSource_cl::Create(VisVector_cl(0, 0, 0), VIS_LIGHT_DIRECTED, 0);
        sun->SetRotationMatrix(VisMatrix3x3_cl()); // along +x, into the face at x = -50
        sun->SetMultiplier(2.0f);
        ASSERT_TRUE(app.RunFrame());
        app.At(bx, by, r, g, b);
        EXPECT_GT(r + g, before + 60) << before << " " << r + g;
        sun->SetStatus(false);
        ASSERT_TRUE(app.RunFrame());
        app.At(bx, by, r, g, b);
        EXPECT_NEAR(r + g, before, 4);
        sun->Remove();
    }

    // Hidden entities are not drawn.
    box->SetVisibleBitmask(0);
    ASSERT_TRUE(app.RunFrame());
    app.At(bx, by, r, g, b);
    EXPECT_EQ(b, 255);
    EXPECT_EQ(loop.GetDrawnEntityCount(), 1);
    app.DeInitEngine();
}

TEST_F(ForwardScene, SameSceneRunsHeadless) {
    ScopedEnv headless("Q4_HEADLESS", "1");
    SceneApp app;
    VisAppConfig c;
    c.video.width = kSize, c.video.height = kSize;
    c.workerThreads = 0, c.sleepMs = 0;
    ASSERT_TRUE(app.InitEngine(c));
    ASSERT_TRUE(VVideo::IsHeadless());
    Build();
    // Without a window the scene is drawn for a recorder only.
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(loop.GetDrawnEntityCount(), 0) << "drawn for nobody";
    Vision::Recorder.SetEnabled(true);
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(loop.GetDrawnEntityCount(), 2);
    EXPECT_EQ(loop.GetDrawnTriangleCount(), 12 + 9 * 12);
    float x, y;
    EXPECT_TRUE(Vision::Game.Project2D(box->GetPosition(), x, y));
    // Turned away, behind the camera: culled.
    Vision::Contexts.GetMainRenderContext()->GetCamera()->Set(VisMath_cl::EulerToMatrix(180, 0, 0),
                                                              VisVector_cl(0, 0, 0));
    ASSERT_TRUE(app.RunFrame());
    EXPECT_EQ(loop.GetDrawnEntityCount(), 0);
    EXPECT_FALSE(box->WasVisibleLastFrame());
    Vision::Recorder.SetEnabled(false);
    Vision::Recorder.Clear();
    app.DeInitEngine();
}

} // namespace
