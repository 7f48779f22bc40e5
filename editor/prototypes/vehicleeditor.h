#pragma once
// The editor of a vehicle prototype's wheels, doors and superstructures.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EVehicleEditor : public EEditorSeam {
public:
    EVehicleEditor() : EEditorSeam("EVehicleEditor") {}
    void UpdatePreview();
};
