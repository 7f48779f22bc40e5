/*
 * Keeps server records in a sorted list and shows each in a row. Query replies enter through
 * AddOrUpdate, which finds the record by its folded address, fills it in place or inserts it where
 * it sorts, and asks for a refresh that Update runs later. The item list owns the records, and the
 * address map points at the same ones, so both must change together. The sort order is shared by
 * all lists, and a generation counter tells a list that its own arrangement is out of date. Rows
 * read the records by item index and report double clicks through the list.
 */
#include "GUI/Sw3ServerList.h"

#include "platform/os/text.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/stringtable.h"
#include "ui/TimeManager.h"
#include "ui/UIAlloc.h"
#include "ui/core/UIDefine.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

std::vector<ServerSortKey> DefaultServerSortOrder() {
    std::vector<ServerSortKey> order;
    for (int key = 0; key < ServerSortKey::kKeyCount; ++key) order.push_back({key, 0});
    return order;
}

// One order for every server list of the program; it outlives the lists.
std::vector<ServerSortKey>& ServerSortOrder() {
    static std::vector<ServerSortKey> order = DefaultServerSortOrder();
    return order;
}

// Gives the ascending result for one key; CompareServers applies the direction. An unknown key
// compares as equal, so the next key decides.
int CompareServerField(int key, const ServerInfo& a, const ServerInfo& b) {
    switch (key) {
        case ServerSortKey::kPing: return a.ping < b.ping ? -1 : a.ping > b.ping ? 1 : 0;
        case ServerSortKey::kFreeSlots: {
            // More free slots first when ascending; 64 bits keep the difference exact.
            const int64_t d =
                (int64_t(a.playerCount) - a.maxPlayers) - (int64_t(b.playerCount) - b.maxPlayers);
            return d < 0 ? -1 : d > 0 ? 1 : 0;
        }
        // False counts as 0, so servers without a lock come first when ascending.
        case ServerSortKey::kLocked: return int(a.locked) - int(b.locked);
        case ServerSortKey::kGameMode: return a.gameMode < b.gameMode ? -1 : a.gameMode > b.gameMode ? 1 : 0;
        case ServerSortKey::kName:
            return os::CompareNoCase(std::u16string_view(a.name), std::u16string_view(b.name));
        case ServerSortKey::kMapTitle:
            return os::CompareNoCase(std::u16string_view(a.mapTitle), std::u16string_view(b.mapTitle));
        default: return 0;
    }
}

// Running out of memory ends in an error here, so AddOrUpdate uses the result without a null
// check.
ServerInfo* NewServerRecord() {
    if (auto* record = ui::TryNew<ServerInfo>()) return record;
    BLThrow("Out of memory", BLError::kOutOfMemory, "..\\GUI\\Sw3ServerList", __LINE__);
}

// Changes only a to z; accented and other letters stay as they are.
std::u16string ServerListUpper(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    return text;
}

BLWString ServerListWide(const char* text) {
    return BLString(text).ToWide();
}

// Every access to the address map must go through this key, or an address that differs only in
// letter case would get a second record.
std::string ServerAddressKey(std::string address) {
    for (char& c : address) c = os::FoldCase(c);
    return address;
}

// Counts the changes of the shared sort order, so that a list knows when its own order is
// no longer the program's.
uint32_t& ServerSortGeneration() {
    static uint32_t generation = 0;
    return generation;
}

} // namespace

UISw3ServerList::~UISw3ServerList() {
    DeleteRecords();
}

void UISw3ServerList::DeleteRecords() {
    // The items own the records, so the map is cleared along with them and keeps no pointer to a
    // deleted one.
    for (int i = 0; i < mItems.GetCount(); ++i) delete mItems[i];
    mItems.Reset();
    mByAddress.clear();
    MarkInOrder();
}

bool UISw3ServerList::IsInOrder() const {
    // The flag alone is not enough: when one list changes the shared order, the others keep their
    // flag but hold an older generation, and count as unsorted until they sort themselves.
    return mItems.GetCount() < 2 || (mInOrder && mOrderGeneration == ServerSortGeneration());
}

void UISw3ServerList::MarkInOrder() {
    mInOrder = true;
    mOrderGeneration = ServerSortGeneration();
}

void UISw3ServerList::Update() {
    UISw3GameList::Update();
    // Any number of replies between two updates costs a single refresh.
    if (!mRefreshNeeded) return;
    Refresh(1);
    mRefreshNeeded = false;
}

