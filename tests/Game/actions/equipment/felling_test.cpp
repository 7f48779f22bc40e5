// Felling and bulldozing: the fall's timing and end, bush or tree by height, the search
// for a free fall direction and its fall-back, the log, the mission's hooks, the wheel
// loader's two seconds, and the saved forms.

#include "Game/actions/equipment/Felling.h"
#include "Game/mission/EMission.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/actions/equipment/equipmenttestutil.h"

#include <cmath>

namespace {

using equipmenttest::EquipmentTest;

// Steps the felling and bulldozing actions through falls, replacements and blocked surroundings,
// with a mission that writes down each hook it receives. The fixture makes that mission the
// running one, so a test can compare the log with the expected order of calls. Fell puts a
// chopping action on a tree's own list, and the tests call Update on it directly. The fake
// router's callbacks decide whether a place is blocked and where a free one lies, which steers the
// search for a fall direction and for the log's final place.
class FellingTestMission : public EMission {
public:
    void OnTreeFelled(EGenericObject* tree, const VisVector_cl&, const VisMatrix3x3_cl&) override {
        log.push_back("felled " + std::to_string(tree->mID));
    }
    void OnTreeTrunkPlaced(EGenericObject*) override { log.push_back("log placed"); }
    void OnTreeChoppedEnded(EGenericObject* tree) override {
        // The end may be reported without a tree; it is then logged as -1 instead of reading a
        // null pointer.
        log.push_back("ended " + std::to_string(tree ? tree->mID : -1));
    }
    void OnBushBulldozing(EGenericObject* bush, EGenericObject*) override {
        log.push_back("bulldozing " + std::to_string(bush->mID));
    }
    bool OnBushBulldozed(EGenericObject* bush, EGenericObject*) override {
        log.push_back("bulldozed " + std::to_string(bush->mID));
        // False tells the action that the mission keeps the bush, which must then stay
        // unflattened.
        return keepBush ? false : true;
    }
    std::vector<std::string> log;
    bool keepBush = false;
};

class FellingTest : public EquipmentTest {
protected:
    void SetUp() override {
        EquipmentTest::SetUp();
        SetRunningMission(&mission);
    }
    void TearDown() override {
        // The mission is a member of the fixture, so the global pointer to it is taken back before
        // the fixture goes. Dropping the prototypes as well makes each test start with just those
        // it loads itself.
        SetRunningMission(nullptr);
        EPrototypeManager::DestroyInstance();
        EquipmentTest::TearDown();
    }
    static void Prototype(const char16_t* folder, const char16_t* path) {
        // A failed ASSERT leaves this helper alone and not the calling test, which goes on without
        // the prototype.
        ASSERT_NE(GetPrototypeManager()->CreatePrototype(0, folder, BLWString(path)), nullptr);
    }
    // The tree's tilt from upright, in radians.
    static float Tilt(const EGenericObject* tree) {
        // The third column is the tree's own up axis, and its z is the cosine of the tilt: 1
        // upright, 0 lying flat. The clamp matters because rounding can give slightly more than 1,
        // for which acos returns NaN.
        return std::acos(std::min(1.0f, std::max(-1.0f, tree->mRotation.GetColumn(2).z)));
    }
    EActionTreeChopped* Fell(EGenericObject* tree, const VisVector_cl& direction) {
        auto* a = new EActionTreeChopped();
        EXPECT_TRUE(a->Init(tree, direction));
        // The list owns the action from here on; the returned pointer holds until the tree's
        // actions are cleared.
        tree->GetActionList()->Push(kPushAppend, a);
        return a;
    }
    FellingTestMission mission;
};

TEST_F(FellingTest, TheTreeReachesHalfItsAngleAtTimePointEightFourAndEndsAfterEightAndAHalf) {
    Prototype(u"Trees", u"mod:Prototypes/Objects/Trees/log01.q4p");
    // 290 is the lowest height that falls as a tree; 289 is handled as a bush in the next test.
    EObject* tree = Thing(90, 0.0f, 290.0f);
    tree->AddFlags(0x200);
    EActionTreeChopped* a = Fell(tree, VisVector_cl(0, 1, 0));
    // The heading is in degrees, counted from the x axis, so a cut along +y gives 90.
    EXPECT_NEAR(a->mHeading, 90.0f, 1e-3f);
    EXPECT_EQ(a->mFallTime, 3.5f);
    // Half of the quarter turn, that is 45 degrees or about 0.785 radians.
    const float half = 0.5f * 3.14159265f * 0.5f;
    float before = 0.0f;
    int32_t result = kActionContinue;
    bool crossed = false;
    int steps = 0;
    while ((result = a->Update()) == kActionContinue && steps < 1000) {
        ++steps;
        const float tilt = Tilt(tree);
        if (!crossed && tilt >= half - 1e-4f) {
            crossed = true;
            // The tilt grows with the fourth power of the time, and the fourth root of 0.5 is
            // 0.8409, so half the angle comes at about 2.94 of the 3.5 seconds. The tolerance
            // allows for a step of 0.05 seconds, because the crossing is seen only after a whole
            // step.
            EXPECT_NEAR(a->mElapsed / 3.5f, 0.8409f, 0.05f / 3.5f + 1e-3f) << "t^4 = 0.5";
            EXPECT_LT(before, half);
        }
        // Kept only while the tree is falling; when the crossing is found, it still holds the tilt
        // of the step before.
        if (a->mElapsed < 3.5f) before = tilt;
    }
    EXPECT_TRUE(crossed);
    EXPECT_EQ(result, kActionRemoveOwner);
    EXPECT_GT(a->mElapsed, 8.5f);
    // Subtracting the last step must bring the time back to 8.5 or below, which shows that the
    // action did not run on for longer than needed.
    EXPECT_LE(a->mElapsed - step, 8.5f + 1e-4f) << "the first step past 8.5";
    EXPECT_EQ(tree->mObjectFlags & 0x200u, 0u);
    EXPECT_TRUE(tree->mHidden);
    ASSERT_NE(a->mLogId, -1);
    EGenericObject* log = scene->get()->FindObject(a->mLogId);
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->mHidden);
    EXPECT_EQ(log->mTerrainClass, 10);
    EXPECT_NE(a->mDustEffect, nullptr);
    // Either of the two sounds may be chosen, so the sum is checked: one fall, one sound.
    EXPECT_EQ(Count("PlaySample3d mod:Audio/FX/misc/treefall01.wav") +
                  Count("PlaySample3d mod:Audio/FX/misc/treefall02.wav"),
              1);
    EXPECT_EQ(mission.log, (std::vector<std::string>{"felled 90", "log placed"}));
    // The end hook is called when the action is cleared from the list, not when Update reports the
    // end. The pointer a is invalid afterwards.
    tree->ClearActions();
    EXPECT_EQ(mission.log.back(), "ended 90");
}

