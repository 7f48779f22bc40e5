// The medical incidents and the shared candidate pick: who may collapse, how much life the
// victim keeps, the drill map's texts, the casualty watch and the saved form.

#include "Game/freeplay/events/EFPEventStub.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPMedicalEvents.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/objects/ActionRegistry.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Gives the test framework a string it can compare and print. The text is copied into the result
// before the temporary narrow string is destroyed.
std::string MedicalTestNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// A later pass replaces an earlier one, so the last candidate to pass is the choice. This gives
// each the same chance without knowing their number beforehand: the first of four is kept with 1 x
// 1/2 x 2/3 x 3/4 = 1/4. With no candidates nothing is drawn and the choice stays 0.
TEST(FPEventCommon, TheKthPassingCandidateTakesTheChoiceWhenItsDrawModKIsZero) {
    struct Case {
        unsigned seed;
        int candidates;
        int chosen; // 1-based, 0 none
    };
    // srand(1) draws 41, 18467, 6334, 26500: 41 % 1, 18467 % 2 = 1, 6334 % 3 = 1, 26500 % 4 = 0.
    const Case cases[] = {{1, 4, 4}, {2, 3, 3}, {1, 1, 1}, {7, 0, 0}};
    for (const Case& c : cases) {
        os::srand(c.seed);
        fpcommon::CandidatePicker picker;
        int chosen = 0;
        for (int i = 1; i <= c.candidates; ++i)
            if (picker.Offer()) chosen = i;
        EXPECT_EQ(chosen, c.chosen) << c.seed << " " << c.candidates;
        EXPECT_EQ(picker.GetCount(), c.candidates);
    }
    // One candidate consumes exactly one draw.
    os::srand(1);
    // The lone candidate takes the draw 41, and 41 % 1 = 0 means it cannot be refused. The next
    // draw must then be 18467, the second of the seed; a further draw inside Offer would shift
    // each later random choice.
    fpcommon::CandidatePicker single;
    EXPECT_TRUE(single.Offer());
    EXPECT_EQ(os::rand(), 18467);
}

// A stub would also be created under these names and could report the right class name, so the
// display name is what tells a built class from a stub.
TEST(FPEventCommon, TheBuiltClassesReplaceTheirStubs) {
    fpcommon::RegisterBuiltEventClasses();
    for (const char16_t* name :
         {u"EFPEventHeartAttack", u"EFPEventFall", u"EFPEventShock", u"EFPEventFoodPoisoning",
          u"EFPEventCirculatoryCollapse", u"EFPEventStroke", u"EFPCramp", u"EFPSunStroke", u"EFPHeatStroke",
          u"EFPRandomFire", u"EFPRandomFireNoHouses", u"EFPEventCigarette", u"EFPEventCigaretteNoHouses"}) {
        std::unique_ptr<EFPEvent> event(fpevents::Create(fpevents::FindRow(name)));
        ASSERT_TRUE(event);
        EXPECT_EQ(MedicalTestNarrow(event->GetClassName()), MedicalTestNarrow(BLWString(name)));
        EXPECT_FALSE(event->GetDisplayName().IsEmpty()) << "a stub has no display name";
    }
}

// Puts persons with known properties into the fixture's scene and lets events choose among them.
// The tests mostly keep one candidate in the scene at a time, so the outcome of Start depends on
// that person and not on the random pick.
class MedicalTest : public FreeplayTest {
protected:
    MedicalTest() { RegisterActionClasses(); }
    // A civilian of the gender at (x, 0), named "Unnamed", in the scene.
    EPerson* Person(float x, int gender = 0, int role = EPerson::kRoleCivilian) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = role;
        proto->mGender = gender;
        auto* person = new EPerson(proto.get(), false);
        Prototypes().push_back(std::move(proto));
        // The id is set before the person enters the scene. Ids count up from 100 within a test,
        // so two persons never share one.
        person->mID = nextId++;
        person->mName = u"Unnamed";
        person->mPosition = VisVector_cl(x, 0, 0, 1);
        scene->AddActor(person, false);
        return person;
    }
    // Wide enough that the area refuses nobody by accident. The case that is meant to lie outside
    // uses x = 200000, twice the limit.
    static void OpenArea(EFPEvent& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    // The prototypes outlive every scene that uses them.
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        // Static, so it grows during the run and is not emptied between tests. Persons hold plain
        // pointers into it, and the scene may destroy them after the test body has ended.
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }
    int32_t nextId = 100;
};

