// The drones: the small sway only while standing in the air, the police drone's flags,
// search value and flying sound by its actions, the fire drone's scan markers, and the
// saved and network forms.

#include "Game/actions/rescue/Loading.h"
#include "Game/actions/units/FindGangster.h"
#include "Game/common/memoryarchive.h"
#include "Game/effects/DroneScanEffect.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/scene/scenegrid.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindDrone.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace vehicletest;

namespace {

// Runs real drone controllers inside a started game. Tests queue actions or set fields, call the
// controller's Update by hand and then read its fields, while an observer logs the sound requests
// made on the way.
class DroneTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses(); // installs the drone's reader of its actions
        StartGame();
        game->MakeCurrent();
        // The observer captures this fixture, so TearDown has to remove it before the fixture goes
        // away. An entry is the operation, a space and the file, the form Plays compares with.
        ESoundPlayer::SetRequestObserver([this](const ESoundPlayer::Request& r) {
            sounds.push_back(std::string(r.operation) + " " + r.file.ToNarrow().GetText());
        });
    }
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        // The scan settings outlive a test. Without the reset, the radius one test writes could
        // reach the next.
        DroneScanSettings::Reset();
        VehicleTest::TearDown();
    }
    // Puts the drone at height 400 with its physics active, the state the tests treat as off its
    // carrier. A test with several drones has to pass its own ids, since the default is 40 for
    // each.
    EVehicle* Drone(int32_t code, int32_t id = 40) {
        EVehicle* v = AddVehicle(VProto(code), id, VisVector_cl(-20, -20, 0), VisVector_cl(20, 20, 20));
        v->SetPosition(0, 0, 400);
        v->mPhysicsActive = true;
        return v;
    }
    // Gives nullptr when the controller is of another class.
    template <class Kind>
    static Kind* KindOf(EVehicle* v) {
        return dynamic_cast<Kind*>(v->GetKind());
    }
    // Counts play requests for this one file, matched as a whole string. It does not see whether a
    // sound is still playing or was stopped.
    int Plays() const {
        int n = 0;
        for (const std::string& s : sounds) n += s == "PlaySample3d mod:Audio/FX/Vehicles/sekd_flying.wav";
        return n;
    }

    // Grows over the whole test, so a test clears it just before the update it wants to measure.
    std::vector<std::string> sounds;
};

TEST_F(DroneTest, ADroneSwaysWithinHalfADegreeOnlyWhileStandingInTheAir) {
    for (int32_t code : {303, 411}) {
        EVehicle* v = Drone(code, code);
        auto* kind = KindOf<EVehicleKindDrone>(v);
        ASSERT_NE(kind, nullptr);
        EXPECT_FALSE(kind->IsAircraft()) << "drones are no aircraft";
        int reversals = 0;
        float last = kind->mSwayPitchStep;
        for (int i = 0; i < 300; ++i) {
            kind->Update();
            // The bounds are half a degree plus one step, 0.03 for the pitch and 0.01 for the
            // roll, because the angle may pass the limit by a step before it turns back.
            EXPECT_LE(std::fabs(kind->mSwayPitch), 0.53f) << code;
            EXPECT_LE(std::fabs(kind->mSwayRoll), 0.51f) << code;
            // The step changes only when the sway turns round, so a changed value counts as one
            // reversal.
            reversals += kind->mSwayPitchStep != last;
            last = kind->mSwayPitchStep;
        }
        EXPECT_GE(reversals, 3);
        // The pitch has to be off zero here, or the levelling checked next would prove nothing.
        EXPECT_NE(kind->mSwayPitch, 0.0f);
        v->mNetMoving = true;
        kind->Update();
        EXPECT_EQ(kind->mSwayPitch, 0.0f) << "moving: level at once";
        EXPECT_EQ(kind->mSwayRoll, 0.0f);
        // Movement is switched off again so that only the inactive physics can hold the sway back.
        // In the air this update would already have moved the pitch one step away from 0.
        v->mNetMoving = false;
        v->mPhysicsActive = false;
        kind->Update();
        EXPECT_EQ(kind->mSwayPitch, 0.0f) << "on its carrier";
    }
}

