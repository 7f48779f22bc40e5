#pragma once
// The shared outline tool: the tools that edit polygons (closed) or polylines (open) hand
// it their outline while their mode is on.
//
// So far its part in the editor's life; the editing follows with the polygon tool's work.

#include "editor/framework/editorseam.h"

class EPolygonTool : public EEditorSeam {
public:
    enum Mode { kPolygon = 0, kPolyline = 1 };
    explicit EPolygonTool(Mode mode)
        : EEditorSeam(mode == kPolygon ? "EPolygonTool" : "EPolylineTool"), mMode(mode) {}
    Mode GetMode() const { return mMode; }
    // New points are put on the ground below the mouse.
    void SetPlaceOnGround(bool on) { mPlaceOnGround = on; }
    bool IsPlacingOnGround() const { return mPlaceOnGround; }

private:
    Mode mMode;
    bool mPlaceOnGround = false;
};
