#include "Game/state/StepTimer.h"

#include <cmath>

float StepTimer::StepLength(int ticksPerSecond, float gameSpeed) {
    if (ticksPerSecond <= 0 || !(gameSpeed > 0.0f)) return 0.0f;
    float length = (1.0f / static_cast<float>(ticksPerSecond)) / gameSpeed;
    return length < kMinStepSeconds ? kMinStepSeconds : length;
}

int StepTimer::Accumulate(float frameTime, int ticksPerSecond, float gameSpeed) {
    if (frameTime > 0.0f) mAccumulated += frameTime;
    float length = StepLength(ticksPerSecond, gameSpeed);
    if (length <= 0.0f) return 0;
    // Frame times and step lengths are floats: a microsecond of slack keeps a frame that
    // holds exactly n steps from paying for only n - 1 through rounding.
    constexpr double kSlack = 1e-6;
    int steps = 0;
    while (mAccumulated + kSlack >= length) {
        mAccumulated -= length;
        ++steps;
    }
    if (mAccumulated < 0.0) mAccumulated = 0.0;
    return steps;
}

bool IsNetworkFlushDue(bool inMatch, int tick, int lastFlushTick, int divider, float gameSpeed) {
    if (!inMatch) return true;
    if (divider <= 1) return true;
    if (tick % divider == 0) return true;
    if (gameSpeed < 0.5f) return true;
    return tick < lastFlushTick || tick >= lastFlushTick + divider;
}
