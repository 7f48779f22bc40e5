/*
 * Runs a freeplay session with scripted events and checks how events are drawn, started,
 * announced, finished and paid for. The tests call Begin for an emptied, seeded session, add what
 * they need, then run the scheduler alone through Step or the whole tick through Update. Results
 * are read from the starts the events recorded, the session's counters, the lines logged by the
 * fixture's display, the client queue and the console. Begin destroys the events of the session
 * before it, so events are added after it and older pointers must not be used again.
 */
#include "Game/actions/PushAction.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/persons/EPerson.h"
#include "Game/state/GameClock.h"
#include "Game/vehicles/EVehicle.h"
#include "audio/musicplayer.h"
#include "net/mpfreeplayevents.h"
#include "platform/os/random.h"
#include "re_dodeziz/command.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/freeplay/freeplayfixture.h"
#include "tests/Game/world/worldarchive.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// An event whose start answer, frequency and score the test sets; it records the
// over-limit flag of every start it is asked for.
class SchedulerTestEvent : public EFPEvent {
public:
    // The result is what Start will answer: 2 is an announced start, 1 a silent start that leaves
    // the rest to the event, 0 a refusal, and a negative number no start either.
    explicit SchedulerTestEvent(const char16_t* name, int result = 2)
        : EFPEvent(BLWString(name)), mResult(result) {
        // With these defaults the event passes the scheduler's conditions unless a test changes
        // one: enabled, allowed to come first, and with a worth of 10 that fits well below the
        // limit of 200 set in Begin.
        mEnabled = true;
        mMayAppearAsFirstEvent = true;
        mWorth = 10.0f;
        // The display name differs from the class name, "ID_EFPA" against "EFPA", so an
        // expectation can tell which of the two was used.
        mDisplayName = BLWString(u"ID_") + BLWString(name);
    }
    float GetFrequency() override { return mFrequency; }
    bool MayStartOverLimit() override { return mOverOk; }
    int32_t GetScore() override { return mScoreValue; }
    // Records the request before answering, so refused starts are counted too. The position is
    // what appears later as "minimap 100 200"; the focus object is left as the caller passed it.
    int Start(VisVector_cl& position, EGenericObject*& /*focus*/, bool overLimit) override {
        mStarts.push_back(overLimit);
        position = VisVector_cl(100, 200, 0);
        return mResult;
    }
    // Does nothing, so a started event keeps running until the test finishes it.
    void Update() override {}

    int mResult;
    float mFrequency = 1e9f; // always a candidate
    bool mOverOk = false;
    int32_t mScoreValue = 7;
    // Its size tells how often the event was asked to start, which can be more often than it
    // started.
    std::vector<bool> mStarts;
};

class SchedulerTest : public FreeplayTest {
protected:
    // A freeplay in the mode with only the given events, past the first wait.
    void Begin(int mode = 0) {
        // Must come first: the lines below replace parts of what starting the session has set up.
        freeplay.StartSession(mode, u"2012_fp1.q4m");
        // The list owns its events, so clearing it deletes them. The member slots are set to null
        // with it, so that none still points to a deleted event.
        freeplay.mEvents.clear();
        std::fill(std::begin(freeplay.mEventMembers), std::end(freeplay.mEventMembers), nullptr);
        // A fixed seed makes the draws repeatable; the golden record further down holds for this
        // seed alone.
        freeplay.mRandom.Seed(1234);
        // At 20 ticks a second this is 50 seconds into the session.
        freeplay.mTickCount = 1000;
        freeplay.mUpperRatingLimit = 200.0f;
        // A level of 0 under a limit of 200 leaves room for the usual worth of 10.
        freeplay.mCurrentLevelState = 0.0f;
        // A last start this far in the past means that no pause between events holds back the
        // first one.
        freeplay.mLastEventStart = -1e30f;
    }
    // The session takes ownership. The returned pointer is good until the next Begin.
    SchedulerTestEvent* Add(const char16_t* name, int result = 2) {
        auto* event = new SchedulerTestEvent(name, result);
        freeplay.mEvents.emplace_back(event);
        return event;
    }
    void Step() { freeplay.UpdateEvents(); }
    void AdvanceGameTime(float seconds) {
        // The game hands out its clock as const, so the cast is needed to move it. Adding 0.5
        // rounds to the nearest tick instead of cutting off: 24.9 seconds make 498 ticks and 0.2
        // seconds make 4.
        auto& clock = const_cast<GameClock&>(game->GetClock());
        for (int i = 0; i < int(seconds * 20.0f + 0.5f); ++i) clock.Tick(0.0f, 20, 1.0f);
    }
    int CountRunning() const {
        int n = 0;
        for (const auto& event : freeplay.mEvents) n += event->IsRunning() ? 1 : 0;
        return n;
    }

    // GoogleTest builds a new fixture for each test, so the session starts afresh there; within
    // one test Begin does the resetting.
    EFreeplay freeplay;
};

