/*
 * Presents a won mission's result over the paused game and supplies the other result screens with
 * their pause, ticker, film and button handling. Start sets a flag; Update waits for the side
 * window and calls OpenPending, which closes leftovers, pauses, takes the ticker and lets Fill
 * compute, record and display the score. Continue then leads to the medal screen if a medal was
 * earned, else to the highscore entry or the table. Fill leaves the score in mScore, and Continue
 * hands on or checks that same score.
 */
#include "GUI/ingame/CSw3MissionSucceeded.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3GameSpeedWindow.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "GUI/ingame/CSw3MedalReward.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/ingame/Sw3ResultLinks.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/scene/visualrandom.h"
#include "Game/sound/Supervisor.h"
#include "Game/sound/soundplayer.h"
#include "Game/state/Game.h"
#include "audio/helper.h"
#include "audio/musicplayer.h"
#include "ui/BitmapManager.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/video/UIStaticVideo.h"
#include "ui/widgets/UIButton.h"

#include <cmath>
#include <cstdio>

namespace sw3 {

bool IsNoSupervisorComment(const BLWString& id) {
    return id.IsEmpty() || id.Compare(u"UNKNOWN") == 0;
}

bool PlaySupervisorComment(UIStaticVideo* video, UIElement* still, const BLWString& id) {
    bool playing = false;
    // A hidden element stands for a comment not started yet. Closing the screen hides it and so
    // allows the next start; while it shows, a further call leaves film and voice as they are.
    if (video && video->IsHidden()) {
        video->Show();
        video->SetSource(BLWString(u"lang:Supervisor/%s.ogv", id.GetText()));
        video->StartVideo(0.0f, -1);
        if (still) still->Hide();
        // Whether the film could start is read from IsPlaying; if it did not, the voice file is
        // tried.
        playing = video->IsPlaying();
        if (!playing) {
            // No film of its own: the voice alone, over one of the stand-by films.
            const int voice = ESoundPlayer::PlaySample2dLocal(
                BLWString(u"lang:Audio/FX/voices/Supervisor/%s.wav", id.GetText()), false);
            if (voice > 0) {
                // Stays 0 without an audio helper; the stand-by film is then started without the
                // voice's length.
                float duration = 0.0f;
                if (AHelper* audio = AHelper::GetInstance()) {
                    audio->SetSampleCategory(voice, 4);
                    audio->ApplySampleVolume(voice);
                    duration = audio->GetSampleDuration(voice);
                }
                // The remainder plus one picks film 1, 2 or 3: a random 7 gives 7 % 3 + 1 = 2.
                video->SetSource(Supervisor::SubstituteVideo(visualrandom::Next() % 3 + 1));
                video->StartVideo(duration, voice);
                playing = true;
            }
        }
    }
    const Game* game = Game::Current();
    // Has to come after the film part, which hides the still picture. In historic mode the picture
    // shows whether or not anything plays.
    if (still && game && game->IsHistoricMode()) still->Show();
    return playing;
}

void CloseResultScreenParts(UIStaticVideo* video, UIElement* screen, bool wasShown) {
    if (video) {
        if (video->IsPlaying()) video->StopVideo();
        if (!video->IsHidden()) video->Hide();
    }
    CSw3MessageTicker* ticker = SW3Interface::MessageTicker;
    UIBase* box = screen ? screen->FindById("boxMessageTicker") : nullptr;
    // True when the ticker sits in this screen's own box, even if the screen itself is hidden.
    // With the ticker elsewhere and wasShown false, the function ends having touched nothing but
    // the film.
    const bool hadTicker = ticker && box && ticker->GetBox() == box->AsElement();
    if (!wasShown && !hadTicker) return;
    // The ticker goes back to the objectives panel before it is emptied. The supervisor's queue is
    // cleared even when there is no ticker.
    if (ticker) ticker->AttachToObjectives();
    Supervisor::Clear();
    if (ticker) ticker->Clear();
}

void TakeTicker() {
    CSw3MessageTicker* ticker = SW3Interface::MessageTicker;
    Supervisor::Clear();
    if (ticker) {
        // Emptied before it runs again, so no message left from the game appears on the result
        // screen; a hold set for a cutscene is lifted too.
        ticker->Clear();
        ticker->Resume();
        ticker->HoldForCutscene(false);
    }
}

void ReleaseResultCursor() {
    UIManager* manager = UIManager::GetInstance();
    if (UIMouseCursor* cursor = manager ? manager->GetCursor() : nullptr) {
        cursor->UnlockPosition();
        cursor->SetImage(BLWString(u"base:gui/icons/cursor/default.dds"), 0, 0);
    }
}

void SetResultButtonImages(UIGeneralButton* button, const char16_t* folder, const char16_t* name) {
    CSw3MainMenu::SetButtonImages(button, BLWString(folder), BLWString(name));
}

} // namespace sw3

