/*
 * Drives single elements and windows through their public calls and checks the state, events and
 * recorded draw calls that come out. Many cases hang TestElement children into a TestWindow; once
 * added, a child belongs to that window, which deletes it along with itself. Screen position,
 * listener and shown state pass from a window down to its children, while focus passes up towards
 * the desktop. Cases that use the global desktop, the skin or the recorded draw calls run
 * MakeToolkit first. Key codes and event types stand as plain numbers, so the expectations do not
 * follow a change of the constants.
 */
#include "xgui_fixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace xguitest;
using Call = VRecording2DInterface::Call;

namespace {

// Takes a size, not a second corner: (100, 50, 300, 200) ends at x 400 and y 250.
XRect XelementRect(float x, float y, float w, float h) {
    return XRect{x, y, w, h};
}

} // namespace

// The rows sample runs of consecutive codes: ten digits from 110, twenty-six letters from 127 and
// twelve function keys from 172. With esc, enter and the four signs that makes 54. So "m", the
// 13th letter, is 127 + 12 = 139.
TEST_F(XguiTest, KeyNameMapHoldsTheFiftyFourNamesWithoutCase) {
    XKeyNameMap map;
    map.AddStandardNames();
    EXPECT_EQ(map.GetCount(), 54);
    struct Row {
        const char* name;
        int code;
    };
    const Row rows[] = {{"esc", 89}, {"ESC", 89},   {"f1", 172}, {"F12", 183}, {"0", 110}, {"9", 119},
                        {"a", 127},  {"Z", 152},    {"m", 139},  {",", 95},    {".", 96},  {"-", 155},
                        {"+", 156},  {"Enter", 75}, {"f5", 176}, {"5", 115}};
    for (const Row& r : rows) {
        // Set anew for each row, so that a failed lookup cannot pass on the code left by the row
        // before.
        int code = -1;
        EXPECT_TRUE(map.Find(r.name, code)) << r.name;
        EXPECT_EQ(code, r.code) << r.name;
    }
    int code = -1;
    // Names count as a whole: "escape" is not found through "esc", and the empty string is no
    // name.
    for (const char* unknown : {"f13", "", "tab", "escape", "ctrl"})
        EXPECT_FALSE(map.Find(unknown, code)) << unknown;
    // Filling again keeps what is there, also a changed entry.
    XKeyNameMap custom;
    custom.Add("ESC", 1);
    custom.AddStandardNames();
    // "ESC" and the standard "esc" are one entry, so filling adds the other 53 and leaves the code
    // at 1.
    EXPECT_EQ(custom.GetCount(), 54);
    ASSERT_TRUE(custom.Find("esc", code));
    EXPECT_EQ(code, 1);
}

