// The command bar on the info bar's layout: which orders it offers for the selection, the
// pick under the pointer, the button states and looks, arming by press and by pointer, the
// selection's checks, and the game's pointer handling and world click through it.

#include "infostestutil.h"

#include "GUI/Sw3GameDisplay.h"
#include "GUI/hud/CSw3Actions.h"
#include "GUI/hud/CSw3Navigator.h"
#include "GUI/hud/CSw3Radar.h"
#include "GUI/hud/CSw3VehicleInfo.h"
#include "GUI/hud/Sw3PauseHooks.h"
#include "Game/actions/EActionWait.h"
#include "Game/commands/ECommandGetEquipment.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/ECommand.h"
#include "Game/state/GameVariables.h"
#include "Game/world/highlightring.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/vcontext.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/enginehelpers.h"
#include "re_dodeziz/variable.h"
#include "ui/cursor/UIMouseCursor.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace {

std::string ActionsTestText(const BLWString& text) {
    return text.ToNarrow().GetText();
}

// An order whose answers the test sets; it records what the dispatch carries out.
class ActionsTestCommand : public ECommand {
public:
    ActionsTestCommand(const char* name, int level) : ECommand(name), mLevel(level) {}
    int GetDefaultOrderLevel() const override { return mLevel; }
    bool IsButtonOnly() const override { return mButtonOnly; }
    bool CheckGroupVisibility(EGenericObject* unit) override { return !mInvisibleFor.count(unit); }
    bool IsAvailableFor(EGenericObject* unit) override { return !mUnavailableFor.count(unit); }
    bool CheckTarget(EGenericObject* unit, Actor* target, int) override {
        return mAccepts ? mAccepts(unit, target) : true;
    }
    bool CheckTargetForCursor(EGenericObject* unit, Actor* target, int part) override {
        ++mCursorChecks;
        return CheckTarget(unit, target, part);
    }
    void Execute(EGenericObject* unit, Actor* target, int part) override {
        mExecuted.push_back({unit ? unit->mID : -1, target ? target->mID : -1, part});
    }

    int mLevel;
    bool mButtonOnly = false;
    std::set<EGenericObject*> mInvisibleFor, mUnavailableFor;
    std::function<bool(EGenericObject*, Actor*)> mAccepts;
    int mCursorChecks = 0;
    struct Run {
        int unit, target, part;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> mExecuted;
};

// The physics scene: the height function h(x, y) in units, met by marching along the ray.
std::function<float(float, float)> g_actionsGround;
bool ActionsTestGroundRay(const VisVector_cl& s, const VisVector_cl& e, int32_t, VisVector_cl& p,
                          VisVector_cl& n, float& d) {
    if (!g_actionsGround) return false;
    auto above = [&](float t) {
        const VisVector_cl q = s + (e - s) * t;
        return q.z * 50.0f - g_actionsGround(q.x * 50.0f, q.y * 50.0f);
    };
    if (above(0.0f) < 0.0f || above(1.0f) > 0.0f) return false;
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 60; ++i) {
        const float mid = 0.5f * (lo + hi);
        (above(mid) > 0.0f ? lo : hi) = mid;
    }
    p = s + (e - s) * hi;
    n = VisVector_cl(0, 0, 1);
    d = (e - s).GetLength() * hi;
    return true;
}

// The info bar's test layout with the command box and its buttons put in (one id can be
// left out).
std::string ActionsLayout(const std::string& without = "") {
    std::string box;
    if (without != "boxCommands")
        box += "<Box id=\"boxCommands\" x=\"4\" y=\"4\" width=\"328\" height=\"48\">";
    auto button = [&](const std::string& id, int size) {
        if (id == without) return;
        const std::string s = std::to_string(size);
        box += "<ToggleButton id=\"" + id + "\" width=\"" + s + "\" height=\"" + s +
               "\"><normal image=\"base:gui/px.dds\"/></ToggleButton>";
    };
    for (int i = 0; i < 50; ++i) button("button" + std::to_string(i), 48);
    for (int i = 0; i < 10; ++i) button("buttonEqu" + std::to_string(i), 28);
    if (without != "boxCommands") box += "</Box>";
    std::string xml = infostest::InfobarLayout();
    const std::string anchor = "<Box id=\"bar\" width=\"383\" height=\"213\">";
    xml.insert(xml.find(anchor) + anchor.size(), box);
    return xml;
}

class ActionsTest : public infostest::InfosTest {
public:
    void SetUp() override {
        InfosTest::SetUp();
        Vision::GetTypeManager().RegisterType(&VisBaseEntity_cl::classVisBaseEntity_cl);
        for (const char* name : {"a", "a_disabled", "a_over", "a_down"})
            Write(std::string("gui/Icons/Commands/") + name + ".dds", uitest::MakeDds(4, 4));
        Write("gui/infobar/infobar.xml", ActionsLayout());
        g_actionsGround = [](float, float) { return 0.0f; };
        SetPhysicsRaycast(&ActionsTestGroundRay);
        // The main view: 1024 x 768, 1000 up, looking 45 degrees down along +x, so the
        // centre pixel meets the flat ground at (1000, 0, 0).
        VisRenderContext_cl* ctx = Vision::Contexts.GetMainRenderContext();
        ctx->SetSize(1024, 768);
        ctx->SetFOV(90, 0);
        ctx->GetCamera()->Set(VisMath_cl::EulerToMatrix(0, 45, 0), VisVector_cl(0, 0, 1000));
        GetConsole()->Clear();
    }
    void TearDown() override {
        SW3Interface::Actions = nullptr;
        if (actions) manager->DestroyElement(actions);
        actions = nullptr;
        SW3Interface::Infos = nullptr;
        SW3Interface::Navigator = nullptr;
        if (navigator) manager->DestroyElement(navigator);
        navigator = nullptr;
        for (VisBaseEntity_cl* e : entities)
            if (Vision::Game.IsEntityAlive(e)) Vision::Game.RemoveEntity(e);
        g_actionsGround = nullptr;
        InfosTest::TearDown();
    }
    // The info bar, a navigator and the bar as the interface builds them, then opened.
    CSw3Actions* BuildBar(bool withNavigator = true) {
        SW3Interface::Infos = Build(true);
        if (withNavigator) {
            navigator = new CSw3Navigator();
            // Attached and shown without its layout: the bar only asks whether it is open.
            navigator->UIElement::AttachTo(manager->GetRoot());
            navigator->Show();
            SW3Interface::Navigator = navigator;
        }
        actions = new CSw3Actions();
        SW3Interface::Actions = actions;
        actions->Open();
        return actions;
    }
    ActionsTestCommand* Command(const char* name, int level, int group = 0) {
        auto* c = new ActionsTestCommand(name, level);
        c->Init();
        c->mGroup = group;
        c->SetIcon(u"base:gui/Icons/Commands/", u"a");
        return c;
    }
    // A controllable unit with the orders (name, enabled), selected when asked.
    EGenericObject* Unit(int32_t id, std::vector<std::pair<const char*, bool>> orders, bool select = true) {
        auto* u = new EGenericObject(kActorObject);
        u->mID = id;
        scene->get()->AddActor(u, false);
        u->SetCommandsEnabled(true);
        for (auto& [name, enabled] : orders) u->AssignCommand(name, enabled);
        if (select) scene->get()->GetSelection()->Append(u);
        return u;
    }
    // A 100-unit box entity owned by the object, centred at the point.
    VisBaseEntity_cl* Body(EGenericObject* owner, const VisVector_cl& at) {
        VisBaseEntity_cl* e = Vision::Game.CreateEntity("VisBaseEntity_cl", at);
        const VisBoundingBox_cl b({-50, -50, -50}, {50, 50, 50});
        e->SetCustomTraceBBox(&b);
        e->SetUserData(static_cast<Actor*>(owner));
        e->SetUserType(kActorObject);
        entities.push_back(e);
        return e;
    }
    std::vector<std::string> Names(const std::vector<ECommand*>& list) {
        std::vector<std::string> out;
        for (ECommand* c : list) out.emplace_back(c->GetName().GetText());
        return out;
    }
    // The command box's top left corner on the screen (UI units).
    void BoxOrigin(float& x, float& y) {
        UITransform box;
        static_cast<UIElement*>(bar->FindById("boxCommands"))->GetScreenTransform(box);
        x = box.x + box.left + box.offsetX;
        y = box.y + box.top + box.offsetY;
    }
    static std::string Image(UIGeneralButton* b, int state) { return Name(b->GetStateLook(state).image); }

    CSw3Actions* actions = nullptr;
    CSw3Navigator* navigator = nullptr;
    std::vector<VisBaseEntity_cl*> entities;
};

