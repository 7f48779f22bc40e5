// The damaged hydrant and the electric shock: the named sets a hydrant needs, the puddle
// that clears its area, grows and fades, the end after the repair, the box a shock may
// take, its outcomes and the saved forms.

#include "Game/actions/units/FlightStart.h"
#include "Game/common/archive.h"
#include "Game/effects/EFireObject.h"
#include "Game/freeplay/events/EFPInstallationEvents.h"
#include "Game/freeplay/observers/EFPInstallationObservers.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/liquid.h"
#include "platform/engine/vcontext.h"
#include "re_dodeziz/xml.h"
#include "tests/Game/actions/routefake.h"
#include "tests/Game/freeplay/freeplayfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using freeplaytest::FreeplayTest;

namespace {

// Drives the hydrant and electric shock events, and the observer of a crashing helicopter, against
// a small scene built by hand in each test. The helpers put named actors into the scene and the
// grid. An event test then usually calls Prepare to gather them by name, OpenArea to lift the
// limits on place, Start to break something and Update to step time on. Start answers 2 when the
// incident begins and 0 when it does not. The outcome is read from the ids the event holds, the
// flags on the objects and the observers of the running mission, which the fixture registers and
// withdraws again.
class InstallationEventsTest : public FreeplayTest {
protected:
    InstallationEventsTest()
        : particle(0, BLWString(u""), BLWString(u"fountain"), BLWString(u"mod:Prototypes/Objects/f.q4p"),
                   EPrototype::New{}) {
        particle.mIsParticle = true;
        // The mission is a member of this fixture, so the pointer handed over here must be
        // withdrawn before the fixture dies; the destructor does that.
        SetRunningMission(&freeplay);
        // The camera looks along +x from the origin: everything at negative x is off screen.
        VisRenderContext_cl* main = Vision::Contexts.GetMainRenderContext();
        main->SetSize(1000, 1000);
        main->SetFOV(90, 90);
        main->GetCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
        // The ground kinds the puddle switches its area between.
        const char* terrains = R"(<terrains>
  <terrain name="Freely accessible"><car value="1"/></terrain>
  <terrain name="Large Puddle"><car value="0"/></terrain>
</terrains>)";
        // The file is written as UTF-16 little endian: the byte order mark FF FE first, then two
        // bytes a character. The '<' that opens the text becomes 3C 00. The zero high byte is
        // right only while the text above stays plain ASCII.
        std::string utf16 = "\xFF\xFE";
        for (const char* c = terrains; *c; ++c) {
            utf16.push_back(*c);
            utf16.push_back('\0');
        }
        WriteModFile("Specs/terrain.xml", utf16);
        // Load has to come after the file is written. The hydrant tests compare the ground of a
        // puddle area with the two names defined here.
        GetTerrainTypes()->Load();
    }
    // Runs after TearDown, so the grid is already free of the test's actors. The observers go
    // while the mission is still the running one; then the mission is withdrawn and the ground
    // kinds are emptied, so that the next test loads its own.
    ~InstallationEventsTest() override {
        freeplay.mObservers.clear();
        SetRunningMission(nullptr);
        GetTerrainTypes()->Clear();
    }
    void TearDown() override {
        // Walks the raw pointers collected by Grid. An actor that has already left the scene must
        // have been struck from the list before this point, or this call would touch an object
        // that may be gone.
        for (Actor* a : gridded) scene->GetGrid().RemoveActor(a, true);
    }
    template <class T>
    T* Grid(T* actor, float x, float y) {
        actor->mPosition = VisVector_cl(x, y, 0, 1);
        actor->mBoundsCentre = actor->mPosition;
        actor->mBoxMin = VisVector_cl(x - 20.0f, y - 20.0f, 0, 1);
        actor->mBoxMax = VisVector_cl(x + 20.0f, y + 20.0f, 180, 1);
        scene->GetGrid().AddActor(actor);
        gridded.push_back(actor);
        return actor;
    }
    EGenericObject* Object(const char16_t* name, float x, float y) {
        auto* created = new EObject();
        created->mID = nextId++;
        // The pointer that the scene returns is the one used from here on.
        auto* o = static_cast<EGenericObject*>(scene->AddActor(created, false));
        o->SetName(BLWString(name));
        return Grid(o, x, y);
    }
    // A hydrant, its fountain, and (as asked) its puddle liquid and area: a square of 400
    // around (x, y).
    EGenericObject* HydrantSet(const std::u16string& name, float x, float y, bool liquid = true,
                               bool area = true) {
        EGenericObject* hydrant = Object(name.c_str(), x, y);
        hydrant->mIsHydrant = true;
        EGenericObject* fountain = Object((name + u"effect").c_str(), x, y);
        // The particle prototype marks this object as an effect; the prototype is shared by every
        // fountain and owned by the fixture.
        fountain->mPrototype = &particle;
        if (liquid) {
            ELiquid* water = scene->CreateLiquid();
            water->SetName(BLWString((name + u"water").c_str()));
        }
        if (area) {
            EVirtualObject* puddle = scene->CreateVirtualObject();
            puddle->SetName(BLWString((name + u"water").c_str()));
            for (const VisVector_cl& p :
                 {VisVector_cl(x - 200, y - 200, 0), VisVector_cl(x + 200, y - 200, 0),
                  VisVector_cl(x + 200, y + 200, 0), VisVector_cl(x - 200, y + 200, 0)})
                puddle->mPolygon.AddPoint(p, false);
            // The shape is updated once, after all four corners are in. For a hydrant at (-5000,
            // 0) the area runs from -5200 to -4800 in x and from -200 to 200 in y.
            puddle->UpdateShape();
        }
        return hydrant;
    }
    EPerson* Person(float x, float y) {
        auto proto =
            std::make_unique<EPrototypePerson>(BLWString(u""), BLWString(u"Civil Man 01"),
                                               BLWString(u"mod:Prototypes/Persons/p.q4p"), EPrototype::New{});
        proto->mRole = EPerson::kRoleCivilian;
        auto* person = new EPerson(proto.get(), false);
        // The person was built on the raw pointer, so the prototype must stay alive as long as the
        // person does. Moving the unique_ptr into the list does not move the prototype itself.
        Prototypes().push_back(std::move(proto));
        person->mID = nextId++;
        scene->AddActor(person, false);
        return Grid(person, x, y);
    }
    // The tests use type 0 for a civil car, 2 for a unit and 16 for the helicopter.
    EVehicle* Vehicle(float x, float y, int32_t type) {
        auto* created = new EVehicle();
        created->mID = nextId++;
        auto* car = static_cast<EVehicle*>(scene->AddActor(created, false));
        car->SetVehicleType(type);
        return Grid(car, x, y);
    }
    static std::vector<std::unique_ptr<EPrototypePerson>>& Prototypes() {
        // Static, so the prototypes outlive each single fixture and any person still pointing at
        // them while a test is being taken down.
        static std::vector<std::unique_ptr<EPrototypePerson>> prototypes;
        return prototypes;
    }
    // Takes an actor out in the middle of a test: first from the grid, then from the list TearDown
    // walks, last from the scene. The list entry has to go, or TearDown would remove the actor
    // from the grid a second time. The caller should not use the pointer afterwards.
    void Drop(Actor* o) {
        scene->GetGrid().RemoveActor(o, true);
        gridded.erase(std::remove(gridded.begin(), gridded.end(), o), gridded.end());
        scene->RemoveActor(o);
    }
    template <class T>
    static void OpenArea(T& event) {
        event.mAreaMin = VisVector_cl(-100000, -100000, 0, 1);
        event.mAreaMax = VisVector_cl(100000, 100000, 0, 1);
    }
    // Start may change the position it is given, and the changed value is handed back through at
    // when the caller asks for it. The focus object is dropped.
    static int Start(EFPEvent& event, VisVector_cl* at = nullptr) {
        VisVector_cl position(0, 0, 0, 1);
        EGenericObject* focus = nullptr;
        const int result = event.Start(position, focus, false);
        if (at) *at = position;
        return result;
    }
    int CountObservers(int32_t type) const {
        // Empty entries in the observer list are skipped before their type is asked for.
        return int(std::count_if(freeplay.mObservers.begin(), freeplay.mObservers.end(),
                                 [type](const auto& o) { return o && o->GetTypeId() == type; }));
    }
    // Gives null when the scene finds nothing under the id or finds something of another class, so
    // callers that are not sure check the result first.
    ELiquid* Liquid(int32_t id) { return dynamic_cast<ELiquid*>(scene->FindLiquid(id)); }
    EVirtualObject* Area(int32_t id) { return dynamic_cast<EVirtualObject*>(scene->FindVirtualObject(id)); }
    // Reads through the area without a check, so the area must exist.
    static std::string Ground(const EVirtualObject* area) { return area->mTerrainType.GetName().GetText(); }

