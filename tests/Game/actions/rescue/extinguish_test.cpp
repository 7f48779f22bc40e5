// Putting out and cooling: reach by owner, giving up against finishing, the hose user's
// step back, the water cannon's wait for its aim, in-house work, cooling rates, the saved
// forms and the record of a push.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/Extinguish.h"
#include "Game/actions/rescue/HoseMoves.h"
#include "Game/actions/rescue/RescueSupport.h"
#include "Game/actions/rescue/Switches.h"
#include "Game/effects/EFireHose.h"
#include "Game/effects/EFireObject.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/sound/soundplayer.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Shared fixture for all the tests here. The builders put owners and targets on the x axis, so a
// distance is just a difference in x. Tests mostly call Update on an action directly instead of
// running the owner's list: the return value can then be checked on its own, and an action that
// reported its end stays in the list and can be updated again. Heat is read back from the fires'
// pending heat, sounds from the requests recorded in sounds.
class ExtinguishTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // The tests cast GetKind() to the concrete vehicle kinds and read their fields, so no test
        // maker may stand in for them.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        // The observer keeps a pointer to this fixture. Each request becomes one line, the
        // operation, a space and the file, and the tests compare these strings exactly.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
    }
    void TearDown() override {
        // The lambda captured the fixture, which is destroyed after the test, so it must be taken
        // out here.
        ESoundPlayer::SetRequestObserver(nullptr);
        // The hoses are local variables of the test bodies and are already gone at this point.
        // Clearing the pointers before the base class tears down keeps the persons from reaching a
        // dead hose, even when an ASSERT left the test early.
        for (EPerson* p : squad) p->mHose = nullptr;
        VehicleTest::TearDown();
    }
    // A fire fighter at (0, 0) with the equipment.
    EPerson* Firefighter(int32_t equipment, int32_t id = 10) {
        EPerson* p = Add(Proto(EPerson::kRoleSquad, {"Extinguish"}), id);
        // The person's model set-up replaces the prototype's table: name them afterwards.
        for (const char* name : {"useextinguis", "usehose", "idleequipped", "idleequipped2", "holdobj2"}) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = name;
            p->mPrototype->mAnimations[BLString(name)] = std::move(info);
        }
        Place(p, 0.0f);
        p->mEquipment = equipment;
        // Remembered so that TearDown can take the hose away from each fire fighter made here.
        squad.push_back(p);
        return p;
    }
    // A burning object at (x, 0) without radius, with one fire object at its centre.
    EGenericObject* Burning(float x, int32_t id = 50, bool burning = true, bool inHouse = false) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        scene->get()->AddActor(o, false);
        Place(o, x);
        AddFire(o, VisVector_cl(x, 0, 0), burning, inHouse);
        // With a radius of zero, the distance that counts is the gap between the centres less the
        // owner's radius alone. Tests therefore place a target at reach + owner radius to hit a
        // limit exactly.
        o->mRadius = 0.0f;
        return o;
    }
    // Links the fire both ways, through mParent and the owner's mFireChildren, and adds it to the
    // scene. The order of calls fixes the index the tests use: the fire made by Burning is child
    // 0, the next one added is child 1, and so on.
    EFireObject* AddFire(EGenericObject* owner, const VisVector_cl& at, bool burning, bool inHouse) {
        auto* fire = new EFireObject();
        fire->mID = nextFireId++;
        fire->mPosition = VisVector_cl(at.x, at.y, at.z, 1.0f);
        fire->mBurning = burning;
        fire->mInHouse = inHouse;
        fire->mParent = owner;
        scene->get()->AddActor(fire, false);
        owner->mFireChildren.push_back(fire);
        return fire;
    }
    // Distances are measured from the centre of the object's box.
    static void Place(EGenericObject* o, float x) {
        o->mPosition = VisVector_cl(x, 0, 0, 1);
        // Position and box centre are kept equal, so it does not matter which of them a
        // calculation uses. The object's fires are not moved along; a test that moves a burning
        // object and needs its fire there must move the fire too.
        o->mBoundsCentre = o->mPosition;
    }
    // Heat waiting to be applied to the i-th fire child. Water makes it negative, and as nothing
    // in these tests applies it between two updates, it adds up from step to step.
    static float Pending(EGenericObject* o, int i = 0) { return o->mFireChildren[size_t(i)]->mPendingHeat; }
    // Null when the list is empty or when its first action is of another class, for example a walk
    // put in front.
    static EActionExtinguish* First(EGenericObject* o) {
        return dynamic_cast<EActionExtinguish*>(o->GetActionList()->GetFirst());
    }
    // Names from the head of the list to its tail, so front() is the action that runs next.
    static std::vector<std::string> Names(EGenericObject* o) {
        std::vector<std::string> names;
        for (const EActionList::Node* n = o->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        return names;
    }
    // The type code decides which kind controller GetKind() returns. Place comes last so that the
    // box centre it writes is the one that stands after the box was reset.
    EVehicle* Vehicle(int type, int32_t id, float x = 0.0f) {
        EVehicle* v = AddVehicle(VProto(0), id, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        v->SetVehicleType(type);
        v->ResetBoundingBox();
        Place(v, x);
        return v;
    }

    std::vector<EPerson*> squad;
    std::vector<std::string> sounds;
    // Fire ids start well above the ids the tests hand out to persons, vehicles and objects, so
    // the two ranges do not meet.
    int32_t nextFireId = 900;
    // Length of one tick. Powers and rates are per second, so one Update at power 20 leaves -20 *
    // step of pending heat.
    const float step = EAction::GetTickLength();
};

// Checks that the class name, the number in the table and the static id agree for each class, and
// that an action made from its name reports the same three things.
TEST_F(ExtinguishTest, ClassesCarryTheirTableIdsAndNames) {
    struct Row {
        const char* name;
        uint8_t id;
        uint8_t staticId;
    } rows[] = {
        {"EActionCannonExtinguish", 15, EActionCannonExtinguish::GetStaticTypeId()},
        {"EActionCheckFreeConnector", 16, EActionCheckFreeConnector::GetStaticTypeId()},
        {"EActionCool", 23, EActionCool::GetStaticTypeId()},
        {"EActionExtinguish", 48, EActionExtinguish::GetStaticTypeId()},
        {"EActionMoveWithHose", 83, EActionMoveWithHose::GetStaticTypeId()},
        {"EActionStopUseCannon", 115, EActionStopUseCannon::GetStaticTypeId()},
        {"EActionUseCannon", 134, EActionUseCannon::GetStaticTypeId()},
        {"EActionWaterOff", 138, EActionWaterOff::GetStaticTypeId()},
        {"EActionWaterOn", 139, EActionWaterOn::GetStaticTypeId()},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.staticId, row.id) << row.name;
        EAction* made = EActionFactoryMap::CreateByName(row.name);
        ASSERT_NE(made, nullptr) << row.name;
        EXPECT_STREQ(made->GetName(), row.name);
        // The qualified call goes past the action's own GetName() and reads the name stored in the
        // base object. The two differ: GetName() answers even when the stored field is empty, as
        // the pushed action below shows.
        EXPECT_STREQ(made->BLNamedObject::GetName().GetText(), row.name) << "the factory fills the field";
        EXPECT_EQ(made->GetTypeId(), row.id);
        // Nothing else took over the action made by the factory, so the test deletes it.
        delete made;
    }
    EPerson* p = Firefighter(rescue::kEquipmentExtinguisher);
    EAction* pushed = p->PushActionExtinguish(0, Burning(100), 10.0f);
    ASSERT_NE(pushed, nullptr);
    EXPECT_STREQ(pushed->GetName(), "EActionExtinguish");
    EXPECT_TRUE(pushed->BLNamedObject::GetName().IsEmpty()) << "a pushed action's field stays empty";
}

