// The missing person and the homicide it leads to, the radioactive cloud and the animal
// cadaver: the places each finds on the map, what a start lays out, and how each ends.

#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/events/EFPMissingPerson.h"
#include "Game/freeplay/observers/EFPContaminationObservers.h"
#include "Game/freeplay/observers/EFPGangObservers.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "platform/engine/vcontext.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Ground for the tests below. The constructor makes the local freeplay the running mission and
// fixes the camera, so the sign of x decides whether a place is on screen. The helpers fill the
// scene by hand, and a test then drives one event itself through Prepare, Start, Update or Finish.
class MissingPersonTest : public FreeplayTest {
protected:
    // Homicide() fetches its event from the freeplay's slots, so the events are registered here,
    // before a test body can ask for one.
    MissingPersonTest() {
        RegisterActionClasses();
        SetRunningMission(&freeplay);
        freeplay.RegisterEvents();
        // The camera looks along +x from the origin: everything at negative x is off screen.
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(1000, 1000);
        main->SetFOV(90, 90);
        main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    }
    // This body runs before the members are destroyed, so the observers go and the running mission
    // is unset while the freeplay still exists. Without the reset, the global would keep pointing
    // at a destroyed member.
    ~MissingPersonTest() override {
        freeplay.mObservers.clear();
        SetRunningMission(nullptr);
        EPrototypeManager::DestroyInstance();
    }
    // The role goes into the prototype before the person is built from it. The prototype then
    // moves into the static list; moving a unique_ptr leaves the object at its address, so the
    // pointer given to the person stays valid.
    EPerson* Person(const char16_t* name, float x, float y = 0.0f, int32_t role = EPerson::kRoleCivilian,
                    const char16_t* prototype = u"Civil Man 01") {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(prototype),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = role;
        auto* person = new EPerson(proto.get(), false);
        Prototypes().push_back(std::move(proto));
        // Persons and paths draw ids from one counter that starts at 20000, so no two of them
        // share an id within a test.
        person->mID = nextId++;
        person->mName = name;
        person->mPosition = VisVector_cl(x, y, 0, 1);
        scene->AddActor(person, false);
        return person;
    }
    // Both corners of the box are the same point, so the spot has no extent and a place taken from
    // it is exactly (x, y).
    EVirtualObject* Spot(const char16_t* name, float x, float y = 0.0f) {
        EVirtualObject* spot = scene->CreateVirtualObject();
        spot->SetName(BLWString(name));
        spot->mBoxMin = VisVector_cl(x, y, 0);
        spot->mBoxMax = VisVector_cl(x, y, 0);
        return spot;
    }
    EPath* Path(const char16_t* name, std::vector<VisVector_cl> points) {
        auto* path = new EPath();
        path->mID = nextId++;
        path->SetName(BLWString(name));
        scene->AddActor(path, false);
        EPolygon polygon;
        for (const VisVector_cl& p : points) polygon.AddPoint(p.x, p.y, p.z, false);
        path->SetPoints(polygon);
        path->Refresh(true);
        return path;
    }
    // Reaches 100000 units to each side of zero on x and y, far past the positions used here, so a
    // refused start has another cause than the area.
    template <class T>
    static void OpenArea(T& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    // Start reports its place and focus object through references; the caller gets them only by
    // passing pointers. The tests read 2 as started and 0 as refused. The preset of -1 keeps an
    // unreported place from looking like the origin.
    static int Start(EFPEvent& event, VisVector_cl* at = nullptr, EGenericObject** focus = nullptr) {
        VisVector_cl position(-1, -1, -1, 1);
        EGenericObject* object = nullptr;
        const int result = event.Start(position, object, false);
        if (at) *at = position;
        if (focus) *focus = object;
        return result;
    }
    // Entries in the list can be null, so each is checked before its type is asked.
    int CountObservers(int32_t type) const {
        return int(std::count_if(freeplay.mObservers.begin(), freeplay.mObservers.end(),
                                 [type](const auto& o) { return o && o->GetTypeId() == type; }));
    }
    // Returns the freeplay's own registered homicide, not a fresh one, because that is the object
    // a missing person's end sets going. Repeated calls give the same event and open its area
    // again.
    EFPHomicide& Homicide() {
        auto* event = dynamic_cast<EFPHomicide*>(freeplay.GetEventMember(EFPEventSlot::EFPHomicide));
        EXPECT_NE(event, nullptr);
        OpenArea(*event);
        return *event;
    }
    static std::string Narrow(const BLWString& text) { return text.ToNarrow().GetText(); }
    // Being a local static, the list lasts until the program ends, so prototypes outlive the
    // scenes whose persons were built from them.
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }

