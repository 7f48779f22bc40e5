/*
 * Implements two mouse pointers: one drawn as a bitmap at the mouse device's position, one that
 * drives the system's cursor. Both go through the base class's Show and Hide, which call OnShow
 * and OnHide and keep the visible state from their results. SetButtonHint and SetShiftHint only
 * record a target and start a fade; the per-frame Update advances the fades and moves the images.
 * Both share the image loading, the release and the Shift hint's fade, while their button hints
 * fade by different rules.
 */
#include "ui/cursor/UIMouseCursor.h"

#include "platform/engine/vcursor.h"
#include "platform/os/keys.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "ui/BitmapManager.h"
#include "ui/TimeManager.h"
#include "ui/core/UIScreen.h"
#include "ui/input/InputDevices.h"
#include "ui/input/InputManager.h"

#include <algorithm>

namespace {

// Left, both, right and Shift, so button mode m uses index m - 1. Only the software cursor reads
// this list: inside UIHardwareCursor the same name finds that class's own array.
const char16_t* const kHintImages[4] = {
    u"base:gui/Icons/cursor/cur_mouse-left.dds",
    u"base:gui/Icons/cursor/cur_maus_all.dds",
    u"base:gui/Icons/cursor/cur_mouse-right.dds",
    u"base:gui/Icons/cursor/cur_maus_shift.dds",
};

Bitmap* LoadCursorImage(const BLWString& name) {
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    Bitmap* image = bitmaps ? bitmaps->GetBitmap(name, 1, 2) : nullptr;
    if (!image) ConPrintAndLog("?Could not find software mouse cursor image '%s'", name.ToNarrow().GetText());
    // A window of another size than the interface's canvas draws the pointer scaled: with
    // the image repeating, its right and bottom edges would pick up its left and top ones.
    if (image) image->SetFlag80(true);
    return image;
}

// The Shift hint of both cursors: hidden at once while Shift is held, else placed at
// (left, top) and faded in or out over 0.5 s.
void StepShiftHint(Bitmap* shift, bool& fadingIn, bool& fadingOut, float& timer, float left, float top) {
    // The timer counts down from 0.5, so the factor 2 maps it to the range 0 to 1: with 0.25 s
    // left either fade stands at 0.5. Holding Shift zeroes the timer but keeps the flags; the
    // first step after its release then ends the fade and the hint stays hidden.
    if (!shift) return;
    if (!shift->IsVisible() && !fadingIn && !fadingOut) return;
    if (os::IsKeyDown(os::VK_SHIFT)) {
        shift->SetVisible(false);
        timer = 0.0f;
        return;
    }
    shift->SetPosition(left, top);
    if (!fadingIn && !fadingOut) return;
    timer -= GetFrameTime();
    if (timer <= 0.0f) {
        if (fadingOut) {
            shift->SetVisible(false);
            timer = 0.0f;
        }
        if (fadingIn) shift->SetTransparency(2, 1.0f);
        fadingIn = fadingOut = false;
        return;
    }
    shift->SetTransparency(2, fadingIn ? 1.0f - 2.0f * timer : 2.0f * timer);
    shift->SetVisible(true);
}

// Takes the pointer by reference and nulls it, so a second call does nothing. Without a bitmap
// manager the pointer is only dropped.
void Release(Bitmap*& image) {
    if (!image) return;
    image->SetVisible(false);
    if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(image);
    image = nullptr;
}

} // namespace

UISoftwareCursor::~UISoftwareCursor() {
    ReleaseImage();
    Release(mMarker);
    for (Bitmap*& hint : mHints) Release(hint);
}

void UISoftwareCursor::ReleaseImage() {
    Release(mImage);
    mImageLoaded = false;
}

bool UISoftwareCursor::LoadImage() {
    if (mImageLoaded) return mImage != nullptr;
    // Set before the attempt, so that a missing file is looked up and reported once and not on
    // each call. ReleaseImage clears it again.
    mImageLoaded = true;
    mImage = LoadCursorImage(mImageName);
    if (!mImage) return false;
    mImage->SetTransparency(2, 1.0f);
    mImage->SetDrawOrder(kDrawOrder);
    mImage->SetPosition(float(mX - mHotspotX), float(mY - mHotspotY));
    mImage->SetVisible(IsVisible() && mMarkerHidden);
    return true;
}

