/*
 * Runs EActionList against scripted actions and a recording mission. The hooks the list asks the
 * mission and the events of the actions themselves go into one shared log, so a test can compare
 * the exact order in which asking, updating, aborting and deleting happen. Pushed actions belong
 * to the list, which deletes them, while the mission's queued or fallback answers steer what the
 * list does next. Several tests call back into the list from a running action or a hook, where
 * deletion has to wait until that call has returned.
 */
#include "Game/objects/EActionList.h"

#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace actiontest;

namespace {

using Labels_t = std::vector<std::string>;

class ActionListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mission writes its hook entries into the same log as the actions, which is what
        // makes their relative order testable.
        RegisterTestActions();
        mission.log = &log;
    }

    // The caller gets a bare pointer and owns it until a push succeeds; from then on the list
    // deletes it. Each update hands out the next of the results, so {1, 1} finishes on two updates
    // running.
    ScriptedAction* Make(const std::string& label, std::vector<int32_t> results = {0}) {
        return new ScriptedAction(&log, label, std::move(results));
    }
    // A list of the labelled actions, each returning 0.
    void Fill(EActionList& list, const Labels_t& labels) {
        for (const auto& l : labels) list.Push(kPushAppend, Make(l));
    }
    // For tests where an entry must have been written but its place in the order is not fixed.
    bool Logged(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    // Actions and the mission keep pointers to this log. Lists are locals of the test bodies and
    // die before the fixture, so the deletions they log on the way out still find it alive.
    Log log;
    HookMission mission;
};

// ---- push ----

struct PushCase {
    int mode;
    // Labels in list order, head first.
    Labels_t before;
    Labels_t after;
};

// Mode 0 appends, 1 puts in front, 2 goes behind the first and 3 goes before the last. With a
// single action "before the last" is also the front, so mode 3 turns {A} into {N, A}, while mode 2
// gives {A, N}. Modes 4 and 5 are tried only on an empty list here, because they also remove
// actions and have their own tests below.
TEST_F(ActionListTest, PushModesPlaceTheNewAction) {
    const PushCase cases[] = {
        {0, {"A", "B", "C"}, {"A", "B", "C", "N"}},
        {1, {"A", "B", "C"}, {"N", "A", "B", "C"}},
        {2, {"A", "B", "C"}, {"A", "N", "B", "C"}},
        {3, {"A", "B", "C"}, {"A", "B", "N", "C"}},
        {3, {"A"}, {"N", "A"}},
        {2, {"A"}, {"A", "N"}},
        {0, {}, {"N"}},
        {1, {}, {"N"}},
        {2, {}, {"N"}},
        {3, {}, {"N"}},
        {4, {}, {"N"}},
        {5, {}, {"N"}},
    };
    for (const PushCase& c : cases) {
        EActionList list;
        Fill(list, c.before);
        // Push answers whether an action was inserted, not whether the list changed.
        EXPECT_TRUE(list.Push(c.mode, Make("N")));
        EXPECT_EQ(Labels(list), c.after) << "mode " << c.mode << " on " << c.before.size() << " actions";
    }
}

TEST_F(ActionListTest, PushModesOutsideTheTableInsertNothing) {
    // 6 is the first value past the valid modes 0 to 5, and -1 the first one below them.
    for (int mode : {6, -1, 100}) {
        EActionList list;
        Fill(list, {"A", "B"});
        // A refused push leaves the action with the caller, so it is held here and only lent to
        // the list. Had the list kept it, it would be deleted twice.
        std::unique_ptr<ScriptedAction> n(Make("N"));
        EXPECT_FALSE(list.Push(mode, n.get())) << mode;
        EXPECT_EQ(Labels(list), (Labels_t{"A", "B"})) << mode;
        EXPECT_TRUE(mission.calls.empty());
    }
}

