#include "Game/objects/ActionRegistry.h"

#include "Game/objects/EAction.h"
#include "tests/Game/actions/actiontestutil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace actiontest;

namespace {

// The type ids multiplayer clients rely on: entry n has id n + 1.
const char* const kExpectedTable[] = {
    "EActionPrepareAim",
    "EActionAim",
    "EActionAimEnd",
    "EActionAppear",
    "EActionArrestPerson",
    "EActionBasketDown",
    "EActionBasketUp",
    "EActionBecomeDead",
    "EActionBecomeGangster",
    "EActionBecomeInjured",
    "EActionBeeAttack",
    "EActionBomb",
    "EActionBusWait",
    "EActionCallDog",
    "EActionCannonExtinguish",
    "EActionCheckFreeConnector",
    "EActionCheckMolotov",
    "EActionCheckSeat",
    "EActionCheckVictim",
    "EActionChopperCrash",
    "EActionContaminationByObject",
    "EActionContaminationByVehicle",
    "EActionCool",
    "EActionCrossBridge",
    "EActionDeinstall",
    "EActionDeleteOwner",
    "EActionDisappear",
    "EActionRemoveEquipment",
    "EActionDive",
    "EActionDogDig",
    "EActionDoorSplinter",
    "EActionDroneFlyUp",
    "EActionDrop",
    "EActionDropWithCrane",
    "EActionEmitParticles",
    "EActionEmptyBoat",
    "EActionEnablePhysXActor",
    "EActionEnterBasket",
    "EActionEnterCar",
    "EActionEnterHouse",
    "EActionEquipmentToObject",
    "EActionEquipWeapon",
    "EActionEvacuate",
    "EActionEvacuatePerson",
    "EActionEvade",
    "EActionExamineVehicle",
    "EActionExecuteCommand",
    "EActionExtinguish",
    "EActionFightPerson",
    "EActionFindGangster",
    "EActionFindPath",
    "EActionFistFight",
    "EActionFlashExplosion",
    "EActionFlyTo",
    "EActionFollow",
    "EActionGetDog",
    "EActionGetEquipment",
    "EActionHalt",
    "EActionHeliFollow",
    "EActionInstall",
    "EActionInterruptAnim",
    "EActionJump",
    "EActionJumpOnPad",
    "EActionJumppadBlowup",
    "EActionLeaveCar",
    "EActionLeaveHouse",
    "EActionLeaveHouseByJumppad",
    "EActionLetDownEngineer",
    "EActionLetDownOnRope",
    "EActionLetDownPolice",
    "EActionLiftDown",
    "EActionLiftPerson",
    "EActionLiftWithCrane",
    "EActionLiftWithRope",
    "EActionLightOn",
    "EActionLinkPerson",
    "EActionLoadUp",
    "EActionLoadUpIntoVehicle",
    "EActionMove",
    "EActionMoveBucket",
    "EActionMoveToPoint",
    "EActionMoveWithDog",
    "EActionMoveWithHose",
    "EActionNegotiate",
    "EActionNOP",
    "EActionOpenDoor",
    "EActionPickpocketing",
    "EActionPickUp",
    "EActionPlanate",
    "EActionPlantBomb",
    "EActionPull",
    "EActionPush",
    "EActionPutFollowerInCar",
    "EActionPutInBase",
    "EActionPutInCar",
    "EActionRedirect",
    "EActionRedirectCar",
    "EActionRepair",
    "EActionReturnToBase",
    "EActionRotateTarget",
    "EActionScout",
    "EActionSendPeople",
    "EActionSetInitialPosition",
    "EActionSetPlacement",
    "SetPositionAndRotationAndInterpolate",
    "EActionSetStunned",
    "EActionShoot",
    "EActionShootRocket",
    "EActionShowHide",
    "EActionShowIfNotColliding",
    "EActionStandUp",
    "EActionStartFlightWithCar",
    "EActionStartFWDrone",
    "EActionStopPulling",
    "EActionStopUseCannon",
    "EActionSwitchAnim",
    "EActionTag",
    "EActionAskPerson",
    "EActionThrow",
    "EActionThrowMolotov",
    "EActionThrowStone",
    "EActionTreatPerson",
    "EActionTreeChopped",
    "EActionTurnBase",
    "EActionTurnTo",
    "EActionUnfastenPerson",
    "EActionUnitArrived",
    "EActionUnlinkPerson",
    "EActionUnload",
    "EActionUnloadPerson",
    "EActionUnloadTransEvac",
    "EActionUpdateEnteredHouse",
    "EActionUse",
    "EActionUseCannon",
    "EActionUseEquipment",
    "EActionUsePath",
    "EActionWait",
    "EActionWaterOff",
    "EActionWaterOn",
    "EActionWaveHelp",
    "EActionWolfAttack",
    "EActionWolfpackWait",
    "EActionZombieBite",
    "EActionInstallAndSaveWithDLK",
};

// A factory for test registries: makes scripted actions under any name.
class NamedFactory : public BLFactory {
public:
    using BLFactory::BLFactory;
    // The class made is the same whatever name the factory carries, so these factories suit tests
    // of names and ids, not of the class behind a name.
    BLObject* Create() override { return new ScriptedAction; }
};

// Ids are sent between machines, so moving, inserting or removing an entry changes the meaning of
// all ids behind it. The names are therefore repeated here in full and compared in both
// directions, from id to name and from name to id.
TEST(ActionTypeTable, HoldsTheActionClassesInTheirFixedOrder) {
    // Fails the build when the two tables differ in length, so the loop below can neither run past
    // the expected names nor leave some of them unchecked.
    static_assert(std::size(kExpectedTable) == EActionTypeRegistry::kTableSize);
    for (int id = 1; id <= EActionTypeRegistry::kTableSize; ++id) {
        ASSERT_NE(EActionTypeRegistry::GetTableName(id), nullptr) << id;
        // Ids start at 1 and the array at 0: id 144 is compared with entry 143.
        EXPECT_STREQ(EActionTypeRegistry::GetTableName(id), kExpectedTable[id - 1]) << id;
        EXPECT_EQ(EActionTypeRegistry::FindTableId(kExpectedTable[id - 1]), id);
    }
    // 0 is kept for "no type" and 145 is the first id behind the table; both must give null.
    EXPECT_EQ(EActionTypeRegistry::GetTableName(0), nullptr);
    EXPECT_EQ(EActionTypeRegistry::GetTableName(145), nullptr);
}

TEST(ActionTypeRegistry, RegisteredClassesAreFoundByTheirTableIds) {
    struct Case {
        const char* name;
        int id;
    };
    const Case cases[] = {{"EActionPrepareAim", 1},
                          {"EActionRemoveEquipment", 28},
                          {"EActionFindPath", 51},
                          {"EActionMove", 79},
                          {"EActionAskPerson", 118},
                          {"EActionWait", 137},
                          {"SetPositionAndRotationAndInterpolate", 105},
                          {"EActionInstallAndSaveWithDLK", 144}};
    EActionTypeRegistry registry;
    // The registry hands back the very pointers it was given, so the factories must live as long
    // as it is used. Holding them by unique_ptr keeps their addresses stable while the vector
    // grows.
    std::vector<std::unique_ptr<NamedFactory>> factories;
    // Registered in reverse: the ids follow the table, not the order of registration.
    for (int i = int(std::size(cases)) - 1; i >= 0; --i) {
        factories.push_back(std::make_unique<NamedFactory>(cases[i].name));
        EXPECT_EQ(registry.Register(factories.back().get()), cases[i].id) << cases[i].name;
    }
    for (const Case& c : cases) {
        EXPECT_EQ(registry.FindTypeId(c.name), c.id) << c.name;
        EXPECT_EQ(registry.GetFactory(c.id)->GetName(), c.name);
    }
    // Lookup ignores case, yet the whole name must match: "EActionWai" below finds nothing
    // although it is the beginning of a registered name.
    EXPECT_EQ(registry.FindTypeId("eactionwait"), 137);
    EXPECT_EQ(registry.FindTypeId("EACTIONFINDPATH"), 51);
    EXPECT_EQ(registry.FindTypeId(""), 0);
    EXPECT_EQ(registry.FindTypeId(nullptr), 0);
    // This one class is listed without the usual EAction prefix, so the prefixed spelling is an
    // unknown name.
    EXPECT_EQ(registry.FindTypeId("EActionSetPositionAndRotationAndInterpolate"), 0);
    EXPECT_EQ(registry.FindTypeId("EActionWai"), 0);
    EXPECT_EQ(registry.FindTypeId("EActionZombieBite"), 0) << "in the table, but its class is not registered";
}

// Registering is idempotent for the same factory, but a second factory under an equal name gets 0
// and the first one stays in place. Callers must therefore check for 0 before using the id.
TEST(ActionTypeRegistry, RegisteringAgainAnswersTheSameIdAndRefusesANamesake) {
    EActionTypeRegistry registry;
    // The second name differs from the first only in case, which makes it the same name to the
    // registry.
    NamedFactory wait("EActionWait"), waitAgain("eactionWAIT"), extra("TestOnlyAction"),
        extra2("TestOnlyAction2");
    EXPECT_EQ(registry.Register(&wait), 137);
    EXPECT_EQ(registry.Register(&wait), 137);
    EXPECT_EQ(registry.Register(&waitAgain), 0);
    EXPECT_EQ(registry.GetFactory(137), &wait);
    // Names outside the table take ids after it.
    EXPECT_EQ(registry.Register(&extra), 145);
    EXPECT_EQ(registry.Register(&extra2), 146);
    // The repeated call returns the id given before and does not use up 147.
    EXPECT_EQ(registry.Register(&extra), 145);
    EXPECT_EQ(registry.FindTypeId("testonlyaction2"), 146);
    EXPECT_EQ(registry.Register(nullptr), 0);
}

// Ids 145 to 255 leave room for 111 names outside the table: i = 0 gets 145 and i = 110 gets 255.
// The next one is refused even though none of the 144 table ids has a class here, since those stay
// reserved for their own names.
TEST(ActionTypeRegistry, RefusesOnceEveryIdIsTaken) {
    EActionTypeRegistry registry;
    std::vector<std::unique_ptr<NamedFactory>> factories;
    for (int i = 0; i < 111; ++i) {
        factories.push_back(std::make_unique<NamedFactory>(("Extra" + std::to_string(i)).c_str()));
        EXPECT_EQ(registry.Register(factories.back().get()), 145 + i);
    }
    NamedFactory overflow("OneTooMany");
    EXPECT_EQ(registry.Register(&overflow), 0);
    // The refused registration must not disturb the holder of the last id.
    EXPECT_EQ(registry.FindTypeId("Extra110"), 255);
}

// Goes through the ids of the global registry and checks that the factory, the object it makes and
// the name of that object all lead back to the same id.
TEST(ActionTypeRegistry, EveryRegisteredClassAnswersItsOwnId) {
    RegisterTestActions();
    int checked = 0;
    for (int id = 1; id <= EActionTypeRegistry::kMaxId; ++id) {
        BLFactory* factory = GetActionTypeRegistry().GetFactory(id);
        // Table ids whose class has not been registered have no factory and are passed over.
        if (!factory) continue;
        std::unique_ptr<EAction> action(EActionFactoryMap::CreateByName(factory->GetName().GetText()));
        ASSERT_NE(action, nullptr) << factory->GetName().GetText();
        EXPECT_EQ(action->GetTypeId(), id) << factory->GetName().GetText();
        EXPECT_EQ(GetActionTypeRegistry().FindTypeId(action->GetName()), id);
        ++checked;
    }
    // Without this the test would also pass on an empty registry, where the loop checks nothing.
    EXPECT_GE(checked, 2);
    EXPECT_EQ(ScriptedAction::GetStaticTypeId(), ScriptedAction().GetTypeId());
    // Registering the class again must yield the id it already has.
    EXPECT_EQ(RegisterActionClass<ScriptedAction>(), ScriptedAction::GetStaticTypeId()) << "registered once";
}

TEST(ActionFactoryMap, CreatesActionsByNameIgnoringCase) {
    RegisterTestActions();
    for (const char* name : {"ScriptedAction", "scriptedaction", "SCRIPTEDACTION"}) {
        std::unique_ptr<EAction> action(EActionFactoryMap::CreateByName(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_NE(dynamic_cast<ScriptedAction*>(action.get()), nullptr);
        // The call is qualified because EAction has a GetName of its own. The object carries the
        // spelling of the factory, not the one that was asked for.
        EXPECT_STREQ(action->BLNamedObject::GetName().GetText(), "ScriptedAction") << "the factory's name";
    }
    std::unique_ptr<EAction> a(EActionFactoryMap::CreateByName("ScriptedAction"));
    std::unique_ptr<EAction> b(EActionFactoryMap::CreateByName("scriptedAction"));
    // Both objects answer with the same constant, whichever spelling they were created by.
    EXPECT_EQ(a->GetName(), b->GetName()) << "one class-name constant per class";
    EXPECT_EQ(a->GetName(), ScriptedAction::kClassName);
}

// Unknown, empty and null names all give null, so callers have one result to check for.
TEST(ActionFactoryMap, RefusesUnknownNamesAndClassesOfAnotherKind) {
    RegisterTestActions();
    EXPECT_EQ(EActionFactoryMap::CreateByName("EActionNoSuchThing"), nullptr);
    EXPECT_EQ(EActionFactoryMap::CreateByName(""), nullptr);
    EXPECT_EQ(EActionFactoryMap::CreateByName(nullptr), nullptr);
    // Shows that the general factory registry knows the class. The null below therefore comes from
    // its not being an action and not from an unknown name.
    ASSERT_NE(GetFactoryRegistry().Find("NotAnActionElement"), nullptr);
    EXPECT_EQ(EActionFactoryMap::CreateByName("NotAnActionElement"), nullptr);
    EXPECT_EQ(NotAnActionElement::sLiving, 0) << "the made object is deleted";
}

} // namespace
