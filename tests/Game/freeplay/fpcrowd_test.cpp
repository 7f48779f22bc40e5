// The crowd incidents and the gang observers: where a demonstration, a riot mob and a
// punch fest start, how their observers grow, calm and escalate their crowds, how a
// murderer's gang forms and flees, how a prisoner's escape fails the jailbreak, and the
// saved forms.

#include "Game/freeplay/events/EFPCrowdEvents.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPCrowdObservers.h"
#include "Game/freeplay/observers/EFPGangObservers.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/random.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Returns a copy, so the text stays valid after the temporary narrow string is gone.
std::string CrowdTestNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// Gives the crowd and gang tests a freeplay with people, objects and named areas placed by hand.
// Events are made by the tests themselves and only lent to the freeplay's member slots. Observers
// are either created by an event's Start or built directly, and are then driven by reported action
// ends and calls to Update.
class CrowdTest : public FreeplayTest {
protected:
    CrowdTest() {
        RegisterActionClasses();
        freeplay.mNextEventNumber = 30;
    }
    ~CrowdTest() override {
        // The slots point at events owned by a test body or a derived fixture, and those are
        // already destroyed here. They are emptied before the freeplay itself is destroyed, so it
        // finds no dangling pointers.
        std::fill(std::begin(freeplay.mEventMembers), std::end(freeplay.mEventMembers), nullptr);
        // Identifiers are kept instead of pointers because a test may remove an actor, as one does
        // with the leader. Such an actor is no longer found and is skipped.
        for (int32_t id : gridded)
            if (Actor* a = scene->FindActor(id)) scene->GetGrid().RemoveActor(a, true);
    }

    EPerson* Person(float x, float y, int gender = 0, int role = EPerson::kRoleCivilian) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = role;
        proto->mGender = gender;
        auto* person = new EPerson(proto.get(), false);
        Prototypes().push_back(std::move(proto));
        // Identifiers count up from 100 and are shared with Object, so no two actors made by these
        // helpers collide.
        person->mID = nextId++;
        person->mName = u"Unnamed";
        Place(person, x, y);
        scene->AddActor(person, false);
        scene->GetGrid().AddActor(person);
        gridded.push_back(person->GetID());
        return person;
    }
    static void Place(Actor* actor, float x, float y) {
        // Only generic objects have a position to set; another actor gets just the box.
        if (auto* object = dynamic_cast<EGenericObject*>(actor)) object->mPosition = VisVector_cl(x, y, 0, 1);
        actor->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
        actor->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
    }
    // A square area of half side 500 around (x, y).
    EVirtualObject* Area(const char16_t* name, float x, float y) {
        EVirtualObject* area = scene->CreateVirtualObject();
        area->SetName(BLWString(name));
        for (const VisVector_cl& p : {VisVector_cl(x - 500, y - 500, 0), VisVector_cl(x + 500, y - 500, 0),
                                      VisVector_cl(x + 500, y + 500, 0), VisVector_cl(x - 500, y + 500, 0)})
            area->mPolygon.AddPoint(p, false);
        // The shape is brought up to date once the four corners are in.
        area->UpdateShape();
        return area;
    }
    // Unlike a person, an object goes into the scene only and not into the grid, so it needs no
    // entry in gridded.
    EGenericObject* Object(const char16_t* name, float x, float y, uint32_t kind = kActorObject) {
        auto* o = new EGenericObject(kind);
        o->mID = nextId++;
        o->mName = name;
        Place(o, x, y);
        scene->AddActor(o, false);
        return o;
    }
    // Tests call this again after Prepare, so that the wide area is in force for Start whatever
    // Prepare left in the two corners.
    static void OpenArea(EFPEvent& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    // The slot takes a plain pointer and no ownership. Observers that look for their event need it
    // set before they are updated.
    void Member(EFPEventSlot slot, EFPEvent* event) { freeplay.mEventMembers[int(slot)] = event; }
    template <class T>
    T* Observer() {
        // Answers the first observer of the wanted class, or null when there is none. The freeplay
        // keeps ownership.
        for (int i = 0; i < freeplay.GetObserverCount(); ++i)
            if (auto* o = dynamic_cast<T*>(freeplay.GetObserver(i))) return o;
        return nullptr;
    }
    // Reports an action as finished without running it, so a test can place an arrival or a
    // negotiation exactly where it wants. data0 is the action's first argument, for instance the
    // identifier of the person negotiated with.
    static int Finish(EFPObserver& observer, const char* action, EGenericObject* owner, int32_t data0 = 0) {
        EActionInfo info;
        info.Owner = owner;
        info.Data0.SetInt(data0);
        return observer.OnActionFinished(action, &info);
    }
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }

    EFreeplay freeplay;
    std::vector<int32_t> gridded;
    int32_t nextId = 100;
};

// Owns the parsed document, because Get hands out a pointer into it. A section has to live as long
// as the element is in use.
class CrowdSection {
public:
    explicit CrowdSection(const std::string& xml) {
        EXPECT_TRUE(document.Parse(xml.data(), xml.size())) << xml;
    }
    const BLXmlElement* Get() const { return document.RootElement(); }

private:
    BLXmlDocument document;
};

// Keys shared by the sections below, so that a refused load comes from the keys an event class
// needs for itself.
const char* const kCrowdTestBase = R"(<Enabled value="1"/><AverageFrequency value="2"/><Worth value="5"/>)";

TEST(FPCrowd, TheBuiltClassesReplaceTheirStubsAndTheObserversAreMade) {
    // Has to come before Create, which would otherwise hand out the stubs.
    fpcommon::RegisterBuiltEventClasses();
    for (const char16_t* name : {u"EFPDemonstration", u"EFPRiotMob", u"EFPPunchFest"}) {
        std::unique_ptr<EFPEvent> event(fpevents::Create(fpevents::FindRow(name)));
        ASSERT_TRUE(event);
        EXPECT_EQ(CrowdTestNarrow(event->GetClassName()), CrowdTestNarrow(BLWString(name)));
        EXPECT_FALSE(event->GetDisplayName().IsEmpty());
    }
    // Types 11, 12 and 13 are the demonstration, the riot mob and the punch fest.
    for (int32_t type : {11, 12, 13, 26, 28}) {
        std::unique_ptr<EFPObserver> observer(fpobservers::Create(type));
        ASSERT_TRUE(observer) << type;
        EXPECT_EQ(observer->GetTypeId(), type);
    }
}

