/*
 * Runs a message box and a file requester as modal dialogs whose answers arrive as events. Both
 * take the same path: the constructor loads a hidden dialog and names the object itself as its
 * listener, Show stores the caller's listener and puts the dialog on the desktop's modal list, and
 * OnEvent turns clicks and keys into an answer, hiding the dialog before the listener hears it.
 * The requester asks its own questions through g_pXMessageBox, so a "Yes" there comes back to the
 * requester's OnEvent. Its lists are rebuilt from mDirectory, to which file patterns and new
 * directory names are appended directly.
 */
#include "editor/xgui/XStdDialogs.h"

#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"
#include "editor/xgui/XListBox.h"
#include "re_dodeziz/filesystem.h"

#include <algorithm>
#include <cstdint>

// XFileRequester tests this for null before each use; without a box it still refuses a missing
// file or an unconfirmed overwrite, just without a message.
XMessageBox* g_pXMessageBox = nullptr;
XFileRequester* g_pXFileRequester = nullptr;

namespace {

// Compared with the low 16 bits of a key event's first value, so the handlers mask that value
// before testing it.
constexpr int kBoxKeyReturn = 75;
constexpr int kBoxKeyEscape = 89;
constexpr int kBoxKeyN = 140;
constexpr int kBoxKeyY = 151;
constexpr int kBoxKeyPadEnter = 157;

// The standard dialogs have a title bar and move; no close and no help button.
constexpr int kStdDialogFlags = XDialog::kTitle | XDialog::kMovable;

// Places a control in its dialog's client coordinates, keeping its size.
void PlaceInClient(XElement* control, float x, float y) {
    const XRect r = control->GetRect();
    control->SetRect(XRect{x, y, r.width, r.height});
}

} // namespace

// The casts and look-ups may leave null members, which is why the other methods test the dialog,
// the label and both buttons before touching them.
XMessageBox::XMessageBox(const BLString& dialogFile) {
    mDialog = new XDialogHolder();
    mDialog->Load(dialogFile, "", this, kStdDialogFlags, -1, -1);
    mButton1 = mDialog->FindControl("Button1");
    mButton2 = mDialog->FindControl("Button2");
    mMessage = dynamic_cast<XLabel*>(mDialog->FindControl("Message"));
    if (mDialog->GetDialog()) mDialog->GetDialog()->SetVisible(false);
}

XMessageBox::~XMessageBox() {
    mDialog->Free();
    delete mDialog;
}

bool XMessageBox::Show(XListener* listener, const BLString& message, const BLString& title, int kind,
                       void* context) {
    XDialog* dialog = mDialog->GetDialog();
    if (dialog) {
        dialog->SetVisible(true);
        dialog->SetText(title);
        // Taken off first so that reopening neither doubles its slot nor its modal entry.
        if (g_pXDesktop) {
            g_pXDesktop->RemoveChild(dialog);
            g_pXDesktop->AddModal(dialog);
        }
    }
    if (mMessage) {
        mMessage->SetText(message);
        // The text has to be set before it is measured, and the dialog resized before its height
        // is read for the buttons. A wrapped height of 30 gives h = 34, a dialog 129 high and a
        // button row at y = 69.
        const float h = mMessage->GetWrappedHeight() + 4.0f;
        mMessage->ResizeTo(mMessage->GetRect().width, h);
        if (dialog) dialog->ResizeTo(dialog->GetRect().width, h + kExtraHeight);
    }
    mListener = listener;
    mContext = context;
    const float height = dialog ? dialog->GetRect().height : 0.0f;
    const float y = height - kButtonRise;
    if (kind == kOk) {
        // The same dialog serves every call, so what is hidden here must be shown again by the
        // two-button branch below.
        if (mButton2) mButton2->SetVisible(false);
        if (mButton1) {
            mButton1->SetText("Ok");
            const float width = dialog ? dialog->GetRect().width : 0.0f;
            // Centred over the dialog's width: a button 80 wide in a dialog 300 wide lands at x =
            // 110.
            PlaceInClient(mButton1, (width - mButton1->GetRect().width) / 2.0f, y);
        }
    } else if (kind == kYesNo || kind == kOkCancel) {
        if (mButton2) {
            mButton2->SetVisible(true);
            mButton2->SetText(kind == kYesNo ? "No" : "Cancel");
            PlaceInClient(mButton2, kSecondX, y);
        }
        if (mButton1) {
            mButton1->SetText(kind == kYesNo ? "Yes" : "Ok");
            PlaceInClient(mButton1, kFirstX, y);
        }
    }
    return true;
}

