// Hostage taking and bank robbery: the houses the events prepare, who becomes the culprit,
// the walk into the house, the observers that take the hostages and end the incidents,
// and the saved forms.

#include "Game/freeplay/events/EFPHostageEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPObserverHostages.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/state/GameDisplay.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Takes the place of the game's display and keeps each ticker message in order of arrival, so a
// test can read back what the player would have been told. Position and timing arguments are
// dropped.
class RobberyTicker : public EGameDisplay {
public:
    void ShowTickerMessage(const std::u16string& text, float, float, float) override {
        // Narrowed so that the lines compare directly with plain string literals.
        lines.push_back(BLWString(text.c_str()).ToNarrow().GetText());
    }
    std::vector<std::string> lines;
};

// Walks the action list from head to tail, so the front name is the action that comes first and
// the back name the one queued last. The walk tests rely on that order.
std::vector<std::string> RobberyActions(const EGenericObject* object) {
    std::vector<std::string> names;
    for (auto* n = object->mActions->GetHead(); n; n = n->next) names.push_back(n->value->GetName());
    return names;
}

// Builds a small world for the house crimes: helpers place persons, houses and cars, and the
// events are fetched from the test's own EFreeplay. Tests seldom let anyone walk; they put the
// culprit into the house by hand and report the finished action to the observer through TagEnds.
// Update calls then stand for the passing of time.
class RobberyTest : public FreeplayTest {
protected:
    RobberyTest() {
        RegisterActionClasses();
        SetGameDisplay(&ticker);
        freeplay.RegisterEvents();
    }
    // The actors leave the grid here, while the scene still exists. They are looked up by id
    // because a test may have removed one, such as the getaway car that goes off the map, and then
    // there is nothing to take out. The display is reset because the ticker dies with the fixture.
    ~RobberyTest() override {
        for (int32_t id : gridded)
            if (Actor* actor = scene->FindObject(id)) scene->GetGrid().RemoveActor(actor, true);
        SetGameDisplay(nullptr);
    }
    // Files the actor in the scene's grid with a small box around its position.
    template <class T>
    T* Gridded(T* actor) {
        const VisVector_cl& p = actor->mPosition;
        actor->mBoxMin = VisVector_cl(p.x - 10.0f, p.y - 10.0f, 0, 1);
        actor->mBoxMax = VisVector_cl(p.x + 10.0f, p.y + 10.0f, 100, 1);
        scene->GetGrid().AddActor(actor);
        gridded.push_back(actor->GetID());
        return actor;
    }
    // Cars go into the grid at once, unlike persons and houses, because the getaway car is picked
    // by its nearness to the hostage taker.
    EVehicle* Car(float x, int32_t type) {
        auto* car = new EVehicle();
        car->mID = nextId++;
        car->mPosition = VisVector_cl(x, 0, 0, 1);
        scene->AddActor(car, false);
        car->SetVehicleType(type);
        return Gridded(car);
    }

    // Makes a free civilian at the given x. The role is written to the prototype before the person
    // is constructed from it. The person is in the scene but not in the grid; wrap the call in
    // Gridded where nearness matters.
    EPerson* Person(float x, const char16_t* prototype = u"Civil Man 01", const char16_t* name = u"Unnamed") {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(prototype),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = EPerson::kRoleCivilian;
        auto* person = new EPerson(proto.get(), false);
        // Moving the unique_ptr leaves the prototype at its address, so the pointer handed to the
        // person stays good.
        Prototypes().push_back(std::move(proto));
        person->mID = nextId++;
        person->mName = name;
        person->mPosition = VisVector_cl(x, 0, 0, 1);
        scene->AddActor(person, false);
        return person;
    }
    // The name decides which event takes the house when it prepares: "hostages" for the hostage
    // taking, "bank" for the robbery.
    EOpenHouse* House(const char16_t* name, float x) {
        auto* house = new EOpenHouse();
        house->mID = nextId++;
        house->SetName(BLWString(name));
        house->mPosition = VisVector_cl(x, 0, 0, 1);
        scene->AddActor(house, false);
        return house;
    }
    // Puts a new person at the house's position and records him as its occupant. With the name
    // house_person he serves as the house's marker, otherwise he is a possible hostage.
    EPerson* Inside(EOpenHouse* house, const char16_t* name = u"Unnamed") {
        EPerson* person = Person(house->mPosition.x, u"Civil Man 01", name);
        person->SetContainingHouse(house);
        return person;
    }
    template <class T>
    T& Event(EFPEventSlot slot) {
        auto* event = dynamic_cast<T*>(freeplay.GetEventMember(slot));
        EXPECT_NE(event, nullptr);
        event->mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event->mAreaMax = VisVector_cl(100000, 100000, 0, 1);
        event->mMaxDistance = 2500.0f;
        return *event;
    }
    // Preparing takes the area from the map's boundary; the tests open it again.
    template <class T>
    void Prepare(T& event) {
        event.Prepare();
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    EFPHostageTaking& Hostage() { return Event<EFPHostageTaking>(EFPEventSlot::EFPHostageTaking); }
    EFPBankRobbery& Bank() { return Event<EFPBankRobbery>(EFPEventSlot::EFPBankRobbery); }
    template <class T>
    T* Observer() {
        for (int i = 0; i < freeplay.GetObserverCount(); ++i)
            if (auto* o = dynamic_cast<T*>(freeplay.GetObserver(i))) return o;
        return nullptr;
    }
    // What the tag's end tells the observers once the culprit stands in the house.
    int TagEnds(EFPObserver& observer, EPerson* culprit, const char* tag) {
        EActionInfo info;
        info.Owner = culprit;
        info.Data0.SetPointer(const_cast<char*>(tag));
        return observer.OnActionFinished("EActionTag", &info);
    }
    // Function-local and static, so the prototypes outlive the persons of every test that were
    // built from them.
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }

