/*
 * Drives a menu bar, its menus and their items, mostly by handing events straight to OnInput and,
 * where the whole route matters, by pointer and key frames through the desktop. A press on a bar
 * entry makes its menu the desktop's pop-up, entering an item with a submenu opens that as the
 * menu's open child, and a release on a plain item sends an event of type 5 to the listener. Items
 * and entries carry a state: 0 unlit, 1 highlighted, 2 its menu is open. Expected positions come
 * from glyphs 7 by 14 pixels on an 800 by 600 screen.
 */
#include "editor/xgui/XMenu.h"
#include "tests/editor/xgui/xgui_fixture.h"

#include <gtest/gtest.h>

using namespace xguitest;

namespace {

XRect Rect(float x, float y, float w, float h) {
    return XRect{x, y, w, h};
}

// A bar across a window at the given height, its listener recording.
class MenuTest : public DesktopTest {
protected:
    RecordingListener listener;
    RecordingWindow* host = nullptr;
    XMenuBar* bar = nullptr;

    // The listener is set before a menu is added because AddMenu hands the bar's listener on to
    // the menu. leftX moves the first entry to the right; the right-edge test passes 700 so that
    // the menu under it no longer fits.
    XMenuBar* MakeBar(float y, int leftX = 0) {
        host = AddWindow(Rect(0, y, 800, 40));
        bar = new XMenuBar(leftX);
        bar->SetListener(&listener);
        bar->SetParent(host);
        host->SetChildAt(0, bar);
        return bar;
    }
    // Each "Item" line is 17 high plus a gap of 1, so a menu of n items is 18n + 3 high: 57 for 3
    // items, 363 for 20. The caller gives the menu to a bar or a parent menu, or deletes it.
    static XMenu* WithItems(const char* text, int count) {
        auto* menu = new XMenu(text);
        for (int i = 0; i < count; ++i) menu->AddItem("Item");
        return menu;
    }
};

} // namespace

// Width is the shown label at 7 a glyph plus 30, plus the hotkey text when there is one; height is
// one line of 14 plus 3. A separator ignores its text and is 100 by 4.
TEST_F(MenuTest, ItemTextsSizeTheItem) {
    // Glyphs are 7 wide and lines 14 high; the item is measured as shown, without its
    // access-key marker.
    struct Row {
        const char* text;
        const char* stored;
        float width, height;
        bool separator, active;
        int hotkey;
    };
    // The part in brackets leaves the label and becomes the hotkey, a key code combined with the
    // Ctrl bit. A single '&' is stored as '>', a doubled one as ">>", which shows as one
    // character: "a&&b" is measured as 3 glyphs, 21 + 30 = 51.
    const Row rows[] = {
        {"-", "-", 100, 4, true, false, 0},
        {"Open", "Open", 58, 17, false, true, 0},
        {"&Quit[Ctrl+Q]", ">Quit", 28 + 30 + 42, 17, false, true, XKEY_CTRL | 143},
        {"a&&b", "a>>b", 21 + 30, 17, false, true, 0},
    };
    for (const Row& r : rows) {
        XMenuItem item(r.text);
        EXPECT_STREQ(item.GetText().GetText(), r.stored) << r.text;
        EXPECT_FLOAT_EQ(item.GetRect().width, r.width) << r.text;
        EXPECT_FLOAT_EQ(item.GetRect().height, r.height) << r.text;
        EXPECT_EQ(item.IsSeparator(), r.separator) << r.text;
        EXPECT_EQ(item.IsActive(), r.active) << r.text;
        EXPECT_EQ(item.GetHotkey(), r.hotkey) << r.text;
    }
    // The access key is the bare key code, without a modifier bit, and is kept apart from the
    // hotkey: this item has the first but not the second.
    XMenuItem quit("&Quit");
    EXPECT_EQ(quit.GetAccessKey(), 143);
    // A separator sends nothing when clicked and takes no pointer.
    RecordingListener l;
    XMenuItem sep("-");
    sep.SetListener(&l);
    const XEvent up = XEvent::Ints(XI_LUP, nullptr, 0, 0), enter = XEvent::Ints(XI_ENTER, nullptr, 0, 0);
    // False means the event was not used. The separator must also stay in state 0, or the pointer
    // would light a line that cannot be chosen.
    EXPECT_FALSE(sep.OnInput(&up));
    EXPECT_FALSE(sep.OnInput(&enter));
    EXPECT_TRUE(l.events.empty());
    EXPECT_EQ(sep.GetState(), 0);
}