TEST_F(DroneTest, ThePoliceDroneValuesFollowItsSearch) {
    EVehicle* v = Drone(303);
    auto* kind = KindOf<EVehicleKindSEKD>(v);
    kind->Update();
    EXPECT_EQ(kind->mSearchRank, -100000.0f) << "no search";
    EXPECT_FALSE(kind->mSearching);
    EXPECT_EQ(Plays(), 0);
    struct Row {
        uint32_t state;
        bool searching, sound;
        // With a running time of 12 the rank is -12 on the way up and 100 - 12 = 88 once the drone
        // searches or wanders. Both lie far above the -100000 of a drone without a search.
        float rank;
    } rows[] = {{EActionFindGangster::kTakeOff, false, false, -12.0f},
                {EActionFindGangster::kClimbing, false, true, -12.0f},
                {EActionFindGangster::kReachedHeight, false, true, -12.0f},
                {EActionFindGangster::kSearch, true, true, 88.0f},
                {EActionFindGangster::kWander, true, true, 88.0f}};
    for (const Row& row : rows) {
        // The list is emptied first so that the search of the previous row cannot be the one the
        // controller finds.
        v->ClearActions();
        auto* search = new EActionFindGangster();
        search->mState = row.state;
        search->mRunningTime = 12.0f;
        v->GetActionList()->Push(kPushAppend, search);
        // One controller goes through all the rows, so a play request left from an earlier row
        // would hide a silent one.
        sounds.clear();
        kind->Update();
        EXPECT_EQ(kind->mSearching, row.searching) << row.state;
        EXPECT_FALSE(kind->mSearchClosing);
        EXPECT_FLOAT_EQ(kind->mSearchRank, row.rank) << row.state;
        EXPECT_EQ(Plays() > 0, row.sound) << row.state;
    }
    // Without a search: a load-up in its first phases keeps the sound, later ones stop it.
    for (auto [phase, sound] : {std::pair{2, true}, {3, false}}) {
        // Phase 2 comes first, so the drone has been heard when phase 3 is tried. For phase 3 the
        // check is that the update asks for no new play.
        v->ClearActions();
        auto* load = new EActionLoadUpIntoVehicle();
        load->mState = phase;
        v->GetActionList()->Push(kPushAppend, load);
        sounds.clear();
        kind->Update();
        EXPECT_EQ(Plays() > 0, sound) << phase;
    }
}

TEST_F(DroneTest, TheFireDroneMarksPersonsAndFiresWithinItsRadiusWhileIdleInTheAir) {
    EVehicle* v = Drone(411);
    auto* kind = KindOf<EVehicleKindFWD>(v);
    // Reset comes before the first radius query, so that the query answers from the file written
    // here and not from a value read earlier.
    DroneScanSettings::Reset();
    mod.Write("Specs/firedroneeffects.xml", "<effects><general><radar radius=\"10\"/></general></effects>");
    const float r = GetDroneScanRadius();
    // The file says 10 but the radius in use is larger, so the places below are fractions of the
    // queried value and not of 10.
    ASSERT_GT(r, 10.0f);
    // The actor leaves the grid before it moves and enters it again afterwards, so that the grid
    // files it under its new place. The height equals the drone's, which makes the distance to it
    // simply x.
    auto place = [&](EGenericObject* o, float x) {
        scene->get()->GetGrid().RemoveActor(o, true);
        o->SetPosition(x, 0, 400);
        scene->get()->GetGrid().AddActor(o);
    };
    EPerson* near = Add(Proto(EPerson::kRoleCivilian), 11);
    place(near, r * 0.5f);
    EPerson* far = Add(Proto(EPerson::kRoleCivilian), 12);
    place(far, r + 50.0f);
    EVehicle* burning = AddVehicle(VProto(0), 13);
    place(burning, -r * 0.5f);
    burning->mBurning = true;
    EVehicle* cold = AddVehicle(VProto(0), 14);
    // Nearer than the burning vehicle but not on fire, so distance alone must not earn a marker.
    place(cold, -r * 0.4f);
    place(v, 0);

    kind->Update();
    EXPECT_FALSE(kind->mScanning) << "still on its carrier";
    EXPECT_TRUE(kind->GetMarkedIds().empty());
    // Set by hand in place of a take-off. Active physics alone did not start the scan in the
    // update before.
    kind->mFlying = true;
    kind->Update();
    EXPECT_TRUE(kind->mScanning);
    EXPECT_NE(kind->GetOverlay(), nullptr);
    // The vectors are compared in order, so this also fixes that the person comes before the
    // vehicle. The drone itself, id 40, is not listed.
    EXPECT_EQ(kind->GetMarkedIds(), (std::vector<int32_t>{11, 13}));
    EXPECT_GT(Plays(), 0) << "flying";
    place(near, r + 10.0f);
    kind->Update();
    EXPECT_EQ(kind->GetMarkedIds(), (std::vector<int32_t>{13})) << "gone the step it left";
    // A plain wait is enough to count as an order. Vehicle 13 still burns within the radius, so
    // its marker can only go because the drone is no longer idle.
    v->PushActionWait(kPushAppend, 5.0f);
    kind->Update();
    EXPECT_FALSE(kind->mScanning);
    EXPECT_TRUE(kind->GetMarkedIds().empty()) << "an order clears every marker";
}

