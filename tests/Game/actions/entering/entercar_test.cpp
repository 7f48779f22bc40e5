// Getting into a vehicle: the room and distance refusals, the door by who gets in and by
// the vehicle, who rides and who stays outside, a full ambulance's way home, the
// swimmer without door, an interrupted entry and the saved form.

#include "Game/actions/EActionLeaveCar.h"
#include "Game/actions/entering/EActionEnterCar.h"
#include "Game/common/memoryarchive.h"
#include "Game/facade/VehicleObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommandManager.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "audio/helper.h"
#include "net/mpvehicleevents.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/vehicles/vehicletestutil.h"
#include "ui/core/UIManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Finds a console line that equals the text either whole or without its first character. Null
// slots are skipped, and empty lines are kept away from substr(1), which would throw on them.
bool EnterCarTestConsoleHas(const std::string& text) {
    BLString** lines = GetConsole()->GetLines();
    for (int i = 0; i < BLConsole::kLines; ++i) {
        if (!lines[i]) continue;
        const std::string line = lines[i]->GetText();
        if (line == text || (!line.empty() && line.substr(1) == text)) return true;
    }
    return false;
}

// Drives an entry through the person's action list and observes it from outside: door movements
// through the events queued for clients, sounds through the request observer, and the rest through
// the state of person and vehicle.
class EnterCarTest : public vehicletest::VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // With no test maker installed, vehicles get the kind that belongs to their type. The
        // casts to EVehicleKindDekon for type 5 depend on it.
        EVehicleKind::SetTestMaker(nullptr);
        RegisterActionClasses();
        router = std::make_unique<actiontest::FakeRouter>();
        ESoundPlayer::SetRequestObserver(
            [this](const ESoundPlayer::Request& r) { sounds.push_back(r.file.ToNarrow().GetText()); });
        // A hosting game: the door animations go to the clients, where the test reads them.
        StartGame();
        game->MakeCurrent();
        game->SetSessionType(session::Host);
    }
    // The observer holds a pointer to this fixture and is removed first. The prototype manager is
    // destroyed last, so that prototypes scanned from one test's folder do not carry over into the
    // next test.
    void TearDown() override {
        ESoundPlayer::SetRequestObserver(nullptr);
        game->SetSessionType(0);
        router.reset();
        VehicleTest::TearDown();
        EPrototypeManager::DestroyInstance();
    }
    // Writes the position directly and gives the object no radius, so distances are plain
    // differences in x: a person at 0 and a vehicle at 151 are 151.0 apart, the number the console
    // text must show.
    static void Place(EGenericObject* o, float x) {
        o->mPosition = VisVector_cl(x, 0, 0, 1);
        o->mBoundsCentre = o->mPosition;
        o->mRadius = 0.0f;
    }
    // Seats take passengers, places take transported persons, and the tests set both apart to see
    // which one an entry uses. Place comes last so that its centre and zero radius stand, whatever
    // the bounding box reset did before.
    EVehicle* Vehicle(int type, int32_t id, int seats, int places, float x = 50.0f) {
        EVehicle* v = AddVehicle(VProto(0), id, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        v->SetVehicleType(type);
        v->SetPassengerCapacity(seats, true);
        v->SetTransportCapacity(places, true);
        v->ResetBoundingBox();
        Place(v, x);
        return v;
    }
    EPerson* Person(int32_t id, std::initializer_list<const char*> commands = {}, float x = 0.0f,
                    int role = EPerson::kRoleSquad) {
        EPerson* p = Add(Proto(role, commands), id);
        Place(p, x);
        return p;
    }
    // A stretcher team (its prototype file ends in "injured") carrying an injured person.
    EPerson* Team(int32_t id, EPerson** patient, std::initializer_list<const char*> commands = {"Heal"}) {
        // The patient gets the team's id plus 100, so that id must be free as well: team 10 brings
        // patient 110.
        EPerson* team = Add(Proto(EPerson::kRoleSquad, commands, {"paramedicput", "paramedicget"},
                                  u"mod:Prototypes/Persons/Test/stretcherinjured.q4p"),
                            id);
        team->SetRole(EPerson::kRoleSquad, false);
        Place(team, 0.0f);
        *patient = Person(id + 100, {}, 30.0f, EPerson::kRoleCivilian);
        (*patient)->mLifeState = EPerson::kInjured;
        team->AttachObject(*patient);
        return team;
    }
    // A refused push gives null, and the static_cast keeps it null, so callers can check the
    // result.
    EActionEnterCar* Enter(EPerson* person, EGenericObject* vehicle) {
        return static_cast<EActionEnterCar*>(person->PushActionEnterCar(kPushInterrupt, vehicle));
    }
    // Steps the list until it is empty (at most n steps); the last result.
    int32_t Run(EPerson* person, int n = 200) {
        // An empty list counts as finished. If the list still holds actions after n steps, the
        // result of the last update is returned, so a stuck entry fails the caller's comparison
        // instead of looping for ever.
        int32_t result = kActionFinished;
        for (int i = 0; i < n && person->GetActionList()->GetFirst(); ++i)
            result = person->GetActionList()->Update();
        return result;
    }
    // The door events the vehicle sent: "open <type> <time>" / "close <type> <time>".
    std::vector<std::string> Doors() {
        // Reads the queue without emptying it, so events add up over a test until ClearDoors is
        // called. Tests with several cases clear it before each entry.
        std::vector<std::string> out;
        for (const auto& e : game->GetClientQueue()) {
            // The queue may hold events of other types; the cast picks out the door events.
            auto* door = dynamic_cast<const MPPlayAnimDoorEvent*>(e.get());
            if (!door) continue;
            char text[64];
            std::snprintf(text, sizeof text, "%s %d %.1f",
                          e->GetType() == MPPlayAnimOpenDoorEvent::kType ? "open" : "close",
                          door->mActionType, door->mSpeed);
            out.push_back(text);
        }
        return out;
    }
    void ClearDoors() { game->ClearClientQueue(); }

    std::unique_ptr<actiontest::FakeRouter> router;
    std::vector<std::string> sounds;
    const float step = EAction::GetTickLength();
};