TEST_F(FellingTest, AnythingLowerThan290IsABushReplacedAtOnce) {
    Prototype(u"Bushes", u"mod:Prototypes/Objects/Bushes/destroyedbush.q4p");
    EObject* bush = Thing(91, 300.0f, 289.0f);
    bush->AddFlags(0x200);
    EActionTreeChopped* a = Fell(bush, VisVector_cl(1, 0, 0));
    EXPECT_EQ(a->Update(), kActionRemoveOwner);
    EXPECT_TRUE(bush->mHidden);
    int made = 0;
    // The action is not asked for the replacement's id, so the scene is searched for objects other
    // than the bush that have a prototype.
    for (auto* n = scene->get()->mObjects.First(); n; n = scene->get()->mObjects.Next(n)) {
        auto* o = dynamic_cast<EGenericObject*>(n->value);
        if (!o || o == bush || !o->mPrototype) continue;
        ++made;
        EXPECT_EQ(o->mTerrainClass, 10);
        EXPECT_EQ(o->mObjectFlags & 0x200u, 0u);
        EXPECT_EQ(o->mPosition.x, 300.0f);
    }
    // Without this count the checks inside the loop would pass even if nothing had been put in the
    // bush's place.
    EXPECT_EQ(made, 1);
    // A tree without a box (height 0) counts as a bush too.
    EObject* flat = Thing(93, 0.0f, 0.0f);
    EXPECT_EQ(Fell(flat, VisVector_cl(1, 0, 0))->Update(), kActionRemoveOwner);
    // 290 is a tree: it starts to fall.
    EObject* tall = Thing(94, 0.0f, 290.0f);
    // The log's prototype is not loaded in this test, and the tree starts to fall all the same.
    EXPECT_EQ(Fell(tall, VisVector_cl(1, 0, 0))->Update(), kActionContinue);
    // Without the prototype the bush simply goes.
    EPrototypeManager::DestroyInstance();
    EObject* other = Thing(92, 0.0f, 10.0f);
    EXPECT_EQ(Fell(other, VisVector_cl(1, 0, 0))->Update(), kActionRemoveOwner);
}

