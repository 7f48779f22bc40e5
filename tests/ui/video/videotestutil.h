/*
 * Stands in for the sound device in film tests. While a scope object lives, the services it
 * installs hand out in-memory buffers, and those services write what the player does into the
 * scope's public fields. The buffers move no audio and keep no time: a test sets the play position
 * by hand, lets the player run, then reads back the samples, lock ranges and play state. Each
 * buffer is shared by the player and the scope through reference counts.
 */
#pragma once
// Film test helpers: a sound buffer that keeps its bytes in memory and records how it is
// used, and the sound services installed for a test's lifetime.

#include "ui/video/VideoSound.h"

#include "platform/sound/dsound.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace videotest {

class MemorySoundBuffer : public IDirectSoundBuffer {
public:
    struct LockCall {
        DWORD offset, bytes;
    };
    // The fill is nonzero so that bytes nobody wrote differ from written silence; an untouched
    // sample reads as 0xEEEE, which is -4370.
    explicit MemorySoundBuffer(int bytes, const WAVEFORMATEX& format)
        : data(size_t(bytes), 0xEE), format(format) {}

    HRESULT QueryInterface(REFIID, LPVOID* out) override {
        *out = nullptr;
        return DSERR_INVALIDCALL;
    }
    HRESULT GetCaps(DSBCAPS*) override { return DS_OK; }
    HRESULT GetFormat(WAVEFORMATEX* f, DWORD, DWORD*) override {
        *f = format;
        return DS_OK;
    }
    HRESULT SetFormat(const WAVEFORMATEX*) override { return DS_OK; }
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* p1, DWORD* b1, LPVOID* p2, DWORD* b2, DWORD) override {
        // Recorded before the range check, so rejected locks show up in the list too.
        locks.push_back({offset, bytes});
        const DWORD size = DWORD(data.size());
        if (offset >= size || bytes > size) return DSERR_INVALIDCALL;
        // A range running past the end wraps to the start as a second piece. With 100 bytes, a
        // lock of 50 at offset 80 gives 20 bytes at 80 and 30 bytes at 0.
        const DWORD first = std::min(bytes, size - offset);
        *p1 = data.data() + offset;
        *b1 = first;
        *p2 = bytes > first ? data.data() : nullptr;
        *b2 = bytes - first;
        return DS_OK;
    }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DS_OK; }
    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        playing = true;
        looping = (flags & DSBPLAY_LOOPING) != 0;
        ++playCalls;
        return DS_OK;
    }
    HRESULT Stop() override {
        playing = false;
        return DS_OK;
    }
    HRESULT GetStatus(DWORD* status) override {
        *status = playing ? DSBSTATUS_PLAYING : 0;
        return DS_OK;
    }
    HRESULT Restore() override { return DS_OK; }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        *play = position;
        if (write) *write = position;
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD p) override {
        position = p;
        return DS_OK;
    }
    HRESULT SetVolume(LONG) override { return DS_OK; }
    HRESULT GetVolume(LONG* v) override {
        *v = 0;
        return DS_OK;
    }
    HRESULT SetFrequency(DWORD) override { return DS_OK; }
    HRESULT GetFrequency(DWORD* f) override {
        *f = format.nSamplesPerSec;
        return DS_OK;
    }
    HRESULT SetPan(LONG) override { return DS_OK; }
    HRESULT GetPan(LONG* p) override {
        *p = 0;
        return DS_OK;
    }

    // Reads one 16-bit sample, taking the data as interleaved stereo with 4 bytes per frame,
    // whatever the format says. Frames wrap at the buffer length: in 400 bytes (100 frames), frame
    // 103 of channel 1 is read at byte 14. The frame must not be negative and the channel must be
    // 0 or 1.
    int16_t Sample(int64_t frame, int channel) const {
        int16_t v;
        std::memcpy(&v, &data[size_t((frame % (int64_t(data.size()) / 4)) * 4 + channel * 2)], 2);
        return v;
    }

    std::vector<uint8_t> data;
    WAVEFORMATEX format;
    std::vector<LockCall> locks;
    bool playing = false, looping = false;
    int playCalls = 0;
    // Changes only through SetCurrentPosition or a direct write by the test; Play and Stop leave
    // it alone.
    DWORD position = 0;
};

// Installs services that make MemorySoundBuffers (or none, with `device` false) for the
// test's lifetime; the buffers made stay readable here after the player let them go.
class SoundServicesScope {
public:
    explicit SoundServicesScope(bool device = true, float volume = 1.0f) : mVolume(volume) {
        ui::VideoSoundServices s;
        s.createBuffer = [this, device](IDirectSoundBuffer** out, const WAVEFORMATEX& f, int bytes,
                                        uint32_t flags) {
            *out = nullptr;
            // Stored before the device check, so the flags of a failed creation are visible as
            // well.
            lastFlags = flags;
            if (!device) return false;
            auto* b = new MemorySoundBuffer(bytes, f);
            b->AddRef(); // the scope's own reference
            buffers.push_back(b);
            *out = b;
            return true;
        };
        s.releaseBuffer = [this](IDirectSoundBuffer** b) {
            ++released;
            (*b)->Release();
            *b = nullptr;
        };
        s.stopSample = [this](int h) { stopped.push_back(h); };
        s.videoVolume = [this] { return mVolume; };
        ui::SetVideoSoundServices(s);
    }
    ~SoundServicesScope() {
        // The installed callbacks capture this scope, so they are replaced before its buffers and
        // fields go away.
        ui::SetVideoSoundServices({});
        for (auto* b : buffers) b->Release();
    }
    // A copy would release the same buffers a second time, and the callbacks would still point at
    // the first scope.
    SoundServicesScope(const SoundServicesScope&) = delete;
    SoundServicesScope& operator=(const SoundServicesScope&) = delete;

    // Takes effect the next time the volume callback is called.
    void SetVolume(float v) { mVolume = v; }
    MemorySoundBuffer* Last() const { return buffers.empty() ? nullptr : buffers.back(); }

    std::vector<MemorySoundBuffer*> buffers;
    std::vector<int> stopped;
    int released = 0;
    uint32_t lastFlags = 0;

private:
    float mVolume;
};

} // namespace videotest
