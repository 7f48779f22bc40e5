/*
 * Answers the tokens' questions and carries out their orders by passing them on to the running
 * game, its scene and the in-game panels. Nothing is kept between calls: game, scene and panels
 * are looked up each time, since they can be absent. A missing one leads to a refusing or neutral
 * answer, or to no action, so that the tokens need no null checks of their own. Operations on the
 * selected vehicle share one helper, which accepts a selection of exactly one object.
 */
#include "GUI/voice/voicepanels.h"

#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3SlideWindow.h"
#include "GUI/hud/CSw3TransevacMenu.h"
#include "GUI/hud/CSw3VehicleBrowser.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/Game.h"
#include "Game/state/Helpers.h"
#include "Game/vehicles/EVehicle.h"

#include <cfloat>

namespace {

// Null unless exactly one object is selected and it is a vehicle; two selected vehicles count as
// none.
EGenericObject* VoiceSingleSelected() {
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
    if (!selection || selection->GetCount() != 1) return nullptr;
    EGenericObject* object = selection->GetHead()->value;
    return object && object->GetType() == kActorVehicle ? object : nullptr;
}

// Shared by both command forms. False covers an unknown command, no game, no single vehicle and a
// command that did not run, so MoveToPlace can try "FlyTo" after "MoveTo" on any of them.
bool VoiceRunCommand(const char* name, Actor* target, const VisVector_cl* position, bool flag) {
    ECommandManager* commands = ECommandManager::GetInstance();
    ECommand* command = commands ? commands->FindCommand(name) : nullptr;
    Game* game = Game::Current();
    if (!command || !game || !VoiceSingleSelected()) return false;
    // The position travels through the game's own state, as the call below has no parameter for
    // it. It is set after the checks, so a refused command does not change it.
    if (position) game->SetCommandPosition(*position);
    return game->ExecuteCommandOnTarget(command, target, 0, flag, false);
}

// May be null; the callers test it before use.
CSw3VehicleBrowser* VoiceFireBrowser() {
    return SW3Interface::VehicleBrowsers[1];
}

} // namespace

bool EVoicePanels::HasGame() const {
    return Game::Current() && GetScene() && SW3Interface::IngamePage;
}

int EVoicePanels::CountSelected() const {
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
    return selection ? selection->GetCount() : 0;
}

bool EVoicePanels::IsSingleVehicleSelected() const {
    return VoiceSingleSelected() != nullptr;
}

bool EVoicePanels::IsSelectionControllable() const {
    EGenericObject* object = VoiceSingleSelected();
    return object && object->IsControllable();
}

// -1 stands for no single vehicle or one that is not an EVehicle.
int EVoicePanels::GetSelectedVehicleNumber() const {
    auto* vehicle = dynamic_cast<EVehicle*>(VoiceSingleSelected());
    return vehicle ? vehicle->mVoiceNumber : -1;
}

// The name becomes a folder in the path of the spoken answer, so a value is needed even without a
// vehicle prototype; index 4 is the fallback.
BLString EVoicePanels::GetSelectedGenderName() const {
    EGenericObject* object = VoiceSingleSelected();
    auto* prototype = object ? dynamic_cast<EPrototypeVehicle*>(object->mPrototype) : nullptr;
    return BLString(GetGenderName(prototype ? prototype->mGender : 4));
}

void EVoicePanels::DeselectAll() {
    if (EScene* scene = GetScene()) scene->DeselectAll(true);
}

bool EVoicePanels::SelectVehicleByNumber(int number) {
    EScene* scene = GetScene();
    if (!scene) return false;
    // The map keeps the vehicles by identifier: the first match has the lowest one.
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* vehicle = dynamic_cast<EVehicle*>(n->GetValue());
        if (!vehicle || vehicle->mVoiceNumber != number) continue;
        // The old selection is dropped once a match is found, so an unknown number leaves it
        // untouched.
        scene->DeselectAll(false);
        scene->Select(vehicle, true);
        return true;
    }
    return false;
}

// The command gets no target object; a place, if there is one, comes through position.
bool EVoicePanels::ExecuteCommand(const char* command, const VisVector_cl* position, bool flag) {
    return VoiceRunCommand(command, nullptr, position, flag);
}

// The selected vehicle is both the one that acts and the target, as "GoHome" and "EmptyCar" are
// given.
bool EVoicePanels::ExecuteCommandOnSelection(const char* command, bool flag) {
    return VoiceRunCommand(command, VoiceSingleSelected(), nullptr, flag);
}

// position is written on success only.
bool EVoicePanels::FindLocation(int number, VisVector_cl& position) const {
    EScene* scene = GetScene();
    EVoiceLocation* location = scene ? scene->FindVoiceLocationByIndex(number) : nullptr;
    if (!location) return false;
    position = location->mPosition;
    return true;
}

