// Traffic lights set up from their names (group, index, phase length, stop area and
// group membership), the lamps' phase values through the cycle, the object kinds
// recognised by prototype and the static mark.

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/terraintypes.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/lightsource.h"
#include "re_dodeziz/console/console.h"
#include "tests/Game/objects/objecttestutil.h"
#include "tests/support/consolemark.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using objecttest::ObjectTest;

// Fixture for lights that take their whole setup from their name. SetUp builds a small terrain
// table, a running game and one prototype with three lamps. Light() and Area() put named actors
// into the scene but set nothing up, so a test first creates its areas, then calls
// SetupTrafficLight() on each light and drives it with UpdateTrafficLight(). Lamp() and Group()
// read the result back.
class TrafficLightTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The terrain table is a shared instance, so it is dropped before loading; otherwise
        // entries from an earlier test could still be in it.
        ETerrainTypes::DestroyInstance();
        // The tests look for these names: Road on an open stop area, TLRed on a closed one, Road
        // Block for the road block flag.
        mod.Write("Specs/terrain.xml", R"(<terrains>
  <terrain name="Road"><car value="1"/></terrain>
  <terrain name="TLRed"><car value="0"/></terrain>
  <terrain name="Road Block"><car value="0"/></terrain>
</terrains>)");
        GetTerrainTypes()->Load();
        game = std::make_unique<Game>(); // steps of 0.05 s
        lamps = MakePrototype();
        for (int type : {ELightDefinition::kTrafficGreen, ELightDefinition::kTrafficYellow,
                         ELightDefinition::kTrafficRed})
            lamps->AddLight(nullptr)->mLightType = type;
    }
    // The game goes before the base fixture's scene. The lamp prototype is left to the fixture's
    // destructor, so it is still alive while the base tears down the lights that use it.
    void TearDown() override {
        game.reset();
        ObjectTest::TearDown();
        ETerrainTypes::DestroyInstance();
    }
    EScene& S() { return *scene->get(); }

    // A light in the scene with the three lamps, named as the map names it.
    EGenericObject* Light(const char16_t* name) {
        // The light comes back without a group; its name has no effect until the test calls
        // SetupTrafficLight().
        auto* light = new EGenericObject(kActorObject, lamps.get(), false);
        light->SetName(BLWString(name));
        S().AddActor(light, false);
        return light;
    }
    // The area has a name but no outline. That is enough for the search by name; a test that needs
    // vehicles inside must call SetPoints().
    EVirtualObject* Area(const char16_t* name) {
        EVirtualObject* area = S().CreateVirtualObject();
        area->SetName(BLWString(name));
        return area;
    }
    // Which lamp is lit: "green", "yellow", "red" or "dark".
    static std::string Lamp(EGenericObject* light) {
        // UpdateState() has to run before IsLit(), or the lamp would still show the phase of an
        // earlier call. If two lamps were lit, the later one in mLights would be returned.
        std::string lit = "dark";
        for (ELightSource* lamp : light->mLights) {
            lamp->UpdateState();
            if (!lamp->IsLit()) continue;
            const int type = lamp->GetLightType();
            lit = type == ELightDefinition::kTrafficGreen    ? "green"
                  : type == ELightDefinition::kTrafficYellow ? "yellow"
                                                             : "red";
        }
        return lit;
    }
    // Gives null for a group that was not filed, so callers assert on the result before they read
    // it.
    const EScene::TrafficLightGroup* Group(int32_t number) {
        auto* node = S().mTrafficLightGroups.Find(number);
        return node ? node->GetValue() : nullptr;
    }

    std::unique_ptr<Game> game;
    std::unique_ptr<EPrototype> lamps;
};

