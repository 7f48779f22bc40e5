#pragma once
// Installs the fire object as the scene's actor type.

class ActorFactory;

void InstallEffectActorTypes(ActorFactory& factory);
