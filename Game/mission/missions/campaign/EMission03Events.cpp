/*
 * Turns events of the running mission into hazards, replacements, unlocked ground and cutscenes,
 * with the mission object's fields as the shared state. Guard flags tie the hooks to the hints: a
 * player's deed sets its guards, and HintOnce then stays silent about it. Actors are kept as ids
 * and looked up again at use, so one that is gone is skipped. In the cutscenes mCutsceneState
 * tells OnCameraPathEnded what follows a camera move, and named timers carry the later steps. The
 * longest chain runs from OnBurntOut through StartHotelCollapse and the HotelPhase steps to
 * HotelBehindBlack, which puts the ruin in place of the house once the screen is covered.
 */
#include "Game/effects/EFireObject.h"
#include "Game/mission/ECutscene.h"
#include "Game/mission/missions/campaign/EMission03.h"
#include "Game/mission/missions/common/EMissionScriptDisplay.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindBridge.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/variable.h"

#include <cmath>
#include <cstring>
#include <string>
#include <strings.h>

using missionkit::Resolve;
using missionkit::ResolveAll;

namespace {

constexpr int32_t kBridgeLayerType = 2;
// Vehicles and persons.
constexpr uint32_t kHotelAreaMask = 24;
// The order that sends an engineer to a switch.
constexpr int32_t kUseCommandKind = 37;

// Ignores case, and a null on either side counts as no match, so the hooks can pass names on
// unchecked.
bool SameName(const char* a, const char* b) {
    return a && b && strcasecmp(a, b) == 0;
}

// A bridge-laying vehicle, and whether its bridge lies across (the mark its install sets).
bool IsBridgeLayer(EGenericObject* object, bool& installed) {
    // The out value is written only for a vehicle of the right type, so callers set it to false
    // first. A bridge layer whose kind is not the expected class reports no bridge.
    auto* vehicle = dynamic_cast<EVehicle*>(object);
    if (!vehicle || vehicle->GetVehicleType() != kBridgeLayerType) return false;
    auto* kind = dynamic_cast<EVehicleKindBLF*>(vehicle->GetKind());
    installed = kind && kind->mBridgeInstalled;
    return true;
}

// Looks for the marker that PushActionTag leaves in the action list. OnObjectInTrigger uses it to
// tell that an engineer is already running and needs no second order.
bool HasTagAction(EGenericObject* object) {
    EActionList* actions = object->GetActionList();
    if (!actions) return false;
    for (auto* n = actions->GetHead(); n; n = n->next)
        if (n->value && SameName(n->value->GetName(), "EActionTag")) return true;
    return false;
}

// Accepts a null actor, so callers can hand over a search result directly even when the name is no
// longer in the scene.
void RemoveNamed(EScene* scene, Actor* actor) {
    if (scene && actor) scene->RemoveActor(actor);
}

} // namespace

// --- Commands ----------------------------------------------------------------------------

void EMission03::AfterPlayerCommand(const char* command, EGenericObject* /*unit*/, EGenericObject* target) {
    // The player has just done what these hints are about, so their guards are set without playing
    // anything. SendDog, for instance, silences hints 02 and 03 together.
    if (SameName(command, "SendDog")) {
        mGuards[kGuard02] = mGuards[kGuard03] = true;
    } else if (SameName(command, "Extinguish") && target && target->GetID() == mBlockingCar) {
        mGuards[kGuard04] = mGuards[kGuard05] = true;
    } else if (SameName(command, "GetJumppad")) {
        mGuards[kGuard12] = true;
    } else if (SameName(command, "UseJumppad")) {
        mGuards[kGuard13] = true;
    }
}

// --- Switches -------------------------------------------------------------------------------

void EMission03::OnEquipmentUsed(EGenericObject* /*user*/, EGenericObject* object) {
    // The off flags make each switch work once; using it again changes nothing.
    if (!object) return;
    if (object->GetID() == mGasSwitch && !mGasOff)
        SwitchGasOff();
    else if (object->GetID() == mPowerSwitch && !mPowerOff)
        SwitchPowerOff();
}

