/*
 * Plays an animation that breaks into what an object is doing, and carries a person along an arc
 * to a target point. The interrupting action remembers the earlier animation in Init, runs until
 * the animation or its time ends, and leaves putting back the old look to Abort. The jump takes
 * over the person's height in each step by switching its placement off, so each of its endings has
 * to restore the placement saved in Init. It ends either on the ground or, when the person is in
 * deep water, through EndInWater.
 */
#include "Game/actions/person/Jump.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/person/CurrentAnimation.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/curve.h"
#include "Game/sound/soundplayer.h"
#include "re_dodeziz/console/console.h"

#include <cmath>

const char EActionInterruptAnim::kClassName[] = "EActionInterruptAnim";
const char EActionJump::kClassName[] = "EActionJump";

namespace {

constexpr float kLandingSpotRadius = 500.0f;
constexpr float kDrowningSpotRadius = 200.0f;
constexpr int32_t kDrowningSpotFlags = 8;
constexpr const char16_t kSplashSound[] = u"mod:/Audio/FX/vehicles/watersplash01.wav";

void PlayBody(EGenericObject* object, const BLString& name) {
    object->PlayAnimation(name, true, false, false);
}

// The person's height: its height offset while it is placed by nothing.
VisVector_cl JumpPosition(const EGenericObject& person) {
    VisVector_cl p = person.mPosition;
    if (person.GetPlacementMode() == EGenericObject::kPlaceNone) p.z = person.mHeightOffset;
    return VisVector_cl(p.x, p.y, p.z, 1.0f);
}

} // namespace

// ---- the interrupting animation ----

bool EActionInterruptAnim::Init(EGenericObject* owner, const char* animation, bool idleAfterwards) {
    if (!EAction::Init(owner)) return false;
    mAnimation = animation ? animation : "";
    // A null or empty name is refused here, so Update can count on having a name.
    if (mAnimation.IsEmpty()) return false;
    const BLString current = CurrentAnimationName(owner);
    // The earlier animation is kept just when no idle look was asked for. Abort prefers a kept
    // name, so storing it in both cases would override the wish for idle.
    if (!current.IsEmpty() && !idleAfterwards) mPreviousAnimation = current;
    // Idle exists for persons alone. Another object with the flag set gets neither the idle look
    // nor its earlier animation back.
    mIdleAfterwards = idleAfterwards && owner && Actor::AsPerson(owner) != nullptr;
    return true;
}

bool EActionInterruptAnim::InitWithTime(EGenericObject* owner, const char* animation, float duration,
                                        bool idleAfterwards) {
    if (!Init(owner, animation, idleAfterwards)) return false;
    // Set after Init has succeeded. Zero or less means no time limit, and the animation's own end
    // decides.
    mDuration = duration;
    return true;
}

int32_t EActionInterruptAnim::Update() {
    if (!mOwner) return kActionFinished;
    // The starting step counts towards the duration: with 1.0 second and steps of 0.25, the action
    // ends in the fourth step, counting the start as the first.
    mElapsed += GetTickLength();
    if (mStarting) {
        // An object that lacks the animation ends the action without having its present look
        // changed.
        if (!mOwner->HasAnimation(mAnimation.GetText())) return kActionFinished;
        PlayBody(mOwner, mAnimation);
        mStarting = false;
        return kActionContinue;
    }
    if ((mDuration > 0.0f && mElapsed >= mDuration) || mOwner->IsAnimationFinished()) return kActionFinished;
    return kActionContinue;
}

void EActionInterruptAnim::Abort(bool) {
    if (!mOwner) return;
    if (!mPreviousAnimation.IsEmpty())
        PlayBody(mOwner, mPreviousAnimation);
    else if (mIdleAfterwards)
        if (EPerson* person = Actor::AsPerson(mOwner)) person->PlayIdleAnimation();
}

EActionInfo& EActionInterruptAnim::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    // Both pointers lead into the action's own strings and must not be used once the action is
    // gone.
    info.Data0.SetPointer(const_cast<char*>(mAnimation.GetText()));
    info.Data1.SetPointer(const_cast<char*>(mPreviousAnimation.GetText()));
    info.Data2.SetInt(mIdleAfterwards ? 1 : 0);
    return info;
}

