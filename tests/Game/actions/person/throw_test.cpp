// Throwing: the impulse of the physics layer, the reach of each projectile, the shared
// sequence of poses and the release (with and without the projectile's prototype and
// physics), the bottle in the hand, and the bottle's burst among fire objects.

#include "Game/actions/person/Throw.h"
#include "Game/actions/units/Flash.h"
#include "Game/effects/EFireObject.h"
#include "Game/physics/PhysicsWorld.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/material.h"
#include "Game/state/Game.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/actions/person/personactiontest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The console hands out a fixed array of kLines slots, and null or empty ones are skipped. The
// text is copied, so the result survives a later Clear.
std::vector<std::string> ConsoleLines() {
    std::vector<std::string> lines;
    BLString** all = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (all[i] && !all[i]->IsEmpty()) lines.push_back(all[i]->GetText());
    return lines;
}

bool Printed(const std::string& text) {
    for (const std::string& line : ConsoleLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A 45 degree throw over level ground with speed v lands v*v/g away, so 1000 units under a gravity
// of 735.75 need a speed of about 857.8, which is 606.5 along x and as much along z. The impulse
// is that times the mass.
TEST(ThrowImpulse, TheSteepThrowIsTheFortyFiveDegreeOneAndTheFlatOneKeepsItsSpeed) {
    const VisVector_cl steep = ComputeThrowImpulse(VisVector_cl(1000, 0, 0), 1.0f);
    EXPECT_NEAR(steep.GetLength(), std::sqrt(735.75f * 1000.0f), 0.05f);
    EXPECT_NEAR(steep.x, 606.5f, 0.1f);
    EXPECT_NEAR(steep.y, 0.0f, 1e-4f);
    EXPECT_NEAR(steep.z, 606.5f, 0.1f);
    EXPECT_NEAR(ComputeThrowImpulse(VisVector_cl(1000, 0, 0), 3.0f).x, 3.0f * 606.5f, 0.3f)
        << "times the mass";
    const VisVector_cl flat = ComputeFlatThrowImpulse(VisVector_cl(1000, 0, 0), 1.0f);
    EXPECT_NEAR(flat.GetLength(), steep.GetLength(), 0.05f);
    EXPECT_NEAR(flat.z / flat.x, 0.1f / 0.8f, 1e-4f);
    // No mass or no distance must give a zero vector; a direction taken from a zero offset by
    // plain division would be NaN, and the comparison with 0 would fail.
    for (const VisVector_cl& zero : {ComputeThrowImpulse(VisVector_cl(1000, 0, 0), 0.0f),
                                     ComputeThrowImpulse(VisVector_cl(0, 0, 0), 1.0f),
                                     ComputeFlatThrowImpulse(VisVector_cl(0, 0, 0), 1.0f)})
        EXPECT_EQ(zero.GetLength(), 0.0f);
}

TEST(ThrowImpulse, EachProjectileReachesNoFurtherThanItsLongestThrow) {
    const VisVector_cl hand(0, 0, 100);
    const VisVector_cl target(2000, 0, 100);
    struct Case {
        const char* what;
        float longest;
    } cases[] = {{"brick", 700}, {"bottle", 1200}, {"grenade", 1000}};
    for (const Case& c : cases) {
        // The offset keeps the direction from the hand and is cut to the longest throw, so 2000
        // becomes 700, 1200 or 1000; a target 300 away lies within 700 and passes unchanged.
        const VisVector_cl d = ThrowOffset(hand, target, c.longest);
        EXPECT_NEAR(d.x, c.longest, 1e-3f) << c.what;
        EXPECT_EQ(d.y, 0.0f) << c.what;
    }
    EXPECT_NEAR(ThrowOffset(hand, VisVector_cl(300, 0, 100), 700).x, 300.0f, 1e-4f)
        << "a near target as it is";
    EXPECT_EQ(ThrowOffset(hand, hand, 700).GetLength(), 0.0f) << "a target at the hand";
}

class ThrowTest : public personactiontest::PersonActionTest {
protected:
    // Prototypes live in a singleton that outlasts a test, so it is destroyed here; otherwise the
    // test that throws without a prototype could find one left by an earlier test.
    void TearDown() override {
        EPrototypeManager::DestroyInstance();
        PersonActionTest::TearDown();
    }
    // Returns void because ASSERT_NE needs that. A failure here returns from this helper alone,
    // and the calling test goes on.
    static void Prototype(const char16_t* path) {
        ASSERT_NE(GetPrototypeManager()->CreatePrototype(0, BLWString(u"mod:Prototypes/Objects/Equipment/"),
                                                         BLWString(path)),
                  nullptr);
    }
    // Walks the whole list and keeps the last match, so with two objects of one name the later in
    // the list wins; null when there is none.
    EGenericObject* Named(const char16_t* name) {
        EGenericObject* found = nullptr;
        for (auto* n = scene->get()->mGameObjects.First(); n; n = scene->get()->mGameObjects.Next(n))
            if (auto* o = dynamic_cast<EGenericObject*>(n->GetValue()); o && o->GetName().Compare(name) == 0)
                found = o;
        return found;
    }
};

// The four steps are the first pose, the second pose with the state moved to kRelease, the release
// of the brick with kFinishing, and the end of the action. The other throws below count on the
// same order: their third step is the release.
TEST_F(ThrowTest, ABrickIsThrownThroughTheTwoPosesAndPutInFrontOfTheHand) {
    Prototype(u"mod:Prototypes/Objects/Equipment/demonstr_brick01.q4p");
    EPerson* rioter = Person(1, EPerson::kRoleCivilian, 0, 0);
    auto* a = static_cast<EActionThrowStone*>(rioter->PushActionThrowStone(kPushAppend, 2000, 0, 0, 5.0f));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mStayTime, 5.0f);
    Step(rioter);
    EXPECT_STREQ(Playing(rioter), "throwgrenade01");
    Step(rioter);
    EXPECT_STREQ(Playing(rioter), "throwgrenade02");
    EXPECT_EQ(a->mState, EActionThrowBase::kRelease);
    GetConsole()->Clear();
    Step(rioter);
    EXPECT_EQ(a->mState, EActionThrowBase::kFinishing);
    EGenericObject* brick = Named(u"stone");
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(a->mProjectile, brick->mID);
    EXPECT_NEAR(brick->mPosition.x, rioter->mPosition.x + 5.0f, 1e-3f) << "5 in front of the hand";
    EXPECT_EQ(brick->GetPlacementMode(), EGenericObject::kPlacePhysics);
    EXPECT_TRUE(Printed("?stone has no/wrong physics object")) << "no physics model here";
    EXPECT_FALSE(brick->HasActions()) << "a brick that never flew is not removed";
    EXPECT_EQ(Step(rioter), kActionFinished);

    EActionInfo info;
    a = static_cast<EActionThrowStone*>(rioter->PushActionThrowStone(kPushAppend, 1, 2, 3, 1.0f));
    a->GetInfo(info);
    // Data2 is the target's z. Data4 points at the action's own flag, so the write through it
    // changes the action itself.
    EXPECT_EQ(info.Data2.GetFloat(), 3.0f);
    *info.Data4.GetPointerAs<char>() = 1;
    EXPECT_EQ(a->mContactReport, 1) << "a hook may ask for contact reports";
}

TEST_F(ThrowTest, WithoutItsPrototypeTheThrowEndsQuietlyOrClearsTheGrenadeThrowersList) {
    EPerson* rioter = Person(1, EPerson::kRoleCivilian, 0, 0, 0x10000);
    auto* stone = static_cast<EActionThrowStone*>(rioter->PushActionThrowStone(kPushAppend, 500, 0, 0, 5.0f));
    for (int i = 0; i < 3; ++i) Step(rioter);
    EXPECT_EQ(stone->mState, EActionThrowBase::kFinishing);
    EXPECT_EQ(Step(rioter), kActionFinished);

    EPerson* officer = Person(2, EPerson::kRoleSquad, 0, 300);
    EXPECT_NE(officer->PushActionThrow(kPushAppend, 500, 300, 0), nullptr);
    EXPECT_EQ(Step(officer), kActionClearList) << "no grenade in the hand";
    // With 32 as equipment the first step passes where it was refused before; the missing
    // prototype then shows at the release, in the third step.
    officer->mEquipment = 32;
    officer->PushActionThrow(kPushAppend, 500, 300, 0);
    Step(officer);
    Step(officer);
    EXPECT_EQ(Step(officer), kActionClearList) << "no grenade prototype";

    EObject plain;
    EXPECT_EQ(EActionThrowStone().Init(&plain, 0, 0, 0, 1.0f), true);
    auto* onPlain = new EActionThrowStone();
    plain.GetActionList()->Push(kPushAppend, onPlain);
    onPlain->Init(&plain, 0, 0, 0, 1.0f);
    EXPECT_EQ(plain.GetActionList()->Update(), kActionFinished) << "no person throws nothing";
}

TEST_F(ThrowTest, TheBottleIsInTheHandUntilTheReleaseAndLeavesItOnAbort) {
    Prototype(u"mod:Prototypes/Objects/Equipment/bottle.q4p");
    EPerson* p = Person(1, EPerson::kRoleCivilian, 0, 0);
    auto* a = static_cast<EActionThrowMolotov*>(
        p->PushActionThrowMolotov(kPushAppend, VisVector_cl(800, 0, 0), 3000));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mRadius, 250.0f);
    EXPECT_EQ(a->mOriginator, -1);
    Step(p);
    EXPECT_EQ(p->mEquipment, 0x10000);
    Step(p);
    Step(p);
    EXPECT_EQ(p->mEquipment, 0) << "released";
    EGenericObject* bottle = Named(u"molotov");
    ASSERT_NE(bottle, nullptr);
    EXPECT_FALSE(bottle->HasActions()) << "no burst check on a bottle that never flew";

    // The first throw is still in its finishing state; without clearing it the appended one would
    // wait behind it, and the next step would not put a bottle in the hand.
    p->GetActionList()->Clear();
    p->PushActionThrowMolotov(kPushAppend, VisVector_cl(800, 0, 0), 3000);
    Step(p);
    ASSERT_EQ(p->mEquipment, 0x10000);
    // Interrupted after one step, before the release, so the interruption itself must empty the
    // hand.
    p->GetActionList()->Interrupt(false);
    EXPECT_EQ(p->mEquipment, 0);
}

