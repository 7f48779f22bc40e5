/*
 * Drives path-finding actions step by step against a scripted route finder and checks the searches
 * they ask for, how they move and how they end. A push puts an EActionFindPath into an object's
 * list; the first step prepares a target and starts a search, later steps poll it, follow the
 * path, wait or plan again. FakeRouter records requests and gives scripted answers, while the
 * fixture's shapes are what collision queries meet. Scripts, shapes and fields set by hand must be
 * in place before the step that reads them.
 */
#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionTurnTo.h"
#include "Game/actions/EActionWait.h"
#include "Game/common/Rotation.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintype.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routertarget.h"
#include "Game/routefinder/streetgraph.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/street.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "net/mpeffectevents.h"
#include "re_dodeziz/variable.h"

#include "tests/Game/actions/actiontestutil.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/objects/objecttestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

using namespace actiontest;

namespace {

constexpr float kPi = 3.14159265358979f;

// Stands for an action of any class by its class name (the classes not built yet too).
class NamedAction : public ScriptedAction {
public:
    // The name is kept as a bare pointer, not copied, so it must outlive the action; the tests
    // pass string literals. The code under test recognises waiting actions by GetName, which is
    // why a name is enough.
    explicit NamedAction(const char* name) : mName(name) {}
    const char* GetName() const override { return mName; }
    const char* mName;
};

// An obstacle shape of a given owner, registered at a given step.
class TestShape : public ECollisionBox {
public:
    // The stamp is the step at which the obstacle appeared. The look-ahead compares it with the
    // tick of the last search to tell an obstacle the search knew from a new one. NextID keeps the
    // ids of shapes made in one test apart.
    TestShape(Actor* owner, int32_t stamp) {
        mOwner = owner;
        mStamp = stamp;
        mID = ECollisionObject::NextID();
    }
};

// Copies the floats in the machine's own byte order, which is what the saved form is compared
// with, so expected bytes can be written as numbers.
std::vector<uint8_t> Floats(std::initializer_list<float> values) {
    std::vector<uint8_t> out;
    for (float v : values) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

// Reads through memcpy because fields of the saved form sit at odd offsets; group 3, for one, has
// a single byte before a float. Nothing checks the range, so a test must first make sure that four
// bytes are there.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t at) {
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

float FloatAt(const std::vector<uint8_t>& bytes, size_t at) {
    float v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

class FindPathTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        RegisterTestActions();
        router = std::make_unique<FakeRouter>();
        // The time of the last hint is kept outside the action and lives on between tests. At -1
        // no hint has been given yet.
        findpath::HoseHintTime() = -1.0f;
    }
    void TearDown() override {
        // The shapes point to actors as their owners, and the router's callback walks the shapes.
        // Both go before the base class takes the scene down.
        shapes.clear();
        router.reset();
        ObjectTest::TearDown();
    }
    template <class T>
    T* File(T* o, int32_t id, const VisVector_cl& at) {
        // The id is set before the object is filed under it. The check shows an object the scene
        // did not take, which would otherwise turn up much later as a target that cannot be found
        // by id.
        o->mID = id;
        EXPECT_EQ(scene->get()->AddActor(o, false), o);
        o->SetTransform(VisVector_cl(at.x, at.y, at.z, 1.0f), VisMatrix3x3_cl());
        // Outline distances are measured from the bounds' centre (no model here).
        o->mBoundsCentre = VisVector_cl(at.x, at.y, at.z, 1.0f);
        return o;
    }
    EVehicle* Vehicle(int32_t id, int32_t type, const VisVector_cl& at = VisVector_cl(0, 0, 0)) {
        auto* v = File(new EVehicle(), id, at);
        v->SetVehicleType(type);
        // Many numbers in the tests follow from these radii: 100 for a vehicle, 20 for a person
        // and 50 for a plain object. Changing one moves group spacing, waiting limits and the
        // distances at which a move is given up.
        v->mRadius = 100.0f;
        return v;
    }
    EPerson* Person(int32_t id, const VisVector_cl& at = VisVector_cl(0, 0, 0)) {
        auto* p = File(new EPerson(), id, at);
        p->mRadius = 20.0f;
        return p;
    }
    EGenericObject* Object(int32_t id, const VisVector_cl& at = VisVector_cl(0, 0, 0)) {
        auto* o = File(new EGenericObject(kActorObject), id, at);
        o->mRadius = 50.0f;
        return o;
    }
    // The game hands out its clock as const, so the cast is needed to move it by hand. Twenty
    // steps make one second, 0.05 seconds each, and the waiting tests count time that way.
    void Tick() { const_cast<GameClock&>(game.GetClock()).Tick(0.0f, 20, 1.0f); }
    void Step(EGenericObject* o) {
        Tick();
        o->Update();
    }
    // Gives the number of the step after which the list was empty, counted from 1, or -1 when the
    // limit ran out. A check for a value above 0 therefore means that the action ended by itself.
    int StepsUntilIdle(EGenericObject* o, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Step(o);
            if (!o->HasActions()) return i;
        }
        return -1;
    }
    // Looks at the front of the list and gives null both for an idle object and for one whose
    // current action is of another class.
    static EActionFindPath* Current(EGenericObject* o) {
        return o->HasActions() ? dynamic_cast<EActionFindPath*>(o->GetActionList()->GetFirst()) : nullptr;
    }
    // An obstacle shape owned by owner (null: an object without game object) that every
    // collision query meets; by default registered after any search of the test.
    TestShape* Obstacle(Actor* owner, int32_t stamp = 1 << 30) {
        // The callback ignores the position asked about, so a shape blocks everywhere, including
        // the place where the unit stands. It reads the list at each query: clearing the shapes
        // frees the way without touching the callback, and several obstacles can be added one
        // after another.
        shapes.push_back(std::make_unique<TestShape>(owner, stamp));
        TestShape* shape = shapes.back().get();
        router->collisions = [this](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet& out) {
            for (auto& s : shapes) out.insert(s.get());
        };
        return shape;
    }
    // Stores through SerializeTo just as a saved game does. The result begins with a 10-byte head,
    // so the offsets in the tests below are 10 plus the place among the action's own bytes.
    static std::vector<uint8_t> Saved(EAction* action) {
        return worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(action->SerializeTo(out)); });
    }

    Game game;
    std::unique_ptr<FakeRouter> router;
    std::vector<std::unique_ptr<TestShape>> shapes;
};

// ---- console variables ----

TEST_F(FindPathTest, ConsoleVariablesAreRegisteredWithTheirDefaults) {
    struct Row {
        const char* name;
        float value;
        int flags;
    } rows[] = {
        {"q4_rf_acf", 0.05f, 0},
        {"q4_rf_hrrt", 0.7f, 0},
        {"q4_rf_hrrtuc", 2.0f, 0},
        {"q4_rf_hrrdf", 3.0f, 0},
        {"q4_rf_hsrrdf", 10.0f, 0},
        {"q4_rf_hsiadf", 5.0f, 0},
        {"q4_rf_msd", 0.0f, 0},
        {"q4_rf_minstreetdist", 2500.0f, 0},
        {"q4_rf_groupstreettargetdist", 500.0f, 0},
        {"q4_smoothdistance", 150.0f, 2},
    };
    // Of the flags just bit 2 is compared, so other bits may be set on these variables without
    // failing the test. Among the rows q4_smoothdistance alone carries it.
    for (const Row& r : rows) {
        BLVariable* v = GetVariableManager()->Find(r.name);
        ASSERT_NE(v, nullptr) << r.name;
        EXPECT_FLOAT_EQ(v->GetFloat(), r.value) << r.name;
        EXPECT_EQ(v->GetFlags() & 2, r.flags) << r.name;
    }
    EXPECT_EQ(GetVariableManager()->Find("q4_rf_smoothsteps")->GetInt(), 5);
    EXPECT_EQ(GetVariableManager()->Find("q4_rf_stepsinadvance")->GetInt(), 5);
    EXPECT_FALSE(GetVariableManager()->Find("q4_rf_debug")->GetBool());
    BLVariable* smooth = GetVariableManager()->Find("q4_smoothmovement");
    ASSERT_NE(smooth, nullptr);
    EXPECT_TRUE(smooth->GetBool());
    EXPECT_EQ(smooth->GetFlags() & 2, 2);
}

// ---- saved form ----

TEST_F(FindPathTest, AFreshPointActionSavesOneHundredSeventyOwnBytes) {
    EGenericObject* o = Object(7);
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 100.0f, 200.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    const std::vector<uint8_t> bytes = Saved(a);
    // 180 is the 10-byte head plus 170. With no targets, no candidates and empty paths the groups
    // take 10, 32, 17, 13, 8 and 19 bytes, then 9 for the three paths, then 23, 34 and 5. The
    // first six and the head add up to 109, where the paths begin.
    ASSERT_EQ(bytes.size(), 180u);
    // The three empty paths: type 0 and a 16-bit count 0 each, right after group 6.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 109, bytes.begin() + 118), std::vector<uint8_t>(9, 0));
    // 59 is the sum of the first three groups, 10 + 32 + 17, so this is the start of group 4. A
    // target that is absent is stored as the kind 0 alone, in four bytes.
    EXPECT_EQ(IntAt(bytes, 10 + 59), 0) << "no search target yet";
}

TEST_F(FindPathTest, ThePreparedPointTargetIsSavedWithItsToleranceByOwnerKind) {
    struct Case {
        bool vehicle;
        std::vector<uint8_t> tolerance;
    } cases[] = {{true, {0x00, 0x40, 0x1C, 0x45}}, {false, {0x00, 0x00, 0xC8, 0x41}}};
    int id = 1;
    for (const Case& c : cases) {
        EGenericObject* unit = c.vehicle ? static_cast<EGenericObject*>(Vehicle(id++, 8)) : Person(id++);
        EActionFindPath* a = unit->PushActionFindPathToPoint(0, 1000.0f, 500.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        // One step is enough to turn the point into a search target and start the search. Before
        // it the action holds just the position, as the test above shows.
        Step(unit);
        ASSERT_EQ(a->mPhase, EActionFindPath::kFirstSearch);
        const std::vector<uint8_t> bytes = Saved(a);
        // An absent target takes 4 bytes and a point target 29, so the action grows by 25 from 170
        // to 195.
        ASSERT_EQ(bytes.size(), 10u + 195u) << "vehicle " << c.vehicle;
        // The kind stands twice: once to say which target class follows and once at the head of
        // the target's own form. Then come the position (12 bytes), one byte and four bytes of
        // zero, and the tolerance, 29 in all.
        std::vector<uint8_t> expected = {1, 0, 0, 0, 1, 0, 0, 0};
        for (uint8_t b : Floats({1000.0f, 500.0f, 0.0f})) expected.push_back(b);
        expected.push_back(0);
        for (int k = 0; k < 4; ++k) expected.push_back(0);
        for (uint8_t b : c.tolerance) expected.push_back(b);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 69, bytes.begin() + 69 + 29), expected)
            << "vehicle " << c.vehicle;
        unit->ClearActions();
    }
}

