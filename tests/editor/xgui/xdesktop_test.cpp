#include "editor/xgui/XControls.h"
#include "editor/xgui/XMenu.h"
#include "xgui_fixture.h"

#include <algorithm>

using namespace xguitest;

namespace {

XRect XdesktopRect(float x, float y, float w, float h) {
    return XRect{x, y, w, h};
}

std::vector<int> Only(const std::vector<XEvent>& events, std::initializer_list<int> types) {
    std::vector<int> out;
    for (const XEvent& e : events)
        if (std::find(types.begin(), types.end(), e.mType) != types.end()) out.push_back(e.mType);
    return out;
}

// Stands in for a real menu: says how elements relate to it and whether it takes keys.
class TestMenu : public XMenu {
public:
    TestMenu(const XRect& rect, const char* text) : XMenu(text) {
        AssignRect(rect);
        Layout();
        SetVisibleFlag(true);
    }
    // Holds any element, unlike a real menu.
    XElement* AddChild(XElement* element) override { return XWindow::AddChild(element); }
    XElement* item = nullptr;
    XMenu* openChild = nullptr;
    bool takesKeys = false;
    std::vector<XEvent> keys;
    int Relation(XElement* element) const override {
        if (element && element == item) return kItem;
        if (element && element->GetParent() == this) return kPart;
        return XMenu::Relation(element);
    }
    bool HandlesKey(const XEvent* event) override {
        keys.push_back(*event);
        return takesKeys;
    }
    XMenu* GetOpenChild() const override { return openChild; }
    void Draw() override {
        if (g_pXGraphics) g_pXGraphics->FillRect(mRect.x, mRect.y, mRect.x + 1, mRect.y + 1, 0xFF0000FFu);
    }
};

// The hotkeys the bar was offered since the last call, each once however many ways it
// reached the bar; the bar's inputs are cleared.
std::vector<int> TakeBarHotkeys(RecordingWindow* bar) {
    std::vector<int> codes;
    for (const XEvent& e : bar->inputs)
        if (e.mType == 15 && (codes.empty() || codes.back() != e.mA.i)) codes.push_back(e.mA.i);
    bar->inputs.clear();
    return codes;
}

} // namespace

TEST_F(DesktopTest, MouseStartsCentredAndIsKeptInItsBounds) {
    XMouse mouse;
    EXPECT_EQ(mouse.GetX(), 400);
    EXPECT_EQ(mouse.GetY(), 300);
    input.x = 10, input.y = 20, input.wheelChange = 120;
    mouse.Update();
    mouse.Update();
    EXPECT_EQ(mouse.GetX(), 10);
    EXPECT_EQ(mouse.GetY(), 20);
    EXPECT_EQ(mouse.GetWheel(), 240);
    struct Row {
        int x, y, keptX, keptY;
    };
    const Row rows[] = {{10, 20, 100, 50}, {350, 200, 299, 149}, {150, 100, 150, 100}, {299, 149, 299, 149}};
    for (const Row& r : rows) {
        input.x = r.x, input.y = r.y;
        mouse.Update();
        mouse.ConfineTo(XdesktopRect(100, 50, 200, 100)); // kept at once
        EXPECT_EQ(mouse.GetX(), r.keptX) << r.x;
        EXPECT_EQ(mouse.GetY(), r.keptY) << r.y;
    }
    mouse.ReleaseConfinement();
    EXPECT_EQ(mouse.GetX(), 299);
    EXPECT_EQ(mouse.GetBounds(), XdesktopRect(0, 0, 800, 600));
    input.x = -5, input.y = 900;
    mouse.Update();
    EXPECT_EQ(mouse.GetX(), 0);
    EXPECT_EQ(mouse.GetY(), 599);
}

TEST_F(DesktopTest, PointerEntersMovesAndLeaves) {
    auto* a = new InputRecorder(XdesktopRect(100, 100, 50, 50), "a");
    auto* b = new InputRecorder(XdesktopRect(200, 100, 50, 50), "b");
    g_pXDesktop->AddChild(a);
    g_pXDesktop->AddChild(b);
    Frame(120, 120);
    Frame(125, 120);
    Frame(125, 120); // no movement, nothing
    EXPECT_EQ(a->Types(), (std::vector<int>{1, 3, 3}));
    EXPECT_EQ(a->inputs[2].mSender, g_pXDesktop);
    EXPECT_FLOAT_EQ(a->inputs[2].mA.f, 125.0f);
    EXPECT_FLOAT_EQ(a->inputs[2].mB.f, 120.0f);
    Frame(210, 120);
    EXPECT_EQ(a->Types().back(), 2);
    EXPECT_EQ(b->Types(), (std::vector<int>{1, 3}));
    EXPECT_EQ(g_pXDesktop->GetHover(), b);
    Frame(500, 500);
    EXPECT_EQ(b->Types().back(), 2);
    EXPECT_EQ(g_pXDesktop->GetHover(), g_pXDesktop);
}

