// Rope work from the rescue helicopters: the 100 limit to the drop point, the one person
// the winch takes down (and the mission told of him), the stretcher load set down, the lift
// only over the victim, and the winch started again after loading; the reserved value of
// the lift's stored form only from archive version 274.

#include "Game/actions/rescue/Ropes.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "tests/Game/world/worldarchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// Stands in for the running mission and keeps the identifier of each person it is told of, in
// order. Comparing the whole list shows who was reported and also that nobody was reported twice.
class RopeLog : public EMission {
public:
    void OnPersonLetDownByRope(EPerson* p) override { letDown.push_back(p->mID); }
    std::vector<int32_t> letDown;
};

class RopesTest : public VehicleTest {
protected:
    // The base fixture is set up first, as the game and the vehicles are built on it. With no test
    // maker set, a vehicle gets its real kind, which the dynamic casts to the helicopter kinds
    // below rely on.
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        StartGame();
        game->MakeCurrent();
        // The fake router installs itself in its constructor. By its defaults nothing is in the
        // way and every asked position is free, so no map decides the outcome.
        router = std::make_unique<actiontest::FakeRouter>();
        // Each sound request becomes one string, the operation, a blank and the file, and the
        // tests compare against that exact form. The observer captures this fixture, so it must
        // not stay installed after it.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
    }
    // The observer goes first because it points into this fixture. The router goes before the base
    // is torn down, since its destructor hands the owner pointers it has stored to CancelSearch.
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        router.reset();
        SetRunningMission(nullptr);
        VehicleTest::TearDown();
    }
    // The code decides the vehicle kind and with it whether rope work is possible. The helicopter
    // hangs at height 1000 over the origin, so a distance to a drop point or victim on the x axis
    // is simply its x. A second helicopter in one test needs its own identifier.
    EVehicle* Heli(int32_t code, int32_t id = 40) {
        EVehicle* heli = AddVehicle(VProto(code, 2, 2), id, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        heli->SetPassengerCapacity(2, true);
        heli->SetTransportCapacity(2, true);
        heli->SetPosition(0, 0, 1000);
        return heli;
    }
    // The person starts at the helicopter's height, so a height near 0 later can only come from
    // being let down.
    EPerson* Aboard(EVehicle* heli, int32_t id) {
        EPerson* p = Add(Proto(EPerson::kRoleCivilian), id);
        p->SetPosition(0, 0, 1000);
        heli->AddTransport(p);
        return p;
    }
    // The helicopter's steps, its ropes first, until its list is empty; the steps taken.
    int Fly(EVehicle* heli, int limit = 5000) {
        // A result of 1 means the order was given up or done in its first step, which the tests
        // use to recognise a refusal. A larger number means that real work took place.
        for (int i = 1; i <= limit; ++i) {
            heli->GetKind()->Update();
            heli->GetActionList()->Update();
            if (!heli->HasActions()) return i;
        }
        // The list never emptied within the limit. Tests that expect the work to end therefore ask
        // for a result above 0.
        return -1;
    }

    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::string> sounds;
};

TEST_F(RopesTest, TheDropPointMustLieWithin100) {
    EVehicle* heli = Heli(22);
    // The helicopter is at x 0, so x is the distance itself: 101 is refused and exactly 100 is
    // still accepted. The list is cleared on each pass so that the second case does not queue
    // behind the first.
    for (auto [x, goesOn] : {std::pair{101.0f, false}, {100.0f, true}}) {
        heli->ClearActions();
        ASSERT_NE(heli->PushActionLetDownOnRope(kPushAppend, x, 0, 0), nullptr);
        // The wait behind the rope order shows how far a refusal reaches. At 101 the list is empty
        // after one update, so the waiting order was dropped together with the let-down.
        heli->PushActionWait(kPushAppend, 5.0f);
        heli->GetActionList()->Update();
        EXPECT_EQ(heli->IsCurrentAction("EActionLetDownOnRope"), goesOn) << x;
        EXPECT_EQ(heli->HasActions(), goesOn) << x;
    }
    heli->ClearActions();
    // This one hovers right above its drop point, distance 0, so only its kind can be the reason
    // for giving up.
    EVehicle* plain = Heli(16, 41);
    ASSERT_NE(plain->PushActionLetDownOnRope(kPushAppend, 0, 0, 0), nullptr);
    EXPECT_EQ(Fly(plain), 1) << "no rescue helicopter";
}

