#pragma once
// The route finder: the one door through which the game reaches obstacle queries and
// path searches. Every obstacle operation is forwarded to its environment
// (ERouterEnvironment): the collision shapes of the registered game objects and virtual
// objects, the obstacle and area grids, zones, the car and water street graphs and the
// left-hand-traffic flag. The searches come with the search work.

#include "Game/routefinder/routergrid.h"
#include "Game/routefinder/streetclosure.h"
#include "Game/scene/routerservice.h"
#include "platform/engine/vmath.h"
#include "re_dodeziz/string.h"

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class Actor;
class ECollisionBox;
class ECollisionObject;
class EOrientedBox;
class ERouterEnvironment;
class ERouterStreetGraph;
class BLFile;
class EArchive;
class ERouterObject;
class ERouterPath;
class ERouterSearch;
class ERouterTarget;
class VisVector_cl;

// A stored route-finder test: a start place and point targets, kept with the map.
struct ERouteTestCase {
    BLString mName;
    bool mHasStart = false;
    float mStartPosition[4] = {0, 0, 0, 1};
    float mStartOrientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<VisVector_cl> mTargets;
    int32_t mSelected = -2; // -2 nothing, -1 the start, 0 or more a target
};

class BLVariable;
// The route finder's debug drawing: 0 off; a game key steps it through 1 and 2.
extern BLVariable q4_rf_debug;

class ERouteFinder final : public ERouterService {
public:
    // The street sets: car streets and water streets (a street's type picks its set).
    enum StreetSet : int {
        kCarStreets = 0,
        kWaterStreets = 1,
    };

    // The one route finder, made on first use.
    static ERouteFinder& Get();

    // A test hook: an installed answer source takes the first-hit and the pose-free
    // collision questions instead of the obstacle shapes (none installed: the shapes
    // answer).
    class ObstacleQueries {
    public:
        virtual ~ObstacleQueries() = default;
        virtual bool FindFirstHit(const VisVector_cl& start, const VisVector_cl& end, int unitClass, int mode,
                                  uint32_t typeMask, Actor** hitObject, VisVector_cl* hitPoint,
                                  Actor* ignored, Actor* secondIgnored) = 0;
        virtual bool HasCollision(Actor* /*object*/, int /*flags*/, float /*margin*/) { return false; }
        virtual void QueryObstacles(const VisVector_cl& /*min*/, const VisVector_cl& /*max*/,
                                    std::vector<Actor*>& /*owners*/) {}
        virtual bool FindContainmentFootprint(const VisVector_cl& /*point*/) { return false; }
        virtual bool FindContainmentVolume(const VisVector_cl& /*point*/) { return false; }
    };
    // Null removes the source; the caller keeps ownership.
    void SetObstacleQueries(ObstacleQueries* queries) { mObstacleQueries = queries; }
    // A second test hook, for the movement actions' questions: an installed source makes
    // the searches (started ones and the private shortcut searches) and answers the
    // placed-shape collision, collision-set, free-position, area and speed-factor
    // questions instead of the environment (none installed: the real searches and shapes).
    class MovementQueries {
    public:
        virtual ~MovementQueries() = default;
        virtual std::unique_ptr<ERouterSearch> MakeSearch(int32_t type, ERouterObject* owner,
                                                          const VisVector_cl& position,
                                                          const VisMatrix3x3_cl& rotation,
                                                          const ERouterTarget* target, int32_t flags) = 0;
        virtual bool HasCollision(Actor* object, const VisVector_cl& position,
                                  const VisMatrix3x3_cl& rotation, int32_t flags, float margin) = 0;
        virtual bool FindCollisions(Actor* object, const VisVector_cl& position,
                                    const VisMatrix3x3_cl& rotation, ECollisionSet& result, int32_t flags,
                                    float margin) = 0;
        virtual bool FindFreePosition(Actor* object, VisVector_cl& position, float step, float margin,
                                      int32_t flags) = 0;
        virtual bool FindFreePositionNear(Actor* object, const VisVector_cl& reference,
                                          VisVector_cl& position, float step, int32_t flags) = 0;
        virtual int32_t GetAreaAt(const VisVector_cl& point) = 0;
        virtual float GetSpeedFactor(Actor* owner, const VisVector_cl& point) = 0;
        // The placed-shape test for a terrain class; the plain test unless a source tells
        // the classes apart.
        virtual bool HasCollisionForClass(Actor* object, const VisVector_cl& position,
                                          const VisMatrix3x3_cl& rotation, int32_t flags, float margin,
                                          int32_t /*terrainClass*/) {
            return HasCollision(object, position, rotation, flags, margin);
        }
        // The class factor at a point; 1 unless a source says otherwise.
        virtual float GetClassSpeedFactor(int32_t /*terrainClass*/, const VisVector_cl& /*point*/) {
            return 1.0f;
        }
    };
    // Null removes the source; the caller keeps ownership.
    void SetMovementQueries(MovementQueries* queries) { mMovementQueries = queries; }
    // A local search that the route finder does not keep (the caller computes and owns it).
    std::unique_ptr<ERouterSearch> MakePrivateLocalSearch(ERouterObject* owner, const VisVector_cl& position,
                                                          const VisMatrix3x3_cl& rotation,
                                                          const ERouterTarget* target, int32_t flags);
    // True while "q4_rf_debug" asks for the route finder's debug drawing.
    static bool IsDebugDrawing();

