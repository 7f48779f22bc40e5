// The game's own elements built from layouts: the blinking text, the two buttons, the
// nine-patch window frame; and the main menu's button picture helpers and editions.

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Buttons.h"
#include "GUI/Sw3WindowBG.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "guitestutil.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/xml.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIBox.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Puts the line break before the text, so a list streamed after a message starts on a line of its
// own; an empty list gives an empty string and adds nothing.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "\n" + line;
    return out;
}

// Fixture for elements that are built from a piece of layout text. Build makes a fresh box from
// the text, Find fetches elements out of it by id, Step and Draw move a frame on, and the small
// helpers turn colours and positions into values that one EXPECT_EQ can compare and print.
class Sw3ElementsTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(SW3Interface::Init()); // the game's element classes
        // The sizes of these pictures are the numbers behind the window frame tests: bones 20 and
        // 10 wide that keep their width, and a flesh 100 wide that is stretched or, with amount 0,
        // left as it is.
        Write("gui/bone20.dds", uitest::MakeDds(20, 10));
        Write("gui/flesh.dds", uitest::MakeDds(100, 10));
        Write("gui/bone10.dds", uitest::MakeDds(10, 10));
    }
    void TearDown() override {
        // The box goes back through the manager, so this has to come before the base class's
        // teardown.
        if (box) manager->DestroyElement(box);
        GuiTest::TearDown();
    }
    // Replaces the previous box, so pointers fetched with Find before this call are dead
    // afterwards. The console is cleared first, which lets a test compare ConsoleLines with the
    // messages of this one build. Text that does not parse is reported but does not stop the call;
    // the result is that of the box's own Build.
    bool Build(const std::string& xml) {
        if (box) manager->DestroyElement(box);
        // Cleared at once, so that TearDown cannot destroy the same box twice if something below
        // throws before the new one is assigned.
        box = nullptr;
        GetConsole()->Clear();
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        box = static_cast<UIBox*>(manager->CreateElement("UIBox"));
        box->SetRect(0, 0, 1024, 768);
        return box->Build(doc->RootElement());
    }
    template <typename T>
    T* Find(const char* id) {
        // Gives null for an unknown id and also for an element of another class than T. The tests
        // on rejected frames rely on this: a frame that failed to build is simply not found.
        return box ? dynamic_cast<T*>(box->FindById(id)) : nullptr;
    }
    // Renders the box directly, so it need not hang under the manager's root. The blink colour is
    // worked out here: the phase test sets the clock, draws, and reads the new colour with nothing
    // in between.
    void Draw() { box->Render(manager->GetRootTransform(), 0); }
    static std::vector<int> Rgba(const UIColor& c) { return {c.r, c.g, c.b, c.a}; }
    // The place on screen is the sum of the element's own position and its offset, so a shift in
    // either of them shows up in a comparison.
    static std::pair<float, float> At(const UIElement* e) {
        const UITransform& t = e->GetTransform();
        return {t.x + t.offsetX, t.y + t.offsetY};
    }

    UIBox* box = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

// --- Blinking text ---

TEST_F(Sw3ElementsTest, BlinkingRunsForItsTimeOrUntilSwitchedOff) {
    ASSERT_TRUE(Build("<Box id=\"r\"><Sw3BlinkText id=\"t\" font=\"base:Fonts/t\" color=\"102030\" "
                      "blinkcolor=\"ff0000\"/></Box>"));
    auto* t = Find<UISw3BlinkText>("t");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->GetClassName(), "UISw3BlinkText");
    struct Case {
        const char* what;
        float seconds;
        int frames; // of 1 s each
        bool blinking;
    };
    // Zero seconds means no limit. With a limit of 3, two frames of 1 s leave 3 - 2 = 1 s and the
    // text still blinks; the third leaves 0, and reaching 0 already counts as over.
    const Case cases[] = {
        {"endless", 0.0f, 10, true},
        {"three seconds, not yet over", 3.0f, 2, true},
        {"three seconds, over", 3.0f, 3, false},
    };
    for (const Case& c : cases) {
        // Must come before the switch-on, because the colour the text has at that moment is the
        // one it gets back at the end. The values are the layout's 102030 in decimal.
        t->SetColor(UIColor{16, 32, 48, 255});
        t->SetBlinking(true, c.seconds);
        for (int i = 0; i < c.frames; ++i) {
            Step(1.0f);
            Draw();
        }
        EXPECT_EQ(t->IsBlinking(), c.blinking) << c.what;
        // A blink that ran out has put the colour back by itself, before the explicit switch-off
        // below.
        if (!c.blinking) {
            EXPECT_EQ(Rgba(t->GetColor()), (std::vector<int>{16, 32, 48, 255})) << c.what;
        }
        // Ends the endless and the unfinished blink. For the one that ran out it is a switch-off
        // on a quiet text, which must leave the colour alone.
        t->SetBlinking(false, 0.0f);
        EXPECT_EQ(Rgba(t->GetColor()), (std::vector<int>{16, 32, 48, 255}))
            << c.what << ": the colour it began with";
    }
}

