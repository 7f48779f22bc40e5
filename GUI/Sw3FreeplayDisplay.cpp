/*
 * Carries what the freeplay reports to the HUD panels SW3Interface points to, and answers its
 * questions from them. A single instance stands in front of the display installed before it and
 * keeps that one in mNext: music and sound calls are passed on, while unit counts and achievements
 * go there only when no browser record or window here takes them. The panel pointers may be null
 * and are tested before use. An incident and its result are tied together by one number, the key
 * of the list line. The guide functions open, lock and release panels for the lessons.
 */
#include "GUI/Sw3FreeplayDisplay.h"

#include "GUI/ingame/CSw3FreeplayResults.h"

#include "GUI/ingame/CSw3Earning.h"

#include "GUI/SW3Interface.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3AchievementWindow.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3OrderMenu.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/CSw3SupervisorWindow.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/hud/Sw3Ordering.h"
#include "GUI/ingame/CSw3TutorialDialogs.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/prototypes/prototype.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/text.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/safeformat.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIManager.h"

Sw3FreeplayDisplay& Sw3FreeplayDisplay::Instance() {
    static Sw3FreeplayDisplay display;
    return display;
}

void Sw3FreeplayDisplay::Install() {
    Sw3FreeplayDisplay& self = Instance();
    EFreeplayDisplay* current = GetFreeplayDisplay();
    // A second Install must stop here: with mNext pointing at this same display, each call passed
    // on would come back without end.
    if (current == &self) return;
    self.mNext = current;
    SetFreeplayDisplay(&self);
}

void Sw3FreeplayDisplay::Uninstall() {
    Sw3FreeplayDisplay& self = Instance();
    // Acts only while this display is the installed one. If another was installed on top, putting
    // mNext back would throw that one out, so the chain is left as it is.
    if (GetFreeplayDisplay() != &self) return;
    SetFreeplayDisplay(self.mNext);
    self.mNext = nullptr;
}

void Sw3FreeplayDisplay::SetTips(const char16_t* textId) {
    if (SW3Interface::TipsScroller) SW3Interface::TipsScroller->SetText(BLWString(textId ? textId : u""));
}

void Sw3FreeplayDisplay::ClearEventList() {
    if (SW3Interface::Objectives) SW3Interface::Objectives->ClearEvents();
}

void Sw3FreeplayDisplay::AddEvent(const BLWString& textId, float x, float y, float z, int actorId, int key) {
    if (SW3Interface::Objectives)
        SW3Interface::Objectives->AddFreeplayEvent(textId, x, y, z, 1.0f, actorId, key);
}

void Sw3FreeplayDisplay::SetEventState(int key, bool solved, int value) {
    if (SW3Interface::Objectives) SW3Interface::Objectives->SetEventState(key, solved, value);
}

void Sw3FreeplayDisplay::AddEventListEntry(const BLWString& nameId, const VisVector_cl& position,
                                           int32_t objectId, int32_t number) {
    AddEvent(nameId, position.x, position.y, position.z, objectId, number);
    // Player 0: this side only, whether it hosts or not.
    if (SW3Interface::MessageTicker) SW3Interface::MessageTicker->ShowMessageTo(nameId, 0, 1.0f, 1.0f, 1.0f);
}

// The number is the one AddEventListEntry gave to AddEvent as the key, which is how the result
// finds its line; the reward becomes the value of that line.
void Sw3FreeplayDisplay::SetEventListResult(int32_t number, bool success, int32_t reward) {
    SetEventState(number, success, reward);
}

// The number goes in as a text with the thousands marked, the way the clients fill the
// same texts from the host's events, so one text serves both sides: with two or more
// conversions the number and the name, with one only the name.
std::u16string Sw3FreeplayDisplay::FormatTickerText(const char16_t* textId, int32_t number,
                                                    const BLWString& nameId) {
    BLStringTable* table = GetStringTable();
    const std::u16string format(table->Lookup(textId ? textId : u""));
    const std::u16string name(table->Lookup(nameId).View());
    int conversions = 0;
    // Counts the conversions of the looked-up text. The loop ends one character early so that
    // format[i + 1] exists, which leaves a lone percent sign at the very end uncounted. An escaped
    // pair is stepped over whole, or its second sign could be taken for the start of a conversion:
    // "%s: %s, 100%%" counts 2.
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != u'%') continue;
        if (format[i + 1] == u'%') {
            ++i;
            continue;
        }
        ++conversions;
    }
    if (conversions >= 2)
        return bl::FormatSafe(format,
                              {std::u16string(FormatNumberString(double(number), false).View()), name});
    // With a single conversion the first argument fills it, so the number has to be left out or it
    // would stand where the name belongs.
    return bl::FormatSafe(format, {name});
}

