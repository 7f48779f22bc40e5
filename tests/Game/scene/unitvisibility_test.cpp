// Squad units behind houses: which units the scene tests against the application's
// occlusion queries, the four hidden frames before the glow and the first seen one that
// takes it off, the units that lose it without a test, and the cases in which nothing is
// looked at.

#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/AppView.h"
#include "app/OcclusionTable.h"
#include "platform/engine/media_fixture.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vshader.h"
#include "platform/engine/vstockmedia.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/vehicles/vehicletestutil.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace vehicletest;

namespace {

// The application as the scene sees it: an occlusion tester whose answers the test sets
// per unit, recording who asked with which box.
class QueryApp : public EAppView {
public:
    float GetFrameTime() const override { return 0.0f; }
    double GetRunningTime() const override { return 0.0; }
    void ClearFrameTime() override {}
    bool IsEngineInitialized() const override { return true; }
    bool IsMultiProcessor() const override { return false; }
    void RunModalFrame() override {}
    bool WantsToQuit() override { return false; }
    bool SetGamma(float) override { return true; }
    void SetSunIntensity(float) override {}
    void SetToneMapping(float, float, float) override {}
    void SetGlow(bool, float, float, float, float) override {}
    void SetFog(bool, uint32_t, float, float) override {}
    void SetFlashBrightness(float) override {}
    VDeferredRenderingSystem* GetRenderer() const override { return nullptr; }
    GameTimeOfDay* GetTimeOfDay() const override { return nullptr; }
    // Returning null while withTable is false lets a test present an application that runs but
    // offers no occlusion queries, without destroying the table itself.
    OcclusionTable* GetOcclusionTable() const override { return withTable ? table.get() : nullptr; }
    bool SubmitOcclusionBox(const void*, const VisVector_cl&) override { return false; }
    // True means the unit is hidden. Each call notes the client and overwrites its last box, so a
    // test that wants to compare two frames must copy the box in between.
    bool TestOcclusion(const void* client, const VisBoundingBox_cl& box) override {
        asked.insert(client);
        boxes[client] = box;
        // The count comes first because operator[] would add a false entry for a unit the test
        // never mentioned, and from then on everyHidden would no longer apply to it.
        return hidden.count(client) ? hidden[client] : everyHidden;
    }

    std::unique_ptr<OcclusionTable> table = std::make_unique<OcclusionTable>();
    bool withTable = true;
    bool everyHidden = true;
    // Answers for single units, keyed by the unit's address. A unit without an entry gets
    // everyHidden, so by default everything that is tested counts as hidden.
    std::map<const void*, bool> hidden;
    // Grows over all frames until a test clears it, so a test that asks about one particular frame
    // has to clear it just before that frame.
    std::set<const void*> asked;
    std::map<const void*, VisBoundingBox_cl> boxes;
};

// The smallest library that can supply the glow. Its effect name must stay the one Glows()
// compares with, or no unit would ever be seen to glow.
const char* kLibrary = R"(<?xml version="1.0"?>
<ShaderLibrary>
  <Effect name="model_occluded"><Technique name="t"><Pass vertex="a.vert" fragment="a.frag"/></Technique></Effect>
</ShaderLibrary>
)";

