// The dog incidents and their observers: the choice of dog and victim, the attack set-up,
// the rabid dog's late mark and its turn on a shooter, the wounded dog's minute, the
// outbreak's bites, the savage pack's refusal and empty groups, and the saved forms.

#include "Game/freeplay/events/EFPDogEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPDogObservers.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "platform/os/random.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Fixture for the dog tests. It puts its own router, mission and freeplay into process-wide places
// for one test and takes them out again in the destructor. Persons made by Person or Dog belong to
// the scene; gridded lists the ones still filed in the grid and must never keep a person that has
// been removed.
class DogTest : public FreeplayTest {
protected:
    DogTest() {
        RegisterActionClasses();
        ERouteFinder::Get().SetMovementQueries(&router);
        fpcommon::RegisterBuiltEventClasses();
        SetRunningMission(&freeplay);
        freeplay.RegisterEvents();
        rabid = fpcommon::FindRabidDogEvent();
        // An event's area is the single point (0, 0) until it is prepared. The rabid dog event is
        // never prepared here, so its area is opened by hand; otherwise places such as (3000, 0)
        // would lie outside it.
        OpenArea(*rabid);
    }
    ~DogTest() override {
        // Members are destroyed only after this body, when the mission and the router are already
        // unset. Clearing the observers first lets them go while both are still in place.
        freeplay.mObservers.clear();
        SetRunningMission(nullptr);
        ERouteFinder::Get().SetMovementQueries(nullptr);
        ERouteFinder::Get().Clear();
    }
    void TearDown() override {
        // Runs before the destructor and takes the persons out of the grid while their pointers
        // still hold. A test that loses a person earlier has to erase it from gridded itself.
        for (EPerson* p : gridded) scene->GetGrid().RemoveActor(p, true);
    }
    // A person of the prototype name and role at (x, y), filed in the scene grid.
    EPerson* Person(float x, float y, const char16_t* prototype = u"Civil Man 01",
                    int role = EPerson::kRoleCivilian) {
        // The person keeps a plain pointer to its prototype, so the prototype is moved into the
        // static list. The move does not change its address. Each person gets a prototype of its
        // own, which lets a test change one role without touching others.
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(prototype),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = role;
        auto* person = new EPerson(proto.get(), false);
        Prototypes().push_back(std::move(proto));
        person->mID = nextId++;
        // Position and box are set before the person is filed in the grid. The box reaches 10
        // units to each side and is 100 high. A later change of mPosition alone moves neither the
        // box nor the filing.
        person->mPosition = VisVector_cl(x, y, 0, 1);
        person->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
        person->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
        scene->AddActor(person, false);
        scene->GetGrid().AddActor(person);
        gridded.push_back(person);
        return person;
    }
    EPerson* Dog(float x, float y) { return Person(x, y, u"Dog 01", EPerson::kRoleAnimal); }
    // Leaves the grid and the list first and the scene last, since the scene owns the person.
    // Treat p as gone afterwards.
    void Drop(EPerson* p) {
        scene->GetGrid().RemoveActor(p, true);
        gridded.erase(std::remove(gridded.begin(), gridded.end(), p), gridded.end());
        scene->RemoveActor(p);
    }
    static void OpenArea(EFPEvent& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        // Static, so the prototypes outlast each fixture and its scene, and persons destroyed late
        // still point at a living prototype. The list grows through the whole run.
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }
    // Builds what the observers receive about an action: the owner is the biting dog, Data0 the id
    // of the bitten person.
    static EActionInfo Info(EGenericObject* owner, int32_t target) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(target);
        return info;
    }
    template <class T>
    T* Observer(int32_t type) {
        for (auto& o : freeplay.mObservers)
            if (o && o->GetTypeId() == type) return dynamic_cast<T*>(o.get());
        return nullptr;
    }

    actiontest::FakeRouter router;
    EFreeplay freeplay;
    EFPRabidDog* rabid = nullptr;
    std::vector<EPerson*> gridded;
    int32_t nextId = 100;
};

