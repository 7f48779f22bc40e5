// The amok driver, the saboteur and the sniper: what each needs of the map, the person it
// turns, the car and paths of the amok drive, the saboteur's flight, and their outcomes.

#include "Game/freeplay/events/EFPOffenderEvents.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// The amok drive makes its driver from this prototype. If it is not registered, Start answers 0,
// which is what the row "no driver prototype" relies on.
const char16_t kOffenderTestRacer[] = u"mod:Prototypes/Persons/Civil/streetracer03.q4p";

// Fixture with an empty freeplay mission set as the running one. The events are given no mission
// of their own, yet their observers turn up in freeplay.mObservers, so the running mission has to
// be this member for the checks to see anything. The helpers put objects straight into the scene,
// and the tests then call Start and Update by hand in place of a game loop.
class OffenderEventsTest : public FreeplayTest {
protected:
    OffenderEventsTest() {
        RegisterActionClasses();
        SetRunningMission(&freeplay);
    }
    // The body runs before the member freeplay is destroyed, so the running mission must be reset
    // here or it would point at a dead object. The prototype manager outlives a single test.
    // Dropping it keeps a racer registered by one test from being found by the next.
    ~OffenderEventsTest() override {
        freeplay.mObservers.clear();
        SetRunningMission(nullptr);
        EPrototypeManager::DestroyInstance();
    }
    // Everybody made here has the civilian role, so the prototype's name and the gender decide
    // whom an event takes: "Gangster 03" is still a civilian, but one who looks like a gangster.
    // Gender 0 is a man, 1 a woman.
    EPerson* Person(float x, const char16_t* prototype = u"Civil Man 01", int gender = 0) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(prototype),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = EPerson::kRoleCivilian;
        proto->mGender = gender;
        auto* person = new EPerson(proto.get(), false);
        // Moving the unique_ptr leaves the prototype at its address, so a pointer the person took
        // from proto.get() stays good. The list is static and is not emptied between tests, so the
        // prototypes outlast the persons.
        Prototypes().push_back(std::move(proto));
        person->mID = nextId++;
        person->mPosition = VisVector_cl(x, 0, 0, 1);
        scene->AddActor(person, false);
        return person;
    }
    // A straight line along x from -1000 to 1000 at height y. For something standing at the origin
    // the distance to the path is therefore exactly y, which lets the tests place a path just
    // inside or outside a limit.
    EPath* Path(const char16_t* name, float y) {
        auto* path = new EPath();
        path->mID = nextId++;
        path->SetName(BLWString(name));
        scene->AddActor(path, false);
        EPolygon points;
        points.AddPoint(-1000, y, 0, false);
        points.AddPoint(1000, y, 0, false);
        path->SetPoints(points);
        path->Refresh(true);
        return path;
    }
    // The default name and type make a car the amok drive accepts, so a plain Car(x) is a
    // candidate. Names are matched without regard to case: the tests use "AMOK", "amok" and
    // "Amok".
    EVehicle* Car(float x, const char16_t* name = u"Amok", int32_t type = 0) {
        auto* car = new EVehicle();
        car->mID = nextId++;
        car->mPosition = VisVector_cl(x, 0, 0, 1);
        scene->AddActor(car, false);
        car->SetName(BLWString(name));
        car->SetVehicleType(type);
        return car;
    }
    // The box is shrunk to one point, so a position taken from it can only be x. The id is left to
    // CreateVirtualObject, unlike in the other helpers, which count up nextId.
    EVirtualObject* Spot(const char16_t* name, float x) {
        EVirtualObject* spot = scene->CreateVirtualObject();
        spot->SetName(BLWString(name));
        spot->mBoxMin = VisVector_cl(x, 0, 0);
        spot->mBoxMax = VisVector_cl(x, 0, 0);
        return spot;
    }
    void Racer() {
        // ASSERT_NE leaves only this helper when it fails. The calling test goes on and then fails
        // at its own Start.
        ASSERT_NE(GetPrototypeManager()->CreatePrototype(1, u"Civil", BLWString(kOffenderTestRacer)),
                  nullptr);
    }
    // The area is made wide enough for everything the tests place. Where a test calls Prepare, it
    // opens the area afterwards, so that these bounds are the ones Start works with.
    template <class T>
    static void OpenArea(T& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    // Start answers 0 when nothing began, 1 for a quiet start and 2 for one the player is told of
    // at once. Position and object are passed by reference and may be replaced by the event, and
    // both are handed out even after a 0.
    static int Start(EFPEvent& event, VisVector_cl* at = nullptr, EGenericObject** focus = nullptr) {
        VisVector_cl position(0, 0, 0, 1);
        EGenericObject* object = nullptr;
        const int result = event.Start(position, object, false);
        if (at) *at = position;
        if (focus) *focus = object;
        return result;
    }
    int CountObservers(int32_t type) const {
        // An empty slot in the list is passed over before its type is asked for.
        return int(std::count_if(freeplay.mObservers.begin(), freeplay.mObservers.end(),
                                 [type](const auto& o) { return o && o->GetTypeId() == type; }));
    }
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }

    EFreeplay freeplay;
    int32_t nextId = 10000;
};

