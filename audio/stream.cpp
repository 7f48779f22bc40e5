/*
 * Plays a decoded sound through a DirectSound buffer used as a ring of kSegments equal segments,
 * about three seconds in all. Prepare opens the decoder and creates the buffer, its notifications
 * and the event; Play fills the whole ring and starts it; from then on HandleNotification must run
 * when the event fires, to decode further segments ahead of the play cursor. Fatal errors in
 * preparing or filling call Release, after which the stream has no buffer and the playback calls
 * do nothing or answer false.
 */
#include "audio/stream.h"

#include "audio/manager.h"
#include "audio/mixer.h"
#include "audio/soundsystem.h"
#include "platform/os/threads.h"
#include "platform/sound/dsound.h"
#include "re_dodeziz/console/console.h"

#include <cstring>

AStream::AStream(int number, const BLWString& fileName, uint32_t flags)
    : mNumber(number), mFileName(fileName), mFlags(flags) {}

AStream::~AStream() {
    Release();
}

// Also forgets looping, so Stop and Rewind drop it and Play has to set it again.
void AStream::ClearFillState() {
    mWriteOffset = 0;
    mLastPlayCursor = 0;
    mEnded = false;
    mLooping = false;
}

// Each failure gives back what was acquired so far, so false leaves no half-made stream behind.
bool AStream::Prepare() {
    const char16_t* name = mFileName.GetText();
    mDecoder = ADecoder::CreateFromURL(mFileName, false);
    if (!mDecoder) {
        ConPrintAndLog("?AStream::Prepare(): no decoder found for '%S'", name);
        return false;
    }
    if (!mDecoder->StreamOpen(mFileName)) {
        ConPrintAndLog("?AStream::Prepare(): failed to open stream file '%S'", name);
        ADecoder::Destroy(&mDecoder);
        return false;
    }
    mFormat = mDecoder->GetFormat();
    const int block = mFormat.channels * mFormat.bitsPerSample / 8;
    // Three seconds of sound split over the segments: 16-bit stereo at 44100 Hz has 4-byte blocks,
    // so 4 x 44100 x 3 = 529200 bytes are divided by kSegments. The product is formed in 64 bits
    // so it cannot overflow before the division.
    mSegmentSize = int((int64_t(block) * mFormat.samplesPerSecond * 3) / kSegments);
    // Whole blocks only, so that no segment boundary cuts through a sample frame.
    if (block > 0) mSegmentSize -= mSegmentSize % block;
    mSegmentCount = kSegments;
    // Computed from the rounded segment, which makes the buffer an exact multiple of it.
    // HandleNotification relies on this: a segment-sized lock never wraps.
    mBufferSize = mSegmentSize * kSegments;

    // DirectSound grants controls only at creation. A volume, pan, frequency or 3-D call on a
    // buffer made without the matching flag fails later.
    DWORD caps = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_LOCSOFTWARE;
    if (mFlags & ASC_3D) caps |= DSBCAPS_CTRL3D;
    if (mFlags & ASC_FX) caps |= DSBCAPS_CTRLFX;
    if (mFlags & ASC_FREQUENCY) caps |= DSBCAPS_CTRLFREQUENCY;
    if (mFlags & ASC_PAN) caps |= DSBCAPS_CTRLPAN;
    if (mFlags & ASC_VOLUME) caps |= DSBCAPS_CTRLVOLUME;
    WAVEFORMATEX format{};
    BuildWaveFormat(mFormat, format);
    // A 3-D algorithm may be named only for a buffer with 3-D control; others must pass GUID_NULL.
    const DSBUFFERDESC desc{kDSBufferDescSize32,
                            caps,
                            DWORD(mBufferSize),
                            0,
                            &format,
                            (mFlags & ASC_3D) ? DS3DALG_HRTF_LIGHT : GUID_NULL};
    if (!(caps & DSBCAPS_CTRLVOLUME)) ConPrintAndLog("AStream::CreateBuffer(): No volume Control!");

    AMixer* mixer = AMixer::GetInstance();
    IDirectSound8* device = mixer ? mixer->GetDevice() : nullptr;
    if (!device) {
        Release();
        return false;
    }
    HRESULT hr = device->CreateSoundBuffer(&desc, &mBuffer, nullptr);
    // This is a success code: the buffer exists, only with a different 3-D algorithm, so
    // preparation goes on.
    if (hr == DS_NO_VIRTUALIZATION) {
        ConPrintAndLog("|AStream::CreateBuffer(): no 3d virtualization available, stream '%S'", name);
    } else if (FAILED(hr)) {
        ConPrintAndLog("?AStream::Prepare(): CreateSoundBuffer failed for '%S' [0x%08X]", name, unsigned(hr));
        // Cleared first so that Release does not touch a buffer that was never made.
        mBuffer = nullptr;
        Release();
        return false;
    }
    if ((mFlags & ASC_3D) && !Query3DBuffer()) {
        Release();
        return false;
    }
    void* p = nullptr;
    hr = mBuffer->QueryInterface(IID_IDirectSoundNotify, &p);
    if (FAILED(hr) || !p) {
        ConPrintAndLog("?AStream::Prepare(): Failed to query SoundNotify interface for '%S' [0x%08X]", name,
                       unsigned(hr));
        Release();
        return false;
    }
    auto* notify = static_cast<IDirectSoundNotify*>(p);
    // An auto-reset event shared by all the positions. It does not tell which segment was passed,
    // and several passes before a wait merge into one signal, so HandleNotification works out from
    // the cursor how much to fill.
    mEvent = CreateEventA(nullptr, false, false, nullptr);
    DSBPOSITIONNOTIFY positions[kSegments];
    // The last byte of each segment: with 1000-byte segments the offsets are 999, 1999 and so on.
    for (int i = 0; i < kSegments; ++i) positions[i] = {DWORD(mSegmentSize * (i + 1) - 1), mEvent};
    // DirectSound accepts positions only while the buffer is stopped, so this has to come before
    // any Play.
    hr = notify->SetNotificationPositions(kSegments, positions);
    notify->Release();
    if (FAILED(hr)) {
        ConPrintAndLog("?AStream::Prepare(): Failed to set stream notify positions for '%S' [0x%08X]", name,
                       unsigned(hr));
        Release();
        return false;
    }
    ClearFillState();
    return true;
}

