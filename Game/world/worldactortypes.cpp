#include "Game/world/worldactortypes.h"

#include "Game/scene/actorfactory.h"
#include "Game/world/bridgeinstallpoint.h"
#include "Game/world/decal.h"
#include "Game/world/detailpolygon.h"
#include "Game/world/forcefield.h"
#include "Game/world/liquid.h"

#include <new>

void InstallWorldActorTypes(ActorFactory& factory) {
    factory.InstallActorType(kActorDetailPolygon,
                             []() -> Actor* { return new (std::nothrow) EDetailPolygon(); });
    factory.InstallActorType(kActorDecal, []() -> Actor* { return new (std::nothrow) EDecal(); });
    factory.InstallActorType(kActorForceField, []() -> Actor* { return new (std::nothrow) EForceField(); });
    factory.InstallActorType(kActorForceVolume, []() -> Actor* { return new (std::nothrow) EForceVolume(); });
    factory.InstallActorType(kActorBridgeInstallPoint,
                             []() -> Actor* { return new (std::nothrow) EBridgeInstallPoint(); });
    factory.InstallActorType(kActorLiquid, []() -> Actor* { return new (std::nothrow) ELiquid(); });
}