TEST_F(DesktopTest, HeldButtonKeepsSendingToWhereItWentDown) {
    RecordingListener listener;
    auto* button = new XButton(XdesktopRect(100, 100, 80, 30), "Ok");
    button->SetListener(&listener);
    g_pXDesktop->AddChild(button);
    Frame(120, 110);
    Press(120, 110);
    EXPECT_EQ(button->GetState(), 1);
    Frame(300, 300); // off the button, held
    EXPECT_EQ(button->GetState(), 0);
    EXPECT_EQ(g_pXDesktop->GetHover(), button);
    Frame(120, 110); // back on it
    EXPECT_EQ(button->GetState(), 1);
    Release(120, 110);
    ASSERT_EQ(Only(listener.events, {5}).size(), 1u);
    EXPECT_FLOAT_EQ(listener.events.back().mA.f, 120.0f);
    // Released off the button: nothing.
    listener.events.clear();
    Press(120, 110);
    Frame(300, 300);
    Release(300, 300);
    EXPECT_TRUE(Only(listener.events, {5}).empty());
    EXPECT_EQ(button->GetState(), 0);
}

// A slow frame sees the pointer arrive on another button and its press at once: the
// press, and the click, belong to the button the pointer is on, not the one it left.
TEST_F(DesktopTest, APressInTheFrameThePointerArrivesGoesToTheButtonUnderIt) {
    RecordingListener first, second;
    auto* left = new XButton(XdesktopRect(100, 100, 80, 30), "Left");
    auto* right = new XButton(XdesktopRect(300, 100, 80, 30), "Right");
    left->SetListener(&first);
    right->SetListener(&second);
    g_pXDesktop->AddChild(left);
    g_pXDesktop->AddChild(right);
    Frame(120, 110);
    ASSERT_EQ(g_pXDesktop->GetHover(), left);
    Press(320, 110);
    EXPECT_EQ(g_pXDesktop->GetHover(), right);
    EXPECT_EQ(right->GetState(), 1);
    EXPECT_EQ(left->GetState(), 0);
    Release(320, 110);
    EXPECT_EQ(Only(second.events, {5}).size(), 1u);
    EXPECT_TRUE(Only(first.events, {5}).empty());
}

TEST_F(DesktopTest, DoubleClicksWithinTimeAndDistance) {
    struct Row {
        const char* name;
        uint32_t wait;
        int dx;
        bool takesDouble;
        std::vector<int> presses; // types 4 and 11 in order over three presses
    };
    const std::vector<Row> rows = {
        {"quick and close", 100, 4, true, {4, 11, 4}},
        {"five pixels apart", 100, 5, true, {4, 4, 4}},
        {"too slow", 500, 0, true, {4, 4, 4}},
        {"declined", 100, 0, false, {4, 11, 4, 11, 4}},
    };
    int x = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* r = new InputRecorder(XdesktopRect(float(x), 100, 60, 60), "r");
        if (!row.takesDouble) r->declined.insert(11);
        g_pXDesktop->AddChild(r);
        for (int i = 0; i < 3; ++i) {
            Click(x + 10 + i * row.dx, 120);
            input.now += row.wait;
        }
        EXPECT_EQ(Only(r->inputs, {4, 11}), row.presses);
        x += 100;
        input.now += 1000;
    }
}

// The double click is timed by the clicks, not by the frames that read them: a slow frame
// that reads the second press late still makes it a double click, and two presses read
// in quick frames but clicked far apart do not.
TEST_F(DesktopTest, ADoubleClickIsTimedByItsClicksNotByTheFramesThatReadThem) {
    struct Row {
        const char* name;
        uint32_t frameGap, clickGap;
        std::vector<int> presses;
    };
    const std::vector<Row> rows = {
        {"read late", 900, 150, {4, 11}},
        {"clicked apart", 50, 600, {4, 4}},
    };
    int x = 100;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* r = new InputRecorder(XdesktopRect(float(x), 100, 60, 60), "r");
        g_pXDesktop->AddChild(r);
        const uint32_t clicked = input.now;
        for (uint32_t i = 0; i < 2; ++i) {
            input.pressTick = clicked + i * row.clickGap;
            Click(x + 10, 120);
            input.now += row.frameGap;
        }
        input.pressTick = 0;
        EXPECT_EQ(Only(r->inputs, {4, 11}), row.presses);
        x += 100;
        input.now += 1000;
    }
}

