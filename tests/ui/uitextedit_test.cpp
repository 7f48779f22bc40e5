// The text edit: typing with its replace-on-type, limits and forbidden characters, the
// editing keys and their events, scrolling, the cursor's blink and placement, the keyboard
// capture, what screen XML refuses, and the draw order of its parts.

#include "platform/engine/vinput.h"
#include "platform/os/keys.h"
#include "re_dodeziz/xml.h"
#include "ui/TextManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIStartup.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIBox.h"
#include "ui/input/InputDevices.h"
#include "ui/input/InputManager.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UITextEdit.h"
#include "uitestutil.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a text edit through direct calls such as Press, OnChar and OnKeyDown, and in two tests
// through the input devices, then checks text, cursor, scroll, events, capture and draw order. The
// edit sits in a listener box that appends each event it receives to this global list; Events
// returns the list as one string and empties it, so a check sees only what came since the last.
// The clock is global too and is moved by hand. Build or Edit replaces the whole tree, so element
// pointers must be fetched again afterwards.
std::vector<std::string> g_uitexteditEvents;
// Read by the clock function installed in SetUp, which captures nothing and so needs a global.
// Time stands still unless a test changes this value.
double g_uitexteditTime = 0.0;

// Records events without consuming them: each is still passed on to UIBox. An entry is the type
// number, followed by a colon and the button for button events, so 2:0 is type 2 with button 0.
class UitexteditListener : public UIBox {
public:
    bool OnEvent(UIEvent* event) override {
        std::string entry = std::to_string(event->GetType());
        if (auto* b = dynamic_cast<UIButtonEvent*>(event)) entry += ":" + std::to_string(b->GetButton());
        g_uitexteditEvents.push_back(entry);
        return UIBox::OnEvent(event);
    }
};

// Joins the entries with single spaces, as in "9 2:0 11". Because reading empties the list, a bare
// call serves to discard events that a test does not care about.
std::string Events() {
    std::string out;
    for (const std::string& e : g_uitexteditEvents) out += (out.empty() ? "" : " ") + e;
    g_uitexteditEvents.clear();
    return out;
}

std::u16string Str(const BLWString& s) {
    return std::u16string(s.View());
}

