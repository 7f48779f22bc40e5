/*
 * Keeps two separate lists of requests, one for screams and one for command voices, each capped at
 * kRecordLimit by dropping the oldest entry before a new one is added.
 */
#include "audio/voicesamples.h"

namespace {

// A local static is built on the first call, so recording works even during the start-up of other
// globals.
std::vector<VoiceSamples::CommandVoice>& Records() {
    static std::vector<VoiceSamples::CommandVoice> records;
    return records;
}

std::vector<VoiceSamples::Scream>& Screams() {
    static std::vector<VoiceSamples::Scream> records;
    return records;
}

} // namespace

void VoiceSamples::PlayScream(const char* scream, const char* genderName, int32_t voiceNumber, float x,
                              float y, float z) {
    std::vector<Scream>& records = Screams();
    if (records.size() >= kRecordLimit) records.erase(records.begin());
    // A null name is stored as an empty string.
    records.push_back(
        {BLString(scream ? scream : ""), BLString(genderName ? genderName : ""), voiceNumber, x, y, z});
}

const std::vector<VoiceSamples::Scream>& VoiceSamples::GetRecordedScreams() {
    return Screams();
}

void VoiceSamples::ClearRecordedScreams() {
    Screams().clear();
}

void VoiceSamples::PlayCommandVoice(const BLWString& command, const char* genderName, int32_t voiceNumber) {
    std::vector<CommandVoice>& records = Records();
    if (records.size() >= kRecordLimit) records.erase(records.begin());
    records.push_back({command, BLString(genderName ? genderName : ""), voiceNumber});
}

// This is the live list, not a copy: a later play or clear changes it and can invalidate
// references to its entries.
const std::vector<VoiceSamples::CommandVoice>& VoiceSamples::GetRecordedCommandVoices() {
    return Records();
}

void VoiceSamples::ClearRecordedCommandVoices() {
    Records().clear();
}
