/*
 * Tests the controls by handing them events and checking three results: the return value, the
 * notifications a listener collects, and the drawing calls recorded in r2d and read through
 * Calls(). Most tests call OnInput and Draw on a control directly, while the hotkey test for boxes
 * runs whole frames through the desktop. Input and notification types are separate number spaces:
 * input 5 is a release of the left button, notification 5 is an activation. Time is the fixture's
 * input.now, which a test must advance itself, and recorded calls pile up until r2d.Clear().
 * Expected positions and sizes rest on a font whose characters are 7 pixels wide and 14 high.
 */
#include "editor/xgui/XControls.h"
#include "xgui_fixture.h"

#include <cmath>
#include <limits>
#include <string>

using namespace xguitest;
using Call = VRecording2DInterface::Call;

namespace {

XRect XcontrolsRect(float x, float y, float w, float h) {
    return XRect{x, y, w, h};
}

// Pointer events carry x and y as floats. The types used here are 1 enter, 2 leave, 3 move, 4 left
// press, 5 left release and 11 double click.
XEvent In(int type, float x = 0, float y = 0) {
    return XEvent::Floats(type, g_pXDesktop, x, y);
}

// Keyboard events carry the code as an integer, with the modifiers in its high bits: 0x20000 | 141
// is ctrl+o.
XEvent Key(int type, int code) {
    return XEvent::Ints(type, g_pXDesktop, code, 0);
}

// Keeps the order in which the events arrived. A type that no event has yields an empty list,
// which the picture test uses by asking for type 0.
std::vector<int> TypesOf(const std::vector<XEvent>& events, std::initializer_list<int> keep) {
    std::vector<int> out;
    for (const XEvent& e : events)
        for (int k : keep)
            if (e.mType == k) out.push_back(k);
    return out;
}

// Reads the sender's state at the moment of each notification.
template <class Control>
class StateProbe : public XListener {
public:
    std::vector<int> states;
    bool OnEvent(const XEvent* event) override {
        // The cast is unchecked, so a probe may be attached to nothing but a Control. Reading the
        // state here, and not after OnInput returns, is what tells a change before the
        // notification from one after it.
        if (event->mType == 5) states.push_back(static_cast<Control*>(event->mSender)->GetState());
        // Answering false leaves the notification unused, so the probe does not alter what the
        // control does next.
        return false;
    }
};

} // namespace

TEST_F(DesktopTest, PushButtonRepeatsWhileHeld) {
    struct Row {
        bool answer;
        std::vector<int> held; // ms of each notification 9
        bool activated;
    };
    // A listener that answers true gets the first repeat once more than 250 ms have passed and
    // later ones after more than 100 ms: 251, then 251 + 101 = 352, 453 and 554. One that answers
    // false is asked again after more than 250 ms each time: 251, then 502.
    const Row rows[] = {{true, {251, 352, 453, 554}, false}, {false, {251, 502}, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        RecordingListener listener;
        listener.answer = row.answer;
        XButton button(XcontrolsRect(100, 100, 80, 30), "Hold");
        button.SetListener(&listener);
        const uint32_t start = input.now;
        const XEvent press = In(4, 110, 110);
        button.OnInput(&press);
        // The repeats are sent from Draw, which compares the clock with the time of the press.
        // Steps of 1 ms show the exact threshold; steps of 10 ms would report 260 instead of 251.
        for (uint32_t t = 0; t <= 600; ++t) {
            input.now = start + t;
            button.Draw();
        }
        const XEvent release = In(5, 110, 110);
        button.OnInput(&release);
        std::vector<int> held;
        for (const XEvent& e : listener.events)
            if (e.mType == 9) held.push_back(e.mA.i);
        EXPECT_EQ(held, row.held);
        // Once a repeat has been answered with true, the hold counts as used and the release sends
        // no activation. With repeats answered false, the release still activates the button.
        EXPECT_EQ(TypesOf(listener.events, {5}).size(), row.activated ? 1u : 0u);
        input.now += 10000;
    }
}

TEST_F(DesktopTest, PushButtonStatesTable) {
    struct Step {
        int type;
        float x, y;
        bool leftDown;
        int state;
        bool notified;
    };
    // The steps run in order on one button, so each depends on the state the earlier ones left.
    // State 1 needs both an armed button and the pointer inside it; leaving drops the state to 0
    // but keeps the button armed until a release, or an entry with the mouse button up.
    const std::vector<Step> steps = {
        {4, 110, 110, true, 1, false},  // pressed
        {3, 300, 300, true, 0, false},  // moved off: armed, not pressed
        {1, 110, 110, true, 1, false},  // back in with the button down
        {3, 300, 300, true, 0, false},  //
        {3, 110, 110, true, 1, false},  // moved back in
        {5, 110, 110, false, 0, true},  // released inside
        {1, 110, 110, false, 0, false}, // entering unarmed
        {4, 110, 110, true, 1, false},  //
        {2, 300, 300, true, 0, false},  // left
        {1, 110, 110, false, 0, false}, // entering with the button up disarms
        {3, 110, 110, false, 0, false}, // so moving in does not press it
        {5, 110, 110, false, 0, false}, // and releasing sends nothing
    };
    RecordingListener listener;
    XButton button(XcontrolsRect(100, 100, 80, 30), "Ok");
    button.SetListener(&listener);
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        // Must be set before the event is sent, because on an entry the button looks at the mouse
        // button itself: type 1 does not say whether it is held.
        input.buttons[0] = s.leftDown;
        const size_t before = TypesOf(listener.events, {5}).size();
        const XEvent event = In(s.type, s.x, s.y);
        // Moves, entries and releases count as used even where they change nothing.
        EXPECT_TRUE(button.OnInput(&event));
        EXPECT_EQ(button.GetState(), s.state);
        EXPECT_EQ(TypesOf(listener.events, {5}).size(), before + (s.notified ? 1 : 0));
    }
    // A double click is declined, so that a press follows it.
    const XEvent doubleClick = In(11, 110, 110);
    EXPECT_FALSE(button.OnInput(&doubleClick));
}