namespace {

constexpr const char16_t* kResultFolder = u"base:gui/MissionResult/";
constexpr const char16_t* kHistoricFolder = u"base:gui/2014/button/";

// The screen's ticker is taken by the screen's own name (the ticker treats all alike).
void SucceededTakeTicker(UIElement* screen) {
    if (CSw3MessageTicker* ticker = SW3Interface::MessageTicker) ticker->AttachToMissionSucceeded(screen);
    sw3::TakeTicker();
    if (SW3Interface::SlideWindow) SW3Interface::SlideWindow->Hide();
}

// No side window counts as not moving, so a pending screen does not wait for one that is missing.
bool SucceededSideWindowMoving() {
    return SW3Interface::SlideWindow && SW3Interface::SlideWindow->IsMoving();
}

// A missing id and an element of another type both give null, which Create treats alike.
template <class T>
T* SucceededFind(UIDialog& dialog, const char* id) {
    UIBase* found = dialog.FindById(id);
    return found ? dynamic_cast<T*>(found) : nullptr;
}

} // namespace

CSw3MissionSucceeded& CSw3MissionSucceeded::Instance() {
    static CSw3MissionSucceeded* screen = new CSw3MissionSucceeded();
    return *screen;
}

void CSw3MissionSucceeded::PauseGame() {
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Pause();
    if (Game* game = Game::Current()) game->Pause(true, true);
    if (CSw3PausePage* page = SW3Interface::PausePage) {
        page->Show();
        page->HideTexts();
    }
    if (CSw3SupervisorWindow* supervisor = SW3Interface::Supervisor; supervisor && supervisor->IsOpen())
        supervisor->PauseVideo();
    if (SW3Interface::GameSpeed) SW3Interface::GameSpeed->Refresh();
    // Raised whichever screen asked for the pause, so another screen has to bring itself to the
    // front afterwards. Instance may have made the object just now, still without a parent, hence
    // the test.
    CSw3MissionSucceeded& screen = Instance();
    if (screen.GetParent()) screen.BringToFront();
}

// Undoes PauseGame; the supervisor's film goes on if its window is open at this moment. The music
// comes last, so a caller that wants silence must stop it after this call.
void CSw3MissionSucceeded::ResumeGame() {
    if (Game* game = Game::Current()) game->Resume();
    if (SW3Interface::PausePage) SW3Interface::PausePage->Hide();
    if (CSw3SupervisorWindow* supervisor = SW3Interface::Supervisor; supervisor && supervisor->IsOpen())
        supervisor->ResumeVideo();
    if (SW3Interface::GameSpeed) SW3Interface::GameSpeed->Refresh();
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Resume();
}

// Element pointers and both flags go; mScore and mFullBarWidth keep their values until Fill and
// Create set them again.
void CSw3MissionSucceeded::Clear() {
    mPanel = nullptr;
    mBackground = nullptr;
    mContinue = mMainMenu = mNextMission = mRepeat = nullptr;
    mTime = mEfficiency = nullptr;
    for (int i = 0; i < 3; ++i) mBars[i] = mIcons[i] = nullptr;
    mVideo = nullptr;
    mStill = nullptr;
    mMedalEarned = false;
    mStartPending = false;
    CSw3Dialog::Clear();
}

