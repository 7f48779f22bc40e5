/*
 * Lets a player aim a spot for a unit's equipment or dog while another command of that unit, the
 * mode command, is disabled. For the tape and the roadblock, the target test keeps a preview
 * object beside the unit, turns it toward the pointer and refuses spots where it collides.
 * Carrying out the order ends the pick mode and queues the actions, and the preview is deleted
 * afterwards or as soon as the unit is no longer armed. The dog order has no preview and queues
 * actions on two persons, the one who leads and the dog.
 */
#include "Game/commands/ECommandPick.h"

#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/objects/EObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/routergrid.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/state/GameState.h"

#include <cmath>

namespace {

constexpr float kPickPreviewTurnRadius = 30.0f;
// Compared with the whole mEquipment value, not as a bit, so a person holding anything besides the
// tape or the roadblock is not armed.
constexpr int32_t kPickTape = 0x1000000;
constexpr int32_t kPickRoadblock = 16;

// A turn about the vertical axis by degrees.
VisMatrix3x3_cl PickYaw(float degrees) {
    return VisMath_cl::EulerToMatrix(degrees, 0.0f, 0.0f);
}

VisVector_cl PickPosition(const EGenericObject* o) {
    return VisVector_cl(o->mPosition.x, o->mPosition.y, o->mPosition.z, 1.0f);
}

// No scene or no selection counts as 0, which the arming test accepts just like a single selected
// unit.
int PickSelectedCount() {
    EScene* scene = GetScene();
    EScene::Selection* selection = scene ? scene->GetSelection() : nullptr;
    return selection ? selection->GetCount() : 0;
}

} // namespace

// Only x, y and z are turned; w of the result is 1 whatever the input held.
VisVector_cl CommandRotateVector(const VisVector_cl& v, const VisMatrix3x3_cl& m) {
    VisVector_cl out = m * VisVector_cl(v.x, v.y, v.z);
    out.w = 1.0f;
    return out;
}

// ---- the previews ----

ECommandPickPreview::ECommandPickPreview(const char* name, const char* modeCommand, int32_t equipment)
    : ECommand(name), mModeCommand(modeCommand), mEquipment(equipment) {
    mTargetTypes = 1;
    SetCursor(u"aim");
}

ECommandPickPreview::~ECommandPickPreview() {
    DeletePreview();
}

void ECommandPickPreview::DeletePreview() {
    // The preview is in no map of the scene: removing it there would tell the other
    // players of an object they never had.
    delete mPreview;
    // Null means "no preview" to the other methods, and it lets a cancel followed by the
    // destructor delete twice without effect.
    mPreview = nullptr;
}

void ECommandPickPreview::CancelPick(EGenericObject*) {
    DeletePreview();
}

bool ECommandPickPreview::Armed(EGenericObject* unit) const {
    const EPerson* person = Actor::AsPerson(unit);
    // The mode command doubles as the switch: while a pick runs it is disabled on the unit, so
    // finding it enabled means that no pick is under way.
    if (!person || unit->IsCommandEnabled(mModeCommand)) return false;
    return PickSelectedCount() <= 1 && person->mEquipment == mEquipment;
}

// Asking has a side effect: the preview disappears as soon as the unit is not armed, for instance
// when a second unit joins the selection.
bool ECommandPickPreview::IsAvailableFor(EGenericObject* unit) {
    if (Armed(unit)) return true;
    DeletePreview();
    return false;
}

void ECommandPickPreview::CreatePreview(EGenericObject* unit, bool blocked) {
    // The old rotation is carried over because PlacePreview does not set a new one close to the
    // unit. Without this, changing between the free and the blocked preview there would make it
    // jump to its default direction.
    VisMatrix3x3_cl keep;
    const bool hadPreview = mPreview != nullptr;
    if (hadPreview) keep = mPreview->mRotation;
    DeletePreview();
    EPrototypeManager* prototypes = GetPrototypeManager();
    EPrototype* prototype =
        prototypes ? prototypes->GetPrototype(BLWString(PreviewPrototype(blocked))) : nullptr;
    if (!prototype) return;
    mPreview = new EObject(prototype, false);
    mPreview->OnAddedToScene();
    mPreview->SetPlacementMode(2);
    mPreview->SetHeightOffset(10.0f);
    if (hadPreview) mPreview->mRotation = keep;
    mPreviewBlocked = blocked;
    PlacePreview(unit);
}

