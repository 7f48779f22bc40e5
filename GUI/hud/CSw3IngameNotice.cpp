/*
 * Two dialogs over a running game, each with a shared instance. The first finds its elements by id
 * in Create and only borrows them; Show picks one of two boxes, styles and fills its text and
 * centres it. The answer comes in through OnEvent, which closes the notice and leaves mConfirmed
 * for the caller to read. The second shows an award and adds up frame time until it closes itself.
 */
#include "GUI/hud/CSw3IngameNotice.h"

#include "Game/state/Game.h"
#include "ui/TimeManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

namespace {

// A null owner gives null, so a lookup inside a box that was not found needs no test of its own.
UIElement* IngameNoticeElement(UIBase* owner, const char* id) {
    UIBase* found = owner ? owner->FindById(id) : nullptr;
    return found ? found->AsElement() : nullptr;
}

} // namespace

CSw3IngameNotice& CSw3IngameNotice::Instance() {
    static CSw3IngameNotice notice;
    return notice;
}

CSw3IngameNotice::~CSw3IngameNotice() = default;

void CSw3IngameNotice::ForgetElements() {
    mBoxButtons = mBoxNoButtons = nullptr;
    mTextButtons = mTextNoButtons = nullptr;
    mOk = mCancel = mOverall = nullptr;
    mModalBG = nullptr;
}

// The pointers go before the base clears the content they point into. mNormalFont stays.
void CSw3IngameNotice::Clear() {
    ForgetElements();
    mBoldFont = kBoldFont;
    CSw3Dialog::Clear();
}

bool CSw3IngameNotice::Create() {
    // Emptied before loading, so a failed Load leaves null pointers and not those of an earlier
    // layout.
    ForgetElements();
    if (!Load(kLayout)) return false;
    mBoxButtons = IngameNoticeElement(this, "boxButtons");
    mBoxNoButtons = IngameNoticeElement(this, "boxNoButtons");
    // Both boxes hold a text with the same id, so each is looked up inside its own box; a search
    // from the whole dialog could not tell them apart.
    mTextButtons = dynamic_cast<UIStaticText*>(IngameNoticeElement(mBoxButtons, "textMessage"));
    mTextNoButtons = dynamic_cast<UIStaticText*>(IngameNoticeElement(mBoxNoButtons, "textMessage"));
    mOk = dynamic_cast<UIGeneralButton*>(IngameNoticeElement(this, "btnOk"));
    mCancel = dynamic_cast<UIGeneralButton*>(IngameNoticeElement(this, "btnCancel"));
    mOverall = dynamic_cast<UIGeneralButton*>(IngameNoticeElement(this, "btnOverall"));
    mModalBG = IngameNoticeElement(this, "bmpModalDialogBG");
    if (mTextButtons) mNormalFont = mTextButtons->GetFont();
    // The middle of the screen, whatever its shape.
    mCentreX = GetScreenWidth() * 0.5f;
    mCentreY = GetScreenHeight() * 0.5f;
    return true;
}

// The corner is the centre less half the size: a box 400 wide around 512 starts at x 312; one 100
// high around 384 starts at y 334, or at 304 when lifted.
void CSw3IngameNotice::Place(UIElement* box, bool lifted) {
    if (!box) return;
    const UITransform& t = box->GetTransform();
    box->SetX(0.0f, mCentreX - t.width * 0.5f);
    box->SetY(0.0f, mCentreY - t.height * 0.5f - (lifted ? kNoButtonsLift : 0.0f));
}

void CSw3IngameNotice::Show(const BLWString& textId, bool modal, bool withoutButtons, bool large,
                            bool overall) {
    if (!IsAttached()) Open();
    CSw3Dialog::Show();
    for (UIStaticText* text : {mTextButtons, mTextNoButtons}) {
        if (!text) continue;
        text->SetTextHeight(large ? 1.5f : 1.0f);
        text->SetFont(large ? mBoldFont : mNormalFont);
    }
    if (mOverall) overall ? mOverall->Show() : mOverall->Hide();
    // The box with the buttons and the plain one: one shows, the other hides.
    UIElement* withButtons[] = {mBoxButtons, mOk, mCancel, mTextButtons};
    UIElement* plain[] = {mBoxNoButtons, mTextNoButtons};
    UIStaticText* text = withoutButtons ? mTextNoButtons : mTextButtons;
    if (text) text->SetTextId(textId);
    for (UIElement* e : withButtons)
        if (e) withoutButtons ? e->Hide() : e->Show();
    for (UIElement* e : plain)
        if (e) withoutButtons ? e->Show() : e->Hide();
    Place(withoutButtons ? mBoxNoButtons : mBoxButtons, withoutButtons);
    mModal = modal;
    mCancelChoice = false;
    mConfirmed = false;
    // Has to come after the loop, which may just have shown Cancel with its box: mCancelChoice has
    // the last word on that button.
    ApplyButtons();
}

