/*
 * Records each requested 2-D play in one function-local list, which the play, read and clear calls
 * share.
 */
#include "audio/soundplayer.h"

namespace {

std::vector<ESoundPlayer::PlayedSample>& Records() {
    static std::vector<ESoundPlayer::PlayedSample> records;
    return records;
}

} // namespace

int32_t ESoundPlayer::PlaySample2dLocal(const BLWString& file, bool loop) {
    std::vector<PlayedSample>& records = Records();
    // Dropping the oldest first keeps the order: a 65th play leaves 2 to 65.
    if (records.size() >= kRecordLimit) records.erase(records.begin());
    records.push_back({file, loop});
    return 0;
}

const std::vector<ESoundPlayer::PlayedSample>& ESoundPlayer::GetRecordedPlays() {
    return Records();
}

void ESoundPlayer::ClearRecordedPlays() {
    Records().clear();
}
