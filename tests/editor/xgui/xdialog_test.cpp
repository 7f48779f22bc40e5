/*
 * Exercises dialogs and the editor frame on a desktop whose clock, input and drawing the fixture
 * controls. Tests set the mouse, keys or time, let a frame or a direct call carry the event to a
 * dialog, then read back rectangles, recorded listener events or recorded draw calls. Dialogs
 * added through the fixture report to one shared recorder, so tests clear it before counting
 * events. The desktop, frame, message box and console are globals that tests create or replace,
 * which makes the order of teardown matter.
 */
#include "editor/xgui/XConsoleWindow.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XParticleEditor.h"
#include "editor/xgui/XStdDialogs.h"
#include "re_dodeziz/baselib.h"
#include "tests/editor/xgui/xgui_fixture.h"

#include <gtest/gtest.h>

using namespace xguitest;

namespace {

// Wraps the braces in a function call because the preprocessor would split XRect{x, y, w, h} at
// its commas when it stands inside EXPECT_EQ.
XRect XdialogRect(float x, float y, float w, float h) {
    return XRect{x, y, w, h};
}

class DialogTest : public DesktopTest {
protected:
    // A fixture member, so it is still alive while TearDown runs, unlike the recorders local to
    // some tests.
    RecordingListener listener;

    // Runs after each test, including one stopped by a failed ASSERT. Both pointers may be null,
    // which delete accepts. The frame and message box go before the base class's teardown; the
    // message box pointer is reset by hand, while deleting the frame clears its own global.
    void TearDown() override {
        delete g_pXFrame;
        delete g_pXMessageBox;
        g_pXMessageBox = nullptr;
        DesktopTest::TearDown();
    }
    // A shown dialog on the desktop.
    XDialog* AddDialog(XRect rect, int flags, const char* title = "dlg") {
        // Callers get a plain pointer for inspection and do not delete it. The listener is set
        // before the dialog joins the desktop, so events sent while it is added are recorded too.
        auto* d = new XDialog(rect, title, flags);
        d->SetListener(&listener);
        g_pXDesktop->AddChild(d);
        return d;
    }
};

} // namespace

TEST_F(DialogTest, LayoutPlacesTitleBodyGripAndButtons) {
    // Lines are 14 high: the title 16, the body below it from 15 on.
    struct Row {
        int flags;
        bool close, help;
        float helpX;
    };
    // The close button sits 13 from the right edge: 100 + 200 - 13 = 287. With both buttons, help
    // moves left to 270; with 0x11 there is no close button and help takes the place at 287.
    const Row rows[] = {
        {15, true, false, 0}, {31, true, true, 100 + 200 - 30}, {0x11, false, true, 100 + 200 - 13}};
    for (const Row& r : rows) {
        XDialog d(XdialogRect(100, 50, 200, 150), "dlg", r.flags);
        EXPECT_EQ(d.GetTitleRect(), XdialogRect(100, 50, 200, 16)) << r.flags;
        // The title ends at 50 + 16 = 66 and the body starts one unit lower, at 67, leaving 200 -
        // 67 = 133 of height. The client is the body inset by 2 on each side.
        EXPECT_EQ(d.GetBodyRect(), XdialogRect(100, 67, 200, 133)) << r.flags;
        EXPECT_EQ(d.GetClientRect(), XdialogRect(102, 69, 196, 129)) << r.flags;
        EXPECT_EQ(d.GetGripRect(), XdialogRect(284, 184, 16, 16)) << r.flags;
        // ASSERT rather than EXPECT, since the checks below dereference the buttons and a null one
        // has to end the test first.
        ASSERT_EQ(d.GetCloseButton() != nullptr, r.close) << r.flags;
        ASSERT_EQ(d.GetHelpButton() != nullptr, r.help) << r.flags;
        if (r.close) {
            EXPECT_EQ(d.GetCloseButton()->GetRect(), XdialogRect(287, 52, 11, 11));
        }
        if (r.help) {
            EXPECT_EQ(d.GetHelpButton()->GetRect(), XdialogRect(r.helpX, 52, 11, 11));
            EXPECT_STREQ(d.GetHelpButton()->GetText().GetText(), "?");
        }
    }
    // No title bar: the body is the whole window.
    XDialog plain(XdialogRect(10, 10, 100, 100), "plain", 0);
    EXPECT_EQ(plain.GetBodyRect(), XdialogRect(10, 10, 100, 100));
    EXPECT_EQ(plain.GetClientRect(), XdialogRect(12, 12, 96, 96));
    EXPECT_TRUE(plain.IsFixedSize());
    EXPECT_FALSE(XDialog(XdialogRect(0, 0, 50, 50), "r", 5).IsFixedSize());
}

