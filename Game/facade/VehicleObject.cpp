// The vehicle handle: type groups, damage, seats, the linked person, doors, the kind
// controllers' states and the points near the vehicle.

#include "Game/facade/VehicleObject.h"

#include "Game/actions/units/EActionFlyTo.h"
#include "Game/effects/EFireObject.h"
#include "Game/facade/FireObjectRef.h"
#include "Game/facade/PersonObject.h"
#include "Game/facade/PersonObjectList.h"
#include "Game/facade/VehicleObjectList.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/waitingpoint.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKind.h"
#include "Game/vehicles/kinds/EVehicleKindCivilCars.h"
#include "Game/vehicles/kinds/EVehicleKindCrane.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "Game/vehicles/kinds/EVehicleKindSupport.h"
#include "Game/vehicles/kinds/EVehicleKindTransEvac.h"
#include "Game/vehicles/kinds/EVehicleKindTransporter.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "Game/world/bridgeinstallpoint.h"
#include "platform/os/text.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

// Gives null both for a null actor and for an actor of another type, so callers need to test only
// one pointer. The static cast is reached only after the type has matched.
EVehicle* VehicleOfActor(Actor* actor) {
    return actor && actor->GetType() == kActorVehicle ? static_cast<EVehicle*>(actor) : nullptr;
}

// The kind controllers the handle asks, by type code; a vehicle whose code has no row
// here answers the neutral value.
//   1 crane: supports out, the hooked load, the standing place and the drop test.
//   2 bridge layer: its bridge laid or being laid (the pontoon flag).
//   5 decontamination: cleaning.
//   6 turntable ladder, 7 light mast, 8/10/11/30 water cannons, 28 getaway car.
//   12 motor boat, 100 wheel loader: their set-up flags; the loader's bucket and reach.
//   13 boat transporter, 101 loader transporter: loaded.
//   16, 22, 102, 301 helicopters: the rope load through the base's HasRopeLoad.
//   200 hose truck, 400 evacuation transporter.
template <class Kind>
Kind* VehicleObjectKind(EVehicle* v, int code) {
    // The type code is compared first and the controller's class second. A vehicle with the right
    // code but no controller, or one of another class, therefore gives null too, and callers need
    // no separate test of GetKind.
    return v && v->GetVehicleType() == code ? dynamic_cast<Kind*>(v->GetKind()) : nullptr;
}
EVehicleKindBKF* VehicleObjectCrane(EVehicle* v) {
    return VehicleObjectKind<EVehicleKindBKF>(v, 1);
}
EVehicleKindRL* VehicleObjectLoader(EVehicle* v) {
    return VehicleObjectKind<EVehicleKindRL>(v, 100);
}
EVehicleKindDLK* VehicleObjectLadder(EVehicle* v) {
    return v && v->GetVehicleType() == 6 ? dynamic_cast<EVehicleKindDLK*>(v->GetKind()) : nullptr;
}
// Several type codes share this controller class, so IsCannonCode decides here instead of a
// comparison with one number.
EVehicleKindCannon* VehicleObjectCannon(EVehicle* v) {
    return v && EVehicleKindCannon::IsCannonCode(v->GetVehicleType())
               ? dynamic_cast<EVehicleKindCannon*>(v->GetKind())
               : nullptr;
}
EVehicleKindGetawayCar* VehicleObjectGetawayCar(EVehicle* v) {
    return v && v->GetVehicleType() == EVehicleKindGetawayCar::kTypeCode
               ? dynamic_cast<EVehicleKindGetawayCar*>(v->GetKind())
               : nullptr;
}
EVehicleKindRW* VehicleObjectLightMast(EVehicle* v) {
    return v && v->GetVehicleType() == 7 ? dynamic_cast<EVehicleKindRW*>(v->GetKind()) : nullptr;
}
EVehicleKindGTF* VehicleObjectHoseTruck(EVehicle* v) {
    return v && v->GetVehicleType() == 200 ? dynamic_cast<EVehicleKindGTF*>(v->GetKind()) : nullptr;
}
// Code 301 counts only when the caller asks for it with withTv. The on-ground test does so; the
// light, rope-load and landing queries leave it out.
bool VehicleObjectIsHelicopterCode(int code, bool withTv) {
    return code == 16 || code == 22 || code == 102 || (withTv && code == 301);
}

// Both ends of the range belong to the group, and extra adds one code outside it. With 5, 13 and
// 200, the codes 5, 13 and 200 pass while 14 fails.
bool VehicleObjectInGroup(int code, int first, int last, int extra) {
    return (code >= first && code <= last) || code == extra;
}

// Turns a vehicle's place ids into person handles. An id of 0 marks an empty place, and the result
// is packed without gaps: places 0, 41, 0, 57 give a list of two, with 41 in slot 0 and 57 in slot
// 1.
PersonObjectList VehicleObjectPlaces(const std::vector<int32_t>& places) {
    PersonObjectList list;
    int occupied = 0;
    // The occupied places are counted first because the list is sized once, before its slots are
    // filled.
    for (int32_t id : places)
        if (id != 0) ++occupied;
    if (occupied == 0) return list;
    list.SetSize(occupied);
    EScene* scene = GetScene();
    int slot = 0;
    for (int32_t id : places) {
        if (id == 0) continue;
        Actor* person = scene ? scene->FindPerson(id) : nullptr;
        // An id the scene cannot find still takes its slot, with an empty handle. The list's size
        // therefore equals the number of occupied places, and users must test each handle.
        list.Set(slot++, person ? new PersonObject(EActorRef(person)) : new PersonObject());
    }
    return list;
}

