/*
 * Rifle aiming for persons, as three queued actions: free aiming that follows a player's ground
 * cursor, aiming at a chosen target, and standing up again. Both aiming actions normally kneel
 * first, wait for that animation and then aim, with movement and entering orders switched off
 * until Abort switches them on. Free aiming does not end by itself, as its Update always returns
 * kActionContinue. Target aiming ends when the target is gone or out of reach, and in the second
 * case queues the standing up before it finishes.
 */
#include "Game/actions/person/Aim.h"

#include "Game/actions/PushAction.h"
#include "Game/actions/person/CurrentAnimation.h"
#include "Game/persons/EPerson.h"
#include "Game/prototypes/prototypeanimation.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/scene/scene.h"
#include "Game/state/GameState.h"
#include "Game/state/SessionType.h"
#include "Game/vehicles/EVehicle.h"
#include "re_dodeziz/geometry.h"

#include <cmath>

const char EActionPrepareAim::kClassName[] = "EActionPrepareAim";
const char EActionAim::kClassName[] = "EActionAim";
const char EActionAimEnd::kClassName[] = "EActionAimEnd";

namespace {

// Turns that come nearer than this to the person are ignored.
constexpr float kNearestAimPoint = 50.0f;

bool ReportedCursorPoint(VisVector_cl& point) {
    const GameState* game = GameState::Current();
    if (!game) return false;
    const Player::Position& p = game->GetPlayer(game->GetLocalPlayerIndex()).GetGroundCursor();
    point = VisVector_cl(p.x, p.y, p.z);
    return true;
}

// Shared by all free aiming actions. SetCursorPointSource swaps it and turns a null into the
// default, so it can be called without a null test.
EActionPrepareAim::CursorPointSource sCursorPointSource = &ReportedCursorPoint;

void PlayAim(EGenericObject* object, const char* name) {
    object->PlayAnimation(BLString(name), true, false, false);
}

bool AimAnimationIs(const EGenericObject* object, const char* name) {
    return IsCurrentAnimation(object, name);
}

// Target aiming passes door as true and blocks OpenDoor too; free aiming leaves that order alone.
// Switching on must use the same value as switching off, or OpenDoor stays disabled.
void SwitchAimOrders(EGenericObject* person, bool on, bool door) {
    if (!person) return;
    person->SetCommandEnabled("MoveTo", on);
    person->SetCommandEnabled("EnterCar", on);
    person->SetCommandEnabled("EnterHouse", on);
    if (door) person->SetCommandEnabled("OpenDoor", on);
}

// The person faces the point; when it then stands in a blocked spot it moves to a free
// one nearby, or turns back when there is none.
void TurnAimingPersonTo(EGenericObject* person, const VisVector_cl& point) {
    const VisVector_cl d = point - person->mPosition;
    const VisMatrix3x3_cl previous = person->mRotation;
    VisMatrix3x3_cl rotation;
    // Only the heading on the ground counts; a height difference is ignored. A point 100 further
    // along both x and y gives atan2(100, 100), an eighth of a turn. The turn comes before the
    // search, because the spot has to be free for the person as it then stands.
    SetRotationMatrixZ(rotation, std::atan2(d.y, d.x));
    person->SetRotation(rotation);
    VisVector_cl free = person->mPosition;
    if (ERouteFinder::Get().FindFreePosition(person, free, 10.0f, 0.5f))
        person->SetPositionVector(free);
    else
        person->SetRotation(previous);
}

} // namespace

// ---- free aiming ----

void EActionPrepareAim::SetCursorPointSource(CursorPointSource source) {
    sCursorPointSource = source ? source : &ReportedCursorPoint;
}

bool EActionPrepareAim::Init(EGenericObject* owner) {
    if (!EAction::Init(owner)) return false;
    return owner && Actor::AsPerson(owner) != nullptr;
}

void EActionPrepareAim::Abort(bool) {
    SwitchAimOrders(mOwner, true, false);
}

bool EActionPrepareAim::IsAiming() const {
    return mState == kAiming && mOwner && mOwner->mSelectionMask != 0;
}

