#pragma once
// The multiplayer servers the server query reports: name, taken and total slots, game
// mode, map, ping and a lock for a game with a password. Open games come before running
// ones; within each the player's sort order decides, one order for the whole program.
// A second press on a row within 0.3 seconds tells the screen (event 10, sent by the list).

#include "GUI/Sw3GameList.h"
#include "re_dodeziz/string.h"
#include "ui/core/UIColor.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class UIGeneralButton;
class UIStaticText;

// One server of the list, owned by it.
struct ServerInfo {
    std::string address; // names the record
    std::u16string name;
    int32_t ping = -1;    // milliseconds; -1 none
    int32_t gameMode = 0; // 3 never-ending freeplay, 4 challenge
    bool locked = false;
    std::u16string players;
    std::u16string nation;   // upper case
    std::u16string mapTitle; // empty for a map without a title
    double updateTime = 0.0;
    int32_t playerCount = 0;
    int32_t maxPlayers = 0;
    bool running = false;
};

// One reply of the server query.
struct ServerQueryResult {
    std::string address;
    std::u16string name;
    int32_t gameMode = 0;
    int32_t ping = 0;
    bool locked = false;
    std::u16string players;
    std::u16string nation;
    int32_t playerCount = 0;
    int32_t maxPlayers = 0;
    bool running = false;
    std::u16string mapFile;
};

// A key of the sort order and its direction (0 ascending, 1 descending).
struct ServerSortKey {
    enum Key : int { kPing, kFreeSlots, kLocked, kGameMode, kName, kMapTitle, kKeyCount };
    int key = kPing;
    int direction = 0;
};

class UISw3ServerList : public UISw3GameList<ServerInfo*> {
public:
    // A second press within this many seconds is a double click.
    static constexpr double kDoubleClickSeconds = 0.3;
    // The event a double click sends; its sender is the list.
    static constexpr int kDoubleSelectEvent = 10;

    ~UISw3ServerList() override;
    const char* GetClassName() const override { return "UISw3ServerList"; }
    const char* GetElementClassName(int) override { return "UISw3ServerListElement"; }
    // A refresh asked for since the last frame runs once.
    void Update() override;
    // The wheel scrolls.
    bool OnEvent(UIEvent* event) override;

    // Updates the record of the address (letter case ignored) in place, or inserts a new
    // one where it sorts; a running server's ping is -1.
    void AddOrUpdate(const ServerQueryResult& query);
    // Every record deleted.
    void Clear() override;
    int FindByAddress(const std::string& address) const;
    // Null outside the items.
    ServerInfo* GetItem(int item) const;
    int GetCount() const { return mItems.GetCount(); }

    // The sort order's first key and direction.
    static int GetSortKey();
    static int GetSortDirection();
    // A key not yet first moves to the front with its direction, and the list sorts.
    void SetSortKey(int key);
    // A direction other than the first key's becomes its, and the list sorts.
    void SetSortDirection(int direction);
    // The records in sort order; the list refreshes either way.
    void Sort();
    // The whole order, first key first; and the program's starting order (keys 0 to 5,
    // ascending).
    static const std::vector<ServerSortKey>& GetSortOrder();
    static void ResetSortOrder();

    // Below 0 when a sorts before b: open before running, then the sort order.
    static int CompareServers(const ServerInfo& a, const ServerInfo& b);
    // The title text id of a multiplayer map file (letter case ignored); null for others.
    static const char16_t* FindMapTitleId(const std::u16string& mapFile);

    bool IsRefreshNeeded() const { return mRefreshNeeded; }

private:
    void InsertSorted(ServerInfo* record);
    // The records still stand in the program's current sort order.
    bool IsInOrder() const;
    void MarkInOrder();
    void DeleteRecords();

    bool mRefreshNeeded = false;
    // By the address with its letters folded: a reply finds its record at once, also among
    // thousands.
    std::unordered_map<std::string, ServerInfo*> mByAddress;
    // Set by a sort (and an empty list), kept by insertions and by updates that leave a
    // record between its neighbours; a change of the sort order makes it stale.
    bool mInOrder = true;
    uint32_t mOrderGeneration = 0;
};

class UISw3ServerListElement : public UISw3GameListRow {
public:
    const char* GetClassName() const override { return "UISw3ServerListElement"; }
    // Binds its ten children and the two colours (a missing one fails the row).
    bool OnCreated() override;
    // "btnSelect" selects and then checks for a double click; "btnDoubleSelect" checks.
    bool OnEvent(UIEvent* event) override;
    void SetContent(UIList* list, int item, int row, bool selected) override;

    // The press at the running time; a second within 0.3 s sends the double-select event.
    // True when it did.
    bool CheckDoubleClick();

    const UIColor& GetOpenColour() const { return mOpenColour; }
    const UIColor& GetRunningColour() const { return mRunningColour; }

private:
    UIGeneralButton* mSelect = nullptr;
    UIGeneralButton* mDoubleSelect = nullptr;
    UIElement* mLock = nullptr;
    UIElement* mLockHelp = nullptr;
    UIStaticText* mServerName = nullptr;
    UIStaticText* mSlots = nullptr;
    UIStaticText* mGameMode = nullptr;
    UIStaticText* mMap = nullptr;
    UIStaticText* mPing = nullptr;
    UIElement* mHighlight = nullptr;
    UIColor mOpenColour;
    UIColor mRunningColour;
    double mLastPress = -100000000.0;
};
