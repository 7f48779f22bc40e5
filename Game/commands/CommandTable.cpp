// The built-in commands in their fixed creation order, which gives their ids (1 to
// 113 in a fresh run). A command whose class is not written yet is made as a plain
// command of its name, so that ids, order and lookups stay the same while the
// classes arrive; each class replaces its placeholder line here.

#include "Game/commands/ECommand.h"
#include "Game/commands/ECommandArrest.h"
#include "Game/commands/ECommandBoarding.h"
#include "Game/commands/ECommandCatch.h"
#include "Game/commands/ECommandFireFighting.h"
#include "Game/commands/ECommandGetEquipment.h"
#include "Game/commands/ECommandGetKit.h"
#include "Game/commands/ECommandHouse.h"
#include "Game/commands/ECommandLead.h"
#include "Game/commands/ECommandLift.h"
#include "Game/commands/ECommandManager.h"
#include "Game/commands/ECommandMedical.h"
#include "Game/commands/ECommandMoveTo.h"
#include "Game/commands/ECommandPick.h"
#include "Game/commands/ECommandPolice.h"
#include "Game/commands/ECommandRope.h"
#include "Game/commands/ECommandSwitches.h"
#include "Game/commands/ECommandUseEquipment.h"
#include "Game/commands/ECommandUseTools.h"
#include "Game/commands/ECommandWeapons.h"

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
    Keep(new (std::nothrow) ECommandGetGloves());
    Keep(new (std::nothrow) ECommandPickSendDogPosition());
    Keep(new (std::nothrow) ECommandLetDownOnRope());
    Keep(new (std::nothrow) ECommandPickLetDownOnRopePosition());
    Keep(new (std::nothrow) ECommandLetDownPolice());
    Keep(new (std::nothrow) ECommandPickLetDownPolicePosition());
    Keep(new (std::nothrow) ECommandGetHandcuffs());
    Keep(new (std::nothrow) ECommandGetBarrierTape());
    Keep(new (std::nothrow) ECommandGetMegaphone());
    Keep(new (std::nothrow) ECommandSendFirePlane());
    Keep(new (std::nothrow) ECommandPickSendFirePlanePosition());
    Keep(new (std::nothrow) ECommandGetRedirectSign());
    Keep(new (std::nothrow) ECommandPickUseRoadblockPosition());
    Keep(new (std::nothrow) ECommandPickHaltPosition());
    Keep(new (std::nothrow) ECommandCatchPerson());
    Keep(new (std::nothrow) ECommandUncatchPerson());
    PLACEHOLDER_COMMAND("SendDrone");
    PLACEHOLDER_COMMAND("SendDroneFW");
    PLACEHOLDER_COMMAND("CallDrone");
    PLACEHOLDER_COMMAND("CallDroneFW");
    PLACEHOLDER_COMMAND("M12EnterRoom");
}

