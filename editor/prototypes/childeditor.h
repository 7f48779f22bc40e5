#pragma once
// The prototype's child editor: places, turns and copies the children of a prototype in its preview.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EChildEditor : public EEditorSeam {
public:
    EChildEditor() : EEditorSeam("EChildEditor") {}
    void UpdatePreview();
};