void Sw3FreeplayDisplay::ShowTickerText(const char16_t* textId, int32_t number, const BLWString& nameId) {
    if (!SW3Interface::MessageTicker) return;
    // Through the interface's one way into the ticker, which keeps the lines it showed.
    // Here only: the host sends the clients events of their own for these.
    SW3Interface::ShowTickerMessage(FormatTickerText(textId, number, nameId), 1.0f, 1.0f, 1.0f);
}

void Sw3FreeplayDisplay::SetPointsText(const char* text) {
    if (SW3Interface::Navigator) SW3Interface::Navigator->SetPointsText(BLString(text ? text : ""));
}

void Sw3FreeplayDisplay::BlinkNavigatorField(int field, float seconds) {
    CSw3Navigator* navigator = SW3Interface::Navigator;
    if (!navigator) return;
    // Only 1 means the money; each other value makes the points blink.
    if (field == 1)
        navigator->SetBudgetBlinking(true, seconds);
    else
        navigator->SetPointsBlinking(true, seconds);
}

void Sw3FreeplayDisplay::AddMinimapMarker(const VisVector_cl& position) {
    if (SW3Interface::Radar) SW3Interface::Radar->MarkMissionSpot(position);
}

void Sw3FreeplayDisplay::ShowNoonNotice() {
    // Noon pays the day's earnings.
    CSw3Earning::Instance().PayEarning();
    if (mNext) mNext->ShowNoonNotice();
}

namespace {

// Searches the browsers in their order and returns the first record found, or null when none lists
// the prototype. The pointer leads to the browser's own record, so the setters below change the
// stock by writing through it.
VehicleListItem* FreeplayDisplayRecordOf(const BLWString& prototype) {
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
        if (VehicleListItem* record = browser ? browser->FindEntry(prototype) : nullptr) return record;
    return nullptr;
}

} // namespace

bool Sw3FreeplayDisplay::GetRemainingCount(const BLWString& prototype, int& count) {
    if (const VehicleListItem* record = FreeplayDisplayRecordOf(prototype)) {
        count = record->stock;
        return true;
    }
    // No browser lists the prototype, so the display behind is asked. When there is none either,
    // the answer is false and count keeps the caller's value.
    return mNext && mNext->GetRemainingCount(prototype, count);
}

// Tells an order from a correction by the difference alone. With a stock of 3, a new count of 2
// goes through Ordered, while 1, 3 or 5 is written to the stock directly.
bool Sw3FreeplayDisplay::SetRemainingCount(const BLWString& prototype, int count) {
    if (VehicleListItem* record = FreeplayDisplayRecordOf(prototype)) {
        // One taken from the base is an order: it goes out on the map.
        if (count == record->stock - 1)
            record->Ordered();
        else
            record->stock = count;
        return true;
    }
    return mNext && mNext->SetRemainingCount(prototype, count);
}