TEST_F(ActionsTest, CreateNeedsTheNavigatorAndToleratesMissingElements) {
    SW3Interface::Infos = Build(true);
    auto* lone = new CSw3Actions();
    EXPECT_FALSE(lone->Create());
    manager->DestroyElement(lone);
    manager->DestroyElement(bar);
    bar = nullptr;

    Write("gui/infobar/infobar.xml", ActionsLayout("button7"));
    CSw3Actions* a = BuildBar();
    EXPECT_STREQ(a->GetClassName(), "CSw3Actions");
    EXPECT_TRUE(a->IsAttached());
    EXPECT_EQ(a->GetMode(), CSw3Dialog::kModeNone);
    EXPECT_NE(a->GetButton(6), nullptr);
    EXPECT_EQ(a->GetButton(7), nullptr);
    EXPECT_NE(a->GetButton(49), nullptr);
    for (int i = 0; i < CSw3Actions::kEquipmentButtons; ++i) {
        ASSERT_NE(a->GetEquipmentButton(i), nullptr);
        EXPECT_TRUE(a->GetEquipmentButton(i)->IsHidden());
    }
    EXPECT_FALSE(a->IsEquipmentMode());
    // Nothing offered: every button hidden after Open.
    for (int i = 0; i < CSw3Actions::kButtons; ++i)
        if (a->GetButton(i)) EXPECT_TRUE(a->GetButton(i)->IsHidden()) << i;
    // The missing button and box are skipped everywhere.
    Command("X", -1);
    Unit(1, {{"X", true}});
    EXPECT_EQ(Names(a->UpdateCommands(-1, -1, 0.0f, false)), std::vector<std::string>{"X"});
    a->Hide();
    a->Show();
    a->RefreshButtons(true);
}