TEST_F(SchedulerTest, NothingStartsBeforeTheFirstWaitThenTheFirstDrawnEventIsAnnounced) {
    Begin();
    SchedulerTestEvent* event = Add(u"EFPA");
    // 5 seconds at 20 ticks a second are 100 ticks, so tick 99 is the last one that still waits
    // and tick 100 the first that may start something.
    freeplay.mParameters.mInitialEventWaitDuration = 5.0f;
    freeplay.mTickCount = 99; // 4.95 s at 20 ticks a second
    Step();
    // The event was not even asked, which is stricter than not running.
    EXPECT_TRUE(event->mStarts.empty());
    freeplay.mTickCount = 100;
    Step();
    ASSERT_EQ(event->mStarts.size(), 1u);
    EXPECT_TRUE(event->IsRunning());
    EXPECT_EQ(freeplay.mAnnouncedCount, 1);
    EXPECT_EQ(freeplay.mStartAttempts, 1);
    EXPECT_TRUE(freeplay.IsRecentEvent(BLWString(u"efpa"))) << "keys ignore case";
    EXPECT_TRUE(freeplayDisplay.Has("minimap 100 200"));
    // The entry holds the name, the object's identifier and the event's number. It shows -1 for
    // the object because the test event names no focus.
    EXPECT_TRUE(freeplayDisplay.Has("entry ID_EFPA -1 " + std::to_string(event->GetSequenceNumber())));
    EXPECT_FLOAT_EQ(freeplay.mLastStatisticsTime, -10.0f) << "a recount at the next tick";
    EXPECT_FALSE(event->mHiddenWorthCounts) << "an announced event's worth is not hidden";
}

TEST_F(SchedulerTest, ThePauseBetweenStartsHoldsWithTheEventsExtraPause) {
    Begin();
    SchedulerTestEvent* a = Add(u"EFPA", 1);
    // The offset belongs to the event that has just started and lengthens the pause after it,
    // whichever event comes next.
    a->mPauseOffset = 10.0f;
    SchedulerTestEvent* b = Add(u"EFPB");
    freeplay.mParameters.mMinDurationBetweenEvents = 15.0f;
    // Rules out the running limit as a reason for holding the second event back.
    freeplay.mMaxRunningEvents = 4;
    // Switched off for the first step, so that the event with the extra pause is certain to be the
    // one started.
    b->mEnabled = false;
    Step();
    ASSERT_TRUE(a->IsRunning() == false && a->mStarts.size() == 1u) << "silent start leaves it to the event";
    EXPECT_FLOAT_EQ(freeplay.mEventExtraPause, 10.0f);
    b->mEnabled = true;
    // 24.9 seconds fall just short of the 25 needed, and the 0.2 added afterwards bring it to
    // 25.1.
    AdvanceGameTime(24.9f);
    Step();
    EXPECT_TRUE(b->mStarts.empty()) << "15 s + 10 s extra";
    AdvanceGameTime(0.2f);
    Step();
    EXPECT_EQ(b->mStarts.size(), 1u);
}

TEST_F(SchedulerTest, TheRunningLimitHoldsBelowFourAndFourMeansAnyNumber) {
    struct Row {
        int limit;
        int running;
        bool starts;
    };
    // A limit below 4 is compared with the number running: 2 of 3 lets another start, 3 of 3 does
    // not. From the last two rows, 4 no longer limits anything, as an event starts even beside
    // seven others.
    for (const Row& row :
         {Row{1, 1, false}, Row{3, 2, true}, Row{3, 3, false}, Row{4, 3, true}, Row{4, 7, true}}) {
        Begin();
        for (int i = 0; i < row.running; ++i) {
            // Put into the running state directly, without a start by the scheduler, so these
            // events only add to the number running.
            SchedulerTestEvent* busy = Add(u"EFPBusy");
            busy->SetRunning();
        }
        SchedulerTestEvent* idle = Add(u"EFPIdle");
        freeplay.mMaxRunningEvents = row.limit;
        Step();
        EXPECT_EQ(idle->IsRunning(), row.starts) << row.limit << " " << row.running;
    }
    // Mode 2 takes the mission's concurrent events, whatever the freeplay's limit.
    Begin(2);
    Add(u"EFPBusy")->SetRunning();
    SchedulerTestEvent* idle = Add(u"EFPIdle");
    freeplay.mMaxRunningEvents = 4;
    // With one event running, a limit of 1 holds the next back although the freeplay's own limit
    // of 4 would let it go. Raising this value to 2 is enough to start it.
    freeplay.mMissionSection.mConcurrentEvents = 1;
    Step();
    EXPECT_FALSE(idle->IsRunning());
    freeplay.mMissionSection.mConcurrentEvents = 2;
    Step();
    EXPECT_TRUE(idle->IsRunning());
}

TEST_F(SchedulerTest, BeforeTheFirstAnnouncementOnlyFirstEventsAreCandidatesEvenAfterASilentStart) {
    Begin();
    freeplay.mMaxRunningEvents = 4;
    // Without a pause, the rule about first events is all that can keep the later event waiting in
    // the steps below.
    freeplay.mParameters.mMinDurationBetweenEvents = 0.0f;
    SchedulerTestEvent* later = Add(u"EFPLater");
    later->mMayAppearAsFirstEvent = false;
    SchedulerTestEvent* silent = Add(u"EFPSilent", 1);
    Step();
    EXPECT_EQ(silent->mStarts.size(), 1u);
    EXPECT_EQ(freeplay.mAnnouncedCount, 0);
    // The silent event is kept out of these steps by the repeat rule, so the later one would have
    // its turn if it were a candidate.
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_TRUE(later->mStarts.empty()) << "a silent start is no announcement";
    // Stands in for a real announcement: the count alone decides whether events that may not come
    // first are let in.
    freeplay.mAnnouncedCount = 1;
    Step();
    EXPECT_EQ(later->mStarts.size(), 1u);
}

