// The column list: columns from the caption, rows and their cells, clicks, border drags,
// sorting and the scroll range. The list is at (0, 0, 300, 200): content (4, 4, 292, 192)
// without bars, header 16 high, rows 14.

#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "xgui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xguitest;

namespace {

// Shared fixture: Make builds the list and hooks up the recording listener, and the helpers read
// the rows back in display order. A test calls Make before it uses any of them, since the list
// starts out null.
class ColumnListTest : public DesktopTest {
protected:
    XColumnList* Make(const char* caption = "A|B") {
        // A second Make in the same test destroys the previous list, so row, header and column
        // references taken from it must not be used afterwards.
        list = std::make_unique<XColumnList>(XRect{0, 0, 300, 200}, caption, 14.0f);
        list->SetListener(&listener);
        return list.get();
    }
    // Gives ids by display index. Ids stay with their rows while indices move, so comparing this
    // list shows an insertion, a removal or a sort in one line.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int k = 0; k < list->GetRowCount(); ++k) ids.push_back(list->GetRowAt(k)->GetId());
        return ids;
    }
    // Reads through GetCell without a null check, so it is only for rows whose cell in that column
    // still exists.
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> t;
        for (int k = 0; k < list->GetRowCount(); ++k)
            t.push_back(list->GetRowAt(k)->GetCell(column)->GetText().GetText());
        return t;
    }
    // Hands the event straight to the list with no hit test in between. Coordinates are therefore
    // the window's, with the content's 4 pixel offset included, and the result tells whether the
    // list took the input.
    bool Input(int type, float x, float y) {
        const XEvent e = XEvent::Floats(type, nullptr, x, y);
        return list->OnInput(&e);
    }
    std::unique_ptr<XColumnList> list;
    RecordingListener listener;
};

} // namespace

TEST_F(ColumnListTest, CaptionMakesEqualColumns) {
    Make("A|B");
    const XColumnSet& data = list->GetDataColumns();
    EXPECT_EQ(data.count, 2);
    EXPECT_EQ(data.starts[0], 0.0f);
    // Starts are counted from the content's left edge, not the window's: 292 / 2 columns = 146,
    // which is x = 150 in the window.
    EXPECT_EQ(data.starts[1], 146.0f);
    EXPECT_EQ(data.totalWidth, 292.0f);
    EXPECT_EQ(list->GetHeaderColumns().rowHeight, 16.0f);
    XColumnListRow* header = list->GetHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->IsHeader());
    EXPECT_EQ(list->GetRow(0), header);
    EXPECT_EQ(header->GetCell(0)->GetText(), BLString("A"));
    EXPECT_EQ(header->GetCell(1)->GetText(), BLString("B"));
    EXPECT_EQ(header->GetColor(), ShadeColor(0xFFB0C0D0u, 48));
    EXPECT_EQ(header->GetListener(), list->GetHeaderListener());
    // Nothing under the header: a click there sends nothing.
    list->Draw();
    // y = 25 is 5 below the header, which ends at 20. The press is still consumed, although there
    // is no row to report.
    EXPECT_TRUE(Input(XI_LDOWN, 50, 4 + 16 + 5));
    EXPECT_TRUE(listener.events.empty());
    // An empty caption is one untitled column; a new caption replaces the header.
    Make("");
    EXPECT_EQ(list->GetDataColumns().count, 1);
    list->SetText("x|y|z");
    EXPECT_EQ(list->GetDataColumns().count, 3);
    EXPECT_EQ(list->GetHeader()->GetCell(2)->GetText(), BLString("z"));
    // The replacement header has to take child slot 0 again, because the data rows are expected in
    // the slots from 1 on.
    EXPECT_EQ(list->GetChildAt(0), list->GetHeader());
    // The dialog editor's form: untitled columns.
    XColumnList untitled(XRect{0, 0, 300, 200}, 3, 14.0f);
    EXPECT_EQ(untitled.GetDataColumns().count, 3);
    EXPECT_EQ(untitled.GetHeader()->GetCell(1)->GetText(), BLString(""));
    EXPECT_EQ(untitled.GetHeader()->GetColor(), ShadeColor(0xFFB0C0D0u, 48));
}

