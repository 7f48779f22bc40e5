// Running a command by name from a script, and the registry's names.

#include "../commands/commandtestutil.h"

#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"

#include "tests/Game/scene/scenefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace commandtest;

// Records each execution instead of doing anything. Since its three checks all answer false, an
// entry in runs proves that the command was reached without asking them.
class GameFacadeCommandsProbe : public ECommand {
public:
    // Building the probe is enough to make it known by name; no test adds it to the manager by
    // hand.
    explicit GameFacadeCommandsProbe(const char* name) : ECommand(name) {}
    std::vector<std::string> runs;

protected:
    // Refuses everything: the by-name path must not ask.
    bool AcceptsTarget(GameObject&, EActorRef&, int) override { return false; }
    bool IsAvailable(GameObject&) override { return false; }
    bool IsGroupVisible(GameObject&) override { return false; }
    // One entry per run, in the order unit, target, part: unit 10 on target 11 with part 0 gives
    // "10 11 0".
    void OnExecute(GameObject& unit, EActorRef& target, int part) override {
        runs.push_back(std::to_string(unit.GetID()) + " " + std::to_string(target.GetID()) + " " +
                       std::to_string(part));
    }
};

// Looks for the text anywhere in a line, so the leading mark does not have to be part of it.
size_t GameFacadeCommandsCount(const std::vector<std::string>& lines, const std::string& text) {
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

bool GameFacadeCommandsHas(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

class GameFacadeCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { game.MakeCurrent(); }
    // The number is set before the actor enters the scene. The check on AddActor's result makes
    // sure the scene took this very object, as tests go on using the pointer.
    EGenericObject* Filed(int32_t id) {
        auto* o = new EGenericObject(kActorObject);
        o->mID = id;
        EXPECT_EQ(scene->AddActor(o, false), o);
        return o;
    }
    // Members are destroyed from the last to the first: the game goes while the scene still
    // stands, and the command world goes last.
    CommandWorld world;
    scenetest::TempMod mod;
    scenetest::ScopedScene scene;
    Game game;
};

TEST_F(GameFacadeCommandsTest, RunsWithoutAnyTestInTheGameTypesThatCarryCommandsOut) {
    auto* command = new GameFacadeCommandsProbe("ByName"); // the manager owns it
    GameObject unit(Filed(10));
    GameObject target(Filed(11));
    // Indexed by session type. Types 0, 1, 3, 9, 11 and 12 run commands, the other seven refuse;
    // the table and the loop's upper bound have to grow together.
    const bool capable[] = {true,  true,  false, true,  false, false, false,
                            false, false, true,  false, true,  true};
    const std::string refusal = "Game::ExecuteCommand() not allowed in multiplayer mode";
    for (int type = 0; type <= 12; ++type) {
        game.SetSessionType(type);
        command->runs.clear();
        GetConsole()->Clear();
        // The console is cleared for each type but the log is not, so the refusal is counted as a
        // difference. At type 4 the line from type 2 is already there: 2 - 1 = 1.
        const size_t loggedBefore = GameFacadeCommandsCount(world.LogLines(), refusal);
        // The command is registered as "ByName", so this also shows that case does not matter.
        EXPECT_EQ(Game::ExecuteCommand("byname", &unit, &target), capable[type]) << "type " << type;
        EXPECT_EQ(command->runs,
                  capable[type] ? std::vector<std::string>{"10 11 0"} : std::vector<std::string>{})
            << "type " << type;
        EXPECT_EQ(GameFacadeCommandsHas(ConsoleLines(), refusal), !capable[type]) << "type " << type;
        EXPECT_EQ(GameFacadeCommandsCount(world.LogLines(), refusal) - loggedBefore, capable[type] ? 0u : 1u)
            << "type " << type << " logged too";
    }
    game.SetSessionType(0);
    command->runs.clear();
    // Without a target the command still gets a reference, to an empty one whose number reads 0.
    EXPECT_TRUE(Game::ExecuteCommand("ByName", &unit));
    EXPECT_EQ(command->runs, std::vector<std::string>{"10 0 0"});
}

TEST_F(GameFacadeCommandsTest, BadUnitsNamesAndTheSwitch) {
    auto* command = new GameFacadeCommandsProbe("Switched");
    GameObject unit(Filed(20));
    // Refers to no actor. It is refused just like a null pointer.
    GameObject none;
    GetConsole()->Clear();
    EXPECT_FALSE(Game::ExecuteCommand("Switched", nullptr));
    EXPECT_FALSE(Game::ExecuteCommand("Switched", &none));
    EXPECT_TRUE(ConsoleLines().empty()) << "an invalid unit is refused silently";

    // Empties the log so that the search below covers this one call.
    GetLog()->Reset();
    EXPECT_FALSE(Game::ExecuteCommand("NoSuchOrder", &unit));
    EXPECT_TRUE(GameFacadeCommandsHas(ConsoleLines(), "?Unknown GameObject command 'NoSuchOrder'"));
    EXPECT_FALSE(GameFacadeCommandsHas(world.LogLines(), "Unknown GameObject command")) << "console only";
    EXPECT_FALSE(Game::ExecuteCommand(nullptr, &unit));

    // A switched-off command answers true although nothing runs, so the result does not prove an
    // execution.
    command->mExecuteEnabled = false;
    EXPECT_TRUE(Game::ExecuteCommand("Switched", &unit));
    EXPECT_TRUE(command->runs.empty());

    // A target that left the scene is not handed on.
    command->mExecuteEnabled = true;
    EGenericObject* gone = Filed(21);
    GameObject stale(gone);
    // The handle is made while the actor is in the scene and used after it has left. Unlike the
    // switched-off command, this call answers false.
    scene->RemoveActor(gone);
    EXPECT_FALSE(Game::ExecuteCommand("Switched", &unit, &stale));
    EXPECT_TRUE(command->runs.empty());
}

TEST_F(GameFacadeCommandsTest, TheNamesAreTheCommandsOwnTextsInRegistryOrder) {
    // Registered as Bravo, alpha, Charlie but expected as alpha, Bravo, Charlie: the order is by
    // name without regard to case. A plain byte order would put "alpha" last, since 'a' is 97 and
    // 'C' is 67.
    auto* b = new GameFacadeCommandsProbe("Bravo");
    auto* a = new GameFacadeCommandsProbe("alpha");
    auto* c = new GameFacadeCommandsProbe("Charlie");
    Game::CommandNameList list;
    Game::GetCommandNames(list);
    // A command another test left registered shows by name.
    ASSERT_EQ(list.count, 3) << [&] {
        std::string names;
        for (const auto& name : list.names) names += std::string(name) + " ";
        return names;
    }();
    ASSERT_EQ(list.names.size(), 3u);
    // The list borrows the commands' own texts, so its entries are good only as long as the
    // commands live.
    EXPECT_EQ(list.names[0], a->GetName().GetText()) << "the same text, not a copy";
    EXPECT_EQ(list.names[1], b->GetName().GetText());
    EXPECT_EQ(list.names[2], c->GetName().GetText());
    // The commands go with their manager, so a, b, c and the old entries of the list must not be
    // touched from here on.
    ECommandManager::DestroyInstance();
    Game::GetCommandNames(list);
    EXPECT_EQ(list.count, 0) << "no manager, no names";
    // Puts a manager back, so whatever runs after this test body finds one again.
    ECommandManager::CreateInstance();
}

} // namespace
