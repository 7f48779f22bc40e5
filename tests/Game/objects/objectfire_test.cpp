// Burning objects: the summary kept from the fire children and what the mission hears of
// it, heat handed to the children, the burn-down steps and their darkening, explosions,
// the open house's fire signal and the traffic group switch.

#include "Game/effects/EFireObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/material.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "net/mpobjectevents.h"
#include "platform/os/random.h"
#include "tests/Game/objects/objecttestutil.h"
#include "tests/support/audio/recordedsounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using objecttest::ObjectTest;

// Mission that writes each burning event into a log as a short word, so a test can compare both
// the events and their order. Creating one beside a Game is enough for the objects to report to
// it.
class FireMission : public EMission {
public:
    void OnBurningStarted(EGenericObject*) override { log.push_back("start"); }
    void OnBurningStopped(EGenericObject*) override { log.push_back("stop"); }
    void OnObjectHit(EGenericObject*, EGenericObject*, int kind) override {
        log.push_back("hit " + std::to_string(kind));
    }
    void OnBurnStateTwo(EGenericObject*) override { log.push_back("half"); }
    void OnBurntOut(EGenericObject*) override { log.push_back("full"); }
    // Logs the question as well as answering it, so the tests can see that it comes before the
    // "full" of the explosion. With allowExplosion false the object must stay as it was.
    bool MayExplode(EGenericObject*) override {
        log.push_back("may explode");
        return allowExplosion;
    }
    bool allowExplosion = true;
    std::vector<std::string> log;
};

// Fixture with three fire materials in the scene and helpers that build objects with fire
// children. The expected numbers in the tests rest on the material values set here.
class ObjectFireTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        auto* standard = new EMaterial("Standard");
        standard->mCombustion = 100.0f;
        standard->mMaxTemp = 200.0f;
        standard->mForce = 100.0f;
        S().InsertMaterial(standard);
        // The combustion value is left at the material's default, on which the fire level test
        // relies. The high force moves explosions to the louder group of sound files.
        auto* strong = new EMaterial("Strong");
        strong->mMaxTemp = 400.0f;
        strong->mForce = 5000.0f;
        S().InsertMaterial(strong);
        // The explosive material. A fire point made of it keeps its fuel when its object explodes
        // and can set off the object itself once it burns.
        auto* fuel = new EMaterial("Blasting");
        fuel->mCombustion = 100.0f;
        fuel->mMaxTemp = 400.0f;
        fuel->mChargeTime = 10.0f;
        fuel->mBurnTime = 60.0f;
        fuel->mExplode = true;
        S().InsertMaterial(fuel);
    }
    EScene& S() { return *scene->get(); }

    // An object of the class of that scene type.
    static EGenericObject* Make(uint32_t type) {
        // Types without a case of their own, kActorObject among them, become a plain EObject.
        switch (type) {
            case kActorHouse: return new EHouse();
            case kActorOpenHouse: return new EOpenHouse();
            case kActorPerson: return new EPerson();
            case kActorVehicle: return new EVehicle();
            default: return new EObject();
        }
    }
    // An object of the type in the scene (which owns it) with fire children of the
    // materials.
    EGenericObject* Burnable(uint32_t type, std::vector<const char*> materials) {
        EGenericObject* object = Make(type);
        object->mPosition = VisVector_cl(0, 0, 0, 1);
        S().AddActor(object, false);
        for (const char* material : materials) {
            auto* fire = new EFireObject(VisVector_cl(0, 0, 0), 50, 100, material);
            S().AddActor(fire, false);
            // Both directions are linked by hand: the child tells its parent when it starts to
            // burn, and the object goes through its list to sum up heat, fuel and level.
            fire->mParent = object;
            object->mFireChildren.push_back(fire);
        }
        return object;
    }
    // Gives the object that many children of the "Standard" material; 0 gives an object without
    // fire points.
    EGenericObject* Burnable(uint32_t type, int count) {
        return Burnable(type, std::vector<const char*>(size_t(count), "Standard"));
    }
};

} // namespace

