// Snow chaos and the multiplayer snow storm: the areas and templates preparation finds,
// which areas a start may fill, what it clears away and places (wrecks with their
// drivers, attachments, injured persons, heaps), the end that waits for the heaps and the
// towing, the failure markers, the saved form and the multiplayer class's own texts.

#include "Game/freeplay/events/EFPSnowChaos.h"
#include "Game/freeplay/markers/EFPDestructionMarker.h"
#include "Game/freeplay/observers/EFPObserverIncidents.h"
#include "platform/engine/vcontext.h"
#include "platform/os/random.h"
#include "tests/Game/freeplay/placedincidentfixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using freeplaytest::PlacedIncidentTest;

namespace {

// Drives the snow chaos incident through Prepare, Start and Update in a small staged scene and
// checks what each step leaves behind. Prepare has to come first, because it fills mAreaTemplates
// with the object ids that Start later copies into mPlacedObjects. Start answers 2 when the
// incident begins and 0 when it does not. The scene and freeplay belong to the fixture and outlive
// a single event, so tests that start several events in a loop must take away tags, copies and
// observers between passes. The last test needs no scene and reads parameters straight from XML.
class SnowChaosTest : public PlacedIncidentTest {
protected:
    SnowChaosTest() {
        // The camera stands far out on +x and looks along +x: the areas the tests stage
        // lie behind it, off the screen.
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        // A square view with 90 degrees both ways reaches 45 degrees to either side of +x. An area
        // staged near the origin is therefore out of view, while one at x = 103000 lies 3000
        // straight ahead of the camera.
        main->SetSize(1000, 1000);
        main->SetFOV(90, 90);
        main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(100000, 0, 0));
    }
    // An area around (x, 0) with a wreck and its driver, an attachment, two persons and a heap.
    void Stage(const char16_t* name, float x) {
        Area(name, x, 0);
        // The driver's name contains the area name, so two staged areas do not share a driver
        // name.
        Vehicle(u"WreckSC", x, 100, (std::u16string(u"driver") + name).c_str());
        Object(u"WreckSCAtt", x + 50, 100);
        Person(u"PersonSC", x - 100, -100);
        Person(u"PersonSC", x - 150, -100);
        Object(u"HeapSC", x + 200, 200);
    }
    // Empty marker slots are skipped. The tests use type 3 for a wreck's marker and type 1 for a
    // dead person's.
    int CountMarkers(int32_t type) const {
        int n = 0;
        for (const auto& m : freeplay.mMarkers)
            if (m && m->GetTypeId() == type) ++n;
        return n;
    }
    EFPSnowChaos chaos;
};

