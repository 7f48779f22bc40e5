/*
 * Runs the main menu: its sliding panels and button pairs, its music, the game held behind it, the
 * edition switches and the picture kept for save games. Open pauses what plays behind the menu and
 * Close resumes it, both through the replaceable Neighbours callbacks. A press that leads to
 * another screen only stores the button and starts SlideOut; Update waits for both panels to stop
 * and then lets RunPendingAction open the screen, while mBusy turns further events away. When such
 * a screen closes, its event reaches OnEvent, which shows the menu again.
 */
#include "GUI/menus/CSw3MainMenu.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "GUI/menus/CSw3FreeplayMenu.h"

#include "GUI/menus/CSw3AchievementsMenu.h"
#include "GUI/menus/CSw3CampaignMenu2013.h"
#include "GUI/menus/CSw3CampaignMenu2014.h"
#include "GUI/menus/CSw3CampaignMenuGildra.h"
#include "GUI/menus/CSw3CreditsMenu.h"
#include "GUI/menus/CSw3LoadSaveMenu.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3Matchmaking.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/CSw3OptionsMenu.h"
#include "GUI/menus/CSw3SelectGameVersionMenu.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "audio/helper.h"
#include "audio/manager.h"
#include "audio/musicplayer.h"
#include "audio/soundsystem.h"
#include "audio/stream.h"
#include "net/game/onlineservice.h"
#include "platform/engine/vvideo.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/variable.h"
#include "re_dodeziz/variablerange.h"
#include "ui/TimeManager.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIScreen.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Exactly one of these three should be on. They are stored separately, so nothing in the storage
// ensures it; SelectOnly keeps the rule and KeepChosenEdition restores it.
BLVariable za2012_mode_active("za2012_mode_active", false, BLVariable::kPersistent);
BLVariable sw2013_mode_active("sw2013_mode_active", false, BLVariable::kPersistent);
BLVariable sw2014_mode_active("sw2014_mode_active", false, BLVariable::kPersistent);
// Initialised for its side effect: the comma expression runs the three calls at start-up and
// yields true. It must stand below the variables, since objects of one source file are initialised
// in the order they are written.
[[maybe_unused]] const bool kEditionSwitchesTyped =
    (SetVariableTyped(za2012_mode_active), SetVariableTyped(sw2013_mode_active),
     SetVariableTyped(sw2014_mode_active), true);

constexpr const char16_t* kFolder = u"base:gui/MainMenu/";

// All three are cleared before the chosen one is set, so the argument may also be the edition that
// is active already.
void SelectOnly(BLVariable& edition) {
    za2012_mode_active.SetBool(false);
    sw2013_mode_active.SetBool(false);
    sw2014_mode_active.SetBool(false);
    edition.SetBool(true);
}

// The edition the player chose last stays chosen when the menu is made again (after a
// game, at the next start): only without a single chosen one does the newest one become
// the active edition.
void KeepChosenEdition() {
    // Counts the switches that are on: 2012 and 2013 together give 2, none gives 0, and both cases
    // end with 2014 as the active edition.
    const int chosen = int(za2012_mode_active.GetBool()) + int(sw2013_mode_active.GetBool()) +
                       int(sw2014_mode_active.GetBool());
    if (chosen != 1) SelectOnly(sw2014_mode_active);
}

// Calls a callback only if one is set. An empty one yields the default of its return type, so a
// missing gameExists reads as false and a missing onlineUpdateUrl as an empty string.
template <class F, class... A>
auto Ask(const F& f, A&&... a) {
    using R = decltype(f(a...));
    if (!f) return R();
    return f(std::forward<A>(a)...);
}

UIMouseCursor* MainMenuCursor() {
    UIManager* manager = UIManager::GetInstance();
    return manager ? manager->GetCursor() : nullptr;
}

void Blink(UIGeneralButton* button, bool on) {
    if (button) button->SetBlinking(on);
}

} // namespace

