#pragma once
// Routes numbered UI actions to whichever part of the program handles input now: a
// table of actions (id, name, callback) and of named contexts, at most one of them
// active. Activating a context makes its binding context the input manager's current
// one, so that the bindings made for it take effect.

#include "re_dodeziz/maptree.h"
#include "re_dodeziz/string.h"
#include "ui/input/InputManager.h"

class ActionContext {
public:
    // Registers itself with the dispatcher, which must exist.
    ActionContext(const char* name, const char* inputContext);
    // Unregisters itself.
    virtual ~ActionContext();
    ActionContext(const ActionContext&) = delete;
    ActionContext& operator=(const ActionContext&) = delete;

    virtual void Execute(int actionId, float value) = 0;
    // Sets the input manager's current binding context to this context's.
    virtual void Activate();
    virtual void Deactivate() {}

    bool Init() { return true; }
    void Shutdown() {}
    const BLString& GetName() const { return mName; }
    const BLString& GetInputContext() const { return mInputContext; }
    bool IsActive() const { return mActive; }

private:
    friend class ActionDispatcher;
    BLString mName;
    BLString mInputContext;
    bool mActive = false;
};

// The UI's context: binding context "ui"; every action goes to the UI manager.
class UIContext : public ActionContext {
public:
    UIContext() : ActionContext("UIContext", "ui") {}
    void Execute(int actionId, float value) override;
};

class ActionDispatcher {
public:
    enum { kNextControl = 4000, kClickControl = 4001, kPrevControl = 4002 };

    static ActionDispatcher* GetInstance() { return s_instance; }
    static ActionDispatcher* CreateInstance();
    static void DestroyInstance();

    ActionDispatcher() = default;
    ~ActionDispatcher();
    ActionDispatcher(const ActionDispatcher&) = delete;
    ActionDispatcher& operator=(const ActionDispatcher&) = delete;

    void Init() {}
    void Add(int id, const char* name, InputActionCallback callback);
    void Execute(int id, float value);
    void RegisterContext(ActionContext* context);
    void UnregisterContext(ActionContext* context);
    void ActivateContext(ActionContext* context);
    void DeactivateContext(ActionContext* context);
    ActionContext* GetActiveContext() const { return mActive; }
    // Deletes the actions and forgets the contexts (the active one stays).
    void Clear();
    // Every action becomes an input action of the same name.
    void RegisterInputActions();
    // next_control, prev_control and click_control: each executes its own id.
    void RegisterUIActions();
    bool HasAction(int id) const { return mActions.Find(id) != nullptr; }
    int GetActionCount() const { return mActions.GetCount(); }
    int GetContextCount() const { return mContexts.GetCount(); }

private:
    struct Action {
        int id;
        BLString name;
        InputActionCallback callback;
    };
    BLMapTree<int, Action*> mActions;
    BLMapTree<BLString, ActionContext*> mContexts;
    ActionContext* mActive = nullptr;
    inline static ActionDispatcher* s_instance = nullptr;
};
