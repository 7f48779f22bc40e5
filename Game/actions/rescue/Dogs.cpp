/*
 * Gives the handler and his dog three actions, each advanced by Update, whose return value says
 * whether to go on, finish or clear the action list. A call does its work in one Update: whistle,
 * pick a dog, then queue its walk and leash. A walk with the dog needs an animal already led
 * through the handler's mLedObjectId, sends it to its place and lets the handler follow on a later
 * Update. A dig checks the ground once, then counts down its time while a particle effect runs.
 * Dogs are kept as ids and looked up again, so one that has vanished simply ends the action.
 */
#include "Game/actions/rescue/Dogs.h"

#include "Game/actions/PushAction.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/particles/ParticleEffect.h"
#include "Game/particles/ParticleManager.h"
#include "Game/persons/EPerson.h"
#include "Game/persons/PersonRoleSquad.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/virtualobject.h"
#include "Game/sound/soundplayer.h"
#include "re_dodeziz/geometry.h"

#include <cmath>

const char EActionCallDog::kClassName[] = "EActionCallDog";
const char EActionMoveWithDog::kClassName[] = "EActionMoveWithDog";
const char EActionDogDig::kClassName[] = "EActionDogDig";

namespace {

constexpr const char16_t kDogWhistle[] = u"mod:Audio/FX/misc/rescuedog_whistle.wav";
// Behind the handler, in his own frame.
const VisVector_cl kDogBehind(0.0f, -35.0f, 0.0f, 1.0f);

float DogDistance3(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool IsRescueDog(const EPerson& person) {
    return person.HasAnimation("bark");
}

} // namespace

// ---- calling the dog ----

bool EActionCallDog::Init(EGenericObject* owner, EGenericObject* dog) {
    if (!dog || !EAction::Init(owner)) return false;
    mDogId = dog->mID;
    // The flag is saved with the action, so a call loaded after its whistle stays silent.
    mWhistleDue = true;
    return true;
}

// Each path returns kActionFinished: the dog's walk and leash live on as actions in the dog's own
// list, not here.
int32_t EActionCallDog::Update() {
    if (!mOwner) return kActionFinished;
    EGenericObject& handler = *mOwner;
    // The whistle comes before the search, so it sounds even when no dog can be found.
    if (mWhistleDue) {
        const VisVector_cl& p = handler.GetLogicalPosition();
        ESoundPlayer::PlaySample3d(BLWString(kDogWhistle), p.x, p.y, p.z, false);
        mWhistleDue = false;
    }
    EScene* scene = GetScene();
    if (!scene) return kActionFinished;
    // The handler's own id stands for "nearest dog". The search replaces it with the id found, or
    // with 0, which the lookup below treats as no dog.
    if (mDogId == handler.mID) {
        EPerson* nearest = nullptr;
        float best = 0.0f;
        for (auto* n = scene->mPersons.First(); n; n = scene->mPersons.Next(n)) {
            EPerson* person = Actor::AsPerson(n->GetValue());
            if (!person || person == &handler || !IsRescueDog(*person) || person->IsSeatedInVehicle() ||
                person->mLifeState > 0)
                continue;
            const float d = DogDistance3(person->GetLogicalPosition(), handler.GetLogicalPosition());
            // The first candidate is taken whatever best holds, and the strict comparison keeps
            // the earlier one on a tie: of dogs at 300, 120 and 120 the second is called.
            if (!nearest || d < best) {
                nearest = person;
                best = d;
            }
        }
        mDogId = nearest ? nearest->mID : 0;
    }
    EPerson* dog = mDogId != 0 ? Actor::AsPerson(scene->FindPerson(mDogId)) : nullptr;
    if (!dog || dog == &handler) return kActionFinished;
    // The walk interrupts what the dog is doing and the leash is appended, so the dog is linked
    // after it has come. Interrupting with both would let the leash push the walk aside.
    dog->MoveToObject(kPushInterrupt, &handler, 25, 0.0f, 10.0f, kFollowDistance);
    // A handler who leads the dog already keeps the one leash.
    if (handler.mLedObjectId < 0) dog->PushActionLinkPerson(kPushAppend, &handler);
    // CanBark belongs to the general role but mDogState to the squad role, hence the cast. The
    // state is set now, while the dog may still be on its way.
    if (PersonRoleInfo* role = dog->GetRole(); role && role->CanBark())
        if (auto* squad = dynamic_cast<PersonRoleSquad*>(role)) squad->mDogState = 3;
    return kActionFinished;
}

EActionInfo& EActionCallDog::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetInt(mDogId);
    return info;
}

