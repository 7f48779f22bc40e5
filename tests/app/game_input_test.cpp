// The game's input actions: their default keys, the Escape route through the menus, the
// scroll wheel reaching the element under the pointer, the right click dropping orders
// that wait for a target, the left click selecting the player's units in the world or
// giving waiting orders their target, and the route finder's debug key.

#include "Game/state/Game.h"

#include "GUI/guitestutil.h"
#include "GUI/ingame/CSw3MainMenuInGame.h"
#include "GUI/menus/MenuEscape.h"
#include "Game/freeplay/EOrderStack.h"
#include "Game/mission/EMission.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/state/GameVariables.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"
#include "tests/Game/scene/scenefixture.h"
#include "ui/core/UIElement.h"
#include "ui/core/UIEvent.h"
#include "ui/core/UIManager.h"
#include "ui/cursor/UIMouseCursor.h"
#include "ui/input/InputManager.h"

#include <gtest/gtest.h>

#include <functional>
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

// The flat ground at z = 0 for the pick's physics ray (metres in and out).
bool GameInputTestGroundRay(const VisVector_cl& s, const VisVector_cl& e, int32_t, VisVector_cl& p,
                            VisVector_cl& n, float& d) {
    if (s.z < 0.0f || e.z > 0.0f || s.z == e.z) return false;
    const float t = s.z / (s.z - e.z);
    p = s + (e - s) * t;
    n = VisVector_cl(0, 0, 1);
    d = (e - s).GetLength() * t;
    return true;
}

// 1000 up, looking 45 degrees down along +x: the centre pixel meets the ground at
// (1000, 0, 0), passing (900, 0, 100) on its way.
void GameInputTestLookDownAlongX() {
    VisRenderContext_cl* view = Vision::Contexts.GetMainRenderContext();
    view->SetSize(1024, 768);
    view->SetFOV(90, 0);
    view->GetCamera()->Set(VisMath_cl::EulerToMatrix(0, 45, 0), VisVector_cl(0, 0, 1000));
}

// A unit of the player on the ground at (x, y), picked by its bounding sphere alone.
EGenericObject* GameInputTestAddUnit(EScene& scene, EGenericObject* object, float x, float y,
                                     float radius = 10) {
    scene.AddActor(object, false);
    if (object->mEntity && Vision::Game.IsEntityAlive(object->mEntity)) {
        object->mEntity->SetUserData(nullptr);
        Vision::Game.RemoveEntity(object->mEntity);
    }
    object->mEntity = nullptr;
    object->mPosition = VisVector_cl(x, y, 0);
    object->SetBoundingSphere(object->mPosition, radius, radius, 2 * radius);
    object->mIsSquadUnit = true;
    return object;
}

