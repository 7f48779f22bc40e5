// The facade's objects: making and removing them, effects, unit groups and counts.

#include "Game/facade/GameObject.h"
#include "Game/facade/PersonObject.h"
#include "Game/facade/VehicleObject.h"
#include "Game/objects/EObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/scene/scene.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

namespace {

// Creates scene objects from prototype files, removes them, files them in groups and answers
// counting and availability questions about the scene. The three create functions share one
// helper, which picks the class from the enum and hands back an empty GameObject when it cannot
// finish; the person and vehicle versions wrap that result in their own handle type. Functions
// that take a handle resolve the scene and the object behind it first, and do nothing or answer
// false when either is missing. The two vehicle searches run the same filter over different maps
// of the scene.
enum GameFacadeObjectsClass { kGameFacadeObjectPlain, kGameFacadeObjectPerson, kGameFacadeObjectVehicle };

GameObject GameFacadeObjectsCreate(const char* prototypeFile, const char* name, GameFacadeObjectsClass kind) {
    EScene* scene = GetScene();
    if (!scene || !prototypeFile || !*prototypeFile) return GameObject();
    EPrototypeManager* prototypes = GetPrototypeManager();
    EPrototype* prototype = prototypes ? prototypes->GetPrototype(BLWString(prototypeFile)) : nullptr;
    if (!prototype) return GameObject();
    // The function decides the class; the prototype's own kind plays no part.
    EGenericObject* object = nullptr;
    switch (kind) {
        case kGameFacadeObjectPlain: object = new EObject(prototype, false); break;
        case kGameFacadeObjectPerson: object = new EPerson(prototype, false); break;
        case kGameFacadeObjectVehicle: object = new EVehicle(prototype, false); break;
    }
    // Name and id are set before AddActor, so the scene files an object that already carries both.
    // A null name becomes an empty one.
    object->mName = BLWString(name ? name : "");
    object->mID = -1;
    Actor* filed = scene->AddActor(object, false);
    // Only the very pointer passed in counts as success. If AddActor returns null or another
    // actor, the caller gets an empty handle and this object is not used further.
    if (filed != object) return GameObject();
    return GameObject(object);
}

// The persons' vehicle, when they sit or lie in one.
EVehicle* GameFacadeObjectsVehicleOf(EScene& scene, EPerson& person) {
    // The parent is asked first. A parent of another type does not end the search; the stored
    // transport id is tried next, and ids below 0 are skipped.
    if (EGenericObject* parent = person.GetParentObject(); parent && parent->GetType() == kActorVehicle)
        return static_cast<EVehicle*>(parent);
    if (person.mTransportVehicleId >= 0)
        if (Actor* car = scene.FindVehicle(person.mTransportVehicleId)) return static_cast<EVehicle*>(car);
    return nullptr;
}

int GameFacadeObjectsTypeCode(const EVehicle& vehicle) {
    return vehicle.GetVehicleType();
}

// Stops at the first vehicle that passes every test. With codes {3, 7}, seats 2 and transports 1,
// a vehicle of code 7 with 2 free seats but no free transport place is passed over; one with 2 and
// 1 ends the search with true. An empty code list matches nothing.
bool GameFacadeObjectsFindFreeVehicle(EScene::ActorMap& map, std::initializer_list<int> codes, int seats,
                                      int transports) {
    for (auto* n = map.First(); n; n = map.Next(n)) {
        Actor* actor = n->GetValue();
        // The type test has to come before the cast below, which checks nothing itself.
        if (!actor || actor->GetType() != kActorVehicle) continue;
        auto* vehicle = static_cast<EVehicle*>(actor);
        if (vehicle->mHidden || (vehicle->mObjectFlags & EGenericObject::kFlagHidden) || vehicle->mDefective)
            continue;
        const int code = GameFacadeObjectsTypeCode(*vehicle);
        bool known = false;
        for (int c : codes) known = known || c == code;
        if (!known) continue;
        // One vehicle must meet both demands alone; free places are not added up over several
        // vehicles.
        if (vehicle->GetFreePassengerCount() < seats || vehicle->GetFreeTransportCount() < transports)
            continue;
        return true;
    }
    return false;
}

} // namespace

GameObject Game::CreateObject(const char* prototype, const char* name) {
    return GameFacadeObjectsCreate(prototype, name, kGameFacadeObjectPlain);
}

// A failed creation still returns a PersonObject, built from the empty handle, so callers have to
// test it before use.
PersonObject Game::CreatePerson(const char* prototype, const char* name) {
    return PersonObject(GameFacadeObjectsCreate(prototype, name, kGameFacadeObjectPerson));
}

VehicleObject Game::CreateVehicle(const char* prototype, const char* name) {
    return VehicleObject(GameFacadeObjectsCreate(prototype, name, kGameFacadeObjectVehicle));
}

void Game::RemoveObject(GameObject* object) {
    EScene* scene = GetScene();
    EGenericObject* target = object ? object->GetObject() : nullptr;
    if (scene && target) scene->RemoveActor(target);
}

