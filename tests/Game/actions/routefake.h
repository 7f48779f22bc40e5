#pragma once
// A scriptable stand-in for the route finder's searches and movement questions, installed
// on the one route finder for the life of the object.
//
// Searches: every started (or private) search is logged with its type, owner, start,
// target copy and flags. Its answers come from a script queued per owner (states handed
// out one per poll, the last one for ever after, with the script's path for the states
// 1-4); without a script a search answers a straight two-node path from its start to the
// target's first point with state 3.
// Questions: collision tests, collision sets, free positions, areas and speed factors are
// answered by replaceable functions (defaults: nothing in the way, the position is free,
// no area, factor 1).

#include "Game/objects/EGenericObject.h"
#include "Game/routefinder/ERouteFinder.h"
#include "Game/routefinder/collisionshapes.h"
#include "Game/routefinder/routersearch.h"
#include "Game/routefinder/routertarget.h"

#include <array>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace actiontest {

struct SearchScript {
    std::vector<int32_t> states{ERouterSearch::kSuccess};
    ERouterPath path;
    bool straight = true; // no path given: a straight one from the start to the target
};

class FakeSearch : public ERouterSearch {
public:
    FakeSearch(int32_t type, ERouterObject* owner, const VisVector_cl& position,
               const VisMatrix3x3_cl& rotation, const ERouterTarget* target, int32_t flags,
               SearchScript script)
        : ERouterSearch(type, owner, position, rotation, target, flags), mScript(std::move(script)) {
        if (mScript.straight && target && target->GetPointCount() > 0) {
            const VisVector_cl end = target->GetPoint(0);
            const float heading = std::atan2(end.y - position.y, end.x - position.x);
            mScript.path.Reset(ERouterPath::kStraight);
            mScript.path.AddNode(position, heading, 0);
            mScript.path.AddNode(end, heading, 1);
        }
        mState = kComputing;
    }
    int64_t Compute(int64_t) override { return 0; }
    int32_t GetPath(ERouterPath& out) override {
        if (mNext < mScript.states.size()) mState = mScript.states[mNext++];
        if (mState >= kCanceled && mState <= kSuccessWithLimit) out = mScript.path;
        return mState;
    }

    SearchScript mScript;
    size_t mNext = 0;
};

class FakeRouter : public ERouteFinder::MovementQueries {
public:
    struct Request {
        int32_t type = 0;
        EGenericObject* owner = nullptr;
        VisVector_cl position;
        VisMatrix3x3_cl rotation;
        std::unique_ptr<ERouterTarget> target;
        int32_t flags = 0;
    };

    FakeRouter() { ERouteFinder::Get().SetMovementQueries(this); }
    ~FakeRouter() override {
        for (EGenericObject* owner : mOwners) ERouteFinder::Get().CancelSearch(owner);
        ERouteFinder::Get().SetMovementQueries(nullptr);
    }
    FakeRouter(const FakeRouter&) = delete;
    FakeRouter& operator=(const FakeRouter&) = delete;

    // The next search of the owner answers these states with this path.
    void Script(EGenericObject* owner, std::vector<int32_t> states, const ERouterPath* path = nullptr) {
        SearchScript s;
        s.states = std::move(states);
        if (path) {
            s.path = *path;
            s.straight = false;
        }
        mScripts[owner].push_back(std::move(s));
    }

    std::unique_ptr<ERouterSearch> MakeSearch(int32_t type, ERouterObject* searcher,
                                              const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                                              const ERouterTarget* target, int32_t flags) override {
        auto* owner = static_cast<EGenericObject*>(searcher);
        Request r;
        r.type = type;
        r.owner = owner;
        r.position = position;
        r.rotation = rotation;
        r.target = target ? target->Clone() : nullptr;
        r.flags = flags;
        requests.push_back(std::move(r));
        mOwners.insert(owner);
        SearchScript script;
        auto it = mScripts.find(owner);
        if (it != mScripts.end() && !it->second.empty()) {
            script = std::move(it->second.front());
            it->second.pop_front();
        }
        return std::make_unique<FakeSearch>(type, owner, position, rotation, target, flags,
                                            std::move(script));
    }
    bool HasCollision(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                      int32_t flags, float) override {
        return collision ? collision(object, position, rotation, flags) : false;
    }
    bool FindCollisions(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                        ECollisionSet& result, int32_t, float) override {
        if (collisions) collisions(object, position, rotation, result);
        return !result.empty();
    }
    bool FindFreePosition(Actor* object, VisVector_cl& position, float step, float margin,
                          int32_t flags) override {
        freeSteps.push_back(step);
        freeTries.push_back({step, margin, float(flags)});
        return freePosition ? freePosition(object, position) : true;
    }
    bool FindFreePositionNear(Actor* object, const VisVector_cl&, VisVector_cl& position, float step,
                              int32_t) override {
        nearRadii.push_back(step);
        return freeNear ? freeNear(object, position, step) : true;
    }
    int32_t GetAreaAt(const VisVector_cl& point) override { return area ? area(point) : 0; }
    bool HasCollisionForClass(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                              int32_t flags, float margin, int32_t terrainClass) override {
        if (classCollision) return classCollision(object, position, rotation, terrainClass);
        return HasCollision(object, position, rotation, flags, margin);
    }
    float GetClassSpeedFactor(int32_t terrainClass, const VisVector_cl& point) override {
        return classSpeedFactor ? classSpeedFactor(terrainClass, point) : 1.0f;
    }
    float GetSpeedFactor(Actor*, const VisVector_cl&) override { return speedFactor; }

    std::vector<Request> requests;
    std::vector<float> nearRadii;
    std::vector<float> freeSteps; // the step of every FindFreePosition asked
    // Radius, clearance and flags of each free-position search, in order.
    std::vector<std::array<float, 3>> freeTries;
    std::function<bool(Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t)> collision;
    std::function<void(Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, ECollisionSet&)> collisions;
    std::function<bool(Actor*, VisVector_cl&)> freePosition;
    std::function<bool(Actor*, VisVector_cl&, float)> freeNear;
    std::function<int32_t(const VisVector_cl&)> area;
    std::function<bool(Actor*, const VisVector_cl&, const VisMatrix3x3_cl&, int32_t)> classCollision;
    std::function<float(int32_t, const VisVector_cl&)> classSpeedFactor;
    float speedFactor = 1.0f;

private:
    std::map<EGenericObject*, std::deque<SearchScript>> mScripts;
    std::set<EGenericObject*> mOwners;
};

} // namespace actiontest
