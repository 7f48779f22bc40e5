// The open house's structure: its part models (walls, doors, ceiling), the states and
// turns of its doors, and the points through which units enter and approach it.

#include "Game/objects/EOpenHouse.h"

#include "Game/effects/EFireObject.h"
#include "Game/effects/Emitter.h"
#include "Game/objects/EHouse.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmodel.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

namespace {

// Copies x, y and z only, so that the w of 1 set on finished world points does not enter the sums
// and products below.
VisVector_cl Point(const VisVector_cl& v) {
    return VisVector_cl(v.x, v.y, v.z);
}

void RemoveEntity(VisBaseEntity_cl*& entity) {
    // An entity the engine has already removed is not touched. The caller's pointer is cleared in
    // either case, as it is passed by reference.
    if (entity && Vision::Game.IsEntityAlive(entity)) {
        entity->SetUserData(nullptr);
        Vision::Game.RemoveEntity(entity);
    }
    entity = nullptr;
}

// A part's animations go before its entity does.
void RemovePartEntity(EChildState& state) {
    if (state.mController) {
        // The controller is shared through copies of the state, so dropping this pointer alone
        // might leave it running; Reset ends it explicitly.
        state.mController->Reset();
        state.mController.reset();
    }
    RemoveEntity(state.mEntity);
}

const EPrototypeDoor* AsDoor(const EPrototypeChild* record) {
    // The type is checked before the static cast. Other records and null give null, which the
    // loops over the doors use to skip them.
    return record && (record->mType == EPrototypeChild::kDoor ||
                      record->mType == EPrototypeChild::kObsoleteDoor)
               ? static_cast<const EPrototypeDoor*>(record)
               : nullptr;
}

// The initial state of a door by its "ActionType"; other values start closed.
int32_t InitialDoorState(int actionType) {
    switch (actionType) {
        case 16: return EOpenHouse::kDoorOpen;
        case 17: return EOpenHouse::kDoorLocked;
        case 18: return EOpenHouse::kDoorAlwaysOpen;
        default: return EOpenHouse::kDoorClosed;
    }
}

// The door's turn taken to its end at once.
void SnapPart(EPartAnimation& animation, bool open) {
    animation.mElapsed = 0.0f;
    // Set even if there is no entity to turn, so that InitDoors can pose the door once its model
    // exists.
    animation.mState = open ? EPartAnimation::kOpen : EPartAnimation::kClosed;
    if (!animation.mEntity || !animation.mPart) return;
    if (open) {
        animation.ApplyPose();
    } else {
        const VisMatrix3x3_cl house = animation.mOwner ? animation.mOwner->mRotation : VisMatrix3x3_cl();
        animation.mEntity->SetRotationMatrix(house * animation.mPart->mRotation);
    }
}

} // namespace

EOpenHouse::EOpenHouse(bool flag) : EGenericObject(kActorOpenHouse, flag) {
    mCeiling.mVisible = true;
}

EOpenHouse::~EOpenHouse() {
    // First of all, while the maps still lead to the entities. It also resets the controllers,
    // which were given plain pointers to the animation records released below.
    RemovePartEntities();
    mHouseLights[0].reset();
    mHouseLights[1].reset();
    mOpenAnimation.reset();
    mCloseAnimation.reset();
    mClosedAnimation.reset();
    mSquadPersons.clear();
    mOtherPersons.clear();
    mDoorStates.clear();
    if (mCeiling.mController) mCeiling.mController->Reset();
    mWallParts.clear();
    mDoorParts.clear();
}

const EPrototypeHouse* EOpenHouse::HousePrototype() const {
    // Null without a prototype or with one of another class. The methods below then treat the
    // house as one without doors.
    return dynamic_cast<const EPrototypeHouse*>(mPrototype);
}

std::vector<const EPrototypeDoor*> EOpenHouse::DoorGroup(const EPrototypeDoor& door) const {
    // Only doors with an entry in mDoorStates are returned, which is why callers may use
    // mDoorStates.at on each member without a further check. Before InitDoors has entered any door
    // the result is empty.
    std::vector<const EPrototypeDoor*> members;
    const EPrototypeHouse* house = HousePrototype();
    // Group 0 means that the door belongs to no group, so it stands alone. Taking 0 as a real
    // group would move all ungrouped doors together.
    if (!house || door.mGroupId == 0) {
        if (mDoorStates.count(door.mId)) members.push_back(&door);
        return members;
    }
    for (const auto& record : house->mDoors) {
        const EPrototypeDoor* member = AsDoor(record.get());
        if (member && member->mGroupId == door.mGroupId && mDoorStates.count(member->mId))
            members.push_back(member);
    }
    return members;
}

