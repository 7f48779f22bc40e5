// The sharpshooter's aiming: kneeling and raising the rifle, following the owner's
// cursor (not for near points, not while unselected, not into a blocked spot), aiming at
// a target until it is out of reach, resuming an aim, standing up, and the orders that
// are off while aiming.

#include "Game/actions/person/Aim.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "tests/Game/actions/person/personactiontest.h"
#include "tests/Game/actions/routefake.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Steps a sharpshooter's aiming actions one update at a time and reads the outcome from the
// animation playing, the heading, the target id and the four orders in kOrders. Free aiming,
// EActionPrepareAim, gets its point from TestCursor, which hands out gCursor; EActionAim follows a
// person instead and goes over into EActionAimEnd when that person is out of reach. Both aims
// switch orders off when they start and have to give them back however they end. The router member
// answers the search for free ground that is made before turning.
VisVector_cl gCursor{0, 0, 0};
bool gCursorShown = true;

bool TestCursor(VisVector_cl& point) {
    point = gCursor;
    return gCursorShown;
}

// The order of the names fixes the digits that Orders returns: "0001" means that only OpenDoor is
// on.
const char* const kOrders[] = {"MoveTo", "EnterCar", "EnterHouse", "OpenDoor"};

class AimTest : public personactiontest::PersonActionTest {
protected:
    void SetUp() override {
        PersonActionTest::SetUp();
        for (const char* name : kOrders) (new ECommand(name))->Init();
        EActionPrepareAim::SetCursorPointSource(&TestCursor);
        gCursorShown = true;
    }
    void TearDown() override {
        // The source points into this test's own globals, so it is taken out again at the end.
        EActionPrepareAim::SetCursorPointSource(nullptr);
        PersonActionTest::TearDown();
    }
    EPerson* Sniper(int32_t id = 1) {
        EPerson* p =
            Person(id, EPerson::kRoleSquad, 0, 0, 128, {"MoveTo", "EnterCar", "EnterHouse", "OpenDoor"});
        // All four orders are switched on by hand, so every test starts from "1111" and a 0 later
        // comes from an action.
        for (const char* name : kOrders) p->SetCommandEnabled(name, true);
        return p;
    }
    static float Heading(const EGenericObject* o) {
        // The first column of the rotation is the direction the object faces. The angle is in
        // radians, 0 along x and a quarter turn along y.
        const VisVector_cl f = o->mRotation.GetColumn(0);
        return std::atan2(f.y, f.x);
    }
    // Which of the four orders are on, as "1101".
    static std::string Orders(const EGenericObject* o) {
        std::string s;
        for (const char* name : kOrders) s += o->IsCommandEnabled(name) ? '1' : '0';
        return s;
    }

    actiontest::FakeRouter router;
};