void Game::StartEffect(const char* effect, const VisVector_cl& position) {
    if (!effect || !*effect) return;
    // The manager may return no effect, in which case the position is simply not set and the
    // caller is not told.
    ParticleEffect* created = ParticleManager::Instance().CreateEffect(BLString(effect));
    if (created) created->SetPosition(VisVector_cl(position.x, position.y, position.z, 1.0f));
}

void Game::AddToGroup(GameObject* object, int group) {
    EScene* scene = GetScene();
    EGenericObject* target = object ? object->GetObject() : nullptr;
    // Groups run from 0 to 5. Any other number is ignored without notice, so 6 has no effect.
    if (scene && target && group >= 0 && group <= 5) scene->AddToGroup(target, group);
}

bool Game::RemoveFromGroup(GameObject* object, int group) {
    EScene* scene = GetScene();
    EGenericObject* target = object ? object->GetObject() : nullptr;
    // A bad handle or a group outside 0 to 5 gives false before the scene is asked, so false does
    // not tell these cases from the scene's own refusal.
    if (!scene || !target || group < 0 || group > 5) return false;
    return scene->RemoveFromGroup(target, group);
}

bool Game::IsInGroup(GameObject* object, int group) {
    EScene* scene = GetScene();
    EGenericObject* target = object ? object->GetObject() : nullptr;
    if (!scene || !target || group < 0 || group > 5) return false;
    return scene->IsInGroup(target, group);
}

// One shared bit is enough. With mask 0x6, objects carrying 0x2, 0x4 or both each count once; mask
// 0 counts nothing.
int Game::CountObjectsWithFlags(uint32_t mask) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    int count = 0;
    for (auto* n = scene->mGameObjects.First(); n; n = scene->mGameObjects.Next(n)) {
        Actor* actor = n->GetValue();
        // Only game object types have mObjectFlags, so the type is tested before the cast to
        // EGenericObject.
        if (actor && IsGameObjectType(actor->GetType()) &&
            (static_cast<EGenericObject*>(actor)->mObjectFlags & mask))
            ++count;
    }
    return count;
}

int Game::CountActorsOfKind(uint32_t kind) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    // Takes exactly one kind per call and returns the size of its container, with no filter for
    // hidden or defective members. Two kinds joined into one mask match no case and give 0.
    switch (kind) {
        case kActorObject: return scene->mObjects.GetCount();
        case kActorHouse: return scene->mHouses.GetCount();
        case kActorVehicle: return scene->mVehicles.GetCount();
        case kActorPerson: return scene->mPersons.GetCount();
        case kActorLiquid: return scene->mLiquids.GetCount();
        case kActorVirtualObject: return scene->mVirtualObjects.GetCount();
        case kActorFireObject: return scene->mFireObjects.GetCount();
        case kActorPath: return scene->mPaths.GetCount();
        case kActorForceField: return scene->mForceFields.GetCount();
        case kActorForceVolume: return scene->mForceVolumes.GetCount();
        case kActorTrigger: return scene->mTriggers.GetCount();
        case kActorStreet: return scene->mStreets.GetCount();
        case kActorOpenHouse: return scene->mOpenHouses.GetCount();
        case kActorSpawnPoint: return scene->mSpawnPoints.GetCount();
        case kActorDetailPolygon: return scene->mDetailPolygons.GetCount();
        case kActorWaitingPoint: return scene->mWaitingPoints.GetCount();
        case kActorAmbientPolygon: return scene->mAmbientPolygons.GetCount();
        case kActorBridgeInstallPoint: return scene->mBridgeInstallPoints.GetCount();
        case kActorStoppingPoint: return scene->mStoppingPoints.GetCount();
        default: return 0; // the unknown kind, decals, start points and masks of several kinds
    }
}

int Game::CountPersonsToRescue(bool excludeDead) {
    EScene* scene = GetScene();
    if (!scene) return 0;
    int count = 0;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        Actor* actor = n->GetValue();
        if (!actor || actor->GetType() != kActorPerson) continue;
        auto* person = static_cast<EPerson*>(actor);
        // Relies on the order of the life states: everything above kHealthy counts as needing
        // rescue, so a state added to the enum must go on the right side of it.
        if (person->IsAnimal() || person->mLifeState <= EPerson::kHealthy) continue;
        if (excludeDead && person->mLifeState == EPerson::kDead) continue;
        // Those already in a rescue vehicle are served.
        if (EVehicle* vehicle = GameFacadeObjectsVehicleOf(*scene, *person))
            if (!vehicle->IsCivilVehicle() && GameFacadeObjectsTypeCode(*vehicle) != 102) continue;
        // Reached by persons in no vehicle, in a civil vehicle, or in one with type code 102.
        ++count;
    }
    return count;
}

bool Game::HasFreeVehicle(std::initializer_list<int> codes, int seats, int transports) {
    EScene* scene = GetScene();
    return scene && GameFacadeObjectsFindFreeVehicle(scene->mVehicles, codes, seats, transports);
}

// Differs from HasFreeVehicle only in the map it searches, mSquadVehicles in place of mVehicles.
bool Game::HasFreeSquadVehicle(std::initializer_list<int> codes, int seats, int transports) {
    EScene* scene = GetScene();
    return scene && GameFacadeObjectsFindFreeVehicle(scene->mSquadVehicles, codes, seats, transports);
}