TEST_F(Sw3ElementsTest, ASecondSwitchOnNeitherRestartsNorLengthensAndOffOnAQuietTextChangesNothing) {
    ASSERT_TRUE(Build("<Box id=\"r\"><Sw3BlinkText id=\"t\" font=\"base:Fonts/t\"/></Box>"));
    auto* t = Find<UISw3BlinkText>("t");
    t->SetBlinking(true, 3.0f);
    Step(1.0f);
    Draw();
    t->SetBlinking(true, 5.0f);
    // 3 s less one frame of 1 s leaves 2. A restart would show 5 here, and added time 7, so 2
    // proves that the second call was ignored.
    EXPECT_FLOAT_EQ(t->GetTimeLeft(), 2.0f);
    t->SetBlinking(false, 0.0f);
    // A colour set after the blink has ended. If the next switch-off restored the remembered
    // colour once more, this one would be lost.
    t->SetColor(UIColor{1, 2, 3, 4});
    t->SetBlinking(false, 0.0f);
    EXPECT_EQ(Rgba(t->GetColor()), (std::vector<int>{1, 2, 3, 4})) << "not even the colour";
}

TEST_F(Sw3ElementsTest, BlinkingFromTheLayoutAloneIsEndlessAndEndsWhite) {
    ASSERT_TRUE(Build("<Box id=\"r\"><Sw3BlinkText id=\"t\" font=\"base:Fonts/t\" color=\"00ff00\" "
                      "blinking=\"true\"/></Box>"));
    auto* t = Find<UISw3BlinkText>("t");
    EXPECT_TRUE(t->IsBlinking());
    // Zero time left stands for "no limit" here, not for "over", so it has to be read together
    // with IsBlinking.
    EXPECT_EQ(t->GetTimeLeft(), 0.0f);
    for (int i = 0; i < 20; ++i) {
        Step(1.0f);
        Draw();
    }
    EXPECT_TRUE(t->IsBlinking());
    t->SetBlinking(false, 0.0f);
    // The layout's colour is green (00ff00), yet the text ends white: a blink started by the
    // attribute does not bring the layout's colour back, unlike one started by SetBlinking after
    // the colour was set.
    EXPECT_EQ(Rgba(t->GetColor()), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(Sw3ElementsTest, ThePhaseFollowsTheRunningTime) {
    ASSERT_TRUE(Build("<Box id=\"r\"><Sw3BlinkText id=\"t\" font=\"base:Fonts/t\" color=\"000000\" "
                      "blinkcolor=\"ff0000\"/></Box>"));
    auto* t = Find<UISw3BlinkText>("t");
    t->SetBlinking(true, 0.0f);
    const double pi = std::numbers::pi;
    // The reds fit 255 x (1 + sin 5T) / 2. T = 0 gives 127.5, cut to 127; T = pi/10 gives
    // sin(pi/2) = 1 and so 255; T = 3pi/10 gives sin(3pi/2) = -1 and so 0. Since the text's own
    // colour is black, red shows the share of the blink colour directly.
    const std::pair<double, int> cases[] = {{0.0, 127}, {pi / 10, 255}, {3 * pi / 10, 0}};
    for (const auto& [time, red] : cases) {
        guitest::g_running = time;
        // Held at zero while the running time jumps, so the colour can come from the running time
        // alone and not from summed frame lengths.
        guitest::g_smoothed = 0.0f;
        Draw();
        EXPECT_EQ(Rgba(t->GetColor()), (std::vector<int>{red, 0, 0, 255})) << "T = " << time;
    }
}

TEST_F(Sw3ElementsTest, BlinkColoursReadAlphaWhenGiven) {
    // Six hex digits give an opaque colour, alpha 255. Two more after a colon are the alpha, so
    // "ffffff:00" is fully transparent white.
    const std::pair<const char*, std::vector<int>> cases[] = {{"ff0000", {255, 0, 0, 255}},
                                                              {"ffffff:00", {255, 255, 255, 0}}};
    for (const auto& [text, rgba] : cases) {
        ASSERT_TRUE(
            Build(std::string("<Box id=\"r\"><Sw3BlinkText id=\"t\" font=\"base:Fonts/t\" blinkcolor=\"") +
                  text + "\"/></Box>"));
        EXPECT_EQ(Rgba(Find<UISw3BlinkText>("t")->GetBlinkColour()), rgba) << text;
    }
}

// --- Buttons ---

TEST_F(Sw3ElementsTest, TheSimpleButtonHoldsOneValueOrNone) {
    ASSERT_TRUE(Build("<Box id=\"r\"><Sw3SimpleButton id=\"b\"/></Box>"));
    auto* b = Find<UISw3SimpleButton>("b");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetClassName(), "UISw3SimpleButton");
    EXPECT_FALSE(b->HasValue());
    EXPECT_EQ(b->GetValue(), -1);
    // Zero is a real value; a negative one means "none". GetValue still returns the very number
    // that was set, so -5 reads back as -5 and not as the -1 of a fresh or cleared button. Ask
    // HasValue rather than compare with -1.
    const std::pair<int, bool> cases[] = {{0, true}, {7, true}, {-5, false}};
    for (const auto& [value, has] : cases) {
        b->SetValue(value);
        EXPECT_EQ(b->HasValue(), has) << value;
        EXPECT_EQ(b->GetValue(), value);
    }
    b->SetValue(3);
    b->ClearValue();
    EXPECT_FALSE(b->HasValue());
    EXPECT_EQ(b->GetValue(), -1);
}

TEST_F(Sw3ElementsTest, TheGameButtonStaysWhereItIsWhenPressedAndDragged) {
    Write("gui/btn.dds", uitest::MakeDds(40, 20));
    ASSERT_TRUE(Build("<Box id=\"r\"><Sw3Button id=\"b\" x=\"100\" y=\"100\"><normal "
                      "image=\"base:gui/btn.dds\"/></Sw3Button>"
                      "</Box>"));
    auto* b = Find<UISw3Button>("b");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetClassName(), "UISw3Button");
    // Under the root, the button is reached by the manager's update and so by the cursor.
    manager->AddRootElement(box);
    const auto before = At(b);
    // One frame of input in the order the data flows: the mouse takes the new state, the input
    // manager reads it, the cursor follows, and then the elements react. Another order would let
    // the button see the position or press of the frame before.
    auto frame = [&](int x, int y, bool left) {
        VMousePC& mouse = VInputDeviceManagerPC::GetMouse();
        mouse.HandleMotion(x, y);
        mouse.HandleButton(0, left);
        InputManager::GetInstance()->Update();
        manager->GetCursor()->Update();
        manager->Update();
    };
    // The picture is 40 by 20 at (100, 100), so (110, 110) lies on the button. The first frame
    // brings the cursor there with the button up, which makes the second one a fresh press. (130,
    // 125) is just below the lower edge at 120, and (300, 300) is far away.
    frame(110, 110, false);
    frame(110, 110, true);
    EXPECT_EQ(b->GetState(), UISelectable::kPressed);
    frame(130, 125, true);
    frame(300, 300, true);
    frame(300, 300, false);
    EXPECT_EQ(At(b), before);
    // Taken out of the tree but not destroyed; the fixture still holds the box and destroys it in
    // TearDown.
    manager->RemoveElement(box);
}

