#pragma once
// The multiplayer lobby: the four entries of the player list with their ready marks,
// which entry is this side's own, and whether the screen is open. Each game keeps its
// own lobby; the menus draw it once they exist.

#include <string>

class LobbyRoster {
public:
    static constexpr int kEntries = 4;
    struct Entry {
        bool occupied = false;
        std::u16string name;
        bool ready = false;
    };

    void Open() { mOpen = true; }
    void Close() { mOpen = false; }
    bool IsOpen() const { return mOpen; }
    // Back to four free entries, no own entry, closed.
    void Reset() { *this = LobbyRoster(); }
    // Sets an entry (nothing outside 0-3); an entry named exactly like the local player
    // becomes this side's own while none is known.
    void SetEntry(int index, bool occupied, const std::u16string& name, bool ready,
                  const std::u16string& localName);
    const Entry& GetEntry(int index) const {
        return mEntries[index < 0 ? 0 : index >= kEntries ? kEntries - 1 : index];
    }
    int GetOwnEntry() const { return mOwnEntry; }
    // The ready mark of an occupied entry; false for a free one or a bad index.
    void SetReady(int index, bool ready);
    bool IsReady(int index) const;
    void SetGameMode(int mode) { mGameMode = mode; }
    int GetGameMode() const { return mGameMode; }

private:
    Entry mEntries[kEntries];
    int mOwnEntry = -1;
    int mGameMode = -1;
    bool mOpen = false;
};