TEST_F(RopesTest, TheRopeHelicopterLetsDownOnlyItsOnePersonAndTellsTheMission) {
    RopeLog log;
    SetRunningMission(&log);
    EVehicle* heli = Heli(102);
    EPerson* a = Aboard(heli, 11);
    EPerson* b = Aboard(heli, 12);
    ASSERT_NE(heli->PushActionLetDownOnRope(kPushAppend, 0, 0, 0), nullptr);
    // With two aboard and nobody on the stretcher the action has no single person to take, so it
    // ends in the first step and both stay aboard for the next part.
    EXPECT_EQ(Fly(heli), 1) << "two aboard and no stretcher load";

    heli->RemoveTransport(b);
    ASSERT_NE(heli->PushActionLetDownOnRope(kPushAppend, 0, 0, 0), nullptr);
    // Two updates of the list alone bring the action past its start, where it takes the commands
    // away. They must be given back at the end, which is checked after the flight.
    heli->GetActionList()->Update();
    heli->GetActionList()->Update();
    EXPECT_FALSE(heli->AreCommandsEnabled()) << "while the rope works";
    EXPECT_GT(Fly(heli), 0);
    EXPECT_EQ(log.letDown, std::vector<int32_t>{11});
    EXPECT_EQ(heli->GetTransportCount(), 0);
    EXPECT_NEAR(a->GetLogicalPosition().z, 0.0f, 1.0f) << "on the floor";
    EXPECT_TRUE(heli->AreCommandsEnabled());
    int winches = 0;
    // Only an exact match counts, so other sounds are ignored. One start is expected for the whole
    // job.
    for (const std::string& s : sounds) winches += s == "PlaySample3dLocal mod:Audio/FX/Vehicles/winch01.wav";
    EXPECT_EQ(winches, 1);
}

TEST_F(RopesTest, TheStretcherLoadIsSetDownAtTheDropPoint) {
    EVehicle* heli = Heli(22);
    auto* kind = dynamic_cast<EVehicleKindHelicopter*>(heli->GetKind());
    ASSERT_NE(kind, nullptr);
    EPerson* hurt = Aboard(heli, 11);
    hurt->Hide();
    // He is both in the transport list and the stretcher load. The action has to undo both, so the
    // rope load and the transport count are checked separately afterwards.
    kind->SetStretcherPerson(hurt);
    // The point lies 50 away from the helicopter but inside the limit of 100. Ending at x 50 and
    // not at 0 shows that he is placed at the drop point, not straight below the helicopter.
    ASSERT_NE(heli->PushActionLetDownOnRope(kPushAppend, 50, 0, 0), nullptr);
    EXPECT_GT(Fly(heli), 0);
    EXPECT_FALSE(hurt->mHidden);
    EXPECT_FALSE(kind->HasRopeLoad());
    EXPECT_EQ(heli->GetTransportCount(), 0);
    EXPECT_NEAR(hurt->GetLogicalPosition().x, 50.0f, 1e-3f);
}

TEST_F(RopesTest, TheLiftNeedsTheHelicopterOverTheVictim) {
    EVehicle* heli = Heli(102);
    EPerson* victim = Add(Proto(EPerson::kRoleCivilian), 11);
    // Apart by the reach and both radii, and one more.
    const float apart = 30.0f + heli->GetRadius() + victim->GetRadius();
    // With radii of 200 and 50, for example, the limit would be 280: a victim at 281 is refused in
    // the first step and one at 280 is lifted.
    victim->SetPosition(apart + 1.0f, 0, 0);
    ASSERT_NE(heli->PushActionLiftWithRope(kPushAppend, victim), nullptr);
    EXPECT_EQ(Fly(heli), 1);
    // The refusal has to come before the winch is started, otherwise its sound would be in the
    // log.
    for (const std::string& s : sounds) EXPECT_EQ(s.find("winch"), std::string::npos) << s;

    victim->SetPosition(apart, 0, 0);
    ASSERT_NE(heli->PushActionLiftWithRope(kPushAppend, victim), nullptr);
    EXPECT_GT(Fly(heli), 1);
    EXPECT_EQ(heli->GetTransportCount(), 1) << "aboard";
    EXPECT_TRUE(victim->mHidden);
    EXPECT_TRUE(heli->AreCommandsEnabled());
    // Without a victim the push itself returns null and nothing is queued, unlike the victim out
    // of reach, whose order is accepted and then given up.
    EXPECT_EQ(heli->PushActionLiftWithRope(kPushAppend, nullptr), nullptr);
}

TEST_F(RopesTest, ALoadedLiftStartsTheWinchAgainAndReadsTheReservedValueFrom274) {
    EVehicle* heli = Heli(102);
    EPerson* victim = Add(Proto(EPerson::kRoleCivilian), 11);
    EActionLiftWithRope lift;
    ASSERT_TRUE(lift.Init(heli, victim));
    lift.mStep = 14;
    lift.mWinchSound = 9; // the playing game's sound
    lift.mReservedValue = 5;
    const std::vector<uint8_t> bytes =
        worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(lift.SerializeTo(out)); });
    // The made-up sound number is taken out again and the log emptied, so that the one sound
    // counted below comes from loading.
    lift.mWinchSound = 0;
    sounds.clear();
    EActionLiftWithRope back;
    // This action is never pushed onto a helicopter, so its owner is set by hand for the winch
    // sound it starts while being read.
    back.mOwner = heli;
    ASSERT_TRUE(worldtest::ReadStored(bytes, [&](EArchive& in) {
        in.SetVersion(EActionLiftWithRope::kReservedValueVersion);
        return back.SerializeFrom(in);
    }));
    EXPECT_EQ(back.mStep, 14);
    EXPECT_EQ(back.mReservedValue, 5);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "PlaySample3dLocal mod:Audio/FX/Vehicles/winch01.wav");
    back.mWinchSound = 0;

    // An older archive has no reserved value.
    const std::vector<uint8_t> older(bytes.begin(), bytes.end() - 4);
    EActionLiftWithRope old;
    ASSERT_TRUE(worldtest::ReadStored(older, [&](EArchive& in) {
        in.SetVersion(EActionLiftWithRope::kReservedValueVersion - 1);
        return old.SerializeFrom(in);
    }));
    EXPECT_EQ(old.mReservedValue, 0);
    old.mWinchSound = 0;
    EActionLiftWithRope cut;
    EXPECT_FALSE(worldtest::ReadStored(older, [&](EArchive& in) {
        in.SetVersion(EActionLiftWithRope::kReservedValueVersion);
        return cut.SerializeFrom(in);
    }));
    cut.mWinchSound = 0;
}

// A saved step outside the sequence is refused (the helicopter would stay without
// orders), and the saved winch sound is not taken over.
template <typename T>
void RopesExpectStepRange(EGenericObject* heli, int32_t low, int32_t high) {
    // Both ends of the range and their outer neighbours are tried. For 0 to 11 these are -1, 0, 11
    // and 12, of which only 0 and 11 may load.
    for (int32_t step : {low - 1, low, high, high + 1}) {
        T saved;
        saved.Init(heli);
        saved.mStep = step;
        saved.mWinchSound = 0;
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(saved.SerializeTo(out)); });
        T back;
        EXPECT_EQ(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }),
                  step >= low && step <= high)
            << T::kClassName << " " << step;
        EXPECT_EQ(back.mWinchSound, 0);
    }
}

TEST_F(RopesTest, AStepOutsideTheSequenceIsRefusedOnLoading) {
    EVehicle* heli = Heli(102);
    // The helper calls Init with the helicopter alone, while this action also wants a drop point.
    // The wrapper supplies the origin and leaves the stored form as it is.
    struct OnRope : EActionLetDownOnRope {
        bool Init(EGenericObject* o) override { return EActionLetDownOnRope::Init(o, 0, 0, 0); }
    };
    RopesExpectStepRange<OnRope>(heli, 0, 11);
    RopesExpectStepRange<EActionLetDownEngineer>(heli, 1, 10);
    RopesExpectStepRange<EActionLetDownPolice>(heli, 0, 5);
    EPerson* victim = Add(Proto(EPerson::kRoleCivilian), 11);
    // The lift cannot go through the helper because its Init needs a victim. Here just the values
    // beyond the ends are tried; a step inside the range, 14, is loaded in the test above.
    for (int32_t step : {-1, 19}) {
        EActionLiftWithRope lift;
        ASSERT_TRUE(lift.Init(heli, victim));
        lift.mStep = step;
        const std::vector<uint8_t> bytes =
            worldtest::StoredBytes([&](EArchive& out) { EXPECT_TRUE(lift.SerializeTo(out)); });
        EActionLiftWithRope back;
        EXPECT_FALSE(worldtest::ReadStored(bytes, [&](EArchive& in) { return back.SerializeFrom(in); }))
            << step;
    }
}

