/*
 * Checks how mod packages are found, described, switched and judged by version, using a small
 * folder tree built anew for each test. The tree has a base media folder, a mods folder with good
 * and bad packages, and a run folder that stands for the program's own directory. The manager
 * finds the packages from that directory alone, and the tests then look at its list or read files
 * through the engine's devices to see which package is in force. Devices, variables and the
 * manager are shared by the whole process, so each test sets them up and takes them down again.
 */
#include "Game/state/GameVariables.h"
#include "Game/state/ModManager.h"
#include "app/EngineFileStream.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/variable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Makes the missing parent folders, so a test can name a nested file directly. The stream is a
// temporary and closes at the end of its statement, so the file is complete on return.
void WriteText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Reads a whole file by a name with a device prefix, such as "mod:Specs/metastrings.xml". A failed
// open gives "<missing>", which can't be mistaken for an empty file.
std::string ReadViaDevice(const char16_t* name) {
    BLFile* file = BLFileSystem::Open(BLWString(name), BLFM_READ);
    if (!file) return "<missing>";
    std::string text(static_cast<size_t>(file->GetSize()), '\0');
    file->Read(text.data(), static_cast<int>(text.size()));
    BLFileSystem::Close(&file);
    return text;
}

class ModManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart; tests within one process
        // share the name, so leftovers are removed first.
        root = fs::temp_directory_path() / ("q4_mods_" + std::to_string(::getpid()));
        fs::remove_all(root);
        WriteText(root / "media/Specs/metastrings.xml", "base strings");
        WriteText(root / "media/Specs/only_in_base.xml", "base only");
        WriteText(
            root / "mods/firemod/q4mod.info",
            "<?xml version=\"1.0\"?><q4mod><mod name=\"FireMod\" author=\"Ann\" major=\"3\" minor=\"1\" "
            "comment=\"More fire\"/></q4mod>");
        WriteText(root / "mods/firemod/Specs/metastrings.xml", "mod strings");
        WriteText(root / "mods/future/q4mod.info",
                  "<q4mod><mod name=\"Future\" author=\"Bo\" major=\"2\" minor=\"9\"/></q4mod>");
        // Has an author but no name, which keeps it out of the list.
        WriteText(root / "mods/broken/q4mod.info", "<q4mod><mod author=\"nobody\"/></q4mod>");
        fs::create_directories(root / "mods/empty");
        fs::create_directories(root / "run");
        os::InvalidatePathCache(); // the folders were made behind the file system's back
        fs_execdir.SetWString(os::Utf8ToWide((root / "run").string() + "/").c_str());
        BLFileSystem::AddDevice(u"base", BLWString(os::Utf8ToWide((root / "media").string() + "/").c_str()));
        SetActiveModVariable("");
    }
    void TearDown() override {
        ModManager::DestroyInstance();
        SetActiveModVariable("");
        fs_execdir.ResetToDefault();
        // SetUp adds only "base"; "mod" and "mods" are removed as well, so that no device still
        // points into the deleted tree when the next test starts.
        BLFileSystem::RemoveDevice(u"mod");
        BLFileSystem::RemoveDevice(u"base");
        BLFileSystem::RemoveDevice(u"mods");
        fs::remove_all(root);
    }
    fs::path root;
};

TEST_F(ModManagerTest, ListsThePlainGameThenEveryDescribedPackage) {
    ModManager* mods = ModManager::CreateInstance();
    const auto& list = mods->GetMods();
    ASSERT_EQ(list.size(), 3u) << "broken and empty folders are left out";
    // Entry 0 stands for the game without a mod and has neither name nor folder.
    EXPECT_EQ(list[0].name, u"");
    EXPECT_EQ(list[0].folder, u"");
    EXPECT_EQ(list[1].name, u"FireMod");
    EXPECT_EQ(list[1].folder, u"firemod");
    EXPECT_EQ(list[1].author, u"Ann");
    EXPECT_EQ(list[1].comment, u"More fire");
    EXPECT_EQ(list[1].major, 3);
    EXPECT_EQ(list[1].minor, 1);
    EXPECT_EQ(list[2].name, u"Future");
    // Upper and lower case make no difference, and the result points into the manager's own list.
    EXPECT_EQ(mods->FindMod(u"FIREMOD"), &list[1]);
    EXPECT_EQ(mods->FindMod(u"nothing"), nullptr);

    WriteText(root / "mods/second/q4mod.info",
              "<q4mod><mod name=\"Second\" major=\"1\" minor=\"0\"/></q4mod>");
    os::InvalidatePathCache();
    mods->Refresh();
    // The plain game, FireMod, Future and Second; a missing author does not keep a package out.
    EXPECT_EQ(mods->GetMods().size(), 4u);
}