TEST_F(SchedulerTest, OverLimitCandidatesStartFlaggedAndIgnoredWhileANegativeWorthIsNeverHeldBack) {
    Begin();
    freeplay.mCurrentLevelState = 195.0f; // + 10 is over 200
    SchedulerTestEvent* over = Add(u"EFPOver");
    SchedulerTestEvent* calm = Add(u"EFPCalm");
    // The level would fall from 195 to 190, so the limit has no reason to stop this event.
    calm->mWorth = -5.0f;
    // Over the limit the event is no candidate at all.
    Step();
    EXPECT_TRUE(over->mStarts.empty());
    EXPECT_TRUE(calm->IsRunning()) << "negative worth";

    Begin();
    freeplay.mCurrentLevelState = 195.0f;
    // The second Begin deleted both events, so the pointer has to be set anew.
    over = Add(u"EFPOver");
    // Allowed over the limit, the event is asked with the flag set. Its answer of 2 would normally
    // mean an announced start, yet it does not run and neither counter moves.
    over->mOverOk = true;
    Step();
    ASSERT_EQ(over->mStarts, (std::vector<bool>{true})) << "asked with the over-limit flag";
    EXPECT_FALSE(over->IsRunning()) << "its answer is ignored";
    EXPECT_EQ(freeplay.mStartAttempts, 0);
    EXPECT_EQ(freeplay.mAnnouncedCount, 0);
}

TEST_F(SchedulerTest, AZeroAnswerLetsTheNextCandidateTryInTheSameStepAndOnlyOneStarts) {
    Begin();
    freeplay.mMaxRunningEvents = 4;
    // The draw decides who is asked first, so the checks below hold for any order and look at
    // totals instead of at single events.
    SchedulerTestEvent* refuses = Add(u"EFPRefuses", 0);
    SchedulerTestEvent* a = Add(u"EFPA");
    SchedulerTestEvent* b = Add(u"EFPB");
    SchedulerTestEvent* negative = Add(u"EFPNegative", -3);
    Step();
    EXPECT_EQ(CountRunning(), 1) << "at most one start per step";
    const size_t asked =
        refuses->mStarts.size() + a->mStarts.size() + b->mStarts.size() + negative->mStarts.size();
    EXPECT_GE(asked, 1u);
    // If neither of the two was asked, both sides are 0, so this also holds when another event was
    // drawn first.
    EXPECT_EQ(refuses->mScheduledStarts + negative->mScheduledStarts,
              int(refuses->mStarts.size() + negative->mStarts.size()))
        << "a zero (or negative) answer counts a scheduled start";
    EXPECT_FALSE(negative->mHiddenWorthCounts) << "a negative answer is no start";
}

TEST_F(SchedulerTest, TheRepeatRuleBlocksAClassForTwoStartsAndQuestClassesAreExemptInModeTwo) {
    Begin();
    freeplay.mMaxRunningEvents = 4;
    freeplay.mParameters.mMinDurationBetweenEvents = 0.0f;
    // A silent start leaves the event not running, so it could be asked again at once and only the
    // repeat rule stands in the way.
    SchedulerTestEvent* a = Add(u"EFPA", 1);
    Step();
    ASSERT_EQ(a->mStarts.size(), 1u);
    Step();
    EXPECT_EQ(a->mStarts.size(), 1u) << "blocked by its own key";
    // The recent list keeps two keys. After this push it holds EFPA and EFPX, so EFPA is still
    // blocked; pushing EFPY drops EFPA and frees it.
    freeplay.PushRecentEvent(BLWString(u"EFPX"));
    Step();
    EXPECT_EQ(a->mStarts.size(), 1u) << "still within two starts";
    freeplay.PushRecentEvent(BLWString(u"EFPY"));
    Step();
    EXPECT_EQ(a->mStarts.size(), 2u) << "dropped out after two later starts";

    Begin(2);
    freeplay.mMissionSection.mConcurrentEvents = 9;
    freeplay.mParameters.mMinDurationBetweenEvents = 0.0f;
    // A task that names the class lifts the repeat rule for it in mode 2.
    EFPQuestTask task;
    task.mType = 3;
    task.mEventId = BLWString(u"EFPA");
    task.mEventNumber = 2;
    freeplay.mMissionSection.mQuestTasks.push_back(task);
    a = Add(u"EFPA", 1);
    Step();
    Step();
    // Two steps give two starts, where the first half of the test got one. The recent list stays
    // empty because a quest class's start leaves no key in it.
    EXPECT_EQ(a->mStarts.size(), 2u) << "a quest's class is not held back";
    EXPECT_TRUE(freeplay.mRecentEvents.empty());
}

