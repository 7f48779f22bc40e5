// The town's floor picture and its radar picture, both drawn from the town's layout.
#include "tools/mediagen/town.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mediagen {
namespace {

constexpr int kFloorSide = 2048;
constexpr float kFloorUnits = 4; // world units per pixel
constexpr float kFloorHalf = kFloorSide * kFloorUnits / 2;

// Repeatable value noise, 0..1.
float TownFloorNoise(float x, float y, uint32_t seed) {
    auto hash = [seed](int i, int j) {
        uint32_t h = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u ^ seed * 83492791u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
    };
    const int i = int(std::floor(x)), j = int(std::floor(y));
    const float fx = x - float(i), fy = y - float(j);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hash(i, j), b = hash(i + 1, j), c = hash(i, j + 1), d = hash(i + 1, j + 1);
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

struct TownFloorRgb {
    float r, g, b;
};

// The ground at world (x, y): d is the distance across the nearest street's centre line,
// along the distance along it.
TownFloorRgb TownFloorAt(const TownLayout& t, float x, float y) {
    const float coarse = TownFloorNoise(x / 300, y / 300, 1), fine = TownFloorNoise(x / 24, y / 24, 2);
    // Across and along the nearest street in either direction.
    float across = 1e9f, along = 0, nearestX = 1e9f, nearestY = 1e9f;
    for (float s : t.streets) {
        if (std::fabs(y - s) < across) across = std::fabs(y - s), along = x;
        if (std::fabs(x - s) < across) across = std::fabs(x - s), along = y;
        nearestX = std::min(nearestX, std::fabs(x - s)), nearestY = std::min(nearestY, std::fabs(y - s));
    }
    // How far the point is from the middle of a crossing (both axes near a street): the
    // nearest crossing's larger offset is the larger of the nearest street on each axis.
    const float crossing = t.streets.empty() ? 1e9f : std::max(nearestX, nearestY);
    const float road = TownLayout::kStreetHalfWidth, kerb = road + TownLayout::kKerb,
                walk = road + TownLayout::kSidewalk;
    const bool inside = std::fabs(x) <= TownLayout::kExtent && std::fabs(y) <= TownLayout::kExtent;
    // The railway's two rails run over everything, the road of a level crossing too.
    for (const TownRect& r : t.rails)
        if (r.Contains(x, y)) {
            const float mid = (r.y0 + r.y1) / 2, off = std::fabs(std::fabs(y - mid) - 36);
            if (off < 3) return {150, 150, 156};
            if (off < 5) return {70, 62, 56};
            if (across <= road) return {58 * (0.92f + 0.1f * fine), 58, 60};
            if (across <= walk) break;
            // Sleepers across the gravel bed.
            const bool sleeper = std::fmod(x + 10000, 60) < 20 && std::fabs(y - mid) < 52;
            if (sleeper) return {96 * (0.9f + 0.15f * fine), 78, 58};
            const float gravel = 0.75f + 0.35f * fine;
            return {120 * gravel, 114 * gravel, 106 * gravel};
        }
    if (inside && across <= road) {
        const float grain = 0.92f + 0.1f * fine + 0.05f * coarse;
        TownFloorRgb c{62 * grain, 64 * grain, 68 * grain};
        const bool inCrossing = crossing < walk;
        // A dashed middle line and solid edge lines, broken by the crossings; zebra stripes
        // just before each crossing.
        const bool middle = across < 6 && std::fmod(std::fabs(along) + 10000, 350) < 200 && !inCrossing;
        const bool edgeLine = std::fabs(across - (road - 20)) < 4 && !inCrossing;
        const bool zebra = crossing >= walk && crossing < walk + 90 && std::fmod(across + 1000, 60) < 30 &&
                           across < road - 30;
        if (middle || edgeLine || zebra) c = {225, 225, 215};
        return c;
    }
    if (inside && across <= kerb) return {168, 168, 162};
    // Over water a street is a bridge: the sidewalks end in a railing.
    bool overWater = false;
    for (const TownRect& r : t.water) overWater |= y >= r.y0 && y <= r.y1;
    if (inside && overWater && across <= walk && across > walk - 14) return {60, 60, 64};
    if (inside && across <= walk) {
        // Paving slabs of 50 with darker seams.
        const bool seam = std::fmod(x + 10000, 50) < 3 || std::fmod(y + 10000, 50) < 3;
        const float grain = 0.95f + 0.06f * fine;
        return seam ? TownFloorRgb{140 * grain, 134 * grain, 126 * grain}
                    : TownFloorRgb{184 * grain, 176 * grain, 164 * grain};
    }
    for (const TownRect& r : t.water)
        if (r.Contains(x, y)) {
            // Darker away from the banks, with ripples.
            const float bank = std::min(y - r.y0, r.y1 - y), deep = std::clamp(bank / 250, 0.0f, 1.0f);
            const float ripple = 0.9f + 0.12f * TownFloorNoise(x / 40, y / 12, 5) + 0.05f * coarse;
            return {(52 - 24 * deep) * ripple, (104 - 30 * deep) * ripple, (128 - 18 * deep) * ripple};
        }
    for (const TownLandingStage& l : t.landingStages) {
        // The landing stage's apron on the quay: smooth concrete between yellow lines, where
        // the boat transporter backs up to the water.
        const float along = (x - l.x) * l.dirX + (y - l.y) * l.dirY;
        const float side = std::fabs((x - l.x) * l.dirY - (y - l.y) * l.dirX);
        if (along <= 0 && along > -0.8f * l.radius && side < 220) {
            if (side > 200) return {230, 190, 40};
            const float grain = 0.95f + 0.05f * fine;
            return {168 * grain, 166 * grain, 160 * grain};
        }
    }
    for (const TownRect& r : t.quays)
        if (r.Contains(x, y)) {
            // Granite slabs, a lighter kerb of stone along the water.
            const bool edge = std::fabs(y - r.y0) < 30 || std::fabs(y - r.y1) < 30;
            bool waterSide = false;
            for (const TownRect& w : t.water)
                waterSide |= std::fabs(y - w.y0) < 30 || std::fabs(y - w.y1) < 30;
            if (edge && waterSide) return {196, 192, 184};
            const bool seam = std::fmod(x + 10000, 100) < 3 || std::fmod(y + 10000, 50) < 3;
            const float grain = 0.92f + 0.1f * fine;
            return seam ? TownFloorRgb{96, 96, 100} : TownFloorRgb{136 * grain, 134 * grain, 132 * grain};
        }
    for (const TownRect& r : t.plazas)
        if (r.Contains(x, y)) {
            // Paving in rings around the square's middle.
            const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
            const float ring = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
            const bool band = std::fmod(ring, 160) < 20;
            const float grain = 0.94f + 0.08f * fine;
            return band ? TownFloorRgb{150 * grain, 110 * grain, 90 * grain}
                        : TownFloorRgb{200 * grain, 190 * grain, 170 * grain};
        }
    for (const TownRect& r : t.works)
        if (r.Contains(x, y)) {
            const bool seam = std::fmod(x + 10000, 300) < 4 || std::fmod(y + 10000, 300) < 4;
            const float grain = 0.9f + 0.1f * fine + 0.05f * coarse;
            return seam ? TownFloorRgb{92, 92, 90} : TownFloorRgb{128 * grain, 128 * grain, 124 * grain};
        }
    for (const TownRect& r : t.landings) {
        bool field = false;
        for (const TownRect& f : t.fields) field |= f.x0 == r.x0 && f.y0 == r.y0;
        if (field || !r.Contains(x, y)) continue;
        // Concrete slabs, a white ring round the middle and the "H" in it.
        const float dx = x - (r.x0 + r.x1) / 2, dy = y - (r.y0 + r.y1) / 2;
        const float ring = std::sqrt(dx * dx + dy * dy);
        const bool mark = std::fabs(ring - 380) < 18 ||
                          (std::fabs(std::fabs(dx) - 140) < 30 && std::fabs(dy) < 200) ||
                          (std::fabs(dx) < 140 && std::fabs(dy) < 30);
        if (mark) return {232, 232, 224};
        const bool seam = std::fmod(x + 10000, 250) < 4 || std::fmod(y + 10000, 250) < 4;
        const float grain = 0.93f + 0.08f * fine;
        return seam ? TownFloorRgb{104, 104, 100} : TownFloorRgb{160 * grain, 158 * grain, 152 * grain};
    }
    for (const TownRect& r : t.fields)
        if (r.Contains(x, y)) {
            // Furrows along x; each field (600 wide) its own crop.
            const int field = int(std::floor((x + 10000) / 600));
            const bool furrow = std::fmod(y + 10000, 40) < 14;
            const float grain = 0.9f + 0.12f * fine;
            const TownFloorRgb crop = field % 2 ? TownFloorRgb{176, 150, 80} : TownFloorRgb{110, 140, 60};
            return furrow ? TownFloorRgb{crop.r * 0.7f * grain, crop.g * 0.7f * grain, crop.b * 0.7f * grain}
                          : TownFloorRgb{crop.r * grain, crop.g * grain, crop.b * grain};
        }
    for (const TownRect& r : t.woods)
        if (r.Contains(x, y)) {
            const float shade = 0.7f + 0.3f * coarse + 0.15f * fine;
            return {44 * shade, 70 * shade, 34 * shade};
        }
    if (t.yard.Contains(x, y)) {
        const bool seam = std::fmod(x + 10000, 200) < 4 || std::fmod(y + 10000, 200) < 4;
        const float grain = 0.95f + 0.07f * fine;
        return seam ? TownFloorRgb{110, 110, 108} : TownFloorRgb{150 * grain, 150 * grain, 146 * grain};
    }
    // Grass: patches of lighter and darker green, a path of earth around each house.
    for (const TownHouse& h : t.houses) {
        const TownRect& f = h.footprint;
        if (x > f.x0 - 40 && x < f.x1 + 40 && y > f.y0 - 40 && y < f.y1 + 40) return {120, 112, 100};
    }
    const float patch = 0.8f + 0.25f * coarse + 0.12f * fine;
    return {78 * patch, 122 * patch, 56 * patch};
}

uint8_t TownFloorByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f)));
}

} // namespace

