// The click on the world and the pointer over it: the armed command and its three cases,
// the choice among the implicit commands, the bar's pre-check and target-is-selection in
// the dispatch, the move marker, the cursor look and the target markers.

#include "commandtestutil.h"

#include "Game/facade/GameObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameVariables.h"

#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace commandtest;

// Checks what a click or a moving pointer makes of the current command, by comparing a log of
// calls in their exact order. The recording command and the scripted command bar write to one log
// through this global pointer, so picking, pre-check, execution and disarming appear in sequence.
// SetUp points it at the fixture's log and makes the bar the game's display; TearDown undoes both
// and resets the two global options. Tests set the bar's answers, call the game's click or hover
// function and compare the log, the cursor or the markers.
std::vector<std::string>* g_commandClickLog = nullptr;

// Without a log the note is dropped, so a command or bar may be called outside a test's run.
void CommandClickNote(const std::string& line) {
    if (g_commandClickLog) g_commandClickLog->push_back(line);
}

class CommandClickCommand : public ECommand {
public:
    explicit CommandClickCommand(const char* name, int priority = 0) : ECommand(name) {
        mPriority = priority;
        // All bits set, so the type of the target refuses nothing and refuseTargets alone decides.
        // Tests that need a type filter set their own value.
        mTargetTypes = -1;
    }
    std::set<int> refuseTargets; // targets the command's own test refuses

protected:
    // An order on the ground has no valid target and is accepted; ids are looked up only for a
    // real object.
    bool AcceptsTarget(GameObject&, EActorRef& target, int) override {
        return !(target.IsValid() && refuseTargets.count(target.GetID()));
    }
    // Writes lines such as "Heal 1 on 50 part 0" or, for the ground, "MoveTo 1 on - part 0". The
    // expected logs depend on this exact wording.
    void OnExecute(GameObject& unit, EActorRef& target, int part) override {
        CommandClickNote(std::string(GetName().GetText()) + " " + std::to_string(unit.GetID()) + " on " +
                         (target.IsValid() ? std::to_string(target.GetID()) : std::string("-")) + " part " +
                         std::to_string(part));
    }
};

// The command bar as the order code sees it: scripted answers, recorded calls.
class CommandClickBar : public EGameDisplay {
public:
    ECommand* armed = nullptr;
    // The answer to the pick for an armed command, independent of whether the command itself
    // accepts the target. Tests use the two to make an order fail at different stages.
    bool armedTargetAccepted = false;
    std::vector<ECommand*> applicable;
    // What the bar reports as being under the pointer. A null object means bare ground, for which
    // the coordinates give the place.
    struct {
        Actor* object = nullptr;
        int part = 0;
        float x = 0, y = 0, z = 0;
        bool isSelection = false;
    } target;
    bool selectionCan = true;
    std::set<int> cursorRefused; // objects the bar's hover pre-check refuses
    // Starts with a value that is not empty, because an empty cursor has a meaning of its own: the
    // default look.
    BLWString cursor{u"unset"};
    std::string infoText = "unset";
    std::vector<TargetMarker> markers;
    int markerCalls = 0;