TEST_F(DialogTest, WithoutTheSecondFontOnlyGripAndButtonsArePlaced) {
    // The desktop is rebuilt so that it starts without the font file. The caches are purged after
    // the removal, otherwise a font loaded earlier could still be found.
    delete g_pXDesktop;
    files.Remove(XFont::kFileName);
    PurgeEngineCaches();
    new XDesktop();
    XDialog d(XdialogRect(100, 50, 200, 150), "dlg", 15);
    EXPECT_EQ(d.GetTitleRect(), XRect{});
    EXPECT_EQ(d.GetClientRect(), XdialogRect(100, 50, 200, 150)) << "the client keeps its last value";
    // The grip needs no font measure, only the dialog's corner: 300 - 16 = 284 and 200 - 16 = 184.
    EXPECT_EQ(d.GetGripRect(), XdialogRect(284, 184, 16, 16));
}

TEST_F(DialogTest, ShowingBringsTheDialogToTheFront) {
    XDialog* a = AddDialog(XdialogRect(0, 0, 100, 100), 1);
    XDialog* b = AddDialog(XdialogRect(50, 50, 100, 100), 1);
    // Hidden first so that the next call is a real change from hidden to shown; the clock is set
    // in between because showing records the time.
    a->SetVisible(false);
    input.now = 7000;
    a->SetVisible(true);
    EXPECT_EQ(g_pXDesktop->GetTopWindow(), a);
    EXPECT_EQ(g_pXDesktop->GetFocus(), a);
    EXPECT_TRUE(a->IsFocused());
    EXPECT_FALSE(b->IsFocused());
    EXPECT_EQ(a->GetShownTime(), 7000u);
    // The fade lasts two milliseconds: the next draw after that is opaque and ends it.
    input.now = 7001;
    // At 7001 one millisecond has passed and the start time stays. At 7002 the two are up, and the
    // draw resets it to 0, meaning no fade is running.
    r2d.Clear();
    a->Draw();
    EXPECT_EQ(a->GetShownTime(), 7000u);
    input.now = 7002;
    a->Draw();
    EXPECT_EQ(a->GetShownTime(), 0u);
    EXPECT_EQ(g_pXSkin->GetAlpha(), 255);
}

TEST_F(DialogTest, TheTitleDragsAMovableDialogUntilTheButtonIsUp) {
    XDialog* d = AddDialog(XdialogRect(100, 100, 200, 150), 15);
    Frame(150, 105);
    // The title covers y from 100 to 116, so 105 grabs it. Moving the mouse from (150, 105) to
    // (170, 130) shifts the dialog by the same 20 and 25.
    Press(150, 105);
    EXPECT_TRUE(d->IsMoving());
    Frame(170, 130);
    EXPECT_EQ(d->GetRect(), XdialogRect(120, 125, 200, 150));
    Release(170, 130);
    EXPECT_FALSE(d->IsMoving());
    Frame(250, 250);
    EXPECT_EQ(d->GetRect(), XdialogRect(120, 125, 200, 150));
    // Without flag 2 the press is used and nothing moves.
    XDialog* fixed = AddDialog(XdialogRect(400, 100, 200, 150), 1);
    // Handed straight to the dialog instead of through the desktop, because the return value,
    // whether the press was used, is what is checked.
    const XEvent press = XEvent::Floats(XI_LDOWN, nullptr, 450, 105);
    EXPECT_TRUE(fixed->OnInput(&press));
    EXPECT_FALSE(fixed->IsMoving());
}