// The first row has all the event needs, and each later row spoils one thing, so a 0 points at
// that one need. The names also vary in case and ending, which shows that a path is found by the
// beginning of its name.
TEST_F(OffenderEventsTest, TheAmokDriveNeedsItsCarPathsAndDriver) {
    struct Case {
        const char* what;
        bool car, race, raceFar, escape, racer;
        int result;
    };
    const Case cases[] = {
        {"everything", true, true, false, true, true, 2},
        {"no amok car", false, true, false, true, true, 0},
        {"no race path", true, false, false, true, true, 0},
        {"race path beyond the distance", true, false, true, true, true, 0},
        {"no escape path", true, true, false, false, true, 0},
        {"no driver prototype", true, true, false, true, false, 0},
    };
    for (const Case& c : cases) {
        // With car false a vehicle still stands at the origin under another name, so the row tests
        // the name and not an empty map.
        Car(0, c.car ? u"AMOK" : u"parked");
        // MaxPathDistance 1000: a path 900 off counts, one 1000 off does not.
        if (c.race) Path(u"AmokDrivePath1", 900);
        if (c.raceFar) Path(u"amokdrivepath2", 1000);
        // The escape path lies 5000 off, far beyond the 1000 allowed for the race path, and the
        // first row still starts: the distance limit does not apply to it.
        if (c.escape) Path(u"escapepath", 5000);
        if (c.racer) Racer();
        EFPAmokDrive event;
        OpenArea(event);
        EGenericObject* focus = nullptr;
        EXPECT_EQ(Start(event, nullptr, &focus), c.result) << c.what;
        EXPECT_EQ(event.IsRunning(), c.result == 2) << c.what;
        if (c.result == 2) EXPECT_NE(focus, nullptr) << c.what;
        // Each row needs an empty scene and no prototypes. Otherwise the car or the racer of an
        // earlier row would supply what a later row means to lack.
        scene->Clear();
        EPrototypeManager::DestroyInstance();
    }
}

TEST_F(OffenderEventsTest, TheAmokCarBecomesAGetawayCarWithTheRacerAboard) {
    Racer();
    Car(-300, u"amok", 26); // a bus is never taken
    EVehicle* car = Car(0);
    EPath* race = Path(u"amokdrivepath", 200);
    EPath* escape = Path(u"EscapePath_1", 3000);
    EFPAmokDrive event;
    OpenArea(event);
    // Start hands out the next event number, so the car's mSavedInts[0] must read 8 below. That
    // tag is how an event knows its own objects again.
    freeplay.mNextEventNumber = 8;
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    ASSERT_EQ(Start(event, &at, &focus), 2);
    EXPECT_EQ(focus, car);
    EXPECT_EQ(event.mCarId, car->GetID());
    EXPECT_EQ(car->GetVehicleType(), 28);
    EXPECT_EQ(car->mSavedInts[0], 8);
    EXPECT_EQ(car->mPath, race);
    EXPECT_EQ(race->mCollisionMode, EPath::kCollisionUseRouter);
    // The test places no person, so whoever is found under mDriverId was created by Start.
    EPerson* driver = Actor::AsPerson(scene->FindPerson(event.mDriverId));
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_EQ(driver->mEscapePathName, escape->GetName());
    EXPECT_EQ(Start(event), 0) << "one amok drive at a time";
}

