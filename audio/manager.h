#pragma once
// The store of static sound samples: each file is decoded once, later requests for it
// duplicate the loaded buffer (which shares its memory). Samples are numbered from one
// counter that never goes back; the manager owns them and callers give them back
// through ReleaseSample. Streamed sounds are added to this store with the stream layer.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <map>

class ADecoder;
class ASample;
class IDirectSoundBuffer;
class IDirectSound3DBuffer;
struct WAVEFORMATEX;

class AManager {
public:
    static AManager* GetInstance() { return s_instance; }

    AManager();
    virtual ~AManager();
    AManager(const AManager&) = delete;
    AManager& operator=(const AManager&) = delete;

    bool Initialize();
    void Shutdown();
    void Update();

    // Null when the mixer has no device or the file cannot be made into a sample.
    ASample* CreateSample(const BLWString& fileName, uint32_t flags);
    void ReleaseSample(ASample** sample);
    void ReleaseAllSamples();

    bool SampleCreateBuffer(IDirectSoundBuffer** buffer, IDirectSound3DBuffer** buffer3D,
                            const WAVEFORMATEX& format, int bytes, uint32_t flags);
    bool SampleDupeBuffer(ASample* source, bool want3D, IDirectSoundBuffer** buffer,
                          IDirectSound3DBuffer** buffer3D);
    // Fills the whole buffer from the decoder (silence after the decoded bytes) and
    // closes the decoder.
    bool SampleReloadBuffer(IDirectSoundBuffer* buffer, ADecoder* decoder);
    void ReleaseBuffers(IDirectSoundBuffer** buffer, IDirectSound3DBuffer** buffer3D);
    bool SampleRestore(ASample* sample);
    void RestoreAll();

    int GetSampleCount() const { return int(mSamples.size()); }
    const std::map<int, ASample*>& GetSamples() const { return mSamples; }

private:
    std::map<int, ASample*> mSamples;
    int mNextNumber = 0;
    bool mInitialised = false;
    inline static AManager* s_instance = nullptr;
};
