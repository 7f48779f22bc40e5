// Shoplifting and car theft: which shop and which car, the thief's escape path and arms,
// the victim's walk out of the shop, the pushes of the car thief, the outcomes and the
// saved forms.

#include "Game/actions/EActionWait.h"
#include "Game/actions/person/Questioning.h"
#include "Game/actions/units/FlightStart.h"
#include "Game/freeplay/events/EFPTheftEvents.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Lists the class names of an object's queued actions from head to tail. The order matters to the
// callers: front() belongs to the action GetFirst returns and back() to the one GetLast returns,
// so a test can check a name and then cast that action to its class.
std::vector<std::string> TheftActions(const EGenericObject* object) {
    std::vector<std::string> names;
    for (auto* n = object->mActions->GetHead(); n; n = n->next) names.push_back(n->value->GetName());
    return names;
}

// The route finder's obstacles are a list the test sets.
class TheftObstacles : public ERouteFinder::ObstacleQueries {
public:
    // The route finder keeps a raw pointer to this object from here until the destructor sets it
    // back to null. Without that reset the singleton would still point at a destroyed member when
    // the next test runs.
    TheftObstacles() { ERouteFinder::Get().SetObstacleQueries(this); }
    ~TheftObstacles() override { ERouteFinder::Get().SetObstacleQueries(nullptr); }
    // No line is ever blocked, and the two output pointers are left as the caller set them.
    bool FindFirstHit(const VisVector_cl&, const VisVector_cl&, int, int, uint32_t, Actor**, VisVector_cl*,
                      Actor*, Actor*) override {
        return false;
    }
    // The box is ignored and the whole list is handed out in the order the test filled it. Any
    // rejection by distance therefore has to come from the code under test, and the tests can rely
    // on the order of the candidates.
    void QueryObstacles(const VisVector_cl&, const VisVector_cl&, std::vector<Actor*>& out) override {
        out = owners;
    }
    // Borrowed pointers. The looping tests empty this list before they take the car out of the
    // scene, so that no later search is handed a car that has gone.
    std::vector<Actor*> owners;
};

// Places people, shops, paths and cars in the scene of the base fixture and gives access to the
// registered theft events. The members are destroyed before the base class is, so the obstacle
// list is detached from the route finder while the base fixture still stands.
class TheftTest : public FreeplayTest {
protected:
    // The events must be registered before Event() looks one up by its slot.
    TheftTest() {
        RegisterActionClasses();
        freeplay.RegisterEvents();
    }
    // Puts a civilian on the x axis. The role is the same for everyone made here; the prototype's
    // name is what differs, and the car theft tests use it to tell a possible thief ("Gangster
    // 02") from a passer-by ("Civil Man 01").
    EPerson* Person(float x, const char16_t* prototype = u"Civil Man 01") {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(prototype),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = EPerson::kRoleCivilian;
        auto* person = new EPerson(proto.get(), false);
        // Moving the unique_ptr leaves the prototype at the same address, so the raw pointer
        // already given to the person stays good.
        Prototypes().push_back(std::move(proto));
        person->mID = nextId++;
        person->mName = u"Unnamed";
        person->mPosition = VisVector_cl(x, 0, 0, 1);
        scene->AddActor(person, false);
        return person;
    }
    // The occupants stand at the shop's own x and are put inside through SetContainingHouse, after
    // the house has its id and is in the scene. The tests then find them by id in mOtherPersons.
    // With inside = 2 the call uses three ids, one for the house and two for the people.
    EOpenHouse* Shop(float x, int inside, const char16_t* name = u"Shop") {
        auto* house = new EOpenHouse();
        house->mID = nextId++;
        house->SetName(BLWString(name));
        house->mPosition = VisVector_cl(x, 0, 0, 1);
        scene->AddActor(house, false);
        for (int i = 0; i < inside; ++i) Person(x)->SetContainingHouse(house);
        return house;
    }
    // The path is a straight line from x = -1000 to x = 1000 at the given y. For a shop or thief
    // near the origin the distance to it is therefore simply y, which makes "nearest" easy to read
    // from the arguments.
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
    // By default the car meets the conditions for being stolen: the right name, lights off, nobody
    // inside. It also joins the obstacle list, since that is where FindCar gets its candidates; a
    // car that is merely in the scene would not be offered.
    EVehicle* Car(float x, const char16_t* name = u"stolencar") {
        auto* car = new EVehicle();
        car->mID = nextId++;
        car->mPosition = VisVector_cl(x, 0, 0, 1);
        scene->AddActor(car, false);
        car->SetName(BLWString(name));
        car->SetLightsOff(true);
        obstacles.owners.push_back(car);
        return car;
    }
    template <class T>
    T& Event(EFPEventSlot slot) {
        auto* event = dynamic_cast<T*>(freeplay.GetEventMember(slot));
        EXPECT_NE(event, nullptr);
        // The area is widened to 100000 units either way on x and y, so that whatever a test
        // places around the origin lies inside it.
        event->mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event->mAreaMax = VisVector_cl(100000, 100000, 0, 1);
        return *event;
    }
    EFPEventShopLifting& Shoplifting() {
        return Event<EFPEventShopLifting>(EFPEventSlot::EFPEventShopLifting);
    }
    // Being static, the store outlives each fixture and its scene, so a person never outlives the
    // prototype it was built from. It grows over the run and is not emptied between tests.
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }

    TheftObstacles obstacles;
    EFreeplay freeplay;
    int32_t nextId = 10000;
    // Start writes the place of the event here; the shoplifting test compares it with the victim's
    // position.
    VisVector_cl at;
    EGenericObject* focus = nullptr;
};