class UITextEditTest : public uitest::UITempMedia {
protected:
    void SetUp() override {
        UITempMedia::SetUp();
        g_uitexteditEvents.clear();
        g_uitexteditTime = 10.0;
        // The clock sources are shared by the process, so the old ones are kept here and put back
        // in TearDown.
        saved = GetAppClockSources();
        AppClockSources clocks;
        clocks.appTime = [] { return g_uitexteditTime; };
        SetAppClockSources(clocks);
        // Devices come first, then the input layer, then the UI; TearDown takes them down in the
        // opposite order.
        VInputDeviceManagerPC::Init();
        InitInput(false);
        ASSERT_TRUE(StartUI());
        manager = UIManager::GetInstance();
        manager->Initialize();
        // Glyphs 8 pixels wide on lines 16 high.
        std::vector<uint8_t> def;
        // Appends the low byte first, giving 16-bit little-endian values.
        auto i16 = [&](int v) { def.push_back(uint8_t(v)), def.push_back(uint8_t(v >> 8)); };
        // One record per printable ASCII code: code, left, top, right, bottom. For 'a' (97) the
        // column is 1 and the row 6, so the record is 97, 8, 96, 16, 112.
        for (int code = 32; code < 127; ++code) {
            const int left = (code % 16) * 8, top = (code / 16) * 16;
            i16(code), i16(left), i16(top), i16(left + 8), i16(top + 16);
        }
        Write("Fonts/t.def", def);
        // Sixteen columns of 8 and sixteen rows of 16 need a texture of 128 x 256.
        Write("Fonts/t.dds", uitest::MakeDds(128, 256));
        // These are 4 pixels wide, a size the frame layout check at the end depends on.
        for (const char* name : {"c", "l", "m", "r", "f"})
            Write(std::string("gui/") + name + ".dds", uitest::MakeDds(4, 16));
    }
    void TearDown() override {
        if (root) {
            manager->RemoveElement(root);
            manager->DestroyElement(root);
        }
        manager->Shutdown();
        StopUI();
        DestroyInput();
        VInputDeviceManagerPC::DeInit();
        // A test may leave Shift held down, which would change what Tab does in the next one.
        os::ClearKeyStates();
        SetAppClockSources(saved);
        UITempMedia::TearDown();
    }
    bool Build(const std::string& inner) {
        if (root) {
            manager->RemoveElement(root);
            manager->DestroyElement(root);
        }
        GetConsole()->Clear();
        const std::string xml = "<Box id=\"r\">" + inner + "</Box>";
        doc = std::make_unique<BLXmlDocument>();
        EXPECT_TRUE(doc->Parse(xml.data(), xml.size())) << xml;
        // Assigned before building, so the tree is cleaned up whether or not the build succeeds.
        root = new UitexteditListener();
        root->SetRect(0, 0, 1024, 768);
        const bool ok = root->Build(doc->RootElement());
        manager->AddRootElement(root);
        // Drops whatever was raised while building and attaching the tree, so tests start with an
        // empty list.
        g_uitexteditEvents.clear();
        return ok;
    }
    // An edit 100 x 20 at (100, 100) with the test font and cursor, plus the given attributes.
    UITextEdit* Edit(const std::string& attributes = "", const std::string& inner = "") {
        // The caller's attributes come after the defaults. A repeated one is meant to override:
        // the caret test passes width 1000 and computes its alignment from that, not from 100. The
        // build result is ignored, and a refused edit shows up as a null return.
        Build("<TextEdit id=\"e\" x=\"100\" y=\"100\" width=\"100\" height=\"20\" font=\"base:Fonts/t\" "
              "cursorimage=\"base:gui/c.dds\" " +
              attributes + ">" + inner + "</TextEdit>");
        return Find("e");
    }
    UITextEdit* Find(const char* id) {
        return root ? dynamic_cast<UITextEdit*>(root->FindById(id)) : nullptr;
    }
    // Sends characters only, one per UTF-16 unit, without any key-down calls.
    static void Type(UITextEdit* e, const char16_t* text) {
        for (const char16_t* p = text; *p; ++p) e->OnChar(*p);
    }

    AppClockSources saved;
    UIManager* manager = nullptr;
    // Hides the fixture base's member of the same name, which is the media folder's path; Write
    // still uses that one.
    UitexteditListener* root = nullptr;
    std::unique_ptr<BLXmlDocument> doc;
};

