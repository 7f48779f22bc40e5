/*
 * Builds byte colours from floats or hex text, and multiplies or blends them. Float results are
 * floored and clamped to 0..255, while parsed numbers simply keep their low bytes.
 */
#include "re_dodeziz/color.h"

#include <cmath>

namespace {

uint8_t ToByte(float v) {
    // The factor lets 1.0 reach 255 while 0.5 gives 127.
    float f = std::floor(v * 255.999f);
    if (!(f > 0.0f)) return 0; // also not-a-number
    if (f > 255.0f) return 255;
    return uint8_t(f);
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// One "%x" field: optional blanks, optional sign, optional "0x", hex digits.
// False when no digit is found. The value wraps like the C runtime's 32-bit scan.
template <typename Ch>
bool ScanHex(const Ch*& p, uint32_t& out) {
    const Ch* s = p;
    while (*s == Ch(' ') || *s == Ch('\t')) ++s;
    bool negative = false;
    if (*s == Ch('+') || *s == Ch('-')) negative = *s++ == Ch('-');
    // The prefix is skipped only when a hex digit follows; "0xg" reads as 0 and stops at the x.
    if (s[0] == Ch('0') && (s[1] == Ch('x') || s[1] == Ch('X')) && HexDigit(char16_t(s[2])) >= 0) s += 2;
    uint32_t v = 0;
    int digits = 0;
    for (int d; (d = HexDigit(char16_t(s[0]))) >= 0; ++s, ++digits) v = v * 16 + uint32_t(d);
    if (!digits) return false;
    out = negative ? 0u - v : v;
    p = s;
    return true;
}

template <typename Ch>
void Parse(BLColor& c, const Ch* text) {
    // These stay in force for whatever cannot be read, so null or digitless text gives opaque
    // white. "ff8000:80" gives 255, 128, 0 with alpha 128.
    uint32_t rgb = 0xffffff, alpha = 255;
    if (text) {
        const Ch* p = text;
        if (ScanHex(p, rgb) && *p == Ch(':')) {
            ++p;
            ScanHex(p, alpha);
        }
    }
    c.r = uint8_t(rgb >> 16);
    c.g = uint8_t(rgb >> 8);
    c.b = uint8_t(rgb);
    c.a = uint8_t(alpha);
}

uint8_t Step(uint8_t from, uint8_t to, float k) {
    // Adding 0.5 before the floor rounds to the nearest step: 10 towards 13 at 0.5 gives 12. A k
    // outside 0..1 overshoots until the clamp.
    float v = float(from) + std::floor((float(to) - float(from)) * k + 0.5f);
    if (!(v > 0.0f)) return 0;
    if (v > 255.0f) return 255;
    return uint8_t(v);
}

} // namespace

BLColor::BLColor(float red, float green, float blue, float alpha)
    : r(ToByte(red)), g(ToByte(green)), b(ToByte(blue)), a(ToByte(alpha)) {}

BLColor BLColor::FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    BLColor c;
    c.Set(r, g, b, a);
    return c;
}

void BLColor::SetAlpha(float alpha) {
    a = ToByte(alpha);
}

void BLColor::FromString(const char16_t* text) {
    Parse(*this, text);
}
void BLColor::FromString(const char* text) {
    Parse(*this, text);
}

void BLColor::Modulate(const BLColor& o) {
    // Dividing by 255 makes 255 neutral: 200 by 255 stays 200, and 200 by 128 gives 100.
    r = uint8_t(unsigned(r) * o.r / 255);
    g = uint8_t(unsigned(g) * o.g / 255);
    b = uint8_t(unsigned(b) * o.b / 255);
    a = uint8_t(unsigned(a) * o.a / 255);
}

void BLColor::Lerp(const BLColor& t, float k) {
    r = Step(r, t.r, k);
    g = Step(g, t.g, k);
    b = Step(b, t.b, k);
    a = Step(a, t.a, k);
}
