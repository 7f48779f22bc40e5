// The pointer over the running town, driven by mouse events put into the window system's
// event queue at the places the layouts give the buttons (the town started headless):
// - a vehicle sent with GO (the fire department's browser, a vehicle, BUY, its OK, GO)
//   waits for the place it should drive to, and the pointer says so: the cursor is the
//   cross hairs and a line above the bottom panels asks for the place, until a click on
//   the map places the order or a right click calls it off, both of which take the two
//   away again; over the town the player's ground cursor follows the pointer;
// - the window's edge scrolls the view, but not where a panel stands at the edge and takes
//   the pointer.

#include "freeplay_session.h"

#include "GUI/hud/CSw3OrderHint.h"
#include "GUI/hud/CSw3OrderMenu.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/run/PlayerCamera.h"
#include "Game/scene/scenecamera.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/Player.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/stringtable.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/elements/UIStaticText.h"

#include <SDL.h>

#include <cmath>

namespace {

class HudPointer : public freeplaytest::FreeplayGame {
protected:
    HudPointer() : FreeplayGame("hudpointer_", 0.05f, 7) {}

    // The middle of an element on the screen, in the window's pixels.
    static bool Middle(UIElement* element, int& x, int& y) {
        if (!element) return false;
        UITransform t;
        element->GetScreenTransform(t);
        float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
        t.GetScreenRect(left, top, width, height);
        if (!(width > 0.0f && height > 0.0f)) return false;
        x = int(left + width * 0.5f);
        y = int(top + height * 0.5f);
        return true;
    }
    static UIElement* Element(UIElement* dialog, const char* id) {
        UIBase* found = dialog ? dialog->FindById(id) : nullptr;
        return found ? found->AsElement() : nullptr;
    }

    // The pointer moved there; the frames see it.
    void MoveTo(GameApp& app, int x, int y) {
        SDL_Event ev{};
        ev.type = SDL_MOUSEMOTION;
        ev.motion.x = x;
        ev.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.RunFrame());
    }
    // The pointer moved there, then the button pressed and let go, each in frames of its
    // own, as the window system delivers a person's click.
    void ClickAt(GameApp& app, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        MoveTo(app, x, y);
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event ev{};
            ev.type = type;
            ev.button.button = button;
            ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ev.button.clicks = 1;
            ev.button.x = x;
            ev.button.y = y;
            ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
            ASSERT_TRUE(app.RunFrame());
        }
    }
    void ClickOn(GameApp& app, UIElement* element) {
        int x = 0, y = 0;
        ASSERT_TRUE(Middle(element, x, y));
        ClickAt(app, x, y);
    }
    // Frames for the panels' slides to end.
    void Settle(GameApp& app) {
        for (int i = 0; i < 12; ++i) ASSERT_TRUE(app.RunFrame());
    }

    static BLWString CursorImage() { return UIManager::GetInstance()->GetCursor()->GetImageName(); }
    static bool Waiting() {
        Game* game = Game::Current();
        return game && (game->IsWaitingForTarget() || !game->GetOrderStack().GetAwaiting().empty());
    }
    // The hint's line as a person sees it: empty while it is hidden or off the screen.
    static std::u16string HintLine() {
        CSw3OrderHint& hint = CSw3OrderHint::Instance();
        UIStaticText* line = hint.GetText();
        if (!line || !hint.IsAttached() || !UIManager::GetInstance()->IsShownOnScreen(line)) return u"";
        UITransform t;
        line->GetScreenTransform(t);
        float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
        t.GetScreenRect(left, top, width, height);
        if (left < 0.0f || top < 0.0f || left + width > UIManager::GetScreenWidth() ||
            top + height > UIManager::GetScreenHeight() || !(width > 0.0f && height > 0.0f))
            return u"";
        return line->GetText().GetText();
    }

    // Buys a fire truck and presses GO, all with the mouse; a step that does not open what
    // it should fails the test.
    void BuyAndPressGo(GameApp& app) {
        ASSERT_NE(SW3Interface::OrderMenu, nullptr);
        ClickOn(app, Element(SW3Interface::OrderMenu, "btnFireDept"));
        Settle(app);
        CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(u"Fire Dept");
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(browser->IsOpen()) << "the fire department's button opens its browser";
        UISw3VehicleList* list = browser->GetVehicleList();
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(list->GetRows().empty());
        UIElement* firstRow = list->GetRows().front();
        ClickOn(app, Element(firstRow, "btnSelect"));
        Settle(app);
        CSw3VehicleInfo* info = SW3Interface::VehicleInfo;
        ASSERT_TRUE(info && info->IsOpen()) << "the vehicle's row opens the info panel";
        ClickOn(app, info->GetBuyButton());
        Settle(app);
        CSw3FreeplayBuySell& confirm = CSw3FreeplayBuySell::Instance();
        ASSERT_TRUE(confirm.IsOpen()) << "BUY asks first";
        ClickOn(app, confirm.GetOkButton());
        Settle(app);
        ASSERT_FALSE(confirm.IsOpen());
        ASSERT_FALSE(info->GetOrderButton()->IsDisabled()) << "a bought vehicle can be sent";
        ClickOn(app, info->GetOrderButton());
        Settle(app);
    }
};

