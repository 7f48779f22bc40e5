#include "tools/mediagen/families.h"
#include "tools/mediagen/fe179particles.h"

#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/particles/ParticleEffectTemplate.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "tools/mediagen/commandicons.h"
#include "tools/mediagen/fontwriter.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/painter.h"
#include "tools/mediagen/sources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace mediagen {
namespace {

namespace fs = std::filesystem;

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

bool Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

bool ReadTable(MediaOut& out, const std::string& file, size_t minCells, size_t maxCells,
               std::vector<TableRow>& rows) {
    std::string text, error;
    if (!ReadFile(file, text)) return Fail(out, file + ": cannot read the file");
    if (!ParseTable(file, text, minCells, maxCells, rows, error)) return Fail(out, error);
    return true;
}

// A colour with an optional opacity: "RRGGBB" or "RRGGBB/AA" (hex).
bool ParseColourAlpha(const std::string& cell, Colour& colour, float& alpha) {
    alpha = 1;
    const size_t slash = cell.find('/');
    if (slash == std::string::npos) return ParseColour(cell, colour);
    Colour a;
    if (!ParseColour(cell.substr(slash + 1) + "0000", a)) return false;
    alpha = a.r;
    return ParseColour(cell.substr(0, slash), colour);
}

// A mouse with its left, right or both buttons lit.
Image DrawMouse(bool left, bool right) {
    Canvas canvas(32, 32);
    const Colour body = {0.92f, 0.92f, 0.92f}, lit = {1.0f, 0.55f, 0.1f}, rim = {0.1f, 0.1f, 0.1f};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float d = RoundRectDistance(px, py, 16, 16, 9, 13, 7);
            canvas.Blend(x, y, rim, Cover(d - 1));
            Colour c = body;
            if (py < 14 && ((px < 16 && left) || (px >= 16 && right))) c = lit;
            canvas.Blend(x, y, c, Cover(d));
            // The parting between the buttons and the line under them.
            const float parting =
                std::min(SegmentDistance({16, 3, 16, 14}, px, py), SegmentDistance({7, 14, 25, 14}, px, py));
            canvas.Blend(x, y, rim, Cover(parting - 0.6f) * Cover(d));
        }
    return canvas.ToImage();
}

// A key cap with an arrow pointing up.
Image DrawShiftKey() {
    Canvas canvas(32, 32);
    const float arrow[][2] = {{16, 7}, {24, 16}, {19.5f, 16}, {19.5f, 24}, {12.5f, 24}, {12.5f, 16}, {8, 16}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float d = RoundRectDistance(px, py, 16, 16, 14, 13, 4);
            canvas.Blend(x, y, {0.1f, 0.1f, 0.1f}, Cover(d - 1));
            canvas.Blend(x, y, {0.85f, 0.85f, 0.88f}, Cover(d));
            canvas.Blend(x, y, {0.15f, 0.15f, 0.2f},
                         Cover(PolygonDistance(arrow, int(std::size(arrow)), px, py)));
        }
    return canvas.ToImage();
}

// Cross hairs for picking a place on the map: a ring, four ticks pointing in and a dot
// on the spot, white with a black rim and an amber ring so that it shows on road and grass.
Image DrawTargetCross() {
    Canvas canvas(32, 32);
    const Segment ticks[] = {{16, 1, 16, 9}, {16, 23, 16, 31}, {1, 16, 9, 16}, {23, 16, 31, 16}};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float ring = std::fabs(std::hypot(px - 16, py - 16) - 10);
            float tick = 1e9f;
            for (const Segment& s : ticks) tick = std::min(tick, SegmentDistance(s, px, py));
            const float dot = std::hypot(px - 16, py - 16) - 1.5f;
            const float shape = std::min({ring - 1.2f, tick - 1.0f, dot});
            canvas.Blend(x, y, {0, 0, 0}, Cover(shape - 1.2f));
            canvas.Blend(x, y, {1, 1, 1}, Cover(std::min(tick - 1.0f, dot)));
            canvas.Blend(x, y, {1.0f, 0.62f, 0.15f}, Cover(ring - 1.2f));
        }
    return canvas.ToImage();
}

bool CursorShape(const std::string& shape, Image& out) {
    static const Colour ready = {0.2f, 0.75f, 0.3f};
    if (shape == "arrow")
        out = commandicons::MakeArrow();
    else if (shape == "ready")
        out = commandicons::MakeArrow(&ready);
    else if (shape == "mouse-left")
        out = DrawMouse(true, false);
    else if (shape == "mouse-right")
        out = DrawMouse(false, true);
    else if (shape == "mouse-both")
        out = DrawMouse(true, true);
    else if (shape == "shift")
        out = DrawShiftKey();
    else if (shape == "target")
        out = DrawTargetCross();
    else
        return false;
    return true;
}

void DrawLabel(Canvas& canvas, const std::string& label, Colour ink, float inset, float penDivisor = 24) {
    if (label.empty()) return;
    std::string upper;
    for (char c : label) upper += char(std::toupper(static_cast<unsigned char>(c)));
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const std::vector<Segment> strokes = TextStrokes(upper, inset, inset, w - 2 * inset, h - 2 * inset);
    const float pen = std::max(0.8f, std::min(w, h) / penDivisor);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.Blend(x, y, ink, Cover(NearestStroke(strokes, float(x) + 0.5f, float(y) + 0.5f) - pen));
}

// The label's strokes stretched over the whole picture (less a margin), so that a mark
// drawn into a slot of its own shape, like a digit over a vehicle, fills the slot.
void DrawFilledLabel(Canvas& canvas, const std::string& label, Colour ink) {
    if (label.empty()) return;
    std::string upper;
    for (char c : label) upper += char(std::toupper(static_cast<unsigned char>(c)));
    const float w = float(canvas.Width()), h = float(canvas.Height());
    // Laid out at one unit a stroke step (a character 4 wide and 6 high, 2 between), then
    // mapped onto the picture each way on its own.
    const float n = float(upper.size()), used = n * 4 + (n - 1) * 2, room = std::max(16.0f, used);
    std::vector<Segment> strokes = TextStrokes(upper, 0, 0, room, 6);
    const float pen = std::max(0.8f, std::min(w, h) / 10), margin = 2 * pen;
    const float left = (room - used) / 2, sx = (w - 2 * margin) / used, sy = (h - 2 * margin) / 6;
    for (Segment& s : strokes) {
        s.x0 = margin + (s.x0 - left) * sx, s.x1 = margin + (s.x1 - left) * sx;
        s.y0 = margin + s.y0 * sy, s.y1 = margin + s.y1 * sy;
    }
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.Blend(x, y, ink, Cover(NearestStroke(strokes, float(x) + 0.5f, float(y) + 0.5f) - pen));
}

