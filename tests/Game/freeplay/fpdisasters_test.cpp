// The disasters and the weather's own incidents: the flu's choice of patients, the smog's
// colours, victims and end, the freezing rain's victim count, the icy hydrant's own name,
// the blackout's lights, crossings and crimes, the meteor shower's strikes and shortfalls,
// the multiplayer forest fire's victims, the avalanche's areas, and every saved form.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/events/EFPBlackout.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/events/EFPDisasterEvents.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPInstallationEvents.h"
#include "Game/freeplay/events/EFPSmog.h"
#include "Game/freeplay/events/EFPSwineFlu.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPAreaObservers.h"
#include "Game/freeplay/observers/EFPContaminationObservers.h"
#include "Game/freeplay/observers/EFPInstallationObservers.h"
#include "Game/freeplay/observers/EFPTrafficObservers.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EObject.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "Game/world/lightsource.h"
#include "Game/world/weathervalues.h"
#include "platform/engine/vcontext.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/weatherfixture.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using testsupport::ConsoleMark;
using weathertest::WeatherEventTest;
using weathertest::WeatherSection;

namespace {

// Walks the freeplay's observer list by index and keeps the entries whose dynamic_cast to T
// succeeds, so subclasses of T count too. The result keeps the list's order, which lets a test
// take back() for the observer that was added last. The pointers are borrowed: clearing mObservers
// invalidates them.
template <class T>
std::vector<T*> DisasterObservers(EFreeplay& freeplay) {
    std::vector<T*> out;
    for (int i = 0; i < freeplay.GetObserverCount(); ++i)
        if (auto* observer = dynamic_cast<T*>(freeplay.GetObserver(i))) out.push_back(observer);
    return out;
}

// Counts the markers whose type id equals the given number. Empty entries in the list are skipped
// before they are asked for their type.
int DisasterMarkers(const EFreeplay& freeplay, int32_t type) {
    return int(std::count_if(freeplay.mMarkers.begin(), freeplay.mMarkers.end(),
                             [type](const auto& marker) { return marker && marker->GetTypeId() == type; }));
}

// Appends the decimal digits of the number to the prefix, so "aval_virtual" and 3 give
// "aval_virtual3". std::to_string yields plain ASCII characters, and each can therefore be widened
// to char16_t on its own.
std::u16string DisasterName(const char16_t* prefix, int number) {
    std::u16string name = prefix;
    for (char c : std::to_string(number)) name.push_back(char16_t(c));
    return name;
}

// Base fixture for the disaster tests. It turns the shared camera away for the length of a test
// and offers helpers that put events, persons, prototypes and areas where the incidents look for
// them. The camera pointer stays null when there is no main render context, and the destructor
// then has nothing to put back.
class DisasterTest : public WeatherEventTest {
protected:
    // The camera looks away from the town: nothing the incidents may strike is on screen.
    DisasterTest() {
        // Rotation and position are read before Set overwrites them, since the destructor needs
        // the old values. With the identity rotation the camera looks along +x, so from x = 100000
        // whatever stands near the origin lies behind it.
        if (VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext()) {
            camera = main->GetCamera();
            rotation = camera->GetRotationMatrix();
            position = camera->GetPosition();
            camera->Set(VisMatrix3x3_cl(), VisVector_cl(100000, 0, 0));
        }
    }
    // The render context is global and outlives the fixture. Without this the next test would
    // begin with the camera still at x = 100000.
    ~DisasterTest() override {
        if (camera) camera->Set(rotation, position);
    }
    // The event becomes the mission's member of its slot for the test's length.
    template <class T>
    T& Member(EFPEventSlot slot) {
        // The reference is taken before the pointer is moved. Moving a unique_ptr leaves the
        // object where it is, so the reference stays good while mEvents owns the event. The slot
        // in mEventMembers holds only a raw pointer to it, which is why the tests set the slot
        // back to null when they are done.
        auto owned = std::make_unique<T>();
        T& event = *owned;
        OpenArea(event);
        freeplay.mEvents.push_back(std::move(owned));
        freeplay.mEventMembers[int(slot)] = &event;
        return event;
    }
    // The event in the mission's list (a class without a member of its own).
    template <class T>
    T& Listed() {
        // Ownership goes to mEvents as in Member, but no slot is filled, so a test that uses this
        // has no slot to clear at its end.
        auto owned = std::make_unique<T>();
        T& event = *owned;
        OpenArea(event);
        freeplay.mEvents.push_back(std::move(owned));
        return event;
    }
    // The name is written straight to mName after the person is made. An empty name is allowed and
    // counts as having none, which the flu's candidate test relies on.
    EPerson* Named(float x, float y, const char16_t* name, int role = EPerson::kRoleCivilian) {
        EPerson* person = Person(x, y, role);
        person->mName = name;
        return person;
    }
    // When CreatePrototype gives null, the prototype is looked up by its path instead. A fixture
    // can therefore ask for the same path in one test after another.
    EPrototype* MakePrototype(int category, const char16_t* path) {
        EPrototypeManager* manager = GetPrototypeManager();
        EPrototype* made = manager->CreatePrototype(category, BLWString(u"Test"), BLWString(path));
        return made ? made : manager->GetPrototype(BLWString(path));
    }
    VisContextCamera_cl* camera = nullptr;
    VisMatrix3x3_cl rotation;
    VisVector_cl position;

    // Builds a square whose sides are twice half: x 1000, y 0 and half 200 span 800 to 1200 in x
    // and -200 to 200 in y. UpdateShape follows SetPoints so that the shape is worked out from the
    // new corners.
    EVirtualObject* Area(const char16_t* name, float x, float y, float half) {
        auto* area = static_cast<EVirtualObject*>(scene->AddActor(new EVirtualObject(), false));
        area->SetName(BLWString(name));
        EPolygon shape;
        shape.AddPoint(x - half, y - half, 0, false);
        shape.AddPoint(x + half, y - half, 0, false);
        shape.AddPoint(x + half, y + half, 0, false);
        shape.AddPoint(x - half, y + half, 0, false);
        area->SetPoints(shape);
        area->UpdateShape();
        gridded.push_back(area);
        return area;
    }
};

// --- Flu ------------------------------------------------------------------------------------

TEST_F(DisasterTest, TheFluTakesARandomSelectionOfPassersByAndNeedsMoreThanItInfects) {
    // One run of the epidemic: how many it is to infect, how many passers-by stand in the town,
    // and what Start must return.
    struct Case {
        int32_t toInfect;
        int persons;
        int expected; // 0: refused
    };
    // Seed 1 draws 41, 18467, 6334, 26500, 19169: the k-th passer-by joins when its draw
    // leaves no rest by k, so of four the list keeps the first and the fourth; one of
    // the two is then drawn (19169 % 2). Four qualifying persons never give four patients.
    const Case cases[] = {{4, 4, 0}, {2, 4, 0}, {1, 4, 2}, {0, 1, 2}};
    // The candidates left by the draws must outnumber the patients wanted. Four persons leave two
    // candidates: 2 > 4 and 2 > 2 fail, and 2 > 1 passes. The last row has one person, kept
    // because 41 % 1 is 0; 1 > 0 passes, so the epidemic starts although it infects nobody.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.toInfect << " of " << c.persons);
        EFPFluEpidemic& flu = Member<EFPFluEpidemic>(EFPEventSlot::EFPFluEpidemic);
        flu.mNumPersonsInfectedOnStart = c.toInfect;
        flu.mLifeDrain = 4.0f;
        std::vector<EPerson*> persons;
        for (int i = 0; i < c.persons; ++i) persons.push_back(Person(float(i) * 40.0f, 0));
        // The seed is set after the persons are made and directly before Start, so the selection
        // begins with the first number of the sequence. A draw in between would shift every
        // remainder the expected values rest on.
        os::srand(1);
        EXPECT_EQ(Start(flu), c.expected);
        int infected = 0;
        for (EPerson* p : persons)
            if (p->IsContaminated()) {
                ++infected;
                // mSavedInts[0] ties a person to an event by its sequence number. The events find
                // their own patients and victims through it when they update.
                EXPECT_EQ(p->mSavedInts[0], flu.GetSequenceNumber());
                EXPECT_FLOAT_EQ(p->mContaminationLifeDrain, 4.0f) << "the observer read the drain";
            }
        EXPECT_EQ(infected, c.expected ? c.toInfect : 0);
        EXPECT_EQ(int(DisasterObservers<EFPObserverFlu>(freeplay).size()), infected);
        // The patients, their observers and the slot are cleared after each row. Otherwise the
        // next row would find more persons to choose from and would count the observers of this
        // one.
        for (EPerson* p : persons) Drop(p);
        freeplay.mObservers.clear();
        freeplay.mEventMembers[int(EFPEventSlot::EFPFluEpidemic)] = nullptr;
    }
}

