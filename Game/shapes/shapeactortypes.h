#pragma once
// Installs the map's shapes (virtual objects, paths, streets, ambient polygons, triggers, spawn, waiting,
// stopping and start entry points) as the scene's actor types. Its source also defines the scene's
// typed makers of these shapes, the spawn points' step and the path search by prefix, so the scene
// names none of their classes.

class ActorFactory;

void InstallShapeActorTypes(ActorFactory& factory);