// A loudspeaker sending out three sound waves, as high as the picture and in the middle of
// its width: the mark of a unit that takes spoken orders.
void DrawLoudspeaker(Canvas& canvas, Colour ink) {
    const float w = float(canvas.Width()), h = float(canvas.Height());
    const float pen = h * 0.07f;
    // Magnet, cone mouth and the waves' reach, in heights from the drawing's left edge.
    const float magnet = 0.25f, mouth = 0.6f, reach = mouth + 0.65f + 0.07f;
    const float x0 = (w - reach * h) / 2, cx = x0 + mouth * h, cy = h / 2;
    const float body[][2] = {{x0, cy - 0.15f * h}, {x0 + magnet * h, cy - 0.15f * h}, {cx, cy - 0.4f * h},
                             {cx, cy + 0.4f * h},  {x0 + magnet * h, cy + 0.15f * h}, {x0, cy + 0.15f * h}};
    constexpr float kSpread = 0.7f; // radians either side of straight ahead
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float d = PolygonDistance(body, int(std::size(body)), px, py);
            for (float r : {0.25f * h, 0.45f * h, 0.65f * h}) {
                const float angle = std::atan2(py - cy, px - cx);
                float arc = 0;
                if (std::fabs(angle) <= kSpread) {
                    arc = std::fabs(std::hypot(px - cx, py - cy) - r);
                } else {
                    const float ey = r * std::sin(angle < 0 ? -kSpread : kSpread);
                    arc = std::hypot(px - (cx + r * std::cos(kSpread)), py - (cy + ey));
                }
                d = std::min(d, arc - pen);
            }
            canvas.Blend(x, y, ink, Cover(d));
        }
}

// A 64 x 64 grid of values 0..1 from the program's random numbers (fixed seed, so every
// run draws the same picture); the picture repeats every 64 cells.
std::vector<float> NoiseGrid() {
    os::srand(4711);
    std::vector<float> grid(64 * 64);
    for (float& v : grid) v = float(os::rand()) / float(os::RAND_MAX_MS);
    return grid;
}

float SmoothNoise(const std::vector<float>& grid, float x, float y) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int gx, int gy) { return grid[size_t((gy & 63) * 64 + (gx & 63))]; };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Which of the backdrop's town blocks stands in a column of pixels (block -1: none), with
// its place and size; found once a column rather than at every pixel.
struct BackdropColumn {
    int block = -1;
    float left = 0, bw = 0, bh = 0;
};
BackdropColumn BackdropColumnAt(float px, float w, float h) {
    // Blocks of fixed widths and heights from a small table, repeated along the width.
    static const float widths[] = {38, 22, 54, 30, 46, 26, 60, 34, 24, 42};
    static const float heights[] = {0.16f, 0.22f, 0.12f, 0.28f, 0.18f, 0.25f, 0.14f, 0.2f, 0.3f, 0.15f};
    float left = 0;
    for (int i = 0; left < w; ++i) {
        const float bw = widths[(i * 3 + i / 10) % 10] * w / 1024,
                    bh = heights[(i * 7 + i / 10) % 10] * h * 0.9f;
        if (px >= left && px < left + bw) return {i, left, bw, bh};
        left += bw + 2 * w / 1024;
    }
    return {};
}

// The menu backdrop: a sky from the first to the second colour, a soft glow of the third
// colour low on the horizon, faint diagonal light bands, and a row of plain blocks in the
// fourth colour standing along the bottom like a far-off town.
Colour Backdrop(float px, float py, float w, float h, const std::vector<Colour>& c,
                const BackdropColumn& column) {
    const Colour top = c[0], bottom = c.size() > 1 ? c[1] : c[0], glow = c.size() > 2 ? c[2] : bottom,
                 town = c.size() > 3 ? c[3] : Scale(top, 0.5f);
    if (column.block >= 0 && py > h - column.bh) {
        const float left = column.left, bh = column.bh;
        const int i = column.block;
        Colour block = Mix(town, top, 0.25f * (1 - (h - py) / bh));
        // A few lit windows in a regular grid.
        const int wx = int((px - left) / (8 * w / 1024)), wy = int((h - py) / (12 * h / 768));
        if (((wx * 3 + wy * 5 + i) % 7) == 0 && std::fmod(px - left, 8 * w / 1024) > 3 &&
            std::fmod(h - py, 12 * h / 768) > 5)
            block = Mix(block, glow, 0.55f);
        return block;
    }
    const float t = py / h;
    Colour sky = Mix(top, bottom, t * t);
    const float gx = (px - w * 0.62f) / (w * 0.55f), gy = (py - h * 0.78f) / (h * 0.45f);
    sky = Mix(sky, glow, 0.55f * std::exp(-(gx * gx + gy * gy) * 2.2f));
    const float band = std::sin((px + py * 0.6f) / w * 9.0f);
    sky = Mix(sky, {1, 1, 1}, 0.03f * std::max(0.0f, band));
    // A fine fixed dither, so that block compression does not cut the smooth sky into bands.
    const unsigned hash = (unsigned(px) * 73856093u) ^ (unsigned(py) * 19349663u);
    const float dither = (float(hash % 17u) / 16.0f - 0.5f) / 24.0f;
    return {sky.r + dither, sky.g + dither, sky.b + dither};
}

