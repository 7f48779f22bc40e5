/*
 * Sends a turntable ladder to a building to take persons out of it, and in mission 12 walks a
 * person to a room's entry point. A target check decides whether the click is an order, and the
 * execute step then queues actions on the unit: fold up what is raised, drive, set up and rescue.
 * The ladder's execute step relies on the vehicle type stored by the availability or target check,
 * so one of those has to run first on the same command object.
 */
#include "Game/commands/ECommandLadderRescue.h"

#include "Game/mission/missions/campaign/EMission12.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"

namespace {

constexpr int kSaveLadder = 6;
constexpr int32_t kSaveHose = 256;
constexpr uint32_t kSaveSignBit = 0x80000000u;

// Visible and not marked by the sign bit of its flags.
bool SaveIsReachable(const EGenericObject* o) {
    // Null counts as unreachable, so the result of a failed scene lookup can be passed straight
    // in.
    return o && !o->mHidden && !(o->mObjectFlags & kSaveSignBit);
}

// A move is not given to a simulated unit, nor, when it would clear the list, while the
// first action may not be interrupted. Appended moves wait behind the basket and the
// folding (which may not be interrupted) instead of being dropped.
void SaveMove(EGenericObject* o, int32_t mode, const VisVector_cl& point) {
    if (!o || o->mPhysicsActive) return;
    const EActionList* list = o->GetActionList();
    // An absent or empty list never blocks a move, and an appended move skips this test
    // altogether.
    if (mode == kPushInterrupt && list && !list->IsEmpty() && !list->GetFirst()->mInterruptible) return;
    o->MoveToPosition(mode, point, false);
}

// Gives null unless the current mission reports index 12 and really is an EMission12, so callers
// need to test only the pointer.
EMission12* SaveMission12() {
    EMission* mission = GameState::GetMission();
    if (!mission || mission->GetMissionIndex() != 12) return nullptr;
    return dynamic_cast<EMission12*>(mission);
}

} // namespace

// ---- "Save" ----

ECommandSave::ECommandSave() : ECommand("Save") {
    mTargetTypes = 8201;
    mGroup = 9;
    mMarkerSymbol = 56;
    mPriority = 350;
    SetCursor(u"use_basket");
}

// Stores the vehicle type as a side effect. Execute compares that stored value instead of asking
// the vehicle again.
bool ECommandSave::IsAvailableFor(EGenericObject* unit) {
    EVehicle* v = Actor::AsVehicle(unit);
    if (!v) return false;
    mVehicleType = v->GetVehicleType();
    return mVehicleType == kSaveLadder;
}

bool ECommandSave::CheckTarget(EGenericObject* unit, Actor* target, int) {
    EVehicle* v = Actor::AsVehicle(unit);
    if (!mCheckTargetEnabled || !v) return false;
    mVehicleType = v->GetVehicleType();
    if (mVehicleType != kSaveLadder || !target) return false;
    // A person is a target only while inside a house and only as its second linked person. Anybody
    // else inside has to be reached by ordering the ladder to the building itself.
    if (EPerson* person = Actor::AsPerson(target)) {
        EOpenHouse* house = person->GetContainingHouse();
        return house && SaveIsReachable(person) && house->GetSecondLinkedPerson() == person;
    }
    EOpenHouse* house = Actor::AsOpenHouse(target);
    // A building with a low entrance is reached on foot.
    if (!house || house->IsEntranceLow()) return false;
    // An unreachable second linked person rules out the whole building, even when others wait
    // inside.
    if (EPerson* window = house->GetSecondLinkedPerson())
        if (!SaveIsReachable(window)) return false;
    // Squad members inside are enough on their own. Without them one reachable entry of
    // mOtherPersons is needed: of two persons, one hidden and one visible, the visible one makes
    // the building a target.
    if (house->HasSquadInside()) return true;
    if (!house->HasNonSquadInside()) return false;
    EScene* scene = GetScene();
    for (int32_t id : house->mOtherPersons)
        if (SaveIsReachable(scene ? scene->FindObject(id) : nullptr)) return true;
    return false;
}

void ECommandSave::Execute(EGenericObject* unit, Actor* target, int) {
    EVehicle* v = Actor::AsVehicle(unit);
    auto* ladder = v ? dynamic_cast<EVehicleKindDLK*>(v->GetKind()) : nullptr;
    if (!mExecuteEnabled || mVehicleType != kSaveLadder || !ladder) return;
    EOpenHouse* house = Actor::AsOpenHouse(target);
    // A click on a person stands for the building around him. From here on only the house matters,
    // and the final action gets its id.
    if (EPerson* person = Actor::AsPerson(target)) house = person->GetContainingHouse();
    if (!house) return;
    // Both flags are read before anything is pushed, because they choose which folding steps have
    // to precede the drive.
    const bool installed = ladder->mInstalled;
    const bool basketUp = ladder->mBasketUp;
    house->GetApproachPosition(mApproachPosition, v, EOpenHouse::kApproachWindowParking, nullptr);
    mApproachPosition.w = 1.0f;
    if (basketUp) {
        // The basket comes down before the ladder is folded, and the drive comes last. With basket
        // up and ladder installed the queue becomes basket down, deinstall, move, install and
        // save.
        v->PushActionBasketDown(kPushInterrupt, 0.0f, 0.0f, 0.0f);
        if (installed) {
            v->PushActionDeinstall(kPushAppend);
            SaveMove(v, kPushAppend, mApproachPosition);
        } else {
            SaveMove(v, kPushAppend, mApproachPosition);
            SaveMove(v, kPushInterrupt, mApproachPosition);
        }
    } else if (installed) {
        // With the basket already down, folding is the first step and takes over the interrupting
        // push.
        v->PushActionDeinstall(kPushInterrupt);
        SaveMove(v, kPushAppend, mApproachPosition);
    } else {
        SaveMove(v, kPushInterrupt, mApproachPosition);
        SaveMove(v, kPushInterrupt, mApproachPosition);
    }
    // At the building the ladder is set up and the persons are taken out.
    v->PushActionInstallAndSaveWithDLK(kPushAppend, house->mID);
}

// ---- "M12EnterRoom" ----

ECommandM12EnterRoom::ECommandM12EnterRoom() : ECommand("M12EnterRoom") {
    mTargetTypes = kActorObject;
    SetCursor(u"EnterHouse");
}

bool ECommandM12EnterRoom::IsAvailableFor(EGenericObject* unit) {
    return Actor::AsPerson(unit) != nullptr;
}

// Anyone holding the hose equipment is turned away. In other missions the lookup gives null, so no
// object qualifies.
bool ECommandM12EnterRoom::CheckTarget(EGenericObject* unit, Actor* target, int) {
    EPerson* person = Actor::AsPerson(unit);
    if (!mCheckTargetEnabled || !person || person->mEquipment == kSaveHose) return false;
    if (!target || target->GetType() != kActorObject) return false;
    EMission12* mission = SaveMission12();
    return mission && mission->IsRoomCover(dynamic_cast<EGenericObject*>(target));
}

void ECommandM12EnterRoom::Execute(EGenericObject* unit, Actor* target, int) {
    if (!mExecuteEnabled || !unit || !target || target->GetType() != kActorObject) return;
    EMission12* mission = SaveMission12();
    if (!mission) return;
    // The destination comes from the mission, not from the clicked object's own position. The room
    // cover test is not repeated here, as CheckTarget has made it.
    unit->MoveToPosition(kPushInterrupt, mission->GetRoomEntryPosition(dynamic_cast<EGenericObject*>(target)),
                         false);
}
