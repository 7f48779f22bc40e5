// The scroll text (lines stacked under each other, the slider and wheel that scroll them,
// the line limit) and the credits box (a UTF-16 file read into one text per line).

#include "GUI/SW3Interface.h"
#include "GUI/Sw3ScrollText.h"
#include "guitestutil.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/xml.h"
#include "support/bytebuilder.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UISlider.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// ".def" glyphs 8 x 16 texels: 8 pixels wide at size 16.
std::vector<uint8_t> DefFont() {
    ByteBuilder b;
    for (int code = 32; code < 127; ++code) {
        // Sixteen cells make a row: 'A' (65) stands at left 8, top 64, so its record is 65, 8, 64,
        // 16, 80. The last code, 126, ends at bottom 128, inside the 128 x 256 texture that SetUp
        // writes.
        const int left = (code % 16) * 8, top = (code / 16) * 16;
        b.U16(uint16_t(code))
            .I16(int16_t(left))
            .I16(int16_t(top))
            .I16(int16_t(left + 8))
            .I16(int16_t(top + 16));
    }
    return b.bytes;
}

// Code units go out low byte first, behind the mark FF FE unless bom is false. Zeros, returns and
// marks inside the text pass through unchanged.
std::vector<uint8_t> Utf16(const std::u16string& text, bool bom = true) {
    std::vector<uint8_t> out;
    if (bom) out = {0xff, 0xfe};
    for (char16_t c : text) {
        out.push_back(uint8_t(c & 0xff));
        out.push_back(uint8_t(c >> 8));
    }
    return out;
}

// Tests build a small tree from markup and read the laid-out result from its elements. Scroll
// wraps Build for the scroll text, the credits tests call Build directly. A second Build in one
// test destroys the previous tree, so element pointers from before it are dead.
class Sw3TextTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init());
        Write("Fonts/t.def", DefFont());
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
    }
    void TearDown() override {
        if (box) manager->DestroyElement(box);
        GuiTest::TearDown();
    }
    // After a refused build box stays set, so a caller can still look up what is absent from the
    // tree. The console is cleared first and then holds just the reports of this build, which lets
    // tests compare the whole list of lines.
    bool Build(const std::string& inner) {
        if (box) manager->DestroyElement(box);
        // Without the null, a failure before the new root exists would leave TearDown an already
        // destroyed element.
        box = nullptr;
        GetConsole()->Clear();
        const std::string xml = "<Box id=\"r\">" + inner + "</Box>";
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        box->SetRect(0, 0, 1024, 768);
        const bool ok = box->Build(doc->RootElement());
        doc.reset(); // nothing may need the document after the build
        return ok;
    }
    // A 100-high window; lines 20 high (one line of the test font at text height 20).
    UISw3ScrollText* Scroll(const std::string& attributes = "", bool withSlider = true) {
        // The attributes land inside the opening tag, so they must be complete name="value" pairs.
        // Glyphs 16 high times 1.25 give the 20-pixel lines the tests count in, five of which fill
        // the window when linespace is 0.
        const std::string xml =
            "<Sw3ScrollText id=\"st\" width=\"200\" height=\"100\" " + attributes +
            "><textwindow id=\"w\" width=\"190\" height=\"100\"/>"
            "<texttemplate id=\"line\" font=\"base:Fonts/t\" width=\"190\" textheight=\"1.25\" "
            "textHAlign=\"left\"/>" +
            (withSlider ? "<slider id=\"s\" x=\"190\" width=\"10\" height=\"100\" "
                          "orientation=\"v\" knobHeight=\"10\"/>"
                        : "") +
            "</Sw3ScrollText>";
        EXPECT_TRUE(Build(xml));
        return dynamic_cast<UISw3ScrollText*>(box->FindById("st"));
    }
    // Where it stands in its parent, in pixels (the virtual screen is the screen here).
    static float Top(const UIElement* e) { return e->GetTransform().y + e->GetTransform().offsetY; }
    // The positions are relative to the content box. Scrolling moves that box, not the lines in
    // it, so they do not depend on the slider.
    std::vector<float> Tops(UISw3ScrollText* st) {
        std::vector<float> out;
        for (int i = 0; i < st->GetLineCount(); ++i) out.push_back(Top(st->GetLine(i)));
        return out;
    }
    std::vector<std::u16string> Texts(UISw3ScrollText* st) {
        std::vector<std::u16string> out;
        for (int i = 0; i < st->GetLineCount(); ++i) out.emplace_back(st->GetLine(i)->GetText().GetText());
        return out;
    }
    static void Add(UISw3ScrollText* st, const char16_t* text) {
        st->AddLine(BLWString(text), UIColor{1, 2, 3, 4});
    }
    bool Wheel(int type, UIElement* over) {
        UIScrollEvent event(type, over, 1.0f);
        return box->OnEvent(&event);
    }

    // Null until the first Build. The manager creates the element, so it is freed through
    // DestroyElement and not by a smart pointer.
    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

