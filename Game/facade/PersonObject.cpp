// The person handle: construction, life, role, carrying, houses, the turntable ladder and
// the values the scripts keep on a person.

#include "Game/facade/PersonObject.h"

#include "Game/facade/OpenHouseObject.h"
#include "Game/facade/PersonObjectList.h"
#include "Game/facade/VehicleObject.h"
#include "Game/objects/EOpenHouse.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleAnimal.h"
#include "Game/persons/PersonRoleCivilian.h"
#include "Game/persons/PersonRoleGangster.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/prototypes/prototypetypes.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindWater.h"
#include "platform/engine/ventity.h"
#include "platform/engine/vmath.h"
#include "platform/os/text.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

namespace {

// Null and actors of another type both give null, so the callers can chain this directly onto a
// scene lookup.
EPerson* PersonOfActor(Actor* actor) {
    return actor && actor->GetType() == kActorPerson ? static_cast<EPerson*>(actor) : nullptr;
}

// A reason is used as an index into mResistance, so it must be checked before every access.
// kResistanceCount itself is already outside.
bool PersonObjectReasonInRange(int reason) {
    return reason >= 0 && reason < EPerson::kResistanceCount;
}

// The same guard for contamination kinds, which index mContaminated. Script values reach the
// person only after passing it.
bool PersonObjectKindInRange(int kind) {
    return kind >= 0 && kind < EPerson::kContaminationKinds;
}

// The cast is unchecked and rests on the role type number alone, so the type passed must be the
// one that belongs to Role. A null person, a missing role or a different type gives null.
template <class Role>
Role* PersonObjectRole(EPerson* person, int type) {
    return person && person->mRole && person->GetRoleType() == type ? static_cast<Role*>(person->mRole.get())
                                                                    : nullptr;
}

// Identifiers such as mCarriedPersonId hold -1 for nobody, so negative values are answered with
// null before the scene is asked.
EPerson* PersonObjectFindPerson(int32_t id) {
    EScene* scene = GetScene();
    return id < 0 || !scene ? nullptr : PersonOfActor(scene->FindPerson(id));
}

// Only the contamination kinds 0 and 1 count here; a person contaminated with another kind alone
// gives false. The pointer must not be null.
bool PersonObjectAtomicOrChemical(const EPerson* p) {
    return p->mContaminated[0] != 0 || p->mContaminated[1] != 0;
}

} // namespace

// The base part is copied in any case, but the person is taken over only from a valid handle on a
// person. Otherwise mPerson stays null and IsValid answers false.
PersonObject::PersonObject(const GameObject& other) : GameObject(other) {
    mPerson = other.IsValid() && other.mObject && other.mObject->GetType() == kActorPerson
                  ? static_cast<EPerson*>(other.mObject)
                  : nullptr;
}

// The base is default-constructed, so the reference fields are copied by hand. mObject accepts any
// game object type, mPerson only a person.
PersonObject::PersonObject(const EActorRef& other) {
    mID = other.mID;
    mActor = other.mActor;
    mSerial = other.mSerial;
    // An actor of another kind is never read as a game object: the handle stays invalid.
    Actor* actor = other.mActor;
    mObject = actor && IsGameObjectType(actor->GetType()) ? static_cast<EGenericObject*>(actor) : nullptr;
    mPerson = PersonOfActor(other.mActor);
}

PersonObject::PersonObject(EGenericObject* object) : GameObject(object) {
    // No type test is made here. IsValid makes it later, which is why the methods below ask it
    // before they use mPerson.
    mPerson = static_cast<EPerson*>(object);
}

bool PersonObject::IsValid() const {
    // The base test runs first so that mPerson is read only when the handle itself holds. The type
    // test catches objects stored unchecked by the constructor above.
    return GameObject::IsValid() && mPerson && mPerson->GetType() == kActorPerson;
}

void PersonObject::AttachPerson(Actor* actor) {
    // Replaces only the person pointer; the identifier, actor and object of the handle are left
    // alone.
    mPerson = PersonOfActor(actor);
}

// ---- life, health and injuries ----

