/*
 * Records sound into buffers the program supplies, through a queue of headers on each open device.
 * waveInOpen builds a device around a CaptureSource, waveInAddBuffer appends prepared headers, and
 * waveInStart launches a thread that runs Feed. Feed and the calls share the queue under the
 * device's mutex, and a filled header returns to the program only through its flags. waveInReset
 * must empty the queue before waveInClose accepts the device, unless the headers have all been
 * filled.
 */
#include "platform/sound/capture.h"

#include "platform/sound/soundinternal.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

// The mutex covers the queue and the two state flags. The queue holds plain pointers to the
// caller's headers, so a header and its data must stay alive until it is marked done.
struct WaveInDevice {
    std::unique_ptr<CaptureSource> source;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<WAVEHDR*> queue;
    std::thread feeder;
    bool running = false;
    bool stopping = false;
    std::vector<uint8_t> scratch;
};

namespace {

std::mutex g_factoryMutex;
CaptureSourceFactory g_factory;

// The open devices: a handle not among them is refused, and a device whose close keeps
// failing stays held here rather than lost.
std::mutex g_devicesMutex;
// Created on first use and never destroyed, so calls made during static destruction still find a
// valid set.
std::set<WaveInDevice*>& OpenDevices() {
    static auto* devices = new std::set<WaveInDevice*>; // outlives every static user
    return *devices;
}
bool IsOpen(HWAVEIN device) {
    std::lock_guard<std::mutex> lock(g_devicesMutex);
    // The pointer is only looked up, not dereferenced, so a closed or made-up handle can be tested
    // here.
    return device && OpenDevices().count(device) != 0;
}

// OpenAL Soft's capture device; Q4_CAPTURE_DEVICE names another than the default one.
class OpenALCaptureSource : public CaptureSource {
public:
    ~OpenALCaptureSource() override {
        if (mDevice) alcCaptureCloseDevice(mDevice);
    }
    bool Open(const WAVEFORMATEX& format) override {
        ALenum alFormat = 0;
        if (format.nChannels == 1)
            alFormat = format.wBitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
        else
            alFormat = format.wBitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
        const char* name = std::getenv("Q4_CAPTURE_DEVICE");
        // The name "none" makes the open fail as if no capture device existed, which waveInOpen
        // answers with MMSYSERR_NODRIVER.
        if (name && std::strcmp(name, "none") == 0) return false;
        // A second of sound held by OpenAL between two reads of the feeder.
        mDevice = alcCaptureOpenDevice(name && *name ? name : nullptr, format.nSamplesPerSec, alFormat,
                                       ALCsizei(format.nSamplesPerSec));
        mFrameBytes = format.nBlockAlign ? format.nBlockAlign : 1;
        return mDevice != nullptr;
    }
    void Start() override { alcCaptureStart(mDevice); }
    void Stop() override { alcCaptureStop(mDevice); }
    DWORD Read(uint8_t* destination, DWORD max) override {
        ALCint frames = 0;
        alcGetIntegerv(mDevice, ALC_CAPTURE_SAMPLES, 1, &frames);
        // Takes the lesser of what is captured and what fits in whole frames. With 500 frames
        // waiting, 402 bytes of room and 4-byte frames, 100 frames are read and 400 is returned.
        const DWORD wanted = std::min<DWORD>(DWORD(std::max(frames, 0)), max / mFrameBytes);
        if (wanted == 0) return 0;
        alcCaptureSamples(mDevice, destination, ALCsizei(wanted));
        return wanted * mFrameBytes;
    }

private:
    ALCdevice* mDevice = nullptr;
    DWORD mFrameBytes = 1;
};

std::unique_ptr<CaptureSource> MakeSource() {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    // The factory runs with its mutex held, so it must not call SetCaptureSourceFactory itself.
    if (g_factory) return g_factory();
    return std::make_unique<OpenALCaptureSource>();
}

MMRESULT Fault(const char* call) {
    return MMRESULT(sound::TakeFault(call));
}

void MarkDone(WAVEHDR* header) {
    std::atomic_ref<DWORD> flags(header->dwFlags);
    // One store sets done and clears queued together: 0x12 (prepared, queued) becomes 0x03. The
    // release order pairs with the acquire in IsWaveHeaderDone, so a poller that sees done also
    // sees the recorded bytes and their count.
    flags.store((flags.load() | WHDR_DONE) & ~WHDR_INQUEUE, std::memory_order_release);
}

// Fills the queued headers in their order from the source, every few milliseconds.
void Feed(WaveInDevice* device) {
    std::unique_lock<std::mutex> lock(device->mutex);
    while (!device->stopping) {
        while (!device->queue.empty()) {
            WAVEHDR* header = device->queue.front();
            // A header may take several rounds to fill: with length 1000 and 600 recorded, the
            // source is asked for at most 400 bytes.
            const DWORD room = header->dwBufferLength - header->dwBytesRecorded;
            const DWORD got =
                room ? device->source->Read(
                           reinterpret_cast<uint8_t*>(header->lpData) + header->dwBytesRecorded, room)
                     : 0;
            header->dwBytesRecorded += std::min(got, room);
            // A part-filled header stays at the front and the source has no more for now, so the
            // loop goes to sleep. A header of length 0 passes this test and is done at once.
            if (header->dwBytesRecorded < header->dwBufferLength) break;
            device->queue.pop_front();
            MarkDone(header);
        }
        // The wait releases the mutex, which is when other calls can queue headers or ask for a
        // stop. StopFeeder wakes it early.
        device->wake.wait_for(lock, std::chrono::milliseconds(5));
    }
}

// Does nothing when no feeder runs, so both reset and close may call it. It must be called without
// the mutex, which Feed needs to see the stop mark and end; joining under the lock would hang.
void StopFeeder(WaveInDevice* device) {
    {
        std::lock_guard<std::mutex> lock(device->mutex);
        if (!device->running) return;
        device->stopping = true;
    }
    device->wake.notify_all();
    device->feeder.join();
    device->running = false;
    device->stopping = false;
    // The source stops only after the join, so Feed is no longer reading from it.
    device->source->Stop();
}

// The block size must agree with the rest of the format: 16-bit stereo needs exactly 2 * 16 / 8 =
// 4.
bool IsPlainPcm(const WAVEFORMATEX* f) {
    return f && f->wFormatTag == WAVE_FORMAT_PCM && (f->nChannels == 1 || f->nChannels == 2) &&
           (f->wBitsPerSample == 8 || f->wBitsPerSample == 16) && f->nSamplesPerSec >= 1000 &&
           f->nSamplesPerSec <= 192000 && f->nBlockAlign == f->nChannels * f->wBitsPerSample / 8;
}

} // namespace

