/*
 * Turns measured frame times into a ring-buffered mean and running totals.
 */
#include "app/FrameTimer.h"

void FrameTimer::AddFrame(float measured) {
    if (measured < 0.0f) measured = 0.0f; // a clock never runs back
    mFrameTime = measured;
    mHistory[mNext] = measured;
    mNext = (mNext + 1) % kSmoothFrames;
    // After times 10 and 30 the mean is 20, the 28 unfilled slots left out.
    if (mCount < kSmoothFrames) ++mCount;
    double sum = 0.0;
    for (int i = 0; i < mCount; ++i) sum += mHistory[i];
    mSmoothed = float(sum / mCount);
    mRawRunning += measured;
    mRunning += mSmoothed;
}

void FrameTimer::Reset() {
    *this = FrameTimer();
}
