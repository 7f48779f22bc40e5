// The order sheet's side of the vehicle info panel: filling the sheet from the catalogue,
// what one more crew member costs, and the orders handed to the order stack.

#include "GUI/Sw3Buttons.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "platform/os/random.h"
#include "platform/os/text.h"
#include "ui/widgets/UIButton.h"

#include <cmath>
#include <limits>

namespace {

// Without a scene, or for an empty name, the count is 0, so crew can be priced before a scene
// exists.
int OrdersCountPersons(const BLWString& prototype) {
    EScene* scene = GetScene();
    return scene && !prototype.IsEmpty() ? scene->CountPersonsWithPrototype(prototype) : 0;
}

} // namespace

// A null unit, or one without a current entry, leaves the sheet as it was, still holding the
// previous vehicle. Otherwise every field is replaced, and GetCrewPrice and PlaceOrders work from
// this shared copy rather than from the catalogue.
void CSw3VehicleInfo::FillSheet(const EVehicleUnit* unit) {
    VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    const EVehicleUnitEntry* entry = unit ? unit->GetCurrentEntry() : nullptr;
    if (!entry) return;
    sheet.seats = entry->mSpace;
    sheet.loadSpace = entry->mLoadSpace;
    sheet.price = entry->mPrice;
    sheet.unusedValue = -1;
    sheet.unusedFlag = true;
    sheet.equipmentCount = int32_t(entry->mEquipment.size());
    sheet.speed = entry->mSpeed;
    // The mode is read as separate bits: 3 sets both flags, 2 sets just mayBeOrdered.
    sheet.sendFlag0 = (entry->mSendMode & 1) != 0;
    sheet.mayBeOrdered = (entry->mSendMode & 2) != 0;
    sheet.unitName = unit->mId;
    sheet.purposeId = entry->mTexts.mTexts[UnitTextSet::kPurpose];
    sheet.unusedText = BLWString();
    sheet.iconPath = entry->mTexts.mTexts[UnitTextSet::kIcon];
    sheet.picturePath = entry->mTexts.mTexts[UnitTextSet::kPicture];
    sheet.prototype = entry->mPrototype;

    // All slots are emptied first, because a vehicle with fewer crew types would otherwise keep
    // the previous vehicle's types in its last slots and InUse() would still report them.
    for (VehicleCrewSlot& slot : sheet.crew) slot = VehicleCrewSlot();
    const EUnitCatalogue* catalogue = GetUnitCatalogue();
    int next = 0;
    for (const EUnitCrewSlot& place : entry->mCrew) {
        if (next >= VehicleOrderSheet::kSlots) break;
        const EPersonnelUnit* person = place.mUnit;
        // A skipped person takes no slot, so the filled slots stay contiguous and a slot number is
        // not a position in the entry's crew list. With A, B and C listed and B unavailable, C
        // lands in slot 1.
        if (!person || !catalogue->IsPersonnelAvailable(person)) continue;
        const EPersonnelUnitEntry* own = person->GetCurrentEntry();
        if (!own) continue;
        VehicleCrewSlot& slot = sheet.crew[next];
        slot.unitName = person->mId;
        slot.purposeId = own->mTexts.mTexts[UnitTextSet::kPurpose];
        slot.iconPath = own->mTexts.mTexts[UnitTextSet::kIcon];
        slot.picturePath = own->mTexts.mTexts[UnitTextSet::kPicture];
        slot.tooltipId = own->mTexts.mTexts[UnitTextSet::kTooltip];
        slot.seats = own->mSpace;
        slot.price = own->mPrice;
        // Both prices start equal; GetCrewPrice grows the base price in freeplay and returns the
        // plain one otherwise.
        slot.basePrice = own->mPrice;
        const EUnitPrototypeLevel& level = person->GetCurrentBasePrototype();
        slot.prototype = level.mPrototype;
        slot.alternativePrototype = level.mAlternativePrototype;
        slot.defaultCount = place.mDefaultCount;
        slot.index = next;
        ++next;
    }

    for (VehicleEquipmentSlot& slot : sheet.equipment) slot = VehicleEquipmentSlot();
    int item = 0;
    for (const EEquipmentUnit* equipment : entry->mEquipment) {
        if (item >= VehicleOrderSheet::kSlots) break;
        VehicleEquipmentSlot& slot = sheet.equipment[item];
        // Unlike the crew, a null item still uses up its slot: the names stay empty but the index
        // is set, so slot numbers match positions in the entry's equipment list.
        if (equipment) {
            slot.unitName = equipment->mId;
            slot.iconBase = equipment->mTexts.mTexts[UnitTextSet::kIcon];
            slot.picturePath = equipment->mTexts.mTexts[UnitTextSet::kPicture];
            slot.purposeId = equipment->mTexts.mTexts[UnitTextSet::kPurpose];
            slot.tooltipId = equipment->mTexts.mTexts[UnitTextSet::kTooltip];
            slot.prototype = equipment->mTexts.mTexts[UnitTextSet::kPrototype];
        }
        slot.index = item;
        ++item;
    }
}

