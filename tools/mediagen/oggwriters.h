#pragma once
// Ogg writers: Vorbis sound (music and film tracks) and Theora films with an optional
// Vorbis track. Both answer the whole file; the streams' serial numbers are fixed so that
// the same input gives the same bytes.

#include "tools/mediagen/formats.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace mediagen {

// Interleaved 16-bit samples (frames x channels, 1 or 2 channels) as Ogg Vorbis at the
// quality (-0.1 .. 1); empty when the encoder refuses the format.
std::vector<uint8_t> WriteOggVorbis(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                    float quality = 0.3f);

struct FilmFormat {
    int width = 0, height = 0; // multiples of 2
    int framesPerSecond = 25;
    int frames = 0;
    int quality = 40; // Theora's 0..63
};

// Draws frame n (0-based) into the picture, which has the film's size and is cleared to
// transparent black before each call (transparent parts show black).
using FramePainter = std::function<void(int frame, Image& picture)>;

// A Theora film (4:2:0) of the frames, with the stereo 16-bit track (may be empty) as its
// Vorbis stream; empty when the encoder refuses the format.
std::vector<uint8_t> WriteOggTheora(const FilmFormat& format, const FramePainter& paint,
                                    const std::vector<int16_t>& stereoTrack, int sampleRate);

} // namespace mediagen
