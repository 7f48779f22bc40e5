// The turntable ladder's controller: its parts from the prototype, the stages of its
// extension, the chain of parts, the basket person and the fall, the basket cannon's jet,
// the idle search for fires, and the stored and network forms.

#include "Game/actions/rescue/Extinguish.h"
#include "Game/common/memoryarchive.h"
#include "Game/effects/EWaterJet.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/kinds/EVehicleKindDLK.h"
#include "platform/engine/ventity.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/support/roundtrip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where the test prototype's children sit (x along the ladder, z up).
struct ChildAt {
    const char16_t* name;
    VisVector_cl at;
};
// Names mix upper and lower case on purpose, since the parts must be found either way. Positions
// are relative to the vehicle, not to the part before, so a joint is a difference of two rows: l2
// minus L1 is (50, 0, 10).
const ChildAt kChildren[] = {
    {u"Base", {0, 0, 100}}, {u"L1", {-200, 0, 150}},    {u"l2", {-150, 0, 160}},     {u"l3", {-100, 0, 170}},
    {u"l4", {-50, 0, 180}}, {u"BASKET", {700, 0, 140}}, {u"cannon", {710, 30, 150}},
};

class LadderTest : public vehicletest::VehicleTest {
protected:
    // The vehicle fixture is set up first, and the part prototype is made last because the ladder
    // prototypes built later point to it.
    void SetUp() override {
        VehicleTest::SetUp();
        // Without a test maker the vehicle gets its real controller, which Ladder() relies on when
        // it casts GetKind() to EVehicleKindDLK.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        partProto =
            std::make_unique<EPrototype>(EPrototype::kObject, BLWString(u""), BLWString(u"part"),
                                         BLWString(u"mod:Prototypes/Vehicles/part.q4p"), EPrototype::New{});
    }
    // The running mission is cleared first because a test may have registered one that lived on
    // its own stack. The part prototype goes last: the children of the ladder prototypes hold
    // plain pointers to it, so it has to outlive what the base fixture tears down.
    void TearDown() override {
        SetRunningMission(nullptr);
        VehicleTest::TearDown();
        partProto.reset();
    }
    EPrototypeVehicle* LadderProto(bool allParts = true) {
        EPrototypeVehicle* p = VProto(6);
        for (const ChildAt& c : kChildren) {
            // With allParts false only the basket is kept, which gives a ladder whose base,
            // segments and cannon have no child record.
            if (!allParts && std::u16string(c.name) != u"BASKET") continue;
            auto child = std::make_unique<EPrototypeChild>();
            child->mName = c.name;
            child->mPrototype = partProto.get();
            child->mPosition = c.at;
            p->mChildren.push_back(std::move(child));
        }
        return p;
    }
    // A ladder at the origin facing +x whose controller ran its Init (a second time is
    // harmless), with measured lengths standing in for the models' boxes.
    EVehicleKindDLK* Ladder(int32_t id = 70, bool allParts = true) {
        // Each call overwrites the vehicle member, so in a test with several ladders it refers to
        // the one made last.
        vehicle = AddVehicle(LadderProto(allParts), id);
        vehicle->SetVehicleType(6);
        auto* ladder = dynamic_cast<EVehicleKindDLK*>(vehicle->GetKind());
        EXPECT_NE(ladder, nullptr);
        ladder->Init();
        return ladder;
    }
    // Adds a burning object to both the scene and its grid. A zero radius and a centre on its own
    // position reduce it to a point, so the distances in the tests can be worked out from the
    // coordinates alone.
    EGenericObject* Burning(uint32_t type, float x, float y, int32_t id) {
        auto* o = new EGenericObject(type);
        o->mID = id;
        scene->get()->AddActor(o, false);
        o->SetPosition(x, y, 0.0f);
        o->mBoundsCentre = o->mPosition;
        o->mRadius = 0.0f;
        o->mBurning = true;
        // The grid entry is made only after position, centre and radius are set, so the object is
        // entered with its final place and size.
        scene->get()->GetGrid().AddActor(o);
        return o;
    }
    EPerson* Person(int32_t id, float x = 0.0f) {
        EPerson* p = Add(Proto(1, {}, {"idle"}), id);
        p->SetPosition(x, 0.0f, 0.0f);
        return p;
    }
    // Lists the names from the head of the queue onwards, so comparing the result with a list
    // checks the order of the actions as well as their presence.
    static std::vector<std::string> Actions(EGenericObject* o) {
        std::vector<std::string> names;
        for (const auto* node = o->GetActionList()->GetHead(); node; node = node->next)
            names.push_back(node->value->GetName());
        return names;
    }
    static void ExpectNear(const VisVector_cl& a, const VisVector_cl& b, const char* what) {
        EXPECT_NEAR(a.x, b.x, 0.01f) << what;
        EXPECT_NEAR(a.y, b.y, 0.01f) << what;
        EXPECT_NEAR(a.z, b.z, 0.01f) << what;
    }

    std::unique_ptr<EPrototype> partProto;
    // Not owned here; it is the vehicle of the most recent Ladder() call.
    EVehicle* vehicle = nullptr;
};

