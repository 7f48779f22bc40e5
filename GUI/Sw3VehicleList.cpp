/*
 * Keeps one record for each vehicle type a department offers, with its numbers in stock and in
 * service, and draws the records as rows. Ordering, returning, losing, buying and selling change a
 * record's counts first and then queue an event for the clients if the game is hosting. On a
 * client, Buy and Sell change nothing locally and at most send a request to the server. Rows read
 * their record by item index in SetContent, and RefreshCounts redraws them about once a second,
 * which is how count changes reach the screen. Fill replaces all records, so LoadStockCounts has
 * to follow it for the stock to come from the running freeplay.
 */
#include "GUI/Sw3VehicleList.h"

#include "GUI/SW3Interface.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/SessionType.h"
#include "net/game/mpinputevents.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/error.h"
#include "re_dodeziz/safeformat.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "ui/TimeManager.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

bool SameText(const BLWString& a, const BLWString& b) {
    return os::wcsicmp(a.GetText(), b.GetText()) == 0;
}

VehicleListItem* NewRecord() {
    // The nothrow form reports failure as null, so a shortage of memory ends in BLThrow and not in
    // std::bad_alloc.
    if (auto* record = new (std::nothrow) VehicleListItem()) return record;
    BLThrow("Out of memory", BLError::kOutOfMemory, "..\\GUI\\Sw3VehicleList", __LINE__);
}

int GameType() {
    return Game::GetGameType();
}

// The freeplay whose stock the records keep: running, and not its static campaign.
const EFreeplay* StockFreeplay() {
    const Game* game = Game::Current();
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    // The whole chain of conditions is tested before the question mark, so the freeplay is
    // returned only when all four hold. SetContent uses the result as a yes or no for showing the
    // count.
    return game && game->IsFreeplay() && freeplay && freeplay->GetMode() != 2 ? freeplay : nullptr;
}

int32_t ClampToInt(double value) {
    // Only NaN differs from itself. It would pass through the clamp unchanged and has no integer
    // value, so it becomes 0.
    if (!(value == value)) return 0;
    // The clamp works on the double, before the cast, because converting a double beyond the
    // int32_t range is undefined. 3000000000.0 comes out as 2147483647.
    return int32_t(std::clamp(value, double(std::numeric_limits<int32_t>::min()),
                              double(std::numeric_limits<int32_t>::max())));
}

// The other side learns of a count change of a hosting game.
template <typename Event>
bool TellClients(const VehicleListItem& record) {
    // The event is built from the unit's name and the record's index, not from the counts, so each
    // change needs its own event. False means that no game is being hosted; some callers then
    // refresh the open vehicle info themselves.
    Game* game = Game::Current();
    if (!game || !IsHostingType(game->GetSessionType())) return false;
    game->QueueEventToClients(new Event(record.GetUnitName(), record.index));
    return true;
}

} // namespace

// --- Records ---

const EVehicleUnitEntry* VehicleListItem::GetEntry() const {
    return unit ? unit->GetCurrentEntry() : nullptr;
}

std::u16string VehicleListItem::GetUnitName() const {
    return unit ? std::u16string(unit->mId.GetText()) : std::u16string();
}

// Moves one vehicle from stock into service. The sum of both, which the row shows, stays the same:
// 3 and 1 become 2 and 2.
void VehicleListItem::Ordered() {
    --stock;
    ++inService;
    TellClients<MPVehicleOrderedEvent>(*this);
}

// The reverse of Ordered, again with an unchanged sum.
void VehicleListItem::Returned() {
    ++stock;
    --inService;
    TellClients<MPVehicleReturnedEvent>(*this);
}

// A destroyed vehicle leaves service without going back into stock, so the total falls by one: 2
// and 2 become 2 and 1.
void VehicleListItem::RemoveDestroyed() {
    --inService;
    if (!TellClients<MPVehicleRemoveDestroyedEvent>(*this)) SW3Interface::RefreshOpenVehicleInfo();
}

void VehicleListItem::Bought() {
    ++stock;
    // The count is changed before this line, so the refreshed info already shows the new number.
    if (!TellClients<MPVehicleBoughtEvent>(*this)) SW3Interface::RefreshOpenVehicleInfo();
}

void VehicleListItem::Sold() {
    --stock;
    if (!TellClients<MPVehicleSoldEvent>(*this)) SW3Interface::RefreshOpenVehicleInfo();
}

