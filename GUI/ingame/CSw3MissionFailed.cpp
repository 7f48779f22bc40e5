/*
 * Turns a lost mission into a screen over the paused game and leads from it to a new try or to the
 * main menu. Start sets a flag and expands the side window; Update opens the screen in the first
 * frame in which that window does not move, through OpenPending, which resets everything, pauses
 * the game and calls Show to fill in reason and comment. Pause, ticker, film and closing are
 * shared with the succeeded screen. Both buttons close the screen and resume the game before they
 * go their own ways. The element pointers hold from a successful Create until Clear.
 */
#include "GUI/ingame/CSw3MissionFailed.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/state/Game.h"
#include "audio/musicplayer.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/video/UIStaticVideo.h"
#include "ui/widgets/UIButton.h"

namespace {

// Null both when the layout has no such id and when the element is of another type, so one null
// test in Create covers both cases.
template <class T>
T* FailedFind(UIDialog& dialog, const char* id) {
    UIBase* found = dialog.FindById(id);
    return found ? dynamic_cast<T*>(found) : nullptr;
}

// The ticker moves into this screen's box first; sw3::TakeTicker then empties it and sets it
// running. Without a ticker the supervisor's queue is still cleared.
void FailedTakeTicker(UIElement* screen) {
    if (CSw3MessageTicker* ticker = SW3Interface::MessageTicker) ticker->AttachToMissionFailed(screen);
    sw3::TakeTicker();
    if (SW3Interface::SlideWindow) SW3Interface::SlideWindow->Hide();
}

} // namespace

CSw3MissionFailed& CSw3MissionFailed::Instance() {
    static CSw3MissionFailed* screen = new CSw3MissionFailed();
    return *screen;
}

void CSw3MissionFailed::Start() {
    mStartPending = true;
    if (SW3Interface::SlideWindow) SW3Interface::SlideWindow->Expand(true);
}

// A pending start is dropped as well, so Update cannot open a screen whose elements are gone.
void CSw3MissionFailed::Clear() {
    mPanel = nullptr;
    mReason = nullptr;
    mRepeat = mMainMenu = nullptr;
    mVideo = nullptr;
    mStill = nullptr;
    mBackground = nullptr;
    mStartPending = false;
    CSw3Dialog::Clear();
}

UIElement* CSw3MissionFailed::GetElement(const char* id) const {
    UIBase* found = const_cast<CSw3MissionFailed*>(this)->FindById(id);
    return found ? found->AsElement() : nullptr;
}

bool CSw3MissionFailed::Create() {
    if (!Load(kLayout)) return false;
    mPanel = FailedFind<UIElement>(*this, "MissionFailed");
    mReason = FailedFind<UIStaticText>(*this, "textReason");
    mRepeat = FailedFind<UIGeneralButton>(*this, "btnRepeat");
    mMainMenu = FailedFind<UIGeneralButton>(*this, "btnMainMenu");
    // A layout with just some of these four leaves nothing half set: Clear nulls the pointers
    // before the failure is returned.
    if (!mPanel || !mReason || !mRepeat || !mMainMenu) {
        Report("!CSw3MissionFailed: '%S' lacks an element the screen needs", kLayout);
        Clear();
        return false;
    }
    // Optional parts: they may be null from here on, and their users test for it.
    mVideo = FailedFind<UIStaticVideo>(*this, "video");
    mStill = GetElement("supervisorimage");
    mBackground = FailedFind<UIStaticBitmap>(*this, "bmpBackground");
    if (mVideo) mVideo->Hide();
    if (mStill) mStill->Hide();
    mPanel->CenterOnScreen();
    return true;
}

void CSw3MissionFailed::CloseScreen() {
    // Asked before Hide, which changes the answer; CloseResultScreenParts needs it to decide about
    // the ticker.
    const bool wasShown = !IsHidden();
    Hide();
    sw3::CloseResultScreenParts(mVideo, this, wasShown);
}

