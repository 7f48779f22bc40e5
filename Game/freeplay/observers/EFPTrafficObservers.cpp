/*
 * Makes junctions with failed or dark lights places where moving vehicles crash, and waits for the
 * crane work that clears a sunken car or a tree on a car. The two junction observers share
 * ApplyJunctionCrashes, run from Update, and JunctionCollisionAnswer, run from OnMoveCollision.
 * The traffic light one calms down some time after its first crash and ends with a repair, while
 * the blackout one lasts as long as its event runs. The two crane observers act when a lift action
 * finishes. Objects and triggers are kept by id and looked up for each use, which is why a missing
 * one is checked for again and again.
 */
#include "Game/freeplay/observers/EFPTrafficObservers.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPEvent.h"
#include "Game/freeplay/markers/EFPDestructionMarkerKinds.h"
#include "Game/objects/EAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routergrid.h"
#include "Game/scene/scene.h"
#include "Game/shapes/trigger.h"
#include "Game/shapes/virtualobject.h"
#include "Game/state/Game.h"
#include "Game/vehicles/EVehicle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Without a current game a step counts as 0.05, so countdowns still move on.
float TrafficTick() {
    const Game* game = Game::Current();
    return game ? game->GetStepTime() : 0.05f;
}

ETrigger* TrafficTrigger(int32_t id) {
    EScene* scene = GetScene();
    return scene ? static_cast<ETrigger*>(scene->FindTrigger(id)) : nullptr;
}

bool TrafficIs(const char* action, const char* name) {
    return action && std::strcmp(action, name) == 0;
}

// Changes only A to Z; other letters, such as umlauts, keep their case. A null text becomes an
// empty string.
std::u16string TrafficLower(const BLWString& name) {
    std::u16string text = name.GetText() ? name.GetText() : u"";
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return text;
}

// Only the first action counts: a vehicle with a move queued behind another action is not moving.
bool TrafficIsMoving(EGenericObject* vehicle) {
    EAction* first = vehicle->mActions ? vehicle->mActions->GetFirst() : nullptr;
    return first && TrafficIs(first->GetName(), "EActionMove");
}

// Evaluate has to come first, because it brings mInside up to date for vehicles; the search then
// compares pointers.
bool TrafficInside(ETrigger* trigger, const EGenericObject* object) {
    if (!trigger || !object) return false;
    trigger->Evaluate(kActorVehicle);
    return std::find(trigger->mInside.begin(), trigger->mInside.end(), object) != trigger->mInside.end();
}

// The use of an "EActionUse" takes that many seconds.
void TrafficSetUseDuration(EActionInfo* info, float seconds) {
    // Writes through the pointer held in Data2, so the action itself gets the new duration.
    // Nothing happens if the info or the pointer is missing.
    if (float* duration = info ? info->Data2.GetPointerAs<float>() : nullptr) *duration = seconds;
}

EGenericObject* TrafficUseTarget(EActionInfo* info) {
    EScene* scene = GetScene();
    return scene && info ? scene->FindObject(info->Data0.GetInt()) : nullptr;
}

EFreeplay* TrafficFreeplay() {
    return EFreeplay::GetRunning();
}

} // namespace

