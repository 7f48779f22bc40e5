#pragma once
// A list of open-house handles; filled from the scene's open houses.

#include "Game/facade/HandleList.h"
#include "Game/facade/OpenHouseObject.h"

struct OpenHouseObjectListTraits {
    static const EScene::ActorMap* Map(EScene& scene) { return &scene.mOpenHouses; }
    static OpenHouseObject* Make(Actor* actor) { return new OpenHouseObject(EActorRef(actor)); }
};

class OpenHouseObjectList : public HandleList<OpenHouseObject, OpenHouseObjectListTraits> {
public:
    using HandleList::HandleList;
};
