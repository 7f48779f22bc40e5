/*
 * Turns process arguments into start options: JoinArguments builds one line, SplitCommandLine cuts
 * such a line into tokens, and ParseStartOptions reads the mode from their order.
 */
#include "app/CommandLine.h"

#include "platform/os/text.h"

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> tokens;
    std::string current;
    bool inQuotes = false;
    // Tells an empty quoted token from no token at all: a,,b gives two tokens, while a "" b gives
    // three.
    bool hasToken = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            hasToken = true;
        } else if (!inQuotes && (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n')) {
            if (hasToken) tokens.push_back(current);
            current.clear();
            hasToken = false;
        } else {
            current += c;
            hasToken = true;
        }
    }
    // The last token has no separator after it; an unclosed quote also ends here, with its text
    // kept.
    if (hasToken) tokens.push_back(current);
    return tokens;
}

std::string JoinArguments(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        // A null argument counts as empty and is written as "", which keeps its place among the
        // tokens.
        std::string arg = argv[i] ? argv[i] : "";
        if (!line.empty()) line += ' ';
        bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
        if (quote) {
            // A quote inside cannot be expressed; it is dropped rather than ending the group.
            std::string clean;
            for (char c : arg)
                if (c != '"') clean += c;
            line += '"' + clean + '"';
        } else {
            line += arg;
        }
    }
    return line;
}

StartOptions ParseStartOptions(const std::vector<std::string>& tokens) {
    StartOptions options;
    if (!tokens.empty() && os::CompareNoCase(tokens[0], "-editor") == 0) {
        options.editor = true;
        // The editor takes no map, so later tokens are ignored.
        return options;
    }
    if (tokens.size() > 1) options.map = tokens[1];
    return options;
}
