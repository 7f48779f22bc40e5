#pragma once
// The session's own record of the multiplayer lobby: the four player rows with their
// ready marks, which row is this side's own, the game mode and whether a lobby runs.
// The lobby screen shows and drives it; a game without the screen (a server in a test,
// a tool) keeps the rows in step all the same.

#include <string>

class EMemoryArchive;

// One player row. Two rows are equal when both flags and the names (case counts) are.
struct LobbyRow {
    bool inUse = false;
    std::u16string name;
    bool ready = false;

    bool operator==(const LobbyRow&) const = default;
    // The wire form: the in-use flag, then only for a row in use the name and the ready
    // flag.
    void Write(EMemoryArchive& archive) const;
    void Read(EMemoryArchive& archive);
};

class LobbyRoster {
public:
    static constexpr int kEntries = 4;
    using Entry = LobbyRow;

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
