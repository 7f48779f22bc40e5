#pragma once
// The sound device: opened by Initialize, which also sets the primary format from the
// mix variables and names the speaker configuration in a_mixspeakercfg.

#include <cstdint>

class IDirectSound8;

class AMixer {
public:
    // Null while the audio system is stopped.
    static AMixer* GetInstance() { return s_instance; }

    AMixer();
    virtual ~AMixer();
    AMixer(const AMixer&) = delete;
    AMixer& operator=(const AMixer&) = delete;

    bool Initialize();
    bool SetupMixer();
    bool DetectSpeakerConfig();
    // The a_mixspeakercfg name of a speaker configuration (low byte the layout, bits
    // 16-23 the stereo geometry).
    static const char16_t* SpeakerConfigName(uint32_t config);
    bool HasDevice() const { return mDevice != nullptr; }
    bool ResetFormat() { return SetupMixer(); }
    void Release();
    IDirectSound8* GetDevice() const { return mDevice; }

private:
    IDirectSound8* mDevice = nullptr;
    inline static AMixer* s_instance = nullptr;
};
