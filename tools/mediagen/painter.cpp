/*
 * Provides the steps for drawing soft-edged shapes and text into a floating-point picture. A
 * distance function tells how far a pixel lies from an edge, Cover turns that into a share of the
 * pixel, and Canvas::Blend lays a colour over it with that share. Text fits the same chain:
 * TextStrokes turns letters into line segments and NearestStroke gives the distance to the closest
 * one, leaving the pen's width to the caller. Values stay floats until ToImage rounds them to
 * bytes.
 */
#include "tools/mediagen/painter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace mediagen {
namespace {

// Strokes of each character on a 4 x 6 grid (y down): polylines split by '|'.
const char* Glyph(char c) {
    // Each string lists x y pairs, and a polyline of n points draws n - 1 strokes: L, "0 0 0 6 4
    // 6", is a stem and a foot. Lower-case letters have no case here and come out as the question
    // mark.
    switch (c) {
        case 'A': return "0 6 0 2 2 0 4 2 4 6|0 4 4 4";
        case 'B': return "0 0 0 6 3 6 4 5 4 4 3 3 0 3|0 0 3 0 4 1 4 2 3 3";
        case 'C': return "4 0 1 0 0 1 0 5 1 6 4 6";
        case 'D': return "0 0 0 6 2 6 4 4 4 2 2 0 0 0";
        case 'E': return "4 0 0 0 0 6 4 6|0 3 3 3";
        case 'F': return "4 0 0 0 0 6|0 3 3 3";
        case 'G': return "4 1 3 0 1 0 0 1 0 5 1 6 3 6 4 5 4 3 2 3";
        case 'H': return "0 0 0 6|4 0 4 6|0 3 4 3";
        case 'I': return "1 0 3 0|2 0 2 6|1 6 3 6";
        case 'J': return "4 0 4 5 3 6 1 6 0 5";
        case 'K': return "0 0 0 6|4 0 0 4|1 3 4 6";
        case 'L': return "0 0 0 6 4 6";
        case 'M': return "0 6 0 0 2 3 4 0 4 6";
        case 'N': return "0 6 0 0 4 6 4 0";
        case 'O': return "1 0 3 0 4 1 4 5 3 6 1 6 0 5 0 1 1 0";
        case 'P': return "0 6 0 0 3 0 4 1 4 2 3 3 0 3";
        case 'Q': return "1 0 3 0 4 1 4 5 3 6 1 6 0 5 0 1 1 0|2 4 4 6";
        case 'R': return "0 6 0 0 3 0 4 1 4 2 3 3 0 3|2 3 4 6";
        case 'S': return "4 1 3 0 1 0 0 1 0 2 1 3 3 3 4 4 4 5 3 6 1 6 0 5";
        case 'T': return "0 0 4 0|2 0 2 6";
        case 'U': return "0 0 0 5 1 6 3 6 4 5 4 0";
        case 'V': return "0 0 2 6 4 0";
        case 'W': return "0 0 1 6 2 3 3 6 4 0";
        case 'X': return "0 0 4 6|4 0 0 6";
        case 'Y': return "0 0 2 3 4 0|2 3 2 6";
        case 'Z': return "0 0 4 0 0 6 4 6";
        case '0': return "1 0 3 0 4 1 4 5 3 6 1 6 0 5 0 1 1 0|0 5 4 1";
        case '1': return "1 1 2 0 2 6|1 6 3 6";
        case '2': return "0 1 1 0 3 0 4 1 4 2 0 6 4 6";
        case '3': return "0 0 4 0 2 2 3 2 4 3 4 5 3 6 1 6 0 5";
        case '4': return "3 6 3 0 0 4 4 4";
        case '5': return "4 0 0 0 0 3 3 3 4 4 4 5 3 6 0 6";
        case '6': return "3 0 1 0 0 1 0 5 1 6 3 6 4 5 4 4 3 3 0 3";
        case '7': return "0 0 4 0 1 6";
        case '8': return "1 0 3 0 4 1 4 2 3 3 1 3 0 4 0 5 1 6 3 6 4 5 4 4 3 3|1 3 0 2 0 1 1 0";
        case '9': return "4 3 1 3 0 2 0 1 1 0 3 0 4 1 4 5 3 6 1 6";
        // No strokes, yet the character still takes its full width in TextStrokes.
        case ' ': return "";
        // The dot is a stroke of no length. Its point is given twice because a single point would
        // produce no segment.
        case '!': return "2 0 2 4|2 6 2 6";
        case '+': return "2 1 2 5|0 3 4 3";
        case '-': return "0 3 4 3";
        // An arrow up; a "V" points down.
        case '^': return "0 6 2 0 4 6";
        default: return "0 1 1 0 3 0 4 1 4 2 2 3 2 4|2 6 2 6"; // '?'
    }
}

} // namespace

// t is not clamped: 0 gives a, 1 gives b, and values outside go beyond them. From 0.2 to 0.6 at t
// 0.25 a channel becomes 0.3.
Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Scale(Colour c, float f) {
    return {c.r * f, c.g * f, c.b * f};
}
Colour Grey(Colour c) {
    // The weights add up to 1, so white stays white; pure green becomes 0.59.
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {l, l, l};
}

