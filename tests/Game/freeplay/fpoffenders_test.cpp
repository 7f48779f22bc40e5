// The offenders: who becomes a pickpocket, bomber, rowdy, arsonist, murderer or amok
// runner, what each is ordered to do, when the events end, and what their observers do
// when the crime becomes visible; every class's saved body.

#include "Game/actions/person/Bombing.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/events/EFPCrimeEvents.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPOffenderEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/freeplay/freeplayfixture.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;
using testsupport::ConsoleMark;

namespace {

// Fixture that puts persons, houses and vehicles into the scene's grid as well, and files events
// in the mission's slots. An observer is given only the id it watches. It reaches its event
// through the running mission and the slot, so a test that calls an observer by hand must still
// Install the event first.
class OffenderTest : public FreeplayTest {
protected:
    OffenderTest() {
        RegisterActionClasses();
        fpcommon::RegisterBuiltEventClasses();
        SetRunningMission(&freeplay);
        // Numbers begin at 40, so a tag written by an event cannot be taken for the -1 of a person
        // who belongs to none.
        freeplay.mNextEventNumber = 40;
    }
    ~OffenderTest() override { SetRunningMission(nullptr); }
    // Runs before the destructors, while the scene and its grid still exist. The list may hold
    // only living actors, which is why Drop also takes its object out of it.
    void TearDown() override {
        for (Actor* a : gridded) scene->GetGrid().RemoveActor(a, true);
    }

    // A person of a civilian prototype (or of the prototype's role) at (x, y), in the grid.
    EPerson* Person(float x, float y, int protoRole = EPerson::kRoleCivilian) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = protoRole;
        auto* person = new EPerson(proto.get(), false);
        Prototypes().push_back(std::move(proto));
        person->mID = nextId++;
        // The role is set back to civilian whatever the prototype says. With another protoRole the
        // person acts as a civilian but comes from a squad or gangster prototype, the very
        // difference the rowdy's choice of victim is tested on.
        person->SetRole(EPerson::kRoleCivilian, false);
        Place(person, x, y);
        return person;
    }
    // Position, centre and box are set by hand before the grid gets the actor, with a box of 20 by
    // 20 units about (x, y). A test that later writes mPosition changes neither the box nor the
    // place in the grid.
    void Place(EGenericObject* o, float x, float y) {
        o->mPosition = VisVector_cl(x, y, 0, 1);
        o->mBoundsCentre = o->mPosition;
        o->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
        o->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
        scene->AddActor(o, false);
        scene->GetGrid().AddActor(o);
        gridded.push_back(o);
    }
    EGenericObject* House(float x, float y, int fires) {
        auto* house = new EGenericObject(kActorHouse);
        house->mID = nextId++;
        Place(house, x, y);
        // Each fire is linked both ways, by mParent and by the house's mFireChildren. It goes into
        // the scene but not the grid, and it does not burn until somebody lights it.
        for (int i = 0; i < fires; ++i) {
            auto* fire = new EFireObject();
            fire->mID = nextId++;
            fire->mPosition = house->mPosition;
            fire->mParent = house;
            scene->AddActor(fire, false);
            house->mFireChildren.push_back(fire);
        }
        return house;
    }
    // The points are added directly and Refresh is not called. A test in which somebody is to walk
    // the path must call it itself.
    EPath* Path(const char16_t* name, float y0) {
        auto* path = new EPath();
        path->mID = nextId++;
        path->SetName(BLWString(name));
        for (float x : {-1000.0f, 1000.0f}) path->mPoints.AddPoint(x, y0, 0.0f, false);
        return static_cast<EPath*>(scene->AddActor(path, false));
    }
    // The bomb is put into the scene only, so TearDown has nothing to undo for it.
    EGenericObject* Bomb(float x, float y) {
        auto* bomb = new EObject();
        bomb->mID = nextId++;
        bomb->mName = u"Bomb";
        bomb->mPosition = VisVector_cl(x, y, 0, 1);
        return static_cast<EGenericObject*>(scene->AddActor(bomb, false));
    }
    // The tests use this for "taken away". Grid and list let go of the object first, because after
    // the scene has removed it the pointer may no longer be good.
    void Drop(EGenericObject* o) {
        scene->GetGrid().RemoveActor(o, true);
        gridded.erase(std::remove(gridded.begin(), gridded.end(), o), gridded.end());
        scene->RemoveActor(o);
    }
    // The event the freeplay mission files in the class's slot, prepared over an open area.
    template <class T>
    T& Install(EFPEventSlot slot) {
        // The event is owned here and the mission's slot holds a bare pointer. The returned
        // reference stays good while the vector grows, since only the unique_ptr moves. A second
        // Install of the same class takes over the slot but leaves the earlier event alive.
        // Prepare is not called: tests that need it do so and then set the area again.
        owned.push_back(std::make_unique<T>());
        T& event = static_cast<T&>(*owned.back());
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
        freeplay.mEventMembers[int(slot)] = &event;
        return event;
    }
    static int Start(EFPEvent& event, EGenericObject** focusOut = nullptr) {
        VisVector_cl position(0, 0, 0, 1);
        EGenericObject* focus = nullptr;
        const int result = event.Start(position, focus, false);
        if (focusOut) *focusOut = focus;
        return result;
    }
    // Gives the first observer of the type, or null. It still belongs to the mission, so the
    // pointer is good only until the mission drops it.
    EFPObserver* Observer(int32_t type) const {
        for (int i = 0; i < freeplay.GetObserverCount(); ++i)
            if (freeplay.GetObserver(i)->GetTypeId() == type) return freeplay.GetObserver(i);
        return nullptr;
    }
    static std::string FirstAction(const EGenericObject* o) {
        const EAction* first = o->mActions->GetFirst();
        return first ? first->GetName() : "";
    }
    // Builds what an action would pass to the observers: its owner, and the id of its target in
    // Data0, with -1 for no target. With it the tests can report an action as started or finished
    // without running it.
    static EActionInfo InfoOf(EGenericObject* owner, int32_t target) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target);
        return info;
    }
    static bool Announced(const freeplaytest::RecordingFreeplayDisplay& d) {
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether a line begins with "entry ".
        return std::any_of(d.log.begin(), d.log.end(),
                           [](const std::string& e) { return e.rfind("entry ", 0) == 0; });
    }
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }
    // The element returned belongs to doc, so the caller must keep the document as long as it uses
    // the section. For that reason each load in the tests has a document of its own.
    static const BLXmlElement* Section(BLXmlDocument& doc, const std::string& body) {
        const std::string xml = "<e>" + body + "</e>";
        EXPECT_TRUE(doc.Parse(xml.data(), xml.size()));
        return doc.RootElement();
    }
    // A saved body written at the archive version, without the archive's start.
    static std::vector<uint8_t> SaveAt(int version, const std::function<bool(EArchive&)>& writer) {
        scenetest::TempDir dir;
        const std::string path = dir.File("o.sav");
        {
            EArchive archive;
            EXPECT_TRUE(archive.OpenWrite(path.c_str(), nullptr, 0));
            archive.SetVersion(version);
            EXPECT_TRUE(writer(archive));
        }
        // The archive went out of scope at the brace above, so the file is closed and complete
        // when it is read. The five bytes cut off are the archive's start, which leaves the body
        // alone to be measured or loaded.
        std::vector<uint8_t> bytes = scenetest::ReadFileBytes(path);
        return std::vector<uint8_t>(bytes.begin() + 5, bytes.end());
    }

    EFreeplay freeplay;
    // Keeps the installed events alive for the whole test. A test that needs the mission to own
    // its event moves it from here into freeplay.mEvents.
    std::vector<std::unique_ptr<EFPEvent>> owned;
    std::vector<Actor*> gridded;
    int32_t nextId = 100;
};

// --- Pickpocketing -----------------------------------------------------------------------

TEST_F(OffenderTest, APickpocketRobsANearbyCivilianQuietlyAndIsArmedByTheChance) {
    struct Case {
        float armed; // fraction
        bool expected;
    };
    // A chance of 0 and one of 1 leave nothing to luck, so the armed flag can be checked without a
    // seed.
    for (const Case& c : {Case{0.0f, false}, Case{1.0f, true}}) {
        auto& event = Install<EFPPickpocketing>(EFPEventSlot::EFPPickpocketing);
        event.mArmed = c.armed;
        event.mMaxDistance = 500.0f;
        EPerson* a = Person(0, 0);
        EPerson* b = Person(300, 0);
        EGenericObject* focus = nullptr;
        ASSERT_EQ(Start(event, &focus), 1) << c.armed;
        EXPECT_FALSE(event.IsRunning()) << "the observer announces it";
        auto* thief = Actor::AsPerson(focus);
        // Both persons are fit to be the thief and the event may pick either, so the checks work
        // with whoever was chosen and expect the other as the victim.
        ASSERT_TRUE(thief == a || thief == b);
        EXPECT_EQ(event.mCulpritId, thief->GetID());
        EXPECT_EQ(thief->mSavedInts[0], event.GetSequenceNumber());
        auto* action = dynamic_cast<EActionPickpocketing*>(thief->mActions->GetFirst());
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->mVictim, (thief == a ? b : a)->GetID());
        EXPECT_EQ(action->mArmed, c.expected);
        EXPECT_TRUE(action->mEscapePrefix == u"escapepath");
        EXPECT_NE(Observer(EFPObserverPickpocket::kType), nullptr);
        EXPECT_EQ(Start(event), 0) << "one thief at a time";
        Drop(a);
        Drop(b);
        // RemoveObserver hands over ownership. The temporary pointer deletes the observer at once,
        // so the next round looks at a new one.
        std::unique_ptr<EFPObserver>(freeplay.RemoveObserver(EFPObserverPickpocket::kType));
    }
}

