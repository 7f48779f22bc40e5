/*
 * Builds and draws the rows of units that one department offers for a mission. Fill walks the
 * catalogue's vehicles and then its personnel and makes one record for each unit that passes its
 * tests; a row later fetches its record by item index in SetContent and takes pictures, price,
 * tooltip and state from it. A press goes the other way: the row selects its item in the list and
 * ends the record's blinking. Update keeps the in-service counts current, held back by a clock
 * that Fill sets to zero. Records point at catalogue units without owning them and live until the
 * next Clear or Fill.
 */
#include "GUI/Sw3SquadList.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Infos.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/ECampaignProgress.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/error.h"
#include "ui/TimeManager.h"
#include "ui/UIAlloc.h"
#include "ui/core/UIEvent.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cstdio>
#include <new>
#include <string>

namespace {

bool SquadSameText(const BLWString& a, const BLWString& b) {
    return os::wcsicmp(a.GetText(), b.GetText()) == 0;
}

// Callers use the result without a null check, because a failed allocation ends in BLThrow and not
// in a null record.
SquadListItem* NewSquadRecord() {
    // Through the UI's allocator, whose test switch reaches this path.
    if (auto* record = ui::TryNew<SquadListItem>()) return record;
    BLThrow("Out of memory", BLError::kOutOfMemory, "..\\GUI\\Sw3SquadList", __LINE__);
}

// Portraits are kept by the prototype's name: its file name without folder and extension.
const CSw3Infos::Portrait* SquadFindPortrait(const BLWString& prototype) {
    if (!SW3Interface::Infos) return nullptr;
    std::u16string name(prototype.GetText());
    // The colon counts as a separator too. "base:/men/medic.x" loses everything up to its last
    // slash and leaves "medic.x", which the next step cuts to "medic".
    const size_t folder = name.find_last_of(u"/\\:");
    if (folder != std::u16string::npos) name.erase(0, folder + 1);
    // The folder is gone by now, so a dot in a folder name cannot be taken for the start of the
    // extension. Only the last dot cuts: "medic.old.x" becomes "medic.old".
    if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos) name.erase(dot);
    return SW3Interface::Infos->FindPortrait(BLWString(name.c_str()));
}

} // namespace

// Goes from the unit's level to that level's prototype and from the prototype's file name to the
// portrait. Both output strings are written only on success; after false they still hold what the
// caller put in.
bool sw3::FindSquadPortrait(const EPersonnelUnit& unit, const EPersonnelUnitEntry& entry, BLWString& folder,
                            BLWString& name) {
    const ECampaignProgress* progress = GetCampaignProgress();
    // Without campaign progress the unit counts as level 0.
    const int32_t level = progress ? progress->GetUnitUpgradeLevel(unit.mId) : 0;
    auto at = entry.mLevels.find(level);
    // The fallback is level 0 and not the nearest lower level: a unit at level 3 whose entry knows
    // levels 0 and 1 gets the prototype of level 0.
    if (at == entry.mLevels.end()) at = entry.mLevels.find(0);
    // Level 0 may be missing as well, and the end iterator must not be read below.
    if (at == entry.mLevels.end()) return false;
    const CSw3Infos::Portrait* portrait = SquadFindPortrait(at->second.mPrototype);
    if (!portrait) return false;
    folder = portrait->unitFolder;
    name = portrait->pictureName;
    return true;
}

// --- Records ---

const EVehicleUnitEntry* SquadListItem::GetVehicleEntry() const {
    // Null for a personnel record, whose vehicle pointer stays unset. GetEntryName and GetPrice
    // depend on this to tell the two kinds apart without asking isVehicle.
    return vehicle ? vehicle->GetMissionEntry(missionIndex, false) : nullptr;
}

const EPersonnelUnitEntry* SquadListItem::GetPersonnelEntry() const {
    return personnel ? personnel->GetMissionEntry(missionIndex, false) : nullptr;
}

// The entry is looked up anew at each call. Fill sets just one of the two unit pointers, so trying
// the vehicle first cannot hide a personnel entry; with neither entry the name is empty.
BLWString SquadListItem::GetEntryName() const {
    if (const EVehicleUnitEntry* entry = GetVehicleEntry()) return entry->mTexts.mTexts[UnitTextSet::kName];
    if (const EPersonnelUnitEntry* entry = GetPersonnelEntry())
        return entry->mTexts.mTexts[UnitTextSet::kName];
    return BLWString();
}