// Gathers what the menu asks of the rest of the program, so that single answers can be replaced.
// Callbacks not filled in here have a fallback where they are used: requestQuit gives way to
// RequestQuit, allocate to malloc, and tutorialInstructionShown counts as false.
CSw3MainMenu::Neighbours CSw3MainMenu::DefaultNeighbours() {
    Neighbours n;
    n.canSaveGame = CSw3LoadSaveMenu::CanSaveGame;
    n.gameExists = [] { return Game::Current() != nullptr; };
    n.gameIsMultiplayer = [] { return Game::IsMultiplayer(); };
    n.gameIsPaused = [] { return Game::Current() && Game::Current()->IsPaused(); };
    // A game the player paused stays paused behind the menu, and so does the supervisor's
    // film; the campaign pair blinks for a player who has not begun the campaign.
    n.pausePageShown = [] {
        // A page that is attached but hidden does not count as shown, so it does not keep the game
        // paused when the menu closes.
        const CSw3PausePage* page = SW3Interface::PausePage;
        return page && page->GetParent() && !page->IsHidden();
    };
    n.supervisorPlaying = [] { return SW3Interface::Supervisor && SW3Interface::Supervisor->IsActive(); };
    n.pauseSupervisorVideo = [] {
        if (SW3Interface::Supervisor) SW3Interface::Supervisor->PauseVideo();
    };
    n.resumeSupervisorVideo = [] {
        if (SW3Interface::Supervisor) SW3Interface::Supervisor->ResumeVideo();
    };
    n.hasCampaignProgress = [] {
        const ECampaignProgress* progress = GetCampaignProgress();
        return progress && progress->HasProgress();
    };
    // A single-player game stands still under the menu, with its sounds; its music pauses
    // while the menu's own plays.
    n.pauseGame = [] {
        if (Game* game = Game::Current()) game->Pause(false, true);
    };
    n.resumeGame = [] {
        // A game the loading page stands in front of (a save game read from the load
        // menu) waits for the page's start, which resumes it.
        CSw3LoadingPage* loading = SW3Interface::LoadingPage;
        if (loading && loading->IsAttached()) return;
        if (Game* game = Game::Current()) game->Resume();
    };
    n.pauseLevelMusic = [] {
        if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Pause();
    };
    n.resumeLevelMusic = [] {
        if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Resume();
    };
    n.musicVolume = [] {
        // The console variable answers only while there is no audio helper.
        if (AHelper* helper = AHelper::GetInstance()) return helper->GetMusicVolume();
        return a_musicvolume.GetFloat();
    };
    // The window as the player last saw it, as surface pixels: blue, green, red, alpha.
    n.readRenderTarget = [](int& w, int& h, std::vector<uint8_t>& pixels) {
        if (!VVideo::ReadShownFrame(w, h, pixels)) return false;
        // Exchanges the first and third byte of each pixel. Writing the bound as i + 3 < size
        // leaves out an incomplete last pixel and also holds for an empty buffer, where size - 3
        // would wrap around.
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
        return true;
    };
    // The online check, and the update it finds (only shown: nothing is downloaded).
    n.onlineUpdate = [] { EOnlineService::Get().Update(); };
    n.onlinePollState = [] { EOnlineService::Get().PollState(); };
    n.onlineIsBusy = [] { return EOnlineService::Get().IsBusy(); };
    n.onlineHasUpdateUrl = [] { return EOnlineService::Get().HasUpdateUrl(); };
    n.onlineUpdateUrl = [] { return EOnlineService::Get().GetUpdateUrl(); };
    n.downloadAndRunUpdate = [](const std::string& url) { Game::DownloadAndRunUpdate(url); };
    return n;
}

// Filled on the first call and handed out by reference, so a callback replaced by a caller stays
// replaced for later calls.
CSw3MainMenu::Neighbours& CSw3MainMenu::GetNeighbours() {
    static Neighbours neighbours = DefaultNeighbours();
    return neighbours;
}

// The order of the id pairs carries meaning: kCampaign to kQuit index into it, and kSteps names
// the pairs by number.
CSw3MainMenu::CSw3MainMenu()
    : mPairs{{"campaign", "campaign2"},         {"freeplay", "freeplay2"}, {"multiplayer", "multiplayer2"},
             {"achievements", "achievements2"}, {"options", "options2"},   {"checkpatch", "checkpatch2"},
             {"credits", "credits2"},           {"quit", "quit2"}} {
    KeepChosenEdition();
}

CSw3MainMenu::~CSw3MainMenu() {
    StopMusic();
    // Released with free, so an allocate callback has to return memory that free accepts.
    std::free(mScreenshot);
}

// Forgets the borrowed pointers without deleting anything. Update, the slides and
// ApplyEditionBackground test for null and so stay callable afterwards.
void CSw3MainMenu::ForgetElements() {
    for (Pair& pair : mPairs) pair.a = pair.b = nullptr;
    mTestMap = nullptr;
    mBackground = mBackgroundFrame = mSliderTopLeftBitmap = mSliderDownLeftBitmap = nullptr;
    mSliderTopLeft = mSliderDownLeft = nullptr;
    for (UIElement*& part : mBrand) part = nullptr;
}