// Shared ground for the tests below: a running game, a box model with real surfaces, the glow's
// shader library served from memory, a visible area around the origin and the QueryApp as current
// application. Tests place units with the helpers, advance with Frames() and read the result from
// the unit's counter and technique.
class UnitVisibilityTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        StartGame();
        game->MakeCurrent();
        // Loading the box fills its surfaces, as the game's models are.
        const auto bytes = VisStockMedia::MakeBoxModel();
        // The model is written into the test's mod folder first because LoadModel takes a path.
        // The surface count is asserted below since a technique laid over the surfaces needs some
        // to cover.
        mod.Write("box.MODEL", std::string(bytes.begin(), bytes.end()));
        box = Vision::Models.LoadModel(mod.Path("box.MODEL").string().c_str());
        ASSERT_TRUE(box && box->GetSurfaceCount() > 0);
        // The library has to be in the stream manager before the manager is installed and the load
        // asks for it by name.
        streams.Put("shaders/q4occlusion.ShaderLib", kLibrary);
        Vision::File.SetStreamManager(&streams);
        // Loaded shader libraries belong to the engine, not to the fixture, so one may still be
        // there from an earlier test; it is loaded only when it is absent.
        if (!Vision::Shaders.IsLibraryLoaded("shaders/q4occlusion"))
            ASSERT_TRUE(Vision::Shaders.LoadShaderLibrary("shaders/q4occlusion"));
        // A square from -5000 to 5000 on both axes. The units of these tests stand at x = 0, 1000
        // or +-1500 and so lie inside it, unless a test moves the area away.
        S().GetGrid().SetVisibleArea(VisVector_cl(-5000, -5000, 0), VisVector_cl(5000, -5000, 0),
                                     VisVector_cl(5000, 5000, 0), VisVector_cl(-5000, 5000, 0));
        EAppView::SetCurrent(&app);
    }
    // Undoes what outlives the fixture: the current application and the stream manager point at
    // members that die with it, and the switch is a global variable that some tests turn off.
    void TearDown() override {
        EAppView::SetCurrent(nullptr);
        Occlusion()->SetBool(true);
        VehicleTest::TearDown();
        Vision::File.SetStreamManager(nullptr);
    }
    static BLVariable* Occlusion() { return GetVariableManager()->Find("q4_doocclusion"); }
    EScene& S() { return *scene->get(); }

    // The stock box as the unit's model, so that its look can take a technique.
    void Model(EGenericObject* unit, float x) {
        unit->mPosition = VisVector_cl(x, 0, 0, 1);
        unit->mEntity->SetMesh(box);
        unit->UpdateBounds();
    }
    // Yields a unit that passes every condition of the test, so that a case can spoil exactly one
    // of them afterwards and show that this one alone decides.
    EVehicle* SquadVehicle(int32_t id, float x = 0.0f) {
        EVehicle* v = AddVehicle(VProto(900), id);
        v->mIsSquadUnit = true;
        Model(v, x);
        return v;
    }
    EPerson* SquadPerson(int32_t id, int role = EPerson::kRoleSquad, float x = 0.0f) {
        EPerson* p = Add(Proto(role), id);
        p->mIsSquadUnit = true;
        // The person gets an entity of its own here, before Model() swaps in the stock box,
        // because Model() writes to the entity.
        p->mEntity = MakeEntity(VisVector_cl(-20, -20, 0), VisVector_cl(20, 20, 180));
        Model(p, x);
        return p;
    }
    // Calls the visibility pass directly, once per frame, with no game frame or simulation step
    // around it. One call therefore moves a tested unit's counter by one at most.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) S().UpdateUnitVisibility();
    }
    // The occlusion glow is the technique the unit's model is drawn with, over its own look.
    static bool Glows(const EGenericObject* unit) {
        // A unit with no technique does not glow. The effect name alone is not enough either: the
        // technique must also lie over the model's surfaces, not merely be assigned.
        const VCompiledTechnique* t = unit->mEntity->GetTechnique();
        return t && std::string(t->GetEffectName()) == "model_occluded" &&
               unit->mEntity->IsTechniqueOverSurfaces();
    }

    QueryApp app;
    MemoryStreams streams;
    VisModel_cl* box = nullptr;
};

