// Files written for the player replace the previous file only when whole: a full disk
// or a program killed while writing leaves the old one as it was.

#include "bl2_testutil.h"

#include "re_dodeziz/compressedfile.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/xml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace bl2test;

namespace {

class AtomicWriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        BLFileSystem::RemoveAllDevices();
        BLFileSystem::SetRootPath(u"");
        BLFileSystem::AddDevice(u"save", W(dir / "save/"));
        std::filesystem::create_directories(dir / "save");
    }
    void TearDown() override { BLFileSystem::RemoveAllDevices(); }

    std::vector<unsigned char> ReadViaFileSystem(const char16_t* name) {
        std::vector<unsigned char> data;
        BLFile* f = BLFileSystem::Open(name, BLFM_READ, false, 0);
        if (!f) return data;
        EXPECT_TRUE(f->ReadAll(data));
        BLFileSystem::Close(&f);
        return data;
    }

    // Entries of the save folder other than the named file.
    std::vector<std::string> Leftovers(const std::string& keep) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir / "save"))
            if (e.path().filename() != keep) out.push_back(e.path().filename().string());
        return out;
    }

    TempDir dir;
};

std::vector<unsigned char> Pattern(size_t size, unsigned seed) {
    std::vector<unsigned char> v(size);
    unsigned x = seed * 2654435761u + 1;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    return v;
}

// Threads of this process alive now.
size_t ThreadCount() {
    std::error_code ec;
    size_t n = 0;
    for (std::filesystem::directory_iterator it("/proc/self/task", ec), end; !ec && it != end;
         it.increment(ec))
        ++n;
    return n;
}

// Forks once this process runs on its own thread. A replaced file is let go of by a
// short thread of its own; a child forked while such a thread held the allocator's lock
// hung in its first allocation for good.
pid_t ForkAlone() {
    for (int i = 0; i < 5000 && ThreadCount() > 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ThreadCount(), 1u) << "a thread is still running: the child could hang";
    return ::fork();
}

// Runs `body` in a child whose files may not grow past `limit` bytes (a full disk as a
// writer meets it: the write fails with EFBIG); answers the child's exit code.
int RunWithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
    const pid_t pid = ForkAlone();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &r);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool WriteThroughFile(const char16_t* name, const std::vector<unsigned char>& data, int flags) {
    BLFile* f = BLFileSystem::Open(name, BLFM_WRITE, false, flags);
    if (!f) return false;
    for (size_t at = 0; at < data.size(); at += 4096) {
        const int n = int(std::min<size_t>(4096, data.size() - at));
        f->Write(data.data() + at, n);
    }
    return BLFileSystem::Close(&f);
}

TEST_F(AtomicWriteTest, AFullDiskKeepsThePreviousFileAndSaysSo) {
    const std::vector<unsigned char> old = Pattern(300000, 1);
    const std::vector<unsigned char> fresh = Pattern(900000, 2);
    struct Case {
        const char* what;
        int flags;
    } cases[] = {{"plain", 0}, {"compressed", BLFH_COMPRESSED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteThroughFile(u"save:slot.qsg", old, c.flags));
        const std::vector<unsigned char> before = ReadBytes(dir / "save/slot.qsg");
        const int rc = RunWithFileSizeLimit(200000, [&] {
            const bool ok = WriteThroughFile(u"save:slot.qsg", fresh, c.flags);
            return ok ? 1 : ConsoleHas("the previous one is kept") ? 0 : 2;
        });
        EXPECT_EQ(rc, 0) << "1: the close claimed success, 2: no line says the old file stays";
        EXPECT_EQ(ReadBytes(dir / "save/slot.qsg"), before);
        EXPECT_EQ(ReadViaFileSystem(u"save:slot.qsg"), old);
        EXPECT_TRUE(Leftovers("slot.qsg").empty());
        // With room again the new file takes the old one's place.
        ASSERT_TRUE(WriteThroughFile(u"save:slot.qsg", fresh, c.flags));
        EXPECT_EQ(ReadViaFileSystem(u"save:slot.qsg"), fresh);
        EXPECT_TRUE(Leftovers("slot.qsg").empty());
    }
}