    EPrototype particle;
    actiontest::FakeRouter router;
    EFreeplay freeplay;
    int32_t nextId = 100;
    // Raw pointers, not owned. A test whose event removes an actor from the scene has to erase
    // that actor from here itself.
    std::vector<Actor*> gridded;
};

TEST_F(InstallationEventsTest, PrepareSortsTheHydrantSetsByNameWithoutRegardToCase) {
    HydrantSet(u"Hydrant01", -5000, 0);
    EGenericObject* dry = Object(u"HYDRANT02", 3000, 0);
    dry->mIsHydrant = false;
    // Two conditions are at work: the name must begin with "hydrant" in any case, and the object
    // must give water. "hydrantish" passes both and counts although it has no number, "pump01"
    // fails on its name, and "HYDRANT02" fails because its flag is off. That leaves the two
    // expected below.
    Object(u"hydrantish", 6000, 0)->mIsHydrant = true;
    Object(u"pump01", 9000, 0)->mIsHydrant = true;
    EFPHydrantDamaged event;
    event.Prepare();
    EXPECT_EQ(event.mHydrants.size(), 2u) << "only hydrants that give water";
    ASSERT_EQ(event.mFountains.size(), 1u);
    ASSERT_EQ(event.mPuddleLiquids.size(), 1u);
    ASSERT_EQ(event.mPuddleAreas.size(), 1u);
    // Prepare also puts the puddle in its resting state, with the liquid hidden and the ground
    // open to traffic, before anything has broken.
    EXPECT_FALSE(Liquid(event.mPuddleLiquids[0])->IsVisible());
    EXPECT_EQ(Ground(Area(event.mPuddleAreas[0])), "Freely accessible");
}