// A left click on the world selects the unit of the player under the pointer: the one
// the pick ray meets, else the nearest within a short reach of the ground point; a
// click beside every unit empties the selection.
TEST_F(GameInputTest, ALeftClickSelectsThePlayersUnitUnderThePointer) {
    Game::RegisterInputActions();
    if (!Vision::GetTypeManager().FindType("VisBaseEntity_cl"))
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
    scenetest::ScopedScene scene;
    Game game;
    SetPhysicsRaycast(&GameInputTestGroundRay);
    GameInputTestLookDownAlongX();
    const int player = game.GetCurrentPlayerIndex();
    // Persons 20 across, the truck 100.
    auto add = [&](EGenericObject* object, float x, float y, float radius = 10) {
        return GameInputTestAddUnit(*scene.get(), object, x, y, radius);
    };
    std::vector<VisBaseEntity_cl*> bodies;
    // A body of 100 units about a point, owned by the object, for the pick ray to meet.
    auto body = [&](EGenericObject* owner, const VisVector_cl& at) {
        VisBaseEntity_cl* e = Vision::Game.CreateEntity("VisBaseEntity_cl", at);
        const VisBoundingBox_cl box({-50, -50, -50}, {50, 50, 50});
        e->SetCustomTraceBBox(&box);
        e->SetUserData(static_cast<Actor*>(owner));
        e->SetUserType(owner->GetType());
        bodies.push_back(e);
    };
    EGenericObject* near = add(new EPerson(), 1030, 20);
    EGenericObject* far = add(new EPerson(), 1000, 300);
    EGenericObject* civilian = add(new EPerson(), 990, -10);
    civilian->mIsSquadUnit = false;
    EGenericObject* hidden = add(new EPerson(), 1010, 0);
    hidden->mHidden = true;
    // The truck stands far before the ground point (300 less its radius), its body in the
    // ray.
    EGenericObject* truck = add(new EVehicle(), 700, 0, 50);
    auto selected = [&] {
        std::vector<EGenericObject*> out;
        EScene::Selection* selection = scene->GetPlayerSelection(player);
        for (auto* n = selection ? selection->GetHead() : nullptr; n; n = n->next) out.push_back(n->value);
        return out;
    };
    auto click = [&](float x, float y) {
        manager->GetCursor()->SetPosition(x, y);
        Send("Mouse0.Button0", 1.0f);
        Send("Mouse0.Button0", -1.0f);
    };

    // On the ground beside the person: the person; the civilian and the hidden one
    // nearer to the point are no units of the player.
    click(512, 384);
    EXPECT_EQ(selected(), std::vector<EGenericObject*>{near});
    // The upper left of the view meets the ground far from everyone: the selection empties.
    click(5, 5);
    EXPECT_TRUE(selected().empty());
    // The truck's body in the ray comes before any ground point.
    body(truck, VisVector_cl(880, 0, 50));
    click(512, 384);
    EXPECT_EQ(selected(), std::vector<EGenericObject*>{truck});
    // With `add` a unit joins the selection, and a selected one leaves it.
    for (VisBaseEntity_cl* e : bodies) Vision::Game.RemoveEntity(e);
    bodies.clear();
    EXPECT_TRUE(game.SelectAtScreenPoint(512, 384, true));
    EXPECT_EQ(selected(), (std::vector<EGenericObject*>{truck, near}));
    EXPECT_FALSE(game.SelectAtScreenPoint(512, 384, true));
    EXPECT_EQ(selected(), std::vector<EGenericObject*>{truck});
    // In a shared game another player's unit does not answer the click.
    game.SetSessionType(session::Host);
    const int host = game.GetCurrentPlayerIndex();
    near->mOwnerPlayer = host + 1;
    EXPECT_EQ(game.FindUnitAtScreenPoint(512, 384), nullptr);
    near->mOwnerPlayer = host;
    EXPECT_EQ(game.FindUnitAtScreenPoint(512, 384), near);
    game.SetSessionType(session::SinglePlayer);
    (void)far;
    SetPhysicsRaycast(nullptr);
}

// The in-game menu opens with the reset of the game's mouse state: a left press held
// while the menu came does nothing at its release; without the reset the release is the
// click that selects the unit, or the box beside it that empties the selection.
TEST_F(GameInputTest, APressHeldWhileTheMenuOpensSelectsNothingAtItsRelease) {
    Game::RegisterInputActions();
    scenetest::ScopedScene scene;
    Game game;
    SetPhysicsRaycast(&GameInputTestGroundRay);
    GameInputTestLookDownAlongX();
    // A unit of the player where the centre pixel meets the ground.
    EGenericObject* unit = GameInputTestAddUnit(*scene.get(), new EPerson(), 1000, 0);
    EScene::Selection* selection = scene->GetPlayerSelection(game.GetCurrentPlayerIndex());
    const struct {
        const char* what;
        float pressX, pressY, releaseX, releaseY;
        bool menuOpens;
        bool selectedBefore, selectedAfter;
    } cases[] = {
        {"a click", 512, 384, 512, 384, false, false, true},
        {"a click held over the menu's opening", 512, 384, 512, 384, true, false, false},
        {"a box beside the unit", 5, 5, 100, 100, false, true, false},
        {"a box held over the menu's opening", 5, 5, 100, 100, true, true, true},
    };
    for (const auto& c : cases) {
        scene->DeselectAllForPlayer(game.GetCurrentPlayerIndex(), false);
        if (c.selectedBefore) ASSERT_TRUE(game.SelectAtScreenPoint(512, 384, false)) << c.what;
        manager->GetCursor()->SetPosition(c.pressX, c.pressY);
        Send("Mouse0.Button0", 1.0f);
        if (c.menuOpens) {
            const auto& reset = CSw3MainMenuInGame::GetNeighbours().resetMouseState;
            ASSERT_TRUE(reset) << "the menu has the game's reset";
            reset();
        }
        manager->GetCursor()->SetPosition(c.releaseX, c.releaseY);
        Send("Mouse0.Button0", -1.0f);
        const bool selected = selection && selection->GetHead() && selection->GetHead()->value == unit;
        EXPECT_EQ(selected, c.selectedAfter) << c.what;
    }
    SetPhysicsRaycast(nullptr);
}

