#pragma once
// Installs the map's shapes (virtual objects, paths, streets, ambient polygons, triggers, spawn, waiting,
// stopping and start entry points) as the scene's actor types.

class ActorFactory;

void InstallShapeActorTypes(ActorFactory& factory);