// The two stand 450 apart and the limit is 100, so there is a possible thief but no victim for
// him.
TEST_F(OffenderTest, NobodyWithinMaxDistanceMeansNoPickpocketing) {
    auto& event = Install<EFPPickpocketing>(EFPEventSlot::EFPPickpocketing);
    event.mMaxDistance = 100.0f;
    Person(0, 0);
    Person(0, 450);
    EXPECT_EQ(Start(event), 0);
}

// A missing Armed ends the load before MaxDistance is read, so the 2500 set by the constructor
// stays. With Armed present, 30 percent becomes 0.3 and 10 metres become 500 units.
TEST_F(OffenderTest, TheParametersOfPickpocketAndBomberNeedArmedAndKeepTheirDefaults) {
    EFPPickpocketing thief;
    EXPECT_FLOAT_EQ(thief.mMaxDistance, 2500.0f);
    BLXmlDocument doc;
    EXPECT_FALSE(thief.LoadParameters(Section(doc, "<MaxDistance value=\"10\"/>"), true));
    EXPECT_FLOAT_EQ(thief.mMaxDistance, 2500.0f) << "false at once: nothing read after Armed";
    BLXmlDocument doc2;
    thief.LoadParameters(Section(doc2, "<Armed value=\"30\"/><MaxDistance value=\"10\"/>"), true);
    EXPECT_FLOAT_EQ(thief.mArmed, 0.3f);
    EXPECT_FLOAT_EQ(thief.mMaxDistance, 500.0f);

    // The bomber's constructor values differ from those a load puts in for absent keys. After a
    // section with only Armed, 50, 300 and 900 have become 1500, 10 and 10, even though the load
    // answers false.
    EFPBomber bomber;
    EXPECT_FLOAT_EQ(bomber.mMaxDistance, 50.0f);
    EXPECT_FLOAT_EQ(bomber.mMinBombTime, 300.0f);
    EXPECT_FLOAT_EQ(bomber.mMaxBombTime, 900.0f);
    BLXmlDocument doc3;
    EXPECT_FALSE(bomber.LoadParameters(Section(doc3, "<Armed value=\"0\"/>"), true));
    EXPECT_FLOAT_EQ(bomber.mMaxDistance, 1500.0f);
    EXPECT_FLOAT_EQ(bomber.mMinBombTime, 10.0f);
    EXPECT_FLOAT_EQ(bomber.mMaxBombTime, 10.0f);
}

TEST_F(OffenderTest, APickpocketingEndingWithoutTheRobberyFailsUnseenAndTheEventMayStartAgain) {
    auto& event = Install<EFPPickpocketing>(EFPEventSlot::EFPPickpocketing);
    event.mMaxDistance = 500.0f;
    Person(0, 0);
    Person(300, 0);
    EGenericObject* focus = nullptr;
    ASSERT_EQ(Start(event, &focus), 1);
    auto* thief = Actor::AsPerson(focus);
    auto* observer = static_cast<EFPObserverPickpocket*>(Observer(EFPObserverPickpocket::kType));
    ASSERT_NE(observer, nullptr);
    // Not fleeing when the action ends means that no robbery took place. The observer reads this
    // flag to choose between announcing the theft and dropping it unseen.
    thief->GetRole()->mFleeing = false;
    EActionInfo info = InfoOf(thief, -1);
    // The answer 0 does not remove the observer. It only marks itself finished, and the next
    // UpdateObservers takes it out.
    EXPECT_EQ(observer->OnActionFinished("EActionPickpocketing", &info), 0);
    EXPECT_TRUE(observer->mFinished);
    EXPECT_FALSE(Announced(freeplayDisplay)) << "the player never sees it";
    EXPECT_EQ(CountFinished(false), 0);
    EXPECT_EQ(event.mCulpritId, -1);
    freeplay.UpdateObservers();
    EXPECT_EQ(Observer(EFPObserverPickpocket::kType), nullptr);
    // The finish was only reported by hand, so the order is still in the thief's list. It is
    // cleared to leave him free for the second start.
    thief->ClearActions();
    EXPECT_EQ(Start(event), 1) << "not stuck with a culprit that never was";
}

// Here the thief flees, so the robbery happened: the event is announced and runs. Once it runs, a
// culprit without any action left counts as stopped, and the next Update fails the event and
// forgets him.
TEST_F(OffenderTest, AFleeingThiefIsAnnouncedAndAStoppedOneFailsTheRunningEvent) {
    auto& event = Install<EFPPickpocketing>(EFPEventSlot::EFPPickpocketing);
    event.mMaxDistance = 500.0f;
    Person(0, 0);
    Person(300, 0);
    EGenericObject* focus = nullptr;
    ASSERT_EQ(Start(event, &focus), 1);
    auto* thief = Actor::AsPerson(focus);
    thief->GetRole()->mFleeing = true;
    EActionInfo info = InfoOf(thief, -1);
    Observer(EFPObserverPickpocket::kType)->OnActionFinished("EActionPickpocketing", &info);
    EXPECT_TRUE(Announced(freeplayDisplay));
    EXPECT_TRUE(event.IsRunning());
    thief->ClearActions();
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_EQ(event.mCulpritId, -1);
}

// --- Bomber -----------------------------------------------------------------------------------

TEST_F(OffenderTest, TheBomberCarriesAHiddenBombAndTheListGrowsWithEveryPrepare) {
    // The starts fail one by one until the last need is met: first no bomb, then a bomb but nobody
    // near it, then a person 500 units away, within the 1500 allowed.
    auto& event = Install<EFPBomber>(EFPEventSlot::EFPBomber);
    EXPECT_EQ(Start(event), 0) << "no bombs on the map";
    EGenericObject* bomb = Bomb(100, 0);
    event.Prepare();
    // Prepare adds the bombs it finds without emptying the list, so the one bomb is listed twice
    // after two calls.
    event.Prepare();
    // The area is opened again after Prepare, so that Start works with these bounds.
    event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
    event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    EXPECT_EQ(event.mBombs.size(), 2u) << "appended, not emptied first";
    EXPECT_TRUE(bomb->mHidden);
    EXPECT_EQ(Start(event), 0) << "nobody near the bomb";
    event.mMaxDistance = 1500.0f;
    event.mMinBombTime = 20.0f;
    event.mMaxBombTime = 40.0f;
    EPerson* bomber = Person(600, 0);
    ASSERT_EQ(Start(event), 1);
    EXPECT_TRUE(bomb->mHidden) << "hidden again until the bomber reaches it";
    EXPECT_TRUE(bomb->mObjectFlags & 4);
    auto* plant = dynamic_cast<EActionPlantBomb*>(bomber->mActions->GetFirst());
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->mBomb, bomb->GetID());
    // The timer is drawn between the two bomb times, so only its limits can be checked.
    EXPECT_GE(plant->mTimer, 20.0f);
    EXPECT_LE(plant->mTimer, 40.0f);
    EXPECT_EQ(plant->mOriginator, event.GetSequenceNumber());
    EXPECT_EQ(bomber->mSavedInts[0], event.GetSequenceNumber());
    EXPECT_NE(Observer(EFPObserverBomber::kType), nullptr);
}

// The event is put into its running state by hand, without a bomb. With the bomber gone it would
// end, but an injured person with its number holds it open until he is healthy again.
TEST_F(OffenderTest, ABomberTakenAwayEndsTheEventOnlyOnceNoFireBurnsAndNobodyIsHurt) {
    auto& event = Install<EFPBomber>(EFPEventSlot::EFPBomber);
    EPerson* bomber = Person(0, 0);
    EPerson* hurt = Person(0, 500);
    event.mCulpritId = bomber->GetID();
    event.SetRunning();
    // The tag is read after SetRunning, so that the person carries the number of the running
    // event.
    hurt->mSavedInts[0] = event.GetSequenceNumber();
    hurt->mLifeState = EPerson::kInjured;
    Drop(bomber);
    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "a hurt person of the event is waiting";
    hurt->mLifeState = EPerson::kHealthy;
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(event.mCulpritId, -1);
}

