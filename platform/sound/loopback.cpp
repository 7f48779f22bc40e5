#include "platform/sound/loopback.h"

#include "platform/sound/soundinternal.h"

#include <algorithm>

namespace {
// Frames mixed between two top-ups of the queues: well below the shortest queue
// (kQueueDepth blocks at the highest pitch a buffer can be given).
constexpr int kSliceFrames = 256;
} // namespace

SoundTestDevice::SoundTestDevice() {
    Q4_SOUND_LOCK;
    sound::gLoopbackWanted = true;
}

SoundTestDevice::~SoundTestDevice() {
    Q4_SOUND_LOCK;
    sound::gLoopbackWanted = false;
}

std::vector<float> SoundTestDevice::Render(int frames) {
    Q4_SOUND_LOCK;
    std::vector<float> out(size_t(std::max(frames, 0)) * 2, 0.0f);
    sound::Device* d = sound::gLoopbackDevice;
    if (!d || !d->context) return out;
    for (int done = 0; done < frames;) {
        const int n = std::min(kSliceFrames, frames - done);
        d->Pump();
        alcRenderSamplesSOFT(d->device, out.data() + size_t(done) * 2, n);
        done += n;
    }
    d->Pump();
    return out;
}

int SoundTestDevice::GetRate() {
    Q4_SOUND_LOCK;
    return sound::gLoopbackDevice ? sound::gLoopbackDevice->rate : 48000;
}

bool SoundTestDevice::IsActive() {
    return sound::gLoopbackWanted;
}
