/*
 * Converts text between Windows-1252 bytes, UTF-16 units and UTF-8 bytes, and compares text with
 * the case of ASCII letters ignored. UTF-16 is the hub: going between narrow text and UTF-8 passes
 * through a wide string. Bad input does not stop a conversion; a replacement character goes into
 * the result instead. The C-style compare functions turn their pointers into views and leave the
 * work to CompareNoCase.
 */
#include "platform/os/text.h"

namespace os {

namespace {
// Windows-1252 0x80..0x9F; the undefined bytes keep their own value.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Writes a lead byte that carries the length and the top bits, then six bits in each further byte.
// U+20AC takes the third branch and gives E2 82 AC. Surrogates are not checked here; WideToUtf8
// replaces unpaired ones before the call.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}
} // namespace

char16_t Cp1252ToWide(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80];
    return char16_t(c);
}

char WideToCp1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return char(c);
    // Units 0x80 to 0x9F are looked up too: U+0081 is found at index 1 and gives 0x81, but U+0080
    // is not in the table and gives '?'.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return char(0x80 + i);
    return '?';
}

std::u16string NarrowToWide(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (unsigned char c : s) out += Cp1252ToWide(c);
    return out;
}

std::string WideToNarrow(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char16_t c : s) out += WideToCp1252(c);
    return out;
}

std::u16string Utf8ToWide(std::string_view s) {
    std::u16string out;
    // Enough for the whole result: four bytes give at most two units, and a bad byte gives one.
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = s[i];
        char32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        } else {
            out += u'\xFFFD';
            ++i;
            continue;
        }
        bool ok = i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) {
            unsigned char cc = s[i + k];
            if ((cc & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point for each length, which rejects overlong forms: C0 80 decodes to 0
        // with n = 2, below 0x80.
        static const char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
            out += u'\xFFFD';
            // Skips one byte rather than n, so that what follows a bad lead byte is read afresh:
            // E2 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // The remaining 20 bits are split in two halves of ten: U+1F600 leaves 0xF600, which
            // gives D83D DE00.
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += n;
    }
    return out;
}

std::string WideToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::string NarrowToUtf8(std::string_view s) {
    return WideToUtf8(NarrowToWide(s));
}
// A character beyond U+FFFF is two wide units and so becomes two '?'.
std::string Utf8ToNarrow(std::string_view s) {
    return WideToNarrow(Utf8ToWide(s));
}

int stricmp(const char* a, const char* b) {
    return CompareNoCase(std::string_view(a ? a : ""), std::string_view(b ? b : ""));
}

int wcsicmp(const char16_t* a, const char16_t* b) {
    return CompareNoCase(std::u16string_view(a ? a : u""), std::u16string_view(b ? b : u""));
}

// Both texts need their terminator even when n is smaller, since the views measure them in full
// before the cut.
int strnicmp(const char* a, const char* b, size_t n) {
    std::string_view x(a ? a : ""), y(b ? b : "");
    return CompareNoCase(x.substr(0, n), y.substr(0, n));
}

int wcsnicmp(const char16_t* a, const char16_t* b, size_t n) {
    std::u16string_view x(a ? a : u""), y(b ? b : u"");
    return CompareNoCase(x.substr(0, n), y.substr(0, n));
}

int CompareNoCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // The casts make bytes from 0x80 up sort after ASCII even where char is signed.
        int x = (unsigned char)FoldCase(a[i]), y = (unsigned char)FoldCase(b[i]);
        if (x != y) return x - y;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        int x = FoldCase(a[i]), y = FoldCase(b[i]);
        if (x != y) return x - y;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace os