// SetText takes a trailing "[...]" off as the hotkey and keeps the rest as the text, with "&" and
// ">" still in it. The hotkey is a key code with modifier bits ORed in: 0x10000 shift, 0x20000
// ctrl or strg, 0x40000 alt. The key after a ">" becomes the access key.
TEST_F(XguiTest, TextGrammarSplitsHotkeysAndFindsAccessKeys) {
    struct Row {
        const char* set;
        const char* text;
        int hotkey;
        const char* hotkeyText;
        int accessKey;
    };
    // A bracket part counts when text stands before it and "]" is the last character, hence "[x]"
    // and "a[b]c" stay whole. Markers are read from the left and ">>" is a pair that marks
    // nothing: in "A>>>b" the first two pair up and the third marks "b", 127 + 1 = 128.
    const Row rows[] = {
        {"&Quit[Ctrl+Q]", "&Quit", 0x20000 | 143, "Ctrl+Q", 0},
        {"Save[strg+shift+s]", "Save", 0x30000 | 145, "strg+shift+s", 0},
        {"Go[alt+F4]", "Go", 0x40000 | 175, "alt+F4", 0},
        {"[x]", "[x]", 0, "", 0},
        {"a[b", "a[b", 0, "", 0},
        {"a[b]c", "a[b]c", 0, "", 0},
        {"Open [F3]", "Open ", 174, "F3", 0},
        {"A>b", "A>b", 0, "", 128},
        {"A>>b", "A>>b", 0, "", 0},
        {"A>>>b", "A>>>b", 0, "", 128},
        {">x and >y", ">x and >y", 0, "", 151}, // the last marker wins
        {"end>", "end>", 0, "", 0},
        {"A>B[enter]", "A>B", 75, "enter", 128},
        {"[", "[", 0, "", 0},
        {"x[]", "x", 0, "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.set);
        TestElement e;
        e.SetText(r.set);
        EXPECT_STREQ(e.GetText().GetText(), r.text);
        EXPECT_EQ(e.GetHotkey(), r.hotkey);
        EXPECT_STREQ(e.GetHotkeyText().GetText(), r.hotkeyText);
        EXPECT_EQ(e.GetAccessKey(), r.accessKey);
    }
}

// An unknown key name costs the key code but not the modifiers read before it. In
// "shift+shift+ctrl+" the name after the last "+" is empty, so 0x10000 | 0x20000 = 0x30000
// remains; the repeated shift sets the same bit again.
TEST_F(XguiTest, UnknownHotkeyNamesAreReportedWithTheWholeText) {
    struct Row {
        const char* set;
        const char* message;
        int hotkey;
    };
    const Row rows[] = {
        {"x[ctrl+xyz]", "!Illegal hotkey \"ctrl+xyz\" defined for GUI element \"x[ctrl+xyz]\".", 0x20000},
        {"y[shift+shift+ctrl+]",
         "!Illegal hotkey \"shift+shift+ctrl+\" defined for GUI element \"y[shift+shift+ctrl+]\".", 0x30000},
        {"z[]", "!Illegal hotkey \"\" defined for GUI element \"z[]\".", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.set);
        // Must exist before SetText runs, as it marks the point from which console lines are
        // collected.
        testsupport::ConsoleMark mark;
        TestElement e;
        e.SetText(r.set);
        EXPECT_EQ(mark.Since(), std::vector<std::string>{r.message});
        EXPECT_EQ(e.GetHotkey(), r.hotkey);
    }
    // A 300-character hotkey part and bytes above 127 are just unknown names.
    const std::string longPart(300, 'q');
    // One message is expected however long the name is, and the text before the bracket must come
    // through uncut.
    TestElement e;
    testsupport::ConsoleMark mark;
    e.SetText(BLString(("long[ctrl+" + longPart + "]").c_str()));
    ASSERT_EQ(mark.Since().size(), 1u);
    EXPECT_EQ(e.GetHotkey(), 0x20000);
    EXPECT_STREQ(e.GetText().GetText(), "long");
    TestElement high;
    // Such bytes are negative where char is signed, so a key lookup must not use them as a plain
    // index. The hex escapes end at ">", "[" and "]"; a digit or a letter from a to f in those
    // places would be read as part of the escape.
    high.SetText("\xC4>\xE4[\xFC]");
    EXPECT_STREQ(high.GetText().GetText(), "\xC4>\xE4");
    EXPECT_EQ(high.GetAccessKey(), 0);
    EXPECT_EQ(high.GetHotkey(), 0);
}

// Each SetText ORs its hotkey into the one already held, while the text and the hotkey text are
// replaced. The two key codes mix as well: 127 | 128 = 255, which is the code of neither "a" nor
// "b".
TEST_F(XguiTest, HotkeysOfRepeatedTextsAccumulate) {
    TestElement e;
    e.SetText("a[ctrl+a]");
    e.SetText("b[alt+b]");
    EXPECT_EQ(e.GetHotkey(), 0x20000 | 0x40000 | 127 | 128);
    EXPECT_STREQ(e.GetHotkeyText().GetText(), "alt+b");
}

// The two kinds of key differ in one condition: an access key needs the element to be shown, a
// hotkey works while it is hidden. Both need an active element and an event of type 15.
TEST_F(XguiTest, HotkeyMatchingTable) {
    struct Row {
        const char* name;
        int type, key;
        bool visible, active, matches;
    };
    const Row rows[] = {
        {"access key shown", 15, 128, true, true, true},
        {"access key hidden", 15, 128, false, true, false},
        {"hotkey shown", 15, 0x20000 | 143, true, true, true},
        {"hotkey hidden", 15, 0x20000 | 143, false, true, true},
        {"hotkey inactive", 15, 0x20000 | 143, true, false, false},
        {"access key inactive", 15, 128, true, false, false},
        {"key up, not a hotkey", 13, 0x20000 | 143, true, true, false},
        {"other key", 15, 143, true, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TestElement e;
        // Gives one element both kinds of key: access key 128 from the last marker and hotkey
        // 0x20000 | 143. Key 143 without the ctrl bit matches neither.
        e.SetText("Q>uit>b[ctrl+q]");
        e.SetVisibleFlag(r.visible);
        e.SetActive(r.active);
        const XEvent event = XEvent::Ints(r.type, nullptr, r.key, 0);
        EXPECT_EQ(e.MatchesHotkey(&event), r.matches);
    }
    // Shown means the whole chain: a hidden window hides its child's access key.
    TestWindow w(XelementRect(0, 0, 100, 100), "w");
    auto* child = new TestElement(XelementRect(0, 0, 10, 10), "A>b");
    w.AddChild(child);
    w.SetVisibleFlag(false);
    const XEvent access = XEvent::Ints(15, nullptr, 128, 0);
    // The child's own visible flag is still set here; the parent's flag alone decides.
    EXPECT_FALSE(child->MatchesHotkey(&access));
}

TEST(XRectTest, TheOverlapIsCutAtTheScreensLeftAndTopAndNeverNegative) {
    struct Row {
        XRect a, b, overlap;
    };
    // The overlap is formed first and cut at zero afterwards. Rectangles that do not meet give all
    // zeros, whereas an overlap wholly left of x 0 loses its width and keeps its vertical part. In
    // the fifth row x runs from max(-10, -5, 0) = 0 to min(10, 25) = 10 and y from 0 to min(6, 22)
    // = 6.
    const Row rows[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},         // one inside the other
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}},        // touching edges: no overlap
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {0, 0, 0, 0}},       // apart
        {{-10, -4, 20, 10}, {-5, -8, 30, 30}, {0, 0, 10, 6}}, // cut at x 0 and y 0
        {{-10, 5, 8, 10}, {-9, 0, 20, 20}, {0, 5, 0, 10}},    // lies left of x 0 only
        {{0, 0, -5, 10}, {0, 0, 10, 10}, {0, 0, 0, 0}},       // a negative width overlaps nothing
    };
    for (const Row& r : rows) {
        const XRect got = XRect::Intersect(r.a, r.b);
        EXPECT_EQ(got, r.overlap) << r.a.x << "," << r.a.y << " " << r.a.width << "x" << r.a.height << " and "
                                  << r.b.x << "," << r.b.y << " " << r.b.width << "x" << r.b.height << ": "
                                  << got.x << "," << got.y << " " << got.width << "x" << got.height;
        EXPECT_EQ(XRect::Intersect(r.b, r.a), got) << "either order";
        EXPECT_GE(got.width, 0.0f);
        EXPECT_GE(got.height, 0.0f);
    }
}

