// The interface's texts on a real GL context, on a canvas stretched over the window as the
// game draws it on every window shape: the small marks of the fonts the build makes stay
// what they are ("18:12" must not read "18;12", "62.292,-" not "62,292,-").

#include "ui/uigltestutil.h"
#include "ui/uitestutil.h"

#include "tests/support/filebytes.h"
#include "ui/core/UIScreen.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kWindowW = 120, kWindowH = 60;

class TextWindowGL : public uitest::UITempMedia {
protected:
    uitest::BitmapGLApp app{kWindowW, kWindowH, VColorRef(0, 0, 0, 255)};
    OffscreenGL gl;

    void SetUp() override {
        UITempMedia::SetUp();
        gl.Start(app, kWindowW, kWindowH);
    }
    void TearDown() override {
        ui::SetWindowScale(1.0f);
        TextManager::DestroyInstance();
        BitmapManager::DestroyInstance();
        app.Shutdown();
        Vision::TextureManager.PurgeUnusedResources(true);
        UITempMedia::TearDown();
    }
    // A built font's files into the folder, with the scalable fonts it may name or without.
    void CopyFont(const std::string& name, const std::string& folder, bool faces) {
        std::vector<std::string> files = {name + ".fnt", name + ".dds"};
        if (faces) files.insert(files.end(), {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"});
        for (const std::string& file : files) {
            std::ifstream in(std::string(Q4_BUILD_MEDIA) + "/Fonts/" + file, std::ios::binary);
            ASSERT_TRUE(in) << file;
            Write(folder + "/" + file, ReadStreamAs<std::vector<uint8_t>>(in));
        }
    }
    // The brightest red of each window row over the columns [x0, x1).
    std::vector<int> RowProfile(int x0, int x1, int y0, int y1) const {
        std::vector<int> rows;
        for (int y = y0; y < y1; ++y) {
            int best = 0;
            for (int x = x0; x < x1; ++x) best = std::max(best, app.At(x, y)[0]);
            rows.push_back(best);
        }
        return rows;
    }
};

// A run of rows at or above a threshold: its strongest row and how many of its rows are at
// least half lit.
struct LitRun {
    int peak = 0, rows = 0;
};
std::vector<LitRun> LitRuns(const std::vector<int>& rows, int threshold) {
    std::vector<LitRun> runs;
    bool in = false;
    for (int v : rows) {
        if (v >= threshold) {
            if (!in) runs.push_back({});
            in = true;
            runs.back().peak = std::max(runs.back().peak, v);
            if (v >= 128) ++runs.back().rows;
        } else {
            in = false;
        }
    }
    return runs;
}

std::string Show(const std::vector<int>& rows) {
    std::string out;
    for (int v : rows) out += std::to_string(v) + " ";
    return out;
}

// ':' and '.' of the interface's fonts, drawn on every row phase of the canvas against the
// window on windows that show the canvas at 0.9375 (1280 x 720), 1.25 (1280 x 960) and 1:
// each keeps as many dots as its texels have, each dot at nearly full strength, with dark
// rows between them, and no dot drawn taller than its texels at that scale (a colon's
// lower dot smeared over three rows reads as a semicolon's comma); on a window of the
// canvas's own size every pixel shows its texel.
TEST_F(TextWindowGL, ColonsAndFullStopsKeepTheirDotsAtEveryWindowScale) {
    if (!gl.Started()) return;
    // Made again from the scalable fonts the ".fnt" files name ("Fonts"), and where those are
    // missing, resampled from the glyphs' own texels ("Plain").
    const char* fonts[] = {"Fonts/small_13",      "Fonts/default",  "Fonts/menu_18",
                           "Fonts/arial_12_bold", "Plain/small_13", "Plain/default"};
    for (const char* name : {"small_13", "default", "menu_18", "arial_12_bold"})
        CopyFont(name, "Fonts", true);
    for (const char* name : {"small_13", "default"}) CopyFont(name, "Plain", false);
    for (const float scale : {0.9375f, 1.25f, 1.0f}) {
        ui::SetWindowScale(scale);
        app.canvasWidth = int(std::lround(kWindowW / scale));
        app.canvasHeight = int(std::lround(kWindowH / scale));
        for (const char* name : fonts) {
            const BLWString fontName((std::string("base:") + name).c_str());
            Font* font = text->GetFont(fontName);
            ASSERT_GT(font->GetGlyphCount(), 90) << name;
            text->SetFont(fontName);
            text->SetSizeFactor(1.0f);
            for (const char16_t c : {u':', u'.'}) {
                const Glyph& g = font->GetGlyph(c);
                // The glyph's dots in its own texels (alpha): their strength and rows.
                const VTextureObject* page =
                    Vision::TextureManager.Load2DTexture((std::string("base:") + name + ".dds").c_str());
                ASSERT_TRUE(page) << name;
                std::vector<int> texels;
                for (int ty = int(g.y); ty < int(g.y + g.height); ++ty) {
                    int best = 0;
                    for (int tx = int(g.x); tx < int(g.x + g.width); ++tx)
                        best = std::max(best, int(page->GetTexel(tx, ty) & 0xFFu));
                    texels.push_back(best);
                }
                const std::vector<LitRun> dots = LitRuns(texels, 128);
                ASSERT_EQ(dots.size(), c == u':' ? 2u : 1u) << name << " " << Show(texels);
                // Sixteen phases: y from 1 to 16 canvas rows, side by side.
                struct Drawn {
                    float x, y;
                };
                std::vector<Drawn> drawn;
                for (int k = 0; k < 16; ++k) drawn.push_back({2.0f + 5.5f * float(k), 1.0f + float(k)});
                const char16_t s[2] = {c, 0};
                for (const Drawn& d : drawn) text->DrawTextAt(d.x, d.y, 0, s);
                text->EndFrame();
                EXPECT_EQ(font->HasWindowPage(), scale != 1.0f) << name;
                ASSERT_TRUE(app.RunFrame());
                text->EndFrame(); // nothing queued: the next glyph draws alone
                for (const Drawn& d : drawn) {
                    const float left = std::round(d.x + g.xoffset) * scale,
                                top = std::round(d.y + g.yoffset) * scale;
                    const std::vector<int> rows =
                        RowProfile(int(std::floor(left)) - 1, int(std::ceil(left + g.width * scale)) + 1,
                                   int(std::floor(top)) - 2, int(std::ceil(top + g.height * scale)) + 2);
                    const std::vector<LitRun> seen = LitRuns(rows, 64);
                    const std::string where = std::string(name) + " '" + char(c) + "' at " +
                                              std::to_string(d.y) + " scale " + std::to_string(scale) + ": " +
                                              Show(rows);
                    ASSERT_EQ(seen.size(), dots.size()) << where;
                    for (size_t i = 0; i < dots.size(); ++i) {
                        EXPECT_GE(seen[i].peak, dots[i].peak * 7 / 10) << where;
                        EXPECT_LE(seen[i].rows, int(std::ceil(float(dots[i].rows) * scale)) + 1) << where;
                    }
                    // A colon's dots look alike: a lower one taller or fainter reads as a comma
                    // (which only glyphs made at the size they are shown can promise).
                    if (seen.size() == 2 && std::string(name).rfind("Fonts/", 0) == 0) {
                        EXPECT_EQ(seen[1].rows, seen[0].rows) << where;
                        EXPECT_NEAR(seen[1].peak, seen[0].peak, 32) << where;
                    }
                    // Where a texel is a window pixel, each pixel shows its texel.
                    if (scale != 1.0f) continue;
                    for (int ty = 0; ty < int(g.height); ++ty)
                        for (int tx = 0; tx < int(g.width); ++tx)
                            ASSERT_NEAR(app.At(int(left) + tx, int(top) + ty)[0],
                                        int(page->GetTexel(int(g.x) + tx, int(g.y) + ty) & 0xFFu), 3)
                                << where << " texel " << tx << "," << ty;
                }
            }
        }
    }
}

} // namespace