bool UISoftwareCursor::LoadMarker() {
    if (!mMarkerLoaded) {
        mMarkerLoaded = true;
        mMarker = LoadCursorImage(kMarkerImage);
    }
    if (!mMarker) return false;
    float x = float(mX - mHotspotX), y = float(mY - mHotspotY);
    // The marker stands in for the image and so takes over its actual place; the computed one
    // serves only when there is no image.
    if (mImage) mImage->GetPosition(x, y);
    mMarker->SetTransparency(2, 1.0f);
    mMarker->SetDrawOrder(kMarkerDrawOrder);
    mMarker->SetPosition(x, y);
    mMarker->SetVisible(false);
    return true;
}

bool UISoftwareCursor::Initialize() {
    // The position comes first because LoadImage places the bitmap from it. On a 1024 x 768 screen
    // the pointer starts at (512, 384).
    mX = int(ui::GetScreenWidth()) / 2;
    mY = int(ui::GetScreenHeight()) / 2;
    LoadImage();
    if (mMarker) mMarker->SetVisible(false);
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        if (!mHints[i]) mHints[i] = LoadCursorImage(kHintImages[i]);
        if (!mHints[i]) all = false;
    }
    // Leaves before the base class shows the cursor. The hints that did load are kept, so another
    // call tries only the missing ones.
    if (!all) return false;
    for (int i = 0; i < 4; ++i) {
        mHints[i]->SetVisible(false);
        mHints[i]->SetDrawOrder(kHintDrawOrders[i]);
        mHints[i]->SetTransparency(2, 0.0f);
    }
    return UIMouseCursor::Initialize();
}

void UISoftwareCursor::Shutdown() {
    ReleaseImage();
    if (mMarker) mMarker->SetVisible(false);
}

bool UISoftwareCursor::OnShow() {
    const bool image = LoadImage();
    LoadMarker();
    // False keeps the cursor marked as not visible, so the next Show tries again.
    if (!image) return false;
    mImage->SetVisible(true);
    if (mMarker) mMarker->SetVisible(false);
    return true;
}

bool UISoftwareCursor::OnHide() {
    if (!mImage) return true;
    mImage->SetVisible(false);
    if (mMarker) mMarker->SetVisible(false);
    for (int i = 0; i < 3; ++i)
        if (mHints[i]) mHints[i]->SetVisible(false);
    return true;
}

void UISoftwareCursor::SetMarkerHidden(bool hidden) {
    mMarkerHidden = hidden;
    if (!mMarker) return;
    // Update moves the marker only while it is not hidden, so its position may be old and is taken
    // from the image here.
    if (!hidden && mImage) {
        float x, y;
        mImage->GetPosition(x, y);
        mMarker->SetPosition(x, y);
    }
    mMarker->SetVisible(IsVisible() && !hidden);
}

// The same name with its image loaded changes nothing, not even the hotspot. Otherwise name and
// hotspot are stored before LoadImage, which reads both. True means the image was exchanged, even
// if the new one could not be loaded.
bool UISoftwareCursor::SetImage(const BLWString& name, int hotspotX, int hotspotY) {
    if (mImage && mImageName.Compare(name.GetText()) == 0) return false;
    ReleaseImage();
    mImageName = name;
    mHotspotX = hotspotX;
    mHotspotY = hotspotY;
    LoadImage();
    return true;
}

// Restarts the idle count from the current position, so time spent still before the call does not
// count towards hiding.
void UISoftwareCursor::SetAutoHide(bool on) {
    mAutoHide = on;
    mLastX = mX;
    mLastY = mY;
    mIdleTime = 0.0f;
}

void UISoftwareCursor::SetShiftHint(bool on) {
    if (on) {
        mShiftFadingIn = true;
        mShiftTimer = 0.5f;
    } else {
        mShiftFadingOut = true;
        mShiftTimer = 0.0f;
    }
}

void UISoftwareCursor::SetButtonHint(int mode, int) {
    if (!mHintsEnabled || mode == mHintMode) return;
    // The fade restarts only when hints appear or vanish. Changing from left to right swaps the
    // images at the strength already reached. For mode 0 the last image stays visible so that
    // Update can fade it out.
    if (mHintMode == 0 || mode == 0) mHintFade = 0.0f;
    if (mode >= 1 && mode <= 3)
        for (int i = 0; i < 3; ++i)
            if (mHints[i]) mHints[i]->SetVisible(i == mode - 1);
    mHintMode = mode;
    SetShiftHint(false);
}

