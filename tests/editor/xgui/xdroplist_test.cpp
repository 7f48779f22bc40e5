/*
 * Exercises the drop-down list both by direct calls and by input sent through the desktop. A list
 * owns a pop-up that becomes a desktop child while open; a press on one of its items selects the
 * item, closes the pop-up and tells the listener. Items have two kinds of number: an id that is
 * fixed when the item is added, and a position that shifts as earlier items are removed. Geometry
 * is checked against the fixture's font sizes, and drawing against the recorded 2D calls.
 */
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XScrollBar.h"
#include "re_dodeziz/xml.h"
#include "tests/editor/xgui/xgui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xguitest;

namespace {

// The fixture's fonts: lines 14 high (a pitch of 15), glyphs 7 wide.
constexpr float kPitch = 15.0f;

// Adds to the desktop fixture one recording listener, shared by the lists made with AddList, so
// its event count covers all of them within a test.
class DropListTest : public DesktopTest {
protected:
    RecordingListener listener;

    // The list becomes a desktop child and reports to the listener. With the default rectangle its
    // field ends at y = 120, which is where the pop-up starts.
    XDropList* AddList(const char* caption, XRect rect = XRect{100, 100, 120, 20}) {
        auto* list = new XDropList(rect, caption);
        g_pXDesktop->AddChild(list);
        list->SetListener(&listener);
        return list;
    }
    // Walks by position rather than by id, so gaps left by removed items do not matter.
    static std::vector<std::string> Texts(const XDropList& list) {
        std::vector<std::string> t;
        for (int i = 0; i < list.GetCount(); ++i) t.push_back(list.GetItemTextAt(i));
        return t;
    }
    // A press on the pop-up list's line (0 at the client top).
    bool PressLine(XDropList* list, int line) {
        const XRect c = list->GetPopup()->GetClientRect();
        const XEvent e = XEvent::Floats(XI_LDOWN, g_pXDesktop, c.x + 5, c.y + kPitch * float(line) + 3);
        return list->GetPopup()->OnInput(&e);
    }
    // The point lies outside the lists made by AddList. That does not matter, because the tests
    // hand the event to the list directly.
    static XEvent Press() { return XEvent::Floats(XI_LDOWN, g_pXDesktop, 0, 0); }
};

TEST_F(DropListTest, TheCaptionSplitsIntoItems) {
    struct Row {
        const char* caption;
        std::vector<std::string> items;
    };
    // An empty part at the start or in the middle makes an empty item, while a bar at the very end
    // adds none. An empty caption gives no items rather than one empty item.
    const Row rows[] = {
        {"a|b|c", {"a", "b", "c"}},
        {"a||b", {"a", "", "b"}},
        {"a|b|", {"a", "b"}},
        {"|a", {"", "a"}},
        {"", {}},
        {"one", {"one"}},
    };
    for (const Row& r : rows) {
        XDropList list(XRect{0, 0, 100, 20}, r.caption);
        EXPECT_EQ(Texts(list), r.items) << r.caption;
        EXPECT_EQ(list.GetCount(), int(r.items.size())) << r.caption;
        // Ids are handed out from 0, so after the caption is split the next one equals the number
        // of items.
        EXPECT_EQ(list.GetNextId(), int(r.items.size())) << r.caption;
        EXPECT_EQ(list.GetSelected(), -1) << r.caption;
    }
}

TEST_F(DropListTest, ThePopupGrowsToEightLinesThenScrolls) {
    struct Row {
        int items;
        float height;
        int maximum;
    };
    // The height is the line count times 15 plus 8: 53 for three items and 128 for eight. Twelve
    // items stay at 128, and the four lines that do not fit give a scroll range of 4 * 15 = 60.
    const Row rows[] = {
        {3, 3 * kPitch + 8, 0}, {8, 8 * kPitch + 8, 0}, {12, 8 * kPitch + 8, int(4 * kPitch)}};
    for (const Row& r : rows) {
        XDropList list(XRect{0, 0, 100, 20}, "");
        for (int i = 0; i < r.items; ++i) list.AddItem("x", 0);
        XDropListPopup* p = list.GetPopup();
        EXPECT_EQ(p->GetRect().height, r.height) << r.items;
        // The pop-up starts at y = 20 under the field and its client area is inset by 4. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        EXPECT_EQ(p->GetClientRect(), (XRect{4, 24, 100 - 22, r.height - 8})) << r.items;
        // The bar begins 2 to the right of the client area, 4 + 78 + 2 = 84, and ends at 98,
        // inside the width of 100.
        EXPECT_EQ(p->GetScrollBar()->GetRect(), (XRect{84, 25, 14, r.height - 8})) << r.items;
        p->Draw();
        EXPECT_EQ(p->GetScrollBar()->GetMaximum(), r.maximum) << r.items;
    }
}

TEST_F(DropListTest, ALongTextWidensThePopupWhichNeverNarrows) {
    XDropList list(XRect{0, 0, 100, 20}, "short");
    EXPECT_EQ(list.GetPopup()->GetRect().width, 100);
    const int id = list.AddItem("a text wider than the list", 0);
    // The 26 characters at 7 each already exceed the field's width of 100, so the text plus a
    // margin of 25 decides the width.
    const float wide = g_pXDesktop->GetFont(1)->GetTextWidth("a text wider than the list") + 25;
    EXPECT_EQ(list.GetPopup()->GetRect().width, wide);
    EXPECT_TRUE(list.RemoveItem(id));
    list.AddItem("b", 0);
    list.Clear();
    EXPECT_EQ(list.GetPopup()->GetRect().width, wide);
    // There were never more than two items at once, and that height stays even after Clear has
    // emptied the list.
    EXPECT_EQ(list.GetPopup()->GetRect().height, 2 * kPitch + 8);
}

TEST_F(DropListTest, APressOpensAndAPickSelectsClosesAndTells) {
    XDropList* empty = AddList("");
    const XEvent press = Press();
    EXPECT_TRUE(empty->OnInput(&press));
    // A list without items takes the press but has nothing to open.
    EXPECT_FALSE(empty->IsPopupOpen());

    XDropList* list = AddList("a|b|c");
    EXPECT_TRUE(list->OnInput(&press));
    ASSERT_TRUE(list->IsPopupOpen());
    EXPECT_EQ(list->GetPopup()->GetParent(), g_pXDesktop);
    EXPECT_EQ(list->GetPopup()->GetRect().x, 100);
    EXPECT_EQ(list->GetPopup()->GetRect().y, 120);
    EXPECT_TRUE(PressLine(list, 1));
    EXPECT_EQ(list->GetSelected(), 1);
    EXPECT_FALSE(list->IsPopupOpen());
    // Closing detaches the pop-up from the desktop without destroying it; the list opens the same
    // one again further down.
    EXPECT_EQ(list->GetPopup()->GetParent(), nullptr);
    ASSERT_EQ(listener.events.size(), 1u);
    EXPECT_EQ(listener.events[0].mType, 10);
    // The sender is the list and not the pop-up that received the press, so a listener needs to
    // know just the control it was attached to.
    EXPECT_EQ(listener.events[0].mSender, list);
    EXPECT_EQ(listener.events[0].mA.i, 1);
    // The selected line again: told again.
    list->OpenPopup();
    EXPECT_TRUE(PressLine(list, 1));
    EXPECT_EQ(listener.events.size(), 2u);
    // A press on the field closes an open list without a pick.
    list->OpenPopup();
    EXPECT_TRUE(list->OnInput(&press));
    EXPECT_FALSE(list->IsPopupOpen());
    EXPECT_EQ(listener.events.size(), 2u);
    // Other input is declined, a double click among it.
    const XEvent twice = XEvent::Floats(XI_LDOUBLE, g_pXDesktop, 0, 0);
    EXPECT_FALSE(list->OnInput(&twice));
    // Changes made in code tell nothing.
    list->Select(2);
    list->SelectAt(0);
    EXPECT_EQ(listener.events.size(), 2u);
}

TEST_F(DropListTest, PressesInsideBelowTheItemsAndOnTheBorder) {
    XDropList* list = AddList("a|b|c|d");
    // Removing from the end leaves ids 0 and 1 at positions 0 and 1.
    list->RemoveItem(3);
    list->RemoveItem(2);
    list->OpenPopup();
    // The list keeps its four lines: below the second item nothing happens.
    EXPECT_TRUE(PressLine(list, 3));
    EXPECT_TRUE(list->IsPopupOpen());
    EXPECT_EQ(list->GetSelected(), -1);
    EXPECT_TRUE(listener.events.empty());
    // The border outside the client area closes on a press and declines the rest.
    const XRect r = list->GetPopup()->GetRect();
    // One pixel in from the corner is within the border of 4, so the point is on the pop-up but
    // outside its client area.
    const XEvent move = XEvent::Floats(XI_MOVE, g_pXDesktop, r.x + 1, r.y + 1);
    EXPECT_FALSE(list->GetPopup()->OnInput(&move));
    const XEvent border = XEvent::Floats(XI_LDOWN, g_pXDesktop, r.x + 1, r.y + 1);
    EXPECT_TRUE(list->GetPopup()->OnInput(&border));
    EXPECT_FALSE(list->IsPopupOpen());
    EXPECT_TRUE(listener.events.empty());
}

TEST_F(DropListTest, TheHoverLineStaysAndIsHighlightedInsteadOfTheSelection) {
    XDropList* list = AddList("a|b|c");
    list->Select(0);
    list->OpenPopup();
    // Draws the pop-up into a cleared recording and collects the texts drawn in white, the colour
    // that marks the highlighted line.
    auto highlighted = [&] {
        r2d.Clear();
        list->GetPopup()->Draw();
        std::vector<std::string> lit;
        for (const auto& call : Calls())
            if (call.kind == VRecording2DInterface::kText && call.colour == XPainterColour(0xFFFFFFFFu))
                lit.push_back(call.text);
        return lit;
    };
    EXPECT_EQ(highlighted(), (std::vector<std::string>{"a"}));
    const XRect c = list->GetPopup()->GetClientRect();
    const XEvent move = XEvent::Floats(XI_MOVE, g_pXDesktop, c.x + 2, c.y + 2 * kPitch + 1);
    EXPECT_TRUE(list->GetPopup()->OnInput(&move));
    EXPECT_EQ(list->GetPopup()->GetHoverLine(), 2);
    list->ClosePopup();
    EXPECT_EQ(list->GetPopup()->GetHoverLine(), 2);
    list->OpenPopup();
    // The selection is still item 0, yet the remembered hover line is the one highlighted after
    // reopening.
    EXPECT_EQ(highlighted(), (std::vector<std::string>{"c"}));
}

TEST_F(DropListTest, TextsAreDrawnInFixedColours) {
    XDropList* list = AddList("first|second");
    // Whatever colour another control left in the fonts.
    g_pXDesktop->GetFont(0)->SetColor(0xFF00FF00u);
    list->SelectAt(1);
    r2d.Clear();
    list->Draw();
    // Points into the recording, so the entries are read before the next Clear empties it.
    std::vector<const VRecording2DInterface::Call*> texts;
    for (const auto& call : Calls())
        if (call.kind == VRecording2DInterface::kText) texts.push_back(&call);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "second");
    EXPECT_EQ(texts[0]->colour, XPainterColour(0xFF000000u));
    // The text starts 5 to the right of the field's left edge at 100.
    EXPECT_FLOAT_EQ(texts[0]->p1.x, 105);
    // Nothing selected: an empty field with its button.
    list->Select(-1);
    r2d.Clear();
    list->Draw();
    for (const auto& call : Calls()) EXPECT_NE(call.kind, VRecording2DInterface::kText);
    // The button is recognised by its texture, which makes the check independent of where the
    // arrow is drawn.
    bool arrow = false;
    for (const auto& call : Calls())
        arrow = arrow || call.texture == g_pXSkin->GetBitmap(XSkin::kArrowDown).GetTexture();
    EXPECT_TRUE(arrow);
}