TEST_F(FindPathTest, EveryGroupOfTheSavedFormSitsInItsPlace) {
    EActionFindPath a;
    // The fields get different values, mostly counting up from 11, so that two fields written in
    // the wrong order or read from a neighbour's place cannot pass by chance.
    a.mSearchTick = 0x01020304;
    a.mGroupMove = true;
    a.mLateralOffset = 11.0f;
    a.mLongitudinalOffset = 12.0f;
    a.mGroupCentre = VisVector_cl(13, 14, 15);
    a.mTargetPosition = VisVector_cl(16, 17, 18);
    a.mTargetId = 19;
    a.mUseHeading = true;
    a.mHeading = 20.0f;
    a.mKind = 21;
    a.mKindValue = 22.0f;
    a.mGroupStreetTargetActive = true;
    a.mCandidateCount = 2;
    a.mCandidates[0] = 23;
    a.mCandidates[1] = 24;
    a.mChosenEntry = 25;
    a.mSpeedCap = 26.0f;
    a.mCurrentSpeed = 27.0f;
    a.mPathDistance = 28.0f;
    a.mPhase = 4;
    a.mStreetMode = true;
    a.mMainPath.Reset(ERouterPath::kStraight);
    a.mMainPath.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    a.mCurrentSegment = 2;
    a.mLastMoveFlags = 2;
    a.mWaitingTime = 29.0f;
    a.mSearchFlags = 0x8012;
    a.mInitFlags = 3;
    a.mSearchCount = 2;
    a.mStopDistance = 30.0f;
    a.mWarnDistance = 31.0f;
    a.mSmoothingFrom = 32;
    a.mSmoothingTo = 33;
    a.mSmoothingSegment = 2;
    a.mBlinkerEnd = 34.0f;
    a.mBlinkerState = 2;
    a.mWaterStreets = true;
    a.mTerrainEffectName = "dust";
    const std::vector<uint8_t> bytes = Saved(&a);
    // The offset moves from group to group by the size of the one just checked: 10, 32, 17, 13, 16
    // and 19. A change in the size of a group shifts all the later checks, so the first one to
    // fail points to the place.
    size_t at = 10;
    EXPECT_EQ(IntAt(bytes, at), 0x01020304); // group 1
    EXPECT_EQ(bytes[at + 8], 1) << "group move";
    at += 10;
    EXPECT_EQ(FloatAt(bytes, at), 11.0f); // group 2
    EXPECT_EQ(FloatAt(bytes, at + 8), 13.0f);
    EXPECT_EQ(FloatAt(bytes, at + 20), 16.0f);
    at += 32;
    EXPECT_EQ(IntAt(bytes, at), 19); // group 3
    EXPECT_EQ(bytes[at + 4], 1);
    EXPECT_EQ(FloatAt(bytes, at + 5), 20.0f);
    EXPECT_EQ(IntAt(bytes, at + 9), 21);
    EXPECT_EQ(FloatAt(bytes, at + 13), 22.0f);
    at += 17;
    EXPECT_EQ(IntAt(bytes, at), 0); // group 4: no targets
    EXPECT_EQ(IntAt(bytes, at + 4), 0);
    EXPECT_EQ(bytes[at + 8], 1);
    EXPECT_EQ(IntAt(bytes, at + 9), 0);
    at += 13;
    EXPECT_EQ(IntAt(bytes, at), 2); // group 5
    EXPECT_EQ(IntAt(bytes, at + 4), 23);
    EXPECT_EQ(IntAt(bytes, at + 8), 24);
    EXPECT_EQ(IntAt(bytes, at + 12), 25);
    // Group 5 varies with its content: the count, the candidates and the chosen entry make 4 + 2 *
    // 4 + 4 = 16 bytes here, against 8 when there are no candidates.
    at += 16;
    EXPECT_EQ(FloatAt(bytes, at), 26.0f); // group 6
    EXPECT_EQ(FloatAt(bytes, at + 8), 28.0f);
    EXPECT_EQ(IntAt(bytes, at + 12), 4);
    EXPECT_EQ(bytes[at + 16], 1);
    at += 19;
    // An empty path is a zero type byte and a 16-bit count, 3 bytes together, so the main path's
    // type follows at + 3.
    EXPECT_EQ(bytes[at], 0) << "group 7: empty entry leg";
    EXPECT_EQ(bytes[at + 3], 1) << "the main path's type";
    // The rest counted from the end: group 10's 1 + 8 bytes, group 9's 34, group 8's 23.
    const size_t end = bytes.size();
    // The main path holds a node here, so its size is not assumed and the later groups are found
    // from the end. Group 10 is one byte for the effect, four for the length of the name and four
    // letters of "dust", 9 in all.
    const size_t g10 = end - 9, g9 = g10 - 34, g8 = g9 - 23;
    EXPECT_EQ(bytes[g8 - 3], 0) << "the empty exit leg";
    EXPECT_EQ(IntAt(bytes, g8), 2); // group 8
    EXPECT_EQ(bytes[g8 + 5], 2) << "last move flags";
    EXPECT_EQ(FloatAt(bytes, g8 + 7), 29.0f);
    EXPECT_EQ(IntAt(bytes, g8 + 11), 0x8012);
    EXPECT_EQ(IntAt(bytes, g8 + 15), 3);
    EXPECT_EQ(IntAt(bytes, g8 + 19), 2);
    EXPECT_EQ(FloatAt(bytes, g9), 30.0f); // group 9
    EXPECT_EQ(FloatAt(bytes, g9 + 4), 31.0f);
    EXPECT_EQ(IntAt(bytes, g9 + 9), 32);
    EXPECT_EQ(IntAt(bytes, g9 + 17), 2);
    EXPECT_EQ(FloatAt(bytes, g9 + 22), 34.0f);
    EXPECT_EQ(IntAt(bytes, g9 + 26), 2);
    EXPECT_EQ(IntAt(bytes, g9 + 30), 1);
    // The effect byte and the name are stored apart from each other. The name was set without an
    // effect, so the byte is 0 and the name is still written out and read back.
    EXPECT_EQ(bytes[g10], 0) << "group 10: no effect";
    EXPECT_EQ(IntAt(bytes, g10 + 1), 4);

    EActionFindPath b;
    // The second action starts with its own defaults, so the fields compared below must have come
    // from the bytes.
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return b.SerializeFrom(in); }));
    EXPECT_EQ(b.mSearchTick, a.mSearchTick);
    EXPECT_EQ(b.mCandidateCount, 2);
    EXPECT_EQ(b.mCandidates[1], 24);
    EXPECT_EQ(b.mMainPath.GetNodeCount(), 1);
    EXPECT_EQ(b.mSmoothingTo, 33);
    EXPECT_TRUE(b.mWaterStreets);
    EXPECT_STREQ(b.mTerrainEffectName.GetText(), "dust");
}

TEST_F(FindPathTest, ObjectTargetsRoundTripWithTheirBoxes) {
    EVehicle* v = Vehicle(1, 8);
    EGenericObject* house = Object(2, VisVector_cl(2000, 0, 0));
    // Kind 8 leads to the plain object target and kind 24 to the one that also needs sight. Both
    // are read back as EObjectTarget, so the sight target must be a class derived from it.
    for (int32_t kind : {8, 24}) {
        EActionFindPath* a = v->PushActionFindPathToObject(0, house, kind, 300.0f, 50.0f, 200.0f);
        ASSERT_NE(a, nullptr);
        Step(v);
        ASSERT_NE(a->mSearchTarget, nullptr);
        const int32_t targetKind = a->mSearchTarget->GetKind();
        EXPECT_EQ(targetKind, kind == 8 ? ERouterTarget::kObject : ERouterTarget::kObjectSight);
        const std::vector<uint8_t> bytes = Saved(a);
        EActionFindPath b;
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return b.SerializeFrom(in); }));
        ASSERT_NE(b.mSearchTarget, nullptr);
        EXPECT_EQ(b.mSearchTarget->GetKind(), targetKind);
        auto* copy = dynamic_cast<EObjectTarget*>(b.mSearchTarget.get());
        auto* original = dynamic_cast<EObjectTarget*>(a->mSearchTarget.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->mObjectId, 2);
        EXPECT_EQ(copy->mBoxes.size(), original->mBoxes.size());
        EXPECT_FLOAT_EQ(copy->mDistance, original->mDistance);
        // Saving the copy again and comparing all the bytes covers the fields that the checks
        // above do not name, such as the contents of the boxes.
        EXPECT_EQ(Saved(&b), bytes);
        v->ClearActions();
    }
}

// A saved form that does not make sense has to be refused by SerializeFrom. The reader must test
// kinds and counts before using them, since the candidates go into an array of fixed size.
TEST_F(FindPathTest, DamagedSavedFormsFailToRead) {
    EGenericObject* o = Object(1);
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 100.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    Step(o);
    const std::vector<uint8_t> good = Saved(a);
    struct Case {
        const char* what;
        size_t at;
        int32_t value;
    } cases[] = {
        {"search target kind 6", 69, 6},
        {"a present target whose own form says 0", 73, 0},
        {"candidate count 4", 69 + 29 + 4 + 1 + 4, 4},
        {"candidate count -1", 69 + 29 + 4 + 1 + 4, -1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        // Four bytes are overwritten in an otherwise good form. Offset 69 is the search target's
        // kind and 73 the kind in its own form. The candidate count lies at 69 + 29 + 4 + 1 + 4 =
        // 107, behind the point target and the rest of group 4.
        std::memcpy(bad.data() + c.at, &c.value, 4);
        EActionFindPath b;
        EXPECT_FALSE(worldtest::ReadStored(bad, [&](EArchive& in) { return b.SerializeFrom(in); })) << c.what;
    }
    // The cuts end the data right after the first group, in the middle of the search target, and
    // one byte before the end. The last shows that even the final field is checked.
    for (size_t cut : {size_t(20), size_t(80), good.size() - 1}) {
        EActionFindPath b;
        EXPECT_FALSE(worldtest::ReadStored(std::vector<uint8_t>(good.begin(), good.begin() + long(cut)),
                                           [&](EArchive& in) { return b.SerializeFrom(in); }))
            << cut;
    }
    EActionFindPath b;
    // The untouched bytes must still read. Without this the refusals above could come from
    // something that makes each read fail.
    EXPECT_TRUE(worldtest::ReadStored(good, [&](EArchive& in) { return b.SerializeFrom(in); }));
}

TEST_F(FindPathTest, APhaseOutsideTheKnownOnesFinishesTheAction) {
    EGenericObject* o = Object(1);
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 100.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    // No phase has the number 9 or -3. Such a value can arrive through a saved form, and the
    // action then ends with result 1 instead of staying in the list without doing anything.
    a->mPhase = 9;
    EXPECT_EQ(a->Update(), 1);
    a->mPhase = -3;
    EXPECT_EQ(a->Update(), 1);
}

TEST_F(FindPathTest, ASavedActionInASearchPhaseReloadsAndPollsOn) {
    EVehicle* v = Vehicle(1, 25); // civil: no unit collision
    // The first poll finds the search still computing, so the action is saved while a search is
    // open. The second poll, made by the reloaded action, finds it failed.
    router->Script(v, {ERouterSearch::kComputing, ERouterSearch::kFailed});
    EActionFindPath* a = v->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    Step(v);
    Step(v);
    ASSERT_EQ(a->mPhase, EActionFindPath::kFirstSearch);
    ASSERT_TRUE(a->mStreetMode);
    ASSERT_NE(ERouteFinder::Get().GetSearch(v), nullptr);
    const std::vector<uint8_t> bytes = Saved(a);
    // The copy is created with new because the list takes it over when it is pushed. The push is
    // also what gives it its owner, which the check on mOwner below confirms.
    EActionFindPath* b = new EActionFindPath();
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return b->SerializeFrom(in); }));
    // The list lets go of the saved action without Abort, as loading a game does.
    v->GetActionList()->RemoveAction(a);
    v->GetActionList()->Push(kPushAppend, b);
    EXPECT_EQ(b->mOwner, v);
    // The route finder still holds the owner's search: its next answer (failed) drops the
    // street route for a local search.
    Step(v);
    EXPECT_FALSE(b->mStreetMode);
    EXPECT_EQ(b->mPhase, EActionFindPath::kFirstSearch);
    // At least two requests must have been made: the street search of the saved action and the
    // local one that the copy asks for after the failure.
    ASSERT_GE(router->requests.size(), 2u);
    EXPECT_EQ(router->requests.back().type, ERouterSearch::kLocal);
}

// ---- initialisation and targets ----

TEST_F(FindPathTest, InfoCarriesTheTargetPosition) {
    EGenericObject* o = Object(1);
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 1.5f, -2.5f, 3.5f);
    ASSERT_NE(a, nullptr);
    EActionInfo info;
    a->GetInfo(info);
    EXPECT_EQ(info.Owner, o);
    EXPECT_EQ(info.Data0.GetFloat(), 1.5f);
    EXPECT_EQ(info.Data1.GetFloat(), -2.5f);
    EXPECT_EQ(info.Data2.GetFloat(), 3.5f);
}

TEST_F(FindPathTest, NullTargetsAreRefused) {
    EGenericObject* o = Object(1);
    EXPECT_EQ(o->PushActionFindPathToObject(0, nullptr, 8, 0.0f), nullptr);
    EXPECT_EQ(o->PushActionFindPathToTarget(0, nullptr), nullptr);
    EXPECT_FALSE(o->HasActions());
    // The target stands on the stack and the action must keep a copy of its own. A kept address
    // would be left dangling as soon as the caller returns, long before the action has ended.
    EPointTarget target(VisVector_cl(10, 20, 0));
    EActionFindPath* a = o->PushActionFindPathToTarget(0, &target);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->mSearchTarget.get(), &target) << "a copy";
}