// ---- parts -------------------------------------------------------------------------------

void EOpenHouse::CreatePartModels(const std::vector<std::unique_ptr<EPrototypeChild>>& records,
                                  std::map<int32_t, EChildState>& parts) {
    for (const auto& record : records) {
        if (!record) continue;
        auto it = parts.find(record->mId);
        // An entry that already exists is kept with its flags, so the mEnabled = false set by
        // BreakDoor outlasts a rebuild. Only a new part starts enabled and visible.
        if (it == parts.end()) {
            EChildState state;
            state.mChildId = record->mId;
            state.mEnabled = true;
            state.mVisible = true;
            it = parts.emplace(record->mId, state).first;
        }
        CreateChildModel(*record, it->second);
    }
}

void EOpenHouse::PlacePartModels(const std::vector<std::unique_ptr<EPrototypeChild>>& records,
                                 std::map<int32_t, EChildState>& parts) {
    for (const auto& record : records) {
        if (!record) continue;
        auto it = parts.find(record->mId);
        // Makes nothing new: parts without an entry are left to CreatePartModels.
        if (it == parts.end()) continue;
        EChildState& state = it->second;
        // The state keeps the place within the house, the entity gets the place in the world. With
        // an unturned house at (1000, 0, 0), a part at (200, 50, 0) stands at (1200, 50, 0).
        state.mPosition = record->mPosition;
        state.mRotation = record->mRotation;
        if (!state.mEntity) continue;
        state.mEntity->SetPosition(mRotation * record->mPosition + Point(mPosition));
        state.mEntity->SetRotationMatrix(mRotation * record->mRotation);
    }
}

void EOpenHouse::BuildCeiling(bool create) {
    const EPrototypeHouse* house = HousePrototype();
    if (!house || !house->mCeiling) return;
    const EPrototypeChild& record = *house->mCeiling;
    // An id of -1 marks a ceiling that has not been taken from a record yet. Later calls keep the
    // state with its entity and flags.
    if (mCeiling.mChildId == -1) {
        RemovePartEntity(mCeiling);
        mCeiling = EChildState();
        mCeiling.mChildId = record.mId;
        mCeiling.mEnabled = true;
        mCeiling.mVisible = true;
    }
    // With create the model is made through CreateChildModel; without it an existing ceiling is
    // only moved along with the house.
    if (create) {
        CreateChildModel(record, mCeiling);
        return;
    }
    mCeiling.mPosition = record.mPosition;
    mCeiling.mRotation = record.mRotation;
    if (mCeiling.mEntity) {
        mCeiling.mEntity->SetPosition(mRotation * record.mPosition + Point(mPosition));
        mCeiling.mEntity->SetRotationMatrix(mRotation * record.mRotation);
    }
}

void EOpenHouse::InitChildren() {
    EGenericObject::InitChildren();
    const EPrototypeHouse* house = HousePrototype();
    if (!house) return;
    // Only places what is there; the models themselves are made in InitDoors. The placing gives
    // each door its closed rotation, so the loop at the end has to run after it.
    PlacePartModels(house->mDoors, mDoorParts);
    PlacePartModels(house->mWalls, mWallParts);
    BuildCeiling(false);
    // Open and turning doors keep their pose on the moved house.
    for (auto& [id, door] : mDoorStates)
        if (door.mAnimation.mState != EPartAnimation::kClosed) door.mAnimation.ApplyPose();
}

void EOpenHouse::RefreshChildStates() {
    EGenericObject::RefreshChildStates();
    InitDoors();
}

void EOpenHouse::BindDoorEntities() {
    for (auto& [id, door] : mDoorStates) {
        // The animations hold plain pointers to a part and its entity. These go stale when the
        // parts are made again, so InitDoors renews them here before a pose is applied.
        auto part = mDoorParts.find(id);
        EChildState* state = part != mDoorParts.end() ? &part->second : nullptr;
        door.mAnimation.mChild = state;
        door.mAnimation.mEntity = state ? state->mEntity : nullptr;
    }
}

