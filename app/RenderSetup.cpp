// The application's render set-up: the deferred renderer on the main context, installed
// as the engine's renderer node 0, seeing with the game's visibility collectors.

#include "Game/state/GameTimeOfDay.h"
#include "app/EngineApp.h"
#include "app/OcclusionTable.h"
#include "app/ParticleRendererHooks.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vsky.h"
#include "platform/engine/vtexture.h"
#include "platform/engine/vvisibility.h"
#include "platform/engine/vworld.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"
#include "render/deferred/deferredparticles.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/lights/deferredshadinglights.h"
#include "render/postprocess/antialias.h"
#include "render/postprocess/gbuffereffects.h"
#include "render/postprocess/glow.h"
#include "render/postprocess/simplecopypostprocess.h"
#include "render/postprocess/ssao.h"
#include "render/postprocess/tonemapping.h"
#include "render/renderpipelinemodule.h"
#include "render/renderquality.h"

#include <algorithm>
#include <cstdio>
#include <vector>

// High-range G-buffer targets where the device can mix bit depths (read at start-up).
BLVariable r_hdr("r_hdr", true, BLVariable::kPersistent);
[[maybe_unused]] const bool kHdrSwitchTyped = (SetVariableTyped(r_hdr), true);

namespace {
bool OnShadowOffsetChanged(BLVariable*, bool before, const BLWString&) {
    EngineApp* app = EngineApp::Current();
    if (!before && app && app->IsInitialised()) app->SetUpSun(app->GetSunIntensity());
    return true;
}
} // namespace

// The sun's shadow offset; a change sets the sun up again.
BLVariable r_shadowoffs("r_shadowoffs", 6.0f, 0, OnShadowOffsetChanged);

namespace {
bool OnAntiAliasStrengthChanged(BLVariable* v, bool before, const BLWString&) {
    EngineApp* app = EngineApp::Current();
    if (!before && app && app->IsInitialised() && app->GetAntiAlias())
        app->GetAntiAlias()->SetStrength(v->GetFloat());
    return true;
}
} // namespace

// How strongly edges are smoothed; a change reaches the anti-aliasing at once.
BLVariable r_aa_strength("r_aa_strength", 0.25f, 0, OnAntiAliasStrengthChanged);

namespace {
bool OnOcclusionRangeChanged(BLVariable* v, bool before, const BLWString&) {
    EngineApp* app = EngineApp::Current();
    if (!before && app && app->IsInitialised() && app->GetAmbientOcclusion())
        app->GetAmbientOcclusion()->SetRange(v->GetFloat());
    return true;
}
} // namespace

// The ambient occlusion's reach in world units; a change reaches it at once (the start-up
// makes it with a range of its own).
BLVariable r_ssao_range("r_ssao_range", 8.0f, 0, OnOcclusionRangeChanged);

namespace {
// Whether the picture settings keep the heat haze (the lowest post-processing level does not).
bool gHeatHazeLevel = true;

bool OnHeatHazeChanged(BLVariable* v, bool before, const BLWString&) {
    EngineApp* app = EngineApp::Current();
    if (!before && app && app->IsInitialised() && app->GetRenderer())
        app->GetRenderer()->GetDistortionComponent()->SetEnabled(gHeatHazeLevel && v->GetBool());
    return true;
}
} // namespace

// The heat haze over fires, at the levels that keep it; a change shows from the next frame.
BLVariable r_heathaze("r_heathaze", true, 0, OnHeatHazeChanged);
[[maybe_unused]] const bool kHeatHazeSwitchTyped = (SetVariableTyped(r_heathaze), true);

// The game's collectors: the main view's writes the entities' was-visible flag, a shadow
// view's sees what casts shadows and never writes it. The main view also sees an object
// with a see-through look (fading out, blended), which keeps only that bit and so casts
// no shadow.
constexpr unsigned int kSeeThroughBit = 0x20000000u;

class GameVisibilitySource : public IVisibilityCollectorSource {
public:
    VisVisibilityCollector_cl* CreateMainViewCollector() override {
        auto* c = new VisVisibilityCollector_cl();
        c->SetFilterBitmask(1u | kSeeThroughBit);
        c->SetUpdatesVisibleFlag(true);
        return c;
    }
    VisVisibilityCollector_cl* CreateShadowViewCollector() override {
        auto* c = new VisVisibilityCollector_cl();
        c->SetShadowView(true);
        return c;
    }
};