// A menu entry (a dark strip with an accent bar at its left) or the small square beside
// it (an accent chevron); lighter when highlighted, darker pressed, grey disabled.
void MenuButtonPixel(Canvas& canvas, int x, int y, float w, float h, bool icon, bool mirrored, int state,
                     Colour fill, Colour accent, float alpha) {
    const float px = mirrored ? w - float(x) - 0.5f : float(x) + 0.5f, py = float(y) + 0.5f;
    if (state == 1) fill = Mix(fill, accent, 0.35f);
    if (state == 2) fill = Scale(fill, 0.6f), accent = Scale(accent, 0.8f);
    if (state == 3)
        fill = Mix(Grey(fill), {0.3f, 0.3f, 0.3f}, 0.5f),
        accent = Mix(Grey(accent), {0.4f, 0.4f, 0.4f}, 0.6f);
    const float d = RoundRectDistance(px, py, w / 2, h / 2, w / 2 - 0.5f, h / 2 - 0.5f, 4);
    canvas.Blend(x, y, Scale(accent, 0.7f), alpha * Cover(d));
    canvas.Blend(x, y, Mix(fill, {1, 1, 1}, 0.10f * (1 - py / h)), alpha * Cover(d + 1.5f));
    if (icon) {
        const float s = std::min(w, h);
        const float chevron[][2] = {{w / 2 - s * 0.12f, h / 2 - s * 0.25f},
                                    {w / 2 + s * 0.18f, h / 2},
                                    {w / 2 - s * 0.12f, h / 2 + s * 0.25f},
                                    {w / 2 - s * 0.22f, h / 2 + s * 0.16f},
                                    {w / 2 - s * 0.02f, h / 2},
                                    {w / 2 - s * 0.22f, h / 2 - s * 0.16f}};
        canvas.Blend(x, y, state == 1 ? Colour{1, 1, 1} : accent, Cover(PolygonDistance(chevron, 6, px, py)));
    } else if (px < 7 && d < -1.5f) {
        canvas.Blend(x, y, accent, alpha);
    }
}

} // namespace

Image DrawPicture(int width, int height, const std::string& style, const std::vector<Colour>& colours,
                  const std::vector<float>& alphas, const std::string& label, int state) {
    Canvas canvas(width, height);
    const float w = float(width), h = float(height);
    const std::vector<float> noise = style == "noise" ? NoiseGrid() : std::vector<float>();
    const Colour first = colours[0], second = colours.size() > 1 ? colours[1] : Colour{1, 1, 1};
    const float a0 = alphas[0], a1 = alphas.size() > 1 ? alphas[1] : 1;
    // The style read once, not compared as text at every pixel.
    const bool isBackdrop = style == "backdrop", isDaygradient = style == "daygradient",
               isFlat = style == "flat", isFrame = style == "frame", isGradient = style == "gradient",
               isIconbutton = style == "iconbutton", isIconbuttonLeft = style == "iconbutton-left",
               isLogo = style == "logo", isMenubutton = style == "menubutton", isNoise = style == "noise",
               isPanel = style == "panel", isRing = style == "ring", isRings = style == "rings",
               isSpot = style == "spot", isWindow = style == "window", isGlyph = style == "glyph",
               isLoudspeaker = style == "loudspeaker";
    std::vector<BackdropColumn> backdropColumns;
    if (isBackdrop)
        for (int x = 0; x < width; ++x) backdropColumns.push_back(BackdropColumnAt(float(x) + 0.5f, w, h));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            if (isNoise) {
                // Value noise on a grid of 8-pixel cells, blended smoothly between the colours.
                const float v = SmoothNoise(noise, float(x) / 8, float(y) / 8);
                canvas.Blend(x, y, Mix(first, second, v), a0);
            } else if (isFlat || isGlyph || isLoudspeaker) {
                canvas.Blend(x, y, first, a0);
            } else if (isGradient) {
                const float t = height > 1 ? float(y) / float(height - 1) : 0;
                canvas.Blend(x, y, Mix(first, second, t), a0 + (a1 - a0) * t);
            } else if (isDaygradient) {
                // The colours are keys spread evenly over the day from midnight, column by
                // column, and the day wraps round to the first key again; smooth between keys.
                const float keys = float(colours.size());
                const float at = (float(x) + 0.5f) / w * keys;
                const size_t k = size_t(at) % colours.size(), next = (k + 1) % colours.size();
                const float f = at - std::floor(at), t = f * f * (3 - 2 * f);
                canvas.Blend(x, y, Mix(colours[k], colours[next], t),
                             alphas[k] + (alphas[next] - alphas[k]) * t);
            } else if (isSpot) {
                // A soft round spot: full in the middle, fading out to the rim.
                const float dx = px / w * 2 - 1, dy = py / h * 2 - 1;
                const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                canvas.Blend(x, y, first, a0 * (1 - r * r) * (1 - r * r));
            } else if (isPanel) {
                const float d =
                    RoundRectDistance(px, py, w / 2, h / 2, w / 2, h / 2, std::min(6.0f, std::min(w, h) / 4));
                canvas.Blend(x, y, second, a1 * Cover(d));
                canvas.Blend(x, y, Mix(first, {1, 1, 1}, 0.12f * (1 - py / h)), a0 * Cover(d + 2));
            } else if (isBackdrop) {
                canvas.Blend(x, y, Backdrop(px, py, w, h, colours, backdropColumns[size_t(x)]), 1);
            } else if (isWindow) {
                // A framed window: rounded body, a rim, a header band in the third colour.
                const float d = RoundRectDistance(px, py, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 10);
                const Colour header = colours.size() > 2 ? colours[2] : second;
                canvas.Blend(x, y, second, a1 * Cover(d));
                const float band = std::min(36.0f, h / 5);
                const Colour body =
                    py < band ? Mix(header, first, 0.35f * py / band) : Mix(first, {0, 0, 0}, 0.2f * py / h);
                canvas.Blend(x, y, body, a0 * Cover(d + 2));
                if (std::abs(py - band) < 1.0f) canvas.Blend(x, y, second, a1 * 0.8f * Cover(d + 2));
            } else if (isFrame) {
                // A screen overlay: clear inside, a thin inset rim with bright corners and
                // darkened edges that frame whatever lies beneath.
                const float edge = std::min(std::min(px, w - px), std::min(py, h - py));
                canvas.Blend(x, y, first, a0 * std::max(0.0f, 1 - edge / 48) * 0.8f);
                const float rim =
                    std::abs(RoundRectDistance(px, py, w / 2, h / 2, w / 2 - 14, h / 2 - 14, 12));
                const float cx = std::min(px, w - px), cy = std::min(py, h - py);
                const bool corner = (cx < 90 && cy < 20) || (cy < 90 && cx < 20);
                canvas.Blend(x, y, second, a1 * Cover(rim - (corner ? 2.0f : 0.6f)));
            } else if (isRings) {
                // An atlas of 16 x 4 cells, each a ring round its centre: the marks drawn
                // over objects, one cell per symbol, the lower rows a little wider.
                const float cw = w / 16, ch = h / 4;
                const float row = std::floor(py / ch);
                const float cx = (std::floor(px / cw) + 0.5f) * cw, cy = (row + 0.5f) * ch;
                const float size = std::min(cw, ch);
                const float radius = size * (0.3f + 0.03f * row);
                const float d = std::abs(std::hypot(px - cx, py - cy) - radius) - size * 0.05f;
                canvas.Blend(x, y, first, a0 * Cover(d));
            } else if (isRing) {
                // One ring round the centre, a tenth of the size wide.
                const float r = std::min(w, h) / 2;
                const float d = std::abs(std::hypot(px - w / 2, py - h / 2) - r * 0.8f) - r * 0.1f;
                canvas.Blend(x, y, first, a0 * Cover(d));
            } else if (isLogo) {
                // A round badge: a dark disc in a ring of the second colour, lit from above.
                const float r = std::min(w, h) / 2, dx = px - w / 2, dy = py - h / 2;
                const float d = std::sqrt(dx * dx + dy * dy) - (r - 1);
                canvas.Blend(x, y, second, a1 * Cover(d));
                canvas.Blend(x, y, Mix(first, {1, 1, 1}, 0.18f * (1 - py / h)), a0 * Cover(d + r * 0.09f));
            } else if (isMenubutton || isIconbutton || isIconbuttonLeft) {
                MenuButtonPixel(canvas, x, y, w, h, !isMenubutton, isIconbuttonLeft, state, first, second,
                                a0);
            } else { // button
                Colour fill = first;
                if (state == 1) fill = Mix(first, {1, 1, 1}, 0.25f);
                if (state == 2) fill = Scale(first, 0.7f);
                if (state == 3) fill = Mix(Grey(first), {0.5f, 0.5f, 0.5f}, 0.4f);
                const float d =
                    RoundRectDistance(px, py, w / 2, h / 2, w / 2, h / 2, std::min(8.0f, std::min(w, h) / 3));
                canvas.Blend(x, y, Scale(fill, 0.45f), a0 * Cover(d));
                canvas.Blend(x, y, Scale(fill, 1.1f - 0.25f * py / h), a0 * Cover(d + 2));
            }
        }
    if (isGlyph || isLoudspeaker) {
        isGlyph ? DrawFilledLabel(canvas, label, second) : DrawLoudspeaker(canvas, second);
        return canvas.ToImage();
    }
    // The label takes the colour after those the style uses; buttons and panels default to
    // their second colour, the others to white.
    const size_t used = style == "flat" ? 1 : 2;
    Colour ink = colours.size() > used                                        ? colours[used]
                 : (style == "button" || style == "panel" || style == "logo") ? second
                                                                              : Colour{1, 1, 1};
    if (style == "button" && state == 3) ink = Mix(Grey(ink), {0.5f, 0.5f, 0.5f}, 0.5f);
    // A badge's letters are finer than a button's.
    DrawLabel(canvas, label, ink, std::min(w, h) / (style == "logo" ? 3.6f : 5.0f),
              style == "logo" ? 40 : 24);
    return canvas.ToImage();
}

