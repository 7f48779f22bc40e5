// A game object's assigned commands: names without regard to case, removal while the
// command map is walked, the enabled switches and the pick protocol that disables the
// other commands while a command waits for a pick in the world.

#include "Game/mission/EMissionDisplay.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"
#include "Game/objects/EGenericObject.h"
#include "tests/Game/objects/objecttestutil.h"
#include "tests/Game/scene/scenetestutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using objecttest::ObjectTest;

// A pick command that counts the cancelled picks.
class PickCommand : public ECommand {
public:
    explicit PickCommand(const char* name) : ECommand(name) {}
    // Stores the unit instead of acting on it, so a test can see both which command was told and
    // for which object.
    void CancelPick(EGenericObject* unit) override { cancelled.push_back(unit); }
    std::vector<EGenericObject*> cancelled;
};

// Counts how often the command bar is asked to rebuild; the fixture installs it as the mission
// display.
class CountingDisplay : public EMissionDisplay {
public:
    void RefreshCommandBar() override { ++refreshes; }
    int refreshes = 0;
};

// Fixture with its own command manager, ten plain commands and two pick commands. The group given
// to a command is the key it is filed under in an object's command map, so the expected strings in
// the tests follow the group numbers.
class ObjectCommandsTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The manager must exist before the commands are set up, because the tests later look them
        // up through it.
        ECommandManager::CreateInstance();
        struct Def {
            const char* name;
            int group;
        } defs[] = {{"Heal", 100},      {"MoveTo", 5},        {"PickUp", 5},    {"GetMegaphone", 7},
                    {"CatchPerson", 7}, {"UncatchPerson", 7}, {"SendDrone", 9}, {"CallDrone", 9},
                    {"Jump", 7},        {"Duck", 7}};
        for (const Def& d : defs) {
            auto* command = new ECommand(d.name);
            command->mGroup = d.group;
            command->Init();
        }
        // Only the first pick is ever assigned to a unit; the second shows that unassigned
        // commands are not told of a cancelled pick.
        for (const char* name : {"PickUseRoadblockPosition", "PickHaltPosition"}) {
            auto* pick = new PickCommand(name);
            pick->mGroup = 50;
            pick->Init();
            picks.push_back(pick);
        }
        SetMissionDisplay(&display);
    }
    // The display is a member of this fixture, so it is taken out first. The objects go before the
    // manager because their entries point to commands.
    void TearDown() override {
        SetMissionDisplay(nullptr);
        objects.clear();
        ECommandManager::DestroyInstance();
        ObjectTest::TearDown();
    }
    // Clears both change marks after the assignments, so a mark seen in a test comes from that
    // test's own calls.
    EGenericObject* Unit(std::initializer_list<const char*> commands) {
        EGenericObject* o = MakeObject();
        for (const char* name : commands) o->AssignCommand(name, true);
        o->mCommandsChanged = o->mCommandStatesChanged = false;
        return o;
    }
    // Lists the commands in key order, and within one key in the order of the entries, with "+"
    // for enabled and "-" for disabled. MoveTo in group 5 comes before Heal in group 100, which
    // gives "MoveTo- Heal+ ". Each entry ends with a space.
    static std::string States(const EGenericObject& o) {
        std::string s;
        for (const auto& [key, entries] : o.mCommands)
            for (const EGenericObject::CommandEntry& e : entries)
                s += std::string(e.mCommand->GetName().GetText()) + (e.mEnabled ? "+ " : "- ");
        return s;
    }

    std::vector<PickCommand*> picks;
    CountingDisplay display;
};

