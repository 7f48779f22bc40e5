/*
 * Checks the os file functions against a real temporary folder: lookups that ignore case, the
 * operations built on them, wildcard matching and folder searches. Both fixtures fill a new folder
 * and then drop the path cache, so each test starts without old listings. Names are asked for in
 * another case and the answer is compared with the spelling on disk, while effects are checked
 * through std::filesystem, which does not use that cache. Entries made with dir.Write or POSIX
 * calls bypass the os functions, which lets a test hold a cache older than the disk. The last test
 * looks up names in several threads while files come and go.
 */
#include "platform/os/files.h"

#include "tempdir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using ostest::TempDir;

// The rewrite is purely textual: both kinds of slash become "/", runs collapse to one and a
// trailing one is dropped. A path that is nothing but a slash keeps it, since dropping it would
// turn the root into an empty path.
TEST(Files, NormalizePathUsesOneForwardSlash) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Models\\X.MODEL", "Models/X.MODEL"},
        {"a\\\\b//c\\/d", "a/b/c/d"},
        {"folder/", "folder"},
        {"folder\\", "folder"},
        {"/", "/"},
        {"\\", "/"},
        {"", ""},
        {"/abs//path", "/abs/path"},
    };
    for (const auto& c : cases) EXPECT_EQ(os::NormalizePath(c.in), c.out) << c.in;
}

// Sets up a small tree with known spellings and sizes. wall.dds and WALL.dds differ only in case,
// so the temporary folder must lie on a case-sensitive file system. Later tests rely on the
// contents: "abc" is 3 bytes and "hello" is 5.
class FilesOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on paths
        // built from an empty folder name.
        ASSERT_FALSE(dir.Path().empty());
        dir.Write("models/X.MODEL", "abc");
        dir.Write("models/Sub Dir/readme.TXT", "hello");
        dir.Write("Textures/wall.dds");
        dir.Write("Textures/WALL.dds");
        dir.Write("Textures/Stone.DDS");
        // The cache sits behind free functions and outlives a fixture object, so it is dropped
        // after the last write and before the first lookup.
        os::InvalidatePathCache();
    }
    // Turns a resolved path into one relative to the temporary folder, so that the tables can hold
    // fixed strings. A path elsewhere gets a marker and then fails the comparison with a readable
    // message.
    std::string Rel(const std::string& onDisk) const {
        // The slash belongs to the prefix: a sibling folder whose name merely starts with the same
        // characters does not count as inside.
        std::string prefix = dir.Path() + "/";
        return onDisk.rfind(prefix, 0) == 0 ? onDisk.substr(prefix.size()) : "<outside> " + onDisk;
    }
    TempDir dir;
};

// A lookup must return each part as it is spelled on disk, not as it was typed. "." and ".." stay
// in the result, but the names around them are still corrected: "textures/../MODELS/x.model" gives
// "Textures/../models/X.MODEL".
TEST_F(FilesOnDisk, MixedCaseNamesFindTheFilesOnDisk) {
    // For "textures/Wall.DDS" no exact name exists, so byte order decides: 'W' (0x57) sorts before
    // 'w' (0x77) and WALL.dds wins. "models/x.mode" makes sure that a mere beginning of a name is
    // no match.
    struct Case {
        const char* asked;
        const char* onDisk; // null: must not be found
    } cases[] = {
        {"Models\\x.model", "models/X.MODEL"},
        {"MODELS/X.model", "models/X.MODEL"},
        {"models//x.MODEL", "models/X.MODEL"},
        {"Models\\Sub dir\\README.txt", "models/Sub Dir/readme.TXT"},
        {"models/./x.model", "models/./X.MODEL"},
        {"textures/../MODELS/x.model", "Textures/../models/X.MODEL"},
        {"MODELS", "models"},
        {"models\\", "models"},
        {"textures/STONE.dds", "Textures/Stone.DDS"},
        // Where two names differ only in case, the exact one wins, else the first in byte order.
        {"Textures/wall.dds", "Textures/wall.dds"},
        {"Textures/WALL.dds", "Textures/WALL.dds"},
        {"textures/Wall.DDS", "Textures/WALL.dds"},
        // A folder as written, a name in another case: only the last part differs.
        {"models/x.model", "models/X.MODEL"},
        {"models/Sub Dir/README.txt", "models/Sub Dir/readme.TXT"},
        {"Textures/wall.DDS", "Textures/WALL.dds"},
        {"models/missing.model", nullptr},
        {"missing/x.model", nullptr},
        {"models/X.MODEL/more", nullptr},
        {"models/x.mode", nullptr},
    };
    for (const auto& c : cases) {
        // A marker value shows up a lookup that reports success without writing its result: Rel
        // would turn it into "<outside> untouched".
        std::string out = "untouched";
        bool found = os::ResolvePath(dir / c.asked, out);
        if (c.onDisk) {
            EXPECT_TRUE(found) << c.asked;
            EXPECT_EQ(Rel(out), c.onDisk) << c.asked;
        } else {
            EXPECT_FALSE(found) << c.asked << " gave " << out;
        }
    }
    std::string out;
    // An empty path is refused; it does not stand for the current folder.
    EXPECT_FALSE(os::ResolvePath("", out));
}

