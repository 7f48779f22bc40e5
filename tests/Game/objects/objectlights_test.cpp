// A game object's lights: the on/off map following the prototype, lights by burn state,
// the typed switches and what a host records for its clients, destroying and
// rebuilding, and the save-game form of the light sources.

#include "Game/common/archive.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/state/Game.h"
#include "Game/world/lightsource.h"
#include "tests/Game/objects/objecttestutil.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using objecttest::ObjectTest;

// Checks how an object's light sources are built from its prototype, switched, recorded for
// clients and saved. Lamps makes a prototype, Make builds an object from it, and the tests then
// change the object's state map, burn state or switches and look at mLights. The state map
// outlives the light sources: DestroyLights and RebuildLights replace the lights, while the map
// carries on/off states from one set to the next. Tests that need a host or a client create a Game
// and set its session type first.
class ObjectLightsTest : public ObjectTest {
protected:
    // A prototype with one light of each given type (ids 1, 2, ...) and burn masks.
    EPrototype* Lamps(const std::vector<int>& types, const std::vector<int>& masks = {}) {
        prototypes.push_back(MakePrototype());
        EPrototype* p = prototypes.back().get();
        for (size_t i = 0; i < types.size(); ++i) {
            ELightDefinition* light = p->AddLight(nullptr);
            light->mLightType = types[i];
            // With fewer masks than types, the remaining lights keep their default burn status.
            if (i < masks.size()) light->mBurnStatus = masks[i];
        }
        return p;
    }
    EGenericObject* Make(EPrototype* p, uint32_t type = kActorObject) {
        objects.push_back(std::make_unique<EGenericObject>(type, p, false));
        return objects.back().get();
    }
    // Gives the ids in the order of mLights, so a comparison checks the build order too.
    static std::vector<int> Ids(const EGenericObject& o) {
        std::vector<int> ids;
        for (ELightSource* light : o.mLights) ids.push_back(light->GetId());
        return ids;
    }

    // Keeps the prototypes alive while objects point to them.
    std::vector<std::unique_ptr<EPrototype>> prototypes;
};

TEST_F(ObjectLightsTest, TheStateMapFollowsThePrototypesLightIds) {
    EGenericObject* o = Make(Lamps({0, 0, 0}));
    EXPECT_EQ(o->mLightStates, (std::map<int32_t, uint8_t>{{1, 1}, {2, 1}, {3, 1}})) << "new ids start on";
    EXPECT_EQ(Ids(*o), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(o->mHasLights);

    // Five entries for three lights: exactly the three ids remain, with their states.
    o->mLightStates = {{1, 0}, {2, 1}, {3, 1}, {7, 1}, {9, 0}};
    // Ids 7 and 9 have no light in the prototype and are dropped; id 1 keeps its 0, so its light
    // is built disabled.
    o->RebuildLights();
    EXPECT_EQ(o->mLightStates, (std::map<int32_t, uint8_t>{{1, 0}, {2, 1}, {3, 1}}));
    std::vector<bool> enabled;
    for (ELightSource* light : o->mLights) enabled.push_back(light->IsEnabled());
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, true}));

    // Fewer entries: the missing ids join switched on, the others keep their state.
    o->mLightStates = {{1, 0}};
    o->RebuildLights();
    EXPECT_EQ(o->mLightStates, (std::map<int32_t, uint8_t>{{1, 0}, {2, 1}, {3, 1}}));

    EGenericObject* dark = Make(Lamps({}));
    EXPECT_TRUE(dark->mLights.empty());
    EXPECT_FALSE(dark->mHasLights);
}

TEST_F(ObjectLightsTest, OnlyLightsOfTheCurrentBurnStateAreBuilt) {
    // Masks: normal only, half-burned only, both, full-burned only.
    EGenericObject* o = Make(Lamps({0, 0, 0, 0}, {1, 2, 3, 4}));
    // The masks are bits: 1 is normal, 2 half-burned, 4 full-burned. A new object is unburned, so
    // masks 1 and 3 (1 + 2) match, which are ids 1 and 3.
    EXPECT_EQ(Ids(*o), (std::vector<int>{1, 3}));
    o->mBurnState = EGenericObject::kBurnHalf;
    o->RebuildLights();
    EXPECT_EQ(Ids(*o), (std::vector<int>{2, 3}));
    o->mBurnState = EGenericObject::kBurnFull;
    o->RebuildLights();
    EXPECT_EQ(Ids(*o), (std::vector<int>{4}));
    EXPECT_EQ(o->mLightStates.size(), 4u) << "the map keeps every id of the prototype";
}

