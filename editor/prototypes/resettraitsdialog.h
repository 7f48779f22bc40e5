#pragma once
// Resets chosen traits of the selected objects to their prototypes' values.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EResetTraitsDialog : public EEditorSeam {
public:
    EResetTraitsDialog() : EEditorSeam("EResetTraitsDialog") {}
};
