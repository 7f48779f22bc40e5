/*
 * Owns the game's loaded sounds: short samples held whole in DirectSound buffers, and longer
 * streams serviced while they play. CreateSample copies a buffer already loaded for the same file
 * where it can, and otherwise decodes the file into a new one. Streams sit in one map by number
 * and in another by their notification event, which Update polls. Samples and streams draw their
 * numbers from one shared counter. The DirectSound device comes from the mixer, so without a mixer
 * nothing can be created. What is created here must go back through the matching release method,
 * which keeps the maps in step.
 */
#include "audio/manager.h"

#include "audio/decoder.h"
#include "audio/helper.h"
#include "audio/mixer.h"
#include "audio/sample.h"
#include "audio/soundsystem.h"
#include "audio/stream.h"
#include "platform/os/threads.h"
#include "platform/sound/dsound.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <cstdarg>
#include <cstring>
#include <vector>

namespace {

// The store's messages appear only from debug level 1 up.
void Report(const char* format, ...) {
    // Returning before the text is formatted keeps these calls cheap at debug level 0.
    if (s_debuglevel.GetInt() < 1) return;
    va_list args;
    va_start(args, format);
    BLString text;
    text.FormatV(format, args);
    va_end(args);
    ConPrintAndLog("%s", text.GetText());
}

// Asked for afresh at each use and not stored, so callers must handle null whenever the mixer or
// its device is absent.
IDirectSound8* Device() {
    AMixer* mixer = AMixer::GetInstance();
    return mixer ? mixer->GetDevice() : nullptr;
}

// Opens a decoder for the file and checks it can fill a static buffer; null after a
// message otherwise. The three texts differ between creation and restoring.
ADecoder* OpenStatic(const BLWString& fileName, const char* noDecoder, const char* noOpen,
                     const char* streamOnly) {
    // A decoder that is returned has its stream open and belongs to the caller, who must destroy
    // it. Each failure after its creation destroys it here.
    ADecoder* decoder = ADecoder::CreateFromURL(fileName, false);
    if (!decoder) {
        Report(noDecoder, fileName.GetText());
        return nullptr;
    }
    if (!decoder->StreamOpen(fileName)) {
        Report(noOpen, fileName.GetText());
        ADecoder::Destroy(&decoder);
        return nullptr;
    }
    // A static buffer needs its byte size before it is created, so a decoder that can't give one
    // is usable for streaming only.
    if (decoder->GetSampleDataSize() <= 0) {
        Report(streamOnly, fileName.GetText());
        ADecoder::Destroy(&decoder);
        return nullptr;
    }
    return decoder;
}

} // namespace

AManager::AManager() {
    s_instance = this;
}

// The instance pointer is cleared only if it still names this object, so destroying an older
// manager leaves a newer one registered.
AManager::~AManager() {
    Shutdown();
    if (s_instance == this) s_instance = nullptr;
}

bool AManager::Initialize() {
    mInitialised = true;
    return true;
}

// The flag makes a second call do nothing, so an explicit shutdown followed by the destructor
// releases everything once.
void AManager::Shutdown() {
    if (!mInitialised) return;
    ReleaseAllStreams();
    ReleaseAllSamples();
    mInitialised = false;
}

void AManager::Update() {
    ServiceStreams();
}

AStream* AManager::CreateStream(const BLWString& fileName, uint32_t flags) {
    // Nothing new while every stream is being released.
    if (!Device() || mWalkingStreams) return nullptr;
    if (int(mStreams.size()) >= kMaxStreams) {
        ConPrintAndLog("?AManager::CreateStream(): too many streams for '%S'", fileName.GetText());
        return nullptr;
    }
    // The number is only provisional here: the counter moves on after Prepare succeeds, so a
    // failed stream uses none up. With the counter at 7, the stream is built as 8, and a failure
    // leaves 8 for the next sound.
    auto* stream = new AStream(mNextNumber + 1, fileName, flags);
    if (!stream->Prepare()) {
        delete stream;
        return nullptr;
    }
    ++mNextNumber;
    mStreams.emplace(stream->GetNumber(), stream);
    // This entry is what gets the stream serviced. The event is read after Prepare has succeeded.
    mEvents[stream->GetEvent()] = stream;
    stream->SetVolume(DSBVOLUME_MIN);
    // Without a volume control the buffer cannot be silenced by volume; it is silent
    // anyway until it plays.
    return stream;
}

