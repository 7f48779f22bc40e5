// The players' selection lists and the six unit groups the current player stores and
// recalls. Removing an object from the scene takes it out of both first.

#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "app/Game.h"

#include <algorithm>

namespace {

// Keeps a list of selected objects for each player and, apart from these, groups that hold only
// object ids. Calls that name no player take the current one, or 0 when there is no game, and use
// that player's list. Deselecting tells the object, edits the list, sets mSelectionChanged and
// then notifies the game; group calls do none of this. A player or group index out of range is
// answered with null, false, empty or no action.
int CurrentPlayer() {
    const Game* game = Game::Current();
    return game ? game->GetCurrentPlayerIndex() : 0;
}

void TellGame() {
    if (Game* game = Game::Current()) game->OnSelectionChanged();
}

bool IsGroup(int group) {
    return group >= 0 && group < EScene::kGroupCount;
}

} // namespace

EScene::Selection* EScene::GetPlayerSelection(int player) {
    return player >= 0 && player < kPlayerCount ? &mSelections[player] : nullptr;
}

EScene::Selection* EScene::GetSelection() {
    return GetPlayerSelection(CurrentPlayer());
}

// True only if the object was in this player's list. Otherwise nothing changes and no notice goes
// out, so DeselectForAllPlayers can try each player without checking first.
bool EScene::DeselectForPlayer(int player, EGenericObject* object) {
    Selection* selection = GetPlayerSelection(player);
    if (!object || !selection) return false;
    auto* node = selection->Find(object);
    if (!node) return false;
    object->DeselectForPlayer(player);
    selection->Remove(node);
    mSelectionChanged = true;
    TellGame();
    return true;
}

bool EScene::Deselect(EGenericObject* object) {
    return DeselectForPlayer(CurrentPlayer(), object);
}

void EScene::DeselectForAllPlayers(EGenericObject* object) {
    for (int player = 0; player < kPlayerCount; ++player) DeselectForPlayer(player, object);
}

// The objects are told before Clear, since the loop walks the list's own nodes. Unlike a single
// deselect, this notifies the game even when the list was already empty.
void EScene::DeselectAllForPlayer(int player, bool /*withUndo*/) {
    Selection* selection = GetPlayerSelection(player);
    if (!selection) return;
    for (auto* node = selection->GetHead(); node; node = node->next)
        if (node->value) node->value->DeselectForPlayer(player);
    selection->Clear();
    mSelectionChanged = true;
    TellGame();
}

void EScene::DeselectAll(bool withUndo) {
    DeselectAllForPlayer(CurrentPlayer(), withUndo);
}

// Replaces the old content: with objects 7 and 9 selected, a group holding 3 ends up with 7 and 9.
// An empty selection empties the group.
void EScene::StoreGroup(int group) {
    if (!IsGroup(group)) return;
    // -1 is no valid group index, so no group counts as last recalled after a store.
    mLastRecalledGroup = -1;
    std::vector<int32_t>& ids = mGroups[group];
    ids.clear();
    if (Selection* selection = GetSelection())
        for (auto* node = selection->GetHead(); node; node = node->next)
            if (node->value) ids.push_back(node->value->mID);
}

void EScene::ClearGroup(int group) {
    if (IsGroup(group)) mGroups[group].clear();
}

void EScene::AddToGroup(Actor* actor, int group) {
    if (actor && IsGroup(group)) mGroups[group].push_back(actor->mID);
}

bool EScene::RemoveFromGroup(Actor* actor, int group) {
    if (!actor || !IsGroup(group)) return false;
    std::vector<int32_t>& ids = mGroups[group];
    auto it = std::find(ids.begin(), ids.end(), actor->mID);
    if (it == ids.end()) return false;
    ids.erase(it);
    return true;
}

bool EScene::IsInGroup(Actor* actor, int group) const {
    if (!actor || !IsGroup(group)) return false;
    const std::vector<int32_t>& ids = mGroups[group];
    return std::find(ids.begin(), ids.end(), actor->mID) != ids.end();
}

// False also proves the index is in range.
bool EScene::IsGroupEmpty(int group) const {
    return !IsGroup(group) || mGroups[group].empty();
}

// An id may sit in several groups, so the loop goes on after a hit.
void EScene::RemoveFromAllGroups(int32_t id) {
    for (std::vector<int32_t>& ids : mGroups) {
        auto it = std::find(ids.begin(), ids.end(), id);
        if (it != ids.end()) ids.erase(it);
    }
}
