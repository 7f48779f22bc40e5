// The facade's game state, mode and time.

#include "Game/freeplay/EOrderStack.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/console/console.h"

// Answers questions about the running Game and the scene's clock, and changes a few of their
// settings. Without a Game or scene, setters do nothing and getters give false, 0 or an empty
// text. The three mode questions are not exhaustive: freeplay modes 0 and 1 count as freeplay and
// 2 as static campaign, so with mode 3 all three are false.
bool Game::IsFreeplayGame() {
    Game* game = Current();
    return game && game->IsFreeplay() && (game->GetFreeplayMode() == 0 || game->GetFreeplayMode() == 1);
}

bool Game::IsStaticCampaign() {
    Game* game = Current();
    return game && game->IsFreeplay() && game->GetFreeplayMode() == 2;
}

bool Game::IsMissionGame() {
    Game* game = Current();
    return game && !game->IsFreeplay();
}

void Game::LaunchCampaignMission(int index, uint8_t flag) {
    Game* game = Current();
    // Index 0 is the "nothing pending" value itself.
    if (game && index != 0) game->SetPendingCampaignMission(index, flag != 0);
}

void Game::SetCurrentMissionRunsWhilePaused(bool on) {
    if (Game* game = Current()) game->SetMissionRunsWhilePaused(on);
}

bool Game::AreOrdersPending() {
    Game* game = Current();
    // Either source is enough: a target still to be picked, or an entry waiting in the order
    // stack.
    return game && (game->IsTargetWanted() || !game->GetOrderStack().GetAwaiting().empty());
}

void Game::SetLocalGameFlag(bool on) {
    if (Game* game = Current()) game->mLocalGame = on;
}

void Game::SetTrackedStatistic(const char* name) {
    Game* game = Current();
    if (game && name) game->mTrackedStatistic = name;
}

const char* Game::GetTrackedStatistic() {
    Game* game = Current();
    // The text belongs to the Game's own string, so copy it if it is needed after
    // SetTrackedStatistic changes the name.
    return game ? game->mTrackedStatistic.GetText() : "";
}

int Game::GetTickLogged() {
    Game* game = Current();
    const int tick = game ? game->GetTick() : 0;
    // Every call writes to the log, with 0 when no Game runs.
    ConPrintAndLog("Game-Tick: %d", tick);
    return tick;
}

float Game::GetCurrentGameTime() {
    Game* game = Current();
    return game ? game->GetGameTime() : 0.0f;
}

float Game::GetCurrentStepTime() {
    Game* game = Current();
    return game ? game->GetStepTime() : 0.0f;
}

float Game::GetGameSpeedSetting() {
    return ::GetGameSpeed();
}

void Game::GetTimeOfDay(int& hours, int& minutes, int& seconds) {
    // Cleared first so the outputs are defined without a scene; callers then see the same values
    // as at midnight.
    hours = minutes = seconds = 0;
    EScene* scene = GetScene();
    if (!scene) return;
    const ETimeOfDay& time = scene->GetTimeOfDay();
    hours = time.mHours;
    minutes = time.mMinutes;
    seconds = time.mSeconds;
}

int Game::GetDayTimeFactor() {
    EScene* scene = GetScene();
    return scene ? scene->GetTimeSpeed() : 0;
}

void Game::SetDayTimeFactor(int factor) {
    if (EScene* scene = GetScene()) scene->SetTimeSpeed(factor);
}

void Game::SetTimeOfDay(int hours, int minutes, int seconds) {
    if (EScene* scene = GetScene()) scene->SetTimeOfDay(hours, minutes, seconds);
}