// The caller's pointer is cleared in every case, even when the stream turns out to be unknown or
// its release is put off.
void AManager::ReleaseStream(AStream** stream) {
    if (!stream || !*stream) return;
    AStream* s = *stream;
    *stream = nullptr;
    // A stream this store no longer holds (released before, or with a stopped sound
    // system) is not touched again.
    if (!HasStream(s)) return;
    if (mWalkingStreams) {
        // ReleaseAllStreams is releasing every stream; the map stays whole until its end.
        mDeferredReleases.push_back(s);
        return;
    }
    // The events go before the stream is deleted, since ServiceStreams would otherwise call
    // through a dangling pointer. The whole map is searched by stream, so the event need not be
    // asked of it.
    for (auto it = mEvents.begin(); it != mEvents.end();)
        it = it->second == s ? mEvents.erase(it) : std::next(it);
    mStreams.erase(s->GetNumber());
    s->Release();
    delete s;
}

// Works in two passes. The first releases each stream while the map stays unchanged, the second
// deletes them. Under the flag, CreateStream refuses and ReleaseStream only notes its request, so
// code called during the walk can't invalidate the iterator. A nested call returns at once.
void AManager::ReleaseAllStreams() {
    if (mWalkingStreams) return;
    mWalkingStreams = true;
    for (const auto& entry : mStreams) {
        entry.second->Release();
        if (mReleaseWalkHook) mReleaseWalkHook(entry.second);
    }
    mWalkingStreams = false;
    // Removals wait for the end of the walk; those asked for meanwhile are among them.
    for (const auto& entry : mStreams) delete entry.second;
    mStreams.clear();
    mEvents.clear();
    mDeferredReleases.clear();
}

AStream* AManager::FindStreamByURL(const BLWString& fileName) const {
    for (const auto& entry : mStreams)
        if (entry.second->GetFileName().Compare(fileName.GetText()) == 0) return entry.second;
    return nullptr;
}

AStream* AManager::FindStreamById(int number) const {
    auto it = mStreams.find(number);
    return it == mStreams.end() ? nullptr : it->second;
}

// Compares addresses only and never looks into the argument, so it can be asked about a pointer
// whose stream is already deleted.
bool AManager::HasStream(const AStream* stream) const {
    for (const auto& entry : mStreams)
        if (entry.second == stream) return true;
    return false;
}

// Serves at most one stream per call. The two vectors are filled in step, so the index given by
// the wait picks the stream. The zero timeout means the frame is never held up.
void AManager::ServiceStreams() {
    if (mEvents.empty()) return;
    std::vector<HANDLE> handles;
    std::vector<AStream*> streams;
    for (const auto& [event, stream] : mEvents) {
        // A damaged node stops this frame's service altogether.
        if (event == kNoEvent || !stream) return;
        handles.push_back(event);
        streams.push_back(stream);
    }
    // At most 64 events can be waited on together; the store holds at most 32 streams.
    const DWORD result = WaitForAnyEvent(handles.data(), DWORD(handles.size()), 0);
    // With three events, results 0 to 2 are indices and 1 picks the second stream. A timeout (258)
    // and a failed wait (0xFFFFFFFF) both lie above the range and end the call here.
    if (result >= WAIT_OBJECT_0 + handles.size()) return;
    streams[result - WAIT_OBJECT_0]->HandleNotification();
}

// Drops only the event entry: the stream stays in the store but is no longer serviced. An unknown
// event changes nothing.
void AManager::ForgetStreamEvent(uint32_t event) {
    mEvents.erase(event);
}

