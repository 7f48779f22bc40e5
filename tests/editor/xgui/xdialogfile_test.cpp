/*
 * Drives the path from dialog XML to a live window and back again. The fixture writes XML into a
 * temporary folder, a holder makes the window on the desktop and fills it with controls, and the
 * tests then look those controls up by name and compare rectangles, states and console messages.
 * File coordinates count from the window's client corner while control rectangles are in desktop
 * coordinates, so expected values are built from the client rectangle. A holder is freed before it
 * loads again, and the fixture frees it once more at the end.
 */
#include "editor/xgui/XColumnList.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XScrollBar.h"
#include "re_dodeziz/xml.h"
#include "tests/editor/xgui/xgui_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace xguitest;
using testsupport::ConsoleMark;
namespace fs = std::filesystem;

namespace {

// A braced rectangle holds commas that the preprocessor would take as separators between macro
// arguments; a function call in parentheses keeps it one argument of EXPECT_EQ.
XRect XdialogfileRect(float x, float y, float w, float h) {
    return XRect{x, y, w, h};
}

// Gives each test its own holder and a scratch folder that starts out missing and is removed
// afterwards, so no file is carried from one test to the next.
class DialogFileTest : public DesktopTest {
protected:
    XDialogHolder holder;
    fs::path folder;