TEST_F(ActionsTest, CountingAndOffering) {
    struct Case {
        const char* what;
        std::function<void(ActionsTest&)> arrange;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {"an order only one of two units has is not offered",
         [](ActionsTest& t) {
             t.Unit(1, {{"A", true}, {"X", true}});
             t.Unit(2, {{"A", true}});
         },
         {"A"}},
        {"an order disabled in one unit is not counted there",
         [](ActionsTest& t) {
             t.Unit(1, {{"A", true}, {"X", true}});
             t.Unit(2, {{"A", true}, {"X", false}});
         },
         {"A"}},
        {"a busy unit is left out (its disabled order counts nowhere)",
         [](ActionsTest& t) {
             t.Unit(1, {{"A", true}, {"X", true}});
             EGenericObject* busy = t.Unit(2, {{"A", true}, {"X", false}});
             busy->PushActionWait(kPushAppend, 5.0f)->mInterruptible = false;
         },
         // A stands at 0, unset: as the group's default it moves behind the walked entries.
         {"X", "A"}},
        {"no idle unit: nothing",
         [](ActionsTest& t) {
             EGenericObject* busy = t.Unit(1, {{"A", true}});
             busy->PushActionWait(kPushAppend, 5.0f)->mInterruptible = false;
         },
         {}},
        {"the later first position counts (0 is unset)",
         [](ActionsTest& t) {
             t.Unit(1, {{"X", true}, {"A", true}, {"B", true}, {"C", true}});
             t.Unit(2, {{"A", true}, {"B", true}, {"C", true}, {"X", true}});
         },
         // X at 3 and C at 3: the registry's order (by name) between them.
         {"A", "B", "C", "X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        for (const char* name : {"A", "B", "C", "X", "G"}) Command(name, -1, 0);
        CSw3Actions* a = BuildBar();
        ECommand* armed = ECommandManager::GetInstance()->FindCommand("A");
        a->SetArmedCommand(armed);
        c.arrange(*this);
        EXPECT_EQ(Names(a->UpdateCommands(-1, -1, 0.0f, false)), c.offered);
        EXPECT_EQ(a->GetOfferedCount(), int(c.offered.size()));
        if (c.offered.empty()) {
            EXPECT_EQ(a->GetArmedCommand(), nullptr);
            for (int i = 0; i < CSw3Actions::kButtons; ++i) EXPECT_TRUE(a->GetButton(i)->IsHidden());
        }
    }
}

TEST_F(ActionsTest, GroupDefaultsJoinTheOfferAfterTheWalkedEntries) {
    ActionsTestCommand* g = Command("G", -1, 5);
    Command("A", -1, 0);
    ActionsTestCommand* h = Command("H", -1, 6);
    h->mGroupDefault = true;
    Command("I", -1, 6);
    EGenericObject* u1 = Unit(1, {{"A", true}, {"G", true}, {"H", false}, {"I", true}});
    EGenericObject* u2 = Unit(2, {{"A", true}, {"G", true}, {"H", true}, {"I", true}});
    // Group 5: G passes for both units. Group 6: I is hidden for the second unit, so the
    // flagged H is chosen although it is disabled in the first.
    ActionsTestCommand* i =
        static_cast<ActionsTestCommand*>(ECommandManager::GetInstance()->FindCommand("I"));
    i->mInvisibleFor.insert(u2);
    (void)u1;
    (void)g;
    CSw3Actions* a = BuildBar();
    // A (position 0, unset) takes the next position after the walk; H keeps 2.
    EXPECT_EQ(Names(a->UpdateCommands(-1, -1, 0.0f, false)), (std::vector<std::string>{"G", "H", "I", "A"}));
}

TEST_F(ActionsTest, PickFindsTheObjectOrTheGround) {
    ActionsTestCommand* x = Command("X", 2);
    std::vector<Actor*> seen;
    x->mAccepts = [&](EGenericObject*, Actor* t) {
        seen.push_back(t);
        return true;
    };
    EGenericObject* house = Unit(50, {}, false);
    house->SetCommandsEnabled(false);
    Body(house, VisVector_cl(1000, 0, 0));
    EGenericObject* unit = Unit(1, {{"X", true}});
    CSw3Actions* a = BuildBar();

    // No pick at (-1, -1).
    a->UpdateCommands(-1, -1, 1.0f, false);
    EXPECT_EQ(a->GetTargetObject(), nullptr);
    EXPECT_TRUE(a->GetTargetPosition().IsEqual(VisVector_cl(0, 0, 0, 1), 0));
    // The centre pixel hits the house's box top edge.
    a->UpdateCommands(512, 384, 1.0f, false);
    EXPECT_EQ(a->GetTargetObject(), house);
    EXPECT_EQ(a->GetTargetPart(), 0);
    EXPECT_NEAR(a->GetTargetPosition().z, 50.0f, 0.5f);
    // (-1, 5) still picks: the ray goes to the upper left, above the house.
    a->UpdateCommands(-1, 5, 1.0f, false);
    EXPECT_EQ(a->GetTargetObject(), nullptr);
    EXPECT_NEAR(a->GetTargetPosition().z, 0.0f, 0.5f);
    // Ground raised to 200: the hit lies more than 50 below it.
    g_actionsGround = [](float, float) { return 200.0f; };
    a->UpdateCommands(512, 384, 1.0f, false);
    EXPECT_EQ(a->GetTargetObject(), nullptr);
    EXPECT_NEAR(a->GetTargetPosition().x, 800.0f, 0.5f);
    EXPECT_NEAR(a->GetTargetPosition().z, 200.0f, 0.5f);
    // Target is selection: the first selected unit, part 0, the picked point kept; the
    // order's point is the unit's own place, not the ground behind the command box.
    unit->SetPosition(-300.0f, 40.0f, 0.0f);
    a->UpdateCommands(512, 384, 1.0f, true);
    EXPECT_EQ(a->GetTargetObject(), unit);
    EXPECT_NEAR(a->GetTargetPosition().z, 200.0f, 0.5f);
    EXPECT_EQ(seen.back(), unit);
    EXPECT_TRUE(Game::GetCommandPosition() == VisVector_cl(-300.0f, 40.0f, 0.0f));
    // An order armed there judges the point under the pointer once it is over the world
    // again, not the one it left.
    VisVector_cl judged(0, 0, 0);
    x->mAccepts = [&](EGenericObject*, Actor*) {
        judged = Game::GetCommandPosition();
        return true;
    };
    a->SetArmedCommand(x, true);
    EXPECT_TRUE(a->UpdateArmedTarget(512, 384));
    EXPECT_TRUE(judged == VisVector_cl(800.0f, 0.0f, 200.0f));
    a->SetArmedCommand(nullptr, false);
    // Over the world it is the picked point.
    a->UpdateCommands(512, 384, 1.0f, false);
    EXPECT_TRUE(Game::GetCommandPosition() == VisVector_cl(800.0f, 0.0f, 200.0f));
}

// A hit on one of an object's child models (a house's door) names that child as the part
// the order is aimed at, and the game's pointer target carries it.
TEST_F(ActionsTest, PickOnAChildModelGivesItsIdAsThePart) {
    Command("X", 2);
    EGenericObject* house = Unit(50, {}, false);
    house->SetCommandsEnabled(false);
    house->mChildModels[7].mEntity = Body(house, VisVector_cl(1000, 0, 0));
    Unit(1, {{"X", true}});
    CSw3Actions* a = BuildBar();
    a->UpdateCommands(512, 384, 1.0f, false);
    EXPECT_EQ(a->GetTargetObject(), house);
    EXPECT_EQ(a->GetTargetPart(), 7);
    int part = 0;
    EXPECT_EQ(Sw3GameDisplay::Instance().GetCommandTarget(part), house);
    EXPECT_EQ(part, 7);
    // Off the house: the ground, part 0 again.
    a->UpdateCommands(-1, 5, 1.0f, false);
    EXPECT_EQ(a->GetTargetPart(), 0);
    // The entity is the fixture's to remove.
    house->mChildModels.clear();
}

TEST_F(ActionsTest, StatesByUsableExecutableAndVisible) {
    struct Case {
        const char* what;
        int level;
        bool available, accepts, visible, armOnPress, buttonOnly;
        int group;
        int state;
        bool executable;
    };
    const Case cases[] = {
        {"usable and executable", -1, true, true, true, false, false, 0, CSw3Actions::kExecutable, true},
        {"not usable", -1, false, true, true, false, false, 0, CSw3Actions::kUnavailable, false},
        {"usable, refused target", -1, true, false, true, false, false, 0, CSw3Actions::kAvailable, false},
        {"equipment never executable", -1, true, true, true, false, false, 100, CSw3Actions::kAvailable,
         false},
        {"ignores its target", -1, true, true, true, false, true, 0, CSw3Actions::kAvailable, false},
        {"invisible", -1, true, true, false, false, false, 0, CSw3Actions::kHidden, true},
        {"automatic order: hidden", 1, true, true, true, false, false, 0, CSw3Actions::kHidden, true},
        // A targeted order the unit carries out on itself (the crew leaving its vehicle)
        // has a button, which gives it there.
        {"automatic order on itself: shown", 1, true, true, true, false, false, 0, CSw3Actions::kExecutable,
         true},
        // Unless its group has no place for the unit (no pistol drawn over an extinguisher).
        {"automatic order on itself: shown unless its group is invisible", 1, true, true, false, false, false,
         8, CSw3Actions::kHidden, true},
        // One of no group given only on the unit itself that says it is never a group's still
        // has its button (the command car's fire plane), unlike one that takes other targets
        // (a pick of a place, which its unit itself calls off).
        {"automatic self order of no group on itself: shown though it says it is invisible", 1, true, true,
         false, false, false, 0, CSw3Actions::kExecutable, true},
        {"automatic order of no group on itself: shown only when given on the unit alone", 1, true, true,
         false, false, false, 0, CSw3Actions::kHidden, true},
        {"arm on press on itself", -1, true, false, true, true, false, 0, CSw3Actions::kAvailable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ActionsTestCommand* x = Command("X", c.level, c.group);
        x->mPickOnOwnUnit = c.armOnPress;
        if (std::string(c.what).find("self order") != std::string::npos) x->mTargetFlags = int(0x80000000u);
        x->mButtonOnly = c.buttonOnly;
        EGenericObject* u = Unit(1, {{"X", true}});
        if (!c.available) x->mUnavailableFor.insert(u);
        if (!c.visible) x->mInvisibleFor.insert(u);
        const bool onItself = std::string(c.what).find("on itself: shown") != std::string::npos;
        if (c.level >= 0 && !onItself)
            x->mAccepts = [&](EGenericObject* unit, Actor* target) { return c.accepts && target != unit; };
        else
            x->mAccepts = [&](EGenericObject*, Actor*) { return c.accepts; };
        CSw3Actions* a = BuildBar();
        // The automatic order is seen on a target other than the unit.
        const std::vector<ECommand*> executable = a->UpdateCommands(512, 384, 1.0f, c.level < 0 || onItself);
        EXPECT_EQ(a->GetButtonState(0), c.state);
        EXPECT_EQ(executable.size(), c.executable ? 1u : 0u);
    }
}

TEST_F(ActionsTest, TheAutomaticOrderIsTheFirstOfTheHighestPriority) {
    ActionsTestCommand* move = Command("MoveTo", 1);
    ActionsTestCommand* first = Command("B", 2);
    Command("C", 2);
    Command("D", -1);
    Unit(1, {{"MoveTo", true}, {"B", true}, {"C", true}, {"D", true}});
    CSw3Actions* a = BuildBar();
    s_debug.SetBool(true);
    a->UpdateCommands(512, 384, 1.0f, false);
    s_debug.SetBool(false);
    EXPECT_EQ(a->GetArmedCommand(), first);
    const std::vector<std::string> lines = ConsoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "B: level 1 (pos 1)"), lines.end());
    first->mAccepts = [](EGenericObject*, Actor*) { return false; };
    a->UpdateCommands(512, 384, 1.0f, false);
    EXPECT_STREQ(a->GetArmedCommand()->GetName().GetText(), "C");
    move->mAccepts = first->mAccepts;
    static_cast<ActionsTestCommand*>(ECommandManager::GetInstance()->FindCommand("C"))->mAccepts =
        first->mAccepts;
    a->UpdateCommands(512, 384, 1.0f, false);
    EXPECT_EQ(a->GetArmedCommand(), nullptr);
}

TEST_F(ActionsTest, ButtonsTakeTheOrdersLooksAndStandInARow) {
    // The group's default stands first and so moves last.
    Command("Lead", -1);
    ActionsTestCommand* x = Command("X", -1);
    ActionsTestCommand* y = Command("Y", -1);
    Command("Z", -1);
    // An automatic order for other targets than the unit itself.
    ActionsTestCommand* w = Command("W", 2);
    w->mAccepts = [](EGenericObject* unit, Actor* target) { return target != unit; };
    EGenericObject* u = Unit(1, {{"Lead", true}, {"X", true}, {"Y", true}, {"W", true}, {"Z", true}});
    y->mUnavailableFor.insert(u);
    x->mAccepts = [](EGenericObject*, Actor*) { return true; };
    CSw3Actions* a = BuildBar();
    const std::vector<ECommand*> offered = a->UpdateCommands(512, 384, 0.0f, false);
    ASSERT_EQ(Names(offered), (std::vector<std::string>{"X", "Y", "W", "Z", "Lead"}));
    // X executable: the over icon is its normal picture; Y unavailable: disabled.
    UIGeneralButton* bx = a->GetButton(0);
    EXPECT_EQ(a->GetButtonState(0), CSw3Actions::kExecutable);
    EXPECT_EQ(Image(bx, UISelectable::kNormal), Image(bx, UISelectable::kHighlighted));
    EXPECT_NE(Image(bx, UISelectable::kNormal).find("a_over"), std::string::npos);
    EXPECT_NE(Image(bx, UISelectable::kDisabled).find("a_disabled"), std::string::npos);
    EXPECT_NE(Image(bx, UISelectable::kPressed).find("a_down"), std::string::npos);
    EXPECT_EQ(bx->GetTooltip().ToNarrow(), BLString("X"));
    UIGeneralButton* by = a->GetButton(1);
    EXPECT_EQ(a->GetButtonState(1), CSw3Actions::kUnavailable);
    EXPECT_TRUE(by->IsDisabled());
    EXPECT_FALSE(by->IsHidden());
    EXPECT_NE(Image(by, UISelectable::kNormal).find("a.dds"), std::string::npos);
    // W is an automatic order: hidden and out of the row; Z follows Y.
    EXPECT_TRUE(a->GetButton(2)->IsHidden());
    EXPECT_FLOAT_EQ(bx->GetTransform().offsetX, 10.0f);
    EXPECT_FLOAT_EQ(by->GetTransform().offsetX, 62.0f);
    EXPECT_FLOAT_EQ(a->GetButton(3)->GetTransform().offsetX, 114.0f);
    EXPECT_FLOAT_EQ(a->GetButton(3)->GetTransform().offsetY, 0.0f);
    EXPECT_FLOAT_EQ(a->GetButton(3)->GetTransform().x, 0.0f);
    EXPECT_NE(bx->AsToggleButton()->GetLook(true).image, nullptr);
    // A reset hides everything and marks every state hidden.
    a->RefreshButtons(true);
    for (int i = 0; i < CSw3Actions::kButtons; ++i) {
        EXPECT_TRUE(a->GetButton(i)->IsHidden());
        EXPECT_EQ(a->GetButtonState(i), CSw3Actions::kHidden);
    }
}

// More buttons than the command box holds 52 apart close up, evenly, so that the last one
// still ends inside the box (a firefighter's five equipment orders and the jump pad's).
TEST_F(ActionsTest, ARowLongerThanTheBoxClosesUpToEndInsideIt) {
    std::vector<std::pair<const char*, bool>> orders;
    static const char* const kNames[] = {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"};
    for (const char* name : kNames) {
        Command(name, -1);
        orders.emplace_back(name, true);
    }
    Unit(1, orders);
    CSw3Actions* a = BuildBar();
    ASSERT_EQ(a->UpdateCommands(-1, -1, 0.0f, false).size(), 8u);
    const float box = static_cast<UIElement*>(bar->FindById("boxCommands"))->GetTransform().width;
    ASSERT_FLOAT_EQ(box, 328.0f);
    EXPECT_FLOAT_EQ(a->GetButton(0)->GetTransform().offsetX, 10.0f);
    const float step = a->GetButton(1)->GetTransform().offsetX - a->GetButton(0)->GetTransform().offsetX;
    EXPECT_LT(step, 52.0f);
    for (int i = 1; i < 8; ++i)
        EXPECT_NEAR(a->GetButton(i)->GetTransform().offsetX - a->GetButton(i - 1)->GetTransform().offsetX,
                    step, 0.01f)
            << i;
    EXPECT_NEAR(a->GetButton(7)->GetTransform().offsetX + a->GetButton(7)->GetTransform().width, box, 0.01f);
    // Six fit 52 apart (another unit selected).
    orders.resize(6);
    scene->get()->DeselectAll(false);
    Unit(2, orders);
    a->UpdateCommands(-1, -1, 0.0f, false);
    ASSERT_EQ(a->GetOfferedCount(), 6);
    EXPECT_FLOAT_EQ(a->GetButton(5)->GetTransform().offsetX, 10.0f + 5 * 52.0f);
}

TEST_F(ActionsTest, PressesArmOrRunTheOrder) {
    ActionsTestCommand* get = Command("GetThing", -1);
    ActionsTestCommand* pick = Command("Pick", -1);
    ActionsTestCommand* never = Command("Never", -1);
    never->mTargetFlags = int(0x80000000u);
    Command("Lead", -1);
    EGenericObject* u = Unit(7, {{"Lead", true}, {"GetThing", true}, {"Pick", true}, {"Never", true}});
    pick->mAccepts = [](EGenericObject*, Actor*) { return false; };
    never->mAccepts = pick->mAccepts;
    CSw3Actions* a = BuildBar();
    a->UpdateCommands(-1, -1, 0.0f, false);
    ASSERT_EQ(a->GetOfferedCount(), 4);
    a->BlinkCommand(0);
    a->UpdateCommands(-1, -1, 0.0f, false);
    EXPECT_TRUE(a->GetButton(0)->IsBlinking());

    // Run at once on the unit itself: not armed, the toggled look cleared, blinking off.
    // The last frame saw a house under the pointer; the press is on the bar all the same.
    EGenericObject* house = Unit(50, {}, false);
    house->SetCommandsEnabled(false);
    Body(house, VisVector_cl(1000, 0, 0));
    a->UpdateCommands(512, 384, 0.0f, false);
    ASSERT_TRUE(CommandBarHasPointedObject());
    bool pointedWhileRunning = true;
    get->mAccepts = [&](EGenericObject*, Actor*) {
        pointedWhileRunning = CommandBarHasPointedObject();
        return true;
    };
    a->GetButton(0)->Press(0);
    EXPECT_FALSE(pointedWhileRunning);
    EXPECT_EQ(get->mExecuted, (std::vector<ActionsTestCommand::Run>{{7, 7, 0}}));
    EXPECT_EQ(a->GetArmedCommand(), nullptr);
    EXPECT_FALSE(a->GetButton(0)->AsToggleButton()->IsToggled());
    EXPECT_FALSE(a->GetButton(0)->IsBlinking());
    // Refused: armed and toggled; pressed again: disarmed.
    a->GetButton(1)->Press(1);
    EXPECT_EQ(a->GetArmedCommand(), pick);
    EXPECT_TRUE(a->GetButton(1)->AsToggleButton()->IsToggled());
    a->GetButton(1)->Press(2);
    EXPECT_EQ(a->GetArmedCommand(), nullptr);
    EXPECT_FALSE(a->GetButton(1)->AsToggleButton()->IsToggled());
    // Bit 31: a refused press does not arm.
    a->GetButton(2)->Press(0);
    EXPECT_EQ(a->GetArmedCommand(), nullptr);
    // A release (click) is not a press.
    a->GetButton(1)->Release(0);
    EXPECT_EQ(a->GetArmedCommand(), nullptr);
    (void)u;
}

TEST_F(ActionsTest, APressForSeveralUnitsMakesEachItsOwnTarget) {
    Command("Lead", -1);
    ActionsTestCommand* get = Command("GetThing", -1);
    // The order takes only the unit itself as its target.
    get->mAccepts = [](EGenericObject* u, Actor* t) { return u == t; };
    Unit(1, {{"Lead", true}, {"GetThing", true}});
    Unit(2, {{"Lead", true}, {"GetThing", true}});
    CSw3Actions* a = BuildBar();
    a->UpdateCommands(-1, -1, 0.0f, false);
    ASSERT_EQ(a->GetOffered().front(), get);
    a->GetButton(0)->Press(0);
    EXPECT_EQ(get->mExecuted, (std::vector<ActionsTestCommand::Run>{{1, 1, 0}, {2, 2, 0}}));
    EXPECT_FALSE(a->IsTargetSelection()) << "only for the press";
    EXPECT_EQ(a->GetArmedCommand(), nullptr);
}

TEST_F(ActionsTest, ArmedTargetAndTheSelectionsCheck) {
    ActionsTestCommand* x = Command("X", 2);
    EGenericObject* house = Unit(50, {}, false);
    house->SetCommandsEnabled(false);
    Body(house, VisVector_cl(1000, 0, 0));
    EGenericObject* u1 = Unit(1, {{"X", true}});
    EGenericObject* u2 = Unit(2, {{"X", true}});
    x->mAccepts = [&](EGenericObject*, Actor* t) { return t == house; };
    CSw3Actions* a = BuildBar();

    EXPECT_FALSE(a->UpdateArmedTarget(512, 384)) << "nothing armed";
    a->UpdateCommands(-1, -1, 0.0f, false);
    a->SetArmedCommand(x);
    EXPECT_TRUE(a->UpdateArmedTarget(512, 384));
    EXPECT_EQ(a->GetTargetObject(), house);
    EXPECT_FALSE(a->UpdateArmedTarget(-1, -1)) << "picks even there: open ground";
    EXPECT_EQ(a->GetArmedCommand(), x);

    EXPECT_FALSE(a->CanSelectionExecute(nullptr, house, 0));
    EXPECT_TRUE(a->CanSelectionExecute(x, house, 0));
    EXPECT_TRUE(a->CanSelectionExecute(x, house, 0, true));
    EXPECT_GT(x->mCursorChecks, 0);
    x->mUnavailableFor.insert(u2);
    EXPECT_FALSE(a->CanSelectionExecute(x, house, 0)) << "one unit fails: all do";
    x->mUnavailableFor.clear();
    // A selected target: each unit targets itself.
    x->mAccepts = [](EGenericObject* u, Actor* t) { return u == t; };
    EXPECT_TRUE(a->CanSelectionExecute(x, u2, 0));
    // An uncontrollable game object of the selection as target refuses.
    scene->get()->GetSelection()->Append(house);
    EXPECT_FALSE(a->CanSelectionExecute(x, house, 0));
    scene->get()->GetSelection()->Remove(house);
    // Busy units: none can take it, so the armed order goes (the buttons untouched).
    for (EGenericObject* u : {u1, u2}) u->PushActionWait(kPushAppend, 5.0f)->mInterruptible = false;
    a->UpdateArmedTarget(512, 384);
    EXPECT_EQ(a->GetArmedCommand(), nullptr);
}

TEST_F(ActionsTest, APersonInAVehicleShowsTheVehiclesOrders) {
    Command("Drive", -1);
    Command("Walk", -1);
    EVehicle* car = AddVehicle(VehicleProto(u"car"), 20, 8);
    car->SetCommandsEnabled(true);
    car->AssignCommand("Drive", true);
    EPerson* p = AddPerson(PersonProto(u"p", EPerson::kRoleSquad), 21);
    p->SetCommandsEnabled(true);
    p->AssignCommand("Walk", true);
    scene->get()->GetSelection()->Append(p);
    car->mIsSquadUnit = true;
    p->mInVehicle = 1;
    p->mTakerId = 20;
    CSw3Actions* a = BuildBar();
    EGenericObject* owner = nullptr;
    EXPECT_TRUE(a->ResolveCommandOwner(p, owner));
    EXPECT_EQ(owner, car);
    EScene::Selection* s = scene->get()->GetSelection();
    ASSERT_EQ(s->GetCount(), 1);
    EXPECT_EQ(s->GetHead()->value, car);
    EXPECT_EQ(Names(a->UpdateCommands(-1, -1, 0.0f, false)), std::vector<std::string>{"Drive"});
}

TEST_F(ActionsTest, NamesBlinkingBoxAndReset) {
    ActionsTestCommand* x = Command("Extinguish", -1);
    Command("Other", -1);
    Command("Lead", -1);
    Unit(1, {{"Lead", true}, {"Other", true}, {"Extinguish", true}});
    CSw3Actions* a = BuildBar();
    a->UpdateCommands(-1, -1, 0.0f, false);
    a->ArmCommandByName("EXTINGUISH");
    EXPECT_EQ(a->GetArmedCommand(), x);
    a->ArmCommandByName("nothing");
    EXPECT_EQ(a->GetArmedCommand(), x);
    a->BlinkCommandByName("ExTinGuish");
    EXPECT_EQ(a->GetBlinkingCommand(), 1);
    EXPECT_FALSE(a->GetButton(1)->IsBlinking()) << "from the next update";
    a->UpdateCommands(-1, -1, 0.0f, false);
    EXPECT_TRUE(a->GetButton(1)->IsBlinking());
    a->BlinkCommand(-1);
    a->UpdateCommands(-1, -1, 0.0f, false);
    EXPECT_FALSE(a->GetButton(1)->IsBlinking());
    a->BlinkCommand(40);
    EXPECT_EQ(a->GetBlinkingCommand(), 40) << "an existing button, though not offered";
    a->BlinkEquipment(3);
    EXPECT_EQ(a->GetBlinkingEquipment(), 3);
    a->BlinkEquipment(10);
    EXPECT_EQ(a->GetBlinkingEquipment(), -1);
    a->AllowCommandWhenRestricted(3);
    EXPECT_FALSE(a->GetButton(3)->IsRestrictionExempt()) << "beyond the three offered";
    a->AllowCommandWhenRestricted(2);
    EXPECT_TRUE(a->GetButton(2)->IsRestrictionExempt());

    // The box (4, 4) 328 x 48 in the bar at (320.5, 555): its origin in, origin + size out.
    float x0 = 0.0f, y0 = 0.0f;
    BoxOrigin(x0, y0);
    EXPECT_FLOAT_EQ(x0, 324.5f);
    EXPECT_FLOAT_EQ(y0, 559.0f);
    EXPECT_TRUE(a->IsPointInCommandBox(x0, y0));
    EXPECT_FALSE(a->IsPointInCommandBox(x0 + 328.0f, y0 + 48.0f));
    EXPECT_FALSE(a->IsPointInCommandBox(x0 - 1.0f, y0));
    EXPECT_TRUE(a->IsPointInCommandBox(x0 + 327.0f, y0 + 47.0f));

    // Hidden: an empty list, the armed order kept.
    a->SetArmedCommand(x);
    a->Hide();
    EXPECT_TRUE(a->UpdateCommands(-1, -1, 0.0f, false).empty());
    EXPECT_EQ(a->GetArmedCommand(), x);
    a->Show();
    a->UpdateCommands(-1, -1, 0.0f, false);
    a->SetArmedCommand(x);
    a->Reset();
    EXPECT_EQ(a->GetOfferedCount(), 0);
    EXPECT_EQ(a->GetArmedCommand(), nullptr);
    EXPECT_FALSE(a->GetButton(1)->AsToggleButton()->IsToggled());
}

TEST_F(ActionsTest, BadInputManyOrdersManyUnitsAndTheWindowsEdge) {
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) names.push_back("C" + std::to_string(1000 + i));
    for (const std::string& n : names) Command(n.c_str(), -1);
    // One unit with all 1,000 orders: positions beyond button 49 have no button but count.
    EGenericObject* big = Unit(1, {});
    for (const std::string& n : names) big->AssignCommand(n.c_str(), true);
    CSw3Actions* a = BuildBar();
    EXPECT_EQ(a->UpdateCommands(5000, -3000, 0.0f, false).size(), 1000u);
    EXPECT_FALSE(a->GetButton(49)->IsHidden());
    EXPECT_EQ(a->GetButtonState(49), CSw3Actions::kExecutable);
    // 500 selected units with 30 orders each.
    scene->get()->GetSelection()->Clear();
    for (int id = 2; id < 502; ++id) {
        EGenericObject* u = Unit(id, {});
        for (int i = 0; i < 30; ++i) u->AssignCommand(names[size_t(i)].c_str(), true);
    }
    EXPECT_EQ(a->UpdateCommands(-1, -1, 0.0f, false).size(), 30u);
    // No selection: nothing offered, nothing armed.
    scene->get()->GetSelection()->Clear();
    EXPECT_TRUE(a->UpdateCommands(512, 384, 1.0f, false).empty());
    EXPECT_EQ(a->GetArmedCommand(), nullptr);
}

// The game's pointer handling and world click, through the game display the interface
// installs and the pointer of the fake input layer.
TEST_F(ActionsTest, ThePointerArmsTheAutomaticOrderAndTheClickRunsIt) {
    // The binary installs the interface's display, as the application does.
    ASSERT_EQ(GetGameDisplay(), &Sw3GameDisplay::Instance());
    ActionsTestCommand* move = Command("MoveTo", 1);
    ActionsTestCommand* extinguish = Command("Extinguish", 2);
    ECommandManager::GetInstance()->mMoveTo = move;
    EGenericObject* house = Unit(50, {}, false);
    house->SetCommandsEnabled(false);
    Body(house, VisVector_cl(1000, 0, 0));
    extinguish->mAccepts = [&](EGenericObject*, Actor* t) { return t == house; };
    Unit(1, {{"MoveTo", true}, {"Extinguish", true}});
    BuildBar();
    UIMouseCursor* cursor = manager->GetCursor();
    ASSERT_NE(cursor, nullptr);

    // Over the burning house, which the orders that need a free pointer hear of.
    cursor->SetPosition(512, 384);
    game->FrameStep(0.0f);
    EXPECT_EQ(actions->GetArmedCommand(), extinguish);
    EXPECT_TRUE(CommandBarHasPointedObject());
    EXPECT_TRUE(game->ExecuteArmedCommand(512, 384, false));
    EXPECT_EQ(extinguish->mExecuted, (std::vector<ActionsTestCommand::Run>{{1, 50, 0}}));
    EXPECT_EQ(actions->GetArmedCommand(), nullptr) << "disarmed after it ran";
    // Over open ground (the upper part of the view, beyond the house).
    cursor->SetPosition(512, 200);
    game->FrameStep(0.0f);
    EXPECT_EQ(actions->GetArmedCommand(), move);
    EXPECT_FALSE(CommandBarHasPointedObject());
    EXPECT_TRUE(game->ExecuteArmedCommand(512, 200, false));
    EXPECT_EQ(move->mExecuted, (std::vector<ActionsTestCommand::Run>{{1, -1, 0}}));

    // Over the command box with nothing armed: the units' orders on themselves.
    float x0 = 0.0f, y0 = 0.0f;
    BoxOrigin(x0, y0);
    cursor->SetPosition(int(UIManager::UIToScreenX(x0 + 10)), int(UIManager::UIToScreenY(y0 + 10)));
    game->FrameStep(0.0f);
    EXPECT_EQ(actions->GetTargetObject(), scene->get()->GetSelection()->GetHead()->value);
    EXPECT_FALSE(CommandBarHasPointedObject()) << "a button pressed here finds its own source";
    // Over another part of the bar: the target is cleared.
    cursor->SetPosition(int(UIManager::UIToScreenX(x0 + 10)), int(UIManager::UIToScreenY(y0 + 100)));
    game->FrameStep(0.0f);
    EXPECT_EQ(actions->GetTargetObject(), nullptr);
}

// A targeted order that the pointer never arms on a target because another order of a
// higher level (EnterHouse over UseJumppad) or of the same level further up the list (Lift
// over Heal) applies there gets its button once the pointer met such a target; pressed, it
// waits for the click, which gives it, not the pointer's choice, on the house. A new
// selection forgets it; an order the unit can no longer use hides again.
TEST_F(ActionsTest, AnOrderThePointerPassesOverOnATargetGetsAButtonThatGivesItThere) {
    ASSERT_EQ(GetGameDisplay(), &Sw3GameDisplay::Instance());
    ActionsTestCommand* move = Command("MoveTo", 1);
    ActionsTestCommand* enter = Command("EnterHouse", 3);
    ActionsTestCommand* pad = Command("UseJumppad", 2);
    ActionsTestCommand* lift = Command("Lift", 2);
    ActionsTestCommand* heal = Command("Heal", 2);
    ECommandManager::GetInstance()->mMoveTo = move;
    EGenericObject* house = Unit(50, {}, false);
    house->SetCommandsEnabled(false);
    Body(house, VisVector_cl(1000, 0, 0));
    EGenericObject* other = Unit(60, {}, false);
    other->SetCommandsEnabled(false);
    Body(other, VisVector_cl(1000, 0, 0));
    std::vector<Actor*> houses{house};
    auto onHouse = [&](EGenericObject*, Actor* t) { return std::count(houses.begin(), houses.end(), t) > 0; };
    enter->mAccepts = pad->mAccepts = lift->mAccepts = heal->mAccepts = onHouse;
    move->mAccepts = [](EGenericObject* unit, Actor* t) { return t != unit; };
    EGenericObject* u = Unit(
        1, {{"MoveTo", true}, {"EnterHouse", true}, {"UseJumppad", true}, {"Lift", true}, {"Heal", true}});
    BuildBar();
    auto state = [&](const char* name) { return actions->GetButtonState(actions->FindOfferedCommand(name)); };
    UIMouseCursor* cursor = manager->GetCursor();
    ASSERT_NE(cursor, nullptr);

    // Before the pointer met the house, none of them has a button.
    actions->UpdateCommands(-1, -1, 0.0f, false);
    for (const char* name : {"EnterHouse", "UseJumppad", "Lift", "Heal"})
        EXPECT_EQ(state(name), CSw3Actions::kHidden) << name;
    // Over the house the pointer arms the highest; the others that apply get buttons.
    cursor->SetPosition(512, 384);
    game->FrameStep(0.0f);
    ASSERT_EQ(actions->GetTargetObject(), house);
    EXPECT_EQ(actions->GetArmedCommand(), enter);
    EXPECT_EQ(state("EnterHouse"), CSw3Actions::kHidden) << "the pointer gives it";
    EXPECT_EQ(state("MoveTo"), CSw3Actions::kHidden) << "the ground beside the house takes the move";
    for (const char* name : {"UseJumppad", "Lift", "Heal"}) {
        EXPECT_EQ(state(name), CSw3Actions::kExecutable) << name;
        EXPECT_FALSE(actions->GetButton(actions->FindOfferedCommand(name))->IsHidden()) << name;
    }
    // Off the house (open ground) the buttons stay, shown available.
    cursor->SetPosition(512, 200);
    game->FrameStep(0.0f);
    EXPECT_EQ(actions->GetArmedCommand(), move);
    EXPECT_EQ(state("UseJumppad"), CSw3Actions::kAvailable);
    EXPECT_EQ(state("Heal"), CSw3Actions::kAvailable);

    // Pressed, the order waits for its target; the click on the house gives it there.
    actions->GetButton(actions->FindOfferedCommand("UseJumppad"))->Press(0);
    EXPECT_TRUE(actions->IsArmedByPlayer());
    EXPECT_TRUE(actions->IsArmedCommand("UseJumppad"));
    cursor->SetPosition(512, 384);
    game->FrameStep(0.0f);
    EXPECT_TRUE(actions->IsArmedCommand("UseJumppad")) << "the pointer over the house keeps it";
    EXPECT_TRUE(game->ExecuteArmedCommand(512, 384, false));
    EXPECT_EQ(pad->mExecuted, (std::vector<ActionsTestCommand::Run>{{1, 50, 0}}));
    EXPECT_TRUE(enter->mExecuted.empty());
    // The same for the order of the same level further down.
    actions->GetButton(actions->FindOfferedCommand("Heal"))->Press(0);
    game->FrameStep(0.0f);
    EXPECT_TRUE(game->ExecuteArmedCommand(512, 384, false));
    EXPECT_EQ(heal->mExecuted, (std::vector<ActionsTestCommand::Run>{{1, 50, 0}}));
    EXPECT_TRUE(lift->mExecuted.empty());

    // An order the unit can no longer use hides again.
    pad->mUnavailableFor.insert(u);
    game->FrameStep(0.0f);
    EXPECT_EQ(state("UseJumppad"), CSw3Actions::kHidden);
    pad->mUnavailableFor.clear();
    // Another selection starts afresh.
    scene->get()->DeselectAll(false);
    actions->UpdateCommands(-1, -1, 0.0f, false);
    scene->get()->GetSelection()->Append(u);
    actions->UpdateCommands(-1, -1, 0.0f, false);
    EXPECT_EQ(state("UseJumppad"), CSw3Actions::kHidden);
    EXPECT_EQ(state("Heal"), CSw3Actions::kHidden);
    // So does a reset of the game.
    cursor->SetPosition(512, 384);
    game->FrameStep(0.0f);
    EXPECT_EQ(state("Heal"), CSw3Actions::kExecutable);
    actions->Reset();
    actions->UpdateCommands(-1, -1, 0.0f, false);
    EXPECT_EQ(state("Heal"), CSw3Actions::kHidden);
    // A target where only one of them applies gives no other a button.
    houses = {};
    enter->mAccepts = onHouse;
    pad->mAccepts = [&](EGenericObject*, Actor* t) { return t == house; };
    cursor->SetPosition(512, 384);
    game->FrameStep(0.0f);
    EXPECT_EQ(actions->GetArmedCommand(), pad);
    for (const char* name : {"EnterHouse", "UseJumppad", "Lift", "Heal"})
        EXPECT_EQ(state(name), CSw3Actions::kHidden) << name;
    (void)other;
}

// Ordering vehicles in the vehicle info drops the order the bar held armed, through the
// neighbour the interface installs.
TEST_F(ActionsTest, OrderingVehiclesDropsTheArmedOrder) {
    ActionsTestCommand* move = Command("MoveTo", 1);
    Unit(1, {{"MoveTo", true}});
    BuildBar();
    actions->SetArmedCommand(move, true);
    ASSERT_EQ(actions->GetArmedCommand(), move);
    const auto kept = CSw3VehicleInfo::GetNeighbours();
    sw3::InstallPauseNeighbours();
    ASSERT_TRUE(CSw3VehicleInfo::GetNeighbours().dropArmedCommand);
    CSw3VehicleInfo::GetNeighbours().dropArmedCommand();
    EXPECT_EQ(actions->GetArmedCommand(), nullptr);
    CSw3VehicleInfo::GetNeighbours() = kept;
}

// An order takes the point it was given at: the world click's point under the pointer, or
// the world point the radar hands over (Game::OrderAtPoint), where only an armed move
// command runs for a selection.
TEST_F(ActionsTest, OrdersGoToThePointTheyWereGivenAt) {
    ActionsTestCommand* move = Command("MoveTo", 1);
    ActionsTestCommand* fly = Command("FlyTo", 1);
    ActionsTestCommand* extinguish = Command("Extinguish", 2);
    ECommandManager::GetInstance()->mMoveTo = move;
    std::vector<VisVector_cl> seen;
    auto recordPoint = [&](EGenericObject*, Actor*) {
        seen.push_back(Game::GetCommandPosition());
        return true;
    };
    move->mAccepts = fly->mAccepts = extinguish->mAccepts = recordPoint;
    Unit(1, {{"MoveTo", true}, {"FlyTo", true}, {"Extinguish", true}});
    BuildBar();
    actions->SetArmedCommand(move);
    EXPECT_TRUE(game->ExecuteArmedCommand(512, 200, false));
    const VisVector_cl picked = actions->GetTargetPosition();
    EXPECT_GT(picked.x, 1000.0f) << "beyond the middle of the view";
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.back() == VisVector_cl(picked.x, picked.y, picked.z)) << "the click's ground point";

    struct Case {
        ActionsTestCommand* armed;
        bool selected;
        bool runs;
    };
    const Case cases[] = {{move, true, true},
                          {fly, true, true},
                          {extinguish, true, false},
                          {nullptr, true, false},
                          {move, false, false}};
    for (const Case& c : cases) {
        const int n = int(&c - cases);
        move->mExecuted.clear(), fly->mExecuted.clear(), extinguish->mExecuted.clear();
        seen.clear();
        actions->SetArmedCommand(c.armed);
        EScene::Selection* selection = scene->get()->GetSelection();
        EGenericObject* unit = scene->get()->FindObject(1);
        if (!c.selected) selection->Clear();
        EXPECT_EQ(game->OrderAtPoint(300, 400, 25, 1), c.runs) << n;
        const size_t runs = move->mExecuted.size() + fly->mExecuted.size() + extinguish->mExecuted.size();
        EXPECT_EQ(runs, c.runs ? 1u : 0u) << n;
        if (c.runs) {
            EXPECT_TRUE(Game::GetCommandPosition() == VisVector_cl(300, 400, 25)) << n;
            EXPECT_EQ(actions->GetArmedCommand(), nullptr) << "disarmed after it ran";
        }
        if (!c.selected) selection->Append(unit);
    }
}

