/*
 * Runs the file requester against real files in a temporary folder and checks its lists, its name
 * field, the file it chooses and the answers it sends. Show opens the dialog with a listener, and
 * the tests then hand events straight to OnEvent instead of going through mouse and keyboard
 * input. The outcome reaches the listener as event 21 for a chosen file or 22 for cancel. Errors
 * and the question before overwriting go through the global message box, which therefore has to
 * exist while the requester is in use. Type sets the name field, Name reads it back, and Chosen
 * reads the accepted file.
 */
#include "editor/xgui/XControls.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "editor/xgui/XStdDialogs.h"
#include "re_dodeziz/filesystem.h"
#include "tests/editor/xgui/xgui_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace xguitest;
namespace fs = std::filesystem;

namespace {

// A "base:" device on a temporary folder, the other devices beside it, and both
// standard dialogs from the committed media.
class FileRequesterTest : public DesktopTest {
protected:
    // Holds the process id in its name, so test processes running at the same time do not share a
    // folder.
    fs::path root;
    XFileRequester* req = nullptr;
    RecordingListener answers;

    // The order matters: the desktop comes first because the dialogs live on it, then folders and
    // devices, then the message box and the requester.
    void SetUp() override {
        DesktopTest::SetUp();
        root = fs::temp_directory_path() / ("q4freq" + std::to_string(::getpid()));
        // Clears what an aborted run with the same process id may have left, since stray files
        // would show up in the listings.
        fs::remove_all(root);
        fs::create_directories(root / "base");
        fs::create_directories(root / "other");
        BLFileSystem::RemoveAllDevices();
        // "base" gets a folder of its own and the other four share "other", which stays empty, so
        // a listing shows at once which side it was read from.
        for (const char* d : {"base", "mod", "archive", "local", "x"})
            BLFileSystem::AddDevice(
                BLWString(d),
                BLWString(((root / (std::string(d) == "base" ? "base" : "other")).string() + "/").c_str()));
        const std::string folder = Q4_SOURCE_MEDIA "/xgui/dialogs/";
        g_pXMessageBox = new XMessageBox((folder + "message_2b.xml").c_str());
        req = new XFileRequester(folder.c_str());
        // A fatal failure here skips the test body, which uses these controls without checking
        // them; TearDown still runs.
        ASSERT_NE(req->GetFileList(), nullptr);
        ASSERT_NE(req->GetDirList(), nullptr);
        ASSERT_NE(req->GetNameField(), nullptr);
        ASSERT_NE(req->GetDirNameField(), nullptr);
    }
    // Undoes SetUp backwards: the requester goes while the message box still exists, and the
    // desktop goes last.
    void TearDown() override {
        delete req;
        delete g_pXMessageBox;
        g_pXMessageBox = nullptr;
        BLFileSystem::RemoveAllDevices();
        fs::remove_all(root);
        DesktopTest::TearDown();
    }
    // The name is relative to "base" and may contain folders, which are created on the way. The
    // file gets one byte.
    void Touch(const std::string& name) {
        fs::create_directories((root / "base" / name).parent_path());
        std::ofstream(root / "base" / name) << "x";
    }
    // Keeps the list's own order, so comparing the result also checks the sorting.
    static std::vector<std::string> Rows(const XListBox* list) {
        std::vector<std::string> r;
        for (int i = 0; i < list->GetCount(); ++i) r.push_back(list->GetItemTextAt(i));
        return r;
    }
    // Returns whether the requester handled the event, which is true even when a click has no
    // further effect.
    bool Click(XElement* button) {
        const XEvent e = XEvent::Ints(XN_ACTIVATED, button, 0, 0);
        return req->OnEvent(&e);
    }
    // Goes from text to row to item id, because the event carries the id. A failed ASSERT leaves
    // this helper but not the calling test.
    void DoubleClickDir(const char* text) {
        const int id = req->GetDirList()->GetIdAt(req->GetDirList()->FindItem(text));
        ASSERT_GE(id, 0) << text;
        const XEvent e = XEvent::Ints(XN_DOUBLECLICK, req->GetDirList(), id, 0);
        EXPECT_TRUE(req->OnEvent(&e));
    }
    std::string Name() const { return req->GetNameField()->GetText().GetText(); }
    void Type(const char* name) { req->GetNameField()->SetText(name); }
    // The accepted file name, which can differ from the name field: it is set on acceptance and
    // survives a later cancel.
    std::string Chosen() const { return req->GetFileName().ToNarrow().GetText(); }
    bool Shown() const { return req->GetDialogHolder()->GetDialog()->IsShown(); }
    XDialog* Box() const { return g_pXMessageBox->GetDialogHolder()->GetDialog(); }
};

// An empty pattern between two separators is kept and one after the last separator is dropped:
// "a;;b" gives three patterns, "a;" gives one. The 0x10 in the mode argument restricts the
// requester to the base device, and GetMode returns the mode without it, 0x11 becoming 1.
TEST_F(FileRequesterTest, FiltersSplitAndRestrictionForcesBase) {
    struct Row {
        const char* filters;
        std::vector<std::string> patterns;
    };
    const Row rows[] = {{"*.xml", {"*.xml"}},
                        {"*.xml;*.txt", {"*.xml", "*.txt"}},
                        {"a;;b", {"a", "", "b"}},
                        {"a;", {"a"}},
                        {"", {}}};
    for (const Row& r : rows) {
        req->Show(&answers, "Open", u".xml", BLWString(r.filters), 1, nullptr);
        std::vector<std::string> got;
        for (const BLWString& f : req->GetFilters()) got.push_back(f.ToNarrow().GetText());
        EXPECT_EQ(got, r.patterns) << r.filters;
    }
    // The file part is dropped, which leaves a directory on another device for the restricted Show
    // below to replace with "base:".
    req->SetPath(u"mod:/thing.xml");
    EXPECT_EQ(req->GetDirectory().ToNarrow().Compare("mod:/"), 0);
    req->Show(&answers, "Open", u".xml", u"*.xml", 0x11, nullptr);
    EXPECT_TRUE(req->IsRestricted());
    EXPECT_STREQ(req->GetDirectory().ToNarrow().GetText(), "base:");
    EXPECT_EQ(req->GetMode(), 1);
    // Already on the device: kept. No separator, no devices.
    fs::create_directories(root / "base" / "gui");
    req->SetPath(u"BASE:gui/");
    req->Show(&answers, "Open", u".xml", u"*.xml", 0x22, nullptr);
    // The device name is compared without case and the path stays spelled as it was given.
    EXPECT_STREQ(req->GetDirectory().ToNarrow().GetText(), "BASE:gui/");
    EXPECT_EQ(Rows(req->GetDirList()), (std::vector<std::string>{".."}));
    EXPECT_EQ(Name(), "BASE:gui/");
    EXPECT_TRUE(Shown());
    EXPECT_EQ(g_pXDesktop->GetTopModal(), req->GetDialogHolder()->GetDialog());
    EXPECT_STREQ(req->GetDialogHolder()->GetDialog()->GetText().GetText(), "Open");
}

// Patterns are applied one after the other and must cover the whole name: "both.xml.txt" matches
// "*.txt" and "both*" but not "*.xml", hence two rows. The result is sorted without case, so
// "A.xml" comes before "b.xml".
TEST_F(FileRequesterTest, TheListingHoldsFilesDirectoriesAndDevices) {
    for (const char* f : {"b.xml", "A.xml", "c.txt", "both.xml.txt", "skip.dds"}) Touch(f);
    fs::create_directories(root / "base" / "zeta");
    fs::create_directories(root / "base" / "Alpha");
    req->Show(&answers, "Open", u".xml", u"*.xml;*.txt;both*", 1, nullptr);
    // A file matching two patterns is listed twice.
    EXPECT_EQ(Rows(req->GetFileList()),
              (std::vector<std::string>{"A.xml", "b.xml", "both.xml.txt", "both.xml.txt", "c.txt"}));
    // At the device's root no "..", then the devices but "archive" and "local".
    EXPECT_EQ(Rows(req->GetDirList()),
              (std::vector<std::string>{"Alpha", "zeta", "--", "base:", "mod:", "x:"}));
    // An empty pattern lists nothing.
    req->Show(&answers, "Open", u".xml", u"*.xml;;*.none", 1, nullptr);
    EXPECT_EQ(Rows(req->GetFileList()), (std::vector<std::string>{"A.xml", "b.xml"}));
    req->ReadDirectory(u"base:/");
    // With the slash, "base:/" is not taken for the device's root, so an entry leading upwards
    // appears.
    EXPECT_EQ(Rows(req->GetDirList()).front(), "..");
}

// Each row starts in the directory where the row before ended, so their order is part of the test.
// Going up cuts the last folder and at the top leaves the bare device; from "x:/" that takes off
// the slash. The "--" row is a separator and changes nothing.
TEST_F(FileRequesterTest, DirectoryNavigation) {
    fs::create_directories(root / "base" / "gui" / "menus");
    req->Show(&answers, "Open", u".xml", u"*.xml", 1, nullptr);
    struct Row {
        const char* entry;
        const char* directory;
    };
    const Row rows[] = {
        {"gui", "base:gui/"}, {"menus", "base:gui/menus/"},
        {"..", "base:gui/"},  {"..", "base:"},
        {"mod:", "mod:"},     {"x:", "x:/"},
        {"--", "x:/"},        {"..", "x:"},
    };
    for (const Row& r : rows) {
        DoubleClickDir(r.entry);
        EXPECT_STREQ(req->GetDirectory().ToNarrow().GetText(), r.directory) << r.entry;
        EXPECT_EQ(Name(), r.directory) << r.entry;
    }
}

TEST_F(FileRequesterTest, FilesAreChosenBySelectionAndDoubleClick) {
    Touch("one.xml");
    Touch("two.xml");
    req->Show(&answers, "Open", u".xml", u"*.xml", 1, &answers);
    XListBox* files = req->GetFileList();
    // Row 1 is "two.xml" by the sorting. A single click only copies the name into the field.
    files->Select(files->GetIdAt(1), 0);
    const XEvent changed = XEvent::Ints(XN_CHANGED, files, files->GetIdAt(1), 0);
    EXPECT_TRUE(req->OnEvent(&changed));
    EXPECT_EQ(Name(), "base:two.xml");
    // Row 0 is double-clicked while row 1 is still selected; the id in the event decides, not the
    // selection.
    const XEvent twice = XEvent::Ints(XN_DOUBLECLICK, files, files->GetIdAt(0), 0);
    EXPECT_TRUE(req->OnEvent(&twice));
    EXPECT_EQ(Chosen(), "base:one.xml");
    ASSERT_EQ(answers.events.size(), 1u);
    EXPECT_EQ(answers.events[0].mType, 21);
    // A double click answers as if Ok had been pressed, so the listener sees the same sender
    // either way.
    EXPECT_EQ(answers.events[0].mSender, req->GetOkButton());
    // The last argument of Show is kept for the caller to read back when the answer arrives.
    EXPECT_EQ(req->mContext, &answers);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 0);
}

