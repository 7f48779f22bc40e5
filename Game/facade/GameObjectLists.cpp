// The facade's object lists: queries over a list of game-object handles and the Game
// functions that fill lists from the scene (by name, type, kind, neighbourhood, virtual
// object and trigger).

#include "Game/facade/ActorRefList.h"
#include "Game/facade/GameObjectList.h"
#include "Game/state/Game.h"

#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleInfo.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/vehicles/EVehicle.h"
#include "platform/os/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Answers questions about a list of handles and fills such lists from the scene. The queries share
// one walk that skips null and invalid handles and gives the visitor the object behind each one.
// The fill functions either let the list filter the scene's objects with a predicate, or collect
// actors from areas, triggers or the scene grid and wrap each in a new handle. Those that take an
// out list report through their return value whether it was filled, and leave it untouched when
// the name or object cannot be used.
template <class Visit>
void GameObjectListsEach(const GameObjectList& list, Visit&& visit) {
    for (int i = 0; i < list.GetCount(); ++i) {
        GameObject* handle = list.Get(i);
        if (handle && handle->IsValid()) visit(handle->GetObject());
    }
}

// The actor must not be null; a null name matches nothing.
bool GameObjectListsNameIs(Actor* actor, const char* name) {
    return name && os::stricmp(actor->GetNarrowName().GetText(), name) == 0;
}

// The out list sized to the actors and filled with one handle each, in order.
void GameObjectListsPut(GameObjectList& out, const std::vector<Actor*>& actors) {
    out.SetSize(int(actors.size()));
    for (size_t i = 0; i < actors.size(); ++i) out.Set(int(i), new GameObject(EActorRef(actors[i])));
}

} // namespace

int GameObjectList::CountBurning() const {
    int count = 0;
    GameObjectListsEach(*this, [&](EGenericObject* o) {
        // Counts objects, not fires: one with several burning children adds 1.
        if (o->IsAnyFireChildBurning()) ++count;
    });
    return count;
}

int GameObjectList::CountWithBurnState(int mask) const {
    int count = 0;
    GameObjectListsEach(*this, [&](EGenericObject* o) {
        // The mask may join several states. With mask 6, objects in states 1, 2 and 4 give a count
        // of 2, since 1 & 6 is 0. A mask of 0 counts nothing.
        if (o->mBurnState & mask) ++count;
    });
    return count;
}

bool GameObjectList::HasSquadUnit() const {
    bool found = false;
    GameObjectListsEach(*this, [&](EGenericObject* o) {
        // Results are joined with |=, so a later object that does not match cannot undo an earlier
        // hit. The walk has no early end and visits the whole list.
        if (EPerson* p = Actor::AsPerson(o)) found |= p->GetRoleType() == EPerson::kRoleSquad;
        if (EVehicle* v = Actor::AsVehicle(o)) found |= !v->IsCivilVehicle();
    });
    return found;
}

bool GameObjectList::HasCivilian() const {
    bool found = false;
    GameObjectListsEach(*this, [&](EGenericObject* o) {
        if (EPerson* p = Actor::AsPerson(o)) found |= p->GetRoleType() == EPerson::kRoleCivilian;
    });
    return found;
}

// A person counts by role and commands, a vehicle by type code. One matching object is enough, and
// an empty list gives false.
bool GameObjectList::HasPoliceUnit() const {
    bool found = false;
    GameObjectListsEach(*this, [&](EGenericObject* o) {
        if (EPerson* p = Actor::AsPerson(o)) {
            // This return leaves the visitor for one object; the walk goes on with the next
            // handle.
            if (p->GetRoleType() != EPerson::kRoleSquad) return;
            for (const char* command : {"Arrest", "Aim", "ScoutHouse", "Negotiate", "Shoot"})
                if (p->HasCommand(command)) {
                    found = true;
                    return;
                }
        } else if (EVehicle* v = Actor::AsVehicle(o)) {
            const int type = v->GetVehicleType();
            // Both ends of the range count: a vehicle of type 14 or 18 that is not civil matches,
            // 13 does not, and 300 is a separate case.
            if (!v->IsCivilVehicle() && ((type >= 14 && type <= 18) || type == 300)) found = true;
        }
    });
    return found;
}

