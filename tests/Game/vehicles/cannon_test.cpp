// The water-cannon engines and the police water-cannon truck: their classes by code, the
// cannon parts, the aiming steps and the jet, the idle search for fires, the truck's
// choice of target and its spraying, and the stored and network forms.

#include "Game/actions/rescue/Extinguish.h"
#include "Game/common/memoryarchive.h"
#include "Game/effects/EWaterJet.h"
#include "Game/facade/VehicleObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The tests share this fixture: it builds vehicles whose prototypes carry cannon child records,
// puts burning objects and people into the scene, and logs sound requests as text. Most tests then
// drive the vehicle's kind by calling Update by hand, so a number of updates is an exact count of
// aiming steps.
class CannonTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // With no test maker set, SetVehicleType makes the real kind classes, the ones KindOf
        // casts to.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        // One prototype serves every child record. The records hold a bare pointer to it, so the
        // fixture owns it and must outlive them.
        partProto =
            std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(u"cannon"),
                                         BLWString(u"mod:Prototypes/Vehicles/cannon.q4p"), EPrototype::New{});
        // Each request becomes one line, operation then file, such as "PlaySample3d
        // mod:Audio/FX/vehicles/extinguish01.wav". The observer captures this fixture, so TearDown
        // has to take it out before the fixture goes.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        // The network test swaps the clock for a frozen one. Resetting it here as well keeps a
        // replaced clock from reaching the next test however this one ended.
        Game::SetTimeSource(nullptr);
        VehicleTest::TearDown();
        // Released after the base TearDown, because the vehicle prototypes' child records point at
        // it until then.
        partProto.reset();
    }
    // A vehicle prototype of the code with child records of the given names at (10, 0, 200)
    // and (20, 0, 210), ...
    EPrototypeVehicle* CannonProto(int code, std::initializer_list<const char16_t*> children = {u"cannon"}) {
        EPrototypeVehicle* p = VProto(code);
        float n = 1.0f;
        for (const char16_t* name : children) {
            auto child = std::make_unique<EPrototypeChild>();
            child->mName = name;
            child->mPrototype = partProto.get();
            // Every record gets a place of its own, so a test can tell from the offset which one
            // was used: x is 10 for the first and 20 for the second, and a third would lie at (30,
            // 0, 220).
            child->mPosition = VisVector_cl(10.0f * n, 0, 190.0f + 10.0f * n);
            p->mChildren.push_back(std::move(child));
            n += 1.0f;
        }
        return p;
    }
    // A vehicle in the scene at (x, 0, 0) facing +x whose controller ran its Init.
    EVehicle* Engine(int code, int32_t id = 70,
                     std::initializer_list<const char16_t*> children = {u"cannon"}) {
        EVehicle* v = AddVehicle(CannonProto(code, children), id);
        // The order counts: the type decides which kind the vehicle has, and Init then makes that
        // kind's cannon parts from the prototype's child records. Init's result is dropped here,
        // so a test that cares about it does these steps itself.
        v->SetVehicleType(code);
        v->GetKind()->Init();
        return v;
    }
    template <class K>
    static K* KindOf(EVehicle* v) {
        // Null when the vehicle's kind is of another class, which is how the tests check the class
        // that a code leads to.
        return dynamic_cast<K*>(v->GetKind());
    }
    // A burning object of the type at (x, y) with no radius, filed in the grid.
    EGenericObject* Burning(uint32_t type, float x, float y = 0.0f, int32_t id = 50) {
        auto* o = new EGenericObject(type);
        o->mID = id;
        scene->get()->AddActor(o, false);
        o->SetPosition(x, y, 0.0f);
        // Centre on the position and radius zero: the distance to the object is then the distance
        // to one point, and the ranges in the tests can be compared with the plain numbers.
        o->mBoundsCentre = o->mPosition;
        o->mRadius = 0.0f;
        o->mBurning = true;
        scene->get()->GetGrid().AddActor(o);
        return o;
    }
    // The role picks the person's prototype, and with it whether the truck may spray them. The
    // person starts on the x axis and is filed in the grid there.
    EPerson* Walker(int role, float x, int32_t id) {
        EPerson* p = Add(Proto(role), id);
        p->SetPosition(x, 0.0f, 0.0f);
        scene->get()->GetGrid().AddActor(p);
        return p;
    }
    static std::string FirstAction(EGenericObject* o) {
        EAction* a = o->GetActionList()->GetFirst();
        // An empty list gives an empty string, so "nothing was pushed" can be compared like any
        // action name.
        return a ? a->GetName() : "";
    }
    // In degrees, from the part's own rotation and not from its model's. Zero means that the
    // cannon points the way the vehicle does; the y of the same Euler angles is the pitch.
    static float Yaw(const EObject* part) { return VisMath_cl::MatrixToEuler(part->mRotation).x; }

    std::unique_ptr<EPrototype> partProto;
    std::vector<std::string> sounds;
};

