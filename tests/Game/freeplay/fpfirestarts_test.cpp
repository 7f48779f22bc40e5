// The fire starts: which objects may catch fire, the single pick of a fire object, the
// texts by variant and map type, the blocked key, the cigarette's search square and the
// fire watch's result.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/events/EFPFireStarts.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scenegrid.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// The text is copied into a std::string before the temporary from ToNarrow goes away. The tests
// can then compare by content and collect the texts in sets.
std::string FireStartsTestNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// Fixture for events that light one existing fire object. Object and Person fill the map, Start
// runs an event on it, and the tests then read the state of the fires directly. Events here are
// mostly thrown away without Finish, so a test that starts again on the same object first clears
// the burning flags of both the fire and the object.
class FireStartTest : public FreeplayTest {
protected:
    FireStartTest() { SetRunningMission(&freeplay); }
    ~FireStartTest() override { SetRunningMission(nullptr); }
    void TearDown() override {
        // The grid keeps no owner: take the objects out before the scene deletes them.
        for (EGenericObject* o : gridded) scene->GetGrid().RemoveActor(o, true);
    }

    // An object of the kind at (x, y) with fires fire objects (active, outside).
    EGenericObject* Object(float x, float y, int fires = 1, uint32_t kind = kActorObject) {
        auto* o = new EGenericObject(kind);
        o->mID = nextId++;
        o->mPosition = VisVector_cl(x, y, 0, 1);
        o->mBoundsCentre = o->mPosition;
        // A small box: the grid files the object in the cells it covers.
        o->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
        o->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
        scene->AddActor(o, false);
        scene->GetGrid().AddActor(o);
        gridded.push_back(o);
        // The fires join the scene and the object's list but not the grid, so gridded holds
        // nothing but the objects themselves. With fires = 0 the object has nothing to light.
        for (int i = 0; i < fires; ++i) {
            auto* fire = new EFireObject();
            fire->mID = nextId++;
            fire->mPosition = o->mPosition;
            fire->mParent = o;
            scene->AddActor(fire, false);
            o->mFireChildren.push_back(fire);
        }
        return o;
    }
    EPerson* Person(float x, float y, int gender = 0) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        // Role and gender are set before the person is built from the prototype. The default
        // gender 0 is the one for which the cigarette tests get a fire.
        proto->mRole = EPerson::kRoleCivilian;
        proto->mGender = gender;
        auto* person = new EPerson(proto.get(), false);
        // Moving the unique_ptr leaves the prototype at the same address, so the pointer given to
        // the person above stays good.
        Prototypes().push_back(std::move(proto));
        person->mID = nextId++;
        person->mPosition = VisVector_cl(x, y, 0, 1);
        person->mBoundsCentre = person->mPosition;
        scene->AddActor(person, false);
        return person;
    }
    // The object must leave gridded as well, or TearDown would pass a removed object to the grid.
    // Its fires were not put into the grid and need no step here.
    void Drop(EGenericObject* o) {
        scene->GetGrid().RemoveActor(o, true);
        gridded.erase(std::remove(gridded.begin(), gridded.end(), o), gridded.end());
        scene->RemoveActor(o);
    }
    static void OpenArea(EFPEvent& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        // A static list lives until the program ends, so the prototypes outlast the persons of
        // each test's scene. It grows by one for each person created.
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }
    // Returns 2 for a started event and 0 for a refused one in these tests, and passes the place
    // on through at. The check on focus does not stop the run, so the caller still gets the
    // result.
    static int Start(EFPEvent& event, VisVector_cl* at = nullptr) {
        VisVector_cl position(0, 0, 0, 1);
        EGenericObject* focus = nullptr;
        const int result = event.Start(position, focus, false);
        EXPECT_EQ(focus, nullptr);
        if (at) *at = position;
        return result;
    }

    EFreeplay freeplay;
    int32_t nextId = 100;
    std::vector<EGenericObject*> gridded;
};