TEST_F(UITextEditTest, TypingReplacesAPresetTextAndKeepsToTheLimits) {
    UITextEdit* e = Edit("maxtextlength=\"8\"");
    ASSERT_NE(e, nullptr);
    e->SetText(BLWString(u"Hello"));
    EXPECT_EQ(Events(), "") << "no event for a text set from outside";
    e->OnChar(u'x');
    EXPECT_EQ(Str(e->GetText()), u"x") << "the first character replaces the preset text";
    EXPECT_EQ(Events(), "3");
    Type(e, u"bcdefghij");
    // The x plus seven more letters reaches the limit of 8, so i and j are dropped.
    EXPECT_EQ(Str(e->GetText()), u"xbcdefgh") << "the ninth character is ignored";
    e->SetText(BLWString(u"0123456789"));
    EXPECT_EQ(Str(e->GetText()), u"0123456789") << "a set text is not cut";

    // A cursor key ends the pending replacement, so x is added to Hi and the length becomes 3.
    // Only the length is compared because the place of the x depends on the key.
    for (int key : {UITextEdit::kKeyHome, UITextEdit::kKeyEnd, UITextEdit::kKeyLeft, UITextEdit::kKeyRight}) {
        e = Edit();
        e->SetText(BLWString(u"Hi"));
        e->OnKeyDown(key);
        e->OnChar(u'x');
        EXPECT_EQ(Str(e->GetText()).size(), 3u) << "key " << key << " keeps the preset text";
    }

    e = Edit();
    // The underscore is itself forbidden, yet it is also the substitute in a set text, so a=b
    // becomes a_b and stays that way.
    e->SetForbiddenChars(BLWString(u"\";=_"));
    e->SetText(BLWString(u"a=b"));
    EXPECT_EQ(Str(e->GetText()), u"a_b") << "replaced in a set text";
    // Setting a text arms replace-on-type; it is cleared here so that typing would insert at the
    // cursor, not replace everything.
    e->ClearReplaceOnType();
    e->SetCursor(3);
    Events();
    Type(e, u"=;\x07");
    EXPECT_EQ(Str(e->GetText()), u"a_b") << "forbidden and control characters are ignored";
    EXPECT_EQ(Events(), "");

    e->SetCursor(1);
    // With the cursor at 1 in a_b, Delete removes the underscore after it and Backspace then
    // removes the a before it, each raising event 3.
    e->OnKeyDown(UITextEdit::kKeyDelete);
    EXPECT_EQ(Str(e->GetText()), u"ab");
    e->OnKeyDown(UITextEdit::kKeyBackspace);
    EXPECT_EQ(Str(e->GetText()), u"b");
    EXPECT_EQ(e->GetCursorIndex(), 0);
    EXPECT_EQ(Events(), "3 3");

    e->SetText(BLWString(u"abc"));
    e->SetReplaceOnType();
    e->OnKeyDown(UITextEdit::kKeyBackspace);
    EXPECT_EQ(Str(e->GetText()), u"") << "Backspace at the start empties a text about to be replaced";
    EXPECT_EQ(Events(), "") << "without event 3";
    EXPECT_FALSE(e->GetReplaceOnType());

    e->SetText(BLWString(u"abc"));
    // Lowering the limit cuts the present text at once, whereas SetText above was allowed to
    // exceed it.
    e->SetMaxTextLength(2);
    EXPECT_EQ(Str(e->GetText()), u"ab");
    e->SetMaxTextLength(0);
    EXPECT_EQ(Str(e->GetText()), u"") << "0 empties the text";
    Type(e, u"0123456789");
    EXPECT_EQ(Str(e->GetText()), u"0123456789") << "and then means no limit";
}

TEST_F(UITextEditTest, PressingStartsEditingReturnAndEscapeOnlyReport) {
    UITextEdit* e = Edit();
    KeyboardDevice* keyboard = InputManager::GetInstance()->GetKeyboard();
    e->Press(0);
    EXPECT_TRUE(e->IsEditing());
    EXPECT_EQ(manager->GetCaptureElement(), e);
    EXPECT_EQ(keyboard->GetMode(), 1) << "the keyboard captured";
    EXPECT_EQ(Events(), "9 9 0") << "editing starts before the state-changed event";
    e->OnKeyDown(UITextEdit::kKeyReturn);
    EXPECT_EQ(Events(), "9 2:0 11") << "a click, then Return";
    EXPECT_TRUE(e->IsEditing()) << "the listener decides";
    e->OnKeyDown(UITextEdit::kKeyEscape);
    EXPECT_EQ(Events(), "2:0 12");
    e->OnKeyDown(UITextEdit::kKeyEnter);
    EXPECT_EQ(Events(), "2:0 11");
    e->Release(1);
    EXPECT_EQ(Events(), "2:0") << "the click always carries button 0";

    // Typed characters reach the edit through the manager although nothing is under the pointer.
    for (bool down : {true, false}) {
        // Each key change has to pass from the device through the input manager to the UI manager,
        // in that order. The release adds no second character.
        VInputDeviceManagerPC::GetKeyboard().HandleKey(VisInput_MapSdlKey(4 /* A */, 'a'), down, false);
        InputManager::GetInstance()->Update();
        manager->Update();
    }
    EXPECT_EQ(Str(e->GetText()), u"a");

    // Another selectable's press ends editing.
    Build("<TextEdit id=\"e\" width=\"100\" height=\"20\" font=\"base:Fonts/t\" "
          "cursorimage=\"base:gui/c.dds\"/>"
          "<Button id=\"b\" y=\"50\" width=\"10\" height=\"10\"/>");
    // The earlier edit was destroyed by Build, so the pointer is fetched again.
    e = Find("e");
    e->Press(0);
    auto* b = dynamic_cast<UIButton*>(root->FindById("b"));
    b->Press(0);
    EXPECT_FALSE(e->IsEditing());
    EXPECT_EQ(manager->GetCaptureElement(), nullptr);
    EXPECT_EQ(keyboard->GetMode(), 2) << "released";

    e = Edit();
    // A locked edit ignores the press completely: no editing and no event.
    e->SetLocked();
    e->Press(0);
    EXPECT_FALSE(e->IsEditing()) << "locked";
    EXPECT_EQ(Events(), "");
}