// Asks the candidate rule directly, without a draw. The rows differ from the plain passer-by of
// the first one by a role, a name, a vehicle, an injury or a distant place.
TEST_F(DisasterTest, TheFluSparesSquadAnimalsAndNamedPersonsButNotGangsters) {
    EFPFluEpidemic& flu = Member<EFPFluEpidemic>(EFPEventSlot::EFPFluEpidemic);
    struct Case {
        EPerson* person;
        bool candidate;
    };
    // These two persons need a field changed after they are made, so they are set up before the
    // table and named in it.
    EPerson* inCar = Person(0, 0);
    inCar->mInVehicle = 1;
    EPerson* hurt = Person(0, 0);
    hurt->mLifeState = EPerson::kInjured;
    const Case cases[] = {
        {Person(0, 0), true},
        {Person(0, 0, EPerson::kRoleGangster), true},
        {Named(0, 0, u""), true},
        {Person(0, 0, EPerson::kRoleSquad), false},
        {Person(0, 0, EPerson::kRoleAnimal), false},
        {Person(0, 0, EPerson::kRoleDrowning), false},
        {Named(0, 0, u"Baker"), false},
        {inCar, false},
        {hurt, false},
        {Person(200000, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flu.IsInfectionCandidate(c.person), c.candidate) << c.person->GetID();
    freeplay.mEventMembers[int(EFPEventSlot::EFPFluEpidemic)] = nullptr;
}

// The number and the running state are set by hand, so Update can be tested without the random
// choice that Start makes. The same patient is then taken through illness, injury and health, with
// one Update after each change.
TEST_F(DisasterTest, TheFluEndsBadlyOnADeathAndWellOnlyOnceNobodyIsIllOrHurt) {
    EFPFluEpidemic flu;
    flu.mSequenceNumber = 6;
    flu.SetRunning();
    EPerson* patient = Person(0, 0);
    patient->Contaminate(2);
    // Without this number the patient would belong to no event, and the epidemic would have nobody
    // left to wait for at its first Update.
    patient->mSavedInts[0] = 6;
    flu.Update();
    EXPECT_TRUE(flu.IsRunning()) << "contaminated";
    patient->Decontaminate(2);
    patient->mLifeState = EPerson::kInjured;
    flu.Update();
    EXPECT_TRUE(flu.IsRunning()) << "hurt";
    patient->mLifeState = EPerson::kHealthy;
    flu.Update();
    EXPECT_FALSE(flu.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);

    // The second epidemic has its own number, 7, so the recovered patient of number 6 plays no
    // part in it. Its only patient is both contaminated and dead, which shows that a death is
    // decisive even though the illness alone would keep the event running.
    EFPFluEpidemic second;
    second.mSequenceNumber = 7;
    second.SetRunning();
    EPerson* dead = Person(0, 0);
    dead->Contaminate(2);
    dead->mLifeState = EPerson::kDead;
    dead->mSavedInts[0] = 7;
    second.Update();
    EXPECT_EQ(CountFinished(false), 1) << "a death ends it even while others are ill";
}

// Loads a section for six incidents twice: first whole, when the values must arrive converted,
// then with one key cut out, when the section must be refused. Distances are given in metres and
// held in world units, 50 to the metre, so a radius of 2 becomes 100.
TEST(FPDisasters, EveryIncidentNeedsItsKeysAndReadsMetresAndPercent) {
    const std::string base = weathertest::kWeatherTestBase;
    // The makers return a new event on each call, and the loop takes ownership of it. The check
    // runs on the event that was loaded from the whole section.
    struct Case {
        const char* what;
        std::function<EFPEvent*()> make;
        std::string keys;
        std::function<void(EFPEvent&)> check;
        // A key without which the section is refused.
        const char* needed;
    };
    const Case cases[] = {
        {"flu", [] { return new EFPFluEpidemic(); },
         R"(<NumPersonsInfectedOnStart value="3"/><InfectionRadius value="2"/><InfectionChance value="40"/>)"
         R"(<LifeDrain value="1.5"/>)",
         [](EFPEvent& e) {
             // Only the radius is converted here. The infection chance stays a whole number of
             // percent, unlike the meteor's blocking chance, which becomes a fraction.
             auto& flu = static_cast<EFPFluEpidemic&>(e);
             EXPECT_EQ(flu.mNumPersonsInfectedOnStart, 3);
             EXPECT_FLOAT_EQ(flu.mInfectionRadius, 100.0f);
             EXPECT_EQ(flu.mInfectionChance, 40);
             EXPECT_FLOAT_EQ(flu.mLifeDrain, 1.5f);
         },
         "LifeDrain"},
        {"meteor", [] { return new EFPMeteorShower(); },
         R"(<NumHitPersons value="2"/><ChanceBlockedByMeteor value="25"/><NumHitCars value="3"/>)"
         R"(<NumMeteorTargetAreas value="4"/><MeteorBurnRadius value="3"/>)"
         R"(<meteorpt prototype="mod:m1.q4p"/><meteorpt/><meteorpt prototype="mod:m2.q4p"/>)",
         [](EFPEvent& e) {
             // The section fills the counters of strikes still to come. The chance goes from 25
             // percent to 0.25 and the burn radius from 3 metres to 150 units.
             auto& m = static_cast<EFPMeteorShower&>(e);
             EXPECT_EQ(m.mPersonsLeft, 2);
             EXPECT_EQ(m.mCarsLeft, 3);
             EXPECT_EQ(m.mAreasLeft, 4);
             EXPECT_FLOAT_EQ(m.mChanceBlockedByMeteor, 0.25f);
             EXPECT_FLOAT_EQ(m.mMeteorBurnRadius, 150.0f);
             // Three elements are given and the middle one is bare, so two paths remain and m2
             // moves up to index 1. The size is asserted first because the next line reads that
             // index.
             ASSERT_EQ(m.mMeteorPrototypes.size(), 2u) << "an element without a prototype adds none";
             EXPECT_TRUE(m.mMeteorPrototypes[1] == u"mod:m2.q4p");
         },
         "ChanceBlockedByMeteor"},
        {"forest fire", [] { return new EFPForestFireMP(); },
         R"(<NumPersonsInjuredOnStart value="0"/><BurnRange value="4"/><MapType value="1"/>)",
         [](EFPEvent& e) {
             // Zero injured persons is a valid value and must not be taken for a missing key.
             auto& f = static_cast<EFPForestFireMP&>(e);
             EXPECT_EQ(f.mNumPersonsInjuredOnStart, 0);
             EXPECT_FLOAT_EQ(f.mBurnRange, 200.0f);
         },
         "MapType"},
        {"avalanche", [] { return new EFPAvalancheMP(); }, R"(<NumOfAvalanches value="-1"/>)",
         [](EFPEvent& e) { EXPECT_EQ(static_cast<EFPAvalancheMP&>(e).mNumOfAvalanches, -1); },
         "NumOfAvalanches"},
        {"blackout", [] { return new EFPBlackout(); },
         R"(<BlackoutDuration value="60"/><TimeBetweenEvents value="5"/><TimeVariance value="20"/>)",
         [](EFPEvent& e) {
             // Durations and the variance are taken over as they stand: seconds stay seconds, and
             // the variance stays a whole percentage.
             auto& b = static_cast<EFPBlackout&>(e);
             EXPECT_FLOAT_EQ(b.mBlackoutDuration, 60.0f);
             EXPECT_FLOAT_EQ(b.mTimeBetweenEvents, 5.0f);
             EXPECT_EQ(b.mTimeVariance, 20);
         },
         "TimeVariance"},
        {"freezing rain", [] { return new EFPFreezingRain(); },
         R"(<MinVictims value="2"/><MaxVictims value="4"/>)",
         [](EFPEvent& e) {
             EXPECT_EQ(static_cast<EFPFreezingRain&>(e).mMinVictims, 2);
             EXPECT_EQ(static_cast<EFPFreezingRain&>(e).mMaxVictims, 4);
         },
         "MinVictims"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<EFPEvent> event(c.make());
        WeatherSection whole("<e>" + base + c.keys + "</e>");
        EXPECT_TRUE(event->LoadParameters(whole.Get(), true));
        c.check(*event);
        std::string keys = c.keys;
        // The trailing space makes the search match the whole key and not a longer one that begins
        // the same way.
        const size_t from = keys.find(std::string("<") + c.needed + " ");
        ASSERT_NE(from, std::string::npos);
        // The second argument of erase is a length, hence the subtraction, and the 2 takes the
        // closing "/>" along. In the freezing rain's keys, MinVictims starts at 0 and its "/>" at
        // 21, so 23 characters go and only MaxVictims is left.
        keys.erase(from, keys.find("/>", from) + 2 - from);
        // A new event is loaded here, because the first one already holds the value of the key
        // that was cut.
        std::unique_ptr<EFPEvent> lacking(c.make());
        WeatherSection cut("<e>" + base + keys + "</e>");
        EXPECT_FALSE(lacking->LoadParameters(cut.Get(), true)) << c.needed;
    }
}

// A section read with reset gives the swine flu's keys it lacks their reset values (5 world
// units, 30 percent), whatever the event held before; without reset they keep what it held.
TEST(FPDisasters, TheSwineFlusResetValuesFillTheKeysItsSectionLacks) {
    // Each row lacks at least one of the two keys, so each load must report failure whatever it
    // fills in. The 100 comes from 2 metres, while the reset value 5 is already in world units.
    const struct {
        const char* keys;
        bool reset;
        float radius;
        int32_t chance;
    } cases[] = {
        {"", true, 5.0f, 30},
        {R"(<InfectionRadius value="2"/>)", true, 100.0f, 30},
        {R"(<InfectionChance value="45"/>)", true, 5.0f, 45},
        {"", false, 321.0f, 77},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + (c.reset ? " with reset" : " without reset"));
        EFPSwineFlu flu;
        // 321 and 77 are neither reset values nor given by a section. If they are found after the
        // load, the field was left alone.
        flu.mInfectionRadius = 321.0f;
        flu.mInfectionChance = 77;
        WeatherSection section(std::string("<e>") + weathertest::kWeatherTestBase + c.keys + "</e>");
        // A refused section still has its effect: the reset values and the key that is present
        // have been written by the time false comes back.
        EXPECT_FALSE(flu.LoadParameters(section.Get(), c.reset)) << "a key is missing";
        EXPECT_FLOAT_EQ(flu.mInfectionRadius, c.radius);
        EXPECT_EQ(flu.mInfectionChance, c.chance);
    }
}

// --- Smog, freezing rain, icy hydrant -------------------------------------------------------

TEST_F(DisasterTest, TheSmogsColourComesWholeOrNotAtAll) {
    // The colour the smog must hold after the load. It starts as 1, 2, 3, so those numbers mean
    // that the section's colour was not taken.
    struct Case {
        const char* keys;
        int r, g, b;
    };
    const Case cases[] = {
        {R"(<RedComponent value="10"/><GreenComponent value="20"/><BlueComponent value="30"/>)", 10, 20, 30},
        {R"(<RedComponent value="10"/><BlueComponent value="30"/>)", 1, 2, 3},
        {"", 1, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EFPSmog smog;
        smog.mFogColor = BLColor::FromBytes(1, 2, 3, 255);
        WeatherSection section(std::string("<e>") + weathertest::kWeatherTestBase + c.keys +
                               R"(<MaxInjured value="2"/><MaxInjuredInHouse value="1"/></e>)");
        // The result is left unchecked, since only the fields matter here. In the second row green
        // is missing, so red 10 and blue 30 must not be mixed into the old colour, while
        // MaxInjured further on is still read.
        smog.LoadParameters(section.Get(), true);
        EXPECT_EQ(int(smog.mFogColor.r), c.r);
        EXPECT_EQ(int(smog.mFogColor.g), c.g);
        EXPECT_EQ(int(smog.mFogColor.b), c.b);
        EXPECT_EQ(smog.mMaxInjured, 2);
    }
}

// Follows the fog's values from the event to the observer that carries them out. Start returns 1
// here and not 2, because the event exists but has not been announced yet.
TEST_F(DisasterTest, TheSmogHandsItsFogToItsObserverUnlessTheWeatherIsTaken) {
    SetWeatherStates({"fair"});
    EFPSmog& smog = Member<EFPSmog>(EFPEventSlot::EFPSmog);
    smog.mFogFadeInOutTime = 2.0f;
    smog.mFogDuration = 5.0f;
    smog.mFogIntensity = 0.6f;
    smog.mFogColor = BLColor::FromBytes(90, 80, 70, 255);
    // Start takes the next free number, so the smog must become event 3.
    freeplay.mNextEventNumber = 3;
    EXPECT_EQ(Start(smog), 1);
    EXPECT_EQ(smog.GetSequenceNumber(), 3);
    EXPECT_FALSE(smog.IsRunning()) << "the observer announces it in the fog";
    EXPECT_FALSE(smog.mQuietStart);
    const auto observers = DisasterObservers<EFPObserverSmog>(freeplay);
    // Asserted, since the lines below index the first element and an empty list would be read out
    // of bounds.
    ASSERT_EQ(observers.size(), 1u);
    EXPECT_FLOAT_EQ(observers[0]->mFadeTime, 2.0f);
    EXPECT_FLOAT_EQ(observers[0]->mFogDuration, 5.0f);
    EXPECT_FLOAT_EQ(observers[0]->mFogIntensity, 0.6f);
    EXPECT_EQ(int(observers[0]->mColor[0]), 90);
    EXPECT_EQ(int(observers[0]->mColor[2]), 70);
    EXPECT_FALSE(observers[0]->mVictimsEnabled) << "one by one only in a multiplayer game";

    // The first smog still holds the special weather. A refused start must leave the second
    // without a number, hence the -1.
    EFPSmog second;
    EXPECT_EQ(Start(second), 0) << "the special weather is taken";
    EXPECT_EQ(second.GetSequenceNumber(), -1);
    freeplay.mEventMembers[int(EFPEventSlot::EFPSmog)] = nullptr;
}

TEST_F(DisasterTest, ASmogWithoutVictimsEndsInTheStepAfterItsAnnouncementAndSparesNamedPersons) {
    SetWeatherStates({"fair"});
    EFPSmog& smog = Member<EFPSmog>(EFPEventSlot::EFPSmog);
    smog.mFogFadeInOutTime = 0.1f;
    smog.mFogDuration = 10.0f;
    EPerson* named = Named(0, 0, u"Mayor");
    ASSERT_EQ(Start(smog), 1);
    // Set after Start and before the fog is announced, so the announcement finds nobody it may
    // strike. With nobody struck there is nobody to wait for.
    smog.mMaxInjured = 0;
    EFPObserverSmog* fog = DisasterObservers<EFPObserverSmog>(freeplay).front();
    int steps = 0;
    // The smog begins to run only when its observer announces it, so the observer is driven here
    // and not the event. The limit of 100 steps keeps a fog that is never announced from hanging
    // the test.
    while (!smog.IsRunning() && steps < 100) {
        fog->Update();
        ++steps;
    }
    ASSERT_TRUE(smog.IsRunning());
    EXPECT_TRUE(smog.mStruckPersons.empty());
    smog.Update();
    EXPECT_FALSE(smog.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);

    // The same smog is used again with room for five victims. The only person on the map has a
    // name, so InjurePersons must come back without a victim.
    smog.mMaxInjured = 5;
    smog.InjurePersons();
    EXPECT_FALSE(named->IsContaminated()) << "the map maker's persons play their own part";
    EPerson* passerBy = Person(30, 0);
    // The passer-by without a name is struck: contaminated in entry 2 and left with half the
    // maximum life. The count of 1 also shows that the earlier call counted nobody.
    smog.InjureOnePerson();
    EXPECT_TRUE(passerBy->mContaminated[2]);
    EXPECT_FLOAT_EQ(passerBy->mLife, 0.5f * passerBy->mMaxLife);
    EXPECT_EQ(smog.mInjuredCount, 1);
    freeplay.mEventMembers[int(EFPEventSlot::EFPSmog)] = nullptr;
}

TEST_F(DisasterTest, FreezingRainStrikesTwoOrThreeOfTwoToFourAndStartsQuietlyInTheHail) {
    std::vector<std::string> sounds;
    // Records each sound file that is asked for, as narrow text, so the check needs no audio
    // output.
    ESoundPlayer::SetRequestObserver(
        [&](const ESoundPlayer::Request& r) { sounds.push_back(BLWString(r.file).ToNarrow().GetText()); });
    std::set<int32_t> counts;
    // With limits of 2 and 4 the upper one is never drawn, so only 2 and 3 may turn up. Twelve
    // fixed seeds give the same draws on every run, and the set must come to hold both values.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        EFPFreezingRain rain;
        OpenArea(rain);
        rain.mMinVictims = 2;
        rain.mMaxVictims = 4;
        os::srand(seed);
        ASSERT_EQ(Start(rain), 1);
        EXPECT_TRUE(rain.mQuietStart);
        // The observers of earlier rounds are still in the list, so the newest is at the back. It
        // must carry this rain's number and no vehicles, since the rain only strikes persons.
        auto* hail = DisasterObservers<EFPObserverHail>(freeplay).back();
        EXPECT_EQ(hail->mVehiclesLeft, 0);
        EXPECT_EQ(hail->mEventNumber, rain.GetSequenceNumber());
        counts.insert(hail->mPersonsLeft);
        EXPECT_EQ(Start(rain), 0) << "a number is drawn";
    }
    // The callback holds a reference to the local list of sounds, so it is taken off while that
    // list still exists.
    ESoundPlayer::SetRequestObserver(nullptr);
    EXPECT_EQ(counts, (std::set<int32_t>{2, 3}));
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), "mod:Audio/FX/misc/hailstorm.wav");
}

