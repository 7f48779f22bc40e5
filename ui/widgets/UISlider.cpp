/*
 * Turns pointer positions along a track into a value from 0 to 1 and draws a knob at the matching
 * place. The XML is split between two looks: track images, colours and pieces are kept here per
 * state, while the other state attributes and nodes go to the general button, whose look serves as
 * the knob. SetDefaults fills in the sizes that were not given, and the value arithmetic depends
 * on them. Pressing records where the knob was gripped, DragTo converts the pointer to a value,
 * and SetValue clamps it and raises the event. GetKnobCenter does the reverse conversion for
 * drawing and hit testing.
 */
#include "ui/widgets/UISlider.h"

#include "platform/os/text.h"
#include "re_dodeziz/xml.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

bool SliderIs(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

float SliderToFloat(const char16_t* value) {
    return float(std::atof(BLWString(value ? value : u"").ToNarrow().GetText()));
}

// Returns an owning string, so the characters stay valid until the Report call that uses them has
// ended.
std::string Narrow(const char16_t* text) {
    return BLWString(text ? text : u"").ToNarrow().GetText();
}

} // namespace

UISlider::UISlider() {
    // The normal track starts opaque white; SetDefaults copies its colour to states whose colour
    // is still zero.
    mTracks[kNormal].colour.Set(255, 255, 255, 255);
}

UISlider::~UISlider() = default;

bool UISlider::SetAttribute(UIParseContext& context, const char16_t* name, const char16_t* value) {
    const char16_t* v = value ? value : u"";
    const char* cls = GetClassName();
    const char* id = GetId().GetText();
    auto image = [&](Bitmap*& target) {
        // The old image is released first, so giving the attribute twice does not leak one. A
        // failed load leaves the target null and fails the attribute.
        ui::ReleaseImage(target);
        target = ui::MakeImage(BLWString(v));
        if (!target) Report("?%s '%s': Could not create bitmap '%s'", cls, id, Narrow(v).c_str());
        return target != nullptr;
    };
    if (context.IsEmpty()) {
        if (SliderIs(name, u"extent")) {
            const float extent = SliderToFloat(v);
            // Refusing 0 and below keeps negative values free to mean "not given", which
            // SetDefaults tests for. Text without a number reads as 0 and is refused too.
            if (extent <= 0) {
                Report("?%s '%s': Invalid extent %f", cls, id, double(extent));
                return false;
            }
            return mExtent = extent, true;
        }
        if (SliderIs(name, u"minknobsize")) {
            const float size = SliderToFloat(v);
            if (size < 1) {
                Report("?%s '%s': Invalid minKnobSize %f", cls, id, double(size));
                return false;
            }
            return mMinKnobSize = size, true;
        }
        if (SliderIs(name, u"orientation")) {
            for (const char16_t* word : {u"horizontal", u"horiz", u"h"})
                if (SliderIs(v, word)) return mOrientation = kHorizontal, true;
            for (const char16_t* word : {u"vertical", u"vert", u"v"})
                if (SliderIs(v, word)) return mOrientation = kVertical, true;
            Report("?%s '%s': Invalid orientation '%s'", cls, id, Narrow(v).c_str());
            return false;
        }
        if (SliderIs(name, u"knobWidth") || SliderIs(name, u"knobHeight")) {
            const bool width = SliderIs(name, u"knobWidth");
            const float size = SliderToFloat(v);
            if (size <= 0) {
                Report(width ? "?%s '%s': Invalid knob width %f" : "?%s '%s': Invalid knob height %f", cls,
                       id, double(size));
                return false;
            }
            (width ? mKnobWidth : mKnobHeight) = size;
            return true;
        }
    } else if (context.GetCount() == 1 && SliderIs(context.Top().GetText(), u"blinking")) {
        // A slider does not blink: nothing in its blinking node is taken.
        return false;
    } else if (const int state = ParseStateName(context.Get(0).GetText()); state >= 0) {
        // The first context level names the state, the second a track piece. What is not matched
        // here falls through to the general button.
        UIFrameLook& track = mTracks[state];
        if (context.GetCount() == 1) {
            if (SliderIs(name, u"background")) return image(track.image);
            if (SliderIs(name, u"backgroundcolor")) return track.colour.FromWideString(v), true;
        } else if (context.GetCount() == 2) {
            const int piece = UIFrameLook::ParsePieceName(context.Top().GetText(), true);
            if (piece >= 0) {
                UIFramePiece& p = track.pieces[piece];
                if (SliderIs(name, u"image")) return image(p.image);
                bool ok = true;
                // The return value tells whether the piece knows the attribute, and ok whether its
                // value was good; an unknown name goes on to the base.
                if (p.SetAttribute(name, v, cls, id, ok)) return ok;
            }
        }
    }
    return UIGeneralButton::SetAttribute(context, name, value);
}

