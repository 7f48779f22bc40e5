/*
 * Checks events, threads, critical sections, thread ids and the usable processor count. Bodies run
 * on os::Thread and capture the test's locals by reference, so each test waits for its threads
 * before it reads their results or lets those locals go. Wait returns true when the event was
 * signalled or the thread has ended, and false when the time ran out; a wait of 0 only polls.
 */
#include "platform/os/threads.h"
#include "platform/os/time.h"
#include "support/processors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

TEST(Threads, AutoResetEventReleasesOneWaitPerSet) {
    os::Event e(false, false);
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    // IsSignalled looks without consuming the signal, so the wait that follows still succeeds.
    EXPECT_TRUE(e.IsSignalled());
    EXPECT_TRUE(e.Wait(0));
    EXPECT_FALSE(e.IsSignalled()) << "an auto-reset event must reset after a wait";
    EXPECT_FALSE(e.Wait(0));
    os::Event initially(false, true);
    EXPECT_TRUE(initially.Wait(0));
    EXPECT_FALSE(initially.Wait(0));
}

TEST(Threads, ManualResetEventStaysSignalledUntilReset) {
    os::Event e(true, false);
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    EXPECT_TRUE(e.Wait(0));
    EXPECT_TRUE(e.Wait(0));
    EXPECT_TRUE(e.Wait(10));
    e.Reset();
    EXPECT_FALSE(e.Wait(0));
}

TEST(Threads, TimedWaitRunsOutWhenNothingSignals) {
    os::Event e;
    uint32_t start = os::GetTickCount();
    EXPECT_FALSE(e.Wait(50));
    uint32_t waited = os::TicksElapsed(start, os::GetTickCount());
    // The lower bound sits 5 ms under the requested 50 to allow for coarse ticks; the upper one is
    // wide so that a busy machine still passes.
    EXPECT_GE(waited, 45u);
    EXPECT_LT(waited, 2000u);
}

TEST(Threads, AutoResetLetsOneOfManyWaitersThrough) {
    for (bool manual : {false, true}) {
        os::Event go(manual, false);
        std::atomic<int> through{0};
        std::vector<std::unique_ptr<os::Thread>> waiters;
        for (int i = 0; i < 4; ++i) {
            waiters.push_back(std::make_unique<os::Thread>());
            ASSERT_TRUE(waiters.back()->Start([&] {
                // With auto-reset one waiter takes the signal and the other three run out after
                // 400 ms; with manual reset the event stays set and all four pass.
                if (go.Wait(400)) ++through;
            }));
        }
        // Gives the waiters time to be blocked before the event is set.
        os::Sleep(50);
        go.Set();
        for (auto& t : waiters) ASSERT_TRUE(t->Wait());
        EXPECT_EQ(through.load(), manual ? 4 : 1) << (manual ? "manual" : "auto");
    }
}

TEST(Threads, SetWakesAWaitingThread) {
    os::Event request, reply;
    os::Thread worker;
    ASSERT_TRUE(worker.Start([&] {
        if (request.Wait(5000)) reply.Set();
    }));
    // The body cannot have ended yet, since it is still waiting for the request set below.
    EXPECT_TRUE(worker.IsRunning());
    request.Set();
    EXPECT_TRUE(reply.Wait(5000));
    EXPECT_TRUE(worker.Wait(5000));
    EXPECT_FALSE(worker.IsRunning());
}

TEST(Threads, ThreadWaitTimesOutWhileTheBodyRuns) {
    os::Event release;
    os::Thread t;
    ASSERT_TRUE(t.Start([&] { release.Wait(); }));
    EXPECT_FALSE(t.Wait(20));
    EXPECT_TRUE(t.IsRunning());
    EXPECT_FALSE(t.Start([] {})) << "a running thread object must refuse a second start";
    release.Set();
    EXPECT_TRUE(t.Wait());
    // Once its body has ended, the same object can be started again.
    int runs = 0;
    ASSERT_TRUE(t.Start([&] { ++runs; }));
    EXPECT_TRUE(t.Wait());
    EXPECT_EQ(runs, 1);
    // A thread that was never started counts as ended, so even a poll succeeds.
    os::Thread never;
    EXPECT_TRUE(never.Wait(0));
}

TEST(Threads, CriticalSectionIsReentrantAndExcludesOthers) {
    os::CriticalSection cs;
    cs.Enter();
    cs.Enter(); // the holder may enter again
    std::atomic<int> otherGot{-1};
    os::Thread other;
    // The attempt has to come from another thread, as the holder itself would be let in again. The
    // result starts at -1, so 0 means the body ran and was refused.
    ASSERT_TRUE(other.Start([&] {
        bool got = cs.TryEnter();
        if (got) cs.Leave();
        otherGot = got;
    }));
    ASSERT_TRUE(other.Wait());
    EXPECT_EQ(otherGot.load(), 0) << "another thread entered a held section";

    cs.Leave(); // still held once
    ASSERT_TRUE(other.Start([&] {
        bool got = cs.TryEnter();
        if (got) cs.Leave();
        otherGot = got;
    }));
    ASSERT_TRUE(other.Wait());
    EXPECT_EQ(otherGot.load(), 0) << "one Leave freed a section entered twice";

    cs.Leave();
    ASSERT_TRUE(other.Start([&] {
        bool got = cs.TryEnter();
        if (got) cs.Leave();
        otherGot = got;
    }));
    ASSERT_TRUE(other.Wait());
    EXPECT_EQ(otherGot.load(), 1);
}

TEST(Threads, CriticalSectionSerialisesCounters) {
    os::CriticalSection cs;
    long counter = 0;
    std::vector<std::unique_ptr<os::Thread>> threads;
    for (int i = 0; i < 4; ++i) {
        threads.push_back(std::make_unique<os::Thread>());
        ASSERT_TRUE(threads.back()->Start([&] {
            for (int n = 0; n < 20000; ++n) {
                os::CriticalSectionLock lock(cs);
                // The second lock on the same section relies on re-entry. The counter is a plain
                // long, so any gap in the exclusion could lose increments and miss 4 * 20000 =
                // 80000.
                os::CriticalSectionLock again(cs);
                ++counter;
            }
        }));
    }
    for (auto& t : threads) ASSERT_TRUE(t->Wait());
    EXPECT_EQ(counter, 80000);
}

TEST(Threads, ThreadIdsDiffer) {
    uint32_t mine = os::GetCurrentThreadId(), theirs = 0;
    EXPECT_EQ(os::GetCurrentThreadId(), mine);
    os::Thread t;
    ASSERT_TRUE(t.Start([&] { theirs = os::GetCurrentThreadId(); }));
    ASSERT_TRUE(t.Wait());
    EXPECT_NE(theirs, 0u);
    EXPECT_NE(theirs, mine);
}

// A thread kept on some processors counts those; let go, it counts what it had again.
TEST(Threads, UsableProcessorsAreThoseTheThreadMayRunOn) {
    const int all = os::GetUsableProcessorCount();
    ASSERT_GE(all, 1);
    for (int count : {1, 2, 3}) {
        // Machines with fewer processors skip the larger counts.
        if (count > all) break;
        SCOPED_TRACE(count);
        // Lives for one pass of the loop, so the pinning is undone before the next count and
        // before the final check.
        OnProcessors pinned(count);
        ASSERT_TRUE(pinned.Held());
        EXPECT_EQ(os::GetUsableProcessorCount(), count);
    }
    EXPECT_EQ(os::GetUsableProcessorCount(), all);
}

} // namespace
