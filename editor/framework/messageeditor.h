#pragma once
// The map's message pools.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EMessageEditor : public EEditorSeam {
public:
    EMessageEditor() : EEditorSeam("EMessageEditor") {}
};
