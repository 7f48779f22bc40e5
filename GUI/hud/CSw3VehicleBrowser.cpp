/*
 * Drives a sliding panel that lists one department's vehicles and hands the pressed one's unit to
 * the vehicle info panel. Create binds the layout's elements to plain pointers, ForgetElements
 * drops them again, and the elements in between belong to the layout except one button that is
 * taken out of it. Update runs the auto-close countdown and redraws the personnel hint from its
 * flag, while OnEvent handles the close button and the row presses. Calls from the rest of the
 * game go to the list by index or by unit name; names pass through FindIndexOfUnit. The department
 * is stored apart from the list, so it can be set before the list exists.
 */
#include "GUI/hud/CSw3VehicleBrowser.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3HelpTextWindow.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/menus/Sw3HighscoreText.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/state/Game.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"
#include "ui/TimeManager.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/widgets/UIButton.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace {

// Unit and department names compare without regard to case, so "DLK" and "dlk" are the same text
// here.
bool BrowserSameText(const char16_t* a, const char16_t* b) {
    return os::wcsicmp(a, b) == 0;
}

// Whole seconds not below the value, held within 32 bits.
int32_t BrowserCeilSeconds(float seconds) {
    // NaN is the one value unequal to itself. It is caught first, as it would pass both range
    // tests below and reach an integer conversion that is undefined for it.
    if (!(seconds == seconds)) return -1;
    // The work is done in double because the largest 32-bit integer has no exact float. 2.1 gives
    // 3, 3.0 stays 3 and -0.5 gives 0.
    const double up = std::ceil(double(seconds));
    if (up >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (up <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(up);
}

// Outside a freeplay, or in its static campaign, the records keep no stock.
bool BrowserKeepsStock() {
    const Game* game = Game::Current();
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return game && game->IsFreeplay() && freeplay && freeplay->GetMode() != 2;
}

} // namespace

// The detached help button is no longer in the element tree, so it has to be destroyed here and
// not with the layout.
CSw3VehicleBrowser::~CSw3VehicleBrowser() {
    ForgetElements();
}

void CSw3VehicleBrowser::ForgetElements() {
    // Having no parent is what marks the button as this class's own. One still in the layout is
    // left alone, since its container owns it.
    if (mHelpEquip && !mHelpEquip->GetParent()) {
        if (UIManager* manager = UIManager::GetInstance())
            manager->DestroyElement(mHelpEquip);
        else
            delete mHelpEquip;
    }
    mHelpEquip = nullptr;
    mClose = nullptr;
    mChooseVehicle = mChoosePersonnel = nullptr;
    mList = nullptr;
    mHelpVehicle = mCountUp = mCountDown = mBuy = mSell = mOrder = nullptr;
}

// The pointers go first, while the elements they name still exist; ForgetElements calls into the
// help button to ask for its parent.
void CSw3VehicleBrowser::Clear() {
    ForgetElements();
    CSw3Dialog::Clear();
}

bool CSw3VehicleBrowser::Create() {
    // Building a second time would overwrite the pointer to the button detached by the first build
    // and leak it, so that button is released before the layout is read.
    ForgetElements();
    if (!Load(kLayout)) return false;
    // Keeps only the first name that fails, which is the one printed. The lookups carry on after a
    // failure, and the test after them rejects the whole set, so later code may use these pointers
    // without checks once Create has succeeded.
    const char* missing = nullptr;
    auto element = [&](const char* id) -> UIElement* {
        UIBase* found = FindById(id);
        UIElement* e = found ? found->AsElement() : nullptr;
        if (!e && !missing) missing = id;
        return e;
    };
    auto button = [&](const char* id) -> UIGeneralButton* {
        UIBase* found = FindById(id);
        UIGeneralButton* b = found ? found->AsGeneralButton() : nullptr;
        if (!b && !missing) missing = id;
        return b;
    };
    mClose = button("btnClose");
    mChooseVehicle = element("textChooseVehicle");
    mChoosePersonnel = element("textChoosePers");
    mList = dynamic_cast<UISw3VehicleList*>(FindById("listVehicles"));
    if (!mList && !missing) missing = "listVehicles";
    mHelpVehicle = button("btnHelpVehicle");
    mHelpEquip = button("btnHelpEquip");
    mCountUp = button("btnCountUp");
    mCountDown = button("btnCountDown");
    mBuy = button("btnFreeplayBuy");
    mSell = button("btnFreeplaySell");
    mOrder = button("btnTargetOk");
    if (missing) {
        ConPrint("?CSw3VehicleBrowser: missing element '%s'", missing);
        // Detach has not run yet at this point, so a help button that was found still belongs to
        // the layout and must not be destroyed by ForgetElements.
        mHelpEquip = nullptr;
        ForgetElements();
        return false;
    }
    SetSlide(kOpenX, 0.0f, kClosedX, 0.0f, kSlideTime, false);
    mAutoClose = true;
    // From here on the button is owned through mHelpEquip alone, until ForgetElements destroys it.
    mHelpEquip->Detach();
    // The close button is left out, so the panel can be closed from the start.
    for (UIGeneralButton* b : {mHelpVehicle, mHelpEquip, mCountUp, mCountDown, mBuy, mSell, mOrder})
        b->Disable();
    // A list refilled with the layout keeps the department the browser was given.
    if (!mDepartment.IsEmpty()) mList->Fill(mDepartment, false);
    return true;
}

// --- Opening and closing ---

void CSw3VehicleBrowser::OpenAnimated(float delay) {
    CSw3Dialog::OpenAnimated(delay);
    mCountdown = kAutoCloseSeconds;
    sw3::SetElementShown(mChooseVehicle, true);
    // Only the flag is set; Update applies it to the element on its next run.
    mPersonnelHint = true;
    if (!mButtonsShown) {
        for (UIGeneralButton* b : {mHelpVehicle, mCountUp, mCountDown, mBuy, mSell})
            sw3::SetElementShown(b, true);
        mButtonsShown = true;
    }
    // An objectives panel that is fully open gives way to the browser: it shrinks to its partial
    // form while its ticker runs and closes otherwise. A hidden, closed or already partial one is
    // left as it is.
    if (CSw3Objectives* objectives = SW3Interface::Objectives;
        objectives && !objectives->IsHidden() && objectives->IsOpen() && !objectives->IsPartial()) {
        if (objectives->IsTickerActive())
            objectives->OpenPartial();
        else
            objectives->CloseAnimated();
    }
}

// Closing also drops the selection and closes the info panel, so neither outlasts the browser. A
// countdown of 0 means "not running", and Update counts nothing down until the browser opens again
// or the pointer enters it.
void CSw3VehicleBrowser::CloseAnimated() {
    CSw3Dialog::CloseAnimated();
    if (mList) mList->ClearSelection();
    if (SW3Interface::VehicleInfo) SW3Interface::VehicleInfo->CloseAnimated();
    mCountdown = 0.0f;
}

bool CSw3VehicleBrowser::IsPointerInside() const {
    UIManager* manager = UIManager::GetInstance();
    if (!manager) return false;
    float x = 0.0f, y = 0.0f;
    manager->GetPointerPosition(x, y);
    // The browser is where its content is: the dialog and its style sheet span the screen.
    return HasContentAt(x, y);
}

void CSw3VehicleBrowser::Update() {
    CSw3Dialog::Update();
    // The pointer inside sets the countdown back to the full 15 seconds on each update. Outside,
    // frame times are taken off it: at 0.05 s a frame the panel closes after about 300 frames.
    if (mAutoClose && IsOpen()) {
        if (IsPointerInside()) {
            mCountdown = kAutoCloseSeconds;
        } else if (mCountdown != 0.0f) {
            const CSw3VehicleInfo* info = SW3Interface::VehicleInfo;
            // While the info panel is open or an order is in progress the countdown is held, not
            // restarted. With 4 seconds left it goes on from 4 once both are over.
            if (!(info && info->IsOpen()) && !(info && info->IsOrderInProgress())) {
                mCountdown -= GetSmoothedFrameTime();
                if (mCountdown <= 0.0f) {
                    mCountdown = 0.0f;
                    CloseAnimated();
                }
            }
        }
    }
    // An open browser without rows closes at once, whatever the auto-close setting or the
    // pointer's place.
    if ((!mList || mList->GetItemCount() == 0) && IsOpen()) CloseAnimated();
    sw3::SetElementShown(mChoosePersonnel, mPersonnelHint);
}

// --- Events ---

bool CSw3VehicleBrowser::OnEvent(UIEvent* event) {
    if (!event) return false;
    // The close button is dealt with before the base dialog sees the event. While the list is
    // restricted the press is still consumed but closes nothing; the auto-close in Update does not
    // look at the restriction.
    if (event->GetType() == 2 && mClose && event->GetSender() == mClose) {
        if (!mRestricted) CloseAnimated();
        return true;
    }
    if (!CSw3Dialog::OnEvent(event)) return false;
    UIElement* sender = event->GetSender();
    UIContainer* row = sender ? sender->GetParent() : nullptr;
    // The event comes from an element inside a row, so the row is the sender's parent. The class
    // name tells a row from other containers, and the descendant test keeps out rows of other
    // lists.
    if (event->GetType() == 0 && row && std::string_view(row->GetClassName()) == "UISw3VehicleListElement" &&
        mList && mList->IsDescendant(row))
        OnVehicleChosen();
    return true;
}

// Works from the list's selected record, not from the event, so the selection must be set before
// the call. Without a record nothing goes to the info panel, but the buttons and the vehicle
// prompt are hidden all the same; OpenAnimated brings both back.
void CSw3VehicleBrowser::OnVehicleChosen() {
    VehicleListItem* record = mList ? mList->GetItem(mList->GetSelected()) : nullptr;
    if (record && SW3Interface::VehicleInfo) SW3Interface::VehicleInfo->ShowUnit(record->unit);
    SetButtonsVisible(false);
    sw3::SetElementShown(mChooseVehicle, false);
    mPersonnelHint = true;
}

void CSw3VehicleBrowser::SetButtonsVisible(bool show) {
    if (show) {
        if (mButtonsShown) return;
        for (UIGeneralButton* b : {mHelpVehicle, mCountUp, mCountDown, mBuy, mSell})
            sw3::SetElementShown(b, true);
        mButtonsShown = true;
        return;
    }
    // Hiding does not test the flag first and includes the help equipment button, which showing
    // leaves out.
    for (UIGeneralButton* b : {mHelpVehicle, mHelpEquip, mCountUp, mCountDown, mBuy, mSell})
        sw3::SetElementShown(b, false);
    mButtonsShown = false;
}

// --- The list ---

void CSw3VehicleBrowser::SetDepartment(const BLWString& department) {
    // Returning early spares the rows a refill when the name differs only in case. Without a list
    // the name is still stored, and Create fills the list from it later.
    if (BrowserSameText(department.GetText(), mDepartment.GetText())) return;
    mDepartment = department;
    if (mList) mList->Fill(mDepartment, false);
}

int CSw3VehicleBrowser::GetEntryCount() const {
    return mList ? mList->GetItemCount() : 0;
}

bool CSw3VehicleBrowser::HasEntries() const {
    return GetEntryCount() > 0;
}

VehicleListItem* CSw3VehicleBrowser::FindEntry(const BLWString& prototype) const {
    return mList ? mList->FindByPrototype(prototype) : nullptr;
}

// Without a list the entry count is 0, so the loop never runs and the result is -1. An index of 0
// or more therefore proves that mList exists, and the callers that use mList unchecked rely on
// that.
int CSw3VehicleBrowser::FindIndexOfUnit(const std::u16string& unit) const {
    if (unit.empty()) return -1;
    for (int i = 0; i < GetEntryCount(); ++i)
        if (VehicleListItem* record = mList->GetItem(i);
            record && BrowserSameText(record->GetUnitName().c_str(), unit.c_str()))
            return i;
    return -1;
}

BLWString CSw3VehicleBrowser::ResolveUnitName(const BLWString& name) {
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    // A name the catalogue already knows is returned unchanged, so a unit's own name wins over a
    // type designation spelled the same.
    if (!catalogue || catalogue->FindVehicle(name)) return name;
    EPrototypeManager* prototypes = GetPrototypeManager();
    if (!prototypes) return name;
    // The search follows catalogue order and the first match wins. For "LF", units are passed over
    // until one has a prototype of task type 9, and that unit's mId is returned. Units without a
    // current entry, a prototype name or a vehicle prototype are skipped.
    for (const auto& unit : catalogue->mVehicles) {
        const EVehicleUnitEntry* entry = unit ? unit->GetCurrentEntry() : nullptr;
        if (!entry || entry->mPrototype.IsEmpty()) continue;
        const auto* prototype =
            dynamic_cast<const EPrototypeVehicle*>(prototypes->GetPrototype(entry->mPrototype));
        if (!prototype) continue;
        // The help texts' key of the type; the fire plane (9) has none there.
        const std::u16string key = prototype->mTaskType == 9
                                       ? std::u16string(u"LF")
                                       : CSw3HelpTextWindow::GetVehicleKey(prototype->mTaskType);
        if (!key.empty() && name.Compare(key.c_str()) == 0) return unit->mId;
    }
    return name;
}

VehicleListItem* CSw3VehicleBrowser::FindUnit(const std::u16string& unit) const {
    const int index = FindIndexOfUnit(unit);
    return index >= 0 ? mList->GetItem(index) : nullptr;
}

VehicleListItem* CSw3VehicleBrowser::FindMarketRecord(const std::u16string& unit, int index) const {
    if (unit.empty() || !mList) return nullptr;
    // The index alone is not trusted, as the lists may differ in order. If the event says index 4
    // but record 4 has another name, the first record with the right name is taken. If the name
    // does match, the index picks the exact one among several records of that name.
    if (VehicleListItem* record = mList->GetItem(index);
        record && BrowserSameText(record->GetUnitName().c_str(), unit.c_str()))
        return record;
    return FindUnit(unit);
}

void CSw3VehicleBrowser::SetHighlightNew(bool on) {
    // The highlight is applied by filling the list again for the stored department, so unlike
    // SetDepartment this refills even when the department is unchanged.
    if (mList) mList->Fill(mDepartment, on);
}

void CSw3VehicleBrowser::EmptyAfterGame() {
    if (mList) mList->EmptyAfterGame();
}

void CSw3VehicleBrowser::LoadFreeplayStock() {
    if (mList) mList->LoadStockCounts();
}

void CSw3VehicleBrowser::RebindUnits() {
    if (mList) mList->RebindUnits();
}

// The records are named by the unit, not by the entry's display name.
void CSw3VehicleBrowser::SetVehicleEnabled(const BLWString& unit, bool enabled) {
    SetVehicleEnabled(FindIndexOfUnit(unit.GetText()), enabled);
}

void CSw3VehicleBrowser::SetVehicleEnabled(const char* unit, bool enabled) {
    // A null name becomes an empty text, which FindIndexOfUnit answers with -1. The other
    // overloads taking a C string do the same.
    SetVehicleEnabled(BLString(unit ? unit : "").ToWide(), enabled);
}

void CSw3VehicleBrowser::SetVehicleEnabled(int index, bool enabled) {
    if (mList) mList->SetEnabled(index, enabled);
}

void CSw3VehicleBrowser::SetVehicleBlinking(int index, bool on) {
    if (mList) mList->SetBlinking(index, on);
}

void CSw3VehicleBrowser::SetVehicleBlinking(const char* unit, bool on) {
    SetVehicleBlinking(FindIndexOfUnit(BLString(unit ? unit : "").ToWide().GetText()), on);
}

void CSw3VehicleBrowser::MarkVehicle(const char* unit, bool on) {
    const int index = FindIndexOfUnit(BLString(unit ? unit : "").ToWide().GetText());
    if (index < 0) return;
    mList->SetBlinking(index, on);
    mList->SetFirstShown(index);
}

void CSw3VehicleBrowser::SetPlaneCountdown(int index, float seconds) {
    // The figure is rounded up, so 12.3 shows as 13 and a plane with any fraction of a second left
    // does not show 0 yet.
    if (mList) mList->SetRemainingTime(index, BrowserCeilSeconds(seconds));
}

void CSw3VehicleBrowser::SetPlaneCountdown(const char* unit, float seconds) {
    SetPlaneCountdown(FindIndexOfUnit(BLString(unit ? unit : "").ToWide().GetText()), seconds);
}

int CSw3VehicleBrowser::CountVehicles() const {
    return mList ? mList->GetTotalCount() : 0;
}

bool CSw3VehicleBrowser::IsVehicleSelected(const char* unit) const {
    if (!mList || mList->GetSelected() < 0) return false;
    const VehicleListItem* record = mList->GetItem(mList->GetSelected());
    return record &&
           BrowserSameText(record->GetUnitName().c_str(), BLString(unit ? unit : "").ToWide().GetText());
}

void CSw3VehicleBrowser::OnVehicleReturned(const EGenericObject* vehicle) {
    // Outside a stock-keeping freeplay the event is dropped here, so the list's counts are not
    // touched.
    if (mList && BrowserKeepsStock()) mList->OnVehicleReturned(vehicle);
}

void CSw3VehicleBrowser::OnVehicleDestroyed(const EGenericObject* vehicle) {
    if (mList && BrowserKeepsStock()) mList->OnVehicleDestroyed(vehicle);
}

void CSw3VehicleBrowser::AllowOnlyEntry(int index) {
    // The restriction flag is kept here and not in the list, because OnEvent reads it to block the
    // close button. It is set even when there is no list.
    mRestricted = true;
    if (mList) mList->EnableOnlyRow(index);
}

void CSw3VehicleBrowser::LockAllEntries() {
    mRestricted = true;
    if (mList) mList->DisableAllRows();
}

void CSw3VehicleBrowser::UnlockAllEntries() {
    mRestricted = false;
    if (mList) mList->EnableAllRows();
}

// Matches the unit by pointer, not by name. The selection is set first because OnVehicleChosen
// reads the unit back from it.
bool CSw3VehicleBrowser::ChooseVehicle(const EVehicleUnit* unit) {
    if (!unit || !mList) return false;
    for (int i = 0; i < mList->GetItemCount(); ++i)
        if (mList->GetItem(i)->unit == unit) {
            mList->SetSelected(i);
            OnVehicleChosen();
            return true;
        }
    return false;
}

// Moves the selection only: unlike ChooseVehicle it does not open the info panel or hide the
// buttons.
bool CSw3VehicleBrowser::SelectVehicle(const BLWString& unit) {
    const int index = FindIndexOfUnit(unit.GetText());
    if (index < 0) return false;
    mList->SetSelected(index);
    return true;
}
