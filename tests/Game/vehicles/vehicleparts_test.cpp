// The vehicle's parts: wheels by class, doors by action type and name, the wheels'
// steering and spin, placement on a tilted floor and above it for drones, the nod and
// the debug axes.

#include "Game/objects/EPartAnimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/state/Game.h"
#include "net/mpvehicleevents.h"
#include "platform/engine/vanim.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vfilestream.h"
#include "platform/engine/vprofiling.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

using vehicletest::CountingKind;
using vehicletest::VehicleTest;

namespace {

// Compares the nine elements one by one, so eps is a limit for each element and not for their sum.
// The tests compare whole rotations this way because angles worked out through sines and cosines
// rarely match to the last bit.
bool Near(const VisMatrix3x3_cl& a, const VisMatrix3x3_cl& b, float eps = 1e-4f) {
    for (int i = 0; i < 9; ++i)
        if (std::fabs(a[i] - b[i]) > eps) return false;
    return true;
}

} // namespace

// Fixture for the part tests. Part ids double as map keys throughout: 1 to 3 are the doors and 10
// to 13 the wheels, so an id in a test tells which part is meant.
class VehiclePartsTest : public VehicleTest {
protected:
    // A vehicle in a game with two doors of action type 1 (front and rear), one of
    // type 2 and four wheels.
    EVehicle* Truck(int code = 6) {
        // Only the first call starts a game, so a test can build several trucks that share it.
        if (!game) StartGame();
        EPrototypeVehicle* p = VProto(code);
        // The last numbers are the action type and the group. Group 0 ties no doors together: both
        // doors here have it, yet asking for type 1 opens just one of them.
        AddDoor(p, 1, VisVector_cl(150, -100, 50), 1, 0, u"front");
        AddDoor(p, 2, VisVector_cl(-150, -100, 50), 1, 0, u"rear");
        AddDoor(p, 3, VisVector_cl(0, 100, 50), 2, 0, u"side");
        AddWheel(p, 10, VisVector_cl(120, -60, 0));
        AddWheel(p, 11, VisVector_cl(-120, -60, 0));
        AddWheel(p, 12, VisVector_cl(120, 60, 0));
        AddWheel(p, 13, VisVector_cl(-120, 60, 0));
        // Counting up from 1000 gives each truck of a test its own id.
        EVehicle* v = AddVehicle(p, 1000 + nextId++);
        // The child states have to exist before InitChildren can place them and class the wheels.
        v->RefreshChildStates();
        v->InitChildren();
        return v;
    }
    // Gives 0 for a wheel without a class. Classes are stored by the wheel's entity, not by its
    // id, so the lookup goes through the wheel's state first.
    uint8_t ClassOf(EVehicle* v, int wheel) {
        auto it = v->mWheelClasses.find(v->mWheelStates[wheel].mEntity);
        return it == v->mWheelClasses.end() ? 0 : it->second;
    }
    int nextId = 0;
};

// Class 1 is front and 2 rear on the side of negative y, 3 front and 4 rear on the side of
// positive y. Wheel 12 at (120, 60) is thus 3.
TEST_F(VehiclePartsTest, WheelsAreClassedByTheirSideAndAxle) {
    EVehicle* v = Truck();
    ASSERT_EQ(v->mWheelStates.size(), 4u);
    ASSERT_EQ(v->mDoorStates.size(), 3u);
    EXPECT_EQ(ClassOf(v, 10), 1);
    EXPECT_EQ(ClassOf(v, 11), 2);
    EXPECT_EQ(ClassOf(v, 12), 3);
    EXPECT_EQ(ClassOf(v, 13), 4);
    EXPECT_TRUE(v->mSuperstructureStates.empty()) << "superstructures only in the editor";
    // Placed at the vehicle's transform.
    v->SetPosition(1000, 0, 0);
    // Placing again after the move carries the wheels along: wheel 10 sits at 120 in the vehicle,
    // so 1000 + 120 = 1120 in the world, while y keeps its -60.
    v->InitChildren();
    const VisVector_cl at = v->mWheelStates[10].mEntity->GetPosition();
    EXPECT_NEAR(at.x, 1120.0f, 1e-3f);
    EXPECT_NEAR(at.y, -60.0f, 1e-3f);
}

