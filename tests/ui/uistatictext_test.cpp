// Static texts built from screen XML and texts drawn through a UI transform: fonts,
// string-table ids, alignment, wrapping line by line and the clip rectangle.

#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"
#include "support/bytebuilder.h"
#include "tests/support/filebytes.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/core/UIStartup.h"
#include "ui/core/UITransform.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticText.h"
#include "uitestutil.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// ".def" glyphs 8 x 16 texels: 8 pixels wide at size 16.
std::vector<uint8_t> DefFont() {
    ByteBuilder b;
    for (int code = 32; code < 127; ++code) {
        const int left = (code % 16) * 8, top = (code / 16) * 16;
        b.U16(uint16_t(code))
            .I16(int16_t(left))
            .I16(int16_t(top))
            .I16(int16_t(left + 8))
            .I16(int16_t(top + 16));
    }
    return b.bytes;
}

class UIStaticTextTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
        Write("Fonts/t.def", DefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        font = text->GetFont(u"base:Fonts/t");
    }
    void TearDown() override {
        if (box) manager->DestroyElement(box);
        StopUI();
        UITempMedia::TearDown();
    }
    bool Build(const std::string& xml) {
        if (box) manager->DestroyElement(box);
        GetConsole()->Clear();
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        box->SetRect(0, 0, 1024, 768);
        return box->Build(doc->RootElement());
    }
    UIStaticText* Find(const char* id) {
        return box ? dynamic_cast<UIStaticText*>(box->FindById(id)) : nullptr;
    }
    // The top-left corners of the glyphs queued this frame, in order.
    std::vector<std::pair<float, float>> Corners() {
        std::vector<std::pair<float, float>> out;
        font->ForEachPageSet([&](FontPageSet& set) {
            for (const BitmapQuadRecord& q : set.GetPage(0).buffers[set.GetPage(0).current])
                out.emplace_back(q.x, q.y);
        });
        return out;
    }
    std::vector<BitmapQuadRecord> Quads() {
        std::vector<BitmapQuadRecord> out;
        font->ForEachPageSet([&](FontPageSet& set) {
            for (const BitmapQuadRecord& q : set.GetPage(0).buffers[set.GetPage(0).current]) out.push_back(q);
        });
        return out;
    }
    void Render() {
        text->EndFrame(); // a new frame for the text
        box->Render(manager->GetRootTransform(), 0);
    }

    UIManager* manager = nullptr;
    Font* font = nullptr;
    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

TEST_F(UIStaticTextTest, ATextWithoutFontIsRefusedAndItsContainerGoesOn) {
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticText id=\"nofont\" text=\"x\"/>"
                      "<StaticText id=\"ok\" font=\"base:Fonts/t\" text=\"ID_Q4_NOT_IN_TABLE\"/></Box>"));
    EXPECT_EQ(Find("nofont"), nullptr);
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{"UIStaticText: No font defined for 'nofont'"});
    ASSERT_NE(Find("ok"), nullptr);
    EXPECT_EQ(std::u16string(Find("ok")->GetText().GetText()), u"ID_Q4_NOT_IN_TABLE")
        << "a missing id shows itself";
}

TEST_F(UIStaticTextTest, IdsWithAParameterAndSizesTakenFromTheText) {
    GetStringTable()->Add(u"ID_Q4_TEST_FOUND", u"Found %d items, 100%");
    GetStringTable()->Add(u"ID_Q4_TEST_SEVEN", u"seven");
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticText id=\"s\" font=\"base:Fonts/t\" textheight=\"16\" "
                      "text=\"ID_Q4_TEST_SEVEN\" "
                      "textHAlign=\"left\" color=\"ff0000:80\"/></Box>"));
    UIStaticText* s = Find("s");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetTransform().width, 5 * 8) << "the text's width at its text height";
    EXPECT_EQ(s->GetTransform().height, 16);
    EXPECT_EQ(s->GetTextHAlign(), 0);
    EXPECT_EQ(s->GetColor(), (UIColor{255, 0, 0, 128}));
    s->SetTextIdWithParameter(BLWString(u"ID_Q4_TEST_FOUND"), BLWString(u"ID_Q4_TEST_SEVEN"));
    EXPECT_EQ(std::u16string(s->GetText().GetText()), u"Found seven items, 100%") << "only the first";
    EXPECT_EQ(std::u16string(s->GetTextId().GetText()), u"ID_Q4_TEST_FOUND");
    s->SetText(BLWString(u"plain"));
    EXPECT_TRUE(s->GetTextId().IsEmpty());
}

