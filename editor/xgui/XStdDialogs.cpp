#include "editor/xgui/XStdDialogs.h"

#include "editor/xgui/XControls.h"
#include "editor/xgui/XDesktop.h"
#include "editor/xgui/XDialog.h"
#include "editor/xgui/XDialogFile.h"

XMessageBox* g_pXMessageBox = nullptr;
XFileRequester* g_pXFileRequester = nullptr;

namespace {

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
        const float h = mMessage->GetWrappedHeight() + 4.0f;
        mMessage->ResizeTo(mMessage->GetRect().width, h);
        if (dialog) dialog->ResizeTo(dialog->GetRect().width, h + kExtraHeight);
    }
    mListener = listener;
    mContext = context;
    const float height = dialog ? dialog->GetRect().height : 0.0f;
    const float y = height - kButtonRise;
    if (kind == kOk) {
        if (mButton2) mButton2->SetVisible(false);
        if (mButton1) {
            mButton1->SetText("Ok");
            const float width = dialog ? dialog->GetRect().width : 0.0f;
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
        first = event->mSender && event->mSender == mButton1;
        second = event->mSender && event->mSender == mButton2;
    } else if (event->mType == XN_KEYDOWN) {
        const int key = event->mA.i & 0xFFFF;
        first = key == kBoxKeyReturn || key == kBoxKeyPadEnter || key == kBoxKeyY;
        second = key == kBoxKeyEscape || key == kBoxKeyN;
    }
    if (first) Answer(XN_BOX_FIRST, mButton1);
    if (second) Answer(XN_BOX_SECOND, mButton2);
    return first || second;
}
