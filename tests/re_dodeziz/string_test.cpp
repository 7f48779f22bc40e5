/*
 * Exercises the narrow and wide string classes side by side, mostly from tables of an input and
 * its expected result. Narrow text is Windows-1252 and wide text is UTF-16, so formatting,
 * construction and comparison are checked in both widths and across the conversion between them.
 * Later tests edit text in place, including from a string's own buffer and through a raw pointer,
 * and require the reported length to stay in step with the terminator. Number formatting is also
 * checked under a process locale with a decimal comma, which has to be restored afterwards.
 */
#include "re_dodeziz/string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string Utf8(const BLWString& w) {
    std::string r;
    for (int i = 0; i < w.GetLength(); ++i) {
        char16_t c = w[i];
        r += c < 128 ? char(c) : '#';
    }
    return r;
}

// ---------------------------------------------------------------- formatting

TEST(StringFormat, NarrowFormatTakesNarrowForLowerSAndWideForUpperS) {
    // The bare s and c follow the width of the format string and their capitals take the other
    // width, while the h, l and w prefixes fix the width whatever the format is.
    BLString s("%s|%S|%hs|%ls|%ws|%c|%C", "n\xE9", u"w\u20AC", "h", u"l", u"w", 'x', u'\u00FC');
    // U+20AC is the euro sign, byte 0x80 in Windows-1252; U+00FC is 0xFC.
    EXPECT_STREQ(s.GetText(), "n\xE9|w\x80|h|l|w|x|\xFC");
}

TEST(StringFormat, WideFormatTakesWideForLowerSAndNarrowForUpperS) {
    // The roles of s and S swap with a wide format: the narrow byte 0x80 passed for %S has to
    // arrive as U+20AC.
    BLWString w(u"%s|%S|%hs|%ls|%c|%C", u"w\u20AC", "n\x80", "h", u"l", u'\u00FC', 'y');
    EXPECT_EQ(w.View(), std::u16string_view(u"w\u20AC|n\u20AC|h|l|\u00FC|y"));
}

TEST(StringFormat, WideTextWithoutNarrowFormBecomesQuestionMark) {
    BLString s("%S", u"a\u4E2Db");
    EXPECT_STREQ(s.GetText(), "a?b");
}

struct NumberCase {
    const char* format;
    double value;
    const char* expected;
};

TEST(StringFormat, FloatingFormats) {
    // A precision of "." without digits counts as zero, so 3.4 under "%04.f" rounds to 3 and is
    // padded to "0003". The width includes the sign and the point: -1234.50 already fills eight
    // places and "%7.02f" adds no padding.
    const NumberCase cases[] = {
        {"%04.f", 3.4, "0003"},          {"%04.f", 12.6, "0013"},         {"%7.02f", 3.14159, "   3.14"},
        {"%7.02f", -1234.5, "-1234.50"}, {"%.1f", 0.05, "0.1"},           {"%.3f", 2.0, "2.000"},
        {"%3.0f", 7.5, "  8"},           {"%4.0f", -2.0, "  -2"},         {"%.0f", 0.4, "0"},
        {"%g", 0.0001, "0.0001"},        {"%e", 12345.0, "1.234500e+04"}, {"%-6.1f|", 1.0, "1.0   |"},
        {"%+.2f", 1.0, "+1.00"},
    };
    for (const auto& c : cases) {
        BLString s(c.format, c.value);
        EXPECT_STREQ(s.GetText(), c.expected) << c.format << " " << c.value;
    }
}

struct IntCase {
    const char* format;
    int value;
    const char* expected;
};

