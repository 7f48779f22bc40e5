/*
 * Presents one achievement at a time and keeps the rest in a queue of ids. ShowAchievement either
 * opens the window or, while it is attached, appends to the queue. The Continue button and the
 * timer in Update both lead to Next, which shows the front of the queue or closes the window. Open
 * and Close share a flag that ties the game's pause to this window.
 */
#include "GUI/hud/CSw3AchievementWindow.h"

#include "GUI/menus/CSw3MainMenu.h"
#include "Game/state/Game.h"
#include "ui/TimeManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

namespace {

// Game::Current() is tested first, so callers may use the current game without a null check once
// this returned true.
bool AchievementWindowMissionRuns() {
    return Game::Current() && Game::GetMission();
}

} // namespace

CSw3AchievementWindow::Neighbours& CSw3AchievementWindow::GetNeighbours() {
    static Neighbours neighbours;
    return neighbours;
}

CSw3AchievementWindow::~CSw3AchievementWindow() = default;

// Drops the pointers without deleting anything; the queue, the timer and the historic flag stay as
// they are.
void CSw3AchievementWindow::ForgetElements() {
    mWindow = nullptr;
    mContinue = nullptr;
    mText = nullptr;
    mPicture = mBackground = nullptr;
}

void CSw3AchievementWindow::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
}

// Fails only when the layout does not load. An element missing from it leaves a null pointer,
// which is why later uses test each one.
bool CSw3AchievementWindow::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    UIBase* window = FindChildById("achievementwindow");
    mWindow = window ? window->AsElement() : nullptr;
    if (mWindow) mWindow->CenterOnScreen();
    mContinue = dynamic_cast<UIGeneralButton*>(FindById("btnContinue"));
    mText = dynamic_cast<UIStaticText*>(FindById("text"));
    if (mText) mText->SetText(BLWString());
    mPicture = dynamic_cast<UIStaticBitmap*>(FindById("bmpAchievement"));
    mBackground = dynamic_cast<UIStaticBitmap*>(FindById("bmpBackground"));
    // Once the historic look was shown, a window built again keeps it.
    if (mHistoric) ApplyHistoricSkin();
    return true;
}

// Ids count from 0 and pictures from 1: id 0 gives achievement_01.dds, id 38 gives
// achievement_39.dds.
BLWString CSw3AchievementWindow::PictureName(int id) {
    return BLWString(u"base:gui/MainMenu/Achievements/achievement_%02d.dds", id + 1);
}

bool CSw3AchievementWindow::ShowAchievement(int id) {
    if (id < 0 || id >= kCount) return false;
    if (IsAttached()) {
        mQueue.push_back(id);
        return true;
    }
    Open();
    SetAchievement(id);
    if (id == kHistoricAchievement) ApplyHistoricSkin();
    return true;
}

void CSw3AchievementWindow::SetAchievement(int id) {
    if (mPicture) mPicture->SetImage(PictureName(id), false);
    const auto& title = GetNeighbours().titleTextId;
    if (mText) mText->SetTextId(title ? title(id) : BLWString());
    // Restarts the timer, so an achievement from the queue gets its full time too.
    mElapsed = 0.0f;
}

void CSw3AchievementWindow::Open() {
    CSw3Dialog::Open();
    Game* game = Game::Current();
    // Only a pause made here sets the flag, and Close resumes only when it is set.
    if (AchievementWindowMissionRuns() && !game->IsPaused()) {
        game->Pause();
        mPausedGame = true;
    }
    mElapsed = 0.0f;
    BringToFront();
}

void CSw3AchievementWindow::Close() {
    UIDialog::Close();
    // A pause the player made before the window came stays.
    Game* game = Game::Current();
    if (mPausedGame && AchievementWindowMissionRuns() && game->IsPaused()) game->Resume();
    mPausedGame = false;
}

void CSw3AchievementWindow::Next() {
    if (!mQueue.empty()) {
        const int id = mQueue.front();
        mQueue.pop_front();
        SetAchievement(id);
        return;
    }
    if (mClosing) return;
    mClosing = true;
    Close();
    // Cleared before the hook runs, so a window opened again from there can close normally.
    mClosing = false;
    if (const auto& closed = GetNeighbours().windowClosed) closed();
}

void CSw3AchievementWindow::Update() {
    CSw3Dialog::Update();
    if (!IsAttached()) return;
    mElapsed += GetFrameTime();
    if (mElapsed > kShowTime) {
        mElapsed = 0.0f;
        Next();
    }
}

bool CSw3AchievementWindow::OnEvent(UIEvent* event) {
    if (event && event->GetType() == 2 && mContinue && event->GetSender() == mContinue) {
        Next();
        return true;
    }
    return CSw3Dialog::OnEvent(event);
}

void CSw3AchievementWindow::ApplyHistoricSkin() {
    // Set even when the elements are null, so that a later Create applies the look.
    mHistoric = true;
    if (mContinue)
        CSw3MainMenu::SetButtonImages(mContinue, BLWString(u"base:gui/2014/button/"),
                                      BLWString(u"btn_textwindow01_historic"));
    if (mBackground)
        mBackground->SetImage(BLWString(u"base:gui/2014/background/ui_get-achievements_historic.dds"), false);
}
