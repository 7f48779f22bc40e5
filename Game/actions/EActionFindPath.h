#pragma once
// Brings a person or a vehicle to a position or an object over open ground and streets:
// prepares a route-finder target (spread into a grid when a selected group moves
// together), starts a search and polls it over as many steps as it takes, then drives the
// unit along the path once per step with acceleration, braking, a look-ahead collision
// check, waiting and re-planning. It gives up after three searches without success, and
// after three re-plans for a way that stays blocked where the unit stands.
// Vehicles route over the street network when that pays: an entry leg to the street, the
// street leg and an exit leg to the target.
//
// Phases: 0 prepare the target and start a search, 1 first search, 2 street entry search,
// 3 street exit search, 4 following, 5 failed (ends).
//
// Saved form after the base part (archive values, in this order):
//   u32 search tick | bool partial path | bool slow walk | bool formation applied |
//   bool group street target tried | bool group move | bool first vehicle of group |
//   f32 lateral offset | f32 longitudinal offset | vec3 group centre | vec3 target position |
//   i32 target object id | bool use heading | f32 heading | u32 interaction kind | f32 kind value |
//   search target, street entry target: each u32 kind (0 absent) + the target's own form |
//   bool group street target active | group street target as above |
//   i32 candidate count (0..3) | that many i32 candidate nodes | i32 chosen entry |
//   f32 speed cap | f32 current speed | f32 path distance | i32 phase | bool street mode |
//   bool force local | bool direct line blocked |
//   entry leg, main path, exit leg (ERouterPath forms) |
//   i32 current segment | bool accelerates | char last move flags | bool waiting |
//   f32 waiting time | i32 search flags | u32 init flags | i32 search count |
//   f32 stop distance | f32 warn distance | bool unit collision mode | i32 smoothing from |
//   i32 smoothing to | i32 smoothing segment | bool container switch | f32 blinker end |
//   u32 blinker state | u32 water streets |
//   bool terrain effect present (then the effect's form) | text terrain effect name
// The running search is kept by the route finder under the owner's id.

#include "Game/objects/EAction.h"
#include "Game/routefinder/streetclosure.h"
#include "Game/scene/routerpath.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <vector>

class ECurve;
struct ERouterStreetSegment;
class EOpenHouse;
class EPerson;
class ERouterTarget;
class EVehicle;
class ParticleEffect;

class EActionFindPath : public EAction {
    Q4_ACTION_CLASS(EActionFindPath)
public:
    enum Phase : int32_t {
        kPrepare = 0,
        kFirstSearch = 1,
        kEntrySearch = 2,
        kExitSearch = 3,
        kFollowing = 4,
        kFailed = 5,
    };
    // Init flags.
    static constexpr uint32_t kIgnoreHoseLength = 0x1;
    static constexpr uint32_t kNoOneCurveToFreeNodes = 0x2;
    // A place the player named (a click on the ground, a call-in): a road vehicle looks
    // for where its own boxes fit there. Actions that send a vehicle to an exact place of
    // their own (a bridge's laying point) leave it off: there the vehicle's box may well
    // meet the quay it reaches over.
    static constexpr uint32_t kFitOwnBoxes = 0x4;
    // Collision bits of CheckCollision.
    static constexpr int32_t kBlockedByMover = 1;
    static constexpr int32_t kBlockedByObstacle = 2;
    static constexpr int32_t kBlockedBySearcher = 4;
    // Game seconds a unit waits for another that crosses its way before it plans around it.
    static constexpr float kLongestCrossingWait = 10.0f;
    // Re-plans for a blocked way a unit makes without getting clear of the spot (its own
    // radius) before it gives up: each such search may well succeed with the same way.
    static constexpr int32_t kMostReplansAtOneSpot = 3;

    EActionFindPath();
    ~EActionFindPath() override;

    using EAction::Init;
    bool InitToPoint(EGenericObject* owner, float x, float y, float z, uint32_t initFlags);
    bool InitToPointWithHeading(EGenericObject* owner, float x, float y, float z, float heading);
    bool InitToObject(EGenericObject* owner, EGenericObject* target, int32_t kind, float kindValue,
                      float stopDistance, float warnDistance);
    // The search target is a copy of target (null is refused); no formation.
    bool InitWithTarget(EGenericObject* owner, const ERouterTarget* target);

