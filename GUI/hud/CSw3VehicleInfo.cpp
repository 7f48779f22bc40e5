/*
 * Drives the panel in which a vehicle is crewed, multiplied, priced and ordered. ShowUnit has the
 * shared VehicleOrderSheet filled, opens the panel and seats the default crew; after that OnEvent
 * turns clicks into crew, count, buy, sell or order steps. Those steps end in RefreshTotals, which
 * derives prices and button states from the sheet, the seats, the mission's money and the
 * vehicle's record in a browser. Update repeats the counters while the panel is open. Create has
 * to succeed first, because it binds the layout's elements that the other methods fill and compare
 * with event senders.
 */
#include "GUI/hud/CSw3VehicleInfo.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3Buttons.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/filesystem.h"
#include "re_dodeziz/safeformat.h"
#include "re_dodeziz/stringtable.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/elements/UIStaticBitmap.h"
#include "ui/elements/UIStaticText.h"
#include "ui/widgets/UIButton.h"

#include <cmath>
#include <cstdio>
#include <string>

// While this is false, crew clicks do not bring up the extra information about a person, and
// Create takes the second help button out of the layout. ShowUnit sets it back to true.
BLVariable ui_showvehicleaddinfo("ui_showvehicleaddinfo", true);

namespace {

// Ambulance, fire department, police, technical relief: the order in which "the first
// open browser" is looked for.
constexpr int kInfoBrowserOrder[4] = {0, 1, 2, 3};
// Ambulance, police, fire department, technical relief: the panel goes in front of each
// open one in turn.
constexpr int kInfoStackOrder[4] = {0, 2, 1, 3};

// Case is ignored, so a unit name given by a script need not match the sheet's spelling exactly.
bool InfoSameText(const BLWString& a, const BLWString& b) {
    return os::wcsicmp(a.GetText(), b.GetText()) == 0;
}

// Accepts null, which lets callers pass layout pointers that ForgetElements has cleared.
void InfoSetEnabled(UISelectable* element, bool enabled) {
    if (!element) return;
    if (enabled)
        element->Enable();
    else
        element->Disable();
}

// A format with one placeholder may ignore the second number. The longest use, "%d/%d" with two
// ints, needs at most 24 characters including the terminator, so 48 is enough; a longer format
// would be cut off by snprintf.
BLWString InfoNumber(const char* format, int a, int b = 0) {
    char text[48];
    std::snprintf(text, sizeof text, format, a, b);
    return BLString(text).ToWide();
}

// Takes 64 bits so that callers can pass a product such as count times price without overflowing
// int first.
BLWString InfoMoney(int64_t amount) {
    return FormatMoney(double(amount));
}

// What is left of the budget once the vehicle and its crew are sent, named: outside free
// play it stands below the budget with no label of its own.
BLWString InfoRemaining(int64_t amount) {
    const BLStringTable* table = GetStringTable();
    // Without a string table the format is the bare "%s", so the amount appears without a label.
    const std::u16string format(table ? table->Lookup(BLWString(u"ID_VEHICLEINFO_REMAINING")).GetText()
                                      : u"%s");
    return BLWString(bl::FormatSafe(format, {std::u16string(InfoMoney(amount).View())}).c_str());
}

BLWString InfoWide(const char16_t* a, const BLWString& b, const char16_t* c = u"") {
    BLWString out(a);
    out += b;
    out += c;
    return out;
}

// Returns null when no browser is open, which is why callers test the result before using it.
CSw3VehicleBrowser* InfoFirstOpenBrowser() {
    for (int i : kInfoBrowserOrder)
        if (CSw3VehicleBrowser* browser = SW3Interface::VehicleBrowsers[i]; browser && browser->IsOpen())
            return browser;
    return nullptr;
}

// Both halves are needed: the current game must be of the free play kind and a free play object
// must be running. InfoParameters checks just the second half.
bool InfoFreeplayRuns() {
    const Game* game = Game::Current();
    return game && game->IsFreeplay() && EFreeplay::GetRunning();
}

// The pointer leads into the running free play object, so fetch it anew for each use instead of
// keeping it.
const EFreeplayParameters* InfoParameters() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? &freeplay->mParameters : nullptr;
}

// Money sums are done in double and brought back here, so they stop at the int32 limits instead of
// wrapping: 3000000000 becomes 2147483647, and 12.9 becomes 12. The limits are tested before the
// cast because converting an out-of-range double to an integer is undefined.
int32_t InfoClamp(double value) {
    // NaN is the one value that differs from itself; it would slip through both range tests below.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be written as a plain negative int literal.
    if (value <= -2147483648.0) return int32_t(-2147483647 - 1);
    return int32_t(value);
}

int InfoCountHealthyVehicles(const BLWString& prototype) {
    EScene* scene = GetScene();
    return scene ? scene->CountHealthyVehicles(prototype) : 0;
}

// An empty prototype name counts as nobody, without asking the scene.
int InfoCountPersons(const BLWString& prototype) {
    EScene* scene = GetScene();
    return scene && !prototype.IsEmpty() ? scene->CountPersonsWithPrototype(prototype) : 0;
}

// The big picture of a portrait: "big_order.dds" in the unit's folder, else the portrait's
// own big picture; a picture that does not exist is not asked for (it stays as it was).
// Portraits are kept by the prototype's name: its file name without folder and extension.
const CSw3Infos::Portrait* InfoFindPortrait(const BLWString& prototype) {
    if (!SW3Interface::Infos) return nullptr;
    std::u16string name(prototype.GetText());
    // The folder is cut before the dot is searched, so a dot in a folder name cannot shorten the
    // result: "a.b/medic.x" becomes "medic.x" and then "medic".
    const size_t folder = name.find_last_of(u"/\\:");
    if (folder != std::u16string::npos) name.erase(0, folder + 1);
    if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos) name.erase(dot);
    return SW3Interface::Infos->FindPortrait(BLWString(name.c_str()));
}

