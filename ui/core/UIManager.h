#pragma once
// The one object that owns the user interface: the root container into which dialogs
// and pages are attached, the screen's root transform, and the references to the
// elements the pointer and the keyboard work with. It creates elements by class name
// through the factory registry and deletes them.
// For now only creating, deleting, attaching, removing and broadcasting are here; the
// frame update, cursor, focus routing, tooltip and start-up come with the UI manager's
// own work.

class UIBase;
class UIContainer;
class UIElement;
class UIEvent;
class UITransform;

class UIManager {
public:
    static UIManager* GetInstance() { return s_instance; }
    static UIManager* CreateInstance();
    static void DestroyInstance();

    UIManager();
    // Deletes the root container and with it every element still attached.
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // A new element of the class (name without regard to case), not attached anywhere;
    // null (with "?UIManager::CreateElement(): Could not create '%s'" unless quiet) when
    // no factory makes a UI object of that name.
    UIBase* CreateElement(const char* className, bool quiet = false);
    // Forgets every reference to the element, then deletes it. Null is accepted.
    void DestroyElement(UIBase* element);
    // Attaches at the head (front-most) or the tail (rear-most) of the root.
    void AddRootElement(UIElement* element);
    void AppendRootElement(UIElement* element);
    // Unlinks the element from its parent and hides what it draws.
    void RemoveElement(UIElement* element);
    // The root's OnEvent: attached dialogs and pages, front-most first.
    bool BroadcastEvent(UIEvent* event);
    // A UI action from the UI's action context (focus actions and the rest).
    void HandleAction(int actionId, float value);

    UIContainer* GetRoot() const { return mRoot; }
    const UITransform& GetRootTransform() const;
    UIElement* GetFocusElement() const { return mFocus; }
    void SetFocusElement(UIElement* element) { mFocus = element; }
    UIElement* GetHoverElement() const { return mHover; }
    void SetHoverElement(UIElement* element) { mHover = element; }
    void GetLastPointerPosition(float& x, float& y) const { x = mLastPointerX, y = mLastPointerY; }

private:
    void Attach(UIElement* element, bool atHead);

    UITransform* mRootTransform = nullptr;
    UIContainer* mRoot = nullptr;
    UIElement* mHover = nullptr;
    UIElement* mFocus = nullptr;
    UIElement* mPreviousPage = nullptr;
    UIElement* mCapture = nullptr;
    UIElement* mUnderPointer = nullptr;
    float mLastPointerX = -1.0f, mLastPointerY = -1.0f;
    inline static UIManager* s_instance = nullptr;
};