TEST_F(MenuTest, ItemsStackAndTheMenuSizesAroundThem) {
    XMenu menu("menu");
    EXPECT_FALSE(menu.IsVisible());
    EXPECT_FLOAT_EQ(menu.GetRect().width, 100);
    EXPECT_FLOAT_EQ(menu.GetRect().height, 4);
    // Items are placed in screen coordinates from the menu's own corner, so the menu is moved
    // first and the numbers below all start from (100, 100).
    menu.MoveTo(100, 100);
    XMenuItem* open = menu.AddItem("Open");
    XMenuItem* sep = menu.AddItem("-");
    XMenuItem* quit = menu.AddItem("&Quit[Ctrl+Q]");
    // The first item starts 2 below the menu's top, and each next one at the end of the last plus
    // 1: 102 + 17 + 1 = 120, then 120 + 4 + 1 = 125.
    EXPECT_FLOAT_EQ(open->GetRect().y, 102);
    EXPECT_FLOAT_EQ(sep->GetRect().y, 120);
    EXPECT_FLOAT_EQ(quit->GetRect().y, 125);
    // Each item counts its height plus the gap of 1, and 3 more are added for the frame: 44 in
    // all, so the menu ends at 144, while the last item ends at 142.
    EXPECT_FLOAT_EQ(menu.GetRect().height, 18 + 5 + 18 + 3);
    EXPECT_FLOAT_EQ(menu.GetRect().width, 100 + 5) << "the widest item, \"Quit\" and its hotkey";
    // Every item gets the same width whatever its own text needs, so that a highlight spans the
    // menu: 105 less 3 on either side is 99, from 103 to 202.
    for (XMenuItem* item : {open, sep, quit}) {
        EXPECT_FLOAT_EQ(item->GetRect().x, 103);
        EXPECT_FLOAT_EQ(item->GetRect().width, 99);
    }
    // A hidden item leaves its place to the next.
    sep->SetVisible(false);
    // Hiding an item lays the menu out again at once: the 5 pixels of the separator go from both
    // the position of the next item and the menu's height.
    EXPECT_FLOAT_EQ(quit->GetRect().y, 120);
    EXPECT_FLOAT_EQ(menu.GetRect().height, 18 + 18 + 3);
    // The generic add does nothing: items come only through AddItem.
    auto* stray = new XMenuItem("stray");
    // The null result says that the menu did not take the item. It has no parent afterwards, so
    // the caller still owns it and deletes it.
    EXPECT_EQ(menu.AddChild(stray), nullptr);
    EXPECT_EQ(stray->GetParent(), nullptr);
    delete stray;
}

// Removal is decided by membership, not by the pointer being valid: an item of another menu and
// null are both refused with false, and the other menu keeps its item.
TEST_F(MenuTest, RemovedItemsLeaveTheirPlaceAndOnlyOwnItemsGo) {
    XMenu menu("menu");
    XMenu other("other");
    menu.MoveTo(100, 100);
    XMenuItem* open = menu.AddItem("Open");
    XMenuItem* quit = menu.AddItem("Quit");
    XMenuItem* foreign = other.AddItem("Foreign");
    EXPECT_FALSE(menu.RemoveItem(foreign));
    EXPECT_FALSE(menu.RemoveItem(nullptr));
    EXPECT_EQ(foreign->GetParent(), &other);
    EXPECT_TRUE(menu.RemoveItem(open));
    // The remaining item moves up into the first place, 100 + 2, and the height falls to that of a
    // single item, 21.
    EXPECT_FLOAT_EQ(quit->GetRect().y, 102);
    EXPECT_FLOAT_EQ(menu.GetRect().height, 18 + 3);
    int items = 0;
    // A slot may be empty, so the items are counted by asking each slot rather than by taking the
    // slot count.
    for (int slot = 0; slot < menu.GetChildSlotCount(); ++slot) items += menu.GetItem(slot) != nullptr;
    EXPECT_EQ(items, 1);
}

// The answer is a code: 0 not part of the chain, 1 a menu of the chain, 2 an ordinary item, 3 an
// item that opens a submenu, 4 a separator. The chain runs from this menu through its open child,
// not through every submenu it owns.
TEST_F(MenuTest, RelationTellsTheDesktopWhatAnElementIsToTheChain) {
    XMenu menu("menu");
    XMenuItem* plain = menu.AddItem("plain");
    XMenuItem* sep = menu.AddItem("-");
    XMenu* sub = menu.AddSubmenu(new XMenu("sub"));
    XMenuItem* subItem = sub->AddItem("deep");
    XMenuItem* opener = sub->GetParentItem();
    XMenu other("other");
    XMenuItem* foreign = other.AddItem("x");
    EXPECT_EQ(menu.Relation(&menu), 1);
    EXPECT_EQ(menu.Relation(plain), 2);
    EXPECT_EQ(menu.Relation(sep), 4);
    EXPECT_EQ(menu.Relation(opener), 3);
    EXPECT_EQ(menu.Relation(subItem), 0); // the submenu is not open
    EXPECT_EQ(menu.Relation(foreign), 0);
    EXPECT_EQ(menu.Relation(nullptr), 0);
    // Setting the open child alone is enough to bring the submenu and its items into the chain.
    // The same item that gave 0 above now gives 2.
    menu.SetOpenChild(sub);
    EXPECT_EQ(menu.Relation(sub), 1);
    EXPECT_EQ(menu.Relation(subItem), 2);
}