TEST(StringFormat, IntegerFormats) {
    // The same int is reinterpreted by the conversion: -1 has all bits set and prints as FFFFFFFF
    // or 4294967295, and "%hd" keeps the low 16 bits, so 65537 - 65536 leaves 1. Zero padding goes
    // between sign and digits, which makes -12 in five places "-0012".
    const IntCase cases[] = {
        {"%08X", 0xBEEF, "0000BEEF"}, {"%08X", -1, "FFFFFFFF"}, {"%x", 255, "ff"},
        {"%i", -42, "-42"},           {"%4i", 7, "   7"},       {"%-4d|", 7, "7   |"},
        {"%u", -1, "4294967295"},     {"%d%%", 50, "50%"},      {"v%d", 3, "v3"},
        {"%05d", -12, "-0012"},       {"%#x", 16, "0x10"},      {"%hd", 65537, "1"},
    };
    for (const auto& c : cases) {
        BLString s(c.format, c.value);
        EXPECT_STREQ(s.GetText(), c.expected) << c.format << " " << c.value;
    }
}

TEST(StringFormat, SixtyFourBitAndStarArguments) {
    // Both spellings, I64 and ll, must consume a full 64-bit argument. Reading 32 bits would cut
    // -5000000000 and could misplace the arguments after it.
    BLString a("%I64d %lld %I64X", (long long)-5000000000LL, 7LL, 0x1234567890ULL);
    EXPECT_STREQ(a.GetText(), "-5000000000 7 1234567890");
    // Each star takes an int from the arguments ahead of the value it applies to: width 4 for 1,
    // left-aligned width 3 for 2, then precision 2 for 1.0.
    BLString b("[%*d][%-*d][%.*f]", 4, 1, 3, 2, 2, 1.0);
    EXPECT_STREQ(b.GetText(), "[   1][2  ][1.00]");
}

TEST(StringFormat, StringWidthAndPrecision) {
    // Precision limits how many characters are taken and width pads on the left, or on the right
    // with '-'. Both also apply when the argument has the other character width.
    BLString s("[%5s][%-5s][%.2s][%.2S]", "ab", "ab", "abcdef", u"wxyz");
    EXPECT_STREQ(s.GetText(), "[   ab][ab   ][ab][wx]");
    BLWString w(u"[%5S][%.1s]", "ab", u"xyz");
    EXPECT_EQ(w.View(), std::u16string_view(u"[   ab][x]"));
}

TEST(StringFormat, NullTextPrintsNullMarker) {
    BLString s("%s %S", (const char*)nullptr, (const char16_t*)nullptr);
    EXPECT_STREQ(s.GetText(), "(null) (null)");
}

TEST(StringFormat, PointerIsUpperCaseHexOfPointerWidth) {
    BLString s("%p", reinterpret_cast<void*>(uintptr_t(0xABCDEF)));
    // The value has six hex digits, so a 64-bit build expects 16 - 6 = 10 leading zeros and a
    // 32-bit build two. There is no 0x prefix.
    std::string expected(sizeof(void*) * 2 - 6, '0');
    expected += "ABCDEF";
    EXPECT_EQ(std::string(s.GetText()), expected);
}

// A locale whose decimal point is a comma: the installed one, or one compiled
// into a temporary folder from the system's locale sources.
struct CommaLocale {
    // Stays empty unless a temporary folder was made; the destructor uses that to decide whether
    // there is a LOCPATH and a folder to remove.
    std::string folder;
    bool active = false;
    // Held as a copy because a later setlocale call may overwrite the text behind the pointer it
    // returned earlier.
    std::string saved;
    // Tries the installed locale first and compiles one only when that fails. Each failing step
    // returns with active still false, so the caller has to check active before relying on the
    // comma.
    CommaLocale() {
        // A null locale name queries the current setting without changing it.
        const char* old = std::setlocale(LC_NUMERIC, nullptr);
        saved = old ? old : "C";
        if (Try()) return;
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/bl_locale_XXXXXX";
        if (!mkdtemp(tmpl)) return;
        folder = tmpl;
        std::string cmd = "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return;
        // glibc looks for locales in LOCPATH, so this has to be set before the second attempt.
        setenv("LOCPATH", folder.c_str(), 1);
        Try();
    }
    bool Try() {
        // On failure setlocale returns null and leaves the current locale as it was.
        active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        return active;
    }
    ~CommaLocale() {
        std::setlocale(LC_NUMERIC, saved.c_str());
        if (!folder.empty()) {
            unsetenv("LOCPATH");
            std::filesystem::remove_all(folder);
        }
    }
};

