// The list box: styles and bars, ids, selection by clicks and keys, drawing, sorting.
// The fixture's font is 7 pixels a character with lines of 14, so rows are 15 apart.

#include "editor/xgui/XListBox.h"
#include "xgui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xguitest;

namespace {

constexpr int kShift = 64, kCtrl = 66;

class ListBoxTest : public DesktopTest {
protected:
    // Client (4, 2, 192, 94) before bars.
    XListBox* Make(int style = 0, std::vector<const char*> texts = {}) {
        list = std::make_unique<XListBox>(XRect{0, 0, 200, 100}, style);
        list->SetListener(&listener);
        for (const char* t : texts) list->AddItem(t, 0, false);
        return list.get();
    }
    // A press (or double click) on row i.
    bool ClickRow(int row, int type = XI_LDOWN) {
        const XRect c = list->GetClientRect();
        const XEvent e = XEvent::Floats(type, nullptr, c.x + 10.0f, c.y + float(row) * 15.0f + 3.0f);
        return list->OnInput(&e);
    }
    std::vector<int> Rows() const {
        std::vector<int> ids;
        for (int i = 0; i < list->GetCount(); ++i) ids.push_back(list->GetIdAt(i));
        return ids;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (int i = 0; i < list->GetCount(); ++i) t.push_back(list->GetItemTextAt(i));
        return t;
    }
    std::vector<std::pair<int, int>> Events() const {
        std::vector<std::pair<int, int>> out;
        for (const XEvent& e : listener.events) out.emplace_back(e.mType, e.mA.i);
        return out;
    }
    std::unique_ptr<XListBox> list;
    RecordingListener listener;
};

using Pairs = std::vector<std::pair<int, int>>;

} // namespace

TEST_F(ListBoxTest, StylesGiveTheAllowedBars) {
    struct Case {
        int style;
        bool horizontal, vertical;
    };
    const Case cases[] = {{0, true, true},   {1, false, false},  {4, false, true},     {8, true, false},
                          {12, true, true},  {13, false, false}, {0x10, false, false}, {0x1C, true, true},
                          {2, false, false}, {6, false, true}};
    for (const Case& c : cases) {
        Make(c.style);
        EXPECT_EQ(list->GetScrollRange().IsHorizontalAllowed(), c.horizontal) << c.style;
        EXPECT_EQ(list->GetScrollRange().IsVerticalAllowed(), c.vertical) << c.style;
    }
    // A new style forbids bars at once and keeps the flags.
    Make(0, std::vector<const char*>(10, "row"));
    ASSERT_TRUE(list->GetScrollRange().HasVertical());
    list->SetStyle(1);
    EXPECT_FALSE(list->GetScrollRange().HasVertical());
    EXPECT_EQ(list->GetStyle(), 1);
    EXPECT_TRUE(list->IsDecorated());
}

TEST_F(ListBoxTest, IdsCountUpAndRemovalsLeaveGaps) {
    Make(0, {"a", "b", "c"});
    EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2}));
    list->Select(0, 0);
    list->RemoveItem(1); // not the selected one: the selection still goes
    EXPECT_EQ(list->GetSelected(), -1);
    EXPECT_EQ(list->AddItem("d", 7, false), 3);
    EXPECT_EQ(Rows(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(list->GetCount(), 3);
    list->RemoveItem(1); // gone already: nothing
    EXPECT_EQ(list->GetCount(), 3);
    // Getters and setters by id and by row.
    EXPECT_EQ(list->GetItemData(3), 7);
    EXPECT_EQ(list->GetItemDataAt(2), 7);
    EXPECT_EQ(list->GetItemData(1), 0);
    EXPECT_EQ(list->GetIdAt(3), -1);
    EXPECT_EQ(list->GetIdAt(-1), -1);
    EXPECT_EQ(list->GetItemText(1), nullptr);
    EXPECT_EQ(list->GetItemTextAt(3), nullptr);
    EXPECT_STREQ(list->GetItemText(2), "c");
    list->SetItemTextAt(1, "C2");
    list->SetItemTextAt(5, "nothing");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "C2", "d"}));
    EXPECT_EQ(list->FindItem("c2"), 2);
    EXPECT_EQ(list->FindItem("b"), -1);
    EXPECT_TRUE(list->SelectByData(7, 0));
    EXPECT_EQ(list->GetSelected(), 3);
    EXPECT_FALSE(list->SelectByData(8, 0));
    EXPECT_EQ(list->GetSelected(), -1);
}