TEST_F(DesktopTest, PushButtonHotkeyNotifiesAtOnce) {
    RecordingListener listener;
    auto* button = new XButton(XcontrolsRect(100, 100, 80, 30), "&Ok[ctrl+o]");
    button->SetListener(&listener);
    g_pXDesktop->AddChild(button);
    // Adding a shown child activates it, and that may notify the listener. Without the clear, the
    // count of exactly one event below could include it.
    listener.events.clear();
    const XEvent hotkey = Key(15, 0x20000 | 141);
    EXPECT_TRUE(button->OnInput(&hotkey));
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].mType, 5);
    // A click reports the pointer's x here; a hotkey has no position and reports 0.
    EXPECT_FLOAT_EQ(listener.events[0].mA.f, 0.0f);
    // The same key without the ctrl bit is a different hotkey, so the whole code must match.
    const XEvent other = Key(15, 141);
    EXPECT_FALSE(button->OnInput(&other));
    button->SetVisibleFlag(false); // a hidden button's own hotkey still matches, but it does not answer
    EXPECT_FALSE(button->OnInput(&hotkey));
}

TEST_F(DesktopTest, TogglesChangeBeforeTheyNotify) {
    StateProbe<XToggleButton> toggleProbe;
    XToggleButton toggle(XcontrolsRect(0, 0, 50, 20), "T");
    toggle.SetListener(&toggleProbe);
    StateProbe<XCheckBox> checkProbe;
    XCheckBox check(XcontrolsRect(0, 0, 50, 20), "C");
    check.SetListener(&checkProbe);
    StateProbe<XStateBox> stateProbe;
    XStateBox state(XcontrolsRect(0, 0, 50, 20), "S");
    state.SetListener(&stateProbe);
    // These controls act on the press, unlike the push button, which waits for the release.
    const XEvent press = In(4, 1, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(toggle.OnInput(&press));
        EXPECT_TRUE(check.OnInput(&press));
        EXPECT_TRUE(state.OnInput(&press));
    }
    // The first value seen is already 1: had the control notified before changing, the list would
    // read 0, 1, 0, 1.
    EXPECT_EQ(toggleProbe.states, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(checkProbe.states, (std::vector<int>{1, 0, 1, 0}));
    // A state box has three states unless told otherwise, so the fourth press is back at 1.
    EXPECT_EQ(stateProbe.states, (std::vector<int>{1, 2, 0, 1}));
    // Releases and other input are not theirs.
    const XEvent release = In(5, 1, 1);
    EXPECT_FALSE(toggle.OnInput(&release));
    EXPECT_FALSE(check.OnInput(&release));
    EXPECT_FALSE(state.OnInput(&release));
}

TEST_F(DesktopTest, StateBoxMarksCountsAndClamps) {
    XStateBox box(XcontrolsRect(0, 0, 50, 20), "S");
    std::string marks;
    for (int i = 0; i < 4; ++i) {
        marks += XStateBox::MarkOf(box.GetState());
        box.NextState();
    }
    // States 0, 1 and 2 are a space, a dot and a plus; the fourth mark is state 0 again after the
    // wrap.
    EXPECT_EQ(marks, " .+ ");
    // The count is kept within 3 to 26 and the call returns the count in force, not the one asked
    // for.
    EXPECT_EQ(box.SetStateCount(2), 3);
    EXPECT_EQ(box.SetStateCount(30), 26);
    box.SetState(3);
    EXPECT_EQ(XStateBox::MarkOf(box.GetState()), 'a');
    // From state 3 on, the marks are letters: state 25 is 25 - 3 = 22 letters after 'a', which is
    // 'w'.
    EXPECT_EQ(XStateBox::MarkOf(25), 'w');
    box.SetState(40);
    // With 26 states the highest is 25, so 40 is cut down to it.
    EXPECT_EQ(box.GetState(), 25);
    box.SetState(-1);
    EXPECT_EQ(box.GetState(), 25);
    box.SetStateCount(5);
    // Lowering the count pulls the current state along: 25 no longer exists among five states, so
    // it becomes the last one, 4.
    EXPECT_EQ(box.GetState(), 4);
    // The mark of state 3 is the letter over the empty box.
    r2d.Clear();
    box.SetState(3);
    box.Draw();
    std::vector<std::string> texts;
    for (const Call& c : Calls())
        if (c.kind == VRecording2DInterface::kText) texts.push_back(c.text);
    // The mark is drawn twice, both times ahead of the box's own text.
    EXPECT_EQ(texts, (std::vector<std::string>{"a", "a", "S"}));
}

TEST_F(DesktopTest, CheckBoxFitsItsText) {
    XCheckBox check(XcontrolsRect(10, 10, 200, 40), "Enable");
    // The given size is discarded and only the position kept. The width is six characters of 7
    // pixels plus 20 for the box, 62 in all, and the height is 16.
    EXPECT_EQ(check.GetRect(), XcontrolsRect(10, 10, 6 * 7 + 20, 16));
    EXPECT_EQ(check.GetClientRect(), check.GetRect());
    check.MoveBy(5, 5);
    EXPECT_EQ(check.GetRect(), XcontrolsRect(15, 15, 62, 16));
    XStateBox state(XcontrolsRect(0, 0, 200, 40), "");
    EXPECT_EQ(state.GetRect(), XcontrolsRect(0, 0, 20, 16));
}

TEST_F(DesktopTest, HotkeysOfBoxesClickThroughTheDispatch) {
    StateProbe<XCheckBox> probe;
    auto* check = new XCheckBox(XcontrolsRect(100, 100, 50, 20), "Box[f2]");
    check->SetListener(&probe);
    g_pXDesktop->AddChild(check);
    // Parks the pointer away from the box, so that a click on it can come only from the hotkey.
    Frame(400, 400);
    const XEvent hotkey = Key(15, 173);
    // The hotkey is used at once, but it only queues a simulated click. The next frame delivers
    // the press, which toggles the box, and the one after delivers the release.
    EXPECT_TRUE(check->OnInput(&hotkey));
    EXPECT_EQ(check->GetState(), 0); // nothing yet
    Frame();
    EXPECT_EQ(check->GetState(), 1);
    Frame();
    Frame();
    // The frame with the release must not toggle the box a second time.
    EXPECT_EQ(probe.states, (std::vector<int>{1}));
    auto* edit = new XEditBox(XcontrolsRect(300, 100, 100, 20), "abc[f3]");
    g_pXDesktop->AddChild(edit);
    // Puts the focus elsewhere first, so that finding it on the edit box proves the simulated
    // click moved it there.
    g_pXDesktop->SetFocus(check);
    const XEvent editKey = Key(15, 174);
    EXPECT_TRUE(edit->OnInput(&editKey));
    Frame();
    Frame();
    EXPECT_EQ(g_pXDesktop->GetFocus(), edit);
    EXPECT_EQ(edit->GetCursor(), 1); // the click at client x + 2 lands on the first character
}

TEST_F(DesktopTest, EditBoxTakesOnlyItsCharacters) {
    struct Row {
        char c;
        bool taken;
    };
    // Letters, digits, the space and a few marks are taken, but the ranges have gaps: '[' is
    // refused although '\\', the next character in ASCII, is taken.
    const Row rows[] = {{'.', false}, {'-', false}, {'[', false}, {'(', false}, {'!', false}, {'~', false},
                        {'_', true},  {':', true},  {'/', true},  {'a', true},  {'Z', true},  {'5', true},
                        {' ', true},  {'\\', true}, {'`', true},  {'z', true},  {'@', false}, {'{', false}};
    for (const Row& r : rows) {
        RecordingListener listener;
        XEditBox edit(XcontrolsRect(0, 0, 100, 20), "");
        edit.SetListener(&listener);
        const XEvent ch = Key(14, static_cast<unsigned char>(r.c));
        // A refused character returns false and sends no notification 10, leaving it free for
        // another element to use.
        EXPECT_EQ(edit.OnInput(&ch), r.taken) << r.c;
        EXPECT_EQ(edit.GetText().GetLength(), r.taken ? 1 : 0) << r.c;
        EXPECT_EQ(TypesOf(listener.events, {10}).size(), r.taken ? 1u : 0u) << r.c;
        edit.SetAcceptAll(true);
        EXPECT_TRUE(edit.OnInput(&ch)) << r.c;
    }
    XEditBox edit(XcontrolsRect(0, 0, 100, 20), "ac");
    edit.SetCursor(1);
    const XEvent b = Key(14, 'b');
    edit.OnInput(&b);
    EXPECT_STREQ(edit.GetText().GetText(), "abc");
    EXPECT_EQ(edit.GetCursor(), 2);
}

TEST_F(DesktopTest, EditBoxKeys) {
    RecordingListener listener;
    XEditBox edit(XcontrolsRect(0, 0, 100, 20), "abc");
    edit.SetListener(&listener);
    // The codes used below are 70 backspace, 84 delete, 85 home, 86 end, 92 left and 93 right. All
    // the presses work on one box, so each expected text follows from the one before.
    auto press = [&](int code) {
        const XEvent k = Key(12, code);
        return edit.OnInput(&k);
    };
    // Backspace at 0: used, nothing changes, nothing sent.
    EXPECT_TRUE(press(70));
    EXPECT_STREQ(edit.GetText().GetText(), "abc");
    EXPECT_TRUE(TypesOf(listener.events, {10}).empty());
    // Every key press is offered first (13).
    EXPECT_EQ(TypesOf(listener.events, {13}).size(), 1u);
    EXPECT_TRUE(press(86)); // end
    EXPECT_EQ(edit.GetCursor(), 3);
    EXPECT_TRUE(press(84)); // delete at the end: the text stays, 10 is sent
    EXPECT_STREQ(edit.GetText().GetText(), "abc");
    EXPECT_EQ(TypesOf(listener.events, {10}).size(), 1u);
    EXPECT_TRUE(press(70));
    EXPECT_STREQ(edit.GetText().GetText(), "ab");
    EXPECT_EQ(edit.GetCursor(), 2);
    EXPECT_TRUE(press(85)); // home
    EXPECT_TRUE(press(84));
    EXPECT_STREQ(edit.GetText().GetText(), "b");
    EXPECT_TRUE(press(92)); // left at 0
    EXPECT_EQ(edit.GetCursor(), 0);
    EXPECT_TRUE(press(93));
    EXPECT_TRUE(press(93)); // right at the end
    EXPECT_EQ(edit.GetCursor(), 1);
    EXPECT_FALSE(press(127));          // other keys are not the box's
    EXPECT_FALSE(press(0x20000 | 70)); // nor keys with modifiers
    // A listener that takes the offered key stops the handling.
    listener.answer = true;
    EXPECT_TRUE(press(70));
    EXPECT_STREQ(edit.GetText().GetText(), "b");
    listener.answer = false;
    const XEvent up = Key(13, 70);
    EXPECT_TRUE(edit.OnInput(&up));
    EXPECT_EQ(listener.events.back().mType, 14);
    // A shorter text puts the cursor and the first visible character at 0.
    edit.SetText("abcdefg");
    edit.SetCursor(5);
    edit.SetText("ab");
    // The cursor goes to 0, not to the new end at 2. SetCursor differs: it moves a position out of
    // range to the nearest valid one, so 99 becomes 2.
    EXPECT_EQ(edit.GetCursor(), 0);
    EXPECT_EQ(edit.GetFirstVisible(), 0);
    edit.SetCursor(-4);
    EXPECT_EQ(edit.GetCursor(), 0);
    edit.SetCursor(99);
    EXPECT_EQ(edit.GetCursor(), 2);
}

TEST_F(DesktopTest, EditBoxScrollsByHalfItsVisibleCharacters) {
    // Client width 75: ten 7-pixel characters fit.
    XEditBox edit(XcontrolsRect(0, 0, 77, 20), std::string(30, 'x').c_str());
    struct Row {
        int cursor, first;
    };
    // The order matters, since scrolling starts from the last view. Cursor 10 lies behind
    // characters 0 to 9, so the view moves by half of ten to 5 and holds cursors up to 14; 15
    // moves it to 10. Going back to 10 puts the cursor on the first visible character, which also
    // scrolls, to 5.
    const Row rows[] = {{10, 5}, {12, 5}, {14, 5}, {15, 10}, {10, 5}, {5, 0}, {3, 0}, {30, 20}, {0, 0}};
    for (const Row& r : rows) {
        edit.SetCursor(r.cursor);
        // SetCursor alone does not settle the view; Draw measures the text and scrolls, so the
        // view is checked after it.
        edit.Draw();
        EXPECT_EQ(edit.GetFirstVisible(), r.first) << r.cursor;
        // At the end one more than the characters left: the cursor behind them is in view.
        EXPECT_EQ(edit.GetVisibleCount(), r.cursor == 30 ? 11 : 10) << r.cursor;
        EXPECT_FALSE(edit.NeedsMeasure());
    }
    // A click places the cursor after the character under the pointer.
    edit.SetCursor(0);
    edit.Draw();
    // The border takes one pixel, which leaves client x 17. 17 / 7 is 2, the third character, and
    // the cursor goes behind it, to 3.
    const XEvent click = In(4, 1 + 17, 5);
    edit.OnInput(&click);
    EXPECT_EQ(edit.GetCursor(), 3);
}

TEST_F(DesktopTest, EditBoxTooNarrowOrTooLongStillSettles) {
    // Eight client pixels hold one 7-pixel character, and half of one is 0 in whole numbers. Steps
    // of that size would never reach the cursor, so the view has to end up at the cursor itself.
    XEditBox narrow(XcontrolsRect(0, 0, 10, 20), "abcdefghij");
    narrow.SetCursor(6);
    narrow.Draw();
    EXPECT_EQ(narrow.GetFirstVisible(), 6);
    EXPECT_FALSE(narrow.NeedsMeasure());
    // About 28 characters fit, so steps of 14 need some 700 rounds to reach the end, and a single
    // Draw must cover them all.
    XEditBox longText(XcontrolsRect(0, 0, 200, 20), std::string(10000, 'w').c_str());
    longText.SetCursor(10000);
    longText.Draw();
    EXPECT_LE(longText.GetFirstVisible(), 10000);
    // The cursor behind the last character must be in view: its distance from the first visible
    // character is less than the visible count.
    EXPECT_LT(10000 - longText.GetFirstVisible(), longText.GetVisibleCount());
}

TEST_F(DesktopTest, EditBoxCaretShowsThreeHundredOfEveryFiveHundredMilliseconds) {
    XEditBox edit(XcontrolsRect(0, 0, 100, 20), "abc");
    edit.SetFocused(true);
    int shown = 0;
    // 500 samples 1 ms apart meet each phase of the blink once, so the count does not depend on
    // where in the cycle the clock starts.
    for (int t = 0; t < 500; ++t) {
        input.now += 1;
        r2d.Clear();
        edit.Draw();
        // The caret is the last thing drawn and a solid quad, while text has its own kind. The
        // check for an empty list must come first because back() needs an element.
        if (!Calls().empty() && Calls().back().kind == VRecording2DInterface::kSolidQuad) ++shown;
    }
    EXPECT_EQ(shown, 300);
    edit.SetActive(false);
    r2d.Clear();
    for (int t = 0; t < 10; ++t) edit.Draw();
    EXPECT_EQ(Calls().back().kind, VRecording2DInterface::kText);
}

TEST_F(DesktopTest, LabelWrapsAtTheLastSpaceBeforeItsWidth) {
    struct Row {
        const char* text;
        const char* wrapped;
    };
    // A width of 100 holds 14 characters. "one two three" is 13, and the space after it becomes
    // the line feed. A word longer than the width is not split: the line breaks at the next space,
    // or not at all if there is none.
    const Row rows[] = {
        {"one two three four", "one two three\nfour"},
        {"ab\ncd", "ab\ncd"},
        {"\n\nx", "\n\nx"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
        {"aaaaaaaaaaaaaaaaaaaa bb", "aaaaaaaaaaaaaaaaaaaa\nbb"},
        {"one\ttwo three four five", "one\ttwo three\nfour five"},
    };
    for (const Row& r : rows) {
        XLabel label(XcontrolsRect(0, 0, 100, 50), r.text);
        EXPECT_STREQ(label.GetWrappedText().GetText(), r.wrapped) << r.text;
    }
    XLabel label(XcontrolsRect(0, 0, 100, 50), "one two three four");
    // The longest line, "one two three", is 13 * 7 = 91 wide; two lines of 14 make the height 28.
    EXPECT_FLOAT_EQ(label.GetWrappedWidth(), 91.0f);
    EXPECT_FLOAT_EQ(label.GetWrappedHeight(), 28.0f);
    const std::string feeds(100, '\n');
    label.SetText(feeds.c_str());
    // 100 line feeds separate 101 lines, and the empty ones count in full.
    EXPECT_FLOAT_EQ(label.GetWrappedHeight(), 101.0f * 14.0f);
    // A label without width wraps nothing.
    XLabel empty(XcontrolsRect(0, 0, 0, 10), "a b");
    EXPECT_STREQ(empty.GetWrappedText().GetText(), "");
}

TEST_F(DesktopTest, LabelDrawsWrappedOrSingleLineAndCentres) {
    struct Row {
        int alignment;
        const char* text;
        const char* drawn;
        float x, y;
    };
    // "abc" is 21 wide, so centring gives (100 - 21) / 2 = 39.5 and (50 - 14) / 2 = 18. The single
    // line of 18 characters is 126 wide; centring it would give x = -13, but text wider than the
    // label starts at 0.
    const Row rows[] = {
        {0, "one two three four", "one two three\nfour", 0, 0},
        {XLabel::kSingleLine, "one two three four", "one two three four", 0, 0},
        {XLabel::kCentreX | XLabel::kCentreY, "abc", "abc", 39.5f, 18},
        {XLabel::kSingleLine | XLabel::kCentreX, "one two three four", "one two three four", 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.alignment);
        XLabel label(XcontrolsRect(0, 0, 100, 50), r.text, r.alignment);
        label.SetTextColor(0xFF112233u);
        r2d.Clear();
        label.Draw();
        // Wrapped text goes out as one call with the line feeds inside it, not one call per line.
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].text, r.drawn);
        // Text starts on a whole pixel.
        EXPECT_FLOAT_EQ(Calls()[0].p1.x, std::round(r.x));
        EXPECT_FLOAT_EQ(Calls()[0].p1.y, std::round(r.y));
        EXPECT_EQ(Calls()[0].colour, XFontColour(0xFF112233u));
    }
    XLabel faded(XcontrolsRect(0, 0, 100, 50), "x");
    faded.SetActive(false);
    r2d.Clear();
    faded.Draw();
    EXPECT_EQ(Calls()[0].colour.a, 0x50);
}