TEST_F(VehiclePartsTest, ADroppedWheelEndsThePlacingOfThoseAfterIt) {
    EVehicle* v = Truck();
    // Wheels are placed in order of their ids, so 10 is done before the disabled 11 stops the
    // pass.
    v->mWheelStates[11].mEnabled = false;
    // Truck has already classed all four wheels. Without clearing, those entries would still be
    // there and the count of one below would prove nothing.
    v->mWheelClasses.clear();
    v->PlaceWheels();
    EXPECT_EQ(v->mWheelStates[11].mEntity, nullptr);
    EXPECT_EQ(ClassOf(v, 10), 1);
    EXPECT_EQ(v->mWheelClasses.size(), 1u) << "wheels 12 and 13 wait for the next call";
}

TEST_F(VehiclePartsTest, AWheelNotShownInTheBurnStateLosesItsModel) {
    EVehicle* v = Truck();
    // Record 0 belongs to wheel 10, the first one Truck added. Tying it to the fully burnt state
    // means an undamaged vehicle no longer shows it.
    static_cast<EPrototypeVehicle*>(v->mPrototype)->mWheels[0]->mBurnStatus = EGenericObject::kBurnFull;
    v->PlaceWheels();
    EXPECT_EQ(v->mWheelStates[10].mEntity, nullptr);
    EXPECT_NE(v->mWheelStates[11].mEntity, nullptr) << "placed before, untouched now";
}

TEST_F(VehiclePartsTest, ChildPositionsAndEntitiesAreFoundInDoorsThenWheels) {
    EVehicle* v = Truck();
    v->SetPosition(0, 1000, 0);
    VisVector_cl out;
    // Part offsets are added to the vehicle's position: door 1 at (150, -100) with the vehicle at
    // y 1000 gives (150, 900), and wheel 13 at (-120, 60) gives (-120, 1060).
    v->GetChildPosition(out, 1);
    EXPECT_NEAR(out.x, 150.0f, 1e-3f);
    EXPECT_NEAR(out.y, 900.0f, 1e-3f);
    v->GetChildPosition(out, 13);
    EXPECT_NEAR(out.x, -120.0f, 1e-3f);
    EXPECT_NEAR(out.y, 1060.0f, 1e-3f);
    v->GetChildPosition(out, 99);
    EXPECT_EQ(out.y, 0.0f) << "an id no part has gives the origin";
    EXPECT_EQ(out.w, 1.0f);
    EXPECT_EQ(v->GetChildIdOfEntity(v->mDoorStates[2].mEntity), 2);
    EXPECT_EQ(v->GetChildIdOfEntity(v->mWheelStates[12].mEntity), 12);
    // The vehicle's own entity is no child, so it gives 0 just as null does. Part ids therefore
    // have to start above 0.
    EXPECT_EQ(v->GetChildIdOfEntity(v->mEntity), 0);
    EXPECT_EQ(v->GetChildIdOfEntity(nullptr), 0);
    // The wheel classes have to go together with the states, since their keys are the entities
    // being removed.
    v->DestroyEntity(false);
    EXPECT_TRUE(v->mDoorStates.empty());
    EXPECT_TRUE(v->mWheelStates.empty());
    EXPECT_TRUE(v->mWheelClasses.empty());
}

TEST_F(VehiclePartsTest, HidingTheVehicleHidesItsDoorsAndWheels) {
    EVehicle* v = Truck();
    v->Hide();
    // A visible bitmask of 0 means that no view draws the entity. One door and one wheel stand for
    // the rest.
    EXPECT_EQ(v->mDoorStates[1].mEntity->GetVisibleBitmask(), 0u);
    EXPECT_EQ(v->mWheelStates[13].mEntity->GetVisibleBitmask(), 0u);
    v->Show();
    EXPECT_NE(v->mDoorStates[1].mEntity->GetVisibleBitmask(), 0u);
    EXPECT_NE(v->mWheelStates[13].mEntity->GetVisibleBitmask(), 0u);
}

// ---- doors -------------------------------------------------------------------------------