bool EActionInterruptAnim::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mAnimation);
    archive.Write(mPreviousAnimation);
    archive.Write(mStarting);
    archive.Write(mIdleAfterwards);
    archive.Write(mDuration);
    archive.Write(mElapsed);
    return true;
}

bool EActionInterruptAnim::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && ReadText(archive, mAnimation) &&
           ReadText(archive, mPreviousAnimation) && archive.Read(mStarting) > 0 &&
           archive.Read(mIdleAfterwards) > 0 && archive.Read(mDuration) > 0 && archive.Read(mElapsed) > 0;
}

// ---- the jump ----

float EActionJump::ArcHeight(float start, float target, float t) {
    ECurve arc;
    // The middle point lies kArcHeight above the start, whatever the height of the target. At t =
    // 0 the curve gives the start height and at t = 1 the target's.
    arc.SetQuadratic(VisVector_cl(0, 0, start), VisVector_cl(0, 0, start + kArcHeight),
                     VisVector_cl(0, 0, target));
    return arc.GetPoint(t).z;
}

bool EActionJump::Init(EGenericObject* owner, float x, float y, float z, bool freeSpot) {
    if (!EAction::Init(owner) || !owner || !Actor::AsPerson(owner)) return false;
    mInterruptible = false;
    mFreeSpot = freeSpot;
    // The start is fixed once, since the arc and the progress along it are measured from here in
    // every later step.
    mStart = JumpPosition(*owner);
    mTarget = VisVector_cl(x, y, z, 1.0f);
    // Has to be read before the first Update, which sets the placement to kPlaceNone.
    mSavedPlacement = owner->GetPlacementMode();
    return true;
}

int32_t EActionJump::Update() {
    EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr;
    if (!person) return kActionFinished;
    const float s = GetTickLength();
    // Read before the placement is switched off. From the second step on, the z part is the height
    // offset the arc set in the step before.
    const VisVector_cl p = JumpPosition(*person);
    VisVector_cl m = mTarget - p;
    const float left = VisVector_cl(m.x, m.y, m.z).GetLength();
    // The move is cut to the way covered in one tick. A person exactly on the target gets a zero
    // move instead of a division by zero.
    m = left > 0.0f ? m * (kSpeed * s / left) : VisVector_cl(0, 0, 0);
    person->SetPlacementMode(EGenericObject::kPlaceNone);
    float ground = std::sqrt((mTarget.x - mStart.x) * (mTarget.x - mStart.x) +
                             (mTarget.y - mStart.y) * (mTarget.y - mStart.y));
    // A jump straight up or down has no ground distance; 1 keeps the division below valid.
    if (ground == 0.0f) ground = 1.0f;
    const VisVector_cl n(p.x + m.x, p.y + m.y, p.z + m.z);
    // Progress is the ground covered since the start, together with this step's height change,
    // over the whole ground distance. With 400 to cover, 100 done and a level move, t is 0.25.
    const float t = VisVector_cl(n.x - mStart.x, n.y - mStart.y, m.z).GetLength() / ground;
    // Tested before the arc, so water ends the jump even while the arc is still above the target.
    if (person->mInDeepWater) return EndInWater();
    const float h = ArcHeight(mStart.z, mTarget.z, t);
    // The flight lasts while the arc is higher than the target; the first step at or below that
    // height lands.
    if (h > mTarget.z) {
        person->SetPositionVector(n);
        // The straight move supplies x and y, while the height comes from the arc.
        person->SetHeightOffset(h);
        switch (mPhase) {
            case kTakeOff:
                // Counted once per jump, because the phase leaves kTakeOff in the same step.
                // EndJump and EndSpecialMove are called on landing.
                ++person->mJumpCounter;
                ++person->mSpecialMoveCounter;
                PlayBody(person, BLString("jump"));
                mPhase = kRising;
                break;
            case kRising:
                if (m.z < 0.0f) mPhase = kFalling;
                break;
            default: PlayBody(person, BLString("jump02")); break;
        }
        return kActionContinue;
    }
    person->EndJump();
    // Looks at the counter after EndJump, so physics stay on while another jump is still counted.
    if (person->mJumpCounter == 0) person->DisablePhysics();
    person->EndSpecialMove();
    person->SetHeightOffset(mTarget.z + 1.0f);
    person->SetPlacementMode(mSavedPlacement);
    if (mFreeSpot) {
        // The search works on a copy, so a failed one leaves the person where it landed.
        VisVector_cl spot = person->mPosition;
        if (ERouteFinder::Get().FindFreePosition(person, spot, kLandingSpotRadius, 0.5f, 0))
            person->SetPositionVector(spot);
    }
    return kActionFinished;
}