int PersonObject::GetLifeState() const {
    return IsValid() ? mPerson->mLifeState : 0;
}
bool PersonObject::IsInjured() const {
    // This is a comparison by order, not a test for one state: every state numbered above kHealthy
    // counts. Reordering the life states would change the answer.
    return IsValid() && mPerson->mLifeState > EPerson::kHealthy;
}
bool PersonObject::IsDying() const {
    return IsValid() && mPerson->mLifeState == EPerson::kDying;
}
bool PersonObject::IsDead() const {
    return IsValid() && mPerson->mLifeState == EPerson::kDead;
}
float PersonObject::GetHealth() const {
    return IsValid() ? mPerson->mHealth : 0.0f;
}
void PersonObject::SetHealth(float value) {
    // The value is stored as given, without a clamp to the maximum and without a change of life
    // state. Injure, Kill, Medicate and Revive are the calls that go through the person's own
    // logic.
    if (IsValid()) mPerson->mHealth = value;
}
float PersonObject::GetMaxHealth() const {
    return IsValid() ? mPerson->mMaxHealth : 0.0f;
}
void PersonObject::SetMaxHealth(float value) {
    if (IsValid()) mPerson->mMaxHealth = value;
}
float PersonObject::GetLife() const {
    return IsValid() ? mPerson->mLife : 0.0f;
}
void PersonObject::SetLife(float value) {
    if (IsValid()) mPerson->mLife = value;
}
float PersonObject::GetMaxLife() const {
    return IsValid() ? mPerson->mMaxLife : 0.0f;
}
void PersonObject::SetMaxLife(float value) {
    if (IsValid()) mPerson->mMaxLife = value;
}
float PersonObject::GetInjuredLifeDrain() const {
    return IsValid() ? mPerson->mInjuredLifeDrain : -1.0f;
}
void PersonObject::SetInjuredLifeDrain(float value) {
    // Negative values become 0, so -3 is stored as 0. A value set here therefore cannot be
    // confused with the -1 that the getter answers for an invalid handle.
    if (IsValid()) mPerson->mInjuredLifeDrain = value > 0.0f ? value : 0.0f;
}
float PersonObject::GetMedicateLifeGain() const {
    return IsValid() ? mPerson->mMedicateLifeGain : -1.0f;
}
void PersonObject::SetMedicateLifeGain(float value) {
    // Clamped at 0 for the same reason as the drain: -1 is kept for the invalid handle.
    if (IsValid()) mPerson->mMedicateLifeGain = value > 0.0f ? value : 0.0f;
}
int PersonObject::GetInjuryReason() const {
    return IsValid() ? mPerson->mInjuryReason : 0;
}
float PersonObject::GetResistance(int reason) const {
    return IsValid() && PersonObjectReasonInRange(reason) ? mPerson->mResistance[reason] : 0.0f;
}
bool PersonObject::SetResistance(int reason, float value) {
    // False tells the script that nothing was stored, either because the handle is invalid or
    // because the reason is out of range.
    if (!IsValid() || !PersonObjectReasonInRange(reason)) return false;
    mPerson->mResistance[reason] = value;
    return true;
}
int PersonObject::NeedsHealthCare() const {
    if (!IsValid()) return 0;
    // All three conditions must hold: health below its maximum, the squad role, and no ability to
    // bark. An injured civilian or a squad dog therefore gives 0.
    return mPerson->mMaxHealth > mPerson->mHealth && mPerson->GetRoleType() == EPerson::kRoleSquad &&
                   !mPerson->CanBark()
               ? 1
               : 0;
}
int PersonObject::Injure(int reason, float damage) {
    // The result is 0 whether or not the injury was applied, so it cannot be used to detect an
    // ignored reason.
    if (IsValid() && PersonObjectReasonInRange(reason)) mPerson->Injure(reason, damage, -1, true);
    return 0;
}
void PersonObject::Kill(int reason, int keepAnimation) {
    // Any keepAnimation other than 0 counts as true. An out-of-range reason is dropped without
    // killing the person.
    if (IsValid() && PersonObjectReasonInRange(reason)) mPerson->Kill(reason, keepAnimation != 0, -1);
}
void PersonObject::KillByAttacker(int reason) {
    // The attacker is passed as null, so this takes the person's attacker path without naming one.
    if (IsValid() && PersonObjectReasonInRange(reason)) mPerson->KillByAttacker(reason, nullptr);
}
bool PersonObject::Medicate(float amount) {
    return IsValid() && mPerson->Medicate(amount);
}
void PersonObject::Revive() {
    if (IsValid()) mPerson->Revive();
}
void PersonObject::SetBleeding(bool on) {
    if (IsValid()) mPerson->SetBleeding(on);
}

// ---- contamination ----

