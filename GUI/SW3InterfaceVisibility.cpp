// The whole in-game interface hidden and brought back as it was, the panels' starting
// states for each kind of game, the chat line's form and the small services other parts
// of the game ask of the panels.
//
// Every panel is reached through its slot as an element and an animated dialog, so a
// panel whose class does not exist yet is simply absent here.

#include "GUI/SW3Interface.h"

#include "GUI/SW3InterfaceSlots.h"
#include "GUI/Sw3Dialog.h"
#include "GUI/Sw3VehicleList.h"
#include "GUI/hud/CSw3Infos.h"
#include "GUI/hud/CSw3MPAlarm.h"
#include "GUI/hud/CSw3MessageTicker.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/hud/Sw3Ordering.h"
#include "GUI/ingame/CSw3FreeplayDialogs.h"
#include "GUI/menus/CSw3Notice.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EGenericObject.h"
#include "Game/state/Game.h"
#include "Game/state/GameVariables.h"
#include "Game/state/LobbyRoster.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIDialog.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"

#include <utility>

namespace {

using Object = SW3Interface::Object;

constexpr Object kBrowsers[4] = {SW3Interface::kVehicleBrowserAmbulance, SW3Interface::kVehicleBrowserFire,
                                 SW3Interface::kVehicleBrowserPolice, SW3Interface::kVehicleBrowserTechnical};

// What a hide found: visible panels and, with closeOpen, open ones.
struct Marks {
    bool ingamePage, navigator, slideWindow, gameSpeed, infos, actions, radar, objectives, popUpMenu,
        thermalView, supervisor, orderMenu;
    bool navigatorOpen, browsersOpen[4], infosOpen, radarOpen, objectivesOpen, thermalViewOpen;

