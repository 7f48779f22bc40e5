/*
 * Plays DirectSound calls through OpenAL. DirectSoundCreate8 opens a Device, and each
 * SecondaryBuffer made on it keeps its sound in memory and copies it block by block into OpenAL
 * buffers queued on a source of its own. Pump recycles played blocks and queues new ones; the
 * feeder thread and the status and position queries run it, and playback runs dry without it. 3-D
 * settings live in an applied and a pending copy until a commit. One recursive lock is shared by
 * the API calls and the feeder, and many calls first take a scripted fault and then log their
 * outcome.
 */
#include "platform/sound/dsound.h"

#include "platform/sound/soundinternal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID IID_IDirectSound3DBuffer = {
    0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound3DListener = {
    0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSoundBuffer8 = {
    0x6825A449, 0x7524, 0x4D82, {0x92, 0x0F, 0x50, 0xE3, 0x6A, 0xB3, 0xAB, 0x1E}};
// Copies GUID_NULL, so it has to stay below it in this file to be initialised after it.
const GUID DS3DALG_DEFAULT = GUID_NULL;
const GUID DS3DALG_HRTF_LIGHT = {
    0xC2413342, 0x1C1B, 0x11D2, {0x94, 0xF5, 0x00, 0xC0, 0x4F, 0xC2, 0x8A, 0xCA}};

DWORD IUnknownLike::AddRef() {
    return ++mRefs;
}

// The lock is held for the deletion because a buffer's destructor changes the device's set of
// buffers, which the feeder walks. The lock is a static object and outlives the deleted one. After
// the last release the object must not be touched; only the local count is returned.
DWORD IUnknownLike::Release() {
    const DWORD left = --mRefs;
    if (left == 0) {
        std::lock_guard<std::recursive_mutex> guard(sound::Lock());
        delete this;
    }
    return left;
}

namespace sound {

// Recursive because locked calls enter other locked calls, as when the release of a buffer runs
// inside one. Being a function-local static, it exists before its first use from any file.
std::recursive_mutex& Lock() {
    static std::recursive_mutex lock;
    return lock;
}

namespace {
std::map<std::string, std::vector<HRESULT>>& Faults() {
    static std::map<std::string, std::vector<HRESULT>> faults;
    return faults;
}
std::vector<SoundCall>& Calls() {
    static std::vector<SoundCall> calls;
    return calls;
}
bool gRecording = false;
constexpr size_t kMaxCalls = 100000;
} // namespace

// Answers the oldest fault queued for this call name and removes it, or DS_OK when none waits. A
// queued DS_OK also uses up a turn, so queueing DS_OK and then an error lets the first call
// through and fails the second.
HRESULT TakeFault(const char* call) {
    auto& faults = Faults();
    auto it = faults.find(call);
    if (it == faults.end() || it->second.empty()) return DS_OK;
    const HRESULT hr = it->second.front();
    it->second.erase(it->second.begin());
    return hr;
}

// Passes the result straight through so that callers can log and return in one statement. Nothing
// is stored unless recording is on.
HRESULT Record(const char* call, HRESULT result, std::initializer_list<double> args) {
    if (gRecording) {
        auto& calls = Calls();
        // At 100000 entries the oldest 50000 go at once. Dropping half keeps this costly shift
        // rare, but it also moves the entries that remain.
        if (calls.size() >= kMaxCalls) calls.erase(calls.begin(), calls.begin() + kMaxCalls / 2);
        calls.push_back(SoundCall{call, result, std::vector<double>(args)});
    }
    return result;
}

// The same as Record for argument lists whose length is known only at run time.
HRESULT RecordList(const char* call, HRESULT result, std::vector<double> args) {
    if (gRecording) {
        auto& calls = Calls();
        if (calls.size() >= kMaxCalls) calls.erase(calls.begin(), calls.begin() + kMaxCalls / 2);
        calls.push_back(SoundCall{call, result, std::move(args)});
    }
    return result;
}

// Volumes are hundredths of a decibel: 0 gives 1.0, -600 about 0.50 and -2000 gives 0.1. The
// lowest volume is made true silence, where the formula would still leave a small gain.
float VolumeToGain(LONG volume) {
    if (volume <= DSBVOLUME_MIN) return 0.0f;
    return std::pow(10.0f, float(volume) / 2000.0f);
}

// ---------------------------------------------------------------------------------
// Device

Device* gLoopbackDevice = nullptr;
bool gLoopbackWanted = false;
std::set<Device*> gSilentDevices;

// The feeder is joined before anything it uses is torn down. After that the context goes before
// the device, since OpenAL will not close a device that still has contexts, and a context must not
// be current when it is destroyed.
Device::~Device() {
    StopFeeder();
    if (gLoopbackDevice == this) gLoopbackDevice = nullptr;
    {
        // AdvanceSilentOutput walks this set under the same lock, so it cannot meet a device that
        // is half gone.
        std::lock_guard<std::recursive_mutex> guard(Lock());
        gSilentDevices.erase(this);
    }
    if (context) {
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
}

// OpenAL calls act on the current context, which is shared by the whole process, so code must call
// this before it touches a source or the listener. The comparison saves a needless switch.
void Device::Use() {
    if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
}

// Replaces any existing context. Sources belong to their context and die with it, so callers may
// use this only while the device has no secondary buffers.
bool Device::MakeContext(int newRate) {
    if (context) {
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    std::vector<ALCint> attrs;
    if (loopback) {
        // A loopback device has no output format of its own, so channels, sample type and rate are
        // stated here. They must match the interleaved stereo floats that MixSilently reads. HRTF
        // and the limiter are turned off so that the mix is not altered.
        attrs = {ALC_FORMAT_CHANNELS_SOFT,
                 ALC_STEREO_SOFT,
                 ALC_FORMAT_TYPE_SOFT,
                 ALC_FLOAT_SOFT,
                 ALC_FREQUENCY,
                 newRate,
                 ALC_HRTF_SOFT,
                 ALC_FALSE};
        if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) {
            attrs.push_back(ALC_OUTPUT_LIMITER_SOFT);
            attrs.push_back(ALC_FALSE);
        }
    } else {
        attrs = {ALC_FREQUENCY, newRate};
    }
    // OpenAL reads attribute pairs until it meets a zero, so this must come last.
    attrs.push_back(0);
    context = alcCreateContext(device, attrs.data());
    if (!context) return false;
    alcMakeContextCurrent(context);
    ALCint actual = newRate;
    // The device may choose another rate than the one asked for. The real one is kept, because
    // silent mixing turns seconds into frames with it.
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &actual);
    rate = actual > 0 ? actual : newRate;
    // With this model and a rolloff of 1, a sound at its minimum distance is at full gain and at
    // twice that distance at one half; nearer than the minimum it gets no louder.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // A new context starts with OpenAL's default listener, so the stored one is sent again.
    ApplyListener();
    return true;
}

void Device::ApplyListener() {
    Use();
    const DS3DLISTENER& l = listener;
    // DirectSound's axes are left-handed and OpenAL's right-handed, so z changes sign for
    // positions, velocities and orientation vectors alike. Missing one of them would mirror front
    // and back.
    alListener3f(AL_POSITION, l.vPosition.x, l.vPosition.y, -l.vPosition.z);
    alListener3f(AL_VELOCITY, l.vVelocity.x, l.vVelocity.y, -l.vVelocity.z);
    const float orientation[6] = {l.vOrientFront.x, l.vOrientFront.y, -l.vOrientFront.z,
                                  l.vOrientTop.x,   l.vOrientTop.y,   -l.vOrientTop.z};
    alListenerfv(AL_ORIENTATION, orientation);
    const float factor = l.flDistanceFactor > 0.0f ? l.flDistanceFactor : 1.0f;
    // The distance factor is metres per unit, so the speed of sound becomes units per second: with
    // 0.0254 (one unit an inch) it is about 13516. A factor of 0 or less counts as 1, which also
    // avoids the division by zero.
    alSpeedOfSound(343.3f / factor);
    alDopplerFactor(std::max(0.0f, l.flDopplerFactor));
    // OpenAL keeps the rolloff on each source and not on the listener, so a listener change has to
    // reach all buffers.
    for (SecondaryBuffer* b : buffers) b->Apply3D();
}

void Device::Pump() {
    Use();
    for (SecondaryBuffer* b : buffers) b->Pump();
}

// Starts the thread that pumps the buffers about every 10 ms. With render set it also draws the
// mix itself, because a loopback device advances only when it is asked for samples.
void Device::StartFeeder(bool render) {
    feederStop = false;
    feeder = std::thread([this, render] {
        auto last = std::chrono::steady_clock::now();
        while (!feederStop.load()) {
            // Never wait for the lock: the last release joins this thread while it
            // may hold the lock itself.
            if (Lock().try_lock()) {
                Pump();
                if (render && !paced.load()) {
                    // The silent output: mix as much as real time has passed, so that
                    // sounds end and cursors move as they would on a speaker.
                    const auto now = std::chrono::steady_clock::now();
                    // Ten milliseconds at 48000 Hz make 480 frames. When the lock was busy, last
                    // stays as it was, so the next turn makes up the missed time.
                    const int frames = int(std::chrono::duration<double>(now - last).count() * rate);
                    last = now;
                    // One turn mixes at most one second, so a long stall is cut short and not
                    // rendered in full while the lock is held.
                    MixSilently(std::min(frames, rate));
                }
                Lock().unlock();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
}

void Device::MixSilently(int frames) {
    // Room for 256 stereo frames of float samples; the content is thrown away.
    float scratch[512];
    while (frames > 0) {
        const int n = std::min(frames, 256);
        alcRenderSamplesSOFT(device, scratch, n);
        // Pumping after each small piece refills the queues as their blocks are used up, so a long
        // run of frames does not starve the sources.
        Pump();
        frames -= n;
    }
}

void Device::StopFeeder() {
    // A device without a feeder, such as a test's loopback device or one whose start failed, has
    // nothing to join.
    if (!feeder.joinable()) return;
    feederStop = true;
    feeder.join();
}

// The listener comes first; applying it sends the buffers' old settings once more with the new
// rolloff, and then each buffer with pending changes puts them into force.
void Device::CommitDeferred() {
    Use();
    if (listenerDeferred) {
        listener = pendingListener;
        listenerDeferred = false;
        ApplyListener();
    }
    for (SecondaryBuffer* b : buffers) b->Commit3D();
}

// ---------------------------------------------------------------------------------
// Secondary buffers

SecondaryBuffer::SecondaryBuffer(std::shared_ptr<Device> dev, DWORD flags, const WAVEFORMATEX& format,
                                 std::shared_ptr<std::vector<uint8_t>> data)
    : mDevice(std::move(dev)), mFlags(flags), mFormat(format), mData(std::move(data)), m3D(this) {
    mDevice->Use();
    alGenSources(1, &mSource);
    // These are DirectSound's starting values: a full 360-degree cone, a minimum distance of 1 and
    // a maximum so large that it hardly matters.
    m3DParams = {sizeof(DS3DBUFFER), {0, 0, 0}, {0, 0, 0}, 360,  360,
                 {0, 0, 1},          0,         1.0f,      1e9f, DS3DMODE_NORMAL};
    mPending3D = m3DParams;
    if (Is3D()) {
        alSourcei(mSource, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
    } else {
        // A 2-D sound is pinned to the listener with no rolloff, so moving the listener does not
        // change it. Direct channels send its left and right samples to the speakers without any
        // panning by OpenAL.
        alSourcei(mSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(mSource, AL_POSITION, 0, 0, 0);
        alSourcef(mSource, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(mSource, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    // Entering the set makes the buffer visible to Pump, ApplyListener and CommitDeferred. The
    // destructor takes it out again.
    mDevice->buffers.insert(this);
    // This count is what keeps PrimaryBuffer::SetFormat from replacing the context under a living
    // source.
    ++mDevice->secondaryCount;
    Apply3D();
}

// The buffer leaves the device's set first, then the source is stopped and emptied and deleted.
// OpenAL refuses to delete buffers still attached to a source, so they go last, the queued ones
// together with the free ones.
SecondaryBuffer::~SecondaryBuffer() {
    mDevice->Use();
    mDevice->buffers.erase(this);
    --mDevice->secondaryCount;
    alSourceStop(mSource);
    alSourcei(mSource, AL_BUFFER, 0);
    alDeleteSources(1, &mSource);
    for (const Block& b : mQueued) mFree.push_back(b.buffer);
    if (!mFree.empty()) alDeleteBuffers(ALsizei(mFree.size()), mFree.data());
}

uint32_t SecondaryBuffer::TotalFrames() const {
    // A trailing part of a frame is not counted: 1003 bytes of 4-byte frames give 250.
    return uint32_t(mData->size() / mFormat.nBlockAlign);
}

// Converts frames to 16-bit samples and hands them to OpenAL, which keeps its own copy. Frame
// numbers wrap at the end of the data, so one block can hold the end of a loop and its beginning.
// The total must not be 0, which QueueNext has checked.
void SecondaryBuffer::Upload(ALuint buffer, uint32_t start, uint32_t frames) {
    const uint32_t total = TotalFrames();
    const int channels = mFormat.nChannels;
    const bool eight = mFormat.wBitsPerSample == 8;
    const uint8_t* bytes = mData->data();
    auto sampleAt = [&](uint32_t frame, int ch) -> float {
        const size_t at = size_t(frame) * mFormat.nBlockAlign + size_t(ch) * (eight ? 1 : 2);
        // Eight-bit samples are unsigned around 128: 128 becomes 0, 0 becomes -32768 and 255
        // becomes 32512.
        if (eight) return float(int(bytes[at]) - 128) * 256.0f;
        // Two bytes are joined low byte first, and the cast to a signed type restores negative
        // values: FF FF is -1.
        return float(int16_t(uint16_t(bytes[at] | (bytes[at + 1] << 8))));
    };
    // Rounds to the nearest step and clamps, since a value beyond 16 bits would wrap into a loud
    // click.
    auto toShort = [](float v) { return int16_t(std::clamp(std::lround(v), -32768L, 32767L)); };
    if (Is3D()) {
        mUpload.resize(frames);
        for (uint32_t i = 0; i < frames; ++i) mUpload[i] = toShort(sampleAt((start + i) % total, 0));
        alBufferData(buffer, AL_FORMAT_MONO16, mUpload.data(), ALsizei(frames * 2),
                     ALsizei(mFormat.nSamplesPerSec));
        return;
    }
    // 2-D buffers play as direct stereo with the pan applied here: the far channel is
    // attenuated by |pan| hundredths of a decibel, as DirectSound does.
    float left = 1.0f, right = 1.0f;
    // A pan of -600 leaves the left side alone and brings the right down to about half. The pan is
    // never above zero where it is passed to VolumeToGain, so neither side is amplified.
    if (mPan < 0) right = VolumeToGain(mPan);
    if (mPan > 0) left = VolumeToGain(-mPan);
    mUpload.resize(size_t(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint32_t f = (start + i) % total;
        const float l = sampleAt(f, 0);
        // A mono sound feeds both sides, so the pan works on it as well.
        const float r = channels == 2 ? sampleAt(f, 1) : l;
        mUpload[2 * i] = toShort(l * left);
        mUpload[2 * i + 1] = toShort(r * right);
    }
    alBufferData(buffer, AL_FORMAT_STEREO16, mUpload.data(), ALsizei(frames * 4),
                 ALsizei(mFormat.nSamplesPerSec));
}

// Fills one block and queues it behind the others; false means there is nothing left to queue,
// which ends the filling loops of StartQueue and Pump.
bool SecondaryBuffer::QueueNext() {
    const uint32_t total = TotalFrames();
    if (total == 0 || mEndQueued) return false;
    uint32_t frames = kBlockFrames;
    // A one-shot's last block is cut at the end of the data. A looping sound always takes a full
    // block and lets Upload wrap.
    if (!mLooping) frames = std::min(frames, total - mNextFrame);
    ALuint buffer = 0;
    // Buffers that have been played are used again, so a steadily playing sound soon stops
    // creating new ones.
    if (!mFree.empty()) {
        buffer = mFree.back();
        mFree.pop_back();
    } else {
        alGenBuffers(1, &buffer);
    }
    Upload(buffer, mNextFrame, frames);
    alSourceQueueBuffers(mSource, 1, &buffer);
    mQueued.push_back({buffer, mNextFrame, frames});
    if (mLooping) {
        // With 1000 frames in total, a block of 256 starting at 900 would leave the next start at
        // 156. The sum is made in 64 bits so that it cannot overflow first.
        mNextFrame = uint32_t((uint64_t(mNextFrame) + frames) % total);
    } else {
        mNextFrame += frames;
        // From here until a restart, or a change to looping, nothing more is queued; Pump waits
        // for the source to play out what it has.
        if (mNextFrame >= total) mEndQueued = true;
    }
    return true;
}

// With all set, the source is stopped and emptied; otherwise only blocks it has finished are taken
// back. In both cases the OpenAL buffers move to the free list.
void SecondaryBuffer::Unqueue(bool all) {
    ALint processed = 0;
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    if (all) {
        alSourceStop(mSource);
        // Setting buffer 0 on a stopped source detaches its whole queue in one step, played or
        // not.
        alSourcei(mSource, AL_BUFFER, 0);
        for (const Block& b : mQueued) mFree.push_back(b.buffer);
        mQueued.clear();
        return;
    }
    for (ALint i = 0; i < processed && !mQueued.empty(); ++i) {
        // OpenAL gives back the oldest block first, which is the front of mQueued, so the two
        // queues stay in step.
        ALuint b = 0;
        alSourceUnqueueBuffers(mSource, 1, &b);
        mFree.push_back(b);
        mQueued.pop_front();
    }
}

// Signals the positions that the play cursor has passed since the last check. The start of the
// interval counts and its end does not, so a position is not signalled twice by neighbouring
// checks.
void SecondaryBuffer::CheckNotify() {
    const DWORD to = CursorFrame() * mFormat.nBlockAlign;
    const DWORD from = mNotifyFrom;
    mNotifyFrom = to;
    if (from == to) return;
    for (const DSBPOSITIONNOTIFY& p : mNotify) {
        // When the cursor has wrapped, the interval is made of two parts: going from 900 to 100
        // passes offsets of 900 and above and those below 100.
        const bool passed =
            from < to ? (p.dwOffset >= from && p.dwOffset < to) : (p.dwOffset >= from || p.dwOffset < to);
        if (passed) SignalEvent(p.hEventNotify);
    }
}

// Throws away what is queued and starts again at the given frame. Callers that want to go on from
// the present place must read CursorFrame before, as the queue it is worked out from is gone
// afterwards.
void SecondaryBuffer::StartQueue(uint32_t frame) {
    // Notification restarts from here too, so a jump does not signal the positions it skipped.
    mNotifyFrom = frame * mFormat.nBlockAlign;
    Unqueue(true);
    mNextFrame = frame;
    mEndQueued = false;
    while (mQueued.size() < kQueueDepth && QueueNext()) {}
    if (!mQueued.empty()) alSourcePlay(mSource);
}

// Keeps a playing buffer supplied, and notices when a one-shot is over. It does nothing for a
// buffer that is not playing.
void SecondaryBuffer::Pump() {
    if (!mPlaying) return;
    ALint state = 0;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    Unqueue(false);
    // An empty queue alone does not end a sound: its last block must have been queued as well.
    // Otherwise the source merely ran dry and is refilled below.
    if (!mLooping && mEndQueued && (mQueued.empty() || state == AL_STOPPED)) {
        // A one-shot that ran out: not playing, and the next play starts at 0.
        Unqueue(true);
        mPlaying = false;
        mCursorFrame = 0;
        return;
    }
    while (mQueued.size() < kQueueDepth && QueueNext()) {}
    // A source that used up its queue between two calls has stopped by itself; once refilled it
    // has to be started again.
    if (state != AL_PLAYING && !mQueued.empty()) alSourcePlay(mSource);
    if (!mNotify.empty()) CheckNotify();
}

// Gives the frame now being heard. While the buffer is stopped this is the stored position from
// which the next Play starts.
uint32_t SecondaryBuffer::CursorFrame() {
    if (!mPlaying) return mCursorFrame;
    ALint state = 0, offset = 0;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    // With the source not running, the cursor stands at the first block still queued, or where the
    // next one would begin.
    if (state != AL_PLAYING) return mQueued.empty() ? mNextFrame : mQueued.front().start;
    alGetSourcei(mSource, AL_SAMPLE_OFFSET, &offset);
    const uint32_t total = TotalFrames();
    uint32_t left = uint32_t(std::max(offset, 0));
    // OpenAL counts the offset from the head of the queue, so the blocks are walked until it falls
    // inside one. With blocks of 1000 frames starting at 0 and 1000, an offset of 1200 leaves 200
    // in the second and gives frame 1200.
    for (const Block& b : mQueued) {
        if (left < b.frames) return uint32_t((uint64_t(b.start) + left) % total);
        left -= b.frames;
    }
    return mNextFrame;
}

// The output is cleared before a scripted fault is reported, so a failed call leaves null behind.
// Each interface is granted only if the buffer was created with the matching flag.
HRESULT SecondaryBuffer::QueryInterface(REFIID iid, LPVOID* out) {
    Q4_SOUND_LOCK;
    HRESULT f = TakeFault("QueryInterface");
    if (!out) return Record("QueryInterface", DSERR_INVALIDPARAM, {});
    *out = nullptr;
    if (FAILED(f)) return Record("QueryInterface", f, {});
    if (iid == IID_IDirectSound3DBuffer) {
        if (!Is3D()) return Record("QueryInterface", DSERR_NOINTERFACE, {});
        // This count is the buffer's own, since Buffer3D passes AddRef and Release to its owner.
        // The buffer therefore lives as long as its 3-D interface is held.
        m3D.AddRef();
        *out = static_cast<IDirectSound3DBuffer*>(&m3D);
        return Record("QueryInterface", DS_OK, {});
    }
    if (iid == IID_IDirectSoundNotify) {
        if (!(mFlags & DSBCAPS_CTRLPOSITIONNOTIFY)) return Record("QueryInterface", DSERR_NOINTERFACE, {});
        mNotifier.AddRef();
        *out = static_cast<IDirectSoundNotify*>(&mNotifier);
        return Record("QueryInterface", DS_OK, {});
    }
    if (iid == IID_IDirectSoundBuffer8) {
        AddRef();
        *out = static_cast<IDirectSoundBuffer*>(this);
        return Record("QueryInterface", DS_OK, {});
    }
    return Record("QueryInterface", DSERR_NOINTERFACE, {});
}

HRESULT SecondaryBuffer::GetCaps(DSBCAPS* caps) {
    Q4_SOUND_LOCK;
    if (!caps) return DSERR_INVALIDPARAM;
    caps->dwFlags = mFlags;
    caps->dwBufferBytes = DWORD(mData->size());
    caps->dwUnlockTransferRate = 0;
    caps->dwPlayCpuOverhead = 0;
    return DS_OK;
}

HRESULT SecondaryBuffer::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) {
    Q4_SOUND_LOCK;
    // The format is copied only into a structure that is large enough. The needed size is reported
    // either way, so a caller can ask for it with a null format.
    if (format && size >= sizeof(WAVEFORMATEX)) *format = mFormat;
    if (written) *written = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT SecondaryBuffer::SetFormat(const WAVEFORMATEX*) {
    Q4_SOUND_LOCK;
    // A secondary buffer's format is fixed when it is created, so this is refused for any
    // argument.
    return Record("SetFormat", DSERR_INVALIDCALL, {});
}

// Hands out pointers into the sound data itself, in two parts when the range runs past the end.
// Duplicates share that data and see the same writes. Blocks already uploaded keep the old sound,
// so a write is heard only in blocks queued later.
HRESULT SecondaryBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, DWORD* bytes1, LPVOID* ptr2,
                              DWORD* bytes2, DWORD flags) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("Lock");
    if (FAILED(f)) return Record("Lock", f, {double(offset), double(bytes)});
    if (mLost) return Record("Lock", DSERR_BUFFERLOST, {double(offset), double(bytes)});
    const DWORD size = DWORD(mData->size());
    if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
    if (flags & DSBLOCK_FROMWRITECURSOR) offset = CursorFrame() * mFormat.nBlockAlign;
    if (!ptr1 || !bytes1 || offset >= size || bytes == 0 || bytes > size)
        return Record("Lock", DSERR_INVALIDPARAM, {double(offset), double(bytes)});
    // With 1000 bytes in the buffer, a lock of 300 at offset 900 gives 100 bytes at 900 and then
    // 200 from the start.
    const DWORD first = std::min(bytes, size - offset);
    *ptr1 = mData->data() + offset;
    *bytes1 = first;
    void* second = nullptr;
    DWORD secondBytes = bytes - first;
    if (secondBytes > 0) {
        if (!ptr2 || !bytes2) return Record("Lock", DSERR_INVALIDPARAM, {double(offset), double(bytes)});
        second = mData->data();
    }
    if (ptr2) *ptr2 = second;
    if (bytes2) *bytes2 = secondBytes;
    // Kept so that Unlock can check what it is given; a further Lock replaces it.
    mLock = {true, *ptr1, first, second, secondBytes};
    return Record("Lock", f, {double(offset), double(bytes)});
}

HRESULT SecondaryBuffer::Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("Unlock");
    if (FAILED(f)) return Record("Unlock", f, {});
    // The pointers must be those Lock gave out and the sizes no larger than it allowed; smaller
    // ones are fine when the caller wrote less. Nothing is copied here, since the writes went
    // straight into the data.
    if (!mLock.held || ptr1 != mLock.ptr1 || bytes1 > mLock.bytes1 || (ptr2 && ptr2 != mLock.ptr2) ||
        (ptr2 && bytes2 > mLock.bytes2))
        return Record("Unlock", DSERR_INVALIDPARAM, {});
    mLock = {};
    return Record("Unlock", f, {double(bytes1), double(bytes2)});
}

HRESULT SecondaryBuffer::Play(DWORD, DWORD, DWORD flags) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("Play");
    if (FAILED(f)) return Record("Play", f, {double(flags)});
    if (mLost) return Record("Play", DSERR_BUFFERLOST, {double(flags)});
    mDevice->Use();
    const bool looping = (flags & DSBPLAY_LOOPING) != 0;
    // Playing a buffer that already plays does not rewind it; only the looping mode may change.
    if (mPlaying) {
        // A one-shot whose last block is queued has its next frame at the very end. The remainder
        // brings that back to 0, so the loop goes on without a gap.
        if (looping && !mLooping && mEndQueued) {
            mEndQueued = false;
            mNextFrame %= std::max<uint32_t>(1, TotalFrames());
        }
        mLooping = looping;
        Pump();
        return Record("Play", f, {double(flags)});
    }
    mLooping = looping;
    // Set before the queue is built, and the start is the stored cursor: where Stop left it, where
    // SetCurrentPosition put it, or 0 after a sound has ended.
    mPlaying = true;
    StartQueue(mCursorFrame);
    return Record("Play", f, {double(flags)});
}

HRESULT SecondaryBuffer::Stop() {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("Stop");
    if (FAILED(f)) return Record("Stop", f, {});
    mDevice->Use();
    if (mPlaying) {
        // The cursor is read while the queue still exists and mPlaying is still true. After either
        // of the next two lines the place would be lost.
        mCursorFrame = CursorFrame();
        Unqueue(true);
        mPlaying = false;
    }
    return Record("Stop", f, {});
}

HRESULT SecondaryBuffer::GetStatus(DWORD* status) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("GetStatus");
    if (FAILED(f)) return Record("GetStatus", f, {});
    if (!status) return DSERR_INVALIDPARAM;
    mDevice->Use();
    // Pumped first so that a one-shot which has just run out is reported as stopped and not as
    // playing.
    Pump();
    DWORD s = 0;
    if (mLost) s |= DSBSTATUS_BUFFERLOST;
    if (mPlaying) s |= DSBSTATUS_PLAYING | (mLooping ? DSBSTATUS_LOOPING : 0);
    *status = s;
    // A successful query is not logged, so a program that polls does not fill the call log.
    return f;
}

HRESULT SecondaryBuffer::Restore() {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("Restore");
    if (FAILED(f)) return Record("Restore", f, {});
    // Only the mark is cleared; the sound data was not discarded, so Lock and Play work again at
    // once.
    mLost = false;
    return Record("Restore", f, {});
}

HRESULT SecondaryBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("GetCurrentPosition");
    if (FAILED(f)) return Record("GetCurrentPosition", f, {});
    mDevice->Use();
    Pump();
    // Positions are counted in bytes: frame 250 of 4-byte frames is 1000. While playing, the write
    // position is the next frame to be queued, which is the total at a one-shot's end; the
    // remainder turns that into 0.
    const DWORD at = CursorFrame() * mFormat.nBlockAlign;
    if (play) *play = at;
    // The write cursor: the first byte not yet handed to the mixer.
    if (write) *write = (mPlaying ? mNextFrame : CursorFrame()) * mFormat.nBlockAlign % DWORD(mData->size());
    return f;
}

HRESULT SecondaryBuffer::SetCurrentPosition(DWORD position) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("SetCurrentPosition");
    if (FAILED(f)) return Record("SetCurrentPosition", f, {double(position)});
    if (position >= mData->size())
        return Record("SetCurrentPosition", DSERR_INVALIDPARAM, {double(position)});
    mDevice->Use();
    // Rounds down to a whole frame: byte 7 with 4-byte frames gives frame 1, which begins at byte
    // 4.
    const uint32_t frame = position / mFormat.nBlockAlign;
    if (mPlaying) {
        // The queued blocks belong to the old place, so a playing buffer needs its queue rebuilt.
        // A stopped one just remembers where to begin.
        StartQueue(frame);
    } else {
        mCursorFrame = frame;
    }
    return Record("SetCurrentPosition", f, {double(position)});
}

HRESULT SecondaryBuffer::SetVolume(LONG volume) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("SetVolume");
    if (FAILED(f)) return Record("SetVolume", f, {double(volume)});
    // Controls not asked for at creation are refused, before the value itself is examined.
    if (!(mFlags & DSBCAPS_CTRLVOLUME)) return Record("SetVolume", DSERR_CONTROLUNAVAIL, {double(volume)});
    if (volume > DSBVOLUME_MAX || volume < DSBVOLUME_MIN)
        return Record("SetVolume", DSERR_INVALIDPARAM, {double(volume)});
    // The sound helper sets every slot's volume each frame; the source hears only changes.
    if (volume != mVolume) {
        mVolume = volume;
        mDevice->Use();
        alSourcef(mSource, AL_GAIN, VolumeToGain(volume));
    }
    return Record("SetVolume", f, {double(volume)});
}

HRESULT SecondaryBuffer::GetVolume(LONG* volume) {
    Q4_SOUND_LOCK;
    if (!volume) return DSERR_INVALIDPARAM;
    *volume = mVolume;
    return DS_OK;
}

HRESULT SecondaryBuffer::SetFrequency(DWORD frequency) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("SetFrequency");
    if (FAILED(f)) return Record("SetFrequency", f, {double(frequency)});
    if (!(mFlags & DSBCAPS_CTRLFREQUENCY))
        return Record("SetFrequency", DSERR_CONTROLUNAVAIL, {double(frequency)});
    if (frequency != DSBFREQUENCY_ORIGINAL && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return Record("SetFrequency", DSERR_INVALIDPARAM, {double(frequency)});
    // DSBFREQUENCY_ORIGINAL is stored as it is and stands for the format's own rate, which
    // GetFrequency puts in its place.
    mFrequency = frequency;
    mDevice->Use();
    const DWORD hz = frequency ? frequency : mFormat.nSamplesPerSec;
    // The rate is changed through the pitch: 44100 on a 22050 Hz sound gives 2.0, twice the speed.
    // Blocks already queued follow at once, with no new upload.
    alSourcef(mSource, AL_PITCH, float(hz) / float(mFormat.nSamplesPerSec));
    return Record("SetFrequency", f, {double(frequency)});
}

HRESULT SecondaryBuffer::GetFrequency(DWORD* frequency) {
    Q4_SOUND_LOCK;
    if (!frequency) return DSERR_INVALIDPARAM;
    *frequency = mFrequency ? mFrequency : mFormat.nSamplesPerSec;
    return DS_OK;
}

HRESULT SecondaryBuffer::SetPan(LONG pan) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("SetPan");
    if (FAILED(f)) return Record("SetPan", f, {double(pan)});
    if (!(mFlags & DSBCAPS_CTRLPAN)) return Record("SetPan", DSERR_CONTROLUNAVAIL, {double(pan)});
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return Record("SetPan", DSERR_INVALIDPARAM, {double(pan)});
    mPan = pan;
    // The pan lives in the uploaded blocks: queue them again from the cursor.
    if (mPlaying) {
        mDevice->Use();
        StartQueue(CursorFrame());
    }
    return Record("SetPan", f, {double(pan)});
}

HRESULT SecondaryBuffer::GetPan(LONG* pan) {
    Q4_SOUND_LOCK;
    if (!pan) return DSERR_INVALIDPARAM;
    *pan = mPan;
    return DS_OK;
}

// Sends the settings in force to the OpenAL source. It reads m3DParams and not the pending copy,
// so deferred changes are not heard before a commit.
void SecondaryBuffer::Apply3D() {
    if (!Is3D()) return;
    mDevice->Use();
    const DS3DBUFFER& p = m3DParams;
    const D3DVECTOR& pos = p.vPosition;
    const D3DVECTOR& vel = p.vVelocity;
    if (p.dwMode == DS3DMODE_DISABLE) {
        // With 3-D processing disabled, the sound sits on the listener and stands still, so
        // neither distance nor motion affects it.
        alSourcei(mSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(mSource, AL_POSITION, 0, 0, 0);
        alSource3f(mSource, AL_VELOCITY, 0, 0, 0);
    } else {
        // In head-relative mode OpenAL takes the position as an offset from the listener;
        // otherwise it is a place in the world.
        alSourcei(mSource, AL_SOURCE_RELATIVE, p.dwMode == DS3DMODE_HEADRELATIVE ? AL_TRUE : AL_FALSE);
        alSource3f(mSource, AL_POSITION, pos.x, pos.y, -pos.z);
        alSource3f(mSource, AL_VELOCITY, vel.x, vel.y, -vel.z);
    }
    // The reference distance is kept above 0, and the maximum never falls below the minimum, so
    // the clamped distance model gets a valid range.
    alSourcef(mSource, AL_REFERENCE_DISTANCE, std::max(p.flMinDistance, 1e-6f));
    alSourcef(mSource, AL_MAX_DISTANCE, std::max(p.flMaxDistance, p.flMinDistance));
    alSourcef(mSource, AL_ROLLOFF_FACTOR, mDevice->listener.flRolloffFactor);
}

// A buffer without deferred changes is left alone, which spares its source the calls.
void SecondaryBuffer::Commit3D() {
    if (!m3DDeferred) return;
    m3DParams = mPending3D;
    m3DDeferred = false;
    Apply3D();
}

// ---------------------------------------------------------------------------------
// 3-D buffer interface

DWORD Buffer3D::AddRef() {
    return mOwner->AddRef();
}
DWORD Buffer3D::Release() {
    return mOwner->Release();
}

// Shared path of the 3-D setters: take a fault, change the pending copy, then either mark it for a
// commit or change and apply the live copy too. The change may run twice, so it must only assign
// values.
template <typename F>
HRESULT Buffer3D::Change(const char* call, DWORD apply, std::initializer_list<double> args, F&& change) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault(call);
    if (FAILED(f)) return Record(call, f, args);
    change(mOwner->mPending3D);
    if (apply == DS3D_DEFERRED) {
        mOwner->m3DDeferred = true;
    } else {
        // Only this one change reaches the live copy. After a deferred SetPosition, an immediate
        // SetVelocity applies the velocity alone, and the position still waits in the pending
        // copy.
        change(mOwner->m3DParams);
        mOwner->Apply3D();
    }
    return Record(call, f, args);
}

HRESULT Buffer3D::GetAllParameters(DS3DBUFFER* params) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("GetAllParameters3D");
    if (FAILED(f)) return Record("GetAllParameters3D", f, {});
    if (!params || params->dwSize != sizeof(DS3DBUFFER)) return DSERR_INVALIDPARAM;
    *params = mOwner->mPending3D;
    return f;
}

HRESULT Buffer3D::SetAllParameters(const DS3DBUFFER* params, DWORD apply) {
    Q4_SOUND_LOCK;
    if (!params || params->dwSize != sizeof(DS3DBUFFER))
        return Record("SetAllParameters3D", DSERR_INVALIDPARAM, {});
    // The change works from this copy, so it does not depend on the caller's structure any
    // further.
    const DS3DBUFFER p = *params;
    return Change(
        "SetAllParameters3D", apply,
        {p.vPosition.x, p.vPosition.y, p.vPosition.z, p.flMinDistance, p.flMaxDistance, double(p.dwMode)},
        [&](DS3DBUFFER& b) { b = p; });
}

HRESULT Buffer3D::SetPosition(float x, float y, float z, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetPosition", apply, {x, y, z, double(apply)}, [&](DS3DBUFFER& b) {
        b.vPosition = {x, y, z};
    });
}

