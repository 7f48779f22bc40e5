/*
 * Advances game time by one over the tick rate per tick, however much real time passed between
 * calls.
 */
#include "app/GameClock.h"

void GameClock::Tick(float now, int ticksPerSecond, float gameSpeed) {
    ++mTickCount;
    mTickLength = ticksPerSecond > 0 ? 1.0f / static_cast<float>(ticksPerSecond) : 0.0f;
    mGameTime += mTickLength;
    mTimeBetweenTicks = now - mLastTickTime;
    mLastTickTime = now;
    // At 20 ticks per second and speed 2, this adds 0.05 / 2 = 0.025; a near-zero speed adds
    // nothing.
    if (gameSpeed > 0.1f) mRealStepTime += mTickLength / gameSpeed;
}

void GameClock::Reset(float now) {
    mTickCount = 0;
    mGameTime = 0.0f;
    mTickLength = 0.0f;
    mTimeBetweenTicks = 0.0f;
    // Keeps the next tick's interval from reaching back before the reset.
    mLastTickTime = now;
    mRealStepTime = 0.0f;
}