namespace fptraffic {

// Skips the first eight characters and takes what stands before an underscore at index 8, 9 or 10,
// so a code has two characters at most. In "abcdefghK7_1" the underscore is at index 10 and the
// code is "k7". Names of up to eight characters, or with no underscore in that range, give an
// empty code.
std::u16string GroupCode(const BLWString& lightName) {
    const std::u16string name = TrafficLower(lightName);
    if (name.size() <= 8) return u"";
    for (size_t i = 8; i < std::min<size_t>(11, name.size()); ++i)
        if (name[i] == u'_') return name.substr(8, i - 8);
    return u"";
}

// Returns the number of vehicles blown up. Persons who are run over do not count, so a caller can
// tell a crash between vehicles from an accident with a pedestrian.
int ApplyJunctionCrashes(ETrigger* trigger, int32_t number, bool tagHurtPersons, bool markWrecks) {
    if (!trigger) return 0;
    trigger->Evaluate(kActorVehicle);
    // A copy, because the explosions and kills in the loop may change who is inside the trigger.
    const std::vector<Actor*> inside = trigger->mInside;
    int exploded = 0;
    for (Actor* actor : inside) {
        EVehicle* vehicle = Actor::AsVehicle(actor);
        // A standing vehicle causes no crash, but it can still be the one that is hit.
        if (!vehicle || !TrafficIsMoving(vehicle)) continue;
        ECollisionSet hits;
        ERouteFinder::Get().FindCollisions(vehicle, vehicle->mPosition, vehicle->mRotation, hits, 0, 0.0f);
        for (ECollisionObject* shape : hits) {
            Actor* owner = shape ? shape->GetOwner() : nullptr;
            // The vehicle's own shapes may be among the hits and must not count as a crash with
            // itself.
            if (!owner || owner == vehicle) continue;
            if (EPerson* person = Actor::AsPerson(owner)) {
                person->EnablePhysics();
                // A healthy person is killed with the event number. One who is already hurt only
                // gets the number stored, and only if the caller asks for it.
                if (person->mLifeState <= EPerson::kHealthy)
                    person->Kill(3, false, number);
                else if (tagHurtPersons)
                    person->mSavedInts[0] = number;
                // The first person or vehicle hit settles the matter for this vehicle; hits on
                // other things are passed over.
                break;
            }
            if (Actor::AsVehicle(owner)) {
                // Stored before the explosion, so the number is already in place while Explode
                // runs.
                vehicle->mSavedInts[0] = number;
                vehicle->Explode();
                ++exploded;
                if (markWrecks)
                    if (EFreeplay* freeplay = TrafficFreeplay())
                        freeplay->AddDestructionMarker(new EFPDestructionMarkerDeleteWreck(vehicle, false));
                break;
            }
        }
    }
    return exploded;
}

// Answers 1 only for a vehicle inside the trigger that meets another vehicle or a person who is
// not hurt yet. The trigger is evaluated last, after the cheap checks have sorted out the other
// cases.
int JunctionCollisionAnswer(ETrigger* trigger, EGenericObject* moving, EGenericObject* obstacle) {
    if (!Actor::AsVehicle(moving) || !obstacle) return 0;
    const EPerson* person = Actor::AsPerson(obstacle);
    if (!Actor::AsVehicle(obstacle) && !(person && person->mLifeState <= EPerson::kHealthy)) return 0;
    return TrafficInside(trigger, moving) ? 1 : 0;
}

} // namespace fptraffic

// --- 3: the failed traffic light -----------------------------------------------------------

EFPObserverTrafficLight::EFPObserverTrafficLight(EGenericObject* light, ETrigger* trigger, int32_t number,
                                                 float crashCountdown)
    : EFPObserver(kType, light ? light->GetID() : -1), mTriggerId(trigger ? trigger->GetID() : -1),
      mNumber(number), mCrashCountdown(crashCountdown) {}

// The values follow the base without tags, so a change in this order has to be made in
// SerializeFrom as well.
bool EFPObserverTrafficLight::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mTriggerId);
    archive.Write(mFinished);
    archive.Write(mNumber);
    archive.Write(mCrashed);
    archive.Write(mCrashCountdown);
    return true;
}

// Everything is read into locals first. If the archive turns out to be damaged, the members of
// this class keep their old values.
bool EFPObserverTrafficLight::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    int32_t trigger = -1, number = -1;
    bool finished = false, crashed = false;
    float countdown = 0.0f;
    archive.Read(trigger);
    archive.Read(finished);
    archive.Read(number);
    archive.Read(crashed);
    archive.Read(countdown);
    if (archive.IsDamaged()) return false;
    mTriggerId = trigger;
    mFinished = finished;
    mNumber = number;
    mCrashed = crashed;
    mCrashCountdown = countdown;
    return true;
}

