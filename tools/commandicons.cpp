/*
 * Draws button and cursor images pixel by pixel on the CPU and writes them as DDS files. A
 * command's name alone decides its look: GroupColour picks the tile or chip colour and
 * Abbreviation the text. DrawIcon and DrawCursor measure each pixel's signed distance to the
 * shapes, Cover turns that into an alpha, and Image::Blend stacks the layers from back to front.
 * ToDDS then packs the floats into bytes, which WriteAll saves through Write. Nothing is kept
 * between calls, so the same name and state give the same bytes.
 */
#include "tools/commandicons.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace commandicons {
namespace {

// Channels run from 0 to 1, but a lightened colour may go above 1; ToDDS clamps it at the end.
struct Colour {
    float r, g, b;
};

Colour Mix(Colour a, Colour b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Scale(Colour c, float f) {
    return {c.r * f, c.g * f, c.b * f};
}
Colour Grey(Colour c) {
    // The weights add up to 1, so white stays white and a grey keeps its value.
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {l, l, l};
}

// The kind of work a command belongs to, found from words of its name; the first rule
// that matches wins, so the more telling words come first.
Colour GroupColour(const std::string& name) {
    struct Rule {
        const char* words;
        Colour colour;
    };
    // Adjacent literals join into one string, so the space after "Barrier" is what keeps it apart
    // from "Road".
    static const Rule rules[] = {
        {"Fire Extinguish Cool Water Hose Cannon Chain Axe Shears Jumppad Smoke Basket Gloves",
         {0.78f, 0.16f, 0.12f}},
        {"Aim Shot Shoot Weapon Arrest Handcuffs Halt Redirect Negotiate Dog Flash Megaphone Barrier "
         "Road Lead Police Catch Drone Throw Ask DriveAway",
         {0.13f, 0.32f, 0.72f}},
        {"Heal Victim Person Evacuate", {0.15f, 0.6f, 0.3f}},
        {"Crane Rope Lift Pull Repair Install Engineer Planate Vehicle Load Light Ship Dive Equipment",
         {0.85f, 0.6f, 0.1f}},
    };
    for (const Rule& rule : rules) {
        // Words match anywhere in the name and by case: "ShipUpWater" turns red through "Water"
        // before "Ship" in the last rule is tried, while "Mask" would not match "Ask".
        std::istringstream words(rule.words);
        for (std::string word; words >> word;)
            if (name.find(word) != std::string::npos) return rule.colour;
    }
    return {0.3f, 0.42f, 0.5f}; // moving, entering, general orders
}

// Strokes of each character on a 4 x 6 grid (y down): polylines split by '|'.
const char* Glyph(char c) {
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
        // Read as points (0,0), (0,6), (4,6): down the left side, then right along the bottom.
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
        // Lower-case letters and punctuation end up here too. The dot is a stroke from a point to
        // itself, which Distance measures as a round spot.
        default: return "0 1 1 0 3 0 4 1 4 2 2 3 2 4|2 6 2 6"; // '?'
    }
}

struct Segment {
    float x0, y0, x1, y1;
};

// The strokes of text laid out centred in a box (left, top, width, height).
std::vector<Segment> TextStrokes(const std::string& text, float left, float top, float width, float height) {
    const float n = float(text.size());
    // A character is 4 wide, 6 high, with 2 between characters; short texts stay at the
    // size of three letters, so that every stroke looks alike.
    const float scale = std::min({width / (n * 4 + (n - 1) * 2), height / 6, width / 16});
    // In DrawIcon's box of 46 x 28, two or three letters get scale 46 / 16 = 2.875 and four get 46
    // / 22 = 2.09. Two letters then use 28.75 of the 46, and the rest is split between the sides.
    const float used = scale * (n * 4 + (n - 1) * 2);
    const float x0 = left + (width - used) / 2, y0 = top + (height - 6 * scale) / 2;
    std::vector<Segment> out;
    for (size_t i = 0; i < text.size(); ++i) {
        const float gx = x0 + float(i) * 6 * scale;
        std::string strokes = Glyph(text[i]);
        // getline splits at line ends, so each polyline becomes a line of its own and no segment
        // joins two strokes.
        std::replace(strokes.begin(), strokes.end(), '|', '\n');
        std::istringstream lines(strokes);
        for (std::string line; std::getline(lines, line);) {
            std::istringstream pts(line);
            std::vector<float> v;
            for (float f; pts >> f;) v.push_back(f);
            // Steps by one point, not two, since each segment starts where the last one ended. A
            // lone point would give no segment, which is why the dot in '?' names its point twice.
            for (size_t p = 0; p + 3 < v.size(); p += 2)
                out.push_back(
                    {gx + v[p] * scale, y0 + v[p + 1] * scale, gx + v[p + 2] * scale, y0 + v[p + 3] * scale});
        }
    }
    return out;
}

float Distance(const Segment& s, float px, float py) {
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const float len2 = dx * dx + dy * dy;
    // Projects the point onto the line; the clamp below keeps the nearest spot between the ends,
    // which gives strokes round caps. A segment of no length takes t = 0 instead of dividing by
    // zero.
    float t = len2 > 0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = s.x0 + t * dx - px, ey = s.y0 + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

float NearestStroke(const std::vector<Segment>& strokes, float px, float py) {
    // Without strokes this large distance is returned, and Cover makes it 0.
    float best = 1e9f;
    for (const Segment& s : strokes) best = std::min(best, Distance(s, px, py));
    return best;
}

// How much of a pixel a shape covers whose edge is at distance d (negative: inside).
float Cover(float d) {
    // A ramp one pixel wide across the edge: d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives
    // 0.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

struct Image {
    int size;
    std::vector<float> rgba; // 0..1, straight alpha
    explicit Image(int s) : size(s), rgba(size_t(s) * size_t(s) * 4, 0.0f) {}
    void Blend(int x, int y, Colour c, float a) {
        // Besides saving work, this keeps outA above zero; on a still empty pixel the division
        // below would be 0 / 0.
        if (a <= 0) return;
        float* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
        const float outA = a + p[3] * (1 - a);
        auto ch = [&](float src, float dst) { return (src * a + dst * p[3] * (1 - a)) / outA; };
        p[0] = ch(c.r, p[0]), p[1] = ch(c.g, p[1]), p[2] = ch(c.b, p[2]);
        // Alpha is stored last because ch reads the old p[3] for all three colours.
        p[3] = outA;
    }
};

std::vector<uint8_t> ToDDS(const Image& image) {
    const uint32_t n = uint32_t(image.size);
    // 128 is the 4-byte magic and the 124-byte header, so a 64-pixel icon takes 128 + 64 * 64 * 4
    // = 16512 bytes. Fields not put below stay zero.
    std::vector<uint8_t> out(128 + size_t(n) * n * 4, 0);
    // Writes the low byte first whatever the host's byte order; offsets count from the start of
    // the file, magic included.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    std::memcpy(out.data(), "DDS ", 4);
    put(4, 124);
    put(8, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000); // caps, height, width, pitch, pixel format
    put(12, n);
    put(16, n);
    put(20, n * 4);
    put(76, 32);
    put(80, 0x40 | 0x1); // colour masks with alpha
    put(88, 32);
    put(92, 0x00FF0000);
    put(96, 0x0000FF00);
    put(100, 0x000000FF);
    put(104, 0xFF000000);
    put(108, 0x1000);
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (size_t i = 0; i < size_t(n) * n; ++i) {
        const float* p = &image.rgba[i * 4];
        uint8_t* d = &out[128 + i * 4];
        // The masks above place blue in the lowest byte, so red and blue swap places on the way
        // from RGBA.
        d[0] = byte(p[2]), d[1] = byte(p[1]), d[2] = byte(p[0]), d[3] = byte(p[3]);
    }
    return out;
}

// A rounded tile with a light top edge, a dark rim and the text in white with a dark outline.
std::vector<uint8_t> DrawIcon(Colour base, const std::string& text, State state) {
    Colour tile = base, ink = {1, 1, 1}, rim = Scale(base, 0.45f);
    float shift = 0;
    switch (state) {
        case State::Normal: break;
        case State::Disabled:
            // The grey is pulled 40% towards mid grey, so groups of different brightness look more
            // alike when disabled.
            tile = Mix(Grey(base), {0.5f, 0.5f, 0.5f}, 0.4f);
            rim = Scale(tile, 0.6f);
            ink = {0.75f, 0.75f, 0.75f};
            break;
        case State::Over:
            tile = Mix(base, {1, 1, 1}, 0.3f);
            rim = Mix(rim, {1, 1, 1}, 0.5f);
            break;
        case State::Down:
            tile = Scale(base, 0.7f);
            rim = Scale(base, 0.3f);
            ink = {0.9f, 0.9f, 0.9f};
            // Only the text moves down; the tile keeps its place.
            shift = 1.5f;
            break;
    }
    const int size = kIconSize;
    Image image(size);
    // The edge lies 31 from the centre, one pixel inside the image, which leaves room for its soft
    // border.
    const float half = float(size) / 2, radius = 10, inner = half - 1;
    const std::vector<Segment> strokes = TextStrokes(text, 9, 18 + shift, float(size) - 18, float(size) - 36);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Signed distance to the rounded square.
            const float qx = std::fabs(px - half) - (inner - radius),
                        qy = std::fabs(py - half) - (inner - radius);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            // Negative inside, zero on the edge. At (63, 32) qx is 31 - 21 = 10, so d = 10 - 10 =
            // 0; the corner pixel at (0.5, 0.5) gets about 4.8 and stays transparent.
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
            // Cover is 0 from d = 0.5 on and the text lies well inside the tile, so skipping here
            // loses nothing and saves the search through the strokes.
            if (d > 1) continue;
            // Lighter towards the top.
            const float light = 1.15f - 0.3f * py / float(size);
            // The order matters, as each layer covers the one before: the whole shape in rim
            // colour, the tile 3 pixels further in so that a rim stays visible, the text's
            // outline, then the text.
            image.Blend(x, y, Scale(rim, 1), Cover(d));
            image.Blend(x, y, Scale(tile, light), Cover(d + 3));
            const float s = NearestStroke(strokes, px, py);
            // The outline reaches 3.2 from the stroke's middle and the ink 1.7, leaving 1.5 of
            // dark around it; the second factor keeps the outline off the rim.
            image.Blend(x, y, Scale(rim, 0.6f), Cover(s - 3.2f) * Cover(d + 3));
            image.Blend(x, y, ink, Cover(s - 1.7f));
        }
    return ToDDS(image);
}

// An arrow pointing up and left with a black rim; with a chip of the group's colour below right.
std::vector<uint8_t> DrawCursor(const Colour* chip) {
    const int size = kCursorSize;
    Image image(size);
    const float arrow[][2] = {{1.5f, 1.5f},   {1.5f, 21},    {6, 16.5f},    {9.5f, 24},
                              {12.5f, 22.5f}, {9.5f, 15.5f}, {15.5f, 15.5f}};
    const int corners = int(std::size(arrow));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            if (chip) {
                // A rounded square of half-width 5 + 2 = 7 around (24, 24), from 17 to 31; its
                // dark border adds one pixel and so ends at the image's edge, 32.
                const float qx = std::fabs(px - 24) - 5, qy = std::fabs(py - 24) - 5;
                const float d =
                    std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - 2;
                image.Blend(x, y, {0.1f, 0.1f, 0.1f}, Cover(d - 1));
                image.Blend(x, y, *chip, Cover(d));
            }
            bool inside = false;
            float edge = 1e9f;
            // j trails i by one and starts at the last corner, so the outline closes itself.
            for (int i = 0, j = corners - 1; i < corners; j = i++) {
                const float* a = arrow[i];
                const float* b = arrow[j];
                // Even-odd test: each edge crossed to the right of the pixel flips inside. The
                // first condition drops horizontal edges, so the division never meets a zero
                // height.
                if ((a[1] > py) != (b[1] > py) && px < (b[0] - a[0]) * (py - a[1]) / (b[1] - a[1]) + a[0])
                    inside = !inside;
                edge = std::min(edge, Distance({a[0], a[1], b[0], b[1]}, px, py));
            }
            const float d = inside ? -edge : edge;
            // Drawn after the chip, so the arrow lies on top. Black reaches 1 pixel outside the
            // outline and white starts 0.8 inside it, which makes a rim of about 1.8.
            image.Blend(x, y, {0, 0, 0}, Cover(d - 1));
            image.Blend(x, y, {1, 1, 1}, Cover(d + 0.8f));
        }
    return ToDDS(image);
}

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& data, std::string* error) {
    std::error_code ec;
    // With an error code this does not throw; a folder that could not be made shows up as a failed
    // fopen.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can first show here.
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok && error) *error = "cannot write " + path.string();
    return ok;
}

} // namespace

