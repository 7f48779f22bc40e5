// The route finder's searches: one per owner, the frame's work shared by weight,
// polling, cancelling, removal of owners and shapes under running searches, and the save
// game's search table with the local search's whole graph.

#include "Game/common/archive.h"
#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routertarget.h"
#include "platform/engine/vprofiling.h"
#include "re_dodeziz/geometry.h"
#include "support/consolemark.h"
#include "ui/TimeManager.h"

#include "../scene/scenefixture.h"
#include "../scene/scenetestutil.h"
#include "routertestutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

using routertest::Owners;

namespace {

// Leaving z out gives 0. Block relies on this, since it reads only x and y of the point it is
// given and works out its own height.
VisVector_cl RoutefinderSearchesV(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

VisMatrix3x3_cl RoutefinderSearchesHeading(float h) {
    VisMatrix3x3_cl r;
    SetRotationMatrixZ(r, h);
    return r;
}

// The application time as the test sets it; searches advance it as they "work". While
// crawling, every reading is a second later, as on a machine too busy to keep up.
double sNow = 0.0;
// ScopedTestClock does not touch this flag, so the one test that sets it has to clear it again
// after its run. Otherwise the clock would go on crawling in later tests.
bool sCrawling = false;
double TestNow() {
    // The time moves before it is returned, so two readings while crawling differ: from 100 the
    // first reading gives 101 and the second 102.
    if (sCrawling) sNow += 1.0;
    return sNow;
}

// Installs the test clock (fixed step off) and puts the old sources back.
class ScopedTestClock {
public:
    ScopedTestClock() : mSaved(GetAppClockSources()) {
        // The clock starts as a copy of the present sources and only appTime is replaced, so the
        // other sources go on working as they were.
        AppClockSources clock = mSaved;
        clock.appTime = &TestNow;
        SetAppClockSources(clock);
        TimeManager::GetInstance()->SetFixedStep(0.0);
        // Each scope begins at the same time, whatever earlier tests added to sNow. This lets two
        // runs inside one test be compared.
        sNow = 100.0;
    }
    // The sources are global, so TestNow would stay installed for later tests if this did not put
    // the saved ones back.
    ~ScopedTestClock() { SetAppClockSources(mSaved); }

private:
    AppClockSources mSaved;
};

// A search whose work is scripted: each Compute spends `cost` work units (and a second of
// the test clock, as on a machine that crawls), is written down with its budget, and ends
// the search after `calls` calls.
class ScriptedSearch : public ERouterSearch {
public:
    // The log is required, but budgets may be null when a test cares only about the order of
    // calls. Both vectors belong to the test and must outlive the search's last Compute.
    ScriptedSearch(const char* name, int32_t weight, int64_t cost, int calls, std::vector<std::string>* log,
                   std::vector<int64_t>* budgets)
        : ERouterSearch(kLocal), mName(name), mCost(cost), mCalls(calls), mLog(log), mBudgets(budgets) {
        // The base constructor is given only the kind, so the weight a test wants is written over
        // whatever it set. This must happen before InsertSearch, which places the search by its
        // weight.
        mWeight = weight;
    }
    // The budget is recorded but not obeyed. The fixed cost is returned even when it is larger,
    // which lets a test overspend a frame on purpose. The return value is what the router charges
    // against the frame's work.
    int64_t Compute(int64_t budget) override {
        mLog->push_back(mName);
        if (mBudgets) mBudgets->push_back(budget);
        sNow += 1.0;
        // The counter drops before the test, so a search made with 2 calls stays computing after
        // the first (2 to 1) and succeeds in the second (1 to 0).
        if (--mCalls <= 0) mState = kSuccess;
        return mCost;
    }
    // The caller's path is left untouched until the search has succeeded; before that only the
    // state is told.
    int32_t GetPath(ERouterPath& out) override {
        if (mState == kSuccess) out = mPath;
        return mState;
    }

private:
    std::string mName;
    int64_t mCost;
    int mCalls;
    std::vector<std::string>* mLog;
    std::vector<int64_t>* mBudgets;
};

// The route finder is a single shared object, so each test has to start and leave it empty. The
// scene is made anew for each test and holds the actors that own searches and shapes.
class RouterSearchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ERouteFinder::Get().Clear();
        scene = std::make_unique<scenetest::ScopedScene>();
    }
    void TearDown() override {
        // Searches go first, while their owners and the shapes they point to still exist. The
        // second Clear, after the scene is gone, leaves the shared router empty for the next test
        // whatever the scene's removal did to it.
        ERouteFinder::Get().Clear();
        scene.reset();
        ERouteFinder::Get().Clear();
    }

    // Takes half extents, whereas the geometry stores full sizes, hence the doubling:
    // BoxProto(150, 150, 100) makes a box of 300 by 300 by 200.
    EPrototype* BoxProto(float hx, float hy, float hz) {
        EPrototype* p = w.Prototype(w.Type("Solid", 0.0f));
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(2 * hx, 2 * hy, 2 * hz);
        p->GetPhysics().AddBody()->AddGeom(std::move(g));
        return p;
    }
    // The actor is handed to the scene, which deletes it on removal, so a test must not use the
    // pointer after RemoveActor. The role decides the weight of the searches started for this
    // person.
    EPerson* Person(const VisVector_cl& at, int32_t role = EPerson::kRoleSquad) {
        auto* p = new EPerson();
        p->mPrototype = BoxProto(1, 1, 1);
        p->mTerrainClass = ETerrainType::kSquad;
        p->SetTransform(at, RoutefinderSearchesHeading(0));
        (*scene)->AddActor(p, false);
        p->SetRole(role, false);
        return p;
    }
    // Only x and y of the point count. The object is placed at height hz, so a box centred on its
    // origin stands on z 0: the default half height of 100 reaches from 0 to 200.
    EGenericObject* Block(const VisVector_cl& at, float hx, float hy, float hz = 100.0f) {
        auto* o = new EGenericObject(kActorObject);
        o->mPrototype = BoxProto(hx, hy, hz);
        o->SetName(BLWString(u"block"));
        o->SetTransform(RoutefinderSearchesV(at.x, at.y, hz), VisMatrix3x3_cl());
        (*scene)->AddActor(o, false);
        return o;
    }

