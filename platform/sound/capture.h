#pragma once
// Sound input in the shape of the Windows wave-input calls the program makes: a device
// opened for one format, headers prepared and queued, recording started, each header
// marked done once its buffer is full, then reset, unprepare and close. It records from
// OpenAL Soft's capture device. A feeder thread of the open device moves what was
// captured into the queued headers every few milliseconds, as the driver would; the
// program polls a header's done mark through IsWaveHeaderDone.
//
// Tests give the device a scripted source instead of OpenAL's (SetCaptureSourceFactory)
// and make any call fail through SoundFaults::FailNext with the call's name
// ("waveInOpen", "waveInPrepareHeader", "waveInAddBuffer", "waveInStart",
// "waveInUnprepareHeader", "waveInClose", "VirtualAlloc"): the call then does nothing and
// answers the code given.

#include "platform/sound/dsound.h"

#include <cstdint>
#include <functional>
#include <memory>

using MMRESULT = uint32_t;
using UINT = uint32_t;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

inline constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
inline constexpr DWORD CALLBACK_NULL = 0;

inline constexpr DWORD WHDR_DONE = 0x1;
inline constexpr DWORD WHDR_PREPARED = 0x2;
inline constexpr DWORD WHDR_INQUEUE = 0x10;

struct WAVEHDR {
    char* lpData = nullptr;
    DWORD dwBufferLength = 0;
    DWORD dwBytesRecorded = 0;
    uintptr_t dwUser = 0;
    DWORD dwFlags = 0;
    DWORD dwLoops = 0;
    WAVEHDR* lpNext = nullptr;
    uintptr_t reserved = 0;
};

struct WaveInDevice;
using HWAVEIN = WaveInDevice*;

// 8- or 16-bit PCM, one or two channels; the device number is WAVE_MAPPER or 0.
MMRESULT waveInOpen(HWAVEIN* device, UINT deviceId, const WAVEFORMATEX* format, uintptr_t callback,
                    uintptr_t instance, DWORD flags);
MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT size);
MMRESULT waveInStart(HWAVEIN device);
// Stops recording and hands every queued header back marked done.
MMRESULT waveInReset(HWAVEIN device);
// WAVERR_STILLPLAYING while headers are queued.
MMRESULT waveInClose(HWAVEIN device);
// The done mark of a header the feeder thread may be filling.
bool IsWaveHeaderDone(const WAVEHDR& header);

// Committed read-write memory for a capture buffer (null when refused); freed with
// FreeCaptureMemory.
void* AllocateCaptureMemory(size_t bytes);
void FreeCaptureMemory(void* memory);

// Where the recorded bytes come from.
class CaptureSource {
public:
    virtual ~CaptureSource() = default;
    // False when there is no device for the format.
    virtual bool Open(const WAVEFORMATEX& format) = 0;
    virtual void Start() {}
    virtual void Stop() {}
    // Copies at most max bytes of what has been recorded; the count copied.
    virtual DWORD Read(uint8_t* destination, DWORD max) = 0;
};

// The source each new device records from; null puts OpenAL's capture device back.
using CaptureSourceFactory = std::function<std::unique_ptr<CaptureSource>()>;
void SetCaptureSourceFactory(CaptureSourceFactory factory);