TEST_F(DesktopTest, LabelAndProgressBarPassInputToTheirParent) {
    RecordingWindow window(XcontrolsRect(0, 0, 100, 100), "w");
    auto* label = new XLabel(XcontrolsRect(0, 0, 50, 20), "l");
    auto* bar = new XProgressBar(XcontrolsRect(0, 30, 50, 20), "p");
    window.AddChild(label);
    window.AddChild(bar);
    const XEvent press = In(4, 1, 1);
    const XEvent hotkey = Key(15, 127);
    for (XElement* e : {static_cast<XElement*>(label), static_cast<XElement*>(bar)}) {
        window.answer = true;
        EXPECT_TRUE(e->OnInput(&press));
        window.answer = false;
        EXPECT_FALSE(e->OnInput(&press));
        // The parent would accept the hotkey, so a false answer shows that the element never
        // offered it.
        window.answer = true;
        EXPECT_FALSE(e->OnInput(&hotkey));
    }
    // Two presses from each of the two elements, and no hotkey among them.
    EXPECT_EQ(window.Types(), (std::vector<int>{4, 4, 4, 4}));
    XLabel orphan(XcontrolsRect(0, 0, 10, 10), "o");
    EXPECT_FALSE(orphan.OnInput(&press));
}

TEST_F(DesktopTest, ProgressBarFillsAndPrintsItsPercentage) {
    struct Row {
        float value;
        const char* text;
        float fill;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values are kept within 0 to 1, and NaN counts as 0. The fill is a share of 96 pixels, the
    // width of 100 less two bevels on each side: 0.125 * 96 = 12. The text rounds 12.5 up to 13%.
    const Row rows[] = {
        {1.5f, "100%", 96}, {0.125f, "13%", 12}, {-1, "0%", 0}, {0.5f, "50%", 48}, {nan, "0%", 0}};
    XFont* second = g_pXDesktop->GetFont(1);
    second->SetColor(0x12345678u);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        XProgressBar bar(XcontrolsRect(10, 10, 100, 20), "ignored");
        bar.SetValue(r.value);
        r2d.Clear();
        bar.Draw();
        EXPECT_STREQ(bar.GetPercentText().GetText(), r.text);
        // Two bevels of four lines, then the fill.
        ASSERT_EQ(Calls().size(), 10u);
        const Call& fill = Calls()[8];
        EXPECT_FLOAT_EQ(fill.p1.x, 12);
        EXPECT_FLOAT_EQ(fill.p2.x - fill.p1.x, r.fill);
        EXPECT_EQ(fill.colour, XPainterColour(0xFF4060A0u));
        const Call& text = Calls()[9];
        EXPECT_EQ(text.text, r.text);
        EXPECT_EQ(text.colour, XFontColour(0x12345678u));
        EXPECT_FLOAT_EQ(text.p1.y, 10 + (20 - 14) / 2.0f);
    }
    // Drawing the text must leave the shared font's colour as it was.
    EXPECT_EQ(second->GetColor(), 0x12345678u);
}