// --- Window frames ---

TEST_F(Sw3ElementsTest, FramesLayTheirRowsOut) {
    // One layout of a top row: the positions and widths are listed by element id, and ids left out
    // of a list are not checked.
    struct Case {
        const char* what;
        const char* frame; // attributes of the frame
        const char* row;   // the top row's pieces
        std::vector<std::pair<const char*, float>> x, width;
        float frameWidth;
    };
    // Fleshes share what the bones leave. Stretched: 300 - 20 - 20 = 260 for f, so c starts at 20
    // + 260 = 280. Raised: the bones need 40 but the frame asks for 30, so it grows to 40 and f
    // gets 0. Shares: 100 - 20 = 80, split 1 to 3 into 20 and 60, which puts f1 at 10, f3 at 30
    // and c at 90.
    const Case cases[] = {
        {"stretched",
         "width=\"300\" height=\"100\"",
         "<bone id=\"a\" image=\"base:gui/bone20.dds\"/><flesh id=\"f\" image=\"base:gui/flesh.dds\"/>"
         "<bone id=\"c\" image=\"base:gui/bone20.dds\"/>",
         {{"f", 20}, {"c", 280}},
         {{"f", 260}},
         300},
        {"raised to the bones",
         "width=\"30\" height=\"100\"",
         "<bone id=\"a\" image=\"base:gui/bone20.dds\"/><flesh id=\"f\" image=\"base:gui/flesh.dds\"/>"
         "<bone id=\"c\" image=\"base:gui/bone20.dds\"/>",
         {{"c", 20}},
         {{"f", 0}},
         40},
        {"shares by amount",
         "width=\"100\" height=\"100\"",
         "<bone id=\"p1\" image=\"base:gui/bone10.dds\"/><flesh id=\"f1\" image=\"base:gui/flesh.dds\" "
         "amount=\"1\"/>"
         "<flesh id=\"f3\" image=\"base:gui/flesh.dds\" amount=\"3\"/><bone id=\"c\" "
         "image=\"base:gui/bone10.dds\"/>",
         {{"f1", 10}, {"f3", 30}, {"c", 90}},
         {{"f1", 20}, {"f3", 60}},
         100},
        {"amount 0 keeps its size",
         "width=\"100\" height=\"100\"",
         "<bone id=\"p2\" image=\"base:gui/bone10.dds\"/><flesh id=\"z\" image=\"base:gui/flesh.dds\" "
         "amount=\"0\"/>"
         "<bone id=\"c\" image=\"base:gui/bone10.dds\"/>",
         {{"c", 110}},
         {{"z", 100}},
         100},
        {"negative, NaN and infinite amounts are 0",
         "width=\"100\" height=\"100\"",
         "<flesh id=\"n\" image=\"base:gui/flesh.dds\" amount=\"-5\"/>"
         "<flesh id=\"q\" image=\"base:gui/flesh.dds\" amount=\"nan\"/><flesh id=\"i\" "
         "image=\"base:gui/flesh.dds\" amount=\"inf\"/><flesh id=\"f\" image=\"base:gui/flesh.dds\"/>",
         {{"f", 300}},
         {{"n", 100}, {"q", 100}, {"i", 100}, {"f", 100}},
         100},
        {"the size on a row node is the frame's",
         "",
         "<bone id=\"p3\" image=\"base:gui/bone10.dds\"/><flesh id=\"f\" image=\"base:gui/flesh.dds\"/>",
         {{"f", 10}},
         {{"f", 190}},
         200},
    };
    for (const Case& c : cases) {
        // A case without frame attributes gives the size to the row node instead. The frame takes
        // 200 from there, and its flesh gets 200 - 10 = 190.
        const std::string rowAttributes = c.frame[0] ? "" : " width=\"200\" height=\"50\"";
        ASSERT_TRUE(Build(std::string("<Box id=\"r\"><Sw3WindowBG id=\"w\" ") + c.frame + "><topRow" +
                          rowAttributes + ">" + c.row + "</topRow></Sw3WindowBG></Box>"))
            << c.what;
        auto* w = Find<UISw3WindowBG>("w");
        ASSERT_NE(w, nullptr) << c.what << Join(ConsoleLines());
        // Bones can widen the frame, fleshes of amount 0 do not: in that case c lands at 10 + 100
        // = 110, past a frame that stays 100 wide.
        EXPECT_EQ(w->GetFrameWidth(), c.frameWidth) << c.what;
        for (const auto& [id, x] : c.x) EXPECT_EQ(At(Find<UIElement>(id)).first, x) << c.what << " " << id;
        for (const auto& [id, width] : c.width)
            EXPECT_EQ(Find<UIElement>(id)->GetTransform().width, width) << c.what << " " << id;
        // Odd amounts such as -5, "nan" and "inf" are taken as 0 without a message.
        EXPECT_TRUE(ConsoleLines().empty()) << c.what;
    }
}

