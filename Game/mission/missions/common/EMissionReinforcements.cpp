/*
 * Answers vehicle losses with replacements and steers vehicles entering, leaving or pausing on the
 * map. Reported losses raise a counter per request; once it reaches its threshold, a hint plays
 * and a hidden vehicle waiting in the scene is called in. The calls by type, identifier and name
 * all end in BringInVehicle, which alone decides whether the vehicle may come and queues its
 * actions. Requests live in one list, and an unknown key changes nothing.
 */
#include "Game/mission/EMission.h"

#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/geometry.h"

std::vector<EReinforcementRequest> EMission::MakeDefaultReinforcements() {
    // Vehicle type codes whose losses a mission may answer with replacements.
    static constexpr int32_t kKeys[] = {0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11, 12,  13,
                                        14,  15,  16,  17,  18,  19,  20,  21,  22,  23,  24,  30, 100, 101,
                                        102, 200, 201, 202, 203, 300, 301, 302, 303, 400, 410, 411};
    std::vector<EReinforcementRequest> requests;
    requests.reserve(std::size(kKeys));
    // Each request starts out replacing a type with the same type and gets no hint, and without a
    // hint it brings nothing in. Key 0 has a request too, but NotifyReinforcement passes it over.
    for (int32_t key : kKeys) {
        EReinforcementRequest request;
        request.mKey = key;
        request.mVehicleType = key;
        request.mThreshold = 0;
        requests.push_back(request);
    }
    return requests;
}

// --- Requests ----------------------------------------------------------------------------

EReinforcementRequest* EMission::FindReinforcement(int32_t key) {
    // The pointer leads into the list itself, so it holds only until the list is rebuilt or grows.
    for (EReinforcementRequest& r : mReinforcements)
        if (r.mKey == key) return &r;
    return nullptr;
}

void EMission::NotifyReinforcement(int32_t key) {
    EReinforcementRequest* r = FindReinforcement(key);
    if (!r || key == 0) return;
    // Counted before the checks, so losses add up even while the request has no hint, is switched
    // off or has been answered.
    ++r->mCounter;
    // A threshold of -1 switches the request off. With 3, the first two losses return here and the
    // third goes on; 0 and 1 both answer the first loss.
    if (r->mThreshold == -1 || r->mThreshold > r->mCounter || r->mDone || r->mHintId.IsEmpty()) return;
    // Marked before the voice and the vehicle, so a further loss reported meanwhile cannot answer
    // the same request twice. Resetting the counter does not clear the mark.
    r->mDone = true;
    PlayHintVoice(r->mHintId.GetText());
    BringInVehicleOfType(r->mVehicleType);
    r->mCounter = 0;
}

void EMission::SetReinforcementHint(int32_t key, const BLWString& hintId) {
    if (EReinforcementRequest* r = FindReinforcement(key)) r->mHintId = hintId;
}

void EMission::SetReinforcementThreshold(int32_t key, int32_t threshold) {
    if (EReinforcementRequest* r = FindReinforcement(key)) r->mThreshold = threshold;
}

// The key stays the type that was lost, so a loss of type 3 can be made to bring in a vehicle of
// type 10.
void EMission::SetReinforcementVehicle(int32_t key, int32_t vehicleType) {
    if (EReinforcementRequest* r = FindReinforcement(key)) r->mVehicleType = vehicleType;
}

int32_t EMission::GetReinforcementCounter(int32_t key) {
    const EReinforcementRequest* r = FindReinforcement(key);
    // An unknown key answers 0, just like a request without losses.
    return r ? r->mCounter : 0;
}

BLWString EMission::GetReinforcementHint(int32_t key) {
    const EReinforcementRequest* r = FindReinforcement(key);
    return r ? r->mHintId : BLWString();
}

void EMission::ResetReinforcementCounter(int32_t key) {
    if (EReinforcementRequest* r = FindReinforcement(key)) r->mCounter = 0;
}

// --- Vehicles entering -------------------------------------------------------------------

namespace {

// Null counts as not waiting, which lets the callers below pass on a failed lookup unchecked.
bool IsWaiting(const EVehicle* vehicle) {
    return vehicle && vehicle->mWaitForMission && vehicle->mHidden;
}

// The first waiting, hidden vehicle of the type in the scene's vehicle map.
EVehicle* FindWaitingVehicle(int32_t vehicleType) {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* vehicle = static_cast<EVehicle*>(n->value);
        if (IsWaiting(vehicle) && vehicle->GetVehicleType() == vehicleType) return vehicle;
    }
    return nullptr;
}

} // namespace