// A menu and the entry or item that opens it must change together. Showing the menu puts its
// opener in state 2, hiding it puts the opener back to 0, and a menu that closes takes its open
// submenu with it.
TEST_F(MenuTest, ShowingAndHidingSetStatesAndClosesTheOpenChild) {
    MakeBar(0);
    XMenu* menu = bar->AddMenu(WithItems("&Game", 3));
    XMenuBarEntry* entry = bar->EntryOf(menu);
    ASSERT_NE(entry, nullptr);
    XMenu* sub = menu->AddSubmenu(WithItems("More", 2));
    input.now = 5000;
    menu->SetVisible(true);
    // The time of opening is taken from the input clock when the menu is shown; the fade-in is
    // reckoned from it.
    EXPECT_EQ(menu->GetOpeningTime(), 5000u);
    EXPECT_EQ(entry->GetState(), 2);
    // Entering the submenu's item opens it; entering a plain item closes it again.
    const XEvent enter = XEvent::Ints(XI_ENTER, nullptr, 0, 0);
    XMenuItem* opener = sub->GetParentItem();
    // One enter event does three things: it shows the submenu, records it as the parent's open
    // child and puts the opener in state 2.
    EXPECT_TRUE(opener->OnInput(&enter));
    EXPECT_TRUE(sub->IsVisible());
    EXPECT_EQ(menu->GetOpenChild(), sub);
    EXPECT_EQ(opener->GetState(), 2);
    XMenuItem* first = menu->GetItem(0);
    // Entering a sibling closes the open submenu before anything is clicked, so at most one branch
    // is open below a menu. The opener falls back to 0 with it.
    EXPECT_TRUE(first->OnInput(&enter));
    EXPECT_EQ(first->GetState(), 1);
    EXPECT_FALSE(sub->IsVisible());
    EXPECT_EQ(menu->GetOpenChild(), nullptr);
    EXPECT_EQ(opener->GetState(), 0);
    // Hiding clears the items and the entry and hides the open child.
    opener->SetState(0);
    // Cleared by hand so that the states found after hiding come from the new opening below and
    // not from the steps above.
    first->SetState(0);
    opener->OnInput(&enter);
    menu->SetVisible(false);
    EXPECT_FALSE(sub->IsVisible());
    EXPECT_EQ(menu->GetOpenChild(), nullptr);
    EXPECT_EQ(entry->GetState(), 0);
    // Slots 0 to 2 hold the plain items and slot 3 the item that AddSubmenu appended, so the
    // opener is checked as well.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(menu->GetItem(i)->GetState(), 0);
}

TEST_F(MenuTest, MenusNearTheBottomFlipOrShift) {
    // Room above the entry: the menu flips above it and comes back when closed.
    MakeBar(560);
    XMenu* menu = bar->AddMenu(WithItems("&Game", 3));
    EXPECT_FLOAT_EQ(menu->GetRect().y, 560 + 20 + 2);
    const float height = menu->GetRect().height; // 3 × 18 + 3
    EXPECT_FLOAT_EQ(height, 57);
    menu->SetVisible(true);
    // At 582 the menu would reach 639, below the screen's 600. Flipped, it starts at 582 - 57 - 17
    // - 2 = 506 and ends at 563.
    EXPECT_FLOAT_EQ(menu->GetRect().y, 582 - 57 - 17 - 2);
    EXPECT_FALSE(menu->GetVerticalPreference());
    menu->SetVisible(false);
    // The flip lasts for one opening. Closing restores the old y and the downward preference, and
    // puts the saved y back to -1, so the next opening decides afresh.
    EXPECT_FLOAT_EQ(menu->GetRect().y, 582);
    EXPECT_TRUE(menu->GetVerticalPreference());
    EXPECT_FLOAT_EQ(menu->GetSavedY(), -1);
}

// Flipping is not possible here: 322 - 363 - 17 - 2 is -60, above the screen's top. The menu
// slides up instead, as far as it must.
TEST_F(MenuTest, TallMenusShiftToOnePixelAboveTheBottom) {
    MakeBar(300);
    XMenu* menu = bar->AddMenu(WithItems("&Game", 20)); // 363 high, at 322: no room above
    menu->SetVisible(true);
    // The bottom edge lands on 599, which puts the top at 599 - 363 = 236, over the bar. Closing
    // brings the menu back to 322.
    EXPECT_FLOAT_EQ(menu->GetRect().y + menu->GetRect().height, 599);
    menu->SetVisible(false);
    EXPECT_FLOAT_EQ(menu->GetRect().y, 322);
}