TEST_F(SnowChaosTest, PreparationNumbersTheAreasAndHidesTheTemplatesInsideThem) {
    EVirtualObject* first = Area(u"AreaSnowChaos1", 0, 0);
    // Lower case and two digits on purpose: the name must match without regard to case, and the
    // number must be read whole, giving 12 and not 1 or 2.
    EVirtualObject* second = Area(u"areasnowchaos12", 3000, 0);
    EVirtualObject* odd = Area(u"AreaSnowChaosX", 6000, 0);
    EVehicle* wreck = Vehicle(u"WreckSC", 100, 0, u"driver");
    // At x = 1500 it stands halfway between the areas at 0 and 3000 and in neither, so it must
    // stay out of the templates although its name fits.
    EVehicle* outside = Vehicle(u"WreckSC", 1500, 0);
    EGenericObject* heap = Object(u"heapsc", 3100, 0);
    EGenericObject* attachment = Object(u"WreckSCAtt", 6100, 0);
    EGenericObject* plainParticle = Object(u"ParticleSC", 200, 0);
    EGenericObject* particle = Object(u"ParticleSC", 250, 0, {}, u"snowdust");
    // Both particle objects carry the name ParticleSC, so this flag on the prototype is what tells
    // them apart. It must not reach the other object, which is expected to be left alone.
    particle->mPrototype->mIsParticle = true;
    EPerson* person = Person(u"PersonSC", 3200, 0);
    chaos.Prepare();
    EXPECT_EQ(chaos.mAreaCount, 3);
    // The map is indexed by area number, and operator[] inserts a missing key. The size is
    // therefore asserted before the lookups, so that a wrongly numbered area cannot slip in as an
    // empty entry.
    ASSERT_EQ(chaos.mAreaTemplates.size(), 3u);
    EXPECT_EQ(chaos.mAreaTemplates[1].mVirtualObjectId, first->GetID());
    EXPECT_EQ(chaos.mAreaTemplates[12].mVirtualObjectId, second->GetID());
    EXPECT_EQ(chaos.mAreaTemplates[0].mVirtualObjectId, odd->GetID()) << "no digits: number 0";
    EXPECT_EQ(chaos.mAreaTemplates[1].mWrecks, std::vector<int32_t>{wreck->GetID()});
    EXPECT_EQ(chaos.mAreaTemplates[1].mParticles, std::vector<int32_t>{particle->GetID()});
    EXPECT_EQ(chaos.mAreaTemplates[12].mHeaps, std::vector<int32_t>{heap->GetID()});
    EXPECT_EQ(chaos.mAreaTemplates[12].mPersons, std::vector<int32_t>{person->GetID()});
    EXPECT_EQ(chaos.mAreaTemplates[0].mAttachments, std::vector<int32_t>{attachment->GetID()});
    EXPECT_TRUE(wreck->mHidden);
    EPerson* driver = wreck->GetEnclosedPerson();
    ASSERT_NE(driver, nullptr);
    EXPECT_TRUE(driver->mHidden);
    // Persons are hidden in two ways, by mHidden and by a bit in mObjectFlags. The heap gets just
    // the first, as the check below shows, so code that shows a copied person again has both to
    // think of.
    EXPECT_TRUE(driver->mObjectFlags & EGenericObject::kFlagHidden);
    EXPECT_TRUE(person->mObjectFlags & EGenericObject::kFlagHidden);
    EXPECT_FALSE(heap->mObjectFlags & EGenericObject::kFlagHidden);
    EXPECT_TRUE(heap->mHidden && attachment->mHidden && particle->mHidden);
    EXPECT_FALSE(outside->mHidden) << "outside every area";
    EXPECT_FALSE(plainParticle->mHidden) << "not of a particle prototype";
    EXPECT_EQ(chaos.FindArea(heap), 12) << "a hidden template is found at its remembered place";
}

