// The game's input actions: their default keys, the Escape route through the menus, the
// scroll wheel reaching the element under the pointer, the right click dropping orders
// that wait for a target, and the route finder's debug key.

#include "Game/state/Game.h"

#include "GUI/guitestutil.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/mission/EOrderStack.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/state/GameVariables.h"
#include "re_dodeziz/variable.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/input/InputManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

// A full-screen container that writes down the scroll events it is offered.
class ScrollListener : public UIContainer {
public:
    bool OnEvent(UIEvent* event) override {
        if (auto* scroll = dynamic_cast<UIScrollEvent*>(event)) {
            const UIElement* element = scroll->GetElement();
            g_events.push_back(std::to_string(event->GetType()) + "@" +
                               (element ? element->GetId().GetText() : "none") + "x" +
                               std::to_string(scroll->GetAmount()).substr(0, 3));
        }
        return UIContainer::OnEvent(event);
    }
};

class GameInputTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        g_events.clear();
        Game::ResetInputActionsForTest();
        input = InputManager::GetInstance();
        ASSERT_NE(input, nullptr);
        // The UI manager made its context current: bindings of "ui" are the ones in force.
        ASSERT_STREQ(input->GetCurrentContext().GetText(), "ui");
    }
    void TearDown() override {
        MenuEscape::ClearScreens();
        Game::ResetInputActionsForTest();
        GuiTest::TearDown();
    }
    void Send(const char* control, float value) {
        InputControl* c = input->FindControl(control);
        ASSERT_NE(c, nullptr) << control;
        input->DispatchControl(c, value);
    }
    std::string BoundAction(const char* control) {
        ControlBinding* b = input->GetBinding(input->FindControl(control), BLString("ui"));
        return b ? b->action.GetText() : "";
    }
    InputManager* input = nullptr;
};

TEST_F(GameInputTest, DefaultKeysGoToTheirActionsInTheUIContext) {
    Game::RegisterInputActions();
    EXPECT_TRUE(Game::AreInputActionsRegistered());
    const struct {
        const char* control;
        const char* action;
    } cases[] = {
        {"Mouse0.Button0", "LeftClick"},      {"Mouse0.Button1", "RightClick"},
        {"Mouse0.Z0+", "ScrollUp"},           {"Mouse0.Z0-", "ScrollDown"},
        {"Keyboard0.Escape", "SwitchMenu"},   {"Keyboard0.Return", "CenterCamZ"},
        {"Keyboard0.Enter", "CenterCamZ"},    {"Keyboard0.Space", "EnableHighlightingIcons"},
        {"Keyboard0.Tab", "NextControl"},     {"Keyboard0.Down", "NextControl"},
        {"Keyboard0.Up", "PrevControl"},      {"Keyboard0.F1", "SwitchBaseFireDept"},
        {"Keyboard0.F2", "SwitchBasePolice"}, {"Keyboard0.F3", "SwitchBaseAmbulance"},
        {"Keyboard0.F4", "SwitchBaseTHW"},    {"Keyboard0.F9", "RouteFinderDebug"},
        {"Keyboard0.O", "SwitchObjectives"},  {"Keyboard0.T", "Chat"},
    };
    for (const auto& c : cases) EXPECT_EQ(BoundAction(c.control), c.action) << c.control;
    // The speed actions exist for the player to bind; the number keys reach them hard.
    for (const char* action : {"SpeedOne", "SpeedTwo", "SpeedThree"}) EXPECT_TRUE(input->HasAction(action));
}

TEST_F(GameInputTest, AKeyThePlayerBoundStaysAndTheDefaultIsNotAdded) {
    Game::RegisterInputActions();
    input->UnbindAll();
    ASSERT_TRUE(input->Bind("Keyboard0.F12", "ui.SwitchMenu"));
    // A second registration (a mission launch) brings no default keys back.
    Game::RegisterInputActions();
    EXPECT_EQ(BoundAction("Keyboard0.F12"), "SwitchMenu");
    EXPECT_EQ(BoundAction("Keyboard0.Escape"), "");
    EXPECT_EQ(BoundAction("Keyboard0.Space"), "");
    // On a fresh start an action bound already keeps only its own key.
    Game::ResetInputActionsForTest();
    Game::RegisterInputActions();
    EXPECT_EQ(BoundAction("Keyboard0.Escape"), "");
    EXPECT_EQ(BoundAction("Keyboard0.Space"), "EnableHighlightingIcons");
}

