// The saved forms of depth of field, rim light, depth fog, anti-aliasing, ambient
// occlusion and glow (the first byte picks the class): any bytes are read or refused; a refused form leaves
// the post-processor as it was and leaks no renderer made for the read, and a read one writes back a form
// that reads back the same. fuzz-link: q4_render
#include "fuzz/fuzz.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/vrenderernode.h"
#include "render/deferred/deferredrenderingsystem.h"
#include "render/postprocess/antialias.h"
#include "render/postprocess/depthoffield.h"
#include "render/postprocess/gbuffereffects.h"
#include "render/postprocess/glow.h"
#include "render/postprocess/ssao.h"
#include "render/renderpipelinemodule.h"

#include <cstdlib>

namespace {

constexpr int kClasses = 6;

std::vector<uint8_t> Save(VPostProcessingBaseComponent& t) {
    VArchive ar;
    t.Serialize(ar);
    return ar.GetData();
}

void DropOwner(VPostProcessingBaseComponent& t) {
    if (auto* node = static_cast<IVRendererNode*>(t.GetOwner())) {
        node->RemoveComponent(&t);
        delete node;
    }
}

VPostProcessingBaseComponent& Target(int which) {
    static VPostProcessingBaseComponent** all = [] {
        // Renderers named by a form are created by class name, on small targets.
        static VRenderPipelineModule module;
        Vision::Contexts.GetMainRenderContext()->SetSize(8, 8);
        static VPostProcessingBaseComponent* made[kClasses] = {
            new VPostProcessDepthOfField(),  new VDeferredShadingRimLight(), new VDeferredShadingDepthFog(),
            new VDeferredShadingAntiAlias(), new VPostProcessSSAO(),         new VPostProcessGlow()};
        for (VPostProcessingBaseComponent* m : made) m->AddRef(); // held by the harness
        return made;
    }();
    return *all[which];
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    q4fuzz::Seeds seeds;
    const char* names[kClasses] = {"dof", "rimlight", "depthfog", "antialias", "ssao", "glow"};
    for (int i = 0; i < kClasses; ++i) {
        VPostProcessingBaseComponent& on = Target(i);
        std::vector<uint8_t> bare = Save(on);
        bare.insert(bare.begin(), uint8_t(i));
        seeds.push_back({std::string(names[i]) + ".bin", bare});
        VDeferredRenderingSystem renderer(Vision::Contexts.GetMainRenderContext(), false, false, nullptr);
        renderer.AddComponent(&on);
        std::vector<uint8_t> withNode = Save(on);
        withNode.insert(withNode.begin(), uint8_t(i));
        seeds.push_back({std::string(names[i]) + "-node.bin", withNode});
        renderer.RemoveComponent(&on);
    }
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    VPostProcessingBaseComponent& t = Target(data[0] % kClasses);
    const std::vector<uint8_t> before = Save(t);
    VArchive in(std::vector<uint8_t>(data + 1, data + size));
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