TEST_F(DesktopTest, PictureInputTableAndDrawNotification) {
    RecordingListener listener;
    XPicture picture(XcontrolsRect(0, 0, 26, 26), "xgui/bitmaps/check_on.tga");
    picture.SetListener(&listener);
    struct Row {
        int input;
        int notification; // 0 none
        bool answer;
    };
    // The rows run in order on one picture, because a move reports the button held by then: 16 for
    // the left, 17 for the right. With both down the left one wins; after its release the next
    // move gives 17, and after both releases a move sends nothing.
    const Row rows[] = {{4, 5, true},  {3, 16, true},  {6, 6, true},  {3, 16, true},
                        {5, 0, false}, {3, 17, true},  {7, 0, false}, {3, 0, false},
                        {8, 0, false}, {3, 0, false},  {9, 0, false}, {10, 0, false},
                        {1, 0, false}, {15, 0, false}, {6, 6, true},  {3, 17, true}};
    for (const Row& r : rows) {
        listener.events.clear();
        const XEvent event = In(r.input, 3, 4);
        EXPECT_EQ(picture.OnInput(&event), r.answer) << r.input;
        EXPECT_EQ(TypesOf(listener.events, {r.notification}).size(), r.notification ? 1u : 0u) << r.input;
        // Together with the line above, this rules out a second notification of another type.
        EXPECT_EQ(listener.events.size(), r.notification ? 1u : 0u) << r.input;
    }
    listener.events.clear();
    r2d.Clear();
    picture.Draw();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_FLOAT_EQ(Calls()[0].p2.x, 26); // stretched over the rectangle
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].mType, 11);
    // A picture whose file is missing draws nothing and still tells its listener.
    XPicture missing(XcontrolsRect(0, 0, 26, 26), "xgui/none.tga");
    missing.SetListener(&listener);
    r2d.Clear();
    missing.Draw();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(listener.events.back().mType, 11);
}

