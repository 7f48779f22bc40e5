/*
 * Carries out the travel orders by queueing actions on a unit: the first push interrupts what the
 * unit is doing and the later ones append to it. For the plain move and the training orders, the
 * target test leaves a plan or a position in the command object and the step reads it back, so a
 * test for another unit in between would replace it. Around the moves of a plan, one helper puts
 * vehicle preparations in front and another appends what a fire fighter lets go of on arrival. The
 * return to base uses no plan; its availability test leaves a flag that tells the step to fold
 * equipment away first.
 */
#include "Game/commands/ECommandMoveTo.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/commands/ECommandGetEquipment.h"
#include "Game/effects/EFireHose.h"
#include "Game/facade/ConsoleFunctions.h"
#include "Game/facade/VehicleObject.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/text.h"

#include <cmath>

namespace {

// Values of a person's mEquipment. The release helper tests the gloves as a bit, but the
// send-people test compares the whole value, so holding the sign and the megaphone together
// (0x5000) matches none of them and is refused there.
constexpr int kMoveToEquipmentGloves = 0x200000;
constexpr int kMoveToEquipmentRedirectSign = 0x1000;
constexpr int kMoveToEquipmentMegaphone = 0x4000;
// A hose dragged this far from its coupling is taken off there before the walk on.
constexpr float kMoveToHoseReach = 1200.0f;
constexpr float kSendPeopleReach = 800.0f;
constexpr float kSendPeopleRadius = 250.0f;

bool ECommandMoveToHas(const EGenericObject* unit, const char* command) {
    return unit->HasCommand(command);
}

bool ECommandMoveToLightMastOn(EVehicle* vehicle) {
    return VehicleObject(vehicle).IsLightMastOn();
}

// The mission may make turntable ladders always lower the basket before driving.
bool ECommandMoveToLowerBasketBeforeDriving() {
    // Without a mission the answer is no, and a ladder lowers its basket only when the plan asks
    // for it.
    EMission* mission = GameState::GetMission();
    return mission && mission->IsTargetCheckRelaxed();
}

// What a fire fighter lets go of at the destination: the pulled object (with gloves),
// a hurt person carried, a person led who sits in a vehicle.
void ECommandMoveToRelease(GameObject& unit) {
    EGenericObject* object = unit.GetObject();
    EPerson* person = Actor::AsPerson(object);
    if (!person) return;
    const int code = GetSquadSpecialtyOf(person);
    // Codes 3 to 5 are the fire fighters who have "Extinguish". A diver (7), a medic (13) or a
    // person outside the squad (0) goes no further, whatever they carry or lead.
    if (code < 3 || code > 5) return;
    EScene* scene = GetScene();
    // The first matching case wins, so at most one release is appended: with gloves on and an
    // object attached, a carried or led person is not even looked up.
    if ((person->mEquipment & kMoveToEquipmentGloves) && person->mAttachedToId > 0) {
        unit.PushActionStopPulling(kPushAppend);
        return;
    }
    if (person->mCarriedPersonId != -1 && scene) {
        EPerson* carried = Actor::AsPerson(scene->FindPerson(person->mCarriedPersonId));
        // A carried person whose life state is below kInjured stays in the arms, and the test goes
        // on to the led person.
        if (carried && carried->mLifeState >= EPerson::kInjured) {
            unit.PushActionUnloadPerson(kPushAppend);
            return;
        }
    }
    if (person->mLedObjectId != -1 && scene) {
        EPerson* led = Actor::AsPerson(scene->FindPerson(person->mLedObjectId));
        if (led && led->IsSeatedInVehicle()) unit.PushActionUnlinkPerson(kPushAppend);
    }
}

// Pushed in front of the moves, so they run in the reverse order: basket down, fold
// away, light off, then the moves.
void ECommandMoveToPrepareVehicle(GameObject& unit, const MoveToPlan& plan) {
    EVehicle* vehicle = Actor::AsVehicle(unit.GetObject());
    if (!vehicle) return;
    const int type = vehicle->GetVehicleType();
    // This stands before the mUndeployFirst test because a raised light mast has to go off for
    // every move, including plans that fold nothing away.
    if (type == 7 && ECommandMoveToLightMastOn(vehicle)) unit.PushActionLightOn(kPushRunFirst, false);
    if (!plan.mUndeployFirst) return;
    if (type == 1) {
        unit.PushActionDeinstall(kPushRunFirst);
    } else if (type == 6) {
        unit.PushActionDeinstall(kPushRunFirst);
        // The basket is pushed after Deinstall so that it lands in front of it: the queue then
        // reads basket down, Deinstall, move. Swapping the two pushes would fold the ladder before
        // its basket is down.
        if (plan.mLowerBasketFirst || ECommandMoveToLowerBasketBeforeDriving())
            unit.PushActionBasketDown(kPushRunFirst, VisVector_cl(0, 0, 0));
    }
}

float ECommandMoveToDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool ECommandMoveToIsSendPeopleAvailable(GameObject& unit) {
    EPerson* person = Actor::AsPerson(unit.GetObject());
    if (!person) return false;
    const int equipment = person->mEquipment;
    if (equipment != 0 && equipment != kMoveToEquipmentRedirectSign && equipment != kMoveToEquipmentGloves &&
        equipment != kMoveToEquipmentMegaphone)
        return false;
    // A person who already leads somebody, or who sits in a vehicle, cannot send people away.
    return person->mLedObjectId == -1 && !person->IsSeatedInVehicle();
}

} // namespace

