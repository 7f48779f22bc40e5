// The bomb explosion and the forest fire: which objects they find, the texts by variant
// and map type, the re-light of a burnt-out object, the square of trees around a starting
// point, and their saved forms.

#include "Game/effects/EFireObject.h"
#include "Game/freeplay/events/EFPFireObjectEvents.h"
#include "Game/freeplay/events/EFPFireStarts.h"
#include "Game/objects/EObject.h"
#include "Game/scene/material.h"
#include "Game/scene/scenegrid.h"
#include "platform/os/random.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Fixture that builds small maps by hand: Object puts an object and its fires into both the scene
// and the grid and notes them in gridded, and Drop takes them out again. The tests that start a
// bomb or forest event share one order: place the objects, Prepare the event so that it finds
// them, open its area, then Start it. The event draws its number from freeplay, which the
// constructor makes the running mission.
class FireObjectEventsTest : public FreeplayTest {
protected:
    FireObjectEventsTest() {
        // The mission pointer refers to a member of this fixture, so the destructor sets it back
        // to null before freeplay is destroyed.
        SetRunningMission(&freeplay);
        // The forest tests count on this list: they expect an event to end up with two materials,
        // so adding another tree name here can change that number.
        for (const char* name : {"bombexplosion", "treeLarge", "forest2", "grass"}) scene->AddMaterial(name);
    }
    ~FireObjectEventsTest() override { SetRunningMission(nullptr); }
    void TearDown() override {
        // TearDown runs before the fixture's destructor, so the scene and its grid still exist
        // when the leftover objects are taken out.
        for (Actor* a : gridded) scene->GetGrid().RemoveActor(a, true);
    }
    // A plain object at (x, y) with one fire object per material named.
    EGenericObject* Object(float x, float y, std::vector<const char*> materials, const char16_t* name = u"") {
        auto* created = new EObject();
        created->mID = nextId++;
        auto* o = static_cast<EGenericObject*>(scene->AddActor(created, false));
        o->SetName(BLWString(name));
        o->mPosition = VisVector_cl(x, y, 0, 1);
        o->mBoundsCentre = o->mPosition;
        // The box is set by hand and before the object enters the grid. An object at x = 100 spans
        // 90 to 110.
        o->mBoxMin = VisVector_cl(x - 10.0f, y - 10.0f, 0, 1);
        o->mBoxMax = VisVector_cl(x + 10.0f, y + 10.0f, 100, 1);
        scene->GetGrid().AddActor(o);
        gridded.push_back(o);
        for (const char* material : materials) {
            auto* fire = new EFireObject();
            fire->mID = nextId++;
            fire->mPosition = o->mPosition;
            fire->mParent = o;
            fire->mBoxMin = o->mBoxMin;
            fire->mBoxMax = o->mBoxMax;
            scene->AddActor(fire, false);
            scene->GetGrid().AddActor(fire);
            gridded.push_back(fire);
            fire->SetMaterial(material);
            // The order of the names is the order of the fires: the second name becomes
            // mFireChildren[1]. An empty list gives an object that cannot burn.
            o->mFireChildren.push_back(fire);
        }
        return o;
    }
    // Takes the fires and then the object out of the grid, and the object out of the scene last,
    // because its list of fires is read first. The pointers also leave gridded, or TearDown would
    // hand the grid objects that are already gone.
    void Drop(EGenericObject* o) {
        for (EFireObject* fire : o->mFireChildren) {
            scene->GetGrid().RemoveActor(fire, true);
            gridded.erase(std::remove(gridded.begin(), gridded.end(), fire), gridded.end());
        }
        scene->GetGrid().RemoveActor(o, true);
        gridded.erase(std::remove(gridded.begin(), gridded.end(), o), gridded.end());
        scene->RemoveActor(o);
    }
    template <class T>
    static void OpenArea(T& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    // Runs one start and returns its result, which is 2 for a started event and 0 for a refused
    // one in these tests. The event writes the place into position, which is copied to at when the
    // caller wants it.
    static int Start(EFPEvent& event, VisVector_cl* at = nullptr) {
        VisVector_cl position(0, 0, 0, 1);
        EGenericObject* focus = nullptr;
        const int result = event.Start(position, focus, false);
        EXPECT_EQ(focus, nullptr) << "the fire events name no object";
        if (at) *at = position;
        return result;
    }
    static std::string Narrow(const BLWString& text) { return text.ToNarrow().GetText(); }

    EFreeplay freeplay;
    // One counter serves objects and fires, so their ids do not collide: the first object gets 100
    // and its first fire 101.
    int32_t nextId = 100;
    std::vector<Actor*> gridded;
};

TEST_F(FireObjectEventsTest, OnlyObjectsWithASingleBombFireAreExplosionObjects) {
    EGenericObject* bomb = Object(100, 0, {"bombexplosion"});
    // Three near misses: two bomb fires instead of one, one fire of another material, and no fire.
    Object(200, 0, {"bombexplosion", "bombexplosion"});
    Object(300, 0, {"grass"});
    Object(400, 0, {});
    EFPBombExplosion event;
    event.Prepare();
    OpenArea(event);
    EXPECT_EQ(event.mExplosionObjects, std::vector<int32_t>{bomb->GetID()});

    EFPBombExplosion none;
    // The three near misses stay on the map, so the empty list below shows that they do not
    // qualify even when no real bomb is left.
    Drop(bomb);
    none.Prepare();
    OpenArea(none);
    EXPECT_TRUE(none.mExplosionObjects.empty());
    EXPECT_EQ(Start(none), 0);
    EXPECT_FALSE(none.IsRunning());
}

TEST_F(FireObjectEventsTest, TheBombRelightsItsBurntFireAndGivesTheRatingAGrace) {
    EGenericObject* bomb = Object(100, 50, {"bombexplosion"});
    EFireObject* fire = bomb->mFireChildren[0];
    // A fire that burnt and was put out before: cold, half its fuel, switched off.
    fire->mHeat = -40.0f;
    fire->mFuel = 0.3f;
    fire->mActive = false;
    EGenericObject* neighbour = Object(110, 50, {"grass"});
    neighbour->mFireChildren[0]->mHeat = -25.0f;
    EFPBombExplosion event;
    event.Prepare();
    OpenArea(event);
    // A number set by hand lets the checks tell that the event and the fire it lit carry the same
    // one, 31.
    freeplay.mNextEventNumber = 31;
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 2);
    EXPECT_TRUE(event.IsRunning());
    EXPECT_EQ(event.GetSequenceNumber(), 31);
    EXPECT_TRUE(fire->mActive);
    EXPECT_TRUE(fire->IsBurning());
    // The fuel was 0.3 before the start, so this shows that it was filled up again and not just
    // lit.
    EXPECT_FLOAT_EQ(fire->mFuel, 1.0f);
    EXPECT_EQ(fire->mIncidentTag, 31) << "the number is drawn before the ignition";
    EXPECT_GE(neighbour->mFireChildren[0]->mHeat, 0.0f) << "the cold neighbour no longer holds the fire back";
    // The reported place is the position of the object, not the (0, 0) that the helper passes in.
    EXPECT_FLOAT_EQ(at.x, 100.0f);
    EXPECT_FLOAT_EQ(at.y, 50.0f);
    EXPECT_FLOAT_EQ(freeplay.mLoseGrace, 2.0f);
    EXPECT_EQ(Start(event), 0) << "the object burns now";
}

