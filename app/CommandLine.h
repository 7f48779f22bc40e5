// The program's command line: how it is split and which mode it selects.
#pragma once

#include <string>
#include <vector>

// Splits a command line: spaces (and tabs) and commas separate tokens, double quotes
// group (the quotes themselves are dropped; "" gives an empty token).
std::vector<std::string> SplitCommandLine(const std::string& line);

// Joins the process's arguments into one command line, quoting an argument that holds
// a space so that it stays one token (the shell has already removed its quotes).
std::string JoinArguments(int argc, const char* const* argv);

struct StartOptions {
    bool editor = false; // "-editor" as the first token (any case); else the game
    std::string map;     // game mode: the second token, when there is one
};

StartOptions ParseStartOptions(const std::vector<std::string>& tokens);