TEST_F(FindPathTest, SelectedUnitsSpreadIntoAGridOfColumns) {
    struct Case {
        int units;
        size_t columns;
    } cases[] = {{3, 2}, {4, 2}, {5, 3}};
    int id = 1;
    for (const Case& c : cases) {
        EScene::Selection* selection = scene->get()->GetPlayerSelection(0);
        std::vector<EPerson*> persons;
        for (int k = 0; k < c.units; ++k) {
            EPerson* p = Person(id++, VisVector_cl(float(k) * 100.0f, 0, 0));
            selection->Append(p);
            persons.push_back(p);
        }
        // Counting different lateral offsets gives the number of columns. They are rounded first,
        // so that tiny differences in the arithmetic do not split one column into two. Three or
        // four units make two columns and five make three, the smallest square that holds them.
        std::set<float> laterals;
        for (EPerson* p : persons) {
            EActionFindPath* a = p->PushActionFindPathToPoint(0, 200.0f, 5000.0f, 0.0f);
            ASSERT_NE(a, nullptr);
            EXPECT_TRUE(a->mGroupMove);
            laterals.insert(std::round(a->mLateralOffset));
        }
        EXPECT_EQ(laterals.size(), c.columns) << c.units << " units";
        // The selection belongs to the player and outlives the case. Units left in it would be
        // counted as members of the next, larger group and change its columns.
        for (EPerson* p : persons) {
            p->ClearActions();
            scene->get()->Deselect(p);
        }
        while (selection->GetCount() > 0) selection->Remove(selection->GetHead());
    }
}

TEST_F(FindPathTest, EachUnitTakesTheCellThatKeepsTheWholeGroupsWayShortest) {
    // Two persons side by side heading north: the one on the left takes the left column.
    EScene::Selection* selection = scene->get()->GetPlayerSelection(0);
    // The right-hand person is appended first. Cells given out in the order of selection would
    // have no reason to keep the two on their own sides; choosing by the shortest total way does.
    EPerson* right = Person(1, VisVector_cl(100, 0, 0));
    EPerson* left = Person(2, VisVector_cl(-100, 0, 0));
    selection->Append(right);
    selection->Append(left);
    EActionFindPath* a = right->PushActionFindPathToPoint(0, 0.0f, 5000.0f, 0.0f);
    EActionFindPath* b = left->PushActionFindPathToPoint(0, 0.0f, 5000.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Spacing 1.5 x (2 x 20) = 60; the lateral axis (-d.y, d.x) points west for d north.
    EXPECT_FLOAT_EQ(a->mLateralOffset, -30.0f);
    // Two columns lie half a spacing to either side of the middle. As the axis points west, +30 is
    // x = -30 for the person on the left, and -30 is x = 30 for the one on the right, so their
    // ways do not cross. Both are in one row, hence the zero below.
    EXPECT_FLOAT_EQ(b->mLateralOffset, 30.0f);
    EXPECT_FLOAT_EQ(a->mLongitudinalOffset, 0.0f);
    while (selection->GetCount() > 0) selection->Remove(selection->GetHead());
}

TEST_F(FindPathTest, AGroupWithoutDirectionOrOfOneGetsNoOffsets) {
    EScene::Selection* selection = scene->get()->GetPlayerSelection(0);
    EPerson* a = Person(1, VisVector_cl(-100, 0, 0));
    EPerson* b = Person(2, VisVector_cl(100, 0, 0));
    EGenericObject* crate = Object(3, VisVector_cl(0, 500, 0));
    selection->Append(a);
    selection->Append(b);
    selection->Append(crate);
    // The centre of the two persons is (0, 0), the very point they are sent to, so there is no
    // direction to lay a grid across. Were the crate counted, the centre would lie near (0, 167),
    // the group would have a direction, and the offsets would not be zero.
    EActionFindPath* atCentre = a->PushActionFindPathToPoint(0, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(atCentre, nullptr);
    EXPECT_EQ(atCentre->mLateralOffset, 0.0f);
    EXPECT_EQ(atCentre->mLongitudinalOffset, 0.0f);
    EActionFindPath* ofCrate = crate->PushActionFindPathToPoint(0, 0.0f, 3000.0f, 0.0f);
    ASSERT_NE(ofCrate, nullptr);
    EXPECT_EQ(ofCrate->mLateralOffset, 0.0f) << "a crate is not counted";
    while (selection->GetCount() > 0) selection->Remove(selection->GetHead());
}

TEST_F(FindPathTest, PointTargetsLookForAFreeSpotInAThirdOfTheRadiusFirst) {
    struct Case {
        const char* what;
        int32_t terrainClass; // vehicles only; -1 a person
        float radius;
    } cases[] = {{"person", -1, 75.0f}, {"car", 0, 300.0f}, {"boat", 5, 150.0f}, {"ship", 6, 800.0f}};
    int id = 1;
    for (const Case& c : cases) {
        router->nearRadii.clear();
        // Refusing both tries makes the action show both of its radii: a third first, so that a
        // near spot is preferred, and then the whole. A person asks with 25 and then 75, a car
        // with 100 and then 300.
        router->freeNear = [](Actor*, VisVector_cl&, float) { return false; };
        EGenericObject* unit =
            c.terrainClass < 0 ? static_cast<EGenericObject*>(Person(id++)) : Vehicle(id++, 8);
        if (c.terrainClass >= 0) unit->mTerrainClass = c.terrainClass;
        ASSERT_NE(unit->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f), nullptr);
        Step(unit);
        ASSERT_EQ(router->nearRadii.size(), 2u) << c.what;
        EXPECT_FLOAT_EQ(router->nearRadii[0], c.radius / 3.0f) << c.what;
        EXPECT_FLOAT_EQ(router->nearRadii[1], c.radius) << c.what;
        unit->ClearActions();
    }
}

TEST_F(FindPathTest, AVehicleReturningToBaseKeepsTheExactPointWithAWideTolerance) {
    EVehicle* v = Vehicle(1, 8);
    // The action looks at what else is in the list, so the return to base has to be there before
    // the move is prepared. kPushRunFirst then puts the move in front of it without removing it.
    v->GetActionList()->Push(kPushAppend, new NamedAction("EActionReturnToBase"));
    router->freeNear = [](Actor*, VisVector_cl& p, float) {
        p.x += 33.0f;
        return true;
    };
    EActionFindPath* a = v->PushActionFindPathToPoint(kPushRunFirst, 1000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    Step(v);
    // The callback would have shifted the point by 33. No radius was recorded, so the router was
    // not asked at all and the target keeps x = 1000. The tolerance is a hundred times the usual
    // one for a vehicle.
    EXPECT_TRUE(router->nearRadii.empty());
    auto* target = dynamic_cast<EPointTarget*>(a->mSearchTarget.get());
    ASSERT_NE(target, nullptr);
    EXPECT_FLOAT_EQ(target->mPosition.x, 1000.0f);
    EXPECT_FLOAT_EQ(target->mTolerance, 250000.0f);
    v->ClearActions();
    // Also crossing a bridge: the usual free spot and tolerance.
    v->GetActionList()->Push(kPushAppend, new NamedAction("EActionReturnToBase"));
    v->GetActionList()->Push(kPushAppend, new NamedAction("EActionCrossBridge"));
    a = v->PushActionFindPathToPoint(kPushRunFirst, 1000.0f, 0.0f, 0.0f);
    Step(v);
    target = dynamic_cast<EPointTarget*>(a->mSearchTarget.get());
    // With the bridge action in the list as well the exception no longer applies: the free spot is
    // looked for again, x becomes 1000 + 33, and the tolerance is back to 2500.
    ASSERT_NE(target, nullptr);
    EXPECT_FLOAT_EQ(target->mPosition.x, 1033.0f);
    EXPECT_FLOAT_EQ(target->mTolerance, 2500.0f);
}

TEST_F(FindPathTest, InteractionKindsPickTheirTargets) {
    // The distance and factor columns matter for object targets alone and are left at 0 for
    // points. For kind 8 the distance depends on the unit: a person gets 400, vehicle types 8 and
    // 30 get 650, type 10 gets 2000, type 11 gets 400 and type 25 gets 0. Kind 99 shows that an
    // unknown kind becomes a point.
    struct Row {
        int32_t kind;
        bool vehicle;
        int32_t vehicleType;
        int32_t targetKind;
        float distance; // object targets
        float factor;
    } rows[] = {
        {1, false, 0, ERouterTarget::kPoint, 0, 0},        {8, false, 0, ERouterTarget::kObject, 400, 0.8f},
        {8, true, 8, ERouterTarget::kObject, 650, 0.8f},   {8, true, 30, ERouterTarget::kObject, 650, 0.8f},
        {8, true, 10, ERouterTarget::kObject, 2000, 0.8f}, {8, true, 11, ERouterTarget::kObject, 400, 0.8f},
        {8, true, 25, ERouterTarget::kObject, 0, 0.8f},    {9, true, 6, ERouterTarget::kObject, 5000, 0.8f},
        {11, false, 0, ERouterTarget::kPoint, 0, 0},       {11, true, 10, ERouterTarget::kObject, 2000, 0.8f},
        {12, false, 0, ERouterTarget::kObject, 30, 0.6f},  {13, true, 8, ERouterTarget::kObject, 30, 0.6f},
        {15, false, 0, ERouterTarget::kObject, 200, 0.8f}, {25, false, 0, ERouterTarget::kObject, 45, 0.8f},
        {36, false, 0, ERouterTarget::kObject, 10, 0.8f},  {37, false, 0, ERouterTarget::kObject, 30, 0.6f},
        {38, false, 0, ERouterTarget::kObject, 1, 0.8f},   {41, false, 0, ERouterTarget::kObject, 500, 0.8f},
        {42, false, 0, ERouterTarget::kObject, 60, 0.8f},  {43, false, 0, ERouterTarget::kObject, 43, 0.8f},
        {99, false, 0, ERouterTarget::kPoint, 0, 0},
    };
    int id = 10;
    EGenericObject* target = Object(1, VisVector_cl(3000, 0, 0));
    for (const Row& r : rows) {
        EGenericObject* unit =
            r.vehicle ? static_cast<EGenericObject*>(Vehicle(id++, r.vehicleType)) : Person(id++);
        EActionFindPath* a = unit->PushActionFindPathToObject(0, target, r.kind, 0.0f, 50.0f, 200.0f);
        ASSERT_NE(a, nullptr);
        // The target is chosen in the first step and not in the push, so the unit has to be
        // stepped once before mSearchTarget can be read.
        Step(unit);
        ASSERT_NE(a->mSearchTarget, nullptr) << "kind " << r.kind;
        EXPECT_EQ(a->mSearchTarget->GetKind(), r.targetKind) << "kind " << r.kind;
        if (auto* object = dynamic_cast<EObjectTarget*>(a->mSearchTarget.get())) {
            EXPECT_FLOAT_EQ(object->mDistance, r.distance) << "kind " << r.kind;
            EXPECT_FLOAT_EQ(object->mFactor, r.factor) << "kind " << r.kind;
        }
        unit->ClearActions();
    }
    // Kind 17: the object target's approach variant; kind 23: a point with a heading.
    EPerson* walker = Person(id++);
    EActionFindPath* variant = walker->PushActionFindPathToObject(0, target, 17, 0.0f, 50.0f, 200.0f);
    ASSERT_NE(variant, nullptr);
    Step(walker);
    auto* approach = dynamic_cast<EObjectTarget*>(variant->mSearchTarget.get());
    ASSERT_NE(approach, nullptr);
    EXPECT_EQ(approach->mApproachMode, 2);
    // Kind 17 uses the same target class with another approach mode and a distance of 150. The
    // mode must be checked separately, since GetKind alone would not tell the two apart.
    EXPECT_FLOAT_EQ(approach->mDistance, 150.0f);
    walker->ClearActions();
    EActionFindPath* facing = walker->PushActionFindPathToObject(0, target, 23, 0.0f, 50.0f, 200.0f);
    ASSERT_NE(facing, nullptr);
    Step(walker);
    ASSERT_NE(facing->mSearchTarget, nullptr);
    EXPECT_EQ(facing->mSearchTarget->GetKind(), ERouterTarget::kPoint);
    // Kind 23 wants the unit to face the right way as well as to arrive, so its point carries a
    // heading, which the points of the table above are not checked for.
    EXPECT_TRUE(facing->mSearchTarget->HasHeading(0));
    walker->ClearActions();
    // Kind 9 for a vehicle that is no turntable ladder: nothing to search for, it ends.
    EVehicle* car = Vehicle(id++, 8);
    ASSERT_NE(car->PushActionFindPathToObject(0, target, 9, 0.0f), nullptr);
    // The first step finds no target to prepare and the second ends the action. No search may have
    // been asked for on behalf of this car, which the next line makes sure of.
    EXPECT_EQ(StepsUntilIdle(car, 3), 2);
    EXPECT_TRUE(router->requests.empty() || router->requests.back().owner != car);
}

TEST_F(FindPathTest, ObjectTargetsLookForAFreeSpotByOwnerKind) {
    struct Case {
        const char* what;
        int32_t terrainClass; // vehicles only; -1 a person, -2 a plain object
        float radius;
    } cases[] = {{"person", -1, 75.0f}, {"ship", 6, 300.0f}, {"car", 0, 100.0f}, {"crate", -2, 100.0f}};
    // Towards an object a single radius is used, with no first try at a third of it. The sizes
    // differ from those for a point too: a ship looks within 300 instead of 800 and a car within
    // 100 instead of 300.
    EGenericObject* target = Object(1, VisVector_cl(2000, 0, 0));
    int id = 10;
    for (const Case& c : cases) {
        router->nearRadii.clear();
        // The first branch is cast to the base class because the three calls return different
        // pointer types, which the conditional operator could not bring together by itself.
        EGenericObject* unit = c.terrainClass == -1   ? static_cast<EGenericObject*>(Person(id++))
                               : c.terrainClass == -2 ? Object(id++)
                                                      : Vehicle(id++, 8);
        if (c.terrainClass >= 0) unit->mTerrainClass = c.terrainClass;
        ASSERT_NE(unit->PushActionFindPathToObject(0, target, 8, 0.0f), nullptr);
        Step(unit);
        ASSERT_EQ(router->nearRadii.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(router->nearRadii[0], c.radius) << c.what;
        unit->ClearActions();
    }
}

TEST_F(FindPathTest, EightOrMoreUnitsTakeTheCellOfTheirOwnIndex) {
    EScene::Selection* selection = scene->get()->GetPlayerSelection(0);
    std::vector<EPerson*> persons;
    // Placed in reverse order of the cells, so that an assignment search would swap them.
    for (int k = 0; k < 9; ++k) {
        // Person k stands at x = (8 - k) * 100, the opposite of the order of the columns. The mean
        // x is 400, the same as the target's, so the group heads due north and the offsets come
        // out as whole multiples of 60.
        EPerson* p = Person(k + 1, VisVector_cl(float(8 - k) * 100.0f, 0, 0));
        selection->Append(p);
        persons.push_back(p);
    }
    // 9 units: 3 columns of offsets -1, 0, 1 around the mean 0, spacing 60.
    const float expected[] = {-60.0f, 0.0f, 60.0f};
    for (int k = 0; k < 9; ++k) {
        EActionFindPath* a = persons[size_t(k)]->PushActionFindPathToPoint(0, 400.0f, 5000.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        // The column is k % 3 and the row k / 3. Person 5, for example, gets column 2 and row 1, a
        // lateral offset of 60 and a longitudinal one of 0, wherever the person stands.
        EXPECT_FLOAT_EQ(a->mLateralOffset, expected[k % 3]) << k;
        EXPECT_FLOAT_EQ(a->mLongitudinalOffset, float(k / 3 - 1) * 60.0f) << k;
    }
    while (selection->GetCount() > 0) selection->Remove(selection->GetHead());
}

TEST_F(FindPathTest, SavedActionsInEveryPhaseReloadAndGoOn) {
    struct Case {
        int32_t phase;
        int32_t firstResult;
        size_t newSearches;
    } cases[] = {{EActionFindPath::kPrepare, 0, 1},
                 {EActionFindPath::kFollowing, 0, 0},
                 {EActionFindPath::kFailed, 1, 0}};
    int id = 1;
    for (const Case& c : cases) {
        EGenericObject* o = Object(id++);
        o->SetSpeed(2.0f);
        EActionFindPath* a = o->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        Step(o);
        Step(o);
        ASSERT_EQ(a->mPhase, EActionFindPath::kFollowing);
        // The action is really following a path when its phase is overwritten, so the rest of the
        // saved form is that of a move under way. This reaches a phase without having to play out
        // the events that lead to it.
        a->mPhase = c.phase;
        const std::vector<uint8_t> bytes = Saved(a);
        auto* b = new EActionFindPath();
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return b->SerializeFrom(in); }));
        o->GetActionList()->RemoveAction(a);
        o->GetActionList()->Push(kPushAppend, b);
        // The searches are counted after the reload, so the difference is what the copy itself
        // asks for: one when it has to prepare again, none when it follows the path it brought
        // along, none when it has failed.
        const size_t searches = router->requests.size();
        const float x = o->GetLogicalPosition().x;
        EXPECT_EQ(b->Update(), c.firstResult) << "phase " << c.phase;
        EXPECT_EQ(router->requests.size(), searches + c.newSearches) << "phase " << c.phase;
        if (c.phase == EActionFindPath::kFollowing) {
            EXPECT_GT(o->GetLogicalPosition().x, x) << "follows on";
        }
        o->GetActionList()->Clear();
    }
}

// ---- search control ----

TEST_F(FindPathTest, TheFourthSearchStartEndsTheActionUnlessOneSucceededBetween) {
    EGenericObject* o = Object(1);
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    Step(o); // the first start
    // Three starts in a row are allowed, the one made by the step and these two. A success sets
    // the count back to zero, after which three more pass and the fourth ends in kFailed. The next
    // update then returns 1.
    a->StartSearch();
    a->StartSearch();
    EXPECT_EQ(a->mPhase, EActionFindPath::kFirstSearch);
    a->mSearchCount = 0; // what a success does
    a->StartSearch();
    EXPECT_EQ(a->mPhase, EActionFindPath::kFirstSearch);
    a->StartSearch();
    a->StartSearch();
    EXPECT_EQ(a->mPhase, EActionFindPath::kFirstSearch);
    a->StartSearch();
    EXPECT_EQ(a->mPhase, EActionFindPath::kFailed);
    EXPECT_EQ(a->Update(), 1);
}

TEST_F(FindPathTest, SearchFlagsFollowTheOwner) {
    // A squad vehicle: 0x10 and unit collision mode on the first search only.
    EVehicle* engine = Vehicle(1, 8);
    // The flags given with the push are kept and the owner's are added to them, so the 2 is found
    // again in both requests.
    EActionFindPath* a = engine->PushActionFindPathToPointWithFlags(0, 3000.0f, 0.0f, 0.0f, 2);
    ASSERT_NE(a, nullptr);
    Step(engine);
    EXPECT_EQ(router->requests.back().flags, 2 | 0x10 | 0x8000);
    EXPECT_TRUE(a->mUnitCollisionMode);
    EXPECT_EQ(engine->GetSirenRequests(), 1) << "beyond 1500";
    // A second start drops 0x10 and the unit collision mode with it, while 0x8000 stays. The first
    // search may thus lead through other units, and a repeated one plans around them.
    a->StartSearch();
    EXPECT_EQ(router->requests.back().flags, 2 | 0x8000);
    EXPECT_FALSE(a->mUnitCollisionMode);
    // A person with status 5 linked to itself.
    EPerson* p = Person(2);
    p->mStatusKinds.push_back(5);
    p->mLinkedPersonId = 2;
    ASSERT_NE(p->PushActionFindPathToPoint(0, 500.0f, 0.0f, 0.0f), nullptr);
    Step(p);
    // The whole value is compared, so a person gets none of the vehicle's flags. Both the status 5
    // and the link to the person's own id are set up above to bring out this one.
    EXPECT_EQ(router->requests.back().flags, 0x100000);
    EXPECT_EQ(router->requests.back().type, ERouterSearch::kLocal);
}

TEST_F(FindPathTest, VehiclesGoByStreetUnlessLocalIsForcedOrTheLineIsBlockedNearby) {
    struct Case {
        int32_t type;
        bool redirect;
        int32_t expected;
    } cases[] = {{8, false, ERouterSearch::kStreet},
                 {303, false, ERouterSearch::kLocal},
                 {411, false, ERouterSearch::kLocal},
                 {8, true, ERouterSearch::kLocal}};
    int id = 1;
    for (const Case& c : cases) {
        EVehicle* v = Vehicle(id++, c.type);
        // A waiting redirect action also forces the local search, so it is put into the list first
        // and the move is pushed in front of it. The type is 8 again, so that nothing but this
        // action can explain the change.
        if (c.redirect) v->GetActionList()->Push(kPushAppend, new NamedAction("EActionRedirectCar"));
        ASSERT_NE(v->PushActionFindPathToPoint(c.redirect ? kPushRunFirst : 0, 300.0f, 0.0f, 0.0f), nullptr);
        Step(v);
        EXPECT_EQ(router->requests.back().type, c.expected)
            << "type " << c.type << " redirect " << c.redirect;
        v->ClearActions();
    }
}

TEST_F(FindPathTest, AStreetDetourLongerThanTheDirectWayFallsBackToALocalSearch) {
    EVehicle* v = Vehicle(1, 25);
    v->SetSpeed(1.0f);
    // A street path that wanders far to the side before it ends near the target.
    ERouterPath street;
    street.Reset(ERouterPath::kStraight);
    // This street path is 3000 + 1000 + 2800 = 6800 long for a target 1000 away. Comparing the two
    // lengths is what makes the action drop it.
    street.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    street.AddNode(VisVector_cl(0, 3000, 0), kPi / 2, 1);
    street.AddNode(VisVector_cl(1000, 3000, 0), 0.0f, 1);
    street.AddNode(VisVector_cl(1000, 200, 0), -kPi / 2, 1);
    router->Script(v, {ERouterSearch::kSuccess}, &street);
    ASSERT_NE(v->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f), nullptr);
    Step(v);
    Step(v);
    // The first step starts the street search. The second receives the path, rejects it and starts
    // the local search at once, so two steps give two requests.
    ASSERT_EQ(router->requests.size(), 2u);
    EXPECT_EQ(router->requests[0].type, ERouterSearch::kStreet);
    EXPECT_EQ(router->requests[1].type, ERouterSearch::kLocal);
    EXPECT_EQ(router->requests[1].target->GetKind(), ERouterTarget::kPoint) << "the plain local search";
    EActionFindPath* a = Current(v);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->mStreetMode);
    // Rejecting a detour is not a failure, so it must not use up one of the three starts. A failed
    // entry search, tested further down, does count.
    EXPECT_EQ(a->mSearchCount, 0) << "not counted";
}