TEST_F(MenuTest, SubmenusAtTheRightEdgeOpenLeftOfTheirItem) {
    MakeBar(0, 700);
    XMenu* menu = bar->AddMenu(WithItems("&Tools", 1));
    XMenu* sub = menu->AddSubmenu(WithItems("More", 2));
    menu->SetVisible(true);
    // The bar menu itself does not fit either and is shifted inside.
    EXPECT_LE(menu->GetRect().x + menu->GetRect().width, 800);
    XMenuItem* opener = sub->GetParentItem();
    const XEvent enter = XEvent::Ints(XI_ENTER, nullptr, 0, 0);
    opener->OnInput(&enter);
    // Read while the menu is open, because the bar menu was shifted to the left and its items went
    // with it. Both places of the submenu are measured from this shifted item.
    const XRect item = opener->GetRect();
    EXPECT_FLOAT_EQ(sub->GetRect().x + sub->GetRect().width, item.x);
    EXPECT_FLOAT_EQ(sub->GetRect().y, item.y);
    // Closed, it stands right of its item again.
    menu->SetVisible(false);
    EXPECT_FLOAT_EQ(sub->GetRect().x, item.x + item.width);
}

// The skin's global alpha follows the milliseconds since opening and stops at 240, so a finished
// menu stays slightly translucent instead of reaching 255.
TEST_F(MenuTest, MenusFadeInOver240Milliseconds) {
    XMenu* menu = WithItems("m", 1);
    g_pXDesktop->AddChild(new TestElement(Rect(0, 0, 1, 1), "keep"));
    input.now = 1000;
    menu->SetVisible(true);
    struct Row {
        uint32_t at;
        int alpha; // of the opaque gradient's corners: 255 × global alpha / 256
    };
    // After 100 ms the corner has 255 × 100 / 256 = 99. From 240 ms on it has 255 × 240 / 256 =
    // 239, however late the frame is.
    const Row rows[] = {{1000, 0}, {1100, 99}, {1240, 239}, {5000, 239}};
    for (const Row& r : rows) {
        input.now = r.at;
        r2d.Clear();
        menu->Draw();
        ASSERT_FALSE(Calls().empty());
        ASSERT_GT(Calls()[0].vertexCount, 0);
        EXPECT_EQ(Calls()[0].vertices[0].color.a, r.alpha) << r.at;
        // The global alpha belongs to the skin that all elements draw with. Draw must put it back
        // to full, or whatever is drawn next would fade along with the menu.
        EXPECT_EQ(g_pXSkin->GetAlpha(), 255);
    }
    // No bar or parent menu was given this menu, so the test deletes it.
    delete menu;
}

// A choice reaches the listener with the item as its sender, not the menu, so a listener can tell
// items apart by pointer.
TEST_F(MenuTest, ItemsReportChoicesAndHotkeys) {
    XMenu menu("m");
    menu.SetListener(&listener);
    XMenuItem* quit = menu.AddItem("&Quit[Ctrl+Q]");
    const XEvent up = XEvent::Ints(XI_LUP, nullptr, 0, 0);
    EXPECT_TRUE(quit->OnInput(&up));
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].mType, 5);
    EXPECT_EQ(listener.events[0].mSender, quit);
    // Hidden: the hotkey chooses at once; shown: a click is simulated on the item.
    listener.events.clear();
    const XEvent hot = XEvent::Ints(XI_HOTKEY, nullptr, XKEY_CTRL | 143, 0);
    // The menu has not been shown, so it takes the branch without a simulated click: the event is
    // there as soon as OnInput returns, with no frame in between.
    EXPECT_TRUE(menu.OnInput(&hot));
    EXPECT_EQ(listener.events.size(), 1u);
    const XEvent otherKey = XEvent::Ints(XI_HOTKEY, nullptr, XKEY_CTRL | 144, 0);
    EXPECT_FALSE(menu.OnInput(&otherKey));
    // Leave: 1 → 0 used, 0 unused, 2 kept.
    const XEvent leave = XEvent::Ints(XI_LEAVE, nullptr, 0, 0);
    // State 2 must survive the pointer leaving, since the pointer leaves the opener on its way
    // into the submenu. The highlight of state 1 has no such reason to stay.
    quit->SetState(1);
    EXPECT_TRUE(quit->OnInput(&leave));
    EXPECT_EQ(quit->GetState(), 0);
    EXPECT_FALSE(quit->OnInput(&leave));
    quit->SetState(2);
    EXPECT_TRUE(quit->OnInput(&leave));
    EXPECT_EQ(quit->GetState(), 2);
    // HandlesKey: a key down that is an item's hotkey.
    EXPECT_TRUE(menu.HandlesKey(&hot) == false);
    const XEvent down = XEvent::Ints(XI_KEYDOWN, nullptr, XKEY_CTRL | 143, 0);
    // HandlesKey looks at key-down events, which is why the hotkey event with the same code was
    // refused above. The code must match with its modifier bits: 143 without Ctrl is not this
    // item's hotkey.
    EXPECT_TRUE(menu.HandlesKey(&down));
    const XEvent plainQ = XEvent::Ints(XI_KEYDOWN, nullptr, 143, 0);
    EXPECT_FALSE(menu.HandlesKey(&plainQ));
}