// SetRect takes a position relative to the parent's client area and GetRect returns the screen
// position: 100 + 10 and 50 + 20 give (110, 70).
TEST_F(XguiTest, RectanglesAreKeptInScreenCoordinates) {
    TestWindow w(XelementRect(100, 50, 300, 200), "w");
    auto* e = new TestElement();
    w.AddChild(e);
    e->SetRect(XelementRect(10, 20, 30, 40));
    EXPECT_EQ(e->GetRect(), XelementRect(110, 70, 30, 40));
    EXPECT_EQ(e->GetClientRect(), XelementRect(110, 70, 30, 40));
    // Negative sizes are stored as given; they hold no point.
    e->SetRect(XelementRect(0, 0, -5, -5));
    EXPECT_EQ(e->GetRect(), XelementRect(100, 50, -5, -5));
    // (99, 49) lies between the origin (100, 50) and the far corner (95, 45), so a test that
    // swapped the edges of a negative size would hit it.
    EXPECT_EQ(e->HitTest(99, 49), nullptr);
    // A new parent: the old client origin off, the new one on.
    TestWindow other(XelementRect(400, 300, 100, 100), "o");
    e->SetRect(XelementRect(10, 20, 30, 40));
    w.RemoveChild(e);
    EXPECT_EQ(e->GetRect(), XelementRect(10, 20, 30, 40));
    EXPECT_EQ(e->GetParent(), nullptr);
    other.AddChild(e);
    EXPECT_EQ(e->GetRect(), XelementRect(410, 320, 30, 40));
}

