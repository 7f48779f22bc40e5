#pragma once
// The layer through which the game plays its sounds: 64 slots, each sound addressed by
// an integer handle, five category volumes, a hearing distance beyond which 3-D sounds
// are silent, one-shot sounds freed when they end, queued follow-up files, pause and
// mute of everything.
//
// Handles: 0 is never one. A negative request asks for an automatic handle (the counter
// incremented, never 0 nor a mapped handle); others are used as given. Every play refuses a requested handle
// that is already mapped before loading anything, so no slot can play under no handle (it would never be
// released, and a peer repeating a handle could use up all 64 slots).

#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>

class ASample;
class VisObject3D_cl;

// A slot, also used on its own by parts that keep a sample for themselves.
class ASampleRef {
public:
    ASampleRef() = default;
    virtual ~ASampleRef();
    ASampleRef(const ASampleRef&) = delete;
    ASampleRef& operator=(const ASampleRef&) = delete;

    bool Load(const BLWString& fileName, uint32_t flags);
    // Gives the sample back to the store, or only forgets it once the store is gone.
    void Release();
    // Marks and queue to their empty state; the sample is left alone.
    void Reset();
    void SetVolume(float linear);
    BLWString GetURL() const;
    bool GetVolumeFactor(float& factor) const;

    ASample* mSample = nullptr;
    bool mAutoRelease = true;
    bool mPending = false;
    bool mQueued = false;
    BLWString mQueue[3];
    float mVolumeFactor = 1.0f;
    int mCategory = 0;
};

class AHelper {
public:
    static constexpr int kSlots = 64;

    static AHelper* GetInstance() { return s_instance; }

    AHelper();
    virtual ~AHelper();
    AHelper(const AHelper&) = delete;
    AHelper& operator=(const AHelper&) = delete;

    bool Initialize();
    void FreeSlots();
    void ResetHandleCounter() { mHandleCounter = -1000; }
    int ResolveHandle(int requested) { return requested >= 0 ? requested : NewHandle(); }
    // The counter incremented, passing over 0 and the handles still mapped (a requested
    // handle, or an automatic one the counter came round to again); INT_MAX goes on at
    // INT_MIN.
    int NewHandle();
    int MapHandle(int requested, int slot);

    int PlaySample2D(const BLWString& file, bool loop, int requested);
    int PlaySample2DQueued(const BLWString& file, const BLWString& next1, const BLWString& next2,
                           const BLWString& next3, int requested);
    int PlaySample3DAt(const BLWString& file, float x, float y, float z, bool loop, int requested);
    int PlaySample3DAndReplace(const BLWString& file, const BLWString& replacement, float x, float y, float z,
                               int requested);
    int LoadSample(const BLWString& file);
    bool PlaySample3D(int handle, float x, float y, float z, bool loop);

    void StopSample(int handle);
    void StopSampleOnly(int handle);
    void ResumeSample(int handle);
    // With a zero position the distance is not tested.
    bool IsSamplePlaying(int handle, float x = 0, float y = 0, float z = 0);
    void SetSamplePosition(int handle, float x, float y, float z, bool immediate);
    void SetSampleVolumeFactor(int handle, float factor);
    void SetSampleCategory(int handle, int category);
    void ApplySampleVolume(int handle);
    float GetSampleDuration(int handle);
    void ReleaseSample(int handle);

    void Set2DVolume(float v, bool writeVariable);
    void Set3DVolume(float v, bool writeVariable);
    void SetVoiceVolume(float v, bool writeVariable);
    void SetMusicVolume(float v, bool writeVariable);
    void SetVideoVolume(float v, bool writeVariable);
    float Get2DVolume() const { return mVolumes[0]; }
    float Get3DVolume() const { return mVolumes[1]; }
    float GetVoiceVolume() const { return mVolumes[2]; }
    float GetMusicVolume() const { return mVolumes[3]; }
    float GetVideoVolume() const { return mVolumes[4]; }

    void PauseAll(bool pause);
    bool IsPaused() const { return mPaused; }
    void SetMute(bool mute);
    bool IsMuted() const { return mMuted; }
    void ReleaseAll();
    void SetListener(const float position[3], const float front[3], const float top[3], bool immediate);
    // The listener from the object's position and rotation (column 0 front, column 2
    // top), deferred; samples that follow the listener are put just in front of it.
    void UpdateListenerFromCamera(const VisObject3D_cl& camera);
    bool Soundsample();
    void Update();

    // Test access.
    void SetHandleCounterForTest(int counter) { mHandleCounter = counter; }
    int GetMappedCount() const { return int(mHandles.size()); }
    bool IsMapped(int handle) const { return mHandles.count(handle) != 0; }
    const ASampleRef* GetSlot(int handle) const;

private:
    int FreeSlot() const;
    ASampleRef* Find(int handle);
    void ApplyVolume(ASampleRef& slot, bool distanceTest, const float listener[3]);
    bool ReplaceSample3D(int slot);
    bool ReplaceSample2D(int slot);
    void SetCategoryVolume(int category, float v);

    int mHandleCounter = 0;
    std::map<int, int> mHandles;
    ASampleRef* mSlots = nullptr;
    float mVolumes[5];
    bool mPaused = false;
    bool mMuted = false;
    inline static AHelper* s_instance = nullptr;
};
