// The editor as a person drives it: the "&Edit" entries' keys, a click through the menu
// bar, the toolbar's boxes and buttons clicked where they are drawn.

#include "editor_fixture.h"

#include "Game/scene/undo.h"
#include "editor/framework/toolbar.h"
#include "editor/framework/undodialog.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XListBox.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace {

// Feeds key codes and clicks into the desktop and reads the result from the editor's state. Keys
// go through PressKey and clicks through ClickAt, which aims at an element's drawn rectangle, so
// layout and hit testing are exercised along with the handlers. Both run frames around the input,
// because the desktop takes it up frame by frame. Function keys are numbered on from kKeyF1, so F3
// is kKeyF1 + 2.
constexpr int kKeyF1 = 172;
constexpr int kKeyShift = 64;

class EditorInputTest : public EditorTest {
protected:
    // A key pressed and let go, with Shift held or not; its hotkey is offered at the release.
    void PressKey(int code, bool shift) {
        // Shift must stay in keysDown until the frames that handle the release have run. Let go
        // sooner, F3 with Shift would count as plain F3 and give mode 0x80 instead of 0x1000.
        if (shift) input.keysDown.insert(kKeyShift);
        input.KeyDown(code);
        input.KeyUp(code);
        Frame(700, 300);
        Frame(700, 300);
        input.keysDown.clear();
        Frame(700, 300);
    }
    void ClickAt(const XElement* element) {
        const XRect r = element->GetRect();
        // The middle of the element, cut to whole pixels: x 10 and width 21 give 20.5, so pixel
        // 20.
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }
};

TEST_F(EditorInputTest, TheFunctionKeysOfTheEditEntriesSwitchModes) {
    // Neighbouring rows differ in mode, so each press has to change something. F1 comes last for
    // that reason too: it must lead back from 0x200 to 0x1.
    const struct {
        int key;
        bool shift;
        int32_t mode;
    } keys[] = {
        {kKeyF1 + 1, false, 0x2},   {kKeyF1 + 2, false, 0x80},  {kKeyF1 + 2, true, 0x1000},
        {kKeyF1 + 3, false, 0x4},   {kKeyF1 + 3, true, 0x800},  {kKeyF1 + 4, false, 0x8},
        {kKeyF1 + 4, true, 0x2000}, {kKeyF1 + 5, false, 0x10},  {kKeyF1 + 5, true, 0x4000},
        {kKeyF1 + 6, false, 0x20},  {kKeyF1 + 6, true, 0x100},  {kKeyF1 + 7, false, 0x10000},
        {kKeyF1 + 7, true, 0x8000}, {kKeyF1 + 8, false, 0x200}, {kKeyF1, false, 0x1},
    };
    for (const auto& k : keys) {
        PressKey(k.key, k.shift);
        EXPECT_EQ(editor->GetEditMode(), k.mode)
            << "F" << (k.key - kKeyF1 + 1) << (k.shift ? " with Shift" : "");
    }
}

TEST_F(EditorInputTest, AClickThroughTheMenuBarChoosesAnEditEntry) {
    XMenu* edit = editor->GetEditMenu();
    ClickAt(g_pXFrame->GetMenuBar()->EntryOf(edit));
    ASSERT_EQ(g_pXDesktop->GetPopup(), edit);
    XMenuItem* terrain = nullptr;
    // The wanted text goes through Shown() as well, so both sides treat the access-key marker and
    // the hotkey alike. Empty slots give null and are passed over.
    for (int slot = 0; slot < edit->GetChildSlotCount(); ++slot)
        if (XMenuItem* item = edit->GetItem(slot); item && Shown(*item) == Shown("&Terrain[F2]"))
            terrain = item;
    ASSERT_NE(terrain, nullptr);
    ClickAt(terrain);
    EXPECT_EQ(editor->GetEditMode(), 2);
    EXPECT_EQ(g_pXDesktop->GetPopup(), nullptr) << "the menu closes with the choice";
}

TEST_F(EditorInputTest, TheToolbarsBoxesAndButtonsAnswerClicks) {
    EToolbar* toolbar = editor->GetToolbar();
    // The first click is expected to switch it off, so automatic saving starts out on; the second
    // puts it back for the check at the end.
    ClickAt(toolbar->FindControl("AutoSave"));
    EXPECT_FALSE(editor->IsAutoSaveOn());
    ClickAt(toolbar->FindControl("AutoSave"));
    EXPECT_TRUE(editor->IsAutoSaveOn());
    ClickAt(toolbar->FindControl("LockCamera"));
    EXPECT_TRUE(editor->IsViewLocked());
    ClickAt(toolbar->FindControl("LockCamera"));
    EXPECT_FALSE(editor->IsViewLocked());
    const uint32_t flags = editor->GetViewFlags();
    ClickAt(toolbar->FindControl("Loop Particles"));
    // The exclusive or holds whichever state the box starts in, and also proves that no other view
    // flag changed.
    EXPECT_EQ(editor->GetViewFlags(), flags ^ 0x8000000u);
    // The toolbar's Undo takes back the newest step.
    EUndoDialog::Push(std::make_unique<EUndoEntry>());
    // The entry should go from undo to redo and back: counts of 1 and 0 become 0 and 1, then 1
    // undo step again.
    ASSERT_EQ(EUndoDialog::History().GetUndoCount(), 1);
    ClickAt(editor->GetUndoDialog()->GetToolbarUndo());
    EXPECT_EQ(EUndoDialog::History().GetUndoCount(), 0);
    EXPECT_EQ(EUndoDialog::History().GetRedoCount(), 1);
    ClickAt(editor->GetUndoDialog()->GetToolbarRedo());
    EXPECT_EQ(EUndoDialog::History().GetUndoCount(), 1);
    ClearUndoHistory();
    // In the terrain mode the first mode's buttons take no click.
    editor->SetEditMode(2);
    EXPECT_FALSE(toolbar->FindControl("Delete")->IsActive());
    // Automatic saving was left on by the two clicks above, so a single click that gets through
    // turns it off.
    ClickAt(toolbar->FindControl("AutoSave"));
    EXPECT_FALSE(editor->IsAutoSaveOn()) << "the all-mode boxes still do";
}

} // namespace