    // Declared before the freeplay, so it is built first and destroyed after it. Tests replace its
    // collision callback to make a place count as blocked.
    actiontest::FakeRouter router;
    EFreeplay freeplay;
    int32_t nextId = 20000;
};

TEST_F(MissingPersonTest, TheTemplatesAreHiddenAndAStartPlacesAPersonAtTheMarker) {
    EFPMissingPerson none;
    none.Prepare();
    OpenArea(none);
    EXPECT_EQ(Start(none), 0) << "no template on the map";

    // The template is written with a capital M and its marker without, so the match has to ignore
    // case. The marker missing08 has no template; it is still gathered, which makes two markers,
    // but must not be chosen.
    EPerson* pattern = Person(u"Missing07", -3000, 200);
    Spot(u"missing07", -3100, 250);
    Spot(u"missing08", 900, 900);
    EFPMissingPerson event;
    event.mSupervisorStart = u"ID_SUPERV_EVENT_MISSING";
    event.Prepare();
    OpenArea(event);
    EXPECT_TRUE(pattern->mHidden);
    EXPECT_TRUE(pattern->mObjectFlags & EFPMissingPerson::kHiddenFlag);
    ASSERT_EQ(event.mMarkers.size(), 2u);
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 2);
    EXPECT_FLOAT_EQ(at.x, -3100.0f) << "the marker of the template's name";
    // The template's two digits are joined on as text: 07 stays 07 and does not shrink to 7.
    EXPECT_EQ(Narrow(event.GetSupervisorStart()), "ID_SUPERV_EVENT_MISSING07") << "the characters as written";
    EPerson* missing = Actor::AsPerson(scene->FindPerson(event.mMissingPersonId));
    ASSERT_NE(missing, nullptr);
    // The missing person is a new person, not the template. It stands at the template's x of
    // -3000, while the event is announced at the marker, -3100.
    EXPECT_NE(missing, pattern);
    EXPECT_FLOAT_EQ(missing->mPosition.x, -3000.0f);
    // The draw may injure or kill, and this test does not fix it, so the check takes injured or
    // any state above it.
    EXPECT_GE(missing->mLifeState, EPerson::kInjured);
    EXPECT_TRUE(missing->mObjectFlags & EFPMissingPerson::kHiddenFlag);
    EXPECT_EQ(CountObservers(EFPObserverMissingPerson::kType), 1);
    EXPECT_EQ(Start(event), 0) << "one missing person at a time";
}

TEST_F(MissingPersonTest, ABlockedTemplateIsNeverTheMissingPersonsPlace) {
    EPerson* blocked = Person(u"missing01", -3000);
    Person(u"missing02", -5000);
    // Reports a collision only when asked about the template's own actor; position, rotation and
    // the last argument are ignored. Copies left at -5000 by earlier rounds therefore never block
    // the free place.
    router.collision = [blocked](Actor* object, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) {
        return object == blocked;
    };
    EFPMissingPerson event;
    event.Prepare();
    OpenArea(event);
    // One start could miss the blocked template by luck. With an even draw between two places,
    // eight starts in a row would do so only once in 256.
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(Start(event), 2);
        EPerson* missing = Actor::AsPerson(scene->FindPerson(event.mMissingPersonId));
        ASSERT_NE(missing, nullptr);
        EXPECT_FLOAT_EQ(missing->mPosition.x, -5000.0f) << "the free template's place";
        event.Finish(true, false);
        // Update leaves this id at -1 when it ends the event. The loop ends it through Finish
        // instead and resets the id by hand, so each round starts with no missing person on
        // record.
        event.mMissingPersonId = -1;
    }
    router.collision = [](Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t) { return true; };
    EXPECT_EQ(Start(event), 0) << "every template blocked";
}

