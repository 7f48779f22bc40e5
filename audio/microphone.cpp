/*
 * Drives the recording side of the sound card: it unmutes and selects the microphone through the
 * input mixer, and records a short sample to work out a level for it. Calibrate opens the wave
 * input, queues one buffer, waits while pumping input, and hands the bytes to VolumeFromRecording;
 * the result goes to SetVolume and into q4_voicevolume. The constructor reads that variable and
 * applies the level again. The mixer methods hold no shared mixer: each opens its own and returns
 * without an error when a line or control is missing.
 */
#include "audio/microphone.h"

#include "platform/os/keys.h"
#include "platform/os/threads.h"
#include "platform/sound/capture.h"
#include "platform/sound/inputmixer.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variablerange.h"
#include "ui/TimeManager.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

BLVariable q4_voicevolume("q4_voicevolume", -1.0f, BLVariable::kPersistent);
// -1 until the microphone was calibrated.
[[maybe_unused]] const bool kVoiceVolumeTyped = (SetVariableTyped(q4_voicevolume), true);

namespace {

// The recording: 8-bit unsigned mono at 11025 samples a second.
constexpr uint32_t kMicrophoneRate = 11025;
// A device that will not close is asked this many times, then left.
constexpr int kMicrophoneCloseTries = 10;

// One channel of one byte makes a block of 1 byte, so bytes and samples per second are both 11025.
// Calibrate relies on this when it uses a sample count as a byte count.
WAVEFORMATEX MicrophoneFormat() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = kMicrophoneRate;
    format.nAvgBytesPerSec = kMicrophoneRate;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;
    return format;
}

bool SpaceHeld() {
    return (os::GetAsyncKeyState(os::VK_SPACE) & os::KEY_DOWN_BIT) != 0;
}

// The values of a control, the first and the last channel set to value, written back.
void SetFirstAndLastChannel(InputMixer& mixer, const MixerControlInfo& control, const MixerLineInfo& line,
                            LONG value) {
    // A uniform control has one value for all its channels. Otherwise the line's channel count is
    // used, raised to 1 when the line reports none.
    const DWORD channels = control.uniform ? 1 : std::max<DWORD>(line.channels, 1);
    std::vector<LONG> values;
    if (!mixer.GetValues(control, channels, values) || values.empty()) return;
    // The values were read first so that channels between the first and the last keep theirs. With
    // a single value, front and back are the same element.
    values.front() = value;
    values.back() = value;
    mixer.SetValues(control, channels, values);
}

} // namespace

// mPrevious takes the old s_instance before the body replaces it, so the destructor can hand it
// back. At the default of -1 the mixer is left untouched; at exactly 0 the line is still unmuted
// and selected, but SetVolume returns at once.
Microphone::Microphone() : mPrevious(s_instance) {
    s_instance = this;
    if (q4_voicevolume.GetFloat() >= 0.0f) {
        // The qualified names spell out what holds in a constructor anyway: an override in a
        // derived class is not reached while the base is being built.
        Microphone::Unmute();
        Microphone::SelectRecordingSource();
        Microphone::SetVolume(q4_voicevolume.GetFloat());
    }
}

Microphone::~Microphone() {
    // Only the current instance hands over to its predecessor; destroying an older object leaves
    // the newest in place.
    if (s_instance == this) s_instance = mPrevious;
}

bool Microphone::FindLine(InputMixer& mixer, MixerLineInfo& line) {
    MixerLineInfo destination;
    if (!mixer.GetLineByComponentType(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, destination)) return false;
    bool found = false;
    for (DWORD i = 0; i < destination.sources; ++i) {
        // A source that cannot be read is skipped and does not end the search. Without one of the
        // microphone type the caller still gets a line to work on, and found stays false only when
        // no source could be read.
        if (!mixer.GetSourceLine(destination, i, line)) continue;
        found = true;
        if (line.componentType == MIXERLINE_COMPONENTTYPE_SRC_MICROPHONE) return true;
    }
    return found;
}