// Columns count from 1 while letter tokens count from 0, so callers add 1 to the letter.
bool EVoicePanels::GetCellCenter(int column, int row, VisVector_cl& center) const {
    EScene* scene = GetScene();
    return scene && scene->GetVoiceCellCenter(column, row, center);
}

bool EVoicePanels::IsWorldInputBlocked() const {
    EScene* scene = GetScene();
    // Without a scene the input counts as blocked, which keeps MoveToPlace from turning a camera
    // that is not there.
    return !scene || scene->IsWorldInputBlocked();
}

// All three outputs are filled together or, without a camera, not at all.
bool EVoicePanels::GetCamera(VisVector_cl& position, VisVector_cl& angles, float& maxPitch) const {
    EScene* scene = GetScene();
    ESceneCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera) return false;
    camera->CopyPosition(position);
    camera->GetOrientation(angles);
    maxPitch = camera->mMaxPitch;
    return true;
}

float EVoicePanels::DistanceToOuterBoundary(const VisVector_cl& point) const {
    EScene* scene = GetScene();
    // FLT_MAX fails MoveToPlace's test for less than 500, so a map without a boundary keeps the
    // camera's current pitch.
    if (!scene || !scene->mMapOuterBoundaries) return FLT_MAX;
    return scene->mMapOuterBoundaries->GetDistance(point, true, nullptr);
}

void EVoicePanels::MoveCamera(const VisVector_cl& position, const VisVector_cl& angles) {
    EScene* scene = GetScene();
    if (!scene) return;
    // Earlier moves are cleared first, so that the camera heads for the place named last.
    scene->ClearCameraMoves();
    scene->AddCameraMove(position, angles, 1.0f, false, true);
}

bool EVoicePanels::IsModalOpen() const {
    return SW3Interface::IsModalOpen();
}

bool EVoicePanels::AreOrdersRestricted() const {
    Game* game = Game::Current();
    return game && game->AreOrdersRestricted();
}

bool EVoicePanels::IsOrderPending() const {
    Game* game = Game::Current();
    return game && game->IsWaitingForTarget();
}

bool EVoicePanels::IsMapShown() const {
    Game* game = Game::Current();
    return game && game->IsMapShown();
}

int EVoicePanels::GetFreeplayMode() const {
    Game* game = Game::Current();
    // Without a game the mode is 0, which differs from the 2 that the main menu word tests for.
    return game ? game->GetFreeplayMode() : 0;
}

bool EVoicePanels::IsMissionRunning() const {
    return Game::GetMission() != nullptr;
}

bool EVoicePanels::AreBasesLocked() const {
    return SW3Interface::AreBasesLocked();
}

bool EVoicePanels::DispatchPendingOrder(const VisVector_cl& position) {
    Game* game = Game::Current();
    // A failed dispatch leaves the browsers open.
    if (!game || !game->DispatchPendingOrder(position)) return false;
    // The bases the order came from are done with.
    HideBrowsers();
    return true;
}

// Reached from a sendto token's destructor, which can run when no game is left, hence the check.
void EVoicePanels::CancelPendingOrders() {
    if (Game* game = Game::Current()) game->CancelPendingOrders();
}

bool EVoicePanels::IsVehicleInfoOpen() const {
    return SW3Interface::VehicleInfo && SW3Interface::VehicleInfo->IsOpen();
}

// Does not test whether the panel is open; the tokens ask IsVehicleInfoOpen first. They pass true
// when a place is still to be named and false for a plain send.
bool EVoicePanels::VehicleInfoSend(bool waitForTarget) {
    return SW3Interface::VehicleInfo && SW3Interface::VehicleInfo->Send(waitForTarget);
}

void EVoicePanels::HideVehicleInfo() {
    if (SW3Interface::VehicleInfo) SW3Interface::VehicleInfo->CloseAnimated();
}

bool EVoicePanels::VehicleInfoAllowsBaseSwitch() const {
    return SW3Interface::VehicleInfo && SW3Interface::VehicleInfo->AllowsBaseSwitch();
}

bool EVoicePanels::VehicleInfoHasCrewKind(const BLWString& kind) const {
    return SW3Interface::VehicleInfo && SW3Interface::VehicleInfo->HasCrewKind(kind);
}

// The open test also covers a missing panel. False for a closed panel lets the crew token go on to
// the transport menu.
bool EVoicePanels::VehicleInfoAddCrew(const BLWString& kind) {
    return IsVehicleInfoOpen() && SW3Interface::VehicleInfo->AddCrew(kind);
}

bool EVoicePanels::VehicleInfoRemoveCrew(const BLWString& kind) {
    return IsVehicleInfoOpen() && SW3Interface::VehicleInfo->RemoveCrew(kind);
}

