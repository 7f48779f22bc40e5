#pragma once
// A plain container under its own class name ("Box" in screens), and the base of elements
// that only want to know when the pointer enters, moves over and leaves them.

#include "ui/core/UIElement.h"

class UIBox : public UIContainer {
public:
    const char* GetClassName() const override { return "UIBox"; }
};

// Hovered like any element but, unless a derived class says otherwise, never hit: clicks
// reach what lies behind it.
class UISensitiveArea : public UIElement {
public:
    const char* GetClassName() const override { return "UISensitiveArea"; }
    UI_ANSWER_KIND_QUERIES(SensitiveArea, UISensitiveArea)
    bool HitTest(float x, float y, const UITransform& parent, UIElement** out) override;
    bool HoverTest(float x, float y, const UITransform& parent, bool covered, UIElement** out) override;

    virtual bool IgnoresCover() { return false; }
    virtual bool IsClickThrough() { return true; }
    // Virtual units.
    virtual void OnPointerEnter(float, float) {}
    virtual void OnPointerLeave() {}
    virtual void OnPointerMove(float, float) {}
};
