/*
 * Pins down the contract between EMission's base class and the program that queries it. The first
 * test calls the hooks on a plain mission and expects fixed defaults; the next ones cover the
 * state a mission sets itself, the path end rule and the way a vehicle's arrival fans out into one
 * call for each person. The last two write lists through an archive and read them back, then feed
 * in damaged ones. A changed default here changes how the game behaves under every mission that
 * does not override that hook.
 */
#include "Game/mission/EMission.h"
#include "Game/persons/EPerson.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vmath.h"
#include "tests/Game/mission/missionfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using missiontest::MissionTest;

namespace {

// A mission that overrides nothing gives the neutral answer of every query, so that
// the program runs its own rules.
TEST_F(MissionTest, AMissionThatOverridesNothingAnswersNeutrally) {
    EMission m;
    EPerson person;
    EVehicle vehicle;
    EGenericObject object(kActorObject);
    const VisVector_cl point(1, 2, 3);
    // These three are handed to hooks that take an extra argument beside their return value. The
    // 20 is an arbitrary preset that must survive GetSpawnValue, whose false answer means it
    // supplied nothing.
    bool answer = false;
    float distance = 0.0f;
    int value = 20;

    // The call is wrapped so that it runs in the loop below, where the hook's name can label a
    // failure. The lambdas capture by reference, so the objects above must outlive the table.
    struct BoolCase {
        const char* hook;
        std::function<bool()> call;
        bool expected;
    };
    // The prefix of a name does not tell its default: most May hooks permit by answering true, but
    // MayEvacuate, MayArrest, MaySendFirePlane and MayCool answer false. A new hook needs its
    // default checked here, not inferred from its name.
    const BoolCase bools[] = {
        {"MayUnitRunCommand", [&] { return m.MayUnitRunCommand("Extinguish", &person, &object); }, true},
        {"MayTakeEquipment", [&] { return m.MayTakeEquipment("GetShears", &person); }, true},
        {"MayUsePosition", [&] { return m.MayUsePosition(point); }, true},
        {"MayShootPerson", [&] { return m.MayShootPerson(&person, &person); }, true},
        {"MayRedirectPerson", [&] { return m.MayRedirectPerson(&person, &object); }, true},
        {"MayHaltPerson", [&] { return m.MayHaltPerson(&person, &object); }, true},
        {"MayRoleAct", [&] { return m.MayRoleAct(&person, &object); }, true},
        {"MayExplode", [&] { return m.MayExplode(&vehicle); }, true},
        {"MayIgnite", [&] { return m.MayIgnite(&object, nullptr); }, true},
        {"MayBeDestroyed", [&] { return m.MayBeDestroyed(&object); }, true},
        {"OnSelect", [&] { return m.OnSelect(&person); }, true},
        {"OnDeselect", [&] { return m.OnDeselect(&person); }, true},
        {"MayShowObject", [&] { return m.MayShowObject(7); }, true},
        {"MayRoleTarget", [&] { return m.MayRoleTarget(&person); }, true},
        {"MayPlayDogSearchSound", [&] { return m.MayPlayDogSearchSound(); }, true},
        {"OnShot", [&] { return m.OnShot(&person, &person, nullptr); }, true},
        {"OnRocketShot", [&] { return m.OnRocketShot(&vehicle, &object); }, true},
        {"MayPlant", [&] { return m.MayPlant(&object, &person); }, true},
        {"MayPutInBase", [&] { return m.MayPutInBase(&vehicle); }, true},
        {"MayEvacuate", [&] { return m.MayEvacuate(answer, &object); }, false},
        {"MayArrest", [&] { return m.MayArrest(&person); }, false},
        {"MaySendFirePlane", [&] { return m.MaySendFirePlane(); }, false},
        {"IsCameraPathHeld", [&] { return m.IsCameraPathHeld(); }, false},
        {"GetPathTolerance", [&] { return m.GetPathTolerance(11, distance); }, false},
        {"GetSpawnValue", [&] { return m.GetSpawnValue(nullptr, nullptr, value); }, false},
        {"IsJumpPadOptionSet", [&] { return m.IsJumpPadOptionSet(&person, &object); }, false},
        {"ShowAsVictimOnRadar", [&] { return m.ShowAsVictimOnRadar(&person); }, false},
        {"IsTargetCheckRelaxed", [&] { return m.IsTargetCheckRelaxed(); }, false},
        {"IsEquipmentOptionSet", [&] { return m.IsEquipmentOptionSet(); }, false},
        {"IsRouteOptionSet", [&] { return m.IsRouteOptionSet(); }, false},
        {"IsHelicopterOptionSet", [&] { return m.IsHelicopterOptionSet(); }, false},
        {"MayCool", [&] { return m.MayCool(&vehicle, &object, 0); }, false},
        {"IsPlacementOptionSet", [&] { return m.IsPlacementOptionSet(); }, false},
        {"IsInputLocked", [&] { return m.IsInputLocked(); }, false},
    };
    for (const BoolCase& c : bools) EXPECT_EQ(c.call(), c.expected) << c.hook;
    EXPECT_EQ(value, 20) << "GetSpawnValue leaves the preset";

    struct IntCase {
        const char* hook;
        std::function<int()> call;
        int expected;
    };
    // OnActionTag is the exception with 1; the other hooks in this table stay at 0. For
    // CheckResult, 0 is the answer while no result has been forced.
    const IntCase ints[] = {
        {"OnActionTag", [&] { return m.OnActionTag(&person, "arrived"); }, 1},
        {"OnActionStart", [&] { return m.OnActionStart("EActionWait", nullptr); }, 0},
        {"OnActionFinished", [&] { return m.OnActionFinished("EActionWait", nullptr); }, 0},
        {"OnActionInterrupted", [&] { return m.OnActionInterrupted("EActionWait", nullptr); }, 0},
        {"OnVehicleCollision", [&] { return m.OnVehicleCollision(&vehicle, &object, 3); }, 0},
        {"GetScanValue", [&] { return m.GetScanValue(&object); }, 0},
        {"CheckResult", [&] { return m.CheckResult(); }, 0},
    };
    for (const IntCase& c : ints) EXPECT_EQ(c.call(), c.expected) << c.hook;

    struct FloatCase {
        const char* hook;
        std::function<float()> call;
        float expected;
    };
    // The neutral value differs by hook: 0 or -1 for most ranges, but a real distance of 1250 for
    // cooling and a factor of 1 for the score, which leaves a product unchanged. All of these are
    // exactly representable as floats, so comparing them with plain equality works.
    const FloatCase floats[] = {
        {"GetShotStrength", [&] { return m.GetShotStrength(&person, &person); }, 0.0f},
        {"GetCommandRange", [&] { return m.GetCommandRange(&person, &object); }, 0.0f},
        {"GetRoleRange", [&] { return m.GetRoleRange(); }, -1.0f},
        {"GetFlashRange", [&] { return m.GetFlashRange(); }, -1.0f},
        {"GetCoolingRange", [&] { return m.GetCoolingRange(); }, 1250.0f},
        {"GetScoreMultiplier", [&] { return m.GetScoreMultiplier(); }, 1.0f},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(c.call(), c.expected) << c.hook;

    EMissionScore score;
    EXPECT_TRUE(m.GetFailureTextId().IsEmpty());
    EXPECT_TRUE(m.GetFailureSupervisorId().IsEmpty());
    EXPECT_TRUE(m.GetSuccessSupervisorId(score).IsEmpty());
    EXPECT_TRUE(m.GetHighscoreTextId().IsEmpty());
    EXPECT_TRUE(m.GetWreckEffectName(&vehicle).IsEmpty());

    // The in/out values are left as they came.
    float commandValue = 10.0f, axeSeconds = 4.0f;
    // Both hooks receive their value by reference, so an override can change it in place; the base
    // must not touch it.
    m.AdjustCommandValue(commandValue);
    m.OnAxeUsed(axeSeconds);
    EXPECT_EQ(commandValue, 10.0f);
    EXPECT_EQ(axeSeconds, 4.0f);
}

TEST_F(MissionTest, TheInputLockAndTheForcedResultAreWhatTheMissionSet) {
    EMission m;
    m.SetInputLock(true);
    EXPECT_TRUE(m.IsInputLocked());
    m.SetInputLock(false);
    EXPECT_FALSE(m.IsInputLocked());
    // The later call wins: the result is 2 after the failure and becomes 1 after the success,
    // without a reset between them.
    m.ForceFailure();
    EXPECT_EQ(m.CheckResult(), 2);
    m.ForceSuccess();
    EXPECT_EQ(m.CheckResult(), 1);
}

// The base stops an object at the end of a Forward or Backward path that deletes it
// there; everything else goes on.
TEST_F(MissionTest, APathEndStopsOnlyAtOneWayPathsThatDeleteTheObject) {
    EMission m;
    EPerson walker;
    struct Case {
        int type;
        bool deleteAtEnd;
        int expected;
    };
    // Both conditions are needed for the answer 1. Types 2 and 3 go on even with the deletion flag
    // set, and types 0 and 1 go on without it.
    const Case cases[] = {{0, true, 1},  {1, true, 1},  {2, true, 0}, {3, true, 0},
                          {0, false, 0}, {1, false, 0}, {2, false, 0}};
    for (const Case& c : cases) {
        EPath path;
        path.mPathType = c.type;
        path.mDeleteAtEnd = c.deleteAtEnd;
        EXPECT_EQ(m.OnPathEndReached(&path, &walker), c.expected) << c.type << " " << c.deleteAtEnd;
    }
    // The path may be null, so the base has to test it before reading the type or the flag.
    EXPECT_EQ(m.OnPathEndReached(nullptr, &walker), 0) << "a straight move has no path";
}

// Replaces the hook for a single person with a log of identifiers, which shows who was reported
// and also in which order.
class ArrivalLog : public EMission {
public:
    void OnPersonArrived(EPerson* person) override { arrived.push_back(person->mID); }
    std::vector<int32_t> arrived;
};

TEST_F(MissionTest, AnArrivingVehicleReportsEachPersonItCarriesThatTheSceneKnows) {
    // The people are added to the scene because the vehicle holds identifiers, not pointers, and
    // the mission has to look each one up there. 999999 stands for someone the scene cannot find.
    auto* driver = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    auto* patient = static_cast<EPerson*>(scene->AddActor(new EPerson(), false));
    auto* vehicle = static_cast<EVehicle*>(scene->AddActor(new EVehicle(), false));
    vehicle->mPassengers = {driver->mID, 999999};
    vehicle->mTransports = {patient->mID};
    ArrivalLog m;
    // The base walks the passengers first and the transported people second, calling the virtual
    // OnPersonArrived for each one found. The expected order is therefore the driver, then the
    // patient, with the unknown passenger left out between them.
    m.OnVehicleArrived(vehicle);
    EXPECT_EQ(m.arrived, (std::vector<int32_t>{driver->mID, patient->mID}))
        << "an unknown identifier is skipped";
    // Emptied first, so that an empty log afterwards proves the null vehicle reported nobody.
    m.arrived.clear();
    m.OnVehicleArrived(nullptr);
    EXPECT_TRUE(m.arrived.empty());
}

TEST_F(MissionTest, IntAndFlagListsAreACountThenTheValues) {
    EMission m;
    scenetest::TempDir dir;
    const std::string path = dir.File("lists.sav");
    {
        // The block destroys the writing archive before the file is read back below.
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        m.WriteIntList(out, {7, -1});
        m.WriteBoolList(out, {true, false, true});
    }
    const std::vector<uint8_t> bytes = scenetest::ReadFileBytes(path);
    // After the five starting bytes comes the int list: the count 2 in four bytes, lowest byte
    // first, then 7 and -1 in four bytes each, the latter as four 0xff. The flag list follows with
    // the count 3 and a single byte for each flag, giving 24 bytes in total. Saved data depends on
    // this layout.
    const std::vector<uint8_t> expected = {0,    0,    0, 0, 0, // archive start
                                           2,    0,    0, 0, 7, 0, 0, 0, 0xff, 0xff,
                                           0xff, 0xff, 3, 0, 0, 0, 1, 0, 1};
    EXPECT_EQ(bytes, expected);

    std::vector<int32_t> ints = {5, 5, 5};
    std::vector<bool> flags = {false};
    EArchive in;
    std::vector<uint8_t> header;
    ASSERT_TRUE(in.OpenRead(path.c_str(), &header));
    // Nothing in the bytes names a list or its type, so the reads must follow the order of the
    // writes.
    ASSERT_TRUE(m.ReadIntList(in, ints));
    ASSERT_TRUE(m.ReadBoolList(in, flags));
    EXPECT_EQ(ints, (std::vector<int32_t>{7, -1})) << "reading clears the list first";
    EXPECT_EQ(flags, (std::vector<bool>{true, false, true}));
}

TEST_F(MissionTest, ListsWithCountsBeyondTheDataOrBelowZeroFail) {
    EMission m;
    struct Case {
        const char* what;
        bool flags; // a flag list, else an int list
        std::vector<uint8_t> body;
    };
    // The first four bytes of each body are the count, lowest byte first: 0xff 0xff 0xff 0x7f is
    // 2147483647 and 0xfe 0xff 0xff 0xff is -2. In the short int list the count promises two
    // values, but after the first one only a single byte of four is left; the short flag list
    // promises three and holds two.
    const Case cases[] = {
        {"int count far beyond the data", false, {0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0}},
        {"negative int count", false, {0xfe, 0xff, 0xff, 0xff}},
        {"int value cut short", false, {2, 0, 0, 0, 1, 0, 0, 0, 9}},
        {"flag count far beyond the data", true, {0xff, 0xff, 0xff, 0x7f, 1}},
        {"negative flag count", true, {0xff, 0xff, 0xff, 0xff, 1}},
        {"flags cut short", true, {3, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> ints = {4};
        std::vector<bool> flags = {true};
        // Only the failure itself is required; what the lists contain after a failed read is not
        // part of the check.
        const bool ok = Load(
            c.body, [&](EArchive& a) { return c.flags ? m.ReadBoolList(a, flags) : m.ReadIntList(a, ints); });
        EXPECT_FALSE(ok) << c.what;
    }
}

} // namespace
