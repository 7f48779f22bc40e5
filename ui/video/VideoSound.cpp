/*
 * Holds one program-wide set of sound callbacks, built empty on first use and replaced whole by
 * the setter.
 */
#include "ui/video/VideoSound.h"

#include <utility>

namespace ui {

namespace {
VideoSoundServices& Services() {
    static VideoSoundServices services;
    return services;
}
} // namespace

void SetVideoSoundServices(VideoSoundServices services) {
    Services() = std::move(services);
}

const VideoSoundServices& GetVideoSoundServices() {
    return Services();
}

float GetVideoVolume() {
    const auto& volume = Services().videoVolume;
    // Calling an empty std::function throws, hence the test first.
    return volume ? volume() : 1.0f;
}

} // namespace ui