    ECommand* GetArmedCommand() override { return armed; }
    // Logs arming and disarming done by the game. Tests write the armed field directly, which
    // keeps their own preparation out of the log.
    void ArmCommand(ECommand* command) override {
        CommandClickNote(command ? std::string("arm ") + command->GetName().GetText()
                                 : std::string("disarm"));
        armed = command;
    }
    bool UpdateArmedTarget(float x, float y) override {
        CommandClickNote("pick " + std::to_string(int(x)) + " " + std::to_string(int(y)));
        return armedTargetAccepted;
    }
    std::vector<ECommand*> GetExecutableCommands(float, float) override {
        CommandClickNote("commands");
        return applicable;
    }
    Actor* GetCommandTarget(int& part) override {
        part = target.part;
        return target.object;
    }
    bool IsCommandTargetSelection() override { return target.isSelection; }
    bool GetCommandTargetPosition(float& x, float& y, float& z) override {
        x = target.x, y = target.y, z = target.z;
        return true;
    }
    // Serves two questions. With cursorOnly it answers for one object from cursorRefused and logs
    // nothing, as hovering asks it for many objects; otherwise it logs "can" and gives the
    // scripted answer for the whole selection.
    bool CanSelectionExecute(ECommand*, Actor* object, int, bool cursorOnly) override {
        if (cursorOnly) return !(object && cursorRefused.count(object->mID));
        CommandClickNote("can");
        return selectionCan;
    }
    void ClearUnitInfo() override { CommandClickNote("clear info"); }
    // A null id, by which the game removes the text, is kept as "(none)" to tell it apart from a
    // text that was never set.
    void ShowUnitInfoText(const char* textId) override { infoText = textId ? textId : "(none)"; }
    void SetCommandCursor(const BLWString& file) override { cursor = file; }
    void ShowTargetMarkers(const std::vector<TargetMarker>& shown) override {
        markers = shown;
        ++markerCalls;
    }
};

class CommandClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_commandClickLog = &log;
        game.MakeCurrent();
        SetGameDisplay(&bar);
    }
    void TearDown() override {
        SetGameDisplay(nullptr);
        // The options are global variables, so they are put back here; a test that ends early
        // would otherwise change the ones after it.
        q4_leftclicksystem.SetBool(false);
        q4_highlightingicons.SetBool(true);
        g_commandClickLog = nullptr;
    }
    // Each new unit is added to the selection of player 0 and does not replace it. Two calls
    // therefore give an order to two units, and a test that wants just the newest deselects first.
    EPerson* Unit(int32_t id, std::initializer_list<const char*> commands, float x = 0.0f) {
        auto* p = new EPerson();
        p->mID = id;
        EXPECT_EQ(scene->AddActor(p, false), p);
        p->mIsSquadUnit = true;
        Place(p, x, 0.0f);
        p->SetCommandsEnabled(true);
        for (const char* c : commands) p->AssignCommand(c, true);
        EXPECT_TRUE(scene->SelectForPlayer(0, p, false));
        return p;
    }
    EGenericObject* Thing(int32_t id, float x, float y = 0.0f) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        EXPECT_EQ(scene->AddActor(o, false), o);
        Place(o, x, y);
        return o;
    }
    // Gives the actor a cube reaching 10 to each side of its position. The sphere values match it:
    // 17.3 is the root of 300, the distance to a corner, 14.1 the root of 200, the same in the
    // ground plane, and 20 is the edge length.
    static void Place(EGenericObject* o, float x, float y) {
        o->SetPosition(x, y, 0);
        o->ResetBoundingBox();
        o->ExtendBoundingBox(VisVector_cl(x - 10, y - 10, -10), VisVector_cl(x + 10, y + 10, 10));
        o->SetBoundingSphere(VisVector_cl(x, y, 0), 17.3f, 14.1f, 20.0f);
    }
    int SelectedCount() {
        int n = 0;
        for (auto* i = scene->GetPlayerSelection(0)->GetHead(); i; i = i->next) ++n;
        return n;
    }
    // Declared first and so destroyed last, after the bar and the commands that write to it.
    std::vector<std::string> log;
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
    CommandClickBar bar;
};