// Straight-line distance in all three axes, so a difference in height counts as well: offsets of
// 3, 4 and 0 give 5.
float VehicleObjectDistance(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The waiting points of the scene grid's query: the nearest enabled one of the kind that
// reaches the point (catchment radius), or with nearVehicle the first whose radius
// reaches it.
EWaitingPoint* VehicleObjectPickWaitingPoint(int kind, const VisVector_cl& point, bool first) {
    EScene* scene = GetScene();
    if (!scene) return nullptr;
    // Reads the results the grid holds from its latest query. The caller must run that query
    // immediately before, as another one in between would change the candidates.
    ESceneGrid& grid = scene->GetGrid();
    EWaitingPoint* best = nullptr;
    float bestDistance = 0.0f;
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        Actor* a = grid.GetResult(i);
        if (!a || a->GetType() != kActorWaitingPoint) continue;
        auto* w = static_cast<EWaitingPoint*>(a);
        if (!w->mEnabled || w->mKind != kind) continue;
        const float d = VehicleObjectDistance(w->mCenter, point);
        // The two modes use different radii: mRadius when the first match is wanted,
        // mCatchmentRadius when the nearest is. A point exactly on the radius is still accepted,
        // because only a greater distance is rejected.
        if (d > (first ? w->mRadius : w->mCatchmentRadius)) continue;
        if (first) return w;
        // The comparison is strict, so of two points equally far away the one met first in the
        // grid's results stays.
        if (!best || d < bestDistance) best = w, bestDistance = d;
    }
    return best;
}

// Goes from the centre along the point's direction by a fraction of its radius; fraction 0 is the
// centre itself. With centre (100, 0, 0), direction (1, 0, 0), radius 200 and fraction 0.5 the
// spot is (200, 0, 0).
VisVector_cl VehicleObjectWaitingSpot(EWaitingPoint* w, float fraction) {
    const VisVector_cl& at = w->mCenter;
    const float reach = w->mRadius * fraction;
    return VisVector_cl(at.x + w->mDirection.x * reach, at.y + w->mDirection.y * reach,
                        at.z + w->mDirection.z * reach);
}

} // namespace

// The base part is copied in either case, but the vehicle pointer is taken only from a valid
// handle over a vehicle. Otherwise it is null, which keeps this handle invalid.
VehicleObject::VehicleObject(const GameObject& other) : GameObject(other) {
    mVehicle = other.IsValid() ? VehicleOfActor(other.mObject) : nullptr;
}

VehicleObject::VehicleObject(const EActorRef& other) {
    mID = other.mID;
    mActor = other.mActor;
    mSerial = other.mSerial;
    // An actor of another kind is never read as a game object: the handle stays invalid.
    Actor* actor = other.mActor;
    mObject = actor && IsGameObjectType(actor->GetType()) ? static_cast<EGenericObject*>(actor) : nullptr;
    // Narrower than the line above: an actor of another game-object type gets an mObject but a
    // null mVehicle, and IsValid then answers false.
    mVehicle = VehicleOfActor(other.mActor);
}

// The cast makes no type test. IsValid compares the actor type later, so a handle made over
// another kind of object answers as invalid.
VehicleObject::VehicleObject(EGenericObject* object) : GameObject(object) {
    mVehicle = static_cast<EVehicle*>(object);
}

// The order matters: GetType reads through mVehicle, so it comes after the base handle has proved
// valid and the pointer is known not to be null. Most methods below rest on this test and give a
// neutral value when it fails.
bool VehicleObject::IsValid() const {
    return GameObject::IsValid() && mVehicle && mVehicle->GetType() == kActorVehicle;
}

// Changes only the vehicle pointer. The id, the actor and mObject of the base keep their values,
// so validity still depends on what the handle referred to before. An actor of another type sets
// the pointer to null and makes the handle invalid.
void VehicleObject::AttachVehicle(Actor* actor) {
    mVehicle = VehicleOfActor(actor);
}

// ---- type, state and damage ----

int VehicleObject::GetVehicleType() const {
    // An invalid handle gives 0, a code that lies in none of the department groups tested below.
    return IsValid() ? mVehicle->GetVehicleType() : 0;
}
void VehicleObject::SetVehicleType(int code) {
    if (IsValid()) mVehicle->SetVehicleType(code);
}
// An invalid handle counts as civil, while the department tests below answer false for it. A
// script that needs a real civil vehicle must also ask IsValid.
bool VehicleObject::IsCivilVehicle() const {
    return !IsValid() || mVehicle->IsCivilVehicle();
}
// Codes 5 to 13 and the hose truck's 200.
bool VehicleObject::IsFireDepartmentVehicle() const {
    return IsValid() && VehicleObjectInGroup(mVehicle->GetVehicleType(), 5, 13, 200);
}
// Codes 20 to 24 and 400, so helicopter code 22 and the evacuation transporter both belong here.
bool VehicleObject::IsAmbulanceVehicle() const {
    return IsValid() && VehicleObjectInGroup(mVehicle->GetVehicleType(), 20, 24, 400);
}
// This group consists of two ranges, 1 to 4 and 100 to 102, which the helper with its single extra
// code cannot express. Helicopter code 102 falls into it.
bool VehicleObject::IsTechnicalReliefVehicle() const {
    const int code = GetVehicleType();
    return IsValid() && ((code >= 1 && code <= 4) || (code >= 100 && code <= 102));
}
// Codes 14 to 19 and 300. Helicopter code 16 is inside the group, while 301 is not.
bool VehicleObject::IsPoliceVehicle() const {
    return IsValid() && VehicleObjectInGroup(mVehicle->GetVehicleType(), 14, 19, 300);
}
float VehicleObject::GetHealth() const {
    return IsValid() ? mVehicle->mHealth : 0.0f;
}
// Stores the value as given: it is not limited to mMaxHealth, and the vehicle's ChangeHealth is
// not called.
void VehicleObject::SetHealth(float value) {
    if (IsValid()) mVehicle->mHealth = value;
}
float VehicleObject::GetMaxHealth() const {
    return IsValid() ? mVehicle->mMaxHealth : 0.0f;
}
// Leaves the current health alone, so lowering the maximum can leave mHealth above it until the
// script sets that too.
void VehicleObject::SetMaxHealth(float value) {
    if (IsValid()) mVehicle->mMaxHealth = value;
}
// The result is 0 in every case and says nothing about the new health; GetHealth has to be asked
// for that.
int VehicleObject::ChangeHealth(float amount) {
    if (IsValid()) mVehicle->ChangeHealth(amount, 0);
    return 0;
}
bool VehicleObject::IsDefective() const {
    return IsValid() && mVehicle->mDefective;
}
// Scripts pass a number here, and every value other than 0 means on.
void VehicleObject::SetDefective(int on) {
    if (IsValid()) mVehicle->SetDefective(on != 0);
}
bool VehicleObject::IsWreck() const {
    return IsValid() && mVehicle->mWreck;
}
void VehicleObject::MakeWreck() {
    if (IsValid()) mVehicle->MakeWreck();
}
int VehicleObject::SetRepairDuration(float seconds) {
    // Durations below 0.01 are raised to 0.01, so this setter never stores zero or a negative
    // time: 0 and -5 both become 0.01, while 2.5 stays as it is.
    if (IsValid()) mVehicle->mRepairDuration = seconds < 0.01f ? 0.01f : seconds;
    return 0;
}
bool VehicleObject::AreLightsOff() const {
    return IsValid() && mVehicle->AreLightsOff();
}
int VehicleObject::SetLightsOff(bool off) {
    if (IsValid()) mVehicle->SetLightsOff(off);
    return 0;
}
int VehicleObject::GetSoundFlag() const {
    return IsValid() ? mVehicle->mSoundFlag : 0;
}
const char* VehicleObject::GetStandardPathName() {
    if (!IsValid()) return nullptr;
    // The narrow text is kept in the handle because the converted string is a temporary. The
    // returned pointer stays good only until the next call on this handle or the handle's end, so
    // a caller that needs the path longer must copy it.
    mPathText = mVehicle->mStandardPath.ToNarrow().GetText();
    return mPathText.c_str();
}
// A null file name is stored as an empty name, so it replaces the earlier siren file instead of
// leaving it in place.
void VehicleObject::SetSirenSound(const char* file) {
    if (IsValid()) mVehicle->mSirenFile = BLString(file ? file : "").ToWide();
}