// Derives the code from the role and the commands a person has; within each squad type the first
// match decides, so the order of the tests is part of the result. A null pointer or an object that
// is no person gives 1, while a person without the squad role gives 0.
int GetSquadSpecialtyOf(const EGenericObject* unit) {
    const auto* person = dynamic_cast<const EPerson*>(unit);
    if (!person) return 1;
    if (person->GetRoleType() != EPerson::kRoleSquad) return 0;
    const PersonRoleInfo* role = person->GetRole();
    const int squadType = role ? role->GetFirstValue() : 0;
    auto has = [&](const char* name) { return ECommandMoveToHas(person, name); };
    switch (squadType) {
        case PersonRoleSquad::kFireFighter:
            if (has("Dive")) return 7;
            // Missing shears decide for 5 before the fire resistance is read. With shears, a
            // resistance of 4000 gives 4 and 3999 gives 3.
            if (has("Extinguish") && !has("GetShears")) return 5;
            if (has("Extinguish")) return person->mResistance[EPerson::kReasonFire] >= 4000.0f ? 4 : 3;
            return 1;
        case PersonRoleSquad::kPolice:
            // The rarer skills are asked first: an officer with both "Aim" and "Arrest" is 9, not
            // 12. The flash grenade counts only together with "Shoot".
            if (has("Negotiate")) return 10;
            if (has("Aim")) return 9;
            if (has("GetFlashgrenade") && has("Shoot")) return 8;
            if (has("Arrest")) return 12;
            if (has("ScoutHouse")) return 11;
            return 1;
        case PersonRoleSquad::kRescue:
            // A stretcher bearer who also has "Heal" gets 14, so this test has to stay ahead of
            // the next one.
            if (person->IsStretcherBearer()) return 14;
            if (has("Heal")) return 13;
            if (has("CallDog") && has("SendDog")) return 15;
            return 1;
        case PersonRoleSquad::kTechnical: return has("Repair") && has("Use") ? 2 : 1;
        case PersonRoleSquad::kHistoricFireFighter: return has("GetAxe") || has("UseAxe") ? 6 : 1;
        default: return 1;
    }
}

// ---- MoveTo -------------------------------------------------------------------------------

ECommandMoveTo::ECommandMoveTo() : ECommand("MoveTo") {
    mTargetTypes = 8263;
    mShowMarkers = false;
}

// Planning is the whole test: a plan of kNoMove refuses the target, and any other kind is kept for
// OnExecute, which does not look at the target again.
bool ECommandMoveTo::AcceptsTarget(GameObject& unit, EActorRef& target, int part) {
    mPlan = Game::PlanMoveTo(&unit, &target, part);
    return mPlan.mKind != MoveToPlan::kNoMove;
}

bool ECommandMoveTo::IsAvailable(GameObject& unit) {
    // Only persons can have the order switched off; vehicles and other objects pass without the
    // question.
    if (!Actor::AsPerson(unit.GetObject())) return true;
    return unit.IsCommandEnabled("MoveTo");
}