// Codes 8 and 11 agree in reach and strength and differ in the jet: 11 starts 40 wide and grows by
// 250, where 8 starts at 0 and grows by 200. Code 10 has the long reach of 3500.
TEST_F(CannonTest, EachCodeGetsItsClassReachStrengthAndJet) {
    struct Row {
        int code;
        float range, strength, startWidth, growth;
    } rows[] = {{8, 1250, 25, 0, 200}, {10, 3500, 30, 0, 200}, {11, 1250, 25, 40, 250}};
    // Counted up for each vehicle, since Engine would otherwise give them all the identifier 70.
    int32_t id = 70;
    for (const Row& row : rows) {
        EVehicle* v = Engine(row.code, id++);
        auto* cannon = KindOf<EVehicleKindCannon>(v);
        ASSERT_NE(cannon, nullptr) << row.code;
        EXPECT_EQ(cannon->mRange, row.range) << row.code;
        EXPECT_EQ(cannon->mExtinguishStrength, row.strength) << row.code;
        ASSERT_NE(cannon->GetWaterJet(), nullptr) << row.code;
        EXPECT_EQ(cannon->GetWaterJet()->GetStartWidth(), row.startWidth) << row.code;
        EXPECT_EQ(cannon->GetWaterJet()->GetWidthGrowth(), row.growth) << row.code;
        EXPECT_NE(cannon->GetCannon(), nullptr) << row.code;
    }
    EXPECT_NE(KindOf<EVehicleKindTLF>(Engine(8, id++)), nullptr);
    EXPECT_NE(KindOf<EVehicleKindFLB>(Engine(10, id++)), nullptr);
    EXPECT_NE(KindOf<EVehicleKindLPF>(Engine(11, id++)), nullptr);
    auto* truck = KindOf<EVehicleKindWaW>(Engine(18, id++));
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->mRange, 750.0f);
    EXPECT_EQ(truck->mHitStrength, 2.5f);
    // Zero until the truck has searched. A search that finds nobody writes -1 instead, as the test
    // of the truck's reach shows.
    EXPECT_EQ(truck->mTargetId, 0);
}

// The cannon classes treat a missing record as normal: Init succeeds, GetCannon stays null and
// Update has to cope with that. The truck's Init fails instead. AddVehicle is used directly
// because Engine would hide Init's result.
TEST_F(CannonTest, WithoutACannonRecordOnlyTheTruckRefusesAndAWreckMakesNothing) {
    int32_t id = 70;
    for (int code : {8, 10, 11}) {
        EVehicle* v = AddVehicle(CannonProto(code, {u"ladder"}), id++);
        v->SetVehicleType(code);
        EXPECT_TRUE(v->GetKind()->Init()) << code;
        EXPECT_EQ(KindOf<EVehicleKindCannon>(v)->GetCannon(), nullptr) << code;
        EXPECT_TRUE(v->GetKind()->Update()) << "nothing to place, nothing breaks";
    }
    EVehicle* truck = AddVehicle(CannonProto(18, {u"ladder"}), id++);
    truck->SetVehicleType(18);
    EXPECT_FALSE(truck->GetKind()->Init());

    // This prototype does have a cannon record, so the missing part comes from the wreck flag
    // alone. The flag is set before the type and Init, which must already see it.
    EVehicle* wreck = AddVehicle(CannonProto(0), id++);
    wreck->mWreck = true;
    wreck->SetVehicleType(8);
    EXPECT_TRUE(wreck->GetKind()->Init());
    EXPECT_EQ(KindOf<EVehicleKindCannon>(wreck)->GetCannon(), nullptr);
    EXPECT_TRUE(wreck->GetKind()->mAttachedObjects.empty());
}

// The scripts' two float settings live on an engine that has its cannon part; without
// the part the handle answers -1 and keeps nothing.
TEST_F(CannonTest, TheCannonPartKeepsTheScriptsTwoSettingsOnlyWhenItExists) {
    VehicleObject engine(Engine(8, 70));
    // The setters answer with the vehicle's code, 8 here, and not with the value. They do so even
    // where nothing is stored, as the bare engine's 10 below shows, so their result does not tell
    // whether the setting was kept.
    EXPECT_EQ(engine.SetCannonPartValueA(2.5f), 8);
    EXPECT_EQ(engine.SetCannonPartValueB(-7.0f), 8);
    EXPECT_EQ(engine.GetCannonPartValueA(), 2.5f);
    EXPECT_EQ(engine.GetCannonPartValueB(), -7.0f);
    // An empty list of children: the engine is a full cannon kind of code 10 without a cannon
    // part.
    VehicleObject bare(Engine(10, 71, {}));
    EXPECT_EQ(bare.SetCannonPartValueA(2.5f), 10);
    EXPECT_EQ(bare.GetCannonPartValueA(), -1.0f) << "no cannon part";
    EXPECT_EQ(bare.GetCannonPartValueB(), -1.0f);
    // Read past the handle: the -1 is the handle's answer for a missing part, while the field
    // itself still holds its initial 0.
    EXPECT_EQ(KindOf<EVehicleKindCannon>(bare.GetVehicle())->mPartValueA, 0.0f) << "nothing stored";
}

