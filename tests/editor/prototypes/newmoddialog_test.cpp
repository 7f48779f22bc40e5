// "Create a modification": names refused with the dialog's message and nothing made, the
// new modification's folders and info file, its switch and its menu entry.

#include "browser_fixture.h"

#include "Game/state/ModManager.h"
#include "editor/prototypes/newmoddialog.h"
#include "editor/xgui/XMenu.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace editortest;
namespace fs = std::filesystem;

namespace {

// Each test gets a scratch installation: fs_execdir points at root/run and the modifications are
// expected beside it in root/mods. A test types a name through Create, reads the message box with
// the BrowserTest helpers, then checks the disk, the active modification variable and the menu
// entries, since a refusal has to leave all three alone.
class NewModTest : public BrowserTest {
protected:
    fs::path root;
    // Borrowed from the editor in SetUp; nothing here deletes it.
    ENewModDialog* dialog = nullptr;
    void SetUp() override {
        BrowserTest::SetUp();
        // The process id keeps two test programs running at once apart. Tests within one process
        // share the path, so leftovers are removed before the folders are made.
        root = fs::temp_directory_path() / ("q4_newmod_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "run");
        fs::create_directories(root / "mods");
        fs_execdir.SetWString(os::Utf8ToWide((root / "run").string() + "/").c_str());
        // The folders were just changed directly through std::filesystem, so cached path lookups
        // have to be dropped. The tests do the same after each change they make behind the
        // editor's back.
        os::InvalidatePathCache();
        // Refreshed after fs_execdir is set, so that the list is read from the scratch
        // installation and starts out empty.
        ModManager::CreateInstance()->Refresh();
        dialog = editor->GetNewModDialog();
        ASSERT_NE(dialog, nullptr);
    }
    void TearDown() override {
        // The variable, the manager, fs_execdir and the mods device outlive a single test, so each
        // is put back before the folders they refer to are deleted. The base fixture, set up
        // first, goes last.
        SetActiveModVariable("");
        ModManager::DestroyInstance();
        fs_execdir.ResetToDefault();
        BLFileSystem::RemoveDevice(u"mods");
        fs::remove_all(root);
        BrowserTest::TearDown();
    }
    // The menu entry opens the dialog; the name typed, "Create" clicked.
    void Create(const std::string& name) {
        // The menu item toggles the dialog: activating it while open would close it. Opening only
        // when closed lets a test type one name after another into the same dialog.
        if (!dialog->IsOpen()) Activate(editor.get(), editor->GetCreateModItem());
        // A failed ASSERT returns from Create, not from the calling test, which is why callers
        // check BoxShown themselves.
        ASSERT_TRUE(dialog->IsOpen());
        dialog->GetNameBox()->SetText(name.c_str());
        ClickOn(dialog->GetCreateButton());
    }
    std::vector<std::string> ModEntries() const {
        std::vector<std::string> entries;
        for (XMenuItem* item : editor->GetModItems()) entries.push_back(item->GetText().GetText());
        return entries;
    }
    static std::vector<uint8_t> Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return ReadStreamAs<std::vector<uint8_t>>(in);
    }
};

// A fresh installation has no modifications folder yet: the first modification makes it.
TEST_F(NewModTest, TheFirstModificationMakesTheModificationsFolder) {
    // SetUp made this folder; it is taken away again to get the state of a fresh installation.
    fs::remove_all(root / "mods");
    os::InvalidatePathCache();
    Create("First");
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxTitle(), "Success") << BoxText();
    EXPECT_TRUE(fs::is_directory(root / "mods/First/Maps"));
    EXPECT_EQ(GetActiveModVariable(), "First");
}