TEST_F(MissingPersonTest, SevenInTenMissingPersonsAreInjuredWithTheirShareOfLife) {
    Person(u"missing01", -3000);
    EFPMissingPerson event;
    event.Prepare();
    OpenArea(event);
    event.mInjureFactor = 0.25f;
    // A fixed seed gives the same sequence of draws on each run, so the counts below cannot pass
    // one day and fail the next.
    os::srand(2024);
    int injured = 0, dead = 0;
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(Start(event), 2);
        EPerson* missing = Actor::AsPerson(scene->FindPerson(event.mMissingPersonId));
        ASSERT_NE(missing, nullptr);
        // Struck dead, its life is gone; the person's next step lays it down dead.
        if (missing->mLife <= EPerson::kDeadLife) {
            ++dead;
        } else {
            ++injured;
            EXPECT_EQ(missing->mLifeState, EPerson::kInjured);
            // The factor is a share of the maximum life, not of the current one: a maximum of 100
            // would leave 25.
            EXPECT_FLOAT_EQ(missing->mLife, 0.25f * missing->mMaxLife);
        }
        event.Finish(true, false);
        event.mMissingPersonId = -1;
        // Taken out so that 300 persons do not pile up at one place. It comes last in the round
        // because the checks above still read the person.
        scene->RemoveActor(missing);
    }
    // Seven in ten of 300 is 210. The bounds allow 181 to 239, which is 29 either way and more
    // than three standard deviations of about 8, yet narrow enough to tell 0.7 from 0.5 or 0.9.
    EXPECT_GT(injured, 180);
    EXPECT_LT(injured, 240);
    EXPECT_EQ(injured + dead, 300);
}

TEST_F(MissingPersonTest, TheMissingPersonsOutcomes) {
    enum Outcome { kTakenAway, kDeadUnexamined, kDeadExamined };
    for (Outcome outcome : {kTakenAway, kDeadUnexamined, kDeadExamined}) {
        Person(u"missing01", -3000);
        // The passer-by and the spot matter only to the third outcome, where the homicide needs a
        // murderer and a place for him to go. The other two outcomes leave them idle.
        Person(u"passer-by", -3500);
        Spot(u"homicide_spot", -4000);
        EFPMissingPerson event;
        event.Prepare();
        OpenArea(event);
        // Called for its side effect: it opens the area of the registered homicide before the
        // missing person's end can start it.
        Homicide();
        ASSERT_EQ(Start(event), 2);
        EPerson* missing = Actor::AsPerson(scene->FindPerson(event.mMissingPersonId));
        ASSERT_NE(missing, nullptr);
        const int32_t missingId = missing->GetID();
        if (outcome == kTakenAway) {
            // A missing person who is no longer in the scene counts as brought away, so a single
            // Update ends the event as a success.
            scene->RemoveActor(missing);
            event.Update();
            EXPECT_EQ(CountFinished(true), 1);
        } else {
            missing->KillByAttacker(0, nullptr);
            // No person steps run in this test, so the dead state is set by hand. The actions are
            // cleared next, so that the first action found later is one the event itself gave.
            missing->mLifeState = EPerson::kDead;
            missing->ClearActions();
            event.Update();
            // Death alone does not end the event. The first Update after it only starts the
            // countdown, which leaves time for the body to be examined.
            EXPECT_TRUE(event.IsRunning());
            EXPECT_GT(event.mDeathCountdown, 0.0f) << "armed at 0.9 x the wait";
            if (outcome == kDeadUnexamined) {
                // Zeroing the countdown stands for the wait running out. The next Update fails the
                // event and gives the body an action that removes it.
                event.mDeathCountdown = 0.0f;
                event.Update();
                EXPECT_EQ(CountFinished(false), 1);
                ASSERT_NE(missing->mActions->GetFirst(), nullptr);
                EXPECT_STREQ(missing->mActions->GetFirst()->GetName(), "EActionDeleteOwner");
            } else {
                // Marks the body as examined while the countdown still runs. The event then
                // succeeds, renames the person to victim and hands the id to the homicide, so the
                // same body carries over.
                missing->mTreated = 1;
                event.Update();
                EXPECT_EQ(CountFinished(true), 1);
                EXPECT_EQ(Narrow(missing->GetName()), "victim");
                EFPHomicide& homicide = Homicide();
                EXPECT_TRUE(homicide.IsRunning()) << "the murder begins";
                EXPECT_EQ(homicide.mVictimId, missingId);
                // The entry carries the homicide's sequence number, not that of the event that has
                // just ended.
                EXPECT_TRUE(freeplayDisplay.Has("entry ID_FREEPLAYGILDRA_EVENT_MURDER_VICTIM -1 " +
                                                std::to_string(homicide.GetSequenceNumber())));
            }
        }
        EXPECT_FALSE(event.IsRunning());
        EXPECT_EQ(event.mMissingPersonId, -1);
        EXPECT_EQ(CountObservers(EFPObserverMissingPerson::kType), 0);
        // Each round expects exactly one finished event, so the log, the observers and the scene
        // are emptied before the next outcome is set up.
        freeplayDisplay.log.clear();
        freeplay.mObservers.clear();
        scene->Clear();
    }
}