ASample* AManager::CreateSample(const BLWString& fileName, uint32_t flags) {
    IDirectSound8* device = Device();
    if (!device) return nullptr;
    const bool want3D = (flags & ASC_3D) != 0;
    IDirectSoundBuffer* buffer = nullptr;
    IDirectSound3DBuffer* buffer3D = nullptr;
    bool duplicate = false;
    for (const auto& [number, sample] : mSamples) {
        // DirectSound can't duplicate buffers made with effects control, so those samples are
        // never a source.
        if (sample->GetFileName().Compare(fileName.GetText()) != 0 || (sample->GetFlags() & ASC_FX)) continue;
        // A duplicate has the capabilities of its source, so a 3-D request can't be met from a 2-D
        // buffer.
        if (want3D && !sample->Is3D()) continue;
        if (SampleDupeBuffer(sample, want3D, &buffer, &buffer3D)) {
            duplicate = true;
        } else {
            Report("?AManager::CreateSample(): failed to dupe sample '%S'", fileName.GetText());
        }
        // The search ends at the first suitable sample even if duplicating it failed. Both
        // pointers are then null and the file is decoded below.
        break;
    }
    if (!duplicate) {
        ADecoder* decoder = OpenStatic(fileName, "?AManager::CreateSample(): no decoder found for '%S'",
                                       "?AManager::CreateSample(): failed to decode file '%S'",
                                       "?AManager::CreateSample(): decoder supports streaming only for '%S'");
        if (!decoder) return nullptr;
        WAVEFORMATEX format{};
        BuildWaveFormat(decoder->GetFormat(), format);
        if (!SampleCreateBuffer(&buffer, &buffer3D, format, decoder->GetSampleDataSize(), flags)) {
            Report("?AManager::CreateSample(): failed to create sound buffer for '%S'", fileName.GetText());
            ADecoder::Destroy(&decoder);
            return nullptr;
        }
        // The buffer can be null although creation reported success: that happens when the 3-D
        // interface was not available. It then counts as a failed load.
        const bool filled = buffer && SampleReloadBuffer(buffer, decoder);
        ADecoder::Destroy(&decoder);
        if (!filled) {
            Report("?AManager::CreateSample(): failed to load sample data of '%S'", fileName.GetText());
            ReleaseBuffers(&buffer, &buffer3D);
            return nullptr;
        }
    }
    if (want3D && buffer3D) {
        DS3DBUFFER params{};
        // DirectSound checks dwSize, so it must be set before the structure is passed in. All the
        // other fields are assigned below, so a failed read costs no more than a message.
        params.dwSize = sizeof(params);
        HRESULT hr = buffer3D->GetAllParameters(&params);
        if (FAILED(hr))
            ConPrintAndLog("!ASample::CreateSample(): failed to get all 3d paramters, sample '%S' [0x%08X]",
                           fileName.GetText(), unsigned(hr));
        params.dwSize = sizeof(params);
        params.vPosition = {0, 0, 0};
        params.vVelocity = {0, 0, 0};
        // Two full-circle cones make the sound equally loud in all directions, so the orientation
        // and outside volume have no audible effect.
        params.dwInsideConeAngle = 360;
        params.dwOutsideConeAngle = 360;
        params.vConeOrientation = {0, 0, 1};
        params.lConeOutsideVolume = 0;
        // Up to 1250 units the sound has its full volume. Beyond that, at DirectSound's default
        // rolloff, it halves with each doubling of distance: about 6 dB down at 2500, 12 dB at
        // 5000.
        params.flMinDistance = 1250.0f;
        params.flMaxDistance = 640000.0f;
        params.dwMode = DS3DMODE_NORMAL;
        hr = buffer3D->SetAllParameters(&params, DS3D_IMMEDIATE);
        if (FAILED(hr))
            ConPrintAndLog("!ASample::CreateSample(): failed to set all 3d paramters, sample '%S' [0x%08X]",
                           fileName.GetText(), unsigned(hr));
    }
    const int number = ++mNextNumber;
    auto* sample = new ASample(number, fileName, duplicate, buffer, buffer3D, flags);
    mSamples.emplace(number, sample);
    return sample;
}