TEST_F(FellingTest, TheLogFallsTheFirstFreeWayAndElsewhereWhenEveryWayIsBlocked) {
    Prototype(u"Trees", u"mod:Prototypes/Objects/Trees/log01.q4p");
    int tests = 0;
    float freeHeading = 20.0f; // free only at the cut + 20 degrees
    router->collision = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl& r, int32_t) {
        ++tests;
        const float heading = HeadingFromMatrix(r) * 57.29578f;
        // The difference is wrapped to half a turn either way before it is compared. At heading
        // -10 it is -30, so the way is blocked; at 20 it is 0, so it is free.
        return std::fabs(NormalizeAngle180(heading - freeHeading)) > 0.01f;
    };
    EObject* tree = Thing(93, 0.0f, 800.0f);
    EActionTreeChopped* a = Fell(tree, VisVector_cl(1, 0, 0));
    a->Update();
    EXPECT_EQ(tests, 3) << "+0, -10, then +20, which is free";
    // The tree's axis follows the heading found for the log, 20, and not the cut's heading of 0.
    VisVector_cl axis = EActionTreeChopped::FallAxisFor(20.0f);
    EXPECT_NEAR(a->mFallAxis.x, axis.x, 1e-4f);
    EXPECT_NEAR(a->mFallAxis.y, axis.y, 1e-4f);
    EXPECT_FALSE(tree->mHidden) << "shown again for its fall";

    // Everything blocked: the log moves to a free spot and the tree falls along the cut.
    tests = 0;
    // 999 wraps to -81, while the cut along -y lies at -90. Trial headings that move in tens from
    // there do not meet it, so each one counts as blocked.
    freeHeading = 999.0f;
    router->freePosition = [](Actor*, VisVector_cl& p) {
        p = VisVector_cl(111, 222, 0, 1);
        return true;
    };
    EObject* second = Thing(94, 0.0f, 800.0f);
    EActionTreeChopped* b = Fell(second, VisVector_cl(0, -1, 0));
    b->Update();
    EXPECT_LE(tests, 34);
    EXPECT_EQ(tests, 18);
    EXPECT_EQ(router->freeSteps.back(), 500.0f);
    EXPECT_EQ(b->mLogPosition.x, 111.0f);
    // With the log moved elsewhere, the axis comes from the heading of the cut, as no trial
    // direction was accepted.
    axis = EActionTreeChopped::FallAxisFor(b->mHeading);
    EXPECT_NEAR(b->mFallAxis.x, axis.x, 1e-4f);
    EXPECT_NEAR(b->mFallAxis.y, axis.y, 1e-4f);
}

TEST_F(FellingTest, ALogWithoutAFreePlaceAfterTheFallIsDeleted) {
    Prototype(u"Trees", u"mod:Prototypes/Objects/Trees/log01.q4p");
    EObject* tree = Thing(95, 0.0f, 800.0f);
    EActionTreeChopped* a = Fell(tree, VisVector_cl(1, 0, 0));
    // The first step runs with nothing in the way, so the log exists before the surroundings are
    // blocked below.
    a->Update();
    const int32_t logId = a->mLogId;
    ASSERT_NE(scene->get()->FindObject(logId), nullptr);
    router->collision = [](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) { return true; };
    router->freePosition = [](Actor*, VisVector_cl&) { return false; };
    // A hundred steps take the tree past its landing but not to the end of the action. mDone is
    // therefore already set while Update still asks to continue.
    EXPECT_EQ(Run(*a, 100), kActionContinue);
    EXPECT_TRUE(a->mDone);
    EXPECT_EQ(scene->get()->FindObject(logId), nullptr);
    EXPECT_EQ(mission.log, (std::vector<std::string>{"felled 95"})) << "no log placed";
}

