// The vehicle's parts: door, wheel and superstructure child models, doors opening and
// closing, wheels steering and spinning, the body's placement on uneven ground and its
// nod after a stop.

#include "Game/vehicles/EVehicle.h"

#include "Game/effects/EFireObject.h"
#include "Game/objects/EPartAnimation.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/animationcontroller.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "net/mpvehicleevents.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "platform/engine/vprofiling.h"
#include "re_dodeziz/baselib.h"
#include "re_dodeziz/console/console.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Parts count as in game only with a current game state and no running editor. Otherwise their
// states mirror the prototype, so the two cases take different paths in SyncPartStates and
// InitChildren.
bool PartsInGame() {
    return GameState::Current() && !EScene::IsEditorRunning();
}

bool HostsMultiplayer() {
    GameState* game = GameState::Current();
    return game && GameState::IsMultiplayer() && game->IsHosting();
}

// Takes the pointer by reference and leaves it null in every case. An entity the engine no longer
// has alive is not removed a second time.
void RemoveEntity(VisBaseEntity_cl*& entity) {
    if (entity && Vision::Game.IsEntityAlive(entity)) {
        entity->SetUserData(nullptr);
        Vision::Game.RemoveEntity(entity);
    }
    entity = nullptr;
}

// Copies x, y and z only, so the w of a stored position stays out of the sums made with it.
VisVector_cl Point(const VisVector_cl& v) {
    return VisVector_cl(v.x, v.y, v.z);
}

// Wheel classes by the wheel's local position: front (x > 0) or rear, right (y < 0) or left.
uint8_t WheelClass(const VisVector_cl& local) {
    // A wheel at (120, -80) gives 1, one at (-120, 80) gives 4. UpdateChildTransforms relies on
    // this numbering: 1 and 3 steer, 1 and 2 take the negative spin.
    if (local.y < 0.0f) return local.x > 0.0f ? 1 : 2;
    return local.x > 0.0f ? 3 : 4;
}

// The cast is valid only for the two door types, so any other record, or a null one, comes back as
// null and callers skip it.
const EPrototypeDoor* AsDoor(const EPrototypeChild* record) {
    return record && (record->mType == EPrototypeChild::kDoor ||
                      record->mType == EPrototypeChild::kObsoleteDoor)
               ? static_cast<const EPrototypeDoor*>(record)
               : nullptr;
}

} // namespace

// ---- part states -------------------------------------------------------------------------

void EVehicle::SyncPartStates(const std::vector<std::unique_ptr<EPrototypeChild>>& records,
                              std::map<int32_t, EChildState>& states) {
    if (!PartsInGame()) {
        // Outside a game the states follow the prototype's list exactly.
        for (auto it = states.begin(); it != states.end();) {
            bool known = false;
            for (const auto& record : records) known = known || (record && record->mId == it->first);
            if (known) {
                ++it;
                continue;
            }
            // The map holds a plain pointer, so erasing the state alone would leave the entity in
            // the world. The erase then supplies the next iterator, which is why this branch has
            // no increment.
            RemoveEntity(it->second.mEntity);
            it = states.erase(it);
        }
    }
    for (const auto& record : records) {
        // Records marked mInstantiate get no state here, and the placing functions skip them by
        // the same test.
        if (!record || record->mInstantiate) continue;
        auto it = states.find(record->mId);
        // Only a new state gets these defaults. One that already exists keeps its flags and its
        // mValue, so a repeated sync does not forget that a door was opened.
        if (it == states.end()) {
            EChildState state;
            state.mChildId = record->mId;
            state.mEnabled = true;
            state.mVisible = true;
            it = states.emplace(record->mId, state).first;
        }
        CreateChildModel(*record, it->second);
    }
}