TEST_F(DialogTest, TheGripResizesWithinTheConfinement) {
    XDialog* d = AddDialog(XdialogRect(100, 100, 200, 150), 15);
    Frame(292, 242);
    Press(292, 242);
    ASSERT_TRUE(d->IsResizing());
    // "dlg" is 21 wide: the mouse stays right of x + 21 + 10 and below the title.
    EXPECT_EQ(g_pXMouse->GetBounds(), XdialogRect(131, 116, 800 - 131, 600 - 116));
    Frame(310, 262);
    // The mouse went 18 right and 20 down from the press, so 200 x 150 becomes 218 x 170.
    EXPECT_FLOAT_EQ(d->GetRect().width, 218);
    EXPECT_FLOAT_EQ(d->GetRect().height, 170);
    Frame(0, 0); // kept at the confinement's corner
    // The mouse stops at x = 131, which is 161 left of the press, so the width is 39. The
    // confinement thus sets the smallest size, and releasing gives the mouse the whole screen
    // again.
    EXPECT_FLOAT_EQ(d->GetRect().width, 200 + (131 - 292));
    Release(0, 0);
    EXPECT_FALSE(d->IsResizing());
    EXPECT_EQ(g_pXMouse->GetBounds(), XdialogRect(0, 0, 800, 600));
    // The grip answers hit tests only on resizable dialogs.
    EXPECT_EQ(d->HitTest(d->GetGripRect().x + 1, d->GetGripRect().y + 1), d);
}

TEST_F(DialogTest, KeysAndButtonsReachTheListener) {
    XDialog* d = AddDialog(XdialogRect(100, 100, 200, 150), 31);
    // Drops whatever adding the dialog recorded, so that the count below covers the two keys
    // alone.
    listener.events.clear();
    const XEvent down = XEvent::Ints(XI_KEYDOWN, nullptr, 75, 0);
    const XEvent up = XEvent::Ints(XI_KEYUP, nullptr, 75, 0);
    // The dialog returns the listener's answer as its own, so both values are tried. The key code
    // travels unchanged in mA, but the sender becomes the dialog.
    listener.answer = true;
    EXPECT_TRUE(d->OnInput(&down));
    listener.answer = false;
    EXPECT_FALSE(d->OnInput(&up));
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0].mType, 13);
    EXPECT_EQ(listener.events[0].mSender, d);
    EXPECT_EQ(listener.events[0].mA.i, 75);
    EXPECT_EQ(listener.events[1].mType, 14);
    // The close button's click becomes 20 with the listener's answer.
    listener.events.clear();
    listener.answer = true;
    const XEvent fromClose = XEvent::Ints(XN_ACTIVATED, d->GetCloseButton(), 0, 0);
    EXPECT_TRUE(d->OnEvent(&fromClose));
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].mType, 20);
    EXPECT_EQ(listener.events[0].mSender, d);
    // The help button shows the help text in the message box, Ok only.
    g_pXMessageBox = new XMessageBox(Q4_SOURCE_MEDIA "/xgui/dialogs/message_2b.xml");
    d->SetHelpText("Drag the title.");
    const XEvent fromHelp = XEvent::Ints(XN_ACTIVATED, d->GetHelpButton(), 0, 0);
    EXPECT_TRUE(d->OnEvent(&fromHelp));
    XDialog* box = g_pXMessageBox->GetDialogHolder()->GetDialog();
    ASSERT_NE(g_pXMessageBox->GetMessage(), nullptr);
    EXPECT_TRUE(box->IsShown());
    EXPECT_EQ(g_pXDesktop->GetTopModal(), box);
    EXPECT_STREQ(box->GetText().GetText(), "Help");
    EXPECT_STREQ(g_pXMessageBox->GetMessage()->GetText().GetText(), "Drag the title.");
    EXPECT_STREQ(g_pXMessageBox->GetButton1()->GetText().GetText(), "Ok");
    EXPECT_FALSE(g_pXMessageBox->GetButton2()->IsVisible());
    // Help asks nothing, so no one is registered for an answer.
    EXPECT_EQ(g_pXMessageBox->GetAnswerListener(), nullptr);
    // Without a listener the close click is ignored; other senders do not count.
    d->SetListener(nullptr);
    EXPECT_FALSE(d->OnEvent(&fromClose));
    const XEvent other = XEvent::Ints(XN_ACTIVATED, d, 0, 0);
    EXPECT_FALSE(d->OnEvent(&other));
    // Without a listener keys are not used.
    EXPECT_FALSE(d->OnInput(&down));
}