// The sample must still be alive, since its number is read to find the map entry. Its buffers are
// released before it is deleted.
void AManager::ReleaseSample(ASample** sample) {
    if (!sample || !*sample) return;
    mSamples.erase((*sample)->GetNumber());
    IDirectSoundBuffer* buffer = (*sample)->GetBuffer();
    IDirectSound3DBuffer* buffer3D = (*sample)->GetBuffer3D();
    ReleaseBuffers(&buffer, &buffer3D);
    (*sample)->ForgetBuffers();
    delete *sample;
    *sample = nullptr;
}

void AManager::ReleaseAllSamples() {
    // Released from a copy: the map changes under the walk.
    std::vector<ASample*> all;
    for (const auto& entry : mSamples) all.push_back(entry.second);
    for (ASample* s : all) ReleaseSample(&s);
}

bool AManager::SampleCreateBuffer(IDirectSoundBuffer** buffer, IDirectSound3DBuffer** buffer3D,
                                  const WAVEFORMATEX& format, int bytes, uint32_t flags) {
    *buffer = nullptr;
    *buffer3D = nullptr;
    IDirectSound8* device = Device();
    if (!device) return false;
    // Deferred location lets DirectSound choose hardware or software mixing when the buffer is
    // played. Controls must be requested now, as they can't be added to an existing buffer.
    DWORD caps = DSBCAPS_LOCDEFER;
    if (flags & ASC_3D) caps |= DSBCAPS_CTRL3D;
    if (flags & ASC_FX) caps |= DSBCAPS_CTRLFX;
    if (flags & ASC_FREQUENCY) caps |= DSBCAPS_CTRLFREQUENCY;
    if (flags & ASC_PAN) caps |= DSBCAPS_CTRLPAN;
    if (flags & ASC_VOLUME) caps |= DSBCAPS_CTRLVOLUME;
    WAVEFORMATEX copy = format;
    DSBUFFERDESC desc{kDSBufferDescSize32, caps, DWORD(bytes), 0, &copy, GUID_NULL};
    HRESULT hr = device->CreateSoundBuffer(&desc, buffer, nullptr);
    // This is a success code: the buffer exists, only with a different 3-D algorithm, so the work
    // goes on.
    if (hr == DS_NO_VIRTUALIZATION) {
        Report("?AManager::SampleCreateBuffer(): no virtualization available");
    } else if (FAILED(hr)) {
        Report("?AManager::SampleCreateBuffer(): CreateSoundBuffer failed [0x%08X]", unsigned(hr));
        *buffer = nullptr;
        return false;
    }
    if (flags & ASC_3D) {
        void* p = nullptr;
        hr = (*buffer)->QueryInterface(IID_IDirectSound3DBuffer, &p);
        if (FAILED(hr)) {
            Report("?AManager::SampleCreateBuffer(): failed to query 3d interface [0x%08X]", unsigned(hr));
            (*buffer)->Release();
            *buffer = nullptr;
            // Reports success with both pointers null, so callers must test the buffer as well as
            // the result.
            return true;
        }
        *buffer3D = static_cast<IDirectSound3DBuffer*>(p);
    }
    return true;
}

bool AManager::SampleDupeBuffer(ASample* source, bool want3D, IDirectSoundBuffer** buffer,
                                IDirectSound3DBuffer** buffer3D) {
    *buffer = nullptr;
    *buffer3D = nullptr;
    IDirectSound8* device = Device();
    if (!device || !source->GetBuffer()) return false;
    HRESULT hr = device->DuplicateSoundBuffer(source->GetBuffer(), buffer);
    if (FAILED(hr)) {
        Report("?AManager::SampleDupeBuffer(): failed to duplicate buffer [0x%08X]", unsigned(hr));
        *buffer = nullptr;
        return false;
    }
    if (want3D) {
        void* p = nullptr;
        hr = (*buffer)->QueryInterface(IID_IDirectSound3DBuffer, &p);
        if (FAILED(hr)) {
            Report("?AManager::SampleDupeBuffer(): failed to query 3d interface [0x%08X]", unsigned(hr));
            // The duplicate is given up as well, so the caller gets either both interfaces or
            // neither.
            ReleaseBuffers(buffer, buffer3D);
            return false;
        }
        *buffer3D = static_cast<IDirectSound3DBuffer*>(p);
    }
    return true;
}

