/*
 * Counts a player's scoring events and raises the star level from the table's points and
 * thresholds.
 */
#include "Game/state/Player.h"

IndividualScoreTable::IndividualScoreTable() {
    for (int i = 0; i < ECS_COUNT; ++i) {
        points[i] = 1;
        thresholds[i] = static_cast<float>(i) * 1000.0f;
    }
}

void Player::SetInUse(bool inUse) {
    if (!inUse) {
        Reset();
        return;
    }
    mInUse = true;
}

bool Player::AddCounter(int counter, const IndividualScoreTable* table) {
    if (!table || counter < 0 || counter >= ECS_COUNT) return false;
    ++mCounters[counter];
    mScore += table->points[counter];
    // The limit keeps the index within the 21 thresholds. One call raises at most one level; by
    // default the first point passes threshold 0.
    if (mStarLevel <= 20 && mScore > table->thresholds[mStarLevel]) {
        ++mStarLevel;
        return true;
    }
    return false;
}

int32_t Player::GetCounter(int counter) const {
    return counter >= 0 && counter < ECS_COUNT ? mCounters[counter] : 0;
}