TEST_F(NewModTest, ANewModificationHasItsFoldersItsInfoAndBecomesTheActiveOne) {
    Create("Test");
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxTitle(), "Success");
    EXPECT_EQ(BoxText(), "Modification successfully initialized");
    EXPECT_FALSE(dialog->IsOpen());
    for (const char* sub : {"Save", "Maps", "Audio"})
        EXPECT_TRUE(fs::is_directory(root / "mods/Test" / sub)) << sub;
    const std::vector<uint8_t> info = Bytes(root / "mods/Test/q4mod.info");
    // Stops here on a shorter file, because the next two lines index the first two bytes.
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info[0], 0xFF);
    EXPECT_EQ(info[1], 0xFE) << "UTF-16 LE with its byte-order mark";
    BLXmlDocument document;
    ASSERT_TRUE(document.Parse(info.data(), info.size()));
    BLXmlElement* rootElement = document.FirstChildElement("q4mod");
    ASSERT_NE(rootElement, nullptr);
    BLXmlElement* mod = rootElement->FirstChildElement("mod");
    ASSERT_NE(mod, nullptr);
    std::vector<std::string> attributes;
    // Walks the whole attribute chain, so that a wrong order or a fifth attribute fails as well as
    // a lacking one.
    for (BLXmlAttribute* a = mod->FirstAttribute(); a; a = a->Next())
        attributes.push_back(BLWString(a->Name()).ToNarrow().GetText());
    EXPECT_EQ(attributes, (std::vector<std::string>{"name", "author", "major", "minor"}));
    EXPECT_EQ(BLWString(mod->Attribute("name")).ToNarrow(), BLString("Test"));
    EXPECT_EQ(BLWString(mod->Attribute("author")).ToNarrow(), BLString("Unknown"));
    // Starting at -1 keeps a failed query from passing for a version number of 0.
    int major = -1, minor = -1;
    EXPECT_TRUE(mod->QueryIntAttribute("major", &major));
    EXPECT_TRUE(mod->QueryIntAttribute("minor", &minor));
    EXPECT_EQ(major, GetVersionMajor());
    EXPECT_EQ(minor, GetVersionMinor());
    EXPECT_EQ(GetActiveModVariable(), "Test");
    EXPECT_EQ(ModEntries(), std::vector<std::string>{"Test"});
    // The list reads it back as a usable modification.
    const ModInfo* listed = ModManager::GetInstance()->FindMod(u"Test");
    ASSERT_NE(listed, nullptr);
    EXPECT_TRUE(ModManager::IsUsable(*listed));
}

TEST_F(NewModTest, ANameTakenOrUnfitForAFolderIsRefusedAndChangesNothing) {
    Create("Test");
    CloseBox();
    // Kept to show at the end that refusing "Test" and "TEST" did not rewrite the existing info
    // file.
    const std::vector<uint8_t> first = Bytes(root / "mods/Test/q4mod.info");
    // Creating "Test" switched to it. With the variable emptied, any switch made by a refused name
    // shows up in the loop.
    SetActiveModVariable("");
    // A folder without an info file is another program's or a half-made one: left alone.
    fs::create_directories(root / "mods/Bare");
    os::InvalidatePathCache();
    // 300 characters exceed the 255 bytes that common file systems allow for one file name.
    const std::string tooLong(300, 'm');
    // "TEST" and "bare" differ from existing folders only in case. The others hold a separator, a
    // double dot, a colon, a control character or a leading space, or are too long.
    for (const std::string& name :
         {std::string("Test"), std::string("TEST"), std::string("a/b"), std::string("a\\b"),
          std::string(".."), std::string("x..y"), std::string("c:d"), std::string("bell\x07"),
          std::string("bare"), std::string(" lead"), tooLong}) {
        Create(name);
        ASSERT_TRUE(BoxShown()) << name;
        EXPECT_EQ(BoxTitle(), "Error") << name;
        EXPECT_EQ(BoxText(),
                  "The name " + name +
                      " is not a valid modification name.\nA modification with the same name probably "
                      "already exists");
        EXPECT_TRUE(dialog->IsOpen()) << "the dialog stays for another name";
        CloseBox();
        EXPECT_EQ(GetActiveModVariable(), "") << name;
    }
    EXPECT_EQ(Bytes(root / "mods/Test/q4mod.info"), first);
    // Had "a/b" been taken as a path, its first part would have become a folder here.
    EXPECT_FALSE(fs::exists(root / "mods/a"));
    EXPECT_TRUE(fs::is_empty(root / "mods/Bare"));
    // Asking about a 300 character name can itself fail in the system. The overload with an error
    // code then returns false, where the other one would throw.
    std::error_code error;
    EXPECT_FALSE(fs::exists(root / "mods" / tooLong, error));
    EXPECT_EQ(ModEntries(), std::vector<std::string>{"Test"});
    // Reopened, the name box is empty.
    Activate(editor.get(), editor->GetCreateModItem());
    // The last refusal left the dialog open, so the first activation closes it and the second
    // opens it afresh.
    EXPECT_FALSE(dialog->IsOpen());
    Activate(editor.get(), editor->GetCreateModItem());
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_TRUE(dialog->GetNameBox()->GetText().IsEmpty());
}