using MedicalMaker = std::function<std::unique_ptr<EFPMedicalEvent>()>;
// Hands out a new event on each call, so no case inherits a victim, number or running state from
// the one before.
template <class T>
MedicalMaker MedicalTestMaker() {
    return [] { return std::make_unique<T>(); };
}

// Start answers 2 when it found a victim and 0 when nobody passed. The table shows three levels:
// injured, held, riding, roleless or distant persons are refused by each class; a tag keeps out
// the first five classes only; the name matters to the heart attack alone.
TEST_F(MedicalTest, EachClassTakesOnlyThePersonsItsFilterLetsThrough) {
    // The order is shared by three places: this list, the makers and the columns of the table. A
    // new class must be added at the same position in each, before kKinds, which serves as the
    // count.
    enum Kind { kHeart, kFall, kShock, kCollapse, kFood, kStroke, kCramp, kSun, kHeat, kKinds };
    const MedicalMaker makers[kKinds] = {
        MedicalTestMaker<EFPEventHeartAttack>(),
        MedicalTestMaker<EFPEventFall>(),
        MedicalTestMaker<EFPEventShock>(),
        MedicalTestMaker<EFPEventCirculatoryCollapse>(),
        MedicalTestMaker<EFPEventFoodPoisoning>(),
        MedicalTestMaker<EFPEventStroke>(),
        MedicalTestMaker<EFPCramp>(),
        MedicalTestMaker<EFPSunStroke>(),
        MedicalTestMaker<EFPHeatStroke>(),
    };
    struct Case {
        const char* what;
        std::function<void(EPerson*)> change;
        bool taken[kKinds]; // heart, fall, shock, collapse, food, stroke, cramp, sunstroke, heatstroke
    };
    const Case cases[] = {
        {"plain", [](EPerson*) {}, {true, true, true, true, true, true, true, true, true}},
        {"named",
         [](EPerson* p) { p->mName = u"Mayor"; },
         {false, true, true, true, true, true, true, true, true}},
        {"named in other case",
         [](EPerson* p) { p->mName = u"UNNAMED"; },
         {true, true, true, true, true, true, true, true, true}},
        {"tagged",
         [](EPerson* p) { p->mSavedInts[0] = 3; },
         {false, false, false, false, false, true, true, true, true}},
        // The first event of a game has number 0: its person is claimed too.
        {"tagged by incident 0",
         [](EPerson* p) { p->mSavedInts[0] = 0; },
         {false, false, false, false, false, true, true, true, true}},
        {"gender 2",
         [](EPerson* p) { static_cast<EPrototypePerson*>(p->mPrototype)->mGender = 2; },
         {false, true, true, false, true, false, true, true, true}},
        {"injured",
         [](EPerson* p) { p->mLifeState = EPerson::kInjured; },
         {false, false, false, false, false, false, false, false, false}},
        {"held",
         [](EPerson* p) { p->mHolderId = 9; },
         {false, false, false, false, false, false, false, false, false}},
        {"in a vehicle",
         [](EPerson* p) { p->mInVehicle = 1; },
         {false, false, false, false, false, false, false, false, false}},
        {"gangster",
         [](EPerson* p) { p->mRole.reset(); },
         {false, false, false, false, false, false, false, false, false}},
        {"outside the area",
         [](EPerson* p) { p->mPosition.x = 200000; },
         {false, false, false, false, false, false, false, false, false}},
    };
    // The events are not handed this object, yet they take their numbers from it, so it has to
    // exist before the first Start.
    EFreeplay freeplay;
    for (const Case& c : cases) {
        for (int kind = 0; kind < kKinds; ++kind) {
            // A new person for each class, since a successful Start injures its victim and would
            // spoil it for the next one.
            EPerson* person = Person(0.0f);
            c.change(person);
            std::unique_ptr<EFPMedicalEvent> event = makers[kind]();
            OpenArea(*event);
            VisVector_cl at(0, 0, 0, 1);
            EGenericObject* focus = nullptr;
            EXPECT_EQ(event->Start(at, focus, false), c.taken[kind] ? 2 : 0)
                << c.what << " " << MedicalTestNarrow(event->GetClassName());
            // Without this the person would stay in the scene as a second candidate, and a later
            // case expecting 0 could find someone to take.
            scene->RemoveActor(person);
        }
    }
}

