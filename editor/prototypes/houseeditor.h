#pragma once
// The editor of an open house's parts: ceiling, walls, doors and jump pad.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EHouseEditor : public EEditorSeam {
public:
    EHouseEditor() : EEditorSeam("EHouseEditor") {}
    void UpdatePreview();
    // A new map: the lists of the media and modification folders are read again.
    void FillLists() { Note("FillLists"); }
};