bool EActionCallDog::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mDogId);
    archive.Write(mWhistleDue);
    return true;
}

bool EActionCallDog::SerializeFrom(EArchive& archive) {
    // Reads follow the order of SerializeTo and stop at the first failure, leaving the later
    // fields unchanged.
    return EAction::SerializeFrom(archive) && archive.Read(mDogId) > 0 && archive.Read(mWhistleDue) > 0;
}

// ---- walking with the dog ----

bool EActionMoveWithDog::Init(EGenericObject* owner, float x, float y, float z) {
    if (!EAction::Init(owner)) return false;
    mGoal = VisVector_cl(x, y, z, 1.0f);
    mPhase = kPlaceDog;
    mDogPlace = VisVector_cl(0, 0, 0, 1.0f);
    return true;
}

// A lost leash, or a led person who is no dog, clears the list. This is tested on each Update, so
// letting the dog go halfway stops the walk too.
int32_t EActionMoveWithDog::Update() {
    EScene* scene = GetScene();
    if (!mOwner || !scene) return kActionClearList;
    EGenericObject& handler = *mOwner;
    EPerson* dog =
        handler.mLedObjectId >= 0 ? Actor::AsPerson(scene->FindPerson(handler.mLedObjectId)) : nullptr;
    if (!dog || !IsRescueDog(*dog)) return kActionClearList;
    switch (mPhase) {
        case kPlaceDog: {
            const VisVector_cl at = handler.GetLogicalPosition();
            // Height is left out: a goal straight above or below the handler counts as reached. So
            // short a vector would also give no usable heading.
            const float vx = mGoal.x - at.x, vy = mGoal.y - at.y;
            if (std::sqrt(vx * vx + vy * vy) < 0.01f) return kActionFinished;
            VisMatrix3x3_cl rotation;
            SetRotationMatrixZ(rotation, std::atan2(vy, vx));
            handler.SetRotation(rotation);
            // The offset turns with the handler's new heading, and rotation keeps its length, so
            // the place is 35 units from him.
            const VisVector_cl behind = rotation * kDogBehind;
            // Kept in a member because later Updates measure the dog against this spot, and a
            // saved walk needs it again.
            mDogPlace = VisVector_cl(at.x + behind.x, at.y + behind.y, at.z + behind.z, 1.0f);
            // The push refuses a physically simulated dog and one whose action may not be
            // interrupted.
            dog->PushActionMoveToCoords(kPushInterrupt, mDogPlace.x, mDogPlace.y, mDogPlace.z);
            mPhase = kWaitForDog;
            return kActionContinue;
        }
        case kWaitForDog:
            // Standing still is not enough, as the dog may not have set off yet; mHasMoved must be
            // set as well.
            if (dog->IsMoving() || !dog->mHasMoved) return kActionContinue;
            // A dog off by 6 and 7 units is about 9.2 away, so the handler's walk is queued. Off
            // by 6 and 8 it is exactly 10, which is not near, and the action ends without him
            // walking.
            if (DogDistance3(dog->GetLogicalPosition(), mDogPlace) < kDogNear)
                handler.PushActionMoveToCoords(kPushAppend, mGoal.x, mGoal.y, mGoal.z);
            return kActionFinished;
        // The loaded phase is not range-checked, so an unknown one ends here.
        default: return kActionFinished;
    }
}

EActionInfo& EActionMoveWithDog::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetFloat(mGoal.x);
    info.Data1.SetFloat(mGoal.y);
    info.Data2.SetFloat(mGoal.z);
    return info;
}

bool EActionMoveWithDog::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mGoal.x);
    archive.Write(mGoal.y);
    archive.Write(mGoal.z);
    archive.Write(mPhase);
    archive.Write(mDogPlace.x);
    archive.Write(mDogPlace.y);
    archive.Write(mDogPlace.z);
    return true;
}