TEST_F(DialogTest, ThePressedCloseButtonSendsTwentyThroughTheDesktop) {
    XDialog* d = AddDialog(XdialogRect(100, 100, 200, 150), 15);
    const XRect c = d->GetCloseButton()->GetRect();
    // This point, (290, 105), lies on the button and also within the title's strip, so the test
    // shows that the button gets the click rather than a drag.
    Press(int(c.x + 3), int(c.y + 3));
    Release(int(c.x + 3), int(c.y + 3));
    ASSERT_FALSE(listener.events.empty());
    EXPECT_EQ(listener.events.back().mType, 20);
}

TEST_F(DialogTest, TheFrameHasGameAndToolsAndQuitsOnCtrlQ) {
    // CreateXFrame returns an existing frame, so one left by an earlier test would be mistaken for
    // a new one.
    ASSERT_EQ(g_pXFrame, nullptr);
    XFrame* frame = CreateXFrame();
    EXPECT_EQ(CreateXFrame(), frame) << "one frame";
    XMenuBar* bar = frame->GetMenuBar();
    EXPECT_EQ(g_pXDesktop->GetClient(), bar);
    EXPECT_EQ(bar->GetLeftX(), 0);
    EXPECT_EQ(bar->GetRect(), XdialogRect(0, 0, 800, 20)) << "across the whole screen";
    EXPECT_STREQ(bar->GetMenu(0)->GetText().GetText(), ">Game");
    EXPECT_STREQ(bar->GetMenu(1)->GetText().GetText(), ">Tools");
    EXPECT_EQ(frame->GetQuitItem()->GetHotkey(), XKEY_CTRL | 143);
    EXPECT_TRUE(frame->IsVisible());
    // The quit entry's choice is the frame's to answer.
    const XEvent quit = XEvent::Ints(XN_ACTIVATED, frame->GetQuitItem(), 0, 0);
    const XEvent other = XEvent::Ints(XN_ACTIVATED, bar, 0, 0);
    EXPECT_TRUE(frame->OnEvent(&quit));
    EXPECT_FALSE(frame->OnEvent(&other));
    EXPECT_FALSE(IsRunning());
    // Ctrl+Q released with the focus anywhere reaches the quit entry (a recorder stands
    // in for the frame so that the test goes on running).
    RecordingListener quitEntry;
    frame->GetQuitItem()->SetListener(&quitEntry);
    auto* w = new InputRecorder(XdialogRect(10, 300, 50, 20), "elsewhere");
    // The focused window turns the hotkey down, which lets it travel on to the quit entry; a
    // window that used it would end the search there.
    w->declined.insert(XI_HOTKEY);
    g_pXDesktop->AddChild(w);
    g_pXDesktop->SetFocus(w);
    input.keysDown = {66};
    input.KeyDown(143);
    input.KeyUp(143);
    Frame(600, 400);
    ASSERT_EQ(quitEntry.events.size(), 1u);
    EXPECT_EQ(quitEntry.events[0].mType, 5);
    EXPECT_EQ(quitEntry.events[0].mSender, frame->GetQuitItem());
    // The recorder is a local and dies with the test body, while the frame lives until TearDown,
    // so the entry must not keep pointing at it.
    frame->GetQuitItem()->SetListener(frame);
    frame->SetVisible(false);
    EXPECT_FALSE(g_pXDesktop->IsVisible());
    frame->SetVisible(true);
    EXPECT_TRUE(g_pXDesktop->IsVisible());
}

TEST_F(DialogTest, CtrlQUnderAModalWindowDoesNotQuit) {
    XFrame* frame = CreateXFrame();
    RecordingListener quitEntry;
    frame->GetQuitItem()->SetListener(&quitEntry);
    auto* question = new XDialog(XdialogRect(200, 200, 200, 100), "question", 15);
    question->SetListener(&listener);
    g_pXDesktop->AddModal(question);
    auto ctrlQ = [&] {
        input.keysDown = {66};
        input.KeyDown(143);
        input.KeyUp(143);
        for (int i = 0; i < 3; ++i) Frame(600, 400); // room for a simulated click
    };
    ctrlQ();
    EXPECT_TRUE(quitEntry.events.empty()) << "the open question keeps the program running";
    // Answered and closed, the chord quits again.
    question->SetVisible(false);
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
    ctrlQ();
    // Exactly one event: the chord pressed under the question was dropped, not kept for later.
    EXPECT_EQ(quitEntry.events.size(), 1u);
    frame->GetQuitItem()->SetListener(frame);
}