// The range is settled from the owner: by equipment for a person, from the kind for a water
// cannon, and 1500 for another vehicle. A person without equipment still passes Init, but with a
// range of 0.
TEST_F(ExtinguishTest, ReachDependsOnTheOwner) {
    EGenericObject* target = Burning(100);
    struct Row {
        int32_t equipment;
        float range;
    } rows[] = {{rescue::kEquipmentExtinguisher, 300.0f}, {rescue::kEquipmentHose, 750.0f}, {0, 0.0f}};
    int32_t id = 10;
    for (const Row& row : rows) {
        EActionExtinguish action;
        ASSERT_TRUE(action.Init(Firefighter(row.equipment, id++), target, 5.0f));
        EXPECT_EQ(action.GetRange(), row.range) << row.equipment;
    }
    EActionExtinguish byTruck, byCannon;
    // Code 9 has no cannon controller, so it gets the general 1500 instead of a range of its own.
    ASSERT_TRUE(byTruck.Init(Vehicle(9, 70), target, 5.0f));
    EXPECT_EQ(byTruck.GetRange(), 1500.0f);
    EVehicle* engine = Vehicle(8, 71);
    auto* cannon = dynamic_cast<EVehicleKindCannon*>(engine->GetKind());
    ASSERT_NE(cannon, nullptr) << "code 8 carries a water cannon";
    // A value no other owner has, set before Init, proves that the range is read from the
    // controller and is not a constant.
    cannon->mRange = 1234.0f;
    ASSERT_TRUE(byCannon.Init(engine, target, 5.0f));
    EXPECT_EQ(byCannon.GetRange(), 1234.0f);
    EXPECT_FALSE(byCannon.Init(engine, nullptr, 5.0f)) << "no target";
}

// Covers both sides of the limit. At 300 the extinguisher works; at 301 the action ends, and how
// it ends depends on mHasWorked: never worked clears the whole list, worked before just finishes
// this action.
TEST_F(ExtinguishTest, ExtinguisherWorksAtItsReachAndGivesUpBeyondIt) {
    struct Row {
        float beyond; // past the reach of 300, both radii taken off
        bool workedBefore;
        int32_t result;
        bool heat;
    } rows[] = {
        {0.0f, false, kActionContinue, true}, // exactly at the reach still counts
        {1.0f, false, kActionClearList, false},
        {1.0f, true, kActionFinished, false},
    };
    int32_t id = 50;
    for (const Row& row : rows) {
        EPerson* p = Firefighter(rescue::kEquipmentExtinguisher, id++);
        // The target has no radius, so adding the person's radius leaves exactly 300 + beyond
        // between the two edges.
        EGenericObject* target = Burning(300.0f + p->GetRadius() + row.beyond, id++);
        auto* action = static_cast<EActionExtinguish*>(p->PushActionExtinguish(0, target, 20.0f));
        ASSERT_NE(action, nullptr);
        action->mHasWorked = row.workedBefore;
        EXPECT_EQ(action->Update(), row.result) << row.beyond;
        // The first Update already removes heat when the fire is in reach: power 20 gives -20 *
        // step. An action that gives up must leave the pending heat at zero.
        EXPECT_FLOAT_EQ(Pending(target), row.heat ? -20.0f * step : 0.0f) << row.beyond;
    }
}

// A car that only smokes (defective, its own fire not alight) takes the extinguisher's
// water on its own fire, through which the smoke goes down; a car that neither smokes
// nor burns, or one out of reach, is given up.
TEST_F(ExtinguishTest, ACarThatOnlySmokesTakesTheWaterOnItsOwnFire) {
    struct Row {
        bool defective, alight;
        float x;
        int32_t result;
        bool heat;
    } rows[] = {
        {true, false, 200.0f, kActionContinue, true},
        {true, true, 200.0f, kActionContinue, true},
        {false, false, 200.0f, kActionClearList, false},
        {true, false, 900.0f, kActionClearList, false},
    };
    int32_t id = 70;
    // Rows, in order: smoking only, smoking and burning, neither, and smoking but too far away.
    // The first two must be treated alike, the last two given up without any heat removed.
    for (const Row& row : rows) {
        EPerson* p = Firefighter(rescue::kEquipmentExtinguisher, id++);
        EVehicle* car = Vehicle(0, id++, row.x);
        EFireObject* own = AddFire(car, car->mPosition, row.alight, false);
        car->mFireChildren.clear(); // the car's own fire is no fire child
        own->mLinkedUnit = car;
        // Here the fire is reachable only through the car's own fire pointer, because the list of
        // fire children was emptied. Work on it shows that the action does not depend on that list
        // for a vehicle.
        car->mFireObject = own;
        car->mDefective = row.defective;
        auto* action = static_cast<EActionExtinguish*>(p->PushActionExtinguish(0, car, 20.0f));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->Update(), row.result) << row.defective << " " << row.alight << " " << row.x;
        EXPECT_FLOAT_EQ(own->mPendingHeat, row.heat ? -20.0f * step : 0.0f)
            << row.defective << " " << row.alight << " " << row.x;
        // Car and fire point at each other; both links are cut before the scene is torn down.
        car->mFireObject = nullptr;
        own->mLinkedUnit = nullptr;
    }
}

TEST_F(ExtinguishTest, AFireFighterWhoRemovedHeatOnceFinishesInsteadOfClearingTheList) {
    EGenericObject* target = Burning(250);
    EPerson* p = Firefighter(rescue::kEquipmentExtinguisher);
    p->PushActionExtinguish(0, target, 10.0f);
    // Something now waits behind the extinguishing. Finished would let it run next, while clearing
    // the list would throw it away, which is why the difference between the two results matters.
    p->PushActionNOP(0);
    auto* action = First(p);
    ASSERT_EQ(action->Update(), kActionContinue);
    EXPECT_TRUE(action->mHasWorked);
    Place(target, 301.0f + p->GetRadius()); // the object was moved out of reach
    // Place moves the object alone. The fire has to follow, otherwise it would still burn at 250,
    // within the extinguisher's reach.
    target->mFireChildren[0]->mPosition.x = 301.0f + p->GetRadius();
    EXPECT_EQ(action->Update(), kActionFinished);
}

