/*
 * Drives a console window through the events its controls would send, then checks the text view it
 * draws with and the start and stop of the whole toolkit. A typed line goes from the input control
 * through the key event to the echo, the history, the command and the log, while the view shows a
 * window of lines chosen by the scroll offset. The console tests build a frame and a console of
 * their own on the fixture's desktop. The lifecycle tests let InitXGUI build everything, and must
 * put back the global input source and key names they change.
 */
#include "editor/xgui/XConsoleWindow.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XStdDialogs.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/log.h"
#include "re_dodeziz/variable.h"
#include "tests/editor/xgui/xgui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

extern BLVariable fs_logfile;

using namespace xguitest;
using testsupport::ConsoleMark;

namespace {

// Lets a rectangle be written inside the test macros: the preprocessor splits arguments at commas
// within braces but not at those within a call's parentheses.
XRect XconsoleRect(float x, float y, float w, float h) {
    return XRect{x, y, w, h};
}

// Global because commands are registered as plain functions, which cannot carry a test's state. A
// test empties it before use.
std::vector<std::string> g_said;
bool Say(const BLString& args) {
    g_said.push_back(args.GetText());
    return true;
}
bool Answer(const BLString& args) {
    // Prints through the program's console and not through the window under test, so the log test
    // can see whether a command's output is caught wherever it is printed.
    ConPrint("answer to %s\n", args.GetText());
    return true;
}

// The relative luminance of a colour (0xAARRGGBB, alpha ignored) and the contrast of two.
double Luminance(uint32_t c) {
    // Takes the low eight bits, so the shifts below pick out red, green and blue and the alpha
    // bits fall away. The two branches undo the sRGB curve, as luminance is a sum of linear light.
    auto channel = [](uint32_t v) {
        const double s = double(v & 0xFF) / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c >> 16) + 0.7152 * channel(c >> 8) + 0.0722 * channel(c);
}
double Contrast(uint32_t a, uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The order of the two colours does not matter. Results run from 1 for equal colours to 21 for
    // black on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// A colour with its alpha laid over an opaque ground.
uint32_t Over(uint32_t colour, uint32_t ground) {
    // Blends each channel by the alpha fraction and returns an opaque colour: 0x80FFFFFF over
    // black gives 128 in each channel, 0xFF808080.
    const double a = double(colour >> 24) / 255.0;
    uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const double v = a * double((colour >> shift) & 0xFF) + (1 - a) * double((ground >> shift) & 0xFF);
        out |= uint32_t(std::lround(v)) << shift;
    }
    return out;
}

class ConsoleWindowTest : public DesktopTest {
protected:
    XConsoleWindow* console = nullptr;

    void SetUp() override {
        DesktopTest::SetUp();
        // The frame has to exist before the console, which has an entry in the menus. TearDown
        // goes the other way: console, frame, then the desktop fixture.
        CreateXFrame();
        console = new XConsoleWindow();
    }
    void TearDown() override {
        delete console;
        delete g_pXFrame;
        DesktopTest::TearDown();
    }
    bool Key(int code) {
        // The input line is given as the sender, as if the key had been typed there. The result
        // tells whether the console used the key or left it to the control.
        const XEvent e = XEvent::Ints(XN_KEYDOWN, console->GetInput(), code, 0);
        return console->OnEvent(&e);
    }
    std::string Input() const { return console->GetInput()->GetText().GetText(); }
    // The lines sit in a fixed array with the newest in the last slot, so no count is needed. The
    // slot must hold a string, as it is not checked for null.
    std::string Newest() const { return console->GetLines()[BLConsole::kLines - 1]->GetText(); }
};

} // namespace