    RobberyTicker ticker;
    EFreeplay freeplay;
    // Ids for the persons, houses and cars built by the helpers, one apart so that no two of them
    // share one.
    int32_t nextId = 10000;
    std::vector<int32_t> gridded;
    VisVector_cl at;
    EGenericObject* focus = nullptr;
};

// Houses are matched by name without regard to case: HOSTAGES and hostages are both listed, bank
// is not. A house without a marker is still listed and merely reported on the console.
TEST_F(RobberyTest, PrepareAppendsTheNamedHousesHidesTheirMarkersAndNamesAHouseWithout) {
    EOpenHouse* marked = House(u"HOSTAGES", 0);
    EPerson* marker = Inside(marked, u"house_person");
    EOpenHouse* bare = House(u"hostages", 500);
    House(u"bank", 900);
    EFPHostageTaking& event = Hostage();
    testsupport::ConsoleMark mark;
    event.Prepare();
    EXPECT_TRUE(marker->mHidden);
    EXPECT_EQ(event.mHouses, (std::vector<int32_t>{marked->GetID(), bare->GetID()}));
    // The report says "in bank" for the hostage event too; the house it concerns here is the one
    // at 500.
    EXPECT_TRUE(mark.Has("FreeplayEvent EFPHostageTaking: 'house_person' missing in bank"));
    event.Prepare();
    EXPECT_EQ(event.mHouses.size(), 4u) << "a second preparation lists the houses again";

    EFPBankRobbery& bank = Bank();
    testsupport::ConsoleMark bankMark;
    bank.Prepare();
    EXPECT_EQ(bank.mHouses.size(), 1u);
    EXPECT_TRUE(bankMark.Has("FreeplayEvent EFPBankRobbery: 'house_person' missing in bank"));
}

// Both events are asked about the same house, so the table shows where their rules part: the
// occupants count for hostages and not for the bank. Distance, fire and damage rule a house out
// for both.
TEST_F(RobberyTest, AHouseIsFoundOnlyNearIntactNotBurningAndForHostagesWithTwoInside) {
    struct Case {
        const char* what;
        float x;
        int inside;
        bool burning;
        int32_t burnState;
        bool hostage, bank;
    };
    // The limit itself is already too far: a house at 2500 with a reach of 2500 is refused. A
    // mBurnState of 1 counts as intact, 2 does not.
    const Case cases[] = {
        {"near with two", 100, 2, false, 1, true, true},  {"one inside", 100, 1, false, 1, false, true},
        {"nobody inside", 100, 0, false, 1, false, true}, {"at MaxDistance", 2500, 2, false, 1, false, false},
        {"burning", 100, 2, true, 1, false, false},       {"half burnt", 100, 2, false, 2, false, false},
    };
    for (const Case& c : cases) {
        EOpenHouse* house = House(u"hostages", c.x);
        for (int i = 0; i < c.inside; ++i) Inside(house);
        house->mBurning = c.burning;
        house->mBurnState = c.burnState;
        EFPHostageTaking& hostage = Hostage();
        EFPBankRobbery& bank = Bank();
        // The list is filled by hand, so no preparation and no marker is needed, and each event
        // has just this case's house to choose from.
        hostage.mHouses = {house->GetID()};
        bank.mHouses = {house->GetID()};
        hostage.mMaxDistance = bank.mMaxDistance = 2500.0f;
        EPerson* person = Person(0);
        EXPECT_EQ(hostage.FindHouse(person) == house, c.hostage) << c.what;
        EXPECT_EQ(bank.FindBank(person) == house, c.bank) << c.what;
        // Person and house leave the scene so that the next case does not meet them.
        scene->RemoveActor(person);
        scene->RemoveActor(house);
    }
}

