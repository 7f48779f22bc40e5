#pragma once
// Generic objects in a test scene: a scene over a temporary "mod:" folder, analytic
// ground under the scene grid, engine entities with a given model box, and prototypes
// made in code.

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"
#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace objecttest {

// The ground: a height (world units) at (x, y) with its normal. Flat at 0 by default.
inline std::function<float(float, float)> gGround = [](float, float) { return 0.0f; };
inline VisVector_cl gGroundNormal{0, 0, 1};

// A plane rising by slope per unit of x from height base at x = 0.
inline void SetSlope(float slope, float base = 0.0f) {
    gGround = [slope, base](float x, float) { return base + slope * x; };
    gGroundNormal = VisVector_cl(-slope, 0, 1);
    gGroundNormal.Normalize();
}
inline void SetFlat(float height) {
    gGround = [height](float, float) { return height; };
    gGroundNormal = VisVector_cl(0, 0, 1);
}

// The physics ray works in metres (50 units each).
inline bool GroundRay(const VisVector_cl& start, const VisVector_cl&, int32_t, VisVector_cl& point,
                      VisVector_cl& normal, float& distance) {
    const float x = start.x * 50.0f, y = start.y * 50.0f;
    point = VisVector_cl(start.x, start.y, gGround(x, y) / 50.0f);
    normal = gGroundNormal;
    distance = start.z - point.z;
    return true;
}

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        SetFlat(0.0f);
        SetPhysicsRaycast(&GroundRay);
        scene = std::make_unique<scenetest::ScopedScene>();
    }
    void TearDown() override {
        objects.clear();
        scene.reset();
        SetPhysicsRaycast(nullptr);
        EScene::SetEditorRunning(false);
        // The engine's entities outlive the test otherwise, and the next test's traces hit them.
        for (VisBaseEntity_cl* e : MadeEntities())
            if (Vision::Game.IsEntityAlive(e)) Vision::Game.RemoveEntity(e);
        MadeEntities().clear();
    }

    static std::vector<VisBaseEntity_cl*>& MadeEntities() {
        static std::vector<VisBaseEntity_cl*> made;
        return made;
    }
    // An engine entity with a model whose collision box is min..max.
    static VisBaseEntity_cl* MakeEntity(const VisVector_cl& min, const VisVector_cl& max) {
        VisBaseEntity_cl* e = Vision::Game.CreateEntity("BaseGameEntity_cl", VisVector_cl(0, 0, 0));
        MadeEntities().push_back(e);
        auto mesh = std::make_shared<VisTraceMesh_cl>();
        mesh->AddTriangle(min, VisVector_cl(max.x, min.y, min.z), max);
        mesh->m_collisionBox = VisBoundingBox_cl(min, max);
        e->SetTraceMesh(mesh);
        e->SetLocalBoundingBox(VisBoundingBox_cl(min, max));
        return e;
    }
    // A plain object (owned by the test) with an entity of the given box; with bounds its
    // actor box is taken from the model at the origin, as loading the model does.
    EGenericObject* MakeObject(const VisVector_cl& min = VisVector_cl(-50, -50, 0),
                               const VisVector_cl& max = VisVector_cl(50, 50, 100),
                               uint32_t type = kActorObject, bool bounds = true) {
        objects.push_back(std::make_unique<EGenericObject>(type));
        EGenericObject* o = objects.back().get();
        o->mEntity = MakeEntity(min, max);
        o->mPosition = VisVector_cl(0, 0, 0, 1);
        if (bounds) o->UpdateBounds();
        return o;
    }
    // A prototype made in code with the defaults of a new one.
    static std::unique_ptr<EPrototype> MakePrototype(int classCode = EPrototype::kObject) {
        return std::make_unique<EPrototype>(classCode, u"", u"test", u"mod:Prototypes/test.q4p",
                                            EPrototype::New{});
    }

    scenetest::TempMod mod;
    std::unique_ptr<scenetest::ScopedScene> scene;
    std::vector<std::unique_ptr<EGenericObject>> objects;
};

} // namespace objecttest