TEST_F(UITextEditTest, TabMovesTheFocusOnlyWithTabbing) {
    Build("<TextEdit id=\"a\" selectionpriority=\"1\" width=\"100\" height=\"20\" font=\"base:Fonts/t\" "
          "cursorimage=\"base:gui/c.dds\" tabbing=\"true\"/>"
          "<TextEdit id=\"b\" selectionpriority=\"2\" y=\"40\" width=\"100\" height=\"20\" "
          "font=\"base:Fonts/t\" "
          "cursorimage=\"base:gui/c.dds\"/>"
          "<TextEdit id=\"c\" selectionpriority=\"3\" y=\"80\" width=\"100\" height=\"20\" "
          "font=\"base:Fonts/t\" "
          "cursorimage=\"base:gui/c.dds\"/>");
    UITextEdit* a = Find("a");
    UITextEdit* b = Find("b");
    // Only a has tabbing on at first, and the priorities 1, 2, 3 set the order in which focus
    // moves.
    a->Press(0);
    a->OnKeyDown(UITextEdit::kKeyTab);
    EXPECT_EQ(manager->GetFocusElement(), b);
    EXPECT_TRUE(b->IsEditing()) << "an edit reached by the keyboard starts editing";
    EXPECT_FALSE(a->IsEditing());
    b->OnKeyDown(UITextEdit::kKeyTab);
    EXPECT_EQ(manager->GetFocusElement(), b) << "without tabbing nothing happens";
    // The edit c, with priority 3, gets Tab while Shift is down, so the expected focus is b with
    // priority 2.
    os::SetKeyDown(os::VK_LSHIFT, true);
    Find("c")->SetTabbing();
    Find("c")->OnKeyDown(UITextEdit::kKeyTab);
    EXPECT_EQ(manager->GetFocusElement(), b) << "Shift goes back";
}

TEST_F(UITextEditTest, ALongTextScrollsLeftAndNeverRightOfItsStart) {
    UITextEdit* e = Edit();
    e->Press(0);
    e->ClearReplaceOnType();
    float lastScroll = 0;
    for (int i = 0; i < 30; ++i) {
        e->OnChar(u'w');
        EXPECT_LE(e->GetScroll(), lastScroll) << "only ever to the left";
        // Keeps 16 pixels free to the right of the caret within the width of 100; the small extra
        // term allows for float rounding.
        EXPECT_LE(e->GetCaretX() + 16, 100.0f + 0.001f) << "the cursor stays inside";
        lastScroll = e->GetScroll();
    }
    // Thirty glyphs of 8 plus the 1.8 gap put the caret at 241.8 unscrolled. Fitting it and its 16
    // pixels into 100 takes a scroll of about -157.8.
    EXPECT_LT(e->GetScroll(), -100.0f);
    e->OnKeyDown(UITextEdit::kKeyHome);
    EXPECT_EQ(e->GetScroll(), 0.0f) << "back at the start, and no further";
    EXPECT_EQ(e->GetCaretX(), 0.0f);
    e->SetText(BLWString(u"ab"));
    EXPECT_EQ(e->GetScroll(), 0.0f);
}