    // ---- searches ----
    // At most one search per owner: a new one replaces (and deletes) the owner's old one
    // without a report. The search keeps its own copy of the target and joins the active
    // list whatever its state; Update computes the active ones, PollSearch hands out the
    // result.
    void StartLocalSearch(ERouterObject* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                          const ERouterTarget* target, int32_t flags);
    // The lanes found closed (none: every lane open) steer the search round them.
    void StartStreetSearch(ERouterObject* owner, const VisVector_cl& position,
                           const VisMatrix3x3_cl& rotation, const ERouterTarget* target, int32_t flags,
                           int32_t graphKind, int32_t costMode,
                           const std::vector<EStreetClosure>& closures = {});
    void StartHeliSearch(ERouterObject* owner, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                         const ERouterTarget* target, int32_t flags, float arrivalHeading);
    // 0 without a search; else the search's state, with its path copied out when it has
    // one. A state other than 5 deletes the search (a finished search is answered once).
    int32_t PollSearch(ERouterObject* owner, ERouterPath& path);
    void CancelSearch(const Actor* owner);
    // Into the active list by weight, after every search of the same or a greater weight.
    void InsertSearch(ERouterSearch* search);
    // The slice of `steps` simulation steps: GetStepWork units for each (at least one;
    // the game gives each step its own slice, so that searches keep pace with game time
    // whatever the frame rate), shared among the computing searches by weight, the share
    // recomputed from what the searches before it spent (at least one unit each). A search
    // that leaves state 5 leaves the active list and waits to be polled. Counted, not timed:
    // a seeded game plays the same on a busy machine as on an idle one.
    void Update(int steps = 1);
    // About 12 ms of searching a step on the test build. A unit costs about 12 us there
    // and 0.6 us in the release build (an hour's town game: 50 million units in 30 s), so
    // that the game itself searched 0.6 ms a step: a town filling with walkers asked for
    // more, and a hundred searches and more waited their turn, each holding its nodes (the
    // heap grew 50 MiB an hour), while their units stood. A step's work grows with the
    // searches waiting: kFrameWork more for every kBacklogSearches computing ones beyond
    // the first kBacklogSearches, up to kMostFrameWork (3 ms of the release build).
    static constexpr int64_t kFrameWork = 1000;
    static constexpr int kBacklogSearches = 8;
    static constexpr int64_t kMostFrameWork = 5000;
    // The work of one step with this many searches computing.
    static int64_t GetStepWork(size_t computing);
    // What tests and the debug drawing look at.
    ERouterSearch* GetSearch(const Actor* owner) const;
    // Whether the owner's last search ended without reaching its target (failed, or stopped
    // at its limits) within kNoWayMemory game seconds, and started within the owner's
    // radius of the position. A unit blocked there again would only search in vain again:
    // the failed detours of walkers and cars held at one spot filled the search list and
    // left the squad's units minutes without a route.
    bool FoundNoWayLately(const ERouterObject* owner, const VisVector_cl& position) const;
    static constexpr float kNoWayMemory = 60.0f;
    int GetSearchCount() const { return int(mSearches.size()); }
    const std::vector<ERouterSearch*>& GetActiveSearches() const { return mActive; }
    // The searches in owner id order.
    std::vector<ERouterSearch*> GetSearchesInOrder() const;