// Follows one action through its states: no hose, first step with a step back, second step without
// one, and abort. The target stands at 150, far inside the hose's reach of 750, so distance is
// never the reason to stop.
TEST_F(ExtinguishTest, HoseUserNeedsAHoseAndStepsBackOnceFromAFireTooClose) {
    EGenericObject* target = Burning(150);
    EPerson* p = Firefighter(rescue::kEquipmentHose);
    auto* action = static_cast<EActionExtinguish*>(p->PushActionExtinguish(0, target, 10.0f));
    ASSERT_NE(action, nullptr);
    // A missing hose ends just this action and leaves the rest of the list, unlike a target that
    // is out of reach from the start.
    EXPECT_EQ(action->Update(), kActionFinished) << "no hose laid";
    EXPECT_FLOAT_EQ(Pending(target), 0.0f);

    EFireHose hose(-1);
    p->mHose = &hose;
    // The same action goes on although it has just reported its end, because Update was called
    // directly and the list never took it out.
    EXPECT_EQ(action->Update(), kActionContinue);
    EXPECT_TRUE(action->mMovedAway);
    EXPECT_FLOAT_EQ(Pending(target), -10.0f * step) << "heat is removed in the step that sends it back";
    const std::vector<std::string> afterFirst = Names(p);
    // At least two entries: the walk was put in front of the extinguishing, which stays at the end
    // and carries on afterwards. Its exact length is left open, since a walk may take more than
    // one action.
    ASSERT_GE(afterFirst.size(), 2u);
    EXPECT_EQ(afterFirst.front(), "EActionFindPath") << "the walk runs before the extinguishing";
    EXPECT_EQ(afterFirst.back(), "EActionExtinguish");

    EXPECT_EQ(action->Update(), kActionContinue);
    // The person has not really walked, so the fire is still too close. The unchanged length shows
    // that mMovedAway, and not the distance, prevents a second walk.
    EXPECT_EQ(Names(p).size(), afterFirst.size()) << "sent back once per action";
    EXPECT_TRUE(rescue::IsWaterJetOn(p));
    // Two updates at power 10 add up to -20 * step, so the second one also removed heat.
    EXPECT_FLOAT_EQ(Pending(target), -20.0f * step);
    // Searched for anywhere in the record, because other sounds may have been requested before it.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "PlaySample3d mod:Audio/FX/misc/Hose01.wav"),
              sounds.end());

    action->Abort(true);
    EXPECT_FALSE(rescue::IsWaterJetOn(p));
}

// The work takes two sides: the action hands the target to the cannon controller, and the
// controller's own Update turns the cannon. Heat and sound wait until the controller reports that
// it is aligned.
TEST_F(ExtinguishTest, WaterCannonRemovesNoHeatUntilItIsOnTarget) {
    EGenericObject* target = Burning(400);
    EVehicle* engine = Vehicle(8, 70);
    auto* cannon = static_cast<EVehicleKindCannon*>(engine->GetKind());
    cannon->mRange = 1250.0f;
    auto* action = static_cast<EActionExtinguish*>(engine->PushActionExtinguish(0, target, 30.0f));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Update(), kActionContinue);
    // The cannon aims at the burning fire, while the tag holds the id of the object that the fire
    // belongs to.
    EXPECT_EQ(cannon->mTarget, target->mFireChildren[0]);
    EXPECT_EQ(cannon->mTargetTag, target->mID);
    EXPECT_FALSE(cannon->mAligned);
    EXPECT_EQ(cannon->mElevation, 25.0f);
    // The action's power of 30 replaces the strength the controller would otherwise have; for code
    // 8 that is 25 after Init.
    EXPECT_EQ(cannon->mExtinguishStrength, 30.0f);
    EXPECT_FLOAT_EQ(Pending(target), 0.0f);
    EXPECT_TRUE(sounds.empty()) << "no sound before the cannon points at the fire";

    cannon->Update(); // the cannon has turned
    EXPECT_EQ(action->Update(), kActionContinue);
    // Just one step's worth of heat: the update spent on aiming added nothing.
    EXPECT_FLOAT_EQ(Pending(target), -30.0f * step);
    // Exactly one request, so the sound starts with the first step on target.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "PlaySample3d mod:Audio/FX/vehicles/extinguish02.wav");

    // With its one fire out, the target leaves nothing to do. The action must also release the
    // cannon, or the controller would keep aiming at a fire that is out.
    target->mFireChildren[0]->mBurning = false;
    EXPECT_EQ(action->Update(), kActionFinished);
    EXPECT_FALSE(cannon->HasTarget()) << "the finished cannon lets its target go";
    EXPECT_EQ(cannon->mTargetTag, -1);
}

TEST_F(ExtinguishTest, InHouseWorkTakesOnlyInHouseFiresAndEndsWhenNoneBurns) {
    EGenericObject* target = Burning(100, 50, true, false); // an outside fire burns
    AddFire(target, VisVector_cl(120, 0, 0), false, true);  // the interior's fire is out
    EPerson* p = Firefighter(rescue::kEquipmentHose);
    EFireHose hose(-1);
    p->mHose = &hose;
    auto* action = static_cast<EActionExtinguish*>(p->PushActionExtinguish(0, target, 10.0f));
    action->mInHouse = true;
    // The burning outside fire does not count for in-house work. The result is Finished although
    // this action never removed any heat, unlike a target out of reach.
    EXPECT_EQ(action->SelectFire(), kActionFinished);
    target->mFireChildren[1]->mBurning = true;
    EXPECT_EQ(action->SelectFire(), kActionContinue);
    EXPECT_EQ(action->mCurrentFire, target->mFireChildren[1]);
    action->mInHouse = false;
    // Cleared so that the next choice starts afresh and cannot simply keep the in-house fire
    // picked before, which still burns.
    action->mCurrentFire = nullptr;
    EXPECT_EQ(action->SelectFire(), kActionContinue);
    EXPECT_EQ(action->mCurrentFire, target->mFireChildren[0]) << "outside work picks the outside fire";
}

// The target stands at 100 and burns, so an extinguisher would reach it. Being attached to another
// object is the one thing that can make the action give up here.
TEST_F(ExtinguishTest, TargetCarriedByAnotherObjectIsGivenUp) {
    EGenericObject* carrier = Burning(500, 60);
    EGenericObject* target = Burning(100, 61);
    target->mAttachedToId = carrier->mID;
    EPerson* p = Firefighter(rescue::kEquipmentExtinguisher);
    auto* action = static_cast<EActionExtinguish*>(p->PushActionExtinguish(0, target, 10.0f));
    EXPECT_EQ(action->Update(), kActionClearList);
}

TEST_F(ExtinguishTest, SavedFormRoundTripsAndRestartsTheLoop) {
    EGenericObject* target = Burning(100);
    EPerson* p = Firefighter(rescue::kEquipmentExtinguisher);
    EActionExtinguish action;
    ASSERT_TRUE(action.Init(p, target, 12.5f));
    ASSERT_EQ(action.Update(), kActionContinue); // picks the fire and works once
    ASSERT_EQ(action.mCurrentFire, target->mFireChildren[0]);
    // An invented sound handle. The saved form must record that a loop was running, so that
    // loading starts it again. It is set back to 0 below, since no sound with this handle exists.
    action.mSample = 7;
    action.mMovedAway = true;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(action.SerializeTo(out)); });
    action.mSample = 0;
    ASSERT_EQ(bytes.size(), 10u + 20u) << "base part, then 20 bytes of its own";

    // The Update above has already asked for the sound; emptying the record makes sure that the
    // request counted below comes from loading.
    sounds.clear();
    EActionExtinguish loaded;
    // The owner must be set before reading, because the loop that starts again is chosen by the
    // owner; here it is that of the extinguisher.
    loaded.mOwner = p;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
    EXPECT_EQ(loaded.mTargetId, target->mID);
    EXPECT_TRUE(loaded.mHasWorked);
    EXPECT_FLOAT_EQ(loaded.mPower, 12.5f);
    EXPECT_EQ(loaded.mCurrentFire, target->mFireChildren[0]);
    EXPECT_TRUE(loaded.mMovedAway);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "PlaySample3d mod:Audio/FX/equipment/fireextinguisher02.wav");

    // Cuts the 30 bytes after 0, 1, 2 and so on up to 29 of them. Each shortened form must be
    // refused, so no field may be read without checking that the archive still delivered it.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EActionExtinguish reader;
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return reader.SerializeFrom(in); }))
            << cut;
    }
}

