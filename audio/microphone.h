#pragma once
// The microphone for spoken commands: its input line unmuted and chosen as the recording
// source, its level set, and a calibration that records while the player holds the space
// bar and derives the level from the loudest sample. The level found is kept in
// q4_voicevolume (negative: never calibrated) and applied again at every start.
// The line operations go through the sound card's input mixer (platform/sound/inputmixer.h),
// the recording through its wave input (platform/sound/capture.h). The class is virtual so
// that the menus can be tested against a recorder.

#include "re_dodeziz/variable.h"

#include <cstdint>
#include <functional>

class InputMixer;
struct MixerLineInfo;

extern BLVariable q4_voicevolume;

class Microphone {
public:
    // Half the elapsed fraction of the recording.
    using Progress = std::function<void(float)>;

    static Microphone* GetInstance() { return s_instance; }

    // Applies a calibrated level (q4_voicevolume of 0 or more); the newest object is the
    // instance.
    Microphone();
    virtual ~Microphone();
    Microphone(const Microphone&) = delete;
    Microphone& operator=(const Microphone&) = delete;

    virtual void Unmute();
    virtual void SelectRecordingSource();
    // Nothing while q4_voicevolume is exactly 0; otherwise clamped to 0..1 and announced.
    virtual void SetVolume(float volume);
    // Records for at most the given seconds while the space bar is held; false when the
    // input cannot be opened, the bar was let go or nothing was heard, and then nothing is
    // stored.
    virtual bool Calibrate(float seconds, const Progress& progress);

    // The microphone among the recording destination's source lines, in their order; the
    // last one looked at when none is. False without a destination or sources.
    static bool FindLine(InputMixer& mixer, MixerLineInfo& line);
    // The level the calibration derives from a recording of 8-bit samples (silence at
    // 128): negative when its loudest sample is no louder than silence.
    static float VolumeFromRecording(const uint8_t* bytes, uint32_t length);

protected:
    // Seconds of the clock the recording's wait runs by.
    virtual double Now();

private:
    Microphone* mPrevious = nullptr;
    inline static Microphone* s_instance = nullptr;
};
