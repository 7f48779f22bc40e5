/*
 * Two overridable switches decide how the base pointer tests apply here.
 */
#include "ui/elements/UIBox.h"

bool UISensitiveArea::HitTest(float x, float y, const UITransform& parent, UIElement** out) {
    if (IsClickThrough()) return false;
    return UIElement::HitTest(x, y, parent, out);
}

bool UISensitiveArea::HoverTest(float x, float y, const UITransform& parent, bool covered, UIElement** out) {
    // With IgnoresCover true, the base test is told that nothing covers the point.
    if (!UIElement::HoverTest(x, y, parent, IgnoresCover() ? false : covered, out)) return false;
    if (out) *out = this;
    return true;
}
