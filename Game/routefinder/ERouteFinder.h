#pragma once
// The route finder: path searches over open ground and streets. For now only the
// registration of the scene's routable actors (game objects, streets by their street
// set, virtual objects), which it remembers, and the side-of-road setting that decides
// the order of a path's lanes; searches, obstacles and street graphs come with the
// route finder.

#include "platform/engine/vmath.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class Actor;
class ERouterGrid;
class ERouterStreetGraph;
class VisVector_cl;

class ERouteFinder {
public:
    // The street sets: car streets and water streets (a street's type picks its set).
    enum StreetSet : int {
        kCarStreets = 0,
        kWaterStreets = 1,
    };

    // The one route finder, made on first use.
    static ERouteFinder& Get();

    // The obstacle queries. They answer from the obstacle shapes of the route finder's
    // environment; until that exists, an installed answer source stands in (none: nothing
    // is ever hit).
    class ObstacleQueries {
    public:
        virtual ~ObstacleQueries() = default;
        virtual bool FindFirstHit(const VisVector_cl& start, const VisVector_cl& end, int unitClass, int mode,
                                  uint32_t typeMask, Actor** hitObject, VisVector_cl* hitPoint,
                                  Actor* ignored, Actor* secondIgnored) = 0;
        // Whether the object at its place collides with another (collision kind, tolerance).
        virtual bool HasCollision(Actor* /*object*/, int /*kind*/, float /*tolerance*/) { return false; }
        // The owners of the obstacle shapes under the box from minimum to maximum corner,
        // each once, in the grid's order.
        virtual void QueryObstacles(const VisVector_cl& /*min*/, const VisVector_cl& /*max*/,
                                    std::vector<Actor*>& /*owners*/) {}
        // Whether a containment-volume box holds the point in x and y (footprint), or in all
        // three dimensions (volume).
        virtual bool FindContainmentFootprint(const VisVector_cl& /*point*/) { return false; }
        virtual bool FindContainmentVolume(const VisVector_cl& /*point*/) { return false; }
    };
    // Null removes the source; the caller keeps ownership.
    void SetObstacleQueries(ObstacleQueries* queries) { mObstacleQueries = queries; }
    // The nearest obstacle of the masked actor types that the segment crosses and the
    // unit class may not pass, skipping the two ignored actors; true on a hit. The outputs
    // may be null; they are left alone without a hit.
    bool FindFirstHit(const VisVector_cl& start, const VisVector_cl& end, int unitClass, int mode,
                      uint32_t typeMask, Actor** hitObject, VisVector_cl* hitPoint, Actor* ignored = nullptr,
                      Actor* secondIgnored = nullptr);
    // Whether the object collides at its present place; false without an answer source.
    bool HasCollision(Actor* object, int kind, float tolerance);
    // The owners of the obstacles under a box (none without an answer source).
    void QueryObstacles(const VisVector_cl& min, const VisVector_cl& max, std::vector<Actor*>& owners) {
        owners.clear();
        if (mObstacleQueries) mObstacleQueries->QueryObstacles(min, max, owners);
    }
    // Containment volumes (none without an answer source).
    bool FindContainmentFootprint(const VisVector_cl& point) {
        return mObstacleQueries && mObstacleQueries->FindContainmentFootprint(point);
    }
    bool FindContainmentVolume(const VisVector_cl& point) {
        return mObstacleQueries && mObstacleQueries->FindContainmentVolume(point);
    }
    // True while "q4_rf_debug" asks for the route finder's debug drawing.
    static bool IsDebugDrawing();