TEST_F(ColumnListTest, RowsAndTheirOrder) {
    Make();
    // The display order grows as 1; 1 2; 3 1 2; 3 1 4 2; 3 1 4 2 5. Position -1 means in front of
    // all rows, and 99, which matches no row, appends.
    EXPECT_EQ(list->AddRow(), 1);
    EXPECT_EQ(list->AddRowWithText("two"), 2);
    EXPECT_EQ(list->InsertRowAfter(-1), 3);
    EXPECT_EQ(list->InsertRowAfter(1), 4);
    EXPECT_EQ(list->InsertRowAfter(99), 5);
    EXPECT_EQ(Ids(), (std::vector<int>{3, 1, 4, 2, 5}));
    // The child slots follow the display order, the header first.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(list->GetChildAt(k + 1), list->GetRowAt(k));
    EXPECT_EQ(list->GetRow(2)->GetCell(0)->GetText(), BLString("two"));
    // GetRow looks up by id, with 0 for the header, while GetRowAt takes a display index. Only ids
    // 1 to 5 have been given out here, so 6 yields null.
    EXPECT_EQ(list->GetRow(6), nullptr);
    // Selects by id but reports by index: row 4 is third in 3 1 4 2 5, hence 2.
    list->SelectRowById(4, 1);
    EXPECT_EQ(list->GetSelectedRow(), 2);
    EXPECT_TRUE(list->GetRow(4)->IsSelected());
    // The removed row is not the selected one, yet the selection goes. Row 4 moves from index 2 to
    // 1, so a kept index would point at row 2 instead.
    list->RemoveRow(1);
    EXPECT_EQ(list->GetSelectedRow(), -1);
    EXPECT_EQ(list->GetSelectedColumn(), -1);
    EXPECT_FALSE(list->GetRow(4)->IsSelected());
    EXPECT_EQ(Ids(), (std::vector<int>{3, 4, 2, 5}));
    list->RemoveRow(1); // gone: nothing
    EXPECT_EQ(list->GetRowCount(), 4);
    // With four rows, index 9 is out of range and leaves nothing selected.
    list->SelectCell(9, 0);
    EXPECT_EQ(list->GetSelectedRow(), -1);
    // Ids are not reused until the list is cleared.
    EXPECT_EQ(list->AddRow(), 6);
    list->Clear();
    EXPECT_EQ(list->GetRowCount(), 0);
    // Clear restarts the numbering at 1, so ids kept from before it may name different rows
    // afterwards. The header survives.
    EXPECT_EQ(list->AddRow(), 1);
    EXPECT_NE(list->GetHeader(), nullptr);
}

TEST_F(ColumnListTest, CellsByKind) {
    Make("Name|Button|Check|Edit");
    // The second argument is the column's start as a fraction of the width. Kinds are set before
    // the first AddRow because a row's cells are created from the kinds in force at that moment.
    list->SetColumn(1, 0.25f, XColumnSet::kButton, "Button");
    list->SetColumn(2, 0.5f, XColumnSet::kCheck, "Check");
    list->SetColumn(3, 0.75f, XColumnSet::kEdit, "Edit");
    // For column 0 the title passed here does not reach the header, but the kind does: 7 is none
    // of the control kinds, so the cell becomes a label with alignment 7. The next call names
    // column 4 of a list whose last is 3, and is dropped.
    list->SetColumn(0, 0.0f, 7, "ignored");
    list->SetColumn(4, 0.0f, XColumnSet::kText, "ignored");
    EXPECT_EQ(list->GetHeader()->GetCell(0)->GetText(), BLString("Name"));
    list->AddRow();
    XColumnListRow* row = list->GetRowAt(0);
    auto* label = dynamic_cast<XLabel*>(row->GetCell(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetAlignment(), 7);
    EXPECT_NE(dynamic_cast<XButton*>(row->GetCell(1)), nullptr);
    EXPECT_NE(dynamic_cast<XCheckBox*>(row->GetCell(2)), nullptr);
    EXPECT_NE(dynamic_cast<XEditBox*>(row->GetCell(3)), nullptr);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(row->GetCell(c)->GetColor(), 0xFFB0C0D0u);
        EXPECT_EQ(row->GetCell(c)->GetTextColor(), 0xFF000000u);
        EXPECT_EQ(row->GetCell(c)->GetListener(), &listener);
    }
    // Header cells stay labels.
    EXPECT_NE(dynamic_cast<XLabel*>(list->GetHeader()->GetCell(2)), nullptr);
    // Existing rows keep their cells when a column changes kind.
    list->SetColumn(0, 0.0f, XColumnSet::kCheck, "Name");
    EXPECT_NE(dynamic_cast<XLabel*>(row->GetCell(0)), nullptr);
    list->AddRow();
    EXPECT_NE(dynamic_cast<XCheckBox*>(list->GetRowAt(1)->GetCell(0)), nullptr);
    int index = -1, column = -1;
    // FindCell turns a control back into its display index and column. It covers data rows only,
    // so a header cell is not found, and neither is null.
    EXPECT_TRUE(list->FindCell(list->GetRowAt(1)->GetCell(3), index, column));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(column, 3);
    EXPECT_FALSE(list->FindCell(list->GetHeader()->GetCell(0), index, column));
    EXPECT_FALSE(list->FindCell(nullptr, index, column));
}

