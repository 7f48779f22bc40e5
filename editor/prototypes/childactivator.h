#pragma once
// The object properties dialog of a placed object: children, lights, commands and burn state.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

class EChildActivator : public EEditorSeam {
public:
    EChildActivator() : EEditorSeam("EChildActivator") {}
    void UpdatePreview();
    // Shows the dialog for the object (the first selected one).
    void Show(class EGenericObject* object) {
        mObject = object;
        mShown = true;
        Note("Show");
    }
    bool IsShown() const { return mShown; }
    EGenericObject* GetObject() const { return mObject; }

private:
    EGenericObject* mObject = nullptr;
    bool mShown = false;
};