TEST_F(DesktopTest, GroupDrawsItsVeilAndPassesHotkeysToChildren) {
    RecordingListener listener;
    XGroup group(XcontrolsRect(10, 10, 100, 60), "group");
    auto* a = new XButton(XcontrolsRect(5, 5, 40, 20), "A[f1]");
    auto* b = new XButton(XcontrolsRect(50, 5, 40, 20), "B[f2]");
    group.AddChild(a);
    group.AddChild(b);
    a->SetListener(&listener);
    b->SetListener(&listener);
    // A child's position is given relative to its parent and turned into a screen position when it
    // is added: 10 + 5 = 15.
    EXPECT_EQ(a->GetRect(), XcontrolsRect(15, 15, 40, 20));
    const XEvent f2 = Key(15, 173);
    // The first child declines f2, so the group must go on to the next one.
    EXPECT_TRUE(group.OnInput(&f2));
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].mSender, b);
    const XEvent f5 = Key(15, 176);
    EXPECT_FALSE(group.OnInput(&f5));
    const XEvent press = In(4, 20, 20);
    EXPECT_FALSE(group.OnInput(&press));
    r2d.Clear();
    group.Draw();
    // Stops the test before the fixed indices below could run past the end of the list.
    ASSERT_GE(Calls().size(), 5u);
    EXPECT_EQ(Calls()[0].kind, VRecording2DInterface::kSolidQuad);
    EXPECT_EQ(Calls()[0].colour, XPainterColour(0x20FFFFFFu));
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(Calls()[size_t(i)].colour, XPainterColour(0x20000000u));
    // Then the children, each under its own clip.
    int texts = 0;
    for (const Call& c : Calls()) texts += c.kind == VRecording2DInterface::kText;
    EXPECT_EQ(texts, 2);
}