int32_t EActionJump::EndInWater() {
    // Not checked for null, because Update calls this after making sure that the owner is a
    // person.
    EPerson* person = Actor::AsPerson(mOwner);
    person->DisablePhysics();
    VisVector_cl q = person->mPosition;
    if (!ERouteFinder::Get().FindFreePosition(person, q, kDrowningSpotRadius, 0.5f, kDrowningSpotFlags)) {
        ConPrintAndLog("EActionJump: No free position for drowning found.");
        // A failed search may have changed q, so it is set back and the person enters the water
        // where it is.
        q = person->mPosition;
    }
    person->SetPlacementMode(mSavedPlacement);
    // The water carries the person at its surface, not at the height where it caught the
    // fall (the flight's height would stay on as an offset over the surface).
    if (mSavedPlacement != EGenericObject::kPlaceNone) person->SetHeightOffset(0.0f);
    person->SetTransformAndPlace(q, person->mRotation);
    person->PlayIdleAnimation();
    ESoundPlayer::PlaySample3d(BLWString(kSplashSound), q.x, q.y, q.z, false);
    // This second search has a wider radius and no flags, and it starts from the place found
    // above.
    if (mFreeSpot) {
        VisVector_cl spot = person->mPosition;
        if (ERouteFinder::Get().FindFreePosition(person, spot, kLandingSpotRadius, 0.5f, 0))
            person->SetTransformAndPlace(spot, person->mRotation);
    }
    // The role changes last, after the person has been placed. One who can dive keeps its role.
    if (!person->CanDive()) person->SetRole(EPerson::kRoleDrowning, false);
    return kActionFinished;
}

EActionInfo& EActionJump::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    return info;
}

bool EActionJump::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.WriteInt(mPhase);
    // The components are written one by one, x, y, z for the start and then for the target; the
    // fourth one is not saved. SerializeFrom has to walk both vectors in the same order.
    for (const VisVector_cl* v : {&mStart, &mTarget}) {
        archive.Write(v->x);
        archive.Write(v->y);
        archive.Write(v->z);
    }
    archive.WriteInt(mSavedPlacement);
    archive.Write(mFreeSpot);
    return true;
}

bool EActionJump::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive) || archive.ReadInt(mPhase) <= 0) return false;
    for (VisVector_cl* v : {&mStart, &mTarget})
        if (archive.Read(v->x) <= 0 || archive.Read(v->y) <= 0 || archive.Read(v->z) <= 0) return false;
    return archive.ReadInt(mSavedPlacement) > 0 && archive.Read(mFreeSpot) > 0;
}

// ---- push methods ----

EAction* EGenericObject::PushActionInterruptAnim(int32_t mode, const char* animation, bool flag) {
    return PushActionOf<EActionInterruptAnim>(*this, mode, PushPhysics::kRefuse, animation, flag);
}

EAction* EGenericObject::PushActionInterruptAnimWithTime(int32_t mode, const char* animation, float seconds,
                                                         bool flag) {
    // PushActionOf hands its arguments to Init, so the timed form needs a lambda to reach
    // InitWithTime.
    return PushActionWith<EActionInterruptAnim>(
        *this, mode, PushPhysics::kRefuse,
        [&](EActionInterruptAnim& a) { return a.InitWithTime(this, animation, seconds, flag); });
}

EAction* EGenericObject::PushActionJump(int32_t mode, float x, float y, float z, bool freeSpot) {
    return PushActionOf<EActionJump>(*this, mode, PushPhysics::kRefuse, x, y, z, freeSpot);
}
