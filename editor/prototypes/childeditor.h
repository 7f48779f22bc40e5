#pragma once
// The prototype's child editor: places, turns and copies the children of a prototype in its preview.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EPrototype;

class EChildEditor : public EEditorSeam {
public:
    EChildEditor() : EEditorSeam("EChildEditor") {}
    // The prototype object editor's door: the prototype to edit, then the window.
    void SetPrototype(EPrototype* prototype) {
        mPrototype = prototype;
        Note("SetPrototype");
    }
    void Show(bool on) { Note(on ? "Show" : "Hide"); }
    EPrototype* GetPrototype() const { return mPrototype; }
    void UpdatePreview();

private:
    EPrototype* mPrototype = nullptr;
};