TEST_F(OffenderTest, ABombAnnouncesOnlyWithItsFlagTakesTenSecondsAndIsDefusedByAUse) {
    auto& event = Install<EFPBomber>(EFPEventSlot::EFPBomber);
    EGenericObject* bomb = Bomb(0, 0);
    // The round without the flag must come first. Announcing sets the event running and writes to
    // the log, and nothing in the loop takes that back.
    for (bool flag : {false, true}) {
        EFPObserverBomb observer(bomb->GetID(), flag);
        EActionInfo start = InfoOf(bomb, -1);
        observer.OnActionStarting("EActionBomb", &start);
        EXPECT_EQ(Announced(freeplayDisplay), flag);
        EXPECT_EQ(event.IsRunning(), flag);
    }
    EFPObserverBomb observer(bomb->GetID(), false);
    float duration = 3.0f;
    EActionInfo use = InfoOf(nullptr, bomb->GetID());
    // The action passes its duration by pointer, so the observer can change it in place: the 3
    // seconds become 10.
    use.Data2.SetPointer(&duration);
    observer.OnActionStarting("EActionUse", &use);
    EXPECT_FLOAT_EQ(duration, 10.0f);
    // A completed use defuses the bomb: it is hidden, and the observer asks to be removed by
    // answering 1 from Update.
    observer.OnObjectUsed(nullptr, bomb);
    EXPECT_TRUE(bomb->mHidden);
    EXPECT_EQ(observer.Update(), 1);

    EGenericObject* burning = Bomb(50, 0);
    EFPObserverBomb onFire(burning->GetID(), false);
    burning->mBurning = true;
    // Using a bomb that already burns ends the observer too, but the bomb stays in sight.
    onFire.OnObjectUsed(nullptr, burning);
    EXPECT_FALSE(burning->mHidden) << "a burning bomb is not hidden";
    EXPECT_EQ(onFire.Update(), 1);
}

// The bomber started quietly and is on his way to the bomb; his planting is cut short
// before he gets there (his actions cleared when he fled from a fire): a passer-by again,
// he is let go, the event is idle and off the rating and may start anew. Watched on, he
// stood about for good and the bomber weighed on the rating for the rest of the game.
TEST_F(OffenderTest, ABomberWhosePlantingWasCutShortIsLetGoAndOffTheRating) {
    auto& event = Install<EFPBomber>(EFPEventSlot::EFPBomber);
    // StartChosenEvent and UpdateLevelState are the mission's own paths, so the mission has to own
    // the event. Only the unique_ptr moves, so the reference from Install stays good, and the
    // emptied pointer is then taken off the end.
    freeplay.mEvents.push_back(std::move(owned.back()));
    owned.pop_back();
    EGenericObject* bomb = Bomb(100, 0);
    event.Prepare();
    event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
    event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    event.mMaxDistance = 1500.0f;
    event.mWorth = 20.0f;
    EPerson* bomber = Person(600, 0);
    ASSERT_EQ(freeplay.StartChosenEvent(&event, false, 0.0f), 1);
    freeplay.UpdateLevelState();
    // A quietly started event weighs its full worth on the rating, here 20.
    EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 20.0f);
    // One round with his orders in place shows that the observer does not give him up too early.
    freeplay.UpdateObservers();
    event.Update();
    ASSERT_NE(Observer(EFPObserverBomber::kType), nullptr) << "on his way to the bomb";
    EXPECT_EQ(event.mCulpritId, bomber->GetID());
    bomber->ClearActions();
    // Letting go takes two steps in this order: the observer sees a bomber without orders and
    // leaves, then the event's Update finds no observer for its unannounced culprit and resets
    // itself and his tag.
    freeplay.UpdateObservers();
    EXPECT_EQ(Observer(EFPObserverBomber::kType), nullptr);
    event.Update();
    EXPECT_EQ(event.mCulpritId, -1);
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(event.GetSequenceNumber(), -1);
    EXPECT_EQ(bomber->mSavedInts[0], -1) << "nobody's incident";
    EXPECT_TRUE(bomb->mHidden) << "the bomb waits for the next bomber";
    freeplay.UpdateLevelState();
    EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 0.0f) << "nothing is under way";
    EXPECT_EQ(freeplay.StartChosenEvent(&event, false, 0.0f), 1) << "free to start again";
}

// Once planting is finished the bomb gets an observer of its own, which announces when the bomb
// action starts. The bomber's observer stays on, since he still has to be caught.
TEST_F(OffenderTest, ThePlantedBombGetsItsOwnAnnouncingObserver) {
    EPerson* bomber = Person(0, 0);
    EGenericObject* bomb = Bomb(0, 0);
    auto* observer = new EFPObserverBomber(bomber->GetID());
    freeplay.AddObserver(observer);
    EActionInfo info = InfoOf(bomber, bomb->GetID());
    observer->OnActionFinished("EActionPlantBomb", &info);
    auto* bombObserver = static_cast<EFPObserverBomb*>(Observer(EFPObserverBomb::kType));
    ASSERT_NE(bombObserver, nullptr);
    EXPECT_EQ(bombObserver->GetWatchedId(), bomb->GetID());
    EXPECT_TRUE(bombObserver->mAnnounceOnStart);
    EXPECT_EQ(observer->Update(), 0);
    // Sitting in a vehicle ends the watch. The fleeing flag is set to show that Update also clears
    // it.
    bomber->mInVehicle = 1;
    bomber->GetRole()->mFleeing = true;
    EXPECT_EQ(observer->Update(), 1);
    EXPECT_FALSE(bomber->GetRole()->mFleeing) << "no fleeing in a vehicle";
}

// --- Running amok and the murderer ------------------------------------------------------------

TEST_F(OffenderTest, WithoutAnEscapePathNeitherGunmanStartsAndEachTryPrintsTheMessage) {
    auto& amok = Install<EFPRunningAmok>(EFPEventSlot::EFPRunningAmok);
    auto& murder = Install<EFPBecomingMurderer>(EFPEventSlot::EFPBecomingMurderer);
    Person(0, 0);
    Person(100, 0);
    // The mark remembers where the console stood, so older output does not count.
    ConsoleMark mark;
    EXPECT_EQ(Start(amok), 0);
    EXPECT_EQ(Start(amok), 0);
    EXPECT_EQ(Start(murder), 0);
    int lines = 0;
    // Each comparison adds 0 or 1. Both events print the same text, so two tries of the one and
    // one of the other give 3.
    for (const std::string& line : mark.Since()) lines += line == "?EFPRunningAmok: No nearest path found.";
    EXPECT_EQ(lines, 3);
}

// The shot duration in seconds becomes whole milliseconds with the rest cut off: 0.0024 gives 2.
// Equipment of exactly 64 or 128 counts as a weapon in hand. At 192, which has both bits set, he
// draws all the same, so the values are compared whole and not bit by bit.
TEST_F(OffenderTest, TheAmokRunnerTakesTheRoleValuesAndDrawsAWeaponUnlessHeHoldsOne) {
    struct Case {
        float shotDuration;
        int32_t equipment;
        int32_t milliseconds;
        bool draws;
    };
    const Case cases[] = {
        {1.0f, 0, 1000, true}, {0.0024f, 64, 2, false}, {2.5f, 128, 2500, false}, {1.0f, 192, 1000, true}};
    Path(u"EscapePath_1", 2000);
    for (const Case& c : cases) {
        auto& event = Install<EFPRunningAmok>(EFPEventSlot::EFPRunningAmok);
        event.mShotDuration = c.shotDuration;
        event.mReactionRange = 33.0f;
        EPerson* person = Person(0, 0);
        person->mEquipment = c.equipment;
        EGenericObject* focus = nullptr;
        // The answer is 2 and the event runs at once, unlike the murderer's quiet start with 1.
        ASSERT_EQ(Start(event, &focus), 2);
        EXPECT_EQ(focus, person);
        EXPECT_TRUE(event.IsRunning());
        auto* role = dynamic_cast<PersonRoleGangster*>(person->GetRole());
        ASSERT_NE(role, nullptr);
        EXPECT_EQ(role->GetBehaviour(), PersonRoleGangster::kAttackAllSmart);
        EXPECT_EQ(role->mShootFrequency, c.milliseconds) << c.shotDuration;
        EXPECT_FLOAT_EQ(role->mReactionRange, 33.0f);
        EXPECT_TRUE(role->mFleeing);
        EXPECT_TRUE(person->mEscapePathName == u"EscapePath_1");
        EXPECT_FLOAT_EQ(person->mResistance[EPerson::kReasonShot], 0.5f);
        EXPECT_EQ(person->HasAction("EActionEquipWeapon"), c.draws) << c.equipment;
        EXPECT_EQ(person->mSavedInts[0], event.GetSequenceNumber());
        EXPECT_NE(Observer(EFPObserverRunningAmok::kType), nullptr);
        Drop(person);
        event.Update();
        EXPECT_FALSE(event.IsRunning()) << "the runner was taken away";
        // The log is not emptied between rounds, so the number of successes grows by one each
        // time. The row's index plus one is the count expected.
        EXPECT_EQ(CountFinished(true), int(&c - cases) + 1);
        std::unique_ptr<EFPObserver>(freeplay.RemoveObserver(EFPObserverRunningAmok::kType));
    }
}

