#pragma once
// Watches a running multiplayer match and warns the local player once when it is likely
// to feel slow: a high ping, a host that cannot keep the simulation going, or a frame
// rate below the simulation's. The first 30 s of a match only warm up; a new match
// starts over. The warning is a system chat line and a console warning.

class Game;

class EPerformanceMonitor {
public:
    static constexpr double kWarmUpSeconds = 30.0;
    static constexpr int kHeldStepsCounted = 10;

    static EPerformanceMonitor& Get();
    static void CreateInstance();
    static void DestroyInstance();

    // Once per frame, for the game that runs (null: the current one).
    void Update(const Game* game = nullptr);
    // The game ran a step / held one back waiting for its host.
    void OnStepRun();
    void OnStepHeld();

    float GetFrameRate() const { return mFrameRate; }
    float GetPing() const { return mPing; }
    float GetHostHealth() const { return mHostHealth; }
    bool HasWarned() const { return mWarned; }
    bool IsWarmUpDone() const { return mWarmUpDone; }

    // The smoothing weight (the clock service's by default), replaceable for tests.
    using Weight = float (*)(float frameTime, float rate);
    static void SetWeight(Weight weight);

private:
    void Reset(double now);
    // The text of the warning due, or null.
    const char* DueWarning(int sessionType) const;

    bool mInMatch = false;
    double mResetTime = 0.0;
    double mLastUpdate = 0.0;
    float mFrameRate = 50.0f;
    float mPing = 0.0f;
    bool mWarmUpDone = false;
    float mHostHealth = 100.0f;
    int mHeldSteps = 0;
    bool mWarned = false;
};
