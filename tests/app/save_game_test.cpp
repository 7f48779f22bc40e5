/*
 * Drives saving and loading through real files in a temporary folder that the game's file system
 * sees as the device "save:". The tests write a file with SaveGame or piece by piece with
 * EArchive, sometimes change its bytes on disk, then load it and compare the result, the last
 * console line, the scene and the game's clock. Several things outlive a single test and are
 * shared by the process: the time source, the active modification, the camera switches and the
 * string table. Files changed with the standard library need os::InvalidatePathCache before the
 * game's file system looks at them again.
 */
#include "Game/common/archive.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/scene/SaveGame.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SaveGameHeader.h"
#include "platform/os/files.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "tests/Game/scene/scenefixture.h"
#include "tests/Game/scene/scenetestutil.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

using scenetest::LastConsoleLine;

// The time the game's clock is given while a test runs. It moves only when a test assigns it, so
// the times that are read back can be compared exactly.
float g_saveGameNow = 0.0f;
float SaveGameFakeNow() {
    return g_saveGameNow;
}

// Gives each test an empty save folder, the device for it and a clock that stands still, and takes
// all three away afterwards.
class SaveGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number keeps test programs running at the same time out of each other's
        // folder; remove_all clears what an earlier run with the same number may have left.
        folder = fs::temp_directory_path() / ("q4_save_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        os::InvalidatePathCache(); // the folders were made behind the file system's back
        BLFileSystem::AddDevice(u"save", BLWString(os::Utf8ToWide(folder.string() + "/").c_str()));
        Game::SetTimeSource(SaveGameFakeNow);
        g_saveGameNow = 50.0f;
    }
    void TearDown() override {
        // The time source, the modification and the device belong to the process and not to the
        // fixture, so whatever stayed set here would reach the next test.
        Game::SetTimeSource(nullptr);
        SetActiveModVariable("");
        BLFileSystem::RemoveDevice(u"save");
        fs::remove_all(folder);
    }
    // A save-game file with the given header block and a short body.
    void WriteFile(const char16_t* name, const std::vector<uint8_t>& block) {
        EArchive a;
        // An ASSERT that fails here leaves only this helper; the calling test goes on and then
        // fails at its own read.
        ASSERT_TRUE(a.OpenWrite(BLWString(name), block.data(), int(block.size())));
        // The loading page's number and then its mode, the two values that follow the header
        // block. No world comes after them, so such a file serves the header tests only.
        a.Write(int32_t(4));
        a.Write(int32_t(1));
    }
    SaveGameHeader Sample() {
        SaveGameHeader h;
        h.createdLow = 0x11223344;
        h.createdHigh = 0x01D00000;
        h.playSeconds = 4242;
        h.SetComment(u"Mission 4");
        h.width = 250;
        h.height = 166;
        // The pattern repeats every 251 bytes and not at a power of two, so moved data shows: byte
        // 250 holds 250, byte 251 holds 0 and byte 256 holds 5, where a block shifted by 256 would
        // have 0.
        for (std::size_t i = 0; i < h.pixels.size(); ++i) h.pixels[i] = uint8_t(i % 251);
        return h;
    }
    fs::path folder;
};

TEST_F(SaveGameTest, HeaderReadBackFromAFileMatchesByteForByte) {
    SaveGameHeader written = Sample();
    WriteFile(u"save:ok.qsg", written.Write());
    SaveGameHeader read;
    ASSERT_TRUE(ReadSaveGameHeader(u"save:ok.qsg", read));
    // Comparing the two written blocks covers every stored field at once, the pixels included.
    EXPECT_EQ(read.Write(), written.Write());
    EXPECT_EQ(read.GetComment(), u"Mission 4");
}