// The listener is called last, with the box already hidden, so it may call Show again from its
// handler without the new question being hidden on return.
void XMessageBox::Answer(int type, XElement* button) {
    // Hiding makes the desktop forget the dialog, which takes it off the modal list.
    if (XDialog* dialog = mDialog->GetDialog()) dialog->SetVisible(false);
    if (mListener) {
        const XEvent answer = XEvent::Ints(type, button, 0, 0);
        mListener->OnEvent(&answer);
    }
}

bool XMessageBox::OnEvent(const XEvent* event) {
    if (!event) return false;
    bool first = false, second = false;
    if (event->mType == XN_ACTIVATED) {
        // The sender is tested for null first, or an event without a sender would match a button
        // that the dialog file lacks.
        first = event->mSender && event->mSender == mButton1;
        second = event->mSender && event->mSender == mButton2;
    } else if (event->mType == XN_KEYDOWN) {
        const int key = event->mA.i & 0xFFFF;
        // Keys are not matched against the button set: Escape on a box with a lone "Ok" still
        // reports the second answer.
        first = key == kBoxKeyReturn || key == kBoxKeyPadEnter || key == kBoxKeyY;
        second = key == kBoxKeyEscape || key == kBoxKeyN;
    }
    if (first) Answer(XN_BOX_FIRST, mButton1);
    if (second) Answer(XN_BOX_SECOND, mButton2);
    return first || second;
}

// ---- XFileRequester ----

namespace {

// The length test comes first so that n - m cannot go negative. An empty tail matches any text,
// which lets IncrementName work without an extension.
bool EndsWithNoCase(const BLWString& text, const BLWString& tail) {
    const int n = text.GetLength(), m = tail.GetLength();
    return m <= n && text.Mid(n - m).Compare(tail.GetText()) == 0;
}

// The list box's order: letter case ignored, equal texts in the order found.
void SortNoCase(std::vector<BLWString>& names) {
    std::stable_sort(names.begin(), names.end(),
                     [](const BLWString& a, const BLWString& b) { return a.Compare(b.GetText()) < 0; });
}

} // namespace

// Both dialogs report to this one object and both have an "Ok" and a "Cancel", so OnEvent tells
// them apart by the control pointers fetched here, not by name.
XFileRequester::XFileRequester(const BLString& dialogFolder) {
    mDialog = new XDialogHolder();
    mDialog->Load(dialogFolder + "filereq.xml", "", this, kStdDialogFlags, -1, -1);
    mFileList = dynamic_cast<XListBox*>(mDialog->FindControl("FileList"));
    mDirList = dynamic_cast<XListBox*>(mDialog->FindControl("DirList"));
    mOkButton = mDialog->FindControl("Ok");
    mCancelButton = mDialog->FindControl("Cancel");
    mCreateDirButton = mDialog->FindControl("CreateDir");
    mIncNameButton = mDialog->FindControl("IncName");
    mEditName = dynamic_cast<XEditBox*>(mDialog->FindControl("EditName"));
    if (mEditName) mEditName->SetAcceptAll(true);
    if (mDialog->GetDialog()) mDialog->GetDialog()->SetVisible(false);

    mCreateDirDialog = new XDialogHolder();
    mCreateDirDialog->Load(dialogFolder + "filereq_crd.xml", "Create Dir", this, kStdDialogFlags, -1, -1);
    mDirName = dynamic_cast<XEditBox*>(mCreateDirDialog->FindControl("DirName"));
    mCreateDirOk = mCreateDirDialog->FindControl("Ok");
    mCreateDirCancel = mCreateDirDialog->FindControl("Cancel");
    if (mDirName) mDirName->SetAcceptAll(true);
    if (mCreateDirDialog->GetDialog()) mCreateDirDialog->GetDialog()->SetVisible(false);
}

XFileRequester::~XFileRequester() {
    mCreateDirDialog->Free();
    delete mCreateDirDialog;
    mDialog->Free();
    delete mDialog;
}

BLWString XFileRequester::NameFieldText() const {
    return mEditName ? mEditName->GetText().ToWide() : BLWString();
}

