// The earthquake's end rule, the civil car defect, the gas explosion and the short
// circuit: candidates, chances, texts by what happened, ends by kind and saved forms.

#include "Game/freeplay/events/EFPEarthquake.h"
#include "Game/freeplay/events/EFPGasExplosion.h"
#include "Game/mission/EAchievements.h"
#include "Game/objects/EObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/shapes/path.h"
#include "Game/sound/soundplayer.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/weatherfixture.h"

#include <gtest/gtest.h>

#include <functional>

using weathertest::WeatherEventTest;
using weathertest::WeatherSection;

namespace {

// Drives four incidents through their life against objects placed by hand. Most tests open the
// event's area, add candidates, call Start, which answers 2 for running and 0 for declined, then
// change the objects and let Update decide the end, which is read from the count of finished
// incidents. Where only the end matters, the number and the running state are set directly and
// Start is left out. Events and objects are made anew or put back between rounds, because a
// running event or an object already used would change the next answer. Saved forms are mostly
// checked by saving the loaded event again and comparing the bytes.
std::string GroundTestNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

TEST_F(WeatherEventTest, AQuakeFailsOnUnsavedFiresAndOnTheDeadAfterTheCountdown) {
    EFPEarthquake quake;
    quake.mSequenceNumber = 5;
    quake.SetRunning();
    EPerson* person = Person(0, 0);
    // In spite of its name the call leaves the person hurt, not dead; death is set by hand below.
    // The last argument is the quake's own number, which ties the person to it.
    person->Kill(EPerson::kReasonUnknown, true, 5);
    quake.Update();
    EXPECT_TRUE(quake.IsRunning()) << "a hurt person";
    person->mLifeState = EPerson::kDead;
    quake.Update();
    // Seeing the dead person does not end the quake at once; it only starts the countdown.
    EXPECT_GT(quake.mDeathCountdown, 0.0f);
    // Stands for the time running out; the next update then ends the quake as failed and puts the
    // countdown back to its idle value of -1.
    quake.mDeathCountdown = 0.0f;
    quake.Update();
    EXPECT_FALSE(quake.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_FLOAT_EQ(quake.mDeathCountdown, -1.0f);
}

TEST_F(WeatherEventTest, TheCivilCarDefectTakesOnlyFreeTrafficCarsAndEndsByTheCarsFate) {
    // Each case changes one thing on a car that would otherwise be taken. The unchanged "plain"
    // car has to start, or the refusals below it would prove nothing.
    struct Case {
        const char* what;
        std::function<void(EVehicle*)> change;
        bool taken;
    };
    EPath path;
    // The two train names differ in case and in what follows the word, and both are refused, so
    // neither the spelling nor the rest of the name may matter to the check.
    const Case cases[] = {
        {"plain", [](EVehicle*) {}, true},
        {"Train", [](EVehicle* c) { c->mName = u"Train7"; }, false},
        {"TRAIN", [](EVehicle* c) { c->mName = u"TRAINCAR"; }, false},
        {"lights off", [](EVehicle* c) { c->mLightsOff = true; }, false},
        {"no path", [](EVehicle* c) { c->mPath = nullptr; }, false},
        {"defective", [](EVehicle* c) { c->mDefective = true; }, false},
        {"water", [](EVehicle* c) { c->mTerrainClass = 6; }, false},
        {"rail", [](EVehicle* c) { c->mTerrainClass = 5; }, false},
        {"held", [](EVehicle* c) { c->mHolderId = 4; }, false},
        {"wreck", [](EVehicle* c) { c->mBurnState = EGenericObject::kBurnFull; }, false},
        {"squad", [](EVehicle* c) { c->SetVehicleType(1); }, false},
    };
    for (const Case& c : cases) {
        EFPEventCivilcarDefect event;
        OpenArea(event);
        EVehicle* car = Car(100, 0);
        car->mLightsOff = false;
        car->mPath = &path;
        c.change(car);
        EXPECT_EQ(Start(event), c.taken ? 2 : 0) << c.what;
        // The path is a local of this test, so it is taken off the car before the car leaves the
        // scene.
        car->mPath = nullptr;
        Drop(car);
    }

    EFPEventCivilcarDefect event;
    OpenArea(event);
    // With no time at all the health does not become zero but stops at 0.01, so the car is still
    // whole when the incident starts.
    event.mAverageTimeTillExplode = 0.0f;
    EVehicle* car = Car(100, 0);
    car->mLightsOff = false;
    car->mPath = &path;
    ASSERT_EQ(Start(event), 2);
    EXPECT_TRUE(car->mDefective);
    EXPECT_FLOAT_EQ(car->mMaxHealth, 0.01f);
    EXPECT_EQ(event.mDefectiveCar, car->GetID());
    EXPECT_EQ(Start(event), 0) << "one car at a time";
    event.Update();
    EXPECT_TRUE(event.IsRunning());
    // A burnt-out car is the failed end. The stored id goes back to -1, without which the start
    // further down would be refused.
    car->mBurnState = EGenericObject::kBurnFull;
    event.Update();
    EXPECT_EQ(CountFinished(false), 1) << "a wreck";
    EXPECT_EQ(event.mDefectiveCar, -1);

    car->mPath = nullptr;
    Drop(car);
    car = Car(300, 0);
    car->mLightsOff = false;
    car->mPath = &path;
    // For 60 the health is drawn at random, so only its limits are checked: 4.5 and 7.5, a quarter
    // below and above 6.
    event.mAverageTimeTillExplode = 60.0f;
    ASSERT_EQ(Start(event), 2);
    EXPECT_GE(car->mMaxHealth, 4.5f);
    EXPECT_LE(car->mMaxHealth, 7.5f);
    car->mPath = nullptr;
    // The car leaves the scene while the incident is running. A car that is gone without having
    // been seen as a wreck counts as success.
    Drop(car);
    event.Update();
    EXPECT_EQ(CountFinished(true), 1) << "towed away";
}

TEST_F(WeatherEventTest, TheCivilCarDefectsSavedFormReadsTheTimeOnlyFromVersion276) {
    EFPEventCivilcarDefect saved;
    saved.mDefectiveCar = 33;
    saved.mAverageTimeTillExplode = 12.0f;
    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPEventCivilcarDefect loaded;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    // Comparing the bytes of a second save also covers the fields that are not named here.
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), bytes);
    EFPEventCivilcarDefect old;
    // The time is written last and takes four bytes, so the shortened form is what a version 275
    // save looks like. Read as that version, loading does not ask for the time, and the event has
    // its default of 60 rather than the saved 12.
    const std::vector<uint8_t> oldBytes(bytes.begin(), bytes.end() - 4);
    ASSERT_TRUE(Load(
        oldBytes, [&](EArchive& a) { return old.SerializeFrom(a); }, 275));
    EXPECT_EQ(old.mDefectiveCar, 33);
    EXPECT_FLOAT_EQ(old.mAverageTimeTillExplode, 60.0f);
}

