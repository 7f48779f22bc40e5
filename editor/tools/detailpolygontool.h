#pragma once
// The tool for the map's detail polygons painted over the floor.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EDetailPolygonTool : public EEditorSeam {
public:
    EDetailPolygonTool() : EEditorSeam("EDetailPolygonTool") {}
    void Activate();
    void Deactivate();
    // Before a map is loaded: the selected element and the list are forgotten.
    void ResetSelection() { Note("ResetSelection"); }
    // A new map: the lists of the media and modification folders are read again.
    void ReloadTextures() { Note("ReloadTextures"); }
};
