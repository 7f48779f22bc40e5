#pragma once
// Replaces the prototypes a loaded map names but the modification lacks.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EReplacePrototypeDialog : public EEditorSeam {
public:
    EReplacePrototypeDialog() : EEditorSeam("EReplacePrototypeDialog") {}
};