// Start does all the planning at once: it picks the culprit, queues his whole walk, clears the
// people inside and adds the observer. The order of the queue matters, since the tag at its end is
// what tells the observer that he has arrived.
TEST_F(RobberyTest, TheHostageTakerWalksInByTheEntranceAndEveryMarkerAndTagsLast) {
    EOpenHouse* house = House(u"hostages", 300);
    EPerson* marker = Inside(house, u"house_person");
    // Marker and clerk together make the two occupants that the hostage taking asks for.
    EPerson* clerk = Inside(house);
    clerk->mStandardPathName = u"walk";
    // Something to do and a path to follow, so that the checks below can show both being taken
    // from him. Otherwise he might walk out before the gangster arrives.
    clerk->PushActionWait(kPushAppend, 10.0f);
    EPerson* gangster = Person(0);
    gangster->mStandardPathName = u"walk";
    gangster->mEscapePathName = u"run";
    EFPHostageTaking& event = Hostage();
    Prepare(event);
    // The next number is written into the culprit's first saved int, which ties him to this
    // incident.
    freeplay.mNextEventNumber = 12;
    ASSERT_EQ(event.Start(at, focus, false), 1);
    EXPECT_EQ(event.mCulpritId, gangster->GetID());
    EXPECT_EQ(gangster->mSavedInts[0], 12);
    EXPECT_FALSE(event.IsRunning()) << "the observer announces it";
    EXPECT_TRUE(gangster->mStandardPathName.IsEmpty());
    EXPECT_TRUE(gangster->mEscapePathName.IsEmpty());
    const std::vector<std::string> names = RobberyActions(gangster);
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[0], "EActionFindPath");
    EXPECT_EQ(names[1], "EActionTurnTo");
    EXPECT_EQ(names[2], "EActionEnterHouse");
    EXPECT_EQ(names.back(), "EActionTag");
    EXPECT_TRUE(marker->mHidden) << "shown for the walk only";
    EXPECT_FALSE(clerk->HasActions());
    EXPECT_TRUE(clerk->mStandardPathName.IsEmpty());
    // Engaged by the event from the start; the value becomes 2 when the hostages are let go.
    EXPECT_EQ(clerk->mEventEngaged, 1);
    EXPECT_EQ(freeplay.GetObserverCount(), 1);
    ASSERT_NE(Observer<EFPObserverHostageTaking>(), nullptr);
    EXPECT_EQ(Observer<EFPObserverHostageTaking>()->GetWatchedId(), gangster->GetID());
    EXPECT_EQ(event.Start(at, focus, false), 0) << "one gangster at a time";
}

// One obstacle is removed as the next is put up, so each refusal has a single cause. By the second
// attempt the house has its two occupants, and by the third the passer is no longer held. An
// mHolderId of -1 means that nobody holds him.
TEST_F(RobberyTest, NobodyStartsWithoutAHouseOfTwoOrAFreeCivilian) {
    EOpenHouse* house = House(u"hostages", 300);
    Inside(house);
    EPerson* passer = Person(0);
    EFPHostageTaking& event = Hostage();
    Prepare(event);
    EXPECT_EQ(event.Start(at, focus, false), 0) << "a house with one person inside";
    Inside(house);
    passer->mHolderId = 5;
    EXPECT_EQ(event.Start(at, focus, false), 0) << "a held person";
    passer->mHolderId = -1;
    passer->mLifeState = EPerson::kInjured;
    EXPECT_EQ(event.Start(at, focus, false), 0) << "a hurt person";
    EXPECT_EQ(freeplay.GetObserverCount(), 0);
}

// Follows one hostage taking from the start to the arrest. Start queues the walk, the tag inside
// the house turns the quiet plan into a running event, and the observer's updates undo the
// takeover once the culprit is held.
TEST_F(RobberyTest, TheTagInsideTakesTheHostagesArmsTheGangsterAndSwitchesTheHouseOff) {
    EOpenHouse* house = House(u"hostages", 300);
    Inside(house, u"house_person");
    EPerson* a = Inside(house);
    EPerson* b = Inside(house);
    auto* spawn = static_cast<ESpawnPoint*>(scene->AddActor(new ESpawnPoint(), false));
    spawn->mLinkedHouseId = house->GetID();
    // Linked to no house, so it must stay enabled while the one linked to the house is switched
    // off.
    auto* other = static_cast<ESpawnPoint*>(scene->AddActor(new ESpawnPoint(), false));
    EPerson* gangster = Person(0);
    EFPHostageTaking& event = Hostage();
    Prepare(event);
    ASSERT_EQ(event.Start(at, focus, false), 1);
    auto* observer = Observer<EFPObserverHostageTaking>();
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(TagEnds(*observer, gangster, "gangster_in_house_HT"), 0);
    EXPECT_FALSE(event.IsRunning()) << "outside the house nothing happens";
    gangster->SetContainingHouse(house);
    EXPECT_EQ(TagEnds(*observer, gangster, "gangster_in_house_BR"), 0);
    // Zero means that no house has been taken yet. The tag text tells the two crimes apart: _HT
    // for hostage taking, _BR for bank robbery.
    EXPECT_EQ(observer->mHouseId, 0) << "another class's tag";
    EXPECT_EQ(TagEnds(*observer, gangster, "gangster_in_house_HT"), 0);
    EXPECT_TRUE(event.IsRunning());
    for (EPerson* hostage : {a, b}) {
        // Hostages remain civilians and are merely marked as hostages, while the gangster's role
        // is really exchanged.
        EXPECT_EQ(hostage->GetRoleType(), EPerson::kRoleCivilian);
        EXPECT_TRUE(hostage->IsHostage());
    }
    EXPECT_EQ(gangster->GetRoleType(), EPerson::kRoleGangster);
    auto* role = dynamic_cast<PersonRoleGangster*>(gangster->GetRole());
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->GetBehaviour(), PersonRoleGangster::kGuardHostage);
    EXPECT_FLOAT_EQ(role->mParamA, 400.0f);
    // Short while he guards; it rises to 20 once he makes for the getaway car.
    EXPECT_FLOAT_EQ(role->mReactionRange, 3.0f);
    EXPECT_EQ(gangster->mEquipment, 64);
    EXPECT_TRUE(house->mObjectFlags & EFPObserverHostageTaking::kHouseFlagHostages);
    EXPECT_EQ(observer->mSpawnPoints, std::vector<int32_t>{spawn->GetID()});
    EXPECT_FALSE(spawn->mEnabled);
    EXPECT_TRUE(other->mEnabled);
    ASSERT_NE(house->mWaitingPoint, nullptr);
    EXPECT_FLOAT_EQ(house->mWaitingPoint->mCatchmentRadius, 1.5f * house->mWaitingPoint->mRadius);
    EXPECT_EQ(observer->GetNegotiationTarget(), house->GetID());

    // Arrested: the observer lets everybody go at its next updates.
    gangster->mHolderId = 77;
    // The ending takes two updates: the first notices the arrest and still returns 0, the second
    // returns 1, which tells freeplay to drop the observer.
    EXPECT_EQ(observer->Update(), 0);
    EXPECT_EQ(observer->Update(), 1);
    EXPECT_TRUE(spawn->mEnabled);
    EXPECT_FALSE(a->IsHostage());
    EXPECT_EQ(a->mEventEngaged, 2);
    EXPECT_FALSE(house->mObjectFlags & EFPObserverHostageTaking::kHouseFlagHostages);
}

