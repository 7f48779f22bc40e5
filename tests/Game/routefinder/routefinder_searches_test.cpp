// The route finder's searches: one per owner, the frame's time slice shared by weight,
// polling, cancelling, removal of owners and shapes under running searches, and the save
// game's search table with the local search's whole graph.

#include "Game/physics/PhysicsObjectDesc.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/localsearch.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/archive.h"
#include "re_dodeziz/geometry.h"
#include "support/consolemark.h"
#include "ui/TimeManager.h"

#include "../scene/scenefixture.h"
#include "../scene/scenetestutil.h"
#include "routertestutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using routertest::Owners;

namespace {

VisVector_cl V(float x, float y, float z = 0.0f) {
    return VisVector_cl(x, y, z, 1.0f);
}

VisMatrix3x3_cl Heading(float h) {
    VisMatrix3x3_cl r;
    SetRotationMatrixZ(r, h);
    return r;
}

// The application time as the test sets it; searches advance it as they "work".
double sNow = 0.0;
double TestNow() {
    return sNow;
}

// Installs the test clock (fixed step off) and puts the old sources back.
class ScopedTestClock {
public:
    ScopedTestClock() : mSaved(GetAppClockSources()) {
        AppClockSources clock = mSaved;
        clock.appTime = &TestNow;
        SetAppClockSources(clock);
        TimeManager::GetInstance()->SetFixedStep(0.0);
        sNow = 100.0;
    }
    ~ScopedTestClock() { SetAppClockSources(mSaved); }

private:
    AppClockSources mSaved;
};

// A search whose work is scripted: each Compute takes `cost` seconds of the test clock,
// is written down with its budget, and ends the search after `calls` calls.
class ScriptedSearch : public ERouterSearch {
public:
    ScriptedSearch(const char* name, int32_t weight, double cost, int calls, std::vector<std::string>* log,
                   std::vector<double>* budgets)
        : ERouterSearch(kLocal), mName(name), mCost(cost), mCalls(calls), mLog(log), mBudgets(budgets) {
        mWeight = weight;
    }
    void Compute(double budget) override {
        mLog->push_back(mName);
        if (mBudgets) mBudgets->push_back(budget);
        sNow += mCost;
        if (--mCalls <= 0) mState = kSuccess;
    }
    int32_t GetPath(ERouterPath& out) override {
        if (mState == kSuccess) out = mPath;
        return mState;
    }

private:
    std::string mName;
    double mCost;
    int mCalls;
    std::vector<std::string>* mLog;
    std::vector<double>* mBudgets;
};

class RouterSearchesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ERouteFinder::Get().Clear();
        scene = std::make_unique<scenetest::ScopedScene>();
    }
    void TearDown() override {
        ERouteFinder::Get().Clear();
        scene.reset();
        ERouteFinder::Get().Clear();
    }

    EPrototype* BoxProto(float hx, float hy, float hz) {
        EPrototype* p = w.Prototype(w.Type("Solid", 0.0f));
        auto g = std::make_unique<EPhysicsGeomDesc>();
        g->mSize = VisVector_cl(2 * hx, 2 * hy, 2 * hz);
        p->GetPhysics().AddBody()->AddGeom(std::move(g));
        return p;
    }
    EPerson* Person(const VisVector_cl& at, int32_t role = EPerson::kRoleSquad) {
        auto* p = new EPerson();
        p->mPrototype = BoxProto(1, 1, 1);
        p->mTerrainClass = ETerrainType::kSquad;
        p->SetTransform(at, Heading(0));
        (*scene)->AddActor(p, false);
        p->SetRole(role, false);
        return p;
    }
    EGenericObject* Block(const VisVector_cl& at, float hx, float hy, float hz = 100.0f) {
        auto* o = new EGenericObject(kActorObject);
        o->mPrototype = BoxProto(hx, hy, hz);
        o->SetName(BLWString(u"block"));
        o->SetTransform(V(at.x, at.y, hz), VisMatrix3x3_cl());
        (*scene)->AddActor(o, false);
        return o;
    }

    // The router's save part written to a file and its bytes.
    std::vector<uint8_t> Save() {
        const std::string path = dir.File("router.sav");
        {
            EArchive out;
            EXPECT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
            EXPECT_TRUE(ERouteFinder::Get().SerializeTo(out));
        }
        return scenetest::ReadFileBytes(path);
    }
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
    EPerson* p = Person(V(0, 0, 0));
    EPointTarget target(V(1000, 0, 0));
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &target, 0);
    ERouterSearch* first = router.GetSearch(p);
    ASSERT_NE(first, nullptr);
    EPointTarget other(V(0, 800, 0));
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &other, 0);
    ERouterSearch* second = router.GetSearch(p);
    EXPECT_EQ(router.GetSearchCount(), 1);
    ASSERT_EQ(router.GetActiveSearches().size(), 1u);
    EXPECT_EQ(router.GetActiveSearches()[0], second);
    // The search keeps its own copy of the target.
    EXPECT_NE(second->GetTarget(), &other);
    EXPECT_FLOAT_EQ(second->GetTarget()->GetEstimate(V(0, 800, 0)), 0.0f);
}

