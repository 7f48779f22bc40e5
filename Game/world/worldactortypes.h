#pragma once
// Installs the world's parts (detail polygons, decals, force fields and volumes, bridge install points,
// liquids) as the scene's actor types. Its source also defines the scene's typed makers of these parts
// and the liquids' and detail polygons' removal, so the scene names none of their classes.

class ActorFactory;

void InstallWorldActorTypes(ActorFactory& factory);