HRESULT Buffer3D::GetPosition(D3DVECTOR* position) {
    Q4_SOUND_LOCK;
    if (!position) return DSERR_INVALIDPARAM;
    *position = mOwner->mPending3D.vPosition;
    return DS_OK;
}

HRESULT Buffer3D::SetVelocity(float x, float y, float z, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetVelocity", apply, {x, y, z, double(apply)}, [&](DS3DBUFFER& b) {
        b.vVelocity = {x, y, z};
    });
}

HRESULT Buffer3D::SetMinDistance(float distance, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetMinDistance", apply, {distance, double(apply)},
                  [&](DS3DBUFFER& b) { b.flMinDistance = distance; });
}

HRESULT Buffer3D::GetMinDistance(float* distance) {
    Q4_SOUND_LOCK;
    if (!distance) return DSERR_INVALIDPARAM;
    *distance = mOwner->mPending3D.flMinDistance;
    return DS_OK;
}

HRESULT Buffer3D::SetMaxDistance(float distance, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetMaxDistance", apply, {distance, double(apply)},
                  [&](DS3DBUFFER& b) { b.flMaxDistance = distance; });
}

HRESULT Buffer3D::GetMaxDistance(float* distance) {
    Q4_SOUND_LOCK;
    if (!distance) return DSERR_INVALIDPARAM;
    *distance = mOwner->mPending3D.flMaxDistance;
    return DS_OK;
}