    // Game objects are marked as registered (EGenericObject::mInRouteFinder) while they
    // are; a save game keeps the mark, and the scene registers restored objects by it.
    void AddObject(Actor* object);
    void RemoveObject(Actor* object);
    // A registered object moved or turned: its obstacle shapes follow. Without obstacle
    // shapes there is nothing to move yet.
    void UpdateObject(Actor* /*object*/) {}
    // Re-derives the area properties of a game object (speed factors, area type); the
    // areas come with the route finder, so nothing changes yet.
    void UpdateObjectAreas(Actor* /*object*/) {}
    // Moves the object to a free spot within radius of where it stands, searching in
    // steps of the given fraction. Without obstacle shapes every spot is free, so the
    // object stays where it is.
    bool FindFreePosition(Actor* /*object*/, float /*radius*/, float /*step*/) { return true; }
    // Whether a box (half extents, centre, rotation) collides with an obstacle of the
    // obstacle grid for the terrain class (no owner, the class's factors decide). The
    // grid holds what is filed in it; registered objects file their shapes once the
    // environment builds them.
    bool TestBox(const VisVector_cl& halfExtents, const VisVector_cl& centre, const VisMatrix3x3_cl& rotation,
                 int terrainClass, int flags);
    // The obstacle grid: every registered shape, boxes and volumes.
    ERouterGrid& GetObstacleGrid();
    // The area grid: the volumes only; their factors are the areas' speed factors.
    ERouterGrid& GetAreaGrid();
    // The least class factor of the areas holding the point; 1 outside every area.
    float GetClassSpeedFactor(int terrainClass, const VisVector_cl& point);

    // The street graphs (kind 0 car streets, 1 water streets; a street's type picks it).
    // The scene registers a street it adds: the graph of its kind takes it.
    void RegisterStreet(Actor* street, int rebuild);
    // A street changed: it leaves the graph of the other kind (same rebuild option) and
    // the graph of its kind takes its fresh segments.
    void AddStreet(Actor* street, int rebuild);
    // The street leaves the graphs.
    void RemoveStreet(Actor* street, int rebuild);
    // The graph's connected flag: every node reachable from node 0, refreshed after each
    // build only while the editor runs.
    bool IsStreetGraphConnected(int kind) const;
    bool IsStreetInSet(const Actor* street, int streetType) const;
    ERouterStreetGraph& GetStreetGraph(int kind);
    // While a map is read, builds are held back and done once by FinishMapLoad.
    void BeginMapLoad();
    void FinishMapLoad();

    void AddVirtualObject(Actor* object) { mVirtualObjects.insert(object); }
    void RemoveVirtualObject(Actor* object) { mVirtualObjects.erase(object); }
    // Removes and re-adds the object's area.
    void RefreshVirtualObject(Actor* object);
    // How often RefreshVirtualObject ran since the last Reset (all objects together).
    int GetVirtualObjectRefreshCount() const { return mVirtualObjectRefreshes; }

    // Off: a path's right lane runs in path order; on: its left lane does. Clear takes
    // it from the running mission.
    bool IsLeftHandTraffic() const { return mLeftHandTraffic; }
    void SetLeftHandTraffic(bool on) { mLeftHandTraffic = on; }

    bool IsObjectRegistered(const Actor* object) const {
        return mObjects.count(const_cast<Actor*>(object)) != 0;
    }
    bool IsStreetRegistered(const Actor* street) const {
        return IsStreetInSet(street, kCarStreets) || IsStreetInSet(street, kWaterStreets);
    }
    bool IsVirtualObjectRegistered(const Actor* object) const {
        return mVirtualObjects.count(const_cast<Actor*>(object)) != 0;
    }
    // Forgets every registration (the scene's clear), empties the obstacle grid and the
    // street graphs, and takes left-hand traffic from the running mission (off without).
    void Clear();

    ERouteFinder();
    ~ERouteFinder();
    ERouteFinder(const ERouteFinder&) = delete;
    ERouteFinder& operator=(const ERouteFinder&) = delete;

private:
    std::set<Actor*> mObjects;
    std::unique_ptr<ERouterStreetGraph> mStreetGraphs[2];
    bool mMapLoading = false;
    bool mBuildPending[2] = {false, false};
    std::set<Actor*> mVirtualObjects;
    int mVirtualObjectRefreshes = 0;
    bool mLeftHandTraffic = false;
    ObstacleQueries* mObstacleQueries = nullptr;
    std::unique_ptr<ERouterGrid> mObstacleGrid;
    std::unique_ptr<ERouterGrid> mAreaGrid;
};