// Each record yields one part in mAttachedObjects. The last becomes the cannon that aims, and
// those before it go to mExtraCannons, so two records give two attached parts and one extra. The
// truck stops at the first record and makes a single part.
TEST_F(CannonTest, SeveralCannonRecordsAreAllOwnedAndTheLastSteersTheTruckTakesTheFirst) {
    EVehicle* v = Engine(8, 70, {u"CANNON", u"cannon"});
    auto* cannon = KindOf<EVehicleKindCannon>(v);
    ASSERT_NE(cannon->GetCannon(), nullptr);
    EXPECT_EQ(cannon->mAttachedObjects.size(), 2u) << "letter case does not matter";
    EXPECT_EQ(cannon->mExtraCannons.size(), 1u);
    EXPECT_EQ(cannon->mAttachedObjects.back(), cannon->GetCannon()) << "the last record steers";
    // The x of the second record; the first would give 10.
    EXPECT_EQ(cannon->mCannonOffset.x, 20.0f);
    EXPECT_EQ(cannon->GetCannon()->mEntity->GetUserData(), v) << "its model belongs to the vehicle";
    EXPECT_EQ(cannon->GetCannon()->mID, -1) << "no actor of the scene";
    cannon->Init(); // again: the first parts go, none is left behind
    EXPECT_EQ(cannon->mAttachedObjects.size(), 2u);

    auto* truck = KindOf<EVehicleKindWaW>(Engine(18, 71, {u"cannon", u"Cannon"}));
    EXPECT_EQ(truck->mAttachedObjects.size(), 1u);
    EXPECT_EQ(truck->mCannonOffset.x, 10.0f) << "the first record";

    // The parts and the jet go but the kind itself stays, so the pointer taken earlier still works
    // and Update can be called on it.
    v->GetKind()->OnDestroyed();
    EXPECT_EQ(cannon->GetCannon(), nullptr);
    EXPECT_EQ(cannon->GetWaterJet(), nullptr);
    EXPECT_TRUE(cannon->mAttachedObjects.empty());
    EXPECT_TRUE(cannon->Update()) << "a destroyed cannon places nothing";
}

// Each cannon part's model rides on the body: at the body's place plus the cannon offset
// turned with the body, and turned with it.
TEST_F(CannonTest, EveryCannonPartsModelRidesOnTheBodyAtTheTurnedOffset) {
    EVehicle* v = Engine(8, 70, {u"CANNON", u"cannon"});
    auto* cannon = KindOf<EVehicleKindCannon>(v);
    ASSERT_NE(v->mEntity, nullptr);
    ASSERT_EQ(cannon->mExtraCannons.size(), 1u);
    // A quarter turn makes a mistake visible: the offset's 20 along x moves over to y while its
    // 210 of height stays. The check on offset.y below makes sure of this, as with no turn at all
    // the rest would prove little.
    const VisMatrix3x3_cl turn = VisMath_cl::EulerToMatrix(90.0f, 0.0f, 0.0f);
    v->mEntity->SetPosition(VisVector_cl(300, 400, 50));
    v->mEntity->SetRotationMatrix(turn);
    const VisVector_cl offset = turn * VisVector_cl(20, 0, 210);
    ASSERT_GT(std::fabs(offset.y), 19.0f) << "the offset turns";
    EXPECT_TRUE(cannon->UpdateChildTransforms(VisVector_cl(0, 0, 0)));
    // Both parts are held against the one offset of the steering record, (20, 0, 210), although
    // the first record lies at (10, 0, 200). The extra parts do not keep places of their own.
    for (EObject* part : {cannon->GetCannon(), cannon->mExtraCannons[0]}) {
        ASSERT_NE(part->mEntity, nullptr);
        const VisVector_cl at = part->mEntity->GetPosition();
        EXPECT_NEAR(at.x, 300 + offset.x, 0.01f);
        EXPECT_NEAR(at.y, 400 + offset.y, 0.01f);
        EXPECT_NEAR(at.z, 50 + offset.z, 0.01f);
        const VisVector_cl forward = part->mEntity->GetRotationMatrix().GetColumn(0);
        const VisVector_cl bodyForward = turn.GetColumn(0);
        EXPECT_NEAR(forward.x, bodyForward.x, 0.01f);
        EXPECT_NEAR(forward.y, bodyForward.y, 0.01f);
    }
}

// The target lies straight behind, the longest way round: 180 degrees at 5 a step. The jet must
// stay off on every update that ends unaligned and start with the one that aligns.
TEST_F(CannonTest, ATargetBehindTurnsFiveDegreesAnUpdateAndTheJetWaitsForTheAim) {
    EVehicle* v = Engine(8);
    auto* cannon = KindOf<EVehicleKindCannon>(v);
    v->PushActionWait(0, 100.0f); // busy: no search of its own
    EGenericObject* target = Burning(kActorObject, -1000.0f);
    target->mBurning = false; // aimed at its position
    cannon->SetTarget(target);
    int updates = 0;
    // The bound of 40 ends the loop even if the cannon never aligns; the count checked below would
    // then be wrong.
    for (; updates < 40 && !cannon->mAligned; ++updates) {
        const float before = Yaw(cannon->GetCannon());
        cannon->Update();
        if (!cannon->mAligned) {
            EXPECT_FALSE(cannon->GetWaterJet()->IsActive()) << updates;
            // The size of the step is checked, not its direction, because both ways round are
            // equally long. AngleDifference also keeps a step across the 180 degree seam from
            // looking like a huge one.
            EXPECT_NEAR(std::fabs(AngleDifference(before, Yaw(cannon->GetCannon()))), 5.0f, 1e-3f) << updates;
        }
    }
    // 36 steps of 5 degrees (the last one exactly 5, still not aligned), then aligned.
    EXPECT_EQ(updates, 37);
    EXPECT_TRUE(cannon->GetWaterJet()->IsActive());
    // Plus and minus 180 are the same direction, so the sign is dropped.
    EXPECT_NEAR(std::fabs(Yaw(cannon->GetCannon())), 180.0f, 1e-3f);
    EXPECT_NEAR(VisMath_cl::MatrixToEuler(cannon->GetCannon()->mRotation).y, -25.0f, 1e-3f)
        << "pitched to minus the elevation";

    cannon->ClearTarget();
    cannon->Update();
    EXPECT_FALSE(cannon->GetWaterJet()->IsActive()) << "no target: the jet stops";
    EXPECT_TRUE(cannon->GetWaterJet()->GetCollisionTest());
}

