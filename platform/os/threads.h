#pragma once
// Threads and their synchronisation in the shapes the program uses them: a thread it
// starts and later waits for, critical sections (which one thread may enter again
// while it holds them) and auto- or manual-reset events with a timed wait.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace os {

// Wait without a time limit.
inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;

// Suspends the calling thread for at least `ms` milliseconds; 0 gives up the rest of
// its time slice.
void Sleep(uint32_t ms);

// A small number that identifies the calling thread while it runs.
uint32_t GetCurrentThreadId();

// How many processors the calling thread may run on now (at least 1): fewer than the
// machine has when the process was pinned to some of them.
int GetUsableProcessorCount();

// A lock that the thread holding it may enter again; it is free once every Enter has
// been matched by a Leave. Also usable with std::lock_guard / std::unique_lock.
class CriticalSection {
public:
    void Enter() { mMutex.lock(); }
    bool TryEnter() { return mMutex.try_lock(); }
    void Leave() { mMutex.unlock(); }

    void lock() { Enter(); }
    bool try_lock() { return TryEnter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex mMutex;
};

// Holds a critical section for a scope.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CriticalSection& cs) : mCs(cs) { mCs.Enter(); }
    ~CriticalSectionLock() { mCs.Leave(); }
    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
    CriticalSection& mCs;
};

// An event: signalled or not. A wait on a signalled event returns at once; an
// auto-reset event lets exactly one waiter through per Set and is unsignalled again
// after it, a manual-reset event stays signalled (releasing every waiter) until Reset.
class Event {
public:
    explicit Event(bool manualReset = false, bool initiallySignalled = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when the event was signalled within `ms` milliseconds (INFINITE: no limit).
    bool Wait(uint32_t ms = INFINITE);
    bool IsSignalled() const;

private:
    struct State;
    std::unique_ptr<State> mState;
};

// A thread that runs one function. The destructor waits for it to end.
class Thread {
public:
    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts `body` on a new thread; false when this thread object is still running
    // one or the system refuses a thread.
    bool Start(std::function<void()> body);
    // True once the function has returned (within `ms` milliseconds); the thread is
    // then joined and the object may be started again. True when never started.
    bool Wait(uint32_t ms = INFINITE);
    bool IsRunning() const;

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace os
