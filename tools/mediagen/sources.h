#pragma once
// The committed text sources of the media: tab-separated tables (one record a line,
// '#' starts a comment line, blank lines skipped) in UTF-8. A malformed line stops the
// generator with "<file>:<line>: <reason>".

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mediagen {

struct TableRow {
    int line = 0;
    std::vector<std::string> cells;
};

// Splits the text into rows of minCells .. maxCells cells; false with the first
// malformed line's file, number and reason.
bool ParseTable(const std::string& file, const std::string& text, size_t minCells, size_t maxCells,
                std::vector<TableRow>& rows, std::string& error);

// The string table source: "ID<TAB>text" lines. Ids are letters, digits and '_', with
// single spaces between words ("ID_NAME_CHAIN SAW");
// "\n", "\t" and "\\" in a text stand for a line feed, a tab and a backslash; an id
// given twice (letter case ignored) is an error.
struct TextEntry {
    std::string id;
    std::u16string text;
};
bool ParseTexts(const std::string& file, const std::string& text, std::vector<TextEntry>& out,
                std::string& error);

// The string table file the program reads, as the program writes XML.
std::vector<uint8_t> WriteStringTable(const std::vector<TextEntry>& texts);

// Whole-number cell ("12", "-3"); false for anything else.
bool ParseInt(const std::string& cell, int& out);

// "a{,_x,_y}b" stands for "ab", "a_xb" and "a_yb"; several pairs stand for every
// combination, in order ("{a,b}{1,2}": a1, a2, b1, b2); empty when the braces do not pair
// (or nest).
std::vector<std::string> NameAlternatives(const std::string& name);

// UTF-8 to UTF-16; false on a malformed sequence.
bool Utf8ToUtf16(const std::string& in, std::u16string& out);

} // namespace mediagen

namespace mediagen {

// The text ids a source file spells as whole string literals ("ID_..." or u"ID_...", and
// the hints' and the ticker's "HINT_...", "ALLM_..." and "NEED_..."), in order of
// appearance; literals ending in '_' are prefixes of made-up ids and skipped.
std::vector<std::string> TextIdsInCode(const std::string& source);

// The text ids the code (".cpp" and ".h") and the layouts (".xml") below the folders spell
// that the known ids (letter case ignored) lack, each with the first file that spells
// it. An incident's name in the freeplay events' code also needs its hint: the
// objectives list shows "<name>_TOOLTIP" over a running incident.
std::map<std::string, std::string> MissingTextIds(const std::vector<std::string>& knownIds,
                                                  const std::vector<std::string>& folders);

} // namespace mediagen
