// How actors enter and leave the scene: identifiers, the kind maps, the fixed lists,
// the clients of a hosting game, network copies and the route finder.

#include "Game/common/memoryarchive.h"
#include "Game/scene/actor.h"
#include "Game/scene/polygon.h"
#include "Game/scene/routerservice.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/state/GameDisplay.h"
#include "Game/state/GameState.h"
#include "net/mpsceneevents.h"
#include "platform/engine/ventity.h"

namespace {

bool gEditorRunning = false;

// The save-game version that network copies are written and read with.
constexpr int kNetCopyArchiveVersion = EScene::kSaveVersion;

// A vehicle of the squad (not a civil one): the vehicle answers as a squad unit.
bool IsSquadVehicle(Actor* actor) {
    return actor->GetType() == kActorVehicle && actor->IsSquadUnit();
}

// Unfiles the actor from map when it is the one filed under its identifier.
void Unfile(EScene::ActorMap& map, const Actor* actor) {
    auto* node = map.Find(actor->mID);
    if (node && node->GetValue() == actor) map.RemoveNode(node);
}

void FileOnce(EScene::ActorMap& map, Actor* actor) {
    if (!map.Find(actor->mID)) map.Insert(actor->mID, actor);
}

} // namespace

void EScene::SetEditorRunning(bool running) {
    gEditorRunning = running;
}

bool EScene::IsEditorRunning() {
    return gEditorRunning;
}

Actor* EScene::Lookup(const ActorMap& map, int32_t id) {
    auto* node = map.Find(id);
    return node ? node->GetValue() : nullptr;
}

EScene::ActorMap* EScene::GetKindMap(uint32_t type) {
    switch (type) {
        case kActorObject: return &mObjects;
        case kActorHouse: return &mHouses;
        case kActorVehicle: return &mVehicles;
        case kActorPerson: return &mPersons;
        case kActorLiquid: return &mLiquids;
        case kActorVirtualObject: return &mVirtualObjects;
        case kActorFireObject: return &mFireObjects;
        case kActorPath: return &mPaths;
        case kActorForceField: return &mForceFields;
        case kActorForceVolume: return &mForceVolumes;
        case kActorTrigger: return &mTriggers;
        case kActorStreet: return &mStreets;
        case kActorOpenHouse: return &mOpenHouses;
        case kActorSpawnPoint: return &mSpawnPoints;
        case kActorDetailPolygon: return &mDetailPolygons;
        case kActorWaitingPoint: return &mWaitingPoints;
        case kActorAmbientPolygon: return &mAmbientPolygons;
        case kActorBridgeInstallPoint: return &mBridgeInstallPoints;
        case kActorStoppingPoint: return &mStoppingPoints;
        case kActorDecal: return &mDecals;
        case kActorStartEntryPoint: return &mStartEntryPoints;
        default: return nullptr;
    }
}

int32_t EScene::TakeAutomaticId(bool raiseId) {
    // The counter may have been set back (CreateObjectFromPrototype), so an automatic
    // identifier skips those already taken instead of colliding.
    int32_t id;
    do {
        id = ++mNextActorID;
        if (raiseId && id < kRaisedIdBase) id += kRaisedIdBase;
    } while (mActors.Find(id));
    return id;
}

void EScene::ApplyIdRules(Actor* actor, bool raiseId) {
    if (actor->mID == -1) {
        actor->mID = TakeAutomaticId(raiseId);
        return;
    }
    if (raiseId && actor->mID < kRaisedIdBase) actor->mID += kRaisedIdBase;
}

