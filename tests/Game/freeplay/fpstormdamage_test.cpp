// The storm-damage incidents: the torn power line, the tumbled trees, the traffic chaos and
// the helicopter crash. What the preparation finds by name and logs, what a start changes
// on the map, the end rules with their markers, and the saved forms.

#include "Game/freeplay/events/EFPChopperCrash.h"
#include "Game/freeplay/events/EFPEventTable.h"
#include "Game/freeplay/events/EFPInstallationEvents.h"
#include "Game/freeplay/events/EFPTrafficChaos.h"
#include "Game/freeplay/events/EFPTumbledTree.h"
#include "Game/freeplay/events/FPEventCommon.h"
#include "Game/freeplay/observers/EFPInstallationObservers.h"
#include "Game/mission/EAchievements.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/shapes/path.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/stormdamagefixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using stormtest::StormDamageTest;
using weathertest::WeatherSection;

namespace {

// Returns an owning std::string, so the text is copied out before the temporaries of the
// conversion go away, and gtest can compare and print it.
std::string StormDamageNarrow(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// Registration has to come first, because the lookup by name and the creation below rely on what
// it enters. An event that answers with the class name it was asked for, and with a display name,
// shows that the built class was created.
TEST(FPStormDamage, TheBuiltClassesReplaceTheirStubs) {
    fpcommon::RegisterBuiltEventClasses();
    for (const char16_t* name :
         {u"EFPBrokenPowerLine", u"EFPTumbledTree", u"EFPTrafficChaos", u"EFPChopperCrash",
          u"EFPOverflowAfterRain", u"EFPMissedPersonAfterStorm", u"EFPSwineFlu", u"EFPSlippedPerson",
          u"EFPUnderCooling", u"EFPFrostbite", u"EFPPneumonia", u"EFPHitByDebris"}) {
        std::unique_ptr<EFPEvent> event(fpevents::Create(fpevents::FindRow(name)));
        // A failed ASSERT leaves the whole test, so no null event is dereferenced; names later in
        // the list then stay unchecked.
        ASSERT_TRUE(event);
        EXPECT_EQ(StormDamageNarrow(event->GetClassName()), StormDamageNarrow(BLWString(name)));
        // The helicopter crash takes its texts at its start.
        if (BLWString(name) != u"EFPChopperCrash")
            EXPECT_FALSE(event->GetDisplayName().IsEmpty()) << StormDamageNarrow(BLWString(name));
    }
}

// Each class earns the points of its own score key (two keys spelled their own way).
TEST_F(StormDamageTest, EachClassEarnsThePointsOfItsOwnScoreKey) {
    fpcommon::RegisterBuiltEventClasses();
    // Every score slot gets a different value, so an event that reads a neighbour's slot gives a
    // wrong number: slot 3 holds 1003, slot 4 holds 1004.
    for (int i = 0; i < EFreeplayParameters::kScoreCount; ++i) freeplay.mParameters.mScores[i] = 1000 + i;
    struct Case {
        const char16_t* className;
        const char* key;
    };
    // The keys are written out and not built from the class names, since swapping EFP for Score
    // would miss two of them: EFPSwineFlu goes with ScoreSwineFlue, and the missed person has a
    // key of quite different wording.
    const Case cases[] = {
        {u"EFPBrokenPowerLine", "ScoreBrokenPowerLine"},
        {u"EFPTumbledTree", "ScoreTumbledTree"},
        {u"EFPTrafficChaos", "ScoreTrafficChaos"},
        {u"EFPChopperCrash", "ScoreChopperCrash"},
        {u"EFPOverflowAfterRain", "ScoreOverflowAfterRain"},
        {u"EFPMissedPersonAfterStorm", "ScoreMissingaPersonAfterSnowStorm"},
        {u"EFPSwineFlu", "ScoreSwineFlue"},
        {u"EFPSlippedPerson", "ScoreSlippedPerson"},
        {u"EFPUnderCooling", "ScoreUnderCooling"},
        {u"EFPFrostbite", "ScoreFrostbite"},
        {u"EFPPneumonia", "ScorePneumonia"},
        {u"EFPHitByDebris", "ScoreHitByDebris"},
    };
    for (const Case& c : cases) {
        // -1 stands for a key that no slot carries. The ASSERT below stops there, before a
        // meaningless 1000 - 1 = 999 could be compared with the score.
        int index = -1;
        for (int i = 0; i < EFreeplayParameters::kScoreCount; ++i)
            if (std::string(EFreeplay::GetScoreKey(i)) == c.key) index = i;
        ASSERT_GE(index, 0) << c.key;
        std::unique_ptr<EFPEvent> event(fpevents::Create(fpevents::FindRow(c.className)));
        ASSERT_TRUE(event);
        EXPECT_EQ(event->GetScore(), 1000 + index) << c.key;
    }
}

// --- The power line ------------------------------------------------------------------------

class PowerLineTest : public StormDamageTest {
protected:
    // The four objects of spot n at (x, 0); kinds left out by mask bit (1 intact, 2 broken,
    // 4 box, 8 sparks).
    void Spot(int n, float x, int missing = 0) {
        // Two digits with a leading zero, as in 08 and 09. The preparation test needs that zero to
        // tell decimal reading from octal.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%02d", n);
        const std::u16string number = BLWString(digits).GetText();
        // The order matches the mask bits: kind k is left out when bit 1 << k is set, so a mask of
        // 8 drops the sparks and 4 the junction box. The mixed spelling also makes the preparation
        // find names whatever their case.
        const char16_t* kinds[4] = {u"origwire", u"OpenWire", u"wirecase", u"WIRESPARKS"};
        for (int k = 0; k < 4; ++k) {
            if (missing & (1 << k)) continue;
            // Each kind gets its own y, which is 0, 10, 20 and 30 in the order above. A test can
            // thus tell from a position alone which object it came from.
            EGenericObject* o = Named((kinds[k] + number).c_str(), x, float(10 * k));
            if (k == 3) o->mPrototype = &particle;
        }
    }
    // Gives nullptr when no actor has the name. Most callers use the result unchecked, so the spot
    // must have been placed with that part, and the name is best spelled exactly as Spot() spells
    // it.
    EGenericObject* Find(const char16_t* name) {
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n))
            if (n->GetValue()->GetName() == name) return n->GetValue()->AsGameObject();
        return nullptr;
    }
};