bool CSw3MainMenu::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    const char* missing = nullptr;
    // The three lookup helpers note only the first id that fails and carry on with null, so one
    // test after all lookups is enough. Nothing may dereference a result before that test.
    auto element = [&](const char* id) -> UIElement* {
        UIBase* found = FindById(id);
        UIElement* e = found ? found->AsElement() : nullptr;
        if (!e && !missing) missing = id;
        return e;
    };
    auto button = [&](const char* id) -> UIGeneralButton* {
        UIBase* found = FindById(id);
        UIGeneralButton* b = found ? found->AsGeneralButton() : nullptr;
        if (!b && !missing) missing = id;
        return b;
    };
    auto bitmap = [&](const char* id) -> UIStaticBitmap* {
        UIBase* found = FindById(id);
        UIStaticBitmap* b = found ? dynamic_cast<UIStaticBitmap*>(found) : nullptr;
        if (!b && !missing) missing = id;
        return b;
    };
    for (Pair& pair : mPairs) {
        pair.a = button(pair.first);
        pair.b = button(pair.second);
    }
    mSliderTopLeftBitmap = bitmap("bmpSliderTopLeft");
    mSliderTopLeft = element("SliderTopLeft");
    mSliderDownLeftBitmap = bitmap("bmpSliderDownLeft");
    mSliderDownLeft = element("SliderDownLeft");
    mBackground = bitmap("bmpBackground");
    mBackgroundFrame = bitmap("bmpBackgroundFrame");
    UIElement* box = element("mainmenubox");
    UIElement* whole = element("mainmenu");
    // Required like the others although it is removed again below, because the removal calls
    // Detach on it without a test.
    mTestMap = element("TestMap");
    // The badge and the product's name, where the layout has them: they make way for the
    // screens that open beside the panels.
    for (int i = 0; i < kBrandParts; ++i) {
        // Looked up without the helper, so an absent brand part stays null instead of failing the
        // whole menu.
        static constexpr const char* kIds[kBrandParts] = {"bmpLogo", "textTitle", "textSubtitle"};
        UIBase* found = FindById(kIds[i]);
        mBrand[i] = found ? found->AsElement() : nullptr;
    }
    if (missing) {
        // A layout that lacks a part of the menu would leave buttons that do nothing.
        ConPrint("?CSw3MainMenu: missing element '%s'", missing);
        ForgetElements();
        RemoveAllChildren();
        return false;
    }

    // One width serves all the pairs. It is read before any roll begins, since during a roll the
    // button would report a smaller one.
    mFullButtonWidth = mPairs[kCampaign].a->GetTransform().width;
    for (Pair& pair : mPairs) {
        UIDualButton::Pair(pair.a, pair.b);
    }
    if (UIBase* right = FindById("SliderDownRight"); right && right->AsElement()) right->AsElement()->Hide();
    KeepChosenEdition();
    mSliderTopLeftBitmap->SetBitmap(BLWString(u"base:gui/MainMenu/sm_menubtn-frame01-04.dds"), false);
    // The layout's position of the upper panel becomes the resting place for both panels; the
    // slides move the lower one to the same x.
    mRestingX = mSliderTopLeft->GetTransform().offsetX;

    box->CenterOnScreen();
    whole->SetHeight(ui::GetScreenHeight());
    whole->SetWidth(ui::GetScreenWidth());
    const UITransform& bg = mBackground->GetTransform();
    // Equal start and end with no duration places the picture at once. On a screen 1920 wide a
    // picture of 2560 gets x = -320, so the same part is cut off on either side.
    mBackground->StartMove((ui::GetScreenWidth() - bg.width) * 0.5f, (ui::GetScreenWidth() - bg.width) * 0.5f,
                           0, 0);
    // The vertical position is written straight into the transform, which is why the matrix has to
    // be rebuilt after it.
    mBackground->GetTransform().offsetY = (ui::GetScreenHeight() - bg.height) * 0.5f;
    mBackground->GetTransform().RebuildMatrix();

    // The version text is optional and drawn translucent, with an alpha of 160 out of 255.
    if (UIBase* found = FindById("textVersion")) {
        if (auto* version = dynamic_cast<UIStaticText*>(found)) {
            version->SetText(
                BLWString(u"%d.%d%S", GetVersionMajor(), GetVersionMinor(), GetVersionType().c_str()));
            UIColor white;
            white.Set(255, 255, 255, 160);
            version->SetColor(white);
        }
    }
    // Detaching alone would leave the element to nobody.
    mTestMap->Detach();
    // The manager destroys the element if there is one; otherwise it is deleted here. The pointer
    // is cleared either way.
    if (UIManager* manager = UIManager::GetInstance())
        manager->DestroyElement(mTestMap);
    else
        delete mTestMap;
    mTestMap = nullptr;
    CSw3Dialog::Show();
    return true;
}

void CSw3MainMenu::Open() {
    Neighbours& n = GetNeighbours();
    UIManager* manager = UIManager::GetInstance();
    // A cutscene may have held the pointer where it was; the menu needs it to move.
    if (UIMouseCursor* cursor = MainMenuCursor()) cursor->UnlockPosition();
    // The picture is taken before the menu is shown, so that a save game's thumbnail holds the
    // game and not the menu.
    if (Ask(n.canSaveGame) && q4_make_screenshot.GetBool()) CaptureScreen();
    Ask(n.pauseLevelMusic);
    // Makes StepMusic wait: the first Update brings the count to 1, the second to 0, and there the
    // music starts.
    mMusicCountdown = 2;
    // Remembered before it is cleared, because the menu's own buttons must be usable now and Close
    // has to put the restriction back.
    mSavedRestriction = manager && manager->IsRestricted();
    if (manager) manager->ClearRestriction();
    CSw3Dialog::Show();
    if (Ask(n.supervisorPlaying)) Ask(n.pauseSupervisorVideo);
    // Only a single-player game that still runs is paused here; a multiplayer game goes on behind
    // the menu.
    if (Ask(n.gameExists) && !Ask(n.gameIsMultiplayer) && !Ask(n.gameIsPaused)) Ask(n.pauseGame);
    CSw3Dialog::Open();
    const bool blink = !Ask(n.hasCampaignProgress);
    Blink(mPairs[kCampaign].a, blink);
    Blink(mPairs[kCampaign].b, blink);
    // Paired with the Release in Close.
    if (SW3Interface::MenuBackdrop) SW3Interface::MenuBackdrop->Acquire();
    // Close asks the same question before it brings the instruction back, so
    // tutorialInstructionShown has to go on answering true while the instruction is merely hidden
    // by the menu.
    if (Ask(n.tutorialInstructionShown) && n.showTutorialInstruction) n.showTutorialInstruction(false);
    ApplyEditionBackground();
    CSw3SelectGameVersionMenu::Instance().SetPurpose(-1);
}

void CSw3MainMenu::Close() {
    Neighbours& n = GetNeighbours();
    // The next save needs a new picture. Only the mark is cleared; the buffer stays for a capture
    // of the same size.
    mScreenshotValid = false;
    // Asked before the base class closes the dialog. If the menu is not running, its music is
    // stopped but neither the game nor the level music is resumed.
    if (IsRunning()) {
        if (!Ask(n.pausePageShown) && Ask(n.gameExists) && !Ask(n.gameIsMultiplayer)) Ask(n.resumeGame);
        // The menu's stream is stopped before the level music resumes, so the two do not sound
        // together.
        StopMusic();
        Ask(n.resumeLevelMusic);
    } else {
        StopMusic();
    }
    if (!Ask(n.pausePageShown) && Ask(n.supervisorPlaying)) Ask(n.resumeSupervisorVideo);
    // The pointers go before the base class closes the dialog, so no later call reaches elements
    // that went with it.
    ForgetElements();
    CSw3Dialog::Close();
    if (SW3Interface::MenuBackdrop) SW3Interface::MenuBackdrop->Release(false);
    if (mSavedRestriction)
        if (UIManager* manager = UIManager::GetInstance()) manager->RestrictToBlinkingButtons();
    if (Ask(n.tutorialInstructionShown) && n.showTutorialInstruction) n.showTutorialInstruction(true);
}