// With a maximum life of 1000 the remaining life reads as a share: 750 is three quarters. The
// drain is preset to 7, so a class that leaves it alone shows 7, while the heart attack and the
// pneumonia replace it with their own 2.
TEST_F(MedicalTest, TheVictimFallsWithItsClasssShareOfLifeAndCarriesTheEventsNumber) {
    struct Case {
        MedicalMaker make;
        float life;
        float drain;
    };
    const Case cases[] = {
        {MedicalTestMaker<EFPEventHeartAttack>(), 500.0f, 2.0f},
        {MedicalTestMaker<EFPEventFall>(), 750.0f, 7.0f},
        {MedicalTestMaker<EFPEventShock>(), 750.0f, 7.0f},
        {MedicalTestMaker<EFPEventCirculatoryCollapse>(), 600.0f, 7.0f},
        {MedicalTestMaker<EFPEventFoodPoisoning>(), 500.0f, 7.0f},
        {MedicalTestMaker<EFPEventStroke>(), 250.0f, 7.0f},
        {MedicalTestMaker<EFPCramp>(), 750.0f, 7.0f},
        {MedicalTestMaker<EFPSunStroke>(), 600.0f, 7.0f},
        {MedicalTestMaker<EFPHeatStroke>(), 600.0f, 7.0f},
        {MedicalTestMaker<EFPSlippedPerson>(), 600.0f, 7.0f},
        {MedicalTestMaker<EFPUnderCooling>(), 750.0f, 7.0f},
        {MedicalTestMaker<EFPFrostbite>(), 500.0f, 7.0f},
        {MedicalTestMaker<EFPHitByDebris>(), 350.0f, 7.0f},
        {MedicalTestMaker<EFPPneumonia>(), 500.0f, 2.0f},
    };
    EFreeplay freeplay;
    // Starts well above 0, so that a number taken from the free play cannot be mistaken for a
    // default.
    freeplay.mNextEventNumber = 40;
    for (const Case& c : cases) {
        EPerson* person = Person(123.0f);
        person->mMaxLife = 1000.0f;
        person->mInjuredLifeDrain = 7.0f;
        std::unique_ptr<EFPMedicalEvent> event = c.make();
        OpenArea(*event);
        VisVector_cl at(0, 0, 0, 1);
        EGenericObject* focus = nullptr;
        const std::string name = MedicalTestNarrow(event->GetClassName());
        ASSERT_EQ(event->Start(at, focus, false), 2) << name;
        EXPECT_EQ(person->mLifeState, EPerson::kInjured) << name;
        EXPECT_FLOAT_EQ(person->mLife, c.life) << name;
        EXPECT_FLOAT_EQ(person->mInjuredLifeDrain, c.drain) << name;
        // Start reports the place through its first argument: it went in as 0 and comes back as
        // the victim's x. The focus object stays null for these events.
        EXPECT_FLOAT_EQ(at.x, 123.0f) << name;
        EXPECT_EQ(focus, nullptr);
        EXPECT_TRUE(event->IsRunning());
        EXPECT_EQ(event->mVictimId, person->GetID());
        EXPECT_EQ(person->mSavedInts[0], event->GetSequenceNumber()) << name;
        EXPECT_GE(event->GetSequenceNumber(), 40);
        scene->RemoveActor(person);
    }
}

