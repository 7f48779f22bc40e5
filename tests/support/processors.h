#pragma once
// Keeps the calling thread on its first processors for a scope, as a process pinned to
// them runs: code that chooses its way by the processors it may use takes the way it
// takes there. The processors it had come back at the end.

#include <sched.h>

class OnProcessors {
public:
    explicit OnProcessors(int count) {
        CPU_ZERO(&mBefore);
        mHeld = sched_getaffinity(0, sizeof mBefore, &mBefore) == 0;
        if (!mHeld) return;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (int c = 0, kept = 0; c < CPU_SETSIZE && kept < count; ++c)
            if (CPU_ISSET(c, &mBefore)) {
                CPU_SET(c, &some);
                ++kept;
            }
        mHeld = sched_setaffinity(0, sizeof some, &some) == 0;
    }
    ~OnProcessors() {
        if (mHeld) sched_setaffinity(0, sizeof mBefore, &mBefore);
    }
    OnProcessors(const OnProcessors&) = delete;
    OnProcessors& operator=(const OnProcessors&) = delete;
    // False when the processors could not be chosen (the test then says so).
    bool Held() const { return mHeld; }

private:
    cpu_set_t mBefore;
    bool mHeld = false;
};
