#pragma once
// Installs the person as the scene's actor type and prototype class.

class ActorFactory;

void InstallPersonActorTypes(ActorFactory& factory);
