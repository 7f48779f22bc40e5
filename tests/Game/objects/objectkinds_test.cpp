// Plain objects and houses: the flash grenade's smoke effect of a plain object and the
// approach of units to a burning house's nearest outside fire.

#include "Game/effects/EFireObject.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/vehicles/EVehicle.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks when a plain object starts, keeps and drops its smoke effect, and which point a house
// gives to someone who approaches it. The smoke tests compare the object's effect pointer and the
// particle manager's effect count before and after each step. The house tests build on the same
// fixture, add fires to a house and compare its answer with that of the base class. The scene and
// the particle manager are shared state, so both are torn down after each test.
class ObjectKindsTest : public ::testing::Test {
protected:
    void TearDown() override {
        scene.Destroy();
        ParticleManager::DestroyInstance();
    }
    // Declared before the scene, so it is built first and destroyed after it.
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
};

TEST_F(ObjectKindsTest, APlainObjectKeepsOneSmokeEffectThatFollowsItAndGoesWithIt) {
    // Held by pointer so that the test can destroy the object midway with reset().
    auto grenade = std::make_unique<EObject>();
    ParticleManager& particles = ParticleManager::Instance();
    // Later counts are compared with this one, so effects that already exist do not matter.
    const int before = particles.GetEffectCount();
    grenade->StopSmokeEffect(); // none runs: nothing happens
    EXPECT_EQ(grenade->GetSmokeEffect(), nullptr);

    grenade->mPosition = VisVector_cl(10, 20, 30, 1);
    grenade->StartSmokeEffect();
    ParticleEffect* smoke = grenade->GetSmokeEffect();
    ASSERT_NE(smoke, nullptr);
    grenade->StartSmokeEffect();
    EXPECT_EQ(grenade->GetSmokeEffect(), smoke);
    EXPECT_EQ(particles.GetEffectCount(), before + 1);

    grenade->StopSmokeEffect();
    EXPECT_EQ(grenade->GetSmokeEffect(), nullptr);
    EXPECT_EQ(particles.GetEffectCount(), before);

    // Started once more so that a live effect exists when the object is destroyed.
    grenade->StartSmokeEffect();
    ASSERT_TRUE(particles.HoldsEffect(grenade->GetSmokeEffect()));
    grenade.reset();
    EXPECT_EQ(particles.GetEffectCount(), before) << "destroying the object destroys its smoke";
}

TEST_F(ObjectKindsTest, OnClientsTheReplicatedGrenadeActionDrivesTheSmoke) {
    EObject grenade;
    const uint8_t flash = EActionTypeRegistry::FindTableId("EActionFlashExplosion");
    // An id of 0 counts as not found; going on with it would test nothing.
    ASSERT_NE(flash, 0);
    grenade.mNetActionType = flash;
    grenade.UpdateOnClient();
    ASSERT_NE(grenade.GetSmokeEffect(), nullptr);
    ParticleEffect* smoke = grenade.GetSmokeEffect();
    // A second update with the same action type must keep the running effect, not start a new one.
    grenade.UpdateOnClient();
    EXPECT_EQ(grenade.GetSmokeEffect(), smoke);
    grenade.mNetActionType = uint8_t(flash + 1);
    grenade.UpdateOnClient();
    EXPECT_EQ(grenade.GetSmokeEffect(), nullptr);
}

// A house with outside and inside fires around the origin, and a unit asking from there.
class HouseApproachTest : public ObjectKindsTest {
protected:
    // The house only lists the fire; clearing mFireChildren detaches it from the house but leaves
    // it in the scene.
    EFireObject* Fire(float x, bool burning, bool inside) {
        auto* fire = new EFireObject();
        fire->mPosition = VisVector_cl(x, 0, 0, 1);
        fire->mBurning = burning;
        fire->mInHouse = inside;
        (*scene).AddActor(fire, false);
        house.mFireChildren.push_back(fire);
        return fire;
    }
    VisVector_cl Approach(Actor* asking, int kind = 26) {
        VisVector_cl out(-1, -1, -1);
        house.GetApproachPosition(out, asking, kind, nullptr);
        return out;
    }
    // The qualified call bypasses the override in EHouse and gives the base class answer to
    // compare with.
    VisVector_cl Generic(Actor* asking, int kind = 26) {
        VisVector_cl out(-1, -1, -1);
        house.EGenericObject::GetApproachPosition(out, asking, kind, nullptr);
        return out;
    }
    EHouse house;
    EPerson person;
};

TEST_F(HouseApproachTest, UnitsGoToTheNearestBurningOutsideFireWithinReachElseTheNearestColdOne) {
    person.mPosition = VisVector_cl(0, 0, 0, 1);
    struct Case {
        float burningAt, coldAt;
        float expected; // x of the chosen fire
    };
    // Burning at 1500 is out of reach, so the cold fire at 900 is taken; burning at 1300 is within
    // reach and beats the nearer cold one; with 1500 and 1450 neither will do, and -1 stands for
    // the generic position.
    for (const Case& c : {Case{1500, 900, 900}, Case{1300, 900, 1300}, Case{1500, 1450, -1}}) {
        SCOPED_TRACE(c.burningAt);
        house.mFireChildren.clear();
        Fire(c.burningAt, true, false);
        Fire(c.coldAt, false, false);
        // At 10 it is the nearest of the three, so it would win if it were counted.
        Fire(10, true, true); // inside fires never count
        const VisVector_cl got = Approach(&person);
        if (c.expected < 0) {
            const VisVector_cl generic = Generic(&person);
            EXPECT_FLOAT_EQ(got.x, generic.x);
            EXPECT_FLOAT_EQ(got.y, generic.y);
        } else {
            EXPECT_FLOAT_EQ(got.x, c.expected);
        }
    }
}

TEST_F(HouseApproachTest, OnlyInsideFiresOtherKindsOrOtherAskersTakeTheGenericPosition) {
    person.mPosition = VisVector_cl(0, 0, 0, 1);
    Fire(100, true, true);
    const VisVector_cl generic = Generic(&person);
    EXPECT_FLOAT_EQ(Approach(&person).x, generic.x);

    Fire(200, true, false);
    EXPECT_FLOAT_EQ(Approach(&person).x, 200.0f);
    EXPECT_FLOAT_EQ(Approach(&person, 25).x, Generic(&person, 25).x) << "another approach kind";
    EObject crate;
    crate.mPosition = VisVector_cl(0, 0, 0, 1);
    // A plain object is sent to the fire just as a person is.
    EXPECT_FLOAT_EQ(Approach(&crate).x, 200.0f);
    EHouse other;
    EXPECT_FLOAT_EQ(Approach(&other).x, Generic(&other).x) << "houses do not ask";
}

} // namespace
