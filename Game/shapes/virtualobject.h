#pragma once
// An invisible volume (actor type 64): a polygon extruded upwards by a height, carrying
// a terrain type and ground-effect options. The route finder treats it as an area of its
// terrain type, the scene grid marks the nodes it covers (footprints, dust, water) and
// lifts their obstacle height when its terrain type is a virtual floor, and missions,
// traffic lights and actions ask it which actors are inside. It takes part (is active)
// once its shape has three or more points.
//
// Map chunk (after the actor's): i32 version 260 | f32 height | narrow terrain type name |
// polygon file form | u8 footprint | u8 snow | u8 dust | narrow dust effect file.

#include "Game/prototypes/terraintype.h"
#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "Game/shapes/markermesh.h"
#include "re_dodeziz/string.h"

#include <vector>

class EVirtualObject : public Actor {
public:
    static constexpr int32_t kMapChunkVersion = 260;
    // GetApproachPosition's kind for a random point inside the area.
    static constexpr int kApproachInside = 40;

    EVirtualObject();
    ~EVirtualObject() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;
    // The editor's list of them: told of every one a map reader reads (null: nobody).
    using EditorListSink = void (*)(EVirtualObject* object);
    static void SetEditorListSink(EditorListSink sink);
    // The object the editor's tool edits (null: none), which is never switched off or
    // hidden while the editor runs: its outline is being worked on.
    using EditedObjectSource = const EVirtualObject* (*)();
    static void SetEditedObjectSource(EditedObjectSource source);
    // Kind 40: a random point inside the area (11 tries within the box, else the
    // polygon's first point) at the box's lowest z; other kinds as for every actor.
    VisVector_cl& GetApproachPosition(VisVector_cl& out, Actor* other, int kind, VisVector_cl* hint) override;
    // Mode 0: 2 when the terrain type or the active flag differ from the copy's. Writes
    // send each changed one (terrain type name through the serial string table).
    int WriteNetState(EArchive& archive, int mode) override;
    void ReadNetState(EArchive& archive) override;

    // Water: impassable for cars, passable for boats, ships or divers.
    bool IsWater() const;
    // A virtual floor: its terrain type's virtual-floor factor is above 0.
    bool IsVirtualFloor() const;

    // The registry's type of that name; an unknown or empty name changes nothing.
    void SetTerrainType(const char* name);
    const BLString& GetTerrainType() const { return mTerrainType.GetName(); }
    void SetAreaTerrainType(const char* name) override { SetTerrainType(name); }
    bool AreaContainsPoint(float x, float y) const override { return mPolygon.ContainsPoint(x, y); }
    void SetPoints(const EPolygon& points);
    // Stores the height and rebuilds the shape at once, then refreshes the route finder.
    void SetHeight(float height);
    // Shape update and route finder refresh when the polygon changed.
    void RefreshIfChanged();
    // Shape update (which does nothing when unchanged) and route finder refresh.
    void RefreshRouter();
    // Brings the shape up to date and lists in mInside the shown actors of the type mask
    // whose box reaches into the area within its height range.
    bool Refresh(uint32_t typeMask);
    // Whether the game object with that identifier stands inside the area (x, y).
    bool ContainsObject(int32_t id) const;
    void SetActive(bool on);
    // After the polygon changed: active with three or more points, a new bounding box
    // from the points at their z and z + height, registered in the scene grid again;
    // in the editor also the translucent prism (top, bottom and walls).
    void UpdateShape();
    // The editor's display switch: the prism shows while it is set and no game runs.
    // Switching off the edited object is refused.
    void SetShown(bool shown);
    void SetEditorDisplay(bool shown) override { SetShown(shown); }
    const EMarkerMesh& GetAreaMesh() const { return mAreaMesh; }
    const EMarkerMesh& GetLineMesh() const { return mLineMesh; }

    EPolygon mPolygon;
    int mLastPointsChange;
    float mHeight = 512.0f;
    ETerrainType mTerrainType;
    bool mActive = false;
    bool mFootPrint = false;
    bool mSnowEffects = false;
    bool mDustEffects = false;
    BLString mDustEffectFile;
    // The editor shows it (its tool hides the ones taken out of the map until an undo).
    bool mShown = true;
    // The actors found by the last Refresh; not owned.
    std::vector<Actor*> mInside;

private:
    bool ReadOwnChunk(BLFile* file);
    void BuildEditorMesh();
    void ShowEditorMesh();

    EMarkerMesh mAreaMesh;
    EMarkerMesh mLineMesh;
};