bool UISw3ServerList::OnEvent(UIEvent* event) {
    if (ScrollGameList(this, event, false)) return true;
    return UIList::OnEvent(event);
}

void UISw3ServerList::Clear() {
    DeleteRecords();
    mRefreshNeeded = true;
}

int UISw3ServerList::FindByAddress(const std::string& address) const {
    const auto found = mByAddress.find(ServerAddressKey(address));
    if (found == mByAddress.end()) return -1;
    // The map holds pointers and not indices, because insertions and sorts move the records; the
    // index is therefore looked up by walking the items.
    for (int i = 0; i < mItems.GetCount(); ++i)
        if (mItems[i] == found->second) return i;
    return -1;
}

ServerInfo* UISw3ServerList::GetItem(int item) const {
    return item >= 0 && item < mItems.GetCount() ? mItems[item] : nullptr;
}

const char16_t* UISw3ServerList::FindMapTitleId(const std::u16string& mapFile) {
    static const struct {
        const char16_t* file;
        const char16_t* title;
    } kTitles[] = {{u"2012_fp1.q4m", u"ID_FP_TITLE_MAP1"},    {u"2012_fp2.q4m", u"ID_FP_TITLE_MAP2"},
                   {u"2012_fp3.q4m", u"ID_FP_TITLE_MAP3"},    {u"2012_fpd.q4m", u"ID_FP_TITLE_MAP_GILDRA_1"},
                   {u"2013_fp.q4m", u"ID_FP_TITLE_MAP_2013"}, {u"2014_fp.q4m", u"ID_FP_TITLE_MAP_2014"}};
    for (const auto& row : kTitles)
        if (os::CompareNoCase(std::u16string_view(mapFile), std::u16string_view(row.file)) == 0)
            return row.title;
    return nullptr;
}

void UISw3ServerList::AddOrUpdate(const ServerQueryResult& query) {
    const int found = FindByAddress(query.address);
    ServerInfo* record = found >= 0 ? mItems[found] : NewServerRecord();
    if (found < 0) {
        try {
            // The address is entered before the record is listed, so each later failure has to
            // take the entry out again.
            mByAddress.emplace(ServerAddressKey(query.address), record);
        } catch (const std::bad_alloc&) {
            delete record;
            BLThrow("Out of memory", BLError::kOutOfMemory, "..\\GUI\\Sw3ServerList", __LINE__);
        }
    }
    record->address = query.address;
    record->name = query.name;
    record->locked = query.locked;
    record->gameMode = query.gameMode;
    record->ping = query.running ? -1 : query.ping;
    record->players = query.players;
    const char16_t* titleId = FindMapTitleId(query.mapFile);
    // The looked-up text is stored, not its id, so sorting by map title follows the words the
    // player reads.
    record->mapTitle =
        titleId ? std::u16string(GetStringTable()->Lookup(BLWString(titleId)).GetText()) : std::u16string();
    record->nation = ServerListUpper(query.nation);
    record->updateTime = TimeManager::Exists() ? TimeManager::GetInstance()->GetTime() : 0.0;
    record->playerCount = query.playerCount;
    record->maxPlayers = query.maxPlayers;
    record->running = query.running;
    // A listed server keeps its place until the next sort.
    if (found < 0) {
        try {
            InsertSorted(record);
        } catch (...) {
            // No room to list it: the record goes, and no address points at it.
            mByAddress.erase(ServerAddressKey(query.address));
            delete record;
            throw;
        }
    } else if (mItems.GetCount() < 2) {
        MarkInOrder();
    } else if (IsInOrder()) {
        // Only this record changed, so comparing it with its two neighbours is enough. With
        // ascending pings 20, 40 and 60, a change of 40 to 70 breaks the order and clears the
        // flag, which stays cleared until a sort or until fewer than two records are left.
        const bool afterPrevious = found == 0 || CompareServers(*mItems[found - 1], *record) <= 0;
        const bool beforeNext =
            found + 1 == mItems.GetCount() || CompareServers(*record, *mItems[found + 1]) <= 0;
        mInOrder = afterPrevious && beforeNext;
    }
    mRefreshNeeded = true;
}

