/*
 * Owns the start, frame update and stop of the four audio singletons, the audio console variables
 * and the volume conversions. StartAudio builds helper, mixer, manager and environment in that
 * order, and StopAudio takes them down in reverse. Between the two, code reaches them through
 * GetInstance and checks for null, which is also how volume changes made in the console find the
 * helper.
 */
#include "audio/soundsystem.h"

#include "audio/decoder.h"
#include "audio/environment.h"
#include "audio/helper.h"
#include "audio/manager.h"
#include "audio/mixer.h"
#include "platform/sound/dsound.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"

#include <cmath>

namespace {

// gAudioStarted means StopAudio has something to undo; gAudioReady means all four parts
// initialised. After a failed start the first is true and the second false.
bool gAudioStarted = false;
bool gAudioReady = false;

// The volume variables act on the change itself, never during the validation call
// before it, and only while the slot layer exists.
bool OnVolumeVariableChanged(BLVariable* variable, bool before, const BLWString&) {
    AHelper* helper = AHelper::GetInstance();
    if (before || !helper) return true;
    const float v = variable->GetFloat();
    // The variable is recognised by its address, which lets one callback serve all five volumes.
    if (variable == &a_2dvolume) helper->Set2DVolume(v, false);
    if (variable == &a_3dvolume) helper->Set3DVolume(v, false);
    if (variable == &a_voicevolume) helper->SetVoiceVolume(v, false);
    if (variable == &a_musicvolume) helper->SetMusicVolume(v, false);
    if (variable == &a_videovolume) helper->SetVideoVolume(v, false);
    return true;
}

// The mix settings are read only when the mixer starts; there is no command that
// restarts it, the hint is the system's own text.
bool OnMixSettingChanged(BLVariable* variable, bool before, const BLWString&) {
    if (before) return true;
    AMixer* mixer = AMixer::GetInstance();
    // A mixer without a device stays quiet about the change. With no mixer at all the hint is
    // still printed.
    if (mixer && !mixer->HasDevice()) return true;
    ConPrint("%s: Use 'restartaudio' to make the change take effect.\n", variable->GetName().GetText());
    return true;
}

} // namespace

BLVariable a_debug("a_debug", false, 0);
BLVariable a_2dvolume("a_2dvolume", 0.5f, BLVariable::kPersistent, &OnVolumeVariableChanged);
BLVariable a_3dvolume("a_3dvolume", 1.0f, BLVariable::kPersistent, &OnVolumeVariableChanged);
BLVariable a_voicevolume("a_voicevolume", 1.0f, BLVariable::kPersistent, &OnVolumeVariableChanged);
BLVariable a_musicvolume("a_musicvolume", 0.3f, BLVariable::kPersistent, &OnVolumeVariableChanged);
BLVariable a_videovolume("a_videovolume", 1.0f, BLVariable::kPersistent, &OnVolumeVariableChanged);
BLVariable soundMaxDistance("soundMaxDistance", 3300.0f, BLVariable::kPersistent);
// Volumes outside 0 to 1 are clamped where they are used.
[[maybe_unused]] const bool kVolumeChecks =
    (SetVariableTyped(a_2dvolume), SetVariableTyped(a_3dvolume), SetVariableTyped(a_voicevolume),
     SetVariableTyped(a_musicvolume), SetVariableTyped(a_videovolume), SetVariableTyped(soundMaxDistance),
     true);
BLVariable a_mixchannels("a_mixchannels", 2, BLVariable::kPersistent, &OnMixSettingChanged);
BLVariable a_mixfrequency("a_mixfrequency", 22050, BLVariable::kPersistent, &OnMixSettingChanged);
BLVariable a_mixbitrate("a_mixbitrate", 16, BLVariable::kPersistent, &OnMixSettingChanged);
// The formats the primary buffer takes.
[[maybe_unused]] const bool kMixFormatRanges =
    (SetVariableRange(a_mixchannels, 1, 2), SetVariableRange(a_mixfrequency, 8000, 48000),
     SetVariableRange(a_mixbitrate, 8, 16), true);
BLVariable a_mixspeakercfg("a_mixspeakercfg", u"unknown", BLVariable::kReadOnly);

namespace {
uint32_t gAudioSeed = 1;
} // namespace

// The state wraps at 32 bits, and bits 16 to 30 make the result. From seed 1 the state becomes
// 2745024, so the first number is 41.
int AudioRand() {
    gAudioSeed = gAudioSeed * 214013u + 2531011u;
    return int((gAudioSeed >> 16) & 0x7FFF);
}

