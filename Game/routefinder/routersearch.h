#pragma once
// The common part of the route finder's searches: the local search over open ground
// (type 1), the street search (type 2) and the helicopter search (type 3). A search
// keeps its owner, start, its own copy of the target, the filter flags it hands to every
// obstacle query, its weight (its share of the frame's search work), its state and the
// resulting path.
//
// Saved form of the common part (archive values), written first by every kind:
//   i32 type | i32 owner id | vec3 start | 3x3 start orientation |
//   i32 target kind (then the target's own form) or 0 | i32 flags | i32 state |
//   i32 weight | path form

#include "Game/scene/routerpath.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <memory>

class Actor;
class EArchive;
class ECollisionObject;
class ERouterObject;
class ERouterTarget;

class ERouterSearch {
public:
    enum Type : int32_t { kLocal = 1, kStreet = 2, kHeli = 3 };
    enum State : int32_t {
        kFailed = 0,
        kCanceled = 1,
        kNoFlightZone = 2,
        kSuccess = 3,
        kSuccessWithLimit = 4,
        kComputing = 5,
    };
    // The terrain class of a search without owner.
    static constexpr int32_t kNoTerrainClass = 20;
    // What a search that plans in one call (street, helicopter) counts against the frame's
    // work: about what a local search does in the same time.
    static constexpr int64_t kWholeSearchWork = 50;

    ERouterSearch(int32_t type, ERouterObject* owner, const VisVector_cl& startPosition,
                  const VisMatrix3x3_cl& startRotation, const ERouterTarget* target, int32_t flags);
    // For reading a saved search.
    explicit ERouterSearch(int32_t type);
    virtual ~ERouterSearch();
    ERouterSearch(const ERouterSearch&) = delete;
    ERouterSearch& operator=(const ERouterSearch&) = delete;

    virtual bool SerializeTo(EArchive& archive);
    virtual bool SerializeFrom(EArchive& archive);
    // Advances the search by about the budget of work units (what a unit is, each kind
    // says) and answers the units it spent. Work is counted, never timed: how far a search
    // gets in a call must not depend on how busy the machine is, or the units of a seeded
    // game set off at other frames.
    virtual int64_t Compute(int64_t budget) = 0;
    // Copies the path out when the search succeeded; answers the state.
    virtual int32_t GetPath(ERouterPath& out) = 0;
    virtual void DebugDraw() {}
    // The route finder is about to free a registered shape, or an actor leaves: a search
    // drops every pointer it holds to them.
    virtual void ForgetShape(const ECollisionObject* /*shape*/) {}
    virtual void ForgetActor(const Actor* /*actor*/) {}

    // 2 for a civilian, 1 for an animal, 5 for everyone and everything else.
    static int32_t WeightFor(const ERouterObject* owner);
    // "failed", "failed canceled", "success", "success with limit", "computing"; empty
    // for any other state.
    static const char* StateText(int32_t state);

    int32_t GetType() const { return mType; }
    int32_t GetState() const { return mState; }
    int32_t GetWeight() const { return mWeight; }
    int32_t GetFlags() const { return mFlags; }
    ERouterObject* GetOwner() const { return mOwner; }
    int32_t GetOwnerId() const { return mOwnerId; }
    int32_t GetTerrainClass() const { return mTerrainClass; }
    const ERouterTarget* GetTarget() const { return mTarget.get(); }
    const ERouterPath& GetResultPath() const { return mPath; }
    const VisVector_cl& GetStartPosition() const { return mStartPosition; }
    const VisMatrix3x3_cl& GetStartRotation() const { return mStartRotation; }

protected:
    int32_t mType;
    ERouterObject* mOwner = nullptr;
    int32_t mOwnerId = -1;
    int32_t mTerrainClass = kNoTerrainClass;
    VisVector_cl mStartPosition{0, 0, 0, 1};
    VisMatrix3x3_cl mStartRotation;
    std::unique_ptr<ERouterTarget> mTarget;
    int32_t mFlags = 0;
    int32_t mWeight = 5;
    int32_t mState = kComputing;
    ERouterPath mPath;
};