// Ends the gas hazard as a whole: the switch can't be used again, the flames on the pipe lose
// their fuel, the sound stops and the trigger goes. As long as that trigger exists,
// OnObjectInTrigger keeps killing whoever enters, so it must be removed along with the visible
// fire.
void EMission03::SwitchGasOff() {
    mGasOff = true;
    if (auto* gasSwitch = Resolve<EGenericObject>(mGasSwitch)) gasSwitch->RemoveFlags(kUsable);
    if (auto* pipe = Resolve<EGenericObject>(mGasPipe))
        for (EFireObject* fire : pipe->mFireChildren)
            if (fire) fire->mFuel = 0.0f;
    GetMissionScriptDisplay()->StopSample(mGasSound);
    mGasSound = -1;
    if (EScene* scene = GetScene()) RemoveNamed(scene, scene->FindTriggerByName("gasdamagearea"));
    mGuards[kGuard07] = mGuards[kGuard08] = true;
}

// The counterpart of SwitchGasOff for the power line. The sparks are an actor of their own and are
// deleted, so their id is reset to -1 to keep later lookups from using a stale one.
void EMission03::SwitchPowerOff() {
    mPowerOff = true;
    if (auto* powerSwitch = Resolve<EGenericObject>(mPowerSwitch)) powerSwitch->RemoveFlags(kUsable);
    EScene* scene = GetScene();
    if (auto* sparks = Resolve<EGenericObject>(mSparks); sparks && scene) scene->DeleteActor(sparks);
    mSparks = -1;
    if (scene) RemoveNamed(scene, scene->FindTriggerByName("electrodamagearea"));
    mGuards[kGuard19] = mGuards[kGuard20] = true;
}

// --- Danger areas ---------------------------------------------------------------------------

void EMission03::OnObjectInTrigger(const char* triggerName, EGenericObject* object) {
    EMission::OnObjectInTrigger(triggerName, object);
    if (!object) return;
    // Both areas share the code below and differ in guard, hint and the treatment of engineers.
    // Other trigger names have been dealt with by the base class call and leave here.
    const bool gas = SameName(triggerName, "gasdamagearea");
    if (!gas && !SameName(triggerName, "electrodamagearea")) return;
    const Guard guard = gas ? kGuard06 : kGuard18;
    const char16_t* hint = gas ? u"HINT_M03_06" : u"HINT_M03_18";
    if (auto* person = dynamic_cast<EPerson*>(object)) {
        if (person->CanRepair()) {
            // An engineer in the gas runs for the switch; in the power-line area nothing
            // happens to him.
            if (!gas || HasTagAction(person)) return;
            // The tag pushed behind the move order is what HasTagAction finds if the trigger
            // reports him again, so orders don't pile up. Should the switch be missing he gets no
            // order, but he still returns before the killing code.
            if (auto* gasSwitch = Resolve<EGenericObject>(mGasSwitch)) {
                person->MoveToObject(4, gasSwitch, kUseCommandKind, 0.0f, 50.0f, 200.0f);
                person->PushActionTag(0, "runaway");
            }
            return;
        }
        // Someone already injured or dead in the area is passed over, so the same person isn't
        // killed and counted again at the next report.
        if (person->mLifeState != EPerson::kHealthy) return;
        HintOnce(guard, hint);
        if (gas) GetMissionScriptDisplay()->SetMusicLevel(0.1f);
        person->Kill(EPerson::kReasonFire, true, -1);
    } else if (auto* vehicle = dynamic_cast<EVehicle*>(object)) {
        // A wreck may stay inside the area; without this check it would explode again whenever the
        // trigger reports it.
        if (vehicle->mWreck) return;
        HintOnce(guard, hint);
        vehicle->Explode();
    }
}

// --- Supply ---------------------------------------------------------------------------------

