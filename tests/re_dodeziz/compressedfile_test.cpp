/*
 * Checks the compressed file format through the file system's normal open, read, write and close
 * calls. Each test writes into its own scratch folder, mounted as the "save" device, and then
 * reads the raw bytes from disk or opens the file again. Reading needs no compression flag, since
 * the format is recognised from the file's content. Lengths and seek positions count uncompressed
 * bytes throughout. Damaged headers must fail on opening, while a damaged stream is noticed only
 * when it is inflated.
 */
#include "bl2_testutil.h"

#include "re_dodeziz/compressedfile.h"
#include "re_dodeziz/filesystem.h"

#include <gtest/gtest.h>

using namespace bl2test;

namespace {

class CompressedFileTest : public ::testing::Test {
protected:
    // The device list is shared by the whole process, so leftovers are cleared before "save" is
    // pointed at this test's folder.
    void SetUp() override {
        BLFileSystem::RemoveAllDevices();
        BLFileSystem::AddDevice(u"save", W(dir.Path() + "/"));
    }
    void TearDown() override { BLFileSystem::RemoveAllDevices(); }

    // Fixed pattern, equal on every run and regular enough to shrink when packed. For i = 100 the
    // value is 700 ^ 3 = 703, whose low byte is 191.
    static std::vector<unsigned char> Sample(size_t n) {
        std::vector<unsigned char> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = static_cast<unsigned char>((i * 7) ^ (i >> 5));
        return v;
    }

    // A failed ASSERT here leaves only this helper, not the calling test. The file is closed
    // before returning, so callers can read the finished bytes from disk.
    void WriteCompressed(const char16_t* name, const std::vector<unsigned char>& data) {
        BLFile* f = BLFileSystem::Open(name, BLFM_WRITE, false, BLFH_COMPRESSED);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->IsCompressed());
        EXPECT_EQ(f->Write(data.data(), int(data.size())), int(data.size()));
        EXPECT_EQ(f->GetLength(), int(data.size()));
        BLFileSystem::Close(&f);
    }

    TempDir dir;
};

TEST_F(CompressedFileTest, HeaderCarriesMagicVersionAndSizes) {
    auto data = Sample(5000);
    WriteCompressed(u"save:a.bin", data);
    auto raw = ReadBytes(dir / "a.bin");
    // The checks below index up to byte 15, so a shorter file must stop the test here.
    ASSERT_GE(raw.size(), 20u);
    EXPECT_EQ(std::string(raw.begin(), raw.begin() + 4), "Q4CZ");
    EXPECT_EQ(bl_compressed::ReadU32(&raw[4]), 1u);
    EXPECT_EQ(bl_compressed::ReadU32(&raw[8]), 5000u);
    // The header takes 20 bytes: magic at 0, version at 4, uncompressed size at 8 and compressed
    // size at 12. The last one must equal everything that follows the header.
    EXPECT_EQ(bl_compressed::ReadU32(&raw[12]), raw.size() - 20);
    EXPECT_LT(raw.size(), data.size());
}

TEST_F(CompressedFileTest, RoundTripWithSeekAndPreload) {
    for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(300000)}) {
        SCOPED_TRACE(size);
        auto data = Sample(size);
        WriteCompressed(u"save:round.bin", data);
        // Preloading may not change any result, so both ways run the same checks.
        for (bool preload : {false, true}) {
            BLFile* f = BLFileSystem::Open(u"save:round.bin", BLFM_READ, true, 0);
            ASSERT_NE(f, nullptr);
            EXPECT_TRUE(f->IsCompressed());
            EXPECT_EQ(f->GetUncompressedSize(), int(size));
            if (preload) {
                EXPECT_TRUE(f->Preload());
            }
            // Eight bytes more than the file holds are requested, so the read must come back
            // short. The 0xAA fill shows that the zero at back[size] was written by the read and
            // was not there before.
            std::vector<unsigned char> back(size + 8, 0xAA);
            EXPECT_EQ(f->Read(back.data(), int(size) + 8), int(size));
            EXPECT_TRUE(std::equal(data.begin(), data.end(), back.begin()));
            EXPECT_EQ(back[size], 0); // the unread tail is zeroed
            if (size > 10) {
                EXPECT_EQ(f->Seek(-10, BLFS_END), int(size) - 10);
                unsigned char b = 0;
                EXPECT_EQ(f->Read(&b, 1), 1);
                EXPECT_EQ(b, data[size - 10]);
                // For 4096 bytes: the seek goes to 4086, the one-byte read moves to 4087, and five
                // back is 4082, which is size - 14.
                EXPECT_EQ(f->Seek(-5, BLFS_CURRENT), int(size) - 14);
                EXPECT_EQ(f->Read(&b, 1), 1);
                EXPECT_EQ(b, data[size - 14]);
            }
            BLFileSystem::Close(&f);
        }
    }
}