TEST_F(RouterSearchesTest, PollingAnswersOnceAFinishedSearch) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(V(0, 0, 0));
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(p, path), 0) << "no search";

    EPointTarget target(V(1000, 0, 0));
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &target, 0);
    EXPECT_EQ(router.PollSearch(p, path), ERouterSearch::kComputing);
    EXPECT_NE(router.GetSearch(p), nullptr) << "a computing search stays";
    router.Update();
    EXPECT_TRUE(router.GetActiveSearches().empty()) << "finished: out of the active list";
    ASSERT_NE(router.GetSearch(p), nullptr) << "and waiting for its poll";
    EXPECT_EQ(router.PollSearch(p, path), ERouterSearch::kSuccess);
    EXPECT_EQ(path.GetNodeCount(), 2);
    EXPECT_FLOAT_EQ(path.GetLength(), 1000.0f);
    EXPECT_EQ(router.PollSearch(p, path), 0);
}

TEST_F(RouterSearchesTest, ASearchFinalAtTheStartStillJoinsTheActiveList) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(V(0, 0, 0));
    EPointTarget here(V(0, 0, 0));
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &here, 0);
    ASSERT_EQ(router.GetSearch(p)->GetState(), ERouterSearch::kSuccess);
    EXPECT_EQ(router.GetActiveSearches().size(), 1u);
    router.Update();
    EXPECT_TRUE(router.GetActiveSearches().empty());
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(p, path), ERouterSearch::kSuccess);
    EXPECT_EQ(path.GetNodeCount(), 0);
}

TEST_F(RouterSearchesTest, CancellingAndRemovingDeleteWithoutReport) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* a = Person(V(0, 0, 0));
    EPerson* b = Person(V(0, 500, 0));
    EPointTarget target(V(1000, 0, 0));
    router.StartLocalSearch(a, V(0, 0, 0), Heading(0), &target, 0);
    router.StartLocalSearch(b, V(0, 500, 0), Heading(0), &target, 0);
    router.CancelSearch(a);
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(a, path), 0);
    EXPECT_EQ(router.GetActiveSearches().size(), 1u);
    // The scene removes b (and deletes it): its search goes with it.
    (*scene)->RemoveActor(b);
    EXPECT_EQ(router.GetSearchCount(), 0);
    EXPECT_TRUE(router.GetActiveSearches().empty());
    router.Update();
}

TEST_F(RouterSearchesTest, ClearEmptiesSearchesCounterAndTestCases) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(V(0, 0, 0));
    EPointTarget target(V(1000, 0, 0));
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &target, 0);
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
    EPerson* animal = Person(V(0, 0, 0), EPerson::kRoleAnimal);
    EPerson* first = Person(V(0, 300, 0));
    EPerson* civilian = Person(V(0, 900, 0), EPerson::kRoleCivilian);
    EPerson* second = Person(V(0, 600, 0));
    EPointTarget target(V(2000, 0, 0));
    for (EPerson* p : {animal, first, civilian, second})
        router.StartLocalSearch(p, p->GetLogicalPosition(), Heading(0), &target, 0);
    const std::vector<ERouterSearch*> expected = {router.GetSearch(first), router.GetSearch(second),
                                                  router.GetSearch(civilian), router.GetSearch(animal)};
    EXPECT_EQ(router.GetActiveSearches(), expected);
    std::vector<int32_t> weights;
    for (ERouterSearch* s : router.GetActiveSearches()) weights.push_back(s->GetWeight());
    EXPECT_EQ(weights, (std::vector<int32_t>{5, 5, 2, 1}));
}