bool EMission03::SupplyRunsOut(Supply supply) {
    // True just once, at the loss that takes the counter from 1 to 0. With a supply of 2 the first
    // loss leaves 1 and gives false, the second leaves 0 and gives true, and a third stops at the
    // first line. A supply that starts at 0 therefore never brings a replacement.
    if (mSupply[supply] <= 0) return false;
    return --mSupply[supply] == 0;
}

void EMission03::BringIn(int32_t type, const char16_t* hint) {
    if (hint) PlayHintVoice(hint);
    BringInVehicleOfType(type);
}

void EMission03::OnPersonInjured(EPerson* person) {
    if (!person) return;
    if (person->GetRoleType() == 2) HintOnce(kGuard00, u"HINT_M03_00");
    // A person can have several abilities, so each is tested on its own and one loss may lower
    // more than one supply.
    const bool healer = person->CanHeal(), bearer = person->IsStretcherBearer(),
               dogLeader = person->CanCallDog(), firefighter = person->IsFirefighter(),
               engineer = person->CanRepair();
    if (engineer && SupplyRunsOut(kSupplyEngineer)) BringIn(3, u"HINT_M03_SUPPLY_01");
    // SupplyRunsOut comes last in the condition because calling it uses up a unit. While no
    // injured persons are blocked, losing a dog leader leaves this supply untouched.
    if (dogLeader && GetStatistic("Injured Persons Blocked") != 0 && SupplyRunsOut(kSupplyDogLeader))
        BringIn(23, u"HINT_M03_SUPPLY_02");
    if (firefighter && SupplyRunsOut(kSupplyFirefighters)) BringIn(7, u"HINT_M03_SUPPLY_03");
    int32_t& doctor = mSupply[kSupplyDoctor];
    int32_t& paramedic = mSupply[kSupplyParamedic];
    // The two counters are used up as a pair. Starting from doctor 2 and paramedic 3, losing a
    // healer gives 1 and 3, one bearer gives 1 and 2, and a second bearer gives 1 and 1, which
    // calls both vehicles. Setting both to 0 then closes this block for the rest of the mission.
    if (doctor > 0) {
        if (healer) --doctor;
        if (bearer) --paramedic;
        // The doctor and the stretcher team come together.
        if (doctor <= 0 || paramedic <= 0 || (doctor == 1 && paramedic == 1)) {
            doctor = paramedic = 0;
            PlayHintVoice(u"HINT_M03_SUPPLY_04");
            BringInVehicleOfType(21);
            BringInVehicleOfType(24);
        }
    }
    CountAbilities(person, -1);
}

// Adds what OnPersonInjured and OnVehicleWrecked take away: the crew's abilities one by one, and
// the fire engine count for type 8. Any change to what is counted has to be made on both sides.
void EMission03::OnVehicleBroughtIn(EVehicle* vehicle) {
    if (!vehicle) return;
    if (vehicle->GetVehicleType() == 8) ++mFireEngines;
    for (EPerson* crew : missionkit::Occupants(vehicle)) CountAbilities(crew, 1);
}

void EMission03::OnVehicleWrecked(EVehicle* vehicle) {
    if (!vehicle) return;
    if (!vehicle->IsCivilVehicle()) HintOnce(kGuard01, u"HINT_M03_01");
    bool installed = false;
    switch (vehicle->GetVehicleType()) {
        case 8:
            if (SupplyRunsOut(kSupplyTLF)) BringIn(8, u"HINT_M03_SUPPLY_05");
            break;
        case 7:
            if (SupplyRunsOut(kSupplyRW)) BringIn(7, u"HINT_M03_SUPPLY_06");
            break;
        case kBridgeLayerType:
            // A bridge layer lost after its bridge is across has done its work, so it neither uses
            // up supply nor gets replaced.
            IsBridgeLayer(vehicle, installed);
            if (!installed && SupplyRunsOut(kSupplyBLF)) BringIn(2, u"HINT_M03_SUPPLY_07");
            break;
        case 1:
            if (SupplyRunsOut(kSupplyBKF)) BringIn(1, u"HINT_M03_SUPPLY_09");
            break;
        case 24:
            if (SupplyRunsOut(kSupplyRTW)) {
                BringIn(24, u"HINT_M03_SUPPLY_10");
                return;
            }
            break;
        default: break;
    }
    // Falls with every wreck of type 8, whether or not a replacement was called above; a
    // replacement is added separately in OnVehicleBroughtIn.
    if (vehicle->GetVehicleType() == 8) --mFireEngines;
}

