// The built-in commands in their fixed creation order, which gives their ids (1 to
// 113 in a fresh run).

#include "Game/commands/ECommandArrest.h"
#include "Game/commands/ECommandBasket.h"
#include "Game/commands/ECommandBoarding.h"
#include "Game/commands/ECommandCatch.h"
#include "Game/commands/ECommandDrone.h"
#include "Game/commands/ECommandFireFighting.h"
#include "Game/commands/ECommandFlight.h"
#include "Game/commands/ECommandGetEquipment.h"
#include "Game/commands/ECommandGetKit.h"
#include "Game/commands/ECommandHouse.h"
#include "Game/commands/ECommandLadderRescue.h"
#include "Game/commands/ECommandLead.h"
#include "Game/commands/ECommandLift.h"
#include "Game/commands/ECommandMedical.h"
#include "Game/commands/ECommandMoveTo.h"
#include "Game/commands/ECommandPick.h"
#include "Game/commands/ECommandPolice.h"
#include "Game/commands/ECommandRope.h"
#include "Game/commands/ECommandSwitches.h"
#include "Game/commands/ECommandTechnical.h"
#include "Game/commands/ECommandUseEquipment.h"
#include "Game/commands/ECommandUseTools.h"
#include "Game/commands/ECommandWeapons.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/ECommandManager.h"

#include <new>

namespace {

// A failed allocation skips the command and creation goes on with the next; without
// a manager to own it a command is not kept.
void Keep(ECommand* command) {
    // The ECommand constructor does the registering, so IsRegistered already tells here whether a
    // manager took the command. A registered command belongs to that manager and must not be
    // deleted here. For an unregistered one the destructor skips Unregister and only gives back
    // its icons.
    if (command && !command->IsRegistered()) delete command;
}

} // namespace

// Runs the main list first and then adds 22 commands of its own. Ids come from a program-wide
// counter that each ECommand constructor raises, not from a position in a table, so a second call
// in the same process would go on at 114 instead of starting again at 1.
void ECommandManager::CreateCommands() {
    // The 91 commands of the main list take ids 1 to 91 when the counter starts at 0. Moving this
    // call below the others would change the ids of both lists.
    CreateMainCommands();
    // Takes id 92, the first after the main list. Had one allocation in that list failed, its
    // constructor would not have run and the counter would not have moved, so this command would
    // get 91 instead.
    Keep(new (std::nothrow) ECommandSave());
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
    Keep(new (std::nothrow) ECommandSendDrone());
    Keep(new (std::nothrow) ECommandSendDroneFW());
    Keep(new (std::nothrow) ECommandCallDrone());
    Keep(new (std::nothrow) ECommandCallDroneFW());
    // Takes id 113. A command appended after this one leaves the ids above alone, while one
    // inserted further up raises the id of each command that follows it by one.
    Keep(new (std::nothrow) ECommandM12EnterRoom());
}

