// The plunder, swine flu, killer bee and snow chaos observers: when the truck stops and
// who flees with loot, who catches the flu, whom a swarm attacks and when it is done,
// what planate work in a snow area does, and the saved forms.

#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Drives the incident observers by hand: a test places actors in the scene, builds an observer on
// their ids, calls Update or one of the event hooks and checks what happened to the actors. Update
// returns 0 while the observer goes on and 1 once it is done. The fixture registers actions and
// events first, because observers start actions on actors and take sequence numbers and the
// running state from the events. Its helpers give each actor an id and enter it in the scene; all
// but the paths also go into the scene grid and are taken out again at the end. The saved forms
// are checked by writing, reading and writing again.
class IncidentsTest : public FreeplayTest {
protected:
    IncidentsTest() {
        RegisterActionClasses();
        freeplay.RegisterEvents();
        // These two events get an area of 100000 units to each side of the origin, which takes in
        // the positions the tests use.
        for (EFPEventSlot slot : {EFPEventSlot::EFPSwineFlu, EFPEventSlot::EFPKillerBees}) {
            EFPEvent* event = freeplay.GetEventMember(slot);
            event->mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
            event->mAreaMax = VisVector_cl(100000, 100000, 0, 1);
        }
    }
    ~IncidentsTest() override {
        // Ids are kept instead of pointers because some tests remove actors from the scene;
        // FindObject then gives null and the entry is skipped, where a stored pointer could
        // dangle.
        for (int32_t id : gridded)
            if (Actor* actor = scene->FindObject(id)) scene->GetGrid().RemoveActor(actor, true);
    }
    template <class T>
    T* Placed(T* actor, float x, float y) {
        // The id comes first: the scene, the grid list and the observers all refer to the actor by
        // it. Position, centre and box are set together so that distance and overlap checks agree,
        // and all of this precedes the entry into the grid.
        actor->mID = nextId++;
        actor->mPosition = VisVector_cl(x, y, 0, 1);
        actor->mBoundsCentre = actor->mPosition;
        actor->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
        actor->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
        scene->AddActor(actor, false);
        scene->GetGrid().AddActor(actor);
        gridded.push_back(actor->GetID());
        return actor;
    }
    EPerson* Person(float x, float y = 0.0f) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = EPerson::kRoleCivilian;
        // The person is built from a raw pointer to the prototype. Moving the unique_ptr into the
        // list afterwards leaves the prototype itself where it is, so that pointer stays valid.
        auto* person = new EPerson(proto.get(), false);
        Prototypes().push_back(std::move(proto));
        return Placed(person, x, y);
    }
    // A person whose id modulo 100 is the given value.
    EPerson* PersonWithId(int32_t idMod100, float x) {
        // Jumps to the next full hundred before adding the remainder, so ids keep rising and don't
        // repeat: with nextId at 10001 and a remainder of 10 the person gets 10110, and a
        // following 60 gives 10260.
        nextId = (nextId / 100 + 1) * 100 + idMod100;
        return Person(x);
    }
    // Builds a straight path of two points at height y. It is entered in the scene under its name,
    // by which the observers look for it, but not in the grid, so the destructor has nothing to
    // take out for it.
    EPath* Path(const char16_t* name, float fromX, float toX, float y = 0.0f) {
        auto* path = new EPath();
        path->mID = nextId++;
        path->SetName(BLWString(name));
        scene->AddActor(path, false);
        EPolygon points;
        points.AddPoint(fromX, y, 0, false);
        points.AddPoint(toX, y, 0, false);
        path->SetPoints(points);
        path->Refresh(true);
        return path;
    }
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        // Static, so the prototypes outlive the scene of each test and the persons built from
        // them.
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }

    EFreeplay freeplay;
    // Starts well above the small ids that the saved-form tests write by hand.
    int32_t nextId = 10000;
    std::vector<int32_t> gridded;
};