TEST_F(DesktopTest, WheelAndOtherButtons) {
    auto* r = new InputRecorder(XdesktopRect(100, 100, 50, 50), "r");
    g_pXDesktop->AddChild(r);
    Frame(110, 110);
    input.wheelChange = 120;
    Frame();
    input.wheelChange = -240;
    Frame();
    auto wheel = [&] {
        std::vector<std::pair<int, int>> out;
        for (const XEvent& e : r->inputs)
            if (e.mType == 10) out.emplace_back(e.mA.i, e.mB.i);
        return out;
    };
    EXPECT_EQ(wheel(), (std::vector<std::pair<int, int>>{{120, 120}, {-120, -240}}));
    r->inputs.clear();
    Press(110, 110, 1);
    Release(110, 110, 1);
    Press(110, 110, 2);
    Release(110, 110, 2);
    EXPECT_EQ(Only(r->inputs, {4, 5, 6, 7, 8, 9}), (std::vector<int>{6, 7, 8, 9}));
}

TEST_F(DesktopTest, ModalWindowTakesEveryClickOutsideThePopups) {
    RecordingWindow* other = AddWindow(XdesktopRect(0, 0, 200, 200));
    auto* modal = new RecordingWindow(XdesktopRect(300, 300, 100, 100), "modal");
    g_pXDesktop->AddModal(modal);
    EXPECT_EQ(g_pXDesktop->GetFocus(), modal);
    Click(50, 50);
    EXPECT_TRUE(Only(other->inputs, {4, 5}).empty());
    EXPECT_EQ(Only(modal->inputs, {4, 5}), (std::vector<int>{4, 5}));
    // Removing it ends the modal state.
    g_pXDesktop->RemoveChild(modal);
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
    Click(50, 50);
    EXPECT_EQ(Only(other->inputs, {4, 5}), (std::vector<int>{4, 5}));
    delete modal;
}

TEST_F(DesktopTest, PopupsCloseOnOutsideClicksAndOnItems) {
    RecordingWindow* w = AddWindow(XdesktopRect(0, 0, 200, 200));
    auto* edit = new InputRecorder(XdesktopRect(10, 10, 50, 20), "edit");
    w->AddChild(edit);
    auto* menu = new TestMenu(XdesktopRect(500, 0, 100, 100), "menu");
    auto* item = new InputRecorder(XdesktopRect(0, 0, 100, 20), "item");
    auto* part = new InputRecorder(XdesktopRect(0, 40, 100, 20), "separator");
    menu->AddChild(item);
    menu->AddChild(part);
    menu->item = item;
    menu->SetVisibleFlag(false);
    g_pXDesktop->AddChild(menu);
    // What opening a menu from the bar focuses.
    auto* barItem = new InputRecorder(XdesktopRect(300, 0, 50, 20), "bar item");
    g_pXDesktop->AddChild(barItem);

    // A click outside the open pop-up closes it and activates what it hit.
    g_pXDesktop->SetPopup(menu);
    EXPECT_TRUE(menu->IsVisible());
    Click(20, 20);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(g_pXDesktop->GetPopup(), nullptr);
    EXPECT_EQ(g_pXDesktop->GetFocus(), edit);

    // A release on a part of the menu keeps it open; on an item it closes and the saved
    // focus comes back.
    g_pXDesktop->SetFocus(edit);
    g_pXDesktop->SaveFocus();
    g_pXDesktop->SetPopup(menu);
    g_pXDesktop->SetFocus(barItem);
    Click(550, 50);
    EXPECT_EQ(g_pXDesktop->GetPopup(), menu);
    Click(550, 10);
    EXPECT_EQ(g_pXDesktop->GetPopup(), nullptr);
    EXPECT_EQ(g_pXDesktop->GetFocus(), edit);
    EXPECT_EQ(g_pXDesktop->GetSavedFocus(), nullptr);
    EXPECT_EQ(Only(item->inputs, {4, 5}), (std::vector<int>{4, 5}));

    // Without a saved focus the previous one returns.
    g_pXDesktop->SetPopup(menu);
    g_pXDesktop->SetFocus(barItem);
    Click(550, 10);
    EXPECT_EQ(g_pXDesktop->GetFocus(), edit);
    EXPECT_TRUE(edit->IsFocused());
}

