// The dialog editor: its window as built, new controls from the palette, naming and
// captions, the position fields, regrouping, deleting, clearing, and dialog files loaded
// and saved through the file requester.

#include "editor/xgui/DlgEdit.h"
#include "editor/xgui/DlgEditFrame.h"
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XMenu.h"
#include "editor/xgui/XStdDialogs.h"
#include "editor/xgui/XTreeView.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"
#include "tests/editor/xgui/xgui_fixture.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace xguitest;
namespace fs = std::filesystem;

namespace {

// Drives a dialog editor on a live desktop and checks what it shows, holds and writes to disk.
// Each test gets its own editor, frame and scratch folder. Input reaches the editor either as an
// event handed straight to its handler, or as a pointer or key action that the desktop must first
// dispatch, which also tests hit testing, focus and overlap. Results are read back from the item
// container, the property fields, the item list, the console's last line and the saved XML.
// Selection, container and name counter are state inside the editor, so the order of steps within
// a test matters.
class DlgEditTest : public DesktopTest {
protected:
    std::unique_ptr<DlgEdit> editor;
    fs::path dir;

    // The order matters: the editor hangs its menu entry into the frame's Tools menu, so the
    // desktop and the frame must exist before it is built. The folder name carries the process id,
    // which keeps test processes running side by side apart, and clearing it first drops anything
    // left by an earlier run.
    void SetUp() override {
        DesktopTest::SetUp();
        CreateXFrame();
        editor = std::make_unique<DlgEdit>();
        dir = fs::temp_directory_path() / ("q4dlgedit" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Takes things down in the reverse order. The editor goes while the frame still exists,
    // because leaving it removes its entry from the frame's Tools menu. The requester and the
    // message box are null in tests that never made them, and deleting null does nothing. Both
    // pointers are nulled so that the next test starts without them.
    void TearDown() override {
        editor.reset();
        delete g_pXFileRequester;
        g_pXFileRequester = nullptr;
        delete g_pXMessageBox;
        g_pXMessageBox = nullptr;
        delete g_pXFrame;
        fs::remove_all(dir);
        DesktopTest::TearDown();
    }

    // Calls the editor's handler directly, without the desktop, so it works on hidden, inactive or
    // covered elements too. The sender tells the editor which control speaks, and the first number
    // carries a value such as a list id. The result is the handler's own answer: whether it took
    // the event.
    bool Send(int type, XElement* sender, int a = 0) {
        const XEvent e = XEvent::Ints(type, sender, a, 0);
        return editor->OnEvent(&e);
    }
    void ShowEditor() {
        // The menu entry is a toggle, so sending it to a window already shown would hide it. The
        // early return lets Make call this before each new control.
        if (editor->GetWindow()->IsShown()) return;
        Send(XN_ACTIVATED, editor->GetMenuEntry());
        ASSERT_TRUE(editor->GetWindow()->IsShown());
        // At its first size the properties panel lies over the palette's last buttons;
        // the window is made taller so that all of them can be clicked.
        editor->GetWindow()->ResizeTo(600, 520);
    }
    // A click through the desktop in the middle of an element.
    void ClickOn(const XElement* element) {
        // The pointer is moved there in a frame of its own before the press, so the desktop knows
        // what lies under it. The click goes to whatever is topmost at that point, so the element
        // must be shown and its middle uncovered. Tests therefore move controls apart before
        // clicking one of them.
        const XRect r = element->GetRect();
        const int x = int(r.x + r.width / 2), y = int(r.y + r.height / 2);
        Frame(x, y);
        Click(x, y);
    }
    // A new control of the type, made through the palette button.
    DlgEditItem* Make(int type) {
        // Relies on the editor selecting what it has just made. The return value is simply the
        // current selection, so a click that made nothing would hand back whatever was selected
        // before.
        ShowEditor();
        ClickOn(editor->GetTypeButton(type));
        return editor->GetSelection();
    }
    // Compares the item's own name and not the container's key. With several items of one name it
    // gives the first in the container's order, and null when there is none.
    DlgEditItem* Named(const char* name) const {
        for (const auto& [key, item] : editor->GetItems())
            if (item->mName == name) return item;
        return nullptr;
    }
    // The control's place relative to the client origin of the window holding its frame.
    static XRect Offset(const DlgEditItem* item) {
        // Measures the control, not its frame, because the frame is 3 units wider on each side: a
        // control of width 0 has a frame of width 6. Rectangles are in desktop coordinates, so the
        // client origin of the holding window has to be subtracted to get the numbers a dialog
        // file would hold.
        const XRect c = item->mControl->GetRect();
        const XRect o = item->mFrame->GetParent()->GetClientRect();
        return XRect{c.x - o.x, c.y - o.y, c.width, c.height};
    }
    std::string Field(const XEditBox* box) const { return box->GetText().GetText(); }
    // Stands for a user's typing: the text is set and the change is then reported to the editor by
    // hand. Tests that only fill a field for Assign to read later call SetText alone.
    void Type(XEditBox* box, const char* text) {
        box->SetText(text);
        Send(XN_CHANGED, box);
    }
    std::vector<std::string> ListRows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < editor->GetItemList()->GetCount(); ++i)
            rows.push_back(editor->GetItemList()->GetItemTextAt(i));
        return rows;
    }
    // The stream is a temporary, so it is flushed and closed at the end of its statement. The file
    // is therefore complete before its path is returned and loaded.
    std::string Write(const char* name, const std::string& text) {
        const fs::path p = dir / name;
        std::ofstream(p) << text;
        return p.string();
    }
    std::string PathOf(const char* name) const { return (dir / name).string(); }
    // The saved file's elements as "type name" lines, nested ones indented.
    static void Walk(const BLXmlElement* e, int depth, std::vector<std::string>& out) {
        // Goes through the siblings in file order and descends after each one, so a group's
        // members follow it directly, two spaces deeper per level. A null start adds nothing. An
        // element without a name leaves its type and a trailing space.
        for (; e; e = e->NextSiblingElement()) {
            const char16_t* name = e->Attribute("name");
            out.push_back(std::string(size_t(depth) * 2, ' ') + BLWString(e->Value()).ToNarrow().GetText() +
                          " " + (name ? BLWString(name).ToNarrow().GetText() : ""));
            Walk(e->FirstChildElement(), depth + 1, out);
        }
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value. A file that
    // fails to load, or has no dialog root, therefore marks the test as failed or gives an empty
    // list, and the caller goes on.
    static std::vector<std::string> Elements(const std::string& path) {
        BLXmlDocument doc;
        EXPECT_TRUE(doc.LoadFile(BLString(path.c_str()).ToWide()));
        std::vector<std::string> out;
        if (const BLXmlElement* root = doc.FirstChildElement("dialog"))
            Walk(root->FirstChildElement(), 0, out);
        return out;
    }
    static std::string Attribute(const std::string& path, const char* element, const char* attribute) {
        BLXmlDocument doc;
        if (!doc.LoadFile(BLString(path.c_str()).ToWide())) return "?";
        const BLXmlElement* root = doc.FirstChildElement("dialog");
        const BLXmlElement* e = root ? root->FirstChildElement(element) : nullptr;
        const char16_t* v = e ? e->Attribute(attribute) : nullptr;
        return v ? BLWString(v).ToNarrow().GetText() : "-";
    }
    // Plays the user's press on OK. The requester must exist, and its name field must be filled in
    // beforehand, since that is where the path comes from.
    static void OkInRequester() {
        const XEvent ok = XEvent::Ints(XN_ACTIVATED, g_pXFileRequester->GetOkButton(), 0, 0);
        g_pXFileRequester->OnEvent(&ok);
    }
    // The newest line sits at the end of the console's fixed array. The text is returned as
    // stored, including a newline if one was printed.
    static std::string LastLine() { return GetConsole()->GetLines()[BLConsole::kLines - 1]->GetText(); }
};

TEST_F(DlgEditTest, TheWindowIsBuiltHiddenWithItsPanelsAndMenus) {
    XDialog* w = editor->GetWindow();
    EXPECT_EQ(w->GetParent(), g_pXDesktop);
    EXPECT_EQ(w->GetRect(), (XRect{5, 20, 600, 400}));
    EXPECT_STREQ(w->GetText().GetText(), "DlgEdit");
    EXPECT_EQ(w->GetFlags(), 15);
    EXPECT_EQ(w->GetColor(), 0xA0203040u);
    EXPECT_EQ(w->GetListener(), editor.get());
    EXPECT_FALSE(w->IsVisible());
    EXPECT_EQ(editor->GetContainer(), editor->GetCanvas());
    EXPECT_EQ(editor->GetSelection(), nullptr);

    // Drawing order: palette, canvas, properties, then the menu bar as the client.
    EXPECT_EQ(w->GetChildAt(0), editor->GetPalette());
    EXPECT_EQ(w->GetChildAt(1), editor->GetCanvas());
    EXPECT_EQ(w->GetChildAt(2), editor->GetProperties());
    EXPECT_EQ(w->GetChildAt(3), editor->GetMenuBar());
    EXPECT_EQ(w->GetClient(), editor->GetMenuBar());

    // The rectangles below are taken relative to this client area, so the expected numbers do not
    // depend on where the window stands or how much room its border takes.
    const XRect wc = w->GetClientRect();
    auto rel = [](const XElement* e, const XRect& origin) {
        const XRect r = e->GetRect();
        return XRect{r.x - origin.x, r.y - origin.y, r.width, r.height};
    };
    struct Panel {
        XDialog* dialog;
        const char* title;
        int flags;
        XRect rect;
    };
    // The properties panel is worked out from the client size: full width, 84 high, with its top
    // 84 above the bottom edge. The other two have fixed places.
    const Panel panels[] = {
        {editor->GetPalette(), "Controls", 0, {0, 21, 95, 385}},
        {editor->GetCanvas(), "Dialog", 7, {100, 21, 320, 240}},
        {editor->GetProperties(), "Properties", 0, {0, wc.height - 84, wc.width, 84}},
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.title);
        EXPECT_STREQ(p.dialog->GetText().GetText(), p.title);
        EXPECT_EQ(p.dialog->GetFlags(), p.flags);
        EXPECT_EQ(rel(p.dialog, wc), p.rect);
    }