TEST_F(FireObjectEventsTest, APreparedChargeIsNoOtherFiresTarget) {
    EGenericObject* charge = Object(100, 0, {"bombexplosion"});
    charge->mModelHidden = true;
    EFPRandomFireNoHouses fire;
    OpenArea(fire);
    // The map holds one candidate, and nothing but mModelHidden changes before the start that
    // succeeds below, so the flag alone causes these refusals.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Start(fire), 0) << "the charge waits for its own explosion";
    charge->mModelHidden = false;
    EXPECT_EQ(Start(fire), 2) << "a plain object with a fire object burns";
}

TEST_F(FireObjectEventsTest, TheBombIsASewerageExplosionInAboutHalfItsStartsOffTheDrillMap) {
    struct Case {
        int32_t mapType;
        int minSewerage, maxSewerage;
    };
    // Of 1000 starts about 500 are expected, with a standard deviation of about 16, so 420 to 580
    // leaves five deviations on either side. Map type 2 must give no sewerage text at all.
    const Case cases[] = {{1, 420, 580}, {3, 420, 580}, {2, 0, 0}};
    EGenericObject* bomb = Object(100, 0, {"bombexplosion"});
    EFireObject* fire = bomb->mFireChildren[0];
    for (const Case& c : cases) {
        EFPBombExplosion event;
        event.Prepare();
        OpenArea(event);
        event.mMapType = c.mapType;
        // Seeding inside the loop gives each map type the same sequence of draws, whatever the
        // case before it consumed.
        os::srand(77);
        int sewerage = 0, drill = 0;
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(Start(event), 2);
            // The display text and the supervisor's text are read together, because the checks
            // below tie each variant to its own pair.
            const std::string text = Narrow(event.mDisplayName), boss = Narrow(event.mSupervisorStart);
            if (text == "ID_FREEPLAY_EVENT_SEWERAGE_EXPLOSION") {
                ++sewerage;
                EXPECT_EQ(boss, "ID_SUPERV_EVENT42");
            } else if (text == "ID_FREEPLAY_EVENT_BOMB_EXPLOSION_MAP_DRILL") {
                ++drill;
                EXPECT_EQ(boss, "ID_SUPERV_EVENT_106");
            } else {
                EXPECT_EQ(text, "ID_FREEPLAY_EVENT_BOMB_EXPLOSION");
                EXPECT_EQ(boss, "ID_SUPERV_EVENT41");
            }
            // The same event and object are started 1000 times. Start refuses an object that
            // burns, so the event must be finished, the fire reset and the object's own flag
            // cleared before the next round.
            event.Finish(true, false);
            fire->Reset();
            bomb->mBurning = false;
        }
        EXPECT_GE(sewerage, c.minSewerage) << c.mapType;
        EXPECT_LE(sewerage, c.maxSewerage) << c.mapType;
        EXPECT_EQ(drill, c.mapType == 2 ? 1000 : 0) << c.mapType;
    }
}

