// The motor boat and the divers: a dive lasts its time under water between going down
// and coming up; a drowned hidden person is brought up and lifted, a sunken object gets
// one buoy and an area with a buoy none; the boat at a landing stage sets its passengers
// and the dog down, stops at the first one without room, and hints at most once in 10 s;
// a swimmer a diver takes in tow leaves the current he drifted in.

#include "Game/actions/rescue/Boats.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/terraintype.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/Supervisor.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// Scans the console's line slots and skips the null ones. A line matches when it equals the text,
// or when it does so after its first character is dropped, so a line with one leading character
// before the message still counts. The empty check must come first, because substr(1) on an empty
// string throws.
bool BoatsConsoleHas(const std::string& text) {
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i) {
        if (!lines[i]) continue;
        const std::string line = lines[i]->GetText();
        if (line == text || (!line.empty() && line.substr(1) == text)) return true;
    }
    return false;
}

// Fixture shared by the dive tests and, through EmptyBoatTest, by the boat tests. It runs a
// started game with a fake router and logs each sound request as text, so the tests drive action
// lists by hand and check their effects.
class BoatsTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        router = std::make_unique<actiontest::FakeRouter>();
        // The observer captures this and appends to sounds, so it must not outlive the fixture;
        // TearDown unsets it before anything else.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
        // Emptied last, so that a line found by BoatsConsoleHas was written by the test itself and
        // not by the setup or an earlier test.
        GetConsole()->Clear();
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        router.reset();
        EPrototypeManager::DestroyInstance();
        VehicleTest::TearDown();
    }
    // Builds a person whose prototype has the given commands and a named entry for each animation.
    // The entries hold only a name, which lets code look an animation up without model data. The
    // position is set before the person enters the grid, so he is registered where he stands.
    EPerson* Person(int32_t id, float x, float y, std::initializer_list<const char*> commands = {},
                    std::initializer_list<const char*> animations = {}, int role = EPerson::kRoleSquad) {
        EPerson* p = Add(Proto(role, commands), id);
        for (const char* name : animations) {
            auto info = std::make_unique<EAnimationInfo>();
            info->mName = name;
            p->mPrototype->mAnimations[BLString(name)] = std::move(info);
        }
        p->SetPosition(x, y, 0);
        scene->get()->GetGrid().AddActor(p);
        return p;
    }
    // A diving area over 0..1000 in x and y, from height -500 up to 0.
    EVirtualObject* Water() {
        EVirtualObject* area = scene->get()->CreateVirtualObject();
        // The corners lie at the bottom, z = -500; with the height of 500 set below, the volume
        // ends at z = 0, where the persons and objects are placed.
        for (auto [x, y] : {std::pair{0.0f, 0.0f}, {1000.0f, 0.0f}, {1000.0f, 1000.0f}, {0.0f, 1000.0f}})
            area->mPolygon.AddPoint(x, y, -500.0f, false);
        area->mHeight = 500.0f;
        area->mTerrainType.SetFactor(ETerrainType::kDiver, 1.0f);
        area->UpdateShape();
        // Marked in the grid as a map's reading marks it: who moves there stays in the water.
        scene->get()->GetGrid().RefreshWaterFlags();
        return area;
    }
    // A squad person with the Dive command and both dive animations, put in the middle of the
    // area. Deep water is set by hand, since he does not walk into it here.
    EPerson* Diver(int32_t id = 101) {
        EPerson* diver = Person(id, 500, 500, {"Dive"}, {"diverdown", "diverup"});
        diver->mInDeepWater = true;
        return diver;
    }
    // The object's origin is at z = 0 but its entity's box spans -300 to -250, so its top lies 250
    // below the surface. UpdateBounds runs after entity and position are set, because the tests
    // read the resulting mBoxMax.
    EGenericObject* Sunk(int32_t id, float x, float y, const char16_t* name = u"") {
        auto* o = new EGenericObject(kActorObject, false);
        o->mID = id;
        scene->get()->AddActor(o, false);
        o->SetName(BLWString(name));
        o->mEntity = MakeEntity(VisVector_cl(-20, -20, -300), VisVector_cl(20, 20, -250));
        o->SetPosition(x, y, 0);
        o->UpdateBounds();
        o->Show();
        scene->get()->GetGrid().AddActor(o);
        return o;
    }
    // Updates the action list until it is empty and returns how many updates that took, or -1 when
    // the limit is reached. A result of 1 means that the first update already finished everything.
    int Run(EGenericObject* o, int limit = 5000) {
        for (int i = 1; i <= limit; ++i) {
            o->GetActionList()->Update();
            if (!o->HasActions()) return i;
        }
        return -1;
    }
    // Walks all game objects of the scene; the dynamic_cast leaves out those that are not generic
    // objects and so have no name to compare.
    int CountNamed(const char16_t* name) {
        int n = 0;
        for (auto* node = scene->get()->mGameObjects.First(); node;
             node = scene->get()->mGameObjects.Next(node))
            if (auto* o = dynamic_cast<EGenericObject*>(node->GetValue());
                o && o->GetName().Compare(name) == 0)
                ++n;
        return n;
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    // One entry per request, the operation and the file separated by a space, in the order they
    // were made.
    std::vector<std::string> sounds;
};