int PersonObject::Contaminate(int kind) {
    // An unknown kind is ignored, and the result is 0 either way. IsContaminatedWith can be asked
    // afterwards to learn what happened.
    if (IsValid() && PersonObjectKindInRange(kind)) mPerson->Contaminate(kind);
    return 0;
}
int PersonObject::TryContaminate(int kind) {
    if (IsValid() && PersonObjectKindInRange(kind)) mPerson->TryContaminate(kind, -1);
    return 0;
}
int PersonObject::Decontaminate(int kind) {
    if (IsValid() && PersonObjectKindInRange(kind)) mPerson->Decontaminate(kind);
    return 0;
}
bool PersonObject::IsContaminated() const {
    return IsValid() && mPerson->IsContaminated();
}
bool PersonObject::IsContaminatedWith(int kind) const {
    return IsValid() && PersonObjectKindInRange(kind) && mPerson->mContaminated[kind] != 0;
}

// ---- role, abilities and behaviour ----

int PersonObject::GetRoleType() const {
    return IsValid() ? mPerson->GetRoleType() : 0;
}
int PersonObject::SetRole(int type) {
    if (IsValid()) mPerson->SetRole(type, false);
    return 0;
}
int PersonObject::GetBehaviour() const {
    if (!IsValid() || !mPerson->mRole) return 0;
    // Only these four roles are asked for their first value. 0 is also the answer for an invalid
    // handle, a missing role or any other role type, so it need not be a behaviour code.
    switch (mPerson->GetRoleType()) {
        case EPerson::kRoleCivilian:
        case EPerson::kRoleSquad:
        case EPerson::kRoleGangster:
        case EPerson::kRoleAnimal: return mPerson->mRole->GetFirstValue();
        default: return 0;
    }
}
void PersonObject::SetBehaviour(int code) {
    if (IsValid()) mPerson->SetBehaviour(code);
}
bool PersonObject::IsHostage() const {
    auto* civilian =
        IsValid() ? PersonObjectRole<PersonRoleCivilian>(mPerson, EPerson::kRoleCivilian) : nullptr;
    // The behaviour code is compared only after the role is known to be civilian, because the same
    // number may stand for something else in another role.
    return civilian && civilian->GetBehaviour() == PersonRoleCivilian::kHostage;
}
bool PersonObject::IsGazing() const {
    auto* civilian =
        IsValid() ? PersonObjectRole<PersonRoleCivilian>(mPerson, EPerson::kRoleCivilian) : nullptr;
    return civilian && civilian->IsGazing();
}
bool PersonObject::IsAnimalKind12() const {
    auto* animal = IsValid() ? PersonObjectRole<PersonRoleAnimal>(mPerson, EPerson::kRoleAnimal) : nullptr;
    return animal && animal->mAnimalKind == 12;
}
bool PersonObject::IsFleeing() const {
    // The flag lives in the role, so a person without one is never fleeing.
    return IsValid() && mPerson->mRole && mPerson->mRole->mFleeing;
}
void PersonObject::SetFleeing(bool flag, bool clearActions) {
    if (IsValid()) mPerson->SetFleeing(flag, clearActions, true);
}
bool PersonObject::CanHeal() const {
    return IsValid() && mPerson->CanHeal();
}
bool PersonObject::IsStretcherBearer() const {
    return IsValid() && mPerson->IsStretcherBearer();
}
bool PersonObject::CanBark() const {
    return IsValid() && mPerson->CanBark();
}
bool PersonObject::CanCallDog() const {
    return IsValid() && mPerson->CanCallDog();
}
bool PersonObject::CanGetFlashgrenade() const {
    return IsValid() && mPerson->CanGetFlashgrenade();
}
bool PersonObject::CanNegotiate() const {
    return IsValid() && mPerson->CanNegotiate();
}
bool PersonObject::CanDive() const {
    // Abilities like this one are derived from the commands the person currently has, so giving or
    // removing a command changes the answer. The name must match the command's name exactly as
    // registered.
    return IsValid() && mPerson->HasCommand("Dive");
}
bool PersonObject::CanUseRoadBlock() const {
    return IsValid() && mPerson->HasCommand("UseRoadBlock");
}
bool PersonObject::CanRepair() const {
    return IsValid() && mPerson->HasCommand("Repair");
}
bool PersonObject::IsFirefighter() const {
    // Either command is enough. Someone with only GetShears counts here but not in the next test,
    // which requires Extinguish and the absence of GetShears.
    return IsValid() && (mPerson->HasCommand("Extinguish") || mPerson->HasCommand("GetShears"));
}
bool PersonObject::IsFirefighterWithoutShears() const {
    return IsValid() && mPerson->HasCommand("Extinguish") && !mPerson->HasCommand("GetShears");
}
bool PersonObject::CanBeAsked() const {
    return IsValid() && mPerson->IsAskable();
}
int PersonObject::GetGender() const {
    if (!IsValid()) return 0;
    auto* prototype = dynamic_cast<const EPrototypePerson*>(mPerson->mPrototype);
    // The gender is read from the prototype, and everything outside 1 to 3 becomes 0. A stored 4
    // therefore gives 0, the same as a prototype of another class.
    const int gender = prototype ? prototype->mGender : 0;
    return gender >= 1 && gender <= 3 ? gender : 0;
}