TEST_F(Sw3ElementsTest, ColumnsStartBelowTheTopRowAndTheBackgroundTakesItsInsets) {
    Write("gui/top32.dds", uitest::MakeDds(24, 32));
    Write("gui/bottom16.dds", uitest::MakeDds(10, 16));
    Write("gui/side.dds", uitest::MakeDds(8, 8));
    Write("gui/bone24x30.dds", uitest::MakeDds(24, 30));
    Write("gui/flesh12.dds", uitest::MakeDds(10, 12));
    ASSERT_TRUE(Build("<Box id=\"r\"><Sw3WindowBG id=\"w\" width=\"300\" height=\"200\">"
                      "<topRow><bone id=\"p4\" image=\"base:gui/top32.dds\"/></topRow>"
                      "<bottomRow><bone id=\"p5\" image=\"base:gui/bottom16.dds\"/></bottomRow>"
                      "<leftColumn><flesh id=\"l\" image=\"base:gui/side.dds\"/></leftColumn>"
                      "</Sw3WindowBG></Box>"));
    auto* l = Find<UISw3WindowBgBitmap>("l");
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->GetClassName(), "UISw3WindowBgBitmap");
    // The column starts under the top row, at y = 32, and its one flesh fills what both rows
    // leave: 200 - 32 - 16 = 152.
    EXPECT_EQ(At(l), std::make_pair(0.0f, 32.0f));
    EXPECT_EQ(l->GetTransform().height, 200 - 48);

    ASSERT_TRUE(Build("<Box id=\"r\"><Sw3WindowBG id=\"w\" width=\"300\" height=\"200\">"
                      "<topRow><bone id=\"p6\" image=\"base:gui/bone24x30.dds\"/><flesh id=\"p7\" "
                      "image=\"base:gui/flesh.dds\"/></topRow>"
                      "<bottomRow><bone id=\"p8\" image=\"base:gui/bone10.dds\"/><flesh id=\"p9\" "
                      "image=\"base:gui/flesh12.dds\"/>"
                      "</bottomRow><background id=\"bg\" image=\"base:gui/side.dds\"/>"
                      "<contents id=\"c\" leftOffset=\"5\" topOffset=\"6\"/></Sw3WindowBG></Box>"));
    auto* w = Find<UISw3WindowBG>("w");
    auto* bg = w->GetBackground();
    ASSERT_NE(bg, nullptr);
    EXPECT_STREQ(bg->GetClassName(), "UISw3WindowBgCenterBitmap");
    // Top and bottom follow the tallest piece of their row: 30 from the bone against the flesh's
    // 10, and 12 from the flesh against the bone's 10. Left is the 24 of the bone that opens the
    // top row. Both rows end in a flesh, and the right inset stays 0.
    EXPECT_EQ(bg->insets.top, 30);
    EXPECT_EQ(bg->insets.left, 24);
    EXPECT_EQ(bg->insets.bottom, 12);
    EXPECT_EQ(bg->insets.right, 0);
    EXPECT_EQ(At(bg), std::make_pair(24.0f, 30.0f));
    EXPECT_EQ(bg->GetTransform().width, 300 - 24);
    EXPECT_EQ(bg->GetTransform().height, 200 - 42);
    ASSERT_NE(w->GetContents(), nullptr);
    EXPECT_STREQ(w->GetContents()->GetClassName(), "UISw3WindowBgContents");
    // The contents sit at their own offsets; the insets that push the background to (24, 30) do
    // not move them.
    EXPECT_EQ(At(w->GetContents()), std::make_pair(5.0f, 6.0f));

    ASSERT_TRUE(Build("<Box id=\"r\"><Sw3WindowBG id=\"w\" width=\"300\" height=\"200\"><topRow>"
                      "<bone id=\"p10\" image=\"base:gui/bone24x30.dds\"/></topRow>"
                      "<background id=\"bg\" topOffset=\"2\" rightOffset=\"3\"/></Sw3WindowBG></Box>"));
    bg = Find<UISw3WindowBG>("w")->GetBackground();
    // Here the row is 30 high but the attribute says 2, and the attribute wins. Left has no
    // attribute, so it is still worked out from the bone as 24.
    EXPECT_EQ(bg->insets.top, 2) << "offsets set by attributes are kept";
    EXPECT_EQ(bg->insets.left, 24);
    EXPECT_EQ(bg->insets.right, 3);
}

