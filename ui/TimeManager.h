#pragma once
// The program's clock for real time (UI animations, blinking, message lifetimes, video
// statistics): "now" is the application time, or, with the fixed-step clock on, a value
// that grows by a constant step every frame whatever the frame lasted. Also hands out
// timer handles that read the application time in whole milliseconds.

#include "re_dodeziz/list.h"

// Carries no state: every handle reads the same application time.
class TimerHandle {
public:
    // Application time x 1000, truncated toward zero.
    int GetMilliseconds() const;
};

class TimeManager {
public:
    // The one manager; the getter makes it on first use.
    static TimeManager* GetInstance();
    static TimeManager* CreateInstance();
    static void DestroyInstance();
    static bool Exists() { return s_instance != nullptr; }

    TimeManager() = default;
    // Frees every handle still listed.
    virtual ~TimeManager();
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    // Seconds: the fixed-step clock when it is on, else the application time.
    double GetTime() const;
    // Once per frame, after the engine timer: the fixed-step clock advances one step.
    void Update();
    // A rate above 0 turns the fixed-step clock on (starting at the application time
    // when it was off, running on when it was on); 0 or less turns it off. The rate is
    // kept either way.
    void SetFixedStep(double rate);
    bool IsFixedStep() const { return mFixedStep; }
    double GetStepRate() const { return mStepRate; }

    // The resolution is not used.
    TimerHandle* CreateTimer(int resolution);
    // Frees a listed handle; one that is not listed is left alone.
    void DestroyTimer(TimerHandle* handle);
    int GetTimerCount() const { return mTimers.GetCount(); }

private:
    BLList<TimerHandle*> mTimers;
    bool mFixedStep = false;
    double mFixedTime = 0.0;
    double mStepRate = 0.0;
    inline static TimeManager* s_instance = nullptr;
};

// The application's clocks. The application installs its sources at start-up; without
// them every reading is 0.
struct AppClockSources {
    double (*appTime)() = nullptr;          // seconds since start
    float (*frameTime)() = nullptr;         // the last frame, seconds
    float (*smoothedFrameTime)() = nullptr; // mean of the recent frames, seconds
    double (*runningTime)() = nullptr;      // sum of the smoothed frame times, seconds
    double (*rawRunningTime)() = nullptr;   // sum of the measured frame times, seconds
};
void SetAppClockSources(const AppClockSources& sources);
const AppClockSources& GetAppClockSources();

double GetAppTime();
// Application time in whole milliseconds (truncated).
int GetAppTimeMs();
float GetFrameTime();
// The last frame's duration x 1000, truncated.
int GetFrameTimeMs();
float GetSmoothedFrameTime();
// The sum of the measured frame times since start (once-per-second refreshes run on it).
double GetRawRunningTime();
// The sum of the smoothed frame times since start (the clock of shared blink phases).
double GetRunningTime();

// The weight (0 to 1) of a new sample in a value smoothed over frames of this length (s)
// at this rate. The program's smoothing answers 0: such values keep their start.
float GetSmoothingWeight(float frameTime, float rate);
