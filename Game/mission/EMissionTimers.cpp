#include "Game/mission/EMissionTimers.h"

#include "Game/common/archive.h"
#include "Game/mission/EMission.h"

namespace {

// Milliseconds of a duration in seconds, truncated; durations that are not a number,
// negative or beyond the 32-bit range are held to 0 and the largest value.
uint32_t ToMilliseconds(float seconds) {
    // In single precision, as the durations are given: 0.01 s is 10 ms, not 9.
    const float ms = seconds * 1000.0f;
    if (!(ms > 0.0f)) return 0;
    if (ms >= 4294967040.0f) return 4294967295u;
    return uint32_t(ms);
}

// A repeating timer whose elapsed time is far beyond its duration (a shortened
// duration, a damaged save) would fire without end in one step; the firings above this
// number carry over to the next steps.
constexpr int kMaxFiringsPerStep = 1000;

} // namespace

// --- one timer ----------------------------------------------------------------------

EMissionTimer::EMissionTimer(const BLString& name, int32_t mode, float seconds) : mName(name), mMode(mode) {
    SetDuration(seconds);
}

void EMissionTimer::SetDuration(float seconds) {
    mDuration = seconds;
    mDurationMs = ToMilliseconds(seconds);
}

bool EMissionTimer::SerializeTo(EArchive& archive) {
    archive.Write(mDurationMs);
    archive.Write(mDuration);
    archive.Write(mMode);
    archive.Write(mRunning);
    archive.Write(mElapsedMs);
    archive.Write(mPaused);
    return true;
}

bool EMissionTimer::SerializeFrom(EArchive& archive) {
    archive.Read(mDurationMs);
    archive.Read(mDuration);
    archive.Read(mMode);
    archive.Read(mRunning);
    archive.Read(mElapsedMs);
    archive.Read(mPaused);
    return !archive.IsDamaged();
}

// --- the timers ---------------------------------------------------------------------

EMissionTimer* EMissionTimers::Get(const TimerMap& map, const BLString& name) {
    const TimerMap::Node* node = map.Find(name);
    return node ? node->value.get() : nullptr;
}

EMissionTimer* EMissionTimers::Find(const BLString& name) const {
    if (EMissionTimer* timer = Get(mActive, name)) return timer;
    return Get(mPending, name);
}

EMissionTimer* EMissionTimers::FindPendingFirst(const BLString& name) const {
    if (EMissionTimer* timer = Get(mPending, name)) return timer;
    return Get(mActive, name);
}

void EMissionTimers::AddTimer(const BLString& name, int32_t mode, float seconds, float /*unused*/) {
    auto timer = std::make_shared<EMissionTimer>(name, mode, seconds);
    if (mUpdating) {
        // The running timer of that name keeps its place until the step has ended.
        if (!mPending.Find(name)) mPending.Insert(name, timer);
        return;
    }
    mActive.Remove(name);
    mActive.Insert(name, timer);
}

bool EMissionTimers::RemoveTimer(const BLString& name) {
    if (mActive.Remove(name)) return true;
    return mPending.Remove(name);
}

void EMissionTimers::StartTimer(const BLString& name) {
    if (EMissionTimer* timer = FindPendingFirst(name)) {
        timer->mRunning = true;
        timer->mElapsedMs = 0;
    }
}

void EMissionTimers::PauseTimer(const BLString& name) {
    if (EMissionTimer* timer = FindPendingFirst(name)) timer->mRunning = false;
}

bool EMissionTimers::SuspendTimer(const BLString& name) {
    EMissionTimer* timer = Find(name);
    if (!timer) return false;
    timer->mPaused = true;
    return true;
}

bool EMissionTimers::ResumeTimer(const BLString& name) {
    EMissionTimer* timer = Find(name);
    if (!timer) return false;
    timer->mPaused = false;
    return true;
}

