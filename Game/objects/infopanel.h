#pragma once
// The interface's unit information panel as the game objects reach it. The interface
// installs the panel's operations while the panel exists (owner marks who did); without
// them the objects' calls do nothing.

#include <functional>

class EGenericObject;

struct EInfoPanelHooks {
    const void* owner = nullptr;
    // The object the panel shows, null for none.
    std::function<EGenericObject*()> shownObject;
    // Shows the object (null: clears the panel); force refreshes what is shown.
    std::function<void(EGenericObject*, bool)> setSelection;
};

EInfoPanelHooks& GetInfoPanelHooks();
// Clears the panel when it shows the object (a vehicle that exploded or became a wreck;
// forced for an object that goes).
void ClearInfoPanelFor(const EGenericObject* object, bool force = false);
// Shows the object again, forced, when the panel shows it (its state changed).
void RefreshInfoPanelFor(EGenericObject* object);