// --- Demonstration -----------------------------------------------------------------------

TEST(FPCrowd, DemonstrationParametersConvertUnitsAndMapTypesOutsideOneToThreeBecomeOne) {
    EFPDemonstration event;
    CrowdSection full(
        std::string("<E>") + kCrowdTestBase +
        R"(<MaxDistance value="10"/><MaxAttractRadius value="20"/><MaxDemonstrants value="7"/>)"
        R"(<MaxMolCockTime value="12"/><MolCockBurnChance value="50"/><CalmDownTime value="9"/>)"
        R"(<MapType value="3"/></E>)");
    EXPECT_TRUE(event.LoadParameters(full.Get(), true));
    // Distances are multiplied by 50 on loading, so 10 becomes 500 and 20 becomes 1000. The burn
    // chance goes from percent to a fraction, 50 to 0.5.
    EXPECT_FLOAT_EQ(event.mMaxDistance, 500.0f);
    EXPECT_FLOAT_EQ(event.mMaxAttractRadius, 1000.0f);
    EXPECT_EQ(event.mMaxDemonstrants, 7);
    EXPECT_FLOAT_EQ(event.mMolCockBurnChance, 0.5f);
    EXPECT_EQ(event.mMapType, 3);
    // The nearest values on either side of the valid range of 1 to 3.
    for (const char* mapType : {"0", "4"}) {
        CrowdSection odd(std::string("<E>") + kCrowdTestBase + R"(<MapType value=")" + mapType +
                         R"("/></E>)");
        event.LoadParameters(odd.Get(), false);
        EXPECT_EQ(event.mMapType, 1) << mapType;
    }
    CrowdSection bare(std::string("<E>") + kCrowdTestBase + "</E>");
    // The same event was loaded with 500 before, so the 2500 below also shows that a missing key
    // brings back the default instead of keeping the earlier value.
    EXPECT_FALSE(event.LoadParameters(bare.Get(), true));
    EXPECT_FLOAT_EQ(event.mMaxDistance, 2500.0f) << "defaults are in units already";
    EXPECT_EQ(event.mMapType, 1) << "a missing key keeps the constructor's -1, which becomes 1";
}

TEST_F(CrowdTest, ADemonstrationNeedsATargetWithItsAreaAndALeaderNearIt) {
    EFPDemonstration event;
    OpenArea(event);
    Member(EFPEventSlot::EFPDemonstration, &event);
    // The only civilian, and so the only possible leader.
    Person(0, 0);
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    Object(u"demotarget_lonely", 0, 0);
    event.Prepare();
    OpenArea(event);
    EXPECT_TRUE(event.mSites.empty()) << "a target without its area is skipped";
    EXPECT_EQ(event.Start(at, focus, false), 0);

    EGenericObject* target = Object(u"DemoTarget_town", 100, 0);
    // Target and area belong together by the part after the underscore, and the differing case of
    // town and TOWN must not matter.
    EVirtualObject* area = Area(u"demoarea_TOWN", 100, 800);
    // Emptied by hand, so that the single site counted below comes from this second Prepare.
    event.mSites.clear();
    event.Prepare();
    OpenArea(event);
    ASSERT_EQ(event.mSites.size(), 1u);
    EXPECT_EQ(event.mSites[0].target, target->GetID());
    EXPECT_EQ(event.mSites[0].area, area->GetID());

    // The civilian stands at the origin and the target at x 100, so a limit of 50 leaves him out
    // and 2500 lets him in.
    event.mMaxDistance = 50.0f;
    EXPECT_EQ(event.Start(at, focus, false), 0) << "nobody within MaxDistance of the target";
    event.mMaxDistance = 2500.0f;
    ASSERT_EQ(event.Start(at, focus, false), 1);
    EXPECT_FLOAT_EQ(at.x, 100.0f);
    EXPECT_TRUE(event.mSites[0].inUse);
    EPerson* leader = Actor::AsPerson(scene->FindPerson(event.mLeader));
    ASSERT_TRUE(leader);
    EXPECT_EQ(CrowdTestNarrow(leader->GetName()), "person_demonstrant");
    EXPECT_EQ(leader->mSavedInts[0], event.GetSequenceNumber());
    EXPECT_TRUE(freeplay.HasObserver(11));
    // Finishing the event does not remove its observer at once, and a new start is still refused
    // after it.
    event.Finish(true, false);
    EXPECT_EQ(event.Start(at, focus, false), 0) << "one demonstration at a time";
}

TEST_F(CrowdTest, ObservatoriumPlacesAreUsedOnlyOnMapTypeThreeWithTheirOwnTexts) {
    EFPDemonstration event;
    OpenArea(event);
    Member(EFPEventSlot::EFPDemonstration, &event);
    Person(0, 0);
    Object(u"demotarget_observatorium", 0, 0);
    Area(u"demoarea_observatorium", 0, 600);
    event.Prepare();
    OpenArea(event);
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    // The refused starts leave the site free, so the same event can be started below once the map
    // type is 3.
    for (int mapType : {1, 2}) {
        event.mMapType = mapType;
        EXPECT_EQ(event.Start(at, focus, false), 0) << mapType;
    }
    event.mMapType = 3;
    ASSERT_EQ(event.Start(at, focus, false), 1);
    EXPECT_EQ(CrowdTestNarrow(event.GetDisplayName()), "ID_FREEPLAY_EVENT_DEMONSTRATION_MAP_OBSERVATORIUM");
    EXPECT_EQ(CrowdTestNarrow(event.GetSupervisorStart()), "ID_SUPERV_EVENT_113");
}