TEST_F(UITextEditTest, TheCursorBlinksFromItsLastMoveAndClicksFindTheNearestBoundary) {
    UITextEdit* e = Edit();
    e->Press(0);
    Type(e, u"abcd");
    Bitmap* cursor = e->GetCursorImage();
    // The clock has not moved during typing, so this is also the moment of the last cursor move,
    // from which the blink is counted.
    const double moved = g_uitexteditTime;
    const struct {
        double after;
        // The samples pin the rhythm: visible up to at least 0.39 s, hidden by 0.45 s, back by 0.8
        // s and hidden again at 1.2 s.
        bool shown;
    } times[] = {{0.0, true}, {0.39, true}, {0.45, false}, {0.74, false}, {0.8, true}, {1.2, false}};
    for (const auto& t : times) {
        g_uitexteditTime = moved + t.after;
        // Visibility is updated while rendering, so the clock change alone would not show.
        root->Render(manager->GetRootTransform(), 0);
        EXPECT_EQ(cursor->IsVisible(), t.shown) << t.after;
    }
    e->OnKeyDown(UITextEdit::kKeyLeft);
    g_uitexteditTime += 0.1; // 1.3 s after the typing: hidden but for the restart
    root->Render(manager->GetRootTransform(), 0);
    EXPECT_TRUE(cursor->IsVisible()) << "the blink restarts at the move";

    // Carets after the first character sit past the glyphs plus 1.8 pixels.
    float x, y;
    // Caret 0 sits at 0, and caret 3 at 3 * 8 + 1.8 = 25.8.
    for (int i = 0; i <= 4; ++i) {
        e->CaretPosition(i, x, y);
        EXPECT_FLOAT_EQ(x, i ? 8.0f * float(i) + 1.8f : 0.0f) << i;
    }
    EXPECT_EQ(y, 2.0f) << "centred vertically: (20 - 16) / 2";
    // Carets 1 and 2 lie at 9.8 and 17.8, with their midpoint at 13.8, so 13 belongs to the first
    // and 14 to the second. Positions beyond either end are clamped to 0 and 4.
    EXPECT_EQ(e->CharIndexAt(13.0f), 1);
    EXPECT_EQ(e->CharIndexAt(14.0f), 2);
    EXPECT_EQ(e->CharIndexAt(-50.0f), 0);
    EXPECT_EQ(e->CharIndexAt(500.0f), 4);

    // A press at the pointer puts the cursor at the nearest boundary: (100 + 14, 110).
    e->EndEditing();
    // The motion must travel from the device through the input manager to the cursor before Press
    // can use the new position. The cursor index was 3 until now, so 2 can only come from the
    // press.
    VInputDeviceManagerPC::GetMouse().HandleMotion(114, 110);
    InputManager::GetInstance()->Update();
    manager->GetCursor()->Update();
    e->Press(0);
    EXPECT_EQ(e->GetCursorIndex(), 2);
}