TEST_F(ListBoxTest, LayoutBringsBarsByTheContent) {
    // 5 rows are 75 high, within 94 - 14: no bar; 6 are 90: a bar with range 90 - 94 + 14.
    Make(0, std::vector<const char*>(5, "row"));
    EXPECT_FALSE(list->GetScrollRange().HasVertical());
    EXPECT_EQ(list->GetClientRect(), (XRect{4, 2, 192, 94}));
    list->AddItem("row", 0, false);
    ASSERT_TRUE(list->GetScrollRange().HasVertical());
    EXPECT_EQ(list->GetScrollRange().GetVerticalMaximum(), 10);
    EXPECT_EQ(list->GetScrollRange().GetVerticalBar()->GetRect(), (XRect{184, 2, 14, 96}));
    EXPECT_EQ(list->GetClientRect(), (XRect{4, 2, 180, 94}));
    EXPECT_EQ(list->GetVisibleLines(), 6);
    // A row wider than the content less the vertical bar: the excess in pixels.
    list->AddItem(std::string(27, 'w').c_str(), 0, false); // 189 > 192 - 14
    ASSERT_TRUE(list->GetScrollRange().HasHorizontal());
    EXPECT_EQ(list->GetScrollRange().GetHorizontalMaximum(), 189 - 192 + 14);
    // Removing the wide row takes the bar away again.
    list->RemoveItem(6);
    EXPECT_FALSE(list->GetScrollRange().HasHorizontal());
    list->Clear();
    EXPECT_FALSE(list->GetScrollRange().HasVertical());
    EXPECT_EQ(list->AddItem("again", 0, false), 0);
}

TEST_F(ListBoxTest, ClicksSelectRows) {
    Make(0, {"a", "b", "c"});
    EXPECT_TRUE(ClickRow(1));
    EXPECT_EQ(list->GetSelected(), 1);
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    // Below the last row, and outside the content: taken, nothing sent, selection kept.
    EXPECT_TRUE(ClickRow(4));
    const XEvent outside = XEvent::Floats(XI_LDOWN, nullptr, 1.0f, 1.0f);
    EXPECT_TRUE(list->OnInput(&outside));
    EXPECT_EQ(list->GetSelected(), 1);
    // A double click on the selected row is 8; on another row a change.
    EXPECT_TRUE(ClickRow(1, XI_LDOUBLE));
    EXPECT_TRUE(ClickRow(2, XI_LDOUBLE));
    EXPECT_EQ(Events(), (Pairs{{XN_CHANGED, 1}, {XN_DOUBLECLICK, 1}, {XN_CHANGED, 2}}));
    EXPECT_EQ(listener.events[0].mSender, list.get());
    const XEvent move = XEvent::Floats(XI_MOVE, nullptr, 10.0f, 10.0f);
    EXPECT_FALSE(list->OnInput(&move));
    // An empty list takes a click and sends nothing.
    Make();
    listener.events.clear();
    EXPECT_TRUE(ClickRow(0));
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(list->GetSelectedIndex(), 0);
}

TEST_F(ListBoxTest, ClicksBelowTheTopLineCountScrolledRows) {
    Make(0, std::vector<const char*>(20, "row")); // 300 high in 94: range 220
    list->GetScrollRange().SetVerticalPosition(30);
    ClickRow(0);
    EXPECT_EQ(list->GetSelected(), 2);
    list->Draw();
    EXPECT_EQ(list->GetTopLine(), 2);
    // The wheel reaches the vertical bar.
    const XEvent wheel = XEvent::Ints(XI_WHEEL, nullptr, 0, -120);
    EXPECT_TRUE(list->OnInput(&wheel));
    EXPECT_EQ(list->GetScrollRange().GetVerticalPosition(), 45);
}

