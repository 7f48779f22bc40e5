#pragma once
// Splits a narrow line into tokens at spaces, tabs and commas; double quotes
// group words (the quotes themselves are dropped, "" gives an empty token).
// Used by console commands for their arguments and by the program entry for
// the command line.

#include "re_dodeziz/string.h"

#include <vector>

class CommandTokenizer {
public:
    CommandTokenizer() = default;
    explicit CommandTokenizer(const char* line) { Tokenize(line); }
    explicit CommandTokenizer(const BLString& line) { Tokenize(line.GetText()); }

    void Tokenize(const char* line);
    int GetCount() const { return int(mTokens.size()); }
    int GetTokenCount() const { return GetCount(); }
    // The token at index; an empty string when index is out of range.
    BLString GetToken(int index) const;

private:
    std::vector<BLString> mTokens;
};