int32_t SquadListItem::GetPrice() const {
    if (const EVehicleUnitEntry* entry = GetVehicleEntry()) return entry->mPrice;
    if (const EPersonnelUnitEntry* entry = GetPersonnelEntry()) return entry->mPrice;
    return 0;
}

void SquadListItem::RefreshInService() {
    const EVehicleUnitEntry* entry = GetVehicleEntry();
    Game* game = Game::Current();
    EScene* scene = GetScene();
    // A personnel record has no vehicle entry and ends here with 0, as does a vehicle while no
    // game or scene exists.
    if (!entry || !game || !scene) {
        counts[1] = 0;
        return;
    }
    // With 2 healthy vehicles on the map and 1 in the order stack the count is 3.
    counts[1] = scene->CountHealthyVehicles(entry->mPrototype) +
                game->GetOrderStack().CountOrdersOfPrototype(entry->mPrototype);
}

// --- List ---

UISw3SquadList::Neighbours& UISw3SquadList::GetNeighbours() {
    // One object shared by all squad lists and their rows. A callback stored here stays until it
    // is replaced, so whatever it captures must live as long as rows can still call it.
    static Neighbours neighbours;
    return neighbours;
}

UISw3SquadList::~UISw3SquadList() {
    for (int i = 0; i < mItems.GetCount(); ++i) delete mItems[i];
    mItems.Reset();
}

// The array holds raw pointers, so each record is deleted before the reset forgets it. Pointers
// taken from GetItem are dead afterwards. The rows are not redrawn here; Fill does that itself
// once the new records are in.
void UISw3SquadList::Clear() {
    for (int i = 0; i < mItems.GetCount(); ++i) delete mItems[i];
    mItems.Reset();
}

// An index out of range, -1 included, gives null, so callers test the pointer and not the range.
SquadListItem* UISw3SquadList::GetItem(int item) const {
    return item >= 0 && item < mItems.GetCount() ? mItems[item] : nullptr;
}

bool UISw3SquadList::OnEvent(UIEvent* event) {
    const int type = event->GetType();
    if (type == UIScrollEvent::kUp || type == UIScrollEvent::kDown) {
        auto* scroll = dynamic_cast<UIScrollEvent*>(event);
        UIElement* over = scroll ? scroll->GetElement() : nullptr;
        // Only a wheel turn over the list or something inside it is taken; any other goes on to
        // the base list.
        if (over && (over == this || IsDescendant(over))) {
            Scroll(type == UIScrollEvent::kUp ? -1 : 1);
            return true;
        }
    }
    return UIList::OnEvent(event);
}

void UISw3SquadList::Fill(const BLWString& department, bool markNew, int missionIndex) {
    mDepartment = department;
    mMissionIndex = missionIndex;
    Clear();
    const EUnitCatalogue* catalogue = GetUnitCatalogue();
    const int32_t wanted = EUnitCatalogue::GetDepartmentFromName(department);
    for (const auto& unit : catalogue->mVehicles) {
        // The entry test comes first for a reason: it ensures that a record made here finds an
        // entry for its price, name and texts.
        if (!unit->GetMissionEntry(missionIndex, false) || unit->mDepartment != wanted ||
            !catalogue->IsVehicleListedForMission(unit.get(), missionIndex))
            continue;
        SquadListItem* record = NewSquadRecord();
        record->vehicle = unit.get();
        record->isVehicle = true;
        record->blinking = markNew && catalogue->IsVehicleNewForMission(unit.get(), missionIndex);
        record->missionIndex = missionIndex;
        // The record gets its own copy, so a later SetUnavailableTooltip shows only after the next
        // Fill.
        record->unavailableTooltip = mUnavailableTooltip;
        mItems.Push(record);
    }
    for (const auto& unit : catalogue->mPersonnel) {
        if (!unit->GetMissionEntry(missionIndex, false) || unit->mDepartment != wanted ||
            !catalogue->IsPersonnelListedForMission(unit.get(), missionIndex))
            continue;
        SquadListItem* record = NewSquadRecord();
        // isVehicle keeps its default of false here, and that is what marks the record as
        // personnel in SetContent and SetEnabledForUnit.
        record->personnel = unit.get();
        record->blinking = markNew && catalogue->IsPersonnelNewForMission(unit.get(), missionIndex);
        record->missionIndex = missionIndex;
        record->unavailableTooltip = mUnavailableTooltip;
        mItems.Push(record);
    }
    // Fresh records start with counts of 0. Without this reset a refresh made less than a second
    // ago for the previous department would hold the new counts back.
    mLastCountRefresh = 0.0;
    RefreshCounts();
    Refresh(1);
}

