#pragma once
// One image stretched over the element's rectangle. The image is made from a name (and
// then released by the element) or handed over by the caller (and left to it).

#include "ui/core/UIColor.h"
#include "ui/core/UIElement.h"

class Bitmap;

class UIStaticBitmap : public UIElement {
public:
    ~UIStaticBitmap() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    const char* GetClassName() const override { return "UIStaticBitmap"; }
    bool SetDefaults() override;
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override;
    void Hide() override;
    void Show() override;

    // The same name (any case) keeps the image; another releases an owned one first.
    // False (with "!UIStaticBitmap::SetBitmap: failed to load '%S'") when the image
    // cannot be made; no image remains then. applySize gives the image the display size
    // (image width, image height).
    bool SetBitmap(const BLWString& name, bool applySize);
    bool SetImage(const BLWString& name, bool applySize) { return SetBitmap(name, applySize); }
    // Shows the caller's bitmap; the element never releases it.
    void SetBitmapObject(Bitmap* bitmap, bool applySize);
    Bitmap* GetBitmap() const { return mImage; }
    bool OwnsImage() const { return mOwnsImage; }

    void SetImageColor(const UIColor& colour) { mImageColour = colour; }
    const UIColor& GetImageColor() const { return mImageColour; }
    void SetImageWidth(float w);
    void SetImageHeight(float h);
    float GetImageWidth() const { return mImageWidth; }
    float GetImageHeight() const { return mImageHeight; }
    void SetImageRenderFlag(bool on);
    void SetImageOption(bool on) { SetImageRenderFlag(on); }
    bool IsFullSize() const { return mFullSize; }
    void SetFullSize(bool on) { mFullSize = on; }
    void SetSnapToPixels(bool on) { mSnap = on; }
    bool GetSnapToPixels() const { return mSnap; }
    bool GetUseClipping() const { return mUseClipping; }

protected:
    void DropImage();
    void ApplyDisplaySize();

    bool mOwnsImage = false;
    Bitmap* mImage = nullptr;
    UIColor mImageColour;
    bool mFullSize = false;
    float mImageWidth = -1.0f, mImageHeight = -1.0f;
    bool mSnap = false;
    bool mUseClipping = true;
};