// Ends after the repair, or when the light or its trigger can no longer be found.
int EFPObserverTrafficLight::Update() {
    if (mFinished || !GetWatchedObject()) return 1;
    ETrigger* trigger = TrafficTrigger(mTriggerId);
    if (!trigger) return 1;
    if (mCrashed) {
        // Once the first crash is long enough ago the junction is calm again.
        if (mCrashCountdown <= 0.0f) return 0;
        // The countdown starts to run only after the first crash. With a value of 10 and a step of
        // 0.05, crashes go on for about 200 more updates.
        mCrashCountdown -= TrafficTick();
    }
    // Both options are off: persons already hurt are not tagged and wrecks get no marker. mCrashed
    // is set only when a vehicle explodes, not when a person is run over.
    if (fptraffic::ApplyJunctionCrashes(trigger, mNumber, false, false) > 0) mCrashed = true;
    return 0;
}

// Two things count as the repair target: the controller, whose name is "trafficobj_" plus the
// light's group code, and any object of the same traffic group. The group -1 means none and never
// matches.
bool EFPObserverTrafficLight::IsRepairTarget(const EGenericObject* object) const {
    const EGenericObject* light = GetWatchedObject();
    if (!object || !light) return false;
    if (TrafficLower(object->GetName()) == u"trafficobj_" + fptraffic::GroupCode(light->GetName()))
        return true;
    return light->mTrafficGroup != -1 && object->mTrafficGroup == light->mTrafficGroup;
}

// The duration has to be set here, at the start of the use; the repair itself follows in
// OnObjectUsed.
int EFPObserverTrafficLight::OnActionStarting(const char* action, EActionInfo* info) {
    if (TrafficIs(action, "EActionUse") && IsRepairTarget(TrafficUseTarget(info)))
        TrafficSetUseDuration(info, 10.0f);
    return 0;
}

// The same condition as in Update, so collisions stop being answered at the moment when crashes
// end.
int EFPObserverTrafficLight::OnMoveCollision(EGenericObject* moving, EGenericObject* obstacle, int /*info*/) {
    if (mCrashed && mCrashCountdown <= 0.0f) return 0;
    return fptraffic::JunctionCollisionAnswer(TrafficTrigger(mTriggerId), moving, obstacle);
}

// Undoes the failure step by step: the trigger, the lights of the group, the flag on the
// controllers, and last the event. IsRepairTarget is false without a light, so the light exists
// from here on.
void EFPObserverTrafficLight::OnObjectUsed(EGenericObject* /*user*/, EGenericObject* object) {
    if (mFinished || !IsRepairTarget(object)) return;
    EGenericObject* light = GetWatchedObject();
    if (ETrigger* trigger = TrafficTrigger(mTriggerId)) {
        trigger->mActive = false;
        trigger->mReserved = false; // the failure mark
    }
    if (light) light->SetTrafficGroupFailed(false);
    if (EScene* scene = GetScene()) {
        const std::u16string controller = u"trafficobj_" + fptraffic::GroupCode(light->GetName());
        // Goes through all actors, because more than one object can bear the controller's name.
        for (auto* n = scene->mActors.First(); n; n = scene->mActors.Next(n))
            if (EGenericObject* other = n->GetValue()->AsGameObject())
                if (TrafficLower(other->GetName()) == controller) other->RemoveFlags(4);
    }
    // Set before the event is finished, so a further use of the controller returns at once.
    mFinished = true;
    if (EFreeplay* freeplay = TrafficFreeplay())
        if (EFPEvent* event = freeplay->GetEventMember(EFPEventSlot::EFPEventTrafficLightFailure))
            event->Finish(true, true);
}

// --- 37: the blacked-out junction ----------------------------------------------------------

EFPObserverBlackout::EFPObserverBlackout(EGenericObject* light, ETrigger* trigger, int32_t number)
    : EFPObserver(kType, light ? light->GetID() : -1), mTriggerId(trigger ? trigger->GetID() : -1),
      mNumber(number) {}