class GasExplosionTest : public WeatherEventTest {
protected:
    // A gas installation: one fire object of the gas material.
    EGenericObject* Gas(float x, float y) {
        // The material is added only together with a gas object, so that a scene without one can
        // show the first refusal.
        scene->AddMaterial("gasexplosion");
        EGenericObject* gas = Object(x, y, 1);
        gas->mFireChildren[0]->SetMaterial("gasexplosion");
        // The shed in the test stands at x = 1100 beside the gas at 1000, a distance of 100 and
        // well within this radius.
        gas->mFireChildren[0]->mOuterRadius = 300.0f;
        GridFire(gas->mFireChildren[0]);
        return gas;
    }
    // A fire object of a shed near enough to the gas to catch.
    EGenericObject* Shed(float x, float y) {
        EGenericObject* shed = Object(x, y, 1);
        GridFire(shed->mFireChildren[0]);
        return shed;
    }
};

TEST_F(GasExplosionTest, TheGasNeedsSomethingBurnableAroundAndIsNotChosenTwice) {
    EFPGasExplosion event;
    OpenArea(event);
    event.Prepare();
    EXPECT_EQ(Start(event), 0) << "no gas material on the map";

    EGenericObject* gas = Gas(1000, 1000);
    // The list of gas objects is built by the preparation, so gas added later is unknown until
    // Prepare has run again.
    event.Prepare();
    // Set after the second preparation, so that gas and shed lie inside the area whatever Prepare
    // left in these fields.
    event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
    event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    // The list holds the id of the object as a whole, not that of the fire object below it that
    // carries the material.
    ASSERT_EQ(event.mGasObjects, std::vector<int32_t>{gas->GetID()});
    EXPECT_EQ(Start(event), 0) << "nothing burnable around";

    Shed(1100, 1000);
    // The number the incident will take; the burning gas must carry it as its tag.
    freeplay.mNextEventNumber = 40;
    std::vector<std::string> sounds;
    ESoundPlayer::SetRequestObserver(
        [&](const ESoundPlayer::Request& r) { sounds.push_back(GroundTestNarrow(r.file)); });
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 2);
    // The observer writes into a local list, so it is taken off before that list goes away.
    ESoundPlayer::SetRequestObserver(nullptr);
    EXPECT_TRUE(gas->mFireChildren[0]->IsBurning());
    EXPECT_EQ(gas->mFireChildren[0]->mIncidentTag, 40);
    EXPECT_FLOAT_EQ(gas->mFireChildren[0]->mFuel, 1.0f);
    EXPECT_FLOAT_EQ(at.x, 1000.0f);
    ASSERT_EQ(sounds.size(), 1u);
    // No seed is set here, so either of the two explosion sounds may come.
    EXPECT_TRUE(sounds[0] == "mod:Audio/FX/destruction/explosion05.wav" ||
                sounds[0] == "mod:Audio/FX/destruction/explosion06.wav")
        << sounds[0];

    gas->mBurning = true;
    EFPGasExplosion again;
    OpenArea(again);
    // Copied instead of prepared: the event knows the gas and the shed still stands beside it, so
    // the refusal can only come from the gas already burning.
    again.mGasObjects = event.mGasObjects;
    EXPECT_EQ(Start(again), 0) << "already burning";
}