// The event ends only when driver and car are both gone, and by then the driver can no longer be
// asked. Its outcome comes from mVehicleOrHeld, which an earlier Update noted while he was still
// there.
TEST_F(OffenderEventsTest, TheAmokDriveSucceedsOnlyWhenTheDriverWasCaught) {
    for (bool caught : {true, false}) {
        Racer();
        Car(0);
        Path(u"amokdrivepath", 200);
        Path(u"escapepath", 3000);
        EFPAmokDrive event;
        OpenArea(event);
        ASSERT_EQ(Start(event), 2);
        EPerson* driver = Actor::AsPerson(scene->FindPerson(event.mDriverId));
        ASSERT_NE(driver, nullptr);
        driver->mInVehicle = caught ? 1 : 0;
        // This Update has to come before the driver is removed, since it copies his state into the
        // event. Without it both rounds would end alike.
        event.Update();
        EXPECT_EQ(event.mVehicleOrHeld, caught ? 1 : 0);
        scene->RemoveActor(driver);
        event.Update();
        EXPECT_TRUE(event.IsRunning()) << "the car is still on the map";
        scene->RemoveActor(scene->FindVehicle(event.mCarId));
        event.Update();
        EXPECT_FALSE(event.IsRunning());
        EXPECT_EQ(CountFinished(caught), 1) << caught;
        EXPECT_EQ(event.mCarId, -1);
        // The log is emptied so that the second round counts only its own ending.
        freeplayDisplay.log.clear();
        scene->Clear();
        EPrototypeManager::DestroyInstance();
    }
}

// Neither of the first two will do: one is a woman, the other has a gangster's prototype name
// although his role is civilian. Only the third person leaves the event somebody to take.
TEST_F(OffenderEventsTest, TheSaboteurIsAlwaysAManAndHisTimeIsDrawnAroundTheAverage) {
    Person(100, u"Civil Man 01", 1);
    Person(200, u"Gangster 02", 0);
    EFPSaboteur none;
    OpenArea(none);
    EXPECT_EQ(Start(none), 0) << "a woman, and a gangster look";
    EPerson* man = Person(300, u"Civil Man 04", 0);
    // Several seeds check the range of the draw and not one lucky value. With an average of 100
    // the time must fall from 75 up to but not including 125, a quarter to either side.
    for (unsigned seed : {1u, 5u, 99u, 4711u}) {
        os::srand(seed);
        EFPSaboteur event;
        OpenArea(event);
        event.mAverageTimeTillExplode = 100.0f;
        EGenericObject* focus = nullptr;
        ASSERT_EQ(Start(event, nullptr, &focus), 1) << "a quiet start";
        EXPECT_EQ(focus, man);
        EXPECT_EQ(event.mSaboteurId, man->GetID());
        ASSERT_EQ(CountObservers(EFPObserverSaboteur::kType), 1);
        auto* observer = dynamic_cast<EFPObserverSaboteur*>(freeplay.mObservers.back().get());
        ASSERT_NE(observer, nullptr);
        EXPECT_GE(observer->mTimeTillExplosion, 75.0f);
        EXPECT_LT(observer->mTimeTillExplosion, 125.0f);
        EXPECT_EQ(man->mSavedInts[0], event.GetSequenceNumber());
        // Ending the event and emptying the observers frees the man, so the next seed finds him as
        // the only candidate again.
        event.Finish(true, false);
        freeplay.mObservers.clear();
    }
}

// Each pass sets one more tagged car alight and updates the event: with one and two burning it
// runs on, with the third it fails. The failure also removes the observer, sends the man down the
// escape path and resets mSaboteurId.
TEST_F(OffenderEventsTest, ThreeBurningVehiclesMakeTheSaboteurFleeAndTheEventFail) {
    EPerson* man = Person(0);
    EPath* escape = Path(u"escapepath", 500);
    EFPSaboteur event;
    OpenArea(event);
    ASSERT_EQ(Start(event), 1);
    const int32_t number = event.GetSequenceNumber();
    std::vector<EVehicle*> cars;
    for (int i = 0; i < 3; ++i) {
        EVehicle* car = Car(1000.0f * float(i + 1), u"unit", 2);
        // The event's number on the car marks it as the saboteur's work.
        car->mSavedInts[0] = number;
        car->mBurning = true;
        cars.push_back(car);
        event.Update();
        EXPECT_EQ(event.IsRunning(), i < 2) << i + 1 << " burning";
    }
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_EQ(CountObservers(EFPObserverSaboteur::kType), 0);
    EXPECT_EQ(man->mPath, escape) << "he runs";
    EXPECT_EQ(event.mSaboteurId, -1);
    for (EVehicle* car : cars) car->mBurning = false;
}

