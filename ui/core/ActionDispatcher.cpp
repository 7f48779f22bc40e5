/*
 * Carries a UI action from the input manager to the active context. RegisterUIActions fills the
 * action table, then RegisterInputActions hands its names and callbacks to the input manager; when
 * one fires, the callback calls Execute with its own id, and Execute passes id and value to the
 * active context, which for UIContext means the UI manager. Contexts enter and leave their table
 * as they are constructed and destroyed, so the dispatcher owns its actions but not its contexts.
 */
#include "ui/core/ActionDispatcher.h"

#include "re_dodeziz/console/console.h"
#include "ui/core/UIManager.h"

// --- ActionContext ---

ActionContext::ActionContext(const char* name, const char* inputContext)
    : mName(name ? name : ""), mInputContext(inputContext ? inputContext : "") {
    if (ActionDispatcher* dispatcher = ActionDispatcher::GetInstance()) dispatcher->RegisterContext(this);
}

ActionContext::~ActionContext() {
    if (ActionDispatcher* dispatcher = ActionDispatcher::GetInstance()) dispatcher->UnregisterContext(this);
}

void ActionContext::Activate() {
    if (InputManager* input = InputManager::GetInstance()) input->SetCurrentContext(mInputContext);
}

void UIContext::Execute(int actionId, float value) {
    if (UIManager* manager = UIManager::GetInstance()) manager->HandleAction(actionId, value);
}

// --- ActionDispatcher ---

ActionDispatcher* ActionDispatcher::CreateInstance() {
    if (!s_instance) s_instance = new ActionDispatcher();
    return s_instance;
}

void ActionDispatcher::DestroyInstance() {
    ActionDispatcher* dispatcher = s_instance;
    if (dispatcher) dispatcher->Clear();
    // Contexts destroyed after this find no dispatcher and skip unregistering.
    s_instance = nullptr;
    delete dispatcher;
}

ActionDispatcher::~ActionDispatcher() {
    Clear();
    if (s_instance == this) s_instance = nullptr;
}

void ActionDispatcher::Add(int id, const char* name, InputActionCallback callback) {
    if (!callback) return;
    // The first registration of an id wins: a repeat is reported and its name and callback are
    // dropped.
    if (auto* node = mActions.Find(id)) {
        ConPrintAndLog("!ActionDispatcher::Add(): Action ID %d(\"%s\") already registered as \"%s\"", id,
                       name ? name : "", node->value->name.GetText());
        return;
    }
    mActions.Insert(id, new Action{id, BLString(name ? name : ""), callback});
    ConDebugLog("ActionDispatcher: action %s(%d) registered", name ? name : "", id);
}

void ActionDispatcher::Execute(int id, float value) {
    // The table only vouches for the id. The stored callback is not run here, since the UI
    // callbacks below themselves call Execute and would recurse.
    if (!mActions.Find(id)) {
        ConPrintAndLog("?ActionDispatcher::Execute(): unknown action %d", id);
        return;
    }
    // With no active context the action is dropped without a report.
    if (mActive) mActive->Execute(id, value);
}

void ActionDispatcher::RegisterContext(ActionContext* context) {
    if (!context) return;
    if (mContexts.Find(context->mName)) {
        ConPrintAndLog("!ActionDispatcher::RegisterContext(): context \"%s\" already registered",
                       context->mName.GetText());
        return;
    }
    mContexts.Insert(context->mName, context);
    ConDebugPrintAndLog("ActionDispatcher: context \"%s\" registered", context->mName.GetText());
}

void ActionDispatcher::UnregisterContext(ActionContext* context) {
    if (!context) return;
    auto* node = mContexts.Find(context->mName);
    if (!node) {
        ConPrintAndLog("?ActionDispatcher::UnregisterContext(): unknown context \"%s\"",
                       context->mName.GetText());
        return;
    }
    if (context == mActive || context->mActive) {
        // When the destructor leads here, this runs the base class's Deactivate, because the
        // derived part is already gone.
        context->Deactivate();
        context->mActive = false;
        if (context == mActive) mActive = nullptr;
    }
    mContexts.RemoveNode(node);
    ConDebugPrintAndLog("ActionDispatcher: context \"%s\" unregistered", context->mName.GetText());
}

void ActionDispatcher::ActivateContext(ActionContext* context) {
    if (!context) return;
    // The old context is switched off completely before the new one is switched on. Activating the
    // context that is already active therefore runs its Deactivate and then its Activate.
    if (mActive) {
        mActive->Deactivate();
        mActive->mActive = false;
        mActive = nullptr;
    }
    mActive = context;
    context->mActive = true;
    context->Activate();
}

void ActionDispatcher::DeactivateContext(ActionContext* context) {
    if (!context) return;
    // The hook runs even for a context that is not active; the active pointer is dropped only if
    // it is this one.
    context->Deactivate();
    context->mActive = false;
    if (context == mActive) mActive = nullptr;
}

void ActionDispatcher::Clear() {
    // The map holds bare pointers, so the actions must be deleted before the map forgets them.
    for (auto* node = mActions.First(); node; node = mActions.Next(node)) delete node->value;
    mActions.Clear();
    mContexts.Clear();
}

void ActionDispatcher::RegisterInputActions() {
    InputManager* input = InputManager::GetInstance();
    if (!input) return;
    // Only actions in the table at this moment are passed on, so the Add calls must come first.
    for (auto* node = mActions.First(); node; node = mActions.Next(node))
        input->AddAction(node->value->name.GetText(), node->value->callback);
}

namespace {

void NextControl(float value) {
    if (ActionDispatcher* d = ActionDispatcher::GetInstance())
        d->Execute(ActionDispatcher::kNextControl, value);
}
void PrevControl(float value) {
    if (ActionDispatcher* d = ActionDispatcher::GetInstance())
        d->Execute(ActionDispatcher::kPrevControl, value);
}
void ClickControl(float value) {
    if (ActionDispatcher* d = ActionDispatcher::GetInstance())
        d->Execute(ActionDispatcher::kClickControl, value);
}

} // namespace

void ActionDispatcher::RegisterUIActions() {
    Add(kNextControl, "next_control", NextControl);
    Add(kPrevControl, "prev_control", PrevControl);
    Add(kClickControl, "click_control", ClickControl);
}