// Moves what is there and creates neither states nor entities. The local pose is stored even
// without an entity, because UpdateChildTransforms later places the parts from the state and not
// from the prototype.
void EVehicle::PlacePartStates(const std::vector<std::unique_ptr<EPrototypeChild>>& records,
                               std::map<int32_t, EChildState>& states) {
    for (const auto& record : records) {
        if (!record || record->mInstantiate) continue;
        auto it = states.find(record->mId);
        if (it == states.end()) continue;
        EChildState& state = it->second;
        state.mPosition = record->mPosition;
        state.mRotation = record->mRotation;
        if (!state.mEntity) continue;
        // The offset is turned with the body before the body's position is added. With an unturned
        // body at (1000, 0, 0), a part at (50, -90, 40) lands at (1050, -90, 40).
        state.mEntity->SetPosition(mRotation * record->mPosition + Point(mPosition));
        state.mEntity->SetRotationMatrix(mRotation * record->mRotation);
    }
}

void EVehicle::InitChildren() {
    EGenericObject::InitChildren();
    EPrototypeVehicle* p = VehiclePrototype();
    if (p) {
        // In game this only puts existing parts back in place; their states come from
        // RefreshChildStates. Outside a game the sync also adds and drops parts to match the
        // prototype.
        if (PartsInGame())
            PlacePartStates(p->mDoors, mDoorStates);
        else
            SyncPartStates(p->mDoors, mDoorStates);
        if (PartsInGame())
            PlaceWheels();
        else
            SyncPartStates(p->mWheels, mWheelStates);
        if (EScene::IsEditorRunning()) SyncPartStates(p->mSuperstructures, mSuperstructureStates);
    }
    if (mFireObject) mFireObject->SetTransform(mPosition, mRotation);
}

// Doors are synced first because the sequence search below reads the mesh of each door's entity. A
// door without an entity gets no sequences and no controller.
void EVehicle::RefreshChildStates() {
    EGenericObject::RefreshChildStates();
    EPrototypeVehicle* p = VehiclePrototype();
    if (p) {
        SyncPartStates(p->mDoors, mDoorStates);
        for (const auto& record : p->mDoors) {
            const EPrototypeDoor* door = AsDoor(record.get());
            // Type 1 doors play sequences stored in their model. Type 0 doors are moved by an
            // EPartAnimation in PlayDoor and need nothing from here.
            if (!door || door->mDoorType != 1) continue;
            auto state = mDoorStates.find(door->mId);
            if (state == mDoorStates.end() || !state->second.mEntity) continue;
            VisModel_cl* model = state->second.mEntity->GetMesh();
            bool hasSequence = false;
            for (int s = 0; model && s < model->GetSequenceSetCount(); ++s) {
                const VisAnimSequenceSet_cl* set = model->GetSequenceSet(s);
                for (int q = 0; set && q < set->GetSequenceCount(); ++q) {
                    const VisAnimSequence_cl* sequence = set->GetSequence(q);
                    if (!sequence) continue;
                    auto record = [&](std::map<int32_t, std::unique_ptr<EAnimationInfo>>& map) {
                        // The first sequence of a given name wins for each door, and a later
                        // refresh keeps the entry already stored.
                        if (map.count(door->mId)) return;
                        auto info = std::make_unique<EAnimationInfo>();
                        info->mName = sequence->GetName();
                        info->mSetIndex = s;
                        info->mSequenceIndex = q;
                        info->mKind = sequence->GetType();
                        info->mValid = true;
                        map.emplace(door->mId, std::move(info));
                    };
                    const BLString name(sequence->GetName());
                    if (name.Compare("open") == 0) {
                        record(mOpenSequences);
                        hasSequence = true;
                    } else if (name.Compare("close") == 0) {
                        record(mCloseSequences);
                        hasSequence = true;
                    } else if (name.Compare("closed") == 0) {
                        // A model that has just this sequence gets no controller, since
                        // hasSequence is set by "open" and "close" alone.
                        record(mClosedSequences);
                    }
                }
            }
            // An existing controller is kept, so a refresh does not replace one that may be in the
            // middle of a movement.
            if (hasSequence && !mDoorControllers.count(door->mId)) {
                auto controller = std::make_unique<EAnimationController>();
                controller->Attach(state->second.mEntity, true, false);
                mDoorControllers.emplace(door->mId, std::move(controller));
            }
        }
        SyncPartStates(p->mWheels, mWheelStates);
        if (EScene::IsEditorRunning()) SyncPartStates(p->mSuperstructures, mSuperstructureStates);
    }
    if (mFireObject) mFireObject->SetTransform(mPosition, mRotation);
}