TEST_F(SchedulerTest, ClassesWithTheDisplayNameInTheKeyAreKeptApartByIt) {
    Begin();
    SchedulerTestEvent* a = Add(u"EFPA");
    // The key becomes class name plus display name, "EFPA" followed by "ID_EFPA". The class name
    // alone then no longer matches, so events of one class with different display names do not
    // block each other.
    a->mKeyIncludesDisplayName = true;
    EXPECT_TRUE(freeplay.TriggerEvent(a, VisVector_cl(1, 2, 0), nullptr));
    EXPECT_TRUE(freeplay.IsRecentEvent(BLWString(u"EFPAID_EFPA")));
    EXPECT_FALSE(freeplay.IsRecentEvent(BLWString(u"EFPA")));
    // A null event is turned down and not counted; the announced count stays at the 1 from the
    // call above.
    EXPECT_FALSE(freeplay.TriggerEvent(nullptr, VisVector_cl(1, 2, 0), nullptr));
    EXPECT_EQ(freeplay.mAnnouncedCount, 1);
}

TEST_F(SchedulerTest, TheSeededDrawsRepeatExactly) {
    // The same seed gives the same candidates and picks, tick by tick.
    auto run = [this]() {
        Begin();
        freeplay.mMaxRunningEvents = 4;
        freeplay.mParameters.mMinDurationBetweenEvents = 0.0f;
        std::vector<SchedulerTestEvent*> events;
        for (const char16_t* name : {u"EFPA", u"EFPB", u"EFPC", u"EFPD", u"EFPE"}) {
            // Answering 0 keeps the events from ever running, so all five stay in the draw through
            // the 2000 ticks.
            SchedulerTestEvent* e = Add(name, 0);
            // Far lower than the default, so that chance decides in which tick an event is drawn.
            e->mFrequency = 60.0f;
            events.push_back(e);
        }
        std::string log;
        for (int tick = 0; tick < 2000; ++tick) {
            std::vector<size_t> before;
            // Comparing the sizes before and after the step shows who was asked. The log gets a
            // letter for each such event and a semicolon per tick, so ";;A;" means that the first
            // event was asked in the third tick. Letters within a tick follow the list, not the
            // order of asking.
            for (auto* e : events) before.push_back(e->mStarts.size());
            Step();
            for (size_t i = 0; i < events.size(); ++i)
                if (events[i]->mStarts.size() != before[i]) log += char('A' + i);
            log += ';';
        }
        return log;
    };
    const std::string first = run();
    // The second run goes through Begin again, which restores the seed; without that the draws
    // would carry on from where the first run ended.
    EXPECT_EQ(first, run());
    // The picks of the first 600 ticks as "tick:event" (the golden record of seed 1234).
    std::string picks;
    int tick = 0;
    for (char c : first) {
        if (c == ';') {
            // A semicolon closes a tick, so the number before a letter is the count of ticks
            // already over: "5:A" is a pick in the sixth step.
            if (++tick >= 600) break;
            continue;
        }
        picks += std::to_string(tick) + ":" + c + " ";
    }
    // Any change in the number or order of random draws per step, in the order of the events or in
    // their frequency shifts this record, even when the rules still hold.
    EXPECT_EQ(picks, "5:A 37:A 85:B 229:A 230:B 232:E 312:C 313:B 358:B 454:E 491:D 511:C 555:C 568:C ");
    EXPECT_NE(first.find_first_of("ABCDE"), std::string::npos) << "something was drawn";
}

// --- Finish ----------------------------------------------------------------------------------

TEST_F(SchedulerTest, ASuccessBooksItsScoreHalvedWhileTheDeathCountdownRuns) {
    Begin();
    SchedulerTestEvent* e = Add(u"EFPA");
    freeplay.mPoints = 100;
    e->SetRunning();
    // A countdown that is running halves the score, and whole-number division drops the rest: 7
    // becomes 3.
    e->mDeathCountdown = 3.0f;
    // Cleared before each finish, so that the lines found belong to that finish alone.
    freeplayDisplay.log.clear();
    e->Finish(true, true);
    EXPECT_EQ(freeplay.mPoints, 103) << "7 halved and cut";
    EXPECT_TRUE(freeplayDisplay.Has("ticker ID_FREEPLAY_POINTS 3 ID_EFPA"));
    EXPECT_TRUE(freeplayDisplay.Has("points 103"));
    EXPECT_TRUE(freeplayDisplay.Has("sample mod:Audio/FX/misc/points.wav"));
    EXPECT_TRUE(freeplayDisplay.Has("blink 0 10"));
    EXPECT_EQ(freeplay.mSuccessStreak, 1);

    e->SetRunning();
    freeplayDisplay.log.clear();
    // The second argument governs the ticker line. Without it the points are still booked, 103 +
    // 7, and the countdown set for the first run no longer has an effect.
    e->Finish(true, false);
    EXPECT_EQ(freeplay.mPoints, 110) << "the whole score without the countdown";
    EXPECT_FALSE(freeplayDisplay.Has("ticker ID_FREEPLAY_POINTS 7 ID_EFPA")) << "not announced";

    e->SetRunning();
    freeplayDisplay.log.clear();
    e->Finish(false, true);
    EXPECT_EQ(freeplay.mPoints, 110);
    EXPECT_TRUE(freeplayDisplay.Has("ticker ID_FREEPLAY_EVENT_FAILED 0 ID_EFPA"));
    EXPECT_TRUE(freeplayDisplay.Has("sample mod:Audio/FX/misc/failed.wav"));
    // A failure costs no points but ends the streak begun above.
    EXPECT_EQ(freeplay.mSuccessStreak, 0);
}

