// Tone mapping's saved form: any bytes are read or refused; a refused form leaves the
// post-processor as it was and leaks no renderer made for the read, and a read one
// writes back a form that reads back the same.
// fuzz-link: q4_render
#include "fuzz/fuzz.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrenderernode.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/postprocess/tonemapping.h"
#include "render/renderpipelinemodule.h"

#include <cstdlib>

namespace {

std::vector<uint8_t> Save(VPostProcessToneMapping& t) {
    VArchive ar;
    t.Serialize(ar);
    return ar.GetData();
}

// A renderer read with the form is the reader's: let it go again.
void DropOwner(VPostProcessToneMapping& t) {
    if (auto* node = static_cast<IVRendererNode*>(t.GetOwner())) {
        node->RemoveComponent(&t);
        delete node;
    }
}

VPostProcessToneMapping& Target() {
    static VPostProcessToneMapping* t = [] {
        // Renderers named by a form are created by class name, on small targets.
        static VRenderPipelineModule module;
        Vision::Contexts.GetMainRenderContext()->SetSize(8, 8);
        auto* made = new VPostProcessToneMapping();
        made->AddRef(); // held by the harness, whatever node it joins and leaves
        return made;
    }();
    return *t;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    VPostProcessToneMapping t;
    t.AddRef();
    t.Saturation = 0.8f, t.Contrast = 1.4f, t.MotionBlurFeedback = 0.25f;
    t.ToneMapType = VPostProcessToneMapping::SCALE_MAP;
    q4fuzz::Seeds seeds = {{"tonemapping.bin", Save(t)}};
    // The same with the renderer it belongs to.
    VPostProcessToneMapping& on = Target();
    VDeferredRenderingSystem renderer(Vision::Contexts.GetMainRenderContext(), false, false, nullptr);
    renderer.AddComponent(&on);
    seeds.push_back({"tonemapping-node.bin", Save(on)});
    renderer.RemoveComponent(&on);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VPostProcessToneMapping& t = Target();
    const std::vector<uint8_t> before = Save(t);
    VArchive in(std::vector<uint8_t>(data, data + size));
    t.Serialize(in);
    if (in.HasError()) {
        if (t.GetOwner() || Save(t) != before) std::abort();
        return 0;
    }
    DropOwner(t);
    const std::vector<uint8_t> written = Save(t);
    VArchive again(written);
    t.Serialize(again);
    if (again.HasError() || Save(t) != written) std::abort();
    return 0;
}