// The gangster is the sole occupant, so the tag finds nobody to take and marks the observer done
// at once. That is why the very first update returns 1, and why he keeps his civilian role.
TEST_F(RobberyTest, AHouseWithNobodyElseEndsTheObserverWithoutAnAnnouncement) {
    EOpenHouse* house = House(u"hostages", 300);
    EPerson* gangster = Inside(house);
    EFPObserverHostageTaking observer(gangster->GetID());
    TagEnds(observer, gangster, "gangster_in_house_HT");
    EXPECT_TRUE(observer.mDone);
    EXPECT_EQ(observer.Update(), 1);
    EXPECT_FALSE(Hostage().IsRunning());
    EXPECT_EQ(gangster->GetRoleType(), EPerson::kRoleCivilian);
}

// A house crime the scheduler started quietly weighs on the rating until it is announced.
// When the others leave before the culprit is in, his observer ends unannounced: the event
// is idle again, its culprit and number forgotten and its worth off the rating (kept, no
// later hostage taking could start and the scheduler would start ever fewer incidents).
TEST_F(RobberyTest, AHouseCrimeWhoseObserverEndedUnannouncedIsIdleAndOffTheRating) {
    struct Case {
        const char* what;
        const char16_t* house;
        const char* tag;
    };
    const Case cases[] = {{"hostage taking", u"hostages", "gangster_in_house_HT"},
                          {"bank robbery", u"bank", "gangster_in_house_BR"}};
    // Each case lies 20000 further along than the last, far beyond the reach of 2500. The second
    // culprit, at 20000, therefore finds his own house at 20300 and not the one left over at 300.
    float x = 300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool bank = std::strcmp(c.tag, "gangster_in_house_BR") == 0;
        EOpenHouse* house = House(c.house, x);
        Inside(house, u"house_person");
        EPerson* a = Inside(house);
        EPerson* b = Inside(house);
        EPerson* culprit = Person(x - 300.0f);
        x += 20000.0f;
        EFPEvent& event = bank ? static_cast<EFPEvent&>(Bank()) : static_cast<EFPEvent&>(Hostage());
        if (bank)
            Prepare(Bank());
        else
            Prepare(Hostage());
        event.mWorth = 30.0f;
        ASSERT_EQ(freeplay.StartChosenEvent(&event, false, 0.0f), 1);
        freeplay.UpdateLevelState();
        EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 30.0f) << "started quietly, not yet announced";
        EFPObserver* observer = bank ? static_cast<EFPObserver*>(Observer<EFPObserverBankRobbery>())
                                     : static_cast<EFPObserver*>(Observer<EFPObserverHostageTaking>());
        ASSERT_NE(observer, nullptr);
        // The two leave while the culprit is on his way. The marker stays inside, yet he does not
        // count as somebody to take.
        a->SetContainingHouse(nullptr);
        b->SetContainingHouse(nullptr);
        culprit->SetContainingHouse(house);
        TagEnds(*observer, culprit, c.tag);
        // One pass is enough, because the tag has already marked the observer done.
        freeplay.UpdateObservers();
        ASSERT_EQ(freeplay.GetObserverCount(), 0) << "nobody to take: the observer ended";
        // The event learns of the end in its own update, so it must run before the rating is
        // worked out again.
        event.Update();
        EXPECT_FALSE(event.IsRunning());
        EXPECT_EQ(event.GetSequenceNumber(), -1);
        freeplay.UpdateLevelState();
        EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 0.0f) << "nothing is under way";
        if (!bank)
            EXPECT_EQ(static_cast<EFPHostageTaking&>(event).mCulpritId, -1) << "free for the next gangster";
        culprit->SetContainingHouse(nullptr);
    }
}

