// The facade's input: pointer, mouse buttons and keys; the interface's restriction to
// blinking buttons; the units called in.

#include "Game/freeplay/EOrderStack.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/PanelDisplay.h"
#include "platform/os/keys.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIManager.h"

namespace {

// The value ui_showvehicleaddinfo had when the restriction began (unset: none began).
int g_gameFacadeInterfaceAddInfo = -1;

// The variable is looked up at each use and may be missing, so callers test the result.
BLVariable* GameFacadeInterfaceAddInfo() {
    return GetVariableManager()->Find("ui_showvehicleaddinfo");
}

// Searches the pending and the awaiting orders alike. An order for the unit without a target
// satisfies HasOrderedUnit but not HasOrderedUnitWithTarget.
bool GameFacadeInterfaceOrdered(const char* name, bool withTarget) {
    Game* game = Game::Current();
    if (!game || !name) return false;
    const BLWString wanted(name);
    const EOrderStack& orders = game->GetOrderStack();
    for (const std::vector<EOrder>* list : {&orders.GetPending(), &orders.GetAwaiting()})
        for (const EOrder& order : *list)
            if (order.mUnitId.Compare(wanted.GetText()) == 0 && (!withTarget || order.mHasTarget))
                return true;
    return false;
}

} // namespace

// The pointer position comes in interface coordinates and is converted to screen coordinates; y is
// fetched only because both come together.
float Game::GetMouseX() {
    float x = 0.0f, y = 0.0f;
    GetCursorUIPosition(x, y);
    return UIManager::UIToScreenX(x);
}

float Game::GetMouseY() {
    float x = 0.0f, y = 0.0f;
    GetCursorUIPosition(x, y);
    return UIManager::UIToScreenY(y);
}

void Game::GetCursorUIPosition(float& x, float& y) {
    // Both are cleared first, so without an interface manager the caller gets 0, 0 and not
    // leftover values.
    x = y = 0.0f;
    if (UIManager* manager = UIManager::GetInstance()) manager->GetPointerPosition(x, y);
}

bool Game::IsMouseButton0Down() {
    return os::IsKeyDown(os::VK_LBUTTON);
}

bool Game::IsMouseButton1Down() {
    return os::IsKeyDown(os::VK_RBUTTON);
}

bool Game::IsMouseButton2Down() {
    return os::IsKeyDown(os::VK_MBUTTON);
}

// Either key is enough: the letter E works as a second delete key.
bool Game::IsDeleteKeyDown() {
    return os::IsKeyDown('E') || os::IsKeyDown(os::VK_DELETE);
}

bool Game::IsLeftShiftDown() {
    return os::IsKeyDown(os::VK_LSHIFT);
}

bool Game::IsRightShiftDown() {
    return os::IsKeyDown(os::VK_RSHIFT);
}

bool Game::IsLeftControlDown() {
    return os::IsKeyDown(os::VK_LCONTROL);
}

bool Game::IsRightControlDown() {
    return os::IsKeyDown(os::VK_RCONTROL);
}

// Pairs with EndTutorialRestriction through the saved variable value. Beginning twice is allowed,
// and one end then undoes both.
void Game::BeginTutorialRestriction() {
    if (UIManager* manager = UIManager::GetInstance()) manager->RestrictToBlinkingButtons();
    // Only the buttons the tutorial points at stay in view.
    EPanelDisplay* panels = GetPanelDisplay();
    // Each panel is asked for first, as it need not exist at this moment. Radar and infos are
    // hidden, while the vehicle info is closed outright.
    if (panels->HasPanel(EPanelDisplay::kRadar)) panels->SetPanelHidden(EPanelDisplay::kRadar, true);
    if (panels->HasPanel(EPanelDisplay::kVehicleInfo)) panels->ClosePanelNow(EPanelDisplay::kVehicleInfo);
    if (panels->HasPanel(EPanelDisplay::kInfos)) panels->SetPanelHidden(EPanelDisplay::kInfos, true);
    if (BLVariable* addInfo = GameFacadeInterfaceAddInfo()) {
        // A second beginning keeps the value from before the first.
        if (g_gameFacadeInterfaceAddInfo < 0) g_gameFacadeInterfaceAddInfo = addInfo->GetBool() ? 1 : 0;
        // Switched off only after the old value is saved; the other way round the saved value
        // would always be 0.
        addInfo->SetBool(false);
    }
}

void Game::EndTutorialRestriction() {
    if (UIManager* manager = UIManager::GetInstance()) manager->ClearRestriction();
    EPanelDisplay* panels = GetPanelDisplay();
    if (panels->HasPanel(EPanelDisplay::kRadar)) panels->SetPanelHidden(EPanelDisplay::kRadar, false);
    // The saved value is 1 for on, 0 for off and -1 when no restriction saved one; at -1 the
    // player's setting is left alone.
    if (BLVariable* addInfo = GameFacadeInterfaceAddInfo(); addInfo && g_gameFacadeInterfaceAddInfo >= 0)
        addInfo->SetBool(g_gameFacadeInterfaceAddInfo == 1);
    // Makes the next beginning save afresh. Starting with the setting on, the first beginning
    // saves 1, a second keeps that 1, and the end writes true and returns to -1.
    g_gameFacadeInterfaceAddInfo = -1;
    // Runs even when no restriction was begun, so an end always closes the instruction.
    GetGameDisplay()->CloseTutorialInstruction();
}

bool Game::HasOrderedUnit(const char* name) {
    return GameFacadeInterfaceOrdered(name, false);
}

bool Game::HasOrderedUnitWithTarget(const char* name) {
    return GameFacadeInterfaceOrdered(name, true);
}