// Takes the first candidate that exists. With the folder "x/" and the picture name "medic" they
// are "x/big_order.dds", "x/big_medic.dds" and plain "medic". The folder is joined without a
// separator, so it has to bring its own.
void InfoSetBigPicture(UIStaticBitmap* bitmap, const BLWString& prototype) {
    if (!bitmap) return;
    const CSw3Infos::Portrait* portrait = InfoFindPortrait(prototype);
    if (!portrait) return;
    const BLWString candidates[3] = {InfoWide(u"", portrait->unitFolder, u"big_order.dds"),
                                     InfoWide(u"", portrait->unitFolder, u"big_") + portrait->pictureName +
                                         BLWString(u".dds"),
                                     portrait->pictureName};
    for (const BLWString& file : candidates)
        if (!file.IsEmpty() && BLFileSystem::Exists(file)) {
            bitmap->SetBitmap(file, true);
            return;
        }
}

} // namespace

// One sheet for the whole program, built on first use. References to it show later changes at
// once, and its content outlives the panel's elements.
VehicleOrderSheet& VehicleOrderSheet::Get() {
    static VehicleOrderSheet sheet;
    return sheet;
}

// Hooks to other dialogs, shared by all panels. A hook may be unset, so OnEvent tests each one
// before calling it.
CSw3VehicleInfo::Neighbours& CSw3VehicleInfo::GetNeighbours() {
    static Neighbours neighbours;
    return neighbours;
}

CSw3VehicleInfo::CSw3VehicleInfo() = default;

CSw3VehicleInfo::~CSw3VehicleInfo() {
    ForgetElements();
}

// Drops the element pointers without deleting the elements, apart from the detached help button.
// Clearing that pointer too makes a repeated call harmless, as when Clear is followed by the
// destructor.
void CSw3VehicleInfo::ForgetElements() {
    // A detached button has no parent to destroy it, so the panel has to. If it has been given a
    // parent again, it is left alone.
    if (mHelpEquipDetached && !mHelpEquipDetached->GetParent()) {
        if (UIManager* manager = UIManager::GetInstance())
            manager->DestroyElement(mHelpEquipDetached);
        else
            delete mHelpEquipDetached;
    }
    mHelpEquipDetached = nullptr;
    mBudgetText = mName = nullptr;
    mFreeplayBox = nullptr;
    mTargetOk = mBuy = mSell = nullptr;
    mParking = mPrice = mVehicleCounter = mTotalPriceText = mRemainingBudgetText = nullptr;
    mHelpVehicle = mHelpEquip = nullptr;
    mCountText = nullptr;
    mCountUp = mCountDown = nullptr;
    mVehiclePic = mPersonnelPic = nullptr;
    mAddInfoPrice = mAddInfoCounter = mAddInfoName = nullptr;
    mAddInfoNameBox = nullptr;
    for (auto& b : mPotential) b = nullptr;
    for (auto& b : mSeatButtons) b = nullptr;
    for (auto& b : mEquipmentButtons) b = nullptr;
    mRequiredClick = nullptr;
}

// The pointers go first, so that none of them is still held while the base class clears the
// dialog.
void CSw3VehicleInfo::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
}

// Gives null both for an unknown id and for an element of another kind. The const_cast is there to
// call FindById from a const method.
UIStaticText* CSw3VehicleInfo::GetText(const char* id) const {
    return dynamic_cast<UIStaticText*>(const_cast<CSw3VehicleInfo*>(this)->FindById(id));
}

// All or nothing: if the layout does not load or one element is missing, the pointers are dropped
// and false is returned.
bool CSw3VehicleInfo::Create() {
    ForgetElements();
    if (!Load(kLayout)) return false;
    // Keeps the first id that fails. The lookups carry on after it, and the test for failure comes
    // once, after the last of them.
    std::string missing;
    auto find = [&](const std::string& id) -> UIBase* {
        UIBase* found = FindById(id.c_str());
        if (!found && missing.empty()) missing = id;
        return found;
    };
    // This helper and the ones below also record an id whose element exists but has the wrong
    // type, so a layout mistake of that kind is reported as missing too.
    auto element = [&](const std::string& id) -> UIElement* {
        UIBase* b = find(id);
        UIElement* e = b ? b->AsElement() : nullptr;
        if (!e && missing.empty()) missing = id;
        return e;
    };
    auto button = [&](const std::string& id) -> UIGeneralButton* {
        UIBase* b = find(id);
        UIGeneralButton* e = b ? b->AsGeneralButton() : nullptr;
        if (!e && missing.empty()) missing = id;
        return e;
    };
    auto simple = [&](const std::string& id) -> UISw3SimpleButton* {
        auto* e = dynamic_cast<UISw3SimpleButton*>(find(id));
        if (!e && missing.empty()) missing = id;
        return e;
    };
    auto text = [&](const std::string& id) -> UIStaticText* {
        auto* e = dynamic_cast<UIStaticText*>(find(id));
        if (!e && missing.empty()) missing = id;
        return e;
    };
    auto bitmap = [&](const std::string& id) -> UIStaticBitmap* {
        auto* e = dynamic_cast<UIStaticBitmap*>(find(id));
        if (!e && missing.empty()) missing = id;
        return e;
    };
    // The ids are put together from a stem, this letter and an index, for example "bntPotCrewp0".
    // The stems have to match the layout's spelling, "bnt" included.
    const char letter = 'p';
    mBudgetText = text(std::string("budget_") + letter);
    mName = text(std::string("v_name_") + letter);
    for (int i = 0; i < kPotentialCrew; ++i)
        mPotential[i] = simple(std::string("bntPotCrew") + letter + std::to_string(i));
    for (int i = 0; i < kSeats; ++i)
        mSeatButtons[i] = simple(std::string("bntActCrew") + letter + std::to_string(i));
    for (int i = 0; i < kEquipment; ++i)
        mEquipmentButtons[i] = simple(std::string("bntEquip") + letter + std::to_string(i));
    mRequiredClick = nullptr;
    mFreeplayBox = element("boxFreeplay");
    mTargetOk = button("btnTargetOk");
    mBuy = button("btnFreeplayBuy");
    mSell = button("btnFreeplaySell");
    mParking = text("textRemainingParkingSpace");
    mPrice = text("textPrice");
    mVehicleCounter = text("textVehicleCounter");
    mTotalPriceText = text("textTotalPrice");
    mRemainingBudgetText = text("textRemainingBudget");
    mHelpVehicle = button("btnHelpVehicle");
    mHelpEquip = button("btnHelpEquip");
    mCountText = text("textCount");
    mCountUp = button("btnCountUp");
    mCountDown = button("btnCountDown");
    mVehiclePic = bitmap("vehiclePic");
    mPersonnelPic = bitmap("personnelPic");
    mAddInfoPrice = text("textAddInfoPrice");
    mAddInfoCounter = text("textAddInfoCounter");
    mAddInfoName = text("textAddInfoName");
    mAddInfoNameBox = element("boxAddInfoName");
    // Past this check the elements bound above are known to be present, so the rest of Create uses
    // them without null tests.
    if (!missing.empty()) {
        ConPrint("?CSw3VehicleInfo: missing element '%s'", missing.c_str());
        ForgetElements();
        return false;
    }
    // Once detached, the button is no longer reached through the panel's children. The extra
    // pointer lets IsOwnElement recognise it and ForgetElements destroy it.
    if (!ui_showvehicleaddinfo.GetBool()) {
        mHelpEquip->Detach();
        mHelpEquipDetached = mHelpEquip;
    }
    mVehiclePic->Hide();
    mPersonnelPic->Hide();
    SetSlide(0.0f, 0.0f, -581.0f, 0.0f, 0.15f, false);
    // EnterFreeplayMode has to come after Create, since this resets the mode.
    mFreeplayMode = false;
    mOrderInProgress = false;
    mOpenPending = false;
    OpenNow();
    return true;
}

