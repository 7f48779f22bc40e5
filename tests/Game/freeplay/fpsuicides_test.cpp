// The suicide incidents and their observers: who may be sent, the path and distance rule,
// the jump into the water, the negotiations on the track and at the window, the jump pad,
// and the saved forms.

#include "Game/actions/person/Jump.h"
#include "Game/freeplay/events/EFPSuicideEvents.h"
#include "Game/freeplay/observers/EFPSuicideObservers.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/shapes/path.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Runs the suicide events and observers against a small hand-built scene and checks return codes,
// persons and countdowns after each call. The fixture makes its own freeplay the running mission,
// because events and observers are not handed one and have to look it up. Tests either call Start
// on an event, or build an observer for a person's id and feed it the callbacks the game would
// send: a path's end, an action starting or finishing, and Update. One Update stands for 0.05 s,
// so short loops of it replace real time. Random decisions are pinned with os::srand or with
// chances of 0 and 100. The observers read their chances and waiting times from the event
// registered in the running mission, so tests that depend on these call RegisterEvents first and
// then change that event.
class SuicideTest : public FreeplayTest {
protected:
    SuicideTest() {
        RegisterActionClasses();
        // The saved observers are read back through the game's factory, whatever tests ran
        // before (the register-all call runs once per process).
        fpobservers::RegisterSuicideObservers();
        // From here on code that asks for the running mission gets this test's freeplay. It has to
        // be set before an event starts or an observer is built.
        SetRunningMission(&freeplay);
    }
    // Observers go first, while the mission is still set and the scene still stands: an observer's
    // destructor can act on the scene, as the window observer does when it closes its door. Only
    // then is the global pointer to the dying freeplay cleared.
    ~SuicideTest() override {
        freeplay.mObservers.clear();
        SetRunningMission(nullptr);
        ERouteFinder::Get().Clear();
    }
    EPerson* Person(float x, float y) {
        // The person keeps a raw pointer to this prototype, so ownership moves into the static
        // list below instead of ending with this function.
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = EPerson::kRoleCivilian;
        auto* person = new EPerson(proto.get(), false);
        Prototypes().push_back(std::move(proto));
        // Ids count up from 100 within each test. They must be set before the actor joins the
        // scene, and they stay clear of the window fixture's house, which has id 500.
        person->mID = nextId++;
        person->mPosition = VisVector_cl(x, y, 0, 1);
        scene->AddActor(person, false);
        return person;
    }
    // A path of the name through the points (x, y, 0).
    EPath* Path(const char16_t* name, std::initializer_list<std::pair<float, float>> points) {
        EPath* path = scene->CreatePath();
        path->SetName(BLWString(name));
        for (const auto& [x, y] : points) path->mPoints.AddPoint(x, y, 0.0f, false);
        // The points were added straight to the list, so whatever the path derives from them must
        // be rebuilt before it is used.
        path->RebuildNodeSets();
        return path;
    }
    // Opens the event's area so wide that it excludes none of the test's persons, leaving distance
    // and house state as the reasons for a refusal.
    static void OpenArea(EFPEvent& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    // A function-local static, so the prototypes last until the process ends and outlive every
    // scene whose persons point to them. The list is not emptied between tests.
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }
    // Builds the data of an action as the observers receive it: who acts, and in Data0 the id
    // acted upon. For the track that id is the person's, for the window it is the house's.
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
    // The event's section of a parameter file.
    struct Parameters {
        // The document owns the element tree, so the pointer from get() is good only as long as
        // this object lives. A parse failure is reported with EXPECT because ASSERT cannot return
        // from a constructor.
        explicit Parameters(const std::string& xml) { EXPECT_TRUE(document.Parse(xml.data(), xml.size())); }
        const BLXmlElement* get() const { return document.RootElement(); }
        BLXmlDocument document;
    };

    EFreeplay freeplay;
    int32_t nextId = 100;
};