void EVehicle::PlaceWheels() {
    EPrototypeVehicle* p = VehiclePrototype();
    if (!p) return;
    for (const auto& record : p->mWheels) {
        if (!record || record->mInstantiate) continue;
        auto it = mWheelStates.find(record->mId);
        if (it == mWheelStates.end()) continue;
        EChildState& state = it->second;
        // mBurnStatus is a bit mask of the burn states in which the wheel is present. A mask of 1
        // against a burn state of 2 gives 0, so that wheel is dropped.
        if (!state.mEnabled || !(record->mBurnStatus & mBurnState)) {
            // Wheels after a dropped one wait for the next call (kept as the game always did).
            if (state.mEntity) mWheelClasses.erase(state.mEntity);
            // The class entry has to go before this call: the map is keyed by the entity pointer,
            // which is null afterwards.
            RemoveEntity(state.mEntity);
            return;
        }
        state.mPosition = record->mPosition;
        state.mRotation = record->mRotation;
        if (!state.mEntity) continue;
        const bool negative = record->mPosition.y < 0.0f;
        state.mEntity->SetPosition(mRotation * record->mPosition + Point(mPosition));
        // The spin is the last factor, so it acts in the wheel's own frame, before the mounting
        // and body rotations. The side test matches the one in WheelClass, so
        // UpdateChildTransforms picks the same spin matrix.
        state.mEntity->SetRotationMatrix(mRotation * record->mRotation *
                                         (negative ? mWheelSpinNegative : mWheelSpinPositive));
        // The class comes from the mounting position in the prototype, so turning the vehicle does
        // not change it. A class already stored for the entity stays.
        mWheelClasses.emplace(state.mEntity, WheelClass(record->mPosition));
    }
}

void EVehicle::ClearPartStates() {
    auto clear = [](std::map<int32_t, EChildState>& states) {
        // Entities go before the map is emptied, since the states hold the only pointers used here
        // to reach them.
        for (auto& [id, state] : states) RemoveEntity(state.mEntity);
        states.clear();
    };
    // A door's controller lets go of its entity's animation as it goes: before the entity.
    mDoorControllers.clear();
    clear(mDoorStates);
    clear(mWheelStates);
    if (EScene::IsEditorRunning()) clear(mSuperstructureStates);
    mOpenSequences.clear();
    mCloseSequences.clear();
    mClosedSequences.clear();
    // The keys are entity pointers, and they mean nothing once the wheels are removed.
    mWheelClasses.clear();
}

void EVehicle::DestroyEntity(bool keepWaitingPoint) {
    EGenericObject::DestroyEntity(keepWaitingPoint);
    ClearPartStates();
}

// Swaps the model of each door that has an entity. The pose is read from the old entity first, so
// a door that has moved keeps its place.
void EVehicle::SetDoorModels(const char* modelName) {
    for (auto& [id, state] : mDoorStates) {
        if (!state.mEntity) continue;
        VisVector_cl position = state.mEntity->GetPosition();
        VisMatrix3x3_cl rotation = state.mEntity->GetRotationMatrix();
        // Its controller played the old model's sequences on the old entity.
        mDoorControllers.erase(id);
        RemoveEntity(state.mEntity);
        state.mEntity = Vision::Game.CreateEntity("BaseGameEntity_cl", position, modelName);
        // On failure the state stays with a null entity, which the placing and searching code
        // skips.
        if (!state.mEntity) continue;
        state.mEntity->SetUserData(this);
        state.mEntity->SetUserType(mType);
        state.mEntity->SetRotationMatrix(rotation);
    }
}