// ---- seats, transport places and attached objects ----

int VehicleObject::GetPassengerCount() const {
    return IsValid() ? mVehicle->GetPassengerCount() : 0;
}
int VehicleObject::GetFreePassengerCount() const {
    return IsValid() ? mVehicle->GetFreePassengerCount() : 0;
}
int VehicleObject::SetPassengerCapacity(int count, bool clear) {
    if (IsValid()) mVehicle->SetPassengerCapacity(count, clear);
    return 0;
}
// Both handles must be valid before the vehicle is asked. False can therefore mean a bad handle as
// well as the vehicle's own refusal.
bool VehicleObject::AddPassenger(const PersonObject& person) {
    return IsValid() && person.IsValid() && mVehicle->AddPassenger(person.mPerson);
}
bool VehicleObject::RemovePassenger(const PersonObject& person) {
    return IsValid() && person.IsValid() && mVehicle->RemovePassenger(person.mPerson);
}
PersonObjectList VehicleObject::GetPassengers() const {
    return IsValid() ? VehicleObjectPlaces(mVehicle->mPassengers) : PersonObjectList();
}
int VehicleObject::GetTransportCount() const {
    return IsValid() ? mVehicle->GetTransportCount() : 0;
}
int VehicleObject::GetFreeTransportCount() const {
    return IsValid() ? mVehicle->GetFreeTransportCount() : 0;
}
void VehicleObject::SetTransportCapacity(int count, bool clear) {
    if (IsValid()) mVehicle->SetTransportCapacity(count, clear);
}
// Accepts a handle to any game object, not only to a person.
bool VehicleObject::AddTransport(const GameObject& object) {
    return IsValid() && object.IsValid() && mVehicle->AddTransport(object.mObject);
}
bool VehicleObject::RemoveTransport(const GameObject& object) {
    return IsValid() && object.IsValid() && mVehicle->RemoveTransport(object.mObject);
}
// The ids are looked up among the scene's persons, so a transported id that is not found there
// shows up as an empty handle in the list.
PersonObjectList VehicleObject::GetTransported() const {
    return IsValid() ? VehicleObjectPlaces(mVehicle->mTransports) : PersonObjectList();
}
// One passenger with the Repair command is enough. Empty places and ids the scene no longer finds
// are passed over, and the transport places are not looked at.
bool VehicleObject::HasRepairCrew() const {
    if (!IsValid() || mVehicle->GetPassengerCount() == 0) return false;
    EScene* scene = GetScene();
    for (int32_t id : mVehicle->mPassengers) {
        Actor* a = id != 0 && scene ? scene->FindPerson(id) : nullptr;
        if (a && static_cast<EPerson*>(a)->HasCommand("Repair")) return true;
    }
    return false;
}
// A vehicle cannot be attached to itself; that case answers false just as an invalid handle does.
bool VehicleObject::AttachObject(const GameObject& object) {
    if (!IsValid() || !object.IsValid() || object.mObject == mVehicle) return false;
    mVehicle->AttachObject(object.mObject);
    return true;
}
bool VehicleObject::DetachObject(const GameObject& object) {
    if (!IsValid() || !object.IsValid()) return false;
    const auto& ids = mVehicle->mAttachedIds;
    // Detaching goes ahead only when the id is in this vehicle's attached list, so false means
    // that nothing was changed.
    if (std::find(ids.begin(), ids.end(), object.mObject->mID) == ids.end()) return false;
    mVehicle->DetachObject(object.mObject);
    return true;
}

// ---- linked person ----