std::string Abbreviation(const std::string& name) {
    std::string out;
    // The cast matters: isupper and its kin are undefined for negative char values. "ShipUpWater"
    // gives "SUW".
    for (char c : name)
        if (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)))
            out += c;
    // One word: its first letters instead.
    if (out.size() < 2) {
        // Drops a capital already found, since the loop collects the whole name again.
        out.clear();
        for (char c : name)
            if (std::isalnum(static_cast<unsigned char>(c)))
                out += char(std::toupper(static_cast<unsigned char>(c)));
        // "Cool" stays "COOL", while "Extinguish" is cut to "EXT".
        if (out.size() > 4) out.resize(3);
    }
    if (out.size() > 4) out.resize(4);
    // A name without letters or digits still yields a text, so TextStrokes gets at least one
    // character.
    return out.empty() ? "?" : out;
}

std::vector<uint8_t> MakeIcon(const std::string& name, State state) {
    return DrawIcon(GroupColour(name), Abbreviation(name), state);
}

std::vector<uint8_t> MakeCursor(const std::string& name) {
    const Colour chip = GroupColour(name);
    return DrawCursor(&chip);
}

std::vector<uint8_t> MakeMissingIcon() {
    // "?" has no case of its own in Glyph and is drawn by its default.
    return DrawIcon({0.45f, 0.45f, 0.45f}, "?", State::Normal);
}