TEST_F(MissingPersonTest, TheMurdererIsAPasserByWhoWalksToTheNearestSpot) {
    EPerson* victim = Person(u"victim", -3000);
    victim->KillByAttacker(0, nullptr);
    EPerson* passer = Person(u"walker", -6000);
    // An animal stands close by as a second candidate; the check on the murderer's id shows that
    // it is passed over for the civilian.
    Person(u"dog", -6100, 0, EPerson::kRoleAnimal);
    // From the walker at -6000 the near spot is 200 units away and the far one 10000. One name has
    // a capital H, yet both are gathered.
    Spot(u"homicide_far", 4000);
    EVirtualObject* near = Spot(u"Homicide_near", -5800);
    EFPHomicide& event = Homicide();
    event.Prepare();
    OpenArea(event);
    EXPECT_EQ(event.mSpots.size(), 2u);
    // A homicide cannot pick its own victim. Start refuses while the id is unset, and the refusal
    // leaves the event fit to start once an id is given.
    EXPECT_EQ(Start(event), 0) << "no victim named yet";
    event.mVictimId = victim->GetID();
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 2);
    EXPECT_EQ(event.mMurdererId, passer->GetID());
    EXPECT_FLOAT_EQ(at.x, -3000.0f) << "announced at the victim";
    // The start turns the civilian into a gangster and writes the event's sequence number into the
    // first saved integer, which ties the person to this event.
    EXPECT_EQ(passer->GetRoleType(), EPerson::kRoleGangster);
    EXPECT_EQ(passer->mHideEscapeIcon, 1);
    EXPECT_EQ(passer->mSavedInts[0], event.GetSequenceNumber());
    EXPECT_EQ(CountObservers(EFPObserverHomicide::kTypeId), 1);
    std::vector<std::string> names;
    // Collects the names of the queued actions in order; the tag has to stand behind all the
    // others.
    for (auto* n = passer->mActions->GetHead(); n; n = n->next) names.push_back(n->value->GetName());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "EActionTag");
    (void)near;

    // A murderer gone from the scene ends the event as a success. The victim's id falls back to
    // -1, so another start needs a new victim named first.
    scene->RemoveActor(passer);
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    EXPECT_EQ(event.mVictimId, -1);
}

// LoadParameters still returns true and takes over the attractor radius; only the Enabled value
// has no effect, whether it is 1 or 0.
TEST_F(MissingPersonTest, TheHomicideStaysDisabledWhateverItsFileSays) {
    for (const char* enabled : {"1", "0"}) {
        const std::string xml =
            std::string("<e><Enabled value=\"") + enabled +
            R"("/><AverageFrequency value="2"/><Worth value="5"/><AttractorRadius value="300"/></e>)";
        BLXmlDocument doc;
        ASSERT_TRUE(doc.Parse(xml.data(), xml.size()));
        EFPHomicide event;
        EXPECT_TRUE(event.LoadParameters(doc.RootElement(), true));
        EXPECT_FALSE(event.IsEnabled()) << enabled;
        EXPECT_FLOAT_EQ(event.mAttractorRadius, 300.0f) << "taken as read";
    }
}

