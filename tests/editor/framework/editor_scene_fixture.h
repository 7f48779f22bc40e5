/*
 * Mounts a temporary modification, has the prototype manager scan it and opens a scene, all before
 * the base fixture's SetUp, so that the editor finds prototypes and a scene in place. TearDown
 * goes the other way: the base fixture first, then the scene, the condition list and the prototype
 * manager. Tests reach the scene through S() and put objects into it with Place(), which looks
 * prototypes up by their mounted path.
 */
#pragma once
// The editor over a scene of its own and a temporary modification (mounted as "mod:" and
// "base:") holding three object prototypes and an emitter prototype, with the condition
// list and the shadow intensities at their defaults.

#include "editor_fixture.h"

#include "Game/BaseGameEntity.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/scene/undo.h"
#include "Game/state/GameVariables.h"
#include "Game/world/conditionlist.h"
#include "tests/Game/prototypes/prototypetestutil.h"
#include "tests/Game/scene/scenefixture.h"

#include <memory>
#include <string>

namespace editortest {

class EditorSceneTest : public EditorTest {
protected:
    static std::string Proto(const std::string& name) {
        return "<Prototype Name=\"" + name + "\"></Prototype>";
    }

    void SetUp() override {
        if (!Vision::GetTypeManager().FindType("BaseGameEntity_cl"))
            Vision::GetTypeManager().RegisterType(&BaseGameEntity_cl::classBaseGameEntity_cl);
        // A manager left by an earlier test goes first, so the rescan below fills a new one from
        // the files written here.
        EPrototypeManager::DestroyInstance();
        mod.WriteXml("Prototypes/Objects/Misc/crate.q4p", Proto("crate"));
        mod.WriteXml("Prototypes/Objects/Misc/bench.q4p", Proto("bench"));
        mod.WriteXml("Prototypes/Houses/Town/hall.q4p", Proto("hall"));
        mod.WriteXml("Prototypes/Objects/Effects/spark.q4p", Proto("spark"));
        mod.MakeDir("Maps/default");
        GetPrototypeManager()->Rescan();
        // The prototype's XML carries nothing but a name, so the particle flag is set by hand
        // after the scan.
        if (EPrototype* spark = Prototype(u"mod:Prototypes/Objects/Effects/spark.q4p"))
            spark->mIsParticle = true;
        CreateConditionList();
        GetConditionList()->Clear();
        q4_shadow_object.SetInt(64);
        q4_shadow_terrain.SetInt(128);
        scene = std::make_unique<scenetest::ScopedScene>();
        EditorTest::SetUp();
        ClearUndoHistory();
    }
    void TearDown() override {
        EditorTest::TearDown();
        scene.reset();
        DestroyConditionList();
        EPrototypeManager::DestroyInstance();
        EScene::SetEngineTimer(nullptr);
    }
    EScene& S() { return **scene; }
    // A missing prototype is reported but still returned as null, so a caller that dereferences it
    // has to check, as SetUp does.
    static EPrototype* Prototype(const char16_t* path) {
        EPrototype* prototype = GetPrototypeManager()->GetPrototype(BLWString(path));
        EXPECT_NE(prototype, nullptr);
        return prototype;
    }
    EGenericObject* Place(const char16_t* path, float x, float y = 50) {
        EGenericObject* object = S().CreateObjectFromPrototype(Prototype(path), -1);
        object->LoadModel(nullptr);
        object->mPosition = VisVector_cl(x, y, 0, 1);
        S().AddActor(object, false);
        return object;
    }

    prototest::TempMod mod;
    std::unique_ptr<scenetest::ScopedScene> scene;
};

} // namespace editortest
