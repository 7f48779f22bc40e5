/*
 * Synthesises a looping menu tune and short films, and writes them as Ogg files listed in two text
 * tables. Each table row is checked as it is read; PlannedNames uses the same readers to list the
 * names without rendering anything, while WriteMusic and WriteFilms go on to make the files. Sound
 * is built by adding notes into one floating-point stereo buffer, interleaved left and right, and
 * turning it into 16-bit samples at the end. Films are built frame by frame: layers are drawn once
 * up front, then a callback lays them over the picture at positions and opacities worked out from
 * the frame's time. Errors are left in MediaOut and come back as false.
 */
#include "tools/mediagen/music.h"

#include "tools/mediagen/families.h"
#include "tools/mediagen/output.h"
#include "tools/mediagen/painter.h"
#include "tools/mediagen/sources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <string>
#include <tuple>

namespace mediagen {
namespace {

constexpr double kTau = 2 * std::numbers::pi;

std::string Where(const std::string& file, int line) {
    return file + ":" + std::to_string(line) + ": ";
}

// Returns false in each case, so that a caller can record the error and leave in one statement.
bool Fail(MediaOut& out, const std::string& error) {
    out.SetError(error);
    return false;
}

// Equal temperament counted from note 69 at 440 Hz, twelve notes to the octave: 57 gives 220 Hz
// and 81 gives 880 Hz.
double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// One cycle of a tone made of harmonics k = 1..count with amplitude 1/k^falloff (only
// odd ones when asked), scaled to a peak of 1; read with a phase from 0 to 1.
struct WaveTable {
    // One cycle, without a copy of the first sample at its end; At wraps the index instead.
    std::vector<float> v;
    // The count must be at least 1: with no harmonics the table stays zero and so does the peak it
    // is divided by.
    WaveTable(int count, double falloff, bool oddOnly) : v(4096) {
        float peak = 0;
        for (size_t i = 0; i < v.size(); ++i) {
            double s = 0;
            for (int k = 1; k <= count; k += oddOnly ? 2 : 1)
                s += std::sin(kTau * double(k) * double(i) / double(v.size())) / std::pow(k, falloff);
            v[i] = float(s);
            peak = std::max(peak, std::abs(v[i]));
        }
        // Scaling to the peak makes the gains given to AddNote comparable whatever the number of
        // harmonics.
        for (float& x : v) x /= peak;
    }
    // Takes the fractional part by floor, so phases of many cycles work, and so do negative ones:
    // -0.25 reads the same place as 0.75. Callers can therefore pass frequency times seconds
    // directly.
    float At(double phase) const {
        const double p = (phase - std::floor(phase)) * double(v.size());
        // The remainder covers a phase that rounds up to exactly one cycle, and the one below
        // joins the last entry to the first, so there is no step where the cycle repeats.
        const size_t i = size_t(p) % v.size();
        const float f = float(p - std::floor(p));
        return v[i] + (v[(i + 1) % v.size()] - v[i]) * f;
    }
};

// Adds a note to the looping stereo buffer; the note rings past the end into the start.
template <class Voice>
void AddNote(std::vector<float>& mix, double start, double length, double release, float gain, float pan,
             int rate, Voice voice) {
    // The buffer must hold at least one frame, since positions are taken modulo this number.
    const size_t frames = mix.size() / 2;
    const size_t first = size_t(start * rate), count = size_t((length + release) * rate);
    // Equal-power panning: the squares of the two gains add up to gain squared wherever pan lies
    // from -1 (left) to 1 (right). In the middle each side gets about 0.71 of the gain.
    const float left = gain * std::sqrt(0.5f - pan * 0.5f), right = gain * std::sqrt(0.5f + pan * 0.5f);
    for (size_t k = 0; k < count; ++k) {
        // Time runs from the note's own start, not the buffer's, so each voice begins at phase
        // zero and can shape its own attack.
        const double t = double(k) / rate;
        // Full level for the length, then an exponential fall that reaches e^-5, under one
        // percent, when the release ends. Cutting the note off there leaves no audible click.
        const float env = t < length ? 1.0f : float(std::exp(-(t - length) * 5.0 / release));
        const float s = voice(t) * env;
        // Samples are added, not assigned, so notes may overlap, and a note longer than the buffer
        // piles up on itself.
        const size_t at = (first + k) % frames;
        mix[at * 2] += s * left;
        mix[at * 2 + 1] += s * right;
    }
}

// ---- Films.

// Bilinear sample of a picture at (x, y) in its pixels; transparent outside. A sample
// whose four pixels are all clear is clear without the colour sums.
void Sample(const Image& image, float x, float y, float out[4]) {
    // Pixel centres lie at half coordinates. Asking for x = 2.5 gives pixel 2 alone, while x = 3.0
    // gives half of pixel 2 and half of pixel 3.
    x -= 0.5f, y -= 0.5f;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    for (int c = 0; c < 4; ++c) out[c] = 0;
    uint8_t taps[4][4];
    bool inside[4], any = false;
    // Bit 0 of k picks the column and bit 1 the row; the weights below use the same numbering.
    for (int k = 0; k < 4; ++k) {
        const int xi = x0 + (k & 1), yi = y0 + (k >> 1);
        inside[k] = xi >= 0 && yi >= 0 && xi < image.width && yi < image.height;
        if (!inside[k]) continue;
        std::memcpy(taps[k], image.At(xi, yi), 4);
        any |= taps[k][3] != 0;
    }
    if (!any) return;
    for (int k = 0; k < 4; ++k) {
        // A neighbour outside the picture adds nothing, so the result fades to clear over the last
        // half pixel at an edge. Its entry in taps was never filled and must not be read.
        if (!inside[k]) continue;
        const float w = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
        for (int c = 0; c < 4; ++c) out[c] += float(taps[k][c]) * w;
    }
}

// Lays the layer (scaled by `scale` about its centre, placed with its centre at cx, cy)
// over the picture with the opacity.
void Lay(Image& picture, const Image& layer, float cx, float cy, float scale, float opacity) {
    if (opacity <= 0 || scale <= 0) return;
    if (scale == 1) {
        // Unscaled: whole pixels, no sampling.
        const int left = int(std::lround(cx - float(layer.width) / 2)),
                  top = int(std::lround(cy - float(layer.height) / 2));
        // The loop bounds clip the layer to the picture, so a layer may hang over any edge.
        for (int y = std::max(0, top); y < std::min(picture.height, top + layer.height); ++y)
            for (int x = std::max(0, left); x < std::min(picture.width, left + layer.width); ++x) {
                const uint8_t* s = layer.At(x - left, y - top);
                const int a = int(float(s[3]) * opacity + 0.5f);
                if (a == 0) continue;
                uint8_t* p = picture.At(x, y);
                // The picture below is opaque or clear; over clear the layer lies alone.
                if (p[3] == 0) {
                    p[0] = s[0], p[1] = s[1], p[2] = s[2], p[3] = uint8_t(a);
                    continue;
                }
                // Adding 127 before the division rounds to the nearest value. A layer value of 200
                // with alpha 128 over 100 gives (25600 + 12700 + 127) / 255 = 150.
                for (int c = 0; c < 3; ++c) p[c] = uint8_t((s[c] * a + p[c] * (255 - a) + 127) / 255);
                p[3] = uint8_t(std::max(int(p[3]), a));
            }
        return;
    }
    const float hw = float(layer.width) * scale / 2, hh = float(layer.height) * scale / 2;
    // The extra pixel at the far side takes in a partly covered last column; where it reaches
    // beyond the layer, Sample returns clear and the pixel is skipped.
    const int x0 = std::max(0, int(cx - hw)), x1 = std::min(picture.width, int(cx + hw) + 1);
    const int y0 = std::max(0, int(cy - hh)), y1 = std::min(picture.height, int(cy + hh) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float s[4];
            // Maps the picture's pixel centre back into the layer. For a layer 100 wide at scale 2
            // centred on 200, picture column 100 reads layer position (100.5 - 200) / 2 + 50 =
            // 0.25.
            Sample(layer, (float(x) + 0.5f - cx) / scale + float(layer.width) / 2,
                   (float(y) + 0.5f - cy) / scale + float(layer.height) / 2, s);
            const float a = s[3] / 255 * opacity;
            if (a <= 0) continue;
            uint8_t* p = picture.At(x, y);
            const float below = float(p[3]) / 255;
            // Colours are stored unmultiplied, so the mixed colour is divided by the combined
            // alpha. Half-opaque ink over a clear pixel keeps its full colour and ends with alpha
            // 0.5.
            const float outA = a + below * (1 - a);
            for (int c = 0; c < 3; ++c)
                p[c] =
                    uint8_t(std::lround((s[c] * a + float(p[c]) * below * (1 - a)) / std::max(outA, 1e-6f)));
            p[3] = uint8_t(std::lround(outA * 255));
        }
}

// Light text in strokes, centred in a transparent layer of the size.
Image TextLayer(const std::string& text, int width, int height, Colour ink, float pen) {
    Canvas canvas(width, height);
    // Kept a pen's width (and a pixel) inside the layer, so no stroke is cut at its edge.
    const float inset = pen + 1;
    const std::vector<Segment> strokes =
        TextStrokes(text, inset, inset, float(width) - 2 * inset, float(height) - 2 * inset);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            canvas.Blend(x, y, ink, Cover(NearestStroke(strokes, float(x) + 0.5f, float(y) + 0.5f) - pen));
    return canvas.ToImage();
}

// A soft round light of the colour, brightest in the middle.
Image Glow(int size, Colour colour) {
    Canvas canvas(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (float(x) + 0.5f) / float(size) * 2 - 1,
                        dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            // Held at 1 so that the corners, which lie outside the circle, get no light instead of
            // brightening again as the squared falloff grows.
            const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            // Falls smoothly from 0.5 in the middle to 0 at the rim, with no visible edge; halfway
            // out it is 0.75 squared times 0.5, about 0.28.
            canvas.Blend(x, y, colour, (1 - r * r) * (1 - r * r) * 0.5f);
        }
    return canvas.ToImage();
}

// Goes from 0 to 1 between the two times and holds at either end: Ramp(0.8, 0.2, 1.4) is 0.5. The
// two bounds must differ. One minus a ramp serves as a fade-out.
float Ramp(float t, float from, float to) {
    return std::clamp((t - from) / (to - from), 0.0f, 1.0f);
}

// Scales the colours towards black and leaves alpha alone. The level must not be negative; from 1
// upwards nothing changes.
void Fade(Image& picture, float level) {
    if (level >= 1) return;
    // Each of the 256 values once, then a look-up for every colour byte.
    uint8_t faded[256];
    for (int v = 0; v < 256; ++v) faded[v] = uint8_t(float(v) * level);
    uint8_t* p = picture.rgba.data();
    for (const uint8_t* end = p + picture.rgba.size(); p < end; p += 4)
        p[0] = faded[p[0]], p[1] = faded[p[1]], p[2] = faded[p[2]];
}

std::vector<Colour> Palette(std::initializer_list<const char*> hex) {
    std::vector<Colour> out;
    for (const char* h : hex) {
        Colour c;
        ParseColour(h, c);
        out.push_back(c);
    }
    return out;
}

// A short swell of the theme's first chord with a bell at `bell` seconds; stereo.
std::vector<int16_t> Swell(int rate, double seconds, double bell) {
    // The two extra samples are one spare stereo frame, so AddNote has a buffer to wrap in even
    // for a length that rounds to nothing.
    std::vector<float> mix(size_t(seconds * rate) * 2 + 2, 0.0f);
    const WaveTable pad(6, 1.5, false);
    for (int midi : {50, 57, 60, 64}) {
        const double hz = NoteHz(midi);
        // Length and release together take 95 percent of the time, so the pad itself does not wrap
        // into the start.
        AddNote(mix, 0, seconds * 0.7, seconds * 0.25, 0.12f, midi % 2 ? -0.3f : 0.3f, rate,
                [&](double t) { return pad.At(hz * t) * float(std::min(1.0, t / 0.8)); });
    }
    if (bell >= 0)
        AddNote(mix, bell, 0.1, 1.2, 0.25f, 0, rate, [&](double t) {
            // The second partial at 2.76 times the pitch is no whole multiple of it, which is what
            // makes the tone sound like struck metal.
            const double hz = NoteHz(74);
            return float((std::sin(kTau * hz * t) + 0.4 * std::sin(kTau * hz * 2.76 * t)) * std::exp(-t * 3));
        });
    // No wrap for a one-shot: the tail that rang into the start is cut by a short fade in.
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        // Halving the index first gives the left and right samples of a frame the same gain. The
        // fades last 0.05 seconds in and 0.3 seconds out.
        const float in = std::min(1.0f, float(i / 2) / float(rate) / 0.05f);
        const float out2 = std::min(1.0f, float(mix.size() - i) / 2 / float(rate) / 0.3f);
        out[i] = int16_t(std::lround(std::clamp(mix[i] * in * out2, -1.0f, 1.0f) * 30000));
    }
    return out;
}

// One checked table row; tenths is the length in tenths of a second, kept whole so that it can be
// part of an exact key in WriteFilms.
struct FilmRow {
    std::vector<std::string> names;
    std::string kind;
    int width = 0, height = 0, tenths = 0, seed = 0;
};

struct MusicRow {
    std::string name;
    int tenths = 0, seed = 0;
};

// Seconds with one decimal ("4.5") between the bounds (in tenths); false otherwise.
bool ParseTenths(const std::string& cell, int least, int most, int& tenths) {
    const size_t dot = cell.find('.');
    int whole = 0;
    // The order matters: the size test comes before the digit is read, and the limit of 600 on the
    // whole part keeps the multiplication by ten from overflowing.
    if (dot == std::string::npos || dot + 2 != cell.size() ||
        !std::isdigit(static_cast<unsigned char>(cell[dot + 1])) || !ParseInt(cell.substr(0, dot), whole) ||
        whole < 0 || whole > 600)
        return false;
    tenths = whole * 10 + (cell[dot + 1] - '0');
    return tenths >= least && tenths <= most;
}

// Rows read before a bad one stay in the list, so the list counts only when this returns true.
bool ReadMusic(MediaOut& out, const std::string& file, std::vector<MusicRow>& rows) {
    std::string text, error;
    std::vector<TableRow> table;
    if (!ReadFile(file, text)) return Fail(out, file + ": cannot read the file");
    if (!ParseTable(file, text, 4, 4, table, error)) return Fail(out, error);
    for (const TableRow& row : table) {
        MusicRow m;
        m.name = row.cells[0];
        if (row.cells[1] != "theme")
            return Fail(out, Where(file, row.line) + "unknown music kind \"" + row.cells[1] + "\"");
        if (!ParseTenths(row.cells[2], 50, 3000, m.tenths))
            return Fail(out, Where(file, row.line) + "length must be 5.0 to 300.0 seconds");
        if (!ParseInt(row.cells[3], m.seed) || m.seed < 0)
            return Fail(out, Where(file, row.line) + "seed must be a whole number 0 or above");
        rows.push_back(m);
    }
    return true;
}

bool ReadFilms(MediaOut& out, const std::string& file, std::vector<FilmRow>& rows) {
    std::string text, error;
    std::vector<TableRow> table;
    if (!ReadFile(file, text)) return Fail(out, file + ": cannot read the file");
    if (!ParseTable(file, text, 6, 6, table, error)) return Fail(out, error);
    for (const TableRow& row : table) {
        FilmRow f;
        f.names = NameAlternatives(row.cells[0]);
        // At least one name is guaranteed from here on; WriteFilms takes names[0] without asking.
        if (f.names.empty()) return Fail(out, Where(file, row.line) + "unbalanced { } in the name");
        f.kind = row.cells[1];
        // MakeFilm treats a kind other than "logo" and "title" as the drifting town, so a misspelt
        // kind has to be stopped here.
        if (f.kind != "logo" && f.kind != "title" && f.kind != "town" && f.kind != "backdrop")
            return Fail(out, Where(file, row.line) + "unknown film kind \"" + f.kind + "\"");
        if (!ParseInt(row.cells[2], f.width) || !ParseInt(row.cells[3], f.height) || f.width < 16 ||
            f.height < 16 || f.width > 4096 || f.height > 4096 || f.width % 2 || f.height % 2)
            return Fail(out, Where(file, row.line) + "size must be 16 to 4096 pixels each way, even");
        if (!ParseTenths(row.cells[4], 5, 600, f.tenths))
            return Fail(out, Where(file, row.line) + "length must be 0.5 to 60.0 seconds");
        if (!ParseInt(row.cells[5], f.seed) || f.seed < 0)
            return Fail(out, Where(file, row.line) + "seed must be a whole number 0 or above");
        rows.push_back(f);
    }
    return true;
}

// The seed only shifts where the lights of the town and backdrop films start; the logo and title
// films ignore it. The layers are captured by reference and live until the encoder returns.
std::vector<uint8_t> MakeFilm(const FilmRow& row) {
    const int w = row.width, h = row.height, fps = 25;
    const double seconds = row.tenths / 10.0;
    FilmFormat format;
    format.width = w, format.height = h, format.framesPerSecond = fps;
    // Rounded to whole frames: 4.5 seconds at 25 frames is 112.5, which becomes 113.
    format.frames = std::max(1, int(std::lround(seconds * fps)));
    // Sizes are given for a picture 720 high and scaled by this, so at 360 high each layer and pen
    // is half as big. The "& ~1" on layer sizes rounds down to an even number, which puts the
    // layer's centre on a pixel boundary.
    const float unit = float(h) / 720;
    // The evening town every film but the badge stands on.
    const Image town =
        DrawPicture(w, h, "backdrop", Palette({"0B1A2A", "1E4A5C", "E0782A", "07111C"}), {1, 1, 1, 1}, "", 0);
    const int rate = 44100;
    if (row.kind == "logo") {
        const int size = int(320 * unit) & ~1;
        const Image badge =
            DrawPicture(size, size, "logo", Palette({"0E1C28", "F29A2E", "F4F1EA"}), {1, 1, 1}, "Q4", 0);
        const Image ring = Glow(size * 2, Palette({"F29A2E"})[0]);
        const float total = float(seconds);
        return WriteOggTheora(
            format,
            [&](int n, Image& picture) {
                const float t = float(n) / float(fps);
                // Smoothstep: the growth starts and stops gently instead of at a constant speed.
                const float grow = Ramp(t, 0.2f, 1.4f), ease = grow * grow * (3 - 2 * grow);
                // The light's opacity peaks at 0.36 when ease is 0.6 and settles at 0.2, so it
                // flares as the badge arrives and then dims behind it.
                Lay(picture, ring, float(w) / 2, float(h) / 2, 0.4f + ease * 0.8f, ease * (1.2f - ease));
                Lay(picture, badge, float(w) / 2, float(h) / 2, 0.7f + 0.3f * ease, ease);
                Fade(picture, 1 - Ramp(t, total - 0.6f, total));
            },
            Swell(rate, seconds, 1.2), rate);
    }
    if (row.kind == "title") {
        const Image title =
            TextLayer("Q4", int(420 * unit) & ~1, int(180 * unit) & ~1, Palette({"F4F1EA"})[0], 9 * unit);
        const Image line = TextLayer("CITY RESCUE SERVICES", int(760 * unit) & ~1, int(44 * unit) & ~1,
                                     Palette({"F29A2E"})[0], 2.2f * unit);
        const float total = float(seconds);
        return WriteOggTheora(
            format,
            [&](int n, Image& picture) {
                const float t = float(n) / float(fps);
                // Starts each frame from a fresh copy, because the layers and the fade below
                // change the picture in place. Without it, the text and the darkening would build
                // up from frame to frame.
                picture = town;
                Lay(picture, title, float(w) / 2, float(h) * 0.36f, 1.0f + 0.04f * t, Ramp(t, 0.4f, 1.2f));
                Lay(picture, line, float(w) / 2, float(h) * 0.55f, 1, Ramp(t, 0.9f, 1.6f));
                Fade(picture, Ramp(t, 0, 0.6f) * (1 - Ramp(t, total - 0.6f, total)));
            },
            Swell(rate, seconds, -1), rate);
    }
    // The town with soft lights drifting over it on circles that close at the film's
    // end, so that the backdrop loops; the intro fades in and out and has sound.
    const Image glow = Glow(int(360 * unit) & ~1, Palette({"F2B066"})[0]);
    const Image cool = Glow(int(300 * unit) & ~1, Palette({"66C2E0"})[0]);
    // The backdrop differs from the town film only in this: no fades, which would show as a blink
    // at each repeat, and no sound.
    const bool loop = row.kind == "backdrop";
    const float total = float(seconds), phase = float(row.seed % 100) / 100;
    return WriteOggTheora(
        format,
        [&](int n, Image& picture) {
            // One full turn over the film's length. The paths below use whole multiples of this
            // angle, which brings the lights back to where they began; a path added here must do
            // the same to keep the loop closed. Seeds 7 and 107 give the same start.
            const float t = float(n) / float(fps), a = float(kTau) * (t / total + phase);
            picture = town;
            Lay(picture, glow, float(w) * (0.6f + 0.12f * std::cos(a)),
                float(h) * (0.7f + 0.05f * std::sin(a)), 1, 0.55f);
            Lay(picture, cool, float(w) * (0.3f + 0.1f * std::sin(a)),
                float(h) * (0.3f + 0.06f * std::cos(2 * a)), 1, 0.25f);
            if (!loop) Fade(picture, Ramp(t, 0, 0.8f) * (1 - Ramp(t, total - 0.8f, total)));
        },
        loop ? std::vector<int16_t>() : Swell(rate, seconds, -1), rate);
}

} // namespace