TEST_F(ConsoleWindowTest, TheWindowIsPlacedAndLaidOut) {
    XDialog* d = console->GetDialog();
    // On the 800 x 600 desktop, x is (800 - 500) / 2 = 150 and y is 300 - 190 = 110.
    EXPECT_EQ(d->GetRect(), XconsoleRect(150, 110, 500, 375)) << "190 above the centre, not half its height";
    EXPECT_EQ(d->GetFlags(), 15);
    EXPECT_STREQ(d->GetText().GetText(), "Console");
    EXPECT_FALSE(d->IsVisible());
    XMenuItem* entry = console->GetMenuItem();
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->GetText().GetText(), "Show >Console");
    EXPECT_EQ(entry->GetHotkey(), 181) << "F10";
    // Client (152, 129, 496, 354): the view 495 x 335 with 21 rows of 15, the input line
    // 16 above the client's bottom.
    XTextView* view = console->GetTextView();
    EXPECT_FLOAT_EQ(view->GetRect().width, 495);
    EXPECT_FLOAT_EQ(view->GetRect().height, 335);
    EXPECT_EQ(view->GetVisibleRows(), 21);
    // The top is 129 + 354 - 16 = 467. The width is 20 less than the client's 496, and after the
    // resize below again 20 less, 376 of 396.
    EXPECT_EQ(console->GetInput()->GetRect(), XconsoleRect(153, 467, 476, 15));
    // The offset is the index of the first line shown. 500 lines less 21 rows gives 479, the
    // position at which the newest line is the last row.
    EXPECT_EQ(console->GetScroll(), 500 - 21);
    // A resize lays out again and goes back to the newest lines.
    console->SetScroll(100);
    d->ResizeTo(400, 300);
    EXPECT_FLOAT_EQ(view->GetRect().width, 395);
    EXPECT_FLOAT_EQ(view->GetRect().height, 260);
    EXPECT_EQ(view->GetVisibleRows(), 16);
    EXPECT_EQ(console->GetScroll(), 500 - 16);
    EXPECT_FLOAT_EQ(console->GetInput()->GetRect().width, 376);
}

TEST_F(ConsoleWindowTest, TheEntryAndTheCloseButtonShowAndHide) {
    XMenuItem* entry = console->GetMenuItem();
    const XEvent click = XEvent::Ints(XN_ACTIVATED, entry, 0, 0);
    // The sender decides what an activation means: from the menu entry it toggles the window, from
    // another control it is swallowed without effect.
    EXPECT_TRUE(console->OnEvent(&click));
    EXPECT_TRUE(console->GetDialog()->IsVisible());
    EXPECT_STREQ(entry->GetText().GetText(), "Hide >Console");
    EXPECT_TRUE(console->IsOpen()) << "shown and focused";
    const XEvent close = XEvent::Ints(XN_CLOSE, console->GetDialog(), 0, 0);
    EXPECT_TRUE(console->OnEvent(&close));
    EXPECT_FALSE(console->GetDialog()->IsVisible());
    EXPECT_STREQ(entry->GetText().GetText(), "Show >Console");
    EXPECT_FALSE(console->IsOpen());
    // Other clicks are consumed and change nothing.
    const XEvent other = XEvent::Ints(XN_ACTIVATED, console->GetInput(), 0, 0);
    EXPECT_TRUE(console->OnEvent(&other));
    EXPECT_FALSE(console->GetDialog()->IsVisible());
    // Activate shows without touching the entry's text; SetVisible sets it.
    console->Activate(true);
    EXPECT_TRUE(console->GetDialog()->IsVisible());
    // Typing must reach the input line at once, so activation moves the focus there and not just
    // to the dialog.
    EXPECT_EQ(g_pXDesktop->GetFocus(), console->GetInput());
    EXPECT_STREQ(entry->GetText().GetText(), "Show >Console");
    console->SetVisible(true);
    EXPECT_STREQ(entry->GetText().GetText(), "Hide >Console");
    // The focus elsewhere: not open.
    auto* w = new InputRecorder(XconsoleRect(0, 0, 10, 10), "w");
    g_pXDesktop->AddChild(w);
    g_pXDesktop->Activate(w);
    // Open means visible and focused together. The dialog is still shown here, but the other
    // window has taken the focus.
    EXPECT_FALSE(console->IsOpen());
}