// Follows one entry from start to end. The first update opens the door and leaves the person
// visible; the seat, the parent and the closing of the door come in the updates that follow.
TEST_F(EnterCarTest, AFirefighterTakesASeatBehindTheDoorThatClosesAfterHim) {
    EVehicle* truck = Vehicle(1, 50, 4, 0);
    EPerson* p = Person(10, {"Extinguish"});
    EActionEnterCar* a = Enter(p, truck);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mVehicleId, truck->mID);
    EXPECT_TRUE(a->mCheckDistance);

    p->GetActionList()->Update();
    EXPECT_EQ(a->mState, EActionEnterCar::kDoorOpening);
    // The distance is checked once, at the start. The flag is off from then on, so a later update
    // does not refuse somebody who is already at the open door.
    EXPECT_FALSE(a->mCheckDistance);
    EXPECT_EQ(Doors(), (std::vector<std::string>{"open 2 0.6"}));
    EXPECT_FALSE(p->mHidden) << "outside while the door opens";
    EXPECT_EQ(Run(p), kActionFinished);
    // Events are listed from the start of the test, so the opening appears again here. Closing
    // takes 0.3, half of the 0.6 used for opening.
    EXPECT_EQ(Doors(), (std::vector<std::string>{"open 2 0.6", "close 2 0.3"}));
    EXPECT_TRUE(p->mHidden);
    EXPECT_EQ(truck->GetPassengerSeat(p), 0);
    EXPECT_EQ(p->GetParentObject(), truck);
    EXPECT_EQ(sounds, (std::vector<std::string>{"mod:Audio/FX/Vehicles/CarDoorClose.wav"}));

    // And out again: the seat is free and the person stands beside the truck.
    ASSERT_NE(p->PushActionLeaveCar(kPushAppend, truck, -1, -1), nullptr);
    EXPECT_EQ(Run(p), kActionFinished);
    EXPECT_FALSE(p->mHidden);
    // Leaving has to undo each part of the entry: the hiding, the seat and the parent link.
    EXPECT_EQ(truck->GetPassengerSeat(p), -1);
    EXPECT_EQ(p->GetParentObject(), nullptr);
}

// In each case the push succeeds and the first update refuses, before a door event is sent. Free
// room of the wrong sort does not help: type 302 refuses despite 4 free seats, and a carrier needs
// a transport place even though 4 seats are free.
TEST_F(EnterCarTest, RefusalsEndTheListAndOnlyALackOfSeatsPlaysTheIdle) {
    struct Case {
        const char* what;
        int type, seats, places;
        float x;          // the vehicle's distance
        bool carries;     // the person carries somebody
        uint32_t flags;   // vehicle flags
        bool busy;        // the vehicle has actions
        bool idle;        // the idle animation played
        const char* text; // console text, "" none
    } cases[] = {
        {"no seat", 1, 0, 2, 50.0f, false, 0, false, true, ""},
        {"no transport place at 302", 302, 4, 0, 50.0f, false, 0, false, true, ""},
        {"carrier without a place", 1, 4, 0, 50.0f, true, 0, false, false, ""},
        {"too far", 1, 4, 0, 151.0f, false, 0, false, false, "Too far: 151.0 (max 150.0)"},
        {"blocked boat", 12, 4, 0, 50.0f, false, 0x80000000u, false, false, ""},
        {"script-held boat", 12, 4, 0, 50.0f, false, 0x40000000u, false, false, ""},
        {"busy boat", 12, 4, 0, 50.0f, false, 0, true, false, ""},
        {"boat at no landing stage", 12, 4, 0, 50.0f, false, 0, false, false, ""},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Vehicles are numbered from 500 up, which keeps them clear of the persons, who use id and
        // id + 1.
        EVehicle* v = Vehicle(c.type, 500 + id, c.seats, c.places, c.x);
        v->mObjectFlags = c.flags;
        if (c.busy) v->PushActionNOP(kPushAppend);
        EPerson* p = Person(id, {"Extinguish"});
        if (c.carries) p->AttachObject(Person(id + 1, {}, 10.0f, EPerson::kRoleCivilian));
        // Set to 0 so that a nonzero value after the update shows that the refusal played the idle
        // animation.
        p->mIdleAnimationPlaying = 0;
        ClearDoors();
        ASSERT_NE(Enter(p, v), nullptr);
        EXPECT_EQ(p->GetActionList()->Update(), kActionClearList);
        EXPECT_FALSE(p->HasActions());
        EXPECT_TRUE(Doors().empty());
        EXPECT_EQ(p->mIdleAnimationPlaying != 0, c.idle);
        if (*c.text) EXPECT_TRUE(EnterCarTestConsoleHas(c.text));
        EXPECT_EQ(v->GetPassengerCount(), 0);
        id += 2;
    }
    // A vehicle id naming a person, and a vanished vehicle.
    EPerson* p = Person(90);
    // A target that is no vehicle is refused by the push. A vehicle removed after the push is
    // noticed at the next update, which clears the list.
    EXPECT_EQ(Enter(p, Person(91)), nullptr);
    EVehicle* gone = Vehicle(1, 92, 2, 0);
    ASSERT_NE(Enter(p, gone), nullptr);
    scene->get()->RemoveActor(gone);
    EXPECT_EQ(p->GetActionList()->Update(), kActionClearList);
}

