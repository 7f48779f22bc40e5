/*
 * Ties the DirectSound-style interfaces to OpenAL objects. A Device owns the context and lists its
 * buffers by plain pointer, while primary and secondary buffers hold the Device by shared pointer
 * and so keep it alive. The 3D, notification and listener interfaces are members of their buffer
 * and reach it through a back pointer. Samples rest in shared memory and go to OpenAL as short
 * queued blocks, which Pump has to keep topped up while sound is mixed. The shared state is
 * guarded by one recursive lock.
 */
#pragma once
// The sound layer's own classes behind dsound.h: the device with its OpenAL context and
// listener, and the buffers that feed OpenAL sources. Only the layer includes this.

#include "platform/sound/dsound.h"
#include "platform/sound/soundstream.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <atomic>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace sound {

// One lock for the whole layer: OpenAL's current context is process-wide, and the
// feeder thread of a real device shares the buffers with the program's thread.
std::recursive_mutex& Lock();
// Declares a local guard that holds the lock to the end of the scope, so it belongs at the top of
// a function and can stand once per scope. The mutex is recursive, so a function holding it may
// call another that takes it again.
#define Q4_SOUND_LOCK std::lock_guard<std::recursive_mutex> q4SoundGuard(sound::Lock())

HRESULT TakeFault(const char* call);
HRESULT Record(const char* call, HRESULT result, std::initializer_list<double> args);
HRESULT RecordList(const char* call, HRESULT result, std::vector<double> args);
void SignalEvent(HANDLE event);
bool EventExists(HANDLE event);
// DirectSound volumes are hundredths of a decibel with 0 as full level, while OpenAL gains are
// linear factors; on that scale -2000 is 20 dB down, a tenth of the amplitude.
float VolumeToGain(LONG volume);

inline constexpr DWORD kMaxBufferBytes = 256u * 1024u * 1024u;
// Frames per queued block and blocks kept queued ahead of the play cursor: about 85 ms
// of a 48 kHz buffer, so writes made 100 ms ahead of the cursor are heard in the lap.
inline constexpr uint32_t kBlockFrames = 1024;
// Four blocks of 1024 make 4096 frames, 85 ms at 48 kHz but half that for a buffer played at 96
// kHz. SoundTestDevice::Render relies on this depth: a slice of 256 frames mixed at 48 kHz drains
// 512 from such a buffer. Check its slice size before making the queue shorter.
inline constexpr size_t kQueueDepth = 4;

class SecondaryBuffer;

struct Device {
    ~Device();
    void Use();
    bool MakeContext(int rate);
    void ApplyListener();
    // Render calls this under the layer's lock before each slice and once after the last: 600
    // frames are mixed as 256, 256 and 88, with four calls.
    void Pump();
    void CommitDeferred();
    // With render, the device is a loopback one nobody reads: the thread mixes into
    // nothing at the pace of real time.
    void StartFeeder(bool render);
    void StopFeeder();
    // Mixes that many frames into nothing, feeding the streams between the slices (a
    // silent device; under the lock).
    void MixSilently(int frames);