TEST_F(RopesTest, FivePoliceGoDownOneByOneAndEachStepsAsideForTheNext) {
    EVehicle* heli = AddVehicle(VProto(301, 5), 40, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    heli->SetPassengerCapacity(5, true);
    heli->SetPosition(0, 0, 1000);
    ASSERT_NE(dynamic_cast<EVehicleKindSEKHC*>(heli->GetKind()), nullptr);
    std::vector<EPerson*> police;
    for (int32_t id = 11; id <= 15; ++id) {
        EPerson* p = Add(Proto(EPerson::kRoleSquad), id);
        p->SetPosition(0, 0, 1000);
        ASSERT_TRUE(heli->AddPassenger(p));
        police.push_back(p);
    }
    // The pointer is kept to watch the steps from outside. It is good only while the order is in
    // the list, which is why the loop leaves as soon as the list is empty, before reading the step
    // again.
    auto* down = static_cast<EActionLetDownPolice*>(heli->PushActionLetDownPolice(kPushAppend));
    ASSERT_NE(down, nullptr);
    std::vector<int32_t> order;
    int closedWithAboard = -1;
    for (int i = 0; i < 20000 && heli->HasActions(); ++i) {
        const int before = down->mStep;
        heli->GetKind()->Update();
        heli->GetActionList()->Update();
        if (!heli->HasActions()) break;
        // The change from step 1 to 2 happens once per man and the action then holds his
        // identifier, so the collected list is the order of descent.
        if (before == 1 && down->mStep == 2) order.push_back(down->mPersonId);
        // Stays -1 if the door never closes, so the check for 0 also proves that this step was
        // reached.
        if (before == 3 && down->mStep == 4) closedWithAboard = heli->GetPassengerCount();
    }
    EXPECT_FALSE(heli->HasActions());
    EXPECT_EQ(order, (std::vector<int32_t>{11, 12, 13, 14, 15}));
    EXPECT_EQ(closedWithAboard, 0) << "the door closes after the last";
    for (size_t i = 0; i < police.size(); ++i) {
        // With five men, indexes 0 to 3 still have an order to walk aside, while index 4 has
        // nobody behind him and stays where he landed.
        EXPECT_EQ(police[i]->HasActions(), i + 1 < police.size()) << "walks aside while others follow: " << i;
        EXPECT_EQ(police[i]->mSpecialMoveCounter, 0) << i;
        EXPECT_LT(police[i]->GetLogicalPosition().z, 100.0f) << "down by the rope: " << i;
    }
    EXPECT_TRUE(heli->AreCommandsEnabled());
}

TEST_F(RopesTest, TheEngineerGoesDownAndAHelicopterWithoutOneWaits) {
    EVehicle* heli = Heli(102);
    EPerson* pilot = Add(Proto(EPerson::kRoleSquad), 11);
    heli->AddPassenger(pilot);
    ASSERT_NE(heli->PushActionLetDownEngineer(kPushAppend), nullptr);
    // The pilot lacks the Repair ability and does not count as an engineer. The order neither
    // takes him nor gives up, unlike the other refusals here that end in the first step.
    for (int i = 0; i < 200; ++i) {
        heli->GetKind()->Update();
        heli->GetActionList()->Update();
    }
    EXPECT_TRUE(heli->IsCurrentAction("EActionLetDownEngineer")) << "no engineer aboard: it waits";
    EXPECT_NE(heli->GetPassengerSeat(pilot), -1);

    EPerson* engineer = Add(Proto(EPerson::kRoleSquad, {"Repair"}), 12);
    // The engineer boards while the old order is still waiting, and that same order then carries
    // on to its end without being given again.
    heli->AddPassenger(engineer);
    EXPECT_GT(Fly(heli), 0);
    EXPECT_EQ(heli->GetPassengerSeat(engineer), -1);
    EXPECT_NE(heli->GetPassengerSeat(pilot), -1);
    EXPECT_EQ(engineer->mSpecialMoveCounter, 0);
    EXPECT_TRUE(engineer->AreCommandsEnabled());
    EXPECT_TRUE(heli->AreCommandsEnabled());
    EXPECT_LT(engineer->GetLogicalPosition().z, 500.0f) << "down on the winch rope";
}

} // namespace
