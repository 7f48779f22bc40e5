#pragma once
// Game objects file themselves in the scene at the end of their map read. The scene keeps
// the actor it already has under an identifier and deletes a newcomer, so an object that
// goes on working after joining must not join under a taken identifier.

class Actor;

// Adds the actor to the current scene unless it is there already. A chunk naming an
// identifier another actor holds is refused with "?<kind> <id> is already in the scene"
// and false; the actor has not joined and stays the caller's. True without a scene.
bool JoinSceneFromMap(Actor& actor, const char* kind);