TEST_F(FireStartTest, ARandomFireLightsOneFireObjectAndTagsItWithTheEventsNumber) {
    EFPRandomFire event;
    OpenArea(event);
    EXPECT_TRUE(event.mKeyIncludesDisplayName);
    EXPECT_EQ(Start(event), 0) << "nothing on the map";

    // The number is set after the refused start above, so the expected 12 does not depend on
    // whether a refusal uses one up.
    freeplay.mNextEventNumber = 12;
    EGenericObject* house = Object(300.0f, 40.0f, 1, kActorHouse);
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 2);
    EFireObject* fire = house->mFireChildren[0];
    EXPECT_TRUE(fire->IsBurning());
    EXPECT_EQ(fire->mIncidentTag, 12);
    EXPECT_TRUE(event.IsRunning());
    EXPECT_EQ(event.GetSequenceNumber(), 12);
    EXPECT_FLOAT_EQ(at.x, 300.0f);
    EXPECT_FLOAT_EQ(at.y, 40.0f);
    // The count is asked for by event number, which works because the fire was tagged with the
    // same 12.
    EXPECT_EQ(freeplay.GetBurningFireCount(12), 1);
}

TEST_F(FireStartTest, OnlyUnburntObjectsOfTheClasssKindsWithAFireObjectQualify) {
    struct Case {
        const char* what;
        uint32_t kind;
        int fires;
        std::function<void(EGenericObject*)> change;
        bool random, noHouses;
    };
    // The last two columns say whether EFPRandomFire and EFPRandomFireNoHouses start. The first
    // two rows qualify, and the house separates the two classes. Each further row is a plain
    // object with one thing changed, so a refusal points to that one condition.
    const Case cases[] = {
        {"object", kActorObject, 1, [](EGenericObject*) {}, true, true},
        {"house", kActorHouse, 1, [](EGenericObject*) {}, true, false},
        {"no fire object", kActorObject, 0, [](EGenericObject*) {}, false, false},
        {"burning", kActorObject, 1, [](EGenericObject* o) { o->mBurning = true; }, false, false},
        {"wreck", kActorObject, 1, [](EGenericObject* o) { o->mBurnState = EGenericObject::kBurnFull; },
         false, false},
        {"outside the area", kActorObject, 1, [](EGenericObject* o) { o->mPosition.x = 500000; }, false,
         false},
        {"fire never switched on", kActorObject, 1,
         [](EGenericObject* o) { o->mFireChildren[0]->mActive = false; }, false, false},
        {"fire inside", kActorObject, 1, [](EGenericObject* o) { o->mFireChildren[0]->mInHouse = true; },
         false, false},
        {"hidden (a bomb waiting for its bomber)", kActorObject, 1,
         [](EGenericObject* o) { o->mHidden = true; }, false, false},
    };
    for (const Case& c : cases) {
        EGenericObject* o = Object(0.0f, 0.0f, c.fires, c.kind);
        c.change(o);
        EFPRandomFire random;
        EFPRandomFireNoHouses noHouses;
        OpenArea(random);
        OpenArea(noHouses);
        EXPECT_EQ(Start(random), c.random ? 2 : 0) << c.what;
        // The first event may have lit the object, which would make the second refuse it. Its
        // flags are therefore cleared, but the "burning" case gets its flag back, as it would
        // otherwise qualify.
        for (EFireObject* f : o->mFireChildren) f->mBurning = false;
        o->mBurning = c.what == std::string("burning");
        EXPECT_EQ(Start(noHouses), c.noHouses ? 2 : 0) << c.what;
        Drop(o);
    }
}