namespace {

// The render pipeline's classes are known by name from the first set-up to exit. Made on
// first use rather than as a global: its constructor reads the classes' type records,
// which other files' static initialisation may not have made yet (records read too early
// carry no name and the engine can then not build, e.g., the light passes by class name).
void RegisterRenderPipelineTypes() {
    static VRenderPipelineModule module;
}

// Scratch render targets shared between passes, from start to exit.
class ScratchTextureCache {
public:
    static constexpr size_t kMaxEntries = 128;
    struct Entry {
        VisRenderableTexture_cl* texture;
        int key;
    };
    ~ScratchTextureCache() { Clear(); }
    void Clear() {
        for (Entry& e : entries) e.texture->Release();
        entries.clear();
    }
    std::vector<Entry> entries;
};
ScratchTextureCache g_scratch;

// Resources kept for several users, from start to exit.
class ResourceCache {
public:
    ~ResourceCache() {
        for (VManagedResource* r : entries) r->Release();
    }
    std::vector<VManagedResource*> entries;
};
ResourceCache g_resourceCache;

// Libraries of techniques other parts of the program create by name; each is loaded when
// the media carry it.
const char* const kProjectLibraries[] = {"\\shaders\\MapElements.ShaderLib", "\\shaders\\Particles.ShaderLib",
                                         "\\shaders\\GameEffects.ShaderLib",
                                         "\\shaders\\ThermalView.ShaderLib"};

} // namespace

void EngineApp::InitRenderPipeline() {
    Trace("render pipeline");
    RegisterRenderPipelineTypes();
    mVisibilitySource = new GameVisibilitySource();
    const bool hdr = Vision::Renderer.SupportsIndependentMRTBitDepths() && r_hdr.GetBool();
    // Effects share their working targets through the application's scratch cache.
    SetPostProcessScratchSource(&EngineApp::GetScratchTexture);
    mRenderer =
        new VDeferredRenderingSystem(Vision::Contexts.GetMainRenderContext(), false, hdr, mVisibilitySource);
    VisRenderer_SetRendererNode(0, mRenderer);
    // The game resolution: set before any pass is added, so nothing is made twice.
    if (const BLVariable* upscale = GetVariableManager()->Find("start_upscale"))
        mRenderer->SetRenderScale(GetRenderScale(upscale->GetInt()));
    const BLVariable* shadowDetail = GetVariableManager()->Find("start_shadowdetail");
    const BLVariable* postDetail = GetVariableManager()->Find("start_postdetail");
    const BLVariable* antialias = GetVariableManager()->Find("start_antialias");
    const RenderQuality quality =
        GetRenderQuality(shadowDetail ? shadowDetail->GetInt() : 0, postDetail ? postDetail->GetInt() : 0,
                         antialias ? antialias->GetInt() : 0);
    mRenderer->SetSunShadowsEnabled(quality.sunShadows);
    mRenderer->SetSunAdjuster([this](VisLightSource_cl& sun) { AdjustSunLight(&sun); });
    if (quality.sunShadowRange > 0.0f) mSunShadowRange = quality.sunShadowRange;
    mSunShadowMapSize = quality.sunShadowMapSize;
    // The day's sun, colours and fog come from the game's handler.
    mTimeOfDay = new GameTimeOfDay();
    mTimeOfDay->AddRef();
    Vision::Renderer.SetTimeOfDayHandler(mTimeOfDay);
    SetUpSun(mRenderSettings.sunIntensity);
    // Our maps carry no sky of their own: the world keeps one from start to exit, its day
    // layer always on, dusk, night and dawn weighted by the time of day.
    if (!Vision::World.GetActiveSky()) {
        auto* sky = new VisSky_cl(4);
        if (VisSkyLayer_cl* dawn = sky->GetLayer(3); dawn && sky->GetLayer(1))
            dawn->SetColors(sky->GetLayer(1)->GetHorizonColor(), sky->GetLayer(1)->GetZenithColor());
        Vision::World.SetActiveSky(sky);
    }
    mLights = new VDeferredShadingLights(mRenderer, quality.shadowFilter, false, 2.0f, 2.0f);
    if (VisRenderContext_cl* translucency = mRenderer->GetTranslucencyContext())
        translucency->SetPriority(10002551.0f);
    mAntiAlias = new VDeferredShadingAntiAlias(mRenderer, r_aa_strength.GetFloat());
    mAntiAlias->SetActive(quality.antiAlias);
    mAmbientOcclusion =
        new VPostProcessSSAO(mRenderer, 48.0f, quality.occlusionSamples, 2, true, VPostProcessSSAO::ADAPTIVE);
    mAmbientOcclusion->SetActive(quality.ambientOcclusion);
    // The glow stays off until a map switches it on.
    if (quality.glow) {
        mGlow = new VPostProcessGlow(mRenderer, VPostProcessGlow::DOWNSCALE_2X);
        mGlow->SetActive(false);
    }
    // The map's fog goes over the translucent objects as well; it stays off until a map
    // asks for it (SetFog).
    mDepthFog = new VDeferredShadingDepthFog(mRenderer);
    if (VisRenderContext_cl* fog = mDepthFog->GetTargetContext()) {
        IVRenderContextContainer* contexts = mRenderer->GetContextContainer();
        fog->AddRef();
        contexts->RemoveContext(fog);
        fog->SetPriority(10002555.0f);
        contexts->AddContext(fog);
        fog->Release();
    }
    mDepthFog->SetActive(false);
    // The final pass takes over the main context; it draws the game's screen masks after
    // the picture.
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetRenderFlags(main->GetRenderFlags() | 4);
    if (!quality.toneMapping) {
        new VSimpleCopyPostprocess(mRenderer);
    } else {
        mToneMapping =
            new VPostProcessToneMapping(mRenderer, VPostProcessToneMapping::SCALE, 0.8f, 1.4f, 0.0f, 0.0f);
    }
    for (const char* library : kProjectLibraries)
        if (Vision::File.Exists(library)) Vision::Shaders.LoadShaderLibrary(library);
    // Heat haze costs a copy of the picture in each frame it shows: left out at the lowest
    // post-processing level.
    gHeatHazeLevel = quality.heatHaze;
    mRenderer->GetDistortionComponent()->SetEnabled(quality.heatHaze && r_heathaze.GetBool());
    // The particle layers and the water jet find the renderer's passes and textures
    // through these.
    mParticleHooks = new ParticleRendererHooks(mRenderer);
    RendererParticleHooks::Install(mParticleHooks);
    // The occlusion table needs GPU queries; without them every box counts as seen.
    if (Vision::Renderer.HasOcclusionQueries()) {
        mOcclusion = new OcclusionTable();
        Vision::RenderLoopHelper.SetOcclusionQueryHandler([table = mOcclusion] { table->PerformQueries(); });
    }
}