TEST_F(MissingPersonTest, TheCloudContaminatesByMapTypeAndIsAnnouncedAtThePathsSecondPoint) {
    // The cloud is made from this particle prototype, so it has to be in the manager before Start.
    // The fixture's destructor destroys the manager, so the prototype does not carry over to
    // another test.
    ASSERT_NE(GetPrototypeManager()->CreatePrototype(0, u"Particles",
                                                     BLWString(EFPRadioactiveCloud::kCloudPrototype)),
              nullptr);
    struct Case {
        int32_t mapType;
        int32_t kind;
        bool onePoint;
        float announcedX;
    };
    // Map type 2 gives contamination kind 2, types 1 and 3 give kind 0. A path of three points is
    // announced at its second, x = 500; a path with a single point falls back to that one, x =
    // -700.
    const Case cases[] = {{1, 0, false, 500.0f}, {2, 2, false, 500.0f}, {3, 0, true, -700.0f}};
    for (const Case& c : cases) {
        EPath* path = c.onePoint ? Path(u"Radioactive1", {VisVector_cl(-700, 0, 0)})
                                 : Path(u"radioactive_a", {VisVector_cl(-900, 0, 0), VisVector_cl(500, 0, 0),
                                                           VisVector_cl(900, 0, 0)});
        // A path whose name does not begin with the radioactive prefix; Prepare must leave it out,
        // so that mPaths holds one id.
        Path(u"walkers", {VisVector_cl(0, 0, 0), VisVector_cl(10, 0, 0)});
        EFPRadioactiveCloud event;
        event.Prepare();
        OpenArea(event);
        ASSERT_EQ(event.mPaths, std::vector<int32_t>{path->GetID()});
        event.mMapType = c.mapType;
        event.mContaminationRadius = 1234.0f;
        VisVector_cl at;
        EGenericObject* cloud = nullptr;
        ASSERT_EQ(Start(event, &at, &cloud), 2) << c.mapType;
        ASSERT_NE(cloud, nullptr);
        EXPECT_EQ(cloud->mContaminationKind, c.kind) << c.mapType;
        EXPECT_FLOAT_EQ(cloud->mContaminationRadius, 1234.0f);
        if (!c.onePoint) EXPECT_EQ(cloud->mPath, path);
        EXPECT_EQ(cloud->mTerrainClass, 8);
        EXPECT_EQ(cloud->mSavedInts[0], event.GetSequenceNumber());
        EXPECT_EQ(cloud->mObserverType, 27);
        EXPECT_FLOAT_EQ(at.x, c.announcedX) << c.mapType;
        EXPECT_EQ(Start(event), 0) << "one cloud at a time";

        EPerson* contaminated = Person(u"walker", 100);
        // The sequence number alone makes the walker one of the event's persons; he is never
        // actually contaminated here. The event ends only when the cloud is gone and no such
        // person is left, so removing the cloud first must not finish it.
        contaminated->mSavedInts[0] = event.GetSequenceNumber();
        scene->RemoveActor(cloud);
        event.Update();
        EXPECT_TRUE(event.IsRunning()) << "a person of the event is left";
        scene->RemoveActor(contaminated);
        event.Update();
        EXPECT_FALSE(event.IsRunning());
        EXPECT_EQ(CountFinished(true), 1);
        EXPECT_EQ(CountObservers(27), 0);
        freeplayDisplay.log.clear();
        scene->Clear();
    }
}

