// The contamination observers: the burning industry's trigger and effect, the flu that
// passes by who a person is, the cure's immunity, the cadaver's held bystanders, and the
// saved forms.

#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/observers/EFPContaminationObservers.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/trigger.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Runs the contamination observers against a real scene, with the fixture's freeplay set as the
// running mission for as long as a test lasts. People are built by hand and put into both the
// scene and its grid. The tests then set the state an observer reads, call Update and look at what
// changed. Update answers 0 while an observer has more to do and 1 once it is over. Events are
// moved into the freeplay and are found again through their sequence numbers.
class FPContaminationTest : public FreeplayTest {
protected:
    FPContaminationTest() { SetRunningMission(&freeplay); }
    ~FPContaminationTest() override {
        // The observers go while this freeplay is still the running mission. The mission is unset
        // afterwards, because the freeplay member is destroyed as soon as this body ends and the
        // pointer would dangle.
        freeplay.mObservers.clear();
        SetRunningMission(nullptr);
    }
    void TearDown() override {
        // The list holds raw pointers, so an actor entered in it has to stay alive until here. The
        // building that one test removes from the scene was not entered for that reason.
        for (Actor* a : gridded) scene->GetGrid().RemoveActor(a, true);
    }
    // The box is set by hand around the position, 20 units wide and 100 high: Person(100, 0, 300)
    // spans x from 90 to 110. The identifier is chosen by the caller because the flu's outcome
    // depends on it.
    EPerson* Person(float x, float y, int32_t id) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = EPerson::kRoleCivilian;
        auto* person = new EPerson(proto.get(), false);
        // The person was given only a raw pointer, so the prototype moves to a list that outlives
        // it.
        Prototypes().push_back(std::move(proto));
        person->mID = id;
        person->mPosition = VisVector_cl(x, y, 0, 1);
        person->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
        person->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
        scene->AddActor(person, false);
        scene->GetGrid().AddActor(person);
        gridded.push_back(person);
        return person;
    }
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        // Being static, the list lasts until the program ends, longer than a fixture and its
        // scene.
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }
    // A running flu epidemic of the freeplay, its number answered.
    int32_t StartFlu(float lifeDrain) {
        auto flu = std::make_unique<EFPFluEpidemic>();
        flu->mLifeDrain = lifeDrain;
        flu->mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        flu->mAreaMax = VisVector_cl(100000, 100000, 0, 1);
        flu->SetRunning();
        // Read before the move below, after which flu is null.
        const int32_t number = flu->GetSequenceNumber();
        freeplay.mEvents.push_back(std::move(flu));
        return number;
    }
    int CountObservers(int32_t type) const {
        // Null entries are passed over before their type is asked for.
        return int(std::count_if(freeplay.mObservers.begin(), freeplay.mObservers.end(),
                                 [type](const auto& o) { return o && o->GetTypeId() == type; }));
    }

    EFreeplay freeplay;
    std::vector<Actor*> gridded;
};

TEST_F(FPContaminationTest, TheIndustrySwitchesItsTriggerAndEffectWithItsFire) {
    auto* building = static_cast<EGenericObject*>(scene->AddActor(new EObject(), false));
    auto* effect = static_cast<EGenericObject*>(scene->AddActor(new EObject(), false));
    ETrigger* trigger = scene->CreateTrigger();
    EPolygon area;
    // The square reaches 500 units from the origin each way, so both people, at x 100 and -100,
    // stand inside and only their resistance tells them apart.
    area.AddPoint(-500, -500, 0, false);
    area.AddPoint(500, -500, 0, false);
    area.AddPoint(500, 500, 0, false);
    area.AddPoint(-500, 500, 0, false);
    trigger->SetPoints(area);
    trigger->mHeight = 500.0f;
    trigger->UpdateShape();
    gridded.push_back(trigger);
    EPerson* bystander = Person(100, 0, 300);
    EPerson* resistant = Person(-100, 0, 301);
    resistant->mResistance[EPerson::kReasonChemical] = 1.0f;

    // The last argument is the kind of contamination: 1 is the index checked in mContaminated
    // below.
    EFPObserverIndustryContamination observer(building->GetID(), effect->GetID(), trigger->GetID(), 1);
    EXPECT_FALSE(trigger->mActive);
    EXPECT_FALSE(observer.mActive);
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_FALSE(bystander->IsContaminated()) << "nothing happens while it does not burn";

    building->mBurning = true;
    // This update is checked for the switch alone. The bystander's contamination is checked after
    // one more, with the trigger already active.
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_TRUE(observer.mActive);
    EXPECT_TRUE(trigger->mActive);
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_TRUE(bystander->mContaminated[1]) << "chemical, and no resistance";
    EXPECT_FALSE(resistant->IsContaminated());

    building->mBurning = false;
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_FALSE(observer.mActive);
    EXPECT_FALSE(trigger->mActive);
    building->mBurning = true;
    observer.Update();
    EXPECT_TRUE(trigger->mActive) << "burning again switches it on again";

    // With its building gone the observer has nothing left to watch and answers 1.
    scene->RemoveActor(building);
    EXPECT_EQ(observer.Update(), 1);
}