TEST_F(AtomicWriteTest, AnXmlDocumentThatDoesNotFitLeavesThePreviousOne) {
    BLXmlDocument small;
    auto* root = static_cast<BLXmlElement*>(small.LinkEndChild(new BLXmlElement("Achievements")));
    root->SetAttribute("Earned", "2");
    ASSERT_TRUE(small.SaveFile(u"save:achievements.xml"));
    const std::string before = ReadText(dir / "save/achievements.xml");
    const int rc = RunWithFileSizeLimit(4096, [&] {
        BLXmlDocument big;
        auto* r = static_cast<BLXmlElement*>(big.LinkEndChild(new BLXmlElement("Achievements")));
        for (int i = 0; i < 2000; ++i)
            static_cast<BLXmlElement*>(r->LinkEndChild(new BLXmlElement("Entry")))->SetAttribute("Id", i);
        return big.SaveFile(u"save:achievements.xml") ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ReadText(dir / "save/achievements.xml"), before);
    EXPECT_TRUE(Leftovers("achievements.xml").empty());
}

TEST_F(AtomicWriteTest, AWriterKilledAtAnyPointLeavesTheOldFileWhole) {
    const std::vector<unsigned char> old = Pattern(200000, 3);
    ASSERT_TRUE(WriteThroughFile(u"save:slot.qsg", old, 0));
    const std::string temp = dir / (std::string("save/slot.qsg") + kWriteSuffix);
    // Killed when the new file holds this much.
    for (uintmax_t killAt : {uintmax_t(1), uintmax_t(1) << 20, uintmax_t(3) << 20, uintmax_t(6) << 20}) {
        SCOPED_TRACE(killAt);
        const pid_t pid = ForkAlone();
        if (pid == 0) {
            const std::vector<unsigned char> big = Pattern(8 << 20, 4);
            BLFile* f = BLFileSystem::Open(u"save:slot.qsg", BLFM_WRITE, false, 0);
            if (!f) ::_exit(2);
            for (size_t at = 0; at < big.size(); at += 65536) {
                f->Write(big.data() + at, 65536);
                f->Flush();
                ::usleep(2000);
            }
            BLFileSystem::Close(&f);
            ::_exit(0);
        }
        bool killed = false;
        for (int i = 0; i < 20000 && !killed; ++i) {
            std::error_code ec;
            if (std::filesystem::file_size(temp, ec) >= killAt && !ec) {
                ::kill(pid, SIGKILL);
                killed = true;
            } else {
                ::usleep(500);
            }
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(killed && WIFSIGNALED(status)) << "the writer ended before it was killed";
        EXPECT_EQ(ReadViaFileSystem(u"save:slot.qsg"), old);
        // The cut file left beside the target is never listed, and the next write takes
        // its place.
        BLFindData* find = BLFileSystem::FindFirst(u"save:*.*", false);
        ASSERT_NE(find, nullptr);
        EXPECT_EQ(std::string(find->GetName().ToNarrow().GetText()), "slot.qsg");
        EXPECT_FALSE(BLFileSystem::FindNext(find));
        BLFileSystem::FindClose(find);
    }
    const std::vector<unsigned char> fresh = Pattern(100000, 5);
    ASSERT_TRUE(WriteThroughFile(u"save:slot.qsg", fresh, 0));
    EXPECT_EQ(ReadViaFileSystem(u"save:slot.qsg"), fresh);
    EXPECT_TRUE(Leftovers("slot.qsg").empty());
}

TEST_F(AtomicWriteTest, ALinkInTheTargetsPlaceIsWrittenThroughNotReplaced) {
    WriteText(dir / "elsewhere/real.cfg", "old");
    std::filesystem::create_symlink(dir / "elsewhere/real.cfg", dir / "save/linked.cfg");
    const std::string text = "new";
    ASSERT_TRUE(
        WriteThroughFile(u"save:linked.cfg", std::vector<unsigned char>(text.begin(), text.end()), 0));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "save/linked.cfg"));
    EXPECT_EQ(ReadText(dir / "elsewhere/real.cfg"), "new");
}

TEST_F(AtomicWriteTest, AbandonedWriteKeepsThePreviousFile) {
    ASSERT_TRUE(WriteThroughFile(u"save:slot.qsg", Pattern(1000, 6), 0));
    BLFile* f = BLFileSystem::Open(u"save:slot.qsg", BLFM_WRITE, false, 0);
    ASSERT_NE(f, nullptr);
    f->Write("half", 4);
    f->Abandon();
    EXPECT_FALSE(BLFileSystem::Close(&f));
    EXPECT_EQ(ReadViaFileSystem(u"save:slot.qsg"), Pattern(1000, 6));
    EXPECT_TRUE(Leftovers("slot.qsg").empty());
}

