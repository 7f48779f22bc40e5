// The application's render pipeline: the final pass and the passes' quality chosen at
// start-up, tone mapping values handed on, scratch render targets and the shared resource cache.

#include "Game/state/GameTimeOfDay.h"
#include "app/EngineApp.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vsky.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vworld.h"
#include "platform/os/files.h"
#include "re_dodeziz/variable.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/lights/deferredshadinglights.h"
#include "render/postprocess/antialias.h"
#include "render/postprocess/simplecopypostprocess.h"
#include "render/postprocess/ssao.h"
#include "render/postprocess/tonemapping.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RenderPipelineApp : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("q4_pipeline_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        os::InvalidatePathCache();
        ::setenv("XDG_RUNTIME_DIR", folder.string().c_str(), 1);
        options.savedDataFolder = folder.string();
        options.moduleName = "q4pipelinetest";
        options.changeDirectory = false;
        options.frameSleepMs = 0;
        options.headless = true;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
    EngineAppOptions options;
};

TEST_F(RenderPipelineApp, StartEndsTheFrameWithToneMappingAndHandsItTheSettings) {
    EngineApp app;
    ASSERT_EQ(app.Init(options), EngineApp::kInitOk);
    VDeferredRenderingSystem* r = app.GetRenderer();
    ASSERT_NE(r, nullptr);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    EXPECT_TRUE(main->GetRenderFlags() & 4) << "the final pass draws the screen masks";
    VPostProcessToneMapping* tm = app.GetToneMapping();
    ASSERT_NE(tm, nullptr);
    EXPECT_EQ(tm->GetTargetContext(), main);
    EXPECT_EQ(r->GetFinalOutputComponent(), tm);
    EXPECT_EQ(tm->GetMode(), VPostProcessToneMapping::SCALE);
    EXPECT_EQ(tm->Saturation, 0.8f);
    EXPECT_EQ(tm->Contrast, 1.4f);
    app.SetToneMapping(0.5f, 1.2f, 0.1f);
    EXPECT_EQ(tm->Saturation, 0.5f);
    EXPECT_EQ(tm->Brightness, 0.1f);
    EXPECT_NEAR(tm->GetColorMatrix()[3], (1 - 1.2f) * 0.5f + 0.1f, 1e-6f);
    EXPECT_EQ(tm->GetFeedback(), 0.0f);
    // The start-up reads its shader libraries before the game's file streams exist.
    EXPECT_TRUE(Vision::Shaders.IsLibraryLoaded("\\shaders\\PostProcess.ShaderLib"));
    EXPECT_TRUE(Vision::Shaders.IsLibraryLoaded("\\shaders\\BaseShaders.ShaderLib"));
    app.DeInit();
    EXPECT_EQ(app.GetToneMapping(), nullptr);
    EXPECT_EQ(main->GetRenderLoop(), nullptr) << "the main context is given back";
}

// Our maps bring no sky: without the one the start-up makes, the picture above the
// horizon stays the G-buffer's cleared white.
TEST_F(RenderPipelineApp, TheWorldKeepsASkyTheTimeOfDayDrivesFromStartToExit) {
    EngineApp app;
    ASSERT_EQ(app.Init(options), EngineApp::kInitOk);
    VisSky_cl* sky = Vision::World.GetActiveSky();
    ASSERT_NE(sky, nullptr);
    ASSERT_EQ(sky->GetLayerCount(), 4);
    struct Case {
        float dayTime;
        int drivenLayer;
        const char* what;
    };
    for (const Case& c : {Case{0.5f, -1, "noon"}, Case{0.75f, 1, "dusk"}, Case{0.0f, 2, "midnight"},
                          Case{0.25f, 3, "dawn"}}) {
        app.GetTimeOfDay()->SetDayTime(c.dayTime);
        app.GetRenderer()->UpdateSun();
        EngineApp::FadeDaySky();
        float others = 0.0f;
        for (int layer = 1; layer < 4; ++layer) others += sky->GetLayer(layer)->GetIntensity();
        EXPECT_FLOAT_EQ(sky->GetLayer(0)->GetIntensity(), std::max(0.0f, 1.0f - others)) << c.what;
        // Whatever the hour, the sky is no white sheet.
        const VColorRef horizon = sky->GetColorAt(0.0f);
        EXPECT_LT(int(horizon.r) + horizon.g + horizon.b, 3 * 235) << c.what;
        for (int layer = 1; layer < 4; ++layer)
            if (layer == c.drivenLayer) {
                EXPECT_GT(sky->GetLayer(layer)->GetIntensity(), 0.5f) << c.what;
            } else if (c.drivenLayer < 0) {
                EXPECT_EQ(sky->GetLayer(layer)->GetIntensity(), 0.0f) << c.what << " layer " << layer;
            }
    }
    // At noon the sky straight up is the day's blue.
    app.GetTimeOfDay()->SetDayTime(0.5f);
    app.GetRenderer()->UpdateSun();
    EngineApp::FadeDaySky();
    const VColorRef up = sky->GetColorAt(1.0f);
    EXPECT_GT(int(up.b), int(up.r) + 60);
    EXPECT_LT(int(up.r), 200);
    // Dawn is coloured as dusk is.
    EXPECT_EQ(sky->GetLayer(3)->GetHorizonColor().r, sky->GetLayer(1)->GetHorizonColor().r);
    app.DeInit();
    EXPECT_EQ(Vision::World.GetActiveSky(), nullptr);
}