// The manager must already be reachable through GetInstance when this runs, because each
// constructor looks it up once, at that moment. Without it Keep deletes each command again, yet
// the counter has still moved, so those ids are used up.
void ECommandManager::CreateMainCommands() {
    Keep(new (std::nothrow) ECommandAim());
    Keep(new (std::nothrow) ECommandAimedShot());
    Keep(new (std::nothrow) ECommandAimEnd());
    // Fourth in the list and therefore id 4. The id depends on this position alone; the icon and
    // cursor files are looked up by the name "Arrest" that the constructor passes on.
    Keep(new (std::nothrow) ECommandArrest());
    Keep(new (std::nothrow) ECommandAskPerson());
    Keep(new (std::nothrow) ECommandAttachFireHose());
    Keep(new (std::nothrow) ECommandBasketDown());
    Keep(new (std::nothrow) ECommandBasketUp());
    Keep(new (std::nothrow) ECommandCallDog());
    Keep(new (std::nothrow) ECommandCheckVictim());
    Keep(new (std::nothrow) ECommandCool());
    Keep(new (std::nothrow) ECommandDeinstall());
    Keep(new (std::nothrow) ECommandDive());
    Keep(new (std::nothrow) ECommandDrawWeapon());
    Keep(new (std::nothrow) ECommandDriveAwayPerson());
    Keep(new (std::nothrow) ECommandDroneFlyTo());
    Keep(new (std::nothrow) ECommandDrop());
    Keep(new (std::nothrow) ECommandDropWithCrane());
    Keep(new (std::nothrow) ECommandEmptyCar());
    Keep(new (std::nothrow) ECommandEnterBasket());
    Keep(new (std::nothrow) ECommandEnterCar());
    Keep(new (std::nothrow) ECommandEnterHouse());
    Keep(new (std::nothrow) ECommandEvacuate());
    Keep(new (std::nothrow) ECommandEvacuatePerson());
    Keep(new (std::nothrow) ECommandExtinguish());
    Keep(new (std::nothrow) ECommandFlyTo());
    Keep(new (std::nothrow) ECommandFlyToLanding());
    Keep(new (std::nothrow) ECommandFollow());
    Keep(new (std::nothrow) ECommandGetChainsaw());
    Keep(new (std::nothrow) ECommandGetExtinguisher());
    Keep(new (std::nothrow) ECommandGetFirehose());
    Keep(new (std::nothrow) ECommandGetFlashgrenade());
    Keep(new (std::nothrow) ECommandGetJumppad());
    Keep(new (std::nothrow) ECommandGetRoadBlock());
    Keep(new (std::nothrow) ECommandGetShears());
    Keep(new (std::nothrow) ECommandGoHome());
    Keep(new (std::nothrow) ECommandGoHomeButton());
    Keep(new (std::nothrow) ECommandHalt());
    Keep(new (std::nothrow) ECommandHaltVehicle());
    Keep(new (std::nothrow) ECommandHeal());
    Keep(new (std::nothrow) ECommandHolsterWeapon());
    Keep(new (std::nothrow) ECommandInstall());
    Keep(new (std::nothrow) ECommandLeadAway());
    Keep(new (std::nothrow) ECommandLetDownEngineer());
    Keep(new (std::nothrow) ECommandLift());
    Keep(new (std::nothrow) ECommandLiftWithCrane());
    Keep(new (std::nothrow) ECommandLiftWithRope());
    Keep(new (std::nothrow) ECommandLightOff());
    Keep(new (std::nothrow) ECommandLightOn());
    Keep(new (std::nothrow) ECommandLoadUp());
    Keep(new (std::nothrow) ECommandMoveTo());
    Keep(new (std::nothrow) ECommandNegotiate());
    Keep(new (std::nothrow) ECommandPickUp());
    Keep(new (std::nothrow) ECommandPlanate());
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
    Keep(new (std::nothrow) ECommandShipAnchor());
    Keep(new (std::nothrow) ECommandShipDropWater());
    Keep(new (std::nothrow) ECommandShipUpWater());
    Keep(new (std::nothrow) ECommandShoot());
    Keep(new (std::nothrow) ECommandStop());
    Keep(new (std::nothrow) ECommandStopPull());
    Keep(new (std::nothrow) ECommandStopUseCannon());
    Keep(new (std::nothrow) ECommandThrow());
    // The four field commands stand between Throw and TutThrow, outside the mostly alphabetical
    // order of the list, and take ids 73 to 76. Sorting them in next to MoveTo would shift the
    // commands from PickUp to Throw by four.
    Keep(new (std::nothrow) ECommandMoveToFieldFire());
    Keep(new (std::nothrow) ECommandMoveToFieldSmoke());
    Keep(new (std::nothrow) ECommandMoveToFieldDummy());
    Keep(new (std::nothrow) ECommandMoveToFieldHouse());
    Keep(new (std::nothrow) ECommandTutThrow());
    Keep(new (std::nothrow) ECommandUnfastenPerson());
    Keep(new (std::nothrow) ECommandUnload());
    Keep(new (std::nothrow) ECommandUnloadPerson());
    Keep(new (std::nothrow) ECommandUnloadVehicle());
    Keep(new (std::nothrow) ECommandUploadVehicle());
    Keep(new (std::nothrow) ECommandUse());
    Keep(new (std::nothrow) ECommandUseChainSaw());
    Keep(new (std::nothrow) ECommandUseJumppad());
    Keep(new (std::nothrow) ECommandUseRoadBlock());
    Keep(new (std::nothrow) ECommandUseShears());
    Keep(new (std::nothrow) ECommandWaterOff());
    Keep(new (std::nothrow) ECommandWaterOn());
    // The two axe commands close the list with ids 90 and 91 although the alphabet would put them
    // higher. Placed before GetChainsaw, GetAxe would take id 29 and push GetChainsaw and the
    // commands after it up by one.
    Keep(new (std::nothrow) ECommandGetAxe());
    Keep(new (std::nothrow) ECommandUseAxe());
}