// Maps a hotspot to an offset from the pointer image's top left corner; a hotspot not in the table
// gives (0, 0). For hotspot (1, 2) the offset is (16, 16), so with the pointer at (100, 100)
// Update puts the hint at (115, 114).
void UISoftwareCursor::GetShiftHintOffset(int hotspotX, int hotspotY, int& dx, int& dy) {
    struct Row {
        int hx, hy, dx, dy;
    };
    static const Row rows[] = {{1, 2, 16, 16},     {3, 24, 16, -16}, {2, 12, 28, 0},  {22, 2, -25, 16},
                               {20, 22, -25, -16}, {25, 13, -30, 0}, {13, 2, -2, 27}, {13, 29, -2, -20}};
    dx = dy = 0;
    for (const Row& r : rows)
        if (r.hx == hotspotX && r.hy == hotspotY) dx = r.dx, dy = r.dy;
}

void UIMouseCursor::GetWindowPosition(int& x, int& y) {
    GetPosition(x, y);
    x = ui::InterfaceToWindow(x);
    y = ui::InterfaceToWindow(y);
}

void UISoftwareCursor::Update() {
    InputManager* input = InputManager::GetInstance();
    MouseDevice* mouse = input ? input->GetMouse() : nullptr;
    // While frozen the position is not read from the device, so a value given to SetPosition
    // stays; otherwise the next Update overwrites it. The fades stand still too.
    if (mFrozen || !mouse || !mImage) return;
    mX = mouse->GetX();
    mY = mouse->GetY();
    // Must run before the visibility test below, because movement has to bring back a cursor that
    // is hidden.
    if (mAutoHide) {
        if (mX != mLastX || mY != mLastY) {
            Show();
            mIdleTime = 0.0f;
        } else if (IsVisible()) {
            mIdleTime += GetFrameTime();
            if (mIdleTime >= kAutoHideSeconds) Hide();
        }
        mLastX = mX;
        mLastY = mY;
    }
    if (!IsVisible()) return;
    const float left = float(mX - mHotspotX), top = float(mY - mHotspotY);
    mImage->SetPosition(left, top);
    if (mMarker && !mMarkerHidden) mMarker->SetPosition(left, top);
    if (mHintsEnabled) {
        // The fade time stops at 0.25 s and times 4 gives the strength: after 0.125 s it is 0.5.
        // With mode 0 the same value is subtracted from 1.
        mHintFade = std::min(0.25f, mHintFade + GetFrameTime());
        const float a = std::min(mHintFade * 4.0f, 1.0f);
        for (int i = 0; i < 3; ++i)
            if (mHints[i]) mHints[i]->SetTransparency(2, mHintMode != 0 ? a : 1.0f - a);
        if (mHints[0]) mHints[0]->SetPosition(left + 15.0f, top);
        if (mHints[1]) mHints[1]->SetPosition(left + 10.0f, top - 20.0f);
        if (mHints[2]) mHints[2]->SetPosition(left + 30.0f, top);
    }
    int dx, dy;
    GetShiftHintOffset(mHotspotX, mHotspotY, dx, dy);
    StepShiftHint(mHints[3], mShiftFadingIn, mShiftFadingOut, mShiftTimer, float(mX + dx - mHotspotX),
                  float(mY + dy - mHotspotY));
}

// ---- hardware cursor ----

UIHardwareCursor::~UIHardwareCursor() {
    DestroyCursors();
    for (Bitmap*& hint : mHints) Release(hint);
}

// The map owns the cursors, with null entries for files that failed. mCurrent and mDefault only
// point at its entries and must be cleared with it.
void UIHardwareCursor::DestroyCursors() {
    for (auto& [file, cursor] : mLoaded)
        if (cursor) VCursor::DestroyCursor(cursor);
    mLoaded.clear();
    mCurrent = mDefault = nullptr;
}

void UIHardwareCursor::Shutdown() {
    DestroyCursors();
}

