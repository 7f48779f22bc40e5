/*
 * Takes snapshots of the selected objects and builds new objects from them. Copy empties the store
 * and makes one EObjectCopy per selected object, whose constructor reads all the state, with an
 * extra block for a person or a vehicle. Paste works out one shift for the whole set, makes each
 * object from its prototype path, lets Restore write the state into it and gathers the results in
 * one undo group. The copies stay in the store after a paste. The order of steps in Restore
 * matters, as later ones replace or depend on what earlier ones set.
 */
#include "editor/framework/objectclipboard.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/ECommand.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/scene/undo.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/world/lightsource.h"
#include "editor/framework/editorseam.h"
#include "editor/framework/objectundoentry.h"
#include "editor/framework/viewutil.h"
#include "editor/xgui/XPaint.h"
#include "re_dodeziz/console/console.h"

namespace {

// Keeps the selection's order and leaves out entries without an object; a scene without a
// selection gives an empty list.
std::vector<EGenericObject*> SelectedObjects(EScene& scene) {
    std::vector<EGenericObject*> objects;
    if (EScene::Selection* selection = scene.GetSelection())
        for (auto* n = selection->GetHead(); n; n = n->next)
            if (n->value) objects.push_back(n->value);
    return objects;
}

// The ground under the middle of the main view.
bool GroundAtViewCentre(VisVector_cl& point) {
    // Half of each screen side, so 1024 by 768 gives 512 and 384. The pair has to go through
    // ViewToRenderPixels before the pick.
    float x = XScreenWidth() * 0.5f, y = XScreenHeight() * 0.5f;
    ViewToRenderPixels(x, y);
    return PickViewGroundPoint(x, y, point);
}

} // namespace

EObjectCopy::EObjectCopy(const EGenericObject& object) {
    mPosition = object.GetLogicalPosition();
    mHeightOffset = object.mHeightOffset;
    mRotation = object.GetRotation();
    if (object.mPrototype) mPrototypePath = object.mPrototype->GetFilePath();
    mPlacementMode = object.GetPlacementMode();
    // A light without a definition has no id by which Restore could find it again, so it is left
    // out.
    for (const ELightSource* light : object.mLights)
        if (light && light->GetDefinition())
            mLightStates.emplace_back(light->GetDefinition()->mId, light->IsEnabled() ? 1 : 0);
    for (const auto& [id, state] : object.mChildModels) mChildStates.emplace_back(id, state.mEnabled ? 1 : 0);
    // The lists under all keys are flattened into one list of names; the keys themselves are not
    // kept, since Restore assigns commands by name alone.
    for (const auto& [key, entries] : object.mCommands)
        for (const EGenericObject::CommandEntry& entry : entries)
            if (entry.mCommand) mCommandNames.push_back(entry.mCommand->GetName());
    // Without a named current animation the member keeps its default "none", which Restore hands
    // to PlayAnimation like any other name.
    if (object.mCurrentAnimation && !object.mCurrentAnimation->mName.IsEmpty())
        mAnimationName = object.mCurrentAnimation->mName;
    mFlagByte = object.mSavedBytes[0];
    mCommandsEnabled = object.IsControllable();
    mFlags = object.mObjectFlags;
    mBurnState = object.mBurnState;
    // The first fire child answers for the whole object. Restore spreads the answer: if it burnt,
    // each fire child of the new object is ignited.
    mBurning =
        !object.mFireChildren.empty() && object.mFireChildren[0] && object.mFireChildren[0]->IsBurning();
    mPhysicsEnabled = object.mPhysicsActive;
    mMapByte = object.mHeatingFlag;
    mType = object.GetType();
    mName = object.GetName();
    // The class found by the cast decides which block is filled, not mType. At most one of mPerson
    // and mVehicle is set; for other objects both stay null and Restore skips those parts.
    if (const auto* person = dynamic_cast<const EPerson*>(&object)) {
        mRoleType = person->GetRoleType();
        // The copy belongs to no person: it only carries the values.
        if (const PersonRoleInfo* role = person->GetRole()) mRole.reset(role->Clone(nullptr));
        auto data = std::make_unique<PersonData>();
        data->mHealth = person->mHealth;
        data->mLife = person->mLife;
        data->mLifeState = person->mLifeState;
        data->mInjuryReason = person->mInjuryReason;
        for (int i = 0; i < 3; ++i) data->mContaminated[i] = person->mContaminated[i];
        // Restore unpacks the three rates by the same indices, so a change of order here must be
        // made there too.
        data->mDrains[0] = person->mInjuredLifeDrain;
        data->mDrains[1] = person->mContaminationLifeDrain;
        data->mDrains[2] = person->mMedicateLifeGain;
        data->mBleeding = person->mBleeding != 0;
        data->mEquipment = person->mEquipment;
        data->mStandardPath = person->mStandardPathName;
        data->mEscapePath = person->mEscapePathName;
        mPerson = std::move(data);
    } else if (const auto* vehicle = dynamic_cast<const EVehicle*>(&object)) {
        auto data = std::make_unique<VehicleData>();
        data->mLightsOff = vehicle->mLightsOff;
        data->mWreck = vehicle->mWreck;
        data->mHealth = vehicle->mHealth;
        data->mMaxHealth = vehicle->mMaxHealth;
        data->mStandardPath = vehicle->mStandardPath;
        data->mEscapePath = vehicle->mEscapePath;
        mVehicle = std::move(data);
    }
}