TEST_F(ObjectFireTest, BurningTransitionsTellTheMissionAndCountByKind) {
    struct Case {
        uint32_t type;
        const char* counter; // null: no counter changes
    };
    // Both counters are checked in each case, so a house that also raised the object counter would
    // be noticed.
    const char* counters[] = {"Burning Objects", "Burning Houses"};
    for (const Case& c : {Case{kActorObject, "Burning Objects"}, Case{kActorHouse, "Burning Houses"},
                          Case{kActorOpenHouse, "Burning Houses"}, Case{kActorPerson, nullptr},
                          Case{kActorVehicle, nullptr}}) {
        // A new game and mission for each case let the counters and the log start empty.
        Game game;
        FireMission mission;
        EGenericObject* o = Burnable(c.type, 0);
        o->mFireLevel = 5.0f;
        o->SetBurning(true);
        // The repeated call shows that only a change of state is reported: the log keeps one
        // "start" and the counter stays at 1.
        o->SetBurning(true);
        for (const char* counter : counters)
            EXPECT_EQ(mission.GetStatistic(counter), c.counter && std::string(counter) == c.counter ? 1 : 0)
                << c.type << " " << counter;
        EXPECT_EQ(mission.log, (std::vector<std::string>{"start"})) << c.type;
        EXPECT_FLOAT_EQ(o->mFireLevel, 5.0f);
        o->SetBurning(false);
        o->SetBurning(false);
        for (const char* counter : counters) EXPECT_EQ(mission.GetStatistic(counter), 0) << c.type;
        EXPECT_EQ(mission.log, (std::vector<std::string>{"start", "stop"}));
        EXPECT_EQ(o->mFireLevel, 0.0f) << "stopping clears the shown level";
    }
}

TEST_F(ObjectFireTest, WithoutAGameOnlyTheFlagChanges) {
    EGenericObject* o = Burnable(kActorHouse, 0);
    // Neither a game nor a mission exists here, so the call must manage without both.
    o->SetBurning(true);
    EXPECT_TRUE(o->mBurning);
}

TEST_F(ObjectFireTest, BurningQueriesFollowActiveChildrenAndTheirPlace) {
    EGenericObject* o = Burnable(kActorHouse, 3);
    auto* inside = o->mFireChildren[0];
    auto* outside = o->mFireChildren[1];
    // This flag on the child decides whether its fire counts as inside or outside.
    inside->mInHouse = true;
    EXPECT_FALSE(o->IsAnyFireChildBurning());
    inside->mBurning = true;
    EXPECT_TRUE(o->IsAnyFireChildBurning());
    EXPECT_TRUE(o->IsInsideFireBurning());
    EXPECT_FALSE(o->IsOutsideFireBurning());
    // The child still has its burning flag set; being inactive is enough to leave it out of the
    // queries.
    inside->mActive = false;
    EXPECT_FALSE(o->IsAnyFireChildBurning()) << "an inactive child does not count";
    outside->mBurning = true;
    EXPECT_TRUE(o->IsOutsideFireBurning());
    EXPECT_FALSE(o->IsInsideFireBurning());

    Game game;
    FireMission mission;
    // Takes the state of the children over into the object's own flag, with the same reports to
    // the mission as SetBurning.
    o->UpdateBurning();
    EXPECT_TRUE(o->mBurning);
    outside->mBurning = false;
    // The inside child is still marked as burning but is inactive, so the object stops and the
    // house counter returns to 0.
    o->UpdateBurning();
    EXPECT_FALSE(o->mBurning);
    EXPECT_EQ(mission.GetStatistic("Burning Houses"), 0);
}

