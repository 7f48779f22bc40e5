#pragma once
// Where an element sits: position (virtual 1024 x 768 units), a rectangle relative to it
// and offsets (pixels, not scaled), rotation, the matrix of both, the modulation colour
// and the bounds of what was drawn through it. Each element holds one; combining it with
// the parent's makes its values absolute.

#include "re_dodeziz/color.h"
#include "ui/BitmapManager.h"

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
};
