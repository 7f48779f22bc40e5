#pragma once
// The toolkit's standard dialogs, one of each, made by InitXGUI. Opening one returns at
// once; the answer comes later as an event to the listener named when it was opened,
// which reads the caller's context back to tell its questions apart.

#include "editor/xgui/XElement.h"

class XDialogHolder;
class XLabel;

// The answers (sender: the button standing for the answer; both values 0).
enum XAnswerType {
    XN_FILE_CHOSEN = 21,
    XN_FILE_CANCELLED = 22,
    XN_BOX_FIRST = 23,
    XN_BOX_SECOND = 24,
};

class XMessageBox : public XListener {
public:
    // Button sets; any other kind leaves the buttons as they were.
    enum { kOk = 0, kYesNo = 1, kOkCancel = 2 };
    static constexpr const char* kDialogFile = "../media/xgui/dialogs/message_2b.xml";
    // Height the dialog adds to the message; the buttons stand this far above the bottom.
    static constexpr float kExtraHeight = 95.0f;
    static constexpr float kButtonRise = 60.0f;
    static constexpr float kFirstX = 5.0f, kSecondX = 232.0f;

    // Loads its dialog hidden and centred; controls the file lacks stay null.
    explicit XMessageBox(const BLString& dialogFile = kDialogFile);
    // Button clicks and the keys Return, keypad Enter, Y (first) and Escape, N (second).
    bool OnEvent(const XEvent* event) override;
    ~XMessageBox() override;
    // Opens on top of everything; opening again replaces texts, listener and context.
    virtual bool Show(XListener* listener, const BLString& message, const BLString& title, int kind,
                      void* context);
    // An owner being deleted while the box is open: it hears no answer.
    void ForgetListener(const XListener* listener) {
        if (mListener == listener) mListener = nullptr;
    }

    XDialogHolder* GetDialogHolder() const { return mDialog; }
    XElement* GetButton1() const { return mButton1; }
    XElement* GetButton2() const { return mButton2; }
    XLabel* GetMessage() const { return mMessage; }
    XListener* GetAnswerListener() const { return mListener; }

    void* mContext = nullptr;

private:
    void Answer(int type, XElement* button);

    XDialogHolder* mDialog = nullptr;
    XElement* mButton1 = nullptr;
    XElement* mButton2 = nullptr;
    XLabel* mMessage = nullptr;
    XListener* mListener = nullptr;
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