void ECommandPickPreview::PlacePreview(EGenericObject* unit) {
    if (!mPreview) return;
    const VisVector_cl at = PickPosition(unit);
    const VisVector_cl point = Game::GetCommandPosition();
    const float dx = point.x - at.x, dy = point.y - at.y, dz = point.z - at.z;
    // Close to the unit the direction is too unsteady to follow.
    VisMatrix3x3_cl rotation = mPreview->mRotation;
    // A point 50 away along y turns the preview to 90 degrees. One at 20, 20 on the same height is
    // only about 28 away and leaves the rotation as it was.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > kPickPreviewTurnRadius)
        rotation = PickYaw(std::atan2(dy, dx) * 180.0f / float(M_PI));
    // The offset turns with the preview: 40 ahead and 50 up. With no turn, a unit at 100, 200, 0
    // has it at 140, 200, 50.
    const VisVector_cl offset = rotation * VisVector_cl(40.0f, 0.0f, 50.0f);
    mPreview->SetTransformAndPlace(VisVector_cl(at.x + offset.x, at.y + offset.y, at.z + offset.z, 1.0f),
                                   rotation);
    mPreview->Show();
    // A client moves only its own preview and leaves the real unit's rotation alone.
    if (!GameState::IsClient()) unit->SetRotation(UnitRotation(rotation));
}

bool ECommandPickPreview::CheckTarget(EGenericObject* unit, Actor*, int) {
    const EPerson* person = Actor::AsPerson(unit);
    if (!person || unit->IsCommandEnabled(mModeCommand) || person->mEquipment != mEquipment) {
        DeletePreview();
        return false;
    }
    if (!mPreview) {
        CreatePreview(unit, false);
        if (!mPreview) return true; // without its prototype the pick goes on unseen
    } else {
        PlacePreview(unit);
    }
    ECollisionSet touched;
    // Tests the preview where it was just placed, so the placing above has to come first. A search
    // that reports failure counts as a free spot.
    const bool searched = ERouteFinder::Get().FindCollisions(mPreview, mPreview->mPosition,
                                                             mPreview->mRotation, touched, 0, 0.0f);
    if (searched && !touched.empty()) {
        // The object is rebuilt only when the state changes, not on every test that finds the same
        // answer.
        if (!mPreviewBlocked) CreatePreview(unit, true);
        return false;
    }
    if (mPreviewBlocked) CreatePreview(unit, false);
    // CreatePreview returns before it sets the flag when the prototype is not found, so it is
    // cleared here as well.
    mPreviewBlocked = false;
    return true;
}

void ECommandPickPreview::OnExecuted(EGenericObject* unit, Actor*, int) {
    DeletePreview();
    // A client sends the order instead of carrying it out; the mode ends here.
    if (unit && GameState::IsClient()) unit->CancelPickCommands(false);
}

// ---- "PickHaltPosition" ----

ECommandPickHaltPosition::ECommandPickHaltPosition()
    : ECommandPickPreview("PickHaltPosition", "Halt", kPickTape) {}

const char16_t* ECommandPickHaltPosition::PreviewPrototype(bool blocked) const {
    return blocked ? u"mod:Prototypes/Objects/Equipment/barrier_tape2_red.q4p"
                   : u"mod:Prototypes/Objects/Equipment/barrier_tape2_green.q4p";
}

VisMatrix3x3_cl ECommandPickHaltPosition::UnitRotation(const VisMatrix3x3_cl& rotation) const {
    // The person stands across the tape.
    return rotation * PickYaw(90.0f);
}