TEST_F(ObjectLightsTest, TypedSwitchesReachOnlyTheirLightType) {
    // One light of every type 0-9.
    EGenericObject* o = Make(Lamps({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Writes one group per light, closed by a dot, with a letter for each switch that is on. It
    // reads the lights anew at each call.
    auto switches = [o]() {
        std::string s;
        for (ELightSource* l : o->mLights)
            s += std::string(l->mBrakeSwitch ? "b" : "") + (l->mBlueSwitch ? "u" : "") +
                 (l->mSpecialSwitch ? "s" : "") + (l->mHeadlightSwitch ? "h" : "") + ".";
        return s;
    };
    const std::string fresh = switches();
    EXPECT_EQ(fresh, "h.h.h.h.h.h.h.h.h.h.") << "headlight switches start on";
    // These types have no switch to set this way, and -1 and 10 lie outside the range 0-9; the
    // call must leave the lights as they were.
    for (int type : {0, 5, 6, 7, 8, 9, -1, 10}) {
        o->SetLightTypeEnabled(type, true);
        EXPECT_EQ(switches(), fresh) << type;
    }
    o->SetBrakeLights(true);
    o->SetBlueLights(true);
    o->SetSpecialLights(true);
    o->SetHeadlights(false);
    // Index equals type here. Type 1 gains b, type 2 gains u, type 4 gains s, and type 3 loses its
    // h; the others keep their h because switching headlights off reaches type 3 only.
    EXPECT_EQ(switches(), "h.bh.uh..sh.h.h.h.h.h.");
    EXPECT_TRUE(o->AreBrakeLightsOn());
    EXPECT_TRUE(o->AreBlueLightsOn());
    EXPECT_TRUE(o->AreSpecialLightsOn());
    o->SetBlueLights(false);
    EXPECT_FALSE(o->AreBlueLightsOn());
    EXPECT_TRUE(o->mLightEvents.empty()) << "nothing is recorded outside a hosted game";

    o->SetBlinkers(3);
    EXPECT_EQ(o->AreBlinkersOn(), 3);
    // Types 8 and 9 both take the blinker state, while type 0 keeps 0.
    EXPECT_EQ(o->mLights[8]->mBlinkerState, 3);
    EXPECT_EQ(o->mLights[9]->mBlinkerState, 3);
    EXPECT_EQ(o->mLights[0]->mBlinkerState, 0);
    EXPECT_EQ(o->SetTrafficLightPhase(2), 9) << "the type of the last light";
    EXPECT_EQ(o->mLights[6]->mTrafficPhase, 2);
    EXPECT_EQ(o->mLights[8]->mTrafficPhase, 0);
}

TEST_F(ObjectLightsTest, AHostRecordsTypedSwitchesAndWakesTheSyncAClientDoesNot) {
    Game game;
    EGenericObject* o = Make(Lamps({3, 3, 0}));
    // Session type 3 makes this game a host; 4, used below, makes it a client.
    game.SetSessionType(3);
    ASSERT_TRUE(Game::IsHost());
    // Put to sleep first, so that waking can be seen.
    o->mNetSyncClass = Actor::kSyncDormant;
    // The headlight switches are already on, yet the call is still recorded: the event depends on
    // a matching light, not on a change of value.
    o->SetHeadlights(true);
    EXPECT_EQ(o->mLightEvents, (std::vector<std::pair<int32_t, bool>>{{3, true}}))
        << "one pair for two lights";
    EXPECT_EQ(o->mNetSyncClass, Actor::kSyncAwake);
    o->SetBrakeLights(true); // no brake light: nothing matched, nothing recorded
    EXPECT_EQ(o->mLightEvents.size(), 1u);
    // Clears the recorded light events as well, despite its name.
    o->ClearNameChanged();
    EXPECT_TRUE(o->mLightEvents.empty());

    game.SetSessionType(4);
    ASSERT_FALSE(Game::IsHost());
    // Set again because the host part above woke the object.
    o->mNetSyncClass = Actor::kSyncDormant;
    o->SetHeadlights(false);
    EXPECT_TRUE(o->mLightEvents.empty());
    EXPECT_EQ(o->mNetSyncClass, Actor::kSyncDormant);
    EXPECT_FALSE(o->mLights[0]->mHeadlightSwitch) << "the switch itself changes on a client too";
}

TEST_F(ObjectLightsTest, DestroyedLightsComeBackSwitchedOff) {
    EGenericObject* o = Make(Lamps({0, 0}));
    // Destroying writes 0 for each light into the state map, and the rebuild reads those zeros
    // back.
    o->DestroyLights();
    EXPECT_TRUE(o->mLights.empty());
    EXPECT_FALSE(o->mHasLights);
    EXPECT_EQ(o->mLightStates, (std::map<int32_t, uint8_t>{{1, 0}, {2, 0}}));
    o->RebuildLights();
    ASSERT_EQ(o->mLights.size(), 2u);
    for (ELightSource* light : o->mLights) EXPECT_FALSE(light->IsEnabled());

    o->SetLightEnabled(2, true);
    EXPECT_TRUE(o->mLights[1]->IsEnabled());
    EXPECT_EQ(o->mLightStates.at(2), 1);
    o->SetLightEnabled(5, true); // an id without a light is still remembered
    EXPECT_EQ(o->mLightStates.at(5), 1);
    o->SetAllLightsOff();
    // Id 5 keeps its 1: switching all off reaches the ids that have a light, not every entry of
    // the map.
    EXPECT_EQ(o->mLightStates, (std::map<int32_t, uint8_t>{{1, 0}, {2, 0}, {5, 1}}));
    o->SetAllLightsOn();
    for (ELightSource* light : o->mLights) EXPECT_TRUE(light->IsEnabled());
}

TEST_F(ObjectLightsTest, LightsShineByTypeSwitchAndTimeOfDay) {
    EGenericObject* o = Make(Lamps({0, 1, 3, 5, 8}));
    ELightDefinition* atNight = o->mPrototype->mLights[0].get();
    struct Case {
        int hours, minutes, seconds;
        // Night runs from 20:00:00 to 08:00:00 with both ends included, so one second past eight
        // and one second before twenty are day.
        bool night;
    } times[] = {{20, 0, 0, true}, {8, 0, 0, true}, {8, 0, 1, false}, {19, 59, 59, false}, {2, 0, 0, true}};
    // Makes the first light depend on the time of day; it is set after the light was built, which
    // works because the light reads its definition when updated.
    atNight->mVisibility = 1;
    for (const Case& t : times) {
        scene->get()->SetTimeOfDay(t.hours, t.minutes, t.seconds);
        // Update has to run after the clock is set for IsLit to reflect the new time.
        o->mLights[0]->Update();
        o->mLights[2]->Update();
        EXPECT_EQ(o->mLights[0]->IsLit(), t.night) << t.hours << ":" << t.minutes << ":" << t.seconds;
        EXPECT_EQ(o->mLights[2]->IsLit(), t.night) << "headlight at " << t.hours;
    }
    o->SetBrakeLights(true);
    o->mLights[1]->Update();
    EXPECT_TRUE(o->mLights[1]->IsLit());
    o->mLights[1]->SetEnabled(false);
    EXPECT_FALSE(o->mLights[1]->IsLit()) << "a disabled light goes dark at once";
    for (int32_t state : {0, 1, 2, 3}) {
        o->mLights[4]->mBlinkerState = state;
        o->mLights[4]->Update();
        // The type 8 light follows the lowest bit of the state: 1 and 3 light it, 0 and 2 leave it
        // dark.
        EXPECT_EQ(o->mLights[4]->IsLit(), state == 1 || state == 3) << state;
    }
}

TEST_F(ObjectLightsTest, ALightSourceKeepsItsStateAndItsOwnDefinitionInASaveGame) {
    EGenericObject* o = Make(Lamps({2}));
    // The saved light refers to its owner, which loading must find again; hence the id and the
    // place in the scene.
    o->mID = 77;
    scene->get()->AddActor(o, false);
    // Without the release both the fixture and the scene would delete the object.
    objects.back().release(); // the scene owns it now
    ELightDefinition* definition = o->mPrototype->mLights[0].get();
    definition->mColor = 0xFF102030u;
    definition->mLightmap = "beacon.tga";
    definition->mPolygonsOn = true;
    definition->mPolygons.resize(2);
    definition->mPolygons[0].mPoints = {VisVector_cl(1, 2, 3), VisVector_cl(4, 5, 6)};
    definition->mPolygons[1].mTexture = "pane.tga";
    // A separate light on the stack, not one of the object's own, so its switches can be set
    // freely.
    ELightSource light(o, definition);
    light.mBlueSwitch = true;
    light.mBlinkerState = 2;
    light.mTrafficPhase = 3;
    light.SetPosition(VisVector_cl(10, 20, 30));
    light.SetOrientation(VisMath_cl::EulerToMatrix(90, 0, 0));

    scenetest::TempDir dir;
    const std::string path = dir.File("light.sav");
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        EXPECT_TRUE(light.SerializeTo(out));
    }
    const std::vector<uint8_t> bytes = scenetest::ReadFileBytes(path);
    // Starts without owner or definition, so whatever is found in it after loading came from the
    // archive.
    ELightSource back(nullptr);
    {
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        ASSERT_TRUE(back.SerializeFrom(in));
    }
    ASSERT_NE(back.GetDefinition(), nullptr);
    EXPECT_NE(back.GetDefinition(), definition) << "its own copy";
    EXPECT_EQ(back.GetDefinition()->mColor, 0xFF102030u);
    EXPECT_EQ(back.GetDefinition()->mLightmap, "beacon.tga");
    EXPECT_EQ(back.GetDefinition()->mLightType, 2);
    ASSERT_EQ(back.GetDefinition()->mPolygons.size(), 2u);
    EXPECT_EQ(back.GetDefinition()->mPolygons[0].mPoints.size(), 2u);
    EXPECT_EQ(back.GetDefinition()->mPolygons[1].mTexture, "pane.tga");
    EXPECT_FALSE(back.GetDefinition()->mVisionLight);
    EXPECT_TRUE(back.mBlueSwitch);
    EXPECT_EQ(back.mBlinkerState, 2);
    EXPECT_EQ(back.mTrafficPhase, 3);
    EXPECT_EQ(back.GetOwner(), o);
    EXPECT_FLOAT_EQ(back.mPosition.y, 20.0f);
    EXPECT_NEAR(back.mEulerAngles.x, 90.0f, 1e-3f);
    // Compared with the source light, since the offset is not set directly in this test.
    EXPECT_NEAR(back.mCoronaOffset.x, light.mCoronaOffset.x, 1e-4f);

    // Written again it gives the same bytes.
    const std::string again = dir.File("again.sav");
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(again.c_str(), nullptr, 0));
        // Equal bytes also cover saved fields that the checks above do not name.
        back.SerializeTo(out);
    }
    EXPECT_EQ(scenetest::ReadFileBytes(again), bytes);

    // Every cut of the form fails without taking more than is there.
    for (size_t cut = 1; cut + 1 < bytes.size(); cut += 7) {
        const std::string part = dir.File("cut.sav");
        scenetest::WriteFileBytes(part, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        EArchive in;
        // A file too short to be opened has already failed as it should, so only those that open
        // go on to the light.
        if (!in.OpenRead(part.c_str(), nullptr)) continue;
        ELightSource cutLight(nullptr);
        EXPECT_FALSE(cutLight.SerializeFrom(in)) << cut;
    }
}

TEST_F(ObjectLightsTest, AnObjectWithLightsSavesAndLoadsThem) {
    std::filesystem::create_directories(mod.Path("Prototypes/Objects/Misc"));
    mod.Write("Prototypes/Objects/Misc/lamp.q4p",
              R"(<Prototype Name="lamp"><lights><light id="1" lighttype="1"/>)"
              R"(<light id="2" lighttype="2"/></lights></Prototype>)");
    EPrototypeManager* manager = GetPrototypeManager();
    // The file was written just now, so the manager must scan again before it can find it.
    manager->Rescan();
    EPrototype* p = manager->GetPrototype(u"mod:Prototypes/Objects/Misc/lamp.q4p");
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->mLights.size(), 2u);
    EGenericObject* o = Make(p);
    o->SetBlueLights(true);
    // One light is disabled and the other gets its switch set, so both kinds of state are tested,
    // each on a different light.
    o->SetLightEnabled(1, false);
    scenetest::TempDir dir;
    const std::string path = dir.File("object.sav");
    {
        EArchive out;
        ASSERT_TRUE(out.OpenWrite(path.c_str(), nullptr, 0));
        out.SetVersion(291);
        ASSERT_TRUE(o->SerializeTo(out));
    }
    // A second object from the same prototype starts with both lights enabled and the blue switch
    // off, so the values checked below can only come from the save.
    EGenericObject* back = Make(p);
    {
        EArchive in;
        ASSERT_TRUE(in.OpenRead(path.c_str(), nullptr));
        // The reader is given the same version number as the writer.
        in.SetVersion(291);
        ASSERT_TRUE(back->SerializeFrom(in));
    }
    ASSERT_EQ(back->mLights.size(), 2u);
    EXPECT_FALSE(back->mLights[0]->IsEnabled());
    EXPECT_TRUE(back->mLights[1]->mBlueSwitch);
    EXPECT_TRUE(back->AreBlueLightsOn());
    // The objects point to a prototype held by the manager, so they go first.
    objects.clear();
    EPrototypeManager::DestroyInstance();
}

} // namespace
