#pragma once
// The sound API the program is written against, in DirectSound 8's shape (names,
// flags, structure sizes, result codes), played through OpenAL Soft.
//
// Every secondary buffer keeps its bytes in memory; an OpenAL source is fed from that
// copy through a short queue of blocks refilled a little ahead of the play cursor, so
// byte-addressed locks, play cursors and rings written ahead of the cursor behave as
// the program expects. Duplicates share the bytes. 3-D buffers are mono (as in
// DirectSound); positions are left-handed and reach OpenAL with z negated. On a real
// device a feeder thread of this layer tops up the queues every 10 ms; on the
// loopback device of SoundTestDevice (loopback.h) nothing runs by itself and every
// render pumps first, which keeps tests deterministic.
//
// Every call can be recorded and made to fail (SoundFaults below), so the paths that
// never happen on Linux (lost buffers, missing 3-D interfaces) can still be tested.

#include <cstdint>
#include <string>
#include <vector>

using HRESULT = int32_t;
using DWORD = uint32_t;
using LONG = int32_t;
using LPVOID = void*;

struct GUID {
    uint32_t Data1;
    uint16_t Data2, Data3;
    uint8_t Data4[8];
};
using REFIID = const GUID&;
inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

inline bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
inline bool FAILED(HRESULT hr) {
    return hr < 0;
}

inline constexpr HRESULT DS_OK = 0;
inline constexpr HRESULT DS_NO_VIRTUALIZATION = 0x0878000A;
inline constexpr HRESULT DSERR_BUFFERLOST = HRESULT(0x88780096u);
inline constexpr HRESULT DSERR_INVALIDPARAM = HRESULT(0x80070057u);
inline constexpr HRESULT DSERR_BADFORMAT = HRESULT(0x88780064u);
inline constexpr HRESULT DSERR_OUTOFMEMORY = HRESULT(0x8007000Eu);
inline constexpr HRESULT DSERR_NODRIVER = HRESULT(0x88780078u);
inline constexpr HRESULT DSERR_INVALIDCALL = HRESULT(0x88780032u);
inline constexpr HRESULT DSERR_CONTROLUNAVAIL = HRESULT(0x8878001Eu);
inline constexpr HRESULT DSERR_NOINTERFACE = HRESULT(0x80004002u);

inline constexpr DWORD DSSCL_NORMAL = 1, DSSCL_PRIORITY = 2;

inline constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
inline constexpr DWORD DSBCAPS_STATIC = 0x2;
inline constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x8;
inline constexpr DWORD DSBCAPS_CTRL3D = 0x10;
inline constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
inline constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
inline constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
inline constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
inline constexpr DWORD DSBCAPS_CTRLFX = 0x200;
inline constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
inline constexpr DWORD DSBCAPS_LOCDEFER = 0x40000;

inline constexpr DWORD DSBPLAY_LOOPING = 0x1;
inline constexpr DWORD DSBSTATUS_PLAYING = 0x1;
inline constexpr DWORD DSBSTATUS_BUFFERLOST = 0x2;
inline constexpr DWORD DSBSTATUS_LOOPING = 0x4;
inline constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x1;
inline constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;

inline constexpr LONG DSBVOLUME_MIN = -10000, DSBVOLUME_MAX = 0;
inline constexpr LONG DSBPAN_LEFT = -10000, DSBPAN_RIGHT = 10000;
inline constexpr DWORD DSBFREQUENCY_MIN = 100, DSBFREQUENCY_MAX = 200000, DSBFREQUENCY_ORIGINAL = 0;
inline constexpr DWORD DSBSIZE_MIN = 4, DSBSIZE_MAX = 0x0FFFFFFF;

inline constexpr DWORD DSSPEAKER_DIRECTOUT = 0, DSSPEAKER_HEADPHONE = 1, DSSPEAKER_STEREO = 4;

inline constexpr DWORD DS3DMODE_NORMAL = 0, DS3DMODE_HEADRELATIVE = 1, DS3DMODE_DISABLE = 2;
inline constexpr DWORD DS3D_IMMEDIATE = 0, DS3D_DEFERRED = 1;

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
    GUID guid3DAlgorithm;
};
// The size the program's 32-bit form of the description states; accepted as well as
// this build's own size.
inline constexpr DWORD kDSBufferDescSize32 = 36;

struct D3DVECTOR {
    float x, y, z;
};

struct DS3DBUFFER {
    DWORD dwSize;
    D3DVECTOR vPosition;
    D3DVECTOR vVelocity;
    DWORD dwInsideConeAngle;
    DWORD dwOutsideConeAngle;
    D3DVECTOR vConeOrientation;
    LONG lConeOutsideVolume;
    float flMinDistance;
    float flMaxDistance;
    DWORD dwMode;
};
static_assert(sizeof(DS3DBUFFER) == 64);

struct DS3DLISTENER {
    DWORD dwSize;
    D3DVECTOR vPosition;
    D3DVECTOR vVelocity;
    D3DVECTOR vOrientFront;
    D3DVECTOR vOrientTop;
    float flDistanceFactor;
    float flRolloffFactor;
    float flDopplerFactor;
};
static_assert(sizeof(DS3DLISTENER) == 64);

struct DSBCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwUnlockTransferRate;
    DWORD dwPlayCpuOverhead;
};