// The interrupting push has two independent halves: emptying the list and inserting the new
// action. With null only the first half happens, and the result is false although the list has
// changed.
TEST_F(ActionListTest, InterruptPushWithoutActionStillInterruptsAndClears) {
    EActionList list;
    Fill(list, {"A", "B"});
    // Set by hand so that A counts as running without an update. B stays unstarted and is
    // therefore deleted without a hook or an abort.
    list.GetFirst()->mStarted = true;
    EXPECT_FALSE(list.Push(kPushInterrupt, nullptr));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(log, (Log{"interrupted:A", "A:abort(1)", "A:deleted", "B:deleted"}));
}

TEST_F(ActionListTest, ReplaceFirstEndsTheFirstWithoutAbortAndOffersTheNewOne) {
    EActionList list;
    Fill(list, {"A", "B"});
    list.GetFirst()->mStarted = true;
    // By this answer Update would keep a finished action in the list; a replacing push asks the
    // hook but does not act on the answer.
    mission.finished.fallback = 1; // the answer does not keep A
    EXPECT_TRUE(list.Push(kPushReplaceFirst, Make("N")));
    EXPECT_EQ(Labels(list), (Labels_t{"N", "B"}));
    EXPECT_EQ(log, (Log{"finished:A", "A:deleted"}));
    log.clear();
    // The replacement is not treated as accepted: it passes the start hook before its first
    // update.
    list.Update();
    EXPECT_EQ(log, (Log{"start:N", "N:update"}));
}

// The finish hook is asked even though A never ran, unlike the interrupt hook, which is asked only
// for started actions. False again means that nothing was inserted.
TEST_F(ActionListTest, ReplaceFirstWithoutActionStillEndsTheFirst) {
    EActionList list;
    Fill(list, {"A", "B"});
    EXPECT_FALSE(list.Push(kPushReplaceFirst, nullptr));
    EXPECT_EQ(Labels(list), (Labels_t{"B"}));
    EXPECT_EQ(log, (Log{"finished:A", "A:deleted"}));
}

// ---- update and the mission's answers ----

TEST_F(ActionListTest, EmptyListAnswersFinishedAndAsksNoHook) {
    EActionList list;
    EXPECT_EQ(list.Update(), kActionFinished);
    EXPECT_TRUE(mission.calls.empty());
}

// Answer 0 accepts the start for good, so the second update runs A without asking. Answer 7 also
// lets A run but does not accept it, so the hook is asked again. A skipped action gets abort(0)
// although it never ran; a stopped list is deleted without any abort, as nothing in it has
// started.
TEST_F(ActionListTest, StartAnswersDecideWhetherTheActionRuns) {
    struct Case {
        int answer;
        int32_t result;
        Log first;     // the log of the first update
        Labels_t left; // the list afterwards
        Log second;    // the log of the next update
    };
    const Case cases[] = {
        // Skip: removed without running and without the end hook; the next is offered next.
        {1, kActionFinished, {"start:A", "A:abort(0)", "A:deleted"}, {"B"}, {"start:B", "B:update"}},
        // Stop: nothing runs, the list is interrupted and cleared.
        {2, kActionClearList, {"start:A", "A:deleted", "B:deleted"}, {}, {}},
        // Any other answer: runs now, asked again next step.
        {7, kActionContinue, {"start:A", "A:update"}, {"A", "B"}, {"start:A", "A:update"}},
        {0, kActionContinue, {"start:A", "A:update"}, {"A", "B"}, {"A:update"}},
    };
    for (const Case& c : cases) {
        // The list of the previous round logged its deletions when it went out of scope, after
        // that round's last clear.
        log.clear();
        // Just one answer is queued, so the hook of the second update gets the fallback answer
        // instead.
        mission.start.queue = {c.answer};
        {
            EActionList list;
            Fill(list, {"A", "B"});
            EXPECT_EQ(list.Update(), c.result) << "answer " << c.answer;
            EXPECT_EQ(log, c.first) << "answer " << c.answer;
            EXPECT_EQ(Labels(list), c.left) << "answer " << c.answer;
            log.clear();
            list.Update();
            EXPECT_EQ(log, c.second) << "answer " << c.answer;
            log.clear();
        }
    }
}

