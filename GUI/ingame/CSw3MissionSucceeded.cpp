#include "GUI/ingame/CSw3MissionSucceeded.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3GameSpeedWindow.h"
#include "GUI/hud/CSw3PausePage.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "Game/state/Game.h"
#include "audio/musicplayer.h"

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
}

void CSw3MissionSucceeded::ResumeGame() {
    if (Game* game = Game::Current()) game->Resume();
    if (SW3Interface::PausePage) SW3Interface::PausePage->Hide();
    if (CSw3SupervisorWindow* supervisor = SW3Interface::Supervisor; supervisor && supervisor->IsOpen())
        supervisor->ResumeVideo();
    if (SW3Interface::GameSpeed) SW3Interface::GameSpeed->Refresh();
    if (MusicPlayer* music = MusicPlayer::GetInstance()) music->Resume();
}