// The record of a push has a fixed size even for an action that never went through Init and has
// neither owner nor target. A changed size means a changed format.
TEST_F(ExtinguishTest, RecordedPushIsSixtyNineBytes) {
    EGenericObject o(kActorObject);
    EActionExtinguish action;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(ActionRecord::Write(&out, action, 0, 5)); });
    EXPECT_EQ(bytes.size(), 69u);
}

TEST_F(ExtinguishTest, InfoNamesTheTargetAndLendsThePower) {
    EGenericObject* target = Burning(100);
    EActionExtinguish action;
    ASSERT_TRUE(action.Init(Firefighter(1), target, 10.0f));
    EActionInfo info;
    // Data0 is a copy of the target's id, but Data1 carries the address of mPower, so a write
    // through it changes the running action. The info must therefore not be used after the action
    // is gone.
    action.GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), target->mID);
    *info.Data1.GetPointerAs<float>() = 3.0f; // a mission lowers the power
    EXPECT_EQ(action.mPower, 3.0f);
}

// ---- cooling ----

TEST_F(ExtinguishTest, CoolingNeedsTheCoolableFlagAndStopsWhenItGoes) {
    EGenericObject* target = Burning(200);
    EPerson* p = Firefighter(rescue::kEquipmentExtinguisher);
    EXPECT_EQ(p->PushActionCool(0, target), nullptr);
    EXPECT_EQ(p->PushActionCool(0, nullptr), nullptr);
    target->mObjectFlags |= EActionCool::kFlagCoolable;
    auto* action = static_cast<EActionCool*>(p->PushActionCool(0, target));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Update(), kActionContinue);
    EXPECT_FLOAT_EQ(Pending(target), -150.0f * step) << "rate 15, ten times";
    EXPECT_TRUE(rescue::IsExtinguisherEffectOn(p));
    target->mObjectFlags &= ~EActionCool::kFlagCoolable;
    EXPECT_EQ(action->Update(), kActionFinished);
}

// Unlike extinguishing, cooling out of reach reports Finished and does not clear the list, even
// when it never worked. Rates differ by owner: 150 per second for the extinguisher, 400 for the
// hose, 250 for the ladder.
TEST_F(ExtinguishTest, CoolingReachAndRateByOwner) {
    struct Row {
        int type; // vehicle code, or -1 for a person
        int32_t equipment;
        bool hose;
        float reach; // where the target stands, less both radii
        int32_t result;
        float heat; // per second
    } rows[] = {
        {-1, rescue::kEquipmentExtinguisher, false, 300.0f, kActionContinue, -150.0f},
        {-1, rescue::kEquipmentExtinguisher, false, 301.0f, kActionFinished, 0.0f},
        {-1, rescue::kEquipmentHose, true, 750.0f, kActionContinue, -400.0f},
        {-1, rescue::kEquipmentHose, false, 100.0f, kActionFinished, 0.0f},
        {-1, 0, false, 5000.0f, kActionContinue, -150.0f},
        {6, 0, false, 1250.0f, kActionContinue, -250.0f},
        {6, 0, false, 1251.0f, kActionFinished, 0.0f},
        {9, 0, false, 100.0f, kActionFinished, 0.0f},
    };
    // One hose serves the row that needs it. The row with hose equipment but no hose laid must do
    // nothing, though its target is just 100 away.
    EFireHose hose(-1);
    int32_t id = 100;
    for (const Row& row : rows) {
        EGenericObject* owner = nullptr;
        if (row.type < 0) {
            EPerson* p = Firefighter(row.equipment, id++);
            if (row.hose) p->mHose = &hose;
            owner = p;
        } else {
            owner = Vehicle(row.type, id++);
        }
        // The target has no radius, so the gap left after taking off the owner's radius is exactly
        // the row's reach. Rows at 300 and 301, and at 1250 and 1251, test both sides of a limit;
        // a person with no equipment has none at 5000.
        EGenericObject* target = Burning(row.reach + owner->GetRadius(), id++);
        target->mObjectFlags |= EActionCool::kFlagCoolable;
        auto* action = static_cast<EActionCool*>(owner->PushActionCool(0, target));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->Update(), row.result) << row.type << " " << row.equipment << " " << row.reach;
        // The ladder cools in its very first update, with no wait for an aim, unlike the water
        // cannon further below.
        EXPECT_FLOAT_EQ(Pending(target), row.heat * step)
            << row.type << " " << row.equipment << " " << row.reach;
    }
}

// ---- cannon and water switches ----

TEST_F(ExtinguishTest, WaterSwitchesWorkOnlyOnThePoliceWaterCannon) {
    EVehicle* truck = Vehicle(18, 70);
    auto* water = dynamic_cast<EVehicleKindWaW*>(truck->GetKind());
    ASSERT_NE(water, nullptr);
    // The second push goes into a list that still holds the first one, as the list itself is not
    // run here.
    for (int i = 0; i < 2; ++i) {
        auto* on = truck->PushActionWaterOn(0);
        ASSERT_NE(on, nullptr);
        EXPECT_EQ(on->Update(), kActionFinished);
        EXPECT_TRUE(water->IsWaterOn()) << "switching on again leaves it on";
    }
    EXPECT_EQ(truck->PushActionWaterOff(0)->Update(), kActionFinished);
    EXPECT_FALSE(water->IsWaterOn());

    EVehicle* other = Vehicle(9, 71);
    EXPECT_EQ(other->PushActionWaterOn(0)->Update(), kActionClearList);
    EPerson* p = Firefighter(0);
    EXPECT_EQ(p->PushActionWaterOn(0)->Update(), kActionClearList) << "a person has no water switch";
}

TEST_F(ExtinguishTest, BasketCannonIsTakenOverAndGivenBack) {
    EPerson* p = Firefighter(0);
    // With no vehicle to act on, both actions end quietly with Finished. The results further below
    // are the other way round: a successful takeover or return is what clears the list.
    EXPECT_EQ(p->PushActionUseCannon(0)->Update(), kActionFinished) << "stands in no vehicle";
    EXPECT_EQ(p->PushActionStopUseCannon(0)->Update(), kActionFinished);
    EVehicle* ladder = Vehicle(6, 70);
    auto* kind = static_cast<EVehicleKindDLK*>(ladder->GetKind());
    EGenericObject nozzle(kActorObject);
    SetRotationMatrixZDeg(nozzle.mRotation, 90.0f);
    kind->mNozzle = &nozzle;
    // The person counts as standing in the basket through the vehicle's id alone; nobody is really
    // moved there.
    p->mTransportVehicleId = ladder->mID;
    p->ClearActions();
    EXPECT_EQ(p->PushActionUseCannon(0)->Update(), kActionClearList) << "ends the whole list";
    EXPECT_TRUE(kind->mCannonOn);
    // Turns the cannon away from its rest position, so that the reset to the default matrix after
    // giving it back can be seen.
    SetRotationMatrixZDeg(kind->mCannonRotation, 30.0f);
    EXPECT_EQ(p->PushActionStopUseCannon(0)->Update(), kActionClearList);
    EXPECT_FALSE(kind->mCannonOn);
    EXPECT_EQ(kind->mCannonRotation, VisMatrix3x3_cl());
    // On giving the cannon back, the person takes over the direction of the nozzle, 90 degrees
    // here, and not the 30 degrees of the cannon.
    EXPECT_EQ(p->mRotation, nozzle.mRotation);
    // The nozzle is a local object, so the controller must let go of it before the test ends and
    // the ladder is torn down.
    kind->mNozzle = nullptr;
}