TEST_F(UIStaticTextTest, OneLineIsAlignedInTheElement) {
    struct Case {
        const char* h;
        const char* v;
        float x, y, glyphHeight;
    };
    // Size factor 1 of the font's line height 16: "ab" is 16 x 16 in a 100 x 40 element.
    const Case cases[] = {
        {"left", "top", 0, 0, 16},
        {"center", "center", 42, 12, 16},
        {"right", "bottom", 84, 24, 16},
        {"left", "fit", 0, 0, 40},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(
            Build(std::string(
                      "<Box id=\"r\"><StaticText id=\"s\" font=\"base:Fonts/t\" width=\"100\" height=\"40\" "
                      "singleLine=\"true\" textHAlign=\"") +
                  c.h + "\" textVAlign=\"" + c.v + "\"/></Box>"));
        Find("s")->SetText(BLWString(u"ab"));
        Render();
        auto q = Quads();
        ASSERT_EQ(q.size(), 2u) << c.h << " " << c.v;
        EXPECT_EQ(q[0].x, c.x) << c.h << " " << c.v;
        EXPECT_EQ(q[0].y, c.y) << c.h << " " << c.v;
        EXPECT_EQ(q[0].height, c.glyphHeight) << c.h << " " << c.v;
    }
}

TEST_F(UIStaticTextTest, LongTextsWrapLineByLineAndEndAtTheBottom) {
    ASSERT_TRUE(Build("<Box id=\"r\"><StaticText id=\"s\" font=\"base:Fonts/t\" width=\"50\" height=\"100\" "
                      "textHAlign=\"left\" textVAlign=\"bottom\"/></Box>"));
    UIStaticText* s = Find("s");
    s->SetText(BLWString(u"aaaa bbbb"));
    EXPECT_EQ(s->CountLines(), 2);
    Render();
    auto c = Corners();
    ASSERT_EQ(c.size(), 9u) << "aaaa and its space, bbbb";
    EXPECT_EQ(c[0], std::make_pair(0.0f, 68.0f));
    EXPECT_EQ(c[5], std::make_pair(0.0f, 84.0f)) << "the last line ends at the bottom";
    float w, h;
    s->GetDrawnSize(w, h);
    EXPECT_GT(w, 0);
    // A backslash-n breaks before a real line feed only when it comes first.
    s->SetTextVAlign(0);
    s->SetText(BLWString(u"a\\nb\nc\\nd"));
    Render();
    c = Corners();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[1], std::make_pair(0.0f, 16.0f));
    EXPECT_EQ(c[2], std::make_pair(0.0f, 32.0f));
    EXPECT_EQ(c[3], std::make_pair(0.0f, 48.0f));
}

TEST_F(UIStaticTextTest, WrappedTextsKeepTheirLineFeedsAndLinksNeedThePointer) {
    ASSERT_TRUE(Build(
        "<Box id=\"r\"><StaticText id=\"s\" font=\"base:Fonts/t\" width=\"50\" height=\"100\"/></Box>"));
    UIStaticText* s = Find("s");
    float height = 0;
    int lines = 0;
    s->SetWrappedText(BLWString(u"aaaa bbbb"), &height, &lines);
    EXPECT_EQ(std::u16string(s->GetText().GetText()), u"aaaa \nbbbb");
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(height, 32);
    EXPECT_TRUE(s->IsSingleLine());
    s->SetText(BLWString(u"§{ID_TIP}ab"));
    Render();
    EXPECT_TRUE(text->GetLinks().empty()) << "not under the pointer";
    EXPECT_TRUE(text->GetLinksEnabled()) << "enabled again after the render";
    EXPECT_TRUE(text->GetPixelSnapping());
}