TEST_F(VehiclePartsTest, TheDoorNearestToTheObjectOpensElseTheFirst) {
    EVehicle* v = Truck();
    // Without an object there is no distance to compare, so the first door of the type is taken,
    // which is door 1.
    v->PlayAnimOpenDoor(1, 0.5f, nullptr);
    ASSERT_EQ(v->mDoorAnimations.size(), 1u);
    EXPECT_EQ(v->mDoorAnimations.begin()->first, 1);
    EXPECT_EQ(v->mDoorAnimations[1]->mState, EPartAnimation::kOpening);
    EXPECT_EQ(v->mDoorAnimations[1]->mOpenDuration, 0.5f);

    EPerson* near = Add(Proto(EPerson::kRoleSquad), 500);
    // Seen from (-300, -200), the rear door at (-150, -100) is about 180 away in the plane and the
    // front door at (150, -100) about 460, so door 2 is chosen.
    near->mPosition = VisVector_cl(-300, -200, 0, 1);
    v->PlayAnimOpenDoor(1, 1.0f, near);
    ASSERT_EQ(v->mDoorAnimations.count(2), 1u);
    EXPECT_EQ(v->mDoorAnimations[2]->mState, EPartAnimation::kOpening);
    // Closing picks its door by the same distance rule, so it has to land on door 2 again and turn
    // the running animation round.
    v->PlayAnimCloseDoor(1, 1.0f, near);
    EXPECT_EQ(v->mDoorAnimations[2]->mState, EPartAnimation::kClosing);
    EXPECT_EQ(v->mDoorAnimations[1]->mState, EPartAnimation::kOpening) << "the far door is untouched";
}

TEST_F(VehiclePartsTest, AGroupedDoorOpensItsWholeGroup) {
    StartGame();
    EPrototypeVehicle* p = VProto(6);
    // Doors 1 and 2 share group 7 but have action types 3 and 5. Asking for type 3 finds door 1,
    // and the group then brings door 2 along whatever its own type. Door 3 has type 5 too but
    // group 8, so it stays shut.
    AddDoor(p, 1, VisVector_cl(100, 0, 0), 3, 7);
    AddDoor(p, 2, VisVector_cl(-100, 0, 0), 5, 7);
    AddDoor(p, 3, VisVector_cl(0, 100, 0), 5, 8);
    EVehicle* v = AddVehicle(p, 40);
    v->RefreshChildStates();
    v->PlayAnimOpenDoor(3, 1.0f, nullptr);
    EXPECT_EQ(v->mDoorAnimations.size(), 2u);
    EXPECT_EQ(v->mDoorAnimations.count(3), 0u);
}

TEST_F(VehiclePartsTest, AMissingDoorIsReportedAndChangesNothing) {
    EVehicle* v = Truck();
    v->PlayAnimOpenDoor(9, 1.0f, nullptr);
    // The report carries the type or the name that was asked for, and no animation entry is made
    // for a failed search.
    EXPECT_EQ(scenetest::LastConsoleLine(), "?no door found for animation with door-type 9");
    v->PlayAnimCloseDoorByName(u"boot", 1.0f, nullptr);
    EXPECT_EQ(scenetest::LastConsoleLine(), "?no door found for animation with name boot");
    EXPECT_TRUE(v->mDoorAnimations.empty());
    v->PlayAnimOpenDoorByName(u"SIDE", 1.0f, nullptr);
    EXPECT_EQ(v->mDoorAnimations.count(3), 1u) << "names compare without case";
}

TEST_F(VehiclePartsTest, AHostSendsDoorEventsToItsClients) {
    EVehicle* v = Truck();
    game->SetSessionType(3);
    v->PlayAnimOpenDoor(1, 1.0f, nullptr);
    // This door was never opened, and the close event still goes out.
    v->PlayAnimCloseDoor(2, 1.0f, nullptr);
    v->PlayAnimOpenDoorByName(u"front", 1.0f, nullptr);
    v->PlayAnimCloseDoorByName(u"front", 1.0f, nullptr);
    std::vector<int32_t> types;
    for (const auto& e : game->GetClientQueue()) types.push_back(e->GetType());
    // The four ways to move a door have an event type each, queued in the order of the calls: 47
    // opens by type, 48 closes by type, 98 opens by name and 99 closes by name.
    EXPECT_EQ(types, (std::vector<int32_t>{47, 48, 98, 99}));
    game->SetSessionType(0);
}