// Gives the 3-D interface its starting values. On failure mBuffer3D may already be set; Prepare
// then calls Release, which frees it.
bool AStream::Query3DBuffer() {
    const char16_t* name = mFileName.GetText();
    void* p = nullptr;
    HRESULT hr = mBuffer->QueryInterface(IID_IDirectSound3DBuffer, &p);
    if (FAILED(hr) || !p) {
        ConPrintAndLog("?AStream::Query3DBuffer(): failed to query 3d buffer, stream '%S' [0x%08X]", name,
                       unsigned(hr));
        return false;
    }
    mBuffer3D = static_cast<IDirectSound3DBuffer*>(p);
    DS3DBUFFER params{};
    params.dwSize = sizeof(params);
    hr = mBuffer3D->GetAllParameters(&params);
    if (FAILED(hr)) {
        ConPrintAndLog("?AStream::Query3DBuffer(): failed to get paramters, stream '%S' [0x%08X]", name,
                       unsigned(hr));
        return false;
    }
    params.dwSize = sizeof(params);
    params.vPosition = {0, 0, 0};
    params.vVelocity = {0, 0, 0};
    // Two full circles make the sound equally loud in every direction, so the cone's orientation
    // has no effect.
    params.dwInsideConeAngle = 360;
    params.dwOutsideConeAngle = 360;
    params.vConeOrientation = {0, 0, 1};
    params.lConeOutsideVolume = 0;
    params.flMinDistance = 50.0f;
    params.flMaxDistance = 500.0f;
    params.dwMode = DS3DMODE_NORMAL;
    hr = mBuffer3D->SetAllParameters(&params, DS3D_IMMEDIATE);
    if (FAILED(hr)) {
        ConPrintAndLog("?AStream::Query3DBuffer(): failed to set paramters, stream '%S' [0x%08X]", name,
                       unsigned(hr));
        return false;
    }
    return true;
}

// Starts over each time, even after a pause; Continue is the call that keeps the position.
bool AStream::Play(bool loop) {
    if (!mBuffer) return false;
    if (IsBufferLost() && !RestoreBuffer()) return false;
    Rewind();
    if (!ClearBuffer()) return false;
    // Must follow Rewind, whose StreamReset would otherwise undo the seek to the start time.
    if (mDecoder) mDecoder->SetTimePosition(mStartTime);
    // The buffer is not playing yet: each call fills exactly one segment.
    for (int i = 0; i < kSegments; ++i)
        if (!HandleNotification()) return false;
    // Set only now: a looping sound shorter than the buffer ends during the first fill.
    mLooping = loop;
    // The buffer itself loops whatever the loop argument says, because it is a ring. A sound that
    // does not loop is ended by HandleNotification.
    return SUCCEEDED(mBuffer->Play(0, 0, DSBPLAY_LOOPING));
}