TEST(StringFormat, NumbersIgnoreTheProcessLocale) {
    // Both strings live outside the block so that their contents can be checked after the locale
    // has been restored.
    BLString s;
    BLWString w;
    {
        CommaLocale german;
        // Skipping returns from the test body, and the destructor of german still runs on the way
        // out.
        if (!german.active) GTEST_SKIP() << "no locale with a decimal comma available";
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5"); // the C library itself now writes a comma
        s.Format("%.2f", 1.5);
        // 2.25 is exact in binary and lies halfway between 2.2 and 2.3. The expected 2.2 shows
        // that ties go to the even digit.
        w.Format(u"%.1f|%g", 2.25, 0.5);
    }
    EXPECT_STREQ(s.GetText(), "1.50");
    EXPECT_EQ(w.View(), std::u16string_view(u"2.2|0.5"));
}

TEST(StringFormat, FormatIntoExistingStringReplacesAndAppendFormatAppends) {
    BLString s("old text that is long");
    s.Format("%s-%i", "Unnamed", 3);
    EXPECT_STREQ(s.GetText(), "Unnamed-3");
    s.AppendFormat("/%d", 4);
    EXPECT_STREQ(s.GetText(), "Unnamed-3/4");
    BLWString w;
    w.Format(u"%s%s", u"ab", u"cd");
    w.AppendFormat(u"%c", u'e');
    EXPECT_EQ(w.View(), std::u16string_view(u"abcde"));
}

TEST(StringFormat, LongOutputIsNotCut) {
    std::string big(5000, 'q');
    BLString s("<%s>%.3f", big.c_str(), 1e300);
    // 5000 letters and two brackets make 5002. 1e300 has 301 digits before the point, and the
    // point with three decimals brings that to 305.
    EXPECT_EQ(s.GetLength(), 5002 + 305);
    EXPECT_EQ(s.GetText()[5001], '>');
}

// ---------------------------------------------------------------- comparisons

TEST(StringCompare, IgnoresCaseAndFoldsToLowerSoUnderscoreSortsBeforeLetters) {
    // The sign is -1 when a sorts first, 0 when equal and 1 when b sorts first. '_' is 0x5F,
    // between 'Z' (0x5A) and 'a' (0x61), so folding to upper case instead would reverse the
    // underscore rows. Digits compare one by one: "item2" sorts after "ITEM10" because '2' is
    // greater than '1'.
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"abc", "ABC", 0},      {"Fire", "fIRE", 0}, {"_a", "a", -1}, {"_a", "A", -1},     {"Z", "_", 1},
        {"a", "ab", -1},        {"", "", 0},         {"b", "A", 1},   {"\xE9", "\xC9", 1}, // only ASCII folds
        {"item2", "ITEM10", 1},
    };
    for (const auto& c : cases) {
        BLString a(c.a), b(c.b);
        int got = (a < b) ? -1 : (a > b) ? 1 : 0;
        EXPECT_EQ(got, c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(a == b, c.sign == 0) << c.a << " vs " << c.b;
        EXPECT_EQ(a != c.b, c.sign != 0) << c.a << " vs " << c.b;
        // The wide strings are built from the narrow text, so 0xE9 and 0xC9 become U+00E9 and
        // U+00C9 and must stay different there too.
        BLWString wa(c.a), wb(c.b);
        int wgot = (wa < wb) ? -1 : (wa > wb) ? 1 : 0;
        EXPECT_EQ(wgot, c.sign) << "wide " << c.a << " vs " << c.b;
        EXPECT_EQ(wa == wb, c.sign == 0) << "wide " << c.a << " vs " << c.b;
    }
}