// The parts of the name are group, index and seconds, in any letter case: traffic_2_2_15 gives
// group 2, index 2 and 15 s. Index 1 starts green with its full time, index 2 starts red. Group 0
// is the blinking kind: it starts yellow with 0.85 s on the timer, whatever its own duration of 5
// says.
TEST_F(TrafficLightTest, TheNameGivesGroupIndexDurationAndTheFirstPhase) {
    struct Case {
        const char16_t* name;
        // Group -1 means the object is no traffic light. State 0 stands both for green and for an
        // object that was not set up, so the dark lamp is what tells the two apart.
        int32_t group, index;
        float duration;
        int32_t state;
        std::string lamp;
        float timer;
    } cases[] = {
        {u"Traffic_2_1_20", 2, 1, 20, 0, "green", 20},
        {u"traffic_2_2_15", 2, 2, 15, 2, "red", 15},
        {u"TRAFFIC_0_5_5", 0, 5, 5, 3, "yellow", 0.85f},
        // Not lights: two numbers, another name, a name that only starts alike.
        {u"traffic_3_1", -1, 0, 0, 0, "dark", 0},
        {u"lamp_2_1_20", -1, 0, 0, 0, "dark", 0},
        {u"traffic", -1, 0, 0, 0, "dark", 0},
    };
    // The letter case differs from the lights' names on purpose: the search has to ignore it, or
    // the message ruled out at the end would appear.
    Area(u"TRAFFIC_2_1");
    Area(u"traffic_2_2");
    testsupport::ConsoleMark mark;
    for (const Case& c : cases) {
        EGenericObject* light = Light(c.name);
        light->SetupTrafficLight();
        const std::string name = BLWString(c.name).ToNarrow().GetText();
        EXPECT_EQ(light->mTrafficGroup, c.group) << name;
        EXPECT_EQ(light->mTrafficIndex, c.index) << name;
        EXPECT_FLOAT_EQ(light->mTrafficDuration, c.duration) << name;
        EXPECT_EQ(light->mTrafficState, c.state) << name;
        EXPECT_EQ(Lamp(light), c.lamp) << name;
        EXPECT_FLOAT_EQ(light->mTrafficTimer, c.timer) << name;
    }
    // Only the group of the two lights was filed; the blinking light keeps to itself.
    EXPECT_EQ(S().mTrafficLightGroups.GetCount(), 1);
    // The group 0 light has no area here either, so this also shows that a blinking light does not
    // ask for one.
    for (const std::string& line : mark.Since())
        EXPECT_EQ(line.find("No virtual object"), std::string::npos) << line;
}

// The area's name is the light's name without the seconds: traffic_7_1_10 looks for traffic_7_1.
// Index 1 starts green and opens its area with Road, index 2 starts red and closes its area with
// TLRed.
TEST_F(TrafficLightTest, TheStopAreaIsFoundByNameAndOpenedOrClosed) {
    EVirtualObject* first = Area(u"Traffic_7_1");
    EVirtualObject* second = Area(u"traffic_7_2");
    Area(u"traffic_7_3_x"); // a longer name is another area
    EGenericObject* a = Light(u"traffic_7_1_10");
    EGenericObject* b = Light(u"traffic_7_2_10");
    EGenericObject* c = Light(u"traffic_7_3_10");
    testsupport::ConsoleMark mark;
    for (EGenericObject* light : {a, b, c}) light->SetupTrafficLight();
    // The light keeps the area's ID, not a pointer; -1 stands for no area.
    EXPECT_EQ(a->mTrafficStopArea, first->mID);
    EXPECT_EQ(b->mTrafficStopArea, second->mID);
    EXPECT_EQ(c->mTrafficStopArea, -1);
    EXPECT_TRUE(a->HasTrafficStopArea());
    EXPECT_FALSE(c->HasTrafficStopArea());
    EXPECT_EQ(first->mTerrainType.GetName(), "Road");
    EXPECT_EQ(second->mTerrainType.GetName(), "TLRed");
    // The whole list is compared, so the two lights that found their areas must have printed
    // nothing.
    EXPECT_EQ(mark.Since(),
              (std::vector<std::string>{"No virtual object with name traffic_7_3 found for traffic light"}));
}

// The lights are set up in the order 3, 1, 1, 2 and the group still lists 1, 2, 3. The twin also
// asks for index 1, which is taken by then, so it does not appear among the members.
TEST_F(TrafficLightTest, LightsJoinTheirGroupInIndexOrderAndATakenIndexKeepsItsFirstLight) {
    EGenericObject* third = Light(u"traffic_4_3_10");
    EGenericObject* first = Light(u"traffic_4_1_10");
    EGenericObject* twin = Light(u"traffic_4_1_30");
    EGenericObject* second = Light(u"traffic_4_2_10");
    for (EGenericObject* light : {third, first, twin, second}) light->SetupTrafficLight();
    const EScene::TrafficLightGroup* group = Group(4);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->mPosition, 1);
    // Each pair is the index within the group and the ID of the light.
    const std::vector<std::pair<int32_t, int32_t>> members{
        {1, first->mID}, {2, second->mID}, {3, third->mID}};
    EXPECT_EQ(group->mMembers, members);
}

// The name is well formed and the matching area exists, so the missing game is the one reason left
// for the light to stay without a group.
TEST_F(TrafficLightTest, WithoutARunningGameNothingIsSetUp) {
    game.reset();
    Area(u"traffic_2_1");
    EGenericObject* light = Light(u"traffic_2_1_20");
    light->SetupTrafficLight();
    EXPECT_EQ(light->mTrafficGroup, -1);
    EXPECT_EQ(S().mTrafficLightGroups.GetCount(), 0);
}