// Answers from the prototype's mounting position, not from the child's entity, so a door's opening
// movement does not show in the result. Doors are searched before wheels, and an id found in
// neither goes to the base class.
void EVehicle::GetChildPosition(VisVector_cl& out, int childId) {
    EPrototypeVehicle* p = VehiclePrototype();
    if (p) {
        const std::vector<std::unique_ptr<EPrototypeChild>>* lists[] = {
            &p->mDoors, &p->mWheels, EScene::IsEditorRunning() ? &p->mSuperstructures : nullptr};
        for (const auto* list : lists) {
            if (!list) continue;
            for (const auto& record : *list) {
                if (!record || record->mId != childId) continue;
                out = mRotation * record->mPosition + Point(mPosition);
                out.w = record->mPosition.w;
                return;
            }
        }
    }
    EGenericObject::GetChildPosition(out, childId);
}

int EVehicle::GetChildIdOfEntity(VisBaseEntity_cl* entity) {
    if (const int id = EGenericObject::GetChildIdOfEntity(entity); id != 0) return id;
    // Without this test a null entity would match the first state that has no entity and return
    // its id. Zero stands for "not found".
    if (!entity) return 0;
    for (const auto* states : {&mDoorStates, &mWheelStates}) {
        for (const auto& [id, state] : *states)
            if (state.mEntity == entity) return id;
    }
    if (EScene::IsEditorRunning())
        for (const auto& [id, state] : mSuperstructureStates)
            if (state.mEntity == entity) return id;
    return 0;
}

// ---- doors ---------------------------------------------------------------------------------

EPrototypeDoor* EVehicle::FindDoor(int32_t actionType, const BLWString* name, EGenericObject* near) const {
    // Without near, the first match in prototype order is returned. With near, all matches are
    // compared and the closest one wins.
    EPrototypeVehicle* p = VehiclePrototype();
    if (!p) return nullptr;
    EPrototypeDoor* found = nullptr;
    float best = 0.0f;
    for (const auto& record : p->mDoors) {
        auto* door = const_cast<EPrototypeDoor*>(AsDoor(record.get()));
        if (!door) continue;
        // A given name decides alone and actionType is ignored, which is why the by-name callers
        // can pass 0.
        if (name ? door->mName.Compare(name->GetText()) != 0 : door->mActionType != actionType) continue;
        if (!near) return door;
        auto state = mDoorStates.find(door->mId);
        VisVector_cl where = state != mDoorStates.end() && state->second.mEntity
                                 ? state->second.mEntity->GetPosition()
                                 : mRotation * door->mPosition + Point(mPosition);
        const VisVector_cl d = where - Point(near->mPosition);
        // Squared distance is enough for comparing: an offset of (3, 4, 0) gives 25, and the root
        // would not change the order. On a tie the earlier door stays.
        const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
        if (!found || distance < best) {
            found = door;
            best = distance;
        }
    }
    return found;
}