// The result is interleaved stereo whose length is rounded to whole passes, so it seldom matches
// the seconds asked for. The same arguments give the same samples.
std::vector<int16_t> MenuTheme(int sampleRate, double seconds, unsigned seed) {
    const double beat = 60.0 / 88, bar = 4 * beat;
    // Whole passes of the four chords (two bars each); the second pass of every pair
    // carries the melody.
    const int passes = std::max(1, int(std::lround(seconds / (8 * bar))));
    const double length = passes * 8 * bar;
    // Exactly as long as the passes, with no room for the last release: AddNote carries that tail
    // round to the start, which makes the repeat seamless.
    std::vector<float> mix(size_t(length * sampleRate) * 2, 0.0f);
    const WaveTable pad(6, 1.5, false), lead(7, 2.0, true);
    struct Chord {
        int bass;
        std::vector<int> notes;
    };
    const Chord chords[] = {
        {38, {50, 53, 57, 60, 64}}, {34, {46, 50, 53, 57}}, {41, {53, 57, 60, 64}}, {36, {48, 52, 55, 62}}};
    // The seed moves the key (up to two semitones either way) and turns the arpeggio.
    const int shift = int(seed % 5) - 2;
    auto pitch = [shift](int midi) { return NoteHz(midi + shift); };
    // The arpeggio walks the chord's tones an octave up.
    const int pattern[] = {0, 2, 1, 3, 2, 4, 1, 3};
    const int turn = int(seed % 8);
    // The melody of the second pass: (note, beats), eight bars.
    const std::pair<int, int> melody[] = {{69, 2}, {72, 1}, {74, 1}, {76, 3}, {74, 1}, {72, 2},
                                          {69, 2}, {74, 4}, {77, 2}, {76, 1}, {74, 1}, {72, 3},
                                          {69, 1}, {67, 2}, {69, 1}, {72, 1}, {74, 4}};
    for (int p = 0; p < passes; ++p) {
        const double passStart = p * 8 * bar;
        for (int c = 0; c < 4; ++c) {
            const Chord& chord = chords[c];
            const double start = passStart + c * 2 * bar;
            for (size_t i = 0; i < chord.notes.size(); ++i) {
                const double hz = pitch(chord.notes[i]);
                const float pan = i % 2 ? -0.4f : 0.4f;
                // Two voices a few cents apart make the pad breathe.
                for (double detune : {0.998, 1.002})
                    AddNote(
                        mix, start, 2 * bar, 1.2, 0.035f, detune < 1 ? pan : -pan, sampleRate,
                        [&](double t) { return pad.At(hz * detune * t) * float(std::min(1.0, t / 0.9)); });
            }
            for (int half = 0; half < 4; ++half) {
                const double hz = pitch(chord.bass);
                AddNote(mix, start + half * 2 * beat, 2 * beat * 0.9, 0.3, 0.2f, 0, sampleRate,
                        [&](double t) {
                            // Ten milliseconds of rise keep the bass from clicking at its start;
                            // the level then sinks from full towards 0.6.
                            const float attack = float(std::min(1.0, t / 0.01));
                            return float(std::sin(kTau * hz * t) + 0.3 * std::sin(kTau * 2 * hz * t)) *
                                   attack * float(0.6 + 0.4 * std::exp(-t * 4));
                        });
            }
            for (int step = 0; step < 16; ++step) {
                // The pattern reaches index 4, but three of the chords have only four notes; the
                // remainder sends them back to their first note.
                const int note = chord.notes[size_t(pattern[(step + turn) % 8]) % chord.notes.size()] + 12;
                const double hz = pitch(note);
                AddNote(mix, start + step * beat / 2, 0.05, 0.9, 0.07f, step % 2 ? -0.25f : 0.25f, sampleRate,
                        [&](double t) {
                            return float((std::sin(kTau * hz * t) + 0.35 * std::sin(kTau * hz * 2.76 * t)) *
                                         std::exp(-t * 3.5));
                        });
            }
        }
        // Passes count from 0, so a theme of a single pass has no melody, and one of three has it
        // only in the middle.
        if (p % 2 == 1) {
            double at = passStart;
            for (const auto& [note, beats] : melody) {
                const double hz = pitch(note);
                AddNote(mix, at, beats * beat * 0.92, 0.4, 0.09f, 0.1f, sampleRate, [&](double t) {
                    const double vibrato = 1 + 0.004 * std::sin(kTau * 5 * t) * std::min(1.0, t / 0.4);
                    return lead.At(hz * vibrato * t) * float(std::min(1.0, t / 0.05));
                });
                at += beats * beat;
            }
        }
    }
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    // The loudest sample lands at 0.8 of full scale, so the gains above set only the balance
    // between voices and no clamping is needed. A silent mix keeps a gain of 0 instead of dividing
    // by zero.
    const float gain = peak > 0 ? 0.8f / peak : 0;
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) out[i] = int16_t(std::lround(mix[i] * gain * 32767));
    return out;
}

