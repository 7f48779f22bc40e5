/*
 * Steers vehicles at the two ends of their stay on the map, and lets a bus or taxi wait until its
 * stop is clear. The arrival and the return put moves and waits in front of themselves with
 * kPushRunFirst and answer kActionContinue, so their next Update comes after the move and judges
 * how it went. The arrival reports to the mission from its destructor. The return carries its
 * target, terrain and retry count from the first step to the later ones, and Abort takes back what
 * these changed. Campaign, freeplay and multiplayer differ in many of the decisions.
 */
#include "Game/actions/units/Arrival.h"

#include "Game/actions/EActionWait.h"
#include "Game/actions/PushAction.h"
#include "Game/actions/rescue/CareSupport.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/polygon.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/startentrypoint.h"
#include "Game/shapes/stoppingpoint.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "re_dodeziz/geometry.h"

#include <cmath>
#include <vector>

const char EActionBusWait::kClassName[] = "EActionBusWait";
const char EActionUnitArrived::kClassName[] = "EActionUnitArrived";
const char EActionReturnToBase::kClassName[] = "EActionReturnToBase";

namespace {

// A vehicle parked at a start point beyond the map's own boundary has left the map.
bool ArrivalInsideMapBoundary(const EGenericObject& object) {
    EScene* scene = GetScene();
    // Without a scene the vehicle counts as inside.
    return !scene || scene->IsInsideMapForUnits(object.mPosition.x, object.mPosition.y);
}

constexpr float kArrivalRadToDeg = 57.29578f;
constexpr int32_t kArrivalBusCode = 26;
constexpr int32_t kArrivalTaxiCode = 25;

bool ArrivalFreeplayOrMultiplayer() {
    const GameState* game = GameState::Current();
    return GameState::IsMultiplayer() || (game && game->IsFreeplay());
}

// Narrower than the function above: in a multiplayer game that is not freeplay this is false and
// the other one true. The commands follow this one, start points and removal the other.
bool ArrivalFreeplay() {
    const GameState* game = GameState::Current();
    return game && game->IsFreeplay();
}

EVehicle* ArrivalVehicle(EGenericObject* owner) {
    return owner ? Actor::AsVehicle(owner) : nullptr;
}

// The controller's type code; 0 without a controller.
int32_t ArrivalTypeCode(const EVehicle& vehicle) {
    const int32_t code = vehicle.GetVehicleType();
    return code < 0 ? 0 : code;
}

// Ambulances and their kin, which keep the blue lights on as they leave.
bool ArrivalKeepsBlueLights(int32_t code) {
    return code >= 20 && code <= 24;
}

EStartEntryPoint* ArrivalStartPoint(const EVehicle& vehicle) {
    EScene* scene = GetScene();
    // An id of -1 stands for no start point. The cast also gives null when the id finds an actor
    // of another class.
    if (!scene || vehicle.mStartEntryPointId == -1) return nullptr;
    return dynamic_cast<EStartEntryPoint*>(scene->FindStartEntryPoint(vehicle.mStartEntryPointId));
}

float ArrivalDistance2D(const VisVector_cl& a, const VisVector_cl& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

// ---- bus wait ----

bool EActionBusWait::Init(EGenericObject* owner, Actor* stoppingPoint) {
    if (!EAction::Init(owner) || !stoppingPoint) return false;
    mStoppingPointId = stoppingPoint->mID;
    return true;
}

int32_t EActionBusWait::Update() {
    EScene* scene = GetScene();
    auto* stop = scene ? dynamic_cast<EStoppingPoint*>(scene->FindStoppingPoint(mStoppingPointId)) : nullptr;
    if (!stop) return kActionClearList;
    EVehicle* vehicle = ArrivalVehicle(mOwner);
    if (!vehicle) return kActionClearList;
    const int32_t code = ArrivalTypeCode(*vehicle);
    // Only these two kinds of vehicle wait at stops; for others the list is cleared, not just this
    // action.
    if (code != kArrivalBusCode && code != kArrivalTaxiCode) return kActionClearList;
    ESceneGrid& grid = scene->GetGrid();
    // The square is only a coarse filter around the stop. Nothing found in it means the stop is
    // clear; otherwise the stop's own area decides object by object.
    if (!grid.FindActorsInSquare(stop->mPosition.x, stop->mPosition.y, stop->mPosition.z, kSearchHalfSize,
                                 kActorVehicle | kActorPerson))
        return kActionFinished;
    // A copy of the results: the area test must not see a later query's list.
    const std::vector<Actor*> found(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    for (Actor* actor : found) {
        auto* object = dynamic_cast<EGenericObject*>(actor);
        // The waiting vehicle may itself stand in the area, and without this test it would wait
        // for itself for ever.
        if (!object || object == mOwner) continue;
        // One object in the area is enough, and the whole search is made again on the next tick.
        if (stop->IsInArea(object->mPosition)) return kActionContinue;
    }
    return kActionFinished;
}

EActionInfo& EActionBusWait::GetInfo(EActionInfo& info) {
    // Starts from an empty record instead of calling the base method, so nothing the caller had in
    // it remains.
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetInt(mStoppingPointId);
    return info;
}

bool EActionBusWait::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.WriteInt(mStoppingPointId);
    return true;
}

bool EActionBusWait::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.ReadInt(mStoppingPointId) > 0;
}

// ---- unit arrival ----

EActionUnitArrived::~EActionUnitArrived() {
    // The report is tied to the end of the action's life, so it comes whether the action finished
    // or was dropped from the list. A silent action keeps quiet either way.
    if (mSilent) return;
    // A vehicle being destroyed (its list goes with it) is no vehicle any more by now and
    // did not arrive: the cast answers null then.
    auto* vehicle = dynamic_cast<EVehicle*>(mOwner);
    EMission* mission = GetRunningMission();
    if (vehicle && mission) mission->OnVehicleArrived(vehicle);
}

bool EActionUnitArrived::Init(EGenericObject* owner, bool silent) {
    if (!EAction::Init(owner)) return false;
    mSilent = silent;
    return true;
}

int32_t EActionUnitArrived::Update() {
    // Driving in is needed in a campaign mission only. Elsewhere the action ends on its first
    // tick, and the destructor then does the reporting if a mission runs.
    if (!GetRunningMission() || ArrivalFreeplayOrMultiplayer()) return kActionFinished;
    EVehicle* vehicle = ArrivalVehicle(mOwner);
    // Being within the bounds is what counts as arrived; the exact destination need not be
    // reached.
    if (!vehicle || vehicle->IsInsideMapBounds()) return kActionFinished;
    // The heading is in radians. The flight takes degrees, so 1.5708 becomes about 90 there, while
    // the ground move gets the value as it is.
    const float heading = HeadingFromMatrix(vehicle->mHomeRotation);
    const VisVector_cl& destination = vehicle->GetDestination();
    if (vehicle->IsHelicopter()) {
        EMission* mission = GetRunningMission();
        vehicle->PushActionFlyTo(kPushRunFirst, destination.x, destination.y, destination.z,
                                 mission && mission->IsHelicopterOptionSet(), heading * kArrivalRadToDeg);
    } else {
        vehicle->MoveToPositionWithHeading(kPushRunFirst, destination, heading);
    }
    // Run first as well, so that the list reads: wait, move, this action again.
    vehicle->PushActionWait(kPushRunFirst, kRetryWait);
    // Not finished yet: after the wait and the move, Update runs again, and a vehicle still
    // outside the bounds is sent once more.
    return kActionContinue;
}

EActionInfo& EActionUnitArrived::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    return info;
}