TEST_F(ModManagerTest, EachPackagesIconIsReadThroughTheEngineWithoutClimbing) {
    WriteText(root / "mods/firemod/icon.dds", "fire icon");
    os::InvalidatePathCache();
    ModManager* mods = ModManager::CreateInstance();
    const ModInfo* fire = mods->FindMod(u"FireMod");
    ASSERT_NE(fire, nullptr);
    const std::string icon = os::WideToUtf8(fire->iconPath);
    EXPECT_EQ(icon.find(".."), std::string::npos) << icon;
    // The engine's reader refuses names that climb and paths outside its devices; the
    // icon must pass it, as the list of modifications loads it.
    EngineFileStreamManager reader;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(reader.ReadFile(icon.c_str(), bytes)) << icon;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "fire icon");
    // A package without a picture of its own has a name that reads nothing (the list then
    // shows the default picture).
    const ModInfo* future = mods->FindMod(u"Future");
    ASSERT_NE(future, nullptr);
    EXPECT_FALSE(reader.ReadFile(os::WideToUtf8(future->iconPath).c_str(), bytes));
}

TEST_F(ModManagerTest, SwitchingPointsTheModDeviceAndReloadsThroughTheCallbacks) {
    ModManager* mods = ModManager::CreateInstance();
    std::vector<std::string> calls;
    // This callback reads through "mod:" at the moment it is called, so its record also proves
    // that the device was already switched before the reload began.
    mods->AddReloadCallback(
        "materials", [&] { calls.push_back("materials:" + ReadViaDevice(u"mod:Specs/metastrings.xml")); });
    mods->AddReloadCallback("terrain types", [&] { calls.push_back("terrain types"); });

    mods->Activate(); // start-up: the plain game
    // With no mod active, "mod:" reads the base files. Callbacks run in the order they were added.
    EXPECT_EQ(calls, (std::vector<std::string>{"materials:base strings", "terrain types"}));
    calls.clear();

    EXPECT_TRUE(mods->SwitchMod(u"firemod"));
    EXPECT_EQ(GetActiveModVariable(), "firemod");
    EXPECT_EQ(calls, (std::vector<std::string>{"materials:mod strings", "terrain types"}));
    EXPECT_EQ(ReadViaDevice(u"mod:Specs/only_in_base.xml"), "base only") << "the mod falls back to base";
    calls.clear();

    // True because something changed: firemod was active, so the plain game has to be loaded again
    // and both callbacks run.
    EXPECT_TRUE(mods->SwitchMod(u"not installed")) << "an unknown name returns to the plain game";
    EXPECT_EQ(GetActiveModVariable(), "");
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(ReadViaDevice(u"mod:Specs/metastrings.xml"), "base strings");
    calls.clear();

    // The plain game is already active, so the same name now changes nothing, gives false and
    // triggers no reload.
    EXPECT_FALSE(mods->SwitchMod(u"not installed")) << "nothing to switch back from";
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(mods->GetReloadCallbackNames(), (std::vector<std::string>{"materials", "terrain types"}));
}

TEST_F(ModManagerTest, UsableUpToThisProgramsVersionAsOneNumber) {
    struct Case {
        int major, minor;
        // The limit lies at 3.1. 2.9 is usable although its minor number is above 1, and 4.0 is
        // not although its minor number is below; comparing the two parts separately would get
        // both wrong.
        bool usable;
    } cases[] = {{3, 1, true}, {2, 0, true}, {3, 0, true}, {3, 2, false}, {2, 9, true}, {4, 0, false}};
    for (const Case& c : cases) {
        ModInfo info;
        info.major = c.major;
        info.minor = c.minor;
        EXPECT_EQ(ModManager::IsUsable(info), c.usable) << c.major << "." << c.minor;
    }
}

} // namespace
