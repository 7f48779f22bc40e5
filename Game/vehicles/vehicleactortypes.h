#pragma once
// Installs the vehicle as the scene's actor type and prototype class.

class ActorFactory;

void InstallVehicleActorTypes(ActorFactory& factory);