// --- Scroll text ---

TEST_F(Sw3TextTest, LinesStackFromTheTopWithTheLineSpaceBetween) {
    UISw3ScrollText* st = Scroll("linespace=\"4\"");
    ASSERT_NE(st, nullptr) << ::testing::PrintToString(ConsoleLines());
    ASSERT_NE(st->GetContentBox(), nullptr);
    EXPECT_STREQ(st->GetContentBox()->GetId().GetText(), "boxTextContent");
    EXPECT_EQ(st->GetContentBox()->GetParent(), st->GetTextWindow());
    EXPECT_EQ(st->GetContentBox()->GetTransform().width, 190.0f) << "the window's width";
    EXPECT_TRUE(st->GetSlider()->IsHidden()) << "hidden once built";
    for (const char16_t* t : {u"one", u"two", u"six"}) Add(st, t);
    ASSERT_EQ(st->GetLineCount(), 3) << ::testing::PrintToString(ConsoleLines());
    EXPECT_EQ(Tops(st), (std::vector<float>{0, 24, 48}));
    EXPECT_EQ(st->GetContentHeight(), 68.0f);
    EXPECT_EQ(st->GetContentBox()->GetTransform().height, 68.0f);
    EXPECT_EQ(st->GetLine(2)->GetColor(), (UIColor{1, 2, 3, 4}));
    EXPECT_TRUE(st->GetSlider()->IsHidden()) << "68 fits into 100";
    // The range is the content height minus the window height, 68 - 100 = -32. Below 0 there is
    // room left and the slider stays hidden.
    EXPECT_EQ(st->GetScrollRange(), -32.0f);
}

TEST_F(Sw3TextTest, TheSliderShowsFromTheFirstLineThatReachesTheWindowAndTheNewestLineEndsAtItsBottom) {
    UISw3ScrollText* st = Scroll("linespace=\"4\"");
    ASSERT_NE(st, nullptr);
    struct Step {
        float content;
        bool sliderShown;
    };
    // 20-high lines 24 apart: 20, 44, 68, 92, 116, 140.
    const Step steps[] = {{20, false}, {44, false}, {68, false}, {92, false}, {116, true}, {140, true}};
    // The steps build on each other: one scroll text gains a line per step, so the table has to
    // stay in this order.
    for (const Step& s : steps) {
        Add(st, u"line");
        SCOPED_TRACE(s.content);
        EXPECT_EQ(st->GetContentHeight(), s.content);
        EXPECT_EQ(!st->GetSlider()->IsHidden(), s.sliderShown);
        if (!s.sliderShown) continue;
        EXPECT_EQ(st->GetSlider()->GetValue(), 1.0f);
        const UIStaticText* newest = st->GetLine(st->GetLineCount() - 1);
        // At content 116 the box stands at -(116 - 100) = -16 and the fifth line at 96 within it:
        // -16 + 96 + 20 = 100.
        EXPECT_EQ(Top(st->GetContentBox()) + Top(newest) + 20.0f, 100.0f) << "bottom meets bottom";
    }
}