// Checks what one burning child among three receives compared with its neighbours, for cooling and
// for heating.
TEST_F(ObjectFireTest, HeatOfKindThreeIsSharedByTheBurningChildren) {
    Game game; // steps of 0.05 s
    // Amounts are given per second and stored per step. At 0.05 s, -30 becomes -1.5 for a child
    // that does not burn, and the burning child's -10 becomes -0.5.
    const float step = game.GetStepTime();
    struct Case {
        float amount;
        float burning, others; // what the burning child and the two others receive per second
    };
    for (const Case& c :
         {Case{-30.0f, -10.0f, -30.0f}, Case{30.0f, 0.0f /* a burning fire takes no heat */, 30.0f}}) {
        EGenericObject* o = Burnable(kActorObject, 3);
        o->mFireChildren[1]->mBurning = true;
        o->ApplyEffect(3, c.amount, nullptr);
        EXPECT_FLOAT_EQ(o->mFireChildren[0]->mPendingHeat, c.others * step) << c.amount;
        EXPECT_FLOAT_EQ(o->mFireChildren[1]->mPendingHeat, c.burning * step) << c.amount;
        EXPECT_FLOAT_EQ(o->mFireChildren[2]->mPendingHeat, c.others * step) << c.amount;
        EXPECT_EQ(o->mBarCountdown, c.amount < 0 ? 10 : 0) << "cooling a burning object shows the bar";
    }
}

// Kind 7 reaches the outside children and kind 8 the inside ones. Kinds 2 and 10 bring no heat but
// mark the object as hit, and kind 5 does neither. At -20 per second and 0.05 s a step, a reached
// child gets -1.
TEST_F(ObjectFireTest, EffectKindsChooseTheirChildrenAndTheMapBoundsLimitTheOthers) {
    Game game;
    FireMission mission;
    const float step = game.GetStepTime();
    struct Case {
        int kind;
        float inside, outside; // pending heat per second
        uint8_t hit;
    };
    for (const Case& c :
         {Case{7, 0, -20, 0}, Case{8, -20, 0, 0}, Case{2, 0, 0, 1}, Case{10, 0, 0, 1}, Case{5, 0, 0, 0}}) {
        EGenericObject* o = Burnable(kActorObject, 2);
        o->mFireChildren[0]->mInHouse = true;
        o->ApplyEffect(c.kind, -20.0f, nullptr);
        EXPECT_FLOAT_EQ(o->mFireChildren[0]->mPendingHeat, c.inside * step) << c.kind;
        EXPECT_FLOAT_EQ(o->mFireChildren[1]->mPendingHeat, c.outside * step) << c.kind;
        EXPECT_EQ(o->mHitByEffect, c.hit) << c.kind;
        EXPECT_EQ(o->mBarCountdown, 0) << "nothing burns: no bar";
    }

    // Outside the active map bound only kinds 3, 7 and 8 reach the object.
    S().mMapBoundsEnabled = true;
    // The three points form a triangle away from the origin, where the object stands, so it lies
    // outside the bound.
    S().mMapOuterBoundaries->AddPoint(VisVector_cl(1000, 1000, 0), false);
    S().mMapOuterBoundaries->AddPoint(VisVector_cl(2000, 1000, 0), false);
    S().mMapOuterBoundaries->AddPoint(VisVector_cl(2000, 2000, 0), false);
    // The effects of the loop above may have been logged, so the log starts afresh for the final
    // comparison.
    mission.log.clear();
    EGenericObject* o = Burnable(kActorObject, 1);
    o->ApplyEffect(2, 1.0f, nullptr);
    EXPECT_EQ(o->mHitByEffect, 0);
    o->ApplyEffect(7, 10.0f, nullptr);
    EXPECT_FLOAT_EQ(o->mFireChildren[0]->mPendingHeat, 10.0f * step);
    // The refused kind 2 is missing from the log too: the mission does not hear of an effect that
    // the bound keeps out.
    EXPECT_EQ(mission.log, (std::vector<std::string>{"hit 7"}));
}