    // ---- registration ----
    // Game objects are marked as registered (ERouterObject::mInRouteFinder) while they
    // are; a save game keeps the mark, and the scene registers restored objects by it. An
    // object that gets no shapes (no prototype, "Collision" off, no counting geometry)
    // stays unregistered. Answers the shape record (null without shapes).
    const std::vector<ECollisionObject*>* AddObject(Actor* object) override;
    void RemoveObject(Actor* object) override;
    // A registered object moved or turned: its shapes follow. False when it is not
    // registered or has several shapes.
    bool UpdateObject(Actor* object) override;
    // The object's shapes built afresh; null when it is not registered.
    const std::vector<ECollisionObject*>* RefreshObject(Actor* object);
    // Re-derives the terrain factors of the object's shapes.
    void UpdateObjectAreas(Actor* object) override;
    // The outlines and bounds of the object's shapes recomputed.
    void RefreshObjectShapes(Actor* object);
    bool AddVirtualObject(Actor* object) override;
    bool RemoveVirtualObject(Actor* object) override;
    // Removes and re-adds the object's area.
    bool RefreshVirtualObject(Actor* object) override;
    // How often RefreshVirtualObject ran since the last Clear (all objects together).
    int GetVirtualObjectRefreshCount() const { return mVirtualObjectRefreshes; }
    // How often UpdateObject was asked since the last Clear (all objects together).
    int GetObjectUpdateCount() const { return mObjectUpdates; }
    bool IsObjectRegistered(const Actor* object) const;
    bool IsVirtualObjectRegistered(const Actor* object) const;
    bool IsStreetRegistered(const Actor* street) const {
        return IsStreetInSet(street, kCarStreets) || IsStreetInSet(street, kWaterStreets);
    }

    // The shape id of the first volume of the area grid that holds the point; 0 without.
    int32_t GetAreaAt(const VisVector_cl& point);

    // ---- obstacle queries ----
    // The object's shapes at the placement, grown by the margin in x and y, against the
    // obstacle grid (mode 0, terrain class 0).
    bool HasCollision(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                      int32_t flags, float margin);
    // The same at the object's own placement.
    bool HasCollision(Actor* object, int32_t flags, float margin);
    bool HasCollisionEx(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                        int32_t flags, float margin, bool useClass, int32_t terrainClass);
    // The same for a terrain class (what a landing helicopter asks of its landing spot);
    // an installed movement source answers it.
    bool HasCollisionForClass(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                              int32_t flags, float margin, int32_t terrainClass);
    bool FindCollisions(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                        ECollisionSet& result, int32_t flags, float margin);
    bool TestShape(Actor* owner, ECollisionBox& shape, int32_t flags, bool useClass, int32_t terrainClass);
    bool FindShapeCollisions(Actor* owner, ECollisionBox& shape, ECollisionSet& result, int32_t flags);
    // Whether a box (half extents, centre, rotation) collides with an obstacle for the
    // terrain class (no owner, the class's factors decide).
    bool TestBox(const VisVector_cl& halfExtents, const VisVector_cl& centre, const VisMatrix3x3_cl& rotation,
                 int terrainClass, int flags) override;
    void QueryObstacles(const VisVector_cl& a, const VisVector_cl& b, ECollisionSet& result, int32_t flags);
    // The owners of the obstacle shapes under the box from minimum to maximum corner, each
    // once, in the grid's order.
    void QueryObstacles(const VisVector_cl& min, const VisVector_cl& max, std::vector<Actor*>& owners);
    // Whether a zone box holds the point in x and y (footprint), or in all three (volume).
    bool FindContainmentFootprint(const VisVector_cl& point);
    bool FindContainmentVolume(const VisVector_cl& point);
    const std::vector<ECollisionObject*>* GetObjectShapes(const Actor* object) const override;
    // Volumes are reported as null; an index out of range or an unregistered object too.
    ECollisionObject* GetObjectShape(const Actor* object) const { return GetObjectShapeAt(object, 0); }
    int GetObjectShapeCount(const Actor* object) const;
    ECollisionObject* GetObjectShapeAt(const Actor* object, int index) const;
    // Copies of the object's shapes at the placement, grown by nothing; the caller owns them.
    void GetObjectShapesAt(std::vector<std::unique_ptr<ECollisionBox>>& out, Actor* object,
                           const VisVector_cl& position, const VisMatrix3x3_cl& rotation);
    bool GetShapeDistance(Actor* object, const VisVector_cl& point, VisVector_cl* nearest, float* distance);
    bool GetShapeDistanceAt(Actor* object, const VisVector_cl& position, const VisMatrix3x3_cl& rotation,
                            const VisVector_cl& point, VisVector_cl* nearest, float* distance);
    Actor* FindZoneAt(const VisVector_cl& point) const;
    Actor* FindZoneAt2D(const VisVector_cl& point) const;
    const EOrientedBox* GetZone(const Actor* object) const;
    float GetSpeedFactor(Actor* owner, const VisVector_cl& point);
    // The least class factor of the areas holding the point; 1 outside every area.
    float GetClassSpeedFactor(int terrainClass, const VisVector_cl& point);
    // The nearest obstacle of the masked actor types that the segment crosses and the
    // unit class may not pass, skipping the two ignored actors; true on a hit. The outputs
    // may be null; they are left alone without a hit.
    bool FindFirstHit(const VisVector_cl& start, const VisVector_cl& end, int unitClass, int mode,
                      uint32_t typeMask, Actor** hitObject, VisVector_cl* hitPoint, Actor* ignored = nullptr,
                      Actor* secondIgnored = nullptr);
    // A free spot near the position (in and out), tried along the unit's line to it.
    bool FindFreePositionNear(Actor* object, VisVector_cl& position, float step, int32_t flags);
    // The same with a separate point that picks the zone.
    bool FindFreePositionNear(Actor* object, const VisVector_cl& reference, VisVector_cl& position,
                              float step, int32_t flags);
    bool FindFreePosition(Actor* object, VisVector_cl& position, float step, float margin, int32_t flags = 0,
                          const EOrientedBox* zone = nullptr);
    // The object moved to a free spot around where it stands; false (unmoved) when none.
    bool FindFreePosition(Actor* object, float step, float margin);
    void OptimizeBoxes() override;
    // After a map's actors are in: objects wholly inside blocking areas are unregistered,
    // and street builds held back while the map was read are done (one per graph).
    void FinishMapLoad() override;
    // While a map is read, street builds are held back until FinishMapLoad.
    void BeginMapLoad() override;