TEST_F(InstallationEventsTest, AHydrantWithoutItsPuddleAreaStopsEveryStart) {
    struct Case {
        bool brokenFirst;
        int result;
    };
    // The broken set listed before or after a complete one: either way nothing starts
    // once the walk meets it, and the walk meets every hydrant.
    for (const Case& c : {Case{true, 0}, Case{false, 0}}) {
        EFPHydrantDamaged event;
        if (c.brokenFirst) HydrantSet(u"hydrant07", -5000, 0, true, false);
        HydrantSet(u"hydrant08", -9000, 0);
        if (!c.brokenFirst) HydrantSet(u"hydrant09", -13000, 0, true, false);
        event.Prepare();
        OpenArea(event);
        EXPECT_EQ(Start(event), c.result) << c.brokenFirst;
        EXPECT_FALSE(event.IsRunning());
        // A refused start must leave no hydrant chosen, since -1 is how the event says it holds
        // none.
        EXPECT_EQ(event.mHydrantId, -1);
    }
}

TEST_F(InstallationEventsTest, AHydrantWithoutItsPuddleLiquidOrFountainDoesNotStart) {
    EGenericObject* hydrant = HydrantSet(u"hydrant10", -5000, 0, false, true);
    EFPHydrantDamaged event;
    event.Prepare();
    OpenArea(event);
    EXPECT_EQ(Start(event), 0) << "the puddle's liquid is missing";
    // The missing part has to be noticed before the hydrant is altered. Otherwise a refused start
    // would leave a hydrant without water and no incident to repair it.
    EXPECT_TRUE(hydrant->mIsHydrant) << "nothing changed";
    EXPECT_EQ(CountObservers(EFPObserverHydrant::kType), 0);
}