// Both lights have phases of 1 s, but the test updates just the first one. The second still turns
// green, so the updates of one light also hand the turn to the other member of its group.
TEST_F(TrafficLightTest, TheLampsFollowTheCycleAndAWaitingVehicleHoldsGreen) {
    EVirtualObject* area = Area(u"traffic_1_1");
    EPolygon square;
    for (auto [x, y] : {std::pair{-100.0f, -100.0f}, {100.0f, -100.0f}, {100.0f, 100.0f}, {-100.0f, 100.0f}})
        square.AddPoint(VisVector_cl(x, y, 0), false);
    area->SetPoints(square);
    EGenericObject* light = Light(u"traffic_1_1_1");
    EGenericObject* next = Light(u"traffic_1_2_1"); // takes the turn after the yellow phase
    light->SetupTrafficLight();
    next->SetupTrafficLight();
    auto* car = new EVehicle();
    car->mPosition = VisVector_cl(0, 0, 0, 1);
    // The box reaches 20 units to each side of the origin, well inside the square of 200 by 200,
    // so the car stands in the stop area.
    car->ExtendBoundingBox(VisVector_cl(-20, -20, 0), VisVector_cl(20, 20, 50));
    S().AddActor(car, false);
    S().GetGrid().AddActor(car);

    auto run = [&](float seconds) {
        // Adding 0.5 rounds to the nearest step count. 0.05 has no exact float value, so plain
        // truncation could lose a step: 3.0 s must give 60 updates.
        for (int i = 0; i < int(seconds / 0.05f + 0.5f); ++i) light->UpdateTrafficLight();
    };
    run(3.0f);
    EXPECT_EQ(Lamp(light), "green") << "the car waits in the stop area";
    // The 1 s green phase ran out long ago and just the car held it, so four steps after hiding it
    // are enough for yellow. The area closes with yellow, before red.
    car->Hide();
    run(0.2f);
    EXPECT_EQ(Lamp(light), "yellow");
    EXPECT_EQ(area->mTerrainType.GetName(), "TLRed");
    run(1.6f);
    EXPECT_EQ(Lamp(light), "red");
    EXPECT_EQ(Lamp(next), "green");
    // 22 steps are just over the 1 s phase; the light has its turn again and reopens its area.
    run(1.1f);
    EXPECT_EQ(Lamp(light), "green");
    EXPECT_EQ(area->mTerrainType.GetName(), "Road");
}

TEST_F(TrafficLightTest, ABlinkingLampGoesDarkAndLitAgain) {
    EGenericObject* light = Light(u"traffic_0_1_5");
    light->SetupTrafficLight();
    std::vector<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        light->UpdateTrafficLight();
        // Only changes are recorded. 60 steps make 3 s, which holds three switches at the 0.85 s
        // the blink timer starts from, hence four entries.
        if (seen.empty() || seen.back() != Lamp(light)) seen.push_back(Lamp(light));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"yellow", "dark", "yellow", "dark"}));
    // Clients blink the same way.
    game->SetSessionType(4);
    const bool before = light->mTrafficBlinkOn;
    // 18 steps are 0.9 s, long enough for one switch but not for two, which would bring the flag
    // back to its old value.
    for (int i = 0; i < 18; ++i) light->UpdateTrafficLight();
    EXPECT_NE(light->mTrafficBlinkOn, before);
}

// ---- kinds and the static mark ----------------------------------------------------------

