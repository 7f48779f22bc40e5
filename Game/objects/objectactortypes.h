#pragma once
// Installs the plain game objects, houses and open houses as the scene's actor types and prototype classes,
// and how a prototype names its class.

class ActorFactory;

void InstallObjectActorTypes(ActorFactory& factory);