// A missing file brings up an error box and leaves the requester open, so the user can correct the
// name. The box has no answer listener, as there is nothing to decide.
TEST_F(FileRequesterTest, OpenModeWantsAnExistingFile) {
    Touch("here.xml");
    req->Show(&answers, "Open", u".xml", u"*.xml", 1, nullptr);
    Type("base:missing.xml");
    EXPECT_TRUE(Click(req->GetOkButton()));
    EXPECT_TRUE(answers.events.empty());
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(Box()->IsShown());
    EXPECT_STREQ(Box()->GetText().GetText(), "File error");
    EXPECT_STREQ(g_pXMessageBox->GetMessage()->GetText().GetText(), "File does not exist.");
    EXPECT_EQ(g_pXMessageBox->GetAnswerListener(), nullptr);
    // Return in the name field works as Ok.
    Type("base:here.xml");
    // Key 75 is enter. The event goes directly to the requester, so the error box still standing
    // on top does not hold it back.
    const XEvent enter = XEvent::Ints(XN_KEYDOWN, req->GetNameField(), 75, 0);
    EXPECT_TRUE(req->OnEvent(&enter));
    ASSERT_EQ(answers.events.size(), 1u);
    EXPECT_EQ(Chosen(), "base:here.xml");
}

// The requester makes itself the box's answer listener and waits; its own listener hears nothing
// until the box is answered with yes.
TEST_F(FileRequesterTest, SaveModeAsksBeforeReplacing) {
    Touch("old.xml");
    Touch("plain.xml");
    req->Show(&answers, "Save", u".xml", u"*.xml", 2, nullptr);
    Type("base:old.xml");
    EXPECT_TRUE(Click(req->GetOkButton()));
    EXPECT_TRUE(answers.events.empty());
    EXPECT_STREQ(Box()->GetText().GetText(), "Replace file?");
    EXPECT_STREQ(g_pXMessageBox->GetMessage()->GetText().GetText(), "File already exists. Overwrite?");
    EXPECT_EQ(g_pXMessageBox->GetAnswerListener(), req);
    EXPECT_EQ(g_pXMessageBox->mContext, req);
    EXPECT_STREQ(g_pXMessageBox->GetButton1()->GetText().GetText(), "Yes");
    EXPECT_EQ(g_pXDesktop->GetTopModal(), Box());
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 2);
    // No: the requester stays open.
    const XEvent no = XEvent::Ints(XN_KEYDOWN, Box(), 140, 0);
    EXPECT_TRUE(g_pXMessageBox->OnEvent(&no));
    EXPECT_TRUE(answers.events.empty());
    EXPECT_TRUE(Shown());
    // The box stood on top of the requester, which is the modal window again.
    EXPECT_EQ(g_pXDesktop->GetModalCount(), 1);
    EXPECT_EQ(g_pXDesktop->GetTopModal(), req->GetDialogHolder()->GetDialog());
    // Yes finishes, confirmed.
    EXPECT_TRUE(Click(req->GetOkButton()));
    const XEvent yes = XEvent::Ints(XN_KEYDOWN, Box(), 151, 0);
    EXPECT_TRUE(g_pXMessageBox->OnEvent(&yes));
    ASSERT_EQ(answers.events.size(), 1u);
    EXPECT_EQ(answers.events[0].mType, 21);
    EXPECT_EQ(Chosen(), "base:old.xml");
    // Typed without a ".": tested as typed, then the extension goes on and "*" goes off.
    answers.events.clear();
    req->Show(&answers, "Save", u".xml", u"*.xml", 2, nullptr);
    Type("base:pl*ain");
    EXPECT_TRUE(Click(req->GetOkButton()));
    ASSERT_EQ(answers.events.size(), 1u);
    EXPECT_EQ(Chosen(), "base:plain.xml");
}

