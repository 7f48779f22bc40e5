// Mixing: 64 (and 16, 32) looping mono 3-D voices circling the listener, one second
// rendered through the loopback device in 60 frames, each frame moving every voice
// (deferred) and committing once, as the game's update does. The time per iteration
// is the CPU cost of one second of sound (bar: 30 ms for 64 voices).

#include "platform/sound/dsound.h"
#include "platform/sound/loopback.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

void BM_Mix64Voices(benchmark::State& state) {
    const int voices = int(state.range(0));
    SoundTestDevice device;
    IDirectSound8* ds = nullptr;
    if (DirectSoundCreate8(nullptr, &ds, nullptr) != DS_OK) {
        state.SkipWithError("no loopback device");
        return;
    }
    // A primary buffer takes no size and no format; the 3-D control flag is what lets the listener
    // interface be queried from it.
    DSBUFFERDESC pd{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D, 0, 0, nullptr, GUID_NULL};
    IDirectSoundBuffer* primary = nullptr;
    ds->CreateSoundBuffer(&pd, &primary, nullptr);
    void* lp = nullptr;
    primary->QueryInterface(IID_IDirectSound3DListener, &lp);
    auto* listener = static_cast<IDirectSound3DListener*>(lp);
    // The listener sits at the origin, facing +z with +y up. The distance factor of 0.02 metres
    // per unit puts a voice 2000 units away at 40 m.
    DS3DLISTENER lparams{sizeof(DS3DLISTENER), {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.02f, 5.0f, 1.0f};
    listener->SetAllParameters(&lparams, DS3D_IMMEDIATE);

    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
    std::vector<IDirectSoundBuffer*> buffers;
    std::vector<IDirectSound3DBuffer*> buffers3d;
    for (int v = 0; v < voices; ++v) {
        // One second of sound: 22050 frames of 2 bytes.
        DSBUFFERDESC d{sizeof(DSBUFFERDESC),
                       DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCDEFER,
                       22050 * 2,
                       0,
                       &f,
                       GUID_NULL};
        IDirectSoundBuffer* b = nullptr;
        ds->CreateSoundBuffer(&d, &b, nullptr);
        void* p = nullptr;
        DWORD n = 0;
        // With the entire-buffer flag the requested length of 0 is ignored, and n returns the
        // locked size in bytes, hence n / 2 samples below.
        b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
        auto* s = static_cast<int16_t*>(p);
        // Each voice gets its own pitch, from about 175 Hz for voice 0 to about 397 Hz for voice
        // 63.
        for (DWORD i = 0; i < n / 2; ++i) s[i] = int16_t(8000 * std::sin(i * (0.05 + 0.001 * v)));
        b->Unlock(p, n, nullptr, 0);
        void* p3 = nullptr;
        b->QueryInterface(IID_IDirectSound3DBuffer, &p3);
        auto* b3 = static_cast<IDirectSound3DBuffer*>(p3);
        // The circle's radius of 2000 lies beyond this distance, so the voices are mixed with
        // distance attenuation.
        b3->SetMinDistance(1250, DS3D_IMMEDIATE);
        b->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(b);
        buffers3d.push_back(b3);
    }
    const int rate = SoundTestDevice::GetRate();
    // Kept across iterations, so the voices go on circling without a jump; each iteration adds 60
    // steps of 0.05, or 3 radians.
    double angle = 0;
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            angle += 0.05;
            for (int v = 0; v < voices; ++v) {
                // Spreads the voices evenly over the circle, 5.625 degrees apart for 64.
                const double a = angle + v * 6.2831853 / voices;
                buffers3d[size_t(v)]->SetPosition(float(2000 * std::cos(a)), 0, float(2000 * std::sin(a)),
                                                  DS3D_DEFERRED);
            }
            // The deferred positions take effect together here, so this must come before the frame
            // is rendered.
            listener->CommitDeferredSettings();
            // Integer division: a rate of 44100 gives 735 frames per call and exactly one second
            // after 60 calls.
            benchmark::DoNotOptimize(device.Render(rate / 60).data());
        }
    }
    // QueryInterface added a reference of its own, so each 3-D interface is released as well as
    // its buffer, and the device goes last.
    for (auto* b3 : buffers3d) b3->Release();
    for (auto* b : buffers) b->Release();
    listener->Release();
    primary->Release();
    ds->Release();
}
BENCHMARK(BM_Mix64Voices)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace
