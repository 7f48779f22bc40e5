/*
 * Runs the menu over a running game. Open pauses the single-player game, the level music and the
 * supervisor video, starts the menu's own stream and takes the backdrop; CloseMenu gives these
 * back, and both have to be kept in step. Button events arrive in OnEvent, where leaving,
 * restarting and quitting only store the asking button in mAsking and put a question to the shared
 * notice. The notice's answer comes back as a later event, which picks the action by mAsking.
 * Other screens are reached through the replaceable Neighbours functions, which may be empty.
 */
#include "GUI/ingame/CSw3MainMenuInGame.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "GUI/ingame/CSw3GameFiles.h"
#include "GUI/ingame/CSw3MedalReward.h"
#include "GUI/ingame/CSw3MissionFailed.h"
#include "GUI/ingame/CSw3MissionSucceeded.h"
#include "GUI/ingame/CSw3NewHighscore.h"
#include "GUI/menus/CSw3LocalCampaignHighscore.h"
#include "GUI/menus/CSw3LocalFreeplayHighscore.h"
#include "GUI/menus/CSw3MainMenu.h"
#include "GUI/menus/CSw3MenuBackdrop.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EMission.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "audio/manager.h"
#include "audio/musicplayer.h"
#include "audio/soundsystem.h"
#include "audio/stream.h"
#include "platform/engine/vapp.h"
#include "platform/engine/vvideo.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/widgets/UIButton.h"

#include <vector>

namespace {

int g_ingameMenuStreamsCreated = 0;
int g_ingameMenuStreamsReleased = 0;

// Calling an empty std::function throws, so an empty hook is answered with false here.
bool IngameMenuAsk(const std::function<bool()>& f) {
    return f && f();
}

// Without a mission the result is -1, which can't equal kTutorialMission (20), so callers treat
// that case as an ordinary game.
int IngameMenuMissionIndex() {
    const EMission* mission = Game::GetMission();
    return mission ? mission->GetMissionIndex() : -1;
}

void IngameMenuEnable(UIGeneralButton* button, bool on) {
    if (!button) return;
    if (on)
        button->Enable();
    else
        button->Disable();
}

// On screen: in the interface and not hidden.
bool IngameMenuShowing(const UIElement* element) {
    return element && element->GetParent() && !element->IsHidden();
}

// The result and highscore screens the menu does not open over, in the order they are
// closed for saving.
std::vector<UIElement*> IngameMenuResultScreens() {
    return {&CSw3MissionSucceeded::Instance(),
            &CSw3MissionFailed::Instance(),
            SW3Interface::MedalReward,
            &CSw3NewCampaignHighscore::Instance(),
            &CSw3NewHighscore::Instance(),
            &CSw3LocalCampaignHighscore::Instance(),
            &CSw3LocalFreeplayHighscore::Instance()};
}

} // namespace

// Leaves tutorialInstructionShown, showTutorialInstruction, resetMouseState, requestQuit and
// isRunning empty. With these defaults the tutorial steps are skipped, quitting goes to
// VVideo::RequestQuit, and CloseMenu takes the game to be running.
CSw3MainMenuInGame::Neighbours CSw3MainMenuInGame::DefaultNeighbours() {
    Neighbours n;
    n.resultScreenShown = [] {
        for (UIElement* screen : IngameMenuResultScreens())
            if (IngameMenuShowing(screen)) return true;
        return false;
    };
    n.closeResultScreens = [] {
        // The succeeded and failed screens go through their own Close, and before the others. The
        // loop below has to leave both out, as it merely hides what is still showing.
        CSw3MissionSucceeded& succeeded = CSw3MissionSucceeded::Instance();
        if (IngameMenuShowing(&succeeded)) succeeded.Close();
        CSw3MissionFailed& failed = CSw3MissionFailed::Instance();
        if (IngameMenuShowing(&failed)) failed.Close();
        for (UIElement* screen : IngameMenuResultScreens())
            if (screen != &succeeded && screen != &failed && IngameMenuShowing(screen)) screen->Hide();
    };
    n.supervisorActive = [] { return SW3Interface::Supervisor && SW3Interface::Supervisor->IsActive(); };
    n.pauseSupervisorVideo = [] {
        if (SW3Interface::Supervisor) SW3Interface::Supervisor->PauseVideo();
    };
    n.resumeSupervisorVideo = [] {
        if (SW3Interface::Supervisor) SW3Interface::Supervisor->ResumeVideo();
    };
    n.pausePageShown = [] { return IngameMenuShowing(SW3Interface::PausePage); };
    n.resumeAfterResult = [] { CSw3MissionSucceeded::ResumeGame(); };
    n.launchMission = [](int index, int flag) {
        ECampaignProgress* progress = GetCampaignProgress();
        return progress && progress->LaunchMission(index, flag);
    };
    n.skipNextFrame = [] {
        if (auto* app = dynamic_cast<VisionApp_cl*>(Vision::GetApplication())) app->SkipNextFrame();
    };
    return n;
}

CSw3MainMenuInGame::Neighbours& CSw3MainMenuInGame::GetNeighbours() {
    // Built on first use and handed out by reference, so a hook replaced through it applies to
    // every later call in the program.
    static Neighbours neighbours = DefaultNeighbours();
    return neighbours;
}

int CSw3MainMenuInGame::GetStreamsCreated() {
    return g_ingameMenuStreamsCreated;
}

int CSw3MainMenuInGame::GetStreamsReleased() {
    return g_ingameMenuStreamsReleased;
}

// Hands back the stream and the backdrop if the menu dies while open. It does not go through
// CloseMenu, so neither the game nor the level music is resumed here.
CSw3MainMenuInGame::~CSw3MainMenuInGame() {
    ReleaseMusic();
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
}

UIGeneralButton* CSw3MainMenuInGame::GetButton(const char* id) const {
    UIBase* found = const_cast<CSw3MainMenuInGame*>(this)->FindById(id);
    return found ? found->AsGeneralButton() : nullptr;
}

// These pointers refer to elements of the loaded layout and would dangle once those are removed.
// Null also serves as the sign for "no layout": Update stops on a null mSave.
void CSw3MainMenuInGame::ForgetElements() {
    mSave = mLoad = mLeave = mQuit = mBack = mRestart = nullptr;
    mContinue = mSkip = mCancel = nullptr;
    mBackground = nullptr;
}

bool CSw3MainMenuInGame::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    mSave = GetButton("savegames");
    mLoad = GetButton("loadgames");
    mLeave = GetButton("menu");
    mBack = GetButton("back2game");
    mRestart = GetButton("restart");
    mQuit = GetButton("quit");
    mCancel = GetButton("tut_cancel");
    mContinue = GetButton("tut_continue");
    mSkip = GetButton("tut_skip");
    UIBase* frame = FindChildById("mainmenuingame");
    // All nine buttons and the frame are required, because Open uses the buttons without testing
    // them. The background is optional and is tested where it is used.
    if (!mSave || !mLoad || !mLeave || !mBack || !mRestart || !mQuit || !mCancel || !mContinue || !mSkip ||
        !(frame && frame->AsElement())) {
        // A modification's layout without one of the buttons: no menu rather than a dead one.
        ForgetElements();
        UIContainer::RemoveAllChildren();
        return false;
    }
    // The three tutorial buttons start hidden; Open swaps them with the six ordinary ones when the
    // mission index is 20.
    mCancel->Hide();
    mContinue->Hide();
    mSkip->Hide();
    frame->AsElement()->CenterOnScreen();
    mBackground = dynamic_cast<UIStaticBitmap*>(FindById("bmpPdaBackground"));
    Show();
    return true;
}

// Does nothing while a stream is held, so a repeated Open neither restarts the track nor loses the
// first stream. The count rises only after a stream was really created.
void CSw3MainMenuInGame::StartMusic() {
    AManager* audio = AManager::GetInstance();
    if (!audio || mMusic) return;
    mMusic = audio->CreateStream(BLWString(kMusic), 16);
    if (!mMusic) return;
    ++g_ingameMenuStreamsCreated;
    mMusic->Play(true);
    const CSw3MainMenu::Neighbours& main = CSw3MainMenu::GetNeighbours();
    // Without a volume hook the track plays at full linear volume, 1.0, converted to the sound
    // system's scale.
    mMusic->SetVolume(LinearToDirectSoundVolume(main.musicVolume ? main.musicVolume() : 1.0f));
}

// May be called repeatedly: the null test makes later calls do nothing. The count rises once per
// held stream, even with no audio manager left, so created minus released is the number of streams
// still held.
void CSw3MainMenuInGame::ReleaseMusic() {
    if (!mMusic) return;
    if (AManager* audio = AManager::GetInstance()) audio->ReleaseStream(&mMusic);
    mMusic = nullptr;
    ++g_ingameMenuStreamsReleased;
}

void CSw3MainMenuInGame::Open() {
    const Neighbours& n = GetNeighbours();
    if (IngameMenuAsk(n.resultScreenShown)) return;
    UIManager* manager = UIManager::GetInstance();
    if (manager && manager->GetCursor()) manager->GetCursor()->Show();
    const CSw3MainMenu::Neighbours& main = CSw3MainMenu::GetNeighbours();
    if (main.pauseLevelMusic) main.pauseLevelMusic();
    StartMusic();
    // The restriction must be read before it is cleared in the next step; CloseMenu uses the
    // stored flag to put it back.
    mRestricted = manager && manager->IsRestricted();
    if (manager) manager->ClearRestriction();
    Show();
    if (IngameMenuAsk(n.supervisorActive) && n.pauseSupervisorVideo) n.pauseSupervisorVideo();
    Game* game = Game::Current();
    // A multiplayer game is not paused, and a game that already stands still is not paused a
    // second time.
    if (game && !Game::IsMultiplayer() && !game->IsPaused()) game->Pause(false, true);
    CSw3Dialog::Open();
    // The flag limits this menu to one hold on the backdrop however often Open runs. CloseMenu and
    // the destructor test the same flag, so the hold is released exactly once.
    if (!mBackdropHeld) {
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) {
            backdrop->Acquire();
            mBackdropHeld = true;
        }
    }
    // A layout that did not build leaves no menu to close: what was paused runs on.
    if (!IsAttached()) {
        // By now music, pause, backdrop and restriction have all been changed, so the full
        // CloseMenu is needed to undo them, not a plain return.
        CloseMenu();
        return;
    }
    if (IngameMenuAsk(n.tutorialInstructionShown) && n.showTutorialInstruction)
        n.showTutorialInstruction(false);
    if (IngameMenuMissionIndex() == kTutorialMission) {
        for (UIGeneralButton* b : {mBack, mLeave, mQuit, mLoad, mSave, mRestart}) b->Hide();
        for (UIGeneralButton* b : {mCancel, mContinue, mSkip}) b->Show();
    }
    if (n.resetMouseState) n.resetMouseState();
    if (game && game->IsHistoricMode()) {
        for (UIGeneralButton* b : {mSave, mLoad, mLeave, mQuit, mBack, mRestart})
            CSw3MainMenu::SetButtonImages(b, BLWString(u"base:gui/MainMenu/"),
                                          BLWString(u"btn_ingamemenu_2014_m01"));
        if (mBackground)
            mBackground->SetImage(BLWString(u"base:gui/MainMenu/ui_ingamemenu_06_2014_m01.dds"), false);
    }
}

// Undoes what Open did, and also serves when the layout never got attached. The hook answers are
// taken first, before the game is resumed or elements are removed. Element pointers and mAsking
// are dropped after the dialog has closed.
void CSw3MainMenuInGame::CloseMenu() {
    const Neighbours& n = GetNeighbours();
    if (CSw3MainMenu* main = SW3Interface::MainMenu) main->InvalidateScreenshot();
    const bool running = !n.isRunning || n.isRunning();
    const bool pausePage = IngameMenuAsk(n.pausePageShown);
    if (running) {
        Game* game = Game::Current();
        // While the pause page is showing, the game stays paused under it, and for the same reason
        // the supervisor video is not resumed further down.
        if (!pausePage && game && !Game::IsMultiplayer()) game->Resume();
        ReleaseMusic();
        const CSw3MainMenu::Neighbours& main = CSw3MainMenu::GetNeighbours();
        if (main.resumeLevelMusic) main.resumeLevelMusic();
    } else {
        ReleaseMusic();
    }
    if (!pausePage && IngameMenuAsk(n.supervisorActive) && n.resumeSupervisorVideo) n.resumeSupervisorVideo();
    // Calls the base Close by name. The virtual Close of this class would come back to CloseMenu,
    // or ask the quit question instead of closing.
    if (IsAttached()) UIDialog::Close();
    ForgetElements();
    mAsking = nullptr;
    if (mBackdropHeld) {
        mBackdropHeld = false;
        if (CSw3MenuBackdrop* backdrop = SW3Interface::MenuBackdrop) backdrop->Release(false);
    }
    if (mRestricted)
        if (UIManager* manager = UIManager::GetInstance()) manager->RestrictToBlinkingButtons();
    if (IngameMenuAsk(n.tutorialInstructionShown) && n.showTutorialInstruction)
        n.showTutorialInstruction(true);
}

// Closing returns to the game only if there is a game with a mission whose forced result is 0. In
// the other cases there is nothing to go back to, so the quit question is put and the menu stays.
void CSw3MainMenuInGame::Close() {
    const EMission* mission = Game::GetMission();
    if (Game::Current() && mission && mission->GetForcedResult() == 0)
        CloseMenu();
    else
        AskQuitGame();
}

// Sets the button states anew on each call, so a change of the mission's forced result shows
// without reopening. In multiplayer only the way back and quitting remain; in single player the
// way back follows the same forced-result test as Close.
void CSw3MainMenuInGame::Update() {
    CSw3Dialog::Update();
    if (!mSave) return;
    if (Game::IsMultiplayer()) {
        for (UIGeneralButton* b : {mLoad, mSave, mLeave, mRestart}) IngameMenuEnable(b, false);
        IngameMenuEnable(mBack, true);
        return;
    }
    for (UIGeneralButton* b : {mLoad, mSave, mLeave}) IngameMenuEnable(b, true);
    const EMission* mission = Game::GetMission();
    IngameMenuEnable(mBack, mission && mission->GetForcedResult() == 0);
}

bool CSw3MainMenuInGame::IsOrdinary(const UIElement* element) const {
    return element && (element == mSave || element == mLoad || element == mLeave || element == mQuit ||
                       element == mBack || element == mRestart);
}

// Off while a question is open, on again when its answer arrives in OnEvent. Null entries are
// skipped, since the layout may be gone.
void CSw3MainMenuInGame::SetOrdinaryPickable(bool on) {
    for (UIGeneralButton* b : {mSave, mLoad, mLeave, mQuit, mBack, mRestart}) {
        if (!b) continue;
        if (on)
            b->EnablePicking();
        else
            b->DisablePicking();
    }
}

void CSw3MainMenuInGame::AskQuitGame() {
    // The stored button decides what a yes means. In the tutorial it is mCancel, which leads to
    // the main menu; otherwise it is mQuit, which ends the program.
    mAsking = IngameMenuMissionIndex() == kTutorialMission ? mCancel : mQuit;
    CSw3Notice::Instance().Ask(BLWString(u"ID_REALLY_QUIT"), true, this, BLWString(u""), false);
    SetOrdinaryPickable(false);
}

void CSw3MainMenuInGame::AskQuitMission() {
    mAsking = mLeave;
    CSw3Notice::Instance().Ask(BLWString(u"ID_QUIT_MISSION"), true, this, BLWString(u""), false);
    SetOrdinaryPickable(false);
}

void CSw3MainMenuInGame::AskRestartMission() {
    mAsking = mRestart;
    CSw3Notice::Instance().Ask(BLWString(u"ID_RESTART_MISSION"), true, this, BLWString(u""), false);
    SetOrdinaryPickable(false);
}

void CSw3MainMenuInGame::StopSounds() {
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->StopAll();
    if (EScene* scene = GetScene()) scene->StopAllSounds();
}

// Sounds are stopped before and after hiding the interface, so a sound started by the hiding
// doesn't carry on into the main menu. CloseMenu clears the element pointers, so callers must not
// use the buttons afterwards.
void CSw3MainMenuInGame::LeaveForMainMenu() {
    StopSounds();
    SW3Interface::HideIngameGui(false);
    StopSounds();
    if (Game* game = Game::Current()) game->Reset();
    if (EScene* scene = GetScene()) scene->LoadDefaultMap();
    CSw3MainMenu::OpenAfterGame();
    CloseMenu();
    if (GetNeighbours().skipNextFrame) GetNeighbours().skipNextFrame();
}

// CloseMenu resumes the game and forgets the elements, so the file dialog is opened after it and
// holds the pause itself. If there is no file dialog, the menu is already closed and the game
// simply runs on.
void CSw3MainMenuInGame::OpenFiles(bool saving) {
    const Neighbours& n = GetNeighbours();
    if (n.closeResultScreens) n.closeResultScreens();
    CloseMenu();
    CSw3GameFiles* files = SW3Interface::GameFiles;
    if (!files) return;
    if (!files->IsAttached()) files->CSw3Dialog::Open();
    files->Show();
    if (saving)
        files->OpenForSaving();
    else
        files->OpenForLoading();
    files->BringToFront();
}