TEST_F(ConsoleWindowTest, ReturnRunsTheLineAndEchoesItLiterally) {
    BLCommand say("say", &Say);
    g_said.clear();
    const int history = console->GetHistoryCount();
    const std::string before = Newest();
    // Empty: nothing printed, stored or run.
    EXPECT_TRUE(Key(75));
    EXPECT_EQ(console->GetHistoryCount(), history);
    EXPECT_EQ(Newest(), before);
    // The %d is there on purpose: if the typed text were used as a format string, the echo would
    // look for an argument that was never passed.
    console->SetInputText("say 100%d");
    // The cursor and the scroll offset are moved off their resting values first, so that the
    // resets to -1 and 479 below can be seen.
    console->SetHistoryCursor(0);
    console->SetScroll(3);
    EXPECT_TRUE(Key(75));
    EXPECT_EQ(Newest(), ">say 100%d");
    EXPECT_STREQ(console->GetHistory()[console->GetHistoryCount() - 1]->GetText(), "say 100%d");
    EXPECT_EQ(Input(), "");
    EXPECT_EQ(console->GetHistoryCursor(), -1);
    EXPECT_EQ(console->GetScroll(), 500 - 21);
    // The command gets only what follows its name, unchanged.
    EXPECT_EQ(g_said, (std::vector<std::string>{"100%d"}));
    // Other keys are left to the input line.
    EXPECT_FALSE(Key(127));
}

TEST_F(ConsoleWindowTest, TheLinesAreLegibleOnTheirGround) {
    XTextView* view = console->GetTextView();
    EXPECT_EQ(view->GetColor(), XConsoleWindow::kViewColour);
    // Whatever lies under the view (the dialog is see-through), on a dark or light ground.
    for (uint32_t under : {0xFF000000u, 0xFF001020u, 0xFFFFFFFFu}) {
        // The view's colour is translucent, so what the text really stands on depends on what lies
        // beneath. Black, a dark tone and white cover both ends of that range.
        const uint32_t ground = Over(view->GetColor(), under);
        for (uint32_t text :
             {view->GetTextColor(), 0xFFFFFF00u, 0xFF00FF00u, 0xFF00FF80u, 0xFFFF0000u, 0xFF00FFFFu})
            EXPECT_GE(Contrast(text, ground), 4.5) << std::hex << text << " on " << ground;
    }
    // The ground is what the view fills itself with.
    r2d.Clear();
    view->Draw();
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls()[0].kind, VRecording2DInterface::kSolidQuad);
}

TEST_F(ConsoleWindowTest, TypedLinesAndTheirAnswersReachTheLog) {
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("q4xconsole" + std::to_string(::getpid()) + ".log");
    fs_logfile.SetString(log.string().c_str());
    // The log is reset after the name changes, so that it starts afresh with the new file.
    GetLog()->Reset();
    BLCommand answer("answer", &Answer);
    ConPrint("before, not logged");
    console->SetInputText("answer me");
    EXPECT_TRUE(Key(75));
    ConPrint("after, not logged");
    EXPECT_FALSE(console->GetLogEveryLine());
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // Only the echo and what the command printed are expected. Logging is on just while the typed
    // line runs, so the prints before and after are missing and the flag reads false again.
    EXPECT_EQ(text.str(), ">answer me\nanswer to me\n");
    fs_logfile.SetString("");
    GetLog()->Reset();
    std::filesystem::remove(log);
    // Removing a file that does not exist is no error, so this needs no check for whether a second
    // log was made.
    std::filesystem::remove(log.string() + ".1");
}

