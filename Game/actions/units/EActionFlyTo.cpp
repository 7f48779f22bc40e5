// The flying action: start, formation, searches, climbing, following the flight path
// with its speed ramps and obstacle rules, the landing, and the saved form.

#include "Game/actions/units/EActionFlyTo.h"

#include "Game/actions/EActionFindPath.h"
#include "Game/actions/PushAction.h"
#include "Game/common/Rotation.h"
#include "Game/mission/EMission.h"
#include "Game/objects/EActionList.h"
#include "Game/objects/EGenericObject.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routertarget.h"
#include "Game/scene/scene.h"
#include "Game/scene/scenegrid.h"
#include "Game/shapes/path.h"
#include "Game/state/GameState.h"
#include "Game/vehicles/EVehicle.h"
#include "Game/vehicles/kinds/EVehicleKindHelicopter.h"
#include "platform/os/random.h"
#include "re_dodeziz/geometry.h"
#include "re_dodeziz/variable.h"

#include <algorithm>
#include <cmath>

// Runs one flight as a state machine that Update advances a step at a time, so one of the Init
// methods must have succeeded first. A flight to a position goes through StartSearch, and the
// found route becomes mPath; a flight along a map path fills mPath itself and enters at take-off
// or flying. FollowPath then moves the owner by advancing mDistanceFlown along mPath, with the
// speed ramps setting the step and CheckObstacles able to hold it back or send the flight back to
// searching. The landing states take over at the path's end, and a blocked landing spot leads to a
// climb that ends the action in the air.
const char EActionFlyTo::kClassName[] = "EActionFlyTo";

