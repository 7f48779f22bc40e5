#pragma once
// The tool for the map's paths.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EPathTool : public EEditorSeam {
public:
    EPathTool() : EEditorSeam("EPathTool") {}
    void Activate();
    void Deactivate();
    // Before a map is loaded: the selected element and the list are forgotten.
    void Reset() { Note("Reset"); }
    // Persons and vehicles find their paths by name: false, with an error notice, when
    // two paths of the scene share one (letter case ignored).
    bool CheckUniqueNames();
};
