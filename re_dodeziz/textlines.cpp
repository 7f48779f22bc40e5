/*
 * Collects characters into one line and moves it to the result at each break.
 */
#include "re_dodeziz/textlines.h"

namespace bl {

std::vector<std::u16string> SplitUtf16Lines(const uint8_t* data, size_t size, size_t maxChars) {
    std::vector<std::u16string> lines;
    std::u16string line;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = char16_t(data[i] | (data[i + 1] << 8));
        if (c == 13 || c == 0xFEFF) continue;
        if (c == 10 || c == 0) {
            lines.push_back(std::move(line));
            // A moved-from string has unspecified contents, so it must be cleared before reuse.
            line.clear();
            continue;
        }
        line.push_back(c);
        if (line.size() >= maxChars) {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    // Text without a final line feed still yields its last line.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

} // namespace bl