TEST_F(ThrowTest, AThrownGrenadeCarriesItsFlashEvenWithoutPhysics) {
    Prototype(u"mod:Prototypes/Objects/Equipment/flashgrenade.q4p");
    EPerson* officer = Person(1, EPerson::kRoleSquad, 0, 0, 32);
    auto* a = static_cast<EActionThrow*>(officer->PushActionThrow(kPushAppend, 900, 0, 0));
    // Unlike the brick's removal and the bottle's burst check, the flash is queued on the
    // projectile even when it has no physics object.
    for (int i = 0; i < 3; ++i) Step(officer);
    EGenericObject* grenade = Named(u"grenade");
    ASSERT_NE(grenade, nullptr);
    EXPECT_EQ(a->mProjectile, grenade->mID);
    auto* flash = dynamic_cast<EActionFlashExplosion*>(grenade->GetCurrentAction());
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->mDelay, 4.0f);
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(a->SerializeTo(out)); });
    // 10 bytes are the base part: an empty parameter's length, the owner's id and two flags. The
    // other 24 belong to the throw.
    EXPECT_EQ(bytes.size(), 10u + 24u);
}

class BurstTest : public ThrowTest {
protected:
    EFireObject* Fire(EGenericObject* parent, float x, float y) {
        auto* fire = new EFireObject();
        fire->mID = -1;
        fire->mParent = parent;
        fire->mPosition = VisVector_cl(x, y, 0, 1);
        scene->get()->AddActor(fire, false);
        // Position first, then the bounds, then the grid, so that the grid is not given bounds
        // from before the move. A null parent makes a fire that belongs to no object.
        fire->UpdateBounds();
        scene->get()->GetGrid().AddActor(fire);
        return fire;
    }
    EObject* Bottle(float x, float y) {
        auto* b = new EObject();
        b->mID = -1;
        scene->get()->AddActor(b, false);
        Place(b, x, y);
        return b;
    }
    EActionCheckMolotov* Check(EObject* bottle) {
        auto* c = new EActionCheckMolotov();
        bottle->GetActionList()->Push(kPushAppend, c);
        // The action is already in the list and belongs to it, so callers just borrow the pointer;
        // 77 is the originator that turns up as the incident tag of heated fires.
        EXPECT_TRUE(c->Init(bottle, 4000.0f, 250.0f, 77));
        return c;
    }
};