// SetRect is relative to the parent, while MoveTo takes screen coordinates and MoveBy an offset.
// Whichever moves the inner window, its child must keep the distance (5, 6) to it.
TEST_F(XguiTest, WindowsCarryTheirChildrenAlong) {
    MakeToolkit();
    TestWindow outer(XelementRect(100, 100, 500, 400), "outer");
    auto* inner = new TestWindow(XelementRect(0, 0, 200, 100), "inner");
    auto* child = new TestElement();
    inner->AddChild(child);
    child->SetRect(XelementRect(5, 6, 10, 10));
    // Hanging the inner window in adds the outer client origin (100, 100) to it and to the child
    // it already holds.
    outer.AddChild(inner);
    EXPECT_EQ(inner->GetRect(), XelementRect(100, 100, 200, 100));
    EXPECT_EQ(child->GetRect(), XelementRect(105, 106, 10, 10));
    inner->MoveBy(10, 20);
    EXPECT_EQ(child->GetRect(), XelementRect(115, 126, 10, 10));
    inner->SetRect(XelementRect(0, 0, 200, 100));
    EXPECT_EQ(child->GetRect(), XelementRect(105, 106, 10, 10));
    inner->MoveTo(300, 300);
    EXPECT_EQ(child->GetRect(), XelementRect(305, 306, 10, 10));
    outer.RemoveChild(inner);
    // Removal takes the outer origin off again, 300 - 100 = 200, for the whole subtree.
    EXPECT_EQ(inner->GetRect(), XelementRect(200, 200, 200, 100));
    EXPECT_EQ(child->GetRect(), XelementRect(205, 206, 10, 10));
    // Put back so that the outer window deletes it and its child; a removed window would belong to
    // the test.
    outer.AddChild(inner);
}

// A resize sends event 12 with the new width and height as floats, not the change in size.
// Children hear of their parent's resize even when no listener is set.
TEST_F(XguiTest, MovingSendsNothingResizingSendsTheNewSize) {
    RecordingListener listener;
    TestWindow w(XelementRect(0, 0, 100, 100), "w");
    auto* child = new TestElement(XelementRect(0, 0, 10, 10), "c");
    w.AddChild(child);
    w.ResizeBy(5, 6); // no listener: nothing sent, children still told
    EXPECT_EQ(child->parentResized, 1);
    w.SetListener(&listener);
    w.MoveBy(3, 4);
    w.MoveTo(0, 0);
    EXPECT_TRUE(listener.events.empty());
    w.ResizeTo(200, 150);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].mType, 12);
    EXPECT_EQ(listener.events[0].mSender, &w);
    EXPECT_FLOAT_EQ(listener.events[0].mA.f, 200.0f);
    EXPECT_FLOAT_EQ(listener.events[0].mB.f, 150.0f);
    EXPECT_EQ(child->parentResized, 2);
    // The child shares the window's listener and reports its own resize.
    child->ResizeBy(1, 1);
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[1].mSender, child);
    EXPECT_FLOAT_EQ(listener.events[1].mA.f, 11.0f);
}

TEST_F(XguiTest, ListenersAreInheritedAndPassedOn) {
    // Declared before the window, so they are destroyed after it and outlive the pointers held
    // there.
    RecordingListener a, b, own;
    TestWindow w(XelementRect(0, 0, 100, 100), "w");
    w.SetListener(&a);
    auto* shared = new TestElement();
    auto* mine = new TestElement();
    mine->SetListener(&own);
    w.AddChild(shared);
    w.AddChild(mine);
    EXPECT_EQ(shared->GetListener(), &a);
    EXPECT_EQ(mine->GetListener(), &own);
    // Replaces the listener in the children that shared the old one; a child with a listener of
    // its own keeps it.
    w.SetListener(&b);
    EXPECT_EQ(shared->GetListener(), &b);
    EXPECT_EQ(mine->GetListener(), &own);
    // A child window added without a listener takes the parent's through SetParent.
    auto* sub = new TestWindow();
    w.AddChild(sub);
    EXPECT_EQ(sub->GetListener(), &b);
}

