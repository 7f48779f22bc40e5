// A particle effect run at an object for a time, the ragdoll switch, the placement actions
// and the scripted rocket shot, with their saved forms.

#include "Game/actions/EActionWait.h"
#include "Game/actions/units/ScriptedEffects.h"
#include "Game/objects/EActionList.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/shapes/path.h"
#include "net/mpeffectevents.h"
#include "tests/Game/actions/person/personactiontest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives scripted actions on real scene objects and compares the world before and after: effects
// counted in the particle manager, events queued for clients, placement modes, positions and a
// rocket's flight. Most actions are pushed onto an owner and advanced through its list, where a
// finished one is removed; some are updated directly so that they outlive their last update and
// can be looked at. Serialised forms go through one shared helper that measures, restores and
// truncates them. The fixture gives each test a new particle manager, so effect counts start at
// zero, and the rocket tests build their cast of objects on top of it.
class ScriptedEffectsTest : public personactiontest::PersonActionTest {
protected:
    void SetUp() override {
        PersonActionTest::SetUp();
        ParticleManager::DestroyInstance();
        ParticleManager::Instance();
    }
    void TearDown() override {
        // The scene goes before the manager: an emission action takes its effect out of the
        // manager when it ends, so actions ending with their owners still need it.
        scene.reset();
        ParticleManager::DestroyInstance();
        PersonActionTest::TearDown();
    }
    // The id is set before the object is filed, because the rocket parameters refer to objects by
    // id. The box reaches 10 units to either side of the position, which decides when two things
    // touch.
    EGenericObject* Thing(int32_t id, float x, bool hidden = true) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        scene->get()->AddActor(o, false);
        o->mEntity = MakeEntity(VisVector_cl(-10, -10, -10), VisVector_cl(10, 10, 10));
        Place(o, x, 0);
        if (hidden) o->Hide();
        return o;
    }
    // Counts by event class, so other events waiting in the same queue do not disturb the result.
    size_t ParticleEvents() const {
        size_t n = 0;
        for (const auto& e : game->GetClientQueue())
            if (dynamic_cast<const MPRunParticleEffectEvent*>(e.get())) ++n;
        return n;
    }
};

// Checks a saved form in three ways: its size beyond the base class, equality after a round trip,
// and refusal when cut short. Fields that are not written at all go unnoticed, since bytes are
// compared and not members.
template <class T>
void EffectsRoundTrip(T& action, size_t ownBytes) {
    const auto bytesOf = [](T& a, bool baseOnly) {
        return worldtest::StoredBytes([&](EArchive& out) {
            // The qualified call bypasses the virtual one and writes the base part alone.
            // Subtracting its size keeps the expected numbers independent of what the base class
            // stores.
            if (baseOnly)
                a.EAction::SerializeTo(out);
            else
                a.SerializeTo(out);
        });
    };
    const std::vector<uint8_t> bytes = bytesOf(action, false);
    EXPECT_EQ(bytes.size() - bytesOf(action, true).size(), ownBytes);
    T back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    // Saving the restored action again reveals a field that was written but not read back into its
    // place.
    EXPECT_EQ(bytesOf(back, false), bytes);
    // With no bytes of its own, the byte cut off below would belong to the base part, which is not
    // what is tested here.
    if (ownBytes == 0) return;
    T damaged;
    const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
    EXPECT_FALSE(worldtest::ReadStored(shorter, [&](EArchive& in) { return damaged.SerializeFrom(in); }));
}

// ---- particle emission ----