void EMission::BringInVehicle(EVehicle* vehicle) {
    if (!IsWaiting(vehicle)) return;
    // Read while the vehicle still stands at its place on the map, because this heading is the one
    // it must have on arrival.
    const float heading = HeadingFromMatrix(vehicle->mRotation);
    // Called in, it waits no longer: a second call before it shows itself leaves it on its way.
    vehicle->mWaitForMission = false;
    vehicle->mBroughtIn = true;
    // Old actions go first, since the ones below are appended and run in this order: wait, show,
    // travel, report the arrival.
    vehicle->ClearActions();
    vehicle->PushActionWait(kPushAppend, vehicle->mArrivalDelay);
    // It shows itself where it collides with nothing and drives (a helicopter flies,
    // without landing) to its destination, arriving at the heading it stands at.
    vehicle->PushActionShowIfNotColliding(kPushAppend);
    const VisVector_cl& destination = vehicle->GetDestination();
    // The heading is in radians, and 6.2831855 is a full turn: 1.5707964 becomes 90 degrees. The
    // drive takes the radians as they are.
    if (vehicle->IsHelicopter())
        // The flight takes its landing heading in degrees.
        vehicle->PushActionFlyTo(kPushAppend, destination.x, destination.y, destination.z, false,
                                 heading * 360.0f / 6.2831855f);
    else
        vehicle->PushMoveTo(destination, heading);
    vehicle->PushActionUnitArrived(kPushAppend);
    // The hook runs as soon as the actions are queued, long before the arrival that the last of
    // them reports.
    OnVehicleBroughtIn(vehicle);
}

void EMission::BringInVehicleOfType(int32_t vehicleType) {
    BringInVehicle(FindWaitingVehicle(vehicleType));
}

void EMission::BringInVehicleById(int32_t id) {
    EScene* scene = GetScene();
    BringInVehicle(scene ? static_cast<EVehicle*>(scene->FindVehicle(id)) : nullptr);
}

void EMission::BringInVehicleByName(const char* name) {
    EScene* scene = GetScene();
    BringInVehicle(scene && name ? static_cast<EVehicle*>(scene->FindVehicleByName(name)) : nullptr);
}

bool EMission::IsVehicleOfTypeWaiting(int32_t vehicleType) {
    return FindWaitingVehicle(vehicleType) != nullptr;
}

void EMission::SendLoadedVehiclesHome(int mode) {
    // Noted before any check, so a request with an unknown mode or without a scene is recorded
    // too.
    mSentHomeRequests.push_back(mode);
    EScene* scene = GetScene();
    if (!scene || (mode != 0 && mode != 1)) return;
    // Returning home changes nothing in the map, but the vehicles are collected first so
    // that a hook run meanwhile cannot pull a node away.
    std::vector<EVehicle*> home;
    for (auto* n = scene->mVehicles.First(); n; n = scene->mVehicles.Next(n)) {
        auto* vehicle = static_cast<EVehicle*>(n->value);
        if (!vehicle || vehicle->mHidden || vehicle->GetTransportCount() == 0 ||
            vehicle->GetVehicleType() < 0)
            continue;
        const int32_t t = vehicle->GetVehicleType();
        // Mode 0 takes types 20, 22 and 24 with anyone aboard. Mode 1 takes types 300, 15, 17 and
        // 14, and only with at least one gangster among those transported.
        if (mode == 0) {
            if (t == 20 || t == 22 || t == 24) home.push_back(vehicle);
            continue;
        }
        if (t != 300 && t != 15 && t != 17 && t != 14) continue;
        for (int32_t id : vehicle->mTransports) {
            auto* person = static_cast<EPerson*>(scene->FindPerson(id));
            if (person && person->GetRoleType() == EPerson::kRoleGangster) {
                home.push_back(vehicle);
                // One gangster is enough; going on would list the vehicle once for each of them
                // and send it home repeatedly.
                break;
            }
        }
    }
    for (EVehicle* vehicle : home) vehicle->ReturnToBase();
}

void EMission::HandleTruckWait(const char* /*triggerName*/, EGenericObject* object) {
    if (!object || object->GetType() != kActorVehicle || !static_cast<EVehicle*>(object)->IsCivilVehicle())
        return;
    const float now = GameState::GetAppTime();
    // With a waiting time of 10 and a stamp of 100, a report at 105 brings no wait but moves the
    // stamp to 105. A report at 112 brings none either, and one at 123 does, being later than 112
    // + 10.
    for (EWaitingStamp& stamp : mWaitingStamps) {
        if (stamp.mObjectId != object->mID) continue;
        // Again only after more than the waiting time outside the area.
        if (now > stamp.mTime + mWaitingTime) object->PushActionWait(kPushRunFirst, mWaitingTime);
        // Renewed on every report, so a vehicle that keeps being reported is not stopped again and
        // again.
        stamp.mTime = now;
        return;
    }
    // A vehicle seen for the first time has no stamp and waits at once.
    mWaitingStamps.push_back({object->mID, now});
    object->PushActionWait(kPushRunFirst, mWaitingTime);
}
