#pragma once
// A sound device whose output the program reads back instead of hearing it: while a
// SoundTestDevice exists, DirectSoundCreate8 opens OpenAL Soft's loopback device
// (stereo 32-bit float at the primary buffer's rate, no HRTF, no output limiter). No
// thread runs: Render first tops up every playing buffer, then mixes, in slices short
// enough that no queue runs dry, so the same calls always give the same samples.
// Used by the tests and benchmarks, and by headless runs that want no output.

#include <cstdint>
#include <vector>

class SoundTestDevice {
public:
    SoundTestDevice();
    ~SoundTestDevice();
    SoundTestDevice(const SoundTestDevice&) = delete;
    SoundTestDevice& operator=(const SoundTestDevice&) = delete;

    // Renders `frames` stereo frames (left, right interleaved) of the device opened
    // while this object exists; silence when none is open.
    std::vector<float> Render(int frames);
    // The mixing rate of the open device (48000 until a primary format says otherwise).
    static int GetRate();
    static bool IsActive();
};