// Starts a real demonstration in the constructor, so each test begins with a chosen leader on his
// way and an observer that the freeplay owns. Tests bring the crowd themselves, through Gather or
// by hand.
class DemonstrationTest : public CrowdTest {
protected:
    DemonstrationTest() {
        OpenArea(event);
        Member(EFPEventSlot::EFPDemonstration, &event);
        // He is the only person when Start runs, which makes him the leader without any doubt.
        // People added later can only join.
        leader = Person(0, 0);
        target = Object(u"demotarget_a", 0, -300);
        area = Area(u"demoarea_a", 0, 0);
        event.mMaxDistance = 2500.0f;
        event.mMaxAttractRadius = 5000.0f;
        event.Prepare();
        OpenArea(event);
        VisVector_cl at;
        EGenericObject* focus = nullptr;
        // A fixed seed makes the random draws the same in each run.
        os::srand(5);
        EXPECT_EQ(event.Start(at, focus, false), 1);
        observer = Observer<EFPObserverDemonstration>();
        // A fatal assertion cannot be used in a constructor, since it returns a value-less return
        // from a void function. The exception stops the test before it would use a null observer.
        if (!observer) throw std::runtime_error("no demonstration observer");
    }
    // The leader arrives, and count civilians stand around him.
    void Gather(int count) {
        // People stand 150 units apart from x 100 on: with 25 of them the last is at 3700, still
        // within the attract radius of 5000. They have to exist before the update below, which
        // does the recruiting.
        for (int i = 0; i < count; ++i) crowd.push_back(Person(float(100 + 150 * i), 50, i % 2));
        // Tells the observer that the leader has arrived, without which nobody is recruited.
        Finish(*observer, "EActionFindPath", leader);
        observer->Update();
    }

    EFPDemonstration event;
    EPerson* leader = nullptr;
    EGenericObject* target = nullptr;
    EVirtualObject* area = nullptr;
    EFPObserverDemonstration* observer = nullptr;
    std::vector<EPerson*> crowd;
};

TEST_F(DemonstrationTest, AnInterruptedWalkBeforeAnyoneJoinedEndsTheObserverAndChangesNobody) {
    ASSERT_TRUE(observer);
    // Close enough to be recruited had the leader arrived, so his unchanged role shows that the
    // broken walk prevented it.
    EPerson* passer = Person(50, 50);
    EActionInfo info;
    info.Owner = leader;
    observer->OnActionInterrupted("EActionFindPath", &info);
    EXPECT_EQ(observer->Update(), 1);
    EXPECT_EQ(passer->GetRoleType(), EPerson::kRoleCivilian);
    EXPECT_EQ(passer->mObserverType, -1);
    EXPECT_FALSE(event.mSites[0].inUse) << "the site is freed";
}

TEST_F(DemonstrationTest, RecruitingStopsAtMaxDemonstrantsMinusOneAndTheFirstJoinerAnnounces) {
    ASSERT_TRUE(observer);
    // More candidates than places, so that the limit and not a lack of people ends the recruiting.
    Gather(25);
    EXPECT_TRUE(observer->mCrowdComplete);
    EXPECT_FALSE(observer->mRecruiting);
    EXPECT_EQ(observer->GetCrowdSize(), 19);
    EXPECT_TRUE(observer->mAnnounced);
    EXPECT_EQ(leader->GetRoleType(), EPerson::kRoleGangster);
    int joined = 0;
    for (EPerson* p : crowd)
        if (p->mObserverType == 11) {
            ++joined;
            EXPECT_EQ(p->GetRoleType(), EPerson::kRoleGangster);
            EXPECT_EQ(p->mSavedInts[0], event.GetSequenceNumber());
            EXPECT_EQ(CrowdTestNarrow(p->GetName()), "person_demonstrant");
        }
    // The leader is not in this list, and the count still equals the crowd's size: he has no
    // record of his own among the demonstrants.
    EXPECT_EQ(joined, 19);
    EXPECT_GE(observer->mWaitingPoint, 0);
    ASSERT_TRUE(scene->FindActor(observer->mWaitingPoint));
}

TEST_F(DemonstrationTest, WithAtMostOneDemonstrantTheFirstJoinerCompletesTheCrowd) {
    // One less than the maximum would be 0, yet the first joiner is still taken and the crowd is
    // then complete.
    event.mMaxDemonstrants = 1;
    Gather(5);
    EXPECT_EQ(observer->GetCrowdSize(), 1);
    EXPECT_TRUE(observer->mCrowdComplete);
}

TEST_F(DemonstrationTest, BottleTimersRunOnlyOnceMoreThanTenProtest) {
    event.mMaxDemonstrants = 11; // stops at ten
    Gather(10);
    ASSERT_EQ(observer->GetCrowdSize(), 10);
    for (auto& [id, record] : observer->mCrowd) record.molotovTimer = 5;
    // Exactly ten is not more than ten, so the timers must stand still at 5.
    observer->Update();
    for (auto& [id, record] : observer->mCrowd) EXPECT_EQ(record.molotovTimer, 5) << "ten never throw";
    EPerson* eleventh = Person(400, 50);
    EFPObserverDemonstration::Demonstrant extra;
    extra.person = eleventh->GetID();
    extra.molotovTimer = 5;
    // The crowd is already complete and would not recruit him, so his record is put in directly.
    // That leaves the separate count at ten, which the save and load below puts right.
    observer->mCrowd[extra.person] = extra;
    // The crowd's count follows its records once they are saved and read back.
    std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return observer->SerializeTo(a); });
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return observer->SerializeFrom(a); }));
    ASSERT_EQ(observer->GetCrowdSize(), 11);
    // Set again after loading, so that one update must bring all eleven from 5 to 4.
    for (auto& [id, record] : observer->mCrowd) record.molotovTimer = 5;
    observer->Update();
    for (auto& [id, record] : observer->mCrowd) EXPECT_EQ(record.molotovTimer, 4);
}