TEST_F(FindPathTest, AnEntryLegStraightToTheTargetIsFollowedAsAPlainPath) {
    EVehicle* v = Vehicle(1, 25);
    v->SetSpeed(1.0f);
    ERouterPath street;
    street.Reset(ERouterPath::kStraight);
    street.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    street.AddNode(VisVector_cl(500, 0, 0), 0.0f, 1);
    street.AddNode(VisVector_cl(900, 0, 0), 0.0f, 1);
    // The answers are taken in the order in which they were scripted: the street path goes to the
    // first search and the direct leg to the second.
    router->Script(v, {ERouterSearch::kSuccess}, &street);
    ERouterPath direct;
    direct.Reset(ERouterPath::kStraight);
    direct.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    direct.AddNode(VisVector_cl(1000, 0, 0), 0.0f, 1);
    router->Script(v, {ERouterSearch::kSuccess}, &direct);
    ASSERT_NE(v->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f), nullptr);
    Step(v); // street search
    Step(v); // candidates: entry search towards them or the target
    ASSERT_EQ(router->requests.size(), 2u);
    // The entry search may end at a street node or at the target, whichever is reached first, so
    // it is given a list of points. The leg scripted here ends at x = 1000, the target, while the
    // last street node is at 900.
    EXPECT_EQ(router->requests[1].target->GetKind(), ERouterTarget::kPointList);
    EActionFindPath* a = Current(v);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mPhase, EActionFindPath::kEntrySearch);
    Step(v); // the entry leg leads to the target itself, not to a street node
    EXPECT_EQ(a->mPhase, EActionFindPath::kFollowing);
    EXPECT_FALSE(a->mStreetMode);
}

// ---- following ----

TEST_F(FindPathTest, AnAcceleratingVehicleReachesItsSpeedInTwentyStepsAndBrakesAtTheEnd) {
    EVehicle* v = Vehicle(1, 25);
    v->SetSpeed(2.0f);
    const float base = v->GetSpeed();
    ASSERT_GT(base, 0.0f);
    EActionFindPath* a = v->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    // Set after the push and before the first step, this keeps a vehicle off the street search.
    // The tests of driving use it to get one straight path from the fake router.
    a->mForceLocal = true;
    Step(v); // search started
    std::vector<float> speeds;
    for (int i = 0; i < 25; ++i) {
        Step(v);
        speeds.push_back(a->mCurrentSpeed);
    }
    // The speed grows by 5 % of the base with each step: 0.05 after the first, 0.95 after the
    // nineteenth and the full speed after the twentieth. It then stays there, as the twenty-fifth
    // shows.
    EXPECT_NEAR(speeds[0], base * 0.05f, 1e-5f);
    EXPECT_NEAR(speeds[18], base * 0.95f, 1e-4f);
    EXPECT_NEAR(speeds[19], base, 1e-4f);
    EXPECT_NEAR(speeds[24], base, 1e-4f);
    // Within the last 200 the speed falls with the square root of what is left.
    float last = base;
    int steps = 0;
    bool braked = false;
    while (v->HasActions() && steps < 5000) {
        // The distance left is read before the step, because the step works out its speed from
        // where the vehicle stands at that moment. Read afterwards it would be too short by one
        // step.
        const float rest = a->mMainPath.GetLength() - a->mPathDistance;
        Step(v);
        ++steps;
        // The list has let go of the action once it is empty, so the pointer must not be read any
        // more. The last speed is therefore the one noted in the step before.
        if (!v->HasActions()) break;
        if (rest < 200.0f) {
            // With 50 left of the last 200 the root is 0.5 and the speed 0.525 of the base. The
            // added 5 % keeps the vehicle rolling to the end, where the root goes to zero.
            EXPECT_NEAR(a->mCurrentSpeed, (0.95f * std::sqrt(rest / 200.0f) + 0.05f) * base, 1e-4f);
            EXPECT_LE(a->mCurrentSpeed, last + 1e-6f);
            braked = true;
        }
        last = a->mCurrentSpeed;
    }
    EXPECT_TRUE(braked);
    EXPECT_FALSE(v->HasActions());
    EXPECT_LT(last, 0.15f * base) << "near 5 % at the end";
    EXPECT_NEAR(v->GetLogicalPosition().x, 3000.0f, 1.0f);
}