void Microphone::Unmute() {
    std::unique_ptr<InputMixer> mixer = OpenInputMixer(0);
    MixerLineInfo line;
    MixerControlInfo control;
    if (!mixer || !FindLine(*mixer, line) ||
        !mixer->GetControlByType(line, MIXERCONTROL_CONTROLTYPE_MUTE, control))
        return;
    // Zero in a mute control means not muted.
    SetFirstAndLastChannel(*mixer, control, line, 0);
}

void Microphone::SelectRecordingSource() {
    std::unique_ptr<InputMixer> mixer = OpenInputMixer(0);
    MixerLineInfo destination;
    if (!mixer || !mixer->GetLineByComponentType(MIXERLINE_COMPONENTTYPE_DST_WAVEIN, destination)) return;
    const std::vector<MixerControlInfo> controls = mixer->GetControls(destination);
    // The class bits are compared, not the full type, so single-select, multiple-select, mux and
    // mixer lists all match. The first list found is used.
    const auto list = std::find_if(controls.begin(), controls.end(), [](const MixerControlInfo& c) {
        return (c.type & MIXERCONTROL_CT_CLASS_MASK) == MIXERCONTROL_CT_CLASS_LIST;
    });
    if (list == controls.end()) return;
    const DWORD channels = list->uniform ? 1 : std::max<DWORD>(destination.channels, 1);
    const DWORD items = list->items;
    std::vector<std::string> names;
    std::vector<LONG> values;
    if (!mixer->GetListTexts(*list, names) || !mixer->GetValues(*list, channels, values)) return;
    // The values lie channel after channel. With 2 channels and 3 items there are 6 of them, and
    // item 1 sits at index 1 for the first channel and at (2 - 1) * 3 + 1 = 4 for the last. The
    // resize makes sure these indices exist.
    values.resize(size_t(channels) * items, 0);
    // Only a list that picks one source loses the others; a mixing list keeps them.
    const bool exclusive =
        list->type == MIXERCONTROL_CONTROLTYPE_SINGLESELECT || list->type == MIXERCONTROL_CONTROLTYPE_MUX;
    for (DWORD i = 0; i < items; ++i) {
        const bool microphone = i < names.size() && (names[i] == "Microphone" || names[i] == "Mikrofon");
        if (!microphone && !exclusive) continue;
        values[i] = microphone ? 1 : 0;
        values[size_t(channels - 1) * items + i] = microphone ? 1 : 0;
    }
    mixer->SetValues(*list, channels, values);
}

void Microphone::SetVolume(float volume) {
    if (q4_voicevolume.GetFloat() == 0.0f) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    ConPrintAndLog("Setting Mic-Volume %.2f", double(volume));
    std::unique_ptr<InputMixer> mixer = OpenInputMixer(0);
    MixerLineInfo line;
    MixerControlInfo control;
    if (!mixer || !FindLine(*mixer, line) ||
        !mixer->GetControlByType(line, MIXERCONTROL_CONTROLTYPE_VOLUME, control))
        return;
    // Doubles keep the sum of the two limits from overflowing a LONG. For a range of 0 to 65535 a
    // volume of 0.5 gives 32767.5, written as 32767. The clamp holds the result inside the limits,
    // whichever of the two is larger.
    const double wanted = double(volume) * (double(control.minimum) + double(control.maximum));
    const LONG low = std::min(control.minimum, control.maximum),
               high = std::max(control.minimum, control.maximum);
    SetFirstAndLastChannel(*mixer, control, line, LONG(std::clamp(wanted, double(low), double(high))));
}

float Microphone::VolumeFromRecording(const uint8_t* bytes, uint32_t length) {
    if (!bytes || length == 0) return -1.0f;
    uint8_t peak = 0;
    uint32_t clipped = 0;
    for (uint32_t i = 0; i < length; ++i) {
        peak = std::max(peak, bytes[i]);
        clipped += bytes[i] == 255 ? 1 : 0;
    }
    // Silence sits at 128: a recording no louder than that (or a device that delivers
    // zeros) says nothing about the level.
    if (peak <= 128) return -1.0f;
    // At 255 the peak no longer tells how loud the input was, so the share of clipped samples
    // decides: 1000 clipped out of 10000 give (0.8 - 0.1) * 0.5 = 0.35.
    if (peak == 255) return (0.8f - float(clipped) / float(length)) * 0.5f;
    // The louder the peak, the lower the level: a peak of 160 gives 0.625, one of 250 gives 0.4.
    return 200.0f / float(peak) * 0.5f;
}