TEST_F(SuicideTest, TheWalksRefuseAParameterFileWithoutMaxDistance) {
    EFPEventSuicideDrowning drowning;
    EFPEventSuicideTrack track;
    for (EFPPathSuicideEvent* event :
         {static_cast<EFPPathSuicideEvent*>(&drowning), static_cast<EFPPathSuicideEvent*>(&track)}) {
        Parameters without("<e><Enabled value=\"1\"/><ChanceChangeMind value=\"40\"/></e>");
        // A marker value: the refused load must leave it untouched, neither zeroed nor set to a
        // default.
        event->mMaxDistance = 77.0f;
        EXPECT_FALSE(event->LoadParameters(without.get(), true));
        EXPECT_FLOAT_EQ(event->mMaxDistance, 77.0f);
        // 3 metres at 50 units a metre give 150.
        Parameters with("<e><MaxDistance value=\"3\"/><ChanceChangeMind value=\"40\"/></e>");
        event->LoadParameters(with.get(), true);
        EXPECT_FLOAT_EQ(event->mMaxDistance, 150.0f) << "metres become units";
    }
    EXPECT_FLOAT_EQ(track.mChanceChangeMind, 40.0f);
}

// A map's overlay that only switches a walk off (the track's on a map without a railway)
// does so, and the main file's distance and chance stay.
TEST_F(SuicideTest, AnOverlayWithoutMaxDistanceSwitchesTheWalkOffAndKeepsItsDistance) {
    EFPEventSuicideDrowning drowning;
    EFPEventSuicideTrack track;
    for (EFPPathSuicideEvent* event :
         {static_cast<EFPPathSuicideEvent*>(&drowning), static_cast<EFPPathSuicideEvent*>(&track)}) {
        Parameters main(
            "<e><Enabled value=\"1\"/><MaxDistance value=\"3\"/><ChanceChangeMind value=\"40\"/></e>");
        event->LoadParameters(main.get(), true);
        ASSERT_TRUE(event->IsEnabled());
        Parameters off("<e><Enabled value=\"0\"/></e>");
        // False marks the overlay. Unlike the main file, it may lack MaxDistance without the value
        // being lost.
        event->LoadParameters(off.get(), false);
        EXPECT_FALSE(event->IsEnabled()) << "the overlay switches it off";
        EXPECT_FLOAT_EQ(event->mMaxDistance, 150.0f) << "the main file's distance stays";
    }
    EXPECT_FLOAT_EQ(track.mChanceChangeMind, 40.0f);
}

TEST_F(SuicideTest, TheCandidateIsChosenBeforeThePathAndAFarOneRefusesTheStart) {
    // The path begins at x 1000. The person at 5000 is 4000 away from there and beyond the limit
    // of 500, while the one added later at 900 is only 100 away.
    Path(u"drowning_01", {{1000, 0}, {1200, 0}});
    EPerson* far = Person(5000, 0);
    EFPEventSuicideDrowning event;
    OpenArea(event);
    event.mMaxDistance = 500.0f;
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    EXPECT_EQ(event.Start(at, focus, false), 0);
    // A refused start must leave no trace, neither a remembered person nor an observer of type 1,
    // or the next start would be blocked.
    EXPECT_EQ(event.mPersonId, -1);
    EXPECT_FALSE(freeplay.HasObserver(1));

    EPerson* near = Person(900, 0);
    // Two candidates: srand(1) draws 41 (the first, far) and 18467 (18467 % 2 = 1: stays).
    os::srand(1);
    // The nth candidate replaces the earlier choice when its draw is divisible by n: 41 % 1 is 0,
    // so the far one is taken, and 18467 % 2 is 1, so he stays. The near person is not tried as a
    // substitute.
    EXPECT_EQ(event.Start(at, focus, false), 0) << "the far person is drawn and refuses";
    scene->RemoveActor(far);
    // With the far person gone there is a single candidate, so the draw no longer matters.
    ASSERT_EQ(event.Start(at, focus, false), 1);
    EXPECT_EQ(event.mPersonId, near->GetID());
    EXPECT_NE(near->mPath, nullptr);
    EXPECT_TRUE(event.mQuietStart);
    EXPECT_TRUE(freeplay.HasObserver(1));
    EXPECT_EQ(event.Start(at, focus, false), 0) << "one person at a time";
}