// Moving through the menu steps over separators and inactive items and wraps at both ends. With
// "a", "-", "b" and the inactive "off", the keys can stop at "a" and "b" alone.
TEST_F(MenuTest, ArrowKeysCycleOverSelectableItems) {
    XMenu menu("m");
    XMenuItem* a = menu.AddItem("a");
    menu.AddItem("-");
    XMenuItem* b = menu.AddItem("b");
    XMenuItem* off = menu.AddItem("off");
    off->SetActive(false);
    // Returns whether the menu used the key. A key it has no use for gives false, which leaves it
    // to others.
    auto key = [&](int code) {
        const XEvent e = XEvent::Ints(XI_KEYDOWN, nullptr, code, 0);
        return menu.OnInput(&e);
    };
    // The inactive item is looked at too, so a highlight that landed on it would be reported
    // instead of passing as none.
    auto lit = [&]() -> XMenuItem* {
        for (XMenuItem* i : {a, b, off})
            if (i->GetState() > 0) return i;
        return nullptr;
    };
    EXPECT_TRUE(key(91));
    EXPECT_EQ(lit(), a); // none highlighted: down takes the first
    EXPECT_TRUE(key(91));
    EXPECT_EQ(lit(), b); // the separator is skipped
    EXPECT_TRUE(key(91));
    EXPECT_EQ(lit(), a); // the inactive one too, and it wraps
    EXPECT_TRUE(key(90));
    EXPECT_EQ(lit(), b);
    // With the highlight removed, the up key has no item to start from and must begin at the end
    // of the list.
    b->SetState(0);
    EXPECT_TRUE(key(90));
    EXPECT_EQ(lit(), b);   // none highlighted: up takes the last selectable
    EXPECT_FALSE(key(93)); // no submenu to open
    EXPECT_FALSE(key(92)); // no parent item
    EXPECT_FALSE(key(50));
    // Enter simulates a click on the highlighted item.
    EXPECT_TRUE(key(75));
    // A menu of separators only highlights nothing.
    XMenu empty("e");
    empty.AddItem("-");
    const XEvent down = XEvent::Ints(XI_KEYDOWN, nullptr, 91, 0);
    // The key still counts as used although there is nothing to highlight; the search for a
    // selectable item has to end after one round.
    EXPECT_TRUE(empty.OnInput(&down));
    EXPECT_EQ(empty.GetItem(0)->GetState(), 0);
}

// Arrowing onto an opener shows its submenu, but the highlight enters it with the right key. Left
// undoes that step: the focus returns to the parent menu and the submenu's item is unlit.
TEST_F(MenuTest, RightOpensASubmenuAndLeftGoesBack) {
    MakeBar(0);
    XMenu* menu = bar->AddMenu(WithItems("&Game", 1));
    XMenu* sub = menu->AddSubmenu(WithItems("More", 2));
    g_pXDesktop->SetPopup(menu);
    const XEvent down = XEvent::Ints(XI_KEYDOWN, nullptr, 91, 0);
    // The first press lights "Item"; the second moves on to the opener, which lies below it
    // because AddSubmenu appended it.
    menu->OnInput(&down);
    menu->OnInput(&down);
    XMenuItem* opener = sub->GetParentItem();
    EXPECT_EQ(opener->GetState(), 2);
    EXPECT_TRUE(sub->IsVisible());
    const XEvent right = XEvent::Ints(XI_KEYDOWN, nullptr, 93, 0);
    EXPECT_TRUE(menu->OnInput(&right));
    EXPECT_EQ(g_pXDesktop->GetFocus(), sub);
    EXPECT_EQ(sub->GetItem(0)->GetState(), 1);
    const XEvent left = XEvent::Ints(XI_KEYDOWN, nullptr, 92, 0);
    EXPECT_TRUE(sub->OnInput(&left));
    EXPECT_EQ(g_pXDesktop->GetFocus(), menu);
    EXPECT_EQ(sub->GetItem(0)->GetState(), 0);
    // Left in a bar menu belongs to the bar.
    EXPECT_FALSE(menu->OnInput(&left));
}