    struct Button {
        const char* caption;
        float y;
        int type;
    };
    // Buttons are 25 apart, each 20 high. The rows are in the palette's child order, which is not
    // the order of type numbers: Statebox has type 4 but stands second to last. That is why each
    // row carries its type for the lookup.
    const Button palette[] = {
        {"Button", 5, 1},       {"ToggleButton", 30, 2}, {"Checkbox", 55, 3},     {"Editbox", 80, 5},
        {"Label", 105, 6},      {"Listbox", 130, 7},     {"Radiobutton", 155, 8}, {"RadioGroup", 180, 9},
        {"Scrollbar", 205, 10}, {"Menubar", 230, 11},    {"ColumnList", 255, 12}, {"DropList", 280, 13},
        {"TreeView", 305, 14},  {"Statebox", 330, 4},    {"Group", 355, 15},
    };
    const XRect pc = editor->GetPalette()->GetClientRect();
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(palette[i].caption);
        XButton* b = editor->GetTypeButton(palette[i].type);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(editor->GetPalette()->GetChildAt(i), b);
        EXPECT_STREQ(b->GetText().GetText(), palette[i].caption);
        EXPECT_EQ(rel(b, pc), (XRect{5, palette[i].y, 80, 20}));
        // Type 11, the menu bar, has a button that cannot be pressed; the other fourteen are
        // active.
        EXPECT_EQ(b->IsActive(), palette[i].type != 11);
    }
    // The type numbers run from 1 to 15, and the lookup answers null on either side of that range.
    EXPECT_EQ(editor->GetTypeButton(0), nullptr);
    EXPECT_EQ(editor->GetTypeButton(16), nullptr);

    struct Child {
        const char* text;
        XRect rect;
    };
    // Rows are in child order, so the index is the child's number: each coordinate label is
    // followed by its edit box, for example "X:" at 6 and its box at 7. Boxes with no text yet
    // show that nothing is selected.
    const Child children[] = {
        {"Name", {60, 5, 300, 20}},    {"Caption", {60, 30, 300, 20}}, {"Name:", {5, 7, 50, 20}},
        {"Caption:", {5, 32, 50, 20}}, {"Active", {5, 57, 0, 0}},      {"Capture2grp", {360, 56, 90, 22}},
        {"X:", {60, 57, 20, 20}},      {"", {75, 57, 30, 16}},         {"Y:", {110, 57, 20, 20}},
        {"", {125, 57, 30, 16}},       {"W:", {160, 57, 20, 20}},      {"", {175, 57, 30, 16}},
        {"H:", {210, 57, 20, 20}},     {"", {225, 57, 30, 16}},        {"Assign", {400, 5, 50, 20}},
        {"Delete", {400, 30, 50, 20}}, {"", {460, 3, 120, 75}},
    };
    XDialog* props = editor->GetProperties();
    const XRect prc = props->GetClientRect();
    for (int i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        XElement* e = props->GetChildAt(i);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->GetText().GetText(), children[i].text);
        // The check box fits itself to its text.
        if (i != 4)
            EXPECT_EQ(rel(e, prc), children[i].rect);
        else
            EXPECT_EQ(rel(e, prc).x, 5.0f);
    }
    // A null after the seventeenth child proves the table is complete. The lines that follow tie
    // the editor's accessors to their rows, such as 13 for the height box and 16 for the item
    // list.
    EXPECT_EQ(props->GetChildAt(17), nullptr);
    EXPECT_EQ(props->GetChildAt(0), editor->GetNameEdit());
    EXPECT_EQ(props->GetChildAt(4), editor->GetActiveCheck());
    EXPECT_EQ(props->GetChildAt(7), editor->GetXEdit());
    EXPECT_EQ(props->GetChildAt(13), editor->GetHEdit());
    EXPECT_EQ(props->GetChildAt(16), editor->GetItemList());
    EXPECT_EQ(editor->GetItemList()->GetStyle(), 0);
    EXPECT_EQ(editor->GetNameLabel()->GetAlignment(), 0);

    // Name, caption and the Active box wait for the first selection; only the caption
    // takes brackets and parentheses.
    EXPECT_FALSE(editor->GetNameEdit()->IsActive());
    EXPECT_FALSE(editor->GetCaptionEdit()->IsActive());
    EXPECT_FALSE(editor->GetActiveCheck()->IsActive());
    // The character goes straight to the edit boxes, both still inactive, so the answer shows the
    // character filter alone: true where the parenthesis is accepted. The caption needs it because
    // a hotkey is typed as "Ok(ctrl+o)".
    const XEvent paren = XEvent::Ints(XI_CHAR, nullptr, '(', 0);
    EXPECT_TRUE(editor->GetCaptionEdit()->OnInput(&paren));
    EXPECT_FALSE(editor->GetNameEdit()->OnInput(&paren));

    XMenu* edit = editor->GetEditMenu();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(editor->GetMenuBar()->GetMenu(0), edit);
    // The ">" is kept in the stored text. It stands before the letter that chooses the entry from
    // the keyboard, as D does for "Show >Dialog Editor".
    EXPECT_STREQ(edit->GetText().GetText(), ">Edit");
    EXPECT_EQ(edit->GetItem(0), editor->GetClearEntry());
    EXPECT_STREQ(edit->GetItem(0)->GetText().GetText(), ">Clear");
    EXPECT_TRUE(edit->GetItem(1)->IsSeparator());
    EXPECT_EQ(edit->GetItem(2), editor->GetLoadEntry());
    EXPECT_STREQ(edit->GetItem(2)->GetText().GetText(), ">Load");
    EXPECT_EQ(edit->GetItem(3), editor->GetSaveEntry());
    EXPECT_STREQ(edit->GetItem(3)->GetText().GetText(), ">Save");

    // The menu belongs to the frame, so this pointer stays usable after the editor is gone. The
    // null found at the end also shows that the editor's entry was the menu's only one.
    XMenu* tools = g_pXFrame->GetToolsMenu();
    EXPECT_EQ(tools->GetItem(0), editor->GetMenuEntry());
    EXPECT_STREQ(editor->GetMenuEntry()->GetText().GetText(), "Show >Dialog Editor");
    EXPECT_EQ(editor->GetMenuEntry()->GetListener(), editor.get());

    // Going, the editor takes its entry out of the menu.
    editor.reset();
    EXPECT_EQ(tools->GetItem(0), nullptr);
}