TEST_F(RenderPipelineApp, TheLowestPostDetailEndsTheFrameWithAPlainCopy) {
    BLVariable* detail = GetVariableManager()->Find("start_postdetail");
    ASSERT_NE(detail, nullptr);
    detail->SetInt(1);
    EngineApp app;
    ASSERT_EQ(app.Init(options), EngineApp::kInitOk);
    VDeferredRenderingSystem* r = app.GetRenderer();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->FindComponentOfType(&VPostProcessToneMapping::classVPostProcessToneMapping), nullptr);
    EXPECT_EQ(app.GetToneMapping(), nullptr);
    auto* copy = static_cast<VSimpleCopyPostprocess*>(
        r->FindComponentOfType(&VSimpleCopyPostprocess::classVSimpleCopyPostprocess));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTargetContext(), Vision::Contexts.GetMainRenderContext());
    app.SetToneMapping(0.5f, 1.2f, 0.1f); // nothing to hand the values to
    app.DeInit();
    detail->SetInt(0);
}

// The game resolution level draws the 3-D view at a share of the window (headless 1024 x
// 768): a half and three quarters at the two lowest levels, the whole window otherwise.
TEST_F(RenderPipelineApp, GameResolutionLevelsDrawTheViewSmaller) {
    struct Case {
        int level, width, height;
    };
    const Case cases[] = {{1, 512, 384}, {2, 768, 576}, {3, 1024, 768}, {5, 1024, 768}, {0, 1024, 768}};
    BLVariable* upscale = GetVariableManager()->Find("start_upscale");
    ASSERT_NE(upscale, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        fs::remove_all(folder);
        fs::create_directories(folder);
        upscale->SetInt(c.level);
        EngineApp app;
        ASSERT_EQ(app.Init(options), EngineApp::kInitOk);
        VDeferredRenderingSystem* r = app.GetRenderer();
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->GetGBufferTarget(0), nullptr);
        EXPECT_EQ(r->GetGBufferTarget(0)->GetConfig().m_iWidth, c.width);
        EXPECT_EQ(r->GetGBufferTarget(0)->GetConfig().m_iHeight, c.height);
        EXPECT_EQ(r->GetGBufferContext()->GetWidth(), c.width);
        // The final pass still fills the window.
        EXPECT_EQ(Vision::Contexts.GetMainRenderContext()->GetWidth(), 1024);
        app.DeInit();
    }
    upscale->SetInt(0);
}

