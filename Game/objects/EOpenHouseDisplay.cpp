// Who is inside an open house and whether it shows itself open: the occupant lists, the
// rules that open it for a player, the upper parts and lights it hides meanwhile, the
// evacuation over a jump pad, the two house lights at the entrance and the update.

#include "Game/objects/EOpenHouse.h"

#include "Game/effects/Emitter.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/prototypes/lightdefinition.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/world/lightsource.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vprofiling.h"

#include <algorithm>

namespace {

// The person of the identifier, as the game object it is; null for none.
EGenericObject* PersonOf(int32_t id) {
    // Without a scene nobody can be looked up, so callers get null and have to check for it.
    // AsPerson serves as a test here; the pointer handed out comes from the actor found.
    EScene* scene = GetScene();
    Actor* person = scene ? scene->FindPerson(id) : nullptr;
    return Actor::AsPerson(person) ? person->AsGameObject() : nullptr;
}

// The visibility of a part model: drawn and traced, or neither; its emitter too.
void SetStateVisible(EChildState& state, bool visible) {
    // The flag is stored before the entity is looked at, so a part without an entity still
    // remembers what was asked of it.
    state.mVisible = visible;
    if (!state.mEntity) return;
    state.mEntity->SetVisibleBitmask(visible ? 1u : 0u);
    state.mEntity->SetTraceAccuracy(visible ? 7 : 0);
    if (ParticleEffect* effect = Emitter_cl::GetEffectOf(state.mEntity)) effect->SetVisible(visible);
}

// The highest point of a light in its owner's space: its offset with its quad corners
// and the points of its lit polygons.
float HighestLightPoint(const ELightDefinition& light) {
    // The search starts at the light's own offset, so a light without corners and polygons still
    // has a height. With an offset of 200, a corner at 30 and a polygon point at 80, the result is
    // 280.
    float top = light.mOffset.z;
    for (const VisVector_cl& corner : light.mCorners) top = std::max(top, light.mOffset.z + corner.z);
    for (const ELightPolygon& polygon : light.mPolygons)
        for (const VisVector_cl& point : polygon.mPoints) top = std::max(top, light.mOffset.z + point.z);
    return top;
}

constexpr const char16_t* kHouseLightFiles[2] = {u"mod:Prototypes/Objects/Dummy/houselight2.q4p",
                                                 u"mod:Prototypes/Objects/Dummy/houselight.q4p"};

} // namespace

// ---- persons inside ----------------------------------------------------------------------

void EOpenHouse::EvictAll() {
    // SetContainingHouse may itself take the person out of the list, so the loop fetches the front
    // anew in each round instead of holding an iterator. Erasing the same identifier if it is
    // still in front guarantees that a round shortens the list; otherwise an identifier without a
    // person would keep the loop running forever.
    for (std::vector<int32_t>* list : {&mSquadPersons, &mOtherPersons})
        while (!list->empty()) {
            const int32_t id = list->front();
            if (EGenericObject* person = PersonOf(id)) person->SetContainingHouse(nullptr);
            // A person gone from the scene, or filed under the other role, leaves anyway.
            if (!list->empty() && list->front() == id) list->erase(list->begin());
        }
    // Persons that know the house only by its identifier (read from a map, say).
    if (EScene* scene = GetScene())
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n))
            if (auto* person = dynamic_cast<EGenericObject*>(n->GetValue()))
                if (person->mContainingHouseId == mID) person->mContainingHouseId = -1;
}

void EOpenHouse::LeaveByJumppad(EGenericObject* jumppad) {
    // Works on a copy, because an action pushed here may change the list while it is walked. Squad
    // persons are not sent out this way.
    for (int32_t id : std::vector<int32_t>(mOtherPersons)) {
        EGenericObject* person = PersonOf(id);
        if (!person || (person->mObjectFlags & kFlagStaysInside) || person->mPhysicsActive) continue;
        // A person busy with an action that may not be interrupted is passed over and stays
        // inside; nothing here tries again later.
        if (EAction* running = person->GetCurrentAction(); running && !running->mInterruptible) continue;
        person->PushActionLeaveHouseByJumppad(kPushInterrupt, this, jumppad);
    }
}