// --- Showing and hiding ---

bool CSw3VehicleInfo::WouldPauseGame() const {
    const Game* game = Game::Current();
    EMission* mission = Game::GetMission();
    // The panel holds the game just for a single-player mission outside free play, with a
    // difficulty below 2 and the input not locked.
    return GetDifficulty() < 2 && game && !InfoFreeplayRuns() && !Game::IsMultiplayer() && mission &&
           !mission->IsInputLocked();
}

bool CSw3VehicleInfo::IsPausingGame() const {
    return !IsHidden() && mPausedByPanel;
}

void CSw3VehicleInfo::Show() {
    CSw3Dialog::Show();
    // A game paused already is not the panel's pause: hiding leaves it paused. A pause the
    // panel made stays its own when it is shown again (another vehicle chosen).
    if (!mPausedByPanel && WouldPauseGame() && int(GetGameSpeed()) > 0) {
        mPausedByPanel = true;
        if (Game* game = Game::Current()) game->Pause();
    }
    mOrderInProgress = false;
    // Both help buttons start out disabled. ShowUnit enables the one for the vehicle, and a click
    // on a crew or seat button enables the other.
    InfoSetEnabled(mHelpVehicle, false);
    InfoSetEnabled(mHelpEquip, false);
}

// Undoes what Show did to the game speed. Clearing mPausedByPanel afterwards means a second Hide
// cannot resume a game that was paused in the meantime.
void CSw3VehicleInfo::Hide() {
    CSw3Dialog::Hide();
    // Only a pause the panel made is undone: a game the player had paused stays paused.
    if (mPausedByPanel && int(GetGameSpeed()) <= 0) {
        if (Game* game = Game::Current()) game->Resume();
    }
    mPausedByPanel = false;
    // While an order is in progress the browser's automatic closing is left as it is; otherwise
    // its wait starts anew when the panel goes away.
    if (!mOrderInProgress)
        if (CSw3VehicleBrowser* browser = InfoFirstOpenBrowser()) browser->ResetAutoClose();
}

// Hide is called here as well so that closing at once also lifts the panel's own pause.
void CSw3VehicleInfo::CloseNow() {
    CSw3Dialog::CloseNow();
    Hide();
}

void CSw3VehicleInfo::OpenPanel() {
    CSw3SlideWindow* side = SW3Interface::SlideWindow;
    // The slide window has to make room first. The request is kept in mOpenPending, and Update
    // calls this method again once the window has stopped moving.
    if (side && side->GetState() == 2) {
        side->Expand(false);
        mOpenPending = true;
        return;
    }
    OpenAnimated(0.0f);
    Show();
    UIContainer* parent = GetParent();
    if (!parent) return;
    // Just the browsers with the same parent can be reordered against the panel, because the move
    // works among the children of one container.
    for (int i : kInfoStackOrder)
        if (CSw3VehicleBrowser* browser = SW3Interface::VehicleBrowsers[i];
            browser && browser->IsOpen() && browser->GetParent() == parent)
            parent->MoveChildBefore(this, browser);
}

// From here on the stock matters: UpdateOrderButton asks for a vehicle in stock, and RefreshTotals
// limits the count by the vehicles owned. The remaining budget is hidden, while the buy and sell
// elements appear.
void CSw3VehicleInfo::EnterFreeplayMode() {
    mFreeplayMode = true;
    if (UIStaticText* remaining = GetText("textRemainingBudget")) remaining->Hide();
    mBudgetText = GetText("budget_p");
    // The casts give the list one element type, which a braced list in a range loop needs.
    for (UIElement* e : {mFreeplayBox, static_cast<UIElement*>(mBuy), static_cast<UIElement*>(mSell),
                         static_cast<UIElement*>(mParking)})
        sw3::SetElementShown(e, true);
}

// --- Choosing a vehicle ---