bool EActionUnitArrived::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mSilent);
    return true;
}

bool EActionUnitArrived::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.Read(mSilent) > 0;
}

// ---- return to base ----

bool EActionReturnToBase::Init(EGenericObject* owner) {
    // The type bit is tested before the base Init, so an owner that is no vehicle is turned away
    // before anything is set up.
    if (!owner || !(owner->GetType() & kActorVehicle) || !EAction::Init(owner)) return false;
    mFirstStep = true;
    // This value means that the terrain class has not been touched. LaterStep and Abort both test
    // for it.
    mRememberedTerrainClass = kNoTerrainClass;
    mRetries = 0;
    return true;
}

int32_t EActionReturnToBase::Update() {
    EVehicle* vehicle = ArrivalVehicle(mOwner);
    if (!vehicle) return kActionFinished;
    // The first step chooses a target and pushes the move; each later one finds that move ended
    // and decides between another try and leaving.
    return mFirstStep ? FirstStep(*vehicle) : LaterStep(*vehicle);
}

int32_t EActionReturnToBase::FirstStep(EVehicle& vehicle) {
    // Takes the vehicle out of the player's hands for the drive home. In freeplay it stays under
    // command, and Abort makes the same distinction.
    if (!ArrivalFreeplay()) vehicle.SetCommandsEnabled(false);
    // Cleared before the choices below, so that the next Update goes on with LaterStep and does
    // not choose the target again.
    mFirstStep = false;
    EScene* scene = GetScene();
    const int32_t code = ArrivalTypeCode(vehicle);

    // A patient who needs a doctor soon: one reminder for the first such passenger.
    if (scene && GetRunningMission() && (code == 20 || code == 22 || code == 24 || code == 102)) {
        for (int32_t id : vehicle.mTransports) {
            EPerson* person = id > 0 ? Actor::AsPerson(scene->FindPerson(id)) : nullptr;
            if (!person) continue;
            // The test is strict at both ends: with a maximum of 100, a life of 74 brings the
            // reminder, while 75 and 0 do not. It also leans on the worse states coming after
            // kHealthy in the enum.
            if (person->mLifeState > EPerson::kHealthy && person->mLife > 0.0f &&
                person->mLife < 0.75f * person->mMaxLife) {
                rescue::ShowMessageTo(&vehicle, "NEED_TREATMENT", 1.0f, 1.0f, 1.0f);
                break;
            }
        }
    }

    switch (code) {
        case EVehicleKindDekon::kTypeCode:
            // Nobody drives home with people being cleaned inside.
            if (auto* dekon = dynamic_cast<EVehicleKindDekon*>(vehicle.GetKind());
                dekon && dekon->IsDecontaminating())
                return kActionClearList;
            mTargetTerrain = kGround;
            break;
        case 9:
        case 203:
            // The fire-fighting aircraft leave at once, crew and all.
            vehicle.RemoveAttachedObjects();
            return kActionRemoveOwner;
        // The terrain picks the exits to search below and, for air, a flight instead of a drive.
        case 10:
        case 12: mTargetTerrain = kWater; break;
        case 16:
        case 22:
        case 102:
        case 301:
        case 400: mTargetTerrain = kAir; break;
        default: mTargetTerrain = kGround; break;
    }
    if (!ArrivalKeepsBlueLights(code)) vehicle.SetBlueLights(false);

    // Outside the campaign the start point is ignored, and the vehicle makes for an exit.
    const EStartEntryPoint* start = ArrivalFreeplayOrMultiplayer() ? nullptr : ArrivalStartPoint(vehicle);

    const EEntryExitPoint* exit = nullptr;
    if (scene) {
        int32_t taskType = code;
        // The prototype's task type, where there is one, replaces the type code for matching
        // exits, so vehicles with the same controller can use different ones.
        if (auto* prototype = dynamic_cast<EPrototypeVehicle*>(vehicle.mPrototype))
            taskType = prototype->mTaskType;
        const EEntryExitPoint* any = nullptr;
        float best = 0.0f, bestAny = 0.0f;
        for (const EEntryExitPoint& point : scene->mEntryExitPoints) {
            if (point.mKind != 1 || point.mKey != mTargetTerrain) continue;
            if (mTargetTerrain != kGround) {
                // Water and air: the last exit of the terrain.
                exit = &point;
                continue;
            }
            const float d = vehicle.GetDistanceToPoint(VisVector_cl(point.mX, point.mY, point.mZ));
            // The test for a null exit is needed because best starts at 0: no distance is smaller,
            // so without it the first match would never be taken.
            if (point.mValue == taskType && (!exit || d < best)) {
                exit = &point;
                best = d;
            }
            if (point.mValue == kAnyVehicle && (!any || d < bestAny)) {
                any = &point;
                bestAny = d;
            }
        }
        // Exits open to any vehicle are only the fallback. One at a distance of 100 loses to an
        // exit for the vehicle's own task at 900.
        if (!exit) exit = any;
    }

    // The vehicle's own start point goes before any exit, however near that may be.
    if (start)
        mTarget = VisVector_cl(start->mPosition.x, start->mPosition.y, start->mPosition.z, 1.0f);
    else if (exit)
        mTarget = VisVector_cl(exit->mX, exit->mY, exit->mZ, 1.0f);
    else
        return kActionContinue;
    IssueMove(vehicle);
    return kActionContinue;
}

