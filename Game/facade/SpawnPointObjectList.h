#pragma once
// A list of spawn-point handles; filled from the scene's spawn points.

#include "Game/facade/HandleList.h"
#include "Game/facade/SpawnPointObject.h"

struct SpawnPointObjectListTraits {
    static const EScene::ActorMap* Map(EScene& scene) { return &scene.mSpawnPoints; }
    static SpawnPointObject* Make(Actor* actor) { return new SpawnPointObject(EActorRef(actor)); }
};

class SpawnPointObjectList : public HandleList<SpawnPointObject, SpawnPointObjectListTraits> {
public:
    using HandleList::HandleList;
};
