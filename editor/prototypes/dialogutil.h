#pragma once
// Small helpers the prototype dialogs share: controls that may be missing from a dialog
// file are shown, hidden and switched only when they are there; numbers are shown in C
// notation.

#include "editor/xgui/XControls.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <cstdio>

namespace protodialog {

inline void SetShown(XElement* element, bool shown) {
    if (element) element->SetVisible(shown);
}
inline void SetActive(XElement* element, bool active) {
    if (element) element->SetActive(active);
}
// One number in a printf format.
inline BLString Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return BLString(text);
}
// The position of the selected item (ids and positions part after a Clear), or -1.
inline int SelectedPosition(const XDropList* list) {
    if (!list || list->GetSelected() < 0) return -1;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->IdAt(i) == list->GetSelected()) return i;
    return -1;
}

// Puts a name or path into an edit box as it is: a text set the ordinary way loses a
// trailing "[...]" to the hotkey rule of captions ("Crate [old]" would become "Crate ").
inline void SetBoxText(XEditBox* box, const BLString& text) {
    if (!box) return;
    box->SetText("");
    box->TextRef() = text;
    box->SetCursor(0);
}

} // namespace protodialog