// A positive count is a wait in updates, 0 starts the stream and -1 means there is nothing to do.
// Without an audio manager the count still ends at -1, so the start is not tried again until Open
// sets it anew.
void CSw3MainMenu::StepMusic() {
    if (mMusicCountdown > 0) --mMusicCountdown;
    if (mMusicCountdown != 0) return;
    if (AManager* audio = AManager::GetInstance()) {
        // An earlier stream is released first; otherwise its pointer would be overwritten and the
        // stream lost.
        StopMusic();
        mMusic = audio->CreateStream(BLWString(kMusic), ASC_VOLUME);
    }
    if (mMusic) {
        mMusic->Play(true);
        const Neighbours& n = GetNeighbours();
        // Without a volume callback the music plays at full linear volume, 1.0, before the
        // conversion.
        mMusic->SetVolume(LinearToDirectSoundVolume(n.musicVolume ? n.musicVolume() : 1.0f));
    }
    mMusicCountdown = -1;
}

// The pointer is cleared even when there is no manager to release the stream, so a second call
// returns at once.
void CSw3MainMenu::StopMusic() {
    if (!mMusic) return;
    if (AManager* audio = AManager::GetInstance()) audio->ReleaseStream(&mMusic);
    mMusic = nullptr;
}

void CSw3MainMenu::Update() {
    CSw3Dialog::Update();
    StepMusic();
    // The states change only here, once the panels no longer move together; OnBack relies on them
    // to tell a menu at rest from a sliding one.
    if (!IsSliding()) {
        if (mSlideState == kSlidingIn) mSlideState = kIn;
        if (mSlideState == kSlidingOut) mSlideState = kOut;
    }
    // Waits for the first frame that has a duration. The slide is forced because the panel still
    // stands at its resting place from the layout, where an unforced SlideIn would return without
    // moving.
    if (mFirstSlideIn && GetFrameTime() > 0.0f) {
        mFirstSlideIn = false;
        SlideIn(true);
    }
    // Tests each panel by itself instead of using IsSliding, which turns false as soon as one of
    // them stops. The upper panel's slide out ends at 300, the lower one's at 410 + 300 = 710.
    if (mBusy && mSliderDownLeft && mSliderTopLeft && !mSliderDownLeft->IsAnimating() &&
        !mSliderTopLeft->IsAnimating()) {
        // Cleared before the action runs, so that OnEvent accepts events again while the new
        // screen opens.
        mBusy = false;
        RunPendingAction();
    }
    StepUpdateCheck();
}

// Compares with the first button alone, because OnEvent stores that one whichever half was
// pressed. Quit and the update check are handled in OnEvent and do not come through here.
void CSw3MainMenu::RunPendingAction() {
    if (mClicked == mPairs[kCampaign].a)
        OpenVersionSelection(kPurposeCampaign);
    else if (mClicked == mPairs[kFreeplay].a)
        OpenVersionSelection(kPurposeFreeplay);
    else if (mClicked == mPairs[kMultiplayer].a)
        OpenVersionSelection(kPurposeMultiplayer);
    else if (mClicked == mPairs[kAchievements].a)
        OpenVersionSelection(kPurposeAchievements);
    else if (mClicked == mPairs[kCredits].a)
        OpenCredits();
    else if (mClicked == mPairs[kOptions].a)
        OpenOptions();
}

// Called from each Update, but does something only after a press of the update button. While the
// service is busy it returns with the request still pending and asks again next time.
void CSw3MainMenu::StepUpdateCheck() {
    if (!IsAttached() || mUpdateDownloadRunning || !mUpdateCheckPending) return;
    Neighbours& n = GetNeighbours();
    Ask(n.onlineUpdate);
    if (Ask(n.onlineIsBusy)) return;
    CSw3Notice& notice = CSw3Notice::Instance();
    // The waiting notice and the result share one object, so the first is dismissed before the
    // second is shown. The pointer hidden by the press comes back at the same moment.
    if (notice.IsAttached()) notice.Dismiss();
    if (UIMouseCursor* cursor = MainMenuCursor()) cursor->Show();
    if (Ask(n.onlineHasUpdateUrl)) {
        // Set for the length of the callback, so that an Update running inside it does not start
        // the download again.
        mUpdateDownloadRunning = true;
        if (n.downloadAndRunUpdate) n.downloadAndRunUpdate(Ask(n.onlineUpdateUrl));
        mUpdateDownloadRunning = false;
    } else {
        // Tells OnEvent that this notice is not the quit question, so closing it only shows the
        // menu.
        mNoticePurpose = mPairs[kCheckPatch].a;
        notice.Show(BLWString(u"ID_ALREADY_PATCHED"), true, false, this, true);
    }
    mUpdateCheckPending = false;
}