TEST_F(BoatsTest, ADiverStaysUnderWaterForHisTime) {
    Water();
    EPerson* diver = Diver();
    auto* dive = static_cast<EActionDive*>(diver->PushActionDive(kPushAppend, 10.0f));
    ASSERT_NE(dive, nullptr);
    // Once begun, a dive is not to be broken off by another order.
    EXPECT_FALSE(dive->mInterruptible);
    diver->GetActionList()->Update();
    EXPECT_EQ(dive->mStep, EActionDive::kGoingDown);
    EXPECT_EQ(std::string(diver->mAnimationName.GetText()), "diverdown");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "PlaySample3d mod:Audio/FX/misc/godown01.wav");
    EXPECT_FALSE(diver->AreCommandsEnabled());
    // The first update started the way down with its animation and sound; the second already takes
    // him under and hides him.
    diver->GetActionList()->Update();
    EXPECT_EQ(dive->mStep, EActionDive::kUnderWater);
    EXPECT_TRUE(diver->mHidden);
    // Number of updates that cover 10 s, rounded up. The small subtraction absorbs float error: a
    // quotient of 100.00001 gives 100 updates and not 101.
    const int under = int(std::ceil(10.0f / EAction::GetTickLength() - 1e-3f));
    // One update fewer than needed must leave him under water; the update after the loop is the
    // one that brings him up.
    for (int i = 1; i < under; ++i) {
        diver->GetActionList()->Update();
        ASSERT_EQ(dive->mStep, EActionDive::kUnderWater) << i;
    }
    diver->GetActionList()->Update();
    EXPECT_EQ(dive->mStep, EActionDive::kComingUp);
    EXPECT_FALSE(diver->mHidden);
    EXPECT_EQ(std::string(diver->mAnimationName.GetText()), "diverup");
    EXPECT_EQ(Run(diver), 1);
    EXPECT_TRUE(diver->AreCommandsEnabled());
}

TEST_F(BoatsTest, ADiverOutOfTheWaterOrAwayFromADivingAreaEndsAtOnce) {
    EPerson* diver = Diver();
    ASSERT_NE(diver->PushActionDive(kPushAppend, 10.0f), nullptr);
    // Both conditions are tested separately: here he is in deep water but no area exists yet, and
    // after Water() the area exists but he is not in deep water. Each time the dive ends in its
    // first update.
    EXPECT_EQ(Run(diver), 1) << "no area";
    Water();
    diver->mInDeepWater = false;
    ASSERT_NE(diver->PushActionDive(kPushAppend, 10.0f), nullptr);
    EXPECT_EQ(Run(diver), 1) << "not swimming";
    // No sound was requested, so neither dive got as far as going down.
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(AddVehicle(VProto(0), 40)->PushActionDive(kPushAppend, 1.0f), nullptr) << "no person";
}

