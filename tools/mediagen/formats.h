#pragma once
// The file formats the media generator writes: images (DDS, TGA), sounds (WAV) and
// Windows cursors (CUR). Every writer takes straight-alpha RGBA8 rows from the top and
// answers the whole file; all fields are little-endian and written one by one.

#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // width x height x 4, rows from the top

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* At(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

enum class DdsFormat { Bgra8, L8, Dxt1, Dxt5 };

// One 2-D image. L8 keeps the red channel; DXT sizes must be multiples of 4. With mips
// the chain down to 1 x 1 follows (box-filtered).
std::vector<uint8_t> WriteDds(const Image& image, DdsFormat format, bool mips = false);
// A cube map from six faces of one square size in the order +x, -x, +y, -y, +z, -z (BGRA8).
std::vector<uint8_t> WriteDdsCube(const Image (&faces)[6]);

// Uncompressed TGA, 32-bit (with alpha) or 24-bit, rows from the top.
std::vector<uint8_t> WriteTga(const Image& image, bool alpha = true);

// PCM 16-bit WAV; interleaved samples (frames x channels).
std::vector<uint8_t> WriteWav(const std::vector<int16_t>& samples, int channels, int sampleRate);

// A Windows cursor of one 32-bit image (at most 256 x 256) with its hotspot.
std::vector<uint8_t> WriteCur(const Image& image, int hotspotX, int hotspotY);

} // namespace mediagen