TEST_F(SuicideTest, TheDrowningPersonJumpsAheadAndDownOrStaysOnAOneNodePath) {
    EPerson* person = Person(0, 0);
    EFPObserverSuicideDrowning observer(person->GetID());
    // One node gives no direction to jump in. The observer still answers 3 and finishes, but
    // queues no jump, and its next Update returns 1 to say it is done.
    EPath* single = Path(u"drowning_a", {{0, 0}});
    EXPECT_EQ(observer.OnPathEnd(single, person), 3);
    EXPECT_TRUE(observer.mFinished);
    EXPECT_FALSE(person->HasAction("EActionJump"));
    EXPECT_EQ(observer.Update(), 1);

    EFPObserverSuicideDrowning walking(person->GetID());
    EPath* other = Path(u"promenade", {{0, 0}, {100, 0}});
    EXPECT_EQ(walking.OnPathEnd(other, person), 0) << "another path is not his";
    // The capital D shows that the path's name is matched without regard to case. The last stretch
    // runs along +x and ends at 0, where the person stands, so the target lies 200 ahead at x 200
    // and 600 down.
    EPath* pier = Path(u"Drowning_b", {{-100, 0}, {0, 0}});
    EXPECT_EQ(walking.OnPathEnd(pier, person), 3);
    auto* jump = dynamic_cast<EActionJump*>(person->GetCurrentAction());
    ASSERT_NE(jump, nullptr);
    EXPECT_FLOAT_EQ(jump->mTarget.x, 200.0f);
    EXPECT_FLOAT_EQ(jump->mTarget.y, 0.0f);
    EXPECT_FLOAT_EQ(jump->mTarget.z, -600.0f);
}