void EOpenHouse::KillOccupantsByFire() {
    // Both lists are copied first, since a person who dies may leave the house and so alter the
    // lists during the loop.
    std::vector<int32_t> inside(mSquadPersons);
    inside.insert(inside.end(), mOtherPersons.begin(), mOtherPersons.end());
    for (int32_t id : inside) {
        if (EGenericObject* person = PersonOf(id)) person->DieInHouseFire();
    }
}

// ---- the open display --------------------------------------------------------------------

bool EOpenHouse::IsOpenForPlayer(int player) {
    // These two marks come before everything else and open the house for whoever asks, even if it
    // is not accessible.
    if (mForcedOpen || mBasketAtHouse) return true;
    const GameState* game = GameState::Current();
    const bool multiplayer = GameState::IsMultiplayer();
    if (multiplayer || (game && game->IsFreeMap())) {
        // In multiplayer and on free maps an inaccessible house stays closed whoever is inside. An
        // accessible one opens for a squad person, for another occupant who is not healthy, or for
        // a fire.
        if (!(mObjectFlags & kFlagAccessible)) return false;
        if (!mSquadPersons.empty()) return true;
        for (int32_t id : mOtherPersons)
            if (EGenericObject* person = PersonOf(id); person && !person->IsHealthy()) return true;
        // The fire counts while the counter runs. Update lowers it before it asks, so a counter of
        // 3 is seen as 2, 1 and then 0, and the third update no longer finds this reason.
        if (IsAnyFireChildBurning() && mExtinguishCounter > 0) return true;
    }
    // Outside multiplayer and free maps a single healthy squad person is enough. A house with
    // nobody but injured squad persons stays closed, and the accessible flag is not asked.
    for (int32_t id : mSquadPersons) {
        EGenericObject* person = PersonOf(id);
        if (person && person->IsHealthy() && (!multiplayer || person->mOwnerPlayer == player)) return true;
    }
    return false;
}

bool EOpenHouse::IsShownOpen() {
    // In active player mode the answer is worked out for the current player from the rules, so it
    // can differ from mShownOpen, which holds what the models show.
    const GameState* game = GameState::Current();
    if (game && game->IsActivePlayerMode()) return IsOpenForPlayer(game->GetCurrentPlayerIndex());
    return mShownOpen;
}

void EOpenHouse::RefreshOpenState() {
    const GameState* game = GameState::Current();
    const int player = game && GameState::IsMultiplayer() ? game->GetLocalPlayerIndex() : 0;
    // ShowClosed returns at once if the house is already shown closed, so this path can be taken
    // on each update.
    if (!IsOpenForPlayer(player)) {
        ShowClosed(true);
        return;
    }
    // A house already shown open is left alone, so a door that was closed in the meantime is not
    // pushed open again by the next update.
    if (mShownOpen) return;
    mShownOpen = true;
    SetUpperPartsVisible(false);
    OpenDoor(GetEntranceDoorId());
}

void EOpenHouse::ShowOpen(bool openEntrance) {
    // Asks no opening rule, so the decision lies with the caller. Without openEntrance the roof
    // goes but the door keeps its state.
    if (mShownOpen) return;
    mShownOpen = true;
    SetUpperPartsVisible(false);
    if (openEntrance) OpenDoor(GetEntranceDoorId());
}

