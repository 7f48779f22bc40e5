/*
 * Steps through the microphone calibration with mState, which button events and the polled space
 * bar move forward. Create binds the layout and starts at the introduction, Start or Yes leads to
 * the wait, and Update carries on from there through Record to ShowRestart. Each Show method sets
 * the buttons, the text and the state together, so they should change in no other way. The
 * microphone reports back through SetProgress, and the menu backdrop is held from a successful
 * Create until Clear.
 */
#include "GUI/menus/CSw3VoiceMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3OptionsMenu.h"
#include "Game/sound/soundplayer.h"
#include "audio/microphone.h"
#include "platform/os/keys.h"
#include "re_dodeziz/console/console.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cmath>

namespace {

UIGeneralButton* VoiceButton(UIContainer& in, const char* id) {
    UIBase* found = in.FindById(id);
    return found ? found->AsGeneralButton() : nullptr;
}

void VoiceMenuSetShown(UIElement* element, bool on) {
    if (!element) return;
    if (on)
        element->Show();
    else
        element->Hide();
}

// Reads the key's present state instead of waiting for an event, so holding and releasing can both
// be noticed by polling.
bool SpaceHeld() {
    return (os::GetAsyncKeyState(os::VK_SPACE) & os::KEY_DOWN_BIT) != 0;
}

void Beep() {
    ESoundPlayer::PlaySample2dLocal(BLWString(CSw3VoiceMenu::kBeep), false);
}

} // namespace

CSw3VoiceMenu& CSw3VoiceMenu::Instance() {
    static CSw3VoiceMenu* menu = new CSw3VoiceMenu();
    return *menu;
}

CSw3VoiceMenu::~CSw3VoiceMenu() = default;

void CSw3VoiceMenu::ForgetElements() {
    mCancel = mOk = mStart = mYes = mNo = nullptr;
    mTextBox = nullptr;
    mText = nullptr;
    mProgressBar = nullptr;
}

// Binding is all or nothing: if one element is missing, the pointers are dropped, the children
// removed and false returned, which lets the lines after the check use the elements without
// testing them.
bool CSw3VoiceMenu::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    mCancel = VoiceButton(*this, "btnCancel");
    mOk = VoiceButton(*this, "btnOk");
    mYes = VoiceButton(*this, "btnYes");
    mNo = VoiceButton(*this, "btnNo");
    mStart = VoiceButton(*this, "btnStart");
    UIBase* box = FindById("boxDisplayText");
    mTextBox = box ? box->AsElement() : nullptr;
    mText = dynamic_cast<UIStaticText*>(FindById("TextDisplay"));
    mProgressBar = dynamic_cast<UIStaticBitmap*>(FindById("progressbar"));
    // Names just the first missing element, in the order tested.
    const char* missing = !mCancel        ? "btnCancel"
                          : !mOk          ? "btnOk"
                          : !mYes         ? "btnYes"
                          : !mNo          ? "btnNo"
                          : !mStart       ? "btnStart"
                          : !mTextBox     ? "boxDisplayText"
                          : !mText        ? "TextDisplay"
                          : !mProgressBar ? "progressbar"
                                          : nullptr;
    if (missing) {
        ConPrint("?CSw3VoiceMenu: missing element '%s'", missing);
        ForgetElements();
        RemoveAllChildren();
        return false;
    }
    mOk->Hide();
    mYes->Hide();
    mNo->Hide();
    // Acquired only after the last way to fail, so a failed Create leaves nothing to release. The
    // flag makes Clear release exactly what was taken here.
    if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
        backdrop->Acquire();
        mBackdropHeld = true;
    }
    // Read before SetProgress shrinks the image, since each later width is a share of this one.
    mFullWidth = mProgressBar->GetImageWidth();
    mProgressBar->SetWidth(0.0f);
    // Lies outside 0..1, so the following call with 0 differs by 1 and is not dropped as a small
    // change.
    mLastProgress = -1.0f;
    SetProgress(0.0f);
    mState = kIntroduction;
    return true;
}