// The person carries tag 3 from another incident and ends with 8, the next number. After that the
// earlier incident can no longer be matched by the tag.
TEST_F(MedicalTest, AStrokeOrAHeatCaseMayTakeAClaimedPersonAndOverwritesItsTag) {
    const MedicalMaker makers[] = {MedicalTestMaker<EFPEventStroke>(), MedicalTestMaker<EFPCramp>(),
                                   MedicalTestMaker<EFPSunStroke>(), MedicalTestMaker<EFPHeatStroke>()};
    for (const MedicalMaker& make : makers) {
        // Created anew in each round so that the next number is 8 for each class; a shared one
        // would count on.
        EFreeplay freeplay;
        freeplay.mNextEventNumber = 8;
        EPerson* person = Person(0.0f);
        person->mSavedInts[0] = 3;
        std::unique_ptr<EFPMedicalEvent> event = make();
        OpenArea(*event);
        VisVector_cl at;
        EGenericObject* focus = nullptr;
        ASSERT_EQ(event->Start(at, focus, false), 2) << MedicalTestNarrow(event->GetClassName());
        EXPECT_EQ(person->mSavedInts[0], 8) << MedicalTestNarrow(event->GetClassName());
        scene->RemoveActor(person);
    }
}

// Unlike the first group, these five ignore tag, name and gender, but still need an uninjured
// person with a role who is neither held nor in a vehicle.
TEST_F(MedicalTest, TheWinterCasesTakeClaimedNamedPersonsOfAnyGenderButOnlyFreeCivilians) {
    const MedicalMaker makers[] = {
        MedicalTestMaker<EFPSlippedPerson>(), MedicalTestMaker<EFPUnderCooling>(),
        MedicalTestMaker<EFPFrostbite>(),     MedicalTestMaker<EFPHitByDebris>(),
        MedicalTestMaker<EFPPneumonia>(),
    };
    struct Case {
        const char* what;
        std::function<void(EPerson*)> change;
        bool taken;
    };
    const Case cases[] = {
        {"tagged", [](EPerson* p) { p->mSavedInts[0] = 3; }, true},
        {"named", [](EPerson* p) { p->mName = u"Mayor"; }, true},
        {"gender 2", [](EPerson* p) { static_cast<EPrototypePerson*>(p->mPrototype)->mGender = 2; }, true},
        {"injured", [](EPerson* p) { p->mLifeState = EPerson::kInjured; }, false},
        {"held", [](EPerson* p) { p->mHolderId = 9; }, false},
        {"in a vehicle", [](EPerson* p) { p->mInVehicle = 1; }, false},
        {"gangster", [](EPerson* p) { p->mRole.reset(); }, false},
    };
    EFreeplay freeplay;
    // Higher than the old tag 3, so a tag that was not overwritten fails the comparison below.
    freeplay.mNextEventNumber = 12;
    for (const Case& c : cases) {
        for (const MedicalMaker& make : makers) {
            EPerson* person = Person(0.0f);
            c.change(person);
            std::unique_ptr<EFPMedicalEvent> event = make();
            OpenArea(*event);
            VisVector_cl at(0, 0, 0, 1);
            EGenericObject* focus = nullptr;
            const std::string name = MedicalTestNarrow(event->GetClassName());
            EXPECT_EQ(event->Start(at, focus, false), c.taken ? 2 : 0) << c.what << " " << name;
            if (c.taken)
                EXPECT_EQ(person->mSavedInts[0], event->GetSequenceNumber()) << c.what << " " << name;
            scene->RemoveActor(person);
        }
    }
}

// A drain of 0 or less is written to the victim as 0; it does not leave the preset 7 standing. A
// file without LifeDrain makes the load report false, yet the life of 300 is kept and the drain
// stays at its default 2, and the event can still start.
TEST_F(MedicalTest, APneumoniaKeepsTheFilesLifeAndADrainOnlyAboveZero) {
    EFreeplay freeplay;
    struct Case {
        const char* xml;
        bool loaded;
        float life;
        float drain;
    };
    const Case cases[] = {
        {R"(<Life value="300"/><LifeDrain value="4"/>)", true, 300.0f, 4.0f},
        {R"(<Life value="300"/><LifeDrain value="0"/>)", true, 300.0f, 0.0f},
        {R"(<Life value="300"/><LifeDrain value="-3"/>)", true, 300.0f, 0.0f},
        {R"(<Life value="300"/>)", false, 300.0f, 2.0f},
    };
    for (const Case& c : cases) {
        EFPPneumonia event;
        const std::string xml = std::string("<E><Enabled value=\"1\"/><AverageFrequency value=\"2\"/>") +
                                "<Worth value=\"5\"/>" + c.xml + "</E>";
        BLXmlDocument document;
        ASSERT_TRUE(document.Parse(xml.data(), xml.size()));
        // The result tells whether the keys were complete, not whether the event is usable: the
        // last case gets false here and starts normally below.
        EXPECT_EQ(event.LoadParameters(document.RootElement(), true), c.loaded) << c.xml;
        OpenArea(event);
        EPerson* person = Person(0.0f);
        person->mInjuredLifeDrain = 7.0f;
        VisVector_cl at;
        EGenericObject* focus = nullptr;
        ASSERT_EQ(event.Start(at, focus, false), 2) << c.xml;
        EXPECT_FLOAT_EQ(person->mLife, c.life) << c.xml;
        EXPECT_FLOAT_EQ(person->mInjuredLifeDrain, c.drain) << c.xml;
        EXPECT_EQ(MedicalTestNarrow(event.GetDisplayName()), "ID_FREEPLAY_EVENT_PNEUMONIA");
        scene->RemoveActor(person);
    }
}

