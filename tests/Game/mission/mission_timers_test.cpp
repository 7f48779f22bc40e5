/*
 * Runs mission timers in steps of mostly 50 ms and checks when they fire, how they take changes
 * made inside their own callback, and how they are saved and read back. TimerLog is both the
 * mission and the recorder: Step raises the step number and updates its timers, which call OnTimer
 * back, which logs "name@step" and then runs the test's script. A script can therefore add, start
 * or remove timers in the middle of an update. Durations go in as seconds and are counted in
 * milliseconds.
 */
#include "Game/mission/EMission.h"
#include "Game/mission/EMissionTimers.h"
#include "tests/Game/mission/missionfixture.h"
#include "tests/support/bytebuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using missiontest::MissionTest;

namespace {

// Records each firing with the step it happened in; a script may act on a firing.
class TimerLog : public EMission {
public:
    // Logs before it runs the script, so a script that calls Count already sees the firing it is
    // reacting to.
    void OnTimer(const char* name, float seconds) override {
        fired.push_back(std::string(name) + "@" + std::to_string(step));
        lastSeconds = seconds;
        if (script) script(name);
    }
    // Raises the number before the update, so the first step is 1 and a 3 s timer at 50 ms is due
    // in step 60.
    void Step(uint32_t ms = 50) {
        ++step;
        GetTimers().Update(this, ms);
    }
    // Compares the name together with its "@", so counting "T1" would not take in "T10@5".
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& f : fired)
            if (f.compare(0, name.size() + 1, name + "@") == 0) ++n;
        return n;
    }
    std::vector<std::string> fired;
    std::function<void(const std::string&)> script;
    int step = 0;
    float lastSeconds = 0.0f;
};

TEST_F(MissionTest, AOnceTimerOfThreeSecondsFiresInTheSixtiethStepAndStops) {
    TimerLog m;
    EMissionTimers& timers = m.GetTimers();
    timers.AddTimer("T1", 1, 3.0f);
    EXPECT_FALSE(timers.IsRunning("T1")) << "a new timer waits for its start";
    timers.StartTimer("T1");
    // The 40 steps after the expiry show that a once timer does not come back by itself.
    for (int i = 0; i < 100; ++i) m.Step();
    EXPECT_EQ(m.fired, (std::vector<std::string>{"T1@60"}));
    EXPECT_FLOAT_EQ(m.lastSeconds, 3.0f);
    EXPECT_FALSE(timers.IsRunning("T1"));
    EXPECT_FLOAT_EQ(timers.GetElapsedSeconds("T1"), 0.0f);
}

// A mission that looks again later starts the spent timer from its own expiry.
TEST_F(MissionTest, AOnceTimerStartedAgainInsideItsExpiryRunsOnceMore) {
    TimerLog m;
    EMissionTimers& timers = m.GetTimers();
    timers.AddTimer("T1", 1, 0.5f);
    timers.StartTimer("T1");
    // The first firing comes after 0.5 s, in step 10. AddTime makes the duration 1.0 s and the
    // start begins again at 0, so the second comes 20 steps later, in step 30. By then Count is 2
    // and the script lets the timer end.
    m.script = [&](const std::string& name) {
        if (m.Count(name) == 1) {
            timers.AddTime(name.c_str(), 0.5f);
            timers.StartTimer(name.c_str());
        }
    };
    for (int i = 0; i < 60; ++i) m.Step();
    EXPECT_EQ(m.fired, (std::vector<std::string>{"T1@10", "T1@30"}));
    EXPECT_FALSE(timers.IsRunning("T1"));
}

TEST_F(MissionTest, TheMissionUpdateAdvancesTheTimersByTheGamesStep) {
    TimerLog m;
    m.GetTimers().AddTimer("T1", 1, 0.1f);
    m.GetTimers().StartTimer("T1");
    // One update is one game step of 50 ms, so the 0.1 s timer is due in the second.
    m.Update();
    EXPECT_FLOAT_EQ(m.GetTimers().GetElapsedSeconds("T1"), 0.05f);
    m.Update();
    EXPECT_EQ(m.fired.size(), 1u);
}

