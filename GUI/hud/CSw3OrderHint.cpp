/*
 * Keeps a single hint window that opens on demand and remembers the id it shows, so repeated calls
 * with that id do no work.
 */
#include "GUI/hud/CSw3OrderHint.h"

#include "ui/elements/UIStaticText.h"

CSw3OrderHint& CSw3OrderHint::Instance() {
    static CSw3OrderHint* hint = new CSw3OrderHint();
    return *hint;
}

bool CSw3OrderHint::Create() {
    mText = nullptr;
    if (!Load(kLayout)) return false;
    mText = dynamic_cast<UIStaticText*>(FindById("textHint"));
    if (!mText) {
        UIContainer::RemoveAllChildren();
        return false;
    }
    return true;
}

void CSw3OrderHint::Clear() {
    mText = nullptr;
    mTextId.Empty();
    mShowing = false;
    UINonModalDialog::Clear();
}

void CSw3OrderHint::ShowHint(const BLWString& textId) {
    // HideHint leaves the id stored but clears mShowing, so the same id opens the window again
    // after a hide.
    if (mShowing && mTextId == textId && IsAttached()) return;
    if (!IsAttached() && !UIDialog::Open(nullptr)) return;
    if (IsHidden()) UIElement::Show();
    if (mText) mText->SetTextId(textId);
    mTextId = textId;
    mShowing = true;
}

void CSw3OrderHint::HideHint() {
    if (IsAttached()) UIDialog::Close();
    mShowing = false;
}