// All ten units are made first and then share the same four frames, with every answer set to
// hidden. A tested unit thus ends at count 4 with the glow, while an untested one stays at 0 and
// is never asked about.
TEST_F(UnitVisibilityTest, OnlyIntactSquadUnitsAreTested) {
    struct Case {
        const char* what;
        std::function<EGenericObject*(int32_t)> make;
        bool tested;
    };
    const Case cases[] = {
        {"a squad vehicle", [this](int32_t id) { return SquadVehicle(id); }, true},
        {"a civil vehicle",
         [this](int32_t id) {
             EVehicle* v = AddVehicle(VProto(25), id);
             // Marked as a squad unit all the same, so it is the vehicle's prototype and not a
             // missing mark that keeps it out.
             v->mIsSquadUnit = true;
             Model(v, 0);
             return v;
         },
         false},
        {"a wreck",
         [this](int32_t id) {
             EVehicle* v = SquadVehicle(id);
             v->mWreck = true;
             return v;
         },
         false},
        {"a vehicle with a tenth of its health",
         [this](int32_t id) {
             EVehicle* v = SquadVehicle(id);
             // Exactly a tenth of full health is still too little, while 0.11 of it in the next
             // case is enough. Together the two cases fix the limit and the side it falls on.
             v->mHealth = 0.1f * v->mMaxHealth;
             return v;
         },
         false},
        {"a vehicle with a little more",
         [this](int32_t id) {
             EVehicle* v = SquadVehicle(id);
             v->mHealth = 0.11f * v->mMaxHealth;
             return v;
         },
         true},
        {"a vehicle not of the squad",
         [this](int32_t id) {
             EVehicle* v = SquadVehicle(id);
             // Taken back after the helper set it, so the vehicle differs from the first case in
             // this mark alone.
             v->mIsSquadUnit = false;
             return v;
         },
         false},
        {"a squad member", [this](int32_t id) { return SquadPerson(id); }, true},
        {"a squad member waiting for its hit animation",
         [this](int32_t id) {
             EPerson* p = SquadPerson(id);
             p->mWaitForHitAnimation = 1;
             return p;
         },
         false},
        {"a squad member not marked as a unit",
         [this](int32_t id) {
             EPerson* p = SquadPerson(id);
             // The role is still that of a squad member, so role and mark are both needed; the
             // next case has the mark but the wrong role.
             p->mIsSquadUnit = false;
             return p;
         },
         false},
        {"a civilian marked as a unit",
         [this](int32_t id) { return SquadPerson(id, EPerson::kRoleCivilian); }, false},
    };
    // Filled in the order of the cases, so that index i below means the same unit in both.
    std::vector<EGenericObject*> units;
    int32_t id = 100;
    for (const Case& c : cases) units.push_back(c.make(id++));
    // Everyone would be hidden behind a house.
    Frames(4);
    for (size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(app.asked.count(units[i]) == 1, cases[i].tested);
        EXPECT_EQ(units[i]->mOcclusionCounter, cases[i].tested ? 4 : 0);
        EXPECT_EQ(Glows(units[i]), cases[i].tested);
    }
}

TEST_F(UnitVisibilityTest, FourHiddenFramesBringTheGlowAndTheFirstSeenOneTakesItOff) {
    EVehicle* v = SquadVehicle(100, 1500.0f);
    EVehicle* open = SquadVehicle(101, -1500.0f);
    // Only this vehicle gets an answer of its own. The other one falls back to everyHidden and is
    // hidden from the first frame on.
    app.hidden[open] = false;
    // What the last hidden position holds while a unit is not hidden. It lies far outside the area
    // used here, so it cannot be mistaken for a place where a unit stood.
    const VisVector_cl unset(-65500.0f, 65500.0f, -65500.0f);
    for (int frame = 1; frame <= 3; ++frame) {
        Frames(1);
        EXPECT_EQ(v->mOcclusionCounter, frame);
        EXPECT_FALSE(Glows(v)) << "frame " << frame;
    }
    Frames(1);
    EXPECT_EQ(v->mOcclusionCounter, 4);
    EXPECT_TRUE(Glows(v));
    EXPECT_FLOAT_EQ(v->mLastHiddenPosition.x, 1500.0f) << "where it stood when last hidden";
    // Seven hidden frames by now, yet the count must stop at 4. If it ran on to 7, a single seen
    // frame would leave it at 6 and the glow would stay on.
    Frames(3);
    EXPECT_EQ(v->mOcclusionCounter, 4) << "no higher";
    EXPECT_TRUE(Glows(v));

    // In the open again: the first seen frame gives it back its own look.
    app.hidden[v] = false;
    Frames(1);
    // A seen frame takes one off the count instead of clearing it, 4 to 3, and the glow goes as
    // soon as the count is below 4. That is why one more hidden frame brings it back.
    EXPECT_EQ(v->mOcclusionCounter, 3);
    EXPECT_FALSE(Glows(v));
    EXPECT_FLOAT_EQ(v->mLastHiddenPosition.x, unset.x);
    EXPECT_FLOAT_EQ(v->mLastHiddenPosition.y, unset.y);
    // Hidden once more: back to the glow at once from 3.
    app.hidden[v] = true;
    Frames(1);
    EXPECT_TRUE(Glows(v));

    // The unit in the open never counted up.
    EXPECT_EQ(open->mOcclusionCounter, 0);
    EXPECT_FALSE(Glows(open));
    EXPECT_FLOAT_EQ(open->mLastHiddenPosition.x, unset.x);
}