// The opposite of an arrest: when the time runs out, the event fails and the release is skipped,
// although the observer ends in the same two steps.
TEST_F(RobberyTest, TheDeadlineShootsTheHostagesFailsTheEventAndKeepsThemHostages) {
    EOpenHouse* house = House(u"hostages", 300);
    EPerson* hostage = Inside(house);
    EPerson* gangster = Inside(house);
    EFPHostageTaking& event = Hostage();
    auto* observer = new EFPObserverHostageTaking(gangster->GetID());
    // From here freeplay owns the observer. The test calls its Update directly, so the pointer
    // stays valid even after the update that returns 1.
    freeplay.AddObserver(observer);
    TagEnds(*observer, gangster, "gangster_in_house_HT");
    ASSERT_TRUE(event.IsRunning());
    // Less than a single update uses up, so the next one passes the deadline.
    observer->mTimer = 0.04f;
    EXPECT_EQ(observer->Update(), 0);
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_TRUE(observer->mDone);
    EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(gangster->GetRole())->mFlagA, 1);
    EXPECT_EQ(observer->Update(), 1);
    EXPECT_TRUE(hostage->IsHostage()) << "after the deadline nobody is let go";
}

// The finished negotiation names its target by id in Data0, where the tag passes a pointer. The
// deadline is set anew from the event's mSecondValue, not added to: 10 left becomes 120, not 130.
TEST_F(RobberyTest, ANegotiationAsksForTheFlightCarAndRestartsTheDeadline) {
    EPerson* gangster = Person(0);
    EFPHostageTaking& event = Hostage();
    event.mSecondValue = 120.0f;
    EFPObserverHostageTaking observer(gangster->GetID());
    observer.mTimer = 10.0f;
    EActionInfo info;
    info.Owner = Person(50);
    info.Data0.SetInt(gangster->GetID());
    EXPECT_EQ(observer.OnActionFinished("EActionNegotiate", &info), 0);
    EXPECT_FLOAT_EQ(observer.mTimer, 120.0f);
    ASSERT_EQ(ticker.lines.size(), 1u);
    EXPECT_EQ(ticker.lines[0], "ID_FLIGHT_CAR");
}

// Three cars of the wanted type compete: one at 5000 is too far, one at 400 is manned, one at 600
// is free. The free one wins although the manned one is nearer.
TEST_F(RobberyTest, ACarOfType19NearbyBecomesTheGetawayCarOnlyWhileTheDeadlineRuns) {
    EPerson* gangster = Gridded(Person(0));
    gangster->SetRole(EPerson::kRoleGangster, false);
    gangster->SetBehaviour(PersonRoleGangster::kGuardHostage);
    EVehicle* far = Car(5000, 19);
    // A car still manned by the officer who brought it is not his yet.
    EVehicle* manned = Car(400, 19);
    manned->SetPassengerCapacity(1, true);
    ASSERT_TRUE(manned->AddPassenger(Person(400)));
    EVehicle* car = Car(600, 19);
    EFPObserverHostageTaking observer(gangster->GetID());
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_EQ(observer.mCarId, car->GetID());
    EXPECT_EQ(manned->GetVehicleType(), 19);
    // The chosen car gets a type of its own, takes no more commands and has a single seat, which
    // is the taker's.
    EXPECT_EQ(car->GetVehicleType(), 28);
    EXPECT_FALSE(car->mCommandsEnabled);
    EXPECT_EQ(car->GetPassengerCapacity(), 1);
    EXPECT_EQ(far->GetVehicleType(), 19);
    // Zero here means that no deadline is running, not that it has passed: the hostages are not
    // shot and the observer goes on.
    EXPECT_FLOAT_EQ(observer.mTimer, 0.0f) << "the deadline stops";
    auto* role = dynamic_cast<PersonRoleGangster*>(gangster->GetRole());
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->GetBehaviour(), PersonRoleGangster::kAttackActionForce);
    EXPECT_FLOAT_EQ(role->mReactionRange, 20.0f);
    EXPECT_EQ(RobberyActions(gangster).back(), "EActionEnterCar");

    // Nearer than the chosen car at 600, so it would be taken if the search were still going on.
    Car(300, 19);
    observer.Update();
    EXPECT_EQ(observer.mCarId, car->GetID()) << "no second car once the deadline stopped";

    // Outside the map's bounds the incident fails and the car goes.
    for (auto [x, y] : {std::pair{-1000.0f, -1000.0f}, std::pair{1000.0f, -1000.0f},
                        std::pair{1000.0f, 1000.0f}, std::pair{-1000.0f, 1000.0f}})
        scene->mMapOuterBoundaries->AddPoint(x, y, 0.0f, false);
    scene->mMapOuterBoundaries->UpdateBounds();
    scene->mMapBoundsEnabled = true;
    car->mPosition = VisVector_cl(3000, 0, 0, 1);
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_TRUE(observer.mDone);
    EXPECT_EQ(observer.Update(), 1);
    EXPECT_EQ(scene->FindVehicle(observer.mCarId), nullptr);
}

