#include "tools/mediagen/fx178.h"

#include "re_dodeziz/xml.h"
#include "tools/mediagen/formats.h"
#include "tools/mediagen/output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {
namespace {

constexpr float kPi = 3.14159265f;

// A repeatable value in [0, 1) for a lattice point and a seed.
float MarkHash(int x, int y, int seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFFFF) / float(0x1000000);
}

// Smooth value noise over a lattice of the given cell count, repeating across the image.
float MarkNoise(float u, float v, int cells, int seed) {
    const float x = u * float(cells), y = v * float(cells);
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    auto at = [&](int i, int j) {
        return MarkHash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

void MarkPut(Image& image, int x, int y, float r, float g, float b, float a) {
    uint8_t* p = image.At(x, y);
    p[0] = uint8_t(std::clamp(r, 0.0f, 1.0f) * 255.0f);
    p[1] = uint8_t(std::clamp(g, 0.0f, 1.0f) * 255.0f);
    p[2] = uint8_t(std::clamp(b, 0.0f, 1.0f) * 255.0f);
    p[3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f);
}

// A blotch round the centre with a ragged edge, fading out before the image's border so
// that a turned square never shows its corners.
float MarkBlotch(float u, float v, int seed, float radius) {
    const float dx = u - 0.5f, dy = v - 0.5f;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx) / (2 * kPi) + 0.5f;
    const float edge = radius * (0.75f + 0.35f * MarkNoise(angle, 0.5f, 9, seed));
    return std::clamp((edge - d) / 0.06f, 0.0f, 1.0f);
}

Image BloodSpot(int seed) {
    Image image(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float u = (x + 0.5f) / 128, v = (y + 0.5f) / 128;
            float a = MarkBlotch(u, v, seed, 0.36f);
            // A few drops around the pool.
            for (int k = 0; k < 5; ++k) {
                const float cx = 0.5f + 0.38f * std::cos(2 * kPi * MarkHash(k, 1, seed)),
                            cy = 0.5f + 0.38f * std::sin(2 * kPi * MarkHash(k, 1, seed));
                const float r = 0.02f + 0.03f * MarkHash(k, 2, seed);
                const float d = std::hypot(u - cx, v - cy);
                a = std::max(a, std::clamp((r - d) / 0.01f, 0.0f, 1.0f));
            }
            const float shade = 0.8f + 0.2f * MarkNoise(u, v, 16, seed + 7);
            MarkPut(image, x, y, 0.45f * shade, 0.02f, 0.03f, a * 0.9f);
        }
    return image;
}

Image ScorchMark(int seed) {
    Image image(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float u = (x + 0.5f) / 128, v = (y + 0.5f) / 128;
            const float d = std::hypot(u - 0.5f, v - 0.5f);
            const float grain = MarkNoise(u, v, 12, seed) * 0.6f + MarkNoise(u, v, 32, seed + 3) * 0.4f;
            const float a = std::clamp((0.48f - d) / 0.22f, 0.0f, 1.0f) * (0.65f + 0.35f * grain);
            const float c = 0.06f + 0.08f * grain;
            MarkPut(image, x, y, c, c * 0.9f, c * 0.8f, a);
        }
    return image;
}

// Two soles, the left one in the upper half and the right one in the lower half: a print
// shows one half along its strip, and a walker's steps take turns.
Image Footsteps() {
    Image image(64, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 64; ++x) {
            const float u = (x + 0.5f) / 64, local = std::fmod((y + 0.5f) / 128 * 2, 1.0f);
            const bool left = y < 64;
            const float cx = left ? 0.32f : 0.68f;
            // A sole: the ball ahead, the heel behind, a narrow waist between.
            const float ball = std::hypot((u - cx) / 0.16f, (local - 0.35f) / 0.2f);
            const float heel = std::hypot((u - cx) / 0.12f, (local - 0.74f) / 0.13f);
            const float a = std::clamp((1.0f - std::min(ball, heel)) / 0.15f, 0.0f, 1.0f);
            MarkPut(image, x, y, 0.22f, 0.17f, 0.12f, a * 0.7f);
        }
    return image;
}

// Two tyre tracks with their tread, repeating along the strip.
Image SkidMarks() {
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float u = (x + 0.5f) / 64, v = (y + 0.5f) / 64;
            const float track = std::min(std::fabs(u - 0.2f), std::fabs(u - 0.8f));
            const float tread = 0.75f + 0.25f * std::cos(v * 2 * kPi * 8);
            const float a = std::clamp((0.12f - track) / 0.03f, 0.0f, 1.0f) * tread;
            MarkPut(image, x, y, 0.08f, 0.08f, 0.08f, a * 0.75f);
        }
    return image;
}