std::vector<uint8_t> MakeMissingCursor() {
    return DrawCursor(nullptr);
}

bool WriteAll(const std::string& folder, const std::vector<std::string>& names, std::string* error) {
    const std::filesystem::path commands = std::filesystem::path(folder) / "gui/Icons/Commands";
    const std::filesystem::path cursors = std::filesystem::path(folder) / "gui/Icons/Cursor";
    // The two stand-alone images come first, so they are written even when names is empty.
    if (!Write(commands / "missing.dds", MakeMissingIcon(), error)) return false;
    if (!Write(cursors / "missing.dds", MakeMissingCursor(), error)) return false;
    struct Variant {
        const char* suffix;
        State state;
    };
    const Variant variants[] = {
        {"", State::Normal}, {"_disabled", State::Disabled}, {"_over", State::Over}, {"_down", State::Down}};
    // Each name makes five files, such as "btn_action-Cool_over.dds" and "cur_Cool.dds". A
    // repeated name rewrites the same files with the same bytes, and after a failure those already
    // written stay.
    for (const std::string& name : names) {
        for (const Variant& v : variants)
            if (!Write(commands / ("btn_action-" + name + v.suffix + ".dds"), MakeIcon(name, v.state), error))
                return false;
        if (!Write(cursors / ("cur_" + name + ".dds"), MakeCursor(name), error)) return false;
    }
    return true;
}

} // namespace commandicons