// The path nearest to the car: the taker who has just got in stands hidden, off the map.
TEST_F(RobberyTest, EnteringTheGetawayCarSendsItAlongTheNearestCarEscapePath) {
    EPerson* gangster = Person(0);
    gangster->mPosition = VisVector_cl(-65500, 65500, 0, 1);
    auto* car = new EVehicle();
    car->mPosition = VisVector_cl(5000, 0, 0, 1);
    scene->AddActor(car, false);
    auto escapePath = [&](const char16_t* name, float x) {
        auto* p = new EPath();
        p->SetName(BLWString(name));
        scene->AddActor(p, false);
        EPolygon points;
        points.AddPoint(x, 0, 0, false);
        points.AddPoint(x + 1000, 0, 0, false);
        p->SetPoints(points);
        // Refreshed after the points are set, so that the path works with the new ones.
        p->Refresh(true);
        return p;
    };
    escapePath(u"carescapepath_1", -20000);
    EPath* path = escapePath(u"carescapepath_2", 4000);
    EFPObserverHostageTaking observer(gangster->GetID());
    EActionInfo info;
    info.Owner = gangster;
    info.Data0.SetInt(car->GetID());
    EXPECT_EQ(observer.OnActionFinished("EActionEnterCar", &info), 0);
    EXPECT_EQ(car->mPath, path);
}

// Seated in his getaway car the taker is gone from the watch, whose end comes before his
// entry's (the door still shuts): the car is off along the nearest escape path by then.
TEST_F(RobberyTest, TheTakerSeatedInTheGetawayCarSendsItOffBeforeTheWatchEnds) {
    EPerson* gangster = Gridded(Person(0));
    gangster->SetRole(EPerson::kRoleGangster, false);
    gangster->SetBehaviour(PersonRoleGangster::kGuardHostage);
    EVehicle* car = Car(600, 19);
    auto* path = new EPath();
    path->SetName(BLWString(u"carescapepath_01"));
    scene->AddActor(path, false);
    EPolygon points;
    points.AddPoint(600, 0, 0, false);
    points.AddPoint(600, -3000, 0, false);
    path->SetPoints(points);
    path->Refresh(true);
    EFPObserverHostageTaking observer(gangster->GetID());
    // The first update picks the car and gives it its one seat, so it must come before he is put
    // in.
    observer.Update();
    ASSERT_EQ(observer.mCarId, car->GetID());
    EXPECT_EQ(car->mPath, nullptr) << "off before he got in";
    // He is seated directly and no finished EActionEnterCar is reported, so it has to be the
    // update itself that sends the car off.
    ASSERT_TRUE(car->AddPassenger(gangster));
    gangster->mPosition = VisVector_cl(-65500, 65500, 0, 1); // hidden, as seated persons are
    observer.Update();
    EXPECT_EQ(car->mPath, path);
}

// Finding a bank does not need anybody inside, but starting the robbery does need the marker. A
// refused start leaves no culprit behind.
TEST_F(RobberyTest, TheBankNeedsAMarkerAndRefusesWhileARobberyObserverLives) {
    EOpenHouse* bank = House(u"bank", 300);
    Inside(bank);
    EPerson* robber = Person(0);
    EFPBankRobbery& event = Bank();
    Prepare(event);
    EXPECT_EQ(event.Start(at, focus, false), 0) << "no house_person";
    EXPECT_EQ(event.mCulpritId, -1);
    EPerson* marker = Inside(bank, u"house_person");
    Prepare(event);
    // Something of his own to do, so that the check on the front of his queue can show it being
    // cleared.
    robber->PushActionWait(kPushAppend, 5.0f);
    ASSERT_EQ(event.Start(at, focus, false), 1);
    EXPECT_EQ(event.mCulpritId, robber->GetID());
    EXPECT_EQ(robber->mCulprit, 1);
    EXPECT_TRUE(marker->mHidden);
    const std::vector<std::string> names = RobberyActions(robber);
    ASSERT_FALSE(names.empty());
    EXPECT_NE(names.front(), "EActionWait") << "his own doings are cleared";
    EXPECT_EQ(names.back(), "EActionTag");
    ASSERT_NE(Observer<EFPObserverBankRobbery>(), nullptr);
    // Forgetting the culprit and adding a free civilian take away the other reasons to refuse, so
    // the living observer alone must stop the second start.
    event.mCulpritId = -1;
    Person(10);
    EXPECT_EQ(event.Start(at, focus, false), 0) << "observer 14 still there";
}