bool Sw3FreeplayDisplay::RestoreRemainingCount(const BLWString& prototype, int count) {
    VehicleListItem* record = FreeplayDisplayRecordOf(prototype);
    if (!record) return mNext && mNext->RestoreRemainingCount(prototype, count);
    // Written directly rather than through SetRemainingCount, which would take a saved count one
    // below the present stock for a fresh order.
    record->stock = count;
    // A save keeps only what waits at the base: the units out are the vehicles of the
    // prototype still standing on the map and those ordered and on their way. Without them
    // a returning vehicle would leave the item a unit short of what the player owns.
    int out = 0;
    // Wrecks and vehicles without a prototype are not counted. Prototypes are compared by file
    // path without regard to case, both here and for the pending orders. With 3 vehicles standing
    // on the map and 1 order pending, out becomes 4.
    if (const EScene* scene = GetScene())
        for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
            const auto* vehicle = dynamic_cast<const EVehicle*>(n->GetValue());
            if (vehicle && !vehicle->mWreck && vehicle->mPrototype &&
                os::wcsicmp(vehicle->mPrototype->GetFilePath().GetText(), prototype.GetText()) == 0)
                ++out;
        }
    if (Game* game = Game::Current())
        for (const EOrder& order : game->GetOrderStack().GetPending())
            if (os::wcsicmp(order.mPrototype.GetText(), prototype.GetText()) == 0) ++out;
    // Assigned, not added: whatever the browser held before is replaced, so restoring twice gives
    // the same number.
    record->inService = out;
    return true;
}

void Sw3FreeplayDisplay::PauseMusic() {
    if (mNext) mNext->PauseMusic();
}

void Sw3FreeplayDisplay::PlaySoundtrack(const char* name, float level) {
    if (mNext) mNext->PlaySoundtrack(name, level);
}

void Sw3FreeplayDisplay::PauseSound(int handle) {
    if (mNext) mNext->PauseSound(handle);
}

void Sw3FreeplayDisplay::ResumeSound(int handle) {
    if (mNext) mNext->ResumeSound(handle);
}

void Sw3FreeplayDisplay::ShowAchievement(int number) {
    // Either the window here or the display behind presents the achievement, not both.
    if (SW3Interface::AchievementWindow)
        SW3Interface::AchievementWindow->ShowAchievement(number);
    else if (mNext)
        mNext->ShowAchievement(number);
}

void Sw3FreeplayDisplay::OpenFreeplayFailedScreen(const BLWString& reason, const BLWString& detail) {
    CSw3FreeplayFailed::Instance().ShowResult(reason, detail);
}

void Sw3FreeplayDisplay::OpenFreeplayFinishedScreen(const BLWString&, const BLWString&) {
    CSw3FreeplayFinished::Instance().ShowResult();
}

void Sw3FreeplayDisplay::RequestSideWindowState(int state, float seconds) {
    if (SW3Interface::SlideWindow) SW3Interface::SlideWindow->RequestCollapse(state, seconds);
}

void Sw3FreeplayDisplay::CollapseSideWindow(int state) {
    if (SW3Interface::SlideWindow) SW3Interface::SlideWindow->Collapse(state);
}

// --- The training guide ------------------------------------------------------------------

namespace {

// The dialog of a guide panel; the vehicle browser is the first open one (else the
// ambulance browser, the one the lessons use).
CSw3Dialog* FreeplayGuidePanel(EFreeplayDisplay::GuidePanel panel) {
    // A value outside the list falls through to null, and so does a panel the interface does not
    // have; the callers below test for it. A browser that is sliding shut no longer counts as open
    // and is passed over.
    switch (panel) {
        case EFreeplayDisplay::kGuideEventList: return SW3Interface::Objectives;
        case EFreeplayDisplay::kGuideRadar: return SW3Interface::Radar;
        case EFreeplayDisplay::kGuideOrderMenu: return SW3Interface::OrderMenu;
        case EFreeplayDisplay::kGuideVehicleBrowser:
            for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
                if (browser && browser->IsOpen()) return browser;
            return SW3Interface::VehicleBrowsers[0];
        case EFreeplayDisplay::kGuideCrewPanel: return SW3Interface::VehicleInfo;
    }
    return nullptr;
}

} // namespace

void Sw3FreeplayDisplay::ShowGuideHint(const BLWString& textId, float lowered, bool paused) {
    CSw3TutorialMessage& box = CSw3TutorialMessage::Instance();
    box.Show(textId, BLWString(), -1.0f, lowered);
    box.SetResumesGame(paused);
}

void Sw3FreeplayDisplay::CloseGuideHint() {
    CSw3TutorialMessage& box = CSw3TutorialMessage::Instance();
    // Cleared before the close, so that the box closes with the flag already off when the guide
    // itself takes the hint away.
    box.SetResumesGame(false);
    box.Close();
}