TEST_F(FireObjectEventsTest, TheForestFireLightsTheListedMaterialsInItsSquare) {
    struct Case {
        float burnRange;
        bool nearTree, farTree, grass;
    };
    // The near tree is 60 away on x and the far one 600 on x and 300 on y. A range of 0 reaches
    // neither, 100 reaches the first and 1000 both. The grass at (40, 40) lies inside the two
    // larger squares and still must not burn, because its material is not in the list.
    const Case cases[] = {
        {0.0f, false, false, false}, {100.0f, true, false, false}, {1000.0f, true, true, false}};
    for (const Case& c : cases) {
        // This is the one object with a name, and it burns even at range 0, where the trees around
        // it do not.
        EGenericObject* start = Object(0, 0, {"forest2"}, u"ForestFire");
        EGenericObject* nearTree = Object(60, 0, {"treeLarge"});
        // Two fires on one object: the checks look at the burning state of the second and the tag
        // of the first, so both must have been lit.
        EGenericObject* farTree = Object(600, 300, {"forest2", "treeLarge"});
        EGenericObject* grass = Object(40, 40, {"grass"});
        EFPForestFire event;
        event.Prepare();
        OpenArea(event);
        EXPECT_EQ(event.mMaterials.size(), 2u) << "only the materials the map defines";
        event.mBurnRange = c.burnRange;
        ASSERT_EQ(Start(event), 2) << c.burnRange;
        const int32_t number = event.GetSequenceNumber();
        EXPECT_TRUE(start->mFireChildren[0]->IsBurning());
        EXPECT_EQ(start->mFireChildren[0]->mIncidentTag, number);
        EXPECT_EQ(nearTree->mFireChildren[0]->IsBurning(), c.nearTree) << c.burnRange;
        EXPECT_EQ(farTree->mFireChildren[1]->IsBurning(), c.farTree) << c.burnRange;
        EXPECT_EQ(grass->mFireChildren[0]->IsBurning(), c.grass) << c.burnRange;
        if (c.farTree) EXPECT_EQ(farTree->mFireChildren[0]->mIncidentTag, number);
        event.Finish(true, false);
        // Without this the next round would find two starting points and trees that already burn.
        // It also leaves the map empty for the last check.
        for (EGenericObject* o : {start, nearTree, farTree, grass}) Drop(o);
    }
    EFPForestFire empty;
    empty.Prepare();
    OpenArea(empty);
    EXPECT_EQ(Start(empty), 0) << "no starting point on the map";
}

