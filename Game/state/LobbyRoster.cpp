#include "Game/state/LobbyRoster.h"

void LobbyRoster::SetEntry(int index, bool occupied, const std::u16string& name, bool ready,
                           const std::u16string& localName) {
    if (index < 0 || index >= kEntries) return;
    mEntries[index] = {occupied, occupied ? name : std::u16string(), occupied && ready};
    if (mOwnEntry < 0 && occupied && !name.empty() && name == localName) mOwnEntry = index;
}

void LobbyRoster::SetReady(int index, bool ready) {
    if (index < 0 || index >= kEntries || !mEntries[index].occupied) return;
    mEntries[index].ready = ready;
}

bool LobbyRoster::IsReady(int index) const {
    return index >= 0 && index < kEntries && mEntries[index].occupied && mEntries[index].ready;
}
