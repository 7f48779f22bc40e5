/*
 * Gives the orders to treat a patient, to put a person into a vehicle and to set a carried person
 * down. Each target test checks the state of both sides, and each execute step opens with an
 * interrupting push and appends what follows. For the vehicle order the target test also picks the
 * approach kind that the execute step reads, so it has to run first on the same command object for
 * the same vehicle.
 */
#include "Game/commands/ECommandMedical.h"

#include "Game/actions/rescue/CareSupport.h"
#include "Game/facade/GameObject.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/actor.h"
#include "Game/scene/scene.h"
#include "Game/vehicles/EVehicle.h"

namespace {

constexpr int kMedicalModeInterrupt = 4;
constexpr int kMedicalModeAppend = 0;
constexpr int kMedicalBiological = 2;
constexpr int kMedicalMegaphone = 0x4000;

// Checks the handle before touching its actor, so an invalid one gives null like a target that is
// no person.
EPerson* MedicalPersonOf(EActorRef& handle) {
    return handle.IsValid() ? Actor::AsPerson(handle.mActor) : nullptr;
}

EPerson* MedicalPersonById(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? Actor::AsPerson(scene->FindActor(id)) : nullptr;
}

// The person the unit carries (null when none, or when it is gone from the scene).
EPerson* MedicalCarried(const EGenericObject* unit) {
    return unit ? MedicalPersonById(unit->mCarriedPersonId) : nullptr;
}

// Looks at the id alone. MedicalCarried also needs the person to be found in the scene, so the two
// can disagree when he is gone.
bool MedicalCarriesPerson(const EGenericObject* unit) {
    return unit && unit->mCarriedPersonId != -1;
}

bool MedicalLeads(const EGenericObject* unit) {
    return unit && unit->mLedObjectId != -1;
}

bool MedicalInjured(const EPerson* p) {
    return p->mLifeState > EPerson::kHealthy;
}

// Decided by ability: being able to use a road block or to get a flash grenade is enough.
bool MedicalIsPolice(const EPerson* p) {
    return p->CanUseRoadBlock() || p->CanGetFlashgrenade();
}

} // namespace

// ---- "Heal" ----

ECommandHeal::ECommandHeal() : ECommand("Heal") {
    mTargetTypes = kActorPerson;
    mTargetFlags = 0x20000000;
    mMarkerSymbol = 24;
    mPriority = 300;
}

bool ECommandHeal::IsAvailable(GameObject& unit) {
    EPerson* self = Actor::AsPerson(unit.GetObject());
    // Only a stretcher bearer with a load is barred. A unit that is no person passes here and is
    // judged by AcceptsTarget.
    return !(self && self->IsStretcherBearer() && MedicalCarriesPerson(self));
}

bool ECommandHeal::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EGenericObject* self = unit.GetObject();
    EPerson* patient = MedicalPersonOf(target);
    if (!self || !target.IsValid() || target.mActor == self) return false;
    EPerson* medic = Actor::AsPerson(self);
    if (medic && medic->IsStretcherBearer() && MedicalCarriesPerson(medic)) return false;
    if (!patient) return false;
    const bool biological = patient->mContaminated[kMedicalBiological] != 0;
    // With mMaxHealth and mHealth both 100, a healthy patient without biological contamination is
    // refused here, while an injured one goes on to the tests below.
    if (!(patient->mMaxHealth > patient->mHealth) && !biological) {
        // Full health is nothing to treat, but an injured person's life may still be low.
        if (!MedicalInjured(patient)) return false;
    }
    // A dead patient is refused only once he has had first aid and is marked as treated; until
    // then he can still be a target.
    if (patient->mLifeState == EPerson::kDead && rescue::HasFirstAid(patient) && patient->mTreated)
        return false;
    // Missing health alone is not enough for someone uninjured: at 80 of 100 a squad member is
    // accepted, but a bystander only if biologically contaminated.
    if (!MedicalInjured(patient) && patient->GetRoleType() != EPerson::kRoleSquad && !biological)
        return false;
    // A patient under treatment is left to the medic at work: a click on him then gives the
    // next order (carrying him off) instead of a second treatment.
    return !patient->IsDrowning() && !patient->mBeingTreated && !patient->IsAnimal() &&
           !patient->HasAnimation("bark") && !patient->IsSeatedInVehicle() && patient->mHolderId == -1;
}

void ECommandHeal::OnExecute(GameObject& unit, EActorRef& target, int) {
    EGenericObject* self = unit.GetObject();
    EPerson* patient = MedicalPersonOf(target);
    if (!self || !patient) return;
    // The order's walk: a patient still on his feet and walking off is made to stop once the
    // medic is within four metres.
    const GameObject patientObject(patient);
    // The walk kind depends on whether the patient is injured. Turning and treating are appended,
    // so they start only after the walk.
    unit.MoveToObject(kMedicalModeInterrupt, &patientObject, MedicalInjured(patient) ? 20 : 25, 0);
    self->PushActionTurnToObject(kMedicalModeAppend, patient, 0.0f);
    self->PushActionTreatPerson(kMedicalModeAppend, patient, false);
}

// ---- "PutInCar" ----

ECommandPutInCar::ECommandPutInCar() : ECommand("PutInCar") {
    mTargetTypes = kActorVehicle;
    mTargetFlags = 2048;
    mMarkerSymbol = 42;
    SetIcon(u"putintocar");
    SetCursor(u"entercar");
}

