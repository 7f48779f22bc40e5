// The history window: its lists follow the history, its menu items and buttons undo and
// redo (inside the terrain tool's batch mode), and its close button and menu item show
// and hide it with their texts.

#include "editor_fixture.h"

#include "Game/scene/undo.h"
#include "editor/framework/toolbar.h"
#include "editor/framework/undodialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace {

// Notes its undo and redo in the tools' log, so that the batch mode's brackets show.
class NotedEntry : public EUndoEntry {
public:
    // The size is freely chosen and counts towards the history's budget, whatever the entry really
    // holds.
    NotedEntry(const char* name, int size) : mSize(size) { mDescription = name; }
    void Undo() override { EEditorSeam::Note(mDescription.GetText(), "Undo"); }
    void Redo() override { EEditorSeam::Note(mDescription.GetText(), "Redo"); }
    int GetSize() const override { return mSize; }

private:
    int mSize;
};

class UndoDialogTest : public EditorTest {
protected:
    EUndoDialogWindow* window = nullptr;
    // The base class comes first, since the editor asked for its window here is set up there. The
    // large budget keeps the small entries of these tests from being dropped; the budget test
    // lowers it itself.
    void SetUp() override {
        EditorTest::SetUp();
        window = editor->GetUndoDialog();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->GetUndoList(), nullptr) << "undo.xml holds UndoList";
        ASSERT_NE(window->GetRedoList(), nullptr) << "undo.xml holds RedoList";
        q4_undomemory.SetInt(32768);
    }
    // The history and its budget are reached through static functions and a global variable and
    // would outlive the test, so both are put back. The entries go while the editor still exists.
    void TearDown() override {
        ClearUndoHistory();
        q4_undomemory.ResetToDefault();
        EditorTest::TearDown();
    }
    // The history takes ownership of the entry, so tests refer to it afterwards by its name in the
    // lists and in the log.
    static void Push(const char* name, int size = 10) {
        EUndoDialog::Push(std::make_unique<NotedEntry>(name, size));
    }
    // Copies the texts from top to bottom, so that a comparison checks the order of the steps as
    // well.
    static std::vector<std::string> Rows(const XListBox* list) {
        std::vector<std::string> rows;
        for (int i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetItemTextAt(i));
        return rows;
    }
    XElement* Button(const char* name) const { return window->GetHolder()->FindControl(name); }
    // Sends the close notification straight to the window with its dialog as the sender, as if the
    // button had been pressed. The result tells whether the window took the event.
    bool Close() const {
        const XEvent e = XEvent::Ints(XN_CLOSE, window->GetHolder()->GetDialog(), 0, 0);
        return window->OnEvent(&e);
    }
};