TEST_F(GasExplosionTest, TheMapTypeGivesTheTextsAndTheListIsSaved) {
    EFPGasExplosion event;
    EXPECT_TRUE(event.GetDisplayName().IsEmpty());
    // The map type numbers differ between events: 2 means the observatorium here, while in the
    // short circuit's table that text belongs to 3 and 2 is the drill map.
    WeatherSection two(std::string("<EFPGasExplosion>") + weathertest::kWeatherTestBase +
                       R"(<MapType value="2"/></EFPGasExplosion>)");
    ASSERT_TRUE(event.LoadParameters(two.Get(), true));
    EXPECT_EQ(GroundTestNarrow(event.GetDisplayName()), "ID_FREEPLAY_EVENT_EXPLOSION_MAP_OBSERVATORIUM");
    EXPECT_EQ(GroundTestNarrow(event.GetSupervisorStart()), "ID_SUPERV_EVENT_116");

    event.mGasObjects = {3, 4, 5};
    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return event.SerializeTo(a); });
    EFPGasExplosion loaded;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(loaded.mGasObjects, event.mGasObjects);
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), bytes);
    std::vector<uint8_t> bad = bytes;
    // The list is the end of the form: four bytes of count and three ids of four bytes, 16 in all.
    // The lowest byte of the count is therefore 16 from the end and the highest 13 from it. The
    // count 3 becomes 0x7F0000FF, which is still positive, so a test for negative counts alone
    // would let it through.
    bad[bad.size() - 16] = 0xFF; // the count, now far beyond what remains
    bad[bad.size() - 13] = 0x7F;
    EFPGasExplosion refused;
    // A content of its own, to show that the refused load leaves the list as it was.
    refused.mGasObjects = {9};
    EXPECT_FALSE(LoadWith(bad, [&](EArchive& a) { return refused.SerializeFrom(a); }));
    EXPECT_EQ(refused.mGasObjects, std::vector<int32_t>{9});
}