TEST_F(Sw3ElementsTest, AFrameWithoutASizeIsNotLaidOut) {
    // A size counts only when both sides are given and above zero, so a single side, a 0 and a -1
    // all leave the frame without one.
    for (const char* size : {"", "width=\"100\"", "height=\"100\"", "width=\"0\" height=\"100\"",
                             "width=\"100\" height=\"-1\""}) {
        ASSERT_TRUE(Build(std::string("<Box id=\"r\"><Sw3WindowBG id=\"w\" ") + size +
                          "><topRow><bone id=\"p11\" image=\"base:gui/bone10.dds\"/><flesh id=\"f\" "
                          "image=\"base:gui/flesh.dds\"/>"
                          "</topRow></Sw3WindowBG></Box>"));
        auto* f = Find<UIElement>("f");
        // A layout would have moved f behind the bone to x = 10 and changed its width. It keeps
        // its picture's 100 instead.
        EXPECT_EQ(f->GetTransform().width, 100) << size;
        EXPECT_EQ(At(f).first, 0.0f) << size << ": where its own node put it";
    }
}

TEST_F(Sw3ElementsTest, ASecondBackgroundTakesThePointerAndTheFirstStays) {
    ASSERT_TRUE(Build(
        "<Box id=\"r\"><Sw3WindowBG id=\"w\"><background id=\"one\"/><background id=\"two\"/></Sw3WindowBG>"
        "</Box>"));
    auto* w = Find<UISw3WindowBG>("w");
    // GetBackground follows the last node read, while the earlier background remains an element of
    // the tree and can still be found by id.
    EXPECT_EQ(w->GetBackground(), Find<UIElement>("two"));
    EXPECT_NE(Find<UIElement>("one"), nullptr);
}

