#pragma once
// A list of fire-object handles; filled from the scene's fire objects.

#include "Game/facade/FireObjectRef.h"
#include "Game/facade/HandleList.h"

struct FireObjectRefListTraits {
    static const EScene::ActorMap* Map(EScene& scene) { return &scene.mFireObjects; }
    static FireObjectRef* Make(Actor* actor) { return new FireObjectRef(EActorRef(actor)); }
};

class FireObjectRefList : public HandleList<FireObjectRef, FireObjectRefListTraits> {
public:
    using HandleList::HandleList;
};