TEST_F(MissionTest, RepeatingTimersCarryTheRemainderAndFireAsOftenAsTheStepHolds) {
    struct Case {
        const char* what;
        int mode;
        float seconds;
        std::vector<int> perStep; // firings in steps 1, 2, 3, 4, 5
    };
    // The remainder carries over: at 40 ms, steps 1 to 3 fire once each and leave 10, 20 and 30
    // ms; step 4 has 80 ms, fires twice and leaves 0, so step 5 fires once. Duration 0 has to be
    // held to one firing per step, as taking off nothing would go on for ever.
    const Case cases[] = {
        {"40 ms at 50 ms steps", 0, 0.04f, {1, 1, 1, 2, 1}},
        {"duration 0", 0, 0.0f, {1, 1, 1, 1, 1}},
        {"mode 2 counts but never fires", 2, 0.04f, {0, 0, 0, 0, 0}},
        {"10 ms at 50 ms steps", 0, 0.01f, {5, 5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        TimerLog m;
        m.GetTimers().AddTimer("R", c.mode, c.seconds);
        m.GetTimers().StartTimer("R");
        std::vector<int> perStep;
        for (int i = 0; i < 5; ++i) {
            const int before = m.Count("R");
            m.Step();
            perStep.push_back(m.Count("R") - before);
        }
        EXPECT_EQ(perStep, c.perStep) << c.what;
    }
}

TEST_F(MissionTest, PausedOrSuspendedTimersStandStill) {
    TimerLog m;
    EMissionTimers& timers = m.GetTimers();
    timers.AddTimer("A", 0, 1.0f);
    timers.StartTimer("A");
    m.Step();
    EXPECT_TRUE(timers.SuspendTimer("A"));
    m.Step();
    // Suspending keeps the 0.05 s and resuming counts on from it to 0.1 s, while StartAll further
    // down throws the elapsed time away.
    EXPECT_FLOAT_EQ(timers.GetElapsedSeconds("A"), 0.05f);
    EXPECT_TRUE(timers.ResumeTimer("A"));
    m.Step();
    EXPECT_FLOAT_EQ(timers.GetElapsedSeconds("A"), 0.1f);
    timers.PauseTimer("A");
    m.Step();
    EXPECT_FLOAT_EQ(timers.GetElapsedSeconds("A"), 0.1f);
    timers.StartAll();
    EXPECT_FLOAT_EQ(timers.GetElapsedSeconds("A"), 0.0f) << "starting begins again";
    EXPECT_TRUE(timers.IsRunning("A"));
    timers.StopAll();
    EXPECT_FALSE(timers.IsRunning("A"));
    EXPECT_FALSE(timers.SuspendTimer("nobody"));
    EXPECT_FALSE(timers.ResumeTimer("nobody"));
    EXPECT_FALSE(timers.IsRunning("nobody"));
}

TEST_F(MissionTest, ATimerAddedInsideOnTimerReplacesTheRunningOneAtTheEndOfTheStep) {
    TimerLog m;
    EMissionTimers& timers = m.GetTimers();
    timers.AddTimer("A", 0, 0.05f);
    timers.StartTimer("A");
    m.script = [&](const std::string& name) {
        if (name != "A" || m.step != 1) return;
        timers.AddTimer("A", 1, 10.0f); // pending until the step ends
        timers.StartTimer("A");         // the pending one is started
        timers.AddTimer("A", 1, 99.0f); // a second add keeps the first pending one
        EXPECT_EQ(timers.GetCount(), 2);
    };
    m.Step();
    EXPECT_EQ(timers.GetCount(), 1);
    // Adding 0 s changes nothing and returns the duration, which tells the 10 s timer from the
    // 0.05 s and the 99 s ones.
    EXPECT_EQ(timers.AddTime("A", 0.0f), 10.0f) << "the pending timer took the place";
    EXPECT_TRUE(timers.IsRunning("A"));
    m.Step();
    EXPECT_EQ(m.Count("A"), 1) << "the replacement has 10 s to go";
}

TEST_F(MissionTest, RemovingTimersInsideOnTimerTakesEffectAtOnceAndIsSafeForTheFiringOne) {
    TimerLog m;
    EMissionTimers& timers = m.GetTimers();
    for (const char* name : {"A", "B", "C"}) {
        timers.AddTimer(name, 0, 0.05f);
        timers.StartTimer(name);
    }
    // A fires first and removes C before the update reaches it, then removes itself while its own
    // callback still runs. B must still fire in this step, and alone in the next.
    m.script = [&](const std::string& name) {
        if (name != "A") return;
        EXPECT_TRUE(timers.RemoveTimer("C")); // not visited again in this step
        EXPECT_TRUE(timers.RemoveTimer("A")); // the firing timer itself
        EXPECT_FALSE(timers.RemoveTimer("A"));
    };
    m.Step();
    EXPECT_EQ(m.fired, (std::vector<std::string>{"A@1", "B@1"}));
    EXPECT_EQ(timers.GetCount(), 1);
    EXPECT_EQ(timers.GetElapsedSeconds("A"), -1.0f);
    m.Step();
    EXPECT_EQ(m.fired.back(), "B@2");
}

TEST_F(MissionTest, AddTimeNeverGoesBelowZeroAndUnknownNamesAnswerMinusOne) {
    EMissionTimers timers;
    timers.AddTimer("T", 1, 2.0f);
    EXPECT_FLOAT_EQ(timers.AddTime("T", 1.5f), 3.5f);
    EXPECT_EQ(timers.Find("T")->mDurationMs, 3500u);
    // 3.5 s less 10 s stops at 0; the duration in milliseconds is unsigned and would wrap to a
    // huge value below that.
    EXPECT_EQ(timers.AddTime("T", -10.0f), 0.0f);
    EXPECT_EQ(timers.Find("T")->mDurationMs, 0u);
    EXPECT_EQ(timers.AddTime("nobody", 1.0f), -1.0f);
    EXPECT_EQ(timers.GetElapsedSeconds("nobody"), -1.0f);
    EXPECT_FALSE(timers.RemoveTimer("nobody"));
}

TEST_F(MissionTest, ATimerRecordIsItsNameThenSixFields) {
    TimerLog m;
    m.GetTimers().AddTimer("T1", 1, 3.0f);
    const std::vector<uint8_t> bytes = Save(m);
    // After the statistics and objective counts: the timer count, then the timer.
    const std::vector<uint8_t> expected = {1,    0,    0,    0,    0x02, 0x00, 0x00, 0x00, 0x54, 0x31,
                                           0xB8, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x40, 0x40, 0x01, 0x00,
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The first 12 bytes are skipped, so a new field saved ahead of the timers shifts this
    // comparison.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12, bytes.begin() + 12 + long(expected.size())), expected);
}

TEST_F(MissionTest, SavedTimersAllComeBackActiveAndTheBytesRepeat) {
    TimerLog m;
    EMissionTimers& timers = m.GetTimers();
    timers.AddTimer("A", 0, 0.5f);
    timers.StartTimer("A");
    m.Step();
    timers.SuspendTimer("A");
    // B is never started, so the round trip also covers a timer that was waiting when it was
    // saved.
    timers.AddTimer("B", 1, 1.0f);
    const std::vector<uint8_t> first = Save(m);

    TimerLog back;
    ASSERT_TRUE(Load(back, first));
    EXPECT_EQ(Save(back), first);
    EXPECT_FLOAT_EQ(back.GetTimers().GetElapsedSeconds("A"), 0.05f);
    EXPECT_TRUE(back.GetTimers().IsRunning("A"));
    back.GetTimers().ResumeTimer("A");
    // 0.05 s are already counted, so 9 more steps reach the 0.5 s.
    for (int i = 0; i < 9; ++i) back.Step();
    EXPECT_EQ(back.Count("A"), 1);
}

TEST_F(MissionTest, DamagedOrOddTimerRecordsNeverCrashOrLoop) {
    ByteBuilder good;
    good.I32(1).Narrow("T").U32(1000).F32(1.0f).I32(0).U8(1).U32(0).U8(0);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    ByteBuilder huge;
    // Claims 0x7fffffff records but carries only the start of one.
    huge.I32(0x7fffffff).Narrow("T").U32(1000);
    ByteBuilder negative;
    negative.I32(-1);
    ByteBuilder nan;
    nan.I32(1).Narrow("N").U32(0).F32(std::numeric_limits<float>::quiet_NaN()).I32(0).U8(1).U32(0).U8(0);
    ByteBuilder far;
    // With 4000000000 ms elapsed against a duration of 1 ms, taking off one duration per firing
    // would mean billions of firings, so an update has to limit them.
    far.I32(1).Narrow("F").U32(1).F32(-5.0f).I32(0).U8(1).U32(4000000000u).U8(0);
    const Case cases[] = {
        {"good", good.bytes, true},
        {"count beyond the data", huge.bytes, false},
        {"negative count", negative.bytes, false},
        {"cut record", std::vector<uint8_t>(good.bytes.begin(), good.bytes.end() - 3), false},
        {"duration not a number", nan.bytes, true},
        {"elapsed far beyond a 1 ms duration", far.bytes, true},
    };
    for (const Case& c : cases) {
        TimerLog m;
        EMissionTimers timers;
        EXPECT_EQ(Load(c.bytes, [&](EArchive& a) { return timers.SerializeFrom(a); }), c.ok) << c.what;
        // The updates run after a refused load too: a failed read has to leave timers that can
        // still be stepped.
        for (int i = 0; i < 3; ++i) timers.Update(&m, 50); // must end
        EXPECT_LE(m.fired.size(), 3000u) << c.what;
    }
}

} // namespace