    // Both sets of panels to bring back.
    void Join(const Marks& o) {
        for (auto [to, from] :
             {std::pair{&ingamePage, o.ingamePage}, std::pair{&navigator, o.navigator},
              std::pair{&slideWindow, o.slideWindow}, std::pair{&gameSpeed, o.gameSpeed},
              std::pair{&infos, o.infos}, std::pair{&actions, o.actions}, std::pair{&radar, o.radar},
              std::pair{&objectives, o.objectives}, std::pair{&popUpMenu, o.popUpMenu},
              std::pair{&thermalView, o.thermalView}, std::pair{&supervisor, o.supervisor},
              std::pair{&orderMenu, o.orderMenu}, std::pair{&navigatorOpen, o.navigatorOpen},
              std::pair{&infosOpen, o.infosOpen}, std::pair{&radarOpen, o.radarOpen},
              std::pair{&objectivesOpen, o.objectivesOpen}, std::pair{&thermalViewOpen, o.thermalViewOpen}})
            *to = *to || from;
        for (int i = 0; i < 4; ++i) browsersOpen[i] = browsersOpen[i] || o.browsersOpen[i];
    }
};

// The marks of the ordinary hide (menus, loading, saving, the missions' scripts) and those
// of a cutscene's bars. The two are kept apart because the bars come and go on their own
// clock: a script's hide and show around or inside a cutscene must neither bring the
// panels back under the bars nor make the cutscene forget what it took away.
Marks g_marks = {};
Marks g_cutsceneMarks = {};
bool g_cutsceneHolds = false;
// An ordinary hide waits for its show.
bool g_ordinaryHide = false;

UIElement* VisibilityElement(Object object) {
    SW3Interface::Slot* slot = SW3Interface::GetSlot(object);
    return slot && slot->Exists() ? slot->GetElement() : nullptr;
}

CSw3Dialog* VisibilityDialog(Object object) {
    SW3Interface::Slot* slot = SW3Interface::GetSlot(object);
    return slot && slot->Exists() ? slot->GetDialog() : nullptr;
}

bool Visible(Object object) {
    const UIElement* element = VisibilityElement(object);
    return element && !element->IsHidden();
}

bool Hidden(Object object) {
    const UIElement* element = VisibilityElement(object);
    return element && element->IsHidden();
}

void HideObject(Object object) {
    if (UIElement* element = VisibilityElement(object)) element->Hide();
}

void ShowObject(Object object) {
    if (UIElement* element = VisibilityElement(object)) element->Show();
}

void OpenNow(Object object) {
    if (CSw3Dialog* dialog = VisibilityDialog(object)) dialog->OpenNow();
}

void CloseNow(Object object) {
    if (CSw3Dialog* dialog = VisibilityDialog(object)) dialog->CloseNow();
}

void OpenAnimated(Object object, float delay) {
    if (CSw3Dialog* dialog = VisibilityDialog(object)) dialog->OpenAnimated(delay);
}

void CloseAnimated(Object object) {
    if (CSw3Dialog* dialog = VisibilityDialog(object)) dialog->CloseAnimated();
}

bool IsOpen(Object object) {
    const CSw3Dialog* dialog = VisibilityDialog(object);
    return dialog && dialog->IsOpen();
}

// A result screen closed and put in its closed state by its own close.
void CloseOwn(Object object) {
    SW3Interface::Slot* slot = SW3Interface::GetSlot(object);
    if (slot && slot->Exists()) slot->CloseOwn();
}

// A visible panel hidden; true when it was (its mark).
bool HideIfVisible(Object object) {
    if (!Visible(object)) return false;
    HideObject(object);
    return true;
}

UIMouseCursor* InterfaceCursor() {
    UIManager* manager = UIManager::GetInstance();
    return manager && manager->IsInitialized() ? manager->GetCursor() : nullptr;
}

// Hides every panel and says which ones it took away.
Marks HideVisiblePanels(bool closeOpen) {
    using enum SW3Interface::Object;
    Marks marks = {};
    Marks& m = marks;
    // Closed animated when asked and open; the mark says it was.
    auto closeIfOpen = [closeOpen](Object object, bool& openMark) {
        if (closeOpen && IsOpen(object)) {
            CloseAnimated(object);
            openMark = true;
        }
    };
    m.ingamePage = HideIfVisible(kIngamePage);
    if ((m.navigator = HideIfVisible(kNavigator))) closeIfOpen(kNavigator, m.navigatorOpen);
    m.slideWindow = HideIfVisible(kSlideWindow);
    m.gameSpeed = HideIfVisible(kGameSpeed);
    CloseAnimated(kVehicleInfo);
    for (int i = 0; i < 4; ++i) {
        if (!VisibilityElement(kBrowsers[i])) continue;
        HideObject(kBrowsers[i]);
        closeIfOpen(kBrowsers[i], m.browsersOpen[i]);
    }
    HideObject(kHelpText);
    if ((m.infos = HideIfVisible(kInfos))) closeIfOpen(kInfos, m.infosOpen);
    m.actions = HideIfVisible(kActions);
    if ((m.radar = HideIfVisible(kRadar))) closeIfOpen(kRadar, m.radarOpen);
    if (HideIfVisible(kDerrick) && closeOpen && IsOpen(kDerrick)) CloseAnimated(kDerrick);
    if ((m.objectives = HideIfVisible(kObjectives))) closeIfOpen(kObjectives, m.objectivesOpen);
    m.popUpMenu = HideIfVisible(kPopUpMenu);
    if ((m.thermalView = HideIfVisible(kThermalView))) closeIfOpen(kThermalView, m.thermalViewOpen);
    HideIfVisible(kTransevacMenu);
    if (UIMouseCursor* cursor = InterfaceCursor()) cursor->Hide();
    m.supervisor = HideIfVisible(kSupervisor);
    m.orderMenu = HideIfVisible(kOrderMenu);
    if (VisibilityElement(kMPAlarm)) {
        CloseNow(kMPAlarm);
        HideObject(kMPAlarm);
    }
    CloseOwn(kMissionSucceeded);
    CloseOwn(kMissionFailed);
    HideObject(kCameraUnderHeli);
    return marks;
}

// Brings back the panels of these marks and uses them up; with onlyMarked nothing else (the
// browsers, the derrick window and the pointer, which every show brings, stay as they are).
void ShowMarkedPanels(Marks& m, bool reopen, bool openObjectives, bool onlyMarked = false) {
    using enum SW3Interface::Object;
    float delay = 0.0f;
    auto reopenPanel = [&](Object object, bool& openMark) {
        OpenAnimated(object, delay);
        openMark = false;
        delay += 0.5f;
    };
    // Shown again when it was visible and is hidden; the mark is used up.
    auto showMarked = [](Object object, bool& mark) {
        if (mark && Hidden(object)) ShowObject(object);
        mark = false;
    };
    if (!onlyMarked && Visible(kTutorialInstruction)) HideObject(kTutorialInstruction);
    showMarked(kIngamePage, m.ingamePage);
    showMarked(kSlideWindow, m.slideWindow);
    showMarked(kActions, m.actions);
    if (m.objectives && Hidden(kObjectives)) {
        HideObject(kObjectives);
        ShowObject(kObjectives);
        m.objectives = false;
        if (reopen && m.objectivesOpen) {
            OpenAnimated(kObjectives, 0.0f);
            m.objectivesOpen = false;
            delay = 0.5f;
        }
        if (openObjectives) OpenAnimated(kObjectives, 0.5f);
    }
    if (m.radar && Hidden(kRadar)) {
        ShowObject(kRadar);
        m.radar = false;
        if (reopen && m.radarOpen) reopenPanel(kRadar, m.radarOpen);
        if (openObjectives) OpenAnimated(kObjectives, 0.0f);
    }
    // The derrick window has no marks: it follows the radar's open mark, still set only
    // when the radar was shown again by other code after the hide.
    if (!onlyMarked && Hidden(kDerrick)) {
        ShowObject(kDerrick);
        if (reopen && m.radarOpen) {
            OpenAnimated(kDerrick, delay);
            delay += 0.5f;
        }
        if (openObjectives) OpenAnimated(kObjectives, 0.0f);
    }
    showMarked(kPopUpMenu, m.popUpMenu);
    if (m.thermalView) {
        ShowObject(kThermalView);
        m.thermalView = false;
        if (reopen && m.thermalViewOpen && !openObjectives) reopenPanel(kThermalView, m.thermalViewOpen);
    }
    if (m.navigator && Hidden(kNavigator)) {
        m.navigator = false;
        ShowObject(kNavigator);
        if (reopen && m.navigatorOpen) reopenPanel(kNavigator, m.navigatorOpen);
        if (openObjectives) OpenAnimated(kObjectives, 0.5f);
    }
    if (m.gameSpeed) {
        ShowObject(kGameSpeed);
        m.gameSpeed = false;
    }
    if (m.infos && Hidden(kInfos)) {
        m.infos = false;
        ShowObject(kInfos);
        if (reopen && m.infosOpen && !openObjectives) reopenPanel(kInfos, m.infosOpen);
    }
    for (int i = 0; i < 4 && !onlyMarked; ++i) {
        if (!VisibilityElement(kBrowsers[i])) continue;
        ShowObject(kBrowsers[i]);
        if (reopen && m.browsersOpen[i] && !openObjectives) reopenPanel(kBrowsers[i], m.browsersOpen[i]);
    }
    for (auto [object, mark] : {std::pair{kSupervisor, &m.supervisor}, std::pair{kOrderMenu, &m.orderMenu}}) {
        if (!*mark) continue;
        ShowObject(object);
        *mark = false;
    }
    if (onlyMarked) return;
    if (VisibilityElement(kCameraUnderHeli)) {
        ShowObject(kCameraUnderHeli);
        SW3Interface::Slot* slot = SW3Interface::GetSlot(kCameraUnderHeli);
        if (slot->IsAttached()) slot->Close();
    }
    if (UIMouseCursor* cursor = InterfaceCursor()) cursor->Show();
}

} // namespace