// Without a target the result depends on whether the vehicle drives, which mKinematic stands for.
// The way back is not stepped like aiming: a single Update takes the cannon from 90 to 0.
TEST_F(CannonTest, DrivingWithoutATargetTurnsTheCannonBackStandingItStays) {
    EVehicle* v = Engine(8);
    auto* cannon = KindOf<EVehicleKindCannon>(v);
    cannon->SetCannonAngles(90.0f, 0.0f);
    // Keeps the engine from looking for a fire, so that it surely has no target.
    cannon->SetAutoFire(false);
    cannon->Update();
    EXPECT_NEAR(Yaw(cannon->GetCannon()), 90.0f, 1e-3f) << "standing: it stays";
    v->mKinematic = true;
    cannon->Update();
    EXPECT_NEAR(Yaw(cannon->GetCannon()), 0.0f, 1e-3f) << "driving: back to the vehicle";
    v->mKinematic = false;
}

// The nozzle's x is the cannon offset plus the length of the model's box less a cut, and its z the
// offset plus a share of the box's height. For code 8 that is 10 + (100 - 30) = 80 and 200 + 40 *
// 0.8 = 232; for code 11 it is 48 and 214.8.
TEST_F(CannonTest, TheNozzleLiesAlongTheCannonLessItsCutAboveThePivot) {
    struct Row {
        int code;
        float factor, cut;
    } rows[] = {{8, 0.8f, 30}, {10, 0.55f, 35}, {11, 0.37f, 62}};
    int32_t id = 70;
    for (const Row& row : rows) {
        EVehicle* v = Engine(row.code, id++);
        auto* cannon = KindOf<EVehicleKindCannon>(v);
        cannon->SetAutoFire(false);
        // A box set by hand, 100 long and 40 high, makes the result independent of the model. It
        // starts at -20, so its length of 100 differs from its far edge at 80, and using the wrong
        // one of the two would show.
        cannon->GetCannon()->mEntity->SetLocalBoundingBox(
            VisBoundingBox_cl(VisVector_cl(-20, -10, 0), VisVector_cl(80, 10, 40)));
        cannon->Update();
        EXPECT_NEAR(cannon->mNozzlePoint.x, 10.0f + (100.0f - row.cut), 1e-3f) << row.code;
        EXPECT_NEAR(cannon->mNozzlePoint.z, 200.0f + 40.0f * row.factor, 1e-3f) << row.code;
    }
}

// Three things must hold before an idle engine acts: the fire is in reach, auto fire is on and
// health is above a tenth of the maximum. Code 8 reaches 1250, so it takes a fire at 1200 and
// leaves one at 1700; a health share of 0.1 is too low and 0.11 is enough.
TEST_F(CannonTest, AnIdleEngineStartsOnTheNearestFireInItsReach) {
    struct Row {
        int code;
        float distance;
        bool autoFire;
        float health; // share of the maximum
        bool pushed;
    } rows[] = {
        {11, 1000, true, 1.0f, true},  {10, 3400, true, 1.0f, true},  {8, 1200, true, 1.0f, true},
        {8, 1700, true, 1.0f, false},  {8, 1000, false, 1.0f, false}, {11, 1000, true, 0.1f, false},
        {11, 1000, true, 0.11f, true},
    };
    int32_t id = 70;
    for (const Row& row : rows) {
        EVehicle* v = Engine(row.code, id++);
        v->mHealth = row.health * v->mMaxHealth;
        auto* cannon = KindOf<EVehicleKindCannon>(v);
        cannon->SetAutoFire(row.autoFire);
        EGenericObject* house = Burning(kActorHouse, row.distance, 0.0f, id++);
        cannon->Update();
        EXPECT_EQ(FirstAction(v), row.pushed ? "EActionExtinguish" : "")
            << row.code << " at " << row.distance << " health " << row.health;
        // The cast gives null in the rows where nothing is pushed, and these checks are then
        // skipped.
        if (auto* action = dynamic_cast<EActionExtinguish*>(v->GetActionList()->GetFirst())) {
            EXPECT_EQ(action->mTargetId, house->mID);
            EXPECT_EQ(action->mPower, cannon->mExtinguishStrength);
        }
        // Engines of earlier rows stay in the scene, but their house goes, so each row has exactly
        // one fire to find.
        v->ClearActions();
        scene->get()->RemoveActor(house);
    }
}