TEST_F(DroneTest, SavedAndNetworkFormsRoundTripAndEmptyRecordsChangeNothing) {
    EVehicle* police = Drone(303, 40);
    auto* sekd = KindOf<EVehicleKindSEKD>(police);
    EVehicle* fire = Drone(411, 41);
    auto* fwd = KindOf<EVehicleKindFWD>(fire);
    for (EVehicleKindDrone* k :
         {static_cast<EVehicleKindDrone*>(sekd), static_cast<EVehicleKindDrone*>(fwd)}) {
        k->mSwayPitch = 0.2f;
        k->mSwayPitchStep = -0.03f;
        k->mSwayRoll = -0.3f;
        k->mSwayRollStep = -0.01f;
        // A handle other than 0, so that the 0 expected in the copy shows it was dropped on
        // loading.
        k->mFlyingSound = 17;
        k->mFlying = true;
    }
    for (EVehicle* v : {police, fire}) {
        EMemoryArchive out;
        ASSERT_TRUE(v->GetKind()->SerializeTo(out));
        // The copies get ids 50 and 51, clear of the originals 40 and 41 and of the mirror 60
        // below.
        EVehicle* other = Drone(v->GetVehicleType(), v->mID + 10);
        auto* copy = KindOf<EVehicleKindDrone>(other);
        EMemoryArchive in(*out.GetStream());
        sounds.clear();
        ASSERT_TRUE(copy->SerializeFrom(in));
        EXPECT_EQ(copy->mSwayPitch, 0.2f);
        EXPECT_EQ(copy->mSwayPitchStep, -0.03f);
        EXPECT_EQ(copy->mSwayRoll, -0.3f);
        EXPECT_EQ(copy->mSwayRollStep, -0.01f);
        EXPECT_EQ(copy->mFlyingSound, 0) << "the saving run's loop is not this run's: the update starts one";
        EXPECT_EQ(copy->mFlying, v == fire) << "only the fire drone stores its flag";
        EXPECT_TRUE(sounds.empty()) << "no sound started";
        // A single float is less than the four sway values alone need, so the reader has to report
        // failure.
        EMemoryArchive shortened;
        shortened.Write(0.2f);
        EMemoryArchive cut(*shortened.GetStream());
        EXPECT_FALSE(copy->SerializeFrom(cut));
    }

    // Passing 0 as the second argument asks how urgent a change is: 0 for none, 1 for a small one,
    // 2 for a large one. Passing 1 below writes the record.
    auto check = [](EVehicleKind* k) {
        EMemoryArchive probe;
        return k->WriteNetState(probe, 0);
    };
    // The flag was raised for the saved form above and would otherwise count as a change against
    // the state last sent.
    sekd->mFlying = false;
    EXPECT_EQ(check(sekd), 0);
    // A rank 5 away from the unsent state can wait, while 50 away is urgent. The limit lies
    // somewhere between the two.
    sekd->mSearchRank = -100000.0f + 5.0f;
    EXPECT_EQ(check(sekd), 1);
    sekd->mSearchRank = -100000.0f + 50.0f;
    EXPECT_EQ(check(sekd), 2);
    // The rank goes back to its starting value so that the search flag alone accounts for the 2.
    sekd->mSearchRank = -100000.0f;
    sekd->mSearching = true;
    EXPECT_EQ(check(sekd), 2);
    sekd->mSearchRank = 5.0f;
    EMemoryArchive net;
    EXPECT_EQ(sekd->WriteNetState(net, 1), 1);
    auto* mirror = KindOf<EVehicleKindSEKD>(Drone(303, 60));
    {
        EMemoryArchive in(*net.GetStream());
        mirror->ReadNetState(in);
    }
    EXPECT_TRUE(mirror->mSearching);
    EXPECT_EQ(mirror->mSearchRank, 5.0f);
    EMemoryArchive empty;
    // Each false stands for a field that did not change and has no value after it, so four of them
    // make a complete record.
    for (int i = 0; i < 4; ++i) empty.Write(false);
    EMemoryArchive in(*empty.GetStream());
    mirror->ReadNetState(in);
    EXPECT_TRUE(mirror->mSearching) << "all markers false: nothing changes";
    EXPECT_EQ(mirror->mSearchRank, 5.0f);

    fwd->mScanning = true;
    EXPECT_EQ(check(fwd), 2);
}

} // namespace