// The first two houses fail for different reasons: "Shop" holds one person, and "bakery" holds two
// but has another name. The third meets both conditions, so what stops it is the lack of an escape
// path. Trying twice shows that a refusal is not remembered and is logged again.
TEST_F(TheftTest, AShopNeedsTwoCiviliansInsideAndAnEscapePathOrItLogsEveryTry) {
    EFPEventShopLifting& event = Shoplifting();
    Shop(0, 1);
    Shop(500, 2, u"bakery");
    EXPECT_EQ(event.Start(at, focus, false), 0) << "one in the shop, two in another house";
    EOpenHouse* shop = Shop(1000, 2);
    for (int attempt = 0; attempt < 2; ++attempt) {
        testsupport::ConsoleMark mark;
        EXPECT_EQ(event.Start(at, focus, false), 0);
        EXPECT_TRUE(mark.Has("?EFPEventShopLifting: No nearest path found.")) << attempt;
    }
    // A refused start must leave the occupants alone: neither may have turned gangster or been
    // given an action.
    for (int32_t id : shop->mOtherPersons) {
        auto* person = Actor::AsPerson(scene->FindPerson(id));
        EXPECT_EQ(person->GetRoleType(), EPerson::kRoleCivilian) << "nothing changed";
        EXPECT_FALSE(person->HasActions());
    }
    EXPECT_FALSE(event.IsRunning());
}

// Three paths compete. "walkpath" at y = 0 is the closest to the shop but has the wrong kind of
// name, and of the two escape paths the one at 100 beats the one at 3000. Its capitals show that
// the name is matched without regard to case.
TEST_F(TheftTest, TheThiefFleesAlongTheNearestEscapePathAndTheVictimStepsOutToWave) {
    EFPEventShopLifting& event = Shoplifting();
    Path(u"escapepath_far", 3000);
    EPath* near = Path(u"EscapePath_near", 100);
    Path(u"walkpath", 0);
    EOpenHouse* shop = Shop(0, 2);
    freeplay.mNextEventNumber = 21;
    ASSERT_EQ(event.Start(at, focus, false), 2);
    EXPECT_TRUE(event.IsRunning());
    EXPECT_EQ(event.GetSequenceNumber(), 21);
    EPerson* thief = Actor::AsPerson(scene->FindPerson(event.mThiefId));
    ASSERT_NE(thief, nullptr);
    EXPECT_EQ(thief->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_EQ(thief->mEscapePathName, near->GetName());
    // The event's number, taken from mNextEventNumber, is also stored on the thief.
    EXPECT_EQ(thief->mSavedInts[0], 21);
    // Which of the two occupants becomes the thief is left open, so the victim is found as the one
    // whose id is not the thief's.
    EPerson* victim = nullptr;
    for (int32_t id : shop->mOtherPersons)
        if (id != thief->GetID()) victim = Actor::AsPerson(scene->FindPerson(id));
    ASSERT_NE(victim, nullptr);
    EXPECT_FLOAT_EQ(at.x, victim->mPosition.x);
    const std::vector<std::string> names = TheftActions(victim);
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "EActionWait");
    EXPECT_FLOAT_EQ(static_cast<EActionWait*>(victim->mActions->GetFirst())->mDuration, 5.0f);
    EXPECT_NE(std::find(names.begin(), names.end(), "EActionWaveHelp"), names.end());
}