bool CSw3MainMenuInGame::OnEvent(UIEvent* event) {
    UIElement* sender = event->GetSender();
    const int type = event->GetType();
    CSw3Notice& notice = CSw3Notice::Instance();
    const Neighbours& n = GetNeighbours();
    if (type == 2) {
        // With a question on screen the event is swallowed, so a second button can't overwrite
        // mAsking before the answer is in.
        if (notice.IsAttached()) return true;
        if (!sender) return CSw3Dialog::OnEvent(event);
        if (sender == mBack || sender == mContinue) {
            if (mRestricted)
                if (UIManager* manager = UIManager::GetInstance()) manager->RestrictToBlinkingButtons();
            CloseMenu();
            return true;
        }
        if (sender == mQuit || sender == mCancel) {
            AskQuitGame();
            return true;
        }
        if (sender == mSave || sender == mLoad) {
            OpenFiles(sender == mSave);
            return true;
        }
        if (sender == mLeave) {
            AskQuitMission();
            return true;
        }
        if (sender == mSkip) {
            // Clears the running game as LeaveForMainMenu does, but opens no main menu: campaign
            // mission 1 is set as pending instead, once the reset, the map load and the closing
            // are done.
            StopSounds();
            SW3Interface::HideIngameGui(false);
            StopSounds();
            if (Game* game = Game::Current()) game->Reset();
            if (EScene* scene = GetScene()) scene->LoadDefaultMap();
            CloseMenu();
            if (Game* game = Game::Current()) game->SetPendingCampaignMission(1, false);
            return true;
        }
        if (sender == mRestart) {
            AskRestartMission();
            CSw3Dialog::OnEvent(event);
            return true;
        }
        return CSw3Dialog::OnEvent(event);
    }
    if (type == 9) return true;
    if (type == 5 && sender == SW3Interface::MainMenu) return true;
    // The notice is shared by several dialogs. The owner test keeps this menu from acting on the
    // answer to somebody else's question, and a null mAsking means none of its own is open.
    if (type == 6 && sender == &notice && notice.GetOwner() == this) {
        if (!mAsking) return false;
        UIGeneralButton* asking = mAsking;
        SetOrdinaryPickable(true);
        Show();
        if (notice.WasConfirmed()) {
            // LeaveForMainMenu runs CloseMenu, which nulls mAsking and the buttons, so the
            // comparisons use the copy taken before.
            if (asking == mLeave || asking == mCancel) {
                LeaveForMainMenu();
            } else if (asking == mQuit) {
                if (n.requestQuit)
                    n.requestQuit();
                else
                    VVideo::RequestQuit();
            } else if (asking == mRestart) {
                // The menu is only hidden here, not closed. Its track is released at once so that
                // it doesn't play into the restarted mission; a later CloseMenu finds no stream
                // and skips that step.
                Hide();
                StopSounds();
                ReleaseMusic();
                if (n.resumeAfterResult) {
                    n.resumeAfterResult();
                } else if (Game* game = Game::Current()) {
                    game->Resume();
                    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Resume();
                }
                const int index = IngameMenuMissionIndex();
                if (n.launchMission) n.launchMission(index, 0);
            }
        }
        // Reached for a no as well: the menu is already visible and pickable again, and the next
        // question starts afresh.
        mAsking = nullptr;
        return true;
    }
    if (type == 6 && sender) {
        static const char* const kReturning[] = {
            "CSw3OptionsMenu",      "CSw3ModsMenu",           "CSw3FreeplayMenu",
            "CSw3FreeplayMenu2013", "CSw3FreeplayMenu2014",   "CSw3Matchmaking",
            "CSw3CreditsMenu",      "CSw3CampaignMenuGildra", "CSw3LoadSaveMenu"};
        // Names are compared by content, because equal string literals need not share one address.
        // A match brings the menu back when one of these screens reports with type 6; other
        // senders go on to the base class.
        for (const char* name : kReturning)
            if (std::string_view(sender->GetClassName()) == name) {
                Show();
                return true;
            }
    }
    return CSw3Dialog::OnEvent(event);
}
