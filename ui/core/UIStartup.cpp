/*
 * Builds and tears down the UI's shared objects and defines the console variables they go with.
 * StartUI makes the dispatcher first, then registers the factories, then sets up the context, the
 * manager and the overlay list; each object that already exists is kept. StopUI undoes this with
 * the dispatcher last. In between, UpdateUI runs once per frame, and a change of hud_visible
 * reaches the overlay list through a callback.
 */
#include "ui/core/UIStartup.h"

#include "re_dodeziz/factory.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"
#include "ui/core/ActionDispatcher.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIOverlayList.h"
#include "ui/core/UIStyleSheet.h"
#include "ui/elements/UIBox.h"
#include "ui/elements/UIMultiImage.h"
#include "ui/elements/UIRenderView.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/video/UIStaticVideo.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UISlider.h"
#include "ui/widgets/UITextEdit.h"

#include <initializer_list>

namespace {

UIContext* g_uiContext = nullptr;

bool OnHudVisibleChanged(BLVariable* variable, bool before, const BLWString&) {
    // The call made with before set is passed over; the other one reads the variable's value and
    // applies it.
    if (before) return true;
    // Without a list there is nothing to switch. A new list starts hidden, which agrees with the
    // variable's default of false.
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
// Exists for its side effect: the comma expression makes both calls during static initialisation.
// It must stay below the variables, since objects in one file are initialised in order of
// definition.
[[maybe_unused]] const bool kStartupSwitchesTyped =
    (SetVariableTyped(ui_tooltips), SetVariableTyped(ui_novideostream), true);

// The framework's element factories, in their registration order.
void RegisterFactories() {
    // The factories are function statics, built on the first call and kept until the program ends,
    // so the pointers given to the registry outlive StopUI. A later StartUI registers the same
    // objects again.
    static BLFactoryT<UIDefine> define("UIDefine");
    static BLFactoryT<UIStyleSheet> styleSheet("UIStyleSheet");
    static BLFactoryT<UIBox> box("UIBox");
    static BLFactoryT<UIStaticBitmap> staticBitmap("UIStaticBitmap");
    static BLFactoryT<UIStaticText> staticText("UIStaticText");
    static BLFactoryT<UIStaticVideo> staticVideo("UIStaticVideo");
    static BLFactoryT<UIRenderView> renderView("UIRenderView");
    static BLFactoryT<UIButton> button("UIButton");
    static BLFactoryT<UIToggleButton> toggleButton("UIToggleButton");
    static BLFactoryT<UIDualButton> dualButton("UIDualButton");
    static BLFactoryT<UISlider> slider("UISlider");
    static BLFactoryT<UITextEdit> textEdit("UITextEdit");
    static BLFactoryT<UIMultiImage> multiImage("UIMultiImage");
    static BLFactoryT<UIMultiImageContents> contents("UIMultiImageContents");
    static BLFactoryT<UIMultiImageCenterBitmap> centerBitmap("UIMultiImageCenterBitmap");
    static BLFactoryT<UIMultiImageBitmap> part("UIMultiImageBitmap");
    static BLFactoryT<UIBitmapAnim> anim("UIBitmapAnim");
    for (BLFactory* factory : std::initializer_list<BLFactory*>{
             &define, &styleSheet, &box, &staticBitmap, &staticText, &staticVideo, &renderView, &button,
             &toggleButton, &dualButton, &slider, &textEdit, &multiImage, &contents, &centerBitmap, &part,
             &anim})
        GetFactoryRegistry().Register(factory);
}

} // namespace

ActionContext* GetUIContext() {
    return g_uiContext;
}

bool StartUI() {
    ActionDispatcher* dispatcher = ActionDispatcher::GetInstance();
    // Init runs just for a dispatcher created here; one that exists is left as it is.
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
    // Init hides the list, so an existing one is not passed through it and keeps its visibility.
    if (!UIOverlayList::GetInstance()) UIOverlayList::CreateInstance()->Init();
    return true;
}

void StopUI() {
    UIManager::DestroyInstance();
    UIOverlayList::DestroyInstance();
    if (g_uiContext) {
        g_uiContext->Shutdown();
        delete g_uiContext;
        // Reset so that GetUIContext answers null from here on, a second StopUI skips this block
        // and StartUI builds a new context.
        g_uiContext = nullptr;
    }
    ActionDispatcher::DestroyInstance();
}

bool UpdateUI() {
    if (UIManager* manager = UIManager::GetInstance()) manager->Update();
    if (UIOverlayList* list = UIOverlayList::GetInstance()) list->Update();
    return true;
}