void CSw3VehicleInfo::ShowUnit(const EVehicleUnit* unit) {
    // A null unit changes nothing: the sheet and the panel stay as they were.
    if (!unit) return;
    // The sheet has to be filled before anything below, since pictures, crew, seats and prices are
    // read from it.
    FillSheet(unit);
    OpenPanel();
    OpenNow();
    // FindEntry returns null until this is set, and RefreshSheet reaches it through
    // UpdateOrderButton.
    mSheetSet = true;
    // ResetCrew does not clear this sum; its calls to AddCrewMember add to it, so it has to start
    // from zero here.
    mCrewPriceSum = 0;
    if (mAddInfoPrice) mAddInfoPrice->SetText(BLWString());
    sw3::SetElementShown(mAddInfoCounter, false);
    if (!ui_showvehicleaddinfo.GetBool()) ui_showvehicleaddinfo.SetBool(true);
    InfoSetEnabled(mHelpVehicle, true);
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    InfoSetBigPicture(mVehiclePic, sheet.prototype);
    // The order matters. RefreshSheet sets the remaining budget to the budget less the vehicle,
    // and ResetCrew then takes off each default crew member. With a budget of 100000, a vehicle at
    // 30000 and two people at 5000 each, it goes to 70000 and then 60000. Swapped, the crew's cost
    // would be lost.
    RefreshSheet();
    ResetCrew();
    sw3::SetElementShown(mBudgetText, true);
    for (int i = 0; i < kPotentialCrew; ++i) sw3::SetElementShown(mPotential[i], sheet.crew[i].InUse());
    const int equipment = sheet.equipmentCount < kEquipment ? sheet.equipmentCount : kEquipment;
    // RefreshSheet gives these buttons their icons and values but does not show them, so that
    // happens here.
    for (int i = 0; i < equipment; ++i) sw3::SetElementShown(mEquipmentButtons[i], true);
    for (int i = 0; i < kSeats; ++i)
        if (mSeatButtons[i] && (mSeatButtons[i]->HasValue() || i < mActiveCrew)) mSeatButtons[i]->Show();
    sw3::SetElementShown(mName, true);
    sw3::SetElementShown(mVehiclePic, true);
    sw3::SetElementShown(mAddInfoName, false);
    RefreshTotals();
    // The mission is told the task type of the choice. A missing entry, a missing mission or a
    // prototype that is not a vehicle skips the call.
    const EVehicleUnitEntry* entry = unit->GetCurrentEntry();
    EMission* mission = Game::GetMission();
    if (entry && mission)
        if (auto* prototype =
                dynamic_cast<EPrototypeVehicle*>(GetPrototypeManager()->GetPrototype(entry->mPrototype)))
            mission->OnVehicleBrowserChoice(prototype->mTaskType);
}

void CSw3VehicleInfo::SetCrewImages(UISw3SimpleButton* button, const VehicleCrewSlot& slot) {
    if (!button) return;
    const CSw3Infos::Portrait* portrait = InfoFindPortrait(slot.prototype);
    // The four states differ in the suffix alone: the folder "x/" and the picture "medic" give
    // "x/icon_medic_on.dds" and so on. Without a portrait the button keeps its old images, but the
    // tooltip is set all the same.
    if (portrait) {
        const BLWString stem = InfoWide(u"", portrait->unitFolder, u"icon_") + portrait->pictureName;
        button->SetStateImageSized(stem + BLWString(u"_on.dds"), UISelectable::kNormal);
        button->SetStateImageSized(stem + BLWString(u"_ov.dds"), UISelectable::kHighlighted);
        button->SetStateImageSized(stem + BLWString(u"_cl.dds"), UISelectable::kPressed);
        button->SetStateImageSized(stem + BLWString(u"_inactive.dds"), UISelectable::kDisabled);
    }
    button->SetTooltip(slot.tooltipId);
}

// Serves free and blocked seats alike; just the image tells them apart on screen. The value has to
// be cleared, because other methods recognise an occupied seat by HasValue.
void CSw3VehicleInfo::SetSeatEmpty(UISw3SimpleButton* button, const char16_t* image) {
    if (!button) return;
    button->SetAllStateImages(BLWString(image));
    button->Show();
    button->Disable();
    button->ClearValue();
    button->SetTooltip(BLWString());
}

void CSw3VehicleInfo::RefreshSheet() {
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    for (int i = 0; i < kPotentialCrew; ++i) {
        UISw3SimpleButton* button = mPotential[i];
        if (!button) continue;
        if (!sheet.crew[i].InUse()) {
            button->Hide();
            button->ClearValue();
        } else {
            SetCrewImages(button, sheet.crew[i]);
            button->Show();
            // The value is the index of the crew slot, here the same as the button's own index.
            button->SetValue(i);
        }
    }
    // The sheet may list more equipment than there are buttons; the surplus is not displayed.
    const int equipment = sheet.equipmentCount < kEquipment ? sheet.equipmentCount : kEquipment;
    for (int i = 0; i < kEquipment; ++i) {
        UISw3SimpleButton* button = mEquipmentButtons[i];
        if (!button) continue;
        if (i < equipment) {
            const VehicleEquipmentSlot& slot = sheet.equipment[i];
            button->SetStateImageSized(slot.iconBase + BLWString(u".dds"), UISelectable::kNormal);
            button->SetStateImageSized(slot.iconBase + BLWString(u"_active.dds"), UISelectable::kHighlighted);
            button->SetStateImageSized(slot.iconBase + BLWString(u"_down.dds"), UISelectable::kPressed);
            button->SetTooltip(slot.tooltipId);
            button->SetValue(i);
        } else {
            button->Hide();
        }
    }
    const EMission* mission = Game::GetMission();
    const int32_t budget = mission ? mission->GetMoney() : 0;
    if (mBudgetText) mBudgetText->SetText(InfoMoney(budget));
    // Remembered so that RefreshTotals can later add the difference to the remaining budget when
    // the mission's money changes.
    mShownBudget = budget;
    // May turn out negative. That is allowed and displayed, and UpdateOrderButton then disables
    // ordering.
    mRemainingBudget = InfoClamp(double(budget) - double(sheet.price));
    if (mRemainingBudgetText) mRemainingBudgetText->SetText(InfoRemaining(mRemainingBudget));
    UpdateOrderButton();
    sw3::SetElementShown(mPersonnelPic, false);
}

