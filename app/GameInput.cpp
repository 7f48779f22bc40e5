// The game's named input actions, their handlers and the default keys they start with.
// Handlers look at what is on the screen when a value arrives: a film playing over
// everything takes the skip keys, the loading page takes Enter and Space, the menus take
// Escape in their fixed order, and only then the running game sees the key.

#include "Game/state/Game.h"

#include "GUI/CSw3FullscreenVideo.h"
#include "GUI/SW3Interface.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Objectives.h"
#include "GUI/hud/CSw3PopUpMenu.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/CSw3LoadingPage.h"
#include "GUI/menus/CSw3Notice.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/run/PlayerCamera.h"
#include "Game/scene/scene.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"
#include "platform/engine/ventity.h"
#include "platform/os/keys.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"
#include "ui/core/ActionDispatcher.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/core/UISelectable.h"
#include "ui/input/InputManager.h"

#include <cmath>
#include <iterator>
#include <utility>

namespace {

bool s_inputActionsRegistered = false;

// Keys deliver 1 when pressed, 0.5 while held (repeats) and -1 when released; the menu and
// order keys act once per press, so a held Escape does not back out of every screen.
bool IsPress(float value) {
    return value >= 1.0f;
}
bool IsRelease(float value) {
    return value < 0.0f;
}

// The film dialog takes its skip keys only while a film plays: it stays attached, hidden,
// between films.
bool FilmDialogAttached() {
    return CSw3FullscreenVideo::Instance().IsAttached() && CSw3FullscreenVideo::Instance().IsPlaying();
}
bool FilmPlaying() {
    return CSw3FullscreenVideo::Instance().IsPlaying();
}

// While a modal dialog is shown, nothing behind it (the world, the panels' shortcuts)
// takes a key or a click.
bool GameInputBehindModal() {
    UIManager* manager = UIManager::GetInstance();
    return manager && manager->IsInitialized() && manager->GetModalDialog();
}

// An action of the world or the panels: under a modal dialog its presses, repeats and
// releases are dropped, but for the release of a press it took before the dialog came (a
// camera key held stops moving the camera). Some act on the release (the objectives key).
template <InputActionCallback Action>
void UnlessModal(float value) {
    static bool s_pressTaken = false;
    const bool blocked = GameInputBehindModal();
    if (value > 0.0f) {
        if (blocked) return;
        s_pressTaken = true;
    } else if (value < 0.0f) {
        const bool taken = std::exchange(s_pressTaken, false);
        if (blocked && !taken) return;
    } else if (blocked) {
        return;
    }
    Action(value);
}

// Whether the interface takes the pointer at a point: the pick the interface's own clicks
// use, so a closed panel whose frame still spans the screen (the vehicle browsers' do) or
// a sheet of styles lets the click through to the world; the page behind the panels is
// the world's. A modal dialog takes every point.
bool GameInputInterfaceTakes(UIManager& manager, float ux, float uy) {
    if (manager.GetModalDialog()) return true;
    UIElement* hit = nullptr;
    manager.GetRoot()->HitTest(ux, uy, manager.GetRootTransform(), &hit);
    return hit && hit != manager.GetRoot() && hit != SW3Interface::IngamePage;
}

// The pointer in pixels of the 3-D view, over the interface or not (a box may end there).
bool GameInputViewPointer(float& x, float& y) {
    UIManager* manager = UIManager::GetInstance();
    if (!manager || !manager->IsInitialized()) return false;
    float ux = 0.0f, uy = 0.0f;
    manager->GetPointerPosition(ux, uy);
    if (ux == -1.0f && uy == -1.0f) return false;
    // At the window's own precision, as the command bar's pick under the pointer.
    if (manager->GetPointerViewPosition(x, y)) return true;
    x = UIManager::UIToViewX(ux);
    y = UIManager::UIToViewY(uy);
    return true;
}

// The pointer in pixels of the 3-D view when it is over the world: inside the window and
// over no element of the interface that takes the pointer. The view covers the window, not
// the interface's canvas: at 1280 x 720 a canvas pixel is not a window pixel.
bool GameInputWorldPointer(float& x, float& y) {
    UIManager* manager = UIManager::GetInstance();
    if (!manager || !GameInputViewPointer(x, y) || !manager->GetRoot()) return false;
    float ux = 0.0f, uy = 0.0f;
    manager->GetPointerPosition(ux, uy);
    return !GameInputInterfaceTakes(*manager, ux, uy);
}

// Each click closes the pop-up menu unless the game keeps it open.
void GameInputClosePopUp() {
    if (!Game::GetKeepPopUpMenuOpen())
        if (CSw3PopUpMenu* menu = SW3Interface::PopUpMenu) menu->Close();
}

// The order click on the world: the armed order, or the one that applies there.
void GameInputOrderClick(bool alternative) {
    Game* game = Game::Current();
    float x = 0.0f, y = 0.0f;
    if (!game || !GameInputWorldPointer(x, y)) return;
    if (EScene* scene = GetScene(); scene && scene->IsWorldInputBlocked()) return;
    game->ExecuteArmedCommand(x, y, alternative);
}

// A left press over the world, until its release: a drag farther than kGameInputDragReach
// view pixels makes it a selection box; otherwise the release is the click where the press
// went down: on a unit it selects, beside the player's units in the left-click scheme it
// is the order click.
constexpr float kGameInputDragReach = 6.0f;
struct GameInputLeftPress {
    bool down = false;
    bool shift = false;
    bool orderAtRelease = false;
    float x = 0.0f, y = 0.0f;
};
GameInputLeftPress s_leftPress;

bool GameInputShiftHeld() {
    return os::IsKeyDown(os::VK_SHIFT) || os::IsKeyDown(os::VK_LSHIFT) || os::IsKeyDown(os::VK_RSHIFT);
}

// The release of a left press over the world: the box over what the pointer dragged
// across selects the player's units in it (Shift adds them to the selection), or the
// click is given where the press went down.
void GameInputLeftRelease() {
    const GameInputLeftPress press = std::exchange(s_leftPress, GameInputLeftPress{});
    Game* game = Game::Current();
    EScene* scene = GetScene();
    if (!press.down || !game || !scene || scene->IsWorldInputBlocked()) return;
    float x = press.x, y = press.y;
    GameInputViewPointer(x, y);
    if (std::fabs(x - press.x) > kGameInputDragReach || std::fabs(y - press.y) > kGameInputDragReach) {
        if (!press.shift) scene->DeselectAllForPlayer(game->GetCurrentPlayerIndex(), false);
        scene->SelectInRectangle(press.x, press.y, x, y);
        // Only the player's units stay selected: the box also crosses walkers and houses.
        scene->KeepOnlyOwnSquadUnits();
        return;
    }
    if (press.orderAtRelease)
        GameInputOrderClick(false);
    else
        // Shift adds to the selection (or takes a selected unit out of it).
        game->SelectAtScreenPoint(press.x, press.y, press.shift);
}

// The box shows while it is dragged: its outline between the press and the pointer, drawn
// over the world and the interface alike, gone with the release.
constexpr unsigned char kGameInputBoxShade[4] = {230, 255, 230, 220};

bool GameInputBoxDragged(float& x0, float& y0, float& x1, float& y1) {
    if (!s_leftPress.down || s_leftPress.orderAtRelease) return false;
    float x = s_leftPress.x, y = s_leftPress.y;
    if (!GameInputViewPointer(x, y)) return false;
    if (std::fabs(x - s_leftPress.x) <= kGameInputDragReach &&
        std::fabs(y - s_leftPress.y) <= kGameInputDragReach)
        return false;
    x0 = s_leftPress.x, y0 = s_leftPress.y, x1 = x, y1 = y;
    return true;
}

void OnLeftClick(float value) {
    // While a film plays the click reaches nothing else; its release skips the film.
    if (FilmPlaying()) {
        if (IsRelease(value)) CSw3FullscreenVideo::Instance().Stop();
        return;
    }
    if (IsRelease(value)) {
        GameInputLeftRelease();
        return;
    }
    if (!IsPress(value)) return;
    s_leftPress = GameInputLeftPress{};
    GameInputClosePopUp();
    // In the left-click scheme the left button gives the orders, but for a click on one
    // of the player's units with no order on the cursor, which selects it.
    const bool leftScheme = q4_leftclicksystem.GetBool();
    Game* game = Game::Current();
    float x = 0.0f, y = 0.0f;
    if (!game || !GameInputWorldPointer(x, y)) return;
    if (EScene* scene = GetScene(); scene && scene->IsWorldInputBlocked()) return;
    // Orders waiting for their target take the clicked point; a click that misses the
    // ground or a refused place leaves them waiting (the right button calls them off).
    if (game->IsWaitingForTarget() || !game->GetOrderStack().GetAwaiting().empty()) {
        game->PlaceAwaitingOrdersAtScreenPoint(x, y);
        return;
    }
    // An order the player armed (its button, an order that wants another target) takes the
    // click. One the pointer armed by itself over the world is the order click's, which in
    // the left-click scheme is this one unless the click is on one of the player's units:
    // a left click on a unit selects it.
    CSw3Actions* bar = SW3Interface::Actions;
    const bool armedByPlayer = bar ? bar->IsArmedByPlayer() : GetGameDisplay()->GetArmedCommand() != nullptr;
    if (armedByPlayer) {
        GameInputOrderClick(false);
        return;
    }
    const bool shift = GameInputShiftHeld();
    s_leftPress = GameInputLeftPress{true, shift, false, x, y};
    // What the press means shows at its release: a box, or the click on the unit or the
    // order click where it went down.
    s_leftPress.orderAtRelease = leftScheme && !game->FindUnitAtScreenPoint(x, y);
}

void OnRightClick(float value) {
    if (!IsPress(value)) return;
    Game* game = Game::Current();
    if (!game) return;
    GameInputClosePopUp();
    // Orders waiting for their target point are called off by the right button.
    if (game->IsWaitingForTarget() || !game->GetOrderStack().GetAwaiting().empty()) {
        game->CancelPendingOrders();
        return;
    }
    // The right button is the order click, or in the left-click scheme the alternative one.
    GameInputOrderClick(q4_leftclicksystem.GetBool());
}

// The deepest element under the pointer, whether it takes clicks or not (a scroll text's
// lines do not); null over the bare screen.
UIElement* ElementUnderPointer(UIManager& manager) {
    UIContainer* root = manager.GetRoot();
    if (!root) return nullptr;
    float x, y;
    manager.GetPointerPosition(x, y);
    UIElement* found = root->FindElementAt(x, y, manager.GetRootTransform());
    return found == root ? nullptr : found;
}

// The wheel delivers its amount (scaled by the mouse speed) and no repeats.
void SendScroll(int type, float value) {
    if (!(value > 0.0f)) return;
    UIManager* manager = UIManager::GetInstance();
    if (!manager || !manager->IsInitialized()) return;
    UIScrollEvent event(type, ElementUnderPointer(*manager), value);
    manager->BroadcastEvent(&event);
}

// Over the world (no element taking the pointer) the wheel zooms the running game's
// camera: a notch is 120 at the middle mouse speed.
void ZoomByWheel(float value) {
    UIManager* manager = UIManager::GetInstance();
    if (!(std::fabs(value) > 0.0f) || !manager || !manager->IsInitialized() || !manager->GetRoot()) return;
    if (!Game::Current() || !Game::GetMission()) return;
    float ux = 0.0f, uy = 0.0f;
    manager->GetPointerPosition(ux, uy);
    if (GameInputInterfaceTakes(*manager, ux, uy)) return;
    AddPlayerCameraZoomSteps(value / 120.0f);
}

void OnScrollUp(float value) {
    SendScroll(UIScrollEvent::kUp, value);
    if (value > 0.0f) ZoomByWheel(value);
}
void OnScrollDown(float value) {
    SendScroll(UIScrollEvent::kDown, value);
    if (value > 0.0f) ZoomByWheel(-value);
}

// The camera keys: a press (or repeat) sets its axis's velocity, its release stops the
// motion it set; a key typed into a text field moves nothing.
bool CameraKeyFree() {
    UIManager* manager = UIManager::GetInstance();
    return !(manager && manager->IsKeyboardCaptured());
}
void SetCameraVelocity(float& velocity, float sign, float value) {
    if (value > 0.0f && CameraKeyFree())
        velocity = sign;
    else if (value < 0.0f && velocity == sign)
        velocity = 0.0f;
}
template <int Axis, int Sign>
void OnCameraScroll(float value) {
    SetCameraVelocity(CameraScrollVelocity[Axis], float(Sign), value);
}
template <int Sign>
void OnCameraZoom(float value) {
    SetCameraVelocity(CameraZoomVelocity, float(Sign), value);
}
template <int Sign>
void OnCameraRotate(float value) {
    SetCameraVelocity(CameraRotateVelocity, float(Sign), value);
}

void OnSwitchMenu(float value) {
    if (!IsPress(value)) return;
    if (FilmDialogAttached()) {
        CSw3FullscreenVideo::Instance().Stop();
        return;
    }
    // The modal dialog in front closes as its cancel button does (a question is answered
    // No, a message put away); a wait goes on. A loading page is left by starting the
    // mission.
    if (UIManager* manager = UIManager::GetInstance(); manager && manager->EscapeModalDialog()) return;
    if (CSw3Notice::Instance().IsAttached()) {
        CSw3Notice::Instance().CancelByKey();
        return;
    }
    if (CSw3LoadingPage* page = SW3Interface::LoadingPage; page && page->IsAttached()) return;
    if (MenuEscape::OnSwitchMenu()) return;
    // No menu on the screen: the running game's own menu.
    if (Game::Current() && SW3Interface::Navigator) SW3Interface::Navigator->ToggleMenu();
}

// Enter and Space start a loaded mission and skip a film.
void OnStartOrSkip(float value) {
    if (IsPress(value)) {
        if (CSw3LoadingPage* page = SW3Interface::LoadingPage) page->StartIfEnabled();
        return;
    }
    if (IsRelease(value) && FilmDialogAttached()) CSw3FullscreenVideo::Instance().Stop();
}

// The selectable Return pressed, until its release clicks it.
UISelectable* s_keyPressed = nullptr;

// Return and Enter: start a loaded mission, or press the control the keys chose on the
// screen in front, else the default button of the dialog in front (a question's Yes); its
// release clicks it, as the mouse's does.
void OnConfirm(float value) {
    UIManager* manager = UIManager::GetInstance();
    if (IsRelease(value)) {
        if (FilmDialogAttached()) CSw3FullscreenVideo::Instance().Stop();
        UISelectable* pressed = s_keyPressed;
        s_keyPressed = nullptr;
        if (pressed && manager && manager->GetFocusSelectable() == pressed &&
            pressed->GetState() == UISelectable::kPressed)
            manager->HandleAction(ActionDispatcher::kClickControl, -1.0f);
        return;
    }
    if (!IsPress(value)) return;
    if (CSw3LoadingPage* page = SW3Interface::LoadingPage; page && page->IsAttached()) {
        page->StartIfEnabled();
        return;
    }
    if (FilmDialogAttached()) return;
    if (!manager || !manager->IsInitialized()) return;
    UISelectable* focus = manager->TakeReturnTarget();
    if (!focus) return;
    s_keyPressed = focus;
    manager->HandleAction(ActionDispatcher::kClickControl, 1.0f);
}

// Tab and the arrow keys move the focus between the controls of the screen in front.
void OnNextControl(float value) {
    if (!IsPress(value) && value != 0.5f) return;
    if (UIManager* manager = UIManager::GetInstance(); manager && manager->IsInitialized())
        manager->MoveFocusByKey(true);
}
void OnPrevControl(float value) {
    if (!IsPress(value) && value != 0.5f) return;
    if (UIManager* manager = UIManager::GetInstance(); manager && manager->IsInitialized())
        manager->MoveFocusByKey(false);
}

// The department keys open a base's browser unless the bases are locked (missions lock
// them while they load, and a mission may keep them locked).
template <void (CSw3Navigator::*Toggle)()>
void OnSwitchBase(float value) {
    if (!IsPress(value) || SW3Interface::AreBasesLocked()) return;
    if (!Game::Current() || !Game::GetMission()) return;
    if (CSw3Navigator* navigator = SW3Interface::Navigator) (navigator->*Toggle)();
}

template <int Speed>
void OnSpeed(float value) {
    if (!IsPress(value) || !Game::GetMission()) return;
    // The number keys are hard keys: a digit typed into a save name is no speed change.
    if (UIManager* manager = UIManager::GetInstance(); manager && manager->IsKeyboardCaptured()) return;
    if (CSw3Navigator* navigator = SW3Interface::Navigator) navigator->SetSpeed(Speed);
}

// Steps the route finder's debug drawing: off, on, with details, off again.
void OnRouteFinderDebug(float value) {
    if (!IsPress(value)) return;
    const int next = (q4_rf_debug.GetInt() + 1) % 3;
    q4_rf_debug.SetInt(next);
    ConPrint("q4_rf_debug %d\n", next);
}

// The objectives panel's keys; a letter typed into a text field is no key press.
void OnSwitchObjectives(float value) {
    if (UIManager* manager = UIManager::GetInstance(); manager && manager->IsKeyboardCaptured()) return;
    SwitchObjectivesActionHandler(value);
}
void OnChat(float value) {
    if (UIManager* manager = UIManager::GetInstance(); manager && manager->IsKeyboardCaptured()) return;
    ChatActionHandler(value);
}

struct ActionRow {
    const char* name;
    InputActionCallback callback;
    // Controls bound to it in the "ui" context at the first start; null ends the list.
    const char* keys[3];
};

const ActionRow kActions[] = {
    {"LeftClick", UnlessModal<OnLeftClick>, {"Mouse0.Button0", nullptr, nullptr}},
    {"RightClick", UnlessModal<OnRightClick>, {"Mouse0.Button1", nullptr, nullptr}},
    {"ScrollUp", OnScrollUp, {"Mouse0.Z0+", nullptr, nullptr}},
    {"ScrollDown", OnScrollDown, {"Mouse0.Z0-", nullptr, nullptr}},
    {"SwitchMenu", OnSwitchMenu, {"Keyboard0.Escape", nullptr, nullptr}},
    {"CenterCamZ", OnConfirm, {"Keyboard0.Return", "Keyboard0.Enter", nullptr}},
    {"NextControl", OnNextControl, {"Keyboard0.Tab", "Keyboard0.Down", nullptr}},
    {"PrevControl", OnPrevControl, {"Keyboard0.Up", nullptr, nullptr}},
    {"EnableHighlightingIcons", OnStartOrSkip, {"Keyboard0.Space", nullptr, nullptr}},
    {"SwitchBaseFireDept",
     UnlessModal<OnSwitchBase<&CSw3Navigator::ToggleFireDepartment>>,
     {"Keyboard0.F1", nullptr, nullptr}},
    {"SwitchBasePolice",
     UnlessModal<OnSwitchBase<&CSw3Navigator::TogglePolice>>,
     {"Keyboard0.F2", nullptr, nullptr}},
    {"SwitchBaseAmbulance",
     UnlessModal<OnSwitchBase<&CSw3Navigator::ToggleAmbulance>>,
     {"Keyboard0.F3", nullptr, nullptr}},
    {"SwitchBaseTHW",
     UnlessModal<OnSwitchBase<&CSw3Navigator::ToggleTechnical>>,
     {"Keyboard0.F4", nullptr, nullptr}},
    {"SpeedOne", UnlessModal<OnSpeed<1>>, {nullptr, nullptr, nullptr}},
    {"SpeedTwo", UnlessModal<OnSpeed<2>>, {nullptr, nullptr, nullptr}},
    {"SpeedThree", UnlessModal<OnSpeed<3>>, {nullptr, nullptr, nullptr}},
    {"RouteFinderDebug", OnRouteFinderDebug, {"Keyboard0.F9", nullptr, nullptr}},
    {"SwitchObjectives", UnlessModal<OnSwitchObjectives>, {"Keyboard0.O", nullptr, nullptr}},
    {"Chat", UnlessModal<OnChat>, {"Keyboard0.T", nullptr, nullptr}},
    // The player's camera (Game/run/PlayerCamera.h); the arrow keys stay with the menus'
    // focus.
    {"Up", UnlessModal<OnCameraScroll<1, 1>>, {"Keyboard0.W", nullptr, nullptr}},
    {"Down", UnlessModal<OnCameraScroll<1, -1>>, {"Keyboard0.S", nullptr, nullptr}},
    {"Left", UnlessModal<OnCameraScroll<0, -1>>, {"Keyboard0.A", nullptr, nullptr}},
    {"Right", UnlessModal<OnCameraScroll<0, 1>>, {"Keyboard0.D", nullptr, nullptr}},
    {"ZoomIn", UnlessModal<OnCameraZoom<1>>, {"Keyboard0.PgUp", nullptr, nullptr}},
    {"ZoomOut", UnlessModal<OnCameraZoom<-1>>, {"Keyboard0.PgDown", nullptr, nullptr}},
    {"RotateLeft", UnlessModal<OnCameraRotate<1>>, {"Keyboard0.Q", nullptr, nullptr}},
    {"RotateRight", UnlessModal<OnCameraRotate<-1>>, {"Keyboard0.E", nullptr, nullptr}},
};

} // namespace