TEST_F(DogTest, OnlyADogWithACivilianInReachStarts) {
    // With a reach of 500, the civilian at x = 100 is 2900 away from the dog at x = 3000 and does
    // not count. The one added later at x = 3300 is 300 away and does.
    rabid->mMaxDistance = 500.0f;
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    EPerson* cat = Person(0, 0, u"Cat 01", EPerson::kRoleAnimal);
    Person(100, 0);
    EXPECT_EQ(rabid->Start(at, focus, false), 0) << "no \"Dog 01\" on the map";
    Drop(cat);
    EPerson* dog = Dog(3000, 0);
    EXPECT_EQ(rabid->Start(at, focus, false), 0) << "nobody within reach";
    EXPECT_FALSE(freeplay.HasObserver(10));

    EPerson* victim = Person(3300, 0);
    ASSERT_EQ(rabid->Start(at, focus, false), 1);
    EXPECT_EQ(focus, dog);
    EXPECT_EQ(rabid->mDogId, dog->GetID());
    EXPECT_EQ(rabid->mVictimId, victim->GetID());
    EXPECT_TRUE(dog->mObjectFlags & 0x100);
    EXPECT_TRUE(dog->HasAction("EActionWolfAttack"));
    EXPECT_FLOAT_EQ(dog->mSpeed, 5.0f);
    EXPECT_FLOAT_EQ(dog->mResistance[EPerson::kReasonEnergy], rabid->mResistance);
    EXPECT_EQ(dog->mEventEngaged, 1);
    EXPECT_TRUE(freeplay.HasObserver(10));
    // Starting only sets the dog on its victim. The mark, which is the observer's type 10, comes
    // from a later Update of the observer, once the victim has been harmed.
    EXPECT_EQ(dog->mObserverType, -1) << "marked only once announced";
    // A start flagged this way is booked by CountStart under the quiet starts, and the flag is
    // used up by it.
    EXPECT_TRUE(rabid->mQuietStart);
}

TEST_F(DogTest, FindVictimTakesOnlyUnhurtPlainCiviliansInRange) {
    EPerson* dog = Dog(0, 0);
    struct Case {
        const char* what;
        void (*change)(EPerson*);
        bool taken;
    };
    // Each row changes one property of an otherwise fitting person, so a refusal can only come
    // from that property. The height row moves mPosition after filing, so the grid still has him
    // on the ground.
    const Case cases[] = {
        {"plain", [](EPerson*) {}, true},
        {"hurt", [](EPerson* p) { p->mLifeState = EPerson::kInjured; }, false},
        {"housed", [](EPerson* p) { p->mContainingHouseId = 9; }, false},
        {"squad class", [](EPerson* p) { static_cast<EPrototypePerson*>(p->mPrototype)->mRole = 2; }, false},
        {"gangster class", [](EPerson* p) { static_cast<EPrototypePerson*>(p->mPrototype)->mRole = 3; },
         false},
        {"too high", [](EPerson* p) { p->mPosition.z = 400; }, false},
    };
    for (const Case& c : cases) {
        // At (200, 200) the person is about 283 away from the dog, just inside the range of 300.
        EPerson* person = Person(200, 200);
        c.change(person);
        EXPECT_EQ(rabid->FindVictim(dog, 300.0f) == person, c.taken) << c.what;
        // Each person must go before the next row. If the plain one stayed, he could be found in
        // place of the changed one, and a row that expects a refusal would pass without testing
        // its property.
        Drop(person);
    }
}

TEST_F(DogTest, TheRabidDogIsMarkedOnceItsVictimLostATenthAndTurnsOnItsShooter) {
    EPerson* dog = Dog(0, 0);
    EPerson* victim = Person(100, 0);
    EPerson* officer = Person(-100, 0, u"Police 01", EPerson::kRoleSquad);
    // AttackVictim is called directly instead of Start, so the test creates the observer itself.
    // AddObserver hands it to the freeplay, which frees it.
    rabid->AttackVictim(dog, victim);
    auto* observer = new EFPObserverRabidDog(dog->GetID(), 500.0f);
    freeplay.AddObserver(observer);
    EActionInfo bite = Info(dog, victim->GetID());
    // The observer learns from this call that the bite has begun. Further down the same state is
    // set by hand through mAttacking.
    observer->OnActionStarting("EActionWolfAttack", &bite);
    // The bites take his health, not the life an injured person drains.
    victim->mHealth = 0.95f * victim->mMaxHealth;
    EXPECT_EQ(observer->Update(), 0);
    EXPECT_EQ(dog->mObserverType, -1);
    // The limit is a loss of one tenth. At 0.95 of full health only a twentieth is gone and the
    // dog stays unmarked; at 0.85 the loss is 0.15, so the same Update marks the dog and sets the
    // event running.
    victim->mHealth = 0.85f * victim->mMaxHealth;
    EXPECT_EQ(observer->Update(), 0);
    EXPECT_EQ(dog->mObserverType, 10);
    EXPECT_TRUE(rabid->IsRunning()) << "announced";
    EXPECT_FALSE(observer->mReportPending);

    // A victim that fell (its injured life may start anew) counts as hurt as well.
    EPerson* second = Person(150, 0);
    auto* again = new EFPObserverRabidDog(dog->GetID(), 500.0f);
    // This victim's health is left alone, so only its injured state can settle the pending report.
    // The second observer never goes to the freeplay, which is why the test deletes it.
    rabid->mVictimId = second->GetID();
    again->mAttacking = true;
    second->mLifeState = EPerson::kInjured;
    EXPECT_EQ(again->Update(), 0);
    EXPECT_FALSE(again->mReportPending);
    delete again;

    // The shooter becomes the victim although FindVictim would refuse the squad class. The new
    // target is already chosen, so mRetarget stays false and no search replaces the officer.
    EXPECT_TRUE(observer->OnShot(officer, dog, nullptr));
    EXPECT_EQ(rabid->mVictimId, officer->GetID());
    EXPECT_FALSE(observer->mAttacking);
    EXPECT_FALSE(observer->mRetarget);
}