bool PlannedNames(MediaOut& out, const std::string& musicTable, const std::string& filmTable,
                  std::vector<std::string>& names) {
    std::vector<MusicRow> music;
    std::vector<FilmRow> films;
    // Both tables are read before a name is added, so a failure leaves the caller's list as it
    // was; on success the names are appended to whatever it already holds.
    if (!ReadMusic(out, musicTable, music) || !ReadFilms(out, filmTable, films)) return false;
    for (const MusicRow& m : music) names.push_back(m.name);
    for (const FilmRow& f : films) names.insert(names.end(), f.names.begin(), f.names.end());
    return true;
}

bool WriteMusic(MediaOut& out, const std::string& tableFile) {
    std::vector<MusicRow> rows;
    if (!ReadMusic(out, tableFile, rows)) return false;
    for (const MusicRow& row : rows) {
        const std::vector<uint8_t> file =
            WriteOggVorbis(MenuTheme(44100, row.tenths / 10.0, unsigned(row.seed)), 2, 44100);
        if (file.empty()) return Fail(out, "the Vorbis encoder refused " + row.name);
        if (!out.Write(row.name, file)) return false;
    }
    return true;
}

bool WriteFilms(MediaOut& out, const std::string& tableFile) {
    std::vector<FilmRow> rows;
    if (!ReadFilms(out, tableFile, rows)) return false;
    // A film is made once for each set of its values and every other name it has, in
    // whichever row, shares its bytes on disk.
    std::map<std::tuple<std::string, int, int, int, int>, std::string> made;
    for (const FilmRow& row : rows) {
        // The key must hold every row value MakeFilm uses; one left out would give a film the
        // bytes of a different one.
        const auto key = std::make_tuple(row.kind, row.width, row.height, row.tenths, row.seed);
        auto first = made.find(key);
        if (first == made.end()) {
            const std::vector<uint8_t> file = MakeFilm(row);
            if (file.empty()) return Fail(out, "the Theora encoder refused " + row.names[0]);
            if (!out.Write(row.names[0], file)) return false;
            first = made.emplace(key, row.names[0]).first;
        }
        // Runs after the first name has been written, since the links point to it. If one row
        // names a and b and a later row with equal values names c, then a is written and b and c
        // are linked to it. The comparison keeps a name from being linked to itself.
        for (const std::string& name : row.names)
            if (name != first->second && !out.Link(first->second, name)) return false;
    }
    return true;
}

} // namespace mediagen