extern const GUID IID_IDirectSound3DBuffer;
extern const GUID IID_IDirectSound3DListener;
extern const GUID IID_IDirectSoundBuffer8;
extern const GUID GUID_NULL;
extern const GUID DS3DALG_DEFAULT;
extern const GUID DS3DALG_HRTF_LIGHT;

// Reference counting as the program expects of these objects: each starts at 1, the
// last Release deletes it.
class IUnknownLike {
public:
    IUnknownLike() = default;
    IUnknownLike(const IUnknownLike&) = delete;
    IUnknownLike& operator=(const IUnknownLike&) = delete;
    virtual DWORD AddRef();
    virtual DWORD Release();

protected:
    virtual ~IUnknownLike() = default;

private:
    DWORD mRefs = 1;
};

class IDirectSound3DBuffer;

class IDirectSoundBuffer : public IUnknownLike {
public:
    // IID_IDirectSound3DBuffer on a buffer made with DSBCAPS_CTRL3D (not on the
    // primary buffer); IID_IDirectSound3DListener on the primary buffer.
    virtual HRESULT QueryInterface(REFIID iid, LPVOID* out) = 0;
    virtual HRESULT GetCaps(DSBCAPS* caps) = 0;
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD size, DWORD* written) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, DWORD* bytes1, LPVOID* ptr2, DWORD* bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT Restore() = 0;
    virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
};
using IDirectSoundBuffer8 = IDirectSoundBuffer;
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;

class IDirectSound3DBuffer : public IUnknownLike {
public:
    virtual HRESULT GetAllParameters(DS3DBUFFER* params) = 0;
    virtual HRESULT SetAllParameters(const DS3DBUFFER* params, DWORD apply) = 0;
    virtual HRESULT SetPosition(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT GetPosition(D3DVECTOR* position) = 0;
    virtual HRESULT SetVelocity(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT SetMinDistance(float distance, DWORD apply) = 0;
    virtual HRESULT GetMinDistance(float* distance) = 0;
    virtual HRESULT SetMaxDistance(float distance, DWORD apply) = 0;
    virtual HRESULT GetMaxDistance(float* distance) = 0;
    virtual HRESULT SetMode(DWORD mode, DWORD apply) = 0;
    virtual HRESULT GetMode(DWORD* mode) = 0;
    virtual HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD apply) = 0;
    virtual HRESULT SetConeOrientation(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT SetConeOutsideVolume(LONG volume, DWORD apply) = 0;
};

class IDirectSound3DListener : public IUnknownLike {
public:
    virtual HRESULT GetAllParameters(DS3DLISTENER* params) = 0;
    virtual HRESULT SetAllParameters(const DS3DLISTENER* params, DWORD apply) = 0;
    virtual HRESULT SetPosition(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT SetVelocity(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz,
                                   DWORD apply) = 0;
    virtual HRESULT SetDistanceFactor(float factor, DWORD apply) = 0;
    virtual HRESULT SetRolloffFactor(float factor, DWORD apply) = 0;
    virtual HRESULT SetDopplerFactor(float factor, DWORD apply) = 0;
    virtual HRESULT CommitDeferredSettings() = 0;
};

class IDirectSound8 : public IUnknownLike {
public:
    virtual HRESULT SetCooperativeLevel(void* window, DWORD level) = 0;
    virtual HRESULT GetSpeakerConfig(DWORD* config) = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** out, void* outer) = 0;
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** out) = 0;
};
using LPDIRECTSOUND8 = IDirectSound8*;

// Opens the sound device: the loopback device while a SoundTestDevice exists, else the
// device named by Q4_SOUND_DEVICE ("null": a silent output that still plays in real
// time), else the default device. DSERR_NODRIVER when none opens.
HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** out, void* outer);
// The silent output plays as much as real time has passed. A caller that runs on a clock
// of its own (a game stepped at a fixed frame time, as tests and recordings are) paces it
// instead: from its first call on, the silent devices play exactly the seconds given, so
// that a sound lasts the same game time however fast the machine steps the game.
void AdvanceSilentOutput(double seconds);
// Why the last DirectSoundCreate8 failed, in words a player understands (empty after
// a success).
const std::string& GetSoundDeviceProblem();

// Test access: a record of the calls made (name, answer, the values that matter:
// flags, formats, positions in DirectSound axes) and failures injected by call name.
struct SoundCall {
    std::string name;
    HRESULT result = DS_OK;
    std::vector<double> args;
};

class SoundFaults {
public:
    // The next call of that name answers hr. A failure code makes the call do nothing;
    // a success code (DS_NO_VIRTUALIZATION) lets it work and answer that code.
    static void FailNext(const char* call, HRESULT hr);
    static void ClearFaults();
    // Calls are recorded while recording is on (the newest 100,000).
    static void SetRecording(bool on);
    static const std::vector<SoundCall>& GetCalls();
    static void ClearCalls();
    // The last recorded call of that name, null when none.
    static const SoundCall* FindLast(const char* call);
    // Marks a secondary buffer lost: its status reports DSBSTATUS_BUFFERLOST, play and
    // lock answer DSERR_BUFFERLOST until Restore.
    static void MarkLost(IDirectSoundBuffer* buffer);
    // The position, velocity and listener values OpenAL holds for a source or the
    // listener (right-handed), for checks of the axis conversion.
    static bool GetALSourcePosition(IDirectSoundBuffer* buffer, float out[3]);
    static bool GetALSourceVelocity(IDirectSoundBuffer* buffer, float out[3]);
};