TEST_F(PowerLineTest, ThePreparationTakesDecimalSpotNumbersHidesTheBrokenPartsAndLogsWhatIsMissing) {
    EFPBrokenPowerLine event;
    event.mCountAreas = 9;
    // Nine spots, because 08 and 09 are the numbers an octal reading would break. Spot 5 is placed
    // without its sparks to provoke the one expected log line.
    for (int n = 1; n <= 9; ++n) Spot(n, -1000.0f * n, n == 5 ? 8 : 0);
    CaptureLog();
    event.Prepare();
    EXPECT_EQ(LogText(), "EFPBrokenPowerline: Object 'wiresparks05' missing\n");
    ASSERT_EQ(event.mIntactWires.size(), 9u);
    // Spot n lives at index n - 1, so origwire08 is looked for at 7. Read as octal, "08" would end
    // at the 8 and give 0.
    EXPECT_EQ(event.mIntactWires[7], Find(u"origwire08")->GetID()) << "08 is decimal";
    EXPECT_EQ(event.mBrokenWires[8], Find(u"OpenWire09")->GetID());
    EXPECT_EQ(event.mJunctionBoxes[8], Find(u"wirecase09")->GetID());
    // A missing part keeps its place in the list as -1. The four lists therefore stay parallel and
    // one index means the same spot in each.
    EXPECT_EQ(event.mSparks[4], -1);
    // The preparation hides the broken wire and the sparks, while the intact wire and the box stay
    // visible until a start swaps the wires.
    EXPECT_TRUE(Find(u"OpenWire09")->mHidden);
    EXPECT_TRUE(Find(u"WIRESPARKS09")->mHidden);
    EXPECT_FALSE(Find(u"origwire09")->mHidden);
    EXPECT_FALSE(Find(u"wirecase09")->mHidden);
}

TEST_F(PowerLineTest, AnIntactWireBeyondTheCountStopsThePreparation) {
    EFPBrokenPowerLine event;
    event.mCountAreas = 3;
    // Spot 4 lies beyond the count of 3, and spots 1 to 3 do not exist at all. Were the
    // preparation to go on, it would log their parts as missing, so the single line shows that it
    // stopped.
    Spot(4, -500.0f);
    CaptureLog();
    event.Prepare();
    EXPECT_EQ(LogText(), "EFPBrokenPowerline: Init: Error number of areas is too small\n")
        << "no missing-object lines after the stop";
}

TEST_F(PowerLineTest, TheStartSwapsTheWiresOfAnUnseenSpotAndHandsItToTheObserver) {
    EFPBrokenPowerLine event;
    event.mCountAreas = 2;
    event.mInjureRadius = 500.0f;
    Spot(1, 3000.0f); // on the screen
    // The far side counts as unseen. With spot 1 in view, spot 2 is the one possible choice, and
    // the expectations below hold whatever the random draw gives.
    Spot(2, -3000.0f);
    event.Prepare();
    // Fixes the number that the next started event gets, so the observer's mNumber can be compared
    // with 4.
    freeplay.mNextEventNumber = 4;
    VisVector_cl at;
    // In these tests a start that does not happen returns 0, and this incident returns 2 when it
    // runs. The chosen spot is an index, so 1 means spot 02.
    ASSERT_EQ(Start(event, &at), 2);
    EXPECT_EQ(event.mChosenSpot, 1);
    EXPECT_TRUE(event.IsRunning());
    EXPECT_TRUE(Find(u"origwire02")->mHidden);
    EXPECT_FALSE(Find(u"OpenWire02")->mHidden);
    EXPECT_FALSE(Find(u"WIRESPARKS02")->mHidden);
    // The flag is set on the box of the chosen spot alone; the box of spot 1 must stay as it was.
    EXPECT_TRUE(Find(u"wirecase02")->mObjectFlags & 4u);
    EXPECT_FALSE(Find(u"wirecase01")->mObjectFlags & 4u);
    EXPECT_FLOAT_EQ(at.y, 30.0f) << "the sparks' place";
    // The count is asserted first because the loop below checks nothing when no observer matches.
    ASSERT_EQ(CountObservers(34), 1);
    for (const auto& o : freeplay.mObservers)
        if (auto* line = dynamic_cast<EFPObserverPowerLine*>(o.get())) {
            // The observer works with object ids: the junction box is what gets repaired, and the
            // sparks are the cable that shocks.
            EXPECT_EQ(line->mRepairObjectId, Find(u"wirecase02")->GetID());
            EXPECT_EQ(line->mCableId, Find(u"WIRESPARKS02")->GetID());
            EXPECT_EQ(line->mNumber, 4);
            EXPECT_FLOAT_EQ(line->mShockRadius, 500.0f);
        }
}

TEST_F(PowerLineTest, WithoutAnUnseenSpotOrAJunctionBoxNothingStarts) {
    {
        EFPBrokenPowerLine event;
        Spot(1, 3000.0f);
        event.Prepare();
        EXPECT_EQ(Start(event), 0) << "the only spot shows";
        EXPECT_FALSE(Find(u"origwire01")->mHidden);
    }
    {
        EFPBrokenPowerLine event;
        event.mCountAreas = 2;
        // Mask 4 leaves out the junction box. Spot 1 of the block above still stands on the map,
        // so the preparation finds both spots.
        Spot(2, -3000.0f, 4);
        event.Prepare();
        // Cuts everything down to spot 2, so the draw can hit nothing but the spot without a box.
        // The count and all four lists must shrink together because they share one index;
        // mJunctionBoxes ends up as {-1}.
        event.mCountAreas = 1;
        event.mIntactWires = {event.mIntactWires[1]};
        event.mBrokenWires = {event.mBrokenWires[1]};
        event.mJunctionBoxes = {event.mJunctionBoxes[1]};
        event.mSparks = {event.mSparks[1]};
        EXPECT_EQ(Start(event), 0) << "no junction box";
        EXPECT_FALSE(event.IsRunning());
        EXPECT_EQ(CountObservers(34), 0);
    }
}

