// A squad vehicle's part in a mission beyond its own object: its crew from the unit
// catalogue, its drive or flight in from its start or entry point, its way back to base
// with the comeback after a delay, and where units stand to work on it.

#include "Game/vehicles/EVehicle.h"

#include "Game/mission/EMission.h"
#include "Game/mission/EUnitCatalogue.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypechild.h"
#include "Game/prototypes/prototypemanager.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/state/Game.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "platform/engine/ventity.h"

#include <cmath>

namespace {

// Null for an empty path or while there is no manager, so callers test one result for both.
EPrototype* FindPrototype(const BLWString& path) {
    EPrototypeManager* manager = EPrototypeManager::GetInstance();
    return manager && !path.IsEmpty() ? manager->GetPrototype(path) : nullptr;
}

// The heading of a rotation's facing column, in degrees.
float Heading(const VisMatrix3x3_cl& rotation) {
    // Column 0 is the direction the vehicle faces; a facing along +x gives 0 degrees, along +y 90.
    const VisVector_cl facing = rotation.GetColumn(0);
    return std::atan2(facing.y, facing.x) * 180.0f / 3.14159265f;
}

// The first equipment an ability gives, in the order of the table.
int32_t CrewEquipment(const EPerson& person) {
    // The order decides for a person with several abilities: one who can both heal and repair gets
    // 1024, not 8192. 0 means no equipment.
    if (person.CanHeal()) return 1024;
    if (person.CanAimedShot()) return 128;
    if (person.CanRepair()) return 8192;
    if (person.HasCommand("ScoutHouse")) return 0x20000;
    if (person.IsFirefighter()) return 0x200000;
    if (person.CanUseRoadBlock()) return 4096;
    if (person.CanGetFlashgrenade()) return 0x800000;
    return 0;
}

} // namespace

BLWString EVehicle::UpgradedCrewPrototype(const BLWString& path) {
    const int dot = path.ReverseFind(u'.');
    // A dot counts as the start of an extension only after the last slash, so a dot in a folder
    // name is passed over.
    const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
    const int end = dot > slash ? dot : path.GetLength();
    int at = end;
    // The length test makes sure that two characters of the file name precede the end before they
    // are read. "crew/medic_m.q4p" becomes "crew/medic_upgraded2_m.q4p", "crew/medic.q4p" becomes
    // "crew/medic_upgraded2.q4p".
    if (end - slash > 2 && path[end - 2] == u'_' &&
        (path[end - 1] == u'm' || path[end - 1] == u'M' || path[end - 1] == u'f' || path[end - 1] == u'F'))
        at = end - 2;
    BLWString out = path.Left(at);
    out += u"_upgraded2";
    out += path.Right(path.GetLength() - at);
    return out;
}