TEST(StringCompare, ExactComparisonsAndPrefix) {
    BLString s("Edit Polygon");
    EXPECT_FALSE(s.EqualsExact("edit polygon"));
    EXPECT_TRUE(s.EqualsExact("Edit Polygon"));
    EXPECT_TRUE(s.StartsWith("EDIT"));
    // The prefix is one character longer than the text, so the comparison must stop at the
    // terminator and fail.
    EXPECT_FALSE(s.StartsWith("Edit Polygons"));
    EXPECT_EQ(s.Find("Poly"), 5);
    // Find is case-sensitive, unlike == and StartsWith; FindNoCase is the variant that folds.
    EXPECT_EQ(s.Find("poly"), -1);
    EXPECT_EQ(s.FindNoCase("poly"), 5);
    BLWString w(u"Model.V3O");
    EXPECT_TRUE(w.StartsWith(u"model"));
    EXPECT_TRUE(w == u"MODEL.v3o");
    EXPECT_FALSE(w.EqualsExact(u"MODEL.v3o"));
}

// ---------------------------------------------------------------- conversions

TEST(StringConvert, Cp1252RoundTripsThroughWideAndBack) {
    // Every byte that has a character in Windows-1252 survives narrow -> wide -> narrow.
    std::string all;
    // Zero is left out because it would end the text. Byte b therefore sits at index b - 1, which
    // explains the offsets below.
    for (int b = 1; b < 256; ++b) all += char(b);
    BLString n(std::string_view(all.data(), all.size()));
    BLWString w = n.ToWide();
    ASSERT_EQ(w.GetLength(), 255);
    EXPECT_EQ(w[0x80 - 1], u'\u20AC');
    EXPECT_EQ(w[0x9F - 1], u'\u0178');
    EXPECT_EQ(w[0xE4 - 1], u'\u00E4');
    BLString back = w.ToNarrow();
    EXPECT_EQ(back.View(), std::string_view(all));
    // Constructing from the other width must convert exactly as ToWide and ToNarrow do.
    BLWString viaCtor(n.GetText());
    EXPECT_TRUE(viaCtor.EqualsExact(w.GetText()));
    BLString viaWideCtor(w.GetText());
    EXPECT_EQ(viaWideCtor.View(), std::string_view(all));
}

// ---------------------------------------------------------------- editing

TEST(StringEdit, NarrowDeleteInsertAndSubstrings) {
    struct DeleteCase {
        int pos, count;
        const char* expected;
    };
    // A negative position or one at the end deletes nothing, and a count that runs past the end is
    // clamped: 10 characters from position 4 remove just "ef".
    const DeleteCase dels[] = {{1, 2, "adef"},  {0, 0, "abcdef"},  {6, 1, "abcdef"},
                               {4, 10, "abcd"}, {-1, 2, "abcdef"}, {0, 6, ""}};
    for (const auto& d : dels) {
        BLString s("abcdef");
        s.Delete(d.pos, d.count);
        EXPECT_STREQ(s.GetText(), d.expected) << d.pos << "," << d.count;
    }
    BLString s("world");
    s.Insert("hello ", 0);
    // Position 99 is past the end, so the text is appended. The next insert then splits "hello
    // world!" at 5 into "hello_ world!".
    s.Insert("!", 99);
    s.Insert("_", 5);
    EXPECT_STREQ(s.GetText(), "hello_ world!");
    EXPECT_STREQ(s.Left(5).GetText(), "hello");
    EXPECT_STREQ(s.Left(99).GetText(), "hello_ world!");
    EXPECT_STREQ(s.Right(6).GetText(), "world!");
    EXPECT_STREQ(s.Right(0).GetText(), "");
    EXPECT_STREQ(s.Mid(6, 3).GetText(), " wo");
    EXPECT_STREQ(s.Mid(10, 50).GetText(), "ld!");
    EXPECT_STREQ(s.Mid(50, 2).GetText(), "");
    EXPECT_EQ(s.Find('o'), 4);
    EXPECT_EQ(s.ReverseFind('o'), 8);
    EXPECT_EQ(s.Find('q'), -1);
    s.Replace('o', '0');
    EXPECT_STREQ(s.GetText(), "hell0_ w0rld!");
}

