#pragma once
// Console lines written after a point in a test: the mark is a console line of its own.

#include "re_dodeziz/console/console.h"

#include <string>
#include <vector>

namespace testsupport {

// The console line `back` lines above the newest one.
inline std::string ConsoleLine(int back = 0) {
    const BLString* line = GetConsole()->GetLines()[BLConsole::kLines - 1 - back];
    return line ? line->GetText() : "";
}

class ConsoleMark {
public:
    ConsoleMark() { ConPrint("#mark"); }
    // Oldest first; the whole console when the mark has scrolled out.
    std::vector<std::string> Since() const {
        std::vector<std::string> out;
        for (int i = 0; i < BLConsole::kLines; ++i) {
            const std::string l = ConsoleLine(i);
            if (l == "#mark") break;
            out.insert(out.begin(), l);
        }
        return out;
    }
    bool Has(const std::string& text) const {
        for (const auto& l : Since())
            if (l == text) return true;
        return false;
    }
};

} // namespace testsupport