bool UIHardwareCursor::Initialize() {
    // Shows the cursor before the hints are loaded, so unlike the software cursor it appears even
    // if a hint is missing.
    UIMouseCursor::Initialize();
    bool all = true;
    for (int i = 0; i < 4; ++i) {
        if (!mHints[i]) mHints[i] = LoadCursorImage(kHintImages[i]);
        if (!mHints[i]) all = false;
    }
    if (!all) return false;
    for (int i = 0; i < 4; ++i) {
        mHints[i]->SetVisible(false);
        mHints[i]->SetDrawOrder(i < 3 ? kHintDrawOrder : kShiftDrawOrder);
        mHints[i]->SetTransparency(2, 0.0f);
    }
    return true;
}

bool UIHardwareCursor::OnShow() {
    InputManager* input = InputManager::GetInstance();
    MouseDevice* mouse = input ? input->GetMouse() : nullptr;
    if (!mouse) return false;
    mouse->ResetAndClear();
    // The pointer counts as shown from a display count of 0 upwards. The limit of 10 tries keeps
    // the loop from running forever if the count does not follow.
    for (int i = 0; i < 10 && VCursor::GetDisplayCount() < 0; ++i) VCursor::ShowCursor(true);
    return true;
}

bool UIHardwareCursor::OnHide() {
    for (Bitmap* hint : mHints)
        if (hint) hint->SetVisible(false);
    mHintAlpha = 0.0f;
    mHintFadeSpeed = 0.0f;
    // Back to no hint, so that asking for the same mode after the next Show is not dismissed as
    // unchanged.
    mHintMode = 0;
    mHintValue = 0;
    InputManager* input = InputManager::GetInstance();
    if (MouseDevice* mouse = input ? input->GetMouse() : nullptr) {
        mouse->ResetAndClear();
        for (int i = 0; i < 10 && VCursor::GetDisplayCount() >= 0; ++i) VCursor::ShowCursor(false);
    }
    return true;
}

void UIHardwareCursor::GetPosition(int& x, int& y) {
    if (mLocked) {
        x = mLockedX;
        y = mLockedY;
        return;
    }
    x = y = 0;
    VCursor::GetPosition(x, y);
    // The system's pointer is in window pixels, the interface's in its canvas's.
    x = ui::WindowToInterface(x);
    y = ui::WindowToInterface(y);
}

// Unlocked, the system's position is returned as it is, since a detour through interface pixels
// would round it. The locked position is stored in interface pixels and has to be converted.
void UIHardwareCursor::GetWindowPosition(int& x, int& y) {
    if (mLocked) {
        UIMouseCursor::GetWindowPosition(x, y);
        return;
    }
    x = y = 0;
    VCursor::GetPosition(x, y);
}

void UIHardwareCursor::SetPosition(int x, int y) {
    VCursor::SetPosition(ui::InterfaceToWindow(x), ui::InterfaceToWindow(y));
}

void UIHardwareCursor::LockPosition() {
    // Read before the flag is set: once locked, GetPosition returns the stored values. Locking
    // twice therefore keeps the first place.
    GetPosition(mLockedX, mLockedY);
    mLocked = true;
}

bool UIHardwareCursor::SetImage(const BLWString& name, int hotspotX, int hotspotY) {
    BLString file = name.ToNarrow();
    const int length = file.GetLength();
    // Left(length - 3) keeps the dot: "base:gui/a.dds" becomes "base:gui/a.cur" here and
    // "../media/gui/a.cur" on the next line.
    if (length >= 4 && file.Right(4).Compare(".dds") == 0) file = file.Left(length - 3) + BLString("cur");
    if (file.StartsWith("base:")) file = BLString("../media/") + file.Mid(5);
    VisCursor_t* cursor = nullptr;
    if (auto it = mLoaded.find(file); it != mLoaded.end())
        cursor = it->second;
    else
        cursor = mLoaded[file] = VCursor::LoadFromFile(os::NarrowToUtf8(file.View()));
    // The default cursor is itself loaded through here, when there is no default yet; if that
    // fails, the current cursor stays. The name and hotspot below are stored whichever cursor was
    // chosen.
    if (!cursor) cursor = mDefault;
    if (cursor && cursor != mCurrent) {
        mCurrent = cursor;
        VCursor::SetCursor(cursor);
    }
    mImageName = name;
    mHotspotX = hotspotX;
    mHotspotY = hotspotY;
    return true;
}

