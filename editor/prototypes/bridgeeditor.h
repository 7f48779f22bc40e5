#pragma once
// The editor of a prototype's bridge box.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EPrototype;

class EBridgeEditor : public EEditorSeam {
public:
    EBridgeEditor() : EEditorSeam("EBridgeEditor") {}
    // The prototype object editor's door: the prototype to edit, then the window.
    void Open(EPrototype* prototype) {
        mPrototype = prototype;
        Note("Open");
    }
    void Show(bool on) { Note(on ? "Show" : "Hide"); }
    EPrototype* GetPrototype() const { return mPrototype; }
    void UpdatePreview();

private:
    EPrototype* mPrototype = nullptr;
};