void CSw3IngameNotice::ApplyButtons() {
    if (mCancel) mCancelChoice ? mCancel->Show() : mCancel->Hide();
    if (mModalBG) mModal ? mModalBG->Show() : mModalBG->Hide();
    if (Game* game = Game::Current()) game->CancelPendingOrders();
}

void CSw3IngameNotice::SetCentre(float x, float y) {
    mCentreX = x;
    mCentreY = y;
    // A hidden box is not moved; Show places it later from the stored centre. Create sets the
    // centre back to the middle of the screen, so an earlier SetCentre does not survive it.
    if (mBoxButtons && !mBoxButtons->IsHidden()) Place(mBoxButtons, false);
    if (mBoxNoButtons && !mBoxNoButtons->IsHidden()) Place(mBoxNoButtons, true);
}

bool CSw3IngameNotice::HitTest(float x, float y, const UITransform& parent, UIElement** out) {
    if (!mModal) return CSw3Dialog::HitTest(x, y, parent, out);
    // With nothing of the notice hit, the caller still gets true but a null element, so the hit is
    // used up without a target.
    if (!CSw3Dialog::HitTest(x, y, parent, out) && out) *out = nullptr;
    return true;
}

bool CSw3IngameNotice::OnEvent(UIEvent* event) {
    // A null sender is turned away here; further down it would equal a button pointer that was not
    // found.
    if (!event || event->GetType() != 2 || !event->GetSender()) return CSw3Dialog::OnEvent(event);
    UIElement* sender = event->GetSender();
    if (sender == mOk || sender == mOverall) {
        UIDialog::Close();
        mConfirmed = true;
        if (Game* game = Game::Current()) game->Resume();
        return true;
    }
    // Unlike OK, Cancel does not resume the game.
    if (sender == mCancel) {
        UIDialog::Close();
        mConfirmed = false;
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}

namespace {
bool IngameNoticeShown(const UIElement* button) {
    return button && !button->IsHidden();
}
} // namespace

UISelectable* CSw3IngameNotice::GetDefaultButton() {
    if (IngameNoticeShown(mOk)) return mOk;
    return IngameNoticeShown(mOverall) ? mOverall : nullptr;
}

UISelectable* CSw3IngameNotice::GetCancelButton() {
    if (IngameNoticeShown(mCancel)) return mCancel;
    return GetDefaultButton();
}

CSw3NoticeAwardMP& CSw3NoticeAwardMP::Instance() {
    static CSw3NoticeAwardMP notice;
    return notice;
}

CSw3NoticeAwardMP::~CSw3NoticeAwardMP() = default;

bool CSw3NoticeAwardMP::Create() {
    mOk = nullptr;
    mBox = nullptr;
    if (!Load(kLayout)) return false;
    mBox = IngameNoticeElement(this, "Dialog_Notice_AwardMP");
    if (mBox) mBox->CenterOnScreen();
    mOk = dynamic_cast<UIGeneralButton*>(IngameNoticeElement(this, "btnOk"));
    return true;
}

void CSw3NoticeAwardMP::Clear() {
    mOk = nullptr;
    mBox = nullptr;
    mElapsed = 0.0f;
    CSw3Dialog::Clear();
}

void CSw3NoticeAwardMP::ShowAward() {
    if (!IsAttached()) Open();
    mElapsed = 0.0f;
    if (Game* game = Game::Current()) game->CancelPendingOrders();
}

void CSw3NoticeAwardMP::Update() {
    CSw3Dialog::Update();
    if (!IsAttached()) return;
    mElapsed += GetFrameTime();
    // The test is strict: with frames of 0.5 the sum is exactly 4.0 after eight of them, and the
    // notice closes on the ninth.
    if (mElapsed > kLifetime) UIDialog::Close();
}

bool CSw3NoticeAwardMP::OnEvent(UIEvent* event) {
    if (event && event->GetType() == 0 && mOk && event->GetSender() == mOk) {
        UIDialog::Close();
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}