TEST_F(ObjectFireTest, FireLevelsAndAveragesCountEveryChild) {
    // Without children there is nothing to divide by, and all three values come out as 0.
    EGenericObject* none = Burnable(kActorObject, 0);
    EXPECT_EQ(none->GetAverageFireTemperature(), 0.0f);
    EXPECT_EQ(none->GetAverageFireMaxTemp(), 0.0f);
    EXPECT_EQ(none->GetMaxFireLevel(), 0.0f);
    EXPECT_FALSE(none->HasFireChildren());

    EGenericObject* o = Burnable(kActorObject, {"Standard", "Standard", "Strong", "Standard"});
    // The levels are 80 / 100 = 0.8, 40 / 100 = 0.4 and 1000 / 1000 = 1.0. The last child would
    // give 500 / 100 = 5, but it is inactive and left out.
    o->mFireChildren[0]->mHeat = 80.0f;
    o->mFireChildren[1]->mHeat = 40.0f;
    o->mFireChildren[2]->mHeat = 1000.0f; // combustion 1000 (the default material value)
    o->mFireChildren[3]->mHeat = 500.0f;
    o->mFireChildren[3]->mActive = false;
    // The inactive child adds no heat but still counts in the divisor: 1120 / 4 = 280.
    EXPECT_FLOAT_EQ(o->GetAverageFireTemperature(), (80.0f + 40.0f + 1000.0f) / 4.0f)
        << "inactive ones divide too";
    // Here the inactive child adds its value as well: 600 + 400 over 4 children is 250.
    EXPECT_FLOAT_EQ(o->GetAverageFireMaxTemp(), (200.0f * 3 + 400.0f) / 4.0f);
    EXPECT_FLOAT_EQ(o->GetMaxFireLevel(), 1.0f) << "the largest heat / combustion of the active ones";
    // 150 / 100 now exceeds the 1.0 of the "Strong" child.
    o->mFireChildren[0]->mHeat = 150.0f;
    EXPECT_FLOAT_EQ(o->GetMaxFireLevel(), 1.5f);
}

TEST_F(ObjectFireTest, HeatingIsAnActiveChildWithHeatComingInAndClientsKeepWhatTheyGot) {
    EGenericObject* o = Burnable(kActorObject, 2);
    EXPECT_FALSE(o->IsHeating());
    o->mFireChildren[1]->mPendingHeat = 3.0f;
    EXPECT_TRUE(o->IsHeating());
    // The query also stores its result in the object's flag, the one a client reads instead of its
    // children.
    EXPECT_EQ(o->mHeatingFlag, 1);
    o->mFireChildren[1]->mActive = false;
    EXPECT_FALSE(o->IsHeating());

    Game game;
    game.SetSessionType(4); // a client
    // No active child has heat coming in at this point, so working it out from the children would
    // give false.
    o->mHeatingFlag = 1;
    EXPECT_TRUE(o->IsHeating()) << "the received flag";
    game.SetSessionType(0);
}

TEST_F(ObjectFireTest, IgnitingChildrenByNameAndThoseWithFuel) {
    EScene::SetEditorRunning(true); // ignition without a mission to ask
    EGenericObject* o = Burnable(kActorObject, 3);
    // Two children share a name that differs only in case, and a third has another. Lighting by
    // name must reach both matches and not stop at the first.
    o->mFireChildren[0]->SetName(BLWString(u"Roof"));
    o->mFireChildren[1]->SetName(BLWString(u"roof"));
    o->mFireChildren[2]->SetName(BLWString(u"Cellar"));
    EXPECT_FALSE(o->IsFireChildBurningByName(BLWString(u"ROOF")));
    o->IgniteFireChildByName(BLWString(u"ROOF"));
    EXPECT_TRUE(o->mFireChildren[0]->mBurning);
    EXPECT_TRUE(o->mFireChildren[1]->mBurning);
    EXPECT_FALSE(o->mFireChildren[2]->mBurning);
    EXPECT_TRUE(o->IsFireChildBurningByName(BLWString(u"Roof")));
    EXPECT_FALSE(o->IsFireChildBurningByName(BLWString(u"Cellar")));

    EGenericObject* p = Burnable(kActorObject, 2);
    p->mFireChildren[0]->mFuel = 0.0f;
    // Lights each child that has fuel left. The second child still has its starting fuel and
    // catches fire.
    p->IgniteFireChildren();
    EXPECT_FALSE(p->mFireChildren[0]->mBurning) << "no fuel, no fire";
    EXPECT_TRUE(p->mFireChildren[1]->mBurning);
    EXPECT_TRUE(p->mBurning) << "the child told its parent";
}