// For creation the folder part must already exist and takes its spelling from disk. The last part
// takes the spelling of an existing entry if there is one and otherwise stays as typed:
// "MODELS/new.model" becomes "models/new.model", but "MODELS/x.model" becomes "models/X.MODEL".
// Keeping the typed case there would lead to a second file beside the first.
TEST_F(FilesOnDisk, PathsForCreationKeepTheExistingCase) {
    struct Case {
        const char* asked;
        const char* result; // null: refused
    } cases[] = {
        {"MODELS/new.model", "models/new.model"},
        {"MODELS/x.model", "models/X.MODEL"},
        {"models/x.model", "models/X.MODEL"},
        {"models/Sub Dir/README.txt", "models/Sub Dir/readme.TXT"},
        {"models/Sub Dir/new.txt", "models/Sub Dir/new.txt"},
        {"Models/SUB DIR/New Folder", "models/Sub Dir/New Folder"},
        {"missing/new.model", nullptr},
        {"models/X.MODEL/new", "models/X.MODEL/new"}, // the folder exists as a name; creating will fail
    };
    for (const auto& c : cases) {
        std::string out;
        bool ok = os::ResolvePathForCreate(dir / c.asked, out);
        if (c.result) {
            EXPECT_TRUE(ok) << c.asked;
            EXPECT_EQ(Rel(out), c.result) << c.asked;
        } else {
            EXPECT_FALSE(ok) << c.asked;
        }
    }
}

TEST_F(FilesOnDisk, KindSizeAndTimeOfEntries) {
    EXPECT_TRUE(os::IsFile(dir / "MODELS/x.model"));
    EXPECT_FALSE(os::IsFolder(dir / "MODELS/x.model"));
    EXPECT_TRUE(os::IsFolder(dir / "MODELS/sub dir"));
    EXPECT_FALSE(os::IsFile(dir / "MODELS/sub dir"));
    EXPECT_TRUE(os::PathExists(dir / "textures"));
    EXPECT_FALSE(os::PathExists(dir / "textures/none"));
    // A missing entry is neither file nor folder, so a false from one function does not imply a
    // true from the other.
    EXPECT_FALSE(os::IsFile(dir / "none"));
    EXPECT_FALSE(os::IsFolder(dir / "none"));

    uint64_t size = 0;
    ASSERT_TRUE(os::GetFileSize(dir / "Models/Sub Dir/README.txt", size));
    EXPECT_EQ(size, 5u);
    EXPECT_FALSE(os::GetFileSize(dir / "models", size)) << "a folder has no file size";
    EXPECT_FALSE(os::GetFileSize(dir / "nothing", size));

    // 2000-01-01 00:00:00 UTC plus half a second.
    struct timespec times[2] = {{946684800, 500000000}, {946684800, 500000000}};
    // utimensat is a plain POSIX call and needs the exact spelling. It sets access and
    // modification time to the same value.
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "models/X.MODEL").c_str(), times, 0), 0);
    os::FILETIME ft;
    ASSERT_TRUE(os::GetFileModificationTime(dir / "Models/x.model", ft));
    // FILETIME counts steps of 100 ns from 1601, which is 11644473600 seconds before 1970.
    // (946684800 + 11644473600) * 10000000 is the hex constant, and half a second adds 5000000
    // steps. A conversion that kept whole seconds only would fail here.
    EXPECT_EQ(os::FileTimeToU64(ft), 0x01BF53EB256D4000ull + 5'000'000ull);
    EXPECT_FALSE(os::GetFileModificationTime(dir / "nothing", ft));
}