UIElement* CSw3MissionSucceeded::GetElement(const char* id) const {
    UIBase* found = const_cast<CSw3MissionSucceeded*>(this)->FindById(id);
    return found ? found->AsElement() : nullptr;
}

bool CSw3MissionSucceeded::Create() {
    if (!Load(kLayout)) return false;
    mPanel = SucceededFind<UIElement>(*this, "MissionSucceeded");
    mBackground = SucceededFind<UIStaticBitmap>(*this, "bmpBackground");
    mContinue = SucceededFind<UIGeneralButton>(*this, "btnContinue");
    mMainMenu = SucceededFind<UIGeneralButton>(*this, "btnMainMenu");
    mNextMission = SucceededFind<UIGeneralButton>(*this, "btnNextMission");
    mRepeat = SucceededFind<UIGeneralButton>(*this, "btnRepeat");
    mTime = SucceededFind<UIStaticText>(*this, "textTime");
    mEfficiency = SucceededFind<UIStaticText>(*this, "textEfficiency");
    const char* const bars[3] = {"bmpTimeScale", "bmpPersonDmgScale", "bmpPropertyDmgScale"};
    const char* const icons[3] = {"bmpTimeEval", "bmpPersonDmgEval", "bmpPropertyDmgEval"};
    // Background, film and still picture are left out of this test: the code that uses them copes
    // with null.
    bool complete = mPanel && mContinue && mMainMenu && mNextMission && mRepeat && mTime && mEfficiency;
    // The index order time, person, property has to match the calls in Fill, which pair 0 with
    // mTime, 1 with mRescue and 2 with mDamage.
    for (int i = 0; i < 3; ++i) {
        mBars[i] = SucceededFind<UIStaticBitmap>(*this, bars[i]);
        mIcons[i] = SucceededFind<UIStaticBitmap>(*this, icons[i]);
        complete = complete && mBars[i] && mIcons[i];
    }
    if (!complete) {
        Report("!CSw3MissionSucceeded: '%S' lacks an element the screen needs", kLayout);
        Clear();
        return false;
    }
    mVideo = SucceededFind<UIStaticVideo>(*this, "video");
    mStill = GetElement("supervisorimage");
    for (UIElement* hidden :
         {static_cast<UIElement*>(mMainMenu), static_cast<UIElement*>(mNextMission),
          static_cast<UIElement*>(mRepeat), GetElement("btnBack"), static_cast<UIElement*>(mVideo), mStill})
        if (hidden) hidden->Hide();
    // The property bar's width serves all three bars. It is measured here because SetRatingBar
    // later overwrites element and image widths. The first value above 0 wins: the image width,
    // then the bitmap's, then the element's; the negated test also moves on from NaN.
    UIStaticBitmap* full = mBars[2];
    mFullBarWidth = full->GetImageWidth();
    if (!(mFullBarWidth > 0.0f)) mFullBarWidth = full->GetBitmap() ? full->GetBitmap()->GetWidth() : 0.0f;
    if (!(mFullBarWidth > 0.0f)) mFullBarWidth = full->GetTransform().width;
    mPanel->CenterOnScreen();
    return true;
}

void CSw3MissionSucceeded::CloseScreen() {
    // Has to be read before Hide, or a shown screen would pass for a hidden one.
    const bool wasShown = !IsHidden();
    Hide();
    sw3::CloseResultScreenParts(mVideo, this, wasShown);
}

void CSw3MissionSucceeded::CloseNow() {
    CSw3Dialog::CloseNow();
    CloseScreen();
}

void CSw3MissionSucceeded::Update() {
    CSw3Dialog::Update();
    if (mStartPending && !SucceededSideWindowMoving()) OpenPending();
}