TEST_F(ObjectFireTest, LowFuelBurnsTheObjectDownStepByStep) {
    Game game;
    FireMission mission;
    EGenericObject* o = Burnable(kActorObject, 3);
    // The limit for the half-burned state is 0.5 of fuel per child, so 1.5 for three, and 3 * 0.6
    // = 1.8 stays above it.
    for (EFireObject* fire : o->mFireChildren) fire->mFuel = 0.6f;
    o->EvaluateFireChildren();
    EXPECT_EQ(o->mBurnState, EGenericObject::kBurnNormal) << "U = 1.8 is not below 1.5";

    // 3 * 0.4 = 1.2 is below 1.5, so the first step down is taken.
    for (EFireObject* fire : o->mFireChildren) fire->mFuel = 0.4f;
    o->EvaluateFireChildren();
    EXPECT_EQ(o->mBurnState, EGenericObject::kBurnHalf);
    o->EvaluateFireChildren();
    EXPECT_EQ(mission.log, (std::vector<std::string>{"half"})) << "the hook runs once";
    // On average 0.6 of the fuel is used up, which gives 0.6 * 0.8 = 0.48.
    EXPECT_NEAR(o->mDarken, (1.0f - 0.4f) * 0.8f, 1e-5f) << "darker with every 0.1 of fuel used";

    // Full-burned only once the fuel is down to 0.005 per active child.
    for (EFireObject* fire : o->mFireChildren) fire->mFuel = 0.006f;
    // For three children the limit is 3 * 0.005 = 0.015. The sum is 0.018 here, still above it,
    // and 0.012 after the next change.
    o->EvaluateFireChildren();
    EXPECT_EQ(o->mBurnState, EGenericObject::kBurnHalf);
    for (EFireObject* fire : o->mFireChildren) fire->mFuel = 0.004f;
    o->EvaluateFireChildren();
    EXPECT_EQ(o->mBurnState, EGenericObject::kBurnFull);
    EXPECT_EQ(mission.log, (std::vector<std::string>{"half", "full"}));
    // A further evaluation in the final state must not report it again.
    o->EvaluateFireChildren();
    EXPECT_EQ(mission.log.size(), 2u);
}

TEST_F(ObjectFireTest, AFullBurnedObjectDarkensToEightTenthsOnce) {
    EGenericObject* o = Burnable(kActorObject, 2);
    // The state is set directly, so the children still have their fuel. Worked out from that fuel,
    // the darkening would be 0 and not 0.8.
    o->mBurnState = EGenericObject::kBurnFull; // as an explosion leaves it, fuel still there
    o->EvaluateFireChildren();
    EXPECT_FLOAT_EQ(o->mDarken, 0.8f) << "no fuel counts once burnt down";
    // A value set by hand after the one-time darkening survives later evaluations.
    o->mDarken = 0.3f;
    o->EvaluateFireChildren();
    o->EvaluateFireChildren();
    EXPECT_FLOAT_EQ(o->mDarken, 0.3f) << "then left alone";

    EGenericObject* inactive = Burnable(kActorObject, 1);
    inactive->mFireChildren[0]->mActive = false;
    // Starting from 0.5 shows that the value is reset to 0 and not merely left alone.
    inactive->mDarken = 0.5f;
    inactive->EvaluateFireChildren();
    EXPECT_EQ(inactive->mDarken, 0.0f) << "no active child: no darkening";
}