TEST_F(CommandClickTest, AnArmedCommandRunsOnThePickedTargetAndStaysArmedOnlyWhenItSaysSo) {
    for (bool stays : {false, true}) {
        const std::string name = stays ? "Hold" : "Once";
        auto* command = new CommandClickCommand(name.c_str());
        command->mStaysArmed = stays;
        // Removes the unit of the previous round from the selection, so that one unit runs the
        // order and one line is logged.
        scene->DeselectAllForPlayer(0, false);
        Unit(stays ? 2 : 1, {name.c_str()});
        EGenericObject* target = Thing(stays ? 51 : 50, 300);
        bar.armed = command;
        bar.armedTargetAccepted = true;
        bar.target.object = target;
        bar.target.part = 4;
        log.clear();
        EXPECT_TRUE(game.ExecuteArmedCommand(120, 80, false)) << name;
        // The order of the log matters: the target is picked first, then the bar is asked about
        // the selection, then the command runs on the picked part, and disarming comes last.
        std::vector<std::string> expected{"pick 120 80", "can",
                                          name + " " + (stays ? "2" : "1") + " on " + (stays ? "51" : "50") +
                                              " part 4"};
        if (!stays) expected.push_back("disarm");
        EXPECT_EQ(log, expected) << name;
        EXPECT_EQ(bar.armed, stays ? command : nullptr) << name;
    }
}

TEST_F(CommandClickTest, AMissedArmedOrderIsDisarmedAndTheLeftClickSchemeLetsTheUnitsGo) {
    // The scheme, the alternative click, whether the click counts as used and whether the units
    // are deselected.
    struct Case {
        bool leftClick;
        bool alternative;
        bool used;
        bool deselects;
    } cases[] = {
        {false, false, false, false},
        {true, false, true, true},
        {true, true, false, false},
    };
    auto* command = new CommandClickCommand("Spray");
    EGenericObject* target = Thing(50, 300);
    // The bar accepts the target while the command's own test refuses it, so the order fails only
    // after the pick.
    command->refuseTargets = {50};
    for (const Case& c : cases) {
        scene->DeselectAllForPlayer(0, false);
        // The position of the row in the array serves as a counter, giving the units the ids 1, 2
        // and 3. The loop variable has to stay a reference for this, as a copy would not lie in
        // the array.
        Unit(1 + int(&c - cases), {"Spray"});
        q4_leftclicksystem.SetBool(c.leftClick);
        bar.armed = command;
        bar.armedTargetAccepted = true;
        bar.target.object = target;
        log.clear();
        EXPECT_EQ(game.ExecuteArmedCommand(5, 5, c.alternative), c.used) << int(&c - cases);
        // The command is disarmed in all three cases; the scheme decides only whether the units
        // are let go as well.
        EXPECT_EQ(bar.armed, nullptr);
        EXPECT_EQ(SelectedCount(), c.deselects ? 0 : 1) << int(&c - cases);
        const bool cleared = std::find(log.begin(), log.end(), "clear info") != log.end();
        EXPECT_EQ(cleared, c.deselects);
    }
}

TEST_F(CommandClickTest, AnArmedOrderTheBarRefusesIsDroppedButMovementFallsThrough) {
    auto* spray = new CommandClickCommand("Spray");
    auto* move = new CommandClickCommand("MoveTo");
    Unit(1, {"Spray", "MoveTo"});
    // The pick itself is refused now, which is an earlier failure than a command that refuses its
    // target.
    bar.armedTargetAccepted = false;
    bar.applicable = {move};

    bar.armed = spray;
    EXPECT_FALSE(game.ExecuteArmedCommand(1, 2, false));
    EXPECT_EQ(log, (std::vector<std::string>{"pick 1 2", "disarm"})) << "nothing else is tried";

    log.clear();
    bar.armed = move;
    // A refused movement order goes on to the search among the implicit commands, finds MoveTo
    // there and runs it on the ground. Nothing disarms it on that way, so the log has no "disarm".
    EXPECT_TRUE(game.ExecuteArmedCommand(1, 2, false));
    EXPECT_EQ(log, (std::vector<std::string>{"pick 1 2", "commands", "can", "MoveTo 1 on - part 0"}));
    EXPECT_EQ(bar.armed, move) << "the fall-through leaves it armed";
}