TEST_F(ScriptedEffectsTest, AZeroDurationRunsOneUpdateAndTheEffectEndsWithTheAction) {
    game->SetSessionType(3); // hosting
    EPerson* p = Person(10, EPerson::kRoleCivilian, 100, 200);
    auto* emit = static_cast<EActionEmitParticles*>(p->PushActionEmitParticles(kPushAppend, "sparks", 0.0f));
    ASSERT_NE(emit, nullptr);
    // Pushing the action creates nothing yet; the effect is made in the first update.
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), 0);
    // Updated directly and not through the list, so the finished action stays there and its effect
    // can still be examined. Clearing the list below then ends both.
    EXPECT_EQ(emit->Update(), kActionFinished);
    ASSERT_NE(emit->mEffect, nullptr);
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), 1);
    EXPECT_FLOAT_EQ(emit->mEffect->GetPosition().x, 100.0f);
    EXPECT_FLOAT_EQ(emit->mEffect->GetPosition().y, 200.0f);
    EXPECT_EQ(ParticleEvents(), 1u) << "sent once to the clients";
    p->GetActionList()->Clear();
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), 0) << "destroyed with the action";
    game->ClearClientQueue();
    game->SetSessionType(0);
}

TEST_F(ScriptedEffectsTest, TheEffectFollowsTheObjectUntilItsTimeIsOverOrTheListIsCleared) {
    EPerson* p = Person(11, EPerson::kRoleCivilian, 0, 0);
    auto* emit = static_cast<EActionEmitParticles*>(p->PushActionEmitParticles(kPushAppend, "smoke", 0.52f));
    ASSERT_NE(emit, nullptr);
    int updates = 0;
    // The limit of 100 turns keeps an action that never finishes from hanging the test.
    for (; updates < 100; ++updates) {
        // The person is moved before the step, so the effect has to take over the new position in
        // that same update.
        Place(p, float(updates) * 10.0f, 0);
        const int32_t result = Step(p);
        // Left before the effect is looked at: the finishing step removes the action from the
        // list, and the pointer to it must not be used after that.
        if (result != kActionContinue) break;
        ASSERT_NE(emit->mEffect, nullptr);
        EXPECT_FLOAT_EQ(emit->mEffect->GetPosition().x, float(updates) * 10.0f);
    }
    // The loop breaks before counting the last update, hence the added one. At 0.05 s an update,
    // ten give 0.50 s, still short of 0.52, and the eleventh gives 0.55.
    EXPECT_EQ(updates + 1, 11) << "more than 0.52 s: the eleventh update";
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), 0);
    EXPECT_EQ(ParticleEvents(), 0u) << "nothing sent outside a hosted game";

    ASSERT_NE(p->PushActionEmitParticles(kPushAppend, "smoke", 10.0f), nullptr);
    Step(p);
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), 1);
    p->ClearActions();
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), 0) << "clearing ends the effect at once";

    EActionEmitParticles saved;
    ASSERT_TRUE(saved.Init(p, "smoke", 2.0f));
    // A partly elapsed time makes the round trip show that a saved emission resumes where it was
    // and does not start again.
    saved.mElapsed = 0.25f;
    // A four-byte length and the five letters of the effect's name, then four bytes each for the
    // duration and the elapsed time.
    EffectsRoundTrip(saved, 4 + 5 + 4 + 4);
}

TEST_F(ScriptedEffectsTest, WithoutAManagerTheEmissionStillEndsAfterItsDuration) {
    ParticleManager::DestroyInstance();
    EPerson* p = Person(12, EPerson::kRoleCivilian, 0, 0);
    EActionEmitParticles emit;
    ASSERT_TRUE(emit.Init(p, "smoke", 0.1f));
    EXPECT_EQ(emit.Update(), kActionContinue);
    EXPECT_EQ(emit.Update(), kActionContinue);
    // The duration has to be exceeded, not just reached: the second update arrives at 0.10 s and
    // continues, the third passes it.
    EXPECT_EQ(emit.Update(), kActionFinished);
    EXPECT_EQ(emit.mEffect, nullptr);
}

// ---- the ragdoll switch and placement ----