// Ten metres are 500 units. At 800 apart neither person has a victim in reach, and after the move
// to 400 each has the other, so either may become the murderer.
TEST_F(OffenderTest, AMurdererNeedsAVictimWithinRangeAndIsSentToShootHim) {
    Path(u"escapepath", 2000);
    auto& event = Install<EFPBecomingMurderer>(EFPEventSlot::EFPBecomingMurderer);
    event.mMaxDistanceToVictim = 10.0f; // 500 units
    EPerson* a = Person(0, 0);
    EPerson* b = Person(800, 0);
    EXPECT_EQ(Start(event), 0) << "nobody within range of anybody";
    // Only the position is written, and the grid is not told. The second Start succeeds on the new
    // distance.
    b->mPosition.x = 400.0f;
    EGenericObject* focus = nullptr;
    ASSERT_EQ(Start(event, &focus), 1);
    auto* murderer = Actor::AsPerson(focus);
    EPerson* victim = murderer == a ? b : a;
    EXPECT_TRUE(murderer->HasAction("EActionShoot"));
    EXPECT_TRUE(murderer->HasAction("EActionBecomeGangster"));
    EXPECT_TRUE(murderer->mCulprit);
    EXPECT_TRUE(murderer->mEscapePathName == u"escapepath");
    // The victim gets no orders, so the shooter does not have to chase him.
    EXPECT_FALSE(victim->HasActions()) << "the victim stands still";
    EXPECT_EQ(murderer->mSavedInts[0], event.GetSequenceNumber());
    EXPECT_FALSE(event.IsRunning());
    EXPECT_NE(Observer(EFPObserverMurderer::kType), nullptr);
}

// The observer takes the area and the number from the event in the slot. That number is set to 9
// by hand, as no Start takes place here.
TEST_F(OffenderTest, AMurderersShotOutsideTheAreaIsCancelledAndEveryInterruptionEndsThere) {
    auto& event = Install<EFPBecomingMurderer>(EFPEventSlot::EFPBecomingMurderer);
    event.mAreaMin = VisVector_cl(-1000, -1000, 0, 1);
    event.mAreaMax = VisVector_cl(1000, 1000, 0, 1);
    EPerson* murderer = Person(0, 0);
    EPerson* inside = Person(500, 0);
    EPerson* outside = Person(5000, 0);
    murderer->mEquipment = 64;
    event.mSequenceNumber = 9;
    EFPObserverMurderer observer(murderer->GetID());
    EActionInfo shotIn = InfoOf(murderer, inside->GetID());
    // At 500 the target lies within the bounds of 1000. The shot may go ahead, which is answered
    // with 0, and the target is tagged as belonging to the event.
    EXPECT_EQ(observer.OnActionStarting("EActionShoot", &shotIn), 0);
    EXPECT_EQ(inside->mSavedInts[0], 9) << "tagged as the victim";
    EActionInfo shotOut = InfoOf(murderer, outside->GetID());
    // At 5000 the target is outside. The answer 1 ends the observer, the weapon is taken away and
    // the target gets no tag, so somebody beyond the player's area is not drawn into the event.
    EXPECT_EQ(observer.OnActionStarting("EActionShoot", &shotOut), 1);
    EXPECT_EQ(murderer->mEquipment, 0);
    EXPECT_EQ(outside->mSavedInts[0], -1);
    EActionInfo any = InfoOf(murderer, -1);
    EXPECT_EQ(observer.OnActionInterrupted("EActionMove", &any), 1);
    ConsoleMark mark;
    EXPECT_EQ(observer.Update(), 1);
    // A second observer is needed, because the first has already ended. This one ends only because
    // its murderer has no actions.
    EFPObserverMurderer idle(murderer->GetID());
    EXPECT_EQ(idle.Update(), 1) << "no action left";
    EXPECT_TRUE(mark.Has("EFPObserverMurderer finished."));
}

// The scheduler's quiet start weighs on the rating until the murderer shoots and the
// observer announces it. A murderer taken off before that ends his observer unannounced:
// the event is idle and off the rating again (kept there, it would hold back every later
// incident of its worth for the rest of the game) and may start anew.
TEST_F(OffenderTest, AMurderThatCameToNothingUnannouncedIsOffTheRatingAndMayStartAgain) {
    Path(u"escapepath", 2000);
    auto& event = Install<EFPBecomingMurderer>(EFPEventSlot::EFPBecomingMurderer);
    freeplay.mEvents.push_back(std::move(owned.back()));
    owned.pop_back();
    event.mMaxDistanceToVictim = 10.0f; // 500 units
    event.mWorth = 20.0f;
    EPerson* a = Person(0, 0);
    EPerson* b = Person(400, 0);
    ASSERT_EQ(freeplay.StartChosenEvent(&event, false, 0.0f), 1);
    freeplay.UpdateLevelState();
    EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 20.0f);
    // Either of the two may have been chosen, so the roles are read from the event.
    EPerson* murderer = event.mCulpritId == a->GetID() ? a : b;
    EPerson* other = murderer == a ? b : a;
    Drop(murderer);
    // The observer must notice the loss first. Only when it is gone does the event's Update treat
    // the quiet start as come to nothing.
    freeplay.UpdateObservers();
    ASSERT_EQ(Observer(EFPObserverMurderer::kType), nullptr);
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(event.GetSequenceNumber(), -1);
    freeplay.UpdateLevelState();
    EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 0.0f) << "nothing is under way";
    other->ClearActions();
    // A murder needs two people, so another person is placed 400 units from the one who is left,
    // within the 500 allowed.
    Person(other->mPosition.x + 400.0f, 0);
    EXPECT_EQ(freeplay.StartChosenEvent(&event, false, 0.0f), 1) << "free to start again";
}

// The murderer's removal alone does not close the event while somebody tagged with its number is
// hurt. When it does close, it counts as a success, since he was taken away.
TEST_F(OffenderTest, TheMurderEventWaitsForItsHurtPersonsAfterTheMurdererIsGone) {
    auto& event = Install<EFPBecomingMurderer>(EFPEventSlot::EFPBecomingMurderer);
    EPerson* murderer = Person(0, 0);
    EPerson* victim = Person(10, 0);
    event.mCulpritId = murderer->GetID();
    event.SetRunning();
    victim->mSavedInts[0] = event.GetSequenceNumber();
    victim->mLifeState = EPerson::kInjured;
    Drop(murderer);
    event.Update();
    EXPECT_TRUE(event.IsRunning());
    victim->mLifeState = EPerson::kHealthy;
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    EXPECT_EQ(event.mCulpritId, -1);
}

// --- Rowdy -----------------------------------------------------------------------------------------

TEST_F(OffenderTest, TheRowdysVictimIsAnUnhurtCivilianNeitherSquadNorGangsterLooking) {
    struct Case {
        const char* what;
        int protoRole;
        std::function<void(EPerson*)> change;
        bool taken;
    };
    const Case cases[] = {
        {"plain", EPerson::kRoleCivilian, [](EPerson*) {}, true},
        {"squad prototype", EPerson::kRoleSquad, [](EPerson*) {}, false},
        {"gangster prototype", EPerson::kRoleGangster, [](EPerson*) {}, false},
        {"hurt", EPerson::kRoleCivilian, [](EPerson* p) { p->mLifeState = EPerson::kInjured; }, false},
        {"in a house", EPerson::kRoleCivilian, [](EPerson* p) { p->mContainingHouseId = 5; }, false},
        {"too far", EPerson::kRoleCivilian, [](EPerson* p) { p->mPosition.z = 900.0f; }, false},
    };
    auto& event = Install<EFPRowdy>(EFPEventSlot::EFPRowdy);
    event.mMaxDistance = 500.0f;
    EPerson* rowdy = Person(0, 0);
    for (const Case& c : cases) {
        EPerson* other = Person(300, 0, c.protoRole);
        c.change(other);
        // The rowdy is the only other person about, so a refused candidate leaves nobody to be
        // found.
        EXPECT_EQ(event.FindVictim(rowdy) == other, c.taken) << c.what;
        Drop(other);
    }
}

