/*
 * Provides sleeping, thread numbers, a processor count, events and threads on top of the standard
 * library. An Event is a flag guarded by a mutex, with a condition variable for its waiters.
 * Thread builds on it: the new thread sets a manual-reset event when its function returns, which
 * gives the owner a wait with a time limit that std::thread::join lacks.
 */
#include "platform/os/threads.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <system_error>
#include <thread>

namespace os {

void Sleep(uint32_t ms) {
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t GetCurrentThreadId() {
    static std::atomic<uint32_t> next{1};
    thread_local uint32_t id = next.fetch_add(1);
    return id;
}

int GetUsableProcessorCount() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The call fails when the machine has more processors than cpu_set_t can hold; the fallback
    // may itself report 0 for unknown.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
    const unsigned all = std::thread::hardware_concurrency();
    return all ? int(all) : 1;
}

struct Event::State {
    std::mutex mutex;
    std::condition_variable cv;
    bool manualReset = false;
    bool signalled = false;
};

Event::Event(bool manualReset, bool initiallySignalled) : mState(std::make_unique<State>()) {
    mState->manualReset = manualReset;
    mState->signalled = initiallySignalled;
}

Event::~Event() = default;

// Changing the flag under the lock keeps a waiter that has just tested it from missing the
// notification. Two Sets with no wait between them count as one.
void Event::Set() {
    {
        std::lock_guard<std::mutex> lock(mState->mutex);
        mState->signalled = true;
    }
    if (mState->manualReset)
        mState->cv.notify_all();
    else
        mState->cv.notify_one();
}

void Event::Reset() {
    std::lock_guard<std::mutex> lock(mState->mutex);
    mState->signalled = false;
}

bool Event::Wait(uint32_t ms) {
    std::unique_lock<std::mutex> lock(mState->mutex);
    auto ready = [this] { return mState->signalled; };
    if (ms == INFINITE)
        mState->cv.wait(lock, ready);
    else if (!mState->cv.wait_for(lock, std::chrono::milliseconds(ms), ready))
        return false;
    // Cleared under the same lock as the test, so no second waiter sees the same Set.
    if (!mState->manualReset) mState->signalled = false;
    return true;
}

bool Event::IsSignalled() const {
    std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->signalled;
}

struct Thread::State {
    std::thread thread;
    std::shared_ptr<Event> finished;
};

Thread::Thread() : mState(std::make_unique<State>()) {}

Thread::~Thread() {
    Wait(INFINITE);
}

// The body must not let an exception out, since that ends the process through std::terminate.
bool Thread::Start(std::function<void()> body) {
    if (mState->thread.joinable()) {
        if (!mState->finished->IsSignalled()) return false;
        mState->thread.join();
    }
    // The thread keeps its own reference, so it may finish after a timed-out Wait.
    auto finished = std::make_shared<Event>(true, false);
    try {
        mState->thread = std::thread([finished, body = std::move(body)] {
            body();
            finished->Set();
        });
    } catch (const std::system_error&) {
        return false;
    }
    mState->finished = std::move(finished);
    return true;
}

bool Thread::Wait(uint32_t ms) {
    if (!mState->thread.joinable()) return true;
    if (!mState->finished->Wait(ms)) return false;
    // The event is set as the thread's last act, so this join is short.
    mState->thread.join();
    return true;
}

bool Thread::IsRunning() const {
    return mState->thread.joinable() && !mState->finished->IsSignalled();
}

} // namespace os
