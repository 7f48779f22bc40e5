// The light pass's saved form: any bytes are read or refused; a refused form leaves the
// post-processor as it was and leaks no renderer made for the read, and a read one writes
// back a form that reads back the same.
// fuzz-link: q4_render
#include "fuzz/fuzz.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrenderernode.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/lights/deferredshadinglights.h"
#include "render/renderpipelinemodule.h"

#include <cstdlib>

namespace {

std::vector<uint8_t> Save(VDeferredShadingLights& l) {
    VArchive ar;
    l.Serialize(ar);
    return ar.GetData();
}

// A renderer read with the form is the reader's: let it go again.
void DropOwner(VDeferredShadingLights& l) {
    if (auto* node = static_cast<IVRendererNode*>(l.GetOwner())) {
        node->RemoveComponent(&l);
        delete node;
    }
}

VDeferredShadingLights& Target() {
    static VDeferredShadingLights* l = [] {
        // Renderers named by a form are created by class name, on small targets.
        static VRenderPipelineModule module;
        Vision::Contexts.GetMainRenderContext()->SetSize(8, 8);
        auto* made = new VDeferredShadingLights();
        made->AddRef(); // held by the harness, whatever node it joins and leaves
        return made;
    }();
    return *l;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    VDeferredShadingLights l;
    l.AddRef();
    l.SampleRadius[0] = 3.0f, l.SampleRadius[1] = 0.5f, l.SunSize = 4.0f;
    l.ShadowQuality = VDeferredShadingLights::PCSS16;
    q4fuzz::Seeds seeds = {{"deferredlights.bin", Save(l)}};
    // The same with the renderer it belongs to.
    VDeferredShadingLights& on = Target();
    VDeferredRenderingSystem renderer(Vision::Contexts.GetMainRenderContext(), false, false, nullptr);
    renderer.AddComponent(&on);
    seeds.push_back({"deferredlights-node.bin", Save(on)});
    renderer.RemoveComponent(&on);
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VDeferredShadingLights& l = Target();
    const std::vector<uint8_t> before = Save(l);
    VArchive in(std::vector<uint8_t>(data, data + size));
    l.Serialize(in);
    if (in.HasError()) {
        if (l.GetOwner() || Save(l) != before) std::abort();
        return 0;
    }
    DropOwner(l);
    const std::vector<uint8_t> written = Save(l);
    VArchive again(written);
    l.Serialize(again);
    if (again.HasError() || Save(l) != written) std::abort();
    // The node the second read made is the harness's as well.
    DropOwner(l);
    return 0;
}