// Every object to be skipped lies nearer than the right answer, so dropping any one of the
// conditions would change the result. Of the two that remain, the one 600 behind wins over the one
// 900 ahead: distance decides, not direction.
TEST_F(CannonTest, TheSearchSkipsMarkedExcludedAndOwnObjectsAndTakesTheNearest) {
    EVehicle* v = Engine(8);
    auto* cannon = KindOf<EVehicleKindCannon>(v);
    EGenericObject* flagged = Burning(kActorObject, 200, 0, 50);
    // This one bit is enough to keep the search away from an object.
    flagged->mObjectFlags |= 0x40000000u;
    EGenericObject* excluded = Burning(kActorObject, 300, 0, 51);
    excluded->mSaveValue = 7;
    // An object is passed over when its mSaveValue equals the engine's mTargetGroup, here 7 on
    // both sides.
    cannon->mTargetGroup = 7;
    EGenericObject* inside = Burning(kActorObject, 350, 0, 52);
    // An object that names a containing house is left out, even though no object 900 exists here.
    inside->mContainingHouseId = 900;
    EGenericObject* far = Burning(kActorObject, 900, 0, 53);
    EGenericObject* near = Burning(kActorObject, -600, 0, 54);
    v->mBurning = true; // its own fire is not its business
    cannon->Update();
    auto* action = dynamic_cast<EActionExtinguish*>(v->GetActionList()->GetFirst());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->mTargetId, near->mID);
    (void)far;
    v->mBurning = false;
}

// A mission that refuses "Extinguish" on one object and records what it was asked.
class VetoMission : public EMission {
public:
    bool MayUnitRunCommand(const char* command, EGenericObject* unit, EGenericObject* target) override {
        // Recorded before the answer is given, so refused requests are in the list too. An entry
        // reads command, unit, target, such as "Extinguish 70 50".
        asked.push_back(std::string(command) + " " + std::to_string(unit->mID) + " " +
                        std::to_string(target->mID));
        return target->mID != refused;
    }
    // With -1 nothing is refused, as the objects that the tests make have positive identifiers.
    int32_t refused = -1;
    std::vector<std::string> asked;
};

// A refusal rules out that one fire and not the whole search: the house at 300 is refused, and the
// one at 700, still within the reach of 1250, is taken during the same Update.
TEST_F(CannonTest, TheMissionMayForbidAFireAndTheNextOneIsTaken) {
    VetoMission mission;
    mission.refused = 50;
    SetRunningMission(&mission);
    EVehicle* v = Engine(11);
    Burning(kActorHouse, 300, 0, 50);
    Burning(kActorHouse, 700, 0, 51);
    KindOf<EVehicleKindCannon>(v)->Update();
    auto* action = dynamic_cast<EActionExtinguish*>(v->GetActionList()->GetFirst());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->mTargetId, 51);
    EXPECT_EQ(mission.asked.size(), 2u);
    // The first 14 characters are the command and the engine's identifier; which house was asked
    // about first is left open.
    if (!mission.asked.empty()) EXPECT_EQ(mission.asked.front().substr(0, 14), "Extinguish 70 ");
    // The mission is a local of this test, so the game must let go of it before it goes out of
    // scope.
    SetRunningMission(nullptr);
}

TEST_F(CannonTest, AnAimOutOfReachRaisesTheJetDegreeByDegreeUpToSixtyThenStopsTracing) {
    EVehicle* v = Engine(8);
    auto* cannon = KindOf<EVehicleKindCannon>(v);
    // A waiting action keeps the engine busy, so it does not search and the target set by hand
    // stays.
    v->PushActionWait(0, 100.0f);
    EGenericObject* high = Burning(kActorObject, 300, 0, 50);
    high->mBurning = false;
    high->SetPosition(300, 0, 3000); // far above the nozzle: the arc never gets there
    cannon->SetTarget(high);
    float before = cannon->mElevation;
    // From 25 to 60 takes 35 raises of one degree, so 200 updates leave ample room and also show
    // that the value stays at the limit.
    for (int i = 0; i < 200; ++i) {
        cannon->Update();
        // Bounds the rise of one update; updates that leave the elevation alone pass as well.
        EXPECT_LE(cannon->mElevation - before, 1.0f) << i;
        before = cannon->mElevation;
    }
    EXPECT_EQ(cannon->mElevation, 60.0f);
    EXPECT_FALSE(cannon->GetWaterJet()->GetCollisionTest()) << "at 60 the jet stops tracing";
    EXPECT_TRUE(cannon->GetWaterJet()->IsTargetUnreachable());
}

TEST_F(CannonTest, TheSavedFormRoundTripsAndAnOldArchiveHasNoCannonRotation) {
    EVehicle* v = Engine(10);
    auto* cannon = KindOf<EVehicleKindCannon>(v);
    EGenericObject* target = Burning(kActorObject, 500);
    // Set before the other values, because taking a target resets the elevation.
    cannon->SetTarget(target);
    cannon->mElevation = 33.0f;
    cannon->mTargetGroup = 4;
    cannon->SetAutoFire(false);
    cannon->SetCannonAngles(40.0f, -10.0f);
    auto save = [](EVehicleKindCannon& kind, EMemoryArchive& out, int version) {
        out.SetVersion(version);
        EXPECT_TRUE(kind.SerializeTo(out));
    };
    // The two versions lie on either side of the change: the cannon part's rotation is in the form
    // from 278 on. Read as 277, the copy keeps the yaw of 0 that it was made with.
    for (int version : {277, 278}) {
        EMemoryArchive out;
        save(*cannon, out, version);
        EVehicle* other = Engine(10, 80 + version);
        auto* copy = KindOf<EVehicleKindCannon>(other);
        EMemoryArchive in(*out.GetStream());
        // The reader is told the version by hand and must get the writer's, since it decides which
        // fields are expected.
        in.SetVersion(version);
        ASSERT_TRUE(copy->SerializeFrom(in)) << version;
        // Both engines are in the same scene, so the stored identifier leads back to the very same
        // object.
        EXPECT_EQ(copy->mTarget, target);
        EXPECT_EQ(copy->mElevation, 33.0f);
        EXPECT_EQ(copy->mTargetGroup, 4);
        EXPECT_FALSE(copy->mAutoFire);
        EXPECT_EQ(copy->mRange, 3500.0f);
        const float yaw = Yaw(copy->GetCannon());
        EXPECT_NEAR(yaw, version > 277 ? 40.0f : 0.0f, 1e-3f) << version;
        // A shortened form is refused, not half read.
        EMemoryArchive cut;
        cut.SetVersion(version);
        cut.Write(1250.0f);
        EMemoryArchive cutIn(*cut.GetStream());
        cutIn.SetVersion(version);
        EXPECT_FALSE(copy->SerializeFrom(cutIn));
    }
    // An unknown target identifier loads as none.
    scene->get()->RemoveActor(target);
    EMemoryArchive out;
    save(*cannon, out, 278);
    EVehicle* other = Engine(10, 90);
    EMemoryArchive in(*out.GetStream());
    in.SetVersion(278);
    ASSERT_TRUE(KindOf<EVehicleKindCannon>(other)->SerializeFrom(in));
    EXPECT_EQ(KindOf<EVehicleKindCannon>(other)->mTarget, nullptr);
}