bool EngineApp::SubmitOcclusionBox(const void* client, const VisVector_cl& point) {
    if (!mOcclusion) return false;
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    if (!main || !main->GetCamera()) return mOcclusion->Submit(client, point, nullptr);
    const VisFrustum_cl frustum = main->GetViewFrustum();
    return mOcclusion->Submit(client, point, &frustum);
}

bool EngineApp::TestOcclusion(const void* client, const VisBoundingBox_cl& box) {
    if (!mOcclusion) return false;
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    if (!main || !main->GetCamera()) return mOcclusion->Submit(client, box, nullptr);
    const VisFrustum_cl frustum = main->GetViewFrustum();
    return mOcclusion->Submit(client, box, &frustum);
}

void EngineApp::ApplyToneMapping() {
    if (!mToneMapping) return;
    mToneMapping->SetToneMapping(VPostProcessToneMapping::SCALE, mRenderSettings.saturation,
                                 mRenderSettings.contrast, mRenderSettings.brightness,
                                 VColorRef(255, 255, 255, 255), 0.0f);
}

VisRenderableTexture_cl* EngineApp::GetScratchTexture(int width, int height, int format, int key, int, int) {
    auto& entries = g_scratch.entries;
    for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].texture->GetRefCount() <= 1) {
            // Nobody uses it any more: the manager's purge may take it now.
            entries[i].texture->RemoveResourceFlag(VRESOURCEFLAG_NOPURGING);
            entries[i].texture->Release();
            entries.erase(entries.begin() + long(i));
        }
    for (const ScratchTextureCache::Entry& e : entries) {
        const VisRenderableTextureConfig_t& c = e.texture->GetConfig();
        if (c.m_iWidth == width && c.m_iHeight == height && c.m_eFormat == format && e.key == key)
            return e.texture;
    }
    // Named after the count, skipping names still in use: the engine shares targets by
    // name, and one let go by the cache may still be held elsewhere.
    char name[64];
    for (int i = int(entries.size());; ++i) {
        std::snprintf(name, sizeof name, "<ScratchTexture%i>", i);
        if (!Vision::TextureManager.GetTextureObjectByName(name)) break;
    }
    VisRenderableTextureConfig_t cfg;
    cfg.m_iWidth = width, cfg.m_iHeight = height, cfg.m_eFormat = format;
    VisRenderableTexture_cl* t = Vision::TextureManager.CreateRenderableTexture(name, cfg);
    if (!t) return nullptr;
    t->SetResourceFlag(VRESOURCEFLAG_NOPURGING);
    if (entries.size() < ScratchTextureCache::kMaxEntries) {
        t->AddRef();
        entries.push_back({t, key});
    }
    return t;
}

int EngineApp::GetScratchTextureCount() {
    return int(g_scratch.entries.size());
}

void EngineApp::AddToResourceCache(VManagedResource* r) {
    if (!r) return;
    r->AddRef();
    g_resourceCache.entries.push_back(r);
}

int EngineApp::GetResourceCacheCount() {
    return int(g_resourceCache.entries.size());
}

