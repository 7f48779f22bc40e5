/*
 * Keeps a contamination cloud over its source and passes the contamination on to persons within
 * its radius. The two actions share one base, which stores the source's id, moves the cloud,
 * switches the particle effect and picks the persons. In each step an action first looks up its
 * source and follows it, then sets the effect, then contaminates from the cloud's new position. A
 * cloud whose source can no longer be found asks for its own removal. The running flag mirrors the
 * effect's state, so the effect is started or stopped on a change alone.
 */
#include "Game/actions/person/Contamination.h"

#include "Game/actions/PushAction.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"

#include <vector>

const char EActionContaminationByObject::kClassName[] = "EActionContaminationByObject";
const char EActionContaminationByVehicle::kClassName[] = "EActionContaminationByVehicle";

namespace {

// The cloud floats this far above its source.
constexpr float kCloudHeight = 50.0f;

bool IsHeld(const EGenericObject& object) {
    return object.mHolderId != -1;
}

} // namespace

// ---- shared ----

void EActionContaminationBase::Store(EGenericObject* source, int32_t kind, float radius) {
    // A null source is stored as -1. The object variant takes this as a cloud that stands by
    // itself, while in the vehicle variant a plain object with -1 is removed in its first step.
    mSource = source ? source->mID : -1;
    mKind = uint32_t(kind);
    mRadius = radius;
    // The effect is taken to be on already. The first SetEffect(true) therefore does nothing,
    // while a cloud that starts out held has its effect stopped.
    mRunning = true;
}

void EActionContaminationBase::Follow(EGenericObject& source) {
    // Just x and y decide whether the cloud is moved. A source that rises or sinks on the spot is
    // followed through the height offset, which is set in every step.
    const VisVector_cl& s = source.mPosition;
    if (s.x != mOwner->mPosition.x || s.y != mOwner->mPosition.y)
        mOwner->SetPosition(s.x, s.y, s.z + kCloudHeight);
    mOwner->SetHeightOffset(s.z + kCloudHeight);
}

void EActionContaminationBase::SetEffect(bool on) {
    // Without this test the particle effect would be started anew in every step.
    if (on == mRunning) return;
    mRunning = on;
    if (on)
        mOwner->StartParticleEffect(false);
    else
        mOwner->StopParticleEffect();
}

void EActionContaminationBase::Contaminate() {
    // The test below is written as a negation so that a radius that is not a number is turned away
    // as well.
    const float r = mRadius;
    // A negative reach holds nobody (and no inverted box is asked for).
    if (!(r >= 0.0f)) return;
    const VisVector_cl p = mOwner->mPosition;
    std::vector<Actor*> owners;
    // The box is a flat square and finds more than the radius allows. With a radius of 100, a
    // person 80 away in both x and y lies inside the square but about 113 from the centre, and the
    // distance test below drops it.
    ERouteFinder::Get().QueryObstacles(VisVector_cl(p.x - r, p.y - r, p.z),
                                       VisVector_cl(p.x + r, p.y + r, p.z), owners);
    for (Actor* actor : owners) {
        EPerson* person = actor ? Actor::AsPerson(actor) : nullptr;
        // Persons sitting in a vehicle or held by something are out of the cloud's reach, and
        // those already contaminated are not tried again.
        if (!person || person->IsSeatedInVehicle() || IsHeld(*person) || person->IsContaminated()) continue;
        const VisVector_cl d = person->mPosition - p;
        if (VisVector_cl(d.x, d.y, d.z).GetLength() > r) continue;
        person->TryContaminate(int32_t(mKind), -1);
    }
}

EActionInfo& EActionContaminationBase::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetInt(mSource);
    info.Data1.SetUInt(mKind);
    info.Data2.SetFloat(mRadius);
    info.Data3.SetUInt(mRunning ? 1u : 0u);
    return info;
}

bool EActionContaminationBase::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    // The kind goes through a signed int on both ways, which brings the same unsigned value back.
    archive.WriteInt(mSource);
    archive.WriteInt(int32_t(mKind));
    archive.Write(mRadius);
    archive.Write(mRunning);
    return true;
}

bool EActionContaminationBase::SerializeFrom(EArchive& archive) {
    int32_t kind = 0;
    if (!EAction::SerializeFrom(archive) || archive.ReadInt(mSource) <= 0 || archive.ReadInt(kind) <= 0 ||
        archive.Read(mRadius) <= 0 || archive.Read(mRunning) <= 0)
        return false;
    mKind = uint32_t(kind);
    return true;
}

// ---- following a plain object ----

bool EActionContaminationByObject::Init(EGenericObject* owner, EGenericObject* source, int32_t kind,
                                        float radius) {
    if (!EAction::Init(owner) || !owner || owner->GetType() != kActorObject) return false;
    // A missing source is allowed; one of another type is refused.
    if (source && source->GetType() != kActorObject) return false;
    Store(source, kind, radius);
    return true;
}

int32_t EActionContaminationByObject::Update() {
    if (!mOwner) return kActionFinished;
    bool sourceFree = true;
    // With no source the cloud stays where it is and works as long as nothing holds it.
    if (mSource != -1) {
        EScene* scene = GetScene();
        EGenericObject* source = scene ? scene->FindObject(mSource) : nullptr;
        if (!source) return kActionRemoveOwner;
        Follow(*source);
        sourceFree = !IsHeld(*source);
    }
    if (!IsHeld(*mOwner) && sourceFree) {
        SetEffect(true);
        Contaminate();
    } else {
        SetEffect(false);
    }
    return kActionContinue;
}

// ---- following a vehicle ----

bool EActionContaminationByVehicle::Init(EGenericObject* owner, EGenericObject* source, int32_t kind,
                                         float radius) {
    // The owner's type is not checked here because Update handles both cases: a plain object
    // follows the vehicle, and any other owner is its own cloud.
    if (!EAction::Init(owner)) return false;
    Store(source, kind, radius);
    return true;
}

int32_t EActionContaminationByVehicle::Update() {
    if (!mOwner) return kActionFinished;
    // A plain object needs its vehicle in every step and is removed without it. For another owner
    // the source id is not looked at, and being held merely pauses the contamination.
    if (mOwner->GetType() == kActorObject) {
        EScene* scene = GetScene();
        Actor* found = scene && mSource != -1 ? scene->FindVehicle(mSource) : nullptr;
        auto* vehicle = found ? dynamic_cast<EGenericObject*>(found) : nullptr;
        if (!vehicle) return kActionRemoveOwner;
        Follow(*vehicle);
        if (IsHeld(*vehicle)) {
            SetEffect(false);
            return kActionContinue;
        }
        SetEffect(true);
    } else if (IsHeld(*mOwner)) {
        return kActionContinue;
    }
    Contaminate();
    return kActionContinue;
}

// ---- push methods ----

EAction* EGenericObject::PushActionContaminationByObject(int32_t mode, EGenericObject* source, int32_t kind,
                                                         float radius) {
    return PushActionOf<EActionContaminationByObject>(*this, mode, PushPhysics::kRefuse, source, kind,
                                                      radius);
}

EAction* EGenericObject::PushActionContaminationByVehicle(int32_t mode, EGenericObject* source, int32_t kind,
                                                          float radius) {
    return PushActionOf<EActionContaminationByVehicle>(*this, mode, PushPhysics::kRefuse, source, kind,
                                                       radius);
}
