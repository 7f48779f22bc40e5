#include "editor/xgui/XDesktop.h"

XDesktop* g_pXDesktop = nullptr;

XDesktop::XDesktop() {
    mColour = 0x00000000u;
    if (!g_pXDesktop) g_pXDesktop = this;
}

XDesktop::~XDesktop() {
    // The children deleted below must not report to a desktop that is going.
    if (g_pXDesktop == this) g_pXDesktop = nullptr;
}

bool XDesktop::Exists() {
    return g_pXDesktop != nullptr;
}

void XDesktop::Forget(XElement* element) {
    if (element) mForgotten.push_back(element);
}

XFont* XDesktop::GetFont(int index) {
    return index >= 0 && index < kFontCount ? &mFonts[index] : nullptr;
}