TEST_F(AimTest, FreeAimingKneelsRaisesTheRifleAndFollowsTheSelectedOwnersCursor) {
    EObject plain;
    EXPECT_EQ(plain.PushActionPrepareAim(kPushInterrupt), nullptr) << "persons only";

    EPerson* p = Sniper();
    ASSERT_EQ(Orders(p), "1111");
    auto* aim = static_cast<EActionPrepareAim*>(p->PushActionPrepareAim(kPushInterrupt));
    ASSERT_NE(aim, nullptr);
    // The first update kneels and switches the orders off, the second raises the rifle.
    Step(p);
    EXPECT_EQ(aim->mState, EActionPrepareAim::kKneeling);
    EXPECT_STREQ(Playing(p), "kneelrifle");
    EXPECT_EQ(Orders(p), "0001") << "the door stays: free aiming leaves it";
    Step(p);
    EXPECT_EQ(aim->mState, EActionPrepareAim::kAiming);
    EXPECT_STREQ(Playing(p), "targetrifle");

    // Not selected: the rifle rests, and no cursor turns the person.
    gCursor = VisVector_cl(0, 500, 0);
    // The state is kAiming already, but it counts as aiming only while the person is selected.
    EXPECT_FALSE(aim->IsAiming());
    Step(p);
    EXPECT_STREQ(Playing(p), "kneelrifleidle");
    EXPECT_NEAR(Heading(p), 0.0f, 1e-5f);

    p->mSelectionMask = 1;
    EXPECT_TRUE(aim->IsAiming());
    Step(p);
    EXPECT_STREQ(Playing(p), "targetrifle") << "a selected sharpshooter holds the rifle up";
    // The cursor lies at (0, 500), straight along y, which is a quarter turn from the starting
    // heading.
    EXPECT_NEAR(Heading(p), 3.14159265f / 2.0f, 1e-5f);
    // A turn toward the cursor asks for free ground first; a refusal there is what holds back the
    // turn further down.
    ASSERT_FALSE(router.freeTries.empty());
    EXPECT_EQ(router.freeTries.back()[0], 10.0f);
    EXPECT_EQ(router.freeTries.back()[1], 0.5f);

    // Nearer than 50 (at the person's own height): nothing.
    gCursor = VisVector_cl(40, 0, 900);
    // The 900 of height does not count: over the ground the point is only 40 away, under the limit
    // of 50.
    Step(p);
    EXPECT_NEAR(Heading(p), 3.14159265f / 2.0f, 1e-5f);
    // Blocked with no free spot around: the old facing stays.
    router.freePosition = [](Actor*, VisVector_cl&) { return false; };
    gCursor = VisVector_cl(-500, 0, 0);
    // The point is 500 away, so the distance would allow the turn and only the refused search
    // prevents it.
    Step(p);
    EXPECT_NEAR(Heading(p), 3.14159265f / 2.0f, 1e-5f);
    EXPECT_TRUE(aim->IsAiming());

    // The shot order replaces it: the orders come back.
    p->PushActionWait(kPushInterrupt, 1.0f);
    EXPECT_EQ(Orders(p), "1111");
}

TEST_F(AimTest, AimingAtATargetEndsByStandingUpWhenTheTargetGetsOutOfReach) {
    // The target starts 2000 away and in reach; each case then changes one thing that ends the
    // aim.
    struct Case {
        const char* what;
        void (*leave)(EPerson& target);
    } cases[] = {
        {"walks beyond 2500", [](EPerson& t) { t.SetPosition(2600, 0, 0); }},
        {"gets into a vehicle", [](EPerson& t) { t.mInVehicle = 1; }},
        {"is injured", [](EPerson& t) { t.mLifeState = EPerson::kInjured; }},
        {"hides", [](EPerson& t) { t.mHidden = true; }},
    };
    int32_t id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EPerson* p = Sniper(id++);
        EPerson* target = Person(id++, EPerson::kRoleGangster, 2000, 0);
        auto* aim =
            static_cast<EActionAim*>(p->PushActionAim(kPushInterrupt, target, EActionAim::kDefaultDistance));
        ASSERT_NE(aim, nullptr);
        EXPECT_EQ(Step(p), kActionContinue);
        EXPECT_EQ(p->mTargetObjectId, target->mID);
        // Aiming at a target switches off OpenDoor too, which free aiming leaves on.
        EXPECT_EQ(Orders(p), "0000");
        Step(p);
        EXPECT_EQ(aim->mState, EActionAim::kAiming);
        EXPECT_STREQ(Playing(p), "targetrifle");
        c.leave(*target);
        // This update only puts EActionAimEnd in place of the aim. The standing up and the
        // clearing of the target come with the next one.
        Step(p);
        EXPECT_TRUE(p->IsCurrentAction("EActionAimEnd"));
        EXPECT_EQ(Orders(p), "1111") << "the aim's end gives the orders back";
        Step(p);
        EXPECT_STREQ(Playing(p), "standrifle");
        EXPECT_EQ(p->mTargetObjectId, -1);
        EXPECT_FALSE(p->HasActions());
    }
}