// ---- gangster, squad and dog values ----

namespace {
// Null for any person whose role is not gangster, which turns the setters below into calls without
// effect.
PersonRoleGangster* PersonObjectGangster(const PersonObject& p) {
    return PersonObjectRole<PersonRoleGangster>(p.GetPerson(), EPerson::kRoleGangster);
}
// The squad counterpart. A result other than null also means that mPerson can be used, which the
// hose and dog methods rely on.
PersonRoleSquad* PersonObjectSquad(const PersonObject& p) {
    return PersonObjectRole<PersonRoleSquad>(p.GetPerson(), EPerson::kRoleSquad);
}
} // namespace

void PersonObject::SetShootPower(float value) {
    if (auto* g = PersonObjectGangster(*this)) g->mShootPower = value;
}
void PersonObject::SetShootRange(float value) {
    if (auto* g = PersonObjectGangster(*this)) g->mShootRange = value;
}
void PersonObject::SetSpread(float value) {
    if (auto* g = PersonObjectGangster(*this)) g->mSpread = value;
}
void PersonObject::SetSightAngle(float value) {
    if (auto* g = PersonObjectGangster(*this)) g->mSightAngle = value;
}
void PersonObject::SetCivilsFleeRange(float value) {
    if (auto* g = PersonObjectGangster(*this)) g->mCivilsFleeRange = value;
}
void PersonObject::SetShootFrequency(float value) {
    // The fraction is cut off, not rounded: 2.9 is stored as 2.
    if (auto* g = PersonObjectGangster(*this)) g->mShootFrequency = int32_t(value);
}
void PersonObject::SetGangsterParamA(float value) {
    if (auto* g = PersonObjectGangster(*this)) g->mParamA = value;
}
void PersonObject::SetGangsterFlagA(int value) {
    // Only the low byte is kept, so 257 is stored as 1 and 256 as 0.
    if (auto* g = PersonObjectGangster(*this)) g->mFlagA = uint8_t(value & 0xff);
}
void PersonObject::SetGangsterFlagB(int value) {
    if (auto* g = PersonObjectGangster(*this)) g->mFlagB = uint8_t(value & 0xff);
}
void PersonObject::SetGangsterTarget(const GameObject& target) {
    auto* g = PersonObjectGangster(*this);
    // The target is kept as an identifier, not as a pointer. An invalid target leaves the previous
    // one in place, so this call cannot clear it.
    if (g && target.IsValid()) g->mTargetId = target.mID;
}
bool PersonObject::CanGangsterSee(int objectId) const {
    auto* g = PersonObjectGangster(*this);
    EScene* scene = GetScene();
    if (!g || !scene) return false;
    Actor* other = scene->FindObject(objectId);
    // The type is tested before the cast, because the lookup returns a plain actor and CanSee
    // needs a game object.
    return other && IsGameObjectType(other->GetType()) && g->CanSee(static_cast<EGenericObject*>(other));
}
int PersonObject::ReactToPerson(const PersonObject& other) {
    // Both handles are checked because both person pointers are used directly in the next line. 0
    // covers an invalid handle, a missing role and a role that did not react.
    if (!IsValid() || !other.IsValid() || !mPerson->mRole) return 0;
    return mPerson->mRole->OnTalkedTo(other.mPerson) ? 1 : 0;
}
bool PersonObject::GetHoseFlag() const {
    auto* s = PersonObjectSquad(*this);
    // The flag counts only while the person has a hose. A flag still set in the role after the
    // hose is gone reads as false.
    return s && mPerson->mHose && s->mHoseFlag;
}
void PersonObject::SetHoseFlag(bool on) {
    auto* s = PersonObjectSquad(*this);
    if (s && mPerson->mHose) s->mHoseFlag = on;
}
float PersonObject::GetDogValue() const {
    auto* s = PersonObjectSquad(*this);
    // -1 marks a person who is not a squad member able to bark. SetDogValue applies the same
    // condition and then answers false.
    return s && mPerson->CanBark() ? s->mDogValue : -1.0f;
}
bool PersonObject::SetDogValue(float value) {
    auto* s = PersonObjectSquad(*this);
    if (!s || !mPerson->CanBark()) return false;
    s->mDogValue = value;
    return true;
}

// ---- carrying, leading and holding ----

