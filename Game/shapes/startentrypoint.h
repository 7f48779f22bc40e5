#pragma once
// A place where units start or enter the map (actor type 0x200000): a ground position,
// the direction they face or drive in, and a radius. In the editor a translucent green
// ball with an arrow and a ground circle; every editing step is undoable.
//
// Map chunk (after the actor's): u32 version 256 | direction x, y, z | position x, y, z.
// The radius is not stored (a loaded point has 100); newer versions are refused.

#include "Game/scene/actor.h"
#include "Game/shapes/markermesh.h"

class EStartEntryPoint : public Actor {
public:
    static constexpr uint32_t kMapChunkVersion = 256;

    EStartEntryPoint();
    ~EStartEntryPoint() override;

    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    bool WriteMapChunk(BLFile* file) override;
    bool ReadMapChunk(BLFile* file) override;

    // Position, radius, box radius, direction and the enabled flag.
    void CopyFrom(const EStartEntryPoint& other, bool update);
    // The editor's ball, then the box and the grid registration.
    void UpdateMarker();
    void SetShowMarker(bool show);

    // Editing steps (undoable while the editor runs).
    void SetDirection(const VisVector_cl& direction);
    void SetPosition(const VisVector_cl& position);
    void Move(const VisVector_cl& delta);

    void DrawMarker(bool selected);
    void DrawDebug(bool selected);

    const EMarkerMesh& GetMarker() const { return mMarker; }

    // The editor's list of points: every point a map read hands over while the editor
    // runs. Null stops it.
    using EditorListSink = void (*)(EStartEntryPoint* point);
    static void SetEditorListSink(EditorListSink sink);

    VisVector_cl mDirection{1, 0, 0, 1};
    VisVector_cl mPosition{0, 0, 0, 1};
    float mRadius = 100.0f;
    float mBoxRadius = 100.0f;
    bool mShowMarker = true;
    bool mEnabled = true;

private:
    void RecordUndo(const char* operation);

    EMarkerMesh mMarker;
};