void EMission03::OnVehicleArrived(EVehicle* vehicle) {
    EMission::OnVehicleArrived(vehicle);
    // Only the replacements the mission brought in; a squad that drove in from its start
    // point was never brought in.
    if (vehicle && vehicle->mBroughtIn) PlayHintVoice(u"HINT_M03_SUPPLY_08");
}

// --- Rescues -----------------------------------------------------------------------------

void EMission03::OnCraneLift(EGenericObject* lifted) {
    // Lifting debris that holds nobody, or whose enclosed person has no name, leaves the count of
    // trapped persons as it is.
    if (lifted && lifted->mHasEnclosedPerson && !lifted->mEnclosedPersonName.IsEmpty()) --mTrappedLeft;
}

void EMission03::OnEnclosedPersonPulled(EPerson* /*person*/) {
    mGuards[kGuard10] = mGuards[kGuard11] = true;
}

void EMission03::OnEnclosedPersonLetDown(EPerson* /*person*/) {
    mGuards[kGuard09] = true;
}

// --- Action hooks ---------------------------------------------------------------------------

int EMission03::OnActionStart(const char* action, EActionInfo* info) {
    if (!info) return 0;
    EGenericObject* owner = info->Owner;
    if (SameName(action, "EActionUse")) {
        // Data2 carries a pointer to the action's duration, so writing through it sets how long
        // the engineer works at the switch. The test for target >= 0 matters because a switch that
        // wasn't found has the id -1, and a use without a target would otherwise match it.
        const int32_t target = info->Data0.GetInt();
        float* duration = info->Data2.GetPointerAs<float>();
        if (duration && target >= 0 && target == mGasSwitch)
            *duration = mUseTimeGas;
        else if (duration && target >= 0 && target == mPowerSwitch)
            *duration = mUseTimePower;
    } else if (SameName(action, "EActionJumppadBlowup")) {
        // Set as soon as the pad starts to inflate, not when the jump is done, so DropCabin
        // already spares the person while the jump is still to come.
        mCabinPersonSafe = true;
    } else if (SameName(action, "EActionJumpOnPad")) {
        if (owner && owner->GetID() == mCabinPerson) owner->SetPlacementMode(6);
    } else if (SameName(action, "EActionInstall")) {
        bool installed = false;
        if (IsBridgeLayer(owner, installed)) mGuards[kGuard17] = true;
    }
    return 0;
}

void EMission03::UnlockBlockedArea() {
    // Lifts the helicopter-only restriction from the street's objects. The list is emptied
    // afterwards, so further loads or lifts can call this again without effect.
    for (auto* object : ResolveAll<EGenericObject>(mBlockedArea)) object->RemoveFlags(kHelicoptersOnly);
    mBlockedArea.clear();
    if (EScene* scene = GetScene()) RemoveNamed(scene, scene->FindVirtualObjectByName("ign_area_block"));
}

void EMission03::UnlockFarSide() {
    // Takes the same flag off everything on the far bank, which lets ground units be ordered there
    // once the bridge lies.
    for (auto* object : ResolveAll<EGenericObject>(mFarSide)) object->RemoveFlags(kHelicoptersOnly);
    mFarSide.clear();
}