TEST_F(BoatsTest, ADrownedHiddenPersonIsBroughtUpAndLiftedAtOnce) {
    Water();
    EPerson* diver = Diver();
    EPerson* drowned = Person(102, 600, 600, {}, {}, EPerson::kRoleCivilian);
    drowned->AddFlags(EGenericObject::kFlagHidden);
    // Half a second under water keeps the loop below short. What was found is read once he starts
    // to come up.
    auto* dive = static_cast<EActionDive*>(diver->PushActionDive(kPushAppend, 0.5f));
    while (dive->mStep != EActionDive::kComingUp) diver->GetActionList()->Update();
    EXPECT_EQ(dive->mFoundId, 102);
    // A found person is not marked: the id of the buoy stays at -1.
    EXPECT_EQ(dive->mBuoyId, -1);
    // This update ends the way up, shows the drowned person again and makes the lift the diver's
    // current action.
    diver->GetActionList()->Update();
    EXPECT_FALSE(drowned->mObjectFlags & EGenericObject::kFlagHidden);
    EXPECT_TRUE(diver->IsCurrentAction("EActionLiftPerson"));
}

// A swimmer the current carries along a path (his walk on it in his own list) is out of
// it for good once a diver has him in tow: neither the path nor the walk on it is left,
// and a lift without a path leaves the person's own actions alone.
TEST_F(BoatsTest, ASwimmerTakenInTowByADiverLeavesTheCurrentForGood) {
    Water();
    EPath* current = scene->get()->CreatePath();
    current->mPoints.AddPoint(500, 500, 0, false);
    current->mPoints.AddPoint(900, 500, 0, false);
    current->RebuildNodeSets();
    struct Case {
        const char* what;
        bool onPath;
    };
    for (const Case& c : {Case{"drifting", true}, Case{"not drifting", false}}) {
        SCOPED_TRACE(c.what);
        // Both cases run in the same scene, so each uses its own ids: 201 and 202 for the drifting
        // swimmer, 211 and 212 for the other.
        EPerson* diver = Person(c.onPath ? 201 : 211, 500, 500, {"Dive"}, {"swimperson"});
        diver->mInDeepWater = true;
        EPerson* swimmer = Person(c.onPath ? 202 : 212, 520, 500, {}, {}, EPerson::kRoleDrowning);
        swimmer->mLifeState = EPerson::kInjured;
        swimmer->mInDeepWater = true;
        if (c.onPath) {
            // The drift has two parts that must both go: the path set on the person and the walk
            // along it in his action list.
            swimmer->SetPath(current, true, 15.0f, false);
            ASSERT_EQ(swimmer->mPath, current);
            ASSERT_NE(swimmer->PushActionMoveAlongPath(kPushAppend, current, true), nullptr);
        } else {
            // The control case: this wait has nothing to do with a current and must still be in
            // the list after the lift.
            ASSERT_NE(swimmer->PushActionWait(kPushAppend, 30.0f), nullptr);
        }
        ASSERT_NE(diver->PushActionLiftPerson(kPushAppend, swimmer), nullptr);
        // Run gives -1 if the lift is not done within 50 updates, so a positive result means it
        // ended in time.
        EXPECT_GT(Run(diver, 50), 0);
        EXPECT_EQ(diver->mCarriedPersonId, swimmer->GetID());
        EXPECT_EQ(swimmer->mHolderId, diver->GetID());
        // Being taken in tow also turns the drowning role into a civilian one.
        EXPECT_EQ(swimmer->GetRoleType(), EPerson::kRoleCivilian);
        EXPECT_EQ(swimmer->mPath, nullptr);
        EXPECT_EQ(swimmer->HasActions(), !c.onPath) << "the walk along the current is left, nothing else";
    }
}