// What the shadow and post-processing levels make of the frame: the low levels drop the
// sun's shadow and the costly screen passes, the high ones widen the shadow filter and the
// occlusion's samples.
TEST_F(RenderPipelineApp, QualityLevelsDropOrShrinkTheCostlyPasses) {
    struct Case {
        int level;
        bool sunShadows;
        int filter;
        float range;
        bool occlusion;
        int samples;
        bool antiAlias;
        bool glow;
        bool toneMapping;
        int shadowMap; // each cascade's side
    };
    const Case cases[] = {
        {1, false, VDeferredShadingLights::PCF4, 0.0f, false, 0, false, false, false, 1024},
        {2, true, VDeferredShadingLights::PCF4, 2500.0f, true, 0, true, false, true, 1024},
        {3, true, VDeferredShadingLights::PCF8, 3000.0f, true, 1, true, true, true, 1024},
        {5, true, VDeferredShadingLights::PCSS16, 4500.0f, true, 3, true, true, true, 2048},
    };
    BLVariable* shadow = GetVariableManager()->Find("start_shadowdetail");
    BLVariable* post = GetVariableManager()->Find("start_postdetail");
    BLVariable* smooth = GetVariableManager()->Find("start_antialias");
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(post, nullptr);
    ASSERT_NE(smooth, nullptr);
    // The edges are smoothed with the picture page's "on" (1) only.
    smooth->SetInt(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The previous start's saved settings would win over the levels set here.
        fs::remove_all(folder);
        fs::create_directories(folder);
        shadow->SetInt(c.level);
        post->SetInt(c.level);
        EngineApp app;
        ASSERT_EQ(app.Init(options), EngineApp::kInitOk);
        VDeferredRenderingSystem* r = app.GetRenderer();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetSunShadowsEnabled(), c.sunShadows);
        ASSERT_NE(app.GetDeferredLights(), nullptr);
        EXPECT_EQ(app.GetDeferredLights()->ShadowQuality, c.filter);
        EXPECT_EQ(r->ShadowTextureSize, c.shadowMap);
        if (c.range > 0.0f) {
            EXPECT_EQ(app.GetSunShadowRange(), c.range);
        }
        ASSERT_NE(app.GetAmbientOcclusion(), nullptr);
        EXPECT_EQ(app.GetAmbientOcclusion()->IsActive(), c.occlusion);
        EXPECT_EQ(app.GetAmbientOcclusion()->GetSamplesIndex(), c.samples);
        ASSERT_NE(app.GetAntiAlias(), nullptr);
        EXPECT_EQ(app.GetAntiAlias()->IsActive(), c.antiAlias);
        EXPECT_EQ(app.GetGlow() != nullptr, c.glow);
        EXPECT_EQ(app.GetToneMapping() != nullptr, c.toneMapping);
        app.DeInit();
    }
    // "Off" (2), or nothing chosen yet (0), which the page shows as off: no smoothing at
    // any level.
    for (int off : {2, 0}) {
        for (int level : {2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << "smooth edges " << off << ", level " << level);
            fs::remove_all(folder);
            fs::create_directories(folder);
            smooth->SetInt(off);
            post->SetInt(level);
            EngineApp app;
            ASSERT_EQ(app.Init(options), EngineApp::kInitOk);
            ASSERT_NE(app.GetAntiAlias(), nullptr);
            EXPECT_FALSE(app.GetAntiAlias()->IsActive());
            ASSERT_NE(app.GetAmbientOcclusion(), nullptr);
            EXPECT_TRUE(app.GetAmbientOcclusion()->IsActive()) << "the other passes stay";
            app.DeInit();
        }
    }
    shadow->SetInt(0);
    post->SetInt(0);
    smooth->SetInt(0);
}

TEST(ScratchTextures, EqualRequestsShareDifferentKeysDoNot) {
    VisRenderableTexture_cl* a = EngineApp::GetScratchTexture(64, 32, VTF_R8G8B8A8, 1);
    ASSERT_NE(a, nullptr);
    a->AddRef();
    EXPECT_EQ(EngineApp::GetScratchTexture(64, 32, VTF_R8G8B8A8, 1), a);
    VisRenderableTexture_cl* b = EngineApp::GetScratchTexture(64, 32, VTF_R8G8B8A8, 2);
    EXPECT_NE(b, a);
    b->AddRef();
    VisRenderableTexture_cl* c = EngineApp::GetScratchTexture(64, 32, VTF_R16G16B16A16F, 1);
    EXPECT_NE(c, a);
    EXPECT_TRUE(a->GetResourceFlags() & VRESOURCEFLAG_NOPURGING);
    EXPECT_EQ(a->GetConfig().m_iWidth, 64);
    EXPECT_EQ(std::string(a->GetFilename()).rfind("<ScratchTexture", 0), 0u);
    // c is held by the cache only: the next request drops it; its name stays taken until
    // the manager lets it go, so a new texture never comes back under it.
    const std::string cName = c->GetFilename();
    VisRenderableTexture_cl* d = EngineApp::GetScratchTexture(16, 16, VTF_R8G8B8A8, 1);
    EXPECT_EQ(EngineApp::GetScratchTextureCount(), 3);
    EXPECT_NE(std::string(d->GetFilename()), cName);
    EXPECT_NE(d, c);
    EXPECT_EQ(d->GetConfig().m_iWidth, 16);
    for (VisRenderableTexture_cl* t : {a, b}) t->Release();
    EngineApp::GetScratchTexture(8, 8, VTF_R8G8B8A8, 9); // drops a, b and d
    EXPECT_EQ(EngineApp::GetScratchTextureCount(), 1);
    Vision::TextureManager.PurgeUnusedResources();
}