// Fills one segment at the write offset, then, if the buffer is playing, more until the data is
// far enough ahead of the cursor. False means the stream cannot go on; on most of these paths it
// has already been released.
bool AStream::HandleNotification() {
    if (!mBuffer || !mDecoder) return false;
    // Restored memory has undefined content, so it is silenced before anything can be heard from
    // it.
    if (IsBufferLost() && (!RestoreBuffer() || !ClearBuffer())) return false;
    const char16_t* name = mFileName.GetText();
    // 8-bit PCM is unsigned with its rest level at 128; the wider samples rest at 0.
    const uint8_t silence = mFormat.bitsPerSample == 8 ? 128 : 0;
    int n = 1;
    while (n > 0) {
        void* ptr1 = nullptr;
        void* ptr2 = nullptr;
        DWORD bytes1 = 0, bytes2 = 0;
        HRESULT hr = mBuffer->Lock(mWriteOffset, DWORD(mSegmentSize), &ptr1, &bytes1, &ptr2, &bytes2, 0);
        if (FAILED(hr)) {
            ConPrintAndLog("?AStream::HandleNotification(): Lockbuffer failed for stream '%S'", name);
            Release();
            return false;
        }
        // Unlocks before releasing, since the locked pointers belong to the buffer that Release
        // gives up.
        auto fail = [&](const char* text) {
            ConPrintAndLog(text, name);
            mBuffer->Unlock(ptr1, bytes1, ptr2, bytes2);
            Release();
            return false;
        };
        // A second part would mean that the lock wrapped round the end, which evenly divided
        // segments rule out.
        if (bytes2 != 0) return fail("?AStream::HandleNotification(): Invalid buffer size detected in '%S'");
        auto* out = static_cast<uint8_t*>(ptr1);
        const int want = int(bytes1);
        if (mEnded) {
            std::memset(out, silence, size_t(want));
        } else {
            int got = mDecoder->Read(want, out);
            // A read error here is treated like the end of the data: the sound loops or ends. An
            // error straight after the loop restart is fatal instead.
            if (got < 0) got = 0;
            if (got < want) {
                if (mLooping) {
                    // With 1000 bytes wanted and 300 read, the restarted decoder is asked for 700
                    // more at offset 300. If it gives 500, the last 200 become silence. The
                    // restart does not apply mStartTime again.
                    mDecoder->StreamReset();
                    const int more = mDecoder->Read(want - got, out + got);
                    if (more < 0)
                        return fail("?AStream::HandleNotification(): Decoder error2 occured in '%S'");
                    got += more;
                    std::memset(out + got, silence, size_t(want - got));
                } else {
                    std::memset(out + got, silence, size_t(want - got));
                    // From now on the segments are filled with silence, so that old data is not
                    // heard again while the tail plays out.
                    mEnded = true;
                    mDecoder->StreamReset();
                }
            }
        }
        mWriteOffset = (mWriteOffset + bytes1) % DWORD(mBufferSize);
        mBuffer->Unlock(ptr1, bytes1, ptr2, bytes2);

        DWORD play = 0;
        hr = mBuffer->GetCurrentPosition(&play, nullptr);
        if (FAILED(hr)) {
            ConPrintAndLog("?AStream::HandleNotification(): GetCurrentPosition failed in '%S'", name);
            Release();
            return false;
        }
        // A last cursor of 9000 followed by 200 shows the wrap. Stop then clears the fill state
        // and resets the decoder, leaving the stream ready for another Play.
        if (mEnded && play < mLastPlayCursor) {
            // The cursor wrapped since the data ended: the silence in between is played.
            Stop();
            return true;
        }
        mLastPlayCursor = play;
        --n;
        // A stopped buffer skips this test and gets exactly one segment per call, which the first
        // fill in Play depends on.
        if (n == 0 && IsPlaying()) {
            // Whole segments between the play cursor and the write offset. The buffer size is
            // added first because the values are unsigned: write 2000, play 14500, buffer 16000
            // and segment 1000 give 3500, so a lead of 3.
            const int lead =
                int(((mWriteOffset + DWORD(mBufferSize) - play) % DWORD(mBufferSize)) / DWORD(mSegmentSize));
            if (lead >= 8) return true;
            // Eight or more segments ahead is enough; below that the lead is topped up to 15. A
            // lead of 3 sets n to 12, and the lead is measured again after those.
            n = 15 - lead;
        }
    }
    return true;
}

