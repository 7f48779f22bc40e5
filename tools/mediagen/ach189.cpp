#include "tools/mediagen/ach189.h"

#include "tools/mediagen/formats.h"
#include "tools/mediagen/output.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace mediagen {
namespace {

constexpr float kEndTunePi = 3.14159265f;
constexpr int kEndTuneRate = 22050;

// A short rising phrase of soft bell tones (frequencies in Hz, each note a half second,
// the last held), stereo with the notes spread a little left and right.
std::vector<int16_t> EndTunePhrase(const std::vector<float>& notes, float noteSeconds, float tailSeconds) {
    const int noteSamples = int(noteSeconds * kEndTuneRate);
    const int total = noteSamples * int(notes.size()) + int(tailSeconds * kEndTuneRate);
    std::vector<int16_t> samples(size_t(total) * 2, 0);
    for (size_t n = 0; n < notes.size(); ++n) {
        const int start = int(n) * noteSamples;
        const bool last = n + 1 == notes.size();
        const int length = last ? total - start : noteSamples * 2;
        const float pan = n % 2 ? 0.35f : 0.65f;
        for (int i = 0; i < length && start + i < total; ++i) {
            const float t = float(i) / float(kEndTuneRate);
            const float envelope = std::exp(-t * (last ? 1.2f : 3.0f)) * std::fmin(1.0f, t * 200.0f);
            const float tone = std::sin(2 * kEndTunePi * notes[n] * t) * 0.7f +
                               std::sin(4 * kEndTunePi * notes[n] * t) * 0.2f;
            const float v = tone * envelope * 5000.0f;
            int16_t* frame = &samples[size_t(start + i) * 2];
            frame[0] = int16_t(std::fmax(-32767.0f, std::fmin(32767.0f, frame[0] + v * (1.0f - pan))));
            frame[1] = int16_t(std::fmax(-32767.0f, std::fmin(32767.0f, frame[1] + v * pan)));
        }
    }
    return samples;
}

} // namespace

bool WriteEndScreenSounds(MediaOut& out) {
    // The survey series ends calm, the 2014 series with a brighter fanfare.
    return out.Write(
               "Audio/FX/misc/2013_campaign_endscreen_stereo.wav",
               WriteWav(EndTunePhrase({392.0f, 523.25f, 659.25f, 783.99f}, 0.5f, 2.5f), 2, kEndTuneRate)) &&
           out.Write(
               "Audio/FX/misc/triumph.wav",
               WriteWav(EndTunePhrase({523.25f, 659.25f, 783.99f, 1046.5f, 783.99f, 1046.5f}, 0.3f, 2.5f), 2,
                        kEndTuneRate));
}

} // namespace mediagen