TEST_F(ScriptedEffectsTest, TheRagdollSwitchAndThePlacementChangeOnlyPersons) {
    EVehicle* car = AddVehicle(VProto(2), 20);
    // A known mode other than the one pushed below, so that a change wrongly applied to the
    // vehicle would show.
    car->SetPlacementMode(EGenericObject::kPlaceAxisAligned);
    ASSERT_NE(car->PushActionEnablePhysXActor(kPushAppend), nullptr);
    EXPECT_EQ(Step(car), kActionFinished);
    EXPECT_FALSE(car->mPhysicsActive) << "a vehicle is not switched";
    ASSERT_NE(car->PushActionSetPlacement(kPushAppend, EGenericObject::kPlaceNone), nullptr);
    EXPECT_EQ(Step(car), kActionFinished);
    EXPECT_EQ(car->mPlacementMode, EGenericObject::kPlaceAxisAligned);

    EPerson* p = Person(21, EPerson::kRoleCivilian, 0, 0);
    p->SetPlacementMode(EGenericObject::kPlaceNone);
    auto* placement = static_cast<EActionSetPlacement*>(p->PushActionSetPlacement(kPushAppend, 2));
    ASSERT_NE(placement, nullptr);
    EActionInfo info;
    EXPECT_EQ(placement->GetInfo(info).Data0.GetInt(), 2);
    EXPECT_EQ(Step(p), kActionFinished);
    EXPECT_EQ(p->mPlacementMode, 2);

    // Made by name and not initialised: the custom mode.
    EAction* fresh = EActionFactoryMap::CreateByName("EActionSetPlacement");
    ASSERT_NE(fresh, nullptr);
    // An action from the factory has no owner until it is pushed or initialised, so the update is
    // given one by hand.
    fresh->mOwner = p;
    EXPECT_EQ(fresh->Update(), kActionFinished);
    EXPECT_EQ(p->mPlacementMode, EGenericObject::kPlaceCustom);
    EffectsRoundTrip(*static_cast<EActionSetPlacement*>(fresh), 4);
    // It was never pushed, so no list owns it and the test has to delete it.
    delete fresh;

    EActionEnablePhysXActor ragdoll;
    EffectsRoundTrip(ragdoll, 0);
}

TEST_F(ScriptedEffectsTest, TheInitialPositionChangesWithoutMovingTheObject) {
    EPerson* p = Person(30, EPerson::kRoleCivilian, 100, 0);
    // The fourth component differs from the usual 1, so a copy that filled in a default would be
    // noticed.
    const VisVector_cl spot(500, 600, 70, 0.5f);
    ASSERT_NE(p->PushActionSetInitialPosition(kPushAppend, spot), nullptr);
    EXPECT_EQ(Step(p), kActionFinished);
    EXPECT_FLOAT_EQ(p->mInitialPosition.x, 500.0f);
    EXPECT_FLOAT_EQ(p->mInitialPosition.y, 600.0f);
    EXPECT_FLOAT_EQ(p->mInitialPosition.z, 70.0f);
    EXPECT_FLOAT_EQ(p->mInitialPosition.w, 0.5f) << "all four components";
    EXPECT_FLOAT_EQ(p->mPosition.x, 100.0f) << "not moved";
    EActionSetInitialPosition saved;
    ASSERT_TRUE(saved.Init(p, spot));
    // Twelve bytes hold three floats, so the fourth component takes no part in the saved form.
    EffectsRoundTrip(saved, 12);
}

TEST_F(ScriptedEffectsTest, TheInterpolatedPlacementIsMadeByNameAndStartsASmoothedMove) {
    // The factory knows this action under a lower-case name without the leading E; the spelling
    // used for other classes finds nothing.
    EXPECT_EQ(EActionFactoryMap::CreateByName("EActionSetPositionAndRotationAndInterpolate"), nullptr);
    EPerson* p = Person(31, EPerson::kRoleCivilian, 0, 0);
    EAction* made = EActionFactoryMap::CreateByName("setpositionandrotationandinterpolate");
    auto* move = dynamic_cast<SetPositionAndRotationAndInterpolate*>(made);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetTypeId(), 105);
    ASSERT_TRUE(move->Init(p, VisVector_cl(300, 0, 0, 1), VisMatrix3x3_cl(), false));
    // The action is over at once because it merely starts the smoothing, which then carries the
    // object on without it.
    EXPECT_EQ(move->Update(), kActionFinished);
    EXPECT_TRUE(p->mSmoothing.mActive) << "the move runs in the object's own update";
    // Three floats of position, nine of the rotation matrix and one byte for the flag.
    EffectsRoundTrip(*move, 12 + 36 + 1);
    delete made;
}

