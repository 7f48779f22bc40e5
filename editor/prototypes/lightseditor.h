#pragma once
// The editor of a prototype's lights.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class ELightsEditor : public EEditorSeam {
public:
    ELightsEditor() : EEditorSeam("ELightsEditor") {}
    void UpdatePreview();
    // A new map: the lists of the media and modification folders are read again.
    void FillTextureLists() { Note("FillTextureLists"); }
};