TEST_F(FireStartTest, AnUnusableFireObjectPickedAtRandomIsNotRetried) {
    EGenericObject* o = Object(0.0f, 0.0f, 2);
    o->mFireChildren[0]->mActive = false;
    int started = 0, refused = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        EFPRandomFireNoHouses event;
        OpenArea(event);
        // One candidate consumes the first draw, the fire object's slot is the second.
        os::srand(seed);
        // Replays the draws that Start will make: the first is thrown away and the second, modulo
        // 2, gives the slot. An even number means slot 0, which is switched off, so Start must
        // return 0 and not turn to slot 1.
        os::rand();
        const bool firstSlot = os::rand() % 2 == 0;
        // Seeding again with the same value takes the sequence back to its beginning, so the event
        // gets the two draws just looked at.
        os::srand(seed);
        const int result = Start(event);
        EXPECT_EQ(result, firstSlot ? 0 : 2) << seed;
        (result ? started : refused)++;
        // Fire, tag and object go back to their unlit state, so that each seed meets the same map.
        for (EFireObject* f : o->mFireChildren) {
            f->mBurning = false;
            f->mIncidentTag = -1;
        }
        o->mBurning = false;
    }
    // Both outcomes have to occur among the 40 seeds, or the loop would have tested just one slot.
    EXPECT_GT(started, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(FireStartTest, TheVariantFollowsTheDrawAndTheMapType) {
    struct Case {
        int mapType;
        std::set<std::string> texts;
    };
    // One text is common to all map types and the second depends on the type. Types 0 and 5 share
    // the same one, so it also serves types without a text of their own.
    const Case cases[] = {
        {1, {"ID_FREEPLAY_EVENT_RANDOMFIRE_UNKNOWN", "ID_FREEPLAY_EVENT_HEAT_DRY"}},
        {2, {"ID_FREEPLAY_EVENT_RANDOMFIRE_UNKNOWN", "ID_FREEPLAY_EVENT_OPEN_FIRE"}},
        {0, {"ID_FREEPLAY_EVENT_RANDOMFIRE_UNKNOWN", "ID_FREEPLAY_EVENT_RANDOMFIRE"}},
        {5, {"ID_FREEPLAY_EVENT_RANDOMFIRE_UNKNOWN", "ID_FREEPLAY_EVENT_RANDOMFIRE"}},
    };
    EGenericObject* o = Object(0.0f, 0.0f);
    for (const Case& c : cases) {
        std::set<std::string> seen;
        for (unsigned seed = 1; seed <= 30; ++seed) {
            EFPRandomFire event;
            OpenArea(event);
            event.mMapType = c.mapType;
            os::srand(seed);
            ASSERT_EQ(Start(event), 2);
            seen.insert(FireStartsTestNarrow(event.GetDisplayName()));
            if (FireStartsTestNarrow(event.GetDisplayName()) == "ID_FREEPLAY_EVENT_HEAT_DRY")
                EXPECT_EQ(FireStartsTestNarrow(event.GetSupervisorStart()), "ID_SUPERV_EVENT34");
            o->mFireChildren[0]->mBurning = false;
            o->mBurning = false;
        }
        // Comparing whole sets checks two things: both texts came up within 30 seeds, and no other
        // text did.
        EXPECT_EQ(seen, c.texts) << c.mapType;
    }
    std::set<std::string> threes, fours;
    for (int i = 0; i < 60; ++i) {
        EFPRandomFireNoHouses noHouses;
        EFPEventCigaretteNoHouses cigarette;
        OpenArea(noHouses);
        OpenArea(cigarette);
        ASSERT_EQ(Start(noHouses), 2);
        threes.insert(FireStartsTestNarrow(noHouses.GetDisplayName()));
        o->mFireChildren[0]->mBurning = false;
        o->mBurning = false;
    }
    EXPECT_EQ(threes,
              (std::set<std::string>{"ID_FREEPLAY_EVENT_RANDOMFIRE_UNKNOWN",
                                     "ID_FREEPLAY_EVENT_AUTO_IGNITION", "ID_FREEPLAY_EVENT_OPEN_FIRE"}));
    // The person is added only now, because the cigarette needs someone near the object, while the
    // random fires above started without anybody.
    Person(0.0f, 0.0f);
    for (int i = 0; i < 80; ++i) {
        EFPEventCigaretteNoHouses cigarette;
        OpenArea(cigarette);
        ASSERT_EQ(Start(cigarette), 2);
        // Text and supervisor line are joined before they are collected. Four variants must give
        // exactly four strings; a mixed-up pair would add a fifth.
        fours.insert(FireStartsTestNarrow(cigarette.GetDisplayName()) + " " +
                     FireStartsTestNarrow(cigarette.GetSupervisorStart()));
        o->mFireChildren[0]->mBurning = false;
        o->mBurning = false;
    }
    EXPECT_EQ(fours, (std::set<std::string>{"ID_FREEPLAY_EVENT_CIGARETTE ID_SUPERV_EVENT28",
                                            "ID_FREEPLAY_EVENT_FLAMMABLE_LIQUID ID_SUPERV_EVENT29",
                                            "ID_FREEPLAY_EVENT_FIREWORKS ID_SUPERV_EVENT30",
                                            "ID_FREEPLAY_EVENT_ELECTRIC_DEFECT ID_SUPERV_EVENT31"}));
}

TEST_F(FireStartTest, ABlockedKeyRefusesTheStartButKeepsTheNewText) {
    Object(0.0f, 0.0f);
    EFPRandomFire event;
    OpenArea(event);
    event.mMapType = 1;
    // A key is the class name followed by the display text. The first entry is in small letters
    // and must still match. On map type 1 these are the two possible texts, so the event is
    // refused whichever it draws.
    freeplay.mRecentEvents = {BLWString(u"efprandomfireID_FREEPLAY_EVENT_RANDOMFIRE_UNKNOWN"),
                              BLWString(u"EFPRandomFireID_FREEPLAY_EVENT_HEAT_DRY")};
    for (unsigned seed = 1; seed <= 10; ++seed) {
        os::srand(seed);
        EXPECT_EQ(Start(event), 0);
        // Map type 1 does not produce this text, so the check shows that the new variant stays in
        // place although the start was refused.
        EXPECT_NE(FireStartsTestNarrow(event.GetDisplayName()), "ID_FREEPLAY_EVENT_RANDOMFIRE");
        EXPECT_FALSE(event.IsRunning());
    }
}

TEST_F(FireStartTest, ACigaretteSearchesASquareAroundAPersonOfPlainGender) {
    EFPEventCigarette event;
    OpenArea(event);
    EXPECT_FLOAT_EQ(event.mMaxDropDistance, 2500.0f);
    // The square reaches from -1000 to 1000 on both axes around the person at the origin. The
    // corner at (999, 999) is about 1413 away in a straight line but inside on each axis.
    event.mMaxDropDistance = 1000.0f;
    Person(0.0f, 0.0f);
    // Within the square but farther than the drop distance in a straight line.
    EGenericObject* corner = Object(999.0f, 999.0f);
    // Beyond the square on one axis each, in the neighbouring grid cells.
    EGenericObject* right = Object(1001.0f, 0.0f);
    EGenericObject* below = Object(0.0f, -1001.0f);
    EGenericObject* far = Object(1600.0f, 1600.0f);
    for (unsigned seed = 1; seed <= 30; ++seed) {
        os::srand(seed);
        ASSERT_EQ(Start(event), 2) << seed;
        EXPECT_TRUE(corner->mFireChildren[0]->IsBurning());
        for (EGenericObject* o : {right, below, far}) EXPECT_FALSE(o->mFireChildren[0]->IsBurning()) << seed;
        // Unlike most tests here, one event is started again and again, so it is finished before
        // the flags of the corner object are cleared.
        event.Finish(true, false);
        corner->mFireChildren[0]->mBurning = false;
        corner->mBurning = false;
    }

    event.mMaxDropDistance = -5.0f;
    // The corner object is still there and not burning, so the refusal comes from the distance
    // alone.
    EXPECT_EQ(Start(event), 0) << "a negative distance leaves no square";
    event.mMaxDropDistance = 1000.0f;
    Drop(corner);
    EXPECT_EQ(Start(event), 0) << "no target near the person";

    EFPEventCigarette genders;
    OpenArea(genders);
    // With 100 the first person at the origin reaches none of the remaining objects. The new
    // object is 50 from the second person, so that person's gender is the one thing that can
    // prevent the fire.
    genders.mMaxDropDistance = 100.0f;
    Person(5000.0f, 0.0f, 2);
    Object(5050.0f, 0.0f);
    EXPECT_EQ(Start(genders), 0) << "a person of another gender drops nothing";
}

TEST(FPFireStarts, ParametersReadMapTypeAndTheDropDistanceAsWritten) {
    // One document serves three classes. EFPRandomFire loads it fully although it also holds
    // MaxDropDistance, so a key for another class does no harm.
    BLXmlDocument doc;
    const std::string xml = R"(<E><Enabled value="1"/><AverageFrequency value="2"/><Worth value="5"/>
        <MaxDropDistance value="40"/><MapType value="2"/></E>)";
    ASSERT_TRUE(doc.Parse(xml.data(), xml.size()));
    EFPEventCigaretteNoHouses cigarette;
    EXPECT_TRUE(cigarette.LoadParameters(doc.RootElement(), true));
    EXPECT_FLOAT_EQ(cigarette.mMaxDropDistance, 40.0f) << "no metre conversion";
    // A null element makes loading report false, but it does not keep the 40 read before: the
    // value goes back to 50.
    EXPECT_FALSE(cigarette.LoadParameters(nullptr, true));
    EXPECT_FLOAT_EQ(cigarette.mMaxDropDistance, 50.0f) << "the file's default";
    EFPRandomFire random;
    EXPECT_TRUE(random.LoadParameters(doc.RootElement(), true));
    EXPECT_EQ(random.mMapType, 2);
    EXPECT_FALSE(random.LoadParameters(nullptr, true)) << "MapType is required";
    EFPRandomFireNoHouses noHouses;
    EXPECT_TRUE(noHouses.LoadParameters(doc.RootElement(), true));
}