TEST_F(SnowChaosTest, AStartClearsTheAreaAndPlacesTaggedCopiesHeapsAndAnObserver) {
    Stage(u"AreaSnowChaos1", 0);
    EXPECT_FALSE(chaos.IsAreaVisible(-1));
    EVehicle* parked = Vehicle(u"parked", 300, -300);
    // Start will delete both of these, so their ids are taken now. Afterwards the pointers must
    // not be touched and the scene is asked by id instead.
    EPerson* walker = Person(u"walker", -300, 300);
    const int32_t parkedId = parked->GetID(), walkerId = walker->GetID();
    chaos.Prepare();
    // A copy by value, so the ids of the templates stay at hand for comparing the placed objects
    // with their patterns after the start.
    const EFPSnowChaos::Area templates = chaos.mAreaTemplates[1];
    // The chance is the percentage plus one in a hundred, so 99 gives 100 in 100 and the check for
    // a defective wreck does not depend on the draw.
    chaos.mPercentageCarBurn = 99;
    chaos.mHealthInjured = 42;
    EXPECT_FALSE(chaos.IsAreaVisible(chaos.mAreaTemplates[1].mVirtualObjectId)) << "no camera looks at it";
    VisVector_cl at;
    ASSERT_EQ(Start(chaos, &at), 2);
    EXPECT_TRUE(chaos.IsRunning());
    EXPECT_EQ(chaos.mCurrentArea, 1);
    EXPECT_EQ(chaos.mAreasInUse, std::vector<int32_t>{1});
    EXPECT_FALSE(scene->FindVehicle(parkedId)) << "the parked car vanishes";
    EXPECT_FALSE(scene->FindPerson(walkerId));
    const EFPSnowChaos::Area& placed = chaos.mPlacedObjects[1];
    ASSERT_EQ(placed.mWrecks.size(), 1u);
    auto* wreck = Actor::AsVehicle(scene->FindVehicle(placed.mWrecks[0]));
    ASSERT_NE(wreck, nullptr);
    EXPECT_FALSE(wreck->mHidden);
    // The first saved integer is the tag that ties an object to its incident. Wreck and driver
    // both need it, since the end looks for tagged objects and a tagged person marks an area as
    // occupied.
    EXPECT_EQ(wreck->mSavedInts[0], chaos.GetSequenceNumber());
    EXPECT_TRUE(wreck->mDefective) << "99 makes every wreck defective";
    ASSERT_NE(wreck->GetEnclosedPerson(), nullptr);
    EXPECT_EQ(wreck->GetEnclosedPerson()->mSavedInts[0], chaos.GetSequenceNumber());
    // Attachments are not copied like wrecks, persons and heaps: the template itself becomes
    // visible, which is why it is looked up by its template id.
    EXPECT_FALSE(scene->FindObject(templates.mAttachments[0])->mHidden) << "the attachment template is shown";
    ASSERT_EQ(placed.mPersons.size(), 2u) << "2 and 2 give exactly two";
    for (int32_t id : placed.mPersons) {
        EPerson* p = Actor::AsPerson(scene->FindPerson(id));
        EXPECT_FALSE(p->mHidden);
        EXPECT_FLOAT_EQ(p->mLife, 42.0f);
        EXPECT_EQ(p->mSavedInts[0], chaos.GetSequenceNumber());
    }
    ASSERT_EQ(placed.mHeaps.size(), 1u);
    EGenericObject* heap = scene->FindObject(placed.mHeaps[0]);
    EGenericObject* pattern = scene->FindObject(templates.mHeaps[0]);
    EXPECT_EQ(heap->GetName(), u"HeapSCcopy");
    EXPECT_FALSE(heap->mHidden);
    EXPECT_EQ(heap->GetPlacementMode(), pattern->GetPlacementMode());
    // The pattern is still hidden, so its real place is in mPositionBeforeHide. The copy must take
    // both its position and its own remembered position from there.
    EXPECT_FLOAT_EQ(heap->mPosition.x, pattern->mPositionBeforeHide.x);
    EXPECT_FLOAT_EQ(heap->mPositionBeforeHide.y, pattern->mPositionBeforeHide.y);
    EXPECT_FALSE(heap->mObjectFlags & EGenericObject::kFlagHidden);
    ASSERT_EQ(CountObservers<EFPObserverSnowChaos>(), 1);
    // The observer watches the ids of the copies, not those of the templates, which stay in the
    // scene after the heaps are cleared.
    EXPECT_EQ(dynamic_cast<EFPObserverSnowChaos*>(freeplay.mObservers.back().get())->mAreaObjects,
              placed.mHeaps);
}

TEST_F(SnowChaosTest, TheInjuredCountNeverReachesItsMaximum) {
    struct Case {
        int32_t minimum, maximum;
        std::set<size_t> counts;
    };
    // The count is drawn from the minimum up to, but not including, the maximum: 2 and 4 give 2 or
    // 3. When the maximum is not above the minimum there is nothing to draw and the minimum
    // stands, so 3 and 1 still give 3.
    const Case cases[] = {{2, 4, {2, 3}}, {3, 3, {3}}, {3, 1, {3}}};
    for (const Case& c : cases) {
        std::set<size_t> seen;
        for (unsigned seed = 1; seed < 12; ++seed) {
            // Fixed seeds make the draws repeatable. Eleven of them are run per case so that the
            // set collects both possible counts of the first case, not just one.
            os::srand(seed);
            EFPSnowChaos event;
            Stage(u"AreaSnowChaos1", 0);
            event.Prepare();
            event.mMinCountInjured = c.minimum;
            event.mMaxCountInjured = c.maximum;
            ASSERT_EQ(Start(event), 2);
            seen.insert(event.mPlacedObjects[1].mPersons.size());
            // Persons placed in this pass still carry the incident's tag and would make area 1
            // count as occupied, so the next Start would give 0. Setting the tag to -1 frees them
            // without having to remove them.
            for (auto& node : scene->mActors)
                if (auto* o = dynamic_cast<EGenericObject*>(node.GetValue())) o->mSavedInts[0] = -1;
            // The event ends with this pass but freeplay goes on, so the observers it added are
            // dropped here.
            freeplay.mObservers.clear();
        }
        EXPECT_EQ(seen, c.counts) << c.minimum << " " << c.maximum;
    }
}

