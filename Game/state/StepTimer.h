// Timing of the fixed simulation steps: how many steps a frame's time pays for.
#pragma once

class StepTimer {
public:
    // The shortest real time a step may take, whatever the game speed.
    static constexpr float kMinStepSeconds = 0.005f;

    // Real-time length of one step: (1 / ticksPerSecond) / gameSpeed, never below
    // kMinStepSeconds. Zero when no step can run (no rate or a speed of 0 or less).
    static float StepLength(int ticksPerSecond, float gameSpeed);

    // Adds a frame's time and returns how many steps it makes due; the remainder is kept
    // for the next frame.
    int Accumulate(float frameTime, int ticksPerSecond, float gameSpeed);

    // Time carried over to the next frame.
    float GetAccumulated() const { return static_cast<float>(mAccumulated); }
    void Reset() { mAccumulated = 0.0; }

private:
    double mAccumulated = 0.0;
};

// Whether the multiplayer queues are flushed after this step. Outside a match every step
// flushes; in a match every `divider`-th tick does, every tick while the game runs slower
// than half speed, and any tick outside [lastFlush, lastFlush + divider) (the counter was
// reset or jumped).
bool IsNetworkFlushDue(bool inMatch, int tick, int lastFlushTick, int divider, float gameSpeed);
