#pragma once
// A rectangular overlay on the engine's screen masks, plain coloured or textured, shown
// and hidden by its owner (cinema bars, fades, tints, badges and bars over units).

#include "re_dodeziz/string.h"

class VCompiledTechnique;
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
    // The "alpha" constant of the technique's first pass; nothing without a technique.
    void SetAlpha(float value);

    // The rectangle and colour as set.
    float GetX() const;
    float GetY() const;
    float GetWidth() const;
    float GetHeight() const;
    unsigned GetColor() const;
    VisScreenMask_cl* GetEngineMask() const { return mMask; }

protected:
    VisScreenMask_cl* mMask = nullptr;        // held by reference
    VCompiledTechnique* mTechnique = nullptr; // held by reference; only file masks set one
    bool mShown = false;
};

// A mask showing a texture file (the icons over persons and vehicles), drawn in the
// given order.
class EScreenMaskFile : public EScreenMask {
public:
    EScreenMaskFile(const char* file, int order);
    ~EScreenMaskFile() override;

    // The technique of that effect with the parameter text (none when empty); the mask
    // draws with it.
    void SetTechnique(const char* effect, const char* parameters);
    VCompiledTechnique* GetTechnique() const { return mTechnique; }

    BLString mTexture;
    int mOrder;
};