// The class name has to match exactly. A derived screen with its own name therefore needs its own
// entry, as CSw3FreeplayMenu2013 has beside CSw3FreeplayMenu.
bool CSw3MainMenu::IsReturningScreen(const UIElement* sender) {
    // The screens that hand the player back to the main menu when they close; known by
    // class, so each joins as it comes.
    static const char* const kScreens[] = {
        "CSw3OptionsMenu",        "CSw3ModsMenu",     "CSw3FreeplayMenu",
        "CSw3FreeplayMenu2013",   "CSw3Matchmaking",  "CSw3CreditsMenu",
        "CSw3CampaignMenuGildra", "CSw3LoadSaveMenu", "CSw3AchievementsMenu"};
    if (!sender) return false;
    const std::string name = sender->GetClassName();
    return std::find(std::begin(kScreens), std::end(kScreens), name) != std::end(kScreens);
}

// Either half of a pair gives the same index. Null is turned away first because after
// ForgetElements the stored buttons are null too, and a null sender would otherwise match pair 0.
int CSw3MainMenu::PairOf(const UIElement* element) const {
    if (!element) return -1;
    for (int i = 0; i < kPairs; ++i)
        if (element == mPairs[i].a || element == mPairs[i].b) return i;
    return -1;
}

bool CSw3MainMenu::OnEvent(UIEvent* event) {
    // During a slide out events are refused outright and not passed to the base class, so a second
    // press cannot replace mClicked before its screen opens.
    if (mBusy) return false;
    if (!event) return false;
    UIElement* sender = event->GetSender();
    CSw3Notice& notice = CSw3Notice::Instance();
    switch (event->GetType()) {
        case 2: {
            const int pair = PairOf(sender);
            if (pair < 0) break;
            if (pair == kQuit) {
                AskReallyQuit();
            } else if (pair == kCheckPatch) {
                // Shown without an owner, so its dismissal fails the owner test in case 6 and is
                // not taken for an answer to this menu.
                notice.Show(BLWString(u"ID_WAIT_WHILE_UPDATING"), true, true, nullptr, true);
                if (UIMouseCursor* cursor = MainMenuCursor()) cursor->Hide();
                Ask(GetNeighbours().onlinePollState);
                mUpdateCheckPending = true;
            } else {
                // The first button stands for the pair from here on. The screen is not opened yet;
                // Update does that when the panels have stopped.
                mClicked = mPairs[pair].a;
                mBusy = true;
                SlideOut();
            }
            return true;
        }
        case 5:
            if (sender == this) return true;
            break;
        case 6:
            if (IsReturningScreen(sender)) {
                CSw3Dialog::Show();
                return true;
            }
            if (sender && sender == static_cast<UIElement*>(&notice) && notice.GetOwner() == this) {
                // Without a noted purpose the notice is not one this menu asked for, and the event
                // is left unhandled.
                if (!mNoticePurpose) return false;
                CSw3Dialog::Show();
                // Both conditions are needed: confirming the message that there is no update must
                // not quit, nor must declining the quit question.
                if (mNoticePurpose == mPairs[kQuit].a && notice.WasConfirmed()) {
                    const Neighbours& n = GetNeighbours();
                    if (n.requestQuit)
                        n.requestQuit();
                    else
                        RequestQuit();
                }
                return true;
            }
            break;
        default: break;
    }
    return CSw3Dialog::OnEvent(event);
}

// Acts only on a menu that is fully in or fully out; in the middle of a slide neither branch
// applies and the call does nothing.
void CSw3MainMenu::OnBack() {
    if (mSlideState == kIn && !IsSliding())
        AskReallyQuit();
    else if (mSlideState == kOut) {
        CSw3SelectGameVersionMenu& selection = CSw3SelectGameVersionMenu::Instance();
        // Out with nothing in front (a screen that does not exist yet was asked for): back
        // in, rather than leaving the player before an empty screen.
        if (selection.IsAttached())
            selection.OnBack();
        else
            RefreshEdition(false);
    }
}

void CSw3MainMenu::AskReallyQuit() {
    CSw3Notice& notice = CSw3Notice::Instance();
    // There is one notice object for the whole menu, so a second question would overwrite the text
    // and owner of the one still standing, such as the wait for the update check.
    if (notice.IsAttached()) return;
    mNoticePurpose = mPairs[kQuit].a;
    // Modal: a click beside the question must not start something behind it.
    notice.Ask(BLWString(u"ID_REALLY_QUIT"), true, this, BLWString(u""), true);
}

// True only while both panels move. Code that needs both at rest has to test each of them, as
// Update does for the pending action.
bool CSw3MainMenu::IsSliding() const {
    return mSliderTopLeft && mSliderDownLeft && mSliderTopLeft->IsAnimating() &&
           mSliderDownLeft->IsAnimating();
}

// The duration holds for the width roll of the first button alone; the second fades in over a
// fixed 400. Either may be null and is then skipped.
void CSw3MainMenu::GrowButtonPair(UIElement* first, UIElement* second, float fullWidth, float duration,
                                  float delay) {
    if (first) first->StartWidthRoll(0.0f, fullWidth, duration, delay, true);
    if (second) second->StartFade(0.0f, 1.0f, 400.0f, delay);
}

// The second button fades within 100, so with the usual roll of 250 it is gone before the first
// one has closed.
void CSw3MainMenu::ShrinkButtonPair(UIElement* first, UIElement* second, float fullWidth, float duration,
                                    float delay) {
    if (first) first->StartWidthRoll(fullWidth, 0.0f, duration, delay, true);
    if (second) second->StartFade(1.0f, 0.0f, 100.0f, delay);
}

namespace {
// The order in which the pairs follow the upper panel, with their delays.
struct Step {
    int pair; // -1 the lower panel
    float delay;
};
// Each entry starts 40 after the one before it. Pair 2 comes ahead of pair 1, unlike in mPairs.
// The last pair starts at 570 and with a roll of 250 is done at 820.
constexpr Step kSteps[] = {{0, 250}, {2, 290}, {1, 330}, {3, 370}, {-1, 410},
                           {4, 450}, {5, 490}, {6, 530}, {7, 570}};
} // namespace