TEST_F(Sw3ElementsTest, UnknownPiecesFailTheFrameAndTheScreenGoesOn) {
    ASSERT_TRUE(
        Build("<Box id=\"r\"><Sw3WindowBG id=\"w\"><topRow><bone id=\"b\" image=\"base:gui/bone10.dds\" "
              "amount=\"5\"/></topRow></Sw3WindowBG><Box id=\"after\"/></Box>"));
    // One bad attribute on a bone costs the whole frame, but not the box around it: Build still
    // returned true, and the node after the frame was made.
    EXPECT_EQ(Find<UISw3WindowBG>("w"), nullptr);
    EXPECT_NE(Find<UIBox>("after"), nullptr);
    ASSERT_FALSE(ConsoleLines().empty());
    EXPECT_EQ(ConsoleLines()[0], "?Unknown attribute 'amount' in UISw3WindowBgBitmap 'b'");

    ASSERT_TRUE(Build("<Box id=\"r\"><Sw3WindowBG id=\"w\"><topRow><foo/></topRow></Sw3WindowBG><Box "
                      "id=\"after\"/></Box>"));
    EXPECT_EQ(Find<UISw3WindowBG>("w"), nullptr);
    EXPECT_NE(Find<UIBox>("after"), nullptr);
    // The full list can be compared because Build cleared the console, so nothing of the first
    // failure is left in it. The context names the node that encloses the bad one.
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{"?Invalid node 'foo' in UISw3WindowBG 'w'",
                                                        "Context:", "   'topRow'", "--------"}));
}

