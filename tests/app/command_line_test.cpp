/*
 * Checks the way from program arguments to start options: JoinArguments makes one line,
 * SplitCommandLine cuts it into tokens and ParseStartOptions reads mode and map from them.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Tokens = std::vector<std::string>;

TEST(CommandLine, SplitsOnSpacesAndCommasAndGroupsQuotes) {
    // Runs of separators give no empty token, but an empty pair of quotes does. Quotes inside a
    // word join rather than split, and an open group runs to the end.
    struct Case {
        const char* line;
        Tokens expected;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"-game map.q4m", {"-game", "map.q4m"}},
        {"-game,map.q4m", {"-game", "map.q4m"}},
        {"-game , ,map.q4m,", {"-game", "map.q4m"}},
        {"-game \"my map.q4m\"", {"-game", "my map.q4m"}},
        {"\"a,b c\",d", {"a,b c", "d"}},
        {"x\"y z\"w", {"xy zw"}},
        {"-editor \"\" next", {"-editor", "", "next"}},
        {"\"unterminated group", {"unterminated group"}},
        {"\ta\tb", {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.expected) << "[" << c.line << "]";
}

TEST(CommandLine, JoinedArgumentsKeepSpacedOnesTogether) {
    const char* argv[] = {"q4", "-game", "my map.q4m", "a,b"};
    // The program name is left out. The unquoted comma in the last argument still separates, so
    // three arguments become four tokens.
    EXPECT_EQ(SplitCommandLine(JoinArguments(4, argv)), (Tokens{"-game", "my map.q4m", "a", "b"}));
    const char* quoted[] = {"q4", "odd \"name\" here"};
    EXPECT_EQ(SplitCommandLine(JoinArguments(2, quoted)), (Tokens{"odd name here"}));
}

TEST(CommandLine, ChoosesModeAndMap) {
    // The editor switch must match whole, in any case, and takes no map; otherwise the second
    // token is the map.
    struct Case {
        Tokens tokens;
        bool editor;
        const char* map;
    } cases[] = {
        {{}, false, ""},
        {{"-editor"}, true, ""},
        {{"-EDITOR", "map.q4m"}, true, ""},
        {{"-Editor"}, true, ""},
        {{"-game"}, false, ""},
        {{"-game", "town.q4m"}, false, "town.q4m"},
        {{"-gamex", "town.q4m"}, false, "town.q4m"},
        {{"-editors"}, false, ""},
        {{"-game", "a", "b"}, false, "a"},
    };
    for (const Case& c : cases) {
        StartOptions o = ParseStartOptions(c.tokens);
        EXPECT_EQ(o.editor, c.editor) << (c.tokens.empty() ? "" : c.tokens[0]);
        EXPECT_EQ(o.map, c.map) << (c.tokens.empty() ? "" : c.tokens[0]);
    }
}

} // namespace