bool VehicleObject::HasLinkedPerson() const {
    return IsValid() && mVehicle->HasEnclosedPerson();
}
// Empties the name and clears the flag together, as SetLinkedPerson sets them together. True is
// also the answer when no person was linked; false means an invalid handle. Persons killed and
// hidden when the link was made are not brought back.
bool VehicleObject::ClearLinkedPerson() {
    if (!IsValid()) return false;
    if (mVehicle->HasEnclosedPerson()) {
        mVehicle->mEnclosedPersonName = BLWString();
        // The inverted mask clears this one flag and leaves the other object flags as they were.
        mVehicle->mObjectFlags &= ~EVehicle::kFlagEnclosedPerson;
    }
    return true;
}
// Links a person by name and takes the persons of that name out of the scene. A vehicle that
// already has a linked person refuses a second one, so ClearLinkedPerson must come first. All the
// refusals happen before anything is changed.
bool VehicleObject::SetLinkedPerson(const char* name) {
    if (!IsValid() || !name || mVehicle->HasEnclosedPerson()) return false;
    EScene* scene = GetScene();
    if (!scene) return false;
    // The matches are collected first and changed afterwards, which keeps Kill and Hide out of the
    // walk over the scene's person map.
    std::vector<EPerson*> named;
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        Actor* a = n->GetValue();
        // The comparison ignores case, so the name "driver" also finds "Driver". The walk does not
        // stop at the first match.
        if (a && a->GetType() == kActorPerson && os::stricmp(a->GetNarrowName().GetText(), name) == 0)
            named.push_back(static_cast<EPerson*>(a));
    }
    if (named.empty()) return false;
    // Every person with the name is killed and hidden, not just one, while the vehicle keeps only
    // the name as given.
    for (EPerson* p : named) {
        p->Kill(EPerson::kReasonEnergy, true, -1);
        p->Hide();
    }
    mVehicle->mEnclosedPersonName = BLString(name).ToWide();
    mVehicle->mObjectFlags |= EVehicle::kFlagEnclosedPerson;
    // The answer is read back from the vehicle instead of being assumed from the two assignments
    // above.
    return HasLinkedPerson();
}

// ---- doors ----

int VehicleObject::PlayAnimOpenDoor(int doorType, float speed, GameObject* near) {
    // The nearby object is optional: a null pointer and an invalid handle are both passed on as
    // null. The other three door methods treat it the same way.
    if (IsValid())
        mVehicle->PlayAnimOpenDoor(doorType, speed, near && near->IsValid() ? near->mObject : nullptr);
    return 0;
}
void VehicleObject::PlayAnimCloseDoor(int doorType, float speed, GameObject* near) {
    if (IsValid())
        mVehicle->PlayAnimCloseDoor(doorType, speed, near && near->IsValid() ? near->mObject : nullptr);
}
// A null name does nothing. The result is 0 either way, so it does not tell whether a door was
// found or moved.
int VehicleObject::PlayAnimOpenDoorByName(const char* name, float speed, GameObject* near) {
    if (IsValid() && name)
        mVehicle->PlayAnimOpenDoorByName(BLString(name).ToWide(), speed,
                                         near && near->IsValid() ? near->mObject : nullptr);
    return 0;
}
int VehicleObject::PlayAnimCloseDoorByName(const char* name, float speed, GameObject* near) {
    if (IsValid() && name)
        mVehicle->PlayAnimCloseDoorByName(BLString(name).ToWide(), speed,
                                          near && near->IsValid() ? near->mObject : nullptr);
    return 0;
}

// ---- kind controllers ----