// ---- lists from the scene -----------------------------------------------------------------

ActorRefList Game::GetAllActors() {
    // The cast names the text overload, because the class can also be built from a type number, as
    // GetActorsByType does.
    return ActorRefList(static_cast<const char*>(nullptr));
}

ActorRefList Game::GetActorsByName(const char* name) {
    ActorRefList list;
    // A null or empty name is stopped here and gives an empty list.
    if (name && *name) list.FillByName(name);
    return list;
}

ActorRefList Game::GetActorsByType(int type) {
    return ActorRefList(uint32_t(type));
}

GameObjectList Game::GetAllGameObjects() {
    return GameObjectList(static_cast<const char*>(nullptr));
}

GameObjectList Game::GetGameObjectsOfKind(int kind) {
    GameObjectList list;
    list.FillWhere([kind](Actor* a) { return GetObjectKindOfType(a->GetType()) == kind; });
    return list;
}

GameObjectList Game::GetGameObjectsByName(const char* name) {
    GameObjectList list;
    if (name && *name) list.FillByName(name);
    return list;
}

GameObjectList Game::GetGameObjectsByNamePrefix(const char* prefix) {
    GameObjectList list;
    if (!prefix) return list;
    const size_t length = std::strlen(prefix);
    list.FillWhere([&](Actor* a) {
        const char* name = a->GetNarrowName().GetText();
        // An empty prefix has length 0 and so takes every object, while a null one gives an empty
        // list. "Car" takes "car_01" but not "Ca", which is shorter than the prefix.
        return std::strlen(name) >= length && os::strnicmp(name, prefix, length) == 0;
    });
    return list;
}

namespace {

// Puts the person test in one place, so the predicates passed in may use their pointer without a
// null test.
template <class Pred>
GameObjectList GameObjectListsPersons(Pred&& take) {
    GameObjectList list;
    list.FillWhere([&](Actor* a) {
        EPerson* p = Actor::AsPerson(a);
        return p && take(p);
    });
    return list;
}

} // namespace

GameObjectList Game::GetStretcherBearers() {
    // GetRole() may give null, so the role is tested before it is asked; a person without one is
    // left out.
    return GameObjectListsPersons(
        [](EPerson* p) { return p->GetRole() && p->GetRole()->IsStretcherBearer(); });
}

GameObjectList Game::GetHealers() {
    return GameObjectListsPersons([](EPerson* p) { return p->GetRole() && p->GetRole()->CanHeal(); });
}

GameObjectList Game::GetUnprotectedFirefighters() {
    return GameObjectListsPersons([](EPerson* p) {
        // Both commands are required, and the fire resistance must lie below 4000: 3999 is taken
        // and 4000 is not.
        return p->HasCommand("Extinguish") && p->HasCommand("GetShears") &&
               p->mResistance[EPerson::kReasonFire] < 4000.0f;
    });
}

bool Game::GetActorsNear(GameObject* object, ActorRefList& out, float radius, uint32_t typeMask) {
    EScene* scene = GetScene();
    if (!object || !object->IsValid() || !scene) return false;
    ESceneGrid& grid = scene->GetGrid();
    // A failed search and one without results both give false before the out list is resized, so
    // its old content stays.
    if (!grid.FindActorsNearActor(object->GetObject(), radius, typeMask) || grid.GetResultCount() == 0)
        return false;
    out.SetSize(grid.GetResultCount());
    // Results belong to the grid, so they are wrapped in references here, before another search on
    // the same grid can replace them.
    for (int i = 0; i < grid.GetResultCount(); ++i) out.Set(i, new EActorRef(grid.GetResult(i)));
    return true;
}