// An order the pointer offers over the ground judges the point under the pointer (a
// helicopter's landing there), not where the order before was given: the pointer moved
// over the view without a click arms the order only where its point suits it.
TEST_F(ActionsTest, ThePointersOrderJudgesThePointUnderThePointer) {
    ActionsTestCommand* land = Command("FlyToLanding", 2);
    std::vector<VisVector_cl> seen;
    // A landing place east of the middle of the view only.
    land->mAccepts = [&](EGenericObject*, Actor*) {
        seen.push_back(Game::GetCommandPosition());
        return seen.back().x > 1100.0f;
    };
    Unit(1, {{"FlyToLanding", true}});
    BuildBar();
    UIMouseCursor* cursor = manager->GetCursor();
    ASSERT_NE(cursor, nullptr);
    // A click on the landing place first: the order's point stands there.
    ASSERT_TRUE(game->ExecuteArmedCommand(512, 200, false));
    const struct {
        int y;
        bool armed;
    } cases[] = {{384, false}, {200, true}, {384, false}};
    for (const auto& c : cases) {
        seen.clear();
        cursor->SetPosition(512, c.y);
        game->FrameStep(0.0f);
        EXPECT_EQ(actions->GetArmedCommand() == land, c.armed) << c.y;
        ASSERT_FALSE(seen.empty()) << c.y;
        const VisVector_cl picked = actions->GetTargetPosition();
        EXPECT_TRUE(seen.back() == VisVector_cl(picked.x, picked.y, picked.z)) << c.y;
    }
}