namespace {

// Large pictures are block-compressed (DXT1 when opaque, else DXT5) so that they load
// fast and stay small; small pieces keep every bit (BGRA8).
std::vector<uint8_t> WriteDdsFor(const Image& image) {
    if (image.width * image.height < 128 * 128 || image.width % 4 || image.height % 4)
        return WriteDds(image, DdsFormat::Bgra8);
    bool opaque = true;
    for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
    return WriteDds(image, opaque ? DdsFormat::Dxt1 : DdsFormat::Dxt5);
}

// A soft round spot, white with the opacity falling off to the rim.
Image DrawSoftSpot(int size, Colour colour) {
    Image out(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (float(x) + 0.5f) / float(size) * 2 - 1,
                        dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            const float a = (1 - r * r) * (1 - r * r);
            uint8_t* p = out.At(x, y);
            p[0] = uint8_t(std::lround(colour.r * 255)), p[1] = uint8_t(std::lround(colour.g * 255));
            p[2] = uint8_t(std::lround(colour.b * 255)), p[3] = uint8_t(std::lround(a * 255));
        }
    return out;
}

// A fire's sound: low-passed noise whose loudness drifts, with short decaying cracks at
// random moments; the last tenth of a second is blended into the start so that it loops.
std::vector<int16_t> Crackle(int rate, double seconds, unsigned seed) {
    os::srand(seed);
    auto uniform = [] { return float(os::rand()) / float(os::RAND_MAX_MS); };
    const size_t fade = size_t(rate / 10), n = size_t(seconds * rate) + fade;
    std::vector<float> s(n);
    float low = 0, drift = 0.5f, driftTarget = 0.5f, crack = 0, crackLow = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i % size_t(rate / 8) == 0) driftTarget = 0.35f + 0.4f * uniform();
        drift += (driftTarget - drift) * 0.0005f;
        low += (uniform() * 2 - 1 - low) * 0.06f;
        if (uniform() < 14.0f / float(rate)) crack = (0.4f + 0.6f * uniform()) * (uniform() < 0.5f ? -1 : 1);
        crack *= 0.992f;
        crackLow += (crack * (uniform() * 2 - 1) - crackLow) * 0.5f;
        s[i] = low * 2.2f * drift + crackLow * 0.9f;
    }
    const size_t length = n - fade;
    std::vector<int16_t> out(length);
    for (size_t i = 0; i < length; ++i) {
        float v = s[i];
        if (i < fade) {
            const float t = float(i) / float(fade);
            v = s[i] * t + s[length + i] * (1 - t);
        }
        out[i] = int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 30000));
    }
    return out;
}

} // namespace

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

