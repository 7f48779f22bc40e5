// Engine bitmap font descriptions: any bytes either load as a font whose measures stay
// finite and whose glyph codes fit in 16 bits, or are refused.
// fuzz-link: q4_platform_engine
#include "fuzz/fuzz.h"

#include "platform/engine/vfont.h"
#include "platform/engine/vrender2d.h"

#include <cmath>
#include <cstdlib>

q4fuzz::Seeds Q4FuzzSeeds() {
    const char* fnt =
        "<?xml version=\"1.0\"?><font><common lineHeight=\"14\"/><chars>"
        "<char id=\"65\" x=\"0\" y=\"0\" width=\"7\" height=\"14\" xoffset=\"0\" yoffset=\"0\" "
        "xadvance=\"1\"/><char id=\"0\" width=\"7\" height=\"14\" xadvance=\"1\"/></chars></font>";
    return {{"arial12.fnt", q4fuzz::Bytes(fnt)}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VisFont_cl font(nullptr);
    if (!font.ParseFnt(data, size)) return 0;
    for (int code : {0, 32, 65, 0xFFFF})
        if (const VisFont_cl::Glyph* g = font.GetGlyph(code); g && (g->code < 0 || g->code > 0xFFFF))
            std::abort();
    VRectanglef r;
    if (font.GetTextDimension("A\xE4 z\nq", r) && (!std::isfinite(r.right) || !std::isfinite(r.bottom)))
        std::abort();
    VNull2DInterface none;
    font.DrawGlyphs(none, VRender2DPoint{0, 0}, "Az\x80", VColorRef(), VisFont_cl::DEFAULT_STATE, 1.0f,
                    nullptr);
    return 0;
}