TEST_F(SaveGameTest, DamagedFilesAreRefusedWithTheirText) {
    std::vector<uint8_t> block = Sample().Write();
    // One byte less than a full header: the block's size is checked, not just its content.
    std::vector<uint8_t> shortBlock(block.begin(), block.end() - 1);
    WriteFile(u"save:short.qsg", shortBlock);
    std::vector<uint8_t> v3 = block;
    // The version stands at the start of the block, so a 3 in byte 0 makes this a header of
    // version 3, with everything else left valid.
    v3[0] = 3;
    WriteFile(u"save:v3.qsg", v3);
    // A header longer than the file.
    WriteFile(u"save:cut.qsg", block);
    // The header block is larger than 5000 bytes, so it cannot be read whole. The open itself then
    // fails, with the same text as for a file that does not exist.
    fs::resize_file(folder / "cut.qsg", 5000);
    os::InvalidatePathCache();

    struct Case {
        const char16_t* file;
        const char* message;
    } cases[] = {
        {u"save:short.qsg", "Invalid save game 'save:short.qsg'"},
        {u"save:v3.qsg", "Save game 'save:v3.qsg': version 3 not supported"},
        {u"save:cut.qsg", "Can't open file 'save:cut.qsg'"},
        {u"save:missing.qsg", "Can't open file 'save:missing.qsg'"},
    };
    // Reading the header and loading the save must refuse a file with the same text. The console
    // is looked at after each call, since the next call may add a line. There is neither a Game
    // nor a scene here, so the load has to stop at the header.
    for (const Case& c : cases) {
        SaveGameHeader h;
        EXPECT_FALSE(ReadSaveGameHeader(c.file, h)) << c.message;
        EXPECT_NE(LastConsoleLine().find(c.message), std::string::npos) << LastConsoleLine();
        EXPECT_FALSE(LoadSaveGame(c.file)) << c.message;
        EXPECT_NE(LastConsoleLine().find(c.message), std::string::npos) << LastConsoleLine();
    }
}