TEST_F(DemonstrationTest, AnArrestWithoutCalmDownEscalatesTheCrowdAndACalmOneIsReleased) {
    Gather(4);
    ASSERT_EQ(observer->GetCrowdSize(), 4);
    EPerson* calm = crowd[0];
    EPerson* angry = crowd[1];
    ASSERT_EQ(calm->mObserverType, 11);
    // A negotiation names the person in its argument and not as its owner.
    Finish(*observer, "EActionNegotiate", nullptr, calm->GetID());
    EXPECT_GT(observer->mCrowd[calm->GetID()].calmDown, 0);
    EXPECT_EQ(calm->mRole->GetFirstValue(), 5);
    // Marks him as put into a car. He was calmed first, so his leaving is peaceful and the others
    // stay as they are.
    calm->mInVehicle = 1;
    observer->Update();
    EXPECT_EQ(observer->mCrowd.count(calm->GetID()), 0u) << "a calm demonstrant in a car leaves";
    EXPECT_EQ(calm->GetRoleType(), EPerson::kRoleCivilian) << "and is released";
    EXPECT_FALSE(observer->mCrowd[angry->GetID()].fighting) << "no escalation for a calm one";
    // The same step for someone who was not calmed. It comes second, after the check that the calm
    // one's departure provoked nobody.
    angry->mInVehicle = 1;
    observer->Update();
    EXPECT_EQ(observer->mCrowd.count(angry->GetID()), 0u);
    EXPECT_EQ(angry->GetRoleType(), EPerson::kRoleGangster) << "an arrested one keeps its role";
    for (EPerson* rest : {crowd[2], crowd[3]}) {
        EXPECT_TRUE(observer->mCrowd[rest->GetID()].fighting);
        // The role's first value tells the two states apart: 5 for the calmed one above, 7 for
        // those who fight.
        EXPECT_EQ(rest->mRole->GetFirstValue(), 7);
    }
    EXPECT_EQ(leader->mRole->GetFirstValue(), 7);
}

TEST_F(DemonstrationTest, AHitByASquadMemberEscalatesOncePerNewInjuryRecord) {
    Gather(3);
    EPerson* cop = Person(3000, 3000, 0, EPerson::kRoleSquad);
    EPerson* hit = crowd[0];
    hit->mLife = 500.0f;
    // The last field names who caused the injury. The observer looks up that person's role, so the
    // distance of the squad member does not matter.
    hit->mInjuries.push_back(EInjuryRecord{100.0f, VisVector_cl(0, 0, 0), 2, cop->GetID()});
    observer->Update();
    EXPECT_EQ(observer->mCrowd[hit->GetID()].injuryIndex, 0);
    EXPECT_TRUE(observer->mCrowd[crowd[1]->GetID()].fighting);
    // The flags are cleared by hand, so that a second reaction to the same record would show.
    for (auto& [id, record] : observer->mCrowd) record.fighting = false;
    observer->Update();
    EXPECT_FALSE(observer->mCrowd[crowd[1]->GetID()].fighting) << "the same record counts once";
    EPerson* passer = Person(-3000, -3000, 0);
    hit->mInjuries.push_back(EInjuryRecord{100.0f, VisVector_cl(0, 0, 0), 2, passer->GetID()});
    observer->Update();
    EXPECT_FALSE(observer->mCrowd[crowd[1]->GetID()].fighting) << "a civilian's hit does not count";
}

TEST_F(DemonstrationTest, ACopsShotAtADemonstrantSetsTheCrowdFighting) {
    Gather(3);
    EPerson* cop = Person(3000, 3000, 0, EPerson::kRoleSquad);
    EPerson* passer = Person(-3000, -3000, 0);
    EPerson* hit = crowd[0];
    hit->mLife = 500.0f;
    hit->ApplyEffect(2, 50.0f, passer);
    observer->Update();
    EXPECT_FALSE(observer->mCrowd[crowd[1]->GetID()].fighting) << "a civilian's shot does not count";
    hit->ApplyEffect(2, 50.0f, cop);
    observer->Update();
    // The civilian's shot made record 0 and the squad member's record 1. The index moves on past
    // records that do not count, so they are not looked at again.
    EXPECT_EQ(observer->mCrowd[hit->GetID()].injuryIndex, 1);
    EXPECT_TRUE(observer->mCrowd[crowd[1]->GetID()].fighting);
}

TEST_F(DemonstrationTest, ADeadDemonstrantFailsTheEventButTheObserverGoesOn) {
    Gather(3);
    crowd[0]->mLifeState = EPerson::kDead;
    // The failure belongs to the event. The observer answers 0 because the crowd is still there to
    // be handled.
    EXPECT_EQ(observer->Update(), 0);
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
}

TEST_F(DemonstrationTest, TheLeaderTakenAwayReleasesEveryoneAndTheEventWaitsForTheHurt) {
    Gather(3);
    crowd[2]->mLifeState = EPerson::kInjured;
    // The hurt person must carry the event's number, which is how the event finds him after the
    // observer is gone.
    crowd[2]->mSavedInts[0] = event.GetSequenceNumber();
    // Remembered before the update, which ends the demonstration and removes the point.
    const int32_t point = observer->mWaitingPoint;
    leader->mHidden = true;
    EXPECT_EQ(observer->Update(), 1);
    // Only the first two are checked; the third is the injured one the event still waits for.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(crowd[i]->GetRoleType(), EPerson::kRoleCivilian);
        EXPECT_EQ(crowd[i]->mObserverType, -1);
    }
    EXPECT_FALSE(scene->FindActor(point)) << "the waiting point goes";
    EXPECT_FALSE(event.mSites[0].inUse);
    scene->RemoveActor(leader);
    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "a hurt person of the event keeps it open";
    // Without the number he no longer counts for the event, and nothing holds it open.
    crowd[2]->mSavedInts[0] = -1;
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
}