    // The router's save part written to a file and its bytes.
    std::vector<uint8_t> Save() {
        const std::string path = dir.File("router.sav");
        {
            // The inner block closes the archive before the file is read back; otherwise bytes
            // still held by the writer could be missing.
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            EXPECT_TRUE(ERouteFinder::Get().SerializeTo(out));
        }
        return scenetest::ReadFileBytes(path);
    }
    // Fails when the file cannot be opened or the router refuses its content. The router is not
    // emptied here, so tests cancel or clear their searches first to be sure that what they find
    // afterwards came from the file.
    bool Load(const std::vector<uint8_t>& bytes) {
        const std::string path = dir.File("router.sav");
        scenetest::WriteFileBytes(path, bytes);
        EArchive in;
        return in.OpenRead(path.c_str(), nullptr) && ERouteFinder::Get().SerializeFrom(in);
    }

    Owners w;
    std::unique_ptr<scenetest::ScopedScene> scene;
    scenetest::TempDir dir;
};

// ---- lifecycle ----

TEST_F(RouterSearchesTest, ASecondSearchForAnOwnerReplacesTheFirst) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(RoutefinderSearchesV(0, 0, 0));
    EPointTarget target(RoutefinderSearchesV(1000, 0, 0));
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &target, 0);
    // The first pointer is only checked to exist. Once the second search has started, nothing here
    // reads it again, since the search behind it has been replaced.
    ERouterSearch* first = router.GetSearch(p);
    ASSERT_NE(first, nullptr);
    EPointTarget other(RoutefinderSearchesV(0, 800, 0));
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &other, 0);
    ERouterSearch* second = router.GetSearch(p);
    EXPECT_EQ(router.GetSearchCount(), 1);
    ASSERT_EQ(router.GetActiveSearches().size(), 1u);
    EXPECT_EQ(router.GetActiveSearches()[0], second);
    // The search keeps its own copy of the target.
    EXPECT_NE(second->GetTarget(), &other);
    // An estimate of 0 at (0, 800) shows that the copy was made from the second target; a copy of
    // the first, at (1000, 0), would still be some way off.
    EXPECT_FLOAT_EQ(second->GetTarget()->GetEstimate(RoutefinderSearchesV(0, 800, 0)), 0.0f);
}

TEST_F(RouterSearchesTest, PollingAnswersOnceAFinishedSearch) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(RoutefinderSearchesV(0, 0, 0));
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(p, path), 0) << "no search";

    EPointTarget target(RoutefinderSearchesV(1000, 0, 0));
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &target, 0);
    // No Update has run yet, so the search has had no work. Polling it reports its state and must
    // leave it in place.
    EXPECT_EQ(router.PollSearch(p, path), ERouterSearch::kComputing);
    EXPECT_NE(router.GetSearch(p), nullptr) << "a computing search stays";
    router.Update();
    EXPECT_TRUE(router.GetActiveSearches().empty()) << "finished: out of the active list";
    ASSERT_NE(router.GetSearch(p), nullptr) << "and waiting for its poll";
    EXPECT_EQ(router.PollSearch(p, path), ERouterSearch::kSuccess);
    // With nothing in the way the path is one straight move: a start and an end node, 1000 units
    // apart.
    EXPECT_EQ(path.GetNodeCount(), 2);
    EXPECT_FLOAT_EQ(path.GetLength(), 1000.0f);
    // The successful poll handed over the path and removed the search, so the same question now
    // gets 0, just as for an owner who had no search.
    EXPECT_EQ(router.PollSearch(p, path), 0);
}

TEST_F(RouterSearchesTest, ASearchFinalAtTheStartStillJoinsTheActiveList) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(RoutefinderSearchesV(0, 0, 0));
    EPointTarget here(RoutefinderSearchesV(0, 0, 0));
    // Start and target are the same point, so the search is already successful when it is made,
    // before any Compute.
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &here, 0);
    ASSERT_EQ(router.GetSearch(p)->GetState(), ERouterSearch::kSuccess);
    // A finished search is still put in the active list and is dropped from it by the next Update,
    // as one that ends by computing would be. Code that walks the list must therefore expect
    // searches that are not computing.
    EXPECT_EQ(router.GetActiveSearches().size(), 1u);
    router.Update();
    EXPECT_TRUE(router.GetActiveSearches().empty());
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(p, path), ERouterSearch::kSuccess);
    // Success does not imply a path with nodes: having nowhere to go yields an empty one.
    EXPECT_EQ(path.GetNodeCount(), 0);
}

TEST_F(RouterSearchesTest, CancellingAndRemovingDeleteWithoutReport) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* a = Person(RoutefinderSearchesV(0, 0, 0));
    EPerson* b = Person(RoutefinderSearchesV(0, 500, 0));
    EPointTarget target(RoutefinderSearchesV(1000, 0, 0));
    router.StartLocalSearch(a, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &target, 0);
    router.StartLocalSearch(b, RoutefinderSearchesV(0, 500, 0), RoutefinderSearchesHeading(0), &target, 0);
    router.CancelSearch(a);
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(a, path), 0);
    EXPECT_EQ(router.GetActiveSearches().size(), 1u);
    // The scene removes b (and deletes it): its search goes with it.
    (*scene)->RemoveActor(b);
    EXPECT_EQ(router.GetSearchCount(), 0);
    EXPECT_TRUE(router.GetActiveSearches().empty());
    // Had the active list kept b's deleted search, this Update would run it. The call is here to
    // touch any pointer left behind.
    router.Update();
}

TEST_F(RouterSearchesTest, ClearEmptiesSearchesCounterAndTestCases) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(RoutefinderSearchesV(0, 0, 0));
    EPointTarget target(RoutefinderSearchesV(1000, 0, 0));
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &target, 0);
    // The counter and the test cases are filled by hand, because a search alone would leave both
    // at their empty values and the checks after Clear would prove nothing.
    router.mPathFollowCounter = 7;
    router.mTestCases.emplace_back();
    router.Clear();
    EXPECT_EQ(router.GetSearchCount(), 0);
    EXPECT_TRUE(router.GetActiveSearches().empty());
    EXPECT_EQ(router.mPathFollowCounter, 0);
    EXPECT_TRUE(router.mTestCases.empty());
}

// ---- time slicing ----