TEST_F(ColumnListTest, ListenersOfRowsAndCells) {
    Make();
    list->AddRow();
    RecordingListener other;
    list->SetListener(&other);
    EXPECT_EQ(list->GetListener(), &other);
    // SetListener reaches rows and cells that already exist, not just those added later. The
    // header and its cells are left out: they keep the list's own header listener, which would
    // otherwise lose their events to the owner.
    EXPECT_EQ(list->GetRowAt(0)->GetListener(), &other);
    EXPECT_EQ(list->GetRowAt(0)->GetCell(1)->GetListener(), &other);
    EXPECT_EQ(list->GetHeader()->GetListener(), list->GetHeaderListener());
    EXPECT_EQ(list->GetHeader()->GetCell(0)->GetListener(), list->GetHeaderListener());
    list->AddRow();
    EXPECT_EQ(list->GetRowAt(1)->GetCell(0)->GetListener(), &other);
    // Rows made before the list joins a window hear the window's listener with it.
    auto* table = new XColumnList(XRect{0, 0, 300, 200}, "A|B", 14.0f);
    // The row is made while the table has no listener of its own, so its cells can only get one
    // when AddChild passes the window's down.
    table->AddRow();
    TestWindow window(XRect{0, 0, 400, 400}, "w");
    window.SetListener(&other);
    window.AddChild(table);
    EXPECT_EQ(table->GetListener(), &other);
    EXPECT_EQ(table->GetRowAt(0)->GetCell(1)->GetListener(), &other);
    EXPECT_EQ(table->GetHeader()->GetListener(), table->GetHeaderListener());
}

TEST_F(ColumnListTest, ClicksOnCellsReportRowAndColumn) {
    Make();
    list->AddRowWithText("first");
    list->AddRowWithText("second");
    list->Draw();
    // The header is hit before its cells.
    EXPECT_EQ(list->HitTest(20, 8), list->GetHeader());
    // Second data row: y from 4 + 16 + 14; its label cell in the second column.
    const float x = 4 + 146 + 20, y = 4 + 16 + 14 + 5;
    XElement* hit = list->HitTest(x, y);
    ASSERT_EQ(hit, list->GetRowAt(1)->GetCell(1));
    XEvent down = XEvent::Floats(XI_LDOWN, nullptr, x, y);
    // The event goes to the cell, as the hit test would deliver it, and has to travel up to the
    // list. That is why the notification's sender is the list and not the label.
    EXPECT_TRUE(hit->OnInput(&down));
    XEvent twice = XEvent::Floats(XI_LDOUBLE, nullptr, x, y);
    EXPECT_TRUE(hit->OnInput(&twice));
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[0].mType, XN_CHANGED);
    EXPECT_EQ(listener.events[0].mSender, list.get());
    // The notification says 2 for the second row where GetSelectedRow says 1, so the two values
    // are not interchangeable. The column, 1, counts from zero.
    EXPECT_EQ(listener.events[0].mA.i, 2);
    EXPECT_EQ(listener.events[0].mB.i, 1);
    EXPECT_EQ(listener.events[1].mType, XN_DOUBLECLICK);
    EXPECT_EQ(list->GetSelectedRow(), 1);
    // A click selects the whole row: the column is reported in the event but not kept as selected.
    EXPECT_EQ(list->GetSelectedColumn(), -1);
    // Below the rows: taken, nothing sent. Other input is not the list's.
    EXPECT_TRUE(Input(XI_LDOWN, x, 150));
    EXPECT_EQ(listener.events.size(), 2u);
    EXPECT_FALSE(Input(XI_RDOWN, x, y));
    // The selected row is overlaid when drawn.
    r2d.Clear();
    list->Draw();
    int overlays = 0;
    for (const auto& c : Calls())
        if (c.kind == VRecording2DInterface::kSolidQuad && c.colour == XPainterColour(0x50506070u))
            ++overlays;
    EXPECT_EQ(overlays, 1);
}