void Game::DrawSelectionBox() {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    EScene* scene = GetScene();
    if (!scene || scene->IsWorldInputBlocked() || !GameInputBoxDragged(x0, y0, x1, y1)) return;
    const VColorRef shade(kGameInputBoxShade[0], kGameInputBoxShade[1], kGameInputBoxShade[2],
                          kGameInputBoxShade[3]);
    Vision::Game.DrawLine2D(x0, y0, x1, y0, shade);
    Vision::Game.DrawLine2D(x1, y0, x1, y1, shade);
    Vision::Game.DrawLine2D(x1, y1, x0, y1, shade);
    Vision::Game.DrawLine2D(x0, y1, x0, y0, shade);
}

void Game::ResetMouseState() {
    s_leftPress = GameInputLeftPress{};
}

void Game::RegisterInputActions() {
    InputManager* input = InputManager::GetInstance();
    if (!input) return;
    for (const ActionRow& row : kActions) input->AddAction(row.name, row.callback);
    // The in-game menu opening under a held button forgets the press.
    CSw3MainMenuInGame::GetNeighbours().resetMouseState = &Game::ResetMouseState;
    if (s_inputActionsRegistered) return;
    s_inputActionsRegistered = true;
    // Keys the player (or a configuration read before) bound already stay as they are.
    for (const ActionRow& row : kActions) {
        BLString binding("ui.");
        binding += row.name;
        if (input->IsActionBound(row.name)) continue;
        for (const char* key : row.keys) {
            if (!key) break;
            if (!input->FindControl(key)) continue;
            input->Bind(key, binding.GetText());
        }
    }
}

bool Game::AreInputActionsRegistered() {
    return s_inputActionsRegistered;
}

void Game::ResetInputActionsForTest() {
    s_inputActionsRegistered = false;
}

void Game::BindSpeedKeys() {
    InputManager* input = InputManager::GetInstance();
    if (!input) return;
    // The number keys change the speed whatever the binding context and input mode.
    input->HardBind("Keyboard0.1", UnlessModal<OnSpeed<1>>);
    input->HardBind("Keyboard0.2", UnlessModal<OnSpeed<2>>);
    input->HardBind("Keyboard0.3", UnlessModal<OnSpeed<3>>);
}

void Game::UnbindSpeedKeys() {
    InputManager* input = InputManager::GetInstance();
    if (!input) return;
    for (const char* key : {"Keyboard0.1", "Keyboard0.2", "Keyboard0.3"}) input->HardUnbind(key);
}
