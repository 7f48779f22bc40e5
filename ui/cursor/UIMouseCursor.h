#pragma once
// The mouse cursor the UI manager owns: shown while dialogs or pages are attached, updated
// once per frame, asked for the pointer position. The software cursor draws an image at
// the position the input manager's mouse reports.

#include "re_dodeziz/string.h"

class Bitmap;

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
    virtual void Update() = 0;
    virtual bool SetImage(const BLWString& name, int hotspotX, int hotspotY) = 0;
    virtual void LockPosition() = 0;
    virtual void UnlockPosition() = 0;
    virtual void SetButtonHint(int, int) {}
    virtual void SetShiftHint(bool) {}
    virtual void SetHintsEnabled(bool) {}
    virtual void SetAutoHide(bool) {}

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

// The image follows the mouse device's pointer. Button and Shift hints, the marker and
// hiding after a while without movement come with the rest of the cursor.
class UISoftwareCursor : public UIMouseCursor {
public:
    static constexpr const char16_t* kDefaultImage = u"base:gui/Icons/cursor/cursor_default01.dds";
    static constexpr int kDrawOrder = -39998;

    ~UISoftwareCursor() override;
    bool OnShow() override;
    bool OnHide() override;
    bool IsSoftware() override { return true; }
    bool Initialize() override;
    void Shutdown() override;
    void SetMarkerHidden(bool hidden) override { mMarkerHidden = hidden; }
    void SetPosition(int x, int y) override {
        mX = x;
        mY = y;
    }
    void GetPosition(int& x, int& y) override {
        x = mX;
        y = mY;
    }
    void Update() override;
    bool SetImage(const BLWString& name, int hotspotX, int hotspotY) override;
    void LockPosition() override { mFrozen = true; }
    void UnlockPosition() override { mFrozen = false; }

    bool IsFrozen() const { return mFrozen; }
    Bitmap* GetImage() const { return mImage; }

private:
    // Loads the main image once; false without it.
    bool LoadImage();
    void ReleaseImage();

    int mX = 0, mY = 0;
    BLWString mImageName = kDefaultImage;
    Bitmap* mImage = nullptr;
    bool mImageLoaded = false;
    int mHotspotX = 0, mHotspotY = 0;
    bool mMarkerHidden = true;
    bool mFrozen = false;
};