// Counts seats whose crew slot has this main prototype, ignoring case. A seat button's value is an
// index into the sheet's crew, and a button without a value is an empty seat. Alternative
// prototypes are not compared here.
int CSw3VehicleInfo::CountAddedWithPrototype(const BLWString& prototype) const {
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    int count = 0;
    for (int seat = 0; seat < kSeats; ++seat) {
        const UISw3SimpleButton* button = mSeatButtons[seat];
        if (!button || !button->HasValue() || button->GetValue() >= VehicleOrderSheet::kSlots) continue;
        count += os::wcsicmp(sheet.crew[button->GetValue()].prototype.GetText(), prototype.GetText()) == 0;
    }
    return count;
}

// The index is used unchecked; GetCrewPrice tests the range before it calls.
int CSw3VehicleInfo::CountPersonsOfSlot(int slotIndex) const {
    if (mPersonCountsCached) return mPersonCounts[slotIndex];
    const VehicleCrewSlot& slot = VehicleOrderSheet::Get().crew[slotIndex];
    int n = OrdersCountPersons(slot.prototype);
    if (!slot.alternativePrototype.IsEmpty()) n += OrdersCountPersons(slot.alternativePrototype);
    return n;
}

// Brackets a run of GetCrewPrice calls: on before, off after. While it is on, changes in the scene
// or the sheet do not reach the counts, so leaving it on would freeze the growth of prices.
// Outside freeplay it stays off, since prices there need no counts.
void CSw3VehicleInfo::CachePersonCounts(bool on) const {
    mPersonCountsCached = false;
    if (!on || !mFreeplayMode) return;
    // One pass over the persons for every slot's prototype and alternative.
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    // Slot s keeps its main prototype at 2s and its alternative at 2s + 1, so slot 2 uses places 4
    // and 5. Slots not in use leave both places empty.
    BLWString files[2 * VehicleOrderSheet::kSlots];
    for (int slot = 0; slot < VehicleOrderSheet::kSlots; ++slot)
        if (sheet.crew[slot].InUse()) {
            files[2 * slot] = sheet.crew[slot].prototype;
            files[2 * slot + 1] = sheet.crew[slot].alternativePrototype;
        }
    int counts[2 * VehicleOrderSheet::kSlots] = {};
    if (EScene* scene = GetScene())
        scene->CountPersonsWithPrototypes(files, 2 * VehicleOrderSheet::kSlots, counts);
    // A person counts for the first file of its prototype: a file named twice is read
    // at its first place.
    auto countOf = [&](const BLWString& file) {
        // An empty alternative would otherwise match the first empty place in the list, which
        // stands for no prototype.
        if (file.IsEmpty()) return 0;
        for (int f = 0; f < 2 * VehicleOrderSheet::kSlots; ++f)
            if (os::wcsicmp(files[f].GetText(), file.GetText()) == 0) return counts[f];
        return 0;
    };
    for (int slot = 0; slot < VehicleOrderSheet::kSlots; ++slot)
        mPersonCounts[slot] = sheet.crew[slot].InUse() ? countOf(sheet.crew[slot].prototype) +
                                                             countOf(sheet.crew[slot].alternativePrototype)
                                                       : 0;
    mPersonCountsCached = true;
}