HRESULT Buffer3D::SetMode(DWORD mode, DWORD apply) {
    Q4_SOUND_LOCK;
    // Values above DS3DMODE_DISABLE are refused before Change, so they do not use up a scripted
    // fault.
    if (mode > DS3DMODE_DISABLE) return Record("SetMode", DSERR_INVALIDPARAM, {double(mode)});
    return Change("SetMode", apply, {double(mode), double(apply)}, [&](DS3DBUFFER& b) { b.dwMode = mode; });
}

HRESULT Buffer3D::GetMode(DWORD* mode) {
    Q4_SOUND_LOCK;
    if (!mode) return DSERR_INVALIDPARAM;
    *mode = mOwner->mPending3D.dwMode;
    return DS_OK;
}

HRESULT Buffer3D::SetConeAngles(DWORD inside, DWORD outside, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetConeAngles", apply, {double(inside), double(outside)}, [&](DS3DBUFFER& b) {
        b.dwInsideConeAngle = inside;
        b.dwOutsideConeAngle = outside;
    });
}

HRESULT Buffer3D::SetConeOrientation(float x, float y, float z, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetConeOrientation", apply, {x, y, z}, [&](DS3DBUFFER& b) {
        b.vConeOrientation = {x, y, z};
    });
}

HRESULT Buffer3D::SetConeOutsideVolume(LONG volume, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetConeOutsideVolume", apply, {double(volume)},
                  [&](DS3DBUFFER& b) { b.lConeOutsideVolume = volume; });
}