TEST_F(FindPathTest, AUnitAlreadyThereWithItsHeadingFinishesWithoutMoving) {
    EPerson* p = Person(1, VisVector_cl(100, 0, 0));
    // The person stands 5 away from the point and 0.1 radians off the heading. Both are close
    // enough, so the action ends on the second step and the position is not corrected.
    ASSERT_NE(p->PushActionFindPathToPointWithHeading(0, 105.0f, 0.0f, 0.0f, 0.1f), nullptr);
    Step(p);
    Step(p);
    EXPECT_FALSE(p->HasActions());
    EXPECT_FLOAT_EQ(p->GetLogicalPosition().x, 100.0f);
}

TEST_F(FindPathTest, ReverseStretchesAreDrivenAtHalfSpeedWithTheReverseFlag) {
    EVehicle* v = Vehicle(1, 25);
    v->SetSpeed(2.0f);
    const float base = v->GetSpeed();
    ERouterPath back;
    back.Reset(ERouterPath::kStraight);
    back.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    // Flag 2 marks the stretch as driven in reverse. The heading stays 0 although x falls, so the
    // vehicle goes backwards and does not turn round.
    back.AddNode(VisVector_cl(-2000, 0, 0), 0.0f, 2);
    router->Script(v, {ERouterSearch::kSuccess}, &back);
    EActionFindPath* a = v->PushActionFindPathToPoint(0, -2000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    a->mForceLocal = true;
    // Forty steps are well over what is needed to speed up, so the speed has settled at its limit
    // of half the base.
    for (int i = 0; i < 40; ++i) Step(v);
    EXPECT_TRUE(v->mReversing);
    EXPECT_NEAR(a->mCurrentSpeed, base * 0.5f, 1e-4f);
    EXPECT_LT(v->GetLogicalPosition().x, 0.0f);
}

TEST_F(FindPathTest, AUnitBlockedByAPathFindingUnitWaitsThenReplans) {
    struct Case {
        bool unitCollision;
        float seconds;
    } cases[] = {{false, 0.7f}, {true, 2.0f}};
    int id = 1;
    for (const Case& c : cases) {
        EGenericObject* unit =
            c.unitCollision ? static_cast<EGenericObject*>(Vehicle(id++, 8)) : Person(id++);
        unit->SetSpeed(2.0f);
        // A standing vehicle that is itself finding a path.
        EVehicle* searcher = Vehicle(id++, 25, VisVector_cl(150, 0, 0));
        // The other vehicle has a path search active but does not move, and it is this pairing
        // that makes the unit wait a while before planning anew.
        searcher->SetPathFindingActive(true);
        Obstacle(searcher);
        EActionFindPath* a = unit->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        a->mForceLocal = true;
        Step(unit);
        Step(unit); // blocked at once: waiting
        ASSERT_TRUE(a->mWaiting);
        EXPECT_EQ(a->mUnitCollisionMode, c.unitCollision);
        // The count is taken once the waiting has begun, so the loop measures the time from there
        // to the next search.
        const size_t searches = router->requests.size();
        int steps = 0;
        while (unit->HasActions() && router->requests.size() == searches && steps < 100) {
            Step(unit);
            ++steps;
        }
        EXPECT_EQ(router->requests.size(), searches + 1);
        // Steps of 0.05 seconds make the expected waits about 14 and 40 steps. The margin of 0.06
        // allows one step more or less. The longer wait goes with the unit collision mode, which
        // the squad vehicle has on its first search.
        EXPECT_NEAR(float(steps) * 0.05f, c.seconds, 0.06f);
        unit->ClearActions();
        shapes.clear();
        router->collisions = nullptr;
    }
}

TEST_F(FindPathTest, ABlockedUnitWithinThreeRadiiOfItsTargetEndsInstead) {
    EPerson* p = Person(1);
    // The target is 50 away, less than three times the person's radius of 20. Waiting for a
    // blocker so near the goal is not worth it: the action ends on the second step and the person
    // stops moving.
    EPerson* searcher = Person(2, VisVector_cl(30, 0, 0));
    searcher->SetPathFindingActive(true);
    Obstacle(searcher);
    ASSERT_NE(p->PushActionFindPathToPoint(0, 50.0f, 0.0f, 0.0f), nullptr);
    Step(p);
    Step(p);
    EXPECT_FALSE(p->HasActions()) << "20 x 3 = 60 is enough";
    EXPECT_FALSE(p->IsMoving());
}

TEST_F(FindPathTest, AMovingUnitCrossingTheWayMakesTheUnitWaitWithoutReplanning) {
    EPerson* p = Person(1);
    EPerson* walker = Person(2, VisVector_cl(30, 0, 0));
    walker->SetMoving(true);
    // The walker faces across the way, so it can be expected to walk clear of it. Sixty steps are
    // three seconds, far more than the 0.7 seconds after which a standing blocker leads to a new
    // search, and still there is one request.
    walker->SetRotation(HeadingRotation(kPi / 2));
    Obstacle(walker);
    EActionFindPath* a = p->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 60; ++i) Step(p);
    EXPECT_TRUE(a->mWaiting);
    EXPECT_EQ(router->requests.size(), 1u);
    EXPECT_FLOAT_EQ(p->GetLogicalPosition().x, 0.0f);
    // The way clears: the unit moves on.
    shapes.clear();
    // One step without an obstacle is enough to drop the waiting and move along the old path; no
    // new search is needed for it.
    Step(p);
    EXPECT_FALSE(a->mWaiting);
    EXPECT_GT(p->GetLogicalPosition().x, 0.0f);
}

TEST_F(FindPathTest, AUnitThatStaysAcrossTheWayIsPlannedAroundAfterTheLongestCrossingWait) {
    // The other unit keeps its moving flag but never leaves: it is held up itself.
    EPerson* p = Person(1);
    EPerson* walker = Person(2, VisVector_cl(30, 0, 0));
    walker->SetMoving(true);
    walker->SetRotation(HeadingRotation(kPi / 2));
    Obstacle(walker);
    EActionFindPath* a = p->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    // Seconds are turned into steps at 20 a second, from the action's own constant, so the test
    // follows a change of that value. Nothing may be searched before this count, and ten steps
    // more are allowed for the new search to appear.
    const int steps = int(EActionFindPath::kLongestCrossingWait * 20.0f);
    for (int i = 0; i < steps && router->requests.size() <= 1u; ++i) Step(p);
    EXPECT_EQ(router->requests.size(), 1u) << "searched again before the longest crossing wait";
    for (int i = 0; i < 10 && router->requests.size() <= 1u; ++i) Step(p);
    EXPECT_EQ(router->requests.size(), 2u) << "still waiting for a unit that never leaves";
}

// A civilian who stands in a squad vehicle's way while her own search runs: she counts as
// moving, and a standing vehicle's request to step aside gives her no side to step to.
TEST_F(FindPathTest, ASquadVehicleHeldAtOneSpotPlansRoundTheBystandersFromItsSecondReplan) {
    EVehicle* engine = Vehicle(1, 8);
    engine->SetSpeed(2.0f);
    EPerson* civilian = Person(2, VisVector_cl(150, 0, 0));
    civilian->SetRole(EPerson::kRoleCivilian, false);
    // These two calls together are the case that matters: a person who counts as moving is waited
    // for like someone crossing, although her search is still open and she does not leave.
    civilian->SetMoving(true);
    civilian->SetPathFindingActive(true);
    civilian->SetRotation(HeadingRotation(kPi / 2));
    Obstacle(civilian);
    EActionFindPath* a = engine->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    a->mForceLocal = true;
    // Each search succeeds (restarting the count) and the civilian holds the vehicle until
    // the longest crossing wait is over.
    for (int i = 0; i < 1000 && router->requests.size() < 3u; ++i) Step(engine);
    // The third request is the one that has to differ. If the count of searches decided this
    // alone, each success would start it afresh and the vehicle would try to pass through her time
    // and again.
    ASSERT_EQ(router->requests.size(), 3u);
    EXPECT_EQ(router->requests[0].flags & 0x10, 0x10) << "the first search goes through bystanders";
    EXPECT_EQ(router->requests[1].flags & 0x10, 0x10) << "so does the first re-plan: she may step aside";
    EXPECT_EQ(router->requests[2].flags & 0x10, 0) << "the second re-plan at the spot goes round her";
    EXPECT_FALSE(a->mUnitCollisionMode);
    // The count is 1 and not 3, as the successes before had set it back to zero. The giving up
    // must therefore rest on how often the unit has planned at one spot.
    EXPECT_EQ(a->mSearchCount, 1);
}

// Every search finds the same way and succeeds, which restarts the search count; the way
// stays blocked where the unit stands.
TEST_F(FindPathTest, AUnitWhoseReplannedWayStaysBlockedWhereItStandsGivesUpAfterThreeReplans) {
    // The three blockers take different ways through the collision check: an immediate new search,
    // the short wait, and the long crossing wait. All three have to end in the same limit.
    enum Blocker { kNewObstacle, kSearchingUnit, kUnitStayingAcross };
    struct Case {
        Blocker blocker;
        const char* what;
    } cases[] = {{kNewObstacle, "an obstacle newer than every search"},
                 {kSearchingUnit, "a standing unit that is finding a path"},
                 {kUnitStayingAcross, "a unit that stays across the way"}};
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* p = Person(id++);
        p->SetSpeed(2.0f);
        EGenericObject* blocker = nullptr;
        if (c.blocker == kNewObstacle) {
            blocker = Object(id++, VisVector_cl(60, 0, 0));
        } else if (c.blocker == kSearchingUnit) {
            blocker = Vehicle(id++, 25, VisVector_cl(150, 0, 0));
            blocker->SetPathFindingActive(true);
        } else {
            blocker = Person(id++, VisVector_cl(30, 0, 0));
            blocker->SetMoving(true);
            blocker->SetRotation(HeadingRotation(kPi / 2));
        }
        Obstacle(blocker);
        EActionFindPath* a = p->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        const int steps = StepsUntilIdle(p, 2000);
        EXPECT_GT(steps, 0) << "still re-planning after " << router->requests.size() << " searches";
        // One search for the first plan and one for each re-plan allowed at the spot. As the way
        // is blocked from the beginning, the person has not left x = 0 when the action gives up.
        EXPECT_EQ(router->requests.size(), size_t(1 + EActionFindPath::kMostReplansAtOneSpot));
        EXPECT_FALSE(p->IsMoving());
        EXPECT_FALSE(p->IsPathFindingActive());
        EXPECT_FLOAT_EQ(p->GetLogicalPosition().x, 0.0f);
        // The router and its callback are shared by the cases. Shapes, callback and recorded
        // requests are cleared so that the next person is not held by an old blocker and its
        // searches are counted from zero.
        p->ClearActions();
        shapes.clear();
        router->collisions = nullptr;
        router->requests.clear();
    }
}