// Notes the order's point as the command reads it while it runs.
class CommandClickPointCommand : public CommandClickCommand {
public:
    using CommandClickCommand::CommandClickCommand;
    // Begins with a point that neither case clicks, so a command that never ran cannot pass for
    // one that read the right place.
    VisVector_cl seen{-1, -1, -1};

protected:
    // Reads the position during the execution, since the game has to have stored the clicked point
    // before it runs the command. The call is not logged.
    void OnExecute(GameObject&, EActorRef&, int) override { seen = Game::GetCommandPosition(); }
};

TEST_F(CommandClickTest, TheClickedGroundPointIsTheOrdersPointArmedOrNot) {
    auto* move = new CommandClickPointCommand("MoveTo");
    Unit(1, {"MoveTo"});
    struct Case {
        bool armed;
        float x, y, z;
    } cases[] = {{false, 120, -340, 5}, {true, -2000, 75, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.armed ? "armed" : "implicit");
        // One case goes through the armed command and the other through the implicit choice; both
        // have to deliver the same point to the command.
        bar.armed = c.armed ? move : nullptr;
        bar.armedTargetAccepted = c.armed;
        bar.applicable = {move};
        bar.target.object = nullptr;
        bar.target.x = c.x, bar.target.y = c.y, bar.target.z = c.z;
        EXPECT_TRUE(game.ExecuteArmedCommand(3, 4, false));
        EXPECT_FLOAT_EQ(move->seen.x, c.x);
        EXPECT_FLOAT_EQ(move->seen.y, c.y);
        EXPECT_FLOAT_EQ(move->seen.z, c.z);
    }
}

TEST_F(CommandClickTest, TheImplicitCommandIsChosenByPriorityOrByTheLeftClickRules) {
    auto* a = new CommandClickCommand("Alpha", 1);
    auto* b = new CommandClickCommand("Bravo", 3);
    auto* c = new CommandClickCommand("Charlie", 3);
    auto* low = new CommandClickCommand("Low", -200000); // below the starting value
    // Charlie ties with Bravo on priority, so only this mark can make it win, and it does so for
    // the alternative click of the left-click scheme.
    c->mAltClickPreferred = true;
    Unit(1, {"Alpha", "Bravo", "Charlie", "Low"});
    // In the normal scheme the highest priority wins, so Bravo with 3 beats Alpha with 1 and,
    // being first, also Charlie with 3. With the left-click scheme a plain click takes Alpha
    // despite its lower priority, and an alternative click without a preferred command runs
    // nothing.
    struct Case {
        std::vector<ECommand*> applicable;
        bool leftClick;
        bool alternative;
        const char* runs; // null: the click is not used
    } cases[] = {
        {{a, b, c}, false, false, "Bravo"}, // the first of the highest
        {{a, b, c}, false, true, "Bravo"},  // the alternative click counts only in the left-click scheme
        {{a, b, c}, true, false, "Alpha"},
        {{a, b, c}, true, true, "Charlie"},
        {{a, b}, true, true, nullptr},
        {{low}, false, false, "Low"}, // a single one is taken whatever its rank
        {{low, low}, false, false, nullptr},
        {{}, false, false, nullptr},
    };
    for (const Case& k : cases) {
        const int n = int(&k - cases);
        bar.applicable = k.applicable;
        q4_leftclicksystem.SetBool(k.leftClick);
        log.clear();
        EXPECT_EQ(game.ExecuteArmedCommand(0, 0, k.alternative), k.runs != nullptr) << n;
        // The list of commands is requested in every case, but the bar is asked about the
        // selection only after a command was chosen. An unused click therefore leaves a single
        // line.
        std::vector<std::string> expected{"commands"};
        if (k.runs) {
            expected.push_back("can");
            expected.push_back(std::string(k.runs) + " 1 on - part 0");
        }
        EXPECT_EQ(log, expected) << n;
    }
}