// ---------------------------------------------------------------------------------
// Primary buffer and listener

DWORD Listener::AddRef() {
    return mOwner->AddRef();
}
DWORD Listener::Release() {
    return mOwner->Release();
}

// The listener's counterpart of Buffer3D::Change, but its two copies belong to the Device and are
// therefore shared by all primary buffers made on it.
template <typename F>
HRESULT Listener::Change(const char* call, DWORD apply, std::initializer_list<double> args, F&& change) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault(call);
    if (FAILED(f)) return Record(call, f, args);
    Device& d = *mOwner->mDevice;
    // With nothing deferred, the pending copy starts from the live one. With something deferred it
    // is left alone, or the earlier changes would be lost.
    if (!d.listenerDeferred) d.pendingListener = d.listener;
    change(d.pendingListener);
    if (apply == DS3D_DEFERRED) {
        d.listenerDeferred = true;
    } else {
        change(d.listener);
        // Also applies all buffers again, because the rolloff factor is kept on their sources.
        d.ApplyListener();
    }
    return Record(call, f, args);
}

HRESULT Listener::GetAllParameters(DS3DLISTENER* params) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("GetAllParametersListener");
    if (FAILED(f)) return Record("GetAllParametersListener", f, {});
    if (!params || params->dwSize != sizeof(DS3DLISTENER)) return DSERR_INVALIDPARAM;
    const Device& d = *mOwner->mDevice;
    *params = d.listenerDeferred ? d.pendingListener : d.listener;
    return f;
}