void EVehicle::PlayDoor(EPrototypeDoor* door, float speed, bool open) {
    EPrototypeVehicle* p = VehiclePrototype();
    if (!p || !door) return;
    // Moves one door. speed reaches type 0 doors only; a sequence door is started without it.
    auto move = [&](EPrototypeDoor* member) {
        auto state = mDoorStates.find(member->mId);
        if (state == mDoorStates.end()) return;
        if (member->mDoorType == 0) {
            auto& animation = mDoorAnimations[member->mId];
            // The animation is made on the door's first movement and reused after that, so opening
            // and closing act on the same object.
            if (!animation) animation = std::make_unique<EPartAnimation>(this, member, &state->second);
            if (open)
                animation->Open(speed);
            else
                animation->Close(speed);
            return;
        }
        // This tests the door that was asked for, not the member. A group addressed through a type
        // 0 door therefore moves its type 0 members only.
        if (door->mDoorType != 1) return;
        // Stored even when no sequence or controller is found. RestoreSequenceDoors reads this
        // value to decide which doors stand open.
        state->second.mValue = open ? kSequenceDoorOpen : 0;
        auto& sequences = open ? mOpenSequences : mCloseSequences;
        auto sequence = sequences.find(door->mId);
        auto controller = mDoorControllers.find(member->mId);
        if (sequence != sequences.end() && controller != mDoorControllers.end())
            controller->second->PlayAnimation(sequence->second.get(), false, 0.0f);
    };
    // Group 0 means no group. Without this branch, moving one such door would move every other
    // ungrouped door as well.
    if (door->mGroupId == 0) {
        move(door);
        return;
    }
    for (const auto& record : p->mDoors) {
        auto* member = const_cast<EPrototypeDoor*>(AsDoor(record.get()));
        if (member && member->mGroupId == door->mGroupId) move(member);
    }
}

// Needs the sequences and controllers that RefreshChildStates sets up; a door lacking either is
// passed over silently.
void EVehicle::RestoreSequenceDoors() {
    EPrototypeVehicle* p = VehiclePrototype();
    if (!p) return;
    for (const auto& record : p->mDoors) {
        const EPrototypeDoor* door = AsDoor(record.get());
        if (!door || door->mDoorType != 1) continue;
        auto state = mDoorStates.find(door->mId);
        if (state == mDoorStates.end() || state->second.mValue != kSequenceDoorOpen) continue;
        auto sequence = mOpenSequences.find(door->mId);
        auto controller = mDoorControllers.find(door->mId);
        // From its end: the door stands where its opening left it.
        if (sequence != mOpenSequences.end() && controller != mDoorControllers.end())
            controller->second->PlayAnimation(sequence->second.get(), false, 1.0f);
    }
}

void EVehicle::QueueDoorEvent(int32_t type, int32_t actionType, const BLWString* name, float speed,
                              EGenericObject* near) {
    // Anyone but a multiplayer host returns here, so the callers need no check of their own. Past
    // this point GameState::Current() is known to be non-null.
    if (!HostsMultiplayer()) return;
    // Clients get the object's id in place of a pointer; -1 says that no near object was given.
    const int32_t nearId = near ? near->mID : -1;
    MPEvent* event = nullptr;
    switch (type) {
        case MPPlayAnimOpenDoorEvent::kType:
            event = new MPPlayAnimOpenDoorEvent(mID, actionType, speed, nearId);
            break;
        case MPPlayAnimCloseDoorEvent::kType:
            event = new MPPlayAnimCloseDoorEvent(mID, actionType, speed, nearId);
            break;
        case MPPlayAnimOpenDoorByNameEvent::kType:
            event = new MPPlayAnimOpenDoorByNameEvent(mID, *name, speed, nearId);
            break;
        // Every type not listed above ends here. Both by-name events dereference name, so it must
        // not be null for them.
        default: event = new MPPlayAnimCloseDoorByNameEvent(mID, *name, speed, nearId); break;
    }
    GameState::Current()->QueueEventToClients(event);
}

void EVehicle::PlayAnimOpenDoor(int32_t actionType, float speed, EGenericObject* near) {
    // The event is queued before the door is looked up, so it goes out even when no door is found
    // on this side.
    QueueDoorEvent(MPPlayAnimOpenDoorEvent::kType, actionType, nullptr, speed, near);
    EPrototypeDoor* door = FindDoor(actionType, nullptr, near);
    if (!door) {
        ConPrint("?no door found for animation with door-type %d", actionType);
        return;
    }
    PlayDoor(door, speed, true);
}

