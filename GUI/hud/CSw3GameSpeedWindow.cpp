/*
 * Shows a sign for the current game speed and closes it again. OnSpeedChanged compares the speed
 * with mShownLevel: an open sign starts to close, a closed one goes straight to Refresh. CloseNow
 * compares again and refreshes, so the new sign follows once the old one is closed.
 */
#include "GUI/hud/CSw3GameSpeedWindow.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Navigator.h"
#include "Game/state/GameVariables.h"
#include "ui/TimeManager.h"
#include "ui/elements/UIStaticBitmap.h"

CSw3GameSpeedWindow::CSw3GameSpeedWindow() : mShownLevel(CurrentLevel()) {}

CSw3GameSpeedWindow::~CSw3GameSpeedWindow() = default;

int CSw3GameSpeedWindow::CurrentLevel() {
    // The fraction is cut off: 0.5 gives 0 and 1.7 gives 1.
    return int(GetGameSpeed());
}

bool CSw3GameSpeedWindow::Create() {
    mIcon = nullptr;
    if (!Load(kLayout)) return false;
    mIcon = dynamic_cast<UIStaticBitmap*>(FindById("speedicon"));
    SetFade(kFadeTime);
    CloseNow();
    return true;
}

void CSw3GameSpeedWindow::OpenAnimated(float delay) {
    CSw3Dialog::OpenAnimated(delay);
    Show();
}

void CSw3GameSpeedWindow::CloseNow() {
    CSw3Dialog::CloseNow();
    Hide();
    // A change of speed while fading out shows the new sign now.
    if (mShownLevel != -1 && mShownLevel != CurrentLevel()) Refresh();
}

void CSw3GameSpeedWindow::Refresh() {
    // Stops the countdown of an earlier sign; only level 1 starts a new one.
    mCountdown = 0.0f;
    const int level = mShownLevel = CurrentLevel();
    if (level < 1) {
        CloseAnimated();
        return;
    }
    const char16_t* picture = nullptr;
    if (level == 1) {
        picture = u"base:gui/GameSpeedWindow/speed0.dds";
        mCountdown = kNormalSpeedTime;
    } else if (level == 2) {
        picture = u"base:gui/GameSpeedWindow/speed1.dds";
    } else if (level == 3) {
        picture = u"base:gui/GameSpeedWindow/speed2.dds";
    }
    if (mIcon) {
        // A level above 3 has no picture here and keeps the one before it.
        if (picture) mIcon->SetImage(BLWString(picture), false);
        // The element follows the size of the image it now holds.
        if (mIcon->GetBitmap()) mIcon->SetSize(mIcon->GetImageWidth(), mIcon->GetImageHeight());
    }
    OpenAnimated(0.0f);
}

void CSw3GameSpeedWindow::OnSpeedChanged() {
    if (mShownLevel != CurrentLevel()) {
        if (IsOpen())
            CloseAnimated();
        else
            Refresh();
    }
    if (SW3Interface::Navigator) SW3Interface::Navigator->UpdateSpeedButtons();
}

void CSw3GameSpeedWindow::Update() {
    CSw3Dialog::Update();
    // Zero means that no countdown is running, so signs for higher speeds stay.
    if (mCountdown == 0.0f) return;
    mCountdown -= GetFrameTime();
    if (mCountdown <= 0.0f) {
        CloseAnimated();
        mCountdown = 0.0f;
    }
}