bool VehicleObject::IsInstalled() const {
    // Each kind records its set-up in its own controller, and a vehicle has one type code, so at
    // most one of these branches applies. Vehicles of other codes answer false.
    EVehicle* v = GetVehicle();
    if (EVehicleKindDLK* ladder = VehicleObjectLadder(v)) return ladder->mInstalled;
    if (EVehicleKindBKF* crane = VehicleObjectCrane(v)) return crane->mSupportsOut;
    if (auto* boat = VehicleObjectKind<EVehicleKindFMB>(v, 12)) return boat->mInstalled;
    if (EVehicleKindRL* loader = VehicleObjectLoader(v)) return loader->mInstalled;
    // The hose truck is not asked for a set-up flag: it counts as installed as soon as one of its
    // connectors holds a hose. With every connector missing or unused the answer falls through to
    // false.
    if (EVehicleKindGTF* truck = VehicleObjectHoseTruck(v)) {
        for (int i = 0; i < EVehicleKindGTF::kConnectors; ++i) {
            EGenericObject* c = truck->GetConnector(i);
            if (c && c->mHose) return true;
        }
    }
    return false;
}
bool VehicleObject::IsLadderBasketUp() const {
    EVehicleKindDLK* ladder = VehicleObjectLadder(GetVehicle());
    return ladder && ladder->mBasketUp;
}
bool VehicleObject::IsLadderBasketMoving() const {
    EVehicleKindDLK* ladder = VehicleObjectLadder(GetVehicle());
    return ladder && ladder->mBasketMoving;
}
// A negative person id marks the empty basket. Vehicles without a ladder answer false as well, so
// false alone does not prove that somebody is in the basket.
bool VehicleObject::IsLadderBasketEmpty() const {
    EVehicleKindDLK* ladder = VehicleObjectLadder(GetVehicle());
    return ladder && ladder->mBasketPersonId < 0;
}
bool VehicleObject::IsLadderCannonActive() const {
    EVehicleKindDLK* ladder = VehicleObjectLadder(GetVehicle());
    return ladder && ladder->mCannonOn;
}
// Here -1 means that the vehicle is not a turntable ladder.
int VehicleObject::GetLadderTargetId() const {
    EVehicleKindDLK* ladder = VehicleObjectLadder(GetVehicle());
    return ladder ? ladder->mHouseId : -1;
}
bool VehicleObject::IsBoatTransporterLoaded() const {
    auto* transporter = VehicleObjectKind<EVehicleKindTFMB>(GetVehicle(), 13);
    return transporter && transporter->IsLoaded();
}
bool VehicleObject::IsLoaderTransporterLoaded() const {
    auto* transporter = VehicleObjectKind<EVehicleKindTRL>(GetVehicle(), 101);
    return transporter && transporter->IsLoaded();
}
bool VehicleObject::GetDecontaminationFlag() const {
    EVehicle* v = GetVehicle();
    auto* dekon = v && v->GetVehicleType() == EVehicleKindDekon::kTypeCode
                      ? dynamic_cast<EVehicleKindDekon*>(v->GetKind())
                      : nullptr;
    return dekon && dekon->IsDecontaminating();
}
bool VehicleObject::GetPontoonFlag() const {
    // The bridge layer lays one bridge: busy while it works an install point, done after.
    auto* layer = VehicleObjectKind<EVehicleKindBLF>(GetVehicle(), 2);
    return layer && (layer->mBridgeInstalled || layer->mInstallPoint);
}
bool VehicleObject::GetLoaderFlagA() const {
    EVehicleKindRL* loader = VehicleObjectLoader(GetVehicle());
    return loader && loader->IsBucketMoving();
}
bool VehicleObject::GetLoaderFlagB() const {
    // The bucket is raised.
    EVehicleKindRL* loader = VehicleObjectLoader(GetVehicle());
    return loader && loader->GetBucketPosition();
}
// An object handle that yields no object answers false, since the loader needs a real target to
// measure against.
bool VehicleObject::CanLoaderReach(const GameObject& object) const {
    EVehicleKindRL* loader = VehicleObjectLoader(GetVehicle());
    EGenericObject* target = object.GetObject();
    return loader && target && loader->CanReach(*target);
}
bool VehicleObject::IsLightMastOn() const {
    EVehicleKindRW* mast = VehicleObjectLightMast(GetVehicle());
    return mast && mast->AreLightsOn();
}
// Goes to the vehicle itself without a test of its type code here, unlike the setters below, which
// pick out a controller first.
int VehicleObject::SetCannonEnabled(bool on) {
    if (EVehicle* v = GetVehicle()) v->SetCannonEnabled(on);
    return 0;
}
// The same value lands in a different field for each kind: mCannonSetting on a turntable ladder,
// mTargetGroup on a water cannon. Other vehicles store nothing. The result is the vehicle's type
// code, or 0 for an invalid handle, not the value.
int VehicleObject::SetCannonValue(int value) {
    EVehicle* v = GetVehicle();
    if (EVehicleKindDLK* ladder = VehicleObjectLadder(v)) ladder->mCannonSetting = value;
    if (EVehicleKindCannon* cannon = VehicleObjectCannon(v)) cannon->mTargetGroup = value;
    return GetVehicleType();
}
// The water cannon that has its cannon part; null for any other vehicle.
EVehicleKindCannon* VehicleObjectCannonPart(EVehicle* v) {
    EVehicleKindCannon* cannon = VehicleObjectCannon(v);
    return cannon && cannon->GetCannon() ? cannon : nullptr;
}
// The answer -1 stands for a vehicle that is no water cannon or has no cannon part.
float VehicleObject::GetCannonPartValueA() const {
    EVehicleKindCannon* cannon = VehicleObjectCannonPart(GetVehicle());
    return cannon ? cannon->mPartValueA : -1.0f;
}
// Returns the type code whether or not the value was stored, so a caller can confirm the change
// only through GetCannonPartValueA. The setter for the second value behaves the same way.
int VehicleObject::SetCannonPartValueA(float value) {
    if (EVehicleKindCannon* cannon = VehicleObjectCannonPart(GetVehicle())) cannon->mPartValueA = value;
    return GetVehicleType();
}
float VehicleObject::GetCannonPartValueB() const {
    EVehicleKindCannon* cannon = VehicleObjectCannonPart(GetVehicle());
    return cannon ? cannon->mPartValueB : -1.0f;
}
int VehicleObject::SetCannonPartValueB(float value) {
    if (EVehicleKindCannon* cannon = VehicleObjectCannonPart(GetVehicle())) cannon->mPartValueB = value;
    return GetVehicleType();
}
// Tells whether a fire on the target lies within cannon range of where the vehicle now stands. It
// first settles the range by the vehicle's kind and then measures the target's fires; a vehicle
// that is neither a water cannon nor a ladder answers false.
bool VehicleObject::CanCoolFrom(const GameObject& target) const {
    if (!target.IsValid()) return false;
    // The water cannons reach their own range; the turntable ladder's basket cannon reaches
    // as far as the mission lets a cannon cool.
    float range = 0.0f;
    if (EVehicleKindCannon* cannon = VehicleObjectCannon(GetVehicle())) {
        range = cannon->mRange;
    } else if (VehicleObjectLadder(GetVehicle())) {
        EMission* mission = GetRunningMission();
        // With no mission running, 1250 takes the place of the mission's cooling range.
        range = mission ? mission->GetCoolingRange() : 1250.0f;
    } else {
        return false;
    }
    const VisVector_cl at = mVehicle->mPosition;
    auto closer = [&](EFireObject* fire) {
        if (!fire) return false;
        // The distance runs to the point the fire offers this vehicle as its target. The
        // comparison is strict: with a range of 1250, a fire at 1249 can be cooled and one at
        // exactly 1250 cannot.
        const VisVector_cl rim = fire->GetTargetPoint(mVehicle, 0);
        return range > VehicleObjectDistance(at, rim);
    };
    // A vehicle has a single fire object, which may be null when it does not burn. Other objects
    // keep a list of fires, and one of them within range is enough.
    if (EVehicle* other = VehicleOfActor(target.mObject)) return closer(other->mFireObject);
    for (EFireObject* fire : target.mObject->mFireChildren)
        if (closer(fire)) return true;
    return false;
}
bool VehicleObject::GetGetawayStateFlag() const {
    EVehicleKindGetawayCar* car = VehicleObjectGetawayCar(GetVehicle());
    return car && car->IsStopped();
}
// The car must own a rifle and its state must differ from 0; a rifle still in state 0 does not
// count as out.
bool VehicleObject::IsGetawayRifleOut() const {
    EVehicleKindGetawayCar* car = VehicleObjectGetawayCar(GetVehicle());
    return car && car->GetRifle() && car->GetRifleState() != 0;
}
bool VehicleObject::AddGetawayRifle() {
    EVehicleKindGetawayCar* car = VehicleObjectGetawayCar(GetVehicle());
    return car && car->AddRifle();
}
// Does nothing unless the vehicle is a getaway car and the handle yields an object. The value is
// passed on to the controller unchanged.
void VehicleObject::TakeOutGetawayRifle(const GameObject& target, float value) {
    EVehicleKindGetawayCar* car = VehicleObjectGetawayCar(GetVehicle());
    if (EGenericObject* object = target.GetObject(); car && object) car->StartShooting(object, value);
}
bool VehicleObject::GetGetawayShootFlag() const {
    EVehicleKindGetawayCar* car = VehicleObjectGetawayCar(GetVehicle());
    return car && car->mCrewLeaves;
}
// The result says whether the flag could be stored, not what it now is: switching it off on a
// getaway car returns true, and any other vehicle returns false.
bool VehicleObject::SetGetawayShootFlag(bool on) {
    EVehicleKindGetawayCar* car = VehicleObjectGetawayCar(GetVehicle());
    if (!car) return false;
    car->mCrewLeaves = on;
    return true;
}
// Code 301 is included here. A helicopter code without a controller answers false, because the
// controller is tested before it is asked.
bool VehicleObject::IsHelicopterOnGround() const {
    EVehicle* v = GetVehicle();
    return v && VehicleObjectIsHelicopterCode(v->GetVehicleType(), true) && v->GetKind() &&
           v->GetKind()->IsOnGround();
}
// Code 301 is left out, so such a helicopter answers false here whatever its lights do.
bool VehicleObject::AreHelicopterLightsOn() const {
    EVehicle* v = GetVehicle();
    return v && VehicleObjectIsHelicopterCode(v->GetVehicleType(), false) && GameObject::AreSpecialLightsOn();
}
bool VehicleObject::HasRopeLoad() const {
    EVehicle* v = GetVehicle();
    return v && VehicleObjectIsHelicopterCode(v->GetVehicleType(), false) && v->GetKind() &&
           v->GetKind()->HasRopeLoad();
}
// The helicopter controller of the codes that land (and let down ropes); null else.
EVehicleKindHelicopter* VehicleObjectHelicopter(EVehicle* v, bool tv) {
    return v && VehicleObjectIsHelicopterCode(v->GetVehicleType(), tv)
               ? dynamic_cast<EVehicleKindHelicopter*>(v->GetKind())
               : nullptr;
}
EGenericObject* VehicleObjectGround(const GameObject* object) {
    return object ? object->GetObject() : nullptr;
}
// Gives the heading the controller finds for landing at the point. A vehicle without the landing
// controller gives -1, and a null object handle is passed on as no object.
float VehicleObject::GetLandingValue(const GameObject* object, const VisVector_cl& point) const {
    EVehicleKindHelicopter* heli = VehicleObjectHelicopter(GetVehicle(), false);
    return heli ? heli->FindLandingHeading(VehicleObjectGround(object), point) : -1.0f;
}
float VehicleObject::GetLandingValueXYZ(const GameObject* object, float x, float y, float z) const {
    // This form answers 0 for a vehicle without the landing controller, where the vector form
    // answers -1. Callers must test for the value that belongs to the form they use.
    if (!VehicleObjectHelicopter(GetVehicle(), false)) return 0.0f;
    return GetLandingValue(object, VisVector_cl(x, y, z, 1.0f));
}
// Only the codes 22 and 102 qualify; helicopter code 16 answers false even though it passes the
// landing test.
bool VehicleObject::CanRopeOperate(const EActorRef* object, const VisVector_cl& point) const {
    EVehicle* v = GetVehicle();
    const int code = v ? v->GetVehicleType() : 0;
    EVehicleKindHelicopter* heli = code == 22 || code == 102 ? VehicleObjectHelicopter(v, false) : nullptr;
    if (!heli) return false;
    // A missing or invalid reference becomes null, and the dynamic cast below also gives null for
    // an actor that is no generic object. The controller then judges the point without an object.
    Actor* actor = object && object->IsValid() ? object->mActor : nullptr;
    return heli->CanPlaceStretcherPersonAt(dynamic_cast<EGenericObject*>(actor), point);
}
bool VehicleObject::CanRopeOperateXYZ(const EActorRef* object, float x, float y, float z) const {
    return CanRopeOperate(object, VisVector_cl(x, y, z, 1.0f));
}
// Decided by the controller's class and not by a list of type codes, so any vehicle whose
// controller is of the rope helicopter class can answer yes.
bool VehicleObject::CanLetDownEngineer(const GameObject* object, const VisVector_cl& point) const {
    EVehicle* v = GetVehicle();
    auto* heli = v ? dynamic_cast<EVehicleKindRopeHelicopter*>(v->GetKind()) : nullptr;
    return heli && heli->CanLetDownRepairerAt(VehicleObjectGround(object), point);
}
bool VehicleObject::IsCraneArmParked() const {
    // Folded, with nothing on the hook.
    EVehicleKindBKF* crane = VehicleObjectCrane(GetVehicle());
    return crane && crane->mHookedLoadId < 0 && crane->IsInTransportPose();
}
bool VehicleObject::GetCraneLiftPosition(const GameObject& object, VisVector_cl& out) const {
    EVehicleKindBKF* crane = VehicleObjectCrane(GetVehicle());
    EGenericObject* target = object.GetObject();
    if (!crane || !target) return false;
    // The search works on a local copy that starts at the vehicle's logical position. The caller's
    // vector is written only on success, so after false it still holds its old value.
    VisVector_cl at = mVehicle->GetLogicalPosition();
    if (!crane->FindCranePosition(at, *target)) return false;
    out = at;
    return true;
}
bool VehicleObject::GetCraneLiftPositionXYZ(const GameObject& object, float& x, float& y, float& z) const {
    VisVector_cl at;
    if (!GetCraneLiftPosition(object, at)) return false;
    x = at.x, y = at.y, z = at.z;
    return true;
}
// Reaching the point comes first; whether the load can be put down there is asked only for a point
// within reach.
bool VehicleObject::CanCraneDropAt(const VisVector_cl& point) const {
    EVehicleKindBKF* crane = VehicleObjectCrane(GetVehicle());
    return crane && crane->CanReachPosition(point) && crane->CanPlaceLoadAt(point);
}
bool VehicleObject::CanCraneDropAtXYZ(float x, float y, float z) const {
    return CanCraneDropAt(VisVector_cl(x, y, z, 1.0f));
}
bool VehicleObject::PrepareCraneLift(const GameObject& /*object*/) {
    // The crane-lift order always drives to its own lift position: whatever the crane
    // computes, the answer is no.
    return false;
}
// A connector counts as unused when it exists and holds no hose. Missing connectors are skipped,
// so a truck without any answers false here and 0 for the used count.
bool VehicleObject::HasUnusedHoseConnector() const {
    EVehicleKindGTF* truck = VehicleObjectHoseTruck(GetVehicle());
    if (!truck) return false;
    for (int i = 0; i < EVehicleKindGTF::kConnectors; ++i) {
        EGenericObject* c = truck->GetConnector(i);
        if (c && !c->mHose) return true;
    }
    return false;
}
int VehicleObject::GetUsedHoseConnectorCount() const {
    EVehicleKindGTF* truck = VehicleObjectHoseTruck(GetVehicle());
    int used = 0;
    // The truck is tested in the loop condition, so any other vehicle runs no pass and gives 0.
    for (int i = 0; truck && i < EVehicleKindGTF::kConnectors; ++i) {
        EGenericObject* c = truck->GetConnector(i);
        if (c && c->mHose) ++used;
    }
    return used;
}
bool VehicleObject::GetHoseConnectorPosition(const GameObject& user, VisVector_cl& out) const {
    if (!user.IsValid()) return false;
    EVehicleKindGTF* truck = VehicleObjectHoseTruck(GetVehicle());
    // The user must hold a hose. Without this test a null hose would match the first unused
    // connector in the loop below.
    if (!truck || !user.mObject->mHose) return false;
    for (int i = 0; i < EVehicleKindGTF::kConnectors; ++i) {
        EGenericObject* c = truck->GetConnector(i);
        // The connector is recognised by sharing the same hose object as the user. The first match
        // supplies the approach position, and out stays untouched when there is none.
        if (!c || c->mHose != user.mObject->mHose) continue;
        c->GetApproachPosition(out, user.mObject, 37, nullptr);
        return true;
    }
    return false;
}
bool VehicleObject::IsOnHoseConnector(const GameObject& object) const {
    // An object without a hose is turned away first, since its null hose would otherwise equal
    // that of each unused connector.
    if (!object.IsValid() || !object.mObject->mHose) return false;
    EVehicleKindGTF* truck = VehicleObjectHoseTruck(GetVehicle());
    for (int i = 0; truck && i < EVehicleKindGTF::kConnectors; ++i) {
        EGenericObject* c = truck->GetConnector(i);
        if (c && c->mHose == object.mObject->mHose) return true;
    }
    return false;
}
// The evacuation transporter's controller, or null for any other vehicle.
EVehicleKindTransEvac* VehicleObjectTransporter(EVehicle* v) {
    return v ? dynamic_cast<EVehicleKindTransEvac*>(v->GetKind()) : nullptr;
}
bool VehicleObject::HasEvacuees() const {
    EVehicleKindTransEvac* transporter = VehicleObjectTransporter(GetVehicle());
    return transporter && transporter->HasEvacuees();
}
// False covers a vehicle of another kind, a handle without a person and a refusal by the
// transporter alike.
bool VehicleObject::AddEvacuee(const PersonObject& person) {
    EVehicleKindTransEvac* transporter = VehicleObjectTransporter(GetVehicle());
    return transporter && person.GetPerson() && transporter->AddEvacuee(person.GetPerson());
}
GameObject VehicleObject::GetFollowTarget() const {
    // The object the helicopter's running follow action keeps behind.
    EVehicle* v = GetVehicle();
    // Only helicopter code 16 is asked, and only the first action in its list counts: a follow
    // order waiting behind another action gives an empty handle.
    EActionList* list = v && v->GetVehicleType() == 16 ? v->GetActionList() : nullptr;
    EAction* first = list ? list->GetFirst() : nullptr;
    // The class name is compared as text before the cast below, which makes no check of its own.
    if (!first || std::string_view(first->GetName()) != EActionHeliFollow::kClassName) return GameObject();
    EScene* scene = GetScene();
    const int32_t id = static_cast<EActionHeliFollow*>(first)->mFollowedId;
    // An id of -1 means that nothing is followed. That case and an id the scene does not know
    // should be told from a real target by testing the returned handle.
    return GameObject(scene && id != -1 ? scene->FindObject(id) : nullptr);
}

