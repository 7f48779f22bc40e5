#pragma once
// The traits editors of placed persons, vehicles and objects.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EObjectTraitsEditors : public EEditorSeam {
public:
    EObjectTraitsEditors() : EEditorSeam("EObjectTraitsEditors") {}
};