TEST_F(ListBoxTest, MultiSelectionByKeys) {
    Make(XListBox::kMultiSelection, {"r0", "r1", "r2", "r3", "r4", "r5"});
    ClickRow(1);
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<int>{1}));
    input.keysDown = {kCtrl};
    ClickRow(4);
    ClickRow(3);
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<int>{1, 4, 3}));
    ClickRow(4); // toggles off
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<int>{1, 3}));
    // Shift between the first and the last chosen: first to the clicked, each once.
    ClickRow(5);
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<int>{1, 3, 5}));
    input.keysDown = {kShift};
    ClickRow(3);
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<int>{1, 2, 3}));
    // Above the first: from the clicked to the last.
    ClickRow(0);
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<int>{0, 1, 2, 3}));
    // Ids that no item has are left out.
    list->RemoveItem(2);
    ClickRow(3); // id 4
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<int>{0, 1, 3, 4}));
    input.keysDown.clear();
    ClickRow(0);
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<int>{0}));
    EXPECT_EQ(list->GetSelected(), -1);
    for (const XEvent& e : listener.events) EXPECT_EQ(e.mA.i, -1);
    // A double click reports the row's id, never 8.
    listener.events.clear();
    ClickRow(0, XI_LDOUBLE);
    EXPECT_EQ(Events(), (Pairs{{XN_CHANGED, 0}}));
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<int>{0}));
}

TEST_F(ListBoxTest, SelectionOperations) {
    Make(XListBox::kMultiSelection, {"a", "b", "c", "d"});
    EXPECT_FALSE(list->SelectAt(4, 0));
    EXPECT_EQ(list->GetSelected(), -1);
    EXPECT_EQ(list->GetSelectionCount(), 0);
    EXPECT_EQ(list->GetSelectedIndex(), 4);
    EXPECT_TRUE(list->SelectAt(1, 0));
    list->Select(3, 1);
    list->Select(2, 1);
    EXPECT_EQ(list->GetSelectionCount(), 3);
    list->SetMultiSelection(1, 2);
    EXPECT_EQ(list->GetSelected(), 3);
    list->SetMultiSelection(1, 7); // another mode: nothing
    EXPECT_EQ(list->GetMultiSelection(), (std::vector<int>{3, 2}));
    // The walk that removes each id it is given visits every one once.
    list->Select(0, 1);
    std::vector<int> visited;
    for (int id = list->GetFirstSelected(); id != -1; id = list->GetNextSelected()) {
        visited.push_back(id);
        list->RemoveItem(id);
    }
    EXPECT_EQ(visited, (std::vector<int>{3, 2, 0}));
    EXPECT_EQ(Rows(), (std::vector<int>{1}));
    // Clear restarts the ids and empties the selection, also in multi-selection mode.
    list->Select(1, 0);
    list->Clear();
    EXPECT_EQ(list->GetSelectionCount(), 0);
    EXPECT_EQ(list->GetFirstSelected(), -1);
    EXPECT_EQ(list->AddItem("new", 0, false), 0);
    // Outside multi-selection mode: one id, and no walk.
    Make(0, {"a", "b"});
    list->Select(1, 0);
    EXPECT_EQ(list->GetSelectionCount(), 1);
    EXPECT_EQ(list->GetFirstSelected(), 1);
    EXPECT_EQ(list->GetNextSelected(), -1);
    EXPECT_TRUE(list->GetMultiSelection().empty());
}

TEST_F(ListBoxTest, SortKeepsIdsWithThePositions) {
    Make(0, {"b", "A", "c"});
    list->Select(0, 0); // the first row
    list->Sort(true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(Rows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(list->GetSelected(), 0);
    EXPECT_STREQ(list->GetItemText(list->GetSelected()), "A");
    list->Sort(false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"c", "b", "A"}));
    // Texts equal without regard to case keep their order, as neighbour swaps leave them.
    Make(0, {"x", "B", "a", "b", "A"});
    list->SetItemData(1, 1), list->SetItemData(3, 3);
    list->Sort(true);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "A", "B", "b", "x"}));
    EXPECT_EQ(list->GetItemDataAt(2), 1);
    EXPECT_EQ(list->GetItemDataAt(3), 3);
    list->Sort(false);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"x", "B", "b", "a", "A"}));
}