void EActionReturnToBase::IssueMove(EVehicle& vehicle) {
    if (mTargetTerrain == kAir) {
        // A flight keeps the height of the target point; only the other terrains are brought down
        // to the floor.
        vehicle.PushActionFlyTo(kPushRunFirst, mTarget.x, mTarget.y, mTarget.z, false, -1.0f);
        return;
    }
    // The height is written back into mTarget, so a retry starts its search 100 above the height
    // found last time. With a target height of 30 the search begins at 130.
    if (EScene* scene = GetScene())
        mTarget.z = scene->GetGrid().GetFloorHeight(VisVector_cl(mTarget.x, mTarget.y, mTarget.z + 100.0f));
    vehicle.MoveToPosition(kPushRunFirst, mTarget, false);
}

int32_t EActionReturnToBase::LaterStep(EVehicle& vehicle) {
    EScene* scene = GetScene();
    // A campaign needs a game state: without one this is false, and the retries below are left
    // out.
    const bool campaign = GameState::Current() && !ArrivalFreeplayOrMultiplayer();
    EStartEntryPoint* start = vehicle.mStartEntryPointId > 0 ? ArrivalStartPoint(vehicle) : nullptr;

    // The move has ended, but the vehicle is still on the map and more than 500 from its start
    // point, so it got stuck on the way. One that stopped 400 short is not sent again but simply
    // placed on its point below.
    if (campaign && start && vehicle.IsInsideMapBounds()) {
        const VisVector_cl d = vehicle.mPosition - start->mPosition;
        if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) > 500.0f) {
            ++mRetries;
            // The first and second retry only repeat the move. From the third on, the vehicle also
            // gets another terrain class.
            if (mRetries >= 3) {
                // Keep the class it had before the first change, not the stand-in.
                if (mRememberedTerrainClass == kNoTerrainClass)
                    mRememberedTerrainClass = vehicle.GetTerrainClass();
                vehicle.mTerrainClass = kRetryTerrainClass;
            }
            // The wait is pushed after the move and so runs before it, which gives whatever
            // blocked the way time to clear.
            IssueMove(vehicle);
            vehicle.PushActionWait(kPushRunFirst, kRetryWait);
            return kActionContinue;
        }
    }

    if (start) {
        VisMatrix3x3_cl rotation;
        SetRotationMatrixZ(rotation, HeadingFromVector(start->mDirection));
        // Set exactly on its point, facing the point's direction, and hidden, whatever position
        // the drive ended in. This changes the distance measured next.
        vehicle.SetTransformAndPlace(start->mPosition, rotation);
        vehicle.Hide();
    }

    // The map's own boundary decides, as for the hand-over of the unloading.
    if (ArrivalDistance2D(vehicle.mPosition, mTarget) > 5.0f * vehicle.GetRadius() && scene &&
        ArrivalInsideMapBoundary(vehicle))
        return kActionFinished;

    vehicle.PushActionUnload(kPushRunFirst, -1);
    // In the campaign a vehicle with a start point stays in the game, hidden there. Others are
    // removed for good, after whatever is attached to them.
    if (vehicle.mStartEntryPointId != -1 && !ArrivalFreeplayOrMultiplayer()) return kActionFinished;
    vehicle.RemoveAttachedObjects();
    return kActionRemoveOwner;
}