TEST_F(SaveGameTest, WriterStoresHeaderAndLoadingPageNumbersBeforeTheWorld) {
    Game game;
    // Mode 1 and map 5 differ so that a swap would show below: the file holds the map number first
    // and the mode second.
    game.SetFreeplay(1, 5);
    // Two seconds of play, which the header must show as playSeconds 2.
    game.FrameStep(2.0f, SimulationSettings{});
    EXPECT_FALSE(SaveGame(u"save:savegame00.qsg", u"My fire")) << "no world to write yet";
    EXPECT_NE(LastConsoleLine().find("Serialization to 'save:savegame00.qsg' failed"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(folder)) << "a save that failed half-way leaves no cut file behind";
    {
        // The scene lives only inside this block. After it there is no world again, which makes
        // the second save and the load at the end fail.
        scenetest::ScopedScene scene;
        new EFreeplay(); // the freeplay's mission, which the game's saved form holds
        ASSERT_TRUE(SaveGame(u"save:savegame00.qsg", u"My fire")) << LastConsoleLine();
    }
    // Failing again keeps the good save in the slot.
    const auto bytes = [&] {
        // Reads the file past the game's file system, so what is compared is what really lies on
        // the disk.
        std::ifstream in(folder / "savegame00.qsg", std::ios::binary);
        return ReadStreamAs<std::string>(in);
    };
    const std::string good = bytes();
    EXPECT_FALSE(SaveGame(u"save:savegame00.qsg", u"Other"));
    EXPECT_EQ(bytes(), good);

    SaveGameHeader h;
    ASSERT_TRUE(ReadSaveGameHeader(u"save:savegame00.qsg", h));
    EXPECT_EQ(h.GetComment(), u"My fire");
    EXPECT_EQ(h.playSeconds, 2u);
    EXPECT_EQ(h.version, 2u);
    EXPECT_NE(h.createdHigh, 0u) << "stamped with the time of saving";
    EXPECT_EQ(h.width, 0u) << "no thumbnail without a picture";
    EXPECT_EQ(h.bytesPerPixel, 3u);

    EArchive a;
    std::vector<uint8_t> block;
    // Opening with a block pointer takes the header out of the way, so the next read starts at the
    // loading page's number.
    ASSERT_TRUE(a.OpenRead(BLWString(u"save:savegame00.qsg"), &block));
    int32_t number = 0, mode = 0;
    a.Read(number);
    a.Read(mode);
    EXPECT_EQ(number, 5) << "freeplay map number";
    EXPECT_EQ(mode, 1) << "freeplay mode";

    // The header is good, but no scene is left to read the world into, so the load fails later
    // than the damaged files do and with another text.
    EXPECT_FALSE(LoadSaveGame(u"save:savegame00.qsg"));
    EXPECT_NE(LastConsoleLine().find("Serialization failed"), std::string::npos);
}

TEST_F(SaveGameTest, TheSceneIsTheWorldThatIsSavedAndLoaded) {
    scenetest::ScopedScene scene;
    Game game;
    scene->mMapName = "Harbour";
    scene->mNextActorID = 33;
    ASSERT_TRUE(SaveGame(u"save:savegame01.qsg", u"Harbour")) << LastConsoleLine();
    // Both values are overwritten after saving, so only the load can bring the first ones back.
    scene->mMapName = "Other";
    scene->mNextActorID = 0;
    ASSERT_TRUE(LoadSaveGame(u"save:savegame01.qsg")) << LastConsoleLine();
    EXPECT_EQ(scene->mMapName, BLString("Harbour"));
    EXPECT_EQ(scene->mNextActorID, 33);
}

TEST_F(SaveGameTest, ARunningFreeplayComesBackWithItsEventsMoneyAndPoints) {
    // The scene is declared before the Game and therefore outlives it: locals are destroyed in
    // reverse order.
    scenetest::ScopedScene scene;
    Game game;
    {
        auto* freeplay = new EFreeplay(); // the game's mission
        game.SetFreeplay(0, 1);
        freeplay->StartSession(0, u"2012_fp1.q4m");
        freeplay->SetMoney(12345);
        freeplay->SetPoints(678);
        freeplay->GetEvent(5)->mRunning = true;
        freeplay->GetEvent(5)->mSequenceNumber = 4;
        // The running event has number 4, so the next one to hand out is 5. The counter has to be
        // saved too, or a loaded game could give a number twice.
        freeplay->mNextEventNumber = 5;
        ASSERT_TRUE(SaveGame(u"save:savegame02.qsg", u"Fire")) << LastConsoleLine();
    }
    ASSERT_TRUE(LoadSaveGame(u"save:savegame02.qsg")) << LastConsoleLine();
    // The mission is asked for anew after the load; the pointer used for saving ended with its
    // block.
    EFreeplay* loaded = EFreeplay::GetRunning();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(game.IsFreeplay());
    EXPECT_EQ(game.GetFreeplayMode(), 0);
    EXPECT_EQ(loaded->GetMoney(), 12345);
    EXPECT_EQ(loaded->GetPoints(), 678);
    EXPECT_TRUE(loaded->GetEvent(5)->IsRunning());
    EXPECT_EQ(loaded->GetEvent(5)->GetSequenceNumber(), 4);
    EXPECT_EQ(loaded->TakeEventNumber(), 5);
    game.Reset();
}

TEST_F(SaveGameTest, ALoadedWorldStandsStillUntilTheLoadingPagesStart) {
    scenetest::ScopedScene scene;
    Game game;
    ASSERT_TRUE(SaveGame(u"save:savegame03.qsg", u"Still")) << LastConsoleLine();
    ASSERT_FALSE(game.IsPaused()) << "the game ran when the load was chosen";
    ASSERT_TRUE(LoadSaveGame(u"save:savegame03.qsg")) << LastConsoleLine();
    EXPECT_TRUE(game.IsPaused()) << "no step runs behind the loading page";
    // The load leaves the game paused, and nothing in it lifts the pause: that is the caller's
    // part.
    game.Resume();
}

// A save cut short or changed anywhere after it was written is found by the whole file's
// check, before anything of the running game is given up for it: the world, the clock and
// the interface stay as they were, the console names the file, and the file is known as
// damaged from then on (a cut one already when it is listed).
TEST_F(SaveGameTest, ADamagedSaveIsRefusedBeforeTheRunningGameIsGivenUp) {
    scenetest::ScopedScene scene;
    Game game;
    scene->mMapName = "Harbour";
    scene->mNextActorID = 33;
    ASSERT_TRUE(SaveGame(u"save:savegame04.qsg", u"Harbour")) << LastConsoleLine();
    const auto fileBytes = [&](const char* name) {
        std::ifstream in(folder / name, std::ios::binary);
        return ReadStreamAs<std::string>(in);
    };
    // Every case starts from a copy of these bytes, so the damage of one never adds to that of
    // another.
    const std::string good = fileBytes("savegame04.qsg");
    // The flag byte, the header's length and its block come before the world.
    const size_t world = 1 + 4 + size_t(SaveGameHeader::kSize);
    ASSERT_GT(good.size(), world + 100);
    struct Case {
        const char* what;
        // Changes a copy of the good file; world is the offset of the first byte after the header.
        // The cases flip a bit with ^= instead of storing a value, so the byte surely differs:
        // 0x41 ^ 0x40 gives 0x01. The comment's byte is at 1 + 4 + 16 = 21, inside the header, so
        // the check must cover the header as well as the world.
        void (*damage)(std::string& bytes, size_t world);
        bool seenAtListing; // the end alone shows it
    } cases[] = {
        {"cut at half", [](std::string& b, size_t) { b.resize(b.size() / 2); }, true},
        {"its last byte gone", [](std::string& b, size_t) { b.pop_back(); }, true},
        {"a byte added", [](std::string& b, size_t) { b += 'x'; }, true},
        {"a byte of the world changed", [](std::string& b, size_t w) { b[w + (b.size() - w) / 2] ^= 0x40; },
         false},
        {"the world's first byte changed", [](std::string& b, size_t w) { b[w] ^= 0x01; }, false},
        {"a byte of the comment changed", [](std::string& b, size_t) { b[1 + 4 + 16] ^= 0x20; }, false},
        {"sixteen bytes of the world zeroed",
         [](std::string& b, size_t w) { std::fill_n(b.begin() + long(w + 200), 16, '\0'); }, false},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes, world);
        {
            std::ofstream out(folder / "savegame05.qsg", std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        os::InvalidatePathCache();
        // Neither value is the one in the file (Harbour, 33), so a load that went through, even in
        // part, would show.
        scene->mMapName = "Running";
        scene->mNextActorID = 7;
        // Half a second makes ten ticks of 0.05 s, so the tick is above zero and a reset could not
        // go unnoticed.
        game.FrameStep(0.5f, SimulationSettings{});
        const int tick = game.GetTick();
        // This has to be asked before the load, which marks the file as damaged in every case. The
        // fourth case expects false although the third marked the same name, so the mark must not
        // outlast the file's being written anew.
        EXPECT_EQ(IsSaveGameKnownDamaged(u"save:savegame05.qsg"), c.seenAtListing) << c.what;
        EXPECT_EQ(LoadCheckedSaveGame(u"save:savegame05.qsg"), SaveGameResult::Damaged) << c.what;
        EXPECT_NE(LastConsoleLine().find("Save game 'save:savegame05.qsg' is damaged"), std::string::npos)
            << c.what << ": " << LastConsoleLine();
        EXPECT_EQ(scene->mMapName, BLString("Running")) << c.what << ": the world was kept";
        EXPECT_EQ(scene->mNextActorID, 7) << c.what;
        EXPECT_EQ(game.GetTick(), tick) << c.what << ": the game was not reset";
        EXPECT_FALSE(game.IsPaused()) << c.what << ": nor held behind a loading page";
        EXPECT_TRUE(IsSaveGameKnownDamaged(u"save:savegame05.qsg")) << c.what << ": known from now on";
    }
    // The slot written again by the game is whole, and known so.
    ASSERT_TRUE(SaveGame(u"save:savegame05.qsg", u"Again")) << LastConsoleLine();
    EXPECT_FALSE(IsSaveGameKnownDamaged(u"save:savegame05.qsg"));
    EXPECT_EQ(CheckSaveGame(u"save:savegame05.qsg"), SaveGameResult::Ok) << LastConsoleLine();
    EXPECT_FALSE(IsSaveGameKnownDamaged(u"save:savegame04.qsg")) << "the untouched save";
    // The damage went into another slot, so the first save must still load and replace the world
    // that the refused loads left alone.
    ASSERT_EQ(LoadCheckedSaveGame(u"save:savegame04.qsg"), SaveGameResult::Ok) << LastConsoleLine();
    EXPECT_EQ(scene->mMapName, BLString("Harbour"));
    EXPECT_EQ(scene->mNextActorID, 33);
    game.Resume();
}

// A whole save whose world the reader gives up on is found only after the reset: the
// load says so (the caller then takes the player out of the half-read world), and the file
// is known from then on, so that a second try refuses it before giving anything up.
TEST_F(SaveGameTest, AWholeSaveWhoseWorldDoesNotReadIsRefusedBeforeTheResetTheSecondTime) {
    // Builds a file by hand that passes the whole-file check but holds no readable world: valid
    // leading values, then 64 words of 0xffffffff, 256 bytes, where the scene's data would be.
    scenetest::ScopedScene scene;
    Game game;
    {
        const std::vector<uint8_t> block = Sample().Write();
        EArchive a;
        ASSERT_TRUE(a.OpenWrite(BLWString(u"save:savegame07.qsg"), block.data(), int(block.size())));
        a.Write(int32_t(1));
        a.Write(int32_t(0));
        // The current version is needed here: another one could have the file refused as
        // incompatible before its world is read.
        a.Write(uint32_t(EScene::kSaveVersion));
        a.Write("");
        for (int i = 0; i < 64; ++i) a.Write(uint32_t(0xffffffffu));
        // The end goes in after the last content and before the file is closed; with it the file
        // counts as whole, as the check below confirms.
        ASSERT_TRUE(WriteSaveGameEnd(a));
        ASSERT_TRUE(a.CloseWrite());
    }
    EXPECT_EQ(CheckSaveGame(u"save:savegame07.qsg"), SaveGameResult::Ok) << "whole: " << LastConsoleLine();
    EXPECT_FALSE(IsSaveGameKnownDamaged(u"save:savegame07.qsg"));
    // ReadFailed, unlike Damaged, tells the caller that the running game has already been given
    // up.
    EXPECT_EQ(LoadCheckedSaveGame(u"save:savegame07.qsg"), SaveGameResult::ReadFailed);
    EXPECT_EQ(LastConsoleLine(), "Serialization failed");
    EXPECT_TRUE(IsSaveGameKnownDamaged(u"save:savegame07.qsg"));

    // The first load has spoilt the world, so it is given known values again before the second
    // try.
    scene->mMapName = "Running";
    game.FrameStep(0.5f, SimulationSettings{});
    const int tick = game.GetTick();
    // The bytes are the same ones that CheckSaveGame found whole above; the remembered failure
    // alone turns the answer into Damaged, with a text of its own.
    EXPECT_EQ(LoadCheckedSaveGame(u"save:savegame07.qsg"), SaveGameResult::Damaged);
    EXPECT_NE(LastConsoleLine().find("its world could not be read"), std::string::npos) << LastConsoleLine();
    EXPECT_EQ(scene->mMapName, BLString("Running")) << "the second time nothing is given up";
    EXPECT_EQ(game.GetTick(), tick);
    // Saved over by the game: a new file, loaded.
    ASSERT_TRUE(SaveGame(u"save:savegame07.qsg", u"New")) << LastConsoleLine();
    EXPECT_FALSE(IsSaveGameKnownDamaged(u"save:savegame07.qsg"));
    EXPECT_EQ(LoadCheckedSaveGame(u"save:savegame07.qsg"), SaveGameResult::Ok) << LastConsoleLine();
    game.Resume();
}

// A whole save that this program cannot read as it runs (a newer world, another
// modification) is refused as well before the reset; it is not damaged.
TEST_F(SaveGameTest, ASaveOfAnotherModificationIsRefusedBeforeTheReset) {
    scenetest::ScopedScene scene;
    Game game;
    // The name that is active while saving goes into the file. The path is written out here, so
    // the save stays in the plain folder and can be opened under either setting.
    SetActiveModVariable("firemod");
    scene->mMapName = "Harbour";
    ASSERT_TRUE(SaveGame(u"save:savegame06.qsg", u"Mod")) << LastConsoleLine();
    SetActiveModVariable("");
    scene->mMapName = "Running";
    EXPECT_EQ(LoadCheckedSaveGame(u"save:savegame06.qsg"), SaveGameResult::Incompatible);
    EXPECT_NE(LastConsoleLine().find("saved with the modification 'firemod'"), std::string::npos)
        << LastConsoleLine();
    EXPECT_EQ(scene->mMapName, BLString("Running"));
    EXPECT_FALSE(IsSaveGameKnownDamaged(u"save:savegame06.qsg"));
    SetActiveModVariable("firemod");
    // The same untouched file is accepted as soon as its modification is active again. Being
    // incompatible depends on how the program runs and must not be remembered like damage.
    EXPECT_EQ(CheckSaveGame(u"save:savegame06.qsg"), SaveGameResult::Ok) << LastConsoleLine();
}

TEST_F(SaveGameTest, FolderAndSlotNamesFollowTheActiveModification) {
    EXPECT_EQ(GetSaveFolder(), u"save:");
    EXPECT_EQ(GetSaveSlotName(0), u"save:savegame00.qsg");
    // Slot numbers have at least two digits: 0 becomes 00, 7 becomes 07 and 19 stays as it is.
    EXPECT_EQ(GetSaveSlotName(19), u"save:savegame19.qsg");
    SetActiveModVariable("firemod");
    // The folder's name carries no slash at its end; the slot name adds one, but only when a
    // modification is active.
    EXPECT_EQ(GetSaveFolder(), u"save:firemod");
    EXPECT_EQ(GetSaveSlotName(7), u"save:firemod/savegame07.qsg");
}

TEST_F(SaveGameTest, GameSectionAndClockRoundTrip) {
    {
        Game game;
        game.SetMapName(u"town.q4m");
        game.SetMissionIndex(3);
        game.SetSessionType(session::Host); // clears the local-game flag
        // The switch is global and a new Game turns it on again, so finding it off after reading
        // proves that it came from the file.
        CameraZoomEnabled = false;
        game.FrameStep(0.5f, SimulationSettings{});
        EArchive a;
        ASSERT_TRUE(a.OpenWrite(BLWString(u"save:game.bin"), nullptr, 0));
        // The two parts share one archive with nothing between them to tell them apart, so they
        // must be read in the order they are written: early part first.
        EXPECT_TRUE(game.SerializeEarlyTo(a));
        EXPECT_TRUE(game.SerializeTo(a));
    }
    Game game;
    EXPECT_TRUE(CameraZoomEnabled) << "a new game starts with the camera switches on";
    // The clock stood at 50 while writing. At 80 it can be seen that the last tick takes the time
    // of reading and not the saved one, so the pause between them is not played.
    g_saveGameNow = 80.0f;
    EArchive a;
    ASSERT_TRUE(a.OpenRead(BLWString(u"save:game.bin"), nullptr));
    ASSERT_TRUE(game.SerializeEarlyFrom(a));
    ASSERT_TRUE(game.SerializeFrom(a));
    EXPECT_EQ(game.GetTick(), 10);
    EXPECT_EQ(game.GetClock().GetTickCount(), 10);
    EXPECT_FLOAT_EQ(game.GetGameTime(), 0.5f);
    EXPECT_FLOAT_EQ(game.GetClock().GetTickLength(), 0.05f);
    EXPECT_EQ(game.GetClock().GetLastTickTime(), 80.0f) << "the last tick is the time of reading";
    EXPECT_FLOAT_EQ(game.GetClock().GetRealStepTime(), 0.5f);
    EXPECT_FALSE(game.IsLocalGame());
    EXPECT_FALSE(CameraZoomEnabled);
    EXPECT_FALSE(game.IsFreeplay());
    EXPECT_EQ(game.GetMapName(), u"town.q4m");
    EXPECT_EQ(game.GetMissionIndex(), 3);
    // Without a freeplay the loading page goes by the mission's index, and the mode is -1.
    EXPECT_EQ(game.GetLoadingPageNumber(), 3);
    EXPECT_EQ(game.GetLoadingPageMode(), -1);
}

TEST_F(SaveGameTest, GameSectionRefusesAnUnknownFreeplayModeAndAShortArchive) {
    {
        EArchive a;
        ASSERT_TRUE(a.OpenWrite(BLWString(u"save:bad.bin"), nullptr, 0));
        // Five flags come before the freeplay flag in the game's section. Mode 9 then is no known
        // kind, and the 1 after it is the map number.
        for (int i = 0; i < 5; ++i) a.Write(true);
        a.Write(true); // freeplay
        a.Write(int32_t(9));
        a.Write(int32_t(1));
        EArchive b;
        ASSERT_TRUE(b.OpenWrite(BLWString(u"save:short.bin"), nullptr, 0));
        // One flag is all this file has, so the section runs out of data at its second value.
        b.Write(true);
    }
    Game game;
    EArchive a;
    ASSERT_TRUE(a.OpenRead(BLWString(u"save:bad.bin"), nullptr));
    EXPECT_FALSE(game.SerializeFrom(a));
    // The flag was read as true before the mode was refused, but the game must not be left in a
    // freeplay of unknown kind.
    EXPECT_FALSE(game.IsFreeplay());
    EArchive b;
    ASSERT_TRUE(b.OpenRead(BLWString(u"save:short.bin"), nullptr));
    EXPECT_FALSE(game.SerializeFrom(b));
    EXPECT_FALSE(game.SerializeEarlyFrom(b));
}

} // namespace

namespace {

TEST_F(SaveGameTest, DefaultCommentsNameTheFreeplayKindAndCountUp) {
    Game game;
    // Another test of this run may have loaded the texts: a kind reads as its text when
    // the table has one, and as its identifier when not.
    BLStringTable* table = GetStringTable();
    ASSERT_TRUE(table);
    // Expected comments go through the same table as the real ones, so they match whether or not a
    // text is loaded.
    auto text = [&](const char16_t* id) { return std::u16string(table->Lookup(id)); };
    struct Case {
        int mode;
        const char16_t* comment;
    } cases[] = {{0, u"ID_FREEPLAY_NEVERENDING"},
                 {1, u"ID_FREEPLAY_CHALLENGE"},
                 {2, u"ID_STATIC_CAMPAIGN"},
                 {3, u"ID_FREEPLAY_NEVERENDING_MP"},
                 {4, u"ID_FREEPLAY_CHALLENGE_MP"}};
    for (const Case& c : cases) {
        game.SetFreeplay(c.mode, 1);
        EXPECT_EQ(GetDefaultSaveGameComment(false), text(c.comment)) << c.mode;
    }
    game.SetFreeplay(1, 1);
    const std::u16string challenge = text(u"ID_FREEPLAY_CHALLENGE");
    // The plain name and _2 are taken, so _3 is the first free one. Counting starts at 2, as the
    // plain name stands for the first save.
    std::vector<std::u16string> used = {challenge, challenge + u"_2"};
    auto unused = [&](const std::u16string& c) {
        return std::find(used.begin(), used.end(), c) == used.end();
    };
    EXPECT_EQ(GetDefaultSaveGameComment(true, unused), challenge + u"_3");
    // Without the flag the filter has no say: the plain name comes back although it is in use.
    EXPECT_EQ(GetDefaultSaveGameComment(false, unused), challenge) << "without the flag";

    // The player reads the kind's text, not its identifier.
    table->Add(u"ID_FREEPLAY_NEVERENDING", u"Open end");
    game.SetFreeplay(0, 1);
    EXPECT_NE(GetDefaultSaveGameComment(false), u"ID_FREEPLAY_NEVERENDING");
    EXPECT_EQ(GetDefaultSaveGameComment(false), text(u"ID_FREEPLAY_NEVERENDING"));
}

} // namespace