bool UISw3SquadList::ContainsUnit(const BLWString& name) const {
    for (int i = 0; i < mItems.GetCount(); ++i) {
        const SquadListItem* record = mItems[i];
        if (const EVehicleUnitEntry* entry = record->GetVehicleEntry()) {
            if (SquadSameText(entry->mPrototype, name)) return true;
        } else if (const EPersonnelUnitEntry* person = record->GetPersonnelEntry()) {
            if (SquadSameText(person->mTexts.mTexts[UnitTextSet::kName], name)) return true;
        }
    }
    return false;
}

void UISw3SquadList::SetEnabledByName(const BLWString& name, bool enabled) {
    for (int i = 0; i < mItems.GetCount(); ++i)
        if (SquadSameText(mItems[i]->GetEntryName(), name)) {
            mItems[i]->disabled = !enabled;
            // The flag alone changes nothing on the screen; the row must be redrawn to switch its
            // button.
            RefreshItem(i);
            return;
        }
}

void UISw3SquadList::SetEnabledForUnit(const EVehicleUnit* vehicle, const EPersonnelUnit* personnel,
                                       bool enabled) {
    for (int i = 0; i < mItems.GetCount(); ++i) {
        SquadListItem* record = mItems[i];
        // Units are compared by address, not by text. The null tests keep a missing argument from
        // matching anything: with only a vehicle given, personnel records are all passed over.
        const bool same = record->isVehicle ? vehicle && record->vehicle == vehicle
                                            : personnel && record->personnel == personnel;
        if (!same) continue;
        record->disabled = !enabled;
        RefreshItem(i);
    }
}

void UISw3SquadList::RefreshCounts() {
    const Game* game = Game::Current();
    if (!game || !game->IsSetUp()) return;
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (game->IsFreeplay() && freeplay && freeplay->GetMode() == 2) return;
    const double now = GetRawRunningTime();
    // After a refresh at 10.0 a call at 10.6 returns here, and one at 11.0 goes through.
    if (now - mLastCountRefresh < kCountRefreshSeconds) return;
    for (int i = 0; i < mItems.GetCount(); ++i) mItems[i]->RefreshInService();
    mLastCountRefresh = now;
}

void UISw3SquadList::Update() {
    UISw3GameList::Update();
    RefreshCounts();
}

// --- Row ---

bool UISw3SquadListElement::OnCreated() {
    // All three children are required. As creation fails without them, SetContent tests only
    // mButton and then uses mPrice and mSlots freely.
    if (!Bind("btnSelect", mButton) || !Bind("textPrice", mPrice) || !Bind("imgSlots", mSlots)) return false;
    mSlots->Hide();
    // Set before the base OnCreated runs, so that the base finds the button in place.
    mSelectButton = mButton;
    return UISw3GameListRow::OnCreated();
}

void UISw3SquadListElement::Update() {
    UISw3GameListRow::Update();
    RaiseWhileHovered(mButton);
}

bool UISw3SquadListElement::OnEvent(UIEvent* event) {
    if (event->GetType() == 0 && mButton && event->GetSender() == mButton) {
        if (auto* list = dynamic_cast<UISw3SquadList*>(GetList())) {
            list->SetSelected(mItemIndex);
            // Cleared before RefreshItem, so that the redraw already shows the button steady.
            if (SquadListItem* record = list->GetItem(mItemIndex)) record->blinking = false;
            list->RefreshItem(mItemIndex);
        }
        return true;
    }
    return UIListElement::OnEvent(event);
}

