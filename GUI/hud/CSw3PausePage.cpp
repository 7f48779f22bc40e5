/*
 * Covers the screen while a game is paused and turns a click on it into a request to resume.
 * Create loads the layout and binds four elements, any of which may be absent, so later code tests
 * each pointer before use. Show and Hide form a pair: Show lends out the chat content and pauses
 * the music, Hide takes the content back and resumes the music. A click on the catcher reaches
 * OnEvent, which passes it on to the navigator.
 */
#include "GUI/hud/CSw3PausePage.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3ChatWindow.h"
#include "GUI/hud/CSw3Navigator.h"
#include "Game/state/Game.h"
#include "audio/musicplayer.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIScreen.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

namespace {} // namespace

CSw3PausePage::~CSw3PausePage() = default;

// Drops pointers only and destroys nothing. Create calls it before loading, so a failed load
// leaves them null instead of pointing into an earlier layout.
void CSw3PausePage::ForgetElements() {
    mCatcher = nullptr;
    mBlack = nullptr;
    mClick = nullptr;
    mPause = nullptr;
    mTextsSuppressed = false;
}

void CSw3PausePage::Clear() {
    UIModalDialog::Clear();
    ForgetElements();
}

int CSw3PausePage::Render(const UITransform& parent, int drawOrder) {
    if (mBlack) {
        // The size is read again at each draw, so a change of screen size is followed.
        mBlack->SetSize(ui::GetScreenWidth(), ui::GetScreenHeight());
        mBlack->Hide();
    }
    return UIModalDialog::Render(parent, drawOrder);
}

bool CSw3PausePage::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    auto element = [this](const char* id) -> UIElement* {
        UIBase* found = FindById(id);
        return found ? found->AsElement() : nullptr;
    };
    if (UIElement* page = element("PausePage")) page->SetSize(ui::GetScreenWidth(), ui::GetScreenHeight());
    mCatcher = dynamic_cast<UIGeneralButton*>(element("btnClickDetector"));
    if (mCatcher) {
        mCatcher->SetSize(ui::GetScreenWidth(), ui::GetScreenHeight());
        mCatcher->SetRestrictionExempt(true);
    }
    mBlack = dynamic_cast<UIStaticBitmap*>(element("bmpPitchBlack"));
    if (mBlack) {
        mBlack->SetSize(ui::GetScreenWidth(), ui::GetScreenHeight());
        mBlack->Hide();
    }
    if (UIElement* picture = element("pausebitmap"))
        picture->SetSize(ui::GetScreenWidth(), ui::GetScreenHeight());
    // The caption and the invitation lie over the middle of the catcher: a click on them
    // is a click on the page (the invitation itself says to click).
    mClick = dynamic_cast<UIStaticText*>(element("click"));
    if (mClick) {
        mClick->DisablePicking();
        mClick->SetWidth(ui::GetScreenWidth());
        mClick->CenterOnScreen();
    }
    mPause = dynamic_cast<UIStaticText*>(element("pause"));
    if (mPause) {
        mPause->DisablePicking();
        mPause->SetWidth(ui::GetScreenWidth());
        mPause->CenterOnScreen();
        // Both texts were centred the same way, so the caption is lifted by 25 to clear the
        // invitation: an offset of 300 becomes 275.
        mPause->SetY(0.0f, mPause->GetTransform().offsetY - kPauseLift);
    }
    return true;
}

void CSw3PausePage::HideTexts() {
    mTextsSuppressed = true;
    if (mClick) mClick->Hide();
    if (mPause) mPause->Hide();
}

void CSw3PausePage::Show() {
    UIModalDialog::Show();
    mTextsSuppressed = false;
    if (mClick) mClick->Show();
    if (mPause) mPause->Show();
    // Only the host may resume a game with others.
    if (mClick && Game::IsClient()) mClick->Hide();
    if (Game* game = Game::Current()) game->CancelPendingOrders();
    if (SW3Interface::ChatWindow) SW3Interface::ChatWindow->LendContent();
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Pause();
}

void CSw3PausePage::Hide() {
    // Only a page that was shown has the chat and the music to give back.
    const bool shown = !IsHidden();
    if (shown && SW3Interface::ChatWindow) SW3Interface::ChatWindow->ReclaimContent();
    // Comes after the hidden state was read, since it changes that state. A second Hide in a row
    // therefore neither reclaims the chat nor resumes the music.
    UIModalDialog::Hide();
    if (MusicPlayer* music = shown ? MusicPlayer::GetInstance() : nullptr) music->Resume();
}

bool CSw3PausePage::OnEvent(UIEvent* event) {
    // With the texts suppressed the click goes to the base dialog instead. On a client it is
    // consumed here without resuming anything.
    if (event && event->GetType() == 0 && mCatcher && event->GetSender() == mCatcher && !mTextsSuppressed) {
        if (!Game::IsClient() && SW3Interface::Navigator) SW3Interface::Navigator->ResumeGame();
        return true;
    }
    return UIModalDialog::OnEvent(event);
}
