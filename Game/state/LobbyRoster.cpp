/*
 * Moves lobby rows to and from an archive and keeps the four entries consistent: a free entry
 * holds neither a name nor a ready mark.
 */
#include "Game/state/LobbyRoster.h"

#include "Game/common/mpwiretext.h"

void LobbyRow::Write(EMemoryArchive& archive) const {
    archive.Write(inUse);
    if (!inUse) return;
    mpwire::WriteWide(archive, name);
    archive.Write(ready);
}

// Resets the row first, so one read as free keeps no old name; the order of reads must match
// Write.
void LobbyRow::Read(EMemoryArchive& archive) {
    *this = LobbyRow();
    archive.Read(inUse);
    if (!inUse) return;
    mpwire::ReadWide(archive, name);
    archive.Read(ready);
}

void LobbyRoster::SetEntry(int index, bool occupied, const std::u16string& name, bool ready,
                           const std::u16string& localName) {
    if (index < 0 || index >= kEntries) return;
    mEntries[index] = {occupied, occupied ? name : std::u16string(), occupied && ready};
    // Once found, the own entry is not replaced by a later entry with the same name.
    if (mOwnEntry < 0 && occupied && !name.empty() && name == localName) mOwnEntry = index;
}

void LobbyRoster::SetReady(int index, bool ready) {
    if (index < 0 || index >= kEntries || !mEntries[index].inUse) return;
    mEntries[index].ready = ready;
}

bool LobbyRoster::IsReady(int index) const {
    return index >= 0 && index < kEntries && mEntries[index].inUse && mEntries[index].ready;
}
