#pragma once
// The worker thread of a network endpoint: it runs the work that other threads queue
// to it, in queue order, and waits on the endpoint's sockets in between, telling each
// watched socket's owner when it is ready. All I/O of an endpoint's sockets happens
// here, so the endpoint's own state needs no lock beyond its hand-over queues.

#include <cstdint>
#include <memory>

namespace os {

// Queued work; the worker calls RunWork once and forgets the record (its owner
// decides how it is freed, usually inside RunWork).
class IoWork {
public:
    virtual void RunWork() = 0;
    IoWork* nextWork = nullptr;

protected:
    ~IoWork() = default;
};

// The owner of a watched socket.
class IoWatcher {
public:
    // bits: 1 readable (or hung up), 2 writable, 4 error; 0 when only the time-out
    // passed. Called after each wait for every watcher.
    virtual void OnIoReady(int bits) = 0;
    // Milliseconds until the watcher wants to be called without I/O (-1: no wish).
    virtual int GetIoTimeout() { return -1; }

protected:
    ~IoWatcher() = default;
};

class IoWorker {
public:
    IoWorker();
    ~IoWorker(); // stops the thread
    IoWorker(const IoWorker&) = delete;
    IoWorker& operator=(const IoWorker&) = delete;

    bool Start();
    // Any thread. False when the worker is not running (the work is not run).
    bool Post(IoWork* work);
    // Runs the work still queued, ends the thread and waits for it.
    void Stop();
    bool IsRunning() const;

    // Worker thread only.
    void Watch(int socket, IoWatcher* watcher, bool write);
    void SetWantWrite(int socket, bool write);
    void Unwatch(int socket);

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace os
