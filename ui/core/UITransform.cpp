#include "ui/core/UITransform.h"

#include "ui/core/UIScreen.h"

#include <algorithm>
#include <cmath>

void UITransform::SetX(float value) {
    x = value;
    RebuildMatrix();
}

void UITransform::SetY(float value) {
    y = value;
    RebuildMatrix();
}

void UITransform::SetPosition(float px, float py) {
    x = px;
    y = py;
    RebuildMatrix();
}

void UITransform::SetRotation(float degrees) {
    rotation = degrees;
    RebuildMatrix();
}

void UITransform::SetRect(float l, float t, float w, float h) {
    left = l, top = t, width = w, height = h;
}

void UITransform::SetWholeArea() {
    SetRect(-2048.0f, -1536.0f, 4096.0f, 3072.0f);
}

void UITransform::Translate(float dx, float dy) {
    x += dx;
    y += dy;
    left -= dx;
    top -= dy;
    matrix.Translate(dx, dy);
}

void UITransform::RebuildMatrix() {
    matrix.SetRotation(-rotation);
    matrix.Translate(x, y);
}

void UITransform::Combine(const UITransform& p) {
    x += p.x;
    y += p.y;
    offsetX += p.offsetX;
    offsetY += p.offsetY;
    const float absLeft = left + x + offsetX, absTop = top + y + offsetY;
    const float pLeft = p.left + p.x + p.offsetX, pTop = p.top + p.y + p.offsetY;
    const float startX = std::max(absLeft, pLeft), startY = std::max(absTop, pTop);
    width = std::min(absLeft + width, pLeft + p.width) - startX;
    height = std::min(absTop + height, pTop + p.height) - startY;
    left = startX - x - offsetX;
    top = startY - y - offsetY;
    rotation += p.rotation;
    matrix.Multiply(p.matrix);
    colour.Modulate(p.colour);
    drawnBounds[0] = drawnBounds[1] = 1e8f;
    drawnBounds[2] = drawnBounds[3] = -1e8f;
}

bool UITransform::Contains(float px, float py) const {
    const float sx = x * ui::GetViewWidth() / ui::kVirtualWidth;
    const float sy = y * ui::GetViewHeight() / ui::kVirtualHeight;
    const float dx = px - sx - left - std::trunc(offsetX);
    const float dy = py - sy - top - std::trunc(offsetY);
    return dx >= 0.0f && dx < width && dy >= 0.0f && dy < height;
}
