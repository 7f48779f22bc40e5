// Construction of actors by type bit (maps, save games, network events) and of game
// objects by prototype class. Nothing here files the actor in the scene except
// AddObjectFromPrototype.
//
// The type rows are the scene's own (names, which types are copied); the classes come
// from the rooms that installed them into the ActorFactory.

#include "Game/scene/actorfactory.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"

#include <bit>

namespace {

struct TypeRow {
    uint32_t type;
    const char* name;
    bool copyable;
};

constexpr TypeRow kTypeRows[] = {
    {kActorUnknown, "Unknown actor type", false},
    {kActorObject, "Object", true},
    {kActorHouse, "House", true},
    {kActorVehicle, "Vehicle", true},
    {kActorPerson, "Person", true},
    {kActorLiquid, "Liquid", true},
    {kActorVirtualObject, "Virtual object", true},
    {kActorFireObject, "Fire object", true},
    {kActorPath, "Path", true},
    {kActorForceField, "Force field", false},
    {kActorForceVolume, "Force volume", false},
    {kActorTrigger, "Trigger", false},
    {kActorStreet, "Street", false},
    {kActorOpenHouse, "Open house", true},
    {kActorSpawnPoint, "Spawn", false},
    {kActorDetailPolygon, "Detailpoly", false},
    {kActorWaitingPoint, "Waitpoint", false},
    {kActorAmbientPolygon, "Ambientpoly", false},
    {kActorBridgeInstallPoint, "Brigdeinstall", false},
    {kActorStoppingPoint, "Stoppingpoint", false},
    {kActorDecal, "Decal", false},
    {kActorStartEntryPoint, "StartEntrypoint", false},
};

const TypeRow* FindRow(uint32_t type) {
    for (const TypeRow& row : kTypeRows)
        if (row.type == type) return &row;
    return nullptr;
}

// The game object of the prototype's class, as its actor.
Actor* MakeObjectFromPrototype(EPrototype* prototype, int32_t id) {
    if (!prototype) return nullptr;
    const ActorFactory& factory = ActorFactory::Instance();
    return factory.MakeOfClass(factory.GetClassCode(prototype), prototype, id);
}

} // namespace

ActorFactory& ActorFactory::Instance() {
    static ActorFactory factory;
    return factory;
}

bool ActorFactory::InstallActorType(uint32_t type, MakeActor make) {
    if (!std::has_single_bit(type)) return false;
    mActors[std::countr_zero(type)] = make;
    return true;
}

bool ActorFactory::InstallObjectClass(int classCode, MakeObject make) {
    if (classCode < 0 || classCode >= kClassCodes) return false;
    mObjects[classCode] = make;
    return true;
}

Actor* ActorFactory::MakeOfType(uint32_t type) const {
    if (!std::has_single_bit(type)) return nullptr;
    MakeActor make = mActors[std::countr_zero(type)];
    return make ? make() : nullptr;
}

Actor* ActorFactory::MakeOfClass(int classCode, EPrototype* prototype, int32_t id) const {
    if (classCode < 0 || classCode >= kClassCodes || !mObjects[classCode]) return nullptr;
    return mObjects[classCode](prototype, id);
}

int ActorFactory::GetClassCode(const EPrototype* prototype) const {
    return mClassCodeOf ? mClassCodeOf(prototype) : -1;
}

const char* EScene::GetActorTypeName(uint32_t type) {
    const TypeRow* row = FindRow(type);
    return row ? row->name : kTypeRows[0].name;
}

bool EScene::IsKnownActorType(uint32_t type) {
    return FindRow(type) != nullptr;
}

bool EScene::IsCopyableType(uint32_t type) {
    const TypeRow* row = FindRow(type);
    return row && row->copyable;
}

Actor* EScene::CreateActorOfType(uint32_t type, int32_t id, bool copy) {
    if (!FindRow(type)) return nullptr;
    if (copy && !IsCopyableType(type)) return nullptr;
    Actor* actor = ActorFactory::Instance().MakeOfType(type);
    if (!actor) return nullptr;
    actor->mID = id;
    if (copy) actor->mIsNetCopy = true;
    return actor;
}

EGenericObject* EScene::CreateObjectOfClassCode(int classCode, int32_t id) {
    Actor* object = ActorFactory::Instance().MakeOfClass(classCode, nullptr, id);
    if (!object) return nullptr;
    if (id >= 0) mNextActorID = id;
    return object->AsGameObject();
}

EGenericObject* EScene::CreateObjectFromPrototype(EPrototype* prototype, int32_t id) {
    Actor* object = MakeObjectFromPrototype(prototype, id);
    if (!object) return nullptr;
    if (id >= 0) mNextActorID = id;
    return object->AsGameObject();
}

void EScene::FollowAnnouncedId(int32_t id, int32_t before) {
    // Without this the client's counter goes its own way wherever the host gives out a
    // number the client does not (a vehicle's own fire) or announces a raised one (a
    // crew member), and the fire points of the next new look are numbered apart: the
    // host's state of one fire point lands on another, or on none.
    if (id >= 0 && id < kRaisedIdBase)
        mNextActorID = id;
    else if (id >= kRaisedIdBase && id < 2 * kRaisedIdBase)
        mNextActorID = id - kRaisedIdBase;
    else
        mNextActorID = before;
}

Actor* EScene::AddObjectFromPrototype(EPrototype* prototype, int32_t id) {
    Actor* object = MakeObjectFromPrototype(prototype, id);
    if (!object) return nullptr;
    if (id >= 0) mNextActorID = id;
    return AddActor(object, false);
}