// ---- hoses ----

TEST_F(ExtinguishTest, ConnectorCheckAtTheHoseTruck) {
    EPerson* p = Firefighter(rescue::kEquipmentHose);
    EXPECT_EQ(p->PushActionCheckFreeConnector(0, nullptr), nullptr);
    EVehicle* truck = Vehicle(200, 70, 30.0f);
    auto* kind = static_cast<EVehicleKindGTF*>(truck->GetKind());
    EGenericObject connectors[4] = {EGenericObject(kActorObject), EGenericObject(kActorObject),
                                    EGenericObject(kActorObject), EGenericObject(kActorObject)};
    for (int i = 0; i < 4; ++i) {
        connectors[i].mPosition = VisVector_cl(40.0f + 10.0f * float(i), 0, 0, 1);
        connectors[i].mHoseConnected = 1; // all in use
        kind->mConnectors[i] = &connectors[i];
    }
    EXPECT_EQ(p->PushActionCheckFreeConnector(0, truck)->Update(), kActionClearList);
    connectors[2].mHoseConnected = 0;
    // Just connector 2, at x = 60, is free. Connectors 0 and 1 stand nearer at 40 and 50 but are
    // in use, so the search must skip them.
    EXPECT_EQ(kind->FindNearestFreeConnector(p->mPosition), 2);
    p->ClearActions();
    EXPECT_EQ(p->PushActionCheckFreeConnector(0, truck)->Update(), kActionFinished);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"EActionCheckFreeConnector"})) << "near: nothing pushed";

    p->ClearActions();
    // The connectors keep their places between 40 and 70, so it is the truck's own distance that
    // sends the person walking.
    Place(truck, 500.0f);
    EXPECT_EQ(p->PushActionCheckFreeConnector(0, truck)->Update(), kActionFinished);
    const std::vector<std::string> names = Names(p);
    // The list holds the check that has just run, the walk, and at the end a second check, because
    // the connector may be taken while the person is on the way.
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[1], "EActionFindPath") << "the walk to the truck first";
    EXPECT_EQ(names.back(), "EActionCheckFreeConnector") << "then the check again";
    for (EGenericObject& c : connectors) c.mHoseConnected = -1;
    // The connectors are an array on the stack, so the truck must not keep pointers to them beyond
    // this test.
    kind->mConnectors[0] = kind->mConnectors[1] = kind->mConnectors[2] = kind->mConnectors[3] = nullptr;
}

TEST_F(ExtinguishTest, MoveWithoutAHoseIsOnePlainPath) {
    EPerson* p = Firefighter(0);
    EAction* move = p->PushActionMoveWithHose(0, 300.0f, 0.0f, 0.0f);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->Update(), kActionFinished);
    // The move does not walk itself. It puts the path behind itself and finishes; both names show
    // because the list was not run.
    EXPECT_EQ(Names(p), (std::vector<std::string>{"EActionMoveWithHose", "EActionFindPath"}));
}

TEST_F(ExtinguishTest, MoveWithAHoseWalksBackAroundTheCornersFirst) {
    // Coupled at the origin, corners at (600, 0) and (600, 600); each corner's guide
    // points lie 10 before and 10 after it.
    const VisVector_cl control[] = {VisVector_cl(0, 0, 0), VisVector_cl(600, 0, 0),
                                    VisVector_cl(600, 600, 0)};
    const VisVector_cl guides[] = {VisVector_cl(590, 0, 0), VisVector_cl(600, 10, 0),
                                   VisVector_cl(600, 590, 0), VisVector_cl(610, 600, 0)};
    EFireHose hose(-1);
    // The count is that of the corners: two corners need three control points, the coupling
    // included, and four guide points, two for each corner.
    ASSERT_TRUE(hose.SetCorners(2, control, guides));
    // A refused call leaves the hose as it was; the walks below still follow the two corners set
    // before.
    EXPECT_FALSE(hose.SetCorners(3, control, guides));
    // Example for the first row: the goal (300, 50) lies behind both corners, so the walk goes
    // (610, 600), (600, 590), (600, 10), (590, 0) and then to the goal. That retraces the hose
    // from its far end; a goal beyond the second corner needs just the first two of these points.
    struct Row {
        float x, y;
        std::vector<int> path; // the guide points walked to, in walking order; -1 the goal
    } rows[] = {
        {300.0f, 50.0f, {3, 2, 1, 0, -1}}, // behind the first corner
        {650.0f, 300.0f, {3, 2, -1}},      // behind the second
        {2000.0f, 2000.0f, {-1}},          // ahead of the hose
    };
    int32_t id = 10;
    for (const Row& row : rows) {
        EPerson* p = Firefighter(rescue::kEquipmentHose, id++);
        Place(p, 1000.0f);
        p->mHose = &hose;
        EAction* move = p->PushActionMoveWithHose(0, row.x, row.y, 0.0f);
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->Update(), kActionFinished);
        std::vector<int> walked;
        // Starts behind the head, because the head is the move itself and the paths it added
        // follow it.
        for (const EActionList::Node* n = p->GetActionList()->GetHead()->next; n; n = n->next) {
            auto* path = dynamic_cast<EActionFindPath*>(n->value);
            ASSERT_NE(path, nullptr);
            // Stays at -2 for a point that is neither a guide point nor the goal, and then fails
            // the comparison with the expected walk.
            int which = -2;
            for (int g = 0; g < 4; ++g)
                if (std::fabs(path->mTargetPosition.x - guides[g].x) < 0.01f &&
                    std::fabs(path->mTargetPosition.y - guides[g].y) < 0.01f)
                    which = g;
            if (std::fabs(path->mTargetPosition.x - row.x) < 0.01f &&
                std::fabs(path->mTargetPosition.y - row.y) < 0.01f)
                which = -1;
            // The last path, to the goal, is started with other flags than those to the guide
            // points on the way.
            EXPECT_EQ(path->mInitFlags, which == -1 ? 2u : 1u) << row.x;
            walked.push_back(which);
        }
        EXPECT_EQ(walked, row.path) << row.x;
        p->mHose = nullptr;
    }
}

// ---- the ladder's basket cannon ----

TEST_F(ExtinguishTest, BasketCannonInitNeedsALadderAndTakesTheMissionRange) {
    EGenericObject* target = Burning(400);
    EActionCannonExtinguish action;
    EXPECT_FALSE(action.Init(Vehicle(9, 70), target, 10.0f, false)) << "no ladder controller";
    EXPECT_FALSE(action.Init(Vehicle(6, 71), nullptr, 10.0f, false));
    EVehicle* ladder = Vehicle(6, 72);
    auto* kind = static_cast<EVehicleKindDLK*>(ladder->GetKind());
    ASSERT_TRUE(action.Init(ladder, target, 10.0f, true));
    // 10 handed in with keeping the target gives 10 * 10 = 100. Without it the second Init below
    // stores the 10 unchanged.
    EXPECT_FLOAT_EQ(action.mPower, 100.0f) << "keeping the target counts ten times";
    EXPECT_FLOAT_EQ(action.mRange, 1250.0f);
    EXPECT_TRUE(action.mOutside);
    // The house id decides where the cannon works. The second Init on the same action must
    // overwrite everything the first one stored, the power included.
    kind->mHouseId = 5;
    ASSERT_TRUE(action.Init(ladder, target, 10.0f, false));
    EXPECT_FALSE(action.mOutside) << "a ladder at a house works on its interior";
    EXPECT_FLOAT_EQ(action.mPower, 10.0f);
}