TEST_F(HudPointer, GoShowsTheCrossHairsAndTheHintUntilThePlaceIsClickedOrCalledOff) {
    GameApp app;
    StartTown(app);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_NE(UIManager::GetInstance()->GetCursor(), nullptr);
    const BLWString target(EGameDisplay::kOrderTargetCursor);
    const std::u16string hint(GetStringTable()->Lookup(EGameDisplay::kOrderTargetHint).GetText());
    ASSERT_NE(hint.rfind(u"ID_", 0), 0u) << "the hint is a text of the table";
    EXPECT_NE(CursorImage(), target) << "no order waits yet";

    BuyAndPressGo(app);
    ASSERT_TRUE(Waiting()) << "GO waits for the place";
    EXPECT_EQ(CursorImage(), target) << "the pointer shows that a place is wanted";
    EXPECT_EQ(HintLine(), hint);

    // A right click calls the order off: the pointer and the line are the usual again.
    ClickAt(app, 620, 560, SDL_BUTTON_RIGHT);
    Settle(app);
    EXPECT_FALSE(Waiting());
    EXPECT_NE(CursorImage(), target);
    EXPECT_EQ(HintLine().find(hint), std::u16string::npos) << "the hint is gone with the order";

    // Sent again, and this time the place is clicked on the street: the order goes.
    BuyAndPressGo(app);
    const int32_t money = EFreeplay::GetRunning()->GetMoney();
    ASSERT_TRUE(Waiting());
    EXPECT_EQ(CursorImage(), target);
    EXPECT_EQ(HintLine(), hint);
    ClickAt(app, 620, 560);
    Settle(app);
    EXPECT_FALSE(Waiting()) << "the click on the map placed the order";
    EXPECT_LT(EFreeplay::GetRunning()->GetMoney(), money) << "the call-out is paid as it goes";
    EXPECT_NE(CursorImage(), target);
    EXPECT_EQ(HintLine().find(hint), std::u16string::npos);

    // The player's ground cursor follows the pointer over the town: where the order went
    // down, then elsewhere (a sharpshooter's free aim turns toward it).
    Game* game = Game::Current();
    const ::Player& player = game->GetPlayer(game->GetLocalPlayerIndex());
    MoveTo(app, 620, 560);
    float ux = 0.0f, uy = 0.0f;
    UIManager::GetInstance()->GetPointerPosition(ux, uy);
    VisVector_cl under;
    ASSERT_TRUE(PickGroundPoint(UIManager::UIToViewX(ux), UIManager::UIToViewY(uy), under));
    const ::Player::Position cursor = player.GetGroundCursor();
    EXPECT_NEAR(cursor.x, under.x, 1.0f) << "the ground under the pointer";
    EXPECT_NEAR(cursor.y, under.y, 1.0f);
    MoveTo(app, 420, 380);
    const ::Player::Position moved = player.GetGroundCursor();
    EXPECT_GT(std::hypot(moved.x - cursor.x, moved.y - cursor.y), 50.0f) << "and moves with it";
    app.DeInit();
}

} // namespace

namespace {

VisVector_cl HudPointerCamera() {
    VisVector_cl at;
    // The scene's own camera, the one the player's camera control moves.
    if (ESceneCamera* camera = GetScene() ? GetScene()->GetCamera() : nullptr) camera->GetPosition(at);
    return at;
}

float HudPointerMoved(const VisVector_cl& a, const VisVector_cl& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST_F(HudPointer, TheWindowsEdgeScrollsTheViewOnlyWhereNoPanelTakesThePointer) {
    GameApp app;
    StartTown(app);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_NE(GetScene(), nullptr);
    ASSERT_NE(GetScene()->GetCamera(), nullptr);
    // The order menu stands at the window's left edge: its buttons' panel reaches into the
    // strip where the pointer scrolls.
    UIElement* button = Element(SW3Interface::OrderMenu, "btnFireDept");
    ASSERT_NE(button, nullptr);
    UIElement* panel = button->GetParent();
    ASSERT_NE(panel, nullptr);
    UITransform t;
    panel->GetScreenTransform(t);
    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
    t.GetScreenRect(left, top, width, height);
    ASSERT_LT(left, UIManager::UIToScreenX(kPlayerCameraEdge)) << "the menu stands in the edge strip";
    ASSERT_GE(left, 0.0f);
    int x = 0, y = 0;
    ASSERT_TRUE(Middle(button, x, y));
    // The pointer at the very edge and a little further in, both on the menu's panel.
    for (int edgeX : {0, int(UIManager::UIToScreenX(kPlayerCameraEdge)) - 1}) {
        MoveTo(app, edgeX, y);
        const VisVector_cl before = HudPointerCamera();
        for (int i = 0; i < 20; ++i) ASSERT_TRUE(app.RunFrame());
        EXPECT_LT(HudPointerMoved(HudPointerCamera(), before), 1.0f)
            << "over the order menu the view stays, x " << edgeX;
    }

    // The fire department's browser, open along the left edge: choosing a vehicle there
    // moves nothing behind it.
    ClickOn(app, button);
    Settle(app);
    CSw3VehicleBrowser* browser = SW3Interface::FindBrowserFor(u"Fire Dept");
    ASSERT_TRUE(browser && browser->IsOpen());
    MoveTo(app, 0, 300);
    VisVector_cl still = HudPointerCamera();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(app.RunFrame());
    EXPECT_LT(HudPointerMoved(HudPointerCamera(), still), 1.0f) << "over the open browser the view stays";

    // The right edge, where the town lies under the pointer: the view scrolls.
    MoveTo(app, 1023, 420);
    const VisVector_cl before = HudPointerCamera();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(app.RunFrame());
    EXPECT_GT(HudPointerMoved(HudPointerCamera(), before), 50.0f) << "over the world the edge scrolls";
    app.DeInit();
}

} // namespace
