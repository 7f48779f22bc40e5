#pragma once
// A colour as four bytes R, G, B, A.

#include <cstdint>

class BLColor {
public:
    BLColor() = default;
    // Components in 0..1; each byte = floor(value * 255.999), clamped to 0..255.
    BLColor(float r, float g, float b, float a = 1.0f);
    static BLColor FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

    void Set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }
    void SetAlpha(float alpha);

    // Reads "RRGGBB:AA" in hexadecimal ("%x:%x"); an absent colour part is
    // 0xffffff, an absent alpha 255. R comes from bits 16-23, G 8-15, B 0-7.
    void FromString(const char16_t* text);
    void FromString(const char* text);

    // Per channel product of the bytes, scaled by 1/255.
    void Modulate(const BLColor& other);
    // For each byte in order: byte += floor((target - byte) * k + 0.5).
    void Lerp(const BLColor& target, float k);

    // 0xAARRGGBB.
    uint32_t ToARGB() const { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }
    bool operator==(const BLColor&) const = default;

    uint8_t r = 0, g = 0, b = 0, a = 0;
};