// A slot number is a child's place in the window and stays put when another child leaves. The 33rd
// child does not fit into the first 32 slots and brings the count to 64, so index 64 is already
// out of range and yields null.
TEST_F(XguiTest, SlotsGrowByThirtyTwoAndFreedSlotsAreReused) {
    TestWindow w;
    EXPECT_EQ(w.GetChildSlotCount(), 32);
    EXPECT_EQ(w.AddChild(nullptr), nullptr);
    std::vector<TestElement*> children;
    for (int i = 0; i < 33; ++i) children.push_back(static_cast<TestElement*>(w.AddChild(new TestElement())));
    EXPECT_EQ(w.GetChildSlotCount(), 64);
    EXPECT_EQ(w.GetChildAt(32), children[32]);
    EXPECT_EQ(w.GetChildAt(64), nullptr);
    EXPECT_EQ(w.GetChildAt(-1), nullptr);
    delete children[4]; // leaves its window
    EXPECT_EQ(w.GetChildAt(4), nullptr);
    auto* next = new TestElement();
    w.AddChild(next);
    EXPECT_EQ(w.GetChildAt(4), next);
    // An element in two slots leaves both.
    w.SetChildAt(40, next);
    w.RemoveChild(next);
    EXPECT_EQ(w.GetChildAt(4), nullptr);
    EXPECT_EQ(w.GetChildAt(40), nullptr);
    // Removed from the window, the element belongs to the test again.
    delete next;
}

// Children in later slots lie on top. "under" covers 10 to 60 and "over" 30 to 80 on both axes, so
// (40, 40) is in both and goes to "over" until that one is inactive or hidden.
TEST_F(XguiTest, HitTestFindsTheTopShownActiveChildInsideTheClientArea) {
    TestWindow w(XelementRect(0, 0, 100, 100), "w");
    auto* under = new TestElement(XelementRect(10, 10, 50, 50), "under");
    auto* over = new TestElement(XelementRect(30, 30, 50, 50), "over");
    auto* outside = new TestElement(XelementRect(150, 150, 20, 20), "outside");
    w.AddChild(under);
    w.AddChild(over);
    w.AddChild(outside);
    EXPECT_EQ(w.HitTest(40, 40), over);
    EXPECT_EQ(w.HitTest(15, 15), under);
    EXPECT_EQ(w.HitTest(95, 95), &w);
    EXPECT_EQ(w.HitTest(160, 160), nullptr); // outside the window: not even its child
    over->SetActive(false);
    EXPECT_EQ(w.HitTest(40, 40), under);
    over->SetActive(true);
    over->SetVisibleFlag(false);
    EXPECT_EQ(w.HitTest(40, 40), under);
    // A client area smaller than the window keeps children out at the border.
    w.AssignClientRect(XelementRect(20, 20, 80, 80));
    // (15, 15) lies within "under" but outside the client area, so the window itself is hit. The
    // children have not moved with the client area: (25, 25) still finds "under".
    EXPECT_EQ(w.HitTest(15, 15), &w);
    EXPECT_EQ(w.HitTest(25, 25), under);
}

TEST_F(XguiTest, UpdateRunsFromTheLastSlotToTheFirst) {
    TestWindow w;
    std::vector<int> log;
    for (int i = 0; i < 3; ++i) {
        auto* e = new TestElement();
        e->id = i;
        e->updateLog = &log;
        w.AddChild(e);
    }
    w.Update();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 0}));
}