// Released, the demonstrants walk their own paths again, but one arrested into a police car
// (hidden there) or carried away keeps his path's name and is set on no path: hidden, he had
// no place on the router's grid, and the path refused him with a warning.
TEST_F(DemonstrationTest, TheReleasedWalkTheirPathsButNotFromACarOrACarrier) {
    EPath* walk = scene->CreatePath();
    walk->mName = u"walk";
    walk->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    walk->mPoints.AddPoint(VisVector_cl(3000, 0, 0), false);
    // The path is refreshed after its points are set and before anyone is put on it.
    walk->Refresh(true);
    for (int i = 0; i < 3; ++i) {
        // Gather is not used here, because each person needs the path's name before joining.
        crowd.push_back(Person(float(100 + 150 * i), 50, i % 2));
        crowd.back()->mStandardPathName = u"walk";
    }
    Finish(*observer, "EActionFindPath", leader);
    observer->Update();
    ASSERT_EQ(observer->GetCrowdSize(), 3);
    EPerson* free = crowd[0];
    EPerson* arrested = crowd[1];
    EPerson* carried = crowd[2];
    arrested->Hide();
    // The numbers 900 and 901 belong to no actor. It is enough that the fields are set to mark one
    // as transported and the other as carried.
    arrested->mTransportVehicleId = 900;
    carried->mHolderId = 901;
    // Emptied just before the release, so that the search below sees only lines written from here
    // on.
    GetConsole()->Clear();
    leader->mHidden = true; // taken away: everyone is released
    EXPECT_EQ(observer->Update(), 1);
    EXPECT_EQ(free->mPath, walk);
    for (EPerson* p : {arrested, carried}) {
        EXPECT_EQ(p->mPath, nullptr) << p->GetID();
        EXPECT_EQ(CrowdTestNarrow(p->mStandardPathName), "walk") << "taken up once on foot";
    }
    for (int i = 0; i < BLConsole::kLines; ++i)
        if (BLString* line = GetConsole()->GetLines()[i])
            EXPECT_EQ(std::string(line->GetText()).find("never use"), std::string::npos) << line->GetText();
}

TEST_F(DemonstrationTest, ALeaderLyingDeadTooLongFailsTheEvent) {
    leader->mLifeState = EPerson::kDead;
    // The first update after the death starts the countdown and leaves the event running.
    event.Update();
    EXPECT_GT(event.mDeathCountdown, 0.0f) << "the countdown is armed first";
    EXPECT_TRUE(event.IsRunning());
    // Set to zero by hand in place of waiting, so the next update finds the time run out.
    event.mDeathCountdown = 0.0f;
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(event.mLeader, -1);
    EXPECT_EQ(CountFinished(false), 1);
}

TEST_F(DemonstrationTest, TheSavedFormRoundTripsAndBadCountsChangeNothing) {
    Gather(3);
    observer->mLeaderCalmDown = 12;
    std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return observer->SerializeTo(a); });
    EFPObserverDemonstration loaded;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    std::vector<uint8_t> again = SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); });
    EXPECT_EQ(again, body);
    EXPECT_EQ(loaded.GetCrowdSize(), 3);
    // The voice is not carried over by the saved form, so a loaded observer starts without one.
    EXPECT_EQ(loaded.mCrowdVoice, -1);
    // The count sits after the base (8), four flags and four ints (20 bytes).
    for (int32_t bad : {-1, 1000}) {
        std::vector<uint8_t> broken = body;
        // 8 bytes of base and 20 of flags and integers put the count at offset 28. The body holds
        // three records, so neither a negative count nor 1000 can match it.
        std::memcpy(broken.data() + 28, &bad, 4);
        EFPObserverDemonstration target;
        // A value that a half-done load would overwrite, as the target is stored ahead of the bad
        // count.
        target.mTarget = 77;
        EXPECT_FALSE(LoadWith(broken, [&](EArchive& a) { return target.SerializeFrom(a); })) << bad;
        EXPECT_EQ(target.mTarget, 77);
        EXPECT_TRUE(target.mCrowd.empty());
    }
}

TEST_F(CrowdTest, TheDemonstrationsSavedFormRoundTrips) {
    EFPDemonstration event;
    event.mMaxDemonstrants = 9;
    event.mLeader = 44;
    event.mMapType = 2;
    std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return event.SerializeTo(a); });
    EFPDemonstration loaded;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), body);
    EXPECT_EQ(loaded.mLeader, 44);
    body.resize(body.size() - 2);
    EFPDemonstration cut;
    EXPECT_FALSE(LoadWith(body, [&](EArchive& a) { return cut.SerializeFrom(a); }));
    // The leader is still at its initial -1, not at the saved 44, although only the last two bytes
    // were missing.
    EXPECT_EQ(cut.mLeader, -1);
}

// --- Riot mob and punch fest ---------------------------------------------------------------

TEST(FPCrowd, RiotMobParametersNeedEveryKeyAndTheDrillMapSwitchesTheTexts) {
    EFPRiotMob mob;
    CrowdSection drill(std::string("<E>") + kCrowdTestBase +
                       R"(<InfectRadius value="4"/><ChanceMolotovFire value="50"/><MolotovPause value="10"/>)"
                       R"(<MinMobSize value="2"/><MaxMobSize value="5"/><MapType value="2"/></E>)");
    EXPECT_TRUE(mob.LoadParameters(drill.Get(), true));
    // The same factor of 50 as for the demonstration: 4 becomes 200, and 2 becomes 100 for the
    // punch fest below.
    EXPECT_FLOAT_EQ(mob.mInfectRadius, 200.0f);
    EXPECT_EQ(mob.mMaxMobSize, 5);
    EXPECT_EQ(CrowdTestNarrow(mob.GetDisplayName()), "ID_FREEPLAY_EVENT_RIOT_MOB_MAP_DRILL");
    EXPECT_EQ(CrowdTestNarrow(mob.GetSupervisorStart()), "ID_SUPERV_EVENT_107");
    CrowdSection bare(std::string("<E>") + kCrowdTestBase + "</E>");
    EXPECT_FALSE(mob.LoadParameters(bare.Get(), true));
    EFPPunchFest fest;
    EXPECT_FALSE(fest.LoadParameters(bare.Get(), true));
    CrowdSection full(
        std::string("<E>") + kCrowdTestBase +
        R"(<InfectRadius value="2"/><MinPunchFestSize value="2"/><MaxPunchFestSize value="4"/></E>)");
    EXPECT_TRUE(fest.LoadParameters(full.Get(), true));
    EXPECT_FLOAT_EQ(fest.mInfectRadius, 100.0f);
}