TEST_F(Sw3TextTest, ExactlyTheWindowsHeightShowsTheSliderWithTheWholeKnob) {
    UISw3ScrollText* st = Scroll("linespace=\"0\"");
    ASSERT_NE(st, nullptr);
    for (int i = 0; i < 5; ++i) Add(st, u"x");
    EXPECT_EQ(st->GetScrollRange(), 0.0f);
    EXPECT_FALSE(st->GetSlider()->IsHidden()) << "a range of 0 is not below 0";
    EXPECT_EQ(st->GetSlider()->GetKnobHeight(), 100.0f) << "nothing to scroll: the whole track";
    // The wheel event counts as handled even when nothing can scroll. The offset is the slider
    // value times the range, and a range of 0 keeps it at 0.
    EXPECT_TRUE(Wheel(UIScrollEvent::kDown, st->GetLine(0))) << "taken";
    EXPECT_EQ(Top(st->GetContentBox()), 0.0f) << "without effect";
}

TEST_F(Sw3TextTest, TheKnobIsTheWindowsShareAndTheWheelStopsAtBothEnds) {
    UISw3ScrollText* st = Scroll("linespace=\"0\"");
    ASSERT_NE(st, nullptr);
    for (int i = 0; i < 10; ++i) Add(st, u"x");
    ASSERT_EQ(st->GetContentHeight(), 200.0f);
    // The knob is track times window over content: 100 x 100 / 200 = 50.
    EXPECT_EQ(st->GetSlider()->GetKnobHeight(), 50.0f) << "half the track";
    EXPECT_EQ(Top(st->GetContentBox()), -100.0f);

    struct Case {
        float from;
        int type;
        float to;
    };
    // One wheel step is 0.05 of the slider's way. 0.98 + 0.05 would be 1.03 and is held at 1; 0.02
    // - 0.05 would be negative and is held at 0.
    const Case cases[] = {{0.98f, UIScrollEvent::kDown, 1.0f},
                          {0.02f, UIScrollEvent::kUp, 0.0f},
                          {0.5f, UIScrollEvent::kDown, 0.55f},
                          {0.5f, UIScrollEvent::kUp, 0.45f}};
    for (const Case& c : cases) {
        st->SetScrollPosition(c.from);
        EXPECT_TRUE(Wheel(c.type, st->GetLine(3))) << "over a line inside the text";
        EXPECT_FLOAT_EQ(st->GetSlider()->GetValue(), c.to) << c.from;
        EXPECT_FLOAT_EQ(Top(st->GetContentBox()), -c.to * 100.0f) << c.from;
    }
    st->SetScrollPosition(0.5f);
    // The root box contains the scroll text but is not part of it, so the event is declined, as it
    // is without a sender, and the value stays at 0.5.
    EXPECT_FALSE(Wheel(UIScrollEvent::kDown, box)) << "over something else: not ours";
    EXPECT_FALSE(Wheel(UIScrollEvent::kDown, nullptr));
    EXPECT_EQ(st->GetSlider()->GetValue(), 0.5f);

    // Dragging the slider moves the text at the next frame.
    st->GetSlider()->SetValue(0.25f, false);
    box->Render(manager->GetRootTransform(), 0);
    EXPECT_EQ(Top(st->GetContentBox()), -25.0f);
}