// Drawing sets a scissor for the client area, then for each shown child sets its own, draws it and
// restores the client's. The hidden child must leave no call at all, not even a scissor.
TEST_F(XguiTest, DrawChildrenClipsEachShownChildAndTellsTheSkinOfDecorations) {
    MakeToolkit();
    TestWindow w(XelementRect(10, 10, 100, 100), "w");
    auto* first = new TestElement(XelementRect(0, 0, 20, 20), "first");
    auto* hidden = new TestElement(XelementRect(0, 0, 5, 5), "hidden");
    auto* decorated = new TestElement(XelementRect(30, 30, 10, 10), "decorated");
    first->SetColor(0xFF000001u);
    decorated->SetColor(0xFF000002u);
    hidden->SetVisibleFlag(false);
    decorated->SetDecorated(true);
    w.AddChild(first);
    w.AddChild(hidden);
    w.AddChild(decorated);
    w.Draw();
    struct Expected {
        VRecording2DInterface::Kind kind;
        float x1, y1, x2, y2;
    };
    // A scissor ends one past the far edge: the client is 10 + 100 + 1 = 111 and the first child
    // 10 + 20 + 1 = 31, while its quad ends at 30.
    const Expected expected[] = {
        {VRecording2DInterface::kScissor, 10, 10, 111, 111}, // client
        {VRecording2DInterface::kScissor, 10, 10, 31, 31},   // first
        {VRecording2DInterface::kSolidQuad, 10, 10, 30, 30}, // first drawn
        {VRecording2DInterface::kScissor, 10, 10, 111, 111}, // popped
        {VRecording2DInterface::kScissor, 40, 40, 51, 51},   // decorated
        {VRecording2DInterface::kSolidQuad, 40, 40, 50, 50}, // decorated drawn
        {VRecording2DInterface::kScissor, 10, 10, 111, 111}, // popped
        {VRecording2DInterface::kScissor, 0, 0, 799, 599},   // client popped
    };
    // Fatal, since the loop below indexes the calls by the expected count.
    ASSERT_EQ(Calls().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Calls()[i].kind, expected[i].kind);
        EXPECT_FLOAT_EQ(Calls()[i].p1.x, expected[i].x1);
        EXPECT_FLOAT_EQ(Calls()[i].p1.y, expected[i].y1);
        EXPECT_FLOAT_EQ(Calls()[i].p2.x, expected[i].x2);
        EXPECT_FLOAT_EQ(Calls()[i].p2.y, expected[i].y2);
    }
    EXPECT_EQ(g_pXSkin->GetDecorationCalls(), 1);
    // One entry remains, the full-screen clip underneath; another depth would mean a push without
    // its pop.
    EXPECT_EQ(g_pXGraphics->GetClipDepth(), 1);
}

// The search starts at the neighbour of the given child and goes round the slots past empty ones.
// It ends before reaching that child again, so a single focusable child has no neighbour.
TEST_F(XguiTest, FocusableNeighboursWrapAround) {
    TestWindow w;
    auto* a = new TestElement();
    auto* b = new TestElement();
    auto* c = new TestElement();
    w.AddChild(a);
    w.AddChild(b);
    w.AddChild(c);
    EXPECT_EQ(w.NextFocusable(a), nullptr); // nothing can take the focus
    a->focusable = c->focusable = true;
    EXPECT_EQ(w.NextFocusable(a), c);
    EXPECT_EQ(w.NextFocusable(c), a); // wraps past the free slots
    EXPECT_EQ(w.PrevFocusable(a), c);
    EXPECT_EQ(w.PrevFocusable(c), a);
    c->SetActive(false);
    EXPECT_EQ(w.NextFocusable(a), nullptr); // only itself is left, and it is never tried
    EXPECT_EQ(w.PrevFocusable(a), c);       // backwards asks CanFocus alone
    c->SetActive(true);
    c->SetVisibleFlag(false);
    EXPECT_EQ(w.NextFocusable(a), nullptr);
    // An element that is not a child gives no starting slot, so the answer is null, as it is for a
    // null pointer.
    TestElement stranger;
    EXPECT_EQ(w.NextFocusable(&stranger), nullptr);
    EXPECT_EQ(w.PrevFocusable(nullptr), nullptr);
}

// The comparison is with the whole stored text, in which "&" remains but the hotkey part is gone.
// That is why "&OK" finds the button while "&Ok[enter]" and the beginning "Can" find nothing.
TEST_F(XguiTest, FindChildByTextIgnoresCase) {
    TestWindow w;
    w.AddChild(new TestElement(XelementRect(0, 0, 1, 1), "Cancel"));
    auto* ok = w.AddChild(new TestElement(XelementRect(0, 0, 1, 1), "&Ok[enter]"));
    EXPECT_EQ(w.FindChildByText("&OK"), ok);
    EXPECT_EQ(w.FindChildByText("cancel"), w.GetChildAt(0));
    EXPECT_EQ(w.FindChildByText("&Ok[enter]"), nullptr);
    EXPECT_EQ(w.FindChildByText("Can"), nullptr);
}

