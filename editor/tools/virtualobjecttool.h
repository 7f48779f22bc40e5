#pragma once
// The tool for the map's virtual objects (named areas).
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EVirtualObjectTool : public EEditorSeam {
public:
    EVirtualObjectTool() : EEditorSeam("EVirtualObjectTool") {}
    void Activate();
    void Deactivate();
    // Before a map is loaded: the selected element and the list are forgotten.
    void Reset() { Note("Reset"); }
    // A new map: the lists of the media and modification folders are read again.
    void FillTerrainList() { Note("FillTerrainList"); }
    void FillEffectList() { Note("FillEffectList"); }
};