TEST_F(DesktopTest, KeysCarryModifiersAndGoDownTheChain) {
    RecordingWindow* w = AddWindow(XdesktopRect(0, 0, 200, 200));
    auto* focus = new InputRecorder(XdesktopRect(10, 10, 50, 20), "f");
    w->AddChild(focus);
    g_pXDesktop->SetFocus(focus);
    struct Row {
        std::set<int> held;
        int code;
    };
    const Row rows[] = {{{}, 127},
                        {{66}, 0x20000 | 127},
                        {{67, 64}, 0x30000 | 127},
                        {{65, 69}, 0x50000 | 127},
                        {{68}, 0x40000 | 127}};
    for (const Row& r : rows) {
        focus->inputs.clear();
        input.keysDown = r.held;
        input.KeyDown(127);
        Frame();
        ASSERT_EQ(Only(focus->inputs, {12}).size(), 1u);
        EXPECT_EQ(focus->inputs.back().mA.i, r.code);
        input.keysDown.clear();
        input.KeyUp(127);
        Frame();
    }
    // Declined by the focus: its parent, then the open pop-up, then the bare desktop.
    auto* menu = new TestMenu(XdesktopRect(500, 0, 100, 100), "menu");
    g_pXDesktop->AddChild(menu);
    g_pXDesktop->SetPopup(menu);
    g_pXDesktop->SetFocus(focus);
    focus->declined.insert(12);
    w->inputs.clear();
    desktopListener.events.clear();
    input.KeyDown(84);
    Frame();
    EXPECT_EQ(Only(w->inputs, {12}).size(), 1u);
    EXPECT_EQ(menu->keys.size(), 1u);
    ASSERT_EQ(Only(desktopListener.events, {13}).size(), 1u);
    EXPECT_EQ(desktopListener.events.back().mA.i, 84);
    // A pop-up that takes the key ends the chain.
    menu->takesKeys = true;
    desktopListener.events.clear();
    input.KeyDown(84);
    Frame();
    EXPECT_TRUE(Only(desktopListener.events, {13}).empty());
}

TEST_F(DesktopTest, CharactersGoToTheParentFirst) {
    RecordingWindow* dialog = AddWindow(XdesktopRect(0, 0, 200, 200));
    auto* edit = new XEditBox(XdesktopRect(10, 10, 100, 20), "");
    dialog->AddChild(edit);
    g_pXDesktop->SetFocus(edit);
    input.Char('x');
    Frame();
    EXPECT_EQ(Only(dialog->inputs, {14}).size(), 1u);
    EXPECT_STREQ(edit->GetText().GetText(), "x");
    dialog->answer = true; // the dialog takes it: the edit box does not see it
    input.Char('y');
    Frame();
    EXPECT_STREQ(edit->GetText().GetText(), "x");
    // Characters outside 32..127 are not offered.
    dialog->inputs.clear();
    input.keys.push_back(FakeInput::Key{1, -1, u'\u00e4', true});
    Frame();
    EXPECT_TRUE(dialog->inputs.empty());
}

TEST_F(DesktopTest, HotkeysFireOnReleaseToTheFocusedWindowThenTheMenuBar) {
    RecordingWindow* w = AddWindow(XdesktopRect(0, 0, 200, 200));
    RecordingWindow* other = AddWindow(XdesktopRect(300, 0, 100, 100));
    auto* bar = new RecordingWindow(XdesktopRect(0, 0, 800, 20), "bar");
    g_pXDesktop->SetClient(bar);
    auto* focus = new InputRecorder(XdesktopRect(10, 10, 50, 20), "f");
    focus->declined = {12, 13, 14};
    w->AddChild(focus);
    g_pXDesktop->SetFocus(focus);
    auto hotkeys = [](const RecordingWindow* r) {
        std::vector<int> codes;
        for (const XEvent& e : r->inputs)
            if (e.mType == 15) codes.push_back(e.mA.i);
        return codes;
    };
    // Ctrl+Q: the focused window, the menu bar, then every shown top-level window.
    input.keysDown = {66};
    input.KeyDown(143);
    Frame();
    EXPECT_TRUE(hotkeys(w).empty()); // nothing before the release
    input.KeyUp(143);
    Frame();
    EXPECT_EQ(hotkeys(w), (std::vector<int>{0x20000 | 143, 0x20000 | 143}));
    EXPECT_EQ(hotkeys(bar), (std::vector<int>{0x20000 | 143, 0x20000 | 143}));
    EXPECT_EQ(hotkeys(other), (std::vector<int>{0x20000 | 143}));
    // A plain key stops after the menu bar; one the window takes stops there.
    for (RecordingWindow* r : {w, other, bar}) r->inputs.clear();
    input.keysDown.clear();
    input.KeyDown(174);
    input.KeyUp(174);
    Frame();
    EXPECT_EQ(hotkeys(w), (std::vector<int>{174}));
    EXPECT_EQ(hotkeys(bar), (std::vector<int>{174}));
    EXPECT_TRUE(hotkeys(other).empty());
    w->answer = true;
    bar->inputs.clear();
    input.KeyDown(174);
    input.KeyUp(174);
    Frame();
    EXPECT_TRUE(hotkeys(bar).empty());
    // A typed character's release fires nothing.
    w->answer = false;
    w->inputs.clear();
    focus->declined.erase(14);
    input.KeyDown(143);
    input.Char('q');
    input.KeyUp(143);
    Frame();
    EXPECT_TRUE(hotkeys(w).empty());
    EXPECT_TRUE(input.keys.empty()); // all three in one frame
}