bool CopySourceMedia(MediaOut& out, const std::string& sourceFolder) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(sourceFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    if (ec) return Fail(out, sourceFolder + ": cannot list the folder");
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string relative = fs::relative(file, sourceFolder).generic_string();
        std::string bytes;
        if (!ReadFile(file.string(), bytes)) return Fail(out, file.string() + ": cannot read the file");
        std::string ext = file.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](char c) { return char(std::tolower(c)); });
        if (ext == ".xml") {
            BLXmlDocument doc;
            if (!doc.Parse(bytes.data(), bytes.size()) || !doc.RootElement())
                return Fail(out, file.string() + ": not a readable XML document (" + doc.ErrorDesc() + ")");
            // Written as UTF-16, so the declaration must not name the source's encoding.
            BLXmlDocument saved;
            saved.LinkEndChild(new BLXmlDeclaration("1.0", "", ""));
            for (BLXmlNode* n = doc.FirstChild(); n; n = n->NextSibling())
                if (n->GetType() != BLXmlNodeType::Declaration) saved.InsertEndChild(*n);
            if (!out.Write(relative, saved.SaveToMemory())) return false;
        } else if (!out.Write(relative, std::vector<uint8_t>(bytes.begin(), bytes.end()))) {
            return false;
        }
    }
    return true;
}

bool WriteTexts(MediaOut& out, const std::string& tableFile) {
    std::string text, error;
    if (!ReadFile(tableFile, text)) return Fail(out, tableFile + ": cannot read the file");
    std::vector<TextEntry> texts;
    if (!ParseTexts(tableFile, text, texts, error)) return Fail(out, error);
    return out.Write("Specs/metastrings.xml", WriteStringTable(texts));
}

bool WriteCursors(MediaOut& out, const std::string& tableFile) {
    std::vector<TableRow> rows;
    if (!ReadTable(out, tableFile, 5, 5, rows)) return false;
    for (const TableRow& row : rows) {
        const std::string& name = row.cells[0];
        Image image;
        int hx = 0, hy = 0;
        if (!CursorShape(row.cells[1], image))
            return Fail(out, Where(tableFile, row.line) + "unknown cursor shape \"" + row.cells[1] + "\"");
        if (!ParseInt(row.cells[2], hx) || !ParseInt(row.cells[3], hy) || hx < 0 || hy < 0 ||
            hx >= image.width || hy >= image.height)
            return Fail(out, Where(tableFile, row.line) + "hotspot outside the cursor");
        if (row.cells[4] != "cur" && row.cells[4] != "-")
            return Fail(out, Where(tableFile, row.line) + "last field must be \"cur\" or \"-\"");
        if (!out.Write(name + ".dds", WriteDds(image, DdsFormat::Bgra8))) return false;
        if (row.cells[4] == "cur" && !out.Write(name + ".cur", WriteCur(image, hx, hy))) return false;
    }
    return true;
}

bool WriteImages(MediaOut& out, const std::string& tableFile, TablePass pass) {
    std::vector<TableRow> rows;
    if (!ReadTable(out, tableFile, 5, 6, rows)) return false;
    for (const TableRow& row : rows) {
        const std::string where = Where(tableFile, row.line);
        int w = 0, h = 0;
        if (!ParseInt(row.cells[1], w) || !ParseInt(row.cells[2], h) || w < 1 || h < 1 || w > 4096 ||
            h > 4096)
            return Fail(out, where + "size must be 1 to 4096 pixels each way");
        const std::string& style = row.cells[3];
        static const std::set<std::string> styles = {
            "flat",       "gradient", "panel",           "button",      "noise",
            "spot",       "backdrop", "window",          "frame",       "menubutton",
            "iconbutton", "logo",     "iconbutton-left", "daygradient", "rings",
            "ring",       "glyph",    "loudspeaker"};
        if (!styles.count(style)) return Fail(out, where + "unknown style \"" + style + "\"");
        if (NameAlternatives(row.cells[0]).empty()) return Fail(out, where + "unbalanced { } in the name");
        std::vector<Colour> colours;
        std::vector<float> alphas;
        bool opacityGiven = false;
        std::stringstream list(row.cells[4]);
        for (std::string cell; std::getline(list, cell, ',');) {
            Colour c;
            float a = 1;
            if (!ParseColourAlpha(cell, c, a)) return Fail(out, where + "bad colour \"" + cell + "\"");
            colours.push_back(c), alphas.push_back(a);
            opacityGiven |= cell.find('/') != std::string::npos;
        }
        if (colours.empty()) return Fail(out, where + "no colour");
        const std::string label = row.cells.size() > 5 ? row.cells[5] : "";
        // A name ending in ".tga" is written as a TGA picture, any other gets ".dds".
        const std::string& name = row.cells[0];
        const bool tga = name.size() > 4 && name.compare(name.size() - 4, 4, ".tga") == 0;
        const bool states =
            style == "button" || style == "menubutton" || style == "iconbutton" || style == "iconbutton-left";
        if (tga && states) return Fail(out, where + "buttons are DDS pictures");
        if (pass == TablePass::Check) continue;
        // Every name the alternatives give gets the same picture.
        std::vector<std::vector<uint8_t>> files;
        for (int state = 0; state < (states ? 4 : 1); ++state) {
            const Image picture = DrawPicture(w, h, style, colours, alphas, label, state);
            // A day gradient's opacity is a value of its own (the sun's strength), not cover;
            // other TGA pictures keep their cover only when the row gives an opacity
            // (pictures drawn with blending, such as ground markers).
            files.push_back(tga ? WriteTga(picture, style == "daygradient" || opacityGiven)
                                : WriteDdsFor(picture));
        }
        const char* suffixes[] = {"", "_over", "_down", "_disabled"};
        for (const std::string& each : NameAlternatives(name))
            for (size_t state = 0; state < files.size(); ++state)
                if (!out.Write(tga ? each : each + suffixes[state] + ".dds", files[state])) return false;
    }
    return true;
}

