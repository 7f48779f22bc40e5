#include "Game/run/gamerooms.h"

#include "Game/effects/effectactortypes.h"
#include "Game/objects/objectactortypes.h"
#include "Game/persons/personactortypes.h"
#include "Game/scene/actorfactory.h"
#include "Game/shapes/shapeactortypes.h"
#include "Game/vehicles/vehicleactortypes.h"
#include "Game/world/worldactortypes.h"

void InstallGameRooms() {
    static const bool installed = [] {
        ActorFactory& factory = ActorFactory::Instance();
        InstallShapeActorTypes(factory);
        InstallWorldActorTypes(factory);
        InstallEffectActorTypes(factory);
        InstallObjectActorTypes(factory);
        InstallPersonActorTypes(factory);
        InstallVehicleActorTypes(factory);
        return true;
    }();
    (void)installed;
}

// A static library links only the files something names: the linker is told to take
// this one (Game/CMakeLists.txt), whose start-up then installs the rooms.
extern "C" {
extern const bool q4GameRoomsInstalled;
const bool q4GameRoomsInstalled = (InstallGameRooms(), true);
}