TEST_F(MenuTest, TheBarTakes32MenusAndAltWithTheAccessKeyOpensOne) {
    MakeBar(0);
    EXPECT_STREQ(bar->GetText().GetText(), "_XMenuBar_");
    EXPECT_FLOAT_EQ(bar->GetRect().height, 20);
    XMenu* game = bar->AddMenu(WithItems("&Game", 1));
    XMenuBarEntry* entry = bar->EntryOf(game);
    EXPECT_FLOAT_EQ(entry->GetRect().x, 2);
    // The entry is measured by the shown name, 4 glyphs of 7, plus 20. The marker before the G
    // takes no width.
    EXPECT_FLOAT_EQ(entry->GetRect().width, 28 + 20) << "\"Game\" as shown";
    EXPECT_EQ(game->GetParentItem(), entry);
    EXPECT_EQ(game->GetListener(), &listener);
    // The game menu is the first, so these 31 fill the bar to its 32.
    for (int i = 1; i < 32; ++i) bar->AddMenu(WithItems("m", 1));
    auto* extra = WithItems("extra", 1);
    // AddMenu returns the menu even when the bar is full, so the result does not tell whether it
    // was taken. Its missing parent does, and then the caller still owns it.
    EXPECT_EQ(bar->AddMenu(extra), extra);
    EXPECT_EQ(extra->GetParent(), nullptr);
    EXPECT_EQ(extra->GetParentItem(), nullptr);
    delete extra;

    // Alt + G released with the focus elsewhere: the hotkey reaches the bar (the
    // desktop's client) and the entry opens its menu through a simulated click.
    g_pXDesktop->SetClient(nullptr);
    // The bar is taken out of the window and its slot before the desktop gets it, so that it does
    // not hang from two parents.
    host->RemoveChild(bar);
    host->SetChildAt(0, nullptr);
    g_pXDesktop->SetClient(bar);
    // The bar has a new parent of another size, and has to be told so before it fits itself to it.
    bar->OnParentResized();
    input.keysDown = {68};
    input.KeyDown(133); // g
    input.KeyUp(133);
    // Both key events wait for this frame, which reads them while 68, the Alt key, is still held.
    // Alt is let go after it, and two more frames run before the pop-up is looked at.
    Frame(400, 300);
    input.keysDown.clear();
    Frame(400, 300);
    Frame(400, 300);
    EXPECT_EQ(g_pXDesktop->GetPopup(), game);
    EXPECT_TRUE(game->IsVisible());
}

TEST_F(MenuTest, HoveringEntriesSwitchesOnlyWhileASiblingIsOpen) {
    MakeBar(0);
    XMenu* game = bar->AddMenu(WithItems("&Game", 1));
    XMenu* tools = bar->AddMenu(WithItems("&Tools", 1));
    XMenuBarEntry* gameEntry = bar->EntryOf(game);
    XMenuBarEntry* toolsEntry = bar->EntryOf(tools);
    const XEvent enter = XEvent::Ints(XI_ENTER, nullptr, 0, 0);
    // Nothing open: hovering highlights.
    EXPECT_TRUE(toolsEntry->OnInput(&enter));
    // With no menu open, entering an entry just lights it. It is then cleared by hand so that the
    // next part starts from an unlit bar.
    EXPECT_EQ(toolsEntry->GetState(), 1);
    EXPECT_EQ(g_pXDesktop->GetPopup(), nullptr);
    toolsEntry->SetState(0);
    // A press opens; hovering the neighbour switches at once.
    const XEvent press = XEvent::Ints(XI_LDOWN, nullptr, 0, 0);
    EXPECT_TRUE(gameEntry->OnInput(&press));
    EXPECT_EQ(g_pXDesktop->GetPopup(), game);
    EXPECT_EQ(gameEntry->GetState(), 2);
    // Switching closes the old menu completely, entry included, before the new one counts as open:
    // one pop-up, one entry in state 2, and the focus on the new menu so that the keys go there.
    EXPECT_TRUE(toolsEntry->OnInput(&enter));
    EXPECT_EQ(g_pXDesktop->GetPopup(), tools);
    EXPECT_FALSE(game->IsVisible());
    EXPECT_EQ(gameEntry->GetState(), 0);
    EXPECT_EQ(toolsEntry->GetState(), 2);
    EXPECT_EQ(g_pXDesktop->GetFocus(), tools);
    // The bar's right key moves to the next entry, cyclically.
    const XEvent right = XEvent::Ints(XI_KEYDOWN, nullptr, 93, 0);
    // Tools is the last of the two entries, so the right key wraps round to Game.
    EXPECT_TRUE(bar->OnInput(&right));
    EXPECT_EQ(g_pXDesktop->GetPopup(), game);
}