// On failure out keeps its old value, as it is written only after all six digits are read.
bool ParseColour(const std::string& hex, Colour& out) {
    if (hex.size() != 6) return false;
    float v[3];
    for (int i = 0; i < 3; ++i) {
        int byte = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = hex[size_t(i * 2 + k)];
            int d = -1;
            if (c >= '0' && c <= '9') d = c - '0';
            if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            if (d < 0) return false;
            // The first digit is the high one: "8F" gives 8 * 16 + 15 = 143, about 0.56 after the
            // division by 255.
            byte = byte * 16 + d;
        }
        v[i] = float(byte) / 255.0f;
    }
    out = {v[0], v[1], v[2]};
    return true;
}

Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mRgba(size_t(width) * size_t(height) * 4, 0.0f) {}

void Canvas::Blend(int x, int y, Colour c, float a) {
    // Pixels outside the canvas are ignored, so callers may run over an edge. Turning away a
    // coverage of zero or less also keeps outA above zero for the division below.
    if (a <= 0 || x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
    a = std::min(a, 1.0f);
    float* p = &mRgba[(size_t(y) * size_t(mWidth) + size_t(x)) * 4];
    // Colours are not premultiplied, so the sum is divided by the new alpha. Red at 0.5 on an
    // empty pixel stays full red with alpha 0.5; on opaque blue it gives half red, half blue with
    // alpha 1.
    const float outA = a + p[3] * (1 - a);
    auto ch = [&](float src, float dst) { return (src * a + dst * p[3] * (1 - a)) / outA; };
    p[0] = ch(c.r, p[0]), p[1] = ch(c.g, p[1]), p[2] = ch(c.b, p[2]);
    // Must come last, because ch reads the old alpha for all three colours.
    p[3] = outA;
}

Image Canvas::ToImage() const {
    Image out(mWidth, mHeight);
    for (size_t i = 0; i < mRgba.size(); ++i)
        out.rgba[i] = uint8_t(std::lround(std::clamp(mRgba[i], 0.0f, 1.0f) * 255));
    return out;
}

// The edge is one pixel wide around distance 0: -0.5 or less gives 1, 0 gives 0.5, and 0.5 or more
// gives 0.
float Cover(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

float RoundRectDistance(float px, float py, float cx, float cy, float hx, float hy, float radius) {
    // Measures from the rectangle shrunk by the radius, which should not exceed hx or hy. With
    // half sizes 10 and 5 and radius 2, the point 12 right of the centre has qx 4 and qy -3, so
    // its distance is 4 - 2 = 2; the centre itself gives -3 - 2 = -5.
    const float qx = std::fabs(px - cx) - (hx - radius), qy = std::fabs(py - cy) - (hy - radius);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SegmentDistance(const Segment& s, float px, float py) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float len2 = dx * dx + dy * dy;
    // A segment of no length takes t 0 and is measured as a point, which the dot of '!' relies on.
    float t = len2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = s.x0 + t * dx - px, ey = s.y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

float PolygonDistance(const float (*points)[2], int count, float px, float py) {
    bool inside = false;
    float edge = 1e9f;
    // j trails i and starts at the last point, so the closing edge is included without repeating
    // the first point.
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const float* a = points[i];
        const float* b = points[j];
        // Counts the edges crossed by a ray towards +x; an odd number means inside. The first test
        // passes only if the ends lie on different sides of py, so the divisor cannot be zero.
        if ((a[1] > py) != (b[1] > py) && px < (b[0] - a[0]) * (py - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
        edge = std::min(edge, SegmentDistance({a[0], a[1], b[0], b[1]}, px, py));
    }
    return inside ? -edge : edge;
}

// The strokes of text laid out centred in a box (left, top, width, height).
std::vector<Segment> TextStrokes(const std::string& text, float left, float top, float width, float height) {
    const float n = float(text.size());
    // A character is 4 wide, 6 high, with 2 between characters; short texts stay at the
    // size of three letters, so that every stroke looks alike.
    const float scale = std::min({width / (n * 4 + (n - 1) * 2), height / 6, width / 16});
    // Three letters need 3 * 4 + 2 * 2 = 16 units, hence width / 16 above. "AB" in a 64 x 64 box
    // gets scale 4, uses 40 of the width and starts 12 from the left and 20 from the top.
    const float used = scale * (n * 4 + (n - 1) * 2);
    const float x0 = left + (width - used) / 2, y0 = top + (height - 6 * scale) / 2;
    std::vector<Segment> out;
    for (size_t i = 0; i < text.size(); ++i) {
        const float gx = x0 + float(i) * 6 * scale;
        std::string strokes = Glyph(text[i]);
        std::replace(strokes.begin(), strokes.end(), '|', '\n');
        std::istringstream lines(strokes);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream pts(line);
            std::vector<float> v;
            for (float f; pts >> f;) v.push_back(f);
            // Steps by one point, so the end of each stroke is the start of the next.
            for (size_t p = 0; p + 3 < v.size(); p += 2)
                out.push_back(
                    {gx + v[p] * scale, y0 + v[p + 1] * scale, gx + v[p + 2] * scale, y0 + v[p + 3] * scale});
        }
    }
    return out;
}

float NearestStroke(const std::vector<Segment>& strokes, float px, float py) {
    // Without strokes this large value is returned, for which Cover gives 0, so blank text paints
    // nothing.
    float best = 1e9f;
    for (const Segment& s : strokes) best = std::min(best, SegmentDistance(s, px, py));
    return best;
}

} // namespace mediagen