// A full stop: the paused position, the looping choice and the decoder's place are all lost.
// Without a buffer it does nothing.
void AStream::Stop() {
    if (!mBuffer) return;
    mBuffer->Stop();
    ClearFillState();
    mPaused = false;
    if (mDecoder) mDecoder->StreamReset();
    mBuffer->SetCurrentPosition(0);
}

// Only a playing stream can be paused. If the cursor cannot be read the stream plays on, since
// there would be no position to return to.
void AStream::Pause() {
    if (mPaused || !IsPlaying()) return;
    DWORD cursor = 0;
    if (FAILED(mBuffer->GetCurrentPosition(&cursor, nullptr))) {
        ConPrintAndLog("!AStream::Pause(): Failed to get sample position.");
        return;
    }
    mBuffer->Stop();
    mPaused = true;
    mPausedCursor = cursor;
}

// The write offset and buffer content are untouched by Pause, so playing from the saved cursor
// joins up without a refill. Each early return keeps mPaused, so the call can be repeated.
void AStream::Continue() {
    if (!mPaused || !mBuffer) return;
    LONG volume = 0;
    // A buffer without volume control leaves volume at 0, which counts as audible.
    mBuffer->GetVolume(&volume);
    // A silenced stream stays paused until its owner gives it a volume.
    if (volume == DSBVOLUME_MIN) return;
    if (FAILED(mBuffer->SetCurrentPosition(mPausedCursor))) {
        ConPrintAndLog("!AStream::Continue(): Failed to set resume position.");
        return;
    }
    if (FAILED(mBuffer->Play(0, 0, DSBPLAY_LOOPING))) {
        ConPrintAndLog("!AStream::Continue(): Failed to resume sample play.");
        return;
    }
    mPaused = false;
}

// Differs from Stop in not stopping the buffer: one that is playing goes on from offset 0.
void AStream::Rewind() {
    ClearFillState();
    mPaused = false;
    if (mDecoder) mDecoder->StreamReset();
    if (mBuffer) mBuffer->SetCurrentPosition(0);
}

// May be called repeatedly, as after an error and again from the destructor. Stop comes first
// because it still uses both the buffer and the decoder.
void AStream::Release() {
    Stop();
    ADecoder::Destroy(&mDecoder);
    if (mBuffer3D) mBuffer3D->Release();
    mBuffer3D = nullptr;
    if (mBuffer) mBuffer->Release();
    mBuffer = nullptr;
    if (mEvent != kNoEvent) {
        CloseHandle(mEvent);
        // The store stops watching the closed event at once.
        if (AManager* manager = AManager::GetInstance()) manager->ForgetStreamEvent(mEvent);
        mEvent = kNoEvent;
    }
}

// Overwrites the whole ring with silence. A failed lock releases the stream, so callers must give
// up on false.
bool AStream::ClearBuffer() {
    if (!mBuffer) return false;
    void* ptr = nullptr;
    DWORD bytes = 0;
    if (FAILED(mBuffer->Lock(0, DWORD(mBufferSize), &ptr, &bytes, nullptr, nullptr, 0))) {
        ConPrintAndLog("?AStream::ClearBuffer(): Lockbuffer failed for stream '%S'", mFileName.GetText());
        Release();
        return false;
    }
    std::memset(ptr, mFormat.bitsPerSample == 8 ? 128 : 0, bytes);
    mBuffer->Unlock(ptr, bytes, nullptr, 0);
    return true;
}