TEST_F(LadderTest, InitMakesTheSevenPartsWhateverTheirCaseAndTakesTheJointsFromTheChildren) {
    EVehicleKindDLK* ladder = Ladder();
    ASSERT_NE(ladder->mBasket, nullptr);
    ASSERT_NE(ladder->mBase, nullptr);
    ASSERT_NE(ladder->mCannon, nullptr);
    for (EGenericObject* segment : ladder->mSegments) ASSERT_NE(segment, nullptr);
    // Seven is the base, four segments, basket and cannon. Ladder() calls Init itself, so parts
    // left over from an earlier run would raise the count.
    EXPECT_EQ(ladder->mAttachedObjects.size(), 7u) << "a second Init leaves no parts behind";
    EXPECT_EQ(ladder->mNozzle, ladder->mCannon);
    EXPECT_EQ(ladder->mBasket->mEntity->GetTraceAccuracy(), 2);
    EXPECT_EQ(ladder->mBasket->mEntity->GetUserData(), vehicle) << "picks find the vehicle";
    ExpectNear(ladder->mBaseOffset, {0, 0, 100}, "base offset");
    // Each offset is the child's position minus that of the part it hangs on: (-200, 0, 150) minus
    // the base's (0, 0, 100) gives (-200, 0, 50).
    ExpectNear(ladder->mJoints[0], {-200, 0, 50}, "joint 1: segment 1 from the base");
    ExpectNear(ladder->mJoints[1], {50, 0, 10}, "joint 2");
    ExpectNear(ladder->mJoints[3], {50, 0, 10}, "joint 4");
    // The basket hangs on the tip of segment 4, and with length 0 the tip is the segment's own
    // origin: 700 - (-50) = 750 and 140 - 180 = -40. A longer segment would shorten the x offset.
    ExpectNear(ladder->mBasketOffset, {750, 0, -40}, "basket from the tip of segment 4 (no model: length 0)");
    ExpectNear(ladder->mCannonOffset, {10, 30, 10}, "cannon from the basket");
    ExpectNear(ladder->mBasketRestPosition, {700, 0, 140}, "basket rest");

    // At rest the chain puts every part where its child record says.
    ladder->Update();
    ExpectNear(ladder->mBase->mPosition, {0, 0, 100}, "base placed");
    ExpectNear(ladder->mSegments[0]->mPosition, {-200, 0, 150}, "segment 1 placed");
    ExpectNear(ladder->mSegments[3]->mPosition, {-50, 0, 180}, "segment 4 placed");
    ExpectNear(ladder->mBasket->mPosition, {700, 0, 140}, "basket placed");
    ExpectNear(ladder->mCannon->mPosition, {710, 30, 150}, "cannon placed");

    // Restored values are kept while a save game is read; a new ladder starts at rest.
    ladder->mElevation = -20.0f;
    scene->get()->mMakingNetCopy = true;
    ladder->Init();
    scene->get()->mMakingNetCopy = false;
    EXPECT_EQ(ladder->mElevation, -20.0f);
    // With the flag off again the same call puts the elevation back from -20 to 0, so the flag
    // alone decides whether Init keeps the pose.
    ladder->Init();
    EXPECT_EQ(ladder->mElevation, 0.0f);
}

TEST_F(LadderTest, MissingPartsStayNullAndAWreckGetsNone) {
    EVehicleKindDLK* ladder = Ladder(70, false);
    EXPECT_NE(ladder->mBasket, nullptr);
    EXPECT_EQ(ladder->mBase, nullptr);
    EXPECT_EQ(ladder->mCannon, nullptr);
    // A target makes Update take the aiming path as well, which has to cope with a cannon, base
    // and segments that are null.
    ladder->mCannonTarget = Burning(kActorObject, 500, 0, 50);
    for (int i = 0; i < 3; ++i) ladder->Update();
    ladder->UpdateChildTransforms(VisVector_cl(0, 0, 0));

    EVehicle* wreck = AddVehicle(LadderProto(), 71);
    // The flag is set before the controller below is constructed, so its Init meets a wreck from
    // the start and makes no parts.
    wreck->mWreck = true;
    EVehicleKindDLK broken(wreck, 6);
    broken.Init();
    EXPECT_EQ(broken.mBasket, nullptr);
    EXPECT_TRUE(broken.mAttachedObjects.empty());
    EXPECT_TRUE(broken.Update()) << "a wreck does nothing";
}

