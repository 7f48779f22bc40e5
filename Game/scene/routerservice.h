#pragma once
// What the scene and the map tell the route finder and ask of it: actors, streets and
// areas entering, moving and leaving, the map's and the save game's router parts, and the
// few questions the map's parts put (left-hand traffic, whether a box is free, an actor's
// shapes). The route finder (Game/routefinder) stands above the scene and the map, so it
// installs itself here at start-up (Game/run/gamerooms.cpp). Until then a stand-in answers:
// it keeps nothing, finds every box free, and refuses to write or read a router part, so a
// map or save game is never written without one.

#include <vector>

class Actor;
class BLFile;
class EArchive;
class ECollisionObject;
class VisMatrix3x3_cl;
class VisVector_cl;

class ERouterService {
public:
    // ---- registration ----
    // Answers the shape record of the object (null without shapes).
    virtual const std::vector<ECollisionObject*>* AddObject(Actor* object) = 0;
    virtual void RemoveObject(Actor* object) = 0;
    // A registered object moved or turned.
    virtual bool UpdateObject(Actor* object) = 0;
    virtual void UpdateObjectAreas(Actor* object) = 0;
    virtual bool AddVirtualObject(Actor* object) = 0;
    virtual bool RemoveVirtualObject(Actor* object) = 0;
    virtual bool RefreshVirtualObject(Actor* object) = 0;
    virtual const std::vector<ECollisionObject*>* GetObjectShapes(const Actor* object) const = 0;

    // ---- streets (rebuild 1 builds the street graph at once) ----
    virtual void RegisterStreet(Actor* street, int rebuild) = 0;
    virtual void AddStreet(Actor* street, int rebuild) = 0;
    virtual void RemoveStreet(Actor* street, int rebuild) = 0;
    virtual bool IsStreetGraphConnected(int kind) const = 0;
    virtual bool IsLeftHandTraffic() const = 0;

    // Whether a box (half extents, centre, rotation) collides with an obstacle for the
    // terrain class.
    virtual bool TestBox(const VisVector_cl& halfExtents, const VisVector_cl& centre,
                         const VisMatrix3x3_cl& rotation, int terrainClass, int flags) = 0;

    // ---- a map's life ----
    virtual void BeginMapLoad() = 0;
    virtual void FinishMapLoad() = 0;
    virtual void OptimizeBoxes() = 0;
    // Empties every registration between maps; the test cases are cleared apart.
    virtual void Clear() = 0;
    virtual void ClearTestCases() = 0;
    virtual bool WriteTestCases(BLFile* file) const = 0;
    virtual bool ReadTestCases(BLFile* file) = 0;
    virtual bool SerializeTo(EArchive& archive) = 0;
    virtual bool SerializeFrom(EArchive& archive) = 0;

protected:
    ~ERouterService() = default;
};

// The installed router, or the stand-in.
ERouterService& GetRouter();
// Installs where the router comes from, asked at each use so that the router may be made
// on first use; null puts the stand-in back.
using RouterSource = ERouterService& (*)();
void InstallRouter(RouterSource source);