// Builds a comma-separated list of personnel identifiers from the unit's default crew, lets the
// mission work on it, then creates one person for each identifier it can resolve. The created flag
// is set first, so it also stands for a vehicle that has no catalogue unit and gets nobody.
void EVehicle::CreateCrew() {
    mCrewCreated = true;
    EScene* scene = GetScene();
    if (!mPrototype || !scene) return;
    // The unit is named by the prototype's name up to its first blank.
    BLWString name = mPrototype->GetName();
    const int blank = name.Find(u' ');
    if (blank >= 0) name = name.Left(blank);
    EVehicleUnit* unit = GetUnitCatalogue()->FindVehicle(name);
    // A map's vehicle whose prototype is named otherwise than its unit (a mission's own
    // engine) is still that unit's by its prototype file.
    if (!unit) unit = GetUnitCatalogue()->FindVehicleByPrototype(mPrototype->mFilePath);
    if (!unit) return;

    BLString crew;
    for (const BLWString& id : unit->GetDefaultCrewIds()) {
        if (!crew.IsEmpty()) crew += ",";
        crew += id.ToNarrow();
    }
    // The mission gets the list before it is split below, so what it leaves there is what gets
    // created.
    EMission* mission = GetRunningMission();
    if (mission) mission->GetVehicleCrew(this, crew);

    // A drone is attached to the vehicle as an object and takes neither a seat nor a transport
    // place.
    auto addDrone = [&](const char16_t* path) {
        EPrototype* prototype = FindPrototype(BLWString(path));
        if (!prototype) return;
        auto* drone = static_cast<EVehicle*>(scene->AddActor(new EVehicle(prototype, false), true));
        if (drone) AttachObject(drone);
    };
    if (HasCommand("SendDrone")) addDrone(u"mod:Prototypes/Vehicles/Police/sekd.q4p");
    if (HasCommand("SendDroneFW")) addDrone(u"mod:Prototypes/Vehicles/Fire Department/FWD.q4p");

    const BLWString list = crew.ToWide();
    int start = 0;
    // The bound includes the length itself: "a,b" gives starts 0 and 2, then 4 ends the loop. An
    // empty list or a trailing comma gives one empty identifier, which is skipped.
    while (start <= list.GetLength()) {
        int comma = list.Find(u',', start);
        if (comma < 0) comma = list.GetLength();
        BLWString id = list.Mid(start, comma - start);
        start = comma + 1;
        if (id.IsEmpty()) continue;
        EPersonnelUnit* personnel = GetUnitCatalogue()->FindPersonnel(id);
        if (!personnel) continue;
        const BLWString& path = personnel->GetCurrentBasePrototype().mPrototype;
        EPrototype* prototype = FindPrototype(path);
        // The second lookup runs only when the catalogue's own file gives no prototype; if both
        // fail, this member is left out and the rest still follow.
        if (!prototype) prototype = FindPrototype(UpgradedCrewPrototype(path));
        if (!prototype) continue;
        auto* person = AsPerson(scene->AddActor(new EPerson(prototype, false), true));
        if (!person) continue;
        person->mOwnerPlayer = mOwnerPlayer;
        // The crew of a player's vehicle are the player's units: selectable and given
        // orders like the vehicle (the map marks only what it places).
        person->mIsSquadUnit = mIsSquadUnit;
        person->SetParentObject(this);
        AddPassenger(person);
        person->RemoveFlags(256);
        // A result of 0 leaves the equipment the person already has.
        if (const int32_t equipment = CrewEquipment(*person)) person->SetEquipment(equipment);
        if (person->HasCommand("SendDog"))
            if (EPrototype* dogPrototype = FindPrototype(u"mod:Prototypes/Persons/Ambulance/rescuedog.q4p"))
                if (auto* dog = AsPerson(scene->AddActor(new EPerson(dogPrototype, false), true))) {
                    // The dog shares the vehicle's owner and squad mark like its handler, but goes
                    // to a transport place instead of a seat, and the mission is not told of it.
                    dog->mOwnerPlayer = mOwnerPlayer;
                    dog->mIsSquadUnit = mIsSquadUnit;
                    dog->SetParentObject(this);
                    AddTransport(dog);
                }
        // Told last, when the person already has its owner, parent and equipment.
        if (mission) mission->OnCrewMemberAdded(person, this);
    }
}

// Notes the home position, moves the vehicle hidden to its start point and queues the way back:
// wait, show, travel, report arrival. Without a start point the vehicle stays where the map placed
// it.
void EVehicle::EnterFromStartPoint() {
    const int32_t code = GetVehicleType();
    // Comes before the early returns, so these two codes are hidden in each game mode and without
    // a start point too.
    if (code == 9 || code == 203) Hide();
    Game* game = Game::Current();
    if (Game::IsMultiplayer() || (game && game->IsFreeplay())) {
        mStartEntryPoint = nullptr;
        return;
    }
    EScene* scene = GetScene();
    mStartEntryPoint =
        scene && mStartEntryPointId >= 0 ? scene->FindStartEntryPoint(mStartEntryPointId) : nullptr;
    // Must be taken before the vehicle is moved to the start point, or home would be the start
    // point itself.
    mHomePosition = mPosition;
    mHomeRotation = mRotation;
    auto* point = static_cast<EStartEntryPoint*>(mStartEntryPoint);
    if (!point) return;

    const float heading = std::atan2(point->mDirection.y, point->mDirection.x) * 180.0f / 3.14159265f;
    const VisMatrix3x3_cl rotation = VisMath_cl::EulerToMatrix(heading, 0.0f, 0.0f);
    if (IsHelicopter()) {
        mPlacementMode = 0;
        // With a highest point of 300 at the start point the offset is 1300; without a scene it is
        // 1000.
        mHeightOffset = (scene ? scene->GetGrid().GetTopHeight(point->mPosition) : 0.0f) + 1000.0f;
    }
    SetTransformAndPlace(point->mPosition, rotation);
    Hide();
    // A waiting vehicle stops here, hidden and with no actions queued, but with its home already
    // noted for later.
    if (mWaitForMission) return;

    // Old actions go first, so that the appended ones run from the wait onwards in the order
    // given.
    ClearActions();
    PushActionWait(kPushAppend, mArrivalDelay);
    PushActionShowIfNotColliding(kPushAppend);
    if (IsHelicopter()) {
        EMission* mission = GetRunningMission();
        // Without a running mission the helicopter is not told to land.
        const bool land = mission && mission->IsHelicopterOptionSet();
        PushActionFlyTo(kPushAppend, mHomePosition.x, mHomePosition.y, mHomePosition.z, land,
                        Heading(mHomeRotation));
    } else {
        PushMoveTo(mHomePosition, Heading(mHomeRotation));
    }
    PushActionUnitArrived(kPushAppend);
}

