#pragma once
// Flights. EActionFlyTo takes an aircraft from where it stands or hovers to a position
// (or along a path actor of the map) and may land it there: it takes off from the
// ground, asks the route finder for a flight path, climbs when none is found, flies the
// path above the terrain with speed ramps near the ground, at the start and before the
// end, slows behind aircraft flying its way, waits or searches again when something is in
// the way, and for a landing picks a heading, turns, descends and switches the rotor off.
// Helicopters of one selection sent together fly to the slots of a formation.
//
// EActionHeliFollow keeps a helicopter behind a moving object: it flies to it with the
// same machinery while far away, then follows directly 1000 units behind it.
//
// Saved form after the base part:
//   bool in formation | bool ground search | u32 search tick | vec3 target position |
//   u32 route target kind (0 none) + the target's form | bool land | f32 landing heading |
//   f32 turn heading | f32 base speed | f32 current speed | i32 state | the path's form |
//   f32 distance flown | f32 height above top | bool climbing | f32 climb height |
//   bool retry pending | f32 retry time | i32 map path id | bool reverse | bool path pending |
//   vec3 approach point | f32 approach distance | bool formation applied |
//   f32 side offset | f32 row offset | vec3 group centre
// The follower appends i32 followed object id. The running search is the route finder's.

#include "Game/objects/EAction.h"
#include "Game/scene/routerpath.h"
#include "platform/engine/vmath.h"

#include <memory>

class EPath;
class ERouterTarget;
class EVehicle;

class EActionFlyTo : public EAction {
    Q4_ACTION_CLASS(EActionFlyTo)
public:
    enum State : int32_t {
        kStart = 0,
        kSearching = 1,
        kClimbing = 2,
        kTakeOff = 3,
        kFlying = 4,
        kLandingHeading = 5,
        kTurning = 6,
        kDescending = 7,
        kTouchDown = 8,
        kLandingAborted = 9,
        kFollowClosely = 13,
        kNoController = 14,
    };
    // Bits of CheckObstacles.
    static constexpr int32_t kBlockedByMover = 1;
    static constexpr int32_t kBlockedByObstacle = 2;
    static constexpr int32_t kBlockedBySearcher = 4;
    // The terrain class of landing places.
    static constexpr int32_t kHeliLandingClass = 12;

    EActionFlyTo();
    ~EActionFlyTo() override;

    using EAction::Init;
    // To (x, y, z); the landing heading in degrees. False for an owner that is no vehicle.
    bool Init(EGenericObject* owner, float x, float y, float z, bool land, float headingDegrees);
    // Along the path actor (null refused), backwards with reverse.
    bool InitAlongPath(EGenericObject* owner, EPath* path, bool reverse);

    // 0 under way, 1 finished, 2 clear the owner's list.
    int32_t Update() override;
    // A running search is cancelled; the aircraft stops levelled.
    void Abort(bool interrupted) override;
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // ---- shared by the follower ----
    void StartSearch();
    void StopFlight(bool level, bool release);
    void ResumeFlight();
    void RetrySearch(bool level, bool release);
    // The obstacle bits for the owner at the transform; lookAhead tells the far test from
    // the next step's.
    int32_t CheckObstacles(const VisVector_cl& position, const VisMatrix3x3_cl& rotation, bool lookAhead);
    int32_t FollowPath();
    // The flying speed v and the full speed F (m/s) of the speed ramps.
    float GetFlyingSpeed() const;
    float GetFullSpeed() const;
    // The owner as a vehicle; null for anything else.
    EVehicle* OwnerVehicle() const;
    // The helicopter controller says it stands on the ground.
    bool IsOnGroundHeli() const;
    // Rotor sound, dust and the "start" animation.
    void TakeOff();
    float GetDistanceFlown() const { return mDistanceFlown; }

    VisVector_cl mTargetPosition{0, 0, 0, 1};
    std::unique_ptr<ERouterTarget> mRouteTarget;
    bool mClimbing = false;
    float mClimbHeight = 1000.0f;
    bool mLand = false;
    float mLandingHeading = 0.0f;
    float mTurnHeading = 0.0f;
    float mBaseSpeed = 20.0f;
    float mCurrentSpeed = 20.0f;
    bool mFormationApplied = false;
    bool mInFormation = false;
    float mSideOffset = 0.0f;
    float mRowOffset = 0.0f;
    VisVector_cl mGroupCentre{0, 0, 0, 1};
    VisVector_cl mApproachPoint{0, 0, 0, 1};
    float mApproachDistance = 0.0f;
    int32_t mState = kStart;
    ERouterPath mPath;
    float mDistanceFlown = 0.0f;
    float mHeightAboveTop = 0.0f;
    bool mRetryPending = false;
    float mRetryTime = 0.0f;
    uint32_t mSearchTick = 0;
    bool mPathPending = false;
    int32_t mMapPathId = -1;
    bool mReverse = false;
    bool mGroundSearch = false;

protected:
    void ComputeFormation();
    void ApplyFormationSlot();
    bool TestLandingSpot(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    int32_t UpdateState();
};

class EActionHeliFollow : public EActionFlyTo {
    Q4_ACTION_CLASS(EActionHeliFollow)
public:
    using EActionFlyTo::Init;
    // Follows object (null, itself or a non-vehicle owner refused).
    virtual bool Init(EGenericObject* owner, EGenericObject* object);
    int32_t Update() override;
    void Abort(bool interrupted) override;
    // Owner; Data0 the followed object's identifier.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    void StartFollowSearch();
    void FollowClosely();

    int32_t mFollowedId = -1;

private:
    EGenericObject* Followed() const;
};

// The flight's console values: margin of every obstacle test, formation row and column.
namespace flyto {
float GetObstacleMargin();
float GetFormationRowSpacing();
float GetFormationColumnSpacing();
} // namespace flyto