// A victim the dog let go of unhurt walks on along its standard path the way it runs,
// towards its last node, whether the bite ended or was cut short: sent back along it, a
// walker released at the start of his walk turned round and left the path at once.
TEST_F(DogTest, AVictimLetGoUnhurtWalksOnAlongItsStandardPathTowardsItsEnd) {
    auto* walk = new EPath();
    walk->SetName(BLWString(u"walk"));
    scene->AddActor(walk, false);
    EPolygon points;
    points.AddPoint(100, 0, 0, false);
    points.AddPoint(3000, 0, 0, false);
    walk->SetPoints(points);
    walk->Refresh(true);
    for (const bool finished : {true, false}) {
        SCOPED_TRACE(finished ? "the bite ended" : "the bite cut short");
        EPerson* dog = Dog(0, 0);
        EPerson* victim = Person(100, 0);
        // The path is found through this name, which has to match the one given to the EPath
        // above. The victim stands on the first node, the start of the walk.
        victim->mStandardPathName = u"walk";
        EFPObserverRabidDog observer(dog->GetID(), 500.0f);
        EActionInfo bite = Info(dog, victim->GetID());
        if (finished)
            observer.OnActionFinished("EActionWolfAttack", &bite);
        else
            observer.OnActionInterrupted("EActionWolfAttack", &bite);
        EXPECT_EQ(victim->mPath, walk);
        EXPECT_TRUE(victim->mPathForward) << "on along the path, not back";
        // Takes the victim off the path before the next round. The first pair stays in the scene
        // at the same spots, and the second round is kept apart from it by its new ids.
        victim->SetPath(nullptr, true, 0.0f, false);
    }
}

TEST_F(DogTest, AWoundedDogOfEveryKindDiesLiesAMinuteAndIsRemoved) {
    for (int kind = 0; kind < 3; ++kind) {
        EPerson* dog = Dog(0, 0);
        const int32_t id = dog->GetID();
        // The observer is not handed to the freeplay, so nothing but this test calls Update and
        // the steps can be counted exactly.
        std::unique_ptr<EFPDogObserver> observer;
        if (kind == 0) observer = std::make_unique<EFPObserverRabidDog>(id, 500.0f);
        if (kind == 1) observer = std::make_unique<EFPObserverHydrophobia>(id, -1, 500.0f);
        if (kind == 2) observer = std::make_unique<EFPObserverSavageDogs>(id, -1);
        dog->mLifeState = EPerson::kInjured;
        dog->mLife = 100.0f;
        ASSERT_EQ(observer->Update(), 0) << kind;
        EXPECT_FLOAT_EQ(observer->mRemovalCountdown, 60.0f);
        // Starts at 1 because the Update that set the countdown to 60 is a step too. The bound of
        // 2000 ends the loop should the observer never finish.
        int ticks = 1;
        while (observer->Update() == 0 && ticks < 2000) ++ticks;
        // 60 s at 20 steps a second, and the step that drops below 0.
        EXPECT_NEAR(ticks, 1201, 2) << kind;
        EXPECT_EQ(scene->FindPerson(id), nullptr) << kind;
        // The observer has already removed the dog from the scene, so only the pointer's value is
        // compared here. Left in the list, it would be handed to the grid in TearDown.
        gridded.erase(std::remove(gridded.begin(), gridded.end(), dog), gridded.end());
    }
}

