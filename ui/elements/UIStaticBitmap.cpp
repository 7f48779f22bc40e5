/*
 * Draws one bitmap over the element's rectangle and keeps track of whether the element must
 * release it. Attributes fill in the image, its display size and its drawing options, SetDefaults
 * then settles the sizes nobody gave, and Render draws the result. A size below 0 means not given,
 * for the element as for the image. The bitmap carries its own visible flag, so hiding the element
 * must also hide the bitmap.
 */
#include "ui/elements/UIStaticBitmap.h"

#include "platform/os/text.h"
#include "ui/BitmapManager.h"

#include <cstdlib>

namespace {

bool Is(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

float StaticBitmapToFloat(const char16_t* value) {
    return float(std::atof(BLWString(value ? value : u"").ToNarrow().GetText()));
}

} // namespace

UIStaticBitmap::~UIStaticBitmap() {
    DropImage();
}

// The bitmap is hidden first because a caller's bitmap lives on after the element lets go of it.
// Clearing the pointer makes a second call harmless.
void UIStaticBitmap::DropImage() {
    if (!mImage) return;
    mImage->SetVisible(false);
    if (mOwnsImage)
        if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(mImage);
    mImage = nullptr;
    mOwnsImage = false;
}

void UIStaticBitmap::ApplyDisplaySize() {
    if (mImage) mImage->SetDisplaySize(mImageWidth, mImageHeight);
}

bool UIStaticBitmap::SetBitmap(const BLWString& name, bool applySize) {
    // This early return leaves display size and ownership as they are, so a caller's bitmap of the
    // same name stays the caller's.
    if (mImage && os::wcsicmp(mImage->GetName().GetText(), name.GetText()) == 0) return true;
    DropImage();
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    Bitmap* image = bitmaps ? bitmaps->GetBitmap(name, 1, 2) : nullptr;
    if (!image) {
        Report("!UIStaticBitmap::SetBitmap: failed to load '%s'", name.ToNarrow().GetText());
        return false;
    }
    image->SetUnfiltered(false);
    mImage = image;
    mOwnsImage = true;
    if (applySize) ApplyDisplaySize();
    return true;
}

void UIStaticBitmap::SetBitmapObject(Bitmap* bitmap, bool applySize) {
    // Handing back the bitmap already shown must not reach DropImage, which would release an owned
    // one just before it is stored again. A null bitmap simply clears the image.
    if (bitmap == mImage) {
        if (applySize) ApplyDisplaySize();
        return;
    }
    DropImage();
    mImage = bitmap;
    mOwnsImage = false;
    if (applySize) ApplyDisplaySize();
}

void UIStaticBitmap::SetImageWidth(float w) {
    mImageWidth = w;
    ApplyDisplaySize();
}

void UIStaticBitmap::SetImageHeight(float h) {
    mImageHeight = h;
    ApplyDisplaySize();
}

void UIStaticBitmap::SetImageRenderFlag(bool on) {
    if (mImage) mImage->SetFlag80(on);
}

bool UIStaticBitmap::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    if (context.IsEmpty()) {
        const char16_t* v = value ? value : u"";
        if (Is(name, u"image")) {
            // Accepted even when the image is missing: the screen still builds.
            SetBitmap(BLWString(v), true);
            return true;
        }
        // The comma operator drops the parser's result, so the attribute counts as handled
        // whatever the colour text holds.
        if (Is(name, u"imagecolor")) return mImageColour.FromWideString(v), true;
        if (Is(name, u"fullsize")) return mFullSize = ParseBool(v), true;
        if (Is(name, u"imagewidth")) return mImageWidth = StaticBitmapToFloat(v), true;
        if (Is(name, u"imageheight")) return mImageHeight = StaticBitmapToFloat(v), true;
        if (Is(name, u"roundScreenCoordinates")) return mSnap = ParseBool(v), true;
        if (Is(name, u"useClipping")) return mUseClipping = ParseBool(v), true;
    }
    return UIElement::SetAttribute(context, name, value);
}

bool UIStaticBitmap::SetDefaults() {
    if (mImage) {
        float w, h;
        mImage->GetTextureSize(w, h);
        // With a 256 by 128 texture and just imagewidth 64 given, w becomes 64 and h stays 128;
        // they go to element sides still below 0.
        if (mImageWidth > 0.0f) w = mImageWidth;
        if (mImageHeight > 0.0f) h = mImageHeight;
        if (mTransform.width < 0.0f) SetWidth(w);
        if (mTransform.height < 0.0f) SetHeight(h);
        // Must follow the element's sizing, since an image size not given copies the element's.
        if (mImageWidth < 0.0f) mImageWidth = mTransform.width;
        if (mImageHeight < 0.0f) mImageHeight = mTransform.height;
        if (!mFullSize) ApplyDisplaySize();
    } else {
        if (mImageWidth < 0.0f) mImageWidth = mTransform.width;
        if (mImageHeight < 0.0f) mImageHeight = mTransform.height;
    }
    return UIElement::SetDefaults();
}

int UIStaticBitmap::Render(const UITransform& parent, int drawOrder) {
    if (mHidden || !mImage) return drawOrder;
    // Combining works on a copy, so the parent's transform does not pile up in mTransform from
    // frame to frame.
    UITransform t = mTransform;
    t.Combine(parent);
    if (!mUseClipping) t.SetWholeArea();
    t.DrawBitmap(mImage, 0.0f, 0.0f, mTransform.width, mTransform.height, mImageColour, mSnap);
    mImage->SetDrawOrder(drawOrder);
    return drawOrder + 1;
}

void UIStaticBitmap::HideRenderObjects() {
    if (mImage) mImage->SetVisible(false);
}

void UIStaticBitmap::Hide() {
    UIElement::Hide();
    if (mImage) mImage->SetVisible(false);
}

void UIStaticBitmap::Show() {
    UIElement::Show();
    if (mImage) mImage->SetVisible(true);
}