bool EFPObserverBlackout::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mTriggerId);
    archive.Write(mFinished);
    archive.Write(mNumber);
    return true;
}

// Reads trigger, finished flag and number in the order of SerializeTo and takes them over only
// from an undamaged archive.
bool EFPObserverBlackout::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    int32_t trigger = -1, number = -1;
    bool finished = false;
    archive.Read(trigger);
    archive.Read(finished);
    archive.Read(number);
    if (archive.IsDamaged()) return false;
    mTriggerId = trigger;
    mFinished = finished;
    mNumber = number;
    return true;
}

int EFPObserverBlackout::Update() {
    EFreeplay* freeplay = TrafficFreeplay();
    // The blackout and the traffic chaos both switch lights out: the running event of the
    // observer's number keeps it, else the blackout does.
    EFPEvent* event = freeplay ? freeplay->FindEvent(mNumber) : nullptr;
    if (!event && freeplay) event = freeplay->GetEventMember(EFPEventSlot::EFPBlackout);
    // The flag is kept once set, so an event that starts again later does not revive this
    // observer.
    if (mFinished || !event || !event->IsRunning()) {
        mFinished = true;
        return 1;
    }
    ETrigger* trigger = TrafficTrigger(mTriggerId);
    if (!GetWatchedObject() || !trigger) return 1;
    // Unlike at a failed light, hurt persons are tagged and wrecks are marked for deletion, and
    // there is no countdown: crashes go on until the event ends.
    fptraffic::ApplyJunctionCrashes(trigger, mNumber, true, true);
    return 0;
}

int EFPObserverBlackout::OnMoveCollision(EGenericObject* moving, EGenericObject* obstacle, int /*info*/) {
    return fptraffic::JunctionCollisionAnswer(TrafficTrigger(mTriggerId), moving, obstacle);
}

// --- 40: the sunken accident car -------------------------------------------------------------

EFPObserverCarAccident::EFPObserverCarAccident(int32_t eventValue, int32_t carId, int32_t roadBlockId)
    : EFPObserver(kType, carId), mEventValue(eventValue), mCarId(carId), mRoadBlockId(roadBlockId) {}

bool EFPObserverCarAccident::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mEventValue);
    archive.Write(mCarId);
    archive.Write(mRoadBlockId);
    archive.Write(mFinished);
    return true;
}

// The road block is saved by id as well, so the block must still be found in the scene when the
// crane has done its work.
bool EFPObserverCarAccident::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    int32_t value = -1, car = -1, block = -1;
    bool finished = false;
    archive.Read(value);
    archive.Read(car);
    archive.Read(block);
    archive.Read(finished);
    if (archive.IsDamaged()) return false;
    mEventValue = value;
    mCarId = car;
    mRoadBlockId = block;
    mFinished = finished;
    return true;
}

// The lifted object need not be the car itself; it only has to be close to it. The road stays
// blocked if the lifted object, the car or the road block cannot be found.
int EFPObserverCarAccident::OnActionFinished(const char* action, EActionInfo* info) {
    if (!TrafficIs(action, "EActionLiftWithCrane") || !info) return 0;
    EVehicle* crane = Actor::AsVehicle(info->Owner);
    if (!crane || crane->GetVehicleType() != 1) return 0;
    EScene* scene = GetScene();
    if (!scene) return 0;
    EGenericObject* lifted = scene->FindObject(info->Data0.GetInt());
    EGenericObject* car = scene->FindObject(mCarId);
    auto* block = static_cast<EVirtualObject*>(scene->FindVirtualObject(mRoadBlockId));
    if (!lifted || !car || !block) return 0;
    const float dx = lifted->mPosition.x - car->mPosition.x;
    const float dy = lifted->mPosition.y - car->mPosition.y;
    // Height is left out, so a car hanging high on the crane still counts. Offsets of 90 and 120
    // give 150 and pass; 120 and 160 give exactly 200 and do not.
    if (std::sqrt(dx * dx + dy * dy) >= 200.0f) return 0;
    car->StopParticleEffect();
    // The terrain type has to change before the route finder updates the areas of the block, or it
    // would go on with the old type.
    block->SetTerrainType("Freely accessible");
    ERouteFinder::Get().UpdateObjectAreas(block);
    mFinished = true;
    return 0;
}