// The cursor source serves only the local player's persons, and only while they are selected. In
// multiplayer, another player's person follows the cursor reported for that player, with no
// selection test, and an unused player slot gives no point.
bool EActionPrepareAim::FindAimPoint(VisVector_cl& point) const {
    const GameState* game = GameState::Current();
    if (game && GameState::IsMultiplayer()) {
        const int local = game->GetLocalPlayerIndex();
        if (mOwner->mOwnerPlayer == local) return mOwner->IsSelected() && sCursorPointSource(point);
        const Player& other = game->GetPlayer(mOwner->mOwnerPlayer);
        if (!other.IsInUse()) return false;
        const Player::Position& p = other.GetGroundCursor();
        point = VisVector_cl(p.x, p.y, p.z);
        return true;
    }
    return mOwner->IsSelected() && sCursorPointSource(point);
}

int32_t EActionPrepareAim::Update() {
    if (!mOwner) return kActionContinue;
    switch (mState) {
        case kStart:
            PlayAim(mOwner, "kneelrifle");
            SwitchAimOrders(mOwner, false, false);
            mState = kKneeling;
            return kActionContinue;
        case kKneeling:
            if (mOwner->IsAnimationFinished()) {
                PlayAim(mOwner, "targetrifle");
                mState = kAiming;
            }
            return kActionContinue;
        default: break;
    }
    // Selection picks the pose: a selected person goes from kneelrifleidle to targetrifle, an
    // unselected one back from targetrifle or shootrifle. Testing the current name keeps the
    // animation from being restarted on each update.
    if (!CurrentAnimationName(mOwner).IsEmpty()) {
        const bool selected = mOwner->IsSelected();
        if (selected && AimAnimationIs(mOwner, "kneelrifleidle"))
            PlayAim(mOwner, "targetrifle");
        else if (!selected && (AimAnimationIs(mOwner, "targetrifle") || AimAnimationIs(mOwner, "shootrifle")))
            PlayAim(mOwner, "kneelrifleidle");
    }
    VisVector_cl point;
    if (!FindAimPoint(point)) return kActionContinue;
    // Height is dropped so that the nearness test is flat. With the person at the origin and the
    // cursor at (30, 30, 200), the distance is about 42, under 50, and the turn is skipped; with
    // height it would be about 204.
    point.z = mOwner->mPosition.z;
    if ((point - mOwner->mPosition).GetLength() < kNearestAimPoint) return kActionContinue;
    TurnAimingPersonTo(mOwner, point);
    return kActionContinue;
}

EActionInfo& EActionPrepareAim::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    return info;
}

bool EActionPrepareAim::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.WriteInt(mState);
    return true;
}

bool EActionPrepareAim::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.ReadInt(mState) > 0;
}

// ---- aiming at a target ----

bool EActionAim::Init(EGenericObject* owner, EGenericObject* target, float maxDistance) {
    if (!EAction::Init(owner) || !target) return false;
    mTarget = target->mID;
    mMaxDistance = maxDistance;
    return true;
}

void EActionAim::Abort(bool) {
    SwitchAimOrders(mOwner, true, true);
}

void EActionAim::SetOrders(bool on) {
    SwitchAimOrders(mOwner, on, true);
}

// Owner and target must not be null. A distance equal to mMaxDistance still counts as in reach.
// Beyond that, a person must be outside vehicles and houses and below kInjured, and a vehicle must
// be no wreck; other kinds pass.
bool EActionAim::IsInReach(EGenericObject* target) const {
    if ((target->mPosition - mOwner->mPosition).GetLength() > mMaxDistance || target->mHidden) return false;
    if (EPerson* person = Actor::AsPerson(target))
        return !person->IsSeatedInVehicle() && person->mLifeState < EPerson::kInjured &&
               !person->GetContainingHouse();
    if (EVehicle* vehicle = Actor::AsVehicle(target)) return !vehicle->mWreck;
    return true;
}

