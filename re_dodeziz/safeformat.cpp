/*
 * Fills a format text from a list of typed arguments. FormatSafe parses each conversion itself and
 * checks it against the kind of the next argument; it then pads a text by hand or gives snprintf a
 * specifier rebuilt from the parsed parts. A refused conversion is copied out unchanged and uses
 * up no argument, so a later one can still take it.
 */
#include "re_dodeziz/safeformat.h"

#include <cstdio>
#include <vector>

namespace bl {
namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Up to three digits; false when there are more (a width of millions would only make
// the text huge).
bool ReadNumber(const std::u16string& f, size_t& i, int& out) {
    // -1 tells the caller that no digit was there, as opposed to a written 0.
    out = -1;
    int digits = 0;
    while (i < f.size() && IsDigit(f[i])) {
        if (++digits > 3) return false;
        out = (out < 0 ? 0 : out * 10) + int(f[i] - u'0');
        ++i;
    }
    return true;
}

// width counts UTF-16 units; -1 (none given) adds no blanks.
void Pad(std::u16string& out, const std::u16string& body, int width, bool left) {
    const int fill = width > int(body.size()) ? width - int(body.size()) : 0;
    if (!left) out.append(size_t(fill), u' ');
    out += body;
    if (left) out.append(size_t(fill), u' ');
}

} // namespace

std::u16string FormatSafe(const std::u16string& f, std::initializer_list<SafeFormatArg> list) {
    const std::vector<SafeFormatArg> args(list);
    size_t next = 0;
    std::u16string out;
    size_t i = 0;
    while (i < f.size()) {
        if (f[i] != u'%') {
            out += f[i++];
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        // A conversion: %[flags][width][.precision][h|l|ll]conv
        const size_t start = i++;
        std::string flags;
        while (i < f.size() && (f[i] == u'-' || f[i] == u'+' || f[i] == u' ' || f[i] == u'0' || f[i] == u'#'))
            flags += char(f[i++]);
        int width = -1, precision = -1;
        bool ok = ReadNumber(f, i, width);
        if (ok && i < f.size() && f[i] == u'.') {
            ++i;
            ok = ReadNumber(f, i, precision);
            // A dot without digits means precision 0, so "%.s" yields an empty text.
            if (precision < 0) precision = 0;
        }
        while (ok && i < f.size() && (f[i] == u'h' || f[i] == u'l')) ++i;
        const char16_t conv = ok && i < f.size() ? f[i] : u'\0';
        const bool numeric = conv == u'd' || conv == u'i' || conv == u'u' || conv == u'x' || conv == u'X';
        const bool textual = conv == u's' || conv == u'S';
        if (!ok || next >= args.size() || (!numeric && !textual) || args[next].isText != textual) {
            // Left as written; the text goes on after the percent sign.
            out += f[start];
            // The rest of the conversion is then copied as ordinary text. With "%s: %d" and the
            // single number 5, next stays 0 at the %s and the result is "%s: 5".
            i = start + 1;
            continue;
        }
        ++i;
        const SafeFormatArg& arg = args[next++];
        if (textual) {
            std::u16string body = arg.text;
            if (precision >= 0 && size_t(precision) < body.size()) body.resize(size_t(precision));
            Pad(out, body, width, flags.find('-') != std::string::npos);
            continue;
        }
        std::string spec = "%" + flags;
        if (width >= 0) spec += std::to_string(width);
        if (precision >= 0) {
            spec += '.';
            spec += std::to_string(precision);
        }
        // The argument is passed as long long, so the size must be ll whatever h or l the text
        // had.
        spec += "ll";
        spec += char(conv == u'i' ? u'd' : conv);
        // Width and precision end at 999, so a number with its sign or prefix fits.
        char buffer[1200];
        std::snprintf(buffer, sizeof buffer, spec.c_str(), (long long)arg.number);
        for (const char* p = buffer; *p; ++p) out += char16_t(static_cast<unsigned char>(*p));
    }
    return out;
}

} // namespace bl
