// The "M&odifications" menu: one entry per installed modification between its two
// separators, each name once and shown as it is.

#include "editor_fixture.h"

#include "Game/prototypes/prototype.h"
#include "Game/scene/undo.h"
#include "Game/state/ModManager.h"
#include "editor/prototypes/physicseditor.h"
#include "editor/xgui/XControls.h"
#include "editor/xgui/XPaint.h"
#include "editor/xgui/XStdDialogs.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/filesystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace editortest;
namespace fs = std::filesystem;

namespace {

// Writes a q4mod.info for each modification into a temporary folder tree and checks the entries
// that RefreshModMenu() builds from the ModManager's list. SetUp points fs_execdir at "run", whose
// neighbour "mods" receives the packages. The order of calls matters: packages are written first,
// then the manager is created or refreshed, and the menu is refreshed last. The final test follows
// a chosen entry through the question to the switch itself.
class ModMenuTest : public EditorTest {
protected:
    fs::path root;
    void SetUp() override {
        EditorTest::SetUp();
        // The process id keeps runs at the same time apart, and the folder is removed first in
        // case an earlier process with the same id left one behind.
        root = fs::temp_directory_path() / ("q4_editormods_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "run");
        fs_execdir.SetWString(os::Utf8ToWide((root / "run").string() + "/").c_str());
    }
    void TearDown() override {
        // The manager, fs_execdir and the "mods" device are global and would outlive the fixture,
        // so they are put back before the folder they refer to is removed.
        ModManager::DestroyInstance();
        fs_execdir.ResetToDefault();
        BLFileSystem::RemoveDevice(u"mods");
        fs::remove_all(root);
        EditorTest::TearDown();
    }
    // The name goes into the XML exactly as given, without escaping, so "A&B [F3]" is written with
    // a bare ampersand.
    void AddMod(const std::string& folder, const std::string& name) {
        fs::create_directories(root / "mods" / folder);
        std::ofstream(root / "mods" / folder / "q4mod.info", std::ios::binary)
            << "<?xml version=\"1.0\"?><q4mod><mod name=\"" << name << "\" major=\"1\" minor=\"0\"/></q4mod>";
        // The files were made through the standard library, past the os layer, so its cached paths
        // must be dropped for the new folder to be found.
        os::InvalidatePathCache();
    }
    // The entry texts between the menu's two separators, as they are drawn.
    std::vector<std::string> ModEntries() const {
        std::vector<std::string> items = Items(editor->GetModMenu());
        for (std::string& item : items) item = XShownText(BLString(item.c_str()), nullptr).GetText();
        // Five items are fixed: two before the modifications and three after them. A menu of eight
        // items therefore holds three modifications, and the slices below need at least these
        // five.
        EXPECT_GE(items.size(), 5u);
        EXPECT_EQ(items[0], Shown("Create a new mod..."));
        EXPECT_EQ(items[1], "-");
        EXPECT_EQ(std::vector<std::string>(items.end() - 3, items.end()),
                  (std::vector<std::string>{"-", Shown("Unpack File..."), Shown("Pack File...")}));
        return std::vector<std::string>(items.begin() + 2, items.end() - 3);
    }
};

TEST_F(ModMenuTest, EachNameOnceShownAsItIsAndNewOnesAfterTheOthers) {
    AddMod("a", "FireMod");
    AddMod("b", "A&B [F3]");
    AddMod("c", "FIREMOD"); // the same text in other letters: no second entry
    AddMod("e", "Fire>Water");
    ModManager* mods = ModManager::CreateInstance();
    ASSERT_EQ(mods->GetMods().size(), 5u) << "the plain game and four packages";
    editor->RefreshModMenu();
    // In the manager's order, a name whose letters another entry has already left out.
    std::vector<std::string> entries;
    // Which spelling wins depends on the order in the manager's list, so the expected entries are
    // worked out from that list. Of five modifications the plain game drops out by its empty name
    // and one of the two spellings as a repeat, which leaves three.
    bool fire = false;
    for (const ModInfo& mod : mods->GetMods()) {
        const std::string name = os::WideToUtf8(mod.name);
        if (name.empty()) continue;
        const bool isFire = name == "FireMod" || name == "FIREMOD";
        if (isFire && fire) continue;
        fire = fire || isFire;
        entries.push_back(name);
    }
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(ModEntries(), entries);
    // "&", "[F3]" and ">" in a name make no access key and no hotkey.
    for (XMenuItem* item : editor->GetModItems()) {
        EXPECT_EQ(item->GetHotkey(), 0) << item->GetText().GetText();
        EXPECT_EQ(item->GetAccessKey(), 0) << item->GetText().GetText();
        // Starts at 0, which could be a real letter position, so the -1 expected below must have
        // been set by the call.
        int access = 0;
        const std::string shown = XShownText(item->GetText(), &access).GetText();
        EXPECT_EQ(access, -1) << shown << ": nothing underlined";
        EXPECT_NE(std::find(entries.begin(), entries.end(), shown), entries.end()) << shown;
    }
    // Again: nothing new.
    editor->RefreshModMenu();
    EXPECT_EQ(ModEntries(), entries);
    // A modification made since comes after the others, before the closing items.
    AddMod("d", "Third");
    // The manager has to read the folders again first, since the menu takes its names from the
    // manager and not from the disk.
    mods->Refresh();
    editor->RefreshModMenu();
    entries.push_back("Third");
    EXPECT_EQ(ModEntries(), entries);
}

TEST_F(ModMenuTest, FiveHundredModificationsGetFiveHundredEntries) {
    for (int i = 0; i < 500; ++i) AddMod("m" + std::to_string(i), "Mod " + std::to_string(i));
    ModManager::CreateInstance();
    editor->RefreshModMenu();
    EXPECT_EQ(ModEntries().size(), 500u);
    EXPECT_EQ(editor->GetModItems().size(), 500u);
}

TEST_F(ModMenuTest, AnEntryAsksBeforeItSwitchesAndThenStartsANewMap) {
    AddMod("a", "Fire&Mod");
    AddMod("b", "Water");
    ModManager::CreateInstance();
    editor->RefreshModMenu();
    // The question is asked through this global box, so it must exist before an entry is
    // activated.
    g_pXMessageBox = new XMessageBox(Q4_SOURCE_MEDIA "/xgui/dialogs/message_2b.xml");
    // Button 1 stands for yes and button 2 for no. The box receives the event directly, as if the
    // button had been clicked.
    auto answer = [](bool yes) {
        const XEvent click = XEvent::Ints(
            XN_ACTIVATED, yes ? g_pXMessageBox->GetButton1() : g_pXMessageBox->GetButton2(), 0, 0);
        g_pXMessageBox->OnEvent(&click);
    };
    XMenuItem* fire = nullptr;
    for (XMenuItem* item : editor->GetModItems())
        if (XShownText(item->GetText(), nullptr) == "Fire&Mod") fire = item;
    ASSERT_NE(fire, nullptr);
    // The physics editor is open on a prototype the switch will drop.
    EPrototype crate(EPrototype::kObject, u"Misc", u"crate", u"mod:crate.q4p", EPrototype::New{});
    EPhysicsEditor* physics = editor->GetPhysicsEditor();
    physics->Open(&crate, nullptr);
    physics->Show(true);
    // No comes first because it must leave everything as it was, so the yes pass can start from
    // the same open editor and prototype.
    for (bool yes : {false, true}) {
        // Puts at least one step on the undo list, so that the 0 expected after yes shows a real
        // clearing.
        EUndoDialog::Push(std::make_unique<EUndoEntry>());
        Log().clear();
        EXPECT_TRUE(Activate(editor.get(), fire));
        ASSERT_TRUE(g_pXMessageBox->GetDialogHolder()->GetDialog()->IsShown());
        EXPECT_STREQ(g_pXMessageBox->GetDialogHolder()->GetDialog()->GetText().GetText(), "Switch mod?");
        EXPECT_STREQ(g_pXMessageBox->GetMessage()->GetText().GetText(),
                     "Current map will be closed - sure to switch mod?");
        const int count = EUndoDialog::GetCount();
        answer(yes);
        // The map is closed: no step of it is kept.
        EXPECT_EQ(EUndoDialog::GetCount(), yes ? 0 : count);
        // The log was emptied at the start of this pass, so this line can come just from the
        // current answer. It serves as the sign that a new map was started.
        const bool newMap =
            std::find(Log().begin(), Log().end(), "EAmbientPolygonTool FillSoundList") != Log().end();
        EXPECT_EQ(newMap, yes);
        EXPECT_EQ(os::WideToUtf8(ModManager::GetActiveModFolder()), yes ? "a" : "");
        EXPECT_EQ(physics->GetPrototype(), yes ? nullptr : &crate);
        EXPECT_EQ(physics->IsVisible(), !yes);
    }
}

} // namespace