// The failing lookup near the start is needed: it makes the cache remember "Data" without the new
// file. Each change made through os after that has to reach the following lookup, with no call to
// InvalidatePathCache in between.
TEST_F(FilesOnDisk, CreatingAndDeletingRefreshTheLookup) {
    ASSERT_TRUE(os::CreateFolder(dir / "Data"));
    std::string out;
    // The folder's listing is now cached without the file.
    EXPECT_FALSE(os::ResolvePath(dir / "DATA/new.TXT", out));

    // The folder resolves to "Data" while the new name keeps its typed case. The caller owns the
    // returned FILE and closes it with fclose.
    std::FILE* f = os::OpenFile(dir / "data/New.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("1234", f);
    std::fclose(f);
    ASSERT_TRUE(os::ResolvePath(dir / "DATA/new.TXT", out)) << "the lookup missed a file made through os";
    EXPECT_EQ(Rel(out), "Data/New.txt");

    ASSERT_TRUE(os::CreateFolder(dir / "data/SubFolder"));
    ASSERT_TRUE(os::ResolvePath(dir / "DATA/subfolder", out));
    EXPECT_EQ(Rel(out), "Data/SubFolder");

    ASSERT_TRUE(os::DeleteFile(dir / "DATA/NEW.TXT"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Data/New.txt"));
    EXPECT_FALSE(os::ResolvePath(dir / "data/new.txt", out)) << "the lookup still finds a deleted file";
    // A second delete fails because the name no longer resolves to anything.
    EXPECT_FALSE(os::DeleteFile(dir / "data/new.txt"));

    // This works because SubFolder is still empty.
    ASSERT_TRUE(os::RemoveFolder(dir / "DATA/SUBFOLDER"));
    EXPECT_FALSE(os::ResolvePath(dir / "data/subfolder", out));

    // A file made behind the cache's back is found under its exact name, and under
    // any case once the cache is dropped.
    dir.Write("Data/Outside.bin");
    EXPECT_TRUE(os::ResolvePath(dir / "Data/Outside.bin", out));
    os::InvalidatePathCache();
    EXPECT_TRUE(os::ResolvePath(dir / "data/OUTSIDE.BIN", out));
}

// The parent must exist, in any case, and the new name must be free in every case. mkdir alone
// would accept "MODELS" beside "models" on a case-sensitive disk.
TEST_F(FilesOnDisk, CreateFolderMakesOneLevel) {
    EXPECT_FALSE(os::CreateFolder(dir / "one/two")) << "the folder above is missing";
    EXPECT_FALSE(os::CreateFolder(dir / "MODELS")) << "exists in another case";
    EXPECT_FALSE(os::CreateFolder(dir / "models/x.model")) << "a file of that name exists";
    EXPECT_TRUE(os::CreateFolder(dir / "one"));
    // "ONE" resolves to the folder "one" just made, so "two" goes into it. The last check would
    // find a separate "ONE" if the typed parent were used.
    EXPECT_TRUE(os::CreateFolder(dir / "ONE/two"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "one/two"));
    EXPECT_FALSE(std::filesystem::exists(dir / "ONE"));
}

// The two removal functions do not stand in for each other: DeleteFile refuses folders and
// RemoveFolder refuses files. RemoveFolder does not work recursively either, so "models" survives
// with its contents.
TEST_F(FilesOnDisk, DeleteFileLeavesFolders) {
    EXPECT_FALSE(os::DeleteFile(dir / "models/sub dir"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "models/Sub Dir"));
    EXPECT_FALSE(os::RemoveFolder(dir / "models")) << "not empty";
    EXPECT_FALSE(os::RemoveFolder(dir / "models/x.model")) << "not a folder";
    EXPECT_TRUE(std::filesystem::exists(dir / "models/X.MODEL"));
}

TEST_F(FilesOnDisk, OpenFileReadsAndWritesThroughTheLookup) {
    EXPECT_EQ(os::OpenFile(dir / "models/none.txt", "rb"), nullptr);
    // Opening for writing makes the file but not a missing folder above it.
    EXPECT_EQ(os::OpenFile(dir / "none/x.txt", "wb"), nullptr);
    // A null mode gives a null result even though the file exists.
    EXPECT_EQ(os::OpenFile(dir / "models/x.model", nullptr), nullptr);

    std::FILE* f = os::OpenFile(dir / "MODELS\\x.model", "rb");
    ASSERT_NE(f, nullptr);
    // The buffer starts as zeros, so the three bytes read are followed by a terminator and can be
    // turned into a string directly.
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 3u);
    std::fclose(f);
    EXPECT_EQ(std::string(buf), "abc");

    // Writing to another case of an existing name replaces that file.
    f = os::OpenFile(dir / "Models/x.MODEL", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("xy", f);
    std::fclose(f);
    // "wb" cuts the old "abc" to nothing before "xy" is written, which leaves 2 bytes.
    EXPECT_EQ(std::filesystem::file_size(dir / "models/X.MODEL"), 2u);
    size_t count = 0;
    // directory_iterator does not descend, so readme.TXT in "Sub Dir" is not counted and X.MODEL
    // is the single file expected.
    for (const auto& e : std::filesystem::directory_iterator(dir / "models")) count += e.is_regular_file();
    EXPECT_EQ(count, 1u) << "a second file differing in case was made";
}

// Without the replace argument a move needs a source that exists and a target name that is free in
// any case. A refused move leaves the source where it was.
TEST_F(FilesOnDisk, MoveFileRenames) {
    EXPECT_TRUE(os::MoveFile(dir / "MODELS/x.model", dir / "Textures/moved.model"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Textures/moved.model"));
    EXPECT_FALSE(os::IsFile(dir / "models/x.model"));
    EXPECT_FALSE(os::MoveFile(dir / "models/x.model", dir / "models/y.model")) << "the source is gone";
    EXPECT_FALSE(os::MoveFile(dir / "textures/moved.model", dir / "Textures/STONE.dds")) << "target exists";
    EXPECT_TRUE(std::filesystem::exists(dir / "Textures/moved.model"));
    // A change of case only.
    EXPECT_TRUE(os::MoveFile(dir / "textures/stone.dds", dir / "Textures/stone.dds"));
    // The target resolved to the source itself here, which must not count as an existing target.
    // The typed spelling becomes the new name, unlike a replacement, where the old spelling stays.
    EXPECT_TRUE(std::filesystem::exists(dir / "Textures/stone.dds"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Textures/Stone.DDS"));
}

// The third argument permits replacing a file; left out, the existing target still refuses the
// move. The moved content ends up under the spelling of the replaced file, so Stone.DDS remains
// and no stone.dds appears beside it.
TEST_F(FilesOnDisk, MoveFileCanReplaceAFileInAnyCase) {
    dir.Write("Textures/new.tmp", "new");
    EXPECT_FALSE(os::MoveFile(dir / "textures/new.tmp", dir / "TEXTURES/stone.dds"));
    ASSERT_TRUE(os::MoveFile(dir / "textures/new.tmp", dir / "TEXTURES/stone.dds", true));
    EXPECT_FALSE(std::filesystem::exists(dir / "Textures/new.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Textures/stone.dds")) << "a second name differing in case";
    // Three bytes are the "new" written above, which shows that the old name now holds the moved
    // content.
    EXPECT_EQ(std::filesystem::file_size(dir / "Textures/Stone.DDS"), 3u);
    // Folders are neither replaced nor put over a file.
    EXPECT_FALSE(os::MoveFile(dir / "textures/stone.dds", dir / "Models/sub dir", true));
    EXPECT_FALSE(os::MoveFile(dir / "models/sub dir", dir / "textures/stone.dds", true));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "models/Sub Dir"));
    EXPECT_TRUE(std::filesystem::exists(dir / "Textures/Stone.DDS"));
    // Permission to replace does not help when the source is missing.
    EXPECT_FALSE(os::MoveFile(dir / "textures/none.dds", dir / "textures/wall.dds", true));
}

// Other programs (or plain POSIX calls) make and delete entries after the cache has
// listed their folder: lookups, creation and opening must still see the disk.
TEST_F(FilesOnDisk, EntriesChangedBehindTheCacheAreSeen) {
    std::string out;
    // This lookup has to come before the changes below. With nothing listed yet, later lookups
    // would read the disk anyway and show nothing about a stale cache.
    ASSERT_TRUE(os::ResolvePath(dir / "MODELS/sub dir/README.txt", out)); // lists dir, models, Sub Dir

    ASSERT_EQ(::mkdir((dir / "Fresh").c_str(), 0777), 0);
    std::string made = dir / "tmpXXXXXX";
    // mkdtemp overwrites the six X characters in place, hence the writable buffer from data(). The
    // chosen name cannot be known beforehand and is cut out below for use in the table.
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    std::string madeName = made.substr(dir.Path().size() + 1);
    dir.Write("models/Outside.TXT", "o");
    dir.Write("models/New/Deep.bin", "d");

    // forCreate chooses between the two resolve functions. Those rows name files that do not
    // exist, so the test is whether their folder, unknown to the cached listing, is found.
    struct Case {
        std::string asked;
        bool forCreate;
        std::string onDisk;
    } cases[] = {
        {"Fresh", false, "Fresh"},
        {"FRESH", false, "Fresh"},
        {"Fresh/new.txt", true, "Fresh/new.txt"},
        {"fresh/new.txt", true, "Fresh/new.txt"},
        {madeName + "/a.txt", true, madeName + "/a.txt"},
        {"models/Outside.TXT", false, "models/Outside.TXT"},
        {"MODELS/outside.txt", false, "models/Outside.TXT"},
        {"Models/NEW/deep.BIN", false, "models/New/Deep.bin"},
    };
    for (const auto& c : cases) {
        // out is shared by all rows; without this reset the answer of an earlier row could pass
        // for that of a later one.
        out = "untouched";
        bool ok =
            c.forCreate ? os::ResolvePathForCreate(dir / c.asked, out) : os::ResolvePath(dir / c.asked, out);
        EXPECT_TRUE(ok) << c.asked;
        EXPECT_EQ(Rel(out), c.onDisk) << c.asked;
    }

    // Resolving for creation made nothing on disk, so this is the call that first creates new.txt.
    std::FILE* f = os::OpenFile(dir / "Fresh/new.txt", "wb");
    ASSERT_NE(f, nullptr) << "a folder made by another program cannot take a file";
    std::fclose(f);
    EXPECT_TRUE(std::filesystem::exists(dir / "Fresh/new.txt"));
    EXPECT_TRUE(os::CreateFolder(made + "/Sub"));
    EXPECT_TRUE(std::filesystem::is_directory(made + "/Sub"));

    // Deleted behind the cache's back: gone, and a folder made again in another case
    // is found under its new name.
    std::filesystem::remove(dir / "models/Outside.TXT");
    // The name is asked for in another case and then exactly, because either way could be answered
    // from a listing that still holds the deleted file.
    EXPECT_FALSE(os::PathExists(dir / "models/outside.txt"));
    EXPECT_FALSE(os::IsFile(dir / "MODELS/Outside.TXT"));
    std::filesystem::remove_all(dir / "models/Sub Dir");
    dir.Write("models/SUB DIR/Readme.txt", "again");
    // The listing read earlier knows the folder as "Sub Dir". Using that spelling would lead to a
    // path that no longer exists, so the folder above must be read again.
    ASSERT_TRUE(os::ResolvePath(dir / "models/sub dir/README.TXT", out));
    EXPECT_EQ(Rel(out), "models/SUB DIR/Readme.txt");
    EXPECT_FALSE(os::ResolvePath(dir / "models/sub dir/missing.txt", out));
}

// A listing read well after its folder last changed is trusted until the folder
// changes again; the change is seen by the folder's time stamps.
TEST(FilesCache, SettledListingsNoticeLaterChanges) {
    ostest::TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    dir.Write("Old/First.txt");
    // After this wait the last change of the folder lies more than two seconds back, so the
    // listing read next counts as settled. Shortening the wait could turn this into a test of a
    // listing that is still fresh.
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    os::InvalidatePathCache();
    std::string out;
    ASSERT_TRUE(os::ResolvePath(dir / "old/FIRST.TXT", out));
    // The miss matters as much as the hit: the cached listing now says that there is no such file,
    // and the write below must overturn that.
    EXPECT_FALSE(os::ResolvePath(dir / "old/later.txt", out));
    dir.Write("Old/Later.txt");
    ASSERT_TRUE(os::ResolvePath(dir / "old/LATER.TXT", out)) << "a settled listing hid a new file";
    EXPECT_EQ(out, dir / "Old/Later.txt");
}

// A star takes any run of characters, dots included, and case is ignored. A trailing ".*" also
// accepts a name without a dot, so "*.*" matches "abc" and "abc.*" matches "abc" but not "abcd".
// Elsewhere the dot is required: "*.txt" does not match "atxt".
TEST(Files, WildcardsFollowTheWindowsRules) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "abc", true},
        {"*.*", "a.b", true},
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"*", "abc", true},
        {"*", "a.b.c", true},
        {"*.txt", "a.txt", true},
        {"*.TXT", "a.txt", true},
        {"*.txt", "A.TxT", true},
        {"*.txt", "a.b.txt", true},
        {"*.txt", ".txt", true},
        {"*.txt", "a.txt.bak", false},
        {"*.txt", "txt", false},
        {"*.txt", "atxt", false},
        {"*.q4m", "Map.Q4M", true},
        {"*.q4m", "map.q4mx", false},
        {"abc.*", "abc", true},
        {"abc.*", "ABC.def", true},
        {"abc.*", "abcd", false},
        {"abc.*", "abc.d.e", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"a?c", "a.c", false},
        {"file??.txt", "file1.txt", true},
        {"file??.txt", "file12.txt", true},
        {"file??.txt", "file.txt", true},
        {"file??.txt", "file123.txt", false},
        {"?", "a", true},
        {"?", "ab", false},
        {"??", "a", true},
        {"?", ".", false},
        {"m*L", "model", true},
        {"*E*", "model", true},
        {"x*", "model", false},
        {"*l", "model", true},
        {"*l", "models", false},
        {"X.MODEL", "x.model", true},
        {"x.model", "x.models", false},
        {"x.model", "x_model", false},
        {"?.txt", "\xC3\xA4.txt", true}, // one character of two UTF-8 bytes
        {"?", "\xE2\x82\xAC", true},
        {"??", "\xE2\x82\xAC", true},
        {"?x", "\xE2\x82\xAC", false},
        {"", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os::MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// The names mix upper and lower case so that an order that ignores case can be told from byte
// order, which would put B.TXT and Sub before a.txt.
class Search : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.Path().empty());
        dir.Write("find/a.txt", "12345");
        dir.Write("find/B.TXT");
        dir.Write("find/c.dat");
        dir.Write("find/noext");
        dir.Folder("find/Sub");
        os::InvalidatePathCache();
    }
    // Collects a whole search into a list, marking folders with a slash. A search that finds
    // nothing and one in a missing folder both give an empty list.
    std::vector<std::string> All(const std::string& pattern) {
        std::vector<std::string> names;
        os::FileSearch s;
        if (!s.First(pattern)) return names;
        // First already stands on the first match, so that entry is taken before Next is called; a
        // plain while loop would lose it.
        do names.push_back(s.Entry().name + (s.Entry().isFolder ? "/" : ""));
        while (s.Next());
        return names;
    }
    TempDir dir;
};

TEST_F(Search, ReportsDotsFirstThenNamesInOrder) {
    using V = std::vector<std::string>;
    V everything = {"./", "../", "a.txt", "B.TXT", "c.dat", "noext", "Sub/"};
    struct Case {
        std::string pattern;
        V names;
    } cases[] = {
        {"find/*.*", everything},
        {"FIND\\*", everything},
        {"find/*.txt", {"a.txt", "B.TXT"}},
        {"Find/?.TXT", {"a.txt", "B.TXT"}},
        {"find/SUB", {"Sub/"}},
        {"find/noext.*", {"noext"}},
        {"find/zzz*", {}},
        {"missing/*.*", {}},
        {"find/", {}},
        {"find/a.txt/*", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(All(dir / c.pattern), c.names) << c.pattern;
}

TEST_F(Search, EntriesCarrySizeAndEndCleanly) {
    os::FileSearch s;
    ASSERT_TRUE(s.First(dir / "find/A.TXT"));
    // The entry carries the name as it is on disk, not the "A.TXT" that was asked for.
    EXPECT_EQ(s.Entry().name, "a.txt");
    EXPECT_FALSE(s.Entry().isFolder);
    EXPECT_EQ(s.Entry().size, 5u);
    EXPECT_NE(os::FileTimeToU64(s.Entry().lastWrite), 0u);
    EXPECT_FALSE(s.Next());
    // Calling Next again after the end keeps giving false and does not start over. The entry is
    // then empty rather than a leftover of the last match.
    EXPECT_FALSE(s.Next());
    EXPECT_EQ(s.Entry().name, "");
    // A search object can be started again.
    ASSERT_TRUE(s.First(dir / "find/*.dat"));
    EXPECT_EQ(s.Entry().name, "c.dat");
    // Close also empties the entry when a search is given up while it still stands on a match.
    s.Close();
    EXPECT_EQ(s.Entry().name, "");
}

} // namespace

namespace {

// The files being looked up are never touched; other files in the same folder are made and deleted
// meanwhile. A miss therefore means that a reader saw a listing that was dropped or only partly
// refilled.
TEST(FilesConcurrency, LookupsWhileFilesComeAndGo) {
    ostest::TempDir dir;
    ASSERT_FALSE(dir.Path().empty());
    for (int i = 0; i < 20; ++i) dir.Write("Stay/File" + std::to_string(i) + ".TXT");
    os::InvalidatePathCache();
    std::atomic<bool> stop{false};
    // Readers only count their misses, and the check is made after all threads have ended.
    std::atomic<int> misses{0};
    std::vector<std::thread> readers;
    // The threads use dir, stop and misses by reference, so they must be joined before those go
    // out of scope. An early return before the join, such as a failing ASSERT, would destroy
    // running threads and end the program.
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            std::string out;
            for (int n = 0; !stop; ++n)
                if (!os::ResolvePath(dir / ("stay/file" + std::to_string(n % 20) + ".txt"), out)) ++misses;
        });
    for (int i = 0; i < 200; ++i) {
        // Seven names are used in turn, so the same name keeps appearing and vanishing: new0.bin
        // returns at i = 7.
        std::string name = dir / ("stay/new" + std::to_string(i % 7) + ".bin");
        if (std::FILE* f = os::OpenFile(name, "wb")) std::fclose(f);
        os::DeleteFile(name);
    }
    // Must come before the joins, because the readers loop until they see it.
    stop = true;
    for (auto& r : readers) r.join();
    EXPECT_EQ(misses.load(), 0);
}

} // namespace