TEST_F(DlgEditTest, NewControlsLandAtFiveFiveAndCountTheirNames) {
    DlgEditItem* button = Make(XCT_BUTTON);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->mName, "Button1");
    EXPECT_EQ(button->mFrame->GetParent(), editor->GetCanvas());
    EXPECT_EQ(Offset(button), (XRect{5, 5, 70, 25}));
    EXPECT_EQ(button->mFrame->GetControl(), button->mControl);
    EXPECT_EQ(button->mControl->GetParent(), nullptr) << "the control is never a window's child";
    EXPECT_EQ(g_pXDesktop->GetFocus(), button->mFrame);
    DlgEditItem* label = Make(XCT_LABEL);
    // The number comes from one counter shared by the types, so the first label after a button is
    // number 2. It also keeps generated names apart.
    EXPECT_EQ(label->mName, "Label2");
    // The label gets the same place as the button and now covers it. Each new control starts at 5,
    // 5 of its container, whatever is there already.
    EXPECT_EQ(Offset(label), (XRect{5, 5, 100, 20}));
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"button", "label"}));
    EXPECT_EQ(editor->GetItemList()->GetSelected(), label->mListId);
    // The fields follow the newest control, since making it selects it: 100 and 20 are the label's
    // size, not the button's 70 and 25.
    EXPECT_EQ(Field(editor->GetXEdit()), "5");
    EXPECT_EQ(Field(editor->GetYEdit()), "5");
    EXPECT_EQ(Field(editor->GetWEdit()), "100");
    EXPECT_EQ(Field(editor->GetHEdit()), "20");
    EXPECT_EQ(Field(editor->GetNameEdit()), "Label2");
    EXPECT_EQ(Field(editor->GetCaptionEdit()), "Label2");
    EXPECT_TRUE(editor->GetNameEdit()->IsActive());
    EXPECT_TRUE(editor->GetActiveCheck()->IsChecked());
    EXPECT_EQ(label->mActive, 1);
    EXPECT_EQ(label->mTypeIndex, XCT_LABEL);

    // The inactive menu bar button makes nothing.
    Send(XN_ACTIVATED, editor->GetTypeButton(XCT_MENUBAR));
    // The event was handed to the handler directly, past the desktop, so this shows that the
    // editor itself refuses the type and does not merely rely on the button being inactive.
    EXPECT_EQ(editor->GetItems().size(), 2u);
}

TEST_F(DlgEditTest, EveryPaletteTypeMakesItsControl) {
    struct Row {
        int type;
        const char* name;
        float w, h;
        const char* listRow;
    };
    // A size of 0 means "not checked", for controls that settle that measure themselves. The
    // numbers in the names show which types use up a count: the three rows without a number leave
    // it alone, so the group after Scrollbar9 is Group10.
    const Row rows[] = {
        {XCT_BUTTON, "Button1", 70, 25, "button"},
        {XCT_TOGGLEBUTTON, "ToggleButton2", 70, 25, "togglebutton"},
        {XCT_CHECKBOX, "Checkbox3", 0, 0, "checkbox"},
        {XCT_STATEBOX, "Statebox4", 0, 0, "statebox"}, // fitted to its text
        {XCT_EDITBOX, "Editbox5", 70, 20, "editbox"},
        {XCT_LISTBOX, "Listbox6", 100, 100, "listbox"},
        {XCT_RADIOBUTTON, "Radiobutton7", 0, 0, "radiobutton"},
        {XCT_RADIOGROUP, "Radiogroup8", 100, 100, "radiogroup"},
        {XCT_SCROLLBAR, "Scrollbar9", 0, 100, "scrollbar"}, // a vertical bar's own width
        // These three do not use the counter.
        {XCT_COLUMNLIST, "", 100, 100, "columnlist"},
        {XCT_DROPLIST, "Option", 100, 100, "droplist"},
        {XCT_TREEVIEW, "", 100, 100, "treeview"},
        {XCT_GROUP, "Group10", 100, 100, "group"},
    };
    // Collects the expected rows as the controls are made, so the later comparison also checks
    // that the list keeps the order of creation.
    std::vector<std::string> listed;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.listRow);
        // Back on the canvas each time: a new group would take the next control.
        Send(XN_FOCUSED, editor->GetCanvas());
        DlgEditItem* item = Make(row.type);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->mName, row.name);
        EXPECT_EQ(XControlTypeOf(item->mControl), row.type);
        EXPECT_EQ(item->mFrame->GetParent(), editor->GetCanvas());
        const XRect o = Offset(item);
        EXPECT_EQ(o.x, 5.0f);
        EXPECT_EQ(o.y, 5.0f);
        if (row.w > 0) EXPECT_EQ(o.width, row.w);
        if (row.h > 0) EXPECT_EQ(o.height, row.h);
        listed.push_back(row.listRow);
    }
    EXPECT_EQ(ListRows(), listed);
    EXPECT_EQ(static_cast<XListBox*>(Named("Listbox6")->mControl)->GetStyle(), 0);
    // The column list and the tree view both have an empty name, and the container holds the two
    // under one key. Names are therefore no unique handle on an item.
    EXPECT_EQ(editor->GetItems().count(""), 2u);
}

TEST_F(DlgEditTest, AGroupTakesTheNextControls) {
    DlgEditItem* group = Make(XCT_GROUP);
    // Selecting a group makes the group's own control the container, which is what sends the
    // checkbox below into it.
    EXPECT_EQ(editor->GetContainer(), group->mControl);
    DlgEditItem* check = Make(XCT_CHECKBOX);
    EXPECT_EQ(check->mName, "Checkbox2");
    EXPECT_EQ(check->mFrame->GetParent(), group->mControl);
    const XRect g = group->mControl->GetClientRect();
    EXPECT_EQ(check->mControl->GetRect().x, g.x + 5);
    EXPECT_EQ(check->mControl->GetRect().y, g.y + 5);
    EXPECT_EQ(Field(editor->GetXEdit()), "5");
    EXPECT_EQ(Field(editor->GetYEdit()), "5");
    // A press on the canvas's background makes it the container again.
    const XRect c = editor->GetCanvas()->GetClientRect();
    // A spot near the canvas's lower right corner, well clear of the group in its upper left. A
    // click on the group or its frame would select the group instead of the canvas.
    Frame(int(c.x + c.width - 10), int(c.y + c.height - 30));
    Click(int(c.x + c.width - 10), int(c.y + c.height - 30));
    EXPECT_EQ(editor->GetContainer(), editor->GetCanvas());
    EXPECT_EQ(Make(XCT_BUTTON)->mFrame->GetParent(), editor->GetCanvas());
}

TEST_F(DlgEditTest, AssignTakesTheHotkeyInParenthesesAndSavesItInBrackets) {
    DlgEditItem* item = Make(XCT_BUTTON);
    Make(XCT_LABEL);
    // The label is the selected control, so it is the one that moves: from 5 to 150. The button
    // reaches only from 5 to 75, so its middle is now free for the clicks below.
    Type(editor->GetXEdit(), "150"); // off the button
    // Without a selection Assign does nothing.
    Send(XN_CHANGED, editor->GetItemList(), 999);
    // No row has the id 999, and a list change with an unknown id clears the selection. The tests
    // use this as their way to have controls but none selected.
    ASSERT_EQ(editor->GetSelection(), nullptr);
    editor->GetNameEdit()->SetText("okButton");
    editor->GetCaptionEdit()->SetText("Ok(ctrl+o)");
    Send(XN_ACTIVATED, editor->GetAssignButton());
    EXPECT_EQ(item->mName, "Button1");

    // Selected again through the desktop: a press on its frame.
    ClickOn(item->mFrame);
    ASSERT_EQ(editor->GetSelection(), item);
    editor->GetNameEdit()->SetText("okButton");
    editor->GetCaptionEdit()->SetText("Ok(ctrl+o)");
    ClickOn(editor->GetAssignButton());
    EXPECT_EQ(item->mName, "okButton");
    EXPECT_STREQ(item->mControl->GetText().GetText(), "Ok");
    // Letters are coded as 127 plus their place counted from a as 0, so o is 127 + 14. The Ctrl
    // bit is combined with it. The parenthesised part is gone from the control's text, since it
    // lives on as the hotkey.
    EXPECT_EQ(item->mControl->GetHotkey(), XKEY_CTRL | (127 + 14));

    // Selecting the label first refills the fields, so when the button is selected again its
    // caption must be rebuilt from the text "Ok" and the hotkey, not left over from typing.
    ClickOn(Named("Label2")->mFrame);
    EXPECT_EQ(Field(editor->GetCaptionEdit()), "Label2");
    ClickOn(item->mFrame);
    EXPECT_EQ(Field(editor->GetCaptionEdit()), "Ok(ctrl+o)");
    EXPECT_EQ(Field(editor->GetNameEdit()), "okButton");

    editor->SaveDialog(PathOf("ok.xml").c_str());
    EXPECT_EQ(Attribute(PathOf("ok.xml"), "button", "caption"), "Ok[ctrl+o]");
    EXPECT_EQ(Attribute(PathOf("ok.xml"), "button", "name"), "okButton");
}

