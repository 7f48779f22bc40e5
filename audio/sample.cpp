/*
 * Wraps one DirectSound buffer and its optional 3-D interface. Playback calls go straight to the
 * buffer, and Pause and Resume share a saved cursor. The 3-D setters record the caller's value
 * first and then send it on, mostly as deferred settings, so the 3-D getters answer from the
 * recorded members without asking the device. Deferred settings take effect at a commit, which
 * RequestCommit asks the environment for.
 */
#include "audio/sample.h"

#include "audio/environment.h"
#include "audio/helper.h"
#include "audio/manager.h"
#include "platform/sound/dsound.h"

// With a 3-D buffer, the mode and distances are read back here so the getters have real values
// before any setter has run.
ASample::ASample(int number, const BLWString& fileName, bool duplicate, IDirectSoundBuffer* buffer,
                 IDirectSound3DBuffer* buffer3D, uint32_t flags)
    : mNumber(number), mFlags(flags), mDuplicate(duplicate), mFileName(fileName), mBuffer(buffer),
      mBuffer3D(buffer3D) {
    if (mBuffer3D) {
        DWORD mode = DS3DMODE_NORMAL;
        mBuffer3D->GetMode(&mode);
        // 1 is normal, 2 head-relative, 0 anything else. A failed GetMode leaves the
        // DS3DMODE_NORMAL set above and so counts as 1.
        mMode = mode == DS3DMODE_NORMAL ? 1 : mode == DS3DMODE_HEADRELATIVE ? 2 : 0;
        mBuffer3D->GetMinDistance(&mMinDistance);
        mBuffer3D->GetMaxDistance(&mMaxDistance);
    }
}

ASample::~ASample() = default;

// The 2-D volume gates each sample, 3-D ones included: at 0 or below nothing starts. A lost buffer
// is first restored through the manager. The cursor is not moved, so a caller that wants the
// beginning calls Rewind first.
bool ASample::Play(bool loop) {
    if (!mBuffer) return false;
    AHelper* helper = AHelper::GetInstance();
    if (!helper || helper->Get2DVolume() <= 0.0f) return false;
    if (IsBufferLost()) {
        AManager* manager = AManager::GetInstance();
        if (!manager || !manager->SampleRestore(this)) return false;
    }
    // Kept so that Resume can start the buffer again with the same looping choice.
    mPlayFlags = loop ? DSBPLAY_LOOPING : 0;
    return SUCCEEDED(mBuffer->Play(0, 0, mPlayFlags));
}

bool ASample::Stop() {
    return mBuffer && SUCCEEDED(mBuffer->Stop());
}

bool ASample::Pause() {
    if (!mBuffer) return false;
    DWORD cursor = 0;
    // An unreadable cursor becomes 0, which Resume takes as having no position to put back.
    if (FAILED(mBuffer->GetCurrentPosition(&cursor, nullptr))) cursor = 0;
    mPausedCursor = cursor;
    return SUCCEEDED(mBuffer->Stop());
}

// Looping comes from either the last Play or SetLooping. The result is that of the buffer's Play;
// a failure to restore the cursor is not reported.
bool ASample::Resume() {
    if (!mBuffer) return false;
    const HRESULT hr = mBuffer->Play(0, 0, mPlayFlags | (mLooping ? DSBPLAY_LOOPING : 0));
    if (mPausedCursor != 0) {
        mBuffer->SetCurrentPosition(mPausedCursor);
        // Used once: after a pause at byte 44100 the first Resume jumps there, and a later Resume
        // without a Pause leaves the cursor alone.
        mPausedCursor = 0;
    }
    return SUCCEEDED(hr);
}

bool ASample::Rewind() {
    return mBuffer && SUCCEEDED(mBuffer->SetCurrentPosition(0));
}

