// The scripts' tutorial boxes: the instruction (shown with a text, or with a spoken hint,
// and closed with the voice that went with it), the message box, the overlay and the notice.

#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/PanelDisplay.h"
#include "platform/engine/vmeshbuffer.h"

#include <string>

namespace {

// Opens and closes the tutorial boxes and keeps the rest of the interface in step with them. An
// instruction replaces the one before it, and the voice handle from PlayTutorialHint is meant to
// come back through CloseTutorialInstruction, which stops it. The message and the overlay also
// forbid the base window toggle, which HideTutorialOverlay allows again.
BLWString GameFacadeTutorialWide(const char* text) {
    return BLString(text ? text : "").ToWide();
}

} // namespace

void Game::ShowTutorialInstruction(const char* textId, float x, float y) {
    EGameDisplay* display = GetGameDisplay();
    display->CloseTutorialInstruction();
    display->ShowTutorialInstruction(GameFacadeTutorialWide(textId), x, y);
}

int Game::PlayTutorialHint(const char* name, int voiceToStop, float x, float y) {
    EGameDisplay* display = GetGameDisplay();
    display->CloseTutorialInstruction();
    const std::string hint = name ? name : "";
    // The old voice stops before the new one starts; -1 means there is none to stop.
    if (voiceToStop != -1 && IsSoundPlaying(voiceToStop)) StopSound(voiceToStop);
    int voice = PlaySound2D(("lang:Audio/FX/voices/hints/" + hint + ".wav").c_str());
    // A result of 0 makes it try the second folder. For "intro" that is
    // "lang:Audio/FX/voices/hints/intro.wav", then "lang:tutorial/intro.wav". The box is shown
    // even if both give 0, with the hint's name as its text id.
    if (voice == 0) voice = PlaySound2D(("lang:tutorial/" + hint + ".wav").c_str());
    display->ShowTutorialInstruction(GameFacadeTutorialWide(hint.c_str()), x, y);
    return voice;
}

bool Game::CloseTutorialInstruction(int voice) {
    GetGameDisplay()->CloseTutorialInstruction();
    if (voice != -1 && IsSoundPlaying(voice)) StopSound(voice);
    return true;
}

namespace {

// The pending orders of the running game go.
void GameFacadeTutorialCancelOrders() {
    if (Game* game = Game::Current()) game->CancelPendingOrders();
}

} // namespace

void Game::ShowTutorialMessage(const char* textId, const char* sound, float y) {
    EGameDisplay* display = GetGameDisplay();
    display->CloseTutorialInstruction();
    display->SetTutorialOverlayShown(true);
    GetPanelDisplay()->SetBaseWindowToggleAllowed(false);
    display->OpenTutorialMessage(GameFacadeTutorialWide(textId), sound ? sound : "", y);
    GameFacadeTutorialCancelOrders();
}

bool Game::IsTutorialMessageOpen() {
    return GetGameDisplay()->IsTutorialMessageOpen();
}

void Game::ShowTutorialOverlay() {
    GetGameDisplay()->SetTutorialOverlayShown(true);
    if (Game* game = Current()) {
        // Drops a point already picked and makes its marker invisible, so neither outlasts the
        // orders cancelled below.
        game->mPointPicked = false;
        if (game->mPickMarker) game->mPickMarker->SetVisibleBitmask(0);
    }
    GameFacadeTutorialCancelOrders();
    GetPanelDisplay()->SetBaseWindowToggleAllowed(false);
}

void Game::HideTutorialOverlay() {
    GetGameDisplay()->SetTutorialOverlayShown(false);
    // Pending orders are cancelled on hiding too, so nothing begun under the overlay carries on
    // after it.
    GameFacadeTutorialCancelOrders();
    GetPanelDisplay()->SetBaseWindowToggleAllowed(true);
}

void Game::CloseTutorialOverlay() {
    GetGameDisplay()->CloseTutorialOverlay();
}

void Game::ShowTutorialNotice(const char* textId) {
    GetGameDisplay()->OpenTutorialNotice(GameFacadeTutorialWide(textId));
    GameFacadeTutorialCancelOrders();
}

bool Game::GetTutorialNoticeAnswer() {
    return GetGameDisplay()->GetTutorialNoticeAnswer();
}

void Game::CloseTutorialNotice() {
    GetGameDisplay()->CloseTutorialNotice();
}

bool Game::IsTutorialNoticeClosed() {
    return !GetGameDisplay()->IsTutorialNoticeOpen();
}
