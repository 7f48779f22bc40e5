#pragma once
// The microphone for spoken commands: its input line unmuted and chosen as the recording
// source, its level set, and a calibration that records while the player holds the space
// bar and derives the level from the loudest sample. The level found is kept in
// q4_voicevolume (negative: never calibrated) and applied again at every start.
//
// There is no capture device or input mixer yet: the line operations do nothing and the
// calibration reports that the input cannot be opened. The class is virtual so that the
// menus can be tested against a recorder.

#include "re_dodeziz/variable.h"

#include <functional>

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
    // input cannot be opened or the bar was let go, and then nothing is stored.
    virtual bool Calibrate(float seconds, const Progress& progress);

private:
    Microphone* mPrevious = nullptr;
    inline static Microphone* s_instance = nullptr;
};