namespace {

// These are read at each use, so a changed margin acts from the next obstacle test on. The two
// spacings are read when the formation is computed, so a flight already initialised keeps its
// offsets.
BLVariable q4_rf_hsd("q4_rf_hsd", 5.0f);
BLVariable q4_rf_hof("q4_rf_hof", 500.0f);
BLVariable q4_rf_hos("q4_rf_hos", 400.0f);

constexpr float kFlyPi = 3.1415927f;
constexpr float kFlyTwoPi = 6.2831855f;
constexpr float kFlyDegToRad = kFlyTwoPi / 360.0f;
constexpr float kFlyRadToDeg = 360.0f / kFlyTwoPi;

// The aircraft that fly level, without the speed ramps and the obstacle tests.
bool IsLevelFlyer(int32_t type) {
    return type == 9 || type == 203 || type == 400;
}

float FlyLength2D(const VisVector_cl& a, const VisVector_cl& b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

VisMatrix3x3_cl FlyRotationZ(float radians) {
    VisMatrix3x3_cl m;
    SetRotationMatrixZ(m, radians);
    return m;
}

// Without a scene the height is 0, so the callers need no check of their own; FlyFloorHeight below
// does the same.
float FlyTopHeight(const VisVector_cl& p) {
    EScene* scene = GetScene();
    return scene ? scene->GetGrid().GetTopHeight(p) : 0.0f;
}

float FlyFloorHeight(const VisVector_cl& p) {
    EScene* scene = GetScene();
    return scene ? scene->GetGrid().GetFloorHeight(p) : 0.0f;
}

uint32_t FlyTickCount() {
    const GameState* game = GameState::Current();
    return game ? uint32_t(game->GetClock().GetTickCount()) : 0u;
}

EVehicleKindHelicopter* HeliKind(EGenericObject* owner) {
    auto* vehicle = owner && owner->mType == kActorVehicle ? dynamic_cast<EVehicle*>(owner) : nullptr;
    return vehicle ? dynamic_cast<EVehicleKindHelicopter*>(vehicle->GetKind()) : nullptr;
}

// The kind goes first, with 0 for no target, because the reader must know which class to create
// before it can read the rest.
bool FlyWriteTarget(EArchive& archive, ERouterTarget* target) {
    if (!target) {
        archive.Write(uint32_t(0));
        return true;
    }
    archive.Write(uint32_t(target->GetKind()));
    return target->SerializeTo(archive);
}

// Kind 0 is a valid answer and leaves target null. If the kind can't be created or its form can't
// be read, target is emptied again, so a failure never leaves a half-read target behind.
bool FlyReadTarget(EArchive& archive, std::unique_ptr<ERouterTarget>& target) {
    uint32_t kind = 0;
    if (archive.Read(kind) <= 0) return false;
    target.reset();
    if (kind == 0) return true;
    target = ERouterTarget::Create(int32_t(kind));
    if (!target || !target->SerializeFrom(archive)) {
        target.reset();
        return false;
    }
    return true;
}

void WriteVec3(EArchive& archive, const VisVector_cl& v) {
    archive.Write(v.x);
    archive.Write(v.y);
    archive.Write(v.z);
}

// Only three floats are stored, so w is set to 1 here, also when a read fails.
bool ReadVec3(EArchive& archive, VisVector_cl& v) {
    bool ok = archive.Read(v.x) > 0 && archive.Read(v.y) > 0 && archive.Read(v.z) > 0;
    v.w = 1.0f;
    return ok;
}

} // namespace

namespace flyto {
float GetObstacleMargin() {
    return q4_rf_hsd.GetFloat();
}
float GetFormationRowSpacing() {
    return q4_rf_hof.GetFloat();
}
float GetFormationColumnSpacing() {
    return q4_rf_hos.GetFloat();
}
} // namespace flyto

EActionFlyTo::EActionFlyTo() = default;
EActionFlyTo::~EActionFlyTo() = default;

EVehicle* EActionFlyTo::OwnerVehicle() const {
    return mOwner && mOwner->mType == kActorVehicle ? dynamic_cast<EVehicle*>(mOwner) : nullptr;
}

bool EActionFlyTo::IsOnGroundHeli() const {
    EVehicle* vehicle = OwnerVehicle();
    EVehicleKindHelicopter* kind = HeliKind(mOwner);
    return vehicle && vehicle->IsHelicopter() && kind && kind->IsOnGround();
}

// ---- initialisation ----

bool EActionFlyTo::Init(EGenericObject* owner, float x, float y, float z, bool land, float headingDegrees) {
    if (!EAction::Init(owner)) return false;
    mTargetPosition = VisVector_cl(x, y, z, 1.0f);
    mApproachPoint = mTargetPosition;
    mLandingHeading = headingDegrees * kFlyTwoPi / 360.0f;
    mLand = land;
    mTurnHeading = 0.0f;
    mState = kStart;
    EVehicle* vehicle = OwnerVehicle();
    if (!vehicle) return false;
    mBaseSpeed = mCurrentSpeed = vehicle->GetSpeed();
    mDistanceFlown = 0.0f;
    mRetryPending = mClimbing = mFormationApplied = mGroundSearch = false;
    // The order matters: types 102 and 301 lose the landing first, and locked input then forces it
    // for them too. ComputeFormation comes last because it picks its spacing from mLand.
    const int32_t type = vehicle->GetVehicleType();
    if (type == 102 || type == 301) mLand = false;
    // While the mission holds the player's input, an aircraft always lands.
    if (EMission* mission = GetRunningMission(); mission && mission->IsInputLocked()) mLand = true;
    ComputeFormation();
    return true;
}

// Only the path's id is kept, and Update looks the path up on its first step. Speed comes from the
// path and not from the vehicle. An mMapPathId of 0 or more also changes the flight itself:
// FollowPath then takes heights from the path as they are and skips the obstacle tests. mLand
// isn't touched, so with its default the flight ends in the air.
bool EActionFlyTo::InitAlongPath(EGenericObject* owner, EPath* path, bool reverse) {
    if (!path || !EAction::Init(owner)) return false;
    mMapPathId = path->mID;
    mReverse = reverse;
    mBaseSpeed = mCurrentSpeed = path->mTravelSpeed;
    mGroundSearch = false;
    if (!OwnerVehicle()) return false;
    mPathPending = true;
    mRetryPending = false;
    return true;
}

// Works out the owner's place from its index among the helicopters of its player's selection. The
// early returns leave the offsets as they were, which is zero for a new action, so such an
// aircraft goes to the target itself. An owner that isn't counted as a helicopter keeps index 0.
void EActionFlyTo::ComputeFormation() {
    mInFormation = false;
    EScene* scene = GetScene();
    if (!scene || mOwner->GetActionCount() > 1) return;
    EScene::Selection* current = scene->GetSelection();
    if (!current || current->GetCount() <= 1 || !current->Find(mOwner)) return;
    mInFormation = true;
    EScene::Selection* own = scene->GetPlayerSelection(mOwner->mOwnerPlayer);
    VisVector_cl sum(0, 0, 0, 1);
    int count = 0, index = 0;
    if (own)
        for (auto* n = own->GetHead(); n; n = n->next) {
            auto* vehicle =
                n->value && n->value->mType == kActorVehicle ? dynamic_cast<EVehicle*>(n->value) : nullptr;
            if (!vehicle || !vehicle->IsHelicopter()) continue;
            if (vehicle == mOwner) index = count;
            sum.x += vehicle->mPosition.x;
            sum.y += vehicle->mPosition.y;
            sum.z += vehicle->mPosition.z;
            ++count;
        }
    // Without a counted helicopter the group centre is the owner's own position.
    mGroupCentre =
        count > 0 ? VisVector_cl(sum.x / count, sum.y / count, sum.z / count, 1.0f) : mOwner->mPosition;
    mSideOffset = mRowOffset = 0.0f;
    float rowSpacing = flyto::GetFormationRowSpacing(), columnSpacing = flyto::GetFormationColumnSpacing();
    // Landing aircraft stand closer together: a radius of 100 gives 2 * 100 + 8 = 208 units in
    // both directions. The first one keeps the exact target.
    if (mLand) {
        if (index == 0) return;
        rowSpacing = columnSpacing = 2.0f * mOwner->GetRadius() + 8.0f;
    }
    // Rows hold three, and n is the number in this row, which is smaller in an incomplete last
    // row. With 5 helicopters, index 4 is in row 1, column 1, n = 2 and half = 1, so it gets one
    // row back and +1 column. In a full row the columns 0, 1, 2 become 0, +1 and -1, so the first
    // one flies in the middle.
    const int row = index / 3, column = index % 3;
    const int n = (row + 1) * 3 <= count ? 3 : count % 3;
    mRowOffset += float(row) * rowSpacing;
    const int half = n / 2;
    if (column <= half)
        mSideOffset += float(column) * columnSpacing;
    else
        mSideOffset -= float(n - column) * columnSpacing;
}

// Moves the target to the formation slot, once per action, since mFormationApplied is set before
// the slot is even tested. A rejected slot therefore leaves the common target in place for good.
void EActionFlyTo::ApplyFormationSlot() {
    EScene* scene = GetScene();
    if (!scene || mFormationApplied) return;
    EScene::Selection* own = scene->GetPlayerSelection(mOwner->mOwnerPlayer);
    if (!own || own->GetCount() <= 1 || !own->Find(mOwner)) return;
    mFormationApplied = true;
    float dx = mTargetPosition.x - mGroupCentre.x, dy = mTargetPosition.y - mGroupCentre.y;
    const float l = std::sqrt(dx * dx + dy * dy);
    // A target exactly at the group centre gives no direction. Zero then cancels both offsets and
    // avoids a division by zero.
    if (l > 0.0f) {
        dx /= l;
        dy /= l;
    } else {
        dx = dy = 0.0f;
    }
    VisVector_cl slot = mTargetPosition;
    // Rows go back against the flight direction and columns go sideways to it. Flying along +x,
    // with a direction of (1, 0), a row offset of 500 and a side offset of 400 put the slot at the
    // target plus (-500, +400).
    slot.x += -dx * mRowOffset + -dy * mSideOffset;
    slot.y += -dy * mRowOffset + dx * mSideOffset;
    ERouteFinder& router = ERouteFinder::Get();
    // A slot in another route finder area than the target is given up, as the target's area says
    // nothing about whether the slot can be reached.
    if (router.GetAreaAt(mTargetPosition) != router.GetAreaAt(slot)) return;
    if (mLand && router.GetClassSpeedFactor(kHeliLandingClass, slot) > 0.0f) {
        // The first free heading wins, and if all four are blocked the requested one stays. Half a
        // circle is enough here because the landing itself may still swap to the opposite heading.
        for (float degrees : {0.0f, 45.0f, 90.0f, 135.0f}) {
            if (!router.HasCollisionForClass(mOwner, slot, FlyRotationZ(degrees * kFlyDegToRad), 1, 8.0f,
                                             kHeliLandingClass)) {
                mLandingHeading = degrees * kFlyTwoPi / 360.0f;
                break;
            }
        }
    }
    mTargetPosition = slot;
}

// ---- flight control ----

void EActionFlyTo::StartSearch() {
    // The tick is taken before the search because CheckObstacles ignores shapes with an older
    // stamp. Distance and height start afresh since the new path begins where the owner is now,
    // which also restarts the speed ramps. Clearing mRetryPending ends any wait that led here.
    mSearchTick = FlyTickCount();
    mOwner->SetMoving(true);
    mOwner->mReversing = false;
    if (EVehicle* vehicle = OwnerVehicle()) vehicle->OnStartDriving();
    mRetryPending = false;
    const int32_t type = OwnerVehicle() ? OwnerVehicle()->GetVehicleType() : 0;
    const int32_t flags = IsLevelFlyer(type) ? 384 : mClimbing ? 128 : 0;
    ERouteFinder::Get().StartHeliSearch(mOwner, mOwner->GetLogicalPosition(), mOwner->GetRotation(),
                                        mRouteTarget.get(), flags, -1.0f);
    mDistanceFlown = 0.0f;
    mHeightAboveTop = mOwner->mHeightOffset - FlyTopHeight(mOwner->GetLogicalPosition());
    mState = kSearching;
}

void EActionFlyTo::StopFlight(bool level, bool release) {
    // An owner that isn't moving is left alone, so a second stop does nothing. With release false
    // the moving flag stays set, and FollowPath relies on that to tell a wait that may search
    // again from one that just holds still.
    if (!mOwner->IsMoving()) return;
    if (release) mOwner->SetMoving(false);
    mOwner->mReversing = false;
    EVehicle* vehicle = OwnerVehicle();
    if (vehicle) vehicle->OnStopDriving();
    if (vehicle && vehicle->IsHelicopter() && IsOnGroundHeli() && findpath::IsSmoothMovement()) {
        mOwner->SetHeightOffset(mOwner->mPosition.z);
        mOwner->SetTransformSmoothed(mOwner->mPosition, mOwner->mRotation, true);
    } else if (level) {
        // Only the heading survives, so the pitch of the flight is gone while the aircraft hovers.
        const VisMatrix3x3_cl upright = FlyRotationZ(HeadingFromMatrix(mOwner->mRotation));
        mOwner->SetHeightOffset(mOwner->mPosition.z);
        mOwner->SetTransformSmoothed(mOwner->mPosition, upright, true);
    }
    mOwner->mCurrentSpeed = 0.0f;
}

void EActionFlyTo::ResumeFlight() {
    mOwner->SetMoving(true);
    mOwner->mReversing = false;
    if (EVehicle* vehicle = OwnerVehicle()) vehicle->OnStartDriving();
}

// The first call stops the aircraft and starts the timer; later calls add the tick length and may
// search. The limit is drawn anew on each call as 0, 0.5, 1 or 1.5, so a search can start on the
// very next call and surely does once more than 1.5 has passed. Aircraft that block each other
// thus tend to search at different times.
void EActionFlyTo::RetrySearch(bool level, bool release) {
    if (!mRetryPending) {
        StopFlight(level, release);
        mRetryPending = true;
        mRetryTime = 0.0f;
        return;
    }
    mRetryTime += GetTickLength();
    const int r = os::rand() % 4;
    if (mRetryTime > float(r) * 0.5f) StartSearch();
}

void EActionFlyTo::TakeOff() {
    EVehicle* vehicle = OwnerVehicle();
    // Sound and dust need the helicopter controller. Without one the animation still plays, and it
    // is what the take-off state waits for.
    if (EVehicleKindHelicopter* kind = HeliKind(mOwner)) {
        const bool bh = vehicle && vehicle->GetVehicleType() == 102;
        kind->PlayRotorSound(
            bh ? u"mod:Audio/FX/Vehicles/Thwrotor02.wav" : u"mod:Audio/FX/Vehicles/Rotor02.wav", false);
        kind->StartHeliDust(VisVector_cl(0, 0, 0), 1.0f);
    }
    // The start plays once: the flight begins when it has finished.
    mOwner->PlayAnimation(BLString("start"), false, false, false);
}

// Returns the blocking bits but also changes mCurrentSpeed, even when it returns 0. The base speed
// comes back only when the far test finds no shapes at all. Shapes of the owner itself, of virtual
// objects and those stamped before the last search don't count, while a shape without an owner
// counts as an obstacle.
int32_t EActionFlyTo::CheckObstacles(const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                                     bool lookAhead) {
    ECollisionSet shapes;
    ERouteFinder::Get().FindCollisions(mOwner, position, rotation, shapes, 32, flyto::GetObstacleMargin());
    if (shapes.empty()) {
        if (lookAhead) mCurrentSpeed = mBaseSpeed;
        return 0;
    }
    const float h = HeadingFromMatrix(rotation);
    int32_t bits = 0;
    for (ECollisionObject* shape : shapes) {
        if (uint32_t(shape->GetStamp()) < mSearchTick) continue;
        Actor* owner = shape->GetOwner();
        if (owner == mOwner) continue;
        const uint32_t type = owner ? owner->GetType() : 0;
        if (type == kActorVirtualObject) continue;
        auto* other = type == kActorVehicle ? dynamic_cast<EVehicle*>(owner) : nullptr;
        if (!other) {
            bits |= kBlockedByObstacle;
            continue;
        }
        if (!other->IsMoving()) {
            // A standing vehicle that is still looking for a path may soon leave, so it causes a
            // wait. Any other standing one calls for a new route.
            bits |= other->IsPathFindingActive() ? kBlockedBySearcher : kBlockedByObstacle;
            continue;
        }
        // Within 45 degrees (0.785 rad) of the same heading the aircraft falls in behind: a
        // vehicle ahead at 20 brings the speed down to 19.6, so the gap slowly opens. The far test
        // only slows; the near one also blocks. A mover on another heading blocks in both.
        if (AbsAngleDifference(h, HeadingFromMatrix(other->GetRotation())) < 0.7853982f) {
            // One on a map path goes at that path's speed, whatever its value shows.
            const float speed = other->mPath ? other->mPathSpeed : other->mCurrentSpeed;
            if (mCurrentSpeed > speed) mCurrentSpeed = 0.98f * speed;
            if (!lookAhead) bits |= kBlockedByMover;
        } else {
            bits |= kBlockedByMover;
        }
    }
    return bits;
}

float EActionFlyTo::GetFlyingSpeed() const {
    const EVehicle* vehicle = OwnerVehicle();
    const int32_t type = vehicle ? vehicle->GetVehicleType() : 0;
    float v = mCurrentSpeed;
    if (GameState::IsMultiplayer() || IsLevelFlyer(type)) return v;
    // One ramp applies, the first that matches. At a height of 500 the factor is 0.9 * 0.25 + 0.1
    // = 0.325, so a speed of 20 becomes 6.5. The constant parts, 0.1 and 0.2, matter: with a
    // distance flown of 0 and no constant the step would be 0 and the aircraft would never start.
    if (mMapPathId < 0 && mHeightAboveTop < 990.0f) {
        const float f = mHeightAboveTop / 1000.0f;
        v *= 0.9f * f * f + 0.1f;
    } else if (mDistanceFlown < 400.0f) {
        v *= 0.8f * mDistanceFlown / 400.0f + 0.2f;
    } else if (mApproachDistance < 200.0f) {
        v *= 0.9f * mApproachDistance / 200.0f + 0.1f;
    }
    return v;
}

float EActionFlyTo::GetFullSpeed() const {
    const EVehicle* vehicle = OwnerVehicle();
    const int32_t type = vehicle ? vehicle->GetVehicleType() : 0;
    // Starts from the base speed, so slowing behind another aircraft or before the end doesn't
    // show here. FollowPath compares it with the flying speed to set the pitch.
    float f = mBaseSpeed;
    if (IsLevelFlyer(type)) return f;
    if (mHeightAboveTop < 990.0f) {
        const float h = mHeightAboveTop / 1000.0f;
        f *= 0.9f * h * h + 0.1f;
    } else if (mDistanceFlown < 400.0f && mMapPathId == -1) {
        f *= 0.8f * mDistanceFlown / 400.0f + 0.2f;
    }
    return f;
}

int32_t EActionFlyTo::FollowPath() {
    // No path to fly means the owner is either at the target or can't get nearer. It is tested at
    // the target's height, so hovering above the spot counts as reached and the landing can begin.
    if (mPath.GetType() == ERouterPath::kNone) {
        const VisVector_cl at(mOwner->mPosition.x, mOwner->mPosition.y, mTargetPosition.z, 1.0f);
        if (mLand && mRouteTarget && mRouteTarget->IsReached(mOwner, at, mOwner->mRotation)) {
            mState = kLandingHeading;
            return kActionContinue;
        }
        return kActionFinished;
    }
    EVehicle* vehicle = OwnerVehicle();
    const int32_t type = vehicle ? vehicle->GetVehicleType() : 0;
    const bool level = IsLevelFlyer(type);
    const float v = GetFlyingSpeed();
    const float full = GetFullSpeed();
    // Speeds are in metres per second and 50 units make a metre: 20 m/s with a tick of 0.1 gives a
    // step of 100 units. The far test then looks 1000 units ahead, and both points are held at the
    // path's end.
    const float step = v * 50.0f * GetTickLength();
    mApproachDistance = FlyLength2D(mOwner->mPosition, mApproachPoint);
    const float length = mPath.GetLength();
    const float next = std::min(mDistanceFlown + step, length);
    const float ahead = std::min(mDistanceFlown + 10.0f * step, length);

    const float halfLength = (mOwner->mBoxMax.x - mOwner->mBoxMin.x) * 0.5f;
    const VisVector_cl nose = mOwner->mRotation.GetColumn(0) * halfLength;
    float h = mHeightAboveTop;
    if (mGroundSearch && h < 1000.0f) h += 10.0f;
    // On a searched path z is the height above the terrain top, so the top is added: 1000 over a
    // top of 300 gives 1300. The top is taken under the nose, half a body length ahead, so rising
    // ground lifts the aircraft before its centre gets there. After a ground search the path's own
    // z is replaced by h, which grows by 10 a tick up to 1000.
    const auto heightAt = [&](float d) {
        VisVector_cl p = mPath.GetPositionAt(d);
        p.w = 1.0f;
        if (mGroundSearch) p.z = h;
        if (mMapPathId < 0) {
            VisVector_cl under = p + nose;
            p.z += FlyTopHeight(under);
        }
        return p;
    };
    VisVector_cl p = heightAt(next);
    if (!mGroundSearch) h = mPath.GetPositionAt(next).z;
    if (level) {
        const float c = mOwner->mHeightOffset;
        if (std::fabs(p.z - c) > 0.001f) {
            // Closes a share of the height gap that doesn't depend on the tick length. With a tick
            // of 0.1, 0.8 stays and 0.2 is closed, so a gap of 50 shrinks by 10; two ticks of 0.05
            // leave the same 0.8.
            const float z = c + (1.0f - std::pow(0.8f, 10.0f * GetTickLength())) * (p.z - c);
            p.z = std::fabs(c - z) < 0.001f ? c : z;
        }
    }
    float pitch = 0.0f;
    // The pitch follows the speed, 15 degrees at full speed and 4.875 at a factor of 0.325. The
    // test for a positive base speed keeps the divisions from a zero divisor.
    if (!level && mBaseSpeed > 0.0f)
        pitch = mApproachDistance < 200.0f ? 15.0f * v / (full > 0.0f ? full : mBaseSpeed)
                                           : 15.0f * full / mBaseSpeed;
    const VisMatrix3x3_cl r =
        VisMath_cl::EulerToMatrix(mPath.GetDirectionAt(next) * kFlyRadToDeg, pitch, 0.0f);

    if (mMapPathId < 0 && !level) {
        VisVector_cl q = heightAt(ahead);
        const VisMatrix3x3_cl qr =
            VisMath_cl::EulerToMatrix(mPath.GetDirectionAt(ahead) * kFlyRadToDeg, pitch, 0.0f);
        // The plain | runs both tests each time. A || would skip one of them, and with it the
        // speed change it makes.
        const int32_t b = CheckObstacles(q, qr, true) | CheckObstacles(p, r, false);
        if (b != 0) {
            // Within two radii of the target a blocked aircraft counts as arrived and the action
            // ends there. One that is already waiting goes on waiting.
            if (!mRetryPending && mRouteTarget &&
                FlyLength2D(mOwner->mPosition, mRouteTarget->GetPoint(0)) < 2.0f * mOwner->GetRadius()) {
                StopFlight(true, true);
                return kActionFinished;
            }
            // An obstacle outranks the others, as waiting wouldn't remove it: the search starts at
            // once and sets the state to searching.
            if (b & kBlockedByObstacle) {
                StopFlight(true, true);
                StartSearch();
            } else if (b & kBlockedBySearcher) {
                // The moving flag is kept here, so each blocked tick returns to RetrySearch and a
                // new search follows in the end.
                RetrySearch(true, false);
            } else if (!mRetryPending || mOwner->IsMoving()) {
                RetrySearch(false, true);
            }
            return kActionContinue;
        }
    }
    if (mRetryPending) {
        mRetryPending = false;
        ResumeFlight();
    }
    // Height and distance are stored only after the obstacle tests have passed. A blocked tick
    // thus leaves the flight where it was, and the next one tries the same stretch again.
    mHeightAboveTop = h;
    mOwner->SetHeightOffset(p.z);
    mOwner->SetTransformSmoothed(p, r, true);
    mOwner->mCurrentSpeed = v;
    mDistanceFlown = next;
    // The length is tested first so that an empty path isn't divided by. As next was capped at
    // length, the quotient reaches exactly 1 at the end.
    if (length <= 0.0f || next / length >= 1.0f) {
        if (mLand) {
            mState = kLandingHeading;
            return kActionContinue;
        }
        StopFlight(true, true);
        return kActionFinished;
    }
    return kActionContinue;
}

// True means the spot is blocked, so callers go on when this returns false.
bool EActionFlyTo::TestLandingSpot(const VisVector_cl& position, const VisMatrix3x3_cl& rotation) {
    return ERouteFinder::Get().HasCollisionForClass(mOwner, position, rotation, 1, flyto::GetObstacleMargin(),
                                                    kHeliLandingClass);
}

// ---- one step ----

int32_t EActionFlyTo::Update() {
    // The path is looked up by id at the first step, and the pending flag is saved, so this also
    // works after loading. A path that is gone clears the owner's list. Setting mState here
    // bypasses the start state and its search.
    if (mMapPathId != -1 && mPathPending) {
        mOwner->SetPlacementMode(0);
        EScene* scene = GetScene();
        auto* path = scene ? dynamic_cast<EPath*>(scene->FindPath(mMapPathId)) : nullptr;
        if (!path) return kActionClearList;
        mPath.Clear();
        path->GetRoutePathFrom(mPath, mOwner->GetLogicalPosition(), !mReverse);
        mPathPending = false;
        if (mPath.GetNodeCount() > 0) mApproachPoint = mPath.GetNode(mPath.GetNodeCount() - 1).mPosition;
        mSearchTick = FlyTickCount();
        mOwner->SetMoving(true);
        if (IsOnGroundHeli()) {
            TakeOff();
            mState = kTakeOff;
        } else {
            mOwner->PlayAnimation(BLString("fly"), true, false, false);
            mState = kFlying;
        }
    }
    return UpdateState();
}

int32_t EActionFlyTo::UpdateState() {
    switch (mState) {
        case kStart: {
            mOwner->SetPlacementMode(0);
            EVehicle* vehicle = OwnerVehicle();
            if (!vehicle || (!vehicle->IsHelicopter() && !IsLevelFlyer(vehicle->GetVehicleType())))
                return kActionClearList;
            // This may move mTargetPosition, so it has to come before the route target and the
            // approach point are made from it.
            ApplyFormationSlot();
            auto target = std::make_unique<EPointTarget>(mTargetPosition);
            target->SetAllTolerances(25.0f);
            mRouteTarget = std::move(target);
            mApproachPoint = mTargetPosition;
            StartSearch();
            return kActionContinue;
        }
        case kSearching: {
            ERouterPath found;
            const int32_t answer = ERouteFinder::Get().PollSearch(mOwner, found);
            // The first failure climbs 300 units and searches again. A failure after a climb or in
            // a ground search ends the action.
            if (answer == 0) {
                if (mClimbing || mGroundSearch) return kActionFinished;
                mClimbing = true;
                mClimbHeight = mOwner->mPosition.z + 300.0f;
                mState = kClimbing;
                return kActionContinue;
            }
            if (answer == ERouterSearch::kNoFlightZone) {
                mSearchTick = FlyTickCount();
                ERouteFinder::Get().StartLocalSearch(mOwner, mOwner->GetLogicalPosition(),
                                                     mOwner->GetRotation(), mRouteTarget.get(), 0);
                mGroundSearch = true;
                return kActionContinue;
            }
            if (answer != ERouterSearch::kSuccess) return kActionContinue;
            mPath = found;
            VisVector_cl end = mPath.GetNodeCount() > 0 ? mPath.GetNode(mPath.GetNodeCount() - 1).mPosition
                                                        : mOwner->mPosition;
            // The end takes the target's height, so only the horizontal gap counts in the
            // estimate.
            end.z = mRouteTarget ? mRouteTarget->GetPoint(0).z : mTargetPosition.z;
            end.w = 1.0f;
            const float estimate =
                mRouteTarget ? mRouteTarget->GetEstimate(end) : FlyLength2D(end, mTargetPosition);
            // A route that ends more than 1000 away isn't flown. The first such answer switches to
            // a local search; if that one falls short too, the aircraft climbs 300 units and
            // starts again with a flight search.
            if (estimate > 1000.0f) {
                if (mGroundSearch) {
                    mGroundSearch = false;
                    mClimbing = true;
                    mClimbHeight = mOwner->mPosition.z + 300.0f;
                    mState = kClimbing;
                } else {
                    mSearchTick = FlyTickCount();
                    ERouteFinder::Get().StartLocalSearch(mOwner, mOwner->GetLogicalPosition(),
                                                         mOwner->GetRotation(), mRouteTarget.get(), 0);
                    mGroundSearch = true;
                }
                return kActionContinue;
            }
            mClimbing = false;
            EVehicle* vehicle = OwnerVehicle();
            if (IsOnGroundHeli()) {
                TakeOff();
                mState = kTakeOff;
            } else if (vehicle && vehicle->IsHelicopter()) {
                mOwner->PlayAnimation(BLString("fly"), true, false, false);
                mState = kFlying;
            } else {
                mState = kFlying;
            }
            return kActionContinue;
        }
        case kClimbing: {
            VisVector_cl raised = mOwner->mPosition;
            raised.z += 30.0f;
            // A hit doesn't stop the climb, it only delays the next search. From height 0 the
            // limit is 300, and as the test is strict, the search starts at 330, on the eleventh
            // step of 30.
            const bool hit = ERouteFinder::Get().HasCollision(mOwner, raised, mOwner->mRotation, 0,
                                                              flyto::GetObstacleMargin());
            mOwner->SetHeightOffset(raised.z);
            mOwner->SetTransformSmoothed(raised, mOwner->mRotation, true);
            mOwner->mCurrentSpeed = 30.0f / (GetTickLength() * 50.0f);
            if (!hit && raised.z > mClimbHeight) StartSearch();
            return kActionContinue;
        }
        case kTakeOff:
            if (mOwner->IsAnimationFinished()) {
                mOwner->PlayAnimation(BLString("fly"), true, false, false);
                mState = kFlying;
            }
            return kActionContinue;
        case kFlying:
            if (ERouteFinder::IsDebugDrawing()) mPath.DebugDraw(255, 0, 255, true, false, false, 0, false);
            return FollowPath();
        case kLandingHeading: {
            const float h = HeadingFromMatrix(mOwner->mRotation);
            const VisMatrix3x3_cl levelled = FlyRotationZ(h);
            mOwner->SetTransformSmoothed(mOwner->mPosition, levelled, true);
            VisVector_cl g = mOwner->mPosition;
            g.z = FlyFloorHeight(g);
            // If the ground is free with the present heading, the aircraft goes straight down and
            // the wanted heading is dropped.
            if (!TestLandingSpot(g, levelled)) {
                mState = kDescending;
                return kActionContinue;
            }
            const float a = mLandingHeading;
            const float d = std::fabs(a - h);
            // Between 90 and 270 degrees apart, the opposite heading is the shorter turn and is
            // taken if it is free. From 0 with 170 wanted, the opposite is 350, which the next
            // step makes -10, so the turn is 10 degrees and not 170.
            if (d > 1.5707964f && d < 4.7123889f) {
                const float opposite = a > kFlyPi ? a - kFlyPi : a + kFlyPi;
                if (!TestLandingSpot(g, FlyRotationZ(opposite))) mLandingHeading = opposite;
            }
            // Brings the goal within half a turn of h, so it may leave the range of 0 to 360
            // degrees: from 350 to 10 the goal becomes 370, a turn of 20.
            if (h - mLandingHeading > kFlyPi) mLandingHeading += kFlyTwoPi;
            // The same the other way round, so that the turn never goes the long way.
            else if (mLandingHeading - h > kFlyPi)
                mLandingHeading -= kFlyTwoPi;
            mTurnHeading = h;
            mState = kTurning;
            return kActionContinue;
        }
        case kTurning: {
            bool reached = false;
            if (mTurnHeading < mLandingHeading) {
                mTurnHeading += 0.3f;
                if (mTurnHeading >= mLandingHeading) reached = true;
            } else {
                mTurnHeading -= 0.3f;
                if (mTurnHeading <= mLandingHeading) reached = true;
            }
            // Each tick turns by 0.3 rad, so the last step may overshoot and is set back to the
            // goal. The goal can lie outside one full turn, so the shown heading is wrapped while
            // mTurnHeading stays as it is for the comparison.
            if (reached) mTurnHeading = mLandingHeading;
            float shown = mTurnHeading >= kFlyTwoPi ? mTurnHeading - kFlyTwoPi : mTurnHeading;
            if (shown < 0.0f) shown += kFlyTwoPi;
            mOwner->SetTransformSmoothed(mOwner->mPosition, FlyRotationZ(shown), true);
            if (reached) mState = kDescending;
            return kActionContinue;
        }
        case kDescending: {
            VisVector_cl floor = mOwner->mPosition;
            const float floorZ = FlyFloorHeight(floor);
            floor.z = floorZ;
            // The ground is tested again on each tick, since something may have moved onto the
            // spot after the descent began.
            if (TestLandingSpot(floor, mOwner->mRotation)) {
                mState = kLandingAborted;
                return kActionContinue;
            }
            const float h = mOwner->mPosition.z - floorZ;
            float s = 30.0f;
            // Below 500 the descent slows with the height, 15 units a tick at 250, but never under
            // 5. Without that minimum the steps would shrink towards zero and the ground would not
            // be reached.
            if (!GameState::IsMultiplayer() && h < 500.0f) s = std::max(30.0f * h / 500.0f, 5.0f);
            const bool landed = h - s < 0.0f;
            VisVector_cl next = mOwner->mPosition;
            next.z = landed ? floorZ : next.z - s;
            // Holds only on the step that crosses 200, so the dust starts once: at 210 the step is
            // 12.6 and leads to 197.4.
            if (!landed && h > 200.0f && h - s <= 200.0f)
                if (EVehicleKindHelicopter* kind = HeliKind(mOwner))
                    kind->StartHeliDust(VisVector_cl(0, 0, -h), 1.0f);
            if (TestLandingSpot(next, mOwner->mRotation)) {
                mState = kLandingAborted;
                return kActionContinue;
            }
            const float descended = mOwner->mPosition.z - next.z;
            mOwner->SetHeightOffset(next.z);
            mOwner->SetTransformSmoothed(next, mOwner->mRotation, true);
            mOwner->mCurrentSpeed = descended / (GetTickLength() * 50.0f);
            if (landed) {
                StopFlight(true, true);
                mOwner->SetSpecialLights(false);
                if (EVehicleKindHelicopter* kind = HeliKind(mOwner)) {
                    EVehicle* vehicle = OwnerVehicle();
                    const bool bh = vehicle && vehicle->GetVehicleType() == 102;
                    kind->PlayRotorSound(bh ? u"mod:Audio/FX/Vehicles/Thwrotor03.wav"
                                            : u"mod:Audio/FX/Vehicles/Rotor03.wav",
                                         false);
                }
                mOwner->PlayAnimation(BLString("stop"), false, false, false);
                mState = kTouchDown;
            }
            return kActionContinue;
        }
        case kTouchDown:
            if (!mOwner->IsAnimationFinished()) return kActionContinue;
            mOwner->PlayAnimation(BLString("stand"), true, false, false);
            StopFlight(true, true);
            return kActionFinished;
        case kLandingAborted: {
            // The limit is measured anew each tick from the terrain below. The last step is cut to
            // end exactly on it, and the action then finishes in the air; something overhead ends
            // it earlier.
            const float limit = FlyTopHeight(mOwner->mPosition) + 1000.0f;
            VisVector_cl raised = mOwner->mPosition;
            raised.z += 30.0f;
            const bool atLimit = raised.z >= limit;
            if (atLimit) raised.z = limit;
            if (ERouteFinder::Get().HasCollision(mOwner, raised, mOwner->mRotation, 0,
                                                 flyto::GetObstacleMargin())) {
                StopFlight(true, true);
                return kActionFinished;
            }
            const float climbed = raised.z - mOwner->mPosition.z;
            mOwner->SetHeightOffset(raised.z);
            mOwner->SetTransformSmoothed(raised, mOwner->mRotation, true);
            mOwner->mCurrentSpeed = climbed / (GetTickLength() * 50.0f);
            if (atLimit) {
                StopFlight(true, true);
                return kActionFinished;
            }
            return kActionContinue;
        }
        default: return kActionContinue;
    }
}

void EActionFlyTo::Abort(bool) {
    // The search is held by the route finder under the owner, so it must be cancelled there, or it
    // would go on after the action is gone.
    if (mState == kSearching) ERouteFinder::Get().CancelSearch(mOwner);
    StopFlight(true, true);
}

EActionInfo& EActionFlyTo::GetInfo(EActionInfo& info) {
    EAction::GetInfo(info);
    info.Owner = mOwner;
    return info;
}

// ---- saved form ----

bool EActionFlyTo::SerializeTo(EArchive& archive) {
    // The order of the writes is the format: there are no field names, so a change here needs the
    // same change in SerializeFrom.
    if (!EAction::SerializeTo(archive)) return false;
    archive.Write(mInFormation);
    archive.Write(mGroundSearch);
    archive.Write(mSearchTick);
    WriteVec3(archive, mTargetPosition);
    if (!FlyWriteTarget(archive, mRouteTarget.get())) return false;
    archive.Write(mLand);
    archive.Write(mLandingHeading);
    archive.Write(mTurnHeading);
    archive.Write(mBaseSpeed);
    archive.Write(mCurrentSpeed);
    archive.Write(mState);
    if (!mPath.SerializeTo(archive)) return false;
    archive.Write(mDistanceFlown);
    archive.Write(mHeightAboveTop);
    archive.Write(mClimbing);
    archive.Write(mClimbHeight);
    archive.Write(mRetryPending);
    archive.Write(mRetryTime);
    archive.Write(mMapPathId);
    archive.Write(mReverse);
    archive.Write(mPathPending);
    WriteVec3(archive, mApproachPoint);
    archive.Write(mApproachDistance);
    archive.Write(mFormationApplied);
    archive.Write(mSideOffset);
    archive.Write(mRowOffset);
    WriteVec3(archive, mGroupCentre);
    return true;
}

// Stops at the first failed read, with the fields before it already overwritten, so the action
// must not be used after a false result.
bool EActionFlyTo::SerializeFrom(EArchive& archive) {
    if (!EAction::SerializeFrom(archive)) return false;
    const auto ok = [](int n) { return n > 0; };
    if (!ok(archive.Read(mInFormation)) || !ok(archive.Read(mGroundSearch)) ||
        !ok(archive.Read(mSearchTick)) || !ReadVec3(archive, mTargetPosition) ||
        !FlyReadTarget(archive, mRouteTarget))
        return false;
    if (!ok(archive.Read(mLand)) || !ok(archive.Read(mLandingHeading)) || !ok(archive.Read(mTurnHeading)) ||
        !ok(archive.Read(mBaseSpeed)) || !ok(archive.Read(mCurrentSpeed)) || !ok(archive.Read(mState)))
        return false;
    if (!mPath.SerializeFrom(archive)) return false;
    if (!ok(archive.Read(mDistanceFlown)) || !ok(archive.Read(mHeightAboveTop)) ||
        !ok(archive.Read(mClimbing)) || !ok(archive.Read(mClimbHeight)) || !ok(archive.Read(mRetryPending)) ||
        !ok(archive.Read(mRetryTime)) || !ok(archive.Read(mMapPathId)) || !ok(archive.Read(mReverse)) ||
        !ok(archive.Read(mPathPending)))
        return false;
    return ReadVec3(archive, mApproachPoint) && ok(archive.Read(mApproachDistance)) &&
           ok(archive.Read(mFormationApplied)) && ok(archive.Read(mSideOffset)) &&
           ok(archive.Read(mRowOffset)) && ReadVec3(archive, mGroupCentre);
}

// ---- push methods ----

EAction* EGenericObject::PushActionFlyTo(int32_t mode, float x, float y, float z, bool land, float heading) {
    return PushActionOf<EActionFlyTo>(*this, mode, PushPhysics::kRefuse, x, y, z, land, heading);
}

// Uses a callback because this start goes through InitAlongPath and not Init. Its false, for a
// null path or an owner that is no vehicle, is handed back to PushActionWith.
EAction* EGenericObject::PushActionFlyAlongPath(int32_t mode, EPath* path, bool reverse) {
    return PushActionWith<EActionFlyTo>(*this, mode, PushPhysics::kRefuse, [&](EActionFlyTo& a) {
        return a.InitAlongPath(this, path, reverse);
    });
}