bool UISlider::AcceptSubElement(UIParseContext& context) {
    if (context.GetCount() == 2 && ParseStateName(context.Get(0).GetText()) >= 0 &&
        UIFrameLook::ParsePieceName(context.Top().GetText(), true) >= 0)
        return true;
    return UIGeneralButton::AcceptSubElement(context);
}

bool UISlider::ProcessSubElements(UIParseContext& context, const BLXmlElement* node) {
    if (context.GetCount() == 1 && ParseStateName(context.Top().GetText()) >= 0) {
        // Track pieces are the slider's own; other nodes are the knob look's elements.
        const int state = ParseStateName(context.Top().GetText());
        for (const BLXmlElement* child = node->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            if (UIFrameLook::ParsePieceName(child->Value(), true) >= 0) {
                if (!ProcessSubElement(context, child)) return false;
            } else {
                // The child gets a fresh, empty context, so the knob look's container reads it as
                // a direct sub-node of its own and not as something nested in a state.
                UIParseContext own;
                if (!GetStateLook(state).children.ProcessSubElement(own, child)) return false;
            }
        }
        return true;
    }
    return UIGeneralButton::ProcessSubElements(context, node);
}

bool UISlider::SetDefaults() {
    UIFrameLook& normal = mTracks[kNormal];
    // The element's size has to be settled first: the track images, the default knob size and the
    // extent below are all taken from it.
    if ((mTransform.width < 0 || mTransform.height < 0) && normal.image) {
        float w, h;
        normal.image->GetTextureSize(w, h);
        if (mTransform.width < 0) SetWidth(w);
        if (mTransform.height < 0) SetHeight(h);
    }
    for (UIFrameLook& track : mTracks) {
        if (track.image) track.image->SetDisplaySize(mTransform.width, mTransform.height);
        if (track.colour.IsZero()) track.colour = normal.colour;
        for (UIFramePiece& piece : track.pieces) {
            if (piece.image) {
                float w, h;
                piece.image->GetTextureSize(w, h);
                piece.image->SetDisplaySize(piece.width > 0 ? piece.width : w,
                                            piece.height > 0 ? piece.height : h);
            }
            if (!piece.mask.IsEmpty()) {
                // A mask is registered under the index of its state, and only when the piece has
                // an image to go with it.
                if (piece.image)
                    AddActivationMask(int(&track - mTracks));
                else
                    Report("!%s '%s': Unused activation mask '%s'", GetClassName(), GetId().GetText(),
                           piece.mask.GetText());
            }
        }
    }
    // Remembered before the defaults are filled in, because the knob images at the end get the
    // sizes as given, still negative where none was.
    const float givenWidth = mKnobWidth, givenHeight = mKnobHeight;
    float imageWidth = 0, imageHeight = 0;
    const bool hasImage = GetNormalImageSize(imageWidth, imageHeight);
    // Without an image only the size across the track can be guessed, from the element itself. A
    // horizontal slider thus takes its knob height from its own height but must be told the knob
    // width.
    if (mKnobWidth < 0) {
        if (hasImage)
            mKnobWidth = imageWidth;
        else if (mOrientation == kVertical)
            mKnobWidth = mTransform.width;
        else {
            Report("?%s '%s': Explicit knob width required", GetClassName(), GetId().GetText());
            return false;
        }
    }
    if (mKnobHeight < 0) {
        if (hasImage)
            mKnobHeight = imageHeight;
        else if (mOrientation == kHorizontal)
            mKnobHeight = mTransform.height;
        else {
            Report("?%s '%s': Explicit knob height required", GetClassName(), GetId().GetText());
            return false;
        }
    }
    if (mExtent < 0) mExtent = mOrientation == kVertical ? mTransform.height : mTransform.width;
    if (!UIGeneralButton::SetDefaults()) return false;
    for (int state = 0; state < 4; ++state)
        if (Bitmap* knob = GetStateLook(state).image) knob->SetDisplaySize(givenWidth, givenHeight);
    return true;
}