void CSw3MainMenu::SlideOut() {
    if (!mSliderTopLeft || !mSliderDownLeft) return;
    // A panel 300 wide goes to x = -300. The lower panel uses the same target, computed from the
    // upper one's width, so both travel the same path.
    const float out = -mSliderTopLeft->GetTransform().width;
    // Already out: returning here keeps a second call from making the panels visible again just to
    // fade them once more.
    if (mSliderTopLeft->GetTransform().offsetX == out) return;
    mSliderTopLeft->StartFade(1.0f, 0.0f, 300.0f, 0.0f);
    mSliderTopLeft->StartMove(mRestingX, out, 300.0f, 0.0f);
    for (UIElement* part : mBrand)
        if (part) part->StartFade(1.0f, 0.0f, 300.0f, 0.0f);
    for (const Step& step : kSteps) {
        if (step.pair < 0) {
            mSliderDownLeft->StartFade(1.0f, 0.0f, 300.0f, step.delay);
            mSliderDownLeft->StartMove(mRestingX, out, 300.0f, step.delay);
        } else {
            ShrinkButtonPair(mPairs[step.pair].a, mPairs[step.pair].b, mFullButtonWidth, 250.0f, step.delay);
        }
    }
    mSlideState = kSlidingOut;
}

void CSw3MainMenu::SlideIn(bool force) {
    // Sliding in also brings back a menu that was closed or hidden. Open then does its full work,
    // including the pause of the game, and if it yields no panels the next test ends the call.
    if (!IsAttached()) Open();
    if (IsHidden()) CSw3Dialog::Show();
    if (!mSliderTopLeft || !mSliderDownLeft) return;
    // At the resting place an unforced call has nothing to do; a forced one replays the slide from
    // outside.
    if (!force && mSliderTopLeft->GetTransform().offsetX == mRestingX) return;
    const float out = -mSliderTopLeft->GetTransform().width;
    mSliderTopLeft->StartFade(0.0f, 1.0f, 500.0f, 0.0f);
    mSliderTopLeft->StartMove(out, mRestingX, 500.0f, 0.0f);
    for (UIElement* part : mBrand)
        if (part) part->StartFade(0.0f, 1.0f, 500.0f, 0.0f);
    for (const Step& step : kSteps) {
        if (step.pair < 0) {
            mSliderDownLeft->StartFade(0.0f, 1.0f, 500.0f, step.delay);
            mSliderDownLeft->StartMove(out, mRestingX, 500.0f, step.delay);
        } else {
            GrowButtonPair(mPairs[step.pair].a, mPairs[step.pair].b, mFullButtonWidth, 250.0f, step.delay);
        }
    }
    mSlideState = kSlidingIn;
}

void CSw3MainMenu::SetSlidOut() {
    // Out as the slide leaves them, within the next frame: the panels moved and faded, the
    // buttons rolled up and their icons faded (a screen opened beside them would otherwise
    // stand over the main menu's buttons).
    constexpr float kAtOnce = 1.0f;
    if (mSliderTopLeft && mSliderDownLeft) {
        const float out = -mSliderTopLeft->GetTransform().width;
        // Start and end are equal, so the panel is placed without passing through its resting
        // position.
        mSliderTopLeft->StartMove(out, out, 0.0f, 0.0f);
        mSliderDownLeft->StartMove(out, out, 0.0f, 0.0f);
        mSliderTopLeft->StartFade(0.0f, 0.0f, kAtOnce, 0.0f);
        mSliderDownLeft->StartFade(0.0f, 0.0f, kAtOnce, 0.0f);
    }
    for (const Pair& pair : mPairs) {
        // Null stands in for the second button because the shared helper would fade it from fully
        // visible; the line below fades it from 0 to 0 instead.
        ShrinkButtonPair(pair.a, nullptr, mFullButtonWidth, kAtOnce, 0.0f);
        if (pair.b) pair.b->StartFade(0.0f, 0.0f, kAtOnce, 0.0f);
    }
    for (UIElement* part : mBrand) {
        if (!part) continue;
        // Works on a copy of the colour, so only the alpha changes and a later fade in finds the
        // same red, green and blue.
        BLColor colour = part->GetTransform().colour;
        colour.SetAlpha(0.0f);
        part->SetModulationColor(colour);
    }
    // Otherwise the next Update would still run the first slide and bring the menu back in.
    mFirstSlideIn = false;
    mSlideState = kOut;
}

// Without a slide only the pictures change; with one the slide is forced, so it also plays when
// the panels stand at rest.
void CSw3MainMenu::RefreshEdition(bool noSlide) {
    ApplyEditionBackground();
    if (!noSlide) SlideIn(true);
}