TEST(FPShortCircuit, EachSituationAndMapTypeHasItsTextsAndKind) {
    // The kind follows from fire and person alone: fire counts 2 and a person 1, so both together
    // give 3. The television changes only the texts.
    struct Case {
        bool tv, fire, person;
        int32_t mapType;
        const char* text;
        const char* supervisor;
        int32_t kind;
    };
    // A map type without a text of its own falls back to the general one. Type 3, for example, has
    // a special text for a fire without television, but not for a person hurt by one.
    const Case cases[] = {
        {true, true, true, 2, "ID_FREEPLAY_EVENT_IMPLODINGTV_HOUSEANDPERSON_MAP_DRILL", "ID_SUPERV_EVENT_100",
         3},
        {true, true, true, 1, "ID_FREEPLAY_EVENT_IMPLODINGTV_HOUSEANDPERSON", "ID_SUPERV_EVENT08", 3},
        {true, true, false, 2, "ID_FREEPLAY_EVENT_IMPLODINGTV_HOUSE_MAP_DRILL", "ID_SUPERV_EVENT_99", 2},
        {true, true, false, -1, "ID_FREEPLAY_EVENT_IMPLODINGTV_HOUSE", "ID_SUPERV_EVENT06", 2},
        {true, false, true, 2, "ID_FREEPLAY_EVENT_IMPLODINGTV_PERSON_MAP_DRILL", "ID_SUPERV_EVENT_98", 1},
        {true, false, true, 3, "ID_FREEPLAY_EVENT_IMPLODINGTV_PERSON", "ID_SUPERV_EVENT07", 1},
        {false, true, true, 2, "ID_FREEPLAY_EVENT_SHORTCIRCUIT_HOUSEANDPERSON", "ID_SUPERV_EVENT04", 3},
        {false, true, false, 2, "ID_FREEPLAY_EVENT_SHORTCIRCUIT_HOUSE_MAP_DRILL", "ID_SUPERV_EVENT_97", 2},
        {false, true, false, 3, "ID_FREEPLAY_EVENT_SHORTCIRCUIT_MAP_OBSERVATORIUM", "ID_SUPERV_EVENT_114", 2},
        {false, true, false, 0, "ID_FREEPLAY_EVENT_SHORTCIRCUIT_HOUSE", "ID_SUPERV_EVENT03", 2},
        {false, false, true, 2, "ID_FREEPLAY_EVENT_SHORTCIRCUIT_PERSON", "ID_SUPERV_EVENT04", 1},
    };
    for (const Case& c : cases) {
        EFPEventShortCircuit event;
        event.mMapType = c.mapType;
        EXPECT_EQ(event.TakeTexts(c.tv, c.fire, c.person), c.kind) << c.text;
        EXPECT_EQ(GroundTestNarrow(event.GetDisplayName()), c.text);
        EXPECT_EQ(GroundTestNarrow(event.GetSupervisorStart()), c.supervisor) << c.text;
    }
}

TEST_F(WeatherEventTest, AShortCircuitBurnsAlwaysAtAHundredAndNeverAtZero) {
    for (float burn : {100.0f, 0.0f}) {
        EGenericObject* house = Object(500, 0, 1, kActorHouse);
        EFPEventShortCircuit event;
        OpenArea(event);
        event.mBurnHouse = burn;
        int started = 0;
        os::srand(11);
        for (int i = 0; i < 30; ++i) {
            // House and event are put back, so that each of the 30 starts meets the same state and
            // the result depends on the draws alone.
            house->mFireChildren[0]->Extinguish();
            house->mBurning = false;
            event.mRunning = false;
            if (Start(event) == 2) ++started;
        }
        // One start in five looks at open houses, of which there are none.
        if (burn > 0.0f) {
            // Four starts in five should look at ordinary houses, about 24 of 30. The limit of 15
            // leaves room for chance, and the fixed seed makes the outcome repeatable.
            EXPECT_GT(started, 15);
            EXPECT_EQ(event.mKind, EFPEventShortCircuit::kFireOnly);
            EXPECT_EQ(GroundTestNarrow(event.GetDisplayName()), "ID_FREEPLAY_EVENT_SHORTCIRCUIT_HOUSE");
        } else {
            EXPECT_EQ(started, 0) << "no fire, no person: 0, nothing changed";
            EXPECT_FALSE(house->mFireChildren[0]->IsBurning());
        }
        Drop(house);
    }
}