bool ASample::IsPlaying() {
    DWORD status = 0;
    return mBuffer && SUCCEEDED(mBuffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

bool ASample::IsBufferLost() {
    DWORD status = 0;
    return mBuffer && SUCCEEDED(mBuffer->GetStatus(&status)) && (status & DSBSTATUS_BUFFERLOST);
}

bool ASample::SetVolume(int volume) {
    return mBuffer && SUCCEEDED(mBuffer->SetVolume(volume));
}

bool ASample::GetVolume(int& volume) {
    LONG v = 0;
    if (!mBuffer || FAILED(mBuffer->GetVolume(&v))) return false;
    volume = v;
    return true;
}

bool ASample::SetFrequency(uint32_t hz) {
    return mBuffer && SUCCEEDED(mBuffer->SetFrequency(hz));
}

bool ASample::GetFrequency(uint32_t& hz) {
    DWORD v = 0;
    if (!mBuffer || FAILED(mBuffer->GetFrequency(&v))) return false;
    hz = v;
    return true;
}

bool ASample::SetPan(int pan) {
    return mBuffer && SUCCEEDED(mBuffer->SetPan(pan));
}

bool ASample::GetPan(int& pan) {
    LONG v = 0;
    if (!mBuffer || FAILED(mBuffer->GetPan(&v))) return false;
    pan = v;
    return true;
}

bool ASample::GetPlayCursor(uint32_t& cursor) {
    DWORD play = 0;
    if (!mBuffer || FAILED(mBuffer->GetCurrentPosition(&play, nullptr))) return false;
    cursor = play;
    return true;
}

// Buffer size over bytes per second. 16-bit stereo at 22050 Hz makes 16 x 2 x 22050 / 8 = 88200
// bytes a second, so a 176400-byte buffer lasts 2 seconds. A format giving a zero rate answers 0
// instead of dividing.
float ASample::GetDuration() {
    if (!mBuffer) return 0.0f;
    DSBCAPS caps{sizeof(DSBCAPS), 0, 0, 0, 0};
    WAVEFORMATEX format{};
    if (FAILED(mBuffer->GetCaps(&caps)) || FAILED(mBuffer->GetFormat(&format, sizeof(format), nullptr)))
        return 0.0f;
    const float perSecond = float(format.wBitsPerSample) * format.nChannels * format.nSamplesPerSec / 8.0f;
    return perSecond > 0 ? float(caps.dwBufferBytes) / perSecond : 0.0f;
}

// Game position (1, 2, 3) is sent as (1, 3, 2), while the members keep the game order for
// GetPosition. With immediate false the move waits for a commit that this method does not request.
bool ASample::SetPosition(float x, float y, float z, bool immediate) {
    if (!mBuffer3D) return false;
    mX = x, mY = y, mZ = z;
    return SUCCEEDED(mBuffer3D->SetPosition(x, z, y, immediate ? DS3D_IMMEDIATE : DS3D_DEFERRED));
}

bool ASample::GetPosition(float& x, float& y, float& z) const {
    if (!mBuffer3D) return false;
    x = mX, y = mY, z = mZ;
    return true;
}

// Mode 0 stays in normal 3-D processing and raises mFollowListener; it answers true whatever the
// device says. Other modes clear the flag, and only 2 is sent as head-relative.
bool ASample::SetMode(int mode) {
    if (!mBuffer3D) return false;
    mMode = mode;
    if (mode == 0) {
        mFollowListener = true;
        mBuffer3D->SetMode(DS3DMODE_NORMAL, DS3D_IMMEDIATE);
        mBuffer3D->SetMode(DS3DMODE_NORMAL, DS3D_DEFERRED);
        return true;
    }
    mFollowListener = false;
    return SUCCEEDED(mBuffer3D->SetMode(mode == 2 ? DS3DMODE_HEADRELATIVE : DS3DMODE_NORMAL, DS3D_DEFERRED));
}

bool ASample::GetMode(int& mode) const {
    if (!mBuffer3D) return false;
    mode = mMode;
    return true;
}

namespace {
// Passing commit as false lets a caller change several settings and request a single commit with
// the last one.
void RequestCommit(bool commit) {
    if (!commit) return;
    if (AEnvironment* environment = AEnvironment::GetInstance()) environment->RequestCommit();
}
} // namespace

// The commit is requested even when the device refuses the value; the result speaks only for the
// device call.
bool ASample::SetMinDistance(float distance, bool commit) {
    if (!mBuffer3D) return false;
    mMinDistance = distance;
    const bool ok = SUCCEEDED(mBuffer3D->SetMinDistance(distance, DS3D_DEFERRED));
    RequestCommit(commit);
    return ok;
}

bool ASample::SetMaxDistance(float distance, bool commit) {
    if (!mBuffer3D) return false;
    mMaxDistance = distance;
    const bool ok = SUCCEEDED(mBuffer3D->SetMaxDistance(distance, DS3D_DEFERRED));
    RequestCommit(commit);
    return ok;
}

bool ASample::SetVelocity(float x, float y, float z, bool commit) {
    if (!mBuffer3D) return false;
    mVX = x, mVY = y, mVZ = z;
    // Same swap of y and z as in SetPosition; the two must agree or motion would not match place.
    const bool ok = SUCCEEDED(mBuffer3D->SetVelocity(x, z, y, DS3D_DEFERRED));
    RequestCommit(commit);
    return ok;
}

bool ASample::GetMinDistance(float& distance) const {
    if (!mBuffer3D) return false;
    distance = mMinDistance;
    return true;
}

bool ASample::GetMaxDistance(float& distance) const {
    if (!mBuffer3D) return false;
    distance = mMaxDistance;
    return true;
}

bool ASample::GetVelocity(float& x, float& y, float& z) const {
    if (!mBuffer3D) return false;
    x = mVX, y = mVY, z = mVZ;
    return true;
}