TEST_F(AimTest, AGoneTargetClearsTheListAndAnAimOnAnAimingPersonGoesStraightToAiming) {
    EPerson* p = Sniper();
    EObject plain;
    EXPECT_EQ(p->PushActionAim(kPushInterrupt, nullptr, 100.0f), nullptr) << "no target";

    EPerson* target = Person(2, EPerson::kRoleGangster, 500, 0);
    // Sets up what an earlier aim leaves behind, a raised rifle and this very target, so a single
    // update is enough to reach kAiming.
    p->PlayAnimation(BLString("targetrifle"), true, false, false);
    p->SetTargetObject(target);
    auto* aim = static_cast<EActionAim*>(p->PushActionAim(kPushInterrupt, target, 2500.0f));
    Step(p);
    EXPECT_EQ(aim->mState, EActionAim::kAiming) << "no second kneeling";
    EXPECT_STREQ(Playing(p), "targetrifle");
    EXPECT_EQ(Orders(p), "0000");

    // Gives the list something to lose: a vanished target clears all of it, while one out of reach
    // only leads to the standing up.
    p->PushActionWait(kPushAppend, 10.0f);
    scene->get()->RemoveActor(target);
    EXPECT_EQ(Step(p), kActionClearList);
    EXPECT_EQ(p->mTargetObjectId, -1);
    EXPECT_FALSE(p->HasActions());
    EXPECT_EQ(Orders(p), "1111");
}

TEST_F(AimTest, TheEndOfAnAimIsNeverInterruptedAndStandsThePersonUpOnce) {
    EPerson* p = Sniper();
    EPerson* target = Person(2, EPerson::kRoleGangster, 500, 0);
    p->PushActionAim(kPushInterrupt, target, 2500.0f);
    Step(p);
    ASSERT_EQ(Orders(p), "0000");
    // The push breaks off the running aim, whose orders are back before the end has had its first
    // update.
    auto* end = static_cast<EActionAimEnd*>(p->PushActionAimEnd(kPushInterrupt));
    ASSERT_NE(end, nullptr);
    EXPECT_FALSE(end->mInterruptible);
    EXPECT_EQ(Orders(p), "1111") << "the interrupted aim gave the orders back";
    // Neither an interrupt nor a replacement gets past the end, or the person would stay kneeling.
    // Appending is allowed, as that only waits behind it.
    EXPECT_EQ(p->PushActionWait(kPushInterrupt, 1.0f), nullptr);
    EXPECT_EQ(p->PushActionWait(kPushReplaceFirst, 1.0f), nullptr);
    EXPECT_NE(p->PushActionWait(kPushAppend, 1.0f), nullptr);
    // One update does all of the end, so the appended wait is next.
    Step(p);
    EXPECT_STREQ(Playing(p), "standrifle");
    EXPECT_EQ(p->mTargetObjectId, -1);
    EXPECT_TRUE(p->IsCurrentAction("EActionWait"));
    EObject plain;
    EXPECT_EQ(plain.PushActionAimEnd(kPushAppend), nullptr) << "persons only";
}

TEST_F(AimTest, TheAimingActionsStoredFormsReadBack) {
    EPerson* p = Sniper();
    EPerson* target = Person(2, EPerson::kRoleGangster, 500, 0);
    auto* aim = static_cast<EActionAim*>(p->PushActionAim(kPushAppend, target, 1234.5f));
    aim->mState = EActionAim::kResume;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(aim->SerializeTo(out)); });
    // 10 bytes of the base class, then target, state and distance at 4 bytes each.
    EXPECT_EQ(bytes.size(), 10u + 12u);
    EActionAim back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mTarget, target->mID);
    EXPECT_EQ(back.mState, EActionAim::kResume);
    // 1234.5 has an exact float form, so it can be compared without a tolerance.
    EXPECT_EQ(back.mMaxDistance, 1234.5f);
    // Two bytes short, which leaves the last value incomplete.
    std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 2);
    EActionAim refused;
    EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return refused.SerializeFrom(in); }));
    EActionAimEnd end;
    EActionPrepareAim prepare;
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(end.SerializeTo(out)); }).size(), 14u);
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(prepare.SerializeTo(out)); }).size(),
              14u);
}

} // namespace