// Empties the seats and puts in the default crew. It leaves the remaining budget alone, so calling
// it again without RefreshSheet before it would charge the default crew twice.
void CSw3VehicleInfo::ResetCrew() {
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    for (UISw3SimpleButton* seat : mSeatButtons)
        if (seat) {
            seat->Hide();
            seat->ClearValue();
        }
    // mActiveCrew counts people and mSeatsUsed the seats they take. Two people who need two seats
    // each give 2 and 4. Both have to be zero before the first AddCrewMember, which uses
    // mActiveCrew as the index of the next seat.
    mActiveCrew = 0;
    mSeatsUsed = 0;
    if (mName) {
        mName->SetTextId(InfoWide(u"ID_NAME_", sheet.unitName));
        mName->SetSingleLine(true);
    }
    mCount = 1;
    // Seats the vehicle does not have are still displayed, with the blocked image: for 4 seats,
    // the buttons from index 4 on are blocked.
    for (int i = 0; i < kSeats; ++i)
        SetSeatEmpty(mSeatButtons[i], i < sheet.seats ? kEmptySeat : kBlockedSeat);
    // Fills in slot order until the seats run out. AddCrewMember can still refuse someone who
    // needs more seats than are left.
    for (int slot = 0; slot < VehicleOrderSheet::kSlots; ++slot)
        for (int n = 0; n < sheet.crew[slot].defaultCount; ++n)
            if (mActiveCrew + 1 <= sheet.seats) AddCrewMember(slot);
    RefreshTotals();
    for (int i = 0; i < kPotentialCrew; ++i) {
        if (!mPotential[i]) continue;
        if (!sheet.crew[i].InUse()) {
            mPotential[i]->Hide();
        } else {
            SetCrewImages(mPotential[i], sheet.crew[i]);
            mPotential[i]->Show();
        }
    }
}

// Puts one person from the given slot on the next free seat. It returns false, with nothing
// changed, for an unknown or unused slot or when there is no room. Lack of money is no reason to
// refuse: the remaining budget drops below zero and the order button is disabled.
bool CSw3VehicleInfo::AddCrewMember(int slot) {
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    if (slot < 0 || slot >= VehicleOrderSheet::kSlots || !sheet.crew[slot].InUse()) return false;
    // Two limits apply, the vehicle's seats and the number of seat buttons.
    if (mActiveCrew >= sheet.seats || mActiveCrew >= kSeats) return false;
    // Added on trial and taken back if it does not fit: with 4 seats and 3 used, a person who
    // needs two gives 5 and is refused.
    mSeatsUsed += sheet.crew[slot].seats;
    if (mSeatsUsed > sheet.seats) {
        mSeatsUsed -= sheet.crew[slot].seats;
        return false;
    }
    const int32_t before = GetCrewPrice(slot);
    mRemainingBudget = InfoClamp(double(mRemainingBudget) - double(before));
    UpdateOrderButton();
    // Occupied seats have no gaps, so the button at mActiveCrew is the first free one.
    // RemoveCrewMember keeps it that way.
    if (UISw3SimpleButton* seat = mSeatButtons[mActiveCrew]) {
        seat->SetValue(slot);
        SetCrewImages(seat, sheet.crew[slot]);
        seat->Show();
        seat->Enable();
    }
    ++mActiveCrew;
    mCrewPriceSum = InfoClamp(double(mCrewPriceSum) + double(GetCrewPrice(slot)));
    if (mAddInfoPrice) mAddInfoPrice->SetText(InfoMoney(mCrewPriceSum));
    RefreshTotals();
    return true;
}

// Gives the person's price and seats back, then closes the gap. Empty seats and indices outside
// the active crew are ignored.
void CSw3VehicleInfo::RemoveCrewMember(int seat) {
    if (seat < 0 || seat >= mActiveCrew || !mSeatButtons[seat] || !mSeatButtons[seat]->HasValue()) return;
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    const int slot = mSeatButtons[seat]->GetValue();
    if (slot < 0 || slot >= VehicleOrderSheet::kSlots) return;
    const int32_t price = GetCrewPrice(slot);
    mRemainingBudget = InfoClamp(double(mRemainingBudget) + double(price));
    mCrewPriceSum = InfoClamp(double(mCrewPriceSum) - double(price));
    if (mAddInfoPrice) mAddInfoPrice->SetText(InfoMoney(mCrewPriceSum));
    UpdateOrderButton();
    mSeatsUsed -= sheet.crew[slot].seats;
    const int last = mActiveCrew - 1;
    // The last person moves into the freed seat. If the seats hold slots 0, 1, 1, 2 and seat 1 is
    // cleared, it receives slot 2, seat 3 becomes empty, and 0, 2, 1 remain. When the last seat
    // itself is cleared, nothing moves.
    if (last != seat && mSeatButtons[last] && mSeatButtons[last]->HasValue()) {
        const int moved = mSeatButtons[last]->GetValue();
        mSeatButtons[seat]->SetValue(moved);
        if (moved >= 0 && moved < VehicleOrderSheet::kSlots)
            SetCrewImages(mSeatButtons[seat], sheet.crew[moved]);
    }
    --mActiveCrew;
    SetSeatEmpty(mSeatButtons[last], kEmptySeat);
    RefreshTotals();
}

void CSw3VehicleInfo::UpdateOrderButton() {
    if (!mTargetOk) return;
    const VehicleListItem* record = FindEntry();
    const Game* game = Game::Current();
    // Every condition has to hold: a browser knows the vehicle, one vehicle with its crew is
    // affordable, free play has one in stock, the local player may order, and the sheet allows it.
    const bool enabled = record && mRemainingBudget >= 0 && (!mFreeplayMode || record->stock > 0) &&
                         (!game || game->MayLocalPlayerOrder()) && VehicleOrderSheet::Get().mayBeOrdered;
    InfoSetEnabled(mTargetOk, enabled);
}