// The stage stands at x 40 with radius 100, and 1.2 radii are 120. The person at 0 is 40 away and
// may board; the one at -90 is 130 away and is refused, though still within 150 of the boat.
TEST_F(EnterCarTest, ABoatIsBoardedAtALandingStageAndADiverInTheWaterBoardsAnywhere) {
    EVehicle* boat = Vehicle(12, 50, 4, 0, 50.0f);
    auto* stage = static_cast<EWaitingPoint*>(scene->get()->AddActor(new EWaitingPoint(), false));
    stage->mKind = EWaitingPoint::kSmallLandingStage;
    stage->mCenter = VisVector_cl(40, 0, 0, 1);
    stage->mRadius = 100.0f;
    struct Case {
        const char* what;
        bool enabled;
        float personX;
        int32_t result;
    } cases[] = {{"at the stage", true, 0.0f, kActionFinished},
                 {"beyond 1.2 radii", true, -90.0f, kActionClearList},
                 {"small stage switched off", false, 0.0f, kActionClearList}};
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same stage serves all the cases, so its state is set anew for each one.
        stage->mEnabled = c.enabled;
        EPerson* p = Person(id++, {}, c.personX);
        ClearDoors();
        ASSERT_NE(Enter(p, boat), nullptr);
        EXPECT_EQ(Run(p), c.result);
        EXPECT_EQ(Doors().size(), c.result == kActionFinished ? 1u : 0u) << "a boat opens no door";
        // Frees the seat taken by the successful case. The diver below is expected in seat 0 and
        // would get another one if it were still occupied.
        boat->RemovePassenger(p);
    }
    // A swimming diver far from any stage uses the plain distance and enters without door.
    stage->mEnabled = false;
    // The diver at 120 is 70 from the boat at 50, well within the general limit of 150, so the
    // entry passes although the stage is switched off.
    EPerson* diver = Person(30, {"Dive"}, 120.0f);
    diver->mInDeepWater = true;
    ClearDoors();
    EActionEnterCar* a = Enter(diver, boat);
    ASSERT_NE(a, nullptr);
    // One update is enough to decide that no door is used; the remaining updates must then finish
    // without sending a door event.
    diver->GetActionList()->Update();
    EXPECT_TRUE(a->mNoDoor);
    EXPECT_EQ(Run(diver), kActionFinished);
    EXPECT_TRUE(Doors().empty()) << (Doors().empty() ? "" : Doors()[0]);
    EXPECT_EQ(boat->GetPassengerSeat(diver), 0);
}

// Each row fixes who gets in and the vehicle type, and gives the expected door number and opening
// time. Door 2 is the usual one; 3 goes to the contaminated, to bearers except at type 22, to the
// healer, and to anybody at type 102. Types 14 and 20 open more slowly, in 1.5 and 1.1.
TEST_F(EnterCarTest, TheDoorAndItsTimeFollowWhoGetsInAndTheVehicle) {
    struct Case {
        const char* who;
        int type;
        const char* door;
        bool hydraulic;
    } cases[] = {
        {"plain", 1, "open 2 0.6", false},
        {"plain", 14, "open 2 1.5", false},
        {"plain", 20, "open 2 1.1", true},
        {"plain", 300, "open 2 0.6", true},
        {"plain", 102, "open 3 0.6", false},
        {"contaminated", 1, "open 3 0.6", false},
        {"bearer", 1, "open 3 0.6", false},
        {"bearer", 22, "open 2 0.6", false},
        {"healer near special", 1, "open 3 0.6", false},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.who) + " " + std::to_string(c.type));
        EVehicle* v = Vehicle(c.type, 500 + id, 4, 2);
        EPerson* p = nullptr;
        const std::string who = c.who;
        if (who == "bearer") {
            EPerson* patient = nullptr;
            // The bearer is made without commands, because Heal alone already leads to door 3 in
            // the last row. The patient is detached again, so the choice rests on the stretcher
            // team itself and not on a carried person.
            p = Team(id, &patient, {});
            p->DetachObject(patient);
        } else {
            p = Person(id, who == "healer near special" ? std::initializer_list<const char*>{"Heal"}
                                                        : std::initializer_list<const char*>{});
        }
        if (who == "contaminated") p->mContaminated[0] = 1;
        ClearDoors();
        sounds.clear();
        ASSERT_NE(Enter(p, v), nullptr);
        // A single update shows the opening alone; further ones would add the closing event and
        // break the count of one below.
        p->GetActionList()->Update();
        ASSERT_EQ(Doors().size(), 1u);
        EXPECT_EQ(Doors()[0], c.door);
        // Looks at the first sound of the entry. The emptiness check comes first because most of
        // the types make no sound when the door opens, and indexing an empty vector is undefined.
        EXPECT_EQ(!sounds.empty() && sounds[0] == "mod:Audio/FX/vehicles/HydraulicCarClose.wav", c.hydraulic);
        id += 2;
    }
}