// The person with the gangster look is chosen, not the plain civilian. From x 1000 the spot at
// 1200 is 200 away and the one at 5000 is 4000 away, so the start position must become 1200.
TEST_F(OffenderEventsTest, TheSniperWalksToTheNearestPositionAndSucceedsOnceHeIsTaken) {
    Person(0, u"Civil Man 01");
    EPerson* gangster = Person(1000, u"Gangster 03");
    EFPSniper none;
    none.Prepare();
    OpenArea(none);
    EXPECT_EQ(Start(none), 0) << "no sniper position on the map";
    Spot(u"sniper_far", 5000);
    EVirtualObject* near = Spot(u"SNIPER_near", 1200);
    EFPSniper event;
    // Prepare gathers the sniper positions, so it must run after the spots are placed. The event
    // above was prepared on a map without them and cannot start.
    event.Prepare();
    OpenArea(event);
    ASSERT_EQ(event.mPositions.size(), 2u);
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 1);
    EXPECT_EQ(event.mSniperId, gangster->GetID());
    EXPECT_FLOAT_EQ(at.x, 1200.0f);
    (void)near;
    EXPECT_EQ(CountObservers(EFPObserverSniper::kType), 1);
    std::vector<std::string> names;
    // The order to become a gangster need not stand first, as he has a walk to make, so the whole
    // action list is searched.
    for (auto* n = gangster->mActions->GetHead(); n; n = n->next) names.push_back(n->value->GetName());
    EXPECT_NE(std::find(names.begin(), names.end(), "EActionBecomeGangster"), names.end());

    event.Update();
    EXPECT_TRUE(event.IsRunning());
    scene->RemoveActor(gangster);
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
}

// The first Update finds the tagged dead person and sets the countdown, the second leaves it
// running, and the third sees it at zero and fails the event. The sniper is let go although he
// still stands on the map.
TEST_F(OffenderEventsTest, ADeadVictimLeftLyingFailsTheSniperAfterTheCountdown) {
    Person(1000, u"Gangster 03");
    Spot(u"sniper", 1200);
    EFPSniper event;
    event.Prepare();
    OpenArea(event);
    ASSERT_EQ(Start(event), 1);
    EPerson* victim = Person(3000);
    victim->mSavedInts[0] = event.GetSequenceNumber();
    victim->Kill(1, false, event.GetSequenceNumber());
    // The state is set outright, so that the victim is dead whatever state Kill left him in.
    victim->mLifeState = EPerson::kDead;
    event.Update();
    EXPECT_TRUE(event.IsRunning());
    EXPECT_GT(event.mDeathCountdown, 0.0f);
    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "the countdown runs";
    // Setting the countdown to zero stands in for the many updates it would take to run down.
    event.mDeathCountdown = 0.0f;
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_EQ(CountObservers(EFPObserverSniper::kType), 0);
    EXPECT_EQ(event.mSniperId, -1);
}