TEST_F(PowerLineTest, TheRadiusIsInUnitsByDefaultAndInMetresFromTheFile) {
    EFPBrokenPowerLine event;
    WeatherSection bare(std::string("<E>") + weathertest::kWeatherTestBase +
                        R"(<CountAreas value="2"/></E>)");
    // A section without the radius makes the load report false, yet the count of 2 is still taken
    // and the radius falls back to 10, used as it is.
    EXPECT_FALSE(event.LoadParameters(bare.Get(), true));
    EXPECT_FLOAT_EQ(event.mInjureRadius, 10.0f);
    EXPECT_EQ(event.mCountAreas, 2);
    WeatherSection metres(std::string("<E>") + weathertest::kWeatherTestBase +
                          R"(<CountAreas value="2"/><InjureRadius value="10"/></E>)");
    EXPECT_TRUE(event.LoadParameters(metres.Get(), true));
    // A radius from the file is in metres and is multiplied by 50: 10 becomes 500 units. The same
    // 10 as a default stays 10.
    EXPECT_FLOAT_EQ(event.mInjureRadius, 500.0f);
}

TEST_F(PowerLineTest, ItSucceedsOnceRepairedAndNobodyHurtAndFailsOnADeath) {
    // Both rounds are alike up to the last step, where the struck person either dies or leaves the
    // map.
    for (bool dies : {false, true}) {
        EFPBrokenPowerLine event;
        Spot(1, -3000.0f);
        event.Prepare();
        ASSERT_EQ(Start(event), 2);
        EPerson* struck = Person(-3000.0f, 0.0f);
        struck->mLifeState = EPerson::kInjured;
        // The sequence number in the first saved int ties a person to an incident. Without it the
        // injured person would not count as this event's victim.
        struck->mSavedInts[0] = event.GetSequenceNumber();
        // The line is repaired before the first update, so the injured person is the one thing
        // left that can hold the event open.
        event.SetLineRepaired();
        event.Update();
        EXPECT_TRUE(event.IsRunning()) << "a struck person still lies there";
        if (dies) {
            struck->mLifeState = EPerson::kDead;
        } else {
            Drop(struck);
        }
        event.Update();
        EXPECT_FALSE(event.IsRunning());
        // The finish must be logged with the matching result: a success when the person was
        // removed, a failure after the death.
        EXPECT_EQ(CountFinished(!dies), 1) << dies;
        // From here on the round is cleared away: victim, log, observers and the four objects. The
        // next round places a spot 1 under the same names, and leftovers would spoil its counts
        // and lookups.
        if (dies) Drop(struck);
        freeplayDisplay.log.clear();
        freeplay.mObservers.clear();
        for (const char16_t* name : {u"origwire01", u"OpenWire01", u"wirecase01", u"WIRESPARKS01"})
            Drop(Find(name));
    }
    // The opposite half of the rule: nobody is hurt, but the line is still broken, so the event
    // has to go on.
    EFPBrokenPowerLine unrepaired;
    Spot(1, -3000.0f);
    unrepaired.Prepare();
    ASSERT_EQ(Start(unrepaired), 2);
    unrepaired.Update();
    EXPECT_TRUE(unrepaired.IsRunning()) << "not repaired yet";
}

