/*
 * Opens the DirectSound device, asks for the primary format given by the mix variables and names
 * the speaker layout. The constructor publishes the instance before any device exists, so
 * Initialize must succeed before GetDevice is of use. SetupMixer can run again later to apply
 * changed variables to the same device.
 */
#include "audio/mixer.h"

#include "audio/soundsystem.h"
#include "platform/sound/dsound.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

AMixer::AMixer() {
    s_instance = this;
}

AMixer::~AMixer() {
    Release();
    if (s_instance == this) s_instance = nullptr;
}

bool AMixer::Initialize() {
    HRESULT hr = DirectSoundCreate8(nullptr, &mDevice, nullptr);
    if (FAILED(hr)) {
        ConPrintAndLog("?AMixer::Initialize(): DirectSoundCreate8 failed [0x%08X]", unsigned(hr));
        if (!GetSoundDeviceProblem().empty())
            ConPrintAndLog("!No sound: %s. The game runs silent.", GetSoundDeviceProblem().c_str());
        mDevice = nullptr;
        return false;
    }
    // The layer has no window of its own to attach to; the level is kept for its record.
    hr = mDevice->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    if (FAILED(hr)) {
        ConPrintAndLog("?AMixer::Initialize(): SetCooperativeLevel failed [0x%08X]", unsigned(hr));
        return false;
    }
    // The result is ignored on purpose of flow: an unknown speaker layout does not stop the sound
    // from starting.
    DetectSpeakerConfig();
    return SetupMixer();
}

bool AMixer::SetupMixer() {
    if (!mDevice) return false;
    // DirectSound wants a primary buffer described with size 0 and no format; the format is set on
    // the buffer afterwards.
    DSBUFFERDESC desc{kDSBufferDescSize32, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, GUID_NULL};
    IDirectSoundBuffer* primary = nullptr;
    HRESULT hr = mDevice->CreateSoundBuffer(&desc, &primary, nullptr);
    if (FAILED(hr)) {
        ConPrintAndLog("?AMixer::SetupMixer(): CreateSoundBuffer failed [0x%08X]", unsigned(hr));
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = uint16_t(a_mixchannels.GetInt());
    format.nSamplesPerSec = DWORD(a_mixfrequency.GetInt());
    format.wBitsPerSample = uint16_t(a_mixbitrate.GetInt());
    // For example, 16 bits and 2 channels make a block of 4 bytes, and at 44100 samples a second
    // 176400 bytes a second.
    format.nBlockAlign = uint16_t(format.wBitsPerSample / 8 * format.nChannels);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    hr = primary->SetFormat(&format);
    // Released before hr is checked, so both outcomes give the interface back.
    primary->Release();
    if (FAILED(hr)) {
        ConPrintAndLog("?AMixer::SetupMixer(): SetFormat failed [0x%08X]", unsigned(hr));
        return false;
    }
    return true;
}

bool AMixer::DetectSpeakerConfig() {
    DWORD config = 0;
    if (!mDevice || FAILED(mDevice->GetSpeakerConfig(&config))) {
        // Written on failure too, so the variable does not keep the name of an earlier layout.
        a_mixspeakercfg.SetWString(u"unknown");
        return false;
    }
    a_mixspeakercfg.SetWString(SpeakerConfigName(uint32_t(config)));
    return true;
}

const char16_t* AMixer::SpeakerConfigName(uint32_t config) {
    // The layout number is the index, so the order of the names is fixed.
    static const char16_t* kNames[] = {u"directout", u"headphones", u"singlespeaker", u"quadrophonic",
                                       u"stereo",    u"surround",   u"5point1",       u"7point1"};
    // For 0x00140004 the low byte is 4, stereo, and bits 16-23 hold 20, which gives "stereo-wide".
    // A geometry not listed gives plain "stereo", a low byte of 8 or more "unknown".
    const uint32_t low = config & 0xFF;
    if (low != DSSPEAKER_STEREO) return low < 8 ? kNames[low] : u"unknown";
    switch ((config >> 16) & 0xFF) {
        case 5: return u"stereo-min";
        case 10: return u"stereo-narrow";
        case 20: return u"stereo-wide";
        case 180: return u"stereo-max";
        default: return u"stereo";
    }
}

void AMixer::Release() {
    if (mDevice) mDevice->Release();
    // Cleared so that the destructor can call this again after an explicit release.
    mDevice = nullptr;
}