// A slow frame takes a whole chord at once: the keyboard shows the control key up again
// by the time its events are dispatched, yet the Q pressed while it was held is Ctrl+Q.
TEST_F(DesktopTest, AChordWithinOneFrameKeepsItsModifiers) {
    auto* bar = new RecordingWindow(XdesktopRect(0, 0, 800, 20), "bar");
    g_pXDesktop->SetClient(bar);
    auto hotkeys = [&] { return TakeBarHotkeys(bar); };
    struct Case {
        std::vector<std::pair<int, bool>> keys; // code, pressed; all in one frame
        std::vector<int> hotkeys;
    };
    const Case cases[] = {
        // Ctrl+Q pressed and let go within one frame.
        {{{66, true}, {143, true}, {143, false}, {66, false}}, {0x20000 | 143}},
        // The right control key, shift and alt, likewise.
        {{{67, true}, {65, true}, {143, true}, {143, false}, {65, false}, {67, false}}, {0x30000 | 143}},
        {{{68, true}, {131, true}, {131, false}, {68, false}}, {0x40000 | 131}},
        // Q let go before the control key went down: a plain Q, then the control key.
        {{{143, true}, {143, false}, {66, true}, {66, false}}, {143, 0x20000 | 66}},
    };
    for (const Case& c : cases) {
        input.keysDown.clear(); // as the keyboard stands at the frame's end
        for (const auto& [code, pressed] : c.keys) pressed ? input.KeyDown(code) : input.KeyUp(code);
        Frame();
        EXPECT_TRUE(input.keys.empty());
        EXPECT_EQ(hotkeys(), c.hotkeys) << c.keys.size() << " keys, first " << c.keys.front().first;
    }
}

// The control key read in one frame, a frame without keys, the Q and both releases in the
// next: still Ctrl+Q, though the keyboard shows the control key up by then. The next plain Q
// is a plain Q.
TEST_F(DesktopTest, AChordOverTwoFramesKeepsItsModifier) {
    auto* bar = new RecordingWindow(XdesktopRect(0, 0, 800, 20), "bar");
    g_pXDesktop->SetClient(bar);
    auto hotkeys = [&] { return TakeBarHotkeys(bar); };
    input.keysDown = {66};
    input.KeyDown(66);
    Frame();
    Frame();
    input.keysDown.clear();
    input.KeyDown(143);
    input.KeyUp(143);
    input.KeyUp(66);
    Frame();
    EXPECT_EQ(hotkeys(), (std::vector<int>{0x20000 | 143}));
    input.KeyDown(143);
    input.KeyUp(143);
    Frame();
    EXPECT_EQ(hotkeys(), (std::vector<int>{143}));
}

