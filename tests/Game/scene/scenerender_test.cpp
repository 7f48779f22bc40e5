// The scene's part of a rendered frame: the render preparation (each game object's push,
// each liquid's shader time), the entities of the visible cells, and the editor's overlays.

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/physics/PhysXEntity.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/editorview.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/scene/weatherlayers.h"
#include "Game/shapes/path.h"
#include "Game/world/liquid.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vlight.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vstockmedia.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A plain object that counts its render pushes.
class PushCounter : public EGenericObject {
public:
    PushCounter() : EGenericObject(kActorObject) { SetName(BLWString(u"counter")); }
    void RenderPush() override { ++pushes; }
    int pushes = 0;
};

// Gives each test a fresh scene over a temporary mod with a box model, an empty model and three
// prototypes: one plain, one with flags and one the overlay test turns into a particle source.
class SceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine's type manager outlives a single test, so a type is registered only when an
        // earlier test has not done it already.
        auto& types = Vision::GetTypeManager();
        if (!types.FindType("BaseGameEntity_cl"))
            types.RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        if (!types.FindType("SwPhysXEntity")) types.RegisterType(&SwPhysXEntity::classSwPhysXEntity);
        // Prototypes kept from an earlier test are dropped first; the new files must then be
        // written before Rescan can find them.
        EPrototypeManager::DestroyInstance();
        mod.WriteBytes("Models/Objects/Misc/box.MODEL", VisStockMedia::MakeBoxModel());
        mod.WriteBytes("Models/Objects/Misc/empty.MODEL", VisStockMedia::MakeEmptyModel());
        mod.WriteXml("Prototypes/Objects/Misc/crate.q4p", "<Prototype Name=\"crate\"></Prototype>");
        mod.WriteXml("Prototypes/Objects/Misc/sign.q4p", "<Prototype Name=\"sign\" Flags=\"4\"></Prototype>");
        mod.WriteXml("Prototypes/Objects/Misc/smoke.q4p", "<Prototype Name=\"smoke\"></Prototype>");
        GetPrototypeManager()->Rescan();
        scene = std::make_unique<scenetest::ScopedScene>();
        Vision::Game.ClearDebugQueue();
    }
    // The editor switch, both source hooks and the debug queue are global and would carry over
    // into the next test. The scene goes before the prototype manager because its objects still
    // point at their prototypes.
    void TearDown() override {
        EScene::SetEditorRunning(false);
        Vision::Models.PurgeUnusedResources();
        SetEditorViewFlagsSource(nullptr);
        weather::SetFrameTimeSource(nullptr);
        Vision::Game.ClearDebugQueue();
        scene.reset();
        EPrototypeManager::DestroyInstance();
    }
    EScene& S() { return **scene; }

    // Puts a box-shaped object at (x, y) on the ground. The model name is set on the prototype, so
    // it has to be there before LoadModel, and both model and position must be in place before the
    // grid files the object by its box.
    EGenericObject* Place(const char16_t* path, float x, float y) {
        EPrototype* prototype = GetPrototypeManager()->GetPrototype(BLWString(path));
        EXPECT_NE(prototype, nullptr);
        prototype->mModelName = BLWString(u"mod:Models/Objects/Misc/box.MODEL");
        EGenericObject* object = S().CreateObjectFromPrototype(prototype, -1);
        object->LoadModel(nullptr);
        object->SetTransform(VisVector_cl(x, y, 0, 1), VisMatrix3x3_cl());
        S().AddActor(object, false);
        // Filed in the cells its box covers, as the map's placement pass files it.
        S().GetGrid().AddActor(object);
        return object;
    }
    // Counts what has gathered since the last ClearDebugQueue, not what one draw call added.
    static size_t Lines() { return Vision::Game.GetQueuedLines().size(); }

    prototest::TempMod mod;
    std::unique_ptr<scenetest::ScopedScene> scene;
};

TEST_F(SceneRenderTest, CoronaChecksHideTheCoronasWhosePointsLandOnTheScreen) {
    // The camera at the origin looks along +x.
    Vision::GetMainCamera()->Set(VisMatrix3x3_cl(), VisVector_cl(0, 0, 0));
    // The ratio of sideways to forward distance decides the side cases: 480 / 500 = 0.96 still
    // lands on the screen, 500 / 100 = 5 does not. In the last case 4 - 8 = -4 puts the checked
    // point behind the camera although the light itself is ahead.
    const struct {
        const char* what;
        VisVector_cl at;
        bool hidden;
    } cases[] = {{"ahead", {500, 0, 0}, true},
                 {"ahead near the edge", {500, 480, 0}, true},
                 {"behind the camera", {-500, 0, 0}, false},
                 {"off to the side", {100, 500, 0}, false},
                 // 8 units in front of a light 4 ahead lies behind the camera.
                 {"just ahead", {4, 0, 0}, false}};
    std::vector<VisLightSource_cl*> lights;
    for (const auto& c : cases) {
        lights.push_back(VisLightSource_cl::Create(c.at, VIS_LIGHT_POINT, 100));
        S().QueueCoronaCheck(lights.back());
    }
    EXPECT_EQ(S().GetCoronaCheckCount(), 5);
    S().ProcessCoronaChecks();
    EXPECT_EQ(S().GetCoronaCheckCount(), 0) << "the queue is emptied";
    for (size_t i = 0; i < lights.size(); ++i)
        EXPECT_EQ(lights[i]->GetCoronaFadeTarget(), cases[i].hidden ? 0.0f : 1.0f) << cases[i].what;
    // The hide holds for the one pass that follows; unqueued, the next check hides nothing.
    lights[0]->FadeCorona(1.0f, 0.0f);
    // The target was set back to 1 just before, so a light left in the queue would show up here as
    // 0.
    S().ProcessCoronaChecks();
    EXPECT_EQ(lights[0]->GetCoronaFadeTarget(), 1.0f);
    for (VisLightSource_cl* l : lights) l->Remove();
}

