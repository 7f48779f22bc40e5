// The built-in commands in their fixed creation order, which gives their ids (1 to
// 113 in a fresh run). A command whose class is not written yet is made as a plain
// command of its name, so that ids, order and lookups stay the same while the
// classes arrive; each class replaces its placeholder line here.

#include "Game/commands/ECommand.h"
#include "Game/commands/ECommandFireFighting.h"
#include "Game/commands/ECommandManager.h"
#include "Game/commands/ECommandMoveTo.h"

#include <new>

namespace {

// A failed allocation skips the command and creation goes on with the next; without
// a manager to own it a command is not kept.
void Keep(ECommand* command) {
    if (command && !command->IsRegistered()) delete command;
}

} // namespace

#define PLACEHOLDER_COMMAND(name) Keep(new (std::nothrow) ECommand(name))

void ECommandManager::CreateCommands() {
    CreateMainCommands();
    PLACEHOLDER_COMMAND("Save");
    PLACEHOLDER_COMMAND("GetGloves");
    PLACEHOLDER_COMMAND("PickSendDogPosition");
    PLACEHOLDER_COMMAND("LetDownOnRope");
    PLACEHOLDER_COMMAND("PickLetDownOnRopePosition");
    PLACEHOLDER_COMMAND("LetDownPolice");
    PLACEHOLDER_COMMAND("PickLetDownPolicePosition");
    PLACEHOLDER_COMMAND("GetHandcuffs");
    PLACEHOLDER_COMMAND("GetBarrierTape");
    PLACEHOLDER_COMMAND("GetMegaphone");
    PLACEHOLDER_COMMAND("SendFirePlane");
    PLACEHOLDER_COMMAND("PickSendFirePlanePosition");
    PLACEHOLDER_COMMAND("GetRedirectSign");
    PLACEHOLDER_COMMAND("PickUseRoadblockPosition");
    PLACEHOLDER_COMMAND("PickHaltPosition");
    PLACEHOLDER_COMMAND("CatchPerson");
    PLACEHOLDER_COMMAND("UncatchPerson");
    PLACEHOLDER_COMMAND("SendDrone");
    PLACEHOLDER_COMMAND("SendDroneFW");
    PLACEHOLDER_COMMAND("CallDrone");
    PLACEHOLDER_COMMAND("CallDroneFW");
    PLACEHOLDER_COMMAND("M12EnterRoom");
}