TEST_F(DisasterTest, TheIcyHydrantIsTheDamagedHydrantUnderItsOwnNameTextAndScore) {
    // The classes must be registered before Create can build an event from its table row.
    fpcommon::RegisterBuiltEventClasses();
    std::unique_ptr<EFPEvent> icy(fpevents::Create(fpevents::FindRow(u"EFPHydrantDamagedIcing")));
    ASSERT_TRUE(dynamic_cast<EFPHydrantDamaged*>(icy.get()));
    EXPECT_TRUE(icy->GetClassName() == u"EFPHydrantDamagedIcing");
    EXPECT_TRUE(icy->GetDisplayName() == u"ID_FREEPLAY_EVENT_HYDRANTDAMAGEDICING");
    // Score keys are compared whole, because one of them is the beginning of the other. The
    // different values 7 and 2 show which entry the event reads: a 2 would mean the score of the
    // plain damaged hydrant.
    for (int i = 0; i < EFreeplayParameters::kScoreCount; ++i) {
        const std::string key = EFreeplay::GetScoreKey(i);
        if (key == "ScoreHydrantDamagedIcing") freeplay.mParameters.mScores[i] = 7;
        if (key == "ScoreHydrantDamaged") freeplay.mParameters.mScores[i] = 2;
    }
    EXPECT_EQ(icy->GetScore(), 7);
}

// --- Blackout -------------------------------------------------------------------------------

class BlackoutTest : public DisasterTest {
protected:
    // Places an object at (x, 0) with one light for each entry of states, switched on or off as
    // given.
    EGenericObject* Lit(float x, const std::vector<bool>& states) {
        EGenericObject* object = Object(x, 0, 0);
        AddLights(object, states);
        return object;
    }
    // Works for vehicles as well as plain objects. Ids count from 1 while the vector counts from
    // 0, so {true, false} gives light 1 switched on and light 2 switched off.
    static void AddLights(EGenericObject* object, const std::vector<bool>& states) {
        // The definitions outlive every light (the scene's objects go after the fixture).
        static std::vector<std::unique_ptr<ELightDefinition>> definitions;
        for (size_t i = 0; i < states.size(); ++i) {
            // The lights keep the raw pointer to their definition. The vector may grow, since that
            // moves the unique_ptrs and not the definitions they own.
            definitions.push_back(std::make_unique<ELightDefinition>());
            definitions.back()->mId = int(i) + 1;
            object->mLights.push_back(new ELightSource(object, definitions.back().get()));
            // The light is switched by its id, so it must already be in the object's list with
            // that id set on its definition.
            object->SetLightEnabled(int32_t(i) + 1, states[i]);
        }
    }
};

