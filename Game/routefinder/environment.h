#pragma once
// The route finder's obstacle world: the collision shapes of every registered game object
// and virtual object, filed in the obstacle grid (all shapes) and the area grid (volumes
// only), one zone box per object whose prototype has a container volume, the two street
// graphs and the left-hand-traffic flag. It answers the collision, distance, zone,
// first-hit and free-position questions; ERouteFinder forwards them here.
//
// Owners are kept ordered by actor identifier (never by address) so that every walk over
// them repeats from run to run. The scratch boxes and temporary-shape arrays are members:
// the queries must not nest.

#include "Game/prototypes/orientedbox.h"
#include "Game/routefinder/routergrid.h"
#include "platform/engine/vmath.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

class Actor;
class ECollisionBox;
class ECollisionObject;
class ERouterObject;
class EPhysicsObjectDesc;
class EPrototypeChild;
class ERouterStreetGraph;
class EOpenHouse;
class EPerson;
class EVirtualObject;
class VisBaseEntity_cl;

// One entry of a free-position candidate log.
struct ERouterCandidate {
    VisVector_cl mPosition;
    int32_t mBlocked = 0;
};

class ERouterEnvironment {
public:
    // Free-position flags besides the grid filter flags.
    enum FreePositionFlags : int32_t {
        kNotAPerson = 0x400,
        kNoOpenHouse = 0x2000,
        kHeliLandingPasses = 0x4000,
        kOwnShapesCount = 0x80000,
    };

    ERouterEnvironment();
    ~ERouterEnvironment();
    ERouterEnvironment(const ERouterEnvironment&) = delete;
    ERouterEnvironment& operator=(const ERouterEnvironment&) = delete;

    // ---- registration ----
    // Builds and files the object's shapes (nothing when it is registered already or gets
    // no shapes); answers its shape record (null when it has none).
    const std::vector<ECollisionObject*>* AddObject(Actor* object);
    void RemoveObject(Actor* object);
    // The shapes follow the object's transform; true with exactly one shape. While the
    // editor runs the object is registered afresh.
    bool UpdateObject(Actor* object);
    void AddVirtualObject(EVirtualObject* object);
    void RemoveVirtualObject(Actor* object);
    // Empties everything; left-hand traffic becomes the running mission's answer.
    void Clear();
    bool IsRegistered(const Actor* object) const;
    const std::vector<ECollisionObject*>* GetShapes(const Actor* object) const;
    int GetShapeCount(const Actor* object) const;
    ECollisionObject* GetShapeById(int32_t id) const;
    ERouterOwnerMap& GetOwners() { return mOwners; }
    ERouterShapeIdMap& GetShapeIds() { return mShapeIds; }

    // ---- shapes of game objects ----
    // Appends the object's boxes (the caller owns them); answers how many.
    int BuildShapes(Actor* object, std::vector<ECollisionBox*>& out);
    void ShapesFromGeometry(ERouterObject* object, const EPrototypeChild* child,
                            const EPhysicsObjectDesc& desc, std::vector<ECollisionBox*>& out);
    void MergedShapeFromGeometry(ERouterObject* object, const EPrototypeChild* child,
                                 const EPhysicsObjectDesc& desc, std::vector<ECollisionBox*>& out);
    ECollisionBox* BoxFromEntity(ERouterObject* object, VisBaseEntity_cl* entity);
    ECollisionBox* BoxFromChildEntity(ERouterObject* object, const EPrototypeChild* child,
                                      VisBaseEntity_cl* entity);
    void BuildOpenHouseShapes(EOpenHouse* house, std::vector<ECollisionBox*>& out);
    ECollisionBox* CreatePersonBox(EPerson* person);

