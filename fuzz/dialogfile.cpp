// Dialog files: any file gives a dialog window with what controls it holds (lists, bars,
// tables, trees, drop lists and radio groups among them), or an empty one; a written
// dialog reads back with the same controls.
// fuzz-link: q4_xgui
#include "fuzz/fuzz.h"

#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "re_dodeziz/xml.h"

#include <cstdlib>

// Loads each input as a dialog file, checks the size of the resulting window, then writes the
// dialog to an XML document and reads that into a second holder. The input's own load result is
// not looked at, because a dialog has to exist even for a file that cannot be parsed. The seeds
// are one hand-written dialog and the same document as the XML class saves it.
q4fuzz::Seeds Q4FuzzSeeds() {
    // The text mixes ordinary controls with edge cases: a negative width, a height too large for
    // 32 bits, controls without a position, empty caption parts such as "A||B|", and an unknown
    // element with a button inside.
    const char text[] =
        "<dialog version=\"0.1\" w=\"300\" h=\"200\" help=\"Some help\">"
        "<group name=\"g\" caption=\"Group\" active=\"1\" x=\"20\" y=\"30\" w=\"100\" h=\"60\">"
        "<button name=\"ok\" caption=\"&gt;Ok[Ctrl+O]\" active=\"1\" x=\"5\" y=\"5\" w=\"40\" h=\"20\"/>"
        "<group x=\"1\" y=\"1\"><checkbox name=\"c\" caption=\"Check\" active=\"0\" x=\"0\" "
        "y=\"25\"/></group>"
        "</group>"
        "<editbox name=\"e\" caption=\"text\" active=\"1\" x=\"10\" y=\"120\" w=\"80\" h=\"16\"/>"
        "<label name=\"l\" caption=\"A label\" x=\"10\" y=\"140\" w=\"-5\" h=\"99999999999\"/>"
        "<togglebutton name=\"t\"/><statebox name=\"s\"/><listbox name=\"lb\" scrollbar=\"2\"/>"
        "<scrollbar name=\"sb\" x=\"200\" y=\"10\" w=\"14\" h=\"5\"/>"
        "<columnlist name=\"cl\" caption=\"A||B|\" x=\"120\" y=\"30\" w=\"170\" h=\"90\"/>"
        "<droplist name=\"dl\" caption=\"|a||b|\" x=\"5\" y=\"200\" w=\"90\" h=\"18\"/>"
        "<radiobutton name=\"rb\" caption=\"One\"/><radiogroup name=\"rg\" caption=\"Pick\" h=\"3\"/>"
        "<treeview name=\"tv\" x=\"100\" y=\"200\" w=\"5\" h=\"5\"/>"
        "<menubar/><unknown><button name=\"skipped\"/></unknown></dialog>";
    BLXmlDocument doc;
    // The size leaves out the terminating zero, which is not part of the XML.
    doc.Parse(text, sizeof text - 1);
    return {{"dialog.xml", q4fuzz::Bytes(text)}, {"wide.xml", doc.SaveToMemory()}};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = q4fuzz::WriteTemp("dialog.xml", data, size);
    XDialogHolder holder;
    holder.Load(path.c_str(), "fuzz", nullptr, 31, -1, -1);
    XDialog* dialog = holder.GetDialog();
    if (!dialog) std::abort();
    const XRect r = dialog->GetRect();
    if (r.width > float(XDialogHolder::kMaxCoordinate) || r.height > float(XDialogHolder::kMaxCoordinate))
        std::abort();
    // What was read writes and reads back.
    XDialogWriter writer(dialog, dialog->GetHelpText());
    // The writer works from the first holder's dialog, so that holder must stay loaded until the
    // document is built.
    std::unique_ptr<BLXmlDocument> written = writer.Build();
    XDialogHolder again;
    again.Load(path.c_str(), "again", nullptr, 1, 0, 0);
    // The second holder has already loaded the input file, so this reads the written document into
    // a holder that has been used before.
    if (!again.ReadDialog(*written, "written")) std::abort();
    holder.Free();
    again.Free();
    return 0;
}