void EOpenHouse::InitDoors() {
    const EPrototypeHouse* house = HousePrototype();
    if (!house) return;
    // A network copy gets the models and the three animations here, but no door states; the loop
    // below leaves each door before that point.
    const bool copying = mIsNetCopy;
    CreatePartModels(house->mDoors, mDoorParts);
    CreatePartModels(house->mWalls, mWallParts);
    BuildCeiling(true);

    for (const auto& record : house->mDoors) {
        auto* door = const_cast<EPrototypeDoor*>(AsDoor(record.get()));
        if (!door) continue;
        EOpenHouseDoor candidate;
        candidate.mDoorId = door->mId;
        candidate.mState = InitialDoorState(door->mActionType);
        auto part = mDoorParts.find(door->mId);
        EChildState* state = part != mDoorParts.end() ? &part->second : nullptr;

        // Animated doors: the first that carries them gives the three animations.
        if (door->mDoorType == 1 && state && state->mEntity)
            if (VisModel_cl* model = state->mEntity->GetMesh())
                for (int s = 0; s < model->GetSequenceSetCount(); ++s) {
                    // A null set ends the inner loop at once through its condition.
                    const VisAnimSequenceSet_cl* set = model->GetSequenceSet(s);
                    for (int q = 0; set && q < set->GetSequenceCount(); ++q) {
                        const VisAnimSequence_cl* sequence = set->GetSequence(q);
                        if (!sequence) continue;
                        const BLString name(sequence->GetName());
                        std::unique_ptr<EAnimationInfo>* slot = nullptr;
                        if (name.Compare("open") == 0) slot = &mOpenAnimation;
                        if (name.Compare("close") == 0) slot = &mCloseAnimation;
                        if (name.Compare("closed") == 0) slot = &mClosedAnimation;
                        // A slot that is filled stays as it is, for further doors as well as for
                        // later calls.
                        if (!slot || *slot) continue;
                        auto info = std::make_unique<EAnimationInfo>();
                        info->mName = name;
                        info->mSetIndex = s;
                        info->mSequenceIndex = q;
                        info->mKind = sequence->GetType();
                        info->mOwnerFlag = true;
                        info->mValid = true;
                        *slot = std::move(info);
                    }
                }

        if (copying || !state) continue;
        if (state->mEntity) {
            const VisBoundingBox_cl box = state->mEntity->GetLocalBoundingBox();
            if (box.IsValid()) {
                // The middle of the model in the door's own space, which GetDoorPosition adds so
                // that units head for the middle of the leaf and not for the record's origin.
                // Without a valid box the centre keeps its default.
                candidate.mCentre.x = 0.5f * (box.m_vMin.x + box.m_vMax.x);
                candidate.mCentre.y = 0.5f * (box.m_vMin.y + box.m_vMax.y);
            }
        }
        candidate.mAnimation = EPartAnimation(this, door, state);
        // A door that already has a state keeps it, so a rebuild neither closes opened doors nor
        // restores broken ones.
        if (mDoorStates.count(door->mId)) continue;
        const int32_t initial = candidate.mState;
        // The entry has to exist before PlayDoorAnim, which finds its doors through DoorGroup. In
        // a group, members entered earlier are turned along, and a closed one among them becomes
        // open. The duration of 0 puts the door in place at once.
        mDoorStates.emplace(door->mId, candidate);
        if (initial == kDoorOpen || initial == kDoorAlwaysOpen) PlayDoorAnim(door->mId, true, 0.0f);
    }
    BindDoorEntities();
    // Parts made or placed again stand closed: open and turning doors take their pose.
    for (auto& [id, door] : mDoorStates)
        if (door.mAnimation.mState != EPartAnimation::kClosed) door.mAnimation.ApplyPose();
    // PlayDoorAnim sets this flag for each door that starts open. The initial setup does not count
    // as a change, so it is cleared last.
    mDoorsChanged = false;
}

void EOpenHouse::RemovePartEntities() {
    for (auto* parts : {&mDoorParts, &mWallParts})
        for (auto& [id, state] : *parts) RemovePartEntity(state);
    if (mCeiling.mEntity) mCeiling.mEntity->SetUserData(nullptr);
    RemovePartEntity(mCeiling);
    // The animations carry their own copies of the entity pointers, which would point to removed
    // entities. States and part entries stay, so a later InitDoors can build the models again.
    for (auto& [id, door] : mDoorStates) door.mAnimation.mEntity = nullptr;
}

void EOpenHouse::RestoreDoorAnimations() {
    if (mShownOpen) SetUpperPartsVisible(false);
    for (auto& [id, door] : mDoorStates)
        if (door.mState == kDoorOpen || door.mState == kDoorAlwaysOpen) {
            // Closed and opened again without delay, so the full pose is set anew. An open door
            // ends as open after both calls, and an always open one keeps its state throughout.
            PlayDoorAnim(id, false, 0.0f);
            PlayDoorAnim(id, true, 0.0f);
        }
}