TEST_F(BoatsTest, ASunkenObjectGetsOneBuoyAndAnAreaWithABuoyNone) {
    // The buoy's prototype is created before the dive, so that a buoy can be made from it.
    ASSERT_NE(GetPrototypeManager()->CreatePrototype(0, u"Misc",
                                                     BLWString(u"mod:Prototypes/Objects/Misc/buoy01.q4p")),
              nullptr);
    EVirtualObject* water = Water();
    EPerson* diver = Diver();
    EGenericObject* wreck = Sunk(103, 300, 300);
    // Refresh collects the objects inside the area into mInside; the wreck has to be listed there
    // although its box lies far below its origin.
    ASSERT_TRUE(water->Refresh(kActorObject | kActorVehicle | kActorPerson));
    EXPECT_NE(std::find(water->mInside.begin(), water->mInside.end(), wreck), water->mInside.end());
    // The buoy collides twice on its way up.
    int collisions = 2;
    // The count drops with every query: 2 and 1 report a collision, 0 and everything below report
    // free space. The buoy is thus blocked exactly twice.
    router->collision = [&](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) {
        return collisions-- > 0;
    };
    auto* dive = static_cast<EActionDive*>(diver->PushActionDive(kPushAppend, 0.5f));
    ASSERT_NE(dive, nullptr);
    EXPECT_LE(wreck->mBoxMax.z, -250.0f);
    EXPECT_GE(wreck->mBoxMax.z, -300.0f);
    while (dive->mStep != EActionDive::kComingUp) diver->GetActionList()->Update();
    EXPECT_EQ(dive->mFoundId, 103);
    ASSERT_NE(dive->mBuoyId, -1);
    EGenericObject* buoy = scene->get()->FindObject(dive->mBuoyId);
    ASSERT_NE(buoy, nullptr);
    Run(diver);
    EXPECT_EQ(CountNamed(u"fgrr_signal"), 1);
    // The wreck carries this flag once its buoy is placed.
    EXPECT_TRUE(wreck->mObjectFlags & 2048);
    // It starts on the wreck's top, its own height up, and rose twice by 5.
    const float top = -250.0f + (buoy->mBoxMax.z - buoy->mBoxMin.z);
    EXPECT_EQ(buoy->GetLogicalPosition().z, top + 10.0f);
    EXPECT_EQ(buoy->mAnchorPosition.x, 300.0f);
    // One console line is written per collision, with the height after that rise: for a top of
    // -210 these are -205 and -200.
    for (int rise : {5, 10}) {
        char line[64];
        std::snprintf(line, sizeof line, "DIVE: Buoy is in collision!!!! : %d", int(top) + rise);
        EXPECT_TRUE(BoatsConsoleHas(line)) << line;
    }

    // Again: the buoy marks the area, nothing is found.
    // Hidden under water he was out of it; the step's placement, once he is up and shown,
    // finds him in the water again.
    diver->UpdateInWater();
    ASSERT_TRUE(diver->mInDeepWater);
    auto* again = static_cast<EActionDive*>(diver->PushActionDive(kPushAppend, 0.5f));
    ASSERT_NE(again, nullptr);
    while (again->mStep != EActionDive::kComingUp) diver->GetActionList()->Update();
    EXPECT_EQ(again->mFoundId, -1);
    EXPECT_EQ(again->mBuoyId, -1);
    Run(diver);
    // Still the single buoy of the first dive.
    EXPECT_EQ(CountNamed(u"fgrr_signal"), 1);
}

TEST_F(BoatsTest, TheDiveSavedFormRoundTrips) {
    EPerson* diver = Diver();
    EActionDive dive;
    // Init is called directly, without an action list, so the fields can be set freely before
    // saving.
    ASSERT_TRUE(dive.Init(diver, 7.5f));
    dive.mStep = EActionDive::kUnderWater;
    dive.mTimer = 2.0f;
    dive.mFoundId = 4;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(dive.SerializeTo(out)); });
    // The base class part is stored alone to learn its length. The dive adds six values of 4 bytes
    // and one single byte, 25 bytes in all.
    const std::vector<uint8_t> base =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(dive.EAction::SerializeTo(out)); });
    EXPECT_EQ(bytes.size() - base.size(), 4u * 6u + 1u);
    EActionDive back;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }));
    EXPECT_EQ(back.mDuration, 7.5f);
    EXPECT_EQ(back.mTimer, 2.0f);
    EXPECT_EQ(back.mFoundId, 4);
    // Storing the loaded dive again must give the same bytes, which also covers the saved fields
    // not compared one by one above.
    EXPECT_EQ(worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(back.SerializeTo(out)); }), bytes);
    // Writing a step of -1 or 4 succeeds, but reading it back must fail, so a damaged save cannot
    // put the dive into an unknown step.
    for (int32_t step : {-1, 4}) {
        dive.mStep = step;
        const std::vector<uint8_t> bad =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(dive.SerializeTo(out)); });
        EActionDive refused;
        EXPECT_FALSE(worldtest::ReadStored(bad, [&](EArchive& in) { return refused.SerializeFrom(in); }))
            << step;
    }
    // Cuts the dive's own part at every length from 0 to 24 bytes; each shortened form must be
    // refused.
    for (size_t cut = base.size(); cut < bytes.size(); ++cut) {
        EActionDive refused;
        EXPECT_FALSE(worldtest::ReadStored(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut),
                                           [&](EArchive& in) { return refused.SerializeFrom(in); }));
    }
}