TEST_F(RouterSearchesTest, WeightsOrderTheActiveListFirstComeFirstServed) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* animal = Person(RoutefinderSearchesV(0, 0, 0), EPerson::kRoleAnimal);
    EPerson* first = Person(RoutefinderSearchesV(0, 300, 0));
    EPerson* civilian = Person(RoutefinderSearchesV(0, 900, 0), EPerson::kRoleCivilian);
    EPerson* second = Person(RoutefinderSearchesV(0, 600, 0));
    EPointTarget target(RoutefinderSearchesV(2000, 0, 0));
    // The start order is deliberately not the expected order. The two squad members must move
    // ahead of the animal and the civilian, yet keep their own order, first before second.
    for (EPerson* p : {animal, first, civilian, second})
        router.StartLocalSearch(p, p->GetLogicalPosition(), RoutefinderSearchesHeading(0), &target, 0);
    const std::vector<ERouterSearch*> expected = {router.GetSearch(first), router.GetSearch(second),
                                                  router.GetSearch(civilian), router.GetSearch(animal)};
    EXPECT_EQ(router.GetActiveSearches(), expected);
    std::vector<int32_t> weights;
    for (ERouterSearch* s : router.GetActiveSearches()) weights.push_back(s->GetWeight());
    // Squad members weigh 5, the civilian 2 and the animal 1; the list runs from heavy to light.
    EXPECT_EQ(weights, (std::vector<int32_t>{5, 5, 2, 1}));
}

TEST_F(RouterSearchesTest, SharesFollowTheRestOfTheBudgetAfterTheWorkSpent) {
    ScopedTestClock clock;
    ERouteFinder& router = ERouteFinder::Get();
    const int64_t F = ERouteFinder::kFrameWork;
    std::vector<std::string> log;
    std::vector<int64_t> budgets;
    // Started in the order 1, 5, 5; each spends 10 units and needs two frames.
    ScriptedSearch light("1", 1, 10, 2, &log, &budgets);
    ScriptedSearch heavyA("5a", 5, 10, 2, &log, &budgets);
    ScriptedSearch heavyB("5b", 5, 10, 2, &log, &budgets);
    // The router gets bare pointers to objects on the stack. Clear has to run before they go out
    // of scope, or the router would keep pointers to dead searches.
    router.InsertSearch(&light);
    router.InsertSearch(&heavyA);
    router.InsertSearch(&heavyB);
    // A null search is ignored: the count after the first Update is still three.
    router.InsertSearch(nullptr);
    router.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"5a", "5b", "1"}));
    // Each share is the work left, times the search's weight, divided by the weights not yet
    // served. The weights add up to 11, so the first gets F * 5 / 11. It spends 10, leaving F - 10
    // for weights 5 and 1, so the second gets 5 / 6 of that. The last is alone and gets the whole
    // rest, F - 20.
    EXPECT_EQ(budgets, (std::vector<int64_t>{F * 5 / 11, (F - 10) * 5 / 6, F - 20}))
        << "the clock ran three seconds meanwhile: it is not read";
    EXPECT_EQ(router.GetActiveSearches().size(), 3u);
    router.Update();
    EXPECT_TRUE(router.GetActiveSearches().empty()) << "finished searches leave the list";
    router.Clear();

    // A rest too small to share still gives the next search one unit.
    log.clear();
    budgets.clear();
    // This search reports a cost of F - 1 whatever its share was, so exactly one unit is left for
    // the next. What counts is the work reported, not the work offered.
    ScriptedSearch most("most", 5, F - 1, 1, &log, &budgets);
    ScriptedSearch last("last", 1, 1, 1, &log, &budgets);
    router.InsertSearch(&most);
    router.InsertSearch(&last);
    router.Update();
    EXPECT_EQ(budgets, (std::vector<int64_t>{F * 5 / 6, 1}));
    router.Clear();
}

TEST_F(RouterSearchesTest, ABudgetUsedUpByTheFirstSearchStarvesTheRest) {
    ScopedTestClock clock;
    ERouteFinder& router = ERouteFinder::Get();
    const int64_t F = ERouteFinder::kFrameWork;
    std::vector<std::string> log;
    // The cost of F + 1 overdraws the frame, leaving a rest of -1. The frame ends there, so the
    // other two are not called at all, not even with the smallest budget.
    ScriptedSearch greedy("greedy", 5, F + 1, 3, &log, nullptr);
    ScriptedSearch waiting("waiting", 5, 1, 3, &log, nullptr);
    ScriptedSearch small("small", 1, 1, 3, &log, nullptr);
    router.InsertSearch(&greedy);
    router.InsertSearch(&waiting);
    router.InsertSearch(&small);
    router.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"greedy"}));
    EXPECT_EQ(waiting.GetState(), ERouterSearch::kComputing);
    EXPECT_EQ(small.GetState(), ERouterSearch::kComputing);
    // Spending exactly the budget still ends the frame.
    log.clear();
    // Weight 9 puts this search ahead of the three left over from the previous frame. It spends
    // exactly F, so the rest is 0, and that too must stop the loop before greedy is called again.
    ScriptedSearch exact("exact", 9, F, 1, &log, nullptr);
    router.InsertSearch(&exact);
    router.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"exact"}));
    router.Clear();
}

TEST_F(RouterSearchesTest, AFrameOfSeveralStepsGivesTheSearchesTheBudgetOfEach) {
    ScopedTestClock clock;
    ERouteFinder& router = ERouteFinder::Get();
    const int64_t F = ERouteFinder::kFrameWork;
    // The search is alone, so its share is the whole budget of the call: three steps give 3 * F. A
    // step count of 0 or below is treated as one step, so a frame without a step still moves the
    // searches on.
    struct Case {
        int steps;
        int64_t budget;
    } cases[] = {{3, 3 * F}, {1, F}, {0, F}, {-2, F}};
    for (const Case& c : cases) {
        std::vector<std::string> log;
        std::vector<int64_t> budgets;
        ScriptedSearch only("only", 5, 0, 1, &log, &budgets);
        router.InsertSearch(&only);
        router.Update(c.steps);
        ASSERT_EQ(budgets.size(), 1u) << c.steps;
        EXPECT_EQ(budgets[0], c.budget) << c.steps << " steps";
        router.Clear();
    }
}