// ---- the rocket shot ----

class RocketTest : public ScriptedEffectsTest {
protected:
    void SetUp() override {
        ScriptedEffectsTest::SetUp();
        shooter = Person(40, EPerson::kRoleGangster, 0, 0);
        NameAnimations(shooter, {"rocketlauncher_arming", "rocketlauncher_fire", "idle"});
        launcher = Thing(41, 0, false);
        rocket = Thing(42, 0);
        target = Thing(43, 2000, false);
        trail = Thing(44, 0);
        flash = Thing(45, 0);
        impact = Thing(46, 2000);
        path = new EPath();
        path->mID = 47;
        path->GetNodeSet().AddPoint(0, 0, 0, false);
        path->GetNodeSet().AddPoint(2000, 0, 0, false);
        // The second node set runs the opposite way, 40 units beside the first.
        path->GetOtherNodeSet().AddPoint(2000, 40, 0, false);
        path->GetOtherNodeSet().AddPoint(0, 40, 0, false);
        scene->get()->AddActor(path, false);
        // No object with id 99 is made here, so the shot must cope with a listed effect it cannot
        // find.
        shot.mTrailEffects = {44, 99};
        shot.mLaunchEffects = {45};
        shot.mRocket = 42;
        shot.mTarget = 43;
        shot.mLauncher = 41;
        shot.mImpactEffects = {46};
        shot.mPath = 47;
    }
    EActionShootRocket* Shoot(float wait) {
        return static_cast<EActionShootRocket*>(shooter->PushActionShootRocket(kPushAppend, wait, shot));
    }
    int Count(const std::string& sound) const { return int(std::count(sounds.begin(), sounds.end(), sound)); }

    EPerson* shooter = nullptr;
    // These point at objects filed in the scene; the fixture does not delete them itself.
    EGenericObject *launcher = nullptr, *rocket = nullptr, *target = nullptr, *trail = nullptr,
                   *flash = nullptr, *impact = nullptr;
    EPath* path = nullptr;
    // Filled in during set-up; a test may change a field before calling Shoot, as the missing path
    // does.
    EShootRocketParameters shot;
};

TEST_F(RocketTest, WithNoWaitTheRocketIsFiredInTheSecondUpdateAndHitsWhenItTouchesTheTarget) {
    EActionShootRocket* a = Shoot(0.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Step(shooter), kActionContinue);
    EXPECT_STREQ(Playing(shooter), "rocketlauncher_arming");
    EXPECT_EQ(shooter->mTargetObjectId, 43);
    EXPECT_TRUE(rocket->mHidden) << "the first update only arms";
    EXPECT_EQ(Step(shooter), kActionContinue);
    EXPECT_STREQ(Playing(shooter), "rocketlauncher_fire");
    EXPECT_FALSE(rocket->mHidden);
    EXPECT_EQ(rocket->mPath, path);
    EXPECT_FALSE(trail->mHidden);
    EXPECT_EQ(trail->mPath, path);
    EXPECT_TRUE(trail->HasAction(EActionWait::kClassName));
    EXPECT_FALSE(flash->mHidden);
    EXPECT_TRUE(impact->mHidden);
    EXPECT_EQ(Count("mod:Audio/FX/misc/rocketlauncher.wav"), 1);
    EXPECT_EQ(a->mPhase, EActionShootRocket::kFired);
    EXPECT_EQ(Step(shooter), kActionContinue) << "still flying";
    // Put near the target by hand instead of being flown there. Its box now reaches to 2005 and
    // the target's begins at 1990, so they overlap.
    Place(rocket, 1995, 0);
    EXPECT_EQ(Step(shooter), kActionFinished);
    EXPECT_FALSE(impact->mHidden);
    EXPECT_TRUE(rocket->mHidden);
}