// Choosing and cooling are separate. The cannon aims at one fire, the nearest that burns, but the
// heat is taken from other fires as well, so fire 0 at 1000 loses heat while the cannon points at
// fire 1 at 900.
TEST_F(ExtinguishTest, BasketCannonWorksOnTheNearestBurningFireInRange) {
    EGenericObject* target = Burning(1000);
    AddFire(target, VisVector_cl(900, 0, 0), true, false);  // nearer: chosen
    AddFire(target, VisVector_cl(800, 0, 0), false, false); // nearer still, but out
    EVehicle* ladder = Vehicle(6, 70);
    auto* kind = static_cast<EVehicleKindDLK*>(ladder->GetKind());
    EGenericObject nozzle(kActorObject);
    kind->mNozzle = &nozzle;
    auto* action =
        static_cast<EActionCannonExtinguish*>(ladder->PushActionCannonExtinguish(0, target, 40.0f, false));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Update(), kActionContinue);
    EXPECT_TRUE(kind->mCannonOn);
    EXPECT_EQ(kind->mCannonTarget, target->mFireChildren[1]);
    EXPECT_FLOAT_EQ(Pending(target, 0), -40.0f * step) << "the heat goes to every outside fire";
    EXPECT_TRUE(action->mHasWorked);
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds[0], "PlaySample3d mod:Audio/FX/vehicles/extinguish01.wav");

    for (EFireObject* fire : target->mFireChildren) fire->mBurning = false;
    // The cannon is still on after the action has finished here; Abort is what the test uses to
    // switch it off and drop its target.
    EXPECT_EQ(action->Update(), kActionFinished) << "nothing else burns around the basket";
    action->Abort(false);
    EXPECT_FALSE(kind->mCannonOn);
    EXPECT_EQ(kind->mCannonTarget, nullptr);
    kind->mNozzle = nullptr;
}

TEST_F(ExtinguishTest, BasketCannonGivesUpOutOfRangeAndOnAVanishedTarget) {
    EGenericObject* far = Burning(1300);
    EVehicle* ladder = Vehicle(6, 70);
    // Asking to keep the target does not make the cannon wait for a fire beyond its range of 1250;
    // the action gives up in its first update.
    auto* action =
        static_cast<EActionCannonExtinguish*>(ladder->PushActionCannonExtinguish(0, far, 40.0f, true));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Update(), kActionClearList) << "never worked: nothing in range";
    EXPECT_FLOAT_EQ(Pending(far), 0.0f);
    EActionCannonExtinguish lost;
    ASSERT_TRUE(lost.Init(ladder, far, 1.0f, true));
    // The target is looked up by its id during the update, so an id that no object has stands for
    // an object that vanished after Init.
    lost.mTargetId = 4444;
    EXPECT_EQ(lost.Update(), kActionClearList);
}

TEST_F(ExtinguishTest, BasketCannonSavedFormPlaysItsSoundAgainAndRefusesBrokenForms) {
    EGenericObject* target = Burning(400);
    EVehicle* ladder = Vehicle(6, 70);
    EActionCannonExtinguish action;
    ASSERT_TRUE(action.Init(ladder, target, 12.0f, true));
    // Unlike the extinguishing action, which stays silent after loading when no loop was saved,
    // this one starts its sound whatever the saved handle says.
    action.mSample = 0; // no sound ran
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(action.SerializeTo(out)); });
    ASSERT_EQ(bytes.size(), 10u + 29u);
    sounds.clear();
    EActionCannonExtinguish loaded;
    loaded.mOwner = ladder;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
    // 12 * 10 = 120 was stored at Init. Loading must take over the 120 as it is and not multiply
    // it once more for mKeepTarget.
    EXPECT_FLOAT_EQ(loaded.mPower, 120.0f);
    EXPECT_TRUE(loaded.mKeepTarget);
    EXPECT_FLOAT_EQ(loaded.mRange, 1250.0f);
    ASSERT_EQ(sounds.size(), 1u) << "the cannon's sound always plays again";
    EXPECT_EQ(sounds[0], "PlaySample3d mod:Audio/FX/vehicles/extinguish01.wav");

    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EActionCannonExtinguish reader;
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return reader.SerializeFrom(in); }))
            << cut;
    }
    std::vector<uint8_t> withEffect = bytes;
    // Of the 39 bytes this is index 34, so four bytes remain behind it, too few for the effect the
    // flag announces. The reader must fail instead of going on without an effect.
    withEffect[bytes.size() - 5] = 1; // "effect present" without a readable effect state
    EActionCannonExtinguish reader;
    EXPECT_FALSE(worldtest::ReadStored(withEffect, [&](EArchive& in) { return reader.SerializeFrom(in); }));
}

TEST_F(ExtinguishTest, CoolAndSwitchSavedFormsRoundTrip) {
    EGenericObject* target = Burning(100);
    target->mObjectFlags |= EActionCool::kFlagCoolable;
    EPerson* p = Firefighter(rescue::kEquipmentHose);
    EActionCool cool;
    ASSERT_TRUE(cool.Init(p, target));
    cool.mWorkStarted = true;
    // An invented handle again, so that loading starts the hose sound; it is taken back once the
    // form is stored.
    cool.mSample = 5;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(cool.SerializeTo(out)); });
    cool.mSample = 0;
    ASSERT_EQ(bytes.size(), 10u + 13u);
    sounds.clear();
    EActionCool loaded;
    loaded.mOwner = p;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
    EXPECT_EQ(loaded.mTargetId, target->mID);
    EXPECT_TRUE(loaded.mWorkStarted);
    EXPECT_EQ(sounds, (std::vector<std::string>{"PlaySample3d mod:Audio/FX/misc/Hose01.wav"}));
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(cut));
        EActionCool reader;
        EXPECT_FALSE(worldtest::ReadStored(part, [&](EArchive& in) { return reader.SerializeFrom(in); }))
            << cut;
    }
    // A switch has no data of its own to save. Its form is just the ten bytes that the size checks
    // of the other actions count as their base part.
    EActionWaterOn on;
    const std::vector<uint8_t> base =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(on.SerializeTo(out)); });
    EXPECT_EQ(base, (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}))
        << "the base part alone";
}

// All arguments are valid otherwise: the target burns and is coolable, and the truck has a
// connector controller. The physics flag is then the one reason for a push to return null.
TEST_F(ExtinguishTest, PhysicallySimulatedOwnersGetNoRescueWork) {
    EGenericObject* target = Burning(100);
    target->mObjectFlags |= EActionCool::kFlagCoolable;
    EVehicle* v = Vehicle(200, 70);
    EPerson* p = Firefighter(rescue::kEquipmentHose);
    p->mPhysicsActive = true;
    const EAction* pushes[] = {
        p->PushActionExtinguish(0, target, 1.0f),
        p->PushActionCool(0, target),
        p->PushActionCannonExtinguish(0, target, 1.0f, false),
        p->PushActionUseCannon(0),
        p->PushActionStopUseCannon(0),
        p->PushActionWaterOn(0),
        p->PushActionWaterOff(0),
        p->PushActionMoveWithHose(0, 1.0f, 2.0f, 3.0f),
        p->PushActionMoveWithHoseToObject(0, target),
        p->PushActionCheckFreeConnector(0, v),
    };
    for (const EAction* a : pushes) EXPECT_EQ(a, nullptr);
    // The refused pushes must not leave anything behind in the list either.
    EXPECT_FALSE(p->HasActions());
    p->mPhysicsActive = false;
    // The same push succeeds once the flag is off, so the refusals above did not come from the
    // arguments.
    EXPECT_NE(p->PushActionExtinguish(0, target, 1.0f), nullptr);
}