void EOpenHouse::UpdateDoorAnimations() {
    for (auto& [id, door] : mDoorStates) door.mAnimation.Update();
}

void EOpenHouse::DestroyEntity(bool keepWaitingPoint) {
    EGenericObject::DestroyEntity(keepWaitingPoint);
    RemovePartEntities();
}

void EOpenHouse::SetPartsVisible(bool visible) {
    for (auto* parts : {&mDoorParts, &mWallParts})
        for (auto& [id, state] : *parts) {
            // The ceiling is not handled here. Hiding also sets the trace accuracy to 0, and a
            // particle effect attached to a part follows the same switch.
            if (!state.mEntity) continue;
            state.mEntity->SetVisibleBitmask(visible ? 1u : 0u);
            state.mEntity->SetTraceAccuracy(visible ? 7 : 0);
            if (ParticleEffect* effect = Emitter_cl::GetEffectOf(state.mEntity)) effect->SetVisible(visible);
        }
}

void EOpenHouse::Hide() {
    if (mHidden) return;
    EGenericObject::Hide();
    SetPartsVisible(false);
    SetUpperPartsVisible(false);
    if (mInvisible) MakeInvisible();
}

void EOpenHouse::ForceHide() {
    // No check of mHidden, as in the generic version, so the parts are switched off even if the
    // flag was already set.
    EGenericObject::ForceHide();
    SetPartsVisible(false);
    SetUpperPartsVisible(false);
}

void EOpenHouse::Show() {
    if (!mHidden) return;
    EGenericObject::Show();
    SetPartsVisible(true);
    SetUpperPartsVisible(true);
    // SetPartsVisible has just given all parts a visible mask, so an invisible house has to lay
    // its state over them again as the last step.
    if (mInvisible) MakeInvisible();
}

void EOpenHouse::MakeInvisible() {
    EGenericObject::MakeInvisible();
    for (auto& [id, state] : mChildModels)
        if (state.mEntity) state.mEntity->SetVisibleBitmask(0);
    // For doors and walls only the masks change; their trace accuracy stays as it is.
    for (auto* parts : {&mDoorParts, &mWallParts})
        for (auto& [id, state] : *parts)
            if (state.mEntity) state.mEntity->SetVisibleBitmask(0);
}

void EOpenHouse::GetChildPosition(VisVector_cl& out, int childId) {
    for (auto* parts : {&mDoorParts, &mWallParts}) {
        auto it = parts->find(childId);
        // A door or wall without an entity, such as a broken door, is left to the generic lookup.
        if (it == parts->end() || !it->second.mEntity) continue;
        VisBaseEntity_cl* entity = it->second.mEntity;
        const VisBoundingBox_cl box = entity->GetLocalBoundingBox();
        // The middle of the box lies in the entity's own space and is turned and moved with it, so
        // an opened door gives the middle of its turned leaf. Without a valid box it is the
        // entity's origin.
        const VisVector_cl middle = box.IsValid() ? (box.m_vMin + box.m_vMax) * 0.5f : VisVector_cl(0, 0, 0);
        out = entity->GetRotationMatrix() * Point(middle) + Point(entity->GetPosition());
        out.w = 1.0f;
        return;
    }
    EGenericObject::GetChildPosition(out, childId);
}

int EOpenHouse::GetChildIdOfEntity(VisBaseEntity_cl* entity) {
    // 0 means no child. The generic children are asked first, and doors and walls only when they
    // do not know the entity.
    if (const int id = EGenericObject::GetChildIdOfEntity(entity); id != 0) return id;
    if (!entity) return 0;
    for (const auto* parts : {&mDoorParts, &mWallParts})
        for (const auto& [id, state] : *parts)
            if (state.mEntity == entity) return id;
    return 0;
}

bool EOpenHouse::ApplyShaderEffects(std::vector<VCompiledTechnique*>& techniques, const char* technique) {
    // False means hidden, and then the parts get nothing either.
    if (!EGenericObject::ApplyShaderEffects(techniques, technique)) return false;
    for (auto* parts : {&mDoorParts, &mWallParts})
        for (auto& [id, state] : *parts)
            if (state.mEntity) ApplyTechniques(state.mEntity, techniques, false);
    if (mCeiling.mEntity) ApplyTechniques(mCeiling.mEntity, techniques, false);
    return true;
}

// ---- doors -------------------------------------------------------------------------------

int32_t EOpenHouse::GetDoorState(int32_t door) const {
    auto it = mDoorStates.find(door);
    // An id without a state gives 0, so the caller cannot tell from the result alone that the door
    // is unknown.
    return it == mDoorStates.end() ? 0 : it->second.mState;
}