// ---- steering and spin -------------------------------------------------------------------

TEST_F(VehiclePartsTest, FrontWheelsSteerWithinTheLimitAndOnlyAboveATurnRateOfOne) {
    struct Case {
        float turn;
        float angle; // expected steering of the front wheels
    } cases[] = {{10.0f, 45.0f}, {-10.0f, -45.0f}, {2.0f, 16.0f}, {0.9f, 0.0f}};
    // A turn of 2 steers by 16 degrees, 10 would go past the limit and stops at 45 on either side,
    // and 0.9 is under the threshold and leaves the wheels straight.
    for (const Case& c : cases) {
        // A new vehicle for each case keeps the steering of the case before out of the result.
        EVehicle* v = Truck();
        v->mSteerAngle = c.turn;
        // A movement of zero adds no spin, so the front wheel's matrix holds the steering alone.
        v->UpdateChildTransforms(VisVector_cl(0, 0, 0));
        const VisMatrix3x3_cl front = v->mWheelStates[10].mEntity->GetRotationMatrix();
        const VisMatrix3x3_cl rear = v->mWheelStates[11].mEntity->GetRotationMatrix();
        EXPECT_TRUE(Near(front, VisMath_cl::EulerToMatrix(c.angle, 0, 0))) << c.turn;
        EXPECT_TRUE(Near(rear, VisMatrix3x3_cl())) << c.turn;
    }
}

TEST_F(VehiclePartsTest, WheelsSpinOppositeWaysPerSideAndTurnBackWhileReversing) {
    EVehicle* v = Truck();
    // The spin depends on the length of the movement and not on its direction: the root of 30² +
    // 40² is 50, and 50 units turn the wheel by 95 degrees, or 1.9 degrees a unit.
    v->UpdateChildTransforms(VisVector_cl(30, 40, 0)); // |d| = 50 -> 95 degrees
    EXPECT_TRUE(Near(v->mWheelSpinPositive, VisMath_cl::EulerToMatrix(0, 95.0f, 0)));
    EXPECT_TRUE(Near(v->mWheelSpinNegative, VisMath_cl::EulerToMatrix(0, -95.0f, 0)));
    // Wheels 13 and 11 are rear wheels, which do not steer, so their matrices equal the spin of
    // their side: positive for positive y, negative for negative y.
    EXPECT_TRUE(Near(v->mWheelStates[13].mEntity->GetRotationMatrix(), v->mWheelSpinPositive));
    EXPECT_TRUE(Near(v->mWheelStates[11].mEntity->GetRotationMatrix(), v->mWheelSpinNegative));
    v->mReversing = true;
    // The spin adds up from call to call. The same distance in reverse takes the 95 degrees off
    // again and both matrices return to identity.
    v->UpdateChildTransforms(VisVector_cl(30, 40, 0));
    EXPECT_TRUE(Near(v->mWheelSpinPositive, VisMatrix3x3_cl()));
    EXPECT_TRUE(Near(v->mWheelSpinNegative, VisMatrix3x3_cl()));
}

TEST_F(VehiclePartsTest, TheControllersChildTransformAnswerIsTheVehicles) {
    EVehicle* v = Truck(900);
    // The cast relies on code 900 giving the vehicle a CountingKind as its controller.
    auto* kind = static_cast<CountingKind*>(v->GetKind());
    kind->childResult = false;
    v->UpdateChildTransforms(VisVector_cl(1, 0, 0));
    EXPECT_FALSE(v->GetLastChildTransformResult());
    // Changing the answer from false to true shows that each update stores a fresh result instead
    // of keeping the first.
    kind->childResult = true;
    v->UpdateChildTransforms(VisVector_cl(1, 0, 0));
    EXPECT_TRUE(v->GetLastChildTransformResult());
}

// ---- placement -----------------------------------------------------------------------------