TEST_F(PowerLineTest, TheSavedFormKeepsTheListsAndACutFormChangesNothing) {
    EFPBrokenPowerLine saved;
    saved.mInjureRadius = 250.0f;
    saved.mCountAreas = 2;
    saved.mChosenSpot = 1;
    saved.mLineRepaired = true;
    saved.mBrokenWires = {5, 6};
    // The -1 of a missing part must survive saving, or the lists would no longer line up by spot.
    saved.mIntactWires = {7, -1};
    saved.mJunctionBoxes = {9, 10};
    saved.mSparks = {11, 12};
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPBrokenPowerLine loaded;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(loaded.mInjureRadius, 250.0f);
    EXPECT_EQ(loaded.mCountAreas, 2);
    EXPECT_EQ(loaded.mChosenSpot, 1);
    EXPECT_TRUE(loaded.mLineRepaired);
    EXPECT_EQ(loaded.mBrokenWires, (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(loaded.mIntactWires, (std::vector<int32_t>{7, -1}));
    EXPECT_EQ(loaded.mJunctionBoxes, (std::vector<int32_t>{9, 10}));
    EXPECT_TRUE(loaded.mSparks.empty()) << "the sparks are found again by the preparation";
    // One cut keeps just the first four bytes, the other loses just the last four. In the longer
    // one nearly everything can be read, so a loader that assigned values while reading could
    // already have overwritten the 7. The fields must change after the whole form was read, or not
    // at all.
    for (size_t cut : {size_t(4), body.size() - 4}) {
        EFPBrokenPowerLine damaged;
        damaged.mCountAreas = 7;
        EXPECT_FALSE(LoadWith(std::vector<uint8_t>(body.begin(), body.begin() + std::ptrdiff_t(cut)),
                              [&](EArchive& a) { return damaged.SerializeFrom(a); }))
            << cut;
        EXPECT_EQ(damaged.mCountAreas, 7) << cut;
    }
}

// --- The tumbled trees ----------------------------------------------------------------------

class TumbledTreeTest : public StormDamageTest {
protected:
    TumbledTreeTest() { fpcommon::RegisterBuiltEventClasses(); }
    // Places set k at x, with its parts apart in y: standing tree 0, fallen tree 50, person 60,
    // car 70, debris 80. The two trees are always there and the rest is optional. Call it before
    // Prepare(), which finds the parts by name.
    void Set(int k, float x, bool person = false, bool car = false, bool debris = false) {
        const std::u16string n = BLWString(std::to_string(k).c_str()).GetText();
        Named((u"ortree" + n).c_str(), x, 0);
        Named((u"tutree" + n).c_str(), x, 50);
        if (person) NamedPerson((u"petree" + n).c_str(), x, 60);
        if (car) NamedCar((u"catree" + n).c_str(), x, 70);
        if (debris) Named((u"detree" + n).c_str(), x, 80);
    }
    // Equal minimum and maximum take the chance out of the number of trees; which set is drawn
    // first stays random.
    static void Arm(EFPTumbledTree& event, int32_t count) {
        OpenArea(event);
        event.mMinCountTrees = count;
        event.mMaxCountTrees = count;
    }
};

TEST_F(TumbledTreeTest, SetNumbersTakeAnyBaseAndBadNamesAreLoggedButStillHidden) {
    EFPTumbledTree event;
    // The number follows the C prefixes: 010 is octal 8 and lands at index 7, 0x1A is 26 and lands
    // at index 25.
    EGenericObject* octal = Named(u"ortree010", 0, 0);
    EGenericObject* hex = Named(u"TuTree0x1A", 0, 0);
    EVehicle* car = NamedCar(u"catree3", 0, 0);
    EGenericObject* notACar = Named(u"catree4", 0, 0);
    EPerson* under = NamedPerson(u"petree2", 0, 0);
    // Number 1001 is refused: it must not lengthen the list of sets, though its object is hidden
    // all the same.
    EGenericObject* tooHigh = Named(u"detree1001", 0, 0);
    // A person under a tree's prefix is logged, but still entered as the standing tree of set 5
    // and left visible.
    EPerson* misnamed = NamedPerson(u"ortree5", 0, 0);
    CaptureLog();
    event.Prepare();
    EXPECT_EQ(LogText(), "Error in Initialise Event TumbleTree\n"
                         "Error in Initialise Event TumbleTree: person is named 'ortree5' not 'petree'\n");
    // The highest accepted number decides the length, here the 26 of 0x1A. Numbers that nobody
    // uses in between remain as sets without objects.
    ASSERT_EQ(event.mTreeSets.size(), 26u);
    EXPECT_EQ(event.mTreeSets[7][EFPTumbledTree::kStanding], octal->GetID()) << "010 is octal 8";
    EXPECT_EQ(event.mTreeSets[25][EFPTumbledTree::kFallen], hex->GetID());
    EXPECT_TRUE(hex->mHidden);
    EXPECT_TRUE(hex->mObjectFlags & 0x2000u);
    EXPECT_EQ(event.mTreeSets[2][EFPTumbledTree::kCar], car->GetID());
    EXPECT_TRUE(car->mHidden);
    // The plain object called catree4 is no vehicle, so the slot stays -1 and the object is not
    // hidden.
    EXPECT_EQ(event.mTreeSets[3][EFPTumbledTree::kCar], -1) << "only a vehicle is a set's car";
    EXPECT_FALSE(notACar->mHidden);
    EXPECT_EQ(event.mTreeSets[1][EFPTumbledTree::kPerson], under->GetID());
    EXPECT_TRUE(under->mHidden);
    EXPECT_TRUE(tooHigh->mHidden) << "hidden by its prefix though refused";
    EXPECT_EQ(event.mTreeSets[4][EFPTumbledTree::kStanding], misnamed->GetID());
    EXPECT_FALSE(misnamed->mHidden);
}

TEST_F(TumbledTreeTest, FelledTreesReplaceTheStandingOnesAndTrapWhatLiesUnderThem) {
    EFPTumbledTree event;
    // Set 1 offers a person, a car and debris, set 2 a car alone. That shows which one is taken
    // when a tree could trap either.
    Set(1, -1000.0f, true, true, true);
    Set(2, -2000.0f, false, true);
    event.Prepare();
    // Two trees for two sets, so both fall, in whichever order the draw gives.
    Arm(event, 2);
    freeplay.mNextEventNumber = 9;
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 2);
    EXPECT_TRUE(event.IsRunning());
    int fallen = 0, trapped = 0, cars = 0, debris = 0;
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        EGenericObject* o = n->GetValue()->AsGameObject();
        // What the preparation hid is skipped, so the counts below cover just what a player could
        // see after the start.
        if (!o || o->mHidden) continue;
        const std::string name = StormDamageNarrow(o->GetName());
        // rfind with position 0 tests for a prefix. No standing tree may remain visible once both
        // sets have fallen.
        if (name.rfind("ortree", 0) == 0) ADD_FAILURE() << name << " still stands";
        // The trees that appear are copies, whose names begin with an underscore. The prefix keeps
        // them apart from the hidden originals such as tutree1.
        if (name.rfind("_tutree", 0) == 0) {
            ++fallen;
            EXPECT_FALSE(o->mObjectFlags & 128u);
            // The trapped person is held inside the fallen tree under the name of its copy. Set 2
            // has no person, so exactly one tree may hold somebody.
            if (o->mHasEnclosedPerson) {
                ++trapped;
                EXPECT_EQ(StormDamageNarrow(o->mEnclosedPersonName), "_petree1copy");
            }
        }
        if (EPerson* p = Actor::AsPerson(o)) {
            EXPECT_EQ(p->mSavedInts[0], 9);
            EXPECT_TRUE(p->mObjectFlags & 0x80000000u);
        }
        if (EVehicle* v = Actor::AsVehicle(o)) {
            ++cars;
            EXPECT_EQ(StormDamageNarrow(v->GetName()), "_catree2accident") << "set 1's person goes first";
            EXPECT_TRUE(v->mDefective);
            EXPECT_TRUE(v->mAccident) << "the car under the tree is an accident's";
            EXPECT_FLOAT_EQ(v->mRepairDuration, 250.0f);
            // These three flags are off while the incident runs; the test of the end below expects
            // them back once it is over.
            EXPECT_EQ(v->mObjectFlags & (16u | 2048u | 128u), 0u);
            EXPECT_EQ(v->mSavedInts[0], 9);
        }
        // The comparison counts as 0 or 1, so this adds one for each visible debris copy.
        debris += name.rfind("_detree", 0) == 0;
    }
    EXPECT_EQ(fallen, 2);
    EXPECT_EQ(trapped, 1);
    EXPECT_EQ(cars, 1);
    EXPECT_EQ(debris, 1);
    // One observer for each felled tree, not one for the whole incident.
    EXPECT_EQ(CountObservers(30), 2);
    // Two fallen and two standing trees, one car and one debris make 6. The trapped person is not
    // in the list.
    EXPECT_EQ(event.mPlacedObjects.size(), 6u) << "two trees, two standing trees, a car, debris";
    // The reported place is that of one of the two trees. The draw order is random, so either is
    // right.
    EXPECT_TRUE(at.x == -1000.0f || at.x == -2000.0f);
}

TEST_F(TumbledTreeTest, ABlockedTreeStaysStandingAndFellingGoesOnOrStops) {
    EFPTumbledTree event;
    Set(1, -1000.0f);
    event.Prepare();
    // Asks for three trees where one set exists. The draws run out of sets, which has to end the
    // felling and not loop on.
    Arm(event, 3);
    // The person stands at y 50, exactly where Set() put the fallen tree, and is made the thing
    // that blocks a pose there.
    EPerson* unit = Person(-1000.0f, 50.0f);
    BlockPosesWith(unit);
    // The start still counts as one, although no tree could fall.
    ASSERT_EQ(Start(event), 2) << "more draws than sets stop felling";
    for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n)) {
        // An actor need not be a game object; such a one gets an empty name and matches neither
        // check.
        EGenericObject* o = n->GetValue()->AsGameObject();
        const std::string name = o ? StormDamageNarrow(o->GetName()) : "";
        if (name == "ortree1") EXPECT_FALSE(o->mHidden);
        // A copy made for the blocked tree must stay hidden, or the map would show a standing and
        // a fallen tree at once.
        if (name == "_tutree1debris") EXPECT_TRUE(o->mHidden);
    }
    EXPECT_TRUE(event.mPlacedObjects.empty());
}