TEST_F(DesktopTest, AModalWindowTakesHotkeysAlone) {
    RecordingWindow* other = AddWindow(XdesktopRect(0, 0, 200, 200));
    auto* bar = new RecordingWindow(XdesktopRect(0, 0, 800, 20), "bar");
    g_pXDesktop->SetClient(bar);
    auto* modal = new RecordingWindow(XdesktopRect(300, 300, 100, 100), "modal");
    g_pXDesktop->AddModal(modal);
    auto hotkeys = [](const RecordingWindow* r) {
        std::vector<int> codes;
        for (const XEvent& e : r->inputs)
            if (e.mType == 15) codes.push_back(e.mA.i);
        return codes;
    };
    struct Case {
        const char* what;
        std::set<int> modifiers;
        int key;
        XElement* focus; // null: the modal window's own focus
        bool modalAnswers;
    };
    const Case cases[] = {
        {"ctrl chord, declined", {66}, 143, nullptr, false},
        {"alt chord, declined", {68}, 130, nullptr, false},
        {"plain key, declined", {}, 174, nullptr, false},
        {"ctrl chord, taken", {66}, 143, nullptr, true},
        // Even with the focus left on a window behind it.
        {"focus behind it", {66}, 143, other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (RecordingWindow* r : {other, bar, modal}) r->inputs.clear();
        modal->answer = c.modalAnswers;
        if (c.focus) g_pXDesktop->SetFocus(c.focus);
        input.keysDown = c.modifiers;
        input.KeyDown(c.key);
        input.KeyUp(c.key);
        Frame();
        int code = c.key;
        if (c.modifiers.count(66)) code |= 0x20000;
        if (c.modifiers.count(68)) code |= 0x40000;
        EXPECT_EQ(hotkeys(modal), std::vector<int>{code});
        EXPECT_TRUE(hotkeys(bar).empty());
        EXPECT_TRUE(hotkeys(other).empty());
    }
    // Closed, the chord reaches the bar and every window again.
    g_pXDesktop->RemoveChild(modal);
    for (RecordingWindow* r : {other, bar}) r->inputs.clear();
    input.keysDown = {66};
    input.KeyDown(143);
    input.KeyUp(143);
    Frame();
    EXPECT_EQ(hotkeys(bar).size(), 2u);
    EXPECT_EQ(hotkeys(other).size(), 2u) << "it holds the focus, and is shown";
    delete modal;
}

TEST_F(DesktopTest, TabMovesTheFocusAndEndsThePass) {
    RecordingWindow* w = AddWindow(XdesktopRect(0, 0, 200, 200));
    RecordingWindow* top = AddWindow(XdesktopRect(300, 0, 100, 100));
    auto* a = new InputRecorder(XdesktopRect(10, 10, 50, 20), "a");
    auto* plain = new InputRecorder(XdesktopRect(10, 40, 50, 20), "plain");
    auto* b = new InputRecorder(XdesktopRect(10, 70, 50, 20), "b");
    a->focusable = b->focusable = true;
    w->AddChild(a);
    w->AddChild(plain);
    w->AddChild(b);
    g_pXDesktop->SetFocus(a);
    EXPECT_EQ(g_pXDesktop->GetTopWindow(), top);
    input.KeyDown(71);
    input.KeyDown(127);
    Frame(20, 20);
    EXPECT_EQ(g_pXDesktop->GetFocus(), b);
    EXPECT_EQ(g_pXDesktop->GetTopWindow(), w);
    EXPECT_EQ(input.keys.size(), 1u);             // the next key waits for the next frame
    EXPECT_TRUE(Only(a->inputs, {1, 3}).empty()); // no pointer dispatch in that pass
    Frame();
    EXPECT_EQ(Only(b->inputs, {12}).size(), 1u);
}

TEST_F(DesktopTest, SimulatedClickPressesAndReleasesInTheNextTwoPasses) {
    auto* r = new InputRecorder(XdesktopRect(100, 100, 50, 50), "r");
    g_pXDesktop->AddChild(r);
    Frame(400, 400);
    g_pXDesktop->SimulateClick(120, 110);
    input.wheelChange = 120;
    Frame();
    EXPECT_EQ(Only(r->inputs, {4, 5, 10}), (std::vector<int>{4}));
    Frame();
    EXPECT_EQ(Only(r->inputs, {4, 5, 10}), (std::vector<int>{4, 5}));
    EXPECT_FLOAT_EQ(r->inputs.back().mA.f, 120.0f);
    // Back on the mouse: the wheel turned meanwhile reaches whatever is under it.
    Frame(110, 110);
    EXPECT_EQ(Only(r->inputs, {10}).size(), 1u);
}

TEST_F(DesktopTest, HiddenOrInactiveTargetsGetNothingAndTheStatesStay) {
    auto* r = new InputRecorder(XdesktopRect(100, 100, 50, 50), "r");
    g_pXDesktop->AddChild(r);
    r->SetActive(false);
    g_pXDesktop->SetCapture(r);
    Press(110, 110);
    EXPECT_TRUE(r->inputs.empty());
    r->SetActive(true);
    Frame(); // the held button is a press now: the last state was not taken
    EXPECT_EQ(Only(r->inputs, {4}).size(), 1u);
}

TEST_F(DesktopTest, ActivationBringsTheWindowToTheTopKeepingTheOthersOrder) {
    RecordingListener listener;
    std::vector<RecordingWindow*> w;
    for (int i = 0; i < 5; ++i) w.push_back(AddWindow(XdesktopRect(float(i) * 10, 0, 100, 100)));
    delete w[2]; // a free slot in the middle
    auto* child = new InputRecorder(XdesktopRect(0, 0, 10, 10), "child");
    child->SetListener(&listener);
    w[1]->AddChild(child);
    w[1]->SetListener(&listener);
    listener.events.clear();
    g_pXDesktop->Activate(child);
    EXPECT_EQ(g_pXDesktop->GetChildAt(0), w[0]);
    EXPECT_EQ(g_pXDesktop->GetChildAt(1), w[3]);
    EXPECT_EQ(g_pXDesktop->GetChildAt(2), nullptr);
    EXPECT_EQ(g_pXDesktop->GetChildAt(3), w[4]);
    EXPECT_EQ(g_pXDesktop->GetChildAt(4), w[1]);
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0].mType, 15);
    EXPECT_EQ(listener.events[0].mSender, child);
    EXPECT_EQ(listener.events[1].mSender, w[1]);
    EXPECT_TRUE(w[1]->IsFocused());
    EXPECT_FALSE(w[4]->IsFocused());
    EXPECT_EQ(g_pXDesktop->GetFocus(), child);
    EXPECT_EQ(g_pXDesktop->GetPreviousFocus(), w[4]);
}