// Works out the price of one crewed vehicle and multiplies it by the count. For a vehicle at
// 30000, two people at 5000 and a count of 2, the unit is 40000 and the total 80000. The button
// states are derived from these figures, so call this after any change of crew or count.
void CSw3VehicleInfo::RefreshTotals() {
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    const VehicleListItem* record = FindEntry();
    const int64_t owned = record ? int64_t(record->stock) + record->inService : 0;
    double unit = sheet.price;
    // Switched on around the loop that asks for crew prices and off right after it. Keep the two
    // calls paired: a return between them would leave it on.
    CachePersonCounts(true);
    for (int i = 0; i < mActiveCrew && i < kSeats; ++i) {
        UISw3SimpleButton* seat = mSeatButtons[i];
        if (!seat || !seat->HasValue() || seat->GetValue() >= VehicleOrderSheet::kSlots) continue;
        unit += GetCrewPrice(seat->GetValue());
        // Empty seats were skipped above, so they stay disabled whatever is owned.
        if (mFreeplayMode) InfoSetEnabled(seat, owned != 0);
    }
    CachePersonCounts(false);
    const EMission* mission = Game::GetMission();
    const double budget = mission ? mission->GetMoney() : 0;
    // The budget shown follows a purchase or a sale made while the panel is open, and the
    // remaining budget moves with it.
    if (mBudgetText && mission) {
        const int32_t shown = InfoClamp(budget);
        // If 100000 was shown and the mission now has 80000, a remaining budget of 60000 becomes
        // 40000. mShownBudget has to follow at once, or the same difference would be applied again
        // on the next call.
        mRemainingBudget = InfoClamp(double(mRemainingBudget) + double(shown) - double(mShownBudget));
        mShownBudget = shown;
        mBudgetText->SetText(InfoMoney(shown));
        if (mRemainingBudgetText) mRemainingBudgetText->SetText(InfoRemaining(mRemainingBudget));
    }
    const double total = double(mCount) * unit;
    mTotalPrice = InfoClamp(total);
    if (mTotalPriceText) mTotalPriceText->SetText(InfoMoney(mTotalPrice));
    // Both rules together: the record, the remaining budget, the stock and the turn from
    // the order-button rule, and a total below the budget.
    UpdateOrderButton();
    // The remaining budget covers a single vehicle, so the count needs its own check. With a
    // budget of 100000 and a unit of 40000, 60000 remains, yet a count of 3 costs 120000 and
    // ordering is disabled. A total equal to the budget is refused too.
    if (mTargetOk && !(total < budget && sheet.mayBeOrdered)) mTargetOk->Disable();
    const double next = total + unit;
    if (mFreeplayMode) {
        const int onMap = InfoCountHealthyVehicles(sheet.prototype);
        // One more has to be both affordable and owned. With 5 owned, 2 on the map and a count of
        // 2, 4 is below 5 and the count may go to 3; then 5 is not below 5 and it stops.
        InfoSetEnabled(mCountUp, next < budget && int64_t(mCount) + onMap < owned);
        for (UISw3SimpleButton* potential : mPotential) InfoSetEnabled(potential, owned != 0);
        if (const EFreeplayParameters* p = InfoParameters()) {
            // Adding 0.5 before floor rounds to the nearest whole amount. The selling price starts
            // from the rounded buying price: 30001 at a factor of 1.5 is 45001.5, so 45002, and a
            // selling factor of 0.5 gives 22501.
            const int32_t buy = InfoClamp(std::floor(double(sheet.price) * double(p->mBuyFactor) + 0.5));
            const int32_t sell = InfoClamp(std::floor(double(p->mSellFactor) * double(buy) + 0.5));
            BLStringTable* table = GetStringTable();
            auto tip = [&](const char* action, const char* price, int32_t amount) {
                BLWString out = table->Lookup(action);
                out += u" ";
                out += table->Lookup(price);
                out += u" ";
                out += InfoMoney(amount);
                return out;
            };
            if (mBuy) mBuy->SetTooltip(tip("ID_TOOLTIP_BUY", "ID_FREEPLAY_BUY_PRICE", buy));
            if (mSell) mSell->SetTooltip(tip("ID_TOOLTIP_SELL", "ID_FREEPLAY_SELL_PRICE", sell));
        }
    } else {
        // Outside free play there is no stock to respect; money is the limit.
        InfoSetEnabled(mCountUp, next < budget);
    }
    InfoSetEnabled(mCountDown, mCount > 1);
    // The fire plane ("LF") flies alone.
    if (Game::IsMultiplayer() ||
        os::wcsicmp(sheet.unitName.GetText(),
                    CSw3VehicleBrowser::ResolveUnitName(BLWString(u"LF")).GetText()) == 0) {
        // Has to stay after the rules above, because it overrides what they enabled.
        InfoSetEnabled(mCountUp, false);
        InfoSetEnabled(mCountDown, false);
    }
    // The vehicles without their crews, unlike the total price.
    if (mPrice) mPrice->SetText(InfoMoney(int64_t(mCount) * sheet.price));
    if (mCountText) mCountText->SetText(InfoNumber("%d", mCount));
}

// Runs on each Update while the panel is open. A mission shows just the healthy vehicles on the
// map; free play shows them against the number owned, such as "2/5".
void CSw3VehicleInfo::UpdateCounters() {
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    const int onMap = InfoCountHealthyVehicles(sheet.prototype);
    if (!mFreeplayMode) {
        if (mVehicleCounter) mVehicleCounter->SetText(InfoNumber("%d", onMap));
        return;
    }
    const VehicleListItem* record = FindEntry();
    if (!record) return;
    const int owned = int(int64_t(record->stock) + record->inService);
    if (mVehicleCounter) mVehicleCounter->SetText(InfoNumber("%d/%d", onMap, owned));
    UpdateParking();
    // Selling needs a vehicle in stock; those counted as in service do not qualify.
    InfoSetEnabled(mSell, record->stock >= 1);
    if ((os::wcsicmp(sheet.unitName.GetText(), u"LFKF") == 0 ||
         os::wcsicmp(sheet.unitName.GetText(), u"LFKF_HELI") == 0) &&
        owned > 0)
        InfoSetEnabled(mBuy, false);
    UpdateOrderButton();
}