void CSw3MissionSucceeded::OpenPending() {
    mStartPending = false;
    // Reset here because Fill sets it but does not clear it; a medal from an earlier mission would
    // otherwise send Continue to the medal screen.
    mMedalEarned = false;
    // CloseNow hides the film so that Fill can start it. The ticker is taken before Fill, whose
    // message it would otherwise erase.
    CloseNow();
    PauseGame();
    SucceededTakeTicker(this);
    Fill();
    UIElement::Show();
    OpenAnimated(0.0f);
}

// Needs a Create that succeeded: mTime and mEfficiency are used without a test. Without a mission
// the default score is shown.
void CSw3MissionSucceeded::Fill() {
    sw3::ReleaseResultCursor();
    mScore = EMissionScore();
    EMission* mission = GameState::GetMission();
    if (mission) mission->ComputeScore(mScore);
    if (mission) {
        const BLWString supervisor = mission->GetSuccessSupervisorId(mScore);
        if (!sw3::IsNoSupervisorComment(supervisor)) {
            if (SW3Interface::MessageTicker)
                SW3Interface::MessageTicker->ShowMessage(supervisor, 1.0f, 1.0f, 1.0f);
            sw3::PlaySupervisorComment(mVideo, mStill, supervisor);
        }
    }
    RecordResult(mScore);
    if (mScore.mMedal != 0) mMedalEarned = true;

    // The continue button remains as the way on, which fits OnEvent: it answers to no other
    // button.
    for (UIElement* hidden : {static_cast<UIElement*>(mNextMission), static_cast<UIElement*>(mMainMenu),
                              static_cast<UIElement*>(mRepeat), GetElement("textMedal")})
        if (hidden) hidden->Hide();
    for (const char* id :
         {"btnContinue", "textTitle", "textTime", "textTimeTitle", "bmpTimeScale", "bmpPersonDmgScale",
          "bmpPropertyDmgScale", "bmpTimeEval", "bmpPersonDmgEval", "bmpPropertyDmgEval",
          "textPersonDmgTitle", "textPropertyDmgTitle", "textEfficiencyTitle", "textEfficiency"})
        if (UIElement* shown = GetElement(id)) shown->Show();

    const Game* game = Game::Current();
    // The tick count is divided by 20 to get seconds: tick 2400 gives 120.0 and the text 00:02:00.
    const double seconds = game ? double(game->GetTick()) / 20.0 : 0.0;
    SetRatingBar(mScore.mTime, mIcons[0], mBars[0]);
    mTime->SetText(FormatPlayTime(seconds));
    SetRatingBar(mScore.mRescue, mIcons[1], mBars[1]);
    SetRatingBar(mScore.mDamage, mIcons[2], mBars[2]);
    mEfficiency->SetText(FormatEfficiency(mScore.mScore));
}

void CSw3MissionSucceeded::RecordResult(const EMissionScore& score) {
    ECampaignProgress* progress = GetCampaignProgress();
    const int32_t index = progress->GetCurrentIndex();
    // An equal score changes nothing either: with 5000 stored, 5000 returns here and 5001 goes on.
    // Index -1 means that there is no current campaign mission.
    if (index == -1 || progress->GetScore(index) >= score.mPoints) return;
    progress->RecordScore(score.mPoints);
    // Stored in percent: an efficiency of 0.85 is recorded as 85.
    progress->RecordEfficiency(score.mScore * 100.0f);
    const int32_t stored = progress->GetMedal(index);
    // Medal codes run from gold (1) to bronze (3): a smaller code is the better medal.
    if (stored == 0 || stored >= score.mMedal) progress->SetMedal(score.mMedal);
    progress->SaveProgress();
}