bool PersonObject::IsCarryingPerson() const {
    // Only the stored identifier is looked at. If that person can no longer be found, this is
    // still true while GetCarriedPerson returns an invalid handle.
    return IsValid() && mPerson->mCarriedPersonId != -1;
}
PersonObject PersonObject::GetCarriedPerson() const {
    EPerson* p = IsValid() ? PersonObjectFindPerson(mPerson->mCarriedPersonId) : nullptr;
    return p ? PersonObject(EActorRef(p)) : PersonObject();
}
bool PersonObject::IsCarriedPersonContaminated() const {
    EPerson* p = IsValid() ? PersonObjectFindPerson(mPerson->mCarriedPersonId) : nullptr;
    return p && p->IsContaminated();
}
bool PersonObject::IsLeading() const {
    return IsValid() && mPerson->mLedObjectId != -1;
}
int PersonObject::GetLedObjectId() const {
    return IsValid() ? mPerson->mLedObjectId : -1;
}
PersonObject PersonObject::GetLedPerson() const {
    // What is led need not be a person. In that case IsLeading is true and GetLedObjectId gives
    // the identifier, but this handle is invalid.
    EPerson* p = IsValid() ? PersonObjectFindPerson(mPerson->mLedObjectId) : nullptr;
    return p ? PersonObject(EActorRef(p)) : PersonObject();
}
bool PersonObject::IsLedPersonContaminated() const {
    EPerson* p = IsValid() ? PersonObjectFindPerson(mPerson->mLedObjectId) : nullptr;
    return p && p->IsContaminated();
}
void PersonObject::SetHeldBy(bool attach, bool hide, GameObject* holder) {
    if (!IsValid()) return;
    // An invalid holder is treated like none. Attaching with one thus clears the person's holder,
    // and the function ends before any object is attached.
    EGenericObject* by = holder && holder->IsValid() ? holder->mObject : nullptr;
    mPerson->SetHolder(attach ? by : nullptr, hide);
    if (!by) return;
    // The link has two sides, the person's holder and the holder's attached objects. To undo it
    // fully the holder must be passed again with attach false; without it only the person's side
    // is cleared.
    if (attach)
        by->AttachObject(mPerson);
    else
        by->DetachObject(mPerson);
}
bool PersonObject::IsInVehicleFlag() const {
    return IsValid() && mPerson->mInVehicle != 0;
}
void PersonObject::SetInVehicle(bool flag, GameObject* vehicle) {
    if (!IsValid()) return;
    // A null or invalid vehicle handle is passed on as null, while the flag is handed over
    // unchanged.
    mPerson->SetInVehicle(flag, vehicle && vehicle->IsValid() ? vehicle->mObject : nullptr);
}

// ---- vehicles, houses and the turntable ladder ----

int PersonObject::GetVehicleId() const {
    if (!IsValid() || mPerson->mTransportVehicleId < 0) return -1;
    EScene* scene = GetScene();
    // The stored identifier is returned only while the scene still finds that vehicle, so a result
    // of 0 or more can be looked up at once.
    return scene && scene->FindVehicle(mPerson->mTransportVehicleId) ? mPerson->mTransportVehicleId : -1;
}
int PersonObject::GetOpenHouseId() const {
    EOpenHouse* house = IsValid() ? mPerson->GetContainingHouse() : nullptr;
    return house ? house->mID : -1;
}
bool PersonObject::SetContainingHouse(int houseId) {
    if (!IsValid()) return false;
    EScene* scene = GetScene();
    EOpenHouse* house = scene ? Actor::AsOpenHouse(scene->FindOpenHouse(houseId)) : nullptr;
    // -1 is the way to take the person out of a house and succeeds with a null house. Any other
    // identifier that finds no open house gives false and leaves the current one unchanged.
    if (!house && houseId != -1) return false;
    mPerson->SetContainingHouse(house);
    return true;
}
bool PersonObject::IsHouseEntranceLow() const {
    EOpenHouse* house = IsValid() ? mPerson->GetContainingHouse() : nullptr;
    return house && house->IsEntranceLow();
}
VisVector_cl PersonObject::GetHouseEntrancePosition(bool outside) const {
    EOpenHouse* house = IsValid() ? mPerson->GetContainingHouse() : nullptr;
    return house ? house->GetEntrancePosition(outside) : VisVector_cl(0, 0, 0);
}
void PersonObject::GetHouseEntrancePositionXYZ(bool outside, float& x, float& y, float& z) const {
    EOpenHouse* house = IsValid() ? mPerson->GetContainingHouse() : nullptr;
    // Without a house the three outputs keep their values, unlike the vector variant, which
    // answers zero.
    if (!house) return;
    const VisVector_cl p = house->GetEntrancePosition(outside);
    x = p.x, y = p.y, z = p.z;
}

