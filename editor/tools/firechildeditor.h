#pragma once
// The editor of a prototype's fire children, their effects and soot patches.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EPrototype;

class EFireChildEditor : public EEditorSeam {
public:
    EFireChildEditor() : EEditorSeam("EFireChildEditor") {}
    // The prototype object editor's door: the prototype to edit, then the window.
    void SetPrototype(EPrototype* prototype) {
        mPrototype = prototype;
        Note("SetPrototype");
    }
    void Show(bool on) { Note(on ? "Show" : "Hide"); }
    EPrototype* GetPrototype() const { return mPrototype; }
    void UpdatePreview();
    // A new map: the lists of the media and modification folders are read again.
    void FillFileLists() { Note("FillFileLists"); }

private:
    EPrototype* mPrototype = nullptr;
};