// The victim passes the filter, as the event's area is wide open, but stands at the origin outside
// the map's triangle, so the injury fails. Start must then answer 0 and leave the tag at -1, or
// the person would stay claimed by an event that never ran.
TEST_F(MedicalTest, APersonTheBlowDoesNotReachStartsNothing) {
    EFreeplay freeplay;
    // In free play nobody outside the map's boundary gets hurt.
    game->SetFreeplay(0, 0);
    for (auto [x, y] :
         {std::pair{5000.0f, 5000.0f}, std::pair{6000.0f, 5000.0f}, std::pair{6000.0f, 6000.0f}})
        scene->mMapOuterBoundaries->AddPoint(x, y, 0.0f, false);
    // Done after the last corner is in, so that the bounds cover the whole triangle.
    scene->mMapOuterBoundaries->UpdateBounds();
    EPerson* person = Person(0.0f);
    EFPEventFall event;
    OpenArea(event);
    VisVector_cl at;
    EGenericObject* focus = nullptr;
    EXPECT_EQ(event.Start(at, focus, false), 0);
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(person->mSavedInts[0], -1);
}

// The same rule as for the pneumonia, here with the value set directly: 3.5 is passed on, 0 and -2
// both give 0.
TEST_F(MedicalTest, AHeartAttacksDrainIsItsLifeDrainOnlyWhenAboveZero) {
    EFreeplay freeplay;
    for (const float drain : {3.5f, 0.0f, -2.0f}) {
        EPerson* person = Person(0.0f);
        EFPEventHeartAttack event;
        OpenArea(event);
        event.mLifeDrain = drain;
        VisVector_cl at;
        EGenericObject* focus = nullptr;
        ASSERT_EQ(event.Start(at, focus, false), 2);
        EXPECT_FLOAT_EQ(person->mInjuredLifeDrain, drain > 0.0f ? drain : 0.0f) << drain;
        scene->RemoveActor(person);
    }
}

// Keeps the parsed document alive together with the element taken from it. The pointer from Get is
// valid only as long as this object, so name the section in the test instead of using a temporary.
class MedicalSection {
public:
    explicit MedicalSection(const std::string& xml) {
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(document.Parse(xml.data(), xml.size())) << xml;
    }
    const BLXmlElement* Get() const { return document.RootElement(); }

private:
    BLXmlDocument document;
};

// The keys common to the classes. On their own they satisfy only the classes that have no keys of
// their own.
const char* const kMedicalTestBase = R"(<Enabled value="1"/><AverageFrequency value="2"/><Worth value="5"/>)";

