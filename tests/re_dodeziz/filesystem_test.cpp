/*
 * Checks the file system that maps names such as base:Maps/a.q4m to real files. A device name
 * stands for a folder, the rest is matched without regard to case or kind of slash, and a mount
 * lets one device fall back on another when the caller asks to follow. Devices, mounts and the
 * root path are global, so the fixture sets up base and mod over a temporary folder for each test
 * and removes the devices afterwards. Tests put files on disk directly and look at them through
 * BLFileSystem, or the other way round.
 */
#include "bl2_testutil.h"

#include "re_dodeziz/filesystem.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace bl2test;

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        BLFileSystem::RemoveAllDevices();
        // The root path outlives a test too, so one left by an earlier test is reset here.
        BLFileSystem::SetRootPath(u"");
        BLFileSystem::AddDevice(u"base", W(dir / "media/"));
        BLFileSystem::AddDevice(u"mod", W(dir / "mods/MyMod/"));
        BLFileSystem::AddMount(u"mod", u"base");
    }
    void TearDown() override { BLFileSystem::RemoveAllDevices(); }

    std::string ReadAll(const char16_t* name, bool follow = true) {
        BLFile* f = BLFileSystem::Open(name, BLFM_READ, follow, 0);
        // Kept apart from an empty file, which gives an empty string.
        if (!f) return "<null>";
        std::vector<unsigned char> data;
        EXPECT_TRUE(f->ReadAll(data));
        BLFileSystem::Close(&f);
        EXPECT_EQ(f, nullptr);
        return std::string(data.begin(), data.end());
    }

    TempDir dir;
};

TEST_F(FileSystemTest, NamesResolveRegardlessOfCaseAndSeparators) {
    WriteText(dir / "media/Audio/FX/Voices/Hints/hello.wav", "hint");
    const char16_t* names[] = {
        u"base:Audio/FX/Voices/Hints/hello.wav", u"base:audio/fx/voices/hints/HELLO.WAV",
        u"base:/Audio\\FX\\voices\\hints\\hello.wav", u"BASE:\\audio//fx/Voices/Hints/Hello.wav"};
    for (const char16_t* n : names) {
        SCOPED_TRACE(os::WideToUtf8(n));
        EXPECT_TRUE(BLFileSystem::Exists(n, false));
        EXPECT_EQ(ReadAll(n, false), "hint");
    }
    EXPECT_FALSE(BLFileSystem::Exists(u"base:Audio/FX/Voices/Hints/other.wav", false));
    EXPECT_FALSE(BLFileSystem::Exists(u"base:Audio/Missing/hello.wav", false));
}

TEST_F(FileSystemTest, OwnFolderFirstThenRedirectsOnlyWithFollow) {
    WriteText(dir / "media/Specs/materials.xml", "from base");
    WriteText(dir / "media/Specs/shared.xml", "base copy");
    // The mod copy differs in case from the base copy, in both folder and file name, and still
    // hides it.
    WriteText(dir / "mods/MyMod/specs/Shared.xml", "mod copy");

    EXPECT_EQ(ReadAll(u"mod:Specs/shared.xml"), "mod copy");
    EXPECT_EQ(ReadAll(u"mod:/Specs/materials.xml"), "from base");
    EXPECT_TRUE(BLFileSystem::Exists(u"mod:Specs/materials.xml", true));
    EXPECT_FALSE(BLFileSystem::Exists(u"mod:Specs/materials.xml", false));
    EXPECT_EQ(ReadAll(u"mod:Specs/materials.xml", false), "<null>");
}