// A search that stops at its limits hands out the best partial path, and the unit plans on
// from where that path ends. A target walled in, or held by others, gave partial paths that
// ended where the unit stood, and the unit searched to the limits again and again.
TEST_F(FindPathTest, AUnitWhosePartialPathsBringItNoFurtherGivesUpAfterThreeReplans) {
    struct Case {
        float step; // how far each partial path takes the unit
        bool givesUp;
    } cases[] = {{1.0f, true}, {0.0f, true}, {400.0f, false}};
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EPerson* p = Person(id++);
        p->SetSpeed(2.0f);
        for (int i = 0; i < 12; ++i) {
            ERouterPath partial;
            partial.Reset(ERouterPath::kStraight);
            // Partial path i begins where the one before it ended and takes the unit c.step
            // further; with 400, path 3 runs from 1200 to 1600. The extra 0.01 keeps the two nodes
            // apart when the step is 0.
            const float from = float(i) * c.step;
            partial.AddNode(VisVector_cl(from, 0, 0), 0.0f, 0);
            partial.AddNode(VisVector_cl(from + c.step + 0.01f, 0, 0), 0.0f, 1);
            router->Script(p, {ERouterSearch::kSuccessWithLimit}, &partial);
        }
        ASSERT_NE(p->PushActionFindPathToPoint(0, 30000.0f, 0.0f, 0.0f), nullptr);
        const int steps = StepsUntilIdle(p, 4000);
        if (c.givesUp) {
            EXPECT_GT(steps, 0) << "still planning after " << router->requests.size() << " searches";
            EXPECT_EQ(router->requests.size(), size_t(1 + EActionFindPath::kMostReplansAtOneSpot));
            EXPECT_FALSE(p->IsPathFindingActive());
        } else {
            // Getting 400 further with each path puts the unit clear of the old spot, so the limit
            // does not apply. Steps of 1 add up to far less than the person's own radius and count
            // as standing still.
            EXPECT_GT(router->requests.size(), size_t(1 + EActionFindPath::kMostReplansAtOneSpot))
                << "a unit that gets on plans on";
        }
        p->ClearActions();
        router->requests.clear();
    }
}

TEST_F(FindPathTest, AUnitThatGetsClearOfTheSpotBetweenReplansGoesOnReplanning) {
    EGenericObject* o = Object(1);
    o->SetSpeed(2.0f);
    Obstacle(Object(2, VisVector_cl(100, 0, 0)));
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 30000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    // Each re-plan starts two radii further on: the way was blocked somewhere new.
    float x = 0.0f;
    size_t searches = 0;
    for (int i = 0; i < 60 && o->HasActions(); ++i) {
        Step(o);
        if (router->requests.size() > searches) {
            searches = router->requests.size();
            // Moving by two radii, 100 for this object, as soon as a new search is seen makes the
            // next block a new spot. The obstacle touches everything, so without the move the
            // action would end after the allowed re-plans.
            x += 2.0f * o->GetRadius();
            o->SetTransform(VisVector_cl(x, 0, 0, 1), VisMatrix3x3_cl());
        }
    }
    EXPECT_TRUE(o->HasActions());
    // More requests than twice the limit show that the count of re-plans starts again whenever the
    // unit has got clear.
    EXPECT_GT(router->requests.size(), size_t(2 * EActionFindPath::kMostReplansAtOneSpot));
    EXPECT_NE(a->mPhase, EActionFindPath::kFailed);
}

TEST_F(FindPathTest, ACivilVehicleInTheWayOfASquadVehicleEvadesButAGetawayCarDoesNot) {
    struct Case {
        int32_t type;
        bool evades;
    } cases[] = {{25, true}, {28, false}};
    int id = 1;
    for (const Case& c : cases) {
        EVehicle* engine = Vehicle(id++, 8);
        engine->SetSpeed(2.0f);
        EVehicle* car = Vehicle(id++, c.type, VisVector_cl(150, 0, 0));
        // The car counts as moving and has a speed, so it is asked to get out of the way. Type 28
        // is handled differently and keeps its list as it was; the vehicle's unit collision mode
        // is on in both cases.
        car->SetMoving(true);
        car->mCurrentSpeed = 5.0f;
        Obstacle(car);
        EActionFindPath* a = engine->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        a->mForceLocal = true;
        Step(engine);
        Step(engine);
        EXPECT_TRUE(a->mUnitCollisionMode);
        EXPECT_EQ(car->IsCurrentAction("EActionEvade"), c.evades) << "type " << c.type;
        engine->ClearActions();
        car->ClearActions();
        shapes.clear();
        router->collisions = nullptr;
    }
}

TEST_F(FindPathTest, ACivilianInTheWayOfASquadVehicleIsAskedToStepAside) {
    EVehicle* engine = Vehicle(1, 8);
    engine->SetSpeed(2.0f);
    EPerson* civilian = Person(2, VisVector_cl(150, 0, 0));
    civilian->SetRole(EPerson::kRoleCivilian, false);
    ASSERT_TRUE(civilian->CanStepAside());
    Obstacle(civilian);
    EActionFindPath* a = engine->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    a->mForceLocal = true;
    Step(engine);
    Step(engine);
    // The request to step aside arrives at the person as a hurt of kind 5, with the amount 200 and
    // the id of the vehicle as its source. These fields are the trace it leaves.
    EXPECT_EQ(civilian->mLastHurtKind, 5);
    EXPECT_FLOAT_EQ(civilian->mLastHurtAmount, 200.0f);
    EXPECT_EQ(civilian->mLastHurtSource, 1);
    EXPECT_TRUE(a->mWaiting) << "waits for the asked person";
}

TEST_F(FindPathTest, AStandingObstacleTheSearchKnewIsIgnoredInTheLookAheadAndANewOneReplans) {
    struct Case {
        bool newer;
        bool replans;
    } cases[] = {{false, false}, {true, true}};
    int id = 1;
    for (const Case& c : cases) {
        // Time has to pass before the search, so that the step before it is a real earlier one and
        // the older stamp does not fall below zero.
        for (int i = 0; i < 10; ++i) Tick();
        EGenericObject* o = Object(id++);
        o->SetSpeed(2.0f);
        EGenericObject* box = Object(id++, VisVector_cl(100, 0, 0));
        TestShape* shape = Obstacle(box, 0);
        EActionFindPath* a = o->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        Step(o);
        // The stamp is set after the first step, when the tick of the search is known: one later
        // is an obstacle the search could not have seen, one earlier is an obstacle it has already
        // planned around.
        shape->mStamp = c.newer ? int32_t(a->mSearchTick) + 1 : int32_t(a->mSearchTick) - 1;
        const size_t searches = router->requests.size();
        Step(o);
        EXPECT_EQ(router->requests.size() > searches, c.replans) << "newer " << c.newer;
        o->ClearActions();
        shapes.clear();
        router->collisions = nullptr;
    }
}

TEST_F(FindPathTest, ALinkedPersonAtItsTargetWaitsTwoSeconds) {
    EPerson* p = Person(1);
    EPerson* leader = Person(2, VisVector_cl(300, 0, 0));
    p->mLinkedPersonId = 2;
    leader->SetMoving(true);
    leader->mCurrentSpeed = 4.0f;
    leader->SetRotation(HeadingRotation(kPi / 2));
    // Within the stop distance of 500, blocked by the leader crossing its way.
    EActionFindPath* a = p->PushActionFindPathToObject(0, leader, 1, 0.0f, 500.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    Obstacle(leader);
    Step(p);
    Step(p); // blocked by the moving leader: waiting
    ASSERT_TRUE(a->mWaiting);
    Step(p);
    // A wait of two seconds is pushed in front and the path finding stays behind it in the list.
    // The follower thus looks again afterwards and does not give up its leader.
    EXPECT_TRUE(p->IsCurrentAction("EActionWait"));
    auto* wait = dynamic_cast<EActionWait*>(p->GetActionList()->GetFirst());
    ASSERT_NE(wait, nullptr);
    EXPECT_FLOAT_EQ(wait->mDuration, 2.0f);
    EXPECT_TRUE(p->IsNextAction("EActionFindPath"));
}

// A person following or pursuing a person in another open house walks to the door first:
// its own door to leave by, else the target's door to enter by; there it leaves or enters
// and follows on. A door above ground level ends the way at the door.
TEST_F(FindPathTest, AMovingTargetInAnotherHouseIsFollowedThroughTheDoor) {
    struct Case {
        bool ownerInside;
        float doorHeight;
        float doorX;         // the door point the unit plans to
        const char* through; // the action pushed in front at the door; null: the way ends
    } cases[] = {{false, 0.0f, 1260.0f, "EActionEnterHouse"},
                 {true, 0.0f, 1140.0f, "EActionLeaveHouse"},
                 {false, 200.0f, 1260.0f, nullptr}};
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.through ? c.through : "high door");
        // A house at (1000, 0) whose entrance stands 200 in front of its centre: its outer
        // door point is (1260, 0), its inner one (1140, 0).
        auto proto = std::make_unique<EPrototypeHouse>(u"", u"");
        // The prototype belongs to this loop round while the house keeps a plain pointer to it.
        // That is why the house is removed from the scene at the end of the round, before the
        // prototype goes.
        auto door = std::make_unique<EPrototypeDoor>();
        door->mId = 4;
        door->mPosition = VisVector_cl(200, 0, c.doorHeight);
        door->mEntrance = true;
        proto->mDoors.push_back(std::move(door));
        auto* house = File(new EOpenHouse(), id++, VisVector_cl(1000, 0, 0));
        house->mPrototype = proto.get();
        // The house builds the states of its children from the prototype, so this call comes after
        // the prototype has been set.
        house->RefreshChildStates();

        EPerson* p = Person(id++, VisVector_cl(c.ownerInside ? 1100.0f : 0.0f, 0, 0));
        EPerson* target = Person(id++, VisVector_cl(c.ownerInside ? 0.0f : 1100.0f, 0, 0));
        (c.ownerInside ? p : target)->SetContainingHouse(house);
        p->SetSpeed(2.0f);
        EActionFindPath* a = p->PushActionFindPathToObject(0, target, 25, 0.0f, 10.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        // The first loop steps until the action has noticed that the two are not in the same
        // house. One more step plans the way to the door, after which the target position is the
        // door point and no longer the person.
        for (int i = 0; i < 5 && !a->mContainerSwitch; ++i) Step(p);
        ASSERT_TRUE(a->mContainerSwitch) << "the houses differ";
        Step(p);
        EXPECT_NEAR(a->mTargetPosition.x, c.doorX, 1e-3f);
        for (int i = 0; i < 2000 && p->IsCurrentAction("EActionFindPath"); ++i) Step(p);
        // (The high door's point is in the air; the walk on the floor ends below it.)
        EXPECT_NEAR(p->GetLogicalPosition().x, c.doorX, 20.0f);
        if (c.through) {
            // At the door the action that goes through it is put in front, with the path finding
            // next in the list, so that the pursuit goes on once the person is on the other side.
            EXPECT_TRUE(p->IsCurrentAction(c.through));
            EXPECT_TRUE(p->IsNextAction("EActionFindPath"));
        } else {
            EXPECT_FALSE(p->HasActions());
        }
        // Actions go first and then the links to the house, so nothing refers to the house when it
        // is taken out of the scene.
        p->GetActionList()->Clear();
        p->SetContainingHouse(nullptr);
        target->SetContainingHouse(nullptr);
        scene->get()->RemoveActor(house);
    }
}

TEST_F(FindPathTest, MeetingTheTargetInOneHouseAgainEndsTheDoorWay) {
    EPerson* p = Person(1);
    EPerson* target = Person(2, VisVector_cl(1100, 0, 0));
    auto proto = std::make_unique<EPrototypeHouse>(u"", u"");
    auto* house = File(new EOpenHouse(), 3, VisVector_cl(1000, 0, 0));
    house->mPrototype = proto.get();
    target->SetContainingHouse(house);
    p->SetSpeed(2.0f);
    EActionFindPath* a = p->PushActionFindPathToObject(0, target, 25, 0.0f, 10.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 5 && !a->mContainerSwitch; ++i) Step(p);
    ASSERT_TRUE(a->mContainerSwitch);
    // The switch is checked while the path to the house is being followed, so the action must have
    // reached that phase before the person is moved into the house.
    for (int i = 0; i < 3 && a->mPhase != EActionFindPath::kFollowing; ++i) Step(p);
    ASSERT_EQ(a->mPhase, EActionFindPath::kFollowing);
    p->SetContainingHouse(house);
    Step(p);
    // With both in one house the detour has lost its purpose. The phase goes back to kPrepare
    // instead of ending the action, and the next step plans towards the target's real position.
    EXPECT_FALSE(a->mContainerSwitch);
    EXPECT_EQ(a->mPhase, EActionFindPath::kPrepare) << "planned anew to the target itself";
    p->SetContainingHouse(nullptr);
    target->SetContainingHouse(nullptr);
    scene->get()->RemoveActor(house);
}

TEST_F(FindPathTest, WaterAreasStopOnlyThoseWhoNeitherDiveNorDrown) {
    struct Case {
        int32_t role;
        bool water; // no car may pass, a boat may
        bool blocked;
    } cases[] = {{EPerson::kRoleDrowning, true, false},
                 {EPerson::kRoleDrowning, false, true},
                 {EPerson::kRoleCivilian, true, true}};
    int id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        EPerson* p = Person(id++);
        p->SetRole(c.role, false);
        EVirtualObject area;
        ECollisionVObject shape;
        shape.mOwner = &area;
        shape.mKind = ECollisionObject::kVolume;
        shape.mStamp = 1 << 30;
        // A factor above zero for boats makes the area count as water. Without it the area is
        // closed to boats too, and then even a drowning person is stopped by it.
        if (c.water) shape.mFactors[ETerrainType::kBoat] = 1.0f;
        router->collisions = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet& out) {
            out.insert(&shape);
        };
        EActionFindPath* a = p->PushActionFindPathToPoint(0, 500.0f, 0.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        // The check is called directly, without a step, so that nothing but the area decides. Any
        // result other than 0 counts as blocked.
        EXPECT_EQ(a->CheckCollision(p->mPosition, p->GetRotation(), 1, true) != 0, c.blocked);
        // The callback refers to a shape and an area that live in this loop round, so it is taken
        // away before they go.
        router->collisions = nullptr;
        p->GetActionList()->Clear();
    }
}