TEST_F(ColumnListTest, InnerBorderDragsKeepTheirDistance) {
    Make("A|B|C"); // starts 0, 97.33, 194.67
    list->Draw();
    const XColumnSet& data = list->GetDataColumns();
    const float border = data.starts[1];
    // Presses one pixel right of the second column's start, near enough to take hold of border 1.
    EXPECT_TRUE(Input(XI_LDOWN, 4 + border - 1 + 2, 10));
    EXPECT_EQ(list->GetDraggedBorder(), 1);
    // While a border is held the mouse is confined to the header strip; the release below must
    // give it the full 800 x 600 back.
    EXPECT_EQ(g_pXMouse->GetBounds(), (XRect{4, 4, 292, 16}));
    struct Move {
        float v;
        float start;
    };
    // The neighbours start at 0 and 194.67, and the border must stay 10 away from both. 9 is too
    // close to the left one and 185 exceeds 184.67, so these moves are refused outright: the
    // border stays at 120 and 184 instead of being clamped to the limit.
    const Move moves[] = {{120, 120}, {9, 120}, {11, 11}, {184, 184}, {185, 184}, {60, 60}};
    for (const Move& m : moves) {
        EXPECT_TRUE(Input(XI_MOVE, 4 + m.v, 10));
        EXPECT_FLOAT_EQ(data.starts[1], m.start) << m.v;
        // Header and data rows have separate column sets, and a drag must change both or the
        // titles would drift away from their cells.
        EXPECT_FLOAT_EQ(list->GetHeaderColumns().starts[1], m.start) << m.v;
    }
    EXPECT_TRUE(Input(XI_LUP, 64, 10));
    EXPECT_EQ(list->GetDraggedBorder(), 0);
    EXPECT_EQ(g_pXMouse->GetBounds(), (XRect{0, 0, 800, 600}));
    // Moves without a drag are taken and change nothing.
    EXPECT_TRUE(Input(XI_MOVE, 4 + 100, 10));
    EXPECT_FLOAT_EQ(data.starts[1], 60.0f);
    // A press on the header away from any border starts nothing.
    EXPECT_TRUE(Input(XI_LDOWN, 4 + 30, 10));
    EXPECT_EQ(list->GetDraggedBorder(), 0);
}

TEST_F(ColumnListTest, LastEdgeWidensTheTable) {
    Make();
    list->AddRow();
    list->Draw();
    EXPECT_FALSE(list->GetScrollRange().HasHorizontal());
    // The last column ends at 292 - 2.
    EXPECT_TRUE(Input(XI_LDOWN, 4 + 289, 10));
    EXPECT_EQ(list->GetDraggedBorder(), 2);
    // 404 in the window is 400 in the content, and that becomes the new total width, past the
    // visible 292.
    Input(XI_MOVE, 4 + 400, 10);
    EXPECT_EQ(list->GetDataColumns().totalWidth, 400.0f);
    EXPECT_EQ(list->GetHeaderColumns().totalWidth, 400.0f);
    Input(XI_LUP, 4 + 400, 10);
    list->Draw();
    ASSERT_TRUE(list->GetScrollRange().HasHorizontal());
    // Comes to 122: the 108 pixels that overflow plus the same 14 that the vertical range adds.
    EXPECT_EQ(list->GetScrollRange().GetHorizontalMaximum(), 400 - 292 + 14);
    // Not within 10 of the last column's start.
    list->SetLastEdgeDragging(false);
    // The edge is now at 400 - 2 = 398, so the press is as near to it as the first one was, but no
    // drag starts while edge dragging is off.
    EXPECT_TRUE(Input(XI_LDOWN, 4 + 397, 10));
    EXPECT_EQ(list->GetDraggedBorder(), 0);
}