    ALCdevice* device = nullptr;
    // Render checks this for null and returns silence, so a Device may exist before its context
    // does.
    ALCcontext* context = nullptr;
    bool loopback = false;
    // Read by PrimaryBuffer::GetFrequency and SoundTestDevice::GetRate, so it has to match the
    // rate the context really mixes at.
    int rate = 48000;
    WAVEFORMATEX primaryFormat{};
    // Plain pointers on purpose: the buffers hold the Device by shared pointer, and owning them
    // here would make a cycle that never frees. A buffer must leave the set before it is
    // destroyed.
    std::set<SecondaryBuffer*> buffers;
    int secondaryCount = 0;
    // After the size come position, velocity, front (0,0,1) and top (0,1,0), then the distance,
    // rolloff and Doppler factors. The axes are DirectSound's left-handed ones, with z pointing
    // forward.
    DS3DLISTENER listener{sizeof(DS3DLISTENER), {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 1.0f, 1.0f, 1.0f};
    // Copied from listener, which must stay declared above it because members are initialized in
    // declaration order.
    DS3DLISTENER pendingListener = listener;
    bool listenerDeferred = false;
    // Destroying a std::thread that is still joinable terminates the program, so the feeder must
    // be joined before the Device goes.
    std::thread feeder;
    std::atomic<bool> feederStop{false};
    // A silent device paced by its caller (AdvanceSilentOutput) no longer mixes by real time.
    std::atomic<bool> paced{false};
};

// Null when no loopback device is open; Render then gives silence and GetRate 48000. It does not
// keep the device alive, so use it under the lock.
extern Device* gLoopbackDevice;
extern std::set<Device*> gSilentDevices;
// A flag and not a count: destroying any SoundTestDevice clears it, so two of them must not
// overlap.
extern bool gLoopbackWanted;

// Lives inside its SecondaryBuffer as m3D, so it must never be deleted on its own; the back
// pointer stays valid as long as the buffer does.
class Buffer3D final : public IDirectSound3DBuffer {
public:
    explicit Buffer3D(SecondaryBuffer* owner) : mOwner(owner) {}
    DWORD AddRef() override;
    DWORD Release() override;
    HRESULT GetAllParameters(DS3DBUFFER* params) override;
    HRESULT SetAllParameters(const DS3DBUFFER* params, DWORD apply) override;
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
    HRESULT GetPosition(D3DVECTOR* position) override;
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;
    HRESULT SetMinDistance(float distance, DWORD apply) override;
    HRESULT GetMinDistance(float* distance) override;
    HRESULT SetMaxDistance(float distance, DWORD apply) override;
    HRESULT GetMaxDistance(float* distance) override;
    HRESULT SetMode(DWORD mode, DWORD apply) override;
    HRESULT GetMode(DWORD* mode) override;
    HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD apply) override;
    HRESULT SetConeOrientation(float x, float y, float z, DWORD apply) override;
    HRESULT SetConeOutsideVolume(LONG volume, DWORD apply) override;

private:
    // A template's body must be visible where it is instantiated, so the setters that go through
    // it belong in the same source file as that body.
    template <typename F>
    HRESULT Change(const char* call, DWORD apply, std::initializer_list<double> args, F&& change);
    SecondaryBuffer* mOwner;
};

class BufferNotify final : public IDirectSoundNotify {
public:
    explicit BufferNotify(SecondaryBuffer* owner) : mOwner(owner) {}
    DWORD AddRef() override;
    DWORD Release() override;
    HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) override;

private:
    SecondaryBuffer* mOwner;
};

class SecondaryBuffer final : public IDirectSoundBuffer {
public:
    // Taking the samples by shared pointer lets several buffers play the same memory; a write
    // through one is then seen by all that share it.
    SecondaryBuffer(std::shared_ptr<Device> dev, DWORD flags, const WAVEFORMATEX& format,
                    std::shared_ptr<std::vector<uint8_t>> data);

    HRESULT QueryInterface(REFIID iid, LPVOID* out) override;
    HRESULT GetCaps(DSBCAPS* caps) override;
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, DWORD* bytes1, LPVOID* ptr2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT Stop() override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Restore() override;
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT GetPan(LONG* pan) override;

    bool Is3D() const { return (mFlags & DSBCAPS_CTRL3D) != 0; }
    void Pump();
    void Apply3D();
    void Commit3D();

    std::shared_ptr<Device> mDevice;
    DWORD mFlags;
    WAVEFORMATEX mFormat;
    std::shared_ptr<std::vector<uint8_t>> mData;
    // OpenAL never uses 0 as a source name, so 0 means that there is none.
    ALuint mSource = 0;
    bool mLost = false;
    DS3DBUFFER m3DParams{};
    DS3DBUFFER mPending3D{};
    bool m3DDeferred = false;
    std::vector<DSBPOSITIONNOTIFY> mNotify;
    bool IsPlayingNow() const { return mPlaying; }

private:
    // Private, so a buffer can neither live on the stack nor be deleted through this type; it has
    // to be created with new.
    ~SecondaryBuffer() override;
    friend class Buffer3D;
    // Signals the events of the positions the play cursor passed since the last check.
    void CheckNotify();
    // Records which frames of the sound a queued OpenAL buffer holds, since OpenAL itself knows
    // nothing of their place in the whole.
    struct Block {
        ALuint buffer;
        uint32_t start;
        uint32_t frames;
    };
    // Two parts, because a DirectSound lock wraps at the buffer's end: 600 bytes from offset 700
    // of a 1000-byte buffer are 300 at 700 and 300 at 0.
    struct LockState {
        bool held = false;
        void* ptr1 = nullptr;
        DWORD bytes1 = 0;
        void* ptr2 = nullptr;
        DWORD bytes2 = 0;
    };
    uint32_t TotalFrames() const;
    uint32_t CursorFrame();
    void Upload(ALuint buffer, uint32_t start, uint32_t frames);
    bool QueueNext();
    void Unqueue(bool all);
    void StartQueue(uint32_t frame);

