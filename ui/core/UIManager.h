#pragma once
// The one object that owns the user interface: the root container into which dialogs
// and pages are attached, the screen's root transform, and the references to the
// elements the pointer and the keyboard work with. It creates elements by class name
// through the factory registry and deletes them.
// Pointer, keyboard and focus routing and the tooltip are still to come (their steps in
// the frame update do nothing yet).

class ActionContext;
class UIBase;
class UIContainer;
class UIMouseCursor;
class UIPage;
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

    // Makes the cursor (hardware or software by "ui_hardwarecursor"), shows it while
    // something is attached, and makes the UI's action context the active one (the one
    // active before is kept for Shutdown).
    void Initialize();
    // Detaches every root element (front-most first), removes the cursor, activates the
    // given context (or the kept one), sets the input mode 0 and releases every key.
    void Shutdown(ActionContext* context = nullptr);
    bool IsInitialized() const { return mInitialised; }
    // Once per frame: the tree's update, its render from draw order -30000, the cursor.
    void Update();
    void HandleAction(int actionId, float value);
    UIMouseCursor* GetCursor() const { return mCursor; }
    ActionContext* GetSavedContext() const { return mSavedContext; }
    void UpdateCursorVisibility();
    // The cursor's position in virtual units; 0, 0 without a cursor.
    void GetPointerPosition(float& x, float& y) const;
    void ResetPointerPosition() { mLastPointerX = mLastPointerY = -1.0f; }

    // Pixels and virtual 1024 x 768 units through the view resolution.
    static float ScreenToUIX(float x);
    static float ScreenToUIY(float y);
    static float UIToScreenX(float x);
    static float UIToScreenY(float y);

    UIContainer* GetRoot() const { return mRoot; }
    const UITransform& GetRootTransform() const;
    UIElement* GetFocusElement() const { return mFocus; }
    // Drops the focus.
    void ClearFocus() { mFocus = nullptr; }
    // The page attached last at the root, and the one current before it.
    UIPage* GetCurrentPage() const { return mCurrentPage; }
    UIPage* GetPreviousPage() const { return mPreviousPage; }
    void SetFocusElement(UIElement* element) { mFocus = element; }
    UIElement* GetHoverElement() const { return mHover; }
    void SetHoverElement(UIElement* element) { mHover = element; }
    // The element the last hit test found under the pointer.
    UIElement* GetElementUnderPointer() const { return mUnderPointer; }
    void GetLastPointerPosition(float& x, float& y) const { x = mLastPointerX, y = mLastPointerY; }

private:
    void Attach(UIElement* element, bool atHead);
    void ProcessPointer();
    void ProcessKeyboard();
    void UpdateTooltip();

    bool mInitialised = false;
    ActionContext* mSavedContext = nullptr;
    UIMouseCursor* mCursor = nullptr;

    UITransform* mRootTransform = nullptr;
    UIContainer* mRoot = nullptr;
    UIElement* mHover = nullptr;
    UIElement* mFocus = nullptr;
    UIPage* mPreviousPage = nullptr;
    UIPage* mCurrentPage = nullptr;
    UIElement* mCapture = nullptr;
    UIElement* mUnderPointer = nullptr;
    float mLastPointerX = -1.0f, mLastPointerY = -1.0f;
    inline static UIManager* s_instance = nullptr;
};