void EVehicle::PlayAnimCloseDoor(int32_t actionType, float speed, EGenericObject* near) {
    QueueDoorEvent(MPPlayAnimCloseDoorEvent::kType, actionType, nullptr, speed, near);
    EPrototypeDoor* door = FindDoor(actionType, nullptr, near);
    if (!door) {
        ConPrint("?no door found for animation with door-type %d", actionType);
        return;
    }
    PlayDoor(door, speed, false);
}

void EVehicle::PlayAnimOpenDoorByName(const BLWString& name, float speed, EGenericObject* near) {
    QueueDoorEvent(MPPlayAnimOpenDoorByNameEvent::kType, 0, &name, speed, near);
    EPrototypeDoor* door = FindDoor(0, &name, near);
    if (!door) {
        ConPrint("?no door found for animation with name %S", name.GetText());
        return;
    }
    PlayDoor(door, speed, true);
}

void EVehicle::PlayAnimCloseDoorByName(const BLWString& name, float speed, EGenericObject* near) {
    QueueDoorEvent(MPPlayAnimCloseDoorByNameEvent::kType, 0, &name, speed, near);
    EPrototypeDoor* door = FindDoor(0, &name, near);
    if (!door) {
        ConPrint("?no door found for animation with name %S", name.GetText());
        return;
    }
    PlayDoor(door, speed, false);
}

// ---- motion of the parts -------------------------------------------------------------------

void EVehicle::UpdateChildTransforms(const VisVector_cl& delta) {
    EGenericObject::UpdateChildTransforms(delta);
    // With no body entity there is no pose to attach the parts to, so only mKind gets the
    // movement.
    if (!mEntity) {
        mLastChildTransformResult = mKind ? mKind->UpdateChildTransforms(delta) : true;
        return;
    }
    // The pose comes from the entity and not from mPosition and mRotation. That is how the parts
    // follow the nod, which turns the entity alone.
    const VisVector_cl base = Point(mEntity->GetPosition());
    const VisMatrix3x3_cl rotation = mEntity->GetRotationMatrix();
    auto place = [&](std::map<int32_t, EChildState>& states) {
        for (auto& [id, state] : states) {
            if (!state.mEntity) continue;
            state.mEntity->SetPosition(rotation * state.mPosition + base);
            state.mEntity->SetRotationMatrix(rotation * state.mRotation);
        }
    };
    place(mDoorStates);

    const float turn = mSteerAngle;
    // With a turn of 3 and a limit of 20, the 24 is cut to 20. The limit must not be negative,
    // because std::clamp needs its lower bound to be no greater than its upper one.
    float steer = std::clamp(8.0f * turn, -mMaxSteerAngle, mMaxSteerAngle);
    // The spin follows the length of the move, whatever its direction: a delta of (3, 4, 0) has
    // length 5 and gives 9.5. Direction enters only through mReversing below.
    const float spin = 1.9f * std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    float positive = spin, negative = -spin;
    if (mReversing) {
        positive = -positive;
        negative = -negative;
        steer = -steer;
    }
    // The turn is added to what has built up so far. A call with a zero delta therefore leaves the
    // wheels as they stood instead of resetting them.
    mWheelSpinPositive = mWheelSpinPositive * VisMath_cl::EulerToMatrix(0.0f, positive, 0.0f);
    mWheelSpinNegative = mWheelSpinNegative * VisMath_cl::EulerToMatrix(0.0f, negative, 0.0f);
    const VisMatrix3x3_cl steering = VisMath_cl::EulerToMatrix(steer, 0.0f, 0.0f);
    for (auto& [id, state] : mWheelStates) {
        if (!state.mEntity) continue;
        state.mEntity->SetPosition(rotation * state.mPosition + base);
        VisMatrix3x3_cl r = rotation * state.mRotation;
        auto known = mWheelClasses.find(state.mEntity);
        if (known != mWheelClasses.end()) {
            const uint8_t c = known->second;
            // Only front wheels steer, and a turn of 1 or less is ignored. Steering is multiplied
            // in before the spin, so the wheel rolls about its already steered axle.
            if ((c == 1 || c == 3) && std::fabs(turn) > 1.0f) r = r * steering;
            r = r * (c <= 2 ? mWheelSpinNegative : mWheelSpinPositive);
        }
        state.mEntity->SetRotationMatrix(r);
    }
    place(mSuperstructureStates);
    // Runs after the parts are placed; without mKind the result counts as true.
    mLastChildTransformResult = mKind ? mKind->UpdateChildTransforms(delta) : true;
}

