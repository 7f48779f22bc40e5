#pragma once
// Text conversions at the edges of the program. Narrow text inside the program is
// Windows-1252 bytes, wide text is UTF-16; UTF-8 is used only towards the OS
// (file names, the terminal). Comparisons fold ASCII letters only, as the
// Windows C runtime's _stricmp/_wcsicmp do.

#include <string>
#include <string_view>

namespace os {

// One Windows-1252 byte as a UTF-16 unit. Bytes with no character (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the code point of the same value, as Windows does.
char16_t Cp1252ToWide(unsigned char c);
// One UTF-16 unit as a Windows-1252 byte; '?' when it has none.
char WideToCp1252(char16_t c);

std::u16string NarrowToWide(std::string_view cp1252);
std::string WideToNarrow(std::u16string_view wide);

// UTF-8 <-> UTF-16. Invalid UTF-8 bytes become U+FFFD; unpaired surrogates
// become U+FFFD in UTF-8.
std::u16string Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::u16string_view wide);

std::string NarrowToUtf8(std::string_view cp1252);
std::string Utf8ToNarrow(std::string_view utf8);

inline char FoldCase(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}
inline char16_t FoldCase(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c;
}

// Case-insensitive comparison, byte by byte (unit by unit) after folding ASCII
// letters to lower case: <0, 0 or >0. Null pointers compare as empty text.
int stricmp(const char* a, const char* b);
int wcsicmp(const char16_t* a, const char16_t* b);
int strnicmp(const char* a, const char* b, size_t n);
int wcsnicmp(const char16_t* a, const char16_t* b, size_t n);
int CompareNoCase(std::string_view a, std::string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);

} // namespace os