HRESULT Listener::SetAllParameters(const DS3DLISTENER* params, DWORD apply) {
    Q4_SOUND_LOCK;
    if (!params || params->dwSize != sizeof(DS3DLISTENER))
        return Record("SetAllParametersListener", DSERR_INVALIDPARAM, {});
    const DS3DLISTENER p = *params;
    return Change("SetAllParametersListener", apply,
                  {p.vPosition.x, p.vPosition.y, p.vPosition.z, p.flDistanceFactor, p.flRolloffFactor,
                   p.flDopplerFactor},
                  [&](DS3DLISTENER& l) { l = p; });
}

HRESULT Listener::SetPosition(float x, float y, float z, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetListenerPosition", apply, {x, y, z, double(apply)}, [&](DS3DLISTENER& l) {
        l.vPosition = {x, y, z};
    });
}

HRESULT Listener::SetVelocity(float x, float y, float z, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetListenerVelocity", apply, {x, y, z, double(apply)}, [&](DS3DLISTENER& l) {
        l.vVelocity = {x, y, z};
    });
}

HRESULT Listener::SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetOrientation", apply, {fx, fy, fz, tx, ty, tz, double(apply)}, [&](DS3DLISTENER& l) {
        l.vOrientFront = {fx, fy, fz};
        l.vOrientTop = {tx, ty, tz};
    });
}