TEST_F(DesktopTest, ButtonDrawing) {
    XButton button(XcontrolsRect(100, 100, 80, 30), "Ok");
    r2d.Clear();
    button.Draw();
    // Gradient, bevel (4), outline (4), text.
    ASSERT_EQ(Calls().size(), 10u);
    const Call& gradient = Calls()[0];
    EXPECT_EQ(gradient.kind, VRecording2DInterface::kVertices);
    const uint32_t light = 0xFFDFEFFFu, shade64 = 0xFF8090A0u, mean = 0xFF8F9FAFu;
    // Finds the colour at a corner among the six vertices of the two triangles, so the check does
    // not depend on their order. If no vertex lies there, a default colour is returned.
    auto corner = [&](float x, float y) {
        for (int i = 0; i < 6; ++i)
            if (gradient.vertices[i].screenPos[0] == x && gradient.vertices[i].screenPos[1] == y)
                return gradient.vertices[i].color;
        return VColorRef();
    };
    // Both left corners are light and both right corners dark, so the shading runs from left to
    // right.
    EXPECT_EQ(corner(101, 101), XPainterColour(light));
    EXPECT_EQ(corner(179, 101), XPainterColour(shade64));
    EXPECT_EQ(corner(179, 129), XPainterColour(shade64));
    EXPECT_EQ(corner(101, 129), XPainterColour(light));
    EXPECT_EQ(Calls()[1].colour, XPainterColour(light)); // bevel top
    EXPECT_EQ(Calls()[3].colour, XPainterColour(mean));  // bevel right
    for (int i = 5; i <= 8; ++i) EXPECT_EQ(Calls()[size_t(i)].colour, XPainterColour(0xFF000000u));
    EXPECT_FLOAT_EQ(Calls()[5].p1.x, 100); // the outline around the whole button
    const Call& text = Calls()[9];
    EXPECT_EQ(text.text, "Ok");
    // The client area starts at 101 and is 78 wide; half of that, less half of the 14 pixels of
    // "Ok", puts the text at 133.
    EXPECT_FLOAT_EQ(text.p1.x, 101 + 39 - 7);
    EXPECT_FLOAT_EQ(text.p1.y, 101 + 14 - 7);
    EXPECT_EQ(text.colour, XFontColour(0xFF000000u));
    EXPECT_TRUE(button.IsDecorated());
    // Pressed: one pixel in, no bevel, text one pixel down and right, not decorated.
    const XEvent press = In(4, 110, 110);
    button.OnInput(&press);
    r2d.Clear();
    button.Draw();
    // The four bevel lines are missing, so the outline now starts at index 1 and the text is at
    // index 5.
    ASSERT_EQ(Calls().size(), 6u);
    EXPECT_FLOAT_EQ(Calls()[1].p1.x, 101);
    // The sum is 134.5, which rounds to the whole pixel 135.
    EXPECT_FLOAT_EQ(Calls()[5].p1.x, std::round(102 + 38.5f - 7 + 1));
    EXPECT_FALSE(button.IsDecorated());
    // Inactive: the text fades.
    button.SetActive(false);
    r2d.Clear();
    button.Draw();
    EXPECT_EQ(Calls().back().colour, XFontColour(0x40000000u));
}