TEST_F(BurstTest, TheBottleBurstsOnImpactAndHeatsTheFireObjectsAroundButNotAHelicopters) {
    EObject* bottle = Bottle(1000, 1000);
    EActionCheckMolotov* check = Check(bottle);
    // The loose fire is 100 away and the helicopter's 150, both within the radius of 250, so
    // distance cannot be why one stays cold.
    EFireObject* loose = Fire(nullptr, 1100, 1000);
    EVehicle* heli = AddVehicle(VProto(16), 60);
    Place(heli, 1000, 1150);
    EFireObject* heliFire = Fire(heli, 1000, 1150);
    EXPECT_EQ(Step(bottle), kActionContinue);
    EXPECT_EQ(check->mState, 0) << "still flying";
    bottle->mTouched = true;
    // The bursting step hides the bottle but does not remove it, because its effect still has to
    // run; removal comes with the next step.
    EXPECT_EQ(Step(bottle), kActionContinue);
    EXPECT_EQ(check->mState, 1);
    EXPECT_TRUE(bottle->mHidden);
    EXPECT_NE(check->mEffect, nullptr);
    EXPECT_GT(loose->mPendingHeat, 0.0f);
    EXPECT_EQ(loose->mIncidentTag, 77);
    EXPECT_EQ(heliFire->mPendingHeat, 0.0f) << "helicopters are spared";
    EXPECT_EQ(sounds, (std::vector<std::string>{"mod:Audio/FX/destruction/molotov01.wav"}));

    // The burst's effect saved and read back (it is made by name again).
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(check->SerializeTo(out)); });
    EActionCheckMolotov back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_NE(back.mEffect, nullptr);
    EXPECT_EQ(back.mOriginator, 77);
    EXPECT_EQ(back.mState, 1);
    EXPECT_EQ(Step(bottle), kActionRemoveOwner) << "the burst has died away";
}