// The queries answer once a drawn frame: the game's frame tests the units whether or not a
// step of the simulation runs in it.
TEST_F(UnitVisibilityTest, TheGamesFramesDriveTheTestNotItsSteps) {
    EVehicle* v = SquadVehicle(100);
    // Four frames of a millisecond each, 0.004 seconds in all, still bring the count to 4: it
    // depends on the number of frames and not on the time that passed.
    for (int frame = 0; frame < 4; ++frame) game->FrameStep(0.001f);
    EXPECT_EQ(v->mOcclusionCounter, 4);
    EXPECT_TRUE(Glows(v));
}

// Uses AddVehicle directly instead of SquadVehicle, because the helper would replace the vehicle's
// own box with the stock model and the expected numbers would no longer hold.
TEST_F(UnitVisibilityTest, TheTestedBoxIsTheUnitsTurnedBoxInTheWorld) {
    // The vehicle's own box: 400 long, 200 wide, 150 high.
    EVehicle* v = AddVehicle(VProto(900), 100);
    v->mIsSquadUnit = true;
    v->mPosition = VisVector_cl(1000, 0, 0, 1);
    v->UpdateBounds();
    Frames(1);
    // A copy, since the next frame overwrites the stored box. The vehicle stands at x = 1000, so
    // half its length on either side gives 800 to 1200, and half its width gives y from -100 to
    // 100.
    const VisBoundingBox_cl straight = app.boxes[v];
    EXPECT_FLOAT_EQ(straight.m_vMin.x, 800.0f);
    EXPECT_FLOAT_EQ(straight.m_vMax.x, 1200.0f);
    EXPECT_FLOAT_EQ(straight.m_vMin.y, -100.0f);
    EXPECT_FLOAT_EQ(straight.m_vMax.z, 150.0f);
    // A quarter turn about z: its length lies along y now.
    v->mRotation = VisMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1);
    // The bounds are not updated after the turn, so the pass itself must take the rotation into
    // account. Now x spans 1000 +- 100 and y spans +- 200, while the height stays as it was.
    Frames(1);
    const VisBoundingBox_cl turned = app.boxes[v];
    EXPECT_NEAR(turned.m_vMin.x, 900.0f, 1e-3f);
    EXPECT_NEAR(turned.m_vMax.x, 1100.0f, 1e-3f);
    EXPECT_NEAR(turned.m_vMin.y, -200.0f, 1e-3f);
    EXPECT_NEAR(turned.m_vMax.y, 200.0f, 1e-3f);
    EXPECT_NEAR(turned.m_vMax.z, 150.0f, 1e-3f);
}