TEST_F(MenuTest, RemovingAMenuTakesItsEntryOffAndClosesTheGap) {
    MakeBar(0);
    XMenu* game = bar->AddMenu(WithItems("&Game", 1));
    XMenu* tools = bar->AddMenu(WithItems("&Tools", 1));
    bar->RemoveMenu(game);
    EXPECT_EQ(bar->EntryOf(game), nullptr);
    // Removing unlinks the menu in both directions and hands it back to the caller, who deletes it
    // below.
    EXPECT_EQ(game->GetParent(), nullptr);
    EXPECT_EQ(game->GetParentItem(), nullptr);
    // Tools moves from behind Game to the first place at x 2.
    EXPECT_FLOAT_EQ(bar->EntryOf(tools)->GetRect().x, 2);
    delete game;
    // Deleting a menu still on the bar takes it off too.
    delete tools;
    // Deleting the menu must clear its place on the bar and its entry as well, or the bar would
    // keep pointers to freed memory.
    EXPECT_EQ(bar->GetMenu(1), nullptr);
    for (int i = 0; i < bar->GetChildSlotCount(); ++i) EXPECT_EQ(bar->GetChildAt(i), nullptr);
    // A resized parent spans the bar again.
    bar->AddMenu(WithItems("&Game", 1));
    host->ResizeBy(-200, 0);
    EXPECT_FLOAT_EQ(bar->GetRect().width, 600);
}

TEST_F(MenuTest, ItemTextsAndHotkeysAreDrawnInTheItemsColours) {
    XMenu menu("m");
    menu.MoveTo(100, 100);
    XMenuItem* save = menu.AddItem("Save[Ctrl+S]");
    struct Row {
        int state;
        bool active;
        std::vector<std::pair<std::string, uint32_t>> texts; // text and colour, in order
    };
    // An inactive item keeps its black but falls to alpha 0x40. A highlighted one draws its label
    // twice, white first and black over it, so the order of the calls matters; its hotkey is drawn
    // once.
    const Row rows[] = {
        {0, true, {{"Save", 0xFF000000u}, {"Ctrl+S", 0xFF000000u}}},
        {0, false, {{"Save", 0x40000000u}, {"Ctrl+S", 0x40000000u}}},
        {1, true, {{"Save", 0xFFFFFFFFu}, {"Save", 0xFF000000u}, {"Ctrl+S", 0xFF000000u}}},
    };
    for (const Row& r : rows) {
        save->SetState(r.state);
        save->SetActive(r.active);
        r2d.Clear();
        save->Draw();
        std::vector<std::pair<std::string, uint32_t>> got;
        for (const auto& c : Calls())
            if (c.kind == VRecording2DInterface::kText) {
                const VColorRef v = c.colour;
                // The recorded bytes are put together as alpha, red, green, blue, the form the
                // table is written in.
                got.emplace_back(c.text,
                                 uint32_t(v.a) << 24 | uint32_t(v.r) << 16 | uint32_t(v.g) << 8 | v.b);
            }
        EXPECT_EQ(got, r.texts) << r.state << r.active;
    }
    // The hotkey text is right-aligned: its right end 4 pixels inside the client area.
    save->SetState(0);
    save->SetActive(true);
    r2d.Clear();
    save->Draw();
    const XRect c = save->GetClientRect();
    // Starts at a value no text can have here, so a hotkey that was never drawn fails the check
    // below.
    float hotkeyX = -1;
    for (const auto& call : Calls())
        if (call.kind == VRecording2DInterface::kText && call.text == "Ctrl+S") hotkeyX = call.p1.x;
    EXPECT_FLOAT_EQ(hotkeyX, c.x + c.width - 42 - 4);
}