    // Has no default constructor and no initializer here, so the SecondaryBuffer constructor must
    // pass it the owner.
    Buffer3D m3D;
    BufferNotify mNotifier{this};
    DWORD mNotifyFrom = 0;
    // OpenAL finishes queued buffers in the order they were queued, so the oldest block belongs at
    // the front.
    std::deque<Block> mQueued;
    std::vector<ALuint> mFree;
    std::vector<int16_t> mUpload;
    bool mPlaying = false;
    bool mLooping = false;
    bool mEndQueued = false;
    // Counted in frames, while the interface's positions are bytes: in 16-bit stereo, byte 4096 is
    // frame 1024.
    uint32_t mCursorFrame = 0;
    uint32_t mNextFrame = 0;
    LONG mVolume = 0;
    LONG mPan = 0;
    DWORD mFrequency = 0;
    LockState mLock;
};

class PrimaryBuffer;

class Listener final : public IDirectSound3DListener {
public:
    explicit Listener(PrimaryBuffer* owner) : mOwner(owner) {}
    DWORD AddRef() override;
    DWORD Release() override;
    HRESULT GetAllParameters(DS3DLISTENER* params) override;
    HRESULT SetAllParameters(const DS3DLISTENER* params, DWORD apply) override;
    HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
    HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;
    HRESULT SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, DWORD apply) override;
    HRESULT SetDistanceFactor(float factor, DWORD apply) override;
    HRESULT SetRolloffFactor(float factor, DWORD apply) override;
    HRESULT SetDopplerFactor(float factor, DWORD apply) override;
    HRESULT CommitDeferredSettings() override;

private:
    template <typename F>
    HRESULT Change(const char* call, DWORD apply, std::initializer_list<double> args, F&& change);
    PrimaryBuffer* mOwner;
};

class PrimaryBuffer final : public IDirectSoundBuffer {
public:
    PrimaryBuffer(std::shared_ptr<Device> dev, DWORD flags)
        : mDevice(std::move(dev)), mFlags(flags), mListener(this) {}

    HRESULT QueryInterface(REFIID iid, LPVOID* out) override;
    HRESULT GetCaps(DSBCAPS* caps) override;
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    // Refused without touching the output pointers, so a caller must check the result before using
    // them.
    HRESULT Lock(DWORD, DWORD, LPVOID*, DWORD*, LPVOID*, DWORD*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Unlock(LPVOID, DWORD, LPVOID, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
    HRESULT Stop() override { return DS_OK; }
    // Play and Stop change nothing, so the primary buffer reports itself as playing and looping
    // even after a Stop.
    HRESULT GetStatus(DWORD* status) override {
        if (status) *status = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING;
        return DS_OK;
    }
    HRESULT Restore() override { return DS_OK; }
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        if (play) *play = 0;
        if (write) *write = 0;
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    // Accepted but not kept: GetVolume still gives 0 afterwards, and SetPan and GetPan behave
    // alike.
    HRESULT SetVolume(LONG) override { return DS_OK; }
    HRESULT GetVolume(LONG* volume) override {
        if (volume) *volume = 0;
        return DS_OK;
    }
    HRESULT SetFrequency(DWORD) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetFrequency(DWORD* frequency) override {
        if (frequency) *frequency = DWORD(mDevice->rate);
        return DS_OK;
    }
    HRESULT SetPan(LONG) override { return DS_OK; }
    HRESULT GetPan(LONG* pan) override {
        if (pan) *pan = 0;
        return DS_OK;
    }

    std::shared_ptr<Device> mDevice;

private:
    friend class Listener;
    ~PrimaryBuffer() override = default;
    DWORD mFlags;
    Listener mListener;
};

} // namespace sound