// --- Plunder -------------------------------------------------------------------------------

class PlunderTest : public IncidentsTest {
protected:
    // The truck stands 2000 units from the origin on the x axis and the lead 300 beside it. Both
    // speeds are 10, which keeps the travel times easy to work out: a tenth of the distance.
    PlunderTest() {
        truck = Placed(new EVehicle(), 2000, 0);
        truck->mPathSpeed = 10.0f;
        truck->mCurrentSpeed = 10.0f;
        lead = Person(0, 300);
        lead->mSpeed = 10.0f;
    }
    EFPEvent& Plunder() { return *freeplay.GetEventMember(EFPEventSlot::EFPPlunder); }
    EVehicle* truck;
    EPerson* lead;
};

TEST_F(PlunderTest, WithoutTheVentilationPathTheObserverEndsAtOnceAndLeavesTheTruck) {
    // Set beforehand so that the false below proves that the ending observer released the truck.
    truck->mPhysicsDriven = true;
    EFPObserverPlunder observer(lead->GetID(), {}, truck->GetID(), 5);
    EXPECT_TRUE(observer.mFinished);
    EXPECT_EQ(observer.Update(), 1);
    EXPECT_FALSE(truck->mPhysicsDriven);
    EXPECT_FALSE(observer.mStopped);
}

TEST_F(PlunderTest, TheTruckStopsOnlyOnceTheLeadsWalkTakesAsLongAsTheTrucksDrive) {
    Path(u"ventilationpath", -5000, 5000);
    EPerson* member = Person(100, 300);
    EFPObserverPlunder observer(lead->GetID(), {member->GetID()}, truck->GetID(), 5);
    ASSERT_FALSE(observer.mFinished);
    // The path runs along the x axis and the lead stands at x = 0, so the nearest point has that
    // x; its y lies on the truck's side of the lead.
    EXPECT_FLOAT_EQ(observer.mStopPoint.x, 0.0f) << "on the path's lane, nearest to the lead";
    EXPECT_LT(observer.mStopPoint.y, 300.0f);
    EXPECT_FLOAT_EQ(observer.mStopPoint.w, 1.0f);
    // Lead: 300 / 10 + 50 = 80; truck: (2000 - 50) / 10 = 195.
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_FALSE(lead->HasActions());
    EXPECT_FALSE(observer.mStopped);
    // Truck: (700 - 50) / 10 = 65 < 80: the lead sets out; the truck still drives.
    truck->mPosition = truck->mBoundsCentre = VisVector_cl(700, 0, 0, 1);
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_TRUE(lead->HasActions());
    EXPECT_FALSE(observer.mStopped);
    // Slower than 1: it counts as there, however far.
    truck->mCurrentSpeed = 0.5f;
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_TRUE(observer.mStopped);
    EXPECT_TRUE(truck->mPhysicsDriven);
    EXPECT_FALSE(truck->mKinematic);
    EXPECT_TRUE(Plunder().IsRunning()) << "announced at the stop";
    // The lead is appended behind the members given to the constructor, so from the stop on it is
    // handled like the others.
    EXPECT_EQ(observer.mMembers, (std::vector<int32_t>{member->GetID(), lead->GetID()}));
    EXPECT_TRUE(member->HasActions());
}