TEST_F(CrowdTest, TheCrowdEventsNeedTheirMarkerAndOneCrowdOfAKindAtATime) {
    EFPRiotMob mob;
    EFPPunchFest fest;
    for (EFPEvent* e : {static_cast<EFPEvent*>(&mob), static_cast<EFPEvent*>(&fest)}) OpenArea(*e);
    Member(EFPEventSlot::EFPRiotMob, &mob);
    Member(EFPEventSlot::EFPPunchFest, &fest);
    // Two civilians, so that the punch fest still has one to begin with after the mob has started.
    Person(0, 0);
    Person(50, 0);
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    mob.Prepare();
    OpenArea(mob);
    fest.Prepare();
    OpenArea(fest);
    // Without a marker area in the scene neither event has a place to start.
    EXPECT_EQ(mob.Start(at, focus, false), 0);
    EXPECT_EQ(fest.Start(at, focus, false), 0);
    Area(u"mob", 1000, 0);
    Area(u"PunchFest", 2000, 0);
    // The areas were added after the first Prepare, so both events have to look for them again.
    mob.Prepare();
    OpenArea(mob);
    fest.Prepare();
    OpenArea(fest);
    EXPECT_EQ(mob.Start(at, focus, false), 1);
    ASSERT_EQ(fest.Start(at, focus, false), 1);
    // Both starts write to the same variable: the mob's marker lies at x 1000, and the punch fest,
    // started second, leaves 2000.
    EXPECT_FLOAT_EQ(at.x, 2000.0f) << "the punch fest reports its marker";
    mob.Finish(true, false);
    EXPECT_EQ(mob.Start(at, focus, false), 0) << "the first mob's observer still exists";
    EXPECT_TRUE(freeplay.HasObserver(12));
    EXPECT_TRUE(freeplay.HasObserver(13));
}

TEST_F(CrowdTest, ADeadMemberFailsTheEventAtOnceAndTheMobWaitsForHurtAndFires) {
    EFPRiotMob mob;
    OpenArea(mob);
    Member(EFPEventSlot::EFPRiotMob, &mob);
    // Set running without Start, so there is no observer and the event's own update is tested
    // alone.
    mob.SetRunning();
    EPerson* p = Person(0, 0);
    p->mSavedInts[0] = mob.GetSequenceNumber();
    p->mLifeState = EPerson::kInjured;
    mob.Update();
    EXPECT_TRUE(mob.IsRunning()) << "a hurt person of the mob keeps it running";
    p->mLifeState = EPerson::kDead;
    mob.Update();
    EXPECT_FALSE(mob.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
}

// Registers the mob event without starting it. The tests build the observer themselves from the
// first person and the area, which lets them choose when the event runs.
class RiotTest : public CrowdTest {
protected:
    RiotTest() {
        OpenArea(mob);
        Member(EFPEventSlot::EFPRiotMob, &mob);
        area = Area(u"MOB", 0, 0);
        first = Person(0, 0);
    }
    EFPRiotMob mob;
    EVirtualObject* area = nullptr;
    EPerson* first = nullptr;
};

TEST_F(RiotTest, TheMobFillsToItsMaximumInOneTickAndMembersThatLeaveAreDropped) {
    std::vector<EPerson*> others;
    // A chain: each is within the infect radius of the one before only.
    for (int i = 1; i <= 20; ++i) others.push_back(Person(float(150 * i), 0, i % 2));
    EFPObserverRiotMob observer(first, area->GetID());
    EXPECT_EQ(observer.Update(), 0);
    // The first person and others[0] to others[13] make 15. That is why others[14] is left out,
    // although he stands just as near to his neighbour. Those just recruited infect further people
    // within the same update.
    EXPECT_EQ(observer.mMembers.size(), 15u);
    EXPECT_EQ(others[13]->mObserverType, 12);
    EXPECT_EQ(others[14]->mObserverType, -1);
    EXPECT_FALSE(observer.mStarted) << "not arrived yet";
    // Three ways out of the mob: held by someone, injured, or sitting in a vehicle.
    others[0]->mHolderId = 5;
    others[1]->mLifeState = EPerson::kInjured;
    others[2]->mInVehicle = 1;
    // The event has to run before the update, so that the injured member can be given its number.
    mob.SetRunning();
    observer.Update();
    EXPECT_EQ(others[0]->mObserverType, -1);
    EXPECT_EQ(others[1]->mSavedInts[0], mob.GetSequenceNumber()) << "the injured one counts for the event";
    EXPECT_EQ(std::count(observer.mMembers.begin(), observer.mMembers.end(), others[2]->GetID()), 0);
}

TEST_F(RiotTest, TheMobStartsOnceArrivedAndBigEnoughAndThrowsOnlyWhenItsTimerRanOut) {
    Person(100, 0);
    Person(200, 0);
    EFPObserverRiotMob observer(first, area->GetID());
    observer.Update();
    ASSERT_EQ(observer.mMembers.size(), 3u);
    EXPECT_FALSE(observer.mStarted);
    // Size alone did not start the riot, as three members were there already. The report of the
    // first person's arrival is the other condition.
    Finish(observer, "EActionFindPath", first);
    // Nothing carries out actions in this test, so whatever the members still have to do is
    // cleared by hand.
    for (int32_t id : observer.mMembers) Actor::AsPerson(scene->FindPerson(id))->ClearActions();
    observer.Update();
    EXPECT_TRUE(observer.mStarted);
    EXPECT_EQ(first->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_FLOAT_EQ(observer.mTimer, 30.0f) << "armed when the riot starts";
    for (int32_t id : observer.mMembers) {
        EPerson* p = Actor::AsPerson(scene->FindPerson(id));
        EXPECT_FALSE(p->HasAction("EActionThrowMolotov")) << "the timer is above 0";
    }
}

TEST_F(RiotTest, TheSavedFormsOfBothCrowdsRoundTripAndRefuseBadCounts) {
    EFPObserverRiotMob riot(first, area->GetID());
    // A made-up member is enough, since saving and loading deal in identifiers and need no actor
    // behind them.
    riot.mMembers.push_back(77);
    riot.mTimer = 4.5f;
    std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return riot.SerializeTo(a); });
    EFPObserverRiotMob riotLoaded;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return riotLoaded.SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return riotLoaded.SerializeTo(a); }), body);
    EXPECT_EQ(riotLoaded.mMembers, riot.mMembers);

    EFPObserverPunchFest fest(first, area->GetID());
    // The three values are the fighter, his pause and his opponent.
    fest.mMembers.push_back({77, 2.5f, 78});
    std::vector<uint8_t> festBody = SaveWith([&](EArchive& a) { return fest.SerializeTo(a); });
    EFPObserverPunchFest festLoaded;
    ASSERT_TRUE(LoadWith(festBody, [&](EArchive& a) { return festLoaded.SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return festLoaded.SerializeTo(a); }), festBody);
    riotLoaded.mMembers.clear();
    festLoaded.mMembers.clear();

    // The count follows the base (8), a flag, the area and two flags (15 bytes).
    for (int32_t bad : {-1, 1000}) {
        std::vector<uint8_t> broken = body;
        // 8 bytes of base, 1 flag, 4 for the area and 2 more flags put the count at offset 15, the
        // same in both forms.
        std::memcpy(broken.data() + 15, &bad, 4);
        EFPObserverRiotMob target;
        EXPECT_FALSE(LoadWith(broken, [&](EArchive& a) { return target.SerializeFrom(a); })) << bad;
        EXPECT_TRUE(target.mMembers.empty());
        broken = festBody;
        std::memcpy(broken.data() + 15, &bad, 4);
        EFPObserverPunchFest festTarget;
        EXPECT_FALSE(LoadWith(broken, [&](EArchive& a) { return festTarget.SerializeFrom(a); })) << bad;
        EXPECT_TRUE(festTarget.mMembers.empty());
    }
}

