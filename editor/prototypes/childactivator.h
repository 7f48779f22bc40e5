#pragma once
// The object properties dialog of a placed object: children, lights, commands and burn state.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EChildActivator : public EEditorSeam {
public:
    EChildActivator() : EEditorSeam("EChildActivator") {}
    void UpdatePreview();
};