TEST_F(FireStartTest, TheFireWatchFailsOnlyWhenEveryTaggedFireBurntDown) {
    struct Case {
        const char* what;
        bool burning;
        float fuel;
        bool running;
        int result; // -1 still running, else the booked outcome
    };
    // In the two finished cases the remaining fuel decides: 0 books a failure, 0.4 a success. In
    // the first case the event keeps running and no outcome is checked.
    const Case cases[] = {
        {"still burning", true, 0.5f, true, -1},
        {"burnt down", false, 0.0f, false, 0},
        {"put out partly burnt", false, 0.4f, false, 1},
    };
    for (const Case& c : cases) {
        EGenericObject* o = Object(0.0f, 0.0f);
        EFPRandomFire event;
        OpenArea(event);
        ASSERT_EQ(Start(event), 2);
        // Fire spreading from it carries no tag and keeps nothing alive.
        EGenericObject* spread = Object(10.0f, 0.0f);
        // This fire burns in all three cases, so the two that end show that the event does not
        // wait for it.
        spread->mFireChildren[0]->mBurning = true;
        EFireObject* fire = o->mFireChildren[0];
        // The state is written straight into the fire between Start and Update. The start has just
        // lit a fire, so the first Update makes a new count and sees these values.
        fire->mBurning = c.burning;
        fire->mFuel = c.fuel;
        // Both are emptied just before Update, so the single outcome counted below was booked by
        // this round.
        FreeplayPendingCalls().clear();
        freeplayDisplay.log.clear();
        event.Update();
        EXPECT_EQ(event.IsRunning(), c.running) << c.what;
        if (c.result >= 0) EXPECT_EQ(CountFinished(c.result == 1), 1) << c.what;
        Drop(o);
        Drop(spread);
    }
}

} // namespace