TEST_F(BlackoutTest, TheLightsGoOutAndComeBackAsTheyWereAndTheCrossingsFailMeanwhile) {
    EFPBlackout& blackout = Member<EFPBlackout>(EFPEventSlot::EFPBlackout);
    EGenericObject* house = Lit(0, {true, false});
    EVehicle* car = Car(100, 0);
    AddLights(car, {true});
    EGenericObject* light = Object(200, 0, 0);
    // The number after "traffic_" is matched with the trigger's name, whatever the letter case: 7
    // finds "Traffic7". The second crossing has the number 8, for which no trigger exists.
    light->mName = u"traffic_7_1_10";
    light->mTrafficGroup = 3;
    EGenericObject* lonely = Object(300, 0, 0);
    lonely->mName = u"traffic_8_1_10";
    lonely->mTrafficGroup = 4;
    ETrigger* trigger = scene->CreateTrigger();
    trigger->SetName(BLWString(u"Traffic7"));
    // Starts inactive, so that finding it active during the blackout and inactive afterwards shows
    // both changes.
    trigger->mActive = false;
    // A wide map: the crossings lie inside the event's area.
    EPolygon& wide = *scene->mMapInnerBoundaries;
    wide.Clear();
    for (const auto& [x, y] : {std::pair{-90000.0f, -90000.0f},
                               {90000.0f, -90000.0f},
                               {90000.0f, 90000.0f},
                               {-90000.0f, 90000.0f}})
        wide.AddPoint(x, y, 0, false);
    // Prepare gathers the lights and crossings from the map, so the objects must stand in place
    // before it is called. The blackout then works from those records and not from the map.
    blackout.Prepare();
    OpenArea(blackout);
    ASSERT_EQ(blackout.mLightRecords.size(), 1u) << "vehicles keep their lights";
    ASSERT_EQ(blackout.mTrafficPairs.size(), 1u) << "a crossing without its trigger has no pair";
    blackout.mBlackoutDuration = 1.0f;
    EXPECT_EQ(Start(blackout), 2);
    EXPECT_FALSE(house->mLights[0]->IsEnabled());
    EXPECT_TRUE(car->mLights[0]->IsEnabled());
    EXPECT_TRUE(trigger->mActive);
    const auto watchers = DisasterObservers<EFPObserverBlackout>(freeplay);
    // One watcher for the one pair. It knows the crossing's trigger and the blackout's number, so
    // that what happens there can be credited to this event.
    ASSERT_EQ(watchers.size(), 1u);
    EXPECT_EQ(watchers[0]->mTriggerId, trigger->GetID());
    EXPECT_EQ(watchers[0]->mNumber, blackout.GetSequenceNumber());
    // At 0.05 seconds for each Update, the pace the crime test reckons with, a blackout of 1
    // second takes about 20 calls. The 25 leave some room and still end the loop if the blackout
    // does not.
    for (int i = 0; i < 25 && blackout.IsRunning(); ++i) blackout.Update();
    EXPECT_FALSE(blackout.IsRunning());
    EXPECT_TRUE(house->mLights[0]->IsEnabled());
    EXPECT_FALSE(house->mLights[1]->IsEnabled()) << "off before, off after";
    EXPECT_FALSE(trigger->mActive);
    EXPECT_EQ(CountFinished(true), 1);
    freeplay.mEventMembers[int(EFPEventSlot::EFPBlackout)] = nullptr;
}

// A crime that counts its starts; it answers the test's value the first time, 0 after.
class CountingCrime : public EFPEvent {
public:
    explicit CountingCrime(int answer) : EFPEvent(BLWString(u"EFPEventShopLifting")), mAnswer(answer) {}
    // A frequency of zero keeps the crime from coming up by itself, so the starts it counts are
    // the blackout's own.
    float GetFrequency() override { return 0.0f; }
    // Notes the overLimit flag and the time of each call. mClock is set by the test before each
    // step, so a start is stamped with the time of the step it happened in.
    int Start(VisVector_cl&, EGenericObject*&, bool overLimit) override {
        ++mStarts;
        mOverLimit = overLimit;
        mStartTimes.push_back(mClock);
        return mStarts == 1 ? mAnswer : 0;
    }
    void Update() override {}
    int mAnswer;
    int mStarts = 0;
    bool mOverLimit = false;
    float mClock = 0.0f;
    std::vector<float> mStartTimes;
};

TEST_F(BlackoutTest, CrimesComeNineToElevenSecondsApartInTheirOrderAndNoneAfterTheNinth) {
    EFPBlackout& blackout = Member<EFPBlackout>(EFPEventSlot::EFPBlackout);
    std::vector<CountingCrime*> crimes;
    // One answer for each crime, in the order of kCrimes. The table must grow along with
    // kCrimeCount, because the loop below reads an entry for each crime.
    const int answers[] = {2, 0, -1, 1, 2, 2, 0, 2, 1};
    for (int i = 0; i < EFPBlackout::kCrimeCount; ++i) {
        auto* crime = new CountingCrime(answers[i]);
        // mEvents owns the crime. The slot and the local list only borrow it, so both stay valid
        // for as long as the list of events is left alone.
        freeplay.mEvents.emplace_back(crime);
        freeplay.mEventMembers[int(EFPBlackout::kCrimes[i])] = crime;
        crimes.push_back(crime);
    }
    // Far longer than the 200 seconds played here, so the blackout cannot end and cut the series
    // of crimes short.
    blackout.mBlackoutDuration = 1000.0f;
    blackout.mTimeBetweenEvents = 10.0f;
    blackout.mTimeVariance = 10;
    ASSERT_EQ(Start(blackout), 2);
    float clock = 0.0f;
    // Plays 4000 steps of 0.05 seconds. The nine crimes need ten turns, as one is asked twice, and
    // nine gaps of at most 10.9 seconds end after about 98 seconds. The rest of the time shows
    // that no further crime follows.
    for (int step = 0; step < 20 * 200; ++step) {
        clock += 0.05f;
        // The clocks move before Update, because a crime started inside it takes its time from
        // them.
        for (CountingCrime* crime : crimes) crime->mClock = clock;
        blackout.Update();
    }
    // The third crime refuses (-1) once and is asked again at the next turn.
    std::vector<float> times;
    for (CountingCrime* crime : crimes) {
        EXPECT_TRUE(crime->mOverLimit);
        ASSERT_FALSE(crime->mStartTimes.empty());
        times.insert(times.end(), crime->mStartTimes.begin(), crime->mStartTimes.end());
    }
    // The times were gathered crime by crime, so they are sorted before neighbours are compared.
    // The repeated start of the third crime falls into its place in the series.
    std::sort(times.begin(), times.end());
    EXPECT_NEAR(times.front(), 0.05f, 1e-4f) << "the first comes at once";
    for (size_t i = 1; i < times.size(); ++i) {
        // A start can only fall on a step, so a gap may miss the drawn interval by one step of
        // 0.05 seconds. The 0.06 covers that and a little rounding.
        EXPECT_GE(times[i] - times[i - 1], 9.0f - 0.06f);
        EXPECT_LE(times[i] - times[i - 1], 10.9f + 0.06f);
    }
    for (size_t i = 0; i < crimes.size(); ++i) EXPECT_EQ(crimes[i]->mStarts, i == 2 ? 2 : 1) << "crime " << i;
    EXPECT_EQ(blackout.mCrimeIndex, 9);
    // rfind with position 0 only matches at the start of the line, so this counts the log lines
    // that begin with "entry ". The answers 2 stand at places 0, 4, 5 and 7, which makes four.
    const auto entries = std::count_if(freeplayDisplay.log.begin(), freeplayDisplay.log.end(),
                                       [](const std::string& e) { return e.rfind("entry ", 0) == 0; });
    EXPECT_EQ(entries, 4) << "the crimes that started to be announced (2) are announced";
    for (int i = 0; i < EFPBlackout::kCrimeCount; ++i)
        freeplay.mEventMembers[int(EFPBlackout::kCrimes[i])] = nullptr;
    freeplay.mEventMembers[int(EFPEventSlot::EFPBlackout)] = nullptr;
}

// 2000 draws with a fixed seed are enough to meet both ends. The ends fit whole percentages from
// -10 to +9 of 10 seconds: 9.0 and 10.9, so 11.0 itself is not reached.
TEST(FPDisasters, TheCrimeIntervalSpreadsByTheVarianceOrNotAtAll) {
    EFPBlackout blackout;
    blackout.mTimeBetweenEvents = 10.0f;
    blackout.mTimeVariance = 10;
    float low = 100.0f, high = 0.0f;
    os::srand(5);
    for (int i = 0; i < 2000; ++i) {
        const float t = blackout.DrawCrimeInterval();
        low = std::min(low, t);
        high = std::max(high, t);
    }
    EXPECT_FLOAT_EQ(low, 9.0f);
    EXPECT_FLOAT_EQ(high, 10.9f);
    // Without a positive variance there is nothing to spread, and the plain time between events
    // must come back, for zero as for a negative value.
    for (int32_t variance : {0, -5}) {
        blackout.mTimeVariance = variance;
        EXPECT_FLOAT_EQ(blackout.DrawCrimeInterval(), 10.0f) << variance;
    }
}