TEST_F(PlunderTest, ThreeArrivalsStartTheBoardingAndAFarIdlePersonOnlyWalksAway) {
    Path(u"escapepath_1", -5000, 5000, 3000);
    EPerson* near1 = Person(2100, 0);
    EPerson* near2 = Person(2000, 100);
    EPerson* far = Person(4000, 0);
    EFPObserverPlunder observer(lead->GetID(), {near1->GetID(), far->GetID()}, truck->GetID(), 5);
    // This scene has no ventilation path, so the constructor has already ended the observer.
    // Clearing the flag and setting mStopped by hand starts the test directly at the phase after
    // the stop.
    observer.mFinished = false;
    observer.mStopped = true;
    truck->mPhysicsDriven = true;
    // The event has to run, or Update would end the observer, as the last line of this test shows.
    Plunder().SetRunning();
    const int32_t number = Plunder().GetSequenceNumber();
    // Busy and moving at speed 5, this person meets neither condition for having arrived: being
    // without actions, or standing slowly at the truck.
    near2->PushActionWait(kPushAppend, 100.0f);
    near2->mCurrentSpeed = 5.0f;
    // As after loading a game: the number is the plunder event's.
    observer.mSequenceNumber = -1;
    observer.mMembers.push_back(near2->GetID());
    // Two without actions have arrived: no boarding yet.
    EXPECT_EQ(observer.Update(), 0);
    // The two are near1 and far. Being idle is enough to be counted, even 2000 units from the
    // truck; the distance matters only when the boarding begins.
    EXPECT_EQ(observer.mArrivals, 2);
    EXPECT_EQ(near1->GetRoleType(), EPerson::kRoleCivilian);
    // The third stands slowly at the truck although busy.
    near2->mCurrentSpeed = 0.0f;
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_EQ(observer.mArrivals, 3);
    // Both stand 100 units from the truck, so they become unarmed gangsters with loot, an escape
    // path and the event's number.
    for (EPerson* fled : {near1, near2}) {
        EXPECT_EQ(fled->GetRoleType(), EPerson::kRoleGangster);
        EXPECT_EQ(dynamic_cast<PersonRoleGangster*>(fled->GetRole())->GetBehaviour(),
                  PersonRoleGangster::kCivilUnarmed);
        EXPECT_EQ(fled->mEquipment, 4194304);
        EXPECT_EQ(fled->mSavedInts[0], number) << "the event's number, taken from the event";
        EXPECT_EQ(fled->mEscapePathName, BLWString(u"escapepath_1"));
    }
    EXPECT_EQ(far->GetRoleType(), EPerson::kRoleCivilian);
    // Without the number, the person who only walks away is not tied to the event.
    EXPECT_EQ(far->mSavedInts[0], -1);
    EXPECT_NE(far->mPath, nullptr);
    // Those who fled have left the list; the one on its way stays in it and keeps the truck
    // waiting.
    EXPECT_EQ(observer.mArrived, std::vector<int32_t>{far->GetID()});
    // Once nobody is left the truck drives on.
    scene->RemoveActor(far);
    // Returns 0 although the truck is released: the observer lasts as long as the event runs, not
    // as long as the truck stands.
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_FALSE(truck->mPhysicsDriven);
    EXPECT_TRUE(truck->mKinematic);
    Plunder().Finish(true, false);
    EXPECT_EQ(observer.Update(), 1) << "the event no longer runs";
}

TEST_F(PlunderTest, TheSavedFormRoundTripsAndRefusesBadCounts) {
    EFPObserverPlunder observer(lead->GetID(), {1, 2}, truck->GetID(), 5);
    observer.mArrived = {3};
    observer.mStopPoint = VisVector_cl(10, 20, 30, 1);
    observer.mArrivals = 4;
    observer.mStopped = true;
    const auto bytes = SaveWith([&](EArchive& a) { return observer.SerializeTo(a); });
    EFPObserverPlunder back;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return back.SerializeFrom(a); }));
    EXPECT_EQ(back.mMembers, observer.mMembers);
    EXPECT_EQ(back.mArrived, observer.mArrived);
    EXPECT_FLOAT_EQ(back.mStopPoint.z, 30.0f);
    EXPECT_EQ(SaveWith([&](EArchive& a) { return back.SerializeTo(a); }), bytes);
    // One count is negative, the other far larger than the bytes that follow could hold. Both must
    // be refused before memory is taken for them.
    for (int32_t bad : {-1, 1 << 20}) {
        std::vector<uint8_t> broken = bytes;
        // Overwrites the four bytes of the member count at offset 8, lowest byte first.
        for (int i = 0; i < 4; ++i) broken[8 + size_t(i)] = uint8_t(uint32_t(bad) >> (8 * i));
        EFPObserverPlunder untouched;
        // The marker value 9 shows that a refused form leaves the observer as it was, not half
        // read.
        untouched.mMembers = {9};
        EXPECT_FALSE(LoadWith(broken, [&](EArchive& a) { return untouched.SerializeFrom(a); }));
        EXPECT_EQ(untouched.mMembers, std::vector<int32_t>{9});
    }
    for (int32_t type : {EFPObserverPlunder::kTypeId, EFPObserverSwineFlu::kTypeId,
                         EFPObserverKillerBees::kTypeId, EFPObserverSnowChaos::kTypeId}) {
        std::unique_ptr<EFPObserver> made(fpobservers::Create(type));
        ASSERT_NE(made, nullptr) << "the loader makes type " << type;
        EXPECT_EQ(made->GetTypeId(), type);
    }
}

