// The order dispatch of a single-player game: which selected units take an order, the
// mission's hooks around each, arming on an own unit and the equipment source.

#include "commandtestutil.h"

#include "Game/actions/equipment/TakeEquipment.h"
#include "Game/commands/ECommandGetEquipment.h"
#include "Game/facade/GameObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/sound/voicesamples.h"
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

// The one list that the command, mission and display doubles all write to, so a test can compare
// the interleaved order of their calls with a single expected vector. SetUp points it at the
// fixture's log and TearDown sets it back to null; while it is null, notes are dropped.
std::vector<std::string>* g_commandDispatchLog = nullptr;

void CommandDispatchNote(const std::string& line) {
    if (g_commandDispatchLog) g_commandDispatchLog->push_back(line);
}

// A null actor becomes "-", the same mark the command double writes for an invalid handle, so an
// order without a target reads "check 1 -" and "executed 1 -" alike.
std::string CommandDispatchId(const Actor* a) {
    return a ? std::to_string(a->mID) : std::string("-");
}

// Stands in for a real command and notes each step of an order. The two protected operations are
// given handles while OnExecuted is given plain pointers, which is why the id is printed in two
// ways.
class CommandDispatchCommand : public ECommand {
public:
    explicit CommandDispatchCommand(const char* name) : ECommand(name) {}
    std::set<int> refuse; // units whose target test fails

protected:
    bool AcceptsTarget(GameObject& unit, EActorRef& target, int) override {
        // Noted before the answer is worked out, so a refused unit still leaves its "check" line,
        // and a unit dropped earlier by the dispatch can be told from one refused here.
        CommandDispatchNote("check " + std::to_string(unit.GetID()) + " " +
                            (target.IsValid() ? std::to_string(target.GetID()) : std::string("-")));
        return !refuse.count(unit.GetID());
    }
    void OnExecute(GameObject& unit, EActorRef& target, int part) override {
        CommandDispatchNote("execute " + std::to_string(unit.GetID()) + " " +
                            (target.IsValid() ? std::to_string(target.GetID()) : std::string("-")) +
                            " part " + std::to_string(part));
    }

public:
    void OnExecuted(EGenericObject* unit, Actor* target, int) override {
        CommandDispatchNote("executed " + CommandDispatchId(unit) + " " + CommandDispatchId(target));
    }
};

// Notes the mission's hooks around an order. Only MayUnitRunCommand can stop a unit, and it notes
// first: a forbidden unit leaves "may 6" and no "before" line.
class CommandDispatchMission : public EMission {
public:
    std::set<int> forbid;
    void BeforePlayerCommand(const char* command, EGenericObject* unit, EGenericObject* target) override {
        CommandDispatchNote(std::string("before ") + command + " " + CommandDispatchId(unit) + " " +
                            CommandDispatchId(target));
    }
    void AfterPlayerCommand(const char* command, EGenericObject* unit, EGenericObject*) override {
        CommandDispatchNote(std::string("after ") + command + " " + CommandDispatchId(unit));
    }
    bool MayUnitRunCommand(const char*, EGenericObject* unit, EGenericObject*) override {
        CommandDispatchNote("may " + CommandDispatchId(unit));
        return !forbid.count(unit->mID);
    }
};

// Turns the two display calls the dispatch makes into log lines, so arming a command and marking a
// source can be checked without a user interface.
class CommandDispatchDisplay : public EGameDisplay {
public:
    void ArmCommand(ECommand* command) override {
        CommandDispatchNote(std::string("arm ") + command->GetName().GetText());
    }
    void MarkObjectOnMinimap(int id) override { CommandDispatchNote("minimap " + std::to_string(id)); }
};

class CommandDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_commandDispatchLog = &log;
        game.MakeCurrent();
        SetGameDisplay(&display);
        mission = std::make_unique<CommandDispatchMission>();
    }
    // The display is a fixture member reached through a global pointer, so that pointer has to be
    // cleared before the member is destroyed. The option is set back to true here and not in the
    // test that switches it off, so it is restored even when an ASSERT ends that test early.
    void TearDown() override {
        mission.reset();
        SetRunningMission(nullptr);
        SetGameDisplay(nullptr);
        q4_autogetequipment.SetBool(true);
        g_commandDispatchLog = nullptr;
    }
    // A squad person at x with the command assigned (enabled or not), selected.
    EPerson* Unit(int32_t id, const char* command, bool enabled = true, float x = 0.0f) {
        auto* p = new EPerson();
        p->mID = id;
        EXPECT_EQ(scene->AddActor(p, false), p);
        p->mIsSquadUnit = true;
        Place(p, x);
        // This is the switch for the whole unit; the enabled argument of AssignCommand below
        // concerns the one command. The first test turns off each of them on a different unit.
        p->SetCommandsEnabled(true);
        if (command) p->AssignCommand(command, enabled);
        // ExecuteCommandOnTarget is never told which units to use. It takes them from the player's
        // selection, so a unit left unselected here would take no part in any order.
        EXPECT_TRUE(scene->SelectForPlayer(0, p, false));
        return p;
    }
    // Adds an object that is not selected, so it can serve as a target or an equipment source but
    // never takes an order itself.
    EGenericObject* Thing(int32_t id, uint32_t flags, float x) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        EXPECT_EQ(scene->AddActor(o, false), o);
        o->mObjectFlags = flags;
        Place(o, x);
        return o;
    }
    // Without a model an object stands where its bounds say.
    static void Place(EGenericObject* o, float x) {
        o->SetPosition(x, 0, 0);
        // Extending a box only makes it larger, so the old box has to be reset first or the object
        // would also cover its earlier place.
        o->ResetBoundingBox();
        o->ExtendBoundingBox(VisVector_cl(x - 10, -10, -10), VisVector_cl(x + 10, 10, 10));
        o->SetBoundingSphere(VisVector_cl(x, 0, 0), 17.3f, 14.1f, 20.0f);
    }
    // Members are built from top to bottom and destroyed in reverse. The world and the temporary
    // mod therefore exist before the scene and outlast it, and the log outlasts everything that
    // writes to it.
    std::vector<std::string> log;
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
    CommandDispatchDisplay display;
    std::unique_ptr<CommandDispatchMission> mission;
};

// Each unit but the first has exactly one reason not to execute. Units 2, 3 and 4 leave no line at
// all, so they are dropped before the command is asked. Unit 5 stops after "check" and unit 6
// after "may", which fixes the order of the two tests: the command first, then the mission.
TEST_F(CommandDispatchTest, OnlyControlledUnitsWithTheCommandEnabledThatPassBothTestsExecute) {
    auto* command = new CommandDispatchCommand("Go"); // the manager owns it
    EGenericObject* target = Thing(50, 0, 500);
    Unit(1, "Go");
    Unit(2, nullptr);     // not assigned
    Unit(3, "Go", false); // assigned, disabled
    Unit(4, "Go")->SetCommandsEnabled(false);
    Unit(5, "Go"); // refused by the command
    Unit(6, "Go"); // refused by the mission
    command->refuse = {5};
    mission->forbid = {6};
    // One unit taking the order is enough for true, though five of the six do not. The 7 has to
    // reach OnExecute unchanged, as "part 7".
    EXPECT_TRUE(game.ExecuteCommandOnTarget(command, target, 7));
    EXPECT_EQ(log, (std::vector<std::string>{
                       "check 1 50",
                       "may 1",
                       "before Go 1 50",
                       "execute 1 50 part 7",
                       "after Go 1",
                       "executed 1 50",
                       "check 5 50",
                       "check 6 50",
                       "may 6",
                   }));
    log.clear();
    // Unit 6 is still forbidden by the mission and units 2 to 4 still lack a usable command, so
    // refusing 1 and 5 leaves nobody.
    command->refuse = {1, 5};
    EXPECT_FALSE(game.ExecuteCommandOnTarget(command, target, 0)) << "nobody took it";
    // With both lists empty, the flag set on the target is the only new reason left for a refusal.
    command->refuse.clear();
    mission->forbid.clear();
    // A target the common rules refuse never reaches the command or the mission.
    target->mObjectFlags = 0x80000000u;
    log.clear();
    EXPECT_FALSE(game.ExecuteCommandOnTarget(command, target, 0));
    EXPECT_TRUE(log.empty());
}