// The icy hydrant prepares the same sets as the damaged one: a hydrant the first broke is
// not broken a second time, the other set is taken.
TEST_F(InstallationEventsTest, AHydrantBrokenByOneIncidentIsNotTakenByTheOther) {
    EGenericObject* sets[2] = {HydrantSet(u"hydrant01", -5000, 0), HydrantSet(u"hydrant02", -9000, 0)};
    EFPHydrantDamaged damaged;
    // The icing event is handled through the damaged event's type; the casts below give the loop's
    // list one common element type.
    EFPHydrantDamagedIcing icy, icyAgain;
    for (EFPHydrantDamaged* event :
         {static_cast<EFPHydrantDamaged*>(&damaged), static_cast<EFPHydrantDamaged*>(&icy),
          static_cast<EFPHydrantDamaged*>(&icyAgain)}) {
        // All three events gather their lists before the first start, so each lists both hydrants.
        // What keeps the second event off the broken one must therefore be a check made at the
        // start, not the list.
        event->Prepare();
        OpenArea(*event);
    }
    ASSERT_EQ(Start(damaged), 2);
    ASSERT_EQ(Start(icy), 2) << "the other set is still whole";
    // Which of the two hydrants is taken first is left open, so the test only asks that the two
    // events differ.
    EXPECT_NE(icy.mHydrantId, damaged.mHydrantId);
    EXPECT_NE(icy.mFountainId, damaged.mFountainId);
    for (EGenericObject* hydrant : sets) EXPECT_FALSE(hydrant->mIsHydrant);
    EXPECT_EQ(Start(icyAgain), 0) << "both hydrants are broken";
    EXPECT_EQ(icyAgain.mHydrantId, -1);
}

