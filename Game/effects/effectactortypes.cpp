#include "Game/effects/effectactortypes.h"

#include "Game/effects/EFireObject.h"
#include "Game/scene/actorfactory.h"

#include <new>

void InstallEffectActorTypes(ActorFactory& factory) {
    factory.InstallActorType(kActorFireObject, []() -> Actor* { return new (std::nothrow) EFireObject(); });
}