// The counterpart of the riot fixture: the punch fest is registered but not started, and the tests
// build its observer directly.
class PunchTest : public CrowdTest {
protected:
    PunchTest() {
        OpenArea(fest);
        Member(EFPEventSlot::EFPPunchFest, &fest);
        area = Area(u"PUNCHFEST", 0, 0);
        first = Person(0, 0);
    }
    EFPPunchFest fest;
    EVirtualObject* area = nullptr;
    EPerson* first = nullptr;
};

TEST_F(PunchTest, ABrawlThatNeverGetsBigEnoughIsCancelledOnceItsWaitPassed) {
    EFPObserverPunchFest observer(first, area->GetID());
    Finish(observer, "EActionFindPath", first);
    EXPECT_EQ(observer.Update(), 0);
    // The timer runs below zero while the brawl waits for more people. Put close to the limit by
    // hand, it is carried past it by the next update.
    observer.mTimer = -5999.99f;
    EXPECT_EQ(observer.Update(), 1);
}

TEST_F(PunchTest, ANegotiatedFighterPausesSixtySecondsThenPicksAnOpponentAgain) {
    EPerson* second = Person(100, 0);
    Person(200, 0);
    EFPObserverPunchFest observer(first, area->GetID());
    observer.Update();
    ASSERT_EQ(observer.mMembers.size(), 3u);
    Finish(observer, "EActionFindPath", first);
    // A fighter looks for an opponent only when idle, so leftover actions are cleared first.
    for (auto& f : observer.mMembers) Actor::AsPerson(scene->FindPerson(f.person))->ClearActions();
    observer.Update();
    EXPECT_NE(observer.mMembers[0].opponent, -1) << "an idle fighter inside the area picks someone";
    // The negotiation takes away his opponent and starts a pause of 60 seconds.
    Finish(observer, "EActionNegotiate", nullptr, first->GetID());
    EXPECT_FLOAT_EQ(observer.mMembers[0].pause, 60.0f);
    EXPECT_EQ(observer.mMembers[0].opponent, -1);
    // The next update uses up the rest of the pause but picks nobody yet. Only the update after it
    // finds the pause over, which is why two are needed.
    observer.mMembers[0].pause = 0.01f;
    observer.Update();
    EXPECT_EQ(observer.mMembers[0].opponent, -1) << "still pausing this tick";
    observer.Update();
    EXPECT_NE(observer.mMembers[0].opponent, -1);
    (void)second;
}

TEST_F(PunchTest, AnInjuredFightTargetCarriesTheEventsNumber) {
    EPerson* victim = Person(100, 0);
    fest.SetRunning();
    EFPObserverPunchFest observer(first, area->GetID());
    // Injured before the fight is reported finished, because that report alone makes the observer
    // look at the target; Update is not called here.
    victim->mLifeState = EPerson::kInjured;
    Finish(observer, "EActionFightPerson", first, victim->GetID());
    EXPECT_EQ(victim->mSavedInts[0], fest.GetSequenceNumber());
}

// --- Homicide and jailbreak ------------------------------------------------------------------

class GangTest : public CrowdTest {
protected:
    GangTest() {
        // Gives the homicide its wide area and sets it running, while the jailbreak stays off. The
        // jailbreak test relies on that for its first check.
        homicide.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        homicide.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
        Member(EFPEventSlot::EFPHomicide, &homicide);
        Member(EFPEventSlot::EFPJailbreak, &jailbreak);
        homicide.SetRunning();
    }
    // A plain event standing in for the homicide and the jailbreak.
    class Plain : public EFPEvent {
    public:
        Plain() : EFPEvent(BLWString(u"Plain")) {}
        // The overrides do nothing on their own, so a change in such an event's state comes from
        // the observer or the test.
        float GetFrequency() override { return 0.0f; }
        int Start(VisVector_cl&, EGenericObject*&, bool) override { return 0; }
        void Update() override {}
    };
    int TagFinished(EFPObserver& observer, EGenericObject* owner, const char* tag) {
        EActionInfo info;
        info.Owner = owner;
        // A tag travels as a pointer to its text, not as a number, so the text has to stay valid
        // during the call. The cast is needed because a literal is const.
        info.Data0.SetPointer(const_cast<char*>(tag));
        return observer.OnActionFinished("EActionTag", &info);
    }
    Plain homicide;
    Plain jailbreak;
};

