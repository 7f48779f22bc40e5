// The facade's freeplay parameters and the scripts' own tasks.

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EFreeplayDisplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/state/Game.h"
#include "Game/state/ModManager.h"
#include "net/mpfreeplayevents.h"

#include <cstdio>

namespace {

// The running freeplay, when the game is a freeplay game (and, for all but the cloud,
// not the static campaign).
EFreeplay* GameFacadeFreeplayRunning(bool allowStatic) {
    Game* game = Game::Current();
    if (!game || !game->IsFreeplay()) return nullptr;
    if (!allowStatic && game->GetFreeplayMode() == 2) return nullptr;
    return EFreeplay::GetRunning();
}

// Tasks: a freeplay game outside the static campaign, in a game type that takes tasks.
Game* GameFacadeFreeplayTaskGame() {
    Game* game = Game::Current();
    if (!game || !game->IsFreeplay() || game->GetFreeplayMode() == 2) return nullptr;
    if (Game::IsTaskRefusingType(game->GetSessionType())) return nullptr;
    return game;
}

} // namespace

bool Game::IsRadioactiveCloudRunning() {
    EFreeplay* freeplay = GameFacadeFreeplayRunning(true);
    const EFPEvent* cloud = freeplay ? freeplay->GetEventMember(EFPEventSlot::EFPRadioactiveCloud) : nullptr;
    return cloud && cloud->IsRunning();
}

bool Game::IsPositionUsableForEvents(float x, float y, float z) {
    // The freeplay keeps one event whose position test stands for all of them.
    EFreeplay* freeplay = GameFacadeFreeplayRunning(false);
    EFPEvent* tester = freeplay ? freeplay->GetEventMember(EFPEventSlot::EFPSwineFlu) : nullptr;
    return tester && tester->IsPositionUsable(VisVector_cl(x, y, z, 1.0f), false);
}

int Game::GetMaxParkingSpace() {
    EFreeplay* freeplay = GameFacadeFreeplayRunning(false);
    return freeplay ? freeplay->mParameters.mMaxParkingSpace : 0;
}

void Game::SetMaxParkingSpace(int count) {
    if (EFreeplay* freeplay = GameFacadeFreeplayRunning(false))
        freeplay->mParameters.mMaxParkingSpace = count;
}

float Game::GetEventFrequencyFactor() {
    EFreeplay* freeplay = GameFacadeFreeplayRunning(false);
    return freeplay ? freeplay->mParameters.mGlobalEventFrequencyFactor : 0.0f;
}

void Game::SetEventFrequencyFactor(float factor) {
    if (EFreeplay* freeplay = GameFacadeFreeplayRunning(false))
        freeplay->mParameters.mGlobalEventFrequencyFactor = factor;
}

float Game::GetActivePlayerSwitchTime() {
    EFreeplay* freeplay = GameFacadeFreeplayRunning(false);
    return freeplay ? freeplay->mParameters.mTimeActivePlayerSwitchMP : 0.0f;
}

void Game::SetActivePlayerSwitchTime(float seconds) {
    if (EFreeplay* freeplay = GameFacadeFreeplayRunning(false))
        freeplay->mParameters.mTimeActivePlayerSwitchMP = seconds;
}

int Game::AddFreeplayTask(const char* name, float x, float y, float z, int kind) {
    Game* game = GameFacadeFreeplayTaskGame();
    if (!name || !game) return -1;
    const int id = 1000000 + game->mFreeplayTaskCounter++;
    const BLWString wide(name);
    const VisVector_cl at(x, y, z, 1.0f);
    EFreeplayDisplay* display = GetFreeplayDisplay();
    // The objectives panel's entry carries no object: the task stands for itself.
    (void)kind;
    display->AddEvent(wide, x, y, z, -1, id);
    display->AddMinimapMarker(at);
    if (IsHostingType(game->GetSessionType()))
        game->QueueEventToClients(new MPShowFreeplayEvent(id, -1, at, BLString(name)));
    return id;
}

bool Game::FinishFreeplayTask(int id, bool success, int points) {
    Game* game = GameFacadeFreeplayTaskGame();
    if (id < 1000000 || !game) return false;
    EFreeplayDisplay* display = GetFreeplayDisplay();
    if (success) {
        EFreeplay* freeplay = EFreeplay::GetRunning();
        // Outside a modification the scripts' own points do not count.
        if (freeplay && !ModManager::GetActiveModFolder().empty())
            freeplay->SetPoints(freeplay->GetPoints() + points);
        const int total = freeplay ? freeplay->GetPoints() : 0;
        char text[16];
        std::snprintf(text, sizeof text, "%d", total);
        display->SetPointsText(text);
        if (IsHostingType(game->GetSessionType()))
            game->QueueEventToClients(new MPFreeplayScore(total, points, BLString()));
        display->PlayLocalSample(u"mod:Audio/FX/misc/points.wav");
    }
    display->SetEventState(id, success, points);
    return false;
}
