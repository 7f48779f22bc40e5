#pragma once
// A list of path handles; filled from the scene's paths.

#include "Game/facade/HandleList.h"
#include "Game/facade/PathObject.h"

struct PathObjectListTraits {
    static const EScene::ActorMap* Map(EScene& scene) { return &scene.mPaths; }
    static PathObject* Make(Actor* actor) { return new PathObject(EActorRef(actor)); }
};

class PathObjectList : public HandleList<PathObject, PathObjectListTraits> {
public:
    using HandleList::HandleList;
};
