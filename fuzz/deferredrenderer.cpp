// The deferred renderer's saved form: any bytes are read or refused; a refused form leaves
// the renderer as it was, and a read one writes back a form that reads back the same.
// fuzz-link: q4_render
#include "fuzz/fuzz.h"

#include "platform/engine/varchive.h"
#include "platform/engine/vcontext.h"
#include "render/deferred/deferredrenderingsystem.h"

#include <cstdlib>
#include <memory>

namespace {

std::vector<uint8_t> Save(VDeferredRenderingSystem& r) {
    VArchive ar;
    r.Serialize(ar);
    return ar.GetData();
}

VDeferredRenderingSystem& Renderer() {
    static VDeferredRenderingSystem* r = [] {
        // Small targets: every read form sets the renderer up.
        Vision::Contexts.GetMainRenderContext()->SetSize(8, 8);
        return new VDeferredRenderingSystem();
    }();
    return *r;
}

} // namespace

q4fuzz::Seeds Q4FuzzSeeds() {
    VDeferredRenderingSystem r;
    r.SunLight = true;
    r.ShadowRange = 2500;
    return {{"renderer.bin", Save(r)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VDeferredRenderingSystem& r = Renderer();
    const std::vector<uint8_t> before = Save(r);
    VArchive in(std::vector<uint8_t>(data, data + size));
    r.Serialize(in);
    if (in.HasError()) {
        if (Save(r) != before) std::abort();
        return 0;
    }
    const std::vector<uint8_t> written = Save(r);
    VArchive again(written);
    r.Serialize(again);
    if (again.HasError() || Save(r) != written) std::abort();
    return 0;
}