TEST_F(InstallationEventsTest, TheBrokenHydrantClearsItsPuddleAndGrowsAndFadesIt) {
    EGenericObject* hydrant = HydrantSet(u"hydrant01", -5000, 0);
    // Walker, civil car and engine stand within the puddle's square of -5200 to -4800 by -200 to
    // 200. The second person, at x -2000, is well outside and must be left alone.
    EPerson* walker = Person(-4950, 50);
    EVehicle* civil = Vehicle(-5080, 0, 0);
    EVehicle* engine = Vehicle(-4900, -100, 2);
    EPerson* far = Person(-2000, 0);
    // The ids are read before the start because the event takes these two out of the scene, after
    // which their pointers must not be followed.
    const int32_t walkerId = walker->GetID(), civilId = civil->GetID();
    // The nearer searches find nothing; the third finds a spot well away.
    router.freePosition = [this](Actor*, VisVector_cl& spot) {
        // A search is already counted when this function is asked, so the third call sees a size
        // of 3 and is the first to succeed.
        if (router.freeTries.size() < 3) return false;
        spot = VisVector_cl(-6200, 0, 0, 1);
        return true;
    };
    EFPHydrantDamaged event;
    event.Prepare();
    OpenArea(event);
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 2);
    EXPECT_TRUE(event.IsRunning());
    EXPECT_EQ(event.mHydrantId, hydrant->GetID());
    EXPECT_FALSE(hydrant->mIsHydrant) << "no water for the hoses";
    EXPECT_TRUE(hydrant->mObjectFlags & 4);
    EXPECT_EQ(CountObservers(EFPObserverHydrant::kType), 1);
    // The scene has let the two go, grid entries and all.
    std::erase(gridded, static_cast<Actor*>(walker));
    std::erase(gridded, static_cast<Actor*>(civil));
    EXPECT_EQ(scene->FindPerson(walkerId), nullptr) << "persons in the puddle are taken off";
    EXPECT_EQ(scene->FindVehicle(civilId), nullptr) << "so are civil cars";
    EXPECT_NE(scene->FindVehicle(engine->GetID()), nullptr) << "a unit is moved, not removed";
    ASSERT_EQ(router.freeTries.size(), 3u);
    EXPECT_FLOAT_EQ(router.freeTries[0][0], 400.0f);
    EXPECT_FLOAT_EQ(router.freeTries[1][0], 800.0f);
    EXPECT_FLOAT_EQ(router.freeTries[2][0], 1400.0f);
    EXPECT_FLOAT_EQ(router.freeTries[2][1], 50.0f) << "the clearance";
    EXPECT_FLOAT_EQ(engine->mPosition.x, -6200.0f);
    EXPECT_NE(scene->FindPerson(far->GetID()), nullptr);
    EVirtualObject* area = Area(event.mPuddleAreaId);
    ELiquid* liquid = Liquid(event.mPuddleLiquidId);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(liquid, nullptr);
    EXPECT_EQ(Ground(area), "Large Puddle");
    EXPECT_TRUE(liquid->IsVisible());
    // The puddle starts just above empty, which makes it visible from the first moment.
    EXPECT_NEAR(liquid->GetFactor(), 0.01f, 1e-6f);

    // FadeInTime 10 s at 20 steps a second: full after 200 steps, never beyond.
    ASSERT_NEAR(Game::Current()->GetStepTime(), 0.05f, 1e-6f);
    for (int i = 0; i < 190; ++i) event.Update();
    // One step adds 0.05 / 10 = 0.005, so 190 steps lead from 0.01 to 0.96. Ten more would give
    // 1.01, which is held at 1.
    EXPECT_NEAR(liquid->GetFactor(), 0.01f + 190 * 0.005f, 1e-4f);
    for (int i = 0; i < 10; ++i) event.Update();
    EXPECT_FLOAT_EQ(liquid->GetFactor(), 1.0f);
    for (int i = 0; i < 50; ++i) event.Update();
    EXPECT_FLOAT_EQ(liquid->GetFactor(), 1.0f);

    // Repaired: the level falls over FadeOutTime (15 s, 300 steps), then the street is free.
    hydrant->mIsHydrant = true;
    // Each step now takes 0.05 / 15, or 1/300, off the level. After 298 steps about 0.007 is left,
    // so the event must still be running.
    for (int i = 0; i < 298; ++i) event.Update();
    EXPECT_TRUE(event.IsRunning());
    EXPECT_GT(liquid->GetFactor(), 0.0f);
    EXPECT_FALSE(hydrant->mObjectFlags & 4) << "effects stopped at the first step after the repair";
    // Rounding may shift the last step a little either way, so up to four more steps are allowed
    // and the loop stops as soon as the event ends.
    for (int i = 0; i < 4 && event.IsRunning(); ++i) event.Update();
    EXPECT_FALSE(event.IsRunning());
    EXPECT_EQ(CountFinished(true), 1);
    EXPECT_FALSE(liquid->IsVisible());
    EXPECT_EQ(Ground(area), "Freely accessible");
    EXPECT_EQ(event.mHydrantId, -1);
    EXPECT_EQ(event.mPuddleLiquidId, -1);
    EXPECT_EQ(event.mPuddleAreaId, -1);
    EXPECT_EQ(event.mFountainId, -1);
}

TEST_F(InstallationEventsTest, AUnitWithNoFreeSpotAroundStaysInThePuddle) {
    EGenericObject* hydrant = HydrantSet(u"hydrant01", -5000, 0);
    EVehicle* engine = Vehicle(-4900, -100, 2);
    // With every search refused, the start must still succeed: a unit that cannot be moved does
    // not hold up the incident.
    router.freePosition = [](Actor*, VisVector_cl&) { return false; };
    EFPHydrantDamaged event;
    event.Prepare();
    OpenArea(event);
    ASSERT_EQ(Start(event), 2);
    EXPECT_EQ(event.mHydrantId, hydrant->GetID());
    // 400, 800, 1400 and twice the area's radius, each refused.
    ASSERT_EQ(router.freeTries.size(), 4u);
    EXPECT_GT(router.freeTries[3][0], 0.0f);
    EXPECT_FLOAT_EQ(engine->mPosition.x, -4900.0f) << "it stays where it was";
    EXPECT_NE(scene->FindVehicle(engine->GetID()), nullptr);
}