// Takes the vehicle out of the player's hands before it leaves: actions cleared, commands off,
// selection dropped. The comeback is then appended behind the return action, so the order of the
// pushes matters.
void EVehicle::ReturnToBase() {
    ClearActions();
    SetCommandsEnabled(false);
    if (Game* game = Game::Current()) game->DeselectObject(this);
    mReturningToBase = true;
    if (!mPhysicsActive) {
        // The return action is pushed as an interrupt only if nothing is queued or the first
        // action allows it; one that cannot be interrupted is left to run.
        EActionList* actions = GetActionList();
        if (!actions || actions->IsEmpty() || actions->GetFirst()->mInterruptible)
            PushActionReturnToBase(kPushInterrupt);
    }
    // In multiplayer and freeplay there is no comeback, so nothing more is queued.
    Game* game = Game::Current();
    if (Game::IsMultiplayer() || (game && game->IsFreeplay())) return;
    // The comeback: away for the return delay, then back home.
    PushActionWait(kPushAppend, mReturnDelay);
    // The same steps as the arrival at mission start, except that a helicopter is now told to land
    // whatever the mission's option says.
    PushActionShowIfNotColliding(kPushAppend);
    if (IsHelicopter())
        PushActionFlyTo(kPushAppend, mHomePosition.x, mHomePosition.y, mHomePosition.z, true,
                        Heading(mHomeRotation));
    else
        PushMoveTo(mHomePosition, Heading(mHomeRotation));
    PushActionUnitArrived(kPushAppend);
}

// ---- approach positions --------------------------------------------------------------------

namespace {

constexpr int32_t kFireHoseEquipment = 256;
constexpr int32_t kHoseConnectorVehicle = 200;

// Leaves out w but keeps the height; code that needs a level vector sets z to 0 itself.
VisVector_cl Flat(const VisVector_cl& v) {
    return VisVector_cl(v.x, v.y, v.z);
}

} // namespace

