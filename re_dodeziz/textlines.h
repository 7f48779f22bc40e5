#pragma once
// Lines of a UTF-16 little-endian text read two bytes at a time (an odd last byte is
// ignored): a line ends at a line feed or a 0 character, or once it holds maxChars
// characters (the next character then starts a new line); carriage returns and byte-order
// marks are dropped wherever they stand. An empty last line is none.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bl {

std::vector<std::u16string> SplitUtf16Lines(const uint8_t* data, size_t size, size_t maxChars);

} // namespace bl