// A green arrow pointing down with a dark rim, on a clear ground.
Image GreenArrow() {
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float u = (x + 0.5f) / 32, v = (y + 0.5f) / 32;
            // The shaft above, the head below.
            const float shaft = std::max(std::fabs(u - 0.5f) - 0.14f, std::max(0.06f - v, v - 0.55f));
            const float head =
                std::max(v - 0.94f, std::max(0.5f - v, std::fabs(u - 0.5f) - (0.94f - v) * 0.9f));
            const float d = std::min(shaft, head); // below 0 inside
            const float inside = std::clamp(-d / 0.03f + 0.5f, 0.0f, 1.0f);
            const float rim = std::clamp((0.06f - d) / 0.03f, 0.0f, 1.0f);
            const float g = 0.25f + 0.65f * inside;
            MarkPut(image, x, y, 0.1f * inside, g * inside, 0.1f * inside, std::max(inside, rim * 0.8f));
        }
    return image;
}

// The fire drone's scan pictures. The disc's texture coordinates run from -1 to 1 and the
// texture repeats, so its pattern is the same seen from either side of the middle.
Image ScanBackground() {
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float u = (x + 0.5f) / 64, v = (y + 0.5f) / 64;
            const float du = std::fabs(u - 0.5f), dv = std::fabs(v - 0.5f);
            const float line = std::max(std::clamp(1.0f - du / 0.02f, 0.0f, 1.0f),
                                        std::clamp(1.0f - dv / 0.02f, 0.0f, 1.0f));
            MarkPut(image, x, y, 1.0f, 1.0f, 1.0f, 0.45f + 0.55f * line);
        }
    return image;
}

// Brightest at the sweep's rim, a thin line along each ring.
Image ScanLines() {
    Image image(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float w = (y + 0.5f) / 64;
            const float ring =
                std::clamp(1.0f - std::fabs(std::fmod(w * 4.0f, 1.0f) - 0.5f) / 0.1f, 0.0f, 1.0f);
            MarkPut(image, x, y, 1.0f, 1.0f, 1.0f, std::clamp(0.35f + 0.5f * w + 0.4f * ring, 0.0f, 1.0f));
        }
    return image;
}

// The ray from the drone: bright along its edge, clear away from it.
Image ScanRay() {
    Image image(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float u = (x + 0.5f) / 32, v = (y + 0.5f) / 32;
            MarkPut(image, x, y, 1.0f, 1.0f, 1.0f,
                    std::clamp(0.2f + 0.8f * u * (1.0f - 0.5f * v), 0.0f, 1.0f));
        }
    return image;
}

// The warning sign: a rounded box with an exclamation mark, tinted by its level's colour.
Image ScanSign() {
    Image image(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float bx = std::max(std::fabs(px - 32) - 28, 0.0f),
                        by = std::max(std::fabs(py - 16) - 12, 0.0f);
            const float box = std::hypot(bx, by);
            const float inside = std::clamp(3.0f - box, 0.0f, 1.0f);
            const bool mark = std::fabs(px - 32) < 2.5f && ((py > 6 && py < 20) || (py > 23 && py < 27));
            const float c = mark ? 0.1f : 1.0f;
            MarkPut(image, x, y, c, c, c, inside * (mark ? 1.0f : 0.8f));
        }
    return image;
}