// The searches waiting their turn raise a step's work, so that a town full of walkers does
// not pile up searches (and their nodes) faster than they end; a few share the plain work.
TEST_F(RouterSearchesTest, ABacklogOfSearchesGetsMoreWorkAStepUpToItsMost) {
    ScopedTestClock clock;
    ERouteFinder& router = ERouteFinder::Get();
    const int64_t F = ERouteFinder::kFrameWork;
    // The pairs sit on both sides of the places where the work changes. They fit one F for each
    // full eight computing searches, at least one and at most five: 15 / 8 gives 1, 16 / 8 gives
    // 2, 39 / 8 gives 4, 40 / 8 gives 5, and 200 is held at 5.
    const std::pair<int, int64_t> cases[] = {{0, F},      {1, F},      {15, F},     {16, 2 * F},
                                             {39, 4 * F}, {40, 5 * F}, {200, 5 * F}};
    for (const auto& [computing, work] : cases) {
        EXPECT_EQ(ERouteFinder::GetStepWork(size_t(computing)), work) << computing;
        // With no search there is nobody to record a budget, so only the formula is checked for 0.
        if (computing == 0) continue;
        // All of equal weight: the first is offered its share of the step's work.
        std::vector<std::string> log;
        std::vector<int64_t> budgets;
        std::vector<std::unique_ptr<ScriptedSearch>> searches;
        // Only the first search records its budget. The later shares depend on what was spent
        // before them, while the first is a plain division of the step's work.
        for (int i = 0; i < computing; ++i) {
            searches.push_back(
                std::make_unique<ScriptedSearch>("s", 5, 1, 1, &log, i == 0 ? &budgets : nullptr));
            router.InsertSearch(searches.back().get());
        }
        router.Update();
        ASSERT_EQ(budgets.size(), 1u);
        // Equal weights cancel out: 16 searches share 2 * F, so the first is offered F / 8; 200
        // share 5 * F, which makes F / 40. The lower bound of 1 matches the one unit a search is
        // offered when its share rounds down to nothing.
        EXPECT_EQ(budgets[0], std::max<int64_t>(1, work / computing)) << computing;
        // Must come before the vector of searches is destroyed at the end of the round, as the
        // router may still list some of them.
        router.Clear();
    }
}

// The frame a search ends in follows from the searches alone: on a machine so busy that
// every clock reading is a second later, the same searches end in the same frames.
TEST_F(RouterSearchesTest, SearchesEndInTheSameFramesHoweverBusyTheMachine) {
    ERouteFinder& router = ERouteFinder::Get();
    std::vector<EPerson*> owners;
    // The owners stand in a column from y -4500 to 4400. Every third is a civilian, so that
    // searches of weight 2 and of weight 5 compete for the work.
    for (int i = 0; i < 90; ++i)
        owners.push_back(Person(RoutefinderSearchesV(0, -4500.0f + 100.0f * float(i), 0),
                                i % 3 == 0 ? EPerson::kRoleCivilian : EPerson::kRoleSquad));
    // Three columns of five blocks, 600 apart from row to row and 300 wide, which leaves gaps of
    // 300. Some searches must go round them and so cost more than others.
    for (int b = 0; b < 5; ++b)
        for (float x : {1000.0f, 3000.0f, 5000.0f})
            Block(RoutefinderSearchesV(x, -1200.0f + 600.0f * float(b)), 150, 150);
    // Plays the same searches from start to end, returning for each owner the frame its search
    // ended in and the length of its path. All finished searches are polled away within the run,
    // so the second run starts from the same router as the first.
    auto play = [&](bool crawling) {
        ScopedTestClock clock;
        std::vector<int> endFrame(owners.size(), -1);
        std::vector<float> length(owners.size(), 0.0f);
        for (EPerson* p : owners) {
            EPointTarget target(RoutefinderSearchesV(6000, p->GetLogicalPosition().y + 150.0f, 0));
            router.StartLocalSearch(p, p->GetLogicalPosition(), RoutefinderSearchesHeading(0), &target, 0);
        }
        // Switched on after the searches are started, so only the frames themselves run on the
        // crawling clock.
        sCrawling = crawling;
        // The limit keeps the test from hanging if a search does not end; such a search keeps the
        // frame number -1 and fails the last check.
        for (int frame = 0; frame < 1000 && !router.GetActiveSearches().empty(); ++frame) {
            router.Update();
            for (size_t i = 0; i < owners.size(); ++i) {
                ERouterPath path;
                const int32_t state = router.PollSearch(owners[i], path);
                // A finished search answers one poll only and gives 0 after it, so each owner's
                // frame and length are written once.
                if (state == 0 || state == ERouterSearch::kComputing) continue;
                EXPECT_EQ(state, ERouterSearch::kSuccess) << i;
                endFrame[i] = frame;
                length[i] = path.GetLength();
            }
        }
        sCrawling = false;
        return std::make_pair(endFrame, length);
    };
    const auto idle = play(false);
    const auto busy = play(true);
    EXPECT_EQ(busy.first, idle.first);
    // The lengths are compared exactly, not within a tolerance: the same work in the same slices
    // must give the same floats.
    EXPECT_EQ(busy.second, idle.second);
    // Without this the test could pass with every search ending in the first frame, where slicing
    // plays no part. Frame 2 means that at least three Updates were needed.
    EXPECT_GE(*std::max_element(idle.first.begin(), idle.first.end()), 2) << "searches sliced over frames";
    EXPECT_EQ(std::count(idle.first.begin(), idle.first.end(), -1), 0) << "every search ended";
}

TEST_F(RouterSearchesTest, UpdateRegistersItsProfilingElementOnce) {
    // Walks the element ids and skips those without an element. It stops after ten hits, which is
    // plenty to show that the name was registered more than once.
    auto count = [] {
        int n = 0;
        for (int id = 0; id < 100000 && n < 10; ++id)
            if (const VisProfilingElement_t* e = VisProfiling_cl::GetElement(id))
                n += e->name == "ERouteFinder::Update";
        return n;
    };
    // Two calls are needed: an element registered anew by each Update would be counted twice.
    ERouteFinder::Get().Update();
    ERouteFinder::Get().Update();
    EXPECT_EQ(count(), 1);
}