// An event that its own watch (its per-tick update) ends once the test says how.
class WatchedTestEvent : public SchedulerTestEvent {
public:
    using SchedulerTestEvent::SchedulerTestEvent;
    void Update() override {
        // The check for running makes the event finish once, however many ticks follow. An outcome
        // of 0 lets it go on, 1 finishes it as a success and 2 as a failure.
        if (IsRunning() && mOutcome != 0) Finish(mOutcome == 1, true);
    }
    int mOutcome = 0; // 1 solved, 2 lost
};

TEST_F(SchedulerTest, TheTickRatesWhatAnEventsOwnWatchEndsInPointsOrMoneyByMode) {
    // In the static campaign (mode 2) money instead of points; a twentieth of it once the
    // campaign's quest is done (no task left open).
    const struct {
        // The rows follow from a score of 7 and a resolve value of 2500. Points are 7 or, halved,
        // 3. In mode 2 the money is 2500, halved 1250, or 2500 / 20 = 125 with no quest open. A
        // failure gains nothing in any mode shown.
        int mode;
        int outcome;
        bool dying, questOpen;
        int32_t points, money; // gained
        const char* ticker;
    } cases[] = {{0, 1, false, false, 7, 0, "ticker ID_FREEPLAY_POINTS 7 ID_EFPW"},
                 {0, 1, true, false, 3, 0, "ticker ID_FREEPLAY_POINTS 3 ID_EFPW"},
                 {0, 2, false, false, 0, 0, "ticker ID_FREEPLAY_EVENT_FAILED 0 ID_EFPW"},
                 {1, 2, true, false, 0, 0, "ticker ID_FREEPLAY_EVENT_FAILED 0 ID_EFPW"},
                 {2, 1, false, true, 0, 2500, "ticker ID_CAMP_CREDITS 2500 ID_EFPW"},
                 {2, 1, true, true, 0, 1250, "ticker ID_CAMP_CREDITS 1250 ID_EFPW"},
                 {2, 1, false, false, 0, 125, "ticker ID_CAMP_CREDITS 125 ID_EFPW"},
                 {2, 2, false, true, 0, 0, "ticker ID_FREEPLAY_EVENT_FAILED 0 ID_EFPW"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " outcome " << c.outcome << " dying "
                                        << c.dying << " quest open " << c.questOpen);
        Begin(c.mode);
        // With no task in the list the quest counts as done, which is what brings the payment down
        // to a twentieth.
        freeplay.mMissionSection.mQuestTasks.clear();
        if (c.questOpen) {
            EFPQuestTask task;
            task.mType = 3;
            // Names another class, so the success of the tested event cannot complete the quest
            // and change its own payment.
            task.mEventId = u"EFPOther";
            task.mEventNumber = 1;
            freeplay.mMissionSection.mQuestTasks.push_back(task);
        }
        auto* event = new WatchedTestEvent(u"EFPW");
        event->mResolveValue = 2500;
        freeplay.mEvents.emplace_back(event);
        // The scheduler of the tick starts it; the event runs on for a while.
        for (int i = 0; i < 5; ++i) freeplay.Update();
        ASSERT_TRUE(event->IsRunning());
        // The gains are measured from here, so the test does not depend on what the session starts
        // with.
        const int32_t points = freeplay.GetPoints(), money = freeplay.GetMoney();
        if (c.dying) event->mDeathCountdown = 30.0f;
        freeplayDisplay.log.clear();
        // Set just before the single tick that has to notice the end, finish the event and book
        // the result.
        event->mOutcome = c.outcome;
        freeplay.Update();
        EXPECT_FALSE(event->IsRunning());
        EXPECT_EQ(freeplay.GetPoints() - points, c.points);
        EXPECT_EQ(freeplay.GetMoney() - money, c.money);
        EXPECT_TRUE(freeplayDisplay.Has(c.ticker)) << testing::PrintToString(freeplayDisplay.log);
        EXPECT_TRUE(freeplayDisplay.Has(c.outcome == 1 ? "sample mod:Audio/FX/misc/points.wav"
                                                       : "sample mod:Audio/FX/misc/failed.wav"));
        // The display gets the new total, not the gain. Mode 2 is left out because it pays in
        // money.
        if (c.outcome == 1 && c.mode != 2)
            EXPECT_TRUE(freeplayDisplay.Has("points " + std::to_string(points + c.points)));
    }
}

TEST_F(SchedulerTest, EachFinishedEventRaisesTheRunningLimitAndTheLastStepWaitsForEventThree) {
    Begin();
    SchedulerTestEvent* e = Add(u"EFPA");
    freeplay.mMaxRunningEvents = 1;
    // Starts the numbering at 0, because the limit's last step depends on the number of the
    // finished event.
    freeplay.mNextEventNumber = 0;
    // Beginning at 1, events 0 and 1 raise the limit to 2 and 3. Event 2 leaves it at 3, event 3
    // lifts it to 4, and event 4 changes nothing more.
    const int expected[] = {2, 3, 3, 4, 4};
    for (int want : expected) {
        e->SetRunning(); // numbers 0, 1, 2, 3, 4
        // A failed event raises the limit too; success is not needed.
        e->Finish(false, false);
        EXPECT_EQ(freeplay.mMaxRunningEvents, want);
    }
    Begin(2);
    e = Add(u"EFPA");
    freeplay.mMissionSection.mConcurrentEvents = 1;
    freeplay.mMissionSection.mFinalConcurrentEvents = 2;
    for (int i = 0; i < 3; ++i) {
        e->SetRunning();
        // One success and two failures. The first step reaches the final count of 2, and the
        // others must not go past it.
        e->Finish(i == 0, false);
    }
    EXPECT_EQ(freeplay.mMissionSection.mConcurrentEvents, 2) << "never beyond the final count";
}