// Fills the whole buffer from the start of the decoder's stream, then closes the stream. The
// decoder itself stays with the caller, who destroys it.
bool AManager::SampleReloadBuffer(IDirectSoundBuffer* buffer, ADecoder* decoder) {
    void* ptr = nullptr;
    DWORD bytes = 0;
    // Locking the entire buffer from offset 0 gives one unbroken region, so no second pointer is
    // needed. The size comes back in bytes.
    HRESULT hr = buffer->Lock(0, 0, &ptr, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
    if (FAILED(hr)) {
        Report("?AManager::SampleReloadBuffer(): SoundBuffer::Lock failed [0x%08X]", unsigned(hr));
        return false;
    }
    decoder->StreamReset();
    const int read = decoder->Read(int(bytes), ptr);
    const bool eightBit = decoder->GetFormat().bitsPerSample == 8;
    decoder->StreamClose();
    if (read < 0) {
        buffer->Unlock(ptr, bytes, nullptr, 0);
        Report("?AManager::SampleReloadBuffer(): failed to decode stream [0x%08X]", unsigned(read));
        return false;
    }
    // Pads a short read with silence, which is 128 in unsigned 8-bit sound and 0 in 16-bit. If 900
    // of 1000 bytes were read, the last 100 are filled. The subtraction is unsigned, so the read
    // must not exceed the buffer size.
    std::memset(static_cast<uint8_t*>(ptr) + read, eightBit ? 128 : 0, bytes - DWORD(read));
    buffer->Unlock(ptr, bytes, nullptr, 0);
    return true;
}

// Each interface holds its own reference, so both are released. Null pointers are accepted, and
// the caller's are cleared to prevent a second release.
void AManager::ReleaseBuffers(IDirectSoundBuffer** buffer, IDirectSound3DBuffer** buffer3D) {
    if (buffer3D && *buffer3D) (*buffer3D)->Release();
    if (buffer3D) *buffer3D = nullptr;
    if (buffer && *buffer) (*buffer)->Release();
    if (buffer) *buffer = nullptr;
}

bool AManager::SampleRestore(ASample* sample) {
    if (!sample || !sample->GetBuffer()) return false;
    IDirectSoundBuffer* buffer = sample->GetBuffer();
    // A hundred tries 10 ms apart come to about one second for one sample. Any result other than a
    // lost buffer ends the loop, and a buffer that is still unusable then fails at the lock.
    if (sample->IsBufferLost()) {
        // Bounded: a device that never gives its buffers back must not hang the game.
        for (int tries = 0; tries < 100 && buffer->Restore() == DSERR_BUFFERLOST; ++tries) os::Sleep(10);
    }
    // Restore gives back the memory but not its contents, so the file has to be decoded again.
    ADecoder* decoder = OpenStatic(sample->GetFileName(),
                                   "?AManager::SampleRestore(): couldn't find suitable "
                                   "decoder for '%S'",
                                   "?AManager::SampleRestore(): failed to open decoder stream '%S'",
                                   "?AManager::SampleRestore(): decoder supports streaming only for '%S'");
    if (!decoder) return false;
    const bool filled = SampleReloadBuffer(buffer, decoder);
    ADecoder::Destroy(&decoder);
    if (!filled) {
        Report("?AManager::SampleRestore(): failed to load sample data of '%S'",
               sample->GetFileName().GetText());
        return false;
    }
    if (sample->GetFlags() & ASC_VOLUME) {
        if (AHelper* helper = AHelper::GetInstance())
            sample->SetVolume(
                LinearToDirectSoundVolume(sample->Is3D() ? helper->Get3DVolume() : helper->Get2DVolume()));
    }
    return true;
}

// Duplicates are passed over because they share the sound memory of the buffer they were made
// from. One sample that fails does not stop the rest.
void AManager::RestoreAll() {
    for (const auto& entry : mSamples)
        if (!entry.second->IsDuplicate()) SampleRestore(entry.second);
}