TEST_F(DlgEditTest, PositionFieldsMoveAndSizeTheSelectedControl) {
    DlgEditItem* item = Make(XCT_BUTTON);
    Type(editor->GetXEdit(), "40");
    EXPECT_EQ(Offset(item).x, 40.0f);
    // The number is read from the leading digits and the rest is ignored, so "17abc" gives 17.
    Type(editor->GetYEdit(), "17abc");
    EXPECT_EQ(Offset(item).y, 17.0f);
    Type(editor->GetHEdit(), "33");
    EXPECT_EQ(Offset(item).height, 33.0f);
    Type(editor->GetWEdit(), "0");
    EXPECT_EQ(item->mControl->GetRect().width, 0.0f);
    // The frame adds 3 on each side, so a control of no width still has a frame 6 wide.
    EXPECT_EQ(item->mFrame->GetRect().width, 6.0f);
    // An empty field reads as 0, which is already the width. The editor therefore has nothing to
    // write back, and the user can empty a field in order to type a new number.
    Type(editor->GetWEdit(), "");
    EXPECT_EQ(item->mControl->GetRect().width, 0.0f);
    EXPECT_EQ(Field(editor->GetWEdit()), "") << "a field reading the number already is left alone";
    EXPECT_EQ(Field(editor->GetXEdit()), "40");

    // Without a selection the fields move nothing and are emptied.
    Send(XN_ACTIVATED, editor->GetDeleteButton());
    // Deleting does not give the number back, so this second button is Button2. The check below
    // finds it by that name.
    Make(XCT_BUTTON);
    Send(XN_CHANGED, editor->GetItemList(), 999);
    EXPECT_EQ(editor->GetSelection(), nullptr);
    EXPECT_EQ(Field(editor->GetXEdit()), "");
    editor->GetXEdit()->SetText("70");
    // False means that the editor did not take the event. The button stays at its starting 5
    // although the field says 70.
    EXPECT_FALSE(Send(XN_CHANGED, editor->GetXEdit()));
    EXPECT_EQ(Offset(Named("Button2")).x, 5.0f);
}

TEST_F(DlgEditTest, DraggingAHandleKeepsTheFieldsUpToDate) {
    DlgEditItem* item = Make(XCT_BUTTON);
    const XRect f = item->mFrame->GetRect();
    // A point 3 in from the frame's lower right corner, where the resizing handle is. It is worked
    // out before the drag, and the later positions are given as distances from it.
    const int hx = int(f.x + f.width - 3), hy = int(f.y + f.height - 3);
    Frame(hx, hy);
    Press(hx, hy);
    ASSERT_EQ(item->mFrame->GetMode(), DlgEditFrame::kBottomRight);
    Frame(hx + 7, hy + 2);
    // The button began at 70 by 25, and the pointer has moved 7 and 2, giving 77 by 27. The fields
    // change during the drag, before the button is let go.
    EXPECT_EQ(Field(editor->GetWEdit()), "77");
    EXPECT_EQ(Field(editor->GetHEdit()), "27");
    // The distance counts from the press, not from the last frame: 70 + 12 is 82, where adding to
    // the 77 already shown would give 89.
    Frame(hx + 12, hy + 4);
    EXPECT_EQ(Field(editor->GetWEdit()), "82");
    Release(hx + 12, hy + 4);
    // A move of the body.
    const int cx = int(f.x + 30), cy = int(f.y + 12);
    // The old rectangle still serves to find the body, because dragging the lower right corner
    // left the upper left one in place. Moving by 9 and 4 takes the control from 5, 5 to 14, 9.
    Frame(cx, cy);
    Press(cx, cy);
    ASSERT_EQ(item->mFrame->GetMode(), DlgEditFrame::kMove);
    Frame(cx + 9, cy + 4);
    EXPECT_EQ(Field(editor->GetXEdit()), "14");
    EXPECT_EQ(Field(editor->GetYEdit()), "9");
    Release(cx + 9, cy + 4);
}

TEST_F(DlgEditTest, TheItemListSelects) {
    DlgEditItem* a = Make(XCT_BUTTON);
    Make(XCT_EDITBOX);
    // The list reports the row's id, which each item keeps in mListId, and not its position.
    // Selecting this way also gives the frame the focus, as a click on it would.
    Send(XN_CHANGED, editor->GetItemList(), a->mListId);
    EXPECT_EQ(editor->GetSelection(), a);
    EXPECT_EQ(g_pXDesktop->GetFocus(), a->mFrame);
    EXPECT_EQ(Field(editor->GetNameEdit()), "Button1");
    EXPECT_EQ(Field(editor->GetWEdit()), "70");
}

TEST_F(DlgEditTest, ControlClickMovesAFrameIntoTheContainerAndBack) {
    DlgEditItem* button = Make(XCT_BUTTON);
    // Puts the container back to the canvas, so that the group becomes a neighbour of the button
    // and not part of an earlier container.
    Send(XN_FOCUSED, editor->GetCanvas());
    DlgEditItem* group = Make(XCT_GROUP);
    // Move the group away so that the jump shows.
    Type(editor->GetXEdit(), "100");
    Type(editor->GetYEdit(), "60");
    ASSERT_EQ(editor->GetContainer(), group->mControl);
    // Key 66 counts as Ctrl while it is held, and 67 further down does the same. The click then
    // selects the frame and also moves it into the container that was current.
    input.keysDown.insert(66);
    ClickOn(button->mFrame);
    EXPECT_EQ(button->mFrame->GetParent(), group->mControl);
    // The offset is kept and the parent changes, so the button jumps on screen by the group's
    // place, 100 across and 60 down. Capture works the other way round and keeps the place on
    // screen.
    EXPECT_EQ(Offset(button), (XRect{5, 5, 70, 25})) << "the same offset, now from the group";
    const XRect moved = button->mFrame->GetRect();
    // The editor prints the frame's new desktop position after such a move. The expected line is
    // formatted from the frame itself, because the numbers depend on where the window stands; the
    // newline is part of the stored line.
    BLString line;
    line.Format("%.f %.f\n", double(moved.x), double(moved.y));
    EXPECT_EQ(LastLine(), line.GetText());
    EXPECT_EQ(editor->GetContainer(), group->mControl) << "the frame's parent";
    // A top-level control selected, then Ctrl on the member: back onto the canvas.
    input.keysDown.clear();
    DlgEditItem* other = nullptr;
    Send(XN_FOCUSED, editor->GetCanvas());
    other = Make(XCT_LABEL);
    // The Ctrl click moves a frame into the current container, so the canvas must be that
    // container before the button can come back to it. The new label at 5, 5 does not hide the
    // button, which lies with the group at about 105, 65.
    ASSERT_EQ(editor->GetContainer(), editor->GetCanvas());
    (void)other;
    input.keysDown.insert(67);
    ClickOn(button->mFrame);
    EXPECT_EQ(button->mFrame->GetParent(), editor->GetCanvas());
    EXPECT_EQ(Offset(button), (XRect{5, 5, 70, 25}));
}