TEST_F(ExtinguishTest, InfoWordsOfTheOtherClasses) {
    EGenericObject* target = Burning(100);
    target->mObjectFlags |= EActionCool::kFlagCoolable;
    EPerson* p = Firefighter(0);
    // One info object is filled by several actions in turn, so each GetInfo must overwrite the
    // words it uses.
    EActionInfo info;
    EActionCool cool;
    ASSERT_TRUE(cool.Init(p, target));
    EXPECT_EQ(cool.GetInfo(info).Data0.GetInt(), target->mID);
    EActionMoveWithHose move;
    ASSERT_TRUE(move.Init(p, 1.0f, 2.0f, 3.0f));
    move.GetInfo(info);
    EXPECT_EQ(info.Data0.GetFloat(), 1.0f);
    EXPECT_EQ(info.Data1.GetFloat(), 2.0f);
    EXPECT_EQ(info.Data2.GetFloat(), 3.0f);
    EVehicle* ladder = Vehicle(6, 70);
    EActionCannonExtinguish cannon;
    ASSERT_TRUE(cannon.Init(ladder, target, 2.0f, false));
    cannon.GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), target->mID);
    // The power is a plain number here, whereas the extinguishing action puts a pointer to its
    // power into the same word. Code that reads Data1 has to know which class filled it.
    EXPECT_EQ(info.Data1.GetFloat(), 2.0f);
    EXPECT_EQ(info.Data2.GetFloat(), 1250.0f);
}

// An owner of no special class may extinguish, with the general range of 1500 and the full power,
// and needs no aim. Cooling is different: the push is accepted, but its first update ends without
// any work.
TEST_F(ExtinguishTest, OwnerThatIsNeitherPersonNorVehicle) {
    EGenericObject* target = Burning(1000);
    target->mObjectFlags |= EActionCool::kFlagCoolable;
    EGenericObject* owner = Burning(0, 60, false);
    auto* extinguish = static_cast<EActionExtinguish*>(owner->PushActionExtinguish(0, target, 4.0f));
    ASSERT_NE(extinguish, nullptr);
    EXPECT_EQ(extinguish->GetRange(), 1500.0f);
    EXPECT_EQ(extinguish->Update(), kActionContinue);
    EXPECT_FLOAT_EQ(Pending(target), -4.0f * step);
    owner->ClearActions();
    EXPECT_EQ(owner->PushActionCool(0, target)->Update(), kActionFinished) << "it has no water";
}

// Zero and negative handles both mean that no loop was running when the action was saved. The
// loaded action stays silent and holds 0, so a -3 is not carried over.
TEST_F(ExtinguishTest, SavedSampleOfNoneStartsNoSound) {
    EGenericObject* target = Burning(100);
    EPerson* p = Firefighter(rescue::kEquipmentExtinguisher);
    for (int32_t sample : {0, -3}) {
        EActionExtinguish action;
        ASSERT_TRUE(action.Init(p, target, 1.0f));
        action.mSample = sample;
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(action.SerializeTo(out)); });
        action.mSample = 0;
        sounds.clear();
        EActionExtinguish loaded;
        loaded.mOwner = p;
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
        EXPECT_TRUE(sounds.empty()) << sample;
        EXPECT_EQ(loaded.mSample, 0);
    }
}

TEST_F(ExtinguishTest, AbortLeavesTheFireFighterIdle) {
    EGenericObject* target = Burning(100);
    target->mObjectFlags |= EActionCool::kFlagCoolable;
    EPerson* p = Firefighter(rescue::kEquipmentExtinguisher);
    auto* cool = static_cast<EActionCool*>(p->PushActionCool(0, target));
    ASSERT_EQ(cool->Update(), kActionContinue);
    EXPECT_TRUE(rescue::IsPlaying(p, "useextinguis"));
    // Abort has to undo what the work switched on: the animation goes back to idle and the
    // extinguisher's effect ends.
    cool->Abort(true);
    EXPECT_TRUE(rescue::IsPlaying(p, "idleequipped"));
    EXPECT_FALSE(rescue::IsExtinguisherEffectOn(p));
    cool->Abort(false); // harmless twice
    EXPECT_FALSE(rescue::IsExtinguisherEffectOn(p));
}

TEST_F(ExtinguishTest, CannonReachAndStrengthByType) {
    struct Row {
        int type;
        float range, strength;
    } rows[] = {{8, 1250.0f, 25.0f}, {10, 3500.0f, 30.0f}, {11, 1250.0f, 25.0f}, {30, 1250.0f, 25.0f}};
    int32_t id = 70;
    for (const Row& row : rows) {
        auto* cannon = dynamic_cast<EVehicleKindCannon*>(Vehicle(row.type, id++)->GetKind());
        ASSERT_NE(cannon, nullptr) << row.type;
        // Init fills in the range and strength of the type, which is why tests that want other
        // values write them to the fields themselves.
        EXPECT_TRUE(cannon->Init());
        EXPECT_EQ(cannon->mRange, row.range) << row.type;
        EXPECT_EQ(cannon->mExtinguishStrength, row.strength) << row.type;
    }
}

// Covers which fire is chosen for a vehicle and how becoming a wreck ends the work. SelectFire is
// called on its own, so no heat is removed and mHasWorked changes only where the test sets it.
TEST_F(ExtinguishTest, BurningVehicleIsPutOutThroughItsOwnFire) {
    EVehicle* car = Vehicle(0, 80, 200.0f);
    car->mRadius = 0.0f;
    auto* own = new EFireObject();
    own->mID = 990;
    own->mPosition = VisVector_cl(200, 0, 0, 1);
    own->mBurning = true;
    scene->get()->AddActor(own, false);
    car->mFireObject = own;
    // Here the car's own fire is also in its list of fire children, unlike in the test with the
    // smoking car.
    car->mFireChildren.push_back(own);
    own->mParent = car;
    EPerson* p = Firefighter(rescue::kEquipmentExtinguisher);
    auto* action = static_cast<EActionExtinguish*>(p->PushActionExtinguish(0, car, 8.0f));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->SelectFire(), kActionContinue);
    EXPECT_EQ(action->mCurrentFire, own);
    // The fire still burns, so it is the wreck state alone that ends the work. As with distance,
    // mHasWorked then decides between clearing the list and finishing.
    car->mWreck = true;
    EXPECT_EQ(action->SelectFire(), kActionClearList) << "a wreck that was never worked on: given up";
    action->mHasWorked = true;
    EXPECT_EQ(action->SelectFire(), kActionFinished);
    // Takes the fire out of both places where the car refers to it before the scene is torn down.
    car->mFireChildren.clear();
    car->mFireObject = nullptr;
}

