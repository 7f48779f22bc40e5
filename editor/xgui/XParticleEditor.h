#pragma once
// The particle editor's tool window. Made with the toolkit's tools, it puts its entry into
// the frame's "&Tools" menu; the entry stays inactive until the editor has a window to show.

#include "editor/xgui/XElement.h"

class XMenuItem;

class XParticleEditor : public XListener {
public:
    XParticleEditor();
    ~XParticleEditor() override;
    XParticleEditor(const XParticleEditor&) = delete;
    XParticleEditor& operator=(const XParticleEditor&) = delete;

    bool OnEvent(const XEvent* event) override;
    XMenuItem* GetMenuEntry() const { return mMenuEntry; }

private:
    XMenuItem* mMenuEntry = nullptr;
};