TEST_F(BlackoutTest, ALoadedBlackoutStartsItsCrimesAgainAtOnceFromTheFirst) {
    EFPBlackout saved;
    saved.mBlackoutDuration = 77.0f;
    saved.mElapsed = 12.5f;
    saved.mTimeBetweenEvents = 8.0f;
    saved.mTimeVariance = 30;
    saved.mCrimeIndex = 5;
    saved.mTimeToNextCrime = 4.0f;
    saved.mTrafficPairs = {{11, 12}, {13, 14}};
    saved.mLightRecords.push_back({1, {1}, {1}});
    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPBlackout loaded;
    // The loaded event starts with values of its own, so three outcomes can be told apart: 5 would
    // be the saved index, 3 an untouched one, and 0 the reset that is wanted. The time to the next
    // crime works the same way.
    loaded.mCrimeIndex = 3;
    loaded.mTimeToNextCrime = 6.0f;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(loaded.mBlackoutDuration, 77.0f);
    EXPECT_FLOAT_EQ(loaded.mElapsed, 12.5f);
    EXPECT_EQ(loaded.mTimeVariance, 30);
    EXPECT_EQ(loaded.mTrafficPairs, saved.mTrafficPairs);
    EXPECT_TRUE(loaded.mLightRecords.empty()) << "taken again when the map is prepared";
    EXPECT_EQ(loaded.mCrimeIndex, 0);
    EXPECT_FLOAT_EQ(loaded.mTimeToNextCrime, 0.0f);
}

// --- Meteor shower --------------------------------------------------------------------------

class MeteorTest : public DisasterTest {
protected:
    // The shower makes its wrecks, victims and meteors from prototypes, so these must be known
    // before an impact. The site prototype is kept, because one test gives it to a burn site on
    // the map.
    MeteorTest() {
        for (const char16_t* wreck : EFPMeteorShower::kWreckPrototypes)
            MakePrototype(EPrototype::kVehicle, wreck);
        for (const char16_t* victim : EFPMeteorShower::kVictimPrototypes)
            MakePrototype(EPrototype::kPerson, victim);
        MakePrototype(EPrototype::kObject, u"mod:Prototypes/Objects/Misc/meteor01.q4p");
        site = MakePrototype(EPrototype::kObject, u"mod:Prototypes/Objects/Misc/meteorsite.q4p");
    }
    // The shower draws its meteors from this list. With a single entry the choice is fixed.
    EFPMeteorShower& Shower() {
        EFPMeteorShower& shower = Listed<EFPMeteorShower>();
        shower.mMeteorPrototypes = {BLWString(u"mod:Prototypes/Objects/Misc/meteor01.q4p")};
        return shower;
    }
    // Runs the shower past its impact.
    static void Impact(EFPMeteorShower& shower) {
        // The limit stops the loop when an impact never comes. Ten seconds of waiting use only a
        // small part of the 2000 steps.
        for (int i = 0; i < 2000 && !shower.mImpacted; ++i) shower.Update();
    }
    EPrototype* site = nullptr;
};

TEST_F(MeteorTest, TheShowerComesOnlyOnAFairDayAndHoldsTheSpecialWeatherAlone) {
    SetWeatherStates({"rain", "fair"});
    EFPMeteorShower& shower = Shower();
    shower.mAverageFrequency = 4.0f;
    // The first state of the list, rain, is in force here, and the frequency is zero whatever the
    // average says. Once the weather is fair, the average of 4 comes through unchanged.
    EXPECT_FLOAT_EQ(shower.GetFrequency(), 0.0f);
    EWeatherStateMachine* weather = EWeatherStateMachine::Get();
    weather->SetStateByName(u"Fair", 0.0f);
    EXPECT_FLOAT_EQ(shower.GetFrequency(), 4.0f);
    std::vector<std::string> sounds;
    ESoundPlayer::SetRequestObserver(
        [&](const ESoundPlayer::Request& r) { sounds.push_back(BLWString(r.file).ToNarrow().GetText()); });
    EXPECT_EQ(Start(shower), 1);
    ESoundPlayer::SetRequestObserver(nullptr);
    EXPECT_FALSE(shower.mQuietStart);
    EXPECT_TRUE(shower.IsRunning());
    ASSERT_TRUE(weather->IsSpecialStateActive());
    EXPECT_FLOAT_EQ(weather->GetStates().GetSpecialState()->values.meteor, 1.0f);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "mod:Audio/FX/misc/meteorshower.wav");
    // The impact time is reckoned on the shower's own clock, so the wait is the difference from
    // the time already elapsed and not the value itself.
    EXPECT_NEAR(shower.mImpactTime - shower.mElapsed, 10.0f, 1e-5f);
    EXPECT_EQ(Start(shower), 0) << "numbered already";
    EFPMeteorShower second;
    // The first shower still holds the special weather, so a shower without a number of its own is
    // refused too. The line above tests the other reason for a refusal, a number already given.
    EXPECT_EQ(Start(second), 0) << "the special weather is taken";
}

TEST_F(MeteorTest, TheImpactWrecksACarTrapsItsDriverAndNeverTouchesATrain) {
    SetWeatherStates({"fair"});
    EFPMeteorShower& shower = Shower();
    // The train is put on the map first, so a shower that simply took the first vehicle would
    // strike it. Only the parked car may be chosen.
    EVehicle* train = Car(0, 0, u"Train_03");
    train->SetVehicleType(0);
    EVehicle* car = Car(400, 300, u"parked");
    car->mPosition.z = 20.0f;
    // Kept as a number, because the car's object is gone after the impact and its pointer must not
    // be used then.
    const int32_t carId = car->GetID();
    // The section would fill both the wanted number and the running counter. Here no section is
    // loaded, so both are set by hand.
    shower.mNumHitCars = shower.mCarsLeft = 1;
    shower.mNumHitPersons = shower.mPersonsLeft = 0;
    shower.mNumMeteorTargetAreas = shower.mAreasLeft = 0;
    ASSERT_EQ(Start(shower), 1);
    ConsoleMark mark;
    int steps = 0;
    while (!shower.mImpacted && steps < 2000) {
        shower.Update();
        ++steps;
    }
    const float tick = EAction::GetTickLength();
    // The impact falls on a whole step, so the measured time may differ from ten seconds by one
    // tick. The factor 1.01 allows for rounding.
    EXPECT_NEAR(float(steps) * tick, 10.0f, 1.01f * tick) << "ten seconds after the start";
    // The console text holds the single byte b4 in place of an apostrophe, and it must match byte
    // for byte. The hex escape ends before the "t", since that is not a hex digit.
    EXPECT_FALSE(mark.Has("EFPMeteorShower: CheckStatus: Couldn\xb4t find enough cars to hit."));
    EXPECT_TRUE(scene->FindVehicle(train->GetID())) << "trains are never struck";
    EXPECT_FALSE(scene->FindVehicle(carId)) << "the car became the wreck";
    EVehicle* wreck = nullptr;
    // The wreck is a new vehicle with a new id, so it is found by the event number it carries. The
    // train has no such number.
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (auto* v = Actor::AsVehicle(n->GetValue()); v && v->mSavedInts[0] == shower.GetSequenceNumber())
            wreck = v;
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(wreck->mDefective);
    EXPECT_TRUE(wreck->mObjectFlags & EGenericObject::kFlagEnclosed);
    EXPECT_EQ(wreck->mObjectFlags & (16u | 2048u | 128u), 0u);
    // The wreck names its trapped driver and does not hold an id, so the victim is looked up by
    // that name. The victim points back at the wreck through mHolderId.
    EPerson* victim =
        Actor::AsPerson(scene->FindPersonByName(wreck->mEnclosedPersonName.ToNarrow().GetText()));
    ASSERT_NE(victim, nullptr);
    EXPECT_EQ(victim->mLifeState, EPerson::kInjured);
    EXPECT_EQ(victim->mHolderId, wreck->GetID());
    EXPECT_TRUE(victim->mHidden);
    const auto meteors = DisasterObservers<EFPObserverMeteorShower>(freeplay);
    ASSERT_EQ(meteors.size(), 1u);
    // The observer ties the meteor to the wreck it lies on, so both ids must lead to objects that
    // exist.
    EXPECT_EQ(meteors[0]->mVehicleId, wreck->GetID());
    EGenericObject* meteor = scene->FindObject(meteors[0]->mMeteorId);
    ASSERT_NE(meteor, nullptr);
    EXPECT_EQ(meteor->mObjectFlags, 2048u);
    // The car stood at a height of 20, and the meteor lies 50 units, one metre, above it.
    EXPECT_FLOAT_EQ(meteor->mPosition.z, 70.0f);
    EXPECT_FALSE(EWeatherStateMachine::Get()->IsSpecialStateActive()) << "the sky clears at the impact";
    EXPECT_TRUE(freeplayDisplay.Has("minimap 400 300")) << "announced where the car was struck";
}

TEST_F(MeteorTest, AMissingStrikeIsReportedOnceAndAgainOnEveryLaterRun) {
    SetWeatherStates({"fair"});
    EFPMeteorShower& shower = Shower();
    shower.mNumHitCars = shower.mCarsLeft = 0;
    shower.mNumHitPersons = shower.mPersonsLeft = 0;
    // Two areas are wanted, but the shower was never prepared and so knows no impact site.
    shower.mNumMeteorTargetAreas = shower.mAreasLeft = 2;
    const std::string shortfall =
        "EFPMeteorShower: CheckStatus: Couldn\xb4t find enough meteor target areas to hit.";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // A new mark for each run, so that only the lines written from here on are counted and the
        // first run's message cannot stand in for the second's.
        ConsoleMark mark;
        ASSERT_EQ(Start(shower), 1);
        Impact(shower);
        const auto lines = mark.Since();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), shortfall), 1);
        shower.Update();
        EXPECT_FALSE(shower.IsRunning()) << "nothing hurt, nothing burning";
    }
    // An area that is not found does not lower the counter. It still stands at 2 when the second
    // run begins, which is why the message comes again.
    EXPECT_EQ(shower.mAreasLeft, 2) << "the counters run on";
}