void EScene::FileActor(Actor* actor, bool squadVehicles) {
    mActors.Insert(actor->mID, actor);
    const uint32_t type = actor->GetType();
    if (squadVehicles && IsSquadVehicle(actor)) FileOnce(mSquadVehicles, actor);
    if (ActorMap* kind = GetKindMap(type)) FileOnce(*kind, actor);
    if (IsGameObjectType(type)) {
        if (!mGameObjects.Find(actor->mID)) {
            mGameObjects.Insert(actor->mID, actor);
            mObjectIndex.Insert(actor->mID, actor->AsGameObject());
        }
        // A game object counts as moving until its static mark says otherwise; restored
        // objects keep the membership their save game gives them.
        mUpdateList.Add(actor);
    }
}

void EScene::UnfileGameObject(Actor* actor) {
    auto* node = mGameObjects.Find(actor->mID);
    if (!node || node->GetValue() != actor) return;
    mGameObjects.RemoveNode(node);
    mObjectIndex.Remove(actor->mID);
}

Actor* EScene::AddActor(Actor* actor, bool raiseId) {
    if (!actor) return nullptr;
    ApplyIdRules(actor, raiseId);
    if (auto* holder = mActors.Find(actor->mID)) {
        delete actor;
        return holder->GetValue();
    }
    FileActor(actor, true);

    GameState* game = GameState::Current();
    const int session = game ? game->GetSessionType() : 0;
    if (game && IsHostingType(session)) SendCreateEvent(actor, raiseId);

    actor->OnAddedToScene();
    // The mark looks at children, lights and animations, which exist only once the
    // object has loaded its model on being added.
    if (IsGameObjectType(actor->GetType())) ApplyStaticMark(actor);

    if (game && IsMultiplayerType(session) && session != 1 && session != 4) {
        MakeNetCopy(actor);
        actor->ClassifyNetSync();
        if (IsServerType(session) && !actor->IsNetSyncIdle()) mSyncList.Add(actor);
    }

    const uint32_t type = actor->GetType();
    if (IsGameObjectType(type))
        GetRouter().AddObject(actor);
    else if (type == kActorStreet)
        GetRouter().RegisterStreet(actor, 1);
    else if (type == kActorVirtualObject)
        GetRouter().AddVirtualObject(actor);
    if (GetEditorHooks().actorAdded) GetEditorHooks().actorAdded(actor);
    return actor;
}

void EScene::SendCreateEvent(Actor* actor, bool raiseId) {
    GameState* game = GameState::Current();
    if (!game || !actor) return;
    if (IsGameObjectType(actor->GetType())) {
        BLWString prototypeFile;
        prototypeFile = actor->GetPrototypeFile();
        game->QueueEventToClients(new MPCreateObjectEvent(actor->mID, prototypeFile));
    } else {
        game->QueueEventToClients(new MPCreateActorEvent(actor->GetType(), actor->mID, raiseId));
    }
}

void EScene::RemoveActor(Actor* actor) {
    if (!actor) return;
    if (GetEditorHooks().actorRemoved) GetEditorHooks().actorRemoved(actor);
    const uint32_t type = actor->GetType();

    if (IsGameObjectType(type)) {
        DeselectForAllPlayers(actor->AsGameObject());
        RemoveFromAllGroups(actor->mID);
        if (!mClearing) GetGameDisplay()->OnObjectRemoved(actor->AsGameObject());
        // The fire points of an object taken out of the game go with it: left behind they
        // would burn on for an owner that no longer exists (a sunk boat, a removed wreck).
        // The editor keeps them for its undo; a map being cleared removes every actor.
        if (!mClearing && !IsEditorRunning())
            for (Actor* fire : actor->TakeFireChildren())
                if (fire) RemoveActor(fire);
    }

    if (GameState* game = GameState::Current()) {
        if (IsHostingType(game->GetSessionType()))
            game->QueueEventToClients(new MPRemoveObjectEvent(actor->mID));
        RemoveNetCopy(actor);
        if (!actor->IsNetSyncIdle()) mSyncList.Remove(actor);
    }

    Unfile(mActors, actor);

    if (IsGameObjectType(type)) {
        if (type == kActorVehicle) Unfile(mSquadVehicles, actor);
        // No waiting point may keep an object that is about to be deleted.
        if (auto* unit = actor->AsGameObject())
            for (auto* n = mWaitingPoints.First(); n; n = mWaitingPoints.Next(n))
                n->GetValue()->ForgetLeavingObject(unit);
        // A removed person leaves its open house; persons inside a removed open house are
        // outside again.
        actor->OnLeavingScene();
        Unfile(*GetKindMap(type), actor);
        UnfileGameObject(actor);
        mUpdateList.Remove(actor);
        if (!actor->mHidden) GetRouter().RemoveObject(actor);
    } else if (type == kActorVirtualObject) {
        Unfile(mVirtualObjects, actor);
        if (!actor->mHidden) GetRouter().RemoveVirtualObject(actor);
    } else if (type == kActorFireObject) {
        // The fire's own flag says whether it is listed; the list is searched anyway so
        // that a deleted fire object can never be left behind in it.
        mActiveFireObjects.Remove(actor);
        actor->OnLeftActiveFireList();
        Unfile(mFireObjects, actor);
    } else if (type == kActorStreet) {
        Unfile(mStreets, actor);
        GetRouter().RemoveStreet(actor, 1);
    } else if (ActorMap* kind = GetKindMap(type)) {
        Unfile(*kind, actor);
    }

    mGrid->RemoveActor(actor, true);
    if (!IsEditorRunning()) delete actor;
}