    // 0 under way, 1 finished (arrived or given up).
    int32_t Update() override;
    void Abort(bool interrupted) override;
    // Owner; Data0-2 the target position.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // ---- following (one step each; 0 go on, 1 end) ----
    int32_t ProcessNormal();
    int32_t FollowStreetRoute();
    // The collision bits for the owner placed at the transform; step 0 is this update's
    // position, 1.. look-ahead points.
    int32_t CheckCollision(const VisVector_cl& position, const VisMatrix3x3_cl& rotation, int32_t step,
                           bool knownObstacleTest);
    // Waiting and re-planning; false when the action should end.
    bool HandleBlocked(bool stop);
    void DoSmoothing();
    // A single curve between nodes from and to of path index (0 entry leg, 1 main path,
    // 2 exit leg); true with the curve and its end flags.
    bool TryShortcut(int32_t pathIndex, int32_t from, int32_t to, ECurve& curve, uint8_t& flags);
    void StartMoving();
    float GetTargetSpeed(bool ignoreCap, bool applyArea);
    void UpdateBlinkers(float distance);
    void UpdateTerrainEffect(const VisVector_cl& position);
    // The ground effect stopped, marked finished and given back.
    void ReleaseTerrainEffect();
    // The speed the unit follows its path at (its own, its leader's or its map path's).
    float GetBaseSpeed();
    // Stops the unit where it stands; the moving flag is cleared only with clearMoving.
    void Stop(bool clearMoving);
    // The search start: counted; phase 5 on the fourth start.
    void StartSearch();
    // A new search because the way is blocked; false (no search: the action should end)
    // once the unit has re-planned kMostReplansAtOneSpot times without getting clear of the
    // spot. From the second re-plan at a spot on, a squad vehicle plans round bystanders.
    bool ReplanBlocked();
    // Counts a re-plan at the unit's spot (within its radius of the last one); false once
    // there were more than kMostReplansAtOneSpot there.
    bool CountReplanAtSpot();
    // A street leg held by something standing there for good: false (the action should
    // end, the unit before it) when the lane was found closed there twice before; the
    // second time its street searches go round it from then on.
    bool NoteClosure();
    // Moves the search target and the group street target to the street point nearest the
    // group's target (beside the street by its width, seen from the exit leg's start);
    // false, and the group street target dropped, when there is none near enough.
    bool RetargetGroupStreet(const VisVector_cl& exitStart);

    // ---- fields, in their declared order ----
    VisVector_cl mTargetPosition{0, 0, 0, 1};
    int32_t mTargetId = -1;
    bool mUseHeading = false;
    float mHeading = 0.0f;
    int32_t mKind = 0;
    float mKindValue = 0.0f;
    bool mFormationApplied = false;
    bool mGroupStreetTargetTried = false;
    bool mGroupStreetTargetActive = false;
    bool mGroupMove = false;
    float mLateralOffset = 0.0f;
    float mLongitudinalOffset = 0.0f;
    VisVector_cl mGroupCentre{0, 0, 0, 1};
    bool mFirstVehicleOfGroup = false;
    float mStopDistance = 0.0f;
    float mWarnDistance = 0.0f;
    std::unique_ptr<ERouterTarget> mSearchTarget;
    std::unique_ptr<ERouterTarget> mGroupStreetTarget;
    std::unique_ptr<ERouterTarget> mStreetEntryTarget;
    int32_t mCandidates[3] = {0, 0, 0};
    int32_t mChosenEntry = -1;
    int32_t mCandidateCount = 0;
    float mSpeedCap = 0.0f;
    float mCurrentSpeed = 0.0f;
    float mPathDistance = 0.0f;
    int32_t mPhase = kPrepare;
    bool mStreetMode = false;
    bool mForceLocal = false;
    bool mDirectLineBlocked = false;
    ERouterPath mEntryLeg;
    ERouterPath mMainPath;
    ERouterPath mExitLeg;
    int32_t mCurrentSegment = 0;
    bool mWaterStreets = false;
    bool mAccelerates = false;
    uint8_t mLastMoveFlags = 0;
    bool mWaiting = false;
    float mWaitingTime = 0.0f;
    bool mUnitCollisionMode = false;
    bool mRedirectPending = false;
    int32_t mSearchFlags = 2;
    uint32_t mInitFlags = 0;
    int32_t mSearchCount = 0;
    uint32_t mSearchTick = 0;
    bool mSlowWalk = false;
    bool mPartialPath = false;
    int32_t mSmoothingFrom = 0;
    int32_t mSmoothingTo = 0;
    int32_t mSmoothingSegment = 0;
    bool mContainerSwitch = false;
    float mBlinkerEnd = 0.0f;
    int32_t mBlinkerState = 0;
    ParticleEffect* mTerrainEffect = nullptr;
    BLString mTerrainEffectName;