TEST_F(SnowChaosTest, TheBurnChanceIsOneInAHundredMoreThanThePercentage) {
    struct Case {
        int32_t percentage;
        int least, most; // defective wrecks of 200
    };
    // 0 still leaves a chance of 1 in 100; 99 and above make every wreck defective.
    const Case cases[] = {{0, 1, 8}, {-1, 0, 0}, {99, 200, 200}, {150, 200, 200}};
    // The radius of 2000 is needed for the row of wrecks, which runs in steps of 15 from -1500 to
    // 1485.
    Area(u"AreaSnowChaos1", 0, 0, 2000);
    for (int i = 0; i < 200; ++i) Vehicle(u"WreckSC", -1500.0f + 15.0f * float(i), 100);
    // Without a person template the start would give 0, so one is staged although this test counts
    // wrecks.
    Person(u"PersonSC", 0, 0);
    chaos.Prepare();
    for (const Case& c : cases) {
        os::srand(5);
        EFPSnowChaos event;
        // The templates of the one prepared event are reused, so every pass copies the same 200
        // wrecks. As this event does not run Prepare itself, the area count has to be set by hand
        // as well.
        event.mAreaTemplates = chaos.mAreaTemplates;
        event.mAreaCount = 1;
        event.mPercentageCarBurn = c.percentage;
        ASSERT_EQ(Start(event), 2);
        int defective = 0;
        for (int32_t id : event.mPlacedObjects[1].mWrecks) {
            EVehicle* wreck = Actor::AsVehicle(scene->FindVehicle(id));
            defective += wreck->mDefective;
            scene->RemoveActor(wreck);
        }
        // The copies carry the incident's tag, and a tagged person left behind would occupy the
        // area and stop the next case from starting.
        for (int32_t id : event.mPlacedObjects[1].mPersons) scene->RemoveActor(scene->FindPerson(id));
        EXPECT_GE(defective, c.least) << c.percentage;
        EXPECT_LE(defective, c.most) << c.percentage;
        freeplay.mObservers.clear();
    }
}

TEST_F(SnowChaosTest, AnAreaOnTheScreenIsNeverChosen) {
    Stage(u"AreaSnowChaos1", 0);
    // This area is left empty, since it must drop out because of the camera before its contents
    // matter.
    EVirtualObject* seen = Area(u"AreaSnowChaos2", 103000, 0);
    chaos.Prepare();
    EXPECT_TRUE(chaos.IsAreaVisible(seen->GetID()));
    EXPECT_FALSE(chaos.IsAreaVisible(chaos.mAreaTemplates[1].mVirtualObjectId));
    // Two areas are wanted but one candidate is left, and a start with fewer areas than asked for
    // is refused as a whole. The same event can be started again afterwards with a smaller number.
    chaos.mNumOfAreas = 2;
    EXPECT_EQ(Start(chaos), 0) << "one of the two areas is on the screen";
    chaos.mNumOfAreas = 1;
    ASSERT_EQ(Start(chaos), 2);
    EXPECT_EQ(chaos.mCurrentArea, 1);
}

TEST_F(SnowChaosTest, AnOccupiedAreaIsNoCandidateAndAllAreasFailWhenOneIsOccupied) {
    Stage(u"AreaSnowChaos1", 0);
    Stage(u"AreaSnowChaos2", 5000);
    EPerson* claimed = Person(u"claimed", 0, -400);
    claimed->mSavedInts[0] = 3;
    EGenericObject* taggedThing = Object(u"thing", 5000, -400);
    // The same tag as on the person in area 1, but on a plain object. It shows that occupation is
    // decided by tagged persons, not by the tag alone.
    taggedThing->mSavedInts[0] = 3;
    chaos.Prepare();
    chaos.mNumOfAreas = -1;
    EXPECT_EQ(Start(chaos), 0) << "every area wanted, one occupied";
    EXPECT_EQ(chaos.mNumOfAreas, 2) << "-1 became the area count";
    // The failed start has already replaced -1 by 2, so the number must be set again or the next
    // start would also ask for both areas.
    chaos.mNumOfAreas = 1;
    ASSERT_EQ(Start(chaos), 2);
    EXPECT_EQ(chaos.mCurrentArea, 2) << "a tagged plain object does not occupy an area";
    EXPECT_TRUE(scene->FindPerson(claimed->GetID())) << "the occupied area is left alone";
}