// A plain element that takes the pointer over its rectangle.
class GameInputPad : public UIElement {
public:
    int Render(const UITransform&, int drawOrder) override { return drawOrder; }
};

// Answers the placement question with `allow` and writes down the points asked about.
class GameInputTargetMission : public EMission {
public:
    bool MayUsePosition(const VisVector_cl& ground) override {
        asked.push_back(ground);
        return allow;
    }
    bool allow = true;
    std::vector<VisVector_cl> asked;
};

// A vehicle order that waits for its target takes the ground point of the next left click
// on the world, and that click selects nothing; a refused point or a pixel above the
// horizon keeps the order waiting for another click.
TEST_F(GameInputTest, ALeftClickGivesWaitingOrdersTheGroundPointAsTarget) {
    Game::RegisterInputActions();
    scenetest::ScopedScene scene;
    Game game;
    GameInputTargetMission mission;
    SetPhysicsRaycast(&GameInputTestGroundRay);
    ParticleManager::DestroyInstance();
    GameInputTestLookDownAlongX();
    // A unit of the player stands on the clicked point: a plain click would select it.
    EGenericObject* person = GameInputTestAddUnit(*scene.get(), new EPerson(), 1000, 0);
    EOrder order;
    order.mPrototype = BLWString(u"truck");
    game.GetOrderStack().PushAwaitingTarget(order);
    ASSERT_TRUE(game.IsWaitingForTarget());
    auto click = [&](float x, float y) {
        manager->GetCursor()->SetPosition(x, y);
        Send("Mouse0.Button0", 1.0f);
        Send("Mouse0.Button0", -1.0f);
    };
    EScene::Selection* selection = scene->GetPlayerSelection(game.GetCurrentPlayerIndex());

    // Looking level, the upper edge is above the horizon: no ground, nothing asked, still
    // waiting.
    VisRenderContext_cl* view = Vision::Contexts.GetMainRenderContext();
    view->GetCamera()->Set(VisMath_cl::EulerToMatrix(0, 0, 0), VisVector_cl(0, 0, 1000));
    click(512, 0);
    view->GetCamera()->Set(VisMath_cl::EulerToMatrix(0, 45, 0), VisVector_cl(0, 0, 1000));
    EXPECT_TRUE(mission.asked.empty());
    EXPECT_TRUE(game.IsWaitingForTarget());
    // The mission refuses the place: the order waits on.
    mission.allow = false;
    click(512, 384);
    ASSERT_EQ(mission.asked.size(), 1u);
    EXPECT_NEAR(mission.asked[0].x, 1000.0f, 1.0f);
    EXPECT_NEAR(mission.asked[0].y, 0.0f, 1.0f);
    EXPECT_TRUE(game.IsWaitingForTarget());
    EXPECT_EQ(game.GetOrderStack().GetAwaiting().size(), 1u);
    // A closed panel whose frame (and a sheet of styles in it) still spans the screen lets
    // the click through; its one control that takes the pointer keeps it from the world.
    mission.allow = true;
    auto* frame = new UIContainer();
    frame->SetRect(0, 0, 1024, 768);
    manager->AddRootElement(frame);
    auto* sheet = new UIContainer();
    sheet->SetRect(0, 0, 1024, 768);
    frame->AppendChild(sheet);
    auto* pad = new GameInputPad();
    pad->SetRect(0, 0, 50, 50);
    frame->AppendChild(pad);
    click(25, 25);
    EXPECT_EQ(mission.asked.size(), 1u) << "the control took the click";
    EXPECT_TRUE(game.IsWaitingForTarget());
    // Accepted: the order leaves the waiting list, no unit was selected, and the dispatch
    // marker stands over the point (a refused click made none).
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), 0);
    click(512, 384);
    EXPECT_EQ(mission.asked.size(), 2u);
    EXPECT_FALSE(game.IsWaitingForTarget());
    EXPECT_TRUE(game.GetOrderStack().GetAwaiting().empty());
    EXPECT_TRUE(!selection || !selection->GetHead());
    EXPECT_EQ(ParticleManager::Instance().GetEffectCount(), 1);
    // Nothing waits any more: the next click selects again.
    click(512, 384);
    selection = scene->GetPlayerSelection(game.GetCurrentPlayerIndex());
    ASSERT_TRUE(selection && selection->GetHead());
    EXPECT_EQ(selection->GetHead()->value, person);
    manager->DestroyElement(frame);
    SetPhysicsRaycast(nullptr);
    ParticleManager::DestroyInstance();
}

} // namespace