bool EOpenHouse::IsDoorOpen(int32_t door) const {
    const int32_t state = GetDoorState(door);
    return state == kDoorOpen || state == kDoorAlwaysOpen;
}

bool EOpenHouse::IsDoorAlwaysOpen(int32_t door) const {
    return GetDoorState(door) == kDoorAlwaysOpen;
}

bool EOpenHouse::IsDoorLocked(int32_t door) const {
    return GetDoorState(door) == kDoorLocked;
}

bool EOpenHouse::IsDoorAnimationFinished(int32_t door) const {
    const EPrototypeHouse* house = HousePrototype();
    const EPrototypeDoor* record = house ? house->FindDoorByID(door) : nullptr;
    // An unknown door counts as finished, so nothing waits for a movement that cannot come. One
    // member still moving keeps the whole group unfinished.
    if (!record) return true;
    for (const EPrototypeDoor* member : DoorGroup(*record)) {
        if (mDoorStates.at(member->mId).mAnimation.IsMoving()) return false;
    }
    return true;
}

bool EOpenHouse::IsDoorIdle(int32_t door) const {
    const EPrototypeHouse* house = HousePrototype();
    const EPrototypeDoor* record = house ? house->FindDoorByID(door) : nullptr;
    if (!record) return true;
    for (const EPrototypeDoor* member : DoorGroup(*record)) {
        // Asks for the state of the turn itself, where IsDoorAnimationFinished asks IsMoving.
        const EPartAnimation& animation = mDoorStates.at(member->mId).mAnimation;
        if (animation.mState == EPartAnimation::kOpening || animation.mState == EPartAnimation::kClosing)
            return false;
    }
    return true;
}

int32_t EOpenHouse::FindDoorByGroup(int32_t group) const {
    if (const EPrototypeHouse* house = HousePrototype())
        for (const auto& record : house->mDoors)
            if (const EPrototypeDoor* door = AsDoor(record.get()); door && door->mGroupId == group)
                return door->mId;
    // The first door in the order of the prototype stands for its group; -1 if there is none.
    return -1;
}

bool EOpenHouse::IsEntranceDoor(int32_t door) const {
    const EPrototypeHouse* house = HousePrototype();
    const EPrototypeDoor* record = house ? house->FindDoorByID(door) : nullptr;
    return record && record->mEntrance;
}

bool EOpenHouse::HasEntranceDoorChild() const {
    const EPrototypeHouse* house = HousePrototype();
    int index = 0;
    const EPrototypeDoor* entrance = house ? house->GetEntranceDoor(index) : nullptr;
    // The entry in mDoorParts outlasts BreakDoor, which only takes the entity away, so a broken
    // entrance still counts.
    return entrance && mDoorParts.count(entrance->mId);
}

void EOpenHouse::MoveDoor(const EPrototypeDoor& door, EOpenHouseDoor& state, bool open, float duration) {
    // Type 0 is turned by code through EPartAnimation. The other doors play an animation of their
    // model further down.
    if (door.mDoorType == 0) {
        EPartAnimation& animation = state.mAnimation;
        // A duration of 0 or less means at once, without passing through the opening or closing
        // state.
        if (duration <= 0.0f) {
            SnapPart(animation, open);
            return;
        }
        if (open)
            animation.Open(duration);
        else
            animation.Close(duration);
        return;
    }
    // A door whose model carries its animations plays "open" or "close".
    auto part = mDoorParts.find(door.mId);
    const EAnimationInfo* info = open ? mOpenAnimation.get() : mCloseAnimation.get();
    // Without an entity or a matching animation nothing moves; the state that PlayDoorAnim has set
    // before stays.
    if (part == mDoorParts.end() || !part->second.mEntity || !info) return;
    EChildState& child = part->second;
    // Made at the first movement and then kept with the part until its entity goes.
    if (!child.mController) {
        child.mController = std::make_shared<EAnimationController>();
        child.mController->Attach(child.mEntity, true, false);
    }
    // Of the duration only the sign matters here: 0 or less passes 1.0, a positive one 0.0. The
    // lengths of 1.0 and 0.8 used by OpenDoor and CloseDoor do not reach the controller.
    child.mController->PlayAnimation(info, false, duration <= 0.0f ? 1.0f : 0.0f);
}