bool EVoicePanels::IsTransportMenuOpen() const {
    return SW3Interface::TransevacMenu && SW3Interface::TransevacMenu->IsOpen();
}

void EVoicePanels::TransportSelectDepartment(const BLWString& department) {
    if (SW3Interface::TransevacMenu) SW3Interface::TransevacMenu->SelectDepartment(department);
}

void EVoicePanels::TransportSend() {
    if (SW3Interface::TransevacMenu) SW3Interface::TransevacMenu->Send();
}

// Asked for crew kinds too, even when just the vehicle info panel is open; the test then makes it
// a refusal.
bool EVoicePanels::TransportSelectEntry(const BLWString& name) {
    return IsTransportMenuOpen() && SW3Interface::TransevacMenu->SelectEntry(name);
}

bool EVoicePanels::TransportAddVehicle(const BLWString& name) {
    return IsTransportMenuOpen() && SW3Interface::TransevacMenu->AddVehicleByName(name);
}

bool EVoicePanels::TransportRemoveVehicle(const BLWString& name) {
    return IsTransportMenuOpen() && SW3Interface::TransevacMenu->RemoveVehicleByName(name);
}

bool EVoicePanels::TransportAddCrew(const BLWString& kind) {
    return IsTransportMenuOpen() && SW3Interface::TransevacMenu->AddPersonByName(kind);
}

bool EVoicePanels::TransportRemoveCrew(const BLWString& kind) {
    return IsTransportMenuOpen() && SW3Interface::TransevacMenu->RemovePersonByName(kind);
}

void EVoicePanels::SetOrderPending(bool pending) {
    if (SW3Interface::Navigator) SW3Interface::Navigator->SetOrderPending(pending);
}

// The department is the token's value minus kFireDept; a number outside 0 to 3 does nothing.
void EVoicePanels::SwitchBase(int department) {
    CSw3Navigator* navigator = SW3Interface::Navigator;
    if (!navigator) return;
    switch (department) {
        case 0: navigator->ToggleFireDepartment(); break;
        case 1: navigator->TogglePolice(); break;
        case 2: navigator->ToggleAmbulance(); break;
        case 3: navigator->ToggleTechnical(); break;
        default: break;
    }
}

void EVoicePanels::SwitchMenu() {
    if (SW3Interface::Navigator) SW3Interface::Navigator->ToggleMenu();
}

// The close word tests for state 2, so the 0 of a missing window sends it on to the browsers.
int EVoicePanels::GetSideWindowState() const {
    return SW3Interface::SlideWindow ? SW3Interface::SlideWindow->GetState() : 0;
}

void EVoicePanels::ExpandSideWindow() {
    if (SW3Interface::SlideWindow) SW3Interface::SlideWindow->Expand(false);
}

void EVoicePanels::HideBrowsers() {
    // Entries can be null, and closed browsers are skipped.
    for (CSw3VehicleBrowser* browser : SW3Interface::VehicleBrowsers)
        if (browser && browser->IsOpen()) browser->CloseAnimated();
}

bool EVoicePanels::IsFireBrowserOpen() const {
    return VoiceFireBrowser() && VoiceFireBrowser()->IsOpen();
}

BLWString EVoicePanels::FindVoiceVehicle(const BLWString& voiceName) const {
    return CSw3VehicleBrowser::ResolveUnitName(voiceName);
}

bool EVoicePanels::IsVehicleAvailable(const BLWString& name) const {
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    const EVehicleUnit* unit = catalogue ? catalogue->FindVehicle(name) : nullptr;
    // A unit can only come from a catalogue, so testing unit covers both pointers.
    return unit && catalogue->IsUnitAvailable(unit);
}

// The vehicle token has already checked that the browser is open and the unit available; the tests
// here cover a direct call.
void EVoicePanels::ChooseFireVehicle(const BLWString& name) {
    EUnitCatalogue* catalogue = GetUnitCatalogue();
    const EVehicleUnit* unit = catalogue ? catalogue->FindVehicle(name) : nullptr;
    if (unit && VoiceFireBrowser()) VoiceFireBrowser()->ChooseVehicle(unit);
}

// Slots count from 0 here, one less than the spoken number. The sign is tested before the cast,
// which would turn -1 into 4294967295; storing and deleting do the same.
bool EVoicePanels::GoToCameraPosition(int slot) {
    return SW3Interface::Radar && slot >= 0 && SW3Interface::Radar->JumpToBookmark(unsigned(slot));
}

bool EVoicePanels::StoreCameraPosition(int slot) {
    return SW3Interface::Radar && slot >= 0 && SW3Interface::Radar->StoreBookmark(unsigned(slot));
}

bool EVoicePanels::DeleteCameraPosition(int slot) {
    return SW3Interface::Radar && slot >= 0 && SW3Interface::Radar->ClearBookmark(unsigned(slot));
}