Image DrawTownFloor(const TownLayout& town) {
    Image img(kFloorSide, kFloorSide);
    for (int py = 0; py < kFloorSide; ++py) {
        const float y = kFloorHalf - (float(py) + 0.5f) * kFloorUnits;
        for (int px = 0; px < kFloorSide; ++px) {
            const float x = -kFloorHalf + (float(px) + 0.5f) * kFloorUnits;
            const TownFloorRgb c = TownFloorAt(town, x, y);
            uint8_t* p = img.At(px, py);
            p[0] = TownFloorByte(c.r), p[1] = TownFloorByte(c.g), p[2] = TownFloorByte(c.b), p[3] = 255;
        }
    }
    return img;
}

Image DrawFloorRadar(const Image& floor) {
    constexpr int kSide = kRadarSide;
    const int step = floor.width / kSide;
    Image img(kSide, kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            int sum[3] = {0, 0, 0};
            for (int j = 0; j < step; ++j)
                for (int i = 0; i < step; ++i) {
                    const uint8_t* s = floor.At(x * step + i, y * step + j);
                    for (int k = 0; k < 3; ++k) sum[k] += s[k];
                }
            uint8_t* p = img.At(x, y);
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(sum[k] / (step * step));
            p[3] = 255;
        }
    return img;
}