// The digits before the extension are read as a number, raised by one and written back, so leading
// zeros go: "07" becomes "8". No digits count as zero. The extension is matched without case and
// kept as typed. A number too large to hold stops at 9223372036854775807 instead of wrapping
// round.
TEST_F(FileRequesterTest, IncNameCountsTheNumberBeforeTheExtension) {
    struct Row {
        const char* name;
        const char* result; // null: nothing happens
    };
    const Row rows[] = {
        {"name07.xml", "name8.xml"},
        {"name.xml", "name1.xml"},
        {"NAME9.XML", "NAME10.XML"},
        {"name7.txt", nullptr},
        {"n99999999999999999999.xml", "n9223372036854775807.xml"},
    };
    for (const Row& r : rows) {
        BLWString name(r.name);
        EXPECT_EQ(XFileRequester::IncrementName(name, u".xml"), r.result != nullptr) << r.name;
        if (r.result) EXPECT_STREQ(name.ToNarrow().GetText(), r.result) << r.name;
    }
    // Through the button, only in save mode.
    req->Show(&answers, "Open", u".xml", u"*.xml", 1, nullptr);
    Type("base:level3.xml");
    // In open mode the click is handled but neither chooses a file nor sends an answer.
    EXPECT_TRUE(Click(req->GetIncNameButton()));
    EXPECT_TRUE(answers.events.empty());
    EXPECT_EQ(Chosen(), "");
    req->Show(&answers, "Save", u".xml", u"*.xml", 2, nullptr);
    Type("base:level3.xml");
    // "level4.xml" does not exist yet, so the raised name is accepted at once without a question.
    EXPECT_TRUE(Click(req->GetIncNameButton()));
    ASSERT_EQ(answers.events.size(), 1u);
    EXPECT_EQ(Chosen(), "base:level4.xml");
    // The name field is not updated.
    EXPECT_EQ(Name(), "base:level3.xml");
}