namespace {

TEST_F(FireStartTest, TheFireTallyIsCountedAgainOnlyAfterFiveSecondsOrANewFire) {
    EGenericObject* o = Object(0.0f, 0.0f);
    EFPRandomFire event;
    OpenArea(event);
    ASSERT_EQ(Start(event), 2);
    const int32_t number = event.GetSequenceNumber();
    // This Update takes the first count, with the fire burning. The step at 4.9 seconds needs that
    // count to answer from.
    event.Update();
    EXPECT_TRUE(event.IsRunning());
    o->mFireChildren[0]->mBurning = false;
    o->mFireChildren[0]->mFuel = 0.3f;
    // The fire is already out, but the count is younger than five seconds, so the event still goes
    // by the old one. At exactly 5.0 it is taken again and the event ends as a success, since 0.3
    // of the fuel is left.
    freeplay.mFireTallyAge = 4.9f;
    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "answered from the last count";
    freeplay.mFireTallyAge = 5.0f;
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);

    // A fire lit by an event is counted at the next question.
    EGenericObject* other = Object(200.0f, 0.0f);
    // Marking the first object as burning takes it out of the choice, so the second event must
    // light the other one.
    o->mBurning = true;
    EFPRandomFire second;
    OpenArea(second);
    ASSERT_EQ(Start(second), 2);
    // The age is not touched here, so the new count is caused by the newly lit fire and not by the
    // time passed.
    EXPECT_EQ(freeplay.GetBurningFireCount(second.GetSequenceNumber()), 1);
    EXPECT_EQ(other->mFireChildren[0]->mIncidentTag, second.GetSequenceNumber());
    EXPECT_EQ(freeplay.GetBurningFireCount(number), 0);
    // A fire tagged below 0 makes no group.
    other->mFireChildren[0]->mIncidentTag = -4;
    // Called directly, the recount does not depend on the age of the tally. The fire still burns,
    // so its negative tag alone keeps it out of the groups.
    freeplay.RecountFireGroups();
    EXPECT_EQ(freeplay.mFireGroups.count(-4), 0u);
}

} // namespace
