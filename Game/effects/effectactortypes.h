#pragma once
// Installs the fire object as the scene's actor type; its source also defines the scene's typed maker
// of fire objects.

class ActorFactory;

void InstallEffectActorTypes(ActorFactory& factory);
