// DDS textures: any file decodes to as many texels as it claims, or is refused.
// fuzz-link: q4_platform_engine
#include "fuzz/fuzz.h"

#include "platform/engine/vstockmedia.h"
#include "platform/engine/vtexture.h"

#include <cstdlib>

q4fuzz::Seeds Q4FuzzSeeds() {
    return {{"box.dds", VisStockMedia::MakeBoxTexture()}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VisImage_t img;
    std::string error;
    if (!VisDecodeImage("x.dds", data, size, img, error)) return 0;
    if (img.rgba.size() != size_t(img.width) * size_t(img.height) * size_t(img.layers) * 4) std::abort();
    return 0;
}