TEST_F(DropListTest, IdsPositionsAndLookups) {
    XDropList list(XRect{0, 0, 100, 20}, "zero|one|two");
    // Set by id here and read by position further down, to show that the value stays with its item
    // when the positions shift.
    list.SetItemData(1, 0xDEADBEEFu);
    EXPECT_EQ(list.GetItemData(1), 0xDEADBEEFu);
    EXPECT_TRUE(list.RemoveItem(0));
    EXPECT_FALSE(list.RemoveItem(0));
    // Positions follow the ids that are left.
    EXPECT_STREQ(list.GetItemTextAt(0), "one");
    EXPECT_EQ(list.GetItemDataAt(0), 0xDEADBEEFu);
    // With id 0 gone, position 1 is the item with id 2.
    list.SetItemTextAt(1, "TWO");
    EXPECT_STREQ(list.GetItemText(2), "TWO");
    // The search ignores case and returns the id 2, not the position 1. The removed text is no
    // longer found.
    EXPECT_EQ(list.FindItem("two"), 2);
    EXPECT_EQ(list.FindItem("zero"), -1);
    // Unknown ids and positions: nothing set, nothing found.
    list.SetItemText(7, "x");
    list.SetItemData(-1, 5);
    list.SetItemTextAt(2, "y");
    EXPECT_EQ(list.GetItemText(0), nullptr);
    EXPECT_EQ(list.GetItemTextAt(2), nullptr);
    EXPECT_EQ(list.GetItemTextAt(-1), nullptr);
    EXPECT_EQ(list.GetItemData(7), 0u);
    EXPECT_EQ(list.GetItemDataAt(5), 0u);
    EXPECT_TRUE(list.Select(2));
    // A failed selection is not ignored: it clears the selection made just before. SelectAt
    // behaves the same for a position past the end.
    EXPECT_FALSE(list.Select(0));
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_TRUE(list.SelectAt(1));
    // SelectAt takes a position, while GetSelected answers with the id.
    EXPECT_EQ(list.GetSelected(), 2);
    EXPECT_FALSE(list.SelectAt(list.GetCount()));
    EXPECT_EQ(list.GetSelected(), -1);
    list.Select(1);
    EXPECT_TRUE(list.RemoveItem(1));
    EXPECT_EQ(list.GetSelected(), -1);
    // Ids are never reused, not even after a clear.
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // Ids 0 to 2 were used by the caption, so numbering goes on at 3 although the list is empty.
    EXPECT_EQ(list.AddItem("new", 0), 3);
}