TEST_F(SceneRenderTest, PreparationPushesEveryGameObjectAndAdvancesEveryLiquidOnce) {
    // The test keeps plain pointers and deletes none of these actors; it reads them only while the
    // scene they were added to is alive.
    auto* a = new PushCounter();
    auto* b = new PushCounter();
    S().AddActor(a, false);
    S().AddActor(b, false);
    auto* liquid = new ELiquid();
    S().AddActor(liquid, false);
    // A fixed frame time makes both preparations advance the liquid equally, so the total after
    // two can be compared with twice the first step.
    weather::SetFrameTimeSource([] { return 0.25f; });
    const float before = liquid->mTime;
    S().PrepareRender();
    EXPECT_EQ(a->pushes, 1);
    EXPECT_EQ(b->pushes, 1);
    // No exact size is expected of the step, only that it is positive and repeats.
    const float step = liquid->mTime - before;
    EXPECT_GT(step, 0.0f);
    S().PrepareRender();
    EXPECT_EQ(a->pushes, 2);
    EXPECT_FLOAT_EQ(liquid->mTime - before, 2 * step) << "one step of shader time per frame";
}

// One object should be collected, and each of the other three differs from it in a single respect:
// its distance, its prototype's flags or its entity's visibility mask. A failure therefore points
// at the one filter that went wrong.
TEST_F(SceneRenderTest, VisibleCellsGiveTheDrawnEntitiesOfPlainPrototypes) {
    EGenericObject* seen = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 100, 100);
    EGenericObject* far = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 9000, 9000);
    EGenericObject* flagged = Place(u"mod:Prototypes/Objects/Misc/sign.q4p", 200, 100);
    EGenericObject* hidden = Place(u"mod:Prototypes/Objects/Misc/crate.q4p", 300, 100);
    ASSERT_NE(seen->mEntity, nullptr);
    // Makes sure the flags were really read from the prototype file; otherwise the later check on
    // this object would test nothing.
    ASSERT_NE(flagged->mPrototype->mFlags, 0u);
    hidden->mEntity->SetVisibleBitmask(0);

    std::vector<VisBaseEntity_cl*> collection;
    EXPECT_FALSE(S().CollectVisibleEntities(collection)) << "no cell is visible yet";
    EXPECT_TRUE(collection.empty());

    // The four corners go around a square from -1000 to 1000 on both axes. The objects at x = 100,
    // 200 and 300 lie inside it, the one at 9000 far outside.
    S().GetGrid().SetVisibleArea(VisVector_cl(-1000, -1000, 0), VisVector_cl(1000, -1000, 0),
                                 VisVector_cl(1000, 1000, 0), VisVector_cl(-1000, 1000, 0));
    ASSERT_TRUE(S().CollectVisibleEntities(collection));
    // The collection holds engine entities, not game objects, so the match is made on the object's
    // entity pointer.
    auto has = [&](EGenericObject* o) {
        return std::find(collection.begin(), collection.end(), o->mEntity) != collection.end();
    };
    EXPECT_TRUE(has(seen));
    EXPECT_FALSE(has(far)) << "outside the visible cells";
    EXPECT_FALSE(has(flagged)) << "a prototype with flags";
    EXPECT_FALSE(has(hidden)) << "an entity the engine does not draw";
}

TEST_F(SceneRenderTest, EditorOverlaysDrawPathsAndParticleSourcesByTheViewFlags) {
    EPath* path = S().CreatePath();
    path->mPoints.AddPoint(VisVector_cl(0, 0, 0), false);
    path->mPoints.AddPoint(VisVector_cl(500, 0, 0), false);
    path->Refresh(true);
    EGenericObject* source = Place(u"mod:Prototypes/Objects/Misc/smoke.q4p", 50, 60);
    // Set on the prototype after placing; the overlay has to see the flag at draw time for the
    // object to count as a source.
    source->mPrototype->mIsParticle = true;

    // Outside the editor and without a game nothing is drawn.
    S().DrawEditorOverlays();
    EXPECT_EQ(Lines(), 0u);

    EScene::SetEditorRunning(true);
    // Static because the lambda below captures nothing and can still read it; changing the value
    // switches the view flags without installing a new source.
    static uint32_t flags = 0;
    SetEditorViewFlagsSource([] { return flags; });
    // The bits hide rather than show: 0x2000 takes away the paths, 0x1000 the source's box, and
    // 0x3000 both, while 0 draws everything.
    const struct {
        uint32_t flags;
        bool paths, box;
    } cases[] = {{0, true, true}, {0x2000, false, true}, {0x1000, true, false}, {0x3000, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        flags = c.flags;
        // Without this the lines of the previous case would be counted again.
        Vision::Game.ClearDebugQueue();
        S().DrawEditorOverlays();
        // Colour tells the two overlays apart. The source's lines are pure blue and come to 12 + 1
        // + 1 = 14; whatever has another colour is put down to the path.
        size_t blue = 0, other = 0;
        for (const VisDebugLine_t& line : Vision::Game.GetQueuedLines())
            (line.color == VColorRef(0, 0, 255, 255) ? blue : other) += 1;
        // The unselected source: a box of 12 edges, its upward and its sideways line.
        EXPECT_EQ(blue, c.box ? 14u : 0u);
        // For the path only the presence of lines matters, so a change in how finely it is drawn
        // does not break the test.
        EXPECT_EQ(other > 0, c.paths);
    }
}

} // namespace
