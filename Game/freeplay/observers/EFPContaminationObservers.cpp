#include "Game/freeplay/observers/EFPContaminationObservers.h"

#include "Game/freeplay/EFreeplay.h"
#include "Game/freeplay/events/EFPContaminationEvents.h"
#include "Game/freeplay/observers/FPObserverCommon.h"
#include "Game/objects/EGenericObject.h"
#include "Game/persons/EPerson.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/trigger.h"

#include <vector>

namespace {

ETrigger* ContaminationTrigger(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? static_cast<ETrigger*>(scene->FindTrigger(id)) : nullptr;
}

EGenericObject* ContaminationObject(int32_t id) {
    EScene* scene = GetScene();
    return scene && id >= 0 ? scene->FindObject(id) : nullptr;
}

} // namespace

// --- The burning industry ------------------------------------------------------------------

EFPObserverIndustryContamination::EFPObserverIndustryContamination(int32_t buildingId, int32_t objectId,
                                                                   int32_t triggerId, int32_t kind)
    : EFPObserver(2, buildingId), mObjectId(objectId), mTriggerId(triggerId), mKind(kind) {
    if (ETrigger* trigger = ContaminationTrigger(mTriggerId)) trigger->mActive = false;
    if (EGenericObject* object = ContaminationObject(mObjectId)) object->StopParticleEffect();
}

bool EFPObserverIndustryContamination::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mObjectId);
    archive.Write(mTriggerId);
    archive.Write(mKind);
    archive.Write(mActive);
    return true;
}

bool EFPObserverIndustryContamination::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    int32_t object = -1, trigger = -1, kind = 1;
    bool active = false;
    archive.Read(object);
    archive.Read(trigger);
    archive.Read(kind);
    archive.Read(active);
    if (archive.IsDamaged() || kind < 0 || kind >= EPerson::kContaminationKinds) return false;
    mObjectId = object;
    mTriggerId = trigger;
    mKind = kind;
    mActive = active;
    return true;
}

int EFPObserverIndustryContamination::Update() {
    EGenericObject* building = GetWatchedObject();
    if (!building) return 1;
    ETrigger* trigger = ContaminationTrigger(mTriggerId);
    EGenericObject* object = ContaminationObject(mObjectId);
    if (mActive) {
        if (building->mBurning) {
            if (!trigger) return 1;
            trigger->Evaluate(kActorObject | kActorVehicle | kActorPerson);
            const std::vector<Actor*> inside = trigger->mInside;
            for (Actor* actor : inside) {
                EPerson* person = Actor::AsPerson(actor);
                if (!person || person->mInVehicle || person->mHolderId != -1 || person->IsContaminated())
                    continue;
                person->TryContaminate(mKind, -1);
            }
        } else {
            if (trigger) trigger->mActive = false;
            if (object) object->StopParticleEffect();
            mActive = false;
        }
    } else if (building->mBurning) {
        if (trigger) trigger->mActive = true;
        if (object) object->StartParticleEffect(true);
        mActive = true;
    }
    return 0;
}

// --- The radioactive cloud ----------------------------------------------------------------------

bool EFPObserverRadioactiveCloud::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mFinished);
    return true;
}

bool EFPObserverRadioactiveCloud::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    bool finished = false;
    archive.Read(finished);
    if (archive.IsDamaged()) return false;
    mFinished = finished;
    return true;
}

// --- The flu --------------------------------------------------------------------------------

namespace {

EFPFluEpidemic* FluEvent(int32_t number) {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    return freeplay ? dynamic_cast<EFPFluEpidemic*>(freeplay->FindEvent(number)) : nullptr;
}

} // namespace

EFPObserverFlu::EFPObserverFlu(int32_t eventNumber, int32_t personId, float radius, int32_t chance)
    : EFPObserver(38, -1), mEventNumber(eventNumber), mPersonId(personId), mRadius(radius), mChance(chance) {
    EPerson* person = fpobservers::FindPersonById(personId);
    if (!person) return;
    // The drain comes from the mission's flu event: the epidemic hands out its first
    // patients before it counts as running.
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    const EFPFluEpidemic* event =
        freeplay ? dynamic_cast<const EFPFluEpidemic*>(freeplay->GetEventMember(EFPEventSlot::EFPFluEpidemic))
                 : nullptr;
    if (!event) event = FluEvent(eventNumber);
    const float drain = event ? event->mLifeDrain : 0.0f;
    person->mContaminationLifeDrain = drain > 0.0f ? drain : 0.0f;
}

bool EFPObserverFlu::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mEventNumber);
    archive.Write(mPersonId);
    archive.Write(mRadius);
    archive.Write(mChance);
    return true;
}

