#pragma once
// The desktop: the root window of the toolkit. It covers the screen and holds every
// top-level window; it keeps the focus, the hover, the mouse capture, the open pop-up and
// the modal windows, and turns each frame's mouse and keyboard state into input events.
// What reaches no window goes to the desktop itself, which tells its listener (the editor,
// which uses the bare desktop as its 3-D view).
//
// Every element that is hidden or deleted is forgotten: no reference to it is kept, also
// in the middle of a dispatch (a listener may delete the window whose event it handles).

#include "editor/xgui/XElement.h"
#include "editor/xgui/XPaint.h"

#include <cstdint>
#include <memory>
#include <vector>

class XMenu;

class XDesktop : public XWindow {
public:
    static constexpr int kFontCount = 3;
    static constexpr uint32_t kDoubleClickTime = 500;

    // Covers the screen; the focus is the desktop itself.
    XDesktop();
    ~XDesktop() override;

    // Whether the one desktop exists.
    static bool Exists();

    void SetVisible(bool visible) override;
    // The children, then the open pop-up and its open submenus on top.
    void Draw() override;
    // Input that reached the bare desktop becomes a notification to the listener.
    bool OnInput(const XEvent* event) override;
    // The pop-ups first, then the top modal window (which takes every point), then the
    // children.
    XElement* HitTest(float x, float y) override;
    void Update() override;
    XElement* AddChild(XElement* element) override;
    void RemoveChild(XElement* element) override;

    // Event 19 to the listener; its answer.
    virtual bool Tick();
    virtual void Redraw() { Draw(); }
    // One pass of dispatch, and further passes while keyboard events wait.
    virtual void DispatchInput();
    virtual void SetPopup(XElement* popup);
    virtual void ClosePopup(XElement* popup);
    virtual XElement* GetPopup() const { return mPopup; }
    // The child in the highest occupied slot.
    virtual XElement* GetTopWindow() const;
    virtual void SetBackground(const char* fileName);
    virtual void SetCapture(XElement* element) { mCapture = element; }
    virtual void ReleaseCapture() { mCapture = nullptr; }
    virtual void SetFocus(XElement* element);
    // Focuses the element and brings its top-level window to the front.
    virtual void Activate(XElement* element);
    // Drops every reference to the element; a focus it held moves on.
    virtual void Forget(XElement* element);
    // Forget, for an element being deleted: also in the middle of a dispatch.
    void ForgetDeleted(XElement* element);
    virtual void AddModal(XWindow* window);
    // A press and a release of the left button at (x, y) in the next two passes.
    virtual void SimulateClick(int x, int y);
    virtual void SaveFocus() { mSavedFocus = mFocus; }
    virtual XElement* GetSavedFocus() const { return mSavedFocus; }
    virtual void ClearSavedFocus() { mSavedFocus = nullptr; }

    XElement* GetFocus() const { return mFocus; }
    XElement* GetPreviousFocus() const { return mPrevFocus; }
    XElement* GetHover() const { return mHover; }
    XElement* GetCapture() const { return mCapture; }
    XElement* GetTopModal() const { return mModals.empty() ? nullptr : mModals.back(); }
    int GetModalCount() const { return int(mModals.size()); }
    uint32_t GetShownTime() const { return mShownTime; }
    XBitmap* GetBackground() const { return mBackground.get(); }
    // Fonts 0 to 2; null outside that range.
    XFont* GetFont(int index);

private:
    // One pass; true when another should run at once.
    bool DispatchPass(bool firstOfFrame);
    // With a modal window open, to it alone; else to the focused top-level window, the
    // menu bar, and for Ctrl and Alt chords to every shown top-level window.
    void OfferHotkey(int code);
    // The direct child of the desktop that holds the element, or null.
    XElement* TopLevelOf(XElement* element) const;
    // Sends an input to the dispatch target unless it was forgotten meanwhile.
    bool SendToTarget(int type, float a, float b);
    static XMenu* AsMenu(XElement* element);

    int mLastX = 0, mLastY = 0;
    int mLastWheel = 0;
    int mLastClickX = 0, mLastClickY = 0;
    uint32_t mLastClickTime = 0;
    XElement* mHover = nullptr;
    XElement* mFocus = nullptr;
    XElement* mPrevFocus = nullptr;
    XElement* mCapture = nullptr;
    std::vector<XElement*> mModals;
    bool mLastButtons[3] = {};
    XFont mFonts[kFontCount];
    std::unique_ptr<XBitmap> mBackground;
    XElement* mPopup = nullptr;
    bool mBareButtons[3] = {};
    uint32_t mShownTime = 0;
    int mSynthStep = 0, mSynthX = 0, mSynthY = 0;
    XElement* mSavedFocus = nullptr;
    int mPendingKey = 0;
    // A letter key whose press moved the focus (a question answered by its key, a
    // requester opened): its character belongs to the press, not to the new focus.
    int mFocusMovingKey = 0;
    // The shift, control and alt keys (codes 64 to 69, a bit each) as the queued key
    // events left them, and which of them such an event has told of since the queue was
    // last empty: a frame's events are dispatched after the frame read them all, when the
    // keyboard already shows the keys as they are at its end.
    int mQueuedModifierKeys = 0, mQueuedModifierSeen = 0;
    XElement* mLastClickTarget = nullptr;
    // The element the running pass sends pointer input to.
    XElement* mTarget = nullptr;
};

extern XDesktop* g_pXDesktop;