// ---- shapes and actors freed under running searches ----

TEST_F(RouterSearchesTest, RemovingAnObstacleUnderARunningSearchLeavesNoPointerToIt) {
    ScopedTestClock clock;
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(RoutefinderSearchesV(0, 0, 0));
    EGenericObject* block = Block(RoutefinderSearchesV(1000, 0), 150, 150);
    EPointTarget beyond(RoutefinderSearchesV(2000, 0, 0));
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &beyond, 0);
    auto* search = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    // A few items: the block stops the straight line and corner nodes are made round it.
    for (int i = 0; i < 3; ++i) search->Compute(0);
    ASSERT_EQ(search->GetState(), ERouterSearch::kComputing);
    const ECollisionObject* shape = router.GetObjectShape(block);
    // The id is copied now because the shape is freed further down. After that the nodes can be
    // matched to the block only by number.
    const int32_t shapeId = shape->GetID();
    int corners = 0;
    for (const auto& [id, node] : search->GetNodes()) corners += node->mShape == shape;
    // If no node pointed to the block yet, removing it would have nothing to clear and the checks
    // below would pass for no reason.
    ASSERT_GT(corners, 0);

    (*scene)->RemoveActor(block); // frees the block's shapes
    for (const auto& [id, node] : search->GetNodes()) {
        // The block was the only obstacle, so after its removal no node may hold a shape pointer.
        EXPECT_EQ(node->mShape, nullptr) << id;
        if (node->mShapeId == shapeId) {
            // The pointer is cleared, but the shape id and corner index remain, so the node can
            // still be told apart from others.
            EXPECT_GE(node->mIndex, 0) << "the key stays";
        }
    }
    // ASan: finishing the search touches no freed shape.
    router.Update();
    while (search->GetState() == ERouterSearch::kComputing) search->Compute(routertest::kWholeSearch);
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(p, path), ERouterSearch::kSuccess);
}

TEST_F(RouterSearchesTest, MergingAndRefreshingShapesUnderARunningSearchAreSafe) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(RoutefinderSearchesV(0, 0, 0));
    EGenericObject* block = Block(RoutefinderSearchesV(1000, 0), 150, 150);
    EPointTarget beyond(RoutefinderSearchesV(2000, 0, 0));
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &beyond, 0);
    auto* search = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    for (int i = 0; i < 3; ++i) search->Compute(0);
    // Kept for comparison only. RefreshObject replaces the shape, so this pointer must not be
    // followed afterwards.
    const ECollisionObject* old = router.GetObjectShape(block);
    ASSERT_NE(router.RefreshObject(block), nullptr);
    for (const auto& [id, node] : search->GetNodes()) EXPECT_NE(node->mShape, old);
    // Merging boxes may also replace shapes the search knows, so it is done before the search goes
    // on to its end.
    router.OptimizeBoxes();
    while (search->GetState() == ERouterSearch::kComputing) search->Compute(routertest::kWholeSearch);
    EXPECT_EQ(search->GetState(), ERouterSearch::kSuccess);
}

// ---- saved form ----

TEST_F(RouterSearchesTest, AnEmptyRouterSavesItsCounterAndNoSearch) {
    ERouteFinder& router = ERouteFinder::Get();
    router.mPathFollowCounter = 3;
    const std::vector<uint8_t> bytes = Save();
    // Clear sets the counter back to 0, so the 3 seen after loading can only have come from the
    // file.
    router.Clear();
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(router.mPathFollowCounter, 3);
    EXPECT_EQ(router.GetSearchCount(), 0);
    // After the file's tag flag and empty header (5 bytes): the counter and the count.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
}

TEST_F(RouterSearchesTest, AFinishedUnpolledSearchIsRestoredIntoTheMapOnly) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(RoutefinderSearchesV(0, 0, 0));
    EPointTarget target(RoutefinderSearchesV(1000, 0, 0));
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &target, 0);
    router.Update();
    const std::vector<uint8_t> bytes = Save();
    router.CancelSearch(p);
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(router.GetSearchCount(), 1);
    // Only computing searches go back into the active list. This one has its result and only waits
    // for its owner's poll.
    EXPECT_TRUE(router.GetActiveSearches().empty());
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(p, path), ERouterSearch::kSuccess);
    EXPECT_FLOAT_EQ(path.GetLength(), 1000.0f);
}

TEST_F(RouterSearchesTest, ReadingDropsSearchesOfMissingOwnersAndRefusesUnknownKinds) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(RoutefinderSearchesV(0, 0, 0));
    EPerson* q = Person(RoutefinderSearchesV(0, 400, 0));
    EPointTarget target(RoutefinderSearchesV(1000, 0, 0));
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &target, 0);
    router.StartLocalSearch(q, RoutefinderSearchesV(0, 400, 0), RoutefinderSearchesHeading(0), &target, 0);
    std::vector<uint8_t> bytes = Save();
    router.CancelSearch(p);
    router.CancelSearch(q);
    (*scene)->RemoveActor(p);
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(router.GetSearchCount(), 1) << "the search of the missing owner is read and dropped";
    ASSERT_NE(router.GetSearch(q), nullptr);
    EXPECT_EQ(router.GetActiveSearches().size(), 1u);
    router.Clear();

    // The first search's type code (after the file's 5 bytes, counter, count and owner
    // id) made unknown.
    const size_t at = 5 + 3 * 4;
    // Guards the offset: if the layout before the type code changes, the test stops here instead
    // of damaging some other field.
    ASSERT_EQ(bytes[at], 1);
    for (uint8_t code : {uint8_t(0), uint8_t(4), uint8_t(0xff)}) {
        std::vector<uint8_t> bad = bytes;
        bad[at] = code;
        testsupport::ConsoleMark mark;
        EXPECT_FALSE(Load(bad)) << int(code);
        EXPECT_TRUE(mark.Since().empty()) << "no message for an unknown kind";
        // A refused load may have read something before it failed, so the router is emptied before
        // the next code is tried.
        router.Clear();
    }
}