bool Game::GetObjectsInVirtualObject(const char* name, GameObjectList& out, uint32_t typeMask) {
    EScene* scene = GetScene();
    if (!name || !*name || !scene) return false;
    bool matched = false;
    std::vector<Actor*> inside;
    for (auto* n = scene->mVirtualObjects.First(); n; n = scene->mVirtualObjects.Next(n)) {
        auto* area = dynamic_cast<EVirtualObject*>(n->GetValue());
        if (!area || !GameObjectListsNameIs(area, name)) continue;
        matched = true;
        area->Refresh(typeMask);
        // Areas that share the name are joined, so an actor inside two of them appears twice in
        // the list.
        inside.insert(inside.end(), area->mInside.begin(), area->mInside.end());
    }
    if (!matched) return false;
    GameObjectListsPut(out, inside);
    // True means that an area of that name exists, even if nothing is inside it and the list is
    // now empty.
    return true;
}

bool Game::GetObjectsInTrigger(const char* name, GameObjectList& out, uint32_t typeMask) {
    EScene* scene = GetScene();
    if (!name || !*name || !scene) return false;
    bool matched = false;
    std::vector<Actor*> inside;
    for (auto* n = scene->mTriggers.First(); n; n = scene->mTriggers.Next(n)) {
        auto* trigger = dynamic_cast<ETrigger*>(n->GetValue());
        if (!trigger || !GameObjectListsNameIs(trigger, name)) continue;
        matched = true;
        // Evaluate comes before the copy, so mInside reflects the caller's mask and not that of an
        // earlier call.
        trigger->Evaluate(int(typeMask));
        inside.insert(inside.end(), trigger->mInside.begin(), trigger->mInside.end());
    }
    if (!matched) return false;
    GameObjectListsPut(out, inside);
    // Differs from GetObjectsInVirtualObject: a trigger that is found but empty gives false,
    // though the out list has been set to size 0 by then.
    return !inside.empty();
}

void Game::HideObjects(const GameObjectList& list) {
    GameObjectListsEach(list, [](EGenericObject* o) { o->Hide(); });
}

void Game::ShowObjects(const GameObjectList& list) {
    GameObjectListsEach(list, [](EGenericObject* o) { o->Show(); });
}

// Searches round each segment between neighbouring nodes and gathers what it finds, each actor
// once. A path with fewer than two nodes has no segments, so it yields an empty list and still
// returns true.
bool Game::GetObjectsAlongPath(const char* name, GameObjectList& out) {
    EScene* scene = GetScene();
    if (!name || !*name || !scene) return false;
    auto* path = dynamic_cast<EPath*>(scene->FindPathByNameA(name));
    if (!path) return false;
    const EPolygon& nodes = path->GetNodeSet();
    ESceneGrid& grid = scene->GetGrid();
    std::vector<Actor*> collected;
    for (int i = 0; i + 1 < nodes.GetPointCount(); ++i) {
        const EPolygonPoint* a = nodes.GetPoint(i);
        const EPolygonPoint* b = nodes.GetPoint(i + 1);
        if (!a || !b) continue;
        const float dx = b->x - a->x, dy = b->y - a->y, dz = b->z - a->z;
        // For a segment from (0, 0, 0) to (600, 800, 0) the length is 1000, the middle is (300,
        // 400, 0) and the size passed to the search is 500 + 200 = 700.
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The square around the segment's middle, widened by 200: objects, vehicles and
        // persons.
        if (!grid.FindActorsInSquare(a->x + 0.5f * dx, a->y + 0.5f * dy, a->z + 0.5f * dz,
                                     0.5f * length + 200.0f, 26))
            continue;
        for (int k = 0; k < grid.GetResultCount(); ++k) {
            Actor* actor = grid.GetResult(k);
            if (!actor) continue;
            if (actor->GetType() == kActorObject) {
                auto* object = dynamic_cast<EGenericObject*>(actor);
                // Plain objects count only with active physics; vehicles and persons skip this
                // test.
                if (!object || !object->mPhysicsActive) continue;
            }
            // Squares of neighbouring segments overlap, so the same actor can turn up more than
            // once. The first find sets its place in the list.
            if (std::find(collected.begin(), collected.end(), actor) != collected.end()) continue;
            collected.push_back(actor);
        }
    }
    GameObjectListsPut(out, collected);
    return true;
}