bool EFPObserverFlu::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    int32_t number = -1, person = -1, chance = 0;
    float radius = 0.0f;
    archive.Read(number);
    archive.Read(person);
    archive.Read(radius);
    archive.Read(chance);
    if (archive.IsDamaged()) return false;
    mEventNumber = number;
    mPersonId = person;
    mRadius = radius;
    mChance = chance;
    return true;
}

int EFPObserverFlu::Update() {
    EPerson* person = fpobservers::FindPersonById(mPersonId);
    if (!person || !person->IsContaminated()) {
        // Cured: immune from now on.
        if (person) {
            person->mSavedInts[0] = -1;
            person->mResistance[EPerson::kReasonBiological] = 1.0f;
        }
        return 1;
    }
    EFPFluEpidemic* event = FluEvent(mEventNumber);
    EFreeplay* freeplay = EFreeplay::GetRunning();
    // An epidemic that is over (or never was built) spreads no more.
    if (!event || !freeplay) return 1;
    EScene* scene = GetScene();
    if (!scene) return 0;
    ESceneGrid& grid = scene->GetGrid();
    if (!grid.FindActorsNearActor(person, mRadius, kActorPerson)) return 0;
    // The grid's list is copied: the contamination below may ask the grid again. One
    // buffer serves every observer, as no update runs inside another.
    static std::vector<Actor*> found;
    found.assign(grid.GetResults(), grid.GetResults() + grid.GetResultCount());
    const float radiusSquared = mRadius * mRadius;
    const auto consider = [&](Actor* actor) {
        // The cheap tests first: most of a crowd fails the fixed chance or the distance.
        if (actor == person || actor->GetID() % 100 >= mChance) return;
        EPerson* other = Actor::AsPerson(actor);
        if (!other) return;
        const float dx = other->mPosition.x - person->mPosition.x,
                    dy = other->mPosition.y - person->mPosition.y,
                    dz = other->mPosition.z - person->mPosition.z;
        if (dx * dx + dy * dy + dz * dz >= radiusSquared) return;
        if (other->IsContaminated() || other->mContainingHouseId != person->mContainingHouseId) return;
        if (other->mResistance[EPerson::kReasonBiological] >= 1.0f || other->IsAnimal()) return;
        if (other->mSavedInts[0] >= 0 || EFPEvent::IsDogPrototype(other)) return;
        if (!event->IsPositionUsable(other->mPosition, false)) return;
        other->Contaminate(2);
        other->mSavedInts[0] = mEventNumber;
        freeplay->AddObserver(new EFPObserverFlu(mEventNumber, other->GetID(), mRadius, mChance));
    };
    for (Actor* actor : found) consider(actor);
    return 0;
}

// --- The animal cadaver ----------------------------------------------------------------------

bool EFPObserverAnimalCadaver::SerializeTo(EArchive& archive) {
    if (!EFPObserver::SerializeTo(archive)) return false;
    archive.Write(mEventNumber);
    return true;
}

bool EFPObserverAnimalCadaver::SerializeFrom(EArchive& archive) {
    if (!EFPObserver::SerializeFrom(archive)) return false;
    int32_t number = -1;
    archive.Read(number);
    if (archive.IsDamaged()) return false;
    mEventNumber = number;
    return true;
}

int EFPObserverAnimalCadaver::Update() {
    const EFreeplay* freeplay = EFreeplay::GetRunning();
    EFPEvent* event = freeplay ? freeplay->FindEvent(mEventNumber) : nullptr;
    if (!dynamic_cast<EFPAnimalCadaver*>(event) || !event->IsRunning()) return 1;
    EScene* scene = GetScene();
    if (!scene) return 0;
    // Contaminated bystanders wait where they are for treatment.
    for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
        EPerson* person = Actor::AsPerson(n->GetValue());
        if (!person || person->mSavedInts[0] != mEventNumber) continue;
        if (person->GetRoleType() != EPerson::kRoleCivilian || !person->IsContaminated()) continue;
        person->ClearActions();
        person->SetPath(nullptr, true, 0.0f, false);
    }
    return 0;
}

namespace fpobservers {

void RegisterContaminationObservers() {
    SetFactory(2, &fpobservers::MakeObserver<EFPObserverIndustryContamination>);
    SetFactory(27, &fpobservers::MakeObserver<EFPObserverRadioactiveCloud>);
    SetFactory(38, &fpobservers::MakeObserver<EFPObserverFlu>);
    SetFactory(39, &fpobservers::MakeObserver<EFPObserverAnimalCadaver>);
}

} // namespace fpobservers