TEST_F(RouterSearchesTest, ASavedComputingSearchResumesToTheSamePath) {
    ScopedTestClock clock;
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(RoutefinderSearchesV(0, 0, 0));
    Block(RoutefinderSearchesV(1000, 0), 150, 150);
    Block(RoutefinderSearchesV(1400, 300), 100, 100);
    EPointTarget beyond(RoutefinderSearchesV(2200, 100, 0));

    // The whole run in one go.
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &beyond, 0);
    // Compute is called directly with a budget for the whole search, so this reference run does
    // not depend on how frames are shared.
    router.GetSearch(p)->Compute(routertest::kWholeSearch);
    ERouterPath whole;
    ASSERT_EQ(router.PollSearch(p, whole), ERouterSearch::kSuccess);
    const auto* uninterrupted = &whole;

    // The same search stopped after a few items, saved, dropped and read back.
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &beyond, 0);
    auto* running = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    for (int i = 0; i < 4; ++i) running->Compute(0);
    ASSERT_EQ(running->GetState(), ERouterSearch::kComputing);
    // Open items must remain, or there would be nothing to resume and the two paths would match
    // trivially.
    ASSERT_FALSE(running->GetOpenList().empty());
    // The nodes are ordered by id, so the last one has the largest.
    const int32_t largestId = running->GetNodes().rbegin()->first;
    const int32_t iterations = running->GetIterations();
    const std::vector<uint8_t> bytes = Save();
    router.CancelSearch(p);
    ASSERT_TRUE(Load(bytes));
    auto* resumed = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->GetIterations(), iterations);
    EXPECT_EQ(resumed->GetBlockingShape(), -1);
    // The same as asking for at least largestId: the counter for new nodes must not fall behind
    // the ids in the file.
    EXPECT_GT(ERouterLocalSearch::GetLastNodeId(), largestId - 1);
    // Only the sizes are compared. This shows that no record was lost or added on the way through
    // the file.
    EXPECT_EQ(Save().size(), bytes.size()) << "read back, the search writes the same form";
    resumed->Compute(routertest::kWholeSearch);
    ERouterPath after;
    ASSERT_EQ(router.PollSearch(p, after), ERouterSearch::kSuccess);
    // The same chain of moves. Curves are stored in whole units, so the moves validated
    // before the save come back with their control points rounded: their end headings may
    // differ by a little, everything else is the same.
    ASSERT_EQ(after.GetNodeCount(), uninterrupted->GetNodeCount());
    for (int i = 0; i < after.GetNodeCount(); ++i) {
        const ERouterPathNode& a = after.GetNode(i);
        const ERouterPathNode& b = uninterrupted->GetNode(i);
        EXPECT_EQ(a.mPosition.x, b.mPosition.x) << i;
        EXPECT_EQ(a.mPosition.y, b.mPosition.y) << i;
        EXPECT_EQ(a.mGear, b.mGear) << i;
        EXPECT_NEAR(a.mHeading, b.mHeading, 0.01f) << i;
        EXPECT_NEAR(a.mDistance, b.mDistance, 1.0f) << i;
    }
}

TEST_F(RouterSearchesTest, NodesMadeAfterLoadingNeverReuseALoadedId) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(RoutefinderSearchesV(0, 0, 0));
    Block(RoutefinderSearchesV(1000, 0), 150, 150);
    EPointTarget beyond(RoutefinderSearchesV(2000, 0, 0));
    router.StartLocalSearch(p, RoutefinderSearchesV(0, 0, 0), RoutefinderSearchesHeading(0), &beyond, 0);
    auto* running = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    for (int i = 0; i < 2; ++i) running->Compute(0);
    std::vector<uint8_t> bytes = Save();
    router.CancelSearch(p);
    ASSERT_TRUE(Load(bytes));
    auto* loaded = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    std::set<int32_t> loadedIds;
    for (const auto& [id, node] : loaded->GetNodes()) loadedIds.insert(id);
    while (loaded->GetState() == ERouterSearch::kComputing) {
        // A snapshot of the ids seen before this step, so that the nodes it adds can be told from
        // the older ones.
        const std::set<int32_t> before = loadedIds;
        // A budget of 0 still lets the search take a small step. The loop depends on that to end,
        // and the small steps let each batch of new nodes be checked by itself.
        loaded->Compute(0);
        if (loaded->GetState() != ERouterSearch::kComputing) break;
        for (const auto& [id, node] : loaded->GetNodes())
            if (!before.count(id)) {
                // Stricter than being unused: a new id must lie above the largest one so far,
                // which holds only if loading moved the id counter past the ids in the file.
                EXPECT_GT(id, *before.rbegin()) << "a new node reuses a loaded id";
            }
        for (const auto& [id, node] : loaded->GetNodes()) loadedIds.insert(id);
    }
}

} // namespace

// ---- the local search's own saved form, damaged ----