void ECommandMoveTo::OnExecute(GameObject& unit, EActorRef&, int part) {
    const MoveToPlan& plan = mPlan;
    EGenericObject* object = unit.GetObject();
    switch (plan.mKind) {
        case MoveToPlan::kStraight: {
            // The hose branches return before the two helpers at the end of the method, so neither
            // a vehicle preparation nor a release is queued for a unit that moves with a hose. A
            // hose without an ID above 0 counts as none.
            EFireHose* hose = object->mHose;
            if (hose && hose->GetID() > 0) {
                EGenericObject* coupling = hose->GetEndObject();
                // The reach is measured from the coupling to the destination, not from the unit:
                // 1199 away is walked with the hose, 1200 is already too far. Without a coupling
                // there is nowhere to take the hose off, so it comes along at any distance.
                if (!coupling ||
                    ECommandMoveToDistance(plan.mTargetPosition, coupling->mPosition) < kMoveToHoseReach) {
                    unit.PushActionMoveWithHose(kPushInterrupt, plan.mTargetPosition);
                    return;
                }
                // Too far from the coupling for the hose: back there, take the hose off,
                // then walk on without it.
                const GameObject connector(coupling);
                unit.PushActionMoveWithHose(kPushInterrupt, coupling->mPosition);
                unit.PushActionUseEquipmentOnObject(kPushAppend, &connector, part, 1.0f);
                object->PushActionMove(kPushAppend, plan.mTargetPosition);
                return;
            }
            if (object->mType == kActorVehicle)
                object->MoveToPlace(kPushInterrupt, plan.mTargetPosition);
            else
                unit.MoveTo(kPushInterrupt, plan.mTargetPosition, true);
            break;
        }
        case MoveToPlan::kEnterHouse:
            // Only the first push interrupts. The entering and the walk on to the target must
            // append, because each starts from where the step before it ends.
            unit.MoveTo(kPushInterrupt, plan.mDoorPosition, true);
            unit.PushActionEnterHouse(kPushAppend, &plan.mHouseToEnter);
            unit.MoveTo(kPushAppend, plan.mTargetPosition, true);
            break;
        case MoveToPlan::kChangeHouse:
            // Here mDoorPosition belongs to the house being left and mNextDoorPosition to the one
            // being entered, whereas in the case above mDoorPosition is the door to go in by.
            unit.MoveTo(kPushInterrupt, plan.mDoorPosition, true);
            unit.PushActionLeaveHouse(kPushAppend, &plan.mHouseToLeave);
            unit.MoveTo(kPushAppend, plan.mNextDoorPosition, true);
            unit.PushActionEnterHouse(kPushAppend, &plan.mHouseToEnter);
            unit.MoveTo(kPushAppend, plan.mTargetPosition, true);
            break;
        case MoveToPlan::kLeaveHouse:
            unit.MoveTo(kPushInterrupt, plan.mDoorPosition, true);
            unit.PushActionLeaveHouse(kPushAppend, &plan.mHouseToLeave);
            unit.MoveTo(kPushAppend, plan.mTargetPosition, true);
            break;
        // Returning here, rather than breaking, keeps the helpers from adding actions when no move
        // was queued.
        default: return;
    }
    // Both helpers need the moves to be in the queue already: the first pushes in front of them,
    // the second behind them. Called before the switch, their actions would be followed by the
    // interrupting push of the first move.
    ECommandMoveToPrepareVehicle(unit, plan);
    ECommandMoveToRelease(unit);
}

// ---- SendPeople ---------------------------------------------------------------------------

ECommandSendPeople::ECommandSendPeople() : ECommand("SendPeople") {
    mTargetTypes = 3;
    mShowMarkers = false;
}

bool ECommandSendPeople::IsAvailable(GameObject& unit) {
    return ECommandMoveToIsSendPeopleAvailable(unit);
}