TEST_F(CommandClickTest, TheDispatchAsksTheBarFirstUnlessTheCallerDidAndTargetsEachUnitItselfOnRequest) {
    auto* command = new CommandClickCommand("Heal");
    Unit(1, {"Heal"});
    Unit(2, {"Heal"});
    EGenericObject* target = Thing(50, 100);
    // The bar says no for the whole selection. The first call stops there; the second skips the
    // question through its flags, so this answer does not matter to it.
    bar.selectionCan = false;
    EXPECT_FALSE(game.ExecuteCommandOnTarget(command, target, 0));
    EXPECT_EQ(log, std::vector<std::string>{"can"});
    log.clear();
    EXPECT_TRUE(game.ExecuteCommandOnTarget(command, target, 0, true, true));
    EXPECT_EQ(log, (std::vector<std::string>{"Heal 1 on 50 part 0", "Heal 2 on 50 part 0"}));

    log.clear();
    // Target-is-selection overrides the object passed in: unit 1 gets 1 and unit 2 gets 2 as
    // target, although 50 is still handed over.
    bar.target.isSelection = true;
    EXPECT_TRUE(game.ExecuteCommandOnTarget(command, target, 0, true, true));
    EXPECT_EQ(log, (std::vector<std::string>{"Heal 1 on 1 part 0", "Heal 2 on 2 part 0"}));
}

TEST_F(CommandClickTest, TheMoveMarkerFollowsOnlyMovementOrdersOneAtATime) {
    // The particle manager is a single shared instance. Destroying it first makes the count start
    // at zero whatever ran before.
    ParticleManager::DestroyInstance();
    auto* move = new CommandClickCommand("MoveTo");
    auto* spray = new CommandClickCommand("Spray");
    // The marker is tied to the manager's own movement command, so the test makes sure that the
    // new command is the one registered as such.
    ASSERT_EQ(ECommandManager::GetInstance()->mMoveTo, move);
    ParticleManager& particles = ParticleManager::Instance();
    game.ShowMoveMarker(spray, VisVector_cl(1, 2, 3));
    EXPECT_EQ(particles.GetEffectCount(), 0);
    game.ShowMoveMarker(move, VisVector_cl(1, 2, 3));
    EXPECT_EQ(particles.GetEffectCount(), 1);
    game.ShowMoveMarker(move, VisVector_cl(40, 50, 0));
    EXPECT_EQ(particles.GetEffectCount(), 1) << "the new marker replaces the old one";
    ParticleManager::DestroyInstance();
}

TEST_F(CommandClickTest, TheCursorShowsTheArmedCommandWhileTheSelectionCouldUseIt) {
    auto* command = new CommandClickCommand("Spray");
    command->mCursorFile = u"base:/gui/Icons/Cursor/cur_spray.dds";
    command->mText = "ID_SPRAY";
    Unit(1, {"Spray"});
    EGenericObject* target = Thing(50, 100);
    bar.armed = command;
    bar.target.object = target;
    // The cursor file and the text come from the armed command, and they are worked out anew with
    // each call. The changes below need another call to show.
    game.UpdateMouseOver();
    EXPECT_EQ(Narrow(bar.cursor), "base:/gui/Icons/Cursor/cur_spray.dds");
    EXPECT_EQ(bar.infoText, "ID_SPRAY");

    // Hiding the text affects only the info line; the command stays armed and usable on the
    // object.
    command->mShowText = false;
    game.UpdateMouseOver();
    EXPECT_EQ(bar.infoText, "(none)");

    // Now the bar refuses the hovered object. The text is switched on again first, so its absence
    // is due to the refusal and not to the setting above.
    bar.cursorRefused = {50};
    command->mShowText = true;
    game.UpdateMouseOver();
    EXPECT_TRUE(bar.cursor.IsEmpty()) << "the default cursor where the order cannot be given";
    EXPECT_EQ(bar.infoText, "(none)");
}