TEST_F(BurstTest, NoFireAroundMeansNoSoundAndFreePlaySparesTheRiotsPersons) {
    EObject* bottle = Bottle(1000, 1000);
    Check(bottle);
    bottle->mTouched = true;
    Step(bottle);
    EXPECT_TRUE(sounds.empty()) << "nothing to set alight";
    EXPECT_TRUE(bottle->mHidden);

    // Heat is withheld in just one combination, free play together with a demonstrator; either of
    // the two alone leaves the fire heated.
    struct Case {
        bool freeplay;
        bool demonstrator;
        bool heated;
    } cases[] = {{false, true, true}, {true, true, false}, {true, false, true}};
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.freeplay) + std::to_string(c.demonstrator));
        game->SetFreeplayRunning(c.freeplay);
        // Taken before id is raised: ids 10, 11 and 12 give x 600, 1200 and 1800. Each bottle lies
        // 50 from its own fire and at least 550 from the others, outside the radius of 250, so the
        // rows do not disturb each other.
        const float x = 600.0f * float(id - 9);
        EPerson* person = Person(id++, EPerson::kRoleCivilian, x, 3000);
        if (c.demonstrator) person->SetName(BLWString(u"person_demonstrant"));
        EFireObject* fire = Fire(person, x, 3000);
        EObject* b = Bottle(x + 50.0f, 3000);
        Check(b);
        b->mTouched = true;
        Step(b);
        EXPECT_EQ(fire->mPendingHeat > 0.0f, c.heated);
    }
    game->SetFreeplayRunning(false);
}

} // namespace