void UIHardwareCursor::SetShiftHint(bool on) {
    if (on) {
        mShiftFadingIn = true;
        mShiftTimer = 0.5f;
    } else {
        mShiftFadingOut = true;
        mShiftTimer = 0.0f;
    }
}

void UIHardwareCursor::SetButtonHint(int mode, int value) {
    if (!mHintsEnabled) return;
    if (mode == mHintMode && (mode == 0 || value == mHintValue)) return;
    mHintValue = value;
    // A speed of -4 or 4 per second crosses the range 0 to 1 in 0.25 s. For mode 0 the image is
    // left visible to fade out.
    mHintFadeSpeed = -4.0f;
    if (mode != 0) {
        int x, y;
        GetPosition(x, y);
        for (int i = 0; i < 3; ++i)
            if (mHints[i]) mHints[i]->SetVisible(i == mode - 1);
        if (mode >= 1 && mode <= 3 && mHints[mode - 1])
            mHints[mode - 1]->SetPosition(float(x + 20), float(y + 20));
        mHintFadeSpeed = 4.0f;
    }
    mHintMode = mode;
    SetShiftHint(false);
}

// The lower limit is applied last and wins if the screen is too small for both. On a 1024 x 768
// screen a pointer at (0, 0) gives (24, 24), one at (500, 300) gives (472, 282) and one at (1020,
// 760) gives (944, 708).
void UIHardwareCursor::GetShiftHintPosition(int x, int y, int& left, int& top) {
    auto clamp = [](int v, int lower, int upper) {
        v = std::min(v, upper);
        return v < lower + 1 ? lower : v;
    };
    left = clamp(x, 52, int(ui::GetScreenWidth()) - 52) - 28;
    top = clamp(y, 42, int(ui::GetScreenHeight()) - 42) - 18;
}

void UIHardwareCursor::Update() {
    // The countdown starts at 0, so the first Update already loads the default cursor and sets the
    // current one.
    if (--mRefreshCountdown < 1) {
        if (!mDefaultTried) {
            mDefaultTried = true;
            SetImage(BLWString(kDefaultCursorFile), 0, 0);
            // The lookup works because SetImage leaves this path unchanged: it has neither the
            // "base:" prefix nor the ".dds" ending.
            if (auto it = mLoaded.find(kDefaultCursorFile); it != mLoaded.end()) mDefault = it->second;
        }
        if (IsVisible())
            for (int i = 0; i < 10 && VCursor::GetDisplayCount() < 0; ++i) VCursor::ShowCursor(true);
        // Other code or the window system may have changed the cursor meanwhile.
        if (mCurrent) VCursor::SetCursor(mCurrent);
        mRefreshCountdown = kRefreshFrames;
    }
    if (mHintsEnabled && mHintFadeSpeed != 0.0f) {
        const float before = mHintAlpha;
        mHintAlpha += GetFrameTime() * mHintFadeSpeed;
        if (mHintFadeSpeed < 0.0f && mHintAlpha <= 0.0f) {
            // Parking the value at -8 delays the next hint: at 4 per second it takes 2 s to reach
            // 0 and another 0.25 s to reach 1. After OnHide it starts from 0, without that delay.
            mHintAlpha = -8.0f;
            mHintFadeSpeed = 0.0f;
        } else if (mHintFadeSpeed > 0.0f && mHintAlpha >= 1.0f) {
            mHintAlpha = 1.0f;
            mHintFadeSpeed = 0.0f;
        }
        const float a = std::clamp(mHintAlpha, 0.0f, 1.0f);
        for (int i = 0; i < 3; ++i)
            if (mHints[i]) mHints[i]->SetTransparency(2, i == 0 ? 0.8f * a : a);
        // True in the one frame where the hint starts to show. The pointer may have moved during
        // the delay, so the hint is placed again; after that it stays where it is.
        if (before <= 0.0f && mHintAlpha > 0.0f && mHintMode >= 1 && mHintMode <= 3 &&
            mHints[mHintMode - 1]) {
            int x, y;
            GetPosition(x, y);
            mHints[mHintMode - 1]->SetPosition(float(x + 20), float(y + 20));
        }
    }
    int x, y;
    GetPosition(x, y);
    int left, top;
    GetShiftHintPosition(x, y, left, top);
    StepShiftHint(mHints[3], mShiftFadingIn, mShiftFadingOut, mShiftTimer, float(left), float(top));
}