// --- Swine flu -----------------------------------------------------------------------------

TEST_F(IncidentsTest, TheFluSpreadsByIdOnceToEachPersonAndOnlyWithinTheSameHouse) {
    EPerson* patient = Person(0);
    patient->Contaminate(2);
    // With a chance of 50, the id modulo 100 decides: 10 lies below it and is infected, 60 is not.
    // The remainders 11, 12 and 13 further down would be infected too, so those persons must be
    // spared for another reason: resistance, distance or the house.
    EPerson* catches = PersonWithId(10, 50);
    EPerson* immune = PersonWithId(60, 60);
    EPerson* resistant = PersonWithId(11, 40);
    resistant->mResistance[EPerson::kReasonBiological] = 1.0f;
    EPerson* outside = PersonWithId(12, 800);
    auto* house = new EOpenHouse();
    house->mID = nextId++;
    scene->AddActor(house, false);
    EPerson* housed = PersonWithId(13, 30);
    housed->SetContainingHouse(house);
    EFPObserverSwineFlu observer(patient->GetID(), 7, 200.0f, 50);
    // Fills place 0 of the observer list, so the observer that the infection adds is found at
    // place 1. The observer under test is a local object and is not in the list.
    freeplay.AddObserver(new EFPObserverSwineFlu(-5, 7, 1.0f, 1));
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_TRUE(catches->IsContaminated());
    EXPECT_EQ(catches->mSavedInts[0], 7);
    EXPECT_FALSE(immune->IsContaminated());
    EXPECT_FALSE(resistant->IsContaminated());
    EXPECT_FALSE(outside->IsContaminated());
    EXPECT_FALSE(housed->IsContaminated()) << "in a house while the patient is outside";
    // Only persons who were really put to the test are noted. The resistant, distant and housed
    // ones are missing here and can still be tried in a later update.
    EXPECT_EQ(observer.mTried, (std::vector<int32_t>{catches->GetID(), immune->GetID()}));
    ASSERT_EQ(freeplay.GetObserverCount(), 2);
    auto* next = dynamic_cast<EFPObserverSwineFlu*>(freeplay.GetObserver(1));
    ASSERT_NE(next, nullptr);
    // The infected person becomes the patient of a new observer with the same chance, which is how
    // the flu passes on from person to person.
    EXPECT_EQ(next->mPatientId, catches->GetID());
    EXPECT_EQ(next->mChance, 50);
    observer.Update();
    EXPECT_EQ(observer.mTried.size(), 2u) << "each person is tried once";
    patient->mContaminated[2] = 0;
    EXPECT_EQ(observer.Update(), 1) << "cured";
}