TEST_F(FPContaminationTest, OnlyABuildingWithItsObjectAndTriggerGetsAnObserver) {
    auto* with = static_cast<EGenericObject*>(scene->AddActor(new EHouse(), false));
    with->SetName(BLWString(u"Industry_Contam_A"));
    auto* object = static_cast<EGenericObject*>(scene->AddActor(new EObject(), false));
    object->SetName(BLWString(u"Industry_Contam_A"));
    ETrigger* trigger = scene->CreateTrigger();
    trigger->SetName(BLWString(u"Industry_Contam_A"));
    // The same prefix with neither or only one of the two.
    auto* bare = static_cast<EGenericObject*>(scene->AddActor(new EHouse(), false));
    bare->SetName(BLWString(u"industry_contam_b"));
    auto* half = static_cast<EGenericObject*>(scene->AddActor(new EHouse(), false));
    half->SetName(BLWString(u"industry_contam_c"));
    auto* halfObject = static_cast<EGenericObject*>(scene->AddActor(new EObject(), false));
    halfObject->SetName(BLWString(u"industry_contam_c"));
    // The session's start is what hands out the observers, so the buildings, objects, triggers and
    // their names have to be in place before it.
    freeplay.StartSession(0, u"2012_fp1.q4m");
    EXPECT_EQ(CountObservers(2), 1);
    // A building with an observer carries that observer's type number, here 2, and one without
    // keeps -1.
    EXPECT_EQ(with->mObserverType, 2);
    EXPECT_EQ(bare->mObserverType, -1);
    EXPECT_EQ(half->mObserverType, -1);
    EXPECT_FALSE(trigger->mActive) << "off until the building burns";
}

TEST_F(FPContaminationTest, TheFluPassesByWhoAPersonIsAndEveryInfectionWatchesItself) {
    const int32_t number = StartFlu(3.0f);
    EPerson* patient = Person(0, 0, 500);
    patient->Contaminate(2);
    // The first saved integer ties a person to an event by its number. It is set by hand here
    // because this patient was not infected by an observer.
    patient->mSavedInts[0] = number;
    // Chance 40: identifiers ending in 00..39 catch it, the others never.
    EPerson* catches = Person(100, 0, 1239);
    // 1240 ends in 40, which is not below the chance of 40, while 1239 ends in 39 and is.
    EPerson* never = Person(0, 100, 1240);
    // The next three have identifiers ending in 01, 02 and 03, which the chance would let through.
    // Each is therefore spared for one reason alone: a distance of 900 against a radius of 300,
    // full resistance, or the number of another event.
    EPerson* far = Person(900, 0, 1301);
    EPerson* immune = Person(-100, 0, 1302);
    immune->mResistance[EPerson::kReasonBiological] = 1.0f;
    EPerson* claimed = Person(0, -100, 1303);
    claimed->mSavedInts[0] = 77;
    freeplay.AddObserver(new EFPObserverFlu(number, patient->GetID(), 300.0f, 40));
    EXPECT_FLOAT_EQ(patient->mContaminationLifeDrain, 3.0f);
    // Repeating the update shows that a person passed over once is not caught on a later try.
    for (int i = 0; i < 5; ++i) freeplay.UpdateObservers();
    EXPECT_TRUE(catches->mContaminated[2]);
    EXPECT_EQ(catches->mSavedInts[0], number);
    EXPECT_FALSE(never->IsContaminated());
    EXPECT_FALSE(far->IsContaminated());
    EXPECT_FALSE(immune->IsContaminated());
    EXPECT_FALSE(claimed->IsContaminated());
    // One observer was added above for the patient and one came with the infection of the person
    // numbered 1239.
    EXPECT_EQ(CountObservers(38), 2) << "the new patient has its own observer";
}

