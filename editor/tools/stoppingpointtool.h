#pragma once
// The tool for the map's stopping points.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EStoppingPointTool : public EEditorSeam {
public:
    EStoppingPointTool() : EEditorSeam("EStoppingPointTool") {}
    void ShowDialog();
    void HideDialog();
    // Before a map is loaded: the selected element and the list are forgotten.
    void Reset() { Note("Reset"); }
};
