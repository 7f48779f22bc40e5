/*
 * Checks how a freeplay passes updates, actions, shots and triggers on to its observers: in what
 * order they are asked, which ones are left out and whose answer counts. The test observers write
 * a line into a log held by the fixture on each call, and the tests compare that log with the
 * expected lines. Their answers are plain fields that a test sets beforehand. A callback run
 * inside Update lets a test add or remove observers in the middle of a pass.
 */
#include "Game/freeplay/observers/EFPObserver.h"
#include "Game/objects/EAction.h"
#include "Game/persons/EPerson.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// An observer that writes what it hears into a shared log and answers as told.
class PassTestObserver : public EFPObserver {
public:
    // Type and watched id go to the base class and decide what the observer hears. With a watched
    // id of -1 it is still updated, but actions and shots pass it by.
    PassTestObserver(std::vector<std::string>* log, const char* name, int32_t type, int32_t watched)
        : EFPObserver(type, watched), mLog(log), mName(name) {}
    // The line is logged before the callback runs, so the log keeps the order of the visits even
    // when the callback changes the list. A nonzero answer tells the freeplay that this observer
    // is finished.
    int Update() override {
        mLog->push_back(std::string("update ") + mName);
        if (mOnUpdate) mOnUpdate();
        return mUpdateAnswer;
    }
    int OnActionFinished(const char* action, EActionInfo*) override {
        mLog->push_back(std::string("finished ") + mName + " " + action);
        return mAnswer;
    }
    int OnActionStarting(const char* action, EActionInfo*) override {
        mLog->push_back(std::string("starting ") + mName + " " + action);
        return mAnswer;
    }
    bool OnShot(EGenericObject*, EGenericObject*, const VisVector_cl*) override {
        mLog->push_back(std::string("shot ") + mName);
        return mAgree;
    }
    void OnTrigger(const char*, EGenericObject*) override {
        mLog->push_back(std::string("trigger ") + mName);
    }

    std::vector<std::string>* mLog;
    // Only the pointer is kept, so the text must outlive the observer; the tests pass string
    // literals.
    const char* mName;
    int mUpdateAnswer = 0;
    int mAnswer = 0;
    bool mAgree = true;
    std::function<void()> mOnUpdate;
};

class ObserverPassTest : public FreeplayTest {
protected:
    // The freeplay owns the observer from here on. The returned pointer is for setting answers and
    // is no longer valid once a pass has destroyed the observer.
    PassTestObserver* Add(const char* name, int32_t type, int32_t watched) {
        auto* o = new PassTestObserver(&log, name, type, watched);
        freeplay.AddObserver(o);
        return o;
    }
    EFreeplay freeplay;
    std::vector<std::string> log;
};

// A answers 1 in the first pass and is gone before the second, so it appears once in the log and B
// twice. Adding A marks the watched person with type 5; its end sets the mark back to -1, while
// the 12 set by hand on the other person stays.
TEST_F(ObserverPassTest, AFinishedObserverIsDestroyedInItsFirstPassAndItsMarkCleared) {
    auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    auto* other = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    other->mObserverType = 12;
    PassTestObserver* done = Add("A", 5, person->mID);
    done->mUpdateAnswer = 1;
    Add("B", 6, -1);
    EXPECT_EQ(person->mObserverType, 5);
    freeplay.UpdateObservers();
    freeplay.UpdateObservers();
    EXPECT_EQ(log, (std::vector<std::string>{"update A", "update B", "update B"}));
    EXPECT_EQ(freeplay.GetObserverCount(), 1);
    EXPECT_EQ(person->mObserverType, -1);
    EXPECT_EQ(other->mObserverType, 12) << "no other object's mark is touched";
}

// In the first pass A adds C while B is still to come, so the walk reaches C as well. In the
// second pass C is the last observer when it adds D, and D is left for the next pass.
TEST_F(ObserverPassTest, AnObserverAppendedDuringTheUpdateIsVisitedUnlessTheLastOneAppendedIt) {
    PassTestObserver* a = Add("A", 5, -1);
    PassTestObserver* b = Add("B", 5, -1);
    a->mOnUpdate = [this, a]() {
        a->mOnUpdate = nullptr;
        Add("C", 5, -1);
    };
    freeplay.UpdateObservers();
    EXPECT_EQ(log, (std::vector<std::string>{"update A", "update B", "update C"}));
    log.clear();
    b->mOnUpdate = nullptr;
    // Index 2 is asked for only when three observers exist; C was appended last, so it stands
    // there.
    PassTestObserver* c =
        freeplay.GetObserverCount() == 3 ? static_cast<PassTestObserver*>(freeplay.GetObserver(2)) : nullptr;
    ASSERT_NE(c, nullptr);
    c->mOnUpdate = [this, c]() {
        c->mOnUpdate = nullptr;
        Add("D", 5, -1);
    };
    freeplay.UpdateObservers();
    EXPECT_EQ(log, (std::vector<std::string>{"update A", "update B", "update C"}))
        << "D waits for the next pass";
}