TEST_F(MenuTest, AccessKeysAreUnderlinedNeverShownAsTheirMarker) {
    XMenu menu("m");
    menu.MoveTo(100, 100);
    XMenuItem* plain = menu.AddItem("Console");
    XMenuItem* marked = menu.AddItem("Show &Console[F10]");
    // Adds the drawn texts to the list and returns the number of other calls. The unmarked item in
    // the same state gives the number to compare with, so any excess on the marked one is its
    // underline.
    auto draw = [&](XMenuItem* item, std::vector<std::string>& texts) {
        r2d.Clear();
        item->Draw();
        int others = 0;
        for (const auto& c : Calls()) {
            if (c.kind == VRecording2DInterface::kText)
                texts.push_back(c.text);
            else
                ++others;
        }
        return others;
    };
    for (int state : {0, 1}) {
        plain->SetState(state);
        marked->SetState(state);
        std::vector<std::string> plainTexts, markedTexts;
        const int plainOthers = draw(plain, plainTexts);
        const int markedOthers = draw(marked, markedTexts);
        for (const std::string& t : markedTexts) EXPECT_EQ(t.find('>'), std::string::npos) << t;
        ASSERT_FALSE(markedTexts.empty());
        EXPECT_EQ(markedTexts[0], "Show Console") << "state " << state;
        // One underline per drawn text, under the access key's letter.
        EXPECT_GT(markedOthers, plainOthers) << "state " << state;
    }
    // The bar's entries show their menus' names the same way.
    XMenuBar bar(0);
    // This local bar hides the fixture's member and stands without a window; drawing it directly
    // is enough to see the names of its entries.
    bar.AddMenu(new XMenu("&Game"));
    r2d.Clear();
    bar.Draw();
    bool game = false;
    for (const auto& c : Calls())
        if (c.kind == VRecording2DInterface::kText) {
            EXPECT_EQ(c.text.find('>'), std::string::npos) << c.text;
            game |= c.text == "Game";
        }
    EXPECT_TRUE(game);
}

TEST_F(MenuTest, ThroughTheDesktopAPressOpensAndAReleaseOnAnItemChooses) {
    auto* bar = new XMenuBar(0);
    bar->SetListener(&listener);
    // Here the bar is the desktop's client rather than a child of a window, as MakeBar would have
    // it, so the desktop itself finds the entry under the pointer.
    g_pXDesktop->SetClient(bar);
    XMenu* game = bar->AddMenu(new XMenu("&Game"));
    XMenuItem* open = game->AddItem("Open");
    game->AddItem("-");
    XMenuItem* quit = game->AddItem("&Quit[Ctrl+Q]");
    XMenuBarEntry* entry = bar->EntryOf(game);
    const XRect e = entry->GetRect();
    // Hover, then press on the entry: the menu opens as the desktop's pop-up.
    Frame(int(e.x + 5), int(e.y + 5));
    Press(int(e.x + 5), int(e.y + 5));
    Release(int(e.x + 5), int(e.y + 5));
    ASSERT_EQ(g_pXDesktop->GetPopup(), game);
    EXPECT_TRUE(game->IsVisible());
    // Moving over the items highlights them; a release on the separator keeps the menu.
    const XRect o = open->GetRect();
    Frame(int(o.x + 5), int(o.y + 5));
    EXPECT_EQ(open->GetState(), 1);
    const XRect q = quit->GetRect();
    Frame(int(q.x + 5), int(q.y + 5));
    EXPECT_EQ(open->GetState(), 0);
    EXPECT_EQ(quit->GetState(), 1);
    // Pressing and releasing on the quit item chooses it and closes the chain.
    Press(int(q.x + 5), int(q.y + 5));
    // The release is what chooses: the listener gets its event, and the pop-up, the menu and the
    // entry's state all go in the same step.
    Release(int(q.x + 5), int(q.y + 5));
    EXPECT_EQ(g_pXDesktop->GetPopup(), nullptr);
    EXPECT_FALSE(game->IsVisible());
    EXPECT_EQ(entry->GetState(), 0);
    ASSERT_FALSE(listener.events.empty());
    EXPECT_EQ(listener.events.back().mType, 5);
    EXPECT_EQ(listener.events.back().mSender, quit);
    // Opened again, a click outside closes it without a choice.
    listener.events.clear();
    Frame(int(e.x + 5), int(e.y + 5));
    Press(int(e.x + 5), int(e.y + 5));
    Release(int(e.x + 5), int(e.y + 5));
    ASSERT_EQ(g_pXDesktop->GetPopup(), game);
    Frame(700, 500);
    Click(700, 500);
    EXPECT_EQ(g_pXDesktop->GetPopup(), nullptr);
    // The listener may hear other things on the way, so the check is that none of them came from
    // the item, not that nothing was sent.
    for (const XEvent& ev : listener.events) EXPECT_NE(ev.mSender, quit);
    // The arrow keys reach the open menu that has the focus.
    Frame(int(e.x + 5), int(e.y + 5));
    Press(int(e.x + 5), int(e.y + 5));
    Release(int(e.x + 5), int(e.y + 5));
    ASSERT_EQ(g_pXDesktop->GetFocus(), game);
    // The pointer has been moved away from the menu by the time the key is read, so the highlight
    // below can come from the key alone. Down and up each get a frame of their own.
    input.KeyDown(91);
    Frame(700, 500);
    input.KeyUp(91);
    Frame(700, 500);
    EXPECT_EQ(open->GetState(), 1);
}