Actor* EScene::InsertRestoredActor(Actor* actor, bool raiseId) {
    if (!actor) return nullptr;
    ApplyIdRules(actor, raiseId);
    if (mActors.Find(actor->mID)) return actor; // the reader reports the clash
    FileActor(actor, false);
    return actor;
}

bool EScene::FinishRestoredActor(Actor* actor) {
    if (!actor) return false;
    // Entering the scene gives a person a fresh value; a restored actor keeps the one its
    // saved form carried (the mode a mission script set on it).
    const int32_t savedValue = actor->mSaveValue;
    actor->OnAddedToScene();
    actor->mSaveValue = savedValue;
    if (GameState::IsMultiplayer()) MakeNetCopy(actor);
    const uint32_t type = actor->GetType();
    if (IsSquadVehicle(actor)) FileOnce(mSquadVehicles, actor);
    if (IsGameObjectType(type)) {
        // The mark was restored with the object; the route finder itself starts empty.
        if (actor->IsInRouteFinder()) GetRouter().AddObject(actor);
    } else if (type == kActorStreet)
        GetRouter().RegisterStreet(actor, 1);
    else if (type == kActorVirtualObject)
        GetRouter().AddVirtualObject(actor);
    return true;
}

void EScene::MakeNetCopy(Actor* actor) {
    if (!actor) return;
    // A copy made while a save game is read leaves the reading's flag raised behind it.
    const bool wasCopying = mMakingNetCopy, wasCopyingFx = mMakingNetCopyFx;
    mMakingNetCopyFx = mMakingNetCopy = true;
    Actor* copy = CreateActorOfType(actor->GetType(), actor->mID, true);
    if (copy) {
        EMemoryArchive archive;
        archive.SetVersion(kNetCopyArchiveVersion);
        actor->SerializeTo(archive);
        EMemoryArchive reader(*archive.GetStream());
        reader.SetVersion(kNetCopyArchiveVersion);
        copy->SerializeFrom(reader);
        if (actor->mNetCopy) RemoveNetCopy(actor);
        mNetCopies.Insert(actor->mID, copy);
        actor->mNetCopy = copy;
        actor->ClearNameChanged();
    }
    mMakingNetCopy = wasCopying;
    mMakingNetCopyFx = wasCopyingFx;
}

void EScene::RemoveNetCopy(Actor* actor) {
    if (!actor || !actor->mNetCopy) return;
    Actor* copy = actor->mNetCopy;
    auto* node = mNetCopies.Find(actor->mID);
    if (node && node->GetValue() == copy) mNetCopies.RemoveNode(node);
    actor->mNetCopy = nullptr;
    delete copy;
}