// Each event is loaded three times in a row: map type 1 must keep the text it was built with, type
// 2 switches the text of four classes, and the common keys alone succeed only for the stroke and
// the three heat cases.
TEST(FPMedical, ParametersNeedEveryOwnKeyAndTheDrillMapSwitchesFourClassesTexts) {
    struct Case {
        MedicalMaker make;
        const char* drillText; // null: the texts never change
        const char* drillSupervisor;
    };
    const Case cases[] = {
        {MedicalTestMaker<EFPEventFall>(), "ID_FREEPLAY_EVENT_FALL_MAP_DRILL", "ID_SUPERV_EVENT_92"},
        {MedicalTestMaker<EFPEventShock>(), "ID_FREEPLAY_EVENT_SHOCK_MAP_DRILL", "ID_SUPERV_EVENT_93"},
        {MedicalTestMaker<EFPEventCirculatoryCollapse>(), "ID_FREEPLAY_EVENT_CIRCULATORYCOLLAPSE_MAP_DRILL",
         "ID_SUPERV_EVENT_94"},
        {MedicalTestMaker<EFPEventFoodPoisoning>(), "ID_FREEPLAY_EVENT_FOOD_POISONING_MAP_DRILL",
         "ID_SUPERV_EVENT_95"},
        {MedicalTestMaker<EFPEventHeartAttack>(), nullptr, nullptr},
        {MedicalTestMaker<EFPEventStroke>(), nullptr, nullptr},
        {MedicalTestMaker<EFPCramp>(), nullptr, nullptr},
        {MedicalTestMaker<EFPSunStroke>(), nullptr, nullptr},
        {MedicalTestMaker<EFPHeatStroke>(), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::unique_ptr<EFPMedicalEvent> event = c.make();
        const std::string text = MedicalTestNarrow(event->GetDisplayName());
        const std::string name = MedicalTestNarrow(event->GetClassName());
        MedicalSection one(std::string("<E>") + kMedicalTestBase + R"(<MapType value="1"/></E>)");
        // The result is not checked, because this section has no Life or LifeDrain and the heart
        // attack counts those as missing.
        event->LoadParameters(one.Get(), true);
        EXPECT_EQ(MedicalTestNarrow(event->GetDisplayName()), text) << name;
        // Carries the own keys of all nine classes at once, so one section fits each of them; a
        // key a class does not use does no harm to its result.
        MedicalSection drill(std::string("<E>") + kMedicalTestBase +
                             R"(<MapType value="2"/><Life value="100"/><LifeDrain value="1"/></E>)");
        EXPECT_TRUE(event->LoadParameters(drill.Get(), true)) << name;
        EXPECT_EQ(MedicalTestNarrow(event->GetDisplayName()), c.drillText ? c.drillText : text) << name;
        if (c.drillSupervisor)
            EXPECT_EQ(MedicalTestNarrow(event->GetSupervisorStart()), c.drillSupervisor) << name;
        MedicalSection bare(std::string("<E>") + kMedicalTestBase + "</E>");
        const bool stroke = name == "EFPEventStroke" || name == "EFPCramp" || name == "EFPSunStroke" ||
                            name == "EFPHeatStroke";
        EXPECT_EQ(event->LoadParameters(bare.Get(), true), stroke) << name << ": own keys missing";
    }

    EFPEventHeartAttack heart;
    // Values other than the defaults, so that the load without an element must visibly put 500 and
    // 2 back. It does so even though it returns false.
    heart.mLife = 1.0f;
    heart.mLifeDrain = 9.0f;
    EXPECT_FALSE(heart.LoadParameters(nullptr, true)) << "no element: defaults";
    EXPECT_FLOAT_EQ(heart.mLife, 500.0f);
    EXPECT_FLOAT_EQ(heart.mLifeDrain, 2.0f);
    MedicalSection overlay(R"(<E><Life value="abc"/></E>)");
    // With false as the second argument only the keys present are applied: Life is overwritten,
    // while the missing LifeDrain keeps its 2 and is not reset.
    heart.LoadParameters(overlay.Get(), false);
    EXPECT_FLOAT_EQ(heart.mLife, 0.0f) << "a non-numeric value reads as 0";
    EXPECT_FLOAT_EQ(heart.mLifeDrain, 2.0f) << "no defaults in an overlay";
}

// One event object is started three times, so each round also shows that a finished event can run
// again. A victim that leaves the scene counts as success whether injured or dead; a body still
// lying there when the countdown is over counts as failure.
TEST_F(MedicalTest, TheCasualtyWatchEndsOnAVictimGoneOrLyingDeadTooLong) {
    EFreeplay freeplay;
    EFPEventHeartAttack event;
    OpenArea(event);
    VisVector_cl at;
    EGenericObject* focus = nullptr;

    // Taken away: success, announced.
    EPerson* first = Person(0.0f);
    ASSERT_EQ(event.Start(at, focus, false), 2);
    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "an injured victim keeps the event running";
    scene->RemoveActor(first);
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);

    // Dead: the countdown is armed at 0.9 x the wait minimum, then the body must lie free.
    EPerson* second = Person(0.0f);
    ASSERT_EQ(event.Start(at, focus, false), 2);
    second->mLifeState = EPerson::kDead;
    event.Update();
    // The wait minimum is 300 s, and 0.9 x 300 = 270. The countdown is armed by the first update
    // that finds the victim dead, not by the death itself.
    EXPECT_FLOAT_EQ(event.mDeathCountdown, 270.0f);
    event.mDeathCountdown = 5.0f;
    event.Update();
    EXPECT_TRUE(event.IsRunning());
    // An expired countdown alone is not enough: the four holds below must each keep the event
    // running with the countdown already at 0.
    event.mDeathCountdown = 0.0f;
    for (auto hold : std::vector<std::function<void(bool)>>{[&](bool on) { second->mInVehicle = on ? 1 : 0; },
                                                            [&](bool on) { second->mHolderId = on ? 4 : -1; },
                                                            [&](bool on) { second->mHidden = on; },
                                                            [&](bool on) { second->SetLocked(on); }}) {
        hold(true);
        event.Update();
        EXPECT_TRUE(event.IsRunning()) << "a body on its way keeps the event running";
        // Undone before the next one is applied, so each hold is tested by itself. A holder id of
        // -1 stands for nobody.
        hold(false);
    }
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    // The failed event does not delete the body on the spot. It queues an action that does, which
    // is why the person can still be asked for its list here.
    ASSERT_NE(second->GetActionList()->GetFirst(), nullptr);
    EXPECT_STREQ(second->GetActionList()->GetFirst()->GetName(), "EActionDeleteOwner");

    // Carried away dead before the countdown ran out: success with the countdown armed.
    EPerson* third = Person(0.0f);
    ASSERT_EQ(event.Start(at, focus, false), 2);
    third->mLifeState = EPerson::kDead;
    event.Update();
    ASSERT_GT(event.mDeathCountdown, 0.0f);
    scene->RemoveActor(third);
    event.Update();
    // The count runs over the whole test: one success from the first round and one from this.
    EXPECT_EQ(CountFinished(true), 2);
}