// After any run of edits every caret sits where a fresh measurement of the text before it
// puts it: escapes left open at the end, untouched sections, colour markup, a prompt, edits
// in the middle and the alignments that measure the whole text.
TEST_F(UITextEditTest, CaretsAfterEditsMatchAFreshMeasurement) {
    enum Op { kType, kLeft, kBack, kDelete, kSet };
    struct Step {
        Op op;
        // For the key operations only the length counts: each x stands for one key press.
        std::u16string text; // typed or set
    };
    struct Case {
        const char* attributes;
        std::vector<Step> steps;
    };
    const std::u16string section(1, char16_t(167));
    // The literals after \x1b and \x1c are split because c, d, e and f are hex digits and would
    // otherwise be read as part of the escape.
    const Case cases[] = {
        {"", {{kType, u"abc\\"}}},          // an escape still open at the end
        {"", {{kType, u"a\\nb\\\\c\\ d"}}}, // escapes closed
        {"", {{kType, u"abcdef"}, {kLeft, u"xxx"}, {kType, u"XY"}, {kBack, u"x"}, {kDelete, u"x"}}},
        {"prompt=\"> \"", {{kType, u"ab\\"}, {kLeft, u"x"}, {kType, u"c"}}},
        {"",
         {{kSet, u"ab\x1b"
                 u"cd\x1c"
                 u"ef"},
          {kType, u"g"},
          {kLeft, u"xxxxx"},
          {kType, u"h"}}},
        {"", {{kType, u"a" + section + u"(3)b"}, {kLeft, u"xxxx"}, {kBack, u"x"}, {kType, u"c"}}},
        {"textHAlign=\"center\"", {{kType, u"abcd"}, {kLeft, u"xx"}, {kType, u"\\"}}},
        {"textHAlign=\"right\"", {{kType, u"ab"}, {kBack, u"x"}, {kType, u"cde"}}},
    };
    for (const Case& c : cases) {
        // At a width of 1000 these short texts fit without needing to scroll.
        UITextEdit* e = Edit(std::string("width=\"1000\" ") + c.attributes);
        ASSERT_NE(e, nullptr) << c.attributes;
        e->Press(0);
        e->ClearReplaceOnType();
        for (const Step& step : c.steps) {
            for (char16_t ch : step.text) {
                if (step.op == kType) e->OnChar(ch);
                if (step.op == kLeft) e->OnKeyDown(UITextEdit::kKeyLeft);
                if (step.op == kBack) e->OnKeyDown(UITextEdit::kKeyBackspace);
                if (step.op == kDelete) e->OnKeyDown(UITextEdit::kKeyDelete);
            }
            // Outside the character loop, since a set step applies its whole text once.
            if (step.op == kSet) e->SetText(BLWString(std::u16string_view(step.text)));
        }
        const BLWString& shown = e->GetDisplayText();
        // The displayed text is the prompt followed by the edited text, so the length difference
        // is the prompt's length: 2 for "> " and 0 without one.
        const int prompt = shown.GetLength() - e->GetText().GetLength();
        for (int i = 0; i <= e->GetText().GetLength(); ++i) {
            float x, y;
            e->CaretPosition(i, x, y); // selects the edit's font, size and spacing
            TextManager* text = TextManager::GetInstance();
            const float whole = text->MeasureText(shown);
            // Measures everything shown before the caret, prompt included. With a prompt of 2,
            // caret 3 measures the first 5 characters.
            const float before = text->MeasureText(BLWString(shown.View().substr(0, size_t(prompt + i))));
            // Centred and right-aligned text moves with its full width: a measured 32 starts at
            // 484 when centred and at 968 on the right.
            const float align = std::string(c.attributes).find("center") != std::string::npos
                                    ? (1000 - whole) / 2
                                : std::string(c.attributes).find("right") != std::string::npos ? 1000 - whole
                                                                                               : 0.0f;
            // Compared exactly, not within a tolerance, so positions kept up to date across edits
            // must equal the fresh ones bit for bit. The 1.8 gap depends on the measured width, so
            // caret 0 gets it too when a prompt precedes it.
            EXPECT_EQ(x, align + e->GetScroll() + before + (before > 0 ? 1.8f : 0.0f))
                << c.attributes << " step count " << c.steps.size() << " caret " << i;
        }
    }
}

