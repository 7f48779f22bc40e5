/*
 * Expands printf-style formats into narrow or wide strings by walking the format and taking
 * arguments in step with it. FormatNarrow and FormatWide collect their arguments and hand them to
 * AppendFormatV, which runs FormatImpl on a copy of the list. FormatImpl copies plain text, parses
 * each conversion into a Conversion and fetches the argument of the type it implies. Numbers go
 * through AppendNumber, which leaves the digits to snprintf, while text and characters are
 * converted to the output width and padded by AppendPadded. Output is appended, so text already in
 * the string stays.
 */
#include "re_dodeziz/format.h"

#include "platform/os/text.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <locale.h>

namespace bl {
namespace {

// The C locale, used around every snprintf of a number so that a locale set
// elsewhere in the program never changes the decimal point.
locale_t CLocale() {
    // Created on first use and kept for the rest of the run, so formatting a number does not build
    // a locale each time.
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

// Switches the locale of the calling thread alone and puts the previous one back on scope exit,
// including the early returns in AppendNumber.
struct LocaleScope {
    locale_t old;
    LocaleScope() : old(uselocale(CLocale())) {}
    ~LocaleScope() { uselocale(old); }
};

// The argument size named by the length modifier. None means int, double or the format's default
// text width; Wide matters only for text and characters, BigL only for floating point.
enum class Size { None, HH, H, L, LL, J, Z, T, BigL, Wide };

// One parsed conversion. A width or precision of -1 means not given, which differs from 0: "%.0f"
// prints no decimals, while "%f" leaves snprintf its default of six.
struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = -1;
    int precision = -1;
    Size size = Size::None;
    char conv = 0;
};

template <typename Ch>
void Widen(std::basic_string<Ch>& out, const char* ascii, std::size_t n) {
    // Going through unsigned char keeps a byte of 0x80 or above from being sign-extended into a
    // wide unit.
    for (std::size_t i = 0; i < n; ++i) out.push_back(Ch(static_cast<unsigned char>(ascii[i])));
}

// Runs snprintf for one number with the given conversion (its
// letter and length modifier already chosen by the caller) and appends the
// ASCII result.
template <typename Ch, typename V>
void AppendNumber(std::basic_string<Ch>& out, const Conversion& s, const char* lengthMod, char conv,
                  V value) {
    // The format is rebuilt in narrow characters, with width and precision passed as '*'
    // arguments. "%-8.3f" becomes "%-*.*f" with 8 and 3. At most 13 characters are needed: '%',
    // five flags, '*', ".*", two modifier letters, the conversion letter and the terminator.
    char fmt[32];
    int k = 0;
    fmt[k++] = '%';
    if (s.left) fmt[k++] = '-';
    if (s.plus) fmt[k++] = '+';
    if (s.space) fmt[k++] = ' ';
    if (s.alt) fmt[k++] = '#';
    if (s.zero) fmt[k++] = '0';
    if (s.width >= 0) fmt[k++] = '*';
    if (s.precision >= 0) {
        fmt[k++] = '.';
        fmt[k++] = '*';
    }
    for (const char* m = lengthMod; *m; ++m) fmt[k++] = *m;
    fmt[k++] = conv;
    fmt[k] = 0;
    int w = s.width >= 0 ? s.width : 0;
    int p = s.precision >= 0 ? s.precision : 0;
    char small[128];
    int n;
    // The argument list must match the '*' marks written above, hence one call for each
    // combination of width and precision.
    auto run = [&](char* buf, std::size_t size) {
        if (s.width >= 0 && s.precision >= 0) return std::snprintf(buf, size, fmt, w, p, value);
        if (s.width >= 0) return std::snprintf(buf, size, fmt, w, value);
        if (s.precision >= 0) return std::snprintf(buf, size, fmt, p, value);
        return std::snprintf(buf, size, fmt, value);
    };
    {
        LocaleScope scope;
        n = run(small, sizeof small);
        // A failed snprintf appends nothing.
        if (n < 0) return;
        if (std::size_t(n) < sizeof small) {
            Widen(out, small, std::size_t(n));
            return;
        }
        // snprintf returns the full length even when it cuts the text, so a second run into a
        // buffer of n + 1 fits exactly. "%f" with 1e300 needs 308 characters and takes this path.
        std::string big(std::size_t(n) + 1, '\0');
        run(big.data(), big.size());
        Widen(out, big.data(), std::size_t(n));
    }
}

// Appends text of another or the same width, with precision (maximum source
// units) and width (padding with spaces, or zeros with the '0' flag as the
// Microsoft runtime does).
template <typename Ch>
void AppendPadded(std::basic_string<Ch>& out, const Conversion& s, const std::basic_string<Ch>& text) {
    // Padding counts output units after the precision has cut the text: "%5.2s" with "abc" gives
    // three spaces and "ab". Text longer than the width is not shortened.
    std::size_t pad =
        s.width > 0 && std::size_t(s.width) > text.size() ? std::size_t(s.width) - text.size() : 0;
    // The '0' flag counts only for right-aligned text, since zeros after the text would change
    // what it says.
    if (!s.left) out.append(pad, Ch(s.zero ? '0' : ' '));
    out += text;
    if (s.left) out.append(pad, Ch(' '));
}

template <typename Ch>
std::basic_string<Ch> FromNarrow(const char* p, int precision) {
    std::basic_string<Ch> r;
    // A negative precision means no limit; otherwise copying stops at the terminator or the limit,
    // whichever comes first.
    for (int i = 0; p[i] && (precision < 0 || i < precision); ++i) {
        if constexpr (sizeof(Ch) == 1)
            r.push_back(p[i]);
        else
            r.push_back(os::Cp1252ToWide(static_cast<unsigned char>(p[i])));
    }
    return r;
}

template <typename Ch>
std::basic_string<Ch> FromWide(const char16_t* p, int precision) {
    std::basic_string<Ch> r;
    // Converts unit by unit, so a surrogate pair counts as two towards the precision and is not
    // joined into one character.
    for (int i = 0; p[i] && (precision < 0 || i < precision); ++i) {
        if constexpr (sizeof(Ch) == 1)
            r.push_back(os::WideToCp1252(p[i]));
        else
            r.push_back(p[i]);
    }
    return r;
}

// The caller must supply arguments that match the conversions in type and order, because va_arg
// cannot check them. Each argument has to be consumed with the type it was passed as, or the
// following ones are read wrongly.
template <typename Ch>
void FormatImpl(std::basic_string<Ch>& out, const Ch* f, va_list args) {
    constexpr bool kWide = sizeof(Ch) != 1;
    if (!f) return;
    while (*f) {
        if (*f != Ch('%')) {
            const Ch* start = f;
            while (*f && *f != Ch('%')) ++f;
            out.append(start, std::size_t(f - start));
            continue;
        }
        // Remembered so that an unknown or unfinished conversion can be copied out as it was
        // written.
        const Ch* convStart = f;
        ++f;
        if (*f == Ch('%')) {
            out.push_back(Ch('%'));
            ++f;
            continue;
        }
        Conversion s;
        // Flags may come in any order and may repeat; a '0' here is a flag, so the width starts at
        // the first other digit.
        for (;; ++f) {
            if (*f == Ch('-'))
                s.left = true;
            else if (*f == Ch('+'))
                s.plus = true;
            else if (*f == Ch(' '))
                s.space = true;
            else if (*f == Ch('#'))
                s.alt = true;
            else if (*f == Ch('0'))
                s.zero = true;
            else
                break;
        }
        if (*f == Ch('*')) {
            int w = va_arg(args, int);
            // A negative '*' width means left alignment: -8 acts like "%-8". INT32_MIN has no
            // positive counterpart, so it becomes INT32_MAX instead of overflowing.
            if (w < 0) {
                s.left = true;
                w = w == INT32_MIN ? INT32_MAX : -w;
            }
            s.width = w;
            ++f;
        } else {
            while (*f >= Ch('0') && *f <= Ch('9')) {
                if (s.width < 0) s.width = 0;
                // Once the value reaches 100000 further digits are skipped, which holds it to
                // 999999 at most and prevents overflow.
                if (s.width < 100000) s.width = s.width * 10 + int(*f - Ch('0'));
                ++f;
            }
        }
        if (*f == Ch('.')) {
            ++f;
            // A dot without digits means precision 0, as in "%.f".
            s.precision = 0;
            if (*f == Ch('*')) {
                int p = va_arg(args, int);
                // A negative '*' precision counts as not given.
                s.precision = p < 0 ? -1 : p;
                ++f;
            } else {
                while (*f >= Ch('0') && *f <= Ch('9')) {
                    if (s.precision < 100000) s.precision = s.precision * 10 + int(*f - Ch('0'));
                    ++f;
                }
            }
        }
        // Length modifiers, including the Microsoft ones (I, I32, I64, w).
        if (*f == Ch('h')) {
            ++f;
            s.size = Size::H;
            if (*f == Ch('h')) {
                ++f;
                s.size = Size::HH;
            }
        } else if (*f == Ch('l')) {
            ++f;
            s.size = Size::L;
            if (*f == Ch('l')) {
                ++f;
                s.size = Size::LL;
            }
        } else if (*f == Ch('L')) {
            ++f;
            s.size = Size::BigL;
        } else if (*f == Ch('j')) {
            ++f;
            s.size = Size::J;
        } else if (*f == Ch('z')) {
            ++f;
            s.size = Size::Z;
        } else if (*f == Ch('t')) {
            ++f;
            s.size = Size::T;
        } else if (*f == Ch('w')) {
            ++f;
            s.size = Size::Wide;
        } else if (*f == Ch('I')) {
            ++f;
            // The second character is looked at only when the first one matched, so a format
            // ending right after 'I' is not read past its terminator. A bare 'I' means a
            // pointer-sized integer.
            if (f[0] == Ch('6') && f[1] == Ch('4')) {
                f += 2;
                s.size = Size::LL;
            } else if (f[0] == Ch('3') && f[1] == Ch('2')) {
                f += 2;
                s.size = Size::None;
            } else {
                s.size = Size::Z;
            }
        }
        if (!*f) {
            // A format ending inside a conversion: keep the text as written.
            out.append(convStart, std::size_t(f - convStart));
            // Leaves the outer loop, as the terminator has been reached.
            break;
        }
        Ch c = *f++;
        switch (c) {
            case Ch('d'):
            case Ch('i'): {
                long long v;
                switch (s.size) {
                    // Arguments smaller than int arrive as int, so they are fetched as int and
                    // then narrowed: "%hhd" with 300 prints 44. The value is widened to long long
                    // afterwards, so a single "ll" conversion serves all sizes.
                    case Size::HH: v = static_cast<signed char>(va_arg(args, int)); break;
                    case Size::H: v = static_cast<short>(va_arg(args, int)); break;
                    case Size::L: v = va_arg(args, long); break;
                    case Size::LL: v = va_arg(args, long long); break;
                    case Size::J: v = va_arg(args, intmax_t); break;
                    case Size::Z: v = va_arg(args, std::ptrdiff_t); break;
                    case Size::T: v = va_arg(args, std::ptrdiff_t); break;
                    default: v = va_arg(args, int); break;
                }
                AppendNumber(out, s, "ll", 'd', v);
                break;
            }
            case Ch('u'):
            case Ch('x'):
            case Ch('X'):
            case Ch('o'): {
                // Fetched unsigned so that widening adds zeros, not sign bits: "%x" with -1 prints
                // ffffffff, not sixteen f's.
                unsigned long long v;
                switch (s.size) {
                    case Size::HH: v = static_cast<unsigned char>(va_arg(args, unsigned)); break;
                    case Size::H: v = static_cast<unsigned short>(va_arg(args, unsigned)); break;
                    case Size::L: v = va_arg(args, unsigned long); break;
                    case Size::LL: v = va_arg(args, unsigned long long); break;
                    case Size::J: v = va_arg(args, uintmax_t); break;
                    case Size::Z: v = va_arg(args, std::size_t); break;
                    case Size::T: v = static_cast<unsigned long long>(va_arg(args, std::ptrdiff_t)); break;
                    default: v = va_arg(args, unsigned); break;
                }
                AppendNumber(out, s, "ll", char(c), v);
                break;
            }
            case Ch('f'):
            case Ch('F'):
            case Ch('e'):
            case Ch('E'):
            case Ch('g'):
            case Ch('G'):
            case Ch('a'):
            case Ch('A'): {
                if (s.size == Size::BigL) {
                    long double v = va_arg(args, long double);
                    AppendNumber(out, s, "L", char(c), v);
                } else {
                    // A float argument has already been promoted to double by the call, so only
                    // 'L' needs another type.
                    double v = va_arg(args, double);
                    AppendNumber(out, s, "", char(c), v);
                }
                break;
            }
            case Ch('p'): {
                // Upper-case hex digits padded to the pointer's width.
                void* p = va_arg(args, void*);
                Conversion ps = s;
                // No "0X" prefix; the precision set below supplies the leading zeros. With 8-byte
                // pointers 0x1234 prints as 0000000000001234, and a given width still pads with
                // spaces.
                ps.alt = false;
                ps.zero = false;
                ps.precision = int(sizeof(void*) * 2);
                AppendNumber(out, ps, "ll", 'X',
                             static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
                break;
            }
            case Ch('c'):
            case Ch('C'): {
                // The lower-case letter means the format's own width and the upper-case letter the
                // other one: in a narrow format 'c' is narrow and 'C' wide, in a wide format the
                // reverse. An explicit h, l or w then overrides this.
                bool wideArg = (c == Ch('c')) == kWide;
                if (s.size == Size::H) wideArg = false;
                if (s.size == Size::L || s.size == Size::Wide) wideArg = true;
                int v = va_arg(args, int);
                std::basic_string<Ch> one;
                if (wideArg) {
                    char16_t w[2] = {char16_t(v), 0};
                    // A zero character would end the conversion at once and vanish, so it is built
                    // directly as one zero unit.
                    one = w[0] ? FromWide<Ch>(w, -1) : std::basic_string<Ch>(1, Ch(0));
                } else {
                    char n[2] = {char(v), 0};
                    one = n[0] ? FromNarrow<Ch>(n, -1) : std::basic_string<Ch>(1, Ch(0));
                }
                AppendPadded(out, s, one);
                break;
            }
            case Ch('s'):
            case Ch('S'): {
                // The same width rule as for characters above.
                bool wideArg = (c == Ch('s')) == kWide;
                if (s.size == Size::H) wideArg = false;
                if (s.size == Size::L || s.size == Size::Wide) wideArg = true;
                std::basic_string<Ch> text;
                if (wideArg) {
                    const char16_t* p = va_arg(args, const char16_t*);
                    // A null pointer prints "(null)", which the precision also cuts: "%.3s" gives
                    // "(nu".
                    text = p ? FromWide<Ch>(p, s.precision) : FromNarrow<Ch>("(null)", s.precision);
                } else {
                    const char* p = va_arg(args, const char*);
                    text = FromNarrow<Ch>(p ? p : "(null)", s.precision);
                }
                AppendPadded(out, s, text);
                break;
            }
            // The argument is still consumed so that later conversions read their own.
            case Ch('n'):
                // Writing through a pointer taken from the arguments is never done.
                (void)va_arg(args, void*);
                break;
            // No argument is taken for the unknown letter, though a '*' before it has already used
            // one.
            default:
                // Unknown conversion: the text stays as written.
                out.append(convStart, std::size_t(f - convStart));
                break;
        }
    }
}

} // namespace

void AppendFormatV(std::string& out, const char* format, va_list args) {
    va_list copy;
    // Working on a copy leaves the caller's list where it was, so the caller can walk it again and
    // still has to end it.
    va_copy(copy, args);
    FormatImpl(out, format, copy);
    va_end(copy);
}

void AppendFormatV(std::u16string& out, const char16_t* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    FormatImpl(out, format, copy);
    va_end(copy);
}

std::string FormatNarrow(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    AppendFormatV(out, format, args);
    va_end(args);
    return out;
}

std::u16string FormatWide(const char16_t* format, ...) {
    std::u16string out;
    va_list args;
    va_start(args, format);
    AppendFormatV(out, format, args);
    va_end(args);
    return out;
}

} // namespace bl