float EMissionTimers::AddTime(const BLString& name, float seconds) {
    EMissionTimer* timer = Find(name);
    if (!timer) return -1.0f;
    float duration = timer->mDuration + seconds;
    if (duration < 0.0f) duration = 0.0f;
    timer->SetDuration(duration);
    return duration;
}

float EMissionTimers::GetElapsedSeconds(const BLString& name) const {
    const EMissionTimer* timer = Find(name);
    return timer ? float(timer->mElapsedMs) / 1000.0f : -1.0f;
}

bool EMissionTimers::IsRunning(const BLString& name) const {
    const EMissionTimer* timer = Find(name);
    return timer && timer->mRunning;
}

void EMissionTimers::StartAll() {
    for (TimerMap* map : {&mActive, &mPending})
        for (TimerMap::Node* n = map->First(); n; n = map->Next(n)) {
            n->value->mRunning = true;
            n->value->mElapsedMs = 0;
        }
}

void EMissionTimers::StopAll() {
    for (TimerMap* map : {&mActive, &mPending})
        for (TimerMap::Node* n = map->First(); n; n = map->Next(n)) n->value->mRunning = false;
}

void EMissionTimers::Clear() {
    mActive.Clear();
    mPending.Clear();
}

void EMissionTimers::Update(EMission* mission, uint32_t stepMs) {
    mActive.Lock();
    mUpdating = true;
    for (TimerMap::Node* n = mActive.First(); n; n = mActive.Next(n)) {
        // A timer removed inside its own OnTimer is only marked; this keeps its record
        // alive until it has been advanced.
        const std::shared_ptr<EMissionTimer> keep = n->value;
        EMissionTimer& timer = *keep;
        if (!timer.mRunning || timer.mPaused) continue;
        timer.mElapsedMs += stepMs;
        if (timer.mElapsedMs < timer.mDurationMs) continue;
        if (timer.mMode == 1) {
            // Stopped before the hook, so that the hook may start it again.
            timer.mElapsedMs = 0;
            timer.mRunning = false;
            if (mission) mission->OnTimer(timer.mName.GetText(), timer.mDuration);
        } else if (timer.mMode == 0) {
            int firings = 0;
            do {
                if (mission) mission->OnTimer(timer.mName.GetText(), timer.mDuration);
                timer.mElapsedMs =
                    timer.mElapsedMs > timer.mDurationMs ? timer.mElapsedMs - timer.mDurationMs : 0;
            } while (timer.mDurationMs != 0 && timer.mElapsedMs >= timer.mDurationMs &&
                     ++firings < kMaxFiringsPerStep);
        }
    }
    mUpdating = false;
    mActive.Unlock();

    // Timers added during the step replace the active ones of their names now.
    for (TimerMap::Node* n = mPending.First(); n; n = mPending.Next(n)) {
        mActive.Remove(n->key);
        if (!mActive.Find(n->key)) mActive.Insert(n->key, n->value);
    }
    mPending.Clear();
}

bool EMissionTimers::SerializeTo(EArchive& archive) {
    archive.Write(int32_t(GetCount()));
    for (TimerMap* map : {&mActive, &mPending})
        for (TimerMap::Node* n = map->First(); n; n = map->Next(n)) {
            archive.Write(n->key);
            if (!n->value->SerializeTo(archive)) return false;
        }
    return true;
}

bool EMissionTimers::SerializeFrom(EArchive& archive) {
    int32_t count = 0;
    archive.Read(count);
    if (archive.IsDamaged() || count < 0) return false;
    // Each record is read before anything is kept, so a count beyond the data fails at
    // the first missing record without allocating for it.
    for (int32_t i = 0; i < count; ++i) {
        BLString name;
        archive.Read(name);
        if (archive.IsDamaged()) return false;
        auto timer = std::make_shared<EMissionTimer>();
        timer->mName = name;
        if (!timer->SerializeFrom(archive)) return false;
        if (!mActive.Find(name)) mActive.Insert(name, timer);
    }
    return true;
}
