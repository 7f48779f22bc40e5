/*
 * Commands enter the manager when they are constructed and leave it when they are deleted, and
 * these tests follow that life through a name map, a list of replaced commands and four direct
 * movement references. A later command with the same name takes over the map entry and pushes the
 * earlier one into the list, from which it can come back. The references follow a different rule
 * and stay with the first command of their name. The remaining tests delete during a walk, destroy
 * the whole manager and compare the built-in set with a fixed table of names.
 */
#include "commandtestutil.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace commandtest;

class CommandManagerTest : public ::testing::Test {
protected:
    CommandWorld world;
    // Must stay below world: members are initialised in declaration order, and this one asks world
    // for its pointer.
    ECommandManager* manager = world.Manager();
};

TEST_F(CommandManagerTest, NamesAreFoundRegardlessOfCase) {
    // Construction alone enters the command in the manager; no Register call follows.
    ECommand* moveTo = new ECommand("MoveTo");
    struct Case {
        const char* name;
        ECommand* found;
    };
    // Only case is folded. A shortened name and a trailing space both miss, so the whole name is
    // compared, and a null name gives nullptr like an unknown one.
    const Case cases[] = {{"MoveTo", moveTo},   {"moveto", moveTo}, {"MOVETO", moveTo}, {"MoveT", nullptr},
                          {"MoveTo ", nullptr}, {"", nullptr},      {nullptr, nullptr}};
    for (const Case& k : cases)
        EXPECT_EQ(manager->FindCommand(k.name), k.found) << (k.name ? k.name : "(null)");
}

TEST_F(CommandManagerTest, TheSameCommandRegisteringAgainKeepsItsEntry) {
    ECommand* c = new ECommand("Probe");
    // The constructor has already registered c, so this is its second registration. It must return
    // the existing node and must not push c into the replaced list as if a rival had come.
    ECommandManager::Map::Node* again = manager->Register(c);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->value, c);
    EXPECT_EQ(manager->Register(c), again);
    EXPECT_EQ(manager->GetCommandCount(), 1);
    EXPECT_EQ(manager->GetReplacedCount(), 0);
}

TEST_F(CommandManagerTest, ALaterCommandOfANameReplacesAndTheOneReplacedLastComesBack) {
    // After these three lines the map holds third under the single key, and the list holds first
    // and second, which gives the counts 1 and 2 below.
    ECommand* first = new ECommand("Probe");
    ECommand* second = new ECommand("PROBE");
    ECommand* third = new ECommand("probe");
    EXPECT_EQ(manager->FindCommand("Probe"), third);
    EXPECT_EQ(manager->GetCommandCount(), 1) << "names that differ only in case are one key";
    EXPECT_EQ(manager->GetReplacedCount(), 2);

    // Deleting the command in the map takes a replacement out of the list, so the replaced count
    // falls from 2 to 1 while the key stays.
    delete third;
    EXPECT_EQ(manager->FindCommand("Probe"), second) << "the one replaced last";
    EXPECT_EQ(manager->GetReplacedCount(), 1);
    delete first; // replaced: leaves the list, the map keeps the second
    EXPECT_EQ(manager->FindCommand("Probe"), second);
    EXPECT_EQ(manager->GetReplacedCount(), 0);
    // With the list empty nothing can take over, so this time the key itself disappears.
    delete second;
    EXPECT_EQ(manager->FindCommand("Probe"), nullptr);
    EXPECT_EQ(manager->GetCommandCount(), 0);
}