// Covers an object without fire children, where only the bar counts down, and one with four, where
// the fire level is worked out.
TEST_F(ObjectFireTest, EvaluationCountsDownTheBarAndSetsTheLevelFromBurningHeat) {
    EGenericObject* none = Burnable(kActorObject, 0);
    none->mFireLevel = 7.0f;
    none->mBarCountdown = 2;
    none->EvaluateFireChildren();
    EXPECT_EQ(none->mBarCountdown, 1);
    EXPECT_FLOAT_EQ(none->mFireLevel, 7.0f) << "no fire children: the level is left alone";
    EXPECT_EQ(none->mBurnState, EGenericObject::kBurnNormal);
    // A negative countdown is brought back to 0 and does not run further down.
    none->mBarCountdown = -4;
    none->EvaluateFireChildren();
    EXPECT_EQ(none->mBarCountdown, 0);

    EGenericObject* o = Burnable(kActorObject, 4);
    o->mFireChildren[0]->mBurning = true;
    o->mFireChildren[0]->mHeat = 100.0f;
    o->mFireChildren[1]->mHeat = 300.0f; // not burning
    o->mFireChildren[2]->mBurning = true;
    o->mFireChildren[2]->mHeat = 60.0f;
    o->EvaluateFireChildren();
    // Only the two burning children add heat, 100 + 60, but the sum is divided by all four
    // children, which gives 40.
    EXPECT_FLOAT_EQ(o->mFireLevel, 160.0f / 4.0f);
}

TEST_F(ObjectFireTest, ExplosionsAskTheMissionEmptyTheFuelAndPlayBySummedForce) {
    audiotest::RecordedSounds sounds;
    Game game;
    FireMission mission;
    mission.allowExplosion = false;
    // A refusal must leave everything as it was: the burn state stays normal and the fuel stays at
    // its full 1.0.
    EGenericObject* refused = Burnable(kActorObject, 1);
    EXPECT_FALSE(refused->Explode());
    EXPECT_EQ(refused->mBurnState, EGenericObject::kBurnNormal);
    EXPECT_FLOAT_EQ(refused->mFireChildren[0]->mFuel, 1.0f);
    mission.allowExplosion = true;

    // The summed force picks the group of files and the random value picks one within it. One or
    // two "Standard" children sum to 100 or 200 and play file 01 or 04; two "Strong" ones sum to
    // 10000 and play 06 or 05.
    struct Case {
        std::vector<const char*> materials;
        int seedRand;      // the rand value the sound is picked with
        const char* sound; // the file played
    };
    // rand() values: 0 → k 0, 32767 → k 3.
    for (const Case& c : {Case{{"Standard"}, 0, "mod:Audio/FX/destruction/explosion01.wav"},
                          Case{{"Standard", "Standard"}, 32767, "mod:Audio/FX/destruction/explosion04.wav"},
                          Case{{"Strong", "Strong"}, 0, "mod:Audio/FX/destruction/explosion06.wav"},
                          Case{{"Strong", "Strong"}, 32767, "mod:Audio/FX/destruction/explosion05.wav"}}) {
        EGenericObject* o = Burnable(kActorObject, c.materials);
        o->mPosition = VisVector_cl(10, 20, 30, 1);
        // Find a seed whose next rand() is the wanted value.
        unsigned seed = 0;
        // The same seed gives the same first value, so trying seeds in turn finds one whose first
        // value is the wanted one.
        for (;; ++seed) {
            os::srand(seed);
            const int r = os::rand();
            if ((c.seedRand == 0 && r == 0) || (c.seedRand == 32767 && r == 32767)) break;
        }
        // The search has already drawn the value, so the generator is seeded again and Explode
        // draws it as its first number.
        os::srand(seed);
        mission.log.clear();
        EXPECT_TRUE(o->Explode());
        // An explosion goes straight to the burnt-out state; the half-burned step is not reported.
        EXPECT_EQ(mission.log, (std::vector<std::string>{"may explode", "full"}));
        EXPECT_EQ(o->mBurnState, EGenericObject::kBurnFull);
        for (EFireObject* fire : o->mFireChildren) EXPECT_EQ(fire->mFuel, 0.0f);
        ASSERT_FALSE(sounds.Requests().empty());
        EXPECT_EQ(sounds.Requests().back().operation, "PlaySample3d");
        EXPECT_EQ(sounds.Requests().back().file, BLWString(c.sound));
    }
}