// Each case works out a point in at and sets found. A kind without a case, or one whose door,
// object, point or connector is missing, ends in the generic object's answer instead.
VisVector_cl& EVehicle::GetApproachPosition(VisVector_cl& out, Actor* unit, int kind,
                                            VisVector_cl* direction) {
    EScene* scene = GetScene();
    const VisVector_cl forward = mRotation.GetColumn(0);
    const VisVector_cl side = mRotation.GetColumn(1);
    const VisVector_cl centre = Flat(mPosition);
    // Without a unit the vehicle's centre stands in for it, with a radius of 0, so the distances
    // below still work out.
    VisVector_cl unitPosition = centre;
    if (unit) unit->GetPosition(unitPosition);
    unitPosition = Flat(unitPosition);
    const float unitRadius = unit ? unit->GetRadius() : 0.0f;
    // Asks for the floor from 100 above the point and puts the point on it.
    auto onFloor = [&](VisVector_cl p) {
        p.z += 100.0f;
        if (scene) p.z = scene->GetGrid().GetFloorHeight(p);
        p.w = 1.0f;
        return p;
    };
    // At a door of the action type: out along the door's x by the approach distance, at
    // the door model's middle across it.
    auto atDoor = [&](int32_t actionType, float extra, VisVector_cl& at) {
        EPrototypeDoor* door = FindDoor(actionType, nullptr, dynamic_cast<EGenericObject*>(unit));
        if (!door) return false;
        // Stays 0, in line with the door's origin, when the door has no model or no valid box. A
        // box from -10 to 70 across gives 30.
        float across = 0.0f;
        auto state = mDoorStates.find(door->mId);
        if (state != mDoorStates.end() && state->second.mEntity) {
            const VisBoundingBox_cl box = state->second.mEntity->GetLocalBoundingBox();
            if (box.IsValid()) across = 0.5f * (box.m_vMin.y + box.m_vMax.y);
        }
        // A unit of radius 40 stands 64 out from the door, or 94 with the extra 30 of kind 3;
        // without a unit it is 50.
        const float reach = (unit ? unitRadius * 1.1f + 20.0f : 50.0f) + extra;
        // Worked out in the vehicle's axes with the door's height left out, since onFloor sets the
        // height after the turn into the world.
        const VisVector_cl local = door->mRotation * VisVector_cl(reach, across, 0.0f) +
                                   VisVector_cl(door->mPosition.x, door->mPosition.y, 0.0f);
        at = onFloor(mRotation * local + centre);
        return true;
    };
    const VisBoundingBox_cl box = LocalBox();
    // With a box reaching 300 ahead this is 180 from the centre, a point still within the
    // vehicle's length.
    const VisVector_cl front = centre + forward * (0.6f * box.m_vMax.x);

    VisVector_cl at;
    VisVector_cl facing(0.0f, 1.0f, 0.0f);
    bool found = false;
    switch (kind) {
        // Prefers a door of type 1 and falls back to type 2 when the prototype has none.
        case 1: found = atDoor(FindDoor(1, nullptr, nullptr) ? 1 : 2, 0.0f, at); break;
        case 2:
        case 5: found = atDoor(3, 0.0f, at); break;
        case 3: found = atDoor(3, 30.0f, at); break;
        case 4: found = atDoor(2, 0.0f, at); break;
        case 7: {
            at = onFloor(front);
            found = true;
            VisVector_cl d = Flat(at) - unitPosition;
            d.z = 0.0f;
            // A unit already at the point gives a zero vector, which cannot be normalized; the
            // default direction then stays.
            if (d.GetLength() > 0.0f) {
                d.Normalize();
                facing = d;
            }
            break;
        }
        case 11: {
            VisVector_cl d = unitPosition - front;
            d.z = 0.0f;
            // Too close to tell a direction, so a fixed one is used instead of normalizing a
            // vector near zero.
            if (d.GetLength() < 0.01f)
                d = VisVector_cl(1.0f, 0.0f, 0.0f);
            else
                d.Normalize();
            // Radii of 300 and 40 give 340; a person with the fire hose keeps 200 more, 540.
            float distance = GetRadius() + unitRadius;
            if (EPerson* person = AsPerson(unit); person && (person->mEquipment & kFireHoseEquipment))
                distance += 200.0f;
            if (d.x >= 0.0f)
                at = front + d * distance;
            else
                at = front + side * (d.y >= 0.0f ? distance : -distance);
            at = onFloor(at);
            found = true;
            break;
        }
        case 16:
            // The held object's own position is taken as it is, without the floor lookup.
            if (EGenericObject* held = mKind ? mKind->GetFirstObjectSlot() : nullptr) {
                held->GetPosition(at);
                found = true;
            }
            break;
        case 17:
            at = centre;
            found = true;
            break;
        case 19: {
            VisVector_cl local;
            if (mKind && mKind->GetLocalPoint(local)) {
                // The point is moved 50 ahead and 150 down in the vehicle's axes before the floor
                // is looked up.
                at = onFloor(centre + mRotation * (Flat(local) + VisVector_cl(50.0f, 0.0f, -150.0f)));
                found = true;
            }
            break;
        }
        case 21:
            // The box's rear is negative: at -300 and a unit radius of 40 the point lies 440
            // behind the centre.
            at = onFloor(centre + forward * (box.m_vMin.x - (unitRadius + 100.0f)));
            found = true;
            break;
        case 39: {
            if (GetVehicleType() != kHoseConnectorVehicle || !mKind) break;
            // The free connector nearest to the unit (a hose on it makes it busy).
            EGenericObject* best = nullptr;
            float bestDistance = 0.0f;
            for (EGenericObject* connector : mKind->mAttachedObjects) {
                // Empty entries and connectors with a hose on them are passed over; if none is
                // left, the generic answer is used.
                if (!connector || connector->mHoseConnected >= 1) continue;
                const float distance = (Flat(connector->mPosition) - unitPosition).GetLength();
                if (!best || distance < bestDistance) {
                    best = connector;
                    bestDistance = distance;
                }
            }
            if (!best) break;
            // Measured out along the connector's own x axis: radii of 50 and 40 give 100, a gap of
            // 10 between the two.
            const float reach = best->GetRadius() + unitRadius + 10.0f;
            at = onFloor(Flat(best->mPosition) + best->mRotation.GetColumn(0) * reach);
            found = true;
            break;
        }
        default: break;
    }
    if (!found) return EGenericObject::GetApproachPosition(out, unit, kind, direction);
    at.w = 1.0f;
    // A person takes the nearest spot where it fits.
    if (AsPerson(unit)) ERouteFinder::Get().FindFreePosition(unit, at, 150.0f, 10.0f, 1024);
    // The direction is handed out as worked out above; for kind 7 it still points to the front,
    // even if a person's spot was moved.
    out = at;
    out.w = 1.0f;
    if (direction) *direction = facing;
    return out;
}