TEST_F(CommandManagerTest, EachMovementReferenceKeepsTheFirstCommandOfItsName) {
    struct Case {
        const char* name;
        const char* other; // the same name in another case
        // A pointer to member lets one loop body check the four fields of the manager.
        ECommand* ECommandManager::*reference;
    };
    const Case cases[] = {{"MoveTo", "moveto", &ECommandManager::mMoveTo},
                          {"FlyTo", "FLYTO", &ECommandManager::mFlyTo},
                          {"FlyToLanding", "flytolanding", &ECommandManager::mFlyToLanding},
                          {"DroneFlyTo", "droneflyto", &ECommandManager::mDroneFlyTo}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(manager->*k.reference, nullptr);
        // The first command uses the other spelling, which shows that the references, like the
        // map, ignore case.
        ECommand* first = new ECommand(k.other);
        ECommand* second = new ECommand(k.name);
        // The two rules part here: the reference stays with the first command while the map moves
        // on to the second.
        EXPECT_EQ(manager->*k.reference, first);
        EXPECT_EQ(manager->FindCommand(k.name), second);
        delete first; // replaced, then destroyed: the reference goes with it
        // The reference becomes null although second is still registered under the name; a
        // surviving command does not move up into it.
        EXPECT_EQ(manager->*k.reference, nullptr);
        EXPECT_EQ(manager->FindCommand(k.name), second);
        delete second;
    }
    ECommand* plain = new ECommand("MoveToFieldFire");
    EXPECT_EQ(manager->mMoveTo, nullptr) << "only the exact names count";
    delete plain;
}