void AudioSrand(uint32_t seed) {
    gAudioSeed = seed;
}

int LinearToDirectSoundVolume(float volume) {
    // Written as a negated comparison so that a NaN also ends up as silence.
    if (!(volume >= 0.00001f)) return -10000;
    if (volume >= 1.0f) return 0;
    // The default music volume of 0.3 gives 600 x -1.737, cut to -1042.
    return int(600.0f * std::log(volume) / std::log(2.0f));
}

// -10000 itself is not below the limit and gives about 0.0000096, small enough for
// LinearToDirectSoundVolume to turn it back into -10000.
float DirectSoundToLinearVolume(int volume) {
    if (volume < -10000) return 0.0f;
    if (volume >= 0) return 1.0f;
    return std::pow(2.0f, float(volume) / 600.0f);
}

// Each name brings its own trailing bar and the last bar is cut at the end: flags 5 give
// "ASC_3D|ASC_FREQUENCY". The empty case returns earlier because it has no bar to cut. Bits
// outside the table add nothing.
BLString FormatSampleFlags(uint32_t flags) {
    static const struct {
        uint32_t bit;
        const char* name;
    } kNames[] = {{ASC_3D, "ASC_3D|"},
                  {ASC_FX, "ASC_FX|"},
                  {ASC_FREQUENCY, "ASC_FREQUENCY|"},
                  {ASC_VOLUME, "ASC_VOLUME|"},
                  {ASC_PAN, "ASC_PAN|"}};
    BLString text;
    for (const auto& n : kNames)
        if (flags & n.bit) text += n.name;
    if (text.IsEmpty()) return BLString("ASC_NONE");
    return text.Left(text.GetLength() - 1);
}

// The derived fields must agree with the basic ones or DirectSound rejects the format. 16-bit
// stereo at 22050 Hz gives a block of 4 bytes and 88200 bytes a second.
void BuildWaveFormat(const SampleFormat& format, WAVEFORMATEX& out) {
    out.wFormatTag = WAVE_FORMAT_PCM;
    out.nChannels = uint16_t(format.channels);
    out.nSamplesPerSec = DWORD(format.samplesPerSecond);
    out.nBlockAlign = uint16_t(format.bitsPerSample / 8 * format.channels);
    out.nAvgBytesPerSec = DWORD(format.bitsPerSample / 8 * format.samplesPerSecond * format.channels);
    out.wBitsPerSample = uint16_t(format.bitsPerSample);
    out.cbSize = 0;
}

// The first failing step ends the start and leaves the earlier objects in place.
bool StartAudio() {
    ConPrintAndLog("Init Audio...");
    // Set before the first step, so StopAudio also clears up after a start that failed halfway.
    gAudioStarted = true;
    if (!(new AHelper)->Initialize()) return false;
    if (!(new AMixer)->Initialize()) return false;
    if (!(new AManager)->Initialize()) return false;
    if (!(new AEnvironment)->Initialize()) return false;
    gAudioReady = true;
    return true;
}

// The manager decides for all three: without one, as in a silent run, the environment and helper
// are not updated either. The answer is true in both cases.
bool UpdateAudio() {
    if (AManager* manager = AManager::GetInstance()) {
        manager->Update();
        if (AEnvironment* environment = AEnvironment::GetInstance()) environment->Update();
        if (AHelper* helper = AHelper::GetInstance()) helper->Update();
    }
    return true;
}

// Each part is looked up and checked, since a failed start may have made only some. The manager
// shuts down while the mixer still exists, so its sounds go before the device they were made on. A
// second call returns at once.
void StopAudio() {
    if (!gAudioStarted) return;
    ConPrintAndLog("Destroy Audio...");
    if (AEnvironment* environment = AEnvironment::GetInstance()) {
        environment->ReleaseListener();
        delete environment;
    }
    if (AManager* manager = AManager::GetInstance()) {
        manager->Shutdown();
        delete manager;
    }
    if (AMixer* mixer = AMixer::GetInstance()) {
        mixer->Release();
        delete mixer;
    }
    if (AHelper* helper = AHelper::GetInstance()) {
        helper->FreeSlots();
        delete helper;
    }
    gAudioStarted = false;
    gAudioReady = false;
}

bool IsAudioReady() {
    return gAudioReady;
}