TEST_F(ObserverPassTest, TakingAnObserverOutDuringAPassKeepsTheWalkInPlace) {
    Add("A", 5, -1);
    PassTestObserver* b = Add("B", 6, -1);
    Add("C", 7, -1);
    EFPObserver* taken = nullptr;
    // Removal goes by type, so 5 picks A, which stands before B. If the list closed up at once, C
    // would slide from index 2 to 1 and the walk, moving on to 2, would miss it.
    b->mOnUpdate = [this, &taken]() { taken = freeplay.RemoveObserver(5); };
    freeplay.UpdateObservers();
    EXPECT_EQ(log, (std::vector<std::string>{"update A", "update B", "update C"}));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(freeplay.GetObserverCount(), 2) << "the gap closes after the pass";
    EXPECT_EQ(freeplay.GetObserver(0), b);
    // RemoveObserver hands the observer over to the caller, so the test has to delete it.
    delete taken;
}

TEST_F(ObserverPassTest, FirstNonZeroWinsAndAVetoedShotStopsTheAsking) {
    auto* person = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    PassTestObserver* a = Add("A", 4, 0);
    PassTestObserver* b = Add("B", 4, 0);
    Add("Muted", 4, -1);
    // A's 2 is returned although B would answer 1, and B is not even asked. Once A answers 0, the
    // question goes on to B.
    a->mAnswer = 2;
    b->mAnswer = 1;
    EActionInfo info;
    info.Owner = person;
    EXPECT_EQ(freeplay.OnActionStart("EActionMove", &info), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"starting A EActionMove"}));
    log.clear();
    a->mAnswer = 0;
    EXPECT_EQ(freeplay.OnActionFinished("EActionMove", &info), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"finished A EActionMove", "finished B EActionMove"}));

    log.clear();
    a->mAgree = false;
    EXPECT_FALSE(freeplay.OnShot(nullptr, person, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"shot A"})) << "the veto wins and the rest are not asked";
    a->mAgree = true;
    log.clear();
    EXPECT_TRUE(freeplay.OnShot(nullptr, person, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"shot A", "shot B"})) << "watched -1 hears nothing";
}

TEST_F(ObserverPassTest, EachObserverHearsOnlyTheActionsItsTypeAndObjectRoute) {
    auto* watched = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    auto* stranger = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    Add("Train", 4, 0);
    Add("Own", 5, watched->mID);
    Add("Mob", 11, 0);
    Add("Fest", 13, 0);
    // One action with the observers expected to hear it, in the order they were added. Finishing
    // and starting have separate lists because the routes differ: a finished EActionFightPerson
    // reaches Fest, a starting one does not.
    struct Row {
        const char* action;
        EPerson* owner;
        int32_t target;
        bool training;
        std::vector<std::string> finished;
        std::vector<std::string> starting;
    };
    // The watched person's id serves as the action's target. With it a finished EActionNegotiate
    // reaches Own; with 999 it does not.
    const int32_t w = watched->mID;
    const Row rows[] = {
        {"EActionMove", stranger, -1, false, {"Train"}, {"Train"}},
        {"EActionMove", watched, -1, false, {"Train", "Own"}, {"Train", "Own"}},
        {"EActionMove", stranger, -1, true, {"Train"}, {"Train", "Own", "Mob", "Fest"}},
        {"EActionUse", stranger, -1, false, {"Train", "Own", "Mob", "Fest"}, {"Train", "Own", "Mob", "Fest"}},
        {"EActionCheckVictim", stranger, -1, false, {"Train", "Own", "Mob", "Fest"}, {"Train"}},
        {"EActionNegotiate", stranger, w, false, {"Train", "Own", "Mob", "Fest"}, {"Train", "Own"}},
        {"EActionNegotiate", stranger, 999, false, {"Train", "Mob", "Fest"}, {"Train"}},
        {"EActionFightPerson", stranger, -1, false, {"Train", "Fest"}, {"Train"}},
        {"EActionArrest", stranger, w, false, {"Train"}, {"Train", "Own"}},
        {"EActionUnlinkPerson", stranger, w, false, {"Train", "Own"}, {"Train"}},
    };
    for (const Row& row : rows) {
        // All rows share one freeplay, so the mode is set anew for each and the one training row
        // does not affect those after it.
        freeplay.mTrainingMode = row.training;
        EActionInfo info;
        info.Owner = row.owner;
        info.Data0.SetInt(row.target);
        log.clear();
        freeplay.OnActionFinished(row.action, &info);
        std::vector<std::string> heard;
        // Both "finished " and "starting " are nine characters long, so the name begins at index 9
        // and runs to the next space: in "finished Own EActionMove" that space is at 12, which
        // leaves three characters, Own.
        for (const std::string& line : log) heard.push_back(line.substr(9, line.find(' ', 9) - 9));
        EXPECT_EQ(heard, row.finished) << "finished " << row.action;
        log.clear();
        freeplay.OnActionStart(row.action, &info);
        heard.clear();
        for (const std::string& line : log) heard.push_back(line.substr(9, line.find(' ', 9) - 9));
        EXPECT_EQ(heard, row.starting) << "starting " << row.action << " " << row.training;
    }
}

TEST_F(ObserverPassTest, TriggersReachTypeFourAndTheObjectsObservers) {
    auto* watched = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    Add("Train", 4, 0);
    Add("Own", 5, watched->mID);
    // Same type as Own but watching id 0, so it hears nothing; Train also watches 0 and hears the
    // trigger because of its type 4.
    Add("Other", 5, 0);
    freeplay.OnObjectInTrigger("somewhere", watched);
    EXPECT_EQ(log, (std::vector<std::string>{"trigger Train", "trigger Own"}));
}

} // namespace
