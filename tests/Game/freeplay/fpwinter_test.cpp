// The swine flu and the persons missing after a snow storm: who may be the first patient,
// what the start hands to the observers, the radius in its two units, the drill map's
// texts, the end rules, where the missing persons are placed and the saved forms.

#include "Game/freeplay/events/EFPMissedPersonAfterStorm.h"
#include "Game/freeplay/events/EFPSwineFlu.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "Game/freeplay/observers/EFPOffenderObservers.h"
#include "Game/persons/PersonRoleInfo.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/stormdamagefixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using stormtest::StormDamageTest;
using weathertest::WeatherSection;

namespace {

std::string WinterTestNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

using WinterTest = StormDamageTest;

// Each row builds one person, changes one thing about it and starts a fresh event. Start gives 2
// when a patient was found and 0 when nobody qualifies. The claimed row shows that a tag in
// mSavedInts[0] does not rule a person out.
TEST_F(WinterTest, OnlyAFreeUnnamedCivilianOrGangsterBecomesTheFirstPatient) {
    struct Case {
        const char* what;
        int role;
        std::function<void(EPerson*)> change;
        bool taken;
    };
    const Case cases[] = {
        {"plain", EPerson::kRoleCivilian, [](EPerson*) {}, true},
        {"no name", EPerson::kRoleCivilian, [](EPerson* p) { p->mName = u""; }, true},
        {"gangster", EPerson::kRoleGangster, [](EPerson*) {}, true},
        {"claimed by another incident", EPerson::kRoleCivilian, [](EPerson* p) { p->mSavedInts[0] = 3; },
         true},
        {"named", EPerson::kRoleCivilian, [](EPerson* p) { p->mName = u"Mayor"; }, false},
        {"squad", EPerson::kRoleSquad, [](EPerson*) {}, false},
        {"drowning", EPerson::kRoleDrowning, [](EPerson*) {}, false},
        {"animal", EPerson::kRoleAnimal, [](EPerson*) {}, false},
        {"contaminated", EPerson::kRoleCivilian, [](EPerson* p) { p->mContaminated[0] = 1; }, false},
        {"injured", EPerson::kRoleCivilian, [](EPerson* p) { p->mLifeState = EPerson::kInjured; }, false},
        {"held", EPerson::kRoleCivilian, [](EPerson* p) { p->mHolderId = 4; }, false},
        {"carried", EPerson::kRoleCivilian, [](EPerson* p) { p->mAttachedToId = 4; }, false},
        {"hidden", EPerson::kRoleCivilian, [](EPerson* p) { p->mHidden = true; }, false},
        {"outside the area", EPerson::kRoleCivilian, [](EPerson* p) { p->mPosition.x = 500000; }, false},
    };
    for (const Case& c : cases) {
        EFPSwineFlu event;
        OpenArea(event);
        EPerson* person = Person(100.0f, 0.0f, c.role);
        c.change(person);
        // Slot 2 of mContaminated is the one the flu sets. The contaminated row fills slot 0
        // instead, so a refusal there still leaves slot 2 at zero and both expectations hold for
        // it.
        EXPECT_EQ(Start(event), c.taken ? 2 : 0) << c.what;
        EXPECT_EQ(person->mContaminated[2] != 0, c.taken) << c.what;
        // The scene and the freeplay live through all the rows. The observer goes before the
        // person it watches, and the person goes so that the next row is judged on its own
        // candidate.
        freeplay.mObservers.clear();
        Drop(person);
    }
}

TEST_F(WinterTest, TheFirstPatientIsInfectedTaggedAndWatchedByTheSpreadingObserver) {
    EFPSwineFlu event;
    OpenArea(event);
    event.mInfectionRadius = 250.0f;
    event.mInfectionChance = 40;
    // Fixing the next number at 6 lets the test follow that value into the patient's mSavedInts[0]
    // and the observer's mSequenceNumber.
    freeplay.mNextEventNumber = 6;
    EPerson* person = Person(120.0f, 30.0f);
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 2);
    EXPECT_TRUE(event.IsRunning());
    EXPECT_TRUE(person->mContaminated[2]);
    EXPECT_EQ(person->mSavedInts[0], 6);
    EXPECT_FLOAT_EQ(at.x, 120.0f);
    ASSERT_EQ(CountObservers(EFPObserverSwineFlu::kTypeId), 1);
    auto* observer = dynamic_cast<EFPObserverSwineFlu*>(freeplay.mObservers.front().get());
    ASSERT_NE(observer, nullptr);
    EXPECT_EQ(observer->mPatientId, person->GetID());
    EXPECT_EQ(observer->mSequenceNumber, 6);
    EXPECT_FLOAT_EQ(observer->mRadius, 250.0f);
    EXPECT_EQ(observer->mChance, 40);
}