// The one gate for the ladder methods: it returns the person's vehicle only when its type is 6 and
// its kind really is a turntable ladder. A result other than null also implies a valid person.
EVehicle* PersonObject::LadderVehicle() const {
    if (!IsValid()) return nullptr;
    const int id = GetVehicleId();
    EScene* scene = GetScene();
    EVehicle* vehicle = id >= 0 && scene ? Actor::AsVehicle(scene->FindVehicle(id)) : nullptr;
    return vehicle && vehicle->GetVehicleType() == 6 && dynamic_cast<EVehicleKindDLK*>(vehicle->GetKind())
               ? vehicle
               : nullptr;
}

namespace {
// The cast is unchecked and relies on LadderVehicle having tested the kind already. Do not pass
// vehicles from elsewhere.
EVehicleKindDLK* PersonObjectLadder(EVehicle* vehicle) {
    return vehicle ? static_cast<EVehicleKindDLK*>(vehicle->GetKind()) : nullptr;
}
} // namespace

int PersonObject::GetLadderTargetId() const {
    EVehicleKindDLK* ladder = PersonObjectLadder(LadderVehicle());
    // -1 means either that there is no ladder vehicle or that the ladder has no target.
    return ladder ? ladder->mHouseId : -1;
}
bool PersonObject::IsLadderBasketOccupant() const {
    EVehicleKindDLK* ladder = PersonObjectLadder(LadderVehicle());
    // mPerson may be read without a further test because a ladder is found only for a valid
    // handle.
    return ladder && ladder->mBasketPersonId == mPerson->mID;
}
bool PersonObject::IsLadderBasketUp() const {
    EVehicleKindDLK* ladder = PersonObjectLadder(LadderVehicle());
    return ladder && ladder->mBasketUp;
}
bool PersonObject::IsLadderCannonActive() const {
    EVehicleKindDLK* ladder = PersonObjectLadder(LadderVehicle());
    return ladder && ladder->mCannonOn;
}
bool PersonObject::IsLadderTargetBurningOrNone() const {
    EVehicleKindDLK* ladder = PersonObjectLadder(LadderVehicle());
    if (!ladder) return false;
    // A ladder without a target answers true, while a person without a ladder answers false. Only
    // an actual target is asked whether it burns.
    if (ladder->mHouseId < 0) return true;
    GameObject target(EActorRef::FromID(ladder->mHouseId));
    return target.IsBurning();
}
bool PersonObject::IsLadderAt(const OpenHouseObject& house) const {
    if (!house.IsValid()) return false;
    EVehicleKindDLK* ladder = PersonObjectLadder(LadderVehicle());
    // Being at the house requires the basket to be up there and the person to hold no hose; a
    // ladder merely aimed at the house is not enough.
    return ladder && ladder->mHouseId == house.mID && !mPerson->mHose && ladder->mBasketUp;
}
bool PersonObject::CanReachFromLadder(const GameObject& target) const {
    if (!target.IsValid()) return false;
    EVehicle* vehicle = LadderVehicle();
    EVehicleKindDLK* ladder = PersonObjectLadder(vehicle);
    if (!ladder || !ladder->mBasketUp) return false;
    // Once the ladder has a target house, everything valid counts as reachable and the distances
    // below are not looked at.
    if (ladder->mHouseId >= 0) return true;
    // Distances are measured from the basket; the vehicle's own position stands in when there is
    // no basket entity.
    const VisVector_cl basket = ladder->mBasket ? ladder->mBasket->mPosition : vehicle->mPosition;
    const uint32_t type = target.mActor->GetType();
    const bool house = type == kActorOpenHouse || type == kActorHouse;
    VisVector_cl point;
    // The basket is handed over only for houses, so the approach point can depend on it. Other
    // targets are asked without it and with a different mode.
    if (house && ladder->mBasket) {
        target.mActor->GetApproachPosition(point, ladder->mBasket, 26, nullptr);
    } else {
        target.mActor->GetApproachPosition(point, nullptr, house ? 26 : 8, nullptr);
    }
    // The distance is horizontal only; height matters just for choosing the range below.
    const float dx = basket.x - point.x, dy = basket.y - point.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // A point more than 150 above the vehicle gets the wider range. At a distance of 1000, a point
    // 200 above is within 100 to 1400 and reachable, while one 120 above is outside 350 to 850 and
    // is not. Both limits are inclusive.
    const bool high = point.z > vehicle->mPosition.z + 150.0f;
    const float low = high ? 100.0f : 350.0f, up = high ? 1400.0f : 850.0f;
    return d >= low && d <= up;
}