HRESULT Listener::SetDistanceFactor(float factor, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetDistanceFactor", apply, {factor},
                  [&](DS3DLISTENER& l) { l.flDistanceFactor = factor; });
}

HRESULT Listener::SetRolloffFactor(float factor, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetRolloffFactor", apply, {factor}, [&](DS3DLISTENER& l) { l.flRolloffFactor = factor; });
}

HRESULT Listener::SetDopplerFactor(float factor, DWORD apply) {
    Q4_SOUND_LOCK;
    return Change("SetDopplerFactor", apply, {factor}, [&](DS3DLISTENER& l) { l.flDopplerFactor = factor; });
}

HRESULT Listener::CommitDeferredSettings() {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("CommitDeferredSettings");
    if (FAILED(f)) return Record("CommitDeferredSettings", f, {});
    // Covers the listener and all buffers of the device, so positions deferred over a frame take
    // effect together.
    mOwner->mDevice->CommitDeferred();
    return Record("CommitDeferredSettings", f, {});
}

HRESULT PrimaryBuffer::QueryInterface(REFIID iid, LPVOID* out) {
    Q4_SOUND_LOCK;
    HRESULT f = TakeFault("QueryInterface");
    if (!out) return Record("QueryInterface", DSERR_INVALIDPARAM, {});
    *out = nullptr;
    if (FAILED(f)) return Record("QueryInterface", f, {});
    // The listener is given only to a primary buffer created with 3-D control, and it shares that
    // buffer's reference count.
    if (iid == IID_IDirectSound3DListener && (mFlags & DSBCAPS_CTRL3D)) {
        mListener.AddRef();
        *out = static_cast<IDirectSound3DListener*>(&mListener);
        return Record("QueryInterface", DS_OK, {});
    }
    return Record("QueryInterface", DSERR_NOINTERFACE, {});
}