// The sub-dialog opens as the top modal window with "DirName" preset. Success creates the folder
// in the current directory and rereads the list, where folders stand before the devices.
TEST_F(FileRequesterTest, CreatingADirectory) {
    req->Show(&answers, "Save", u".xml", u"*.xml", 2, nullptr);
    EXPECT_TRUE(Click(req->GetCreateDirButton()));
    XDialog* sub = req->GetCreateDirHolder()->GetDialog();
    EXPECT_TRUE(sub->IsShown());
    EXPECT_STREQ(sub->GetText().GetText(), "Create Dir");
    EXPECT_EQ(g_pXDesktop->GetTopModal(), sub);
    EXPECT_STREQ(req->GetDirNameField()->GetText().GetText(), "DirName");
    req->GetDirNameField()->SetText("fresh");
    EXPECT_TRUE(Click(req->GetCreateDirOk()));
    EXPECT_TRUE(fs::is_directory(root / "base" / "fresh"));
    EXPECT_EQ(Rows(req->GetDirList()).front(), "fresh");
    EXPECT_FALSE(sub->IsShown());
    EXPECT_FALSE(Box()->IsShown());
    // A failing creation: the box, a reread, the sub-dialog closed.
    Touch("blocker");
    Click(req->GetCreateDirButton());
    // "blocker" is a file, so no directory can be made inside it.
    req->GetDirNameField()->SetText("blocker/inner");
    EXPECT_TRUE(Click(req->GetCreateDirOk()));
    EXPECT_TRUE(Box()->IsShown());
    EXPECT_STREQ(Box()->GetText().GetText(), "Sw3: Error");
    EXPECT_STREQ(g_pXMessageBox->GetMessage()->GetText().GetText(), "Could not create directory!");
    EXPECT_FALSE(sub->IsShown());
    // Cancel and an empty name only close.
    Click(req->GetCreateDirButton());
    EXPECT_TRUE(Click(req->GetCreateDirCancel()));
    EXPECT_FALSE(sub->IsShown());
    Click(req->GetCreateDirButton());
    req->GetDirNameField()->SetText("");
    EXPECT_TRUE(Click(req->GetCreateDirOk()));
    EXPECT_FALSE(sub->IsShown());
}