void CSw3VehicleInfo::UpdateParking() {
    const EFreeplayParameters* p = InfoParameters();
    const VehicleListItem* record = FindEntry();
    if (!InfoFreeplayRuns() || !p) {
        InfoSetEnabled(mBuy, false);
        return;
    }
    // With 20 spaces and 17 vehicles owned the text is "3/20". If more are owned than there are
    // spaces, the number is negative and buying stays disabled.
    const int free = p->mMaxParkingSpace - CountOwnedVehicles();
    if (mParking) mParking->SetText(InfoNumber("%d/%d", free, p->mMaxParkingSpace));
    const EMission* mission = Game::GetMission();
    const Game* game = Game::Current();
    const bool enabled = mFreeplayMode && record && free > 0 && mission &&
                         record->GetBuyPrice() <= mission->GetMoney() && record->MayAddAnother() &&
                         (!game || game->MayLocalPlayerOrder());
    InfoSetEnabled(mBuy, enabled);
}

void CSw3VehicleInfo::Update() {
    CSw3Dialog::Update();
    // Checked before IsOpen, because a panel that waits for the slide window may not be open yet
    // and would otherwise not get its turn.
    if (mOpenPending) {
        CSw3SlideWindow* side = SW3Interface::SlideWindow;
        if (!side || !side->IsMoving()) {
            mOpenPending = false;
            OpenPanel();
            return;
        }
    }
    if (!IsOpen()) return;
    UpdateCounters();
    if (mInfoBoxState == 1 && mShownSlot >= 0 && mAddInfoCounter) {
        const VehicleCrewSlot& slot = VehicleOrderSheet::Get().crew[mShownSlot];
        int persons = InfoCountPersons(slot.prototype);
        // People of the alternative prototype count as the same kind of crew.
        if (!slot.alternativePrototype.IsEmpty()) persons += InfoCountPersons(slot.alternativePrototype);
        mAddInfoCounter->SetText(InfoNumber("%d", persons));
    }
}

void CSw3VehicleInfo::ShowCrewInfo(int slot) {
    if (slot < 0 || slot >= VehicleOrderSheet::kSlots) return;
    const VehicleCrewSlot& crew = VehicleOrderSheet::Get().crew[slot];
    // This state and mShownSlot tell Update whose number to write into the counter, and OnEvent
    // which person the help button is about.
    mInfoBoxState = 1;
    ui_showvehicleaddinfo.SetBool(true);
    if (mPersonnelPic) {
        InfoSetBigPicture(mPersonnelPic, crew.prototype);
        mPersonnelPic->Show();
    }
    mShownSlot = slot;
    if (mAddInfoName) mAddInfoName->SetTextId(InfoWide(u"ID_NAME_", crew.unitName));
    sw3::SetElementShown(mAddInfoName, true);
    sw3::SetElementShown(mAddInfoPrice, true);
    sw3::SetElementShown(mAddInfoCounter, true);
}

// --- Events ---

bool CSw3VehicleInfo::IsOwnElement(const UIElement* element) const {
    // The detached help button has no parent chain that leads to the panel, so it is compared
    // directly.
    return element && (element == mHelpEquipDetached || IsDescendant(element));
}

// Handles events of type 2 sent by the panel's own elements and passes the others to the base
// dialog. Most branches return true once the click is dealt with, while the help buttons still go
// on to the base class.
bool CSw3VehicleInfo::OnEvent(UIEvent* event) {
    if (!event) return false;
    if (event->GetType() != 2) return CSw3Dialog::OnEvent(event);
    UIElement* sender = event->GetSender();
    if (!IsOwnElement(sender)) return CSw3Dialog::OnEvent(event);
    // While a certain click is required, clicks on the panel's other elements are dropped here.
    // The requirement is lifted before the right click is handled, so it holds for one click.
    if (mRequiredClick) {
        if (sender != mRequiredClick) return false;
        mRequiredClick = nullptr;
    }
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    const Neighbours& n = GetNeighbours();
    if (sender == mHelpVehicle) {
        if (GetPrototypeManager()->GetPrototype(sheet.prototype) && n.openUnitHelp)
            n.openUnitHelp(sheet.prototype, true);
        return CSw3Dialog::OnEvent(event);
    }
    if (sender == mHelpEquip) {
        // Does something only after a crew member has been displayed through ShowCrewInfo.
        if (mInfoBoxState == 1 && mShownSlot >= 0) {
            const BLWString& prototype = sheet.crew[mShownSlot].prototype;
            if (GetPrototypeManager()->GetPrototype(prototype) && n.openUnitHelp)
                n.openUnitHelp(prototype, false);
        }
        return CSw3Dialog::OnEvent(event);
    }
    if (sender == mTargetOk) {
        if (SW3Interface::Navigator) SW3Interface::Navigator->RestrictPointer(true);
        PlaceOrders(true);
        CloseAnimated();
        if (CSw3VehicleBrowser* browser = InfoFirstOpenBrowser()) browser->CloseAnimated();
        // Goes back to one vehicle after PlaceOrders, not before, so the order is placed with the
        // chosen count still set.
        mCount = 1;
        RefreshTotals();
        return true;
    }
    if (sender == mBuy || sender == mSell) {
        // Without the buy and sell dialog the purchase is made at once.
        if (n.openBuySell)
            n.openBuySell(sender == mBuy);
        else if (sender == mBuy)
            OnBought();
        else
            OnSold();
        return true;
    }
    if (sender == mCountDown || sender == mCountUp) {
        if (sender == mCountDown && mCount > 1) --mCount;
        // There is no upper limit here; it rests on RefreshTotals disabling the button when the
        // limit is reached.
        if (sender == mCountUp) ++mCount;
        RefreshTotals();
        return true;
    }
    for (int k = 0; k < kPotentialCrew; ++k)
        if (sender == mPotential[k]) {
            // The information appears even when AddCrewMember then refuses the person for lack of
            // a seat.
            if (ui_showvehicleaddinfo.GetBool()) ShowCrewInfo(k);
            AddCrewMember(k);
            if (CSw3VehicleBrowser* browser = InfoFirstOpenBrowser()) browser->ClearPersonnelHint();
            if (ui_showvehicleaddinfo.GetBool()) InfoSetEnabled(mHelpEquip, true);
            return true;
        }
    for (int i = 0; i < kSeats; ++i)
        if (sender == mSeatButtons[i]) {
            // Has to come before RemoveCrewMember, which may put the last person's slot on this
            // seat or clear its value.
            if (ui_showvehicleaddinfo.GetBool() && mSeatButtons[i]->HasValue())
                ShowCrewInfo(mSeatButtons[i]->GetValue());
            RemoveCrewMember(i);
            if (CSw3VehicleBrowser* browser = InfoFirstOpenBrowser()) browser->ClearPersonnelHint();
            if (ui_showvehicleaddinfo.GetBool()) InfoSetEnabled(mHelpEquip, true);
            return true;
        }
    // Clicks on equipment are consumed without any effect.
    for (UISw3SimpleButton* equipment : mEquipmentButtons)
        if (sender == equipment) return true;
    return CSw3Dialog::OnEvent(event);
}