MMRESULT waveInOpen(HWAVEIN* device, UINT deviceId, const WAVEFORMATEX* format, uintptr_t /*callback*/,
                    uintptr_t /*instance*/, DWORD /*flags*/) {
    if (!device) return MMSYSERR_INVALPARAM;
    *device = nullptr;
    // The handle is already null here, so a failed open leaves the caller nothing to use by
    // mistake.
    if (const MMRESULT fault = Fault("waveInOpen")) return fault;
    if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
    if (!IsPlainPcm(format)) return WAVERR_BADFORMAT;
    auto opened = std::make_unique<WaveInDevice>();
    opened->source = MakeSource();
    if (!opened->source || !opened->source->Open(*format)) return MMSYSERR_NODRIVER;
    *device = opened.release();
    // From here on IsOpen accepts the handle; the set does not own the device, which waveInClose
    // deletes.
    std::lock_guard<std::mutex> lock(g_devicesMutex);
    OpenDevices().insert(*device);
    return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT size) {
    if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
    if (const MMRESULT fault = Fault("waveInPrepareHeader")) return fault;
    header->dwFlags = WHDR_PREPARED;
    header->dwBytesRecorded = 0;
    return MMSYSERR_NOERROR;
}

MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT size) {
    if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (const MMRESULT fault = Fault("waveInUnprepareHeader")) return fault;
    std::lock_guard<std::mutex> lock(device->mutex);
    // A header still in the queue keeps its preparation, because Feed may write to it.
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT size) {
    if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
    if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    if (const MMRESULT fault = Fault("waveInAddBuffer")) return fault;
    std::lock_guard<std::mutex> lock(device->mutex);
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    // The flags and the count are reset before the push, so a reused header starts empty and no
    // longer reads as done from its last round.
    header->dwFlags = (header->dwFlags | WHDR_INQUEUE) & ~WHDR_DONE;
    header->dwBytesRecorded = 0;
    device->queue.push_back(header);
    return MMSYSERR_NOERROR;
}

MMRESULT waveInStart(HWAVEIN device) {
    if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
    if (const MMRESULT fault = Fault("waveInStart")) return fault;
    std::lock_guard<std::mutex> lock(device->mutex);
    if (device->running) return MMSYSERR_NOERROR;
    device->source->Start();
    // Set before the thread starts, under the mutex that Feed takes first, so the feeder begins
    // its work only after this call lets go. A second start finds the mark and does nothing.
    device->running = true;
    device->feeder = std::thread(Feed, device);
    return MMSYSERR_NOERROR;
}

MMRESULT waveInReset(HWAVEIN device) {
    if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
    StopFeeder(device);
    std::lock_guard<std::mutex> lock(device->mutex);
    // With the feeder joined, nothing fills these headers any more. Each keeps the bytes recorded
    // so far, and dwBytesRecorded tells how many.
    for (WAVEHDR* header : device->queue) MarkDone(header);
    device->queue.clear();
    return MMSYSERR_NOERROR;
}

MMRESULT waveInClose(HWAVEIN device) {
    if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
    if (const MMRESULT fault = Fault("waveInClose")) return fault;
    {
        std::lock_guard<std::mutex> lock(device->mutex);
        if (!device->queue.empty()) return WAVERR_STILLPLAYING;
    }
    // The feeder must be joined before the delete below, since destroying a joinable std::thread
    // ends the program.
    StopFeeder(device);
    {
        // The handle leaves the set before its memory is freed, so later calls with it are
        // refused.
        std::lock_guard<std::mutex> lock(g_devicesMutex);
        OpenDevices().erase(device);
    }
    delete device;
    return MMSYSERR_NOERROR;
}

bool IsWaveHeaderDone(const WAVEHDR& header) {
    // The cast drops const because atomic_ref needs a writable object; nothing is written.
    std::atomic_ref<DWORD> flags(const_cast<DWORD&>(header.dwFlags));
    return (flags.load(std::memory_order_acquire) & WHDR_DONE) != 0;
}

void* AllocateCaptureMemory(size_t bytes) {
    // The fault is taken before the size is tested, so a request for 0 bytes uses one up too.
    if (Fault("VirtualAlloc") || bytes == 0) return nullptr;
    return ::operator new(bytes, std::nothrow);
}

void FreeCaptureMemory(void* memory) {
    ::operator delete(memory);
}

void SetCaptureSourceFactory(CaptureSourceFactory factory) {
    std::lock_guard<std::mutex> lock(g_factoryMutex);
    g_factory = std::move(factory);
}