TEST_F(SuicideTest, OnTheTrackANegotiationDecidesBetweenLeavingAndLyingDownAgain) {
    Path(u"path_suicide_track_1", {{0, 0}, {300, 0}});
    EPath* track = Path(u"path_suicide_track_2", {{500, 0}, {600, 0}});
    freeplay.RegisterEvents();
    // The observer asks the registered event for the chance, so the test must change this
    // instance; a separate local event would have no effect.
    auto* event =
        dynamic_cast<EFPEventSuicideTrack*>(freeplay.GetEventMember(EFPEventSlot::EFPEventSuicideTrack));
    ASSERT_NE(event, nullptr);
    EPerson* person = Person(600, 0);
    EPerson* negotiator = Person(650, 0);
    // Ownership passes to freeplay with AddObserver; the pointer is kept only to call the observer
    // directly.
    auto* observer = new EFPObserverSuicideTrack(person->GetID());
    freeplay.AddObserver(observer);
    EXPECT_EQ(observer->OnPathEnd(track, person), 3);
    EXPECT_EQ(person->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_EQ(person->mPersonFlags, 1);

    // A failed talk: he lies down again.
    event->mChanceChangeMind = 0.0f;
    EActionInfo talk = Info(negotiator, person->GetID());
    // Gives him something to do, so that the empty action list afterwards proves that the failed
    // talk cleared it.
    person->PushActionWait(kPushAppend, 30.0f);
    observer->OnActionFinished("EActionNegotiate", &talk);
    EXPECT_FALSE(person->HasActions());
    EXPECT_FLOAT_EQ(observer->mGiveUpCountdown, 0.0f);

    // A successful one: a second later he leaves along the nearest track path.
    event->mChanceChangeMind = 100.0f;
    os::srand(1);
    observer->OnActionFinished("EActionNegotiate", &talk);
    // A successful talk does not free him at once but starts a countdown of 1 s. After the failed
    // one it stayed at 0, which means that none is running.
    EXPECT_FLOAT_EQ(observer->mGiveUpCountdown, 1.0f);
    // 19 steps of 0.05 s make 0.95 s, just short of the limit. Two more follow instead of one
    // because twenty subtractions of 0.05 from 1 need not end exactly at 0 in floats.
    for (int i = 0; i < 19; ++i) ASSERT_EQ(observer->Update(), 0);
    EXPECT_EQ(person->GetRoleType(), EPerson::kRoleGangster) << "still lying after 0.95 s";
    observer->Update();
    observer->Update();
    EXPECT_EQ(person->GetRoleType(), EPerson::kRoleCivilian);
    // He stands at 600, the end of the second track path, so that one is nearer than the first,
    // which ends at 300.
    EXPECT_EQ(person->mPath, track);
    EXPECT_TRUE(observer->mFinished);
}

TEST_F(SuicideTest, AnArrestTurnsThePersonViolentThreeTimesInTen) {
    EPerson* person = Person(0, 0);
    EPerson* officer = Person(50, 0);
    EFPObserverSuicideTrack observer(person->GetID());
    os::srand(5);
    int violent = 0;
    for (int i = 0; i < 1000; ++i) {
        // Each round starts from a civilian again, otherwise one violent outcome would be counted
        // in all later rounds.
        person->SetRole(EPerson::kRoleCivilian, false);
        EActionInfo arrest = Info(officer, person->GetID());
        EXPECT_EQ(observer.OnActionStarting("EActionArrest", &arrest), 0);
        if (person->GetRoleType() == EPerson::kRoleGangster) ++violent;
    }
    // Three in ten of 1000 arrests is 300, and the bounds leave 50 to either side. The fixed seed
    // makes the count the same on each run.
    EXPECT_GT(violent, 250);
    EXPECT_LT(violent, 350);
}

// Adds a house with one entrance door and a person inside it. The observer finds the house through
// the person, and its settings through the event that RegisterEvents created.
class SuicideWindowTest : public SuicideTest {
protected:
    SuicideWindowTest() {
        houseProto = std::make_unique<EPrototypeHouse>(u"", u"");
        auto door = std::make_unique<EPrototypeDoor>();
        door->mId = 4;
        door->mEntrance = true;
        houseProto->mDoors.push_back(std::move(door));
        house = new EOpenHouse();
        house->mPrototype = houseProto.get();
        house->mID = 500;
        scene->AddActor(house, false);
        // The door's state comes from the prototype's door list, so the prototype must be filled
        // and attached before this call.
        house->RefreshChildStates();
        freeplay.RegisterEvents();
        event = dynamic_cast<EFPEventSuicideWindow*>(
            freeplay.GetEventMember(EFPEventSlot::EFPEventSuicideWindow));
        person = Person(0, 0);
        person->SetContainingHouse(house);
    }
    // This body runs before houseProto is destroyed. The observers must go while the house is
    // there to have its door closed, and the house must leave the scene while the prototype it
    // points to still exists.
    ~SuicideWindowTest() override {
        freeplay.mObservers.clear();
        scene->RemoveActor(house);
    }
    int DoorState() { return house->mDoorStates[4].mState; }

    std::unique_ptr<EPrototypeHouse> houseProto;
    EOpenHouse* house = nullptr;
    EFPEventSuicideWindow* event = nullptr;
    EPerson* person = nullptr;
};

TEST_F(SuicideWindowTest, TheDoorIsOpenWhileTheObserverLivesAndFailedTalksPostponeTheJump) {
    ASSERT_NE(event, nullptr);
    // Must be set before the observer is built, since its constructor takes the waiting time over
    // as the jump countdown.
    event->mWaitingTime = 2.0f;
    event->mWaitingTimeIncrease = 3.0f;
    event->mChanceChangeMind = 0.0f;
    ASSERT_EQ(DoorState(), EOpenHouse::kDoorClosed);
    {
        EFPObserverSuicideWindow observer(person->GetID());
        EXPECT_EQ(DoorState(), EOpenHouse::kDoorOpen);
        EXPECT_FLOAT_EQ(observer.mJumpCountdown, 2.0f);
        EXPECT_EQ(observer.GetStandingHouseId(), 500);
        // At the window the talk is aimed at the house, id 500, not at the person. Two failed
        // talks add 3 s each to the first 2 s, which gives 8.
        EActionInfo talk = Info(person, 500);
        observer.OnActionFinished("EActionNegotiate", &talk);
        observer.OnActionFinished("EActionNegotiate", &talk);
        EXPECT_FLOAT_EQ(observer.mJumpCountdown, 8.0f);
    }
    // The end of the block destroyed the observer, and its destructor shut the door.
    EXPECT_EQ(DoorState(), EOpenHouse::kDoorClosed);
}

TEST_F(SuicideWindowTest, WhenTheTimeIsUpHeJumpsOutOfTheHouseAndDies) {
    // 0.1 s is two steps of 0.05 s: the first Update leaves time over, the second one makes him
    // jump. The one after that returns 1.
    event->mWaitingTime = 0.1f;
    EFPObserverSuicideWindow observer(person->GetID());
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_TRUE(observer.mFinished);
    EXPECT_FLOAT_EQ(person->mPosition.x, 150.0f) << "150 along his facing";
    EXPECT_EQ(person->GetContainingHouse(), nullptr);
    EXPECT_GT(person->mLifeState, EPerson::kHealthy);
    EXPECT_EQ(observer.Update(), 1);
}

TEST_F(SuicideWindowTest, AJumpPadStopsTheCountdownForGoodAndASuccessfulTalkSendsHimInside) {
    event->mWaitingTime = 0.1f;
    EFPObserverSuicideWindow observer(person->GetID());
    EActionInfo pad = Info(nullptr, 500);
    pad.Data2.SetInt(8);
    observer.OnActionFinished("EActionUseEquipment", &pad);
    // Zero here means that the countdown is stopped, not that it has run out. Ten further updates
    // cover 0.5 s, five times the waiting time, and he must not jump.
    EXPECT_FLOAT_EQ(observer.mJumpCountdown, 0.0f);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(observer.Update(), 0);
    EXPECT_EQ(person->mLifeState, EPerson::kHealthy);
    EXPECT_FALSE(observer.mFinished);

    event->mChanceChangeMind = 100.0f;
    os::srand(1);
    EActionInfo talk = Info(person, 500);
    // Talking still works after the countdown has stopped. Success queues a wait and his own
    // removal, so he disappears through his actions and not inside this call.
    observer.OnActionFinished("EActionNegotiate", &talk);
    EXPECT_TRUE(person->HasAction("EActionWait"));
    EXPECT_TRUE(person->HasAction("EActionDeleteOwner"));
}

TEST_F(SuicideWindowTest, TheWindowIsUsedOnlyInAnIntactHouseAndHidesItsMarkers) {
    EPerson* marker = Person(10, 0);
    marker->SetName(BLWString(u"Person_Suicide_Window"));
    marker->SetContainingHouse(house);
    event->Prepare();
    EXPECT_TRUE(marker->mHidden);
    EXPECT_TRUE(marker->mObjectFlags & EGenericObject::kFlagHidden);
    OpenArea(*event);
    // At burn state 2 the house no longer counts as intact, and the start is refused.
    house->mBurnState = 2;
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    EXPECT_EQ(event->Start(at, focus, false), 0);
    EXPECT_TRUE(marker->mHidden) << "hidden again";
    house->mBurnState = 1;
    // No prototype of the list exists under the test's "mod:": the marker is hidden again.
    EXPECT_EQ(event->Start(at, focus, false), 0);
    EXPECT_TRUE(marker->mHidden);
    EXPECT_EQ(event->mPersonId, -1);
}

TEST_F(SuicideTest, SavedBodiesRoundTripAndCutOnesChangeNothing) {
    EFPEventSuicideTrack track;
    track.mPersonId = 42;
    track.mChanceChangeMind = 12.5f;
    track.mMaxDistance = 333.0f;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return track.SerializeTo(a); });
    EFPEventSuicideTrack copy;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return copy.SerializeFrom(a); }));
    EXPECT_EQ(copy.mPersonId, 42);
    EXPECT_FLOAT_EQ(copy.mChanceChangeMind, 12.5f);
    EXPECT_FLOAT_EQ(copy.mMaxDistance, 333.0f);
    // Saving the copy again and comparing bytes also covers saved fields that have no check of
    // their own.
    EXPECT_EQ(SaveWith([&](EArchive& a) { return copy.SerializeTo(a); }), body);
    // Two bytes short, the load must fail as a whole. The id staying at -1 shows that values read
    // before the cut are not applied.
    const std::vector<uint8_t> cut(body.begin(), body.end() - 2);
    EFPEventSuicideTrack untouched;
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return untouched.SerializeFrom(a); }));
    EXPECT_EQ(untouched.mPersonId, -1);

    EFPEventSuicideWindow window;
    window.mPersonId = 7;
    window.mWaitingTime = 9.0f;
    const std::vector<uint8_t> windowBody = SaveWith([&](EArchive& a) { return window.SerializeTo(a); });
    EFPEventSuicideWindow windowCopy;
    ASSERT_TRUE(LoadWith(windowBody, [&](EArchive& a) { return windowCopy.SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return windowCopy.SerializeTo(a); }), windowBody);

    EFPObserverSuicideTrack observer(-1);
    observer.mFinished = true;
    observer.mGiveUpCountdown = 0.5f;
    const std::vector<uint8_t> observerBody = SaveWith([&](EArchive& a) { return observer.SerializeTo(a); });
    // 15 is the track observer's type id. The factory knows it because the fixture registered the
    // observers, and the result comes back as the base type, so it is compared through its saved
    // bytes.
    std::unique_ptr<EFPObserver> loaded(fpobservers::Create(15));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(LoadWith(observerBody, [&](EArchive& a) { return loaded->SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded->SerializeTo(a); }), observerBody);
    const std::vector<uint8_t> cutObserver(observerBody.begin(), observerBody.end() - 1);
    EFPObserverSuicideTrack fresh(-1);
    EXPECT_FALSE(LoadWith(cutObserver, [&](EArchive& a) { return fresh.SerializeFrom(a); }));
    EXPECT_FALSE(fresh.mFinished);
}

} // namespace