void SW3Interface::HideIngameGui(bool closeOpen) {
    g_ordinaryHide = true;
    if (g_cutsceneHolds) {
        // Taken over from the bars: the panels stay away after them until this caller's
        // show.
        g_marks = g_cutsceneMarks;
        g_marks.Join(HideVisiblePanels(closeOpen));
        g_cutsceneMarks = {};
        return;
    }
    g_marks = HideVisiblePanels(closeOpen);
}

void SW3Interface::ShowIngameGui(bool reopen, bool openObjectives) {
    g_ordinaryHide = false;
    if (g_cutsceneHolds) {
        // Under the bars nothing comes back; the bars' end brings these too.
        g_cutsceneMarks.Join(g_marks);
        g_marks = {};
        return;
    }
    ShowMarkedPanels(g_marks, reopen, openObjectives);
}

void SW3Interface::HideIngameGuiForCutscene(bool closeOpen) {
    // A second begin of the bars adds only what was shown again since the first.
    Marks marks = HideVisiblePanels(closeOpen);
    if (!g_cutsceneHolds) g_cutsceneMarks = {};
    g_cutsceneHolds = true;
    g_cutsceneMarks.Join(marks);
}

void SW3Interface::ShowIngameGuiAfterCutscene(bool reopen, bool openObjectives) {
    if (!g_cutsceneHolds) return;
    g_cutsceneHolds = false;
    if (g_ordinaryHide) {
        // A hide of its own still waits for its show, which brings what it took away. What
        // the bars took was shown again after that hide (a training shows its panels one
        // by one), so it comes back now; nothing else does.
        ShowMarkedPanels(g_cutsceneMarks, reopen, openObjectives, /*onlyMarked*/ true);
        return;
    }
    ShowMarkedPanels(g_cutsceneMarks, reopen, openObjectives);
}

bool SW3Interface::IsIngameGuiHeldByCutscene() {
    return g_cutsceneHolds;
}