// The reach is 0.8 * (500 + 400 + 300) = 960. Each segment gives four fifths of its length before
// the next one starts, so the changeovers lie at 400, 400 + 320 = 720 and 720 + 240 = 960.
TEST_F(LadderTest, ExtensionMovesOneSegmentAtATimeAndStopsAtFourFifthsOfTheFirstThree) {
    EVehicleKindDLK* ladder = Ladder();
    ladder->mSegmentLengths[0] = 500.0f;
    ladder->mSegmentLengths[1] = 400.0f;
    ladder->mSegmentLengths[2] = 300.0f;
    EXPECT_FLOAT_EQ(ladder->GetMaxExtension(), 960.0f);
    const float start[3] = {ladder->mJoints[1].x, ladder->mJoints[2].x, ladder->mJoints[3].x};
    struct Row {
        float until;
        // An index into mJoints, counted from 0: index 1 is joint 2, which slides along the first
        // segment. mJoints[0] ties the first segment to the base and is not part of the extension.
        int joint; // the only one that moves on the way there
    } rows[] = {{400, 1}, {720, 2}, {960, 3}};
    // Extends in steps of 2 up to each changeover. The loop stops within 0.5 of it, so a rounding
    // error cannot add a step that would already move the next segment.
    for (const Row& row : rows) {
        const float before[3] = {ladder->mJoints[1].x, ladder->mJoints[2].x, ladder->mJoints[3].x};
        while (ladder->mExtension < row.until - 0.5f) ladder->Extend(2.0f);
        EXPECT_FLOAT_EQ(ladder->mExtension, row.until);
        // The joints are compared exactly, without a tolerance: a segment that is not due must not
        // shift at all, not even by a rounding error.
        for (int j = 1; j <= 3; ++j)
            EXPECT_EQ(ladder->mJoints[j].x != before[j - 1], j == row.joint)
                << "joint " << j << " to " << row.until;
    }
    EXPECT_FLOAT_EQ(ladder->mJoints[1].x - start[0], 400.0f);
    EXPECT_FLOAT_EQ(ladder->mJoints[2].x - start[1], 320.0f);
    EXPECT_FLOAT_EQ(ladder->mJoints[3].x - start[2], 240.0f);

    ladder->Extend(2.0f);
    EXPECT_FLOAT_EQ(ladder->mExtension, 960.0f) << "no further than the reach";
    const float joint4 = ladder->mJoints[3].x;
    // At full reach this step lowers only the extension, from 960 to 958. After the second step
    // joint 4 has come back by 2 although Extend(-2) ran twice, so the joints cannot be recomputed
    // from mExtension alone once the ladder has been fully out.
    ladder->Extend(-2.0f);
    EXPECT_FLOAT_EQ(ladder->mExtension, 958.0f);
    EXPECT_EQ(ladder->mJoints[3].x, joint4) << "the first retraction at the reach moves no segment";
    ladder->Extend(-2.0f);
    EXPECT_FLOAT_EQ(ladder->mJoints[3].x, joint4 - 2.0f) << "below the reach the segments follow again";
}