void UISw3ServerList::InsertSorted(ServerInfo* record) {
    const int selected = std::max(GetSelected(), -1);
    // One record or none stand in any order.
    if (mItems.GetCount() < 2) MarkInOrder();
    // The first record the new one sorts before. In a list that stands in order the records
    // it sorts before form the tail, so halving finds the same place as a walk from the front.
    int at = mItems.GetCount();
    if (IsInOrder()) {
        int low = 0;
        while (low < at) {
            // Equal records go behind those already listed. Inserting ping 20 into 10, 20, 30, 40,
            // all else equal, tries index 2 (at becomes 2), then index 1 (low becomes 2), and ends
            // at 2.
            const int mid = low + (at - low) / 2;
            if (CompareServers(*record, *mItems[mid]) < 0)
                at = mid;
            else
                low = mid + 1;
        }
    } else {
        // Halving needs a sorted list, so an unsorted one is walked from the front; the new record
        // lands before the first that should follow it, and the list still counts as unsorted.
        for (int i = 0; i < mItems.GetCount(); ++i)
            if (CompareServers(*record, *mItems[i]) < 0) {
                at = i;
                break;
            }
    }
    // The shorter side moves: a server that sorts near the front costs as little as one near
    // the end.
    const int count = mItems.GetCount();
    // For place 1 among a, b, c, d the record is pushed to the front, a moves back to index 0 and
    // the record is written at 1, so one move replaces three.
    if (at < count - at) {
        mItems.PushFront(record);
        for (int i = 0; i < at; ++i) mItems[i] = mItems[i + 1];
    } else {
        mItems.Push(record);
        for (int i = count; i > at; --i) mItems[i] = mItems[i - 1];
    }
    mItems[at] = record;
    // The same server stays selected.
    if (at < mItems.GetCount() - 1 && selected >= 0 && at <= selected) SetSelected(selected + 1);
}

int UISw3ServerList::CompareServers(const ServerInfo& a, const ServerInfo& b) {
    // Decided before the keys and untouched by their direction, so running games stay at the end
    // in a descending list too.
    if (a.running != b.running) return int(a.running) - int(b.running);
    for (const ServerSortKey& entry : ServerSortOrder()) {
        const int r = CompareServerField(entry.key, a, b);
        // Descending turns the sign: pings 50 and 20 compare as 1 and become -1, so 50 comes
        // first.
        if (r != 0) return entry.direction ? -r : r;
    }
    return 0;
}

int UISw3ServerList::GetSortKey() {
    // The order always has a first entry, since its six keys are only moved or reset and never
    // removed for good.
    return ServerSortOrder().front().key;
}

int UISw3ServerList::GetSortDirection() {
    return ServerSortOrder().front().direction;
}

const std::vector<ServerSortKey>& UISw3ServerList::GetSortOrder() {
    return ServerSortOrder();
}

void UISw3ServerList::ResetSortOrder() {
    ServerSortOrder() = DefaultServerSortOrder();
    // Being static, this sorts no list; the new generation makes lists of two or more records
    // count as unsorted until their next sort.
    ++ServerSortGeneration();
}

void UISw3ServerList::SetSortKey(int key) {
    std::vector<ServerSortKey>& order = ServerSortOrder();
    auto it =
        std::find_if(order.begin(), order.end(), [key](const ServerSortKey& e) { return e.key == key; });
    if (it == order.end() || it == order.begin()) return;
    // Copied first, because erasing the entry invalidates the iterator. The other keys keep their
    // sequence and break ties: choosing the name in the starting order gives name, ping, free
    // slots, locked, game mode, map title.
    const ServerSortKey entry = *it;
    order.erase(it);
    order.insert(order.begin(), entry);
    ++ServerSortGeneration();
    Sort();
}

void UISw3ServerList::SetSortDirection(int direction) {
    ServerSortKey& first = ServerSortOrder().front();
    if (first.direction == direction) return;
    first.direction = direction;
    ++ServerSortGeneration();
    Sort();
}

void UISw3ServerList::Sort() {
    if (mItems.GetCount() > 0) {
        std::vector<ServerInfo*> records;
        records.reserve(size_t(mItems.GetCount()));
        for (int i = 0; i < mItems.GetCount(); ++i) records.push_back(mItems[i]);
        // std::sort does not keep the sequence of equal records, so servers that tie on every key
        // may swap places.
        std::sort(records.begin(), records.end(),
                  [](const ServerInfo* a, const ServerInfo* b) { return CompareServers(*a, *b) < 0; });
        // The items are emptied only after the sorted copy is complete, so a failed allocation for
        // the copy leaves the list as it was.
        mItems.Reset();
        for (ServerInfo* record : records) mItems.Push(record);
    }
    MarkInOrder();
    Refresh(1);
}

// --- Row ---

