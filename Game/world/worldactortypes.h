#pragma once
// Installs the world's parts (detail polygons, decals, force fields and volumes, bridge install points,
// liquids) as the scene's actor types.

class ActorFactory;

void InstallWorldActorTypes(ActorFactory& factory);