TEST_F(UndoDialogTest, TheDialogFileHoldsTheControlsOfTheWindow) {
    const struct {
        const char* name;
        int type;
    } controls[] = {{"UndoList", XCT_LISTBOX},
                    {"RedoList", XCT_LISTBOX},
                    {"Undo", XCT_BUTTON},
                    {"Redo", XCT_BUTTON},
                    {"Clear", XCT_BUTTON}};
    for (const auto& c : controls) {
        XElement* control = Button(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(XControlTypeOf(control), c.type) << c.name;
    }
    XDialog* dialog = window->GetHolder()->GetDialog();
    EXPECT_STREQ(dialog->GetText().GetText(), "History");
    EXPECT_FALSE(dialog->IsVisible());
    // The flags are compared as a whole, so an additional one fails the test too.
    EXPECT_EQ(dialog->GetFlags(), XDialog::kTitle | XDialog::kMovable | XDialog::kCloseButton);
    EXPECT_FLOAT_EQ(dialog->GetRect().x, 0.0f);
    EXPECT_FLOAT_EQ(dialog->GetRect().y, 30.0f);
}

TEST_F(UndoDialogTest, TheListsShowTheStepsAndTheMenuUndoesTheNewestInBatchMode) {
    Push("Place object");
    Push("Move Object");
    EXPECT_EQ(Rows(window->GetUndoList()), (std::vector<std::string>{"Place object", "Move Object"}));
    EXPECT_EQ(window->GetUndoList()->GetSelectedIndex(), 1) << "the newest row is selected";
    // Removes what was noted before, so that the log holds just the lines of the next command.
    Log().clear();
    EXPECT_TRUE(Activate(window, window->GetUndoItem()));
    // The batch mode encloses the step: it is on before the entry's Undo() runs and off again
    // after it.
    EXPECT_EQ(Log(), (std::vector<std::string>{"ETerrainTool SetBatchMode 1", "Move Object Undo",
                                               "ETerrainTool SetBatchMode 0"}));
    EXPECT_EQ(Rows(window->GetUndoList()), (std::vector<std::string>{"Place object"}));
    EXPECT_EQ(Rows(window->GetRedoList()), (std::vector<std::string>{"Move Object"}));
    Log().clear();
    EXPECT_TRUE(Activate(window, window->GetToolbarRedo()));
    EXPECT_EQ(Log(), (std::vector<std::string>{"ETerrainTool SetBatchMode 1", "Move Object Redo",
                                               "ETerrainTool SetBatchMode 0"}));
    EXPECT_EQ(Rows(window->GetUndoList()), (std::vector<std::string>{"Place object", "Move Object"}));
    EXPECT_TRUE(Rows(window->GetRedoList()).empty());
    // The toolbar's Undo does what the menu item does.
    Log().clear();
    EXPECT_TRUE(Activate(window, window->GetToolbarUndo()));
    // Index 0 is the line that switches the batch mode on, so the entry's own line is at 1.
    EXPECT_EQ(Log()[1], "Move Object Undo");
    // A new step drops the undone one and empties "RedoList".
    Push("Delete object");
    EXPECT_TRUE(Rows(window->GetRedoList()).empty());
    EXPECT_EQ(EUndoDialog::History().GetRedoCount(), 0);
}

TEST_F(UndoDialogTest, UndoOnAnEmptyHistoryDoesNothing) {
    Log().clear();
    // The commands count as handled even with nothing to undo or redo. The log stays empty, so the
    // terrain tool's batch mode is not switched on and off for nothing either.
    EXPECT_TRUE(Activate(window, window->GetUndoItem()));
    EXPECT_TRUE(Activate(window, Button("Undo")));
    EXPECT_TRUE(Activate(window, Button("Redo")));
    EXPECT_EQ(Log(), std::vector<std::string>{});
}

TEST_F(UndoDialogTest, TheWindowsButtonsUndoBackToTheChosenRowAndRedoUpToOne) {
    for (const char* name : {"a", "b", "c", "d"}) Push(name);
    XListBox* undo = window->GetUndoList();
    // Row 1 is "b". The chosen row is undone as well, so d, c and b go in that order and "a" is
    // left.
    undo->SelectAt(1, 0);
    Log().clear();
    EXPECT_TRUE(Activate(window, Button("Undo")));
    // One pair of batch mode lines surrounds all three steps, not one pair for each.
    EXPECT_EQ(Log(), (std::vector<std::string>{"ETerrainTool SetBatchMode 1", "d Undo", "c Undo", "b Undo",
                                               "ETerrainTool SetBatchMode 0"}));
    EXPECT_EQ(Rows(undo), (std::vector<std::string>{"a"}));
    EXPECT_EQ(undo->GetSelectedIndex(), 0) << "the last row is selected again";
    XListBox* redo = window->GetRedoList();
    // Undone steps are appended, so the next one to redo is at the bottom of this list. Choosing
    // "c" therefore redoes "b" first, then "c", and leaves "d".
    EXPECT_EQ(Rows(redo), (std::vector<std::string>{"d", "c", "b"}));
    redo->SelectAt(1, 0); // "c": redone after "b"
    Log().clear();
    EXPECT_TRUE(Activate(window, Button("Redo")));
    EXPECT_EQ(Log(), (std::vector<std::string>{"ETerrainTool SetBatchMode 1", "b Redo", "c Redo",
                                               "ETerrainTool SetBatchMode 0"}));
    EXPECT_EQ(Rows(undo), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Rows(redo), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(Activate(window, Button("Clear")));
    EXPECT_TRUE(Rows(undo).empty());
    EXPECT_TRUE(Rows(redo).empty());
    EXPECT_EQ(EUndoDialog::GetCount(), 0);
    EXPECT_EQ(EUndoDialog::History().GetTotal(), 0);
}

TEST_F(UndoDialogTest, TheBudgetDropsTheOldestRows) {
    q4_undomemory.SetInt(1);
    // Two entries of 600 do not fit into the budget of 1 together, so each push drops the one
    // before it. The newest stays.
    for (const char* name : {"a", "b", "c"}) Push(name, 600);
    EXPECT_EQ(Rows(window->GetUndoList()), (std::vector<std::string>{"c"}));
}

TEST_F(UndoDialogTest, TheCloseButtonAndTheMenuItemShowAndHideTheWindowWithTheirTexts) {
    XDialog* dialog = window->GetHolder()->GetDialog();
    XMenuItem* item = window->GetShowItem();
    // A copy, because the item's texts are changed below and the hotkey has to be compared with
    // its first state.
    const std::string hotkey = item->GetHotkeyText().GetText();
    EXPECT_EQ(hotkey, "Ctrl+Shift+Z");
    // The close button: hidden → shown with "Hide ...", then hidden with "Show ...".
    EXPECT_TRUE(Close());
    EXPECT_TRUE(dialog->IsVisible());
    // The expected text goes through the same helper as the item, so both sides are compared in
    // the same form.
    EXPECT_EQ(Shown(*item), Shown("Hide undo h&istory[Ctrl+Shift+Z]"));
    EXPECT_TRUE(Close());
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(Shown(*item), Shown("Show undo h&istory[Ctrl+Shift+Z]"));
    // The menu item: texts without access key or hotkey part; the hotkey stays.
    EXPECT_TRUE(Activate(window, item));
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_STREQ(item->GetText().GetText(), "Hide undo history");
    EXPECT_TRUE(Activate(window, item));
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_STREQ(item->GetText().GetText(), "Show undo history");
    EXPECT_EQ(std::string(item->GetHotkeyText().GetText()), hotkey);
    // Replacing the text must not remove the key itself, or the shortcut would stop working after
    // the first toggle.
    EXPECT_NE(item->GetHotkey(), 0);
    // Other senders are not the window's.
    XButton other(XRect{0, 0, 10, 10}, "x");
    // The window answers false for a control it does not know, which tells the caller that the
    // event was not handled.
    EXPECT_FALSE(Activate(window, &other));
}

} // namespace
