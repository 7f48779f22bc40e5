/*
 * Captures one scene object's state on construction and replays it through a single toggle that
 * serves both undo and redo. The kind doubles as the current state: placing and deleting turn into
 * one another on each toggle, and ownership of the object turns with them, while moves and turns
 * keep their kind and exchange transforms. Light states, child states and the animation name are
 * taken once and only read back when the object returns to the scene.
 */
#include "editor/framework/objectundoentry.h"

#include "Game/objects/EGenericObject.h"
#include "Game/prototypes/prototype.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/scene/scene.h"
#include "Game/world/lightsource.h"

EObjectUndoEntry::EObjectUndoEntry(EGenericObject* object, int32_t kind) : mKind(kind), mObject(object) {
    mDescription = "unknown";
    UpdateDescription();
    // A delete entry owns the object before any toggle has run; the destructor frees it unless a
    // toggle has put it back.
    mOwnsObject = kind == kDelete;
    mAnimationName = "none";
    if (!object) return;
    mPosition = object->GetLogicalPosition();
    mRotation = object->GetRotation();
    mHeightOffset = object->mHeightOffset;
    for (const ELightSource* light : object->mLights) {
        // Stopping at the first null keeps stored index i equal to light index i, which the
        // restoring loop relies on.
        if (!light) break;
        mLightStates.push_back(light->IsEnabled() ? 1 : 0);
    }
    // The map holds one state per child identifier already.
    for (const auto& [id, state] : object->mChildModels) mChildStates.emplace(id, state.mEnabled ? 1 : 0);
    if (object->mCurrentAnimation && !object->mCurrentAnimation->mName.IsEmpty())
        mAnimationName = object->mCurrentAnimation->mName;
}

EObjectUndoEntry::~EObjectUndoEntry() {
    if (mOwnsObject) delete mObject;
    mObject = nullptr;
}

// Runs only at construction. Toggle flips the kind without calling it, so an undone placement
// keeps the text "Place object".
void EObjectUndoEntry::UpdateDescription() {
    static const char* const kDescriptions[] = {"Place object", "Move object", "Rotate object",
                                                "Delete object"};
    if (mKind >= kPlace && mKind <= kDelete) mDescription = kDescriptions[mKind];
}

void EObjectUndoEntry::Toggle() {
    if (!mObject) return;
    EScene* scene = GetScene();
    switch (mKind) {
        case kPlace:
            mObject->DestroyEntity(false);
            if (scene) scene->RemoveActor(mObject);
            mKind = kDelete;
            mOwnsObject = true;
            break;
        case kMove:
        case kRotate: {
            // The current transform must be read before the stored one is applied. For a move from
            // x = 10 to x = 50, undo sets 10 and keeps 50, and redo then sets 50 and keeps 10.
            const VisVector_cl position = mObject->GetLogicalPosition();
            const VisMatrix3x3_cl rotation = mObject->GetRotation();
            const float heightOffset = mObject->mHeightOffset;
            mObject->SetPositionVector(mPosition);
            mObject->SetHeightOffset(mHeightOffset);
            mObject->SetRotation(mRotation);
            mObject->UpdateRouterObject();
            mObject->UpdatePlacement();
            mPosition = position;
            mRotation = rotation;
            mHeightOffset = heightOffset;
            break;
        }
        case kDelete: {
            if (const EPrototype* prototype = mObject->mPrototype)
                for (const auto& child : prototype->mChildren) {
                    // Children are matched by identifier; one without a stored state stays as it
                    // is.
                    const auto state = mChildStates.find(child->mId);
                    if (state != mChildStates.end())
                        mObject->SetChildEnabledByRecord(child.get(), state->second != 0);
                }
            if (scene) scene->AddActor(mObject, false);
            // Lights the object has beyond the stored ones keep their state.
            for (size_t i = 0; i < mLightStates.size() && i < mObject->mLights.size() && mObject->mLights[i];
                 ++i)
                mObject->mLights[i]->SetEnabled(mLightStates[i] != 0);
            mObject->mTransformDirty = true;
            mObject->UpdatePlacement();
            mObject->PlayAnimation(mAnimationName, true, false, false);
            mKind = kPlace;
            mOwnsObject = false;
            break;
        }
        default: break;
    }
}