TEST_F(DlgEditTest, AGroupNeverGoesInsideItself) {
    DlgEditItem* outer = Make(XCT_GROUP);
    DlgEditItem* inner = Make(XCT_GROUP);
    ASSERT_EQ(inner->mFrame->GetParent(), outer->mControl);
    ASSERT_EQ(editor->GetContainer(), inner->mControl);
    // Ctrl-selecting the outer group while the inner one is the container.
    input.keysDown.insert(66);
    // The container is the inner group at this moment, so a Ctrl selection would make the outer
    // group a child of its own descendant and turn the window tree into a loop. The move is
    // refused and the reason printed.
    Send(XN_FOCUSED, outer->mFrame);
    EXPECT_EQ(outer->mFrame->GetParent(), editor->GetCanvas());
    EXPECT_EQ(LastLine(), "!DlgEdit: a group cannot contain itself");
    input.keysDown.clear();
    // The inner group's rectangle reaches over the outer frame's bottom-right corner: its
    // capture would take the outer group in.
    Send(XN_FOCUSED, inner->mFrame);
    // Puts a different line at the end of the console. The same message was printed a moment ago,
    // and without this marker the check below would pass even if the capture printed nothing.
    ConPrint("|before");
    Send(XN_ACTIVATED, editor->GetCaptureButton());
    EXPECT_EQ(outer->mFrame->GetParent(), editor->GetCanvas());
    EXPECT_EQ(LastLine(), "!DlgEdit: a group cannot contain itself");
    // Its own control as the container is not a move either.
    input.keysDown.insert(66);
    Send(XN_FOCUSED, inner->mFrame);
    EXPECT_EQ(inner->mFrame->GetParent(), outer->mControl);
}

TEST_F(DlgEditTest, CaptureTakesControlsWithACornerInTheGroupAndKeepsThemInPlace) {
    DlgEditItem* inside = Make(XCT_BUTTON);
    // The button now covers 80 to 150 across and 90 to 115 down, while the group made later covers
    // 5 to 105 both ways. Only the button's upper left corner lies in the group, the smallest
    // overlap that capture must accept.
    Type(editor->GetXEdit(), "80");
    Type(editor->GetYEdit(), "90");
    DlgEditItem* outside = Make(XCT_BUTTON);
    Type(editor->GetXEdit(), "200");
    Type(editor->GetYEdit(), "150");
    DlgEditItem* group = Make(XCT_GROUP); // 5, 5, 100 x 100
    DlgEditItem* member = Make(XCT_LABEL);
    ASSERT_EQ(member->mFrame->GetParent(), group->mControl);
    const XRect before = inside->mControl->GetRect();
    const XRect memberBefore = member->mControl->GetRect();

    // Without a group selected nothing happens.
    Send(XN_FOCUSED, outside->mFrame);
    // The selected item is a button, not a group, so there is nothing to capture into, and the
    // controls stay where they are.
    Send(XN_ACTIVATED, editor->GetCaptureButton());
    EXPECT_EQ(inside->mFrame->GetParent(), editor->GetCanvas());

    Send(XN_FOCUSED, group->mFrame);
    ClickOn(editor->GetCaptureButton());
    EXPECT_EQ(inside->mFrame->GetParent(), group->mControl);
    // The parent is now the group and the desktop rectangle is unchanged, so the offset must have
    // been worked out anew for the new parent.
    EXPECT_EQ(inside->mControl->GetRect(), before);
    EXPECT_EQ(outside->mFrame->GetParent(), editor->GetCanvas());
    // A control already in the group is not shifted or taken in a second time.
    EXPECT_EQ(member->mControl->GetRect(), memberBefore);
    // Moving the group carries the captured control along.
    Type(editor->GetXEdit(), "15");
    // The group is still selected, so the X field moves it, from 5 to 15. The captured button
    // follows by the same 10.
    EXPECT_EQ(inside->mControl->GetRect().x, before.x + 10);
}

TEST_F(DlgEditTest, DeletingAGroupDeletesItsMembersAndInnerGroupsFirst) {
    DlgEditItem* keep = Make(XCT_BUTTON);
    Send(XN_FOCUSED, editor->GetCanvas());
    DlgEditItem* outer = Make(XCT_GROUP);
    Make(XCT_BUTTON);
    // Selecting the outer group makes it the container again, so the inner group is nested in it.
    // Its label and checkbox then go into the inner one.
    Send(XN_FOCUSED, outer->mFrame);
    DlgEditItem* inner = Make(XCT_GROUP);
    Make(XCT_LABEL);
    Make(XCT_CHECKBOX);
    ASSERT_EQ(editor->GetItems().size(), 6u);
    ASSERT_EQ(editor->GetContainer(), inner->mControl);
    // This text is never assigned. Selecting the outer group below replaces it with "Group2", and
    // that is what remains in the field after the delete.
    editor->GetNameEdit()->SetText("typed");

    Send(XN_FOCUSED, outer->mFrame);
    ClickOn(editor->GetDeleteButton());
    // Five of the six items go: the outer group, its button, the inner group and the two controls
    // inside that. Only the first button, on the canvas, is left.
    ASSERT_EQ(editor->GetItems().size(), 1u);
    EXPECT_EQ(editor->GetItems().begin()->second, keep);
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"button"}));
    EXPECT_EQ(editor->GetSelection(), nullptr);
    EXPECT_EQ(editor->GetContainer(), editor->GetCanvas());
    // A delete empties the four position fields but not the name. Clear behaves differently and
    // leaves the position fields as they are.
    EXPECT_EQ(Field(editor->GetXEdit()), "");
    EXPECT_EQ(Field(editor->GetHEdit()), "");
    EXPECT_EQ(Field(editor->GetNameEdit()), "Group2") << "the fields keep their texts";
    // New controls go to the canvas; the list's ids go on.
    DlgEditItem* next = Make(XCT_BUTTON);
    EXPECT_EQ(next->mFrame->GetParent(), editor->GetCanvas());
    // Six names had been counted before the delete, and the count goes on from there, so a new
    // name cannot repeat that of a control made earlier.
    EXPECT_EQ(next->mName, "Button7");
    // A save sees only what is left.
    editor->SaveDialog(PathOf("left.xml").c_str());
    EXPECT_EQ(Elements(PathOf("left.xml")).size(), 2u);

    // Deleting the inner group when it is the container.
    DlgEditItem* g = Make(XCT_GROUP);
    DlgEditItem* gi = Make(XCT_GROUP);
    Make(XCT_BUTTON);
    Send(XN_FOCUSED, gi->mFrame);
    ASSERT_EQ(editor->GetContainer(), gi->mControl);
    Send(XN_ACTIVATED, editor->GetDeleteButton());
    // The container falls back to the canvas and not to the surrounding group. It must not stay on
    // the deleted group, or the next new control would be put into a window that no longer exists.
    EXPECT_EQ(editor->GetContainer(), editor->GetCanvas());
    // Two buttons, two groups and the inner button make five; the inner group and its button are
    // gone, which leaves three.
    EXPECT_EQ(editor->GetItems().size(), 3u);
    // The inner group's frame must also be gone from the outer group's window, not just from the
    // item container.
    EXPECT_EQ(static_cast<XWindow*>(g->mControl)->GetChildAt(0), nullptr);
}

TEST_F(DlgEditTest, ClearEmptiesTheEditorButKeepsTheCounterAndTheFields) {
    Make(XCT_GROUP);
    Make(XCT_BUTTON);
    Type(editor->GetXEdit(), "12");
    Send(XN_ACTIVATED, editor->GetClearEntry());
    EXPECT_TRUE(editor->GetItems().empty());
    EXPECT_EQ(editor->GetItemList()->GetCount(), 0);
    EXPECT_EQ(editor->GetSelection(), nullptr);
    EXPECT_EQ(editor->GetContainer(), editor->GetCanvas());
    // The field keeps the text typed for a button that no longer exists; Clear does not touch it.
    EXPECT_EQ(Field(editor->GetXEdit()), "12");
    // The group and the button took 1 and 2, and clearing does not start the count again.
    EXPECT_EQ(Make(XCT_BUTTON)->mName, "Button3");
}

