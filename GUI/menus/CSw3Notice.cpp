/*
 * Drives one shared dialog that appears as a message with a single OK, a question with OK and
 * Cancel, or a waiting note without buttons. Show and Ask open it, remember the text id, store the
 * mode and then lay out and skin the buttons. Clicks and keys end in Answer, which stores the
 * result and closes; Dismiss closes without a yes. The owner reads the result when the dialog
 * closes, so it is stored before the closing starts.
 */
#include "GUI/menus/CSw3Notice.h"

#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/MenuElements.h"
#include "Game/state/Game.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

namespace {

constexpr const char16_t* kNoticeFolder = u"base:gui/MainMenu/";

// Declared without a general body: looking up a type other than the three specialised below fails
// to build.
template <class T>
T* NoticeFind(UIContainer& in, const char* id);

template <>
UIGeneralButton* NoticeFind<UIGeneralButton>(UIContainer& in, const char* id) {
    return MenuElements::Button(in, id);
}

template <>
UIStaticText* NoticeFind<UIStaticText>(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? dynamic_cast<UIStaticText*>(found) : nullptr;
}

template <>
UIStaticBitmap* NoticeFind<UIStaticBitmap>(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? dynamic_cast<UIStaticBitmap*>(found) : nullptr;
}

} // namespace

CSw3Notice& CSw3Notice::Instance() {
    static CSw3Notice* notice = new CSw3Notice();
    return *notice;
}

// Only a layout that cannot be loaded makes this fail. A missing text, button or window leaves its
// pointer null, which is why the later code tests them before use.
bool CSw3Notice::Create() {
    mMessage = nullptr, mHeader = nullptr, mTitle = nullptr, mOk = nullptr, mCancel = nullptr,
    mOkSingle = nullptr, mWindow = nullptr;
    if (!Load(kLayout)) return false;
    mMessage = NoticeFind<UIStaticText>(*this, "textMessage");
    mHeader = NoticeFind<UIStaticText>(*this, "textHeader");
    MenuElements::ShowIf(mHeader, false);
    mTitle = NoticeFind<UIStaticText>(*this, "textTitle");
    mOk = NoticeFind<UIGeneralButton>(*this, "btnOk");
    mCancel = NoticeFind<UIGeneralButton>(*this, "btnCancel");
    mOkSingle = NoticeFind<UIGeneralButton>(*this, "btnOkSingle");
    MenuElements::ShowIf(mOkSingle, false);
    mWindow = NoticeFind<UIStaticBitmap>(*this, "bmpBackground");
    if (UIBase* box = FindById("Dialog_Notice"); box && box->AsElement()) box->AsElement()->CenterOnScreen();
    mOwner = nullptr;
    return true;
}

void CSw3Notice::Show(const BLWString& messageId, bool modal, bool noButtons, UIElement* owner,
                      bool plainStyle) {
    // Opening comes first, because the attached state and the element pointers are relied on only
    // after it. If the dialog did not attach, the id and the mode are still recorded but nothing
    // is laid out.
    CSw3Dialog::Open();
    Remember(messageId);
    if (IsAttached() && mMessage) mMessage->SetTextId(messageId);
    mModal = modal;
    mQuestion = false;
    mConfirmed = false;
    mOwner = owner;
    if (!IsAttached()) return;
    LayoutButtons();
    if (mTitle)
        mTitle->SetTextId(BLWString(noButtons ? u"ID_NOTICE_TITLE_WAIT" : u"ID_NOTICE_TITLE_MESSAGE"));
    // Has to follow LayoutButtons, which would show the single OK again. With no button shown,
    // ConfirmByKey and CancelByKey both return false, so the note stays until code such as Dismiss
    // closes it.
    if (noButtons) {
        MenuElements::ShowIf(mCancel, false);
        MenuElements::ShowIf(mOk, false);
        MenuElements::ShowIf(mOkSingle, false);
    }
    ApplySkin(plainStyle);
}

// The literal text goes in after Show, which would otherwise overwrite it with the text of
// messageId. The id is still the one remembered.
void CSw3Notice::ShowText(const BLWString& messageId, const BLWString& text, bool modal, UIElement* owner) {
    Show(messageId, modal, false, owner, false);
    if (IsAttached() && mMessage) mMessage->SetText(text);
}

void CSw3Notice::Ask(const BLWString& messageId, bool modal, UIElement* owner, BLWString headerId,
                     bool plainStyle) {
    CSw3Dialog::Open();
    Remember(messageId);
    if (IsAttached()) {
        if (mMessage) mMessage->SetTextId(messageId);
        if (mHeader) {
            mHeader->SetTextId(headerId);
            mHeader->Hide();
        }
    }
    mModal = modal;
    mQuestion = true;
    mOwner = owner;
    if (!IsAttached()) return;
    if (mOk) mOk->SetRestrictionExempt(true);
    if (mCancel) mCancel->SetRestrictionExempt(true);
    LayoutButtons();
    if (mTitle) mTitle->SetTextId(BLWString(u"ID_NOTICE_TITLE_QUESTION"));
    ApplySkin(plainStyle);
}

