#pragma once
// The mouse cursor the UI manager owns: shown while dialogs or pages are attached, updated
// once per frame, asked for the pointer position. The software cursor draws an image at
// the position the input manager's mouse reports; the hardware cursor is the system's own,
// loaded from ".cur" files, and reads the pointer from the system.

#include "re_dodeziz/string.h"

#include <map>

class Bitmap;
struct VisCursor_t;

class UIMouseCursor {
public:
    UIMouseCursor() = default;
    virtual bool OnShow() = 0;
    virtual bool OnHide() = 0;
    virtual ~UIMouseCursor() = default;
    UIMouseCursor(const UIMouseCursor&) = delete;
    UIMouseCursor& operator=(const UIMouseCursor&) = delete;
    virtual bool IsSoftware() = 0;
    virtual bool Initialize() {
        mVisible = OnShow();
        return true;
    }
    virtual void Shutdown() {}
    virtual void SetMarkerHidden(bool hidden) = 0;
    // Pixels.
    virtual void SetPosition(int x, int y) = 0;
    virtual void GetPosition(int& x, int& y) = 0;
    // The position in the window's own pixels: on a scaled window finer than the
    // interface's pixels, so that what lies under the pointer in the world is picked
    // where the pointer's tip really is.
    virtual void GetWindowPosition(int& x, int& y);
    virtual void Update() = 0;
    virtual bool SetImage(const BLWString& name, int hotspotX, int hotspotY) = 0;
    virtual void LockPosition() = 0;
    virtual void UnlockPosition() = 0;
    virtual void SetButtonHint(int, int) {}
    virtual void SetShiftHint(bool) {}
    virtual void SetHintsEnabled(bool) {}
    virtual void SetAutoHide(bool) {}
    // The system cursor that is set (hardware cursor only).
    virtual VisCursor_t* GetCursorHandle() { return nullptr; }
    // The image name last given to SetImage (the start image before that).
    virtual BLWString GetImageName() const = 0;

    void Show() {
        if (!mVisible) mVisible = OnShow();
    }
    void Hide() {
        if (mVisible) mVisible = !OnHide();
    }
    bool IsVisible() const { return mVisible; }

private:
    bool mVisible = false;
};

// Draws an image at the position the mouse device reports, with a marker image that may
// stand in for it, hints that show which mouse button an action expects, a Shift hint that
// fades, and hiding after 3 s without movement.
class UISoftwareCursor : public UIMouseCursor {
public:
    static constexpr const char16_t* kDefaultImage = u"base:gui/Icons/cursor/cursor_default01.dds";
    static constexpr const char16_t* kMarkerImage = u"base:gui/Icons/cursor/missing.dds";
    static constexpr int kDrawOrder = -39998;
    static constexpr int kMarkerDrawOrder = -39999;
    // Left, both, right and Shift hints.
    static constexpr int kHintDrawOrders[4] = {-39997, -39996, -39995, -39994};
    static constexpr float kAutoHideSeconds = 3.0f;

    ~UISoftwareCursor() override;
    bool OnShow() override;
    bool OnHide() override;
    bool IsSoftware() override { return true; }
    // The pointer in the middle of the screen; false when a hint image is missing.
    bool Initialize() override;
    void Shutdown() override;
    void SetMarkerHidden(bool hidden) override;
    void SetPosition(int x, int y) override {
        mX = x;
        mY = y;
    }
    void GetPosition(int& x, int& y) override {
        x = mX;
        y = mY;
    }
    void Update() override;
    // False when the same image is shown already.
    bool SetImage(const BLWString& name, int hotspotX, int hotspotY) override;
    void LockPosition() override { mFrozen = true; }
    void UnlockPosition() override { mFrozen = false; }
    // 0 none, 1 left, 2 both, 3 right; fades in (or, to 0, out) over 0.25 s.
    void SetButtonHint(int mode, int value) override;
    void SetShiftHint(bool on) override;
    void SetHintsEnabled(bool on) override { mHintsEnabled = on; }
    void SetAutoHide(bool on) override;

    bool IsFrozen() const { return mFrozen; }
    BLWString GetImageName() const override { return mImageName; }
    Bitmap* GetImage() const { return mImage; }
    Bitmap* GetMarker() const { return mMarker; }
    // 0 left, 1 both, 2 right, 3 Shift.
    Bitmap* GetHint(int index) const { return mHints[index]; }
    int GetButtonHintMode() const { return mHintMode; }
    // The Shift hint's place relative to the pointer for the hotspot of the image.
    static void GetShiftHintOffset(int hotspotX, int hotspotY, int& dx, int& dy);

private:
    // Loads the main image once; false without it.
    bool LoadImage();
    bool LoadMarker();
    void ReleaseImage();