TEST_F(RouterSearchesTest, SharesFollowTheMeasuredRestOfTheBudget) {
    ScopedTestClock clock;
    ERouteFinder& router = ERouteFinder::Get();
    std::vector<std::string> log;
    std::vector<double> budgets;
    // Started in the order 1, 5, 5; each takes a millisecond and needs two frames.
    ScriptedSearch light("1", 1, 0.001, 2, &log, &budgets);
    ScriptedSearch heavyA("5a", 5, 0.001, 2, &log, &budgets);
    ScriptedSearch heavyB("5b", 5, 0.001, 2, &log, &budgets);
    router.InsertSearch(&light);
    router.InsertSearch(&heavyA);
    router.InsertSearch(&heavyB);
    router.InsertSearch(nullptr);
    router.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"5a", "5b", "1"}));
    ASSERT_EQ(budgets.size(), 3u);
    EXPECT_NEAR(budgets[0], 0.012 / 11 * 5, 1e-12);
    EXPECT_NEAR(budgets[1], (0.012 - 0.001) / 6 * 5, 1e-12);
    EXPECT_NEAR(budgets[2], (0.012 - 0.002) / 1 * 1, 1e-12);
    EXPECT_EQ(router.GetActiveSearches().size(), 3u);
    router.Update();
    EXPECT_TRUE(router.GetActiveSearches().empty()) << "finished searches leave the list";
    router.Clear();
}

TEST_F(RouterSearchesTest, ABudgetUsedUpByTheFirstSearchStarvesTheRest) {
    ScopedTestClock clock;
    ERouteFinder& router = ERouteFinder::Get();
    std::vector<std::string> log;
    ScriptedSearch greedy("greedy", 5, 0.013, 3, &log, nullptr);
    ScriptedSearch waiting("waiting", 5, 0.001, 3, &log, nullptr);
    ScriptedSearch small("small", 1, 0.001, 3, &log, nullptr);
    router.InsertSearch(&greedy);
    router.InsertSearch(&waiting);
    router.InsertSearch(&small);
    router.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"greedy"}));
    EXPECT_EQ(waiting.GetState(), ERouterSearch::kComputing);
    EXPECT_EQ(small.GetState(), ERouterSearch::kComputing);
    // An overrun of exactly the budget still ends the frame.
    log.clear();
    ScriptedSearch exact("exact", 9, 0.012, 1, &log, nullptr);
    router.InsertSearch(&exact);
    router.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"exact"}));
    router.Clear();
}

// ---- shapes and actors freed under running searches ----

TEST_F(RouterSearchesTest, RemovingAnObstacleUnderARunningSearchLeavesNoPointerToIt) {
    ScopedTestClock clock;
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(V(0, 0, 0));
    EGenericObject* block = Block(V(1000, 0), 150, 150);
    EPointTarget beyond(V(2000, 0, 0));
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &beyond, 0);
    auto* search = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    // A few items: the block stops the straight line and corner nodes are made round it.
    for (int i = 0; i < 3; ++i) search->Compute(0.0);
    ASSERT_EQ(search->GetState(), ERouterSearch::kComputing);
    const ECollisionObject* shape = router.GetObjectShape(block);
    const int32_t shapeId = shape->GetID();
    int corners = 0;
    for (const auto& [id, node] : search->GetNodes()) corners += node->mShape == shape;
    ASSERT_GT(corners, 0);

    (*scene)->RemoveActor(block); // frees the block's shapes
    for (const auto& [id, node] : search->GetNodes()) {
        EXPECT_EQ(node->mShape, nullptr) << id;
        if (node->mShapeId == shapeId) {
            EXPECT_GE(node->mIndex, 0) << "the key stays";
        }
    }
    // ASan: finishing the search touches no freed shape.
    router.Update();
    while (search->GetState() == ERouterSearch::kComputing) search->Compute(1.0);
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(p, path), ERouterSearch::kSuccess);
}

TEST_F(RouterSearchesTest, MergingAndRefreshingShapesUnderARunningSearchAreSafe) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(V(0, 0, 0));
    EGenericObject* block = Block(V(1000, 0), 150, 150);
    EPointTarget beyond(V(2000, 0, 0));
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &beyond, 0);
    auto* search = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    for (int i = 0; i < 3; ++i) search->Compute(0.0);
    const ECollisionObject* old = router.GetObjectShape(block);
    ASSERT_NE(router.RefreshObject(block), nullptr);
    for (const auto& [id, node] : search->GetNodes()) EXPECT_NE(node->mShape, old);
    router.OptimizeBoxes();
    while (search->GetState() == ERouterSearch::kComputing) search->Compute(1.0);
    EXPECT_EQ(search->GetState(), ERouterSearch::kSuccess);
}

// ---- saved form ----

