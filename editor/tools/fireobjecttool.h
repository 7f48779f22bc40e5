#pragma once
// The list of the map's fire objects.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EFireObjectTool : public EEditorSeam {
public:
    EFireObjectTool() : EEditorSeam("EFireObjectTool") {}
    void ShowDialog();
    void Deactivate();
    // Before a map is loaded: the selected element and the list are forgotten.
    void ClearList() { Note("ClearList"); }
};
