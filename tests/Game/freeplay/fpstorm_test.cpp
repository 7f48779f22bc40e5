// The storm incidents and the weather gate: who is buried, what the debris looks like, the
// drawn counts, the start results, the end rules with their debris markers, the saved
// forms, and which incidents each weather state lets through.

#include "Game/freeplay/events/EFPStormEvents.h"
#include "Game/freeplay/events/EFPWeatherGate.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/material.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/weatherfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using weathertest::WeatherEventTest;
using weathertest::WeatherSection;

namespace {

// Checks the weather gate and the two storm debris incidents, the disaster and its follow-up, from
// reading parameters to the saved form. A typical test arms an event with an open area, counts and
// a debris prototype, adds persons, calls Start and then ticks Update until the event ends. Start
// renames and injures a person, tags him with the event's number and puts debris over him; the end
// is then decided by tagged persons and fires. The weather states and the prototype manager are
// shared state, so tests set the state they need and the debris fixture destroys the manager
// afterwards.
std::string StormDebrisTestNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

TEST_F(WeatherEventTest, TheWeatherGateLetsEachClassThroughOnlyInItsStates) {
    struct Case {
        const char* state;
        const char16_t* className;
        bool open;
    };
    // State names must match as a whole but without regard to case: "Storm" opens the gate, "storm
    // " with its trailing space does not, and "snowstorm" does not count as a storm. Classes such
    // as EFPTumbledTree pass in a snowstorm, while EFPChopperCrash is held back by one and passes
    // in fair weather.
    const Case cases[] = {
        {"storm", u"EFPInjuredPersonAfterStorm", true},
        {"Storm", u"EFPInjuredPersonAfterStorm", true},
        {"storm ", u"EFPInjuredPersonAfterStorm", false},
        {"snowstorm", u"EFPInjuredPersonAfterStorm", false},
        {"thunderstorm", u"EFPBrokenPowerLine", true},
        {"storm", u"EFPBrokenPowerLine", true},
        {"heavy rain", u"EFPBrokenPowerLine", false},
        {"light rain", u"EFPOverflowAfterRain", true},
        {"HEAVY RAIN", u"EFPOverflowAfterRain", true},
        {"storm", u"EFPOverflowAfterRain", false},
        {"snowstorm", u"EFPMissedPersonAfterStorm", true},
        {"snowstorm", u"EFPSnowChaos", true},
        {"fair", u"EFPSnowStormMP", false},
        {"snowstorm", u"EFPChopperCrash", false},
        {"fair", u"EFPChopperCrash", true},
        {"fair", u"EFPStormDisaster", true},
        {"snowstorm", u"EFPTumbledTree", true},
    };
    for (const Case& c : cases) {
        SetWeatherStates({c.state});
        // An open gate hands the frequency through unchanged and a closed one turns it into 0;
        // there are no values between.
        EXPECT_FLOAT_EQ(fpcommon::GetWeatherGatedFrequency(BLWString(c.className), 3.0f),
                        c.open ? 3.0f : 0.0f)
            << c.state << " " << StormDebrisTestNarrow(BLWString(c.className));
    }
    // The follow-up asks the gate anew each time.
    EFPInjuredPersonAfterStorm followUp;
    followUp.mAverageFrequency = 2.0f;
    // The first state listed is the current one, so the follow-up starts with its gate open.
    SetWeatherStates({"storm", "fair"});
    EXPECT_FLOAT_EQ(followUp.GetFrequency(), 2.0f);
    // Only the weather changes here, not the event. The second call must give 0 while
    // mAverageFrequency keeps its 2.0, so the gated value must not be stored.
    EWeatherStateMachine::Get()->SetStateByName(u"fair", 0.0f);
    EXPECT_FLOAT_EQ(followUp.GetFrequency(), 0.0f);
    EFPStormDisaster disaster;
    disaster.mAverageFrequency = 2.0f;
    EXPECT_FLOAT_EQ(disaster.GetFrequency(), 2.0f) << "no gate";
}

// Registers one debris prototype for the whole test, since a start that has no prototype to place
// fails.
class StormDebrisTest : public WeatherEventTest {
protected:
    StormDebrisTest() {
        // EXPECT is used because the ASSERT macros return from the function, which GoogleTest does
        // not allow in a constructor.
        EXPECT_NE(GetPrototypeManager()->CreatePrototype(0, u"Objects", BLWString(kDebris)), nullptr);
        EXPECT_NE(GetPrototypeManager()->GetPrototype(BLWString(kDebris)), nullptr);
    }
    // The prototype manager is a single shared instance; destroying it keeps this test's prototype
    // out of the next one.
    ~StormDebrisTest() override { EPrototypeManager::DestroyInstance(); }
    // Gives an event what it needs to start apart from the persons. Equal counts, as in Arm(event,
    // 1, 1), fix the number of buried persons so that no draw is involved.
    template <class T>
    void Arm(T& event, int32_t minimum, int32_t maximum) {
        OpenArea(event);
        event.mMinCountInjured = minimum;
        event.mMaxCountInjured = maximum;
        event.mDebrisPrototypes.push_back(BLWString(kDebris));
    }
    static constexpr const char16_t* kDebris = u"mod:Prototypes/Objects/debris01.q4p";
};

TEST_F(StormDebrisTest, OnlyUnnamedFreeOutdoorPersonsAreBuried) {
    struct Case {
        const char* what;
        std::function<void(EPerson*)> change;
        bool buried;
    };
    // Each case changes one property of a person who would otherwise be buried, so a failing case
    // points at its own rule. An empty name and UNNAMED in capitals both count as unnamed.
    const Case cases[] = {
        {"plain", [](EPerson*) {}, true},
        {"no name", [](EPerson* p) { p->mName = u""; }, true},
        {"UNNAMED", [](EPerson* p) { p->mName = u"UNNAMED"; }, true},
        {"named", [](EPerson* p) { p->mName = u"Mayor"; }, false},
        {"injured", [](EPerson* p) { p->mLifeState = EPerson::kInjured; }, false},
        {"held", [](EPerson* p) { p->mHolderId = 3; }, false},
        {"carried", [](EPerson* p) { p->mAttachedToId = 3; }, false},
        {"hidden", [](EPerson* p) { p->mHidden = true; }, false},
        {"in a house", [](EPerson* p) { p->mContainingHouseId = 3; }, false},
        {"outside the area", [](EPerson* p) { p->mPosition.x = 500000; }, false},
    };
    for (const Case& c : cases) {
        EFPStormDisaster event;
        Arm(event, 1, 1);
        EPerson* person = Person(100.0f, 0.0f);
        c.change(person);
        EXPECT_EQ(Start(event), c.buried ? 2 : 0) << c.what;
        // The EVID prefix must appear exactly when the person was buried, so a refused person
        // keeps his old name.
        EXPECT_EQ(person->GetName().StartsWith(u"EVID"), c.buried) << c.what;
        // Debris and person are removed after each case, so that the next event finds nobody but
        // its own candidate.
        for (int32_t id : event.mDebrisObjects)
            if (EGenericObject* debris = scene->FindObject(id)) Drop(debris);
        Drop(person);
    }
    // Animals and drowning persons are healthy, unnamed and outdoors here, so their role alone
    // must rule them out.
    for (int role : {int(EPerson::kRoleAnimal), int(EPerson::kRoleDrowning)}) {
        EFPStormDisaster event;
        Arm(event, 1, 1);
        EPerson* person = Person(100.0f, 0.0f, role);
        EXPECT_EQ(Start(event), 0) << role;
        Drop(person);
    }
}

TEST_F(StormDebrisTest, ABuriedPersonIsRenamedStruckDownAndLiesUnderTaggedDebris) {
    EFPStormDisaster event;
    Arm(event, 1, 1);
    // Start takes its number from here, which makes the 7 in the name, the tag and the hurt count
    // below predictable.
    freeplay.mNextEventNumber = 7;
    EPerson* person = Person(300.0f, 40.0f);
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 2);
    EXPECT_TRUE(event.IsRunning());
    EXPECT_EQ(event.GetSequenceNumber(), 7);
    // The new name is built from the event number and the person's id, for example EVID7ACID25 for
    // id 25, so two buried persons cannot end up with the same name.
    EXPECT_EQ(StormDebrisTestNarrow(person->GetName()), "EVID7ACID" + std::to_string(person->GetID()));
    EXPECT_EQ(person->mLifeState, EPerson::kInjured);
    EXPECT_EQ(person->mSavedInts[0], 7);
    EXPECT_TRUE(person->mObjectFlags & 0x80000000u);
    ASSERT_EQ(event.mDebrisObjects.size(), 1u);
    EGenericObject* debris = scene->FindObject(event.mDebrisObjects[0]);
    ASSERT_NE(debris, nullptr);
    // The debris is placed 50 units above the person's own height, not at a fixed height.
    EXPECT_FLOAT_EQ(debris->mPosition.z, person->mPosition.z + 50.0f);
    EXPECT_TRUE(debris->mObjectFlags & 32u);
    EXPECT_TRUE(debris->mHasEnclosedPerson);
    // Debris and person are linked by name, so the person has to be renamed before the name is
    // written into the debris.
    EXPECT_EQ(debris->mEnclosedPersonName, person->GetName());
    // The start reports the place of the debris.
    EXPECT_FLOAT_EQ(at.x, debris->mPosition.x);
    EXPECT_FLOAT_EQ(at.y, debris->mPosition.y);
    EXPECT_EQ(freeplay.CountHurtPersons(7), 1);
}