// ---- animations, models and appearance ----

int PersonObject::StopAndIdle() {
    if (!IsValid()) return 0;
    // The path and the actions go first and the idle animation comes last, so that nothing the
    // person was doing is left to carry on after it.
    mPerson->SetPath(nullptr, true, 0.0f, true);
    mPerson->ClearActions();
    mPerson->PlayIdleAnimation();
    return 0;
}
int PersonObject::PlayIdleAnimation() {
    if (IsValid()) mPerson->PlayIdleAnimation();
    return 0;
}
int PersonObject::PlayInjuredAnimation() {
    if (IsValid()) mPerson->PlayInjuredAnimation();
    return 0;
}
bool PersonObject::IsDrowning() const {
    return IsValid() && mPerson->IsDrowning();
}
void PersonObject::SetHeldModel(const char* name) {
    // The person takes wide text, so the name is converted first. The temporary string lives only
    // until the end of this statement.
    if (IsValid() && name) mPerson->SetTwoHandedObject(BLString(name).ToWide().GetText());
}
int PersonObject::RemoveHeldModel() {
    if (IsValid()) mPerson->RemoveTwoHandedObject();
    return 0;
}
bool PersonObject::IsEscapeMarkerHidden() const {
    return IsValid() && mPerson->mHideEscapeIcon != 0;
}
void PersonObject::SetEscapeMarkerHidden(bool hidden) {
    if (!IsValid()) return;
    // The stored flag and the marker are opposites and are changed together, so that the marker
    // shown matches the flag.
    mPerson->mHideEscapeIcon = hidden ? 1 : 0;
    mPerson->ShowEscapeIcon(!hidden);
}
bool PersonObject::PlaceAtEquipment(GameObject& object, bool ownTransform) {
    if (!IsValid() || !object.IsValid()) return false;
    const int32_t equipment = mPerson->mEquipment;
    // Without equipment, or with one of these two equipment values, nothing is placed and false is
    // returned before the object is touched.
    if (equipment == 0 || equipment == 0x200000 || equipment == 0x800000) return false;
    VisVector_cl point;
    VisMatrix3x3_cl rotation = mPerson->mRotation;
    // The person's own transform is used on request and also as the fallback when no equipment
    // entity exists. Position and rotation always come from the same source.
    if (ownTransform || !mPerson->mEquipmentEntity) {
        point = mPerson->mPosition;
    } else {
        point = mPerson->mEquipmentEntity->GetPosition();
        rotation = mPerson->mEquipmentEntity->GetRotationMatrix();
    }
    object.ClearPlacementMode();
    EGenericObject* o = object.mObject;
    // The height is split off: z goes into the height offset and the position gets 0. A point at
    // (300, 400, 120) gives position (300, 400, 0) and offset 120.
    o->SetPosition(point.x, point.y, 0.0f);
    o->SetHeightOffset(point.z);
    o->SetRotation(rotation);
    return true;
}
int PersonObject::ApplyEffect(int kind, float amount, const EActorRef* source) {
    if (!IsValid()) return 0;
    // An effect may come without a source; an absent or invalid one is passed on as null and the
    // effect is still applied.
    mPerson->ApplyEffect(kind, amount, source && source->IsValid() ? source->mActor : nullptr);
    return 0;
}

// ---- voice message pool and paths ----

void PersonObject::UseDefaultMessagePool() {
    if (!IsValid()) return;
    // The flag is refreshed twice on purpose of the order here: once with the default off and the
    // custom name empty, then with the default on. The custom name must be cleared before the
    // first refresh.
    mPerson->mUseDefaultMessagePool = 0;
    mPerson->mCustomMessagePool = BLString();
    mPerson->RefreshMessagePoolFlag();
    mPerson->mUseDefaultMessagePool = 1;
    mPerson->RefreshMessagePoolFlag();
}
void PersonObject::SetMessagePool(const char* name) {
    if (!IsValid()) return;
    mPerson->mUseDefaultMessagePool = 0;
    // Null is stored as an empty name. As the default is switched off too, HasMessagePool then
    // answers false.
    mPerson->mCustomMessagePool = BLString(name ? name : "");
    mPerson->RefreshMessagePoolFlag();
}
const char* PersonObject::GetMessagePoolName() const {
    // The text belongs to the person's string, so copy it if it must outlast a change of the pool.
    // Null means an invalid handle; a person without a custom pool gives an empty text.
    return IsValid() ? mPerson->mCustomMessagePool.GetText() : nullptr;
}
bool PersonObject::HasMessagePool() const {
    return IsValid() && (mPerson->mUseDefaultMessagePool != 0 || !mPerson->mCustomMessagePool.IsEmpty());
}
int PersonObject::SetEscapePath(const char* name) {
    if (!IsValid()) return 0;
    // Null clears the name. The console line shows (none) only for null, while an empty name is
    // printed as nothing.
    mPerson->mEscapePathName = BLString(name ? name : "").ToWide();
    ConPrintAndLog("escapepath %s", name ? name : "(none)");
    return 0;
}
void PersonObject::SetStandardPath(const char* name) {
    if (IsValid()) mPerson->mStandardPathName = BLString(name ? name : "").ToWide();
}