TEST_F(SnowChaosTest, AMissingHeapTemplateOrNoPersonTemplateStopsTheStart) {
    struct Case {
        const char* what;
        bool dropHeap, dropPersons;
        int32_t minimum;
    };
    // Each case breaks one condition of the start: a heap id that no longer leads to an object, an
    // area without persons to copy, and a wanted count of zero.
    const Case cases[] = {
        {"heap gone", true, false, 2},
        {"no person template", false, true, 2},
        {"no injured wanted", false, false, 0},
    };
    for (const Case& c : cases) {
        Stage(u"AreaSnowChaos1", 0);
        EFPSnowChaos event;
        event.Prepare();
        EFPSnowChaos::Area& area = event.mAreaTemplates[1];
        if (c.dropHeap) Drop(scene->FindObject(area.mHeaps[0]));
        if (c.dropPersons)
            for (int32_t id : area.mPersons) Drop(scene->FindPerson(id));
        event.mMinCountInjured = event.mMaxCountInjured = c.minimum;
        EXPECT_EQ(Start(event), 0) << c.what;
        EXPECT_FALSE(event.IsRunning()) << c.what;
        // The ids are gathered first because dropping actors changes the list being walked. Each
        // is looked up again before the drop, since an actor may already have gone along with an
        // earlier one.
        std::vector<int32_t> all;
        for (auto& node : scene->mActors) all.push_back(node.GetKey());
        for (int32_t id : all)
            if (Actor* actor = scene->FindActor(id)) Drop(actor);
        freeplay.mObservers.clear();
    }
}

