// Dialog files in the dialog editor: any file leaves the editor with items whose frames
// all lie on the canvas or in a group item's control, no group inside itself; what it
// saves loads back with as many items, and deleting everything leaves it empty.
// fuzz-link: q4_xgui
#include "fuzz/fuzz.h"

#include "editor/xgui/DlgEdit.h"
#include "editor/xgui/DlgEditFrame.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "re_dodeziz/xml.h"

#include <cstdlib>

q4fuzz::Seeds Q4FuzzSeeds() {
    const char text[] =
        "<dialog version=\"0.1\" w=\"300\" h=\"200\" help=\"Some help\">"
        "<group name=\"g\" caption=\"Group\" active=\"1\" x=\"20\" y=\"30\" w=\"100\" h=\"60\">"
        "<button name=\"ok\" caption=\"Ok[ctrl+o]\" active=\"1\" x=\"5\" y=\"5\" w=\"40\" h=\"20\"/>"
        "<group name=\"inner\" x=\"1\" y=\"1\"><checkbox name=\"c\" caption=\"Check\" active=\"0\" x=\"0\" "
        "y=\"25\"/></group>"
        "</group>"
        "<listbox name=\"same\" scrollbar=\"2\"/><label name=\"same\" caption=\"A\" w=\"-5\"/>"
        "<columnlist name=\"cl\" caption=\"A||B|\"/><droplist name=\"dl\" caption=\"|a||b|\"/>"
        "<radiogroup name=\"rg\" caption=\"Pick\"/><treeview/><scrollbar/><statebox/><togglebutton/>"
        "<radiobutton/><editbox/><menubar/><unknown><button name=\"skipped\"/></unknown></dialog>";
    BLXmlDocument doc;
    doc.Parse(text, sizeof text - 1);
    return {{"dialog.xml", q4fuzz::Bytes(text)}, {"wide.xml", doc.SaveToMemory()}};
}

namespace {

void Check(const DlgEdit& editor) {
    for (const auto& [name, item] : editor.GetItems()) {
        if (!item->mControl || !item->mFrame || item->mFrame->GetControl() != item->mControl) std::abort();
        XWindow* parent = item->mFrame->GetParent();
        if (parent != editor.GetCanvas()) {
            const DlgEditItem* group = editor.FindItemByControl(parent);
            if (!group || group->mTypeIndex != XCT_GROUP) std::abort();
        }
        // Up through the holding groups to the canvas, never back to the item.
        size_t steps = editor.GetItems().size() + 1;
        for (XWindow* w = parent; w != editor.GetCanvas();
             w = editor.FindItemByControl(w)->mFrame->GetParent())
            if (w == item->mControl || steps-- == 0) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = q4fuzz::WriteTemp("dialog.xml", data, size);
    const std::string saved = q4fuzz::WriteTemp("saved.xml", "", 0);
    DlgEdit editor;
    editor.LoadDialog(path.c_str());
    Check(editor);
    const size_t count = editor.GetItems().size();
    editor.SaveDialog(saved.c_str());
    editor.LoadDialog(saved.c_str());
    Check(editor);
    if (editor.GetItems().size() != count) std::abort();
    // Every top-level item deleted takes the rest with it.
    while (!editor.GetItems().empty()) {
        DlgEditItem* top = nullptr;
        for (const auto& [name, item] : editor.GetItems())
            if (item->mFrame->GetParent() == editor.GetCanvas()) top = item;
        if (!top) std::abort();
        const XEvent focus = XEvent::Ints(XN_FOCUSED, top->mFrame, 0, 0);
        editor.OnEvent(&focus);
        const XEvent click = XEvent::Ints(XN_ACTIVATED, editor.GetDeleteButton(), 0, 0);
        editor.OnEvent(&click);
        Check(editor);
    }
    return 0;
}