// Changes the caller's pose in place. Every early return before the end leaves it as it was,
// except the drone branch, which sets the height and keeps the rotation.
void EVehicle::ApplyPlacement(VisVector_cl& position, VisMatrix3x3_cl& rotation) {
    if (mPlacementMode == kPlaceNone) return;
    static bool registered = false;
    if (!registered) {
        // The profiling entry is added once per run, under the first id from 1 upwards that is not
        // taken.
        registered = true;
        int id = 1;
        while (VisProfiling_cl::GetElement(id)) ++id;
        VisProfiling_cl::AddElement(id, "Vehicle placement", 1, nullptr);
    }
    EScene* scene = GetScene();
    if (!scene) return;
    ESceneGrid& grid = scene->GetGrid();
    if (IsDrone()) {
        // With a top height of 100, type 303 hovers at 500 and any other drone at 1100.
        const float lift = GetVehicleType() == 303 ? 400.0f : 1000.0f;
        position.z = grid.GetTopHeight(VisVector_cl(position.x, position.y, position.z + 150.0f)) + lift;
        return;
    }
    // Without a usable box the size is zero. All three samples then fall on one point, the forward
    // vector has no length, and the function returns with the pose unchanged.
    VisBoundingBox_cl box(VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    if (mEntity) box = mEntity->GetLocalBoundingBox();
    if (!box.IsValid()) box.Set(VisVector_cl(0, 0, 0), VisVector_cl(0, 0, 0));
    // A box 500 long and 200 wide puts the samples 150 ahead of and behind the centre, and 40 to
    // either side.
    const float lx = 0.3f * (box.m_vMax.x - box.m_vMin.x);
    const float ly = 0.2f * (box.m_vMax.y - box.m_vMin.y);
    const VisVector_cl forward = rotation.GetColumn(0);
    const VisVector_cl side = rotation.GetColumn(1);
    const VisVector_cl at = Point(position);
    auto sample = [&grid](VisVector_cl p) {
        // The query starts 150 above the point, so ground that rises above the vehicle's present
        // height can still be found.
        p.z = grid.GetFloorHeight(VisVector_cl(p.x, p.y, p.z + 150.0f));
        return p;
    };
    // One point at the front and two at the rear: three points fix a plane, so the body can be
    // laid on it without averaging.
    const VisVector_cl p1 = sample(at + forward * lx);
    const VisVector_cl p2 = sample(at - forward * lx + side * ly);
    const VisVector_cl p3 = sample(at - forward * lx - side * ly);
    const VisVector_cl m = (p2 + p3) * 0.5f;
    VisVector_cl f = p1 - m;
    VisVector_cl s = p2 - p3;
    if (f.Normalize() <= 0.0f || s.Normalize() <= 0.0f) return;
    // Forward cross side gives up, as x cross y gives z. Swapping the two would turn the body
    // upside down.
    VisVector_cl u = f.Cross(s);
    if (u.Normalize() <= 0.0f) return;
    // On sloping ground s need not be at right angles to f. Taking the side again from u and f
    // gives three perpendicular unit columns, as a rotation matrix requires.
    const VisVector_cl s2 = u.Cross(f);
    rotation.SetColumns(f, s2, u);
    // Halfway between the front and rear heights: 120 in front and 100 behind give 110. x and y
    // are not touched.
    position.z = (m.z + p1.z) * 0.5f;
}

// ---- the nod -------------------------------------------------------------------------------

void EVehicle::ClearSwayFlag() {
    EGenericObject::ClearSwayFlag();
    StartNod();
}

void EVehicle::SetSwayFlag() {
    EGenericObject::SetSwayFlag();
    EndNod();
}

// Called when the sway flag is cleared; setting the flag ends the nod again.
void EVehicle::StartNod() {
    if (!PartsInGame()) return;
    // The nod is built on mRotation, so a pending placement has to be applied first.
    if (mTransformDirty) UpdatePlacement();
    const int32_t code = GetVehicleType();
    if (IsHelicopter() || IsDrone() || code == 10 || code == 12 || code == 30) return;
    // Reset even while a nod is running, which then starts again from its beginning.
    mNodTime = 0.0f;
    if (!mNodding && mTerrainClass != 5 && mTerrainClass != 6) mNodding = true;
}

// Puts the entity back to the plain body rotation, which removes whatever pitch the last frame had
// added.
void EVehicle::EndNod() {
    if (!mNodding) return;
    if (mEntity) mEntity->SetRotationMatrix(mRotation);
    mNodding = false;
}

void EVehicle::UpdateSmoothedTransform(float frameTime) {
    EGenericObject::UpdateSmoothedTransform(frameTime);
    if (!mPhysicsActive && PartsInGame() && mNodding) {
        mNodTime += frameTime;
        if (mNodTime > 3.0f) {
            EndNod();
        } else if (mEntity) {
            // Half the box height divided by 50, so taller vehicles nod further: a height of 200
            // gives 2.
            const float h = (mBoxMax.z - mBoxMin.z) / 50.0f * 0.5f;
            const float t = mNodTime;
            // A sine with a period of 1 that fades with time. For h = 2 it is 0 at t = 0, about
            // 1.78 at 0.25, 0 at 0.5 and about -0.94 at 0.75. At t = 3 it is 0 again, so ending
            // there causes no visible jump.
            const float pitch =
                -std::sin((4.0f * t - 2.0f) * std::numbers::pi_v<float> / 2.0f) * h / (h * t * t + 1.0f);
            // Starts from mRotation each frame; building on the entity's present rotation would
            // add up the pitches.
            mEntity->SetRotationMatrix(mRotation * VisMath_cl::EulerToMatrix(0.0f, pitch, 0.0f));
            // The parts have to be placed again to follow the tilted body. The zero delta keeps
            // the wheels from spinning.
            UpdateChildTransforms(VisVector_cl(0, 0, 0));
        }
    }
    // Door movements advance every frame, whether or not the vehicle is nodding or under physics.
    for (auto& [id, animation] : mDoorAnimations)
        if (animation) animation->Update();
    UpdateJump(frameTime);
}

// ---- debug drawing -------------------------------------------------------------------------

void EVehicle::DrawDebugOverlay() {
    if (!s_debug.GetBool()) return;
    EPrototypeVehicle* p = VehiclePrototype();
    if (!p) return;
    const VisVector_cl origin = Point(mPosition);
    auto axes = [&](const std::vector<std::unique_ptr<EPrototypeChild>>& records) {
        for (const auto& record : records) {
            if (!record) continue;
            // Drawn from the prototype's mounting pose, so the axes stay at the mount while a door
            // moves or a wheel spins.
            const VisVector_cl at = mRotation * record->mPosition + origin;
            const VisMatrix3x3_cl r = mRotation * record->mRotation;
            const VColorRef colours[3] = {V_RGBA::RED, V_RGBA::GREEN, V_RGBA::BLUE};
            for (int i = 0; i < 3; ++i)
                Vision::Game.DrawSingleLine(at, at + r.GetColumn(i) * 50.0f, colours[i], 2.0f);
        }
    };
    axes(p->mDoors);
    axes(p->mWheels);
    if (EScene::IsEditorRunning()) axes(p->mSuperstructures);
}