    int mX = 0, mY = 0;
    BLWString mImageName = kDefaultImage;
    Bitmap* mImage = nullptr;
    Bitmap* mMarker = nullptr;
    Bitmap* mHints[4] = {};
    bool mImageLoaded = false;
    bool mMarkerLoaded = false;
    int mHotspotX = 0, mHotspotY = 0;
    bool mMarkerHidden = true;
    bool mFrozen = false;
    bool mAutoHide = false;
    int mLastX = 0, mLastY = 0;
    float mIdleTime = 0.0f;
    bool mShiftFadingIn = false, mShiftFadingOut = false;
    float mShiftTimer = 0.0f;
    float mHintFade = 0.0f;
    int mHintMode = 0;
    bool mHintsEnabled = false;
};

// The system's cursor, loaded from the ".cur" twin of each image name, with hint images
// beside the pointer. The cursor is set again every 50 frames because other code (or the
// window system) may change it.
class UIHardwareCursor : public UIMouseCursor {
public:
    static constexpr const char* kDefaultCursorFile = "../media/gui/icons/cursor/default.cur";
    // First, second and third hint, then the Shift hint.
    static constexpr const char16_t* kHintImages[4] = {
        u"base:gui/Icons/cursor/cur_mouse01.dds", u"base:gui/Icons/cursor/cur_mouse03.dds",
        u"base:gui/Icons/cursor/cur_mouse02.dds", u"base:gui/Icons/cursor/cur_maus_shift.dds"};
    static constexpr int kHintDrawOrder = -30990;
    static constexpr int kShiftDrawOrder = -39994;
    static constexpr int kRefreshFrames = 50;

    ~UIHardwareCursor() override;
    // Raises the display counter while the mouse device exists.
    bool OnShow() override;
    bool OnHide() override;
    bool IsSoftware() override { return false; }
    // False when a hint image is missing.
    bool Initialize() override;
    // Destroys every loaded cursor.
    void Shutdown() override;
    void SetMarkerHidden(bool) override {}
    // Interface pixels (the system's window pixels through the window scale).
    void SetPosition(int x, int y) override;
    void GetPosition(int& x, int& y) override;
    void GetWindowPosition(int& x, int& y) override;
    void Update() override;
    // "base:<path>.dds" is loaded as "../media/<path>.cur", each file once; a file that
    // cannot be loaded gives the default cursor. Always true.
    bool SetImage(const BLWString& name, int hotspotX, int hotspotY) override;
    void LockPosition() override;
    void UnlockPosition() override { mLocked = false; }
    // 0 none, else the hint image of that number fades in over 0.25 s beside the pointer.
    void SetButtonHint(int mode, int value) override;
    void SetShiftHint(bool on) override;
    void SetHintsEnabled(bool on) override { mHintsEnabled = on; }
    VisCursor_t* GetCursorHandle() override { return mCurrent; }
    BLWString GetImageName() const override { return mImageName; }

    VisCursor_t* GetDefaultCursor() const { return mDefault; }
    int GetLoadedCount() const { return int(mLoaded.size()); }
    int GetHotspotX() const { return mHotspotX; }
    int GetHotspotY() const { return mHotspotY; }
    bool IsLocked() const { return mLocked; }
    Bitmap* GetHint(int index) const { return mHints[index]; }
    int GetButtonHintMode() const { return mHintMode; }
    float GetHintAlpha() const { return mHintAlpha; }
    // The Shift hint's corner for a pointer: beside it, kept clear of the screen's edges.
    static void GetShiftHintPosition(int x, int y, int& left, int& top);

private:
    struct NoCase {
        bool operator()(const BLString& a, const BLString& b) const { return a.Compare(b.GetText()) < 0; }
    };
    void DestroyCursors();

    BLWString mImageName;
    VisCursor_t* mCurrent = nullptr;
    VisCursor_t* mDefault = nullptr;
    bool mDefaultTried = false;
    // Files that failed stay listed (as null) so that they are not read again.
    std::map<BLString, VisCursor_t*, NoCase> mLoaded;
    int mHotspotX = 0, mHotspotY = 0;
    bool mLocked = false;
    int mLockedX = 0, mLockedY = 0;
    int mRefreshCountdown = 0;
    bool mShiftFadingIn = false, mShiftFadingOut = false;
    float mShiftTimer = 0.0f;
    int mHintMode = 0;
    bool mHintsEnabled = false;
    float mHintAlpha = -8.0f;
    float mHintFadeSpeed = 0.0f;
    int mHintValue = -1;
    Bitmap* mHints[4] = {};
};