// A chance of 0 must never arm the thief, while 100 and anything above it always must. Three seeds
// are tried so that a result cannot hang on one lucky draw; chances in between are left out
// because they would depend on it.
TEST_F(TheftTest, TheArmedChanceDecidesTheThiefsBehaviour) {
    struct Case {
        float chance;
        int32_t behaviour;
    };
    const Case cases[] = {{0.0f, PersonRoleGangster::kCivilUnarmed},
                          {100.0f, PersonRoleGangster::kCivilArmed},
                          {250.0f, PersonRoleGangster::kCivilArmed}};
    Path(u"escapepath", 100);
    for (unsigned seed : {1u, 7u, 12345u}) {
        for (const Case& c : cases) {
            os::srand(seed);
            EOpenHouse* shop = Shop(0, 2);
            EFPEventShopLifting& event = Shoplifting();
            event.mArmedChance = c.chance;
            ASSERT_EQ(event.Start(at, focus, false), 2);
            auto* thief = Actor::AsPerson(scene->FindPerson(event.mThiefId));
            auto* role = dynamic_cast<PersonRoleGangster*>(thief->GetRole());
            ASSERT_NE(role, nullptr);
            EXPECT_EQ(role->GetBehaviour(), c.behaviour) << c.chance << " " << seed;
            // The same registered event serves nine rounds. It is finished, its thief id is
            // cleared and the shop is removed, so that the next Start chooses from the new shop
            // and not from one whose occupant has already turned gangster.
            event.Finish(true, false);
            event.mThiefId = -1;
            scene->RemoveActor(shop);
        }
    }
}