TEST_F(CommandDispatchTest, AGroundOrderNeedsTheGroundBit) {
    auto* command = new CommandDispatchCommand("Walk");
    Unit(1, "Walk");
    // The command's target types are left as constructed, so this also shows that a new command
    // accepts the ground by default.
    EXPECT_TRUE(game.ExecuteCommandOnTarget(command, nullptr, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"check 1 -", "may 1", "before Walk 1 -", "execute 1 - part 0",
                                             "after Walk 1", "executed 1 -"}));
    log.clear();
    // The mask now holds the person type alone. The order is turned down before AcceptsTarget is
    // called, hence the empty log.
    command->mTargetTypes = kActorPerson;
    EXPECT_FALSE(game.ExecuteCommandOnTarget(command, nullptr, 0));
    EXPECT_TRUE(log.empty());
}

TEST_F(CommandDispatchTest, AnOrderOnAnOwnUnitArmsAPickCommandExceptInGroup17) {
    // The first row is the one that arms. Each of the others changes a single field of it, so a
    // failing row points at the condition that broke.
    struct Case {
        int group;
        bool pickOnOwnUnit;
        bool onOwnUnit;
        bool arms;
    } cases[] = {
        {0, true, true, true},
        {0, true, false, false},
        {0, false, true, false},
        {17, true, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Every row registers a further command, so each gets a name of its own, Pick0 to Pick3,
        // and the unit is assigned exactly that one.
        const std::string name = "Pick" + std::to_string(n);
        auto* command = new CommandDispatchCommand(name.c_str());
        command->mGroup = c.group;
        command->mPickOnOwnUnit = c.pickOnOwnUnit;
        // The unit of the previous row is still in the scene; deselecting leaves this row's unit
        // as the only one the order can go to.
        scene->DeselectAllForPlayer(0, false);
        EPerson* unit = Unit(100 + n, name.c_str());
        EGenericObject* other = Thing(200 + n, 0, 100);
        log.clear();
        // True is expected in every row, because arming the command counts as handling the order
        // just as executing it does.
        EXPECT_TRUE(game.ExecuteCommandOnTarget(command, c.onOwnUnit ? unit : other, 0)) << n;
        const bool armed = !log.empty() && log[0] == "arm " + name;
        EXPECT_EQ(armed, c.arms) << n;
        // One unit that executes writes six lines: check, may, before, execute, after, executed.
        // Arming writes one, and the order must end there.
        EXPECT_EQ(log.size(), c.arms ? 1u : 6u) << n << ": armed means nothing executed";
        ++n;
    }
}

TEST_F(CommandDispatchTest, AnEquipmentOrderOnAnOwnUnitFetchesFromTheNearestSource) {
    auto* command = new CommandDispatchCommand("GetThing");
    command->mGroup = 100;
    command->mEquipmentSource = 0x20000;
    // Distances from this unit at 0: object 60 is 900 away, 61 is 300 away on the other side and
    // 62 only 10. Object 62 lacks the source bit, so 61 wins. Its extra 0x4 shows that the flags
    // are matched by bit and not by equality.
    EPerson* unit = Unit(1, "GetThing", true, 0.0f);
    Thing(60, 0x20000, 900.0f);
    Thing(61, 0x20000 | 0x4, -300.0f);
    Thing(62, 0x4, 10.0f); // nearer, but no source
    EXPECT_TRUE(game.ExecuteCommandOnTarget(command, unit, 0));
    ASSERT_FALSE(log.empty());
    // The source is marked before the command is asked, and the check then names 61: the unit that
    // was clicked has already been replaced as the target.
    EXPECT_EQ(log[0], "minimap 61");
    EXPECT_EQ(log[1], "check 1 61");

    log.clear();
    q4_autogetequipment.SetBool(false);
    EXPECT_TRUE(game.ExecuteCommandOnTarget(command, unit, 0));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "check 1 1") << "the option off keeps the unit as target";
}

} // namespace