TEST_F(SnowChaosTest, TheEndWaitsForTheHeapsAndTheTowingAndADeathFailsWithMarkers) {
    Stage(u"AreaSnowChaos1", 0);
    chaos.Prepare();
    // With -1 the chance of a defect is 0 in 100, so no burning wreck can disturb the checks of
    // the end.
    chaos.mPercentageCarBurn = -1;
    ASSERT_EQ(Start(chaos), 2);
    const EFPSnowChaos::Area placed = chaos.mPlacedObjects[1];
    // Removing a person from the scene stands for a rescue: it settles the injured without
    // counting as a death.
    for (int32_t id : placed.mPersons) scene->RemoveActor(scene->FindPerson(id));
    chaos.Update();
    EXPECT_TRUE(chaos.IsRunning()) << "heap and wreck still there";
    scene->RemoveActor(scene->FindObject(placed.mHeaps[0]));
    EXPECT_TRUE(chaos.AreHeapsCleared());
    chaos.Update();
    EXPECT_TRUE(chaos.IsRunning()) << "the tagged wreck waits for the tow";
    EGenericObject* wreck = scene->FindObject(placed.mWrecks[0]);
    // The driver goes first because he is reached through the wreck, which is gone after the next
    // line.
    scene->RemoveActor(wreck->GetEnclosedPerson());
    scene->RemoveActor(wreck);
    chaos.Update();
    EXPECT_FALSE(chaos.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    EXPECT_EQ(chaos.mCurrentArea, -1);
    EXPECT_EQ(CountMarkers(3), 0);

    Stage(u"AreaSnowChaos2", 9000);
    EFPSnowChaos second;
    second.Prepare();
    second.mNumOfAreas = 1;
    ASSERT_EQ(Start(second), 2);
    // The area is taken from the front of the map instead of by number, so the test does not
    // depend on which area was filled.
    const EFPSnowChaos::Area again = second.mPlacedObjects.begin()->second;
    // One death is enough to fail the incident at the next Update, even though the heap, the wreck
    // and the other injured person are still there.
    Actor::AsPerson(scene->FindPerson(again.mPersons[0]))->mLifeState = EPerson::kDead;
    second.Update();
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(CountFinished(false), 1);
    EXPECT_EQ(CountMarkers(3), 1) << "the wreck";
    EXPECT_EQ(CountMarkers(1), 1) << "the dead person";
}

TEST_F(SnowChaosTest, TheSavedFormKeepsTheTemplatesButNotWhatWasPlaced) {
    Stage(u"AreaSnowChaos1", 0);
    Stage(u"AreaSnowChaos4", 5000);
    chaos.Prepare();
    chaos.mMinCountInjured = 3;
    chaos.mMaxCountInjured = 6;
    chaos.mReserved = 9;
    chaos.mNumOfAreas = 2;
    chaos.mCurrentArea = 4;
    // An invented id that leads to no object. It must be missing after loading, which proves that
    // placed objects are left out of the saved form.
    chaos.mPlacedObjects[1].mHeaps = {77};
    const std::vector<uint8_t> bytes = SaveWith([&](EArchive& a) { return chaos.SerializeTo(a); });
    EFPSnowChaos loaded;
    ASSERT_TRUE(LoadWith(bytes, [&](EArchive& a) { return loaded.SerializeFrom(a); }));
    EXPECT_EQ(loaded.mMinCountInjured, 3);
    EXPECT_EQ(loaded.mMaxCountInjured, 6);
    EXPECT_EQ(loaded.mAreaCount, 2);
    EXPECT_EQ(loaded.mReserved, 9);
    EXPECT_EQ(loaded.mNumOfAreas, 2);
    EXPECT_EQ(loaded.mCurrentArea, 4);
    ASSERT_EQ(loaded.mAreaTemplates.size(), 2u);
    for (auto& [number, area] : chaos.mAreaTemplates) {
        const EFPSnowChaos::Area& back = loaded.mAreaTemplates[number];
        EXPECT_EQ(back.mVirtualObjectId, area.mVirtualObjectId);
        EXPECT_EQ(back.mWrecks, area.mWrecks);
        EXPECT_EQ(back.mAttachments, area.mAttachments);
        EXPECT_EQ(back.mParticles, area.mParticles);
        EXPECT_EQ(back.mPersons, area.mPersons);
        EXPECT_EQ(back.mHeaps, area.mHeaps);
    }
    EXPECT_TRUE(loaded.mPlacedObjects.empty());
    // Saving the loaded event again must give the same bytes, which also covers fields that are
    // not compared one by one above.
    EXPECT_EQ(SaveWith([&](EArchive& a) { return loaded.SerializeTo(a); }), bytes);

    EFPSnowChaos damaged;
    // Five bytes are cut from the end, so the data runs out after the early fields were readable.
    // The event must still hold its default minimum of 2 and not the saved 3: a refused load
    // changes nothing.
    EXPECT_FALSE(LoadWith(std::vector<uint8_t>(bytes.begin(), bytes.end() - 5),
                          [&](EArchive& a) { return damaged.SerializeFrom(a); }));
    EXPECT_TRUE(damaged.mAreaTemplates.empty());
    EXPECT_EQ(damaged.mMinCountInjured, 2);
}

TEST(FPSnowChaos, TheMultiplayerStormReadsTheSameKeysUnderItsOwnNames) {
    const std::string xml =
        std::string("<E>") + freeplaytest::kPlacedIncidentBase +
        R"(<MinCountInjured value="1"/><MaxCountInjured value="3"/><HealthInjured value="50"/>)"
        R"(<PercentageCarBurn value="10"/><NumOfAreas value="-1"/></E>)";
    BLXmlDocument document;
    ASSERT_TRUE(document.Parse(xml.data(), xml.size()));
    EFPSnowStormMP storm;
    EXPECT_TRUE(storm.LoadParameters(document.RootElement(), true));
    EXPECT_EQ(storm.mMaxCountInjured, 3);
    EXPECT_EQ(storm.mHealthInjured, 50);
    EXPECT_EQ(storm.mPercentageCarBurn, 10);
    EXPECT_EQ(storm.mNumOfAreas, -1);
    EXPECT_EQ(storm.GetClassName(), u"EFPSnowStormMP");
    EXPECT_EQ(storm.GetDisplayName(), u"ID_MP_EVENT_SNOWSTORM");
    EXPECT_EQ(EFPSnowChaos().GetDisplayName(), u"ID_FREEPLAY_EVENT_SNOWCHAOS");
    EFPSnowChaos chaos;
    // Without an element the load reports failure and the defaults checked below stay in force.
    EXPECT_FALSE(chaos.LoadParameters(nullptr, true));
    EXPECT_EQ(chaos.mPercentageCarBurn, 30);
    EXPECT_EQ(chaos.mHealthInjured, 100);
    EXPECT_EQ(chaos.mNumOfAreas, 1);
    storm.mAverageFrequency = 3.0f;
    EXPECT_FLOAT_EQ(storm.GetFrequency(), 0.0f) << "no snow storm, no snow chaos";
}

} // namespace
