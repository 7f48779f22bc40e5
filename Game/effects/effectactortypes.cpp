#include "Game/effects/effectactortypes.h"

#include "Game/effects/EFireObject.h"
#include "Game/scene/actorfactory.h"
#include "Game/scene/scene.h"

#include <new>

void InstallEffectActorTypes(ActorFactory& factory) {
    factory.InstallActorType(kActorFireObject, []() -> Actor* { return new (std::nothrow) EFireObject(); });
}

// The scene's typed maker of fire objects (raiseId as for AddActor).
EFireObject* EScene::CreateFireObject(bool raiseId) {
    return static_cast<EFireObject*>(AddActor(new EFireObject(), raiseId));
}