TEST_F(WeatherEventTest, AShortCircuitEndsByItsKind) {
    EFPEventShortCircuit event;
    event.mSequenceNumber = 14;
    event.SetRunning();
    EPerson* person = Person(0, 0);
    // The -1 leaves the person without an incident's number; the event knows it only through
    // mInjuredPerson.
    person->Kill(EPerson::kReasonUnknown, true, -1);
    event.mInjuredPerson = person->GetID();
    event.mKind = EFPEventShortCircuit::kFireAndPerson;
    event.Update();
    // The person is hurt but not dead, so the incident goes on although nothing burns. Only when
    // the person is gone does the fire decide, and the same update then ends it.
    EXPECT_TRUE(event.IsRunning()) << "the person exists: only the dead-person rule";
    Drop(person);
    event.Update();
    EXPECT_FALSE(event.IsRunning()) << "gone: the fire rule, nothing burns";
    EXPECT_EQ(event.mKind, EFPEventShortCircuit::kNone);

    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return event.SerializeTo(a); });
    EFPEventShortCircuit loaded;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), bytes);
    // Not set anywhere in this test, so 50 is the event's own default.
    EXPECT_FLOAT_EQ(loaded.mBurnHouse, 50.0f);
}

TEST_F(WeatherEventTest, ATelevisionImplodesInAnOpenHouseEvenWhenTheStartReturnsZero) {
    auto* made = new EOpenHouse(false);
    made->mID = nextId++;
    made->mPosition = VisVector_cl(700, 0, 0, 1);
    auto* house = static_cast<EOpenHouse*>(scene->AddActor(made, false));
    // Television and chair stand in the same house and differ, apart from 10 units of position,
    // only in their prototypes. What the event takes for a television must therefore come from the
    // prototype.
    EPrototype tvPrototype(0, BLWString(u""), BLWString(u"TV_flat"), BLWString(u"mod:tv.q4p"),
                           EPrototype::New{});
    EPrototype chairPrototype(0, BLWString(u""), BLWString(u"Chair"), BLWString(u"mod:chair.q4p"),
                              EPrototype::New{});
    EGenericObject* tv = Object(700, 0, 0);
    tv->mPrototype = &tvPrototype;
    tv->mContainingHouseId = house->GetID();
    EGenericObject* chair = Object(710, 0, 0);
    chair->mPrototype = &chairPrototype;
    chair->mContainingHouseId = house->GetID();
    EFPEventShortCircuit event;
    OpenArea(event);
    // Fire is ruled out, and a person would certainly be hurt, but nobody is in the house. The
    // start is left with nothing to report.
    event.mBurnHouse = 0.0f;
    event.mInjureInhousePersons = 100.0f;
    // A seed whose first draw looks at the open houses (rand() % 5 == 0).
    unsigned seed = 1;
    for (;; ++seed) {
        os::srand(seed);
        if (os::rand() % 5 == 0) break;
    }
    // The search above has used up the wanted draw, so the generator is set back to make it the
    // first one in Start.
    os::srand(seed);
    // A result of 0 does not mean here that the scene is unchanged: the television is destroyed
    // before the start finds out that there is neither fire nor victim.
    EXPECT_EQ(Start(event), 0) << "nobody inside, no fire";
    EXPECT_EQ(tv->mBurnState, EGenericObject::kBurnFull) << "the television imploded anyway";
    EXPECT_EQ(chair->mBurnState, EGenericObject::kBurnNormal);
    EXPECT_FALSE(event.IsRunning());
    // The prototypes are locals of this test, while the objects stay in the scene after it, so the
    // pointers are cleared before the prototypes go.
    tv->mPrototype = nullptr;
    chair->mPrototype = nullptr;
}

} // namespace