TEST_F(FileSystemTest, WritesGoToTheOwnFolderEvenWithFollow) {
    WriteText(dir / "media/Specs/materials.xml", "base");
    std::filesystem::create_directories(dir / "mods/MyMod/Specs");
    // follow is true and base has a file of this name, yet the write must create the mod's own
    // copy and leave the base file as it was. The new file goes into the existing folder Specs
    // although the name says specs.
    BLFile* f = BLFileSystem::Open(u"mod:specs/materials.xml", BLFM_WRITE, true, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Write("mod", 3), 3);
    BLFileSystem::Close(&f);
    EXPECT_EQ(ReadText(dir / "mods/MyMod/Specs/materials.xml"), "mod");
    EXPECT_EQ(ReadText(dir / "media/Specs/materials.xml"), "base");
    // A missing folder on the way is not created.
    EXPECT_EQ(BLFileSystem::Open(u"mod:NoFolder/x.txt", BLFM_WRITE, true, 0), nullptr);
}

TEST_F(FileSystemTest, UnknownDeviceGivesEmptyPathAndMessage) {
    // The text is put there to show that a failed call clears out.
    BLWString out(u"untouched");
    EXPECT_FALSE(BLFileSystem::TransformFilename(out, u"nodev:Specs/x.xml"));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(LastLine(),
              "?BLFileSystem::TransformFilename(\"nodev:Specs/x.xml\"): unknown device name in URL");
    EXPECT_EQ(BLFileSystem::Open(u"nodev:x", BLFM_READ, true, 0), nullptr);
    EXPECT_EQ(BLFileSystem::FindFirst(u"nodev:*.*", true), nullptr);

    WriteText(dir / "media/Textures/Sky.dds", "x");
    ASSERT_TRUE(BLFileSystem::TransformFilename(out, u"base:textures/sky.dds"));
    // The path comes back with the spelling found on disk, not the one asked for.
    EXPECT_EQ(os::WideToUtf8(out.View()), dir / "media/Textures/Sky.dds");
}

TEST_F(FileSystemTest, PlainPathsUseTheRootFolder) {
    WriteText(dir / "media/xgui/dialogs/d.xml", "dlg");
    std::filesystem::create_directories(dir / "mods");
    // A name without a device is taken relative to the root path, here mods, so ../media leads to
    // the media folder beside it. With an empty root the full path is used as it is.
    BLFileSystem::SetRootPath(W(dir.Path() + "/mods"));
    EXPECT_EQ(ReadAll(u"../media/XGUI/dialogs/D.xml"), "dlg");
    BLFileSystem::SetRootPath(u"");
    EXPECT_EQ(ReadAll(W(dir / "media/xgui/dialogs/d.xml").GetText()), "dlg");
}

TEST_F(FileSystemTest, DevicesWalkInNameOrder) {
    BLFileSystem::AddDevice(u"save", u"/tmp/");
    BLFileSystem::AddDevice(u"Lang", u"/tmp/");
    BLFileSystem::AddDevice(u"local", u"");
    std::vector<std::string> names;
    for (int i = 0; i < BLFileSystem::GetDeviceCount(); ++i)
        names.push_back(BLFileSystem::GetDevice(i)->GetName().ToNarrow().GetText());
    // The order ignores case: by character codes Lang would come before base. base and mod come
    // from SetUp.
    EXPECT_EQ(names, (std::vector<std::string>{"base", "Lang", "local", "mod", "save"}));
    EXPECT_EQ(BLFileSystem::GetDevice(5), nullptr);
    EXPECT_NE(BLFileSystem::FindDevice(u"LANG"), nullptr);
    EXPECT_FALSE(BLFileSystem::AddDevice(u"bad/name", u""));
}