void SW3Interface::EndCutsceneHold() {
    if (!g_cutsceneHolds) return;
    // What the cutscene took away comes back with the next ordinary show.
    g_cutsceneHolds = false;
    g_marks.Join(g_cutsceneMarks);
    g_cutsceneMarks = {};
}

bool SW3Interface::IsIngameGuiShown() {
    // The panels with a mark in the hide (the browsers and the derrick window come back
    // by every show, whatever was hidden).
    for (Object object : {kIngamePage, kNavigator, kSlideWindow, kGameSpeed, kInfos, kActions, kRadar,
                          kObjectives, kPopUpMenu, kThermalView, kSupervisor, kOrderMenu})
        if (Visible(object)) return true;
    return false;
}

void SW3Interface::ResetIngameGui() {
    // A game's starting state: no bars hold the panels, and no hide of an earlier game
    // keeps them from coming back after the bars.
    g_cutsceneHolds = false;
    g_cutsceneMarks = {};
    g_ordinaryHide = false;
    if (Infos) Infos->SetSelection(nullptr, false);
    ShowObject(kInfos);
    OpenNow(kInfos);
    ShowObject(kActions);
    OpenNow(kActions);
    ShowObject(kNavigator);
    OpenNow(kNavigator);
    if (Navigator) {
        Navigator->SetCountdownText(BLString(""));
        Navigator->SetCountdownColor(1.0f, 1.0f, 1.0f);
    }
    ShowObject(kRadar);
    ShowObject(kDerrick);
    ShowObject(kSlideWindow);
    if (SlideWindow) SlideWindow->ResetForGame();
    HideObject(kPopUpMenu);
    for (Object browser : kBrowsers) {
        CloseNow(browser);
        ShowObject(browser);
    }
    HideObject(kTransevacMenu);
    CloseOwn(kMissionSucceeded);
    HideObject(kFreeplayMPScore);
    HideObject(kMPAlarm);
    if (MPAlarm) {
        MPAlarm->HideAlarm();
        MPAlarm->ClearOpenedByPlayer();
    }
    CloseOwn(kMissionFailed);
    if (UIManager* manager = UIManager::GetInstance()) {
        if (UIElement* root = manager->GetRoot()) root->ResetState();
        manager->ClearRestriction();
    }
    if (Navigator) Navigator->SetCountdownBackgroundHidden(true);
}

void SW3Interface::PrepareFreeplay() {
    ResetIngameGui();
    if (TipsScroller) TipsScroller->SetText(BLWString(u"FREEPLAY_TIPS"));
    if (Objectives) Objectives->SetupFreeplay();
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    if (freeplay && freeplay->mObjectivesClosedAtStart)
        CloseAnimated(kObjectives);
    else
        OpenAnimated(kObjectives, 0.0f);
    ShowObject(kOrderMenu);
    if (Hidden(kObjectives)) ShowObject(kObjectives);
    for (Object object : {kRadar, kDerrick}) {
        ShowObject(object);
        OpenNow(object);
    }
    // The vehicle info panel in its freeplay mode, the browsers with the freeplay's stock.
    sw3::PrepareOrderingForGame(true);
    if (Navigator) Navigator->SetupFreeplay();
    // The thermal view belongs to the special unit that sees heat.
    const EUnitCatalogue* catalogue = GetUnitCatalogue();
    const EVehicleUnit* thermal = catalogue ? catalogue->FindVehicle(BLWString(u"SEKDF")) : nullptr;
    if (thermal && catalogue->IsUnitAvailable(thermal)) {
        ShowObject(kThermalView);
        CloseAnimated(kThermalView);
    } else {
        HideObject(kThermalView);
        g_marks.thermalView = false;
    }
    if (Game::IsMultiplayer()) {
        ShowObject(kMPAlarm);
        CloseNow(kMPAlarm);
    }
}

void SW3Interface::PrepareStaticCampaign() {
    ResetIngameGui();
    if (TipsScroller) TipsScroller->SetText(BLWString(u"FREEPLAY_TIPS"));
    if (Objectives) Objectives->ResetForFreeplay();
    OpenNow(kNavigator);
    HideObject(kOrderMenu);
    for (Object object : {kRadar, kDerrick}) {
        OpenNow(object);
        ShowObject(object);
    }
    sw3::PrepareOrderingForGame(false);
    if (Navigator) Navigator->SetupMission();
}

