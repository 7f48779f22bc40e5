// The deferred renderer's CPU side, headless: gathering, visibility and the G-buffer
// loop's draw recording for many boxes; and giving surfaces their deferred effects.

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vrender.h"
#include "platform/engine/vrenderernode.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vstockmedia.h"
#include "platform/engine/vtypes.h"
#include "platform/engine/vvisibility.h"
#include "platform/engine/vworld.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/deferred/deferredshadingshaderprovider.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The stock box in memory; everything else from the source media folder.
class GbufferBenchStreams : public IVFileStreamManager {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    VisDiskFileStreamManager_cl disk;
    bool ReadFile(const char* name, std::vector<uint8_t>& out) override {
        const std::string key = VisFile_cl::MakeKey(VisFile_cl::StripDevice(name).c_str());
        if (auto it = files.find(key); it != files.end()) {
            out = it->second;
            return true;
        }
        // Keys are folded to lower case; the media folder keeps its names' case.
        return disk.ReadFile(name, out);
    }
    bool Exists(const char* name) override {
        std::vector<uint8_t> d;
        return ReadFile(name, d);
    }
};

GbufferBenchStreams& GbufferStreams() {
    static GbufferBenchStreams s = [] {
        GbufferBenchStreams m;
        m.disk.AddDataDirectory(Q4_SOURCE_MEDIA);
        m.files[VisFile_cl::MakeKey(VisStockMedia::kBoxModel)] = VisStockMedia::MakeBoxModel();
        m.files[VisFile_cl::MakeKey(VisStockMedia::kBoxTexture)] = VisStockMedia::MakeBoxTexture();
        return m;
    }();
    Vision::File.SetStreamManager(&s);
    return s;
}

void BM_GBufferLoopCpu(benchmark::State& state) {
    GbufferStreams();
    Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    VisionApp_cl app;
    Vision::SetApplication(&app);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(1280, 720);
    Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    auto renderer = std::make_unique<VDeferredRenderingSystem>(main, false, false, nullptr);
    VisRenderer_SetRendererNode(0, renderer.get());
    Vision::World.SetSceneLoaded(true);
    // A square field ahead: about half of the boxes in the view.
    const int n = int(state.range(0));
    int columns = 1;
    while (columns * columns < n) ++columns;
    for (int i = 0; i < n; ++i)
        Vision::Game.CreateEntity("VisBaseEntity_cl",
                                  VisVector_cl(300.0f + float(i / columns) * 150.0f,
                                               float(i % columns - columns / 2) * 150.0f, -200),
                                  VisStockMedia::kBoxModel);
    VisRenderContext_cl* g = renderer->GetGBufferContext();
    for (auto _ : state) {
        Vision::Renderer.BeginFrameCounters();
        g->GetVisibilityCollector()->PerformVisibilityDetermination();
        VisRenderContext_cl::SetCurrentContext(g);
        g->Render();
        VisRenderContext_cl::SetCurrentContext(nullptr);
    }
    state.counters["visible"] = double(g->GetVisibilityCollector()->GetVisibleEntities().size());
    const int draws = Vision::Renderer.GetDrawCallCount();
    state.counters["draws/frame"] = draws;
    // Without the shader libraries no surface has a technique and the loop draws nothing:
    // the time would then measure only the walk over the entities.
    if (draws == 0) state.SkipWithError("no draws: the deferred shader libraries were not found");
    state.SetItemsProcessed(state.iterations() * n);
    Vision::Game.RemoveAllEntities();
    Vision::World.SetSceneLoaded(false);
    VisRenderer_SetRendererNode(0, nullptr);
    renderer.reset();
    main->SetSize(1024, 768);
    Vision::SetApplication(nullptr);
}
BENCHMARK(BM_GBufferLoopCpu)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// 100 models of 8 surfaces each, as 800 surfaces of eight kinds through the provider's
// effect creation and assignment.
void BM_CreateModelShaders(benchmark::State& state) {
    GbufferStreams();
    DeferredShadingShaderProvider provider(false);
    std::vector<std::unique_ptr<VisSurface_cl>> surfaces;
    for (int i = 0; i < 800; ++i) {
        auto s = std::make_unique<VisSurface_cl>();
        const int kind = i % 8;
        s->SetTransparencyType(kind == 6 ? 1 : kind == 7 ? 4 : 0);
        s->SetLightingMode(kind == 5 ? 0 : 2);
        if (kind >= 1 && kind <= 4) s->SetNormalMap("n.dds", kind >= 3);
        if (kind == 2 || kind == 4) s->SetSpecularMapName("s.dds");
        s->SetSpecularMultiplier(0.5f);
        s->SetSpecularExponent(float(kind));
        surfaces.push_back(std::move(s));
    }
    for (auto _ : state)
        for (auto& s : surfaces) provider.AssignSurfaceEffect(s.get());
    state.SetItemsProcessed(state.iterations() * 800);
    surfaces.clear();
}
BENCHMARK(BM_CreateModelShaders)->Unit(benchmark::kMillisecond);

} // namespace
