// The gangster's services to its behaviours: whom it may attack, whom it can see, what a
// shot would hit first, flee requests and the one notice to the mission.

#include "Game/persons/PersonRoleGangster.h"

#include "Game/mission/EMission.h"
#include "Game/persons/EPerson.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "platform/engine/vcollision.h"
#include "platform/engine/ventity.h"
#include "re_dodeziz/geometry.h"

#include <cmath>

namespace {

// Objects, houses, vehicles, persons, virtual objects and open houses hide a person.
constexpr uint32_t kGangsterSightMask = 0x205E;
constexpr int kGangsterSightClass = 17;

VisVector_cl GangsterActorPosition(Actor* actor) {
    VisVector_cl p(0, 0, 0);
    actor->GetPosition(p);
    return p;
}

} // namespace

// Null counts as attackable here, so a caller has to test for a missing person itself. What makes
// a negotiator is the "Negotiate" command, not the role.
bool PersonRoleGangster::CanAttack(const EGenericObject* person) const {
    return mAttacksNegotiators || !person || !person->HasCommand("Negotiate");
}

bool PersonRoleGangster::CanSee(EGenericObject* other) const {
    EPerson* self = mPerson;
    if (!self || !other) return false;
    const VisVector_cl towards = other->mPosition - self->mPosition;
    const float heading = HeadingFromVector(towards);
    const float own = HeadingFromVector(self->GetDirection());
    float d = std::fabs(heading - own);
    // Takes the shorter way round the circle: headings of 350 and 10 degrees differ by 340, which
    // becomes 20.
    if (d > 3.1415927f) d = 6.2831855f - d;
    const float degrees = d * 180.0f / 3.1415927f;
    // The limit itself is outside: with a sight angle of 90, a target 44 degrees off passes and
    // one at 45 does not. Testing this first saves the line search for targets outside the angle.
    if (!(mSightAngle * 0.5f > degrees)) return false;
    return !ERouteFinder::Get().FindFirstHit(GangsterActorPosition(self), GangsterActorPosition(other),
                                             kGangsterSightClass, 0, kGangsterSightMask, nullptr, nullptr,
                                             self, other);
}

EGenericObject* PersonRoleGangster::TraceShot(EGenericObject* from, EGenericObject* to) {
    if (!from || !to) return nullptr;
    const VisVector_cl start = from->mPosition;
    // The line runs through the target and as far again beyond it: from 0 to a target at 10, it
    // ends at 20.
    const VisVector_cl end = start + (to->mPosition - start) * 2.0f;
    VisBaseEntity_cl* target = to->mEntity;
    const int accuracy = target ? target->GetTraceAccuracy() : 0;
    // The target's accuracy is changed for this one trace and put back right after it, before any
    // return.
    if (target) target->SetTraceAccuracy(2);
    // The shooter's own entity is left out, as the line starts inside it; the null ends the list.
    const VisBaseEntity_cl* ignore[2] = {from->mEntity, nullptr};
    VisTraceLineInfo_t hit;
    const bool free = Vision::CollisionToolkit.TraceLine(start, end, 0xFFFFFFFFu, 0u, ignore, &hit);
    if (target) target->SetTraceAccuracy(accuracy);
    // A hit on something without an entity also gives null, so null does not mean that the way was
    // free.
    if (free || !hit.detected || !hit.colliderEntity) return nullptr;
    EScene* scene = GetScene();
    return scene ? scene->FindObjectByEntity(hit.colliderEntity) : nullptr;
}

// The request stays set, so each further call makes the person flee again until TakeFleeRequest
// clears it.
bool PersonRoleGangster::FleeIfRequested() {
    if (mFleeRequested && mPerson) mPerson->Flee();
    return false;
}

bool PersonRoleGangster::TakeFleeRequest() {
    FleeIfRequested();
    mFleeRequested = false;
    return true;
}

bool PersonRoleGangster::NotifyMissionOnce() {
    if (!mMissionNotified) {
        if (EMission* mission = GetRunningMission()) mission->OnRoleStarted(mPerson);
        // Set even when no mission is running, so one that starts later is not told. The flag is
        // saved and cloned, which keeps the notice from being repeated after a load.
        mMissionNotified = true;
    }
    return true;
}
