// The application's render set-up: the deferred renderer on the main context, installed
// as the engine's renderer node 0, seeing with the game's visibility collectors.

#include "app/EngineApp.h"
#include "app/OcclusionTable.h"

#include "platform/engine/vcontext.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vrenderloophelper.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vvisibility.h"
#include "re_dodeziz/variable.h"
#include "render/deferred/deferredrenderingsystem.h"

// High-range G-buffer targets where the device can mix bit depths (read at start-up).
BLVariable r_hdr("r_hdr", true, BLVariable::kPersistent);

// The game's collectors: the main view's writes the entities' was-visible flag, a shadow
// view's sees what casts shadows and never writes it.
class GameVisibilitySource : public IVisibilityCollectorSource {
public:
    VisVisibilityCollector_cl* CreateMainViewCollector() override {
        auto* c = new VisVisibilityCollector_cl();
        c->SetFilterBitmask(1);
        c->SetUpdatesVisibleFlag(true);
        return c;
    }
    VisVisibilityCollector_cl* CreateShadowViewCollector() override {
        auto* c = new VisVisibilityCollector_cl();
        c->SetFilterBitmask(2);
        c->SetShadowView(true);
        return c;
    }
};

namespace {

// Libraries of techniques other parts of the program create by name; each is loaded when
// the media carry it.
const char* const kProjectLibraries[] = {"\\shaders\\MapElements.ShaderLib", "\\shaders\\Particles.ShaderLib",
                                         "\\shaders\\GameEffects.ShaderLib"};

} // namespace

void EngineApp::InitRenderPipeline() {
    Trace("render pipeline");
    mVisibilitySource = new GameVisibilitySource();
    const bool hdr = Vision::Renderer.SupportsIndependentMRTBitDepths() && r_hdr.GetBool();
    mRenderer =
        new VDeferredRenderingSystem(Vision::Contexts.GetMainRenderContext(), false, hdr, mVisibilitySource);
    VisRenderer_SetRendererNode(0, mRenderer);
    const BLVariable* shadowDetail = GetVariableManager()->Find("start_shadowdetail");
    mRenderer->SetSunShadowsEnabled(!shadowDetail || shadowDetail->GetInt() != 1);
    if (VisRenderContext_cl* translucency = mRenderer->GetTranslucencyContext())
        translucency->SetPriority(10002551.0f);
    for (const char* library : kProjectLibraries)
        if (Vision::File.Exists(library)) Vision::Shaders.LoadShaderLibrary(library);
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

void EngineApp::DestroyRenderPipeline() {
    if (mOcclusion) {
        Vision::RenderLoopHelper.SetOcclusionQueryHandler(nullptr);
        delete mOcclusion;
        mOcclusion = nullptr;
    }
    if (!mRenderer) return;
    VisRenderer_SetRendererNode(0, nullptr);
    delete mRenderer;
    mRenderer = nullptr;
    delete mVisibilitySource;
    mVisibilitySource = nullptr;
}