void XFileRequester::SetNameField(const BLWString& text) {
    if (mEditName) mEditName->SetText(text.ToNarrow());
}

bool XFileRequester::Show(XListener* listener, const BLString& title, const BLWString& defaultExtension,
                          const BLWString& filters, int flags, void* context) {
    mListener = listener;
    mDefaultExtension = defaultExtension;
    mContext = context;
    mMode = flags & 0xF;
    mRestricted = (flags & (kRestrictA | kRestrictB)) != 0;
    // The directory survives from the previous use, so a restricted call after an unrestricted one
    // may start on another device and is moved back here.
    if (mRestricted && mDirectory.Left(5).Compare(u"base:") != 0) mDirectory = u"base:";
    mFilters.clear();
    BLWString rest = filters;
    // Splits at each ";": "*.a;;*.b" gives "*.a", an empty pattern and "*.b". A trailing ";" adds
    // nothing, because the loop ends once the rest is empty.
    while (!rest.IsEmpty()) {
        const int separator = rest.Find(u';');
        if (separator < 0) {
            mFilters.push_back(rest);
            break;
        }
        mFilters.push_back(rest.Left(separator));
        rest = rest.Mid(separator + 1);
    }
    if (XDialog* dialog = mDialog->GetDialog()) {
        dialog->SetVisible(true);
        dialog->SetText(title);
        if (g_pXDesktop) {
            g_pXDesktop->RemoveChild(dialog);
            g_pXDesktop->AddModal(dialog);
        }
    }
    // Needs the new mFilters and mRestricted, so it follows both. The name field is then
    // overwritten with the directory, which means that a name preset through SetPath shows only if
    // SetPath is called after Show.
    ReadDirectory(mDirectory);
    SetNameField(mDirectory);
    if (mEditName && g_pXDesktop) g_pXDesktop->SetFocus(mEditName);
    return true;
}

void XFileRequester::SetPath(const BLWString& path) {
    // The last "/" wins and ":" is the fallback; the separator stays on the directory.
    // "base:maps/a.xml" gives "base:maps/", and "base:a.xml" gives "base:". A bare "a.xml" leaves
    // the directory alone and just presets the name.
    int cut = path.ReverseFind(u'/');
    if (cut < 0) cut = path.ReverseFind(u':');
    if (cut >= 0) {
        mDirectory = path.Left(cut + 1);
        ReadDirectory(mDirectory);
    }
    if (!path.IsEmpty()) {
        mFileName = path;
        SetNameField(path);
    }
}

void XFileRequester::ReadDirectory(const BLWString& dir) {
    if (!mFileList || !mDirList) return;
    mFileList->Clear();
    mDirList->Clear();
    for (const BLWString& pattern : mFilters) {
        // An empty pattern matches no name (the file system would list the whole folder).
        if (pattern.IsEmpty()) continue;
        BLFindData* find = BLFileSystem::FindFirst(dir + pattern, false);
        for (bool more = find != nullptr; more; more = BLFileSystem::FindNext(find))
            if (!find->IsDirectory()) mFileList->AddItem(find->GetName().ToNarrow(), 0, false);
        BLFileSystem::FindClose(find);
    }
    mFileList->Sort(true);
    // Every name: on this system "*.*" would miss the directories without a dot.
    std::vector<BLWString> directories;
    BLFindData* find = BLFileSystem::FindFirst(dir + BLWString(u"*"), false);
    for (bool more = find != nullptr; more; more = BLFileSystem::FindNext(find)) {
        const BLWString& name = find->GetName();
        if (find->IsDirectory() && name.CompareExact(u".") != 0 && name.CompareExact(u"..") != 0)
            directories.push_back(name);
    }
    BLFileSystem::FindClose(find);
    // Sorted before it goes into the list, because sorting the list box itself would move "..",
    // "--" and the devices out of their places.
    SortNoCase(directories);
    const int length = dir.GetLength();
    // "base:maps/" gets a way up and "base:" does not; this is the same test by which
    // EnterDirectory accepts "..".
    if (length > 0 && dir[length - 1] == u'/') mDirList->AddItem("..", 0, false);
    for (const BLWString& name : directories) mDirList->AddItem(name.ToNarrow(), 0, false);
    // A restricted requester lists no devices, so the directory list offers no step to another
    // one.
    if (mRestricted) return;
    mDirList->AddItem("--", 0, false);
    // The registered devices only: this system has no drive letters.
    for (int i = 0; i < BLFileSystem::GetDeviceCount(); ++i) {
        const BLDevice* device = BLFileSystem::GetDevice(i);
        if (!device) continue;
        const BLWString& name = device->GetName();
        if (name.Compare(u"archive") == 0 || name.Compare(u"local") == 0) continue;
        mDirList->AddItem((name + BLWString(u":")).ToNarrow(), 0, false);
    }
}

