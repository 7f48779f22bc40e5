/*
 * Serves the program's clock readings through function pointers the application installs, each
 * reading 0 while its pointer is null. The manager answers with that application time or with its
 * own stepped time, which Update advances, and it owns the timer handles it gives out until they
 * are destroyed or it is itself.
 */
#include "ui/TimeManager.h"

namespace {

AppClockSources g_sources;

} // namespace

void SetAppClockSources(const AppClockSources& sources) {
    g_sources = sources;
}

const AppClockSources& GetAppClockSources() {
    return g_sources;
}

double GetAppTime() {
    return g_sources.appTime ? g_sources.appTime() : 0.0;
}

int GetAppTimeMs() {
    return static_cast<int>(GetAppTime() * 1000.0);
}

float GetFrameTime() {
    return g_sources.frameTime ? g_sources.frameTime() : 0.0f;
}

int GetFrameTimeMs() {
    return static_cast<int>(GetFrameTime() * 1000.0f);
}

float GetSmoothedFrameTime() {
    return g_sources.smoothedFrameTime ? g_sources.smoothedFrameTime() : 0.0f;
}

double GetRawRunningTime() {
    return g_sources.rawRunningTime ? g_sources.rawRunningTime() : 0.0;
}

double GetRunningTime() {
    return g_sources.runningTime ? g_sources.runningTime() : 0.0;
}

int TimerHandle::GetMilliseconds() const {
    return static_cast<int>(GetAppTime() * 1000.0);
}

TimeManager* TimeManager::GetInstance() {
    return CreateInstance();
}

TimeManager* TimeManager::CreateInstance() {
    if (!s_instance) s_instance = new TimeManager();
    return s_instance;
}

void TimeManager::DestroyInstance() {
    TimeManager* manager = s_instance;
    s_instance = nullptr;
    delete manager;
}

TimeManager::~TimeManager() {
    TimerHandle* handle = nullptr;
    while (mTimers.PopFront(handle)) delete handle;
    // A manager deleted directly, not through DestroyInstance, must not leave the shared pointer
    // dangling.
    if (s_instance == this) s_instance = nullptr;
}

double TimeManager::GetTime() const {
    return mFixedStep ? mFixedTime : GetAppTime();
}

void TimeManager::Update() {
    // The rate is above 0 whenever the flag is set, so the division is defined; at rate 50 each
    // call adds 0.02 s.
    if (mFixedStep) mFixedTime += 1.0 / mStepRate;
}

void TimeManager::SetFixedStep(double rate) {
    if (rate > 0.0) {
        // Seeding only on the change from off to on keeps the time continuous; a new rate while on
        // continues from the value reached.
        if (!mFixedStep) mFixedTime = GetAppTime();
        mFixedStep = true;
    } else {
        mFixedStep = false;
    }
    mStepRate = rate;
}

TimerHandle* TimeManager::CreateTimer(int /*resolution*/) {
    auto* handle = new TimerHandle();
    mTimers.Append(handle);
    return handle;
}

void TimeManager::DestroyTimer(TimerHandle* handle) {
    if (!handle) return;
    BLListNode<TimerHandle*>* node = mTimers.Find(handle);
    if (!node) return;
    mTimers.RemoveNode(node);
    delete handle;
}

float GetSmoothingWeight(float /*frameTime*/, float /*rate*/) {
    return 0.0f;
}