    // ---- queries ----
    bool HasCollision(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                      int32_t flags, float margin, bool useClass, int32_t terrainClass);
    bool FindCollisions(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                        ECollisionSet& result, int32_t flags, float margin);
    // Copies of the object's shapes grown by the margin on all axes / on x and y; the
    // caller owns them.
    void GetShapesEnlarged(std::vector<std::unique_ptr<ECollisionBox>>& out, Actor* object, float margin);
    void GetShapesEnlarged2D(std::vector<std::unique_ptr<ECollisionBox>>& out, Actor* object, float margin);
    // More than half of a shape's outline corners in blocking virtual objects.
    bool IsInsideVolumes(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                         float margin, bool uniform);
    bool GetShapeDistance(Actor* object, const VisVector_cl& point, VisVector_cl* nearest, float* distance);
    bool GetShapeDistanceAt(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                            const VisVector_cl& point, VisVector_cl* nearest, float* distance);
    bool FindFirstHit(const VisVector_cl& start, const VisVector_cl& end, int terrainClass, int mode,
                      uint32_t typeMask, Actor** hitObject, VisVector_cl* hitPoint, Actor* ignored,
                      Actor* secondIgnored);
    Actor* FindZoneAt(const VisVector_cl& point) const;
    Actor* FindZoneAt2D(const VisVector_cl& point) const;
    const EOrientedBox* GetZone(const Actor* object) const;

    // ---- free positions ----
    bool FindFreePositionNear(Actor* mover, VisVector_cl& position, const VisVector_cl& reference, float step,
                              int32_t flags);
    bool FindFreePosition(Actor* mover, VisVector_cl& position, float step, float margin, int32_t flags,
                          const EOrientedBox* zone);
    // The candidate walks; modes 1 and 3 return the first free candidate, 0 and 2 log
    // every candidate instead.
    bool WalkCandidatesNear(Actor* mover, VisVector_cl& position, const VisVector_cl& reference, float step,
                            std::vector<std::unique_ptr<ECollisionBox>>& boxes, ECollisionSet& obstacles,
                            int32_t flags, int mode);
    bool WalkCandidates(Actor* mover, VisVector_cl& position, float step,
                        std::vector<std::unique_ptr<ECollisionBox>>& boxes, ECollisionSet& obstacles,
                        const EOrientedBox* zone, int32_t flags, int mode);
    const std::vector<ERouterCandidate>& GetNearLog() const { return mNearLog; }
    const std::vector<ERouterCandidate>& GetFreeLog() const { return mFreeLog; }

    // ---- passes ----
    // Objects whose only box lies wholly inside a blocking volume are unregistered.
    void FinishMapLoad();
    // Offset limits of every static box's outline corners: half the gap to a neighbour.
    void ComputeOffsetLimits();
    // Owners left without shapes by the merging are no longer registered.
    void OptimizeBoxes();
    void DebugDraw();
    // Called with every registered shape just before it is freed (removal, refresh,
    // merging); Clear frees without calling it.
    void SetShapeReleaseHandler(std::function<void(ECollisionObject*)> handler) {
        mShapeReleased = std::move(handler);
    }

    ERouterGrid& GetObstacleGrid() { return *mObstacleGrid; }
    ERouterGrid& GetAreaGrid() { return *mAreaGrid; }
    ERouterStreetGraph& GetStreetGraph(int kind) { return *mStreetGraphs[kind == 1 ? 1 : 0]; }
    bool IsLeftHandTraffic() const { return mLeftHandTraffic; }
    void SetLeftHandTraffic(bool on) { mLeftHandTraffic = on; }

private:
    struct TemporaryScope;
    // The object's registered shapes, else temporary ones built now (kept in mTemporary
    // until the next call that needs them).
    const std::vector<ECollisionObject*>& ShapesFor(Actor* object);
    void InsertShape(ECollisionObject* shape);
    void ReleaseShape(ECollisionObject* shape);
    void MakeZone(ERouterObject* object);
    bool IsPassable(const ECollisionObject& shape, Actor* mover, int32_t flags) const;

    ERouterOwnerMap mOwners;
    // The registered owners by address: membership is asked without touching the actor,
    // which may be gone.
    std::unordered_set<const Actor*> mRegistered;
    ERouterShapeIdMap mShapeIds;
    std::unique_ptr<ERouterStreetGraph> mStreetGraphs[2];
    std::unique_ptr<ERouterGrid> mObstacleGrid;
    std::unique_ptr<ERouterGrid> mAreaGrid;
    std::map<const Actor*, EOrientedBox, ERouterOwnerLess> mZones;
    bool mLeftHandTraffic = false;
    std::vector<ERouterCandidate> mFreeLog;
    std::vector<ERouterCandidate> mNearLog;
    std::vector<ECollisionObject*> mTemporary;
    std::vector<std::unique_ptr<ECollisionBox>> mTemporaryOwned;
    bool mProfilingRegistered = false;
    std::function<void(ECollisionObject*)> mShapeReleased;
};
