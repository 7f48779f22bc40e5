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

// Binds the elements a menu cannot go without, below the dialog only (a dialog's frame often
// bears the dialog's own id in other letter case, which FindById answers with the dialog),
// and keeps the first id the layout lacks or has as another kind, for the menu to name.
class Required {
public:
    explicit Required(UIContainer& in) : mIn(in) {}
    template <class T>
    T* Get(const char* id) {
        T* found = dynamic_cast<T*>(mIn.FindChildById(id));
        Note(found, id);
        return found;
    }
    void Note(const void* found, const char* id) {
        if (!found && !mMissing) mMissing = id;
    }
    const char* Missing() const { return mMissing; }

private:
    UIContainer& mIn;
    const char* mMissing = nullptr;
};

inline void ShowIf(UIElement* element, bool shown) {
    if (!element) return;
    if (shown)
        element->Show();
    else
        element->Hide();
}

} // namespace MenuElements