// What the pointer shows of the order under it in the running interface: the order's cursor
// picture, its hint in the info bar's line and a marker above each object it can take on
// around the pointer; a plain spot gives the plain cursor back and empties the hint.
TEST_F(ActionsTest, ThePointerShowsTheOrdersCursorHintAndMarkers) {
    Sw3GameDisplay& display = Sw3GameDisplay::Instance();
    ASSERT_EQ(GetGameDisplay(), &display);
    GetStringTable()->Add(u"ID_HINT_EXT", u"Put out");
    ActionsTestCommand* move = Command("MoveTo", 1);
    move->mCursorFile = BLWString();
    move->mShowText = false;
    ECommandManager::GetInstance()->mMoveTo = move;
    ActionsTestCommand* extinguish = Command("Extinguish", 2, 3);
    extinguish->mCursorFile = BLWString(u"base:gui/Icons/Cursor/cur_extinguish.dds");
    extinguish->mText = BLString("ID_HINT_EXT");
    extinguish->mMarkerSymbol = 7;
    EGenericObject* house = Unit(50, {}, false);
    house->SetCommandsEnabled(false);
    Body(house, VisVector_cl(1000, 0, 0));
    // Beyond the 6000-unit square around the pointer (the objects stand where their
    // bounds' centre is): never marked.
    EGenericObject* far = Unit(51, {}, false);
    far->SetCommandsEnabled(false);
    far->mBoundsCentre = VisVector_cl(1000, 3200, 0);
    extinguish->mAccepts = [&](EGenericObject*, Actor* t) { return t == house || t == far; };
    Unit(1, {{"MoveTo", true}, {"Extinguish", true}});
    BuildBar();
    UIMouseCursor* cursor = manager->GetCursor();
    ASSERT_NE(cursor, nullptr);
    const BLWString plain(UISoftwareCursor::kDefaultImage);

    cursor->SetPosition(512, 384);
    game->FrameStep(0.0f);
    ASSERT_EQ(actions->GetArmedCommand(), extinguish);
    EXPECT_EQ(ActionsTestText(cursor->GetImageName()), "base:gui/Icons/Cursor/cur_extinguish.dds");
    EXPECT_EQ(ActionsTestText(SW3Interface::Infos->GetDetailText()), "ID_HINT_EXT");
    EXPECT_NE(Line().find("Put out"), std::string::npos) << Line();
    ASSERT_NE(house->mHighlightIcon, nullptr);
    EXPECT_EQ(house->mHighlightFrame, 7);
    EXPECT_EQ(house->mHighlightIcon->mFrame, 7);
    EXPECT_EQ(far->mHighlightIcon, nullptr);
    EXPECT_GT(EHighlightRing::sHighlightTime, 0.0f);
    // The ring takes the game's highlight value as its strength once the object places it.
    house->UpdateHighlightIcon();
    EXPECT_TRUE(house->mHighlightIcon->IsShown());
    EXPECT_GT(house->mHighlightIcon->mOpacity, 0.0f);

    // Over open ground the order that stays armed cannot be carried out there: the plain
    // cursor and an empty hint.
    cursor->SetPosition(512, 200);
    game->FrameStep(0.0f);
    EXPECT_EQ(ActionsTestText(cursor->GetImageName()), ActionsTestText(plain));
    EXPECT_EQ(ActionsTestText(SW3Interface::Infos->GetDetailText()), "");
    EXPECT_NE(house->mHighlightIcon, nullptr) << "still within the square around the pointer";

    // Markers switched off: the rings go, and the highlight value with them.
    q4_highlightingicons.SetBool(false);
    game->FrameStep(0.0f);
    q4_highlightingicons.SetBool(true);
    EXPECT_EQ(house->mHighlightIcon, nullptr);
    EXPECT_EQ(house->mHighlightFrame, -1);
    EXPECT_TRUE(display.GetShownMarkers().empty());
    EXPECT_EQ(EHighlightRing::sHighlightTime, 0.0f);

    // A new game's reset takes the rings and the order's cursor away.
    cursor->SetPosition(512, 384);
    game->FrameStep(0.0f);
    ASSERT_NE(house->mHighlightIcon, nullptr);
    display.ResetPanels();
    EXPECT_EQ(house->mHighlightIcon, nullptr);
    EXPECT_TRUE(display.GetShownMarkers().empty());
    EXPECT_EQ(ActionsTestText(cursor->GetImageName()), ActionsTestText(plain));
}