TEST_F(SchedulerTest, ACampaignSuccessPaysMoneyAndCountsDownItsTask) {
    Begin(2);
    SchedulerTestEvent* e = Add(u"EFPA");
    e->mResolveValue = 1000;
    EFPQuestTask task;
    task.mType = 3;
    // Written in small letters on purpose: the task has to match the class name without regard to
    // case.
    task.mEventId = BLWString(u"efpa");
    task.mEventNumber = 1;
    freeplay.mMissionSection.mQuestTasks.push_back(task);
    freeplay.SetMoney(500);
    e->SetRunning();
    // A countdown at exactly 0 still counts as running, so the 1000 is halved and 500 + 500 gives
    // 1000.
    e->mDeathCountdown = 0.0f;
    e->Finish(true, true);
    EXPECT_EQ(freeplay.GetMoney(), 1000) << "halved";
    EXPECT_TRUE(freeplayDisplay.Has("ticker ID_CAMP_CREDITS 500 ID_EFPA"));
    // The task's number is what is left to do. It falls from 1 to 0, and at 0 the task is marked
    // as fulfilled.
    EXPECT_EQ(freeplay.mMissionSection.mQuestTasks[0].mEventNumber, 0);
    EXPECT_TRUE(freeplay.mMissionSection.mQuestTasks[0].mFulfilled);
    EXPECT_TRUE(freeplayDisplay.Has("blink 1 10"));
    freeplay.mCampaignSolved = true;
    e->SetRunning();
    // The full 1000 applies this time, not the half, and 5 % of it adds 50.
    e->Finish(true, false);
    EXPECT_EQ(freeplay.GetMoney(), 1050) << "a solved campaign pays 5 %";
}

TEST_F(SchedulerTest, AHostTellsItsClientsOfAnnouncementsScoresAndResults) {
    Begin();
    game->SetSessionType(3);
    SchedulerTestEvent* e = Add(u"EFPA");
    // The queue may already hold messages, so positions are counted from its present length.
    const size_t queued = game->GetClientQueue().size();
    freeplay.TriggerEvent(e, VisVector_cl(5, 6, 0), nullptr);
    ASSERT_EQ(game->GetClientQueue().size(), queued + 1);
    // The queue holds messages by their base class. The cast gives null for another class, so the
    // check that follows must stand before the fields are read.
    auto* shown = dynamic_cast<MPShowFreeplayEvent*>(game->GetClientQueue().back().get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->mNumber, e->GetSequenceNumber());
    // No focus object was given, and the message carries 0 for that.
    EXPECT_EQ(shown->mObjectId, 0);
    EXPECT_EQ(std::string(shown->mName.GetText()), "ID_EFPA");
    const int32_t number = e->GetSequenceNumber();
    e->Finish(true, true);
    ASSERT_EQ(game->GetClientQueue().size(), queued + 3);
    // The order is part of what is tested: the score goes out first, then the result of the event.
    auto* score = dynamic_cast<MPFreeplayScore*>(game->GetClientQueue()[queued + 1].get());
    auto* finish = dynamic_cast<MPFinishFreeplayEvent*>(game->GetClientQueue()[queued + 2].get());
    ASSERT_NE(score, nullptr);
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(score->mScore, freeplay.mPoints);
    EXPECT_EQ(score->mPoints, 7);
    EXPECT_EQ(finish->mNumber, number);
    EXPECT_TRUE(finish->mSuccess);
    EXPECT_EQ(finish->mPoints, 7);
    e->SetRunning();
    e->Finish(false, false);
    // Directly behind the earlier three, so making the event run again queued nothing itself. The
    // failure is sent although it was not to be announced.
    EXPECT_NE(dynamic_cast<MPShowFreeplayEventFailedEvent*>(game->GetClientQueue()[queued + 3].get()),
              nullptr);
    game->SetSessionType(0);
}

TEST_F(SchedulerTest, AClientShowsTheHostsAnnouncementAndResult) {
    Begin();
    // The arguments are event number, position, object identifier and name; the display's entry
    // puts the object before the number, "12 4".
    freeplay.ShowAnnouncedEvent(4, VisVector_cl(7, 8, 0), 12, BLWString(u"ID_FIRE"));
    EXPECT_EQ(freeplay.mAnnouncedCount, 1);
    EXPECT_TRUE(freeplayDisplay.Has("minimap 7 8"));
    EXPECT_TRUE(freeplayDisplay.Has("entry ID_FIRE 12 4"));
    freeplay.ShowEventResult(4, true, 30);
    EXPECT_TRUE(freeplayDisplay.Has("result 4 1 30"));
    EXPECT_TRUE(freeplayDisplay.Has("sample mod:Audio/FX/misc/points.wav"));
    // Number 5 was never announced here, and the failure sound is played all the same.
    freeplay.ShowEventResult(5, false, 0);
    EXPECT_TRUE(freeplayDisplay.Has("sample mod:Audio/FX/misc/failed.wav"));
}

} // namespace

