#pragma once
// Engine entities that show a prototype's model with the prototype's surface settings.

class EPrototype;
class VisBaseEntity_cl;
class VisVector_cl;

// Gives every surface of the entity's model the prototype's specular values and alpha test.
void ApplySurfaceSettings(VisBaseEntity_cl* entity, const EPrototype& prototype);
// An engine entity of the class at the position showing the model file, with the
// prototype's surface settings applied to its model.
VisBaseEntity_cl* CreatePrototypeEntity(const EPrototype& prototype, const char* className,
                                        const VisVector_cl& position, const char* modelFile);
