/*
 * Places bitmaps and text from a position, rotation, clip rectangle and tint, and records how far
 * the drawing reached. x and y are virtual units, scaled to view pixels when drawing; the
 * rectangle and the offsets are added to them as pixels. Combine folds a parent into a child by
 * adding positions, intersecting rectangles and multiplying colours, and it empties the recorded
 * bounds, so it belongs before the draw calls. Those grow the bounds, which GetDrawnSize then
 * reads.
 */
#include "ui/core/UITransform.h"

#include "ui/TextManager.h"
#include "ui/core/UIScreen.h"

#include <algorithm>
#include <cmath>

void UITransform::SetX(float value) {
    x = value;
    // The matrix is derived from x, y and rotation, so each setter of these rebuilds it; writing
    // the fields directly would leave it behind.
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

// No rebuild here: the rectangle is relative to the position and has no part in the matrix.
void UITransform::SetRect(float l, float t, float w, float h) {
    left = l, top = t, width = w, height = h;
}

void UITransform::SetWholeArea() {
    // Four virtual screens wide and high, centred on the position: -2048 to 2048 across and -1536
    // to 1536 down.
    SetRect(-2048.0f, -1536.0f, 4096.0f, 3072.0f);
}

void UITransform::Translate(float dx, float dy) {
    x += dx;
    y += dy;
    // The origin moves but the rectangle stays where it was: x 10 and left 0 moved by 5 become 15
    // and -5, still 10 together.
    left -= dx;
    top -= dy;
    matrix.Translate(dx, dy);
}

void UITransform::RebuildMatrix() {
    matrix.SetRotation(-rotation);
    matrix.Translate(x, y);
}

void UITransform::Combine(const UITransform& p) {
    // Positions and offsets are summed first, since the child's absolute edges below need the
    // combined values. A child at x 100 and 200 wide, in a parent at x 50 and 120 wide, spans 150
    // to 350 against 50 to 170: it keeps left 0 and a width of 20.
    x += p.x;
    y += p.y;
    offsetX += p.offsetX;
    offsetY += p.offsetY;
    const float absLeft = left + x + offsetX, absTop = top + y + offsetY;
    const float pLeft = p.left + p.x + p.offsetX, pTop = p.top + p.y + p.offsetY;
    const float startX = std::max(absLeft, pLeft), startY = std::max(absTop, pTop);
    // Rectangles that do not meet give a negative size. It is kept, and Contains and DrawBitmap
    // treat it as empty.
    width = std::min(absLeft + width, pLeft + p.width) - startX;
    height = std::min(absTop + height, pTop + p.height) - startY;
    left = startX - x - offsetX;
    top = startY - y - offsetY;
    rotation += p.rotation;
    matrix.Multiply(p.matrix);
    colour.Modulate(p.colour);
    // An inside-out box: the first draw replaces all four edges through min and max.
    drawnBounds[0] = drawnBounds[1] = 1e8f;
    drawnBounds[2] = drawnBounds[3] = -1e8f;
}

bool UITransform::Contains(float px, float py) const {
    const float sx = x * ui::GetViewWidth() / ui::kVirtualWidth;
    const float sy = y * ui::GetViewHeight() / ui::kVirtualHeight;
    // The offset counts in whole pixels, 3.7 as 3. The left and top edges belong to the area, the
    // right and bottom ones do not, so two areas sharing an edge never both contain a point on it.
    const float dx = px - sx - left - std::trunc(offsetX);
    const float dy = py - sy - top - std::trunc(offsetY);
    return dx >= 0.0f && dx < width && dy >= 0.0f && dy < height;
}

float UITransform::GetPixelX() const {
    // At a view width of 1280, x 512 gives pixel 640.
    return x * ui::GetViewWidth() / ui::kVirtualWidth;
}

float UITransform::GetPixelY() const {
    return y * ui::GetViewHeight() / ui::kVirtualHeight;
}

void UITransform::GetScreenRect(float& outX, float& outY, float& outWidth, float& outHeight) const {
    outX = GetPixelX() + left + offsetX;
    outY = GetPixelY() + top + offsetY;
    outWidth = width;
    outHeight = height;
}

void UITransform::ToScreen(float px, float py, float& outX, float& outY) const {
    outX = GetPixelX() + px + offsetX;
    outY = GetPixelY() + py + offsetY;
}

bool UITransform::DrawBitmap(Bitmap* bitmap, float bx, float by, float bw, float bh, const UIColor& c,
                             bool snap) {
    if (!bitmap) return false;
    // Hidden as well as skipped, so that visibility set by an earlier draw does not linger.
    if (width <= 0.0f || height <= 0.0f) {
        bitmap->SetVisible(false);
        return false;
    }
    const float vw = ui::GetViewWidth(), vh = ui::GetViewHeight();
    const float sx = GetPixelX(), sy = GetPixelY();
    const float dx = sx + bx + offsetX, dy = sy + by + offsetY;
    float clipX, clipY, clipW, clipH;
    GetScreenRect(clipX, clipY, clipW, clipH);
    // From here x0, y0, w and h are the part of the bitmap inside the clip rectangle, in view
    // pixels.
    const float x0 = std::max(clipX, dx), y0 = std::max(clipY, dy);
    float w = std::min(clipX + clipW, dx + bw) - x0;
    float h = std::min(clipY + clipH, dy + bh) - y0;
    if (w <= 0.0f || h <= 0.0f) {
        bitmap->SetVisible(false);
        return false;
    }
    // The source is cut by the same fraction as the destination, so the visible part
    // keeps its scale.
    float tw, th;
    bitmap->GetSize(tw, th);
    // bw and bh are above zero here, since otherwise the intersection was empty and the call has
    // returned. A 64-pixel source drawn 128 wide has kx 0.5, so cutting 32 pixels off the left
    // starts the source at 16.
    const float kx = tw / bw, ky = th / bh;
    bitmap->SetSourceRect((x0 - dx) * kx, (y0 - dy) * ky, (x0 + w - dx) * kx, (y0 + h - dy) * ky);
    // Works out as x0 less GetPixelX(), a pixel distance from the transform's position: with a
    // view 2048 wide, x 100 and x0 230, it is (115 - 100) * 2 = 30.
    float px = (x0 * ui::kVirtualWidth / vw - x) * vw / ui::kVirtualWidth;
    float py = (y0 * ui::kVirtualHeight / vh - y) * vh / ui::kVirtualHeight;
    if (snap) {
        const float fx = std::floor(px), fy = std::floor(py);
        // Rounds the far edge down, not the size alone: px 10.6 and w 20.5 end at 31.1, so px
        // becomes 10 and w 21, ending at 31. A sliver that rounds to nothing is hidden.
        w = std::floor(w + (px - fx));
        h = std::floor(h + (py - fy));
        px = fx;
        py = fy;
        if (w <= 0.0f || h <= 0.0f) {
            bitmap->SetVisible(false);
            return false;
        }
    }
    BLColor tint = c.ToBLColor();
    tint.Modulate(colour);
    // Bitmaps take blue first, while SetTextColour passes red first.
    const unsigned char bgra[4] = {tint.b, tint.g, tint.r, tint.a};
    bitmap->SetPosition(px, py);
    bitmap->SetSize(w, h);
    bitmap->SetRotation(rotation);
    bitmap->SetColourRef(bgra);
    bitmap->SetVisible(true);
    AddDrawnBounds(px, py, w, h, false);
    return true;
}

namespace {

void SetTextColour(TextManager& text, const UIColor& c, const BLColor& transform) {
    BLColor tint = c.ToBLColor();
    tint.Modulate(transform);
    const unsigned char rgba[4] = {tint.r, tint.g, tint.b, tint.a};
    text.SetColour(rgba);
}

} // namespace

void UITransform::DrawText(const char16_t* text, const BLWString& font, float sizeFactor, float spacing,
                           float lineSpacing, const UIColor& c, int drawOrder, float px, float py,
                           float areaWidth, float areaHeight, int alignH, int alignV) {
    TextManager* manager = TextManager::GetInstance();
    if (!manager || !text) return;
    manager->SetFont(font);
    SetTextColour(*manager, c, colour);
    const float sx = GetPixelX(), sy = GetPixelY();
    float tx = sx + px + offsetX, ty = sy + py + offsetY;
    // Set before the size is read, as the line height decides the vertical shift: a line of 16
    // centred in an area of 40 moves down 12. Mode 3 moves nothing and makes the text size the
    // area's height instead.
    manager->SetSizeFactor(sizeFactor);
    const float lineHeight = manager->GetSize();
    if (alignV == 1)
        ty += (areaHeight - lineHeight) / 2.0f;
    else if (alignV == 2)
        ty += areaHeight - lineHeight;
    else if (alignV == 3)
        manager->SetSize(areaHeight);
    // Measuring comes after the font, size and spacing are set, so the width used for centring or
    // right alignment is that of the text as drawn.
    manager->SetSpacing(spacing);
    if (alignH == 1)
        tx += (areaWidth - manager->MeasureText(text)) / 2.0f;
    else if (alignH == 2)
        tx += areaWidth - manager->MeasureText(text);
    manager->SetLineSpacing(lineSpacing);
    const float vw = ui::GetViewWidth(), vh = ui::GetViewHeight();
    // The same conversion as in DrawBitmap: the point becomes a pixel distance from the
    // transform's position.
    const float dx = (tx * ui::kVirtualWidth / vw - x) * vw / ui::kVirtualWidth;
    const float dy = (ty * ui::kVirtualHeight / vh - y) * vh / ui::kVirtualHeight;
    float clipX, clipY, clipW, clipH;
    GetScreenRect(clipX, clipY, clipW, clipH);
    // The clip corner shifts by the same amount as the text, so the two keep their distance: with
    // tx 230, dx 30 and clipX 210 it is passed as 10.
    manager->DrawText(dx, dy, drawOrder, rotation, clipX + dx - tx, clipY + dy - ty, width, height, text);
    float extentW, extentH;
    manager->GetLastExtent(extentW, extentH);
    AddDrawnBounds(dx, dy, extentW, extentH, true);
}

void UITransform::DrawTextBox(const char16_t* text, const BLWString& font, float sizeFactor, float spacing,
                              float lineSpacing, const UIColor& c, int drawOrder, float px, float py,
                              float boxWidth) {
    TextManager* manager = TextManager::GetInstance();
    if (!manager || !text) return;
    manager->SetFont(font);
    SetTextColour(*manager, c, colour);
    manager->SetSizeFactor(sizeFactor);
    manager->SetSpacing(spacing);
    manager->SetLineSpacing(lineSpacing);
    const float sx = GetPixelX(), sy = GetPixelY();
    const float bx = px * ui::GetViewWidth() / ui::kVirtualWidth;
    const float by = py * ui::GetViewHeight() / ui::kVirtualHeight;
    float clipX, clipY, clipW, clipH;
    GetScreenRect(clipX, clipY, clipW, clipH);
    const float originX = bx - (offsetX + px + sx) + clipX;
    const float originY = by - (offsetY + py + sy) + clipY;
    manager->DrawTextBox(text, drawOrder, bx, by, boxWidth, originX, originY, width, height, rotation);
    float extentW, extentH;
    // Read straight after the draw, because the manager reports the extent of its latest text.
    manager->GetLastExtent(extentW, extentH);
    AddDrawnBounds(bx, by, extentW, extentH, true);
}

void UITransform::AddDrawnBounds(float px, float py, float sx, float sy, bool virtualPoint) {
    if (virtualPoint) {
        // Turns the point back into virtual units, 640 at a view width of 1280 into 512; the size
        // is added as given.
        px = px * ui::kVirtualWidth / ui::GetViewWidth();
        py = py * ui::kVirtualHeight / ui::GetViewHeight();
    }
    drawnBounds[0] = std::min(drawnBounds[0], px);
    drawnBounds[1] = std::min(drawnBounds[1], py);
    drawnBounds[2] = std::max(drawnBounds[2], px + sx);
    drawnBounds[3] = std::max(drawnBounds[3], py + sy);
}

void UITransform::GetDrawnSize(float& outWidth, float& outHeight) const {
    // With nothing drawn since Combine the difference is negative, and the clamp makes the size 0.
    outWidth = std::max(0.0f, drawnBounds[2] - drawnBounds[0]);
    outHeight = std::max(0.0f, drawnBounds[3] - drawnBounds[1]);
}

void UITransform::ScreenToLocal(float px, float py, float& outX, float& outY) const {
    const float* m = matrix.m;
    // Inverse by cofactors over the determinant; a singular matrix leaves the point.
    const float c0 = m[4] * m[8] - m[5] * m[7], c1 = m[5] * m[6] - m[3] * m[8],
                c2 = m[3] * m[7] - m[4] * m[6];
    // Expands along the first row. The same three cofactors, divided by the determinant, fill
    // m[0], m[3] and m[6] of the inverse.
    const float det = m[0] * c0 + m[1] * c1 + m[2] * c2;
    if (det == 0.0f) {
        outX = px, outY = py;
        return;
    }
    Transform2D inv;
    inv.m[0] = c0 / det;
    inv.m[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    inv.m[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    inv.m[3] = c1 / det;
    inv.m[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    inv.m[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    inv.m[6] = c2 / det;
    inv.m[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    inv.m[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    inv.TransformPoint(px, py, outX, outY);
}