// In freeplay the price is base * (1 + growth / 100) ^ n, where n adds the persons on the map to
// those already seated. With a base of 1000, a growth of 5, two on the map and one seated, n is 3
// and 1157.625 becomes 1158. A slot number out of range costs 0.
int32_t CSw3VehicleInfo::GetCrewPrice(int slotIndex) const {
    if (slotIndex < 0 || slotIndex >= VehicleOrderSheet::kSlots) return 0;
    const VehicleCrewSlot& slot = VehicleOrderSheet::Get().crew[slotIndex];
    if (!mFreeplayMode) return slot.price;
    const int32_t base = slot.basePrice != 0 ? slot.basePrice : slot.price;
    const int64_t n = int64_t(CountPersonsOfSlot(slotIndex)) + CountAddedWithPrototype(slot.prototype);
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    // The growth is a percentage; 5 applies while no freeplay is running.
    const double growth = freeplay ? double(freeplay->mParameters.mSquadPriceGrowth) : 5.0;
    const double price = std::floor(std::pow(growth / 100.0 + 1.0, double(n)) * double(base) + 0.5);
    // A growth whose power runs beyond 32 bits costs the most a price can hold.
    if (!(price == price)) return std::numeric_limits<int32_t>::max();
    // The limits are tested as doubles before the cast, because converting a double outside the
    // range of int32_t is undefined behaviour.
    if (price >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (price <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(price);
}

// A speed of 80 gives 15 seconds. The test for a positive speed also keeps the division away from
// zero.
float CSw3VehicleInfo::GetArrivalDelay() const {
    if (mFreeplayMode) return 0.0f;
    const int32_t speed = VehicleOrderSheet::Get().speed;
    return speed > 0 ? 1200.0f / float(speed) : 0.0f;
}

// The armed command and the selection are dropped before the order button is tested, so a call
// refused for a disabled button has still cleared both.
bool CSw3VehicleInfo::PlaceOrders(bool withTarget) {
    if (GetNeighbours().dropArmedCommand) GetNeighbours().dropArmedCommand();
    if (EScene* scene = GetScene())
        if (EScene::Selection* selection = scene->GetSelection(); selection && !selection->IsEmpty())
            scene->DeselectAll(false);
    if (withTarget) {
        if (!mTargetOk || mTargetOk->IsDisabled()) return false;
        mOrderInProgress = true;
    }
    Game* game = Game::Current();
    if (!game) return true;
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    // Every order of one call costs the same: the prices are taken before any is placed.
    int64_t cost = sheet.price;
    CachePersonCounts(true);
    // Every seat is priced with the whole crew seated. Two members of one type with a base of
    // 1000, a growth of 10 and none on the map cost 1210 each, as n is 2 for both; a vehicle at
    // 5000 then makes 7420.
    for (int seat = 0; seat < mActiveCrew && seat < kSeats; ++seat)
        if (const UISw3SimpleButton* button = mSeatButtons[seat]; button && button->HasValue())
            cost += GetCrewPrice(button->GetValue());
    CachePersonCounts(false);
    // The sum is kept in 64 bits because several seats at the highest price exceed 32 bits; it is
    // clamped to what an order can hold.
    const int32_t price = int32_t(
        std::clamp<int64_t>(cost, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    const float delay = GetArrivalDelay();
    // In freeplay this makes a further call with a target fail until the button is enabled again.
    // It has to come after the button test above, or the call would refuse itself.
    if (mFreeplayMode && mTargetOk) mTargetOk->Disable();
    EOrderStack& stack = game->GetOrderStack();
    for (int n = 0; n < mCount; ++n) {
        EOrder order;
        order.mSeats = sheet.seats;
        order.mLoadSpace = sheet.loadSpace;
        order.mPrototype = sheet.prototype;
        order.mUnitId = sheet.unitName;
        order.mSpeed = float(sheet.speed);
        order.mPrice = price;
        order.mTimeLeft = delay;
        for (int seat = 0; seat < mActiveCrew && seat < kSeats; ++seat) {
            const UISw3SimpleButton* button = mSeatButtons[seat];
            if (!button || !button->HasValue() || button->GetValue() >= VehicleOrderSheet::kSlots) continue;
            const VehicleCrewSlot& slot = sheet.crew[button->GetValue()];
            // Each seat of each vehicle draws anew between the two prototypes, so vehicles of one
            // call can differ in crew though not in price. Without an alternative no random number
            // is drawn.
            const bool alternative = !slot.alternativePrototype.IsEmpty() && os::rand() % 2 == 0;
            order.mCrew.push_back(alternative ? slot.alternativePrototype : slot.prototype);
        }
        // Orders pushed as awaiting stay on the stack until sw3::PlaceAwaitingOrdersAt gives them
        // their point.
        if (withTarget)
            stack.PushAwaitingTarget(order);
        else
            stack.Push(order);
    }
    return true;
}
