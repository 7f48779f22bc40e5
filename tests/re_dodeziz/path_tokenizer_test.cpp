/*
 * Checks how a path is split into device, folder, name and extension, and how a command line is
 * split into tokens. Both use tables of input and expected parts. Paths run through the narrow and
 * the wide class, which must agree, and joining the parts must give back the input unchanged.
 */
#include "re_dodeziz/path.h"
#include "re_dodeziz/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The separators stay with their parts: the device keeps its colon, the folder its last slash and
// the extension its dot. That is why plain joining restores the path.
struct PathCase {
    const char* path;
    const char* device;
    const char* folder;
    const char* name;
    const char* extension;
};

// The last dot after the folder starts the extension, so "archive.tar.gz" gives ".gz" and the dot
// in "a.b" is ignored. A leading dot leaves the name empty.
const PathCase kPaths[] = {
    {"base:/models/units/fw/lf.v3o", "base:", "/models/units/fw/", "lf", ".v3o"},
    {"save:game1.sav", "save:", "", "game1", ".sav"},
    {"..\\media\\a.b\\readme", "", "..\\media\\a.b\\", "readme", ""},
    {"mod:x/archive.tar.gz", "mod:", "x/", "archive.tar", ".gz"},
    {"noext", "", "", "noext", ""},
    {".hidden", "", "", "", ".hidden"},
    {"C:\\dir/mixed\\file.", "C:", "\\dir/mixed\\", "file", "."},
    {"", "", "", "", ""},
};

TEST(Path, SplitsIntoFourPartsThatJoinBack) {
    for (const auto& c : kPaths) {
        BLPathNarrow n(c.path);
        EXPECT_STREQ(n.GetDevice().GetText(), c.device) << c.path;
        EXPECT_STREQ(n.GetFolder().GetText(), c.folder) << c.path;
        EXPECT_STREQ(n.GetName().GetText(), c.name) << c.path;
        EXPECT_STREQ(n.GetExtension().GetText(), c.extension) << c.path;
        EXPECT_TRUE(n.GetFull().EqualsExact(c.path)) << c.path;

        BLWString wide(c.path);
        BLPath w(wide);
        EXPECT_TRUE(w.GetDevice().EqualsExact(BLWString(c.device).GetText())) << c.path;
        EXPECT_TRUE(w.GetFolder().EqualsExact(BLWString(c.folder).GetText())) << c.path;
        EXPECT_TRUE(w.GetName().EqualsExact(BLWString(c.name).GetText())) << c.path;
        EXPECT_TRUE(w.GetExtension().EqualsExact(BLWString(c.extension).GetText())) << c.path;
        EXPECT_TRUE(w.GetFull().EqualsExact(wide.GetText())) << c.path;
    }
}

TEST(Path, RebuildWithNewName) {
    BLPath p(u"base:prototypes/units/stretcher_injured.e4p");
    // Cutting 8 characters removes "_injured" from "stretcher_injured" and leaves "stretcher".
    BLWString rebuilt(u"%s%s%s_single.q4p", p.GetDevice(), p.GetFolder(),
                      p.GetName().Left(p.GetName().GetLength() - 8));
    EXPECT_TRUE(rebuilt.EqualsExact(u"base:prototypes/units/stretcher_single.q4p"));
}

std::vector<std::string> Tokens(const char* line) {
    CommandTokenizer t(line);
    std::vector<std::string> r;
    for (int i = 0; i < t.GetCount(); ++i) r.push_back(t.GetToken(i).GetText());
    return r;
}

TEST(Tokenizer, SplitsAtSpacesAndCommasWithQuotesGrouping) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    };
    // A quote switches grouping on or off without ending the token, so x"y z"w is one token.
    // Repeated separators make no empty token, but an empty pair of quotes does. A missing closing
    // quote runs to the end of the line.
    const Case cases[] = {
        {"1.5 2,3 , 4", {"1.5", "2", "3", "4"}},
        {"-editor \"my map.dat\"", {"-editor", "my map.dat"}},
        {"  ", {}},
        {"", {}},
        {"a,,b", {"a", "b"}},
        {"say \"a, b\" c", {"say", "a, b", "c"}},
        {"x\"y z\"w", {"xy zw"}},
        {"\"\" end", {"", "end"}},
        {"\"unterminated text", {"unterminated text"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Tokens(c.line), c.tokens) << c.line;
}

TEST(Tokenizer, OutOfRangeTokenIsEmpty) {
    CommandTokenizer t("one two");
    EXPECT_EQ(t.GetCount(), 2);
    EXPECT_TRUE(t.GetToken(2).IsEmpty());
    EXPECT_TRUE(t.GetToken(-1).IsEmpty());
    // A null line counts as one without tokens.
    CommandTokenizer none(static_cast<const char*>(nullptr));
    EXPECT_EQ(none.GetCount(), 0);
}

} // namespace