TEST_F(DlgEditTest, LoadingKeepsAnUnreadableFileOutAndEmptiesForOneWithoutADialog) {
    Make(XCT_BUTTON);
    Make(XCT_LABEL);
    // A file that cannot be read leaves the controls alone, but the selection is dropped all the
    // same. A file with broken XML, tried next, counts as unreadable too.
    editor->LoadDialog(PathOf("missing.xml").c_str());
    EXPECT_EQ(editor->GetItems().size(), 2u);
    EXPECT_EQ(editor->GetSelection(), nullptr);
    editor->LoadDialog(Write("broken.xml", "<dialog><button").c_str());
    EXPECT_EQ(editor->GetItems().size(), 2u);

    // This file is well-formed but its root is not a dialog. The editor is emptied before that is
    // noticed, so unlike the two cases above the controls are lost.
    editor->LoadDialog(Write("other.xml", "<window><button name=\"b\"/></window>").c_str());
    EXPECT_TRUE(editor->GetItems().empty());
    EXPECT_EQ(editor->GetItemList()->GetCount(), 0);

    // One size attribute is enough to resize the canvas, and the missing one counts as 0, hence
    // the height of 0. The element is written "Button" with a capital and is still recognised.
    editor->LoadDialog(
        Write("w.xml", "<dialog w=\"400\" help=\"Helps.\"><Button name=\"b\"/></dialog>").c_str());
    EXPECT_EQ(editor->GetCanvas()->GetRect().width, 400.0f);
    EXPECT_EQ(editor->GetCanvas()->GetRect().height, 0.0f);
    EXPECT_EQ(editor->GetHelpText(), "Helps.");
    EXPECT_EQ(editor->GetItems().size(), 1u);
    // With no place or size in the file, the control sits at 0, 0 and gets the least size of 10 by
    // 10.
    EXPECT_EQ(Offset(Named("b")), (XRect{0, 0, 10, 10}));
    // Neither "w" nor "h": the canvas keeps its size.
    editor->LoadDialog(Write("n.xml", "<dialog><menubar/><unknown><button/></unknown></dialog>").c_str());
    EXPECT_EQ(editor->GetCanvas()->GetRect().width, 400.0f);
    // The menu bar is not made, and an unknown element is skipped together with its contents, so
    // the button inside it does not appear either.
    EXPECT_TRUE(editor->GetItems().empty());
    EXPECT_EQ(editor->GetHelpText(), "");
}

TEST_F(DlgEditTest, LoadedControlsKeepTheirFlagsPlacesAndGroups) {
    // Covers the loader's special cases in one file: nested groups, a width below the minimum, a
    // scrollbar attribute, an inactive control, two controls of one name and one without a name.
    const std::string path = Write("in.xml", R"(<dialog w="500" h="300" help="h">
  <group name="g" caption="Box" active="1" x="20" y="30" w="200" h="100">
    <button name="ok" caption="Ok[ctrl+o]" active="1" x="5" y="6" w="50" h="20"/>
    <group name="g2" caption="" active="1" x="60" y="10" w="100" h="80">
      <label name="l" caption="Text" active="1" x="2" y="3" w="40" h="12"/>
    </group>
  </group>
  <listbox name="list" caption="" active="1" x="250" y="40" w="5" h="100" scrollbar="2"/>
  <checkbox name="off" caption="Off" active="0" x="250" y="150" w="60" h="20"/>
  <button name="same" caption="A" active="1" x="300" y="10" w="40" h="20"/>
  <button name="same" caption="B" active="1" x="300" y="40" w="40" h="20"/>
  <button caption="Unnamed" active="1" x="400" y="10" w="40" h="20"/>
</dialog>)");
    editor->LoadDialog(path.c_str());
    ASSERT_EQ(editor->GetItems().size(), 9u);
    EXPECT_EQ(editor->GetItems().count("same"), 2u);
    EXPECT_EQ(editor->GetCanvas()->GetRect().width, 500.0f);
    DlgEditItem* g = Named("g");
    DlgEditItem* g2 = Named("g2");
    DlgEditItem* ok = Named("ok");
    DlgEditItem* l = Named("l");
    EXPECT_EQ(g->mFrame->GetParent(), editor->GetCanvas());
    EXPECT_EQ(ok->mFrame->GetParent(), g->mControl);
    EXPECT_EQ(g2->mFrame->GetParent(), g->mControl);
    EXPECT_EQ(l->mFrame->GetParent(), g2->mControl);
    EXPECT_EQ(Offset(g), (XRect{20, 30, 200, 100}));
    EXPECT_EQ(Offset(ok), (XRect{5, 6, 50, 20}));
    EXPECT_EQ(Offset(l), (XRect{2, 3, 40, 12}));
    const XRect canvas = editor->GetCanvas()->GetClientRect();
    // Offsets add up through the nesting: 20 for the outer group, 60 for the inner and 2 for the
    // label make 82 from the canvas. A group's client area thus starts at its own corner, with no
    // border in between.
    EXPECT_EQ(l->mControl->GetRect().x, canvas.x + 20 + 60 + 2);
    EXPECT_EQ(l->mControl->GetRect().y, canvas.y + 30 + 10 + 3);
    EXPECT_STREQ(ok->mControl->GetText().GetText(), "Ok");
    EXPECT_EQ(ok->mControl->GetHotkey(), XKEY_CTRL | (127 + 14));
    // The file asks for a width of 5, which is raised to the minimum of 10. The list's style also
    // stays 0 although the file gives a scrollbar value of 2.
    EXPECT_EQ(Offset(Named("list")).width, 10.0f);
    EXPECT_EQ(static_cast<XListBox*>(Named("list")->mControl)->GetStyle(), 0);
    DlgEditItem* off = Named("off");
    // The control takes the file's inactive state, while the item's mActive is 1 after loading.
    // The two are separate, so code that needs the real state must ask the control.
    EXPECT_FALSE(off->mControl->IsActive());
    EXPECT_EQ(off->mActive, 1);
    EXPECT_EQ(Named("Unnamed")->mName, "Unnamed") << "named by its text";
    // The last one loaded is selected; new controls go to the canvas.
    EXPECT_EQ(editor->GetSelection(), Named("Unnamed"));
    EXPECT_EQ(editor->GetContainer(), editor->GetCanvas());
    EXPECT_EQ(editor->GetHelpText(), "h");
}

TEST_F(DlgEditTest, SaveOrdersGroupsFirstThenColumnsAndMembersBySlot) {
    editor->LoadDialog(Write("order.xml", R"(<dialog w="320" h="240">
  <button name="lower" active="1" x="10" y="50" w="40" h="20"/>
  <button name="right" active="1" x="60" y="5" w="40" h="20"/>
  <button name="upper" active="1" x="10" y="10" w="40" h="20"/>
  <group name="box" active="1" x="150" y="100" w="100" h="100">
    <label name="second" active="1" x="5" y="50" w="40" h="20"/>
    <label name="first" active="1" x="5" y="5" w="40" h="20"/>
  </group>
</dialog>)")
                           .c_str());
    const std::string out = PathOf("out.xml");
    editor->SaveDialog(out.c_str());
    // The group comes first although it is last in the input. The buttons go by x and then by y:
    // 10, 10 before 10, 50 before 60, 5. Members of a group are not sorted by place, so "second"
    // stays ahead of "first" although it lies lower.
    EXPECT_EQ(Elements(out), (std::vector<std::string>{"group box", "  label second", "  label first",
                                                       "button upper", "button lower", "button right"}));
    BLXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(BLString(out.c_str()).ToWide()));
    const BLXmlElement* root = doc.FirstChildElement("dialog");
    ASSERT_NE(root, nullptr);
    std::vector<std::string> attributes;
    for (const BLXmlAttribute* a = root->FirstAttribute(); a; a = a->Next())
        attributes.push_back(BLWString(a->Name()).ToNarrow().GetText());
    // Version and help are written even though the loaded file had neither, and in this fixed
    // order. The buttons below likewise gain a caption attribute that the input lacked.
    EXPECT_EQ(attributes, (std::vector<std::string>{"version", "w", "h", "help"}));
    EXPECT_EQ(Attribute(out, "button", "x"), "10");
    attributes.clear();
    for (const BLXmlAttribute* a = root->FirstChildElement("button")->FirstAttribute(); a; a = a->Next())
        attributes.push_back(BLWString(a->Name()).ToNarrow().GetText());
    EXPECT_EQ(attributes, (std::vector<std::string>{"name", "caption", "active", "x", "y", "w", "h"}));
    // The mark is back at 0 on each item once the save returns, so that a later save starts from a
    // clean state.
    for (const auto& [name, item] : editor->GetItems()) EXPECT_EQ(item->mWritten, 0);
}