TEST_F(TumbledTreeTest, ASetWithoutItsStandingTreeStopsTheStart) {
    EFPTumbledTree event;
    // The fallen tree alone still creates set 1, with -1 in the standing slot. With nothing to
    // replace, the start gives up and returns 0.
    Named(u"tutree1", -1000.0f, 0);
    event.Prepare();
    Arm(event, 1);
    EXPECT_EQ(Start(event), 0);
    EXPECT_FALSE(event.IsRunning());
}

TEST_F(TumbledTreeTest, TheEndWaitsForTheDamagedCarAndLeavesMarkersAlsoForEarlierRuns) {
    EFPTumbledTree event;
    Set(1, -1000.0f, false, true);
    event.Prepare();
    Arm(event, 1);
    ASSERT_EQ(Start(event), 2);
    // Stands in for an object placed by an earlier run. It belongs to no set, so its marker can
    // come from mPlacedObjects alone.
    EGenericObject* older = Named(u"older", -5000.0f, 0);
    event.mPlacedObjects.push_back(older->GetID());
    event.Update();
    EXPECT_TRUE(event.IsRunning()) << "the car under the tree is still damaged";
    EVehicle* car = nullptr;
    // The damaged car is a copy with its own name; the original catree1 stays in the scene and
    // would be the wrong one to repair.
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n))
        if (n->GetValue()->GetName() == u"_catree1accident") car = Actor::AsVehicle(n->GetValue());
    ASSERT_NE(car, nullptr);
    // Clearing the defect removes the last thing the event waits for, so the next update ends it.
    car->SetDefective(false);
    // Taken before the update, as that is where the markers are set. The four new ones are the
    // fallen tree, the standing tree, the car and the older object.
    const int markers = freeplay.GetMarkerCount();
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    EXPECT_EQ(freeplay.GetMarkerCount(), markers + 4) << "tree, standing tree, car, the older object";
    // The flags that the start had cleared are all set again, so the car is an ordinary one
    // afterwards.
    EXPECT_EQ(car->mObjectFlags & (16u | 2048u | 128u), 16u | 2048u | 128u);
}

TEST_F(TumbledTreeTest, TheSavedFormKeepsTheSets) {
    EFPTumbledTree saved;
    saved.mMinCountTrees = 2;
    saved.mMaxCountTrees = 5;
    saved.mTreeSets = {{1, 2, 3, 4, 5}, {6, 7, -1, -1, -1}};
    saved.mPlacedObjects = {9};
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPTumbledTree loaded;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(loaded.mMinCountTrees, 2);
    EXPECT_EQ(loaded.mMaxCountTrees, 5);
    EXPECT_EQ(loaded.mTreeSets, saved.mTreeSets);
    // The list of placed objects is not part of the form; the 9 stored above must not come back.
    EXPECT_TRUE(loaded.mPlacedObjects.empty());
    std::vector<uint8_t> huge = body;
    // The set count claims more sets than the form holds.
    const size_t countAt = body.size() - 2 * 20 - 4;
    // The sets end the form: 2 sets of 5 ids of 4 bytes are 40 bytes, with the 4-byte count just
    // before them. Offset 3 is the count's highest byte in little-endian order, so 2 becomes
    // 0x10000002, over 268 million sets. The loader has to refuse that and leave its own list
    // empty.
    huge[countAt + 3] = 0x10;
    EFPTumbledTree damaged;
    EXPECT_FALSE(LoadWith(huge, [&](EArchive& a) { return damaged.SerializeFrom(a); }));
    EXPECT_TRUE(damaged.mTreeSets.empty());
}

// --- The traffic chaos ----------------------------------------------------------------------

class TrafficChaosTest : public StormDamageTest {
protected:
    // Besides the name the object gets a traffic group, which the plain objects of the other tests
    // do not have.
    EGenericObject* Light(const char16_t* name, float x) {
        EGenericObject* light = Named(name, x, 0);
        light->mTrafficGroup = 1;
        return light;
    }
    ETrigger* Trigger(const char16_t* name) {
        ETrigger* trigger = scene->CreateTrigger();
        trigger->SetName(BLWString(name));
        return trigger;
    }
    // Time passes through Update() alone, one game step per call, so a number of calls from
    // StepsFor() stands for a span of seconds.
    void Step(EFPTrafficChaos& event, int steps) {
        for (int i = 0; i < steps; ++i) event.Update();
    }
    // Steps at the game's step time until the seconds have passed.
    int StepsFor(float seconds) const { return int(seconds / game->GetStepTime() + 0.5f); }
};