TEST_F(RouterSearchesTest, AnEmptyRouterSavesItsCounterAndNoSearch) {
    ERouteFinder& router = ERouteFinder::Get();
    router.mPathFollowCounter = 3;
    const std::vector<uint8_t> bytes = Save();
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
    EPerson* p = Person(V(0, 0, 0));
    EPointTarget target(V(1000, 0, 0));
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &target, 0);
    router.Update();
    const std::vector<uint8_t> bytes = Save();
    router.CancelSearch(p);
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(router.GetSearchCount(), 1);
    EXPECT_TRUE(router.GetActiveSearches().empty());
    ERouterPath path;
    EXPECT_EQ(router.PollSearch(p, path), ERouterSearch::kSuccess);
    EXPECT_FLOAT_EQ(path.GetLength(), 1000.0f);
}

TEST_F(RouterSearchesTest, ReadingDropsSearchesOfMissingOwnersAndRefusesUnknownKinds) {
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(V(0, 0, 0));
    EPerson* q = Person(V(0, 400, 0));
    EPointTarget target(V(1000, 0, 0));
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &target, 0);
    router.StartLocalSearch(q, V(0, 400, 0), Heading(0), &target, 0);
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
    ASSERT_EQ(bytes[at], 1);
    for (uint8_t code : {uint8_t(0), uint8_t(4), uint8_t(0xff)}) {
        std::vector<uint8_t> bad = bytes;
        bad[at] = code;
        testsupport::ConsoleMark mark;
        EXPECT_FALSE(Load(bad)) << int(code);
        EXPECT_TRUE(mark.Since().empty()) << "no message for an unknown kind";
        router.Clear();
    }
}

TEST_F(RouterSearchesTest, ASavedComputingSearchResumesToTheSamePath) {
    ScopedTestClock clock;
    ERouteFinder& router = ERouteFinder::Get();
    EPerson* p = Person(V(0, 0, 0));
    Block(V(1000, 0), 150, 150);
    Block(V(1400, 300), 100, 100);
    EPointTarget beyond(V(2200, 100, 0));

    // The whole run in one go.
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &beyond, 0);
    router.GetSearch(p)->Compute(1e9);
    ERouterPath whole;
    ASSERT_EQ(router.PollSearch(p, whole), ERouterSearch::kSuccess);
    const auto* uninterrupted = &whole;

    // The same search stopped after a few items, saved, dropped and read back.
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &beyond, 0);
    auto* running = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    for (int i = 0; i < 4; ++i) running->Compute(0.0);
    ASSERT_EQ(running->GetState(), ERouterSearch::kComputing);
    ASSERT_FALSE(running->GetOpenList().empty());
    const int32_t largestId = running->GetNodes().rbegin()->first;
    const int32_t iterations = running->GetIterations();
    const std::vector<uint8_t> bytes = Save();
    router.CancelSearch(p);
    ASSERT_TRUE(Load(bytes));
    auto* resumed = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(resumed->GetIterations(), iterations);
    EXPECT_EQ(resumed->GetBlockingShape(), -1);
    EXPECT_GT(ERouterLocalSearch::GetLastNodeId(), largestId - 1);
    EXPECT_EQ(Save().size(), bytes.size()) << "read back, the search writes the same form";
    resumed->Compute(1e9);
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
    EPerson* p = Person(V(0, 0, 0));
    Block(V(1000, 0), 150, 150);
    EPointTarget beyond(V(2000, 0, 0));
    router.StartLocalSearch(p, V(0, 0, 0), Heading(0), &beyond, 0);
    auto* running = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    for (int i = 0; i < 2; ++i) running->Compute(0.0);
    std::vector<uint8_t> bytes = Save();
    router.CancelSearch(p);
    ASSERT_TRUE(Load(bytes));
    auto* loaded = static_cast<ERouterLocalSearch*>(router.GetSearch(p));
    std::set<int32_t> loadedIds;
    for (const auto& [id, node] : loaded->GetNodes()) loadedIds.insert(id);
    while (loaded->GetState() == ERouterSearch::kComputing) {
        const std::set<int32_t> before = loadedIds;
        loaded->Compute(0.0);
        if (loaded->GetState() != ERouterSearch::kComputing) break;
        for (const auto& [id, node] : loaded->GetNodes())
            if (!before.count(id)) {
                EXPECT_GT(id, *before.rbegin()) << "a new node reuses a loaded id";
            }
        for (const auto& [id, node] : loaded->GetNodes()) loadedIds.insert(id);
    }
}

} // namespace
