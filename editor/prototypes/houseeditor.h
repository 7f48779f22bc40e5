#pragma once
// The editor of an open house's parts: ceiling, walls, doors and jump pad.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EPrototype;

class EHouseEditor : public EEditorSeam {
public:
    EHouseEditor() : EEditorSeam("EHouseEditor") {}
    // The prototype object editor's door: the prototype to edit, then the window.
    void SetPrototype(EPrototype* prototype) {
        mPrototype = prototype;
        Note("SetPrototype");
    }
    void Show(bool on) { Note(on ? "Show" : "Hide"); }
    EPrototype* GetPrototype() const { return mPrototype; }
    void UpdatePreview();
    // A new map: the lists of the media and modification folders are read again.
    void FillLists() { Note("FillLists"); }

private:
    EPrototype* mPrototype = nullptr;
};