void ECommandPickHaltPosition::Execute(EGenericObject* unit, Actor* target, int part) {
    if (!unit || !mExecuteEnabled) return;
    unit->CancelPickCommands(false);
    // The pick mode is already over at this point: choosing the unit itself ends it without
    // placing anything.
    if (target == unit) return;
    const VisVector_cl at = PickPosition(unit);
    const VisVector_cl facing = unit->GetDirection();
    unit->PushActionUseEquipmentOnObject(kPushInterrupt, unit, part, 3.0f);
    // A step to the side and a little back from the tape, still facing the same way.
    const VisVector_cl side = CommandRotateVector(facing, PickYaw(-90.0f));
    // Position and facing were read before anything was queued, so the spot is relative to where
    // the tape is used. 150 sideways and 50 back put the person about 158 away from it.
    const VisVector_cl aside(at.x + 150.0f * side.x - 50.0f * facing.x,
                             at.y + 150.0f * side.y - 50.0f * facing.y,
                             at.z + 150.0f * side.z - 50.0f * facing.z, 1.0f);
    unit->PushActionMove(kPushAppend, aside);
    // The point lies 5000 ahead of the old position, so the step aside changes the direction by
    // less than 2 degrees.
    unit->PushActionTurnToPoint(kPushAppend, at.x + 5000.0f * facing.x, at.y + 5000.0f * facing.y,
                                at.z + 5000.0f * facing.z, 0.0f);
    unit->PushActionHalt(kPushAppend, 250.0f, 0);
    unit->DisableCommandsExceptOne("PickUp");
}

// ---- "PickUseRoadblockPosition" ----

ECommandPickUseRoadblockPosition::ECommandPickUseRoadblockPosition()
    : ECommandPickPreview("PickUseRoadblockPosition", "UseRoadBlock", kPickRoadblock) {}

// One prototype serves both states, so a blocked spot is refused without a different look.
const char16_t* ECommandPickUseRoadblockPosition::PreviewPrototype(bool) const {
    return u"mod:Prototypes/Objects/Equipment/roadblock02.q4p";
}

VisMatrix3x3_cl ECommandPickUseRoadblockPosition::UnitRotation(const VisMatrix3x3_cl& rotation) const {
    return rotation; // facing the roadblock
}

void ECommandPickUseRoadblockPosition::Execute(EGenericObject* unit, Actor* target, int part) {
    if (!unit || !mExecuteEnabled) return;
    unit->CancelPickCommands(false);
    if (target == unit) return;
    unit->PushActionUseEquipmentOnObject(kPushInterrupt, unit, part, 3.0f);
    unit->DisableCommandsExceptOne("PickUp");
}

// ---- "PickSendDogPosition" ----

ECommandPickSendDogPosition::ECommandPickSendDogPosition() : ECommand("PickSendDogPosition") {
    mTargetTypes = 1;
    SetCursor(u"aim");
}

// No spot is tested: any point passes while "SendDog" is disabled, and Execute sorts out a click
// on the unit or the dog.
bool ECommandPickSendDogPosition::CheckTarget(EGenericObject* unit, Actor*, int) {
    return unit && mCheckTargetEnabled && !unit->IsCommandEnabled("SendDog");
}

bool ECommandPickSendDogPosition::IsAvailableFor(EGenericObject* unit) {
    return unit && !unit->IsCommandEnabled("SendDog") && unit->mLedObjectId != -1;
}

void ECommandPickSendDogPosition::Execute(EGenericObject* unit, Actor* target, int) {
    if (!unit || !mExecuteEnabled) return;
    EScene* scene = GetScene();
    // The dog is looked up before the unlinking is queued, since mLedObjectId is the only way to
    // it here.
    EPerson* dog = scene ? Actor::AsPerson(scene->FindPerson(unit->mLedObjectId)) : nullptr;
    unit->CancelPickCommands(false);
    if (!dog || target == unit || target == dog) return;
    unit->ClearActions();
    unit->PushActionUnlinkPerson(kPushInterrupt);
    unit->PushActionSwitchAnim(kPushAppend, "senddog");
    unit->PushActionWait(kPushAppend, 2.0f);
    unit->PushActionSwitchAnim(kPushAppend, "Idle");
    VisVector_cl point = Game::GetCommandPosition();
    point.w = 1.0f;
    // This goes to the dog's own queue, so the run does not wait for the animation and pause
    // queued on the person who led it.
    dog->MoveToPosition(kPushRunFirst, point, false);
}
