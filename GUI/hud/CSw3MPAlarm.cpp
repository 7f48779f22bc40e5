/*
 * A sliding box with two faces: a list of players, refreshed at intervals, and an alarm with a
 * countdown. ShowAlarm and HideAlarm switch the faces, the open and close buttons move the box,
 * and Update feeds the current face while the box is open. mOpenedByPlayer links the two: only the
 * open button sets it, and a box opened that way stays open when the alarm ends.
 */
#include "GUI/hud/CSw3MPAlarm.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/state/Game.h"
#include "ui/TimeManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>

CSw3MPAlarm::Neighbours& CSw3MPAlarm::GetNeighbours() {
    static Neighbours neighbours;
    return neighbours;
}

CSw3MPAlarm::~CSw3MPAlarm() = default;

void CSw3MPAlarm::ForgetElements() {
    mOpen = mClose = mNext = nullptr;
    mCountdown = nullptr;
    mBoxMP = mBoxAlarm = nullptr;
    for (auto& p : mPlayers) p = nullptr;
}

void CSw3MPAlarm::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
}

float CSw3MPAlarm::AlarmTime() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? freeplay->GetParameters().mTimeActivePlayerSwitchMP : kDefaultAlarmTime;
}

// 125 gives "02m : 05s". The minutes are padded but not capped, so 6000 gives "100m : 00s".
BLString CSw3MPAlarm::FormatCountdown(int seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02dm : %02ds", seconds / 60, seconds % 60);
    return BLString(text);
}

bool CSw3MPAlarm::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    mOpen = dynamic_cast<UIGeneralButton*>(FindById("btnOpen"));
    mClose = dynamic_cast<UIGeneralButton*>(FindById("btnClose"));
    mNext = dynamic_cast<UIGeneralButton*>(FindById("btnNext"));
    mCountdown = dynamic_cast<UIStaticText*>(FindById("textCountdown"));
    UIBase* box = FindById("boxMP");
    mBoxMP = box ? box->AsElement() : nullptr;
    box = FindById("boxMPAlarm");
    mBoxAlarm = box ? box->AsElement() : nullptr;
    for (int i = 0; i < kPlayers; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "player%d", i);
        mPlayers[i] = dynamic_cast<UIStaticText*>(FindById(id));
    }
    if (mOpen) mOpen->Show();
    if (mClose) mClose->Hide();
    mOpenedByPlayer = false;
    mLastShown = AlarmTime();
    mLastRefresh = -1.0;
    // HideAlarm returns at once unless the alarm is on, so the flag is set first to make the call
    // really swap the boxes and close. mOpenedByPlayer must be false by then, or the closing would
    // be skipped.
    mAlarm = true;
    HideAlarm();
    SetSlide(CSw3SupervisorWindow::OpenX(), CSw3SupervisorWindow::SlideY(), CSw3SupervisorWindow::ClosedX(),
             CSw3SupervisorWindow::SlideY(), kSlideTime, false);
    return true;
}

bool CSw3MPAlarm::SupervisorOpen() const {
    return SW3Interface::Supervisor && SW3Interface::Supervisor->IsOpen();
}

void CSw3MPAlarm::ShowAlarm() {
    if (mAlarm) return;
    mAlarm = true;
    mLastShown = AlarmTime();
    OpenByUser();
    // OpenByUser starts a slide; with the supervisor window open the box goes straight to its
    // place instead.
    if (SupervisorOpen()) OpenNow();
    if (mBoxAlarm) mBoxAlarm->Show();
    if (mBoxMP) mBoxMP->Hide();
}

void CSw3MPAlarm::HideAlarm() {
    if (!mAlarm) return;
    mAlarm = false;
    if (!mOpenedByPlayer) {
        if (SupervisorOpen())
            CloseNow();
        else
            CloseAnimated();
    }
    if (mBoxAlarm) mBoxAlarm->Hide();
    if (mBoxMP) mBoxMP->Show();
}

void CSw3MPAlarm::OpenByUser() {
    OpenAnimated(0.0f);
    // Update drops a count that is more than 1 above the last shown one. If mLastShown kept the 3
    // of an ended alarm, a new turn's 60 would be dropped, as 60 - 3 is 57.
    mLastShown = AlarmTime();
    if (mClose) mClose->Show();
    if (mOpen) mOpen->Hide();
}

void CSw3MPAlarm::CloseAnimated() {
    CSw3Dialog::CloseAnimated();
    if (mClose) mClose->Hide();
    if (mOpen) mOpen->Show();
}

// Labels are filled without gaps: players 0 and 2 in use take labels 0 and 1, and labels 2 and 3
// are hidden. The active mark goes by the player's index, not the label's.
void CSw3MPAlarm::RefreshPlayers() {
    const Game* game = Game::Current();
    int slot = 0;
    if (game) {
        const int active = game->GetActivePlayerIndex();
        for (int i = 0; i < kPlayers && slot < kPlayers; ++i) {
            const Player& player = game->GetPlayer(i);
            if (!player.IsInUse()) continue;
            UIStaticText* text = mPlayers[slot++];
            if (!text) continue;
            text->SetText(BLWString(std::u16string_view(player.GetName())));
            text->Show();
            UIColor colour;
            if (i == active) colour.Set(255, 0, 0, 255);
            text->SetColor(colour);
        }
    }
    for (; slot < kPlayers; ++slot)
        if (mPlayers[slot]) mPlayers[slot]->Hide();
}

void CSw3MPAlarm::Update() {
    CSw3Dialog::Update();
    if (!IsOpen()) return;
    if (mAlarm) {
        const auto& left = GetNeighbours().turnSecondsLeft;
        const Game* game = Game::Current();
        const int t = left ? left() : game ? game->GetActiveTurnSecondsLeft() : int(mLastShown);
        // Falling counts are taken, rises of more than 1 are not: after 59, a 58 shows but a 75
        // does not.
        if (float(t) - mLastShown <= 1.0f) {
            mLastShown = float(t);
            if (mCountdown) mCountdown->SetText(BLWString(FormatCountdown(t).GetText()));
        }
        return;
    }
    const double now = GetAppTime();
    // A negative mLastRefresh, as Create leaves it, refreshes at once. After a refresh at 10.0, a
    // call at 10.4 is skipped and one at 11.0 is not.
    if (mLastRefresh >= 0.0 && now - mLastRefresh < 1.0) return;
    mLastRefresh = now;
    RefreshPlayers();
}

bool CSw3MPAlarm::OnEvent(UIEvent* event) {
    if (!event || event->GetType() != 2) return CSw3Dialog::OnEvent(event);
    UIElement* sender = event->GetSender();
    if (sender && sender == mClose) {
        CloseAnimated();
        mOpenedByPlayer = false;
        return true;
    }
    if (sender && sender == mOpen) {
        OpenByUser();
        mOpenedByPlayer = true;
        return true;
    }
    if (sender && sender == mNext) {
        if (Game* game = Game::Current()) game->NextActivePlayer();
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}