// Reads the switches each time and is not told of changes, so it has to be called after a new
// edition is selected. The 2014 frame also depends on whether the version selection is shown. If
// several switches were on, the newest edition would win.
void CSw3MainMenu::ApplyEditionBackground() {
    const char16_t* background = u"bg_2014.dds";
    const char16_t* frame = u"sm_mainmenu-frame_2014.dds";
    const char16_t* panel = u"sm_menubtn-frame01-04_2014";
    if (IsEdition2014()) {
        frame = CSw3SelectGameVersionMenu::Instance().IsShown() ? u"sm_mainmenu-frame-choice_2014.dds"
                                                                : u"sm_mainmenu-frame_2014.dds";
        panel = u"sm_menubtn-frame01-04";
    } else if (IsEdition2013()) {
        background = u"bg_2013.dds";
        frame = u"sm_mainmenu-frame_2013.dds";
        panel = u"sm_menubtn-frame01-04_2013";
    } else if (IsEdition2012()) {
        background = u"bg_2012.dds";
        frame = u"sm_mainmenu-frame.dds";
        panel = u"sm_menubtn-frame01-04";
    }
    const BLWString folder(kFolder);
    if (mBackground) mBackground->SetBitmap(folder + BLWString(background), false);
    if (mBackgroundFrame) mBackgroundFrame->SetBitmap(folder + BLWString(frame), false);
    if (mSliderTopLeftBitmap) mSliderTopLeftBitmap->SetBitmap(folder + BLWString(panel), false);
}

void CSw3MainMenu::OpenVersionSelection(int purpose) {
    CSw3SelectGameVersionMenu& selection = CSw3SelectGameVersionMenu::Instance();
    // A selection that stands already keeps the purpose it was opened for.
    if (!selection.IsAttached()) selection.OpenFor(purpose);
}

// --- Screenshot and thumbnail ---

void CSw3MainMenu::CaptureScreen() {
    Neighbours& n = GetNeighbours();
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    // A failed read, an empty size or too few bytes leaves an earlier picture and its mark
    // untouched. For 1920 by 1080 the source must have at least 8294400 bytes, four for each
    // pixel.
    if (!n.readRenderTarget || !n.readRenderTarget(w, h, pixels) || w <= 0 || h <= 0 ||
        pixels.size() < size_t(w) * size_t(h) * 4) {
        return;
    }
    // The buffer is allocated again only when the size changes or none exists; otherwise the new
    // picture overwrites the old one.
    if (w != mScreenshotWidth || h != mScreenshotHeight || !mScreenshot) {
        std::free(mScreenshot);
        mScreenshot = nullptr;
        // The fields are reset before the allocation, so that if BLThrow leaves the function the
        // object describes no picture instead of a freed one.
        mScreenshotWidth = mScreenshotHeight = -1;
        mScreenshotValid = false;
        const size_t bytes = size_t(w) * size_t(h) * 3;
        mScreenshot = n.allocate ? n.allocate(bytes) : static_cast<uint8_t*>(std::malloc(bytes));
        if (!mScreenshot) BLThrow("Out of memory", BLError::kOutOfMemory, "..\\GUI\\Sw3MainMenu", 1274);
        mScreenshotWidth = w;
        mScreenshotHeight = h;
    }
    // Stores the picture upside down and without alpha: with h = 1080 the source row 0 lands in
    // row 1079. Blue, green, red becomes red, green, blue. GetSaveThumbnail undoes both.
    for (int i = 0; i < h; ++i) {
        const uint8_t* src = pixels.data() + size_t(i) * size_t(w) * 4;
        uint8_t* dst = mScreenshot + size_t(h - 1 - i) * size_t(w) * 3;
        for (int x = 0; x < w; ++x) {
            dst[x * 3 + 0] = src[x * 4 + 2];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 0];
        }
    }
    mScreenshotValid = true;
}

// Unlike Close, this also gives the memory back. The size of -1 makes the next capture allocate
// afresh.
void CSw3MainMenu::ReleaseScreenshot() {
    std::free(mScreenshot);
    mScreenshot = nullptr;
    mScreenshotWidth = mScreenshotHeight = -1;
    mScreenshotValid = false;
}

// Shrinks the stored picture by averaging boxes of pixels. The caller's buffer must hold
// kThumbWidth * kThumbHeight * 3 bytes. On failure the result is -1 and the three output values
// stay as they were.
int CSw3MainMenu::GetSaveThumbnail(uint8_t* out, int& width, int& height, int& bytesPerPixel) {
    // Takes a picture now if there is no valid one; if that fails too, the next test returns -1.
    if (!mScreenshotValid) CaptureScreen();
    if (!mScreenshotValid || !out) return -1;
    const int w = mScreenshotWidth, h = mScreenshotHeight;
    // Smaller screens would leave thumbnail pixels without a source.
    if (w < kThumbWidth || h < kThumbHeight) return -1;
    uint8_t* dst = out;
    for (int y = 0; y < kThumbHeight; ++y) {
        // Integer division makes the bands meet without gap or overlap: 7 rows shrunk to 3 give 0
        // to 2, 2 to 4 and 4 to 7, the end not included. The columns are split the same way.
        const int r0 = y * h / kThumbHeight, r1 = (y + 1) * h / kThumbHeight;
        for (int x = 0; x < kThumbWidth; ++x) {
            const int c0 = x * w / kThumbWidth, c1 = (x + 1) * w / kThumbWidth;
            unsigned sum[3] = {0, 0, 0};
            for (int r = r0; r < r1; ++r) {
                // Counts from the bottom because the picture is stored upside down, so the
                // thumbnail's first row is the top of the screen.
                const uint8_t* row = mScreenshot + size_t(h - 1 - r) * size_t(w) * 3;
                for (int c = c0; c < c1; ++c)
                    for (int k = 0; k < 3; ++k) sum[k] += row[c * 3 + k];
            }
            // Not zero, since smaller screens were turned away above and each box so has at least
            // one pixel. The averages are rounded down and written as blue, green, red.
            const unsigned count = unsigned((r1 - r0) * (c1 - c0));
            *dst++ = uint8_t(sum[2] / count);
            *dst++ = uint8_t(sum[1] / count);
            *dst++ = uint8_t(sum[0] / count);
        }
    }
    width = kThumbWidth;
    height = kThumbHeight;
    bytesPerPixel = 3;
    return kThumbBytes;
}

