/*
 * Clears or shows again the panel's object through the installed hooks, but only while the panel
 * shows the object passed in; null objects and unset hooks end the call early.
 */
#include "Game/objects/infopanel.h"

EInfoPanelHooks& GetInfoPanelHooks() {
    static EInfoPanelHooks hooks;
    return hooks;
}

void ClearInfoPanelFor(const EGenericObject* object, bool force) {
    EInfoPanelHooks& hooks = GetInfoPanelHooks();
    if (!object || !hooks.shownObject || !hooks.setSelection) return;
    if (hooks.shownObject() == object) hooks.setSelection(nullptr, force);
}

void RefreshInfoPanelFor(EGenericObject* object) {
    EInfoPanelHooks& hooks = GetInfoPanelHooks();
    if (!object || !hooks.shownObject || !hooks.setSelection) return;
    if (hooks.shownObject() == object) hooks.setSelection(object, true);
}