void EOpenHouse::PlayDoorAnim(int32_t door, bool open, float duration) {
    const EPrototypeHouse* house = HousePrototype();
    const EPrototypeDoor* record = house ? house->FindDoorByID(door) : nullptr;
    if (!record) {
        ConPrintAndLog("?EOpenHouse::PlayDoorAnim() door not found %d", door);
        return;
    }
    for (const EPrototypeDoor* member : DoorGroup(*record)) {
        EOpenHouseDoor& state = mDoorStates.at(member->mId);
        // Only closed and open change into each other. A locked or always open member of the group
        // is moved along but keeps its state, so IsDoorLocked still answers true for a locked one.
        if (open && state.mState == kDoorClosed) state.mState = kDoorOpen;
        if (!open && state.mState == kDoorOpen) state.mState = kDoorClosed;
        MoveDoor(*member, state, open, duration);
    }
    mDoorsChanged = true;
}

void EOpenHouse::OpenDoor(int32_t door) {
    auto it = mDoorStates.find(door);
    // Only a closed door opens: locked doors have to change their state by another way first, and
    // open ones are not started again.
    if (it == mDoorStates.end() || it->second.mState != kDoorClosed) return;
    it->second.mState = kDoorOpen;
    PlayDoorAnim(door, true, 1.0f);
    // Comes last, so the route finder looks at the house with the new states of the whole group.
    ERouteFinder::Get().UpdateObject(this);
}

void EOpenHouse::CloseDoor(int32_t door) {
    auto it = mDoorStates.find(door);
    // An always open door, and so a broken one too, is never closed here.
    if (it == mDoorStates.end() || it->second.mState != kDoorOpen) return;
    it->second.mState = kDoorClosed;
    PlayDoorAnim(door, false, 0.8f);
    ERouteFinder::Get().UpdateObject(this);
}

void EOpenHouse::BreakDoor(int32_t door) {
    const EPrototypeHouse* house = HousePrototype();
    const EPrototypeDoor* record = house ? house->FindDoorByID(door) : nullptr;
    if (!record) return;
    // Collected without DoorGroup, since that leaves out doors without a state, and their models
    // have to go as well.
    std::vector<const EPrototypeDoor*> members;
    if (record->mGroupId == 0) {
        members.push_back(record);
    } else {
        for (const auto& child : house->mDoors)
            if (const EPrototypeDoor* member = AsDoor(child.get());
                member && member->mGroupId == record->mGroupId)
                members.push_back(member);
    }
    for (const EPrototypeDoor* member : members) {
        auto part = mDoorParts.find(member->mId);
        if (part != mDoorParts.end()) {
            // The map entry itself stays. It carries the mEnabled = false that a rebuild has to
            // find.
            RemovePartEntity(part->second);
            part->second.mVisible = false;
            // Not made again when the parts are rebuilt.
            part->second.mEnabled = false;
        }
        auto state = mDoorStates.find(member->mId);
        if (state == mDoorStates.end()) continue;
        // Always open is the one state that CloseDoor refuses and PlayDoorAnim does not change, so
        // a broken door can never shut again.
        state->second.mState = kDoorAlwaysOpen;
        // The entity has just been removed, and the animation must not turn it any more.
        state->second.mAnimation.mEntity = nullptr;
    }
    // The house is taken out and entered anew, where opening and closing only update it. This has
    // to wait until all members have their final state.
    ERouteFinder::Get().RemoveObject(this);
    ERouteFinder::Get().AddObject(this);
    mDoorsChanged = true;
}

// ---- positions ---------------------------------------------------------------------------

int32_t EOpenHouse::GetEntranceDoorId() const {
    const EPrototypeHouse* house = HousePrototype();
    int index = 0;
    const EPrototypeDoor* door = house ? house->GetEntranceDoor(index) : nullptr;
    // 0 without an entrance door, where FindDoorByGroup gives -1.
    return door ? door->mId : 0;
}

bool EOpenHouse::IsEntranceLow() const {
    const EPrototypeHouse* house = HousePrototype();
    int index = 0;
    const EPrototypeDoor* door = house ? house->GetEntranceDoor(index) : nullptr;
    // Measured in the space of the house, so the height of the ground below it plays no part. A
    // house without an entrance door counts as low.
    return !door || door->mPosition.z < 100.0f;
}

bool EOpenHouse::IsEntranceLocked() const {
    const EPrototypeHouse* house = HousePrototype();
    int index = 0;
    const EPrototypeDoor* door = house ? house->GetEntranceDoor(index) : nullptr;
    // A house without an entrance door counts as not locked.
    return door && GetDoorState(door->mId) == kDoorLocked;
}

