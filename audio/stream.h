#pragma once
// A long sound (music, speech) played without decoding it whole: its decoder feeds a
// looping sound buffer of three seconds in 16 segments, and the buffer signals one
// event each time its play cursor leaves a segment; the sound store (AManager) then
// calls HandleNotification, which refills the played segments from the decoder.
// Any failure while preparing or refilling releases the buffers and the decoder at
// once; the stream object stays with its owner, and its operations answer false.

#include "audio/decoder.h"
#include "platform/sound/soundstream.h"
#include "re_dodeziz/string.h"

#include <cstdint>

class IDirectSoundBuffer;
class IDirectSound3DBuffer;

class AStream {
public:
    static constexpr int kSegments = 16;

    AStream(int number, const BLWString& fileName, uint32_t flags);
    ~AStream();
    AStream(const AStream&) = delete;
    AStream& operator=(const AStream&) = delete;

    // Opens the decoder and makes the buffer, its 3-D interface, the event and the
    // notification positions; false (and released) on any failure.
    bool Prepare();
    bool Play(bool loop);
    bool HandleNotification();
    void Stop();
    void Pause();
    void Continue();
    void Rewind();
    void Release();
    bool ClearBuffer();
    bool IsPlaying();
    bool IsBufferLost();
    bool RestoreBuffer();
    bool HasBuffer() const { return mBuffer != nullptr; }

    bool GetTimePosition(double& seconds);
    bool SetTimePosition(double seconds);
    float GetDuration();

    bool SetVolume(int volume);
    bool GetVolume(int& volume);
    bool SetVolumeLinear(float volume);
    bool SetFrequency(uint32_t hz);
    bool GetFrequency(uint32_t& hz);
    bool SetPan(int pan);
    bool GetPan(int& pan);

    // 3-D controls in the sound API's own axes (y up), passed through unchanged.
    bool SetPosition(float x, float y, float z, bool immediate);
    bool GetPosition(float& x, float& y, float& z);
    bool SetVelocity(float x, float y, float z, bool immediate);
    bool GetVelocity(float& x, float& y, float& z);
    bool SetMinDistance(float distance, bool immediate);
    bool GetMinDistance(float& distance);
    bool SetMaxDistance(float distance, bool immediate);
    bool GetMaxDistance(float& distance);
    // 0 disables 3-D processing, 1 normal, 2 relative to the listener.
    bool SetMode(int mode, bool immediate);
    bool GetMode(int& mode);

    int GetNumber() const { return mNumber; }
    const BLWString& GetFileName() const { return mFileName; }
    uint32_t GetFlags() const { return mFlags; }
    const SampleFormat& GetFormat() const { return mFormat; }
    int GetBufferSize() const { return mBufferSize; }
    int GetSegmentCount() const { return mSegmentCount; }
    int GetSegmentSize() const { return mSegmentSize; }
    HANDLE GetEvent() const { return mEvent; }
    IDirectSoundBuffer* GetBuffer() const { return mBuffer; }
    bool IsPaused() const { return mPaused; }
    bool IsLooping() const { return mLooping; }
    bool HasEnded() const { return mEnded; }

private:
    bool Query3DBuffer();
    void ClearFillState();
    bool Controls(uint32_t flag) const { return mBuffer && (mFlags & flag); }
    bool Has3D() const;

    int mNumber;
    BLWString mFileName;
    uint32_t mFlags;
    SampleFormat mFormat;
    ADecoder* mDecoder = nullptr;
    int mBufferSize = 0;
    int mSegmentCount = 0;
    int mSegmentSize = 0;
    HANDLE mEvent = kNoEvent;
    IDirectSoundBuffer* mBuffer = nullptr;
    float mStartTime = 0.0f;
    bool mPaused = false;
    uint32_t mPausedCursor = 0;
    IDirectSound3DBuffer* mBuffer3D = nullptr;
    uint32_t mWriteOffset = 0;
    uint32_t mLastPlayCursor = 0;
    bool mEnded = false;
    bool mLooping = false;
};
