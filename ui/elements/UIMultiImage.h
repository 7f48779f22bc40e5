#pragma once
// A resizable frame drawn from image parts: a top and a bottom row, a left and a right
// column, where "bone" parts keep their size and "flesh" parts share what is left by
// weight; plus a background and a contents box inset from the frame's edges. Windows and
// panels are framed this way. Also the bitmap animation: a static bitmap that plays a
// numbered sequence of images.

#include "ui/elements/UIBox.h"
#include "ui/elements/UIStaticBitmap.h"

#include <vector>

class UIMultiImageBitmap : public UIStaticBitmap {
public:
    enum { kFlesh = 0, kBone = 1 };
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    const char* GetClassName() const override { return "UIMultiImageBitmap"; }
    int GetKind() const { return mKind; }
    void SetKind(int kind) { mKind = kind; }
    // A flesh part's weight; negative values (and ones that are no finite number) become 0.
    float GetAmount() const { return mAmount; }

private:
    int mKind = -1;
    float mAmount = 100.0f;
};

// The four offsets of the background and of the contents.
struct UIInsets {
    float top, left, bottom, right;
    // "topOffset", "leftOffset", "bottomOffset", "rightOffset"; false for other names.
    bool Read(const char16_t* name, const char16_t* value);
};

class UIMultiImageCenterBitmap : public UIStaticBitmap {
public:
    static constexpr float kUnset = -1e12f;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    const char* GetClassName() const override { return "UIMultiImageCenterBitmap"; }
    static bool IsUnset(float v) { return v < -1e11f; }
    UIInsets insets{kUnset, kUnset, kUnset, kUnset};
};

class UIMultiImageContents : public UIBox {
public:
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    const char* GetClassName() const override { return "UIMultiImageContents"; }
    // The frame's size less the insets: the layout gives the contents exactly that.
    float GetInnerWidth() const { return mTransform.width; }
    float GetInnerHeight() const { return mTransform.height; }
    UIInsets insets{0, 0, 0, 0};
};

class UIMultiImage : public UIContainer {
public:
    enum Line { kTopRow, kBottomRow, kLeftColumn, kRightColumn, kLineCount };

    UIMultiImage() = default;

    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    bool AcceptSubElement(UIParseContext& context) override;
    bool ProcessSubElement(UIParseContext& context, const BLXmlElement* node) override;
    const char* GetClassName() const override { return "UIMultiImage"; }
    bool SetDefaults() override;

    // Lays the frame out at least w by h (never below what its bones need).
    void Layout(float w, float h);
    // Lays out so the contents get that inner size.
    void SetContentsSize(float innerWidth, float innerHeight);
    float GetFrameWidth() const { return mFrameWidth; }
    float GetFrameHeight() const { return mFrameHeight; }
    float GetMinimumWidth() const;
    float GetMinimumHeight() const;
    const std::vector<UIMultiImageBitmap*>& GetLine(Line line) const { return mLines[line]; }
    UIMultiImageCenterBitmap* GetBackground() const { return mBackground; }
    UIMultiImageContents* GetContents() const { return mContents; }

protected:
    // A frame of the same rules whose parts, background and contents are made under other
    // class names (each derived from the part classes here).
    UIMultiImage(const char* partClass, const char* backgroundClass, const char* contentsClass)
        : mPartClass(partClass), mBackgroundClass(backgroundClass), mContentsClass(contentsClass) {}

private:
    void LayoutLine(Line line, float start, float length);
    float FirstHeight(Line line) const;
    float LastHeight(Line line) const;

    std::vector<UIMultiImageBitmap*> mLines[kLineCount];
    UIMultiImageCenterBitmap* mBackground = nullptr;
    UIMultiImageContents* mContents = nullptr;
    float mFrameWidth = -1.0f, mFrameHeight = -1.0f;
    const char* mPartClass = "UIMultiImageBitmap";
    const char* mBackgroundClass = "UIMultiImageCenterBitmap";
    const char* mContentsClass = "UIMultiImageContents";
};

class UIBitmapAnim : public UIStaticBitmap {
public:
    // Gives the frames back: each element made its own.
    ~UIBitmapAnim() override;
    bool SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) override;
    const char* GetClassName() const override { return "UIBitmapAnim"; }
    bool SetDefaults() override;
    // Restarts the animation (the finished mark stays).
    void StopBlinking() override;
    int Render(const UITransform& parent, int drawOrder) override;
    void HideRenderObjects() override;

    // Loads the images the format names for 0, 1, 2, ... (a missing 0 is skipped, any
    // later gap ends the sequence). The format takes one integer ("%d", "%02d").
    void LoadFrames(const BLWString& format);
    int GetFrameCount() const { return int(mFrames.size()); }
    int GetCurrentFrame() const { return mCurrentFrame; }
    float GetFps() const { return mFps; }
    float GetDuration() const { return mDuration; }
    bool IsPlaying() const { return mPlaying; }
    bool IsFinished() const { return mFinished; }
    int GetLoopsLeft() const { return mLoopsLeft; }

private:
    std::vector<Bitmap*> mFrames;
    int mCurrentFrame = 0;
    float mFps = -1.0f, mDuration = -1.0f;
    double mLastFrameTime = 0.0;
    bool mPlaying = false;
    bool mAutoReset = false;
    bool mLoop = true;
    bool mFinished = false;
    int mMaxLoops = -1, mLoopsLeft = -1;
};