TEST_F(CommandClickTest, TargetMarkersTakeTheFirstCommandOfEachGroupThatShowsMarkers) {
    auto* spray = new CommandClickCommand("Spray");
    spray->mGroup = 3;
    spray->mMarkerSymbol = 7;
    auto* second = new CommandClickCommand("SprayMore"); // same group, not first
    second->mGroup = 3;
    second->mMarkerSymbol = 8;
    auto* equipment = new CommandClickCommand("GetThing");
    // Group 100 and, below, group 17 and MoveTo are to give no markers. They have symbol 9, which
    // the expected list does not contain, so one that slipped through would be noticed.
    equipment->mGroup = 100;
    equipment->mMarkerSymbol = 9;
    auto* special = new CommandClickCommand("Special");
    special->mGroup = 17;
    special->mMarkerSymbol = 9;
    auto* move = new CommandClickCommand("MoveTo");
    move->mGroup = 5;
    move->mMarkerSymbol = 9;
    auto* silent = new CommandClickCommand("Silent");
    silent->mGroup = 6;
    silent->mMarkerSymbol = 9;
    silent->mShowMarkers = false;
    // Keeps its default marker symbol, and in a group of its own it is first, so the missing
    // symbol is what leaves it out.
    auto* none = new CommandClickCommand("NoSymbol");
    none->mGroup = 8;
    auto* cut = new CommandClickCommand("Cut");
    cut->mGroup = 9;
    cut->mMarkerSymbol = 4;
    cut->mTargetTypes = kActorPerson; // never a plain object
    Unit(1, {"Spray", "SprayMore", "GetThing", "Special", "MoveTo", "Silent", "NoSymbol", "Cut"});

    // The distances straddle a limit of 3000 on each axis. The object at (-2900, 2900) is about
    // 4100 away in a straight line, so it is found only because the area is a square and not a
    // circle.
    Thing(50, 2900);        // inside the square
    Thing(51, -2900, 2900); // a corner inside
    Thing(52, 3100);        // outside
    Thing(53, 0, -3100);    // outside
    Thing(54, 100);
    // Objects 54 and 55 both lie well inside the square. The first is refused by the command
    // itself, the second by the bar's pre-check, and either refusal is enough to leave an object
    // without a marker.
    spray->refuseTargets = {54};
    Thing(55, 200);
    bar.cursorRefused = {55}; // another selected unit could not

    const std::vector<EGameDisplay::TargetMarker> markers = game.CollectTargetMarkers(VisVector_cl(0, 0, 0));
    std::vector<std::pair<int, int>> shown;
    for (const auto& m : markers) shown.push_back({m.objectId, m.symbol});
    // The unit itself is an object in the square too.
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 7}, {50, 7}, {51, 7}}));

    // Moving the centre to x = 2900 shifts the square to -100 through 5900. The unit at 0 and the
    // object at 2900 stay in, 3100 comes in and -2900 drops out.
    bar.target.x = 2900;
    game.UpdateMouseOver();
    shown.clear();
    for (const auto& m : bar.markers) shown.push_back({m.objectId, m.symbol});
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 7}, {50, 7}, {52, 7}}))
        << "around the cursor's point";
    // Switching the option off has to send an empty list to the bar, since the markers shown
    // before would otherwise remain.
    q4_highlightingicons.SetBool(false);
    game.UpdateMouseOver();
    EXPECT_TRUE(bar.markers.empty()) << "the option off removes them";
}

TEST_F(CommandClickTest, ABusyOrUncontrolledUnitShowsNoMarkers) {
    auto* spray = new CommandClickCommand("Spray");
    // With a symbol set, the command would mark the object nearby; the disabled commands of the
    // unit are what keeps the list empty.
    spray->mMarkerSymbol = 7;
    EPerson* unit = Unit(1, {"Spray"});
    Thing(50, 100);
    unit->SetCommandsEnabled(false);
    EXPECT_TRUE(game.CollectTargetMarkers(VisVector_cl(0, 0, 0)).empty());
}

} // namespace
