#pragma once
// Pop-up menus as the desktop sees them: a window that may have an open submenu below it,
// that tells how an element relates to it (0 unrelated, 1 part of the menu, 2 an item that
// closes it when released on) and that may take keys while open. The menus themselves
// (items, bar, drawing) come with the menu bar.

#include "editor/xgui/XElement.h"

class XMenu : public XWindow {
public:
    using XWindow::XWindow;

    enum Relation { kUnrelated = 0, kPart = 1, kItem = 2 };

    // How the element relates to this menu and its open submenus.
    virtual int Relation(XElement* element) const;
    // A key offered while the menu is open; true when used.
    virtual bool HandlesKey(const XEvent* event);
    // The submenu open below this one, or null.
    virtual XMenu* GetOpenChild() const { return nullptr; }

    void Draw() override { DrawChildren(); }
    bool OnInput(const XEvent*) override { return false; }
};