// A person who would take the back door goes in by the crew's door on a vehicle that has
// none at the back (a contaminated firefighter boarding his engine again); where the back
// door is there, he takes it. No door is asked for that the vehicle does not have.
TEST_F(EnterCarTest, WithoutABackDoorTheCrewsDoorIsTaken) {
    // The first two rows differ in nothing but the back door, which shows that its absence causes
    // the change from door 3 to door 2.
    struct Case {
        const char* who;
        bool backDoor;
        const char* door;
    } const cases[] = {
        {"contaminated", false, "open 2 0.6"},
        {"contaminated", true, "open 3 0.6"},
        {"bearer", false, "open 2 0.6"},
        {"plain", false, "open 2 0.6"},
    };
    int32_t id = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.who) + (c.backDoor ? " with a back door" : " without"));
        EPrototypeVehicle* proto = VProto(0);
        AddDoor(proto, 1, VisVector_cl(0, -100, 0), EActionEnterCar::kDoorPerson);
        // The third case expects no back door after the second has added one, so the cases must
        // not share a prototype.
        if (c.backDoor) AddDoor(proto, 2, VisVector_cl(-200, 0, 0), EActionEnterCar::kDoorSpecial);
        EVehicle* v = AddVehicle(proto, 500 + id, VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
        v->SetVehicleType(1);
        v->SetPassengerCapacity(4, true);
        v->SetTransportCapacity(2, true);
        v->ResetBoundingBox();
        Place(v, 50.0f);
        EPerson* p = nullptr;
        if (std::string(c.who) == "bearer") {
            EPerson* patient = nullptr;
            p = Team(id, &patient, {});
            p->DetachObject(patient);
        } else {
            p = Person(id);
        }
        if (std::string(c.who) == "contaminated") p->mContaminated[0] = 1;
        ClearDoors();
        // The console is emptied so that the message checked below could only come from this case.
        // It must not appear: the crew's door has to be chosen before a missing one is asked for.
        GetConsole()->Clear();
        ASSERT_NE(Enter(p, v), nullptr);
        p->GetActionList()->Update();
        ASSERT_EQ(Doors().size(), 1u);
        EXPECT_EQ(Doors()[0], c.door);
        EXPECT_FALSE(EnterCarTestConsoleHas("no door found for animation with door-type 3"));
        id += 2;
    }
}

TEST_F(EnterCarTest, ABearerWithoutLiftLoadsThePatientAndAFullAmbulanceGoesHomeInACampaign) {
    // The plain team prototype the bearer changes to.
    EPrototypeManager::DestroyInstance();
    // The folder must exist before the file is written into it, and the manager must scan again
    // afterwards, or it would not know the new prototype.
    std::filesystem::create_directories(mod.Path("Prototypes/Persons/Test"));
    // The name is that of the team's own file without its ending "injured". The bearer changes to
    // this prototype once the patient is off the stretcher.
    mod.Write("Prototypes/Persons/Test/stretcher.q4p", "<Prototype Name=\"stretcher\" Role=\"2\"/>");
    GetPrototypeManager()->Rescan();

    // Replaces the hosting session from SetUp, since the journey home is tested for a campaign.
    game->SetSessionType(0);
    // There is one transport place, so a single patient fills the ambulance. The two seats stay
    // free, which shows that the bearer stays outside by rule and not for lack of room.
    EVehicle* ambulance = Vehicle(24, 50, 2, 1);
    EPerson* patient = nullptr;
    EPerson* team = Team(10, &patient);
    ASSERT_NE(Enter(team, ambulance), nullptr);
    EXPECT_EQ(Run(team), kActionFinished);
    EXPECT_EQ(ambulance->GetTransportCount(), 1);
    EXPECT_TRUE(patient->mHidden);
    // An id of -1 means that nobody is carried any more.
    EXPECT_EQ(team->mCarriedPersonId, -1);
    EXPECT_TRUE(ambulance->IsReturningToBase()) << "its only place is taken";
    EXPECT_EQ(ambulance->GetPassengerSeat(team), -1) << "the bearer stays outside";
    EXPECT_FALSE(team->mHidden);
    ASSERT_NE(team->mPrototype, nullptr);
    EXPECT_EQ(team->mPrototype->GetFilePath().ToNarrow(),
              BLString("mod:Prototypes/Persons/Test/stretcher.q4p"));
}

// Type 5 treats the two sorts of room separately. Clean persons need a seat and are refused with 2
// free places; contaminated persons need a place and are refused with 2 free seats. A carrier
// takes two places, one for himself and one for the person carried.
TEST_F(EnterCarTest, TheDecontaminationVehicleTakesContaminatedPersonsIntoItsTransportPlaces) {
    struct Case {
        const char* what;
        bool contaminated, carries;
        int seats, places;
        int32_t result;
        bool transported, seated;
    } cases[] = {
        {"clean person takes a seat", false, false, 2, 2, kActionFinished, false, true},
        {"clean person without a seat", false, false, 0, 2, kActionClearList, false, false},
        {"contaminated person rides in a place", true, false, 0, 1, kActionFinished, true, false},
        {"contaminated person without a place", true, false, 2, 0, kActionClearList, false, false},
        {"carrier with one place", false, true, 2, 1, kActionClearList, false, false},
        {"carrier with two places", false, true, 0, 2, kActionFinished, true, false},
    };
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EVehicle* v = Vehicle(5, 500 + id, c.seats, c.places);
        EPerson* p = Person(id, {"Extinguish"});
        if (c.contaminated) p->mContaminated[0] = 1;
        if (c.carries) p->AttachObject(Person(id + 1, {}, 10.0f, EPerson::kRoleCivilian));
        ASSERT_NE(Enter(p, v), nullptr);
        EXPECT_EQ(Run(p), c.result);
        // Searches for the entering person's own id, because a carrier also brings somebody else
        // into the places and the count alone would not tell them apart.
        EXPECT_EQ(v->GetTransportCount() >= 1 &&
                      std::find(v->mTransports.begin(), v->mTransports.end(), p->mID) != v->mTransports.end(),
                  c.transported);
        EXPECT_EQ(v->GetPassengerSeat(p) >= 0, c.seated);
        id += 2;
    }
}