void DrawRadarRoof(Image& radar, const TownRect& f, bool station) {
    // A roof with a dark rim; the fire station's in red.
    const int side = radar.width;
    const float units = kFloorHalf * 2 / float(side);
    const int x0 = int((f.x0 + kFloorHalf) / units), x1 = int((f.x1 + kFloorHalf) / units);
    const int y0 = int((kFloorHalf - f.y1) / units), y1 = int((kFloorHalf - f.y0) / units);
    for (int y = std::max(y0, 0); y <= std::min(y1, radar.height - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, side - 1); ++x) {
            const bool rim = x == x0 || x == x1 || y == y0 || y == y1;
            uint8_t* p = radar.At(x, y);
            if (rim)
                p[0] = 40, p[1] = 30, p[2] = 26;
            else if (station)
                p[0] = 200, p[1] = 40, p[2] = 32;
            else
                p[0] = 150, p[1] = 92, p[2] = 70;
        }
}

Image DrawTownRadar(const TownLayout& town, Image streets) {
    for (size_t h = 0; h < town.houses.size(); ++h)
        DrawRadarRoof(streets, town.houses[h].footprint, h + 1 == town.houses.size());
    return streets;
}

Image DrawTownLoading(const Image& floor, const Image& radar, int view) {
    constexpr int kWidth = 1024, kHeight = 768;
    Image img(kWidth, kHeight);
    // View 0: the whole town in the middle on a dark ground; views 1-4: a quarter each,
    // twice as close.
    const bool whole = view == 0;
    const float scale = whole ? float(floor.width) / kHeight : 1.0f; // floor pixels per picture pixel
    const int quarter = view - 1;
    const float left = whole ? -float(kWidth - kHeight) / 2 * scale : float(quarter % 2) * floor.width / 2.0f;
    const float top =
        whole ? 0.0f : float(quarter / 2) * floor.height / 2.0f + (floor.height / 2.0f - kHeight) / 2;
    const float toRadar = float(radar.width) / float(floor.width);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float fx = left + (float(x) + 0.5f) * scale, fy = top + (float(y) + 0.5f) * scale;
            uint8_t* p = img.At(x, y);
            if (fx < 0 || fy < 0 || fx >= float(floor.width) || fy >= float(floor.height)) {
                p[0] = 14, p[1] = 22, p[2] = 32, p[3] = 255;
                continue;
            }
            // The radar's houses over the floor's detail.
            const uint8_t* f = floor.At(int(fx), int(fy));
            const uint8_t* r = radar.At(std::min(int(fx * toRadar), radar.width - 1),
                                        std::min(int(fy * toRadar), radar.height - 1));
            const bool house = r[0] != f[0] || r[1] != f[1] || r[2] != f[2];
            const uint8_t* c = house && (r[0] == 40 || r[0] == 200 || r[0] == 150) ? r : f;
            // A little darker towards the edges, as a photograph.
            const float dx = (float(x) / kWidth - 0.5f) * 2, dy = (float(y) / kHeight - 0.5f) * 2;
            const float shade = 1.0f - 0.25f * (dx * dx + dy * dy) / 2;
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(float(c[k]) * shade);
            p[3] = 255;
        }
    return img;
}