void EOpenHouse::ShowClosed(bool closeEntrance) {
    // A forced house refuses to close, so the force has to be lifted before this is called.
    if (!mShownOpen || mForcedOpen) return;
    mShownOpen = false;
    SetUpperPartsVisible(true);
    // SetUpperPartsVisible does not touch the walls, so they are brought back here, whatever hid
    // them.
    for (auto& [id, wall] : mWallParts) SetStateVisible(wall, true);
    if (closeEntrance) CloseDoor(GetEntranceDoorId());
    // Repeated although SetUpperPartsVisible ends with the same call: the walls have been made
    // visible since then and an invisible house would show them.
    if (mInvisible) MakeInvisible();
}

void EOpenHouse::SetForcedOpen(bool forced, bool entrance, bool apply) {
    // Set first, because ShowClosed looks at it. When the force is lifted without apply, the
    // display stays as it is until a later refresh tests the rules.
    mForcedOpen = forced;
    if (forced)
        ShowOpen(entrance);
    else if (apply)
        ShowClosed(entrance);
}

void EOpenHouse::SetUpperPartsVisible(bool visible) {
    if (EScene::IsEditorRunning()) {
        // In the editor a repeated request for the same state ends here, before the parts and
        // lights are gone through.
        if (visible == mLastRoofState) return;
        mLastRoofState = visible;
    }
    SetStateVisible(mCeiling, visible);
    const EPrototypeHouse* house = HousePrototype();
    int index = 0;
    const EPrototypeDoor* entrance = house ? house->GetEntranceDoor(index) : nullptr;
    if (entrance) {
        // Heights are measured from the entrance door. With the door at 10 the threshold is 135: a
        // child at 135 stays, one at 136 is hidden, and a light has to reach above 385 to be
        // switched off. Without an entrance the ceiling alone is switched.
        const float threshold = entrance->mPosition.z + 125.0f;
        for (const auto& child : mPrototype->mChildren) {
            if (!child || child->mPosition.z <= threshold) continue;
            auto it = mChildModels.find(child->mId);
            if (it != mChildModels.end()) SetStateVisible(it->second, visible);
        }
        for (ELightSource* light : mLights) {
            const ELightDefinition* definition = light ? light->GetDefinition() : nullptr;
            if (!definition || HighestLightPoint(*definition) <= threshold + 250.0f) continue;
            if (!visible) {
                light->SetEnabled(false);
                continue;
            }
            // Coming back does not mean burning: a light recorded with 0 stays off, and one
            // without a record is switched on.
            auto recorded = mLightStates.find(light->GetId());
            light->SetEnabled(recorded == mLightStates.end() || recorded->second != 0);
        }
    }
    // Runs last, because the calls above may just have made parts of an invisible house visible.
    if (mInvisible) MakeInvisible();
}

void EOpenHouse::RefreshIfShownOpen() {
    // Outside active player mode this can close a house but not open one: a closed house is not
    // looked at, and an open one that still qualifies stays as it is.
    if (IsShownOpen()) RefreshOpenState();
}

// ---- house lights ------------------------------------------------------------------------

EObject* EOpenHouse::MakeHouseLight(int index) {
    // Made on first use and kept afterwards. If the prototype cannot be had, nothing is stored and
    // the next call tries again.
    if (mHouseLights[index]) return mHouseLights[index].get();
    EPrototypeManager* manager = GetPrototypeManager();
    EPrototype* prototype = manager ? manager->GetPrototype(BLWString(kHouseLightFiles[index])) : nullptr;
    if (!prototype) return nullptr;
    // Owned by the house and never filed in the scene.
    mHouseLights[index] = std::make_unique<EObject>(prototype, false);
    EObject* light = mHouseLights[index].get();
    // Called by hand, as no scene does it for an object that is not filed there.
    light->OnAddedToScene();
    light->SetAllLightsOn();
    return light;
}

