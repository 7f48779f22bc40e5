/*
 * Checks the conversions between Windows-1252 bytes, UTF-16 and UTF-8, and the comparisons that
 * ignore ASCII case. Conversions never fail here: what cannot be represented turns into a question
 * mark in narrow text and into U+FFFD in Unicode text.
 */
#include "platform/os/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, HighControlRangeMapsToTypographicCharacters) {
    struct Case {
        unsigned char byte;
        char16_t wide;
    } cases[] = {
        {0x80, 0x20AC},
        {0x82, 0x201A},
        {0x8A, 0x0160},
        {0x8C, 0x0152},
        {0x93, 0x201C},
        {0x96, 0x2013},
        {0x99, 0x2122},
        {0x9F, 0x0178},
        {0xE4, 0x00E4},
        {0x41, u'A'},
        // Undefined bytes keep their value and survive a round trip.
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(os::Cp1252ToWide(c.byte), c.wide) << int(c.byte);
        EXPECT_EQ((unsigned char)os::WideToCp1252(c.wide), c.byte) << int(c.byte);
    }
}

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    // Starts at 1, so the zero byte is left out of the round trip.
    for (int i = 1; i < 256; ++i) all += char(i);
    EXPECT_EQ(os::WideToNarrow(os::NarrowToWide(all)), all);
    EXPECT_EQ(os::Utf8ToNarrow(os::NarrowToUtf8(all)), all);
}

TEST(Cp1252, UnmappableWideBecomesQuestionMark) {
    // U+0080 has no byte of its own, because 0x80 stands for the euro sign U+20AC; the undefined
    // byte 0x81 does map to U+0081.
    EXPECT_EQ(os::WideToNarrow(u"a\u4E2Db\u0080"), "a?b?");
}

TEST(Utf8, ConvertsBmpAndSurrogatePairs) {
    std::u16string w = u"A\u00E4\u20AC\U0001F600";
    std::string u8 = os::WideToUtf8(w);
    EXPECT_EQ(u8, "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(os::Utf8ToWide(u8), w);
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(os::Utf8ToWide("a\xC3"), u"a\uFFFD");                   // truncated sequence
    // Each rejected byte yields its own U+FFFD, so two bytes give two here and the three-byte
    // surrogate below gives three.
    EXPECT_EQ(os::Utf8ToWide("\xC0\xAF"), u"\uFFFD\uFFFD");           // overlong form
    EXPECT_EQ(os::Utf8ToWide("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // encoded surrogate
    EXPECT_EQ(os::WideToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(CompareNoCase, FoldsAsciiLettersBeforeComparing) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"Models", "mODELS", 0},
        {"abc", "abd", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        // Letters fold to lower case, so "_" (0x5F) sorts before them.
        {"a_b", "aab", -1},
        {"A_B", "AAB", -1},
        {"\xC4", "\xE4", -1}, // only ASCII folds
    };
    for (const auto& c : cases) {
        int r = os::stricmp(c.a, c.b);
        // Only the sign of the result is compared, since its size is not part of the contract.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    // Null compares equal to an empty string.
    EXPECT_EQ(os::stricmp(nullptr, ""), 0);
    EXPECT_EQ(os::wcsicmp(u"MoD:/X.MODEL", u"mod:/x.model"), 0);
    EXPECT_EQ(os::strnicmp("ABCdef", "abcXYZ", 3), 0);
    // The fourth characters, d and x, are the first to differ.
    EXPECT_NE(os::wcsnicmp(u"ABCdef", u"abcXYZ", 4), 0);
}

} // namespace