TEST_F(Sw3TextTest, TheLineLimitKeepsTheNewestLinesStackedFromTheTop) {
    struct Case {
        const char* limit;
        std::vector<std::u16string> kept;
    };
    // Five lines are added in each case. A limit of 0 means no limit, 3 drops the two oldest, and
    // 1 leaves just the last.
    const Case cases[] = {{"0", {u"a", u"b", u"c", u"d", u"e"}}, {"3", {u"c", u"d", u"e"}}, {"1", {u"e"}}};
    for (const Case& c : cases) {
        UISw3ScrollText* st = Scroll(std::string("linespace=\"4\" maxnumlines=\"") + c.limit + "\"");
        ASSERT_NE(st, nullptr);
        for (const char16_t* t : {u"a", u"b", u"c", u"d", u"e"}) Add(st, t);
        EXPECT_EQ(Texts(st), c.kept) << c.limit;
        EXPECT_EQ(st->GetLine(0)->GetParent(), st->GetContentBox());
        // Dropping old lines has to move the others up. With a limit of 3, "c" is added at 48 and
        // must end at 0.
        EXPECT_EQ(Top(st->GetLine(0)), 0.0f) << c.limit;
        EXPECT_EQ(st->GetContentHeight(), 24.0f * float(c.kept.size()) - 4.0f) << c.limit;
        EXPECT_EQ(st->GetContentBox()->GetChildCount(), int(c.kept.size())) << "dropped lines are gone";
    }
}

TEST_F(Sw3TextTest, ClearEmptiesTheTextAndAnUnknownIdShowsItself) {
    UISw3ScrollText* st = Scroll();
    ASSERT_NE(st, nullptr);
    GetStringTable()->Add(u"ID_Q4_SCROLL_KNOWN", u"known text");
    for (int i = 0; i < 8; ++i) Add(st, u"x");
    st->Clear();
    EXPECT_EQ(st->GetLineCount(), 0);
    EXPECT_EQ(st->GetContentHeight(), 0.0f);
    // Clear sets the range to 0. Content minus window would give 0 - 100 = -100 here.
    EXPECT_EQ(st->GetScrollRange(), 0.0f);
    EXPECT_EQ(st->GetContentBox()->GetChildCount(), 0);
    st->AddLineById(BLWString(u"ID_Q4_SCROLL_KNOWN"));
    st->AddLineById(BLWString(u"ID_Q4_NONE"));
    EXPECT_EQ(Texts(st), (std::vector<std::u16string>{u"known text", u"ID_Q4_NONE"}));
    EXPECT_EQ(st->GetLine(1)->GetColor(), (UIColor{255, 255, 255, 255}));
    // This test sets no linespace, so the step of 24 shows a default spacing of 4 between 20-high
    // lines.
    EXPECT_EQ(Tops(st), (std::vector<float>{0, 24})) << "from the top again";
}

TEST_F(Sw3TextTest, AWhollyUnbuiltScrollTextNamesTheFirstMissingPart) {
    const std::string window = "<textwindow id=\"w\" width=\"10\" height=\"10\"/>";
    const std::string text = "<texttemplate id=\"line\" font=\"base:Fonts/t\"/>";
    const std::string slider =
        "<slider id=\"s\" width=\"10\" height=\"10\" orientation=\"v\" knobHeight=\"4\"/>";
    struct Case {
        std::string inner;
        const char* line;
    };
    // The parts are checked in a fixed order: text window, template, slider. The second case has a
    // slider and still names the text window, and one line is reported, not one per missing part.
    const Case cases[] = {
        {"", "UISw3ScrollText('st'): 'textwindow' missing"},
        {slider, "UISw3ScrollText('st'): 'textwindow' missing"},
        {window + slider, "UISw3ScrollText('st'): 'texttemplate' missing"},
        {window + text, "UISw3ScrollText('st'): 'slider' missing"},
    };
    for (const Case& c : cases) {
        Build("<Sw3ScrollText id=\"st\">" + c.inner + "</Sw3ScrollText>");
        EXPECT_EQ(box->FindById("st"), nullptr) << c.line;
        EXPECT_EQ(ConsoleLines(), std::vector<std::string>{c.line});
    }
    // A second template is reported but does not stop the build, unlike a missing part.
    ASSERT_TRUE(Build("<Sw3ScrollText id=\"st\">" + window + text + text + slider + "</Sw3ScrollText>"));
    EXPECT_NE(box->FindById("st"), nullptr) << "the second template is used";
    EXPECT_EQ(ConsoleLines(),
              std::vector<std::string>{"UISw3ScrollText('st'): multiple texttemplates defined"});
}

