#pragma once
// Imports a base colour texture into the floor.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EImportTextureDialog : public EEditorSeam {
public:
    EImportTextureDialog() : EEditorSeam("EImportTextureDialog") {}
};