TEST_F(ConsoleWindowTest, HistoryKeysRecallEntries) {
    console->SetInputText("typed");
    EXPECT_TRUE(Key(90));
    EXPECT_EQ(Input(), "typed") << "an empty history changes nothing";
    EXPECT_EQ(console->GetHistoryCursor(), -1);
    // Entries are stored oldest first, so "c" has index 2. The cursor is the index of the recalled
    // entry, or -1 when none is recalled.
    for (const char* line : {"a", "b", "c"}) console->AddHistory(line);
    struct Step {
        int key;
        const char* input;
        int cursor;
    };
    // 90 steps to older entries and stops at index 0. 91 steps to newer ones, and past the newest
    // it empties the line and sets the cursor to -1; the text typed before the recall does not
    // come back.
    const Step steps[] = {{90, "c", 2}, {90, "b", 1}, {90, "a", 0}, {90, "a", 0},
                          {91, "b", 1}, {91, "c", 2}, {91, "", -1}, {91, "", -1}};
    for (const Step& s : steps) {
        EXPECT_TRUE(Key(s.key));
        EXPECT_EQ(Input(), s.input);
        EXPECT_EQ(console->GetHistoryCursor(), s.cursor);
    }
    // The recalled text is the input line's, cursor after its end; brackets stay text.
    console->SetInputText("x[ctrl+q]");
    EXPECT_EQ(Input(), "x[ctrl+q]");
    // Nine characters, so the cursor stands behind the last one. Had the bracketed part been read
    // as a key name, the text and this count would differ.
    EXPECT_EQ(console->GetInput()->GetCursor(), 9);
}

TEST_F(ConsoleWindowTest, PagingIsBoundedAndTheViewFollowsTheOffset) {
    for (int i = 0; i < 30; ++i) ConPrint("line %d", i); // not the program's console
    for (int i = 0; i < 30; ++i) console->Print("line %d", i);
    XTextView* view = console->GetTextView();
    EXPECT_EQ(console->GetScroll(), 479);
    EXPECT_TRUE(Key(88));
    EXPECT_EQ(console->GetScroll(), 479);
    // The view would take 22 lines, but from offset 479 only 500 - 479 = 21 are left.
    EXPECT_EQ(view->GetLineCount(), 21) << "rows + 1 from the offset, but none past the newest";
    ASSERT_NE(view->GetLine(20), nullptr);
    EXPECT_STREQ(view->GetLine(20)->GetText(), "line 29");
    console->SetScroll(1);
    // 87 pages up. A full page from offset 1 would go below zero, so it stops at 0, and a second
    // press stays there.
    EXPECT_TRUE(Key(87));
    EXPECT_EQ(console->GetScroll(), 0);
    EXPECT_TRUE(Key(87));
    EXPECT_EQ(console->GetScroll(), 0);
    // Negative indices are skipped, and the view stops at the newest line.
    console->SetScroll(-3);
    console->Refresh();
    EXPECT_EQ(view->GetLineCount(), 19);
    console->SetScroll(490);
    console->Refresh();
    EXPECT_EQ(view->GetLineCount(), 10);
    console->Clear();
    EXPECT_EQ(Newest(), "");
}

TEST_F(ConsoleWindowTest, TheViewColoursLinesByTheirFirstCharacter) {
    XTextView view(XconsoleRect(0, 0, 300, 200), "");
    view.SetTextColor(0xFF102030u);
    // One line for each marking character, then an unmarked and an empty one. The mark chooses the
    // colour and is not drawn; the last two fall back to the view's own text colour.
    for (const char* line : {"!warn", "&ok", ">echo", "?err", "|info", "plain", ""}) view.AddLine(line);
    r2d.Clear();
    view.Draw();
    struct Row {
        const char* text;
        uint32_t colour;
    };
    const Row rows[] = {{"warn", 0xFFFFFF00u}, {"ok", 0xFF00FF00u},   {"echo", 0xFF00FF80u},
                        {"err", 0xFFFF0000u},  {"info", 0xFF00FFFFu}, {"plain", 0xFF102030u},
                        {"", 0xFF102030u}};
    std::vector<const VRecording2DInterface::Call*> texts;
    for (const auto& c : Calls())
        if (c.kind == VRecording2DInterface::kText) texts.push_back(&c);
    // The empty line still produces a text call, which is why all seven rows are matched by
    // position.
    ASSERT_EQ(texts.size(), std::size(rows));
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i]->text, rows[i].text);
        const VColorRef want = XFontColour(rows[i].colour);
        EXPECT_EQ(texts[i]->colour.r, want.r) << rows[i].text;
        EXPECT_EQ(texts[i]->colour.g, want.g) << rows[i].text;
        EXPECT_EQ(texts[i]->colour.b, want.b) << rows[i].text;
        // Rows are 15 apart from a start of 2, so the seventh is at 2 + 6 * 15 = 92.
        EXPECT_FLOAT_EQ(texts[i]->p1.y, 2.0f + float(i) * 15.0f);
    }
}

