#pragma once
// Worker threads and tasks: the program hands work (the physics step, animation) to the
// thread manager and waits for it later in the frame.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

enum VTaskState_e {
    TASKSTATE_UNASSIGNED = 0, // never scheduled, or finished and collected
    TASKSTATE_PENDING = 1,    // waiting for a worker
    TASKSTATE_INPROGRESS = 2, // running
    TASKSTATE_FINISHED = 3,   // done, not yet waited for
};

class VThreadedTask {
public:
    virtual ~VThreadedTask() = default;
    // The work; runs on a worker thread (or on the caller's when there are no workers).
    virtual void Run() = 0;
    VTaskState_e GetState() const { return m_state.load(); }

private:
    friend class VThreadManager;
    std::atomic<VTaskState_e> m_state{TASKSTATE_UNASSIGNED};
};

class VThreadManager {
public:
    VThreadManager() = default;
    ~VThreadManager();
    // Logical processors of the machine (at least 1).
    static int GetNumberOfProcessors();
    // Starts count worker threads (count < 0: processors - 1, at least 1); 0 runs every
    // task at once on the scheduling thread.
    void Init(int count = -1);
    void DeInit();
    int GetThreadCount() const { return int(m_workers.size()); }
    // Queues the task; priority 0..2 (higher runs first). A task already pending or
    // running is not queued again (returns false).
    bool ScheduleTask(VThreadedTask* task, int priority = 1);
    // Blocks until the task has run; a pending task not yet taken by a worker is run by
    // the caller. Nothing happens for a task never scheduled.
    void WaitForTask(VThreadedTask* task);
    void WaitForAllTasks();

private:
    void WorkerLoop();
    bool TakeTask(VThreadedTask*& out);
    std::vector<std::thread> m_workers;
    std::mutex m_lock;
    std::condition_variable m_wake, m_done;
    std::deque<VThreadedTask*> m_queues[3];
    int m_iRunning = 0;
    bool m_bQuit = false;
};

namespace Vision {
// The engine's thread manager (started by the application).
VThreadManager& GetThreadManager();
} // namespace Vision