void UISlider::SetValue(float value, bool notify) {
    // No number (a drag across a knob track of no length) leaves the slider where it is.
    if (std::isnan(value)) return;
    value = std::clamp(value, 0.0f, 1.0f);
    // An unchanged value raises no event, so dragging on past an end stays silent.
    if (value == mValue) return;
    // Stored before the event is raised, because a handler such as UIList::OnEvent reads it back
    // through GetValue.
    mValue = value;
    if (notify) RaiseEvent(kEventValueChanged);
}

void UISlider::SetKnobSize(float fraction) {
    // With an extent of 200 a fraction of 0.4 gives 80; a fraction of 0.02 would give 4 and is
    // raised to the default minimum of 8. The value stays as it is, so the knob's centre shifts
    // with the new range.
    const float length = std::max(mMinKnobSize, mExtent * fraction);
    (mOrientation == kVertical ? mKnobHeight : mKnobWidth) = length;
}

float UISlider::GetTrackRange() const {
    // The distance the knob's centre can travel: an extent of 200 and a knob of 80 leave 120. It
    // is 0 when the knob fills the track.
    return mExtent - (mOrientation == kVertical ? mKnobHeight : mKnobWidth);
}

void UISlider::GetKnobCenter(float& x, float& y) const {
    // Value 0.5 lies at the middle of the element. With a width of 200 and a range of 120, value 0
    // puts the centre at 40 and value 1 at 160, so an 80 wide knob just touches both ends.
    const float along = GetTrackRange() * (mValue - 0.5f);
    if (mOrientation == kVertical) {
        x = mTransform.width / 2;
        y = along + mTransform.height / 2;
    } else {
        x = along + mTransform.width / 2;
        y = mTransform.height / 2;
    }
}

void UISlider::ToLocal(float x, float y, float& lx, float& ly) const {
    UITransform t;
    // The pointer is converted to screen pixels before the element's screen position is taken off,
    // so that both are in the same unit.
    GetScreenTransform(t);
    lx = UIManager::UIToScreenX(x) - t.GetPixelX() - t.offsetX;
    ly = UIManager::UIToScreenY(y) - t.GetPixelY() - t.offsetY;
}

void UISlider::OnLeftButtonDown(float x, float y) {
    float lx, ly, cx, cy;
    ToLocal(x, y, lx, ly);
    GetKnobCenter(cx, cy);
    // Measured before DragTo can move the knob. Gripping 10 right of a centre at 100 stores -10,
    // and DragTo then finds the old value again, so the knob does not jump. A press beside the
    // knob stores 0 and centres it on the pointer.
    const float dx = lx - cx, dy = ly - cy;
    if (std::fabs(dx) <= mKnobWidth / 2 && std::fabs(dy) <= mKnobHeight / 2)
        mGrabX = -dx, mGrabY = -dy;
    else
        mGrabX = mGrabY = 0;
    UISelectable::OnLeftButtonDown(x, y);
    DragTo(x, y);
}

void UISlider::DragTo(float x, float y) {
    const float range = GetTrackRange();
    // A knob that fills its track has nowhere to go, and the division below needs a range above 0.
    if (range < 0.001f) return;
    float lx, ly;
    ToLocal(x, y, lx, ly);
    // Inverts GetKnobCenter: at a width of 200 and a range of 120, a pointer at 130 without grip
    // offset gives 30 / 120 + 0.5 = 0.75. Positions beyond the ends are clamped by SetValue.
    if (mOrientation == kVertical)
        SetValue((mGrabY + ly - mTransform.height / 2) / range + 0.5f, true);
    else
        SetValue((mGrabX + lx - mTransform.width / 2) / range + 0.5f, true);
}

int UISlider::Render(const UITransform& parent, int drawOrder) {
    if (mHidden) return drawOrder;
    float cx, cy;
    GetKnobCenter(cx, cy);
    const int state = mState >= 0 && mState < 4 ? mState : kNormal;
    // The knob takes its draw order numbers before the track does, which is what puts it in front.
    // DrawLook wants the top left corner, hence half the knob size is taken off the centre.
    drawOrder = DrawLook(GetStateLook(state), parent, drawOrder, cx - mKnobWidth / 2, cy - mKnobHeight / 2,
                         mKnobWidth, mKnobHeight);
    UITransform t;
    GetLocalTransform(parent, t);
    return ui::DrawFrame(mTracks[state], mTracks[kNormal], t, mTransform.width, mTransform.height,
                         mOrientation == kVertical, false, drawOrder);
}

void UISlider::HideRenderObjects() {
    UIGeneralButton::HideRenderObjects();
    // The base does not know the track images, so they are hidden here, for all four states.
    for (UIFrameLook& track : mTracks) track.HideImages();
}
