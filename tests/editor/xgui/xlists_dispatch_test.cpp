// The lists as the user meets them: a window on the desktop, the pointer and the button
// read each frame, the controls drawn each frame.

#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XScrollBar.h"
#include "xgui_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace xguitest;

namespace {

class ListsDispatchTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        window = AddWindow(XRect{100, 100, 400, 300});
    }
    // Draws the desktop as a frame does (the bars step while an arrow is held).
    void Draw() { g_pXDesktop->Draw(); }
    // What the lists and cells told, without the desktop's focus notices.
    std::vector<XEvent> Told() const {
        std::vector<XEvent> out;
        for (const XEvent& e : listener.events)
            if (e.mType != XN_FOCUSED) out.push_back(e);
        return out;
    }
    // The pointer goes there first, as a hand moves it, then the button goes down.
    void PressAt(int x, int y) {
        Frame(x, y);
        Press(x, y);
    }
    RecordingWindow* window = nullptr;
    RecordingListener listener;
};

} // namespace

TEST_F(ListsDispatchTest, ListBoxRowsArrowsAndThumb) {
    auto* list = new XListBox(XRect{10, 10, 200, 100}, 0); // at (110, 110)
    window->AddChild(list);
    list->SetListener(&listener);
    for (int i = 0; i < 20; ++i) list->AddItem(("row " + std::to_string(i)).c_str(), i, false);
    XScrollBar* bar = list->GetScrollRange().GetVerticalBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetRect(), (XRect{294, 112, 14, 96}));
    // Row 3 is at 112 + 45.
    Click(150, 112 + 45 + 3);
    EXPECT_EQ(list->GetSelected(), 3);
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_EQ(Told()[0].mA.i, 3);
    // The increment arrow held over several frames.
    input.now = 200000;
    Press(300, 112 + 96 - 3);
    EXPECT_EQ(bar->GetPosition(), 1);
    for (int i = 0; i < 5; ++i) {
        input.now += 40;
        Frame();
        Draw();
    }
    EXPECT_EQ(bar->GetPosition(), 1 + 5 * 2);
    Release(300, 112 + 96 - 3);
    Draw();
    EXPECT_FALSE(bar->IsRepeating());
    // The thumb dragged to the bottom: the mouse stays on the bar meanwhile.
    const XRect thumb = bar->GetThumbRect();
    PressAt(int(thumb.x + 3), int(thumb.y + 3));
    EXPECT_TRUE(bar->IsDragging());
    Frame(300, 1000);
    EXPECT_EQ(g_pXMouse->GetY(), int(bar->GetRect().y + bar->GetRect().height - 1));
    EXPECT_EQ(bar->GetPosition(), bar->GetMaximum());
    Release(300, 1000);
    EXPECT_FALSE(bar->IsDragging());
    Frame(150, 150);
    EXPECT_EQ(g_pXMouse->GetY(), 150);
    // A click now counts the rows scrolled away: 220 pixels, row 14 at the top.
    listener.events.clear();
    Click(150, 112 + 3);
    EXPECT_EQ(list->GetSelected(), 14);
    // Moving the window moves the bars along.
    window->MoveBy(50, 0);
    EXPECT_EQ(bar->GetRect().x, 344.0f);
}

TEST_F(ListsDispatchTest, ColumnListCellsReportThemselves) {
    auto* table = new XColumnList(XRect{10, 10, 300, 200}, "Name|On", 14.0f);
    window->AddChild(table);
    table->SetListener(&listener);
    table->SetColumn(1, 0.5f, XColumnSet::kCheck, "On");
    table->AddRowWithText("first");
    table->AddRowWithText("second");
    Draw();
    // Content at (114, 114); the second row's check box at x 114 + 146.
    auto* box = dynamic_cast<XCheckBox*>(table->GetRowAt(1)->GetCell(1));
    ASSERT_NE(box, nullptr);
    Click(114 + 146 + 5, 114 + 16 + 14 + 5);
    EXPECT_TRUE(box->IsChecked());
    ASSERT_FALSE(Told().empty());
    const XEvent e = Told().back();
    EXPECT_EQ(e.mSender, box);
    int index = -1, column = -1;
    ASSERT_TRUE(table->FindCell(e.mSender, index, column));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(column, 1);
    // A label cell goes through its row to the table.
    listener.events.clear();
    Click(114 + 20, 114 + 16 + 5);
    ASSERT_EQ(Told().size(), 1u);
    EXPECT_EQ(Told()[0].mSender, table);
    EXPECT_EQ(Told()[0].mA.i, 1);
    EXPECT_EQ(Told()[0].mB.i, 0);
    // The header's border dragged with the real mouse: confined to the header strip.
    PressAt(114 + 146, 118);
    EXPECT_EQ(table->GetDraggedBorder(), 1);
    Frame(114 + 100, 300);
    EXPECT_EQ(g_pXMouse->GetY(), 114 + 16 - 1);
    EXPECT_FLOAT_EQ(table->GetDataColumns().starts[1], 100.0f);
    Release(114 + 100, 300);
    EXPECT_EQ(table->GetDraggedBorder(), 0);
}