// Adds a boat with room for four passengers and four transported persons, and a large landing
// stage within reach.
class EmptyBoatTest : public BoatsTest {
protected:
    void SetUp() override {
        BoatsTest::SetUp();
        EPrototypeVehicle* proto = VProto(12, 4, 4);
        boat = AddVehicle(proto, 50);
        boat->SetPassengerCapacity(4, true);
        boat->SetTransportCapacity(4, true);
        stage = static_cast<EWaitingPoint*>(scene->get()->AddActor(new EWaitingPoint(), false));
        stage->mKind = EWaitingPoint::kLargeLandingStage;
        // Centre 100, direction +x and radius 500 fix the landing spot: 0.8 * 500 = 400 back from
        // the centre gives x = -300. Rebuild comes after all fields are set.
        stage->mCenter = VisVector_cl(100, 0, 0, 1);
        stage->mDirection = VisVector_cl(1, 0, 0, 1);
        stage->mRadius = 500.0f;
        stage->Rebuild();
    }
    // Creates a person with id 200 + number and puts him on a transport place or a passenger seat.
    // Number 3, for instance, becomes id 203, which the mission log later shows.
    EPerson* Aboard(int32_t number, bool transport, std::initializer_list<const char*> commands = {},
                    std::initializer_list<const char*> animations = {}) {
        EPerson* p = Person(200 + number, 0, 0, commands, animations);
        if (transport)
            boat->AddTransport(p);
        else
            boat->AddPassenger(p);
        return p;
    }
    EVehicle* boat = nullptr;
    EWaitingPoint* stage = nullptr;
};

// Mission that notes the ids of the persons reported as unloaded from a boat, in order.
class UnloadLog : public EMission {
public:
    void OnPersonUnloadedFromBoat(EPerson* p) override { unloaded.push_back(p->mID); }
    std::vector<int32_t> unloaded;
};

TEST_F(EmptyBoatTest, PassengersGoAshoreUntilOneFindsNoRoom) {
    // Checks the preconditions first: without this vehicle kind or a stage in reach, the test
    // would fail for another reason than the unloading.
    ASSERT_NE(dynamic_cast<EVehicleKindFMB*>(boat->GetKind()), nullptr);
    ASSERT_NE(dynamic_cast<EVehicleKindFMB*>(boat->GetKind())->FindLandingStage(), nullptr);
    EPerson* a = Aboard(1, false);
    EPerson* b = Aboard(2, false);
    EPerson* c = Aboard(3, false);
    EPerson* d = Aboard(4, false);
    int tries = 0;
    // The first two searches succeed and later ones fail, so a and b get ashore while c and d keep
    // their seats.
    router->freePosition = [&](Actor*, VisVector_cl& at) {
        EXPECT_NEAR(at.x, -300.0f, 1e-3f) << "0.8 of the radius back from the stage";
        return ++tries <= 2;
    };
    ASSERT_NE(boat->PushActionEmptyBoat(kPushAppend), nullptr);
    // All passengers are handled within a single update.
    EXPECT_EQ(Run(boat), 1);
    EXPECT_EQ(boat->GetPassengerSeat(a), -1);
    EXPECT_EQ(boat->GetPassengerSeat(b), -1);
    EXPECT_NE(boat->GetPassengerSeat(c), -1);
    EXPECT_NE(boat->GetPassengerSeat(d), -1);
    EXPECT_FALSE(a->mHidden);
    EXPECT_TRUE(BoatsConsoleHas("no free position found to leave boat"));
    EXPECT_TRUE(BoatsConsoleHas("EmptyBoat: Removed Passenger."));
}