// ---- positions near the vehicle ----

bool VehicleObject::CanPlaceReversed(const GameObject& object, const VisVector_cl& point) const {
    if (!IsValid() || !object.IsValid()) return false;
    // The vehicle's heading turned half round about the vertical axis.
    const VisMatrix3x3_cl reversed = VisMath_cl::EulerToMatrix(180.0f, 0.0f, 0.0f) * mVehicle->mRotation;
    // The turned heading comes from this vehicle, but the collision test is made for the other
    // object at the given point. A vehicle heading of 30 degrees is tested as 210.
    return !ERouteFinder::Get().HasCollision(object.mObject, point, reversed, 0, 0.0f);
}
bool VehicleObject::CanPlaceReversedXYZ(const GameObject& object, float x, float y, float z) const {
    return CanPlaceReversed(object, VisVector_cl(x, y, z));
}
// The point is both input and output: it says where to search and is replaced by the waiting spot
// on success. When the result is -1 it is unchanged; otherwise the result is the waiting point's
// id.
int VehicleObject::FindWaitingPoint(bool largeStage, VisVector_cl& point, float fraction) const {
    EScene* scene = GetScene();
    if (!IsValid() || !scene) return -1;
    // This query fills the grid's results, which the picking step below reads, so the two must
    // stay together in this order.
    if (!scene->GetGrid().FindActorsInSquare(point.x, point.y, point.z, 0.0f, kActorWaitingPoint)) return -1;
    // The large stage looks for kind 6 and the small one for kind 7. The false asks for the
    // nearest match by catchment radius.
    EWaitingPoint* w = VehicleObjectPickWaitingPoint(largeStage ? 6 : 7, point, false);
    if (!w) return -1;
    point = VehicleObjectWaitingSpot(w, fraction);
    return w->mID;
}
int VehicleObject::FindWaitingPointXYZ(bool largeStage, float& x, float& y, float& z, float fraction) const {
    VisVector_cl p(x, y, z);
    const int id = FindWaitingPoint(largeStage, p, fraction);
    if (id != -1) x = p.x, y = p.y, z = p.z;
    return id;
}
bool VehicleObject::FindNearestWaitingPoint(VisVector_cl& point, float fraction) const {
    // FindWaitingPoint overwrites its argument, so each search gets its own copy and the given
    // point stays intact for the comparison below.
    VisVector_cl small = point, large = point;
    const bool hasSmall = FindWaitingPoint(false, small, fraction) != -1;
    const bool hasLarge = FindWaitingPoint(true, large, fraction) != -1;
    if (!hasSmall && !hasLarge) return false;
    // Compares the waiting spots, not the centres of the waiting points, and a tie goes to the
    // large stage. Spots at 300 each choose the large one; with the small one at 250 the small one
    // wins.
    if (hasLarge && (!hasSmall || VehicleObjectDistance(large, point) <= VehicleObjectDistance(small, point)))
        point = large;
    else
        point = small;
    return true;
}
bool VehicleObject::FindNearestWaitingPointXYZ(float& x, float& y, float& z, float fraction) const {
    VisVector_cl p(x, y, z);
    if (!FindNearestWaitingPoint(p, fraction)) return false;
    x = p.x, y = p.y, z = p.z;
    return true;
}
// Searches around the vehicle instead of a given point, so the incoming value of out is not used.
// It is written only when a waiting point is found.
int VehicleObject::FindWaitingPointNearVehicle(bool largeStage, VisVector_cl& out, float fraction) const {
    EScene* scene = GetScene();
    if (!IsValid() || !scene) return -1;
    if (!scene->GetGrid().FindActorsNearActor(mVehicle, 0.0f, kActorWaitingPoint)) return -1;
    // The true takes the first match whose own radius reaches the vehicle, even if a nearer one
    // follows in the results.
    EWaitingPoint* w = VehicleObjectPickWaitingPoint(largeStage ? 6 : 7, mVehicle->mPosition, true);
    if (!w) return -1;
    out = VehicleObjectWaitingSpot(w, fraction);
    return w->mID;
}
int VehicleObject::FindWaitingPointNearVehicleXYZ(bool largeStage, float& x, float& y, float& z,
                                                  float fraction) const {
    VisVector_cl p(x, y, z);
    const int id = FindWaitingPointNearVehicle(largeStage, p, fraction);
    if (id != -1) x = p.x, y = p.y, z = p.z;
    return id;
}
// The point is input and output here as well: it selects the install point and then receives the
// place to approach it. The first match in the scene's map wins, which need not be the nearest.
// Bridges already installed or barricaded are passed over.
int VehicleObject::FindBridgeInstallPoint(VisVector_cl& point) const {
    EScene* scene = GetScene();
    if (!IsValid() || !scene) return -1;
    for (auto* n = scene->mBridgeInstallPoints.First(); n; n = scene->mBridgeInstallPoints.Next(n)) {
        Actor* a = n->GetValue();
        if (!a || a->GetType() != kActorBridgeInstallPoint) continue;
        auto* bridge = static_cast<EBridgeInstallPoint*>(a);
        if (bridge->mInstalled || bridge->mBarricaded) continue;
        // The distance must be smaller than the marker radius: with a radius of 500, a point 500
        // away from the centre of the box is skipped.
        if (!(bridge->mMarkerRadius > VehicleObjectDistance(point, bridge->mBox.GetCenter()))) continue;
        // Overwrites the point that the distance test above depends on, so the search has to end
        // here.
        bridge->GetApproachPosition(point, mVehicle, 23, nullptr);
        return bridge->mID;
    }
    return -1;
}
int VehicleObject::FindBridgeInstallPointXYZ(float& x, float& y, float& z) const {
    VisVector_cl p(x, y, z);
    const int id = FindBridgeInstallPoint(p);
    // The caller's coordinates change only when an install point was found.
    if (id != -1) x = p.x, y = p.y, z = p.z;
    return id;
}
// An invalid handle and a vehicle without a fire both give an empty reference.
FireObjectRef VehicleObject::GetFireObject() const {
    return IsValid() && mVehicle->mFireObject ? FireObjectRef(mVehicle->mFireObject) : FireObjectRef();
}

// ---- the list ----

void VehicleObjectList::FillByTypeRange(int first, int last) {
    // Keeps the vehicles whose type code lies in the range, both ends included. A range takes no
    // extra code: 5 to 13 leaves out the hose truck's 200, which IsFireDepartmentVehicle counts.
    Fill([first, last](Actor* a) {
        EVehicle* v = VehicleOfActor(a);
        const int code = v ? v->GetVehicleType() : -1;
        // The pointer is tested as well as the code, so that a range reaching down to -1 does not
        // let in actors that are no vehicles.
        return v && code >= first && code <= last;
    });
}