// Writing the loaded event again must give the same bytes, which also covers fields not compared
// one by one.
TEST_F(MedicalTest, TheSavedFormKeepsVictimAndOwnValuesAndACutFormChangesNothing) {
    EFPEventHeartAttack saved;
    saved.mVictimId = 77;
    saved.mLife = 321.0f;
    saved.mLifeDrain = 0.5f;
    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    // A stub under the same class name has the same base part, so any extra length of the real
    // event comes from its own values.
    EFPEventStub base(u"EFPEventHeartAttack");
    const size_t baseSize = SaveWith([&](EArchive& a) { return base.SerializeTo(a); }).size();
    EXPECT_GT(bytes.size(), baseSize);

    EFPEventHeartAttack loaded;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(loaded.mVictimId, 77);
    EXPECT_FLOAT_EQ(loaded.mLife, 321.0f);
    EXPECT_FLOAT_EQ(loaded.mLifeDrain, 0.5f);
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), bytes);

    // The fall keeps the map type as its own value. It must survive a load, because it decides
    // which texts the event shows.
    EFPEventFall fall;
    fall.mMapType = 2;
    const std::vector<uint8_t> fallBytes = SaveWith([&](EArchive& a) { return fall.SerializeTo(a); });
    EFPEventFall fallLoaded;
    ASSERT_TRUE(LoadWith(fallBytes, [&](EArchive& a) { return fallLoaded.SerializeFrom(a); }));
    EXPECT_EQ(fallLoaded.mMapType, 2);

    // Only the last two bytes are missing, yet the victim must stay -1 and the life 500: values
    // are taken over only when the read succeeds as a whole.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 2);
    EFPEventHeartAttack damaged;
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return damaged.SerializeFrom(a); }));
    EXPECT_EQ(damaged.mVictimId, -1);
    EXPECT_FLOAT_EQ(damaged.mLife, 500.0f);
}

} // namespace