TEST_F(EmptyBoatTest, TheHandlersDogAndTheCarriedPersonsGoAshore) {
    UnloadLog log;
    // The log is a local object, so it is unset again at the end of the test before it goes out of
    // scope.
    SetRunningMission(&log);
    EPerson* handler = Aboard(1, false, {"CallDog"});
    // The dog, known by its bark animation, travels as a transport and not as a passenger. It
    // leaves with the handler, whose CallDog command lets him lead it.
    EPerson* dog = Aboard(2, true, {}, {"bark"});
    EPerson* rescued = Aboard(3, true);
    ASSERT_NE(boat->PushActionEmptyBoat(kPushAppend), nullptr);
    EXPECT_EQ(Run(boat), 1);
    EXPECT_EQ(handler->mLedObjectId, dog->mID);
    EXPECT_TRUE(dog->IsSeatedInVehicle()) << "kept by the handler";
    EXPECT_FALSE(dog->mHidden);
    EXPECT_EQ(boat->GetTransportCount(), 0);
    EXPECT_FALSE(rescued->mHidden);
    // Only the rescued person is reported to the mission; the handler and the dog are not.
    EXPECT_EQ(log.unloaded, std::vector<int32_t>{203});
    SetRunningMission(nullptr);
}

TEST_F(EmptyBoatTest, AwayFromALandingStageNothingHappens) {
    EPerson* a = Aboard(1, false);
    // With a radius of 500, a stage centred at x = 5000 no longer reaches the boat. The action
    // still ends in one update, and the passenger keeps his seat.
    stage->mCenter = VisVector_cl(5000, 0, 0, 1);
    ASSERT_NE(boat->PushActionEmptyBoat(kPushAppend), nullptr);
    EXPECT_EQ(Run(boat), 1);
    EXPECT_NE(boat->GetPassengerSeat(a), -1);
}

// The time source is set as a plain function, which cannot capture a variable, so the test's time
// lives at file level.
float s_boatsClock = 0.0f;
float BoatsClock() {
    return s_boatsClock;
}

TEST_F(EmptyBoatTest, TheNoRoomHintPlaysAtMostOnceInTenSeconds) {
    UnloadLog log;
    SetRunningMission(&log);
    Game::SetTimeSource(&BoatsClock);
    Supervisor::Clear();
    router->freePosition = [](Actor*, VisVector_cl&) { return false; };
    EPerson* stuck = Aboard(3, true);
    std::vector<int> hintsAfter;
    // The hint plays at 0 s, is held back at 5 s, plays again at 10.5 s and is held back at 13 s,
    // just 2.5 s after the second. Floats near 1.0e6 are 0.0625 apart, so these offsets stay
    // exact.
    for (float t : {1.0e6f, 1.0e6f + 5.0f, 1.0e6f + 10.5f, 1.0e6f + 13.0f}) {
        s_boatsClock = t;
        ASSERT_NE(boat->PushActionEmptyBoat(kPushAppend), nullptr);
        Run(boat);
        int hints = 0;
        // The queue is not emptied between rounds, so the counts add up: 1, 1, 2, 2.
        for (const SupervisorMessage& m : Supervisor::GetQueue())
            hints += m.mName.Compare(u"NO_FREE_POSITION_AT_LANDINGSTAGE") == 0;
        hintsAfter.push_back(hints);
    }
    EXPECT_EQ(hintsAfter, (std::vector<int>{1, 1, 2, 2}));
    EXPECT_TRUE(stuck->mHidden) << "still in the boat";
    EXPECT_EQ(boat->GetTransportCount(), 1);
    EXPECT_TRUE(BoatsConsoleHas("no free position found to leave boat"));
    // Queue, time source and mission are shared beyond this test, so they are reset for the tests
    // that follow.
    Supervisor::Clear();
    Game::SetTimeSource(nullptr);
    SetRunningMission(nullptr);
}

} // namespace