TEST_F(WinterTest, TheRadiusDefaultIsInUnitsAndTheFilesInMetresAndTheDrillMapHasItsTexts) {
    EFPSwineFlu event;
    WeatherSection bare(std::string("<E>") + weathertest::kWeatherTestBase + R"(<MapType value="1"/></E>)");
    EXPECT_FALSE(event.LoadParameters(bare.Get(), true)) << "every key is needed";
    EXPECT_FLOAT_EQ(event.mInfectionRadius, 5.0f);
    EXPECT_EQ(event.mInfectionChance, 30);
    EXPECT_EQ(WinterTestNarrow(event.GetDisplayName()), "ID_FREEPLAY_EVENT_SWINEFLU");
    WeatherSection full(
        std::string("<E>") + weathertest::kWeatherTestBase +
        R"(<InfectionRadius value="5"/><InfectionChance value="70"/><MapType value="2"/></E>)");
    // A radius of 5 in the file becomes 250, so a metre is 50 units. The 5 seen after the failed
    // load is the default, already in units and not multiplied. The map type of 2 also switches
    // the display name to the drill text.
    EXPECT_TRUE(event.LoadParameters(full.Get(), true));
    EXPECT_FLOAT_EQ(event.mInfectionRadius, 250.0f);
    EXPECT_EQ(event.mInfectionChance, 70);
    EXPECT_EQ(WinterTestNarrow(event.GetDisplayName()), "ID_FREEPLAY_EVENT_SWINEFLU_MAP_DRILL");
    EXPECT_EQ(WinterTestNarrow(event.GetSupervisorStart()), "ID_SUPERV_EVENT_109");
}

TEST_F(WinterTest, TheFluEndsWhenNobodyIsContaminatedOrHurtAndFailsOnADeath) {
    struct Case {
        const char* what;
        std::function<void(EPerson*)> change;
        int finished; // 0 running, 1 success, -1 failure
    };
    // Cure and health are separate conditions: with slot 2 cleared but the person injured the
    // event goes on, and success takes both. Death ends it as a failure although slot 2 is still
    // set.
    const Case cases[] = {
        {"still contaminated", [](EPerson*) {}, 0},
        {"decontaminated, still hurt",
         [](EPerson* p) {
             p->mContaminated[2] = 0;
             p->mLifeState = EPerson::kInjured;
         },
         0},
        {"decontaminated and well", [](EPerson* p) { p->mContaminated[2] = 0; }, 1},
        {"dead", [](EPerson* p) { p->mLifeState = EPerson::kDead; }, -1},
    };
    for (const Case& c : cases) {
        EFPSwineFlu event;
        OpenArea(event);
        EPerson* person = Person(100.0f, 0.0f);
        ASSERT_EQ(Start(event), 2);
        c.change(person);
        // The log still holds what Start showed, so it is emptied to let CountFinished see only
        // what this one Update reports.
        freeplayDisplay.log.clear();
        event.Update();
        EXPECT_EQ(event.IsRunning(), c.finished == 0) << c.what;
        if (c.finished != 0) EXPECT_EQ(CountFinished(c.finished > 0), 1) << c.what;
        freeplay.mObservers.clear();
        Drop(person);
    }
}