// Runs the robbery that goes to plan. The tag starts the clock, the clock runs out, and the last
// update lets the hostages go, enables the spawn point and sends the robber off along an escape
// path.
TEST_F(RobberyTest, TheRobberHoldsTheBankForTimeInBankThenLeavesAndFlees) {
    EOpenHouse* bank = House(u"bank", 300);
    EPerson* hostage = Inside(bank);
    EPerson* robber = Inside(bank);
    // Normally set by Start, which this test skips; the observer must clear it when the robber
    // leaves.
    robber->mCulprit = 1;
    auto* spawn = static_cast<ESpawnPoint*>(scene->AddActor(new ESpawnPoint(), false));
    spawn->mLinkedHouseId = bank->GetID();
    auto* path = new EPath();
    path->SetName(BLWString(u"escapepath_a"));
    scene->AddActor(path, false);
    EPolygon points;
    points.AddPoint(0, 0, 0, false);
    points.AddPoint(1000, 0, 0, false);
    path->SetPoints(points);
    path->Refresh(true);
    EFPBankRobbery& event = Bank();
    event.mSecondValue = 0.1f;
    EFPObserverBankRobbery observer(robber->GetID());
    // The clock stands still until he is inside; the tag then loads it with the event's
    // mSecondValue.
    EXPECT_FLOAT_EQ(observer.mTimer, 0.0f);
    TagEnds(observer, robber, "gangster_in_house_BR");
    EXPECT_TRUE(event.IsRunning());
    EXPECT_FLOAT_EQ(observer.mTimer, 0.1f);
    EXPECT_TRUE(hostage->IsHostage());
    EXPECT_FALSE(bank->mObjectFlags & EFPObserverHostageTaking::kHouseFlagHostages) << "no house flag";
    // The 0.1 is used up within two updates, the second of which marks the observer done; the
    // third does the releasing and returns 1.
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_TRUE(observer.mDone);
    EXPECT_EQ(observer.Update(), 1);
    EXPECT_FALSE(hostage->IsHostage());
    EXPECT_TRUE(spawn->mEnabled);
    EXPECT_EQ(robber->mCulprit, 0);
    EXPECT_EQ(robber->mEscapePathName, BLWString(u"escapepath_a"));
    EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(robber->GetRole())->GetBehaviour(),
              PersonRoleGangster::kAttackActionForce);
    EXPECT_FLOAT_EQ(dynamic_cast<PersonRoleGangster*>(robber->GetRole())->mReactionRange, 20.0f);
}

// Unlike the robber who leaves in time, one who is caught ends the observer in a single update,
// without the step that lets the hostages go and enables the spawn point.
TEST_F(RobberyTest, ARobberCaughtInTheBankEndsTheObserverAndLeavesEverythingAsItIs) {
    EOpenHouse* bank = House(u"bank", 300);
    EPerson* hostage = Inside(bank);
    EPerson* robber = Inside(bank);
    auto* spawn = static_cast<ESpawnPoint*>(scene->AddActor(new ESpawnPoint(), false));
    spawn->mLinkedHouseId = bank->GetID();
    EFPObserverBankRobbery observer(robber->GetID());
    TagEnds(observer, robber, "gangster_in_house_BR");
    robber->mInVehicle = 1;
    EXPECT_EQ(observer.Update(), 1);
    EXPECT_TRUE(hostage->IsHostage());
    EXPECT_FALSE(spawn->mEnabled);
}

// The event's own update judges the culprit, with no observer involved. Gone from the scene counts
// as success at once. Dead starts a countdown first, and the incident fails when that has run out.
TEST_F(RobberyTest, TheRobberTakenAwaySucceedsADeadOneFailsAfterTheCountdown) {
    EFPBankRobbery& event = Bank();
    EPerson* robber = Person(0);
    event.mCulpritId = robber->GetID();
    event.SetRunning();
    scene->RemoveActor(robber);
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(event.mCulpritId, -1);
    EXPECT_EQ(CountFinished(true), 1);

    EPerson* dead = Person(0);
    dead->mLifeState = EPerson::kDead;
    event.mCulpritId = dead->GetID();
    event.SetRunning();
    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "the countdown starts";
    // Ends the wait at once instead of running updates until the countdown is over.
    event.mDeathCountdown = 0.0f;
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_EQ(event.mCulpritId, -1);
}

// Success needs an event that was running. The first taker disappears from an announced incident
// and is counted; the second was never announced, so his id is cleared and the count stays at 1.
TEST_F(RobberyTest, TheHostageTakerGoneConcludesWithSuccessAndForgetsHim) {
    EFPHostageTaking& event = Hostage();
    EPerson* gangster = Person(0);
    event.mCulpritId = gangster->GetID();
    event.SetRunning();
    event.Update();
    EXPECT_TRUE(event.IsRunning());
    scene->RemoveActor(gangster);
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(event.mCulpritId, -1);
    EXPECT_EQ(CountFinished(true), 1);
    // Gone before any announcement: the event may start again.
    EPerson* quiet = Person(0);
    event.mCulpritId = quiet->GetID();
    scene->RemoveActor(quiet);
    event.Update();
    EXPECT_EQ(event.mCulpritId, -1);
    EXPECT_EQ(CountFinished(true), 1);
}