TEST(StringEdit, WideInsertPastEndAppendsAndDeleteClamps) {
    BLWString w(u"abc");
    w.Insert(u"X", 3);
    w.Insert(u"Y", 100);
    w.Insert(u"Z", 1);
    EXPECT_EQ(w.View(), std::u16string_view(u"aZbcXY"));
    // The length is 6, so a count of 100 from position 4 removes the two characters left. The next
    // call starts exactly at the new end and changes nothing.
    w.Delete(4, 100);
    EXPECT_EQ(w.View(), std::u16string_view(u"aZbc"));
    w.Delete(4, 1);
    EXPECT_EQ(w.View(), std::u16string_view(u"aZbc"));
    EXPECT_EQ(w.Right(-1).GetLength(), 0);
    EXPECT_EQ(w.Right(2).View(), std::u16string_view(u"bc"));
    EXPECT_EQ(w.Mid(4, 1).GetLength(), 0);
    EXPECT_EQ(w.Mid(1, 2).View(), std::u16string_view(u"Zb"));
    EXPECT_EQ(w.ReverseFind(u'c'), 3);
    BLWString name(u"a/b\\c:d");
    // Each character found in the set is replaced on its own, so the length does not change.
    name.ReplaceAny(u"/\\:", u'_');
    EXPECT_EQ(name.View(), std::u16string_view(u"a_b_c_d"));
    EXPECT_EQ(Utf8(BLWString(u"ab") + BLWString(u"cd")), "abcd");
    EXPECT_EQ(Utf8(u"<" + BLWString(u"ab") + u">"), "<ab>");
    EXPECT_STREQ(("base:" + BLString("maps/") + "x.dat").GetText(), "base:maps/x.dat");
}

TEST(StringEdit, AppendingOwnTextAndGrowing) {
    BLString s("ab");
    // The source is the string's own buffer, which may move when the string grows, so Append must
    // not read from freed memory. Six doublings of 2 give 128 characters.
    for (int i = 0; i < 6; ++i) s.Append(s.GetText());
    EXPECT_EQ(s.GetLength(), 128);
    // "ab" repeats, so index 126 holds 'a' and the search that starts there finds 'b' at 127.
    EXPECT_EQ(s.Find('b', 126), 127);
    BLWString w(u"x");
    w.Insert(w.GetText(), 0);
    EXPECT_EQ(w.View(), std::u16string_view(u"xx"));
    // The source lies inside the destination; the last 128 - 120 = 8 characters must survive the
    // move to the front.
    s.Assign(s.GetText() + 120);
    EXPECT_EQ(s.GetLength(), 8);
}

TEST(StringEdit, CallersMayWriteIntoTheBuffer) {
    // An integer argument reserves room and leaves the text empty.
    BLString s(16);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_GE(s.GetCapacity(), 16);
    char* p = s.GetBuffer();
    for (int i = 0; i < 16; ++i) p[i] = char('a' + i);
    // Sixteen characters fill the capacity and the terminator goes to index 16, so capacity does
    // not count the terminator's place.
    p[16] = 0;
    EXPECT_EQ(s.GetLength(), 16);
    // Allocate drops the old text even though the smaller size would have fitted the existing
    // buffer.
    s.Allocate(4);
    EXPECT_EQ(s.GetLength(), 0);
    BLString empty;
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(empty.GetCapacity(), 0);
    // A string without any buffer still has to return a readable empty text, never null.
    EXPECT_STREQ(empty.GetText(), "");
    EXPECT_STREQ(BLString((const char*)nullptr).GetText(), "");
}

TEST(StringEdit, CopiesAreIndependent) {
    BLString a("one");
    BLString b(a);
    b.Append("two");
    BLString c;
    c = b;
    c.SetAt(0, 'O');
    EXPECT_STREQ(a.GetText(), "one");
    EXPECT_STREQ(b.GetText(), "onetwo");
    EXPECT_STREQ(c.GetText(), "Onetwo");
    BLString moved(std::move(c));
    EXPECT_STREQ(moved.GetText(), "Onetwo");
}

