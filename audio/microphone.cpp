#include "audio/microphone.h"

#include "re_dodeziz/console/console.h"

#include <algorithm>

BLVariable q4_voicevolume("q4_voicevolume", -1.0f, BLVariable::kPersistent);

Microphone::Microphone() : mPrevious(s_instance) {
    s_instance = this;
    if (q4_voicevolume.GetFloat() >= 0.0f) {
        Microphone::Unmute();
        Microphone::SelectRecordingSource();
        Microphone::SetVolume(q4_voicevolume.GetFloat());
    }
}

Microphone::~Microphone() {
    if (s_instance == this) s_instance = mPrevious;
}

void Microphone::Unmute() {}

void Microphone::SelectRecordingSource() {}

void Microphone::SetVolume(float volume) {
    if (q4_voicevolume.GetFloat() == 0.0f) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    ConPrintAndLog("Setting Mic-Volume %.2f", double(volume));
}

bool Microphone::Calibrate(float, const Progress&) {
    ConPrintAndLog("There was an error opening the preferred Digital Audio In device!\r\n");
    return false;
}
