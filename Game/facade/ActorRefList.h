#pragma once
// A list of plain actor handles; filled from all the scene's actors.

#include "Game/facade/HandleList.h"
#include "Game/scene/actorref.h"

struct ActorRefListTraits {
    static const EScene::ActorMap* Map(EScene& scene) { return &scene.mActors; }
    static EActorRef* Make(Actor* actor) { return new EActorRef(actor); }
};

class ActorRefList : public HandleList<EActorRef, ActorRefListTraits> {
public:
    using HandleList::HandleList;
    explicit ActorRefList(uint32_t type) { FillByType(type); }
    // The actors whose type equals the value (not a mask test).
    void FillByType(uint32_t type) {
        Fill([type](Actor* a) { return a->GetType() == type; });
    }
};