int32_t EActionAim::Update() {
    EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr;
    if (!person) return kActionClearList;
    EScene* scene = GetScene();
    EGenericObject* target = scene ? scene->FindObject(mTarget) : nullptr;
    if (!target) {
        person->SetTargetObject(nullptr);
        person->PlayIdleAnimation();
        return kActionClearList;
    }
    // On nearly the same spot there is no direction to face; atan2(0, 0) would turn the person to
    // heading 0.
    if ((target->mPosition - person->mPosition).GetLength() >= 0.01f)
        TurnAimingPersonTo(person, target->mPosition);
    // A target already set means the person may still be kneeling or aiming from before, so
    // kResume checks the current animation instead of kneeling again.
    if (mState == kStart && person->mTargetObjectId != -1) mState = kResume;
    switch (mState) {
        case kStart:
            PlayAim(person, "kneelrifle");
            person->SetTargetObject(target);
            mState = kKneeling;
            SetOrders(false);
            return kActionContinue;
        case kKneeling:
            if (!person->IsAnimationFinished()) return kActionContinue;
            if (!IsInReach(target)) {
                // Standing up is queued before this action reports its end. The orders are not
                // switched on here but in Abort.
                person->PushActionAimEnd(kPushAppend);
                return kActionFinished;
            }
            PlayAim(person, "targetrifle");
            mState = kAiming;
            return kActionContinue;
        case kAiming:
            if (IsInReach(target)) return kActionContinue;
            person->PushActionAimEnd(kPushAppend);
            return kActionFinished;
        default:
            if (AimAnimationIs(person, "targetrifle") || AimAnimationIs(person, "kneelrifle")) {
                person->SetTargetObject(target);
                SetOrders(false);
                mState = AimAnimationIs(person, "targetrifle") ? kAiming : kKneeling;
            } else {
                // Clearing the target lets the next update kneel from the start: with a target
                // still set, kStart would be turned into kResume again.
                person->SetTargetObject(nullptr);
                mState = kStart;
            }
            return kActionContinue;
    }
}

EActionInfo& EActionAim::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetInt(mTarget);
    info.Data1.SetInt(mState);
    info.Data2.SetFloat(mMaxDistance);
    return info;
}

bool EActionAim::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.WriteInt(mTarget);
    archive.WriteInt(mState);
    archive.Write(mMaxDistance);
    return true;
}

bool EActionAim::SerializeFrom(EArchive& archive) {
    // The chain stops at the first failed read, leaving later fields as they were; the order must
    // match SerializeTo.
    return EAction::SerializeFrom(archive) && archive.ReadInt(mTarget) > 0 && archive.ReadInt(mState) > 0 &&
           archive.Read(mMaxDistance) > 0;
}

// ---- standing up ----

bool EActionAimEnd::Init(EGenericObject* owner) {
    if (!EAction::Init(owner)) return false;
    return owner && Actor::AsPerson(owner) != nullptr;
}

// Done in a single update: standrifle is started but not waited for. A nonzero mReserved ends the
// action without touching target or animation.
int32_t EActionAimEnd::Update() {
    if (mReserved != 0) return kActionFinished;
    if (EPerson* person = mOwner ? Actor::AsPerson(mOwner) : nullptr) {
        person->SetTargetObject(nullptr);
        PlayAim(person, "standrifle");
    }
    return kActionFinished;
}

EActionInfo& EActionAimEnd::GetInfo(EActionInfo& info) {
    info = EActionInfo{};
    info.Owner = mOwner;
    info.Data0.SetInt(mReserved);
    return info;
}

bool EActionAimEnd::SerializeTo(EArchive& archive) {
    if (!EAction::SerializeTo(archive)) return false;
    archive.WriteInt(mReserved);
    return true;
}

bool EActionAimEnd::SerializeFrom(EArchive& archive) {
    return EAction::SerializeFrom(archive) && archive.ReadInt(mReserved) > 0;
}

// ---- push methods ----

EAction* EGenericObject::PushActionPrepareAim(int32_t mode) {
    return PushActionOf<EActionPrepareAim>(*this, mode, PushPhysics::kRefuse);
}

EAction* EGenericObject::PushActionAim(int32_t mode, EGenericObject* target, float maxDistance) {
    return PushActionOf<EActionAim>(*this, mode, PushPhysics::kRefuse, target, maxDistance);
}

EAction* EGenericObject::PushActionAimEnd(int32_t mode) {
    return PushActionOf<EActionAimEnd>(*this, mode, PushPhysics::kRefuse);
}
