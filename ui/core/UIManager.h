#pragma once
// The one object that owns the user interface: the root container into which dialogs
// and pages are attached, the screen's root transform, and the references to the
// elements the pointer and the keyboard work with. It creates elements by class name
// through the factory registry and deletes them.
// Each frame the pointer picks the focus element (a selectable) by hit-testing the tree
// and hovers sensitive areas, its buttons go to the focus, a capturing element takes the
// typed keys, the UI actions move and click the focus, and a tooltip follows the pointer.

#include "re_dodeziz/color.h"
#include "re_dodeziz/string.h"

class ActionContext;
class Bitmap;
class UIBase;
class UISelectable;
class UIContainer;
class UIDialog;
class UIMouseCursor;
class UIPage;
class UIElement;
class UIEvent;
class UITransform;
class VisMatrix3x3_cl;
class VisVector_cl;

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
    // A UI action: offered to the focus first; "next_control" (4000), "click_control"
    // (4001) and "prev_control" (4002) move and click the focus; any other is broadcast as
    // event 13.
    void HandleAction(int actionId, float value);
    // The keys' focus moves: through the enabled, shown selectables of the front-most
    // screen (the last root child that has any), ordered by selection priority, those
    // without one after them in layout order; selectables sharing a priority are one stop
    // (a button pair). Wraps at both ends. False when the screen has nothing to focus.
    bool MoveFocusByKey(bool forward);
    // The focus the keys moved to and would move from: the focus element when it is one
    // of the stops and the pointer has not chosen it since.
    UISelectable* GetKeyFocus() const;
    // The front-most modal dialog on the screen (attached, shown), or null: while there is
    // one, the keys and clicks meant for what lies behind it (the world, the panels'
    // shortcuts) are not given.
    UIDialog* GetModalDialog() const;
    // What Return presses: the keys' focus, else the default button of the modal dialog
    // in front, or without one of the front-most dialog that offers one; it becomes the
    // keys' focus. Null when there is nothing to press.
    UISelectable* TakeReturnTarget();
    // Escape for the modal dialog in front: its cancel button clicked. False (the key
    // left to the menus and the game) without a modal dialog or when it names none.
    bool EscapeModalDialog();
    UIMouseCursor* GetCursor() const { return mCursor; }
    ActionContext* GetSavedContext() const { return mSavedContext; }
    void UpdateCursorVisibility();
    // The cursor's position in virtual units; 0, 0 without a cursor.
    void GetPointerPosition(float& x, float& y) const;
    // The same in the 3-D view's pixels (the window's), at the window's own precision;
    // false, with -1, -1, when the pointer is out of the window.
    bool GetPointerViewPosition(float& x, float& y) const;
    void ResetPointerPosition() { mLastPointerX = mLastPointerY = -1.0f; }

    // Pixels and virtual 1024 x 768 units through the view resolution.
    static float ScreenToUIX(float x);
    static float ScreenToUIY(float y);
    static float UIToScreenX(float x);
    // A point in interface units as pixels of the 3-D view, which covers the whole window
    // (the interface's canvas is drawn scaled onto it): what a pick into the world takes.
    static float UIToViewX(float x);
    static float UIToViewY(float y);
    static float UIToScreenY(float y);
    // The UI's screen in pixels (the window the root covers).
    static float GetScreenWidth();
    static float GetScreenHeight();
    // UI units per normalised screen unit: a point at normalised (u, v), 0..1 across the
    // view, lies at (u * scale x, v * scale y) in UI coordinates.
    static float GetScreenScaleX();
    static float GetScreenScaleY();
    // Where a world point appears in a camera's picture: x runs from left (0) to right (1),
    // y from top (0) to bottom (1). The rotation's column 0 is the viewing direction, column
    // 1 points left and column 2 up; fields of view in degrees. False (x, y untouched) for
    // points less than 0.001 in front of the camera and for points outside the picture; a
    // point on its edge counts as inside.
    static bool ProjectToScreen(const VisVector_cl& point, const VisVector_cl& cameraPosition,
                                const VisMatrix3x3_cl& cameraRotation, float fovX, float fovY, float& x,
                                float& y);

    UIContainer* GetRoot() const { return mRoot; }
    const UITransform& GetRootTransform() const;
    UIElement* GetFocusElement() const { return mFocus; }
    // Unhighlights and drops the focus; the next update picks again.
    void ClearFocus();
    // The old focus is unhighlighted (a pressed one clicks), the new one highlighted and
    // hovered at its position.
    void SetFocus(UISelectable* selectable);
    // The focus from the selectable under a point (virtual units); outside the screen none.
    void PickElement(float x, float y);
    // The next (previous) selectable by priority, round to the lowest (highest).
    void FocusNext();
    void FocusPrev();
    void UpdateHover(float x, float y);
    void ClearHover();
    void OnPointerMoved();
    // In the tree under the root, with no hidden or faded-out element on the way up.
    bool IsShownOnScreen(const UIElement* element) const;
    // False while the window system has the pointer outside the window.
    bool IsPointerInWindow() const;
    // True (and remembered) when the cursor's pixel position changed since the last call.
    bool PointerMovedSinceLast();
    // Drops the focus and picks again at the pointer.
    void ResetPointerState();
    // Typed keys go to the element; its device's queue is emptied first.
    void CaptureKeyboard(UIElement* element);
    // Only by the element holding the capture.
    void ReleaseKeyboard(UIElement* element);
    bool IsKeyboardCaptured() const { return mKeyboardCaptured; }
    UIElement* GetCaptureElement() const { return mCapture; }
    // A selectable pressed with the left button tells the capture and the focus elements.
    void NotifyPress(UISelectable* pressed);
    // The pointer then gives the focus only to blinking or exempt general buttons.
    void RestrictToBlinkingButtons() { mRestricted = true; }
    void ClearRestriction() { mRestricted = false; }
    bool IsRestricted() const { return mRestricted; }

    // The tooltip's look; the background image is made from the name (none: no tooltip).
    void SetTooltipStyle(const BLWString& font, const BLColor& textColour, float textSize, float spacing,
                         float offsetX, float offsetY, const BLWString& background,
                         const BLColor& backgroundColour, float margin, float lineSpacing);
    // Fades towards the focus element's tooltip or the text link under the pointer and
    // draws the box next to the pointer (x, y virtual units), kept on the screen.
    void UpdateTooltip(float x, float y);
    // The style as last set (the background as its image and its alpha).
    const BLWString& GetTooltipFont() const { return mTooltip.font; }
    const BLColor& GetTooltipTextColour() const { return mTooltip.textColour; }
    float GetTooltipTextSize() const { return mTooltip.textSize; }
    float GetTooltipSpacing() const { return mTooltip.spacing; }
    float GetTooltipOffsetX() const { return mTooltip.offsetX; }
    float GetTooltipOffsetY() const { return mTooltip.offsetY; }
    float GetTooltipBackgroundAlpha() const { return mTooltip.backgroundAlpha; }
    float GetTooltipMargin() const { return mTooltip.margin; }
    float GetTooltipLineSpacing() const { return mTooltip.lineSpacing; }
    void ResetTooltipFade() { mTooltip.fade = 0.0f; }
    float GetTooltipFade() const { return mTooltip.fade; }
    // The text the tooltip box shows (looked up in the string table), empty while none is.
    const BLWString& GetTooltipText() const { return mTooltip.text; }
    Bitmap* GetTooltipBackground() const { return mTooltip.background; }
    // How often the box was measured for a new text.
    int GetTooltipMeasureCount() const { return mTooltip.measured; }
    // The page attached last at the root, and the one current before it.
    UIPage* GetCurrentPage() const { return mCurrentPage; }
    UIPage* GetPreviousPage() const { return mPreviousPage; }
    void SetFocusElement(UIElement* element) { mFocus = element; }
    UISelectable* GetFocusSelectable() const;
    UIElement* GetHoverElement() const { return mHover; }
    void SetHoverElement(UIElement* element) { mHover = element; }
    // The element the last hit test found under the pointer.
    UIElement* GetElementUnderPointer() const { return mUnderPointer; }
    void GetLastPointerPosition(float& x, float& y) const { x = mLastPointerX, y = mLastPointerY; }

private:
    void Attach(UIElement* element, bool atHead);
    struct Tooltip {
        BLWString font;
        float textSize = 0.0f, spacing = 0.0f, lineSpacing = 0.0f;
        BLColor textColour = BLColor::FromBytes(255, 255, 255, 255);
        float offsetX = 0.0f, offsetY = 0.0f;
        Bitmap* background = nullptr;
        float backgroundAlpha = 0.0f;
        float fade = 0.0f;
        float margin = 0.0f;
        BLWString text, shownText;
        bool wrapped = false;
        float boxWidth = 0.0f, boxHeight = 0.0f;
        int measured = 0;
    };

    void ProcessPointer();
    void ProcessKeyboard();
    void FinishFocusMove(UIElement* best);
    void ReleaseTooltip();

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
    // A first press right after start-up is no double click.
    float mLastLeftPress = -1e9f;
    bool mButtons[3] = {false, false, false}; // by device index: left, right, middle
    bool mKeyboardCaptured = false;
    bool mRestricted = false;
    int mPointerDecidesFocus = 1;
    Tooltip mTooltip;
    inline static UIManager* s_instance = nullptr;
};