// The scripts' panel functions reach the interface's own panels: hiding and reopening, the
// bar's marked button by index and by name, the lock on calling units in; without the
// panels they do nothing.
TEST_F(ActionsTest, TheScriptsPanelFunctionsReachTheBarAndTheNavigator) {
    Game::HideActionsBar();
    Game::MarkCommandButton(0);
    Game::SetInfosHidden(true);
    EXPECT_FALSE(Game::IsNavigatorOpen());
    Command("MoveTo", 1);
    ActionsTestCommand* extinguishCommand = Command("Extinguish", 2);
    Unit(1, {{"MoveTo", true}, {"Extinguish", true}});
    BuildBar();
    actions->UpdateCommands(0.0f, 0.0f, 1.0f, true);
    ASSERT_EQ(actions->GetOfferedCount(), 2);

    Game::HideActionsBar();
    EXPECT_TRUE(actions->IsHidden());
    Game::ReopenActionsBar();
    EXPECT_FALSE(actions->IsOpen() && actions->IsAnimating()) << "a hidden bar is not reopened";
    Game::ShowActionsBar();
    EXPECT_FALSE(actions->IsHidden());
    Game::SetInfosHidden(true);
    EXPECT_TRUE(SW3Interface::Infos->IsHidden());
    Game::SetInfosHidden(false);
    EXPECT_FALSE(SW3Interface::Infos->IsHidden());
    EXPECT_EQ(Game::IsNavigatorOpen(), navigator->IsOpen());

    Game::MarkCommandButton(1);
    EXPECT_EQ(actions->GetBlinkingCommand(), 1);
    Game::MarkCommandButton(49);
    EXPECT_EQ(actions->GetBlinkingCommand(), 49) << "every button of the row exists";
    Game::MarkCommandButton(-1);
    EXPECT_EQ(actions->GetBlinkingCommand(), -1);
    const auto& offered = actions->GetOffered();
    const int extinguish =
        int(std::find(offered.begin(), offered.end(), extinguishCommand) - offered.begin());
    Game::MarkCommandButtonByName("EXTINGUISH");
    EXPECT_EQ(actions->GetBlinkingCommand(), extinguish);
    Game::MarkCommandButtonByName("nothing");
    EXPECT_EQ(actions->GetBlinkingCommand(), extinguish);
    EXPECT_FALSE(Game::IsEquipmentPageOpen());
    // An equipment button shown puts the "getequipment" button first: the scripts' command
    // indexes and names then mark one slot further, and "getequipment" marks the first.
    ASSERT_NE(actions->GetEquipmentButton(0), nullptr);
    actions->GetEquipmentButton(0)->Show();
    Game::MarkCommandButton(0);
    EXPECT_EQ(actions->GetBlinkingCommand(), 1);
    Game::MarkCommandButtonByName("Extinguish");
    EXPECT_EQ(actions->GetBlinkingCommand(), extinguish + 1);
    Game::MarkCommandButtonByName("GetEquipment");
    EXPECT_EQ(actions->GetBlinkingCommand(), 0);
    Game::MarkCommandButton(-1);
    EXPECT_EQ(actions->GetBlinkingCommand(), -1) << "-1 clears the mark, not slot 0";
    Game::MarkEquipmentButton(0);
    Game::MarkEquipmentButtonByName("GetAxe");
    EXPECT_EQ(actions->GetBlinkingEquipment(), 0) << "no equipment order of that name: the mark stays";
    actions->GetEquipmentButton(0)->Hide();
    Game::MarkCommandButtonByName("getequipment");
    EXPECT_EQ(actions->GetBlinkingCommand(), -1) << "without equipment buttons there is no such slot";
    Game::MarkCommandButton(0);
    EXPECT_EQ(actions->GetBlinkingCommand(), 0);
    // The second state flag goes on only for an offered order's button.
    for (int i : {0, 2}) actions->GetButton(i)->SetButtonFlag(false);
    Game::SetCommandButtonState(0);
    Game::SetCommandButtonState(2);
    Game::SetCommandButtonState(-1);
    EXPECT_TRUE(actions->GetButton(0)->GetButtonFlag());
    EXPECT_FALSE(actions->GetButton(2)->GetButtonFlag()) << "no order behind that button";

    Game::LockUnitOrders();
    EXPECT_TRUE(SW3Interface::AreBasesLocked());
    Game::UnlockUnitOrders();
    EXPECT_FALSE(SW3Interface::AreBasesLocked());
}