int EMission03::OnActionFinished(const char* action, EActionInfo* info) {
    if (!info) return 0;
    EGenericObject* owner = info->Owner;
    if (SameName(action, "EActionLoadUp") || SameName(action, "EActionLiftWithCrane")) {
        auto* target = Resolve<EGenericObject>(info->Data0.GetInt());
        if (!target) return 0;
        // Forgetting the car's id is what opens the street: the check that follows looks for -1,
        // not for the car itself.
        if (target->GetID() == mBlockingCar) mBlockingCar = -1;
        // Also on a map without the car: any load or lift opens the street then.
        if (mBlockingCar == -1) UnlockBlockedArea();
        return 0;
    }
    bool installed = false;
    // The order of the tests counts, since IsBridgeLayer fills in the value read after it. An
    // install that finishes without the bridge lying across leaves the far bank closed.
    if (SameName(action, "EActionInstall") && IsBridgeLayer(owner, installed) && installed) {
        UnlockFarSide();
    } else if (SameName(action, "EActionJumpOnPad") && owner && owner->GetID() == mCabinPerson) {
        mCabinPersonSafe = true;
        if (auto* person = dynamic_cast<EPerson*>(owner)) {
            // The jump ends the hold on him; the check keeps the counter from going below zero.
            // The mode value then records that he left by his own jump.
            if (person->mHoldCounter > 0) --person->mHoldCounter;
            person->mSaveValue = kJumpedMode;
        }
        missionkit::AwardOnce(kCabinJumpAchievement);
    }
    return 0;
}

// --- Cutscenes ------------------------------------------------------------------------------

void EMission03::StartOpeningCutscene() {
    // Starts only the dust and the wait. mCutsceneState isn't touched here, so OnCameraPathEnded
    // finishes the opening only after the state has become kOpeningFlight.
    mOpeningRunning = true;
    missionkit::BeginCutscene(*this, true, true, false);
    for (auto* dust : ResolveAll<EGenericObject>(mStartDust)) dust->StartParticleEffect(true);
    missionkit::StartTimer(*this, "Timer_CutSceneMissionStartStart", mOpeningWait);
}

void EMission03::OnCameraPathEnded() {
    // The opening and cabin moves clear the state before going on, and HotelPhase(0) does so
    // itself, so a later camera path can't run the same step twice. Objectives are created before
    // the opening cutscene is ended.
    switch (mCutsceneState) {
        case kOpeningFlight:
            mCutsceneState = kNoCutscene;
            mOpeningRunning = false;
            CreateObjectives();
            missionkit::EndCutscene(*this, true);
            break;
        case kCabinMove:
            mCutsceneState = kNoCutscene;
            missionkit::StartTimer(*this, "Timer_CutSceneCabinDrop", mCabinDropTime);
            break;
        case kCabinReturn: PlayHintVoice(u"HINT_M03_14"); break;
        case kHotelMove: HotelPhase(0); break;
        default: break;
    }
}

void EMission03::OnCutsceneEnded() {
    // The guard lets the new-unit message through after the first cutscene that ends and blocks it
    // after all later ones. German gets one supervisor message, other languages two spoken hints
    // in a row.
    if (mGuards[kGuardNewUnit]) return;
    mGuards[kGuardNewUnit] = true;
    if (strcasecmp(s_language.GetString().GetText(), "de") == 0) {
        PlaySupervisorMessage(u"HINT_M03_NEW_UNIT_01");
    } else {
        PlayHintVoice(u"HINT_M03_NEW_UNIT_01");
        PlayHintVoice(u"HINT_M03_NEW_UNIT_02");
    }
}

void EMission03::StartCabinCutscene() {
    // The jump pad hints are silenced first, as they would no longer help. When the camera
    // arrives, OnCameraPathEnded sees kCabinMove and starts the timer for the drop.
    mCabinRunning = true;
    mGuards[kGuard12] = mGuards[kGuard13] = true;
    GetMissionScriptDisplay()->SetMusicLevel(0.5f);
    missionkit::BeginCutscene(*this, true, false, false);
    missionkit::MoveCameraTo("gondelcamera", mCabinTransitionTime);
    mCutsceneState = kCabinMove;
}