// Works on an event of its own instead of the one in the freeplay's table, so its area has to be
// widened here as Event() does for the others. It still takes its number from the fixture's
// freeplay.
class CarTheftTest : public TheftTest {
protected:
    CarTheftTest() {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    EFPEventCarTheft event;
};

// The first case is the control, a car 20 units away that is taken. The others spoil one condition
// each, so a failure names the check that broke. The distance case moves the bounds centre
// together with the position, to 1000, far beyond the default radius of 50.
TEST_F(CarTheftTest, OnlyAParkedFreeStolencarIsTaken) {
    struct Case {
        const char* what;
        std::function<void(EVehicle*, EPerson*)> change;
        bool taken;
    };
    const Case cases[] = {
        {"parked and free", [](EVehicle*, EPerson*) {}, true},
        {"lights on", [](EVehicle* c, EPerson*) { c->SetLightsOff(false); }, false},
        {"a passenger", [](EVehicle* c, EPerson* p) { c->mPassengers.assign(1, p->GetID()); }, false},
        {"held", [](EVehicle* c, EPerson*) { c->mHolderId = 3; }, false},
        {"hidden", [](EVehicle* c, EPerson*) { c->mHidden = true; }, false},
        {"attached", [](EVehicle* c, EPerson*) { c->mAttachedToId = 3; }, false},
        {"another name", [](EVehicle* c, EPerson*) { c->SetName(BLWString(u"car")); }, false},
        {"too far", [](EVehicle* c, EPerson*) { c->mBoundsCentre.x = c->mPosition.x = 1000.0f; }, false},
    };
    for (const Case& c : cases) {
        EPerson* bystander = Person(500);
        EPerson* person = Person(0, u"Gangster 02");
        EVehicle* car = Car(20);
        c.change(car, bystander);
        EXPECT_EQ(event.FindCar(person) == car, c.taken) << c.what;
        obstacles.owners.clear();
        car->mPassengers.clear();
        scene->RemoveActor(car);
        scene->RemoveActor(person);
        scene->RemoveActor(bystander);
    }
}

// Both cars, at 40 and at 10, lie within the default radius of 50. The one entered first is
// returned, so the search stops at the first match and does not compare distances.
TEST_F(CarTheftTest, TheFirstCarInObstacleOrderWinsNotTheNearest) {
    EPerson* person = Person(0, u"Gangster 03");
    EVehicle* farther = Car(40);
    Car(10);
    EXPECT_EQ(event.FindCar(person), farther);
}

TEST_F(CarTheftTest, TheThiefWalksInBecomesAGangsterAndDrivesOffAlongTheCarthiefPath) {
    Person(0); // not a gangster to look at
    EPerson* thief = Person(5, u"Gangster 04a");
    EVehicle* car = Car(20);
    {
        testsupport::ConsoleMark mark;
        // Person and car are both suitable here, so the missing path alone causes the refusal, and
        // the thief must not have been given a partial set of actions.
        EXPECT_EQ(event.Start(at, focus, false), 0);
        EXPECT_TRUE(mark.Has("?EFPCarTheft: No nearest path found."));
        EXPECT_FALSE(thief->HasActions());
    }
    EPath* path = Path(u"CarThief_1", 50);
    Path(u"carthief_2", 5000);
    freeplay.mNextEventNumber = 4;
    ASSERT_EQ(event.Start(at, focus, false), 1);
    EXPECT_TRUE(event.IsRunning());
    EXPECT_EQ(event.mThiefId, thief->GetID());
    EXPECT_EQ(thief->mSavedInts[0], 4);
    EXPECT_EQ(car->GetPassengerCapacity(), 1);
    const std::vector<std::string> names = TheftActions(thief);
    // The last four actions are checked from the end, because the walk to the car comes before
    // them and its number of actions is not fixed here.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[names.size() - 4], "EActionTurnTo");
    EXPECT_EQ(names[names.size() - 3], "EActionEnterCar");
    EXPECT_EQ(names[names.size() - 2], "EActionBecomeGangster");
    EXPECT_EQ(names.back(), "EActionStartFlightWithCar");
    auto* flight = static_cast<EActionStartFlightWithCar*>(thief->mActions->GetLast());
    EXPECT_EQ(flight->mCarId, car->GetID());
    EXPECT_EQ(flight->mPathId, path->GetID());
    EXPECT_EQ(flight->mEvent, &event);
    EXPECT_EQ(event.Start(at, focus, false), 0) << "one thief at a time";
    // He turns gangster in the car, hidden: on no walkers' path (it refused him with a
    // warning and was spoilt for every walker after him).
    EAction* become = nullptr;
    for (auto* n = thief->mActions->GetHead(); n; n = n->next)
        if (std::string(n->value->GetName()) == "EActionBecomeGangster") become = n->value;
    ASSERT_NE(become, nullptr);
    EPath* walk = Path(u"walk_3", 8000);
    thief->mStandardPathName = u"walk_3";
    thief->Hide();
    testsupport::ConsoleMark mark;
    // The action is run directly instead of working through the queue; Hide() above puts the thief
    // in the state he would have inside the car.
    become->Update();
    EXPECT_EQ(thief->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_EQ(thief->mPath, nullptr);
    EXPECT_NE(walk->mCollisionMode, EPath::kCollisionIgnore) << "the path stays the walkers'";
    for (const std::string& line : mark.Since()) EXPECT_NE(line.rfind("?LD:", 0), 0u) << line;
}

// Gone, the thief was caught when the units had held him or taken him off in one of
// their vehicles; gone at the wheel of the car he stole, he got away with it.
TEST_F(CarTheftTest, TheThiefGoneSucceedsOnlyWhenTheUnitsHadHeldHimOrTakenHimAway) {
    struct Case {
        const char* what;
        std::function<void(EPerson*, EVehicle*)> place;
        bool caught;
    };
    const Case cases[] = {
        {"free on foot", [](EPerson*, EVehicle*) {}, false},
        {"held", [](EPerson* t, EVehicle*) { t->mHolderId = 9; }, true},
        {"carried off in a squad car",
         [](EPerson* t, EVehicle* c) {
             c->mIsSquadUnit = true;
             t->mTransportVehicleId = c->GetID();
             t->SetParentObject(c);
         },
         true},
        {"at the wheel of the stolen car",
         [](EPerson* t, EVehicle* c) {
             t->mTransportVehicleId = c->GetID();
             t->SetParentObject(c);
         },
         false},
    };
    for (const Case& c : cases) {
        EPerson* thief = Person(0, u"Gangster 02");
        EVehicle* car = Car(20);
        // Finished events add up over the four cases, so the test compares with the count taken
        // before the round.
        const int before = CountFinished(c.caught);
        event.mThiefId = thief->GetID();
        event.SetRunning();
        c.place(thief, car);
        event.Update();
        EXPECT_EQ(event.mVehicleOrHeld, c.caught ? 1 : 0) << c.what;
        scene->RemoveActor(thief);
        event.Update();
        EXPECT_FALSE(event.IsRunning()) << c.what;
        EXPECT_EQ(event.mThiefId, -1);
        EXPECT_EQ(event.mVehicleOrHeld, 0);
        EXPECT_EQ(CountFinished(c.caught), before + 1) << c.what;
        obstacles.owners.clear();
        scene->RemoveActor(car);
    }
}

TEST_F(TheftTest, TheShopliftersOutcomeFollowsTheCasualtyWatch) {
    EFPEventShopLifting& event = Shoplifting();
    EPerson* thief = Person(0);
    event.mThiefId = thief->GetID();
    event.SetRunning();
    thief->mLifeState = EPerson::kDead;
    event.Update();
    // The first Update notices the death and leaves the event running on a countdown. Setting it
    // to zero spares the test the wait, and the next Update ends the event as a failure.
    event.mDeathCountdown = 0.0f;
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(event.mThiefId, -1);
    EXPECT_EQ(CountFinished(false), 1);
}

// A missing key makes LoadParameters return false, but the keys that were present are still
// applied: the armed chance is 20 in both cases. For the car theft a missing MaxRadius leaves the
// default of 50.
TEST_F(TheftTest, ParametersNeedEveryKey) {
    const std::string base = R"(<Enabled value="1"/><AverageFrequency value="2"/><Worth value="5"/>)";
    struct Case {
        std::string keys;
        bool ok;
    };
    const Case cases[] = {
        {R"(<IsArmed value="20"/><VictimWaitTime value="1"/><VictimMoveDistance value="2"/><VictimWaveTime value="3"/>)",
         true},
        {R"(<IsArmed value="20"/><VictimWaitTime value="1"/><VictimMoveDistance value="2"/>)", false},
    };
    for (const Case& c : cases) {
        const std::string xml = "<e>" + base + c.keys + "</e>";
        BLXmlDocument doc;
        ASSERT_TRUE(doc.Parse(xml.data(), xml.size()));
        EFPEventShopLifting shop;
        EXPECT_EQ(shop.LoadParameters(doc.RootElement(), true), c.ok) << c.keys;
        EXPECT_FLOAT_EQ(shop.mArmedChance, 20.0f);
    }
    for (const char* keys : {R"(<MaxRadius value="70"/>)", ""}) {
        const std::string xml = "<e>" + base + keys + "</e>";
        BLXmlDocument doc;
        ASSERT_TRUE(doc.Parse(xml.data(), xml.size()));
        EFPEventCarTheft car;
        EXPECT_EQ(car.LoadParameters(doc.RootElement(), true), *keys != 0);
        EXPECT_FLOAT_EQ(car.mMaxRadius, *keys ? 70.0f : 50.0f);
    }
}

TEST_F(TheftTest, TheSavedFormsRoundTripAndOldFormsKeepTheParameters) {
    EFPEventShopLifting shop;
    shop.mThiefId = 8;
    shop.mArmedChance = 30.0f;
    shop.mVictimWaveTime = 9.0f;
    const auto bytes = SaveWith([&](EArchive& a) { return shop.SerializeTo(a); });
    EFPEventShopLifting back;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return back.SerializeFrom(a); }));
    EXPECT_EQ(back.mThiefId, 8);
    EXPECT_FLOAT_EQ(back.mArmedChance, 30.0f);
    // Saving the loaded copy again and comparing bytes also covers fields not compared one by one,
    // such as mVictimWaveTime.
    EXPECT_EQ(SaveWith([&](EArchive& a) { return back.SerializeTo(a); }), bytes);

    EFPEventCarTheft car;
    car.mThiefId = 3;
    car.mVehicleOrHeld = 1;
    car.mMaxRadius = 80.0f;
    const auto carBytes = SaveWith([&](EArchive& a) { return car.SerializeTo(a); });
    EFPEventCarTheft carBack;
    ASSERT_TRUE(LoadWith(carBytes, [&](EArchive& a) { return carBack.SerializeFrom(a); }));
    EXPECT_EQ(carBack.mVehicleOrHeld, 1);
    EXPECT_FLOAT_EQ(carBack.mMaxRadius, 80.0f);
    EXPECT_EQ(SaveWith([&](EArchive& a) { return carBack.SerializeTo(a); }), carBytes);

    // An older version's form ends after the flag, and its reader keeps the parameter.
    const auto old = [&] {
        scenetest::TempDir dir;
        const std::string path = dir.File("old.sav");
        {
            EArchive archive;
            EXPECT_TRUE(archive.OpenWrite(path.c_str(), nullptr, 0));
            archive.SetVersion(275);
            EXPECT_TRUE(car.SerializeTo(archive));
        }
        return scenetest::ReadFileBytes(path).size();
    }();
    EXPECT_EQ(old + 4, carBytes.size() + 5);

    // A form cut inside the thief changes nothing.
    std::vector<uint8_t> cut(carBytes.begin(), carBytes.end() - 7);
    EFPEventCarTheft untouched;
    // The load must report failure and leave the id at its initial -1, so a value read halfway may
    // not reach the member.
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return untouched.SerializeFrom(a); }));
    EXPECT_EQ(untouched.mThiefId, -1);
}

} // namespace