TEST_F(VehiclePartsTest, DronesHoverAboveTheTopHeight) {
    objecttest::SetFlat(250.0f);
    // The height is added to the ground below: 250 + 1000 = 1250 for code 411 and 250 + 400 = 650
    // for code 303. The rotation stays level.
    for (auto [code, z] : {std::pair{411, 1250.0f}, {303, 650.0f}}) {
        EVehicle* v = AddVehicle(VProto(code), 60 + code);
        v->SetPlacementMode(EGenericObject::kPlaceCustom);
        VisVector_cl at(0, 0, 0, 1);
        VisMatrix3x3_cl rotation;
        v->ApplyPlacement(at, rotation);
        EXPECT_NEAR(at.z, z, 1e-3f) << code;
        EXPECT_TRUE(Near(rotation, VisMatrix3x3_cl())) << code;
    }
}

TEST_F(VehiclePartsTest, AVehicleLiesOnATiltedPlane) {
    // The ground is 100 high at x 0 and gains 0.1 per unit, so 120 units forward it is 112 and 120
    // back it is 88.
    objecttest::SetSlope(0.1f, 100.0f); // rises along x
    EVehicle* v = AddVehicle(VProto(6), 70, VisVector_cl(-200, -100, 0), VisVector_cl(200, 100, 150));
    v->SetPlacementMode(EGenericObject::kPlaceCustom);
    VisVector_cl at(0, 0, 0, 1);
    VisMatrix3x3_cl rotation;
    v->ApplyPlacement(at, rotation);
    // lx = 0.3 * 400 = 120: front at z 112, rear at 88, M.z = 88 -> (88 + 112) / 2.
    EXPECT_NEAR(at.z, 100.0f, 1e-2f);
    // Column 2 is the body's up axis. It has to match the ground's normal, or the vehicle would
    // cut into the slope.
    const VisVector_cl up = rotation.GetColumn(2);
    EXPECT_NEAR(up.x, objecttest::gGroundNormal.x, 1e-3f);
    EXPECT_NEAR(up.z, objecttest::gGroundNormal.z, 1e-3f);
    // The forward axis follows the slope (1, 0, 0.1). Its length is the root of 1.01, so its z
    // after normalizing is about 0.0995.
    EXPECT_NEAR(rotation.GetColumn(0).z, 0.1f / std::sqrt(1.01f), 1e-3f);
    // The second call is there for the profiling check below, which would find a second entry if
    // each call registered one.
    VisVector_cl again(0, 0, 0, 1);
    v->ApplyPlacement(again, rotation);
    // The placement has its profiling element, registered once whatever the calls.
    const std::string report = VisProfiling_cl::GetReportText();
    const size_t first = report.find("Vehicle placement");
    ASSERT_NE(first, std::string::npos);
    // The search goes on one character past the first hit, so finding nothing means the name
    // occurs once.
    EXPECT_EQ(report.find("Vehicle placement", first + 1), std::string::npos);

    v->SetPlacementMode(EGenericObject::kPlaceNone);
    VisVector_cl still(0, 0, 0, 1);
    VisMatrix3x3_cl same;
    // The ground here is 100 high, so a z still at 0 shows that the mode left the position alone.
    v->ApplyPlacement(still, same);
    EXPECT_EQ(still.z, 0.0f) << "mode 0 places nothing";
}

// ---- the nod -------------------------------------------------------------------------------

TEST_F(VehiclePartsTest, TheBodyNodsAfterAStopForAtMostThreeSeconds) {
    EVehicle* v = Truck();
    // Clearing the sway flag is what starts the nod, as a vehicle does when it stops.
    v->ClearSwayFlag();
    ASSERT_TRUE(v->IsNodding());
    v->UpdateSmoothedTransform(0.25f);
    const float h = 150.0f / 50.0f * 0.5f;
    const float t = 0.25f;
    // With h = 1.5 and t = 0.25 the sine is that of -90 degrees, so the pitch is 1.5 / (1.5 *
    // 0.0625 + 1), about 1.37 degrees. The divisor grows with t squared, which lets the swing die
    // away.
    const float pitch = -std::sin((4 * t - 2) * std::numbers::pi_v<float> / 2) * h / (h * t * t + 1);
    EXPECT_TRUE(Near(v->mEntity->GetRotationMatrix(), VisMath_cl::EulerToMatrix(0, pitch, 0)));
    // Together with the first step this makes 12 * 0.25 = 3 seconds. A quarter is exact in binary,
    // so the sum hits the limit exactly, and the limit itself still counts as nodding.
    for (int i = 0; i < 11; ++i) v->UpdateSmoothedTransform(0.25f);
    EXPECT_TRUE(v->IsNodding()) << "exactly 3 seconds";
    v->UpdateSmoothedTransform(0.01f);
    EXPECT_FALSE(v->IsNodding());
    // Once the nod is over the entity goes back to the vehicle's own rotation, with no pitch left
    // behind.
    EXPECT_TRUE(Near(v->mEntity->GetRotationMatrix(), v->GetRotation()));

    // A finished nod does not block the next one.
    v->ClearSwayFlag();
    EXPECT_TRUE(v->IsNodding());
    v->SetSwayFlag();
    EXPECT_FALSE(v->IsNodding()) << "a start ends the nod";
}