TEST_F(ObjectCommandsTest, ANameIsAssignedOnceWhateverItsCase) {
    EGenericObject* o = Unit({});
    o->AssignCommand("Heal", true);
    // Assigning a name that is already there changes nothing, not even the enabled state: Heal
    // stays on despite the false.
    o->AssignCommand("Heal", false);
    o->AssignCommand("heal", true);
    o->AssignCommand("HEAL", true);
    EXPECT_EQ(States(*o), "Heal+ ");
    EXPECT_TRUE(o->mCommandsChanged);
    o->RemoveCommand("hEAL");
    EXPECT_EQ(States(*o), "");
    EXPECT_EQ(o->GetCommandKeyCount(), 0u);
    o->RemoveCommand("Heal");
    EXPECT_EQ(scenetest::LastConsoleLine(), "?Tried to remove unassigned command 'Heal' from object Unnamed");
}

// While a walk is open, removal empties a key's entries but leaves the key linked, so the walk's
// position in the map stays valid. Empty keys are unlinked when the outermost walk ends.
TEST_F(ObjectCommandsTest, AKeyEmptiedDuringAWalkStaysUntilTheWalkEnds) {
    EGenericObject* o = Unit({"Heal", "MoveTo", "PickUp"});
    {
        EGenericObject::CommandWalk outer(*o);
        {
            EGenericObject::CommandWalk inner(*o);
            o->RemoveCommand("Heal");
            EXPECT_EQ(o->mCommands.count(100), 1u) << "key 100 is still linked";
            EXPECT_TRUE(o->mCommands.at(100).empty());
            // The three commands fill two keys, 5 and 100. With 100 emptied, one key still counts.
            EXPECT_EQ(o->GetCommandKeyCount(), 1u) << "but no longer counted";
            EXPECT_FALSE(o->HasCommand("Heal"));
        }
        EXPECT_EQ(o->mCommands.count(100), 1u) << "the outer walk still runs";
        o->RemoveAllCommands();
        // Both keys are still linked, though neither holds a command any more.
        EXPECT_EQ(o->mCommands.size(), 2u);
        EXPECT_EQ(o->GetCommandKeyCount(), 0u);
    }
    EXPECT_TRUE(o->mCommands.empty());

    // Outside a walk an emptied key goes at once.
    EGenericObject* p = Unit({"Heal"});
    p->RemoveCommand("Heal");
    EXPECT_TRUE(p->mCommands.empty());
}

TEST_F(ObjectCommandsTest, EnabledSwitchesByNameByObjectAndAllAtOnce) {
    EGenericObject* o = Unit({"Heal", "MoveTo"});
    // The name is matched without regard to case, unlike in the pick protocol tested further down.
    o->SetCommandEnabled("moveto", false);
    EXPECT_EQ(States(*o), "MoveTo- Heal+ ");
    EXPECT_TRUE(o->mCommandStatesChanged);
    o->mCommandStatesChanged = false;
    // MoveTo is already off and Fly is not assigned, so neither call may set the change mark.
    o->SetCommandEnabled("MoveTo", false);
    o->SetCommandEnabled("Fly", true);
    EXPECT_FALSE(o->mCommandStatesChanged) << "no change, no mark";
    ECommand* heal = ECommandManager::GetInstance()->FindCommand("Heal");
    ECommand* jump = ECommandManager::GetInstance()->FindCommand("Jump");
    EXPECT_TRUE(o->HasCommandObject(heal));
    EXPECT_TRUE(o->IsCommandObjectEnabled(heal));
    EXPECT_FALSE(o->HasCommandObject(jump));
    EXPECT_FALSE(o->IsCommandObjectEnabled(nullptr));
    // Resetting switches every assigned command off, so Heal, which was still on, changes and sets
    // the mark.
    o->ResetCommandStates();
    EXPECT_EQ(States(*o), "MoveTo- Heal- ");
    EXPECT_TRUE(o->mCommandStatesChanged);
}

