/*
 * Advances game time by a fixed step per tick, whatever real time passed, and saves and restores
 * the result.
 */
#include "Game/state/GameClock.h"

#include "Game/common/archive.h"

void GameClock::Tick(float now, int ticksPerSecond, float gameSpeed) {
    ++mTickCount;
    // At 20 ticks per second this is 0.05; a rate of 0 or less adds no game time.
    mTickLength = ticksPerSecond > 0 ? 1.0f / static_cast<float>(ticksPerSecond) : 0.0f;
    mGameTime += mTickLength;
    mTimeBetweenTicks = now - mLastTickTime;
    mLastTickTime = now;
    // At speed 2 a 0.05 step adds 0.025.
    if (gameSpeed > 0.1f) mRealStepTime += mTickLength / gameSpeed;
}

void GameClock::Reset(float now) {
    mTickCount = 0;
    mGameTime = 0.0f;
    mTickLength = 0.0f;
    mTimeBetweenTicks = 0.0f;
    mLastTickTime = now;
    mRealStepTime = 0.0f;
}

bool GameClock::SerializeTo(EArchive& archive) const {
    archive.Write(mTickCount);
    archive.Write(mGameTime);
    archive.Write(mTickLength);
    archive.Write(mTimeBetweenTicks);
    return true;
}

bool GameClock::SerializeFrom(EArchive& archive, float now) {
    int32_t count = 0;
    float gameTime = 0.0f, length = 0.0f, between = 0.0f;
    // Reads in SerializeTo's order into locals, so a failed read leaves the clock unchanged.
    if (!archive.Read(count) || !archive.Read(gameTime) || !archive.Read(length) || !archive.Read(between))
        return false;
    mTickCount = count;
    mGameTime = gameTime;
    mTickLength = length;
    mTimeBetweenTicks = between;
    mLastTickTime = now;
    mRealStepTime = gameTime;
    return true;
}