TEST_F(VehiclePartsTest, AircraftBoatsTheHistoricEngineAndWaterTerrainNeverNod) {
    for (int code : {16, 22, 29, 102, 301, 303, 411, 10, 12, 30}) {
        EVehicle* v = Truck(code);
        v->ClearSwayFlag();
        EXPECT_FALSE(v->IsNodding()) << code;
    }
    EVehicle* v = Truck();
    // Code 6 nods on other ground, as the test before shows, so the terrain class alone decides
    // here.
    v->mTerrainClass = 5;
    v->ClearSwayFlag();
    EXPECT_FALSE(v->IsNodding());
    // The editor flag is static and outlives the vehicle and the test, which is why it is set back
    // at the end.
    EScene::SetEditorRunning(true);
    EVehicle* editor = AddVehicle(VProto(6), 95);
    editor->ClearSwayFlag();
    EXPECT_FALSE(editor->IsNodding());
    EScene::SetEditorRunning(false);
}

// A door of "Type" 1 moves by its model's own sequences: with the ambulance's sliding door
// of the build's media, asking the door open slides it back along the body and asking it
// shut brings it home, with no part animation turning it.
TEST_F(VehiclePartsTest, ASequenceDoorSlidesByItsModelsOwnSequences) {
    vehicletest::SlidingDoorMedia slidingDoor;
    ASSERT_TRUE(slidingDoor.Ready()) << "the media carry the sliding door";
    StartGame();
    EPrototypeVehicle* p = VProto(24);
    EPrototypeDoor* record = AddDoor(p, 5, VisVector_cl(76, -57, 32), 2, 0, u"door_right");
    // This is not the action type. The 2 given to AddDoor is what PlayAnimOpenDoor looks for,
    // while mDoorType 1 chooses sequences over a part animation. It is set before the child states
    // are built from the record.
    record->mDoorType = 1;
    record->SetPrototype(slidingDoor.Part());
    EVehicle* v = AddVehicle(p, 77);
    v->RefreshChildStates();
    v->InitChildren();
    // The sequences are kept by door id, one each for opening, closing and standing closed.
    ASSERT_EQ(v->mOpenSequences.count(5), 1u);
    ASSERT_EQ(v->mCloseSequences.count(5), 1u);
    EXPECT_EQ(v->mClosedSequences.count(5), 1u);
    VisBaseEntity_cl* door = v->mDoorStates[5].mEntity;
    ASSERT_NE(door, nullptr);
    // Where the door's bone stands after the engine ran its animations for a second.
    auto after = [&](float seconds) {
        // One second makes 30 steps of 1/30, long enough for the 0.6 second opening and the 0.3
        // second closing to finish before the bone is read.
        for (int i = 0; i < int(seconds * 30); ++i) Vision::Game.RunEntityAnimation(1.0f / 30);
        VisVector_cl at;
        VisQuaternion_cl turn;
        EXPECT_TRUE(VisGetBoneCurrentWorldSpaceTransformation(door, 0, at, turn));
        return at;
    };
    v->PlayAnimOpenDoor(2, 0.6f, nullptr);
    const VisVector_cl open = after(1.0f);
    // The door is 56 long and starts at x 76, so it should end near 76 - 50.4 = 25.6.
    EXPECT_NEAR(open.x, 76 - 0.9f * 56, 1.0f) << "slid back by nine tenths of its length";
    EXPECT_NEAR(open.y, -57, 0.01f) << "along the body";
    EXPECT_NEAR(open.z, 32, 0.01f);
    EXPECT_TRUE(v->mDoorAnimations.empty()) << "no part animation turns it";
    v->PlayAnimCloseDoor(2, 0.3f, nullptr);
    EXPECT_NEAR(after(1.0f).x, 76, 0.01f) << "shut again";
    EXPECT_TRUE(v->mDoorAnimations.empty());
}