// --- 30: the tree on a car ---------------------------------------------------------------

namespace {
// Together 2192. Update and OnActionFinished both add this set to the car, so it ends up the same
// whether the tree was lifted or has vanished.
constexpr uint32_t kTreeCarFlags = 2048 | 128 | 16;
}

// The tree is the watched object of the base; the car is known only through mVehicleId.
EFPObserverTumbledTree::EFPObserverTumbledTree(EGenericObject* vehicle, EGenericObject* tree)
    : EFPObserver(kType, tree ? tree->GetID() : -1), mVehicleId(vehicle ? vehicle->GetID() : -1),
      mTreeId(tree ? tree->GetID() : -1) {}

bool EFPObserverTumbledTree::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mVehicleId);
    archive.Write(mTreeId);
    archive.Write(mLifted);
    archive.Write(mFreed);
    return true;
}

// Both flags are restored along with the ids, so a car that was already freed stays open to the
// command checked in MayRunCommand.
bool EFPObserverTumbledTree::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    int32_t vehicle = -1, tree = -1;
    bool lifted = false, freed = false;
    archive.Read(vehicle);
    archive.Read(tree);
    archive.Read(lifted);
    archive.Read(freed);
    if (archive.IsDamaged()) return false;
    mVehicleId = vehicle;
    mTreeId = tree;
    mLifted = lifted;
    mFreed = freed;
    return true;
}

int EFPObserverTumbledTree::Update() {
    if (mLifted) return 1;
    EScene* scene = GetScene();
    if (!scene) return 1;
    // As long as the tree exists, the car stays blocked. If it disappears without a crane lift,
    // the car is freed here and the watch ends.
    if (scene->FindObject(mTreeId)) return 0;
    if (EGenericObject* vehicle = scene->FindObject(mVehicleId)) vehicle->AddFlags(kTreeCarFlags);
    return 1;
}

int EFPObserverTumbledTree::OnActionFinished(const char* action, EActionInfo* info) {
    if (!TrafficIs(action, "EActionLiftWithCrane") || !info || info->Data0.GetInt() != mTreeId) return 0;
    if (EScene* scene = GetScene())
        if (EGenericObject* vehicle = scene->FindObject(mVehicleId)) {
            vehicle->AddFlags(kTreeCarFlags);
            mFreed = true;
        }
    // Set even if the car is gone, because the tree is dealt with either way and the next Update
    // can return 1.
    mLifted = true;
    return 0;
}

// Refuses just one thing: "Extinguish" on the car under the tree, and that only until the tree is
// lifted. Other commands and other targets are allowed.
bool EFPObserverTumbledTree::MayRunCommand(const char* command, EGenericObject* /*unit*/,
                                           EGenericObject* target) {
    if (mLifted || mFreed) return true;
    return !(TrafficIs(command, "Extinguish") && target && target->GetID() == mVehicleId);
}

namespace fpobservers {

// Each kType is also what the class hands to EFPObserver, so the number of an observer and its
// factory cannot drift apart.
void RegisterTrafficObservers() {
    SetFactory(EFPObserverTrafficLight::kType, &fpobservers::MakeObserver<EFPObserverTrafficLight>);
    SetFactory(EFPObserverBlackout::kType, &fpobservers::MakeObserver<EFPObserverBlackout>);
    SetFactory(EFPObserverCarAccident::kType, &fpobservers::MakeObserver<EFPObserverCarAccident>);
    SetFactory(EFPObserverTumbledTree::kType, &fpobservers::MakeObserver<EFPObserverTumbledTree>);
}

} // namespace fpobservers