// --- Openers ---

namespace {
// Each opener adds its name before it looks whether the screen is attached, so this lists
// requests, including those that opened nothing new. It grows until ClearOpenedMenus empties it.
std::vector<std::string> g_opened;

// A screen that stands already is left as it is.
void OpenOnce(CSw3Dialog& screen) {
    if (!screen.IsAttached()) screen.Open();
}
} // namespace

const std::vector<std::string>& CSw3MainMenu::GetOpenedMenus() {
    return g_opened;
}

void CSw3MainMenu::ClearOpenedMenus() {
    g_opened.clear();
}

void CSw3MainMenu::OpenOptions() {
    g_opened.push_back("CSw3OptionsMenu");
    // The options screen belongs to the interface and may not exist; then the request is noted and
    // nothing opens.
    if (CSw3OptionsMenu* options = SW3Interface::OptionsMenu; options && !options->IsAttached())
        options->Open();
}
void CSw3MainMenu::OpenCredits() {
    g_opened.push_back("CSw3CreditsMenu");
    OpenOnce(CSw3CreditsMenu::Instance());
}
void CSw3MainMenu::OpenAchievements() {
    g_opened.push_back("CSw3AchievementsMenu");
    OpenOnce(CSw3AchievementsMenu::Instance());
}
void CSw3MainMenu::OpenMatchmaking() {
    g_opened.push_back("CSw3Matchmaking");
    OpenOnce(CSw3Matchmaking::Instance());
}
void CSw3MainMenu::OpenCampaignGildra() {
    g_opened.push_back("CSw3CampaignMenuGildra");
    OpenOnce(CSw3CampaignMenuGildra::Instance());
}
void CSw3MainMenu::OpenCampaign2013() {
    g_opened.push_back("CSw3CampaignMenu2013");
    OpenOnce(CSw3CampaignMenu2013::Instance());
}
void CSw3MainMenu::OpenCampaign2014() {
    g_opened.push_back("CSw3CampaignMenu2014");
    OpenOnce(CSw3CampaignMenu2014::Instance());
}
void CSw3MainMenu::OpenFreeplay() {
    // The class depends on the active edition, so the name is asked of the menu itself instead of
    // being written out.
    CSw3FreeplayMenu& menu = CSw3FreeplayMenu::ForActiveEdition();
    g_opened.push_back(menu.GetClassName());
    if (!menu.IsAttached()) menu.Open();
}

// --- Editions and button pictures ---

void CSw3MainMenu::SetButtonImages(UIGeneralButton* button, const BLWString& folder, const BLWString& name) {
    if (!button) return;
    const BLWString base = folder + name;
    // Each call starts from a fresh copy of the base; appending to the base itself would pile the
    // endings up.
    auto with = [&base](const char16_t* ending) {
        BLWString out = base;
        out += ending;
        return out;
    };
    button->SetStateImage(with(u".dds"), UISelectable::kNormal);
    button->SetStateImage(with(u"_over.dds"), UISelectable::kHighlighted);
    button->SetStateImage(with(u"_down.dds"), UISelectable::kPressed);
    button->SetStateImage(with(u"_disabled.dds"), UISelectable::kDisabled);
}

void CSw3MainMenu::SetEditionButtonImages(UIGeneralButton* button, const BLWString& folder,
                                          const BLWString& name) {
    // The edition goes before the state: the name play in the 2014 edition becomes play_2014.dds,
    // play_2014_over.dds and so on.
    BLWString edition = name;
    edition += EditionSuffix();
    SetButtonImages(button, folder, edition);
}

// The 2012 pictures carry no suffix, and the same holds if no switch is on.
const char16_t* CSw3MainMenu::EditionSuffix() {
    return IsEdition2014() ? u"_2014" : IsEdition2013() ? u"_2013" : u"";
}

// The stem has to bring its folder with it, because only the suffix and the file ending are added.
void CSw3MainMenu::SetEditionImage(UIStaticBitmap* bitmap, const BLWString& stem) {
    if (!bitmap) return;
    BLWString name = stem;
    name += EditionSuffix();
    name += u".dds";
    bitmap->SetImage(name, false);
}

// Selects 2012 whatever was active, so a caller that wants to keep the edition has to read it
// beforehand and select it again.
void CSw3MainMenu::ResetEditionMode() {
    SelectEdition2012();
}

void CSw3MainMenu::OpenAfterGame() {
    // Comes before Open, which picks its background by the switches. A menu that is attached and
    // visible is left as it stands.
    ResetEditionMode();
    if (CSw3MainMenu* main = SW3Interface::MainMenu) {
        if (!main->IsAttached())
            main->Open();
        else if (main->IsHidden())
            main->Show();
    }
}

void CSw3MainMenu::SelectEdition2012() {
    SelectOnly(za2012_mode_active);
}

void CSw3MainMenu::SelectEdition2013() {
    SelectOnly(sw2013_mode_active);
}

void CSw3MainMenu::SelectEdition2014() {
    SelectOnly(sw2014_mode_active);
}

// The three queries read the switches directly, so a selection counts at once, while the pictures
// on screen follow only with the next ApplyEditionBackground.
bool CSw3MainMenu::IsEdition2012() {
    return za2012_mode_active.GetBool();
}

bool CSw3MainMenu::IsEdition2013() {
    return sw2013_mode_active.GetBool();
}

bool CSw3MainMenu::IsEdition2014() {
    return sw2014_mode_active.GetBool();
}