TEST_F(CompressedFileTest, PlainFilesArePlainAndPreloadDoesNothing) {
    // The text shares its first three bytes with the magic "Q4CZ" and differs in the fourth, so a
    // partial match must not count as compressed.
    WriteText(dir / "p.txt", "Q4C plain text that is not compressed");
    BLFile* f = BLFileSystem::Open(u"save:p.txt", BLFM_READ, true, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->IsCompressed());
    EXPECT_TRUE(f->Preload());
    char buf[3];
    EXPECT_EQ(f->Read(buf, 3), 3);
    EXPECT_EQ(std::string(buf, 3), "Q4C");
    BLFileSystem::Close(&f);
}

TEST_F(CompressedFileTest, DamagedFilesAreRefusedWithTheirName) {
    // The comma operator runs the write first and then yields the path, so ReadBytes sees the
    // finished file.
    auto good = ReadBytes((WriteCompressed(u"save:g.bin", Sample(20000)), dir / "g.bin"));
    ASSERT_GT(good.size(), 40u);

    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    // Twelve bytes end inside the 20-byte header, before the compressed size.
    cases.push_back({"cut_header.bin", std::vector<unsigned char>(good.begin(), good.begin() + 12),
                     "header is truncated"});
    // One byte short: the header is whole but promises more data than the file has.
    cases.push_back(
        {"cut_data.bin", std::vector<unsigned char>(good.begin(), good.end() - 1), "is truncated"});
    auto version = good;
    bl_compressed::WriteU32(&version[4], 9);
    cases.push_back({"version.bin", version, "unknown version 9"});
    auto huge = good;
    // The claimed size still fits a signed 32-bit length, yet opening must refuse it before
    // anything is read.
    bl_compressed::WriteU32(&huge[8], 0x7FFFFFFF);
    cases.push_back({"huge.bin", huge, "impossible size"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir / c.name, c.bytes);
        BLFile* f = BLFileSystem::Open(W(std::string("save:") + c.name), BLFM_READ, true, 0);
        EXPECT_EQ(f, nullptr);
        BLFileSystem::Close(&f);
        // The report must be the newest console line and carry the file name, the reason and the
        // error character.
        EXPECT_NE(LastLine().find(c.name), std::string::npos) << LastLine();
        EXPECT_NE(LastLine().find(c.message), std::string::npos) << LastLine();
        EXPECT_EQ(LastLine()[0], '?');
    }
}

TEST_F(CompressedFileTest, CorruptStreamReadsNothingAndSaysSo) {
    auto raw = ReadBytes((WriteCompressed(u"save:c.bin", Sample(20000)), dir / "c.bin"));
    // Damage starts at byte 30, beyond the header, so opening still succeeds and only inflating
    // fails. The subtraction is unsigned; it cannot wrap because the file holds at least its
    // 20-byte header.
    for (size_t i = 30; i < raw.size() - 8; i += 7) raw[i] ^= 0x5A;
    WriteBytes(dir / "c.bin", raw);
    BLFile* f = BLFileSystem::Open(u"save:c.bin", BLFM_READ, true, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->Preload());
    int v = 5;
    EXPECT_EQ(f->Read(&v, 4), 0);
    // The failed read clears the buffer, so the caller sees 0 rather than its old 5.
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(ConsoleHas("c.bin"));
    BLFileSystem::Close(&f);
}

TEST_F(CompressedFileTest, AppendKeepsTheCompressedForm) {
    WriteCompressed(u"save:ap.bin", {'a', 'b'});
    // No compression flag is passed: appending has to take the form from the existing file.
    BLFile* f = BLFileSystem::Open(u"save:ap.bin", BLFM_APPEND, false, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Write("cd", 2), 2);
    BLFileSystem::Close(&f);
    f = BLFileSystem::Open(u"save:ap.bin", BLFM_READ, false, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsCompressed());
    std::vector<unsigned char> all;
    EXPECT_TRUE(f->ReadAll(all));
    EXPECT_EQ(std::string(all.begin(), all.end()), "abcd");
    BLFileSystem::Close(&f);
}

TEST_F(CompressedFileTest, PackingAPlainFileUnpacksToTheSameBytes) {
    // 70000 bytes go past 64 KiB, so sizes and offsets need more than 16 bits.
    auto data = Sample(70000);
    WriteBytes(dir / "plain.bin", data);
    BLFile* in = BLFileSystem::Open(u"save:plain.bin", BLFM_READ, false, 0);
    ASSERT_NE(in, nullptr);
    std::vector<unsigned char> all;
    ASSERT_TRUE(in->ReadAll(all));
    BLFileSystem::Close(&in);
    WriteCompressed(u"save:packed.bin", all);
    BLFile* back = BLFileSystem::Open(u"save:packed.bin", BLFM_READ, false, 0);
    ASSERT_NE(back, nullptr);
    std::vector<unsigned char> unpacked;
    ASSERT_TRUE(back->ReadAll(unpacked));
    BLFileSystem::Close(&back);
    EXPECT_EQ(unpacked, data);
}

} // namespace
