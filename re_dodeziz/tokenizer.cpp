/*
 * Cuts a line into tokens in one pass, copying characters and toggling a quote flag that makes
 * separators ordinary text.
 */
#include "re_dodeziz/tokenizer.h"

namespace {
bool IsSeparator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

void CommandTokenizer::Tokenize(const char* line) {
    mTokens.clear();
    if (!line) return;
    const char* p = line;
    while (*p) {
        while (*p && IsSeparator(*p)) ++p;
        if (!*p) break;
        BLString token;
        bool inQuotes = false;
        // Quotes may open inside a word: a"b c"d gives ab cd. An unclosed quote runs to the end of
        // the line.
        while (*p && (inQuotes || !IsSeparator(*p))) {
            if (*p == '"') {
                inQuotes = !inQuotes;
            } else {
                token.Append(*p);
            }
            ++p;
        }
        mTokens.push_back(std::move(token));
    }
}

BLString CommandTokenizer::GetToken(int index) const {
    if (index < 0 || index >= GetCount()) return BLString();
    return mTokens[std::size_t(index)];
}
