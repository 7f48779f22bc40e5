// The committed text sources of the media: tables, the string table source and its
// output, which the program's string table reads back.
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/stringtable.h"
#include "tools/mediagen/sources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace mediagen;

TEST(TableSource, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    std::vector<TableRow> rows;
    std::string error;
    // The 2 and 3 are the fewest and most fields a row may have. The byte order mark has to go
    // before the comment check: left in place, the first line would no longer start with '#' and
    // would fail as a row of one field. The carriage return has to go too, or the second cell
    // would read "b\r".
    ASSERT_TRUE(ParseTable("t.tsv", "\xEF\xBB\xBF# note\r\na\tb\r\n\n#x\tz\nc\td\te", 2, 3, rows, error))
        << error;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].line, 2);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(rows[1].line, 5);
    EXPECT_EQ(rows[1].cells, (std::vector<std::string>{"c", "d", "e"}));
}

TEST(TableSource, MalformedLinesNameFileLineAndReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"a\tb\nonly\n", "t.tsv:2: 1 fields separated by tabs, expected 2 to 3"},
        {"a\tb\tc\td\n", "t.tsv:1: 4 fields separated by tabs, expected 2 to 3"},
        {"ok\tok\n\xC3\x28\tx\n", "t.tsv:2: not UTF-8 text"},
        {"\xED\xA0\x80\tx\n", "t.tsv:1: not UTF-8 text"}, // a surrogate
        {"\xC0\xAF\tx\n", "t.tsv:1: not UTF-8 text"},     // overlong
        {"a\t\xE2\x82", "t.tsv:1: not UTF-8 text"},       // cut short at the end
    };
    for (const Case& c : cases) {
        std::vector<TableRow> rows;
        std::string error;
        EXPECT_FALSE(ParseTable("t.tsv", c.text, 2, 3, rows, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(TextSource, EscapesAndWideText) {
    std::vector<TextEntry> texts;
    std::string error;
    ASSERT_TRUE(
        ParseTexts("en.tsv", "ID_A\tOne\\ntwo\\t\\\\x\nID_B\tPrice: 5 \xE2\x82\xAC\nID_C\t\n", texts, error))
        << error;
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, u"One\ntwo\t\\x");
    EXPECT_EQ(texts[1].text, u"Price: 5 \u20AC");
    EXPECT_EQ(texts[2].text, u"");
}

TEST(TextSource, BadEntriesStopWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Ids are compared without regard to case, so ID_a repeats ID_A, and the error gives the
    // second line and its spelling. One space inside an id is allowed, two in a row are not. The
    // last case lacks the tab and so fails on its field count, unlike an empty text.
    const Case cases[] = {
        {"ID_A\tx\nID_a\ty\n", "en.tsv:2: text id ID_a given twice"},
        {"ID-A\tx\n", "en.tsv:1: text id \"ID-A\" holds a character other than letters, digits, '_' and "
                      "single spaces between "
                      "words"},
        {"ID  A\tx\n", "en.tsv:1: text id \"ID  A\" holds a character other than letters, digits, '_' and "
                       "single spaces between "
                       "words"},
        {"\tx\n", "en.tsv:1: empty text id"},
        {"ID_A\tbad \\q\n", "en.tsv:1: unknown escape \"\\q\" in ID_A"},
        {"ID_A\tends in \\", "en.tsv:1: lone \"\\\" at the end of ID_A"},
        {"ID_A\n", "en.tsv:1: 1 fields separated by tabs, expected 2"},
    };
    for (const Case& c : cases) {
        std::vector<TextEntry> texts;
        std::string error;
        EXPECT_FALSE(ParseTexts("en.tsv", c.text, texts, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(TextSource, StringTableReadsBackThroughTheProgramsTable) {
    std::vector<TextEntry> texts;
    std::string error;
    ASSERT_TRUE(ParseTexts(
        "en.tsv", "ID_X\tLine one\\nline two\nID_Y\tQuotes \"<&>\" \xC3\xA4\nID_NAME_JUMP PAD\tCushion\n",
        texts, error));
    // The process id keeps test processes running at the same time from writing to each other's
    // file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("q4strings_" + std::to_string(::getpid()) + ".xml");
    {
        const std::vector<uint8_t> bytes = WriteStringTable(texts);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], 0xFF); // as the program writes XML: UTF-16 with its mark
        EXPECT_EQ(bytes[1], 0xFE);
        // The stream is a temporary that ends with this statement, so the file is flushed and
        // closed before the table loads it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    BLStringTable table;
    ASSERT_TRUE(table.Load(BLWString(file.string().c_str())));
    std::filesystem::remove(file);
    EXPECT_EQ(table.GetCount(), 3);
    // The lower-case id finds ID_X, the same disregard for case that makes the parser refuse ID_a
    // beside ID_A.
    EXPECT_EQ(std::u16string(table.Lookup(u"id_x")), u"Line one\nline two");
    EXPECT_EQ(std::u16string(table.Lookup(u"ID_NAME_JUMP PAD")), u"Cushion");
    // Quotes, angle brackets and the ampersand have meaning in XML, so this text comes back
    // unchanged only if writer and reader agree on escaping them.
    EXPECT_EQ(std::u16string(table.Lookup(u"ID_Y")), u"Quotes \"<&>\" \u00E4");
}

TEST(TextSource, IdsTheCodeSpells) {
    // Left out are the literal ending in an underscore, the one with ID_ not at its start, and
    // those with a double space, a trailing space or a comma. "HINTS" lacks the underscore of the
    // HINT_ prefix. The ids found keep their order in the code.
    const std::string code =
        R"(Lookup(u"ID_ONE"); x = "ID_TOOLTIP_"; y = "ID_TWO"; z = "NOT_ID_X"; w = "ID_3 x"; v = "ID_4  x"; )"
        R"(u = "ID_5 "; t = "ID_6, x"; Hint(u"HINT_MAP"); Ticker("ALLM_DOOR"); "NEED_DOCTOR"; "HINTS";)";
    EXPECT_EQ(TextIdsInCode(code), (std::vector<std::string>{"ID_ONE", "ID_TWO", "ID_3 x", "HINT_MAP",
                                                             "ALLM_DOOR", "NEED_DOCTOR"}));
}

} // namespace

namespace {

// Brace pairs in a source name stand for every combination of their alternatives, in
// order; braces that do not pair, or nest, stand for nothing.
TEST(NameSource, AlternativesCombineInOrder) {
    using V = std::vector<std::string>;
    struct Case {
        const char* name;
        V names;
    };
    // An empty alternative counts, so "{,_2013,_2014}" gives the bare name first. With two pairs
    // the last varies fastest: both sizes for "de", then both for "en", 2 x 2 = 4 names. One
    // unpaired brace empties the whole result, even after a good pair as in "{a}{b".
    const Case cases[] = {
        {"gui/x", {"gui/x"}},
        {"gui/x{,_2013,_2014}", {"gui/x", "gui/x_2013", "gui/x_2014"}},
        {"{de,en}/video/a_{720p,480p}.ogv",
         {"de/video/a_720p.ogv", "de/video/a_480p.ogv", "en/video/a_720p.ogv", "en/video/a_480p.ogv"}},
        {"gui/{a}", {"gui/a"}},
        {"gui/{a", {}},
        {"gui/a}", {}},
        {"gui/}a{", {}},
        {"gui/{a{b}}", {}},
        {"gui/{a}{b", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(mediagen::NameAlternatives(c.name), c.names) << c.name;
}

} // namespace