TEST_F(DlgEditTest, ActiveIsWrittenFromTheControlsOwnFlag) {
    const std::string in =
        Write("off.xml", R"(<dialog><button name="b" active="0" x="1" y="1" w="40" h="20"/></dialog>)");
    editor->LoadDialog(in.c_str());
    DlgEditItem* b = Named("b");
    // No control is made through the palette here, so the window has to be shown explicitly before
    // the check box can be clicked through the desktop.
    ShowEditor();
    Send(XN_FOCUSED, b->mFrame);
    // The box shows the item's mActive, which is 1 after loading, and not the control's state,
    // which is inactive. The save below writes "0" because it asks the control.
    EXPECT_TRUE(editor->GetActiveCheck()->IsChecked());
    const std::string out = PathOf("out.xml");
    editor->SaveDialog(out.c_str());
    EXPECT_EQ(Attribute(out, "button", "active"), "0");
    // The box clicked off and on again: now the control is active.
    ClickOn(editor->GetActiveCheck());
    // The first click takes the box from checked to unchecked, and only the second one makes the
    // control active. Two clicks are needed because the box began out of step with the control.
    EXPECT_EQ(b->mActive, 0);
    ClickOn(editor->GetActiveCheck());
    EXPECT_EQ(b->mActive, 1);
    EXPECT_TRUE(b->mControl->IsActive());
    editor->SaveDialog(out.c_str());
    EXPECT_EQ(Attribute(out, "button", "active"), "1");
}

TEST_F(DlgEditTest, LoadSaveLoadKeepsControlsPlacesAndHotkeys) {
    DlgEditItem* group = Make(XCT_GROUP);
    Type(editor->GetXEdit(), "30");
    DlgEditItem* member = Make(XCT_BUTTON);
    // Gives the button a hotkey, so that the round trip covers both spellings: parentheses in the
    // field and brackets in the file.
    editor->GetCaptionEdit()->SetText("Go(alt+g)");
    Send(XN_ACTIVATED, editor->GetAssignButton());
    Send(XN_FOCUSED, editor->GetCanvas());
    DlgEditItem* list = Make(XCT_LISTBOX);
    Type(editor->GetYEdit(), "120");
    Make(XCT_DROPLIST);
    Type(editor->GetXEdit(), "150");
    (void)group, (void)member, (void)list;

    struct Snapshot {
        std::string name, text;
        int type, hotkey;
        XRect place;
        bool active;
        // Compares member by member, which lets whole vectors of snapshots be compared in one
        // check below.
        bool operator==(const Snapshot&) const = default;
    };
    // Records offsets from the parent, not desktop positions, so the result does not depend on
    // where the window stands. The order is that of the item container.
    auto snapshot = [&] {
        std::vector<Snapshot> s;
        for (const auto& [name, item] : editor->GetItems())
            s.push_back(Snapshot{item->mName.GetText(), item->mControl->GetText().GetText(), item->mTypeIndex,
                                 item->mControl->GetHotkey(), Offset(item), item->mControl->IsActive()});
        return s;
    };
    const std::vector<Snapshot> made = snapshot();
    const std::string first = PathOf("first.xml"), second = PathOf("second.xml"), third = PathOf("third.xml");
    editor->SaveDialog(first.c_str());
    editor->LoadDialog(first.c_str());
    const std::vector<Snapshot> loaded = snapshot();
    // Must stop the test on failure, because the loop below indexes both lists. It pairs them by
    // position, which relies on the container giving the same order after the reload.
    ASSERT_EQ(loaded.size(), 4u);
    // Places, types, names and hotkeys come back; a list box's text does not (the file's
    // list boxes take no caption).
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(loaded[i].name, made[i].name);
        EXPECT_EQ(loaded[i].type, made[i].type);
        EXPECT_EQ(loaded[i].hotkey, made[i].hotkey);
        EXPECT_EQ(loaded[i].place, made[i].place);
        if (made[i].type != XCT_LISTBOX) EXPECT_EQ(loaded[i].text, made[i].text);
    }
    editor->SaveDialog(second.c_str());
    editor->LoadDialog(second.c_str());
    // From the second round on, everything must match, including the texts. What a file cannot
    // hold was lost in the first load, so nothing more may change.
    EXPECT_EQ(snapshot(), loaded);
    editor->SaveDialog(third.c_str());
    // Compares the second and third files, not the first. The first was written while the list box
    // still had its text, so it may differ, whereas these two come from equal states.
    std::ifstream a(second), b(third);
    EXPECT_EQ(ReadStreamAs<std::string>(a), ReadStreamAs<std::string>(b));
    EXPECT_EQ(Named("Group1")->mControl->GetRect().x - editor->GetCanvas()->GetClientRect().x, 30.0f);
    for (const auto& [name, item] : editor->GetItems())
        if (item->mTypeIndex == XCT_LISTBOX) EXPECT_EQ(static_cast<XListBox*>(item->mControl)->GetStyle(), 0);
}

TEST_F(DlgEditTest, LoadAndSaveGoThroughTheFileRequesterByContext) {
    const std::string folder = Q4_SOURCE_MEDIA "/xgui/dialogs/";
    // Both objects are globals that the editor reaches by itself, so they must exist before an
    // entry is chosen. TearDown deletes them.
    g_pXMessageBox = new XMessageBox((folder + "message_2b.xml").c_str());
    g_pXFileRequester = new XFileRequester(folder.c_str());
    ShowEditor();
    Make(XCT_BUTTON);
    // Only opens the requester. The entry is stored as the context, and when the answer arrives
    // the editor uses it to tell a save from a load, so nothing is written until OK.
    Send(XN_ACTIVATED, editor->GetSaveEntry());
    EXPECT_EQ(g_pXFileRequester->mContext, editor->GetSaveEntry());
    EXPECT_EQ(g_pXFileRequester->GetMode(), XFileRequester::kSave);
    EXPECT_TRUE(g_pXFileRequester->GetDialogHolder()->GetDialog()->IsShown());
    EXPECT_STREQ(g_pXFileRequester->GetDialogHolder()->GetDialog()->GetText().GetText(), "Save dialog");
    const std::string path = PathOf("chosen.xml");
    // The typed text is a full path into the scratch folder and is used as it stands, although the
    // requester was opened on the media folder.
    g_pXFileRequester->GetNameField()->SetText(path.c_str());
    OkInRequester();
    EXPECT_EQ(Elements(path), (std::vector<std::string>{"button Button1"}));

    // Empties the editor first, so that finding Button1 afterwards proves that it came from the
    // file.
    Send(XN_ACTIVATED, editor->GetClearEntry());
    Send(XN_ACTIVATED, editor->GetLoadEntry());
    EXPECT_EQ(g_pXFileRequester->mContext, editor->GetLoadEntry());
    EXPECT_EQ(g_pXFileRequester->GetMode(), XFileRequester::kOpen);
    EXPECT_STREQ(g_pXFileRequester->GetDialogHolder()->GetDialog()->GetText().GetText(), "Load dialog");
    g_pXFileRequester->GetNameField()->SetText(path.c_str());
    OkInRequester();
    EXPECT_NE(Named("Button1"), nullptr);
    // A cancel changes nothing; an answer for another context neither.
    Send(XN_ACTIVATED, editor->GetLoadEntry());
    g_pXFileRequester->Finish(false, false);
    // With no context the answer belongs to neither entry, so the editor declines the event and
    // keeps its one control.
    g_pXFileRequester->mContext = nullptr;
    EXPECT_FALSE(Send(XN_FILE_CHOSEN, nullptr));
    EXPECT_EQ(editor->GetItems().size(), 1u);
}