void EngineApp::PurgeResourceCache() {
    std::vector<VManagedResource*> kept;
    for (VManagedResource* r : g_resourceCache.entries) {
        if (r->GetRefCount() <= 2)
            r->Release();
        else
            kept.push_back(r);
    }
    g_resourceCache.entries.swap(kept);
}

void EngineApp::SetSunIntensity(float intensity) {
    mRenderSettings.sunIntensity = intensity;
    if (mRenderer) SetUpSun(intensity);
}

void EngineApp::SetUpSun(float intensity) {
    if (!mRenderer) return;
    const float offset = r_shadowoffs.GetFloat();
    if (mRenderer->GetSunLight() && mRenderer->SunIntensity == intensity &&
        mRenderer->ShadowOffset == offset && mRenderer->ShadowRange == mSunShadowRange &&
        mRenderer->ShadowTextureSize == mSunShadowMapSize)
        return;
    mRenderSettings.sunIntensity = intensity;
    mRenderer->CreateSun(intensity, nullptr, mSunShadowRange, mSunShadowMapSize, false, false, offset);
}

namespace {
EngineApp::FogObserver gFogObserver;
} // namespace

void EngineApp::SetFogObserver(FogObserver observer) {
    gFogObserver = std::move(observer);
}

void EngineApp::SetFog(bool enabled, uint32_t colour, float start, float end) {
    if (gFogObserver) gFogObserver(enabled, colour, start, end);
    if (!mDepthFog) return;
    mFogEnabled = enabled;
    // The effect switches the world's linear depth fog along with itself.
    mDepthFog->SetActive(enabled);
    Vision::World.SetEnableLinearDepthFog(enabled);
    if (mTimeOfDay)
        mTimeOfDay->SetFogValues(
            VColorRef(uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), uint8_t(colour >> 24)),
            start, end);
}

void EngineApp::UpdateSunLight() {
    if (!mRenderer || !mRenderer->GetSunLight()) return;
    // The gradient and the flash are applied by the renderer's sun adjuster, every time
    // the renderer updates its sun.
    mRenderer->UpdateSun();
    FadeDaySky();
}

void EngineApp::FadeDaySky() {
    // The layers add up: the day's gives way as dusk, night and dawn come, or their sum
    // would wash the sky out to white.
    VisSky_cl* sky = Vision::World.GetActiveSky();
    if (!sky || sky->GetLayerCount() < 2) return;
    float others = 0.0f;
    for (int i = 1; i < sky->GetLayerCount(); ++i)
        if (const float v = sky->GetLayer(i)->GetIntensity(); v > 0.0f) others += v;
    sky->GetLayer(0)->SetIntensity(std::clamp(1.0f - others, 0.0f, 1.0f));
}

void EngineApp::AdjustSunLight(VisLightSource_cl* sun) {
    VColorRef colour = sun->GetColor();
    float base = sun->GetMultiplier();
    float factor = 1.0f;
    const bool gradient = mTimeOfDay && mTimeOfDay->GetSunGradientValues(colour, factor);
    if (gradient) base = mRenderSettings.sunIntensity * factor;
    const float total = base + mFlashBrightness;
    if (mFlashBrightness > 0.0f && total > 0.0f) {
        // A flash bleaches the sun towards white by its share of the light.
        const float share = std::min(mFlashBrightness / total, 1.0f);
        auto towardsWhite = [share](uint8_t c) {
            return uint8_t(int(float(c) + (255.0f - float(c)) * share));
        };
        colour = VColorRef(towardsWhite(colour.r), towardsWhite(colour.g), towardsWhite(colour.b), 255);
    }
    colour.a = 255;
    sun->SetColor(colour);
    sun->SetMultiplier(total);
    if (gradient) mRenderer->SunIntensity = total;
}

void EngineApp::DestroyRenderPipeline() {
    Vision::World.SetActiveSky(nullptr);
    if (mTimeOfDay) {
        Vision::Renderer.SetTimeOfDayHandler(nullptr);
        mTimeOfDay->Release();
        mTimeOfDay = nullptr;
    }
    if (mOcclusion) {
        Vision::RenderLoopHelper.SetOcclusionQueryHandler(nullptr);
        delete mOcclusion;
        mOcclusion = nullptr;
    }
    if (mParticleHooks) {
        RendererParticleHooks::Install(nullptr);
        delete mParticleHooks;
        mParticleHooks = nullptr;
    }
    if (!mRenderer) return;
    mToneMapping = nullptr; // goes with the renderer's components
    mLights = nullptr;
    mDepthFog = nullptr;
    mAntiAlias = nullptr;
    mAmbientOcclusion = nullptr;
    mGlow = nullptr;
    VisRenderer_SetRendererNode(0, nullptr);
    delete mRenderer;
    mRenderer = nullptr;
    delete mVisibilitySource;
    mVisibilitySource = nullptr;
    SetPostProcessScratchSource(nullptr);
}