// --- Credits box ---

TEST_F(Sw3TextTest, CreditsLinesAreSplitAtLineFeedsZerosAndAfter255Characters) {
    const std::u16string a255(255, u'a');
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::u16string> lines;
    };
    std::vector<uint8_t> odd = Utf16(u"ab\ncd");
    odd.push_back(0x41);
    // Line feeds and zeros end a line, returns and byte order marks vanish wherever they stand,
    // and nothing after the last line feed means no further line. A line also closes at 255
    // characters, so a line feed right behind it ends a second, empty line. The text with the zero
    // needs its length of 5, or the string would stop at "ab". The literals break after \xFEFF
    // because c is a hex digit and would join the escape.
    const Case cases[] = {
        {"word, empty line, word", Utf16(u"one\r\n\r\ntwo\r\n"), {u"one", u"", u"two"}},
        {"300 characters",
         Utf16(std::u16string(300, u'x')),
         {std::u16string(255, u'x'), std::u16string(45, u'x')}},
        {"exactly 255 then a line feed", Utf16(a255 + u"\nb"), {a255, u"", u"b"}},
        {"returns and marks anywhere",
         Utf16(u"a\rb\xFEFF"
               u"c\n\xFEFF\r"),
         {u"abc"}},
        {"0 ends a line", Utf16(std::u16string(u"ab\0cd", 5)), {u"ab", u"cd"}},
        {"odd length", odd, {u"ab", u"cd"}},
        {"no text", {}, {}},
        {"a lone byte", {0x41}, {}},
        {"only line feeds", Utf16(u"\n\n", false), {u"", u""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UISw3CreditsBox::SplitLines(c.bytes.data(), c.bytes.size()), c.lines) << c.what;
}

TEST_F(Sw3TextTest, TheCreditsBoxStacksOneTextPerLineAndEmptyLinesStillAdvance) {
    Write("credits.txt", Utf16(u"Alpha\r\n\r\nOmega"));
    ASSERT_TRUE(Build(
        "<Sw3CreditsBox id=\"c\" creditsfile=\"base:credits.txt\">"
        "<texttemplate id=\"line\" height=\"30\" font=\"base:Fonts/t\" width=\"300\"/></Sw3CreditsBox>"))
        << ::testing::PrintToString(ConsoleLines());
    auto* credits = dynamic_cast<UISw3CreditsBox*>(box->FindById("c"));
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->GetLineHeight(), 30.0f);
    EXPECT_EQ(credits->GetTotalHeight(), 90.0f);
    EXPECT_EQ(credits->GetTransform().height, 90.0f) << "no height of its own: its text's";
    std::vector<std::pair<std::u16string, float>> texts;
    for (BLListNode<UIElement*>* n = credits->GetChildren().GetHead(); n; n = n->next)
        if (auto* t = dynamic_cast<UIStaticText*>(n->value))
            texts.emplace_back(t->GetText().GetText(), Top(t));
    EXPECT_EQ(texts, (std::vector<std::pair<std::u16string, float>>{{u"Alpha", 0.0f}, {u"Omega", 60.0f}}));
}

