/*
 * Pins the byte layout of the save header block by filling a sample header, writing it to a byte
 * vector and reading it back. One sample feeds the layout, round-trip and refusal tests, so its
 * values are chosen to make a misplaced or swapped byte visible. The remaining tests cover the
 * comment's length limit and blocks whose size, version or comment is not as the writer leaves it.
 */
#include "Game/state/SaveGameHeader.h"

#include <gtest/gtest.h>

namespace {

uint32_t U32At(const std::vector<uint8_t>& b, std::size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The four bytes of createdLow all differ, so a wrong byte order cannot pass. The pixel pattern
// repeats only after 256 bytes, because 7 is odd, which exposes small shifts.
SaveGameHeader Sample() {
    SaveGameHeader h;
    h.createdLow = 0x89ABCDEF;
    h.createdHigh = 0x01D2F3A4;
    h.playSeconds = 3725;
    h.SetComment(u"Feuerwache \u00dcbung");
    h.width = 250;
    h.height = 166;
    for (std::size_t i = 0; i < h.pixels.size(); ++i) h.pixels[i] = uint8_t(i * 7 + 3);
    return h;
}

TEST(SaveGameHeader, WritesEveryFieldAtItsOffsetLittleEndian) {
    std::vector<uint8_t> b = Sample().Write();
    ASSERT_EQ(b.size(), 125040u);
    EXPECT_EQ(U32At(b, 0), 2u);
    EXPECT_EQ(U32At(b, 4), 0x89ABCDEFu);
    EXPECT_EQ(U32At(b, 8), 0x01D2F3A4u);
    EXPECT_EQ(U32At(b, 12), 3725u);
    // Comment: UTF-16 little-endian from offset 16, zero-padded to 256 characters.
    EXPECT_EQ(b[16], 'F');
    EXPECT_EQ(b[17], 0);
    // The umlaut is character 11 of the comment, after ten letters and a space.
    EXPECT_EQ(b[16 + 2 * 11], 0xDC) << "U+00DC low byte first";
    EXPECT_EQ(b[16 + 2 * 11 + 1], 0x00);
    // The comment has 16 characters, so padding starts at byte 48.
    for (std::size_t i = 16 + 2 * 16; i < 528; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(U32At(b, 528), 250u);
    EXPECT_EQ(U32At(b, 532), 166u);
    EXPECT_EQ(U32At(b, 536), 3u);
    EXPECT_EQ(b[540], 3);
    EXPECT_EQ(b[541], 10);
    // The pixels take 250 * 166 * 3 = 124500 bytes after the 540 before them, so the last index is
    // 125039.
    EXPECT_EQ(b[125039], uint8_t(124499 * 7 + 3));
}

TEST(SaveGameHeader, ReadsBackWhatItWrote) {
    SaveGameHeader in = Sample();
    std::vector<uint8_t> bytes = in.Write();
    SaveGameHeader out;
    ASSERT_EQ(out.Read(bytes.data(), bytes.size()), SaveGameHeader::ReadResult::Ok);
    // Comparing the rewritten block covers every written field at once.
    EXPECT_EQ(out.Write(), bytes);
    EXPECT_EQ(out.GetComment(), u"Feuerwache \u00dcbung");
    EXPECT_EQ(out.playSeconds, 3725u);
}

TEST(SaveGameHeader, CommentKeepsAtMost255Characters) {
    SaveGameHeader h;
    h.SetComment(std::u16string(300, u'x'));
    EXPECT_EQ(h.GetComment(), std::u16string(255, u'x'));
    EXPECT_EQ(h.comment[255], u'\0');
    h.SetComment(u"short");
    EXPECT_EQ(h.GetComment(), u"short") << "a shorter comment leaves nothing of the longer one";
}

TEST(SaveGameHeader, RefusesDamagedBlocks) {
    std::vector<uint8_t> bytes = Sample().Write();
    SaveGameHeader h;
    EXPECT_EQ(h.Read(bytes.data(), bytes.size() - 1), SaveGameHeader::ReadResult::WrongSize);
    std::vector<uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(h.Read(longer.data(), longer.size()), SaveGameHeader::ReadResult::WrongSize);
    EXPECT_EQ(h.Read(nullptr, 0), SaveGameHeader::ReadResult::WrongSize);
    bytes[0] = 3;
    EXPECT_EQ(h.Read(bytes.data(), bytes.size()), SaveGameHeader::ReadResult::WrongVersion);
    EXPECT_EQ(h.version, 3u);
    // The low byte is valid again, so only the high byte can cause the refusal.
    bytes[0] = 2;
    bytes[3] = 1; // 0x01000002
    EXPECT_EQ(h.Read(bytes.data(), bytes.size()), SaveGameHeader::ReadResult::WrongVersion);
}

TEST(SaveGameHeader, UnterminatedCommentReadsSafely) {
    std::vector<uint8_t> bytes = Sample().Write();
    // Even offsets get 'a' and odd ones 0, giving 256 characters with no terminator.
    for (std::size_t i = 16; i < 528; ++i) bytes[i] = 'a' * (i % 2 == 0);
    SaveGameHeader h;
    ASSERT_EQ(h.Read(bytes.data(), bytes.size()), SaveGameHeader::ReadResult::Ok);
    EXPECT_EQ(h.GetComment(), std::u16string(255, u'a'));
}

} // namespace
