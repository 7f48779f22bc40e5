#pragma once
// The editor of a prototype's physics bodies and their shapes.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EPhysicsEditor : public EEditorSeam {
public:
    EPhysicsEditor() : EEditorSeam("EPhysicsEditor") {}
    void UpdatePreview();
};
