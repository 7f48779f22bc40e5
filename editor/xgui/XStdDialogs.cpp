#include "editor/xgui/XStdDialogs.h"

XMessageBox* g_pXMessageBox = nullptr;
XFileRequester* g_pXFileRequester = nullptr;

void XMessageBox::Show(const BLString& text, const BLString& title, int buttons, XListener*, void*) {
    ++mShowCount;
    mText = text;
    mTitle = title;
    mButtons = buttons;
}