TEST_F(DesktopTest, ForgettingTheFocusMovesItOn) {
    struct Row {
        const char* name;
        bool twoWindows;
        bool windowUnfocused;
        bool hideWindow;
        int expected; // 0 the lower window, 1 the holding window, -1 none
    };
    const Row rows[] = {
        {"fallback below the top", true, false, false, 0},
        {"own window when not focused", true, true, false, 1},
        {"hidden window: fallback", true, false, true, 0},
        {"nothing below", false, false, false, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingWindow* lower = row.twoWindows ? AddWindow(XdesktopRect(0, 0, 100, 100)) : nullptr;
        RecordingWindow* holder = AddWindow(XdesktopRect(200, 0, 100, 100));
        auto* e = new InputRecorder(XdesktopRect(0, 0, 10, 10), "e");
        holder->AddChild(e);
        g_pXDesktop->SetFocus(e);
        if (row.windowUnfocused) holder->SetFocused(false);
        if (row.hideWindow)
            holder->SetVisible(false);
        else
            e->SetVisible(false);
        XElement* expected = row.expected == 0 ? lower : row.expected == 1 ? holder : nullptr;
        EXPECT_EQ(g_pXDesktop->GetFocus(), expected);
        EXPECT_NE(g_pXDesktop->GetPreviousFocus(), e);
        delete holder;
        delete lower;
        g_pXDesktop->SetFocus(g_pXDesktop);
    }
}

TEST_F(DesktopTest, BareDesktopTellsItsListener) {
    struct Row {
        int input;
        int notification; // 0: none
        bool answer;
    };
    const Row rows[] = {
        {4, 5, true},   {3, 16, true}, {5, 1, false},  {3, 0, false}, {6, 6, true},  {3, 17, true},
        {7, 2, false},  {8, 7, true},  {3, 18, true},  {9, 3, false}, {10, 4, true}, {13, 14, true},
        {11, 0, false}, {1, 0, false}, {14, 0, false}, {6, 6, true},  {2, 0, false}, {3, 0, false},
    };
    for (const Row& r : rows) {
        desktopListener.events.clear();
        const XEvent event = XEvent::Floats(r.input, g_pXDesktop, 7, 8);
        EXPECT_EQ(g_pXDesktop->OnInput(&event), r.answer) << r.input;
        if (r.notification == 0) {
            EXPECT_TRUE(desktopListener.events.empty()) << r.input;
            continue;
        }
        ASSERT_EQ(desktopListener.events.size(), 1u) << r.input;
        EXPECT_EQ(desktopListener.events[0].mType, r.notification);
        EXPECT_EQ(desktopListener.events[0].mSender, g_pXDesktop);
        EXPECT_FLOAT_EQ(desktopListener.events[0].mA.f, 7.0f);
    }
    // A key press takes the listener's answer.
    const XEvent key = XEvent::Ints(12, g_pXDesktop, 89, 0);
    EXPECT_FALSE(g_pXDesktop->OnInput(&key));
    desktopListener.answer = true;
    EXPECT_TRUE(g_pXDesktop->OnInput(&key));
    EXPECT_EQ(desktopListener.events.back().mType, 13);
    // Without a listener nothing is used.
    g_pXDesktop->SetListener(nullptr);
    const XEvent press = XEvent::Floats(4, g_pXDesktop, 0, 0);
    EXPECT_FALSE(g_pXDesktop->OnInput(&press));
}

TEST_F(DesktopTest, DragOnTheBareDesktopThroughDispatch) {
    Frame(400, 400);
    desktopListener.events.clear();
    Press(400, 400);
    Frame(410, 400);
    Frame(420, 400);
    Release(420, 400);
    std::vector<int> types;
    for (const XEvent& e : desktopListener.events)
        if (e.mType != 15) types.push_back(e.mType);
    EXPECT_EQ(types, (std::vector<int>{5, 16, 16, 1}));
}

TEST_F(DesktopTest, TickDrawAndThePopupChain) {
    desktopListener.answer = true;
    EXPECT_TRUE(g_pXDesktop->Tick());
    EXPECT_EQ(desktopListener.events.back().mType, 19);
    g_pXDesktop->SetListener(nullptr);
    EXPECT_FALSE(g_pXDesktop->Tick());

    auto* w = new InputRecorder(XdesktopRect(0, 0, 10, 10), "w");
    g_pXDesktop->AddChild(w);
    auto* menu = new TestMenu(XdesktopRect(100, 100, 50, 50), "menu");
    auto* sub = new TestMenu(XdesktopRect(200, 100, 50, 50), "sub");
    menu->openChild = sub;
    g_pXDesktop->AddChild(menu);
    g_pXDesktop->AddChild(sub);
    g_pXDesktop->SetPopup(menu);
    // The pop-up chain also answers hit tests first.
    EXPECT_EQ(g_pXDesktop->HitTest(210, 110), sub);
    g_pXSkin->SetAlpha(200);
    r2d.Clear();
    g_pXDesktop->Draw();
    EXPECT_EQ(g_pXSkin->GetAlpha(), 200);
    // The last two solid quads are the pop-up and its submenu, after every child.
    std::vector<float> quadX;
    for (const auto& c : Calls())
        if (c.kind == VRecording2DInterface::kSolidQuad) quadX.push_back(c.p1.x);
    ASSERT_GE(quadX.size(), 3u);
    EXPECT_FLOAT_EQ(quadX[quadX.size() - 2], 100.0f);
    EXPECT_FLOAT_EQ(quadX.back(), 200.0f);
    g_pXDesktop->SetVisibleFlag(false);
    r2d.Clear();
    g_pXDesktop->Draw();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DesktopTest, ShowingStampsTheTimeAndAddingShownChildrenActivatesThem) {
    g_pXDesktop->SetVisible(false);
    EXPECT_EQ(g_pXDesktop->GetShownTime(), 0u);
    input.now = 4242;
    g_pXDesktop->SetVisible(true);
    EXPECT_EQ(g_pXDesktop->GetShownTime(), 4242u);
    auto* hidden = new InputRecorder(XdesktopRect(0, 0, 10, 10), "hidden");
    hidden->SetVisibleFlag(false);
    g_pXDesktop->AddChild(hidden);
    EXPECT_NE(g_pXDesktop->GetFocus(), hidden);
    auto* shown = new InputRecorder(XdesktopRect(0, 0, 10, 10), "shown");
    g_pXDesktop->AddChild(shown);
    EXPECT_EQ(g_pXDesktop->GetFocus(), shown);
    // A background that cannot be loaded is dropped.
    g_pXDesktop->SetBackground("xgui/none.tga");
    EXPECT_EQ(g_pXDesktop->GetBackground(), nullptr);
    g_pXDesktop->SetBackground("xgui/bitmaps/check_on.tga");
    EXPECT_NE(g_pXDesktop->GetBackground(), nullptr);
}

TEST_F(DesktopTest, AWindowDeletedByItsOwnClickLeavesNothingBehind) {
    class Deleting : public XListener {
    public:
        XElement* victim = nullptr;
        bool OnEvent(const XEvent* event) override {
            if (event->mType == 5 && victim) {
                XElement* v = victim;
                victim = nullptr;
                delete v->GetParent();
            }
            return false;
        }
    } deleting;
    RecordingWindow* w = AddWindow(XdesktopRect(0, 0, 200, 200));
    auto* button = new XButton(XdesktopRect(10, 10, 80, 30), "Close");
    w->AddChild(button);
    button->SetListener(&deleting);
    deleting.victim = button;
    Frame(20, 20);
    Click(20, 20); // the release deletes the window under the pointer
    EXPECT_EQ(g_pXDesktop->GetHover(), nullptr);
    EXPECT_EQ(g_pXDesktop->GetChildAt(0), nullptr);
    Frame(30, 30);
    Click(30, 30);
    EXPECT_EQ(g_pXDesktop->GetHover(), g_pXDesktop);
}

TEST_F(DesktopTest, SixteenKeyboardEventsInOneFrame) {
    auto* r = new InputRecorder(XdesktopRect(0, 0, 10, 10), "r");
    g_pXDesktop->AddChild(r);
    g_pXDesktop->SetFocus(r);
    for (int i = 0; i < 8; ++i) {
        input.KeyDown(127 + i);
        input.KeyUp(127 + i);
    }
    Frame();
    EXPECT_EQ(Only(r->inputs, {12, 13}).size(), 16u);
    EXPECT_TRUE(input.keys.empty());
}