void CSw3VoiceMenu::Clear() {
    mProgressBar = nullptr;
    ForgetElements();
    CSw3Dialog::Clear();
    if (mBackdropHeld) {
        // Cleared before the release, so a repeated Clear does not release twice.
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

// With a full width of 200, a step from 0.50 to 0.505 is ignored, while 0.52 sets the width to
// 104.
void CSw3VoiceMenu::SetProgress(float p) {
    if (!IsAttached() || !mProgressBar) return;
    // NaN would pass through the clamp and end up in the widths.
    if (std::isnan(p)) p = 0.0f;
    const bool full = p >= 1.0f;
    p = std::clamp(p, 0.0f, 1.0f);
    // A full bar is drawn whatever the difference, otherwise a last step from 0.995 to 1 would be
    // lost.
    if (!full && std::fabs(p - mLastProgress) < 0.01f) return;
    mLastProgress = p;
    mProgressBar->SetWidth(p * mFullWidth);
    // The image keeps a width of at least 1 even when the bar itself has width 0.
    mProgressBar->SetImageWidth(std::max(p * mFullWidth, 1.0f));
}

void CSw3VoiceMenu::SetStepText(const char16_t* id) {
    if (mText) mText->SetTextId(BLWString(id));
}

void CSw3VoiceMenu::ShowIntroduction() {
    SetProgress(0.0f);
    VoiceMenuSetShown(mStart, true);
    VoiceMenuSetShown(mOk, false);
    VoiceMenuSetShown(mYes, false);
    VoiceMenuSetShown(mNo, false);
    VoiceMenuSetShown(mCancel, true);
    SetStepText(u"ID_VOICE_CALIBRATE1");
    mState = kIntroduction;
}

// Reached from Start and also from Yes, so the bar of an earlier recording is emptied first.
void CSw3VoiceMenu::ShowWaitForSpace() {
    SetProgress(0.0f);
    for (UIGeneralButton* b : {mStart, mOk, mYes, mNo}) VoiceMenuSetShown(b, false);
    VoiceMenuSetShown(mCancel, true);
    SetStepText(u"ID_VOICE_CALIBRATE2");
    mState = kWaitForSpace;
}

// Stops the music for the recording; ShowRestart starts it again. Without a microphone the steps
// go on just the same.
void CSw3VoiceMenu::Record() {
    mState = kRecording;
    if (CSw3MainMenu* main = SW3Interface::MainMenu) main->StopMusic();
    if (Microphone* microphone = Microphone::GetInstance()) {
        microphone->Unmute();
        microphone->SelectRecordingSource();
        // The callback holds a plain pointer to this menu, which Instance never deletes.
        microphone->SetVolume(0.5f);
        // A failed recording stores nothing; the player still gets the result step.
        microphone->Calibrate(kRecordSeconds, [this](float p) { SetProgress(p); });
    }
    // If the bar is up already, the result step follows at once; otherwise Update waits in
    // kRecording for its release.
    if (!SpaceHeld()) ShowRestart();
}

void CSw3VoiceMenu::ShowRestart() {
    Beep();
    SetStepText(u"ID_VOICE_CALIBRATE_RESTART");
    VoiceMenuSetShown(mOk, false);
    VoiceMenuSetShown(mStart, false);
    VoiceMenuSetShown(mYes, true);
    VoiceMenuSetShown(mNo, true);
    VoiceMenuSetShown(mCancel, false);
    mState = kRestart;
    if (CSw3MainMenu* main = SW3Interface::MainMenu) main->RestartMusic();
}

void CSw3VoiceMenu::Update() {
    CSw3Dialog::Update();
    switch (mState) {
        case kWaitForSpace:
            if (SpaceHeld()) {
                Beep();
                SetStepText(u"ID_VOICE_CALIBRATE3");
                for (UIGeneralButton* b : {mStart, mOk, mYes, mNo}) VoiceMenuSetShown(b, false);
                // Recording starts with the next Update, not in this one, so the new text and the
                // hidden buttons are set beforehand.
                mState = kSpacePressed;
            }
            break;
        // Record moves the state on itself, so it runs once for each press.
        case kSpacePressed: Record(); break;
        case kRecording:
            if (!SpaceHeld()) ShowRestart();
            break;
        default: break;
    }
}

// Calls the UIDialog version of Close directly, passing over any override in between, and then
// opens the options menu if there is one.
void CSw3VoiceMenu::Leave() {
    UIDialog::Close();
    if (CSw3OptionsMenu* options = SW3Interface::OptionsMenu) options->Open();
}

bool CSw3VoiceMenu::OnEvent(UIEvent* event) {
    if (!event) return false;
    UIElement* sender = event->GetSender();
    if (event->GetType() == 2 && sender) {
        if (sender == mCancel) {
            // Cancel leaves the menu only from the introduction; in a later step it goes back to
            // the introduction.
            if (mState == kIntroduction)
                Leave();
            else
                ShowIntroduction();
            return true;
        }
        if (sender == mStart || sender == mYes) {
            ShowWaitForSpace();
            return true;
        }
        if (sender == mNo) {
            Leave();
            return true;
        }
    }
    return CSw3Dialog::OnEvent(event);
}