HRESULT PrimaryBuffer::GetCaps(DSBCAPS* caps) {
    Q4_SOUND_LOCK;
    if (!caps) return DSERR_INVALIDPARAM;
    caps->dwFlags = mFlags;
    // The primary buffer holds no sound data here, so its size is 0.
    caps->dwBufferBytes = 0;
    return DS_OK;
}

HRESULT PrimaryBuffer::GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) {
    Q4_SOUND_LOCK;
    if (format && size >= sizeof(WAVEFORMATEX)) *format = mDevice->primaryFormat;
    if (written) *written = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT PrimaryBuffer::SetFormat(const WAVEFORMATEX* format) {
    Q4_SOUND_LOCK;
    const HRESULT f = TakeFault("SetFormat");
    if (!format) return Record("SetFormat", DSERR_INVALIDPARAM, {});
    // The values are copied before the checks so that refusals are logged with the format that
    // caused them.
    const double ch = format->nChannels, rate = format->nSamplesPerSec, bits = format->wBitsPerSample;
    if (FAILED(f)) return Record("SetFormat", f, {ch, rate, bits});
    if (format->nChannels < 1 || format->nChannels > 2 ||
        (format->wBitsPerSample != 8 && format->wBitsPerSample != 16) || format->nSamplesPerSec < 8000 ||
        format->nSamplesPerSec > 48000)
        return Record("SetFormat", DSERR_BADFORMAT, {ch, rate, bits});
    Device& d = *mDevice;
    d.primaryFormat = *format;
    // The mixing rate can change only while no secondary buffer depends on the context;
    // otherwise the format is kept and takes effect at the next start.
    if (d.secondaryCount == 0 && int(format->nSamplesPerSec) != d.rate) {
        if (!d.MakeContext(int(format->nSamplesPerSec)))
            return Record("SetFormat", DSERR_BADFORMAT, {ch, rate, bits});
    }
    return Record("SetFormat", f, {ch, rate, bits});
}

// ---------------------------------------------------------------------------------
// The device object

class DirectSound final : public IDirectSound8 {
public:
    explicit DirectSound(std::shared_ptr<Device> dev) : mDevice(std::move(dev)) {}

    HRESULT SetCooperativeLevel(void*, DWORD level) override {
        Q4_SOUND_LOCK;
        // The level changes nothing here; it is only logged.
        const HRESULT f = TakeFault("SetCooperativeLevel");
        return Record("SetCooperativeLevel", f, {double(level)});
    }

    HRESULT GetSpeakerConfig(DWORD* config) override {
        Q4_SOUND_LOCK;
        const HRESULT f = TakeFault("GetSpeakerConfig");
        if (FAILED(f)) return Record("GetSpeakerConfig", f, {});
        if (!config) return Record("GetSpeakerConfig", DSERR_INVALIDPARAM, {});
        ALCint hrtf = ALC_FALSE;
        // Headphones are reported when OpenAL mixes with HRTF. A loopback device is not asked,
        // since its context was created with HRTF off.
        if (!mDevice->loopback && alcIsExtensionPresent(mDevice->device, "ALC_SOFT_HRTF"))
            alcGetIntegerv(mDevice->device, ALC_HRTF_STATUS_SOFT, 1, &hrtf);
        *config = hrtf == ALC_HRTF_ENABLED_SOFT ? DSSPEAKER_HEADPHONE : DSSPEAKER_STEREO;
        return Record("GetSpeakerConfig", f, {double(*config)});
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void*) override {
        Q4_SOUND_LOCK;
        const HRESULT f = TakeFault("CreateSoundBuffer");
        // Missing pointers are reported ahead of a scripted fault, but that fault has already been
        // used up.
        if (!desc || !out) return Record("CreateSoundBuffer", DSERR_INVALIDPARAM, {});
        *out = nullptr;
        const WAVEFORMATEX* w = desc->lpwfxFormat;
        std::initializer_list<double> args = {
            double(desc->dwFlags), double(desc->dwBufferBytes), w ? double(w->nChannels) : 0.0,
            w ? double(w->nSamplesPerSec) : 0.0, w ? double(w->wBitsPerSample) : 0.0};
        if (FAILED(f)) return Record("CreateSoundBuffer", f, args);
        if (desc->dwSize != sizeof(DSBUFFERDESC) && desc->dwSize != kDSBufferDescSize32)
            return Record("CreateSoundBuffer", DSERR_INVALIDPARAM, args);
        mDevice->Use();
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary buffer must come without a size and without a format; its format is set
            // later through SetFormat.
            if (desc->dwBufferBytes != 0 || w) return Record("CreateSoundBuffer", DSERR_INVALIDPARAM, args);
            *out = new PrimaryBuffer(mDevice, desc->dwFlags);
            return Record("CreateSoundBuffer", f, args);
        }
        if (!w) return Record("CreateSoundBuffer", DSERR_INVALIDPARAM, args);
        if (w->wFormatTag != WAVE_FORMAT_PCM || w->nChannels < 1 || w->nChannels > 2 ||
            (w->wBitsPerSample != 8 && w->wBitsPerSample != 16) || w->nSamplesPerSec < DSBFREQUENCY_MIN ||
            w->nSamplesPerSec > DSBFREQUENCY_MAX)
            return Record("CreateSoundBuffer", DSERR_BADFORMAT, args);
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > kMaxBufferBytes)
            return Record("CreateSoundBuffer", DSERR_INVALIDPARAM, args);
        // 3-D sounds are mono, as DirectSound requires.
        if ((desc->dwFlags & DSBCAPS_CTRL3D) && w->nChannels != 1)
            return Record("CreateSoundBuffer", DSERR_INVALIDPARAM, args);
        WAVEFORMATEX format = *w;
        // The frame size is worked out from channels and bits, and the caller's value is ignored:
        // 16-bit stereo gives 4. Cursor and upload arithmetic divide by it, so it must be right.
        format.nBlockAlign = uint16_t(w->nChannels * w->wBitsPerSample / 8);
        format.nAvgBytesPerSec = format.nBlockAlign * w->nSamplesPerSec;
        format.cbSize = 0;
        if (desc->dwBufferBytes < format.nBlockAlign)
            return Record("CreateSoundBuffer", DSERR_INVALIDPARAM, args);
        std::shared_ptr<std::vector<uint8_t>> data;
        try {
            // A new buffer starts silent, which is 128 for unsigned 8-bit samples and 0 for 16-bit
            // ones.
            data =
                std::make_shared<std::vector<uint8_t>>(desc->dwBufferBytes, w->wBitsPerSample == 8 ? 128 : 0);
        } catch (const std::bad_alloc&) {
            return Record("CreateSoundBuffer", DSERR_OUTOFMEMORY, args);
        }
        *out = new SecondaryBuffer(mDevice, desc->dwFlags, format, std::move(data));
        return Record("CreateSoundBuffer", f, args);
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) override {
        Q4_SOUND_LOCK;
        const HRESULT f = TakeFault("DuplicateSoundBuffer");
        if (!out) return Record("DuplicateSoundBuffer", DSERR_INVALIDPARAM, {});
        *out = nullptr;
        if (FAILED(f)) return Record("DuplicateSoundBuffer", f, {});
        // Null and primary buffers both give null here and are refused.
        auto* source = dynamic_cast<SecondaryBuffer*>(original);
        if (!source) return Record("DuplicateSoundBuffer", DSERR_INVALIDPARAM, {});
        if (source->mFlags & DSBCAPS_CTRLFX) return Record("DuplicateSoundBuffer", DSERR_INVALIDCALL, {});
        *out = new SecondaryBuffer(mDevice, source->mFlags, source->mFormat, source->mData);
        return Record("DuplicateSoundBuffer", f, {double(source->mFlags)});
    }

