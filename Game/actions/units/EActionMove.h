#pragma once
// A person or vehicle moves along a fixed route without a path search: in a straight line
// to a position (over a quadratic curve through the midpoint), or along a path actor of
// the map. Vehicles accelerate; look-ahead points are checked for obstacles; a moving unit
// in the way makes it wait until the way has been free for 0.6 s, a standing one sends a
// person around it by path finding. The mission judges what a collision means and hears
// when the end of a map path is reached.
//
// Saved form after the base part:
//   bool needs start | uint32 stop mode | int32 map path id | route (ERouterPath form)
//   | uint32 collision mode | bool path option | float x, y, z target | float current speed
//   | float route distance | bool waiting | float waiting time | bool getaway mode
//   | int32 skipped updates | bool ground effect present (+ the effect's form) | text
//   ground effect name | float blinker end | uint32 blinker state

#include "Game/objects/EAction.h"
#include "Game/scene/routerpath.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

class EPath;
class ParticleEffect;
class EPerson;
class EVehicle;

class EActionMove : public EAction {
    Q4_ACTION_CLASS(EActionMove)
public:
    enum CollisionMode : int32_t { kNoChecks = 0, kWaitOnly = 1, kWaitOrDetour = 2 };
    // Collision bits.
    static constexpr int32_t kBlockedByMover = 1;
    static constexpr int32_t kBlockedByObstacle = 2;
    static constexpr int32_t kBlockedBySearcher = 4;
    // What will not move by itself: a wreck, a vehicle left with nothing to do and no path
    // to follow, or a squad person standing with nothing to do.
    static constexpr int32_t kBlockedByStandstill = 8;
    // Seconds of free way after which a waiting unit moves on.
    static constexpr float kWaitRelease = 0.6f;

    ~EActionMove() override;

    using EAction::Init;
    // A straight move; collision mode -1 picks 1 for vehicles, 2 for persons, 0 else.
    bool Init(EGenericObject* owner, const VisVector_cl& position, int32_t collisionMode, int32_t stopMode);
    bool InitToCoords(EGenericObject* owner, float x, float y, float z, int32_t collisionMode,
                      int32_t stopMode);
    // Along the path actor from where the owner stands (null is refused).
    bool InitOnPath(EGenericObject* owner, EPath* path, bool pathOption);

    // 0 under way, 1 finished, 2 clear the list.
    int32_t Update() override;
    // Stops the unit, brake lights off, route-following mark off, published path cleared.
    void Abort(bool interrupted) override;
    // Owner; Data0/1 target x, y; Data2 the base speed; Data3 target z.
    EActionInfo& GetInfo(EActionInfo& info) override;
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;

    // The collision bits for the owner placed at the transform (step 0: this update's
    // place, 1.. look-ahead points); verdict receives the mission's answer for the first
    // obstacle, asked with the step.
    int32_t CheckCollision(const VisVector_cl& position, const VisMatrix3x3_cl& rotation, int32_t step,
                           int32_t* verdict);
    // The getaway car's check: civilians in the way are run over, breakable objects only
    // hit the tyres; anything else blocks (bit 1). No verdict is asked.
    int32_t CheckRamming(const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    float GetBaseSpeed();
    // Stops where the unit stands (nothing when it is not moving).
    void Stop();
    // The dust or spray under a vehicle at the position: the effect that the dust area
    // there names (the first virtual object within 10 that names one), restarted, resumed
    // and moved with the vehicle; stopped outside every dust cell.
    void UpdateGroundEffect(const VisVector_cl& position);
    void StopGroundEffect();
    void ReleaseGroundEffect();

    bool mNeedsStart = true;
    int32_t mStopMode = 0;
    int32_t mMapPathId = -1;
    ERouterPath mRoute;
    int32_t mCollisionMode = kWaitOnly;
    bool mPathOption = true;
    VisVector_cl mTargetPosition{0, 0, 0, 1};
    float mCurrentSpeed = 0.0f;
    float mRouteDistance = 0.0f;
    bool mWaiting = false;
    float mWaitingTime = 0.0f;
    bool mGetawayMode = false;
    int32_t mSkippedUpdates = 0;
    ParticleEffect* mGroundEffect = nullptr;
    BLString mGroundEffectName;
    BLWString mPathName;
    float mBlinkerEnd = 0.0f;
    int32_t mBlinkerState = 0;

private:
    void CommonInit();
    void Start();
    void StartMoving(bool siren);
    void UpdateBlinkers(float distance);
    // A path-finding way around what stands in the way, run right after this action.
    void PlanDetour();
    int32_t Blocked(int32_t c);
    EVehicle* OwnerVehicle() const;
    EPerson* OwnerPerson() const;
};

namespace moveaction {
int GetStepsInAdvance(); // q4_rf_stepsinadvance_move
} // namespace moveaction