TEST_F(UITextEditTest, WhatScreenXmlRefuses) {
    const std::string base = "<TextEdit id=\"e\" width=\"100\" height=\"20\" ";
    // The font f is not among the files SetUp writes, yet the activation mask case builds with it,
    // so a font name alone is enough here. That case reports with an exclamation mark; the
    // refusals use a question mark.
    const struct {
        std::string xml;
        bool builds;
        const char* line;
    } cases[] = {
        {base + "cursorimage=\"base:gui/c.dds\"/>", false, "?UITextEdit 'e': No font defined"},
        {base + "font=\"base:Fonts/t\"/>", false, "?UITextEdit 'e': No cursor image specified"},
        {base + "font=\"f\" cursorimage=\"base:gui/none.dds\"/>", false,
         "?UITextEdit 'e': Could not create bitmap 'base:gui/none.dds'"},
        {base + "font=\"f\" cursorimage=\"base:gui/c.dds\" textHeight=\"-1\"/>", false,
         "?UITextEdit 'e': Invalid textHeight -1.000000"},
        {base + "font=\"f\" cursorimage=\"base:gui/c.dds\" cursorwidth=\"0\"/>", false,
         "?UITextEdit 'e': Invalid cursorWidth 0.000000"},
        {base + "font=\"f\" cursorimage=\"base:gui/c.dds\"><normal><left width=\"0\"/></normal></TextEdit>",
         false, "?UITextEdit 'e': Invalid image width '0'"},
        {base + "font=\"f\" cursorimage=\"base:gui/c.dds\"><pressed><center activationMask=\"m\"/></pressed>"
                "</TextEdit>",
         true, "!UITextEdit 'e': Unused activation mask 'm'"},
        {base + "font=\"f\" cursorimage=\"base:gui/c.dds\"><normal><top/></normal></TextEdit>", false,
         "?Invalid node 'top' in UITextEdit 'e'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        Build(c.xml);
        // Judged by whether the edit exists in the tree, as the result of Build is ignored here.
        EXPECT_EQ(Find("e") != nullptr, c.builds);
        // Texture notices are left out, and only the first remaining line is compared, so later
        // follow-up messages are allowed.
        std::vector<std::string> reports;
        for (const std::string& line : ConsoleLines())
            if (line.rfind("!Texture", 0) != 0) reports.push_back(line);
        // Guards the call to front, which is undefined on an empty vector.
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front(), c.line);
    }
}

TEST_F(UITextEditTest, TheCursorLiesInFrontOfTheTextInFrontOfTheFrame) {
    UITextEdit* e = Edit(
        "",
        "<normal image=\"base:gui/f.dds\"><left image=\"base:gui/l.dds\"/><middle image=\"base:gui/m.dds\"/>"
        "<right image=\"base:gui/r.dds\" width=\"6\"/></normal>");
    ASSERT_NE(e, nullptr);
    e->Press(0);
    text->EndFrame();
    // Render takes the first free order and returns the next one. Six parts use 10 to 15: cursor,
    // text, left cap, right cap, middle and frame image, with lower numbers in front.
    EXPECT_EQ(root->Render(manager->GetRootTransform(), 10), 16);
    EXPECT_EQ(e->GetCursorImage()->GetDrawOrder(), 10);
    UIFrameLook& look = e->GetLook(UISelectable::kNormal);
    EXPECT_EQ(look.pieces[UIFrameLook::kFirst].image->GetDrawOrder(), 12) << "the text took 11";
    EXPECT_EQ(look.pieces[UIFrameLook::kLast].image->GetDrawOrder(), 13);
    EXPECT_EQ(look.pieces[UIFrameLook::kMiddle].image->GetDrawOrder(), 14);
    EXPECT_EQ(look.image->GetDrawOrder(), 15);
    float left, x, y, w, h;
    look.pieces[UIFrameLook::kFirst].image->GetPosition(left, y);
    look.pieces[UIFrameLook::kMiddle].image->GetPosition(x, y);
    look.pieces[UIFrameLook::kMiddle].image->GetDisplaySize(w, h);
    // The left cap has no width attribute and takes its image's 4 pixels, while the right cap is
    // given 6. The middle therefore starts 4 further on and spans the remaining 90.
    EXPECT_EQ(x, left + 4) << "after the left cap";
    EXPECT_EQ(w, 100 - 4 - 6) << "between the caps";
}

} // namespace