namespace {

TEST_F(SchedulerTest, TheCountsOfAnEventsPersonsAndDismissingThoseStandingFree) {
    Begin();
    auto add = [this](int32_t event, int32_t life) {
        auto* p = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
        // The first saved number ties a person to an event, and the counts below go by it.
        p->mSavedInts[0] = event;
        p->mLifeState = life;
        return p;
    };
    EPerson* healthy = add(6, EPerson::kHealthy);
    add(6, EPerson::kInjured);
    add(6, EPerson::kDead);
    add(7, EPerson::kDead);
    EXPECT_EQ(freeplay.CountTaggedPersons(6), 3);
    // Hurt takes in both the injured and the dead, so it is 2 here, while the dead person tagged 7
    // counts for neither.
    EXPECT_EQ(freeplay.CountHurtPersons(6), 2);
    EXPECT_EQ(freeplay.CountDeadPersons(6), 1);
    EXPECT_EQ(freeplay.CountTaggedPersons(8), 0);

    EXPECT_TRUE(freeplay.RemoveTaggedPersons(6)) << "all stand free";
    EXPECT_GE(healthy->GetActionCount(), 1) << "told to leave";
    EPerson* held = add(9, EPerson::kHealthy);
    // Being held by someone else keeps a person from being sent away.
    held->mHolderId = healthy->GetID();
    EPerson* loose = add(9, EPerson::kHealthy);
    // The answer is false as soon as one person has to stay, yet the others are sent away in the
    // same call.
    EXPECT_FALSE(freeplay.RemoveTaggedPersons(9)) << "one is held elsewhere";
    EXPECT_EQ(held->GetActionCount(), 0);
    EXPECT_GE(loose->GetActionCount(), 1);
    // A script's lock keeps a person where it is.
    EPerson* locked = add(10, EPerson::kHealthy);
    locked->SetLocked(true);
    EXPECT_FALSE(freeplay.RemoveTaggedPersons(10)) << "the locked one stays";
    EXPECT_EQ(locked->GetActionCount(), 0);
    locked->SetLocked(false);
    // The same call works once the lock is gone, so it can be repeated until it answers true. The
    // single action shows that the refused attempt left nothing behind.
    EXPECT_TRUE(freeplay.RemoveTaggedPersons(10));
    EXPECT_EQ(locked->GetActionCount(), 1);
}

// A game recorded for the others hears of every person sent away: the push is written to
// the person's action stream; one held elsewhere writes nothing.
TEST_F(SchedulerTest, DismissingARecordedPersonWritesThePushToItsActionStream) {
    Begin();
    // Playing a record back builds the action anew from the stored bytes, which needs the action
    // classes registered.
    RegisterActionClasses();
    auto add = [this](int32_t event) {
        auto* p = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
        p->mSavedInts[0] = event;
        return p;
    };
    EPerson* free = add(11);
    EPerson* held = add(11);
    held->mHolderId = free->GetID();
    // Recording is on just around the call, so the bytes hold what dismissing writes and nothing
    // else. It is switched off inside the function, before the archive the persons were given goes
    // away.
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) {
        for (EPerson* p : {free, held}) p->SetRecording(true, &out);
        EXPECT_FALSE(freeplay.RemoveTaggedPersons(11));
        for (EPerson* p : {free, held}) p->SetRecording(false, nullptr);
    });
    // Played back on a fresh list: the one record gives the person its order to go again.
    free->ClearActions();
    worldtest::ReadStored(bytes, [&](EArchive& in) {
        EXPECT_EQ(ActionRecord::Read(in, GetScene()), ActionRecord::ReadResult::kPushed);
        EXPECT_EQ(ActionRecord::Read(in, GetScene()), ActionRecord::ReadResult::kEnd)
            << "the held one wrote nothing";
    });
    ASSERT_EQ(free->GetActionCount(), 1);
    EXPECT_STREQ(free->GetActionList()->GetFirst()->GetName(), "EActionDeleteOwner");
    EXPECT_EQ(held->GetActionCount(), 0);
}

} // namespace

