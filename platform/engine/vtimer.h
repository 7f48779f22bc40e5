#pragma once
// The engine's clock: seconds since engine start, the current frame's time difference
// (scaled by the engine time scale) and the global resource clock.

#include <cstdint>

class VisTimer_cl {
public:
    VisTimer_cl();
    // Seconds since the timer started (real time, unscaled).
    float GetTickCount() const;
    double GetTime() const;
    // Advances the frame: measures the real time since the last Update (or uses the
    // fixed step when one is set) and keeps it as the frame's time difference.
    void Update();
    // The current frame's time difference in seconds, times the time scale.
    float GetTimeDifference() const { return m_fFrameTime * m_fTimeScale; }
    // The same without the time scale.
    float GetUnscaledTimeDifference() const { return m_fFrameTime; }
    // Game speed: 1 normal, 0 frozen.
    void SetTimeScale(float s) { m_fTimeScale = s < 0.0f ? 0.0f : s; }
    float GetTimeScale() const { return m_fTimeScale; }
    // A fixed time difference per frame instead of the measured one (0 = measure); for
    // tests and recordings.
    void SetFixedTimeStep(float dt) { m_fFixedStep = dt; }
    float GetFixedTimeStep() const { return m_fFixedStep; }
    // Frame time differences are capped at this many seconds (a long stall must not
    // throw the simulation forward all at once).
    void SetMaxTimeDifference(float dt) { m_fMaxFrameTime = dt; }
    // Restarts the clock at 0.
    void Reset();
    // Seconds read from the function instead of the real clock (tests); null restores it.
    void SetTickSource(double (*source)()) { m_pTickSource = source; }

private:
    int64_t m_iStart;
    int64_t m_iLast;
    float m_fFrameTime = 0.0f;
    float m_fTimeScale = 1.0f;
    float m_fFixedStep = 0.0f;
    float m_fMaxFrameTime = 1.0f;
    double (*m_pTickSource)() = nullptr;
};

namespace Vision {
extern VisTimer_cl Timer;
} // namespace Vision

// VManagedResource (with the global resource clock) lives with the resources.
#include "platform/engine/vresource.h"
