// The application's frame time: measured between two frames, smoothed over the last 30
// frames, and the running times that add them up. The clock runs on while the game is
// paused and ignores the game speed.
#pragma once

class FrameTimer {
public:
    static constexpr int kSmoothFrames = 30;

    // One frame: `measured` is the timer difference of the last two frame steps.
    void AddFrame(float measured);

    float GetFrameTime() const { return mFrameTime; }
    // Mean of the last (up to) 30 measured frame times.
    float GetSmoothedFrameTime() const { return mSmoothed; }
    // Sum of the measured / the smoothed frame times.
    double GetRawRunningTime() const { return mRawRunning; }
    double GetRunningTime() const { return mRunning; }
    void Reset();
    // The last measured frame time becomes 0 (a modal loop that is about to start).
    void ClearFrameTime() { mFrameTime = 0.0f; }

private:
    float mHistory[kSmoothFrames] = {};
    int mCount = 0;
    int mNext = 0;
    float mFrameTime = 0.0f;
    float mSmoothed = 0.0f;
    double mRawRunning = 0.0;
    double mRunning = 0.0;
};
