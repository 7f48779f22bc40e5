// The facade's tests of what stands inside triggers and virtual objects.

#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

namespace {

// The first actor of the map with the name (case ignored), in identifier order.
Actor* GameFacadeAreasFirstNamed(EScene::ActorMap& map, const char* name) {
    if (!name) return nullptr;
    // Actor names are wide, so the wanted name is converted once, ahead of the loop.
    const BLWString wanted(name);
    for (auto* n = map.First(); n; n = map.Next(n))
        if (Actor* actor = n->GetValue(); actor && actor->GetName().Compare(wanted.GetText()) == 0)
            return actor;
    return nullptr;
}

// The cast relies on mTriggers holding nothing but triggers. When several share the name, the
// later ones are ignored.
ETrigger* GameFacadeAreasFirstTrigger(EScene& scene, const char* name) {
    return static_cast<ETrigger*>(GameFacadeAreasFirstNamed(scene.mTriggers, name));
}

bool GameFacadeAreasMarkedHidden(const EGenericObject& object) {
    return (object.mObjectFlags & EGenericObject::kFlagHidden) != 0;
}

// Null, other actor types and persons marked hidden are no squad persons, whatever their role.
bool GameFacadeAreasIsSquadPerson(const Actor* actor) {
    if (!actor || actor->GetType() != kActorPerson) return false;
    auto* person = static_cast<const EPerson*>(actor);
    return person->GetRoleType() == EPerson::kRoleSquad && !GameFacadeAreasMarkedHidden(*person);
}

bool GameFacadeAreasIsCivilian(const Actor* actor, bool injuredOnly) {
    if (!actor || actor->GetType() != kActorPerson) return false;
    auto* person = static_cast<const EPerson*>(actor);
    if (person->GetRoleType() != EPerson::kRoleCivilian || GameFacadeAreasMarkedHidden(*person)) return false;
    // Without injuredOnly any visible civilian passes; with it the life state must lie above
    // kHealthy.
    return !injuredOnly || person->mLifeState > EPerson::kHealthy;
}

// Finds the area and refreshes it for objects, vehicles and persons before handing it out, because
// the callers go straight on to read mInside. A null or empty name, or no scene, gives null.
EVirtualObject* GameFacadeAreasVirtualObject(const char* name) {
    EScene* scene = GetScene();
    if (!scene || !name || !*name) return nullptr;
    auto* area = static_cast<EVirtualObject*>(GameFacadeAreasFirstNamed(scene->mVirtualObjects, name));
    if (area) area->Refresh(kActorObject | kActorVehicle | kActorPerson);
    return area;
}

} // namespace

// Tests every trigger of that name, so an area may be made of several triggers and the point needs
// to lie in just one. Only x and y are compared; the height plays no part.
bool Game::IsPointInTrigger(const char* name, const VisVector_cl& position) {
    EScene* scene = GetScene();
    if (!scene || !name) return false;
    const BLWString wanted(name);
    for (auto* n = scene->mTriggers.First(); n; n = scene->mTriggers.Next(n)) {
        auto* trigger = static_cast<ETrigger*>(n->GetValue());
        if (trigger && trigger->GetName().Compare(wanted.GetText()) == 0 &&
            trigger->mPolygon.ContainsPoint(position.x, position.y))
            return true;
    }
    return false;
}

bool Game::IsSquadInTrigger(const char* name, uint32_t kinds) {
    EScene* scene = GetScene();
    ETrigger* trigger = scene ? GameFacadeAreasFirstTrigger(*scene, name) : nullptr;
    if (!trigger) return false;
    // The trigger is evaluated for the requested kinds before mInside is read; the loop below
    // judges only what that list holds.
    trigger->Evaluate(int(kinds));
    for (Actor* actor : trigger->mInside) {
        // Any vehicle that is not civil counts as squad, without a look at its hidden flag;
        // persons go through the stricter test below.
        if (actor && actor->GetType() == kActorVehicle && !static_cast<EVehicle*>(actor)->IsCivilVehicle())
            return true;
        if (GameFacadeAreasIsSquadPerson(actor)) return true;
    }
    return false;
}

// Looks at the first trigger of that name only. The injuredOnly choice narrows the persons;
// vehicles are judged by kind and capacity alone, so a squad vehicle with room for one person
// answers true even when empty.
bool Game::IsCivilianInTrigger(const char* name, uint32_t kinds, bool injuredOnly) {
    EScene* scene = GetScene();
    ETrigger* trigger = scene ? GameFacadeAreasFirstTrigger(*scene, name) : nullptr;
    if (!trigger) return false;
    trigger->Evaluate(int(kinds));
    for (Actor* actor : trigger->mInside) {
        if (actor && actor->GetType() == kActorVehicle) {
            auto* vehicle = static_cast<EVehicle*>(actor);
            // A squad vehicle that carries persons counts as the civilians it may hold.
            if (vehicle->IsCivilVehicle() || vehicle->GetTransportCapacity() > 0) return true;
        }
        if (GameFacadeAreasIsCivilian(actor, injuredOnly)) return true;
    }
    return false;
}

// Places lights along every trigger of that name, unlike the squad and civilian tests, which stop
// at the first.
void Game::PlaceLightsAlongTrigger(const char* name, const char* actor, float spacing) {
    EScene* scene = GetScene();
    if (!scene || !name || !actor) return;
    const BLWString wanted(name);
    for (auto* n = scene->mTriggers.First(); n; n = scene->mTriggers.Next(n)) {
        auto* trigger = static_cast<ETrigger*>(n->GetValue());
        if (trigger && trigger->GetName().Compare(wanted.GetText()) == 0)
            trigger->PlaceAreaLights(BLWString(actor), spacing);
    }
}

bool Game::IsSquadInVirtualObject(const char* name) {
    EVirtualObject* area = GameFacadeAreasVirtualObject(name);
    if (!area) return false;
    for (Actor* actor : area->mInside) {
        if (actor && actor->GetType() == kActorVehicle) {
            const int code = static_cast<EVehicle*>(actor)->GetVehicleType();
            // Both ends belong to the range: types 1 and 24 count as squad, 0 and 25 do not. A
            // vehicle outside it does not end the search.
            if (code >= 1 && code <= 24) return true;
        }
        if (GameFacadeAreasIsSquadPerson(actor)) return true;
    }
    return false;
}

// Here only civil vehicles count, not squad vehicles with transport capacity as in the trigger
// test, and civilians count whether injured or not.
bool Game::IsCivilianInVirtualObject(const char* name) {
    EVirtualObject* area = GameFacadeAreasVirtualObject(name);
    if (!area) return false;
    for (Actor* actor : area->mInside) {
        if (actor && actor->GetType() == kActorVehicle && static_cast<EVehicle*>(actor)->IsCivilVehicle())
            return true;
        if (GameFacadeAreasIsCivilian(actor, false)) return true;
    }
    return false;
}

// True as soon as one object in the area has a burning fire child. The type test comes before the
// cast, since only game object types may be treated as EGenericObject.
bool Game::IsBurningInVirtualObject(const char* name) {
    EVirtualObject* area = GameFacadeAreasVirtualObject(name);
    if (!area) return false;
    for (Actor* actor : area->mInside)
        if (actor && IsGameObjectType(actor->GetType()) &&
            static_cast<EGenericObject*>(actor)->IsAnyFireChildBurning())
            return true;
    return false;
}
