// Reinforcement requests and the vehicle services of missions: the firing rule, vehicles
// brought in, loaded vehicles sent home and civil vehicles waiting in trigger areas.

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/EActionWait.h"
#include "Game/actions/pendingpush.h"
#include "Game/actions/units/EActionFlyTo.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/geometry.h"
#include "tests/Game/mission/missionfixture.h"

#include <string>
#include <vector>

namespace {

using missiontest::MissionTest;

// Game time in seconds as the tests see it. Being a global, it keeps its last value from one test
// to the next, so a test sets it before it relies on it.
float gReinforcementsNow = 0.0f;
// Handed to Game::SetTimeSource, so that a test moves the game time by assigning
// gReinforcementsNow instead of waiting.
float ReinforcementsTestClock() {
    return gReinforcementsNow;
}

class ReinforcementTest : public MissionTest {
protected:
    // Runs before the test body, so the vehicles, thresholds and hints of a test are set up after
    // the map load.
    ReinforcementTest() { mission.OnMapLoaded(); }

    // The type, flags and delay are set before the vehicle enters the scene. Hidden and waiting
    // together make it a candidate for being brought in; a test clears one of them to get a
    // vehicle that must be left alone.
    EVehicle* Vehicle(int32_t type, bool hidden, bool waiting, float delay = 0.0f) {
        auto* v = new EVehicle();
        v->SetVehicleType(type);
        v->mHidden = hidden;
        v->mWaitForMission = waiting;
        v->mArrivalDelay = delay;
        return static_cast<EVehicle*>(scene->AddActor(v, false));
    }
    EPerson* Person(int32_t role) {
        auto* p = new EPerson();
        p->SetRole(role, false);
        return static_cast<EPerson*>(scene->AddActor(p, false));
    }
    // The first action's wait, or -1 without a wait first.
    static float FirstWait(EVehicle* v) {
        // A vehicle without an action list and one whose first action is of another kind both end
        // up as null here, and so as the same -1. The delays used in the tests are positive, so -1
        // cannot be mistaken for one.
        const auto* wait =
            v->GetActionList() ? dynamic_cast<EActionWait*>(v->GetActionList()->GetFirst()) : nullptr;
        return wait ? wait->mDuration : -1.0f;
    }