TEST_F(RocketTest, FinishingBeforeTheShotSkipsItAndAMissingPathLeavesTheRocketStanding) {
    EActionShootRocket* a = Shoot(5.0f);
    ASSERT_NE(a, nullptr);
    Step(shooter);
    // Set during the five-second wait, after arming. The next update ends the action without a
    // launch, yet still shows the impact effect.
    a->mFinishNow = true;
    EXPECT_EQ(Step(shooter), kActionFinished);
    EXPECT_FALSE(impact->mHidden);
    EXPECT_TRUE(rocket->mHidden) << "never fired";
    EXPECT_EQ(Count("mod:Audio/FX/misc/rocketlauncher.wav"), 0);

    // Hidden again so that the second shot starts from the same state as the first.
    impact->Hide();
    shot.mPath = 999;
    EActionShootRocket* b = Shoot(0.0f);
    ASSERT_NE(b, nullptr);
    Step(shooter);
    Step(shooter);
    EXPECT_FALSE(rocket->mHidden) << "shown";
    EXPECT_EQ(rocket->mPath, nullptr) << "but not moving";
    // Without a path the rocket stays about 2000 units from its target, so no hit can end the
    // action; it runs on until told to finish.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Step(shooter), kActionContinue);
    b->mFinishNow = true;
    EXPECT_EQ(Step(shooter), kActionFinished);
}

TEST_F(RocketTest, TheIdListsAreSavedOnlyWhileAMissionRuns) {
    EActionShootRocket a;
    ASSERT_TRUE(a.Init(shooter, 1.5f, shot));
    // Without a running mission the three lists are left out, which leaves 29 bytes.
    EffectsRoundTrip(a, 4 + 1 + 12 + 4 + 4 + 4);
    EMission mission;
    SetRunningMission(&mission);
    // The lists add count + 4 bytes per identifier each.
    EffectsRoundTrip(a, 4 + 1 + 12 + 4 + 4 + 4 + (4 + 8) + (4 + 4) + (4 + 4));
    const std::vector<uint8_t> bytes = worldtest::StoredBytes([&](EArchive& out) { a.SerializeTo(out); });
    EActionShootRocket back;
    // Filled beforehand: reading that appended would leave five ids, 1, 2, 3, 44 and 99, instead
    // of two.
    back.mTrailEffects = {1, 2, 3};
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mTrailEffects, shot.mTrailEffects) << "emptied before reading";
    EXPECT_EQ(back.mImpactEffects, shot.mImpactEffects);
    EXPECT_EQ(back.mPath, 47);

    // A negative count in the first list is refused.
    std::vector<uint8_t> bad = bytes;
    const size_t countAt =
        worldtest::StoredBytes([&](EArchive& out) { a.EAction::SerializeTo(out); }).size() + 4 + 1;
    // Confirms that the offset really lies on the count of the two trail ids before it is
    // overwritten, so a changed layout fails here and not by damaging some other field.
    ASSERT_EQ(bad[countAt], 2);
    // With the three bytes of 0xFF after it, this is -2 as a little-endian 32-bit number.
    bad[countAt] = 0xFE;
    bad[countAt + 1] = bad[countAt + 2] = bad[countAt + 3] = 0xFF;
    EActionShootRocket damaged;
    EXPECT_FALSE(worldtest::ReadStored(bad, [&](EArchive& in) { return damaged.SerializeFrom(in); }));
    // The mission is a local variable, so it is withdrawn before it goes out of scope.
    SetRunningMission(nullptr);
}

} // namespace