TEST_F(DesktopTest, EditBoxAndCheckBoxDrawing) {
    XEditBox edit(XcontrolsRect(0, 0, 100, 20), "abc");
    r2d.Clear();
    edit.Draw();
    ASSERT_EQ(Calls().size(), 6u); // gradient, bevel (4), text
    const Call& gradient = Calls()[0];
    EXPECT_EQ(gradient.vertices[2].color, XPainterColour(0xFFA0B0C0u)); // top left: shaded by 16
    EXPECT_EQ(gradient.vertices[1].color, XPainterColour(0xFFC0D0E0u)); // bottom right: brightened
    EXPECT_EQ(Calls()[1].colour, XPainterColour(0xFFDFEFFFu));
    // For the red channel: (0xDF + 0x5F) / 2 = 0x9F, where 0x5F is 0xDF less 128.
    EXPECT_EQ(Calls()[4].colour, XPainterColour(0xFF9FAFBFu)); // the mean of light and its shade by 128
    EXPECT_EQ(Calls()[5].text, "abc");
    EXPECT_FLOAT_EQ(Calls()[5].p1.x, 1);
    // The text sits at the bottom of the client area, one pixel above its edge: y = 4.
    EXPECT_FLOAT_EQ(Calls()[5].p1.y, 1 + 18 - 14 - 1);

    XCheckBox check(XcontrolsRect(10, 20, 0, 0), "On");
    check.SetChecked(true);
    r2d.Clear();
    check.Draw();
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].texture, g_pXSkin->GetBitmap(XSkin::kCheckOn).GetTexture());
    EXPECT_EQ(Calls()[0].colour, XPainterColour(0xFFFFFFFFu));
    // The text starts 18 pixels right of the box's left edge and one pixel above its top.
    EXPECT_FLOAT_EQ(Calls()[1].p1.x, 28);
    EXPECT_FLOAT_EQ(Calls()[1].p1.y, 19);
    check.SetActive(false);
    r2d.Clear();
    check.Draw();
    // Bitmap and text fade by different amounts when inactive: alpha 0x88 for the bitmap, 0x80 for
    // the text.
    EXPECT_EQ(Calls()[0].colour, XPainterColour(0x88FFFFFFu));
    EXPECT_EQ(Calls()[1].colour.a, 0x80);
}