TEST_F(InstallationEventsTest, AHydrantWhosePuddleShowsOnTheScreenIsNeverChosen) {
    // In front of the camera: its area's points land on the screen.
    HydrantSet(u"hydrant01", 3000, 0);
    // With a view 90 degrees wide, the picture reaches about as far to the side as it does ahead.
    // This puddle spans 1300 to 1700 in y at 2800 to 3200 in x, so it lies inside the view
    // although it is off the centre line.
    HydrantSet(u"hydrant02", 3000, 1500);
    EFPHydrantDamaged seen;
    seen.Prepare();
    OpenArea(seen);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Start(seen), 0) << "every puddle area is seen";
    EGenericObject* hidden = HydrantSet(u"hydrant03", -5000, 0);
    // A second event is needed because the first gathered its list before the hidden hydrant was
    // made.
    EFPHydrantDamaged event;
    event.Prepare();
    OpenArea(event);
    ASSERT_EQ(Start(event), 2);
    EXPECT_EQ(event.mHydrantId, hidden->GetID());
    // An unknown id gets the answer that rules a hydrant out, not the one that lets it be chosen.
    EXPECT_TRUE(EFPHydrantDamaged::IsPuddleAreaSeen(98765)) << "an area that does not exist counts as seen";
}

TEST_F(InstallationEventsTest, AHydrantThatIsGoneLeavesTheEventRunning) {
    EGenericObject* hydrant = HydrantSet(u"hydrant01", -5000, 0);
    EFPHydrantDamaged event;
    event.Prepare();
    OpenArea(event);
    ASSERT_EQ(Start(event), 2);
    EXPECT_EQ(Start(event), 0) << "one hydrant at a time";
    Drop(hydrant);
    // 400 steps are 20 seconds, longer than the 300 steps a full fade takes. If a vanished hydrant
    // were taken for a repaired one, the event would have ended by now.
    for (int i = 0; i < 400; ++i) event.Update();
    EXPECT_TRUE(event.IsRunning());
}

TEST_F(InstallationEventsTest, TheHydrantsSavedFormKeepsWhatTheSceneStillHolds) {
    HydrantSet(u"hydrant01", -5000, 0);
    EFPHydrantDamaged event;
    event.Prepare();
    // An id with no actor behind it, placed next to the real one to show that loading filters the
    // list.
    event.mHydrants.push_back(4242);
    event.mHydrantId = event.mHydrants[0];
    // Three different values, so that fields written and read in a different order would show up.
    event.mPuddleLiquidId = 11;
    event.mPuddleAreaId = 12;
    event.mFountainId = 13;
    event.mHoseSound = -1;
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return event.SerializeTo(a); });
    EFPHydrantDamaged read;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return read.SerializeFrom(a); }));
    EXPECT_EQ(read.mHydrantId, event.mHydrantId);
    EXPECT_EQ(read.mPuddleLiquidId, 11);
    EXPECT_EQ(read.mPuddleAreaId, 12);
    EXPECT_EQ(read.mFountainId, 13);
    EXPECT_EQ(read.mHydrants.size(), 1u) << "the hydrant the scene does not know is dropped";
    EXPECT_EQ(read.mPuddleLiquids, event.mPuddleLiquids);
    EXPECT_EQ(read.mPuddleAreas, event.mPuddleAreas);
    EXPECT_EQ(read.mFountains, event.mFountains);
    EXPECT_EQ(read.mHoseSound, -1) << "no sound was running";
    // With two bytes missing at the end, reading must report failure instead of accepting a
    // half-filled event.
    std::vector<uint8_t> cut(body.begin(), body.end() - 2);
    EFPHydrantDamaged refused;
    EXPECT_FALSE(LoadWith(cut, [&](EArchive& a) { return refused.SerializeFrom(a); }));
}

