/*
 * Reads the generator's tab-separated text tables, turns text entries into the string table file,
 * and finds text ids that the code and layouts spell but a given list lacks. ParseTable splits and
 * checks the raw text, ParseTexts builds entries from its rows, and WriteStringTable takes those
 * entries. Both table parsers stop at the first bad line, so after a false return the output is
 * incomplete and only the error is of use. MissingTextIds works on its own: it walks source
 * folders, collects ids through TextIdsInCode and compares them without regard to letter case, the
 * same rule ParseTexts applies to duplicates.
 */
#include "tools/mediagen/sources.h"

#include "re_dodeziz/xml.h"
#include "tools/mediagen/layouts.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace mediagen {
namespace {

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for negative values, which bytes above 0x7F become
    // where char is signed.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// The lead byte tells how many bytes follow (more) and gives the top bits of the code; each
// following byte adds six bits. Empty input succeeds with empty output. After a false return, out
// holds what was decoded before the bad sequence.
bool Utf8ToUtf16(const std::string& in, std::u16string& out) {
    out.clear();
    for (size_t i = 0; i < in.size();) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        char32_t code = 0;
        size_t more = 0;
        if (c < 0x80)
            code = c;
        else if ((c & 0xE0) == 0xC0)
            code = c & 0x1F, more = 1;
        else if ((c & 0xF0) == 0xE0)
            code = c & 0x0F, more = 2;
        else if ((c & 0xF8) == 0xF0)
            code = c & 0x07, more = 3;
        else
            return false;
        // Refuses a sequence cut off by the end of the text before its bytes are read: for 0xC3 as
        // the last byte, i + 1 equals the size.
        if (i + more >= in.size()) return false;
        for (size_t k = 1; k <= more; ++k) {
            const unsigned char d = static_cast<unsigned char>(in[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // For the bytes C3 A9 the lead leaves 3, and 3 * 64 + 0x29 gives 0xE9.
            code = (code << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and codes beyond Unicode are not text.
        static const char32_t least[] = {0, 0x80, 0x800, 0x10000};
        // least is indexed by the number of following bytes: C0 80 decodes to 0 with one following
        // byte, below 0x80, so it is refused.
        if (code < least[more] || (code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) return false;
        if (code >= 0x10000) {
            // Codes above 0xFFFF take two UTF-16 units: 0x1F600 less 0x10000 is 0xF600, which
            // splits into 0x3D and 0x200 and gives D83D DE00.
            code -= 0x10000;
            out += char16_t(0xD800 + (code >> 10));
            out += char16_t(0xDC00 + (code & 0x3FF));
        } else {
            out += char16_t(code);
        }
        i += more + 1;
    }
    return true;
}

bool ParseInt(const std::string& cell, int& out) {
    // Nine characters at most keep v within a 32-bit int (999999999), so the loop needs no
    // overflow check. The minus sign counts as one of the nine.
    if (cell.empty() || cell.size() > 9) return false;
    size_t i = cell[0] == '-' ? 1 : 0;
    // A lone "-" has no digits and is no number. On every false return out keeps its old value.
    if (i == cell.size()) return false;
    int v = 0;
    for (; i < cell.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(cell[i]))) return false;
        v = v * 10 + (cell[i] - '0');
    }
    out = cell[0] == '-' ? -v : v;
    return true;
}

bool ParseTable(const std::string& file, const std::string& text, size_t minCells, size_t maxCells,
                std::vector<TableRow>& rows, std::string& error) {
    rows.clear();
    size_t start = 0;
    // A byte-order mark some editors put first is not part of the first line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    // Skipped comment and blank lines are counted too, so the number matches what an editor shows.
    // A last line without a line feed is still read, and a line feed at the very end adds no extra
    // row.
    for (int line = 1; start < text.size(); ++line) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string s = text.substr(start, end - start);
        start = end + 1;
        // Files with Windows line ends would otherwise carry a carriage return in their last cell.
        if (!s.empty() && s.back() == '\r') s.pop_back();
        if (s.empty() || s[0] == '#') continue;
        std::u16string check;
        // The converted text is thrown away; the call only proves the line valid, and ParseTexts
        // relies on that later.
        if (!Utf8ToUtf16(s, check)) {
            error = Where(file, line) + "not UTF-8 text";
            return false;
        }
        TableRow row;
        row.line = line;
        // Empty cells are kept: "a", two tabs and "b" give three cells, and a trailing tab gives
        // an empty last one. The cell count therefore is the number of tabs plus one.
        for (size_t from = 0;;) {
            const size_t tab = s.find('\t', from);
            row.cells.push_back(s.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (row.cells.size() < minCells || row.cells.size() > maxCells) {
            error = Where(file, line) + std::to_string(row.cells.size()) +
                    " fields separated by tabs, expected " +
                    (minCells == maxCells ? std::to_string(minCells)
                                          : std::to_string(minCells) + " to " + std::to_string(maxCells));
            return false;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

bool ParseTexts(const std::string& file, const std::string& text, std::vector<TextEntry>& out,
                std::string& error) {
    out.clear();
    std::vector<TableRow> rows;
    if (!ParseTable(file, text, 2, 2, rows, error)) return false;
    std::set<std::string> seen;
    for (const TableRow& row : rows) {
        const std::string& id = row.cells[0];
        if (id.empty()) {
            error = Where(file, row.line) + "empty text id";
            return false;
        }
        // Two spaces in a row fail at the second one, whose left neighbour is a space; a space at
        // either end fails as well.
        for (size_t i = 0; i < id.size(); ++i) {
            const char c = id[i];
            // A space stands only between two words ("ID_NAME_CHAIN SAW").
            const bool space = c == ' ' && i > 0 && i + 1 < id.size() && id[i - 1] != ' ';
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && !space) {
                error = Where(file, row.line) + "text id \"" + id +
                        "\" holds a character other than letters, "
                        "digits, '_' and single spaces between words";
                return false;
            }
        }
        // Ids are compared in upper case, but the entry keeps the spelling of the source.
        if (!seen.insert(Upper(id)).second) {
            error = Where(file, row.line) + "text id " + id + " given twice";
            return false;
        }
        std::string unescaped;
        const std::string& t = row.cells[1];
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] != '\\') {
                unescaped += t[i];
                continue;
            }
            if (i + 1 == t.size()) {
                error = Where(file, row.line) + "lone \"\\\" at the end of " + id;
                return false;
            }
            const char next = t[i + 1];
            if (next == 'n')
                unescaped += '\n';
            else if (next == 't')
                unescaped += '\t';
            else if (next == '\\')
                unescaped += '\\';
            else {
                error = Where(file, row.line) + "unknown escape \"\\" + std::string(1, next) + "\" in " + id;
                return false;
            }
            // Steps over the character after the backslash, so that a doubled backslash followed
            // by n yields one backslash and the letter n, not a line feed.
            ++i;
        }
        TextEntry entry;
        entry.id = id;
        // The result needs no check: ParseTable has proved the line valid UTF-8, and the escapes
        // replace ASCII with ASCII only.
        Utf8ToUtf16(unescaped, entry.text);
        out.push_back(std::move(entry));
    }
    return true;
}

// Writes one String element per entry, in the order given, under a Q4Strings root. Duplicates are
// not looked for here; ParseTexts has to have done that.
std::vector<uint8_t> WriteStringTable(const std::vector<TextEntry>& texts) {
    BLXmlDocument doc;
    doc.LinkEndChild(new BLXmlDeclaration("1.0", "", ""));
    auto* root = static_cast<BLXmlElement*>(doc.LinkEndChild(new BLXmlElement("Q4Strings")));
    root->SetAttribute("Version", 1);
    for (const TextEntry& t : texts) {
        auto* e = static_cast<BLXmlElement*>(root->LinkEndChild(new BLXmlElement("String")));
        e->SetAttribute("Id", t.id.c_str());
        e->SetAttribute("Text", t.text.c_str());
    }
    return doc.SaveToMemory();
}

} // namespace mediagen

namespace mediagen {

// "a{,_x,_y}b" stands for "ab", "a_xb" and "a_yb" (one pair of braces); empty when the
// braces do not pair.
std::vector<std::string> NameAlternatives(const std::string& name) {
    // Expands the first pair and leaves the rest of the name to a recursive call. A name without
    // braces stands for itself, which also ends the recursion, so an empty result always means bad
    // braces.
    const size_t open = name.find('{'), close = name.find('}');
    if (open == std::string::npos && close == std::string::npos) return {name};
    if (open == std::string::npos || close == std::string::npos || close < open ||
        name.find('{', open + 1) < close)
        return {};
    // Each alternative of the first pair with each of what the rest stands for.
    const std::vector<std::string> rest = NameAlternatives(name.substr(close + 1));
    if (rest.empty()) return {};
    std::vector<std::string> out;
    // The added comma keeps an empty last alternative, which getline would drop: "{x,}" is read as
    // "x,," and gives "x" and "".
    std::stringstream list(name.substr(open + 1, close - open - 1) + ",");
    for (std::string part; std::getline(list, part, ',');)
        for (const std::string& tail : rest) out.push_back(name.substr(0, open) + part + tail);
    return out;
}

std::vector<std::string> TextIdsInCode(const std::string& source) {
    std::vector<std::string> ids;
    // Tries every quote mark, opening or closing, without parsing the language, so quoted ids
    // inside comments count too. An id spelled twice is listed twice.
    for (size_t at = source.find('"'); at != std::string::npos; at = source.find('"', at + 1)) {
        bool id = false;
        for (const char* prefix : {"ID_", "HINT_", "ALLM_", "NEED_"})
            id = id || source.compare(at + 1, std::strlen(prefix), prefix) == 0;
        if (!id) continue;
        const auto word = [&source](size_t i) {
            return i < source.size() &&
                   (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '_');
        };
        size_t end = at + 1;
        while (word(end) || (source[end] == ' ' && word(end - 1) && word(end + 1))) ++end;
        // The closing quote must follow at once: "ID_A.xml" stops at the dot and is no id.
        if (end < source.size() && source[end] == '"' && source[end - 1] != '_')
            ids.push_back(source.substr(at + 1, end - at - 1));
    }
    return ids;
}

namespace {

std::string SourcesLower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// True for names such as ID_FREEPLAY_EVENT_X, but not for ID_FREEPLAY_EVENT_X_TOOLTIP; otherwise a
// hint spelled in the code would call for a hint of its own.
bool SourcesIsIncidentName(const std::string& id) {
    const auto starts = [&id](const char* prefix) { return id.rfind(prefix, 0) == 0; };
    const std::string hint = "_TOOLTIP";
    const bool isHint =
        id.size() > hint.size() && id.compare(id.size() - hint.size(), hint.size(), hint) == 0;
    return !isHint && (starts("ID_FREEPLAY_EVENT_") || starts("ID_MP_EVENT_"));
}

} // namespace

std::map<std::string, std::string> MissingTextIds(const std::vector<std::string>& knownIds,
                                                  const std::vector<std::string>& folders) {
    namespace fs = std::filesystem;
    std::set<std::string> known;
    for (const std::string& id : knownIds) known.insert(SourcesLower(id));
    std::map<std::string, std::string> missing;
    const auto need = [&](const std::string& id, const std::string& file) {
        // emplace leaves an existing entry alone, which is what keeps the first file found for an
        // id.
        if (!known.count(SourcesLower(id))) missing.emplace(id, file);
    };
    for (const std::string& folder : folders) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string ext = it->path().extension().string();
            if (it->is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(it->path());
        }
        // Directory iteration has no fixed order; sorting makes the file named for an id the same
        // on every run.
        std::sort(files.begin(), files.end());
        // Layouts go first, so an id spelled in both a layout and the code of one folder is
        // reported with the layout.
        for (const auto& [id, file] : TextIdsInLayouts(folder)) need(id, file);
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // generic_string uses forward slashes on every platform, so this test also holds on
            // Windows.
            const bool events = file.generic_string().find("freeplay/events/") != std::string::npos;
            for (const std::string& id : TextIdsInCode(source)) {
                need(id, file.string());
                if (events && SourcesIsIncidentName(id)) need(id + "_TOOLTIP", file.string());
            }
        }
    }
    return missing;
}

} // namespace mediagen
