// The post-processing framework's own cost per post-processor and frame, headless and
// with the recorder off: each target context's loop, the bookkeeping of Execute and the
// render hook. The chain is seven effects that draw nothing and the final tone mapping
// with motion blur (masks, constants, the copy of the output).

#include "platform/engine/vapp.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vrecorder.h"
#include "platform/engine/vrenderernode.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/postprocess/postprocessingbasecomponent.h"
#include "render/postprocess/tonemapping.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// An effect with a target context of its own that draws nothing.
class NullEffect : public VPostProcessingBaseComponent {
public:
    explicit NullEffect(float priority) { m_fPriority = priority; }
    void InitializePostProcessor() override {
        CreateTargetContext(0);
        m_bIsInitialized = true;
    }
    void DeInitializePostProcessor() override {
        RemoveTargetContext();
        m_bIsInitialized = false;
    }
};

void BM_PostChainCpu(benchmark::State& state) {
    VisDiskFileStreamManager_cl disk;
    disk.AddDataDirectory(Q4_SOURCE_MEDIA);
    Vision::File.SetStreamManager(&disk);
    VisionApp_cl app;
    Vision::SetApplication(&app);
    Vision::Recorder.SetEnabled(false);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    main->SetSize(1280, 720);
    {
        VDeferredRenderingSystem renderer(main, false, false, nullptr);
        VisRenderer_SetRendererNode(0, &renderer);
        std::vector<VPostProcessingBaseComponent*> chain;
        for (int i = 0; i < 7; ++i) {
            auto* e = new NullEffect(10000500.0f + float(i));
            renderer.AddComponent(e);
            chain.push_back(e);
        }
        auto* tm =
            new VPostProcessToneMapping(&renderer, VPostProcessToneMapping::SCALE, 0.8f, 1.4f, 0, 0.2f);
        chain.push_back(tm);
        if (tm->GetBlurFactorRegister() < 0) state.SkipWithError("the post-processing library was not found");
        for (auto _ : state)
            for (VPostProcessingBaseComponent* pp : chain) {
                VisRenderContext_cl* c = pp->GetTargetContext();
                VisRenderContext_cl::SetCurrentContext(c);
                c->Render();
            }
        VisRenderContext_cl::SetCurrentContext(nullptr);
        state.counters["postprocessors"] = double(chain.size());
        state.counters["per postprocessor"] =
            benchmark::Counter(double(state.iterations()) * double(chain.size()),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        VisRenderer_SetRendererNode(0, nullptr);
    }
    main->SetSize(1024, 768);
    Vision::SetApplication(nullptr);
    Vision::File.SetStreamManager(nullptr);
}
BENCHMARK(BM_PostChainCpu)->Unit(benchmark::kMicrosecond);

} // namespace
