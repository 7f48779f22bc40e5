#pragma once
// Where an element sits: position (virtual 1024 x 768 units), a rectangle relative to it
// and offsets (pixels, not scaled), rotation, the matrix of both, the modulation colour
// and the bounds of what was drawn through it. Each element holds one; combining it with
// the parent's makes its values absolute.

#include "re_dodeziz/color.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIColor.h"

class UITransform {
public:
    UITransform() { RebuildMatrix(); }

    float x = 0.0f, y = 0.0f;
    float left = 0.0f, top = 0.0f;
    float width = -1.0f, height = -1.0f;
    float rotation = 0.0f;
    Transform2D matrix;
    BLColor colour = BLColor::FromBytes(255, 255, 255, 255);
    float drawnBounds[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // min x, min y, max x, max y
    float offsetX = 0.0f, offsetY = 0.0f;

    void SetX(float value);
    void SetY(float value);
    void SetPosition(float px, float py);
    void SetRotation(float degrees);
    void SetRect(float l, float t, float w, float h);
    // The whole area: left -2048, top -1536, 4096 x 3072.
    void SetWholeArea();
    // Moves the position and the rectangle the other way (the absolute rectangle stays).
    void Translate(float dx, float dy);
    bool IsEmpty() const { return width <= 0.0f || height <= 0.0f; }
    // Makes this transform's values absolute under the parent's: positions and offsets
    // add, the absolute rectangle is cut to the parent's, rotations add, matrices and
    // colours multiply, drawn bounds start empty.
    void Combine(const UITransform& parent);
    // A point in pixels within the rectangle (the right and bottom edges outside).
    bool Contains(float px, float py) const;
    // Rotation by minus the angle, then translation by the position.
    void RebuildMatrix();

    // Drawing (pixels relative to the transform unless said otherwise). Places the bitmap
    // over (x, y, width, height) cut to the transform's rectangle, with the source cut by
    // the same fraction, the colour modulated by the transform's and its rotation; marks
    // it visible and grows the drawn bounds. False (the bitmap hidden) when nothing of it
    // is inside. snap: whole pixels.
    bool DrawBitmap(Bitmap* bitmap, float x, float y, float width, float height, const UIColor& colour,
                    bool snap);
    // Hands a text to the text manager in the font at the size factor (of the font's line
    // height), spacings in percent, the colour modulated by the transform's, placed at
    // (x, y) in pixels inside a width x height area by the alignments (0 min, 1 centre,
    // 2 max, 3 fit: vertically the text takes the area's height), clipped to the
    // transform's rectangle and turned with it.
    void DrawText(const char16_t* text, const BLWString& font, float sizeFactor, float spacing,
                  float lineSpacing, const UIColor& colour, int drawOrder, float px, float py,
                  float areaWidth, float areaHeight, int alignH, int alignV);
    // A word-wrapped text at (x, y) in virtual units, wrapped to the width in pixels.
    void DrawTextBox(const char16_t* text, const BLWString& font, float sizeFactor, float spacing,
                     float lineSpacing, const UIColor& colour, int drawOrder, float px, float py,
                     float boxWidth);
    // Grows the drawn bounds by a rectangle at p of size s; with virtualPoint the point is
    // in pixels and converted to virtual units first (the size is added as it is).
    void AddDrawnBounds(float px, float py, float sx, float sy, bool virtualPoint);
    // Width and height of the drawn bounds, each at least 0.
    void GetDrawnSize(float& width, float& height) const;
    // A screen point through the inverse of the matrix.
    void ScreenToLocal(float px, float py, float& outX, float& outY) const;
    // The rectangle in pixels.
    void GetScreenRect(float& outX, float& outY, float& outWidth, float& outHeight) const;
    void ToScreen(float px, float py, float& outX, float& outY) const;
    // The position in pixels.
    float GetPixelX() const;
    float GetPixelY() const;
};