// A miss of the armed order in the left-click scheme lets the units go and empties the info
// bar, which then closes on its own.
TEST_F(ActionsTest, AMissInTheLeftClickSchemeEmptiesTheInfoBar) {
    // The bar's own test of the armed order passes; the dispatch's test then refuses.
    ActionsTestCommand* x = Command("X", 2);
    int checks = 0;
    x->mAccepts = [&](EGenericObject*, Actor*) { return ++checks == 1; };
    EGenericObject* unit = Unit(1, {{"X", true}});
    BuildBar();
    CSw3Infos* infos = SW3Interface::Infos;
    infos->SetSelection(unit, true);
    ASSERT_FALSE(infos->IsAutoClosing());
    actions->SetArmedCommand(x);
    q4_leftclicksystem.SetBool(true);
    const bool answer = game->ExecuteArmedCommand(512, 384, false);
    q4_leftclicksystem.SetBool(false);
    EXPECT_TRUE(answer);
    EXPECT_EQ(actions->GetArmedCommand(), nullptr);
    EXPECT_EQ(scene->get()->GetSelection()->GetHead(), nullptr);
    EXPECT_TRUE(infos->IsAutoClosing());
}

// Over the open radar with nothing armed the bar offers the orders without a pick; with an
// order armed the pointer there does nothing to it. Below the panel, where its dialog's
// rectangle still reaches down the screen but the world shows, the pointer picks the world.
TEST_F(ActionsTest, OverTheOpenRadarTheBarOffersWithoutAPick) {
    auto shipped = [](const char* relative) {
        std::ifstream in(std::string(Q4_SOURCE_MEDIA) + "/../media-src/" + relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const std::string layout = shipped("gui/radar/radar.xml");
    ASSERT_FALSE(layout.empty());
    Write("gui/radar/radar.xml", layout);
    Write("gui/ui_standard/styles.xml", shipped("gui/ui_standard/styles.xml"));
    for (size_t at = layout.find("\"base:"); at != std::string::npos; at = layout.find("\"base:", at + 1)) {
        const std::string name = layout.substr(at + 6, layout.find('"', at + 1) - at - 6);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0)
            Write(name, uitest::MakeDds(4, 4));
    }
    // The order needs a target object.
    ActionsTestCommand* x = Command("X", 2);
    x->mAccepts = [](EGenericObject*, Actor* t) { return t != nullptr; };
    Unit(1, {{"X", true}});
    BuildBar();
    auto* radar = new CSw3Radar();
    SW3Interface::Radar = radar;
    radar->Open();
    ASSERT_TRUE(radar->IsOpen());
    float dx = 0, dy = 0, dw = 0, dh = 0;
    {
        UITransform t;
        radar->GetScreenTransform(t);
        t.GetScreenRect(dx, dy, dw, dh);
    }
    auto* box = dynamic_cast<UIElement*>(radar->FindById("radarbox"));
    ASSERT_NE(box, nullptr);
    UITransform t;
    box->GetScreenTransform(t);
    float rx = 0, ry = 0, rw = 0, rh = 0;
    t.GetScreenRect(rx, ry, rw, rh);
    ASSERT_GT(dy + dh, ry + rh + 100.0f) << "the dialog reaches below its panel";
    manager->GetCursor()->SetPosition(int(rx + rw / 2), int(ry + rh / 2));
    game->FrameStep(0.0f);
    EXPECT_EQ(actions->GetOfferedCount(), 1);
    EXPECT_EQ(actions->GetArmedCommand(), nullptr) << "no target, nothing executable";
    EXPECT_TRUE(actions->GetTargetPosition().IsEqual(VisVector_cl(0, 0, 0, 1), 0));
    // Below the panel the object on the ground there is the pointer's target.
    const float bx = rx + rw / 2, by = (ry + rh + dy + dh) / 2;
    VisVector_cl ground;
    ASSERT_TRUE(PickGroundPoint(bx, by, ground));
    EGenericObject* below = Unit(50, {}, false);
    below->SetCommandsEnabled(false);
    Body(below, ground);
    manager->GetCursor()->SetPosition(int(bx), int(by));
    game->FrameStep(0.0f);
    EXPECT_EQ(actions->GetTargetObject(), below) << "at " << bx << " " << by;
    EXPECT_EQ(actions->GetArmedCommand(), x);
    // Armed: over the radar the bar is left alone but the target goes.
    manager->GetCursor()->SetPosition(int(rx + rw / 2), int(ry + rh / 2));
    actions->SetArmedCommand(x);
    game->FrameStep(0.0f);
    EXPECT_EQ(actions->GetArmedCommand(), x);
    EXPECT_EQ(actions->GetTargetObject(), nullptr);
    SW3Interface::Radar = nullptr;
    manager->DestroyElement(radar);
}

} // namespace

