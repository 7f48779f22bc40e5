#include "audio/voicesamples.h"

namespace {

std::vector<VoiceSamples::CommandVoice>& Records() {
    static std::vector<VoiceSamples::CommandVoice> records;
    return records;
}

} // namespace

void VoiceSamples::PlayCommandVoice(const BLWString& command, const char* genderName, int32_t voiceNumber) {
    std::vector<CommandVoice>& records = Records();
    if (records.size() >= kRecordLimit) records.erase(records.begin());
    records.push_back({command, BLString(genderName ? genderName : ""), voiceNumber});
}

const std::vector<VoiceSamples::CommandVoice>& VoiceSamples::GetRecordedCommandVoices() {
    return Records();
}

void VoiceSamples::ClearRecordedCommandVoices() {
    Records().clear();
}