TEST_F(ConsoleWindowTest, TheViewGrowsBy256AndClearFreesItsSlots) {
    XTextView view(XconsoleRect(0, 0, 100, 40), "");
    EXPECT_EQ(view.GetVisibleRows(), 2);
    EXPECT_EQ(view.GetCapacity(), 256);
    // AddLine returns the new line's index. The 257th line no longer fits the first 256 slots, and
    // the capacity goes to 512.
    for (int i = 0; i < 257; ++i) EXPECT_EQ(view.AddLine("x"), i);
    EXPECT_EQ(view.GetCapacity(), 512);
    view.Clear();
    // Clear gives the slots back entirely, so the next AddLine has to allocate again before it can
    // store anything.
    EXPECT_EQ(view.GetCapacity(), 0);
    EXPECT_EQ(view.GetLineCount(), 0);
    EXPECT_EQ(view.AddLine("again"), 0);
    EXPECT_EQ(view.GetCapacity(), 256);
    // Only as many lines are drawn as fit, plus one cut by the clip.
    for (int i = 0; i < 5; ++i) view.AddLine("more");
    r2d.Clear();
    view.Draw();
    int texts = 0;
    for (const auto& c : Calls()) texts += c.kind == VRecording2DInterface::kText;
    // Six lines are held and two rows fit, so 2 + 1 are drawn.
    EXPECT_EQ(texts, 3);
}

// ---- The toolkit's life ----

class LifecycleTest : public XguiTest {
protected:
    FakeInput input;
    void SetUp() override {
        XguiTest::SetUp();
        // The input source is in place before a test calls InitXGUI, and UpdateXGUI reads the
        // mouse position from it.
        SetXInput(&input);
    }
    void TearDown() override {
        // A test may have destroyed the toolkit already, which leaves the frame pointer null; this
        // keeps it from being destroyed twice.
        if (g_pXFrame) DestroyXGUI();
        XguiTest::TearDown();
        SetXInput(nullptr);
        // The key names are global and outlive the fixture. Clearing and refilling them stops one
        // test's entries from reaching the next.
        GetXKeyNameMap().Clear();
        GetXKeyNameMap().AddStandardNames();
    }
};