TEST_F(MeteorTest, ThePinningChanceDecidesWhereTheMeteorLands) {
    SetWeatherStates({"fair"});
    struct Case {
        float chance;
        bool pinned;
    };
    for (const Case& c : {Case{0.0f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.chance);
        EFPMeteorShower& shower = Shower();
        shower.mNumHitCars = shower.mCarsLeft = 0;
        shower.mNumMeteorTargetAreas = shower.mAreasLeft = 0;
        shower.mNumHitPersons = shower.mPersonsLeft = 3;
        shower.mChanceBlockedByMeteor = c.chance;
        std::vector<EPerson*> persons;
        // The persons stand 500 units apart at x 0, 500 and 1000, so the landing place can be
        // checked by a remainder, whichever meteor belongs to whom.
        for (int i = 0; i < 3; ++i) persons.push_back(Person(float(i) * 500.0f, 100.0f));
        ASSERT_EQ(Start(shower), 1);
        Impact(shower);
        for (EPerson* p : persons) {
            EXPECT_EQ(p->mLifeState, EPerson::kInjured);
            EXPECT_FLOAT_EQ(p->mLife, 0.25f * p->mMaxLife);
        }
        int pinned = 0, beside = 0;
        for (const auto& [id, name] : shower.mMeteorObjects) {
            EGenericObject* meteor = scene->FindObject(id);
            ASSERT_NE(meteor, nullptr);
            EXPECT_TRUE(meteor->mObjectFlags & 2048u);
            // A meteor that pins somebody carries that person's name, as the wreck does with its
            // driver. An empty name means it fell beside.
            const bool under = !meteor->mEnclosedPersonName.IsEmpty();
            pinned += under;
            // One metre is 50 units, so meteors that fall beside land at x 50, 550 and 1050. All
            // three leave a remainder of 50 after division by 500.
            const float rest = std::fmod(meteor->mPosition.x, 500.0f);
            beside += std::fabs(rest - 50.0f) < 0.01f;
        }
        EXPECT_EQ(pinned, c.pinned ? 3 : 0);
        EXPECT_EQ(beside, c.pinned ? 0 : 3) << "one metre beside in x";
        // The next pass makes a new shower and three new persons. This one is ended first and its
        // persons are taken off the map, so that they cannot be chosen again.
        shower.Conclude(true);
        for (EPerson* p : persons) Drop(p);
    }
}

TEST_F(MeteorTest, AnImpactSiteBurnsWithItsDebrisAndAFailedShowerLeavesMarkersASuccessfulNone) {
    SetWeatherStates({"fair"});
    EGenericObject* burn = Object(1000, 1000, 0);
    burn->mPrototype = site;
    burn->mName = u"MeteorBurn03";
    EGenericObject* zero = Object(-1000, 1000, 0);
    // The number at the end of the name makes the site: 3 is a site, 0 is not, so this object must
    // stay visible.
    zero->mName = u"meteorburn00";
    EGenericObject* debris = Object(1000, 1000, 0);
    // The debris belongs to the burn site because both end in 03. Letter case plays no part.
    debris->mName = u"meteordebris03";
    EGenericObject* tree = Object(1100, 1000, 1);
    EGenericObject* far = Object(1800, 1000, 1);
    // Both fires go into the grid, where the burn radius looks for them. The tree is 100 units
    // from the site and within the 250, the other is 800 away and must stay unburnt.
    for (EGenericObject* o : {tree, far}) GridFire(o->mFireChildren[0]);
    EFPMeteorShower& shower = Shower();
    shower.Prepare();
    OpenArea(shower);
    ASSERT_EQ(shower.mImpactSites.size(), 1u) << "site 0 is no site";
    // Prepare hides the site and its debris until a meteor falls there.
    EXPECT_TRUE(burn->mHidden);
    EXPECT_TRUE(debris->mHidden);
    EXPECT_FALSE(zero->mHidden);
    shower.mNumHitCars = shower.mCarsLeft = 1; // no car on the map
    shower.mNumHitPersons = shower.mPersonsLeft = 0;
    shower.mNumMeteorTargetAreas = shower.mAreasLeft = 1;
    shower.mMeteorBurnRadius = 250.0f;
    ASSERT_EQ(Start(shower), 1);
    Impact(shower);
    EXPECT_FALSE(debris->mHidden) << "the companion shows";
    EXPECT_TRUE(tree->mFireChildren[0]->mBurning);
    EXPECT_FALSE(far->mFireChildren[0]->mBurning);
    ASSERT_EQ(shower.mMeteorObjects.size(), 1u);
    EXPECT_EQ(std::string(shower.mMeteorObjects[0].second.GetText()), "meteordebris03");
    // 0x810 is 2048 plus 16. The meteors that fall on cars and persons carry the 2048 as well.
    EXPECT_EQ(scene->FindObject(shower.mMeteorObjects[0].first)->mObjectFlags, 0x810u);
    shower.Update();
    EXPECT_TRUE(shower.IsRunning()) << "the fire burns";

    // The tree still burns, so only the death can end the shower at the next Update. The dead
    // person and the wreck are marked with the event's number, since it counts and marks only what
    // belongs to it.
    EPerson* dead = Person(0, 0);
    dead->mLifeState = EPerson::kDead;
    dead->mSavedInts[0] = shower.GetSequenceNumber();
    EVehicle* wreck = Car(50, 50);
    wreck->mSavedInts[0] = shower.GetSequenceNumber();
    shower.Update();
    EXPECT_FALSE(shower.IsRunning());
    EXPECT_EQ(DisasterMarkers(freeplay, 11), 1);
    EXPECT_EQ(DisasterMarkers(freeplay, 3), 1);
    // Both are released from the event, so that the second run cannot count them and leave markers
    // again.
    dead->mSavedInts[0] = -1;
    wreck->mSavedInts[0] = -1;

    const int before = freeplay.GetMarkerCount();
    // With the fire out and nothing left to strike, the second run has no reason to wait or to
    // fail. The marker count taken just before therefore must not change.
    tree->mFireChildren[0]->Extinguish();
    shower.mNumHitCars = shower.mCarsLeft = 0;
    shower.mNumMeteorTargetAreas = shower.mAreasLeft = 0;
    ASSERT_EQ(Start(shower), 1);
    Impact(shower);
    shower.Update();
    EXPECT_FALSE(shower.IsRunning());
    EXPECT_EQ(freeplay.GetMarkerCount(), before) << "a success leaves no markers";
}

// --- Multiplayer forest fire ----------------------------------------------------------------

TEST_F(DisasterTest, TheForestFireLightsAGroupsTreeAndPlacesAllItsVictimsOrNone) {
    // The victims are copies made from the templates, so the prototype the templates are given
    // must exist before they are placed.
    EPrototype* prototype =
        MakePrototype(EPrototype::kPerson, u"mod:Prototypes/Persons/Civil/forestvictim.q4p");
    struct Case {
        int32_t injured;
        int placed;
    };
    // The number only decides whether there are victims. Group 7 has two templates, so 1 and 5
    // both place two persons, and 0 places none.
    for (const Case& c : {Case{0, 0}, Case{1, 2}, Case{5, 2}}) {
        SCOPED_TRACE(c.injured);
        EGenericObject* tree = Object(0, 0, 1);
        // The number at the end joins the tree to its group of templates, without regard to letter
        // case. The third template ends in 8 and must never be used for this tree.
        tree->mName = u"MP_ForestFire7";
        GridFire(tree->mFireChildren[0]);
        EGenericObject* neighbour = Object(150, 0, 1);
        // A loose fire beside the tree, cooled below nothing: no object of the square holds it.
        auto* cold = static_cast<EFireObject*>(scene->AddActor(new EFireObject(), false));
        cold->mPosition = VisVector_cl(40, 0, 0, 1);
        cold->mHeat = -50.0f;
        GridFire(cold);
        EGenericObject* outside = Object(900, 0, 1);
        std::vector<EPerson*> templates;
        for (const char16_t* name : {u"mp_forestfire7", u"mp_forestfire7", u"mp_forestfire8"}) {
            EPerson* pattern = Named(float(templates.size()) * 60.0f, 60.0f, name);
            pattern->mPrototype = prototype;
            templates.push_back(pattern);
        }
        EFPForestFireMP fire;
        fire.Prepare();
        OpenArea(fire);
        ASSERT_EQ(fire.mFireTrees.size(), 1u);
        EXPECT_EQ(fire.mFireTrees[0].second, 7);
        ASSERT_EQ(fire.mVictims.size(), 3u);
        // The templates only serve as patterns, so Prepare hides them and sets flag 0x2000 on
        // them.
        for (EPerson* p : templates) {
            EXPECT_TRUE(p->mHidden);
            EXPECT_TRUE(p->mObjectFlags & 0x2000u);
        }
        fire.mNumPersonsInjuredOnStart = c.injured;
        fire.mBurnRange = 300.0f;
        // Counted after the templates are on the map, so the difference shows only the persons
        // placed by Start.
        const int personsBefore = scene->mPersons.GetCount();
        VisVector_cl at;
        EXPECT_EQ(Start(fire, &at), 2);
        // The place reported by Start is the tree's own. The neighbour at 150 lies within the burn
        // range of 300 and is lit with it, while the object at 900 is out of reach.
        EXPECT_FLOAT_EQ(at.x, 0.0f);
        EXPECT_TRUE(tree->mFireChildren[0]->mBurning);
        EXPECT_EQ(tree->mFireChildren[0]->mIncidentTag, fire.GetSequenceNumber());
        EXPECT_FLOAT_EQ(cold->mHeat, 0.0f) << "the cold neighbour may catch fire";
        EXPECT_FALSE(cold->mBurning);
        EXPECT_TRUE(neighbour->mFireChildren[0]->mBurning);
        EXPECT_EQ(neighbour->mFireChildren[0]->mIncidentTag, fire.GetSequenceNumber());
        EXPECT_FALSE(outside->mFireChildren[0]->mBurning);
        EXPECT_EQ(scene->mPersons.GetCount() - personsBefore, c.placed);
        EXPECT_EQ(freeplay.CountHurtPersons(fire.GetSequenceNumber()), c.placed);
        EXPECT_EQ(Start(fire), 0) << "a burning tree is never chosen again";
        for (EGenericObject* o : {tree, neighbour, outside}) Drop(o);
        // The loose fire was put into the grid by hand, so it is taken out of the grid and the
        // fixture's list before the scene removes it. In the other order both would keep a pointer
        // to a removed object.
        scene->GetGrid().RemoveActor(cold, true);
        gridded.erase(std::remove(gridded.begin(), gridded.end(), cold), gridded.end());
        scene->RemoveActor(cold);
        for (EPerson* p : templates) Drop(p);
        for (auto* n = scene->mPersons.First(); n;) {
            // The next node is fetched before the person is removed, because the removal may take
            // the current node with it.
            auto* next = scene->mPersons.Next(n);
            if (auto* p = Actor::AsPerson(n->GetValue()); p && p->mSavedInts[0] == fire.GetSequenceNumber())
                scene->RemoveActor(p);
            n = next;
        }
    }
}

TEST_F(DisasterTest, TheForestFiresMapTypeSwitchesItsTextsAndADeathEndsIt) {
    struct Case {
        int mapType;
        const char16_t* text;
        const char16_t* supervisor;
    };
    // The first two map types share the event's text and differ in the supervisor's line. The
    // third changes both.
    const Case cases[] = {{1, u"ID_MP_EVENT_FOREST_FIRE", u""},
                          {2, u"ID_MP_EVENT_FOREST_FIRE", u"ID_SUPERV_EVENT_111"},
                          {3, u"ID_FREEPLAY_EVENT_FORESTFIRE_MAP_OBSERVATORIUM", u"ID_SUPERV_EVENT_121"}};
    for (const Case& c : cases) {
        EFPForestFireMP fire;
        WeatherSection section(
            std::string("<e>") + weathertest::kWeatherTestBase +
            R"(<NumPersonsInjuredOnStart value="1"/><BurnRange value="1"/><MapType value=")" +
            std::to_string(c.mapType) + R"("/></e>)");
        EXPECT_TRUE(fire.LoadParameters(section.Get(), true));
        EXPECT_TRUE(fire.GetDisplayName() == c.text) << c.mapType;
        EXPECT_TRUE(fire.GetSupervisorStart() == c.supervisor) << c.mapType;
    }
    // The state is put together by hand: one fire and one dead victim, both bearing number 4. The
    // fire alone would keep the event running, so its end must come from the death.
    EFPForestFireMP fire;
    fire.mSequenceNumber = 4;
    fire.SetRunning();
    EGenericObject* burning = Object(0, 0, 1);
    burning->mFireChildren[0]->Ignite();
    burning->mFireChildren[0]->mIncidentTag = 4;
    // The tag was written straight to the fire, so the tally of fires for each incident has to be
    // told to count again.
    freeplay.MarkFireTallyStale();
    EPerson* victim = Person(0, 0);
    victim->mSavedInts[0] = 4;
    victim->mLifeState = EPerson::kDead;
    fire.Update();
    EXPECT_EQ(CountFinished(false), 1) << "a death ends it while the forest burns";
}

