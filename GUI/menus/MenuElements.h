#pragma once
// The menus bind the elements of their layout after each load, by id and as the kind they
// use them as, and go on without the optional ones: a lookup answers null where the layout
// lacks the id or has it as another kind, and showing or hiding passes such a gap over.

#include "ui/core/UIElement.h"

class UIGeneralButton;

namespace MenuElements {

inline UIElement* Element(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsElement() : nullptr;
}

inline UIGeneralButton* Button(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsGeneralButton() : nullptr;
}

inline void ShowIf(UIElement* element, bool shown) {
    if (!element) return;
    if (shown)
        element->Show();
    else
        element->Hide();
}

} // namespace MenuElements