void CSw3MissionFailed::CloseNow() {
    CSw3Dialog::CloseNow();
    CloseScreen();
}

void CSw3MissionFailed::Update() {
    CSw3Dialog::Update();
    // A missing side window counts as standing, so the screen opens at once.
    if (mStartPending && !(SW3Interface::SlideWindow && SW3Interface::SlideWindow->IsMoving())) OpenPending();
}

void CSw3MissionFailed::OpenPending() {
    mStartPending = false;
    // Closing hides the film, and a hidden film is what lets PlaySupervisorComment start it in
    // Show. BringToFront comes last because PauseGame may raise the succeeded screen.
    CloseNow();
    FailedTakeTicker(this);
    CSw3MissionSucceeded::PauseGame();
    Show();
    OpenAnimated(0.0f);
    BringToFront();
}

void CSw3MissionFailed::Show() {
    UIElement::Show();
    EMission* mission = GameState::GetMission();
    if (!Game::Current() || !mission || !mReason) return;
    // Has to precede ShowMessage below: taking the ticker empties it, and the supervisor's message
    // would be lost.
    FailedTakeTicker(this);
    sw3::ReleaseResultCursor();
    mReason->SetTextId(mission->GetFailureTextId());
    const BLWString supervisor = mission->GetFailureSupervisorId();
    if (!sw3::IsNoSupervisorComment(supervisor)) {
        if (SW3Interface::MessageTicker)
            SW3Interface::MessageTicker->ShowMessage(supervisor, 1.0f, 1.0f, 1.0f);
        sw3::PlaySupervisorComment(mVideo, mStill, supervisor);
    }
    if (Game* game = Game::Current()) game->CancelPendingOrders();
}

bool CSw3MissionFailed::OnEvent(UIEvent* event) {
    UIElement* sender = event->GetSender();
    // The sender is tested for null first: after Clear mRepeat is null too, and an event without a
    // sender would pass for a click.
    if (event->GetType() == 2 && sender && sender == mRepeat) {
        CloseScreen();
        CSw3MissionSucceeded::ResumeGame();
        ECampaignProgress* progress = GetCampaignProgress();
        const int32_t index = progress->GetCurrentIndex();
        // A transevac mission's units are bought again first (the last try's were flown in
        // and lost with it); the failed world waits behind the menu.
        if (CSw3TransevacMenu::OfferBeforeStart(index)) {
            // ResumeGame has just set the game running, so it is paused again.
            if (Game* game = Game::Current()) game->Pause(false, true);
        } else {
            progress->LaunchMission(index, 0);
        }
        return true;
    }
    if (event->GetType() == 2 && sender && sender == mMainMenu) {
        CloseScreen();
        CSw3MissionSucceeded::ResumeGame();
        // StopAll has to follow ResumeGame, whose last step resumes the music.
        if (MusicPlayer* music = MusicPlayer::GetInstance()) music->StopAll();
        if (CSw3MainMenu* main = SW3Interface::MainMenu) main->Open();
        return true;
    }
    return UIElement::OnEvent(event);
}

void CSw3MissionFailed::UseHistoricSkin() {
    sw3::SetResultButtonImages(mRepeat, u"base:gui/2014/button/", u"btn_mission01-right_historic");
    sw3::SetResultButtonImages(mMainMenu, u"base:gui/2014/button/", u"btn_mission01-left_historic");
    if (mBackground)
        mBackground->SetImage(BLWString(u"base:gui/2014/background/ui_mission-failed_historic.dds"), false);
}

void CSw3MissionFailed::UseStandardSkin() {
    sw3::SetResultButtonImages(mRepeat, u"base:gui/MissionResult/", u"btn_mission01-right");
    sw3::SetResultButtonImages(mMainMenu, u"base:gui/MissionResult/", u"btn_mission01-left");
    if (mBackground) mBackground->SetImage(BLWString(u"base:gui/MissionResult/ui_mission-failed.dds"), false);
}