// A soft pulsing sweep tone that loops without a click (whole cycles in one second).
std::vector<int16_t> ScanSound() {
    const int rate = 22050;
    std::vector<int16_t> samples(static_cast<size_t>(rate));
    for (int i = 0; i < rate; ++i) {
        const float t = float(i) / float(rate);
        const float pulse = 0.5f + 0.5f * std::cos(2 * kPi * 4.0f * t);
        const float tone = std::sin(2 * kPi * 880.0f * t) * 0.6f + std::sin(2 * kPi * 1320.0f * t) * 0.2f;
        samples[size_t(i)] = int16_t(tone * pulse * 6000.0f);
    }
    return samples;
}

constexpr const char* kScanSettings = R"(<firedroneeffects>
  <general>
    <radar radius="20"/>
  </general>
  <radar>
    <timing duration="3"/>
    <color element="bg" r="40" g="120" b="200" a="70"/>
    <color element="scan" r="90" g="230" b="255" a="170"/>
    <color element="raydown" r="120" g="240" b="255" a="90"/>
  </radar>
  <highlighting>
    <angle before="20" after="120"/>
    <color state="cool" r="60" g="140" b="255" a="255"/>
    <color state="warn" r="255" g="190" b="40" a="255"/>
    <color state="burn" r="255" g="50" b="20" a="255"/>
    <intensity min="0.3"/>
  </highlighting>
  <signs>
    <size width="1.6" height="0.8"/>
    <blinklevels step1="0.3" step2="0.6"/>
    <blinking level="0" duration="1.2" intensity="0.4"/>
    <blinking level="1" duration="0.6" intensity="0.8"/>
    <blinking level="2" duration="0.8" intensity="0.6"/>
    <color level="0" r="255" g="220" b="60" a="230"/>
    <color level="1" r="255" g="120" b="30" a="240"/>
    <color level="2" r="255" g="60" b="60" a="240"/>
  </signs>
</firedroneeffects>
)";

} // namespace

bool WriteGroundMarkMedia(MediaOut& out) {
    const std::string settings(kScanSettings);
    if (!out.Write("Textures/DroneScan_BG.dds", WriteDds(ScanBackground(), DdsFormat::Bgra8)) ||
        !out.Write("Textures/DroneScan_ScanLines.dds", WriteDds(ScanLines(), DdsFormat::Bgra8)) ||
        !out.Write("Textures/DroneScan_RayDown.dds", WriteDds(ScanRay(), DdsFormat::Bgra8)) ||
        !out.Write("Textures/DroneScan_TextBox.dds", WriteDds(ScanSign(), DdsFormat::Bgra8)) ||
        !out.Write("Audio/FX/vehicles/firedrone_scan.wav", WriteWav(ScanSound(), 1, 22050)))
        return false;
    // Written by the program's own XML writer, as UTF-16 with its mark like every file it reads.
    BLXmlDocument doc;
    std::string disk;
    if (!doc.Parse(reinterpret_cast<const uint8_t*>(settings.data()), settings.size()) ||
        !out.MakeFolders("Specs", disk) || !doc.SaveFile(u"mod:Specs/firedroneeffects.xml")) {
        out.SetError("Specs/firedroneeffects.xml: cannot write the file");
        return false;
    }
    if (!out.Record("Specs/firedroneeffects.xml")) return false;
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        if (!out.Write("Textures/bloodspot0" + n + ".dds", WriteDds(BloodSpot(i), DdsFormat::Bgra8, true)) ||
            !out.Write("Textures/burned_spot0" + n + ".dds", WriteDds(ScorchMark(i), DdsFormat::Bgra8, true)))
            return false;
    }
    return out.Write("Textures/footsteps.dds", WriteDds(Footsteps(), DdsFormat::Bgra8, true)) &&
           out.Write("Textures/skidmarks.dds", WriteDds(SkidMarks(), DdsFormat::Bgra8, true)) &&
           out.Write("Textures/greenarrow.dds", WriteDds(GreenArrow(), DdsFormat::Bgra8));
}

} // namespace mediagen