bool WriteFonts(MediaOut& out, const std::string& tableFile, const std::string& fontFolder, TablePass pass) {
    std::vector<TableRow> rows;
    if (!ReadTable(out, tableFile, 3, 4, rows)) return false;
    std::vector<std::string> facesWritten;
    for (const TableRow& row : rows) {
        // A scalable font the program draws with itself is copied as it is.
        if (row.cells[2] == "scalable") {
            if (pass == TablePass::Check) continue;
            std::string bytes;
            if (!ReadFile((fs::path(fontFolder) / row.cells[1]).string(), bytes))
                return Fail(out, Where(tableFile, row.line) + "cannot read " + row.cells[1]);
            if (!out.Write(row.cells[0], std::vector<uint8_t>(bytes.begin(), bytes.end()))) return false;
            continue;
        }
        int size = 0;
        if (!ParseInt(row.cells[2], size) || size < 4 || size > 128)
            return Fail(out, Where(tableFile, row.line) + "pixel size must be 4 to 128");
        int extra = 0;
        if (row.cells.size() > 3 && (!ParseInt(row.cells[3], extra) || extra < 0 || extra > 16))
            return Fail(out, Where(tableFile, row.line) + "extra advance must be 0 to 16 pixels");
        if (pass == TablePass::Check) continue;
        BitmapFont font;
        std::string error;
        if (!RasteriseFont((fs::path(fontFolder) / row.cells[1]).string(), size, DefaultFontCodes(), font,
                           error))
            return Fail(out, Where(tableFile, row.line) + error);
        for (FontGlyph& g : font.glyphs) g.advance += extra;
        // The font file goes beside the bitmap font (once a folder, the folders' names
        // found regardless of case as the program finds them), which names it.
        const std::string face = (fs::path(row.cells[0]).parent_path() / row.cells[1]).generic_string();
        std::string faceKey = face;
        for (char& c : faceKey) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (std::find(facesWritten.begin(), facesWritten.end(), faceKey) == facesWritten.end()) {
            std::string bytes;
            if (!ReadFile((fs::path(fontFolder) / row.cells[1]).string(), bytes))
                return Fail(out, Where(tableFile, row.line) + "cannot read " + row.cells[1]);
            if (!out.Write(face, std::vector<uint8_t>(bytes.begin(), bytes.end()))) return false;
            facesWritten.push_back(faceKey);
        }
        font.face = fs::path(row.cells[1]).filename().string();
        font.pixelSize = size;
        if (!out.Write(row.cells[0] + ".fnt", WriteFnt(font)) ||
            !out.Write(row.cells[0] + ".dds", WriteDds(font.page, DdsFormat::Bgra8)))
            return false;
    }
    return true;
}

// A two-tone siren: 620 and 830 Hz by turns every half second, the phase kept across the
// switch so no click is heard, with short fades at both ends.
std::vector<int16_t> Siren(int rate, double seconds) {
    const size_t n = size_t(seconds * rate), fade = size_t(rate / 50);
    std::vector<int16_t> out(n);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double hz = (i / size_t(rate / 2)) % 2 ? 830.0 : 620.0;
        phase += 2.0 * 3.14159265358979 * hz / rate;
        double gain = 1.0;
        if (i < fade) gain = double(i) / double(fade);
        if (n - i < fade) gain = double(n - i) / double(fade);
        out[i] = int16_t(std::lround(std::sin(phase) * gain * 20000.0));
    }
    return out;
}

// A plain tone at the given frequency with short fades: beeps, and the stand-in for spoken
// hints until voices are recorded.
std::vector<int16_t> Tone(int rate, double seconds, int hz) {
    const size_t n = size_t(seconds * rate), fade = size_t(rate / 50);
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        double gain = 1.0;
        if (i < fade) gain = double(i) / double(fade);
        if (n - i < fade) gain = double(n - i) / double(fade);
        out[i] =
            int16_t(std::lround(std::sin(2.0 * 3.14159265358979 * hz * double(i) / rate) * gain * 16000.0));
    }
    return out;
}

bool WriteSounds(MediaOut& out, const std::string& tableFile, TablePass pass) {
    std::vector<TableRow> rows;
    if (!ReadTable(out, tableFile, 4, 4, rows)) return false;
    for (const TableRow& row : rows) {
        // Seconds with one decimal ("4.5"), 0.5 to 60.
        const std::string& length = row.cells[2];
        const size_t dot = length.find('.');
        int whole = 0, seed = 0;
        const bool lengthOk = dot != std::string::npos && dot + 2 == length.size() &&
                              std::isdigit(static_cast<unsigned char>(length[dot + 1])) &&
                              ParseInt(length.substr(0, dot), whole) && whole >= 0 && whole <= 60;
        const int tenths = lengthOk ? whole * 10 + (length[dot + 1] - '0') : 0;
        if (tenths < 5 || tenths > 600)
            return Fail(out, Where(tableFile, row.line) + "length must be 0.5 to 60.0 seconds");
        if (!ParseInt(row.cells[3], seed) || seed < 0)
            return Fail(out, Where(tableFile, row.line) + "seed must be a whole number 0 or above");
        const int rate = 22050;
        // The check makes a weather sound a tenth of a second long: only its kind is asked.
        const double seconds = pass == TablePass::Check ? 0.1 : tenths / 10.0;
        std::vector<int16_t> samples;
        if (pass == TablePass::Check && (row.cells[1] == "crackle" || row.cells[1] == "siren")) continue;
        if (row.cells[1] == "crackle")
            samples = Crackle(rate, tenths / 10.0, unsigned(seed));
        else if (row.cells[1] == "siren")
            samples = Siren(rate, tenths / 10.0);
        else if (row.cells[1] == "tone" && seed >= 20 && seed <= 8000)
            samples = pass == TablePass::Check ? std::vector<int16_t>(1) : Tone(rate, seconds, seed);
        else if (row.cells[1] == "tone")
            return Fail(out, Where(tableFile, row.line) + "a tone's frequency must be 20 to 8000 hertz");
        else if (std::vector<int16_t> weather = WeatherSound(row.cells[1], rate, seconds, unsigned(seed));
                 !weather.empty())
            samples = std::move(weather);
        else
            return Fail(out, Where(tableFile, row.line) + "unknown sound kind \"" + row.cells[1] + "\"");
        const std::vector<std::string> names = NameAlternatives(row.cells[0]);
        if (names.empty()) return Fail(out, Where(tableFile, row.line) + "unbalanced { } in the name");
        if (pass == TablePass::Check) continue;
        // Every name the alternatives give gets the same sound.
        const std::vector<uint8_t> wav = WriteWav(samples, 1, rate);
        for (const std::string& name : names)
            if (!out.Write(name, wav)) return false;
    }
    return true;
}