namespace {

// Where the parts of a computing local search's form begin, found by walking the form
// with the record readers.
struct FormMap {
    // Byte offsets from the start of the file. They are measured for the form at hand, since nodes
    // and items vary in length with their neighbours and curves.
    size_t firstNode = 0, firstItem = 0, firstItemEnd = 0, firstApNodeId = 0, firstMove = 0, reached = 0,
           box = 0;
    // Lets the second curve of the first item be found from the item's end. It takes one byte for
    // the degree and six for each of its degree + 1 points, so a curve of degree 3 begins 25 bytes
    // before the end.
    int32_t firstItemCurve2Degree = 0;
};

// The search is made directly instead of through the router, and so is owned by the fixture. Its
// form is written alone, without the router's counter, count and owner id.
class LocalFormTest : public RouterSearchesTest {
protected:
    // A person's search round two blocks, stopped after a few items.
    void SetUp() override {
        // Must come first: the person and the blocks below need the scene that the base makes.
        RouterSearchesTest::SetUp();
        p = Person(RoutefinderSearchesV(0, 0, 0));
        Block(RoutefinderSearchesV(1000, 0), 150, 150);
        Block(RoutefinderSearchesV(1400, 300), 100, 100);
        target = std::make_unique<EPointTarget>(RoutefinderSearchesV(2200, 100, 0));
        search = std::make_unique<ERouterLocalSearch>(p, RoutefinderSearchesV(0, 0, 0),
                                                      RoutefinderSearchesHeading(0), target.get(), 0);
        for (int i = 0; i < 4; ++i) search->Compute(0);
        ASSERT_EQ(search->GetState(), ERouterSearch::kComputing);
        path = dir.File("local.sav");
        {
            EArchive out;
            ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            ASSERT_TRUE(search->SerializeTo(out));
        }
        bytes = scenetest::ReadFileBytes(path);
        // Needs bytes to be filled already, as the offsets are worked out from their total length.
        Walk();
    }
    void TearDown() override {
        // The search refers to the person and to shapes of the blocks, so it must go before the
        // base takes the scene down.
        search.reset();
        RouterSearchesTest::TearDown();
    }
    // Repeats the order in which the local search writes its parts and notes the offset at each
    // boundary. When the saved form gains or loses a field, this walk has to change with it, or
    // the damage below would hit the wrong bytes.
    void Walk() {
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        // The archive tells only what is left to read, so the position is the total minus the
        // rest.
        auto at = [&] { return bytes.size() - size_t(in.GetRemainingBytes()); };
        ERouterLocalSearch scratch;
        // The qualified call reads just the part common to all searches and stops where the local
        // search's own data begins.
        ASSERT_TRUE(scratch.ERouterSearch::SerializeFrom(in));
        int32_t v = 0, count = 0;
        for (int i = 0; i < 3; ++i) in.Read(v);
        in.Read(count);
        ASSERT_GT(count, 0);
        map.firstNode = at();
        for (int i = 0; i < count; ++i) {
            SearchNode node;
            ASSERT_TRUE(node.SerializeFrom(in));
        }
        in.Read(v);
        in.Read(count);
        ASSERT_GT(count, 0);
        map.firstItem = at();
        for (int i = 0; i < count; ++i) {
            SearchItem item;
            // Items name their start and target nodes by id. They are looked up in the fixture's
            // live search, which still has the nodes the form was written from.
            ASSERT_TRUE(item.SerializeFrom(in, *search));
            if (i == 0) {
                map.firstItemEnd = at();
                map.firstItemCurve2Degree = item.mCurve2.GetDegree();
            }
        }
        in.Read(count);
        ASSERT_GT(count, 0);
        ApproachPointKey key;
        // Each entry is a key followed by a node id. The first is read outside the loop so that
        // the offset between the two can be noted, and the loop therefore starts at 1.
        ASSERT_TRUE(key.SerializeFrom(in));
        map.firstApNodeId = at();
        in.Read(v);
        for (int i = 1; i < count; ++i) {
            ASSERT_TRUE(key.SerializeFrom(in));
            in.Read(v);
        }
        VisVector_cl position;
        float heading;
        char gear;
        in.Read(position);
        in.Read(heading);
        in.Read(gear);
        in.Read(count);
        ASSERT_GT(count, 0);
        // Noted before the number that precedes each move, so an offset into the first entry has
        // to count those four bytes too.
        map.firstMove = at();
        for (int i = 0; i < count; ++i) {
            SearchMove move;
            in.Read(v);
            ASSERT_TRUE(move.SerializeFrom(in));
        }
        in.Read(count);
        // Each of these entries is a pair of numbers, hence twice the count.
        for (int i = 0; i < 2 * count; ++i) in.Read(v);
        // Points to the count, not to the first key. Cutting the file at reached + 6 therefore
        // keeps the count and two bytes of the first key.
        map.reached = at();
        in.Read(count);
        for (int i = 0; i < count; ++i) ASSERT_TRUE(key.SerializeFrom(in));
        float f;
        bool b;
        for (int i = 0; i < 2; ++i) in.Read(f);
        in.Read(v);
        in.Read(f);
        in.Read(v);
        for (int i = 0; i < 4; ++i) in.Read(b);
        for (int i = 0; i < 3; ++i) in.Read(f);
        map.box = at();
    }
    // Reads the bytes into a fresh search; the console lines it printed.
    bool Read(const std::vector<uint8_t>& b, std::vector<std::string>* lines = nullptr) {
        scenetest::WriteFileBytes(path, b);
        EArchive in;
        testsupport::ConsoleMark mark;
        ERouterLocalSearch fresh;
        const bool ok = in.OpenRead(path.c_str(), nullptr) && fresh.SerializeFrom(in);
        if (lines) *lines = mark.Since();
        return ok;
    }
    static void PutI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
        // Writes the lowest byte first, as the saved form does, whatever the byte order of the
        // machine.
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
    }

    EPerson* p = nullptr;
    std::unique_ptr<EPointTarget> target;
    std::unique_ptr<ERouterLocalSearch> search;
    std::string path;
    std::vector<uint8_t> bytes;
    FormMap map;
};

TEST_F(LocalFormTest, TheFormReadsBackWhole) {
    std::vector<std::string> lines;
    ASSERT_TRUE(Read(bytes, &lines));
    EXPECT_TRUE(lines.empty());
    scenetest::WriteFileBytes(path, bytes);
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    // Read gives back only success and console lines, so the file is read once more into a search
    // that stays here to be compared.
    ERouterLocalSearch back;
    ASSERT_TRUE(back.SerializeFrom(in));
    EXPECT_EQ(back.GetNodes().size(), search->GetNodes().size());
    ASSERT_EQ(back.GetOpenList().size(), search->GetOpenList().size());
    for (size_t i = 0; i < back.GetOpenList().size(); ++i) {
        // The open list is compared slot by slot. Restoring the same items in another order could
        // make the resumed search take them in a different sequence.
        EXPECT_EQ(back.GetOpenList()[i].mPriority, search->GetOpenList()[i].mPriority)
            << "array order, " << i;
        EXPECT_EQ(back.GetOpenList()[i].mTarget->mId, search->GetOpenList()[i].mTarget->mId) << i;
    }
    EXPECT_EQ(back.GetMoves().size(), search->GetMoves().size());
    EXPECT_EQ(back.GetParents(), search->GetParents());
    EXPECT_EQ(back.GetStartNode()->mId, search->GetStartNode()->mId);
    EXPECT_EQ(back.GetBlockingShape(), -1);
    EXPECT_FLOAT_EQ(back.GetChunkLength(), 100.0f);
    EXPECT_FLOAT_EQ(back.GetCornerClearance(), search->GetCornerClearance());
    EXPECT_FLOAT_EQ(back.GetBestDistance(), search->GetBestDistance());
    // Corner nodes find their shape again by its id.
    int shaped = 0;
    for (const auto& [id, node] : back.GetNodes()) {
        // Both searches live in the same scene, so the shape found again by its id must be the
        // very same object.
        EXPECT_EQ(node->mShape, search->FindNode(id)->mShape) << id;
        shaped += node->mShape != nullptr;
    }
    // Makes sure that at least one node with a shape was compared; otherwise the loop could have
    // matched nothing but nulls.
    EXPECT_GT(shaped, 0);
}