// Defined here and not in the header, where PersonRoleInfo is only declared: the unique_ptr to it
// needs the full type to delete it.
EObjectCopy::~EObjectCopy() = default;

EObjectClipboard::EObjectClipboard() {
    EEditorSeam::Note("EObjectClipboard", "created");
}

EObjectClipboard::~EObjectClipboard() {
    // Emptied by hand so that the copies are gone before the note is written; left to the member's
    // own destructor they would go after it.
    Clear();
    EEditorSeam::Note("EObjectClipboard", "deleted");
}

void EObjectClipboard::Clear() {
    mCopies.clear();
}

void EObjectClipboard::Copy() {
    // Cleared before the scene is looked up, so a copy with no scene or with nothing selected
    // leaves the clipboard empty rather than with its old content.
    Clear();
    EScene* scene = GetScene();
    if (!scene) return;
    for (EGenericObject* object : SelectedObjects(*scene))
        mCopies.push_back(std::make_unique<EObjectCopy>(*object));
}

namespace {

// The state of one copy on a freshly made object, its place shifted by the offset.
void Restore(EGenericObject& object, const EObjectCopy& copy, const VisVector_cl& offset) {
    for (const auto& [id, enabled] : copy.mLightStates) object.SetLightEnabled(id, enabled != 0);
    object.SetFlags(copy.mFlags);
    object.SetName(copy.mName);
    // With a copied height of 10 and an offset of 3 up, a placed object starts from 13, while one
    // with kPlaceNone goes back to 10 and is shifted only sideways.
    VisVector_cl position = copy.mPosition + offset;
    position.w = copy.mPosition.w;
    // Without placement nothing puts the object on the ground: it keeps its height.
    if (copy.mPlacementMode == EGenericObject::kPlaceNone) position.z = copy.mPosition.z;
    object.SetPositionVector(position);
    object.SetHeightOffset(copy.mHeightOffset);
    object.SetRotation(copy.mRotation);
    object.mSavedBytes[0] = copy.mFlagByte;
    object.SetCommandsEnabled(copy.mCommandsEnabled);
    // A new object can already hold its prototype's commands; they go first, so that one removed
    // from the copied object does not come back. With A and B in the prototype and B and C copied,
    // A and B are taken off, then B and C assigned. The loop runs over its own copy of the list,
    // so nothing RemoveCommand does can disturb it.
    if (object.mPrototype)
        for (const BLString& name : std::vector<BLString>(object.mPrototype->mCommands))
            if (object.HasCommand(name.GetText())) object.RemoveCommand(name.GetText());
    for (const BLString& name : copy.mCommandNames) object.AssignCommand(name.GetText(), true);
    object.PlayAnimation(copy.mAnimationName, true, false, false);
    object.RefreshShadowAndEffects();
    object.SetPlacementMode(copy.mPlacementMode);
    if (copy.mPhysicsEnabled)
        object.EnablePhysics();
    else
        object.DisablePhysics();
    object.mHeatingFlag = copy.mMapByte;
    // The prototype is looked up afresh at paste, so the new object need not be of the copied
    // class. The cast guards against that: the block is then left out and the common state still
    // applies.
    if (copy.mVehicle)
        if (auto* vehicle = dynamic_cast<EVehicle*>(&object)) {
            const EObjectCopy::VehicleData& data = *copy.mVehicle;
            vehicle->SetLightsOff(data.mLightsOff);
            vehicle->mWreck = data.mWreck;
            vehicle->mHealth = data.mHealth;
            vehicle->mMaxHealth = data.mMaxHealth;
            vehicle->mStandardPath = data.mStandardPath;
            vehicle->mEscapePath = data.mEscapePath;
        }
    if (copy.mPerson)
        if (auto* person = dynamic_cast<EPerson*>(&object)) {
            const EObjectCopy::PersonData& data = *copy.mPerson;
            person->mHealth = data.mHealth;
            person->mLife = data.mLife;
            person->mLifeState = data.mLifeState;
            person->mInjuryReason = data.mInjuryReason;
            // A drain or gain of no size is stored as none.
            person->mInjuredLifeDrain = data.mDrains[0] > 0.0f ? data.mDrains[0] : 0.0f;
            person->mContaminationLifeDrain = data.mDrains[1] > 0.0f ? data.mDrains[1] : 0.0f;
            person->mMedicateLifeGain = data.mDrains[2] > 0.0f ? data.mDrains[2] : 0.0f;
            person->SetBleeding(data.mBleeding);
            person->SetEquipment(data.mEquipment);
            person->mStandardPathName = data.mStandardPath;
            person->mEscapePathName = data.mEscapePath;
            for (int i = 0; i < 3; ++i) person->mContaminated[i] = data.mContaminated[i];
            person->SetRole(copy.mRoleType, true);
            // The copied role replaces the one SetRole made, so this must come second. It is
            // cloned once more, now for the new person, and the clipboard keeps its own for the
            // next paste.
            if (copy.mRole) person->mRole.reset(copy.mRole->Clone(person));
        }
    object.SetBurnState(copy.mBurnState, false);
    // Fuel is what the burn state leaves over: half burnt gives 0.5, fully burnt 0, and a normal
    // object that was on fire 1. It is set before the fire is lit. A normal object that did not
    // burn skips the loop and its fires keep the fuel they were made with.
    if (copy.mBurnState != EGenericObject::kBurnNormal || copy.mBurning) {
        const float burnt = copy.mBurnState == EGenericObject::kBurnHalf   ? 0.5f
                            : copy.mBurnState == EGenericObject::kBurnFull ? 1.0f
                                                                           : 0.0f;
        for (EFireObject* fire : object.mFireChildren) {
            if (!fire) continue;
            fire->mFuel = 1.0f - burnt;
            if (copy.mBurning) fire->Ignite(false);
        }
    }
    // Last: the steps above rebuild the child models and drop states the prototype
    // does not know.
    for (const auto& [id, enabled] : copy.mChildStates) {
        // Stays null when the prototype has no child of this id, or the object no prototype; the
        // state can then be set only in the object's own map.
        const EPrototypeChild* record = nullptr;
        if (object.mPrototype)
            for (const auto& child : object.mPrototype->mChildren)
                if (child && child->mId == id) record = child.get();
        auto found = object.mChildModels.find(id);
        if (record && found != object.mChildModels.end()) {
            // Through the object, so that the child's model shows or goes.
            object.SetChildEnabledByRecord(record, enabled != 0);
        } else if (found != object.mChildModels.end()) {
            found->second.mEnabled = enabled != 0;
        } else {
            // The object has no state for this id, whether or not the prototype knows it. A new
            // entry carries the copied switch, which would otherwise be lost.
            EChildState state;
            state.mChildId = id;
            state.mEnabled = enabled != 0;
            object.mChildModels.emplace(id, std::move(state));
        }
    }
}

} // namespace