bool UISw3ServerListElement::OnCreated() {
    if (!Bind("btnSelect", mSelect) || !Bind("btnDoubleSelect", mDoubleSelect) || !Bind("bmpLock", mLock) ||
        !Bind("btnLockHelp", mLockHelp) || !Bind("textServerName", mServerName) ||
        !Bind("textSlots", mSlots) || !Bind("textGameMode", mGameMode) || !Bind("textMap", mMap) ||
        !Bind("textPing", mPing) || !Bind("bmpHighlight", mHighlight))
        return false;
    mOpenColour = UIColor();
    mRunningColour = UIColor();
    for (auto [name, colour] :
         {std::pair{"colorOpen", &mOpenColour}, std::pair{"colorRunning", &mRunningColour}}) {
        UIDefine* define = FindDefine(name, true);
        const char16_t* value = define ? define->FindValue(u"value") : nullptr;
        if (!value) {
            Report("?%s: missing define '%s'", GetClassName(), name);
            return false;
        }
        colour->FromWideString(value);
    }
    mSelectButton = mSelect;
    return UISw3GameListRow::OnCreated();
}

bool UISw3ServerListElement::CheckDoubleClick() {
    const double now = GetRawRunningTime();
    const double dt = now - mLastPress;
    // Stored on every press, also one that completes a double click: presses at 1.0, 1.2 and 1.4
    // seconds send the event twice. The time belongs to the row element, and its start value far
    // in the past keeps a first press from counting as a second.
    mLastPress = now;
    if (dt > UISw3ServerList::kDoubleClickSeconds) return false;
    UIEvent event(UISw3ServerList::kDoubleSelectEvent, GetList());
    if (UIManager* manager = UIManager::GetInstance()) manager->BroadcastEvent(&event);
    return true;
}

bool UISw3ServerListElement::OnEvent(UIEvent* event) {
    if (event->GetType() == 0 && event->GetSender()) {
        if (event->GetSender() == mSelect) {
            // Selected before the double-click check, so whoever receives the event finds this
            // row's item already selected.
            if (UIList* list = GetList()) list->SetSelected(mItemIndex);
            CheckDoubleClick();
            return true;
        }
        if (event->GetSender() == mDoubleSelect) {
            CheckDoubleClick();
            return true;
        }
    }
    return UIListElement::OnEvent(event);
}

void UISw3ServerListElement::SetContent(UIList* list, int item, int row, bool selected) {
    auto* servers = dynamic_cast<UISw3ServerList*>(list);
    const ServerInfo* record = servers ? servers->GetItem(item) : nullptr;
    // Without a record, or before the children are bound, the texts stay untouched and only the
    // base class gets the call.
    if (record && mSelect) {
        const UIColor& colour = record->running ? mRunningColour : mOpenColour;
        SetShown(mLock, record->locked);
        SetShown(mLockHelp, record->locked);
        // Names come from other players' machines: literal text, never a text id.
        mServerName->SetText(BLWString(record->name.c_str()));
        mServerName->SetColor(colour);
        char slots[32];
        // Two 32-bit numbers of at most 11 characters, the slash and the end mark need 24
        // characters, so 32 are enough.
        std::snprintf(slots, sizeof slots, "%d/%d", record->playerCount, record->maxPlayers);
        mSlots->SetText(ServerListWide(slots));
        mSlots->SetColor(colour);
        if (record->gameMode == 3)
            mGameMode->SetTextId(BLWString(u"ID_FREEPLAY_NEVERENDING"));
        else if (record->gameMode == 4)
            mGameMode->SetTextId(BLWString(u"ID_FREEPLAY_CHALLENGE"));
        else
            mGameMode->SetText(BLWString(u"?"));
        mGameMode->SetColor(colour);
        mMap->SetText(BLWString(record->mapTitle.c_str()));
        char ping[16];
        // Running games carry -1 from AddOrUpdate and so show a dash, while a ping of 0 is still
        // shown as a number.
        if (record->ping >= 0)
            std::snprintf(ping, sizeof ping, "%d", record->ping);
        else
            std::snprintf(ping, sizeof ping, "-");
        mPing->SetText(ServerListWide(ping));
        mPing->SetColor(colour);
        // The highlight lies over the select button: a second press reaches the one below.
        ShowOneOf(selected ? mHighlight : mSelect, selected ? static_cast<UIElement*>(mSelect) : mHighlight);
    }
    UIListElement::SetContent(list, item, row, selected);
}