bool WritePrototypes(MediaOut& out) {
    struct Stand {
        int code;
        const char* folder;
        const char* file;
    };
    // The registry's category folders: objects, persons, houses, vehicles, open houses.
    const Stand stands[] = {
        {EPrototype::kObject, "Objects/Dummy", "missing"},
        {EPrototype::kPerson, "Persons/Dummy", "missing"},
        {EPrototype::kHouse, "Houses/Dummy", "missing"},
        {EPrototype::kVehicle, "Vehicles/Dummy", "missing"},
        {EPrototype::kOpenHouse, "OpenHouses/Dummy", "missing_floor"},
        {EPrototype::kObject, "Objects/Misc", "empty"},
    };
    for (const Stand& s : stands) {
        const std::string relative = std::string("Prototypes/") + s.folder + "/" + s.file + ".q4p";
        std::string disk;
        if (!out.MakeFolders(relative.substr(0, relative.rfind('/')), disk)) return false;
        const std::string folder = fs::path(s.folder).filename().string();
        std::unique_ptr<EPrototype> p(CreatePrototypeObject(
            s.code, BLWString(folder.c_str()), BLWString(s.file), BLWString(("mod:" + relative).c_str())));
        if (!p) return Fail(out, "no prototype of class " + std::to_string(s.code));
        p->mModelName = BLWString(u"mod:Models/Objects/Misc/empty.MODEL");
        if (!p->Save()) return Fail(out, "cannot save the prototype " + relative);
        if (!out.Record(relative)) return false;
    }
    return true;
}

// The light pass's textures: the distance attenuation (a ramp from 1 at the light to 0 at
// its radius, read in its red channel), the spot light's default cone (a soft disc) and the
// circle the sun's shadow fades out towards the edge of its map with.
bool WriteLightTextures(MediaOut& out) {
    Image ramp(256, 1);
    for (int x = 0; x < 256; ++x) {
        const float d = float(x) / 255.0f, v = (1 - d * d) * (1 - d * d);
        uint8_t* p = ramp.At(x, 0);
        p[0] = p[1] = p[2] = uint8_t(std::lround(v * 255)), p[3] = 255;
    }
    auto disc = [](int size, float inner) {
        Image img(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float dx = (float(x) + 0.5f) / float(size) * 2 - 1,
                            dy = (float(y) + 0.5f) / float(size) * 2 - 1;
                const float r = std::sqrt(dx * dx + dy * dy);
                const float v = std::clamp((1 - r) / (1 - inner), 0.0f, 1.0f);
                uint8_t* p = img.At(x, y);
                p[0] = p[1] = p[2] = uint8_t(std::lround(v * v * (3 - 2 * v) * 255)), p[3] = 255;
            }
        return img;
    };
    // The fire lights of particle layers: a squared fall-off, and their colour curves played
    // across the row over a few seconds (a restless flicker, a slow even pulse).
    Image quad(256, 1), flicker(256, 1), pulse(256, 1);
    os::srand(4477);
    float wobble = 0.85f;
    for (int x = 0; x < 256; ++x) {
        const float d = float(x) / 255.0f;
        uint8_t* q = quad.At(x, 0);
        q[0] = q[1] = q[2] = uint8_t(std::lround((1 - d) * (1 - d) * 255)), q[3] = 255;
        const float target = 0.6f + 0.4f * float(os::rand() % 1000) / 999.0f;
        wobble += (target - wobble) * 0.35f;
        uint8_t* f = flicker.At(x, 0);
        f[0] = f[1] = f[2] = uint8_t(std::lround(wobble * 255)), f[3] = 255;
        const float v = 0.75f + 0.25f * std::cos(d * 6.2831853f);
        uint8_t* p = pulse.At(x, 0);
        p[0] = p[1] = p[2] = uint8_t(std::lround(v * 255)), p[3] = 255;
    }
    return out.Write("atten/smooth.dds", WriteDds(ramp, DdsFormat::Bgra8)) &&
           out.Write("atten/quad.dds", WriteDds(quad, DdsFormat::Bgra8)) &&
           out.Write("fire_light_flicker00.dds", WriteDds(flicker, DdsFormat::Bgra8)) &&
           out.Write("fire_light_pulse00.dds", WriteDds(pulse, DdsFormat::Bgra8)) &&
           out.Write("defaultSpotlight.dds", WriteDds(disc(64, 0.7f), DdsFormat::Bgra8)) &&
           out.Write("fadeOutCircle.dds", WriteDds(disc(64, 0.8f), DdsFormat::Bgra8));
}

// The ambient occlusion turns its sample kernel by these normals, tiled over the screen
// (x, y, z as 0..1): unit directions drawn from the program's random numbers with a fixed
// seed, so that neighbouring pixels sample differently and the blur evens them out.
bool WriteOcclusionNoise(MediaOut& out) {
    Image noise(4, 4);
    os::srand(1768);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            float v[3], length = 0;
            do {
                length = 0;
                for (float& c : v) c = float(os::rand()) / float(os::RAND_MAX_MS) * 2 - 1, length += c * c;
            } while (length < 0.05f || length > 1.0f);
            length = std::sqrt(length);
            uint8_t* p = noise.At(x, y);
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::lround((v[k] / length * 0.5f + 0.5f) * 255));
            p[3] = 255;
        }
    return out.Write("noiseNormalMap.tga", WriteTga(noise));
}