TEST_F(FPContaminationTest, ACuredPatientBecomesImmuneAndAnOverEpidemicSpreadsNoMore) {
    const int32_t number = StartFlu(0.0f);
    EPerson* patient = Person(0, 0, 600);
    patient->Contaminate(2);
    patient->mSavedInts[0] = number;
    // This observer lives on the stack and is updated directly, so its answer can be checked. A
    // chance of 100 rules nobody out by identifier.
    EFPObserverFlu observer(number, patient->GetID(), 300.0f, 100);
    EXPECT_FLOAT_EQ(patient->mContaminationLifeDrain, 0.0f);
    EXPECT_EQ(observer.Update(), 0);
    patient->Decontaminate(2);
    EXPECT_EQ(observer.Update(), 1);
    EXPECT_EQ(patient->mSavedInts[0], -1);
    EXPECT_FLOAT_EQ(patient->mResistance[EPerson::kReasonBiological], 1.0f);

    EPerson* other = Person(0, 0, 601);
    other->Contaminate(2);
    // Only one epidemic was started, so a number 50 higher belongs to none. The person is
    // contaminated, which leaves the missing epidemic as the reason to end.
    EFPObserverFlu orphan(number + 50, other->GetID(), 300.0f, 100);
    EXPECT_EQ(orphan.Update(), 1) << "no epidemic of that number runs";
}

TEST_F(FPContaminationTest, TheCadaverHoldsItsContaminatedCiviliansWhileItsEventRuns) {
    auto cadaver = std::make_unique<EFPAnimalCadaver>();
    cadaver->SetRunning();
    // The plain pointer is taken before ownership moves to the freeplay, since the test still has
    // to finish the event.
    EFPAnimalCadaver* event = cadaver.get();
    freeplay.mEvents.push_back(std::move(cadaver));
    const int32_t number = event->GetSequenceNumber();
    EPerson* held = Person(0, 0, 700);
    held->Contaminate(0);
    held->mSavedInts[0] = number;
    held->PushActionWait(0, 30.0f);
    // Same number and same wait as the other one, but not contaminated, so the contamination alone
    // decides whose actions are cleared.
    EPerson* clean = Person(50, 0, 701);
    clean->mSavedInts[0] = number;
    clean->PushActionWait(0, 30.0f);
    EFPObserverAnimalCadaver observer(number);
    EXPECT_EQ(observer.Update(), 0);
    EXPECT_FALSE(held->HasActions());
    EXPECT_TRUE(clean->HasActions());
    event->Finish(true, false);
    EXPECT_EQ(observer.Update(), 1);
}

TEST_F(FPContaminationTest, SavedBodiesRoundTripAndCutOnesChangeNothing) {
    // The loader knows these kinds as a freeplay's start makes it know them.
    fpobservers::RegisterContaminationObservers();
    // The identifiers here name no actors, as only the saved form matters.
    EFPObserverIndustryContamination industry(-1, 5, 6, 1);
    industry.mActive = true;
    EFPObserverFlu flu(9, 10, 250.0f, 33);
    EFPObserverAnimalCadaver cadaver(12);
    EFPObserverRadioactiveCloud cloud(-1);
    cloud.mFinished = true;
    for (EFPObserver* observer : std::vector<EFPObserver*>{&industry, &flu, &cadaver, &cloud}) {
        const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return observer->SerializeTo(a); });
        std::unique_ptr<EFPObserver> loaded(fpobservers::Create(observer->GetTypeId()));
        ASSERT_NE(loaded, nullptr) << observer->GetTypeId();
        ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return loaded->SerializeFrom(a); }));
        // Comparing bytes covers the fields that are written without naming them one by one.
        EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded->SerializeTo(a); }), body)
            << observer->GetTypeId();
        const std::vector<uint8_t> cut(body.begin(), body.end() - 1);
        std::unique_ptr<EFPObserver> fresh(fpobservers::Create(observer->GetTypeId()));
        // The untouched form is saved before the failing load, so that the comparison below shows
        // whether a partial read left anything behind.
        const std::vector<uint8_t> freshBody = SaveWith([&](EArchive& a) { return fresh->SerializeTo(a); });
        EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return fresh->SerializeFrom(a); }));
        EXPECT_EQ(SaveWith([&](EArchive& a) { return fresh->SerializeTo(a); }), freshBody);
    }
}

} // namespace