TEST_F(DesktopTest, ToggleButtonDrawsBrighterAndInTheSecondFontWhileDown) {
    XToggleButton toggle(XcontrolsRect(0, 0, 60, 20), "T");
    toggle.SetTextColor(0xFF102030u);
    // Both fonts start white, so the one that has taken on the toggle's text colour is the one it
    // drew with.
    g_pXDesktop->GetFont(0)->SetColor(0xFFFFFFFFu);
    g_pXDesktop->GetFont(1)->SetColor(0xFFFFFFFFu);
    struct Row {
        int state;
        uint32_t topLeft, topRight;
        size_t calls;
        int font;
    };
    // While down, the toggle loses its four bevel lines, 10 - 4 = 6 calls, and the right side of
    // its gradient is lighter than while up.
    const Row rows[] = {{0, 0xFFDFEFFFu, 0xFF607080u, 10, 0}, {1, 0xFFDFEFFFu, 0xFFA0B0C0u, 6, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        toggle.SetState(r.state);
        r2d.Clear();
        toggle.Draw();
        ASSERT_EQ(Calls().size(), r.calls);
        const Call& gradient = Calls()[0];
        EXPECT_EQ(gradient.vertices[2].color, XPainterColour(r.topLeft));
        EXPECT_EQ(gradient.vertices[0].color, XPainterColour(r.topRight));
        EXPECT_EQ(g_pXDesktop->GetFont(r.font)->GetColor(), 0xFF102030u);
        EXPECT_EQ(toggle.IsDecorated(), r.state == 0);
    }
    // Unlike the progress bar, the toggle leaves its colour in the font it used, so code sharing
    // the fonts must set its own colour before drawing.
    EXPECT_EQ(g_pXDesktop->GetFont(0)->GetColor(), 0xFF102030u); // from the first draw
}