// The parts of a vehicle with a sequence door are let go of as a loaded game replaces them
// (and as its model goes): the door's controller lets go of the entity's animation before
// the entity is removed, and another door model takes no controller of the old one along.
TEST_F(VehiclePartsTest, ASequenceDoorsControllerGoesBeforeItsEntity) {
    vehicletest::SlidingDoorMedia slidingDoor;
    ASSERT_NE(slidingDoor.Part(), nullptr);
    StartGame();
    EPrototypeVehicle* p = VProto(24);
    EPrototypeDoor* record = AddDoor(p, 5, VisVector_cl(76, -57, 32), 2, 0, u"door_right");
    record->mDoorType = 1;
    record->SetPrototype(slidingDoor.Part());
    // Each round uses its own vehicle, since the first loses its parts.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round ? "another door model" : "the parts cleared");
        EVehicle* v = AddVehicle(p, 80 + round);
        v->RefreshChildStates();
        v->PlayAnimOpenDoor(2, 0.6f, nullptr);
        // A tenth of a second into a 0.6 second opening, the controller is still playing when the
        // parts are taken away.
        Vision::Game.RunEntityAnimation(0.1f);
        ASSERT_NE(v->mDoorStates[5].mEntity, nullptr);
        if (round == 0) {
            v->ClearPartStates();
            EXPECT_TRUE(v->mDoorStates.empty());
        } else {
            // This round has no value to compare at its end. It has to get through the close
            // request and another animation step without the old controller.
            v->SetDoorModels("Models/Vehicles/Ambulance/rtw_door.MODEL");
            v->PlayAnimCloseDoor(2, 0.3f, nullptr); // nothing left to play it on
            Vision::Game.RunEntityAnimation(0.1f);
        }
    }
}

TEST_F(VehiclePartsTest, DoorAnimationsAdvanceWithTheSmoothedTransform) {
    EVehicle* v = Truck();
    v->PlayAnimOpenDoor(2, 0.01f, nullptr);
    // Five steps make 0.25 seconds, far more than the 0.01 the opening takes. The finished
    // animation stays in the map with the state kOpen.
    for (int i = 0; i < 5; ++i) v->UpdateSmoothedTransform(0.05f);
    ASSERT_EQ(v->mDoorAnimations.count(3), 1u);
    EXPECT_EQ(v->mDoorAnimations[3]->mState, EPartAnimation::kOpen);
}

TEST_F(VehiclePartsTest, DebugAxesAreDrawnForEveryDoorAndWheelWhileDebugging) {
    EVehicle* v = Truck();
    // The queue belongs to the engine and not to the vehicle, so lines from elsewhere are dropped
    // before counting.
    Vision::Game.ClearDebugQueue();
    v->DrawDebugOverlay();
    EXPECT_TRUE(Vision::Game.GetQueuedLines().empty());
    s_debug.SetBool(true);
    v->DrawDebugOverlay();
    // Debugging is switched off before the checks, because a failing ASSERT leaves the test at
    // once and would keep it on for the tests that follow.
    s_debug.SetBool(false);
    const auto& lines = Vision::Game.GetQueuedLines();
    // Three axes for each of the 3 doors and 4 wheels make 21 lines. The ASSERT also guards the
    // indexing below.
    ASSERT_EQ(lines.size(), 3u * 7u);
    EXPECT_EQ(lines[0].color, V_RGBA::RED);
    EXPECT_EQ(lines[1].color, V_RGBA::GREEN);
    EXPECT_EQ(lines[2].color, V_RGBA::BLUE);
    EXPECT_EQ(lines[0].width, 2.0f);
    // The first line is the x axis of door 1: it starts at the door's x of 150 and runs 50 units
    // to 200.
    EXPECT_NEAR(lines[0].b.x - lines[0].a.x, 50.0f, 1e-3f);
    EXPECT_NEAR(lines[0].a.x, 150.0f, 1e-3f);
    Vision::Game.ClearDebugQueue();
}