bool EActionMoveWithDog::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mGoal.x) <= 0 || archive.Read(mGoal.y) <= 0 ||
        archive.Read(mGoal.z) <= 0 || archive.Read(mPhase) <= 0 || archive.Read(mDogPlace.x) <= 0 ||
        archive.Read(mDogPlace.y) <= 0 || archive.Read(mDogPlace.z) <= 0)
        return false;
    // The w parts are not in the archive and are set back to 1, as Init does.
    mGoal.w = 1.0f;
    mDogPlace.w = 1.0f;
    return true;
}

// ---- digging in the snow ----

EActionDogDig::~EActionDogDig() {
    DestroySnow();
}

// Clears the pointer even when the manager no longer exists, so the destructor finds nothing left
// to do after Abort.
void EActionDogDig::DestroySnow() {
    if (mSnow && ParticleManager::Exists()) ParticleManager::Instance().DestroyEffect(mSnow);
    mSnow = nullptr;
}

bool EActionDogDig::Init(EGenericObject* dog, float seconds) {
    if (!EAction::Init(dog)) return false;
    mRemaining = seconds;
    mDigStarted = false;
    return true;
}

bool EActionDogDig::CanDigHere() const {
    EScene* scene = GetScene();
    if (!mOwner || !scene) return false;
    ESceneGrid& grid = scene->GetGrid();
    // The search leaves its hits in the grid, so they are read straight after it. Being near an
    // area is not enough: the polygon test decides.
    if (!grid.FindActorsNearActor(mOwner, 0.0f, kActorVirtualObject)) return false;
    const VisVector_cl& at = mOwner->GetLogicalPosition();
    for (int i = 0; i < grid.GetResultCount(); ++i) {
        const auto* area = dynamic_cast<const EVirtualObject*>(grid.GetResult(i));
        if (area && area->mSnowEffects && area->mPolygon.ContainsPoint(at.x, at.y)) return true;
    }
    return false;
}

int32_t EActionDogDig::Update() {
    if (!mOwner) return kActionFinished;
    if (!mDigStarted) {
        mDigStarted = true;
        if (!CanDigHere()) return kActionFinished;
        if (ParticleManager::Exists()) {
            // The action may be initialised again or loaded while it still holds an effect;
            // overwriting the pointer would lose it.
            DestroySnow();
            mSnow = ParticleManager::Instance().CreateEffect(BLString("dogsnow01"));
            // Without an effect the dog still digs, with animation and timer as usual.
            if (mSnow) {
                mSnow->SetPosition(mOwner->GetLogicalPosition());
                const VisMatrix3x3_cl& r = mOwner->GetRotation();
                mSnow->SetEulerAngles(r * VisVector_cl(1.0f, 0.0f, 0.0f, 1.0f));
                BroadcastParticleEffect(mSnow);
            }
        }
        mOwner->PlayAnimation(BLString("findperson"), true, false, false);
    }
    // The first Update counts too: 1.0 second with ticks of 0.4 leaves 0.6, 0.2 and then -0.2,
    // ending on the third.
    mRemaining -= GetTickLength();
    return mRemaining <= 0.0f ? kActionFinished : kActionContinue;
}

void EActionDogDig::Abort(bool /*interrupted*/) {
    DestroySnow();
}

EActionInfo& EActionDogDig::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Data0.SetFloat(mRemaining);
    return info;
}

bool EActionDogDig::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mRemaining);
    return true;
}

bool EActionDogDig::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.Read(mRemaining) <= 0) return false;
    // The dig begins again with its first step, effect and animation.
    mDigStarted = false;
    // A NaN is not <= 0 and infinity does not shrink, so either would keep the dog digging without
    // end. Zero ends the dig on its first Update.
    if (!std::isfinite(mRemaining)) mRemaining = 0.0f;
    return true;
}

// ---- push methods ----

EAction* EGenericObject::PushActionCallDog(int32_t mode, EGenericObject* dog) {
    // Passing the handler himself as the dog asks for the nearest one.
    return PushActionOf<EActionCallDog>(*this, mode, PushPhysics::kRefuse, dog);
}

EAction* EGenericObject::PushActionMoveWithDog(int32_t mode, float x, float y, float z) {
    return PushActionOf<EActionMoveWithDog>(*this, mode, PushPhysics::kRefuse, x, y, z);
}

EAction* EGenericObject::PushActionDogDig(int32_t mode, float seconds) {
    return PushActionWith<EActionDogDig>(*this, mode, PushPhysics::kRefuse,
                                         [&](EActionDogDig& a) { return a.Init(this, seconds); });
}