TEST_F(OffenderTest, TheRowdyIsSentAtHisVictimAndBecomesAGangsterOnlyWhenHeIsNone) {
    Path(u"escapepath_a", 500);
    for (bool gangster : {false, true}) {
        auto& event = Install<EFPRowdy>(EFPEventSlot::EFPRowdy);
        EPerson* rowdy = Person(0, 0);
        EPerson* victim = Person(200, 0);
        // A rowdy who is already a gangster gets the fight order only. The order to become one is
        // given just when his role calls for it.
        if (gangster) rowdy->SetRole(EPerson::kRoleGangster, false);
        event.StartFight(rowdy, victim);
        EXPECT_TRUE(rowdy->HasAction("EActionFightPerson"));
        EXPECT_EQ(rowdy->HasAction("EActionBecomeGangster"), !gangster);
        EXPECT_FLOAT_EQ(rowdy->mSpeed, 4.0f);
        EXPECT_FLOAT_EQ(rowdy->mResistance[EPerson::kReasonEnergy], 3.0f);
        EXPECT_EQ(event.mVictimId, victim->GetID());
        EXPECT_EQ(victim->mEventEngaged, 1);
        // The victim is given the escape path's name too, so that he has somewhere to run.
        EXPECT_TRUE(victim->mEscapePathName == u"escapepath_a");
        Drop(rowdy);
        Drop(victim);
    }
}

// The constructor's 50 is replaced by 2500 as soon as a load begins, even one that then fails.
// MaxDistance is required, so without it the load stops before Resistance and the 7 is not taken.
TEST_F(OffenderTest, TheRowdysDistanceIsFiftyUnitsUntilTheDefaultsPassAndItIsRequired) {
    EFPRowdy rowdy;
    EXPECT_FLOAT_EQ(rowdy.mMaxDistance, 50.0f);
    BLXmlDocument doc;
    EXPECT_FALSE(rowdy.LoadParameters(Section(doc, "<Resistance value=\"7\"/>"), true));
    EXPECT_FLOAT_EQ(rowdy.mMaxDistance, 2500.0f);
    EXPECT_FLOAT_EQ(rowdy.mResistance, 3.0f) << "false at once";
    EFPArsonist arsonist;
    EXPECT_FLOAT_EQ(arsonist.mMaxDistance, 50.0f);
    BLXmlDocument doc2;
    // For the arsonist the distance is there, and 20 metres become 1000 units. The load still
    // answers false, while the time to the next arson has its default of 45.
    EXPECT_FALSE(arsonist.LoadParameters(Section(doc2, "<MaxDistance value=\"20\"/>"), true));
    EXPECT_FLOAT_EQ(arsonist.mMaxDistance, 1000.0f);
    EXPECT_FLOAT_EQ(arsonist.mTimeToNextArson, 45.0f);
}

// The observer is driven by hand through a whole fight: the walk, the blow, the hurt victim and
// the search for the next. The range of 100 is kept small, and nobody else is near.
TEST_F(OffenderTest, TheRowdyObserverWalksFirstAnnouncesOnceAndRetargetsAfterTwentyTicks) {
    auto& event = Install<EFPRowdy>(EFPEventSlot::EFPRowdy);
    event.mMaxDistance = 100.0f;
    EPerson* rowdy = Person(0, 0);
    EPerson* victim = Person(80, 0);
    EFPObserverRowdy observer(rowdy->GetID());
    EActionInfo fight = InfoOf(rowdy, victim->GetID());
    EXPECT_EQ(observer.OnActionStarting("EActionFightPerson", &fight), 0);
    EXPECT_FALSE(Announced(freeplayDisplay)) << "80 units off: a walk first";
    // At 80 units the fight action is only a walk towards the victim, so the report stays pending.
    // At 30 he is close enough to strike, and the first start there uses the report up. The second
    // start finds none left.
    EXPECT_TRUE(observer.mReportPending);
    victim->mPosition.x = 30.0f;
    observer.OnActionStarting("EActionFightPerson", &fight);
    observer.OnActionStarting("EActionFightPerson", &fight);
    EXPECT_EQ(freeplayDisplay.Count("minimap 0 0"), 1) << "announced once";
    EXPECT_FALSE(observer.mReportPending);
    victim->mLifeState = EPerson::kInjured;
    observer.OnActionFinished("EActionFightPerson", &fight);
    EXPECT_EQ(victim->mSavedInts[0], event.GetSequenceNumber());
    EXPECT_TRUE(observer.mRetarget);
    // Nobody left: the rowdy leaves (once) and looks again after 20 ticks.
    event.mVictimId = victim->GetID();
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_EQ(event.mVictimId, -1);
    EXPECT_EQ(observer.mRetargetDelay, EFPObserverRowdy::kRetargetDelay);
    // The first Update set the delay to 20 and these 19 bring it down to 1. The next one searches
    // again, finds nobody and sets it back to 20.
    for (int i = 0; i < 19; ++i) observer.Update();
    EXPECT_FALSE(observer.mRetarget);
    EXPECT_EQ(observer.mRetargetDelay, 1);
    observer.Update();
    EXPECT_EQ(observer.mRetargetDelay, EFPObserverRowdy::kRetargetDelay) << "searched again, nobody";
    // A rowdy held by somebody is caught, so the observer answers 1 and ends.
    rowdy->mHolderId = 7;
    EXPECT_EQ(observer.Update(), 1);
}

// The rowdy, started quietly, is on his way to his victim; his fight is cut short before it
// began (his actions cleared when he fled from a fire, say): he goes at a victim again,
// and his first blow tells the player and frees the rating. Left so, he walked about for
// good, never striking, and the rowdy weighed unseen on the rating all game, holding back
// the incidents it has no room for.
TEST_F(OffenderTest, ARowdyWhoseFightWasCutShortGoesAtAVictimAgain) {
    auto& event = Install<EFPRowdy>(EFPEventSlot::EFPRowdy);
    freeplay.mEvents.push_back(std::move(owned.back()));
    owned.pop_back();
    event.Prepare();
    event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
    event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    event.mMaxDistance = 500.0f;
    event.mWorth = 10.0f;
    EPerson* rowdy = Person(0, 0);
    EPerson* victim = Person(300, 0);
    ASSERT_EQ(freeplay.StartChosenEvent(&event, false, 0.0f), 1);
    // The event may take either person, so the names are exchanged when it chose the other one.
    if (event.mCulpritId == victim->GetID()) std::swap(rowdy, victim);
    ASSERT_EQ(event.mCulpritId, rowdy->GetID());
    freeplay.UpdateLevelState();
    EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 10.0f);
    rowdy->ClearActions();
    // Three rounds leave the observer time to notice that the fight is gone and to order another.
    for (int i = 0; i < 3; ++i) freeplay.UpdateObservers();
    ASSERT_NE(Observer(EFPObserverRowdy::kType), nullptr);
    EXPECT_TRUE(rowdy->HasAction("EActionFightPerson")) << "he stands about unseen";
    EXPECT_EQ(event.mVictimId, victim->GetID());
    // By his victim, his fight starts: the first blow.
    victim->mPosition.x = rowdy->mPosition.x + 30.0f;
    EActionInfo fight = InfoOf(rowdy, victim->GetID());
    Observer(EFPObserverRowdy::kType)->OnActionStarting("EActionFightPerson", &fight);
    EXPECT_TRUE(event.IsRunning());
    freeplay.UpdateLevelState();
    // With the blow announced the event runs, and its quiet weight of 10 leaves the rating.
    EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 0.0f) << "still weighs unseen";
}

TEST_F(OffenderTest, TheRowdyEventWaitsWhileATaggedPersonIsHurt) {
    auto& event = Install<EFPRowdy>(EFPEventSlot::EFPRowdy);
    EPerson* rowdy = Person(0, 0);
    EPerson* victim = Person(10, 0);
    event.mCulpritId = rowdy->GetID();
    event.SetRunning();
    victim->mSavedInts[0] = event.GetSequenceNumber();
    victim->mLifeState = EPerson::kInjured;
    Drop(rowdy);
    // Several updates show that the event goes on waiting and is not merely one round late.
    for (int i = 0; i < 3; ++i) event.Update();
    EXPECT_TRUE(event.IsRunning());
    victim->mLifeState = EPerson::kHealthy;
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
}

// --- Arsonist ----------------------------------------------------------------------------------------