TEST_F(DropListTest, SortingMovesTextsAndValuesUnderFixedIds) {
    struct Row {
        const char* caption;
        bool ascending;
        std::vector<std::string> sorted;
    };
    const Row rows[] = {
        {"b|A|c", true, {"A", "b", "c"}},
        {"b|A|c", false, {"c", "b", "A"}},
        // Texts equal but for case keep their order.
        {"b|a|A", true, {"a", "A", "b"}},
        {"A|a", true, {"A", "a"}},
    };
    for (const Row& r : rows) {
        XDropList list(XRect{0, 0, 100, 20}, r.caption);
        // Stores each text's first letter as its value, so a text and value that part during the
        // sort show up below. Counting ids from 0 works because nothing has been removed.
        for (int id = 0; id < list.GetCount(); ++id) list.SetItemData(id, uint32_t(list.GetItemText(id)[0]));
        list.Sort(r.ascending);
        EXPECT_EQ(Texts(list), r.sorted) << r.caption;
        for (int id = 0; id < list.GetCount(); ++id)
            EXPECT_EQ(list.GetItemData(id), uint32_t(list.GetItemText(id)[0])) << r.caption;
    }
    // The selection follows its text; an open list stays open.
    XDropList* list = AddList("b|A|c");
    list->Select(0);
    list->OpenPopup();
    list->Sort(true);
    // The order becomes A, b, c. The selected "b" moves from id 0 to id 1, and the selected id
    // changes with it.
    EXPECT_EQ(list->GetSelected(), 1);
    EXPECT_STREQ(list->GetItemText(1), "b");
    EXPECT_TRUE(list->IsPopupOpen());
}