TEST_F(ColumnListTest, SortingByColumns) {
    Make("Name|Check|Button");
    list->SetColumn(1, 0.33f, XColumnSet::kCheck, "Check");
    list->SetColumn(2, 0.66f, XColumnSet::kButton, "Button");
    const char* names[] = {"b", "A", "c", "a"};
    const bool checks[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        const int id = list->AddRowWithText(names[i]);
        static_cast<XCheckBox*>(list->GetRow(id)->GetCell(1))->SetChecked(checks[i]);
        list->GetRow(id)->SetUserValue(100 + i);
    }
    list->SelectCell(0, 0);
    // The selection is an index, so a sort that runs has to drop it. This one does not run, and
    // index 0 must still be selected after it.
    list->SortByColumn(2, true); // a button column: nothing, not even the selection
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(list->GetSelectedRow(), 0);
    list->SortByColumn(1, true);
    // Unchecked rows come first when ascending. Equal rows keep their order: 2 before 4, then 1
    // before 3.
    EXPECT_EQ(Ids(), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(list->GetSelectedRow(), -1);
    EXPECT_FALSE(list->GetRow(1)->IsSelected());
    list->SortByColumn(1, false);
    // Descending is not the ascending result reversed, which would give 3 1 4 2; ties keep their
    // previous order in this direction too.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 2, 4}));
    list->SortByColumn(0, true);
    // Letter case is ignored, so "A" and "a" are equal and stay in the order the last sort left
    // them, row 2 before row 4. The descending sort below keeps "A" first for the same reason.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"A", "a", "b", "c"}));
    // 101 was set on the second row added, so the user value has moved along with its row.
    EXPECT_EQ(list->GetRowAt(0)->GetUserValue(), 101);
    list->SortByColumn(0, false);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "A", "a"}));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(list->GetChildAt(k + 1), list->GetRowAt(k));
    list->SortByColumn(7, true);
    list->SortByColumn(-1, true);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"c", "b", "A", "a"}));
}

TEST_F(ColumnListTest, VerticalRangeFollowsTheRows) {
    Make();
    // 11 rows: 154 + 16 - 192 + 14 < 0; 12 overflow.
    for (int i = 0; i < 11; ++i) list->AddRow();
    EXPECT_FALSE(list->GetScrollRange().HasVertical());
    const int twelfth = list->AddRow();
    ASSERT_TRUE(list->GetScrollRange().HasVertical());
    // 12 rows give 168 + 16 - 192 + 14 = 6.
    EXPECT_EQ(list->GetScrollRange().GetVerticalMaximum(), 6);
    for (int i = 0; i < 20; ++i) list->AddRow();
    list->Draw(); // 32 rows: total 464 in 192 (no horizontal bar)
    EXPECT_EQ(list->GetScrollRange().GetVerticalMaximum(), 464 - 192);
    list->GetScrollRange().SetVerticalPosition(200);
    list->Draw();
    // Rows scrolled away are not drawn and take no clicks.
    EXPECT_FALSE(list->GetRowAt(0)->IsVisible());
    // At offset 200, row 20 lies 280 - 200 = 80 below the header, within the 176 pixels there. Row
    // 0 ends above that area and row 31 would start at 234, beyond it.
    EXPECT_TRUE(list->GetRowAt(20)->IsVisible());
    EXPECT_FALSE(list->GetRowAt(31)->IsVisible());
    // Removing rows until nothing overflows takes the bar away; the horizontal bar that
    // came with the narrower content keeps it 180 high, so 11 rows still overflow.
    EXPECT_EQ(twelfth, 12);
    // Leaves 11 rows: 154 + 16 - 180 + 14 = 4, still an overflow. With 10 rows it is -10, and the
    // bar goes.
    for (int id = 32; id > 11; --id) list->RemoveRow(id);
    EXPECT_TRUE(list->GetScrollRange().HasVertical());
    list->RemoveRow(11);
    EXPECT_FALSE(list->GetScrollRange().HasVertical());
    list->Clear();
    list->Draw();
    EXPECT_EQ(list->GetScrollRange().GetVerticalMaximum(), 0);
    EXPECT_EQ(list->GetScrollRange().GetVerticalPosition(), 0);
}

TEST_F(ColumnListTest, CellsAndRowsDeletedByTheOwner) {
    Make();
    list->AddRowWithText("x");
    list->AddRowWithText("y");
    list->AddRowWithText("z");
    // A control deleted directly must take itself out of its row. The slot then reads null, and
    // sorting and drawing have to cope with the gap.
    delete list->GetRowAt(0)->GetCell(0);
    EXPECT_EQ(list->GetRowAt(0)->GetCell(0), nullptr);
    list->SortByColumn(0, false);
    list->Draw();
    EXPECT_EQ(list->GetRowAt(2)->GetCell(0), nullptr); // the empty text sorts last descending
    list->SelectCell(1, 0);
    // Deletes the selected row itself, id 2 in the order 3 2 1. The list must drop both its entry
    // and the selection.
    delete list->GetRowAt(1);
    EXPECT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(list->GetSelectedRow(), -1);
    EXPECT_EQ(Ids(), (std::vector<int>{3, 1}));
    list->Draw();
    int index = 0, column = 0;
    // Row 1 still has an empty slot, so a plain pointer comparison would match null to it.
    // FindCell has to turn null down first.
    EXPECT_FALSE(list->FindCell(nullptr, index, column));
}