// A boat or car blown up by a script keeps the fuel of its explosive fire point, so that
// it can be set alight afterwards; burning, that point does not blow the wreck up again,
// while an explosive point that catches fire on its own still sets its object off once.
TEST_F(ObjectFireTest, AnExplodedObjectBurnsOnWithoutASecondBlast) {
    audiotest::RecordedSounds sounds;
    Game game;
    FireMission mission;
    struct Case {
        bool explodedFirst;
        std::vector<std::string> log; // what igniting and burning tell the mission
    };
    for (const Case& c : {Case{true, {"start"}}, Case{false, {"start", "may explode", "full"}}}) {
        // The first child is a plain fire point and the second an explosive one, so the two ways
        // their fuel is treated can be compared on one object.
        EGenericObject* o = Burnable(kActorObject, {"Standard", "Blasting"});
        EFireObject* tank = o->mFireChildren[1];
        if (c.explodedFirst) {
            ASSERT_TRUE(o->Explode());
            EXPECT_EQ(o->mFireChildren[0]->mFuel, 0.0f) << "the plain point is spent";
            EXPECT_EQ(tank->mFuel, 1.0f) << "the tank keeps its fuel";
        }
        // Drops what Explode itself has reported, so the log holds only what igniting and burning
        // add.
        mission.log.clear();
        tank->Ignite(false);
        // Several updates are run to show that the blast is reported once at most, and not at all
        // if the object had exploded before.
        for (int i = 0; i < 5; ++i) tank->Update();
        EXPECT_TRUE(tank->mBurning) << c.explodedFirst;
        EXPECT_EQ(mission.log, c.log) << c.explodedFirst;
    }
}

// An object, vehicle or house taken out of the game takes its fire points with it, burning
// or not: a fire left behind would go on burning for an owner that is gone.
TEST_F(ObjectFireTest, ARemovedObjectTakesItsFirePointsOutOfTheScene) {
    Game game;
    for (uint32_t type : {kActorObject, kActorVehicle, kActorHouse}) {
        EGenericObject* o = Burnable(type, 2);
        o->mFireChildren[1]->Ignite(false);
        // The IDs are read before the removal, because the pointers to the children must not be
        // used afterwards.
        const int32_t first = o->mFireChildren[0]->mID, second = o->mFireChildren[1]->mID;
        // Confirms that the lookup finds the child while it is in the scene, so the null results
        // below mean that it was removed.
        ASSERT_NE(S().FindActor(second), nullptr) << type;
        S().RemoveActor(o);
        EXPECT_EQ(S().FindActor(first), nullptr) << type;
        EXPECT_EQ(S().FindActor(second), nullptr) << type << ": the burning one too";
        // The fire updates run on without it.
        game.UpdateFireObjects(1);
    }
}

