/*
 * Runs tasks on a pool of worker threads fed from three priority queues under one mutex.
 * ScheduleTask queues a task and wakes a worker, which takes it, runs it unlocked and signals
 * m_done for the waiters. The queues hold bare pointers, so a task must outlive its run. With no
 * workers, scheduling runs the task on the spot.
 */
#include "platform/engine/vthreads.h"

#include <algorithm>

VThreadManager& Vision::GetThreadManager() {
    static VThreadManager manager;
    return manager;
}

VThreadManager::~VThreadManager() {
    DeInit();
}

int VThreadManager::GetNumberOfProcessors() {
    const unsigned n = std::thread::hardware_concurrency();
    return n ? int(n) : 1;
}

void VThreadManager::Init(int count) {
    DeInit();
    // With 8 processors the default is 7 workers; with 1, max(1, 0) still gives one.
    if (count < 0) count = std::max(1, GetNumberOfProcessors() - 1);
    m_bQuit = false;
    for (int i = 0; i < count; ++i) m_workers.emplace_back([this] { WorkerLoop(); });
}

void VThreadManager::DeInit() {
    {
        // Set under the lock, so a worker cannot test the flag, miss the notify and then sleep for
        // good.
        std::lock_guard<std::mutex> g(m_lock);
        m_bQuit = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers) t.join();
    m_workers.clear();
    // Tasks still queued run here, so that nobody waits for them forever.
    VThreadedTask* t;
    while (TakeTask(t)) {
        t->Run();
        t->m_state = TASKSTATE_FINISHED;
    }
}

bool VThreadManager::TakeTask(VThreadedTask*& out) {
    // Queue 2 empties before 1 and 0, each first in, first out.
    for (int p = 2; p >= 0; --p)
        if (!m_queues[p].empty()) {
            out = m_queues[p].front();
            m_queues[p].pop_front();
            out->m_state = TASKSTATE_INPROGRESS;
            return true;
        }
    return false;
}

bool VThreadManager::ScheduleTask(VThreadedTask* task, int priority) {
    if (!task) return false;
    const VTaskState_e s = task->m_state.load();
    if (s == TASKSTATE_PENDING || s == TASKSTATE_INPROGRESS) return false;
    if (m_workers.empty()) {
        task->m_state = TASKSTATE_INPROGRESS;
        task->Run();
        task->m_state = TASKSTATE_FINISHED;
        return true;
    }
    {
        std::lock_guard<std::mutex> g(m_lock);
        task->m_state = TASKSTATE_PENDING;
        m_queues[std::clamp(priority, 0, 2)].push_back(task);
    }
    m_wake.notify_one();
    return true;
}

void VThreadManager::WorkerLoop() {
    std::unique_lock<std::mutex> g(m_lock);
    for (;;) {
        VThreadedTask* t = nullptr;
        // m_bQuit is tested first: a quitting worker takes nothing more, and t stays null even
        // with tasks queued; DeInit runs those after the join.
        m_wake.wait(g, [&] { return m_bQuit || TakeTask(t); });
        if (!t) return; // quitting with an empty queue
        ++m_iRunning;
        // Unlocked, so other workers can take tasks and this one may schedule more.
        g.unlock();
        t->Run();
        g.lock();
        t->m_state = TASKSTATE_FINISHED;
        --m_iRunning;
        m_done.notify_all();
    }
}

void VThreadManager::WaitForTask(VThreadedTask* task) {
    if (!task) return;
    std::unique_lock<std::mutex> g(m_lock);
    if (task->m_state == TASKSTATE_PENDING) {
        // Not started yet: take it out of its queue and run it here.
        for (auto& q : m_queues) q.erase(std::remove(q.begin(), q.end(), task), q.end());
        task->m_state = TASKSTATE_INPROGRESS;
        g.unlock();
        task->Run();
        g.lock();
        task->m_state = TASKSTATE_FINISHED;
    }
    m_done.wait(g, [&] { return task->m_state != TASKSTATE_INPROGRESS; });
    // Collecting a finished task resets it; one never scheduled passes straight through the wait.
    if (task->m_state == TASKSTATE_FINISHED) task->m_state = TASKSTATE_UNASSIGNED;
}

void VThreadManager::WaitForAllTasks() {
    std::unique_lock<std::mutex> g(m_lock);
    m_done.wait(g, [&] {
        return m_iRunning == 0 && m_queues[0].empty() && m_queues[1].empty() && m_queues[2].empty();
    });
}