TEST_F(FellingTest, AWheelLoaderFlattensTheBushAfterTwoSecondsUnlessTheMissionKeepsIt) {
    EVehicle* loader = Truck(100, 60, 0.0f);
    EObject* bush = Thing(96, 150.0f, 100.0f);
    bush->AddFlags(8);
    EVehicle* car = Truck(0, 61, 0.0f);
    EXPECT_EQ(car->PushActionPlanate(0, bush), nullptr) << "only a wheel loader";
    EXPECT_EQ(loader->PushActionPlanate(0, nullptr), nullptr);
    auto* a = static_cast<EActionPlanate*>(loader->PushActionPlanate(0, bush));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->mInterruptible);
    EXPECT_EQ(a->Update(), kActionContinue); // the distance check
    EXPECT_EQ(a->Update(), kActionContinue); // the start
    // Neither the distance check nor the start counts towards the two seconds.
    EXPECT_EQ(a->mTimer, 0.0f);
    EXPECT_EQ(Count("PlaySample3d mod:/Audio/FX/Vehicles/caterpillar02.wav"), 1);
    int steps = 0;
    int32_t result = kActionContinue;
    while ((result = a->Update()) == kActionContinue && steps < 1000) ++steps;
    EXPECT_EQ(result, kActionFinished);
    EXPECT_GT(a->mTimer, 2.0f);
    // The blade threw up the loader's dust 20 above where the bush stands.
    auto* kind = dynamic_cast<EVehicleKindRL*>(loader->GetKind());
    ASSERT_NE(kind, nullptr);
    ASSERT_NE(kind->GetDustEffect(), nullptr);
    EXPECT_FLOAT_EQ(kind->GetDustEffect()->GetPosition().x, bush->mPosition.x);
    EXPECT_FLOAT_EQ(kind->GetDustEffect()->GetPosition().z, bush->mPosition.z + 20.0f);
    EXPECT_EQ(bush->mObjectFlags & 8u, 0u);
    EXPECT_EQ(bush->mTerrainClass, 10);
    EXPECT_EQ(mission.log, (std::vector<std::string>{"bulldozing 96", "bulldozed 96"}));

    // The mission keeps the next one, flag 8 cleared all the same.
    mission.log.clear();
    mission.keepBush = true;
    EObject* kept = Thing(97, 150.0f, 100.0f);
    kept->AddFlags(8);
    // Removes the finished action before the next is pushed; a is invalid from here.
    loader->ClearActions();
    auto* b = static_cast<EActionPlanate*>(loader->PushActionPlanate(0, kept));
    ASSERT_NE(b, nullptr);
    // Keeping the bush does not change how the action ends; only the terrain class tells the two
    // outcomes apart.
    EXPECT_EQ(Run(*b, 1000), kActionFinished);
    EXPECT_EQ(kept->mObjectFlags & 8u, 0u);
    EXPECT_NE(kept->mTerrainClass, 10);

    // Too far at the start, or the bush gone: the list is cleared.
    EObject* far = Thing(98, 201.0f, 100.0f);
    loader->ClearActions();
    auto* c = static_cast<EActionPlanate*>(loader->PushActionPlanate(0, far));
    EXPECT_EQ(c->Update(), kActionClearList);
    loader->ClearActions();
    c = static_cast<EActionPlanate*>(loader->PushActionPlanate(0, far));
    scene->get()->DeleteActor(far);
    EXPECT_EQ(c->Update(), kActionClearList);
}

TEST_F(FellingTest, SavedFormsRoundTrip) {
    EObject* tree = Thing(99, 10.0f, 800.0f);
    EActionTreeChopped a;
    ASSERT_TRUE(a.Init(tree, VisVector_cl(1, 1, 0)));
    // Values that a fresh action would not have, so that a field skipped on saving or loading
    // shows up.
    a.mElapsed = 1.25f;
    a.mLogId = 7;
    a.mFirstUpdate = false;
    std::vector<uint8_t> bytes;
    auto copy = RoundTrip(a, &bytes);
    // Adds up to 101 bytes, the 36 being the nine floats of a rotation matrix and each 12 the
    // three floats of a vector. It is measured before a dust effect is attached.
    EXPECT_EQ(bytes.size(), 10u + 12 + 12 + 36 + 12 + 4 + 4 + 1 + 4 + 4 + 1 + 1);
    EXPECT_NEAR(copy->mHeading, 45.0f, 1e-3f);
    EXPECT_EQ(copy->mElapsed, 1.25f);
    EXPECT_EQ(copy->mLogId, 7);
    EXPECT_FALSE(copy->mFirstUpdate);
    a.mDustEffect = ParticleManager::Instance().CreateEffect(BLString("lumberdust01"));
    auto withDust = RoundTrip(a);
    ASSERT_NE(withDust->mDustEffect, nullptr);
    EXPECT_STREQ(withDust->mDustEffect->GetEffectName().GetText(), "lumberdust01");
    EActionInfo info;
    a.GetInfo(info);
    EXPECT_EQ(info.Data0.GetFloat(), 3.5f);
    EXPECT_EQ(info.Data1.GetFloat(), 1.25f);

    EVehicle* loader = Truck(100, 60, 0.0f);
    auto* p = static_cast<EActionPlanate*>(loader->PushActionPlanate(0, tree));
    // Set by hand to save the action in the middle of its work; it is never stepped here, so the
    // tree's height and distance play no part.
    p->mState = EActionPlanate::kDusting;
    p->mTimer = 1.5f;
    auto pCopy = RoundTrip(*p, &bytes);
    EXPECT_EQ(bytes.size(), 10u + 13);
    EXPECT_EQ(pCopy->mTargetId, 99);
    EXPECT_EQ(pCopy->mTimer, 1.5f);
}

} // namespace
