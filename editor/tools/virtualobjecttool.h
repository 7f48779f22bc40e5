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
};