// The fields of an event get different values, so two fields read back in the wrong order would
// show up.
TEST_F(OffenderEventsTest, TheSavedFormsCarryEveryField) {
    EFPAmokDrive amok;
    amok.mMaxPathDistance = 1234.0f;
    amok.mCarId = 41;
    amok.mDriverId = 42;
    amok.mVehicleOrHeld = 1;
    EFPAmokDrive amokRead;
    ASSERT_TRUE(LoadWith(SaveWith([&](EArchive& a) { return amok.SerializeTo(a); }),
                         [&](EArchive& a) { return amokRead.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(amokRead.mMaxPathDistance, 1234.0f);
    EXPECT_EQ(amokRead.mCarId, 41);
    EXPECT_EQ(amokRead.mDriverId, 42);
    EXPECT_EQ(amokRead.mVehicleOrHeld, 1);

    EFPSaboteur saboteur;
    saboteur.mSaboteurId = 51;
    saboteur.mSaboteurTime = 1.5f;
    saboteur.mWaitTime = 2.5f;
    saboteur.mAverageTimeTillExplode = 3.5f;
    EFPSaboteur saboteurRead;
    ASSERT_TRUE(LoadWith(SaveWith([&](EArchive& a) { return saboteur.SerializeTo(a); }),
                         [&](EArchive& a) { return saboteurRead.SerializeFrom(a); }));
    EXPECT_EQ(saboteurRead.mSaboteurId, 51);
    EXPECT_FLOAT_EQ(saboteurRead.mSaboteurTime, 1.5f);
    EXPECT_FLOAT_EQ(saboteurRead.mWaitTime, 2.5f);
    EXPECT_FLOAT_EQ(saboteurRead.mAverageTimeTillExplode, 3.5f);

    EVirtualObject* spot = Spot(u"sniper", 0);
    EFPSniper sniper;
    sniper.mSniperId = 61;
    // The second id belongs to nothing in the scene. Loading checks the ids against the scene and
    // drops it, so one position is left.
    sniper.mPositions = {spot->GetID(), 77777};
    sniper.mActionRange = 4.0f;
    sniper.mShootRange = 5.0f;
    sniper.mCivilsFleeRange = 6.0f;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return sniper.SerializeTo(a); });
    EFPSniper sniperRead;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return sniperRead.SerializeFrom(a); }));
    EXPECT_EQ(sniperRead.mSniperId, 61);
    EXPECT_EQ(sniperRead.mPositions, std::vector<int32_t>{spot->GetID()}) << "only what the scene holds";
    EXPECT_FLOAT_EQ(sniperRead.mActionRange, 4.0f);
    EXPECT_FLOAT_EQ(sniperRead.mShootRange, 5.0f);
    EXPECT_FLOAT_EQ(sniperRead.mCivilsFleeRange, 6.0f);
    // One byte short is enough for SerializeFrom to answer false.
    std::vector<uint8_t> cut(body.begin(), body.end() - 1);
    EFPSniper refused;
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return refused.SerializeFrom(a); }));
}

TEST_F(OffenderEventsTest, TheParametersNeedEveryKeyAndTheDistanceIsInMetres) {
    // These keys stand in every section, so a false answer below can only come from the event's
    // own missing key.
    const std::string base = R"(<Enabled value="1"/><AverageFrequency value="2"/><Worth value="5"/>)";
    struct Case {
        std::string keys;
        bool ok;
    };
    // The document lives only for this call, so LoadParameters has to copy what it reads.
    // EXPECT_TRUE is used because an ASSERT cannot stand in a function that returns a value.
    auto load = [&](EFPEvent& event, const std::string& keys) {
        const std::string xml = "<e>" + base + keys + "</e>";
        BLXmlDocument doc;
        EXPECT_TRUE(doc.Parse(xml.data(), xml.size()));
        return event.LoadParameters(doc.RootElement(), true);
    };
    EFPAmokDrive amok;
    EXPECT_TRUE(load(amok, R"(<MaxPathDistance value="30"/>)"));
    // A metre is 50 units: 30 becomes 1500.
    EXPECT_FLOAT_EQ(amok.mMaxPathDistance, 1500.0f);
    EFPAmokDrive amokMissing;
    EXPECT_FALSE(load(amokMissing, ""));
    const Case saboteur[] = {
        {R"(<SaboteurTime value="1"/><WaitTime value="2"/><AverageTimeTillExplode value="3"/>)", true},
        {R"(<SaboteurTime value="1"/><WaitTime value="2"/>)", false},
    };
    for (const Case& c : saboteur) {
        EFPSaboteur event;
        EXPECT_EQ(load(event, c.keys), c.ok) << c.keys;
    }
    const Case sniper[] = {
        {R"(<ActionRange value="1"/><ShootRange value="2"/><CivilsFleeRange value="3"/>)", true},
        {R"(<ActionRange value="1"/><CivilsFleeRange value="3"/>)", false},
    };
    for (const Case& c : sniper) {
        EFPSniper event;
        EXPECT_EQ(load(event, c.keys), c.ok) << c.keys;
        // The range is kept as 1 and not multiplied by 50, unlike the path distance. It is also
        // set in the second row, where the missing ShootRange makes the answer false: values read
        // before the gap stay.
        EXPECT_FLOAT_EQ(event.mActionRange, 1.0f) << "taken as read";
    }
}

} // namespace