namespace {

// The player's button click: the firefighter himself is named, the dispatch finds the
// nearest extinguisher source and he is sent to take the extinguisher from it.
TEST_F(CommandDispatchTest, TheExtinguisherButtonSendsTheFirefighterToTheNearestSource) {
    auto* command = new ECommandGetExtinguisher(); // the manager owns it
    EPerson* unit = Unit(1, "GetExtinguisher", true, 0.0f);
    Thing(60, 0x10000, 900.0f);
    EGenericObject* near = Thing(61, 0x10000, -300.0f);
    Thing(62, 0x20000, 10.0f); // shears only
    EXPECT_TRUE(game.ExecuteCommandOnTarget(command, unit, 0));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "minimap 61");
    const EActionList::Node* last = nullptr;
    // The order may have queued other actions ahead of the one looked for, so the list is walked
    // to its tail.
    for (const EActionList::Node* n = unit->GetActionList()->GetHead(); n; n = n->next) last = n;
    ASSERT_NE(last, nullptr);
    // The list holds actions by their base type. The cast gives null for any other kind, and the
    // assertion then prints the name of what was found.
    auto* take = dynamic_cast<EActionGetEquipment*>(last->value);
    ASSERT_NE(take, nullptr) << last->value->GetName();
    EXPECT_EQ(take->mKind, 1u);
    // The field holds the id of the source, whatever its type; here that is a plain object.
    EXPECT_EQ(take->mVehicleId, near->mID);
}

// The spoken answer: the first unit that takes the order answers it in its own voice, once,
// and only when the caller asks for it (a click in the world or on a button, never a
// client's order replayed by the host).
TEST_F(CommandDispatchTest, TheFirstUnitThatTakesTheOrderAnswersItInItsVoice) {
    auto* command = new CommandDispatchCommand("Extinguish");
    EGenericObject* target = Thing(50, 0, 500);
    // Both prototypes are locals while the units that point to them live in the scene, which
    // outlasts the test body. The last loop of the test takes the pointers away again.
    EPrototypePerson silent(u"Squad", u"silent", u"mod:Prototypes/Persons/Squad/silent.q4p",
                            EPrototype::New{});
    EPrototypePerson woman(u"Squad", u"woman", u"mod:Prototypes/Persons/Squad/woman.q4p", EPrototype::New{});
    woman.mGender = 1;
    woman.mVoice = 2;
    EPerson* refused = Unit(1, "Extinguish");
    // The refused unit has the same voice as the others, so if it stays silent it is because it
    // did not take the order. Units 2 and 3 both take it, yet only one request may be heard.
    refused->mPrototype = &woman;
    Unit(2, "Extinguish")->mPrototype = &woman;
    Unit(3, "Extinguish")->mPrototype = &woman;
    command->refuse = {1};
    std::vector<std::string> heard;
    // The observer holds a reference to the local list, so it must be removed before the test
    // returns. An ASSERT between here and there would skip that, and the checks are all EXPECT.
    VoiceSamples::SetRequestObserver([&](const VoiceSamples::Request& r) {
        heard.push_back(std::string(r.name.ToNarrow().GetText()) + " " + r.gender.GetText() + " " +
                        std::to_string(r.voice));
    });
    EXPECT_TRUE(game.ExecuteCommandOnTarget(command, target, 0, true));
    EXPECT_EQ(heard, (std::vector<std::string>{"Extinguish Woman 2"}));
    heard.clear();
    EXPECT_TRUE(game.ExecuteCommandOnTarget(command, target, 0, false));
    EXPECT_TRUE(heard.empty()) << "not asked for";
    // A unit without a voice of its own says nothing.
    command->refuse = {1, 3};
    for (auto* n = scene->GetPlayerSelection(0)->GetHead(); n; n = n->next) n->value->mPrototype = &silent;
    EXPECT_TRUE(game.ExecuteCommandOnTarget(command, target, 0, true));
    EXPECT_TRUE(heard.empty());
    VoiceSamples::SetRequestObserver(nullptr);
    for (auto* n = scene->GetPlayerSelection(0)->GetHead(); n; n = n->next) n->value->mPrototype = nullptr;
}

} // namespace
