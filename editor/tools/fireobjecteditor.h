#pragma once
// The editor of one placed fire object: radii, material and effects.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EFireObjectEditor : public EEditorSeam {
public:
    EFireObjectEditor() : EEditorSeam("EFireObjectEditor") {}
};
