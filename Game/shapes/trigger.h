#pragma once
// An area of the map, a polygon extruded upwards by a height, that missions, actions and
// scripts ask which actors are inside (actor type 2048). It keeps reaction flags and a
// name filter for its users, counts the evaluations that found something, and can be
// limited to fire once or a number of times. In the editor a translucent prism.
//
// Map chunk (after the actor's): i32 version 258 | f32 height | i32 flags | name filter
// (wide from 258, narrow in 257, absent in 256) | polygon. Any version is read.

#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "Game/shapes/markermesh.h"

#include <vector>

class ETrigger : public Actor {
public:
    static constexpr uint32_t kMapChunkVersion = 258;
    // Reaction flags (the editor's check boxes).
    enum Flags : int32_t {
        kObjects = 0x1,
        kVehicles = 0x2,
        kPersons = 0x4,
        kByName = 0x8,
        kVehicleSquads = 0x10,
        kPersonSquads = 0x20,
    };
    // 0 fires until it found something once, 1 at every evaluation, 2 until the count
    // reaches mMaxTriggers.
    enum Mode : int32_t { kOnce = 0, kAlways = 1, kLimited = 2 };

    ETrigger();
    ~ETrigger() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    // The editor's list of them: told of every one a map reader reads (null: nobody).
    using EditorListSink = void (*)(ETrigger* trigger);
    static void SetEditorListSink(EditorListSink sink);

    // Fills mInside with the actors of the type mask that stand in the area; the count
    // rises when any was found. The result carries no meaning.
    int Evaluate(int typeMask);
    // The actor kinds the reaction flags ask for, as Evaluate takes them.
    int GetActorKindMask() const;
    // Whether the trigger reacts to the actor: by its kind, or as a squad vehicle or person
    // with the squad flags; the name filter narrows a kind down to that name, and a filter
    // of the name alone takes an actor of the trigger's own name.
    bool Accepts(Actor& actor) const { return Accepts(mFlags, GetName(), mNameFilter, actor); }
    // The same by the flags and names kept apart (a reader whose hooks may remove the
    // trigger keeps them).
    static bool Accepts(int32_t flags, const BLWString& ownName, const BLWString& nameFilter, Actor& actor);
    void SetPoints(const EPolygon& points);
    void SetHeight(float height);
    void RefreshShape();
    // The box and grid registration from the points and height; the editor's prism.
    void UpdateShape();
    void SetVisible(bool visible);
    // Objects of the area-light prototype every spacing units along each edge.
    void PlaceAreaLights(const BLWString& name, float spacing);

    const EMarkerMesh& GetAreaMesh() const { return mAreaMesh; }
    const EMarkerMesh& GetLineMesh() const { return mLineMesh; }

    EPolygon mPolygon;
    float mHeight = 512.0f;
    int32_t mFlags = 0;
    BLWString mNameFilter;
    bool mActive = true;
    bool mShown = true;
    bool mReserved = false; // kept in the save form only
    int32_t mTriggerMode = kAlways;
    int32_t mMaxTriggers = 0;
    int32_t mTriggerCount = 0;
    // Found by the last evaluation; not owned.
    std::vector<Actor*> mInside;

private:
    void BuildEditorMesh();

    EMarkerMesh mAreaMesh;
    EMarkerMesh mLineMesh;
};