// Metres become world units by a factor of 50: 10 gives 500. The default of 50 is converted too
// when the key is missing, which gives 2500. A missing key makes the load return false, but values
// already read stay, as the second case shows with its 500.
TEST_F(RobberyTest, ParametersNeedBothKeysAndTheDistanceIsInMetres) {
    struct Case {
        const char* xml;
        bool ok;
        float distance, second;
    };
    const Case cases[] = {
        {"<e><Enabled value=\"1\"/><AverageFrequency value=\"2\"/><Worth value=\"3\"/>"
         "<MaxDistance value=\"10\"/><TimeFlightCar value=\"60\"/></e>",
         true, 500.0f, 60.0f},
        {"<e><Enabled value=\"1\"/><AverageFrequency value=\"2\"/><Worth value=\"3\"/>"
         "<MaxDistance value=\"10\"/></e>",
         false, 500.0f, 300.0f},
        {"<e><Enabled value=\"1\"/><AverageFrequency value=\"2\"/><Worth value=\"3\"/></e>", false, 2500.0f,
         300.0f},
    };
    for (const Case& c : cases) {
        BLXmlDocument doc;
        ASSERT_TRUE(doc.Parse(c.xml, std::strlen(c.xml)));
        // A fresh event for each case, so that no value from an earlier load can pass for a
        // default.
        EFPHostageTaking event;
        EXPECT_FLOAT_EQ(event.mMaxDistance, 50.0f);
        EXPECT_EQ(event.LoadParameters(doc.RootElement(), true), c.ok) << c.xml;
        EXPECT_FLOAT_EQ(event.mMaxDistance, c.distance) << c.xml;
        EXPECT_FLOAT_EQ(event.GetTimeFlightCar(), c.second) << c.xml;
    }
    EFPBankRobbery bank;
    EXPECT_FLOAT_EQ(bank.GetTimeInBank(), 15.0f);
}

// Each form is saved, loaded into a new object and saved again. Equal bytes cover the saved fields
// that have no check of their own.
TEST_F(RobberyTest, EveryFormRoundTripsAndABadBodyChangesNothing) {
    EFPHostageTaking event;
    event.mMaxDistance = 700.0f;
    event.mSecondValue = 90.0f;
    event.mCulpritId = 31;
    const auto bytes = SaveWith([&](EArchive& a) { return event.SerializeTo(a); });
    EFPHostageTaking back;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return back.SerializeFrom(a); }));
    EXPECT_EQ(back.mCulpritId, 31);
    EXPECT_EQ(SaveWith([&](EArchive& a) { return back.SerializeTo(a); }), bytes);

    EFPObserverHostageTaking observer(5);
    observer.mHouseId = 9;
    observer.mCarId = 11;
    observer.mSpawnPoints = {1, 2, 3};
    observer.mTimer = 42.5f;
    observer.mDone = true;
    const auto ob = SaveWith([&](EArchive& a) { return observer.SerializeTo(a); });
    EFPObserverHostageTaking restored;
    ASSERT_TRUE(LoadWith(ob, [&](EArchive& a) { return restored.SerializeFrom(a); }));
    EXPECT_EQ(restored.mSpawnPoints, observer.mSpawnPoints);
    EXPECT_EQ(restored.mCarId, 11);
    EXPECT_EQ(SaveWith([&](EArchive& a) { return restored.SerializeTo(a); }), ob);

    EFPObserverBankRobbery robbery(6);
    robbery.mSpawnPoints = {4};
    robbery.mTimer = 3.0f;
    const auto rb = SaveWith([&](EArchive& a) { return robbery.SerializeTo(a); });
    EFPObserverBankRobbery robberyBack;
    ASSERT_TRUE(LoadWith(rb, [&](EArchive& a) { return robberyBack.SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return robberyBack.SerializeTo(a); }), rb);

    // The spawn point count sits after type, watched, done, house and car.
    const size_t countAt = 4 + 4 + 1 + 4 + 4;
    // One count is negative, the other claims far more ids than the three that were saved; both
    // must be refused before the object is touched.
    for (int32_t bad : {-1, 1000}) {
        std::vector<uint8_t> broken = ob;
        // Written lowest byte first: 1000 becomes E8 03 00 00, and -1 becomes four times FF.
        for (int i = 0; i < 4; ++i) broken[countAt + size_t(i)] = uint8_t(uint32_t(bad) >> (8 * i));
        EFPObserverHostageTaking untouched(5);
        untouched.mSpawnPoints = {8};
        EXPECT_FALSE(LoadWith(broken, [&](EArchive& a) { return untouched.SerializeFrom(a); })) << bad;
        EXPECT_EQ(untouched.mSpawnPoints, std::vector<int32_t>{8});
        EXPECT_EQ(untouched.GetWatchedId(), 5);
    }
    // Two bytes short, so the reading fails near the end, after the earlier fields. The timer must
    // still hold the 300 it was constructed with, not the saved 42.5.
    std::vector<uint8_t> cut(ob.begin(), ob.end() - 2);
    EFPObserverHostageTaking shortened(5);
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return shortened.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(shortened.mTimer, 300.0f);
}

// A saved observer is recreated from its type number, so both classes must be registered before
// Create is asked. The caller owns what it returns.
TEST_F(RobberyTest, TheLoaderRestoresBothObserverTypes) {
    fpcommon::RegisterBuiltEventClasses();
    for (int32_t type : {EFPObserverHostageTaking::kTypeId, EFPObserverBankRobbery::kTypeId}) {
        std::unique_ptr<EFPObserver> made(fpobservers::Create(type));
        ASSERT_NE(made, nullptr) << type;
        EXPECT_EQ(made->GetTypeId(), type);
    }
}

} // namespace
