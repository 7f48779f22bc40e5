/*
 * Turns a spawn point's request into a placed scene object. SpawnUnit makes it from the prototype,
 * places it, sends it along the point's target path and then reports it to the running mission as
 * a person, a vehicle or another object. The path's name is also stored on persons and vehicles,
 * and RestoreSpawnPath uses the vehicle's stored name to set the path again.
 */
#include "Game/vehicles/spawnedunits.h"

#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/scene/scene.h"
#include "Game/shapes/path.h"
#include "Game/shapes/spawnpoint.h"
#include "Game/vehicles/EVehicle.h"

namespace {

// The terrain class of spawned traffic (one of the route finder's).
constexpr int kSpawnedTrafficTerrainClass = 15;

} // namespace

bool SpawnUnit(ESpawnPoint& point, EPrototype* prototype, VisVector_cl position, float heading, bool inHouse,
               bool classGiven, int terrainClass) {
    EScene* scene = GetScene();
    if (!scene) return false;
    EMission* mission = GetRunningMission();
    auto* object = dynamic_cast<EGenericObject*>(scene->AddObjectFromPrototype(prototype, -1));
    if (!object) return false;
    EPerson* person = Actor::AsPerson(object);
    EVehicle* vehicle = Actor::AsVehicle(object);
    if (person) object->RemoveFlags(256);
    object->SetName(point.GetName());
    const VisMatrix3x3_cl rotation = VisMath_cl::RadEulerToMatrix(heading, 0.0f, 0.0f);
    // Units spawned in a house are placed 10000 units above the given position.
    if (inHouse) position.z += 10000.0f;
    object->SetTransformAndPlace(position, rotation);
    if (classGiven) object->mTerrainClass = terrainClass;
    EPath* target = point.mTargetPath;
    if (target) object->SetPath(target, true, point.mInitialSpeed, false);
    // The narrow copy stays in a local because name points into its text until the mission has
    // been told. Without a target path the mission gets null instead of an empty name.
    const BLString pathName = target ? target->GetName().ToNarrow() : BLString();
    const char* name = target ? pathName.GetText() : nullptr;
    if (person) {
        if (person->GetRoleType() == EPerson::kRoleCivilian)
            static_cast<PersonRoleCivilian*>(person->GetRole())->SetBehaviour(point.mCivilianBehaviour);
        if (target) {
            person->mStandardPathName = target->GetName();
            // The escape path is stored only for a person who also has a target path.
            if (point.mEscapePath) person->mEscapePathName = point.mEscapePath->GetName();
        }
        if (mission) mission->OnPersonSpawned(person, name);
    } else if (vehicle) {
        if (target) vehicle->mStandardPath = target->GetName();
        // A class given by the caller wins. Otherwise classes 5 and 6 are kept and any other
        // becomes 15.
        if (!classGiven && object->mTerrainClass != 5 && object->mTerrainClass != 6)
            object->mTerrainClass = kSpawnedTrafficTerrainClass;
        if (mission) mission->OnVehicleSpawned(vehicle, name);
    } else if (mission) {
        mission->OnObjectSpawned(object, &point, name);
    }
    // Success means the object was made and placed; with no mission running it is still true.
    return true;
}

// The stored path is driven the way a spawn point sends its vehicles along their target
// path: forwards, towards its last node, at the path's own speed.
void EVehicle::RestoreSpawnPath() {
    if (mStandardPath.IsEmpty()) return;
    SetPathByNameW(mStandardPath.GetText(), true, 0.0f);
    if (mTerrainClass != 5 && mTerrainClass != 6) mTerrainClass = kSpawnedTrafficTerrainClass;
}