TEST_F(ObjectCommandsTest, DisablingAllCommandsKeepsTheSelectableByteOnlyWhileDisabled) {
    EGenericObject* o = Unit({"Heal", "MoveTo"});
    o->mCommandsEnabled = true;
    o->SetCommandsEnabled(false, 1);
    EXPECT_EQ(States(*o), "MoveTo- Heal- ");
    EXPECT_EQ(o->mSelectableWhileDisabled, 1);
    EXPECT_TRUE(o->mCommandStatesChanged);
    o->mCommandStatesChanged = false;
    // The commands are already disabled, so no state changes, yet the byte still goes from 1 to 0.
    o->SetCommandsEnabled(false, 0);
    EXPECT_EQ(o->mSelectableWhileDisabled, 0) << "the byte is taken every time";
    EXPECT_FALSE(o->mCommandStatesChanged);
    o->SetCommandsEnabled(false, 1);
    // Enabling stores 0 even though 1 is passed, because the byte has a meaning only while the
    // commands are disabled.
    o->SetCommandsEnabled(true, 1);
    EXPECT_EQ(States(*o), "MoveTo+ Heal+ ");
    EXPECT_EQ(o->mSelectableWhileDisabled, 0);
}

TEST_F(ObjectCommandsTest, APickDisablesTheOthersExactlyByNameAndAsksForANewCommandBar) {
    EGenericObject* o = Unit({"Heal", "MoveTo", "PickUp", "PickUseRoadblockPosition"});
    o->SetCommandEnabled("Heal", false); // already off: not remembered
    o->DisableCommandsExceptTwo("PickUseRoadblockPosition", "moveto");
    EXPECT_EQ(States(*o), "MoveTo- PickUp- PickUseRoadblockPosition+ Heal- ")
        << "\"moveto\" is not \"MoveTo\" in the pick protocol";
    // Only commands that this pick switched off are remembered. Heal was off before, so cancelling
    // the pick leaves it off.
    EXPECT_EQ(o->mPickDisabledCommands, (std::vector<BLString>{"MoveTo", "PickUp"}));
    EXPECT_EQ(display.refreshes, 1);

    // Cancelling switches the remembered commands back on, empties the list and tells each
    // assigned pick command which unit gave up.
    o->CancelPickCommands(false);
    EXPECT_EQ(States(*o), "MoveTo+ PickUp+ PickUseRoadblockPosition+ Heal- ");
    EXPECT_TRUE(o->mPickDisabledCommands.empty());
    EXPECT_EQ(picks[0]->cancelled, (std::vector<EGenericObject*>{o}));
    EXPECT_TRUE(picks[1]->cancelled.empty()) << "not assigned to this unit";
}

// Each case builds a mix of enabled and disabled commands that counts as waiting in a pick mode.
// For "drone", SendDrone and Heal go off while CallDrone stays on. An unforced cancel then leaves
// everything as it is, and a forced one restores all commands.
TEST_F(ObjectCommandsTest, AUnitWaitingInAPickModeKeepsItsDisabledCommandsUnlessForced) {
    struct Case {
        const char* mode;
        std::vector<const char*> commands;
        const char* keep; // stays enabled while the others are disabled
    } cases[] = {
        {"road block", {"PickUseRoadblockPosition", "PickUp", "MoveTo", "Heal"}, "PickUp"},
        {"megaphone", {"GetMegaphone", "UncatchPerson", "CatchPerson", "Heal"}, "UncatchPerson"},
        {"drone", {"SendDrone", "CallDrone", "Heal"}, "CallDrone"},
    };
    for (const Case& c : cases) {
        EGenericObject* o = MakeObject();
        for (const char* name : c.commands) o->AssignCommand(name, true);
        o->DisableCommandsExceptOne(c.keep);
        const std::string disabled = States(*o);
        o->CancelPickCommands(false);
        EXPECT_EQ(States(*o), disabled) << c.mode;
        EXPECT_FALSE(o->mPickDisabledCommands.empty()) << c.mode;
        o->CancelPickCommands(true);
        EXPECT_TRUE(o->mPickDisabledCommands.empty()) << c.mode;
        for (const auto& [key, entries] : o->mCommands)
            for (const EGenericObject::CommandEntry& e : entries) EXPECT_TRUE(e.mEnabled) << c.mode;
    }
}

} // namespace