TEST_F(FireObjectEventsTest, TheForestFireSwitchesItsTextsByMapTypeAndNeedsBothKeys) {
    struct Case {
        const char* xml;
        bool complete;
        const char* text;
        const char* boss;
        float range;
    };
    // Map type 2 has its own pair of texts, type 1 the plain pair, and type 5 the plain text with
    // no supervisor line. The last case lacks BurnRange: loading reports false, but the texts
    // still follow the map type and the range is 10.
    const Case cases[] = {
        {"<e><BurnRange value=\"40\"/><MapType value=\"2\"/></e>", true,
         "ID_FREEPLAY_EVENT_FORESTFIRE_MAP_OBSERVATORIUM", "ID_SUPERV_EVENT_118", 40.0f},
        {"<e><BurnRange value=\"40\"/><MapType value=\"1\"/></e>", true, "ID_FREEPLAY_EVENT_FORESTFIRE",
         "ID_SUPERV_EVENT44", 40.0f},
        {"<e><BurnRange value=\"40\"/><MapType value=\"5\"/></e>", true, "ID_FREEPLAY_EVENT_FORESTFIRE", "",
         40.0f},
        {"<e><MapType value=\"2\"/></e>", false, "ID_FREEPLAY_EVENT_FORESTFIRE_MAP_OBSERVATORIUM",
         "ID_SUPERV_EVENT_118", 10.0f},
    };
    for (const Case& c : cases) {
        BLXmlDocument doc;
        // Adding 3 skips the opening "<e>" of the case, since the root is already opened here. The
        // case still supplies the closing tag, so each one has to start with exactly these three
        // characters.
        const std::string xml = std::string("<e><Enabled value=\"1\"/><AverageFrequency value=\"2\"/>") +
                                "<Worth value=\"5\"/>" + (c.xml + 3);
        ASSERT_TRUE(doc.Parse(xml.data(), xml.size()));
        EFPForestFire event;
        const bool all = event.LoadParameters(doc.RootElement(), true);
        // For a complete case this demands that loading returned true. For an incomplete one both
        // sides are false whatever was returned, so the next line makes that check.
        EXPECT_EQ(all && c.complete, c.complete) << c.xml;
        if (!c.complete) EXPECT_FALSE(all) << c.xml;
        EXPECT_EQ(Narrow(event.mDisplayName), c.text) << c.xml;
        EXPECT_EQ(Narrow(event.mSupervisorStart), c.boss) << c.xml;
        EXPECT_FLOAT_EQ(event.mBurnRange, c.range) << "taken as read, no metres" << c.xml;
    }
}

TEST_F(FireObjectEventsTest, TheSavedFormsKeepTheirListsAndRefuseACountBeyondTheFile) {
    EFPBombExplosion bomb;
    bomb.mExplosionObjects = {7, 9, 11};
    bomb.mMapType = 2;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return bomb.SerializeTo(a); });
    EFPBombExplosion bombRead;
    EXPECT_TRUE(LoadWith(body, [&](EArchive& a) { return bombRead.SerializeFrom(a); }));
    EXPECT_EQ(bombRead.mExplosionObjects, bomb.mExplosionObjects);
    EXPECT_EQ(bombRead.mMapType, 2);

    Object(0, 0, {"forest2"}, u"FORESTFIRE");
    EFPForestFire forest;
    forest.mBurnRange = 321.0f;
    forest.mStartPoints = {5, 6};
    const std::vector<uint8_t> forestBody = SaveWith([&](EArchive& a) { return forest.SerializeTo(a); });
    EFPForestFire forestRead;
    // The entry 99 is there to be overwritten: the list must equal {5, 6} after reading, not {99,
    // 5, 6}.
    forestRead.mStartPoints = {99};
    EXPECT_TRUE(LoadWith(forestBody, [&](EArchive& a) { return forestRead.SerializeFrom(a); }));
    EXPECT_FLOAT_EQ(forestRead.mBurnRange, 321.0f);
    EXPECT_EQ(forestRead.mStartPoints, forest.mStartPoints);
    // Prepare was not called on either forest event, so the two materials can come from nothing
    // but the reading.
    EXPECT_EQ(forestRead.mMaterials.size(), 2u) << "rebuilt from the names after reading";

    // The count of the starting points stands 4 bytes before the end of its two entries.
    std::vector<uint8_t> huge = forestBody;
    // Two entries of 4 bytes make 8, and the count itself takes 4 more, so it begins 12 bytes
    // before the end.
    const size_t countAt = huge.size() - 12;
    // Low byte first, the four bytes give 0x7fffffff, or 2147483647. That is positive, so a test
    // for a negative count would not catch it; it has to be compared with what the file can hold.
    huge[countAt] = 0xff;
    huge[countAt + 1] = 0xff;
    huge[countAt + 2] = 0xff;
    huge[countAt + 3] = 0x7f;
    EFPForestFire refused;
    EXPECT_FALSE(LoadWith(huge, [&](EArchive& a) { return refused.SerializeFrom(a); }));
    // Three bytes short, the data ends before the last value is complete, and the reading must
    // report this.
    std::vector<uint8_t> cut(body.begin(), body.end() - 3);
    EFPBombExplosion shortRead;
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return shortRead.SerializeFrom(a); }));
}

} // namespace