    EMission mission;
};

TEST_F(ReinforcementTest, ARequestFiresOnceAtItsThreshold) {
    EVehicle* first = Vehicle(22, true, true, 4.0f);
    EVehicle* second = Vehicle(22, true, true, 6.0f);
    // With a threshold of 2 the first request only raises the counter to 1; the second one fires.
    mission.SetReinforcementThreshold(22, 2);
    mission.SetReinforcementHint(22, u"HINT_RTW");
    EXPECT_EQ(mission.GetReinforcementHint(22), BLWString(u"HINT_RTW"));
    mission.NotifyReinforcement(22);
    EXPECT_EQ(mission.GetReinforcementCounter(22), 1);
    EXPECT_TRUE(Supervisor::GetQueue().empty());
    EXPECT_EQ(FirstWait(first), -1.0f);

    mission.NotifyReinforcement(22);
    // Asserted rather than expected, because the next lines read element 0 of the queue.
    ASSERT_EQ(Supervisor::GetQueue().size(), 1u);
    EXPECT_EQ(Supervisor::GetQueue()[0].mName, BLWString(u"HINT_RTW"));
    // The voice file is derived from the hint: its name is put between the hints folder and
    // ".wav".
    EXPECT_EQ(Supervisor::GetQueue()[0].mVoiceFile, BLWString(u"lang:Audio/FX/Voices/Hints/HINT_RTW.wav"));
    // Firing sets the counter back to 0, so the requests further down count from there.
    EXPECT_EQ(mission.GetReinforcementCounter(22), 0);
    // Only the first waiting vehicle of the type comes in: it waits its arrival delay.
    EXPECT_EQ(FirstWait(first), 4.0f);
    EXPECT_EQ(FirstWait(second), -1.0f);

    // Done: it counts on but stays silent.
    mission.NotifyReinforcement(22);
    // The counter reaches the threshold of 2 again, yet neither a second hint nor the second
    // vehicle follows.
    mission.NotifyReinforcement(22);
    EXPECT_EQ(mission.GetReinforcementCounter(22), 2);
    EXPECT_EQ(Supervisor::GetQueue().size(), 1u);
    EXPECT_EQ(FirstWait(second), -1.0f);
}

TEST_F(ReinforcementTest, RequestsThatNeverFire) {
    Vehicle(0, true, true);
    Vehicle(5, true, true);
    // Key 0 never counts, even with a hint; a default request has no hint; -1 never fires.
    mission.SetReinforcementHint(0, u"HINT_A");
    mission.SetReinforcementThreshold(7, -1);
    mission.SetReinforcementHint(7, u"HINT_B");
    // Five rounds over four keys: 5 and 7 end at 5. The test configures neither 5 nor 999, but
    // only 5 is a request the mission already has, so 999 stays at 0 and its hint reads as empty.
    for (int i = 0; i < 5; ++i)
        for (int32_t key : {0, 5, 7, 999}) mission.NotifyReinforcement(key);
    EXPECT_EQ(mission.GetReinforcementCounter(0), 0);
    EXPECT_EQ(mission.GetReinforcementCounter(5), 5);
    EXPECT_EQ(mission.GetReinforcementCounter(7), 5);
    EXPECT_EQ(mission.GetReinforcementCounter(999), 0);
    EXPECT_TRUE(mission.GetReinforcementHint(999).IsEmpty());
    EXPECT_TRUE(Supervisor::GetQueue().empty());
    mission.ResetReinforcementCounter(5);
    EXPECT_EQ(mission.GetReinforcementCounter(5), 0);
}

TEST_F(ReinforcementTest, OnlyHiddenWaitingVehiclesAreBroughtIn) {
    EVehicle* waiting = Vehicle(10, true, true, 3.0f);
    EVehicle* visible = Vehicle(10, false, true, 3.0f);
    EVehicle* parked = Vehicle(10, true, false, 3.0f);
    // The nine seconds are a marker: had one of these two been brought in, its list would start
    // with its arrival delay of 3 instead.
    for (EVehicle* v : {visible, parked}) v->PushActionWait(kPushAppend, 9.0f);
    waiting->PushActionWait(kPushAppend, 9.0f); // cleared first
    EXPECT_TRUE(mission.IsVehicleOfTypeWaiting(10));
    EXPECT_FALSE(mission.IsVehicleOfTypeWaiting(11));
    mission.BringInVehicleOfType(11); // none waits: nothing
    // Passed in directly, without the search by type, so BringInVehicle itself has to check both
    // flags.
    for (EVehicle* v : {visible, parked}) mission.BringInVehicle(v);
    mission.BringInVehicle(nullptr);
    EXPECT_EQ(FirstWait(visible), 9.0f);
    EXPECT_EQ(FirstWait(parked), 9.0f);
    // The lookup by id leads to the same result: the wait of 9 is gone and the arrival delay of 3
    // comes first.
    mission.BringInVehicleById(waiting->mID);
    EXPECT_EQ(FirstWait(waiting), 3.0f);
    // The one brought in is known as a replacement; the others were never brought in.
    EXPECT_TRUE(waiting->mBroughtIn);
    EXPECT_FALSE(visible->mBroughtIn);
    EXPECT_FALSE(parked->mBroughtIn);
    // On its way, it is no longer waiting: a second call does not start it over.
    EXPECT_FALSE(mission.IsVehicleOfTypeWaiting(10));
    // A changed delay makes a restart visible: the first wait would then be 7 instead of 3.
    waiting->mArrivalDelay = 7.0f;
    mission.BringInVehicleOfType(10);
    EXPECT_EQ(FirstWait(waiting), 3.0f);
}

TEST_F(ReinforcementTest, ABroughtInVehicleShowsWhereFreeAndDrivesOrFliesToItsDestination) {
    for (int32_t type : {22, 10}) {
        SCOPED_TRACE(type);
        EVehicle* v = Vehicle(type, true, true, 2.0f);
        // A heading other than zero, so that a flight ignoring the vehicle's rotation would fail
        // the comparison below.
        v->mRotation = VisMath_cl::RadEulerToMatrix(1.25f, 0.0f, 0.0f);
        v->mHomePosition = VisVector_cl(500, 600, 70);
        mission.BringInVehicle(v);
        const bool flies = type == 22;
        std::vector<std::string> names;
        for (const EActionList::Node* n = v->GetActionList()->GetHead(); n; n = n->next)
            names.push_back(n->value->GetName());
        ASSERT_GE(names.size(), 4u);
        EXPECT_EQ(names[1], "EActionShowIfNotColliding") << "shown where it is free, after the wait";
        EXPECT_EQ(names.back(), "EActionUnitArrived") << "the arrival is reported last";
        VisVector_cl to(0, 0, 0);
        if (flies) {
            // A flight has exactly four actions: wait, show, fly, report the arrival. That is why
            // the third node can be taken as the flight.
            ASSERT_EQ(names.size(), 4u);
            auto* flight = dynamic_cast<EActionFlyTo*>(v->GetActionList()->GetHead()->next->next->value);
            ASSERT_NE(flight, nullptr);
            EXPECT_FALSE(flight->mLand);
            EXPECT_NEAR(flight->mLandingHeading, HeadingFromMatrix(v->mRotation), 1e-5f)
                << "arrives as it stands";
            to = flight->mTargetPosition;
        } else {
            // The drive is planned: its path finding heads for the destination.
            EActionFindPath* path = nullptr;
            // The drive has no fixed length here, so the list is searched by type; with several
            // path findings the last one counts.
            for (const EActionList::Node* n = v->GetActionList()->GetHead(); n; n = n->next)
                if (auto* p = dynamic_cast<EActionFindPath*>(n->value)) path = p;
            ASSERT_NE(path, nullptr);
            EActionInfo info;
            // The path finding gives its destination as x, y and z in the first three data fields.
            path->GetInfo(info);
            to = VisVector_cl(info.Data0.GetFloat(), info.Data1.GetFloat(), info.Data2.GetFloat());
        }
        EXPECT_EQ(to.x, 500.0f);
        EXPECT_EQ(to.y, 600.0f);
        EXPECT_EQ(to.z, 70.0f);
        EXPECT_EQ(FirstWait(v), 2.0f);
    }
}

TEST_F(ReinforcementTest, LoadedVehiclesGoHome) {
    struct Case {
        int32_t type;
        bool hidden;
        int32_t transportedRole; // -1: nobody transported
        bool homeInMode0, homeInMode1;
    };
    // Mode 0 takes visible vehicles of types 20, 22 and 24 with somebody aboard. Mode 1 takes
    // types 14, 15, 17 and 300 with a gangster; the same type 14 with a civilian stays.
    const Case cases[] = {
        {20, false, EPerson::kRoleCivilian, true, false},  {22, false, EPerson::kRoleCivilian, true, false},
        {24, false, EPerson::kRoleGangster, true, false},  {20, false, -1, false, false}, // no patient
        {24, true, EPerson::kRoleCivilian, false, false},  {21, false, EPerson::kRoleCivilian, false, false},
        {300, false, EPerson::kRoleGangster, false, true}, {15, false, EPerson::kRoleGangster, false, true},
        {17, false, EPerson::kRoleGangster, false, true},  {14, false, EPerson::kRoleGangster, false, true},
        {14, false, EPerson::kRoleCivilian, false, false}, {16, false, EPerson::kRoleGangster, false, false},
    };
    for (int mode : {0, 1, 2}) {
        // New vehicles for each mode, since one already sent home would still report it in the
        // next round. Those of earlier rounds stay in the scene but are not looked at again.
        std::vector<EVehicle*> vehicles;
        for (const Case& c : cases) {
            EVehicle* v = Vehicle(c.type, c.hidden, false);
            if (c.transportedRole >= 0) v->mTransports.push_back(Person(c.transportedRole)->mID);
            vehicles.push_back(v);
        }
        mission.SendLoadedVehiclesHome(mode);
        for (size_t i = 0; i < std::size(cases); ++i) {
            // Reads as mode 0, else mode 1 and its column, so mode 2 expects no vehicle to go
            // home.
            const bool expected = mode == 0 ? cases[i].homeInMode0 : mode == 1 && cases[i].homeInMode1;
            EXPECT_EQ(vehicles[i]->IsReturningToBase(), expected) << "mode " << mode << " case " << i;
        }
    }
}

TEST_F(ReinforcementTest, CivilVehiclesWaitOnEnteringATruckWaitArea) {
    // The time source is shared by the whole game, so it is taken out again at the end of the
    // test.
    Game::SetTimeSource(ReinforcementsTestClock);
    EVehicle* taxi = Vehicle(25, false, false);
    EVehicle* squad = Vehicle(5, false, false);
    EPerson* person = Person(EPerson::kRoleCivilian);
    // Counts the actions of whatever kind; without a list it is 0. The expected numbers are
    // therefore running totals, not waits per step.
    auto waits = [](EGenericObject* o) { return o->GetActionList() ? o->GetActionList()->GetCount() : 0; };
    struct Step {
        float now;
        int taxiWaits;
    };
    // Inside from 10 to 12 s (stamped every step), out, back at 14 s (2 s later: no
    // wait), out, back at 17 s (more than 2.5 s later: a wait).
    for (const Step& s : {Step{10.0f, 1}, Step{11.0f, 1}, Step{12.0f, 1}, Step{14.0f, 1}, Step{17.0f, 2}}) {
        gReinforcementsNow = s.now;
        // The casts give the list one common element type. The type 5 vehicle and the person enter
        // at the same times as the taxi, but get no wait.
        for (EGenericObject* o : {static_cast<EGenericObject*>(taxi), static_cast<EGenericObject*>(squad),
                                  static_cast<EGenericObject*>(person)})
            mission.HandleTruckWait("truck_wait", o);
        EXPECT_EQ(waits(taxi), s.taxiWaits) << s.now;
    }
    EXPECT_EQ(FirstWait(taxi), 2.5f);
    EXPECT_EQ(waits(squad), 0);
    EXPECT_EQ(waits(person), 0);
    // A loaded map forgets the stamps.
    mission.OnMapLoaded();
    EXPECT_TRUE(mission.GetWaitingStamps().empty());
    Game::SetTimeSource(nullptr);
}

} // namespace