TEST_F(GameInputTest, EscapeOnPressGoesToTheFirstOpenMenu) {
    Game::RegisterInputActions();
    int optionsBacks = 0, modsBacks = 0;
    // The modifications open in front of the settings: they are asked first.
    bool modsOpen = true;
    MenuEscape::SetScreen(MenuEscape::kOptions, {[] { return true; }, [&] { ++optionsBacks; }});
    MenuEscape::SetScreen(MenuEscape::kMods, {[&] { return modsOpen; }, [&] { ++modsBacks; }});
    Send("Keyboard0.Escape", 1.0f);
    Send("Keyboard0.Escape", 0.5f);
    Send("Keyboard0.Escape", 0.5f);
    Send("Keyboard0.Escape", -1.0f);
    EXPECT_EQ(modsBacks, 1) << "once, on the press; a held key's repeats go back no further";
    EXPECT_EQ(optionsBacks, 0);
    modsOpen = false;
    Send("Keyboard0.Escape", 1.0f);
    EXPECT_EQ(modsBacks, 1);
    EXPECT_EQ(optionsBacks, 1);
}

TEST_F(GameInputTest, TheWheelScrollsTheElementUnderThePointer) {
    Game::RegisterInputActions();
    auto* listener = new ScrollListener();
    listener->SetId("listener");
    listener->SetRect(0, 0, 1024, 768);
    manager->AddRootElement(listener);
    auto* box = new UIContainer();
    box->SetId("box");
    box->SetRect(0, 0, 200, 100);
    box->GetTransform().SetPosition(100, 100);
    listener->AppendChild(box);
    // A line of text takes no clicks, yet it is what the wheel turns over.
    auto* line = new UIContainer();
    line->SetId("line");
    line->SetRect(0, 0, 200, 20);
    line->GetTransform().SetPosition(0, 40);
    line->DisablePicking();
    box->AppendChild(line);

    manager->GetCursor()->SetPosition(150, 150);
    Send("Mouse0.Z0+", 0.5f);
    Send("Mouse0.Z0-", 1.0f);
    manager->GetCursor()->SetPosition(150, 110);
    Send("Mouse0.Z0+", 1.0f);
    manager->GetCursor()->SetPosition(600, 600);
    Send("Mouse0.Z0-", 1.0f);
    // The wheel's way back to rest is no scroll.
    Send("Mouse0.Z0+", -1.0f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"1000@linex0.5", "1001@linex1.0", "1000@boxx1.0",
                                                  "1001@listenerx1.0"}));
    manager->DestroyElement(listener);
}

TEST_F(GameInputTest, ARightClickDropsOrdersWaitingForTheirTarget) {
    Game::RegisterInputActions();
    Game game;
    EOrder order;
    order.mPrototype = BLWString(u"truck");
    game.GetOrderStack().PushAwaitingTarget(order);
    game.SetTargetWanted(true);
    manager->RestrictToBlinkingButtons();

    Send("Mouse0.Button1", -1.0f);
    EXPECT_TRUE(game.IsWaitingForTarget()) << "a release alone changes nothing";
    Send("Mouse0.Button1", 1.0f);
    EXPECT_FALSE(game.IsWaitingForTarget());
    EXPECT_TRUE(game.GetOrderStack().GetAwaiting().empty());
    EXPECT_FALSE(manager->IsRestricted());

    // Nothing waiting: the pointer restriction of a tutorial step stays.
    manager->RestrictToBlinkingButtons();
    Send("Mouse0.Button1", 1.0f);
    EXPECT_TRUE(manager->IsRestricted());
    manager->ClearRestriction();
}

TEST_F(GameInputTest, TheDebugKeyStepsTheRouteFinderDrawing) {
    Game::RegisterInputActions();
    q4_rf_debug.SetInt(0);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        Send("Keyboard0.F9", 1.0f);
        Send("Keyboard0.F9", -1.0f);
        seen.push_back(q4_rf_debug.GetInt());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    q4_rf_debug.SetInt(0);
}

TEST_F(GameInputTest, TheNumberKeysAreHardKeysTheEditorGivesBack) {
    Game::BindSpeedKeys();
    for (const char* key : {"Keyboard0.1", "Keyboard0.2", "Keyboard0.3"})
        EXPECT_NE(input->FindControl(key)->GetHardCallback(), NoInputAction) << key;
    // Without a mission a number key changes no speed.
    const float before = GetGameSpeed();
    input->FindControl("Keyboard0.3")->GetHardCallback()(1.0f);
    EXPECT_EQ(GetGameSpeed(), before);
    Game::UnbindSpeedKeys();
    for (const char* key : {"Keyboard0.1", "Keyboard0.2", "Keyboard0.3"})
        EXPECT_EQ(input->FindControl(key)->GetHardCallback(), NoInputAction) << key;
}

} // namespace
