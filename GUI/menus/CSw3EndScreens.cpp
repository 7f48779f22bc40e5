/*
 * Shows a closing picture in three timed phases and then hands over to the campaign progress.
 * Create fits the parts to the screen, Start begins the fade, the pause and the sound and sets the
 * phase clock to zero, and Update moves through fade-in, hold and fade-out. The derived classes
 * supply the layout, frame id and sound; the 2014 one also stops the music when it opens.
 */
#include "GUI/menus/CSw3EndScreens.h"

#include "Game/mission/ECampaignProgress.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "audio/musicplayer.h"
#include "re_dodeziz/console/console.h"
#include "ui/TimeManager.h"
#include "ui/core/UIScreen.h"
#include "ui/elements/UIStaticBitmap.h"

// A screen of 1024 x 768 is narrower than 768 * 16/9 = 1365, so the width decides and the result
// is 1024 x 576. At 2560 x 1080 the height decides and gives 1920 x 1080.
void CSw3EndScreen::FitWide(float w, float h, float& width, float& height) {
    if (w < h * kWideRatio) {
        width = w;
        height = w / kWideRatio;
    } else {
        height = h;
        width = h * kWideRatio;
    }
}

void CSw3EndScreen::ForgetElements() {
    mFrame = nullptr;
    mPicture = nullptr;
    mBackground = nullptr;
}

void CSw3EndScreen::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
}

bool CSw3EndScreen::Create() {
    ForgetElements();
    if (!Load(mLayout)) return false;
    auto element = [this](const char* id) -> UIElement* {
        UIBase* found = FindById(id);
        UIElement* e = found ? found->AsElement() : nullptr;
        // All three lookups run before the check below, so a layout that lacks several ids names
        // each of them.
        if (!e) ConPrintAndLog("?%s: missing element '%s'", GetClassName(), id);
        return e;
    };
    mFrame = element(mFrameId);
    mPicture = dynamic_cast<UIStaticBitmap*>(element("bgImage"));
    mBackground = element("bg");
    if (!mFrame || !mPicture || !mBackground) {
        // What was loaded goes: the next opening starts from an empty screen.
        Clear();
        return false;
    }
    const float screenW = ui::GetScreenWidth(), screenH = ui::GetScreenHeight();
    mFrame->SetHeight(screenH);
    mFrame->SetWidth(screenW);
    // The picture keeps its shape on the window itself, whatever the interface's canvas.
    const float scale = ui::GetWindowScale() > 0.0f ? ui::GetWindowScale() : 1.0f;
    float width = 0.0f, height = 0.0f;
    FitWide(screenW * scale, screenH * scale, width, height);
    mPicture->SetWidth(width / scale);
    mPicture->SetHeight(height / scale);
    mPicture->CenterOnScreen();
    mPicture->SetImageOption(true);
    mBackground->SetHeight(screenH);
    mBackground->SetWidth(screenW);
    return true;
}

void CSw3EndScreen::Start() {
    if (mPicture) mPicture->StartFade(0.0f, 1.0f, kFadeMs, 0.0f);
    Game* game = Game::Current();
    // A game that is already paused is left as it is.
    if (game && Game::GetMission() && !game->IsPaused()) game->Pause(false, true);
    mPhase = 0;
    mPhaseTimer = 0.0f;
    ESoundPlayer::PlaySample2d(BLWString(mSound), false);
}

void CSw3EndScreen::Update() {
    CSw3Dialog::Update();
    if (!IsAttached()) return;
    // The timer counts seconds, while the fades take milliseconds. It restarts from 0 at each
    // change of phase, so one long frame moves on by one phase at most.
    mPhaseTimer += GetFrameTime();
    switch (mPhase) {
        case 0:
            if (mPhaseTimer > kFadeInTime) {
                mPhase = 1;
                mPhaseTimer = 0.0f;
            }
            break;
        case 1:
            if (mPhaseTimer > kHoldTime) {
                mPhase = 2;
                mPhaseTimer = 0.0f;
                if (mPicture) mPicture->StartFade(1.0f, 0.0f, kFadeMs, 0.0f);
            }
            break;
        case 2:
            if (mPhaseTimer > kFadeOutTime) {
                UIDialog::Close();
                GetCampaignProgress()->FinishEndSequence();
            }
            break;
        default: break;
    }
}

void CSw3EndScreen2014::Open() {
    CSw3Dialog::Open();
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->StopAll();
}