void EScene::RebuildSyncList() {
    const bool server = GameState::IsServerSide();
    mActors.Walk([&](ActorMap::Node* node) {
        Actor* actor = node->GetValue();
        actor->ClassifyNetSync();
        if (server && !actor->IsNetSyncIdle()) mSyncList.Add(actor);
        MakeNetCopy(actor);
        return true;
    });
}

// ---- lookups ----

Actor* EScene::FindByNarrowName(ActorMap& map, const char* name) {
    if (!name) return nullptr;
    const BLWString wanted(name);
    for (auto* n = map.First(); n; n = map.Next(n))
        if (n->GetValue()->GetName() == wanted) return n->GetValue();
    return nullptr;
}

Actor* EScene::FindPathByNameA(const char* name) {
    return name ? FindPathByName(BLWString(name)) : nullptr;
}

Actor* EScene::FindPathByNameW(const char16_t* name) {
    return name ? FindPathByName(BLWString(name)) : nullptr;
}

Actor* EScene::FindPathByName(const BLWString& name) {
    if (name.IsEmpty()) return nullptr;
    for (auto* n = mPaths.First(); n; n = mPaths.Next(n))
        if (n->GetValue()->GetName() == name) return n->GetValue();
    return nullptr;
}

int32_t EScene::GetActorID(const Actor* actor) const {
    if (!actor) return -1;
    for (auto* n = mActors.First(); n; n = mActors.Next(n))
        if (n->GetValue() == actor) return n->GetKey();
    return -1;
}

int32_t EScene::GetGameObjectID(const Actor* actor) const {
    if (!actor) return -1;
    for (auto* n = mGameObjects.First(); n; n = mGameObjects.Next(n))
        if (n->GetValue() == actor) return n->GetKey();
    return -1;
}

bool EScene::IsInsideMapBounds(float x, float y) const {
    return !mMapBoundsEnabled || IsInsideMapPolygon(x, y);
}

bool EScene::IsInsideMapForUnits(float x, float y) const {
    const GameState* game = GameState::Current();
    if (GameState::IsMultiplayer() || (game && game->IsFreeplay())) return IsInsideMapBounds(x, y);
    return IsInsideMapPolygon(x, y);
}

bool EScene::IsInsideMapPolygon(float x, float y) const {
    const EPolygon& bounds =
        mMapInnerBoundaries->GetPointCount() >= 3 ? *mMapInnerBoundaries : *mMapOuterBoundaries;
    if (bounds.GetPointCount() == 0) return true;
    return bounds.ContainsPoint(x, y);
}

void EScene::RemoveObjectsById(std::vector<int32_t>& ids) {
    for (int32_t id : ids)
        if (Actor* object = Lookup(mGameObjects, id)) RemoveActor(object);
    ids.clear();
}

// ---- fixed lists ----

namespace {

int AddTo(EFixedActorList& list, Actor* actor) {
    const int slot = list.GetCount();
    return list.Add(actor) ? slot : -1;
}

int RemoveFrom(EFixedActorList& list, Actor* actor) {
    list.Remove(actor);
    return list.GetCount();
}

} // namespace

int EScene::AddToUpdateList(Actor* actor) {
    return AddTo(mUpdateList, actor);
}
int EScene::RemoveFromUpdateList(Actor* actor) {
    return RemoveFrom(mUpdateList, actor);
}
int EScene::AddToSyncList(Actor* actor) {
    return AddTo(mSyncList, actor);
}
int EScene::RemoveFromSyncList(Actor* actor) {
    return RemoveFrom(mSyncList, actor);
}
int EScene::AddToActiveFireList(Actor* actor) {
    return AddTo(mActiveFireObjects, actor);
}
int EScene::RemoveFromActiveFireList(Actor* actor) {
    return RemoveFrom(mActiveFireObjects, actor);
}
