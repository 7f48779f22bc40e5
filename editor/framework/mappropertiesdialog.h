#pragma once
// The map's properties: boundaries, start camera, time, atmosphere and entries.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EMapPropertiesDialog : public EEditorSeam {
public:
    EMapPropertiesDialog() : EEditorSeam("EMapPropertiesDialog") {}
    void Activate();
    void Deactivate();
    // A new map: the lists of the media and modification folders are read again.
    void FillGradientLists() { Note("FillGradientLists"); }
};