TEST_F(Sw3TextTest, AMegabyteOfCreditsOfOddLengthBuildsLineByLine) {
    std::u16string text;
    // The size counts code units of two bytes, so 512 * 1024 of them make a megabyte. Line lengths
    // run from 5 to 304: longer ones than 255 are split, and one of exactly 255 (i % 300 = 250)
    // brings an additional empty line.
    for (int i = 0; text.size() < 512 * 1024; ++i)
        text += u"Line " + std::u16string(size_t(i % 300), u'w') + u"\r\n";
    std::vector<uint8_t> bytes = Utf16(text);
    bytes.push_back(0x42); // a lone last byte
    Write("big.txt", bytes);
    ASSERT_TRUE(
        Build("<Sw3CreditsBox id=\"c\" creditsfile=\"base:big.txt\"><texttemplate id=\"line\" height=\"2\" "
              "font=\"base:Fonts/t\" width=\"300\"/></Sw3CreditsBox>"));
    auto* credits = dynamic_cast<UISw3CreditsBox*>(box->FindById("c"));
    ASSERT_NE(credits, nullptr);
    // The expected count comes from the splitter itself, whose rules the case table above checks.
    // What is tested here is that the box follows it.
    const std::vector<std::u16string> lines = UISw3CreditsBox::SplitLines(bytes.data(), bytes.size());
    EXPECT_GT(lines.size(), 1000u);
    EXPECT_EQ(credits->GetTotalHeight(), 2.0f * float(lines.size()));
    // Lines of exactly 255 characters are followed by an empty one, which gets no text.
    const auto texts =
        std::count_if(lines.begin(), lines.end(), [](const std::u16string& l) { return !l.empty(); });
    // Strictly less proves that the data does contain empty lines. Otherwise the next check could
    // not tell skipping them from keeping them.
    EXPECT_LT(texts, long(lines.size()));
    EXPECT_EQ(credits->GetChildCount(), int(texts));
}

TEST_F(Sw3TextTest, ACreditsBoxWithoutItsPartsOrFileIsRefusedWithItsReason) {
    Write("credits.txt", Utf16(u"x"));
    struct Case {
        std::string xml;
        const char* line;
    };
    const std::string file = "creditsfile=\"base:credits.txt\"";
    // Each case has one thing wrong: the height is absent, too small or not a number, then the
    // template, the creditsfile attribute or the file itself is missing. The first four name an
    // existing file.
    const Case cases[] = {
        {"<Sw3CreditsBox id=\"c\" " + file +
             "><texttemplate id=\"line\" font=\"base:Fonts/t\"/></Sw3CreditsBox>",
         "?UISw3CreditsBox::ProcessSubElement(): missing attribute 'height' for tag 'texttemplate'"},
        {"<Sw3CreditsBox id=\"c\" " + file +
             "><texttemplate id=\"line\" height=\"0.5\" font=\"base:Fonts/t\"/></Sw3CreditsBox>",
         "?UISw3CreditsBox::ProcessSubElement(): invalid text height '0.5'"},
        {"<Sw3CreditsBox id=\"c\" " + file +
             "><texttemplate id=\"line\" height=\"tall\" font=\"base:Fonts/t\"/></Sw3CreditsBox>",
         "?UISw3CreditsBox::ProcessSubElement(): invalid text height 'tall'"},
        {"<Sw3CreditsBox id=\"c\" " + file + "/>",
         "?UISw3CreditsBox::SetDefaults(): element 'texttemplate' missing"},
        {"<Sw3CreditsBox id=\"c\"><texttemplate id=\"line\" height=\"9\" "
         "font=\"base:Fonts/t\"/></Sw3CreditsBox>",
         "?UISw3CreditsBox::SetDefaults(): attribute 'creditsfile' missing"},
        {"<Sw3CreditsBox id=\"c\" creditsfile=\"base:none.txt\"><texttemplate id=\"line\" height=\"9\" "
         "font=\"base:Fonts/t\"/></Sw3CreditsBox>",
         "?UISw3CreditsBox: could not open 'base:none.txt'"},
    };
    for (const Case& c : cases) {
        Build(c.xml);
        EXPECT_EQ(box->FindById("c"), nullptr) << c.line;
        const std::vector<std::string> lines = ConsoleLines();
        // This check is fatal because front() on an empty vector is undefined. Further lines may
        // follow the first, which is the one that carries the reason.
        ASSERT_FALSE(lines.empty()) << c.line;
        EXPECT_EQ(lines.front(), c.line);
    }
}

} // namespace
