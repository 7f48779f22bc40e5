#pragma once
// The store of static sound samples: each file is decoded once, later requests for it
// duplicate the loaded buffer (which shares its memory). Samples are numbered from one
// counter that never goes back; the manager owns them and callers give them back
// through ReleaseSample. Streams (AStream) share the numbers; each stream's event is
// watched in an event map ordered by handle, and once per frame the first signalled
// stream of that order is refilled.

#include "re_dodeziz/string.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class ADecoder;
class ASample;
class AStream;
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

    static constexpr int kMaxStreams = 32;
    // Null (after a message) when the stream cannot be prepared or 32 exist; a new
    // stream is silent (volume -10000) until its owner sets a volume.
    AStream* CreateStream(const BLWString& fileName, uint32_t flags);
    void ReleaseStream(AStream** stream);
    void ReleaseAllStreams();
    AStream* FindStreamByURL(const BLWString& fileName) const;
    AStream* FindStreamById(int number) const;
    // Whether the stream is one of this store's (a stopped sound system has none).
    bool HasStream(const AStream* stream) const;
    // Refills the first stream whose event is signalled, in the order of the map.
    void ServiceStreams();
    // A stream that released itself leaves the map at once: its closed event would
    // make every later wait fail.
    void ForgetStreamEvent(uint32_t event);
    int GetStreamCount() const { return int(mStreams.size()); }
    // Test access: the watched events and their streams.
    std::map<uint32_t, AStream*>& GetEventMap() { return mEvents; }
    // Test access: called for each stream as ReleaseAllStreams releases it.
    void SetReleaseWalkHook(std::function<void(AStream*)> hook) { mReleaseWalkHook = std::move(hook); }

    int GetSampleCount() const { return int(mSamples.size()); }
    const std::map<int, ASample*>& GetSamples() const { return mSamples; }

private:
    std::map<int, ASample*> mSamples;
    std::map<int, AStream*> mStreams;
    std::map<uint32_t, AStream*> mEvents;
    // While ReleaseAllStreams walks the streams, releases are only noted.
    bool mWalkingStreams = false;
    std::vector<AStream*> mDeferredReleases;
    std::function<void(AStream*)> mReleaseWalkHook;
    int mNextNumber = 0;
    bool mInitialised = false;
    inline static AManager* s_instance = nullptr;
};