TEST_F(FileSystemTest, FindListsUnionOfFoldersWithWindowsWildcards) {
    WriteText(dir / "media/Maps/a.q4m", "");
    WriteText(dir / "media/Maps/README", "");
    WriteText(dir / "media/Maps/b.Q4M", "");
    std::filesystem::create_directories(dir / "media/Maps/Sub");
    WriteText(dir / "mods/MyMod/maps/A.q4m", "");
    WriteText(dir / "mods/MyMod/maps/c.q4m", "");

    auto list = [](const char16_t* pattern, bool follow) {
        std::vector<std::string> out;
        // FindFirst already stands on the first match, so the loop reads before it moves on; with
        // no match it returns null. FindNext keeps returning false once the end is reached.
        BLFindData* f = BLFileSystem::FindFirst(pattern, follow);
        if (!f) return out;
        // Kind 1 is a folder, marked with a slash here.
        do out.push_back(std::string(f->GetName().ToNarrow().GetText()) + (f->GetKind() == 1 ? "/" : ""));
        while (BLFileSystem::FindNext(f));
        EXPECT_FALSE(BLFileSystem::FindNext(f));
        BLFileSystem::FindClose(f);
        return out;
    };
    struct Case {
        const char16_t* pattern;
        bool follow;
        std::vector<std::string> expected;
    } cases[] = {
        {u"base:Maps/*.*", false, {"a.q4m", "b.Q4M", "README", "Sub/"}},
        {u"base:maps/*", false, {"a.q4m", "b.Q4M", "README", "Sub/"}},
        {u"base:Maps/*.q4m", false, {"a.q4m", "b.Q4M"}},
        {u"base:Maps/?.q4m", false, {"a.q4m", "b.Q4M"}},
        {u"mod:Maps/*.q4m", true, {"A.q4m", "b.Q4M", "c.q4m"}},
        {u"mod:Maps/*.q4m", false, {"A.q4m", "c.q4m"}},
        {u"base:Maps/readme", false, {"README"}},
        {u"base:Maps/*.xml", false, {}},
        {u"base:NoSuchFolder/*.*", true, {}},
    };
    // As on Windows, *.* also matches names without a dot such as README. With follow, A.q4m of
    // mod hides a.q4m of base, since they are one name apart from case, while b.Q4M is added from
    // base; the result is in name order.
    for (const Case& c : cases) {
        SCOPED_TRACE(os::WideToUtf8(c.pattern));
        EXPECT_EQ(list(c.pattern, c.follow), c.expected);
    }
    BLFileSystem::FindClose(nullptr);
}

TEST_F(FileSystemTest, DeleteAndCreateDirectory) {
    WriteText(dir / "media/Save/x.qsg", "1");
    EXPECT_TRUE(BLFileSystem::Delete(u"base:save/X.QSG", false));
    EXPECT_FALSE(std::filesystem::exists(dir / "media/Save/x.qsg"));
    EXPECT_FALSE(BLFileSystem::Delete(u"base:save/X.QSG", false));

    EXPECT_TRUE(BLFileSystem::CreateDirectory(u"base:Screenshots"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "media/Screenshots"));
    EXPECT_TRUE(BLFileSystem::CreateDirectory(u"base:screenshots/")); // exists already
    EXPECT_FALSE(BLFileSystem::CreateDirectory(u"base:a/b/c"));       // one level only
}

TEST_F(FileSystemTest, SeekOriginsAndReadPastTheEnd) {
    WriteText(dir / "media/data.bin", "0123456789");
    BLFile* f = BLFileSystem::Open(u"base:data.bin", BLFM_READ, true, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetLength(), 10);
    EXPECT_FALSE(f->IsCompressed());
    // Seek returns the new position: 10 - 3 = 7, then 7 - 2 = 5.
    EXPECT_EQ(f->Seek(-3, BLFS_END), 7);
    EXPECT_EQ(f->Seek(-2, BLFS_CURRENT), 5);
    EXPECT_EQ(f->Seek(2, BLFS_BEGIN), 2);
    char buf[4];
    EXPECT_EQ(f->Read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "234");
    EXPECT_EQ(f->GetPosition(), 5);
    EXPECT_EQ(f->Seek(-1, BLFS_BEGIN), -1);

    f->Seek(8, BLFS_BEGIN);
    int value = 0x11223344;
    // Only the characters 8 and 9 are left. The part of the buffer that was not read is set to
    // zero, so the old 0x11223344 is gone and value is 0x3938 on a little-endian machine.
    EXPECT_EQ(f->Read(&value, 4), 2);
    EXPECT_EQ(value, '8' | ('9' << 8));
    f->Seek(0, BLFS_END);
    value = 77;
    EXPECT_EQ(f->Read(&value, 4), 0);
    EXPECT_EQ(value, 0);
    // The file was opened for reading, so nothing is written.
    EXPECT_EQ(f->Write("x", 1), 0);
    BLFileSystem::Close(&f);
    BLFileSystem::Close(&f); // null is allowed
}