// An empty name gets a message of its own, not the refusal for unfit names, and the dialog stays
// open until it is cancelled.
TEST_F(NewModTest, AnEmptyNameAsksForOne) {
    Create("");
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxTitle(), "No name entered");
    EXPECT_EQ(BoxText(), "Please enter a name for the new modification");
    EXPECT_TRUE(dialog->IsOpen());
    CloseBox();
    ClickOn(dialog->GetCancelButton());
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_TRUE(fs::is_empty(root / "mods"));
}

TEST_F(NewModTest, AFolderThatCannotBeMadeIsReportedAndNothingIsSwitched) {
    // The modifications' folder is a plain file: nothing can be made in it.
    fs::remove_all(root / "mods");
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // Create runs.
    std::ofstream(root / "mods") << "not a folder";
    os::InvalidatePathCache();
    Create("Locked");
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxTitle(), "Error");
    EXPECT_EQ(GetActiveModVariable(), "");
    EXPECT_TRUE(fs::is_regular_file(root / "mods"));
    EXPECT_EQ(ModEntries(), std::vector<std::string>{});
}

TEST_F(NewModTest, AModificationWhoseInfoCannotBeWrittenIsReportedAndNotSwitchedTo) {
    // The modifications' folder so deep that the new folder's path just fits and its info
    // file's path is too long for the system.
    fs::path deep = root / "deep";
    // The longest path Linux takes: PATH_MAX is 4096 and counts the terminating null.
    const size_t limit = 4095;
    // How the new folder is reached from fs_execdir, 17 characters that count towards the limit as
    // spelt, with the "..".
    const std::string tail = "/run/../mods/Half";
    while (deep.string().size() + 201 + tail.size() < limit - 16) deep /= std::string(200, 'd');
    // Fills the rest exactly: with its separator, deep plus tail comes to 4095 - 8 + 1 = 4088
    // characters. The loop above stops early enough to leave 9 to 209 characters for this part, a
    // valid folder name.
    std::string last(limit - 8 - deep.string().size() - tail.size(), 'e');
    deep /= last;
    std::error_code error;
    fs::create_directories(deep / "run", error);
    fs::create_directories(deep / "mods", error);
    ASSERT_FALSE(error) << error.message();
    // 4088 fits, while the 11 characters of "/q4mod.info" make it 4099. The two checks guard the
    // test's own arithmetic, as otherwise a different failure could be tested.
    ASSERT_LE((deep.string() + tail).size(), limit);
    ASSERT_GT((deep.string() + tail + "/q4mod.info").size(), limit);
    fs_execdir.SetWString(os::Utf8ToWide((deep / "run").string() + "/").c_str());
    os::InvalidatePathCache();
    Create("Half");
    ASSERT_TRUE(BoxShown());
    EXPECT_EQ(BoxTitle(), "Error");
    EXPECT_EQ(BoxText(),
              "The modification Half could not be set up completely: its folders or its info file could "
              "not be written");
    EXPECT_EQ(GetActiveModVariable(), "");
    EXPECT_TRUE(dialog->IsOpen());
}

} // namespace
