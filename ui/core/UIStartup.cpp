#include "ui/core/UIStartup.h"

#include "re_dodeziz/factory.h"
#include "re_dodeziz/variable.h"
#include "ui/core/ActionDispatcher.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIOverlayList.h"

namespace {

UIContext* g_uiContext = nullptr;

bool OnHudVisibleChanged(BLVariable* variable, bool before, const BLWString&) {
    if (before) return true;
    if (UIOverlayList* list = UIOverlayList::GetInstance()) {
        if (variable->GetBool())
            list->ShowAll();
        else
            list->HideAll();
    }
    return true;
}

BLVariable ui_tooltips("ui_tooltips", true, BLVariable::kPersistent);
BLVariable ui_tooltipfadetime("ui_tooltipfadetime", 0.8f);
BLVariable hud_visible("hud_visible", false, 0, OnHudVisibleChanged);
BLVariable ui_novideostream("ui_novideostream", false, BLVariable::kPersistent);

// The framework's element factories, in their registration order; each class adds its
// row when it exists.
void RegisterFactories() {
    static BLFactoryT<UIDefine> define("UIDefine");
    for (BLFactory* factory : {static_cast<BLFactory*>(&define)}) GetFactoryRegistry().Register(factory);
}

} // namespace

ActionContext* GetUIContext() {
    return g_uiContext;
}

bool StartUI() {
    ActionDispatcher* dispatcher = ActionDispatcher::GetInstance();
    if (!dispatcher) {
        dispatcher = ActionDispatcher::CreateInstance();
        dispatcher->Init();
    }
    RegisterFactories();
    if (!g_uiContext) {
        g_uiContext = new UIContext();
        if (!g_uiContext->Init()) return false;
    }
    if (!UIManager::GetInstance()) UIManager::CreateInstance();
    if (!UIOverlayList::GetInstance()) UIOverlayList::CreateInstance()->Init();
    return true;
}

void StopUI() {
    UIManager::DestroyInstance();
    UIOverlayList::DestroyInstance();
    if (g_uiContext) {
        g_uiContext->Shutdown();
        delete g_uiContext;
        g_uiContext = nullptr;
    }
    ActionDispatcher::DestroyInstance();
}

bool UpdateUI() {
    if (UIManager* manager = UIManager::GetInstance()) manager->Update();
    if (UIOverlayList* list = UIOverlayList::GetInstance()) list->Update();
    return true;
}
