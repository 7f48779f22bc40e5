/*
 * Reads, holds and draws a background made of a full picture and three frame pieces.
 * ParsePieceName turns a node's name into a piece index, SetAttribute fills that piece, and
 * DrawFrame lays the pictures out, borrowing missing ones from the normal look. The look owns its
 * bitmaps and releases them when destroyed.
 */
#include "ui/widgets/UIFrameLook.h"

#include "platform/os/text.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIBase.h"
#include "ui/core/UITransform.h"

#include <cstdlib>

// The result tells whether the name was recognised, so a refused size still answers true and only
// ok reports it. ok is never set to true here; the caller must do that first.
bool UIFramePiece::SetAttribute(const char16_t* name, const char16_t* value, const char* cls, const char* id,
                                bool& ok) {
    const BLWString v(value ? value : u"");
    const bool isWidth = os::wcsicmp(name, u"width") == 0;
    if (isWidth || os::wcsicmp(name, u"height") == 0) {
        const float size = float(std::atof(v.ToNarrow().GetText()));
        // Catches text that is not a number as well, since atof reads it as 0; the piece keeps its
        // earlier size.
        if (size < 1) {
            UIBase::Report(isWidth ? "?%s '%s': Invalid image width '%s'"
                                   : "?%s '%s': Invalid image height '%s'",
                           cls, id, v.ToNarrow().GetText());
            ok = false;
            return true;
        }
        (isWidth ? width : height) = size;
        return true;
    }
    if (os::wcsicmp(name, u"activationMask") == 0) {
        mask = v.ToNarrow();
        return true;
    }
    return false;
}

UIFrameLook::~UIFrameLook() {
    ui::ReleaseImage(image);
    for (UIFramePiece& piece : pieces) ui::ReleaseImage(piece.image);
}

// "top" and "bottom" count only when vertical, but "left" and "right" are accepted either way.
int UIFrameLook::ParsePieceName(const char16_t* name, bool vertical) {
    if (!name) return -1;
    if (os::wcsicmp(name, u"left") == 0 || (vertical && os::wcsicmp(name, u"top") == 0)) return kFirst;
    if (os::wcsicmp(name, u"middle") == 0 || os::wcsicmp(name, u"center") == 0) return kMiddle;
    if (os::wcsicmp(name, u"right") == 0 || (vertical && os::wcsicmp(name, u"bottom") == 0)) return kLast;
    return -1;
}

void UIFrameLook::HideImages() {
    if (image) image->SetVisible(false);
    for (UIFramePiece& piece : pieces)
        if (piece.image) piece.image->SetVisible(false);
}

namespace ui {

Bitmap* MakeImage(const BLWString& name) {
    BitmapManager* bitmaps = BitmapManager::GetInstance();
    return bitmaps && !name.IsEmpty() ? bitmaps->GetBitmap(name, 1, 2) : nullptr;
}

void ReleaseImage(Bitmap*& image) {
    if (!image) return;
    image->SetVisible(false);
    if (BitmapManager* bitmaps = BitmapManager::GetInstance()) bitmaps->ReleaseBitmap(image);
    image = nullptr;
}

int DrawFrame(const UIFrameLook& look, const UIFrameLook& normal, UITransform& t, float width, float height,
              bool vertical, bool piecesFullHeight, int drawOrder) {
    Bitmap* pieces[3];
    float w[3] = {}, h[3] = {};
    for (int i = 0; i < 3; ++i) {
        pieces[i] = look.pieces[i].image ? look.pieces[i].image : normal.pieces[i].image;
        // A piece missing from both looks keeps size 0, so the middle stretches over its place.
        if (pieces[i]) pieces[i]->GetSize(w[i], h[i]);
    }
    auto draw = [&](Bitmap* image, float x, float y, float dw, float dh) {
        if (!image) return;
        // The order advances only for pictures that exist, so missing ones leave no gap.
        image->SetDrawOrder(drawOrder++);
        t.DrawBitmap(image, x, y, dw, dh, look.colour, false);
    };
    // On a horizontal frame 200 wide with caps of 10 and 20, the middle starts at 10 and is 170
    // wide.
    const int first = UIFrameLook::kFirst, middle = UIFrameLook::kMiddle, last = UIFrameLook::kLast;
    draw(pieces[first], 0, 0, w[first], piecesFullHeight ? height : h[first]);
    draw(pieces[last], width - w[last], height - h[last], w[last], piecesFullHeight ? height : h[last]);
    if (vertical)
        draw(pieces[middle], 0, h[first], width, height - h[first] - h[last]);
    else
        draw(pieces[middle], w[first], 0, width - w[first] - w[last], height);
    draw(look.image ? look.image : normal.image, 0, 0, width, height);
    return drawOrder;
}

} // namespace ui