void EActionReturnToBase::Abort(bool interrupted) {
    EVehicle* vehicle = ArrivalVehicle(mOwner);
    // Only an interruption takes the changes back; when the action ends on its own, the vehicle
    // keeps the state it left in.
    if (!interrupted || !vehicle) return;
    // The same test as in FirstStep, so only vehicles whose lights were put out there get them
    // back. Codes 20 to 24 never lost them.
    if (!ArrivalKeepsBlueLights(ArrivalTypeCode(*vehicle))) vehicle->SetBlueLights(true);
    // Freeplay did not switch the commands off, and its vehicles never reach the change of terrain
    // class, so nothing is left to undo.
    if (ArrivalFreeplay()) return;
    vehicle->SetCommandsEnabled(true);
    // Without the test a vehicle whose class was never changed would be given the marker value as
    // its class.
    if (mRememberedTerrainClass != kNoTerrainClass) vehicle->mTerrainClass = mRememberedTerrainClass;
}

EActionInfo& EActionReturnToBase::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    return info;
}

bool EActionReturnToBase::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mFirstStep);
    archive.Write(mTarget);
    archive.WriteInt(mTargetTerrain);
    archive.WriteInt(mRememberedTerrainClass);
    archive.WriteInt(mRetries);
    return true;
}

bool EActionReturnToBase::SerializeFrom(EArchive& archive) {
    int32_t terrain = kGround;
    // The fields come in the order SerializeTo writes them, and the first failed read gives up the
    // load. The terrain goes through a local so that it can be checked: a value of 7, for example,
    // becomes ground.
    if (!EAction::SerializeFrom(archive) || archive.Read(mFirstStep) <= 0 || archive.Read(mTarget) <= 0 ||
        archive.ReadInt(terrain) <= 0 || archive.ReadInt(mRememberedTerrainClass) <= 0 ||
        archive.ReadInt(mRetries) <= 0)
        return false;
    // Outside data: an unknown terrain is ground.
    mTargetTerrain = terrain >= kGround && terrain <= kAir ? terrain : kGround;
    // FirstStep builds its targets with 1 here, and a loaded one has to look the same whatever the
    // archive held.
    mTarget.w = 1.0f;
    return true;
}

// ---- push methods and the move with a heading ----

EAction* EGenericObject::PushActionBusWait(int32_t mode, EStoppingPoint* stop) {
    return PushActionOf<EActionBusWait>(*this, mode, PushPhysics::kRefuse, static_cast<Actor*>(stop));
}

EAction* EGenericObject::PushActionUnitArrived(int32_t mode) {
    // Pushed without a second argument, the arrival is reported to the mission.
    return PushActionOf<EActionUnitArrived>(*this, mode, PushPhysics::kRefuse, false);
}

EAction* EGenericObject::PushActionUnitArrived(int32_t mode, int32_t silent) {
    // Any value other than 0 suppresses the report.
    return PushActionOf<EActionUnitArrived>(*this, mode, PushPhysics::kRefuse, silent != 0);
}

EAction* EGenericObject::PushActionReturnToBase(int32_t mode) {
    return PushActionWith<EActionReturnToBase>(*this, mode, PushPhysics::kRefuse,
                                               [&](EActionReturnToBase& a) { return a.Init(this); });
}