void EOpenHouse::SetHouseLight(int32_t mode) {
    // Comes before the comparison, so asking for the current mode again still refreshes its light.
    if ((mode == 1 || mode == 2) && mHouseLights[mode - 1]) mHouseLights[mode - 1]->RefreshLights(false);
    if (mode == mHouseLightMode) return;
    mHouseLightMode = mode;
    if (mode == 0) {
        for (auto& light : mHouseLights)
            if (light) light->Hide();
        return;
    }
    if (mode != 1 && mode != 2) return;
    EObject* shown = MakeHouseLight(mode - 1);
    if (!shown) return;
    // Mode 1 uses slot 0 and mode 2 slot 1, so 2 - mode gives the other one: 1 for mode 1 and 0
    // for mode 2. The two lights therefore do not show together.
    if (EObject* other = mHouseLights[2 - mode].get()) other->Hide();
    shown->Show();
    VisVector_cl at;
    GetApproachPosition(at, nullptr, kApproachOutsideEntrance, nullptr);
    shown->SetPosition(at.x, at.y, at.z + 100.0f);
    // The lights are refreshed after the object has been moved to the entrance.
    shown->RefreshLights(true);
}

// ---- jump pad target ---------------------------------------------------------------------

bool EOpenHouse::HasJumppadTarget() const {
    const EPrototypeHouse* house = HousePrototype();
    return house && house->mJumppadTargetUsed;
}

VisVector_cl EOpenHouse::GetJumppadTargetPosition() const {
    const EPrototypeHouse* house = HousePrototype();
    // The origin stands for no prototype and looks like a real place, so ask HasJumppadTarget
    // first.
    if (!house) return VisVector_cl(0, 0, 0, 1.0f);
    const VisVector_cl& local = house->mJumppadTargetPosition;
    // The target is stored relative to the house: it is turned with the house and then moved to
    // its position. An unturned house at (1000, 500, 0) with a target of (200, 0, 0) gives (1200,
    // 500), and the floor is looked up from a height of 100. The stored height just sets where
    // that lookup starts.
    VisVector_cl at = mRotation * VisVector_cl(local.x, local.y, local.z) +
                      VisVector_cl(mPosition.x, mPosition.y, mPosition.z);
    at.z = GetFloorHeightAt(VisVector_cl(at.x, at.y, at.z + 100.0f));
    at.w = 1.0f;
    return at;
}

VisMatrix3x3_cl EOpenHouse::GetJumppadTargetRotation() const {
    const EPrototypeHouse* house = HousePrototype();
    return house ? house->mJumppadTargetRotation * mRotation : VisMatrix3x3_cl();
}

// ---- burning and the update --------------------------------------------------------------

void EOpenHouse::SetBurning(bool burning) {
    EGenericObject::SetBurning(burning);
    // The rules are asked after the base has taken the new state, since burning children are one
    // of the reasons to open.
    RefreshOpenState();
}

bool EOpenHouse::Update() {
    // Shared by all houses, so the profiling entry is made once, under the first free number
    // counted from 1.
    static bool registered = false;
    if (!registered) {
        registered = true;
        int id = 1;
        while (VisProfiling_cl::GetElement(id)) ++id;
        VisProfiling_cl::AddElement(id, "Openhouse update", 1, nullptr);
    }
    if (mExtinguishCounter > 0) --mExtinguishCounter;
    // When the base reports true the update ends, and doors and display are left alone. The
    // counter has already been lowered by then.
    if (EGenericObject::Update()) return true;
    UpdateDoorAnimations();
    if (IsShownOpen()) RefreshOpenState();
    return false;
}

bool EOpenHouse::UpdateOnClient() {
    // Same steps as Update, but mExtinguishCounter is not lowered here.
    if (EGenericObject::UpdateOnClient()) return true;
    UpdateDoorAnimations();
    if (IsShownOpen()) RefreshOpenState();
    return false;
}

void EOpenHouse::SetScanView(bool open, bool scanFlag, bool close) {
    // Opening wins over closing. A close request has no effect while scanFlag is set, nor on a
    // house that is forced open.
    mScanView = scanFlag;
    if (open)
        ShowOpen(true);
    else if (close && !mScanView)
        ShowClosed(true);
}