TEST_F(LocalFormTest, EachDamageGivesItsText) {
    // One kind of damage and the console lines it must cause. Where two texts are given, the inner
    // record reports first and the search then adds its own line. Further lines do not fail the
    // case.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {"approach point to no node",
         [&](auto& b) { PutI32(b, map.firstApNodeId, 999999); },
         {"ERouterLocalSearch::SerializeFrom failed because of !node"}},
        {"item start",
         [&](auto& b) { PutI32(b, map.firstItem + 25, 999999); },
         {"SearchItem::SerializeFrom failed with !mStart",
          "ERouterLocalSearch::SerializeFrom failed at item 0"}},
        {"item target",
         [&](auto& b) { PutI32(b, map.firstItem + 29, -5); },
         {"SearchItem::SerializeFrom failed with !mTarget",
          "ERouterLocalSearch::SerializeFrom failed at item 0"}},
        {"first curve",
         [&](auto& b) { b[map.firstItem + 50] = 9; },
         {"SearchItem::SerializeFrom failed (3)", "ERouterLocalSearch::SerializeFrom failed at item 0"}},
        {"second curve",
         [&](auto& b) { b[map.firstItemEnd - 1 - 6 * size_t(map.firstItemCurve2Degree + 1)] = 5; },
         {"SearchItem::SerializeFrom failed (4)", "ERouterLocalSearch::SerializeFrom failed at item 0"}},
        {"move curve",
         [&](auto& b) { b[map.firstMove + 5] = 7; },
         {"ERouterLocalSearch::SerializeFrom failed at move 0"}},
        {"neighbour count",
         [&](auto& b) { PutI32(b, map.firstNode + 4, 0x7fffffff); },
         {"ERouterLocalSearch::SerializeFrom failed at node 0"}},
        {"negative neighbour count",
         [&](auto& b) { PutI32(b, map.firstNode + 4, -1); },
         {"ERouterLocalSearch::SerializeFrom failed at node 0"}},
        {"node count",
         [&](auto& b) { PutI32(b, map.firstNode - 4, 1 << 30); },
         {"ERouterLocalSearch::SerializeFrom failed at node 0"}},
        {"reached cut",
         [&](auto& b) { b.resize(map.reached + 6); },
         {"ERouterLocalSearch::SerializeFrom failed at reached 0"}},
        {"box kind",
         [&](auto& b) { PutI32(b, map.box + 4, 3); },
         {"ECollisionBox::SerializeFrom failed 2",
          "ERouterLocalSearch::SerializeFrom failed with !mCollisionBox.SerializeFrom"}},
        {"base", [&](auto& b) { b.resize(20); }, {"ERouterLocalSearch::SerializeFrom failed"}},
        {"node far away",
         [&](auto& b) {
             // The node's position follows its neighbour list, so the number of neighbours is read
             // first: with 2 of them the first coordinate is at 21 + 4 * 2 = 29 bytes into the
             // node.
             int32_t k = 0;
             std::memcpy(&k, &b[map.firstNode + 4], 4);
             // A perfectly readable float, but far beyond any usable position. The node must be
             // refused for its value, not for a broken layout.
             const float far = 1e30f;
             std::memcpy(&b[map.firstNode + 21 + 4 * size_t(k)], &far, 4);
         },
         {"ERouterLocalSearch::SerializeFrom failed at node 0"}},
    };
    for (const Case& c : cases) {
        // Each case works on its own copy, so the damages do not add up.
        std::vector<uint8_t> damaged = bytes;
        c.damage(damaged);
        std::vector<std::string> lines;
        EXPECT_FALSE(Read(damaged, &lines)) << c.what;
        for (const std::string& text : c.texts)
            EXPECT_NE(std::find(lines.begin(), lines.end(), text), lines.end()) << c.what << ": " << text;
    }
}

TEST_F(LocalFormTest, EveryCutFailsWithoutHarm) {
    // Tries the lengths 0, 3, 6 and so on, ending at least two bytes short of the whole form.
    // Length 0 covers an empty file, and the steps of three fall at many different places inside
    // the records.
    for (size_t cut = 0; cut + 1 < bytes.size(); cut += 3)
        EXPECT_FALSE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)))) << cut;
}

TEST_F(LocalFormTest, AFinishedSearchKeepsOnlyItsCommonPart) {
    while (search->GetState() == ERouterSearch::kComputing) search->Compute(routertest::kWholeSearch);
    ASSERT_EQ(search->GetState(), ERouterSearch::kSuccess);
    std::vector<uint8_t> finished;
    std::vector<uint8_t> common;
    // The first pass writes the search in full, the second only through the base class. Both use
    // the same file, one after the other.
    for (int pass = 0; pass < 2; ++pass) {
        {
            EArchive out;
            ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            if (pass == 0)
                ASSERT_TRUE(search->SerializeTo(out));
            else
                ASSERT_TRUE(search->ERouterSearch::SerializeTo(out));
        }
        (pass == 0 ? finished : common) = scenetest::ReadFileBytes(path);
    }
    // Equal bytes mean that a finished search writes none of its nodes, items or moves, only the
    // common part with the result.
    EXPECT_EQ(finished, common);
    scenetest::WriteFileBytes(path, finished);
    EArchive in;
    ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
    ERouterLocalSearch back;
    // The reader has to accept this short form: it must see from the state that no graph follows.
    ASSERT_TRUE(back.SerializeFrom(in));
    ERouterPath delivered;
    EXPECT_EQ(back.GetPath(delivered), ERouterSearch::kSuccess);
    EXPECT_EQ(delivered.GetNodeCount(), search->GetResultPath().GetNodeCount());
    // The straight line from (0, 0) to (2200, 100) is already about 2202 long, so a path that came
    // back empty or cut short would fail here.
    EXPECT_GT(delivered.GetLength(), 2000.0f);
}

} // namespace
