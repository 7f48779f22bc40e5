#pragma once
// The editor of a prototype's physics bodies and their shapes.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EPrototype;
class EPrototypeChild;

class EPhysicsEditor : public EEditorSeam {
public:
    EPhysicsEditor() : EEditorSeam("EPhysicsEditor") {}
    // The prototype object editor's door: the prototype (and the house child, or null)
    // to edit, then the window.
    void Open(EPrototype* prototype, EPrototypeChild* houseChild) {
        mPrototype = prototype;
        mHouseChild = houseChild;
        Note("Open");
    }
    void Show(bool on) { Note(on ? "Show" : "Hide"); }
    EPrototype* GetPrototype() const { return mPrototype; }
    EPrototypeChild* GetHouseChild() const { return mHouseChild; }
    void UpdatePreview();

private:
    EPrototype* mPrototype = nullptr;
    EPrototypeChild* mHouseChild = nullptr;
};