void CSw3MissionSucceeded::SetRatingBar(float rating, UIStaticBitmap* icon, UIStaticBitmap* bar) {
    if (!(rating >= 0.0f)) rating = 0.0f; // NaN as well
    if (rating > 1.0f) rating = 1.0f;
    // With a full width of 200 a rating of 0.5 gives 100. At rating 0 the element is 0 wide, but
    // its image keeps a width of 1.
    const float width = mFullBarWidth * rating;
    if (bar) {
        bar->SetWidth(width);
        bar->SetImageWidth(width < 1.0f ? 1.0f : width);
    }
    if (icon) {
        // Each limit belongs to the better icon: 0.30 is bad, 0.31 and 0.70 are medium, 0.71 is
        // good.
        const char16_t* image = rating < 0.31f ? kBadIcon : rating < 0.71f ? kMediumIcon : kGoodIcon;
        icon->SetImage(BLWString(image), false);
    }
}

// Fractions of a second are dropped: 3725.9 becomes 3725 and gives 01:02:05. A negative or NaN
// time shows as 00:00:00.
BLWString CSw3MissionSucceeded::FormatPlayTime(double seconds) {
    if (!(seconds >= 0.0)) seconds = 0.0;
    const long long whole = (long long)std::floor(seconds);
    char text[48];
    std::snprintf(text, sizeof(text), "%02lld:%02lld:%02lld", whole / 3600, (whole / 60) % 60, whole % 60);
    return BLWString(text);
}

BLWString CSw3MissionSucceeded::FormatEfficiency(float efficiency) {
    // NaN is the one value that differs from itself; it is shown as 0.
    if (!(efficiency == efficiency)) efficiency = 0.0f;
    char text[64];
    // The largest float times 100 has 41 digits before the point, so with six decimals and a sign
    // it still fits into 64 characters.
    std::snprintf(text, sizeof(text), "%f", double(efficiency) * 100.0);
    std::string out(text);
    const size_t point = out.find('.');
    // Cut, not rounded: 0.84375 prints as 84.375000 and becomes 84.37%, while 1.25 prints as
    // 125.000000 and becomes 125%.
    if (point != std::string::npos) out.resize(efficiency >= 1.0f ? point : std::min(out.size(), point + 3));
    out += '%';
    return BLWString(out.c_str());
}

void CSw3MissionSucceeded::Continue() {
    if (mMedalEarned) {
        // With a medal the highscores are not looked at here; the score goes along to the medal
        // screen, which opens after this one has closed.
        CloseScreen();
        if (CSw3MedalReward* medal = SW3Interface::MedalReward) medal->ShowReward(mScore);
        return;
    }
    // Without a table, or with a score that does not qualify, the table view opens with -1 where
    // the entry dialog passes its new rank.
    EHighscoreTable* table = GetCampaignProgress()->LoadMissionHighscores();
    if (table && table->Qualifies(mScore.mPoints))
        CSw3NewCampaignHighscore::Instance().Open();
    else
        sw3::ShowCampaignHighscoreTable(-1, false);
    CloseScreen();
}

bool CSw3MissionSucceeded::OnEvent(UIEvent* event) {
    // The sender is tested for null because mContinue is null after Clear, and the two would then
    // compare equal.
    if (event->GetType() == 2 && event->GetSender() && event->GetSender() == mContinue) {
        Continue();
        return true;
    }
    return UIElement::OnEvent(event);
}

// The main menu and next mission buttons keep their pictures; Fill hides them on each opening.
void CSw3MissionSucceeded::UseHistoricSkin() {
    sw3::SetResultButtonImages(mRepeat, kHistoricFolder, u"btn_mission01-right_historic");
    sw3::SetResultButtonImages(mContinue, kHistoricFolder, u"btn_mission01-right_historic");
    if (mBackground)
        mBackground->SetImage(BLWString(u"base:gui/2014/background/ui_mission-success01_historic.dds"),
                              false);
}

void CSw3MissionSucceeded::UseStandardSkin() {
    sw3::SetResultButtonImages(mRepeat, kResultFolder, u"btn_mission01-right");
    sw3::SetResultButtonImages(mContinue, kResultFolder, u"btn_mission01-right");
    if (mBackground)
        mBackground->SetImage(BLWString(u"base:gui/MissionResult/ui_mission-success01.dds"), false);
}