TEST(StringHash, StableAndByteExact) {
    // With no bytes to mix in, the result is the 32-bit FNV-1a starting value.
    EXPECT_EQ(BLString::GetHash(""), 2166136261u);
    EXPECT_EQ(BLString::GetHash("a"), 0xE40C292Cu); // FNV-1a reference value
    // The hash is case-sensitive while == is not, so two strings that compare equal may hash
    // differently. Code that looks up by hash must not expect case to be ignored.
    EXPECT_NE(BLString::GetHash("Mission"), BLString::GetHash("mission"));
    EXPECT_EQ(BLString("abc").GetHash(), BLString::GetHash("abc"));
}

} // namespace

namespace {

TEST(StringEdit, LengthFollowsEveryChange) {
    BLString s;
    BLWString w;
    // Compares the reported length with a fresh count up to the terminator. Both strings must go
    // through the same edit before each call, since the last check compares their contents.
    auto check = [&](const char* step) {
        EXPECT_EQ(s.GetLength(), int(std::strlen(s.GetText()))) << step;
        EXPECT_EQ(w.GetLength(), BLWcsLen(w.GetText())) << step;
        EXPECT_EQ(w.ToNarrow().View(), s.View()) << step; // both went through the same edits
    };
    s = "  hello world  ";
    w = u"  hello world  ";
    check("assign");
    s.TrimLeft(), w.TrimLeft();
    check("trim left");
    s.TrimRight(), w.TrimRight();
    check("trim right");
    s.Insert("big ", 6), w.Insert(u"big ", 6);
    check("insert");
    s.Delete(0, 2), w.Delete(0, 2);
    check("delete");
    // Writing zero over a character ends the text there: "llo big world" becomes "ll" with length
    // 2.
    s.Replace('o', 0), w.Replace(u'o', 0);
    check("replace with terminator");
    // The addition must start at the new end and give "ll++"; placed at the old length it would be
    // hidden behind the terminator.
    s.Append("++"), w.Append(u"++");
    check("append after cut");
    s.SetAt(2, 0), w.SetAt(2, 0);
    check("set terminator");
    // The write happens after GetBuffer has returned, so the length cannot be settled inside that
    // call and has to be found again when next asked for.
    s.GetBuffer()[1] = 0, w.GetBuffer()[1] = 0;
    check("write through buffer");
    s.Format("%05d", 42), w.Format(u"%05d", 42);
    check("format");
    s.Reserve(100), w.Reserve(100);
    check("reserve");
    s.Empty(), w.Empty();
    check("empty");
    for (int i = 0; i < 1000; ++i) s.Append('x'), w.Append(u'x');
    check("many appends");
    BLString moved(std::move(s));
    BLWString movedW(std::move(w));
    EXPECT_EQ(moved.GetLength(), 1000);
    EXPECT_EQ(movedW.GetLength(), 1000);
    // Strings that were moved from must still be readable, with matching length and content.
    check("moved from");
}

} // namespace

// Both directions of the single-character search, up to both ends of the text.
TEST(StringEdit, FindAndReverseFindReachBothEnds) {
    struct Case {
        const char* text;
        char c;
        // Index of the first and last occurrence, or -1 when the character is absent.
        int first, last;
    };
    const Case cases[] = {
        {"abca", 'a', 0, 3}, {"abcd", 'a', 0, 0},  {"abcd", 'd', 3, 3},
        {"x", 'x', 0, 0},    {"bcb", 'a', -1, -1}, {"", 'a', -1, -1},
    };
    for (const Case& c : cases) {
        const BLString narrow(c.text);
        EXPECT_EQ(narrow.Find(c.c), c.first) << c.text;
        EXPECT_EQ(narrow.ReverseFind(c.c), c.last) << c.text;
        std::u16string units;
        // A plain cast is enough to widen here because the texts are pure ASCII.
        for (const char* p = c.text; *p; ++p) units += char16_t(*p);
        const BLWString wide(units.c_str());
        EXPECT_EQ(wide.Find(char16_t(c.c)), c.first) << c.text;
        EXPECT_EQ(wide.ReverseFind(char16_t(c.c)), c.last) << c.text;
    }
}