TEST_F(OffenderTest, TheArsonistWaitsASecondSearchesAndLightsAndTagsTheFireAnnouncingOnlyTheFirst) {
    auto& event = Install<EFPArsonist>(EFPEventSlot::EFPArsonist);
    event.mMaxDistance = 1000.0f;
    event.mTimeToNextArson = 30.0f;
    EPerson* arsonist = Person(0, 0);
    ASSERT_EQ(Start(event), 1);
    EXPECT_EQ(event.mCulpritId, arsonist->GetID());
    EXPECT_EQ(arsonist->mSavedInts[0], event.GetSequenceNumber());
    auto* observer = static_cast<EFPObserverArsonist*>(Observer(EFPObserverArsonist::kType));
    ASSERT_NE(observer, nullptr);
    EXPECT_FLOAT_EQ(observer->mCountdown, 1.0f);
    // No building with a fire object: wait TimeToNextArson.
    for (int i = 0; i < 25 && observer->mCountdown < 2.0f; ++i) observer->Update();
    EXPECT_FLOAT_EQ(observer->mCountdown, 30.0f);

    EGenericObject* house = House(300, 0, 1);
    // A countdown almost at its end makes the next Update search again without waiting out the 30
    // seconds.
    observer->mCountdown = 0.01f;
    observer->Update();
    EXPECT_EQ(observer->mTargetFireId, house->mFireChildren[0]->GetID());
    // The countdown rests at 0 while he is on his way, and the next wait is set only when the fire
    // has been lit.
    EXPECT_FLOAT_EQ(observer->mCountdown, 0.0f);
    EXPECT_TRUE(arsonist->HasAction("EActionTag"));

    EActionInfo tag;
    tag.Owner = arsonist;
    // The tag action is recognised by its text, which is passed by pointer, so the array has to
    // live as long as tag is used.
    char text[] = "arsonist";
    tag.Data0.SetPointer(text);
    observer->OnActionFinished("EActionTag", &tag);
    EFireObject* fire = house->mFireChildren[0];
    EXPECT_TRUE(fire->IsBurning());
    EXPECT_EQ(fire->mIncidentTag, event.GetSequenceNumber());
    EXPECT_EQ(arsonist->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_TRUE(arsonist->GetRole()->mFleeing);
    EXPECT_TRUE(event.IsRunning());
    EXPECT_FLOAT_EQ(observer->mCountdown, 30.0f);
    const int entries = int(std::count_if(freeplayDisplay.log.begin(), freeplayDisplay.log.end(),
                                          [](const std::string& e) { return e.rfind("entry ", 0) == 0; }));
    // The finish is reported a second time to play a later fire. The number of entries must stay
    // as it was.
    observer->OnActionFinished("EActionTag", &tag);
    EXPECT_EQ(int(std::count_if(freeplayDisplay.log.begin(), freeplayDisplay.log.end(),
                                [](const std::string& e) { return e.rfind("entry ", 0) == 0; })),
              entries)
        << "later fires are not announced";

    // Taken away: the event waits for its fires, then ends with their outcome.
    Drop(arsonist);
    event.Update();
    EXPECT_TRUE(event.IsRunning());
    fire->Extinguish();
    // The mission keeps a tally of burning fires. Marking it stale makes the next Update count
    // again, so that it sees this fire is out.
    freeplay.MarkFireTallyStale();
    event.Update();
    EXPECT_FALSE(event.IsRunning());
}

// --- Saboteur, sniper and missing person ---------------------------------------------------------------

TEST_F(OffenderTest, TheSaboteurPassesOverCivilDefectiveDamageProofAndSparedVehicleTypes) {
    auto* vehicle = new EVehicle();
    vehicle->mID = nextId++;
    scene->AddActor(vehicle, false);
    struct Case {
        const char* what;
        std::function<void(EVehicle*)> change;
        bool target;
    };
    const Case cases[] = {
        {"defective", [](EVehicle* v) { v->mDefective = true; }, false},
        {"ignores damage", [](EVehicle* v) { v->mIgnoreDamage = true; }, false},
    };
    const bool plain = EFPObserverSaboteur::IsTargetVehicle(vehicle);
    for (const Case& c : cases) {
        c.change(vehicle);
        EXPECT_EQ(EFPObserverSaboteur::IsTargetVehicle(vehicle), c.target && plain) << c.what;
        vehicle->mDefective = false;
        vehicle->mIgnoreDamage = false;
    }
    EXPECT_FALSE(EFPObserverSaboteur::IsTargetVehicle(nullptr));
}

// A vehicle he cannot reach costs the saboteur one route search at a time: the walk to it
// replaces what he was doing and the next look for it follows the walk. Kept in place by
// the look's answer, the finished look used to stay first with a new walk and look behind
// it every step, so that he stood where he was while his action list grew by two a step
// (59000 actions after an hour of a town's game). A walk that brings him no nearer makes
// him give the vehicle up and wait before he looks for one again.
TEST_F(OffenderTest, AnUnreachableVehicleCostsTheSaboteurOneSearchAtATimeUntilHeGivesItUp) {
    actiontest::FakeRouter router;
    EPerson* saboteur = Person(0, 0);
    // Many more failing searches are scripted than he should ask for. A saboteur who searched
    // every step would show up in the count of requests and not run out of script.
    for (int i = 0; i < 200; ++i)
        router.Script(saboteur,
                      {ERouterSearch::kComputing, ERouterSearch::kComputing, ERouterSearch::kFailed});
    auto* vehicle = new EVehicle();
    vehicle->mID = nextId++;
    Place(vehicle, 2000, 0);
    vehicle->SetVehicleType(1);
    ASSERT_TRUE(EFPObserverSaboteur::IsTargetVehicle(vehicle));
    const float waitTime = 10.0f;
    // The third argument is the wait between tries, the fourth the time till the explosion.
    auto* observer = new EFPObserverSaboteur(saboteur->GetID(), 30.0f, waitTime, 60.0f);
    freeplay.AddObserver(observer);
    const int seconds = 60, steps = seconds * 20;
    int longest = 0;
    for (int i = 0; i < steps; ++i) {
        // One game step in its usual order: the observer gives orders, the person carries them
        // out, the route finder answers. There are 20 steps to a second, so 60 seconds make 1200.
        freeplay.UpdateObservers();
        if (saboteur->GetActionList()) saboteur->GetActionList()->Update();
        ERouteFinder::Get().Update(1);
        longest = std::max(longest, saboteur->GetActionList() ? saboteur->GetActionList()->GetCount() : 0);
    }
    EXPECT_LE(longest, 4) << "his walk, his look for the vehicle and a wait at most";
    // Each try: a failed search, then WaitTime seconds before he picks a vehicle again.
    EXPECT_GE(router.requests.size(), 2u) << "he tries the vehicle again after his wait";
    // With a wait of 10 seconds there is room for one try at the start and one after each wait, 60
    // / 10 + 1 = 7 at most.
    EXPECT_LE(router.requests.size(), size_t(seconds / waitTime) + 1);
    EXPECT_EQ(vehicle->mDefective, false);
    freeplay.mObservers.clear();
}

// A saboteur who can reach none of the vehicles there are, each tried twice in vain, no
// longer stands about for the rest of the game. One who did nothing yet is a passer-by
// again and his incident, never seen, comes to nothing and off the rating; one known for
// his work makes off along the escape path and his incident fails.
TEST_F(OffenderTest, ASaboteurWhoCanReachNoVehicleGoesHisWay) {
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known ? "known for his work" : "nothing done yet");
        auto& event = Install<EFPSaboteur>(EFPEventSlot::EFPSaboteur);
        freeplay.mEvents.push_back(std::move(owned.back()));
        owned.pop_back();
        event.mWaitTime = 10.0f;
        event.mWorth = 20.0f;
        // The router is made anew in each round, so its requests are counted from zero.
        actiontest::FakeRouter router;
        EPerson* saboteur = Person(0, 0);
        for (int i = 0; i < 20; ++i)
            router.Script(saboteur, {ERouterSearch::kComputing, ERouterSearch::kFailed});
        EPath* escape = Path(u"escapepath_west", 3000);
        // The path must be refreshed because the known saboteur is to flee along it.
        escape->Refresh(true);
        auto* vehicle = new EVehicle();
        vehicle->mID = nextId++;
        Place(vehicle, 2000, 0);
        vehicle->SetVehicleType(1);
        ASSERT_EQ(freeplay.StartChosenEvent(&event, false, 0.0f), 1);
        ASSERT_EQ(event.mSaboteurId, saboteur->GetID());
        auto* observer = static_cast<EFPObserverSaboteur*>(Observer(EFPObserverSaboteur::kType));
        ASSERT_NE(observer, nullptr);
        // A pending report means that the player has heard nothing yet. Clearing it by hand makes
        // him a saboteur already known, without having him damage a vehicle.
        observer->mReportPending = !known;
        // The number is kept now, because an event that came to nothing gives it up, while the
        // known saboteur's tag is compared with it at the end.
        const int32_t number = event.GetSequenceNumber();
        freeplay.UpdateLevelState();
        EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 20.0f);
        int step = 0;
        // The loop stops when the observer gives up, and after 120 seconds at the latest if it
        // does not.
        for (; step < 120 * 20 && Observer(EFPObserverSaboteur::kType); ++step) {
            freeplay.UpdateObservers();
            // The event is updated as well, since it is the event that lets him go and clears
            // mSaboteurId once the observer has ended.
            event.Update();
            if (saboteur->GetActionList()) saboteur->GetActionList()->Update();
            ERouteFinder::Get().Update(1);
        }
        EXPECT_EQ(Observer(EFPObserverSaboteur::kType), nullptr) << "he still looks for a vehicle";
        EXPECT_EQ(router.requests.size(), 2u) << "the vehicle is tried twice";
        EXPECT_FALSE(vehicle->mDefective);
        EXPECT_FALSE(event.IsRunning());
        EXPECT_EQ(event.mSaboteurId, -1) << "free to start again";
        freeplay.UpdateLevelState();
        EXPECT_FLOAT_EQ(freeplay.mCurrentLevelState, 0.0f);
        const auto& log = freeplayDisplay.log;
        const bool failed = std::any_of(log.begin(), log.end(), [](const std::string& e) {
            return e.rfind("ticker ID_FREEPLAY_EVENT_FAILED", 0) == 0;
        });
        if (known) {
            EXPECT_EQ(saboteur->mPath, escape) << "he makes off";
            EXPECT_EQ(saboteur->mSavedInts[0], number);
            EXPECT_TRUE(failed);
        } else {
            EXPECT_EQ(saboteur->mPath, nullptr);
            EXPECT_EQ(saboteur->mSavedInts[0], -1) << "nobody's incident";
            EXPECT_FALSE(failed) << "an incident nobody saw does not fail";
        }
        freeplayDisplay.log.clear();
        Drop(vehicle);
        Drop(saboteur);
        // The path was put into the scene only, so it is removed there and not through Drop.
        scene->RemoveActor(escape);
        freeplay.mObservers.clear();
    }
}