// The action's result picks the outcome: 1 finishes it, 2 interrupts and clears the list, 3
// finishes it and tells the caller to remove the owner. The mission's answer matters only for 1,
// where answering 1 keeps the action; with 3 the same answer changes nothing.
TEST_F(ActionListTest, UpdateResultsActOnTheList) {
    struct Case {
        std::vector<int32_t> results;
        int finishedAnswer;
        int32_t returned;
        Log logged;
        Labels_t left;
    };
    const Case cases[] = {
        {{1}, 0, kActionFinished, {"start:A", "A:update", "finished:A", "A:abort(0)", "A:deleted"}, {"B"}},
        // Kept by the mission: stays first.
        {{1}, 1, kActionFinished, {"start:A", "A:update", "finished:A"}, {"A", "B"}},
        // The owner goes: the end hook is told whatever it answers.
        {{3}, 1, kActionRemoveOwner, {"start:A", "A:update", "finished:A", "A:abort(0)", "A:deleted"}, {"B"}},
        // Clear: A has now run once, so it is asked and aborted; B never started.
        {{2},
         0,
         kActionClearList,
         {"start:A", "A:update", "interrupted:A", "A:abort(1)", "A:deleted", "B:deleted"},
         {}},
        // Unknown results act as 0 and are handed on.
        {{9}, 0, 9, {"start:A", "A:update"}, {"A", "B"}},
        {{0}, 0, kActionContinue, {"start:A", "A:update"}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        log.clear();
        // Set as the fallback, not queued, so it applies however often the hook is asked and is
        // replaced in the next round.
        mission.finished.fallback = c.finishedAnswer;
        EActionList list;
        list.Push(kPushAppend, Make("A", c.results));
        list.Push(kPushAppend, Make("B"));
        EXPECT_EQ(list.Update(), c.returned) << "result " << c.results[0];
        EXPECT_EQ(log, c.logged) << "result " << c.results[0];
        EXPECT_EQ(Labels(list), c.left) << "result " << c.results[0];
        log.clear();
    }
}

// Keeping a finished action withdraws its acceptance, so the next update starts it over from the
// hook. The one queued answer keeps A the first time; the second finish gets the fallback and lets
// A go.
TEST_F(ActionListTest, KeptActionIsOfferedToTheStartHookAgain) {
    mission.finished.queue = {1};
    EActionList list;
    list.Push(kPushAppend, Make("A", {1, 1}));
    list.Update();
    EXPECT_FALSE(list.IsFirstAccepted());
    log.clear();
    EXPECT_EQ(list.Update(), kActionFinished);
    EXPECT_EQ(log, (Log{"start:A", "A:update", "finished:A", "A:abort(0)", "A:deleted"}));
}

TEST_F(ActionListTest, ActionIsMarkedStartedAfterItsFirstUpdate) {
    EActionList list;
    ScriptedAction* a = Make("A");
    // Starts as true so that the later check for false also proves that the callback has run.
    bool startedDuringUpdate = true;
    a->mOnUpdate = [&](ScriptedAction& self) { startedDuringUpdate = self.mStarted; };
    list.Push(kPushAppend, a);
    EXPECT_FALSE(a->mStarted);
    list.Update();
    EXPECT_FALSE(startedDuringUpdate);
    // Reading a after the update is valid only because its result 0 keeps it in the list.
    EXPECT_TRUE(a->mStarted);
    EXPECT_TRUE(list.IsFirstAccepted());
}

// The note that a list was cleared is shared by all lists. A clear of any list during the hook
// therefore stops this update before A runs, since the clear may have removed what the update is
// working on.
TEST_F(ActionListTest, ClearOfAnotherListDuringTheStartHookEndsTheStep) {
    EActionList list, other;
    Fill(list, {"A"});
    Fill(other, {"X"});
    mission.onStart = [&] { other.Clear(); };
    EXPECT_EQ(list.Update(), kActionFinished);
    EXPECT_EQ(log, (Log{"start:A", "X:deleted"}));
    // The note is taken back before Update returns; if it stayed set, it could end a later,
    // unrelated step.
    EXPECT_FALSE(EActionList::WasAnyListCleared());
    mission.onStart = nullptr;
    log.clear();
    list.Update();
    EXPECT_EQ(log, (Log{"A:update"})) << "the start was accepted before the clear";
}

// Zero is the plain answer for each hook: the start is accepted, the finished action is let go and
// the interrupt carries on. A leaves by result 1 with abort(0), B by result 2 with abort(1), and
// the log holds no hook entries at all.
TEST_F(ActionListTest, WithoutMissionEveryHookAnswersZero) {
    SetRunningMission(nullptr);
    EActionList list;
    list.Push(kPushAppend, Make("A", {1}));
    list.Push(kPushAppend, Make("B", {2}));
    EXPECT_EQ(list.Update(), kActionFinished);
    EXPECT_EQ(list.Update(), kActionClearList);
    EXPECT_EQ(log, (Log{"A:update", "A:abort(0)", "A:deleted", "B:update", "B:abort(1)", "B:deleted"}));
    SetRunningMission(&mission);
}

// ---- clearing from inside the running action ----

TEST_F(ActionListTest, ClearFromInsideTheRunningActionWaitsForTheEndOfTheStep) {
    // The clearing is the same in both rounds; debug only decides whether the console reports it.
    for (bool debug : {true, false}) {
        s_debug = debug;
        // Empties the console so that the last line read below cannot stem from the previous
        // round.
        GetConsole()->Clear();
        EActionList list;
        ScriptedAction* a = Make("A");
        bool aliveAfterClear = false;
        a->mOnUpdate = [&](ScriptedAction&) {
            list.Clear();
            // Both actions must still be there right after Clear, because the code running now
            // belongs to A and deleting it would destroy the callback during its own call.
            aliveAfterClear = list.GetCount() == 2;
        };
        list.Push(kPushAppend, a);
        list.Push(kPushAppend, Make("B"));
        log.clear();
        // The step reports continue although the list is empty afterwards. Clear alone neither
        // asks the interrupt hook nor aborts, so the log shows only deletions.
        EXPECT_EQ(list.Update(), kActionContinue);
        EXPECT_TRUE(aliveAfterClear);
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(log, (Log{"start:A", "A:update", "A:deleted", "B:deleted"}));
        const std::string line = scenetest::LastConsoleLine();
        if (debug)
            EXPECT_NE(line.find("Deferred actionlist clear"), std::string::npos) << line;
        else
            EXPECT_EQ(line.find("Deferred actionlist clear"), std::string::npos) << line;
    }
    s_debug = false;
}

TEST_F(ActionListTest, InterruptPushFromInsideKeepsOnlyTheNewAction) {
    EActionList list;
    ScriptedAction* a = Make("A");
    list.Push(kPushAppend, a);
    list.Push(kPushAppend, Make("B"));
    list.Update(); // A has started
    // Installed after the first update, so that A is marked started when the push interrupts it;
    // on its first run neither the hook nor the abort would appear.
    a->mOnUpdate = [&](ScriptedAction&) { list.Push(kPushInterrupt, Make("N")); };
    log.clear();
    EXPECT_EQ(list.Update(), kActionContinue);
    EXPECT_EQ(Labels(list), (Labels_t{"N"}));
    EXPECT_FALSE(list.IsFirstAccepted());
    EXPECT_EQ(log, (Log{"A:update", "interrupted:A", "A:abort(1)", "A:deleted", "B:deleted"}));
    log.clear();
    list.Update();
    EXPECT_EQ(log, (Log{"start:N", "N:update"}));
}

// During a step the old actions cannot be deleted yet, so the list marks the new action as the one
// to keep from. The second push moves that mark from N1 to N2, which dooms N1 together with A,
// while "after", pushed behind the marked action, survives.
TEST_F(ActionListTest, SecondInterruptPushInOneStepMovesTheKeepMark) {
    EActionList list;
    ScriptedAction* a = Make("A");
    a->mOnUpdate = [&](ScriptedAction&) {
        list.Push(kPushInterrupt, Make("N1"));
        list.Push(kPushInterrupt, Make("N2"));
        list.Push(kPushAppend, Make("after"));
    };
    list.Push(kPushAppend, a);
    list.Update();
    EXPECT_EQ(Labels(list), (Labels_t{"N2", "after"}));
    EXPECT_TRUE(Logged("N1:deleted"));
}

// ---- interrupt and removal ----

TEST_F(ActionListTest, InterruptAsksAndAbortsOnlyStartedActions) {
    EActionList list;
    Fill(list, {"A", "B"});
    list.GetFirst()->mStarted = true;
    EXPECT_TRUE(list.Interrupt(true));
    EXPECT_EQ(log, (Log{"interrupted:A", "A:abort(1)"}));
    EXPECT_EQ(Labels(list), (Labels_t{"A", "B"})) << "interrupting deletes nothing by itself";

    log.clear();
    // Interrupting does not reset the started mark, so A is aborted a second time here, while B is
    // passed over again.
    EXPECT_TRUE(list.Interrupt(false));
    EXPECT_EQ(log, (Log{"A:abort(0)"})) << "without asking no hook";
}

// An answer of 1 stops the walk and removes everything up to and including the action asked about.
// C is neither asked nor aborted although it has started, and false tells the caller that actions
// are left.
TEST_F(ActionListTest, InterruptHookAnswerOneEndsTheInterruptAtThatAction) {
    EActionList list;
    Fill(list, {"A", "B", "C"});
    auto* n = list.GetHead();
    n->value->mStarted = true;
    n->next->value->mStarted = true;
    n->next->next->value->mStarted = true;
    // The 0 for A lets the walk go on and the 1 for B ends it. B is still aborted, as the abort
    // does not depend on the answer, and both deletions come only after the walk.
    mission.interrupted.queue = {0, 1};
    EXPECT_FALSE(list.Interrupt(true));
    EXPECT_EQ(Labels(list), (Labels_t{"C"}));
    EXPECT_EQ(log,
              (Log{"interrupted:A", "A:abort(1)", "interrupted:B", "B:abort(1)", "A:deleted", "B:deleted"}));
}

// RemoveAction is the exception among these calls: it deletes even a started action without abort,
// as the last case shows. RemoveAllButFirst works from the tail, so C goes before B. Removals that
// find nothing to remove leave list and log untouched.
TEST_F(ActionListTest, RemovalsCallAbortOnlyOnStartedActions) {
    struct Case {
        const char* what;
        std::function<void(EActionList&)> remove;
        Labels_t before;
        Labels_t started;
        Log logged;
        Labels_t left;
    };
    const Case cases[] = {
        {"all but first",
         [](EActionList& l) { l.RemoveAllButFirst(); },
         {"A", "B", "C"},
         {"C"},
         {"C:abort(0)", "C:deleted", "B:deleted"},
         {"A"}},
        {"all but first of one", [](EActionList& l) { l.RemoveAllButFirst(); }, {"A"}, {"A"}, {}, {"A"}},
        {"second",
         [](EActionList& l) { l.RemoveSecond(); },
         {"A", "B", "C"},
         {"B"},
         {"B:abort(0)", "B:deleted"},
         {"A", "C"}},
        {"second of one", [](EActionList& l) { l.RemoveSecond(); }, {"A"}, {"A"}, {}, {"A"}},
        {"first",
         [](EActionList& l) { l.RemoveFirst(); },
         {"A", "B"},
         {"A"},
         {"A:abort(0)", "A:deleted"},
         {"B"}},
        {"first unstarted", [](EActionList& l) { l.RemoveFirst(); }, {"A", "B"}, {}, {"A:deleted"}, {"B"}},
        {"last",
         [](EActionList& l) { l.RemoveLast(); },
         {"A", "B"},
         {"B"},
         {"B:abort(0)", "B:deleted"},
         {"A"}},
        {"first of none", [](EActionList& l) { l.RemoveFirst(); }, {}, {}, {}, {}},
        {"action",
         [](EActionList& l) { l.RemoveAction(l.GetSecond()); },
         {"A", "B"},
         {"B"},
         {"B:deleted"},
         {"A"}},
    };
    for (const Case& c : cases) {
        EActionList list;
        Fill(list, c.before);
        for (auto* n = list.GetHead(); n; n = n->next) {
            auto* s = static_cast<ScriptedAction*>(n->value);
            s->mStarted = std::find(c.started.begin(), c.started.end(), s->mLabel) != c.started.end();
        }
        // Discards what the previous round's list logged in its destructor.
        log.clear();
        c.remove(list);
        EXPECT_EQ(log, c.logged) << c.what;
        EXPECT_EQ(Labels(list), c.left) << c.what;
        log.clear();
    }
}

// The list deletes only actions it finds among its own nodes. Deleting X here would leave the
// other list with a dangling pointer. Null is accepted and ignored.
TEST_F(ActionListTest, RemoveActionOfAnotherListDoesNothing) {
    EActionList list, other;
    Fill(list, {"A"});
    Fill(other, {"X"});
    list.RemoveAction(other.GetFirst());
    list.RemoveAction(nullptr);
    EXPECT_EQ(Labels(list), (Labels_t{"A"}));
    EXPECT_EQ(Labels(other), (Labels_t{"X"}));
    EXPECT_TRUE(log.empty());
}

TEST_F(ActionListTest, CurrentTypeIdIsTheFirstActionsId) {
    EActionList list;
    // 0 stands for no action; registered classes have ids from 1 up.
    EXPECT_EQ(list.GetCurrentTypeId(), 0);
    list.Push(kPushAppend, new OtherTestAction);
    list.Push(kPushAppend, Make("A"));
    EXPECT_EQ(list.GetCurrentTypeId(), OtherTestAction::GetStaticTypeId());
    list.RemoveFirst();
    EXPECT_EQ(list.GetCurrentTypeId(), ScriptedAction::GetStaticTypeId());
    EXPECT_NE(ScriptedAction::GetStaticTypeId(), OtherTestAction::GetStaticTypeId());
}

// Even a started action gets no abort here. Code that needs aborts or hooks must interrupt or
// remove the actions before the list is destroyed.
TEST_F(ActionListTest, DestructorDeletesWithoutHooksOrAbort) {
    {
        EActionList list;
        Fill(list, {"A", "B"});
        list.Update();
        log.clear();
    }
    EXPECT_EQ(log, (Log{"A:deleted", "B:deleted"}));
    EXPECT_TRUE(mission.calls.size() == 1) << "only the start of A was asked";
}

// ---- the running action leaving its own list ----

TEST_F(ActionListTest, RunningActionReplacedFromInsideIsDeletedAfterItsUpdate) {
    EActionList list;
    ScriptedAction* a = Make("A", {1});
    bool updateReturned = false;
    a->mOnUpdate = [&](ScriptedAction& self) {
        list.Push(kPushReplaceFirst, Make("N"));
        // Still alive here: the deletion waits for the end of this Update.
        self.Note("still alive");
        updateReturned = true;
    };
    list.Push(kPushAppend, a);
    list.Push(kPushAppend, Make("B"));
    // By the time A returns 1, the first action is N. Applying the result would finish N, which
    // has not even started, so the list drops it.
    EXPECT_EQ(list.Update(), kActionContinue) << "its result 1 no longer counts";
    EXPECT_TRUE(updateReturned);
    EXPECT_EQ(log, (Log{"start:A", "A:update", "finished:A", "A:still alive", "A:deleted"}));
    EXPECT_EQ(Labels(list), (Labels_t{"N", "B"}));
}

// Once the action has left the list, results 1 and 2 have nothing to act on: B stays even with 2.
// Result 3 concerns the owner, not the action, and so is still returned.
TEST_F(ActionListTest, RunningActionRemovedByTheInterruptHookKeepsOnlyResultThree) {
    for (int32_t result : {0, 1, 2, 3}) {
        log.clear();
        EActionList list;
        ScriptedAction* a = Make("A", {0, result});
        list.Push(kPushAppend, a);
        list.Push(kPushAppend, Make("B"));
        // The first result, 0, keeps A in the list and marks it started; without that mark
        // Interrupt would pass over A and never ask the hook.
        list.Update();
        a->mOnUpdate = [&](ScriptedAction&) { list.Interrupt(true); };
        mission.interrupted.queue = {1};
        log.clear();
        EXPECT_EQ(list.Update(), result == 3 ? kActionRemoveOwner : kActionContinue) << result;
        EXPECT_EQ(log, (Log{"A:update", "interrupted:A", "A:abort(1)", "A:deleted"})) << result;
        EXPECT_EQ(Labels(list), (Labels_t{"B"})) << result;
    }
}

// ---- node cache ----

TEST_F(ActionListTest, PushAndRemoveReuseCachedNodes) {
    EActionList list;
    for (int i = 0; i < 4; ++i) list.Push(kPushAppend, new OtherTestAction);
    while (!list.IsEmpty()) list.RemoveFirst();
    // The count is static, so it is compared with its value here and not with a fixed number. Each
    // round below needs one node at a time, which the cache can supply.
    const int allocated = EActionList::AllocatedNodeCount();
    for (int i = 0; i < 100000; ++i) {
        list.Push(kPushAppend, new OtherTestAction);
        list.RemoveFirst();
    }
    EXPECT_EQ(EActionList::AllocatedNodeCount(), allocated);
}

TEST_F(ActionListTest, AnEndHookThatSendsTheOwnerOnClearsTheListSafely) {
    // The end hook of the finished action pushes with mode 4 on the same list (interrupt
    // and clear): the finished action goes once, the new one stays.
    for (int32_t result : {kActionFinished, kActionRemoveOwner}) {
        EActionList list;
        Fill(list, {"B"});
        // Puts A in front of B, so A is the action that finishes in the first update.
        list.Push(kPushRunFirst, Make("A", {result}));
        struct SendOn : HookMission {
            int OnActionFinished(const char* action, EActionInfo* info) override {
                // The flag is set before the push, so a nested or later call of this hook cannot
                // push next again. The list owns next after the first push, and a second one would
                // put the same action into it twice.
                if (list && !sent) {
                    sent = true;
                    list->Push(kPushInterrupt, next);
                }
                return HookMission::OnActionFinished(action, info);
            }
            EActionList* list = nullptr;
            EAction* next = nullptr;
            bool sent = false;
        } mission;
        // SetUp connected only the fixture's mission, which this local one hides by name, so the
        // log has to be connected again.
        mission.log = &log;
        mission.list = &list;
        mission.next = Make("N");
        log.clear();
        // The result of the finished action is returned unchanged although its hook has emptied
        // and refilled the list in the meantime.
        EXPECT_EQ(list.Update(), result);
        EXPECT_EQ(Labels(list), Labels_t{"N"}) << result;
        // Both the interrupting push and the normal end of A would delete it; exactly one of them
        // may.
        EXPECT_EQ(std::count(log.begin(), log.end(), "A:deleted"), 1) << result;
        EXPECT_TRUE(Logged("B:deleted")) << result;
        list.Update();
        EXPECT_TRUE(Logged("N:update")) << "the new action runs next";
    }
}

// ---- the info record ----

TEST_F(ActionListTest, HookWritesThroughAPointerInTheInfoRecord) {
    EActionList list;
    ScriptedAction* a = Make("A");
    a->mExposeField = true;
    a->mTargetId = 77;
    list.Push(kPushAppend, a);
    struct Writer : HookMission {
        int OnActionStart(const char* action, EActionInfo* info) override {
            *info->Data1.GetPointerAs<int32_t>() = info->Data0.GetInt() + 1;
            return HookMission::OnActionStart(action, info);
        }
    } writer;
    list.Update();
    EXPECT_EQ(a->mHookValue, 78);
    ASSERT_EQ(writer.calls.size(), 1u);
    EXPECT_EQ(writer.calls[0].name, ScriptedAction::kClassName) << "the class-name constant itself";
    EXPECT_EQ(writer.calls[0].info.Owner, nullptr);
    EXPECT_EQ(writer.calls[0].info.Data2.GetUInt(), 0u);
}

} // namespace