void EMission03::DropCabin() {
    // Someone who used the pad, or has it ready, must not be injured by the fall.
    if (mCabinPersonSafe) return;
    if (EPerson* person = Resolve<EPerson>(mCabinPerson)) {
        // He is taken out of his containing house before physics is switched on for him. His life
        // is set after Kill so that this value is the one that stays: with 0.15 and a maximum of
        // 100 he is left with 15.
        person->SetContainingHouse(nullptr);
        person->EnablePhysics();
        person->SetPlacementMode(6);
        person->Kill(EPerson::kReasonEnergy, false, -1);
        person->mLife = mCabinPersonInjureEnergy * person->mMaxLife;
    }
    if (auto* cabin = Resolve<EGenericObject>(mCabin)) cabin->Hide();
}

// --- The hotel ------------------------------------------------------------------------------

void EMission03::OnBurnStateTwo(EGenericObject* object) {
    if (!object || object->GetID() != mBurningHotel) return;
    EScene* scene = GetScene();
    auto* area =
        scene ? dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("hotelarea1")) : nullptr;
    // The warning is for units in danger, so it is skipped when the refreshed area reports no
    // vehicle or person inside.
    if (!area || !area->Refresh(kHotelAreaMask)) return;
    PlayHintVoice(u"HINT_M03_22");
    GetMissionScriptDisplay()->SetMusicLevel(0.4f);
}

void EMission03::OnBurntOut(EGenericObject* object) {
    // Once: the collapse hides the burning house, which a loaded game remembers too.
    if (!object || object->GetID() != mBurningHotel || mHotelRunning || object->mHidden) return;
    PlayHintVoice(u"HINT_M03_23");
    StartHotelCollapse();
}

void EMission03::StartHotelCollapse() {
    mHotelRunning = true;
    // From here the dust comes from the collapse's own waves, so the repeating dust timer is
    // stopped. The burning house is then exchanged for the hidden model, which is given its full
    // burn state before it is shown.
    GetTimers().RemoveTimer(BLString("Timer_UpdateDust"));
    if (auto* burning = Resolve<EGenericObject>(mBurningHotel)) burning->Hide();
    if (auto* hotel = Resolve<EGenericObject>(mHiddenHotel)) {
        hotel->SetBurnState(EGenericObject::kBurnFull, false);
        // Showing the house shows its child models with it.
        hotel->Show();
    }
    missionkit::BeginCutscene(*this, true, false, false);
    missionkit::MoveCameraTo("hotelcamera", mHotelTransitionTime);
    mCutsceneState = kHotelMove;
}

