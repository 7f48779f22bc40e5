#pragma once
// The undo step of a polygon edit: a copy of the points as they were before the step.
// Undo and redo both swap that copy with the polygon's current points, so they alternate
// between the two states.

#include "Game/scene/undo.h"

class EPolygon;

class EPolygonUndoEntry : public EUndoEntry {
public:
    // Copies the polygon's points now; the description is "Edit Polygon: <action>" (just
    // "Edit Polygon" without an action).
    EPolygonUndoEntry(EPolygon* polygon, const char* action);
    ~EPolygonUndoEntry() override;
    EPolygonUndoEntry(const EPolygonUndoEntry&) = delete;
    EPolygonUndoEntry& operator=(const EPolygonUndoEntry&) = delete;

    void Undo() override { Swap(); }
    void Redo() override { Swap(); }
    // What the history charges: 20 bytes a kept point plus 96.
    int GetSize() const override;

    // Null once the polygon is gone: the entry then does nothing.
    EPolygon* GetEditedPolygon() const { return mEditedPolygon; }
    const EPolygon& GetSnapshot() const { return *mSnapshot; }

    // A polygon is being deleted: entries of it forget it.
    static void ForgetPolygon(const EPolygon* polygon);

private:
    void Swap();

    EPolygon* mSnapshot;
    EPolygon* mEditedPolygon;
};
