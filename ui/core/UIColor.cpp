/*
 * Converts UI colours between bytes, floats and text, leaving the parsing of text to BLColor.
 */
#include "ui/core/UIColor.h"

#include <cmath>
#include <cstdio>

uint8_t UIColor::FromFloat(float v) {
    const float scaled = std::floor(v * 255.999f);
    // The negated test also sends NaN to 0; 0.5 becomes 127 and 1.0 becomes 255.
    if (!(scaled > 0.0f)) return 0;
    return scaled >= 255.0f ? 255 : uint8_t(scaled);
}

void UIColor::FromString(const char* text) {
    BLColor c;
    c.FromString(text ? text : "");
    Set(c.r, c.g, c.b, c.a);
}

void UIColor::FromWideString(const char16_t* text) {
    BLColor c;
    c.FromString(text ? text : u"");
    Set(c.r, c.g, c.b, c.a);
}

BLString UIColor::ToString() const {
    // The longest form, rrggbb:aa, takes 10 bytes with its terminator.
    char buffer[16];
    if (a == 255)
        std::snprintf(buffer, sizeof buffer, "%02x%02x%02x", r, g, b);
    else
        std::snprintf(buffer, sizeof buffer, "%02x%02x%02x:%02x", r, g, b, a);
    return BLString(buffer);
}