// Every field of the cannon engine's saved form, each with a value of its own, reads back
// into itself.
TEST_F(CannonTest, TheSavedFormKeepsEachFieldApart) {
    using Cannon = EVehicleKindCannon;
    EGenericObject* target = Burning(kActorObject, 500);
    int32_t id = 100;
    // Matrices and vectors are compared as text with the six decimals of to_string, so that every
    // field can be held against its copy in one way.
    const auto matrix = [](const VisMatrix3x3_cl& m) {
        std::string text;
        for (float f : m.m) text += std::to_string(f) + " ";
        return text;
    };
    const auto vector = [](const VisVector_cl& v) {
        return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
    };
    // Each call makes a fresh engine under a new identifier. The kind belongs to its vehicle,
    // hence the shared pointer with a deleter that does nothing; a normal one would delete the
    // kind a second time.
    roundtrip::Form<Cannon> form(
        [&] { return std::shared_ptr<Cannon>(KindOf<Cannon>(Engine(10, id++)), [](Cannon*) {}); });
    // The target first: taking one resets the aim, the elevation and the goal.
    form.Field(
            "target", [target](Cannon& c) { c.SetTarget(target); },
            [](const Cannon& c) { return std::to_string(c.mTarget ? c.mTarget->mID : -1); })
        .Field("range", &Cannon::mRange)
        .Field("extinguish strength", &Cannon::mExtinguishStrength)
        .Field(
            "cannon offset", [](Cannon& c) { c.mCannonOffset = VisVector_cl(11.25f, -12.5f, 13.75f, 1.0f); },
            [vector](const Cannon& c) { return vector(c.mCannonOffset); })
        .Field(
            "cannon rotation",
            [](Cannon& c) { c.mCannonRotation = VisMatrix3x3_cl(0.8f, -0.6f, 0, 0.6f, 0.8f, 0, 0, 0, 1); },
            [matrix](const Cannon& c) { return matrix(c.mCannonRotation); })
        .Field(
            "nozzle", [](Cannon& c) { c.mNozzlePoint = VisVector_cl(21.25f, 22.5f, -23.75f, 1.0f); },
            [vector](const Cannon& c) { return vector(c.mNozzlePoint); })
        .Field("auto fire", &Cannon::mAutoFire)
        .Field("aligned", &Cannon::mAligned)
        .Field("target group", &Cannon::mTargetGroup)
        .Field("elevation", &Cannon::mElevation)
        .Field("target tag", &Cannon::mTargetTag)
        .Field(
            "the cannon part's turn", [](Cannon& c) { c.SetCannonAngles(40.0f, -10.0f); },
            [](const Cannon& c) { return std::to_string(Yaw(c.GetCannon())); });
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
}