TEST(FPTrafficChaos, ALightPairsWithTheTriggerNamedByItsNinthToEleventhCharacters) {
    struct Case {
        const char16_t* light;
        const char* trigger;
    };
    // The three characters after the first eight count, up to an underscore and in lower case.
    // "ampel_a_12_x" has "12_" there and gives 12. "ampel_a_123" has no underscore among the
    // three, and "ampel_a__9" has one at once, so both give the bare "traffic", as do names that
    // are too short.
    const Case cases[] = {
        {u"ampel_a_12_x", "traffic12"}, {u"ampel_a_1_x", "traffic1"}, {u"AMPEL_A_B7_", "trafficb7"},
        {u"ampel_a_123", "traffic"},    {u"ampel_a_", "traffic"},     {u"short", "traffic"},
        {u"ampel_a__9", "traffic"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EFPTrafficChaos::GetTriggerName(BLWString(c.light)), c.trigger)
            << StormDamageNarrow(BLWString(c.light));
}

TEST_F(TrafficChaosTest, ThePreparationPairsLightsWithEveryTriggerOfTheirNameAndBlocksAMapWithoutLights) {
    EFPTrafficChaos empty;
    // The area is opened, so the refused start below comes from the block and not from a closed
    // area.
    OpenArea(empty);
    empty.Prepare();
    EXPECT_TRUE(empty.mBlocked);
    EXPECT_EQ(Start(empty), 0);

    EGenericObject* a = Light(u"ampel_a_12_x", 100);
    EGenericObject* b = Light(u"ampel_b_7_y", 200);
    Light(u"ampel_c_9_z", 300); // no trigger of its name
    // Two triggers that differ in case both belong to the name traffic12, so light a must appear
    // in two pairs.
    ETrigger* t12 = Trigger(u"Traffic12");
    ETrigger* t12b = Trigger(u"traffic12");
    ETrigger* t7 = Trigger(u"traffic7");
    // Names are compared as a whole: traffic70 begins with traffic7 but must not pair with light
    // b.
    Trigger(u"traffic70");
    Light(u"ampel_d_12_x", 60000); // outside the incidents' area
    EFPTrafficChaos event;
    event.Prepare();
    EXPECT_FALSE(event.mBlocked);
    std::vector<std::pair<int32_t, int32_t>> want = {
        {a->GetID(), t12->GetID()}, {a->GetID(), t12b->GetID()}, {b->GetID(), t7->GetID()}};
    // Both lists are sorted because the order in which pairs are found is no part of the rule.
    std::sort(want.begin(), want.end());
    std::vector<std::pair<int32_t, int32_t>> got = event.mLightPairs;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
}

TEST_F(TrafficChaosTest, TheCountdownsShowWholeSecondsSwitchTheLightsAndStartAgainAfterTheEnd) {
    EGenericObject* light = Light(u"ampel_a_12_x", 100);
    ETrigger* trigger = Trigger(u"traffic12");
    EFPTrafficChaos event;
    // Without a section the defaults hold: 120 seconds until the lights go out and 180 seconds
    // after that.
    event.LoadParameters(nullptr, true);
    event.Prepare();
    OpenArea(event);
    // The list is set to exactly one known pair, so the trigger checked below is the one the event
    // switches.
    event.mLightPairs.clear();
    event.mLightPairs.emplace_back(light->GetID(), trigger->GetID());
    ASSERT_EQ(Start(event), 2);
    // One gathered second takes 120 down to 119, shown as 01:59.
    Step(event, StepsFor(1.0f));
    EXPECT_EQ(display.countdown, "01:59");
    EXPECT_TRUE(event.mHiddenWorthCounts) << "counts toward the load while it runs";
    // The countdown runs below 0 before the lights go out: at the 120th or 121st second, as
    // the gathered step times fall.
    int steps = StepsFor(1.0f);
    // mWaiting is true during the first countdown. The limit of 130 seconds ends the loop even if
    // the switch never comes, and the trigger must stay free up to then.
    while (event.mWaiting && steps < StepsFor(130.0f)) {
        EXPECT_FALSE(trigger->mReserved);
        event.Update();
        ++steps;
    }
    EXPECT_NEAR(float(steps) * game->GetStepTime(), 120.5f, 0.6f);
    // Switching the lights off means reserving their trigger; an observer for the chaos joins at
    // the same moment.
    EXPECT_TRUE(trigger->mReserved);
    EXPECT_EQ(CountObservers(37), 1);
    // Emptying the display makes the next written text recognisable as the first one of the second
    // countdown.
    display.countdown.clear();
    while (display.countdown.empty() && steps < StepsFor(135.0f)) {
        event.Update();
        ++steps;
    }
    // One gathered second below 180, cut to whole seconds (a sum of step times may end a
    // hair above 1).
    EXPECT_TRUE(display.countdown == "02:59" || display.countdown == "02:58") << display.countdown;
    // More than what is left of the 180 seconds, so the event is surely over. With nobody hurt and
    // nothing burning it has to end in success.
    Step(event, StepsFor(180.0f));
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    EXPECT_FALSE(trigger->mReserved);
    EXPECT_TRUE(event.mBlocked) << "a success keeps it away for the map";
    // The end resets the phase and both countdowns to their full length, so a later start would
    // begin anew. The block then refuses that start on this map.
    EXPECT_TRUE(event.mWaiting);
    EXPECT_FLOAT_EQ(event.mFirstRemaining, 120.0f);
    EXPECT_FLOAT_EQ(event.mSecondRemaining, 180.0f);
    EXPECT_EQ(Start(event), 0);
}

TEST_F(TrafficChaosTest, GatheredFrameTimeLowersTheCountdownAtOnce) {
    EFPTrafficChaos event;
    event.LoadParameters(nullptr, true);
    // The running state is set by hand: this test is about the arithmetic of one update and needs
    // neither lights nor a start.
    event.mWaiting = true;
    event.mRunning = true;
    // One step short of 2.5 seconds, so a single update gathers exactly 2.5. The whole amount
    // comes off at once, 120 - 2.5 = 117.5, which shows as 01:57, and the gathered time goes back
    // to 0.
    event.mSecondAccumulator = 2.5f - game->GetStepTime();
    event.Update();
    EXPECT_FLOAT_EQ(event.mFirstRemaining, 117.5f);
    EXPECT_EQ(display.countdown, "01:57");
    EXPECT_FLOAT_EQ(event.mSecondAccumulator, 0.0f);
}

TEST_F(TrafficChaosTest, TheJudgementCountsHurtPersonsAndBurningVehicles) {
    struct Case {
        int hurt;
        int burning;
        bool success;
    };
    // With the default parameters one hurt person and two burning vehicles together still pass.
    // Two hurt or three burning are each enough to fail, without the other.
    const Case cases[] = {{0, 0, true}, {1, 2, true}, {2, 0, false}, {0, 3, false}};
    for (const Case& c : cases) {
        // A light is needed, since the preparation blocks a map without any. It has no trigger
        // here, and the start works all the same.
        EGenericObject* light = Light(u"ampel_a_12_x", 100);
        EFPTrafficChaos event;
        event.LoadParameters(nullptr, true);
        OpenArea(event);
        event.Prepare();
        ASSERT_EQ(Start(event), 2);
        const int32_t number = event.GetSequenceNumber();
        std::vector<EGenericObject*> made;
        for (int i = 0; i < c.hurt; ++i) {
            EPerson* p = Person(-100.0f * i, 500.0f);
            p->mLifeState = EPerson::kInjured;
            // Persons and vehicles count for this event through its number, just as the victims of
            // the other incidents do.
            p->mSavedInts[0] = number;
            made.push_back(p);
        }
        for (int i = 0; i < c.burning; ++i) {
            EVehicle* v = Car(-100.0f * i, 800.0f);
            v->mSavedInts[0] = number;
            v->mBurning = true;
            made.push_back(v);
        }
        // Jumps to the last moment: second phase, no time left and a full second gathered, so the
        // next update judges the incident.
        event.mWaiting = false;
        event.mSecondRemaining = 0.0f;
        event.mSecondAccumulator = 1.0f;
        // Clears what the start logged, so the count below sees the result of this case alone.
        freeplayDisplay.log.clear();
        event.Update();
        EXPECT_FALSE(event.IsRunning()) << c.hurt << " " << c.burning;
        EXPECT_EQ(CountFinished(c.success), 1) << c.hurt << " " << c.burning;
        // A success keeps the incident away for the map, while a failure leaves it free to come
        // again.
        EXPECT_EQ(event.mBlocked, c.success);
        EXPECT_TRUE(event.mWaiting);
        // Victims and light have to go before the next case, which places its own.
        for (EGenericObject* o : made) Drop(o);
        Drop(light);
    }
}

TEST_F(TrafficChaosTest, TheSavedFormKeepsCountdownsAndPairsButNotTheFlags) {
    EFPTrafficChaos saved;
    saved.mFirstCountDown = 30.0f;
    saved.mSecondCountDown = 40.0f;
    saved.mFirstRemaining = 12.5f;
    saved.mSecondRemaining = 33.0f;
    saved.mLightPairs = {{3, 4}, {5, 6}};
    // Set to a value other than the default, so the false after loading shows that the flag is not
    // in the form.
    saved.mBlocked = true;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPTrafficChaos loaded;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(loaded.mFirstCountDown, 30.0f);
    EXPECT_FLOAT_EQ(loaded.mSecondCountDown, 40.0f);
    EXPECT_FLOAT_EQ(loaded.mFirstRemaining, 12.5f);
    EXPECT_FLOAT_EQ(loaded.mSecondRemaining, 33.0f);
    EXPECT_EQ(loaded.mLightPairs, saved.mLightPairs);
    EXPECT_FALSE(loaded.mBlocked);
    EFPTrafficChaos damaged;
    // Without its last four bytes the form must be refused as a whole, with no pair taken over.
    EXPECT_FALSE(LoadWith(std::vector<uint8_t>(body.begin(), body.end() - 4),
                          [&](EArchive& a) { return damaged.SerializeFrom(a); }));
    EXPECT_TRUE(damaged.mLightPairs.empty());
}

// --- The helicopter crash -------------------------------------------------------------------

class ChopperCrashTest : public StormDamageTest {
protected:
    ChopperCrashTest() {
        // EXPECT and not ASSERT, because a fatal gtest assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_NE(GetPrototypeManager()->CreatePrototype(1, u"Civil - Special",
                                                         BLWString(EFPChopperCrash::kHelicopterPrototype)),
                  nullptr);
        EPath* path = scene->CreatePath();
        path->SetName(BLWString(u"HeliPath"));
        EPolygon points;
        // The path begins at x -4000, which is where the helicopter is expected right after a
        // start.
        points.AddPoint(-4000, 100, 500, false);
        points.AddPoint(-3000, 100, 500, false);
        points.SetClosed(false);
        path->SetPoints(points);
        path->SetPathType(EPath::kForward);
        path->Refresh(true);
    }
    // The prototype manager is one shared instance that would outlive the test. Destroying it here
    // lets each test create its helicopter prototype afresh.
    ~ChopperCrashTest() override { EPrototypeManager::DestroyInstance(); }
    // The four wreck parts of area k share one place. All four are needed, and they must exist
    // before Prepare() looks for them.
    void CrashArea(int k, float x) {
        const std::u16string n = BLWString(std::to_string(k).c_str()).GetText();
        for (const char16_t* part : {u"choppercockpit", u"ChopperRotor", u"chopperrump", u"choppertail"})
            Named((part + n).c_str(), x, 0);
    }
    // The chance and the area count follow LoadParameters(), so that the loaded defaults cannot
    // overwrite them. The result is the fixture's own event, so a test may ignore it and go on
    // with event.
    EFPChopperCrash& Armed(int chance) {
        event.LoadParameters(nullptr, true);
        event.mChanceChopperCrash = chance;
        event.mNumDestructionAreas = 1;
        CrashArea(1, -2000.0f);
        event.Prepare();
        return event;
    }
    // Gives null when no helicopter is on the map, which callers use to decide whether one has to
    // be dropped.
    EVehicle* Helicopter() {
        return Actor::AsVehicle(scene->FindVehicleByName(EFPChopperCrash::kHelicopterName));
    }

    EFPChopperCrash event;
};