// Each case starts from a unit that already glows, changes one thing and runs one more frame.
// Losing the right to be tested drops the count from 4 straight to 0, unlike a seen frame, which
// would leave 3.
TEST_F(UnitVisibilityTest, UnitsThatMayNotBeTestedLoseTheGlowAtOnce) {
    struct Case {
        const char* what;
        std::function<void(EVehicle*)> apply;
        bool keeps;
    };
    const Case cases[] = {
        {"a cut-scene runs",
         [this](EVehicle*) {
             StartMission().mCutsceneRunning = true;
             SetRunningMission(mission.get());
         },
         false},
        {"a camera move plays",
         [this](EVehicle*) {
             S().AddCameraMove(VisVector_cl(0, 0, 1000), VisVector_cl(0, 0, 0), 2.0f, false, false);
         },
         false},
        {"it is wrecked", [](EVehicle* v) { v->mWreck = true; }, false},
        {"the test is switched off", [](EVehicle*) { Occlusion()->SetBool(false); }, false},
        // Out of the camera's view a unit is not looked at and keeps what it had.
        {"it left the camera's view",
         [this](EVehicle*) {
             S().GetGrid().SetVisibleArea(VisVector_cl(8000, 8000, 0), VisVector_cl(9000, 8000, 0),
                                          VisVector_cl(9000, 9000, 0), VisVector_cl(8000, 9000, 0));
         },
         true},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EVehicle* v = SquadVehicle(id++);
        Frames(4);
        ASSERT_TRUE(Glows(v));
        c.apply(v);
        // The four frames above did ask about this unit. Without clearing, the check below could
        // not tell whether the frame after the change asked again.
        app.asked.clear();
        Frames(1);
        EXPECT_EQ(v->mOcclusionCounter, c.keeps ? 4 : 0);
        EXPECT_EQ(Glows(v), c.keeps);
        EXPECT_EQ(app.asked.count(v), 0u);
        // Every change is undone after every case, whichever one was applied, because mission,
        // camera moves, switch and visible area are shared and would spoil the next case's first
        // four frames.
        S().RemoveActor(v);
        SetRunningMission(nullptr);
        S().ClearCameraMoves();
        Occlusion()->SetBool(true);
        S().GetGrid().SetVisibleArea(VisVector_cl(-5000, -5000, 0), VisVector_cl(5000, -5000, 0),
                                     VisVector_cl(5000, 5000, 0), VisVector_cl(-5000, 5000, 0));
    }
    // A unit below the glow that may not be tested keeps its count.
    EVehicle* v = SquadVehicle(id++);
    // Three frames leave the count one short of the glow. The reset to 0 comes with taking the
    // glow off, so here, with nothing to take off, the 3 must survive the wreck.
    Frames(3);
    v->mWreck = true;
    Frames(1);
    EXPECT_EQ(v->mOcclusionCounter, 3);
}

// Here the change comes before the first frame, on a fresh unit. Four frames would be enough for
// the glow, so a count of 0 shows that the pass did no work at all.
TEST_F(UnitVisibilityTest, NothingIsLookedAtWithoutTheQueriesOrInAGameThatIsNotAdvanced) {
    struct Case {
        const char* what;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"the switch is off", [] { Occlusion()->SetBool(false); }},
        {"the application has no occlusion table", [this] { app.withTable = false; }},
        {"there is no application", [] { EAppView::SetCurrent(nullptr); }},
        {"a client loads its match", [this] { game->SetSessionType(4); }},
    };
    int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EVehicle* v = SquadVehicle(id++);
        c.apply();
        app.asked.clear();
        Frames(4);
        EXPECT_TRUE(app.asked.empty());
        EXPECT_EQ(v->mOcclusionCounter, 0);
        S().RemoveActor(v);
        // Puts back all that the cases may have changed, so each one is judged with a single
        // condition missing.
        Occlusion()->SetBool(true);
        app.withTable = true;
        EAppView::SetCurrent(&app);
        game->MakeCurrent();
        game->SetSessionType(0);
    }
}

} // namespace