void ECommandManager::CreateMainCommands() {
    PLACEHOLDER_COMMAND("Aim");
    PLACEHOLDER_COMMAND("AimedShot");
    PLACEHOLDER_COMMAND("AimEnd");
    PLACEHOLDER_COMMAND("Arrest");
    PLACEHOLDER_COMMAND("AskPerson");
    Keep(new (std::nothrow) ECommandAttachFireHose());
    PLACEHOLDER_COMMAND("BasketDown");
    PLACEHOLDER_COMMAND("BasketUp");
    PLACEHOLDER_COMMAND("CallDog");
    PLACEHOLDER_COMMAND("CheckVictim");
    Keep(new (std::nothrow) ECommandCool());
    PLACEHOLDER_COMMAND("Deinstall");
    PLACEHOLDER_COMMAND("Dive");
    PLACEHOLDER_COMMAND("DrawWeapon");
    PLACEHOLDER_COMMAND("DriveAwayPerson");
    PLACEHOLDER_COMMAND("DroneFlyTo");
    PLACEHOLDER_COMMAND("Drop");
    PLACEHOLDER_COMMAND("DropWithCrane");
    PLACEHOLDER_COMMAND("EmptyCar");
    PLACEHOLDER_COMMAND("EnterBasket");
    PLACEHOLDER_COMMAND("EnterCar");
    PLACEHOLDER_COMMAND("EnterHouse");
    PLACEHOLDER_COMMAND("Evacuate");
    PLACEHOLDER_COMMAND("EvacuatePerson");
    Keep(new (std::nothrow) ECommandExtinguish());
    PLACEHOLDER_COMMAND("FlyTo");
    PLACEHOLDER_COMMAND("FlyToLanding");
    PLACEHOLDER_COMMAND("Follow");
    PLACEHOLDER_COMMAND("GetChainsaw");
    PLACEHOLDER_COMMAND("GetExtinguisher");
    PLACEHOLDER_COMMAND("GetFirehose");
    PLACEHOLDER_COMMAND("GetFlashgrenade");
    PLACEHOLDER_COMMAND("GetJumppad");
    PLACEHOLDER_COMMAND("GetRoadBlock");
    PLACEHOLDER_COMMAND("GetShears");
    PLACEHOLDER_COMMAND("GoHome");
    Keep(new (std::nothrow) ECommandGoHomeButton());
    PLACEHOLDER_COMMAND("Halt");
    PLACEHOLDER_COMMAND("HaltVehicle");
    PLACEHOLDER_COMMAND("Heal");
    PLACEHOLDER_COMMAND("HolsterWeapon");
    PLACEHOLDER_COMMAND("Install");
    PLACEHOLDER_COMMAND("LeadAway");
    PLACEHOLDER_COMMAND("LetDownEngineer");
    PLACEHOLDER_COMMAND("Lift");
    PLACEHOLDER_COMMAND("LiftWithCrane");
    PLACEHOLDER_COMMAND("LiftWithRope");
    PLACEHOLDER_COMMAND("LightOff");
    PLACEHOLDER_COMMAND("LightOn");
    PLACEHOLDER_COMMAND("LoadUp");
    Keep(new (std::nothrow) ECommandMoveTo());
    PLACEHOLDER_COMMAND("Negotiate");
    PLACEHOLDER_COMMAND("PickUp");
    PLACEHOLDER_COMMAND("Planate");
    PLACEHOLDER_COMMAND("Pull");
    PLACEHOLDER_COMMAND("PutInCar");
    PLACEHOLDER_COMMAND("Redirect");
    PLACEHOLDER_COMMAND("ReleaseArrested");
    PLACEHOLDER_COMMAND("RemoveEquipment");
    PLACEHOLDER_COMMAND("Repair");
    PLACEHOLDER_COMMAND("SearchLightOff");
    PLACEHOLDER_COMMAND("SearchLightOn");
    PLACEHOLDER_COMMAND("SendDog");
    Keep(new (std::nothrow) ECommandSendPeople());
    PLACEHOLDER_COMMAND("ShipAnchor");
    PLACEHOLDER_COMMAND("ShipDropWater");
    PLACEHOLDER_COMMAND("ShipUpWater");
    PLACEHOLDER_COMMAND("Shoot");
    PLACEHOLDER_COMMAND("Stop");
    PLACEHOLDER_COMMAND("StopPull");
    PLACEHOLDER_COMMAND("StopUseCannon");
    PLACEHOLDER_COMMAND("Throw");
    Keep(new (std::nothrow) ECommandMoveToFieldFire());
    Keep(new (std::nothrow) ECommandMoveToFieldSmoke());
    Keep(new (std::nothrow) ECommandMoveToFieldDummy());
    Keep(new (std::nothrow) ECommandMoveToFieldHouse());
    PLACEHOLDER_COMMAND("TutThrow");
    PLACEHOLDER_COMMAND("UnfastenPerson");
    PLACEHOLDER_COMMAND("Unload");
    PLACEHOLDER_COMMAND("UnloadPerson");
    PLACEHOLDER_COMMAND("UnloadVehicle");
    PLACEHOLDER_COMMAND("UploadVehicle");
    PLACEHOLDER_COMMAND("Use");
    PLACEHOLDER_COMMAND("UseChainSaw");
    PLACEHOLDER_COMMAND("UseJumppad");
    PLACEHOLDER_COMMAND("UseRoadBlock");
    PLACEHOLDER_COMMAND("UseShears");
    PLACEHOLDER_COMMAND("WaterOff");
    PLACEHOLDER_COMMAND("WaterOn");
    PLACEHOLDER_COMMAND("GetAxe");
    PLACEHOLDER_COMMAND("UseAxe");
}
