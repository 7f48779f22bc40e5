// The toolbar: where it and its controls sit, which controls each mode enables, the
// host of the tool menu bar, and the widget classes' colours before any control exists.

#include "editor_fixture.h"

#include "editor/framework/toolbar.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XListBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

using namespace editortest;
using namespace xguitest;

namespace {

// The synthetic font: every glyph 7 wide, lines 14 high.
constexpr float kGlyph = 7.0f, kLine = 14.0f;

TEST_F(EditorTest, TheToolbarLiesAlongTheBottomWithItsControlsInRows) {
    EToolbar* toolbar = editor->GetToolbar();
    EXPECT_STREQ(toolbar->GetWindow()->GetText().GetText(), "Toolbar");
    EXPECT_EQ(toolbar->GetWindow()->GetFlags(), 0);
    // On the 800-point screen the controls take two rows: the first along the bottom, the
    // rest from "Loop Particles" on (which would end at 817) in the row above.
    EXPECT_EQ(toolbar->GetRowCount(), 2);
    // Two rows of 27 points give the height of 54, so the window's top edge is at 546.
    EXPECT_EQ(toolbar->GetWindow()->GetRect(), (XRect{0, 600 - 54, 800, 54}));
    // Each x follows from the control before it: that one's x and width plus a gap of 5. "Delete"
    // is 6 * 7 + 20 = 62 wide at 118, which puts "Copy" at 185. The '&' and the blanks of the
    // first text count as characters too: 13 * 7 + 20 = 111, so "Delete" starts at 2 + 111 + 5. A
    // mask of -1 has all bits set and so matches each mode, while 0x10001 holds the bits of modes
    // 1 and 0x10000.
    const struct {
        const char* text;
        float x;
        int row;
        int32_t mask;
    } controls[] = {
        {" &Hide/Show  ", 2, 0, 1},
        {"Delete", 118, 0, 1},
        {"Copy", 185, 0, 1},
        {"Paste", 238, 0, 1},
        {"Properties", 298, 0, 1},
        {"Map/Cam bounds", 393, 0, -1},
        {"Snap Angles", 516, 0, 0x10001},
        {"AutoSave", 618, 0, -1},
        {"Loop Particles", 2, 1, -1},
        {"LockCamera", 125, 1, -1},
        {"Lights: Game", 220, 1, -1},
        {"Reset Angles", 329, 1, -1},
        {"Undo", 438, 1, -1},
        {"Redo", 491, 1, -1},
    };
    // A differing count must end the test here, because the loop indexes the table with the
    // toolbar's own count.
    ASSERT_EQ(toolbar->GetCount(), int(std::size(controls)));
    for (int i = 0; i < toolbar->GetCount(); ++i) {
        const auto& c = controls[i];
        const XElement* control = toolbar->GetControl(i);
        EXPECT_STREQ(control->GetText().GetText(), c.text);
        const XRect r = control->GetRect();
        // Width: the text's + 20; centred in its row's 27 points.
        EXPECT_FLOAT_EQ(r.x, c.x) << c.text;
        EXPECT_FLOAT_EQ(r.width, float(std::strlen(c.text)) * kGlyph + 20.0f) << c.text;
        // Rows are counted upwards from the bottom of the screen: row 0 starts at 573 and row 1 at
        // 546. A control 20 high is centred there, which gives y = 576.5 and 549.5.
        const float rowTop = 600.0f - 27.0f * float(c.row + 1);
        EXPECT_FLOAT_EQ(r.y, rowTop + 13.5f - (kLine + 6.0f) / 2.0f) << c.text;
        if (dynamic_cast<const XButton*>(control)) EXPECT_FLOAT_EQ(r.height, kLine + 6.0f) << c.text;
        EXPECT_EQ(toolbar->GetMask(i), c.mask) << c.text;
    }
}

TEST_F(DesktopTest, AToolbarThatFitsTakesOneRowOf27AtTheBottom) {
    EToolbar toolbar;
    // The three buttons are 41, 41 and 55 wide and start at 2, 48 and 94. The last ends at 149,
    // far from the 800 where a new row would begin.
    for (const char* text : {"one", "two", "three"}) toolbar.AddButton(text, nullptr, 1);
    EXPECT_EQ(toolbar.GetRowCount(), 1);
    EXPECT_EQ(toolbar.GetWindow()->GetRect(), (XRect{0, 600 - 27, 800, 27}));
    // A control wider than the screen still gets a row of its own.
    toolbar.AddButton(std::string(200, 'w').c_str(), nullptr, 1);
    toolbar.AddButton("after", nullptr, 1);
    // The wide button measures 200 * 7 + 20 = 1420. It leaves the row of the short ones, and
    // "after" cannot follow it on its row, so three rows result and both start again at x = 2.
    EXPECT_EQ(toolbar.GetRowCount(), 3);
    EXPECT_FLOAT_EQ(toolbar.GetControl(3)->GetRect().x, 2.0f);
    EXPECT_FLOAT_EQ(toolbar.GetControl(4)->GetRect().x, 2.0f);
    EXPECT_FLOAT_EQ(toolbar.GetControl(4)->GetRect().y, 600.0f - 81.0f + 13.5f - 10.0f);
}

TEST_F(EditorTest, EachModeEnablesTheControlsWhoseMaskHasItsBit) {
    const std::vector<std::string> allModes = {"Map/Cam bounds", "AutoSave",     "Loop Particles",
                                               "LockCamera",     "Lights: Game", "Reset Angles",
                                               "Undo",           "Redo"};
    // The active texts must be listed in toolbar order, since the vectors are compared element by
    // element. Modes 2 and 0x20 match just the masks of -1; mode 0x10000 adds "Snap Angles"
    // through its mask of 0x10001.
    struct Case {
        int32_t mode;
        std::vector<std::string> active;
    } cases[] = {
        {1,
         {" &Hide/Show  ", "Delete", "Copy", "Paste", "Properties", "Map/Cam bounds", "Snap Angles",
          "AutoSave", "Loop Particles", "LockCamera", "Lights: Game", "Reset Angles", "Undo", "Redo"}},
        {2, allModes},
        {0x10000,
         {"Map/Cam bounds", "Snap Angles", "AutoSave", "Loop Particles", "LockCamera", "Lights: Game",
          "Reset Angles", "Undo", "Redo"}},
        {0x20, allModes},
    };
    EToolbar* toolbar = editor->GetToolbar();
    for (const Case& c : cases) {
        editor->SetEditMode(c.mode);
        std::vector<std::string> active;
        for (int i = 0; i < toolbar->GetCount(); ++i)
            if (toolbar->GetControl(i)->IsActive())
                active.push_back(toolbar->GetControl(i)->GetText().GetText());
        EXPECT_EQ(active, c.active) << std::hex << c.mode;
    }
    // The hosted tool menu bar follows its button.
    editor->SetEditMode(2);
    // Mode 2 switches off " &Hide/Show  ", whose mask is 1. The menu bar it hosts has to go with
    // it, or the menu could still be opened in that mode.
    EXPECT_FALSE(editor->GetToolMenuBar()->IsActive());
    editor->SetEditMode(1);
    EXPECT_TRUE(editor->GetToolMenuBar()->IsActive());
}

TEST_F(DesktopTest, ALongerTextPushesEveryLaterControlByItsExtraWidth) {
    std::vector<float> shortRow, longRow;
    for (const char* first : {"ab", "abcdef"}) {
        // A new toolbar for each text, so that both layouts start from an empty row.
        EToolbar toolbar;
        toolbar.AddButton(first, nullptr, 1);
        toolbar.AddCheckBox("c", nullptr, 1);
        toolbar.AddButton("d", nullptr, 1);
        std::vector<float>& row = std::string(first) == "ab" ? shortRow : longRow;
        for (int i = 0; i < toolbar.GetCount(); ++i) row.push_back(toolbar.GetControl(i)->GetRect().x);
        // The controls were added with a null listener, and the toolbar enters itself in its
        // place.
        EXPECT_EQ(toolbar.GetControl(0)->GetListener(), &toolbar) << "without a listener the toolbar's";
    }
    ASSERT_EQ(shortRow.size(), 3u);
    EXPECT_FLOAT_EQ(shortRow[0], longRow[0]);
    // "abcdef" has four glyphs more than "ab", so the later controls move by 4 * 7 = 28. The
    // second one goes from 2 + 34 + 5 = 41 to 69.
    EXPECT_FLOAT_EQ(longRow[1] - shortRow[1], 4 * kGlyph);
    EXPECT_FLOAT_EQ(longRow[2] - shortRow[2], 4 * kGlyph);
}

TEST_F(DesktopTest, TheMenuButtonHandsEverythingToItsHostedElementAndDrawsNothing) {
    EToolbar toolbar;
    EToolMenuButton* button = toolbar.AddMenuButton("menu", nullptr, 1);
    // Like the tool menu bar, the hosted element lives in the toolbar's window.
    auto* recorder = new InputRecorder(XRect{}, "hosted");
    toolbar.GetWindow()->AddChild(recorder);
    InputRecorder& hosted = *recorder;
    // The recorder starts with an empty rectangle, so the equality below shows that SetHosted()
    // itself places it, without waiting for a move of the button.
    button->SetHosted(&hosted);
    EXPECT_EQ(hosted.GetRect(), button->GetRect()) << "placed where the button is";
    button->MoveBy(10, 0);
    EXPECT_FLOAT_EQ(hosted.GetRect().x, button->GetRect().x);
    button->SetVisible(false);
    EXPECT_FALSE(hosted.IsVisible());
    button->SetVisible(true);
    button->SetActive(false);
    EXPECT_FALSE(hosted.IsActive());
    const XEvent input = XEvent::Floats(XI_LDOWN, g_pXDesktop, 5, 5);
    // The button answers with the hosted element's own result: true while the recorder takes the
    // event, false once the type is among those it declines.
    EXPECT_TRUE(button->OnInput(&input));
    hosted.declined.insert(XI_LDOWN);
    EXPECT_FALSE(button->OnInput(&input));
    // A declined event is recorded as well, so both calls are counted.
    EXPECT_EQ(hosted.inputs.size(), 2u);
    // Drops earlier draw calls, so that what Calls() returns comes from this Draw() alone.
    r2d.Clear();
    button->Draw();
    EXPECT_TRUE(Calls().empty());
    // Without a hosted element the button takes no input itself and answers false, so the event
    // can go elsewhere.
    button->ForgetHosted();
    EXPECT_FALSE(button->OnInput(&input));
}

TEST_F(XguiTest, TheWidgetClassesHaveTheirColoursBeforeAnyControlIsMade) {
    MakeToolkit();
    XButton button(XRect{0, 0, 40, 20}, "b");
    XCheckBox check(XRect{0, 0, 40, 20}, "c");
    XToggleButton toggle(XRect{0, 0, 40, 20}, "t");
    XStateBox state(XRect{0, 0, 40, 20}, "s");
    XEditBox edit(XRect{0, 0, 40, 20}, "e");
    XListBox list(XRect{0, 0, 40, 40}, 0);
    const struct {
        const XElement* element;
        uint32_t colour, text;
        const char* name;
    } cases[] = {
        {&button, 0xFFC0D0E0u, 0xFF000000u, "XButton"},       {&check, 0xFFE0F0FFu, 0xFF000000u, "XCheckBox"},
        {&toggle, 0xFFA0B0C0u, 0xFF000000u, "XToggleButton"}, {&state, 0xFFA0B0C0u, 0xFF000000u, "XStateBox"},
        {&edit, 0xFFB0C0D0u, 0xFF000000u, "XEditBox"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.element->GetColor(), c.colour) << c.name;
        EXPECT_EQ(c.element->GetTextColor(), c.text) << c.name;
    }
    // The list box is checked apart from the table because it has a selection colour to compare
    // instead of a text colour. Its own colour equals that of the edit box.
    EXPECT_EQ(list.GetColor(), 0xFFB0C0D0u);
    EXPECT_EQ(list.GetSelectionColor(), 0xFF000050u);
}

} // namespace