TEST_F(StormDebrisTest, TheDrawnCountBuriesAsManyAsExistAndWithoutDebrisNothingStarts) {
    EFPStormDisaster event;
    Arm(event, 3, 3);
    Person(0, 0);
    Person(100, 0);
    ASSERT_EQ(Start(event), 2) << "two of three is enough";
    // Counts the debris, one piece per buried person: with two persons there are two pieces,
    // though three were drawn.
    EXPECT_EQ(event.mDebrisObjects.size(), 2u);

    // No "debrisPart" at all: nobody is struck down, nothing starts.
    for (bool followUp : {false, true}) {
        std::unique_ptr<EFPStormDebrisEvent> none;
        if (followUp)
            none = std::make_unique<EFPInjuredPersonAfterStorm>();
        else
            none = std::make_unique<EFPStormDisaster>();
        // OpenArea is called without Arm, so the list of debris prototypes stays empty. The two
        // persons from above are already injured and no longer candidates, which leaves the spared
        // one.
        OpenArea(*none);
        EPerson* spared = Person(150, 0);
        EXPECT_EQ(Start(*none), 0) << followUp;
        // An empty list must be noticed before anyone is struck down, otherwise the person would
        // be hurt by an incident that does not start.
        EXPECT_EQ(spared->mLifeState, EPerson::kHealthy) << followUp;
        EXPECT_FALSE(spared->GetName().StartsWith(u"EVID")) << followUp;
        Drop(spared);
    }

    // No prototype to be had: the persons stay struck down and the disaster does not start.
    EFPStormDisaster bare;
    OpenArea(bare);
    bare.mMinCountInjured = bare.mMaxCountInjured = 1;
    // The list is not empty this time, so the early check passes and the failure comes when the
    // debris is created, after the person has been struck down. Nothing undoes the injury.
    bare.mDebrisPrototypes.push_back(BLWString(u"mod:Prototypes/Objects/missing.q4p"));
    EPerson* person = Person(200, 0);
    EXPECT_EQ(Start(bare), 0);
    EXPECT_EQ(person->mLifeState, EPerson::kInjured);
    EXPECT_TRUE(bare.mDebrisObjects.empty());
    EXPECT_FALSE(bare.IsRunning());
}

