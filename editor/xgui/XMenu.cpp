#include "editor/xgui/XMenu.h"

int XMenu::Relation(XElement* element) const {
    for (const XElement* e = element; e; e = e->GetParent())
        if (e == this) return kPart;
    return kUnrelated;
}

bool XMenu::HandlesKey(const XEvent* /*event*/) {
    return false;
}