TEST_F(ChopperCrashTest, TheHelicopterFliesThePathAndCrashesOnlyByItsChance) {
    Armed(0);
    freeplay.mNextEventNumber = 3;
    // The chance decides about the crash, not about the flight: the start reports 0, yet the
    // helicopter is there, on its path and with the event's number.
    EXPECT_EQ(Start(event), 0) << "chance 0 never crashes";
    EVehicle* heli = Helicopter();
    ASSERT_NE(heli, nullptr);
    EXPECT_EQ(StormDamageNarrow(heli->GetName()), "choppercrasheventheli");
    EXPECT_NE(heli->mPath, nullptr);
    EXPECT_EQ(heli->mSavedInts[0], 3);
    EXPECT_FLOAT_EQ(heli->mPosition.x, -4000.0f);
    EXPECT_EQ(CountObservers(32), 0);
    // Even a certain crash is refused while the helicopter exists, so this 0 has another cause
    // than the one above.
    event.mChanceChopperCrash = 100;
    EXPECT_EQ(Start(event), 0) << "the flying helicopter keeps later starts away";
    Drop(heli);
    // This incident returns 1 where the others return 2.
    ASSERT_EQ(Start(event), 1) << "chance 100 always crashes, quietly";
    EXPECT_EQ(CountObservers(32), 1);
    EXPECT_TRUE(event.IsRunning());
    // The copies of the wreck exist from the start but are hidden, as the helicopter is still
    // flying.
    for (int32_t id : event.mCopies) {
        EGenericObject* copy = scene->FindObject(id);
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->mHidden);
        EXPECT_TRUE(copy->mObjectFlags & 16u);
    }
}

