#pragma once
// The dialog that creates a new modification.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class ENewModDialog : public EEditorSeam {
public:
    ENewModDialog() : EEditorSeam("ENewModDialog") {}
};