// Handles a double-clicked line of the directory list by its form: the divider is ignored, ".."
// goes up, a trailing ":" is a device and anything else is a subdirectory. The resulting path
// keeps its trailing separator, as ReadDirectory needs.
void XFileRequester::EnterDirectory(const BLWString& entry) {
    const int length = mDirectory.GetLength();
    if (entry.CompareExact(u"--") == 0) return;
    if (entry.CompareExact(u"..") == 0) {
        if (length == 0 || mDirectory[length - 1] != u'/') return;
        BLWString up = mDirectory.Left(length - 1);
        // The trailing "/" is dropped first, then the text is cut after the previous separator.
        // "base:data/maps/" becomes "base:data/", and a second step gives "base:", where the test
        // above stops any further one.
        int cut = -1;
        for (int i = up.GetLength() - 1; i >= 0 && cut < 0; --i)
            if (up[i] == u'/' || up[i] == u':' || up[i] == u'\\') cut = i;
        mDirectory = cut >= 0 ? up.Left(cut + 1) : up;
    } else if (entry.GetLength() > 0 && entry[entry.GetLength() - 1] == u':') {
        mDirectory = entry;
        // A one-letter device gets a slash, so "c:" becomes "c:/", while "base:" stays as it is.
        if (entry.GetLength() > 1 && entry[1] == u':') mDirectory += u"/";
    } else {
        mDirectory += entry;
        mDirectory += u"/";
    }
    ReadDirectory(mDirectory);
    SetNameField(mDirectory);
}

bool XFileRequester::IncrementName(BLWString& name, const BLWString& extension) {
    if (!EndsWithNoCase(name, extension)) return false;
    const int end = name.GetLength() - extension.GetLength();
    // Walks back over the digits just before the extension. Without digits start equals end, and a
    // 1 is inserted there.
    int start = end;
    while (start > 0 && name[start - 1] >= u'0' && name[start - 1] <= u'9') --start;
    // Digits beyond what 64 bits hold stay at the largest value.
    int64_t value = 0;
    for (int i = start; i < end; ++i) {
        const int digit = name[i] - u'0';
        // The test comes before the multiplication, so the product cannot overflow. The cap is one
        // below the largest value, which leaves room for the + 1 below.
        value = value > (INT64_MAX - 1 - digit) / 10 ? INT64_MAX - 1 : value * 10 + digit;
    }
    // Leading zeros are not kept: "map099.xml" becomes "map100.xml", but "map007.xml" becomes
    // "map8.xml".
    const BLWString number(u"%lld", static_cast<long long>(start < end ? value + 1 : 1));
    name = name.Left(start) + number + name.Mid(end);
    return true;
}

void XFileRequester::OpenCreateDirectory() {
    XDialog* dialog = mCreateDirDialog->GetDialog();
    if (!dialog) return;
    dialog->SetVisible(true);
    if (g_pXDesktop) {
        g_pXDesktop->RemoveChild(dialog);
        g_pXDesktop->AddModal(dialog);
    }
    if (mDirName) mDirName->SetText("DirName");
}

void XFileRequester::CloseCreateDirectory() {
    // Hiding takes the sub-dialog off the modal list.
    if (XDialog* dialog = mCreateDirDialog->GetDialog()) dialog->SetVisible(false);
}