TEST_F(LadderTest, TurnAndElevationAccumulateAndTurnTheChain) {
    EVehicleKindDLK* ladder = Ladder();
    // Both calls add to the current angle instead of setting it: 45 steps of 2 make 90 degrees,
    // and 30 steps of -1 make -30. A negative elevation raises the ladder.
    for (int i = 0; i < 45; ++i) ladder->Turn(2.0f);
    for (int i = 0; i < 30; ++i) ladder->Elevate(-1.0f);
    EXPECT_FLOAT_EQ(ladder->mTurntableAngle, 90.0f);
    EXPECT_FLOAT_EQ(ladder->mElevation, -30.0f);
    ladder->Update();
    // Joint 2 (50, 0, 10) raised by 30 degrees and turned a quarter to the left.
    const VisVector_cl step = ladder->mSegments[1]->mPosition - ladder->mSegments[0]->mPosition;
    // With c about 0.866 and s = 0.5, the step is 43.3 - 5 = 38.3 along y and 25 + 8.66 = 33.66
    // upwards. Nothing remains along x, because the quarter turn moves the whole forward part to
    // y.
    const float c = std::cos(30.0f * 3.14159265f / 180.0f), s = std::sin(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(step.x, 0.0f, 0.05f);
    EXPECT_NEAR(step.y, 50.0f * c - 10.0f * s, 0.05f);
    EXPECT_NEAR(step.z, 50.0f * s + 10.0f * c, 0.05f);
    // The base lies on the turning axis, so a turn changes its rotation but not its position, and
    // the elevation does not reach it.
    ExpectNear(ladder->mBase->mPosition, {0, 0, 100}, "the base only turns");
    EXPECT_NEAR(VisMath_cl::MatrixToEuler(ladder->mBase->mRotation).x, 90.0f, 0.01f);
}

// The basket is levelled only when the vehicle is installed and the basket is up or moving. Either
// condition alone leaves it with the body's roll of 8 degrees, as the last three rows show.
TEST_F(LadderTest, OnItsSupportsWithTheBasketUpTheBasketStaysLevelOnARolledBody) {
    struct Row {
        bool installed, up, moving, level;
    } rows[] = {{true, true, false, true},
                {true, false, true, true},
                {true, false, false, false},
                {false, true, false, false},
                {false, false, false, false}};
    for (const Row& row : rows) {
        EVehicleKindDLK* ladder = Ladder();
        // The first angle is the heading and the third the roll, matching x and z of the angles
        // read back below. Levelling may remove the 8 but must keep the 30.
        vehicle->SetRotation(VisMath_cl::EulerToMatrix(30.0f, 0.0f, 8.0f));
        ladder->mInstalled = row.installed;
        ladder->mBasketUp = row.up;
        ladder->mBasketMoving = row.moving;
        ladder->Update();
        const VisVector_cl e = VisMath_cl::MatrixToEuler(ladder->mBasket->mRotation);
        EXPECT_NEAR(e.x, 30.0f, 0.01f) << "the heading always";
        EXPECT_NEAR(e.z, row.level ? 0.0f : 8.0f, 0.01f) << row.installed << row.up << row.moving;
        // Releases this row's parts before the next row builds another ladder in the same scene.
        vehicle->GetKind()->OnDestroyed();
    }
}

TEST_F(LadderTest, TheBasketPersonStandsBesideTheBasketAndBesideTheCannonWhileWorkingIt) {
    EVehicleKindDLK* ladder = Ladder();
    EPerson* firefighter = Person(80);
    // The basket knows its person by identifier, and Update finds the object through the scene.
    // The person therefore has to be in the scene before the ladder is updated.
    ladder->mBasketPersonId = 80;
    ladder->Update();
    ExpectNear(firefighter->mPosition, {720, 0, 30}, "20 ahead, 110 down");
    EXPECT_FLOAT_EQ(firefighter->mHeightOffset, 30.0f);
    // Manning the cannon changes only the sideways place: y goes from 0 to 30, the cannon's own y,
    // while the 20 ahead and 110 down from the basket at (700, 0, 140) stay.
    ladder->mCannonOn = true;
    ladder->Update();
    ExpectNear(firefighter->mPosition, {720, 30, 30}, "at the cannon's side");
    EXPECT_EQ(ladder->GetBasketPerson(), firefighter);
}

TEST_F(LadderTest, AnInjuredBasketPersonFallsAndDiesWithThoseItLeadsAndCarries) {
    EVehicleKindDLK* ladder = Ladder();
    EPerson* firefighter = Person(80);
    EPerson* led = Person(81);
    EPerson* carried = Person(82);
    // Both links are stored at each end, so the fall has to clear four identifiers; the checks at
    // the end look at each of them.
    firefighter->mLedObjectId = 81;
    led->mLinkedPersonId = 80;
    firefighter->mCarriedPersonId = 82;
    carried->mHolderId = 80;
    firefighter->AttachObject(carried);
    // A height other than 0 is needed here, or the check that the fall resets it would pass
    // without any reset.
    carried->SetHeightOffset(40.0f);
    ladder->mBasketPersonId = 80;
    ladder->mCannonOn = true;
    ladder->Update();
    EXPECT_EQ(firefighter->mLifeState, EPerson::kHealthy) << "a healthy person stays";
    EXPECT_EQ(ladder->mBasketPersonId, 80);

    // Nothing reports the injury to the ladder. Update looks at the person's life state each time,
    // so the fall comes with the next update.
    firefighter->mLifeState = EPerson::kInjured;
    ladder->Update();
    EXPECT_EQ(ladder->mBasketPersonId, -1) << "the basket is empty";
    EXPECT_FALSE(ladder->mCannonOn);
    // The led and the carried person were healthy, so their state and placement can change only
    // through the fall of the one in the basket.
    for (EPerson* p : {firefighter, led, carried}) {
        EXPECT_NE(p->mLifeState, EPerson::kHealthy) << p->mID;
        EXPECT_EQ(p->GetPlacementMode(), 6) << p->mID;
    }
    EXPECT_EQ(led->mHealth, 0.0f) << "killed";
    EXPECT_EQ(carried->mHealth, 0.0f) << "killed";
    EXPECT_EQ(firefighter->mLedObjectId, -1);
    EXPECT_EQ(led->mLinkedPersonId, -1);
    EXPECT_EQ(firefighter->mCarriedPersonId, -1);
    EXPECT_EQ(carried->mHolderId, -1);
    EXPECT_EQ(carried->mHeightOffset, 0.0f);
}

// The arc is the acos of the squared level distance over the squared full distance, in degrees.
// For (300, 0, 300) that is acos(90000 / 180000) = 60, not the 45 degrees of the line of sight.
// Height is squared too, so a target straight below gives +90.
TEST_F(LadderTest, TheJetArcIsTheAcosOfTheLevelShareUnclamped) {
    struct Row {
        VisVector_cl towards; // from the nozzle
        float arc;
    } rows[] = {
        {{400, 0, 0}, 0.0f},
        {{300, 300, 0}, 0.0f},
        {{300, 0, 300}, 60.0f},
        {{0, 0, -400}, 90.0f},
        {{100, 0, 700}, std::acos(100.0f * 100.0f / (100.0f * 100.0f + 700.0f * 700.0f)) * 57.29578f}};
    EVehicleKindDLK* ladder = Ladder();
    // Update has to run once before mNozzlePoint is read, because the targets are placed relative
    // to it.
    ladder->Update(); // the nozzle without a target
    const VisVector_cl nozzle = ladder->mNozzlePoint;
    int32_t id = 50;
    for (const Row& row : rows) {
        auto* target = new EGenericObject(kActorObject);
        target->mID = id++;
        scene->get()->AddActor(target, false);
        target->SetPositionVector(nozzle + row.towards);
        ladder->mCannonTarget = target;
        ladder->UpdateLadder();
        EXPECT_NEAR(ladder->GetJetArc(), row.arc, 0.05f) << row.towards.x << " " << row.towards.z;
        EXPECT_TRUE(ladder->GetWaterJet()->IsActive());
        // The target is taken away after each row, so the jet has to start afresh for the next one
        // and cannot merely stay on.
        ladder->mCannonTarget = nullptr;
        ladder->UpdateLadder();
        EXPECT_FALSE(ladder->GetWaterJet()->IsActive()) << "no target, no jet";
    }
}

// The actions set the target; one the scene deleted since is let go without touching it.
TEST_F(LadderTest, ATargetTheSceneDeletedIsLetGoAndTheJetStops) {
    EVehicleKindDLK* ladder = Ladder();
    EGenericObject* target = Burning(kActorObject, 900, 0, 50);
    ladder->mCannonTarget = target;
    ladder->Update();
    ASSERT_TRUE(ladder->GetWaterJet()->IsActive());
    // The ladder still holds the pointer at this moment. The next Update has to notice that the
    // object has left the scene before it reads anything from it.
    scene->get()->RemoveActor(target);
    ladder->Update();
    EXPECT_EQ(ladder->mCannonTarget, nullptr);
    EXPECT_FALSE(ladder->GetWaterJet()->IsActive());
    EMemoryArchive out;
    EXPECT_TRUE(ladder->SerializeTo(out)) << "writes no identifier of a target that is gone";
}

TEST_F(LadderTest, TheNozzleLiesFifteenShortOfTheCannonsEndAndFiveToTheSide) {
    EVehicleKindDLK* ladder = Ladder();
    ladder->Update();
    // A cannon without a model is 0 long: the nozzle is 15 behind and 5 right of it.
    ExpectNear(ladder->mNozzlePoint, {710 - 15, 30 - 5, 150}, "nozzle");
}

// The distance is measured in space from the basket, 140 above the fire: 730 on the ground gives
// about 743 and is accepted, 740 gives about 753 and is not. Measuring on the ground or from the
// vehicle would give other results.
TEST_F(LadderTest, TheIdleLadderPutsOutTheNearestFireWithinSevenHundredFiftyOfItsBasket) {
    struct Row {
        float distance; // on the ground, from the basket at (700, 0, 140) to the fire's goal
        bool found;
    } rows[] = {{800, false}, {700, true}, {740, false} /* 753 in space */, {730, true}};
    int32_t id = 50;
    for (const Row& row : rows) {
        // Vehicle identifiers start at 150 and house identifiers at 50, so the two never meet
        // within this loop.
        EVehicleKindDLK* ladder = Ladder(id + 100);
        vehicle->mRadius = 0.0f; // the fire's goal is then the house's own spot
        EGenericObject* house = Burning(kActorHouse, 700.0f + row.distance, 0.0f, id++);
        VisVector_cl goal;
        house->GetApproachPosition(goal, vehicle, 28, nullptr);
        // Guards the distances in the table: if the approach point were not the house's own spot,
        // the rows would test other values than they state.
        ASSERT_FLOAT_EQ(goal.x, house->mPosition.x);
        ladder->Update();
        const std::vector<std::string> actions = Actions(vehicle);
        ASSERT_EQ(actions.size(), row.found ? 1u : 0u) << row.distance;
        if (row.found) {
            EXPECT_EQ(actions[0], "EActionCannonExtinguish");
            auto* action = dynamic_cast<EActionCannonExtinguish*>(vehicle->GetActionList()->GetFirst());
            ASSERT_NE(action, nullptr);
            // The action keeps the target's identifier, not a pointer.
            EXPECT_EQ(action->mTargetId, house->mID);
            EXPECT_EQ(action->mPower, 25.0f);
        }
        // The fire must go before the next row, or a ladder there could find this one instead of
        // its own.
        scene->get()->RemoveActor(house);
        vehicle->ClearActions();
        vehicle->GetKind()->OnDestroyed();
    }
}

// A mission whose ladder aims straight at its targets, within a reach of 1000.
class AimingMission : public EMission {
public:
    bool IsSpecialLadderAim() override { return true; }
    // The reach is returned as a negative number; its size is what counts below, where 1300 from
    // the vehicle at the origin is refused and 900 is taken.
    float GetCoolingRange() override { return -1000.0f; }
};

TEST_F(LadderTest, UnderAStraightAimingMissionTheLadderSetsUpAndTurnsFirstAndSkipsWhatIsOutOfReach) {
    AimingMission mission;
    SetRunningMission(&mission);
    EVehicleKindDLK* ladder = Ladder();
    EGenericObject* far = Burning(kActorObject, 1300, 0, 50);
    ladder->Update();
    EXPECT_TRUE(Actions(vehicle).empty()) << "1300 from the vehicle is beyond its reach";
    scene->get()->RemoveActor(far);
    Burning(kActorObject, 900, 0, 51);
    ladder->Update();
    // The order matters: the supports go down first, then the turntable faces the target, and only
    // then does the cannon start.
    EXPECT_EQ(Actions(vehicle),
              (std::vector<std::string>{"EActionInstall", "EActionTurnBase", "EActionCannonExtinguish"}));
    // The fire at 900 keeps burning for the rest of the test, so an empty queue below can come
    // only from the switch or from being installed, not from a lack of targets.
    vehicle->ClearActions();
    ladder->mAutoCannon = false;
    ladder->Update();
    EXPECT_TRUE(Actions(vehicle).empty()) << "switched off";
    ladder->mAutoCannon = true;
    ladder->mInstalled = true;
    ladder->Update();
    EXPECT_TRUE(Actions(vehicle).empty()) << "installed, it waits for orders";
}

TEST_F(LadderTest, DestructionDropsTheBasketPersonAndFreesTheHouseItWorkedAt) {
    EVehicleKindDLK* ladder = Ladder();
    auto* house = new EOpenHouse();
    house->mID = 60;
    scene->get()->AddActor(house, false);
    house->mLadderInstalled = house->mBasketAtHouse = true;
    // 70 is the identifier Ladder() gives by default, so the house points back at this vehicle and
    // has a link that the destruction must clear.
    house->mLadderVehicle = 70;
    ladder->SetRescueHouse(house);
    EXPECT_FALSE(ladder->GetWaterJet()->GetCollisionTest()) << "at a house the jet traces nothing";
    EPerson* firefighter = Person(80);
    ladder->mBasketPersonId = 80;
    // Unlike Update, which leaves a healthy person in the basket, destruction drops whoever is
    // there.
    ladder->OnDestroyed();
    EXPECT_FALSE(house->mLadderInstalled);
    EXPECT_FALSE(house->mBasketAtHouse);
    EXPECT_EQ(house->mLadderVehicle, -1);
    EXPECT_EQ(firefighter->mHealth, 0.0f) << "killed, healthy as it was";
    EXPECT_EQ(ladder->mBasket, nullptr);
    EXPECT_EQ(ladder->GetWaterJet(), nullptr);
    EXPECT_TRUE(ladder->mAttachedObjects.empty());
    EXPECT_TRUE(ladder->Update()) << "nothing left to place";
}

// Compares vectors as text with six decimals. The fourth component is left out, so a difference
// there would not show.
std::string VectorText(const VisVector_cl& v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

std::string MatrixText(const VisMatrix3x3_cl& m) {
    std::string text;
    for (float f : m.m) text += std::to_string(f) + " ";
    return text;
}

TEST_F(LadderTest, TheSavedFormKeepsEachFieldApart) {
    using DLK = EVehicleKindDLK;
    // Target, house and person are put into the scene under the identifiers the fields below
    // store, so a lookup after reading can find them.
    EGenericObject* target = Burning(kActorObject, 500, 0, 50);
    auto* house = new EOpenHouse();
    house->mID = 60;
    scene->get()->AddActor(house, false);
    Person(80);
    int32_t id = 100;
    roundtrip::Form<DLK> form([&] {
        EVehicleKindDLK* ladder = Ladder(id++);
        // The vehicle owns its controller, so the shared pointer gets a deleter that does nothing;
        // deleting here would free it twice. Each call makes a new vehicle with the next
        // identifier.
        return std::shared_ptr<DLK>(ladder, [](DLK*) {});
    });
    // Shifts each vector's values so that no two fields hold the same: the first is (11.25, -12.5,
    // 13.75), the second (12.25, -13.5, 15.75). Two fields swapped between writing and reading
    // would otherwise go unnoticed.
    float n = 0.0f;
    auto vector = [&](const char* name, VisVector_cl DLK::*member) {
        const VisVector_cl value(11.25f + n, -12.5f - n, 13.75f + 2 * n, 1.0f);
        n += 1.0f;
        form.Field(
            name, [member, value](DLK& d) { d.*member = value; },
            [member](const DLK& d) { return VectorText(d.*member); });
    };
    vector("basket offset", &DLK::mBasketOffset);
    vector("basket rest", &DLK::mBasketRestPosition);
    vector("base offset", &DLK::mBaseOffset);
    vector("cannon offset", &DLK::mCannonOffset);
    vector("nozzle", &DLK::mNozzlePoint);
    for (int j = 0; j < 4; ++j) {
        const VisVector_cl value(31.25f + j, 32.5f + j, -33.75f - j, 1.0f);
        // The index and value are captured by copy because they end with this pass of the loop,
        // while the form lives on.
        form.Field(
            "joint " + std::to_string(j + 1), [j, value](DLK& d) { d.mJoints[j] = value; },
            [j](const DLK& d) { return VectorText(d.mJoints[j]); });
        form.Field(
            "length " + std::to_string(j + 1), [j](DLK& d) { d.mSegmentLengths[j] = 401.5f + j; },
            [j](const DLK& d) { return std::to_string(d.mSegmentLengths[j]); });
    }
    // The matrices are built from 10, 20, 30 and 40 degrees, but the angle is raised before the
    // label is made, so a failure names them rotation 20 to rotation 50.
    float angle = 10.0f;
    for (VisMatrix3x3_cl DLK::*m :
         {&DLK::mBasketRotation, &DLK::mElevationRotation, &DLK::mTurntableRotation, &DLK::mCannonRotation}) {
        const VisMatrix3x3_cl value = VisMath_cl::EulerToMatrix(angle, angle / 2, 0.0f);
        angle += 10.0f;
        form.Field(
            "rotation " + std::to_string(int(angle)), [m, value](DLK& d) { d.*m = value; },
            [m](const DLK& d) { return MatrixText(d.*m); });
    }
    form.Field("elevation", &DLK::mElevation)
        .Field("turn", &DLK::mTurntableAngle)
        .Field("extension", &DLK::mExtension)
        .Field("basket up", &DLK::mBasketUp)
        .Field("basket moving", &DLK::mBasketMoving)
        .Field("cannon manned", &DLK::mCannonOn)
        .Field("automatic", &DLK::mAutoCannon)
        .Field(
            "rescue house", [](DLK& d) { d.mHouseId = 60; },
            [](const DLK& d) { return std::to_string(d.mHouseId); })
        .Field(
            "target", [target](DLK& d) { d.mCannonTarget = target; },
            [](const DLK& d) { return std::to_string(d.mCannonTarget ? d.mCannonTarget->mID : -1); })
        .Field(
            "basket person", [](DLK& d) { d.mBasketPersonId = 80; },
            [](const DLK& d) { return std::to_string(d.mBasketPersonId); });
    form.ExpectRoundTrip();
    form.ExpectCutRefused();
}

// A save game may hold the ladder's house, target and person after the ladder: they are
// found once the whole game is read, and those the game does not hold are dropped.
TEST_F(LadderTest, SavedIdentifiersAreLookedUpAfterTheWholeGameAndUnknownOnesDropped) {
    EVehicleKindDLK* ladder = Ladder(70);
    EGenericObject* target = Burning(kActorObject, 500, 0, 50);
    ladder->mCannonTarget = target;
    ladder->mHouseId = 900; // no such house
    Person(80);
    ladder->mBasketPersonId = 80;
    EMemoryArchive out;
    ASSERT_TRUE(ladder->SerializeTo(out));
    // Cleared before the object is removed, so this ladder does not keep a pointer to it.
    ladder->mCannonTarget = nullptr;
    scene->get()->RemoveActor(target); // read before the target
    EVehicleKindDLK* back = Ladder(71);
    EMemoryArchive in(*out.GetStream());
    ASSERT_TRUE(back->SerializeFrom(in));
    EXPECT_EQ(back->mCannonTarget, nullptr) << "not read yet";
    // A new object under the old identifier: the link is restored by identifier 50, not by the
    // pointer held when saving.
    EGenericObject* later = Burning(kActorObject, 500, 0, 50);
    back->OnLoaded();
    EXPECT_EQ(back->mCannonTarget, later);
    EXPECT_EQ(back->mHouseId, -1);
    EXPECT_EQ(back->mBasketPersonId, 80);
    // The first OnLoaded uses up the remembered identifier. Object 50 is still in the scene, so a
    // second lookup would set the target again and overwrite what the game has changed since.
    back->mCannonTarget = nullptr;
    back->OnLoaded();
    EXPECT_EQ(back->mCannonTarget, nullptr) << "looked up once";
}

// The animation times follow the ladder's fields only while it is set up (or being set
// up or packed); old archives carry fewer.
TEST_F(LadderTest, AnimationTimesAreStoredOnlyWhileSetUpAndOldArchivesCarryFewer) {
    // The writer stores three times whenever the ladder is set up or being set up, whatever the
    // version. The reader takes three from version 278 on, two before that, and none when the
    // ladder is packed.
    struct Row {
        bool installed;
        int version;
        size_t floatsRead;       // after the fields
        bool installing = false; // the install action runs
    } rows[] = {{false, 277, 0}, {false, 278, 0}, {true, 277, 2}, {true, 278, 3}, {false, 278, 3, true}};
    EGenericObject* house = Burning(kActorHouse, 900, 0, 60);
    int32_t id = 70;
    for (const Row& row : rows) {
        EVehicleKindDLK* ladder = Ladder(id++);
        ladder->mInstalled = row.installed;
        // Here the vehicle is the writer's; the push further down goes to the reader's. Both need
        // the action, because the controller's archive does not bring it along and the reader
        // decides by its own queue whether times follow.
        if (row.installing) ASSERT_NE(vehicle->PushActionInstall(kPushAppend, house), nullptr);
        EMemoryArchive out;
        out.SetVersion(row.version);
        ASSERT_TRUE(ladder->SerializeTo(out));
        // Known values behind the ladder's data: reading 1000 next proves that the reader took
        // exactly what was written.
        for (int i = 0; i < 3; ++i) out.Write(float(1000 + i)); // what follows in the file
        EVehicleKindDLK* back = Ladder(id++);
        if (row.installing) ASSERT_NE(vehicle->PushActionInstall(kPushAppend, house), nullptr);
        EMemoryArchive in(*out.GetStream());
        in.SetVersion(row.version);
        ASSERT_TRUE(back->SerializeFrom(in)) << row.installed << " " << row.version;
        float next = 0.0f;
        const size_t written = row.installed || row.installing ? 3 : 0;
        // What the reader left is the first value it did not take.
        ASSERT_GT(in.Read(next), 0);
        // For an installed ladder at version 277 this is 3 - 2 = 1: one time is left over, so the
        // next float is that time and not 1000. A row must not expect more floats than were
        // written, as the unsigned difference would wrap around.
        const size_t skipped = written - row.floatsRead;
        if (skipped == 0)
            EXPECT_EQ(next, 1000.0f) << row.installed << " " << row.version;
        else
            EXPECT_NE(next, 1000.0f) << row.installed << " " << row.version;
    }
}

// Mode 0 tells how urgent a change is; the other mode writes each change after a flag.
TEST_F(LadderTest, TheNetworkFormSendsOnlyChangesBeyondTheirTolerance) {
    // The values sit on either side of each tolerance: elevation passes at 0.5 and is sent at 1.5,
    // the turn lies between 0.9 and 1.1, the extension between 0.05 and 0.2. Changed flags rate 2,
    // pose and basket person 1.
    struct Row {
        const char* what;
        void (*change)(EVehicleKindDLK&);
        int urgency;
    } rows[] = {
        {"nothing", [](EVehicleKindDLK&) {}, 0},
        {"installed", [](EVehicleKindDLK& d) { d.mInstalled = true; }, 2},
        {"basket up", [](EVehicleKindDLK& d) { d.mBasketUp = true; }, 2},
        {"basket moving", [](EVehicleKindDLK& d) { d.mBasketMoving = true; }, 2},
        {"half a degree", [](EVehicleKindDLK& d) { d.Elevate(-0.5f); }, 0},
        {"a degree and a half", [](EVehicleKindDLK& d) { d.Elevate(-1.5f); }, 1},
        {"turn by 0.9", [](EVehicleKindDLK& d) { d.Turn(0.9f); }, 0},
        {"turn by 1.1", [](EVehicleKindDLK& d) { d.Turn(1.1f); }, 1},
        {"extension 0.05", [](EVehicleKindDLK& d) { d.mExtension = 0.05f; }, 0},
        {"extension 0.2", [](EVehicleKindDLK& d) { d.mExtension = 0.2f; }, 1},
        {"basket person", [](EVehicleKindDLK& d) { d.mBasketPersonId = 80; }, 1},
    };
    Person(80);
    int32_t id = 200;
    for (const Row& row : rows) {
        EVehicleKindDLK* ladder = Ladder(id++);
        EVehicleKindDLK* copy = Ladder(id++);
        // The vehicle member now belongs to the copy, the ladder made last. The host was made just
        // before it, so its identifier is two below the counter.
        vehicle->mIsNetCopy = true;
        EVehicle* host = static_cast<EVehicle*>(scene->get()->FindActor(id - 2));
        host->mNetCopy = vehicle;
        row.change(*ladder);
        EMemoryArchive probe;
        EXPECT_EQ(ladder->WriteNetState(probe, 0), row.urgency) << row.what;
        EMemoryArchive out;
        // Writing returns only whether something was sent, so urgency 2 also gives 1 here.
        EXPECT_EQ(ladder->WriteNetState(out, 1), row.urgency ? 1 : 0) << row.what;
        // Writing also brings the copy up to date. Without that the same change would be rated and
        // sent again each time.
        EXPECT_EQ(ladder->WriteNetState(probe, 0), 0) << row.what << ": sent, the copy holds it";
        // A client reads it: the pose catches up with what it received last, then keeps the new.
        EVehicleKindDLK* client = Ladder(id++);
        // This is read even when nothing had changed: the stream then holds only the flags, and
        // the client must get through them and keep its defaults.
        EMemoryArchive in(*out.GetStream());
        client->ReadNetState(in);
        EXPECT_FALSE(in.IsDamaged()) << row.what;
        EXPECT_EQ(client->mInstalled, ladder->mInstalled) << row.what;
        EXPECT_EQ(client->mBasketUp, ladder->mBasketUp) << row.what;
        EXPECT_EQ(client->mBasketPersonId, row.urgency && std::string(row.what) == "basket person" ? 80 : -1);
        if (row.urgency == 1 && std::string(row.what) == "a degree and a half")
            EXPECT_FLOAT_EQ(client->mElevation, -1.5f) << "without a copy of its own, taken at once";
        // The host holds a plain pointer to the copy, so the link is cut before the row ends.
        host->mNetCopy = nullptr;
        (void)copy;
    }
}

} // namespace
