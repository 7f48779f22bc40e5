#pragma once
// The toolkit's standard dialogs, one of each, made by InitXGUI. Until their windows
// exist they keep what they were asked to show, and the file requester offers nothing.

#include "editor/xgui/XElement.h"

class XMessageBox {
public:
    // Button sets.
    enum { kOk = 1, kOkCancel = 2, kYesNo = 3, kYesNoCancel = 4 };

    virtual ~XMessageBox() = default;
    // Shows the text with its title and buttons; the answer goes to the listener with the
    // context.
    virtual void Show(const BLString& text, const BLString& title, int buttons, XListener* listener,
                      void* context);

    int GetShowCount() const { return mShowCount; }
    const BLString& GetLastText() const { return mText; }
    const BLString& GetLastTitle() const { return mTitle; }
    int GetLastButtons() const { return mButtons; }

private:
    int mShowCount = 0;
    BLString mText;
    BLString mTitle;
    int mButtons = 0;
};

class XFileRequester {
public:
    virtual ~XFileRequester() = default;
    // Nothing is offered yet: the listener hears nothing and the name stays empty.
    virtual void Show(const BLString& title, const BLString& pattern, XListener* listener) {
        (void)title, (void)pattern, (void)listener;
    }
    virtual BLString GetFileName() const { return BLString(""); }
    virtual void SetPath(const BLString& path) { mPath = path; }
    const BLString& GetPath() const { return mPath; }

private:
    BLString mPath;
};

extern XMessageBox* g_pXMessageBox;
extern XFileRequester* g_pXFileRequester;