TEST_F(GangTest, TheMurderersDrawDecidesHowManySuitableBystandersJoin) {
    EPerson* murderer = Person(0, 0, 0, EPerson::kRoleGangster);
    murderer->mSavedInts[0] = homicide.GetSequenceNumber();
    EPerson* a = Person(100, 0);
    EPerson* b = Person(0, 100);
    EPerson* hurt = Person(-100, 0);
    hurt->mLifeState = EPerson::kInjured;
    EPerson* far = Person(5000, 0);
    // Seeds whose first draw mod 4 is 0 and 3.
    unsigned zeroSeed = 0, threeSeed = 0;
    // The seeds are searched for and not written down, so the test does not depend on the
    // generator's exact sequence. Only the first draw after seeding is looked at.
    for (unsigned s = 1; s < 100 && (!zeroSeed || !threeSeed); ++s) {
        os::srand(s);
        const int d = os::rand() % 4;
        if (d == 0 && !zeroSeed) zeroSeed = s;
        if (d == 3 && !threeSeed) threeSeed = s;
    }
    // The victim's number is 999 and the radius 500: two bystanders at 100 units are in reach, the
    // one at 5000 is not.
    EFPObserverHomicide observer(murderer, 999, 500.0f);
    // Seeded directly before each report, because the observer's first draw decides. A draw in
    // between would shift the result.
    os::srand(zeroSeed);
    TagFinished(observer, murderer, "homicide");
    EXPECT_EQ(a->GetRoleType(), EPerson::kRoleCivilian) << "a draw of 0 takes nobody";
    // The seed that would take three people is used for the wrong tag as well, so only the tag can
    // be what stops it.
    os::srand(threeSeed);
    TagFinished(observer, murderer, "other");
    EXPECT_EQ(a->GetRoleType(), EPerson::kRoleCivilian) << "another tag does nothing";
    os::srand(threeSeed);
    // The draw allows three, but only two bystanders are suitable, and so two join.
    TagFinished(observer, murderer, "homicide");
    for (EPerson* p : {a, b}) {
        EXPECT_EQ(p->GetRoleType(), EPerson::kRoleGangster);
        EXPECT_EQ(p->mSavedInts[0], homicide.GetSequenceNumber());
    }
    for (EPerson* p : {hurt, far}) EXPECT_EQ(p->GetRoleType(), EPerson::kRoleCivilian);

    // Examining the victim sends the whole gang fleeing, the murderer too.
    for (EPerson* p : {murderer, a, b}) p->SetEscapeIconHidden(true);
    EActionInfo check;
    // The examined person is named by number and has to be the observer's victim, 999.
    check.Data0.SetInt(999);
    observer.OnActionFinished("EActionCheckVictim", &check);
    for (EPerson* p : {murderer, a, b}) {
        EXPECT_EQ(p->mHideEscapeIcon, 0);
        EXPECT_TRUE(p->mRole->mFleeing);
    }
    EXPECT_EQ(observer.Update(), 0);
    // Being held by someone is how the arrest shows here. The escape before it did not end the
    // observer.
    murderer->mHolderId = 3;
    EXPECT_EQ(observer.Update(), 1) << "an arrested murderer ends the observer";
}

TEST_F(GangTest, APrisonerReachingThePathsEndFailsTheJailbreak) {
    EPerson* prisoner = Person(0, 0, 0, EPerson::kRoleGangster);
    EFPObserverJailbreak observer(prisoner);
    EXPECT_EQ(observer.Update(), 1) << "the jailbreak does not run";
    jailbreak.SetRunning();
    // A new observer is made because the first one has already ended.
    EFPObserverJailbreak running(prisoner);
    EXPECT_EQ(running.Update(), 0);
    EXPECT_FALSE(running.mMustFlee);
    // The prisoner is enough to recognise the escape, so no path is passed. The call itself
    // answers 0; the event fails at once and the observer ends with its next update.
    EXPECT_EQ(running.OnPathEnd(nullptr, prisoner), 0);
    EXPECT_FALSE(jailbreak.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_EQ(running.Update(), 1);
}

TEST_F(GangTest, TheGangObserversSavedFormsRoundTrip) {
    EPerson* murderer = Person(0, 0, 0, EPerson::kRoleGangster);
    EFPObserverHomicide homicideObserver(murderer, 12, 750.0f);
    std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return homicideObserver.SerializeTo(a); });
    EFPObserverHomicide loaded;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), body);
    EXPECT_FLOAT_EQ(loaded.mAttractorRadius, 750.0f);
    // One byte short is enough for the load to be refused, and the victim must keep its initial
    // -1.
    body.pop_back();
    EFPObserverHomicide cut;
    EXPECT_FALSE(LoadWith(body, [&](EArchive& a) { return cut.SerializeFrom(a); }));
    EXPECT_EQ(cut.mVictim, -1);

    EFPObserverJailbreak prisoner(murderer);
    std::vector<uint8_t> jail = SaveWith([&](EArchive& a) { return prisoner.SerializeTo(a); });
    EFPObserverJailbreak jailLoaded;
    ASSERT_TRUE(LoadWith(jail, [&](EArchive& a) { return jailLoaded.SerializeFrom(a); }));
    EXPECT_EQ(jailLoaded.mPrisoner, murderer->GetID());
    EXPECT_FALSE(jailLoaded.mMustFlee) << "a loaded prisoner is on his way already";
}

} // namespace