void ECommandManager::CreateMainCommands() {
    Keep(new (std::nothrow) ECommandAim());
    Keep(new (std::nothrow) ECommandAimedShot());
    Keep(new (std::nothrow) ECommandAimEnd());
    Keep(new (std::nothrow) ECommandArrest());
    Keep(new (std::nothrow) ECommandAskPerson());
    Keep(new (std::nothrow) ECommandAttachFireHose());
    PLACEHOLDER_COMMAND("BasketDown");
    PLACEHOLDER_COMMAND("BasketUp");
    Keep(new (std::nothrow) ECommandCallDog());
    PLACEHOLDER_COMMAND("CheckVictim");
    Keep(new (std::nothrow) ECommandCool());
    PLACEHOLDER_COMMAND("Deinstall");
    PLACEHOLDER_COMMAND("Dive");
    Keep(new (std::nothrow) ECommandDrawWeapon());
    Keep(new (std::nothrow) ECommandDriveAwayPerson());
    PLACEHOLDER_COMMAND("DroneFlyTo");
    PLACEHOLDER_COMMAND("Drop");
    PLACEHOLDER_COMMAND("DropWithCrane");
    Keep(new (std::nothrow) ECommandEmptyCar());
    PLACEHOLDER_COMMAND("EnterBasket");
    Keep(new (std::nothrow) ECommandEnterCar());
    Keep(new (std::nothrow) ECommandEnterHouse());
    Keep(new (std::nothrow) ECommandEvacuate());
    Keep(new (std::nothrow) ECommandEvacuatePerson());
    Keep(new (std::nothrow) ECommandExtinguish());
    PLACEHOLDER_COMMAND("FlyTo");
    PLACEHOLDER_COMMAND("FlyToLanding");
    PLACEHOLDER_COMMAND("Follow");
    Keep(new (std::nothrow) ECommandGetChainsaw());
    Keep(new (std::nothrow) ECommandGetExtinguisher());
    Keep(new (std::nothrow) ECommandGetFirehose());
    Keep(new (std::nothrow) ECommandGetFlashgrenade());
    Keep(new (std::nothrow) ECommandGetJumppad());
    Keep(new (std::nothrow) ECommandGetRoadBlock());
    Keep(new (std::nothrow) ECommandGetShears());
    PLACEHOLDER_COMMAND("GoHome");
    Keep(new (std::nothrow) ECommandGoHomeButton());
    Keep(new (std::nothrow) ECommandHalt());
    Keep(new (std::nothrow) ECommandHaltVehicle());
    Keep(new (std::nothrow) ECommandHeal());
    Keep(new (std::nothrow) ECommandHolsterWeapon());
    PLACEHOLDER_COMMAND("Install");
    Keep(new (std::nothrow) ECommandLeadAway());
    Keep(new (std::nothrow) ECommandLetDownEngineer());
    Keep(new (std::nothrow) ECommandLift());
    PLACEHOLDER_COMMAND("LiftWithCrane");
    Keep(new (std::nothrow) ECommandLiftWithRope());
    Keep(new (std::nothrow) ECommandLightOff());
    Keep(new (std::nothrow) ECommandLightOn());
    PLACEHOLDER_COMMAND("LoadUp");
    Keep(new (std::nothrow) ECommandMoveTo());
    Keep(new (std::nothrow) ECommandNegotiate());
    PLACEHOLDER_COMMAND("PickUp");
    PLACEHOLDER_COMMAND("Planate");
    Keep(new (std::nothrow) ECommandPull());
    Keep(new (std::nothrow) ECommandPutInCar());
    Keep(new (std::nothrow) ECommandRedirect());
    Keep(new (std::nothrow) ECommandReleaseArrested());
    Keep(new (std::nothrow) ECommandRemoveEquipment());
    Keep(new (std::nothrow) ECommandRepair());
    Keep(new (std::nothrow) ECommandSearchLightOff());
    Keep(new (std::nothrow) ECommandSearchLightOn());
    Keep(new (std::nothrow) ECommandSendDog());
    Keep(new (std::nothrow) ECommandSendPeople());
    PLACEHOLDER_COMMAND("ShipAnchor");
    PLACEHOLDER_COMMAND("ShipDropWater");
    PLACEHOLDER_COMMAND("ShipUpWater");
    Keep(new (std::nothrow) ECommandShoot());
    Keep(new (std::nothrow) ECommandStop());
    Keep(new (std::nothrow) ECommandStopPull());
    Keep(new (std::nothrow) ECommandStopUseCannon());
    Keep(new (std::nothrow) ECommandThrow());
    Keep(new (std::nothrow) ECommandMoveToFieldFire());
    Keep(new (std::nothrow) ECommandMoveToFieldSmoke());
    Keep(new (std::nothrow) ECommandMoveToFieldDummy());
    Keep(new (std::nothrow) ECommandMoveToFieldHouse());
    Keep(new (std::nothrow) ECommandTutThrow());
    Keep(new (std::nothrow) ECommandUnfastenPerson());
    PLACEHOLDER_COMMAND("Unload");
    Keep(new (std::nothrow) ECommandUnloadPerson());
    PLACEHOLDER_COMMAND("UnloadVehicle");
    PLACEHOLDER_COMMAND("UploadVehicle");
    Keep(new (std::nothrow) ECommandUse());
    Keep(new (std::nothrow) ECommandUseChainSaw());
    Keep(new (std::nothrow) ECommandUseJumppad());
    Keep(new (std::nothrow) ECommandUseRoadBlock());
    Keep(new (std::nothrow) ECommandUseShears());
    Keep(new (std::nothrow) ECommandWaterOff());
    Keep(new (std::nothrow) ECommandWaterOn());
    Keep(new (std::nothrow) ECommandGetAxe());
    Keep(new (std::nothrow) ECommandUseAxe());
}