TEST_F(StormDebrisTest, TheFollowUpStopsAtTheFirstFailedBuryAndLeavesTheRunningMarkToItsAnnouncement) {
    EFPInjuredPersonAfterStorm event;
    Arm(event, 2, 2);
    EPerson* first = Person(0, 0);
    // Unlike the disaster, which is content with two of three, the follow-up gives up as soon as
    // one burial fails. The first person stays injured even though the start answers 0.
    EXPECT_EQ(Start(event), 0) << "the second bury finds nobody";
    EXPECT_EQ(first->mLifeState, EPerson::kInjured);
    EXPECT_FALSE(event.IsRunning());

    EFPInjuredPersonAfterStorm again;
    Arm(again, 1, 1);
    EPerson* inCar = Person(500, 0);
    // A person in a vehicle is passed over, so the free person is the one possible choice and the
    // position checked below is certain.
    inCar->mInVehicle = 1;
    EPerson* free = Person(900, 30);
    VisVector_cl at;
    ASSERT_EQ(Start(again, &at), 2);
    // The start succeeded, yet the event does not run until SetRunning is called. Code that ticks
    // the follow-up right after Start would be ticking an event that is not running.
    EXPECT_FALSE(again.IsRunning());
    EXPECT_EQ(inCar->mLifeState, EPerson::kHealthy);
    EXPECT_FLOAT_EQ(at.x, 900.0f);
    EXPECT_FLOAT_EQ(at.y, 30.0f);
    EXPECT_EQ(free->mLifeState, EPerson::kInjured);
}

