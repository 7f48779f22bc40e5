#pragma once
// A rectangular overlay on the engine's screen masks, plain coloured, shown and hidden by
// its owner (cinema bars, fades, tints). Textured masks and their techniques come with the
// rest of the screen-mask work.

#include "re_dodeziz/string.h"

class VisScreenMask_cl;

class EScreenMask {
public:
    // Plain white, alpha blended, hidden, drawn in the given order.
    explicit EScreenMask(int order);
    virtual ~EScreenMask();
    EScreenMask(const EScreenMask&) = delete;
    EScreenMask& operator=(const EScreenMask&) = delete;

    // Corners in any order give the same rectangle (screen pixels).
    void SetRect(float x1, float y1, float x2, float y2, int red, int green, int blue, int alpha);
    void Show();
    void Hide();
    bool IsShown() const { return mShown; }

    // The rectangle and colour as set.
    float GetX() const;
    float GetY() const;
    float GetWidth() const;
    float GetHeight() const;
    unsigned GetColor() const;
    VisScreenMask_cl* GetEngineMask() const { return mMask; }

private:
    VisScreenMask_cl* mMask = nullptr; // held by reference
    bool mShown = false;
};

// A mask showing a texture file (the icons over persons and vehicles), drawn in the
// given order. For now it keeps the file name; placing and drawing the texture come with
// the textured masks.
class EScreenMaskFile : public EScreenMask {
public:
    EScreenMaskFile(const char* file, int order)
        : EScreenMask(order), mTexture(file ? file : ""), mOrder(order) {}

    BLString mTexture;
    int mOrder;
};
