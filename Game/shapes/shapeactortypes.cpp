#include "Game/shapes/shapeactortypes.h"

#include "Game/scene/actorfactory.h"
#include "Game/shapes/ambientpolygon.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/shapes/street.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/shapes/waitingpoint.h"

#include <new>

void InstallShapeActorTypes(ActorFactory& factory) {
    factory.InstallActorType(kActorVirtualObject,
                             []() -> Actor* { return new (std::nothrow) EVirtualObject(); });
    factory.InstallActorType(kActorPath, []() -> Actor* { return new (std::nothrow) EPath(); });
    factory.InstallActorType(kActorStreet, []() -> Actor* { return new (std::nothrow) EStreet(); });
    factory.InstallActorType(kActorAmbientPolygon,
                             []() -> Actor* { return new (std::nothrow) EAmbientPolygon(); });
    factory.InstallActorType(kActorTrigger, []() -> Actor* { return new (std::nothrow) ETrigger(); });
    factory.InstallActorType(kActorSpawnPoint, []() -> Actor* { return new (std::nothrow) ESpawnPoint(); });
    factory.InstallActorType(kActorWaitingPoint,
                             []() -> Actor* { return new (std::nothrow) EWaitingPoint(); });
    factory.InstallActorType(kActorStoppingPoint,
                             []() -> Actor* { return new (std::nothrow) EStoppingPoint(); });
    factory.InstallActorType(kActorStartEntryPoint,
                             []() -> Actor* { return new (std::nothrow) EStartEntryPoint(); });
}
