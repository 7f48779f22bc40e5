#pragma once
// The running scene a mission benchmark fills the way a loaded map does: actors numbered from
// 100 under their names, and objects at their place with a box of 40 x 40 x 180 units in the
// scene's grid, so that the squares a mission asks the grid for find them. The scene is the
// running one for the object's life.

#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"

#include <cstdint>
#include <string>

class BenchScene {
public:
    BenchScene() { SetScene(&mScene); }
    ~BenchScene() { SetScene(nullptr); }
    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;

    EScene& Get() { return mScene; }
    int32_t NextId() { return mNextId++; }

    // Adds the actor under the name; an object also goes to (x, y, 0) and into the grid.
    template <class T>
    T* File(T* actor, const std::string& name, float x = 0.0f, float y = 0.0f) {
        actor->mID = NextId();
        actor->SetName(BLWString(name.c_str()));
        mScene.AddActor(actor, false);
        if (auto* object = dynamic_cast<EGenericObject*>(static_cast<Actor*>(actor))) {
            object->SetPosition(x, y, 0.0f);
            object->mBoxMin = VisVector_cl(x - 20, y - 20, 0, 1);
            object->mBoxMax = VisVector_cl(x + 20, y + 20, 180, 1);
            mScene.GetGrid().RemoveActor(object, true);
            mScene.GetGrid().AddActor(object);
        }
        return actor;
    }

private:
    EScene mScene;
    int32_t mNextId = 100;
};