TEST_F(DialogTest, CreatingTheToolsHandsTheConsoleToTheWindowAndBack) {
    BLConsole* start = GetConsole();
    ConPrint("|before the tools");
    // Gives the history an entry, so that equal counts mean it was copied: the window has it and
    // the first console still does.
    start->AddHistory("echo one");
    XFrame* frame = CreateXFrame();
    frame->CreateTools();
    XConsoleWindow* console = frame->GetConsoleWindow();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(GetConsole(), console);
    EXPECT_STREQ(console->GetLines()[BLConsole::kLines - 1]->GetText(), "|before the tools");
    EXPECT_EQ(console->GetHistoryCount(), start->GetHistoryCount());
    EXPECT_FALSE(console->GetDialog()->IsVisible()) << "activated, then hidden";
    // The tools' entries, in their order.
    XMenu* tools = frame->GetToolsMenu();
    EXPECT_STREQ(tools->GetItem(0)->GetText().GetText(), "Show >Dialog Editor");
    EXPECT_TRUE(tools->GetItem(0)->IsActive());
    EXPECT_STREQ(tools->GetItem(1)->GetText().GetText(), "Show Particle Editor");
    EXPECT_FALSE(tools->GetItem(1)->IsActive());
    EXPECT_STREQ(tools->GetItem(2)->GetText().GetText(), "Show >Console");
    EXPECT_NE(frame->GetDialogEditor(), nullptr);
    ConPrint("&in the window");
    // Ends the window's console as well, so afterwards the old pointer is only compared, not
    // followed. The newest line is at kLines - 1, and both lines survive the way back in order.
    delete frame;
    EXPECT_EQ(g_pXFrame, nullptr);
    EXPECT_NE(GetConsole(), console);
    EXPECT_STREQ(GetConsole()->GetLines()[BLConsole::kLines - 1]->GetText(), "&in the window");
    EXPECT_STREQ(GetConsole()->GetLines()[BLConsole::kLines - 2]->GetText(), "|before the tools");
}

TEST_F(DialogTest, TheTitleIsDrawnByFocus) {
    XDialog* d = AddDialog(XdialogRect(100, 100, 200, 150), 1, "Title");
    // While the fade runs the dialog is not yet opaque, which would alter the alpha values
    // compared below; 10 is well beyond its two milliseconds.
    input.now += 10; // past the fade
    auto titles = [&] {
        r2d.Clear();
        d->Draw();
        std::vector<std::pair<uint32_t, float>> out; // colour, x
        for (const auto& c : Calls())
            if (c.kind == VRecording2DInterface::kText && c.text == "Title") {
                const VColorRef v = c.colour;
                // Packed as alpha, red, green, blue from the top byte down. The casts come before
                // the shifts because an alpha of 128 or more shifted by 24 would overflow a signed
                // int.
                out.emplace_back(uint32_t(v.a) << 24 | uint32_t(v.r) << 16 | uint32_t(v.g) << 8 | v.b,
                                 c.p1.x);
            }
        return out;
    };
    // Centred: 100 + 200 / 2 - 35 / 2 = 182.5, drawn from the whole pixel 183.
    g_pXDesktop->Activate(d);
    ASSERT_TRUE(d->IsFocused());
    // In drawing order: with focus a light copy goes down first, one pixel to the left, and opaque
    // black over it. Without focus a single black text at about half alpha remains.
    EXPECT_EQ(titles(),
              (std::vector<std::pair<uint32_t, float>>{{0xFFC0D0F0u, 182.0f}, {0xFF000000u, 183.0f}}));
    // Something else has to be activated for the dialog to lose the focus.
    auto* w = new InputRecorder(XdialogRect(500, 500, 10, 10), "w");
    g_pXDesktop->AddChild(w);
    g_pXDesktop->Activate(w);
    ASSERT_FALSE(d->IsFocused());
    EXPECT_EQ(titles(), (std::vector<std::pair<uint32_t, float>>{{0x80000000u, 183.0f}}));
}