// A walk to the vehicle that ends short of it without his look (cut short: his actions
// cleared on the way) is a try in vain too: he stood by the map's edge, walking off
// towards the same two vehicles for the rest of a game without ever reaching them.
TEST_F(OffenderTest, ASaboteurWhoseWalksAreCutShortGivesUpTheVehicleToo) {
    actiontest::FakeRouter router;
    EPerson* saboteur = Person(0, 0);
    // The searches go on computing and never end, so he gets no route and stays where he is. What
    // ends each walk is the clearing of his actions below.
    for (int i = 0; i < 20; ++i) router.Script(saboteur, {ERouterSearch::kComputing});
    auto* vehicle = new EVehicle();
    vehicle->mID = nextId++;
    Place(vehicle, 2000, 0);
    vehicle->SetVehicleType(1);
    auto* observer = new EFPObserverSaboteur(saboteur->GetID(), 30.0f, 10.0f, 60.0f);
    freeplay.AddObserver(observer);
    int walks = 0;
    for (int step = 0; step < 120 * 20 && Observer(EFPObserverSaboteur::kType); ++step) {
        freeplay.UpdateObservers();
        // Every walk is counted as it appears and cut short at once. The count must stop at the
        // number of tries allowed for one vehicle.
        if (saboteur->HasAction("EActionFindPath")) {
            ++walks;
            saboteur->ClearActions();
        }
        if (saboteur->GetActionList()) saboteur->GetActionList()->Update();
    }
    EXPECT_EQ(Observer(EFPObserverSaboteur::kType), nullptr) << "he still walks off towards it";
    EXPECT_EQ(walks, EFPObserverSaboteur::kTriesPerVehicle);
    freeplay.mObservers.clear();
}

// A vehicle he can walk to he reaches and sets to work on: the walk that brings him nearer
// is no reason to give it up.
TEST_F(OffenderTest, TheSaboteurWalksToAVehicleHeCanReachAndSetsToWork) {
    actiontest::FakeRouter router;
    EPerson* saboteur = Person(0, 0);
    auto* vehicle = new EVehicle();
    vehicle->mID = nextId++;
    Place(vehicle, 600, 0);
    vehicle->SetVehicleType(1);
    auto* observer = new EFPObserverSaboteur(saboteur->GetID(), 30.0f, 10.0f, 60.0f);
    freeplay.AddObserver(observer);
    for (int i = 0; i < 20 * 20; ++i) {
        freeplay.UpdateObservers();
        if (saboteur->GetActionList()) saboteur->GetActionList()->Update();
        ERouteFinder::Get().Update(1);
    }
    EXPECT_LT((saboteur->mPosition - vehicle->mPosition).GetLength(), 100.0f);
    EXPECT_EQ(observer->mTargetVehicleId, vehicle->GetID());
    EXPECT_TRUE(saboteur->HasAction("EActionWait")) << "at his work on the vehicle";
    EXPECT_EQ(router.requests.size(), 1u);
    freeplay.mObservers.clear();
}

// By a long vehicle he stands within reach of its side while far from its middle: the walk
// that brought him to its side ends his way, and he sets to work.
TEST_F(OffenderTest, TheSaboteurWorksOnALongVehicleFromItsSide) {
    actiontest::FakeRouter router;
    EPerson* saboteur = Person(0, 0);
    auto* truck = new EVehicle();
    truck->mID = nextId++;
    Place(truck, 600, 0);
    // The radius of 250 makes the truck reach from its middle at 600 back to 350. At 400 he is 200
    // from the middle but already at its side, and a distance measured to the middle alone would
    // keep him walking.
    truck->mRadius = 250.0f;
    truck->SetVehicleType(1);
    // Every walk ends by the truck's rear, 200 units short of its middle.
    ERouterPath toRear, alongRear;
    toRear.Reset(ERouterPath::kStraight);
    toRear.AddNode(VisVector_cl(0, 0, 0, 1), 0.0f, 0);
    toRear.AddNode(VisVector_cl(400, 0, 0, 1), 0.0f, 1);
    alongRear.Reset(ERouterPath::kStraight);
    alongRear.AddNode(VisVector_cl(400, 0, 0, 1), 0.0f, 0);
    alongRear.AddNode(VisVector_cl(401, 0, 0, 1), 0.0f, 1);
    // The first walk leads from 0 to 400. The others would move him just one unit, so a saboteur
    // who still thought himself too far away would ask for them, and the single request expected
    // below would be exceeded.
    router.Script(saboteur, {ERouterSearch::kSuccess}, &toRear);
    for (int i = 0; i < 10; ++i) router.Script(saboteur, {ERouterSearch::kSuccess}, &alongRear);
    auto* observer = new EFPObserverSaboteur(saboteur->GetID(), 30.0f, 10.0f, 60.0f);
    freeplay.AddObserver(observer);
    for (int i = 0; i < 20 * 20; ++i) {
        freeplay.UpdateObservers();
        if (saboteur->GetActionList()) saboteur->GetActionList()->Update();
        ERouteFinder::Get().Update(1);
    }
    EXPECT_NEAR(saboteur->mPosition.x, 400.0f, 5.0f);
    EXPECT_EQ(observer->mTargetVehicleId, truck->GetID());
    EXPECT_TRUE(saboteur->HasAction("EActionWait")) << "at his work on the truck";
    EXPECT_EQ(router.requests.size(), 1u);
    freeplay.mObservers.clear();
}

// The count of sabotaged vehicles is written only by newer versions, as four more bytes. Loading a
// body of version 289 must not look for them.
TEST_F(OffenderTest, ASaboteurSavedBeforeVersion290LoadsWithoutItsCount) {
    EFPObserverSaboteur observer(5, 30.0f, 10.0f, 60.0f);
    observer.mSabotaged = 3;
    const std::vector<uint8_t> old = SaveAt(289, [&](EArchive& a) { return observer.SerializeTo(a); });
    const std::vector<uint8_t> now = SaveAt(291, [&](EArchive& a) { return observer.SerializeTo(a); });
    EXPECT_EQ(now.size(), old.size() + 4);
    EFPObserverSaboteur loaded;
    // A value other than 0 is put in first, to show that loading an old body sets the count to 0
    // and does not merely leave it alone.
    loaded.mSabotaged = 9;
    ASSERT_TRUE(MissionTest::Load(
        old, [&](EArchive& a) { return loaded.SerializeFrom(a); }, 289));
    EXPECT_EQ(loaded.mSabotaged, 0);
    EXPECT_FLOAT_EQ(loaded.mTimeTillExplosion, 60.0f);
}

