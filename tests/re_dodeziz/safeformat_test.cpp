// Localised formats: only the declared arguments fill conversions of their kind; anything
// else stays as written.

#include "re_dodeziz/safeformat.h"

#include <gtest/gtest.h>

namespace {

TEST(SafeFormatTest, OnlyConversionsOfTheDeclaredKindsAreFilled) {
    struct Case {
        const char16_t* format;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"%d:%02d min", u"2:05 min"},
        {u"%i min %u s", u"2 min 5 s"},
        {u"%s %d", u"%s 2"},      // a text asked for where a number was declared
        {u"%d %d %d", u"2 5 %d"}, // more conversions than arguments
        {u"%n%p%f", u"%n%p%f"},   // never read anything
        {u"100%% in %d", u"100% in 2"},
        {u"trailing %", u"trailing %"},
        {u"%99999d|%d", u"%99999d|2"}, // a width past three digits is no conversion
        {u"%-4d|%4d|", u"2   |   5|"},
        {u"%x", u"2"},
        {u"%5.3d", u"  002"},
        {u"plain", u"plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(bl::FormatSafe(c.format, {2, 5}), c.expected);
}

TEST(SafeFormatTest, TextsFillTextConversions) {
    EXPECT_EQ(bl::FormatSafe(u"%s awarded %s", {u"Ann"}), u"Ann awarded %s");
    EXPECT_EQ(bl::FormatSafe(u"[%-5s][%5S][%.2s]", {u"ab", u"cd", u"efgh"}), u"[ab   ][   cd][ef]");
    EXPECT_EQ(bl::FormatSafe(u"%d %s", {u"x", 3}), u"%d x")
        << "a number asked of a text: left, the text kept";
    EXPECT_EQ(bl::FormatSafe(u"%s", {u"50%d"}), u"50%d") << "an argument is never a format";
}

} // namespace