bool Sw3FreeplayDisplay::IsGuideHintOpen() {
    return CSw3TutorialMessage::Instance().IsOpen();
}

bool Sw3FreeplayDisplay::IsSupervisorWindowOpen() {
    // Without a window there is nothing to open.
    return !SW3Interface::Supervisor || SW3Interface::Supervisor->IsOpen();
}

void Sw3FreeplayDisplay::OpenSupervisorWindow() {
    if (CSw3SupervisorWindow* window = SW3Interface::Supervisor) {
        window->OpenAnimated(0.0f);
        // CSw3Dialog::OpenAnimated shows the dialog by itself only in mode 0; in the sliding and
        // fading modes it merely starts the motion, so a hidden window needs this call as well.
        window->Show();
    }
}

void Sw3FreeplayDisplay::OpenGuidePanel(GuidePanel panel) {
    CSw3Dialog* dialog = FreeplayGuidePanel(panel);
    // IsOpen is also false for an attached panel that is closed, closing or waiting out a delay.
    // Such a panel is not built again but only set moving, and the delay of 0 replaces one still
    // running. A panel not yet attached must be built by Open before the animation starts.
    if (!dialog || dialog->IsOpen()) return;
    if (!dialog->IsAttached()) dialog->Open();
    dialog->OpenAnimated(0.0f);
}

void Sw3FreeplayDisplay::BringGuidePanelToFront(GuidePanel panel) {
    if (CSw3Dialog* dialog = FreeplayGuidePanel(panel); dialog && dialog->IsAttached())
        dialog->BringToFront();
}

bool Sw3FreeplayDisplay::IsGuidePanelOpen(GuidePanel panel) {
    const CSw3Dialog* dialog = FreeplayGuidePanel(panel);
    return dialog && dialog->IsOpen();
}

bool Sw3FreeplayDisplay::IsOrderMenuBusy() {
    // True while the menu opens, closes or waits for its start delay. A menu in mode 0 has no
    // animation and is not busy.
    return SW3Interface::OrderMenu && SW3Interface::OrderMenu->IsAnimating();
}

void Sw3FreeplayDisplay::CloseOrderMenu() {
    if (SW3Interface::OrderMenu) SW3Interface::OrderMenu->CloseAnimated();
}

bool Sw3FreeplayDisplay::IsUnitSelected(const char* unit) {
    // A selection in a closed browser does not count.
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
        if (browser && browser->IsOpen() && browser->IsVehicleSelected(unit)) return true;
    return false;
}

void Sw3FreeplayDisplay::LockVehicleSelection(bool locked) {
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers) {
        if (!browser) continue;
        if (!locked) {
            browser->UnlockAllEntries();
            continue;
        }
        // Only the lesson's unit stays choosable.
        const int lesson = browser->FindIndexOfUnit(u"rw");
        if (lesson >= 0)
            browser->AllowOnlyEntry(lesson);
        else
            browser->LockAllEntries();
    }
}

// Keeps the browsers from closing by themselves during the lesson. This stays in force until
// ReleaseGuidePanels switches it back on.
void Sw3FreeplayDisplay::PrepareCrewLesson() {
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
        if (browser) browser->SetAutoCloseEnabled(false);
}

// A closed or closing panel gives 0, even if it still holds the crew of a vehicle.
int Sw3FreeplayDisplay::CountFilledCrewSlots() {
    return SW3Interface::VehicleInfo && SW3Interface::VehicleInfo->IsOpen()
               ? SW3Interface::VehicleInfo->CountActiveCrew()
               : 0;
}

bool Sw3FreeplayDisplay::IsPointerRestricted() {
    const UIManager* manager = UIManager::GetInstance();
    return manager && manager->IsRestricted();
}

// Undoes both LockVehicleSelection(true) and PrepareCrewLesson, whichever of them the lesson used,
// in each browser there is. Leaving either out would carry the lesson's limits on into the normal
// game.
void Sw3FreeplayDisplay::ReleaseGuidePanels() {
    LockVehicleSelection(false);
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
        if (browser) browser->SetAutoCloseEnabled(true);
}