// IsVisible reads an element's own flag and IsShown asks the parents as well, so a child of a
// hidden window is visible but not shown.
TEST_F(XguiTest, VisibilityFocusAndShownState) {
    MakeToolkit();
    TestWindow* w = new TestWindow(XelementRect(0, 0, 100, 100), "w");
    g_pXDesktop->AddChild(w);
    auto* child = new TestElement();
    auto* client = new TestElement();
    w->AddChild(child);
    w->SetClient(client);
    // Focus set on a child marks its window and the desktop above it too.
    child->SetFocused(true);
    EXPECT_TRUE(w->IsFocused());
    EXPECT_TRUE(g_pXDesktop->IsFocused());
    g_pXDesktop->SetFocus(child);
    g_pXDesktop->SetCapture(client);
    // SetVisible does more than SetVisibleFlag: hiding also passes to the client and makes the
    // desktop drop its focus, previous focus and capture inside the window.
    w->SetVisible(false);
    EXPECT_FALSE(child->IsShown());
    EXPECT_TRUE(child->IsVisible());
    EXPECT_FALSE(client->IsVisible()); // the client follows its window
    // The desktop let go of the hidden window's children.
    EXPECT_EQ(g_pXDesktop->GetCapture(), nullptr);
    EXPECT_EQ(g_pXDesktop->GetFocus(), nullptr);
    EXPECT_EQ(g_pXDesktop->GetPreviousFocus(), nullptr);
    w->SetVisibleFlag(true);
    EXPECT_TRUE(child->IsShown());
}

// A deleted element has to vanish from wherever it is remembered: its parent's slots, the window's
// client pointer and the desktop's focus, previous focus, saved focus and capture. One left behind
// would dangle.
TEST_F(XguiTest, DeletingChildrenAndWindowsFreesEachOnce) {
    MakeToolkit();
    auto* w = new TestWindow(XelementRect(0, 0, 100, 100), "w");
    g_pXDesktop->AddChild(w);
    auto* sub = new TestWindow(XelementRect(0, 0, 50, 50), "sub");
    w->AddChild(sub);
    auto* leaf = new TestElement();
    sub->AddChild(leaf);
    auto* early = new TestElement();
    w->AddChild(early);
    w->SetClient(early);
    delete early; // leaves its window, which no longer points at it
    EXPECT_EQ(w->GetChildAt(1), nullptr);
    EXPECT_EQ(w->GetClient(), nullptr);
    w->SetVisible(false); // would touch a freed client
    w->SetVisibleFlag(true);
    // Leaves the desktop pointing into the window in several ways before it is deleted: focus on a
    // grandchild, capture on a child and a saved focus.
    g_pXDesktop->SetFocus(leaf);
    g_pXDesktop->SetCapture(sub);
    g_pXDesktop->SaveFocus();
    delete w; // deletes sub and leaf, each once (the sanitizer checks)
    EXPECT_EQ(g_pXDesktop->GetChildAt(0), nullptr);
    EXPECT_EQ(g_pXDesktop->GetFocus(), nullptr);
    EXPECT_EQ(g_pXDesktop->GetCapture(), nullptr);
    EXPECT_EQ(g_pXDesktop->GetSavedFocus(), nullptr);
    EXPECT_EQ(g_pXDesktop->GetPreviousFocus(), nullptr);
    // The desktop itself deletes what is left on it without reporting to itself.
    g_pXDesktop->AddChild(new TestWindow());
    delete g_pXDesktop;
    // The desktop's destructor clears the global pointer, which is how others can tell that it is
    // gone.
    EXPECT_EQ(g_pXDesktop, nullptr);
}

// While a window deletes its children it is itself being destroyed, so a child that still had it
// as listener could call into a half-destroyed object.
TEST_F(XguiTest, ChildListenerThatIsTheWindowIsClearedBeforeDeletion) {
    class Watcher : public TestElement {
    public:
        XListener** seen = nullptr;
        // Reports the listener as the child's destructor finds it, the last moment at which it can
        // be read.
        ~Watcher() override { *seen = GetListener(); }
    };
    // A value that is neither null nor a real listener, so null at the end proves that the
    // destructor ran and found the listener cleared.
    XListener* seen = reinterpret_cast<XListener*>(1);
    auto* w = new TestWindow();
    auto* watcher = new Watcher();
    watcher->seen = &seen;
    watcher->SetListener(w);
    w->AddChild(watcher);
    delete w;
    EXPECT_EQ(seen, nullptr);
}
