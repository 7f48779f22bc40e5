#pragma once
// What films need of the sound system. The audio layer sits above the interface, so it
// installs these services when it starts; until then (and in tools without sound) films
// play silently: no buffer can be made, no sound is stopped, the volume is full.

#include <cstdint>
#include <functional>

class IDirectSoundBuffer;
struct WAVEFORMATEX;

namespace ui {

struct VideoSoundServices {
    // A secondary buffer of that format and size with the creation flags; false (and a
    // null buffer) when none can be made.
    std::function<bool(IDirectSoundBuffer** buffer, const WAVEFORMATEX& format, int bytes, uint32_t flags)>
        createBuffer;
    // Gives back a buffer made by createBuffer and clears the pointer.
    std::function<void(IDirectSoundBuffer** buffer)> releaseBuffer;
    // Stops a playing sound by its handle.
    std::function<void(int handle)> stopSample;
    // The film volume (0..1).
    std::function<float()> videoVolume;
};

// Empty services remove them.
void SetVideoSoundServices(VideoSoundServices services);
const VideoSoundServices& GetVideoSoundServices();

// The film volume, 1 without the sound system.
float GetVideoVolume();

} // namespace ui