TEST_F(DlgEditTest, TheMenuEntryAndTheCloseButtonShowAndHideTheWindow) {
    XMenuItem* entry = editor->GetMenuEntry();
    EXPECT_TRUE(Send(XN_ACTIVATED, entry));
    EXPECT_TRUE(editor->GetWindow()->IsShown());
    EXPECT_STREQ(entry->GetText().GetText(), "Hide >Dialog Editor");
    EXPECT_EQ(g_pXDesktop->GetTopWindow(), editor->GetWindow());
    Make(XCT_BUTTON);
    // The close button: a click through the desktop.
    ClickOn(editor->GetWindow()->GetCloseButton());
    EXPECT_FALSE(editor->GetWindow()->IsShown());
    EXPECT_STREQ(entry->GetText().GetText(), "Show >Dialog Editor");
    Send(XN_ACTIVATED, entry);
    EXPECT_TRUE(editor->GetWindow()->IsShown());
    // Hiding the window does not clear it: the button made before the close is still there when
    // the window is shown again.
    EXPECT_EQ(editor->GetItems().size(), 1u);
    Send(XN_ACTIVATED, entry);
    EXPECT_FALSE(editor->GetWindow()->IsShown());
    EXPECT_STREQ(entry->GetText().GetText(), "Show >Dialog Editor");
}

// The player's two ways to the editor through the desktop's dispatch: the pointer on
// "Tools" and on the entry; the keys Alt+T and D, each chord pressed and let go within one
// slow frame (the keyboard shows the keys up again by the time they are dispatched).
TEST_F(DlgEditTest, TheToolsMenuShowsTheWindowByPointerAndByKeys) {
    XMenu* tools = g_pXFrame->GetToolsMenu();
    ASSERT_NE(tools, nullptr);
    XMenuItem* title = tools->GetParentItem();
    ASSERT_NE(title, nullptr) << "the menu's entry on the frame's bar";
    XMenuItem* entry = editor->GetMenuEntry();
    // Starts with the focus on the desktop and the pointer parked away from the menu bar, so the
    // menu opens because of the click and not because of an earlier state. The same is done again
    // before the keyboard part.
    g_pXDesktop->SetFocus(g_pXDesktop);
    Frame(700, 500);

    ClickOn(title);
    ASSERT_TRUE(tools->IsShown()) << "Tools opened by a click";
    ClickOn(entry);
    EXPECT_TRUE(editor->GetWindow()->IsShown()) << "a click on the entry shows the editor";
    EXPECT_FALSE(tools->IsShown());
    EXPECT_EQ(g_pXDesktop->GetTopWindow(), editor->GetWindow());
    ClickOn(editor->GetWindow()->GetCloseButton());
    ASSERT_FALSE(editor->GetWindow()->IsShown());

    // Letters are 127 plus their place counted from a as 0: t is 19 and d is 3.
    constexpr int kAlt = 68, kT = 127 + 19, kD = 127 + 3;
    g_pXDesktop->SetFocus(g_pXDesktop);
    Frame(700, 500);
    input.keysDown.clear();
    // All four key changes are queued before a single frame runs. By the time they are dispatched
    // no key is held, so the chord must be recognised from the events themselves and not from the
    // keyboard's current state.
    for (int code : {kAlt, kT}) input.KeyDown(code);
    for (int code : {kT, kAlt}) input.KeyUp(code);
    Frame();
    // The entry's hotkey clicks it in the passes that follow.
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(tools->IsShown()) << "Alt+T opened Tools";
    // D is pressed without Alt: with the menu open, the letter alone chooses the entry. The frames
    // that follow give the entry time to be clicked by its hotkey.
    input.KeyDown(kD);
    input.KeyUp(kD);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(editor->GetWindow()->IsShown()) << "D chose Show Dialog Editor";
    EXPECT_STREQ(entry->GetText().GetText(), "Hide >Dialog Editor");
}

TEST_F(DlgEditTest, ResizingTheWindowKeepsThePropertiesAlongItsBottom) {
    // Both rectangles are taken before the resize, since these two panels must stay exactly as
    // they were.
    const XRect palette = editor->GetPalette()->GetRect();
    const XRect canvas = editor->GetCanvas()->GetRect();
    editor->GetWindow()->ResizeTo(700, 520);
    const XRect c = editor->GetWindow()->GetClientRect();
    // The height stays 84 while the width follows the window and the top moves down with the
    // bottom edge, the same rule by which the panel was first placed.
    EXPECT_EQ(editor->GetProperties()->GetRect(), (XRect{c.x, c.y + c.height - 84, c.width, 84}));
    EXPECT_EQ(editor->GetPalette()->GetRect(), palette);
    EXPECT_EQ(editor->GetCanvas()->GetRect(), canvas);
    // The panel's children come along.
    const XRect p = editor->GetProperties()->GetClientRect();
    // The list stands 3 below the top of the panel's client area, as it did when built, so the
    // panel's children moved with it.
    EXPECT_EQ(editor->GetItemList()->GetRect().y, p.y + 3);
}

TEST_F(DlgEditTest, LargeDeepAndDuplicateFilesLoadWithinTheirBounds) {
    // Two thousand buttons share seven names, b0 to b6, about 285 to a name, so loading and saving
    // must not drop or merge items of equal name. Places run from 0 to 499 across and 0 to 399
    // down.
    std::string many = "<dialog w=\"600\" h=\"400\">";
    for (int i = 0; i < 2000; ++i)
        many += "<button name=\"b" + std::to_string(i % 7) + "\" active=\"1\" x=\"" +
                std::to_string(i % 500) + "\" y=\"" + std::to_string(i / 5) + "\" w=\"20\" h=\"10\"/>";
    many += "</dialog>";
    editor->LoadDialog(Write("many.xml", many).c_str());
    EXPECT_EQ(editor->GetItems().size(), 2000u);
    EXPECT_EQ(editor->GetItemList()->GetCount(), 2000);
    editor->SaveDialog(PathOf("many_out.xml").c_str());
    EXPECT_EQ(Elements(PathOf("many_out.xml")).size(), 2000u);

    // Builds the given number of groups inside one another with one button in the innermost. A
    // full load thus gives one item more than the depth, 31 for a depth of 30.
    auto nested = [](int depth) {
        std::string s = "<dialog>";
        for (int i = 0; i < depth; ++i)
            s += "<group name=\"g" + std::to_string(i) + "\" x=\"1\" y=\"1\" w=\"500\" h=\"500\">";
        s += "<button name=\"deep\" x=\"1\" y=\"1\"/>";
        for (int i = 0; i < depth; ++i) s += "</group>";
        return s + "</dialog>";
    };
    editor->LoadDialog(Write("thirty.xml", nested(30)).c_str());
    EXPECT_EQ(editor->GetItems().size(), 31u);
    EXPECT_NE(Named("deep"), nullptr);
    ConPrint("|before");
    editor->LoadDialog(Write("deep.xml", nested(40)).c_str());
    // Nesting stops at 32 groups. The inner eight and the button within them are skipped, but the
    // outer ones stay loaded, and a warning goes to the console.
    EXPECT_EQ(editor->GetItems().size(), 32u) << "32 groups, the rest skipped";
    EXPECT_EQ(Named("deep"), nullptr);
    // Searches for the start of the message only, because the file's path follows it and differs
    // from run to run.
    EXPECT_NE(LastLine().find("?DlgEdit: groups nested too deeply in"), std::string::npos);
    // Deleting the outermost group takes everything with it.
    Send(XN_FOCUSED, Named("g0")->mFrame);
    Send(XN_ACTIVATED, editor->GetDeleteButton());
    EXPECT_TRUE(editor->GetItems().empty());
    EXPECT_EQ(editor->GetItemList()->GetCount(), 0);

    // Out-of-range numbers are held to what a screen could use.
    editor->LoadDialog(
        Write("huge.xml",
              "<dialog w=\"99999999999\"><button name=\"h\" x=\"-99999999\" w=\"5000000\"/></dialog>")
            .c_str());
    // Stops the test if the button is missing, since the next line reads through the pointer.
    ASSERT_NE(Named("h"), nullptr);
    // The file asks for a width of 5000000, which must come out as no more than 1000000.
    EXPECT_LE(Offset(Named("h")).width, 1000000.0f);
}

} // namespace