TEST_F(DisasterTest, AVanishedVictimTemplateStopsTheForestFireAfterItsTreeIsLit) {
    EGenericObject* tree = Object(0, 0, 1);
    tree->mName = u"mp_forestfire2";
    EPerson* pattern = Named(50, 0, u"mp_forestfire2");
    EFPForestFireMP fire;
    fire.Prepare();
    OpenArea(fire);
    ASSERT_EQ(fire.mVictims.size(), 1u);
    // The template goes after Prepare has noted it, so the fire holds an entry for somebody who is
    // no longer there.
    Drop(pattern);
    fire.mNumPersonsInjuredOnStart = 1;
    // Start lights the tree first and places the victims second. A refusal at the second step
    // therefore leaves a burning tree that already bears the event's number.
    EXPECT_EQ(Start(fire), 0);
    EXPECT_FALSE(fire.IsRunning());
    EXPECT_TRUE(tree->mFireChildren[0]->mBurning) << "the fire was lit before the victims were looked for";
    EXPECT_EQ(tree->mFireChildren[0]->mIncidentTag, fire.GetSequenceNumber());
}

// --- Avalanche ------------------------------------------------------------------------------

class AvalancheTest : public DisasterTest {
protected:
    // An area with its block, n templates, a snow mass and a dust cloud.
    void AddArea(int number, float x, int templates) {
        // The area spans 200 units each way around (x, 0). The block lies at y 400, outside of it,
        // and is found by its number.
        Area(DisasterName(u"aval_virtual", number).c_str(), x, 0, 200);
        EVirtualObject* block = Area(DisasterName(u"AVAL_BLOCK", number).c_str(), x, 400, 50);
        // Noted before Prepare runs, so that the test can compare what the avalanche keeps with
        // the terrain the map had.
        designedTerrain = block->mTerrainType.GetName();
        for (int i = 0; i < templates; ++i) {
            // The templates have no number in their names and are told apart by the area they
            // stand in. They are 30 units apart, so their x shows which template a buried person
            // came from.
            EPerson* pattern = Named(x - 100.0f + float(i) * 30.0f, 0, u"Aval");
            pattern->mPrototype = victimPrototype;
            pattern->mInjuredLifeDrain = 3.0f;
        }
        EGenericObject* mass = Object(x, 10, 0);
        mass->mName = u"aval_obj";
    }
    EPrototype* victimPrototype =
        MakePrototype(EPrototype::kPerson, u"mod:Prototypes/Persons/Civil/skier.q4p");
    BLString designedTerrain;
};

TEST_F(AvalancheTest, TheLowestUnseenFreeAreasComeDownBuryingFourAndRemovingWhatStoodThere) {
    // Added out of order and with 4, 6 and 2 templates, so that choosing the lowest numbers cannot
    // be mistaken for the order on the map.
    AddArea(3, 1000, 4);
    AddArea(1, 2000, 6);
    AddArea(2, 3000, 2);
    EFPAvalancheMP avalanche;
    avalanche.Prepare();
    OpenArea(avalanche);
    ASSERT_EQ(avalanche.mAreaCount, 3);
    EXPECT_EQ(avalanche.mAreas[1].mVictimTemplates.size(), 6u);
    EXPECT_EQ(avalanche.mAreas[1].mSnowMasses.size(), 1u);
    EXPECT_EQ(avalanche.mAreas[2].mBlockTerrain, designedTerrain) << "the block's own terrain is kept";
    EVehicle* parked = Car(1000, 50);
    // The box is set by hand and lies inside area 3, and the car goes into the grid, where the
    // avalanche looks for what stands in its way.
    parked->mBoxMin = VisVector_cl(990, 40, 0, 1);
    parked->mBoxMax = VisVector_cl(1010, 60, 100, 1);
    scene->GetGrid().AddActor(parked);
    gridded.push_back(parked);
    EPerson* claimed = Person(2000, 20, EPerson::kRoleCivilian, true);
    // A person who belongs to another event blocks the area. The request for three must then fail
    // as a whole, with no area triggered.
    claimed->mSavedInts[0] = 99; // of another running event
    avalanche.mNumOfAvalanches = 3;
    EXPECT_EQ(Start(avalanche), 0) << "area 1 holds another event's person: two candidates for three";
    EXPECT_TRUE(avalanche.mTriggeredAreas.empty());
    Drop(claimed);
    // With the claimed person gone, all three areas are free again. Two are wanted, so 1 and 2
    // come down and 3 stays.
    avalanche.mNumOfAvalanches = 2;
    std::vector<std::string> sounds;
    ESoundPlayer::SetRequestObserver(
        [&](const ESoundPlayer::Request& r) { sounds.push_back(BLWString(r.file).ToNarrow().GetText()); });
    EXPECT_EQ(Start(avalanche), 2);
    ESoundPlayer::SetRequestObserver(nullptr);
    EXPECT_EQ(avalanche.mTriggeredAreas, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(avalanche.mAreas[1].mBuried.size(), 4u);
    EXPECT_EQ(avalanche.mAreas[2].mBuried.size(), 2u) << "fewer templates: all of them";
    EXPECT_TRUE(avalanche.mAreas[3].mBuried.empty());
    // Four persons from four templates must stand at four different x positions. If a template
    // were used twice, the set would be smaller.
    std::set<int32_t> places;
    for (int32_t id : avalanche.mAreas[1].mBuried) {
        EPerson* buried = Actor::AsPerson(scene->FindPerson(id));
        ASSERT_NE(buried, nullptr);
        EXPECT_EQ(buried->mLifeState, EPerson::kInjured);
        EXPECT_EQ(buried->mSavedInts[0], avalanche.GetSequenceNumber());
        EXPECT_TRUE(buried->mObjectFlags & 0x2000u);
        EXPECT_FLOAT_EQ(buried->mInjuredLifeDrain, 3.0f);
        places.insert(int32_t(buried->mPosition.x));
    }
    EXPECT_EQ(places.size(), 4u) << "four different templates";
    EXPECT_TRUE(scene->FindVehicle(parked->GetID())) << "area 3 did not come down";
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back(), "mod:Audio/FX/destruction/avalanche.wav");

    // Both persons buried in area 2 die, which ends the event at the next Update. The markers must
    // nevertheless cover both triggered areas, not just the one with the dead.
    for (int32_t id : avalanche.mAreas[2].mBuried)
        Actor::AsPerson(scene->FindPerson(id))->mLifeState = EPerson::kDead;
    avalanche.Update();
    EXPECT_FALSE(avalanche.IsRunning());
    EXPECT_EQ(DisasterMarkers(freeplay, 7), 2) << "each area's snow mass";
    EXPECT_EQ(DisasterMarkers(freeplay, 12), 2) << "each area's block";
    EXPECT_EQ(DisasterMarkers(freeplay, 1), 2) << "the dead buried";
    EXPECT_TRUE(avalanche.mTriggeredAreas.empty());
    // A finished avalanche forgets its areas, so a later start chooses anew.
    EXPECT_EQ(avalanche.mCurrentArea, -1);
}

