/*
 * Runs one thread that sleeps in poll on an eventfd and the watched sockets. Other threads link
 * work into a list under the lock and then write to the eventfd, which ends the wait. Each round
 * drains the eventfd, runs the queued work and then calls the watchers. The watch list has no
 * lock: the worker owns it while it runs, and Start and Stop clear it only when no thread is
 * there.
 */
#include "platform/os/ioworker.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace os {

struct IoWorker::State {
    struct Watched {
        int socket;
        IoWatcher* watcher;
        bool write;
    };

    int wake = -1;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    std::mutex lock;
    IoWork* head = nullptr;
    IoWork* tail = nullptr;
    std::vector<Watched> watched;   // worker thread only
    std::vector<pollfd> polls;      // reused for every wait
    std::vector<IoWatcher*> called; // reused for every wait

    // The eventfd adds up its writes, so several wakes before the next read end just one wait.
    void Wake() {
        const uint64_t one = 1;
        while (::write(wake, &one, sizeof(one)) < 0 && errno == EINTR) {}
    }

    // Runs every queued work; false when there was none.
    bool RunQueued() {
        IoWork* work;
        {
            // Takes the whole list at once and runs it unlocked, so RunWork may call Post without
            // deadlock; what it posts forms a new list.
            std::lock_guard<std::mutex> guard(lock);
            work = head;
            head = tail = nullptr;
        }
        const bool any = work != nullptr;
        while (work) {
            // Read before RunWork, which may free the record or queue it again.
            IoWork* next = work->nextWork;
            work->nextWork = nullptr;
            work->RunWork();
            work = next;
        }
        return any;
    }

    void Loop() {
        while (!stopping.load()) {
            polls.clear();
            polls.push_back(pollfd{wake, POLLIN, 0});
            int timeout = -1;
            for (const Watched& w : watched) {
                polls.push_back(pollfd{w.socket, short(POLLIN | (w.write ? POLLOUT : 0)), 0});
                const int t = w.watcher->GetIoTimeout();
                // The shortest wish wins: -1, 50 and 20 give 20. If all are -1, poll waits until a
                // socket or the eventfd is ready.
                if (t >= 0 && (timeout < 0 || t < timeout)) timeout = t;
            }
            const int r = ::poll(polls.data(), polls.size(), timeout);
            if (r < 0 && errno != EINTR) break;
            if (polls[0].revents & POLLIN) {
                uint64_t count = 0;
                // Reset before the queue is taken: work posted after this read leaves the eventfd
                // readable, so the next poll returns at once.
                while (::read(wake, &count, sizeof(count)) < 0 && errno == EINTR) {}
            }
            RunQueued();
            // Watchers may unwatch (themselves or others) while being called.
            called.clear();
            for (size_t i = 1; i < polls.size(); ++i) {
                const pollfd& p = polls[i];
                // Queued work and earlier callbacks may have changed the list, so each socket is
                // looked up again rather than by index.
                auto it = std::find_if(watched.begin(), watched.end(),
                                       [&](const Watched& w) { return w.socket == p.fd; });
                if (it == watched.end()) continue;
                int bits = 0;
                // Bits combine: POLLOUT with POLLERR gives 2 + 4 = 6.
                if (p.revents & (POLLIN | POLLHUP)) bits |= 1;
                if (p.revents & POLLOUT) bits |= 2;
                if (p.revents & (POLLERR | POLLNVAL)) bits |= 4;
                if (std::find(called.begin(), called.end(), it->watcher) != called.end()) continue;
                called.push_back(it->watcher);
                it->watcher->OnIoReady(bits);
            }
        }
        // Work queued before the stop still runs (closes and releases).
        while (RunQueued()) {}
    }
};

IoWorker::IoWorker() : mState(std::make_unique<State>()) {}

IoWorker::~IoWorker() {
    Stop();
    // Closed only after Stop has joined the thread that polls it.
    if (mState->wake >= 0) ::close(mState->wake);
}

bool IoWorker::Start() {
    if (mState->running.load()) return false;
    if (mState->wake < 0) mState->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (mState->wake < 0) return false;
    // Must come before the thread starts, because Loop tests it first.
    mState->stopping = false;
    mState->watched.clear();
    try {
        mState->thread = std::thread([s = mState.get()] { s->Loop(); });
    } catch (...) {
        return false;
    }
    mState->running = true;
    return true;
}

bool IoWorker::Post(IoWork* work) {
    if (!work || !mState->running.load()) return false;
    {
        std::lock_guard<std::mutex> guard(mState->lock);
        work->nextWork = nullptr;
        if (mState->tail)
            mState->tail->nextWork = work;
        else
            mState->head = work;
        mState->tail = work;
    }
    mState->Wake();
    return true;
}

void IoWorker::Stop() {
    if (!mState->running.load()) return;
    mState->stopping = true;
    // Without this, a poll with no time-out would not notice the flag.
    mState->Wake();
    // Joins the worker, so Stop has to be called from another thread. Until the join returns,
    // running stays true and work run in the last drain can still post more.
    if (mState->thread.joinable()) mState->thread.join();
    mState->running = false;
    mState->watched.clear();
}

bool IoWorker::IsRunning() const {
    return mState->running.load();
}

void IoWorker::Watch(int socket, IoWatcher* watcher, bool write) {
    // A socket has one entry; watching it again replaces its watcher and write flag.
    for (State::Watched& w : mState->watched) {
        if (w.socket == socket) {
            w.watcher = watcher;
            w.write = write;
            return;
        }
    }
    mState->watched.push_back({socket, watcher, write});
}

void IoWorker::SetWantWrite(int socket, bool write) {
    for (State::Watched& w : mState->watched)
        if (w.socket == socket) w.write = write;
}

void IoWorker::Unwatch(int socket) {
    auto& v = mState->watched;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const State::Watched& w) { return w.socket == socket; }),
            v.end());
}

} // namespace os
