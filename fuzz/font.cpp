// Bitmap font files: any bytes as a ".fnt" and as a ".def" file load without harm, and
// what loads keeps the font's rules (16-bit codes, the line height at least every
// glyph's height).
// fuzz-link: q4_ui
#include "fuzz/fuzz.h"

#include "platform/os/files.h"
#include "ui/TextManager.h"

#include <cstdlib>

q4fuzz::Seeds Q4FuzzSeeds() {
    const char* fnt = "<?xml version=\"1.0\"?><font><common lineHeight=\"20\"/><chars>"
                      "<char id=\"65\" x=\"1\" y=\"2\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"3\" "
                      "xadvance=\"10\" page=\"0\"/><char id=\"32\" xadvance=\"4\"/></chars></font>";
    std::vector<unsigned char> def = {65, 0, 0, 0, 0, 0, 8, 0, 16, 0, 32, 0, 8, 0, 0, 0, 12, 0, 16, 0};
    return {{"font.fnt", q4fuzz::Bytes(fnt)}, {"font.def", def}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    q4fuzz::MountTemp();
    q4fuzz::WriteTemp("fz.fnt", data, size);
    q4fuzz::WriteTemp("fz.def", data, size);
    os::InvalidatePathCache();
    Font font(u"base:fz");
    float tallest = 0.0f;
    for (int code : {0, 32, 65, 0x3000, 0xFFFF}) {
        const Glyph& g = font.GetGlyph(code);
        if (g.code < 0 || g.code > 0xFFFF) std::abort();
        if (font.HasGlyph(code) && g.height > tallest) tallest = g.height;
        (void)font.GetCharAdvance(code, false, 16.0f);
    }
    if (font.GetLineHeight() < tallest) std::abort();
    (void)font.MeasureLine(u"A B", 16.0f, 10.0f);
    return 0;
}