private:
    ~DirectSound() override = default;
    std::shared_ptr<Device> mDevice;
};

} // namespace sound

namespace {
std::string& SoundDeviceProblem() {
    static std::string text;
    return text;
}
} // namespace

// Holds the reason for the last failed DirectSoundCreate8 and is empty after a success. It is a
// reference, so the next attempt changes the text.
const std::string& GetSoundDeviceProblem() {
    return SoundDeviceProblem();
}

// Opens one of three outputs: a loopback device for whoever set gLoopbackWanted, a silent one when
// Q4_SOUND_DEVICE is "null", or else a real device. A failure leaves *out null, and the half-built
// Device cleans up after itself.
HRESULT DirectSoundCreate8(const GUID*, IDirectSound8** out, void*) {
    using namespace sound;
    std::lock_guard<std::recursive_mutex> guard(Lock());
    const HRESULT f = TakeFault("DirectSoundCreate8");
    if (!out) return Record("DirectSoundCreate8", DSERR_INVALIDPARAM, {});
    *out = nullptr;
    std::string& problem = SoundDeviceProblem();
    problem.clear();
    if (FAILED(f)) {
        problem = "the sound system refused to start";
        return Record("DirectSoundCreate8", f, {});
    }
    auto dev = std::make_shared<Device>();
    const int rate = 48000;
    const char* name = std::getenv("Q4_SOUND_DEVICE");
    // A wanted loopback device wins over the environment variable, so the setting does not change
    // such a run.
    const bool silent = !gLoopbackWanted && name && std::strcmp(name, "null") == 0;
    if (gLoopbackWanted || silent) {
        dev->loopback = true;
        dev->device = alcLoopbackOpenDeviceSOFT(nullptr);
    } else {
        dev->device = alcOpenDevice(name && *name ? name : nullptr);
    }
    if (!dev->device) {
        if (name && *name && !silent)
            problem =
                std::string("the sound device \"") + name + "\" named by Q4_SOUND_DEVICE could not be opened";
        else
            problem = "no sound output could be opened (no PulseAudio, PipeWire or ALSA device is available "
                      "to OpenAL; Q4_SOUND_DEVICE can name one)";
        return Record("DirectSoundCreate8", DSERR_NODRIVER, {});
    }
    if (!dev->MakeContext(rate)) {
        problem = "the sound device opened but would not play 48000 Hz stereo";
        return Record("DirectSoundCreate8", DSERR_NODRIVER, {});
    }
    // Describes 16-bit stereo at the rate really obtained: 4 bytes a frame, so 48000 Hz makes
    // 192000 bytes a second.
    dev->primaryFormat = {WAVE_FORMAT_PCM, 2, DWORD(dev->rate), DWORD(dev->rate) * 4, 4, 16, 0};
    if (silent) {
        {
            std::lock_guard<std::recursive_mutex> guard(Lock());
            gSilentDevices.insert(dev.get());
        }
        dev->StartFeeder(true);
    } else if (dev->loopback) {
        // No feeder runs here, so sound advances only when the holder of this pointer renders and
        // pumps. ~Device clears the pointer.
        gLoopbackDevice = dev.get();
    } else {
        dev->StartFeeder(false);
    }
    *out = new DirectSound(dev);
    return Record("DirectSoundCreate8", f, {});
}

// Lets the program set the pace of silent output in place of the clock. The paced mark stops the
// feeder's own mixing, so time is not counted twice, while its pumping goes on.
void AdvanceSilentOutput(double seconds) {
    std::lock_guard<std::recursive_mutex> guard(sound::Lock());
    // A frame of more than a few seconds is a stall, not sound to play.
    const double played = std::clamp(seconds, 0.0, 5.0);
    for (sound::Device* device : sound::gSilentDevices) {
        device->paced = true;
        device->Use();
        // Adding 0.5 rounds to the nearest frame: 0.0167 s at 48000 Hz is 801.6 frames and becomes
        // 802.
        device->MixSilently(int(played * device->rate + 0.5));
    }
}

// Faults for one name queue up in order, and each matching call uses one. The name must be the one
// the call passes to TakeFault, such as "SetListenerPosition" for Listener::SetPosition.
void SoundFaults::FailNext(const char* call, HRESULT hr) {
    std::lock_guard<std::recursive_mutex> guard(sound::Lock());
    sound::Faults()[call].push_back(hr);
}

void SoundFaults::ClearFaults() {
    std::lock_guard<std::recursive_mutex> guard(sound::Lock());
    sound::Faults().clear();
}

void SoundFaults::SetRecording(bool on) {
    sound::gRecording = on;
}

// This is the live log and not a copy: later recorded calls or ClearCalls change it under the
// reader.
const std::vector<SoundCall>& SoundFaults::GetCalls() {
    return sound::Calls();
}

void SoundFaults::ClearCalls() {
    sound::Calls().clear();
}

// Searches from the newest entry back and gives null when there is none. The pointer is good only
// until the log next changes.
const SoundCall* SoundFaults::FindLast(const char* call) {
    const auto& calls = sound::Calls();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
        if (it->name == call) return &*it;
    return nullptr;
}

void SoundFaults::MarkLost(IDirectSoundBuffer* buffer) {
    // Lock and Play then answer DSERR_BUFFERLOST until Restore is called. A primary or null buffer
    // is ignored.
    if (auto* b = dynamic_cast<sound::SecondaryBuffer*>(buffer)) b->mLost = true;
}

// Reads what OpenAL holds, in its axes: after an immediate SetPosition(1, 2, 3) the answer is (1,
// 2, -3). Deferred positions do not show before the commit.
bool SoundFaults::GetALSourcePosition(IDirectSoundBuffer* buffer, float out[3]) {
    auto* b = dynamic_cast<sound::SecondaryBuffer*>(buffer);
    if (!b) return false;
    std::lock_guard<std::recursive_mutex> guard(sound::Lock());
    b->mDevice->Use();
    alGetSource3f(b->mSource, AL_POSITION, &out[0], &out[1], &out[2]);
    return true;
}

// The velocity has its z negated in the same way, and reads as zero while the buffer's 3-D mode is
// disabled.
bool SoundFaults::GetALSourceVelocity(IDirectSoundBuffer* buffer, float out[3]) {
    auto* b = dynamic_cast<sound::SecondaryBuffer*>(buffer);
    if (!b) return false;
    std::lock_guard<std::recursive_mutex> guard(sound::Lock());
    b->mDevice->Use();
    alGetSource3f(b->mSource, AL_VELOCITY, &out[0], &out[1], &out[2]);
    return true;
}