TEST_F(TrafficLightTest, KindFlagsComeFromThePrototypeNameFileAndTerrain) {
    // Names match in any letter case. Hydrant and barrier tape match by the start of the name, so
    // "hydrant big red" counts and "Hydran" does not. The area light is known by its file, and the
    // road block by its terrain.
    struct Case {
        const char16_t* name;
        const char16_t* file;
        const char* terrain;
        // Barrier tape comes before road block: Barrier Tape 2 has the Road Block terrain and
        // still gets just the tape flag.
        bool roadBlock, jumpPad, hydrant, areaLight, barrierTape;
    } cases[] = {
        {u"Hydrant", u"mod:Prototypes/Objects/h.q4p", nullptr, false, false, true, false, false},
        {u"hydrant big red", u"mod:Prototypes/Objects/h.q4p", nullptr, false, false, true, false, false},
        {u"Hydran", u"mod:Prototypes/Objects/h.q4p", nullptr, false, false, false, false, false},
        {u"Fence", u"mod:Prototypes/Objects/f.q4p", "Road Block", true, false, false, false, false},
        {u"Barrier Tape 2", u"mod:Prototypes/Objects/b.q4p", "Road Block", false, false, false, false, true},
        {u"barrier tape 2", u"mod:Prototypes/Objects/b.q4p", nullptr, false, false, false, false, true},
        {u"Jump Pad 02", u"mod:Prototypes/Objects/j.q4p", nullptr, false, true, false, false, false},
        {u"Jump Pad 01", u"mod:Prototypes/Objects/j.q4p", nullptr, false, false, false, false, false},
        {u"lamp", u"MOD:Prototypes/Objects/Dummy/AreaLight.q4p", "Road", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        EPrototype prototype(EPrototype::kObject, u"", c.name, c.file, EPrototype::New{});
        // The terrain must be set before the object is made, because the flags are checked
        // straight after its constructor.
        if (c.terrain) prototype.SetTerrainType(0, c.terrain);
        EGenericObject object(kActorObject, &prototype, false);
        const std::string name = BLWString(c.name).ToNarrow().GetText();
        EXPECT_EQ(object.mIsRoadBlock, c.roadBlock) << name;
        EXPECT_EQ(object.mIsJumpPad, c.jumpPad) << name;
        EXPECT_EQ(object.mIsHydrant, c.hydrant) << name;
        EXPECT_EQ(object.mIsAreaLight, c.areaLight) << name;
        EXPECT_EQ(object.mIsBarrierTape, c.barrierTape) << name;
    }
}

TEST_F(TrafficLightTest, OnlyAPlainUnnamedObjectWithoutAnyRoleIsStatic) {
    auto plain = MakePrototype();
    struct Case {
        const char* what;
        // Most rows change one thing on a plain object, so a false result points at that one
        // condition. The editor and session rows change shared state instead and leave the object
        // alone.
        std::function<void(EGenericObject&)> change;
        bool isStatic;
    } cases[] = {
        {"plain", [](EGenericObject&) {}, true},
        {"named unnamed", [](EGenericObject& o) { o.SetName(BLWString(u"Unnamed")); }, true},
        {"named", [](EGenericObject& o) { o.SetName(BLWString(u"crate")); }, false},
        {"flags", [](EGenericObject& o) { o.mObjectFlags = 0x4; }, false},
        {"hydrant", [](EGenericObject& o) { o.mIsHydrant = true; }, false},
        {"lights", [&](EGenericObject& o) { o.mLights.push_back(nullptr); }, false},
        {"child model", [](EGenericObject& o) { o.mChildModels[1] = EChildState(); }, false},
        {"attached", [](EGenericObject& o) { o.mAttachedToId = 1; }, false},
        {"attached to none", [](EGenericObject& o) { o.mAttachedToId = -1; }, true},
        {"physics driven", [](EGenericObject& o) { o.mPhysicsDriven = true; }, false},
        {"enclosed person", [](EGenericObject& o) { o.mHasEnclosedPerson = true; }, false},
        {"editor", [](EGenericObject&) { EScene::SetEditorRunning(true); }, false},
        {"session 10", [&](EGenericObject&) { game->SetSessionType(10); }, false},
    };
    const int session = game->GetSessionType();
    for (const Case& c : cases) {
        EGenericObject object(kActorObject, plain.get(), false);
        c.change(object);
        object.UpdateStaticMark();
        EXPECT_EQ(object.mIsStatic, c.isStatic) << c.what;
        // The lights row put a null pointer into the list; it is emptied before the object is
        // destroyed.
        object.mLights.clear();
        // Editor and session outlive the object. With the editor left on, the session row and the
        // actor types below would come out as not static for the wrong reason.
        EScene::SetEditorRunning(false);
        game->SetSessionType(session);
    }
    for (uint32_t type : {kActorVehicle, kActorPerson, kActorHouse, kActorOpenHouse}) {
        EGenericObject object(type, plain.get(), false);
        object.UpdateStaticMark();
        EXPECT_FALSE(object.mIsStatic) << type;
    }
    // The network copies leave the mark as it is.
    EGenericObject object(kActorObject, plain.get(), false);
    // The name alone would take the mark away, as the table shows, so a mark that survives proves
    // the update left it untouched.
    object.SetName(BLWString(u"crate"));
    object.mIsStatic = true;
    S().mMakingNetCopy = true;
    object.UpdateStaticMark();
    S().mMakingNetCopy = false;
    EXPECT_TRUE(object.mIsStatic);
}

} // namespace