// Brings the row in line with one record. A list of another type or an index without a record
// leaves the row's looks alone, and just the base part runs.
void UISw3SquadListElement::SetContent(UIList* list, int item, int row, bool selected) {
    auto* squads = dynamic_cast<UISw3SquadList*>(list);
    const SquadListItem* record = squads ? squads->GetItem(item) : nullptr;
    if (record && mButton) {
        const EUnitCatalogue* catalogue = GetUnitCatalogue();
        const bool available =
            record->isVehicle
                ? catalogue->IsVehicleShownForMission(record->vehicle, record->missionIndex)
                : catalogue->IsPersonnelShownForMission(record->personnel, record->missionIndex);
        // Two switches must agree: the menu's own flag on the record and the catalogue's word on
        // the mission.
        const bool enabled = !record->disabled && available;
        if (enabled)
            mButton->Enable();
        else
            mButton->Disable();
        mButton->SetBlinking(record->blinking, false);
        const EVehicleUnitEntry* vehicle = record->GetVehicleEntry();
        const EPersonnelUnitEntry* person = record->GetPersonnelEntry();
        const BLWString tooltip = vehicle  ? vehicle->mTexts.mTexts[UnitTextSet::kTooltip]
                                  : person ? person->mTexts.mTexts[UnitTextSet::kTooltip]
                                           : BLWString();
        mButton->SetTooltip(enabled ? tooltip : record->unavailableTooltip);
        const int32_t price = record->GetPrice();
        mPrice->SetText(FormatMoney(double(price)));
        const auto& budget = UISw3SquadList::GetNeighbours().remainingBudget;
        // A price equal to the budget still fits: with 500 left, 500 stays white and 501 turns
        // red. Without a callback there is no limit, and a unit the menu has switched off stays
        // white.
        const bool tooDear = budget && budget() < price && !record->disabled;
        mPrice->SetColor(tooDear ? UIColor{255, 0, 0, 255} : UIColor{255, 255, 255, 255});
        if (record->isVehicle) {
            // The unit's folder ends in a slash; the names below add their own.
            std::u16string folder = record->vehicle->mFolder.GetText();
            while (!folder.empty() && (folder.back() == u'/' || folder.back() == u'\\')) folder.pop_back();
            // The folder "units/tank/" has lost its slash by now and gives
            // "units/tank/browser_on.dds" for the normal look.
            const struct {
                const char16_t* name;
                int state;
            } images[] = {{u"/browser_on.dds", UISelectable::kNormal},
                          {u"/browser_dis.dds", UISelectable::kDisabled},
                          {u"/browser_ov.dds", UISelectable::kHighlighted},
                          {u"/browser_cl.dds", UISelectable::kPressed}};
            for (const auto& image : images)
                mButton->SetStateImage(BLWString((folder + image.name).c_str()), image.state);
            if (vehicle && vehicle->mSpace != 0) {
                char file[64];
                // The number is padded to two digits, so a space of 4 gives "slots_04.dds". Even
                // the longest int fits the 64 bytes.
                std::snprintf(file, sizeof file, "base:/Gui/VehicleBrowser/slots_%02d.dds",
                              int(vehicle->mSpace));
                mSlots->SetImage(BLString(file).ToWide(), true);
                mSlots->Show();
            } else {
                // Hidden explicitly, because the row may have shown the seats of another item
                // before.
                mSlots->Hide();
            }
        } else {
            BLWString portraitFolder, portraitName;
            if (person && sw3::FindSquadPortrait(*record->personnel, *person, portraitFolder, portraitName)) {
                const std::u16string folder = portraitFolder.GetText(), name = portraitName.GetText();
                // Unlike the vehicle's, this folder is joined as it is and must bring its own
                // separator: "men/" and "medic" give "men/browser_medic_on.dds".
                const struct {
                    const char16_t* look;
                    int state;
                } images[] = {{u"_on.dds", UISelectable::kNormal},
                              {u"_ov.dds", UISelectable::kHighlighted},
                              {u"_cl.dds", UISelectable::kPressed},
                              {u"_dis.dds", UISelectable::kDisabled}};
                for (const auto& image : images)
                    mButton->SetStateImage(BLWString((folder + u"browser_" + name + image.look).c_str()),
                                           image.state);
            }
            mSlots->Hide();
        }
    }
    // Runs with or without a record, so the base row learns its item and selection in either case.
    UISw3GameListRow::SetContent(list, item, row, selected);
}
