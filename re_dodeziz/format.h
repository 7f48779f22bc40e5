#pragma once
// printf-style formatting with the Microsoft C runtime's rules, for both text
// widths: in a narrow format "%s" takes narrow text and "%S" wide text, in a
// wide format "%s" takes wide text and "%S" narrow text ("%hs" is always narrow,
// "%ls"/"%ws" always wide; likewise for %c/%C). Narrow text is Windows-1252,
// wide text UTF-16 (char16_t). Numbers are always formatted in the C locale.
// "%n" is accepted and its argument consumed but never written.

#include <cstdarg>
#include <string>

namespace bl {

void AppendFormatV(std::string& out, const char* format, va_list args);
void AppendFormatV(std::u16string& out, const char16_t* format, va_list args);

std::string FormatNarrow(const char* format, ...);
std::u16string FormatWide(const char16_t* format, ...);

} // namespace bl