namespace {

TEST_F(EditorTest, AClickOnHideShowOpensItsMenuOnTheScreen) {
    XMenuBarEntry* entry = editor->GetToolMenuBar()->EntryOf(editor->GetHideShowMenu());
    ASSERT_NE(entry, nullptr);
    const XRect button = editor->GetToolbar()->GetControl(0)->GetRect();
    const XRect r = entry->GetRect();
    EXPECT_TRUE(button.Contains(r.x + 2, r.y + 2)) << "the entry lies in its toolbar place";
    // The point is 10 to the right of the button's left edge and halfway down. The height is cut
    // to a whole pixel: 576.5 + 10 = 586.5 becomes 586.
    const int x = int(button.x + 10), y = int(button.y + button.height / 2);
    Frame(x, y);
    // The entry lies over the button it belongs to, so the desktop has to find the entry at this
    // point for the click to open the menu.
    EXPECT_EQ(g_pXDesktop->HitTest(float(x), float(y)), entry);
    Click(x, y);
    ASSERT_EQ(g_pXDesktop->GetPopup(), editor->GetHideShowMenu());
    const XRect menu = editor->GetHideShowMenu()->GetRect();
    // The toolbar is at the lower edge of the screen, where a menu opened downwards would leave
    // it.
    EXPECT_GE(menu.y, 0.0f);
    EXPECT_LE(menu.y + menu.height, 600.0f) << "opened upwards from the bottom of the screen";
}

} // namespace