    // Not saved: the street candidates' positions and headings (rebuilt per street route).
    VisVector_cl mCandidatePositions[3];
    float mCandidateHeadings[3] = {0, 0, 0};
    // Not saved: the re-plans for a blocked way made in a row within the unit's radius of
    // where the first of them started (a loaded game counts afresh), and whether the search
    // being started is the second or a later of them, which plans round bystanders.
    int32_t mReplansAtSpot = 0;
    VisVector_cl mReplanSpot{0, 0, 0, 1};
    bool mPlanAroundBystanders = false;
    // Not saved (a loaded game plans as if every lane were open): where this move was held
    // on its street leg by something standing there for good, once (mClosuresMet) and again
    // (mClosures, which its street searches go round), and what the last collision check met
    // of that kind.
    std::vector<EStreetClosure> mClosuresMet;
    std::vector<EStreetClosure> mClosures;
    bool mClosureAhead = false;
    VisVector_cl mClosureAt{0, 0, 0, 1};

    // The slices a shortcut search gets before it is given up (an endless search would
    // hang the step): 50 slices of a frame's search work each.
    static constexpr int kShortcutSlices = 50;

private:
    bool CommonInit(EGenericObject* owner);
    void ComputeFormation();
    VisVector_cl FormationPosition(const VisVector_cl& target, float radius, int32_t flags, bool force);
    bool PrepareTarget();
    bool PrepareObjectTarget();
    void PreparePointTarget();
    // The car street piece a point lies on (within its carriageway), null off the streets
    // and where two pieces crossing each other are both near (crossing set).
    static const ERouterStreetSegment* StreetPieceAt(const VisVector_cl& point, bool& crossing);
    // The heading a road vehicle stands with at the point: along the street there, facing
    // the way it comes; NaN on a crossing.
    float ArrivalHeading(const VisVector_cl& point) const;
    // A point on a street moved across it so that the vehicle's shapes, turned as it will
    // stand there, keep off the centre line on the point's side (on the line: its right),
    // when they fit in the lane; false, the point unchanged, off the streets.
    bool KeepToOwnSide(VisVector_cl& point) const;
    bool FindVehicleSpot(VisVector_cl& point, float step);
    void StartLocal();
    void StartStreet();
    int32_t PollInto(ERouterPath& path);
    void ResetSmoothing();
    int32_t Follow();
    void OnSearchSucceeded();
    void ChooseStreetCandidates();
    void StartEntrySearch();
    void OnEntryLegFound();
    void OnExitLegFound();
    void PublishPath();
    void ClearPublishedPath();
    int32_t HandleCollisionResult(int32_t c, const VisVector_cl& p1);
    int32_t MovingTargetStep();
    int32_t MovingTargetEnd();
    // The open house a person stands in; none for other objects.
    static EOpenHouse* HouseOf(const EGenericObject* object);
    // While a moving target is in another open house than the owner: the owner's own door
    // to leave by, or else the target's door to enter by.
    bool ContainerDoorPosition(const EGenericObject& target, VisVector_cl& out) const;
    bool HoseTooFar(const VisVector_cl& p1, const VisVector_cl& p2);
    void PlaceAt(const VisVector_cl& position, float heading, VisVector_cl& outPosition,
                 VisMatrix3x3_cl& outRotation);
    float GetTargetEstimate(const VisVector_cl& from) const;
    EGenericObject* FindTarget() const;
    EPerson* OwnerPerson() const;
    EVehicle* OwnerVehicle() const;
    ERouterPath& PathAt(int32_t index);
    // Where the street leg is joined: the chosen entry node's distance along it.
    float StreetEntryDistance() const;
};

// The console variables of path following, registered at start-up.
namespace findpath {
float GetAccelerationFraction(); // q4_rf_acf
float GetReplanWait();           // q4_rf_hrrt
float GetReplanWaitUnitCollision();
float GetGiveUpRadii();            // q4_rf_hrrdf
float GetGroupStreetGiveUpRadii(); // q4_rf_hsrrdf
float GetLookAheadStopRadii();     // q4_rf_hsiadf
float GetCollisionMargin();        // q4_rf_msd
int GetSmoothSteps();
int GetStepsInAdvance();
float GetMinStreetDistance();
float GetGroupStreetTargetDistance();
bool IsSmoothMovement(); // q4_smoothmovement
// The engine time the last "HINT_FIRE_NOT_REACHABLE" was played (-1 never); tests reset it.
float& HoseHintTime();
// Whether the hose hint may be played at engine time now (at most once in 10 s; a clock
// that went backwards starts over); a yes is remembered.
bool TakeHoseHint(float now);
} // namespace findpath