TEST_F(OffenderTest, TheSnipersVictimKeepsThreeQuartersWhenArmedAndAQuarterOtherwise) {
    // Remembers whether the manager already existed, so that the test destroys only one it made
    // itself.
    const bool ownManager = !ECommandManager::GetInstance();
    ECommandManager* manager = ECommandManager::CreateInstance();
    for (const char* name : {"Shoot", "AimedShot"})
        if (!manager->FindCommand(name)) (new ECommand(name))->Init();
    std::vector<EPerson*> victims;
    EPerson* sniper = Person(0, 0);
    struct Case {
        const char* command;
        float share;
    };
    for (const Case& c : {Case{"AimedShot", 0.75f}, Case{"Shoot", 0.75f}, Case{nullptr, 0.25f}}) {
        EPerson* victim = Person(100, 0);
        victims.push_back(victim);
        if (c.command) victim->AssignCommand(c.command, true);
        // Makes sure the victim's commands are as the row intends, since the share of life he
        // keeps depends on having one of the two.
        ASSERT_EQ(victim->HasCommand("Shoot") || victim->HasCommand("AimedShot"), c.command != nullptr);
        EFPObserverSniper observer(sniper->GetID(), 1, 2, 3);
        EXPECT_TRUE(observer.OnShot(sniper, victim, nullptr));
        EXPECT_NE(victim->mLifeState, EPerson::kHealthy);
        // The victim's life is set to a share of his full life: one who can shoot keeps 0.75 of
        // it, another 0.25. Both are hurt.
        EXPECT_FLOAT_EQ(victim->mLife, c.share * victim->mMaxLife) << (c.command ? c.command : "none");
    }
    EFPObserverSniper observer(sniper->GetID(), 1, 2, 3);
    // Here the sniper is the one shot at and somebody else the shooter.
    EXPECT_TRUE(observer.OnShot(Person(5, 5), sniper, nullptr)) << "another shooter: always true";
    // The commands go with the manager: the persons that hold them go first.
    for (EPerson* victim : victims) Drop(victim);
    if (ownManager) ECommandManager::DestroyInstance();
}

// The observer acts when the change of role is reported as finished, so the gangster role is set
// beforehand. The three ranges differ, so that one stored in another's place would be noticed.
TEST_F(OffenderTest, TheSniperTurningGangsterGetsTheRifleAndTheRanges) {
    EPerson* sniper = Person(0, 0);
    sniper->SetRole(EPerson::kRoleGangster, false);
    EFPObserverSniper observer(sniper->GetID(), 11, 22, 33);
    EActionInfo info = InfoOf(sniper, -1);
    observer.OnActionFinished("EActionBecomeGangster", &info);
    EXPECT_EQ(sniper->mEquipment, EFPObserverSniper::kRifle);
    auto* role = dynamic_cast<PersonRoleGangster*>(sniper->GetRole());
    ASSERT_NE(role, nullptr);
    EXPECT_FLOAT_EQ(role->mReactionRange, 11.0f);
    EXPECT_FLOAT_EQ(role->mShootRange, 22.0f);
    EXPECT_FLOAT_EQ(role->mCivilsFleeRange, 33.0f);
    EXPECT_TRUE(role->mFleeing);
}

// The observer answers 0 as long as the person is hidden and 1 once he can be seen. An id that
// nobody has ends it at once, so it does not wait for a person who is gone.
TEST_F(OffenderTest, TheMissingPersonIsWatchedWhileHiddenAndReleasedOnceSeen) {
    EPerson* person = Person(0, 0);
    person->mObjectFlags |= EGenericObject::kFlagHidden;
    EFPObserverMissingPerson observer(person->GetID());
    EXPECT_EQ(observer.Update(), 0);
    person->mObjectFlags &= ~EGenericObject::kFlagHidden;
    EXPECT_EQ(observer.Update(), 1);
    EFPObserverMissingPerson gone(12345);
    EXPECT_EQ(gone.Update(), 1);
}

// Harm and blame are checked apart. The row with kind 5 loses no health and yet records who caused
// it, while a negative strength or a person already hurt leaves the source at -1.
TEST_F(OffenderTest, AnImpactInjuresOnlyByItsKindAndNeitherANegativeOneNorAHurtPersonTakesIt) {
    struct Case {
        int32_t kind;
        float strength;
        bool hurtBefore;
        bool harmed; // loses health
    };
    const Case cases[] = {{2, 300.0f, false, true},  {0, 300.0f, false, true}, {3, 300.0f, false, true},
                          {5, 100.0f, false, false}, {2, -5.0f, false, false}, {2, 300.0f, true, false}};
    for (const Case& c : cases) {
        EPerson* person = Person(0, 0);
        EPerson* source = Person(50, 0);
        if (c.hurtBefore) person->mLifeState = EPerson::kInjured;
        const float health = person->mHealth;
        person->ApplyImpact(c.kind, c.strength, source);
        EXPECT_EQ(person->mHealth < health, c.harmed) << c.kind << " " << c.strength << " " << c.hurtBefore;
        EXPECT_EQ(person->mLastHurtSource, c.strength < 0.0f || c.hurtBefore ? -1 : source->GetID());
        Drop(person);
        Drop(source);
    }
}

// --- Saved forms -------------------------------------------------------------------------------------

TEST_F(OffenderTest, EveryEventsSavedBodyRoundTripsAndACutOneChangesNothing) {
    std::vector<std::function<std::unique_ptr<EFPEvent>()>> makers = {
        [] { return std::make_unique<EFPRunningAmok>(); },
        [] { return std::make_unique<EFPBecomingMurderer>(); },
        [] { return std::make_unique<EFPRowdy>(); },
        [] { return std::make_unique<EFPArsonist>(); },
        [] { return std::make_unique<EFPPickpocketing>(); },
        [] { return std::make_unique<EFPBomber>(); },
    };
    for (auto& make : makers) {
        std::unique_ptr<EFPEvent> event = make();
        // The cast is allowed because each class in the list is a crime event with a culprit.
        auto* crime = static_cast<EFPCrimeEvent*>(event.get());
        crime->mCulpritId = 77;
        event->mAverageFrequency = 3.5f;
        const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return event->SerializeTo(a); });
        std::unique_ptr<EFPEvent> copy = make();
        ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return copy->SerializeFrom(a); }));
        EXPECT_EQ(static_cast<EFPCrimeEvent*>(copy.get())->mCulpritId, 77);
        EXPECT_EQ(SaveWith([&](EArchive& a) { return copy->SerializeTo(a); }), bytes);
        std::unique_ptr<EFPEvent> cut = make();
        const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 2);
        EXPECT_FALSE(LoadWith(shorter, [&](EArchive& a) { return cut->SerializeFrom(a); }));
        // The culprit is still -1 after the failed load, so the part that could be read was not
        // taken over.
        EXPECT_EQ(static_cast<EFPCrimeEvent*>(cut.get())->mCulpritId, -1);
    }
}

// The observers get values other than their defaults where they have state of their own, so a
// field left out of the body would be noticed. The copies come from the factory, which must know
// every type in the list.
TEST_F(OffenderTest, EveryObserversSavedBodyRoundTripsByItsFactoryAndACutOneFails) {
    auto* rowdy = new EFPObserverRowdy(3);
    rowdy->mRetargetDelay = 7;
    rowdy->mReportPending = false;
    auto* arsonist = new EFPObserverArsonist(4);
    arsonist->mTargetFireId = 55;
    arsonist->mCountdown = 2.5f;
    auto* saboteur = new EFPObserverSaboteur(5, 30, 10, 60);
    saboteur->mSabotaged = 2;
    saboteur->mTargetVehicleId = 9;
    auto* bomb = new EFPObserverBomb(6, true);
    auto* sniper = new EFPObserverSniper(7, 1, 2, 3);
    auto* pickpocket = new EFPObserverPickpocket(8);
    pickpocket->mFinished = true;
    std::vector<std::unique_ptr<EFPObserver>> observers;
    // The list's type is written out because the pointers are of different classes and a bare
    // brace list could not find a common one. Each pointer then goes to a unique_ptr, which
    // deletes it.
    for (EFPObserver* o : std::initializer_list<EFPObserver*>{
             rowdy, arsonist, saboteur, bomb, sniper, pickpocket, new EFPObserverMurderer(9),
             new EFPObserverBomber(10), new EFPObserverRunningAmok(11), new EFPObserverMissingPerson(12)})
        observers.emplace_back(o);
    for (auto& observer : observers) {
        const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return observer->SerializeTo(a); });
        std::unique_ptr<EFPObserver> copy(fpobservers::Create(observer->GetTypeId()));
        ASSERT_NE(copy, nullptr) << observer->GetTypeId();
        ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return copy->SerializeFrom(a); }));
        EXPECT_EQ(copy->GetWatchedId(), observer->GetWatchedId());
        EXPECT_EQ(SaveWith([&](EArchive& a) { return copy->SerializeTo(a); }), bytes)
            << observer->GetTypeId();
        std::unique_ptr<EFPObserver> cut(fpobservers::Create(observer->GetTypeId()));
        const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 1);
        EXPECT_FALSE(LoadWith(shorter, [&](EArchive& a) { return cut->SerializeFrom(a); }))
            << observer->GetTypeId();
    }
}

} // namespace