int EObjectClipboard::Paste() {
    EScene* scene = GetScene();
    if (!scene) return -1;
    scene->DeselectAll(true);
    // The mean of all copied positions, including copies whose prototype turns out to be missing.
    // Copies at x 0 and 10 have their centre at 5; with the ground point at 105 the offset is 100
    // and they land at 100 and 110, their spacing kept. An empty clipboard skips the division by
    // zero.
    VisVector_cl centre(0, 0, 0);
    for (const auto& copy : mCopies) centre += copy->mPosition;
    if (!mCopies.empty()) centre = centre * (1.0f / float(mCopies.size()));
    centre.w = 0;
    VisVector_cl ground;
    // No ground under the view's centre: the copies land where they were.
    const VisVector_cl offset =
        GroundAtViewCentre(ground)
            ? VisVector_cl(ground.x - centre.x, ground.y - centre.y, ground.z - centre.z, 0)
            : VisVector_cl(0, 0, 0, 0);
    auto group = std::make_unique<EUndoGroup>(BLString("Paste Objects"));
    EPrototypeManager* prototypes = EPrototypeManager::GetInstance();
    for (const auto& copy : mCopies) {
        EPrototype* prototype = prototypes ? prototypes->GetPrototype(copy->mPrototypePath) : nullptr;
        // One missing prototype costs only its own copy; the others are still pasted.
        if (!prototype) {
            ConPrintAndLog("!Paste: prototype %S not found", copy->mPrototypePath.GetText());
            continue;
        }
        auto* object = dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(prototype, -1));
        if (!object) continue;
        Restore(*object, *copy, offset);
        // Comes after Restore, which sets the position, height offset and placement mode it works
        // from. The undo entry is made after that, from the finished object.
        object->UpdatePlacement();
        group->Add(std::make_unique<EObjectUndoEntry>(object, EObjectUndoEntry::kPlace));
        scene->Select(object, false);
    }
    // The group is pushed even when no object was made. Without a scene the function has already
    // returned -1.
    return EUndoDialog::Push(std::move(group), true);
}
