#pragma once
// The desktop: the root window of the toolkit, holding the top-level windows and the
// three fonts the controls draw with. For now it draws its children, takes no input and
// keeps a list of the elements it was told to forget (hidden or deleted ones); pointer
// and keyboard dispatch come with the desktop's input handling.

#include "editor/xgui/XElement.h"
#include "editor/xgui/XPaint.h"

#include <vector>

class XDesktop : public XWindow {
public:
    static constexpr int kFontCount = 3;

    XDesktop();
    ~XDesktop() override;

    // Whether the one desktop exists.
    static bool Exists();

    void Draw() override { DrawChildren(); }
    bool OnInput(const XEvent*) override { return false; }

    // Drops every reference the desktop holds to the element.
    void Forget(XElement* element);
    const std::vector<XElement*>& GetForgotten() const { return mForgotten; }
    void ClearForgotten() { mForgotten.clear(); }

    // Fonts 0 to 2; null outside that range.
    XFont* GetFont(int index);

private:
    XFont mFonts[kFontCount];
    std::vector<XElement*> mForgotten;
};

extern XDesktop* g_pXDesktop;