bool ECommandPutInCar::IsAvailable(GameObject& unit) {
    EPerson* self = Actor::AsPerson(unit.GetObject());
    // Three ways to bring someone along count: a follow target equal to the person's own id, a led
    // person or a carried one.
    return self && (self->mFollowTargetId == self->mID || MedicalLeads(self) || MedicalCarriesPerson(self));
}

bool ECommandPutInCar::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* self = Actor::AsPerson(unit.GetObject());
    EVehicle* vehicle = target.IsValid() ? Actor::AsVehicle(target.mActor) : nullptr;
    if (!self || !vehicle) return false;
    const int type = vehicle->GetVehicleType();
    if (type == 0 || vehicle->GetFreeTransportCount() < 1 || vehicle->mWreck) return false;
    if (self->IsSeatedInVehicle() || self->IsContaminated()) return false;
    // Sets the default anew at each test, so a value of 4 left by an earlier vehicle does not
    // carry over.
    mApproachKind = 5;
    const bool leads = MedicalLeads(self);
    if (leads) {
        EPerson* led = MedicalPersonById(self->mLedObjectId);
        // A contaminated companion blocks the order just as a contaminated unit does. A led id
        // that finds nobody is let through here.
        if (led && led->IsContaminated()) return false;
    }
    if (type == 5 && (self->mContaminated[0] || self->mContaminated[1])) return false;
    const bool carries = MedicalCarriesPerson(self);
    const bool police = MedicalIsPolice(self);
    // A carried patient goes into the intensive-care transport or the ambulance (24, the
    // one the supply rules bring in for the injured and our town's only patient carrier).
    if ((carries && (type == 20 || type == 24)) || (police && leads && (type == 14 || type == 15)) ||
        ((carries || leads) && type == 400)) {
        mApproachKind = 4;
        return true;
    }
    // Police leading somebody may also use these types, but keep approach kind 5. Type 16 counts
    // only while it stands on the ground.
    if (police && leads && (type == 17 || (type == 16 && vehicle->IsOnGround()) || type == 300)) return true;
    // The last way in needs the megaphone bit, a follow target equal to the own id and type 300,
    // all together.
    return (self->mEquipment & kMedicalMegaphone) && self->mFollowTargetId == self->mID && type == 300;
}

void ECommandPutInCar::OnExecute(GameObject& unit, EActorRef& target, int) {
    EPerson* self = Actor::AsPerson(unit.GetObject());
    EVehicle* vehicle = target.IsValid() ? Actor::AsVehicle(target.mActor) : nullptr;
    if (!self || !vehicle) return;
    const int type = vehicle->GetVehicleType();
    EPerson* carried = MedicalCarried(self);
    // Carrying someone without first aid to one of these three types ends in a message. Nothing
    // has been pushed yet, so the unit's current actions stay as they are. Type 400 is not held
    // back by this.
    if (carried && !rescue::HasFirstAid(carried) && (type == 20 || type == 22 || type == 24)) {
        rescue::ShowMessageTo(self, "ALLM_CLASSIFY_FIRST", 1.0f, 1.0f, 1.0f);
        return;
    }
    VisVector_cl approach;
    // Uses the kind left by the last AcceptsTarget call: 4 for the vehicles singled out there,
    // otherwise 5.
    vehicle->GetApproachPosition(approach, self, mApproachKind, nullptr);
    approach.w = 1.0f;
    self->MoveToPosition(kMedicalModeInterrupt, approach, true);
    self->PushActionTurnToObject(kMedicalModeAppend, vehicle, 0.0f);
    // Holding the megaphone at a type 300 vehicle selects the follower action. In every other case
    // the led or carried person is put in.
    if (type == 300 && (self->mEquipment & kMedicalMegaphone))
        self->PushActionPutFollowerInCar(kMedicalModeAppend, vehicle);
    else
        self->PushActionPutInCar(kMedicalModeAppend, vehicle);
}

// ---- "UnloadPerson" ----

ECommandUnloadPerson::ECommandUnloadPerson() : ECommand("UnloadPerson") {
    mTargetTypes = kActorPerson;
    mTargetFlags = int(0x80000000u);
    mPriority = 500;
    mShowMarkers = false;
}

bool ECommandUnloadPerson::IsGroupVisible(GameObject& unit) {
    EGenericObject* self = unit.GetObject();
    // Needs the carried person to exist in the scene, not merely an id, so the order disappears
    // when he is gone.
    return Actor::AsPerson(self) && MedicalCarried(self);
}

bool ECommandUnloadPerson::AcceptsTarget(GameObject& unit, EActorRef& target, int) {
    EPerson* self = Actor::AsPerson(unit.GetObject());
    // MedicalCarried accepts null, which lets the test of self wait until the next line.
    EPerson* carried = MedicalCarried(self);
    if (!self || !carried || !target.IsValid()) return false;
    if (self->IsSeatedInVehicle() || unit.IsInWater()) return false;
    // A click on the carrier or on the person he carries both mean setting down.
    return target.mActor == self || target.mActor == carried;
}

void ECommandUnloadPerson::OnExecute(GameObject& unit, EActorRef&, int) {
    // Interrupts, so the person is set down without waiting for queued actions. Seat and water are
    // not tested again here.
    if (EGenericObject* self = unit.GetObject()) self->PushActionUnloadPerson(kMedicalModeInterrupt);
}