TEST_F(EnterCarTest, TheDecontaminationVehicleCleansForTenSecondsThenLetsThePersonOutWhereItStands) {
    EVehicle* v = Vehicle(5, 600, 2, 2);
    auto* dekon = dynamic_cast<EVehicleKindDekon*>(v->GetKind());
    ASSERT_NE(dekon, nullptr);
    if (!ECommandManager::GetInstance()->FindCommand("MoveTo")) (new ECommand("MoveTo"))->Init();
    // The vehicle needs an enabled order before the cleaning starts; without one, the later check
    // that orders are blocked would hold for the wrong reason.
    v->AssignCommand("MoveTo", true);
    ASSERT_TRUE(v->IsCommandEnabled("MoveTo"));
    EPerson* p = Person(60, {"Extinguish"});
    // Two different kinds of contamination are set, so that clearing just the first is not enough
    // to pass.
    p->mContaminated[0] = p->mContaminated[2] = 1;
    ASSERT_NE(Enter(p, v), nullptr);
    ASSERT_EQ(Run(p), kActionFinished);
    ASSERT_EQ(v->GetTransportCount(), 1);
    EXPECT_TRUE(dekon->IsDecontaminating());
    EXPECT_TRUE(VehicleObject(v).GetDecontaminationFlag());
    EXPECT_FALSE(v->IsCommandEnabled("MoveTo")) << "no orders while cleaning";
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "mod:Audio/FX/Vehicles/decontaminate.wav"),
              sounds.end());

    // Still driving when the time is up: the person waits inside until the vehicle stands.
    v->mNetMoving = true;
    // Rounded up, with one step added, so that summed rounding errors cannot leave the time just
    // short. A step of 0.05 s would give 200 + 1 = 201 updates for ten seconds.
    const int steps = int(std::ceil(EVehicleKindDekon::kDuration / game->GetStepTime())) + 1;
    for (int i = 0; i < steps; ++i) dekon->Update();
    EXPECT_TRUE(p->IsContaminated());
    EXPECT_FALSE(p->HasAction("EActionLeaveCar"));
    v->mNetMoving = false;
    // The time is already up, so the first update with the vehicle at rest must clean the person,
    // push the LeaveCar, end the cleaning and give the orders back.
    dekon->Update();
    EXPECT_FALSE(p->IsContaminated()) << "clean of every kind";
    EXPECT_TRUE(p->HasAction("EActionLeaveCar"));
    EXPECT_FALSE(dekon->IsDecontaminating());
    EXPECT_TRUE(v->IsCommandEnabled("MoveTo"));
    EXPECT_EQ(dekon->mSound, 0);

    // Somebody taken in while nothing is being cleaned is let out at the next update.
    EPerson* other = Person(61, {}, 0.0f, EPerson::kRoleCivilian);
    // AddTransport puts the person in directly, without the entry action, so no cleaning is
    // started for him.
    v->AddTransport(other);
    dekon->Update();
    EXPECT_TRUE(other->HasAction("EActionLeaveCar"));
}

// A free play whose current incident has the number 7.
class IncidentMission : public EMission {
public:
    int32_t GetCurrentAnimalEventId() const override { return 7; }
};

// Two results are checked separately. The own loop needs free play, good health and an animation
// name; leaving the incident needs free play and an incident equal to the mission's 7. So the
// injured person leaves without a loop, and the one of incident 3 loops but keeps his number.
TEST_F(EnterCarTest, InFreePlayTheCleanedTakeUpTheirOwnLoopAndLeaveTheCurrentIncident) {
    struct Case {
        const char* what;
        bool freeplay;
        int32_t lifeState;
        const char* animation;
        int32_t incident;
        bool loops;
        int32_t incidentAfter;
    };
    const Case cases[] = {
        {"healthy bystander of the incident", true, EPerson::kHealthy, "talk01", 7, true, -1},
        {"of another incident", true, EPerson::kHealthy, "talk01", 3, true, 3},
        {"no loop of its own", true, EPerson::kHealthy, "", 7, false, -1},
        {"injured", true, EPerson::kInjured, "talk01", 7, false, -1},
        {"outside free play", false, EPerson::kHealthy, "talk01", 7, false, 7},
    };
    IncidentMission mission;
    SetRunningMission(&mission);
    int32_t id = 700;
    for (const Case& c : cases) {
        game->SetFreeplayRunning(c.freeplay);
        EVehicle* v = Vehicle(5, id, 2, 2);
        auto* dekon = dynamic_cast<EVehicleKindDekon*>(v->GetKind());
        ASSERT_NE(dekon, nullptr);
        EPerson* p = Person(id + 1, {}, 0.0f, EPerson::kRoleCivilian);
        p->mContaminated[1] = 1;
        p->mLifeState = c.lifeState;
        p->mAnimationName = c.animation;
        p->mSavedInts[0] = c.incident;
        // Loop and pose start out as the opposite of the expected result, so the loop check can
        // pass only if the update changed both.
        p->mAnimLoop = false;
        p->mHoldPose = 1;
        v->AddTransport(p);
        dekon->Update(); // nothing is being cleaned: out at once
        EXPECT_FALSE(p->IsContaminated()) << c.what;
        EXPECT_TRUE(p->HasAction("EActionLeaveCar")) << c.what;
        EXPECT_EQ(p->mAnimLoop && !p->mHoldPose, c.loops) << c.what;
        EXPECT_EQ(p->mSavedInts[0], c.incidentAfter) << c.what;
        // Switched off after each case, the last one included, so the game does not stay in free
        // play.
        game->SetFreeplayRunning(false);
        id += 2;
    }
    // The mission is a local object, so the global pointer has to be reset before it is destroyed.
    SetRunningMission(nullptr);
}