// Accepting stores the name and cancelling leaves it alone, so the earlier choice is still there
// although the field has changed.
TEST_F(FileRequesterTest, CancelKeepsTheLastNameAndANullListenerHearsNothing) {
    Touch("kept.xml");
    req->Show(&answers, "Open", u".xml", u"*.xml", 1, nullptr);
    Type("base:kept.xml");
    Click(req->GetOkButton());
    answers.events.clear();
    req->Show(&answers, "Open", u".xml", u"*.xml", 1, nullptr);
    Type("base:other.xml");
    EXPECT_TRUE(Click(req->GetCancelButton()));
    ASSERT_EQ(answers.events.size(), 1u);
    EXPECT_EQ(answers.events[0].mType, 22);
    EXPECT_EQ(answers.events[0].mSender, req->GetCancelButton());
    EXPECT_EQ(Chosen(), "base:kept.xml");
    EXPECT_FALSE(Shown());
    // An owner gone while the requester is open.
    req->Show(&answers, "Open", u".xml", u"*.xml", 1, nullptr);
    // Drops the listener without closing the dialog; the cancel below still closes it but calls
    // nobody.
    req->ForgetListener(&answers);
    answers.events.clear();
    EXPECT_TRUE(Click(req->GetCancelButton()));
    EXPECT_TRUE(answers.events.empty());
    EXPECT_FALSE(Shown());
}

// The long name has 250 + 4 = 254 characters, just within the 255 bytes common Linux file systems
// allow, so a shorter buffer on the way to the list would cut it. The second name holds a real tab
// character, which must not be treated as a column break.
TEST_F(FileRequesterTest, OddNamesAreListedAsTheyAre) {
    const std::string longName = std::string(250, 'n') + ".xml";
    Touch(longName);
    Touch("tab\there.xml");
    req->Show(&answers, "Open", u".xml", u"*.xml", 1, nullptr);
    const std::vector<std::string> rows = Rows(req->GetFileList());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], longName);
    EXPECT_EQ(rows[1], "tab\there.xml");
}

} // namespace
