#pragma once
// The colour of UI elements: red, green, blue and alpha bytes, written in screens as
// "RRGGBB:AA" in hexadecimal.

#include "re_dodeziz/color.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class UIColor {
public:
    uint8_t r = 255, g = 255, b = 255, a = 255;

    void Set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
        r = red, g = green, b = blue, a = alpha;
    }
    void SetRed(uint8_t v) { r = v; }
    void SetGreen(uint8_t v) { g = v; }
    void SetBlue(uint8_t v) { b = v; }
    void SetAlpha(uint8_t v) { a = v; }
    // 0..1; each byte = floor(value x 255.999), held within 0..255.
    void SetRedFloat(float v) { r = FromFloat(v); }
    void SetGreenFloat(float v) { g = FromFloat(v); }
    void SetBlueFloat(float v) { b = FromFloat(v); }
    void SetAlphaFloat(float v) { a = FromFloat(v); }
    void SetFloats(float red, float green, float blue, float alpha) {
        r = FromFloat(red), g = FromFloat(green), b = FromFloat(blue), a = FromFloat(alpha);
    }
    // Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31.
    void SetPacked(uint32_t v) {
        r = uint8_t(v), g = uint8_t(v >> 8), b = uint8_t(v >> 16), a = uint8_t(v >> 24);
    }
    uint32_t GetPacked() const {
        return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    }
    // "RRGGBB:AA"; a missing colour is white, a missing alpha 255.
    void FromString(const char* text);
    void FromWideString(const char16_t* text);
    // "rrggbb" when opaque, else "rrggbb:aa".
    BLString ToString() const;
    void Assign(const UIColor& other) { *this = other; }
    void Clear() { r = g = b = a = 0; }
    bool IsZero() const { return (r | g | b | a) == 0; }
    BLColor ToBLColor() const { return BLColor::FromBytes(r, g, b, a); }
    bool operator==(const UIColor&) const = default;

private:
    static uint8_t FromFloat(float v);
};