    // ---- streets ----
    // The scene registers a street it adds: the graph of its kind takes it.
    void RegisterStreet(Actor* street, int rebuild) override;
    // A street changed: it leaves the graph of the other kind (same rebuild option) and
    // the graph of its kind takes its fresh segments.
    void AddStreet(Actor* street, int rebuild) override;
    void RemoveStreet(Actor* street, int rebuild) override;
    // The graph's connected flag: every node reachable from node 0, refreshed after each
    // build only while the editor runs.
    bool IsStreetGraphConnected(int kind) const override;
    bool IsStreetInSet(const Actor* street, int streetType) const;
    ERouterStreetGraph& GetStreetGraph(int kind);

    // Off: a path's right lane runs in path order; on: its left lane does. Clear takes
    // it from the running mission.
    bool IsLeftHandTraffic() const override;
    void SetLeftHandTraffic(bool on);

    ERouterGrid& GetObstacleGrid();
    ERouterGrid& GetAreaGrid();
    ERouterEnvironment& GetEnvironment() { return *mEnvironment; }
    void DebugDraw();
    // Empties the router (between maps): every registration, the grids, the street graphs;
    // left-hand traffic follows the running mission (off without one).
    void Clear() override;

    ERouteFinder();
    ~ERouteFinder();
    ERouteFinder(const ERouteFinder&) = delete;
    ERouteFinder& operator=(const ERouteFinder&) = delete;

    // The map file's test cases: int32 count, then per case its name, a start flag with
    // the start's position (4 floats) and orientation (9 floats) when set, the targets'
    // positions (int32 count, 4 floats each) and the selected index. Reading replaces
    // the kept cases; a case cut short fails the read.
    bool WriteTestCases(BLFile* file) const override;
    bool ReadTestCases(BLFile* file) override;
    std::vector<ERouteTestCase> mTestCases;
    void ClearTestCases() override { mTestCases.clear(); }
    // The save game's part: int32 path-follow counter, int32 number of searches, then per
    // search (in owner id order) the owner's id, the type code (1 local, 2 street,
    // 3 helicopter) and the search's own form. A search whose owner is gone is read and
    // dropped; an unknown type code or a search that fails to read fails the whole read.
    bool SerializeTo(EArchive& archive) override;
    bool SerializeFrom(EArchive& archive) override;
    int32_t mPathFollowCounter = 0;

private:
    void AddSearch(ERouterObject* owner, std::unique_ptr<ERouterSearch> search);
    void Unlink(ERouterSearch* search);
    void DeleteSearches();
    // A registered shape is about to be freed: the searches drop their pointers to it.
    void ForgetShape(ECollisionObject* shape);

    std::unique_ptr<ERouterEnvironment> mEnvironment;
    // The searches by owner; the active list holds those computing, heaviest first.
    std::unordered_map<const Actor*, std::unique_ptr<ERouterSearch>> mSearches;
    std::vector<ERouterSearch*> mActive;
    // Where and when each owner's last unfinished search started (FoundNoWayLately); an
    // entry goes with its owner, with the owner's next search that reaches its target, and
    // with the map.
    struct NoWay {
        VisVector_cl start;
        float at = 0.0f;
        int32_t ownerId = -1; // an object made later at a freed owner's address is another
    };
    std::unordered_map<const Actor*, NoWay> mNoWay;
    bool mUpdateProfiled = false;
    int mVirtualObjectRefreshes = 0;
    int mObjectUpdates = 0;
    bool mMapLoading = false;
    bool mBuildPending[2] = {false, false};
    ObstacleQueries* mObstacleQueries = nullptr;
    MovementQueries* mMovementQueries = nullptr;
};