TEST_F(InstallationEventsTest, ABurningBoxIsNeverTheShocksBox) {
    EGenericObject* burning = Object(u"EBox01", 0, 0);
    auto* fire = new EFireObject();
    fire->mID = nextId++;
    fire->mParent = burning;
    scene->AddActor(fire, false);
    // The fire is linked both ways, through its parent and through the box's list of fires, and
    // then lit, so the box counts as burning.
    burning->mFireChildren.push_back(fire);
    fire->Ignite(false);
    Object(u"box02", 500, 0);
    EFPElectricShock event;
    event.Prepare();
    OpenArea(event);
    // The burning box is still listed, so it is turned down at the start and not while preparing.
    // "box02" is left out because its name does not begin with "ebox".
    ASSERT_EQ(event.mBoxes.size(), 1u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Start(event), 0);
    EGenericObject* box = Object(u"ebox03", 900, 0);
    // The new box was made after the first Prepare, so the list has to be gathered again before
    // the event can find it.
    event.Prepare();
    VisVector_cl at;
    ASSERT_EQ(Start(event, &at), 2);
    EXPECT_EQ(event.mBoxId, box->GetID());
    EXPECT_EQ(box->mUserId, 1) << "defective";
    EXPECT_TRUE(box->mObjectFlags & 4);
    EXPECT_FLOAT_EQ(at.x, 900.0f);
    EXPECT_EQ(CountObservers(EFPObserverElectricShock::kType), 1);
    EXPECT_EQ(Start(event), 0) << "one box at a time";
}

TEST_F(InstallationEventsTest, TheShockEndsWithTheRepairOrFailsOverADeadVictim) {
    struct Case {
        bool dies;
        bool success;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        EGenericObject* box = Object(u"ebox01", 0, 0);
        EFPElectricShock event;
        event.Prepare();
        OpenArea(event);
        ASSERT_EQ(Start(event), 2);
        EPerson* victim = Person(3000, 0);
        // The event's sequence number in this slot and in the call to Kill ties the victim to this
        // shock.
        victim->mSavedInts[0] = event.GetSequenceNumber();
        victim->Kill(3, false, event.GetSequenceNumber());
        if (c.dies) victim->mLifeState = EPerson::kDead;
        for (int i = 0; i < 10; ++i) event.Update();
        EXPECT_TRUE(event.IsRunning()) << "hurt or dead, the box still defective";
        if (!c.dies) {
            victim->Revive();
            // Success takes both halves: the victim is on his feet again and the box is no longer
            // defective.
            box->mUserId = 0;
            event.Update();
        } else {
            EXPECT_GT(event.mDeathCountdown, 0.0f);
            // Running the countdown out by hand skips the wait; the next step then has to end the
            // event as a failure.
            event.mDeathCountdown = 0.0f;
            event.Update();
            EXPECT_EQ(box->mUserId, 0) << "the defect is cleared";
            EXPECT_EQ(CountObservers(EFPObserverElectricShock::kType), 0);
        }
        EXPECT_FALSE(event.IsRunning());
        EXPECT_EQ(CountFinished(c.success), 1) << c.dies;
        EXPECT_EQ(event.mBoxId, -1);
        // The display log and the observers carry over from one round to the next, so they are
        // emptied here; otherwise the second round would also count the first one's results.
        freeplayDisplay.log.clear();
        freeplay.mObservers.clear();
    }
}

TEST_F(InstallationEventsTest, TheShocksRadiusIsReadInMetresAndItsListSavedWithIt) {
    BLXmlDocument doc;
    const std::string xml =
        R"(<e><Enabled value="1"/><AverageFrequency value="2"/><Worth value="5"/><AreaRadius value="7"/></e>)";
    ASSERT_TRUE(doc.Parse(xml.data(), xml.size()));
    EFPElectricShock event;
    EXPECT_TRUE(event.LoadParameters(doc.RootElement(), true));
    // One metre is 50 units, so the 7 in the file becomes 350.
    EXPECT_FLOAT_EQ(event.mAreaRadius, 350.0f);
    EGenericObject* box = Object(u"ebox01", 0, 0);
    // 999 belongs to no actor in the scene and must be gone after loading, while the real box
    // stays.
    event.mBoxes = {box->GetID(), 999};
    event.mBoxId = box->GetID();
    const std::vector<uint8_t> body = SaveWith([&](EArchive& a) { return event.SerializeTo(a); });
    EFPElectricShock read;
    ASSERT_TRUE(LoadWith(body, [&](EArchive& a) { return read.SerializeFrom(a); }));
    EXPECT_EQ(read.mBoxId, box->GetID());
    EXPECT_FLOAT_EQ(read.mAreaRadius, 350.0f);
    EXPECT_EQ(read.mBoxes, std::vector<int32_t>{box->GetID()});
    BLXmlDocument empty;
    const std::string none = "<e/>";
    ASSERT_TRUE(empty.Parse(none.data(), none.size()));
    EFPElectricShock missing;
    // An element without any of the parameters is refused; no defaults are accepted silently.
    EXPECT_FALSE(missing.LoadParameters(empty.RootElement(), true));
}

} // namespace