namespace {

// The scripts select an order as its button's press does: run at once when the unit can,
// armed otherwise (and disarmed by a second selection); the selected test asks the armed
// order's name in any case, and a name the bar does not offer changes nothing.
TEST_F(ActionsTest, TheScriptsSelectAnOrderAsItsButtonDoes) {
    ActionsTestCommand* get = Command("GetThing", -1);
    ActionsTestCommand* pick = Command("Pick", -1);
    Unit(7, {{"GetThing", true}, {"Pick", true}});
    pick->mAccepts = [](EGenericObject*, Actor*) { return false; };
    EXPECT_FALSE(Game::IsCommandSelected("Pick")) << "no bar";
    Game::SelectCommand("Pick");
    CSw3Actions* a = BuildBar();
    a->UpdateCommands(-1, -1, 0.0f, false);
    ASSERT_EQ(a->GetOfferedCount(), 2);
    const int pickIndex = a->GetOffered()[0] == pick ? 0 : 1;

    Game::SelectCommand("GETTHING");
    EXPECT_EQ(get->mExecuted, (std::vector<ActionsTestCommand::Run>{{7, 7, 0}}));
    EXPECT_FALSE(Game::IsCommandSelected("GetThing")) << "it ran, nothing waits";
    Game::SelectCommand("pick");
    EXPECT_EQ(a->GetArmedCommand(), pick);
    EXPECT_TRUE(Game::IsCommandSelected("PICK"));
    EXPECT_FALSE(Game::IsCommandSelected("GetThing"));
    EXPECT_FALSE(Game::IsCommandSelected(nullptr));
    EXPECT_TRUE(a->GetButton(pickIndex)->AsToggleButton()->IsToggled());
    Game::SelectCommand("Nothing");
    Game::SelectCommand(nullptr);
    EXPECT_EQ(a->GetArmedCommand(), pick);
    Game::SelectCommand("Pick");
    EXPECT_EQ(a->GetArmedCommand(), nullptr) << "a second press disarms";
    EXPECT_FALSE(a->GetButton(pickIndex)->AsToggleButton()->IsToggled());
}

} // namespace