TEST(ResourceCache, PurgeReleasesWhatOnlyTheCacheHoldsAndKeepsTheOrder) {
    EngineApp app;
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = cfg.m_iHeight = 4;
    VTextureObject* t[4];
    for (int i = 0; i < 4; ++i) {
        t[i] = Vision::TextureManager.CreateRenderableTexture(("<cached" + std::to_string(i) + ">").c_str(),
                                                              cfg);
        EngineApp::AddToResourceCache(t[i]);
    }
    t[1]->AddRef(), t[1]->AddRef(); // held twice elsewhere: 3 in all
    t[3]->AddRef();                 // once elsewhere: 2 in all, let go
    app.PurgeResourceCache();
    EXPECT_EQ(EngineApp::GetResourceCacheCount(), 1);
    EXPECT_EQ(t[1]->GetRefCount(), 3) << "kept";
    EXPECT_EQ(t[3]->GetRefCount(), 1) << "let go";
    t[1]->Release(), t[1]->Release(), t[3]->Release();
    app.PurgeResourceCache();
    EXPECT_EQ(EngineApp::GetResourceCacheCount(), 0);
    Vision::TextureManager.PurgeUnusedResources();
}

TEST(ScratchTextures, TheCacheKeepsAtMost128AndMakesTheRestForTheCallerAlone) {
    std::vector<VisRenderableTexture_cl*> held;
    for (int i = 0; i < 130; ++i) {
        VisRenderableTexture_cl* t = EngineApp::GetScratchTexture(4 + i, 4, VTF_R8G8B8A8, 77);
        ASSERT_NE(t, nullptr) << i;
        t->AddRef();
        held.push_back(t);
    }
    EXPECT_EQ(EngineApp::GetScratchTextureCount(), 128);
    // The cached ones are shared; beyond the cap every request gets a texture of its own.
    EXPECT_EQ(EngineApp::GetScratchTexture(4 + 127, 4, VTF_R8G8B8A8, 77), held[127]);
    VisRenderableTexture_cl* again = EngineApp::GetScratchTexture(4 + 129, 4, VTF_R8G8B8A8, 77);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, held[129]);
    EXPECT_NE(std::string(again->GetFilename()), std::string(held[129]->GetFilename()));
    EXPECT_EQ(EngineApp::GetScratchTextureCount(), 128);
    // Once one is let go there is room again.
    held[0]->Release();
    held[0] = nullptr;
    VisRenderableTexture_cl* room = EngineApp::GetScratchTexture(4 + 129, 4, VTF_R8G8B8A8, 77);
    ASSERT_NE(room, nullptr);
    room->AddRef();
    EXPECT_EQ(EngineApp::GetScratchTextureCount(), 128);
    EXPECT_EQ(EngineApp::GetScratchTexture(4 + 129, 4, VTF_R8G8B8A8, 77), room) << "now cached";
    room->Release();
    for (VisRenderableTexture_cl* t : held)
        if (t) t->Release();
    EngineApp::GetScratchTexture(8, 8, VTF_R8G8B8A8, 9); // drops what only the cache holds
    EXPECT_EQ(EngineApp::GetScratchTextureCount(), 1);
    Vision::TextureManager.PurgeUnusedResources();
}

} // namespace