TEST_F(ChopperCrashTest, TheEventFlagPicksTheTextsAndTheObservatoryMapsAchievement) {
    struct Case {
        int flag;
        const char* text;
        const char* supervisor;
    };
    // Flags 1 and 4 share the text and differ in the supervisor's message. A flag outside 1 to 5
    // leaves both empty, but the crash still starts.
    const Case cases[] = {
        {1, "ID_FREEPLAY_EVENT_CHOPPERCRASH", "ID_SUPERV_EVENT_56"},
        {2, "ID_MP_EVENT_CHOPPERCRASH_SNOW", "ID_SUPERV_EVENT_86"},
        {3, "ID_MP_EVENT_CHOPPERCRASH_STORM", "ID_SUPERV_EVENT_90"},
        {4, "ID_FREEPLAY_EVENT_CHOPPERCRASH", "ID_SUPERV_EVENT_110"},
        {5, "ID_FREEPLAY_EVENT_CHOPPERCRASH_DESCRIPTION_MAP_OBSERVATORIUM", "ID_SUPERV_EVENT_117"},
        {0, "", ""},
        {6, "", ""},
    };
    // Prepares the crash areas once; the fresh events below copy them and skip their own
    // preparation.
    Armed(100);
    for (const Case& c : cases) {
        EFPChopperCrash fresh;
        fresh.LoadParameters(nullptr, true);
        fresh.mChanceChopperCrash = 100;
        fresh.mNumDestructionAreas = 1;
        fresh.mCrashAreas = event.mCrashAreas;
        fresh.mEventFlag = c.flag;
        // The helicopter of the case before must go first, or this start would return 0.
        if (EVehicle* heli = Helicopter()) Drop(heli);
        ASSERT_EQ(Start(fresh), 1) << c.flag;
        EXPECT_EQ(StormDamageNarrow(fresh.GetDisplayName()), c.text) << c.flag;
        EXPECT_EQ(StormDamageNarrow(fresh.GetSupervisorStart()), c.supervisor) << c.flag;
    }
    // Flag 5 was among the cases above, so a run flag still unset shows that the flag alone is not
    // enough without the map.
    EXPECT_FALSE(GetAchievements()->mRunFlag) << "not on the observatory map";

    game->SetMapName(u"maps/2014_FP.q4m");
    // 4 has to come before 5: the run flag stays set once it is raised, and the reverse order
    // would make 4 look as if it had raised it.
    for (int flag : {4, 5}) {
        EFPChopperCrash fresh;
        fresh.LoadParameters(nullptr, true);
        fresh.mChanceChopperCrash = 100;
        fresh.mNumDestructionAreas = 1;
        fresh.mCrashAreas = event.mCrashAreas;
        fresh.mEventFlag = flag;
        if (EVehicle* heli = Helicopter()) Drop(heli);
        ASSERT_EQ(Start(fresh), 1) << flag;
        EXPECT_EQ(GetAchievements()->mRunFlag, flag == 5) << flag;
    }
    // The achievements are shared beyond this test, so the flag is put back for the ones that
    // follow.
    GetAchievements()->mRunFlag = false;
}

TEST_F(ChopperCrashTest, AMissingWreckPartOrPathStartsNoCrash) {
    event.LoadParameters(nullptr, true);
    event.mChanceChopperCrash = 100;
    event.mNumDestructionAreas = 1;
    // Three parts of area 1, without the tail. The path and the prototype come from the fixture
    // and the chance is 100, so the missing part is what prevents the crash.
    Named(u"choppercockpit1", -2000, 0);
    Named(u"chopperrotor1", -2000, 0);
    Named(u"chopperrump1", -2000, 0);
    event.Prepare();
    EXPECT_EQ(Start(event), 0);
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountObservers(32), 0);
}

TEST_F(ChopperCrashTest, ItSucceedsOnlyOnceAllFourWreckPartsAreGone) {
    Armed(100);
    ASSERT_EQ(Start(event), 1);
    // Updating before each removal checks the event with 0, 1, 2 and 3 parts gone; the update
    // after the loop is the first one with all four gone.
    for (size_t i = 0; i < 4; ++i) {
        event.Update();
        EXPECT_TRUE(event.IsRunning()) << i << " parts gone";
        Drop(scene->FindObject(event.mCopies[i]));
    }
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
}

TEST_F(ChopperCrashTest, ADeadPersonFailsItAndTheRemainingPartsBecomeMarkers) {
    Armed(100);
    ASSERT_EQ(Start(event), 1);
    // One part is cleared away beforehand, so three of the four remain and exactly three markers
    // are due.
    Drop(scene->FindObject(event.mCopies[0]));
    EPerson* victim = Person(-2000, 0);
    victim->mLifeState = EPerson::kDead;
    // The number makes the dead person a victim of this crash, and one death is enough to fail it.
    victim->mSavedInts[0] = event.GetSequenceNumber();
    const int markers = freeplay.GetMarkerCount();
    event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_EQ(freeplay.GetMarkerCount(), markers + 3);
}

TEST_F(ChopperCrashTest, TheSavedFormKeepsAreasCopiesAndTheFlag) {
    EFPChopperCrash saved;
    saved.mDestructionRadius = 12.0f;
    saved.mNumDestructionAreas = 2;
    saved.mChanceChopperCrash = 40;
    // The second area has no fourth part; its -1 must come back unchanged.
    saved.mCrashAreas = {{1, 2, 3, 4}, {5, 6, 7, -1}};
    saved.mCopies = {8, 9, 10, 11};
    saved.mEventFlag = 3;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return saved.SerializeTo(a); });
    EFPChopperCrash loaded;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(loaded.mDestructionRadius, 12.0f);
    EXPECT_EQ(loaded.mNumDestructionAreas, 2);
    EXPECT_EQ(loaded.mChanceChopperCrash, 40);
    EXPECT_EQ(loaded.mCrashAreas, saved.mCrashAreas);
    EXPECT_EQ(loaded.mCopies, saved.mCopies);
    EXPECT_EQ(loaded.mEventFlag, 3);
    EFPChopperCrash damaged;
    // Two missing bytes are enough to refuse the form. The flag then keeps the 1 that a new event
    // starts with.
    EXPECT_FALSE(LoadWith(std::vector<uint8_t>(body.begin(), body.end() - 2),
                          [&](EArchive& a) { return damaged.SerializeFrom(a); }));
    EXPECT_EQ(damaged.mEventFlag, 1);
}

} // namespace