// The scene raises its loading flag for the whole read of a save game and both flags while
// it makes a network copy; the cannon's turn is in the save game's form and not in the
// copy's, and each reader reads exactly what its writer wrote.
TEST_F(CannonTest, ASaveGameCarriesTheCannonsTurnWhileTheSceneReadsItAndOnlyTheNetworkCopyGoesWithout) {
    // The writer and the reader are set up separately. With the save game the writer sees no flag
    // and 40 degrees arrive; with the network copy both sides are marked, the turn is left out and
    // the new engine's 0 remains.
    struct Case {
        const char* form;
        bool writerCopying, readerIsCopy;
        float yawRead;
    } cases[] = {{"save game", false, false, 40.0f}, {"network copy", true, true, 0.0f}};
    int32_t id = 70;
    for (int code : {8, 18}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.form << ", code " << code);
            EVehicle* v = Engine(code, id++);
            EVehicleKind* kind = v->GetKind();
            auto* cannon = dynamic_cast<EVehicleKindCannon*>(kind);
            auto* truck = dynamic_cast<EVehicleKindWaW*>(kind);
            // The engine's and the truck's classes are separate and each has its own GetCannon, so
            // both casts are tried. Code 8 answers to the first and code 18 to the second.
            EObject* part = cannon ? cannon->GetCannon() : truck ? truck->GetCannon() : nullptr;
            ASSERT_NE(part, nullptr);
            part->SetRotation(VisMath_cl::EulerToMatrix(40.0f, 0.0f, 0.0f));
            EMemoryArchive out;
            // Well past 277, so the version does not keep the turn out and the flags alone decide.
            out.SetVersion(291);
            scene->get()->mMakingNetCopy = scene->get()->mMakingNetCopyFx = c.writerCopying;
            EXPECT_TRUE(kind->SerializeTo(out));
            // Lowered again before the second engine is made, so its Init runs under the same
            // conditions in both cases.
            scene->get()->mMakingNetCopy = scene->get()->mMakingNetCopyFx = false;

            EVehicle* back = Engine(code, id++);
            back->mIsNetCopy = c.readerIsCopy;
            EMemoryArchive in(*out.GetStream());
            in.SetVersion(291);
            // Raised for a save game's read too.
            scene->get()->mMakingNetCopy = true;
            // This flag and the vehicle's own mIsNetCopy tell the two reads apart. mMakingNetCopy
            // is up in both, so a reader that went by it alone would skip the turn in a save game
            // and leave its bytes unread.
            scene->get()->mMakingNetCopyFx = c.readerIsCopy;
            // The result is kept until the flags are down, because a failing ASSERT_TRUE leaves
            // the test at once and would leave them raised.
            const bool read = back->GetKind()->SerializeFrom(in);
            scene->get()->mMakingNetCopy = scene->get()->mMakingNetCopyFx = false;
            ASSERT_TRUE(read);
            EXPECT_EQ(in.GetRemainingBytes(), 0) << "every byte written is read, none more";
            auto* backCannon = dynamic_cast<EVehicleKindCannon*>(back->GetKind());
            auto* backTruck = dynamic_cast<EVehicleKindWaW*>(back->GetKind());
            EObject* backPart = backCannon  ? backCannon->GetCannon()
                                : backTruck ? backTruck->GetCannon()
                                            : nullptr;
            ASSERT_NE(backPart, nullptr);
            EXPECT_NEAR(Yaw(backPart), c.yawRead, 1e-3f);
        }
    }
}

TEST_F(CannonTest, TheNetworkFormSendsTargetAndElevationAndResetsOnANewTarget) {
    EVehicle* host = Engine(8, 70);
    auto* cannon = KindOf<EVehicleKindCannon>(host);
    EVehicle* client = Engine(8, 71);
    auto* mirror = KindOf<EVehicleKindCannon>(client);
    EGenericObject* target = Burning(kActorObject, 500, 0, 60);
    EMemoryArchive probe;
    // Called with 0, the result tells whether there is something to send: 0 for an untouched
    // engine, 1 once it has a target and another elevation. The call with 1 further down produces
    // the bytes that the mirror reads.
    EXPECT_EQ(cannon->WriteNetState(probe, 0), 0) << "nothing differs from the defaults";
    cannon->SetTarget(target);
    cannon->mElevation = 30.0f;
    EXPECT_EQ(cannon->WriteNetState(probe, 0), 1);
    EMemoryArchive out;
    EXPECT_EQ(cannon->WriteNetState(out, 1), 1);
    // Values that cannot come from the message: 40 is neither the starting 25 nor the sent 30, and
    // the aim is marked as done, so the reset on a new target shows in both.
    mirror->mElevation = 40.0f;
    mirror->mAligned = true;
    EMemoryArchive in(*out.GetStream());
    mirror->ReadNetState(in);
    EXPECT_EQ(mirror->mTarget, target);
    EXPECT_EQ(mirror->mTargetTag, target->mID);
    EXPECT_FALSE(mirror->mAligned) << "a new target is not aimed at yet";
    EXPECT_EQ(mirror->mElevation, 25.0f) << "the elevation starts over, then moves toward 30";
    // Each frame moves the mirror by the share of a step passed since the last one: half a
    // step here, as fast as the machine runs (a quick run gave a few hundredths, too little
    // for 200 frames to arrive).
    static float sHalfAStepOn = 0.0f;
    sHalfAStepOn = game->GetClock().GetLastTickTime() + 0.5f * game->GetStepTime();
    // The time source takes a plain function, so the lambda captures nothing and the time has to
    // be static. It stands still, which gives each of the 200 frames the same half step.
    Game::SetTimeSource([] { return sHalfAStepOn; });
    for (int i = 0; i < 200; ++i) mirror->InterpolateNetState();
    Game::SetTimeSource(nullptr);
    EXPECT_NEAR(mirror->mElevation, 30.0f, 1e-3f);

    cannon->mElevation = 30.5f;
    EXPECT_EQ(cannon->WriteNetState(probe, 0), 1) << "no reference copy: measured from the defaults";
}

// The reach of 750 is measured from the cannon, not from the vehicle's origin, hence the positions
// relative to its x. At 700 the civilian is taken although a squad member stands nearer at 300; at
// 760 the target is dropped again.
TEST_F(CannonTest, TheTruckSpraysTheNearestRioterNotSquadAndNobodyBeyondReach) {
    EVehicle* v = Engine(18);
    auto* truck = KindOf<EVehicleKindWaW>(v);
    const float at = truck->GetCannon()->mPosition.x;
    EPerson* squad = Walker(EPerson::kRoleSquad, at + 300, 10);
    EPerson* rioter = Walker(EPerson::kRoleCivilian, at + 700, 11);
    truck->SetActive(true);
    truck->Update();
    EXPECT_EQ(truck->mTarget, rioter);
    EXPECT_EQ(truck->mTargetId, rioter->mID);
    (void)squad;
    rioter->SetPosition(at + 760, 0, 0);
    truck->Update();
    EXPECT_EQ(truck->mTarget, nullptr);
    // The search has run and found nobody, which is -1 and not the initial 0.
    EXPECT_EQ(truck->mTargetId, -1);
}

