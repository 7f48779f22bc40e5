#include "ui/cursor/UIMouseCursor.h"

#include "re_dodeziz/console/console.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIScreen.h"
#include "ui/input/InputDevices.h"

UISoftwareCursor::~UISoftwareCursor() {
    ReleaseImage();
}

void UISoftwareCursor::ReleaseImage() {
    if (mImage)
        if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(mImage);
    mImage = nullptr;
    mImageLoaded = false;
}

bool UISoftwareCursor::LoadImage() {
    if (mImageLoaded) return mImage != nullptr;
    mImageLoaded = true;
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    mImage = bitmaps ? bitmaps->GetBitmap(mImageName, 1, 2) : nullptr;
    if (!mImage) {
        ConPrintAndLog("?Could not find software mouse cursor image '%s'", mImageName.ToNarrow().GetText());
        return false;
    }
    mImage->SetTransparency(2, 1.0f);
    mImage->SetDrawOrder(kDrawOrder);
    mImage->SetPosition(float(mX - mHotspotX), float(mY - mHotspotY));
    mImage->SetVisible(IsVisible() && mMarkerHidden);
    return true;
}

bool UISoftwareCursor::Initialize() {
    mX = int(ui::GetScreenWidth()) / 2;
    mY = int(ui::GetScreenHeight()) / 2;
    LoadImage();
    return UIMouseCursor::Initialize();
}

void UISoftwareCursor::Shutdown() {
    ReleaseImage();
}

bool UISoftwareCursor::OnShow() {
    if (!LoadImage()) return false;
    mImage->SetVisible(true);
    return true;
}

bool UISoftwareCursor::OnHide() {
    if (mImage) mImage->SetVisible(false);
    return true;
}

bool UISoftwareCursor::SetImage(const BLWString& name, int hotspotX, int hotspotY) {
    if (mImage && mImageName.Compare(name.GetText()) == 0) return false;
    ReleaseImage();
    mImageName = name;
    mHotspotX = hotspotX;
    mHotspotY = hotspotY;
    LoadImage();
    return true;
}

void UISoftwareCursor::Update() {
    InputManager* input = InputManager::GetInstance();
    MouseDevice* mouse = input ? input->GetMouse() : nullptr;
    if (mFrozen || !mouse || !mImage) return;
    mX = mouse->GetX();
    mY = mouse->GetY();
    if (!IsVisible()) return;
    mImage->SetPosition(float(mX - mHotspotX), float(mY - mHotspotY));
}