// Both archives need their version before they are used, because the controller's saved form
// depends on it. Writer and reader must agree on it, or they would expect different data.
TEST_F(EnterCarTest, TheDecontaminationSavedFormKeepsItsStateAndRestartsTheLoop) {
    auto* dekon = dynamic_cast<EVehicleKindDekon*>(Vehicle(5, 610, 2, 2)->GetKind());
    ASSERT_NE(dekon, nullptr);
    dekon->mElapsed = 4.5f;
    dekon->mDecontaminating = true;
    dekon->mSound = 6;
    EMemoryArchive out;
    out.SetVersion(EScene::kSaveVersion);
    ASSERT_TRUE(dekon->SerializeTo(out));
    auto* copy = dynamic_cast<EVehicleKindDekon*>(Vehicle(5, 611, 2, 2)->GetKind());
    ASSERT_NE(copy, nullptr);
    // Making the copy may have asked for sounds; after this the expected loop can only come from
    // loading.
    sounds.clear();
    EMemoryArchive in(*out.GetStream());
    in.SetVersion(EScene::kSaveVersion);
    ASSERT_TRUE(copy->SerializeFrom(in));
    EXPECT_FLOAT_EQ(copy->mElapsed, 4.5f);
    EXPECT_TRUE(copy->mDecontaminating);
    EXPECT_EQ(sounds, std::vector<std::string>{"mod:Audio/FX/Vehicles/decontaminate.wav"})
        << "the loop again";
    // Cut short: refused.
    EMemoryArchive cut;
    // One float is there but the data after it is missing, so reading must report failure instead
    // of accepting half a state.
    cut.Write(1.0f);
    EMemoryArchive cutIn(*cut.GetStream());
    cutIn.SetVersion(EScene::kSaveVersion);
    EXPECT_FALSE(copy->SerializeFrom(cutIn));
}

TEST_F(EnterCarTest, AGameSavedBeforeTheCleaningWasKeptReadsItsDecontaminationVehicle) {
    // Archives of 291 and before carry nothing of the controller: what follows it is read
    // in its place.
    auto* dekon = dynamic_cast<EVehicleKindDekon*>(Vehicle(5, 620, 2, 2)->GetKind());
    ASSERT_NE(dekon, nullptr);
    dekon->mElapsed = 4.5f;
    dekon->mDecontaminating = true;
    EMemoryArchive out;
    // The version just below the first one with state makes the controller write nothing, although
    // it is cleaning at this moment.
    out.SetVersion(EVehicleKindDekon::kFirstArchiveWithState - 1);
    ASSERT_TRUE(dekon->SerializeTo(out));
    // This marker stands for whatever follows the controller in a real archive. If the controller
    // read even a little of its own, the value read back below would no longer be 77.
    out.Write(int32_t(77));
    auto* copy = dynamic_cast<EVehicleKindDekon*>(Vehicle(5, 621, 2, 2)->GetKind());
    EMemoryArchive in(*out.GetStream());
    in.SetVersion(EVehicleKindDekon::kFirstArchiveWithState - 1);
    ASSERT_TRUE(copy->SerializeFrom(in));
    // The copy keeps its resting state, although the vehicle that was saved was cleaning.
    EXPECT_FALSE(copy->mDecontaminating);
    int32_t next = 0;
    in.Read(next);
    EXPECT_EQ(next, 77);
}

// The host compares itself with its net copy to find changes. The calls with 0 are used for the
// returned urgency, 0 for no change and 2 for the start; the calls with 1 produce the data that
// the client reads.
TEST_F(EnterCarTest, AClientFollowsTheCleaningAndItsOrdersComeBackWhenItEnds) {
    EVehicle* host = Vehicle(5, 630, 2, 2);
    EVehicle* client = Vehicle(5, 631, 2, 2);
    auto* hostKind = dynamic_cast<EVehicleKindDekon*>(host->GetKind());
    auto* clientKind = dynamic_cast<EVehicleKindDekon*>(client->GetKind());
    ASSERT_NE(clientKind, nullptr);
    if (!ECommandManager::GetInstance()->FindCommand("MoveTo")) (new ECommand("MoveTo"))->Init();
    client->AssignCommand("MoveTo", true);
    hostKind->mSound = 6; // the host's loop, as a running cleaning has it
    // The copy is taken before the cleaning starts and serves as the state to compare with. Taken
    // later, it would already contain the change, and nothing would be reported.
    scene->get()->MakeNetCopy(host);
    EMemoryArchive none;
    EXPECT_EQ(hostKind->WriteNetState(none, 0), 0) << "nothing changed";

    hostKind->StartDecontamination();
    hostKind->mElapsed = 3.0f;
    EMemoryArchive check;
    EXPECT_EQ(hostKind->WriteNetState(check, 0), 2) << "the start is urgent";
    EMemoryArchive out;
    hostKind->WriteNetState(out, 1);
    EMemoryArchive in(*out.GetStream());
    clientKind->ReadNetState(in);
    EXPECT_TRUE(clientKind->IsDecontaminating());
    EXPECT_FLOAT_EQ(clientKind->mElapsed, 3.0f);
    EXPECT_FALSE(client->IsCommandEnabled("MoveTo"));
    // The reader must find everything it expects in what the host wrote; a mismatch between the
    // two sides would run past the end.
    EXPECT_FALSE(in.IsDamaged());

    // Ends the cleaning by its flag alone, so that what the client does next follows from the data
    // sent and not from time passing.
    hostKind->mDecontaminating = false;
    EMemoryArchive end;
    hostKind->WriteNetState(end, 1);
    EMemoryArchive endIn(*end.GetStream());
    clientKind->ReadNetState(endIn);
    EXPECT_FALSE(clientKind->IsDecontaminating());
    EXPECT_TRUE(client->IsCommandEnabled("MoveTo"));
    // The copy the host compares with plays nothing and leaves the host's loop alone.
    auto* copy = static_cast<EVehicle*>(host->mNetCopy);
    EXPECT_EQ(dynamic_cast<EVehicleKindDekon*>(copy->GetKind())->mSound, 0);
    // The net copy was made for this test and is removed from the scene again.
    scene->get()->RemoveNetCopy(host);
}