VisVector_cl EOpenHouse::GetEntrancePosition(bool outside) {
    const EPrototypeHouse* house = HousePrototype();
    int index = 0;
    const EPrototypeDoor* door = house ? house->GetEntranceDoor(index) : nullptr;
    if (!door) {
        ConPrintAndLog("?open house has NO entrance door! (%.0f / %.0f)", double(mPosition.x),
                       double(mPosition.y));
        // The house's own position is the fallback, so callers always get a usable world point.
        return VisVector_cl(mPosition.x, mPosition.y, mPosition.z, 1.0f);
    }
    return GetDoorFrontPosition(door->mId, outside);
}

bool EOpenHouse::HasDoor(int32_t door) const {
    const EPrototypeHouse* house = HousePrototype();
    // Asks the prototype and not the states, so a broken door is still one of the house's doors.
    return house && house->FindDoorByID(door) != nullptr;
}

VisVector_cl EOpenHouse::GetDoorPosition(int32_t id, const VisVector_cl& offset) {
    const EPrototypeHouse* house = HousePrototype();
    const EPrototypeDoor* door = house ? house->FindDoorByID(id) : nullptr;
    if (!door) {
        ConPrintAndLog("?door not found in EOpenHouse::GetDoorPosition()");
        // An unknown id gives the world's origin, unlike a known door without a state, which gives
        // the position of the house below.
        return VisVector_cl(0, 0, 0, 1.0f);
    }
    VisVector_cl sum(0, 0, 0);
    int count = 0;
    for (const EPrototypeDoor* member : DoorGroup(*door)) {
        const VisVector_cl& centre = mDoorStates.at(member->mId).mCentre;
        // The offset is meant in the door's own space and is added to the middle of its leaf
        // before the record turns and places both in the house.
        sum += member->mRotation * Point(offset + Point(centre)) + Point(member->mPosition);
        ++count;
    }
    if (count == 0) return VisVector_cl(mPosition.x, mPosition.y, mPosition.z, 1.0f);
    // The mean over the group gives the middle of a double door. With unturned leaves whose
    // middles lie at (100, 0, 0) and (300, 0, 0), the point is (200, 0, 0) in the house, then
    // turned and moved into the world.
    VisVector_cl world = mRotation * (sum / float(count)) + Point(mPosition);
    world.w = 1.0f;
    return world;
}

VisVector_cl& EOpenHouse::GetApproachPosition(VisVector_cl& out, Actor* other, int kind, VisVector_cl* hint) {
    switch (kind) {
        case kApproachEntranceDoor: {
            out = GetDoorPosition(GetEntranceDoorId(), VisVector_cl(0, 0, 0));
            // The search for the floor starts 100 above the door point, so a floor slightly higher
            // than the door's origin is still found.
            out.z = GetFloorHeightAt(VisVector_cl(out.x, out.y, out.z + 100.0f));
            out.w = 1.0f;
            if (hint && other) {
                VisVector_cl from;
                other->GetPosition(from);
                // The hint becomes the direction of length 1 from the asking actor to the point.
                // Without an actor it is left as it came.
                VisVector_cl d = Point(out) - Point(from);
                d.Normalize();
                *hint = d;
            }
            return out;
        }
        case kApproachWindowParking: {
            const EPrototypeHouse* house = HousePrototype();
            int index = 0;
            const EPrototypeDoor* entrance = house ? house->GetEntranceDoor(index) : nullptr;
            // An entrance door can only come from mPrototype, so the pointer is not null where it
            // is used.
            const EPrototypeChild* record = entrance ? mPrototype->FindChildByID(entrance->mId) : nullptr;
            if (!record) {
                ConPrintAndLog("?door not found for ETP_ENTRY_WINDOW_PARKING");
                out = VisVector_cl(mPosition.x, mPosition.y, mPosition.z, 1.0f);
                return out;
            }
            auto* asking = dynamic_cast<EGenericObject*>(other);
            // 50 stands in for the radius if nobody asks or the actor is no generic object.
            const float r = asking ? asking->GetRadius() : 50.0f;
            // The end of the test line lies one radius out from the door along its own x axis, not
            // in the door itself.
            const VisVector_cl doorPoint = GetDoorPosition(record->mId, VisVector_cl(r, 0, 0));
            // Sideways steps of 128 at 450 in front of the door: straight ahead first, then by
            // turns to either side, up to 512.
            static constexpr int kSteps[10] = {0, 0, -1, 1, -2, 2, -3, 3, -4, 4};
            VisVector_cl candidate;
            // The first candidate with a free line to the door (the world's geometry only).
            for (int i = 0; i < 10; ++i) {
                const VisVector_cl local(450.0f, 128.0f * float(kSteps[i]), 0.0f);
                const VisVector_cl inHouse = record->mRotation * local + Point(record->mPosition);
                candidate = mRotation * inHouse + Point(mPosition);
                // If no line is free, the loop runs out and the last candidate, 512 to the side,
                // is used all the same.
                if (Vision::CollisionToolkit.TraceLine(Point(candidate), Point(doorPoint), 0u, 0xFFFFFFFFu))
                    break;
            }
            // The height is taken from the floor only after the choice; the lines were tested at
            // the height that comes from the door's record.
            candidate.z = GetFloorHeightAt(candidate);
            candidate.w = 1.0f;
            out = candidate;
            if (hint) {
                VisVector_cl from(0, 0, 0);
                if (other) other->GetPosition(from);
                VisVector_cl d = Point(candidate) - Point(from);
                d.Normalize();
                *hint = d;
            }
            return out;
        }
        case kApproachOutsideEntrance: out = GetEntrancePosition(true); return out;
        case kApproachOutsideFire:
            // Open houses share the search of EHouse. When it finds no fire in reach, the generic
            // approach below answers.
            if (EHouse::FindNearestOutsideFire(*this, other, out)) return out;
            break;
        default: break;
    }
    return EGenericObject::GetApproachPosition(out, other, kind, hint);
}

