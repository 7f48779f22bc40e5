#pragma once
// One static sound buffer made by the sound store (AManager), with its 3-D interface
// when it was made with ASC_3D. Positions are game axes (z up); the sound API gets them
// as (x, z, y). Every operation answers false without its buffer (or 3-D buffer).

#include "re_dodeziz/string.h"

#include <cstdint>

class IDirectSoundBuffer;
class IDirectSound3DBuffer;

class ASample {
public:
    ASample(int number, const BLWString& fileName, bool duplicate, IDirectSoundBuffer* buffer,
            IDirectSound3DBuffer* buffer3D, uint32_t flags);
    virtual ~ASample();
    ASample(const ASample&) = delete;
    ASample& operator=(const ASample&) = delete;

    bool Play(bool loop);
    bool Stop();
    bool Pause();
    bool Resume();
    bool Rewind();
    bool IsPlaying();
    bool IsBufferLost();
    bool SetVolume(int volume);
    bool GetVolume(int& volume);
    bool SetFrequency(uint32_t hz);
    bool GetFrequency(uint32_t& hz);
    bool SetPan(int pan);
    bool GetPan(int& pan);
    bool GetPlayCursor(uint32_t& cursor);
    float GetDuration();
    bool SetPosition(float x, float y, float z, bool immediate);
    bool GetPosition(float& x, float& y, float& z) const;
    bool SetMode(int mode);
    bool GetMode(int& mode) const;
    bool SetMinDistance(float distance, bool commit);
    bool SetMaxDistance(float distance, bool commit);
    bool SetVelocity(float x, float y, float z, bool commit);
    bool GetMinDistance(float& distance) const;
    bool GetMaxDistance(float& distance) const;
    bool GetVelocity(float& x, float& y, float& z) const;

    int GetNumber() const { return mNumber; }
    uint32_t GetFlags() const { return mFlags; }
    bool IsDuplicate() const { return mDuplicate; }
    bool Is3D() const { return mBuffer3D != nullptr; }
    const BLWString& GetFileName() const { return mFileName; }
    IDirectSoundBuffer* GetBuffer() const { return mBuffer; }
    IDirectSound3DBuffer* GetBuffer3D() const { return mBuffer3D; }
    void SetLooping(bool on) { mLooping = on; }
    bool IsLooping() const { return mLooping; }
    bool FollowsListener() const { return mFollowListener; }
    // The sound store releases the buffers; the sample only forgets them.
    void ForgetBuffers() { mBuffer = nullptr, mBuffer3D = nullptr; }

private:
    int mNumber;
    uint32_t mFlags;
    bool mDuplicate;
    BLWString mFileName;
    IDirectSoundBuffer* mBuffer;
    IDirectSound3DBuffer* mBuffer3D;
    int mMode = 0;
    float mX = 0, mY = 0, mZ = 0;
    float mMinDistance = 0, mMaxDistance = 0;
    float mVX = 0, mVY = 0, mVZ = 0;
    uint32_t mPlayFlags = 0;
    bool mLooping = false;
    uint32_t mPausedCursor = 0;
    bool mFollowListener = false;
};