    void SetUp() override {
        DesktopTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("q4xgui" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        // The holder's window is a desktop child, so it goes before the base fixture is torn down.
        holder.Free();
        fs::remove_all(folder);
        DesktopTest::TearDown();
    }
    // Writes the bytes unchanged, since binary mode does no newline translation, and replaces a
    // file of the same name. The temporary stream closes at the end of its statement, so the file
    // is complete on disk before its path is returned.
    std::string Write(const char* name, const std::string& text) {
        const fs::path p = folder / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // The holder's window at (0, 0) with a title, then the text read into it.
    bool Read(const std::string& xml) {
        // The file on disk holds just an empty root, so Load supplies the window and no controls;
        // those come from the document parsed below. The "d.xml" passed to ReadDialog is the name
        // that its console messages quote.
        holder.Load(Write("d.xml", "<dialog/>").c_str(), "dlg", nullptr, 1, 0, 0);
        BLXmlDocument doc;
        if (!doc.Parse(xml.data(), xml.size())) return false;
        return holder.ReadDialog(doc, "d.xml");
    }
    // Child slots can be empty, so the slot count alone may be larger than the number of children.
    // Needs a loaded dialog, as does Client.
    int ChildCount() const {
        int n = 0;
        for (int i = 0; i < holder.GetDialog()->GetChildSlotCount(); ++i)
            n += holder.GetDialog()->GetChildAt(i) != nullptr;
        return n;
    }
    XRect Client() const { return holder.GetDialog()->GetClientRect(); }
};

} // namespace

TEST_F(DialogFileTest, TheRootSizesTheWindow) {
    struct Row {
        const char* root;
        float w, h;
    };
    // A missing or negative width brings in the default 320 by 240 for both sides, even when a
    // height is given, as with -5 and 2. A missing height beside a good width is 0, text that is
    // no number reads as 0 without falling back to the default, and an oversized width is cut to
    // 1000000.
    const Row rows[] = {{"<dialog w=\"400\"/>", 400, 0},
                        {"<dialog/>", 320, 240},
                        {"<dialog w=\"300\" h=\"200\"/>", 300, 200},
                        {"<dialog w=\"-5\" h=\"2\"/>", 320, 240},
                        {"<dialog w=\"abc\" h=\"50\"/>", 0, 50},
                        {"<dialog w=\"99999999999\" h=\"1\"/>", 1000000, 1}};
    for (const Row& r : rows) {
        holder.Load(Write("root.xml", r.root).c_str(), "t", nullptr, 1, 5, 6);
        EXPECT_FLOAT_EQ(holder.GetDialog()->GetRect().width, r.w) << r.root;
        EXPECT_FLOAT_EQ(holder.GetDialog()->GetRect().height, r.h) << r.root;
        EXPECT_FALSE(holder.GetDialog()->IsVisible()) << "the owner shows it";
        holder.Free();
    }
}

// Mixes elements that become controls with ones that do not, and leaves out attributes to pin down
// their defaults.
TEST_F(DialogFileTest, ControlsAreReadWithTheirRectanglesAndStates) {
    ASSERT_TRUE(Read(
        "<dialog w=\"300\" h=\"200\" help=\"Some help\">"
        "<button name=\"ok\" caption=\"&amp;Ok[Ctrl+O]\" active=\"1\" x=\"10\" y=\"20\" w=\"5\" h=\"30\"/>"
        "<EditBox name=\"edit\" caption=\"text\" active=\"1\" x=\"0\" y=\"0\"/>"
        "<label name=\"lbl\" caption=\"L\"/>"
        "<menubar name=\"bar\"/>"
        "<unknown><button name=\"hidden\" active=\"1\"/></unknown>"
        "<checkbox name=\"box\" caption=\"c\" active=\"0\" x=\"1\" y=\"2\" w=\"50\" h=\"20\"/>"
        "</dialog>"));
    EXPECT_STREQ(holder.GetDialog()->GetHelpText().GetText(), "Some help");
    // The button, edit box, label and check box count. The menu bar adds no child, and an unknown
    // element is passed over together with what is inside it.
    EXPECT_EQ(ChildCount(), 4);
    auto* ok = dynamic_cast<XButton*>(holder.FindControl("OK"));
    ASSERT_NE(ok, nullptr) << "names compare without case";
    // The width of 5 is raised to the minimum of 10, while the height of 30 is kept.
    EXPECT_EQ(ok->GetRect(), XdialogfileRect(Client().x + 10, Client().y + 20, 10, 30));
    // The bracketed end of the caption sets the hotkey, with the Ctrl flag combined into the key
    // value.
    EXPECT_EQ(ok->GetHotkey(), XKEY_CTRL | 141);
    EXPECT_TRUE(ok->IsActive());
    auto* edit = dynamic_cast<XEditBox*>(holder.FindControl("edit"));
    ASSERT_NE(edit, nullptr) << "element names compare without case";
    // Without w and h a control gets 10 by 10.
    EXPECT_EQ(edit->GetRect(), XdialogfileRect(Client().x, Client().y, 10, 10));
    EXPECT_FALSE(holder.FindControl("lbl")->IsActive()) << "a missing active makes it inactive";
    EXPECT_NE(dynamic_cast<XLabel*>(holder.FindControl("lbl")), nullptr);
    EXPECT_FALSE(holder.FindControl("box")->IsActive());
    EXPECT_FALSE(holder.Contains("bar"));
    EXPECT_FALSE(holder.Contains("hidden"));
    EXPECT_EQ(holder.FindControl("nothing"), nullptr);
}

// A group in a file is just an offset for what it contains: its members become direct children of
// the window and its own name is not entered.
TEST_F(DialogFileTest, GroupsOffsetTheirMembersAndAreNotKept) {
    ASSERT_TRUE(Read("<dialog w=\"300\" h=\"200\">"
                     "<group name=\"g\" x=\"20\" y=\"30\">"
                     "  <button name=\"a\" x=\"5\" y=\"5\"/>"
                     "  <group name=\"inner\" x=\"1\" y=\"2\"><button name=\"b\" x=\"5\" y=\"5\"/></group>"
                     "  <button name=\"c\" x=\"0\" y=\"0\"/>"
                     "</group>"
                     "<button name=\"d\" x=\"3\" y=\"4\"/>"
                     "</dialog>"));
    EXPECT_EQ(ChildCount(), 4);
    EXPECT_FALSE(holder.Contains("g"));
    EXPECT_FALSE(holder.Contains("inner"));
    const XRect c = Client();
    // The group's corner plus the button's own: 20 + 5 and 30 + 5.
    EXPECT_EQ(holder.FindControl("a")->GetRect(), XdialogfileRect(c.x + 25, c.y + 35, 10, 10));
    // Nested offsets add up: 20 + 1 + 5 = 26 and 30 + 2 + 5 = 37.
    EXPECT_EQ(holder.FindControl("b")->GetRect(), XdialogfileRect(c.x + 26, c.y + 37, 10, 10));
    // This button follows the inner group, so the offset must be back at (20, 30) once that group
    // has closed; the next check asks the same of the outer group.
    EXPECT_EQ(holder.FindControl("c")->GetRect(), XdialogfileRect(c.x + 20, c.y + 30, 10, 10));
    EXPECT_EQ(holder.FindControl("d")->GetRect(), XdialogfileRect(c.x + 3, c.y + 4, 10, 10));
}

TEST_F(DialogFileTest, DuplicateNamesAreBothEnteredAndBothFreed) {
    ASSERT_TRUE(Read("<dialog><button name=\"x\" x=\"1\"/><label name=\"X\" x=\"2\"/></dialog>"));
    // The two names are equal when case is ignored, yet the second neither replaces the first nor
    // is refused.
    EXPECT_EQ(holder.GetNames().size(), 2u);
    EXPECT_EQ(ChildCount(), 2);
    // TearDown frees the holder again, so Free must also accept a holder that is already empty.
    holder.Free();
    EXPECT_EQ(holder.GetDialog(), nullptr);
    EXPECT_TRUE(holder.GetNames().empty());
    // Without leaks (the sanitizer build checks) and without a dangling desktop child.
    for (int i = 0; i < g_pXDesktop->GetChildSlotCount(); ++i) EXPECT_EQ(g_pXDesktop->GetChildAt(i), nullptr);
}

TEST_F(DialogFileTest, LoadCentresOnlyForMinusOneTwice) {
    const std::string path = Write("c.xml", "<dialog w=\"301\" h=\"201\"/>");
    holder.Load(path.c_str(), "t", nullptr, 1, -1, -1);
    // The desktop's centre is (400, 300). Half of 301 is taken as 150 and half of 201 as 100,
    // which puts the window on whole pixels at (250, 200).
    EXPECT_FLOAT_EQ(holder.GetDialog()->GetRect().x, 400 - 150);
    EXPECT_FLOAT_EQ(holder.GetDialog()->GetRect().y, 300 - 100);
    holder.Free();
    holder.Load(path.c_str(), "t", nullptr, 1, -1, 10);
    // With just one coordinate at -1 nothing is centred, and -1 is used as an ordinary position.
    EXPECT_FLOAT_EQ(holder.GetDialog()->GetRect().x, -1);
    EXPECT_FLOAT_EQ(holder.GetDialog()->GetRect().y, 10);
}

TEST_F(DialogFileTest, BadFilesLeaveAnEmptyWindowAndSayWhy) {
    struct Row {
        const char* name;
        std::string text;
    };
    // One file breaks off inside an attribute, one is well formed but has the wrong root element,
    // and one has no content at all.
    const Row rows[] = {{"truncated.xml", "<dialog w=\"300\" h=\"200\"><button name=\"a\" x=\"1"},
                        {"norroot.xml", "<window w=\"300\"><button name=\"a\"/></window>"},
                        {"empty.xml", ""}};
    for (const Row& r : rows) {
        // A fresh mark for each row keeps messages about earlier files out of the search below.
        ConsoleMark mark;
        const std::string path = Write(r.name, r.text);
        // Even for a bad file Load leaves a window at the requested place, which the checks below
        // rely on when they use the dialog.
        holder.Load(path.c_str(), "t", nullptr, 1, 7, 8);
        EXPECT_FALSE(holder.ReadDialogFile(path.c_str())) << r.name;
        EXPECT_EQ(ChildCount(), 0) << r.name;
        // Two of the files ask for a width of 300. Getting the default size shows that nothing is
        // taken from a file that fails, not even the attributes before the break.
        EXPECT_EQ(holder.GetDialog()->GetRect(), XdialogfileRect(7, 8, 320, 240)) << r.name;
        bool named = false;
        // A message counts if it starts with a question mark and names the file. An empty line
        // does no harm, because index 0 of an empty std::string is the null character.
        for (const std::string& line : mark.Since())
            named |= line[0] == '?' && line.find(r.name) != std::string::npos;
        EXPECT_TRUE(named) << r.name;
        holder.Free();
    }
    // A missing file too.
    holder.Load((folder / "missing.xml").string().c_str(), "t", nullptr, 1, 0, 0);
    EXPECT_EQ(ChildCount(), 0);
}

// The parsed files are kept for the next reading of the same file: what a reading shows
// is always the file as it is now, also when it changed to the same length or went bad.
TEST_F(DialogFileTest, AFileChangedBetweenTwoReadingsIsReadAsItIsNow) {
    // The names "aa" and "bb" are equally long, so the later rewrite leaves the file size as it
    // was and a comparison of sizes would miss the change.
    const std::string path = Write("same.xml", "<dialog><button name=\"aa\"/></dialog>");
    holder.Load(path.c_str(), "t", nullptr, 1, 0, 0);
    EXPECT_TRUE(holder.Contains("aa"));
    holder.Free();
    holder.Load(path.c_str(), "t", nullptr, 1, 0, 0);
    EXPECT_TRUE(holder.Contains("aa")) << "read again unchanged";
    holder.Free();
    Write("same.xml", "<dialog><button name=\"bb\"/></dialog>");
    holder.Load(path.c_str(), "t", nullptr, 1, 0, 0);
    EXPECT_TRUE(holder.Contains("bb"));
    EXPECT_FALSE(holder.Contains("aa")) << "the kept reading of the old bytes";
    holder.Free();
    // The closing tag of the root is left out, so the text no longer parses although the button in
    // it is complete.
    Write("same.xml", "<dialog><button name=\"bb\"/>");
    // Taken after the good readings, so the message found below belongs to the broken file.
    ConsoleMark mark;
    holder.Load(path.c_str(), "t", nullptr, 1, 0, 0);
    EXPECT_FALSE(holder.Contains("bb")) << "a file gone bad shows nothing of its last good reading";
    bool named = false;
    for (const std::string& line : mark.Since())
        named |= line[0] == '?' && line.find("same.xml") != std::string::npos;
    EXPECT_TRUE(named);
    holder.Free();
    fs::remove(path);
    holder.Load(path.c_str(), "t", nullptr, 1, 0, 0);
    EXPECT_EQ(ChildCount(), 0) << "nor does a file gone";
}

// Covers two extremes: 200 groups inside one another, and 10000 controls side by side.
TEST_F(DialogFileTest, DeepNestingIsCappedAndManyControlsAreRead) {
    std::string deep = "<dialog>";
    for (int i = 0; i < 200; ++i) deep += "<group x=\"1\" y=\"1\">";
    deep += "<button name=\"deep\"/>";
    for (int i = 0; i < 200; ++i) deep += "</group>";
    deep += "<button name=\"after\" x=\"2\" y=\"3\"/></dialog>";
    ConsoleMark mark;
    // Reading reports failure because of the depth, yet it goes on with the elements after the
    // groups, as the button "after" shows.
    EXPECT_FALSE(Read(deep));
    EXPECT_TRUE(mark.Has("?XDialogHolder: groups nested too deeply in 'd.xml'"));
    EXPECT_FALSE(holder.Contains("deep"));
    ASSERT_TRUE(holder.Contains("after"));
    // Each group shifts by (1, 1), so an offset left over from the abandoned nesting would move
    // this button away from (2, 3).
    EXPECT_EQ(holder.FindControl("after")->GetRect(), XdialogfileRect(Client().x + 2, Client().y + 3, 10, 10))
        << "the offsets of the groups left are gone again";
    holder.Free();

    std::string many = "<dialog w=\"300\" h=\"200\">";
    for (int i = 0; i < 10000; ++i) many += "<button name=\"b" + std::to_string(i) + "\" active=\"1\"/>";
    many += "</dialog>";
    ASSERT_TRUE(Read(many));
    EXPECT_EQ(holder.GetNames().size(), 10000u);
}

TEST_F(DialogFileTest, Utf8WithoutByteOrderMarkBecomesNarrowText) {
    // The two-byte sequences C3 BC and C3 9F must become the single bytes FC and DF. The literal
    // is split before the "e" because that letter is a hex digit and would otherwise be read as
    // part of the escape.
    ASSERT_TRUE(Read("<dialog><label name=\"n\" caption=\"Gr\xC3\xBC\xC3\x9F"
                     "e\"/></dialog>"));
    EXPECT_STREQ(holder.FindControl("n")->GetText().GetText(), "Gr\xFC\xDF"
                                                               "e");
}

// Builds a window by hand, writes it to a document, checks the printed text and then reads the
// document into a second window to compare the two.
TEST_F(DialogFileTest, WrittenDialogsReadBackTheSame) {
    auto* window = new XDialog(XdialogfileRect(0, 0, 300, 200), "edited", 1);
    g_pXDesktop->AddChild(window);
    const XRect c = window->GetClientRect();
    // Adds the element first and then moves it, so x and y count from the client corner just as
    // they do in a file. The position given to the constructor is replaced.
    auto place = [&](XElement* e, float x, float y) {
        window->AddChild(e);
        e->MoveTo(c.x + x, c.y + y);
        return e;
    };
    auto* group = new XGroup(XdialogfileRect(0, 0, 100, 60), "grp");
    place(group, 150, 10);
    auto* member = new XCheckBox(XdialogfileRect(5, 6, 50, 20), "member");
    group->AddChild(member);
    auto* off = new XButton(XdialogfileRect(0, 0, 40, 20), ">Ok[Ctrl+O]");
    place(off, 10, 40);
    off->SetActive(false);
    place(new XEditBox(XdialogfileRect(0, 0, 80, 16), "edit"), 10, 10);
    place(new XLabel(XdialogfileRect(0, 0, 60, 14), "label", 0), 90, 5);
    // Names are held by the writer and not by the controls, so a control that is to be found by
    // name after reading needs a SetName call before Build.
    XDialogWriter writer(window, "Help text");
    writer.SetName(group, "grp");
    writer.SetName(member, "member");
    writer.SetName(off, "ok");
    std::unique_ptr<BLXmlDocument> doc = writer.Build();
    const std::string printed = doc->Print();
    // Declaration, root attributes in order, the group first, then by the text of
    // H * x + y: "18424" (the label) sorts before "2429" (the edit box) and "2459".
    EXPECT_NE(printed.find("<?xml version=\"1.0\"?>"), std::string::npos) << printed;
    EXPECT_NE(printed.find("<dialog version=\"0.1\" w=\"300\" h=\"200\" help=\"Help text\">"),
              std::string::npos)
        << printed;
    // The sort keys follow from a height of 200 and a client corner at (2, 19): the label gives
    // 200 * 92 + 24 = 18424, the edit box 200 * 12 + 29 = 2429 and the button 200 * 12 + 59 =
    // 2459.
    const size_t g = printed.find("<group"), e = printed.find("<editbox"), b = printed.find("<button"),
                 l = printed.find("<label");
    ASSERT_NE(g, std::string::npos);
    EXPECT_LT(g, l);
    EXPECT_LT(l, e);
    EXPECT_LT(e, b);
    // The search starts after the ">" of the caption, so it does not depend on how that character
    // is escaped in the output.
    EXPECT_NE(printed.find("Ok[Ctrl+O]\" active=\"0\" x=\"10\" y=\"40\" w=\"40\" h=\"20\""),
              std::string::npos)
        << printed;

    // The second window stands at (0, 0) like the first, which lets the rectangles be compared
    // directly.
    holder.Load(Write("w.xml", "<dialog/>").c_str(), "again", nullptr, 1, 0, 0);
    ASSERT_TRUE(holder.ReadDialog(*doc, "written"));
    // Load made this window 320 by 240, so the equal size comes from ReadDialog applying the
    // root's attributes.
    EXPECT_EQ(holder.GetDialog()->GetRect(), window->GetRect());
    auto* ok = holder.FindControl("ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetRect(), off->GetRect());
    EXPECT_EQ(ok->GetHotkey(), off->GetHotkey());
    // The text leaves out the bracketed hotkey, so the writer has to put it back into the caption
    // for the hotkey to survive.
    EXPECT_STREQ(ok->GetText().GetText(), ">Ok");
    EXPECT_FALSE(ok->IsActive());
    auto* readMember = holder.FindControl("member");
    ASSERT_NE(readMember, nullptr);
    EXPECT_EQ(readMember->GetRect().x, member->GetRect().x);
    EXPECT_EQ(readMember->GetRect().y, member->GetRect().y);
    // This window was never given to the holder, whose Free does not reach it, so the test deletes
    // it.
    delete window;
}

TEST_F(DialogFileTest, ListsBarsAndTablesFromFiles) {
    ASSERT_TRUE(Read("<dialog w=\"400\" h=\"300\">"
                     "<listbox name=\"l0\" scrollbar=\"0\" x=\"0\" y=\"0\" w=\"100\" h=\"80\"/>"
                     "<listbox name=\"l1\" scrollbar=\"1\"/><listbox name=\"l2\" scrollbar=\"2\"/>"
                     "<listbox name=\"l3\" scrollbar=\"3\"/><listbox name=\"l7\" scrollbar=\"7\"/>"
                     "<listbox name=\"lx\" scrollbar=\"x\"/><listbox name=\"none\" caption=\"unused\"/>"
                     "<scrollbar name=\"bar\" caption=\"unused\" x=\"5\" y=\"6\" w=\"30\" h=\"120\"/>"
                     "<columnlist name=\"table\" caption=\"A|B\" x=\"0\" y=\"100\" w=\"300\" h=\"150\"/>"
                     "</dialog>"));
    struct Style {
        const char* name;
        int style;
    };
    // The attribute picks the style: 0 gives 1, 1 gives 4, 2 gives 8, and 3 gives both bits, 4 + 8
    // = 12. A value out of range, a non-number and a missing attribute give 0, so "x" is not
    // treated like "0".
    const Style styles[] = {{"l0", 1}, {"l1", 4}, {"l2", 8}, {"l3", 12}, {"l7", 0}, {"lx", 0}, {"none", 0}};
    for (const Style& s : styles) {
        auto* list = dynamic_cast<XListBox*>(holder.FindControl(s.name));
        ASSERT_NE(list, nullptr) << s.name;
        EXPECT_EQ(list->GetStyle(), s.style) << s.name;
        EXPECT_STREQ(list->GetText().GetText(), "") << s.name;
        EXPECT_EQ(XControlTypeOf(list), XCT_LISTBOX);
    }
    auto* bar = dynamic_cast<XScrollBar*>(holder.FindControl("bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVertical());
    EXPECT_EQ(bar->GetMinimum(), 0);
    EXPECT_EQ(bar->GetMaximum(), 0);
    // The width of 30 from the file is not used: the bar comes out 14 wide, with its height kept.
    EXPECT_EQ(bar->GetRect(), XdialogfileRect(Client().x + 5, Client().y + 6, 14, 120));
    EXPECT_EQ(XControlTypeOf(bar), XCT_SCROLLBAR);
    auto* table = dynamic_cast<XColumnList*>(holder.FindControl("table"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetDataColumns().count, 2);
    EXPECT_EQ(table->GetRowHeight(), 14.0f);
    EXPECT_EQ(table->GetDataColumns().starts[1], 146.0f);
    EXPECT_EQ(XControlTypeOf(table), XCT_COLUMNLIST);
    // The three are written back under their own element names; the list box's bars
    // are not written, so it comes back with both allowed.
    XDialogWriter writer(holder.GetDialog(), "");
    writer.SetName(table, "table");
    // The document returned by Build lives until the end of this statement; the printed text is a
    // string of its own and outlasts it.
    const std::string printed = writer.Build()->Print();
    EXPECT_NE(printed.find("<columnlist name=\"table\" caption=\"A|B\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("<scrollbar"), std::string::npos);
    EXPECT_NE(printed.find("<listbox"), std::string::npos);
    // The equals sign and quote limit the search to the attribute, so the scroll bar's element
    // name does not match.
    EXPECT_EQ(printed.find("scrollbar=\""), std::string::npos);
}

namespace {

// Every control type a file can hold has its maker, and what it makes is written back
// under its own element name; the menu bar and the group are read by the holder itself.
TEST_F(DialogFileTest, EveryControlTypeHasItsFactoryRow) {
    // Has no attributes, so each maker must manage with its defaults.
    const BLXmlElement element("x");
    for (int type = 1; type < XCT_COUNT; ++type) {
        XControlMaker maker = XGetControlMaker(type);
        if (type == XCT_MENUBAR || type == XCT_GROUP) {
            EXPECT_EQ(maker, nullptr) << type;
            continue;
        }
        ASSERT_NE(maker, nullptr) << XControlTypeName(type);
        // The element is never added to a parent, so the test owns it and deletes it below.
        XElement* made = maker(XRect{0, 0, 50, 20}, "a|b", element);
        ASSERT_NE(made, nullptr) << XControlTypeName(type);
        EXPECT_EQ(XControlTypeOf(made), type) << XControlTypeName(type);
        delete made;
    }
}

} // namespace