TEST_F(ListBoxTest, DrawingRowsSeparatorsAndBands) {
    Make(XListBox::kMultiSelection, {"r0", "--", "r2", "r3", "r4"});
    list->Select(2, 0);
    list->Select(3, 1);
    list->Select(1, 1); // a separator can be selected, but is never filled
    r2d.Clear();
    list->Draw();
    const uint32_t selection = 0xFF000050u;
    std::vector<std::pair<float, float>> bands; // top, bottom of each selection fill
    int lines = 0;
    std::vector<std::string> texts;
    for (const auto& c : Calls()) {
        if (c.kind == VRecording2DInterface::kText) texts.push_back(c.text);
        if (c.kind != VRecording2DInterface::kSolidQuad || !(c.colour == XPainterColour(selection))) continue;
        if (c.p2.y - c.p1.y == 1.0f)
            ++lines;
        else
            bands.emplace_back(c.p1.y, c.p2.y);
    }
    // Row 2 from y 2 + 30, 14 high, and row 3 each join the row above (ids 1 and 2 are
    // chosen), one pixel higher.
    EXPECT_EQ(bands, (std::vector<std::pair<float, float>>{{31, 46}, {46, 61}}));
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"r0", "r2", "r3", "r4"}));
    // The separator line: at half the line height, across the content.
    bool found = false;
    for (const auto& c : Calls())
        if (c.kind == VRecording2DInterface::kSolidQuad && c.p1.y == 2 + 15 + 7 && c.p1.x == 3 &&
            c.p2.x >= 197)
            found = true;
    EXPECT_TRUE(found);
    // A plain list shows no selection.
    list->SetStyle(XListBox::kPlain | XListBox::kMultiSelection);
    r2d.Clear();
    list->Draw();
    for (const auto& c : Calls())
        if (c.kind == VRecording2DInterface::kSolidQuad && c.colour == XPainterColour(selection))
            EXPECT_EQ(c.p2.y - c.p1.y, 1.0f);
}

TEST_F(ListBoxTest, AnEmptyListDrawsItsGroundOnly) {
    Make();
    r2d.Clear();
    list->Draw();
    // The gradient (one quad) and the bevel's edges: no text, no fill of its own colour.
    ASSERT_FALSE(Calls().empty());
    for (const auto& c : Calls()) {
        EXPECT_NE(c.kind, VRecording2DInterface::kText);
        EXPECT_FALSE(c.colour == XPainterColour(list->GetSelectionColor()));
    }
}

TEST_F(ListBoxTest, TextColoursOfRows) {
    Make(0, {"plain", "picked"});
    list->AddItem("marked", 0, true);
    list->AddItem("marked too", 0, true);
    list->Select(1, 0);
    list->Select(3, 0);
    list->Select(1, 0);
    r2d.Clear();
    list->Draw();
    std::vector<std::string> texts;
    std::vector<VColorRef> colours;
    for (const auto& c : Calls())
        if (c.kind == VRecording2DInterface::kText) texts.push_back(c.text), colours.push_back(c.colour);
    EXPECT_EQ(texts, (std::vector<std::string>{"plain", "picked", "marked", "marked too"}));
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours[0], XFontColour(0xFF000000u));
    EXPECT_EQ(colours[1], XFontColour(XListBox::kSelectedTextColour));
    EXPECT_EQ(colours[2], XFontColour(XListBox::kHighlightColour));
    // Highlighted and selected: still the highlight colour.
    list->Select(3, 0);
    r2d.Clear();
    list->Draw();
    for (const auto& c : Calls())
        if (c.kind == VRecording2DInterface::kText && c.text == "marked too")
            EXPECT_EQ(c.colour, XFontColour(XListBox::kHighlightColour));
}

TEST_F(ListBoxTest, OnlyVisibleRowsAreDrawn) {
    Make(0);
    for (int i = 0; i < 1000; ++i) list->AddItem(std::to_string(i).c_str(), i, false);
    list->GetScrollRange().SetVerticalPosition(15 * 500 + 5);
    r2d.Clear();
    list->Draw();
    std::vector<std::string> texts;
    for (const auto& c : Calls())
        if (c.kind == VRecording2DInterface::kText) texts.push_back(c.text);
    // 5 pixels into row 500: rows 500 to 506 reach into the 94 pixels.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "500");
    EXPECT_EQ(texts.back(), "506");
    EXPECT_EQ(list->GetTopLine(), 500);
}

TEST_F(ListBoxTest, LargeLists) {
    Make(0);
    for (int i = 0; i < 100000; ++i) list->AddItem("item", i, false);
    EXPECT_EQ(list->GetCount(), 100000);
    EXPECT_EQ(list->GetScrollRange().GetVerticalMaximum(), 100000 * 15 - 94 + 14);
    EXPECT_TRUE(list->SelectAt(99999, 0));
    EXPECT_EQ(list->GetItemData(list->GetSelected()), 99999);
    const std::string longText(10000, 'x');
    const int id = list->AddItem(longText.c_str(), 0, false);
    EXPECT_EQ(list->GetScrollRange().GetHorizontalMaximum(), 70000 - 192 + 14);
    list->SetItemText(id, "short");
    list->Layout();
    EXPECT_FALSE(list->GetScrollRange().HasHorizontal());
}