TEST_F(IncidentsTest, TheSwineFluFormRoundTrips) {
    EFPObserverSwineFlu observer(4, 7, 150.0f, 30);
    observer.mTried = {5, 6};
    const auto bytes = SaveWith([&](EArchive& a) { return observer.SerializeTo(a); });
    EFPObserverSwineFlu back;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return back.SerializeFrom(a); }));
    EXPECT_EQ(back.mTried, observer.mTried);
    EXPECT_EQ(SaveWith([&](EArchive& a) { return back.SerializeTo(a); }), bytes);
    // A form four bytes short must fail as a whole instead of giving a shorter list.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 4);
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return back.SerializeFrom(a); }));
}

// --- Killer bees ---------------------------------------------------------------------------

class BeesTest : public IncidentsTest {
protected:
    // The swarm is already travelling on its path and the event is running, as the observer
    // expects to find them. The event's number is read for the observers built in the tests.
    BeesTest() {
        path = Path(u"beepath_1", 0, 5000);
        swarm = Placed(new EGenericObject(kActorObject), 0, 0);
        swarm->mPathSpeed = 7.0f;
        swarm->SetPath(path, true, 7.0f, false);
        freeplay.GetEventMember(EFPEventSlot::EFPKillerBees)->SetRunning();
        number = freeplay.GetEventMember(EFPEventSlot::EFPKillerBees)->GetSequenceNumber();
    }
    EPath* path;
    EGenericObject* swarm;
    int32_t number;
};

TEST_F(BeesTest, TheSwarmAttacksOneHealthyPersonInReachAndNoneWhileAttacking) {
    EPerson* hurt = Person(20, 0);
    hurt->mLifeState = EPerson::kInjured;
    EPerson* beyond = Person(0, 300);
    // The radius is 100. The injured person is only 20 away and the healthy one 300, so each fails
    // exactly one condition and the swarm has no target yet.
    EFPObserverKillerBees observer(path, 100.0f, swarm->GetID(), number, true);
    EXPECT_EQ(observer.GetWatchedId(), swarm->GetID());
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_FALSE(swarm->HasActions()) << "nobody to attack";
    EXPECT_EQ(swarm->mPath, path);
    // About 42 units from the swarm and healthy, so this one meets both conditions.
    EPerson* victim = Person(30, 30);
    EXPECT_EQ(observer.Update(), 0);
    ASSERT_NE(swarm->GetCurrentAction(), nullptr);
    EXPECT_STREQ(swarm->GetCurrentAction()->GetName(), "EActionBeeAttack");
    EXPECT_EQ(swarm->mPath, nullptr) << "it leaves its path for the attack";
    EXPECT_EQ(swarm->mActions->GetCount(), 1);
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_EQ(swarm->mActions->GetCount(), 1) << "no new victim while attacking";
    EActionInfo info;
    // The hook is called by hand in place of the action system; the owner in the info tells the
    // observer that it was its own swarm that finished.
    info.Owner = swarm;
    EXPECT_EQ(observer.OnActionFinished("EActionBeeAttack", &info), 0);
    EXPECT_EQ(swarm->mPath, path) << "back on its path";
    (void)victim;
    (void)beyond;
}

TEST_F(BeesTest, ThePathsEndOfTheSameNameRemovesTheSwarmAndAnotherIsIgnored) {
    EFPObserverKillerBees observer(path, 100.0f, swarm->GetID(), number, true);
    EPath* other = Path(u"beepath_2", 0, 10);
    // Same swarm but a path of another name: the observer must go on.
    EXPECT_EQ(observer.OnPathEnd(other, swarm), 0);
    EXPECT_FALSE(observer.mFinished);
    EXPECT_EQ(observer.OnPathEnd(path, swarm), 1);
    EXPECT_TRUE(observer.mFinished);
    EXPECT_EQ(observer.Update(), 1);
}