TEST_F(EnterCarTest, TheCleaningBarFillsOverTheTenSecondsAndGoesWithTheCleaning) {
    // The camera looks along +x at the vehicle: the bar stands in the middle of the screen.
    VisRenderContext_cl* view = Vision::Contexts.GetMainRenderContext();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetCamera(), nullptr);
    // The main camera is shared with other tests, so its placement is kept here and restored at
    // the end.
    const VisMatrix3x3_cl oldRotation = view->GetCamera()->GetRotationMatrix();
    const VisVector_cl oldPosition = view->GetCamera()->GetPosition();
    view->SetSize(1024, 768);
    view->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(-1000, 0, 0));
    EVehicle* v = Vehicle(5, 640, 2, 2);
    auto* dekon = dynamic_cast<EVehicleKindDekon*>(v->GetKind());
    EPerson* p = Person(64, {"Extinguish"});
    p->mContaminated[1] = 1;
    v->AddTransport(p);
    // With the audio muted the cleaning runs without its loop.
    std::unique_ptr<AHelper> audio;
    // A helper is created only if there is none yet; the unique_ptr then removes it when the test
    // ends, and an existing one is left alone.
    if (!AHelper::GetInstance()) audio = std::make_unique<AHelper>();
    AHelper::GetInstance()->SetMute(true);
    sounds.clear();
    dekon->StartDecontamination();
    // Muting is needed only for the start, which is when the loop would be requested. It is lifted
    // at once so that it does not affect other tests.
    AHelper::GetInstance()->SetMute(false);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(dekon->mSound, 0);
    // Half the duration in whole steps: a step of 0.05 s gives 100 updates. The fill must then be
    // half of 40, which is 20, with a tolerance for rounding.
    const int half = int(0.5f * EVehicleKindDekon::kDuration / game->GetStepTime());
    for (int i = 0; i < half; ++i) dekon->Update();
    ASSERT_NE(dekon->GetProgressFrame(), nullptr);
    ASSERT_NE(dekon->GetProgressFill(), nullptr);
    EXPECT_TRUE(dekon->GetProgressFrame()->IsShown());
    EXPECT_TRUE(dekon->GetProgressFill()->IsShown());
    EXPECT_NEAR(dekon->GetProgressFrame()->GetWidth(), 42.0f, 0.01f);
    EXPECT_NEAR(dekon->GetProgressFill()->GetWidth(), 20.0f, 0.5f) << "half of the fill's 40";
    // The frame is 42 wide, so its middle lies 21 to the right of its left edge. That must meet
    // 512, the middle of the 1024 wide view, scaled to the screen.
    EXPECT_NEAR(dekon->GetProgressFrame()->GetX() + 21.0f, 512.0f * UIManager::GetScreenScaleX(), 0.5f);
    // Turned away from the vehicle: no bar.
    view->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(1000, 0, 0));
    // The camera now stands at 1000 and still looks along +x, so the vehicle at 50 is behind it.
    // One update is needed for the bar to react.
    dekon->Update();
    EXPECT_FALSE(dekon->GetProgressFill()->IsShown());
    // Together with the earlier updates this is about one and a half times the duration, so the
    // cleaning is certainly over and its bar must have been removed, not just hidden.
    for (int i = 0; i < 2 * half; ++i) dekon->Update();
    EXPECT_FALSE(dekon->IsDecontaminating());
    EXPECT_EQ(dekon->GetProgressFrame(), nullptr);
    EXPECT_EQ(dekon->GetProgressFill(), nullptr);
    view->GetCamera()->Set(oldRotation, oldPosition);
}

TEST_F(EnterCarTest, InFreePlayTheAmbulanceStaysAndTheIntensiveCareCrewGetsOutAgain) {
    // The ambulance has the same 2 seats and 1 place as in the campaign test above, so free play
    // is what keeps it from driving home when full.
    game->SetFreeplay(0, 0);
    EVehicle* ambulance = Vehicle(24, 50, 2, 1);
    EPerson* patient = nullptr;
    EPerson* team = Team(10, &patient);
    ASSERT_NE(Enter(team, ambulance), nullptr);
    EXPECT_EQ(Run(team), kActionFinished);
    EXPECT_EQ(ambulance->GetTransportCount(), 1);
    EXPECT_FALSE(ambulance->IsReturningToBase());

    // Type 20: the doctor who got in gets a LeaveCar right behind the entry.
    EVehicle* icu = Vehicle(20, 51, 2, 2);
    EPerson* doctor = Person(12, {"Heal"});
    ASSERT_NE(Enter(doctor, icu), nullptr);
    // Run is not used here because it would also carry out the LeaveCar and leave nothing to
    // check. The loop stops as soon as another action is in front, or after 200 steps.
    for (int i = 0; i < 200 && doctor->GetActionList()->GetFirst() &&
                    std::string(doctor->GetActionList()->GetFirst()->GetName()) == "EActionEnterCar";
         ++i)
        doctor->GetActionList()->Update();
    ASSERT_NE(doctor->GetActionList()->GetFirst(), nullptr);
    EXPECT_STREQ(doctor->GetActionList()->GetFirst()->GetName(), "EActionLeaveCar");
}