// A bitten person who died fails the rabid dog's incident once its countdown has run out:
// its dead are taken away, while the bitten who still live stay lying, injured, for the
// units to treat, and are nobody's incident any more. They used to vanish with the dead,
// from under the paramedics' hands.
TEST_F(DogTest, AFailedRabidDogTakesItsDeadAwayAndLeavesItsInjuredLying) {
    EPerson* dog = Dog(0, 0);
    EPerson* dead = Person(100, 0);
    EPerson* injured = Person(200, 0);
    EPerson* passerBy = Person(300, 0);
    rabid->mDogId = dog->GetID();
    rabid->SetRunning();
    // The number is read now because finishing sets the event's own back to -1. Stored in
    // mSavedInts[0], it ties a person to this incident; the passer-by keeps -1 and is left alone.
    const int32_t number = rabid->GetSequenceNumber();
    ASSERT_TRUE(rabid->IsRunning());
    ASSERT_GE(number, 0);
    dead->mSavedInts[0] = injured->mSavedInts[0] = number;
    dead->mLifeState = EPerson::kDead;
    injured->mLifeState = EPerson::kInjured;
    rabid->Update();
    ASSERT_GT(rabid->mDeathCountdown, 0.0f) << "a dead victim arms the countdown";
    rabid->Update();
    EXPECT_TRUE(rabid->IsRunning()) << "while it runs";
    // Setting the countdown to 0 saves stepping through it. The first Update armed it, the second
    // showed that the incident goes on meanwhile, and the third finds it run out and fails the
    // incident.
    rabid->mDeathCountdown = 0.0f;
    rabid->Update();
    EXPECT_FALSE(rabid->IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_EQ(rabid->mDogId, -1);
    EXPECT_TRUE(dead->IsCurrentAction("EActionDeleteOwner")) << "the dead are taken away";
    EXPECT_FALSE(injured->IsCurrentAction("EActionDeleteOwner")) << "the injured lie on";
    EXPECT_EQ(injured->mLifeState, EPerson::kInjured);
    EXPECT_EQ(injured->mSavedInts[0], -1) << "nobody's incident";
    EXPECT_FALSE(passerBy->HasActions());
    EXPECT_EQ(passerBy->mSavedInts[0], -1);
}

TEST_F(DogTest, TheOutbreakNeverBitesAPersonTwiceAndABiteInfects) {
    EFPHydrophobia* outbreak = fpcommon::FindHydrophobiaEvent();
    ASSERT_NE(outbreak, nullptr);
    EPerson* dog = Dog(0, 0);
    EPerson* first = Person(50, 0);
    EPerson* second = Person(60, 0);
    // The first person is entered as a victim before the bite. He stands at 50 and the second at
    // 60, so the nearer one has to be passed over for being on the list.
    outbreak->AddVictim(first->GetID());
    EFPObserverHydrophobia observer(dog->GetID(), first->GetID(), 300.0f);
    EActionInfo bite = Info(dog, first->GetID());
    observer.OnActionFinished("EActionWolfAttack", &bite);
    EXPECT_TRUE(first->mContaminated[2]) << "an unhurt victim catches rabies";
    EXPECT_TRUE(observer.mRetarget);
    // The finished bite only set mRetarget; the search for the next victim takes place in this
    // Update, which also enters the new one in the outbreak's list.
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_EQ(observer.mVictimId, second->GetID()) << "the bitten one is skipped";
    EXPECT_TRUE(outbreak->IsVictim(second->GetID()));
    EXPECT_EQ(second->mSavedInts[0], outbreak->GetSequenceNumber());

    // Somebody already injured is treated differently: he does not catch rabies, and the bite
    // leaves him half of his full life.
    second->mLifeState = EPerson::kInjured;
    EActionInfo secondBite = Info(dog, second->GetID());
    observer.OnActionFinished("EActionWolfAttack", &secondBite);
    EXPECT_FALSE(second->mContaminated[2]);
    EXPECT_FLOAT_EQ(second->mLife, 0.5f * second->mMaxLife);
}

TEST_F(DogTest, TwoOutbreakDogsShareAVictimOnlyWhenNobodyElseIsThere) {
    EFPHydrophobia* outbreak = fpcommon::FindHydrophobiaEvent();
    EPerson* pattern = Dog(0, 0);
    // Prepare finds its templates by name and hides them. This dog is a pattern for the ones sent
    // out, not one of them.
    pattern->SetName(BLWString(u"HydrophobiaDog_1"));
    outbreak->Prepare();

    // Opened after Prepare, because preparing an event works its area out from the map's
    // boundaries and would replace what was set before.
    OpenArea(*outbreak);
    EXPECT_TRUE(pattern->mHidden);
    ASSERT_EQ(outbreak->mTemplates.size(), 1u);
    EPerson* only = Person(100, 0);
    outbreak->mCountSpawnDogs = 2;
    outbreak->mAttackRadius = 500.0f;
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    ASSERT_EQ(outbreak->Start(at, focus, false), 2);
    EXPECT_EQ(outbreak->mDogs.size(), 2u);
    // Two dogs are wanted but one civilian is within 500, so the same id stands in the list twice.
    // With a second civilian there they would not share.
    EXPECT_EQ(outbreak->mVictims, (std::vector<int32_t>{only->GetID(), only->GetID()}));
    EXPECT_TRUE(outbreak->IsRunning());
    EXPECT_EQ(freeplay.mObservers.size(), 2u);

    // A dog caught into a vehicle no longer counts; nobody hurt or dead: success.
    for (int32_t id : outbreak->mDogs) Actor::AsPerson(scene->FindPerson(id))->mInVehicle = 1;
    only->mSavedInts[0] = -1;
    outbreak->Update();
    EXPECT_FALSE(outbreak->IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    // Start made these dogs, so they are not in gridded and TearDown does not reach them. The test
    // removes them itself.
    for (int32_t id : outbreak->mDogs) scene->RemoveActor(scene->FindPerson(id));
}

TEST_F(DogTest, TheSavagePackNeedsAnInjuredPersonAndAnEmptyGroupEndsInSuccess) {
    EFPSavageDogs* pack = fpcommon::FindSavageDogsEvent();
    EPerson* notAnimal = Person(0, 0);
    // Prepare goes by the name alone and accepts a civilian as a template. That he is no animal
    // matters only at the start, when no observer is made for him.
    notAnimal->SetName(BLWString(u"savagedog1_a"));
    pack->Prepare();
    OpenArea(*pack);
    ASSERT_EQ(pack->mTemplates.size(), 1u);
    EXPECT_EQ(pack->mTemplates[0].second, 0);
    EPerson* lying = Person(500, 0);
    lying->mLifeState = EPerson::kInjured;
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    EXPECT_EQ(pack->Start(at, focus, false), 0) << "the statistics know of nobody injured";
    // The start asks the statistics whether anyone is injured, not the scene. The freeplay does
    // not run here, so the count is entered by hand.
    freeplay.mStatistics[EFreeplay::kStatInjured] = 1;
    // The answer is 2 although no dog observer comes of it, so it does not prove that a dog is on
    // its way. The Update below finds the group empty and ends in success.
    ASSERT_EQ(pack->Start(at, focus, false), 2);
    EXPECT_EQ(pack->mVictimId, lying->GetID());
    EXPECT_FALSE(freeplay.HasObserver(33)) << "the group's template is no animal";
    pack->SetRunning();
    pack->Update();
    EXPECT_FALSE(pack->IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
}

TEST_F(DogTest, ASavageDogThatWaitsInVainLeavesAfterFiveTimes) {
    EFPSavageDogs* pack = fpcommon::FindSavageDogsEvent();
    EPerson* dog = Dog(0, 0);
    pack->mVictimId = EFPSavageDogs::kLostVictim;
    // Nobody has the id 5, as the fixture numbers its persons from 100. The target is dropped to
    // -1, and the lost victim of the pack offers no other.
    EFPObserverSavageDogs observer(dog->GetID(), 5);
    dog->PushActionWait(kPushAppend, 1000.0f);
    int ticks = 0;
    while (observer.mStuckCount < 5 && ticks < 1000) {
        observer.Update();
        ++ticks;
    }
    // One wait takes 101 updates: at 20 steps a second, 5 s are 100 steps, and one more passes the
    // end. Five waits make 505, and the sixth, run below, sends the dog away and sets the count
    // back to 0.
    EXPECT_EQ(ticks, 5 * 101);
    EXPECT_EQ(observer.mTargetId, -1);
    EXPECT_FALSE(observer.mLeaving);
    for (int i = 0; i < 101; ++i) observer.Update();
    EXPECT_TRUE(observer.mLeaving) << "the sixth time it gives up";
    EXPECT_EQ(observer.mStuckCount, 0);
}

TEST_F(DogTest, SavedBodiesRoundTripAndBadCountsChangeNothing) {
    EFPSavageDogs pack;
    pack.mTemplates = {{11, 0}, {12, 3}};
    pack.mDogs = {5, -1, -1, -1};
    pack.mRetarget = 1;
    pack.mVictimId = -4;
    pack.mAttackRadius = 321.0f;
    pack.mAttackInjured = 1;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return pack.SerializeTo(a); });
    EFPSavageDogs copy;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return copy.SerializeFrom(a); }));
    EXPECT_EQ(copy.mTemplates, pack.mTemplates);
    // Comparing the bytes of a second save checks every written field at once, without naming them
    // one by one.
    EXPECT_EQ(SaveWith([&](EArchive& a) { return copy.SerializeTo(a); }), body);

    EFPHydrophobia outbreak;
    outbreak.mTemplates = {1, 2};
    outbreak.mVictims = {3};
    outbreak.mMapType = 2;
    const std::vector<uint8_t> outbreakBody = SaveWith([&](EArchive& a) { return outbreak.SerializeTo(a); });
    EFPHydrophobia outbreakCopy;
    ASSERT_TRUE(LoadWith(outbreakBody, [&](EArchive& a) { return outbreakCopy.SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return outbreakCopy.SerializeTo(a); }), outbreakBody);

    // The template count sits right after the base part: negative or beyond what remains.
    const std::vector<uint8_t> base = SaveWith([&](EArchive& a) { return pack.EFPEvent::SerializeTo(a); });
    for (int32_t bad : {-1, 100000}) {
        std::vector<uint8_t> broken = body;
        // Overwrites the four bytes of the count, lowest first: 100000 is 0x186A0 and becomes A0
        // 86 01 00, while -1 becomes four times FF. The offset is the size of the base part, saved
        // separately above.
        for (int i = 0; i < 4; ++i) broken[base.size() + size_t(i)] = uint8_t(uint32_t(bad) >> (8 * i));
        EFPSavageDogs untouched;
        EXPECT_FALSE(LoadWith(broken, [&](EArchive& a) { return untouched.SerializeFrom(a); })) << bad;
        EXPECT_TRUE(untouched.mTemplates.empty());
        // 250 is the value a new pack starts with, while the broken form carries 321. A failed
        // load must leave it as it was.
        EXPECT_FLOAT_EQ(untouched.mAttackRadius, 250.0f);
    }

    EFPRabidDog dog;
    dog.mDogId = 8;
    dog.mVictimId = 9;
    dog.mMaxDistance = 2500.0f;
    const std::vector<uint8_t> dogBody = SaveWith([&](EArchive& a) { return dog.SerializeTo(a); });
    EFPRabidDog dogCopy;
    ASSERT_TRUE(LoadWith(dogBody, [&](EArchive& a) { return dogCopy.SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return dogCopy.SerializeTo(a); }), dogBody);

    for (int32_t type : {10, 33, 41}) {
        std::unique_ptr<EFPObserver> observer(fpobservers::Create(type));
        ASSERT_NE(observer, nullptr) << type;
        // The cast is unchecked, so a type added to this list has to be one that Create answers
        // with an EFPDogObserver.
        auto* dogObserver = static_cast<EFPDogObserver*>(observer.get());
        dogObserver->mRetarget = true;
        dogObserver->mRemovalCountdown = 3.5f;
        const std::vector<uint8_t> saved = SaveWith([&](EArchive& a) { return observer->SerializeTo(a); });
        std::unique_ptr<EFPObserver> loaded(fpobservers::Create(type));
        ASSERT_TRUE(LoadWith(saved, [&](EArchive& a) { return loaded->SerializeFrom(a); })) << type;
        EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded->SerializeTo(a); }), saved) << type;
        // One byte short is the hardest cut: nearly everything can be read, yet mRetarget, which
        // is true in the form, must not reach the observer.
        const std::vector<uint8_t> cut(saved.begin(), saved.end() - 1);
        std::unique_ptr<EFPObserver> fresh(fpobservers::Create(type));
        EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return fresh->SerializeFrom(a); })) << type;
        EXPECT_FALSE(static_cast<EFPDogObserver*>(fresh.get())->mRetarget);
    }
}

} // namespace