// A writer that puts its file on the disk before the close (SyncAll) may still write after
// it; a sync after a failed write or a given-up file fails, and the previous file stays.
TEST_F(AtomicWriteTest, AFileSyncedBeforeItsCloseReplacesThePreviousOneOnlyWhenWhole) {
    const std::vector<unsigned char> old = Pattern(5000, 7);
    std::vector<unsigned char> magic = Pattern(40000, 8);
    std::copy_n("Q4CZ", 4, magic.begin());
    struct Case {
        const char* what;
        int flags;
        const std::vector<unsigned char>* data;
        size_t syncAt; // bytes written before the sync, the rest after it
        bool abandon;  // given up before the sync
        bool syncs;    // what the sync answers
    } cases[] = {
        {"synced at the end", 0, &magic, 40000, false, true},
        {"written on after the sync", 0, &magic, 12345, false, true},
        {"compressed", BLFH_COMPRESSED, &magic, 20000, false, true},
        {"given up", 0, &magic, 20000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteThroughFile(u"save:slot.qsg", old, 0));
        BLFile* f = BLFileSystem::Open(u"save:slot.qsg", BLFM_WRITE, false, c.flags);
        ASSERT_NE(f, nullptr);
        const std::vector<unsigned char>& data = *c.data;
        ASSERT_EQ(f->Write(data.data(), int(c.syncAt)), int(c.syncAt));
        if (c.abandon) f->Abandon();
        EXPECT_EQ(f->SyncAll(), c.syncs);
        const int rest = int(data.size() - c.syncAt);
        if (rest > 0) ASSERT_EQ(f->Write(data.data() + c.syncAt, rest), rest);
        EXPECT_EQ(BLFileSystem::Close(&f), c.syncs);
        EXPECT_EQ(ReadViaFileSystem(u"save:slot.qsg"), c.syncs ? data : old);
        EXPECT_TRUE(Leftovers("slot.qsg").empty());
    }
    // A disk that fills before the sync: the sync says so, and the close keeps the old file.
    const int rc = RunWithFileSizeLimit(20000, [&] {
        BLFile* f = BLFileSystem::Open(u"save:slot.qsg", BLFM_WRITE, false, 0);
        if (!f) return 3;
        for (int i = 0; i < 10; ++i) f->Write(magic.data() + 4000 * i, 4000);
        const bool synced = f->SyncAll();
        const bool closed = BLFileSystem::Close(&f);
        return synced ? 1 : closed ? 2 : 0;
    });
    EXPECT_EQ(rc, 0) << "1: the sync claimed success, 2: the close did";
    EXPECT_EQ(ReadViaFileSystem(u"save:slot.qsg"), old);
}

TEST_F(AtomicWriteTest, PlainFilesBeginningWithTheCompressedMagicReadBackAsWritten) {
    const std::string magicText = "Q4CZ is how our list of servers happens to begin";
    struct Case {
        const char* what;
        std::string content;
        int flags;
    } cases[] = {
        {"plain, magic and text", magicText, 0},
        {"plain, magic alone", "Q4CZ", 0},
        {"plain, magic and a header-like tail", std::string("Q4CZ\x01\0\0\0\x05\0\0\0\x10\0\0\0\0\0\0\0", 20),
         0},
        {"plain, ordinary", "just text", 0},
        {"compressed, magic", magicText, BLFH_COMPRESSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<unsigned char> bytes(c.content.begin(), c.content.end());
        ASSERT_TRUE(WriteThroughFile(u"save:servers.txt", bytes, c.flags));
        EXPECT_EQ(ReadViaFileSystem(u"save:servers.txt"), bytes);
        // An ordinary plain file stays plain on disk.
        if (c.content == "just text") EXPECT_EQ(ReadText(dir / "save/servers.txt"), "just text");
    }
}

// The open descriptors of this process.
int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

// A long file put on the disk part by part while it is written (plain and compressed)
// replaces the previous one whole, time after time; each file it replaced is let go of
// (no descriptor stays open) and nothing but the target is left in the folder.
TEST_F(AtomicWriteTest, AFileSyncedWhileWrittenReplacesThePreviousOneWhole) {
    ASSERT_TRUE(WriteThroughFile(u"save:slot.qsg", Pattern(200000, 9), 0));
    const int before = OpenDescriptors();
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const int flags = round % 3 == 2 ? BLFH_COMPRESSED : 0;
        const std::vector<unsigned char> data = Pattern(size_t(300000 + 70000 * round), unsigned(round));
        BLFile* f = BLFileSystem::Open(u"save:slot.qsg", BLFM_WRITE, false, flags);
        ASSERT_NE(f, nullptr);
        for (size_t at = 0; at < data.size(); at += 100000) {
            const int n = int(std::min<size_t>(100000, data.size() - at));
            ASSERT_EQ(f->Write(data.data() + at, n), n);
            // Every other part only begun on the disk, as the save's thread does.
            if ((at / 100000) % 2 == 0)
                f->StartWriteback();
            else
                EXPECT_TRUE(f->SyncWritten());
        }
        ASSERT_TRUE(BLFileSystem::Close(&f));
        EXPECT_EQ(ReadViaFileSystem(u"save:slot.qsg"), data);
        EXPECT_TRUE(Leftovers("slot.qsg").empty());
    }
    // The replaced files are closed by a thread of their own: give it a moment.
    for (int wait = 0; wait < 200 && OpenDescriptors() > before; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(OpenDescriptors(), before);

    // A file opened for reading takes no sync and is not changed by one.
    BLFile* in = BLFileSystem::Open(u"save:slot.qsg", BLFM_READ, false, 0);
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(in->SyncWritten());
    in->StartWriteback();
    BLFileSystem::Close(&in);
    EXPECT_EQ(ReadViaFileSystem(u"save:slot.qsg"), Pattern(size_t(300000 + 70000 * 11), 11u));
}

} // namespace
