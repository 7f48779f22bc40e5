#pragma once
// The named timers of a mission. A timer runs down its duration and then calls the
// mission's OnTimer with its name, once or repeatedly. Missions add, restart and remove
// timers from inside OnTimer, so additions made while the timers are advanced wait in a
// second map until the end of the step, and removals of timers being visited are only
// marked; a removed record lives on until the walk that holds it has ended.

#include "re_dodeziz/maptree.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>

class EArchive;
class EMission;

// One timer. Mode 1 fires once, 0 repeats; any other value counts but never fires.
class EMissionTimer {
public:
    EMissionTimer() = default;
    EMissionTimer(const BLString& name, int32_t mode, float seconds);
    virtual ~EMissionTimer() = default;

    virtual bool SerializeTo(EArchive& archive);
    virtual bool SerializeFrom(EArchive& archive);

    // Sets both forms of the duration: seconds as given, milliseconds truncated.
    void SetDuration(float seconds);

    BLString mName;
    uint32_t mDurationMs = 0;
    float mDuration = 0.0f;
    int32_t mMode = 1;
    bool mRunning = false;
    bool mPaused = false;
    uint32_t mElapsedMs = 0;
};

class EMissionTimers {
public:
    using TimerMap = BLMapTree<BLString, std::shared_ptr<EMissionTimer>>;

    EMissionTimers() = default;
    virtual ~EMissionTimers() = default;
    EMissionTimers(const EMissionTimers&) = delete;
    EMissionTimers& operator=(const EMissionTimers&) = delete;

    virtual bool SerializeTo(EArchive& archive);
    virtual bool SerializeFrom(EArchive& archive);

    // A new timer, stopped, of the given duration; the fourth value is not kept.
    void AddTimer(const BLString& name, int32_t mode, float seconds, float unused = 0.0f);
    bool RemoveTimer(const BLString& name);
    void StartTimer(const BLString& name);
    void PauseTimer(const BLString& name);
    bool SuspendTimer(const BLString& name);
    bool ResumeTimer(const BLString& name);
    // The new duration in seconds (never below 0); -1 for an unknown name.
    float AddTime(const BLString& name, float seconds);
    // -1 for an unknown name.
    float GetElapsedSeconds(const BLString& name) const;
    bool IsRunning(const BLString& name) const;
    void StartAll();
    void StopAll();
    void Clear();

    // One simulation step of stepMs milliseconds; expiries go to mission->OnTimer.
    void Update(EMission* mission, uint32_t stepMs);

    // Active first, then pending; null when neither has the name.
    EMissionTimer* Find(const BLString& name) const;
    // Pending first (StartTimer, PauseTimer prefer the newer timer).
    EMissionTimer* FindPendingFirst(const BLString& name) const;
    int GetCount() const { return mActive.GetCount() + mPending.GetCount(); }
    // The timers being advanced (not those waiting for the end of a step).
    const TimerMap& GetActiveTimers() const { return mActive; }
    bool IsUpdating() const { return mUpdating; }

private:
    static EMissionTimer* Get(const TimerMap& map, const BLString& name);

    TimerMap mActive;
    TimerMap mPending;
    bool mUpdating = false;
};