// The order is given by choosing the unit itself, so every other target is refused. The plan only
// answers whether the commanded point allows a move; OnExecute does not use it and reads the
// command position afresh.
bool ECommandSendPeople::AcceptsTarget(GameObject& unit, EActorRef& target, int part) {
    if (!unit.IsValid() || !target.IsValid() || target.GetID() != unit.GetID()) return false;
    // The planner answers "no move" for a person as the target, which would make the
    // order impossible: the point is planned as a click on the ground.
    mPlan = Game::PlanMoveTo(&unit, nullptr, part);
    if (mPlan.mKind == MoveToPlan::kNoMove) return false;
    if (!ECommandMoveToIsSendPeopleAvailable(unit)) return false;
    return unit.IsNearCommandPosition(kSendPeopleReach);
}

void ECommandSendPeople::OnExecute(GameObject& unit, EActorRef&, int) {
    unit.PushActionSendPeople(kPushInterrupt, kSendPeopleRadius, Game::GetCommandPosition());
}

// ---- the training orders ------------------------------------------------------------------

ECommandMoveToField::ECommandMoveToField(const char* name, const char* objectName)
    : ECommand(name), mObjectName(objectName) {
    SetIcon(BLWString(u"moveto"));
    SetCursor(BLWString(u"moveto"));
}

bool ECommandMoveToField::AcceptsTarget(GameObject&, EActorRef& target, int) {
    // mObjectName is the pointer handed to the constructor, not a copy, so the string must live as
    // long as the command. The orders in the header pass literals.
    if (!target.IsValid() || !target.HasName(mObjectName)) return false;
    // Written only for an accepted target; a refused one leaves the position of the test before.
    target.GetPosition(mFieldPosition);
    return true;
}

void ECommandMoveToField::OnExecute(GameObject& unit, EActorRef&, int) {
    unit.MoveTo(kPushInterrupt, mFieldPosition, true);
}

void ECommandMoveToFieldSmoke::OnExecute(GameObject& unit, EActorRef& target, int part) {
    PrintWarningMessage("fieldsmoke");
    ECommandMoveToField::OnExecute(unit, target, part);
}

void ECommandMoveToFieldDummy::OnExecute(GameObject& unit, EActorRef& target, int part) {
    PrintWarningMessage("fielddummy");
    ECommandMoveToField::OnExecute(unit, target, part);
}

void ECommandMoveToFieldHouse::OnExecute(GameObject& unit, EActorRef&, int) {
    // Works on a copy, so the shift below does not stay in mFieldPosition. A unit with "aimend"
    // goes to y 380 when the object stands at y 500.
    VisVector_cl position = mFieldPosition;
    if (unit.HasCommand("aimend")) position.y -= 120.0f;
    PrintWarningMessage("TargetPos: %d %d %d", int(position.x), int(position.y), int(position.z));
    // The first game object of that name; none leaves the unit's move as it is.
    if (EScene* scene = GetScene())
        for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
            Actor* actor = n->GetValue();
            if (!actor || os::stricmp(actor->GetNarrowName().GetText(), "field_house") != 0) continue;
            if (auto* house = dynamic_cast<EGenericObject*>(actor)) {
                GameObject handle(house);
                handle.SetTraceAccuracy0();
            }
            // The break lies outside the cast, so the search ends at the first object of that name
            // even if it is no EGenericObject. Upper and lower case make no difference to the
            // match.
            break;
        }
    unit.MoveTo(kPushInterrupt, position, false);
}

// ---- GoHomeButton -------------------------------------------------------------------------

ECommandGoHomeButton::ECommandGoHomeButton() : ECommand("GoHomeButton") {
    mTargetTypes = 8;
    mShowMarkers = false;
    SetIcon(BLWString(u"HQ"));
}

