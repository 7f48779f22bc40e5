#pragma once
// What the scene asks of a decal when it groups decals for the engine's visibility
// test: the decal's visibility object, a new box for its mesh, and a visibility object
// to join. The decals (Game/world) implement it; the scene reaches it from an actor.

class VisBoundingBox_cl;
class VisVector_cl;
class VisVisibilityObject_cl;

class EDecalZones {
public:
    // The visibility object the decal's mesh is culled with; null when it is in none.
    virtual VisVisibilityObject_cl* GetVisibilityObject() const = 0;
    // Where the mesh stands: its coordinates are relative to this.
    virtual const VisVector_cl& GetMeshPosition() const = 0;
    // The mesh's visibility box (in mesh coordinates, relative to the decal's position).
    virtual void SetVisibilityBox(const VisBoundingBox_cl& box) = 0;
    // The mesh leaves its visibility object for this one (null leaves it where it is).
    virtual void SetVisibilityObject(VisVisibilityObject_cl* object) = 0;

protected:
    ~EDecalZones() = default;
};