TEST_F(BeesTest, TheSavedFormFindsThePathByNameAndTheRadiusFromTheEvent) {
    // The radius of 345 differs from the event's 100 on purpose. It is not part of the saved form,
    // so the loaded observer shows the event's value, and still both forms are equal byte for
    // byte.
    EFPObserverKillerBees observer(path, 345.0f, swarm->GetID(), number, false);
    observer.mIgnored = {3, 4};
    const auto bytes = SaveWith([&](EArchive& a) { return observer.SerializeTo(a); });
    EFPObserverKillerBees back;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return back.SerializeFrom(a); }));
    EXPECT_EQ(back.mPath, path);
    EXPECT_EQ(back.mIgnored, observer.mIgnored);
    EXPECT_FALSE(back.mSinglePlayer);
    EXPECT_FLOAT_EQ(back.mAttackRadius, 100.0f) << "the event's default while its class is not built";
    EXPECT_EQ(SaveWith([&](EArchive& a) { return back.SerializeTo(a); }), bytes);
}

// --- Snow chaos ----------------------------------------------------------------------------

TEST_F(IncidentsTest, PlanateDoneOnOneAreaObjectRemovesTheWholeAreaAndOthersFinishNormally) {
    EGenericObject* a = Placed(new EGenericObject(kActorObject), 0, 0);
    EGenericObject* b = Placed(new EGenericObject(kActorObject), 100, 0);
    EGenericObject* elsewhere = Placed(new EGenericObject(kActorObject), 900, 0);
    EGenericObject* effect = Placed(new EGenericObject(kActorObject), 50, 0);
    // Hidden first, so that the check after the work begins can tell whether the observer showed
    // it. A plain object is not a particle object and stays hidden.
    effect->Hide();
    // Copied now because both objects are gone when their ids are looked up again.
    const int32_t aId = a->GetID(), bId = b->GetID();
    freeplay.AddObserver(new EFPObserverSnowChaos({aId, bId}, {effect->GetID()}));
    // True lets the caller finish the work in the usual way; false, as for the area's own object
    // below, says that the observer has already removed it.
    EXPECT_TRUE(freeplay.OnBushBulldozed(elsewhere, nullptr)) << "another area's object";
    freeplay.OnBushBulldozing(a, nullptr);
    EXPECT_TRUE(effect->mHidden) << "only particle objects are shown";
    EXPECT_FALSE(freeplay.OnBushBulldozed(a, nullptr));
    EXPECT_EQ(scene->FindObject(aId), nullptr);
    // Nobody worked on this object; it goes because it belongs to the same area as the first.
    EXPECT_EQ(scene->FindObject(bId), nullptr);
    EXPECT_NE(scene->FindObject(elsewhere->GetID()), nullptr);
    EXPECT_TRUE(freeplay.OnBushBulldozed(nullptr, nullptr));
    EXPECT_EQ(freeplay.GetObserverCount(), 1);
    freeplay.UpdateObservers();
    EXPECT_EQ(freeplay.GetObserverCount(), 1) << "it stays until the game ends";
}

TEST_F(IncidentsTest, TheSnowChaosFormRoundTripsAndRefusesACountBeyondTheRest) {
    EFPObserverSnowChaos observer({1, 2, 3}, {4});
    const auto bytes = SaveWith([&](EArchive& a) { return observer.SerializeTo(a); });
    EFPObserverSnowChaos back;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return back.SerializeFrom(a); }));
    EXPECT_EQ(back.mAreaObjects, observer.mAreaObjects);
    EXPECT_EQ(SaveWith([&](EArchive& a) { return back.SerializeTo(a); }), bytes);
    std::vector<uint8_t> broken = bytes;
    // Turns the count of 3 into 65535, far more ids than the form holds.
    broken[8] = 0xff;
    broken[9] = 0xff;
    EFPObserverSnowChaos untouched({7}, {});
    EXPECT_FALSE(LoadWith(broken, [&](EArchive& a) { return untouched.SerializeFrom(a); }));
    EXPECT_EQ(untouched.mAreaObjects, std::vector<int32_t>{7});
}

} // namespace