// Phase 0 is the camera's arrival; each later phase is its timer's expiry.
void EMission03::HotelPhase(int phase) {
    // Pieces come in three groups for phases 0 to 2 and dust waves in five for phases 0 to 4. The
    // camera shake begun in phase 0 runs until phase 4 stops it.
    EMissionScriptDisplay* display = GetMissionScriptDisplay();
    ECutscene* cutscene = GetCutscene();
    auto* hotel = Resolve<EGenericObject>(mHiddenHotel);
    auto startWaves = [this](int wave) {
        for (auto* o : ResolveAll<EGenericObject>(mWaves[wave])) o->StartParticleEffect(true);
    };
    auto fall = [this](int pieces) {
        for (auto* o : ResolveAll<EGenericObject>(mPieces[pieces])) o->EnablePhysics();
    };
    switch (phase) {
        case 0: {
            mCutsceneState = kNoCutscene;
            if (!hotel) return;
            for (auto* piece : ResolveAll<EGenericObject>(mPieces[0])) {
                piece->EnablePhysics();
                // Pushes each piece outward from the house with the same strength, whatever its
                // distance. An offset of (300, 400, 0) has length 500 and is scaled by 100 to
                // (30000, 40000, 0), a force of 50000. A piece exactly at the house's position has
                // length 0 and is left unscaled, which avoids dividing by zero. The force acts
                // 1000 above the piece's position, so it can tip the piece as well as shove it.
                VisVector_cl away = piece->mPosition - hotel->mPosition;
                away.w = 0.0f;
                const float length = std::sqrt(away.x * away.x + away.y * away.y + away.z * away.z);
                if (length > 0.0f) away = away * (50000.0f / length);
                VisVector_cl at = piece->mPosition;
                at.z += 1000.0f;
                piece->ApplyForce(0, away, at);
            }
            startWaves(0);
            if (cutscene) cutscene->StartCameraShake(10000.0f, 10.0f, true);
            display->PlaySample2d(u"mod:Audio/FX/destruction/mission_building_breakdown2.wav");
            break;
        }
        case 1:
            fall(1);
            startWaves(1);
            break;
        case 2:
            fall(2);
            startWaves(2);
            display->PlaySample2d(u"mod:Audio/FX/destruction/mission_building_breakdown.wav");
            break;
        case 3:
            // Without the house the collapse stops here, as at its first step.
            if (!hotel) return;
            hotel->ReleasePhysicsActors();
            startWaves(3);
            break;
        case 4:
            startWaves(4);
            if (cutscene) cutscene->StopCameraShake();
            display->PlaySample2d(u"mod:Audio/FX/destruction/mission_tunnel_ceiling.wav");
            break;
        case 5:
            if (cutscene) {
                // Ends the show through black; the exchange of house and ruin isn't done here but
                // in OnCutsceneScreenCovered.
                cutscene->EndLetterbox(0.0f, true, mHotelEndBlackTime);
                cutscene->End(false, 0.0f);
            }
            mHotelRunning = false;
            return;
        default: return;
    }
    // Each phase starts the timer of the next: phase 0 starts Timer_CSPhase1 with entry 0, phase 4
    // starts Timer_CSPhase5 with entry 4. Phase 5 has to return before this point, as the table
    // holds five times. With the default values the chain lasts 0.5 + 0.5 + 1 + 3 + 2 = 7 seconds.
    missionkit::StartTimer(*this, ("Timer_CSPhase" + std::to_string(phase + 1)).c_str(),
                           mHotelPhaseTime[phase]);
}

void EMission03::OnCutsceneScreenCovered() {
    HotelBehindBlack();
}

void EMission03::HotelBehindBlack() {
    EScene* scene = GetScene();
    if (!scene) return;
    // The collapsing model and its loose pieces are deleted for good, and their ids are dropped
    // with them.
    if (auto* hotel = Resolve<EGenericObject>(mHiddenHotel)) scene->DeleteActor(hotel);
    mHiddenHotel = -1;
    for (std::vector<int32_t>& pieces : mPieces) {
        for (auto* piece : ResolveAll<EGenericObject>(pieces)) scene->DeleteActor(piece);
        pieces.clear();
    }
    if (auto* area = dynamic_cast<EVirtualObject*>(scene->FindVirtualObjectByName("hotelarea1"))) {
        // The area is refreshed so that it lists who is inside now. The ids are copied first
        // because killing and deleting actors could change mInside during the loop, and looking
        // each id up again skips an actor that has vanished in the meantime.
        area->Refresh(kHotelAreaMask);
        std::vector<int32_t> inside;
        for (Actor* actor : area->mInside)
            if (actor) inside.push_back(actor->mID);
        for (int32_t id : inside) {
            if (auto* person = Resolve<EPerson>(id)) {
                // Persons count as deaths and disappear under the ruin, while vehicles stay on the
                // map as wrecks.
                person->KillByAttacker(EPerson::kReasonUnknown, nullptr);
                AddStatistic("Person deaths", 1);
                scene->DeleteActor(person);
            } else if (auto* vehicle = Resolve<EVehicle>(id)) {
                vehicle->MakeWreck();
            }
        }
    }
    if (auto* ruin = Resolve<EGenericObject>(mRuin)) ruin->Show();
    for (auto* debris : ResolveAll<EGenericObject>(mDebris)) {
        debris->Show();
        debris->StartParticleEffect(true);
    }
    // With the list empty, running this again can't restart the debris effects.
    mDebris.clear();
}