TEST_F(WinterTest, TheFlusSavedFormRoundTripsAndACutFormChangesNothing) {
    EFPSwineFlu saved;
    saved.mInfectionRadius = 300.0f;
    saved.mInfectionChance = 55;
    saved.mMapType = 2;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPSwineFlu loaded;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(loaded.mInfectionRadius, 300.0f);
    EXPECT_EQ(loaded.mInfectionChance, 55);
    EXPECT_EQ(loaded.mMapType, 2);
    // Two bytes are cut from the end of a good body. The load must report failure and leave the
    // radius at its default of 5, not at the 300 that the body carries.
    EFPSwineFlu damaged;
    EXPECT_FALSE(LoadWith(std::vector<uint8_t>(body.begin(), body.end() - 2),
                          [&](EArchive& a) { return damaged.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(damaged.mInfectionRadius, 5.0f);
}

// --- Missing after the snow storm -----------------------------------------------------------

class MissedPersonTest : public StormDamageTest {
protected:
    // Makes a hiding spot out of a person. The name carries the area's number, and x is what tells
    // the spots apart, since y is 700 for each of them.
    EPerson* Spot(const char16_t* name, float x) {
        EPerson* pattern = NamedPerson(name, x, 700.0f);
        pattern->mRotation.SetIdentity();
        return pattern;
    }
    // Finds the persons of one start by comparing their tag in mSavedInts[0] with the event's
    // present number, so it is called after Start and before those persons are dropped.
    std::vector<EPerson*> Placed(const EFPEvent& event) {
        std::vector<EPerson*> out;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            EPerson* p = Actor::AsPerson(n->GetValue());
            if (p && p->mSavedInts[0] == event.GetSequenceNumber()) out.push_back(p);
        }
        return out;
    }
};

TEST_F(MissedPersonTest, ThePreparationHidesTheSpotsAndNumbersTheAreasInAnyBase) {
    EPerson* one = Spot(u"MissingAfterSnowStorm1", -100.0f);
    EPerson* hex = Spot(u"missingaftersnowstorm0x2", -200.0f);
    EVirtualObject* area1 = Area(u"AreaAfterSnowStorm01", -1000.0f, 0.0f);
    EVirtualObject* area4 = Area(u"areaaftersnowstorm0x4", -4000.0f, 0.0f);
    Area(u"areaaftersnowstorm5", -5000.0f, 0.0f); // no such area
    EFPMissedPersonAfterStorm event;
    event.Prepare();
    // Names match without regard to case, and their number may be written 01, 1 or 0x4. An area
    // goes to index number - 1, so 0x4 lands at index 3; the absent 2 and 3 stay -1. A spot is
    // kept as its id with the same kind of index, so 0x2 gives 1.
    EXPECT_EQ(event.mSearchAreas, (std::vector<int32_t>{area1->GetID(), -1, -1, area4->GetID()}));
    EXPECT_EQ(event.mHidingSpots,
              (std::vector<std::pair<int32_t, int32_t>>{{one->GetID(), 0}, {hex->GetID(), 1}}));
    EXPECT_TRUE(one->mHidden);
    EXPECT_TRUE(hex->mObjectFlags & 0x2000u);
}

// Four spots belong to area 1 and each pass places two persons, so a start with two passes uses up
// all four. The spots differ in x, so a repeated one would show as fewer places than persons.
TEST_F(MissedPersonTest, EachPassPlacesStruckUnseenPersonsAtSpotsOfItsAreaWithoutRepeatingOne) {
    std::set<int32_t> spotIds;
    for (int i = 0; i < 4; ++i)
        spotIds.insert(Spot(u"missingaftersnowstorm1", -100.0f * float(i + 1))->GetID());
    Spot(u"missingaftersnowstorm2", -900.0f);
    EVirtualObject* area = Area(u"areaaftersnowstorm1", -1000.0f, 0.0f);
    EFPMissedPersonAfterStorm event;
    event.Prepare();
    // Only area 1 exists among the draws.
    event.mSearchAreas = {area->GetID()};
    event.mMinCountMissedPersons = 2;
    event.mMaxCountMissedPersons = 2;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        // The generator is seeded twice with the same value: once to work out the number of passes
        // here, once to put it back so that Start draws the same. This holds only while Start's
        // first draw is the one for the passes; a draw put before it would upset the expected
        // count.
        os::srand(seed);
        const int passes = 1 + os::rand() % 2;
        os::srand(seed);
        VisVector_cl at;
        ASSERT_EQ(Start(event, &at), 2);
        const std::vector<EPerson*> placed = Placed(event);
        EXPECT_EQ(int(placed.size()), 2 * passes) << seed;
        std::set<float> places;
        for (EPerson* p : placed) {
            EXPECT_EQ(p->mLifeState, EPerson::kInjured);
            EXPECT_TRUE(p->mObjectFlags & 0x2000u) << "unseen until a dog finds it";
            places.insert(p->mPosition.x);
        }
        EXPECT_EQ(places.size(), placed.size()) << "no spot twice in one start";
        EXPECT_EQ(CountObservers(EFPObserverMissingPerson::kType), int(placed.size()));
        EXPECT_FLOAT_EQ(at.x, -1000.0f) << "the search area's place";
        // One event serves all four seeds, so the placed persons, their observers and the running
        // state are cleared away before the next start.
        for (EPerson* p : placed) Drop(p);
        freeplay.mObservers.clear();
        event.Finish(true, false);
    }
    EXPECT_EQ(event.mHidingSpots.size(), 5u) << "the spots stay for later starts";
}

TEST_F(MissedPersonTest, WithoutSpotsItStartsAndSucceedsAtTheNextUpdate) {
    EFPMissedPersonAfterStorm event;
    event.Prepare();
    // With nobody placed Start still gives 2 and the event runs. The success comes from Update,
    // which finds no person left to wait for.
    ASSERT_EQ(Start(event), 2);
    EXPECT_TRUE(event.IsRunning());
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
}

TEST_F(MissedPersonTest, APlacedPersonsDeathFailsIt) {
    Spot(u"missingaftersnowstorm1", -100.0f);
    EFPMissedPersonAfterStorm event;
    event.Prepare();
    // An entry of -1 is an area with no object on the map. Its index is still 0, which matches the
    // spot numbered 1, so a person is placed all the same.
    event.mSearchAreas = {-1};
    event.mMinCountMissedPersons = 1;
    event.mMaxCountMissedPersons = 1;
    ASSERT_EQ(Start(event), 2);
    std::vector<EPerson*> placed = Placed(event);
    ASSERT_FALSE(placed.empty());
    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "still lying hurt";
    placed[0]->mLifeState = EPerson::kDead;
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
}

} // namespace