TEST_F(Sw3ElementsTest, HugeFramesAndLongRowsStayFiniteAndLinear) {
    std::string row;
    // 10000 pieces plus "last" make the 10001 checked below. Work that walked the whole row again
    // for each piece would come to about 100 million steps. The size of 1e30 still fits a float,
    // whose limit is about 3.4e38, but leaves little room for products of two such sizes.
    for (int i = 0; i < 10000; ++i)
        row += "<flesh id=\"n" + std::to_string(i) + "\" width=\"1\" height=\"1\"/>";
    ASSERT_TRUE(Build("<Box id=\"r\"><Sw3WindowBG id=\"w\" width=\"1e30\" height=\"1e30\"><topRow>" + row +
                      "<flesh id=\"last\" width=\"1\" height=\"1\"/></topRow></Sw3WindowBG></Box>"));
    auto* last = Find<UIElement>("last");
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(std::isfinite(At(last).first));
    EXPECT_TRUE(std::isfinite(last->GetTransform().width));
    EXPECT_EQ(Find<UISw3WindowBG>("w")->GetLine(UIMultiImage::kTopRow).size(), 10001u);
}

// --- Main menu helpers ---

TEST_F(Sw3ElementsTest, ButtonPicturesComeInFourStatesAndTheEditionSuffix) {
    // A null button must be accepted and ignored.
    CSw3MainMenu::SetButtonImages(nullptr, BLWString(u"base:gui/MainMenu/"), BLWString(u"x")); // nothing
    // Three suffixes by four states, twelve pictures in all. They have to exist because the checks
    // below read the names back from the loaded bitmaps.
    for (const char* suffix : {"", "_2013", "_2014"})
        for (const char* state : {"", "_over", "_down", "_disabled"})
            Write(std::string("gui/MainMenu/btn_standard-wd-right") + suffix + state + ".dds",
                  uitest::MakeDds(8, 8));
    UISw3Button button;
    auto image = [&](int state) {
        Bitmap* b = button.GetStateLook(state).image;
        // A state without a picture gives an empty name, so a failed load appears as a plain
        // mismatch and not as a crash.
        return b ? b->GetName().ToNarrow() : BLString("");
    };
    const std::string folder = "base:gui/MainMenu/btn_standard-wd-right";
    struct Case {
        void (*select)();
        const char* suffix;
    };
    // The reset comes last on purpose: the checks after the loop expect the 2012 edition, and the
    // edition is shared by the whole program, so it should not stay switched for later tests.
    const Case cases[] = {{CSw3MainMenu::SelectEdition2014, "_2014"},
                          {CSw3MainMenu::SelectEdition2013, "_2013"},
                          {CSw3MainMenu::ResetEditionMode, ""}};
    for (const Case& c : cases) {
        c.select();
        CSw3MainMenu::SetEditionButtonImages(&button, BLWString(u"base:gui/MainMenu/"),
                                             BLWString(u"btn_standard-wd-right"));
        const std::string base = folder + c.suffix;
        // The looks are numbered 1 normal, 2 over, 3 down and 0 disabled. The edition suffix
        // stands before the state, as in "_2014_over".
        EXPECT_EQ(std::string(image(1).GetText()), base + ".dds");
        EXPECT_EQ(std::string(image(2).GetText()), base + "_over.dds");
        EXPECT_EQ(std::string(image(3).GetText()), base + "_down.dds");
        EXPECT_EQ(std::string(image(0).GetText()), base + "_disabled.dds");
    }
    EXPECT_TRUE(CSw3MainMenu::IsEdition2012());
    EXPECT_FALSE(CSw3MainMenu::IsEdition2013());
    EXPECT_FALSE(CSw3MainMenu::IsEdition2014());
    for (const char* name : {"za2012_mode_active", "sw2013_mode_active", "sw2014_mode_active"}) {
        BLVariable* v = GetVariableManager()->Find(name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_TRUE(v->IsPersistent()) << name;
    }
}

} // namespace