TEST_F(MissingPersonTest, TheCadaverGroupNumberIsReadFromTwoCharacters) {
    struct Case {
        const char16_t* name;
        int32_t number;
    };
    // Reading starts at index 7, just past "cadaver", and takes at most two characters. So 12b
    // gives 12, 1x stops at 1, a leading space is skipped, a minus sign counts, and a name with no
    // number there gives 0.
    const Case cases[] = {{u"cadaver01", 1}, {u"Cadaver12b", 12}, {u"cadaver7", 7},  {u"cadaverx1", 0},
                          {u"cadaver", 0},   {u"cadaver-3", -3},  {u"cadaver 4", 4}, {u"cadaver1x", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(fpcommon::ReadTwoCharacterNumber(BLWString(c.name), 7), c.number)
            << BLWString(c.name).ToNarrow().GetText();

    Person(u"cadaver01", -3000, 0, EPerson::kRoleAnimal);
    Person(u"cadaver01", -3100, 0, EPerson::kRoleAnimal);
    Person(u"CADAVER02", -5000, 0, EPerson::kRoleAnimal);
    EPerson* negative = Person(u"cadaver-1", -6000, 0, EPerson::kRoleAnimal);
    EFPAnimalCadaver event;
    event.Prepare();
    // Groups are keyed by the number in the name: two persons share 1, and the one in capitals
    // falls into 2. The size is checked first because indexing a map adds a missing key.
    ASSERT_EQ(event.mGroups.size(), 2u);
    EXPECT_EQ(event.mGroups[1].size(), 2u);
    EXPECT_EQ(event.mGroups[2].size(), 1u);
    EXPECT_FALSE(negative->mHidden) << "a negative number leaves the person out";
}

TEST_F(MissingPersonTest, TheCarcassesAreLaidOutDeadAndContaminatingOffTheScreen) {
    Person(u"cadaver01", 2000, 0, EPerson::kRoleAnimal); // in front of the camera
    Person(u"cadaver02", -3000, 0, EPerson::kRoleAnimal);
    Person(u"cadaver02", -3200, 0, EPerson::kRoleAnimal);
    EFPAnimalCadaver event;
    event.Prepare();
    OpenArea(event);
    event.mContamRange = 700.0f;
    // Several seeds, because a single draw could land on group 2 even if the group on the screen
    // were allowed.
    for (unsigned seed : {3u, 8u, 21u}) {
        os::srand(seed);
        VisVector_cl at;
        ASSERT_EQ(Start(event, &at), 2);
        EXPECT_EQ(event.mChosenGroup, 2) << "the group on the screen is never chosen";
        EXPECT_FLOAT_EQ(at.x, -3000.0f) << "the first carcass of the group";
        event.Finish(true, false);
        freeplay.mObservers.clear();
    }
    int carcasses = 0;
    for (auto& node : scene->mPersons) {
        EPerson* p = Actor::AsPerson(node.GetValue());
        // Leaves out persons without an event's number and the hidden templates, so only laid-out
        // carcasses are counted. Finish does not remove them: three starts with two each make the
        // six expected below.
        if (!p || p->mSavedInts[0] < 0 || p->mHidden) continue;
        ++carcasses;
        EXPECT_FLOAT_EQ(p->mLife, EPerson::kDeadLife) << "struck dead";
        EXPECT_TRUE(p->IsContaminated());
        EXPECT_TRUE(p->mObjectFlags & 0x20);
        EXPECT_EQ(p->mContaminationKind, 1);
        EXPECT_FLOAT_EQ(p->mContaminationRadius, 700.0f);
    }
    EXPECT_EQ(carcasses, 6) << "two carcasses a start";
}

TEST_F(MissingPersonTest, ACadaverVictimWhoDiesFailsTheEventAtOnce) {
    for (bool dies : {true, false}) {
        Person(u"cadaver01", -3000, 0, EPerson::kRoleAnimal);
        EFPAnimalCadaver event;
        event.Prepare();
        OpenArea(event);
        ASSERT_EQ(Start(event), 2);
        EXPECT_EQ(CountObservers(39), 1);
        EPerson* passer = Person(u"walker", -2900);
        // The walker arrives after the start and is tied to the event by its number. The carcass
        // is dead too, but an animal's death must not count as a victim's.
        passer->mSavedInts[0] = event.GetSequenceNumber();
        passer->Contaminate(1);
        event.Update();
        EXPECT_TRUE(event.IsRunning()) << "contaminated, nobody dead but the animals";
        if (dies) {
            passer->KillByAttacker(0, nullptr);
            passer->mLifeState = EPerson::kDead;
            event.Update();
            EXPECT_FALSE(event.IsRunning()) << "no countdown";
            EXPECT_EQ(CountFinished(false), 1);
        } else {
            // The carcass is contaminated as well as the walker, so every person in the scene is
            // cleaned before the event is expected to succeed.
            for (auto& node : scene->mPersons)
                if (EPerson* p = Actor::AsPerson(node.GetValue()); p && p->IsContaminated())
                    p->Decontaminate(1);
            event.Update();
            EXPECT_FALSE(event.IsRunning());
            EXPECT_EQ(CountFinished(true), 1);
        }
        freeplayDisplay.log.clear();
        freeplay.mObservers.clear();
        scene->Clear();
    }
}

TEST_F(MissingPersonTest, TheSavedFormsCarryTheirListsAndGroups) {
    EPerson* pattern = Person(u"missing01", -3000);
    EFPMissingPerson missing;
    missing.mMissingPersonId = 71;
    missing.mInjureFactor = 0.4f;
    missing.mSupervisorText = u"ID_SUPERV_X03";
    // No person has the id 88888. It does not come back after loading, while the id of the person
    // in the scene does.
    missing.mTemplates = {pattern->GetID(), 88888};
    missing.mMarkers = {};
    EFPMissingPerson missingRead;
    ASSERT_TRUE(LoadWith(SaveWith([&](EArchive& a) { return missing.SerializeTo(a); }),
                         [&](EArchive& a) { return missingRead.SerializeFrom(a); }));
    EXPECT_EQ(missingRead.mMissingPersonId, 71);
    EXPECT_FLOAT_EQ(missingRead.mInjureFactor, 0.4f);
    EXPECT_EQ(Narrow(missingRead.mSupervisorText), "ID_SUPERV_X03");
    EXPECT_EQ(missingRead.mTemplates, std::vector<int32_t>{pattern->GetID()});

    EFPAnimalCadaver cadaver;
    cadaver.mChosenGroup = 4;
    cadaver.mContamRange = -50.0f; // a negative range is kept as read
    // These ids belong to nobody in the scene, yet they are expected back unchanged, unlike the
    // missing person's templates.
    cadaver.mGroups[2] = {5, 6};
    cadaver.mGroups[4] = {7};
    cadaver.mMapType = 2;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return cadaver.SerializeTo(a); });
    EFPAnimalCadaver cadaverRead;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return cadaverRead.SerializeFrom(a); }));
    EXPECT_EQ(cadaverRead.mChosenGroup, 4);
    EXPECT_FLOAT_EQ(cadaverRead.mContamRange, -50.0f);
    EXPECT_EQ(cadaverRead.mGroups, cadaver.mGroups);
    EXPECT_EQ(cadaverRead.mMapType, 2);
    // The group count stands after the chosen group and the range, past the base.
    std::vector<uint8_t> huge = body;
    // From the end: MapType, group 4 (number, count, one id), group 2 (number, count, two ids).
    const size_t countAt = huge.size() - 4 - 12 - 16 - 4;
    // Sets the highest byte of the count. Read low byte first, 2 becomes 0x7f000002, over two
    // billion groups, and loading has to refuse it.
    huge[countAt + 3] = 0x7f;
    EFPAnimalCadaver refused;
    EXPECT_FALSE(LoadWith(huge, [&](EArchive& a) { return refused.SerializeFrom(a); }));

    EFPRadioactiveCloud cloud;
    // Neither id belongs to an actor in the scene; both are still restored as saved.
    cloud.mPathId = 3;
    cloud.mCloudId = 4;
    cloud.mContaminationRadius = 99.0f;
    cloud.mMapType = 3;
    EFPRadioactiveCloud cloudRead;
    ASSERT_TRUE(LoadWith(SaveWith([&](EArchive& a) { return cloud.SerializeTo(a); }),
                         [&](EArchive& a) { return cloudRead.SerializeFrom(a); }));
    EXPECT_EQ(cloudRead.mPathId, 3);
    EXPECT_EQ(cloudRead.mCloudId, 4);
    EXPECT_FLOAT_EQ(cloudRead.mContaminationRadius, 99.0f);
    EXPECT_EQ(cloudRead.mMapType, 3);
}

} // namespace