// ---- treatment and other person values ----

bool PersonObject::IsTreatmentBlocked() const {
    // The answer comes from mBeingTreated, whereas IsTreatmentStarted reads mTreatmentAssigned.
    // The two are separate fields and neither implies the other.
    return IsValid() && mPerson->mBeingTreated != 0;
}
bool PersonObject::IsTreatmentStarted() const {
    return IsValid() && mPerson->mTreatmentAssigned != 0;
}
bool PersonObject::IsTreated() const {
    return IsValid() && mPerson->mTreated != 0;
}
bool PersonObject::IsUnderCare() const {
    return IsValid() && mPerson->mStatusFlag != 0;
}
void PersonObject::SetUnderCare(bool on) {
    if (IsValid()) mPerson->mStatusFlag = on ? 1 : 0;
}
int PersonObject::SetUpgradeLevel(int level) {
    if (IsValid()) mPerson->SetUpgradeLevel(level);
    return 0;
}
int PersonObject::GetTargetObjectId() const {
    return IsValid() ? mPerson->mTargetObjectId : -1;
}
bool PersonObject::MayEnterDecontaminationVehicle() const {
    if (!IsValid()) return false;
    const bool hoseHolder = mPerson->HasCommand("AttachFireHose");
    // Someone with the AttachFireHose command is let in only when contaminated with kind 0 or 1
    // and when neither carrying nor leading anybody.
    if (hoseHolder && !PersonObjectAtomicOrChemical(mPerson)) return false;
    if (hoseHolder && (mPerson->mCarriedPersonId != -1 || mPerson->mLedObjectId != -1)) return false;
    // Only persons without that command get here while leading. The one they lead decides:
    // contamination of kind 0 or 1 is required, and a led object that is no person gives false.
    // Someone leading nobody falls through to true, contaminated or not.
    if (mPerson->mLedObjectId != -1) {
        EPerson* led = PersonObjectFindPerson(mPerson->mLedObjectId);
        return led && PersonObjectAtomicOrChemical(led);
    }
    return true;
}
bool PersonObject::IsVictim() const {
    // The test goes by the actor's name without regard to case, so renaming the person changes the
    // answer.
    return IsValid() && os::stricmp(mPerson->GetNarrowName().GetText(), "victim") == 0;
}
void PersonObject::SetPersonValueA(int value) {
    if (IsValid()) mPerson->mScriptValueA = value;
}
int PersonObject::GetToggleState() const {
    return IsValid() ? (mPerson->mToggleState & 1) : 0;
}
void PersonObject::SetToggleState(bool on) {
    // Off is stored as 2, not 0. GetToggleState looks only at the lowest bit, so 1 reads as 1
    // while both 2 and 0 read as 0.
    if (IsValid()) mPerson->mToggleState = on ? 1 : 2;
}
bool PersonObject::IsPhaseOneOrTwo() const {
    return IsValid() && (mPerson->mPhase == 1 || mPerson->mPhase == 2);
}
void PersonObject::IncrementCounter() {
    if (IsValid()) ++mPerson->mHoldCounter;
}
void PersonObject::DecrementCounter() {
    // The counter stops at 0, so a surplus decrement does not cancel a later increment.
    if (IsValid() && mPerson->mHoldCounter > 0) --mPerson->mHoldCounter;
}
int PersonObject::GetReferenceId() const {
    return IsValid() ? mPerson->mReferenceId : -1;
}
void PersonObject::SetSpeedFactor(float factor) {
    if (IsValid()) mPerson->mSpeedFactor = factor;
}
void PersonObject::ClearValueB() {
    if (IsValid()) mPerson->mScriptValueB = 0;
}

// ---- the list ----

void PersonObjectList::FillByRole(int roleType) {
    // Fill runs this test twice for each actor, once to count and once to collect, so it must have
    // no side effects. The role type has to match exactly, and actors that are no persons are
    // skipped.
    Fill([roleType](Actor* a) {
        EPerson* p = PersonOfActor(a);
        return p && p->GetRoleType() == roleType;
    });
}