Image DrawTownMenuPicture(const Image& radar, int width, int height, int look) {
    Image img(width, height);
    // The whole radar picture in the middle, box-filtered, on the menus' dark ground.
    const float scale = std::max(float(radar.width) / float(width), float(radar.height) / float(height));
    const float left = (float(radar.width) - scale * float(width)) / 2,
                top = (float(radar.height) - scale * float(height)) / 2;
    const int reach = std::max(1, int(scale));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float fx = left + float(x) * scale, fy = top + float(y) * scale;
            const int sx = int(fx), sy = int(fy);
            float c[3] = {14, 22, 32};
            const bool inside = fx >= 0 && fy >= 0 && sx < radar.width && sy < radar.height;
            if (inside) c[0] = c[1] = c[2] = 0;
            for (int j = 0; inside && j < reach; ++j)
                for (int i = 0; i < reach; ++i) {
                    const uint8_t* s =
                        radar.At(std::min(sx + i, radar.width - 1), std::min(sy + j, radar.height - 1));
                    for (int k = 0; k < 3; ++k) c[k] += float(s[k]);
                }
            if (inside)
                for (float& v : c) v /= float(reach * reach);
            // Over: brighter; down: darker; disabled: grey and dim.
            if (look == 1)
                for (float& v : c) v = v * 1.15f + 12;
            else if (look == 2)
                for (float& v : c) v *= 0.75f;
            else if (look == 3) {
                const float grey = 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2];
                for (float& v : c) v = grey * 0.6f;
            }
            // A frame: the menu's orange for the pointed-at look, else dark.
            const bool frame = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
            uint8_t* p = img.At(x, y);
            if (frame && look == 1)
                p[0] = 240, p[1] = 150, p[2] = 46;
            else if (frame)
                p[0] = 14, p[1] = 22, p[2] = 32;
            else
                for (int k = 0; k < 3; ++k) p[k] = TownFloorByte(c[k]);
            p[3] = 255;
        }
    return img;
}

} // namespace mediagen