int32_t VehicleListItem::GetBuyPrice() const {
    const EVehicleUnitEntry* entry = GetEntry();
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    // 0 stands for "no price to be had", not for a free vehicle. Buy and Sell check the entry and
    // the freeplay themselves before they ask for the price.
    if (!entry || !freeplay) return 0;
    // Adding 0.5 and taking the floor rounds to the nearest whole number, halves upwards: a price
    // of 250 at a factor of 0.75 is 187.5 and becomes 188.
    return ClampToInt(std::floor(double(entry->mPrice) * double(freeplay->mParameters.mBuyFactor) + 0.5));
}

// Takes one of three paths: a game that is no client makes the purchase itself, a reporting client
// asks the server for it, and any other client does nothing.
void VehicleListItem::Buy() {
    Game* game = Game::Current();
    const int type = GameType();
    if (!IsClientType(type)) {
        EMission* mission = Game::GetMission();
        if (!game || !mission || !GetEntry() || !EFreeplay::GetRunning()) return;
        const int32_t price = GetBuyPrice();
        // Money equal to the price is enough; only less ends the purchase, and without any
        // message.
        if (mission->GetMoney() < price) return;
        // Paid before Bought runs, so the event or the refresh of the open info comes when the
        // money is already spent.
        mission->SpendMoney(price);
        Bought();
    } else if (game && IsReportingClientType(type)) {
        game->QueueEventToServer(new MPBuyVehicleEvent(GetUnitName(), index));
    }
}

void VehicleListItem::Sell() {
    Game* game = Game::Current();
    const int type = GameType();
    if (!IsClientType(type)) {
        EMission* mission = Game::GetMission();
        const EFreeplay* freeplay = EFreeplay::GetRunning();
        if (!game || !mission || !GetEntry() || !freeplay) return;
        const double price = GetBuyPrice();
        // The refund is a share of the purchase price, not of the entry's price. An entry price of
        // 1000 with a buy factor of 1.5 and a sell factor of 0.5 gives a purchase price of 1500
        // and a refund of 750.
        const int32_t refund =
            ClampToInt(std::floor(double(freeplay->mParameters.mSellFactor) * price + 0.5));
        // The refund is booked as a negative expense, through the same call that Buy uses.
        mission->SpendMoney(-refund);
        Sold();
    } else if (game && IsReportingClientType(type)) {
        game->QueueEventToServer(new MPSellVehicleEvent(GetUnitName(), index));
    }
}

bool VehicleListItem::MayAddAnother() const {
    // The first vehicle of a type is allowed whatever its prototype. The sum is made in 64 bits,
    // so two large counts cannot overflow.
    if (int64_t(stock) + inService <= 0) return true;
    const EVehicleUnitEntry* entry = GetEntry();
    // From the second vehicle on, only the prototype kOneOnlyPrototype is refused, in any letter
    // case; a record without an entry is let through.
    return !entry || os::wcsicmp(entry->mPrototype.GetText(), kOneOnlyPrototype) != 0;
}

// --- List ---

UISw3VehicleList::~UISw3VehicleList() {
    Clear();
}

void UISw3VehicleList::Clear() {
    for (int i = 0; i < mItems.GetCount(); ++i) delete mItems[i];
    mItems.Reset();
}

// Clear drops the records but not the pictures that the rows' buttons were given, so each row is
// told to let go of its own before the list is redrawn empty.
void UISw3VehicleList::EmptyAfterGame() {
    Clear();
    for (UIListElement* row : GetRows())
        if (auto* vehicleRow = dynamic_cast<UISw3VehicleListElement*>(row)) vehicleRow->ReleaseImages();
    Refresh(1);
}

VehicleListItem* UISw3VehicleList::GetItem(int item) const {
    return item >= 0 && item < mItems.GetCount() ? mItems[item] : nullptr;
}

void UISw3VehicleList::Fill(const BLWString& department, bool markNew) {
    mDepartment = department;
    Clear();
    const EUnitCatalogue* catalogue = GetUnitCatalogue();
    const int32_t index = EUnitCatalogue::GetDepartmentFromName(department);
    for (const auto& unit : catalogue->mVehicles) {
        // A unit needs a current entry, the right department and the catalogue's consent. The
        // entry is checked here because price, texts and prototype all come from it.
        if (!unit->GetCurrentEntry() || unit->mDepartment != index || !catalogue->IsUnitAvailable(unit.get()))
            continue;
        VehicleListItem* record = NewRecord();
        record->unit = unit.get();
        // Taken before the push, so it equals the record's place in the list: the first gets 0,
        // the second 1. The events carry this number.
        record->index = mItems.GetCount();
        record->list = this;
        // All three must agree; the game variable can turn the marking off for every vehicle,
        // whatever the caller asks.
        record->blinking =
            markNew && catalogue->IsVehicleNew(unit.get()) && q4_highlightnewvehicles.GetBool();
        mItems.Push(record);
    }
    // A refresh for the previous department must not hold back the first one for the new records.
    mLastCountRefresh = 0.0;
    RefreshCounts();
    Refresh(1);
}