// The water jet's stream: pale blue, densest along the middle line (v = 0.5) where the
// fins meet, with streaks along the jet (u) in red and green around their middle, which
// the stream's shader reads as the bend of the picture behind.
Image DrawWaterStream() {
    Image out(64, 32);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const float v = (float(y) + 0.5f) / float(out.height) * 2 - 1;
            const float streak = 0.5f + 0.5f * std::sin(float(x) * 0.7f + float(y) * 1.9f);
            uint8_t* p = out.At(x, y);
            p[0] = uint8_t(std::lround(150 + 60 * streak));
            p[1] = uint8_t(std::lround(170 + 50 * streak));
            p[2] = 255;
            p[3] = uint8_t(std::lround(255 * (0.35f + 0.6f * (1 - v * v))));
        }
    return out;
}

// The small picture of each row of the save-game lists ("Textures/Buffer/savegameNN.dds",
// one per row position): a floppy disc on a slate card with an amber frame.
Image DrawSaveSlotPicture() {
    Image img(64, 48);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint8_t* p = img.At(x, y);
            const bool frame = x < 2 || y < 2 || x >= img.width - 2 || y >= img.height - 2;
            const bool disc = x >= 18 && x < 46 && y >= 8 && y < 40;
            const bool shutter = disc && x >= 24 && x < 40 && y < 18;
            const bool label = disc && x >= 22 && x < 42 && y >= 24 && y < 37;
            uint8_t r = 38, g = 46, b = 58;
            if (frame) r = 214, g = 150, b = 60;
            if (disc) r = 88, g = 98, b = 114;
            if (shutter) r = 170, g = 176, b = 186;
            if (label) r = 226, g = 228, b = 232;
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return img;
}

bool WriteSaveSlotPictures(MediaOut& out) {
    const std::vector<uint8_t> picture = WriteDds(DrawSaveSlotPicture(), DdsFormat::Bgra8);
    // As many as a list holds save games.
    for (int n = 0; n < 20; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "Textures/Buffer/savegame%02d.dds", n);
        if (!out.Write(name, picture)) return false;
    }
    return true;
}

bool WriteEffects(MediaOut& out) {
    if (!out.Write("textures/particles/default.dds", WriteDds(DrawSoftSpot(64, {1, 1, 1}), DdsFormat::Bgra8)))
        return false;
    if (!out.Write("Textures/wstream.tga", WriteTga(DrawWaterStream()))) return false;
    if (!WriteLightTextures(out) || !WriteOcclusionNoise(out) || !WriteSaveSlotPictures(out)) return false;
    std::string folder;
    if (!out.MakeFolders("Emitters", folder)) return false;
    {
        // One continuous layer with the defaults.
        ParticleEffectTemplate effect(BLString("default"));
        effect.AddLayer();
        if (!effect.Save(BLString("base:Emitters/default.xml")) || !out.Record("Emitters/default.xml"))
            return Fail(out, "cannot save the effect default");
    }
    {
        // What stands in for an effect whose file is missing: a slow magenta puff that is
        // easy to spot in a scene.
        ParticleEffectTemplate effect(BLString("missing"));
        ParticleLayerSettings* layer = effect.AddLayer();
        layer->mBirthRate = 4;
        layer->mMaxParticles = 12;
        layer->mLifetime = 3, layer->mLifetimeVariation = 0.5f;
        layer->mSpeedStart = layer->mSpeedEnd = 40;
        layer->mSizeStart = 60, layer->mSizeEnd = 120;
        // The colour curves are what a layer's particles take (the start and end colours
        // only stand in for curves a file lacks).
        layer->mRed.Set(255.0f, {1.0f, 1.0f});
        layer->mGreen.Set(255.0f, {0.0f, 0.0f});
        layer->mBlue.Set(255.0f, {1.0f, 1.0f});
        layer->mAlpha.Set(255.0f, {200.0f / 255.0f, 0.0f});
        layer->mStartColor[3] = 200;
        SizeAndSpeedCurves(*layer);
        if (!effect.Save(BLString("base:Emitters/missing.xml")) || !out.Record("Emitters/missing.xml"))
            return Fail(out, "cannot save the effect missing");
    }
    return true;
}

namespace {

std::string FamiliesLower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

std::vector<std::string> GameCommandNames() {
    std::vector<std::string> names;
    ECommandManager* manager = ECommandManager::CreateInstance();
    manager->CreateCommands();
    manager->ForEachCommand([&](ECommand* command) { names.push_back(command->mName.GetText()); });
    ECommandManager::DestroyInstance();
    return names;
}

std::vector<std::string> BuiltInCommandNames() {
    std::vector<std::string> names;
    // Several commands share one image name ("moveto" for the training orders), and
    // names are looked up without regard to case: each image once.
    std::set<std::string> seen;
    auto add = [&](const std::string& name) {
        if (!name.empty() && seen.insert(FamiliesLower(name)).second) names.push_back(name);
    };
    ECommandManager* manager = ECommandManager::CreateInstance();
    manager->CreateCommands();
    // The commands' own names first: an image another command borrows ("moveto" of
    // "FlyTo") keeps the spelling of the command it is named after.
    manager->ForEachCommand([&](ECommand* command) { add(command->mName.GetText()); });
    manager->ForEachCommand([&](ECommand* command) { add(command->mIconName.ToNarrow().GetText()); });
    ECommandManager::DestroyInstance();
    // Cursors a command switches to only while it looks at a target.
    for (const char* cursor : {"useaxe",        "placeroadblock", "cutter",
                               "jumppad",       "sendpeople",     "releasearrested",
                               "letdown",       "aimed",          "askperson",
                               "leadaway",      "calldog",        "grenade",
                               "throw",         "phc_evacuate",   "evacuatebuilding",
                               "evacuate",      "liftpersonrope", "arrest",
                               "liftwithcrane", "drop",           "wateron",
                               "aim",           "use_basket",     "shipancor"})
        add(cursor);
    return names;
}

} // namespace mediagen