// Three places and one patient mean the ambulance is not full, so its journey home must come from
// the mission's request. The statistic of 1 stands for the patient being loaded, the last one
// waiting.
TEST_F(EnterCarTest, TheLastWaitingInjuredSendsEveryLoadedAmbulanceHome) {
    game->SetSessionType(0);
    EMission mission;
    SetRunningMission(&mission);
    mission.SetStatistic("Injured Persons NotInCar", 1);
    EVehicle* ambulance = Vehicle(24, 50, 2, 3);
    EPerson* patient = nullptr;
    EPerson* team = Team(10, &patient);
    ASSERT_NE(Enter(team, ambulance), nullptr);
    EXPECT_EQ(Run(team), kActionFinished);
    EXPECT_EQ(mission.mSentHomeRequests, (std::vector<int32_t>{0}));
    EXPECT_EQ(ambulance->GetTransportCount(), 1);
    EXPECT_TRUE(ambulance->IsReturningToBase()) << "the mission sent it";
    EXPECT_EQ(ambulance->GetPassengerSeat(team), -1);

    // With other injured still waiting an ambulance with room left stays.
    mission.SetStatistic("Injured Persons NotInCar", 3);
    EVehicle* second = Vehicle(24, 51, 2, 3);
    EPerson* patient2 = nullptr;
    EPerson* other = Team(20, &patient2);
    ASSERT_NE(Enter(other, second), nullptr);
    EXPECT_EQ(Run(other), kActionFinished);
    EXPECT_EQ(mission.mSentHomeRequests.size(), 1u);
    EXPECT_EQ(second->GetTransportCount(), 1);
    EXPECT_FALSE(second->IsReturningToBase());
    // Resets the global pointer before the local mission is destroyed.
    SetRunningMission(nullptr);
}

// The arrested person goes into a transport place in all three cases. The commands decide whether
// the officer takes a seat too: PutInCar or SendDog is enough, and without either he remains
// visible outside.
TEST_F(EnterCarTest, ALeaderWithPutInCarRidesAlongAndOneWithoutStaysOutside) {
    struct Case {
        const char* commands;
        bool rides;
    } cases[] = {{"PutInCar", true}, {"SendDog", true}, {"", false}};
    int32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commands);
        if (*c.commands && !ECommandManager::GetInstance()->FindCommand(c.commands))
            (new ECommand(c.commands))->Init();
        EVehicle* car = Vehicle(6, 500 + id, 2, 2);
        EPerson* officer = *c.commands ? Person(id, {c.commands}) : Person(id);
        EPerson* arrested = Person(id + 1, {}, 20.0f, EPerson::kRoleGangster);
        // Sets the leading directly, which saves running an arrest first. After the entry it must
        // be back at -1.
        officer->mLedObjectId = arrested->mID;
        ASSERT_NE(Enter(officer, car), nullptr);
        EXPECT_EQ(Run(officer), kActionFinished);
        EXPECT_EQ(car->GetTransportCount(), 1);
        EXPECT_EQ(officer->mLedObjectId, -1);
        EXPECT_EQ(car->GetPassengerSeat(officer) == 0, c.rides);
        EXPECT_EQ(officer->mHidden, c.rides);
        id += 2;
    }
}

TEST_F(EnterCarTest, AnInterruptedEntryClosesTheOpenDoor) {
    EVehicle* truck = Vehicle(1, 50, 4, 0);
    EPerson* p = Person(10);
    ASSERT_NE(Enter(p, truck), nullptr);
    p->GetActionList()->Update();
    // Clearing the list aborts the entry while the door is open. The door must close again, and
    // the person must not have got a seat.
    p->ClearActions();
    EXPECT_EQ(Doors(), (std::vector<std::string>{"open 2 0.6", "close 2 0.3"}));
    EXPECT_EQ(truck->GetPassengerCount(), 0);
    // Before the door opened nothing closes.
    ClearDoors();
    // No update runs between this push and the clearing, so the door has not been opened and there
    // is nothing to close.
    ASSERT_NE(Enter(p, truck), nullptr);
    p->ClearActions();
    EXPECT_TRUE(Doors().empty());
}

TEST_F(EnterCarTest, TheSavedFormKeepsEveryFieldAndRefusesCutData) {
    EVehicle* truck = Vehicle(1, 50, 4, 0);
    EPerson* p = Person(10);
    EActionEnterCar* a = Enter(p, truck);
    ASSERT_NE(a, nullptr);
    // The fields get values that differ from those of a new entry, so a field forgotten in the
    // saved form shows up after loading.
    a->mState = EActionEnterCar::kDoorClosing;
    a->mTimer = 0.25f;
    a->mCheckDistance = false;
    a->mNoDoor = true;
    a->mDoorType = EActionEnterCar::kDoorSpecial;

    EMemoryArchive out;
    ASSERT_TRUE(a->SerializeTo(out));
    EMemoryArchive base;
    a->EAction::SerializeTo(base);
    // Subtracting the base part leaves the action's own 4 * 32 + 2 = 130 bits. A field added to
    // the saved form must change this sum.
    EXPECT_EQ(out.GetBitCount() - base.GetBitCount(), 4 * 32 + 2) << "four 32-bit fields and two flags";

    EActionEnterCar loaded;
    EMemoryArchive in(*out.GetStream());
    ASSERT_TRUE(loaded.SerializeFrom(in));
    EXPECT_EQ(loaded.mVehicleId, 50);
    EXPECT_EQ(loaded.mState, EActionEnterCar::kDoorClosing);
    EXPECT_FLOAT_EQ(loaded.mTimer, 0.25f);
    EXPECT_FALSE(loaded.mCheckDistance);
    EXPECT_TRUE(loaded.mNoDoor);
    EXPECT_EQ(loaded.mDoorType, uint32_t(EActionEnterCar::kDoorSpecial));
    EActionInfo info;
    loaded.GetInfo(info);
    EXPECT_EQ(info.Data0.GetInt(), 50);

    // Cut short: refused.
    EMemoryArchive whole(*out.GetStream());
    std::vector<uint8_t> bytes(size_t(whole.GetByteCount()));
    whole.CopyBytes(bytes.data());
    EMemoryArchive shorter;
    // The flags take single bits, so the length is counted in bits, not bytes. Dropping the last 8
    // cuts into the fields at the end, and loading must fail.
    shorter.AppendBits(bytes.data(), out.GetBitCount() - 8);
    EActionEnterCar refused;
    EXPECT_FALSE(refused.SerializeFrom(shorter));
}

} // namespace