TEST_F(ExtinguishTest, FireFighterInsideABurningHouseWorksOnItsInteriorOnly) {
    EPrototypeHouse houseProto(u"", u"");
    auto* house = new EOpenHouse();
    house->mPrototype = &houseProto;
    house->mID = 500;
    scene->get()->AddActor(house, false);
    house->SetTransform(VisVector_cl(100, 0, 0, 1.0f), VisMatrix3x3_cl());
    Place(house, 100.0f);
    house->mRadius = 0.0f;
    AddFire(house, VisVector_cl(100, 0, 0), true, false); // the facade burns
    AddFire(house, VisVector_cl(120, 0, 0), true, true);  // and a room inside
    EPerson* p = Firefighter(rescue::kEquipmentExtinguisher);
    // Being inside must be set before the work starts; the action itself then turns to in-house
    // work, and the test never sets mInHouse.
    p->SetContainingHouse(house);
    auto* action = static_cast<EActionExtinguish*>(p->PushActionExtinguish(0, house, 10.0f));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Update(), kActionContinue);
    EXPECT_TRUE(action->mInHouse);
    EXPECT_EQ(action->mCurrentFire, house->mFireChildren[1]);
    EXPECT_FLOAT_EQ(Pending(house, 0), 0.0f) << "the facade is left alone";
    EXPECT_FLOAT_EQ(Pending(house, 1), -10.0f * step);
    house->mFireChildren[1]->mBurning = false;
    // Finished although the facade, fire 0, still burns: from inside, it is not part of the work.
    EXPECT_EQ(action->Update(), kActionFinished) << "the interior is out";
    p->SetContainingHouse(nullptr);
}

TEST_F(ExtinguishTest, WaterOnAHouseOnAFreeMapHoldsItsViewOpenAFewStepsMore) {
    // On a free map nobody inside opens the view; the water does while it flows, and the
    // view closes a few house steps after it stopped.
    game->SetFreeMap(true);
    EPrototypeHouse houseProto(u"", u"");
    auto* house = new EOpenHouse();
    house->mPrototype = &houseProto;
    house->mID = 510;
    house->mObjectFlags |= EOpenHouse::kFlagAccessible;
    scene->get()->AddActor(house, false);
    house->SetTransform(VisVector_cl(100, 0, 0, 1.0f), VisMatrix3x3_cl());
    Place(house, 100.0f);
    house->mRadius = 0.0f;
    // A fire of the house's own, far too hot for one hit of water.
    houseProto.mFireChildren.push_back(std::make_unique<EPrototypeFireChild>());
    EFireObject* fire = AddFire(house, VisVector_cl(100, 0, 0), true, false);
    fire->mActive = true;
    // One update takes away no more than 10 * step, nothing against a million, so the fire cannot
    // go out and close the view for another reason.
    fire->mHeat = 1.0e6f;
    EPerson* p = Firefighter(rescue::kEquipmentExtinguisher);
    auto* action = static_cast<EActionExtinguish*>(p->PushActionExtinguish(0, house, 10.0f));
    ASSERT_NE(action, nullptr);
    ASSERT_FALSE(house->IsShownOpen());
    EXPECT_EQ(action->Update(), kActionContinue);
    EXPECT_TRUE(house->IsShownOpen());
    // Stops the water. From here on no further hit renews the hold, and the house steps below
    // count it down.
    p->ClearActions();
    // The view must stay open for kExtinguishHold - 1 house updates and close with the next one,
    // so the loop and the single update after it pin down the exact step.
    for (int i = 0; i < EOpenHouse::kExtinguishHold - 1; ++i) {
        house->Update();
        EXPECT_TRUE(house->IsShownOpen()) << i;
    }
    house->Update();
    EXPECT_FALSE(house->IsShownOpen());
    game->SetFreeMap(false);
}

TEST_F(ExtinguishTest, WaterCannonCoolsOnceOnTargetAndStopsBeyondItsReach) {
    EVehicle* engine = Vehicle(8, 70);
    auto* cannon = static_cast<EVehicleKindCannon*>(engine->GetKind());
    // Loads the values for code 8, a range of 1250 and a strength of 25, on which the distances
    // and the heat below are based.
    cannon->Init();
    EGenericObject* target = Burning(1250.0f + engine->GetRadius(), 71);
    target->mObjectFlags |= EActionCool::kFlagCoolable;
    auto* action = static_cast<EActionCool*>(engine->PushActionCool(0, target));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Update(), kActionContinue);
    // For cooling, the cannon is aimed at the object itself; for extinguishing it is aimed at one
    // of the object's fires.
    EXPECT_EQ(cannon->mTarget, target);
    EXPECT_FLOAT_EQ(Pending(target), 0.0f) << "not on target yet";
    cannon->Update();
    EXPECT_EQ(action->Update(), kActionContinue);
    EXPECT_FLOAT_EQ(Pending(target), -250.0f * step) << "ten times the cannon's strength of 25";
    EXPECT_EQ(sounds.back(), "PlaySample3d mod:Audio/FX/vehicles/extinguish02.wav");
    // One unit past the reach. Just the object moves and its fire stays behind, so the distance is
    // taken to the object.
    Place(target, 1251.0f + engine->GetRadius());
    EXPECT_EQ(action->Update(), kActionFinished);
    // Abort makes the cannon let go of its target, so that it does not go on aiming once the
    // cooling is over.
    action->Abort(false);
    EXPECT_FALSE(cannon->HasTarget());
}

// The saved form holds no name of a sound. After loading, the loop is chosen anew from the owner:
// by equipment for a person and by type for a vehicle, with extinguish01 for code 9, which has no
// cannon.
TEST_F(ExtinguishTest, LoopsComeBackAfterLoadingByOwner) {
    struct Row {
        int type; // vehicle code, or -1 for a person
        int32_t equipment;
        const char* sound;
    } rows[] = {
        {-1, rescue::kEquipmentExtinguisher, "PlaySample3d mod:Audio/FX/equipment/fireextinguisher02.wav"},
        {-1, rescue::kEquipmentHose, "PlaySample3d mod:Audio/FX/misc/Hose01.wav"},
        {8, 0, "PlaySample3d mod:Audio/FX/vehicles/extinguish02.wav"},
        {11, 0, "PlaySample3d mod:Audio/FX/vehicles/extinguish03.wav"},
        {30, 0, "PlaySample3d mod:Audio/FX/vehicles/extinguish04.wav"},
        {9, 0, "PlaySample3d mod:Audio/FX/vehicles/extinguish01.wav"},
    };
    EGenericObject* target = Burning(100);
    int32_t id = 70;
    for (const Row& row : rows) {
        EGenericObject* owner = row.type < 0 ? static_cast<EGenericObject*>(Firefighter(row.equipment, id++))
                                             : static_cast<EGenericObject*>(Vehicle(row.type, id++));
        EActionExtinguish action;
        ASSERT_TRUE(action.Init(owner, target, 1.0f));
        // Any handle above zero marks a loop as running; with 0 the loaded action would stay
        // silent and each row would fail.
        action.mSample = 9;
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(action.SerializeTo(out)); });
        action.mSample = 0;
        sounds.clear();
        EActionExtinguish loaded;
        loaded.mOwner = owner;
        ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return loaded.SerializeFrom(in); }));
        // Compares the whole record, so exactly one sound may start, and no second one for the
        // same owner.
        EXPECT_EQ(sounds, (std::vector<std::string>{row.sound})) << row.type << " " << row.equipment;
    }
}

} // namespace