TEST_F(FileSystemTest, WriteTruncatesAppendExtendsAndLengthGrows) {
    WriteText(dir / "media/log.txt", "old content");
    BLFile* f = BLFileSystem::Open(u"base:log.txt", BLFM_WRITE, true, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetLength(), 0);
    EXPECT_TRUE(f->WriteLine("one"));
    // WriteLine adds a newline: three letters make 4 bytes.
    EXPECT_EQ(f->GetLength(), 4);
    EXPECT_EQ(f->GetName(), BLWString(u"base:log.txt"));
    BLFileSystem::Close(&f);
    f = BLFileSystem::Open(u"base:LOG.txt", BLFM_APPEND, true, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetPosition(), 4);
    EXPECT_TRUE(f->WriteLine("two"));
    f->Close();
    EXPECT_EQ(ReadText(dir / "media/log.txt"), "one\ntwo\n");
    EXPECT_EQ(BLFileSystem::Open(u"base:log.txt", 7, true, 0), nullptr);
}

TEST_F(FileSystemTest, RenameReplacesTarget) {
    WriteText(dir / "media/a.cfg.tmp", "new");
    WriteText(dir / "media/a.cfg", "old");
    EXPECT_TRUE(BLFileSystem::Rename(u"base:a.cfg.tmp", u"base:A.cfg"));
    // The replaced file keeps its spelling on disk, a.cfg, although the target was given as A.cfg.
    EXPECT_EQ(ReadText(dir / "media/a.cfg"), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / "media/a.cfg.tmp"));
    // A rename to another case of the same name changes the case on disk.
    ASSERT_TRUE(BLFileSystem::Rename(u"base:A.CFG", u"base:Game.cfg"));
    // Here the target already matches the source itself, so deleting it first as another file to
    // be replaced would lose the file.
    EXPECT_TRUE(BLFileSystem::Rename(u"base:game.CFG", u"base:GAME.cfg"));
    EXPECT_TRUE(std::filesystem::exists(dir / "media/GAME.cfg"));
    EXPECT_FALSE(std::filesystem::exists(dir / "media/Game.cfg"));
}

// Files and folders made by other programs after the file system looked into their
// folder are found (in any case), written into and listed.
TEST_F(FileSystemTest, EntriesMadeByOtherProgramsAreFound) {
    WriteText(dir / "media/Maps/a.q4m", "a");
    // This first look takes the file system into the folder, so the entries created next are ones
    // it has not seen.
    ASSERT_TRUE(BLFileSystem::Exists(u"base:maps/A.Q4M", false));
    WriteText(dir / "media/Maps/Later.q4m", "later");
    std::filesystem::create_directories(dir / "media/Maps/NewFolder");

    EXPECT_EQ(ReadAll(u"base:MAPS/later.Q4M"), "later");
    BLFile* f = BLFileSystem::Open(u"base:maps/newfolder/x.txt", BLFM_WRITE, false, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Write("x", 1), 1);
    BLFileSystem::Close(&f);
    EXPECT_EQ(ReadText(dir / "media/Maps/NewFolder/x.txt"), "x");
    EXPECT_TRUE(BLFileSystem::CreateDirectory(u"base:MAPS/NEWFOLDER/Sub"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "media/Maps/NewFolder/Sub"));

    std::filesystem::remove(dir / "media/Maps/Later.q4m");
    // The reverse case: a file it has already found is removed from outside and must no longer be
    // reported.
    EXPECT_FALSE(BLFileSystem::Exists(u"base:maps/later.q4m", false));
}

} // namespace