void EOpenHouse::DebugDraw() {
    if (!s_debug || !EScene::IsEditorRunning()) return;
    const EPrototypeHouse* house = HousePrototype();
    if (!house) return;
    // From the door's space into that of the house by the record, then into the world by the turn
    // and place of the house.
    auto toWorld = [&](const EPrototypeDoor& door, const VisVector_cl& local) {
        return mRotation * (door.mRotation * local + Point(door.mPosition)) + Point(mPosition);
    };
    // A square of 100 by 100 around the origin of each door, at the height of its record.
    const VisVector_cl corners[4] = {VisVector_cl(-50, -50, 0), VisVector_cl(50, -50, 0),
                                     VisVector_cl(50, 50, 0), VisVector_cl(-50, 50, 0)};
    for (const auto& record : house->mDoors) {
        const EPrototypeDoor* door = AsDoor(record.get());
        if (!door) continue;
        for (int i = 0; i < 4; ++i)
            Vision::Game.DrawSingleLine(toWorld(*door, corners[i]), toWorld(*door, corners[(i + 1) % 4]),
                                        V_RGBA::WHITE);
    }
    VisVector_cl at;
    // Calls the generic version by name, so the cross shows the plain approach point and never one
    // of this class's special cases.
    EGenericObject::GetApproachPosition(at, nullptr, 0, nullptr);
    const VColorRef yellow(255, 255, 0, 255);
    Vision::Game.DrawSingleLine(at - VisVector_cl(50, 0, 0), at + VisVector_cl(50, 0, 0), yellow);
    Vision::Game.DrawSingleLine(at - VisVector_cl(0, 50, 0), at + VisVector_cl(0, 50, 0), yellow);
}

// ---- finding a house ---------------------------------------------------------------------

EOpenHouse* FindOpenHouseAt(const VisVector_cl& point, bool wide) {
    EScene* scene = GetScene();
    if (!scene || scene->mOpenHouses.GetCount() == 0) return nullptr;
    // The narrow search suits a point close to the floor: at z 200 the line runs from 250 down to
    // 100. The wide one reaches 500 both ways, from 700 to -300.
    const float up = wide ? 500.0f : 50.0f, down = wide ? 500.0f : 100.0f;
    VisCollisionToolkit_cl toolkit;
    toolkit.TraceLine(VisVector_cl(point.x, point.y, point.z + up),
                      VisVector_cl(point.x, point.y, point.z - down), 0xFFFFFFFFu, 0u);
    // Every hit, nearest first: the first open house's model wins.
    for (const VisTraceLineInfo_t& hit : toolkit.GetTraceInfoTable()) {
        // Hits on bare world geometry have no entity and are passed over. Other objects fail the
        // cast below, so a thing standing in the house does not end the search.
        if (!hit.detected || !hit.colliderEntity) continue;
        if (auto* house = dynamic_cast<EOpenHouse*>(scene->FindObjectByEntity(hit.colliderEntity)))
            return house;
    }
    return nullptr;
}

// The scene's typed view of an actor of this kind, beside the class it names.
EOpenHouse* Actor::AsOpenHouse(Actor* actor) {
    // The type number vouches for the class, so a static cast is enough. Null and other types give
    // null.
    return actor && actor->mType == kActorOpenHouse ? static_cast<EOpenHouse*>(actor) : nullptr;
}
