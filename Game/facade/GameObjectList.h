#pragma once
// A list of game-object handles; filled from the scene's game objects.

#include "Game/facade/GameObject.h"
#include "Game/facade/HandleList.h"

struct GameObjectListTraits {
    static const EScene::ActorMap* Map(EScene& scene) { return &scene.mGameObjects; }
    static GameObject* Make(Actor* actor);
};

class GameObjectList : public HandleList<GameObject, GameObjectListTraits> {
public:
    using HandleList::HandleList;
};