TEST_F(FindPathTest, AbortKeepsTheUnitMovingIntoTheNextMoveUnlessInterrupted) {
    struct Case {
        const char* next;
        bool interrupted;
        bool moving;
    } cases[] = {{"EActionFindPath", false, true},   {"EActionMove", false, true},
                 {"EActionLeaveHouse", false, true}, {"EActionEnterHouse", false, true},
                 {"EActionTurnTo", false, true},     {"EActionFindPath", true, false},
                 {"EActionWait", false, false}};
    int id = 1;
    for (const Case& c : cases) {
        EGenericObject* o = Object(id++);
        // A search that keeps computing is still open when Abort is called, which makes it
        // possible to see that Abort cancels it.
        router->Script(o, {ERouterSearch::kComputing});
        EActionFindPath* a = o->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        o->GetActionList()->Push(kPushAppend, new NamedAction(c.next));
        Step(o);
        ASSERT_NE(ERouteFinder::Get().GetSearch(o), nullptr);
        a->Abort(c.interrupted);
        // Keeping the moving flag lets the unit pass from one move into the next without stopping
        // in between. The next action's name decides, and an interruption stops the unit even when
        // another move follows.
        EXPECT_EQ(o->IsMoving(), c.moving) << c.next << " interrupted " << c.interrupted;
        EXPECT_EQ(ERouteFinder::Get().GetSearch(o), nullptr) << "the search is cancelled";
        EXPECT_FALSE(o->IsPathFindingActive());
        o->GetActionList()->Clear();
    }
}

TEST_F(FindPathTest, AServerPublishesThePathAndAbortWithdrawsIt) {
    // Session type 3 makes this game the host, and a host lays the path on the object for its
    // clients. The path has the two nodes of a straight way.
    game.SetSessionType(3);
    EGenericObject* o = Object(1);
    o->SetSpeed(2.0f);
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    Step(o);
    Step(o);
    ASSERT_NE(o->mRouterPath, nullptr);
    EXPECT_EQ(o->mRouterPath->GetNodeCount(), 2);
    EXPECT_GE(o->mNetPathDistance, 0.0f);
    a->Abort(true);
    // Abort takes both back. A distance of -1 means that there is no path, since a real distance
    // starts at 0.
    EXPECT_EQ(o->mRouterPath, nullptr);
    EXPECT_EQ(o->mNetPathDistance, -1.0f);
    game.SetSessionType(0);
}

TEST_F(FindPathTest, AStepOfLengthZeroMovesNothing) {
    EGenericObject* o = Object(1);
    o->SetSpeed(0.0f);
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 5; ++i) Step(o);
    EXPECT_FLOAT_EQ(o->GetLogicalPosition().x, 0.0f);
    // With no speed and no length to a step, a division by either would give a value that is not
    // finite and would spoil the position from then on.
    EXPECT_TRUE(std::isfinite(a->mPathDistance));
}

// Any ending is accepted here; what counts is that the steps return. A comparison with a number
// that is NaN is false, so a loop that waits for a distance to become small enough would not end.
TEST_F(FindPathTest, NotANumberTargetsDoNotCrash) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EGenericObject* o = Object(1);
    o->SetSpeed(2.0f);
    ASSERT_NE(o->PushActionFindPathToPoint(0, nan, 0.0f, nan), nullptr);
    for (int i = 0; i < 10 && o->HasActions(); ++i) Step(o);
    SUCCEED();
}

TEST_F(FindPathTest, BlinkersGoOnBeforeATurnOnTheStreetAndOffAfterIt) {
    struct Case {
        float turnY; // where the street goes after the corner at (1000, 0)
        int32_t state;
    } cases[] = {{-2000.0f, 2}, {2000.0f, 1}, {0.0f, 0}};
    int id = 1;
    for (const Case& c : cases) {
        EVehicle* v = Vehicle(id++, 25);
        EActionFindPath* a = v->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        // The path is built by hand and the blinkers are updated directly, so the router and the
        // driving play no part. The third node lies to the right of the corner at y = -2000, to
        // the left at y = 2000, or straight on.
        a->mMainPath.Reset(ERouterPath::kStraight);
        a->mMainPath.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
        a->mMainPath.AddNode(VisVector_cl(1000, 0, 0), 0.0f, 1);
        const float after = c.turnY == 0.0f ? 0.0f : std::atan2(c.turnY, 0.0f);
        a->mMainPath.AddNode(VisVector_cl(c.turnY == 0.0f ? 3000.0f : 1000.0f, c.turnY, 0), after, 1);
        a->UpdateBlinkers(0.0f);
        // Driving along +x, a turn towards -y gives state 2 and one towards +y gives state 1;
        // going straight on leaves 0 and sets no end for the signal.
        EXPECT_EQ(a->mBlinkerState, c.state) << c.turnY;
        if (c.state != 0) {
            EXPECT_FLOAT_EQ(a->mBlinkerEnd, 500.0f);
        }
        v->ClearActions();
    }
}

TEST_F(FindPathTest, APursuedPersonWithinTheWarnDistanceIsMadeToWaitTenSeconds) {
    EPerson* p = Person(1);
    p->SetSpeed(2.0f);
    EPerson* pursued = Person(2, VisVector_cl(200, 0, 0));
    ASSERT_NE(pursued->PushActionWait(0, 1.0f), nullptr);
    EActionFindPath* a = p->PushActionFindPathToObject(0, pursued, 25, 0.0f, 20.0f, 300.0f);
    ASSERT_NE(a, nullptr);
    Step(p);
    Step(p);
    Step(p);
    ASSERT_EQ(a->mPhase, EActionFindPath::kFollowing);
    // The pursued person jumps far from the place the path was planned to. The next step goes back
    // to kPrepare and the one after it asks for the second search, so two steps pass before the
    // new way is sought.
    pursued->SetPosition(2000.0f, 400.0f, 0.0f);
    Step(p);
    EXPECT_EQ(a->mPhase, EActionFindPath::kPrepare);
    Step(p);
    EXPECT_EQ(router->requests.size(), 2u);
    // A target that is gone ends the action.
    scene->get()->RemoveActor(pursued);
    // The target is looked up again while the action runs, so its removal is noticed within three
    // steps and the action ends by itself.
    for (int i = 0; i < 3 && p->HasActions(); ++i) Step(p);
    EXPECT_FALSE(p->HasActions());
}

TEST_F(FindPathTest, AMovingTargetThatLeftTheMapBoundaryEndsThePursuit) {
    struct Case {
        float targetX;
        bool moving;
        bool ends;
    } cases[] = {{3000.0f, true, true}, {3000.0f, false, false}, {800.0f, true, false}};
    // The boundary is a square from -1000 to 1000. A target at x = 3000 is outside it and one at
    // 800 inside, and the rows show that it takes both being outside and moving to end the
    // pursuit.
    scene->get()->mMapOuterBoundaries = std::make_unique<EPolygon>();
    for (auto [x, y] :
         {std::pair{-1000.0f, -1000.0f}, {1000.0f, -1000.0f}, {1000.0f, 1000.0f}, {-1000.0f, 1000.0f}})
        scene->get()->mMapOuterBoundaries->AddPoint(x, y, 0.0f, false);
    int id = 1;
    for (const Case& c : cases) {
        EPerson* p = Person(id++);
        p->SetSpeed(2.0f);
        EPerson* pursued = Person(id++, VisVector_cl(c.targetX, 0, 0));
        pursued->SetMoving(c.moving);
        EActionFindPath* a = p->PushActionFindPathToObject(0, pursued, 24, 100.0f, 20.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        Step(p);
        Step(p);
        // Two steps are enough for the check to have run. A standing target outside the map may
        // still be walked to, as it will not get any further away.
        EXPECT_EQ(!p->HasActions(), c.ends) << c.targetX << " moving " << c.moving;
        p->ClearActions();
    }
}

TEST_F(FindPathTest, ASlowerVehicleAheadGoingTheSameWayCapsTheSpeed) {
    EVehicle* v = Vehicle(1, 25);
    v->SetSpeed(5.0f);
    EVehicle* ahead = Vehicle(2, 25, VisVector_cl(300, 0, 0));
    ahead->SetMoving(true);
    ahead->mCurrentSpeed = 2.0f;
    // The shape is wanted here but not the callback that comes with it: the one set below replaces
    // it, so that the vehicle at x = 0 is not touched itself and does not wait.
    Obstacle(ahead);
    // Only the look-ahead points from x = 60 on touch it.
    router->collisions = [&](Actor*, const VisVector_cl& at, const VisMatrix3x3_cl&, ECollisionSet& out) {
        if (at.x > 60.0f) out.insert(shapes.front().get());
    };
    EActionFindPath* a = v->PushActionFindPathToPoint(0, 5000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    a->mForceLocal = true;
    Step(v);
    Step(v);
    // The cap is the speed of the vehicle ahead, 2 instead of the own 5. Following slowly replaces
    // the waiting, and 60 steps later the speed is still held under the cap.
    EXPECT_FLOAT_EQ(a->mSpeedCap, 2.0f);
    EXPECT_FALSE(a->mWaiting);
    for (int i = 0; i < 60; ++i) Step(v);
    EXPECT_LE(a->mCurrentSpeed, 2.0f + 1e-5f);
}

TEST_F(FindPathTest, NearTheTargetTheLookAheadUsesStepNOnlyBeforeAnotherMove) {
    struct Case {
        const char* next;
        bool restored;
    } cases[] = {{"EActionMove", true}, {"EActionFindPath", true}, {"EActionWait", false}};
    int id = 1;
    for (const Case& c : cases) {
        EVehicle* v = Vehicle(id++, 25);
        v->SetSpeed(5.0f);
        EActionFindPath* a = v->PushActionFindPathToPoint(0, 400.0f, 0.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        a->mForceLocal = true;
        v->GetActionList()->Push(kPushAppend, new NamedAction(c.next));
        Step(v);
        // The low cap is put in by hand between two steps. With the target 400 away the second
        // step either lifts it to the vehicle's own 5, when another move follows, or leaves it at
        // 1, when the vehicle will stop anyway.
        a->mSpeedCap = 1.0f;
        Step(v);
        EXPECT_FLOAT_EQ(a->mSpeedCap, c.restored ? 5.0f : 1.0f) << c.next;
        v->GetActionList()->Clear();
    }
}

TEST_F(FindPathTest, APartialPathIsFollowedThenPlannedOnFromItsEnd) {
    EGenericObject* o = Object(1);
    o->SetSpeed(10.0f);
    ERouterPath part;
    part.Reset(ERouterPath::kStraight);
    part.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    part.AddNode(VisVector_cl(200, 0, 0), 0.0f, 1);
    // This answer says that the search hit its limit and the path is just the best part of the
    // way. It is followed all the same, and its end must not be taken for the target.
    router->Script(o, {ERouterSearch::kSuccessWithLimit}, &part);
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 200 && router->requests.size() < 2; ++i) Step(o);
    ASSERT_EQ(router->requests.size(), 2u);
    // The position in the second request shows that the unit walked the part first and planned
    // from its end near x = 200, not from the start.
    EXPECT_NEAR(router->requests[1].position.x, 200.0f, 1.0f) << "from the partial path's end";
    EXPECT_TRUE(o->HasActions());
}

TEST_F(FindPathTest, AFailedStreetEntrySearchIsRetriedAsACountedLocalSearch) {
    EVehicle* v = Vehicle(1, 25);
    v->SetSpeed(1.0f);
    ERouterPath street;
    street.Reset(ERouterPath::kStraight);
    street.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    street.AddNode(VisVector_cl(500, 0, 0), 0.0f, 1);
    street.AddNode(VisVector_cl(900, 0, 0), 0.0f, 1);
    router->Script(v, {ERouterSearch::kSuccess}, &street);
    // The street search succeeds and the entry search after it fails, so the failure hits the
    // action in its kEntrySearch phase.
    router->Script(v, {ERouterSearch::kFailed});
    EActionFindPath* a = v->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    Step(v);
    Step(v);
    ASSERT_EQ(a->mPhase, EActionFindPath::kEntrySearch);
    Step(v);
    ASSERT_EQ(router->requests.size(), 3u);
    EXPECT_EQ(router->requests[2].type, ERouterSearch::kLocal);
    // The action gives up the street for good by setting mForceLocal, so later searches do not run
    // into the same failure. This one is counted, in contrast to the rejected detour above.
    EXPECT_TRUE(a->mForceLocal);
    EXPECT_EQ(a->mSearchCount, 1);
    EXPECT_EQ(a->mPhase, EActionFindPath::kFirstSearch);
}

TEST_F(FindPathTest, VehiclesRaiseTheGroundEffectOfDustAreasTheyCross) {
    auto* area = new EVirtualObject();
    area->mID = 50;
    for (auto [x, y] : {std::pair{-10.0f, -100.0f}, {600.0f, -100.0f}, {600.0f, 100.0f}, {-10.0f, 100.0f}})
        area->mPolygon.AddPoint(x, y, 0.0f, false);
    // The points went straight into the polygon, so the bounding box has to be widened by hand;
    // the grid needs it to find the cells the area covers.
    area->ExtendBoundingBox(VisVector_cl(-10, -100, 0), VisVector_cl(600, 100, area->mHeight));
    area->mDustEffects = true;
    area->mDustEffectFile = "dusttrail";
    ASSERT_EQ(scene->get()->AddActor(area, false), area);
    // The grid is asked first, so that the area is not entered a second time if filing the actor
    // has already done it.
    if (!(scene->get()->GetGrid().GetNodeFlags(0, 0) & ESceneGrid::kDust))
        scene->get()->GetGrid().AddActor(area);
    ASSERT_TRUE(scene->get()->GetGrid().GetNodeFlags(0, 0) & ESceneGrid::kDust);

    EVehicle* v = Vehicle(1, 25);
    v->SetSpeed(4.0f);
    EActionFindPath* a = v->PushActionFindPathToPoint(0, 3000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    a->mForceLocal = true;
    // The particle manager is shared by the whole program and may hold effects from elsewhere, so
    // the test compares with the count from before.
    const int before = ParticleManager::Instance().GetEffectCount();
    game.SetSessionType(3); // a host tells its clients of the new effect
    for (int i = 0; i < 20; ++i) Step(v);
    ASSERT_NE(a->mTerrainEffect, nullptr);
    EXPECT_STREQ(a->mTerrainEffectName.GetText(), "dusttrail");
    int announced = 0;
    for (const auto& event : game.GetClientQueue())
        if (auto* run = dynamic_cast<const MPRunParticleEffectEvent*>(event.get()))
            announced += std::strcmp(run->mEffectName.GetText(), "dusttrail") == 0;
    // The vehicle crosses the area for up to 20 steps but the effect is made, and told to the
    // clients, once. It is kept in the action and not raised anew with each step.
    EXPECT_EQ(announced, 1);
    game.SetSessionType(0);
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), before + 1);
    // A person raises none.
    EPerson* p = Person(2, VisVector_cl(0, 50, 0));
    // The person walks at y = 50, inside the same area, so the absence of an effect is due to the
    // kind of unit and not to its way.
    EActionFindPath* b = p->PushActionFindPathToPoint(0, 500.0f, 50.0f, 0.0f);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 10; ++i) Step(p);
    EXPECT_EQ(b->mTerrainEffect, nullptr);
    // The action gives its effect back when it goes.
    v->ClearActions();
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), before);
}