TEST_F(CommandManagerTest, CommandsMayGoWhileTheRegistryIsWalked) {
    new ECommand("A");
    ECommand* b = new ECommand("B");
    new ECommand("C");
    std::vector<std::string> seen;
    // The callback deletes the very command being visited, so the walk must not depend on that
    // entry once the callback has returned. The name is copied into seen first because c is gone
    // after the delete.
    manager->ForEachCommand([&](ECommand* c) {
        seen.push_back(c->mName.GetText());
        if (c == b) delete b;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(manager->GetCommandCount(), 2);
    EXPECT_EQ(manager->FindCommand("B"), nullptr);
}

// Counts its destruction and what the manager holds at that moment.
class CountedCommand : public ECommand {
public:
    // The map and the vector are held by reference and must outlive the command. The manager
    // pointer is taken now, so that the destructor need not ask GetInstance while the instance is
    // being destroyed.
    CountedCommand(const char* name, std::map<const void*, int>& deaths, std::vector<int>& sizes)
        : ECommand(name), mDeaths(deaths), mSizes(sizes), mManager(ECommandManager::GetInstance()) {}
    ~CountedCommand() override {
        ++mDeaths[this];
        // Packs both counts into one number: 4 entries and 2 replaced give 4 * 100 + 2 = 402. This
        // body runs before the ECommand destructor, so it samples the counts before the base class
        // part of this command is torn down.
        mSizes.push_back(mManager->GetCommandCount() * 100 + mManager->GetReplacedCount());
    }

private:
    std::map<const void*, int>& mDeaths;
    std::vector<int>& mSizes;
    ECommandManager* mManager;
};

TEST_F(CommandManagerTest, DestroyingTheManagerDeletesEachCommandOnceAndLeavesItsMapAlone) {
    std::map<const void*, int> deaths;
    std::vector<int> sizes;
    // Six commands share four keys: "a" replaces "A" and "moveTo" replaces "MoveTo", which leaves
    // 4 in the map and 2 in the list.
    for (const char* name : {"A", "B", "a", "MoveTo", "moveTo", "C"}) new CountedCommand(name, deaths, sizes);
    ASSERT_EQ(manager->GetCommandCount(), 4);
    ASSERT_EQ(manager->GetReplacedCount(), 2);
    ECommandManager::DestroyInstance();
    // Six different addresses show that the replaced commands die too, and a count of 1 for each
    // shows that none is deleted twice.
    EXPECT_EQ(deaths.size(), 6u);
    for (const auto& [command, count] : deaths) EXPECT_EQ(count, 1);
    EXPECT_EQ(sizes, std::vector<int>(6, 402)) << "no destructor changed map or list meanwhile";
}

TEST_F(CommandManagerTest, CreateCommandsMakesEveryBuiltInCommandInItsOrder) {
    // The order matters as much as the names, since the position in this table is compared with
    // the command's id below. A new built-in command must be inserted here at the place where it
    // is created.
    const std::vector<std::string> names = {
        "Aim", "AimedShot", "AimEnd", "Arrest", "AskPerson", "AttachFireHose", "BasketDown", "BasketUp",
        "CallDog", "CheckVictim", "Cool", "Deinstall", "Dive", "DrawWeapon", "DriveAwayPerson", "DroneFlyTo",
        "Drop", "DropWithCrane", "EmptyCar", "EnterBasket", "EnterCar", "EnterHouse", "Evacuate",
        "EvacuatePerson", "Extinguish", "FlyTo", "FlyToLanding", "Follow", "GetChainsaw", "GetExtinguisher",
        "GetFirehose", "GetFlashgrenade", "GetJumppad", "GetRoadBlock", "GetShears", "GoHome", "GoHomeButton",
        "Halt", "HaltVehicle", "Heal", "HolsterWeapon", "Install", "LeadAway", "LetDownEngineer", "Lift",
        "LiftWithCrane", "LiftWithRope", "LightOff", "LightOn", "LoadUp", "MoveTo", "Negotiate", "PickUp",
        "Planate", "Pull", "PutInCar", "Redirect", "ReleaseArrested", "RemoveEquipment", "Repair",
        "SearchLightOff", "SearchLightOn", "SendDog", "SendPeople", "ShipAnchor", "ShipDropWater",
        "ShipUpWater", "Shoot", "Stop", "StopPull", "StopUseCannon", "Throw", "MoveToFieldFire",
        "MoveToFieldSmoke", "MoveToFieldDummy", "MoveToFieldHouse", "TutThrow", "UnfastenPerson", "Unload",
        "UnloadPerson", "UnloadVehicle", "UploadVehicle", "Use", "UseChainSaw", "UseJumppad", "UseRoadBlock",
        "UseShears", "WaterOff", "WaterOn", "GetAxe", "UseAxe",
        // the second part
        "Save", "GetGloves", "PickSendDogPosition", "LetDownOnRope", "PickLetDownOnRopePosition",
        "LetDownPolice", "PickLetDownPolicePosition", "GetHandcuffs", "GetBarrierTape", "GetMegaphone",
        "SendFirePlane", "PickSendFirePlanePosition", "GetRedirectSign", "PickUseRoadblockPosition",
        "PickHaltPosition", "CatchPerson", "UncatchPerson", "SendDrone", "SendDroneFW", "CallDrone",
        "CallDroneFW", "M12EnterRoom"};
    ASSERT_EQ(names.size(), 113u);
    manager->CreateCommands();
    EXPECT_EQ(manager->GetCommandCount(), 113);
    EXPECT_EQ(manager->GetReplacedCount(), 0) << "no name twice";
    // Ids are checked relative to the first command, so the test does not depend on the number at
    // which they start.
    ECommand* first = manager->FindCommand(names[0].c_str());
    ASSERT_NE(first, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
        ECommand* c = manager->FindCommand(names[i].c_str());
        ASSERT_NE(c, nullptr) << names[i];
        // The lookup ignores case, so the exact spelling needs its own comparison.
        EXPECT_STREQ(c->mName.GetText(), names[i].c_str());
        EXPECT_EQ(c->mId, first->mId + int(i)) << names[i] << " is created in its place";
    }
    EXPECT_EQ(manager->mMoveTo, manager->FindCommand("MoveTo"));
    EXPECT_EQ(manager->mFlyTo, manager->FindCommand("FlyTo"));
    EXPECT_EQ(manager->mFlyToLanding, manager->FindCommand("FlyToLanding"));
    EXPECT_EQ(manager->mDroneFlyTo, manager->FindCommand("DroneFlyTo"));
}

} // namespace
