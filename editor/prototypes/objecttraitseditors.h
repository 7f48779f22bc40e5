#pragma once
// The traits editors of placed persons, vehicles and objects.
//
// So far it takes part in the editor's life (made and deleted with it, its mode entered
// and left); its dialog and the view's handling follow with its own work.

#include "editor/framework/editorseam.h"

#include "Game/objects/prototype.h"

class EObjectTraitsEditors : public EEditorSeam {
public:
    EObjectTraitsEditors() : EEditorSeam("EObjectTraitsEditors") {}
    // The dialog of the object's kind: vehicles, persons, or every other object.
    void Open(class EGenericObject* object, int classCode) {
        mObject = object;
        Note(classCode == EPrototype::kVehicle  ? "OpenVehicle"
             : classCode == EPrototype::kPerson ? "OpenPerson"
                                                : "OpenObject");
    }
    EGenericObject* GetObject() const { return mObject; }

private:
    EGenericObject* mObject = nullptr;
};