namespace {

TEST_F(InstallationEventsTest, TheCrashingHelicopterSpiralsDownAtTheSpeedOfItsPath) {
    struct Case {
        bool onPath;
        float speed;
    } cases[] = {{true, 30.0f}, {false, 12.0f}};
    // On a path the fall takes the path's travel speed, 30, although the helicopter's own speed is
    // 12. Without a path its own 12 is used.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.onPath);
        EVehicle* helicopter = Vehicle(0, 0, 16);
        helicopter->SetSpeed(12.0f);
        EPath path;
        path.mTravelSpeed = 30.0f;
        if (c.onPath) helicopter->mPath = &path;
        EGenericObject* point = Object(u"crashpoint", 500, 0);
        EFPObserverChopperCrash crash(point, {nullptr, nullptr, nullptr}, helicopter, 10.0f, 1);
        // The point is 500 units away, which is 10 metres at 50 units a metre and so well inside
        // the limit.
        crash.Update(); // within 35 m of the crash point: the fall begins
        crash.Update();
        EXPECT_EQ(helicopter->mPath, nullptr);
        ASSERT_TRUE(helicopter->IsCurrentAction("EActionChopperCrash"));
        // The cast relies on the name check just above, which leaves the test if another action is
        // running.
        auto* spiral = static_cast<EActionChopperCrash*>(helicopter->GetActionList()->GetFirst());
        EXPECT_FLOAT_EQ(spiral->mSpeed, c.speed);
        EXPECT_FLOAT_EQ(spiral->mCrashPoint.x, 500.0f);
        helicopter->GetActionList()->Clear();
        Drop(helicopter);
        Drop(point);
    }
}

// The crash point is a wreck part the event copied and hid, and hiding in a running game
// moves an object off the map: the helicopter comes down where the part was hidden. Aimed
// at the off-map spot it never came near, flew on, and the crash never came.
TEST_F(InstallationEventsTest, TheHelicopterFallsAtTheHiddenWreckPartsPlace) {
    EVehicle* helicopter = Vehicle(0, 0, 16);
    EGenericObject* point = Object(u"crashpoint", 500, 0);
    point->Hide();
    // Place and former place are set by hand to reproduce what hiding leaves behind in a running
    // game: the position is unset and the real spot survives only in the field for the place
    // before hiding.
    point->mPositionBeforeHide = VisVector_cl(500, 0, 0, 1);
    point->mPosition = kUnsetPosition;
    EFPObserverChopperCrash crash(point, {nullptr, nullptr, nullptr}, helicopter, 10.0f, 1);
    crash.Update();
    crash.Update();
    ASSERT_TRUE(helicopter->IsCurrentAction("EActionChopperCrash")) << "the fall began";
    auto* spiral = static_cast<EActionChopperCrash*>(helicopter->GetActionList()->GetFirst());
    // The x of 500 can only come from the remembered place, because the part's current position is
    // unset.
    EXPECT_FLOAT_EQ(spiral->mCrashPoint.x, 500.0f);
    EXPECT_FLOAT_EQ(spiral->mCrashPoint.y, 0.0f);
    helicopter->GetActionList()->Clear();
    Drop(helicopter);
    point->Show();
    Drop(point);
}

} // namespace
