#pragma once
// The toolkit's standard dialogs, one of each, made by InitXGUI. Opening one returns at
// once; the answer comes later as an event to the listener named when it was opened,
// which reads the caller's context back to tell its questions apart.

#include "editor/xgui/XElement.h"

#include <vector>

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

class XListBox;
class XEditBox;

// Chooses a path on the file system's devices. Mode 1 wants an existing file, mode 2
// asks before replacing one; flags 0x10 or 0x20 keep it on "base:". The current
// directory, the restriction, the last path and the name field last from one use to
// the next.
class XFileRequester : public XListener {
public:
    enum { kOpen = 1, kSave = 2, kRestrictA = 0x10, kRestrictB = 0x20 };
    static constexpr const char* kDialogFolder = "../media/xgui/dialogs/";

    // Loads "filereq.xml" and "filereq_crd.xml" from the folder, hidden and centred.
    explicit XFileRequester(const BLString& dialogFolder = kDialogFolder);
    bool OnEvent(const XEvent* event) override;
    ~XFileRequester() override;
    // Filters: patterns separated by ";" (an empty part is an empty pattern).
    virtual bool Show(XListener* listener, const BLString& title, const BLWString& defaultExtension,
                      const BLWString& filters, int flags, void* context);
    // To the directory part of the path; a non-empty path presets the name.
    virtual void SetPath(const BLWString& path);
    virtual BLWString GetFileName() const { return mFileName; }
    // Checks the name for the mode, then closes and answers 21 (accepted) or 22.
    virtual void Finish(bool accept, bool confirmed);
    // Files per pattern, then subdirectories, ".." below a root, "--" and the devices.
    virtual void ReadDirectory(const BLWString& dir);
    virtual void OpenCreateDirectory();
    virtual void CloseCreateDirectory();
    // An owner being deleted while the requester is open: it hears no answer.
    void ForgetListener(const XListener* listener) {
        if (mListener == listener) mListener = nullptr;
    }

    XDialogHolder* GetDialogHolder() const { return mDialog; }
    XDialogHolder* GetCreateDirHolder() const { return mCreateDirDialog; }
    XListBox* GetFileList() const { return mFileList; }
    XListBox* GetDirList() const { return mDirList; }
    XElement* GetOkButton() const { return mOkButton; }
    XElement* GetCancelButton() const { return mCancelButton; }
    XElement* GetCreateDirButton() const { return mCreateDirButton; }
    XElement* GetIncNameButton() const { return mIncNameButton; }
    XEditBox* GetNameField() const { return mEditName; }
    XEditBox* GetDirNameField() const { return mDirName; }
    XElement* GetCreateDirOk() const { return mCreateDirOk; }
    XElement* GetCreateDirCancel() const { return mCreateDirCancel; }
    int GetMode() const { return mMode; }
    bool IsRestricted() const { return mRestricted; }
    const BLWString& GetDirectory() const { return mDirectory; }
    const std::vector<BLWString>& GetFilters() const { return mFilters; }

    // "name07.xml" → "name8.xml", "name.xml" → "name1.xml"; false when the name does
    // not end with the extension. The digits are read in 64 bits.
    static bool IncrementName(BLWString& name, const BLWString& extension);

    void* mContext = nullptr;

private:
    BLWString NameFieldText() const;
    void SetNameField(const BLWString& text);
    void EnterDirectory(const BLWString& entry);

    XListener* mListener = nullptr;
    XDialogHolder* mDialog = nullptr;
    XListBox* mFileList = nullptr;
    XListBox* mDirList = nullptr;
    XElement* mOkButton = nullptr;
    XElement* mCancelButton = nullptr;
    XElement* mCreateDirButton = nullptr;
    XElement* mIncNameButton = nullptr;
    XEditBox* mEditName = nullptr;
    XDialogHolder* mCreateDirDialog = nullptr;
    XEditBox* mDirName = nullptr;
    XElement* mCreateDirOk = nullptr;
    XElement* mCreateDirCancel = nullptr;
    int mMode = 0;
    bool mRestricted = false;
    BLWString mFileName;
    BLWString mDefaultExtension;
    std::vector<BLWString> mFilters;
    BLWString mDirectory{u"base:"};
};

extern XMessageBox* g_pXMessageBox;
extern XFileRequester* g_pXFileRequester;