TEST_F(StormDebrisTest, TheEndWaitsForTheHurtAndTheFiresAndLeavesAMarkerPerStandingDebris) {
    EFPStormDisaster event;
    Arm(event, 1, 1);
    EPerson* person = Person(0, 0);
    ASSERT_EQ(Start(event), 2);
    const int32_t number = event.GetSequenceNumber();
    EGenericObject* house = Object(2000, 0, 1, kActorHouse);
    house->mFireChildren[0]->Ignite();
    // The tag assigns the fire to this event; by its number the fire is counted among those the
    // end waits for.
    house->mFireChildren[0]->mIncidentTag = number;
    // The count of fires is kept between calls, so after a direct change to a fire it must be
    // marked stale or Update would still see the old count.
    freeplay.MarkFireTallyStale();
    // An older run's debris still standing joins the markers.
    auto* older = new EObject();
    older->mID = nextId++;
    scene->AddActor(older, false);
    // The piece is added to the event's list by hand, as if it had been left there by an earlier
    // run. Markers follow this list, not just what the latest start placed.
    event.mDebrisObjects.push_back(older->GetID());

    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "a buried person still hurt";
    // The person is settled first while the fire burns on, which shows that either condition alone
    // keeps the event running.
    scene->RemoveActor(person);
    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "the house still burns";
    house->mFireChildren[0]->Extinguish();
    freeplay.MarkFireTallyStale();
    const int markers = freeplay.GetMarkerCount();
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    // One marker for the debris of this start and one for the older piece, as both still stand.
    EXPECT_EQ(freeplay.GetMarkerCount(), markers + 2);
}

TEST_F(StormDebrisTest, ADeadBuriedPersonFailsTheEventAtTheNextTick) {
    EFPInjuredPersonAfterStorm event;
    Arm(event, 1, 1);
    EPerson* person = Person(0, 0);
    ASSERT_EQ(Start(event), 2);
    // The follow-up's start does not set the running mark, so the test sets it before the tick
    // that should end the event.
    event.SetRunning();
    person->mLifeState = EPerson::kDead;
    const int markers = freeplay.GetMarkerCount();
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    // The failed end leaves markers as well, here one for the single piece of debris.
    EXPECT_EQ(freeplay.GetMarkerCount(), markers + 1);
}

TEST_F(StormDebrisTest, IgnitedHousesBurnFromAFifthOfTheirMaterialsTopHeat) {
    EFPStormDisaster event;
    Arm(event, 1, 1);
    // Both counts at 0 keep Start from lighting the house, so the later calls to IgniteRandomHouse
    // are the sole source of fire.
    event.mMinCountBurningHouses = event.mMaxCountBurningHouses = 0;
    Person(0, 0);
    EGenericObject* house = Object(3000, 0, 1, kActorHouse);
    ASSERT_EQ(Start(event), 2);
    EXPECT_FALSE(house->mFireChildren[0]->IsBurning()) << "0 and 0 start no fire";

    // Draws of 1 (not 0 mod 5) pick a house; an in-house fire child never burns.
    EFireObject* fire = house->mFireChildren[0];
    // A draw may pass the house by, so the call is repeated up to 20 times and stops at the first
    // fire.
    for (int i = 0; i < 20 && !fire->IsBurning(); ++i) event.IgniteRandomHouse();
    ASSERT_TRUE(fire->IsBurning());
    EXPECT_EQ(fire->mIncidentTag, event.GetSequenceNumber());
    const EMaterial* material = fire->GetMaterial();
    // A fire starts at a fifth of its material's top heat: with a top of 500 it would begin at
    // 100. Without a material there is no top to compare with and the check is skipped.
    if (material) EXPECT_FLOAT_EQ(fire->mHeat, 0.2f * material->mMaxTemp);
}

