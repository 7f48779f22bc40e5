// The facade's timed message and panel text.

#include "Game/state/Game.h"
#include "re_dodeziz/stringtable.h"

namespace {

BLWString GameFacadeMessagesLookUp(const char* textId) {
    if (!textId) return BLWString();
    BLStringTable* table = GetStringTable();
    return table ? table->Lookup(textId) : BLWString(textId);
}

} // namespace

void Game::ShowMessage(const char* textId, float seconds) {
    Game* game = Current();
    if (!game) return;
    BLWString text = GameFacadeMessagesLookUp(textId);
    game->mTimedMessageTime = GetMessageDisplayTime(text, seconds);
    game->mTimedMessage = text;
}

void Game::ShowPanelText(const char* textId, float seconds) {
    const BLWString text = GameFacadeMessagesLookUp(textId);
    // The panel's text line takes text and time but draws nothing.
    (void)GetMessageDisplayTime(text, seconds);
}
