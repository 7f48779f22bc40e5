#pragma once
// Measurements of rendered sound (interleaved stereo float frames): levels, balance
// and frequency of windows, and tone generators for the buffers under test.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace audiotest {

inline constexpr double kPi = 3.14159265358979323846;

// RMS of one channel (0 left, 1 right) over frames [from, from + count).
inline double Rms(const std::vector<float>& s, int channel, int from, int count) {
    double sum = 0;
    const int frames = int(s.size() / 2);
    int n = 0;
    for (int i = from; i < from + count && i < frames; ++i, ++n)
        sum += double(s[2 * i + channel]) * s[2 * i + channel];
    return n ? std::sqrt(sum / n) : 0.0;
}

inline double Db(double ratio) {
    return 20.0 * std::log10(std::max(ratio, 1e-12));
}

// Frequency of a steady tone in one channel over a window, from the first and last
// rising zero crossings (interpolated).
inline double Frequency(const std::vector<float>& s, int channel, int from, int count, int rate) {
    double first = -1, last = -1;
    int crossings = 0;
    for (int i = from + 1; i < from + count && i < int(s.size() / 2); ++i) {
        const float a = s[2 * (i - 1) + channel], b = s[2 * i + channel];
        if (a < 0 && b >= 0) {
            const double at = (i - 1) + double(-a) / double(b - a);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    return (crossings - 1) * rate / (last - first);
}

// Sine bytes: 16-bit little-endian (or 8-bit unsigned), the same tone in every channel.
inline std::vector<uint8_t> Tone(double hz, int rate, int frames, int channels = 1, int bits = 16,
                                 double level = 0.5) {
    std::vector<uint8_t> out;
    out.reserve(size_t(frames) * channels * bits / 8);
    for (int i = 0; i < frames; ++i) {
        const double v = level * std::sin(2 * kPi * hz * i / rate);
        for (int c = 0; c < channels; ++c) {
            if (bits == 8) {
                out.push_back(uint8_t(std::lround(128 + 127 * v)));
            } else {
                const int16_t x = int16_t(std::lround(32767 * v));
                out.push_back(uint8_t(x & 0xFF));
                out.push_back(uint8_t((x >> 8) & 0xFF));
            }
        }
    }
    return out;
}

inline std::vector<int16_t> ToShorts(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = int16_t(uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return out;
}

} // namespace audiotest
