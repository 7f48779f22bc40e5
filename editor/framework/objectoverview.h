#pragma once
// The tree of the map's objects by prototype or by name.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EObjectOverview : public EEditorSeam {
public:
    EObjectOverview() : EEditorSeam("EObjectOverview") {}
    // After a map is loaded: the tree shows the new map's objects.
    void Rebuild() { Note("Rebuild"); }
    // After an object's children or name changed.
    void Refresh() { Note("Refresh"); }
};
