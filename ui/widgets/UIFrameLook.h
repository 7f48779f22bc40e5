#pragma once
// A state's background of a text edit or a slider's track: a full image and a three-part
// frame (left cap, stretched middle, right cap; top, middle and bottom on a vertical slider),
// drawn with one colour.

#include "re_dodeziz/string.h"
#include "ui/core/UIColor.h"

class Bitmap;
class UITransform;

struct UIFramePiece {
    Bitmap* image = nullptr;
    // Override the image's size when above 0.
    float width = -1, height = -1;
    BLString mask;

    // Takes a piece's "width", "height" or "activationMask"; answers false for any other
    // name. A size below 1 is refused with a message naming the element: `ok` turns false.
    bool SetAttribute(const char16_t* name, const char16_t* value, const char* cls, const char* id, bool& ok);
};

class UIFrameLook {
public:
    enum : int { kFirst = 0, kMiddle = 1, kLast = 2 };

    UIFrameLook() { colour.Clear(); }
    ~UIFrameLook();
    UIFrameLook(const UIFrameLook&) = delete;
    UIFrameLook& operator=(const UIFrameLook&) = delete;

    // "left"/"top" 0, "middle"/"center" 1, "right"/"bottom" 2, else -1.
    static int ParsePieceName(const char16_t* name, bool vertical);
    void HideImages();

    Bitmap* image = nullptr;
    UIFramePiece pieces[3];
    // All zero while unset: the normal state's colour stands in.
    UIColor colour;
};

namespace ui {
// Makes a screen's image (kind 1, transparency mode 2); null when it cannot.
Bitmap* MakeImage(const BLWString& name);
// Hides and gives back an image; the pointer becomes null.
void ReleaseImage(Bitmap*& image);
// Draws the frame of `look` (pieces missing there taken from `normal`) into a width x height
// element: first piece, last piece, middle, full image, each at the next draw order; the
// middle runs across (horizontal) or down. Returns the next draw order.
int DrawFrame(const UIFrameLook& look, const UIFrameLook& normal, UITransform& t, float width, float height,
              bool vertical, bool piecesFullHeight, int drawOrder);
} // namespace ui