void SW3Interface::PrepareMission() {
    ResetIngameGui();
    for (Object object : {kRadar, kDerrick}) {
        ShowObject(object);
        OpenNow(object);
    }
    if (Objectives) Objectives->SetupMission();
    ShowObject(kObjectives);
    if (Objectives) Objectives->InitLayout();
    OpenNow(kObjectives);
    ShowObject(kNavigator);
    OpenNow(kNavigator);
    HideObject(kSupervisor);
    const Game* game = Game::Current();
    if (game && game->GetMissionIndex() == 12) {
        ShowObject(kThermalView);
        OpenNow(kThermalView);
    } else {
        HideObject(kThermalView);
    }
    HideObject(kOrderMenu);
    sw3::PrepareOrderingForGame(false);
    if (Navigator) Navigator->SetupMission();
}

// --- Chat ---

namespace {

// The renderer's literal stretch: from 0x1B to 0x1C nothing is read as a colour code, so
// neither may come from a sender or a text.
std::u16string ChatLiteral(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (c != 0x1B && c != 0x1C) out += c;
    return out;
}

} // namespace

std::u16string SW3Interface::FormatChatLine(const std::u16string& rawSender, const std::u16string& rawText) {
    const std::u16string sender = ChatLiteral(rawSender), text = ChatLiteral(rawText);
    if (BLWString(std::u16string_view(sender)).Compare(kSystemSender) == 0) return u"\u00a7(5)\u001b" + text;
    int player = 0;
    if (const Game* game = Game::Current())
        for (int i = 0; i < 4; ++i) {
            const Player& record = game->GetPlayer(i);
            if (record.IsInUse() && !record.GetName().empty() && record.GetName() == sender) player = i;
        }
    const char16_t colour = char16_t(u'6' + player);
    return u"<\u001b" + sender + u"\u001c> \u00a7(" + colour + u")\u001b" + text + u"\u001c";
}

void SW3Interface::OnMoneyChanged() {
    if (VehicleInfo && VehicleInfo->IsOpen()) VehicleInfo->RefreshSheet();
    if (CSw3FreeplayBuySell& dialog = CSw3FreeplayBuySell::Instance(); dialog.IsOpen())
        dialog.RefreshBudget();
    RefreshOpenVehicleInfo();
}

VehicleListItem* SW3Interface::FindBrowserEntry(const std::u16string& prototype) {
    const BLWString name{std::u16string_view(prototype)};
    for (CSw3VehicleBrowser* browser : VehicleBrowsers)
        if (browser)
            if (VehicleListItem* entry = browser->FindEntry(name)) return entry;
    return nullptr;
}

CSw3VehicleBrowser* SW3Interface::FindBrowserFor(const std::u16string& department) {
    for (CSw3VehicleBrowser* browser : VehicleBrowsers)
        if (browser && browser->GetDepartment().Compare(department.c_str()) == 0) return browser;
    return nullptr;
}

void SW3Interface::OnObjectRemoved(EGenericObject* object) {
    if (!object) return;
    if (Infos && Infos->GetShownObject() == object) Infos->SetSelection(nullptr, true);
    if (object->GetType() != kActorVehicle) return;
    // A vehicle gone from a freeplay game is back in stock, unless it was destroyed.
    const Game* game = Game::Current();
    if (!game || !game->IsFreeplay() || game->GetFreeplayMode() == 2) return;
    // A client hears of the host's count changes by their own events (returned, destroyed);
    // counting the removal here as well would count every vehicle twice.
    if (Game::IsClient()) return;
    const auto* vehicle = dynamic_cast<const EVehicle*>(object);
    for (CSw3VehicleBrowser* browser : VehicleBrowsers) {
        if (!browser) continue;
        if (vehicle && vehicle->mWreck)
            browser->OnVehicleDestroyed(object);
        else
            browser->OnVehicleReturned(object);
    }
}

void SW3Interface::SetHighlightNewVehicles(bool highlight) {
    if (!q4_highlightnewvehicles.GetBool()) highlight = false;
    s_highlightNewVehicles = highlight;
    for (CSw3VehicleBrowser* browser : VehicleBrowsers)
        if (browser) browser->SetHighlightNew(highlight);
}

bool SW3Interface::IsModalOpen() {
    // The notice is the interface's question and message box; a modal dialog of the
    // framework blocks the game as well.
    if (CSw3Notice::Instance().IsAttached() && !CSw3Notice::Instance().IsHidden()) return true;
    UIManager* manager = UIManager::GetInstance();
    UIContainer* root = manager ? manager->GetRoot() : nullptr;
    if (!root) return false;
    for (auto* n = root->GetChildren().GetHead(); n; n = n->next)
        if (dynamic_cast<UIModalDialog*>(n->value) && !n->value->IsHidden()) return true;
    return false;
}