// --- Freeplay stock ---

VehicleListItem* CSw3VehicleInfo::FindEntry() const {
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    if (!mSheetSet || sheet.prototype.IsEmpty()) return nullptr;
    // Closed browsers are searched too, and the first match wins. The result is the browser's own
    // record, so Buy and Sell act on it directly.
    for (int i : kInfoBrowserOrder)
        if (CSw3VehicleBrowser* browser = SW3Interface::VehicleBrowsers[i])
            if (VehicleListItem* record = browser->FindEntry(sheet.prototype)) return record;
    return nullptr;
}

// Summed in 64 bits over the existing browsers and clamped at the end.
int CSw3VehicleInfo::CountOwnedVehicles() const {
    int64_t owned = 0;
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
        if (browser) owned += browser->CountVehicles();
    return InfoClamp(double(owned));
}

// UpdateParking brings the free spaces and the buy button up to date at once, and RefreshTotals
// carries a changed budget over into the remaining budget.
void CSw3VehicleInfo::OnBought() {
    if (VehicleListItem* record = FindEntry()) {
        record->Buy();
        UpdateParking();
    }
    mCount = 1;
    RefreshTotals();
}

void CSw3VehicleInfo::OnSold() {
    if (VehicleListItem* record = FindEntry()) record->Sell();
    mCount = 1;
    RefreshTotals();
}

// --- Scripts and voice commands ---

bool CSw3VehicleInfo::Send(bool waitForTarget) {
    // A sheet without a vehicle orders nothing.
    if (VehicleOrderSheet::Get().prototype.IsEmpty()) return false;
    // If no order is placed, the chosen count stays as it was.
    if (!PlaceOrders(waitForTarget)) return false;
    mCount = 1;
    RefreshTotals();
    return true;
}

// Uses the first slot in use with that name. False can mean a closed panel, an unknown name or no
// room left.
bool CSw3VehicleInfo::AddCrewByName(const BLWString& unit) {
    if (!IsOpen()) return false;
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    for (int slot = 0; slot < VehicleOrderSheet::kSlots; ++slot)
        if (sheet.crew[slot].InUse() && InfoSameText(sheet.crew[slot].unitName, unit))
            return AddCrewMember(slot);
    return false;
}

bool CSw3VehicleInfo::RemoveCrewByName(const BLWString& unit) {
    if (!IsOpen()) return false;
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    // Searches from the last seat back and removes one person, even if several share the name.
    for (int seat = mActiveCrew - 1; seat >= 0; --seat) {
        UISw3SimpleButton* button = mSeatButtons[seat];
        if (!button || !button->HasValue() || button->GetValue() >= VehicleOrderSheet::kSlots) continue;
        if (InfoSameText(sheet.crew[button->GetValue()].unitName, unit)) {
            RemoveCrewMember(seat);
            return true;
        }
    }
    return false;
}

// Asks whether the sheet offers such a person; IsCrewAdded asks whether one is seated.
bool CSw3VehicleInfo::IsCrewOffered(const BLWString& unit) const {
    if (!IsOpen()) return false;
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    for (const VehicleCrewSlot& slot : sheet.crew)
        if (slot.InUse() && InfoSameText(slot.unitName, unit)) return true;
    return false;
}

bool CSw3VehicleInfo::IsCrewAdded(const BLWString& unit) const {
    if (!IsOpen()) return false;
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    for (int seat = 0; seat < mActiveCrew; ++seat) {
        const UISw3SimpleButton* button = mSeatButtons[seat];
        if (button && button->HasValue() && button->GetValue() < VehicleOrderSheet::kSlots &&
            InfoSameText(sheet.crew[button->GetValue()].unitName, unit))
            return true;
    }
    return false;
}

// A null name is treated as empty text. Each matching button is switched, not just the first.
void CSw3VehicleInfo::BlinkCrewButton(const char* unit, bool on) {
    const BLWString name = BLString(unit ? unit : "").ToWide();
    const VehicleOrderSheet& sheet = VehicleOrderSheet::Get();
    for (int k = 0; k < kPotentialCrew; ++k)
        if (mPotential[k] && sheet.crew[k].InUse() && InfoSameText(sheet.crew[k].unitName, name))
            mPotential[k]->SetBlinking(on);
}

int CSw3VehicleInfo::CountActiveCrew() const {
    int count = 0;
    // The condition counts as 1 or 0, so this adds up the seats that hold a value.
    for (const UISw3SimpleButton* seat : mSeatButtons) count += seat && seat->HasValue();
    return count;
}

// An index out of range leaves an earlier requirement in force; a valid one replaces it.
void CSw3VehicleInfo::RequireCrewClick(int number) {
    if (number >= 0 && number < kPotentialCrew) mRequiredClick = mPotential[number];
}

// Replaces a crew click required before, since there is a single requirement at a time.
void CSw3VehicleInfo::RequireOrderClick() {
    mRequiredClick = mTargetOk;
}