// Turning and spraying are separate stages: the rioter stands square to the vehicle, and neither
// jet nor sound may start before the cannon has come round.
TEST_F(CannonTest, TheTruckSpraysOnceAlignedWithALoopAndAMoveOrderStopsItAtOnce) {
    EVehicle* v = Engine(18);
    auto* truck = KindOf<EVehicleKindWaW>(v);
    const float at = truck->GetCannon()->mPosition.x;
    EPerson* rioter = Walker(EPerson::kRoleCivilian, at, 11);
    rioter->SetPosition(at, 400, 0); // at 90 degrees
    truck->SetActive(true);
    int updates = 0;
    for (; updates < 30 && !truck->GetWaterJet()->IsActive(); ++updates) truck->Update();
    // 18 steps of 5, then a step below 2.5.
    EXPECT_EQ(updates, 19);
    // One request after 19 updates: the loop starts together with the jet and not once per update.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "PlaySample3d mod:Audio/FX/vehicles/extinguish01.wav");

    // Any action in the list makes the truck busy; a wait stands in for the move order here. The
    // jet and the loop end with the next Update, while the switch set by SetActive is left alone.
    v->PushActionWait(0, 10.0f);
    truck->Update();
    EXPECT_FALSE(truck->GetWaterJet()->IsActive());
    EXPECT_EQ(truck->mSprayLoop, 0);
    EXPECT_TRUE(truck->IsWaterOn()) << "a move order leaves it switched on";
}

// Smoke clears the switch itself and does not just hold the jet back, so the water stays off when
// the smoke has gone.
TEST_F(CannonTest, SmokeSwitchesTheTruckOffForGood) {
    EVehicle* v = Engine(18);
    auto* truck = KindOf<EVehicleKindWaW>(v);
    truck->SetActive(true);
    v->mSmoking = true;
    truck->Update();
    EXPECT_FALSE(truck->IsWaterOn());
    v->mSmoking = false;
    truck->Update();
    EXPECT_FALSE(truck->IsWaterOn());
}

// Each limit belongs to the step above it: 24.99 gives 25 and 25 gives 50, 49.99 gives 50 and 50
// gives 75. Angles below zero fall into the lowest step.
TEST_F(CannonTest, TheArcAngleStepsAtTwentyFiveAndFiftyDegrees) {
    struct Row {
        float elevation, arc;
    } rows[] = {{-10, 25}, {10, 25}, {24.99f, 25}, {25, 50}, {30, 50}, {49.99f, 50}, {50, 75}, {60, 75}};
    for (const Row& row : rows)
        EXPECT_EQ(EVehicleKindWaW::ArcAngleFor(row.elevation), row.arc) << row.elevation;
}

TEST_F(CannonTest, TheTrucksSavedFormRestartsTheLoopAndItsNetFormCarriesIdAndSwitch) {
    EVehicle* v = Engine(18);
    auto* truck = KindOf<EVehicleKindWaW>(v);
    truck->mWaterOn = true;
    // No object 11 is in the scene. The truck's forms carry the bare number and keep it, unlike
    // the cannon engine's, where an unknown target loads as none.
    truck->mTargetId = 11;
    // Any value but 0 means that a loop was running when the truck was saved.
    truck->mSprayLoop = 5;
    EMemoryArchive out;
    out.SetVersion(278);
    ASSERT_TRUE(truck->SerializeTo(out));
    auto* copy = KindOf<EVehicleKindWaW>(Engine(18, 71));
    EMemoryArchive in(*out.GetStream());
    in.SetVersion(278);
    // Emptied just before the load, so the one request counted afterwards is the load's own.
    sounds.clear();
    ASSERT_TRUE(copy->SerializeFrom(in));
    EXPECT_TRUE(copy->mWaterOn);
    EXPECT_EQ(copy->mTargetId, 11);
    ASSERT_EQ(sounds.size(), 1u) << "the loop plays again";
    EXPECT_EQ(sounds[0], "PlaySample3d mod:Audio/FX/vehicles/extinguish01.wav");

    EMemoryArchive probe;
    // Both the target identifier and the switch differ from the defaults here, and the answer is
    // 2; the call that writes the state answers 1.
    EXPECT_EQ(truck->WriteNetState(probe, 0), 2);
    EMemoryArchive net;
    EXPECT_EQ(truck->WriteNetState(net, 1), 1);
    auto* mirror = KindOf<EVehicleKindWaW>(Engine(18, 72));
    EMemoryArchive netIn(*net.GetStream());
    mirror->ReadNetState(netIn);
    EXPECT_EQ(mirror->mTargetId, 11);
    EXPECT_TRUE(mirror->mWaterOn);
}

TEST_F(CannonTest, SetCannonEnabledSwitchesTheSearchOfTheCannonCodes) {
    EVehicle* v = Engine(11);
    // Off first and then on again, so a call without effect would fail one of the two checks
    // whatever the initial value is.
    v->SetCannonEnabled(false);
    EXPECT_FALSE(KindOf<EVehicleKindCannon>(v)->mAutoFire);
    v->SetCannonEnabled(true);
    EXPECT_TRUE(KindOf<EVehicleKindCannon>(v)->mAutoFire);
}

} // namespace