TEST_F(DropListTest, ThroughTheDesktopAClickOpensAndAClickPicks) {
    XDropList* list = AddList("red|green|blue");
    // The point is inside the field, which spans 100 to 220 across and 100 to 120 down.
    Click(150, 110);
    ASSERT_TRUE(list->IsPopupOpen());
    const XRect c = list->GetPopup()->GetClientRect();
    Click(int(c.x + 10), int(c.y + 2 * kPitch + 5));
    EXPECT_FALSE(list->IsPopupOpen());
    // The pop-up has left the desktop by now, so neither focus nor hover may still refer to it, or
    // later input would be sent to a closed list.
    EXPECT_NE(g_pXDesktop->GetFocus(), list->GetPopup());
    EXPECT_NE(g_pXDesktop->GetHover(), list->GetPopup());
    EXPECT_EQ(list->GetSelected(), 2);
    ASSERT_FALSE(listener.events.empty());
    EXPECT_EQ(listener.events.back().mType, 10);
    EXPECT_EQ(listener.events.back().mA.i, 2);
}

TEST_F(DropListTest, ADeletedOpenListLeavesTheDesktop) {
    XDropList* list = AddList("a|b");
    list->OpenPopup();
    // Kept for comparing addresses; after the delete it must not be dereferenced.
    XDropListPopup* popup = list->GetPopup();
    delete list;
    for (int i = 0; i < g_pXDesktop->GetChildSlotCount(); ++i) EXPECT_NE(g_pXDesktop->GetChildAt(i), popup);
}

TEST_F(DropListTest, DialogFilesMakeDropLists) {
    BLXmlDocument doc;
    const std::string x = "<dialog w=\"200\" h=\"200\"><droplist name=\"d\" caption=\"x|y\" active=\"1\" "
                          "x=\"1\" y=\"2\" w=\"90\" "
                          "h=\"20\"/></dialog>";
    ASSERT_TRUE(doc.Parse(x.data(), x.size()));
    XDialogHolder holder;
    // Supplies the window that ReadDialog then fills from the document in memory.
    holder.Load("", "t", nullptr, 1, 0, 0);
    ASSERT_TRUE(holder.ReadDialog(doc, "mem"));
    auto* d = dynamic_cast<XDropList*>(holder.FindControl("d"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(XControlTypeOf(d), XCT_DROPLIST);
    // The caption attribute is split on bars in the same way as a caption given to the
    // constructor.
    EXPECT_EQ(Texts(*d), (std::vector<std::string>{"x", "y"}));
    // The holder is local to this test and not part of the fixture, so it is emptied here while
    // the desktop still exists.
    holder.Free();
}

} // namespace