namespace {

TEST_F(SchedulerTest, AnAnnouncementDrawsAMusicLevelThatWaitsWhileOneIsSet) {
    struct Case {
        float setBefore; // q4_musiclevel before the announcement
        bool setAtOnce;
    };
    for (const Case& c : {Case{0.0f, true}, Case{0.4f, false}}) {
        Begin();
        Add(u"EFPA");
        q4_musiclevel.SetFloat(c.setBefore);
        // Seeds, draws once to learn the level, then seeds again so that the announcement draws
        // the same number. This relies on the level being the first number it takes from os::rand.
        // The result lies between 0.1 and 0.8: a remainder of 3 gives 0.4.
        os::srand(77);
        const float expected = float(os::rand() % 8) * 0.1f + 0.1f;
        os::srand(77);
        freeplay.AnnounceEvent(freeplay.mEvents[0].get(), VisVector_cl(1, 2, 3), nullptr);
        // The drawn level is kept as pending in both cases, even when the variable has already
        // taken it.
        EXPECT_FLOAT_EQ(freeplay.mPendingMusicLevel, expected) << c.setBefore;
        EXPECT_FLOAT_EQ(q4_musiclevel.GetFloat(), c.setAtOnce ? expected : c.setBefore) << c.setBefore;
        // No piece plays here: the step takes the waiting level at once.
        freeplay.UpdateMusicLevel();
        EXPECT_FLOAT_EQ(q4_musiclevel.GetFloat(), expected) << c.setBefore;
        // 0 means that no level is waiting, which is why the next step leaves the variable alone.
        EXPECT_EQ(freeplay.mPendingMusicLevel, 0.0f);
        freeplay.UpdateMusicLevel();
        EXPECT_FLOAT_EQ(q4_musiclevel.GetFloat(), expected) << "nothing waits any more";
    }
    // The console variable is global and outlives the fixture, so it is set back for later tests.
    q4_musiclevel.SetFloat(0.0f);
}

TEST_F(SchedulerTest, TheCountsOfAnEventsDamagedAndBurningVehicles) {
    Begin();
    auto add = [this](int32_t event, bool defective, bool burning) {
        auto* v = static_cast<EVehicle*>(scene->AddActor(new EVehicle(), false));
        // Vehicles carry their event in the same saved number as persons do.
        v->mSavedInts[0] = event;
        v->mDefective = defective;
        v->mBurning = burning;
    };
    add(4, true, false); // a defect alone is no fire
    add(4, false, false);
    add(4, false, true);
    add(5, true, true);
    // Just the defective vehicle counts as damaged; the burning one without a defect does not. The
    // two counts are taken separately, and an event without vehicles gives 0.
    EXPECT_EQ(freeplay.CountDamagedVehicles(4), 1);
    EXPECT_EQ(freeplay.CountBurningVehicles(4), 1);
    EXPECT_EQ(freeplay.CountBurningVehicles(5), 1);
    EXPECT_EQ(freeplay.CountDamagedVehicles(6), 0);
}

} // namespace

namespace {

TEST_F(SchedulerTest, TheConsoleStartsANamedEventNowWhateverTheDrawAndTheWaits) {
    Begin();
    SchedulerTestEvent* placed = Add(u"EFPPlaced");
    SchedulerTestEvent* never = Add(u"EFPNever", 0);
    // Together with tick 0 below, this shuts out the normal way to a start, so it has to be the
    // forced one that works.
    placed->mFrequency = 0.0f;
    freeplay.mTickCount = 0; // still in the first wait
    EXPECT_EQ(freeplay.ForceStartEvent(BLWString(u"efpplaced")), 2) << "names ignore case";
    EXPECT_TRUE(placed->IsRunning());
    EXPECT_EQ(freeplay.mAnnouncedCount, 1);
    // The answers from 0 up are the event's own from Start. The negative ones come from the
    // session: -1 for an event already running, -2 for a name that no event has.
    EXPECT_EQ(freeplay.ForceStartEvent(BLWString(u"EFPPlaced")), -1) << "running already";
    EXPECT_EQ(freeplay.ForceStartEvent(BLWString(u"EFPNever")), 0);
    EXPECT_EQ(never->mStarts.size(), 1u);
    EXPECT_EQ(freeplay.ForceStartEvent(BLWString(u"EFPMissing")), -2);
}

} // namespace

namespace {

// "fpevent" on the console answers every time: the list of events without a name, and for
// a name whether it started, could not start, runs already or is unknown.
TEST_F(SchedulerTest, TheFpeventCommandSaysWhatItDid) {
    Begin();
    Add(u"EFPPlaced");
    Add(u"EFPQuiet", 1);
    Add(u"EFPNever", 0);
    // The running session is global, so it is remembered here and put back at the end.
    EFreeplay* before = EFreeplay::GetRunning();
    auto run = [](const char* line) {
        // Made before the command runs, so that Since returns just the lines this command printed.
        testsupport::ConsoleMark mark;
        GetCommandManager()->Execute(line);
        return mark.Since();
    };
    EFreeplay::SetRunning(nullptr);
    EXPECT_EQ(run("fpevent EFPPlaced"), (std::vector<std::string>{"?fpevent: no free play game is running"}));
    EFreeplay::SetRunning(&freeplay);
    EXPECT_EQ(run("fpevent EFPPlaced"), (std::vector<std::string>{"fpevent: EFPPlaced started"}));
    // The list has the events in the order they were added and depends on the call before it,
    // which left EFPPlaced running.
    EXPECT_EQ(run("fpevent"),
              (std::vector<std::string>{"Usage: fpevent <event> starts the event now; the 3 events:",
                                        "  EFPPlaced (running)", "  EFPQuiet", "  EFPNever"}));
    // One row per answer of a forced start: running already, silent, refused and unknown. The
    // first relies on the start made above.
    const struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"fpevent EFPPlaced", "?fpevent: EFPPlaced is running already"},
        {"fpevent EFPQuiet", "fpevent: EFPQuiet started without an announcement"},
        {"fpevent EFPNever", "!fpevent: EFPNever cannot start now (no place or nobody in town suits it)"},
        {"fpevent EFPMissing", "?fpevent: no event named EFPMissing (\"fpevent\" alone lists them)"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.line), (std::vector<std::string>{c.answer})) << c.line;
    EFreeplay::SetRunning(before);
}

} // namespace