TEST_F(ObjectFireTest, OnlyOpenHousesSwitchTheirFireSignalChildren) {
    auto particle = MakePrototype();
    particle->mIsParticle = true;
    auto house = MakePrototype();
    // Adds a child to the house prototype and returns its ID. IDs are numbered from 100 by
    // position, so the three children below get 100, 101 and 102.
    auto addChild = [&](const char16_t* name, EPrototype* of) {
        auto child = std::make_unique<EPrototypeChild>();
        child->mName = BLWString(name);
        child->mPrototype = of;
        const int id = int(house->mChildren.size()) + 100;
        child->mId = id;
        house->mChildren.push_back(std::move(child));
        return id;
    };
    // Of the three children, just this one has both the name "FireSignal" and a particle
    // prototype, so its ID is the only one expected in the switches.
    const int signal = addChild(u"FireSignal", particle.get());
    const int other = addChild(u"Smoke", particle.get());
    const int plain = addChild(u"FireSignal", house.get()); // not a particle prototype

    // The switches a hosting server sends its clients show which children were switched.
    Game game;
    // A host queues an event for its clients with each switch, and the test reads these events in
    // place of the children themselves.
    game.SetSessionType(3);
    // Collects the queued switches and empties the queue, so each call returns what has happened
    // since the one before.
    auto switched = [&game] {
        std::vector<std::pair<int, bool>> out;
        for (const auto& event : game.GetClientQueue())
            if (event->GetType() == MPChildEnabledEvent::kType) {
                auto* e = static_cast<MPChildEnabledEvent*>(event.get());
                out.push_back({e->mChildId, e->mEnabled});
            }
        game.ClearClientQueue();
        return out;
    };
    using Switches = std::vector<std::pair<int, bool>>;
    for (uint32_t type : {kActorOpenHouse, kActorHouse}) {
        EGenericObject* o = Burnable(type, 1);
        o->mPrototype = house.get();
        // Discards events left from setting up the object, so the first comparison sees the
        // evaluation alone.
        switched();
        o->mFireChildren[0]->mUnlink = true; // the child that raises the signal
        o->mFireChildren[0]->mBurning = true;
        o->EvaluateFireChildren();
        EXPECT_EQ(o->mFireSignal, type == kActorOpenHouse) << type;
        EXPECT_EQ(switched(), (type == kActorOpenHouse ? Switches{{signal, true}} : Switches{})) << type;
        // The signal is already in the wanted state, so evaluating again must not send it to the
        // clients a second time.
        o->EvaluateFireChildren();
        EXPECT_EQ(switched(), Switches{}) << "unchanged: nothing switched";
        o->mFireChildren[0]->mBurning = false;
        o->EvaluateFireChildren();
        EXPECT_FALSE(o->mFireSignal);
        EXPECT_EQ(switched(), (type == kActorOpenHouse ? Switches{{signal, false}} : Switches{})) << type;
        // The object stays in the fixture's scene, which outlives the local prototypes, so its
        // pointer to the house is cleared here.
        o->mPrototype = nullptr;
    }
    (void)other;
    (void)plain;
    game.SetSessionType(0);
}

TEST_F(ObjectFireTest, ATrafficGroupBlinksAndComesBackWithItsFirstLightGreen) {
    std::vector<EGenericObject*> lights;
    auto* group = new EScene::TrafficLightGroup();
    // Starts at the last position, so that the change to 1 at the end of the blinking can be seen.
    group->mPosition = 3;
    for (int index : {1, 2, 3}) {
        EGenericObject* light = Burnable(kActorObject, 0);
        light->mTrafficGroup = 5;
        light->mTrafficIndex = index;
        // The group refers to its lights by ID and not by pointer.
        group->mMembers.push_back({index, light->mID});
        lights.push_back(light);
    }
    S().mTrafficLightGroups.Insert(5, group);

    // Called on one light, this reaches all lights of its group: each goes to state 3 and, as the
    // second argument is true, gets the 0x4 flag.
    lights[0]->SetTrafficGroupBlinking(true, true);
    for (EGenericObject* light : lights) {
        EXPECT_EQ(light->mTrafficState, 3);
        EXPECT_EQ(light->mObjectFlags & 0x4u, 0x4u) << "marked usable";
    }
    // Called on the third light this time, yet the first member still turns green. The result
    // depends on the order in the group and not on the caller.
    lights[2]->SetTrafficGroupBlinking(false, true);
    EXPECT_EQ(lights[0]->mTrafficState, 0) << "member 1 is green";
    EXPECT_EQ(lights[1]->mTrafficState, 2);
    EXPECT_EQ(lights[2]->mTrafficState, 2);
    for (EGenericObject* light : lights) EXPECT_EQ(light->mObjectFlags & 0x4u, 0u);
    EXPECT_EQ(group->mPosition, 1);

    // Without the marks the flags stay; an object of no group changes nothing.
    lights[0]->mObjectFlags = 0x4;
    // With the second argument false, the flags are left as they were in both directions: the
    // first light keeps its 0x4 and the third does not get one.
    lights[1]->SetTrafficGroupBlinking(true, false);
    EXPECT_EQ(lights[0]->mObjectFlags, 0x4u);
    EXPECT_EQ(lights[2]->mObjectFlags, 0u);
    EGenericObject* alone = Burnable(kActorObject, 0);
    // No group 9 has been added to the scene, so there are no members to switch and the light
    // itself keeps state 0.
    alone->mTrafficGroup = 9;
    alone->SetTrafficGroupBlinking(true, true);
    EXPECT_EQ(alone->mTrafficState, 0);
}