TEST_F(UIStaticTextTest, TextBoxesThroughATransformClipFromTheTransformsRectangle) {
    UITransform t;
    t.SetRect(10, 0, 30, 40);
    UIColor colour;
    t.DrawTextBox(u"abcdef", BLWString(u"base:Fonts/t"), 1.0f, 0.0f, 0.0f, colour, 5, 0, 0, 200);
    auto q = Quads();
    ASSERT_EQ(q.size(), 4u) << "a wholly left of the clip; b cut; c, d, e inside; f beyond 40";
    EXPECT_EQ(q[0].x, 10);
    EXPECT_EQ(q[0].width, 6);
    EXPECT_EQ(q[0].srcX, ('b' % 16) * 8 + 2);
    EXPECT_EQ(q[0].srcWidth, 6);
    EXPECT_EQ(q[3].x, 32);
}

// The money figures of the vehicle panel: "1.200,-" aligned right (and centred) in an element
// 122 pixels wide, in the bitmap font the build makes, on the canvas of a 1024 x 768 window and
// on the wider one of a 1280 x 720 window. Every glyph is queued whole and lies inside the
// element, and the element's drawn extent covers them.
TEST_F(UIStaticTextTest, AlignedTextsShowEveryGlyphWholeInsideTheElementOnEveryCanvas) {
    for (const char* name : {"Fonts/default.fnt", "Fonts/default.dds"}) {
        std::ifstream in(std::string(Q4_BUILD_MEDIA) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        Write(name, ReadStreamAs<std::vector<uint8_t>>(in));
    }
    Font* real = text->GetFont(u"base:Fonts/default");
    ASSERT_GT(real->GetGlyphCount(), 90);
    struct Case {
        int viewW, viewH;
        const char* align;
    };
    const Case cases[] = {
        {1024, 768, "right"}, {1365, 768, "right"}, {1024, 768, "center"}, {1365, 768, "center"}};
    const char16_t* figure = u"1.200,-";
    for (const Case& c : cases) {
        BLVariable w("r_xres_view", c.viewW);
        BLVariable h("r_yres_view", c.viewH);
        const std::string where = std::to_string(c.viewW) + " " + c.align;
        ASSERT_TRUE(Build(std::string("<Box id=\"r\"><Box id=\"info\" x=\"192\" y=\"0\" width=\"300\" "
                                      "height=\"600\"><StaticText id=\"s\" x=\"166\" y=\"422\" width=\"122\" "
                                      "height=\"18\" font=\"base:Fonts/default\" textHAlign=\"") +
                          c.align + "\"/></Box></Box>"));
        UIStaticText* s = Find("s");
        ASSERT_TRUE(s);
        s->SetText(BLWString(figure));
        Render();
        std::vector<BitmapQuadRecord> quads;
        real->ForEachPageSet([&](FontPageSet& set) {
            for (const BitmapQuadRecord& q : set.GetPage(0).buffers[set.GetPage(0).current])
                quads.push_back(q);
        });
        ASSERT_EQ(quads.size(), 7u) << where;
        UITransform t;
        s->GetScreenTransform(t);
        float left, top, width, height;
        t.GetScreenRect(left, top, width, height);
        // Quads are placed from the element's position.
        const float originX = t.GetPixelX();
        for (size_t i = 0; i < quads.size(); ++i) {
            const Glyph& g = real->GetGlyph(figure[i]);
            EXPECT_EQ(quads[i].srcWidth, g.width) << where << " glyph " << i;
            EXPECT_EQ(quads[i].width, g.width) << where << " glyph " << i;
            EXPECT_GE(quads[i].x + originX, left) << where << " glyph " << i;
            EXPECT_LE(quads[i].x + originX + quads[i].width, left + width) << where << " glyph " << i;
        }
        float drawnW, drawnH;
        s->GetDrawnSize(drawnW, drawnH);
        EXPECT_GE(drawnW, real->MeasureLine(figure, real->GetLineHeight(), 0.0f)) << where;
    }
}

// A 1280 x 720 window shows the 1365 x 768 canvas at 0.9375: each glyph of the figure lies on
// whole window pixels, one texel of its page to one window pixel (the font's own page at
// scale 1, else its window page), so that linear sampling neither smears the one texel tall
// "-" over two half-lit rows nor drops a dot; each glyph keeps to the pen of the glyphs'
// own advances within a window pixel, so the text is as wide as it is measured.
TEST_F(UIStaticTextTest, GlyphsOfACanvasDrawnScaledLieOnWholeWindowPixelsTexelForPixel) {
    for (const char* name : {"Fonts/default.fnt", "Fonts/default.dds"}) {
        std::ifstream in(std::string(Q4_BUILD_MEDIA) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        Write(name, ReadStreamAs<std::vector<uint8_t>>(in));
    }
    Font* real = text->GetFont(u"base:Fonts/default");
    BLVariable w("r_xres_view", 1365);
    BLVariable h("r_yres_view", 768);
    const char16_t* figure = u"1.200,-";
    for (const float scale : {0.9375f, 1.25f, 1.0f}) {
        ui::SetWindowScale(scale);
        // Rows 422 and 440 of the panel: two phases of the canvas against the window.
        for (const int row : {422, 440}) {
            const std::string where = std::to_string(scale) + " row " + std::to_string(row);
            ASSERT_TRUE(Build("<Box id=\"r\"><Box id=\"info\" x=\"192\" y=\"0\" width=\"300\" height=\"600\">"
                              "<StaticText id=\"s\" x=\"166\" y=\"" +
                              std::to_string(row) +
                              "\" width=\"122\" height=\"18\" font=\"base:Fonts/default\" "
                              "textHAlign=\"right\"/></Box></Box>"));
            Find("s")->SetText(BLWString(figure));
            Render();
            EXPECT_EQ(real->HasWindowPage(), scale != 1.0f) << where;
            const int pageIndex = scale != 1.0f ? real->GetWindowPageIndex() : 0;
            std::vector<BitmapQuadRecord> quads;
            real->ForEachPageSet([&](FontPageSet& set) {
                ASSERT_LT(pageIndex, set.GetPageCount());
                FontPageSet::Page& page = set.GetPage(pageIndex);
                for (const BitmapQuadRecord& q : page.buffers[page.current]) quads.push_back(q);
            });
            ASSERT_EQ(quads.size(), 7u) << where;
            auto whole = [scale](float v) { return std::fabs(v * scale - std::round(v * scale)) < 1e-3f; };
            float pen = 0.0f;
            const float firstPen =
                std::round(quads[0].x * scale) - std::floor(real->GetGlyph(figure[0]).xoffset * scale);
            for (size_t i = 0; i < quads.size(); ++i) {
                const BitmapQuadRecord& q = quads[i];
                const Glyph& g = real->GetGlyph(figure[i]);
                const std::string glyph = where + " glyph " + std::to_string(i);
                EXPECT_TRUE(whole(q.x) && whole(q.y) && whole(q.width) && whole(q.height))
                    << glyph << " at " << q.x << "," << q.y << " size " << q.width << "," << q.height;
                EXPECT_GE(q.height * scale, 1.0f - 1e-3f) << glyph;
                EXPECT_NEAR(q.srcWidth, q.width * scale, 1e-3f) << glyph;
                EXPECT_NEAR(q.srcHeight, q.height * scale, 1e-3f) << glyph;
                // The glyph's texels span from its offset on (in window pixels, from the pen's
                // window pixel), the pen keeping to the advances within its rounding.
                const float from = std::floor(g.xoffset * scale),
                            to = std::ceil((g.xoffset + g.width) * scale);
                EXPECT_FLOAT_EQ(std::round(q.width * scale), to - from) << glyph;
                const float penPixel = std::round(q.x * scale) - from;
                EXPECT_NEAR(penPixel - firstPen, pen * scale, 1.0f) << glyph;
                pen += g.advance;
            }
        }
    }
    ui::SetWindowScale(1.0f);
}

// A kept text box is laid out again when the window's scale changed: what it queued at the
// old scale would sit across the new window's pixels.
TEST_F(UIStaticTextTest, AKeptTextBoxIsLaidOutAgainAtAnotherWindowScale) {
    UIColor colour;
    for (const float scale : {1.0f, 0.9375f}) {
        ui::SetWindowScale(scale);
        text->EndFrame(); // a new frame
        UITransform t;
        t.SetRect(0, 0, 300, 100);
        t.DrawTextBox(u"abc", BLWString(u"base:Fonts/t"), 1.0f, 0.0f, 0.0f, colour, 5, 0, 5, 200);
        const auto q = Quads();
        ASSERT_EQ(q.size(), 3u) << scale;
        EXPECT_FLOAT_EQ(q[1].y * scale, std::round(5.0f * scale)) << scale;
        EXPECT_FLOAT_EQ(q[1].height * scale, std::round(16.0f * scale)) << scale;
    }
    ui::SetWindowScale(1.0f);
}

} // namespace