TEST_F(AvalancheTest, ACarInsideAnAreaVanishesUnderTheSnow) {
    AddArea(1, 1000, 4);
    EFPAvalancheMP avalanche;
    avalanche.Prepare();
    OpenArea(avalanche);
    EVehicle* parked = Car(1000, 50);
    parked->mBoxMin = VisVector_cl(990, 40, 0, 1);
    parked->mBoxMax = VisVector_cl(1010, 60, 100, 1);
    // Unlike in the test above, the car is not noted in the fixture's list, because the avalanche
    // removes it before the test ends.
    scene->GetGrid().AddActor(parked);
    const int32_t id = parked->GetID();
    avalanche.mNumOfAvalanches = -1;
    EXPECT_EQ(Start(avalanche), 2);
    EXPECT_FALSE(scene->FindVehicle(id));
}

TEST_F(AvalancheTest, AnAreaInSightNeverComesDownAndAnUnnumberedOneIsAreaZero) {
    // Neither name ends in a number, so the area is entered under 0 and the block joins it there.
    Area(u"aval_virtual", 1000, 0, 200);
    Area(u"aval_block", 1000, 400, 50);
    for (int i = 0; i < 4; ++i) Named(900.0f + float(i) * 30.0f, 0, u"aval")->mPrototype = victimPrototype;
    EFPAvalancheMP avalanche;
    avalanche.Prepare();
    OpenArea(avalanche);
    ASSERT_EQ(avalanche.mAreas.size(), 1u);
    EXPECT_EQ(avalanche.mAreas.begin()->first, 0);
    EXPECT_EQ(avalanche.mAreas[0].mVictimTemplates.size(), 4u);
    // The camera looks at the slope from the west.
    ASSERT_NE(camera, nullptr);
    VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
    float fovX = 0, fovY = 0;
    // The field of view is shared with whatever runs later, so it is read first and put back
    // before the checks.
    main->GetFOV(fovX, fovY);
    main->SetFOV(90, 90);
    // From x -500, looking along +x, the area from 800 to 1200 lies straight ahead.
    camera->Set(VisMatrix3x3_cl(), VisVector_cl(-500, 0, 0));
    const bool seen = EFPAvalancheMP::IsAreaInView(avalanche.mAreas[0].mAreaObject);
    const int refused = Start(avalanche);
    main->SetFOV(fovX, fovY);
    EXPECT_TRUE(seen);
    EXPECT_EQ(refused, 0) << "a player would see it come down";
    // Asked again with the usual field of view: the area is still in sight, so the refusal does
    // not depend on the 90 degrees set above.
    EXPECT_EQ(Start(avalanche), 0) << "a player would see it come down";
    camera->Set(VisMatrix3x3_cl(), VisVector_cl(100000, 0, 0));
    EXPECT_FALSE(EFPAvalancheMP::IsAreaInView(avalanche.mAreas[0].mAreaObject));
    // Only the camera has changed since the refusals, so the view alone had held the avalanche
    // back.
    EXPECT_EQ(Start(avalanche), 2);
}

TEST_F(BlackoutTest, ATownWithoutLightsOrCrossingsStillGoesDarkAndComesBack) {
    EFPBlackout& blackout = Member<EFPBlackout>(EFPEventSlot::EFPBlackout);
    blackout.Prepare();
    OpenArea(blackout);
    // With nothing to switch off and no crossing to watch, the blackout has empty lists and no
    // observers. It must still run for its half second and end well.
    EXPECT_TRUE(blackout.mLightRecords.empty());
    EXPECT_TRUE(blackout.mTrafficPairs.empty());
    blackout.mBlackoutDuration = 0.5f;
    EXPECT_EQ(Start(blackout), 2);
    EXPECT_TRUE(DisasterObservers<EFPObserverBlackout>(freeplay).empty());
    for (int i = 0; i < 40 && blackout.IsRunning(); ++i) blackout.Update();
    EXPECT_EQ(CountFinished(true), 1);
    EXPECT_FALSE(freeplayDisplay.Has("result " + std::to_string(blackout.GetSequenceNumber()) + " 0 0"));
    freeplay.mEventMembers[int(EFPEventSlot::EFPBlackout)] = nullptr;
}

// --- Saved forms ----------------------------------------------------------------------------

TEST_F(DisasterTest, EverySavedFormRoundTripsAndACutOneChangesNothing) {
    // The fields are given values a new event would not be expected to hold, among them negative
    // numbers and empty strings and lists, so that a field lost on the way shows up in the bytes.
    EFPFluEpidemic flu;
    flu.mNumPersonsInfectedOnStart = 6;
    flu.mInfectionRadius = 321.0f;
    flu.mInfectionChance = 44;
    flu.mLifeDrain = 2.5f;
    EFPSmog smog;
    smog.mFogColor = BLColor::FromBytes(1, 2, 3, 4);
    smog.mFogIntensity = 0.3f;
    smog.mFogFadeInOutTime = 7.0f;
    smog.mFogDuration = 70.0f;
    smog.mMaxInjured = 5;
    smog.mInjuredCount = 2;
    smog.mMaxInjuredInHouse = 9;
    smog.mStruckPersons = {4, 5};
    smog.mAccidentVehicles = {-1, 8};
    smog.mMapType = 2;
    EFPFreezingRain rain;
    rain.mMinVictims = 3;
    rain.mMaxVictims = 8;
    EFPMeteorShower meteor;
    meteor.mElapsed = 3.0f;
    meteor.mImpactTime = 13.0f;
    meteor.mPersonsLeft = 4;
    meteor.mCarsLeft = -2;
    meteor.mAreasLeft = 6;
    meteor.mMeteorBurnRadius = 77.0f;
    meteor.mChanceBlockedByMeteor = 0.1f;
    meteor.mStarted = 1;
    meteor.mImpacted = 1;
    meteor.mImpactPosition = VisVector_cl(1, 2, 3, 1);
    meteor.mMeteorPrototypes = {BLWString(u"mod:a.q4p"), BLWString(u"mod:b.q4p")};
    meteor.mImpactSites = {{3, 33}};
    meteor.mMeteorObjects = {{40, BLString("meteordebris03")}, {41, BLString()}};
    EFPForestFireMP forest;
    forest.mBurnRange = 88.0f;
    forest.mNumPersonsInjuredOnStart = 3;
    forest.mFireTrees = {{5, 1}, {6, 2}};
    forest.mVictims = {{7, 2}};
    forest.mMapType = 3;
    EFPAvalancheMP avalanche;
    avalanche.mCurrentArea = 2;
    avalanche.mAreaCount = 2;
    avalanche.mNumOfAvalanches = -1;
    // Area 2 fills each list, and area 5 leaves them empty. Both shapes must come back, and the
    // numbers of the areas need not follow one another.
    avalanche.mAreas[2] = {10, 11, BLString("Road block"), {1, 2}, {3}, {4}, {5, 6}};
    avalanche.mAreas[5] = {12, 13, BLString(), {}, {}, {}, {}};
    avalanche.mTriggeredAreas = {2};
    EFPBlackout blackout;
    blackout.mBlackoutDuration = 30.0f;
    blackout.mTrafficPairs = {{1, 2}};
    struct Case {
        const char* what;
        EFPEvent* saved;
        std::function<EFPEvent*()> make;
    };
    const Case cases[] = {
        {"flu", &flu, [] { return new EFPFluEpidemic(); }},
        {"smog", &smog, [] { return new EFPSmog(); }},
        {"freezing rain", &rain, [] { return new EFPFreezingRain(); }},
        {"meteor", &meteor, [] { return new EFPMeteorShower(); }},
        {"forest fire", &forest, [] { return new EFPForestFireMP(); }},
        {"avalanche", &avalanche, [] { return new EFPAvalancheMP(); }},
        {"blackout", &blackout, [] { return new EFPBlackout(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return c.saved->SerializeTo(a); });
        std::unique_ptr<EFPEvent> loaded(c.make());
        ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded->SerializeFrom(a); }));
        // The loaded event is saved again and the bytes are compared. That covers everything the
        // saved form contains without naming each field.
        EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded->SerializeTo(a); }), bytes);
        std::unique_ptr<EFPEvent> damaged(c.make());
        // The form of an event nobody has touched. After a failed load the event must still save
        // to exactly these bytes, so a load has to read everything before it changes anything.
        const std::vector<uint8_t> fresh = SaveWith([&](EArchive& a) { return damaged->SerializeTo(a); });
        // One byte short, five bytes short and half the length, so the data ends at different
        // places. The same event is used for all three, so a change left by one cut would also
        // show at the next.
        for (size_t cut : {size_t(1), size_t(5), bytes.size() / 2}) {
            const std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - long(cut));
            EXPECT_FALSE(LoadWith(shorter, [&](EArchive& a) { return damaged->SerializeFrom(a); })) << cut;
            EXPECT_EQ(SaveWith([&](EArchive& a) { return damaged->SerializeTo(a); }), fresh) << cut;
        }
    }
    // Makes sure that the last list in the row for area 2 above is the one for the snow masses.
    EXPECT_EQ(avalanche.mAreas[2].mSnowMasses, (std::vector<int32_t>{5, 6}));
}

} // namespace
