#pragma once
// The game's window frames: rows of fixed ("bone") and stretchable ("flesh") pictures
// along the four edges, a background and a contents area inset from the edges. The
// frame follows the same layout rules as the framework's multi-image frame (one
// implementation of the runs), under the game's own class names.

#include "ui/elements/UIMultiImage.h"

class UISw3WindowBgBitmap : public UIMultiImageBitmap {
public:
    ~UISw3WindowBgBitmap() override;
    const char* GetClassName() const override { return "UISw3WindowBgBitmap"; }
};

class UISw3WindowBgCenterBitmap : public UIMultiImageCenterBitmap {
public:
    ~UISw3WindowBgCenterBitmap() override;
    const char* GetClassName() const override { return "UISw3WindowBgCenterBitmap"; }
};

class UISw3WindowBgContents : public UIMultiImageContents {
public:
    ~UISw3WindowBgContents() override;
    const char* GetClassName() const override { return "UISw3WindowBgContents"; }
};

class UISw3WindowBG : public UIMultiImage {
public:
    UISw3WindowBG()
        : UIMultiImage("UISw3WindowBgBitmap", "UISw3WindowBgCenterBitmap", "UISw3WindowBgContents") {}
    ~UISw3WindowBG() override;
    const char* GetClassName() const override { return "UISw3WindowBG"; }
};