namespace {

// A campaign mission runs: the game is no map played freely.
bool ECommandGoHomeIsCampaign() {
    Game* game = Game::Current();
    return game && GameState::GetMission() && !game->IsFreeMap() && !game->IsFreeplay();
}

// Where the button works: a campaign mission, or a free play on this machine alone. A
// mission strips the button from its vehicles outside those (and the multiplayer free
// play, which keeps it, refuses the order), so a campaign-only test would leave the
// button on the free play's vehicles for nothing, and a free play's loaded ambulance
// could never take its patient away.
bool ECommandGoHomeIsAllowed() {
    Game* game = Game::Current();
    if (ECommandGoHomeIsCampaign()) return true;
    // Types 1 to 12 shut out a free play: type 5 is refused, type 0 or 13 is allowed. A campaign
    // mission was already let through above, whatever its type.
    const int type = GameState::GetGameType();
    return game && game->IsFreeplay() && !(type >= 1 && type <= 12);
}

// Set-up equipment that may not fold away now: a crane whose arm is turned or that holds a
// load, a ladder whose basket moves, a hose-connector truck.
bool ECommandGoHomeEquipmentBusy(EVehicle* vehicle) {
    const VehicleObject handle(vehicle);
    switch (vehicle->GetVehicleType()) {
        // A crane has to meet both conditions, arm parked and nothing attached, before it may fold
        // away.
        case 1: return !handle.IsCraneArmParked() || !vehicle->mAttachedIds.empty();
        case 6: return handle.IsLadderBasketMoving();
        // The caller asks only about installed equipment, so this type is held back while it is
        // set up and may leave once it is not.
        case 200: return true;
        default: return false;
    }
}

} // namespace

bool ECommandGoHomeButton::IsAvailable(GameObject& unit) {
    if (!ECommandGoHomeIsAllowed()) return false;
    // The command object serves one unit after another, so the flag is cleared before the vehicle
    // is examined. Otherwise a set-up crane tested earlier would make the next unit try to fold
    // equipment away.
    mUndeployFirst = false;
    if (!unit.IsValid()) return false;
    if (EVehicle* vehicle = Actor::AsVehicle(unit.GetObject())) {
        const VehicleObject handle(vehicle);
        if (handle.GetDecontaminationFlag()) return false;
        if (handle.IsInstalled()) {
            if (ECommandGoHomeEquipmentBusy(vehicle)) return false;
            mUndeployFirst = true;
        }
        // Asked for every vehicle, set up or not, since a load on the rope rules out the drive
        // home in either case.
        if (handle.HasRopeLoad()) return false;
    }
    return true;
}

bool ECommandGoHomeButton::AcceptsTarget(GameObject& unit, EActorRef&, int) {
    // The button's order: never while the pointer rests on something in the world.
    if (!unit.IsValid() || CommandBarHasPointedObject()) return false;
    // Reset on every accepted test because the command object is shared: a type 20, 22 or 24
    // vehicle with somebody aboard raises it to 105, and the next, empty one must be back at 0.
    mPriority = 0;
    if (EVehicle* vehicle = Actor::AsVehicle(unit.GetObject())) {
        const int type = vehicle->GetVehicleType();
        if ((type == 20 || type == 22 || type == 24) && vehicle->GetTransportCount() > 0) mPriority = 105;
    }
    return true;
}

void ECommandGoHomeButton::OnExecute(GameObject& unit, EActorRef&, int) {
    const int type = GameState::GetGameType();
    if (type >= 1 && type <= 12 && !ECommandGoHomeIsCampaign()) return;
    EVehicle* vehicle = Actor::AsVehicle(unit.GetObject());
    if (mUndeployFirst) {
        // Whichever action comes first has to interrupt and the others append. With the ladder's
        // basket up the queue is basket down, Deinstall, return; otherwise Deinstall takes the
        // interrupting place itself.
        int mode = kPushInterrupt;
        if (vehicle && vehicle->GetVehicleType() == 6 && VehicleObject(vehicle).IsLadderBasketUp()) {
            unit.PushActionBasketDown(kPushInterrupt, VisVector_cl(0, 0, 0));
            mode = kPushAppend;
        }
        unit.PushActionDeinstall(mode);
        unit.PushActionReturnToBase(kPushAppend);
        return;
    }
    // Reached only when nothing has to be folded away. The light goes off first and the drive is
    // appended, so the mast is not left on during the way back.
    if (vehicle && vehicle->GetVehicleType() == 7 && ECommandMoveToLightMastOn(vehicle)) {
        unit.PushActionLightOn(kPushInterrupt, false);
        unit.PushActionReturnToBase(kPushAppend);
        return;
    }
    if (vehicle && vehicle->GetVehicleType() == 102 && VehicleObject(vehicle).HasRopeLoad()) {
        rescue::ShowMessageTo(vehicle, "HINT_FGRT_NOBACKTOBASE", 1.0f, 1.0f, 1.0f);
        return;
    }
    unit.PushActionReturnToBase(kPushInterrupt);
}