// Reads mQuestion, so the caller sets that first. A question ends up with OK and Cancel, a message
// with the single OK. The window picture chosen here lasts only where ApplySkin leaves the window
// alone, as it does in a mission outside historic mode.
void CSw3Notice::LayoutButtons() {
    MenuElements::ShowIf(mOk, true);
    MenuElements::ShowIf(mCancel, mQuestion);
    MenuElements::ShowIf(mOk, mQuestion);
    MenuElements::ShowIf(mOkSingle, !mQuestion);
    if (mWindow)
        mWindow->SetBitmap(mQuestion ? BLWString(u"base:gui/MainMenu/sm_textwindow.dds")
                                     : BLWString(u"base:gui/MainMenu/sm_textwindow_01.dds"),
                           false);
}

// Historic mode wins over everything, plainStyle included. Next, a running mission keeps the
// present button pictures. Otherwise plainStyle decides: false in the 2014 edition gives
// "base:gui/MainMenu/sm_textwindow_2014.dds", true gives "base:gui/MainMenu/sm_textwindow.dds".
void CSw3Notice::ApplySkin(bool plainStyle) {
    const Game* game = Game::Current();
    const BLWString folder(kNoticeFolder);
    auto set = [&](const char16_t* ok, const char16_t* cancel, const char16_t* single, bool edition) {
        auto apply = edition ? CSw3MainMenu::SetEditionButtonImages : CSw3MainMenu::SetButtonImages;
        apply(mOk, folder, BLWString(ok));
        apply(mCancel, folder, BLWString(cancel));
        apply(mOkSingle, folder, BLWString(single));
    };
    if (game && game->IsHistoricMode()) {
        set(u"btn_standard-wd-right_2014_m01", u"btn_standard-wd-left_2014_m01",
            u"btn_standard-wd-center_2014_m01", false);
        if (mWindow) mWindow->SetBitmap(BLWString(u"base:gui/MainMenu/sm_textwindow_2014_m01.dds"), false);
        return;
    }
    if (game && Game::GetMission()) return;
    set(u"btn_standard-wd-right", u"btn_standard-wd-left", u"btn_standard-wd-center", !plainStyle);
    if (!mWindow) return;
    BLWString window(u"base:gui/MainMenu/sm_textwindow");
    if (!plainStyle) {
        if (CSw3MainMenu::IsEdition2014())
            window += u"_2014";
        else if (CSw3MainMenu::IsEdition2013())
            window += u"_2013";
    }
    window += u".dds";
    mWindow->SetBitmap(window, false);
}

bool CSw3Notice::OnEvent(UIEvent* event) {
    if (event && event->GetType() == 2 && event->GetSender()) {
        UIElement* sender = event->GetSender();
        const bool ok = sender == mOk || sender == mOkSingle;
        if (ok || sender == mCancel) {
            Answer(ok);
            return true;
        }
    }
    return CSw3Dialog::OnEvent(event);
}

// A modal notice claims every point, so elements behind it do not get the mouse. A point beside
// its own elements returns true with *out set to null.
bool CSw3Notice::HitTest(float x, float y, const UITransform& parent, UIElement** out) {
    if (!mModal) return CSw3Dialog::HitTest(x, y, parent, out);
    UIElement* found = nullptr;
    if (!CSw3Dialog::HitTest(x, y, parent, &found)) found = nullptr;
    if (out) *out = found;
    return true;
}

void CSw3Notice::Remember(const BLWString& messageId) {
    mMessageId = messageId;
    mMessageIdText.clear();
    // The narrow copy keeps ASCII only, one character per UTF-16 unit: u"ID_Ä" becomes "ID_?".
    for (char16_t c : messageId.View()) mMessageIdText += c < 0x80 ? static_cast<char>(c) : '?';
    mWaiting = true;
}

// Both flags are set before Close, so a closing handler that reads them sees this answer.
void CSw3Notice::Answer(bool confirmed) {
    mConfirmed = confirmed;
    mWaiting = false;
    UIDialog::Close();
    Hide();
}

namespace {
// A button the layout lacks counts as not shown.
bool Shown(const UIElement* button) {
    return button && !button->IsHidden();
}
} // namespace

// A question gives OK, a message the single OK, a waiting note null. For a message GetCancelButton
// returns the same single OK.
UISelectable* CSw3Notice::GetDefaultButton() {
    if (Shown(mOk)) return mOk;
    return Shown(mOkSingle) ? mOkSingle : nullptr;
}

UISelectable* CSw3Notice::GetCancelButton() {
    if (Shown(mCancel)) return mCancel;
    return Shown(mOkSingle) ? mOkSingle : nullptr;
}

bool CSw3Notice::ConfirmByKey() {
    if (!IsAttached() || !(Shown(mOk) || Shown(mOkSingle))) return false;
    Answer(true);
    return true;
}

// Cancel is tried first, so Escape on a question means no. False means that nothing was closed, as
// with a waiting note.
bool CSw3Notice::CancelByKey() {
    if (!IsAttached()) return false;
    if (Shown(mCancel)) {
        Answer(false);
        return true;
    }
    // A message is only read: Escape puts it away as its OK does.
    if (Shown(mOkSingle)) {
        Answer(true);
        return true;
    }
    return false;
}

void CSw3Notice::Dismiss() {
    // No button answered: the owner's handler of the closing must not read an earlier
    // question's answer as this one's (a dismissed "quit?" would quit).
    mConfirmed = false;
    mWaiting = false;
    UIDialog::Close();
    Hide();
}

// A modal message without an owner; a null textId is shown as an empty id.
void CSw3Notice::ShowMessage(const char* textId) {
    Instance().Show(BLWString(textId ? textId : ""), true, false, nullptr, false);
}