TEST_F(FindPathTest, AGroupsStreetTargetMovesBesideTheNearestStreetPointWhenItIsNearEnough) {
    // A north-south street of width 100 through the origin.
    EStreet street;
    street.mID = 900;
    street.mStreetType = EStreet::kCarStreet;
    street.mPoints.AddPoint(VisVector_cl(0, -1000, 0, 1), false);
    street.mPoints.AddPoint(VisVector_cl(0, 1000, 0, 1), false);
    // The graph needs a width at each point of the street. The widths are kept by point id, and
    // the ids are known once the points have been added.
    for (auto* node = street.mPoints.mPointList.GetHead(); node; node = node->next)
        street.mWidths[node->value->mPointID] = 100.0f;
    ERouterStreetGraph& graph = ERouteFinder::Get().GetStreetGraph(ERouteFinder::kCarStreets);
    graph.AddStreet(&street, true);
    ASSERT_FALSE(graph.GetPieces().empty());
    struct Case {
        float targetX;
        bool kept;
        float expectedX;
    } cases[] = {{300.0f, true, 100.0f}, {2000.0f, false, 2000.0f}};
    int id = 1;
    for (const Case& c : cases) {
        EVehicle* v = Vehicle(id++, 8);
        EActionFindPath* a = v->PushActionFindPathToPoint(0, c.targetX, 0.0f, 0.0f);
        ASSERT_NE(a, nullptr);
        // The search target is put 10 away from the group's street target, so it can be seen
        // whether it was replaced. When the target is kept both end up at x = 100; when it is
        // given up the search target stays at 2010.
        a->mSearchTarget = std::make_unique<EPointTarget>(VisVector_cl(c.targetX + 10.0f, 0, 0));
        a->mGroupStreetTarget = std::make_unique<EPointTarget>(VisVector_cl(c.targetX, 0, 0));
        a->mGroupStreetTargetActive = true;
        // Coming up the street from the south: "beside" is east of it.
        EXPECT_EQ(a->RetargetGroupStreet(VisVector_cl(0, -2000, 0, 1)), c.kept) << c.targetX;
        EXPECT_EQ(a->mGroupStreetTargetActive, c.kept);
        // The attempt is marked as made in both cases, so an action whose target was too far from
        // a street does not try it again.
        EXPECT_TRUE(a->mGroupStreetTargetTried);
        EXPECT_NEAR(a->mGroupStreetTarget->GetPoint(0).x, c.expectedX, 1e-3f);
        EXPECT_NEAR(a->mSearchTarget->GetPoint(0).x, c.kept ? c.expectedX : c.targetX + 10.0f, 1e-3f);
        v->ClearActions();
    }
    // The graph belongs to the route finder and knows the street by its address. It has to forget
    // it before this local street goes.
    graph.RemoveStreet(&street, true);
}

// ---- smoothing ----

TEST_F(FindPathTest, ShortcutsAreRefusedForBadIndicesMixedGearsAndOtherAreas) {
    EGenericObject* o = Object(1);
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    a->mMainPath.Reset(ERouterPath::kCurved);
    // The last argument is the gear of the stretch that ends at the node: 1 forwards and 2 in
    // reverse. The path changes from one to the other between nodes 1 and 2.
    a->mMainPath.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    a->mMainPath.AddNode(VisVector_cl(100, 0, 0), 0.0f, 1);
    a->mMainPath.AddNode(VisVector_cl(100, 100, 0), 0.0f, 2);
    a->mMainPath.AddNode(VisVector_cl(200, 100, 0), 0.0f, 2);
    ECurve curve;
    uint8_t flags = 0;
    EXPECT_FALSE(a->TryShortcut(3, 0, 2, curve, flags));
    EXPECT_FALSE(a->TryShortcut(1, -1, 2, curve, flags));
    EXPECT_FALSE(a->TryShortcut(1, 0, 4, curve, flags));
    EXPECT_FALSE(a->TryShortcut(1, 0, -1, curve, flags));
    EXPECT_FALSE(a->TryShortcut(1, 0, 3, curve, flags)) << "node 1 between is not a reverse node";
    router->area = [](const VisVector_cl& p) { return p.y > 50.0f ? 7 : 0; };
    EXPECT_FALSE(a->TryShortcut(1, 0, 2, curve, flags)) << "different areas";
    // All the refusals so far come from simple comparisons made before the router is asked, so
    // they cost no search.
    EXPECT_TRUE(router->requests.empty());
    router->area = nullptr;
    // Node 3 after node 2 (both reverse): asked with the reverse flags, and the fake's
    // straight two-node answer of a curved path is accepted.
    ERouterPath two;
    two.Reset(ERouterPath::kCurved);
    two.AddNode(VisVector_cl(100, 100, 0), 0.0f, 0);
    two.AddNode(VisVector_cl(200, 100, 0), 0.0f, 2);
    router->Script(o, {ERouterSearch::kSuccess}, &two);
    EXPECT_TRUE(a->TryShortcut(1, 1, 3, curve, flags));
    EXPECT_EQ(flags, 2);
    ASSERT_FALSE(router->requests.empty());
    // The shortcut adds its own flags to those of the action: 0x200 for a stretch in reverse and
    // 0x1200 for one forwards. The gear is also handed back in flags, for the node that replaces
    // the old ones.
    EXPECT_EQ(router->requests.back().flags, a->mSearchFlags + 0x200);
    router->Script(o, {ERouterSearch::kSuccess}, &two);
    EXPECT_TRUE(a->TryShortcut(1, 0, 1, curve, flags));
    EXPECT_EQ(router->requests.back().flags, a->mSearchFlags + 0x1200);
}

TEST_F(FindPathTest, AShortcutSearchThatNeverEndsIsGivenUp) {
    EGenericObject* o = Object(1);
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    a->mMainPath.Reset(ERouterPath::kCurved);
    a->mMainPath.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    a->mMainPath.AddNode(VisVector_cl(100, 0, 0), 0.0f, 1);
    a->mMainPath.AddNode(VisVector_cl(100, 100, 0), 0.0f, 1);
    // The search for a shortcut is waited for inside the call. An answer that does not come has to
    // end in a refusal, or the game would stand still in a single update.
    router->Script(o, {ERouterSearch::kComputing});
    ECurve curve;
    uint8_t flags = 0;
    EXPECT_FALSE(a->TryShortcut(1, 0, 2, curve, flags));
    // Three nodes from a search that are no single curve are refused too.
    ERouterPath three;
    three.Reset(ERouterPath::kCurved);
    three.AddNode(VisVector_cl(0, 0, 0), 0.0f, 0);
    three.AddNode(VisVector_cl(50, 50, 0), 0.0f, 1);
    three.AddNode(VisVector_cl(100, 100, 0), 0.0f, 1);
    router->Script(o, {ERouterSearch::kSuccess}, &three);
    EXPECT_FALSE(a->TryShortcut(1, 0, 2, curve, flags));
}

TEST_F(FindPathTest, SmoothingSpendsItsBudgetPerFromNodeAndReplacesWithTheCurve) {
    EGenericObject* o = Object(1);
    EActionFindPath* a = o->PushActionFindPathToPoint(0, 1000.0f, 0.0f, 0.0f);
    ASSERT_NE(a, nullptr);
    a->mMainPath.Reset(ERouterPath::kCurved);
    const VisVector_cl points[] = {{0, 0, 0},     {100, 0, 0},   {100, 100, 0}, {200, 100, 0}, {200, 200, 0},
                                   {300, 200, 0}, {300, 300, 0}, {400, 300, 0}, {400, 400, 0}};
    for (int i = 0; i < 9; ++i) a->mMainPath.AddNode(points[i], 0.0f, i == 0 ? 0 : 1);
    // The range runs over the whole path, from node 0 to node 8. Smoothing tries the farthest node
    // first, because the longest shortcut removes the most nodes.
    a->mSmoothingFrom = 0;
    a->mSmoothingTo = 8;
    // Every shortcut fails: from node 0 all seven tries (8 .. 2) run although the budget is
    // five, then the budget is spent.
    router->Script(o, {ERouterSearch::kFailed});
    for (int i = 0; i < 10; ++i) router->Script(o, {ERouterSearch::kFailed});
    a->DoSmoothing();
    EXPECT_EQ(router->requests.size(), 7u);
    // From node 0 the tries go to nodes 8 down to 2, seven in all, as node 1 is the neighbour. The
    // budget is looked at between two from nodes, so this round is completed and the next update
    // would go on from node 1.
    EXPECT_EQ(a->mSmoothingFrom, 1);
    EXPECT_EQ(a->mMainPath.GetNodeCount(), 9);
}

// ---- the fire hose ----

TEST_F(FindPathTest, TheHoseHintComesAtMostOnceInTenSecondsOfEngineTime) {
    struct Case {
        float now;
        bool plays;
    } cases[] = {{100.0f, true}, {105.0f, false}, {109.9f, false},
                 {110.0f, true}, {50.0f, true},   {55.0f, false}};
    // The cases build on one another: each leans on the time that the last hint left behind, so
    // their order matters and the start value has to be set first.
    findpath::HoseHintTime() = -1.0f;
    // After the hint at 100 the times 105 and 109.9 are too early and 110, exactly ten seconds
    // later, plays again. At 50 the clock has gone back, as after a new start, and the hint plays
    // at once; at 55 it is held back once more.
    for (const Case& c : cases) EXPECT_EQ(findpath::TakeHoseHint(c.now), c.plays) << c.now;
}

} // namespace
