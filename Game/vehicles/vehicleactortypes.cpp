/*
 * Registers two ways of making a vehicle with the factory: bare by actor type, or from a prototype
 * by object class.
 */
#include "Game/vehicles/vehicleactortypes.h"

#include "Game/prototypes/prototype.h"
#include "Game/scene/actorfactory.h"
#include "Game/vehicles/EVehicle.h"

#include <new>

void InstallVehicleActorTypes(ActorFactory& factory) {
    factory.InstallActorType(kActorVehicle, []() -> Actor* { return new (std::nothrow) EVehicle(false); });
    // A vehicle takes its type code, seats and places from its prototype.
    factory.InstallObjectClass(EPrototype::kVehicle, [](EPrototype* prototype, int32_t id) -> Actor* {
        EVehicle* vehicle =
            prototype ? new (std::nothrow) EVehicle(prototype, false) : new (std::nothrow) EVehicle();
        // A negative id keeps the ID the constructor gave; a failed allocation returns null.
        if (vehicle && id >= 0) vehicle->mID = id;
        return vehicle;
    });
}