double Microphone::Now() {
    return TimeManager::GetInstance()->GetTime();
}

// Once answer is false it stays false, but the code runs on so that whatever was acquired is given
// back in order: reset, unprepare, close, free.
bool Microphone::Calibrate(float seconds, const Progress& progress) {
    bool answer = true;
    seconds = std::max(seconds, 0.0f);
    WAVEFORMATEX format = MicrophoneFormat();
    HWAVEIN device = nullptr;
    // With CALLBACK_NULL the device announces nothing, so the wait below has to poll the header.
    const bool opened = waveInOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR;
    if (!opened) {
        ConPrintAndLog("There was an error opening the preferred Digital Audio In device!\r\n");
        answer = false;
    }
    const auto length = uint32_t(seconds * float(kMicrophoneRate));
    auto* buffer = static_cast<uint8_t*>(AllocateCaptureMemory(length));
    WAVEHDR header;
    MMRESULT result = MMSYSERR_NOERROR;
    if (!buffer) {
        ConPrintAndLog("ERROR: Can't allocate memory for WAVE buffer!\n");
        answer = false;
    } else {
        // What the device never delivers reads as silence, not as old memory.
        std::memset(buffer, 128, length);
        header.lpData = reinterpret_cast<char*>(buffer);
        header.dwBufferLength = length;
        result = waveInPrepareHeader(device, &header, sizeof header);
        if (result != MMSYSERR_NOERROR) {
            ConPrintAndLog("Error preparing WAVEHDR! -- %08X\n", result);
            answer = false;
        } else {
            result = waveInAddBuffer(device, &header, sizeof header);
            if (result != MMSYSERR_NOERROR) {
                ConPrintAndLog("Error queueing WAVEHDR! -- %08X\n", result);
                answer = false;
            } else {
                const double start = Now();
                result = waveInStart(device);
                if (result != MMSYSERR_NOERROR) {
                    ConPrintAndLog("Error starting record! -- %08X\n", result);
                    answer = false;
                }
                // The wait ends when the buffer is full, when the bar is released, or one second
                // past the requested time, which leaves room for a device that delivers late.
                while (!IsWaveHeaderDone(header)) {
                    // The key table is filled by the window system's events, which no
                    // frame reads while this waits.
                    os::PumpInput();
                    const double elapsed = Now() - start;
                    if (elapsed >= double(seconds) + 1.0 || !SpaceHeld()) break;
                    // After 1.5 of 3 seconds the callback gets 0.25; during the extra second it
                    // can pass 0.5. The test for zero seconds avoids a division by zero.
                    if (progress) progress(seconds > 0.0f ? float(elapsed / double(seconds)) * 0.5f : 0.5f);
                    os::Sleep(10);
                }
                if (!SpaceHeld()) answer = false;
                // The reset makes the device return the queued buffer. Before that it may still
                // write into it, and unpreparing the header would be refused.
                waveInReset(device);
                if (answer) {
                    const float volume = VolumeFromRecording(buffer, length);
                    if (volume < 0.0f) {
                        ConPrintAndLog("?Microphone: nothing was heard, the level stays as it was\n");
                        answer = false;
                    } else {
                        SetVolume(volume);
                        q4_voicevolume.SetFloat(volume);
                    }
                }
            }
            result = waveInUnprepareHeader(device, &header, sizeof header);
            if (result != MMSYSERR_NOERROR) {
                ConPrintAndLog("Error unpreparing WAVEHDR! -- %08X\n", result);
                answer = false;
            }
        }
    }
    // A device that never opened has nothing to close.
    for (int tries = 0; opened && tries < kMicrophoneCloseTries; ++tries) {
        // A failed try makes the answer false even when a later one succeeds.
        result = waveInClose(device);
        if (result == MMSYSERR_NOERROR) break;
        ConPrintAndLog("Can't close WAVE In Device! -- %08X\n", result);
        answer = false;
    }
    FreeCaptureMemory(buffer);
    return answer;
}