TEST(FPStorm, ParametersNeedTheCountsAndEveryPassAppendsTheDebrisParts) {
    const std::string xml =
        std::string("<EFPStormDisaster>") + weathertest::kWeatherTestBase +
        R"(<MinCountInjured value="2"/><MaxCountInjured value="3"/>)"
        R"(<minCountBurningHouses value="1"/><maxCountBurningHouses value="2"/>)"
        R"(<debrisPart prototype="mod:a.q4p"/><debrisPart/><debrisPart prototype="mod:b.q4p"/>)"
        "</EFPStormDisaster>";
    WeatherSection section(xml);
    EFPStormDisaster event;
    ASSERT_TRUE(event.LoadParameters(section.Get(), true));
    EXPECT_EQ(event.mMinCountInjured, 2);
    EXPECT_EQ(event.mMaxCountBurningHouses, 2);
    EXPECT_EQ(event.mDebrisPrototypes.size(), 2u) << "an element without a prototype names nothing";
    // Reading the same section again adds to the list instead of replacing it, so the two named
    // parts appear twice and the size becomes 4. The counts are simply set again.
    ASSERT_TRUE(event.LoadParameters(section.Get(), true));
    EXPECT_EQ(event.mDebrisPrototypes.size(), 4u);

    WeatherSection partial(std::string("<EFPInjuredPersonAfterStorm>") + weathertest::kWeatherTestBase +
                           R"(<MinCountInjured value="1"/></EFPInjuredPersonAfterStorm>)");
    EFPInjuredPersonAfterStorm followUp;
    // One of the two counts is missing, which makes the load fail; the missing one keeps its
    // default.
    EXPECT_FALSE(followUp.LoadParameters(partial.Get(), true));
    EXPECT_EQ(followUp.mMaxCountInjured, 6) << "the default";
}

TEST_F(StormDebrisTest, BothSavedFormsRoundTripAndRefuseBadDebrisCounts) {
    EFPStormDisaster saved;
    saved.mMinCountInjured = 2;
    saved.mMaxCountInjured = 5;
    saved.mMinCountBurningHouses = 1;
    saved.mMaxCountBurningHouses = 3;
    // Two ids, because the damaged counts further down are measured against exactly two stored
    // entries.
    saved.mDebrisObjects = {41, 42};
    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPStormDisaster loaded;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(loaded.mDebrisObjects, saved.mDebrisObjects);
    EXPECT_EQ(loaded.mMaxCountBurningHouses, 3);
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), bytes);

    EFPInjuredPersonAfterStorm followUp;
    followUp.mMinCountInjured = 1;
    followUp.mDebrisObjects = {9};
    const std::vector<uint8_t> small = SaveWith([&](EArchive& a) { return followUp.SerializeTo(a); });
    EFPInjuredPersonAfterStorm followLoaded;
    ASSERT_TRUE(LoadWith(small, [&](EArchive& a) { return followLoaded.SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return followLoaded.SerializeTo(a); }), small);

    // The count is the last field before the identifiers: negative, or more than remain.
    for (int32_t count : {-1, 3, 1 << 30}) {
        std::vector<uint8_t> bad = bytes;
        // The last 12 bytes are the count of 4 bytes and two ids of 4 bytes each, so the count
        // begins 12 bytes before the end.
        const size_t at = bad.size() - 12;
        // The count is written with its lowest byte first, so 3 becomes the bytes 3, 0, 0, 0.
        for (int i = 0; i < 4; ++i) bad[at + size_t(i)] = uint8_t(uint32_t(count) >> (8 * i));
        EFPStormDisaster refused;
        // A value that is neither the default nor the saved one shows that a refused load leaves
        // the list untouched. The minimum must likewise stay at its default of 4 and not become
        // the saved 2, although it was read before the bad count.
        refused.mDebrisObjects = {5};
        EXPECT_FALSE(LoadWith(bad, [&](EArchive& a) { return refused.SerializeFrom(a); })) << count;
        EXPECT_EQ(refused.mDebrisObjects, std::vector<int32_t>{5});
        EXPECT_EQ(refused.mMinCountInjured, 4);
    }
}

} // namespace
