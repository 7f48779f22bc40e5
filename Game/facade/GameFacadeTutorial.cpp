// The scripts' tutorial instruction box: shown with a text, shown with a spoken hint, and
// closed (with the voice that went with it).

#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"

#include <string>

namespace {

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
    if (voiceToStop != -1 && IsSoundPlaying(voiceToStop)) StopSound(voiceToStop);
    int voice = PlaySound2D(("lang:Audio/FX/voices/hints/" + hint + ".wav").c_str());
    if (voice == 0) voice = PlaySound2D(("lang:tutorial/" + hint + ".wav").c_str());
    display->ShowTutorialInstruction(GameFacadeTutorialWide(hint.c_str()), x, y);
    return voice;
}

bool Game::CloseTutorialInstruction(int voice) {
    GetGameDisplay()->CloseTutorialInstruction();
    if (voice != -1 && IsSoundPlaying(voice)) StopSound(voice);
    return true;
}