bool AStream::IsPlaying() {
    DWORD status = 0;
    return mBuffer && SUCCEEDED(mBuffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

bool AStream::IsBufferLost() {
    DWORD status = 0;
    return mBuffer && SUCCEEDED(mBuffer->GetStatus(&status)) && (status & DSBSTATUS_BUFFERLOST);
}

bool AStream::RestoreBuffer() {
    if (!mBuffer) return false;
    if (!IsBufferLost()) return true;
    // Bounded: a device that never gives its buffers back must not hang the game.
    for (int tries = 0; tries < 100; ++tries) {
        const HRESULT hr = mBuffer->Restore();
        if (hr != DSERR_BUFFERLOST) return SUCCEEDED(hr);
        os::Sleep(10);
    }
    return false;
}

// The decoder's position, which runs ahead of what is heard by the segments already buffered.
bool AStream::GetTimePosition(double& seconds) {
    return mDecoder && mDecoder->GetTimePosition(seconds);
}

// Moves the decoder now and also becomes the start time of later Play calls. Segments already in
// the buffer are still heard first.
bool AStream::SetTimePosition(double seconds) {
    if (!mDecoder) return false;
    mStartTime = float(seconds);
    return mDecoder->SetTimePosition(seconds);
}

float AStream::GetDuration() {
    return mDecoder ? mDecoder->GetDuration() : 0.0f;
}

bool AStream::SetVolume(int volume) {
    return Controls(ASC_VOLUME) && SUCCEEDED(mBuffer->SetVolume(volume));
}

bool AStream::GetVolume(int& volume) {
    LONG v = 0;
    if (!Controls(ASC_VOLUME) || FAILED(mBuffer->GetVolume(&v))) return false;
    volume = v;
    return true;
}

bool AStream::SetVolumeLinear(float volume) {
    return SetVolume(LinearToDirectSoundVolume(volume));
}

bool AStream::SetFrequency(uint32_t hz) {
    return Controls(ASC_FREQUENCY) && SUCCEEDED(mBuffer->SetFrequency(hz));
}

bool AStream::GetFrequency(uint32_t& hz) {
    DWORD v = 0;
    if (!Controls(ASC_FREQUENCY) || FAILED(mBuffer->GetFrequency(&v))) return false;
    hz = v;
    return true;
}

bool AStream::SetPan(int pan) {
    return Controls(ASC_PAN) && SUCCEEDED(mBuffer->SetPan(pan));
}

bool AStream::GetPan(int& pan) {
    LONG v = 0;
    if (!Controls(ASC_PAN) || FAILED(mBuffer->GetPan(&v))) return false;
    pan = v;
    return true;
}

// The position, velocity, distance and mode calls all pass through this check before using
// mBuffer3D.
bool AStream::Has3D() const {
    return mBuffer3D && (mFlags & ASC_3D);
}

// Coordinates go through in the order given, without the swap of y and z that ASample makes, so
// callers supply the sound API's axes.
bool AStream::SetPosition(float x, float y, float z, bool immediate) {
    return Has3D() && SUCCEEDED(mBuffer3D->SetPosition(x, y, z, immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED));
}

bool AStream::GetPosition(float& x, float& y, float& z) {
    D3DVECTOR v{};
    if (!Has3D() || FAILED(mBuffer3D->GetPosition(&v))) return false;
    x = v.x, y = v.y, z = v.z;
    return true;
}

bool AStream::SetVelocity(float x, float y, float z, bool immediate) {
    return Has3D() && SUCCEEDED(mBuffer3D->SetVelocity(x, y, z, immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED));
}

bool AStream::GetVelocity(float& x, float& y, float& z) {
    DS3DBUFFER params{};
    // DirectSound checks dwSize, so it must be set before the query.
    params.dwSize = sizeof(params);
    if (!Has3D() || FAILED(mBuffer3D->GetAllParameters(&params))) return false;
    x = params.vVelocity.x, y = params.vVelocity.y, z = params.vVelocity.z;
    return true;
}

bool AStream::SetMinDistance(float distance, bool immediate) {
    return Has3D() &&
           SUCCEEDED(mBuffer3D->SetMinDistance(distance, immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED));
}

bool AStream::GetMinDistance(float& distance) {
    return Has3D() && SUCCEEDED(mBuffer3D->GetMinDistance(&distance));
}

bool AStream::SetMaxDistance(float distance, bool immediate) {
    return Has3D() &&
           SUCCEEDED(mBuffer3D->SetMaxDistance(distance, immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED));
}

bool AStream::GetMaxDistance(float& distance) {
    return Has3D() && SUCCEEDED(mBuffer3D->GetMaxDistance(&distance));
}

// The range is checked before the table is indexed. Mode 0 here turns 3-D processing off, whereas
// ASample's mode 0 keeps the buffer in normal mode.
bool AStream::SetMode(int mode, bool immediate) {
    static const DWORD kModes[] = {DS3DMODE_DISABLE, DS3DMODE_NORMAL, DS3DMODE_HEADRELATIVE};
    if (!Has3D() || mode < 0 || mode > 2) return false;
    return SUCCEEDED(mBuffer3D->SetMode(kModes[mode], immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED));
}

// The inverse of the table in SetMode; an unknown device mode answers false and leaves the
// caller's value as it was.
bool AStream::GetMode(int& mode) {
    DWORD m = 0;
    if (!Has3D() || FAILED(mBuffer3D->GetMode(&m))) return false;
    switch (m) {
        case DS3DMODE_DISABLE: mode = 0; return true;
        case DS3DMODE_NORMAL: mode = 1; return true;
        case DS3DMODE_HEADRELATIVE: mode = 2; return true;
        default: return false;
    }
}
