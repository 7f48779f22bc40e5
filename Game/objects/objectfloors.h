#pragma once
// The walkable floors the scene grid takes from object models: an open house always, a
// plain object when its prototype asks for floors (flag "Walkable") and has a terrain type
// for its current burn state.

#include <vector>

class Actor;
class VisVector_cl;

// The triangles of the actor's engine model in world space, three corners each; false
// when the actor carries no floors or has no model yet.
bool GetObjectFloorTriangles(Actor* actor, std::vector<VisVector_cl>& corners);