// The first match in list order wins. Records without an entry are skipped, and null tells the
// caller that this list does not hold the type.
VehicleListItem* UISw3VehicleList::FindByPrototype(const BLWString& prototype) const {
    for (int i = 0; i < mItems.GetCount(); ++i)
        if (const EVehicleUnitEntry* entry = mItems[i]->GetEntry())
            if (SameText(entry->mPrototype, prototype)) return mItems[i];
    return nullptr;
}

VehicleListItem* UISw3VehicleList::FindByName(const BLWString& name) const {
    for (int i = 0; i < mItems.GetCount(); ++i)
        if (const EVehicleUnitEntry* entry = mItems[i]->GetEntry())
            if (SameText(entry->mTexts.mTexts[UnitTextSet::kName], name)) return mItems[i];
    return nullptr;
}

int UISw3VehicleList::GetTotalCount() const {
    // Added up in 64 bits and clamped only at the end, so that large counts cannot wrap. Records
    // with 2 and 1 and with 0 and 3 give 6.
    int64_t total = 0;
    for (int i = 0; i < mItems.GetCount(); ++i) total += int64_t(mItems[i]->stock) + mItems[i]->inService;
    return int(std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void UISw3VehicleList::LoadStockCounts() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    for (int i = 0; i < mItems.GetCount(); ++i) {
        // Only the stock is overwritten; inService keeps its value. A negative answer from
        // FindUnit is raised to 0, as is the stock of a record without an entry or freeplay.
        const EVehicleUnitEntry* entry = mItems[i]->GetEntry();
        // A type the freeplay does not count has none.
        mItems[i]->stock = entry && freeplay ? std::max(freeplay->FindUnit(entry->mPrototype), 0) : 0;
    }
}

// Keeps the records with their counts and flags and renews only their unit pointers from the
// catalogue. The matching goes by position and not by name: the first fitting unit goes to the
// first record, the second to the next.
void UISw3VehicleList::RebindUnits() {
    const EUnitCatalogue* catalogue = GetUnitCatalogue();
    const int32_t department = EUnitCatalogue::GetDepartmentFromName(mDepartment);
    int next = 0;
    for (const auto& unit : catalogue->mVehicles) {
        if (next >= mItems.GetCount()) break;
        if (unit->mDepartment == department && catalogue->IsUnitAvailable(unit.get()))
            mItems[next++]->unit = unit.get();
    }
    Refresh(1);
}

void UISw3VehicleList::SetEnabled(int item, bool enabled) {
    if (VehicleListItem* record = GetItem(item)) {
        record->disabled = !enabled;
        RefreshItem(item);
    }
}

void UISw3VehicleList::SetEnabledByName(const BLWString& name, bool enabled) {
    for (int i = 0; i < mItems.GetCount(); ++i) {
        const EVehicleUnitEntry* entry = mItems[i]->GetEntry();
        // The return ends the search, so only the first record of that name is switched.
        if (entry && SameText(entry->mTexts.mTexts[UnitTextSet::kName], name)) return SetEnabled(i, enabled);
    }
}

void UISw3VehicleList::SetBlinking(int item, bool on) {
    if (VehicleListItem* record = GetItem(item)) {
        record->blinking = on;
        RefreshItem(item);
    }
}

void UISw3VehicleList::SetBlinking(const BLWString& name, bool on) {
    for (int i = 0; i < mItems.GetCount(); ++i) {
        const EVehicleUnitEntry* entry = mItems[i]->GetEntry();
        if (entry && SameText(entry->mTexts.mTexts[UnitTextSet::kName], name)) return SetBlinking(i, on);
    }
}

void UISw3VehicleList::SetRemainingTime(int item, int32_t seconds) {
    VehicleListItem* record = GetItem(item);
    // An unchanged time causes no redraw, so frequent calls with the same value cost little. A
    // value below 0 hides the time, since SetContent shows it only from 0 upwards and only on a
    // row that is switched off.
    if (!record || record->remainingSeconds == seconds) return;
    record->remainingSeconds = seconds;
    RefreshItem(item);
}

void UISw3VehicleList::SetRemainingTime(const BLWString& name, int32_t seconds) {
    for (int i = 0; i < mItems.GetCount(); ++i) {
        const EVehicleUnitEntry* entry = mItems[i]->GetEntry();
        if (entry && SameText(entry->mTexts.mTexts[UnitTextSet::kName], name))
            return SetRemainingTime(i, seconds);
    }
}

// Works on the rows and leaves the records' disabled flags alone. The next SetContent therefore
// switches a button off again if its record is disabled.
void UISw3VehicleList::EnableAllRows() {
    for (UIListElement* row : GetRows())
        if (auto* r = dynamic_cast<UISw3VehicleListElement*>(row)) {
            if (r->GetButton()) r->GetButton()->Enable();
            r->SetLocked(false);
        }
}

void UISw3VehicleList::DisableAllRows() {
    for (UIListElement* row : GetRows())
        if (auto* r = dynamic_cast<UISw3VehicleListElement*>(row)) {
            if (r->GetButton()) r->GetButton()->Disable();
            // Without the lock the next periodic redraw would enable the button again, because
            // SetContent does so for every available record.
            r->SetLocked(true);
        }
}

void UISw3VehicleList::EnableOnlyRow(int item) {
    for (UIListElement* row : GetRows())
        if (auto* r = dynamic_cast<UISw3VehicleListElement*>(row)) {
            // Compares the item a row shows at the moment, not the row's place on the screen. With
            // an item that no row shows, all rows end up locked.
            const bool only = r->GetItemIndex() == item;
            if (r->GetButton()) {
                if (only)
                    r->GetButton()->Enable();
                else
                    r->GetButton()->Disable();
            }
            r->SetLocked(!only);
        }
}

void UISw3VehicleList::RefreshCounts() {
    const Game* game = Game::Current();
    if (!game || !game->IsSetUp()) return;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (game->IsFreeplay() && freeplay && freeplay->GetMode() == 2) return;
    const double now = GetRawRunningTime();
    if (now - mLastCountRefresh < kCountRefreshSeconds) return;
    // Nothing is counted anew here: the records already hold the numbers that the events changed,
    // and the redraw brings them to the screen.
    for (int i = 0; i < mItems.GetCount(); ++i) RefreshItem(i);
    mLastCountRefresh = now;
}

void UISw3VehicleList::Update() {
    UISw3GameList::Update();
    RefreshCounts();
}

void UISw3VehicleList::OnVehicleReturned(const EGenericObject* vehicle) {
    // The object is matched to a record by the file path of its prototype. A vehicle whose type
    // this list does not hold changes nothing.
    if (vehicle && vehicle->mPrototype)
        if (VehicleListItem* record = FindByPrototype(vehicle->mPrototype->GetFilePath())) record->Returned();
}

void UISw3VehicleList::OnVehicleDestroyed(const EGenericObject* vehicle) {
    // Takes the same way to the record as a return does, but the vehicle is written off and not
    // put back into stock.
    if (vehicle && vehicle->mPrototype)
        if (VehicleListItem* record = FindByPrototype(vehicle->mPrototype->GetFilePath()))
            record->RemoveDestroyed();
}

// --- Row ---

bool UISw3VehicleListElement::OnCreated() {
    if (!Bind("btnSelect", mButton) || !Bind("textPrice", mPrice) || !Bind("textCount", mCount)) return false;
    // The count stays hidden until SetContent finds a freeplay with stock to show.
    mCount->Hide();
    // Unlike the three children above this text is optional: creation goes on without it, and each
    // later use tests the pointer.
    mDuration = Find<UIStaticText>("textDuration");
    mSelectButton = mButton;
    return UISw3GameListRow::OnCreated();
}

void UISw3VehicleListElement::Update() {
    UISw3GameListRow::Update();
    RaiseWhileHovered(mButton);
}

bool UISw3VehicleListElement::OnEvent(UIEvent* event) {
    if (event->GetType() == 0 && mButton && event->GetSender() == mButton) {
        auto* list = dynamic_cast<UISw3VehicleList*>(GetList());
        if (list) {
            list->SetSelected(mItemIndex);
            // The flag must fall before the redraw below, which passes it on to the button.
            if (VehicleListItem* record = list->GetItem(mItemIndex)) record->blinking = false;
            list->RefreshItem(mItemIndex);
        }
        // The press counts as handled even if the row sits in a list of another type.
        return true;
    }
    return UISw3GameListRow::OnEvent(event);
}

void UISw3VehicleListElement::ReleaseImages() {
    if (!mButton) return;
    // These are the same four states that SetContent gives a picture to; a state added there has
    // to be added here too.
    for (int state :
         {UISelectable::kNormal, UISelectable::kDisabled, UISelectable::kHighlighted, UISelectable::kPressed})
        mButton->SetStateImage(BLWString(u""), state);
}

void UISw3VehicleListElement::SetContent(UIList* list, int item, int row, bool selected) {
    auto* vehicles = dynamic_cast<UISw3VehicleList*>(list);
    const VehicleListItem* record = vehicles ? vehicles->GetItem(item) : nullptr;
    if (record && mButton) {
        const EUnitCatalogue* catalogue = GetUnitCatalogue();
        // The record's own flag and the catalogue can each switch the row off. The remaining time
        // is shown only in this branch.
        if (record->disabled || !catalogue->IsVehicleShown(record->unit)) {
            mButton->Disable();
            if (mDuration && record->remainingSeconds >= 0) {
                const std::u16string format =
                    GetStringTable()->Lookup(BLWString(u"ID_PLANE_DURATION")).GetText();
                const int32_t s = record->remainingSeconds;
                // The time is split into minutes and seconds, so 135 seconds pass 2 and 15 to the
                // format text, which places them.
                mDuration->SetText(BLWString(bl::FormatSafe(format, {s / 60, s % 60}).c_str()));
                mDuration->Show();
            } else if (mDuration) {
                mDuration->Hide();
            }
        } else {
            // A locked row keeps the state it was given when the lock was set, even though its
            // record is available.
            if (!mLocked) mButton->Enable();
            if (mDuration) mDuration->Hide();
        }
        // The unit's folder ends in a slash; the names below add their own.
        std::u16string folder = record->unit ? record->unit->mFolder.GetText() : u"";
        while (!folder.empty() && (folder.back() == u'/' || folder.back() == u'\\')) folder.pop_back();
        // The trailing slashes are gone by now, so "units/jet/" and "units/jet" both give
        // "units/jet/browser_on.dds".
        const struct {
            const char16_t* name;
            int state;
        } images[] = {{u"/browser_on.dds", UISelectable::kNormal},
                      {u"/browser_dis.dds", UISelectable::kDisabled},
                      {u"/browser_ov.dds", UISelectable::kHighlighted},
                      {u"/browser_cl.dds", UISelectable::kPressed}};
        for (const auto& image : images)
            mButton->SetStateImage(BLWString((folder + image.name).c_str()), image.state);
        mButton->SetBlinking(record->blinking, false);
        if (const EVehicleUnitEntry* entry = record->GetEntry()) {
            // What one call-out of the vehicle costs, named, in the money form of every
            // other price on the screen (the purchase price is another figure).
            const std::u16string format =
                GetStringTable()->Lookup(BLWString(u"ID_VEHICLELIST_PRICE")).GetText();
            const std::u16string price(FormatMoney(double(entry->mPrice)).View());
            mPrice->SetText(BLWString(bl::FormatSafe(format, {price}).c_str()));
            mButton->SetTooltip(entry->mTexts.mTexts[UnitTextSet::kTooltip]);
        }
        if (StockFreeplay()) {
            // Vehicles out on the map count as owned too: 2 in stock and 1 in service show as 3.
            // The sum is widened first so that it cannot overflow.
            const int64_t count = int64_t(record->stock) + record->inService;
            // The longest 64-bit number takes 20 characters with its sign, so 32 bytes are enough.
            char text[32];
            std::snprintf(text, sizeof text, "%lld", (long long)count);
            mCount->SetText(BLWString(os::NarrowToWide(text).c_str()));
            // Red marks a type of which none is left, neither in stock nor in service.
            mCount->SetColor(count != 0 ? UIColor{255, 255, 255, 255} : UIColor{255, 0, 0, 255});
            mCount->Show();
        } else {
            // The same row may have shown a count before, so it is taken away explicitly.
            mCount->Hide();
        }
    }
    // Also reached without a record, so the base row gets its item and selection in either case.
    UISw3GameListRow::SetContent(list, item, row, selected);
}