void XFileRequester::Finish(bool accept, bool confirmed) {
    // The box gets no listener here, and must not: its "Ok" would arrive in OnEvent as
    // XN_BOX_FIRST, which counts as consent to overwrite. The requester stays open for another
    // name.
    if (accept && mMode == kOpen && !BLFileSystem::Exists(mFileName, false)) {
        if (g_pXMessageBox)
            g_pXMessageBox->Show(nullptr, "File does not exist.", "File error", XMessageBox::kOk, nullptr);
        return;
    }
    if (accept && mMode == kSave) {
        // The test is on the name as typed, before the default extension.
        if (!confirmed && BLFileSystem::Exists(mFileName, false)) {
            // Returns with the requester still open. "Yes" calls Finish again with confirmed set,
            // using the mFileName kept from this call; "No" is not handled, so the user can go on
            // choosing.
            if (g_pXMessageBox)
                g_pXMessageBox->Show(this, "File already exists. Overwrite?", "Replace file?",
                                     XMessageBox::kYesNo, this);
            return;
        }
        if (mFileName.Find(u'.') < 0) mFileName += mDefaultExtension;
        // Removes each star, as left over from a typed pattern: "base:*a*.xml" is answered as
        // "base:a.xml".
        for (int star = mFileName.Find(u'*'); star >= 0; star = mFileName.Find(u'*'))
            mFileName.Delete(star, 1);
    }
    // As in the message box, everything is hidden before the listener hears the answer. mFileName
    // is final by now, so the listener can read it with GetFileName.
    if (XDialog* dialog = mDialog->GetDialog()) dialog->SetVisible(false);
    CloseCreateDirectory();
    if (!mListener) return;
    const XEvent answer =
        XEvent::Ints(accept ? XN_FILE_CHOSEN : XN_FILE_CANCELLED, accept ? mOkButton : mCancelButton, 0, 0);
    mListener->OnEvent(&answer);
}

bool XFileRequester::OnEvent(const XEvent* event) {
    if (!event) return false;
    XElement* sender = event->mSender;
    switch (event->mType) {
        case XN_ACTIVATED:
            if (!sender) return false;
            if (sender == mOkButton) {
                mFileName = NameFieldText();
                Finish(true, false);
            } else if (sender == mCancelButton) {
                Finish(false, false);
            } else if (sender == mIncNameButton) {
                if (mMode != kSave) return true;
                mFileName = NameFieldText();
                // A name without the default extension is left alone and the requester stays open.
                // An incremented name goes through the usual check, so an existing file still
                // brings up the question.
                if (IncrementName(mFileName, mDefaultExtension)) Finish(true, false);
            } else if (sender == mCreateDirButton) {
                OpenCreateDirectory();
            } else if (sender == mCreateDirOk) {
                const BLWString name = mDirName ? mDirName->GetText().ToWide() : BLWString();
                if (!name.IsEmpty()) {
                    if (!BLFileSystem::CreateDirectory(mDirectory + name) && g_pXMessageBox)
                        g_pXMessageBox->Show(nullptr, "Could not create directory!", "Sw3: Error",
                                             XMessageBox::kOk, nullptr);
                    // Read again so that the new directory appears in the list. The sub-dialog
                    // closes whether creation worked, failed or was skipped for an empty name.
                    ReadDirectory(mDirectory);
                }
                CloseCreateDirectory();
            } else if (sender == mCreateDirCancel) {
                CloseCreateDirectory();
            } else {
                return false;
            }
            return true;
        case XN_DOUBLECLICK:
            if (sender && sender == mDirList) {
                if (const char* text = mDirList->GetItemText(event->mA.i)) EnterDirectory(BLWString(text));
                return true;
            }
            if (sender && sender == mFileList) {
                if (const char* text = mFileList->GetItemText(event->mA.i)) {
                    // Takes the name from the clicked line rather than from the name field, and
                    // then accepts it as "Ok" would.
                    mFileName = mDirectory + BLWString(text);
                    Finish(true, false);
                }
                return true;
            }
            return false;
        case XN_CHANGED:
            if (!sender || sender != mFileList) return false;
            if (const char* text = mFileList->GetItemText(mFileList->GetSelected()))
                SetNameField(mDirectory + BLWString(text));
            return true;
        case XN_KEYDOWN: {
            const int key = event->mA.i & 0xFFFF;
            if (!sender || sender != mEditName || (key != kBoxKeyReturn && key != kBoxKeyPadEnter))
                return false;
            mFileName = NameFieldText();
            Finish(true, false);
            return true;
        }
        // Reached when the overwrite question is answered with its first button; confirmed = true
        // keeps Finish from asking again.
        case XN_BOX_FIRST: Finish(true, true); return true;
        default: return false;
    }
}