TEST_F(LifecycleTest, InitBuildsEverythingOnceAndDestroyRemovesIt) {
    GetXKeyNameMap().Clear();
    // Gives one name a code before the start, to show that InitXGUI adds the missing names without
    // overwriting it. The lookup below uses capitals, so it also shows that case is ignored.
    GetXKeyNameMap().Add("esc", 1);
    // Taken before the start, so that the lines of both InitXGUI and DestroyXGUI count as printed
    // since the mark.
    ConsoleMark mark;
    EXPECT_TRUE(InitXGUI());
    EXPECT_NE(g_pXMouse, nullptr);
    EXPECT_NE(g_pXGraphics, nullptr);
    EXPECT_NE(g_pXSkin, nullptr);
    ASSERT_NE(g_pXDesktop, nullptr);
    ASSERT_NE(g_pXFrame, nullptr);
    EXPECT_NE(g_pXFileRequester, nullptr);
    EXPECT_NE(g_pXMessageBox, nullptr);
    EXPECT_EQ(GetXKeyNameMap().GetCount(), 54);
    int code = 0;
    EXPECT_TRUE(GetXKeyNameMap().Find("ESC", code));
    EXPECT_EQ(code, 1) << "names already present keep their codes";
    // The desktop is shown with the frame's menus, and the console is the window.
    EXPECT_TRUE(g_pXDesktop->IsVisible());
    XMenuBar* bar = g_pXFrame->GetMenuBar();
    EXPECT_STREQ(bar->GetMenu(0)->GetText().GetText(), ">Game");
    EXPECT_STREQ(bar->GetMenu(1)->GetText().GetText(), ">Tools");
    EXPECT_EQ(GetConsole(), g_pXFrame->GetConsoleWindow());
    std::vector<std::string> lines;
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (const BLString* l = GetConsole()->GetLines()[i]; l && !l->IsEmpty())
            lines.push_back(l->GetText());
    ASSERT_FALSE(lines.empty());
    // The start message must have reached the window's console, and nothing may be printed after
    // it.
    EXPECT_EQ(lines.back(), "Init XGUI...");
    // Again: nothing made twice.
    XDesktop* desktop = g_pXDesktop;
    XFrame* frame = g_pXFrame;
    XGraphics* graphics = g_pXGraphics;
    DestroyXGUI();
    for (const void* p :
         {(const void*)g_pXMouse, (const void*)g_pXGraphics, (const void*)g_pXSkin, (const void*)g_pXDesktop,
          (const void*)g_pXFrame, (const void*)g_pXFileRequester, (const void*)g_pXMessageBox})
        EXPECT_EQ(p, nullptr);
    EXPECT_NE(GetConsole(), nullptr);
    EXPECT_TRUE(mark.Has("Destroy XGUI...")) << "the plain console is back with the lines";
    EXPECT_TRUE(mark.Has("Init XGUI..."));
    // A leading '?' is the mark that the view draws in red, so none of the lines from start to
    // stop may carry one.
    for (const std::string& line : mark.Since()) EXPECT_NE(line[0], '?') << line;
    (void)desktop, (void)frame, (void)graphics;
}

TEST_F(LifecycleTest, TheFrameCallsTolerateAMissingToolkitAndFollowTheDesktop) {
    // Update, tick and draw are all called before InitXGUI here, so each has to manage with null
    // globals.
    EXPECT_TRUE(UpdateXGUI());
    TickXGUI();
    DrawXGUI(&r2d);
    EXPECT_TRUE(Calls().empty() || Calls().size() == 1u) << "at most the frame's scissor";
    InitXGUI();
    RecordingListener listener;
    g_pXDesktop->SetListener(&listener);
    TickXGUI();
    // One tick sends the desktop's listener exactly one event.
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].mType, 19);
    r2d.Clear();
    DrawXGUI(&r2d);
    EXPECT_GT(Calls().size(), 2u) << "the menu bar";
    EXPECT_EQ(XPainter::GetInstance()->GetRenderInterface(), nullptr) << "let go after the frame";
    // Hidden: no tick, no drawing, no dispatch, and the update still answers true.
    g_pXFrame->SetVisible(false);
    listener.events.clear();
    TickXGUI();
    EXPECT_TRUE(listener.events.empty());
    r2d.Clear();
    DrawXGUI(&r2d);
    size_t drawn = 0;
    // Scissor calls are left out of the count, since a frame may set its clip even when it draws
    // nothing.
    for (const auto& c : Calls()) drawn += c.kind != VRecording2DInterface::kScissor;
    EXPECT_EQ(drawn, 0u);
    input.x = 10, input.y = 10;
    EXPECT_TRUE(UpdateXGUI());
    EXPECT_NE(g_pXMouse->GetX(), 10) << "no dispatch while hidden";
    g_pXFrame->SetVisible(true);
    EXPECT_TRUE(UpdateXGUI());
    EXPECT_EQ(g_pXMouse->GetX(), 10);
    // The listener is a local and the desktop lives until TearDown, so it must be unhooked before
    // it goes out of scope.
    g_pXDesktop->SetListener(nullptr);
}
