#pragma once
// Small helpers the prototype dialogs share: controls that may be missing from a dialog
// file are shown, hidden and switched only when they are there; numbers are shown in C
// notation.

#include "editor/xgui/XControls.h"
#include "editor/xgui/XDropList.h"
#include "editor/xgui/XElement.h"
#include "re_dodeziz/string.h"

#include <cstdio>
#include <functional>
#include <vector>

class EPrototype;
class XDialog;
class XListBox;
template <class K, class V>
class BLMapTree;
class Actor;

namespace protodialog {

// A prototype editor's window shown modal over the desktop (taken off first, so that a
// reopening neither doubles its slot nor its modal entry), and the editor's log told
// where its Cancel is ("<what> of <name>, cancel at x y"), so that a script driving the
// editor can close it. Nothing without a window.
void ShowModalWindow(XDialog* dialog, const XElement* cancel, const char* what, const BLString& name);
// The window hidden, which takes it off the modal list; "<what> closed" in the log when it
// was shown.
void HideModalWindow(XDialog* dialog, const char* what);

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

// Narrow boxes and lists show wide texts as UTF-8, and typed texts are read back so.
BLString Narrow(const BLWString& text);
BLWString Wide(const BLString& text);

// The list emptied, then one row per prototype of the folder (by its "Name"; rows[data] is
// the prototype), sorted without regard to case. A prototype that cannot be loaded is left
// out (the registry has said why).
void FillPrototypeList(XListBox* list, std::vector<EPrototype*>& rows, int category, const BLWString& folder);

// A typed door value that no door can have is refused with a message in a box titled as
// the dialog; the value is kept (and true answered) otherwise. What is no number reads 0.
// The opening angle in degrees lies within a full turn; the group is an int.
bool ReadDoorAngle(const BLString& typed, float& out, const char* title);
bool ReadDoorGroup(const BLString& typed, int& out, const char* title);

// Cancel's copy-back with the placed objects of the prototype kept in step: each stops the
// animation it plays, the copy runs, then each plays it again where the prototype still has
// it and rebuilds its lights.
void RevertPlacedObjects(BLMapTree<int32_t, Actor*>& objects, EPrototype* prototype,
                         const std::function<void()>& copyBack);

} // namespace protodialog
